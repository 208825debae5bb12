// The success page, shown after a complete installation.
#pragma once

#include "ordlg_TSimplePageForm.h"

class TGoodInstallForm : public TSimplePageForm {
    DECLARE_CLASS(TGoodInstallForm, TSimplePageForm)
public:
    void Create(TComponent* owner) override;
};

// The unit's own registry entry: withdrawn again by the start-up of the page's dialog unit.
extern TBIFEntry* GoodInstallFormEntry;

void ordlg_TGoodInstallForm_Initialize();
void ordlg_TGoodInstallForm_Finalize();
