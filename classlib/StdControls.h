// The registration of the standard control classes (labels, buttons, panels, bevels,
// images, tab controls, memos and rich-text boxes) that form descriptions name.
#pragma once

void RegisterStdControls();
void UnregisterStdControls();
