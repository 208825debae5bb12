// A network distribution end to end: the installer's build run writes the FTP site's
// mirror (an archive per container, one of its own for a library, and filelist.lst)
// and the checksums of its files into setup.1; a real FTP server serves that mirror,
// and the self-extracting setup.exe, started as a user starts it, downloads the list
// and the archives, checks each against its build's record, and installs the product.
#include "Automation.h"
#include "NetworkTestSupport.h"

#include "ArchiveContents.h"
#include "TChildProcess.h"
#include "cmp_TNrvnCompress.h"
#include "routines_DownloadChecksums.h"
#include "routines_LoaderMarker.h"
#include "routines_Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

const char* const Root = "C:\\NorvaneNet";
const char* const ProductDir = "C:\\NorvaneNet\\Product";
const char* const BuilderDir = "C:\\NorvaneNet\\Builder";
const char* const DistDir = "C:\\NorvaneNet\\Dist";
const char* const InstalledDir = "C:\\NorvaneNet\\Installed";
const char* const Mirror = "C:\\NorvaneNet\\Dist\\127.0.0.1\\FTP";
const char* const ProductKey = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Norvane Network Product";
const char* const User = "norvane";
const char* const Secret = "net-s3cret";

String Program(const char* variable) {
    const char* path = std::getenv(variable);
    if (!path || !*path) return String();
    String windows = path;
    for (char& c : windows)
        if (c == '/') c = '\\';
    return "Z:" + windows;
}

struct TOutcome {
    bool Ended = false;
    DWORD ExitCode = 0;
    // The texts of the message boxes that were answered, in order.
    std::vector<String> Messages;
};

// The text of a message box: its static controls.
String MessageText(HWND window) {
    String text;
    for (const Automation::TControlInfo& c : Automation::ListControls(window))
        if (SameText(c.ClassName, "Static") && !c.Caption.empty()) text += (text.empty() ? "" : " ") + c.Caption;
    return text;
}

// Runs the program, and the programs it starts, to their end, answering each
// message box with OK as a user would; While runs between the looks.
TOutcome RunAnswering(const String& program, const std::vector<String>& args,
                      const std::function<void()>& whileRunning = nullptr) {
    TOutcome outcome;
    TChildProcess process;
    process.Start(program, args);
    std::set<HWND> answered;
    for (DWORD start = GetTickCount(); GetTickCount() - start < 240000;) {
        if (process.Wait(0.2)) {
            outcome.Ended = true;
            outcome.ExitCode = process.ExitCode();
            return outcome;
        }
        if (whileRunning) whileRunning();
        for (HWND window : Automation::TopWindowsOf(Automation::ProcessTree(process.ProcessId()))) {
            if (answered.count(window) || !Automation::FindButton(window, "OK")) continue;
            answered.insert(window);
            outcome.Messages.push_back(MessageText(window));
            Automation::ClickButton(window, "OK");
        }
    }
    for (DWORD id : Automation::ProcessTree(process.ProcessId()))
        if (HANDLE h = OpenProcess(PROCESS_TERMINATE, FALSE, id)) {
            TerminateProcess(h, 1);
            CloseHandle(h);
        }
    return outcome;
}

// The private directories of the loading program in the temporary directory.
std::set<String> LoaderDirectories() {
    char temp[MAX_PATH];
    DWORD n = GetTempPathA(sizeof temp, temp);
    std::set<String> dirs;
    if (n == 0 || n >= sizeof temp) return dirs;
    const String dir = IncludeTrailingBackslash(String(temp, n));
    for (const String& name : DirectoryNames(dir))
        if (IsLoaderDirectory(dir + name)) dirs.insert(dir + name);
    return dirs;
}

const String Readme = "Read me first.\r\n";
const String Ledger = Noise(3000, 5);
const String Bulk = Noise(150000, 6);
const String Library = "the library of the second build " + Noise(20000, 8);

