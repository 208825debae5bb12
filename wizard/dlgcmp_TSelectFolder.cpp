/*
 * Runs the page on which the program folder is chosen. The inherited container is narrowed to a
 * TCustomShellLinkGroup: GetLinkGroupContainer checks its kind on every read, and both ShowDialog
 * and the published Container property go through it. Filling the page is shared with the
 * file-group dialog.
 */
#include "dlgcmp_TSelectFolder.h"

#include "cmp_TInstallShellLink.h"
#include "cmp_TTranslator.h"
#include "dlgcmp_TBaseContainer.h"
#include "dlgcmp_TInstallFileGroup.h"
#include "ordlg_TSelectFolderForm.h"

IMPLEMENT_COMPONENT(TSelectFolderDlg, TBasePageDlg, &TSelectFolderDlg::Publish)

void TSelectFolderDlg::Create(TComponent* owner) {
    inherited::Create(owner);
    // The one program folder, when it exists already.
    if (GlobalMainLinkGroup) SetContainer(GlobalMainLinkGroup);
}

TClass TSelectFolderDlg::FormClass() const { return TSelectFolderForm::StaticClass(); }

TCustomShellLinkGroup* TSelectFolderDlg::GetLinkGroupContainer() const {
    TInstallContainer* container = Container();
    // No container is a valid state here and gives nil; only a container of the wrong kind raises.
    if (!container) return nullptr;
    if (auto* group = dynamic_cast<TCustomShellLinkGroup*>(container)) return group;
    throw Exception(TranslateAndFormat("The container for %s must be a TCustomShellLinkGroup", {Name()}));
}

void TSelectFolderDlg::SetLinkGroupContainer(TCustomShellLinkGroup* value) { SetContainer(value); }

void TSelectFolderDlg::AssignDialogProperties() {
    inherited::AssignDialogProperties();
    RefreshContainerPage(*Form());
}

bool TSelectFolderDlg::ShowDialog() {
    // Two failures are caught before the page is shown: the getter raises for a wrong kind, and
    // CheckPageContainer for none.
    CheckPageContainer(*this, GetLinkGroupContainer());
    return inherited::ShowDialog();
}

void TSelectFolderDlg::Publish(TPropertyTable& table) {
    TPublisher<TSelectFolderDlg> p(table);
    p.Reference<TCustomShellLinkGroup>("Container", &TSelectFolderDlg::GetLinkGroupContainer,
                                       &TSelectFolderDlg::SetLinkGroupContainer);
}

namespace {
int InitCount = 0;
}

void dlgcmp_TSelectFolder_Initialize() {
    if (InitCount++ > 0) return;
    ordlg_TSelectFolderForm_Initialize();
    // The shell-link unit is started here and stopped in the finalizer, after the dialog class is
    // withdrawn.
    cmp_TInstallShellLink_Initialize();
    StartPageDialogUnit(TSelectFolderDlg::StaticClass(), SelectFolderFormEntry);
}

void dlgcmp_TSelectFolder_Finalize() {
    if (InitCount == 0 || --InitCount > 0) return;
    StopPageDialogUnit(TSelectFolderDlg::StaticClass());
    cmp_TInstallShellLink_Finalize();
    ordlg_TSelectFolderForm_Finalize();
}
