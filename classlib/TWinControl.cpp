#include "TWinControl.h"

#include "Exception.h"
#include "TApplication.h"
#include "TPropertyTable.h"

#include <algorithm>
#include <map>

IMPLEMENT_CLASS(TWinControl, TControl, nullptr)

namespace {

// The window property that ties a window to its control.
constexpr char ControlProperty[] = "ClassLibControl";

// The control whose window CreateWindowExA is making: the first message of the new
// window binds the two.
thread_local TWinControl* CreationControl = nullptr;

bool IsCtlColorMessage(UINT msg) { return msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC; }

// Reflected notifications that no child handled go nowhere.
bool IsReflectedMessage(UINT msg) { return msg >= CN_BASE && msg < CN_BASE + WM_USER; }

class TPaintScope {
public:
    explicit TPaintScope(HWND window) : FWindow(window), FDC(BeginPaint(window, &FPaint)) {}
    ~TPaintScope() {
        if (FDC) EndPaint(FWindow, &FPaint);
    }
    TPaintScope(const TPaintScope&) = delete;
    TPaintScope& operator=(const TPaintScope&) = delete;
    HDC DC() const { return FDC; }

private:
    HWND FWindow;
    PAINTSTRUCT FPaint{};
    HDC FDC;
};

class TSavedDC {
public:
    explicit TSavedDC(HDC dc) : FDC(dc), FSaved(SaveDC(dc)) {
        if (!FSaved) RaiseLastWin32Error("SaveDC");
    }
    ~TSavedDC() { RestoreDC(FDC, FSaved); }
    TSavedDC(const TSavedDC&) = delete;
    TSavedDC& operator=(const TSavedDC&) = delete;

private:
    HDC FDC;
    int FSaved;
};

class TSolidBrush {
public:
    explicit TSolidBrush(TColor color) : FBrush(CreateSolidBrush(ColorToRGB(color))) {
        if (!FBrush) RaiseLastWin32Error("CreateSolidBrush");
    }
    ~TSolidBrush() { DeleteObject(FBrush); }
    TSolidBrush(const TSolidBrush&) = delete;
    TSolidBrush& operator=(const TSolidBrush&) = delete;
    HBRUSH Handle() const { return FBrush; }

private:
    HBRUSH FBrush;
};

struct TNoCaseLess {
    bool operator()(const String& a, const String& b) const { return CompareText(a, b) < 0; }
};

}  // namespace

// ---- window classes and the window procedure ------------------------------------

WNDPROC TWinControl::RegisterWindowClass(const TCreateParams& params) {
    static std::map<String, WNDPROC, TNoCaseLess> registered;
    auto it = registered.find(params.WinClassName);
    if (it != registered.end()) return it->second;

    WNDCLASSA wc{};
    WNDPROC defWndProc = DefWindowProcA;
    if (!params.SysClassName.empty()) {
        Win32Check(GetClassInfoA(nullptr, params.SysClassName.c_str(), &wc), "GetClassInfo " + params.SysClassName);
        defWndProc = wc.lpfnWndProc;
        wc.style &= ~CS_GLOBALCLASS;
    } else {
        wc.style = params.ClassStyle;
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    }
    wc.lpfnWndProc = &TWinControl::StdWndProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = params.WinClassName.c_str();
    if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        RaiseLastWin32Error("RegisterClass " + params.WinClassName);
    registered[params.WinClassName] = defWndProc;
    return defWndProc;
}

LRESULT CALLBACK TWinControl::StdWndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* control = static_cast<TWinControl*>(GetPropA(window, ControlProperty));
    if (!control) {
        control = CreationControl;
        if (!control) return DefWindowProcA(window, msg, wParam, lParam);
        CreationControl = nullptr;
        control->Bind(window);
    }
    TMessage message{msg, wParam, lParam, 0};
    try {
        control->WndProc(message);
    } catch (...) {
        ApplicationHandleException(control);
    }
    return message.Result;
}

void TWinControl::Bind(HWND window) {
    FHandle = window;
    SetPropA(window, ControlProperty, this);  // CreateWnd checks that it holds
}

void TWinControl::Unbind() {
    if (!FHandle) return;
    RemovePropA(FHandle, ControlProperty);
    FHandle = nullptr;
}

TWinControl* TWinControl::FindControl(HWND window) {
    if (!window) return nullptr;
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId()) return nullptr;
    return static_cast<TWinControl*>(GetPropA(window, ControlProperty));
}

// ---- the window ------------------------------------------------------------------

void TWinControl::CreateParams(TCreateParams& params) {
    params.Caption = FText;
    params.X = FLeft;
    params.Y = FTop;
    params.Width = FWidth;
    params.Height = FHeight;
    params.Style = WS_CHILD | WS_CLIPSIBLINGS;
    if (FVisible) params.Style |= WS_VISIBLE;
    if (!FEnabled) params.Style |= WS_DISABLED;
    if (FParent) params.WndParent = FParent->Handle();
    params.WinClassName = ClassName();
}

void TWinControl::CreateSubClass(TCreateParams& params, const char* sysClassName) {
    params.SysClassName = sysClassName;
}