class NetworkInstallation : public TNetworkTest {
protected:
    void SetUp() override {
        TNetworkTest::SetUp();
        if (!Built) Build();
        RemoveTree(InstalledDir);
        DeleteKeyTree(rkLocalMachine, ProductKey);
    }
    void TearDown() override {
        for (const char* name : {"NORVANE_NET_FTP_PORT", "NORVANE_NET_FTP_ACTIVE", "NORVANE_NET_PAUSE_FILE"})
            SetEnvironmentVariableA(name, nullptr);
        RemoveTree(InstalledDir);
        DeleteKeyTree(rkLocalMachine, ProductKey);
        TNetworkTest::TearDown();
    }
    static void TearDownTestSuite() {
        RemoveTree(Root);
        Built = false;
    }

    // The product, and the distribution that the installer's build run makes of it:
    // built twice into the same directory, its library changed in between, as a
    // developer does; the installations get the second build's files.
    static void Build() {
        String installer = Program("NET_INSTALLER_EXE");
        ASSERT_FALSE(installer.empty()) << "NET_INSTALLER_EXE is not set";
        RemoveTree(Root);
        ASSERT_TRUE(ForceDirectories(ProductDir) && ForceDirectories(BuilderDir));
        WriteTextFile(String(ProductDir) + "\\readme.txt", Readme);
        WriteTextFile(String(ProductDir) + "\\ledger.dat", Ledger);
        WriteTextFile(String(ProductDir) + "\\bulk.bin", Bulk);
        WriteTextFile(String(ProductDir) + "\\ledger.dll", "the library of the first build");
        String builder = String(BuilderDir) + "\\install.exe";
        ASSERT_TRUE(CopyFileA(installer.c_str(), builder.c_str(), FALSE));
        WriteTextFile(String(BuilderDir) + "\\BUILD.INF", String(DistDir) + "\r\n");
        for (int build = 1; build <= 2; ++build) {
            SCOPED_TRACE(build == 1 ? "the first build" : "the second build");
            if (build == 2) WriteTextFile(String(ProductDir) + "\\ledger.dll", Library);
            TOutcome run = RunAnswering(builder, {"*BUILD"});
            ASSERT_TRUE(run.Ended) << "the build run did not end";
            ASSERT_EQ(0u, run.ExitCode);
            // The login's password is in the installer, and the developer is told.
            EXPECT_EQ(std::vector<String>{"The build is complete. The FTP password of norvane ships inside the "
                                          "installer: anyone who has the distribution can read it"},
                      run.Messages);
        }
        // An archive per container of network files, one for the library, and the
        // remote file list; each archive holds every one of its files once.
        ASSERT_EQ((std::vector<String>{"Data.1", "Install1.1", "Library.1", "filelist.lst"}), FilesIn(Mirror));
        cmp_TNrvnCompress_Initialize();
        EXPECT_EQ(Members(String(Mirror) + "\\Library.1"), std::vector<String>{String(ProductDir) + "\\ledger.dll"});
        EXPECT_EQ(Members(String(Mirror) + "\\Data.1"),
                  (std::vector<String>{String(ProductDir) + "\\ledger.dat", String(ProductDir) + "\\bulk.bin"}));
        cmp_TNrvnCompress_Finalize();
        Built = true;
    }

    // setup.exe as the user starts it, downloading from the server at Port; or the
    // developer's debug run of the installer on the distribution's directory.
    TOutcome Install(uint16_t port, const std::function<void()>& whileRunning = nullptr, bool debug = false) {
        EXPECT_TRUE(SetEnvironmentVariableA("NORVANE_NET_FTP_PORT", IntToStr(port).c_str()));
        if (debug) return RunAnswering(String(BuilderDir) + "\\install.exe", {"*DEBUG", DistDir}, whileRunning);
        return RunAnswering(String(DistDir) + "\\setup.exe", {}, whileRunning);
    }

    void ExpectInstalled() {
        EXPECT_EQ(Readme, ReadTextFile(String(InstalledDir) + "\\readme.txt"));
        EXPECT_EQ(Ledger, ReadTextFile(String(InstalledDir) + "\\data\\ledger.dat"));
        EXPECT_EQ(Bulk, ReadTextFile(String(InstalledDir) + "\\data\\bulk.bin"));
        EXPECT_EQ(Library, ReadTextFile(String(InstalledDir) + "\\data\\ledger.dll"));
    }

