// The class library's hidden utility window: a window that belongs to no form and
// hands every message it receives to one handler of its owner. Components that
// need window messages without being controls (socket notifications, timers) own
// one; the window lives exactly as long as the object.
#pragma once

#include "Win.h"

#include <functional>

class TUtilityWindow {
public:
    // Message, wParam, lParam and the result to give back (0 unless the handler sets it).
    using THandler = std::function<void(UINT, WPARAM, LPARAM, LRESULT&)>;

    explicit TUtilityWindow(THandler handler);
    ~TUtilityWindow();
    TUtilityWindow(const TUtilityWindow&) = delete;
    TUtilityWindow& operator=(const TUtilityWindow&) = delete;

    HWND Handle() const { return FHandle; }
    // The standard answer to a message that the handler does not handle itself.
    LRESULT DefaultHandler(UINT msg, WPARAM wParam, LPARAM lParam) const;

private:
    HWND FHandle = nullptr;
    bool FCreated = false;
    THandler FHandler;

    static LRESULT CALLBACK WindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
};
