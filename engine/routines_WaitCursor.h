// The hourglass while a long step runs.
#pragma once

#include "TScreen.h"

// Shows the hourglass over the application's windows while it lives, and gives the
// screen's cursor before it back.
class TWaitCursor {
public:
    TWaitCursor() : FPrevious(Screen.Cursor()) { Screen.SetCursor(crHourGlass); }
    ~TWaitCursor() { Screen.SetCursor(FPrevious); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
    TCursor FPrevious;
};
