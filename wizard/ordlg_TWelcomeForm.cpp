/*
 * Places the welcome page at order 5 before the installation, a lower number than the licence
 * page's 20, and registers its class on the first of any nested start-ups.
 */
#include "ordlg_TWelcomeForm.h"

IMPLEMENT_COMPONENT(TWelcomeForm, TSimplePageForm, nullptr)

TBIFEntry* WelcomeFormEntry = nullptr;

void TWelcomeForm::Create(TComponent* owner) {
    inherited::Create(owner);
    SetPlace(dmBeforeInstall, 5);
}

namespace {
int InitCount = 0;
}

void ordlg_TWelcomeForm_Initialize() {
    if (InitCount++ > 0) return;
    ordlg_TSimplePageForm_Initialize();
    StartPageFormUnit(TWelcomeForm::StaticClass(), WelcomeFormEntry);
}

void ordlg_TWelcomeForm_Finalize() {
    if (InitCount == 0 || --InitCount > 0) return;
    StopPageFormUnit(TWelcomeForm::StaticClass(), WelcomeFormEntry);
    ordlg_TSimplePageForm_Finalize();
}
