// What Windows learns about an installed file: the shared-library counters, the
// list of help files, and the self-registration of ActiveX servers.
#pragma once

#include "SysUtils.h"
#include "Win.h"

extern const char* const SharedDLLsKey;
extern const char* const HelpFilesKey;

// Raises the shared-library counter of Path by one: in place when an earlier
// installation keeps it under the short (8.3) name, else under the full path
// (starting from 0). False, with the system's error code, when the SharedDLLs key
// cannot be opened; a failed write raises its registry error.
bool IncrementSharedDLLCount(const String& path, unsigned& errorCode);

// The counter kept for Path (under the short name first), or -1 when there is none.
int ReadSharedDLLCount(const String& path);

// One program less uses Path: its counter (under the short name first) is lowered by
// one, and deleted when it reaches 0. The counter's new value, 0 when it was deleted,
// -1 when Path has none. A counter that is no number is left alone and keeps the file
// (the result is then 1).
int DecrementSharedDLLCount(const String& path);

// Enters FileName (upper-cased) in the system's list of help files with its directory.
void RegisterHelpFile(const String& fileName, const String& dir);

// The first translation of the file's version information holds an
// "OLESelfRegister" entry, whatever its value.
bool HasOleSelfRegisterEntry(const String& path);

// Calls the library's DllRegisterServer. The messages name ComponentName.
void RegisterActiveXLibraryFile(const String& path, const String& componentName);
// A server that has not registered itself by then is taken for a failure.
constexpr DWORD ServerRegistrationLimitMs = 5 * 60 * 1000;

// Runs the server with "/REGSERVER" and waits for it, at most LimitMs, while the
// installer's windows stay alive; a start failure, an exit code other than 0 or a
// server that does not end in time raises, a Cancel of the run raises EKRUserAbort.
// The messages name ComponentName.
void RegisterActiveXServerFile(const String& path, const String& componentName,
                               DWORD limitMs = ServerRegistrationLimitMs);
