// The hourglass while a long step runs.
#pragma once

#include "Win.h"

// Shows the hourglass while it lives and gives the previous cursor back.
class TWaitCursor {
public:
    TWaitCursor() : FPrevious(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) {}
    ~TWaitCursor() { SetCursor(FPrevious); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
    HCURSOR FPrevious;
};
