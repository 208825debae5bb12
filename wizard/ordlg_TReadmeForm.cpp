/*
 * Places the readme page at order 30 before the installation, after the licence page's 20, and
 * registers its class under a start-up count.
 */
#include "ordlg_TReadmeForm.h"

#include "TRichEdit.h"

IMPLEMENT_COMPONENT(TReadmeForm, TSimplePageForm, nullptr)

TBIFEntry* ReadmeFormEntry = nullptr;

void TReadmeForm::Create(TComponent* owner) {
    inherited::Create(owner);
    SetPlace(dmBeforeInstall, 30);
}

void TReadmeForm::Loaded() {
    // Bound before the inherited call, which may already make the window; nil when the description
    // has no such control.
    Information = FormPart<TRichEdit>(*this, "Information");
    inherited::Loaded();
}

namespace {
int InitCount = 0;
}

void ordlg_TReadmeForm_Initialize() {
    if (InitCount++ > 0) return;
    ordlg_TSimplePageForm_Initialize();
    StartPageFormUnit(TReadmeForm::StaticClass(), ReadmeFormEntry);
}

void ordlg_TReadmeForm_Finalize() {
    if (InitCount == 0 || --InitCount > 0) return;
    StopPageFormUnit(TReadmeForm::StaticClass(), ReadmeFormEntry);
    ordlg_TSimplePageForm_Finalize();
}
