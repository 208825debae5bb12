#include "TTaskWindowList.h"

TTaskWindowList::TTaskWindowList(HWND except) : FExcept(except) {
    // The result only says whether the enumeration ran to its end; a thread without
    // windows gives FALSE as well, which leaves the list empty.
    EnumThreadWindows(GetCurrentThreadId(), &TTaskWindowList::Collect, reinterpret_cast<LPARAM>(this));
    for (HWND w : FWindows) EnableWindow(w, FALSE);  // returns the former state, not an error
}

TTaskWindowList::~TTaskWindowList() {
    for (HWND w : FWindows)
        if (IsWindow(w)) EnableWindow(w, TRUE);
}

BOOL CALLBACK TTaskWindowList::Collect(HWND window, LPARAM list) {
    auto* self = reinterpret_cast<TTaskWindowList*>(list);
    if (window != self->FExcept && IsWindowVisible(window) && IsWindowEnabled(window))
        self->FWindows.push_back(window);
    return TRUE;
}
