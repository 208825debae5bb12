// The readme page's dialog component: it holds the product's readme text.
#pragma once

#include "TStrings.h"
#include "dlgcmp_TBaseDlg.h"

class TReadmeDlg : public TBasePageDlg {
    DECLARE_CLASS(TReadmeDlg, TBasePageDlg)
public:
    TStrings* ReadmeText() const { return FReadmeText.get(); }
    // Copies the lines.
    void SetReadmeText(TStrings* value) { FReadmeText->Assign(value); }

    TClass FormClass() const override;
    // Also the readme text into the page.
    void AssignDialogProperties() override;

    static void Publish(TPropertyTable& table);

protected:
    int DefaultOrder() const override { return 30; }
    TManagerType DefaultManagerType() const override { return dmBeforeInstall; }
    int StandAloneCall() const override { return ccReadme; }

private:
    TOwned<TStringList> FReadmeText{new TStringList()};
};

void dlgcmp_TReadmeDlg_Initialize();
void dlgcmp_TReadmeDlg_Finalize();
