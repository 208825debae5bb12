// Bitmaps: the bytes of a bitmap file, from a form description ("Data": their size
// as four bytes, then the file) or from a bitmap resource of a module, and the GDI
// bitmap made from them.
#pragma once

#include "TGraphic.h"

#include <memory>

class TGdiObject;

class TBitmap : public TGraphic {
    DECLARE_CLASS(TBitmap, TGraphic)
public:
    TBitmap();
    ~TBitmap() override;

    bool Empty() const override { return FFile.empty(); }
    int Width() const override;
    int Height() const override;
    void Draw(HDC dc, const RECT& rect, bool transparent) override;
    // Draws the part Source of the bitmap scaled into Dest.
    void DrawPart(HDC dc, const RECT& dest, const RECT& source, bool transparent);
    // The colour of the bottom left pixel, which transparent drawing leaves out.
    COLORREF TransparentColor();

    // The GDI bitmap; made on first use, owned by the bitmap.
    HBITMAP Handle();

    // The bitmap file's bytes; empty for an empty bitmap. Raises EInvalidGraphic for
    // bytes that are not a bitmap file this class can show.
    const String& FileData() const { return FFile; }
    void SetFileData(const String& file);
    // The bitmap resource Name (RT_BITMAP) of a module.
    void LoadFromResourceName(HINSTANCE instance, const String& name);
    void Clear() { SetFileData(String()); }

    String SaveData() const override;
    void LoadData(const String& data) override;
    // "Data" for the form description: the size as four bytes, then the file.
    String Data() const { return SaveData(); }
    void SetData(const String& data) { LoadData(data); }

    void Assign(TPersistent* source) override;

    static void Publish(TPropertyTable& table);

private:
    String FFile;
    std::unique_ptr<TGdiObject> FHandle;
};
