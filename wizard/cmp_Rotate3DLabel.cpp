#include "cmp_Rotate3DLabel.h"

#include "Exception.h"
#include "TPropertyTable.h"

#include <cmath>

IMPLEMENT_CLASS(TLabelStyle, TPersistent, &TLabelStyle::Publish)
IMPLEMENT_COMPONENT(TRotate3DLabel, TCustomLabel, &TRotate3DLabel::Publish)

namespace {

const TEnumInfo& EffectNames() {
    // The names stand in the order of T3DEffectShort and must move with it. A local static is
    // built on the first call, so Publish can use it whatever the order in which the program's
    // globals are set up.
    static const TEnumInfo names{{"A3dNormal", "A3dResit", "A3dRaised", "A3dShadowed"}};
    return names;
}

// Toward zero, as each product of the placement is cut on its own.
int Trunc(double value) { return static_cast<int>(value); }

}  // namespace

// ---- the style -------------------------------------------------------------------------

void TLabelStyle::Publish(TPropertyTable& table) {
    TPublisher<TLabelStyle> p(table);
    p.Event("OnChange", &TLabelStyle::OnChange);
    // The defaults here repeat the initial values of the fields in the class. A value equal to its
    // default is left out of a description, so a default that differed from the field would come
    // back wrong.
    p.Integer("Angle", &TLabelStyle::Angle, &TLabelStyle::SetAngle, 0);
    p.Enum<T3DEffectShort>("AStyle3D", EffectNames(), &TLabelStyle::AStyle3D, &TLabelStyle::SetAStyle3D, A3dRaised);
    p.Integer("AShadeRightBottom", &TLabelStyle::AShadeRightBottom, &TLabelStyle::SetAShadeRightBottom, clGray,
              &ColorIdents());
    p.Integer("AShadeLeftTop", &TLabelStyle::AShadeLeftTop, &TLabelStyle::SetAShadeLeftTop, clWhite, &ColorIdents());
    // Written when True: a new style starts False, so True must come back from the description.
    p.Boolean("AShadeLTSet", &TLabelStyle::AShadeLTSet, &TLabelStyle::SetAShadeLTSet, false);
    p.Integer("AHShadeOffSet", &TLabelStyle::AHShadeOffSet, &TLabelStyle::SetAHShadeOffSet, 5);
    p.Integer("AVShadeOffSet", &TLabelStyle::AVShadeOffSet, &TLabelStyle::SetAVShadeOffSet, -5);
}

void TLabelStyle::SetAngle(int value) {
    if (FAngle == value) return;
    // Out of range means 0, not a wrapped angle: 360 gives 0, and so does -90, which does not
    // become 270.
    FAngle = value < 0 || value > 359 ? 0 : value;
    Changed();
}

void TLabelStyle::SetAStyle3D(T3DEffectShort value) {
    if (FAStyle3D == value) return;
    FAStyle3D = value;
    Changed();
}

void TLabelStyle::SetAShadeRightBottom(TColor value) {
    if (FAShadeRightBottom == value) return;
    FAShadeRightBottom = value;
    Changed();
}

void TLabelStyle::SetAShadeLeftTop(TColor value) {
    // While the lock is on, a new highlight colour is dropped, not remembered for later.
    if (FAShadeLeftTop == value || FAShadeLTSet) return;
    FAShadeLeftTop = value;
    Changed();
}

void TLabelStyle::SetAHShadeOffSet(int value) {
    if (FAHShadeOffSet == value) return;
    FAHShadeOffSet = value;
    // Only a shadow is drawn at the offsets.
    if (FAStyle3D == A3dShadowed) Changed();
}

void TLabelStyle::SetAVShadeOffSet(int value) {
    if (FAVShadeOffSet == value) return;
    FAVShadeOffSet = value;
    if (FAStyle3D == A3dShadowed) Changed();
}

