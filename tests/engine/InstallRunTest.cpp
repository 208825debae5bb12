/*
 * Runs whole installations against a private registry root and a recording dialog, then compares
 * what was logged, left in the registry and returned as exit status. One table covers the endings
 * of a run: success, restart, cancel and failure, with errors in the failure pages as well. The
 * other tests take single parts: the RunOnce command that resumes after a restart, reading the
 * archives, the cursor, and the batch file that removes the installer. The parts depend on order:
 * Args is set before GetSourceDirectory(), and that comes before RegisterRunOnce() or Cleanup(),
 * which build on the source folder.
 */
#include "InstallerTestSupport.h"

#include "ExitCode.h"
#include "TApplication.h"
#include "TForm.h"
#include "routines_API.h"
#include "routines_ComponentErrors.h"
#include "routines_InstallerState.h"
#include "routines_LoaderMarker.h"
#include "routines_Registry.h"

#include <shellapi.h>

namespace {

class InstallRun : public TInstallerTest {};

// The number is 0 as long as no other installation has a key, which the fresh registry root made
// for each case of the table ensures.
const char* const StateKeyOfFirstInstaller = "\\SOFTWARE\\Norvane\\Install\\Install0";

// Puts the expected log together from the stages a run passes through, so that a case names the
// stages and spells out just the one that is cut short.
std::vector<String> Join(std::initializer_list<std::vector<String>> parts) {
    std::vector<String> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// What every run that gets as far as processing sends and fires before it.
const std::vector<String> ReadInfo{"D:-984", "D:-974", "D:-973", "D:-983", "OnStartInstall"};
// An entry "D:-986" is the dialog's name and the code of the call it received. A call that raises
// is still logged, so a run stopped on the welcome page ends its list with that page's call; such
// cases write out the first four entries in place of this list.
const std::vector<String> Wizard{"D:-986", "D:-976", "D:-975", "D:-982", "D:-981", "D:-977", "D:-980"};
const std::vector<String> Processing{"D:-990", "D:-999", "D:-992", "D:-996", "D:-989"};
// A run shows at most one of these two sets. A restart that goes through shows neither, as the
// installation is not finished yet.
const std::vector<String> GoodPages{"OnShowGoodInstall", "D:-995", "D:-979"};
const std::vector<String> BadPages{"OnShowBadInstall", "D:-994", "D:-978"};

// An abort stands for the user's cancel and an error for a failure. They lead to different exit
// codes, and an abort removes the state key where an error keeps it.
enum TRaise { rNone, rAbort, rError };

// The cases fill this by position, so a new field belongs at the end with a default; anywhere else
// it would shift the values of every case, and neighbouring flags would still compile.
struct TEndingCase {
    const char* Name;
    bool NeedsRestart;
    bool DeclineRestart;
    // 0 goes with rNone and stands for a run in which nothing is raised.
    int RaiseAt;  // the call whose receipt raises
    TRaise Raise;
    bool RunAutomatic;
    bool KeepRunning;  // OnBeforeTerminateApp clears QuitOut
    // When false, Args holds the program name alone, and the run fails before it has marked itself
    // as running. It then leaves no state key.
    bool SourceGiven;
    // expected
    std::vector<String> Log;
    bool Terminated;
    bool StateKeyLeft;
    bool RunOnceLeft;
    // True exactly where the installation is over: after success or a completed cancel. A state
    // key and a clean-up are not expected together, since a run that is to be resumed needs its
    // installer and its files.
    bool CleanupWritten;
    int ExitCode;
    // Windows refuses the restart.
    bool RestartFails = false;
    // A failure page raises when it gets this call.
    int PageFailsAt = 0;
};

}  // namespace

// Every ending of the install run: pages and events, the restart, the clean-up, the
// registry it leaves, whether the program ends, and its exit status.
TEST_F(InstallRun, EveryEndingOfTheRun) {
    const std::vector<String> cleanupAndEnd{"OnCleanup", "OnBeforeTerminateApp"};
    const std::vector<String> error{"error: The run failed"};
    // Three rules can be read from the cases. RunAutomatic false keeps the program open after
    // success or a cancel, but a failure with working pages still ends it. A cancel on the restart
    // page takes the RunOnce entry back, while an error there leaves it. A declined restart is
    // still pending, with the same exit code as one carried out, because the files in use are
    // replaced at the next start.
    const std::vector<TEndingCase> cases{
        {"success", false, false, 0, rNone, true, false, true,
         Join({ReadInfo, Wizard, Processing, GoodPages, cleanupAndEnd}), true, false, false, true, 0},
        {"success without RunAutomatic", false, false, 0, rNone, false, false, true,
         Join({ReadInfo, Wizard, Processing, GoodPages, {"OnCleanup"}}), false, false, false, true, 0},
        {"restart, handler agrees", true, false, 0, rNone, true, false, true,
         Join({ReadInfo, Wizard, Processing, {"D:-987", "OnRebootWindows", "reboot"}}), true, true, true, false,
         ExitRestartPending},
        {"restart, handler declines", true, true, 0, rNone, true, false, true,
         Join({ReadInfo, Wizard, Processing, {"D:-987", "OnRebootWindows"}}), true, true, true, false,
         ExitRestartPending},
        {"wizard cancelled", false, false, ccBeforeInstallDialogs, rAbort, true, false, true,
         Join({ReadInfo, Wizard, BadPages, cleanupAndEnd}), true, false, false, true, ExitRunCancelled},
        {"cancelled on the restart page", true, false, ccReboot, rAbort, true, false, true,
         Join({ReadInfo, Wizard, Processing, {"D:-987"}, BadPages, cleanupAndEnd}), true, false, false, true,
         ExitRunCancelled},
        {"cancelled, termination refused", false, false, ccWelcome, rAbort, true, true, true,
         Join({ReadInfo, {"D:-986", "D:-976", "D:-975", "D:-982"}, BadPages, cleanupAndEnd}), false, false, false,
         true, ExitRunCancelled},
        {"cancelled without RunAutomatic", false, false, ccWelcome, rAbort, false, false, true,
         Join({ReadInfo, {"D:-986", "D:-976", "D:-975", "D:-982"}, BadPages, {"OnCleanup"}}), false, false, false,
         true, ExitRunCancelled},
        {"failure in the run", false, false, ccStartInstall, rError, true, false, true,
         Join({ReadInfo, {"D:-986"}, BadPages, error, {"OnBeforeTerminateApp"}}), true, true, false, false,
         ExitRunFailed},
        {"failure without RunAutomatic", false, false, ccStartInstall, rError, false, false, true,
         Join({ReadInfo, {"D:-986"}, BadPages, error, {"OnBeforeTerminateApp"}}), true, true, false, false,
         ExitRunFailed},
        {"failure after the RunOnce entry", true, false, ccReboot, rError, true, false, true,
         Join({ReadInfo, Wizard, Processing, {"D:-987"}, BadPages, error, {"OnBeforeTerminateApp"}}), true, true,
         true, false, ExitRunFailed},
        {"failure before the running flag", false, false, 0, rNone, true, false, false,
         {"error: Cannot read the name of the loading program. It was not passed from the loading program"}, false,
         false, false, false, ExitRunFailed},
        {"restart refused by Windows", true, false, 0, rNone, true, false, true,
         Join({ReadInfo, Wizard, Processing,
               {"D:-987", "OnRebootWindows", "reboot", "message: Could not reboot windows. Please manually reboot "
                                                       "windows."}}),
         true, true, true, false, ExitRestartPending, true},
        // An error inside the failure pages ends the program all the same.
        {"cancelled, the failure page fails", false, false, ccWelcome, rAbort, true, false, true,
         Join({ReadInfo, {"D:-986", "D:-976", "D:-975", "D:-982"}, {"OnShowBadInstall", "D:-994"}}), true, true,
         false, false, ExitRunCancelled, false, ccBadInstall},
        {"failure, the failure page fails", false, false, ccStartInstall, rError, true, false, true,
         Join({ReadInfo, {"D:-986"}, {"OnShowBadInstall", "D:-994"}}), true, true, false, false, ExitRunFailed,
         false, ccBadInstall},
        {"failure, the failure page fails, without RunAutomatic", false, false, ccStartInstall, rError, false, false,
         true, Join({ReadInfo, {"D:-986"}, {"OnShowBadInstall", "D:-994"}}), false, true, false, false,
         ExitRunFailed, false, ccBadInstall},
    };
    for (const TEndingCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A world of its own for every case.
        Machine.reset();  // the override ends with the old root
        // The reset above cannot be folded into this line: the new root would be built while the
        // old one was still in force, and the old one's destructor would then end the override.
        Machine = std::make_unique<TPrivateRegistryRoot>(HKEY_LOCAL_MACHINE);
        NewInstaller();
        // These two are process-wide, and a restart asked for by one case would otherwise carry
        // over to the next.
        GlobalInstallKey.clear();
        GlobalRebootNeeded = false;
        Log.clear();
        TTestInstall* install = MakeTestInstall();
        if (!c.SourceGiven) install->Args = {"install.exe"};
        install->RunAutomatic = c.RunAutomatic;
        // Stands in for Windows' answer to the restart; the machine running the test has to stay
        // up.
        install->RestartStarts = !c.RestartFails;
        RecordEvents(install);
        // Comes after RecordEvents, whose handler it replaces. It therefore logs the event itself,
        // or the entry would be missing from the expected list. The same holds for the next
        // handler.
        if (c.DeclineRestart)
            install->OnRebootWindows = [this](TCustomInstall*, bool& go) {
                Log.push_back("OnRebootWindows");
                go = false;
            };
        if (c.KeepRunning)
            install->OnBeforeTerminateApp = [this](TCustomInstall*, bool& quitOut) {
                Log.push_back("OnBeforeTerminateApp");
                quitOut = false;
            };
        TRecordingDialog* dialog = Dialog("D", install);
        dialog->OnCallHook = [&](TInstallContainer*, int code, TObject*) {
            if (code == ccAfterProcess && c.NeedsRestart) {
                // What a file in use does while it is processed.
                install->AddUnfinished("F_Waiting", ukComponent);
                // The run looks at this after processing. Set here, it leads to the restart page
                // and the RunOnce entry in place of the good pages.
                GlobalRebootNeeded = true;
            }
            // Checked before RaiseAt, and on another call: in these cases the run has already been
            // stopped by RaiseAt, and this second error arrives while the first is being dealt
            // with.
            if (code == c.PageFailsAt) throw IEInstall("The page failed");
            if (code != c.RaiseAt) return;
            if (c.Raise == rAbort) throw EKRUserAbort();
            if (c.Raise == rError) throw IEInstall("The run failed");
        };

        // Nothing has to be caught here. The call handles aborts and errors itself, reports an
        // error as an "error:" entry in the log and turns the outcome into the exit code.
        install->RunAsApplication();

        EXPECT_EQ(Log, c.Log);
        EXPECT_EQ(QuitPosted(), c.Terminated);
        EXPECT_EQ(KeyExists(StateKeyOfFirstInstaller), c.StateKeyLeft);
        EXPECT_EQ(RegValueExists(HKEY_LOCAL_MACHINE, RunOnceKey, "NorvaneUnfinished"), c.RunOnceLeft);
        EXPECT_EQ(install->CleanupPending(), c.CleanupWritten);
        EXPECT_EQ(ExitCode(), c.ExitCode);
        // Only the restart leaves the run under way until the program ends.
        EXPECT_EQ(install->Running(), c.ExitCode == ExitRestartPending);
        // A run that can be resumed must still know what was left undone. The case cancelled on
        // the restart page also needed a restart, but its key is gone and there is nothing to
        // read.
        if (c.StateKeyLeft && c.NeedsRestart) {
            TStringList pending;
            install->ReadUnfinished(pending);
            EXPECT_EQ(pending.Lines(), (std::vector<String>{"F_Waiting;0"}));
        }
        if (c.DeclineRestart) {
            // Declining clears the request for this process alone; the state key and the RunOnce
            // entry expected by the case remain.
            EXPECT_FALSE(GlobalRebootNeeded);
        }
        // The dialog lies in the install and goes first. Its hook refers to locals of this pass of
        // the loop, so neither may live on into the next.
        dialog->Free();
        install->Free();
    }
}

TEST_F(InstallRun, TheRunOnceCommandQuotesEveryPathAndIsReadBackWhole) {
    // The blank is the point: without quotes Windows would split this path into two arguments.
    String source = SourceDir->Path() + "\\Disk One";
    ASSERT_TRUE(ForceDirectories(source));
    TTestInstall* install = MakeTestInstall();
    // The arguments as the loading program passes them: the installer, a switch, the name of the
    // setup program and the source folder.
    install->Args = {"install.exe", "*NOSELFEXTRACT", "setup.exe", source};
    install->GetSourceDirectory();
    install->RegisterRunOnce();
    ASSERT_EQ(install->RunOnceValue(), "NorvaneUnfinished");
    String command = RegString(HKEY_LOCAL_MACHINE, RunOnceKey, "NorvaneUnfinished");
    // *ABOOT is put in front to tell the resumed installer why it was started, and the switch that
    // was there before gets a second asterisk. The two asterisks keep the old switch apart from
    // the new one.
    EXPECT_EQ(command, "\"" + Installer + "\" *ABOOT **NOSELFEXTRACT \"setup.exe\" \"" + source + "\"");
    // Windows' own reading of a command line gives every argument whole.
    std::wstring wide(command.begin(), command.end());
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(wide.c_str(), &count);
    // A null result means the command could not be parsed, and the loop below would read through
    // it.
    ASSERT_NE(args, nullptr);
    std::vector<String> read;
    for (int i = 0; i < count; ++i) {
        std::wstring arg = args[i];
        read.push_back(String(arg.begin(), arg.end()));
    }
    // The arguments lie in one block owned by the caller, and LocalFree is the call that releases
    // it. The strings were copied out above.
    LocalFree(args);
    EXPECT_EQ(read, (std::vector<String>{Installer, "*ABOOT", "**NOSELFEXTRACT", "setup.exe", source}));

    // A second registration takes the next free name.
    install->RegisterRunOnce();
    // The first entry is left alone, as it may belong to another installation that is also waiting
    // for the restart.
    EXPECT_EQ(install->RunOnceValue(), "NorvaneUnfinished1");
}

// Windows runs no more than 260 characters of a RunOnce command: a longer one is given
// in short paths, and one that cannot be made to fit is an error before the restart.
TEST_F(InstallRun, TheRunOnceCommandFitsWhatWindowsRuns) {
    // Two folder names of 100 letters make the command too long, while each stays within what the
    // file system allows. Both really exist, which a short form requires.
    String deep = SourceDir->Path() + "\\" + String(100, 's') + "\\" + String(100, 't');
    ASSERT_TRUE(ForceDirectories(deep));
    TTestInstall* install = MakeTestInstall();
    install->Args = {"install.exe", "*NOSELFEXTRACT", "setup.exe", deep};
    install->GetSourceDirectory();
    // Makes sure the long form does not fit. If it did, it would be registered as it is, and the
    // short paths would go untested.
    ASSERT_GT(install->FinishRunCommand(Installer, deep + "\\setup.exe").size(), 260u);
    install->RegisterRunOnce();
    String command = RegString(HKEY_LOCAL_MACHINE, RunOnceKey, install->RunOnceValue());
    // The folder is shortened and the file name joined on afterwards: no setup.exe was put there,
    // and Windows has no short form for a path that does not exist.
    EXPECT_EQ(command, install->FinishRunCommand(GetShortPath(Installer), GetShortPath(deep) + "\\setup.exe"));
    EXPECT_LE(command.size(), 260u);

    // A directory that has no short form, as it is gone.
    String gone = "C:\\" + String(240, 'g');
    // The folder is 243 characters long. With its quotes, the switches and "setup.exe" that makes
    // 281 after the installer's own path, so shortening the installer cannot bring the command
    // under 260.
    install->Args = {"install.exe", "*NOSELFEXTRACT", "setup.exe", gone};
    install->GetSourceDirectory();
    // Frees the first name again, so that the last check of this test shows whether the refused
    // command was written.
    DeleteRegValue(HKEY_LOCAL_MACHINE, RunOnceKey, install->RunOnceValue());
    try {
        install->RegisterRunOnce();
        ADD_FAILURE() << "no error";
    } catch (const IEInstall& e) {
        // The message shows the command after shortening: the installer in its short form and the
        // missing folder unchanged, as that is the form that did not fit.
        EXPECT_EQ(e.Message(), "The installation cannot be finished after the restart: the command that finishes it "
                               "is longer than the 260 characters that Windows runs. Start the installation from a "
                               "folder with a shorter path. The command is " +
                                   install->FinishRunCommand(GetShortPath(Installer), gone + "\\setup.exe"));
    }
    EXPECT_FALSE(RegValueExists(HKEY_LOCAL_MACHINE, RunOnceKey, "NorvaneUnfinished"));
}

TEST_F(InstallRun, ASecondRunReadsTheArchiveInformationAgain) {
    TTestInstall* install = MakeTestInstall();
    // Keeps the program from ending after the first run, so that the same install can run again.
    install->RunAutomatic = false;
    int reads = 0;
    install->OnBeforeReadArchiveInfo = [&](TObject*) { ++reads; };
    install->Install();
    EXPECT_EQ(reads, 1);  // once within a run, though every container asks for it
    // What was read must not be kept over to the next run, as the archives may have changed in
    // between.
    install->Install();
    EXPECT_EQ(reads, 2);
}

// While the run reads its archives the hourglass stays over the application's
// windows, whatever the mouse does; afterwards they show their own cursors again.
TEST_F(InstallRun, TheHourglassShowsWhileTheRunWorks) {
    TForm* form = Construct<TForm>(Application);
    form->Show();
    auto cursorOverForm = [form] {
        // This is the message Windows sends when the mouse moves over a window, asking it to set
        // its cursor. SendMessage returns after the form has handled it, so GetCursor then gives
        // the form's choice.
        SendMessageA(form->Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(form->Handle()),
                     MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return GetCursor();
    };
    // System cursors are shared and loading one again gives the same handle, so handles can be
    // compared. They are not destroyed for the same reason.
    const HCURSOR hourglass = LoadCursorA(nullptr, IDC_WAIT), arrow = LoadCursorA(nullptr, IDC_ARROW);
    TTestInstall* install = MakeTestInstall();
    install->RunAutomatic = false;
    std::vector<HCURSOR> whileReading;
    TRecordingDialog* dialog = Dialog("D", install);
    dialog->OnCallHook = [&](TInstallContainer*, int code, TObject*) {
        // Status messages are sent while the run works, which gives a moment inside it at which to
        // look at the cursor.
        if (code == ccPushStatusMessage) whileReading.push_back(cursorOverForm());
    };
    install->Install();
    // An empty list would mean no status message came, and the next line reads its first entry.
    ASSERT_FALSE(whileReading.empty());
    EXPECT_EQ(whileReading[0], hourglass);
    EXPECT_EQ(cursorOverForm(), arrow);
    dialog->Free();
    form->Free();
}

TEST_F(InstallRun, OnUserAbortDecidesWhetherACancelCounts) {
    TTestInstall* install = MakeTestInstall();
    // Without a handler a cancel counts. A handler starts from that answer and has to clear
    // quitOut to let the run go on.
    EXPECT_TRUE(install->QueryUserAbort());
    install->OnUserAbort = [](TCustomInstall*, bool& quitOut) { quitOut = false; };
    EXPECT_FALSE(install->QueryUserAbort());
}

// The clean-up batch file starts while the installer is still ending: it waits for
// the executable to go, then removes the private directory and itself.
TEST_F(InstallRun, TheCleanupBatchWaitsForTheInstallerThenRemovesItsDirectory) {
    TTestInstall* install = MakeTestInstall();
    // The path is the one on the machine that made the installation. Just its file name matters
    // here: the file removed is the one of that name in the loading program's directory.
    install->PresetupFiles()->Add("C:\\Build\\Machine\\IDAPINST.DLL");
    WriteTextFile(LoaderDir + "\\IDAPINST.DLL", "presetup");
    install->GetSourceDirectory();
    install->Cleanup();
    // The presetup file is gone as soon as Cleanup() returns, whereas the installer is still in
    // use and has to be left to the batch file.
    EXPECT_FALSE(FileExists(LoaderDir + "\\IDAPINST.DLL"));
    String batch = install->CleanupBatchFile();
    ASSERT_TRUE(FileExists(batch));
    EXPECT_EQ(UpperCase(ExtractFileExt(batch)), ".BAT");
    {
        // Keeps the executable in use, as a process still ending would. The install is freed
        // inside this block so that the batch file meets the held file.
        THolder holder(Installer);  // the installer has not ended yet
        install->Free();
        // Time enough for a batch file that does not wait to delete something, which the next two
        // checks would show.
        Sleep(1500);
        EXPECT_TRUE(FileExists(Installer));
        EXPECT_TRUE(DirectoryExists(LoaderDir));
    }
    // Waits at most 300 times 50 ms, that is 15 seconds, and stops as soon as both are gone. The
    // batch file runs as a process of its own, so there is no call to wait on.
    for (int i = 0; i < 300 && (DirectoryExists(LoaderDir) || FileExists(batch)); ++i) Sleep(50);
    EXPECT_FALSE(DirectoryExists(LoaderDir));
    EXPECT_FALSE(FileExists(batch));
}

// The loading program's directory is removed only when it is nothing else: not when
// it is the source directory, nor when a destination lies in it.
TEST_F(InstallRun, TheCleanupKeepsADirectoryThatIsTheSourceOrHoldsADestination) {
    struct TCase {
        const char* Name;
        bool SourceThere;
        bool DestinationThere;
        bool Removed;
    };
    for (const TCase& c : {TCase{"nothing else", false, false, true}, TCase{"the source", true, false, false},
                           TCase{"a destination", false, true, false}}) {
        SCOPED_TRACE(c.Name);
        // Each case works on a loading directory of its own, with nothing left over from the case
        // before.
        NewInstaller();
        TTestInstall* install = MakeTestInstall();
        if (c.SourceThere) install->Args = {"install.exe", "*NOSELFEXTRACT", "setup.exe", LoaderDir};
        auto* group = Make<TTestFileGroup>("Group", install);
        group->SetDestDirType(ddAbsolute);
        // The destination need not be the directory itself: a folder below it is enough to keep
        // it, since removing the directory would take the installed files along.
        group->SetDestDir(c.DestinationThere ? LoaderDir + "\\Product" : SourceDir->Path() + "\\Product");
        install->GetSourceDirectory();
        install->Cleanup();
        String batch = install->CleanupBatchFile();
        ASSERT_TRUE(FileExists(batch));
        String text = ReadTextFile(batch);
        // Windows versions differ in the command that removes a whole tree, so either one counts
        // as a removal.
        bool removal = text.find("rmdir") != String::npos || text.find("deltree") != String::npos;
        EXPECT_EQ(removal, c.Removed) << text;
        EXPECT_EQ(text.find("\"" + LoaderDir + "\"\r\n") != String::npos, c.Removed) << text;
        // The installer's own copy is erased in all three cases; it is the directory around it
        // that may have to stay.
        EXPECT_NE(text.find("erase \"" + Installer + "\""), String::npos);
        // Deleted before the install is freed, so that the batch file cannot run and work on these
        // directories during the next case.
        DeleteFileA(batch.c_str());
        group->Free();
        install->Free();
    }
}

TEST_F(InstallRun, NoCleanupWithoutLoadingProgramInDebugRunsOrWhenOnCleanupRefuses) {
    struct TCase {
        const char* Name;
        std::vector<String> Args;
        bool UseLoadingProgram;
        bool Refuse;
        // This case has to stay last: the marker file is deleted for it, and the loop does not set
        // up a new installer that would bring it back.
        bool Unmarked;  // the installer lies elsewhere than in the loading program's directory
    };
    const std::vector<String> normal{"install.exe", "*X", "setup.exe", "C:\\src"};
    for (const TCase& c : std::vector<TCase>{{"debug", {"install.exe", "*DEBUG", "C:\\src"}, true, false, false},
                                             {"no loading program", {"install.exe"}, false, false, false},
                                             {"refused", normal, true, true, false},
                                             {"not the loading program's copy", normal, true, false, true}}) {
        SCOPED_TRACE(c.Name);
        if (c.Unmarked) DeleteFileA((LoaderDir + "\\" + LoaderMarkerFileName).c_str());
        TTestInstall* install = MakeTestInstall();
        install->RunAutomatic = false;
        install->Args = c.Args;
        install->SetUseLoadingProgram(c.UseLoadingProgram);
        install->RunLoaded();
        // The handler agrees in all cases but "refused", so in the other three the clean-up is
        // held back by the run itself and not by the event.
        install->OnCleanup = [&](TCustomInstall*, bool& go) { go = !c.Refuse; };
        install->PresetupFiles()->Add("KEEP.DLL");
        WriteTextFile(LoaderDir + "\\KEEP.DLL", "presetup");
        install->Cleanup();
        EXPECT_FALSE(install->CleanupPending());
        // A refused clean-up is refused as a whole: the presetup file, which Cleanup() would
        // otherwise delete at once, stays too.
        EXPECT_TRUE(FileExists(LoaderDir + "\\KEEP.DLL"));
        install->Free();
    }
}
