// A captioned frame around other controls: the native group box (a BUTTON of style
// BS_GROUPBOX), which is also the parent window of the controls it holds.
#pragma once

#include "TWinControl.h"

class TGroupBox : public TWinControl {
    DECLARE_CLASS(TGroupBox, TWinControl)
public:
    TGroupBox();

    static void Publish(TPropertyTable& table);

protected:
    void CreateParams(TCreateParams& params) override;
};
