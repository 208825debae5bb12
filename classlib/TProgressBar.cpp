/*
 * Keeps range, position and style in fields and sends them to the native control whenever a window
 * exists. CreateWnd sends them again to each new window. While a description is being read the
 * setters store raw values, and Loaded then clamps the position.
 */
#include "TProgressBar.h"

#include "CommonControls.h"
#include "TPropertyTable.h"

#include <algorithm>

IMPLEMENT_COMPONENT(TProgressBar, TWinControl, &TProgressBar::Publish)

namespace {

const TEnumInfo& OrientationNames() {
    static const TEnumInfo names{{"pbHorizontal", "pbVertical"}};
    return names;
}

}  // namespace

void TProgressBar::Publish(TPropertyTable& table) {
    TPublisher<TProgressBar> p(table);
    p.Enum<TAlign>("Align", AlignNames(), &TControl::Align, &TControl::SetAlign, alNone);
    p.Integer("Min", &TProgressBar::Min, &TProgressBar::SetMin, 0);
    p.Integer("Max", &TProgressBar::Max, &TProgressBar::SetMax, 100);
    p.Enum<TProgressBarOrientation>("Orientation", OrientationNames(), &TProgressBar::Orientation,
                                    &TProgressBar::SetOrientation, pbHorizontal);
    p.Integer("Position", &TProgressBar::Position, &TProgressBar::SetPosition, 0);
    p.Boolean("Smooth", &TProgressBar::Smooth, &TProgressBar::SetSmooth, false);
}

TProgressBar::TProgressBar() {
    FWidth = 150;
    FHeight = 16;
}

void TProgressBar::CreateParams(TCreateParams& params) {
    InitCommonControlClasses(ICC_PROGRESS_CLASS);
    inherited::CreateParams(params);
    CreateSubClass(params, PROGRESS_CLASSA);
    if (FOrientation == pbVertical) params.Style |= PBS_VERTICAL;
    if (FSmooth) params.Style |= PBS_SMOOTH;
}

void TProgressBar::CreateWnd() {
    inherited::CreateWnd();
    // The range goes first, because the control limits a position to the range it has at that
    // moment.
    ApplyRange();
    ApplyPosition();
}

void TProgressBar::Loaded() {
    inherited::Loaded();
    // A Position of 150 read before a Max of 200 was stored as it came; here it meets the final
    // range.
    SetPosition(FPosition);
}

void TProgressBar::ApplyRange() {
    // PBM_SETRANGE32 answers with the former range, which may be anything.
    if (HandleAllocated()) SendMessageA(FHandle, PBM_SETRANGE32, static_cast<WPARAM>(FMin), static_cast<LPARAM>(FMax));
}

void TProgressBar::ApplyPosition() {
    if (HandleAllocated()) SendMessageA(FHandle, PBM_SETPOS, static_cast<WPARAM>(FPosition), 0);
}

void TProgressBar::SetMin(int value) {
    FMin = value;
    if (IsLoading()) return;
    // Setting Min to 120 with Max at 100 lifts Max to 120, and a position of 50 then becomes 120.
    FMax = std::max(FMax, FMin);
    ApplyRange();
    SetPosition(FPosition);
}

void TProgressBar::SetMax(int value) {
    FMax = value;
    if (IsLoading()) return;
    FMin = std::min(FMin, FMax);
    ApplyRange();
    SetPosition(FPosition);
}

// std::clamp needs ordered bounds, and a description can leave Max below Min. With Min 50 and Max
// 20 the upper bound becomes 50, and so does the position.
void TProgressBar::SetPosition(int value) {
    // While the description is read the range may still change: Loaded clamps then.
    FPosition = IsLoading() ? value : std::clamp(value, FMin, std::max(FMin, FMax));
    ApplyPosition();
}

void TProgressBar::SetOrientation(TProgressBarOrientation value) {
    if (FOrientation == value) return;
    FOrientation = value;
    // Orientation is a window style applied in CreateParams, so the window is built again.
    RecreateWnd();
}

void TProgressBar::SetSmooth(bool value) {
    if (FSmooth == value) return;
    FSmooth = value;
    RecreateWnd();
}
