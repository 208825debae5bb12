// The floppy-disk set, end to end: a distribution built by the installer's build
// run, written onto drive A: disk by disk, and installed from those disks. Drive A:
// is a 1.44 MB disk of a private prefix; a disk changer outside Wine swaps the disks
// in it (tests/e2e/floppy-prefix.sh).
#include "Automation.h"
#include "E2ESupport.h"
#include "cmp_TNrvnCompress.h"
#include "routines_Registry.h"
#include "routines_SelfExtract.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const char* const Root = "C:\\NorvaneDist";
const char* const ProductDir = "C:\\NorvaneDist\\Product";
const char* const BuilderDir = "C:\\NorvaneDist\\Builder";
const char* const DistDir = "C:\\NorvaneDist\\Dist";
const char* const InstalledDir = "C:\\NorvaneDist\\Installed";
const char* const ProductKey = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Norvane Distribution Product";
constexpr int64_t DiskSize = 1474560;

// The changer's directory, as a Windows path; empty outside the floppy prefix.
String ChangerDir() {
    const char* dir = std::getenv("NORVANE_FLOPPY_DIR");
    if (!dir || !*dir) return String();
    String path = dir;
    for (char& c : path)
        if (c == '/') c = '\\';
    return "Z:" + path;
}

int64_t FileSizeOf(const String& fileName) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(fileName.c_str(), GetFileExInfoStandard, &data)) return -1;
    return (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Bytes that do not compress, the same in every run.
String Noise(size_t size) {
    String bytes;
    bytes.reserve(size);
    for (uint32_t x = 2024; bytes.size() < size;) {
        x = x * 1664525u + 1013904223u;
        bytes += static_cast<char>(x >> 24);
    }
    return bytes;
}

// Swaps the disk in drive A: through the changer outside Wine: a request file
// names the disk to insert (0: every disk blank again, disk 1 in the drive), and
// the changer deletes it once the disk is in.
class TDiskChanger {
public:
    explicit TDiskChanger(const String& dir) : FDir(dir) {}
    void Insert(int disk) {
        String request = FDir + "\\insert", temporary = request + ".new";
        WriteTextFile(temporary, IntToStr(disk));
        if (!MoveFileExA(temporary.c_str(), request.c_str(), MOVEFILE_REPLACE_EXISTING))
            RaiseLastWin32Error("request disk " + IntToStr(disk));
        if (!TE2EInstallation::WaitUntil(30, [&] { return !FileExists(request); }))
            throw Exception("the changer did not insert disk " + IntToStr(disk));
    }
    // A file of a disk, whether it is in the drive or not.
    String OnDisk(int disk, const String& name) const { return FDir + "\\disks\\" + IntToStr(disk) + "\\" + name; }

private:
    String FDir;
};

struct TAnswer {
    String Text;
    bool Ok;
};

// Answers every message box "Install" that the programs show until Process ends:
// Answer gives the button for each text; the texts are collected.
std::vector<String> AnswerPrompts(TChildProcess& process, const std::function<bool(const String&)>& answer,
                                  double seconds) {
    std::vector<String> texts;
    DWORD start = GetTickCount();
    while (process.Running()) {
        if (GetTickCount() - start > seconds * 1000) {
            ADD_FAILURE() << "the program did not end";
            process.Terminate();
            break;
        }
        HWND box = Automation::FindTopWindow("Install");
        if (!box) {
            Sleep(100);
            continue;
        }
        String text;
        for (const auto& control : Automation::ListControls(box))
            if (SameText(control.ClassName, "Static") && !control.Caption.empty()) text = control.Caption;
        texts.push_back(text);
        bool ok = answer(text);
        if (!Automation::ClickButton(box, ok ? "OK" : "Cancel")) ADD_FAILURE() << "no button in \"" << text << "\"";
        // The box goes before the next one is looked for.
        TE2EInstallation::WaitUntil(10, [&] { return !IsWindow(box) || !IsWindowVisible(box); });
    }
    return texts;
}

class Floppy : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("NORVANE_E2E_PRIVATE_PREFIX") == nullptr || ChangerDir().empty())
            GTEST_SKIP() << "runs in a private prefix with a 1.44 MB drive A:";
        Changer = std::make_unique<TDiskChanger>(ChangerDir());
        Changer->Insert(0);
        RemoveTree(Root);
        DeleteKeyTree(rkLocalMachine, ProductKey);
    }
    void TearDown() override {
        if (!Changer) return;
        RemoveTree(Root);
        DeleteKeyTree(rkLocalMachine, ProductKey);
        Changer->Insert(0);
    }

    // The product (of a size that needs three disks beside the loading program) and
    // its distribution, made by the installer's build run.
    void BuildDistribution() {
        ASSERT_TRUE(ForceDirectories(ProductDir) && ForceDirectories(BuilderDir));
        String loader = BuildProgram("COMPONENT_SET_LOADER");
        ASSERT_FALSE(loader.empty()) << "COMPONENT_SET_LOADER is not set";
        // More than disks 1 and 2 can hold even with an empty setup.1.
        Bulk = Noise(static_cast<size_t>(2 * DiskSize - FileSizeOf(loader) + 400000));
        WriteTextFile(String(ProductDir) + "\\readme.txt", "Read me first.\r\n");
        WriteTextFile(String(ProductDir) + "\\ledger.dat", "the ledger " + String(3000, 'l'));
        WriteTextFile(String(ProductDir) + "\\bulk.bin", Bulk);
        String installer = String(BuilderDir) + "\\install.exe";
        String built = BuildProgram("DIST_INSTALLER_EXE");
        ASSERT_FALSE(built.empty()) << "DIST_INSTALLER_EXE is not set";
        ASSERT_TRUE(CopyFileA(built.c_str(), installer.c_str(), FALSE));
        WriteTextFile(String(BuilderDir) + "\\BUILD.INF", String(DistDir) + "\r\n");
        TChildProcess build;
        build.Start(installer, {"*BUILD"});
        std::vector<String> messages = AnswerPrompts(build, [](const String&) { return true; }, 120);
        ASSERT_EQ(messages, std::vector<String>{}) << "the build failed";
        ASSERT_EQ(build.ExitCode(), 0u);
        ASSERT_TRUE(FileExists(String(DistDir) + "\\setup.exe"));
    }
    // The floppy-set run, answering its prompts.
    std::vector<String> WriteDisks(const std::function<bool(const String&)>& answer, DWORD& exitCode) {
        TChildProcess run;
        run.Start(String(BuilderDir) + "\\install.exe", {"*TODISK", "setup.exe", DistDir});
        std::vector<String> prompts = AnswerPrompts(run, answer, 180);
        exitCode = run.ExitCode();
        return prompts;
    }
    // Inserts the disk that a prompt "Please insert disk N" or "... #N" asks for.
    bool InsertAskedDisk(const String& prompt) {
        size_t digits = prompt.find_last_not_of("0123456789");
        int disk = StrToIntDef(prompt.substr(digits + 1), -1);
        if (disk <= 0) return false;
        Changer->Insert(disk);
        return true;
    }

    std::unique_ptr<TDiskChanger> Changer;
    String Bulk;
};

}  // namespace

