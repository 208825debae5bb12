// Drawing through GDI: owners of the GDI objects and device contexts that release
// them in every case, and TCanvas, a device context with the font, brush and pen
// that its drawing operations use. A canvas does not own its device context; the
// objects it makes for a drawing operation live only as long as that operation.
#pragma once

#include "TColor.h"
#include "TFont.h"
#include "Win.h"

#include <vector>

// Owns a pen, brush, font or bitmap and deletes it; made from the result of the
// GDI call that created it, which must not be nil.
class TGdiObject {
public:
    TGdiObject() = default;
    TGdiObject(HGDIOBJ object, const char* operation);
    ~TGdiObject() { Reset(); }
    TGdiObject(TGdiObject&& other) noexcept : FObject(other.FObject) { other.FObject = nullptr; }
    TGdiObject& operator=(TGdiObject&& other) noexcept;
    TGdiObject(const TGdiObject&) = delete;
    TGdiObject& operator=(const TGdiObject&) = delete;

    HGDIOBJ Handle() const { return FObject; }
    void Reset();

private:
    HGDIOBJ FObject = nullptr;
};

// A solid brush of a colour (system colours resolved).
TGdiObject MakeSolidBrush(TColor color);

// Selects an object into a device context for a scope and puts the former one back.
class TSelectObject {
public:
    TSelectObject(HDC dc, HGDIOBJ object);
    ~TSelectObject() { SelectObject(FDC, FOld); }
    TSelectObject(const TSelectObject&) = delete;
    TSelectObject& operator=(const TSelectObject&) = delete;

private:
    HDC FDC;
    HGDIOBJ FOld;
};

// Saves a device context's state for a scope (origin, clipping, selected objects).
class TSavedDC {
public:
    explicit TSavedDC(HDC dc);
    ~TSavedDC() { RestoreDC(FDC, FSaved); }
    TSavedDC(const TSavedDC&) = delete;
    TSavedDC& operator=(const TSavedDC&) = delete;

private:
    HDC FDC;
    int FSaved;
};

// The device context of a window (of the screen for nil), released at the end.
class TWindowDC {
public:
    explicit TWindowDC(HWND window = nullptr);
    ~TWindowDC() { ReleaseDC(FWindow, FDC); }
    TWindowDC(const TWindowDC&) = delete;
    TWindowDC& operator=(const TWindowDC&) = delete;
    HDC Handle() const { return FDC; }

private:
    HWND FWindow;
    HDC FDC;
};

// A memory device context compatible with another (with the screen for nil).
class TMemoryDC {
public:
    explicit TMemoryDC(HDC compatible = nullptr);
    ~TMemoryDC() { DeleteDC(FDC); }
    TMemoryDC(const TMemoryDC&) = delete;
    TMemoryDC& operator=(const TMemoryDC&) = delete;
    HDC Handle() const { return FDC; }

private:
    HDC FDC;
};

enum TBrushStyle { bsSolid, bsClear };
enum TPenStyle { psSolid, psClear };

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
};

struct TPen {
    TColor Color = clBlack;
    int Width = 1;
    TPenStyle Style = psSolid;
};

class TCanvas {
public:
    explicit TCanvas(HDC dc = nullptr) : FDC(dc) {}
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    HDC Handle() const;
    void SetHandle(HDC dc) { FDC = dc; }
    bool HandleAllocated() const { return FDC != nullptr; }

    TFont& Font() { return FFont; }
    TBrush& Brush() { return FBrush; }
    TPen& Pen() { return FPen; }

    // Fills with the brush (nothing for a clear brush or an empty rectangle).
    void FillRect(const RECT& rect);
    // Outlined with the pen, filled with the brush.
    void Rectangle(const RECT& rect);
    void Polygon(const std::vector<POINT>& points);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);

    // Text in the font and its colour; on the brush's colour unless the brush is clear.
    void TextOut(int x, int y, const String& text);
    SIZE TextExtent(const String& text);
    int TextWidth(const String& text) { return TextExtent(text).cx; }
    int TextHeight(const String& text) { return TextExtent(text).cy; }
    // DrawTextA with the canvas's font and colours; with DT_CALCRECT it only measures.
    int DrawText(const String& text, RECT& rect, UINT format);

private:
    HDC FDC;
    TFont FFont;
    TBrush FBrush;
    TPen FPen;

    TGdiObject MakePen() const;
    HGDIOBJ BrushObject(TGdiObject& owner) const;
    void PrepareText();
};

// Draws a 3D frame of Width lines inside Rect (top and left in TopColor, bottom and
// right in BottomColor) and shrinks Rect by it.
void Frame3D(TCanvas& canvas, RECT& rect, TColor topColor, TColor bottomColor, int width);

// The colour that a pixel of a device context shows, as RGB.
COLORREF PixelColor(HDC dc, int x, int y);
