// A white 32-bit drawing surface in memory, for tests that paint controls and look
// at the pixels.
#pragma once

#include "TCanvas.h"

#include <algorithm>
#include <functional>
#include <memory>

class TDrawing {
public:
    TDrawing(int width, int height) : FWidth(width), FHeight(height) {
        BITMAPINFO info{};
        // The negative height puts row 0 at the top, so the rows in memory run in the same
        // direction as the y coordinates.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        FBitmap = TGdiObject(CreateDIBSection(FDC.Handle(), &info, DIB_RGB_COLORS, &bits, nullptr, 0),
                             "CreateDIBSection");
        FSelected = std::make_unique<TSelectObject>(FDC.Handle(), FBitmap.Handle());
        RECT r{0, 0, width, height};
        // The memory of a new bitmap is zero, which is black, so the white ground has to be
        // painted.
        FillRect(FDC.Handle(), &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    // The bitmap is taken out of the device context before it is deleted, since GDI does not
    // delete a selected bitmap. The order of the members below gives the same sequence.
    ~TDrawing() { FSelected.reset(); }
    TDrawing(const TDrawing&) = delete;
    TDrawing& operator=(const TDrawing&) = delete;

    HDC DC() const { return FDC.Handle(); }
    COLORREF Pixel(int x, int y) const { return PixelColor(FDC.Handle(), x, y); }

    // The smallest rectangle holding every pixel that passes Test; empty when none does.
    RECT Bounds(const std::function<bool(COLORREF)>& test) const {
        // Starts inside out, so that the first passing pixel sets the four sides. Right and bottom
        // lie one past the last pixel: in a 10 by 8 drawing a single pixel at (3, 2) gives {3, 2,
        // 4, 3}. Without a match {10, 8, 0, 0} remains, which counts as empty.
        RECT r{FWidth, FHeight, 0, 0};
        for (int y = 0; y < FHeight; ++y)
            for (int x = 0; x < FWidth; ++x)
                if (test(Pixel(x, y))) {
                    r.left = std::min<LONG>(r.left, x);
                    r.top = std::min<LONG>(r.top, y);
                    r.right = std::max<LONG>(r.right, x + 1);
                    r.bottom = std::max<LONG>(r.bottom, y + 1);
                }
        return r;
    }

private:
    int FWidth, FHeight;
    TMemoryDC FDC;
    TGdiObject FBitmap;
    std::unique_ptr<TSelectObject> FSelected;
};
