// Message dialogs over the system's message box.
#pragma once

#include "SysUtils.h"
#include "TControl.h"
#include "TSet.h"

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp };
using TMsgDlgButtons = TSet<TMsgDlgBtn>;

// Shows Msg with the buttons of the system message box that best match Buttons
// (Yes/No[/Cancel], Abort/Retry/Ignore, Retry/Cancel, OK[/Cancel]) and returns the
// modal result of the button pressed. The caption names the type ("Warning", "Error",
// "Information", "Confirm"); mtCustom shows the application's title.
TModalResult MessageDlg(const String& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext = 0);

// Shows Msg with an OK button under the application's title.
void ShowMessage(const String& msg);
