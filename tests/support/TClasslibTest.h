// A test fixture with fresh class-library globals: the application object is made
// for each test and freed after it, and no message is left for the next test.
#pragma once

#include "Classlib.h"
#include "TApplication.h"

#include <gtest/gtest.h>

class TClasslibTest : public ::testing::Test {
protected:
    void SetUp() override { ClasslibStartup(); }
    void TearDown() override {
        ClasslibShutdown();
        DrainMessages();
    }

    // Removes every message of the thread's queue, a pending quit request included.
    static void DrainMessages() {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
};
