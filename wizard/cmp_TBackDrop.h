// The backdrop behind the wizard on the main form: a two-colour gradient of 256
// bands that fills its parent, running in one of eight directions.
#pragma once

#include "TGraphicControl.h"

enum TDirection { bdUp, bdDown, bdLeft, bdRight, bdHorzIn, bdHorzOut, bdVertIn, bdVertOut };

class TBackdrop : public TGraphicControl {
    DECLARE_CLASS(TBackdrop, TGraphicControl)
public:
    void Create(TComponent* owner) override;

    TDirection Direction() const { return FDirection; }
    void SetDirection(TDirection value);
    TColor EndColor() const { return FEndColor; }
    void SetEndColor(TColor value);
    TColor StartColor() const { return FStartColor; }
    void SetStartColor(TColor value);

    // Fills the control with bands from First to Second: horizontal bands from top to
    // bottom, or vertical ones from left to right; mirrored, First at both edges and
    // Second in the middle.
    void PaintGradient(TColor first, TColor second, bool vertical, bool mirrored);

    static void Publish(TPropertyTable& table);

protected:
    void Paint() override;

private:
    TDirection FDirection = bdUp;
    TColor FEndColor = clBlack;
    TColor FStartColor = clBlue;
};

void cmp_TBackDrop_Initialize();
void cmp_TBackDrop_Finalize();
