#include "EngineTestSupport.h"
#include "routines_API.h"
#include "routines_ComponentErrors.h"
#include "routines_FileRegistrations.h"
#include "routines_Registry.h"

namespace {

// Each library or server that registers itself is looked up here as a value named by its full
// path.
const char* const SelfRegistered = "\\Software\\NorvaneTests\\SelfRegistered";

class Registrations : public TInstallRunTest {
protected:
    // The base fixture goes first, because DestDir and Group come from it.
    void SetUp() override {
        TInstallRunTest::SetUp();
        // A folder with a long name, so that short and full paths differ.
        Folder = DestDir->Path() + "\\Shared Library Folder";
        ForceDirectories(Folder);
        Group->SetDestDir(Folder);
    }
    void TearDown() override {
        // Values are deleted one by one by name, since other programs keep their own counters and
        // help entries under the same keys. A noted name need not exist: ForgetCounter notes two
        // names where a test may have written only one.
        for (const String& value : CounterValues) DeleteRegValue(HKEY_LOCAL_MACHINE, SharedDLLsKey, value);
        for (const String& value : HelpValues) DeleteRegValue(HKEY_LOCAL_MACHINE, HelpFilesKey, value);
        DeleteRegTree(HKEY_CURRENT_USER, SelfRegistered);
        TInstallRunTest::TearDown();
    }
    // Forgets the counters of Path (under both names) when the test ends.
    void ForgetCounter(const String& path) {
        CounterValues.push_back(path);
        // Windows gives a short path only for a file that exists, so call this once the file is on
        // disk. An empty result is not noted, because an empty value name means the key's default
        // value.
        String shortPath = GetShortPath(path);
        if (!shortPath.empty()) CounterValues.push_back(shortPath);
    }
    String Folder;
    std::vector<String> CounterValues, HelpValues;
};

// ---- shared-library counters ------------------------------------------------------------------------

TEST_F(Registrations, ASharedLibraryIsCountedOnEveryInstallation) {
    Source("SHARED.DLL", "library");
    BuildArchive();
    auto* file = File("SHARED.DLL");
    file->UpdateDLLCounter = true;
    String dest = Folder + "\\SHARED.DLL";
    Group->Install();
    ForgetCounter(dest);
    // On a volume without short names both paths would be equal, and the next two checks would
    // contradict each other.
    ASSERT_NE(GetShortPath(dest), dest);
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, SharedDLLsKey, dest), "dword:1");
    EXPECT_FALSE(RegValueExists(HKEY_LOCAL_MACHINE, SharedDLLsKey, GetShortPath(dest)));
    // The same group runs again over its own file: the counter goes from 1 to 2 in the same value.
    Group->Install();
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, SharedDLLsKey, dest), "dword:2");
    // Installing again appends the file's record again.
    EXPECT_EQ(Records("Files"), (std::vector<String>{dest, dest}));
}

TEST_F(Registrations, ACounterKeptUnderTheShortNameIsRaisedInPlace) {
    Source("KEPT.DLL", "library");
    BuildArchive();
    String dest = Folder + "\\KEPT.DLL";
    // The file has to be there beforehand for two reasons: its short path can be asked for, and
    // owNever finds something to leave alone.
    WriteTextFile(dest, "older library");
    ForgetCounter(dest);
    String shortPath = GetShortPath(dest);
    // With 5 stored under the short name, the installation must write 6 to that same value. A
    // second value under the long name would split the count in two.
    WriteRegInteger(rkLocalMachine, SharedDLLsKey, shortPath, 5);
    auto* file = File("KEPT.DLL", owNever);  // skipped, and still counted
    file->UpdateDLLCounter = true;
    Group->Install();
    EXPECT_FALSE(file->InstallNow);
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, SharedDLLsKey, shortPath), "dword:6");
    EXPECT_FALSE(RegValueExists(HKEY_LOCAL_MACHINE, SharedDLLsKey, dest));
    // The reader is given the long path and still finds the count kept under the short one.
    EXPECT_EQ(ReadSharedDLLCount(dest), 6);
}

// ---- help files ----------------------------------------------------------------------------------------

