// The welcome page's dialog component.
#pragma once

#include "dlgcmp_TBaseDlg.h"

// Holds only the page's settings: order 10, the lowest among the pages before installation here,
// and ccWelcome as its stand-alone call.
class TWelcomeDlg : public TBasePageDlg {
    DECLARE_CLASS(TWelcomeDlg, TBasePageDlg)
public:
    TClass FormClass() const override;

protected:
    int DefaultOrder() const override { return 10; }
    TManagerType DefaultManagerType() const override { return dmBeforeInstall; }
    int StandAloneCall() const override { return ccWelcome; }
};

void dlgcmp_TWelcomeDlg_Initialize();
void dlgcmp_TWelcomeDlg_Finalize();