HWND TWinControl::Handle() {
    if (!FHandle) CreateHandle();
    return FHandle;
}

void TWinControl::CreateHandle() {
    if (!FHandle) CreateWnd();
    for (TControl* c : FControls)
        if (auto* w = dynamic_cast<TWinControl*>(c); w && !w->HandleAllocated()) w->CreateHandle();
}

void TWinControl::CreateWnd() {
    TCreateParams params;
    CreateParams(params);
    if ((params.Style & WS_CHILD) && !params.WndParent)
        throw EInvalidOperation(Format("Control '%s' has no parent window", {Name()}));
    FDefWndProc = RegisterWindowClass(params);
    FOwnClass = params.SysClassName.empty();

    CreationControl = this;
    HWND window = CreateWindowExA(params.ExStyle, params.WinClassName.c_str(), params.Caption.c_str(), params.Style,
                                  params.X, params.Y, params.Width, params.Height, params.WndParent, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    DWORD error = GetLastError();
    CreationControl = nullptr;
    if (!window) RaiseWin32Error(error, "CreateWindowEx " + params.WinClassName);
    if (FHandle != window || GetPropA(window, ControlProperty) != this) {
        DestroyWindow(window);
        FHandle = nullptr;
        throw EOutOfResources(Format("Cannot bind the window of %s", {params.WinClassName}));
    }
    SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), FALSE);
    UpdateBounds();
}

void TWinControl::DestroyHandle() {
    if (!FHandle) return;
    FText = GetText();
    // WM_NCDESTROY unbinds this control and every child whose window goes with it.
    if (!DestroyWindow(FHandle)) {
        DWORD error = GetLastError();
        Unbind();
        RaiseWin32Error(error, "DestroyWindow");
    }
    Unbind();
}

void TWinControl::RecreateWnd() {
    if (!FHandle) return;
    bool shown = IsWindowVisible(FHandle) != 0;
    DestroyHandle();
    CreateHandle();
    if (shown) ShowWindow(FHandle, ShowCommand());
}

void TWinControl::Destroy() {
    try {
        DestroyHandle();
    } catch (...) {
        // The window is gone from our side either way; nothing can be reported while freeing.
    }
    while (!FControls.empty()) {
        TControl* child = FControls.back();
        FControls.pop_back();
        child->FParent = nullptr;
        child->Free();
    }
    inherited::Destroy();
}

void TWinControl::Loaded() {
    inherited::Loaded();
    if (!FHandle && FParent && FParent->HandleAllocated()) CreateHandle();
}

// ---- children ----------------------------------------------------------------------

TControl* TWinControl::Controls(int index) const {
    if (index < 0 || index >= ControlCount())
        throw EListError(Format("List index out of bounds (%d)", {index}));
    return FControls[index];
}

void TWinControl::InsertControl(TControl* control) {
    FControls.push_back(control);
    control->FParent = this;
}

void TWinControl::RemoveControl(TControl* control) {
    control->InvalidateInParent();
    FControls.erase(std::remove(FControls.begin(), FControls.end(), control), FControls.end());
    control->FParent = nullptr;
}

void TWinControl::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
    for (TControl* c : FControls)
        if (c->Owner() == root) proc(c);
}

void TWinControl::ParentChanged() {
    if (FHandle) {
        if (FParent && FParent->HandleAllocated()) Win32Check(::SetParent(FHandle, FParent->FHandle) != nullptr, "SetParent");
        else DestroyHandle();
    } else if (FParent && FParent->HandleAllocated() && !IsLoading()) {
        CreateHandle();
    }
}

// ---- settings ----------------------------------------------------------------------

void TWinControl::SetBounds(int left, int top, int width, int height) {
    if (!FHandle) {
        FLeft = left;
        FTop = top;
        FWidth = width;
        FHeight = height;
        return;
    }
    if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
    Win32Check(SetWindowPos(FHandle, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE),
               "SetWindowPos");
    UpdateBounds();
}

void TWinControl::UpdateBounds() {
    if (!FHandle || IsIconic(FHandle)) return;
    RECT r;
    if (!GetWindowRect(FHandle, &r)) return;
    POINT topLeft{r.left, r.top};
    if (GetWindowLongA(FHandle, GWL_STYLE) & WS_CHILD) {
        HWND parent = GetParent(FHandle);
        if (parent && !ScreenToClient(parent, &topLeft)) return;
    }
    FLeft = topLeft.x;
    FTop = topLeft.y;
    FWidth = r.right - r.left;
    FHeight = r.bottom - r.top;
}

int TWinControl::ClientWidth() const {
    RECT r;
    if (FHandle && GetClientRect(FHandle, &r)) return r.right - r.left;
    return FWidth;
}

int TWinControl::ClientHeight() const {
    RECT r;
    if (FHandle && GetClientRect(FHandle, &r)) return r.bottom - r.top;
    return FHeight;
}

String TWinControl::GetText() const {
    if (!FHandle) return FText;
    int length = GetWindowTextLengthA(FHandle);
    if (length <= 0) return String();
    String text(static_cast<size_t>(length) + 1, '\0');
    int got = GetWindowTextA(FHandle, text.data(), length + 1);
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return text;
}

