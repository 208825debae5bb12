// Restarting Windows so that files in use are replaced.
#pragma once

#include "routines_API.h"

// Asks Windows of the given kind to restart: Windows 95 at once, Windows NT (other
// than 3.5) once the process holds the shutdown privilege. Win32s, NT 3.5 and unknown
// kinds are not asked. False when no restart was started.
bool RequestRestart(TWindowsVersionKind kind);
