// The program entry of the installer: the units start, the application creates the
// main form from its description and runs until it terminates, the units stop.

#include "Classlib.h"
#include "ExitCode.h"
#include "FormUnits.h"
#include "MyInstall.h"
#include "TApplication.h"
#include "cmp_GrabCall.h"
#include "cmp_Rotate3DLabel.h"
#include "cmp_TBackDrop.h"
#include "cmp_TInstallBDE.h"
#include "cmp_TInstall.h"
#include "cmp_TInstallShellLink.h"
#include "cmp_TTranslator.h"
#include "routines_WizardUnits.h"

namespace {

// In unit order; each start-up runs those of the units it uses. The engine's units
// register every installation component class that a form description may name.
void StartUnits() {
    ClasslibStartup();
    cmp_TTranslator_Initialize();
    cmp_TInstall_Initialize();
    cmp_GrabCall_Initialize();
    cmp_TBackDrop_Initialize();
    cmp_Rotate3DLabel_Initialize();
    cmp_TInstallShellLink_Initialize();
    cmp_TInstallBDE_Initialize();
    StartWizardUnits();
    StartFormUnits();
}

void StopUnits() {
    // The forms go first, while the units that their components use still stand.
    if (Application) Application->DestroyComponents();
    StopFormUnits();
    StopWizardUnits();
    cmp_TInstallBDE_Finalize();
    cmp_TInstallShellLink_Finalize();
    cmp_Rotate3DLabel_Finalize();
    cmp_TBackDrop_Finalize();
    cmp_GrabCall_Finalize();
    cmp_TInstall_Finalize();
    cmp_TTranslator_Finalize();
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
