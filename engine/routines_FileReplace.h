// Putting a newly written file in place of an existing one: now, when the old file
// can be replaced, or at the next restart when Windows holds it open.
#pragma once

#include "SysUtils.h"

// The first name of the series Name with its extension replaced by ".1", ".2", ...
// (appended when Name has none) that names no file in Dir and is not Name itself.
String FindTemporaryName(const String& dir, const String& name);

enum TReplaceResult { rrReplaced, rrInUse, rrFailed };

// Moves NewPath over OldPath, which may exist. The old file is removed only in the
// same step that puts the new one in its place. rrInUse when the old file exists and
// cannot be replaced now; rrFailed (with the system's error code) for any other
// failure, the old file untouched.
TReplaceResult ReplaceExistingFile(const String& newPath, const String& oldPath, unsigned& errorCode);

// The system's short form of an existing path, or the path itself when it has none.
String ShortPathOrSelf(const String& path);

// The [Rename] line of WININIT.INI that makes Windows 95 move ShortNew over ShortOld
// while it starts; EIniFileException "Unable to write to %s" when it cannot be written.
void AddWinInitRename(const String& shortOld, const String& shortNew);

// The delayed move of NewPath over OldPath at the next restart, replacing the old
// file then. False when the system refuses it.
bool AddDelayedMove(const String& newPath, const String& oldPath);

// Writes a new batch file in the temporary directory that erases ShortOld and moves
// ShortNew in its place, the paths quoted, both steps only while ShortNew exists, so
// that running it again does no harm; returns its full name.
String WriteReplaceBatch(const String& shortNew, const String& shortOld);
