// A network distribution end to end: the installer's build run writes the FTP site's
// mirror (an archive per container, one of its own for a library, and filelist.lst),
// a real FTP server serves that mirror, and the installer started for a run downloads
// the list and the archives from it and installs the product.
#include "NetworkTestSupport.h"

#include "ArchiveContents.h"
#include "TChildProcess.h"
#include "routines_Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const char* const Root = "C:\\NorvaneNet";
const char* const ProductDir = "C:\\NorvaneNet\\Product";
const char* const BuilderDir = "C:\\NorvaneNet\\Builder";
const char* const DistDir = "C:\\NorvaneNet\\Dist";
const char* const InstalledDir = "C:\\NorvaneNet\\Installed";
const char* const ProductKey = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Norvane Network Product";

String Program(const char* variable) {
    const char* path = std::getenv(variable);
    if (!path || !*path) return String();
    String windows = path;
    for (char& c : windows)
        if (c == '/') c = '\\';
    return "Z:" + windows;
}

struct TWindowSearch {
    DWORD Process;
    String Texts;
};

BOOL CALLBACK NoteChildText(HWND window, LPARAM data) {
    char text[512];
    if (GetWindowTextA(window, text, sizeof text) > 0) reinterpret_cast<TWindowSearch*>(data)->Texts += String(text) + " | ";
    return TRUE;
}

BOOL CALLBACK NoteWindowTexts(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<TWindowSearch*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->Process) return TRUE;
    NoteChildText(window, data);
    EnumChildWindows(window, &NoteChildText, data);
    return TRUE;
}

// The texts of a process's windows: what a message box that blocks it says.
String WindowTexts(DWORD processId) {
    TWindowSearch search{processId, String()};
    EnumWindows(&NoteWindowTexts, reinterpret_cast<LPARAM>(&search));
    return search.Texts;
}

// Runs the program to its end; a program that does not end in time is ended and
// what its windows say is the failure.
void RunToEnd(const String& program, const std::vector<String>& args, const char* what) {
    TChildProcess process;
    process.Start(program, args);
    if (!process.Wait(120)) {
        String texts = WindowTexts(process.ProcessId());
        process.Terminate();
        FAIL() << what << " did not end; its windows say: " << texts;
    }
    EXPECT_EQ(0u, process.ExitCode()) << what << " failed";
}

class NetworkInstallation : public TNetworkTest {
protected:
    void SetUp() override {
        TNetworkTest::SetUp();
        Clean();
    }
    void TearDown() override {
        Clean();
        SetEnvironmentVariableA("NORVANE_NET_FTP_PORT", nullptr);
        TNetworkTest::TearDown();
    }
    static void Clean() {
        RemoveTree(Root);
        DeleteKeyTree(rkLocalMachine, ProductKey);
    }
};

// The product is built twice into the same directory, its library changed in between
// (as a developer does): the installation gets the second build's files.
TEST_F(NetworkInstallation, InstallsTheProductOfARebuildFromTheFTPServer) {
    String installer = Program("NET_INSTALLER_EXE");
    ASSERT_FALSE(installer.empty()) << "NET_INSTALLER_EXE is not set";
    ASSERT_TRUE(ForceDirectories(ProductDir) && ForceDirectories(BuilderDir));
    const String readme = "Read me first.\r\n", ledger = Noise(3000, 5), bulk = Noise(150000, 6);
    const String library = "the library of the second build " + Noise(20000, 8);
    WriteTextFile(String(ProductDir) + "\\readme.txt", readme);
    WriteTextFile(String(ProductDir) + "\\ledger.dat", ledger);
    WriteTextFile(String(ProductDir) + "\\bulk.bin", bulk);
    WriteTextFile(String(ProductDir) + "\\ledger.dll", "the library of the first build");
    String builder = String(BuilderDir) + "\\install.exe";
    ASSERT_TRUE(CopyFileA(installer.c_str(), builder.c_str(), FALSE));
    WriteTextFile(String(BuilderDir) + "\\BUILD.INF", String(DistDir) + "\r\n");

    RunToEnd(builder, {"*BUILD"}, "the first build run");
    if (HasFatalFailure()) return;
    WriteTextFile(String(ProductDir) + "\\ledger.dll", library);
    RunToEnd(builder, {"*BUILD"}, "the second build run");
    if (HasFatalFailure()) return;
    const String mirror = String(DistDir) + "\\127.0.0.1\\FTP";
    // An archive per container of network files, one for the library, and the remote
    // file list; each archive holds every one of its files once.
    ASSERT_EQ((std::vector<String>{"Data.1", "Install1.1", "Library.1", "filelist.lst"}), FilesIn(mirror));
    cmp_TNrvnCompress_Initialize();
    EXPECT_EQ(Members(mirror + "\\Library.1"), std::vector<String>{String(ProductDir) + "\\ledger.dll"});
    EXPECT_EQ(Members(mirror + "\\Data.1"),
              (std::vector<String>{String(ProductDir) + "\\ledger.dat", String(ProductDir) + "\\bulk.bin"}));
    cmp_TNrvnCompress_Finalize();

    TFTPServer server(mirror, "norvane", "net-s3cret");
    ASSERT_TRUE(SetEnvironmentVariableA("NORVANE_NET_FTP_PORT", IntToStr(server.Port()).c_str()));
    RunToEnd(builder, {"*DEBUG", DistDir}, "the installation");
    if (HasFatalFailure()) return;
    EXPECT_EQ(readme, ReadTextFile(String(InstalledDir) + "\\readme.txt"));
    EXPECT_EQ(ledger, ReadTextFile(String(InstalledDir) + "\\data\\ledger.dat"));
    EXPECT_EQ(bulk, ReadTextFile(String(InstalledDir) + "\\data\\bulk.bin"));
    EXPECT_EQ(library, ReadTextFile(String(InstalledDir) + "\\data\\ledger.dll"));
}

}  // namespace
