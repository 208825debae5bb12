#include "TWinControl.h"

#include "Exception.h"
#include "TApplication.h"
#include "TCanvas.h"
#include "TForm.h"
#include "TPropertyTable.h"
#include "TScreen.h"

#include <algorithm>
#include <climits>
#include <map>

IMPLEMENT_CLASS(TWinControl, TControl, nullptr)

namespace {

// The window property that ties a window to its control.
constexpr char ControlProperty[] = "ClassLibControl";

// The control whose window CreateWindowExA is making: the first message of the new
// window binds the two.
thread_local TWinControl* CreationControl = nullptr;

// The seven WM_CTLCOLOR messages have consecutive numbers, 0x0132 to 0x0138, so a range test
// covers them.
bool IsCtlColorMessage(UINT msg) { return msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC; }

// Reflected notifications that no child handled go nowhere.
bool IsReflectedMessage(UINT msg) { return msg >= CN_BASE && msg < CN_BASE + WM_USER; }

// Pairs BeginPaint with EndPaint even when painting throws; without EndPaint the update region
// handling would stay unfinished.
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
    // Must be declared before FDC: members are initialised in this order, and BeginPaint fills the
    // structure while FDC is being initialised.
    PAINTSTRUCT FPaint{};
    HDC FDC;
};

// Window class names are not case-sensitive in Windows, so the map must treat two spellings as one
// class.
struct TNoCaseLess {
    bool operator()(const String& a, const String& b) const { return CompareText(a, b) < 0; }
};

}  // namespace

// ---- window classes and the window procedure ------------------------------------

WNDPROC TWinControl::RegisterWindowClass(const TCreateParams& params) {
    // Registers a window class once per name and returns the procedure that gets the messages the
    // control does not handle. Later calls are answered from the map.
    static std::map<String, WNDPROC, TNoCaseLess> registered;
    auto it = registered.find(params.WinClassName);
    if (it != registered.end()) return it->second;

    WNDCLASSA wc{};
    WNDPROC defWndProc = DefWindowProcA;
    if (!params.SysClassName.empty()) {
        // The native class's description serves as the template, so its styles, cursor and extra
        // window bytes carry over to the new class.
        Win32Check(GetClassInfoA(nullptr, params.SysClassName.c_str(), &wc), "GetClassInfo " + params.SysClassName);
        // Saved before StdWndProc replaces it below; this is how the native control keeps its
        // behaviour.
        defWndProc = wc.lpfnWndProc;
        // The copy belongs to this module and must not be registered as a global class.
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
    // Recorded only after the registration went through, so a failed attempt is tried again next
    // time.
    registered[params.WinClassName] = defWndProc;
    return defWndProc;
}

LRESULT CALLBACK TWinControl::StdWndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Usual path: the property set by Bind leads from the window to its control. It is missing for
    // the very first message and after WM_NCDESTROY.
    auto* control = static_cast<TWinControl*>(GetPropA(window, ControlProperty));
    if (!control) {
        control = CreationControl;
        if (!control) return DefWindowProcA(window, msg, wParam, lParam);
        // Cleared at once, so that another window that gets its first message during this creation
        // is not bound to the same control.
        CreationControl = nullptr;
        control->Bind(window);
    }
    TMessage message{msg, wParam, lParam, 0};
    // An exception must not travel through the system code that called this procedure, so it is
    // reported here and the result set so far is returned.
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
    // May be called twice: WM_NCDESTROY unbinds during DestroyWindow, and DestroyHandle calls it
    // again afterwards.
    if (!FHandle) return;
    RemovePropA(FHandle, ControlProperty);
    FHandle = nullptr;
}

TWinControl* TWinControl::FindControl(HWND window) {
    if (!window) return nullptr;
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // A window of another process may carry a property of the same name, but its pointer would
    // mean nothing here. For an invalid handle the process stays 0 and also fails the test.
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
    if (FTabStop) params.Style |= WS_TABSTOP;
    if (!FEnabled) params.Style |= WS_DISABLED;
    if (FParent) params.WndParent = FParent->Handle();
    // The control's class name doubles as the window class name, so controls of one class share a
    // registration.
    params.WinClassName = ClassName();
}

void TWinControl::CreateSubClass(TCreateParams& params, const char* sysClassName) {
    // Just notes the name. RegisterWindowClass then builds on that native class, and CreateWnd
    // clears FOwnClass, which leaves erasing and painting to it.
    params.SysClassName = sysClassName;
}

