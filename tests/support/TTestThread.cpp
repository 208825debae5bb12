#include "TTestThread.h"

#include "Exception.h"

#include <process.h>

void TTestThread::Start(std::function<void()> body) {
    Join();
    FBody = std::move(body);
    // The C run-time's own start keeps its per-thread data right for the body.
    uintptr_t handle = _beginthreadex(nullptr, 0, &TTestThread::Run, this, 0, nullptr);
    if (handle == 0) RaiseLastWin32Error("_beginthreadex");
    FHandle = reinterpret_cast<HANDLE>(handle);
}

void TTestThread::Join() {
    if (!FHandle) return;
    WaitForSingleObject(FHandle, INFINITE);
    CloseHandle(FHandle);
    FHandle = nullptr;
}

unsigned __stdcall TTestThread::Run(void* self) {
    static_cast<TTestThread*>(self)->FBody();
    return 0;
}
