/*
 * Wraps GDI so that failed calls raise exceptions and handles are released when their owners leave
 * scope. A drawing operation of TCanvas builds the pen or brush it needs from the plain settings
 * in FPen and FBrush, selects it, draws, and lets the destructors undo this. Handle raises when no
 * device context is set, so operations call it first and use FDC directly after that.
 */
#include "TCanvas.h"

#include "Exception.h"

// ---- owners ------------------------------------------------------------------------

TGdiObject::TGdiObject(HGDIOBJ object, const char* operation) : FObject(object) {
    if (!FObject) RaiseLastWin32Error(operation);
}

TGdiObject& TGdiObject::operator=(TGdiObject&& other) noexcept {
    if (this != &other) {
        // The object held so far is deleted first, and the source is emptied so that its
        // destructor does not delete the same object again.
        Reset();
        FObject = other.FObject;
        other.FObject = nullptr;
    }
    return *this;
}

void TGdiObject::Reset() {
    if (FObject) DeleteObject(FObject);  // never selected when its owner lets it go
    FObject = nullptr;
}

TGdiObject MakeSolidBrush(TColor color) { return TGdiObject(CreateSolidBrush(ColorToRGB(color)), "CreateSolidBrush"); }

TSelectObject::TSelectObject(HDC dc, HGDIOBJ object) : FDC(dc), FOld(SelectObject(dc, object)) {
    // Raising inside the constructor means the destructor does not run, so it does not try to
    // select an invalid former object.
    if (!FOld || FOld == HGDI_ERROR) RaiseLastWin32Error("SelectObject");
}

TSavedDC::TSavedDC(HDC dc) : FDC(dc), FSaved(SaveDC(dc)) {
    if (!FSaved) RaiseLastWin32Error("SaveDC");
}

TWindowDC::TWindowDC(HWND window) : FWindow(window), FDC(GetDC(window)) {
    if (!FDC) RaiseLastWin32Error("GetDC");
}

TMemoryDC::TMemoryDC(HDC compatible) : FDC(CreateCompatibleDC(compatible)) {
    if (!FDC) RaiseLastWin32Error("CreateCompatibleDC");
}

// ---- the canvas ----------------------------------------------------------------------

HDC TCanvas::Handle() const {
    if (!FDC) throw EInvalidOperation("Canvas does not allow drawing");
    return FDC;
}

TGdiObject TCanvas::MakePen() const {
    if (FPen.Style == psClear) return TGdiObject(CreatePen(PS_NULL, 0, 0), "CreatePen");
    return TGdiObject(CreatePen(PS_SOLID, FPen.Width, ColorToRGB(FPen.Color)), "CreatePen");
}

// A clear brush is a stock object, which needs no deleting, so owner stays empty; for a solid
// brush owner holds the new object and must outlive its selection.
HGDIOBJ TCanvas::BrushObject(TGdiObject& owner) const {
    if (FBrush.Style == bsClear) return GetStockObject(NULL_BRUSH);
    owner = MakeSolidBrush(FBrush.Color);
    return owner.Handle();
}

void TCanvas::FillRect(const RECT& rect) {
    if (FBrush.Style == bsClear || IsRectEmpty(&rect)) return;
    TGdiObject brush = MakeSolidBrush(FBrush.Color);
    Win32Check(::FillRect(Handle(), &rect, static_cast<HBRUSH>(brush.Handle())), "FillRect");
}

void TCanvas::Rectangle(const RECT& rect) {
    // These owners come before the selections because destructors run in reverse order: the former
    // objects are selected back first, and only then are the pen and brush deleted.
    TGdiObject pen = MakePen(), brushOwner;
    TSelectObject penScope(Handle(), pen.Handle());
    TSelectObject brushScope(FDC, BrushObject(brushOwner));
    Win32Check(::Rectangle(FDC, rect.left, rect.top, rect.right, rect.bottom), "Rectangle");
}

