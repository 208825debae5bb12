// Programs that the installer starts with their window hidden (self-registering
// servers, batch files), and the wait for their end, during which the installer's own
// windows stay alive.
#pragma once

#include "Win.h"
#include "SysUtils.h"

class THiddenProcess {
public:
    THiddenProcess() = default;
    ~THiddenProcess();
    THiddenProcess(const THiddenProcess&) = delete;
    THiddenProcess& operator=(const THiddenProcess&) = delete;

    // Starts CommandLine with its window hidden, in Dir (the installer's own current
    // directory when empty), with the creation flags Flags. False, with the system's
    // error left for GetLastError, when it could not be started.
    bool Start(const String& commandLine, const String& dir = String(), DWORD flags = 0);
    // Waits at most LimitMs for the program to end while the application handles its
    // messages: the pages repaint, Cancel works, and a program that sends a message to
    // the installer's windows is answered. A Cancel of the run meanwhile raises
    // EKRUserAbort and leaves the program running. False when the time ran out.
    bool WaitWhileHandlingMessages(DWORD limitMs);
    // The exit status of the ended program; false when there is none.
    bool ExitCode(DWORD& code) const;

private:
    PROCESS_INFORMATION FInfo{};
    void Close();
};
