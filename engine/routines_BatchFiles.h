// Batch files that the installer leaves to the command interpreter: paths written so
// that the interpreter reads them back whole, and starting one with its window hidden.
#pragma once

#include "SysUtils.h"

// A path as one argument of a batch-file line: in double quotes, every percent sign
// doubled, since the interpreter would take it for the start of a variable.
String BatchPath(const String& path);

// Batch files here are run by the NT family's cmd.exe rather than by command.com:
// judged by COMSPEC, by the kind of Windows when that is not set.
bool CommandInterpreterIsCmd();

// The command line that has the command interpreter Interpreter (cmd.exe when Cmd,
// else command.com) run Batch, whatever characters its path holds.
String BatchCommandLine(const String& batch, bool cmd, const String& interpreter);

// Starts Batch through the command interpreter with its window hidden, in the batch
// file's own directory (never in a directory that the batch file may remove). With
// WaitMs above 0 it waits that long for the batch file to end, the installer's windows
// alive meanwhile. False when it could not be started, or, waited for, did not end
// within WaitMs or ended with an exit status other than 0.
bool RunBatchFile(const String& batch, DWORD waitMs);
