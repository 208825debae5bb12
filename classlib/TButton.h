// Push buttons: the native BUTTON control. A click sets the form's ModalResult to
// the button's (when it has one) and fires OnClick; Enter in the form clicks the
// default button, Escape the cancel button (TForm::DialogKey).
#pragma once

#include "TWinControl.h"

class TButton : public TWinControl {
    DECLARE_CLASS(TButton, TWinControl)
public:
    TButton();

    bool Default() const { return FDefault; }
    void SetDefault(bool value);
    bool Cancel() const { return FCancel; }
    void SetCancel(bool value) { FCancel = value; }
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult value) { FModalResult = value; }

    void Click() override;
    bool DialogKey(WPARAM key, bool target) override;
    bool DialogChar(char key) override;
    void WndProc(TMessage& message) override;

    static void Publish(TPropertyTable& table);

protected:
    void CreateParams(TCreateParams& params) override;

private:
    bool FDefault = false;
    bool FCancel = false;
    TModalResult FModalResult = mrNone;
};

// The properties that every button class publishes.
template <class C>
void PublishButton(TPublisher<C>& p) {
    p.Boolean("Cancel", &TButton::Cancel, &TButton::SetCancel, false);
    p.Str("Caption", &TControl::Caption, &TControl::SetCaption);
    p.Boolean("Default", &TButton::Default, &TButton::SetDefault, false);
    p.Object("Font", &TControl::Font).Stored = &TControl::FontStored;
    p.Integer("ModalResult", &TButton::ModalResult, &TButton::SetModalResult, 0);
    p.Boolean("ParentFont", &TControl::ParentFont, &TControl::SetParentFont, true);
    p.Integer("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder);
    p.Boolean("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, true);
    p.Event("OnClick", &TControl::OnClick);
}