TEST_F(Registrations, HelpFilesAreEnteredWithTheirDirectory) {
    // The process id keeps parallel runs apart, and the remainder keeps the name within 8.3
    // length: id 123456 gives h23456.hlp.
    String name = "h" + IntToStr(GetCurrentProcessId() % 100000) + ".hlp";
    Source(name, "help");
    BuildArchive();
    auto* file = File(name);
    EXPECT_TRUE(file->RegisterAsHelp);
    // Noted before the installation, so that TearDown removes the entry even if a later step
    // throws. The value name is the file name in capitals, the data its directory.
    HelpValues.push_back(UpperCase(name));
    Group->Install();
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, HelpFilesKey, UpperCase(name)), Folder);
}

// ---- uninstall records ----------------------------------------------------------------------------------

TEST_F(Registrations, RecordListsOfTheUninstallEntry) {
    String key = UninstallKey();
    // A list that already counts 3 entries is continued, not restarted: README.TXT becomes File4,
    // TOOL.DLL becomes File5 and Entries ends at 5.
    WriteRegString(rkLocalMachine, key + "\\Files", "Entries", "3");
    struct Case {
        const char* DestName;
        bool ActiveX;
    };
    // The ActiveX files stand between the plain ones to show that they take no number in Files.
    // They go to the ActiveX list, with ;1 after the executable and ;0 after the OCX.
    const Case cases[] = {{"README.TXT", false}, {"SERVER.EXE", true}, {"X.OCX", true}, {"TOOL.DLL", false}};
    for (const Case& c : cases) {
        auto* file = Make<TInstallFile>(StringReplaceAll(c.DestName, ".", "_"), Group);
        file->SetFileName(c.DestName);
        file->SetActiveX(c.ActiveX);
        file->SetFileType(iftNormal);
        file->SetDestDirType(ddContainerDestDir);
        file->WriteUninstallInfo(key);
    }
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, key + "\\Files", "Entries"), "5");
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, key + "\\Files", "File4"), Folder + "\\README.TXT");
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, key + "\\Files", "File5"), Folder + "\\TOOL.DLL");
    EXPECT_EQ(Records("ActiveX"), (std::vector<String>{Folder + "\\SERVER.EXE;1", Folder + "\\X.OCX;0"}));
}

// Neither "junk" in Files nor "x1" in Files1 converts to a number, so the record goes to Files2
// and the bad counter stays as it was. The ActiveX list has no such series: its bad counter ends
// in EConvertError.
TEST_F(Registrations, AListWhoseCounterIsNoNumberGivesWayToTheNextOfTheSeries) {
    String key = UninstallKey();
    WriteRegString(rkLocalMachine, key + "\\Files", "Entries", "junk");
    WriteRegString(rkLocalMachine, key + "\\Files1", "Entries", "x1");
    auto* file = Make<TInstallFile>("F", Group);
    file->SetFileName("A.TXT");
    file->WriteUninstallInfo(key);
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, key + "\\Files", "Entries"), "junk");
    EXPECT_EQ(Records("Files2"), (std::vector<String>{Folder + "\\A.TXT"}));
    auto* activeX = Make<TInstallFile>("G", Group);
    activeX->SetFileName("B.OCX");
    activeX->SetDestDirType(ddContainerDestDir);
    WriteRegString(rkLocalMachine, key + "\\ActiveX", "Entries", "junk");
    EXPECT_THROW(activeX->WriteUninstallInfo(key), EConvertError);
}

// A counter at the largest 32-bit value cannot count one more record: a "Files" list
// gives way to the next of the series, the "ActiveX" list is an error.
TEST_F(Registrations, AListAtItsLargestCountTakesNoMoreRecords) {
    String key = UninstallKey();
    WriteRegString(rkLocalMachine, key + "\\Files", "Entries", "2147483647");
    auto* file = Make<TInstallFile>("F", Group);
    file->SetFileName("A.TXT");
    file->WriteUninstallInfo(key);
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, key + "\\Files", "Entries"), "2147483647");
    EXPECT_EQ(Records("Files1"), (std::vector<String>{Folder + "\\A.TXT"}));
    auto* activeX = Make<TInstallFile>("G", Group);
    activeX->SetFileName("B.OCX");
    activeX->SetDestDirType(ddContainerDestDir);
    activeX->SetActiveX(true);
    WriteRegString(rkLocalMachine, key + "\\ActiveX", "Entries", "2147483647");
    try {
        activeX->WriteUninstallInfo(key);
        FAIL() << "no error";
    } catch (const IEInstall& e) {
        EXPECT_EQ(e.Message(),
                  "The counter Entries of " + key + "\\ActiveX is at its largest value and cannot count one more");
    }
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, key + "\\ActiveX", "Entries"), "2147483647");
}

