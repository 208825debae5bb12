/*
 * Ties the failure page's form class to its dialog component. The form's unit starts before the
 * dialog class is registered and stops after it is withdrawn, and a count makes repeated calls
 * harmless.
 */
#include "dlgcmp_TBadInstallationDlg.h"

#include "dlgcmp_TBaseContainer.h"
#include "ordlg_TBadInstallForm.h"

IMPLEMENT_COMPONENT(TBadInstallationDlg, TBasePageDlg, nullptr)

TClass TBadInstallationDlg::FormClass() const { return TBadInstallForm::StaticClass(); }

namespace {
int InitCount = 0;
}

void dlgcmp_TBadInstallationDlg_Initialize() {
    if (InitCount++ > 0) return;
    ordlg_TBadInstallForm_Initialize();
    StartPageDialogUnit(TBadInstallationDlg::StaticClass(), BadInstallFormEntry);
}

void dlgcmp_TBadInstallationDlg_Finalize() {
    if (InitCount == 0 || --InitCount > 0) return;
    StopPageDialogUnit(TBadInstallationDlg::StaticClass());
    ordlg_TBadInstallForm_Finalize();
}
