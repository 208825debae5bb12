#include "TApplication.h"

#include "TForm.h"
#include "TTaskWindowList.h"

IMPLEMENT_CLASS(TApplication, TComponent, nullptr)

TApplication* Application = nullptr;

namespace {

constexpr char AppWindowClass[] = "TApplication";

// Shows an exception while another one is being handled; a failure there is dropped.
void ShowQuietly(TApplication& app, const Exception& e) noexcept {
    try {
        app.ShowException(e);
    } catch (...) {
    }
}

}  // namespace

void TApplication::Create(TComponent* owner) {
    inherited::Create(owner);
    // A program file Demo.exe gets the title Demo.
    FTitle = ChangeFileExt(ExtractFileName(ExeName()), "");
}

void TApplication::Destroy() {
    // The forms go first, while the application window that owns their windows still exists.
    DestroyComponents();
    // DestroyWindow sends WM_NCDESTROY, where AppWndProc already clears FHandle; the assignment
    // below covers a window that could not be destroyed.
    if (FHandle) DestroyWindow(FHandle);  // nothing to report while freeing
    FHandle = nullptr;
    inherited::Destroy();
}

void TApplication::Notification(TComponent* component, TOperation operation) {
    inherited::Notification(component, operation);
    // FMainForm does not own the form, so it is cleared before AppWndProc could use a freed one.
    // Outside Run, as when Destroy frees the forms, no quit message is posted.
    if (operation == opRemove && component == FMainForm) {
        FMainForm = nullptr;
        // The main form's end is the application's end.
        if (FRunning) Terminate();
    }
}

void TApplication::Initialize() { Handle(); }

HWND TApplication::Handle() {
    if (FHandle) return FHandle;
    RegisterModuleWindowClass(AppWindowClass, &TApplication::AppWndProc, LoadIconA(nullptr, IDI_APPLICATION),
                              LoadCursorA(nullptr, IDC_ARROW));
    // Without WS_VISIBLE the window stays unseen. The last argument carries this object to
    // WM_NCCREATE in AppWndProc, before FHandle is set.
    HWND window = CreateWindowExA(0, AppWindowClass, FTitle.c_str(),
                                  WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                                  GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0,
                                  nullptr, nullptr, GetModuleHandleA(nullptr), this);
    if (!window) RaiseLastWin32Error("CreateWindowEx TApplication");
    FHandle = window;
    return FHandle;
}

LRESULT CALLBACK TApplication::AppWndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    // Null for messages that come before WM_NCCREATE, such as WM_GETMINMAXINFO, and after
    // WM_NCDESTROY; those get the default handling.
    auto* app = reinterpret_cast<TApplication*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!app) return DefWindowProcA(window, msg, wParam, lParam);
    // The window's last message: the link to the object is cut, and with FHandle null a later
    // Handle call makes a new window.
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        app->FHandle = nullptr;
        return DefWindowProcA(window, msg, wParam, lParam);
    }
    LRESULT result = 0;
    try {
        switch (msg) {
        case WM_CLOSE:
            // WM_CLOSE does not reach DefWindowProcA, which would destroy this window; the request
            // goes to the main form instead.
            if (app->FMainForm) app->FMainForm->Close();
            break;
        default:
            result = DefWindowProcA(window, msg, wParam, lParam);
        }
    } catch (...) {
        // No exception may pass through the Windows code that called this procedure. The message
        // then answers 0.
        app->HandleException(app);
    }
    return result;
}

void TApplication::SetTitle(const String& value) {
    FTitle = value;
    // Without a window the title just waits in FTitle, which Handle passes to CreateWindowExA.
    if (FHandle) Win32Check(SetWindowTextA(FHandle, value.c_str()), "SetWindowText");
}

String TApplication::ExeName() const { return ParamStr(0); }

void TApplication::FormCreated(TComponent* instance) {
    if (FMainForm) return;
    if (auto* form = dynamic_cast<TForm*>(instance)) {
        // The window is made before the assignment, so a failure here leaves FMainForm null.
        form->HandleNeeded();
        FMainForm = form;
    }
}

// ---- the message loop --------------------------------------------------------------

void TApplication::Run() {
    if (!FMainForm) return;
    FRunning = true;
    try {
        if (FShowMainForm) FMainForm->Show();
    } catch (...) {
        HandleException(this);
    }
    // Termination may already have been taken by a nested loop: test before waiting.
    while (!FTerminated) {
        try {
            // The try block stands inside the loop, so an exception from one message is reported
            // and the next message is still handled.
            HandleMessage();
        } catch (...) {
            HandleException(this);
        }
    }
    FRunning = false;
}

