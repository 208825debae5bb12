#include "InstallerTestSupport.h"

#include "ExitCode.h"
#include "routines_API.h"
#include "routines_BatchFiles.h"
#include "routines_ComponentErrors.h"
#include "routines_FileReplace.h"
#include "routines_InstallerState.h"
#include "routines_Registry.h"

namespace {

class FinishRun : public TInstallerTest {
protected:
    // A TTestInstall whose state key (Install0) exists, with the pending entries.
    TTestInstall* Prepared(const std::vector<std::pair<String, String>>& entries) {
        // RegisterInstaller supplies the key under which the entries are written, so it has to
        // come first.
        TTestInstall* install = MakeTestInstall();
        String key;
        install->RegisterInstaller(true, key);
        GlobalInstallKey = key;
        for (const auto& [name, kind] : entries) WriteRegString(rkLocalMachine, key + "\\Unfinished", name, kind);
        // The global key is set only while the entries are written. Clearing it makes
        // FinishInstall start without a state key handed over by the test.
        GlobalInstallKey.clear();
        return install;
    }
    // Entries come back as name, semicolon and kind: "C_Bad;0", or "B_NoKind;" for an empty kind.
    std::vector<String> Pending(TTestInstall* install) {
        TStringList list;
        install->ReadUnfinished(list);
        return list.Lines();
    }
    // The group must carry the name used in an Unfinished entry, since that is how the entry
    // refers to it.
    TFinishingGroup* Finishing(const String& name) {
        auto* group = Make<TFinishingGroup>(name);
        group->Log = &Log;
        return group;
    }
};

// A literal, so the tests depend on RegisterInstaller choosing Install0 for the installer they
// prepare.
const String StateKey = "\\SOFTWARE\\Norvane\\Install\\Install0";

}  // namespace

