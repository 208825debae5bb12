// The failure page, shown after an installation that did not complete.
#pragma once

#include "ordlg_TSimplePageForm.h"

class TBadInstallForm : public TSimplePageForm {
    DECLARE_CLASS(TBadInstallForm, TSimplePageForm)
public:
    void Create(TComponent* owner) override;
};

// The unit's own registry entry: withdrawn again by the start-up of the page's dialog unit.
extern TBIFEntry* BadInstallFormEntry;

void ordlg_TBadInstallForm_Initialize();
void ordlg_TBadInstallForm_Finalize();
