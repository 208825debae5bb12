#include "TForm.h"

#include "Exception.h"
#include "TApplication.h"
#include "TPropertyTable.h"
#include "TReader.h"
#include "TScreen.h"
#include "TTaskWindowList.h"

#include <algorithm>
#include <utility>
#include <vector>

IMPLEMENT_COMPONENT(TForm, TWinControl, &TForm::Publish)

namespace {

// The names of this and the next three tables stand in the order of the enumerators in TForm.h, so
// a new enumerator needs its name at the same place.
const TEnumInfo& BorderStyleNames() {
    static const TEnumInfo names{{"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"}};
    return names;
}

const TEnumInfo& BorderIconNames() {
    static const TEnumInfo names{{"biSystemMenu", "biMinimize", "biMaximize", "biHelp"}};
    return names;
}

const TEnumInfo& PositionNames() {
    static const TEnumInfo names{{"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter"}};
    return names;
}

const TEnumInfo& WindowStateNames() {
    static const TEnumInfo names{{"wsNormal", "wsMinimized", "wsMaximized"}};
    return names;
}

// Refuses for any object: Publish sets it on ClientWidth and ClientHeight, so that they can be
// read from a description but are not written to one.
bool NeverStored(TObject&) { return false; }

// The state of a modal run that is undone in reverse order when it ends, also by an
// exception: the form hidden, the other windows enabled, the former active window
// active again, the modal flag cleared.
class TModalFlag {
public:
    // The active window is noted here, before ShowModal shows the form; afterwards it would be the
    // form itself.
    explicit TModalFlag(bool& modal) : FModal(modal), FActiveWindow(GetActiveWindow()) { FModal = true; }
    ~TModalFlag() {
        FModal = false;
        // The noted window may have been destroyed during the modal run, hence the IsWindow test.
        if (FActiveWindow && IsWindow(FActiveWindow)) SetActiveWindow(FActiveWindow);
    }
    TModalFlag(const TModalFlag&) = delete;
    TModalFlag& operator=(const TModalFlag&) = delete;
    // The user went to another window meanwhile: leave the activation alone.
    void ForgetActiveWindow() { FActiveWindow = nullptr; }

private:
    bool& FModal;
    HWND FActiveWindow;
};

// The innermost form whose modal loop runs: exceptions that escape message handlers
// end its loop. A nested modal form stands in front of the one it was shown from.
TForm* InnermostModal = nullptr;

class TInnermostModal {
public:
    explicit TInnermostModal(TForm& form) : FPrevious(InnermostModal) { InnermostModal = &form; }
    ~TInnermostModal() { InnermostModal = FPrevious; }
    TInnermostModal(const TInnermostModal&) = delete;
    TInnermostModal& operator=(const TInnermostModal&) = delete;

private:
    TForm* FPrevious;
};

bool TakesFocus(TWinControl* c) {
    // IsWindowVisible also looks at the parents, so a control on a hidden panel is passed over.
    // HandleAllocated comes first, so Handle is asked only where a window exists.
    return c->TabStop() && c->HandleAllocated() && IsWindowVisible(c->Handle()) && IsWindowEnabled(c->Handle());
}

// Shows the windows' own cursors while it lives, and the screen's cursor again after.
class TScreenCursorPause {
public:
    TScreenCursorPause() : FSaved(Screen.Cursor()) {
        if (FSaved != crDefault) Screen.SetCursor(crDefault);
    }
    ~TScreenCursorPause() {
        if (FSaved != crDefault) Screen.SetCursor(FSaved);
    }
    TScreenCursorPause(const TScreenCursorPause&) = delete;
    TScreenCursorPause& operator=(const TScreenCursorPause&) = delete;

private:
    TCursor FSaved;
};

class THideOnExit {
public:
    explicit THideOnExit(TForm& form) : FForm(form) {}
    // An exception must not leave a destructor: during the unwinding of another one it would end
    // the program.
    ~THideOnExit() {
        try {
            FForm.Hide();
        } catch (...) {
            // Hiding failed; the window may stay on screen, nothing else is left to do.
        }
    }
    THideOnExit(const THideOnExit&) = delete;
    THideOnExit& operator=(const THideOnExit&) = delete;

private:
    TForm& FForm;
};

}  // namespace

