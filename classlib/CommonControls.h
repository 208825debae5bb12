// The window classes of the common controls library are registered on first need:
// each control that wraps one asks for its classes before making its window.
#pragma once

#include "Win.h"

#include <commctrl.h>

// Registers the common control classes named by the ICC_ flags; raises EWin32Error
// when the library refuses.
void InitCommonControlClasses(DWORD classes);

// Registers (and withdraws) the classes of the common-control components for the form
// reader: TEdit, TGroupBox, TListBox, TProgressBar, TTreeView, TImageList, TOpenDialog.
void RegisterCommonControlComponents();
void UnregisterCommonControlComponents();
