// The main form's decorative controls, painted into memory: the backdrop's bands and
// the turned, raised or flat product label.
#include "TClasslibTest.h"
#include "TDrawing.h"
#include "TForm.h"
#include "TReader.h"
#include "TWriter.h"
#include "cmp_Rotate3DLabel.h"
#include "cmp_TBackDrop.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A colour made mostly of one component: the pure colours of the label's passes,
// also where font smoothing blends them with white.
bool Mostly(COLORREF c, int component) {
    int v[3] = {GetRValue(c), GetGValue(c), GetBValue(c)};
    for (int i = 0; i < 3; ++i)
        if (i != component && v[i] > 90) return false;
    return v[component] > 160;
}
bool Reddish(COLORREF c) { return Mostly(c, 0); }
bool Greenish(COLORREF c) { return Mostly(c, 1); }
bool Bluish(COLORREF c) { return Mostly(c, 2); }
bool Drawn(COLORREF c) { return c != RGB(255, 255, 255); }
bool Empty(const RECT& r) { return IsRectEmpty(&r) != 0; }

class DecorativeControlsTest : public TClasslibTest {
protected:
    void SetUp() override {
        TClasslibTest::SetUp();
        cmp_TBackDrop_Initialize();
        cmp_Rotate3DLabel_Initialize();
    }
    void TearDown() override {
        cmp_Rotate3DLabel_Finalize();
        cmp_TBackDrop_Finalize();
        TClasslibTest::TearDown();
    }

    TOwned<TBackdrop> Backdrop(TDirection direction, TColor start, TColor end, int width, int height) {
        TOwned<TBackdrop> backdrop(Construct<TBackdrop>(nullptr));
        backdrop->SetDirection(direction);
        backdrop->SetStartColor(start);
        backdrop->SetEndColor(end);
        backdrop->SetBounds(0, 0, width, height);
        return backdrop;
    }

    // A label in blue, with a green highlight and a red shadow, on a yellow background.
    TOwned<TRotate3DLabel> Label(const String& caption, int width, int height) {
        TOwned<TRotate3DLabel> label(Construct<TRotate3DLabel>(nullptr));
        label->SetBounds(0, 0, width, height);
        label->SetCaption(caption);
        label->Font()->SetHeight(-24);
        label->Font()->SetColor(clBlue);
        label->SetColor(clYellow);
        label->LabelStyle()->SetAShadeLeftTop(clLime);
        label->LabelStyle()->SetAShadeRightBottom(clRed);
        return label;
    }
};

}  // namespace

TEST_F(DecorativeControlsTest, BackdropBandsRunFromColourToColour) {
    const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
    struct TCase {
        TDirection Direction;
        int Width, Height;
        // Places along the gradient's axis and the colours there.
        std::vector<std::pair<int, COLORREF>> Expected;
    };
    const std::vector<TCase> cases = {
        {bdUp, 10, 256, {{0, black}, {1, RGB(1, 1, 1)}, {128, RGB(128, 128, 128)}, {255, white}}},
        {bdDown, 10, 256, {{0, white}, {255, black}}},
        {bdLeft, 256, 10, {{0, black}, {200, RGB(200, 200, 200)}, {255, white}}},
        {bdRight, 256, 10, {{0, white}, {255, black}}},
        // Mirrored: the first colour at both edges, the second in the two middle bands.
        {bdHorzOut, 10, 256, {{0, black}, {255, black}, {127, white}, {128, white}}},
        {bdHorzIn, 10, 256, {{0, white}, {255, white}, {127, black}, {128, black}}},
        {bdVertIn, 256, 10, {{0, black}, {255, black}, {127, white}, {128, white}}},
        {bdVertOut, 256, 10, {{0, white}, {255, white}, {127, black}, {128, black}}},
        // 100 rows for 256 bands: bands 0 and 255 have no height; row 0 shows band 1,
        // row 50 band 129 (band 128 has none either), row 99 band 254.
        {bdUp, 10, 100, {{0, RGB(1, 1, 1)}, {50, RGB(129, 129, 129)}, {99, RGB(254, 254, 254)}}},
    };
    for (const TCase& c : cases) {
        auto backdrop = Backdrop(c.Direction, clBlack, clWhite, c.Width, c.Height);
        TDrawing drawing(c.Width, c.Height);
        backdrop->PaintTo(drawing.DC());
        bool vertical = c.Width > c.Height;
        for (auto [place, color] : c.Expected) {
            int x = vertical ? place : c.Width / 2, y = vertical ? c.Height / 2 : place;
            EXPECT_EQ(drawing.Pixel(x, y), color) << "direction " << c.Direction << " at " << place;
            // A band spans the whole control across the gradient.
            EXPECT_EQ(drawing.Pixel(vertical ? x : 0, vertical ? 0 : y), color) << "direction " << c.Direction;
        }
    }
}

