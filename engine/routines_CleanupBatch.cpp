#include "routines_CleanupBatch.h"

#include "TStrings.h"
#include "routines_API.h"
#include "routines_BatchFiles.h"
#include "routines_FileReplace.h"
#include "routines_LoaderMarker.h"
#include "routines_Strings.h"

#include <algorithm>

namespace {

// The forms a path is compared in: its full long form and, when it exists, its
// short form, both in capitals, without a trailing backslash.
struct TPathForms {
    String Long;
    String Short;
};

TPathForms FormsOf(const String& path) {
    TPathForms forms;
    forms.Long = AnsiUpperCase(RemoveBackslash(ExpandFileName(path)));
    String shortPath = GetShortPath(path);
    if (!shortPath.empty()) forms.Short = AnsiUpperCase(RemoveBackslash(ExpandFileName(shortPath)));
    return forms;
}

bool SameOrBelow(const String& path, const String& dir) {
    if (path.empty() || dir.empty()) return false;
    return path == dir || path.rfind(dir + "\\", 0) == 0;
}

// Other is Dir itself or lies inside it.
bool Covers(const TPathForms& dir, const TPathForms& other) {
    return SameOrBelow(other.Long, dir.Long) || SameOrBelow(other.Short, dir.Short);
}

bool IsDriveRoot(const String& dir) {
    String full = RemoveBackslash(ExpandFileName(dir));
    return full.empty() || SameText(full, RemoveBackslash(ExtractFileDrive(full)));
}

// Two counters, grown by one letter a try: a bounded loop that command.com can run as
// well as cmd.exe, which alone can count. Ping waits a second between its two echoes
// on every Windows, with neither interpreter knowing a pause of its own.
const char* const TryCounter = "n1";
const char* const RoundCounter = "n2";
const char* const Pause = "ping -n 2 127.0.0.1 >nul";

String Letters(int count) { return String(static_cast<size_t>(std::clamp(count, 1, 26)), 'x'); }

// Grows Counter by one letter and goes back for another try until it reaches Limit.
void CountTry(std::vector<String>& lines, const String& counter, const String& limit) {
    lines.push_back("set " + counter + "=%" + counter + "%x");
    lines.push_back("if not \"%" + counter + "%\"==\"" + limit + "\" goto again");
    lines.push_back("set " + counter + "=");
}

}  // namespace

std::vector<String> CleanupBatchLines(const TCleanupBatch& batch) {
    String installer = BatchPath(batch.Installer);
    std::vector<String> lines{"@echo off", String("set ") + TryCounter + "=", String("set ") + RoundCounter + "=",
                              ":again"};
    lines.push_back("if not exist " + installer + " goto gone");
    lines.push_back("erase " + installer);
    lines.push_back("if not exist " + installer + " goto gone");
    lines.push_back(Pause);
    CountTry(lines, TryCounter, Letters(batch.TriesPerRound));
    CountTry(lines, RoundCounter, Letters(batch.Rounds));
    lines.push_back(":gone");
    if (!batch.Directory.empty())
        lines.push_back((batch.Cmd ? "rmdir /s /q " : "deltree /y ") + BatchPath(batch.Directory));
    String pif = BatchPath(ChangeFileExt(batch.BatchFile, ".PIF"));
    lines.push_back("if exist " + pif + " erase " + pif);
    lines.push_back("erase " + BatchPath(batch.BatchFile));
    return lines;
}

bool MayRemoveInstallerDir(const String& dir, const std::vector<String>& keep) {
    if (Trim(dir).empty() || IsDriveRoot(dir) || !IsLoaderDirectory(dir)) return false;
    TPathForms forms = FormsOf(dir);
    for (const String& kept : keep)
        if (!Trim(kept).empty() && Covers(forms, FormsOf(kept))) return false;
    return true;
}

String WriteCleanupBatch(const String& installer, const String& directory) {
    TCleanupBatch batch;
    // Made exclusively, so that no file of someone else's is ever written over.
    batch.BatchFile = CreateTempFileWithExt(".bat");
    batch.Cmd = CommandInterpreterIsCmd();
    // command.com reads short names only.
    batch.Installer = batch.Cmd ? installer : ShortPathOrSelf(installer);
    batch.Directory = batch.Cmd || directory.empty() ? directory : ShortPathOrSelf(directory);
    TStringList lines;
    lines.SetLines(CleanupBatchLines(batch));
    lines.SaveToFile(batch.BatchFile);
    return batch.BatchFile;
}