// The third argument decides about self-extraction: case is ignored, but the whole word must
// match, so "*SELFEXTRACTED" does not count. An unquoted directory arrives in pieces and is joined
// by a blank, "C:\My" and "Dir" giving "C:\My Dir", while two blanks inside a single argument
// survive. When self-extracting with a loading program, the archive is the loader's file name,
// "\SETUP.EXE"; otherwise it is "\files.1".
TEST_F(FinishRun, TheArgumentsItReads) {
    struct TCase {
        const char* Name;
        std::vector<String> Args;
        bool UseLoadingProgram;
        String Error;
        bool SelfExtract;
        String Source;
        String Archive;
    };
    const String noLoader = "Cannot read the name of the loading program. It was not passed from the loading program";
    const String noSource = "Cannot read the SourceDirectory. It was not passed from the setup.exe program";
    const std::vector<TCase> cases{
        {"no self-extract argument",
         {"install.exe", "*ABOOT"},
         true,
         "The self-extract parameter was not found on the command line in the FinishInstall method of the TInstall "
         "component",
         false,
         "",
         "\\files.1"},
        {"no loading program's name", {"install.exe", "*ABOOT", "**NOSELFEXTRACT"}, true, noLoader, false, "",
         "\\files.1"},
        {"no source directory", {"install.exe", "*ABOOT", "**NOSELFEXTRACT", "setup.exe"}, true, noSource, false,
         "", "\\files.1"},
        {"a quoted directory with blanks",
         {"install.exe", "*ABOOT", "**NOSELFEXTRACT", "setup.exe", "C:\\Program Files\\Disk  One"},
         true,
         "",
         false,
         "C:\\Program Files\\Disk  One",
         "\\files.1"},
        {"an unquoted directory", {"install.exe", "*ABOOT", "*NOSELFEXTRACT", "setup.exe", "C:\\My", "Dir"}, true,
         "", false, "C:\\My Dir", "\\files.1"},
        {"self-extracting", {"install.exe", "*ABOOT", "*selfextract", "C:\\dist\\SETUP.EXE", "C:\\dist"}, true, "",
         true, "C:\\dist", "\\SETUP.EXE"},
        {"anything else is not self-extracting", {"install.exe", "*ABOOT", "*SELFEXTRACTED", "setup.exe", "C:\\d"},
         true, "", false, "C:\\d", "\\files.1"},
        {"without loading program", {"install.exe", "*ABOOT", "*SELFEXTRACT"}, false, "", true, "", "\\files.1"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Log.clear();
        NewInstaller();
        TTestInstall* install = Prepared({});
        install->Args = c.Args;
        install->SetUseLoadingProgram(c.UseLoadingProgram);
        String error;
        try {
            install->FinishInstall();
        } catch (const IEInstall& e) {
            // An empty text afterwards stands for a run without an error. Other exception types
            // are not caught and fail the test.
            error = e.Message();
        }
        EXPECT_EQ(error, c.Error);
        // The parsed results are compared only for rows that expect success. Without a loading
        // program the source is LoaderDir, so that row's empty Source is not used.
        if (c.Error.empty()) {
            EXPECT_EQ(install->SelfExtract(), c.SelfExtract);
            EXPECT_EQ(install->SourceDirectory, c.UseLoadingProgram ? c.Source : LoaderDir);
            EXPECT_EQ(install->ArchiveFile(), c.Archive);
        }
        install->Free();
        // Messages that a run left in the thread's queue, a quit message among them, are discarded
        // so that the next row starts with an empty queue.
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
}

TEST_F(FinishRun, PendingWorkIsDoneThenTheRunEndsLikeASuccess) {
    TTempDir dir("pending");
    String leftover = dir.File("leftover.tmp");
    WriteTextFile(leftover, "delete me");
    Finishing("F_First");
    Finishing("f_second");
    // Kind 0 names a component to finish and kind 1 a file to remove. "F_SECOND" must find the
    // component f_second despite its case, and the log shows the component's own spelling. The
    // last entry, of kind 7, is expected to cause neither an error nor a log line.
    TTestInstall* install = Prepared({{"F_First", "0"}, {"F_SECOND", "0"}, {leftover, "1"}, {"F_First;x", "7"}});
    install->Args = {"install.exe", "*ABOOT", "**NOSELFEXTRACT", "setup.exe", SourceDir->Path()};
    RecordEvents(install);
    TRecordingDialog* dialog = Dialog("D", install);
    // A value other than 0 beforehand, so that the 0 checked at the end proves that the run sets
    // the exit code itself.
    SetExitCode(5);
    install->FinishInstall();
    EXPECT_EQ(Log, (std::vector<String>{"finish F_First", "finish f_second", "OnShowGoodInstall", "D:-995", "D:-979",
                                        "OnCleanup", "OnBeforeTerminateApp"}));
    EXPECT_FALSE(FileExists(leftover));
    EXPECT_FALSE(KeyExists(StateKey));
    EXPECT_TRUE(install->CleanupPending());
    EXPECT_TRUE(QuitPosted());
    EXPECT_FALSE(install->Running());
    EXPECT_EQ(ExitCode(), 0);
    dialog->Free();
}

// One entry that fails loses none of the others: they are done and leave the list,
// the failing ones stay in it, and the first failure ends the run.
TEST_F(FinishRun, AFailingEntryStaysAndTheOthersAreStillDone) {
    // Named in their order, so that the registry lists them so whatever its own order.
    Finishing("A_Good");
    // The failing group still logs its attempt, so "finish C_Bad" is expected in Log although its
    // entry stays in the list.
    Finishing("C_Bad")->Fails = true;
    Finishing("E_Later");
    TTestInstall* install =
        Prepared({{"A_Good", "0"}, {"B_NoKind", ""}, {"C_Bad", "0"}, {"D_Text", "one"}, {"E_Later", "0"}});
    install->Args = {"install.exe", "*ABOOT", "**NOSELFEXTRACT", "setup.exe", SourceDir->Path()};
    try {
        install->FinishInstall();
        ADD_FAILURE() << "no error";
    } catch (const IEInstall& e) {
        // Three entries are bad: B_NoKind has no kind, C_Bad fails, and the kind of D_Text is not
        // a number. The error reported is the one for B_NoKind, the first in order.
        EXPECT_EQ(e.Message(), "There is an invalid entry for the unfinished install list B_NoKind;");
    }
    EXPECT_EQ(Log, (std::vector<String>{"finish A_Good", "finish C_Bad", "finish E_Later"}));
    // Set explicitly, so that Pending reads the prepared installer's list whatever key the failed
    // run left in the global.
    GlobalInstallKey = StateKey;
    EXPECT_EQ(Pending(install), (std::vector<String>{"B_NoKind;", "C_Bad;0", "D_Text;one"}));
    EXPECT_TRUE(KeyExists(StateKey));
    EXPECT_FALSE(install->CleanupPending());
}

// The list is read value by value: one of another type is passed over.
TEST_F(FinishRun, AValueOfAnotherTypeInTheListIsPassedOver) {
    Finishing("A_Good");
    Finishing("C_Later");
    TTestInstall* install = Prepared({{"A_Good", "0"}, {"C_Later", "0"}});
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, (StateKey.substr(1) + "\\Unfinished").c_str(), 0, nullptr, 0,
                              KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD number = 0;
    RegSetValueExA(key, "B_Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
    RegCloseKey(key);
    install->Args = {"install.exe", "*ABOOT", "**NOSELFEXTRACT", "setup.exe", SourceDir->Path()};
    install->FinishInstall();
    EXPECT_EQ(Log, (std::vector<String>{"finish A_Good", "finish C_Later"}));
    EXPECT_FALSE(KeyExists(StateKey));
    EXPECT_TRUE(install->CleanupPending());
}

// A batch file that moves a file in use and does not get its work done is neither
// taken for done nor deleted: it stays for a later run.
TEST_F(FinishRun, AReplacementBatchThatFailsStaysWithItsEntry) {
    TTempDir dir("inuse");
    String oldFile = dir.File("APP.DLL"), newFile = dir.File("APP.1");
    WriteTextFile(oldFile, "old");
    WriteTextFile(newFile, "new");
    String batch = WriteReplaceBatch(GetShortPath(newFile), GetShortPath(oldFile));
    TTestInstall* install = Prepared({{batch, "1"}});
    install->Args = {"install.exe", "*ABOOT", "**NOSELFEXTRACT", "setup.exe", SourceDir->Path()};
    {
        THolder holder(oldFile);  // still in use after the restart
        try {
            install->FinishInstall();
            ADD_FAILURE() << "no error";
        } catch (const IEInstall& e) {
            EXPECT_EQ(e.Message(), "The batch file " + batch + " that replaces files in use could not be run");
        }
    }
    EXPECT_TRUE(FileExists(batch));
    EXPECT_EQ(ReadTextFile(oldFile), "old");
    EXPECT_EQ(ReadTextFile(newFile), "new");
    GlobalInstallKey = StateKey;
    EXPECT_EQ(Pending(install), (std::vector<String>{batch + ";1"}));
    DeleteFileA(batch.c_str());
}

// The restart starts a new program whose components hold their configured
// destinations: the ones that the wizard changed come back from the state key.
TEST_F(FinishRun, TheDestinationsChosenInTheWizardAreThoseOfTheFinishRun) {
    const String chosen = SourceDir->File("Chosen");
    auto makeGroup = [&](TTestInstall* install) {
        auto* group = Make<TFinishingGroup>("Group1", install);
        group->SetDestDirType(ddProgramFilesDir);
        group->SetDestDir("\\Configured");
        return group;
    };
    TTestInstall* first = MakeTestInstall();
    TFinishingGroup* group = makeGroup(first);
    TRecordingDialog* dialog = Dialog("D", first);
    dialog->OnCallHook = [&](TInstallContainer*, int code, TObject*) {
        if (code == ccBeforeInstallDialogs) {
            // What the file-group page does with a folder the user browsed to.
            group->SetDestDirType(ddAbsolute);
            group->SetDestDir(chosen);
        }
        if (code == ccAfterProcess) {
            first->AddUnfinished("Group1", ukComponent);
            GlobalRebootNeeded = true;
        }
    };
    first->RunAsApplication();
    ASSERT_EQ(ExitCode(), ExitRestartPending);
    dialog->Free();
    group->Free();
    first->Free();
    GlobalRebootNeeded = false;
    GlobalInstallKey.clear();

    TTestInstall* second = MakeTestInstall();
    group = makeGroup(second);
    second->Args = {"install.exe", "*ABOOT", "**NOSELFEXTRACT", "setup.exe", SourceDir->Path()};
    second->FinishInstall();
    EXPECT_EQ(group->FinishedIn, chosen);
    EXPECT_EQ(second->DestDirType(), ddProgramFilesDir) << "the others keep theirs";
    EXPECT_FALSE(KeyExists(StateKey));
}

TEST_F(FinishRun, WithoutTheStateKeyTheRunStops) {
    // Prepared is left out on purpose here, so no state key exists. The arguments are complete,
    // which makes the registry the only reason to stop.
    TTestInstall* install = MakeTestInstall();
    install->Args = {"install.exe", "*ABOOT", "**NOSELFEXTRACT", "setup.exe", SourceDir->Path()};
    try {
        install->FinishInstall();
        ADD_FAILURE();
    } catch (const IEInstall& e) {
        EXPECT_EQ(e.Message(), "The TInstall could not either write or read unfinished business from the registry");
    }
}

// The restart may run the batch file that moves a file in use before the finish run
// or after it: either way the new file ends up in place, before the component that
// installed it finishes (a name that the registry lists before the batch file's).
TEST_F(FinishRun, AFileInUseIsReplacedWhicheverRunsFirst) {
    for (bool batchFirst : {true, false}) {
        SCOPED_TRACE(batchFirst ? "batch file first" : "finish run first");
        Log.clear();
        NewInstaller();
        TFinishingGroup* lib = Finishing("A_Lib");
        TTempDir dir("inuse");
        String oldFile = dir.File("APP.DLL"), newFile = dir.File("APP.1");
        WriteTextFile(oldFile, "old");
        WriteTextFile(newFile, "new");
        String batch = WriteReplaceBatch(GetShortPath(newFile), GetShortPath(oldFile));
        // The group adds the watched file's content to its log line, so "finish A_Lib: new" proves
        // that the replacement was done before the component finished.
        lib->WatchedFile = oldFile;
        TTestInstall* install = Prepared({{"A_Lib", "0"}, {batch, "1"}});
        install->Args = {"install.exe", "*ABOOT", "**NOSELFEXTRACT", "setup.exe", SourceDir->Path()};
        if (batchFirst) {
            // In the first round the batch file has already moved the new file, so the finish run
            // meets an entry whose work is done; in the second round the finish run has to bring
            // the move about.
            ASSERT_TRUE(RunBatchFile(batch, 30000));
            EXPECT_EQ(ReadTextFile(oldFile), "new");
        }
        install->FinishInstall();
        EXPECT_EQ(ReadTextFile(oldFile), "new");
        EXPECT_FALSE(FileExists(newFile));
        EXPECT_FALSE(FileExists(batch));
        EXPECT_EQ(Log, (std::vector<String>{"finish A_Lib: new"}));
        // Both objects are freed within the round, because the next one creates a group named
        // A_Lib again.
        install->Free();
        lib->Free();
    }
}
