// The units of components that only some installers hold on their main form. Every
// installer links one pair; the installer of the configured product holds none of
// its own, and its pair (FormUnits.cpp, in a library of its own) does nothing. An
// installer made for other components defines the pair itself, which keeps the
// library's pair out of its link.
#pragma once

void StartFormUnits();
void StopFormUnits();