TEST_F(DecorativeControlsTest, BackdropFillsItsParentAndGoesThroughTheDescription) {
    TOwned<TForm> form(Construct<TForm>(nullptr));
    ReadComponentText(form.get(),
                      "object Form1: TForm\n  Width = 300\n  Height = 200\n  BorderStyle = bsNone\n"
                      "  object BackDrop1: TBackdrop\n    Left = 0\n    Top = 0\n    Width = 20\n    Height = 20\n"
                      "    Direction = bdDown\n    EndColor = clTeal\n    StartColor = clGreen\n  end\n"
                      "  object ProductLabel1: TRotate3DLabel\n    Left = 10\n    Top = 10\n    Width = 300\n"
                      "    Height = 30\n    Caption = 'Estimate Ledger V1.1'\n    LabelStyle.AShadeLTSet = True\n"
                      "    LabelStyle.Angle = 30\n    MyTransparent = False\n  end\nend\n");
    auto* backdrop = dynamic_cast<TBackdrop*>(form->FindComponent("BackDrop1"));
    auto* label = dynamic_cast<TRotate3DLabel*>(form->FindComponent("ProductLabel1"));
    ASSERT_TRUE(backdrop && label);
    EXPECT_EQ(backdrop->Align(), alClient);
    EXPECT_EQ(backdrop->Width(), 300);
    EXPECT_EQ(backdrop->Height(), 200);
    EXPECT_EQ(backdrop->Direction(), bdDown);
    EXPECT_EQ(label->LabelStyle()->Angle(), 30);
    EXPECT_TRUE(label->LabelStyle()->AShadeLTSet());
    EXPECT_FALSE(label->MyTransparent());

    // Written and read again, every setting comes back, a locked highlight included.
    TOwned<TForm> copy(Construct<TForm>(nullptr));
    String written = WriteComponentText(form.get());
    ReadComponentText(copy.get(), written);
    EXPECT_EQ(WriteComponentText(copy.get()), written);
    auto* copied = dynamic_cast<TRotate3DLabel*>(copy->FindComponent("ProductLabel1"));
    ASSERT_TRUE(copied);
    EXPECT_TRUE(copied->LabelStyle()->AShadeLTSet());
    EXPECT_EQ(copied->Font()->Name(), "Arial");
    EXPECT_EQ(copied->Font()->Style(), TFontStyles{fsBold});
}

TEST_F(DecorativeControlsTest, LabelStyleSettersKeepTheirRules) {
    TLabelStyle style;
    int changes = 0;
    style.OnChange = [&](TObject*) { ++changes; };

    for (auto [angle, expected] : std::vector<std::pair<int, int>>{{360, 0}, {45, 45}, {-1, 0}, {359, 359}}) {
        style.SetAngle(angle);
        EXPECT_EQ(style.Angle(), expected) << angle;
    }

    style.SetAShadeLeftTop(clRed);
    style.SetAShadeLTSet(true);
    EXPECT_EQ(style.AShadeLeftTop(), clWhite);
    style.SetAShadeLeftTop(clBlue);  // locked
    EXPECT_EQ(style.AShadeLeftTop(), clWhite);
    style.SetAShadeLTSet(false);
    EXPECT_EQ(style.AShadeLeftTop(), clRed);

    // The shadow's offsets matter only to a shadowed style.
    changes = 0;
    style.SetAHShadeOffSet(8);
    style.SetAVShadeOffSet(-8);
    EXPECT_EQ(changes, 0);
    style.SetAStyle3D(A3dShadowed);
    style.SetAHShadeOffSet(9);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(style.AHShadeOffSet(), 9);
    EXPECT_EQ(style.AVShadeOffSet(), -8);

    TLabelStyle copy;
    copy.CopyFrom(style);
    EXPECT_EQ(copy.Angle(), 359);
    EXPECT_EQ(copy.AStyle3D(), A3dShadowed);
    EXPECT_EQ(copy.AShadeLeftTop(), clRed);
    EXPECT_EQ(copy.AHShadeOffSet(), 9);
}

