#include "TGraphicControl.h"

IMPLEMENT_CLASS(TGraphicControl, TControl, nullptr)

namespace {

// The canvas draws on a device context only for the time of one painting.
class TCanvasBinding {
public:
    TCanvasBinding(TCanvas& canvas, HDC dc) : FCanvas(canvas) { FCanvas.SetHandle(dc); }
    ~TCanvasBinding() { FCanvas.SetHandle(nullptr); }
    TCanvasBinding(const TCanvasBinding&) = delete;
    TCanvasBinding& operator=(const TCanvasBinding&) = delete;

private:
    TCanvas& FCanvas;
};

}  // namespace

void TGraphicControl::Paint(HDC dc) {
    TSavedDC saved(dc);
    TCanvasBinding binding(FCanvas, dc);
    FCanvas.Font().Assign(Font());
    FCanvas.Brush() = TBrush{Color(), bsSolid};
    FCanvas.Pen() = TPen{};
    Paint();
}
