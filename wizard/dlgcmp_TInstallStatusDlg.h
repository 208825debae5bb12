// The status dialog: a stack of status texts shown one at a time in a small
// modeless window (TInstallStatusForm). A push shows the new text, a pop the one
// before it again, or hides the window when none is left. It has no dialog manager.
#pragma once

#include "TStrings.h"
#include "dlgcmp_TBaseDlg.h"

class TInstallStatusForm;

class TInstallStatusDlg : public TCustomBaseInstallDlg {
    DECLARE_CLASS(TInstallStatusDlg, TCustomBaseInstallDlg)
public:
    void Create(TComponent* owner) override;

    // The text on show.
    String CurrentMessage;
    // The pushed texts, the last one on top.
    TStringList* MessageStack() const { return FMessageStack.get(); }

    void Call(TInstallContainer* sender, int componentCall, TObject* po) override;
    // The inherited translation; the window's next text is English again.
    void Translate() override;
    TClass FormClass() const override;

    void ShowStatus();
    void HideStatus();
    TInstallStatusForm* StatusForm() const;

    static void Publish(TPropertyTable& table);

private:
    TOwned<TStringList> FMessageStack;

    void Push(TObject* po);
    void Pop();
    void PutMessage(TInstallStatusForm& form);
    void FitMessage(TInstallStatusForm& form);
};

void dlgcmp_TInstallStatusDlg_Initialize();
void dlgcmp_TInstallStatusDlg_Finalize();
