// The Windows and system directories, short path names, the kind of Windows that runs
// the program, and temporary files.
//
// Unit start-up. Every unit of the system has a pair <unit>_Initialize() and
// <unit>_Finalize(), guarded by a counter: the first Initialize starts the units it
// uses, then makes the unit's globals; the last matching Finalize frees them and shuts
// those units down again. A start-up that fails leaves the counter as it was, so it
// can be tried again. Nothing happens in static constructors.
#pragma once

#include "SysUtils.h"

#include <cstdint>

enum TWindowsVersionKind : uint8_t { wkWin32s, wkWindows95, wkWindowsNT, wkWindowsNT35, wkUnknown };

// The Windows directory and the system directory as the system reports them (no
// trailing backslash except for a root), read by the unit's start-up.
extern String GlobalWindowsDir;
extern String GlobalSystemDir;

// The short (8.3) form of an existing path of at most 400 characters; empty when the
// system gives none (missing file, longer path).
String GetShortPath(const String& path);

// The kind of Windows that runs the program; EAPIRoutines when the version cannot be had.
TWindowsVersionKind GetWindowsVersionKind();
// The kind that a reported platform id and version stand for.
TWindowsVersionKind WindowsVersionKindOf(uint32_t platformId, uint32_t majorVersion, uint32_t minorVersion);

// The full name of a new, uniquely named file bat<hex>.tmp in the temporary directory.
// Unless Keep is set the file is deleted again and only the name is returned.
// EAPIRoutines "Cannot create a temporary file" when no file can be made.
String MakeTempFileName(bool keep);
// Creates a new empty file Dir\<Prefix><hex number><Extension> (an empty Dir is the
// current directory) and returns its full name. The numbers are tried from FirstNumber
// on, from 1 to FFFF and round again, until a name is free: a name that exists
// already, whatever it is, is never opened, as the file is created exclusively. EAPIRoutines "Cannot create a temporary file" when no
// file can be made.
String CreateUniqueFile(const String& dir, const String& prefix, const String& extension, unsigned firstNumber);
// Creates a new empty file bat<hex><Extension> (Extension with its dot, e.g. ".bat") in
// the temporary directory and returns its full name. The file is created exclusively:
// a name that exists already, whatever it is, is never opened; another name is tried.
// EAPIRoutines "Cannot create a temporary file" when no file can be made.
String CreateTempFileWithExt(const String& extension);

// Moves From over To, replacing To. Where the system has no MoveFileEx (Windows 95)
// it replaces by renames (ReplaceFileByRenames). False with the system's error code
// when it failed.
bool ReplaceFileByMove(const String& from, const String& to, unsigned& errorCode);
// Replaces To by From with plain renames: To is renamed aside, From takes its name,
// and only then is the old file deleted; when From cannot be moved in, the old file
// gets its name back, so a failed replacement never loses To. False with the system's
// error code when it failed.
bool ReplaceFileByRenames(const String& from, const String& to, unsigned& errorCode);

void routines_API_Initialize();
void routines_API_Finalize();
