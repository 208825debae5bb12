#include "Automation.h"
#include "E2ESupport.h"
#include "routines_API.h"
#include "routines_Registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

bool Holds(const std::vector<String>& lines, const String& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

const String Ledger = "new ledger " + String(200, 'x');

// A restart touches the whole prefix: these cases run only in a copy of it of their
// own (tests/e2e/private-prefix.sh).
bool InPrivatePrefix() { return std::getenv("NORVANE_E2E_PRIVATE_PREFIX") != nullptr; }

// The copy may hold the state of runs that went on in the build's prefix while it
// was made; in a prefix of its own, all of that can go.
void ForgetOtherRuns() { DeleteKeyTree(rkLocalMachine, "\\Software\\Norvane"); }

String SystemFolder(UINT(WINAPI* query)(LPSTR, UINT)) {
    char buffer[MAX_PATH];
    UINT n = query(buffer, MAX_PATH);
    return n > 0 && n < MAX_PATH ? String(buffer, n) : String();
}

// The old copy of ledger.dat, in use by another program while the installer runs.
void PutOldLedger(const TE2EInstallation& run) {
    ASSERT_TRUE(ForceDirectories(TE2EInstallation::DestDir));
    WriteTextFile(run.Dest("ledger.dat"), "old ledger");
}

// How the probe answers the restart question for a file in use: on Windows NT the
// installer's own restart request does it, once the probe has ended the holder; on
// Windows 95 the probe declines and the test restarts the prefix itself.
void AnswerTheRestart(bool win95, const TFileHolder& holder, const String& held) {
    if (win95) {
        SetEnvironmentVariableA("NORVANE_E2E_RESTART", "decline");
        return;
    }
    SetEnvironmentVariableA("NORVANE_E2E_RESTART", "allow");
    SetEnvironmentVariableA("NORVANE_E2E_RELEASE", holder.StopFile().c_str());
    SetEnvironmentVariableA("NORVANE_E2E_HELD", held.c_str());
}

void RestartThePrefix() {
    TRunResult restart = RunProgram(SystemFolder(GetSystemDirectoryA) + "\\wineboot.exe", {"-r"}, 180);
    EXPECT_FALSE(restart.TimedOut);
}

}  // namespace

TEST(Installation, AFileGroupIsInstalledAndNothingTemporaryIsLeft) {
    TE2EInstallation run;
    run.Start();
    ASSERT_TRUE(run.WaitForEnd(120)) << "the installer did not end";
    EXPECT_EQ(run.ExitCode(), 0u);
    EXPECT_EQ(ReadTextFile(run.Dest("readme.txt")), "Read me first.\r\n");
    EXPECT_EQ(ReadTextFile(run.Dest("ledger.dat")), Ledger);
    EXPECT_EQ(run.Records("Files"), (std::vector<String>{run.Dest("readme.txt"), run.Dest("ledger.dat")}));
    EXPECT_EQ(run.StateKey(), "");
    EXPECT_TRUE(run.RunOnceValues().empty());
    EXPECT_TRUE(Holds(run.ProbeLog(), "call -995")) << "the success pages";
    // The clean-up batch file removes the installer's private directory once it has ended.
    EXPECT_TRUE(TE2EInstallation::WaitUntil(30, [&] { return !DirectoryExists(run.LoaderDir()); }));
}

TEST(Installation, AFailingMemberEndsOnTheFailurePagesWithTheError) {
    TE2EInstallation run;
    run.DamageLastMember();
    run.Start();
    // The error is shown in the application's message box.
    HWND box = Automation::WaitForWindow("Install", 120, run.ProcessId());
    ASSERT_NE(box, nullptr) << "no error message";
    bool hasText = false;
    for (const auto& control : Automation::ListControls(box))
        if (SameText(control.ClassName, "Static") && !control.Caption.empty()) hasText = true;
    EXPECT_TRUE(hasText);
    ASSERT_TRUE(Automation::ClickButton(box, "OK"));
    ASSERT_TRUE(run.WaitForEnd(60)) << "the installer did not end";
    EXPECT_EQ(run.ExitCode(), 1u);
    EXPECT_EQ(ReadTextFile(run.Dest("readme.txt")), "Read me first.\r\n");
    EXPECT_FALSE(FileExists(run.Dest("ledger.dat")));
    EXPECT_FALSE(FileExists(run.Dest("ledger.1")));
    std::vector<String> log = run.ProbeLog();
    EXPECT_TRUE(Holds(log, "call -994")) << "the failure pages";
    EXPECT_FALSE(Holds(log, "call -995"));
    // A failed run keeps its state and its installer for a later look.
    EXPECT_NE(run.StateKey(), "");
    EXPECT_TRUE(DirectoryExists(run.LoaderDir()));
    EXPECT_TRUE(run.RunOnceValues().empty());
}

