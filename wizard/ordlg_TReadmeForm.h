// The readme page: information to read before the installation.
#pragma once

#include "ordlg_TSimplePageForm.h"

class TRichEdit;

class TReadmeForm : public TSimplePageForm {
    DECLARE_CLASS(TReadmeForm, TSimplePageForm)
public:
    void Create(TComponent* owner) override;

    // The readme text, replaced by the dialog's ReadmeText.
    TRichEdit* Information = nullptr;

protected:
    void Loaded() override;
};

// The unit's own registry entry: withdrawn again by the start-up of the page's dialog unit.
extern TBIFEntry* ReadmeFormEntry;

void ordlg_TReadmeForm_Initialize();
void ordlg_TReadmeForm_Finalize();