HWND TWinControl::Handle() {
    if (!FHandle) CreateHandle();
    return FHandle;
}

// The window comes first, because the children need it as their parent; each child does the same
// for its own children.
void TWinControl::CreateHandle() {
    if (!FHandle) CreateWnd();
    for (TControl* c : FControls)
        if (auto* w = dynamic_cast<TWinControl*>(c); w && !w->HandleAllocated()) w->CreateHandle();
}

void TWinControl::CreateWnd() {
    TCreateParams params;
    CreateParams(params);
    // Checked here because CreateWindowExA would refuse a child without a parent with a less
    // telling error.
    if ((params.Style & WS_CHILD) && !params.WndParent)
        throw EInvalidOperation(Format("Control '%s' has no parent window", {Name()}));
    // Both fields must be set before the window is made, since messages arrive during
    // CreateWindowExA and WndProc already uses them.
    FDefWndProc = RegisterWindowClass(params);
    FOwnClass = params.SysClassName.empty();

    CreationControl = this;
    HWND window = CreateWindowExA(params.ExStyle, params.WinClassName.c_str(), params.Caption.c_str(), params.Style,
                                  params.X, params.Y, params.Width, params.Height, params.WndParent, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    // Read at once, before another call can overwrite the error code.
    DWORD error = GetLastError();
    // Needed when creation failed before any message came; otherwise the next unbound window would
    // be taken for this control's.
    CreationControl = nullptr;
    if (!window) RaiseWin32Error(error, "CreateWindowEx " + params.WinClassName);
    // The window is usable only if its first message bound it and the property was really stored;
    // SetPropA can fail for want of memory.
    if (FHandle != window || GetPropA(window, ControlProperty) != this) {
        DestroyWindow(window);
        FHandle = nullptr;
        throw EOutOfResources(Format("Cannot bind the window of %s", {params.WinClassName}));
    }
    SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), FALSE);
    // Windows may have given the window another size than asked for, so the fields take the real
    // one.
    UpdateBounds();
}

void TWinControl::DestroyHandle() {
    if (!FHandle) return;
    // The window holds the current text, perhaps typed by the user. It is saved so that
    // CreateParams can give it to the next window.
    FText = GetText();
    // WM_NCDESTROY unbinds this control and every child whose window goes with it.
    if (!DestroyWindow(FHandle)) {
        // Saved before Unbind, whose system call could change it. The control lets go of the
        // window even though destroying it failed.
        DWORD error = GetLastError();
        Unbind();
        RaiseWin32Error(error, "DestroyWindow");
    }
    Unbind();
}

void TWinControl::RecreateWnd() {
    if (!FHandle) return;
    // This is false too when a parent is hidden. ShowWindow is then skipped, and the style from
    // CreateParams decides.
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
    // Children are freed from the last to the first. Each is taken off the list and loses its
    // parent before Free, so it does not reach back into this control, and the loop ends even if
    // Free changes the list.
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
    // The tab places can be settled now that the siblings are read. Alignment comes last, when an
    // existing window can give its true client size.
    FixupTabList();
    if (!FHandle && FParent && FParent->HandleAllocated()) CreateHandle();
    Realign();
}

// ---- children ----------------------------------------------------------------------

TControl* TWinControl::Controls(int index) const {
    if (index < 0 || index >= ControlCount())
        throw EListError(Format("List index out of bounds (%d)", {index}));
    return FControls[index];
}

void TWinControl::InsertControl(TControl* control) {
    // The end of the list is the top: PaintControls draws it last and ClickGraphicControl asks it
    // first. A control with a window also starts at the end of the tab order.
    FControls.push_back(control);
    control->FParent = this;
    if (auto* w = dynamic_cast<TWinControl*>(control)) FTabList.push_back(w);
}

void TWinControl::RemoveControl(TControl* control) {
    // Comes first, while the control still has its parent and its place.
    control->InvalidateInParent();
    FControls.erase(std::remove(FControls.begin(), FControls.end(), control), FControls.end());
    FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), control), FTabList.end());
    control->FParent = nullptr;
    // The leaving of an unaligned control changes no one else's room.
    if (control->Align() != alNone) Realign();
}

// ---- tab order ---------------------------------------------------------------------

