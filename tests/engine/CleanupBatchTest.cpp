#include "InstallerTestSupport.h"

#include "routines_API.h"
#include "routines_BatchFiles.h"
#include "routines_CleanupBatch.h"
#include "routines_LoaderMarker.h"
#include "routines_Reboot.h"

namespace {

std::vector<String> Expected(const String& removal) {
    std::vector<String> lines{"@echo off", "set n1=", "set n2=", "set n3=", "set n4=", ":again",
                              "if not exist \"C:\\T\\nld1\\install.exe\" goto gone",
                              "erase \"C:\\T\\nld1\\install.exe\""};
    for (const char* n : {"n1", "n2", "n3", "n4"}) {
        String name = n;
        lines.push_back("set " + name + "=%" + name + "%x");
        lines.push_back("if not \"%" + name + "%\"==\"xxxxxxxxxx\" goto again");
        lines.push_back("set " + name + "=");
    }
    lines.push_back(":gone");
    if (!removal.empty()) lines.push_back(removal);
    lines.push_back("if exist \"C:\\T\\bat1A.PIF\" erase \"C:\\T\\bat1A.PIF\"");
    lines.push_back("erase \"C:\\T\\bat1A.bat\"");
    return lines;
}

}  // namespace

TEST(CleanupBatch, ItsLinesForBothInterpreters) {
    TCleanupBatch batch;
    batch.Installer = "C:\\T\\nld1\\install.exe";
    batch.Directory = "C:\\T\\nld1";
    batch.BatchFile = "C:\\T\\bat1A.bat";
    batch.Cmd = true;
    EXPECT_EQ(CleanupBatchLines(batch), Expected("rmdir /s /q \"C:\\T\\nld1\""));
    batch.Cmd = false;
    EXPECT_EQ(CleanupBatchLines(batch), Expected("deltree /y \"C:\\T\\nld1\""));
    batch.Directory.clear();
    EXPECT_EQ(CleanupBatchLines(batch), Expected(""));
}

TEST(CleanupBatch, PathsAreQuotedAndPercentSignsDoubled) {
    EXPECT_EQ(BatchPath("C:\\Program Files\\100% Sure\\a.exe"), "\"C:\\Program Files\\100%% Sure\\a.exe\"");
}

// cmd.exe keeps the quotes of what follows /c only for plain paths; a batch file in a
// folder such as "Dev (Work)" runs all the same, and its exit status counts.
TEST(BatchFiles, ABatchFileRunsWhateverItsPathHoldsAndItsExitStatusCounts) {
    TTempDir dir("batch");
    for (const char* folder : {"Dev (Work)", "Tom & Jerry", "a^b @c", "plain"}) {
        SCOPED_TRACE(folder);
        String place = dir.File(folder);
        ASSERT_TRUE(ForceDirectories(place));
        String marker = place + "\\ran.txt";
        String good = place + "\\good.bat", bad = place + "\\bad.bat";
        WriteTextFile(good, "echo ran>" + BatchPath(marker) + "\r\n");
        WriteTextFile(bad, "exit 3\r\n");
        EXPECT_TRUE(RunBatchFile(good, 30000));
        EXPECT_TRUE(FileExists(marker));
        EXPECT_FALSE(RunBatchFile(bad, 30000));
    }
}

TEST(CleanupBatch, OnlyTheLoadingProgramsOwnDirectoryIsRemoved) {
    String loader = MakeMarkedDirectory();
    TTempDir plain("plain");
    String inner = loader + "\\Product";
    ASSERT_TRUE(ForceDirectories(inner));
    String root = ExtractFileDrive(loader) + "\\";
    struct TCase {
        const char* Name;
        String Dir;
        std::vector<String> Keep;
        bool Removable;
    };
    const std::vector<TCase> cases{
        {"the loading program's directory", loader, {GlobalWindowsDir, GlobalSystemDir}, true},
        {"with a trailing backslash", loader + "\\", {}, true},
        {"a directory without the marker", plain.Path(), {}, false},
        {"the source directory", loader, {UpperCase(loader)}, false},
        {"the destination inside it", loader, {inner}, false},
        {"the destination by its short name", loader, {GetShortPath(inner)}, false},
        {"a drive root", root, {}, false},
        {"blank", "", {}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(MayRemoveInstallerDir(c.Dir, c.Keep), c.Removable);
    }
    // A marker of the wrong text is no marker.
    WriteTextFile(plain.File(LoaderMarkerFileName), "something else");
    EXPECT_FALSE(MayRemoveInstallerDir(plain.Path(), {}));
    RemoveTree(loader);
}

TEST(CleanupBatch, TheCleanupBatchIsANewFileInTheTemporaryDirectory) {
    TTempDir dir("inst");
    String installer = dir.File("install.exe");
    WriteTextFile(installer, "x");
    String first = WriteCleanupBatch(installer, String());
    String second = WriteCleanupBatch(installer, String());
    EXPECT_NE(first, second);
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    EXPECT_TRUE(SameText(ExtractFilePath(first), temp));
    EXPECT_EQ(UpperCase(ExtractFileName(first).substr(0, 3)), "BAT");
    EXPECT_NE(ReadTextFile(first).find("erase \"" + installer + "\""), String::npos);
    DeleteFileA(first.c_str());
    DeleteFileA(second.c_str());
}

TEST(Restart, OnlyWindows95AndNTAreAskedToRestart) {
    // The kinds that are asked would restart this very machine: only the others run here.
    for (TWindowsVersionKind kind : {wkWin32s, wkWindowsNT35, wkUnknown}) EXPECT_FALSE(RequestRestart(kind));
}
