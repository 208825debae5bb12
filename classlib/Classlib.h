// Start-up and shut-down of the class library's globals. Calls nest: only the first
// start-up and the matching last shut-down do the work.
#pragma once

// The application object only: enough for components that process messages while
// they work (the archive component), without the controls, which a small program
// such as the loading program then does not carry.
void ClasslibCoreStartup();
void ClasslibCoreShutdown();

// The core, and the registration of the form and control classes that form
// descriptions may name.
void ClasslibStartup();
void ClasslibShutdown();
