#include "dlgcmp_TInstallFileGroup.h"

#include "cmp_TTranslator.h"
#include "dlgcmp_TBaseContainer.h"
#include "ordlg_TFileGroupSelectForm.h"

IMPLEMENT_COMPONENT(TInstallFileGroupsDlg, TBasePageDlg, &TInstallFileGroupsDlg::Publish)

void RefreshContainerPage(TForm& page) {
    auto* form = dynamic_cast<TBaseNorvaneForm*>(&page);
    if (form && !form->Container) return;
    if (form) form->Refresh();
    if (auto* back = FormPart<TControl>(page, "BackBtn")) back->SetVisible(false);
}

void CheckPageContainer(const TCustomBaseInstallDlg& dialog, const TInstallContainer* container) {
    if (!container)
        throw Exception(TranslateAndFormat("Cannot run this dialog %s with a blank Container property", {dialog.Name()}));
}

TClass TInstallFileGroupsDlg::FormClass() const { return TFileGroupSelectForm::StaticClass(); }

void TInstallFileGroupsDlg::AssignDialogProperties() {
    inherited::AssignDialogProperties();
    RefreshContainerPage(*Form());
}

bool TInstallFileGroupsDlg::ShowDialog() {
    // Checking first gives the user a message naming this dialog, rather than a failure while the
    // page is being filled.
    CheckPageContainer(*this, Container());
    return inherited::ShowDialog();
}

void TInstallFileGroupsDlg::Publish(TPropertyTable& table) {
    TPublisher<TInstallFileGroupsDlg> p(table);
    p.Set<TInstallType>("InstallTypes", InstallTypeInfo, &TInstallFileGroupsDlg::InstallTypes,
                        &TInstallFileGroupsDlg::SetInstallTypes, TInstallTypeSet{itAlways});
}

namespace {
int InitCount = 0;
}

void dlgcmp_TInstallFileGroup_Initialize() {
    if (InitCount++ > 0) return;
    ordlg_TFileGroupSelectForm_Initialize();
    StartPageDialogUnit(TInstallFileGroupsDlg::StaticClass(), FileGroupSelectFormEntry);
}

void dlgcmp_TInstallFileGroup_Finalize() {
    // Shutdown mirrors start-up: the dialog class goes before the form unit it depends on.
    if (InitCount == 0 || --InitCount > 0) return;
    StopPageDialogUnit(TInstallFileGroupsDlg::StaticClass());
    ordlg_TFileGroupSelectForm_Finalize();
}