TEST_F(Floppy, ADistributionOfThreeDisksIsWrittenAndInstalledDiskByDisk) {
    BuildDistribution();
    DWORD exitCode = 0;
    std::vector<String> prompts = WriteDisks([&](const String& p) { return InsertAskedDisk(p); }, exitCode);
    // Disks 2 and 3 while writing, then disk 1 again for the table of the set.
    EXPECT_EQ(prompts,
              (std::vector<String>{"Please insert disk 2", "Please insert disk 3", "Please insert disk 1"}));
    EXPECT_EQ(exitCode, 0u);

    // Disk 1 holds the bare loading program, setup.1 and the first volume.
    String exe = ReadTextFile(String(DistDir) + "\\setup.exe");
    SelfExtractTrailer trailer;
    ReadSelfExtractInfo(String(DistDir) + "\\setup.exe", trailer);
    EXPECT_EQ(ReadTextFile("A:\\setup.exe"), exe.substr(0, trailer.Setup1Start));
    EXPECT_EQ(ReadTextFile("A:\\setup.1"), ReadTextFile(String(DistDir) + "\\setup.1"));
    EXPECT_TRUE(FileExists("A:\\files.1"));
    EXPECT_TRUE(FileExists(Changer->OnDisk(2, "files.2")));
    EXPECT_TRUE(FileExists(Changer->OnDisk(3, "files.3")));
    EXPECT_FALSE(FileExists(Changer->OnDisk(3, "files.4")));

    // The user starts setup.exe from disk 1; the installation asks for the others.
    TChildProcess setup;
    setup.Start("A:\\setup.exe", {"/s"});
    prompts = AnswerPrompts(setup, [&](const String& p) { return InsertAskedDisk(p); }, 180);
    EXPECT_EQ(prompts, (std::vector<String>{"Please insert disk #2", "Please insert disk #3"}));
    EXPECT_EQ(setup.ExitCode(), 0u);
    EXPECT_EQ(ReadTextFile(String(InstalledDir) + "\\readme.txt"), "Read me first.\r\n");
    EXPECT_EQ(ReadTextFile(String(InstalledDir) + "\\data\\ledger.dat"), "the ledger " + String(3000, 'l'));
    EXPECT_TRUE(ReadTextFile(String(InstalledDir) + "\\data\\bulk.bin") == Bulk);
}

