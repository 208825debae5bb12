// The exit status that the program returns when it ends (0 unless set).
#pragma once

int ExitCode();
void SetExitCode(int code);
