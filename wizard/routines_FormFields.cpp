#include "routines_FormFields.h"

#include "TForm.h"

void FocusIfShown(TWinControl& control) {
    if (TForm* form = GetParentForm(&control); form && form != &control) form->SetActiveControl(&control);
    if (!control.HandleAllocated() || !IsWindowVisible(control.Handle()) || !IsWindowEnabled(control.Handle())) return;
    control.SetFocus();
}