void TForm::Publish(TPropertyTable& table) {
    TPublisher<TForm> p(table);
    // The defaults given below repeat the initial values of the fields and of the constructor
    // (bsSizeable, clBtnFace, not visible); change both together.
    p.Set<TBorderIcon>("BorderIcons", BorderIconNames(), &TForm::BorderIcons, &TForm::SetBorderIcons,
                       TBorderIcons{biSystemMenu, biMinimize, biMaximize});
    p.Enum<TFormBorderStyle>("BorderStyle", BorderStyleNames(), &TForm::BorderStyle, &TForm::SetBorderStyle,
                             bsSizeable);
    p.Str("Caption", &TControl::Caption, &TControl::SetCaption);
    p.Integer("ClientHeight", &TForm::ClientHeight, &TForm::SetClientHeight).Stored = NeverStored;
    p.Integer("ClientWidth", &TForm::ClientWidth, &TForm::SetClientWidth).Stored = NeverStored;
    p.Integer("Color", &TControl::Color, &TControl::SetColor, clBtnFace, &ColorIdents());
    p.Object("Font", &TControl::Font);
    p.Enum<TPosition>("Position", PositionNames(), &TForm::Position, &TForm::SetPosition, poDesigned);
    p.Boolean("Scaled", &TForm::Scaled, &TForm::SetScaled, true);
    p.Boolean("Visible", &TControl::Visible, &TControl::SetVisible, false);
    p.Enum<TWindowState>("WindowState", WindowStateNames(), &TForm::WindowState, &TForm::SetWindowState, wsNormal);
    p.Event("OnActivate", &TForm::OnActivate);
    p.Event("OnClose", &TForm::OnClose);
    p.Event("OnCloseQuery", &TForm::OnCloseQuery);
    p.Event("OnCreate", &TForm::OnCreate);
    p.Event("OnDeactivate", &TForm::OnDeactivate);
    p.Event("OnDestroy", &TForm::OnDestroy);
    p.Event("OnHide", &TForm::OnHide);
    p.Event("OnResize", &TForm::OnResize);
    p.Event("OnShow", &TForm::OnShow);
    p.Integer("PixelsPerInch", &TForm::PixelsPerInch, &TForm::SetPixelsPerInch);
}

TForm::TForm() : FPixelsPerInch(ScreenPixelsPerInch()) {
    FVisible = false;
    FParentFont = false;
    FColor = clBtnFace;
    // Outer size, frame included; ClientWidth and ClientHeight take the frame off.
    FWidth = 320;
    FHeight = 240;
}

// ---- lifetime ------------------------------------------------------------------------

void TForm::Create(TComponent* owner) {
    // While this is set, VisibleChanged does nothing, so a Visible read from the description
    // cannot show a half-read form.
    FCreating = true;
    try {
        CreateNew(owner);
        // Neither a plain TForm nor a form being designed looks for a resource; for the others a
        // missing one is an error.
        if (ClassType() != TForm::StaticClass() && !IsDesigning() && !ReadComponentResource(this))
            throw EResNotFound(Format("Resource %s not found", {ClassName()}));
    } catch (...) {
        FCreating = false;
        throw;
    }
    FCreating = false;
    // Runs after FCreating is cleared, with all components of the description in place. An
    // exception in the handler is dealt with in DoCreate and does not undo the creation.
    DoCreate();
    // A description that makes the form visible shows it now that it is complete.
    if (FVisible) VisibleChanged();
}

// Called directly, as ConstructNew does, it leaves out both the description and OnCreate, which
// only Create adds.
void TForm::CreateNew(TComponent* owner) { inherited::Create(owner); }

void TForm::Destroy() {
    DoDestroy();
    SetActiveControl(nullptr);
    inherited::Destroy();
}

void TForm::Notification(TComponent* component, TOperation operation) {
    inherited::Notification(component, operation);
    if (operation == opRemove && component == FActiveControl) FActiveControl = nullptr;
}

void TForm::SetActiveControl(TWinControl* control) {
    if (control == FActiveControl) return;
    if (FActiveControl) FActiveControl->RemoveFreeNotification(this);
    FActiveControl = control;
    if (FActiveControl) FActiveControl->FreeNotification(this);
}

