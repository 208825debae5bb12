// Driving windows from outside, as a user would: find a top-level window by its
// caption, list its controls, click its buttons, close it.
#pragma once

#include "SysUtils.h"

#include <vector>

namespace Automation {

struct TControlInfo {
    HWND Handle = nullptr;
    String ClassName;
    String Caption;
    bool Visible = false;
    bool Enabled = false;
};

String WindowText(HWND window);
String WindowClass(HWND window);

// The visible top-level window whose caption is exactly Caption; of that process only
// when Process is not 0. Nil when there is none.
HWND FindTopWindow(const String& caption, DWORD process = 0);
// FindTopWindow, asked again until it finds the window or Seconds have passed.
HWND WaitForWindow(const String& caption, double seconds, DWORD process = 0);
// Every control inside Window, in the order of the window tree.
std::vector<TControlInfo> ListControls(HWND window);
// Control is a button whose caption is Caption; '&' markers of keyboard accelerators
// are ignored on both sides.
bool IsButtonCaption(const TControlInfo& control, const String& caption);
// The button control on show inside Window whose caption is Caption, as a user
// finds it; '&' markers of keyboard accelerators are ignored on both sides. Nil
// when there is none.
HWND FindButton(HWND window, const String& caption);
// Posts BM_CLICK to that button, so that a modal loop it starts does not hold the
// caller; false when there is no such button.
bool ClickButton(HWND window, const String& caption);
// Posts WM_CLOSE.
bool CloseWindow(HWND window);

// Process and every process that it started, and those started by them, as far as
// they still run (a process whose parent has ended is still found through the
// parent's id while that id is not reused).
std::vector<DWORD> ProcessTree(DWORD process);
// The visible top-level windows of those processes.
std::vector<HWND> TopWindowsOf(const std::vector<DWORD>& processes);

}  // namespace Automation
