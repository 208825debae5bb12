// The status window: a borderless box with an icon and one line of text, which its
// dialog component (TInstallStatusDlg) fills, sizes and places.
#pragma once

#include "TForm.h"

class TCustomLabel;

class TInstallStatusForm : public TForm {
    DECLARE_CLASS(TInstallStatusForm, TForm)
public:
    TControl* pnlBack = nullptr;
    TControl* pnlMessage = nullptr;
    TCustomLabel* lblMessage = nullptr;

protected:
    void Loaded() override;
};

void ordlg_TInstallStatusForm_Initialize();
void ordlg_TInstallStatusForm_Finalize();
