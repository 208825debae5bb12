// The file-group page's dialog component. Its page offers the file groups of the
// dialog's Container; shown alone it needs a container.
#pragma once

#include "dlgcmp_TBaseDlg.h"

class TInstallFileGroupsDlg : public TBasePageDlg {
    DECLARE_CLASS(TInstallFileGroupsDlg, TBasePageDlg)
public:
    TClass FormClass() const override;
    // Also fills the page from its container; no Previous button.
    void AssignDialogProperties() override;
    // Raises without a container, before any form is made.
    bool ShowDialog() override;

    static void Publish(TPropertyTable& table);

protected:
    int DefaultOrder() const override { return 50; }
    TManagerType DefaultManagerType() const override { return dmBeforeInstall; }
    int StandAloneCall() const override { return ccContainerInstallStart; }
};

// What the file-group and program-folder dialogs do after the common settings: the
// page fills itself from its container, and a stand-alone page has no Previous. A
// page without a container is not filled: there is nothing to fill it from, and the
// wizard passes it over (shown alone, the dialog refuses it before).
void RefreshContainerPage(TForm& page);
// Raises "Cannot run this dialog %s with a blank Container property" for no container.
void CheckPageContainer(const TCustomBaseInstallDlg& dialog, const TInstallContainer* container);

void dlgcmp_TInstallFileGroup_Initialize();
void dlgcmp_TInstallFileGroup_Finalize();
