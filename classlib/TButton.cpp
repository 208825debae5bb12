/*
 * Brings the ways of pressing a push button together in the virtual Click: BN_CLICKED from the
 * native control, Enter or Escape through DialogKey, the accelerator through DialogChar. Click
 * sets a modal result on the parent form, then runs the inherited click.
 */
#include "TButton.h"

#include "TForm.h"
#include "TPropertyTable.h"

IMPLEMENT_COMPONENT(TButton, TWinControl, &TButton::Publish)

void TButton::Publish(TPropertyTable& table) {
    TPublisher<TButton> p(table);
    PublishButton(p);
}

TButton::TButton() {
    FWidth = 75;
    FHeight = 25;
    FTabStop = true;
}

void TButton::CreateParams(TCreateParams& params) {
    inherited::CreateParams(params);
    CreateSubClass(params, "BUTTON");
    params.Style |= FDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

void TButton::SetDefault(bool value) {
    if (FDefault == value) return;
    FDefault = value;
    // CreateParams picks the style from this flag, so a window that already exists has to be made
    // again.
    if (HandleAllocated() && !IsLoading()) RecreateWnd();
}

void TButton::Click() {
    // The form's result first: an OnClick handler may still change it.
    if (FModalResult != mrNone)
        if (TForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
    inherited::Click();
}

bool TButton::DialogKey(WPARAM key, bool target) {
    // With target set, Enter clicks this button even if it is not the default.
    bool takes = (key == VK_RETURN && (target || FDefault)) || (key == VK_ESCAPE && FCancel);
    if (!takes || !HandleAllocated() || !IsWindowVisible(FHandle) || !IsWindowEnabled(FHandle)) return false;
    Click();
    return true;
}

bool TButton::DialogChar(char key) {
    if (!IsAccel(key, Caption()) || !HandleAllocated() || !IsWindowVisible(FHandle) || !IsWindowEnabled(FHandle))
        return false;
    Click();
    return true;
}

void TButton::WndProc(TMessage& message) {
    if (message.Msg == CN_COMMAND && HIWORD(message.WParam) == BN_CLICKED) {
        Click();
        return;
    }
    inherited::WndProc(message);
}