// The overlong part is a parent of Files, Files1 and the rest, so moving on to the next list
// cannot help. A failed write therefore has to end the search, unlike a counter that is no number.
TEST_F(Registrations, TheSeriesStopsWithAnErrorAtAListThatCannotBeWritten) {
    // No key name part may be longer than 255 characters, so not one list of this entry can be made.
    String key = UninstallKey() + "\\" + String(300, 'k');
    auto* file = Make<TInstallFile>("F", Group);
    file->SetFileName("A.TXT");
    EXPECT_THROW(file->WriteUninstallInfo(key), EIRCannotWriteValue);
}

// ---- ActiveX registration ------------------------------------------------------------------------------

class ActiveXRegistration : public Registrations {
protected:
    void SetUp() override {
        Registrations::SetUp();
        // Replaces the folder set by the base class, so the group must be pointed at the new one
        // as well. The blank would split an unquoted server command line in two.
        Folder = DestDir->Path() + "\\Active X";  // a blank in the path
        ForceDirectories(Folder);
        Group->SetDestDir(Folder);
    }
    // An install file for a fixture copied to Folder under Name, as an installation
    // would have left it.
    TInstallFile* Installed(const char* fixture, const String& name) {
        String source = SourceFixture(fixture, name);
        // Copied by hand instead of installed, so that a test can call RegisterActiveX alone and
        // see its result or exception directly.
        CopyFileA(source.c_str(), (Folder + "\\" + name).c_str(), FALSE);
        auto* file = File(name);
        file->SetActiveX(true);
        file->SetFileType(iftNormal);
        file->SetDestDirType(ddContainerDestDir);
        return file;
    }
    bool Registered(const String& path) { return RegValueExists(HKEY_CURRENT_USER, SelfRegistered, path); }
};

TEST_F(ActiveXRegistration, LibrariesAndServersRegisterThemselves) {
    auto* library = Installed("selfreg_ok.dll", "SROK.DLL");
    auto* server = Installed("regserver_ok.exe", "SRVOK.EXE");
    // A library that needs another one installed beside it.
    auto* needing = Installed("selfreg_dep.dll", "SRDEP.DLL");
    ASSERT_TRUE(CopyFileA(EngineFixture("fixture_dependency.dll").c_str(), (Folder + "\\fixture_dependency.dll").c_str(),
                          FALSE));
    // What would run for the server if its path, which holds a blank, were not quoted.
    ASSERT_TRUE(CopyFileA(EngineFixture("regserver_fail.exe").c_str(), DestDir->File("Active.exe").c_str(), FALSE));
    library->RegisterActiveX();
    server->RegisterActiveX();
    needing->RegisterActiveX();
    EXPECT_TRUE(Registered(Folder + "\\SROK.DLL"));
    EXPECT_EQ(RegString(HKEY_CURRENT_USER, SelfRegistered, Folder + "\\SRVOK.EXE"), "server");
    EXPECT_TRUE(Registered(Folder + "\\SRDEP.DLL"));
}

namespace {

// A top-level window of the test's thread that a registering server sends a message to.
int WatchMessages = 0;

LRESULT CALLBACK WatchProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_USER + 1) ++WatchMessages;
    return DefWindowProcA(window, msg, wParam, lParam);
}