void TForm::Loaded() {
    inherited::Loaded();
    // The inherited call must come first: as long as IsLoading holds, the setters only note the
    // value again. A negative value means that the description gave none; 0 is a real size.
    if (FLoadedClientWidth >= 0) SetClientWidth(FLoadedClientWidth);
    if (FLoadedClientHeight >= 0) SetClientHeight(FLoadedClientHeight);
    FLoadedClientWidth = FLoadedClientHeight = -1;
}

void TForm::DoCreate() {
    try {
        OnCreate(this);
    } catch (...) {
        ApplicationHandleException(this);
    }
}

void TForm::DoDestroy() {
    // A failing OnDestroy is reported and swallowed here, so that Destroy goes on to the inherited
    // part.
    try {
        OnDestroy(this);
    } catch (...) {
        ApplicationHandleException(this);
    }
}

void TForm::DoShow() {
    try {
        OnShow(this);
    } catch (...) {
        ApplicationHandleException(this);
    }
}

void TForm::DoHide() {
    try {
        OnHide(this);
    } catch (...) {
        ApplicationHandleException(this);
    }
}

// Unlike the events above, an exception passes through: in Close it leaves the form open, in
// CloseModal it is caught and keeps the modal run going.
void TForm::DoClose(TCloseAction& action) { OnClose(this, action); }

void TForm::Activate() { OnActivate(this); }

void TForm::Deactivate() { OnDeactivate(this); }

void TForm::Resize() { OnResize(this); }

// ---- the window ------------------------------------------------------------------------

void TForm::FrameStyle(DWORD& style, DWORD& exStyle) const {
    // Depends on the fields alone and needs no window, so CreateParams and FrameSize arrive at the
    // same frame.
    style = 0;
    exStyle = 0;
    switch (FBorderStyle) {
    // Without a caption there is no place for the icons, so they are skipped.
    case bsNone: style = WS_POPUP; return;
    case bsSingle: style = WS_CAPTION; break;
    case bsSizeable: style = WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog:
        style = WS_POPUP | WS_CAPTION;
        exStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
        break;
    case bsToolWindow:
        style = WS_CAPTION;
        exStyle = WS_EX_TOOLWINDOW;
        break;
    case bsSizeToolWin:
        style = WS_CAPTION | WS_THICKFRAME;
        exStyle = WS_EX_TOOLWINDOW;
        break;
    }
    if (FBorderIcons.Contains(biSystemMenu)) style |= WS_SYSMENU;
    bool minMax = FBorderStyle == bsSingle || FBorderStyle == bsSizeable;
    if (minMax && FBorderIcons.Contains(biMinimize)) style |= WS_MINIMIZEBOX;
    if (minMax && FBorderIcons.Contains(biMaximize)) style |= WS_MAXIMIZEBOX;
    // Windows shows no help button beside minimize or maximize buttons. A bsDialog form with
    // biHelp gets it; a bsSizeable one with the default icons and biHelp does not.
    if (FBorderIcons.Contains(biHelp) && !(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX))) exStyle |= WS_EX_CONTEXTHELP;
}

void TForm::CreateParams(TCreateParams& params) {
    inherited::CreateParams(params);
    if (Parent()) return;  // a form placed inside a control is a child window like any other
    DWORD style, exStyle;
    FrameStyle(style, exStyle);
    // Replaces the inherited style instead of adding to it, which is why WS_DISABLED has to be put
    // in again below.
    params.Style = style | WS_CLIPCHILDREN;
    if (!FEnabled) params.Style |= WS_DISABLED;
    params.ExStyle = exStyle;
    // Owned by the application window, like every top-level window of the application.
    params.WndParent = Application ? Application->Handle() : nullptr;
    switch (FPosition) {
    case poDefault:
        params.X = params.Y = params.Width = params.Height = CW_USEDEFAULT;
        break;
    case poDefaultPosOnly: params.X = params.Y = CW_USEDEFAULT; break;
    case poDefaultSizeOnly: params.Width = params.Height = CW_USEDEFAULT; break;
    // The inherited position and size stay; a centred form is moved later, by PlaceOnScreen, when
    // it is shown.
    case poDesigned:
    case poScreenCenter: break;
    }
}

int TForm::ShowCommand() const {
    switch (FWindowState) {
    case wsMaximized: return SW_SHOWMAXIMIZED;
    case wsMinimized: return SW_SHOWMINIMIZED;
    case wsNormal: break;
    }
    return SW_SHOWNORMAL;
}