// Starts that fail before any run gets under way show their error and end with a
// failure status; a run that finds no source directory leaves the main form open.
TEST(Installation, StartsThatFailShowTheErrorAndEndWithAFailureStatus) {
    struct TCase {
        std::vector<String> Args;
        String Message;
        bool FormStays;
    };
    const std::vector<TCase> cases{
        {{"*ABOOT"},
         "The self-extract parameter was not found on the command line in the FinishInstall method of the TInstall "
         "component",
         false},
        {{"*build"},
         "Need to have a BUILD.INF file in this directory with the first line specifying the build directory", false},
        {{"*TODISK"}, "Cannot read the name of the loading program. It was not passed from the loading program", false},
        {{}, "Cannot read the name of the loading program. It was not passed from the loading program", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Message);
        TE2EInstallation run;
        run.Start(c.Args);
        HWND box = Automation::WaitForWindow("Install", 60, run.ProcessId());
        ASSERT_NE(box, nullptr) << "no error message";
        String text;
        for (const auto& control : Automation::ListControls(box))
            if (SameText(control.ClassName, "Static") && !control.Caption.empty()) text = control.Caption;
        EXPECT_EQ(text, c.Message);
        ASSERT_TRUE(Automation::ClickButton(box, "OK"));
        if (c.FormStays) {
            HWND main = Automation::WaitForWindow("Norvane E2E Installation", 30, run.ProcessId());
            ASSERT_NE(main, nullptr) << "the main form did not stay";
            ASSERT_TRUE(Automation::CloseWindow(main));
        }
        ASSERT_TRUE(run.WaitForEnd(60)) << "the installer did not end";
        EXPECT_EQ(run.ExitCode(), 1u);
        EXPECT_EQ(run.StateKey(), "");
    }
}

TEST(PrivatePrefix, ACancelAfterTheRunOnceEntryLeavesNoneBehind) {
    if (!InPrivatePrefix()) GTEST_SKIP() << "runs in a prefix of its own";
    ForgetOtherRuns();
    TE2EInstallation run;
    PutOldLedger(run);
    TFileHolder holder(run.Dest("ledger.dat"));
    // The restart page's Cancel.
    SetEnvironmentVariableA("NORVANE_E2E_CANCEL_AT", "-987");
    run.Start();
    ASSERT_TRUE(run.WaitForEnd(120)) << "the installer did not end";
    EXPECT_EQ(run.ExitCode(), 2u);
    std::vector<String> log = run.ProbeLog();
    EXPECT_TRUE(Holds(log, "call -987"));
    EXPECT_TRUE(Holds(log, "call -994"));
    EXPECT_TRUE(run.RunOnceValues().empty()) << "the entry would start an installer that is gone";
    EXPECT_EQ(run.StateKey(), "");
    EXPECT_FALSE(MachineKeyExists("\\Software\\Norvane"));
    EXPECT_TRUE(TE2EInstallation::WaitUntil(30, [&] { return !DirectoryExists(run.LoaderDir()); }));
    holder.Release();
    EXPECT_EQ(ReadTextFile(run.Dest("ledger.dat")), "old ledger");
}

