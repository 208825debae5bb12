#include "routines_BatchFiles.h"

#include "Exception.h"
#include "routines_API.h"
#include "routines_HiddenProcess.h"
#include "routines_Strings.h"

namespace {

String EnvironmentValue(const char* name) {
    char buffer[MAX_PATH + 1];
    DWORD n = GetEnvironmentVariableA(name, buffer, sizeof buffer);
    // A value that does not fit makes the call return the size it needs, so both an unset and an
    // overlong value read as empty. With 261 bytes, 260 characters still fit.
    if (n == 0 || n >= sizeof buffer) return String();
    return String(buffer, n);
}

String CommandInterpreter() {
    String comspec = EnvironmentValue("COMSPEC");
    if (!comspec.empty()) return comspec;
    return CommandInterpreterIsCmd() ? "cmd.exe" : "command.com";
}

}  // namespace

String BatchPath(const String& path) { return "\"" + StringReplaceAll(path, "%", "%%") + "\""; }

bool CommandInterpreterIsCmd() {
    String comspec = EnvironmentValue("COMSPEC");
    if (!comspec.empty()) return SameText(ExtractFileName(comspec), "cmd.exe");
    try {
        TWindowsVersionKind kind = GetWindowsVersionKind();
        return kind == wkWindowsNT || kind == wkWindowsNT35;
    } catch (const Exception&) {
        // When the kind of Windows cannot be found out, cmd.exe is assumed.
        return true;
    }
}

String BatchCommandLine(const String& batch, bool cmd, const String& interpreter) {
    if (cmd) {
        // cmd.exe takes away the first and the last quote of what follows /c unless
        // the quoted part is plain enough; quoted once more, the path keeps its own
        // quotes whatever it holds (blanks beside & ( ) ^ @ |).
        return Quoted(interpreter) + " /c \"" + Quoted(batch) + "\"";
    }
    // command.com takes the short form of a long name.
    String target = GetShortPath(batch);
    return Quoted(interpreter) + " /c " + (target.empty() ? batch : target);
}

bool RunBatchFile(const String& batch, DWORD waitMs) {
    String command = BatchCommandLine(batch, CommandInterpreterIsCmd(), CommandInterpreter());
    String dir = RemoveBackslash(ExtractFilePath(batch));
    THiddenProcess process;
    // A console of its own, hidden: the batch file writes into no one else's.
    if (!process.Start(command, dir, CREATE_NEW_CONSOLE)) return false;
    if (waitMs == 0) return true;
    DWORD exitCode = 0;
    return process.WaitWhileHandlingMessages(waitMs) && process.ExitCode(exitCode) && exitCode == 0;
}