SIZE TForm::FrameSize() const {
    DWORD style, exStyle;
    FrameStyle(style, exStyle);
    // An empty rectangle grows to exactly what the frame adds: from -8 to 8 across, for example,
    // gives a width of 16.
    RECT r{0, 0, 0, 0};
    Win32Check(AdjustWindowRectEx(&r, style, FALSE, exStyle), "AdjustWindowRectEx");
    return SIZE{r.right - r.left, r.bottom - r.top};
}

int TForm::ClientWidth() const {
    // Once there is a window, or a parent, the inherited measure counts; before that the width is
    // worked out from the border settings, without creating a window.
    if (HandleAllocated() || Parent()) return inherited::ClientWidth();
    return FWidth - FrameSize().cx;
}

int TForm::ClientHeight() const {
    if (HandleAllocated() || Parent()) return inherited::ClientHeight();
    return FHeight - FrameSize().cy;
}

void TForm::SetClientWidth(int value) {
    if (IsLoading()) {
        FLoadedClientWidth = value;
        return;
    }
    // The difference of outer and client width is the frame, which is kept: with 320 outside and
    // 304 inside, a value of 400 gives 320 - 304 + 400 = 416.
    SetWidth(FWidth - ClientWidth() + value);
}

void TForm::SetClientHeight(int value) {
    if (IsLoading()) {
        FLoadedClientHeight = value;
        return;
    }
    SetHeight(FHeight - ClientHeight() + value);
}

void TForm::SetBorderStyle(TFormBorderStyle value) {
    if (FBorderStyle == value) return;
    FBorderStyle = value;
    // The frame is fixed in CreateParams, so a new border needs a new window. During loading the
    // value is only kept.
    if (!IsLoading()) RecreateWnd();
}

void TForm::SetBorderIcons(TBorderIcons value) {
    if (FBorderIcons == value) return;
    FBorderIcons = value;
    if (!IsLoading()) RecreateWnd();
}

void TForm::SetWindowState(TWindowState value) {
    if (FWindowState == value) return;
    FWindowState = value;
    // For a hidden form the state is just remembered; VisibleChanged applies it through
    // ShowCommand at the next showing.
    if (HandleAllocated() && FVisible && !IsLoading()) ShowWindow(FHandle, ShowCommand());
}

void TForm::PlaceOnScreen() {
    if (Parent() || FPosition != poScreenCenter) return;
    // A form 320 wide on a screen of 1920 gets Left (1920 - 320) / 2 = 800. This happens at each
    // showing, so a centred form that was moved and hidden comes back to the middle.
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - FWidth) / 2, (GetSystemMetrics(SM_CYSCREEN) - FHeight) / 2, FWidth,
              FHeight);
}

void TForm::VisibleChanged() {
    // Changes made during creation are caught up by the call at the end of Create; a form being
    // destroyed fires no more OnShow or OnHide.
    if (FCreating || IsLoading() || IsDestroying()) return;
    if (FVisible) {
        // The window must exist before ShowWindow uses FHandle below.
        HandleNeeded();
        PlaceOnScreen();
        // OnShow fires while the window is still off the screen, so its handler can fill the
        // controls unseen.
        DoShow();
        ShowWindow(FHandle, ShowCommand());  // returns the former visibility, not an error
    } else {
        DoHide();
        if (HandleAllocated()) ShowWindow(FHandle, SW_HIDE);
    }
}

void TForm::Show() {
    SetVisible(true);
    BringToFront();
}

// The controls first, then, for the form being written, the components without a parent.
void TForm::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
    inherited::GetChildren(proc, root);
    // Naming TComponent bypasses the version of TWinControl, which has just run.
    if (root == this) TComponent::GetChildren(proc, root);
}

// ---- messages ----------------------------------------------------------------------------

void TForm::SetActive(bool value) {
    // Windows may report an activation twice, by key and by click; the events fire only on a real
    // change.
    if (FActive == value) return;
    FActive = value;
    // A form that is being freed tells no one: the handlers' objects may be gone already.
    if (IsDestroying()) return;
    if (value) Activate();
    else Deactivate();
}

