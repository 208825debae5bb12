// The notification with which GoogleTest starts threads of its own, made of a Win32
// event: GoogleTest's own is made of std::mutex and std::condition_variable, which the
// C++ library of the toolchain's win32 thread model does not have. It is read before
// every GoogleTest header (a forced include of GoogleTest's targets), which then take it
// in place of their own.
#pragma once

#include <windows.h>

namespace testing {
namespace internal {

class Notification {
public:
    Notification() : FEvent(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
    ~Notification() {
        if (FEvent) CloseHandle(FEvent);
    }
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    void Notify() { SetEvent(FEvent); }
    void WaitForNotification() { WaitForSingleObject(FEvent, INFINITE); }

private:
    HANDLE FEvent;
};

}  // namespace internal
}  // namespace testing

#define GTEST_HAS_NOTIFICATION_ 1
