/*
 * Message dialogs are built by turning a type and a button set into message box flags and a
 * caption. Both public functions end in one helper, which goes through the application object when
 * it exists and calls the system directly otherwise.
 */
#include "Dialogs.h"

#include "Exception.h"
#include "TApplication.h"

namespace {

// The first matching group wins, and buttons outside it are dropped: mbYes with mbRetry gives
// Yes/No, while mbYes with mbCancel gives Yes/No/Cancel. An empty set still gets an OK button.
UINT ButtonFlags(TMsgDlgButtons buttons) {
    bool cancel = buttons.Contains(mbCancel);
    if (buttons.Contains(mbYes) || buttons.Contains(mbNo)) return cancel ? MB_YESNOCANCEL : MB_YESNO;
    if (buttons.Contains(mbAbort) || buttons.Contains(mbIgnore)) return MB_ABORTRETRYIGNORE;
    if (buttons.Contains(mbRetry)) return MB_RETRYCANCEL;
    return cancel ? MB_OKCANCEL : MB_OK;
}

UINT IconFlags(TMsgDlgType type) {
    switch (type) {
    case mtWarning: return MB_ICONWARNING;
    case mtError: return MB_ICONERROR;
    case mtInformation: return MB_ICONINFORMATION;
    case mtConfirmation: return MB_ICONQUESTION;
    case mtCustom: break;
    }
    return 0;
}

String DialogCaption(TMsgDlgType type) {
    switch (type) {
    case mtWarning: return "Warning";
    case mtError: return "Error";
    case mtInformation: return "Information";
    case mtConfirmation: return "Confirm";
    case mtCustom: break;
    }
    return Application ? Application->Title() : String();
}

int ShowBox(const String& text, const String& caption, UINT flags) {
    if (Application) return Application->MessageBox(text, caption, flags);
    int result = MessageBoxA(nullptr, text.c_str(), caption.c_str(), flags);
    // The system returns zero only when the box could not be shown, never for a button.
    if (result == 0) RaiseLastWin32Error("MessageBox");
    return result;
}

}  // namespace

TModalResult MessageDlg(const String& msg, TMsgDlgType type, TMsgDlgButtons buttons, int) {
    // The message box's IDOK ... IDNO are the modal results themselves.
    return ShowBox(msg, DialogCaption(type), ButtonFlags(buttons) | IconFlags(type));
}

void ShowMessage(const String& msg) { ShowBox(msg, Application ? Application->Title() : String(), MB_OK); }
