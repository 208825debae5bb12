/*
 * Holds the readme text and copies it into the page's Information control whenever the dialog's
 * properties are assigned.
 */
#include "dlgcmp_TReadmeDlg.h"

#include "TRichEdit.h"
#include "dlgcmp_TBaseContainer.h"
#include "ordlg_TReadmeForm.h"

IMPLEMENT_COMPONENT(TReadmeDlg, TBasePageDlg, &TReadmeDlg::Publish)

TClass TReadmeDlg::FormClass() const { return TReadmeForm::StaticClass(); }

void TReadmeDlg::AssignDialogProperties() {
    inherited::AssignDialogProperties();
    // The cast is not checked: it holds because FormClass returns TReadmeForm, or would for a
    // descendant of it.
    auto* page = static_cast<TReadmeForm*>(Form());
    // A page without the Information control is simply left without text.
    if (page->Information) page->Information->Lines()->Assign(FReadmeText.get());
}

void TReadmeDlg::Publish(TPropertyTable& table) {
    TPublisher<TReadmeDlg> p(table);
    p.Object("ReadmeText", &TReadmeDlg::ReadmeText);
}

namespace {
int InitCount = 0;
}

void dlgcmp_TReadmeDlg_Initialize() {
    if (InitCount++ > 0) return;
    ordlg_TReadmeForm_Initialize();
    StartPageDialogUnit(TReadmeDlg::StaticClass(), ReadmeFormEntry);
}

void dlgcmp_TReadmeDlg_Finalize() {
    if (InitCount == 0 || --InitCount > 0) return;
    StopPageDialogUnit(TReadmeDlg::StaticClass());
    ordlg_TReadmeForm_Finalize();
}
