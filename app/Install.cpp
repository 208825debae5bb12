// The program entry of the installer: the units start, the application creates the
// main form from its description and runs until it terminates, the units stop.

#include "Classlib.h"
#include "ExitCode.h"
#include "FormUnits.h"
#include "MyInstall.h"
#include "TApplication.h"
#include "cmp_GrabCall.h"
#include "cmp_TInstall.h"

namespace {

// In unit order; each start-up runs those of the units it uses. The engine's units
// register every installation component class that a form description may name.
void StartUnits() {
    ClasslibStartup();
    cmp_TInstall_Initialize();
    cmp_GrabCall_Initialize();
    StartFormUnits();
}

void StopUnits() {
    // The forms go first, while the units that their components use still stand.
    if (Application) Application->DestroyComponents();
    StopFormUnits();
    cmp_GrabCall_Finalize();
    cmp_TInstall_Finalize();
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
        // installation, and runs the finish run after a restart) is shown directly:
        // the handler that components may have put on the application went with the
        // form that failed.
        SetExitCode(ExitRunFailed);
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
