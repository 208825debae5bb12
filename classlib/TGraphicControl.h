// Controls without a window of their own: their parent paints them (TWinControl's
// PaintControls) and they draw on a canvas over the parent's device context, whose
// origin is at the control's top left corner.
#pragma once

#include "TCanvas.h"
#include "TControl.h"

class TGraphicControl : public TControl {
    DECLARE_CLASS(TGraphicControl, TControl)
public:
    // Draws the control into Dc, origin at its top left corner: the canvas takes the
    // control's font, then Paint() draws.
    void Paint(HDC dc) final;
    // The same under a name that the Paint() of descendants does not hide.
    void PaintTo(HDC dc) { Paint(dc); }
    TCanvas& Canvas() { return FCanvas; }

protected:
    virtual void Paint() {}

private:
    TCanvas FCanvas;
};
