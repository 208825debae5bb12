#include "TUtilityWindow.h"

#include "TApplication.h"

namespace {

constexpr char UtilWindowClass[] = "TPUtilWindow";

}  // namespace

TUtilityWindow::TUtilityWindow(THandler handler) : FHandler(std::move(handler)) {
    RegisterModuleWindowClass(UtilWindowClass, &TUtilityWindow::WindowProc);
    // A message-only window would do, but Windows 95 has none: a hidden pop-up.
    FHandle = CreateWindowExA(WS_EX_TOOLWINDOW, UtilWindowClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              GetModuleHandleA(nullptr), this);
    if (!FHandle) RaiseLastWin32Error("CreateWindowEx " + String(UtilWindowClass));
    FCreated = true;
}

TUtilityWindow::~TUtilityWindow() {
    if (!FHandle) return;
    SetWindowLongPtrA(FHandle, GWLP_USERDATA, 0);
    DestroyWindow(FHandle);  // nothing to report while freeing
}

LRESULT CALLBACK TUtilityWindow::WindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
        // The owner's handler may answer the creation messages already.
        static_cast<TUtilityWindow*>(cs->lpCreateParams)->FHandle = window;
    }
    auto* self = reinterpret_cast<TUtilityWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // The creation messages get the standard answers: the owner is not whole yet.
    if (!self || !self->FCreated || !self->FHandler) return DefWindowProcA(window, msg, wParam, lParam);
    LRESULT result = 0;
    try {
        self->FHandler(msg, wParam, lParam, result);
    } catch (...) {
        ApplicationHandleException(nullptr);
    }
    return result;
}

LRESULT TUtilityWindow::DefaultHandler(UINT msg, WPARAM wParam, LPARAM lParam) const {
    return DefWindowProcA(FHandle, msg, wParam, lParam);
}