int TWinControl::TabOrder() const {
    if (!FParent) return -1;
    const auto& list = FParent->FTabList;
    auto it = std::find(list.begin(), list.end(), this);
    // The order is not stored as a number: it is the control's position in the parent's list, so
    // it shifts when siblings move.
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int value) {
    // While loading, the places are taken once every sibling is read (FixupTabList).
    if (IsLoading()) {
        FLoadedTabOrder = value;
        return;
    }
    if (!FParent) return;
    auto& list = FParent->FTabList;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // Clamped after the removal, so the value is the final index. With A B C D, placing A at 2
    // gives B C A D; a value of 10 puts it last, a negative one first.
    int place = std::clamp(value, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + place, this);
}

void TWinControl::FixupTabList() {
    // Controls without a loaded place sort to the end, and the stable sort keeps their order:
    // places 2, none, 0 become 0, 2, none.
    auto key = [](const TWinControl* c) { return c->FLoadedTabOrder < 0 ? INT_MAX : c->FLoadedTabOrder; };
    std::stable_sort(FTabList.begin(), FTabList.end(),
                     [&](const TWinControl* a, const TWinControl* b) { return key(a) < key(b); });
    // Reset so that a later call does not bring back the loaded order.
    for (TWinControl* c : FTabList) c->FLoadedTabOrder = -1;
}

void TWinControl::SetTabStop(bool value) {
    if (FTabStop == value) return;
    FTabStop = value;
    if (FHandle) {
        LONG style = GetWindowLongA(FHandle, GWL_STYLE);
        style = value ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP);
        // SetWindowLongA returns the former value, which may rightly be 0, so only a last error
        // set after this reset tells a failure.
        SetLastError(0);
        if (!SetWindowLongA(FHandle, GWL_STYLE, style) && GetLastError() != 0) RaiseLastWin32Error("SetWindowLong");
    }
}

// ---- alignment ---------------------------------------------------------------------

RECT TWinControl::ClientRect() const { return RECT{0, 0, ClientWidth(), ClientHeight()}; }

void TWinControl::EnableAlign() {
    // Calls nest, and surplus ones are ignored. Reaching zero aligns only if a request came in
    // meanwhile.
    if (FAlignDisabled > 0 && --FAlignDisabled == 0 && FAlignPending) Realign();
}

void TWinControl::Realign() {
    if (FAligning) return;  // a child placed by this very alignment asks again
    // The request is remembered instead of carried out; EnableAlign acts on it when the last block
    // is lifted.
    if (FAlignDisabled > 0 || IsLoading() || IsDestroying()) {
        FAlignPending = true;
        return;
    }
    FAlignPending = false;
    RECT rect = ClientRect();
    AdjustClientRect(rect);
    FAligning = true;
    try {
        AlignControls(rect);
    } catch (...) {
        // Without this reset, an exception from one child would block alignment for good.
        FAligning = false;
        throw;
    }
    FAligning = false;
}

namespace {

// The order in which controls of one alignment are stacked from their edge: by their
// place along it, the earlier in the list first when equal.
bool AlignsBefore(TAlign align, const TControl* a, const TControl* b) {
    switch (align) {
    case alTop: return a->Top() < b->Top();
    // Measured by the far edge: of two controls ending at 100 and 80, the one at 100 is placed
    // first, next to the bottom.
    case alBottom: return a->Top() + a->Height() > b->Top() + b->Height();
    case alLeft: return a->Left() < b->Left();
    case alRight: return a->Left() + a->Width() > b->Left() + b->Width();
    default: return false;
    }
}

void PlaceAligned(TControl* c, TAlign align, RECT& rect) {
    // The space may be used up or overdrawn by earlier controls; a negative size becomes 0.
    int width = std::max(0, static_cast<int>(rect.right - rect.left));
    int height = std::max(0, static_cast<int>(rect.bottom - rect.top));
    switch (align) {
    case alTop:
        c->SetBounds(rect.left, rect.top, width, c->Height());
        // The height is read again after SetBounds, as the control may have settled on another. In
        // a rectangle 200 by 100, a top control of 20 leaves 20 to 100, and a bottom control of 30
        // is then placed at 70.
        rect.top += c->Height();
        break;
    case alBottom:
        c->SetBounds(rect.left, rect.bottom - c->Height(), width, c->Height());
        rect.bottom -= c->Height();
        break;
    case alLeft:
        c->SetBounds(rect.left, rect.top, c->Width(), height);
        rect.left += c->Width();
        break;
    case alRight:
        c->SetBounds(rect.right - c->Width(), rect.top, c->Width(), height);
        rect.right -= c->Width();
        break;
    // Takes the remaining space without reducing it, so several such controls lie on top of each
    // other.
    case alClient: c->SetBounds(rect.left, rect.top, width, height); break;
    case alNone: break;
    }
}

}  // namespace