class TWatchWindow {
public:
    TWatchWindow() {
        WNDCLASSA wc{};
        wc.lpfnWndProc = WatchProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "NorvaneRegistrationWatch";
        RegisterClassA(&wc);
        FWindow = CreateWindowA("NorvaneRegistrationWatch", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    }
    ~TWatchWindow() {
        if (FWindow) DestroyWindow(FWindow);
        UnregisterClassA("NorvaneRegistrationWatch", GetModuleHandleA(nullptr));
    }
    TWatchWindow(const TWatchWindow&) = delete;
    TWatchWindow& operator=(const TWatchWindow&) = delete;
    HWND Handle() const { return FWindow; }

private:
    HWND FWindow = nullptr;
};

void CALLBACK CancelTheRun(HWND, UINT, UINT_PTR, DWORD) { GlobalCompressor->Abort = true; }

}  // namespace

// The installer handles its messages while it waits: a server that sends it one is
// answered (else it would wait for the time limit), and a Cancel ends the wait.
TEST_F(ActiveXRegistration, WhileAServerRegistersTheInstallerHandlesItsMessages) {
    Installed("regserver_asks.exe", "SRVASK.EXE");
    TWatchWindow watch;
    ASSERT_NE(watch.Handle(), nullptr);
    WatchMessages = 0;
    RegisterActiveXServerFile(Folder + "\\SRVASK.EXE", "F_SRVASK_EXE", 30000);
    EXPECT_EQ(WatchMessages, 1);
    EXPECT_EQ(RegString(HKEY_CURRENT_USER, SelfRegistered, Folder + "\\SRVASK.EXE"), "server");

    Installed("regserver_hangs.exe", "SRVHANG.EXE");
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, "NorvaneRegistrationRelease");
    ASSERT_NE(release, nullptr);
    String hung = Folder + "\\SRVHANG.EXE";
    try {
        RegisterActiveXServerFile(hung, "F_SRVHANG_EXE", 500);
        ADD_FAILURE() << "no error";
    } catch (const IECustomInstallFile& e) {
        EXPECT_EQ(e.Message(), "Could not register the ActiveX component, " + hung +
                                   ", because the server did not finish its registration. The file component is "
                                   "F_SRVHANG_EXE");
    }
    UINT_PTR timer = SetTimer(nullptr, 0, 100, CancelTheRun);
    EXPECT_THROW(RegisterActiveXServerFile(hung, "F_SRVHANG_EXE", 60000), EKRUserAbort);
    KillTimer(nullptr, timer);
    GlobalCompressor->Abort = false;
    SetEvent(release);
    CloseHandle(release);
    // The servers end once released; their folder goes with the test.
    for (int i = 0; i < 100 && !DeleteFileA(hung.c_str()); ++i) Sleep(50);
    EXPECT_FALSE(Registered(hung));
}

TEST_F(ActiveXRegistration, FailedRegistrationsAreErrors) {
    struct Case {
        const char* Fixture;
        const char* Name;
        String Message;
    };
    // One case for each way to fail after the file is found: an error result, no entry point, and
    // a server's exit code. The result is printed as a signed decimal, so 0x80004005 reads
    // -2147467259.
    const Case cases[] = {
        {"selfreg_fail.dll", "SRFAIL.DLL",
         "Could not register the ActiveX component, " + Folder +
             "\\SRFAIL.DLL, because the DllRegisterServer function returned a value of -2147467259. The file "
             "component is F_SRFAIL_DLL"},
        {"selfreg_noentry.dll", "SRNOENT.DLL",
         "Could not register the ActiveX component, " + Folder +
             "\\SRNOENT.DLL, because the DllRegisterServer function could not be found. The file component is "
             "F_SRNOENT_DLL. The following value is the value of the GetLastError function: 127"},
        {"regserver_fail.exe", "SRVFAIL.EXE",
         "Could not register the ActiveX component, " + Folder +
             "\\SRVFAIL.EXE, because the server ended with the exit code 3. The file component is F_SRVFAIL_EXE"},
    };
    for (const Case& c : cases) {
        auto* file = Installed(c.Fixture, c.Name);
        try {
            file->RegisterActiveX();
            // Reached only when no exception came, which is itself the failure.
            ADD_FAILURE() << c.Name;
        } catch (const IECustomInstallFile& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
    }
    // Never copied to the folder, so the error is the one for an absent file, which names the
    // component and carries no GetLastError value.
    auto* missing = Make<TInstallFile>("Missing", Group);
    missing->SetFileName("GONE.DLL");
    missing->SetActiveX(true);
    missing->SetFileType(iftNormal);
    missing->SetDestDirType(ddContainerDestDir);
    try {
        missing->RegisterActiveX();
        ADD_FAILURE();
    } catch (const IECustomInstallFile& e) {
        EXPECT_EQ(e.Message(), "Could not register the ActiveX component of Missing because the file " + Folder +
                                   "\\GONE.DLL to register does not exist");
    }
}

// What starting Path fails with; 0 when it starts.
int StartError(const String& path) {
    String command = "\"" + path + "\" /REGSERVER";
    // CreateProcessA takes a writable command line, so the string is copied to a buffer with its
    // own terminator.
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        // Only the start matters here, so a process that does come up is ended at once.
        TerminateProcess(process.hProcess, 1);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return 0;
    }
    // Read straight after the failed call, before another call can overwrite it.
    return static_cast<int>(GetLastError());
}

