// A picture holds one graphic, a bitmap or an icon. Its form description property
// "Data" is the graphic's class name (a length byte, then the name) followed by the
// graphic's own data.
#pragma once

#include "TBitmap.h"
#include "TGraphic.h"

class TPicture : public TPersistent {
    DECLARE_CLASS(TPicture, TPersistent)
public:
    ~TPicture() override;

    // The graphic; nil when the picture is empty.
    TGraphic* Graphic() const { return FGraphic.get(); }
    // Takes a copy of Value (nil empties the picture).
    void SetGraphic(TGraphic* value);
    // The bitmap; a picture holding something else (or nothing) gets an empty one.
    TBitmap* Bitmap();
    void SetBitmap(TBitmap* value) { SetGraphic(value); }
    int Width() const { return FGraphic ? FGraphic->Width() : 0; }
    int Height() const { return FGraphic ? FGraphic->Height() : 0; }

    String Data() const;
    void SetData(const String& data);

    void Assign(TPersistent* source) override;

    TNotifyEvent OnChange;

    static void Publish(TPropertyTable& table);

private:
    TOwned<TGraphic> FGraphic;

    void Take(TGraphic* graphic);
    void Changed() { OnChange(this); }
};
