/*
 * Puts the settings of an edit box onto a native EDIT window. They are kept in fields, so they can
 * be set before there is a window, and CreateParams turns them into styles when one is made.
 * Read-only can be switched on an existing window, while the character case needs a new one. A
 * change of text reaches Change from TextChanged without a window and from EN_CHANGE with one, and
 * is not reported during loading.
 */
#include "TEdit.h"

#include "Exception.h"
#include "TApplication.h"
#include "TPropertyTable.h"

IMPLEMENT_COMPONENT(TEdit, TWinControl, &TEdit::Publish)

namespace {

const TEnumInfo& CharCaseNames() {
    static const TEnumInfo names{{"ecNormal", "ecUpperCase", "ecLowerCase"}};
    return names;
}

}  // namespace

void TEdit::Publish(TPropertyTable& table) {
    TPublisher<TEdit> p(table);
    p.Enum<TEditCharCase>("CharCase", CharCaseNames(), &TEdit::CharCase, &TEdit::SetCharCase, ecNormal);
    TControl::PublishLook<TEdit, clWindow, false>(p);
    p.Boolean("ReadOnly", &TEdit::ReadOnly, &TEdit::SetReadOnly, false);
    p.Str("Text", &TControl::Text, &TEdit::SetText);
    p.Integer("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder);
    p.Boolean("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, true);
    p.Event("OnChange", &TEdit::OnChange);
}

TEdit::TEdit() {
    FWidth = 121;
    FHeight = 21;
    FColor = clWindow;
    FTabStop = true;
}

void TEdit::CreateParams(TCreateParams& params) {
    inherited::CreateParams(params);
    CreateSubClass(params, "EDIT");
    params.Style |= ES_AUTOHSCROLL;
    if (FReadOnly) params.Style |= ES_READONLY;
    if (FCharCase == ecUpperCase) params.Style |= ES_UPPERCASE;
    if (FCharCase == ecLowerCase) params.Style |= ES_LOWERCASE;
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

String TEdit::CasedText(const String& value) const {
    switch (FCharCase) {
    case ecUpperCase: return AnsiUpperCase(value);
    case ecLowerCase: return AnsiLowerCase(value);
    case ecNormal: break;
    }
    return value;
}

// The case is applied before the base class sees the text: with ecUpperCase it gets "ABC" for
// "abc".
void TEdit::SetText(const String& value) { inherited::SetText(CasedText(value)); }

void TEdit::SetReadOnly(bool value) {
    if (FReadOnly == value) return;
    FReadOnly = value;
    // Without a window the field is enough, since CreateParams reads it when one is made.
    if (HandleAllocated() && !SendMessageA(FHandle, EM_SETREADONLY, value ? TRUE : FALSE, 0))
        RaiseLastWin32Error("EM_SETREADONLY");
}

void TEdit::SetCharCase(TEditCharCase value) {
    if (FCharCase == value) return;
    FCharCase = value;
    // The case styles take effect when the window is made; the text follows at once.
    RecreateWnd();
    // Going back to ecNormal does not restore the old letters: an "Abc" that became "ABC" stays
    // so.
    if (!IsLoading()) SetText(Text());
}

void TEdit::TextChanged() {
    // With a window the control reports the change itself (EN_CHANGE).
    if (!HandleAllocated() && !IsLoading()) Change();
}

void TEdit::Change() { OnChange(this); }

void TEdit::WndProc(TMessage& message) {
    if (message.Msg == CN_COMMAND && HIWORD(message.WParam) == EN_CHANGE) {
        if (!IsLoading()) Change();
        return;
    }
    inherited::WndProc(message);
}
