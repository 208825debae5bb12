// A list of equally sized images (the common controls' image list) for the controls
// that show small pictures, such as the state symbols of a tree view. Its pictures
// come from the form description: Bitmap holds a bitmap file whose width is a row of
// images Width x Height; with Masked, the colour of the bitmap's bottom-left pixel is
// transparent.
#pragma once

#include "TComponent.h"
#include "Win.h"

#include <commctrl.h>
class TBitmap;

class TImageList : public TComponent {
    DECLARE_CLASS(TImageList, TComponent)
public:
    TImageList();
    ~TImageList() override;

    int Width() const { return FWidth; }
    void SetWidth(int value);
    int Height() const { return FHeight; }
    void SetHeight(int value);
    bool Masked() const { return FMasked; }
    void SetMasked(bool value);
    // The bitmap file the images are read from.
    const String& Bitmap() const;
    void SetBitmap(const String& value);

    int Count();
    // The image list; made on first use from the settings and kept for the list's
    // life, its pictures replaced when a setting changes.
    HIMAGELIST Handle();

    static void Publish(TPropertyTable& table);

protected:
    void Destroy() override;

private:
    int FWidth = 16;
    int FHeight = 16;
    bool FMasked = true;
    TOwned<TBitmap> FBitmap;
    HIMAGELIST FHandle = nullptr;

    void ReleaseHandle();
    // Puts the pictures into the list again after a setting changed.
    void Refill();
    void AddImages();
};