void TForm::WndProc(TMessage& message) {
    switch (message.Msg) {
    case WM_ACTIVATE:
        DefaultHandler(message);
        SetActive(LOWORD(message.WParam) != WA_INACTIVE);
        return;
    case WM_CLOSE:
        Close();
        message.Result = 0;
        return;
    case WM_SETFOCUS:
        // The form passes the focus on to the control that had it, as a dialog does.
        if (FActiveControl && FActiveControl != this && FActiveControl->HandleAllocated() &&
            IsWindowVisible(FActiveControl->Handle()) && IsWindowEnabled(FActiveControl->Handle())) {
            ::SetFocus(FActiveControl->Handle());  // the focus stays here when it fails
            return;
        }
        break;
    case WM_SIZE:
        if (IsWindowVisible(FHandle)) {
            if (message.WParam == SIZE_MAXIMIZED) FWindowState = wsMaximized;
            else if (message.WParam == SIZE_MINIMIZED) FWindowState = wsMinimized;
            else if (message.WParam == SIZE_RESTORED) FWindowState = wsNormal;
        }
        break;
    case CM_RELEASE:
        Free();  // nothing of the form may be touched after this
        return;
    default:
        break;
    }
    inherited::WndProc(message);
}

// ---- closing -------------------------------------------------------------------------------

bool TForm::CloseQuery() {
    // Stays true without a handler, so a form closes unless someone objects.
    bool canClose = true;
    OnCloseQuery(this, canClose);
    return canClose;
}

TCloseAction TForm::Close() {
    if (FModal) {
        // A result chosen already (a completed wizard's mrOk) is not turned into a cancel.
        if (FModalResult == mrNone) FModalResult = mrCancel;
        return caHide;
    }
    if (!CloseQuery()) return caNone;
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone) return caNone;
    if (Application && Application->MainForm() == this) Application->Terminate();
    else if (action == caHide) Hide();
    else if (action == caMinimize) SetWindowState(wsMinimized);
    else Release();
    return action;
}

// Posted, not freed at once, because the caller is often a handler of this very form, whose code
// still has to return through it.
void TForm::Release() { Win32Check(PostMessageA(Handle(), CM_RELEASE, 0, 0), "PostMessage"); }

// ---- modal showing ---------------------------------------------------------------------------

TModalResult TForm::ShowModal() {
    if (FVisible || !FEnabled || FModal) throw EInvalidOperation("Cannot make a visible window modal");
    if (!Application) throw EInvalidOperation("Cannot show a modal window without the application");
    if (HWND capture = GetCapture()) SendMessageA(capture, WM_CANCELMODE, 0, 0);
    ReleaseCapture();  // fails only when nothing holds the capture, which is fine here

    std::exception_ptr failure;
    {
        TModalFlag modal(FModal);
        TTaskWindowList disabled;
        THideOnExit hide(*this);
        // The form waits for the user, not the user for the program.
        TScreenCursorPause pause;
        FModalFailure = nullptr;
        TInnermostModal innermost(*this);
        // A result set while the form is being shown (by its OnShow) stands.
        FModalResult = mrNone;
        try {
            Show();
            RunModalLoop();
        } catch (...) {
            FModalFailure = nullptr;
            throw;
        }
        failure = std::exchange(FModalFailure, nullptr);
        if (GetActiveWindow() != FHandle) modal.ForgetActiveWindow();
    }
    if (failure) std::rethrow_exception(failure);
    return FModalResult;
}

bool TForm::EndModalLoopWith(std::exception_ptr failure) {
    if (!InnermostModal || !failure) return false;
    if (!InnermostModal->FModalFailure) InnermostModal->FModalFailure = std::move(failure);
    return true;
}

void TForm::RunModalLoop() {
    while (!FModalFailure) {
        if (FModalResult != mrNone) {
            CloseModal();
            if (FModalResult != mrNone) break;
            continue;
        }
        // A termination that an inner loop took already ends this one without waiting.
        if (Application->Terminated()) {
            FModalResult = mrCancel;
            break;
        }
        Application->HandleMessage();
        if (Application->Terminated() && !FModalFailure) {
            FModalResult = mrCancel;
            break;
        }
    }
}

void TForm::CloseModal() {
    try {
        // OnClose fires even after a refused query, then with caNone as the starting action.
        TCloseAction action = CloseQuery() ? caHide : caNone;
        // Setting mrNone keeps the modal loop running. Release only posts, so ShowModal can still
        // hide the form and return its result.
        DoClose(action);
        if (action == caNone) FModalResult = mrNone;
        else if (action == caFree) Release();
    } catch (...) {
        FModalResult = mrNone;
        ApplicationHandleException(this);
    }
}

