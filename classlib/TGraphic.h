// Pictures that a control draws: the base of bitmaps and icons. A graphic keeps the
// bytes it was read from (the file format of its kind) and makes its GDI object from
// them on first need; the form description stores those bytes.
#pragma once

#include "Exception.h"
#include "TEvent.h"
#include "TPersistent.h"
#include "Win.h"

DECLARE_EXCEPTION(EInvalidGraphic, Exception);

class TGraphic : public TPersistent {
    DECLARE_CLASS(TGraphic, TPersistent)
public:
    virtual bool Empty() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Draws the graphic scaled into Rect of the device context; Transparent leaves the
    // pixels of the transparent colour (icons: outside the icon's mask) untouched.
    virtual void Draw(HDC dc, const RECT& rect, bool transparent) = 0;

    // The bytes of the form description's picture data, and their reading.
    virtual String SaveData() const = 0;
    virtual void LoadData(const String& data) = 0;

    TNotifyEvent OnChange;

protected:
    void Changed() { OnChange(this); }
};
