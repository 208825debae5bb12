// The start-up and shut-down of every dialog unit of the wizard, in unit order; each
// runs those of the units it uses (the dialog manager, the wizard host, the page and
// copy-time forms).
#pragma once

void StartWizardUnits();
void StopWizardUnits();
