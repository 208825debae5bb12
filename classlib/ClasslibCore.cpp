#include "Classlib.h"

#include "ExitCode.h"
#include "TApplication.h"

namespace {
int StartCount = 0;
}

void ClasslibCoreStartup() {
    if (StartCount++ > 0) return;
    SetExitCode(0);
    try {
        Application = Construct<TApplication>(nullptr);
    } catch (...) {
        --StartCount;
        throw;
    }
}

void ClasslibCoreShutdown() {
    if (StartCount == 0 || --StartCount > 0) return;
    // The forms that the application frees may still reach it while they go.
    TApplication* app = Application;
    app->Free();
    Application = nullptr;
}
