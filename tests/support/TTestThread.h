// A helper thread of a test (answering a box, watching for a window): it runs its body
// from Start and is joined by Join or, at the latest, when it is destroyed.
#pragma once

#include "Win.h"

#include <functional>

class TTestThread {
public:
    TTestThread() = default;
    explicit TTestThread(std::function<void()> body) { Start(std::move(body)); }
    ~TTestThread() { Join(); }
    TTestThread(const TTestThread&) = delete;
    TTestThread& operator=(const TTestThread&) = delete;

    // Joins a thread still running from an earlier Start, then runs Body on a new one.
    void Start(std::function<void()> body);
    // Waits until the body has returned; does nothing when no thread runs.
    void Join();
    bool Joinable() const { return FHandle != nullptr; }

private:
    std::function<void()> FBody;
    HANDLE FHandle = nullptr;

    static unsigned __stdcall Run(void* self);
};
