/*
 * Draws a panel as nested frames with a caption inside, and keeps aligned children clear of those
 * frames. PaintWindow and AdjustClientRect read the same bevel and border fields and must agree on
 * the room the frames take. The setters ignore an unchanged value. A new alignment only repaints,
 * a new bevel or border width also realigns the children, and a new border style needs a new
 * window.
 */
#include "TPanel.h"

#include "TCanvas.h"
#include "TPropertyTable.h"

IMPLEMENT_CLASS(TCustomPanel, TWinControl, nullptr)
IMPLEMENT_COMPONENT(TPanel, TCustomPanel, &TPanel::Publish)

namespace {

const TEnumInfo& PanelBorderStyleNames() {
    static const TEnumInfo names{{"bsNone", "bsSingle"}};
    return names;
}

}  // namespace

const TEnumInfo& BevelCutNames() {
    static const TEnumInfo names{{"bvNone", "bvLowered", "bvRaised", "bvSpace"}};
    return names;
}

void TPanel::Publish(TPropertyTable& table) {
    TPublisher<TPanel> p(table);
    PublishLook<TPanel, clBtnFace, false>(p);
    // The defaults given here match the field initialisers in TPanel.h; change both together.
    p.Enum<TAlignment>("Alignment", AlignmentNames(), &TPanel::Alignment, &TPanel::SetAlignment, taCenter);
    p.Enum<TBevelCut>("BevelInner", BevelCutNames(), &TPanel::BevelInner, &TPanel::SetBevelInner, bvNone);
    p.Enum<TBevelCut>("BevelOuter", BevelCutNames(), &TPanel::BevelOuter, &TPanel::SetBevelOuter, bvRaised);
    p.Integer("BevelWidth", &TPanel::BevelWidth, &TPanel::SetBevelWidth, 1);
    p.Integer("BorderWidth", &TPanel::BorderWidth, &TPanel::SetBorderWidth, 0);
    p.Enum<TBorderStyle>("BorderStyle", PanelBorderStyleNames(), &TPanel::BorderStyle, &TPanel::SetBorderStyle,
                         bsNone);
    p.Str("Caption", &TControl::Caption, &TControl::SetCaption);
    p.Integer("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder);
    p.Boolean("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, false);
    p.Event("OnClick", &TControl::OnClick);
    p.Event("OnResize", &TPanel::OnResize);
}

TCustomPanel::TCustomPanel() {
    FWidth = 185;
    FHeight = 41;
    FColor = clBtnFace;
}

void TCustomPanel::CreateParams(TCreateParams& params) {
    inherited::CreateParams(params);
    // Keeps the panel's own painting out of the areas of its child windows.
    params.Style |= WS_CLIPCHILDREN;
    if (FBorderStyle == bsSingle) params.Style |= WS_BORDER;
    // The bevels run along the edges: a new size repaints the whole panel.
    params.ClassStyle |= CS_HREDRAW | CS_VREDRAW;
}

void TCustomPanel::AdjustClientRect(RECT& rect) {
    // With border width 2, bevel width 3 and both bevels on, the inset is 2 + 3 + 3 = 8, and a 185
    // by 41 rectangle becomes 169 by 25. bvSpace takes room like the other bevels.
    int inset = FBorderWidth;
    if (FBevelOuter != bvNone) inset += FBevelWidth;
    if (FBevelInner != bvNone) inset += FBevelWidth;
    InflateRect(&rect, -inset, -inset);
}

namespace {

void Bevel(TCanvas& canvas, RECT& rect, TBevelCut cut, int width) {
    if (cut == bvNone) return;
    // A raised bevel is light at the top and dark at the bottom, a lowered one the reverse;
    // bvSpace uses the face colour for both.
    TColor top = cut == bvLowered ? clBtnShadow : clBtnHighlight;
    TColor bottom = cut == bvLowered ? clBtnHighlight : clBtnShadow;
    if (cut == bvSpace) top = bottom = clBtnFace;
    Frame3D(canvas, rect, top, bottom, width);
}

}  // namespace

void TCustomPanel::PaintWindow(HDC dc) {
    TCanvas canvas(dc);
    RECT rect = ClientRect();
    // The same rect goes through all three calls, from the outside in, and the caption gets what
    // they leave.
    Bevel(canvas, rect, FBevelOuter, FBevelWidth);
    Frame3D(canvas, rect, FColor, FColor, FBorderWidth);
    Bevel(canvas, rect, FBevelInner, FBevelWidth);
    String caption = Caption();
    if (caption.empty()) return;
    canvas.Font().Assign(Font());
    // A clear brush lets the text be drawn without filling the background behind it.
    canvas.Brush().Style = bsClear;
    // DT_VCENTER works only with DT_SINGLELINE. Left alignment needs no flag of its own.
    UINT flags = DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS;
    if (FAlignment == taCenter) flags |= DT_CENTER;
    else if (FAlignment == taRightJustify) flags |= DT_RIGHT;
    canvas.DrawText(caption, rect, flags);
}

void TCustomPanel::SetAlignment(TAlignment value) {
    if (FAlignment == value) return;
    FAlignment = value;
    Invalidate();
}

void TCustomPanel::BordersChanged() {
    Realign();
    Invalidate();
}

void TCustomPanel::SetBevelInner(TBevelCut value) {
    if (FBevelInner == value) return;
    FBevelInner = value;
    BordersChanged();
}

void TCustomPanel::SetBevelOuter(TBevelCut value) {
    if (FBevelOuter == value) return;
    FBevelOuter = value;
    BordersChanged();
}

void TCustomPanel::SetBevelWidth(int value) {
    // A width below 1 is ignored without an error; a bevel is removed by setting its cut to
    // bvNone.
    if (FBevelWidth == value || value < 1) return;
    FBevelWidth = value;
    BordersChanged();
}

void TCustomPanel::SetBorderWidth(int value) {
    if (FBorderWidth == value || value < 0) return;
    FBorderWidth = value;
    BordersChanged();
}

void TCustomPanel::SetBorderStyle(TBorderStyle value) {
    if (FBorderStyle == value) return;
    FBorderStyle = value;
    // WS_BORDER is chosen in CreateParams. While loading, the value is only stored.
    if (!IsLoading()) RecreateWnd();
}
