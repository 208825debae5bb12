/*
 * Wraps the Windows tab control, keeping captions and the chosen index in the object so that they
 * can be set before a window exists. Changes to the captions go to the window as messages once
 * there is one, and CreateWnd replays the stored state into a new window. User clicks come back as
 * notifications in WndProc, which asks OnChanging for permission and then reports through
 * OnChange.
 */
#include "TTabControl.h"

#include "CommonControls.h"
#include "Exception.h"
#include "TItemStrings.h"
#include "TPropertyTable.h"

IMPLEMENT_COMPONENT(TTabControl, TWinControl, &TTabControl::Publish)

// The tabs' captions, kept here and mirrored into the control's window when it has one.
class TTabControl::TTabStrings : public TItemStrings {
public:
    explicit TTabStrings(TTabControl& control) : FControl(control) {}

    // Puts every tab into a new window.
    void FillWindow() {
        // Lines added before the window existed were only stored, so they are inserted now, in
        // order, giving each tab the index of its line.
        for (int i = 0; i < Count(); ++i) SendItem(TCM_INSERTITEMA, i);
    }

protected:
    void Inserted(int index) override {
        if (FControl.HandleAllocated()) SendItem(TCM_INSERTITEMA, index);
    }
    void Changed(int index) override {
        if (FControl.HandleAllocated()) SendItem(TCM_SETITEMA, index);
    }
    void Deleted(int index) override {
        // The message returns FALSE on failure; raising then keeps a mismatch between list and
        // window from going unnoticed.
        if (FControl.HandleAllocated() && !SendMessageA(FControl.Handle(), TCM_DELETEITEM, index, 0))
            throw EInvalidOperation(Format("Cannot delete tab %d", {index}));
    }
    void Cleared() override {
        if (FControl.HandleAllocated() && !SendMessageA(FControl.Handle(), TCM_DELETEALLITEMS, 0, 0))
            throw EInvalidOperation("Cannot delete the tabs");
    }

private:
    TTabControl& FControl;

    void SendItem(UINT msg, int index) {
        // A local copy gives pszText the writable buffer its type asks for, and it lives until
        // SendMessageA returns.
        String caption = Items()[index];
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = caption.data();
        LRESULT result = SendMessageA(FControl.Handle(), msg, index, reinterpret_cast<LPARAM>(&item));
        // The two messages report failure differently: inserting returns the new index or -1, so 0
        // is a success there, while setting returns FALSE.
        if ((msg == TCM_INSERTITEMA && result < 0) || (msg == TCM_SETITEMA && !result))
            throw EInvalidOperation(Format("Cannot set tab '%s'", {caption}));
    }
};

void TTabControl::Publish(TPropertyTable& table) {
    TPublisher<TTabControl> p(table);
    p.Enum<TAlign>("Align", AlignNames(), &TControl::Align, &TControl::SetAlign, alNone);
    p.Object("Font", &TControl::Font).Stored = &TControl::FontStored;
    p.Boolean("ParentFont", &TControl::ParentFont, &TControl::SetParentFont, true);
    p.Object("Tabs", &TTabControl::Tabs);
    p.Integer("TabIndex", &TTabControl::TabIndex, &TTabControl::SetTabIndex, -1);
    p.Integer("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder);
    p.Boolean("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, true);
    p.Event("OnChange", &TTabControl::OnChange);
    p.Event("OnChanging", &TTabControl::OnChanging);
}

TTabControl::TTabControl() : FTabs(new TTabStrings(*this)) {
    FWidth = 289;
    FHeight = 193;
    FTabStop = true;
}

void TTabControl::Destroy() {
    // The list is freed last, so it still exists while the inherited teardown runs.
    inherited::Destroy();
    FreeAndNil(FTabs);
}

TStrings* TTabControl::Tabs() const { return FTabs; }

void TTabControl::SetTabs(TStrings* value) { FTabs->Assign(value); }

void TTabControl::CreateParams(TCreateParams& params) {
    // The tab control's window class must be registered before a window can be based on it.
    InitCommonControlClasses(ICC_TAB_CLASSES);
    inherited::CreateParams(params);
    CreateSubClass(params, WC_TABCONTROLA);
    // Keeps the tab control from painting over its child windows.
    params.Style |= WS_CLIPCHILDREN;
}

void TTabControl::CreateWnd() {
    inherited::CreateWnd();
    // The tabs must exist before one can be selected, so the stored index is applied after
    // filling.
    FTabs->FillWindow();
    if (FTabIndex >= 0) SendMessageA(FHandle, TCM_SETCURSEL, FTabIndex, 0);
}

int TTabControl::TabIndex() const {
    // With a window the control itself is asked, as the user may have switched tabs; -1 means that
    // none is selected.
    if (FHandle) return static_cast<int>(SendMessageA(FHandle, TCM_GETCURSEL, 0, 0));
    return FTabIndex;
}

void TTabControl::SetTabIndex(int value) {
    FTabIndex = value;
    // The former selection comes back, -1 also for no selection: nothing to check.
    if (FHandle) SendMessageA(FHandle, TCM_SETCURSEL, value, 0);
}

bool TTabControl::CanChange() {
    // Starts as true, so the change goes ahead unless a handler clears it.
    bool allowChange = true;
    OnChanging(this, allowChange);
    return allowChange;
}

void TTabControl::Change() { OnChange(this); }

void TTabControl::WndProc(TMessage& message) {
    if (message.Msg == CN_NOTIFY) {
        switch (reinterpret_cast<const NMHDR*>(message.LParam)->code) {
        case TCN_SELCHANGING:
            // The answer is inverted: the control takes TRUE as a refusal to leave the current
            // tab.
            message.Result = CanChange() ? FALSE : TRUE;
            return;
        case TCN_SELCHANGE:
            // The control has already switched, so the new index is stored before OnChange runs
            // and is there if the window is created again.
            FTabIndex = TabIndex();
            Change();
            return;
        default: break;
        }
    }
    inherited::WndProc(message);
}
