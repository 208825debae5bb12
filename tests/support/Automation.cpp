#include "Automation.h"

#include "Exception.h"

#include <tlhelp32.h>

#include <algorithm>

namespace Automation {

namespace {

// Input and result of one FindTopWindow call. Process 0 stands for no restriction, and Found stays
// null until a window matches.
struct TFindRequest {
    const String* Caption;
    DWORD Process;
    HWND Found;
};

// TRUE asks for the next window and FALSE ends the enumeration, so the first match is kept.
BOOL CALLBACK MatchTopWindow(HWND window, LPARAM data) {
    auto* request = reinterpret_cast<TFindRequest*>(data);
    if (!IsWindowVisible(window)) return TRUE;
    if (request->Process) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        // The process is compared before the caption because WindowText sends a message and may
        // wait up to two seconds for a window that does not answer.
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
    // The whole name is compared without regard to case, the parts with regard to it. Radio
    // buttons whose class name contains "Button", such as TRadioButton, count as well.
    return SameText(className, "Button") || className.find("Button") != String::npos ||
           className.find("Btn") != String::npos;
}

// Gives the caption as it is seen on the screen: "&Next" becomes "Next" and "A && B" becomes "A &
// B". A single '&' at the very end is dropped.
String WithoutAccelerators(const String& text) {
    String out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') out += '&';
            ++i;
            // The second '&' of a pair was added above already, so it is left out here.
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
    // A timeout or a failed call gives an empty string, the same as a window without a caption. At
    // most 1023 characters come back, and length does not count the closing zero.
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
        // The search comes before the time check, so even 0 seconds looks once.
        if (HWND w = FindTopWindow(caption, process)) return w;
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // it is 32.
        if (GetTickCount() - start >= static_cast<DWORD>(seconds * 1000)) return nullptr;
        Sleep(50);
    }
}

std::vector<TControlInfo> ListControls(HWND window) {
    std::vector<TControlInfo> list;
    // EnumChildWindows also goes into the children of children, so controls inside panels are
    // listed too.
    EnumChildWindows(window, &CollectControl, reinterpret_cast<LPARAM>(&list));
    return list;
}

bool IsButtonCaption(const TControlInfo& control, const String& caption) {
    return IsButtonClass(control.ClassName) && WithoutAccelerators(control.Caption) == WithoutAccelerators(caption);
}

HWND FindButton(HWND window, const String& caption) {
    for (const TControlInfo& c : ListControls(window))
        if (IsButtonCaption(c, caption) && IsWindowVisible(c.Handle)) return c.Handle;
    return nullptr;
}

bool ClickButton(HWND window, const String& caption) {
    HWND button = FindButton(window, caption);
    return button && PostMessageA(button, BM_CLICK, 0, 0);
}

bool CloseWindow(HWND window) { return window && PostMessageA(window, WM_CLOSE, 0, 0); }

namespace {

// Holds the snapshot handle and closes it when ProcessTree ends, also by an exception. Copies are
// forbidden because two owners would close the same handle twice.
struct TSnapshot {
    HANDLE Handle;
    TSnapshot() : Handle(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0)) {
        Win32Check(Handle != INVALID_HANDLE_VALUE, "CreateToolhelp32Snapshot");
    }
    ~TSnapshot() { CloseHandle(Handle); }
    TSnapshot(const TSnapshot&) = delete;
    TSnapshot& operator=(const TSnapshot&) = delete;
};

struct TWindowsOf {
    const std::vector<DWORD>* Processes;
    std::vector<HWND> Found;
};

BOOL CALLBACK CollectTopWindow(HWND window, LPARAM data) {
    auto* request = reinterpret_cast<TWindowsOf*>(data);
    if (!IsWindowVisible(window)) return TRUE;
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (std::find(request->Processes->begin(), request->Processes->end(), process) != request->Processes->end())
        request->Found.push_back(window);
    return TRUE;
}

}  // namespace

std::vector<DWORD> ProcessTree(DWORD process) {
    std::vector<std::pair<DWORD, DWORD>> parents;  // process, its parent
    TSnapshot snapshot;
    PROCESSENTRY32 entry{};
    // Process32First fails unless the size is set before the call.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot.Handle, &entry); more; more = Process32Next(snapshot.Handle, &entry))
        parents.emplace_back(entry.th32ProcessID, entry.th32ParentProcessID);
    std::vector<DWORD> tree{process};
    // The list grows while it is walked, which is why an index is used. If 10 started 20 and 20
    // started 30, it goes from {10} to {10, 20} to {10, 20, 30}. Ids already in the list are not
    // added again, so the walk ends even when reused ids form a ring.
    for (size_t i = 0; i < tree.size(); ++i)
        for (const auto& [child, parent] : parents)
            if (parent == tree[i] && child != process && std::find(tree.begin(), tree.end(), child) == tree.end())
                tree.push_back(child);
    return tree;
}

std::vector<HWND> TopWindowsOf(const std::vector<DWORD>& processes) {
    TWindowsOf request{&processes, {}};
    EnumWindows(&CollectTopWindow, reinterpret_cast<LPARAM>(&request));
    return request.Found;
}

}  // namespace Automation
