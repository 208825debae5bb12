#include "InstallerTestSupport.h"

#include "TStrings.h"

#include "routines_API.h"
#include "routines_BatchFiles.h"
#include "routines_CleanupBatch.h"
#include "routines_LoaderMarker.h"
#include "routines_Reboot.h"

namespace {

std::vector<String> Expected(const String& removal) {
    std::vector<String> lines{"@echo off",
                              "set n1=",
                              "set n2=",
                              ":again",
                              "if not exist \"C:\\T\\nld1\\install.exe\" goto gone",
                              "erase \"C:\\T\\nld1\\install.exe\"",
                              "if not exist \"C:\\T\\nld1\\install.exe\" goto gone",
                              "ping -n 2 127.0.0.1 >nul",
                              "set n1=%n1%x",
                              "if not \"%n1%\"==\"xxxxxxxxxxxx\" goto again",
                              "set n1=",
                              "set n2=%n2%x",
                              "if not \"%n2%\"==\"xxxxxxxxxx\" goto again",
                              "set n2=",
                              ":gone"};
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
    // Without a directory the removal line is dropped, not written with an empty path.
    batch.Directory.clear();
    EXPECT_EQ(CleanupBatchLines(batch), Expected(""));
}

// The batch file pauses between its tries to erase the installer, which is still
// ending, and gives up after its last try.
TEST(CleanupBatch, ItTriesAgainAfterAPauseAndGivesUpAfterItsLastTry) {
    cmp_TInstall_Initialize();
    TTempDir dir("cleanup");
    for (bool released : {true, false}) {
        SCOPED_TRACE(released ? "released" : "held throughout");
        String installer = dir.File(released ? "first.exe" : "second.exe");
        WriteTextFile(installer, "x");
        TCleanupBatch batch;
        batch.Installer = installer;
        batch.BatchFile = dir.File(released ? "first.bat" : "second.bat");
        batch.TriesPerRound = released ? 10 : 2;
        batch.Rounds = 1;
        TStringList lines;
        lines.SetLines(CleanupBatchLines(batch));
        lines.SaveToFile(batch.BatchFile);
        THolder holder(installer);
        ASSERT_TRUE(RunBatchFile(batch.BatchFile, 0));
        Sleep(1000);
        if (released) holder.Release();
        for (int i = 0; i < 600 && FileExists(batch.BatchFile); ++i) Sleep(50);
        EXPECT_FALSE(FileExists(batch.BatchFile)) << "the batch file ends";
        EXPECT_EQ(FileExists(installer), !released);
    }
    cmp_TInstall_Finalize();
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
        // Directories that must survive. A candidate is refused when it equals one of them or
        // contains one, whatever the spelling.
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
    // Both paths end in a backslash, so they can be compared as they are, ignoring case.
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
