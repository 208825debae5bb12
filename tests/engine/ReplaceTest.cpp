#include "EngineTestSupport.h"
#include "TIniFile.h"
#include "TStrings.h"
#include "routines_API.h"
#include "routines_ComponentErrors.h"
#include "routines_FileRegistrations.h"

#include <cstdlib>

namespace {

// An install file on a system that refuses delayed moves.
class TRefusingFile : public TInstallFile {
    DECLARE_CLASS(TRefusingFile, TInstallFile)

protected:
    // The refusal sends the inherited code to its next choice: a batch file when there is an
    // install, an error when there is none.
    bool ScheduleDelayedMove(const String&, const String&) override { return false; }
};
IMPLEMENT_COMPONENT(TRefusingFile, TInstallFile, nullptr)

// An install file whose move over the old file fails the way Windows fails where Wine
// does not: Windows refuses to replace a read-only file, and Windows 95, without
// MoveFileEx, replaces by renames. It notes the old file's attributes at each move.
class TWindowsMoveFile : public TInstallFile {
    DECLARE_CLASS(TWindowsMoveFile, TInstallFile)
public:
    enum TMode { wmReadOnlyRefused, wmAlwaysDenied, wmRenamesWithNewFileHeld } Mode = wmReadOnlyRefused;
    std::vector<DWORD> AttributesSeen;

protected:
    bool MoveNewFileOver(const String& from, const String& to, unsigned& errorCode) override {
        DWORD attributes = GetFileAttributesA(to.c_str());
        AttributesSeen.push_back(attributes);
        if (Mode == wmAlwaysDenied || (Mode == wmReadOnlyRefused && (attributes & FILE_ATTRIBUTE_READONLY))) {
            errorCode = ERROR_ACCESS_DENIED;
            return false;
        }
        if (Mode == wmReadOnlyRefused) return inherited::MoveNewFileOver(from, to, errorCode);
        // The old file goes aside and comes back; the new one cannot follow it in.
        HANDLE held = CreateFileA(from.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        bool moved = ReplaceFileByRenames(from, to, errorCode);
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        return moved;
    }
};
IMPLEMENT_COMPONENT(TWindowsMoveFile, TInstallFile, nullptr)

class FilesInUse : public TInstallRunTest {
protected:
    void TearDown() override {
        // A move left pending would still be carried out at the next real restart, long after the
        // test's directory is gone.
        for (const String& source : Moves) ForgetPendingMove(source);
        for (const String& value : RunOnceNames)
            DeleteRegValue(HKEY_LOCAL_MACHINE, "\\Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce", value);
        for (const String& path : Counters) DeleteRegValue(HKEY_LOCAL_MACHINE, SharedDLLsKey, path);
        for (const String& file : Batches) DeleteFileA(file.c_str());
        TInstallRunTest::TearDown();
    }
    // Only prepares the file: nothing is in use until the test creates a THolder. The texts "old
    // NAME" and "new NAME" tell later which version is on disk, and T lets a test pick
    // TRefusingFile.
    template <class T = TInstallFile>
    T* InUseFile(const String& name) {
        Source(name, "new " + name);
        WriteTextFile(DestDir->File(name), "old " + name);
        auto* file = Make<T>("F_" + StringReplaceAll(name, ".", "_"), Group);
        file->SetIncludeFromDir(SourceDir->Path());
        file->SetFileName(name);
        return file;
    }
    // The lines come in two forms: a component name with ;0, and the path of a batch file with ;1.
    std::vector<String> Unfinished() {
        TStringList list;
        Install->ReadUnfinished(list);
        return list.Lines();
    }
    std::vector<String> Moves, RunOnceNames, Counters, Batches;
};

TEST_F(FilesInUse, AFileInUseWaitsForTheRestartUnderATemporaryName) {
    auto* file = InUseFile("MYLIB.DLL");
    // Takes the first temporary name, so the waiting file must become MYLIB.2 and this one must
    // keep its content.
    WriteTextFile(DestDir->File("MYLIB.1"), "someone else's");
    file->UpdateDLLCounter = true;
    BuildArchive();
    String dest = DestDir->File("MYLIB.DLL");
    String waiting = DestDir->File("MYLIB.2");
    // Counter and move are noted before the installation, so that they are removed even if it
    // throws.
    Counters.push_back(dest);
    Moves.push_back(waiting);
    {
        THolder holder(dest);
        Group->Install();
    }
    EXPECT_TRUE(file->ReplaceAtRestart);
    // From here the two names differ: the file is unpacked under the waiting name, while DestName
    // keeps the configured one.
    EXPECT_EQ(file->ExtractName(), "MYLIB.2");
    EXPECT_EQ(file->DestName(), "MYLIB.DLL");
    EXPECT_TRUE(GlobalRebootNeeded);
    EXPECT_EQ(ReadTextFile(dest), "old MYLIB.DLL");
    EXPECT_EQ(ReadTextFile(waiting), "new MYLIB.DLL");
    EXPECT_EQ(ReadTextFile(DestDir->File("MYLIB.1")), "someone else's");
    // The move replaces the old file at the restart.
    EXPECT_EQ(PendingMoveTarget(waiting), "!" + dest);
    // Records and counters name the file by its configured name.
    EXPECT_EQ(Records("Files"), (std::vector<String>{dest}));
    EXPECT_EQ(ReadSharedDLLCount(dest), 1);
    EXPECT_FALSE(RegValueExists(HKEY_LOCAL_MACHINE, SharedDLLsKey, waiting));
    // The file finishes after the restart; no batch file was needed.
    EXPECT_EQ(Unfinished(), (std::vector<String>{"F_MYLIB_DLL;0"}));
    // The default "none" comes back when no entry exists: a system that accepts delayed moves
    // leaves the rename list alone.
    TIniFile winInit("WININIT.INI");
    EXPECT_EQ(winInit.ReadString("Rename", GetShortPath(dest), "none"), "none");
}

TEST_F(FilesInUse, AReadOnlyDestinationIsReplacedNowWithoutARestart) {
    auto* file = InUseFile<TWindowsMoveFile>("CDROM.DLL");
    BuildArchive();
    String dest = DestDir->File("CDROM.DLL");
    ASSERT_TRUE(SetFileAttributesA(dest.c_str(), FILE_ATTRIBUTE_READONLY));
    Group->Install();
    EXPECT_FALSE(file->ReplaceAtRestart);
    EXPECT_FALSE(GlobalRebootNeeded);
    EXPECT_EQ(ReadTextFile(dest), "new CDROM.DLL");
    ASSERT_EQ(file->AttributesSeen.size(), 1u);
    EXPECT_FALSE(file->AttributesSeen[0] & FILE_ATTRIBUTE_READONLY) << "cleared before the move";
    EXPECT_EQ(FilesIn(DestDir->Path()), (std::vector<String>{"CDROM.DLL"}));
    EXPECT_TRUE(Unfinished().empty());
}

// Only a file that another program holds open waits for the restart: any other
// failure to replace it is an error, and the old file stays as it was.
TEST_F(FilesInUse, ADestinationThatCannotBeReplacedButIsNotInUseIsAnError) {
    struct TCase {
        const char* Name;
        TWindowsMoveFile::TMode Mode;
        DWORD Attributes;
        unsigned Error;
    };
    const TCase cases[] = {
        {"refused although writable", TWindowsMoveFile::wmAlwaysDenied, FILE_ATTRIBUTE_READONLY, ERROR_ACCESS_DENIED},
        {"renames where the new file cannot follow", TWindowsMoveFile::wmRenamesWithNewFileHeld,
         FILE_ATTRIBUTE_ARCHIVE, ERROR_SHARING_VIOLATION},
    };
    std::vector<TWindowsMoveFile*> files;
    for (const TCase& c : cases) {
        files.push_back(InUseFile<TWindowsMoveFile>("KEEP" + IntToStr(static_cast<int>(files.size())) + ".DLL"));
        files.back()->Mode = c.Mode;
    }
    BuildArchive();
    for (size_t i = 0; i < files.size(); ++i) {
        const TCase& c = cases[i];
        SCOPED_TRACE(c.Name);
        for (TWindowsMoveFile* other : files) other->SetInclude(other == files[i]);
        GlobalRebootNeeded = false;
        TWindowsMoveFile* file = files[i];
        String dest = file->GetDestPath();
        ASSERT_TRUE(SetFileAttributesA(dest.c_str(), c.Attributes));
        const DWORD attributes = GetFileAttributesA(dest.c_str());
        std::vector<String> before = FilesIn(DestDir->Path());
        try {
            Group->Install();
            ADD_FAILURE() << "no error";
        } catch (const IECustomInstallFile& e) {
            EXPECT_EQ(e.Message(), file->Name() + " cannot put the new file in place of " + dest +
                                       ". The system reported the error " + IntToStr(c.Error));
        }
        EXPECT_FALSE(file->ReplaceAtRestart);
        EXPECT_FALSE(GlobalRebootNeeded);
        EXPECT_EQ(ReadTextFile(dest), "old " + file->DestName());
        EXPECT_EQ(GetFileAttributesA(dest.c_str()), attributes);
        EXPECT_EQ(FilesIn(DestDir->Path()), before) << "no temporary file is left";
        EXPECT_EQ(PendingMoveTarget(DestDir->File(ChangeFileExt(file->DestName(), ".1"))), "");
        TIniFile winInit("WININIT.INI");
        EXPECT_EQ(winInit.ReadString("Rename", GetShortPath(dest), "none"), "none");
        SetFileAttributesA(dest.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

TEST_F(FilesInUse, AnActiveXServerInUseIsRegisteredUnderItsOwnNameAfterTheRestart) {
    SourceFixture("selfreg_ok.dll", "SROK.DLL");
    CopyFileA(EngineFixture("selfreg_ok.dll").c_str(), DestDir->File("SROK.DLL").c_str(), FALSE);
    BuildArchive();
    auto* file = File("SROK.DLL");
    file->SetFileType(iftNormal);
    file->UpdateDLLCounter = false;
    file->SetDestDirType(ddContainerDestDir);
    file->OverwriteMode = owAlways;
    String dest = DestDir->File("SROK.DLL");
    String waiting = DestDir->File("SROK.1");
    Moves.push_back(waiting);
    THolder holder(dest);
    Group->Install();
    EXPECT_TRUE(file->ReplaceAtRestart);
    // The path still leads to the old library, so registration waits. The uninstall record is
    // written at once, under the final name.
    EXPECT_FALSE(RegValueExists(HKEY_CURRENT_USER, "\\Software\\NorvaneTests\\SelfRegistered", dest));
    EXPECT_EQ(Records("ActiveX"), (std::vector<String>{dest + ";0"}));
    EXPECT_EQ(Unfinished(), (std::vector<String>{"F_SROK_DLL;0"}));
    // What the restart does, then the run after it.
    holder.Release();
    ASSERT_TRUE(MoveFileExA(waiting.c_str(), dest.c_str(), MOVEFILE_REPLACE_EXISTING));
    // Called directly on the component, in place of the run after the restart. By now the new
    // library has its own name, and that name is what gets registered.
    file->FinishInstall();
    EXPECT_TRUE(RegValueExists(HKEY_CURRENT_USER, "\\Software\\NorvaneTests\\SelfRegistered", dest));
    DeleteRegTree(HKEY_CURRENT_USER, "\\Software\\NorvaneTests\\SelfRegistered");
}

TEST_F(FilesInUse, RefusedDelayedMovesGoThroughBatchFilesRunOnce) {
    auto* a = InUseFile<TRefusingFile>("A.DLL");
    auto* b = InUseFile<TRefusingFile>("B.DLL");
    BuildArchive();
    // Noted although both moves are refused, so that a move made by mistake is still removed.
    Moves = {DestDir->File("A.1"), DestDir->File("B.1")};
    {
        THolder holdA(DestDir->File("A.DLL"));
        THolder holdB(DestDir->File("B.DLL"));
        Group->Install();
    }
    EXPECT_TRUE(a->ReplaceAtRestart && b->ReplaceAtRestart);
    std::vector<String> batches;
    for (const String& line : Unfinished()) {
        // Keeps the batch files and cuts off their mark. The length check comes first because
        // size() is unsigned, and subtracting 2 from a shorter length would wrap round.
        if (line.size() > 2 && line.substr(line.size() - 2) == ";1") batches.push_back(line.substr(0, line.size() - 2));
    }
    ASSERT_EQ(batches.size(), 2u);
    // Handed to TearDown before the remaining checks, one of which can leave the test early.
    Batches = batches;
    std::vector<String> names;
    for (const char* n : {"A", "B"}) {
        String old = DestDir->File(String(n) + ".DLL");
        String waiting = DestDir->File(String(n) + ".1");
        String shortOld = GetShortPath(old), shortNew = GetShortPath(waiting);
        // Both lines ask for the new file first. If it is gone, the old one is not erased, so the
        // batch file cannot leave the directory with neither.
        String expected = "if exist \"" + shortNew + "\" erase \"" + shortOld + "\"\r\nif exist \"" + shortNew +
                          "\" move \"" + shortNew + "\" \"" + shortOld + "\"\r\n";
        bool found = false;
        // The list promises no order, so each expected text is searched for in both batch files.
        for (const String& batch : batches) {
            EXPECT_EQ(UpperCase(ExtractFileExt(batch)), ".BAT");
            if (ReadTextFile(batch) == expected) found = true;
        }
        EXPECT_TRUE(found) << n;
        EXPECT_EQ(PendingMoveTarget(waiting), "");
    }
    for (const String& batch : batches) {
        std::vector<String> values = RunOnceValuesFor(batch);
        ASSERT_EQ(values.size(), 1u) << batch;
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(values[0].rfind("NorvaneBatFile", 0), 0u);
        names.push_back(values[0]);
        RunOnceNames.push_back(values[0]);
    }
    // With one shared name the second value would overwrite the first, and only one batch file
    // would run.
    EXPECT_NE(names[0], names[1]);
    EXPECT_EQ(Unfinished().size(), 4u);  // both batch files and both components
}

TEST_F(FilesInUse, ARefusedDelayedMoveIsAnErrorWithoutAnInstall) {
    TTempDir src("src"), dst("dst");
    WriteTextFile(src.File("LONE.DLL"), "new");
    // This group stands outside the install, so its archive is made by hand and given by absolute
    // path.
    MakeArchive(src.File("lone.1"), {src.File("LONE.DLL")});
    WriteTextFile(dst.File("LONE.DLL"), "old");
    auto* group = Make<TTestFileGroup>("Alone");
    group->SetDestDir(dst.Path());
    auto* file = Make<TRefusingFile>("Lone", group);
    file->SetNet(false);
    file->SetIncludeFromDir(src.Path());
    file->SetFileName("LONE.DLL");
    file->SetArchiveFileType(ddAbsolute);
    file->SetArchiveFile(src.File("lone.1"));
    group->ReadArchiveInfo();
    // Freeing the install also clears GlobalInstall. The pending list belongs to an install, so
    // without one a refused move has no batch file to fall back on and must be an error.
    Install->Free();
    ASSERT_EQ(GlobalInstall, nullptr);
    THolder holder(dst.File("LONE.DLL"));
    try {
        file->Install();
        ADD_FAILURE();
    } catch (const IECustomInstallFile& e) {
        EXPECT_EQ(e.Message(), "Lone cannot arrange for the file " + dst.File("LONE.DLL") +
                                   " to be replaced when the computer restarts");
    }
    // The install is already freed, and the fixture must not keep a pointer to it.
    Install = nullptr;
}

// ---- Windows 95: the rename list of WININIT.INI ------------------------------------------------------------

// Runs inside a copy of this test program that the prefix takes for a Windows 95
// program; skipped in the ordinary run.
class Win95Child : public FilesInUse {};

TEST_F(Win95Child, FilesInUseAreRenamedThroughWinInit) {
    if (!std::getenv("ENGINE_WIN95_CHILD")) GTEST_SKIP() << "runs only as the Windows 95 child";
    // Proves that the version setting took effect. Otherwise the test would go through the
    // ordinary delayed move.
    ASSERT_EQ(GetWindowsVersionKind(), wkWindows95);
    InUseFile("OLD.DLL");
    BuildArchive();
    String dest = DestDir->File("OLD.DLL");
    String waiting = DestDir->File("OLD.1");
    Moves.push_back(waiting);
    {
        THolder holder(dest);
        Group->Install();
    }
    EXPECT_TRUE(GlobalRebootNeeded);
    TIniFile winInit("WININIT.INI");
    String shortOld = GetShortPath(dest);
    // The rename list has the final name as its key and the waiting file as its value, both as
    // short paths.
    EXPECT_EQ(winInit.ReadString("Rename", shortOld, "none"), GetShortPath(waiting));
    // WININIT.INI is shared by the whole system, so the entry is removed before it can be acted
    // on.
    winInit.DeleteKey("Rename", shortOld);
    EXPECT_EQ(PendingMoveTarget(waiting), "");  // no delayed move
    for (const String& line : Unfinished()) EXPECT_NE(line.substr(line.size() - 2), ";1") << "no batch file";
}

TEST(Win95, FilesInUseAreRenamedThroughWinInit) {
    // The child runs the same program, and this keeps it from starting a child of its own.
    if (std::getenv("ENGINE_WIN95_CHILD")) GTEST_SKIP();
    TTempDir dir("win95");
    char self[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(nullptr, self, MAX_PATH), 0u);
    String child = dir.File("engine_win95.exe");
    // The setting below is matched by file name, so the copy needs a name that no other program
    // uses.
    ASSERT_TRUE(CopyFileA(self, child.c_str(), FALSE));
    // Only this program's copy is taken for a Windows 95 program.
    const char* const appDefaults = "Software\\Wine\\AppDefaults\\engine_win95.exe";
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, appDefaults, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size counts the terminator: five letters and the null make 6.
    RegSetValueExA(key, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>("win95"), 6);
    RegCloseKey(key);
    String output = dir.File("child.txt");
    // The child can write to this file only if the handle is inheritable and CreateProcessA is
    // told to pass handles on.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE out = CreateFileA(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = out;
    startup.hStdError = out;
    PROCESS_INFORMATION process{};
    String command = "\"" + child + "\" --gtest_filter=Win95Child.*";
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    // The child receives a copy of this environment when it starts, so the variable is set just
    // before and cleared right after. Left set, it would make later tests here take themselves for
    // the child.
    SetEnvironmentVariableA("ENGINE_WIN95_CHILD", "1");
    BOOL started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    SetEnvironmentVariableA("ENGINE_WIN95_CHILD", nullptr);
    DWORD exitCode = 99;
    if (started) {
        // Waits two minutes at most. A child still running then reports STILL_ACTIVE, 259, as its
        // exit code, which fails the check for 0.
        WaitForSingleObject(process.hProcess, 120000);
        GetExitCodeProcess(process.hProcess, &exitCode);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    // Closed before the report is read, as a reader that does not share writing could not open the
    // file.
    CloseHandle(out);
    // Removed before the first assertion on the child, so that a failed start does not leave the
    // setting behind.
    DeleteRegTree(HKEY_CURRENT_USER, "\\Software\\Wine\\AppDefaults\\engine_win95.exe");
    ASSERT_TRUE(started);
    String report = ReadTextFile(output);
    EXPECT_EQ(exitCode, 0u) << report;
    // The exit code is not enough: a skipped test also ends with 0, but then the report counts 0
    // tests passed.
    EXPECT_NE(report.find("[  PASSED  ] 1 test"), String::npos) << report;
}

}  // namespace
