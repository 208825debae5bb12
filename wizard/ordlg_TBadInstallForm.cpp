/*
 * Places the failure page at position 10 among the pages after a bad installation and manages its
 * registry entry by counted start-up and shutdown.
 */
#include "ordlg_TBadInstallForm.h"

IMPLEMENT_COMPONENT(TBadInstallForm, TSimplePageForm, nullptr)

TBIFEntry* BadInstallFormEntry = nullptr;

void TBadInstallForm::Create(TComponent* owner) {
    inherited::Create(owner);
    SetPlace(dmAfterBadInstall, 10);
}

namespace {
int InitCount = 0;
}

void ordlg_TBadInstallForm_Initialize() {
    if (InitCount++ > 0) return;
    // The base form's unit must be running before this descendant is registered.
    ordlg_TSimplePageForm_Initialize();
    StartPageFormUnit(TBadInstallForm::StaticClass(), BadInstallFormEntry);
}

void ordlg_TBadInstallForm_Finalize() {
    if (InitCount == 0 || --InitCount > 0) return;
    StopPageFormUnit(TBadInstallForm::StaticClass(), BadInstallFormEntry);
    ordlg_TSimplePageForm_Finalize();
}
