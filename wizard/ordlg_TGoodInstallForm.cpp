/*
 * Places the success page with the dmAfterGoodInstall manager at order 10 and registers its class
 * on the first start-up. Nested start-ups are only counted, so the last matching shut-down undoes
 * the registration.
 */
#include "ordlg_TGoodInstallForm.h"

IMPLEMENT_COMPONENT(TGoodInstallForm, TSimplePageForm, nullptr)

TBIFEntry* GoodInstallFormEntry = nullptr;

void TGoodInstallForm::Create(TComponent* owner) {
    inherited::Create(owner);
    SetPlace(dmAfterGoodInstall, 10);
}

namespace {
int InitCount = 0;
}

void ordlg_TGoodInstallForm_Initialize() {
    if (InitCount++ > 0) return;
    ordlg_TSimplePageForm_Initialize();
    StartPageFormUnit(TGoodInstallForm::StaticClass(), GoodInstallFormEntry);
}

void ordlg_TGoodInstallForm_Finalize() {
    if (InitCount == 0 || --InitCount > 0) return;
    StopPageFormUnit(TGoodInstallForm::StaticClass(), GoodInstallFormEntry);
    ordlg_TSimplePageForm_Finalize();
}
