/*
 * Nested start-ups and shut-downs share one count, so class registration and the core's start-up
 * run for the outermost pair only.
 */
#include "Classlib.h"

#include "CommonControls.h"
#include "StdControls.h"
#include "TForm.h"

namespace {
int StartCount = 0;

void RegisterControlClasses() {
    RegisterClass(TForm::StaticClass());
    RegisterCommonControlComponents();
    RegisterStdControls();
}

void UnregisterControlClasses() {
    UnregisterCommonControlComponents();
    UnregisterStdControls();
    UnRegisterClass(TForm::StaticClass());
}
}  // namespace

void ClasslibStartup() {
    if (StartCount++ > 0) return;
    RegisterControlClasses();
    try {
        ClasslibCoreStartup();
    } catch (...) {
        // Undoing both the registrations and the count leaves a later call free to start afresh.
        UnregisterControlClasses();
        --StartCount;
        throw;
    }
}

void ClasslibShutdown() {
    // A surplus shut-down leaves the count at zero.
    if (StartCount == 0 || --StartCount > 0) return;
    // The forms go with the application, while their classes are still registered.
    ClasslibCoreShutdown();
    UnregisterControlClasses();
}
