/*
 * Places the licence page at order 20 before the installation, binds its text control and
 * registers the page class under a start-up count.
 */
#include "ordlg_TLicenseForm.h"

#include "TRichEdit.h"

IMPLEMENT_COMPONENT(TLicenseForm, TSimplePageForm, nullptr)

TBIFEntry* LicenseFormEntry = nullptr;

void TLicenseForm::Create(TComponent* owner) {
    inherited::Create(owner);
    SetPlace(dmBeforeInstall, 20);
}

void TLicenseForm::Loaded() {
    // FormPart gives nil for a missing control instead of raising, so code using Agreement has to
    // allow for that.
    Agreement = FormPart<TRichEdit>(*this, "Agreement");
    inherited::Loaded();
}

namespace {
int InitCount = 0;
}

void ordlg_TLicenseForm_Initialize() {
    if (InitCount++ > 0) return;
    ordlg_TSimplePageForm_Initialize();
    StartPageFormUnit(TLicenseForm::StaticClass(), LicenseFormEntry);
}

void ordlg_TLicenseForm_Finalize() {
    if (InitCount == 0 || --InitCount > 0) return;
    StopPageFormUnit(TLicenseForm::StaticClass(), LicenseFormEntry);
    ordlg_TSimplePageForm_Finalize();
}
