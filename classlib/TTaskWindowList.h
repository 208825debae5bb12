// While it lives, every visible and enabled top-level window of the calling thread is
// disabled, so that a modal form or message box is the only window that takes input.
#pragma once

#include "Win.h"

#include <vector>

class TTaskWindowList {
public:
    // Except: a window that stays enabled (nil for none).
    explicit TTaskWindowList(HWND except = nullptr);
    // Enables the windows again.
    ~TTaskWindowList();
    TTaskWindowList(const TTaskWindowList&) = delete;
    TTaskWindowList& operator=(const TTaskWindowList&) = delete;

    const std::vector<HWND>& Windows() const { return FWindows; }

private:
    HWND FExcept;
    std::vector<HWND> FWindows;

    static BOOL CALLBACK Collect(HWND window, LPARAM list);
};