// A file in use: the run registers the finish run, asks for the restart and ends;
// the restart puts the file in place and starts the finish run, which ends like a
// successful run. On Windows NT the installer's own restart request does it (the
// probe ends the holder first); on Windows 95 the probe declines and the test
// restarts the prefix once the installer has ended.
TEST(PrivatePrefix, AFileInUseIsReplacedAtTheRestartAndTheFinishRunEnds) {
    if (!InPrivatePrefix()) GTEST_SKIP() << "runs in a prefix of its own";
    const bool win95 = GetWindowsVersionKind() == wkWindows95;
    ForgetOtherRuns();
    TE2EInstallation run;
    PutOldLedger(run);
    String dest = run.Dest("ledger.dat");
    TFileHolder holder(dest);
    AnswerTheRestart(win95, holder, dest);
    run.Start();
    ASSERT_TRUE(run.WaitForEnd(120)) << "the installer did not end";
    EXPECT_EQ(run.ExitCode(), 3010u);
    std::vector<String> log = run.ProbeLog();
    EXPECT_TRUE(Holds(log, "call -987")) << "the restart pages";
    EXPECT_TRUE(Holds(log, "restart asked NorvaneUnfinished"));
    EXPECT_EQ(Holds(log, "released"), !win95) << "the holder ends before the restart";
    if (win95) {
        ASSERT_EQ(run.RunOnceValues(), (std::vector<String>{"NorvaneUnfinished"}));
        EXPECT_EQ(MachineString("Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce", "NorvaneUnfinished"),
                  "\"" + run.Installer() + "\" *ABOOT **NOSELFEXTRACT \"setup.exe\" \"" + run.SourceDir() + "\"");
        String winInit = ReadTextFile(SystemFolder(GetWindowsDirectoryA) + "\\WININIT.INI");
        EXPECT_NE(UpperCase(winInit).find("[RENAME]"), String::npos);
        EXPECT_NE(run.StateKey(), "");
        holder.Release();
        EXPECT_EQ(ReadTextFile(dest), "old ledger");
        RestartThePrefix();
    }
    // The finish run: the file in place, the success pages, its clean-up.
    bool finished = TE2EInstallation::WaitUntil(120, [&] {
        return FileExists(dest) && ReadTextFile(dest) == Ledger && run.StateKey().empty() &&
               !DirectoryExists(run.LoaderDir());
    });
    EXPECT_TRUE(finished);
    EXPECT_EQ(ReadTextFile(dest), Ledger);
    EXPECT_EQ(ReadTextFile(run.Dest("readme.txt")), "Read me first.\r\n");
    EXPECT_EQ(run.StateKey(), "");
    EXPECT_FALSE(MachineKeyExists("\\Software\\Norvane"));
    EXPECT_TRUE(run.RunOnceValues().empty());
    EXPECT_FALSE(DirectoryExists(run.LoaderDir()));
    EXPECT_TRUE(Holds(run.ProbeLog(), "call -995")) << "the finish run's success pages";
    EXPECT_EQ(run.Records("Files"), (std::vector<String>{run.Dest("readme.txt"), dest}));
}

// The user chose another folder in the wizard, where the ActiveX library is in use:
// the finish run after the restart knows that folder and registers the library there.
TEST(PrivatePrefix, AFileInUseInAFolderChosenInTheWizardIsRegisteredAfterTheRestart) {
    if (!InPrivatePrefix()) GTEST_SKIP() << "runs in a prefix of its own";
    const bool win95 = GetWindowsVersionKind() == wkWindows95;
    ForgetOtherRuns();
    TE2EInstallation run;
    const String chosen = "C:\\NorvaneE2E\\Chosen Folder";
    ASSERT_TRUE(ForceDirectories(chosen));
    String dest = chosen + "\\active.dll";
    WriteTextFile(dest, "old library");
    TFileHolder holder(dest);
    SetEnvironmentVariableA("NORVANE_E2E_CHOSEN_DIR", chosen.c_str());
    AnswerTheRestart(win95, holder, dest);
    run.Start();
    ASSERT_TRUE(run.WaitForEnd(120)) << "the installer did not end";
    EXPECT_EQ(run.ExitCode(), 3010u);
    EXPECT_TRUE(Holds(run.ProbeLog(), "chose " + chosen));
    EXPECT_FALSE(FileExists(run.Dest("readme.txt"))) << "the configured folder is not used";
    if (win95) {
        holder.Release();
        RestartThePrefix();
    }
    auto registered = [&] {
        HKEY key;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, String(TE2EInstallation::SelfRegisteredKey).substr(1).c_str(), 0,
                          KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        bool found = RegQueryValueExA(key, dest.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
        RegCloseKey(key);
        return found;
    };
    bool finished = TE2EInstallation::WaitUntil(120, [&] { return run.StateKey().empty() && registered(); });
    EXPECT_TRUE(finished);
    EXPECT_TRUE(registered()) << "the finish run registers the library in the chosen folder";
    EXPECT_EQ(run.StateKey(), "");
    EXPECT_TRUE(Holds(run.ProbeLog(), "call -995")) << "the finish run's success pages";
    EXPECT_EQ(ReadTextFile(chosen + "\\readme.txt"), "Read me first.\r\n");
}
