/*
 * Gives focus, checking HandleAllocated first because Handle would create a missing window.
 */
#include "routines_FormFields.h"

#include "TWinControl.h"

void FocusIfShown(TWinControl& control) {
    if (!control.HandleAllocated() || !IsWindowVisible(control.Handle()) || !IsWindowEnabled(control.Handle())) return;
    control.SetFocus();
}
