// Start-up and shut-down of the class library's globals: the application object and
// the registration of the classes that form descriptions may name. Calls nest: only
// the first start-up and the matching last shut-down do the work.
#pragma once

void ClasslibStartup();
void ClasslibShutdown();
