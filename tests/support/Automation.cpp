#include "Automation.h"

namespace Automation {

namespace {

struct TFindRequest {
    const String* Caption;
    DWORD Process;
    HWND Found;
};

BOOL CALLBACK MatchTopWindow(HWND window, LPARAM data) {
    auto* request = reinterpret_cast<TFindRequest*>(data);
    if (!IsWindowVisible(window)) return TRUE;
    if (request->Process) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process != request->Process) return TRUE;
    }
    if (WindowText(window) != *request->Caption) return TRUE;
    request->Found = window;
    return FALSE;
}

BOOL CALLBACK CollectControl(HWND window, LPARAM data) {
    auto* list = reinterpret_cast<std::vector<TControlInfo>*>(data);
    list->push_back(TControlInfo{window, WindowClass(window), WindowText(window), IsWindowVisible(window) != 0,
                                 IsWindowEnabled(window) != 0});
    return TRUE;
}

// The native button class, and the class library's buttons made from it (TButton,
// TBitBtn, ...), whose class names say what they are.
bool IsButtonClass(const String& className) {
    return SameText(className, "Button") || className.find("Button") != String::npos ||
           className.find("Btn") != String::npos;
}

String WithoutAccelerators(const String& text) {
    String out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') out += '&';
            ++i;
            if (i < text.size() && text[i] != '&') out += text[i];
            continue;
        }
        out += text[i];
    }
    return out;
}

}  // namespace

String WindowText(HWND window) {
    char buffer[1024];
    // Asks the window itself (GetWindowText does not for controls of other processes),
    // with a time limit, so that a hung program cannot hold its driver.
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutA(window, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG,
                             2000, &length))
        return String();
    return String(buffer, static_cast<size_t>(length));
}

String WindowClass(HWND window) {
    char buffer[256];
    int n = GetClassNameA(window, buffer, sizeof buffer);
    return n > 0 ? String(buffer, static_cast<size_t>(n)) : String();
}

HWND FindTopWindow(const String& caption, DWORD process) {
    TFindRequest request{&caption, process, nullptr};
    EnumWindows(&MatchTopWindow, reinterpret_cast<LPARAM>(&request));
    return request.Found;
}

HWND WaitForWindow(const String& caption, double seconds, DWORD process) {
    DWORD start = GetTickCount();
    for (;;) {
        if (HWND w = FindTopWindow(caption, process)) return w;
        if (GetTickCount() - start >= static_cast<DWORD>(seconds * 1000)) return nullptr;
        Sleep(50);
    }
}

std::vector<TControlInfo> ListControls(HWND window) {
    std::vector<TControlInfo> list;
    EnumChildWindows(window, &CollectControl, reinterpret_cast<LPARAM>(&list));
    return list;
}

HWND FindButton(HWND window, const String& caption) {
    String wanted = WithoutAccelerators(caption);
    for (const TControlInfo& c : ListControls(window))
        if (IsButtonClass(c.ClassName) && WithoutAccelerators(c.Caption) == wanted) return c.Handle;
    return nullptr;
}

bool ClickButton(HWND window, const String& caption) {
    HWND button = FindButton(window, caption);
    return button && PostMessageA(button, BM_CLICK, 0, 0);
}

bool CloseWindow(HWND window) { return window && PostMessageA(window, WM_CLOSE, 0, 0); }

}  // namespace Automation
