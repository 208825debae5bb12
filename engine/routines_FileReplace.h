// Putting a newly written file in place of an existing one: now, when the old file
// can be replaced, or at the next restart when Windows holds it open.
#pragma once

#include "SysUtils.h"

#include <functional>

// The first name of the series Name with its extension replaced by ".1", ".2", ...
// (appended when Name has none) that names no file in Dir and is not Name itself.
String FindTemporaryName(const String& dir, const String& name);

enum TReplaceResult { rrReplaced, rrInUse, rrFailed };

// Moves From over To, which may exist; false with the system's error code.
using TMoveOver = std::function<bool(const String& from, const String& to, unsigned& errorCode)>;

// Another program holds Path open: it cannot be opened without sharing.
bool IsHeldOpen(const String& path);

// Moves NewPath over OldPath, which may exist, with Move. The old file is removed only
// in the same step that puts the new one in its place. A read-only old file loses that
// attribute first, as Windows replaces no read-only file. rrInUse when the old file
// could not be replaced because another program holds it open: it then stays
// writable, so that its replacement at the restart can succeed. rrFailed (with the
// system's error code) for any other failure, the old file untouched, its attributes
// given back.
TReplaceResult ReplaceExistingFile(const String& newPath, const String& oldPath, unsigned& errorCode,
                                   const TMoveOver& move);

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
