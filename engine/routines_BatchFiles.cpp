/*
 * Starts batch files through the command interpreter and writes paths in the form it can read
 * back. COMSPEC decides both which program is run and which quoting its command line gets; when it
 * is unset, the kind of Windows decides both, so the two choices agree.
 */
#include "routines_BatchFiles.h"

#include "Exception.h"
#include "routines_API.h"
#include "routines_Strings.h"

#include <vector>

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

// Owns the two handles of a started process.
class TProcessHandles {
public:
    explicit TProcessHandles(const PROCESS_INFORMATION& info) : FInfo(info) {}
    ~TProcessHandles() {
        CloseHandle(FInfo.hThread);
        CloseHandle(FInfo.hProcess);
    }
    // A copy would close the same handles a second time.
    TProcessHandles(const TProcessHandles&) = delete;
    TProcessHandles& operator=(const TProcessHandles&) = delete;
    HANDLE Process() const { return FInfo.hProcess; }

private:
    PROCESS_INFORMATION FInfo;
};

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

bool RunBatchFile(const String& batch, DWORD waitMs) {
    String interpreter = CommandInterpreter();
    // command.com takes the short form of a long name; cmd.exe takes it quoted.
    String target = CommandInterpreterIsCmd() ? "\"" + batch + "\"" : GetShortPath(batch);
    // Without a short form the name is passed on as given, unquoted.
    if (target.empty()) target = batch;
    String command = "\"" + interpreter + "\" /c " + target;
    // CreateProcessA wants a writable, zero-terminated buffer, which the String's constant text is
    // not.
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    String dir = RemoveBackslash(ExtractFilePath(batch));
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION info{};
    // A console of its own, hidden: the batch file writes into no one else's.
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr,
                        dir.empty() ? nullptr : dir.c_str(), &startup, &info))
        return false;
    TProcessHandles process(info);
    if (waitMs == 0) return true;
    // On a timeout only the handles are closed; the batch file goes on running.
    return WaitForSingleObject(process.Process(), waitMs) == WAIT_OBJECT_0;
}
