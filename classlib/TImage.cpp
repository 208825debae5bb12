/*
 * Shows a picture on the parent's surface and keeps the control in step with it. Changes in the
 * picture reach PictureChanged through the OnChange callback, which resizes under AutoSize and
 * asks for a repaint. Paint later draws the graphic into the rectangle DestRect works out.
 */
#include "TImage.h"

#include "TPropertyTable.h"

IMPLEMENT_COMPONENT(TImage, TGraphicControl, &TImage::Publish)

void TImage::Publish(TPropertyTable& table) {
    TPublisher<TImage> p(table);
    p.Enum<TAlign>("Align", AlignNames(), &TControl::Align, &TControl::SetAlign, alNone);
    p.Boolean("AutoSize", &TImage::AutoSize, &TImage::SetAutoSize, false);
    p.Boolean("Center", &TImage::Center, &TImage::SetCenter, false);
    p.Object("Picture", &TImage::Picture);
    p.Boolean("Stretch", &TImage::Stretch, &TImage::SetStretch, false);
    p.Boolean("Transparent", &TImage::Transparent, &TImage::SetTransparent, false);
    p.Event("OnClick", &TControl::OnClick);
}

TImage::TImage() : FPicture(new TPicture) {
    FWidth = 105;
    FHeight = 105;
    FPicture->OnChange = [this](TObject*) { PictureChanged(); };
}

void TImage::Loaded() {
    inherited::Loaded();
    // Repeats the sizing that PictureChanged holds back while IsLoading.
    PictureChanged();
}

void TImage::PictureChanged() {
    // A picture without a size leaves the bounds alone, so the control does not collapse to
    // nothing.
    if (FAutoSize && !IsLoading() && FPicture->Width() > 0 && FPicture->Height() > 0)
        SetBounds(FLeft, FTop, FPicture->Width(), FPicture->Height());
    Invalidate();
}

void TImage::SetCenter(bool value) {
    if (FCenter == value) return;
    FCenter = value;
    Invalidate();
}

void TImage::SetStretch(bool value) {
    if (FStretch == value) return;
    FStretch = value;
    Invalidate();
}

void TImage::SetTransparent(bool value) {
    if (FTransparent == value) return;
    FTransparent = value;
    Invalidate();
}

void TImage::SetAutoSize(bool value) {
    if (FAutoSize == value) return;
    FAutoSize = value;
    PictureChanged();
}

RECT TImage::DestRect() const {
    if (FStretch) return RECT{0, 0, FWidth, FHeight};
    int w = FPicture->Width(), h = FPicture->Height();
    // A control 105 wide with a picture 32 wide gives (105 - 32) / 2 = 36; a picture 205 wide
    // gives -50, so both sides are cut equally.
    int x = FCenter ? (FWidth - w) / 2 : 0;
    int y = FCenter ? (FHeight - h) / 2 : 0;
    return RECT{x, y, x + w, y + h};
}

void TImage::Paint() {
    TGraphic* graphic = FPicture->Graphic();
    if (!graphic || graphic->Empty()) return;
    graphic->Draw(Canvas().Handle(), DestRect(), FTransparent);
}
