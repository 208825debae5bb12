/*
 * Binds the status window's controls by name once its description has been read. FormField raises
 * on a missing one, so after Loaded returns none of the three pointers is nil.
 */
#include "ordlg_TInstallStatusForm.h"

#include "TLabel.h"
#include "cmp_TTranslator.h"
#include "routines_FormFields.h"

IMPLEMENT_COMPONENT(TInstallStatusForm, TForm, nullptr)

void TInstallStatusForm::Loaded() {
    inherited::Loaded();
    pnlBack = FormField<TControl>(*this, "pnlBack");
    pnlMessage = FormField<TControl>(*this, "pnlMessage");
    lblMessage = FormField<TCustomLabel>(*this, "lblMessage");
}

namespace {
int InitCount = 0;
}

// The form registers nothing: its unit only starts the units it uses.
void ordlg_TInstallStatusForm_Initialize() {
    if (InitCount++ > 0) return;
    cmp_TTranslator_Initialize();
}

void ordlg_TInstallStatusForm_Finalize() {
    // Two start-ups need two shut-downs: the first leaves the count at 1 and returns.
    if (InitCount == 0 || --InitCount > 0) return;
    cmp_TTranslator_Finalize();
}
