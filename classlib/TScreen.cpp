#include "TScreen.h"

TScreen Screen;

namespace {

HCURSOR CursorHandle(TCursor cursor) {
    return LoadCursorA(nullptr, cursor == crHourGlass ? IDC_WAIT : IDC_ARROW);
}

}  // namespace

void TScreen::SetCursor(TCursor value) {
    FCursor = value;
    ::SetCursor(CursorHandle(value));
}

bool TScreen::SetCursorFor(WORD hitTest) const {
    if (FCursor == crDefault || hitTest != HTCLIENT) return false;
    ::SetCursor(CursorHandle(FCursor));
    return true;
}
