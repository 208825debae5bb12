/*
 * Keeps a multi-line edit control and a list of lines in step, in both directions. A change of the
 * lines reaches ShowLines, which writes the joined text to the window and fires OnChange; an
 * EN_CHANGE from the window runs TakeWindowText, which reloads the lines. FShowingLines is set
 * during either transfer, so that one direction does not set off the other. Without a window the
 * lines alone hold the text, and CreateWnd writes them out later.
 */
#include "TMemo.h"

#include "Exception.h"
#include "TItemStrings.h"
#include "TPropertyTable.h"

IMPLEMENT_CLASS(TCustomMemo, TWinControl, nullptr)
IMPLEMENT_COMPONENT(TMemo, TCustomMemo, &TMemo::Publish)

const TEnumInfo& ScrollStyleNames() {
    static const TEnumInfo names{{"ssNone", "ssHorizontal", "ssVertical", "ssBoth"}};
    return names;
}

// The memo's lines; each change (each batch, inside BeginUpdate) is shown in the window.
class TCustomMemo::TMemoStrings : public TItemStrings {
public:
    explicit TMemoStrings(TCustomMemo& memo) : FMemo(memo) {}

    // The lines joined for the window: no line end after the last.
    String WindowText() const {
        // Lines "a" and "b" give "a\r\nb"; "a" and an empty line give "a\r\n"; no lines give an
        // empty text.
        String text;
        for (size_t i = 0; i < Items().size(); ++i) {
            if (i > 0) text += "\r\n";
            text += Items()[i];
        }
        return text;
    }

protected:
    void Inserted(int) override { Show(); }
    void Deleted(int) override { Show(); }
    void Changed(int) override { Show(); }
    void Cleared() override { Show(); }
    void SetUpdateState(bool updating) override {
        if (!updating) FMemo.ShowLines();
    }

private:
    TCustomMemo& FMemo;

    void Show() {
        if (UpdateCount() == 0) FMemo.ShowLines();
    }
};

void TMemo::Publish(TPropertyTable& table) {
    TPublisher<TMemo> p(table);
    PublishMemo(p);
}

TCustomMemo::TCustomMemo() : FLines(new TMemoStrings(*this)) {
    FWidth = 185;
    FHeight = 89;
    FColor = clWindow;
    FTabStop = true;
}

void TCustomMemo::Destroy() {
    // GetText reads FLines, so the lines are freed only after the inherited step.
    inherited::Destroy();
    FreeAndNil(FLines);
}

TStrings* TCustomMemo::Lines() const { return FLines; }

void TCustomMemo::SetLines(TStrings* value) { FLines->Assign(value); }

String TCustomMemo::GetText() const { return FLines->WindowText(); }

void TCustomMemo::SetText(const String& value) { FLines->SetText(value); }

void TCustomMemo::CreateParams(TCreateParams& params) {
    inherited::CreateParams(params);
    CreateSubClass(params, "EDIT");
    params.Caption.clear();  // the lines follow once the window exists
    params.Style |= ES_MULTILINE | ES_AUTOVSCROLL;
    params.ExStyle |= WS_EX_CLIENTEDGE;
    if (FReadOnly) params.Style |= ES_READONLY;
    if (!FWordWrap) params.Style |= ES_AUTOHSCROLL;
    if (FScrollBars == ssVertical || FScrollBars == ssBoth) params.Style |= WS_VSCROLL;
    if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) params.Style |= WS_HSCROLL;
    if (FAlignment == taRightJustify) params.Style |= ES_RIGHT;
    else if (FAlignment == taCenter) params.Style |= ES_CENTER;
}

void TCustomMemo::CreateWnd() {
    inherited::CreateWnd();
    // Calls ShowInWindow and not ShowLines: filling a new window is no change of the lines and
    // fires no OnChange here.
    ShowInWindow();
}

void TCustomMemo::ShowInWindow() {
    FShowingLines = true;
    BOOL shown = SetWindowTextA(FHandle, FLines->WindowText().c_str());
    // Read at once, before another call can replace the code. The flag is cleared before raising,
    // so a failure does not leave it set.
    DWORD error = GetLastError();
    FShowingLines = false;
    if (!shown) RaiseWin32Error(error, "SetWindowText");
}

void TCustomMemo::ShowLines() {
    if (FShowingLines) return;  // the lines are being taken from the window
    if (FHandle) {
        // The qualified call reads the window, since this class's own GetText returns the lines.
        // Equal texts mean nothing to show and no OnChange.
        if (TWinControl::GetText() == FLines->WindowText()) return;
        ShowInWindow();
    }
    if (!IsLoading()) OnChange(this);
}

void TCustomMemo::TakeWindowText() {
    // Notifications from SetText end in ShowLines, which returns while the flag is set: the window
    // is not rewritten and WndProc alone fires OnChange.
    FShowingLines = true;
    try {
        FLines->SetText(TWinControl::GetText());
    } catch (...) {
        FShowingLines = false;
        throw;
    }
    FShowingLines = false;
}

void TCustomMemo::SetReadOnly(bool value) {
    if (FReadOnly == value) return;
    FReadOnly = value;
    if (FHandle) Win32Check(SendMessageA(FHandle, EM_SETREADONLY, value, 0) != 0, "EM_SETREADONLY");
}

void TCustomMemo::SetScrollBars(TScrollStyle value) {
    if (FScrollBars == value) return;
    FScrollBars = value;
    // CreateParams turns this value into window styles, so a new value needs a new window.
    if (!IsLoading()) RecreateWnd();
}

void TCustomMemo::SetWordWrap(bool value) {
    if (FWordWrap == value) return;
    FWordWrap = value;
    if (!IsLoading()) RecreateWnd();
}

void TCustomMemo::SetAlignment(TAlignment value) {
    if (FAlignment == value) return;
    FAlignment = value;
    if (!IsLoading()) RecreateWnd();
}

void TCustomMemo::WndProc(TMessage& message) {
    switch (message.Msg) {
    case CN_COMMAND:
        if (HIWORD(message.WParam) == EN_CHANGE && !FShowingLines) {
            TakeWindowText();
            OnChange(this);
        }
        return;
    case CN_BASE + WM_CTLCOLOREDIT:
    // A read-only or disabled edit control asks for its colours with the static message.
    case CN_CTLCOLORSTATIC:
        message.Result = ColorBrush(reinterpret_cast<HDC>(message.WParam));
        return;
    case WM_GETDLGCODE:
        // Enter makes a new line; Tab and Escape belong to the form.
        DefaultHandler(message);
        // DLGC_WANTALLKEYS and DLGC_WANTMESSAGE are the same bit, so it must be cleared before the
        // Enter case sets it again. LParam is null when no key message comes with the query.
        message.Result &= ~DLGC_WANTALLKEYS;
        if (message.LParam && reinterpret_cast<const MSG*>(message.LParam)->wParam == VK_RETURN)
            message.Result |= DLGC_WANTMESSAGE;
        return;
    default: break;
    }
    inherited::WndProc(message);
}
