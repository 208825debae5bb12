#include "Automation.h"
#include "TChildProcess.h"
#include "TLoader.h"
#include "TestSupport.h"
#include "cmp_TNrvnCompress.h"
#include "routines_LoaderMarker.h"
#include "routines_SelfExtract.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

// Makes a path from the environment usable for Windows calls. "/opt/x.exe" becomes "\opt\x.exe"
// and then "Z:\opt\x.exe", while "C:/b/x.exe" just becomes "C:\b\x.exe". An unset variable gives
// an empty string, on which SetUp skips the test.
String WindowsPath(const char* variable) {
    const char* path = std::getenv(variable);
    if (!path) return String();
    String p = path;
    for (char& c : p)
        if (c == '/') c = '\\';
    return !p.empty() && p[0] == '\\' ? "Z:" + p : p;
}

// GetTempPath ends its result with a backslash. It is cut off here so that the result equals what
// ExtractFileDir returns for a directory inside it.
String TempDir() {
    char buffer[MAX_PATH + 1];
    DWORD n = GetTempPathA(sizeof buffer, buffer);
    return ExcludeTrailingBackslash(String(buffer, n));
}

// The loader directories that exist in the temporary directory.
std::vector<String> LoaderDirectories() {
    // Callers compare this list before and after a run, so directories left there by something
    // else do not disturb the result.
    std::vector<String> dirs;
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA((TempDir() + "\\nld*").c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return dirs;
    do dirs.push_back(data.cFileName);
    while (FindNextFileA(h, &data));
    FindClose(h);
    return dirs;
}

void Copy(const String& from, const String& to) {
    // FALSE lets the copy replace an existing file, which the failure test needs to put a bare
    // loading program over the one of the case before.
    if (!CopyFileA(from.c_str(), to.c_str(), FALSE)) RaiseLastWin32Error("copy " + from);
}

// How the stand-in installer was started.
struct TStartRecord {
    String Command, Exe, WorkingDir;
    std::vector<String> Args;
};

// Reads lines of the form key=value. The split is at the first '=', so "arg=a=b" gives the key
// "arg" and the value "a=b". Repeated "arg" lines add up in their order, while a repeated other
// key replaces the earlier value.
TStartRecord ReadStartRecord(const String& fileName) {
    TStartRecord r;
    String text = ReadTextFile(fileName);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        String line = text.substr(pos, end - pos);
        // A last line without a line feed ends at the end of the text; moving pos there ends the
        // loop.
        pos = end == String::npos ? text.size() : end + 1;
        size_t eq = line.find('=');
        String key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "command") r.Command = value;
        else if (key == "exe") r.Exe = value;
        else if (key == "cwd") r.WorkingDir = value;
        else if (key == "arg") r.Args.push_back(value);
    }
    return r;
}

// Ties the archive unit's start and end to the life of an object. As the fixture's first member it
// is made before the other members and destroyed after them.
class TArchiveUnit {
public:
    TArchiveUnit() { cmp_TNrvnCompress_Initialize(); }
    ~TArchiveUnit() { cmp_TNrvnCompress_Finalize(); }
};

// A distribution in a directory whose name holds two blanks in a row: the loading
// program as setup.exe, with setup.1 appended or beside it. setup.1 holds the
// stand-in installer and one presetup file.
class Loader : public ::testing::Test {
protected:
    TArchiveUnit Unit;
    TTempDir Dir{"ldr"};
    String LoaderExe = WindowsPath("LOADER_EXE");
    String StandinExe = WindowsPath("STANDIN_INSTALLER_EXE");
    // These paths are built from members declared above them, so the order of declaration matters.
    // They are also fixed once built: a test that changes Dist must set SetupExe again.
    String Build = Dir.File("build");
    String Dist = Dir.File("dist  of setup");
    String SetupExe = Dist + "\\setup.exe";
    String ResultFile = Dir.File("started.txt");
    String ErrorFile = Dir.File("stderr.txt");
    const String PresetupContent = "the engine's library";

    void SetUp() override {
        // GTEST_SKIP returns from SetUp, so nothing is copied from an empty path and the test body
        // does not run.
        if (LoaderExe.empty() || StandinExe.empty()) GTEST_SKIP() << "LOADER_EXE or STANDIN_INSTALLER_EXE not set";
        ForceDirectories(Build);
        ForceDirectories(Dist);
        Copy(StandinExe, Build + "\\install.exe");
        WriteTextFile(Build + "\\engine.dll", PresetupContent);
        Copy(LoaderExe, SetupExe);
    }

    // An archive of the given files, written by the archive writer.
    static void WriteArchive(const String& archive, const std::vector<String>& files) {
        // Made without an owner, so it has to be freed here.
        TNrvnCompress* c = Construct<TNrvnCompress>(nullptr);
        c->SetCompressedFile(archive);
        c->FilesToProcess()->SetLines(files);
        c->AddToArchive(lzcOverwrite);
        c->Free();
    }
    String Setup1() const { return Build + "\\setup.1"; }
    void WriteSetup1() { WriteArchive(Setup1(), {Build + "\\install.exe", Build + "\\engine.dll"}); }
    // Appends two archives to setup.exe: setup.1 and a small files.1 made here. Setup1() must
    // exist before the call; a test writes it with WriteSetup1, or puts bad bytes there to get a
    // damaged trailer.
    void MakeSelfExtracting() {
        WriteTextFile(Build + "\\readme.txt", "readme");
        WriteArchive(Build + "\\files.1", {Build + "\\readme.txt"});
        MakeSelfExtractingExe(SetupExe, Setup1(), Build + "\\files.1");
    }

