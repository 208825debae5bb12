#include "routines_FormFields.h"

#include "TMemo.h"
#include "TWinControl.h"

void FocusIfShown(TWinControl& control) {
    if (!control.HandleAllocated() || !IsWindowVisible(control.Handle()) || !IsWindowEnabled(control.Handle())) return;
    control.SetFocus();
}

TStrings* MemoLines(TControl& control) {
    auto* memo = dynamic_cast<TCustomMemo*>(&control);
    return memo ? memo->Lines() : nullptr;
}
