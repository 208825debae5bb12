#include "routines_HiddenProcess.h"

#include "TApplication.h"
#include "cmp_TInstallContainer.h"
#include "routines_Exceptions.h"

#include <vector>

namespace {

// Handles what is waiting in the thread's queue. Without the application object a
// termination request is kept for the caller's own loop to find.
void HandlePendingMessages(bool& quitSeen, WPARAM& quitCode) {
    if (Application) {
        Application->ProcessMessages();
        return;
    }
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            quitSeen = true;
            quitCode = msg.wParam;
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

}  // namespace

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
    bool quitSeen = false;
    WPARAM quitCode = 0;
    const DWORD start = GetTickCount();
    bool ended = false;
    try {
        for (;;) {
            const DWORD elapsed = GetTickCount() - start;
            if (elapsed >= limitMs) break;
            DWORD woken = MsgWaitForMultipleObjects(1, &FInfo.hProcess, FALSE, limitMs - elapsed, QS_ALLINPUT);
            if (woken == WAIT_OBJECT_0) {
                ended = true;
                break;
            }
            if (woken != WAIT_OBJECT_0 + 1) break;
            HandlePendingMessages(quitSeen, quitCode);
            if (RunCancelled()) throw EKRUserAbort();
        }
    } catch (...) {
        if (quitSeen) PostQuitMessage(static_cast<int>(quitCode));
        throw;
    }
    if (quitSeen) PostQuitMessage(static_cast<int>(quitCode));
    return ended;
}

bool THiddenProcess::ExitCode(DWORD& code) const {
    return FInfo.hProcess && GetExitCodeProcess(FInfo.hProcess, &code) && code != STILL_ACTIVE;
}
