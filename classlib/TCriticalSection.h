// A lock for data that more than one thread may reach: a Win32 critical section, which
// every 32-bit Windows has. Enter/Leave pair as lock/unlock, so std::lock_guard holds it.
#pragma once

#include "Win.h"

class TCriticalSection {
public:
    TCriticalSection() { InitializeCriticalSection(&FSection); }
    ~TCriticalSection() { DeleteCriticalSection(&FSection); }
    TCriticalSection(const TCriticalSection&) = delete;
    TCriticalSection& operator=(const TCriticalSection&) = delete;

    void Enter() { EnterCriticalSection(&FSection); }
    void Leave() { LeaveCriticalSection(&FSection); }
    void lock() { Enter(); }
    void unlock() { Leave(); }

private:
    CRITICAL_SECTION FSection;
};