// Windows hands out the quit message only after the posted messages already waiting, so
// FTerminated does not change here yet.
void TApplication::Terminate() { PostQuitMessage(0); }

bool TApplication::ProcessMessage(MSG& msg) {
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    if (msg.message == WM_QUIT) {
        FTerminated = true;
        // True although nothing was dispatched: with false, HandleMessage would go on to wait, and
        // Run could hang before testing FTerminated.
        return true;
    }
    // A message taken here is not translated, so no WM_CHAR follows from it.
    if (IsDialogKeyMessage(msg)) return true;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    return true;
}

void TApplication::ProcessMessages() {
    MSG msg;
    while (ProcessMessage(msg)) {
    }
}

void TApplication::HandleMessage() {
    MSG msg;
    if (!ProcessMessage(msg)) Idle();
}

// WaitMessage leaves the new message in the queue; the next HandleMessage call takes it.
void TApplication::Idle() { Win32Check(WaitMessage(), "WaitMessage"); }

// ---- exceptions ---------------------------------------------------------------------

void TApplication::HandleException(TObject* sender) noexcept {
    std::exception_ptr current = std::current_exception();
    if (!current) return;
    try {
        std::rethrow_exception(current);
    } catch (const EAbort&) {
        return;
    } catch (...) {
    }
    // Inside a modal loop the exception ends that loop and goes on from its ShowModal,
    // so that the code that showed the window decides what follows.
    if (TForm::EndModalLoopWith(current)) return;
    try {
        std::rethrow_exception(current);
    } catch (Exception& e) {
        DispatchException(sender, e);
    } catch (const std::exception& e) {
        Exception wrapped(e.what());
        DispatchException(sender, wrapped);
    } catch (...) {
        Exception wrapped("Unknown exception");
        DispatchException(sender, wrapped);
    }
}

void TApplication::DispatchException(TObject* sender, Exception& e) noexcept {
    try {
        if (OnException) OnException(sender, e);
        else ShowException(e);
    } catch (const EAbort&) {
    } catch (const Exception& inner) {
        // The handler itself failed: its exception is shown the standard way.
        ShowQuietly(*this, inner);
    } catch (const std::exception& inner) {
        ShowQuietly(*this, Exception(inner.what()));
    } catch (...) {
    }
}

void TApplication::ShowException(const Exception& e) { MessageBox(e.Message(), FTitle, MB_OK | MB_ICONSTOP); }

int TApplication::MessageBox(const String& text, const String& caption, UINT flags) {
    HWND active = GetActiveWindow();
    HWND owner = Handle();
    int result;
    {
        TTaskWindowList disabled;
        // A termination already asked for must not close the box the moment it opens:
        // the box's own loop would take the quit message.
        THeldQuit held;
        held.TakeWaiting();
        result = MessageBoxA(owner, text.c_str(), (caption.empty() ? FTitle : caption).c_str(), flags);
    }
    if (active && IsWindow(active)) SetActiveWindow(active);  // returns the former active window
    if (result == 0) RaiseLastWin32Error("MessageBox");
    return result;
}

THeldQuit::~THeldQuit() {
    if (FHeld) PostQuitMessage(FExitCode);
}

void THeldQuit::TakeWaiting() {
    MSG msg;
    if (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) Hold(msg);
}

void THeldQuit::Hold(const MSG& quit) {
    FHeld = true;
    FExitCode = static_cast<int>(quit.wParam);
}

void HandleWaitingMessages(THeldQuit& quit) {
    if (Application) {
        Application->ProcessMessages();
        return;
    }
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            quit.Hold(msg);
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void ApplicationHandleException(TObject* sender) noexcept {
    if (Application) {
        Application->HandleException(sender);
        return;
    }
    // No application to show it: the debugger's output is the only place left.
    std::exception_ptr current = std::current_exception();
    if (!current) return;
    try {
        std::rethrow_exception(current);
    } catch (const std::exception& e) {
        OutputDebugStringA(e.what());
    } catch (...) {
    }
}

void RegisterModuleWindowClass(const char* className, WNDPROC proc, HICON icon, HCURSOR cursor) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA wc{};
    // A class already registered keeps its own procedure, icon and cursor, so Handle may call this
    // again for a second window.
    if (GetClassInfoA(instance, className, &wc)) return;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hIcon = icon;
    wc.hCursor = cursor;
    wc.lpszClassName = className;
    if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        RaiseLastWin32Error("RegisterClass " + String(className));
}
