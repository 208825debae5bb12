// The success page's dialog component.
#pragma once

#include "dlgcmp_TBaseDlg.h"

// Supplies only the page's form class, its place (order 10 after a good installation) and
// ccGoodInstall, the call it answers when standing alone; TBasePageDlg does the rest.
class TGoodInstallationDlg : public TBasePageDlg {
    DECLARE_CLASS(TGoodInstallationDlg, TBasePageDlg)
public:
    TClass FormClass() const override;

protected:
    int DefaultOrder() const override { return 10; }
    TManagerType DefaultManagerType() const override { return dmAfterGoodInstall; }
    int StandAloneCall() const override { return ccGoodInstall; }
};

void dlgcmp_TGoodInstallationDlg_Initialize();
void dlgcmp_TGoodInstallationDlg_Finalize();
