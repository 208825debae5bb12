// Images: a picture painted on the parent, at the top left corner, centred or
// stretched to the control; with AutoSize the control takes the picture's size.
#pragma once

#include "TGraphicControl.h"
#include "TPicture.h"

class TImage : public TGraphicControl {
    DECLARE_CLASS(TImage, TGraphicControl)
public:
    TImage();

    TPicture* Picture() const { return FPicture.get(); }
    void SetPicture(TPicture* value) { FPicture->Assign(value); }
    bool Center() const { return FCenter; }
    void SetCenter(bool value);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);

    // Where the picture goes in the control.
    RECT DestRect() const;

    static void Publish(TPropertyTable& table);

protected:
    void Loaded() override;
    void Paint() override;

private:
    TOwned<TPicture> FPicture;
    bool FCenter = false;
    bool FStretch = false;
    bool FTransparent = false;
    bool FAutoSize = false;

    void PictureChanged();
};
