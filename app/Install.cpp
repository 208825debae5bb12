// The program entry of the installer: the units start, the application creates the
// main form from its description and runs until it terminates, the units stop.

#include "Classlib.h"
#include "ExitCode.h"
#include "MyInstall.h"
#include "TApplication.h"

namespace {

// In unit order; each start-up runs those of the units it uses.
void StartUnits() {
    ClasslibStartup();
    // The installation's own units start here.
}

void StopUnits() {
    // The installation's own units stop here, in reverse order.
    ClasslibShutdown();
}

void ShowQuietly(const Exception& e) noexcept {
    try {
        if (Application) Application->ShowException(e);
    } catch (...) {
        // Not even a message box: nothing is left to tell the user with.
    }
}

// To be called inside a catch block.
void ShowStartupFailure() noexcept {
    try {
        throw;
    } catch (const EAbort&) {
    } catch (const Exception& e) {
        ShowQuietly(e);
    } catch (const std::exception& e) {
        ShowQuietly(Exception(e.what()));
    } catch (...) {
    }
}

void RunApplication() {
    try {
        Application->Initialize();
        Application->SetTitle("Install");
        Application->CreateForm(Form1);
        Application->Run();
    } catch (...) {
        // An exception escaping the start (creating the main form reads the whole
        // installation) is shown directly: the handler that components may have put on
        // the application went with the form that failed.
        ShowStartupFailure();
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    try {
        StartUnits();
    } catch (...) {
        ShowStartupFailure();
        return 1;
    }
    RunApplication();
    try {
        StopUnits();
    } catch (...) {
        ShowStartupFailure();
    }
    return ExitCode();
}