// ---- dialog keys ------------------------------------------------------------------------------

TForm* GetParentForm(TControl* control) {
    if (!control) return nullptr;
    while (control->Parent()) control = control->Parent();
    // Null when the topmost parent is not a form, as for a control not yet placed on one.
    return dynamic_cast<TForm*>(control);
}

namespace {

// Offers a key to every enabled, visible control inside Parent, depth first, until
// one takes it.
template <class F>
bool Broadcast(TWinControl* parent, const F& offer) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        // Skipping a control skips all that it contains, so a default button on a hidden panel
        // does not react.
        if (!c->Visible() || !c->Enabled()) continue;
        if (offer(c)) return true;
        if (auto* w = dynamic_cast<TWinControl*>(c); w && Broadcast(w, offer)) return true;
    }
    return false;
}

// Every windowed control inside Parent, depth first, each after its parent, in tab order.
void CollectTabOrder(TWinControl* parent, std::vector<TWinControl*>& list) {
    // A panel holding A and B, followed by an edit, gives the list panel, A, B, edit.
    for (TWinControl* c : parent->TabList()) {
        list.push_back(c);
        CollectTabOrder(c, list);
    }
}

}  // namespace

bool TForm::DialogKey(WPARAM key, TWinControl* target) {
    if (key == VK_TAB) {
        // GetKeyState is negative while the key is down, so forward means that Shift is up. Tab
        // counts as taken even if no control accepts the focus.
        SelectNext(target, GetKeyState(VK_SHIFT) >= 0);
        return true;
    }
    if (key != VK_RETURN && key != VK_ESCAPE) return false;
    // The control that has the key is asked first, with true; only if it declines are all controls
    // asked with false. That puts a focused button before the default one.
    if (target && target != this && target->DialogKey(key, true)) return true;
    return Broadcast(this, [key](TControl* c) { return c->DialogKey(key, false); });
}

void TForm::SelectNext(TWinControl* current, bool forward) {
    std::vector<TWinControl*> list;
    CollectTabOrder(this, list);
    if (list.empty()) return;
    int n = static_cast<int>(list.size());
    auto found = std::find(list.begin(), list.end(), current);
    // If current is not in the list, the start lies just outside it: -1 makes the first forward
    // step 0, n makes the first backward step n - 1.
    int start = found == list.end() ? (forward ? -1 : n) : static_cast<int>(found - list.begin());
    for (int step = 1; step <= n; ++step) {
        // In C++ the remainder of a negative number is negative, hence the added n: with n = 3,
        // one step back from 0 gives (-1 + 3) % 3 = 2. The last step can return to current itself,
        // so the loop ends even if nothing takes the focus.
        int i = ((start + (forward ? step : -step)) % n + n) % n;
        if (TakesFocus(list[i])) {
            list[i]->SetFocus();
            return;
        }
    }
}

bool IsDialogKeyMessage(const MSG& msg) {
    // A character typed with Alt is offered to the controls as a shortcut; if none takes it, the
    // message goes its normal way.
    if (msg.message == WM_SYSCHAR) {
        TForm* form = GetParentForm(TWinControl::FindControl(msg.hwnd));
        char key = static_cast<char>(msg.wParam);
        return form && Broadcast(form, [key](TControl* c) { return c->DialogChar(key); });
    }
    if (msg.message != WM_KEYDOWN) return false;
    if (msg.wParam != VK_RETURN && msg.wParam != VK_ESCAPE && msg.wParam != VK_TAB) return false;
    TWinControl* target = TWinControl::FindControl(msg.hwnd);
    TForm* form = GetParentForm(target);
    // Also covers a window that belongs to no control, because GetParentForm accepts null.
    if (!form) return false;
    // A window that wants the key itself (a multi-line edit takes Enter) keeps it.
    MSG copy = msg;
    LRESULT code = SendMessageA(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&copy));
    if (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) return false;
    // DLGC_WANTTAB holds back Tab alone; Enter and Escape still go to the form.
    if (msg.wParam == VK_TAB && (code & DLGC_WANTTAB)) return false;
    return form->DialogKey(msg.wParam, target);
}