void TLabelStyle::SetAShadeLTSet(bool value) {
    // The test keeps a second True from saving the locked white over the colour put aside by the
    // first.
    if (FAShadeLTSet != value) {
        FAShadeLTSet = value;
        if (value) {
            FSavedShadeLeftTop = FAShadeLeftTop;
            FAShadeLeftTop = clWhite;
        } else {
            FAShadeLeftTop = FSavedShadeLeftTop;
        }
    }
    if (FAShadeLTSet && (FAStyle3D == A3dResit || FAStyle3D == A3dRaised) && FSavedShadeLeftTop != clWhite) Changed();
}

void TLabelStyle::CopyFrom(const TLabelStyle& other) {
    SetAngle(other.FAngle);
    SetAStyle3D(other.FAStyle3D);
    SetAShadeRightBottom(other.FAShadeRightBottom);
    // The colour has to come before the lock: with AShadeLTSet already on, SetAShadeLeftTop would
    // ignore it.
    SetAShadeLeftTop(other.FAShadeLeftTop);
    SetAShadeLTSet(other.FAShadeLTSet);
    SetAHShadeOffSet(other.FAHShadeOffSet);
    SetAVShadeOffSet(other.FAVShadeOffSet);
    Changed();
}

void TLabelStyle::Assign(TPersistent* source) {
    if (auto* style = dynamic_cast<TLabelStyle*>(source)) return CopyFrom(*style);
    inherited::Assign(source);
}

// ---- the label ---------------------------------------------------------------------------

void TRotate3DLabel::Publish(TPropertyTable& table) {
    TPublisher<TRotate3DLabel> p(table);
    PublishLook<TRotate3DLabel, clBtnFace, true>(p);
    p.Str("Caption", &TControl::Caption, &TControl::SetCaption);
    p.Reference<TWinControl>("FocusControl", &TCustomLabel::FocusControl, &TCustomLabel::SetFocusControl);
    p.Object("LabelStyle", &TRotate3DLabel::LabelStyle);
    p.Boolean("MyTransparent", &TRotate3DLabel::MyTransparent, &TRotate3DLabel::SetMyTransparent, true);
    p.Boolean("ShowAccelChar", &TCustomLabel::ShowAccelChar, &TCustomLabel::SetShowAccelChar, true);
    p.Event("OnClick", &TControl::OnClick);
}

void TRotate3DLabel::Create(TComponent* owner) {
    inherited::Create(owner);
    SetTransparent(true);
    SetAutoSize(false);
    Font()->SetName("Arial");
    Font()->SetStyle(TFontStyles{fsBold});
    FLabelStyle.reset(new TLabelStyle);
    // The style has no pointer to its label; this event is the way its changes lead to a repaint.
    FLabelStyle->OnChange = Method(this, &TRotate3DLabel::StyleChanged);
    FCosine = 1.0;
    FSine = 0.0;
    FMyTransparent = true;
}

void TRotate3DLabel::SetLabelStyle(TLabelStyle* value) {
    if (value) FLabelStyle->CopyFrom(*value);
    Invalidate();
}

void TRotate3DLabel::SetMyTransparent(bool value) {
    if (FMyTransparent == value) return;
    FMyTransparent = value;
    if (!value) {
        // The label keeps its own colour while it starts following its parent's.
        TColor color = Color();
        SetParentColor(true);
        SetColor(color);
    }
    Invalidate();
}

// A corner of the caption's box of half sizes HalfWidth and HalfHeight, turned about
// the centre (cx, cy): SignW and SignH say which corner.
POINT TRotate3DLabel::Corner(int cx, int cy, double halfWidth, double halfHeight, int signW, int signH) const {
    // Screen y grows downwards, so the signs turn the box anticlockwise. At 90 degrees (cosine 0,
    // sine 1) with half sizes 50 and 10, the corner -1, -1 lands at (cx - 10, cy + 50): the top
    // left corner has become the bottom left one.
    return POINT{cx + signW * Trunc(halfWidth * FCosine) + signH * Trunc(halfHeight * FSine),
                 cy - signW * Trunc(halfWidth * FSine) + signH * Trunc(halfHeight * FCosine)};
}