    // Runs setup.exe silently; the stand-in installer ends with InstallerExit.
    DWORD Run(int installerExit = 0) {
        // A record from an earlier run would look like a start in this one, and the failure test
        // takes the file's absence as proof that the installer did not run.
        DeleteFileA(ResultFile.c_str());
        SetEnvironmentVariableA("STANDIN_RESULT", ResultFile.c_str());
        SetEnvironmentVariableA("STANDIN_EXIT", IntToStr(installerExit).c_str());
        TChildProcess child;
        child.OutputFile = ErrorFile;
        child.Start(SetupExe, {LoaderSilentSwitch});
        if (!child.Wait(60)) {
            // Terminate ends the program with code 1, so ExitCode below can still be read; the
            // recorded failure is what tells a timeout from a real status 1.
            child.Terminate();
            ADD_FAILURE() << "setup.exe did not end";
        }
        return child.ExitCode();
    }
    String ErrorText() const { return ReadTextFile(ErrorFile); }

    // Checks a start of the installer and removes its directory as its clean-up would.
    void ExpectInstallerStarted(const String& firstArgument) {
        TStartRecord r = ReadStartRecord(ResultFile);
        // Guards the three index accesses below. ASSERT leaves this helper only, and the calling
        // test goes on.
        ASSERT_EQ(r.Args.size(), 3u) << r.Command;
        EXPECT_EQ(r.Args[0], firstArgument);
        EXPECT_EQ(r.Args[1], "setup.exe");
        EXPECT_EQ(r.Args[2], Dist) << "the source directory is one argument, its blanks kept";
        // The installer is expected to start inside its own loader directory, so its working
        // directory tells where the files were unpacked.
        String dir = r.WorkingDir;
        EXPECT_EQ(ExtractFileDir(dir), TempDir());
        EXPECT_TRUE(SameText(r.Exe, dir + "\\install.exe")) << r.Exe;
        EXPECT_TRUE(IsLoaderDirectory(dir));
        EXPECT_EQ(ReadTextFile(dir + "\\engine.dll"), PresetupContent);
        EXPECT_EQ(ReadTextFile(dir + "\\" + LoaderMarkerFileName), LoaderMarkerText);
        EXPECT_TRUE(RemoveLoaderDirectory(dir));
        EXPECT_FALSE(DirectoryExists(dir));
    }
};

TEST_F(Loader, ASelfExtractingSetupStartsTheInstallerAndPassesItsStatusBack) {
    WriteSetup1();
    MakeSelfExtracting();
    // 1234 does not fit in a byte, so a status cut to eight bits would come back as 210 and fail.
    for (int status : {0, 7, 1234}) {
        EXPECT_EQ(Run(status), static_cast<DWORD>(status));
        ExpectInstallerStarted("*SELFEXTRACT");
    }
    // Each start unpacks into a directory of its own.
    Run();
    // The first directory is still there when setup.exe runs again, since it is removed only after
    // the comparison.
    String first = ReadStartRecord(ResultFile).WorkingDir;
    Run();
    String second = ReadStartRecord(ResultFile).WorkingDir;
    EXPECT_NE(first, second);
    RemoveLoaderDirectory(first);
    RemoveLoaderDirectory(second);
}

TEST_F(Loader, WithoutATrailerSetup1BesideItIsUnpacked) {
    WriteSetup1();
    Copy(Setup1(), Dist + "\\setup.1");
    EXPECT_EQ(Run(3), 3u);
    ExpectInstallerStarted("*NOSELFEXTRACT");
}

