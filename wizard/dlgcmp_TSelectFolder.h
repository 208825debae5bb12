// The program-folder page's dialog component. Its container is the program folder
// (at first the one TMainLinkGroup) whose name the page lets the user choose.
#pragma once

#include "dlgcmp_TBaseDlg.h"

class TCustomShellLinkGroup;

class TSelectFolderDlg : public TBasePageDlg {
    DECLARE_CLASS(TSelectFolderDlg, TBasePageDlg)
public:
    void Create(TComponent* owner) override;

    TClass FormClass() const override;
    void AssignDialogProperties() override;
    // Raises without a container, or with one that is no program folder.
    bool ShowDialog() override;

    // The container as a program folder: nil without one; raises for another kind.
    virtual TCustomShellLinkGroup* GetLinkGroupContainer() const;
    virtual void SetLinkGroupContainer(TCustomShellLinkGroup* value);

    static void Publish(TPropertyTable& table);

protected:
    int DefaultOrder() const override { return 60; }
    TManagerType DefaultManagerType() const override { return dmBeforeInstall; }
    int StandAloneCall() const override { return ccLinkGroupStart; }
};

void dlgcmp_TSelectFolder_Initialize();
void dlgcmp_TSelectFolder_Finalize();
