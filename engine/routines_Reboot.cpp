/*
 * Restarts Windows through ExitWindowsEx, on Windows NT after first switching on the shutdown
 * privilege in the process token; TTokenHandle closes the token on each way out.
 */
#include "routines_Reboot.h"

namespace {

class TTokenHandle {
public:
    TTokenHandle() = default;
    ~TTokenHandle() {
        if (FHandle) CloseHandle(FHandle);
    }
    TTokenHandle(const TTokenHandle&) = delete;
    TTokenHandle& operator=(const TTokenHandle&) = delete;
    // Gives the API the place to write the handle. Use it once per object: a second handle would
    // overwrite the first, which would then stay open.
    HANDLE* Receive() { return &FHandle; }
    HANDLE Get() const { return FHandle; }

private:
    HANDLE FHandle = nullptr;
};

bool EnableShutdownPrivilege() {
    TTokenHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, token.Receive())) return false;
    TOKEN_PRIVILEGES privileges{};
    if (!LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &privileges.Privileges[0].Luid)) return false;
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    return AdjustTokenPrivileges(token.Get(), FALSE, &privileges, 0, nullptr, nullptr) != 0;
}

}  // namespace

bool RequestRestart(TWindowsVersionKind kind) {
    switch (kind) {
        case wkWindows95: return ExitWindowsEx(EWX_REBOOT, 0) != 0;
        case wkWindowsNT: return EnableShutdownPrivilege() && ExitWindowsEx(EWX_REBOOT, 0) != 0;
        default: return false;
    }
}
