#include "routines_HiddenProcess.h"

#include "TApplication.h"
#include "cmp_TInstallContainer.h"
#include "routines_Exceptions.h"

#include <vector>

THiddenProcess::~THiddenProcess() { Close(); }

void THiddenProcess::Close() {
    if (FInfo.hThread) CloseHandle(FInfo.hThread);
    if (FInfo.hProcess) CloseHandle(FInfo.hProcess);
    FInfo = PROCESS_INFORMATION{};
}

bool THiddenProcess::Start(const String& commandLine, const String& dir, DWORD flags) {
    Close();
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, flags, nullptr,
                       dir.empty() ? nullptr : dir.c_str(), &startup, &FInfo))
        return true;
    FInfo = PROCESS_INFORMATION{};
    return false;
}

bool THiddenProcess::WaitWhileHandlingMessages(DWORD limitMs) {
    if (!FInfo.hProcess) return false;
    THeldQuit quit;  // a termination asked for meanwhile is the caller's, after the wait
    const DWORD start = GetTickCount();
    bool ended = false;
    for (;;) {
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= limitMs) break;
        DWORD woken = MsgWaitForMultipleObjects(1, &FInfo.hProcess, FALSE, limitMs - elapsed, QS_ALLINPUT);
        if (woken == WAIT_OBJECT_0) {
            ended = true;
            break;
        }
        if (woken != WAIT_OBJECT_0 + 1) break;
        HandleWaitingMessages(quit);
        if (RunCancelled()) throw EKRUserAbort();
    }
    return ended;
}

bool THiddenProcess::ExitCode(DWORD& code) const {
    return FInfo.hProcess && GetExitCodeProcess(FInfo.hProcess, &code) && code != STILL_ACTIVE;
}
