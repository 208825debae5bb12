#include "Classlib.h"

#include "ExitCode.h"
#include "TApplication.h"
#include "TForm.h"

namespace {
int StartCount = 0;
}

void ClasslibStartup() {
    if (StartCount++ > 0) return;
    SetExitCode(0);
    RegisterClass(TForm::StaticClass());
    try {
        Application = Construct<TApplication>(nullptr);
    } catch (...) {
        UnRegisterClass(TForm::StaticClass());
        --StartCount;
        throw;
    }
}

void ClasslibShutdown() {
    if (StartCount == 0 || --StartCount > 0) return;
    // The forms that the application frees may still reach it while they go.
    TApplication* app = Application;
    app->Free();
    Application = nullptr;
    UnRegisterClass(TForm::StaticClass());
}
