/*
 * Paints a two-colour gradient over the whole control as 256 filled bands. Paint turns the
 * direction into an order of the two colours, an orientation and a mirror flag, and PaintGradient
 * does the drawing for all eight directions. The setters repaint at once, but not when the value
 * stays the same.
 */
#include "cmp_TBackDrop.h"

#include "TPropertyTable.h"

IMPLEMENT_COMPONENT(TBackdrop, TGraphicControl, &TBackdrop::Publish)

namespace {

const TEnumInfo& DirectionNames() {
    // In the order of TDirection, which the names must follow.
    static const TEnumInfo names{{"bdUp", "bdDown", "bdLeft", "bdRight", "bdHorzIn", "bdHorzOut", "bdVertIn",
                                  "bdVertOut"}};
    return names;
}

constexpr int BandCount = 256;

}  // namespace

void TBackdrop::Publish(TPropertyTable& table) {
    TPublisher<TBackdrop> p(table);
    p.Enum<TDirection>("Direction", DirectionNames(), &TBackdrop::Direction, &TBackdrop::SetDirection, bdUp);
    p.Integer("EndColor", &TBackdrop::EndColor, &TBackdrop::SetEndColor, clBlack, &ColorIdents());
    p.Integer("StartColor", &TBackdrop::StartColor, &TBackdrop::SetStartColor, clBlue, &ColorIdents());
}

void TBackdrop::Create(TComponent* owner) {
    inherited::Create(owner);
    FDirection = bdUp;
    FEndColor = clBlack;
    FStartColor = clBlue;
    SetAlign(alClient);
}

void TBackdrop::SetDirection(TDirection value) {
    if (FDirection == value) return;
    FDirection = value;
    Repaint();
}

void TBackdrop::SetEndColor(TColor value) {
    if (FEndColor == value) return;
    FEndColor = value;
    Repaint();
}

void TBackdrop::SetStartColor(TColor value) {
    if (FStartColor == value) return;
    FStartColor = value;
    Repaint();
}

void TBackdrop::Paint() {
    switch (FDirection) {
    // The first colour is the one at the top or left, so the opposite direction is the same call
    // with the colours exchanged.
    case bdUp: PaintGradient(FStartColor, FEndColor, false, false); break;
    case bdDown: PaintGradient(FEndColor, FStartColor, false, false); break;
    case bdLeft: PaintGradient(FStartColor, FEndColor, true, false); break;
    case bdRight: PaintGradient(FEndColor, FStartColor, true, false); break;
    case bdHorzIn: PaintGradient(FEndColor, FStartColor, false, true); break;
    case bdHorzOut: PaintGradient(FStartColor, FEndColor, false, true); break;
    case bdVertIn: PaintGradient(FStartColor, FEndColor, true, true); break;
    case bdVertOut: PaintGradient(FEndColor, FStartColor, true, true); break;
    }
}

void TBackdrop::PaintGradient(TColor first, TColor second, bool vertical, bool mirrored) {
    COLORREF c1 = ColorToRGB(first), c2 = ColorToRGB(second);
    int r1 = GetRValue(c1), g1 = GetGValue(c1), b1 = GetBValue(c1);
    int dR = GetRValue(c2) - r1, dG = GetGValue(c2) - g1, dB = GetBValue(c2) - b1;
    // The number of colour steps, one less than the number of colours, so that the last step
    // reaches the second colour exactly. Mirrored, 128 colours serve 256 bands: step 127 fills the
    // two middle bands, 127 and 128.
    int steps = mirrored ? BandCount / 2 - 1 : BandCount - 1;
    int size = vertical ? FWidth : FHeight;
    auto band = [&](int index) {
        // A band ends where the next begins, so rounding leaves no gaps. At a size of 300, band 1
        // covers 1 to 2 and band 2 covers 2 to 4; at a size of 100, band 0 runs from 0 to 0. The
        // last band ends exactly at the size.
        int from = MulDiv(index, size, BandCount), to = MulDiv(index + 1, size, BandCount);
        return vertical ? RECT{from, 0, to, FHeight} : RECT{0, from, FWidth, to};
    };
    TCanvas& canvas = Canvas();
    canvas.Brush().Style = bsSolid;
    for (int i = 0; i <= steps; ++i) {
        // From blue to black the blue part starts at 255 with a difference of -255; step 128 of
        // 255 gives 255 - 128 = 127.
        canvas.Brush().Color = static_cast<TColor>(
            RGB(r1 + MulDiv(i, dR, steps), g1 + MulDiv(i, dG, steps), b1 + MulDiv(i, dB, steps)));
        // A band of no thickness fills nothing.
        canvas.FillRect(band(i));
        if (mirrored) canvas.FillRect(band(BandCount - 1 - i));
    }
}

namespace {
int InitCount = 0;
}

void cmp_TBackDrop_Initialize() {
    // Further calls just count; the class leaves the register when the last of them is matched.
    if (InitCount++ > 0) return;
    RegisterClass(TBackdrop::StaticClass());
}

void cmp_TBackDrop_Finalize() {
    if (InitCount == 0 || --InitCount > 0) return;
    UnRegisterClass(TBackdrop::StaticClass());
}