TEST_F(ActiveXRegistration, AServerThatCannotBeStartedIsNamedByItsPath) {
    Source("SRVBAD.EXE", "not a program");
    String path = Folder + "\\SRVBAD.EXE";
    CopyFileA(SourceDir->File("SRVBAD.EXE").c_str(), path.c_str(), FALSE);
    auto* file = File("SRVBAD.EXE");
    file->SetActiveX(true);
    file->SetFileType(iftNormal);
    file->SetDestDirType(ddContainerDestDir);
    // The code for a file that is no program is measured on the running system, not fixed in the
    // test. Zero would mean that it started, and the expected message would make no sense.
    int error = StartError(path);
    ASSERT_NE(error, 0);
    try {
        file->RegisterActiveX();
        ADD_FAILURE();
    } catch (const IECustomInstallFile& e) {
        EXPECT_EQ(e.Message(), "Could not register the ActiveX component, " + path + ", because the WinExec(" + path +
                                   ",SW_HIDE) function returned a value < 32. The file component is F_SRVBAD_EXE. "
                                   "The following value is the value of the GetLastError function: " +
                                   IntToStr(error));
    }
}

// Skipped by its overwrite rule over an existing file, or by a handler where no file
// was, a server is not registered, and the run goes on.
TEST_F(ActiveXRegistration, AnInstalledServerIsRegisteredAndASkippedOneIsNot) {
    SourceFixture("selfreg_ok.dll", "SROK.DLL");
    SourceFixture("selfreg_ok.dll", "SRKEEP.DLL");
    SourceFixture("selfreg_ok.dll", "SRHAND.DLL");
    BuildArchive();
    CopyFileA(EngineFixture("selfreg_ok.dll").c_str(), (Folder + "\\SRKEEP.DLL").c_str(), FALSE);
    for (const char* name : {"SROK.DLL", "SRKEEP.DLL", "SRHAND.DLL"}) {
        auto* file = File(name, String(name) == "SRKEEP.DLL" ? owNever : owAlways);
        EXPECT_TRUE(file->ActiveX());  // found in the source's version information
        file->SetFileType(iftNormal);
        file->UpdateDLLCounter = false;
        file->SetDestDirType(ddContainerDestDir);
        if (String(name) == "SRHAND.DLL") file->OnReplacing = [](TCustomInstallFile*) { Abort(); };
    }
    Group->Install();
    EXPECT_TRUE(Registered(Folder + "\\SROK.DLL"));
    EXPECT_FALSE(Registered(Folder + "\\SRKEEP.DLL"));
    EXPECT_FALSE(Registered(Folder + "\\SRHAND.DLL"));
    EXPECT_FALSE(FileExists(Folder + "\\SRHAND.DLL"));
    EXPECT_EQ(Records("ActiveX"), (std::vector<String>{Folder + "\\SROK.DLL;0", Folder + "\\SRKEEP.DLL;0",
                                                       Folder + "\\SRHAND.DLL;0"}));
    EXPECT_TRUE(Records("Files").empty());
}

}  // namespace
