/*
 * Ties the success page's dialog class to its form class and registers both through counted
 * start-up and shutdown routines.
 */
#include "dlgcmp_TGoodInstallationDlg.h"

#include "dlgcmp_TBaseContainer.h"
#include "ordlg_TGoodInstallForm.h"

IMPLEMENT_COMPONENT(TGoodInstallationDlg, TBasePageDlg, nullptr)

TClass TGoodInstallationDlg::FormClass() const { return TGoodInstallForm::StaticClass(); }

namespace {
int InitCount = 0;
}

void dlgcmp_TGoodInstallationDlg_Initialize() {
    if (InitCount++ > 0) return;
    // The form unit starts first, since its registry entry is handed over on the next line.
    ordlg_TGoodInstallForm_Initialize();
    StartPageDialogUnit(TGoodInstallationDlg::StaticClass(), GoodInstallFormEntry);
}

void dlgcmp_TGoodInstallationDlg_Finalize() {
    if (InitCount == 0 || --InitCount > 0) return;
    StopPageDialogUnit(TGoodInstallationDlg::StaticClass());
    ordlg_TGoodInstallForm_Finalize();
}
