// The failure page's dialog component.
#pragma once

#include "dlgcmp_TBaseDlg.h"

// Shows TBadInstallForm as a page with a starting Order of 10. Left without a dialog manager, it
// is run on its own at the call ccBadInstall.
class TBadInstallationDlg : public TBasePageDlg {
    DECLARE_CLASS(TBadInstallationDlg, TBasePageDlg)
public:
    TClass FormClass() const override;

protected:
    int DefaultOrder() const override { return 10; }
    TManagerType DefaultManagerType() const override { return dmAfterBadInstall; }
    int StandAloneCall() const override { return ccBadInstall; }
};

void dlgcmp_TBadInstallationDlg_Initialize();
void dlgcmp_TBadInstallationDlg_Finalize();
