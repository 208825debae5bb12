// The welcome page: what the program does and how to go on.
#pragma once

#include "ordlg_TSimplePageForm.h"

class TWelcomeForm : public TSimplePageForm {
    DECLARE_CLASS(TWelcomeForm, TSimplePageForm)
public:
    void Create(TComponent* owner) override;
};

// The unit's own registry entry: withdrawn again by the start-up of the page's dialog unit.
extern TBIFEntry* WelcomeFormEntry;

void ordlg_TWelcomeForm_Initialize();
void ordlg_TWelcomeForm_Finalize();
