#include "routines_CleanupBatch.h"

#include "TStrings.h"
#include "routines_API.h"
#include "routines_BatchFiles.h"
#include "routines_FileReplace.h"
#include "routines_LoaderMarker.h"
#include "routines_Strings.h"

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

// Four counters of ten, grown by one letter each: a bounded loop that command.com
// can run as well as cmd.exe, which alone can count.
const char* const CounterNames[] = {"n1", "n2", "n3", "n4"};
const char* const CounterLimit = "xxxxxxxxxx";

}  // namespace

std::vector<String> CleanupBatchLines(const TCleanupBatch& batch) {
    String installer = BatchPath(batch.Installer);
    std::vector<String> lines{"@echo off"};
    for (const char* counter : CounterNames) lines.push_back(String("set ") + counter + "=");
    lines.push_back(":again");
    lines.push_back("if not exist " + installer + " goto gone");
    lines.push_back("erase " + installer);
    for (const char* counter : CounterNames) {
        String name = counter;
        lines.push_back("set " + name + "=%" + name + "%x");
        lines.push_back("if not \"%" + name + "%\"==\"" + CounterLimit + "\" goto again");
        lines.push_back("set " + name + "=");
    }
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