void TCanvas::Polygon(const std::vector<POINT>& points) {
    if (points.empty()) return;
    TGdiObject pen = MakePen(), brushOwner;
    TSelectObject penScope(Handle(), pen.Handle());
    TSelectObject brushScope(FDC, BrushObject(brushOwner));
    Win32Check(::Polygon(FDC, points.data(), static_cast<int>(points.size())), "Polygon");
}

void TCanvas::MoveTo(int x, int y) { Win32Check(MoveToEx(Handle(), x, y, nullptr), "MoveToEx"); }

void TCanvas::LineTo(int x, int y) {
    TGdiObject pen = MakePen();
    TSelectObject penScope(Handle(), pen.Handle());
    Win32Check(::LineTo(FDC, x, y), "LineTo");
}

// Colours and background mode stay set in the device context after the text call; the font is put
// back by the caller's TSelectObject.
void TCanvas::PrepareText() {
    if (SetTextColor(Handle(), ColorToRGB(FFont.Color())) == CLR_INVALID) RaiseLastWin32Error("SetTextColor");
    if (FBrush.Style == bsClear) {
        Win32Check(SetBkMode(FDC, TRANSPARENT) != 0, "SetBkMode");
    } else {
        Win32Check(SetBkMode(FDC, OPAQUE) != 0, "SetBkMode");
        if (SetBkColor(FDC, ColorToRGB(FBrush.Color)) == CLR_INVALID) RaiseLastWin32Error("SetBkColor");
    }
}

void TCanvas::TextOut(int x, int y, const String& text) {
    TSelectObject font(Handle(), FFont.Handle());
    PrepareText();
    Win32Check(TextOutA(FDC, x, y, text.data(), static_cast<int>(text.size())), "TextOut");
}

SIZE TCanvas::TextExtent(const String& text) {
    TSelectObject font(Handle(), FFont.Handle());
    SIZE size{0, 0};
    Win32Check(GetTextExtentPoint32A(FDC, text.data(), static_cast<int>(text.size()), &size), "GetTextExtentPoint32");
    return size;
}

int TCanvas::DrawText(const String& text, RECT& rect, UINT format) {
    TSelectObject font(Handle(), FFont.Handle());
    PrepareText();
    int height = DrawTextA(FDC, text.data(), static_cast<int>(text.size()), &rect, format);
    // Centred or bottom-aligned, the result is an offset, which may well be 0.
    if (height == 0 && !text.empty() && !(format & (DT_VCENTER | DT_BOTTOM))) RaiseLastWin32Error("DrawText");
    return height;
}

void Frame3D(TCanvas& canvas, RECT& rect, TColor topColor, TColor bottomColor, int width) {
    TPen saved = canvas.Pen();
    canvas.Pen().Width = 1;
    canvas.Pen().Style = psSolid;
    // The right and bottom edges lie outside a rectangle, so the lines run one pixel further in:
    // (0, 0, 10, 10) gives corners (0, 0) and (9, 9). With width 1 the rectangle ends as (1, 1, 9,
    // 9).
    --rect.bottom;
    --rect.right;
    for (int i = 0; i < width; ++i) {
        canvas.Pen().Color = topColor;
        canvas.MoveTo(rect.left, rect.bottom);
        canvas.LineTo(rect.left, rect.top);
        canvas.LineTo(rect.right, rect.top);
        canvas.Pen().Color = bottomColor;
        canvas.LineTo(rect.right, rect.bottom);
        // LineTo leaves out its end point, so going to left - 1 still paints the corner pixel at
        // left.
        canvas.LineTo(rect.left - 1, rect.bottom);
        InflateRect(&rect, -1, -1);
    }
    ++rect.bottom;
    ++rect.right;
    canvas.Pen() = saved;
}

COLORREF PixelColor(HDC dc, int x, int y) {
    COLORREF color = GetPixel(dc, x, y);
    if (color == CLR_INVALID) throw EInvalidOperation(Format("Pixel (%d, %d) is outside the drawing", {x, y}));
    return color;
}
