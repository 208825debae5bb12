// Bevels: a painted box, frame or line, lowered or raised.
#pragma once

#include "TGraphicControl.h"

// A new shape needs its name at the same place in ShapeNames and a case in TBevel::Paint.
enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

class TBevel : public TGraphicControl {
    DECLARE_CLASS(TBevel, TGraphicControl)
public:
    TBevel();

    TBevelShape Shape() const { return FShape; }
    void SetShape(TBevelShape value);
    TBevelStyle Style() const { return FStyle; }
    void SetStyle(TBevelStyle value);

    static void Publish(TPropertyTable& table);

protected:
    void Paint() override;

private:
    // These initial values match the defaults given in Publish, so both places must change
    // together.
    TBevelShape FShape = bsBox;
    TBevelStyle FStyle = bsLowered;

    void Line(int x1, int y1, int x2, int y2, TColor color);
};