void TWinControl::AlignControls(RECT& rect) {
    // The order decides who gets the corners: top and bottom controls span the full width, left
    // and right ones share the height between them, and the client area is what remains.
    for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
        std::vector<TControl*> group;
        for (TControl* c : FControls)
            if (c->Align() == align && c->Visible()) group.push_back(c);
        // Sorted by current place, so moving a control past a neighbour changes the stacking;
        // equal places keep the list order.
        std::stable_sort(group.begin(), group.end(),
                         [align](const TControl* a, const TControl* b) { return AlignsBefore(align, a, b); });
        for (TControl* c : group) PlaceAligned(c, align, rect);
    }
}

// Passes on only the children owned by the given root; children with another owner are left out.
void TWinControl::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
    for (TControl* c : FControls)
        if (c->Owner() == root) proc(c);
}

void TWinControl::ParentChanged() {
    // An existing window moves to the new parent's window, or is destroyed if there is none. A
    // control without one gets it as soon as its parent has one, except while loading, when Loaded
    // sees to it.
    if (FHandle) {
        if (FParent && FParent->HandleAllocated()) Win32Check(::SetParent(FHandle, FParent->FHandle) != nullptr, "SetParent");
        else DestroyHandle();
    } else if (FParent && FParent->HandleAllocated() && !IsLoading()) {
        CreateHandle();
    }
}

// ---- settings ----------------------------------------------------------------------

void TWinControl::SetBounds(int left, int top, int width, int height) {
    if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
    if (!FHandle) {
        // No window means no WM_SIZE, so a change of size must realign the children directly; a
        // mere move does not affect them.
        bool resized = width != FWidth || height != FHeight;
        FLeft = left;
        FTop = top;
        FWidth = width;
        FHeight = height;
        if (resized) Realign();
    } else {
        // The window's WM_SIZE realigns the children.
        Win32Check(SetWindowPos(FHandle, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE),
                   "SetWindowPos");
        // Windows or a message handler may have altered the requested bounds, so they are read
        // back.
        UpdateBounds();
    }
    RequestAlign();
}

void TWinControl::UpdateBounds() {
    // A minimised window reports a placeholder position, which must not replace the real bounds.
    if (!FHandle || IsIconic(FHandle)) return;
    RECT r;
    if (!GetWindowRect(FHandle, &r)) return;
    POINT topLeft{r.left, r.top};
    // Child positions count from the parent's client area: a window at 300, 200 on the screen,
    // with the parent's area starting at 250, 180, is at 50, 20.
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
    // Without a window the borders are unknown, so the full width stands in for the client width.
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
    // One more character for the terminating zero that GetWindowTextA writes. The reported length
    // can exceed the real one, so the string is cut to what was copied.
    String text(static_cast<size_t>(length) + 1, '\0');
    int got = GetWindowTextA(FHandle, text.data(), length + 1);
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return text;
}

void TWinControl::SetText(const String& value) {
    // Compared with the window's text rather than the field, which may be out of date once the
    // user has typed.
    if (GetText() == value) return;
    FText = value;
    if (FHandle) Win32Check(SetWindowTextA(FHandle, value.c_str()), "SetWindowText");
    TextChanged();
}

