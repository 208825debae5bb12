/*
 * System error codes become EWin32Error exceptions here, with each helper passing down to
 * RaiseWin32Error.
 */
#include "Exception.h"

void Abort() {
    throw EAbort("Operation aborted");
}

void RaiseWin32Error(unsigned errorCode, const String& operation) {
    String text = SysErrorMessage(errorCode);
    // A code without system text still gets a message, such as "error 5000".
    if (text.empty()) text = "error " + IntToStr(errorCode);
    throw EWin32Error(operation.empty() ? text : operation + ": " + text);
}

void RaiseLastWin32Error(const String& operation) {
    RaiseWin32Error(GetLastError(), operation);
}

void Win32Check(bool succeeded, const String& operation) {
    if (!succeeded) RaiseLastWin32Error(operation);
}
