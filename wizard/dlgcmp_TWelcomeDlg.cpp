/*
 * Connects the welcome page's dialog class to its form class and registers them with counted
 * start-up and shutdown.
 */
#include "dlgcmp_TWelcomeDlg.h"

#include "dlgcmp_TBaseContainer.h"
#include "ordlg_TWelcomeForm.h"

IMPLEMENT_COMPONENT(TWelcomeDlg, TBasePageDlg, nullptr)

TClass TWelcomeDlg::FormClass() const { return TWelcomeForm::StaticClass(); }

namespace {
int InitCount = 0;
}

void dlgcmp_TWelcomeDlg_Initialize() {
    if (InitCount++ > 0) return;
    ordlg_TWelcomeForm_Initialize();
    StartPageDialogUnit(TWelcomeDlg::StaticClass(), WelcomeFormEntry);
}

void dlgcmp_TWelcomeDlg_Finalize() {
    // Balanced calls are expected; a surplus one is ignored.
    if (InitCount == 0 || --InitCount > 0) return;
    StopPageDialogUnit(TWelcomeDlg::StaticClass());
    ordlg_TWelcomeForm_Finalize();
}