TEST_F(DecorativeControlsTest, ShadingLiesAlongTheScreenNotAlongTheText) {
    // Each case against the same caption drawn flat: the effect's passes widen what is
    // drawn by their offsets, which are screen offsets at any angle; the row above the
    // flat caption can only be the up-left pass, the row below it the down-right one.
    struct TCase {
        T3DEffectShort Effect;
        int Angle;
        RECT Grow;  // by how much each side moves outwards
        std::function<bool(COLORREF)> Above, Below;
    };
    auto greener = [](COLORREF c) { return GetGValue(c) > GetRValue(c) && GetGValue(c) > GetBValue(c); };
    auto redder = [](COLORREF c) { return GetRValue(c) > GetGValue(c) && GetRValue(c) > GetBValue(c); };
    const std::vector<TCase> cases = {
        {A3dRaised, 0, {1, 1, 1, 1}, greener, redder},
        {A3dResit, 0, {1, 1, 1, 1}, redder, greener},
        {A3dRaised, 90, {1, 1, 1, 1}, greener, redder},
        {A3dShadowed, 90, {0, 5, 5, 0}, redder, nullptr},
    };
    auto render = [&](T3DEffectShort effect, int angle, TDrawing& drawing) {
        auto label = Label("Ledger", 200, 200);
        label->LabelStyle()->SetAStyle3D(effect);
        label->LabelStyle()->SetAngle(angle);
        label->PaintTo(drawing.DC());
        return drawing.Bounds(Drawn);
    };
    for (const TCase& c : cases) {
        TDrawing flat(200, 200), shaded(200, 200);
        RECT n = render(A3dNormal, c.Angle, flat), e = render(c.Effect, c.Angle, shaded);
        ASSERT_FALSE(Empty(n));
        EXPECT_EQ(e.left, n.left - c.Grow.left) << c.Effect << " at " << c.Angle;
        EXPECT_EQ(e.top, n.top - c.Grow.top) << c.Effect << " at " << c.Angle;
        EXPECT_EQ(e.right, n.right + c.Grow.right) << c.Effect << " at " << c.Angle;
        EXPECT_EQ(e.bottom, n.bottom + c.Grow.bottom) << c.Effect << " at " << c.Angle;
        for (int x = e.left; x < e.right; ++x) {
            COLORREF above = shaded.Pixel(x, e.top), below = shaded.Pixel(x, e.bottom - 1);
            if (Drawn(above)) {
                EXPECT_TRUE(c.Above(above)) << c.Effect << " at " << c.Angle << ", x " << x;
            }
            if (c.Below && Drawn(below)) {
                EXPECT_TRUE(c.Below(below)) << c.Effect << " at " << c.Angle << ", x " << x;
            }
        }
    }
}

TEST_F(DecorativeControlsTest, OpaqueLabelIsDrawnFlatOnItsColour) {
    auto label = Label("Ledger", 200, 60);
    label->SetMyTransparent(false);
    TDrawing drawing(200, 60);
    label->PaintTo(drawing.DC());
    EXPECT_TRUE(Empty(drawing.Bounds(Greenish)));
    EXPECT_TRUE(Empty(drawing.Bounds(Reddish)));
    EXPECT_FALSE(Empty(drawing.Bounds(Bluish)));
    // The stored effect is the label's own: a form saved afterwards keeps it.
    EXPECT_EQ(label->LabelStyle()->AStyle3D(), A3dRaised);
    // The background box is the caption's size and 10 by 7 more, around the centre.
    RECT box = drawing.Bounds([](COLORREF c) { return c == RGB(255, 255, 0); });
    TWindowDC screen;
    TCanvas canvas(screen.Handle());
    canvas.Font().Assign(label->Font());
    SIZE size = canvas.TextExtent("Ledger");
    EXPECT_NEAR(box.right - box.left, size.cx + 10, 3);
    EXPECT_NEAR(box.bottom - box.top, size.cy + 7, 3);
    EXPECT_EQ(drawing.Pixel(2, 2), RGB(255, 255, 255));
    // Transparent again, it is drawn raised again.
    label->SetMyTransparent(true);
    TDrawing again(200, 60);
    label->PaintTo(again.DC());
    EXPECT_FALSE(Empty(again.Bounds(Greenish)));
}

TEST_F(DecorativeControlsTest, LabelAtNinetyDegreesRunsUpwardsFromItsOrigin) {
    auto label = Label("Ledger", 200, 200);
    label->LabelStyle()->SetAStyle3D(A3dNormal);
    label->LabelStyle()->SetAngle(90);
    TDrawing drawing(200, 200);
    label->PaintTo(drawing.DC());
    TWindowDC screen;
    TCanvas canvas(screen.Handle());
    canvas.Font().Assign(label->Font());
    SIZE size = canvas.TextExtent("Ledger");
    // X = 100 - 0 - H/2, Y = 100 + W/2: the caption stands on (X, Y) and runs up.
    int x = 100 - size.cy / 2, y = 100 + size.cx / 2;
    RECT text = drawing.Bounds(Drawn);
    ASSERT_FALSE(IsRectEmpty(&text));
    EXPECT_GE(text.left, x - 1);
    EXPECT_LE(text.right, x + size.cy + 1);
    EXPECT_LE(text.bottom, y + 1);
    EXPECT_GE(text.top, y - size.cx - 1);
    EXPECT_GT(text.bottom - text.top, 2 * (text.right - text.left));
}
