#include "routines_FileReplace.h"

#include "TIniFile.h"
#include "TStrings.h"
#include "routines_API.h"
#include "routines_BatchFiles.h"
#include "routines_Strings.h"

String FindTemporaryName(const String& dir, const String& name) {
    String base = AddBackslash(dir);
    for (int n = 1;; ++n) {
        String candidate = ChangeFileExt(name, "." + IntToStr(n));
        if (!SameText(candidate, name) && !FileExists(base + candidate)) return candidate;
    }
}

bool IsHeldOpen(const String& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return false;
    }
    DWORD error = GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

TReplaceResult ReplaceExistingFile(const String& newPath, const String& oldPath, unsigned& errorCode,
                                   const TMoveOver& move) {
    const DWORD attributes = GetFileAttributesA(oldPath.c_str());
    const bool readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
    // A read-only file that cannot be made writable is left for the move to refuse.
    if (readOnly) SetFileAttributesA(oldPath.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    if (move(newPath, oldPath, errorCode)) return rrReplaced;
    // Whatever the move reported, only a file that someone holds open is in use: the
    // rest would fail at the restart just the same.
    if (IsHeldOpen(oldPath)) return rrInUse;
    if (readOnly) SetFileAttributesA(oldPath.c_str(), attributes);
    return rrFailed;
}

String ShortPathOrSelf(const String& path) {
    String shortPath = GetShortPath(path);
    return shortPath.empty() ? path : shortPath;
}

void AddWinInitRename(const String& shortOld, const String& shortNew) {
    TIniFile ini("WININIT.INI");
    ini.WriteString("Rename", shortOld, shortNew);
}

bool AddDelayedMove(const String& newPath, const String& oldPath) {
    return MoveFileExA(newPath.c_str(), oldPath.c_str(), MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING) != 0;
}

String WriteReplaceBatch(const String& shortNew, const String& shortOld) {
    // Made exclusively, so that no file of someone else's is ever written over.
    String batch = CreateTempFileWithExt(".bat");
    // Both steps wait for the new file: run a second time, by the restart and by the
    // run that finishes the installation in either order, the batch file changes
    // nothing more.
    String oldPath = BatchPath(shortOld), newPath = BatchPath(shortNew);
    TStringList lines;
    lines.Add("if exist " + newPath + " erase " + oldPath);
    lines.Add("if exist " + newPath + " move " + newPath + " " + oldPath);
    try {
        lines.SaveToFile(batch);
    } catch (...) {
        DeleteFileA(batch.c_str());
        throw;
    }
    return batch;
}