    static bool Built;
};
bool NetworkInstallation::Built = false;

TEST_F(NetworkInstallation, InstallsFromTheFTPServerInPassiveAndActiveMode) {
    struct TCase {
        const char* Label;
        bool Active, Debug;
    } cases[] = {{"passive", false, false}, {"active", true, false}, {"a debug run beside the distribution", false, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        RemoveTree(InstalledDir);
        SetEnvironmentVariableA("NORVANE_NET_FTP_ACTIVE", c.Active ? "1" : nullptr);
        TFTPServer server(Mirror, User, Secret);
        TOutcome run = Install(server.Port(), nullptr, c.Debug);
        ASSERT_TRUE(run.Ended) << "the installation did not end";
        EXPECT_EQ(std::vector<String>{}, run.Messages);
        EXPECT_EQ(0u, run.ExitCode);
        ExpectInstalled();
    }
}

// The file list comes before the wizard and the archives after it, over the same
// login; here the server closes the idle session while the run waits.
TEST_F(NetworkInstallation, ASessionTheServerClosedWhileTheRunWaitedIsLoggedIntoAgain) {
    TTempDir work("pause");
    const String resume = work.File("resume");
    TFTPServer server(Mirror, User, Secret, 1);
    SetEnvironmentVariableA("NORVANE_NET_PAUSE_FILE", resume.c_str());
    TOutcome run = Install(server.Port(), [&] {
        if (server.SessionsEnded() >= 1 && !FileExists(resume)) WriteTextFile(resume, "");
    });
    ASSERT_TRUE(run.Ended) << "the installation did not end";
    EXPECT_TRUE(FileExists(resume)) << "the server never closed the idle session";
    EXPECT_EQ(std::vector<String>{}, run.Messages);
    EXPECT_EQ(0u, run.ExitCode);
    ExpectInstalled();
}

// Another Data.1 on the server, a valid archive of the same files with other
// contents, which would install as the product: its checksum is not the build's,
// so it is refused and nothing of it is installed.
TEST_F(NetworkInstallation, AChangedArchiveOnTheServerIsRefused) {
    TTempDir site("site");
    for (const String& name : FilesIn(Mirror))
        ASSERT_TRUE(CopyFileA((String(Mirror) + "\\" + name).c_str(), site.File(name).c_str(), FALSE));
    const String ledger = String(ProductDir) + "\\ledger.dat", bulk = String(ProductDir) + "\\bulk.bin";
    WriteTextFile(ledger, "not the ledger");
    WriteTextFile(bulk, "not the bulk");
    cmp_TNrvnCompress_Initialize();
    {
        TOwned<TNrvnCompress> writer(Construct<TNrvnCompress>(nullptr));
        writer->SetCompressedFile(site.File("Data.1"));
        writer->FilesToProcess()->SetLines({ledger, bulk});
        writer->AddToArchive(lzcOverwrite);
    }
    cmp_TNrvnCompress_Finalize();
    WriteTextFile(ledger, Ledger);
    WriteTextFile(bulk, Bulk);
    TFTPServer server(site.Path(), User, Secret);
    const std::set<String> before = LoaderDirectories();
    TOutcome run = Install(server.Port());
    ASSERT_TRUE(run.Ended) << "the installation did not end";
    // A failed installation leaves its private directory for a later look; the test takes it away.
    for (const String& dir : LoaderDirectories())
        if (!before.count(dir)) RemoveTree(dir);
    EXPECT_EQ(1u, run.ExitCode);
    ASSERT_EQ(1u, run.Messages.size());
    EXPECT_NE(String::npos, run.Messages[0].find("The file Data.1 from the FTP site 127.0.0.1/ is not the one this "
                                                 "installation was made with. It has been deleted"))
        << run.Messages[0];
    EXPECT_FALSE(FileExists(String(InstalledDir) + "\\data\\ledger.dat"));
    EXPECT_FALSE(FileExists(String(InstalledDir) + "\\data\\bulk.bin"));
    EXPECT_FALSE(FileExists(String(InstalledDir) + "\\readme.txt"));
}

}  // namespace
