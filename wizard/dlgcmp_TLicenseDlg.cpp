/*
 * Holds the licence text and copies it into the page's Agreement control each time the dialog's
 * properties are assigned.
 */
#include "dlgcmp_TLicenseDlg.h"

#include "TRichEdit.h"
#include "dlgcmp_TBaseContainer.h"
#include "ordlg_TLicenseForm.h"

IMPLEMENT_COMPONENT(TLicenseDlg, TBasePageDlg, &TLicenseDlg::Publish)

TClass TLicenseDlg::FormClass() const { return TLicenseForm::StaticClass(); }

void TLicenseDlg::AssignDialogProperties() {
    inherited::AssignDialogProperties();
    // The unchecked cast relies on FormClass naming TLicenseForm; change the two together.
    auto* page = static_cast<TLicenseForm*>(Form());
    // The lines are copied, so edits in the control do not reach the stored text.
    if (page->Agreement) page->Agreement->Lines()->Assign(FLicenseAgreement.get());
}

void TLicenseDlg::Publish(TPropertyTable& table) {
    TPublisher<TLicenseDlg> p(table);
    p.Object("LicenseAgreement", &TLicenseDlg::LicenseAgreement);
}

namespace {
int InitCount = 0;
}

void dlgcmp_TLicenseDlg_Initialize() {
    if (InitCount++ > 0) return;
    ordlg_TLicenseForm_Initialize();
    StartPageDialogUnit(TLicenseDlg::StaticClass(), LicenseFormEntry);
}

void dlgcmp_TLicenseDlg_Finalize() {
    if (InitCount == 0 || --InitCount > 0) return;
    StopPageDialogUnit(TLicenseDlg::StaticClass());
    ordlg_TLicenseForm_Finalize();
}
