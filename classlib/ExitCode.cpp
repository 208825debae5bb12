/*
 * Both functions share one plain int, so the last call wins.
 */
#include "ExitCode.h"

namespace {
int CurrentExitCode = 0;
}

int ExitCode() { return CurrentExitCode; }

void SetExitCode(int code) { CurrentExitCode = code; }