void TWinControl::VisibleChanged() {
    if (IsLoading() || IsDestroying()) return;
    // Hidden controls take no part in the alignment, so showing or hiding one changes the room of
    // its siblings.
    RequestAlign();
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

LRESULT TWinControl::ColorBrush(HDC dc) {
    // The brush is kept for later calls because the window that receives it goes on using it after
    // this returns; ColorChanged drops it when the colour changes.
    if (!FBrush.Handle()) FBrush = MakeSolidBrush(FColor);
    SetTextColor(dc, ColorToRGB(Font()->Color()));
    SetBkColor(dc, ColorToRGB(FColor));
    return reinterpret_cast<LRESULT>(FBrush.Handle());
}

void TWinControl::ColorChanged() {
    FBrush.Reset();
    inherited::ColorChanged();
    // Passed to every child, with or without a window; the child decides whether it follows its
    // parent.
    for (TControl* c : FControls) c->ParentColorChanged();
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
    // ::SetFocus returns null also when no window had the focus before, so the last error is
    // cleared to tell the two cases apart.
    SetLastError(0);
    if (!::SetFocus(Handle()) && GetLastError() != 0) RaiseLastWin32Error("SetFocus");
}

// ---- messages ----------------------------------------------------------------------

bool TWinControl::ReflectToChild(TMessage& message, HWND child) {
    // A message about this very window is not reflected; it would come back to the same control.
    if (!child || child == FHandle) return false;
    TWinControl* control = FindControl(child);
    if (!control) return false;
    // Arrives at the child under a shifted number, so it cannot be confused with the same message
    // about the child's own children. A child that ignores it answers 0 through DefaultHandler.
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
        Realign();
        Resize();
        return;
    case WM_LBUTTONUP:
        if (FOwnClass) ClickGraphicControl(message);
        break;
    case WM_MOVE:
        DefaultHandler(message);
        UpdateBounds();
        return;
    case WM_NCDESTROY:
        DefaultHandler(message);
        Unbind();
        return;
    case WM_SETFOCUS:
        // The form gives the focus back to this control when its window gets it again.
        if (TForm* form = GetParentForm(this); form && form != this) form->SetActiveControl(this);
        break;
    case WM_SETCURSOR:
        if (Screen.SetCursorFor(LOWORD(message.LParam))) {
            message.Result = TRUE;
            return;
        }
        break;
    default:
        if (IsCtlColorMessage(message.Msg) && ReflectToChild(message, reinterpret_cast<HWND>(message.LParam)))
            return;
        break;
    }
    DefaultHandler(message);
}

void TWinControl::DefaultHandler(TMessage& message) {
    // Reflected numbers are the library's own and mean nothing to the native procedure; the 0
    // tells ReflectToChild that no brush was given.
    if (!FHandle || IsReflectedMessage(message.Msg)) {
        message.Result = 0;
        return;
    }
    message.Result = CallWindowProcA(FDefWndProc, FHandle, message.Msg, message.WParam, message.LParam);
}

void TWinControl::EraseBackground(TMessage& message) {
    RECT r;
    Win32Check(GetClientRect(FHandle, &r), "GetClientRect");
    TGdiObject brush = MakeSolidBrush(FColor);
    Win32Check(FillRect(reinterpret_cast<HDC>(message.WParam), &r, static_cast<HBRUSH>(brush.Handle())), "FillRect");
    // A nonzero answer tells Windows that the background is erased.
    message.Result = 1;
}

void TWinControl::PaintHandler(TMessage&) {
    TPaintScope paint(FHandle);
    if (!paint.DC()) {
        // Nothing can be painted; take the region as done so that no new WM_PAINT follows.
        ValidateRect(FHandle, nullptr);
        return;
    }
    // The window's own picture goes first, so the controls without a window appear on top of it.
    PaintWindow(paint.DC());
    PaintControls(paint.DC());
}

void TWinControl::PaintControls(HDC dc) {
    for (TControl* c : FControls) {
        if (!c->Visible() || dynamic_cast<TWinControl*>(c)) continue;
        // Each control draws with its own corner as origin. Clipping can only narrow, so without
        // the saved state the second control would be limited to its overlap with the first.
        TSavedDC saved(dc);
        Win32Check(SetViewportOrgEx(dc, c->Left(), c->Top(), nullptr), "SetViewportOrgEx");
        if (IntersectClipRect(dc, 0, 0, c->Width(), c->Height()) == ERROR) RaiseLastWin32Error("IntersectClipRect");
        c->Paint(dc);
    }
}

// Controls without a window take their clicks through the parent's window.
void TWinControl::ClickGraphicControl(TMessage& message) {
    // The halves are signed: 0xFFFB means -5, which occurs when the mouse is captured and released
    // outside the window.
    POINT p{static_cast<short>(LOWORD(message.LParam)), static_cast<short>(HIWORD(message.LParam))};
    // Runs backwards, against the painting order, so the topmost control under the mouse wins.
    // Hidden and disabled ones are passed over, and the click reaches what lies beneath.
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        TControl* c = *it;
        if (dynamic_cast<TWinControl*>(c) || !c->Visible() || !c->Enabled()) continue;
        RECT r = c->BoundsRect();
        if (PtInRect(&r, p)) {
            c->Click();
            // Leaving right after Click matters, since the handler may change the list and make
            // the iterator invalid.
            return;
        }
    }
}