void TWinControl::SetText(const String& value) {
    if (GetText() == value) return;
    FText = value;
    if (FHandle) Win32Check(SetWindowTextA(FHandle, value.c_str()), "SetWindowText");
    TextChanged();
}

void TWinControl::VisibleChanged() {
    if (IsLoading() || IsDestroying()) return;
    if (FVisible) {
        if (!FParent || !FParent->HandleAllocated()) return;  // made visible with the parent's window
        if (!FHandle) CreateHandle();
        ShowWindow(FHandle, ShowCommand());  // returns the former visibility, not an error
    } else if (FHandle) {
        ShowWindow(FHandle, SW_HIDE);
    }
}

void TWinControl::EnabledChanged() {
    if (FHandle) EnableWindow(FHandle, FEnabled);  // returns the former state, not an error
}

void TWinControl::FontChanged() {
    inherited::FontChanged();
    if (FHandle) SendMessageA(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), TRUE);
    for (TControl* c : FControls) c->ParentFontChanged();
}

void TWinControl::Invalidate() {
    if (FHandle) Win32Check(InvalidateRect(FHandle, nullptr, TRUE), "InvalidateRect");
}

void TWinControl::Update() {
    if (FHandle) Win32Check(UpdateWindow(FHandle), "UpdateWindow");
}

void TWinControl::BringToFront() {
    if (FHandle)
        Win32Check(SetWindowPos(FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE), "SetWindowPos");
}

bool TWinControl::Focused() const { return FHandle && GetFocus() == FHandle; }

void TWinControl::SetFocus() {
    SetLastError(0);
    if (!::SetFocus(Handle()) && GetLastError() != 0) RaiseLastWin32Error("SetFocus");
}

// ---- messages ----------------------------------------------------------------------

bool TWinControl::ReflectToChild(TMessage& message, HWND child) {
    if (!child || child == FHandle) return false;
    TWinControl* control = FindControl(child);
    if (!control) return false;
    message.Result = control->Perform(CN_BASE + message.Msg, message.WParam, message.LParam);
    // A child that gives no brush leaves the colours to the parent's own handling.
    return !(IsCtlColorMessage(message.Msg) && message.Result == 0);
}

void TWinControl::WndProc(TMessage& message) {
    switch (message.Msg) {
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (ReflectToChild(message, reinterpret_cast<HWND>(message.LParam))) return;
        break;
    case WM_NOTIFY:
        if (ReflectToChild(message, reinterpret_cast<NMHDR*>(message.LParam)->hwndFrom)) return;
        break;
    case WM_DRAWITEM:
        if (ReflectToChild(message, reinterpret_cast<DRAWITEMSTRUCT*>(message.LParam)->hwndItem)) return;
        break;
    case WM_ERASEBKGND:
        if (FOwnClass) {
            EraseBackground(message);
            return;
        }
        break;
    case WM_PAINT:
        if (FOwnClass) {
            PaintHandler(message);
            return;
        }
        break;
    case WM_SIZE:
        DefaultHandler(message);
        UpdateBounds();
        Resize();
        return;
    case WM_MOVE:
        DefaultHandler(message);
        UpdateBounds();
        return;
    case WM_NCDESTROY:
        DefaultHandler(message);
        Unbind();
        return;
    default:
        if (IsCtlColorMessage(message.Msg) && ReflectToChild(message, reinterpret_cast<HWND>(message.LParam)))
            return;
        break;
    }
    DefaultHandler(message);
}

void TWinControl::DefaultHandler(TMessage& message) {
    if (!FHandle || IsReflectedMessage(message.Msg)) {
        message.Result = 0;
        return;
    }
    message.Result = CallWindowProcA(FDefWndProc, FHandle, message.Msg, message.WParam, message.LParam);
}

void TWinControl::EraseBackground(TMessage& message) {
    RECT r;
    Win32Check(GetClientRect(FHandle, &r), "GetClientRect");
    TSolidBrush brush(FColor);
    Win32Check(FillRect(reinterpret_cast<HDC>(message.WParam), &r, brush.Handle()), "FillRect");
    message.Result = 1;
}

void TWinControl::PaintHandler(TMessage&) {
    TPaintScope paint(FHandle);
    if (!paint.DC()) {
        // Nothing can be painted; take the region as done so that no new WM_PAINT follows.
        ValidateRect(FHandle, nullptr);
        return;
    }
    PaintWindow(paint.DC());
    PaintControls(paint.DC());
}

void TWinControl::PaintControls(HDC dc) {
    for (TControl* c : FControls) {
        if (!c->Visible() || dynamic_cast<TWinControl*>(c)) continue;
        TSavedDC saved(dc);
        Win32Check(SetViewportOrgEx(dc, c->Left(), c->Top(), nullptr), "SetViewportOrgEx");
        if (IntersectClipRect(dc, 0, 0, c->Width(), c->Height()) == ERROR) RaiseLastWin32Error("IntersectClipRect");
        c->Paint(dc);
    }
}
