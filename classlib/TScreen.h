// The screen's cursor. crDefault lets every window show its own; the hourglass, while
// set, shows over every window of the application's thread, controls included, as
// long work goes on. A modal form waiting for the user shows its own cursors.
#pragma once

#include "Win.h"

enum TCursor { crDefault, crHourGlass };

class TScreen {
public:
    TCursor Cursor() const { return FCursor; }
    // Shows the new cursor at once.
    void SetCursor(TCursor value);
    // The answer to WM_SETCURSOR of the application's windows (HitTest its low word
    // of LParam): true when the screen's cursor was shown, false to let the window
    // show its own.
    bool SetCursorFor(WORD hitTest) const;

private:
    TCursor FCursor = crDefault;
};

extern TScreen Screen;
