// The licence page's dialog component: it holds the product's licence text.
#pragma once

#include "TStrings.h"
#include "dlgcmp_TBaseDlg.h"

class TLicenseDlg : public TBasePageDlg {
    DECLARE_CLASS(TLicenseDlg, TBasePageDlg)
public:
    TStrings* LicenseAgreement() const { return FLicenseAgreement.get(); }
    // Copies the lines.
    void SetLicenseAgreement(TStrings* value) { FLicenseAgreement->Assign(value); }

    TClass FormClass() const override;
    // Also the licence text into the page.
    void AssignDialogProperties() override;

    static void Publish(TPropertyTable& table);

protected:
    int DefaultOrder() const override { return 20; }
    TManagerType DefaultManagerType() const override { return dmBeforeInstall; }
    int StandAloneCall() const override { return ccLicense; }

private:
    TOwned<TStringList> FLicenseAgreement{new TStringList()};
};

void dlgcmp_TLicenseDlg_Initialize();
void dlgcmp_TLicenseDlg_Finalize();
