/*
 * Paints a box, frame or line that looks sunken or raised by setting a shadow colour against a
 * highlight colour. Publish offers shape and style as named properties. Their setters store a
 * changed value and call Invalidate, and Paint draws from the stored fields.
 */
#include "TBevel.h"

#include "TPropertyTable.h"

IMPLEMENT_COMPONENT(TBevel, TGraphicControl, &TBevel::Publish)

namespace {

// The names stand in the order of TBevelShape and must change together with it.
const TEnumInfo& ShapeNames() {
    static const TEnumInfo names{
        {"bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine", "bsRightLine", "bsSpacer"}};
    return names;
}

const TEnumInfo& StyleNames() {
    static const TEnumInfo names{{"bsLowered", "bsRaised"}};
    return names;
}

}  // namespace

void TBevel::Publish(TPropertyTable& table) {
    TPublisher<TBevel> p(table);
    p.Enum<TAlign>("Align", AlignNames(), &TControl::Align, &TControl::SetAlign, alNone);
    p.Enum<TBevelShape>("Shape", ShapeNames(), &TBevel::Shape, &TBevel::SetShape, bsBox);
    p.Enum<TBevelStyle>("Style", StyleNames(), &TBevel::Style, &TBevel::SetStyle, bsLowered);
}

TBevel::TBevel() {
    FWidth = 50;
    FHeight = 50;
}

void TBevel::SetShape(TBevelShape value) {
    if (FShape == value) return;
    FShape = value;
    Invalidate();
}

void TBevel::SetStyle(TBevelStyle value) {
    if (FStyle == value) return;
    FStyle = value;
    Invalidate();
}

void TBevel::Line(int x1, int y1, int x2, int y2, TColor color) {
    Canvas().Pen().Color = color;
    // LineTo leaves out the end point, so Paint passes w or h to reach the last pixel.
    Canvas().MoveTo(x1, y1);
    Canvas().LineTo(x2, y2);
}

void TBevel::Paint() {
    // A lowered bevel is shadowed at its top and left, lit at its bottom and right.
    TColor first = FStyle == bsLowered ? clBtnShadow : clBtnHighlight;
    TColor second = FStyle == bsLowered ? clBtnHighlight : clBtnShadow;
    int w = FWidth, h = FHeight;
    RECT r{0, 0, w, h};
    switch (FShape) {
    case bsBox: Frame3D(Canvas(), r, first, second, 1); break;
    case bsFrame:
        // Two overlapping frames, one pixel apart, look like a groove or ridge. At width 50 the
        // first runs from 0 to 49, the second from 1 to 50.
        r.right -= 1;
        r.bottom -= 1;
        Frame3D(Canvas(), r, first, first, 1);
        r = RECT{1, 1, w, h};
        Frame3D(Canvas(), r, second, second, 1);
        break;
    case bsTopLine:
        Line(0, 0, w, 0, first);
        Line(0, 1, w, 1, second);
        break;
    case bsBottomLine:
        // At height 50 these are rows 48 and 49, the last two inside the control.
        Line(0, h - 2, w, h - 2, first);
        Line(0, h - 1, w, h - 1, second);
        break;
    case bsLeftLine:
        Line(0, 0, 0, h, first);
        Line(1, 0, 1, h, second);
        break;
    case bsRightLine:
        Line(w - 2, 0, w - 2, h, first);
        Line(w - 1, 0, w - 1, h, second);
        break;
    case bsSpacer: break;
    }
}
