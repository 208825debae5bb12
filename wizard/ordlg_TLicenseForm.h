// The licence page: the agreement, accepted by going on with Next.
#pragma once

#include "ordlg_TSimplePageForm.h"

class TRichEdit;

class TLicenseForm : public TSimplePageForm {
    DECLARE_CLASS(TLicenseForm, TSimplePageForm)
public:
    void Create(TComponent* owner) override;

    // The licence text, replaced by the dialog's LicenseAgreement.
    TRichEdit* Agreement = nullptr;

protected:
    void Loaded() override;
};

// The unit's own registry entry: withdrawn again by the start-up of the page's dialog unit.
extern TBIFEntry* LicenseFormEntry;

void ordlg_TLicenseForm_Initialize();
void ordlg_TLicenseForm_Finalize();