TEST_F(Loader, FromTheRootOfADriveTheSourceIsTheDrive) {
    const char* drive = std::getenv("STANDINS_DRIVE");
    // The backslash makes this ask for the root of the drive; a bare drive letter with a colon
    // means the current directory on it.
    if (!drive || GetFileAttributesA((String(drive) + "\\").c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "no drive mapped for the test";
    // As on the first disk of a floppy set: the bare loading program and setup.1.
    Dist = drive;
    // SetupExe still holds the path built from the old Dist. With the new one, the installer's
    // source argument is expected to be the drive without a backslash.
    SetupExe = Dist + "\\setup.exe";
    Copy(LoaderExe, SetupExe);
    WriteSetup1();
    Copy(Setup1(), Dist + "\\setup.1");
    EXPECT_EQ(Run(), 0u);
    ExpectInstallerStarted("*NOSELFEXTRACT");
    // The drive is outside the fixture's temporary directory, so its clean-up does not reach these
    // files.
    DeleteFileA(SetupExe.c_str());
    DeleteFileA((Dist + "\\setup.1").c_str());
}

TEST_F(Loader, FailuresEndWithAMessageAndLeaveNoDirectory) {
    // Prepare and Message are functions because they must run inside the loop: Prepare after the
    // distribution is reset, Message when the text is compared.
    struct Case {
        const char* Name;
        std::function<void()> Prepare;
        TLoaderExit Exit;
        // The whole text, or its start where it names the new directory or zlib's error.
        std::function<String()> Message;
        bool Whole = true;
    };
    auto beside = [this](const String& bytes) { WriteTextFile(Dist + "\\setup.1", bytes); };
    const Case cases[] = {
        {"no archive at all", [] {}, leNoArchive,
         [&] { return SetupExe + " holds no setup archive, and there is no setup.1 beside it."; }},
        {"setup.1 that is no archive", [&] { beside("this is not an archive at all"); }, leDamagedArchive,
         [&] {
             return "The setup archive in " + Dist +
                    "\\setup.1 is damaged: Could not read the file headers for the compressed file. The Archive "
                    "file could possible be corrupt";
         }},
        {"setup.1 without members", [&] { beside(String("\0\0\0\0\0", 5)); }, leDamagedArchive,
         [&] { return "The setup archive in " + Dist + "\\setup.1 holds no installation program."; }},
        {"damaged member data",
         [&] {
             WriteSetup1();
             String bytes = ReadTextFile(Setup1());
             // The archive is written correctly first, then the 64 bytes at offsets 269 to 332 are
             // changed. XOR with a value other than 0 alters a byte whatever it held. The expected
             // exit is leUnpackFailed and not leDamagedArchive, so the damage must show only while
             // unpacking.
             for (size_t i = 0; i < 64; ++i) bytes[5 + 164 + 100 + i] ^= 0x5A;
             beside(bytes);
         },
         leUnpackFailed, [&] { return "The installation program could not be unpacked into " + TempDir() + "\\nld"; }, false},
        {"an installer that cannot start",
         [&] {
             // An empty file can be packed and unpacked, but Windows cannot start it, so the
             // failure comes at the last step.
             WriteTextFile(Build + "\\install.exe", "");
             WriteSetup1();
             Copy(Setup1(), Dist + "\\setup.1");
         },
         leStartFailed, [&] { return "The installation program " + TempDir() + "\\nld"; }, false},
        {"a trailer whose setup.1 is damaged",
         [&] {
             // MakeSelfExtracting takes setup.1 as it finds it, so these bytes end up in the
             // trailer.
             WriteTextFile(Build + "\\setup.1", String(100, 'x'));
             MakeSelfExtracting();
         },
         leDamagedArchive, [&] { return "The setup archive in " + SetupExe + " is damaged: "; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh loading program and no setup.1 beside it, so that no case sees the archive of
        // the one before.
        Copy(LoaderExe, SetupExe);
        DeleteFileA((Dist + "\\setup.1").c_str());
        c.Prepare();
        // Taken after Prepare and right before the run, so that a difference comes from the
        // loading program.
        std::vector<String> before = LoaderDirectories();
        EXPECT_EQ(Run(), static_cast<DWORD>(c.Exit));
        EXPECT_FALSE(FileExists(ResultFile)) << "the installer did not run";
        EXPECT_EQ(LoaderDirectories(), before);
        String text = ErrorText(), expected = c.Message();
        // Where only the start is compared, a text shorter than expected also fails, since substr
        // then returns the shorter text.
        if (c.Whole) EXPECT_EQ(text, expected + "\r\n");
        else EXPECT_EQ(text.substr(0, expected.size()), expected) << text;
    }
}

// Disk 1 of a floppy set holds the loading program beside setup.1 and the first
// volume, and every self-extracting download carries it.
TEST_F(Loader, IsSmallEnoughToLeaveTheFirstFloppyToTheArchives) {
    EXPECT_LT(FileSizeByName(LoaderExe), 100 * 1024);
}

TEST_F(Loader, WithoutTheSilentSwitchAFailureIsShownInAMessageBox) {
    TChildProcess child;
    // SetUp gives a bare loading program and no archive, so this start fails with leNoArchive. If
    // an assertion below returns early, the child's destructor ends the program.
    child.Start(SetupExe);
    // The process id keeps a window of another program with the caption "Setup" from being taken
    // for this one.
    HWND box = Automation::WaitForWindow("Setup", 30, child.ProcessId());
    ASSERT_NE(box, nullptr);
    bool shown = false;
    for (const auto& control : Automation::ListControls(box))
        shown = shown || control.Caption == SetupExe + " holds no setup archive, and there is no setup.1 beside it.";
    EXPECT_TRUE(shown);
    EXPECT_TRUE(child.Running()) << "it waits for the user";
    EXPECT_TRUE(Automation::ClickButton(box, "OK"));
    // The click is only posted, so the program may still be running when ClickButton returns.
    ASSERT_TRUE(child.Wait(30));
    EXPECT_EQ(child.ExitCode(), static_cast<DWORD>(leNoArchive));
}

}  // namespace