void TRotate3DLabel::PaintBackground(int cx, int cy, SIZE text) {
    // The box is 10 wider and 7 higher than the text: a text of 90 by 13 gives the half sizes 50
    // and 10.
    double w = (text.cx + 10) * 0.5, h = (text.cy + 7) * 0.5;
    // The corners go round the box in order; with the last two exchanged the polygon would cross
    // itself.
    std::vector<POINT> corners{Corner(cx, cy, w, h, -1, -1), Corner(cx, cy, w, h, 1, -1), Corner(cx, cy, w, h, 1, 1),
                               Corner(cx, cy, w, h, -1, 1)};
    TCanvas& canvas = Canvas();
    canvas.Brush() = TBrush{Color(), bsSolid};
    canvas.Polygon(corners);
    canvas.Brush().Style = bsClear;
}

void TRotate3DLabel::Paint() {
    TCanvas& canvas = Canvas();
    TLabelStyle& style = *FLabelStyle;
    FCosine = std::cos(style.Angle() * FDegreeFactor);
    FSine = std::sin(style.Angle() * FDegreeFactor);
    TColor textColor = Font()->Color();
    // An opaque label is drawn flat; its stored effect stays for when it is transparent again.
    const T3DEffectShort effect = FMyTransparent ? style.AStyle3D() : A3dNormal;
    int highlight = 0, shadow = 0;
    if (effect == A3dRaised) highlight = -1, shadow = 1;
    else if (effect == A3dResit) highlight = 1, shadow = -1;
    canvas.Brush().Style = bsClear;

    LOGFONTA logFont;
    if (!GetObjectA(canvas.Font().Handle(), sizeof logFont, &logFont)) RaiseLastWin32Error("GetObject");
    logFont.lfEscapement = style.Angle() * 10;
    logFont.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    TGdiObject rotated(CreateFontIndirectA(&logFont), "CreateFontIndirect");

    String caption = Caption();
    SIZE text = canvas.TextExtent(caption);
    int cx = FWidth / 2, cy = FHeight / 2;
    int x = cx - Trunc(text.cx * 0.5 * FCosine) - Trunc(text.cy * 0.5 * FSine);
    int y = cy + Trunc(text.cx * 0.5 * FSine) - Trunc(text.cy * 0.5 * FCosine);
    if (!FMyTransparent) PaintBackground(cx, cy, text);

    HDC dc = canvas.Handle();
    TSelectObject selected(dc, rotated.Handle());
    Win32Check(SetBkMode(dc, TRANSPARENT) != 0, "SetBkMode");
    auto draw = [&](int px, int py, TColor color) {
        if (SetTextColor(dc, ColorToRGB(color)) == CLR_INVALID) RaiseLastWin32Error("SetTextColor");
        Win32Check(TextOutA(dc, px, py, caption.data(), static_cast<int>(caption.size())), "TextOut");
    };
    switch (effect) {
    case A3dResit:
    case A3dRaised:
        draw(x + highlight, y + highlight, style.AShadeLeftTop());
        draw(x + shadow, y + shadow, style.AShadeRightBottom());
        break;
    case A3dShadowed: draw(x + style.AHShadeOffSet(), y + style.AVShadeOffSet(), style.AShadeRightBottom()); break;
    case A3dNormal: break;
    }
    draw(x, y, textColor);
}

namespace {
int InitCount = 0;
}

void cmp_Rotate3DLabel_Initialize() {
    if (InitCount++ > 0) return;
    RegisterClass(TRotate3DLabel::StaticClass());
}

void cmp_Rotate3DLabel_Finalize() {
    // A call without a matching start-up is ignored, which keeps the count from going below zero.
    if (InitCount == 0 || --InitCount > 0) return;
    UnRegisterClass(TRotate3DLabel::StaticClass());
}