// A floppy used again as the last disk may still hold the files.1 of another set: the
// run does not take it for disk 1 but asks for disk 1, and the set installs.
TEST_F(Floppy, AnOldFirstDiskOfAnotherSetIsNotTakenForDiskOne) {
    BuildDistribution();
    // Disk 1 of another set: a disk set of one small member.
    const String oldDir = String(Root) + "\\OldSet", oldFile = oldDir + "\\old.txt";
    ASSERT_TRUE(ForceDirectories(oldDir + "\\disk"));
    WriteTextFile(oldFile, "a file of an older product");
    cmp_TNrvnCompress_Initialize();
    {
        TOwned<TNrvnCompress> writer(Construct<TNrvnCompress>(nullptr));
        writer->SetCompressedFile(oldDir + "\\files.1");
        writer->FilesToProcess()->Add(oldFile);
        ASSERT_TRUE(writer->AddToArchive(lzcOverwrite));
        ASSERT_TRUE(writer->SplitToDisks(oldDir + "\\disk", "files.1"));
    }
    cmp_TNrvnCompress_Finalize();
    const String oldSet = ReadTextFile(oldDir + "\\disk\\files.1");
    WriteTextFile(Changer->OnDisk(3, "files.1"), oldSet);

    DWORD exitCode = 0;
    std::vector<String> prompts = WriteDisks([&](const String& p) { return InsertAskedDisk(p); }, exitCode);
    EXPECT_EQ(prompts,
              (std::vector<String>{"Please insert disk 2", "Please insert disk 3", "Please insert disk 1"}));
    EXPECT_EQ(exitCode, 0u);
    EXPECT_EQ(ReadTextFile(Changer->OnDisk(3, "files.1")), oldSet) << "the other set's disk is left as it was";

    Changer->Insert(1);
    TChildProcess setup;
    setup.Start("A:\\setup.exe", {"/s"});
    prompts = AnswerPrompts(setup, [&](const String& p) { return InsertAskedDisk(p); }, 180);
    EXPECT_EQ(prompts, (std::vector<String>{"Please insert disk #2", "Please insert disk #3"}));
    EXPECT_EQ(setup.ExitCode(), 0u);
    EXPECT_TRUE(ReadTextFile(String(InstalledDir) + "\\data\\bulk.bin") == Bulk);
}

TEST_F(Floppy, ACancelAtTheSecondDiskSaysSoAndLeavesNoSetThatLooksFinished) {
    BuildDistribution();
    DWORD exitCode = 0;
    std::vector<String> prompts = WriteDisks([](const String& p) { return p != "Please insert disk 2"; }, exitCode);
    EXPECT_EQ(prompts, (std::vector<String>{"Please insert disk 2", "Aborted by user"}));
    EXPECT_EQ(exitCode, 2u);
    // The first disk's table names no disk of a set: a reader refuses it.
    cmp_TNrvnCompress_Initialize();
    {
        TOwned<TNrvnCompress> reader(Construct<TNrvnCompress>(nullptr));
        reader->SetCompressedFile("A:\\files.1");
        EXPECT_THROW(reader->FileCount(), ENrvnCompress);
    }
    cmp_TNrvnCompress_Finalize();
}
