/*
 * Runs whole builds, installations and floppy-set copies of an install component inside temporary
 * directories and a private registry root, then compares the results with values worked out by
 * hand: file bytes, archive members, logged events, messages and exit codes. A test makes its
 * install with NewInstall, hangs files on it with AddFile, calls Build and looks at the outcome
 * through Part and Members. The components belong to Root, so a test that runs several cases frees
 * Root and makes a new one between them. Network tests put a copying location in place of the
 * global one, so that downloads come from local files, such as the mirror the build has just
 * written. Log, the exit code, the checksum list and the compressor outlive a single call, and are
 * therefore cleared or given back by hand.
 */
#include "InstallerTestSupport.h"

#include "ArchiveContents.h"
#include "ExitCode.h"
#include "TStream.h"
#include "routines_ComponentErrors.h"
#include "routines_DownloadChecksums.h"
#include "routines_SHA256.h"
#include "routines_LittleEndian.h"
#include "routines_SelfExtract.h"

#include <cstring>

namespace {

// SetUp writes the SearchPath value under this key, and the build finds the component set through
// it. One of the failing cases points the value at another directory to make that search fail.
const char* const LibraryKey = "Software\\Borland\\C++Builder\\1.0\\Library";
// Stands for the loading program wherever bytes are compared; it is never run. It is 23 + 300 =
// 323 bytes long, so in a self-extracting file made from it the setup archive starts at offset
// 323.
const String LoaderBytes = "MZ the loading program " + String(300, 'L');

// A network location whose downloads are copies of one local file, or of the
// files of a mirror directory.
class TCopyingLocation : public TNetInstallLocation {
    DECLARE_CLASS(TCopyingLocation, TNetInstallLocation)
public:
    String Source;
    // Takes precedence over Source when it is not empty: the remote name is then looked up in this
    // directory. With Source alone the same file is delivered whatever name is asked for.
    String Mirror;
    std::vector<String> Requests;
    void GetFile(const String& remoteName, const String& localName) override {
        // Noted before the copy, so the list shows which files were asked for and in which order,
        // even when the caller rejects what it gets.
        Requests.push_back(remoteName);
        Downloaded = localName;
        WriteTextFile(localName, ReadTextFile(Mirror.empty() ? Source : Mirror + "\\" + remoteName));
    }
    // Local name of the latest download. Tests look at it after a run to see that the file was
    // deleted, or to find the name that an error message must contain.
    String Downloaded;
};
IMPLEMENT_COMPONENT(TCopyingLocation, TNetInstallLocation, nullptr)

// A TTestInstall whose distribute type a test may set as the form reader does.
class TBuildingInstall : public TTestInstall {
    DECLARE_CLASS(TBuildingInstall, TTestInstall)
public:
    // Puts the component into its loading state around the property change, as happens while a
    // form is read. The qualified call at the end runs the base class's Loaded alone, so no
    // override of it in the install classes is started by this helper.
    void ReadDistributeType(TDistributeType type) {
        SetLoading();
        SetDistributeType(type);
        TComponent::Loaded();
    }
};
IMPLEMENT_COMPONENT(TBuildingInstall, TTestInstall, nullptr)

// One record of filelist.lst, laid out by hand.
String FileListRecord(int32_t size, TDateTime date, const String& name, const String& version) {
    // Layout of the 72 bytes: size at 0 to 3, date at 4 to 11, name at 12 to 51, version at 52 to
    // 71. The array starts as zeros, so the rest of a short field compares equal to the zeros that
    // the build must write there. At most 39 bytes of the name are copied, which leaves a zero at
    // offset 51 at least.
    uint8_t record[72] = {};
    PutInt32(record, size);
    PutDouble(record + 4, date);
    std::memcpy(record + 12, name.data(), std::min<size_t>(name.size(), 39));
    // The version may fill its field to the last byte: 20 characters occupy offsets 52 to 71 and
    // no zero follows. A reader must therefore stop at the field's length and not look for a
    // terminator.
    std::memcpy(record + 52, version.data(), std::min<size_t>(version.size(), 20));
    return String(reinterpret_cast<char*>(record), sizeof record);
}

String Int32Bytes(int32_t value) {
    uint8_t bytes[4];
    PutInt32(bytes, value);
    // The length is passed explicitly because the bytes may contain zeros, at which a String made
    // from a plain character pointer would end.
    return String(reinterpret_cast<char*>(bytes), sizeof bytes);
}

// The trailer of a self-extracting file, laid out by hand.
String TrailerBytes(int32_t setupStart, int32_t setupEnd, int32_t filesStart, int32_t filesEnd) {
    // The marker is a length byte, 14, and the 14 letters it counts, 15 bytes together. One zero
    // brings that to 16, four offsets of 4 bytes to 32, and 24 zeros to 56 bytes in all. The end
    // offsets are those of the last byte of each archive, not of the byte after it.
    return String("\x0eSELFEXTRACTING", 15) + String(1, '\0') + Int32Bytes(setupStart) + Int32Bytes(setupEnd) +
           Int32Bytes(filesStart) + Int32Bytes(filesEnd) + String(24, '\0');
}

// Product holds the source files, ComponentSet what a build takes from the component set, and Out
// whatever is produced. SetUp merely names BuildDir and does not create it, so a test that puts a
// file there before the build must call ForceDirectories first.
class BuildRun : public TInstallerTest {
protected:
    void SetUp() override {
        TInstallerTest::SetUp();
        // Replaced after the base class has done its own set-up, and given back in TearDown before
        // the base class cleans up, so the two are undone in the reverse order.
        User = std::make_unique<TPrivateRegistryRoot>(HKEY_CURRENT_USER);
        ComponentSet = std::make_unique<TTempDir>("cset");
        // Tells the build that this directory is a component set. With this file present and the
        // loading program deleted, the build complains about the loading program; with the search
        // path on a directory that has neither, it complains about the directory itself.
        WriteTextFile(ComponentSet->File("N32V30.TXT"), "the component set");
        WriteTextFile(ComponentSet->File("NorvaneLoadProgram.exe"), LoaderBytes);
        // The first entry names a directory that does not exist, so every build that uses this
        // value also shows that the search goes on to the next entry.
        User->Put(LibraryKey, "SearchPath", "C:\\NorvaneNoSuchDir;" + ComponentSet->Path());
        Out = std::make_unique<TTempDir>("bld");
        Product = std::make_unique<TTempDir>("prd");
        BuildDir = Out->File("dist");
        SetExitCode(0);
    }
    void TearDown() override {
        if (SavedLocation) GlobalNetLocation = SavedLocation;
        // The list is global: entries recorded by one test would otherwise still be there to judge
        // the downloads of the next.
        GlobalDownloadChecksums->Clear();
        // The user hive comes back before the machine's private key is removed from it.
        User.reset();
        TInstallerTest::TearDown();
        SetExitCode(0);
    }

    TBuildingInstall* NewInstall() {
        auto* install = Construct<TBuildingInstall>(Root);
        // The name shows up in the results: a network build calls the archive of the files without
        // one of their own Install1.1. The install belongs to Root, so tests do not delete it, and
        // its messages go to the same Log as the build events, which lets one comparison check
        // both.
        install->SetName("Install1");
        install->FakeInstallerFile = Installer;
        install->Log = &Log;
        install->RunAutomatic = false;
        return install;
    }
    void RecordBuildEvents(TCustomInstall* install) {
        // Makes a handler that appends its name to Log. It keeps the bare pointer, which is fine
        // for the string literals below, and the fixture's address, so a handler must not be
        // called after the fixture is gone.
        auto note = [this](const char* name) { return [this, name](TObject*) { Log.push_back(name); }; };
        install->OnBeforeSetupArchive = note("OnBeforeSetupArchive");
        install->OnAfterSetupArchive = note("OnAfterSetupArchive");
        install->OnBeforeCopyInstaller = note("OnBeforeCopyInstaller");
        install->OnAfterCopyInstaller = note("OnAfterCopyInstaller");
        install->OnBeforeCompressFiles = note("OnBeforeCompressFiles");
        install->OnAfterCompressFiles = note("OnAfterCompressFiles");
        install->OnBeforeSelfExtractingExe = note("OnBeforeSelfExtractingExe");
        install->OnAfterSelfExtractingExe = note("OnAfterSelfExtractingExe");
    }
    // A product file of the container, dated 3 February 2001, 12:00.
    TInstallFile* AddFile(TInstallContainer* container, const String& name, const String& fileName,
                          const String& content) {
        String path = Product->File(fileName);
        WriteTextFile(path, content);
        // Has to follow the write, which would set the file's time to the present. The tests count
        // on this date when they compare records and archive values with SourceDate.
        SetFileDate(path, 2001, 2, 3);
        auto* file = Construct<TInstallFile>(Root);
        file->SetName(name);
        // Owner and container are separate: Root owns the file in any case, while the container
        // decides to which install or group it belongs. A null container gives a file that stands
        // alone, which some tests compress or copy directly.
        file->SetContainer(container);
        file->SetIncludeFromDir(Product->Path());
        file->SetFileName(fileName);
        return file;
    }
    String Part(const String& name) const { return BuildDir + "\\" + name; }
    void UseLocation(TNetInstallLocation* location) {
        // Keeps the location found at the first call, so a second call in one test does not save
        // the test's own location over it. TearDown puts the saved one back.
        if (!SavedLocation) SavedLocation = GlobalNetLocation;
        GlobalNetLocation = location;
    }

    std::unique_ptr<TPrivateRegistryRoot> User;
    std::unique_ptr<TTempDir> ComponentSet, Out, Product;
    String BuildDir;
    TNetInstallLocation* SavedLocation = nullptr;
    // The date that AddFile gives its sources, as a TDateTime. The two must be changed together,
    // or the byte-by-byte comparisons of the remote file list fail.
    const TDateTime SourceDate = EncodeDate(2001, 2, 3) + EncodeTime(12, 0, 0, 0);
};

}  // namespace

TEST_F(BuildRun, AStandAloneBuildWritesEveryPartInOrderAndTheTrailerByteByByte) {
    auto* install = NewInstall();
    RecordBuildEvents(install);
    String presetup = Product->File("engine.dll");
    WriteTextFile(presetup, "the engine's library");
    // Files of this list travel in setup.1, after the installer, and not in files.1 with the
    // product files. The member lists below check both the place and the order.
    install->PresetupFiles()->Add(presetup);
    auto* readme = AddFile(install, "Readme", "readme.txt", "Read me first.\r\n");
    AddFile(install, "Data", "data.bin", String(20000, 'd'));

    install->Build(Installer, BuildDir, true);

    // No copy events are expected: with the loading program in use the installer goes into setup.1
    // and is not written out as a file beside it.
    EXPECT_EQ(Log, (std::vector<String>{"OnBeforeSetupArchive", "OnAfterSetupArchive", "OnBeforeCompressFiles",
                                        "OnAfterCompressFiles", "OnBeforeSelfExtractingExe",
                                        "OnAfterSelfExtractingExe"}));
    EXPECT_EQ(DirectoryNames(BuildDir), (std::vector<String>{"files.1", "setup.1", "setup.exe"}));
    EXPECT_EQ(Members(Part("setup.1")), (std::vector<String>{Installer, presetup}));
    EXPECT_EQ(Members(Part("files.1")), (std::vector<String>{Product->File("readme.txt"), Product->File("data.bin")}));
    String setup1 = ReadTextFile(Part("setup.1")), files1 = ReadTextFile(Part("files.1"));
    const int32_t loader = static_cast<int32_t>(LoaderBytes.size());
    // Ends are inclusive, hence the minus one. If setup.1 had 1000 bytes and files.1 had 500, the
    // setup archive would run from 323 to 1322 and the file archive from 1323 to 1822.
    const int32_t setupEnd = loader + static_cast<int32_t>(setup1.size()) - 1;
    const int32_t filesEnd = setupEnd + static_cast<int32_t>(files1.size());
    EXPECT_EQ(ReadTextFile(Part("setup.exe")),
              LoaderBytes + setup1 + files1 + TrailerBytes(loader, setupEnd, setupEnd + 1, filesEnd));
    // The installation's archive is its own again; the build's notes stay.
    EXPECT_EQ(install->ArchiveFileType(), ddInstallSourceDir);
    EXPECT_EQ(install->ArchiveFile(), "\\files.1");
    // A file that was compressed ends with 2 here; one whose compression was aborted keeps 0, as
    // the silent abort test checks. ArchiveName likewise keeps the path the build used, although
    // the install's own archive property has gone back to its former value.
    EXPECT_EQ(readme->CompressState, 2);
    EXPECT_EQ(readme->ArchiveName, Part("files.1"));
    EXPECT_EQ(readme->FileDate, SourceDate);
}

TEST_F(BuildRun, WithoutTheLoadingProgramTheInstallerIsCopiedBesideFiles1) {
    auto* install = NewInstall();
    RecordBuildEvents(install);
    // This leaves nothing to put in front of a setup archive, so the installer itself is copied
    // out as install.exe and neither setup.1 nor setup.exe is made. It works because the last
    // argument of Build is false; a stand-alone build refuses the setting, as the next test shows.
    install->SetUseLoadingProgram(false);
    AddFile(install, "Readme", "readme.txt", "Read me first.\r\n");
    install->Build(Installer, BuildDir, false);
    EXPECT_EQ(Log, (std::vector<String>{"OnBeforeCopyInstaller", "OnAfterCopyInstaller", "OnBeforeCompressFiles",
                                        "OnAfterCompressFiles"}));
    EXPECT_EQ(DirectoryNames(BuildDir), (std::vector<String>{"files.1", "install.exe"}));
    EXPECT_EQ(ReadTextFile(Part("install.exe")), ReadTextFile(Installer));
    // Not stand-alone, with the loading program: setup.exe is the bare loading program.
    Log.clear();
    install->SetUseLoadingProgram(true);
    install->Build(Installer, BuildDir, false);
    // The setup archive is made, but the self-extracting events do not come: without the
    // stand-alone argument nothing is joined to setup.exe, which therefore equals LoaderBytes
    // exactly.
    EXPECT_EQ(Log, (std::vector<String>{"OnBeforeSetupArchive", "OnAfterSetupArchive", "OnBeforeCompressFiles",
                                        "OnAfterCompressFiles"}));
    EXPECT_EQ(ReadTextFile(Part("setup.exe")), LoaderBytes);
    EXPECT_EQ(Members(Part("setup.1")), (std::vector<String>{Installer}));
}

// A build that fails says why, and leaves no setup.exe that would pass for a
// distribution, not even the one of an earlier build.
TEST_F(BuildRun, FailedBuildsSayWhyAndLeaveNoSetupExe) {
    struct TCase {
        const char* Name;
        std::function<void(TCustomInstall*)> Prepare;
        String ExeName;
        String Message;
        bool SetupExeRemoved;  // the build had begun writing
    };
    const String missingSource = Product->File("gone.txt");
    // An installer at a path that an archive cannot keep.
    const String deepDir = Out->File(String(100, 'd')), deepInstaller = deepDir + "\\install.exe";
    // Prepare changes the install or its surroundings before the build; null means that ExeName
    // alone causes the failure. The one case with SetupExeRemoved false is refused before the
    // build touches the directory, so the earlier setup.exe must still be there. The lambdas that
    // refer to the paths above run within this test, while those locals exist.
    const std::vector<TCase> cases{
        {"no loading program for a stand-alone build", [](TCustomInstall* i) { i->SetUseLoadingProgram(false); },
         Installer,
         "Cannot build a stand alone executable if the UseLoadingProgram property of the TInstall is set to False",
         false},
        {"blank executable", nullptr, " ", "Cannot create setup file. Executable is blank", true},
        {"missing executable", nullptr, Out->File("none.exe"),
         "TInstall: Cannot find the executable file " + Out->File("none.exe"), true},
        {"no component set",
         [this](TCustomInstall*) { User->Put(LibraryKey, "SearchPath", Product->Path()); }, Installer,
         "The HKEY_LOCAL_MACHINE | \\Software\\Tobin Vale\\N32V30 key in the registry is either missing or points "
         "to an invalid Norvane directory",
         true},
        {"no loading program in the component set",
         [this](TCustomInstall*) { DeleteFileA(ComponentSet->File("NorvaneLoadProgram.exe").c_str()); }, Installer,
         "The loader program " + ComponentSet->File("NorvaneLoadProgram.exe") + " was not found", true},
        {"a missing source file",
         [&](TCustomInstall* i) {
             // AddFile writes the source as well, so the file is added first and its source
             // deleted afterwards. The install then refers to a file that is no longer on the
             // disk.
             AddFile(i, "Gone", "gone.txt", "x");
             DeleteFileA(missingSource.c_str());
         },
         Installer,
         "Could not open or find the following file when trying to read the Size, Date, and Version :" +
             missingSource,
         true},
        {"an installer at a path longer than an archive keeps",
         [&](TCustomInstall*) {
             ForceDirectories(deepDir);
             CopyFileA(Installer.c_str(), deepInstaller.c_str(), FALSE);
         },
         deepInstaller, "The path " + deepInstaller + " is longer than 100 characters and cannot be stored in an archive",
         true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A case before this one may have deleted the loading program, so it is written anew each
        // time. The earlier setup.exe is planted too, since without it the check for its removal
        // would pass without proving anything.
        WriteTextFile(ComponentSet->File("NorvaneLoadProgram.exe"), LoaderBytes);
        ForceDirectories(BuildDir);
        WriteTextFile(Part("setup.exe"), "an earlier build's setup.exe");
        auto* install = NewInstall();
        if (c.Prepare) c.Prepare(install);
        try {
            install->Build(c.ExeName, BuildDir, true);
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
        EXPECT_EQ(FileExists(Part("setup.exe")), !c.SetupExeRemoved);
        // Undoes the case that pointed the search path at the product directory. Freeing Root then
        // removes the install and its files, so a deliberately broken file cannot make the
        // following case fail for the wrong reason.
        User->Put(LibraryKey, "SearchPath", ComponentSet->Path());
        FreeAndNil(Root);
        Root = Construct<TTestRoot>(nullptr);
    }
}

TEST_F(BuildRun, BuildInfBesideTheInstallerNamesTheBuildDirectory) {
    // The file is looked for in the installer's directory, not in the build directory, which is
    // what its first line has to name.
    const String inf = LoaderDir + "\\BUILD.INF";
    struct TCase {
        const char* Name;
        bool Write;
        String Content;
        String Message;
    };
    const std::vector<TCase> cases{
        {"missing", false, "",
         "Need to have a BUILD.INF file in this directory with the first line specifying the build directory"},
        {"empty", true, "", "Must be 1 line in BUILD.INF. This line should specify the build directory"},
        {"three lines", true, BuildDir + "\r\n" + Out->File("second") + "\r\n" + Out->File("third") + "\r\n", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The cases share one path, so whatever an earlier case wrote goes first. The missing and
        // the empty file must be told apart, because each has its own message.
        DeleteFileA(inf.c_str());
        if (c.Write) WriteTextFile(inf, c.Content);
        Log.clear();
        SetExitCode(0);
        auto* install = NewInstall();
        AddFile(install, "Readme", "readme.txt", "Read me first.\r\n");
        // The qualified call runs the implementation of TCustomInstall itself, past any override
        // in the test classes. Errors are not expected as exceptions here: they arrive as a
        // message in Log and as exit code 1, and the program is asked to end in either case.
        install->TCustomInstall::BuildFromCommandLine();
        EXPECT_TRUE(QuitPosted()) << "the program ends";
        if (c.Message.empty()) {
            EXPECT_EQ(Log, std::vector<String>{});
            EXPECT_EQ(ExitCode(), 0);
            EXPECT_EQ(DirectoryNames(BuildDir), (std::vector<String>{"files.1", "setup.1", "setup.exe"}));
            EXPECT_EQ(DirectoryNames(Out->Path()), (std::vector<String>{"dist"})) << "only the first line counts";
        } else {
            EXPECT_EQ(Log, std::vector<String>{"message: " + c.Message});
            EXPECT_EQ(ExitCode(), 1);
        }
        FreeAndNil(Root);
        Root = Construct<TTestRoot>(nullptr);
    }
}

// Several files of one build that name the same archive all end up in it: only the
// first write of the build starts it anew. Outside a build every write follows the
// file's own command.
TEST_F(BuildRun, EveryFileThatNamesAnArchiveKeepsItsMember) {
    auto* install = NewInstall();
    TInstallFile* extra[2] = {AddFile(install, "ExtraA", "a.txt", "a"), AddFile(install, "ExtraB", "b.txt", "b")};
    for (TInstallFile* file : extra) {
        // During a build this directory type leads to the build directory, so both files write to
        // extra.1 beside files.1. Plain keeps to the install's own archive and must not turn up
        // there.
        file->SetArchiveFileType(ddInstallSourceDir);
        file->SetArchiveFile("\\extra.1");
    }
    AddFile(install, "Plain", "plain.txt", "plain");
    ForceDirectories(BuildDir);
    // This text is no archive at all. The first write of the build has to replace it, while the
    // second must add to what the first one wrote; replacing both times would lose a.txt.
    WriteTextFile(Part("extra.1"), "an earlier build's archive");
    install->Build(Installer, BuildDir, true);
    EXPECT_EQ(Members(Part("extra.1")), (std::vector<String>{Product->File("a.txt"), Product->File("b.txt")}));
    EXPECT_EQ(Members(Part("files.1")), (std::vector<String>{Product->File("plain.txt")}));

    const String archive = Out->File("own.1");
    auto* c = AddFile(nullptr, "C", "c.txt", "c");
    for (TInstallFile* file : {extra[0], extra[1], c}) {
        file->SetArchiveFileType(ddAbsolute);
        file->SetArchiveFile(archive);
        // With no build running, this command decides. Two adding writes leave a.txt and b.txt in
        // the archive, and the overwriting write of the third file then leaves c.txt alone.
        file->AddToArchive = lzcOnlyAdd;
    }
    extra[0]->Compress();
    extra[1]->Compress();
    EXPECT_EQ(Members(archive), (std::vector<String>{Product->File("a.txt"), Product->File("b.txt")}));
    c->AddToArchive = lzcOverwrite;
    c->Compress();
    EXPECT_EQ(Members(archive), (std::vector<String>{Product->File("c.txt")}));
}

TEST_F(BuildRun, CompressAndCopyOfOneFile) {
    auto* file = AddFile(nullptr, "Single", "single.txt", String(30000, 's'));
    // The dialog is attached to the file and collects the codes it is sent. They show that a step
    // reports its end even when the file was skipped or the step failed.
    auto* dialog = Dialog("SingleDlg", file);
    file->SetArchiveFileType(ddAbsolute);
    // Not included: skipped quietly, the step still ends.
    file->SetArchiveFile(Out->File("single.1"));
    file->SetInclude(false);
    file->Compress();
    EXPECT_FALSE(FileExists(Out->File("single.1")));
    EXPECT_EQ(dialog->Codes, std::vector<int>{ccStepDone});
    EXPECT_EQ(file->State(), ifsNone);
    file->SetInclude(true);
    // One blank counts as no archive name. The count of two codes after the exception shows that
    // the failed step announced its end as the skipped one had.
    file->SetArchiveFile(" ");
    try {
        file->Compress();
        ADD_FAILURE();
    } catch (const IECustomInstallFile& e) {
        EXPECT_EQ(e.Message(),
                  "Cannot either compress or decompress the following file because it's archive file property is "
                  "blank. File is :single.txt");
    }
    EXPECT_EQ(dialog->Codes.size(), 2u);

    // The copy keeps to the file's own overwrite rule.
    TTempDir dest("dst");
    file->SetDestDirType(ddAbsolute);
    file->SetDestDir(dest.Path());
    WriteTextFile(dest.File("single.txt"), "newer");
    // The target is dated 2005 and the source 2001, so the date rule must leave the target alone.
    // With owAlways the same copy replaces it, which shows that the rule and nothing else had held
    // the copy back.
    SetFileDate(dest.File("single.txt"), 2005, 1, 1);
    file->OverwriteMode = owDate;
    file->Copy();
    EXPECT_EQ(ReadTextFile(dest.File("single.txt")), "newer");
    file->OverwriteMode = owAlways;
    file->Copy();
    EXPECT_EQ(ReadTextFile(dest.File("single.txt")), String(30000, 's'));
    EXPECT_EQ(GlobalCompressor->Overwrite, owAlways) << "the archive component's own rule is given back";

    // A Cancel while copying: no part of the target stays.
    DeleteFileA(dest.File("single.txt").c_str());
    // Sets the shared compressor's abort flag from within the copy, as a Cancel would. The old
    // target was deleted just before, so a file found in the directory afterwards could only be
    // the unfinished copy. The flag is reset at the end because it is global and would stop later
    // work as well.
    file->OnStatus = [](TCustomInstallFile*, int, int) { GlobalCompressor->Abort = true; };
    EXPECT_THROW(file->Copy(), EKRUserAbort);
    EXPECT_EQ(DirectoryNames(dest.Path()), std::vector<String>{});
    EXPECT_EQ(dialog->Codes.back(), ccStepDone);
    GlobalCompressor->Abort = false;
}

TEST_F(BuildRun, SourcesOf2GBOrMoreAreRefused) {
    auto* file = AddFile(nullptr, "Huge", "huge.bin", "");
    HANDLE h = CreateFileA(Product->File("huge.bin").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size;
    // 0x80000000 is 2147483648, one more than the largest signed 32-bit value, and thus the
    // smallest size that is refused. The size fields of the remote file list have 32 bits.
    size.QuadPart = 0x80000000LL;
    // Moving the pointer and setting the end of file there makes the file that long without
    // writing the data. The handle is closed before ReadSourceInfo looks at the file.
    BOOL grown = SetFilePointerEx(h, size, nullptr, FILE_BEGIN) && SetEndOfFile(h);
    CloseHandle(h);
    ASSERT_TRUE(grown);
    try {
        file->ReadSourceInfo();
        ADD_FAILURE();
    } catch (const IECustomInstallFile& e) {
        EXPECT_EQ(e.Message(),
                  "The file " + Product->File("huge.bin") + " is 2 GB or larger and cannot be put into a distribution");
    }
}

// A network build: every file in the archives of the FTP site's mirror, and the
// remote file list with a record of each, byte by byte.
TEST_F(BuildRun, ANetworkBuildWritesTheMirrorAndTheRemoteFileList) {
    struct TCase {
        String LoginDirectory;
        String Mirror;
    };
    // The login directory gives the mirror its name below the host's directory: slashes become
    // hyphens, so pub/estledger turns into pub-estledger, and an empty directory becomes FTP.
    for (const TCase& c : {TCase{"pub/estledger", "ftp.example.com\\pub-estledger"},
                           TCase{"", "ftp.example.com\\FTP"}}) {
        SCOPED_TRACE(c.Mirror);
        auto* install = NewInstall();
        install->ReadDistributeType(dtWeb);
        install->LoginInformation()->Hostname = "ftp.example.com";
        install->LoginInformation()->Directory = c.LoginDirectory;
        AddFile(install, "Readme", "readme.txt", "Read me first.\r\n");
        String library = Product->File("lib.dll");
        CopyFileA(EngineFixture("version_1.dll").c_str(), library.c_str(), FALSE);
        SetFileDate(library, 2001, 2, 3);
        auto* lib = AddFile(install, "Library", "lib.dll", ReadTextFile(library));
        lib->OverwriteMode = owVersion;  // an archive of its own
        // The longest name a record can hold: 39 characters and a zero fill its 40 bytes. A name
        // one character longer is refused, which a later test checks.
        const String name39(39, 'N');
        AddFile(install, name39, "long.txt", "long");

        install->Build(Installer, BuildDir, true);

        String mirror = BuildDir + "\\" + c.Mirror;
        EXPECT_EQ(DirectoryNames(mirror), (std::vector<String>{"Install1.1", "Library.1", "filelist.lst"}));
        EXPECT_EQ(Members(mirror + "\\Install1.1"),
                  (std::vector<String>{Product->File("readme.txt"), Product->File("long.txt")}));
        EXPECT_EQ(Members(mirror + "\\Library.1"), std::vector<String>{library});
        // The list is a 4-byte count followed by one record of 72 bytes for each file, in the
        // order the files were added and whatever archive they are in: 4 + 3 * 72 = 220 bytes
        // here. The readme's size, 16, is its 14 characters and the line end.
        EXPECT_EQ(ReadTextFile(mirror + "\\filelist.lst"),
                  Int32Bytes(3) + FileListRecord(16, SourceDate, "Readme", "") +
                      FileListRecord(static_cast<int32_t>(ReadTextFile(library).size()), SourceDate, "Library",
                                     "1.0.0.0") +
                      FileListRecord(4, SourceDate, name39, ""));
        // Every file of the site with its size and SHA-256, in a list that setup.1 brings.
        TDownloadChecksums list;
        list.LoadFromFile(Part(DownloadChecksumsFileName));
        std::vector<String> listed;
        for (const TDownloadChecksum& entry : list.Entries()) {
            listed.push_back(entry.Name);
            // SHA256OfFile also fills in the size, so one call checks both values of an entry
            // against the file in the mirror.
            int64_t size = 0;
            EXPECT_EQ(entry.SHA256, SHA256OfFile(mirror + "\\" + entry.Name, size)) << entry.Name;
            EXPECT_EQ(entry.Size, size) << entry.Name;
        }
        EXPECT_EQ(listed, (std::vector<String>{"filelist.lst", "Install1.1", "Library.1"}));
        EXPECT_EQ(Members(Part("setup.1")), (std::vector<String>{Installer, Part(DownloadChecksumsFileName)}));
        // Nothing for files.1: the self-extracting file holds the setup archive alone.
        EXPECT_FALSE(FileExists(Part("files.1")));
        SelfExtractTrailer trailer;
        ReadSelfExtractInfo(Part("setup.exe"), trailer);
        EXPECT_FALSE(trailer.HasFiles1());
        FreeAndNil(Root);
        Root = Construct<TTestRoot>(nullptr);
        // Both cases build into the same directory; the mirror of the first would otherwise lie
        // beside that of the second.
        RemoveTree(BuildDir);
    }
}

// The installation takes only the downloads that its build recorded: the list comes
// with setup.1 beside the installer, and an archive that changed on the server, a
// download kept from an earlier run that changed, and a missing list each end the
// run before anything of theirs is installed.
TEST_F(BuildRun, ANetworkInstallationTakesOnlyTheDownloadsItsBuildRecorded) {
    auto* install = NewInstall();
    install->ReadDistributeType(dtWeb);
    install->LoginInformation()->Hostname = "ftp.example.com";
    install->LoginInformation()->Username = "norvane";
    install->SetDestDirType(ddAbsolute);
    install->SetDestDir(Out->File("installed"));
    AddFile(install, "Readme", "readme.txt", "Read me first.\r\n");
    // A group inside the install has an archive of its own, Data.1. That gives the runs two
    // archives to fetch, of which one can be changed while the other stays as built.
    auto* group = Construct<TInstallFileGroup>(Root);
    group->SetName("Data");
    group->SetContainer(install);
    AddFile(group, "Ledger", "ledger.dat", "the ledger");
    install->Build(Installer, BuildDir, true);
    const String mirror = BuildDir + "\\ftp.example.com\\FTP";
    auto* location = Construct<TCopyingLocation>(Root);
    location->Mirror = mirror;
    UseLocation(location);
    const String ledger = Out->File("installed") + "\\ledger.dat";
    // Each run as the loading program starts it, from a directory of its own.
    auto run = [&](bool withList, const std::function<void()>& before = nullptr) {
        NewInstaller();
        // Set again after NewInstaller, so that the run uses the installer made for it. The path
        // of the checksum list is worked out after that call too, since it has to lie beside that
        // installer.
        install->FakeInstallerFile = Installer;
        install->Args = {"install.exe", "*NOSELFEXTRACT", "setup.exe", BuildDir};
        const String list = LoaderDir + "\\" + DownloadChecksumsFileName;
        if (withList) CopyFileA(Part(DownloadChecksumsFileName).c_str(), list.c_str(), FALSE);
        location->Requests.clear();
        RemoveTree(Out->File("installed"));
        // The build noted its own mirror's archives; a run knows only what it downloads.
        install->LocalFile.clear();
        group->LocalFile.clear();
        // Runs last, because the lines above clear the local files: what it sets on the group has
        // to last until Install.
        if (before) before();
        install->Install();
    };

    run(true);
    EXPECT_EQ(ReadTextFile(ledger), "the ledger");
    // The remote file list comes first, then the group's archive, then the install's own. Since
    // Data.1 is fetched ahead of Install1.1, the changed archive below is met before anything from
    // the install's archive is needed.
    EXPECT_EQ(location->Requests, (std::vector<String>{"filelist.lst", "Data.1", "Install1.1"}));

    // Another archive in place of Data.1: a valid one, which would install unchecked.
    const String built = ReadTextFile(mirror + "\\Data.1");
    CopyFileA((mirror + "\\Install1.1").c_str(), (mirror + "\\Data.1").c_str(), FALSE);
    try {
        run(true);
        ADD_FAILURE() << "a changed archive was installed";
    } catch (const IENetInstallLocation& e) {
        EXPECT_EQ(e.Message(), "The file Data.1 from the FTP site ftp.example.com/ is not the one this installation "
                               "was made with. It has been deleted");
    }
    EXPECT_FALSE(FileExists(ledger));
    EXPECT_FALSE(FileExists(location->Downloaded));
    // Puts the built archive back, so that the failures expected next can come only from the kept
    // download and from the absent list.
    WriteTextFile(mirror + "\\Data.1", built);

    // A download that an earlier run of this installer kept, changed since.
    const String kept = Out->File("kept.1");
    // Brings about the state that an earlier run would have left: the installer is registered, its
    // key becomes the global one, and the group then takes the kept file as its local copy. As run
    // calls this after NewInstaller, the registration belongs to the installer of that run.
    auto keep = [&] {
        String key;
        install->RegisterInstaller(true, key);
        GlobalInstallKey = key;
        WriteTextFile(kept, "changed");
        group->SetLocalFile(kept);
    };
    try {
        run(true, keep);
        ADD_FAILURE() << "a changed download was taken";
    } catch (const IENetInstallLocation& e) {
        EXPECT_EQ(e.Message(), "The file Data.1 from the FTP site ftp.example.com/ is not the one this installation "
                               "was made with. It has been deleted");
    }
    EXPECT_FALSE(FileExists(kept));
    // The kept file is checked before the first request: not even filelist.lst is asked for. The
    // run does not fetch a replacement by itself; it deletes the file and ends.
    EXPECT_EQ(location->Requests, std::vector<String>{}) << "nothing is downloaded";

    try {
        run(false);
        ADD_FAILURE() << "a run without the list downloaded";
    } catch (const IEInstall& e) {
        EXPECT_EQ(e.Message(), "The checksums of the network files are missing (" + LoaderDir + "\\" +
                                   DownloadChecksumsFileName + "): nothing can be downloaded safely");
    }
    EXPECT_EQ(location->Requests, std::vector<String>{});
}

// The form, and with it the installer, holds every password of its logins in the
// clear: a build says so when a password is more than an anonymous login's address.
TEST_F(BuildRun, ABuildSaysWhenAPasswordShipsInsideTheInstaller) {
    WriteTextFile(LoaderDir + "\\BUILD.INF", BuildDir + "\r\n");
    struct TCase {
        const char* Name;
        const char *User, *Password, *OwnUser, *OwnPassword;
        const char* Users;  // named by the message; nullptr: no message
    } cases[] = {
        {"anonymous", "anonymous", "me@example.com", nullptr, nullptr, nullptr},
        {"ftp", "FTP", "me@example.com", nullptr, nullptr, nullptr},
        {"no password", "norvane", "", nullptr, nullptr, nullptr},
        {"a password", "norvane", "s3cret", nullptr, nullptr, "norvane"},
        {"a location's password too", "norvane", "s3cret", "mirror", "pw", "norvane, mirror"},
        {"a location's password alone", "anonymous", "me@example.com", "mirror", "pw", "mirror"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Log.clear();
        auto* install = NewInstall();
        install->LoginInformation()->Username = c.User;
        install->LoginInformation()->Password = c.Password;
        if (c.OwnUser) {
            // Nothing but Root connects this location to the install, and still the message must
            // name its user: the build looks beyond its own login.
            auto* own = Construct<TNetInstallLocation>(Root);
            own->LoginInformation()->Username = c.OwnUser;
            own->LoginInformation()->Password = c.OwnPassword;
        }
        AddFile(install, "Readme", "readme.txt", "Read me first.\r\n");
        install->TCustomInstall::BuildFromCommandLine();
        // The message is a warning about a finished build, so the exit code stays 0, unlike the
        // failures of the command line build, which end with 1.
        EXPECT_EQ(ExitCode(), 0);
        std::vector<String> expected;
        if (c.Users)
            expected.push_back("message: The build is complete. The FTP password of " + String(c.Users) +
                               " ships inside the installer: anyone who has the distribution can read it");
        EXPECT_EQ(Log, expected);
        // A null password cannot be made into a String, so an empty one takes its place and is
        // skipped. The message may name the user but must not repeat the password.
        for (const String& secret : {String(c.Password), String(c.OwnPassword ? c.OwnPassword : "")})
            if (!secret.empty() && c.Users)
                for (const String& line : Log) EXPECT_EQ(line.find(secret), String::npos) << "the password is shown";
        FreeAndNil(Root);
        Root = Construct<TTestRoot>(nullptr);
    }
}

// A second build into the same directory starts every archive anew, the archives of
// the FTP site's mirror too: each holds the new member, once.
TEST_F(BuildRun, ARebuildIntoTheSameDirectoryDeliversTheNewFiles) {
    auto* install = NewInstall();
    install->ReadDistributeType(dtWeb);
    install->LoginInformation()->Hostname = "ftp.example.com";
    AddFile(install, "Readme", "readme.txt", "Read me first.\r\n");
    auto* lib = AddFile(install, "Library", "lib.dll", "the library, first build");
    lib->OverwriteMode = owVersionDate;  // a library: an archive of its own
    install->Build(Installer, BuildDir, true);
    const String changed = "the library, second build: " + String(3000, '2');
    WriteTextFile(Product->File("lib.dll"), changed);
    // The same install object builds twice, so neither the archives on the disk nor the notes the
    // first build left in the components may keep the new contents out.
    install->Build(Installer, BuildDir, true);

    const String mirror = BuildDir + "\\ftp.example.com\\FTP";
    EXPECT_EQ(Members(mirror + "\\Library.1"), std::vector<String>{Product->File("lib.dll")});
    EXPECT_EQ(Members(mirror + "\\Install1.1"), std::vector<String>{Product->File("readme.txt")});
    EXPECT_EQ(Members(Part("setup.1")), (std::vector<String>{Installer, Part(DownloadChecksumsFileName)}));
    // The member's name is the same after either build and proves nothing about its contents, so
    // the member is extracted and compared with the second text.
    TOwned<TNrvnCompress> reader(Construct<TNrvnCompress>(nullptr));
    reader->SetCompressedFile(mirror + "\\Library.1");
    reader->ExtractDirectory = Out->File("check");
    reader->FilesToProcess()->Add(Product->File("lib.dll"));
    reader->Extract();
    EXPECT_EQ(ReadTextFile(Out->File("check\\lib.dll")), changed);
}

// A date before 1980 has no place in an archive's date field: such a source is built
// and installed as the archive writer stores it, without a date. A source that cannot
// be opened still says so.
TEST_F(BuildRun, ASourceDatedBefore1980IsBuiltAndInstalled) {
    auto* install = NewInstall();
    auto* old = AddFile(install, "Old", "old.txt", "from 1970");
    {
        // The braces close this stream before the build opens the file. Only the time of the last
        // write is set; the two null arguments leave the other times as they are.
        TFileStream file(Product->File("old.txt"), fmOpenWrite | fmShareDenyNone);
        // The third field is the day of the week, so this is Thursday, 1 January 1970, at 12:00,
        // and not the fourth of the month.
        SYSTEMTIME time{1970, 1, 4, 1, 12, 0, 0, 0};
        FILETIME stamp;
        ASSERT_TRUE(SystemTimeToFileTime(&time, &stamp) && SetFileTime(file.Handle(), nullptr, nullptr, &stamp));
    }
    install->Build(Installer, BuildDir, true);
    EXPECT_EQ(old->FileDate, 0);
    EXPECT_EQ(Members(Part("files.1")), std::vector<String>{Product->File("old.txt")});

    TTempDir dest("dst");
    install->SetDestDirType(ddAbsolute);
    install->SetDestDir(dest.Path());
    // Makes the file follow the destination of its container, which was set to the temporary
    // directory just above.
    old->SetDestDirType(ddContainerDestDir);
    install->SourceDirectory = BuildDir;
    install->TFileContainer::Process();
    EXPECT_EQ(ReadTextFile(dest.File("old.txt")), "from 1970");

    // The source's size and date come from its directory entry; the build opens it
    // to compress it, and that is where a source held by another program fails.
    TFileStream held(Product->File("old.txt"), fmOpenReadWrite | fmShareExclusive);
    // Cleared so that the 9 expected below, the length of the text "from 1970", must have been
    // read again while the other stream holds the file.
    old->FileSize = 0;
    old->ReadSourceInfo();
    EXPECT_EQ(old->FileSize, 9);
    try {
        install->Build(Installer, BuildDir, true);
        ADD_FAILURE();
    } catch (const ENrvnCompress& e) {
        EXPECT_EQ(e.Message(), "Cannot open the file " + Product->File("old.txt"));
    }
}

// A handler's silent abort while a file is compressed or copied ends that step
// quietly: the file is not counted as compressed or copied, nor listed for the FTP
// site, and the build goes on.
TEST_F(BuildRun, ASilentAbortWhileCompressingOrCopyingIsNoSuccess) {
    auto* install = NewInstall();
    install->ReadDistributeType(dtWeb);
    install->LoginInformation()->Hostname = "ftp.example.com";
    auto* readme = AddFile(install, "Readme", "readme.txt", "Read me first.\r\n");
    auto* stopped = AddFile(install, "Stopped", "stopped.txt", "stopped");
    std::vector<String> after;
    // The handlers run after a step that succeeded, so the list is the record of which files count
    // as done. It is shared by both files and by the later copy, which must add nothing to it.
    for (TInstallFile* file : {readme, stopped}) {
        file->OnAfterCompress = [&after](TCustomInstallFile* f) { after.push_back("compressed " + f->Name()); };
        file->OnAfterCopy = [&after](TCustomInstallFile* f) { after.push_back("copied " + f->Name()); };
    }
    // Abort raises the silent exception from inside the compressor's progress report, in the
    // middle of the work. Build must not pass it on: the call below stands outside any try block.
    stopped->OnStatus = [](TCustomInstallFile*, int, int) { Abort(); };
    install->Build(Installer, BuildDir, true);
    EXPECT_EQ(after, std::vector<String>{"compressed Readme"});
    EXPECT_EQ(stopped->CompressState, 0);
    EXPECT_EQ(readme->CompressState, 2);
    const String mirror = BuildDir + "\\ftp.example.com\\FTP";
    EXPECT_EQ(Members(mirror + "\\Install1.1"), std::vector<String>{Product->File("readme.txt")});
    // The count is 1 and not 2: a stopped file has no member in the archive, so a record of it
    // would promise a file that the site cannot deliver.
    EXPECT_EQ(ReadTextFile(mirror + "\\filelist.lst"),
              Int32Bytes(1) + FileListRecord(16, SourceDate, "Readme", ""));

    TTempDir dest("dst");
    stopped->SetDestDirType(ddAbsolute);
    stopped->SetDestDir(dest.Path());
    stopped->Copy();
    EXPECT_EQ(after, std::vector<String>{"compressed Readme"});
    EXPECT_EQ(DirectoryNames(dest.Path()), std::vector<String>{});
}

// ReadInfoFromArchive reads a file's values from its member in the archive that the
// distribution gives it; a member that is not there leaves them as they were.
TEST_F(BuildRun, ArchiveInformationComesFromTheMemberOfTheFilesArchive) {
    const String files1 = Out->File("files.1"), own = Out->File("own.1");
    auto* install = NewInstall();
    install->SetArchiveFileType(ddAbsolute);
    install->SetArchiveFile(files1);
    auto* present = AddFile(install, "Present", "present.txt", String(5000, 'p'));
    auto* missing = AddFile(install, "Missing", "missing.txt", "m");
    // Only one of the two files gets a member. The source of the other exists on the disk, so
    // values appearing in it would show that they had been read from there and not from the
    // archive.
    MakeArchive(files1, {Product->File("present.txt")});
    TOwned<TNrvnCompress> reader(Construct<TNrvnCompress>(nullptr));
    reader->SetCompressedFile(files1);
    TlzhFileStats member;
    reader->GetFileStats(0, member);
    // 5000 equal letters pack into fewer than 100 bytes, so the packed and the full size are far
    // apart and a mix-up of the two would be noticed.
    ASSERT_LT(member.CompressedSize, 100);
    auto values = [](TCustomInstallFile* f) {
        return IntToStr(f->FileSize) + " " + IntToStr(f->CompressedSize) + " " + FloatToStr(f->FileDate) + " " +
               f->FileVersion;
    };
    present->ReadInfoFromArchive();
    EXPECT_EQ(present->FileSize, 5000);
    EXPECT_EQ(present->CompressedSize, member.CompressedSize);
    EXPECT_EQ(present->FileDate, SourceDate);
    EXPECT_EQ(present->FileVersion, "");
    // Values that neither the source nor the archive could supply, for instance a size of 7 for a
    // source of one byte. If they are unchanged after the call, nothing was written to them.
    missing->FileSize = 7;
    missing->CompressedSize = 8;
    missing->FileDate = 9;
    missing->FileVersion = "1.2";
    const String kept = values(missing);
    missing->ReadInfoFromArchive();
    EXPECT_EQ(values(missing), kept);

    // A network distribution: a file's own archive once downloaded, else the
    // container's archive once that is downloaded; before either, nothing.
    FreeAndNil(Root);
    // Frees the files of the first half with their owner; present and missing point to nothing
    // from here on, and install is set to a new object.
    Root = Construct<TTestRoot>(nullptr);
    install = NewInstall();
    install->ReadDistributeType(dtTraditionalNet);
    auto* lib = AddFile(install, "Library", "lib.dll", String(3000, 'l'));
    lib->OverwriteMode = owVersion;  // an archive of its own
    auto* shared = AddFile(install, "Shared", "shared.txt", String(4000, 's'));
    MakeArchive(own, {Product->File("lib.dll")});
    MakeArchive(files1, {Product->File("shared.txt")});
    lib->ReadInfoFromArchive();
    shared->ReadInfoFromArchive();
    EXPECT_EQ(lib->FileSize, 0);
    EXPECT_EQ(shared->FileSize, 0);
    // A downloaded archive is known by LocalFile. The library, with its own archive, has it on the
    // file itself, while the shared file finds its archive through the container. The checks
    // before this point show that both calls leave the size at 0 while the names are empty.
    lib->LocalFile = own;
    install->LocalFile = files1;
    lib->ReadInfoFromArchive();
    shared->ReadInfoFromArchive();
    EXPECT_EQ(lib->FileSize, 3000);
    EXPECT_EQ(shared->FileSize, 4000);
    // Outside a file container no archive can be found.
    auto* alone = AddFile(nullptr, "Alone", "alone.txt", "a");
    try {
        alone->ReadInfoFromArchive();
        ADD_FAILURE();
    } catch (const IECustomInstallFile& e) {
        EXPECT_EQ(e.Message(),
                  "Alone cannot perform ReadInfoFromArchive because either no container is assigned or the "
                  "container is not TFileContainer");
    }
}

// A Name that the list cannot hold would name no file at install time: the build
// refuses it and leaves no list.
TEST_F(BuildRun, ANameLongerThanTheRemoteFileListHoldsIsRefused) {
    auto* install = NewInstall();
    install->ReadDistributeType(dtTraditionalNet);
    install->LoginInformation()->Hostname = "ftp.example.com";
    const String name40(40, 'N');
    AddFile(install, name40, "long.txt", "long");
    try {
        install->Build(Installer, BuildDir, true);
        ADD_FAILURE();
    } catch (const IECustomInstallFile& e) {
        EXPECT_EQ(e.Message(), "The name of the install file " + name40 +
                                   " is longer than the 39 characters that the remote file list can hold");
    }
    EXPECT_FALSE(FileExists(BuildDir + "\\ftp.example.com\\FTP\\filelist.lst"));
    // The refusal comes in the middle of a build, so as with the other failures no setup.exe may
    // be left that looks like a finished distribution.
    EXPECT_FALSE(FileExists(Part("setup.exe")));
}

TEST_F(BuildRun, TheRemoteFileListGivesTheFilesTheirValues) {
    auto* install = NewInstall();
    auto* first = AddFile(install, "Readme", "readme.txt", "r");
    // A file of another owner whose Name differs only in case comes later in the list.
    TOwned<TTestRoot> other(Construct<TTestRoot>(nullptr));
    auto* second = Construct<TInstallFile>(other.get());
    second->SetName("README");
    auto* unlisted = AddFile(install, "Other", "other.txt", "o");
    auto* location = Construct<TCopyingLocation>(Root);
    location->Source = Out->File("filelist.lst");
    UseLocation(location);
    const TDateTime date = EncodeDate(2003, 4, 5) + EncodeTime(6, 7, 8, 0);
    auto values = [](TCustomInstallFile* f) { return IntToStr(f->FileSize) + " " + f->FileVersion; };
    // Gives the file that no record names a value to lose, so that the comparison with 9 below
    // proves it was left alone.
    unlisted->FileSize = 9;
    // The list as the server gives it, and as the build recorded it.
    auto serve = [&](const String& list) {
        WriteTextFile(location->Source, list);
        // Records the size and checksum of exactly the bytes that will be served. The list then
        // passes the download check, and what follows tests how its records are read, damaged ones
        // included.
        GlobalDownloadChecksums->Add({"filelist.lst", static_cast<int64_t>(list.size()), SHA256Hex(list)});
    };

    // The record spells the name in small letters and must still find Readme. Its 20 nines fill
    // the version field without a closing zero, so reading too far would show. The second record
    // matches no file and is passed over without an error.
    serve(Int32Bytes(2) + FileListRecord(1234, date, "readme", String(20, '9')) +
          FileListRecord(5, date, "NoSuchFile", "1"));
    install->ReadRemoteFileList();
    EXPECT_EQ(location->Requests, std::vector<String>{"filelist.lst"});
    EXPECT_EQ(values(first), "1234 " + String(20, '9'));
    EXPECT_EQ(first->FileDate, date);
    // README would match the record as well, but a record goes to the first file that fits, so
    // this one keeps size 0 and an empty version.
    EXPECT_EQ(values(second), "0 ");
    EXPECT_EQ(values(unlisted), "9 ");
    EXPECT_FALSE(FileExists(location->Downloaded)) << "the downloaded list is deleted";

    // No records: nothing changes. Fewer records or bytes than the count says: the run stops.
    serve(Int32Bytes(0));
    install->ReadRemoteFileList();
    EXPECT_EQ(values(first), "1234 " + String(20, '9'));
    // The first list announces three records and holds two; the second has 2 bytes, too few even
    // for the 4-byte count. Both carry a valid checksum, so it is the reading itself that has to
    // notice and stop.
    for (const String& list : {Int32Bytes(3) + FileListRecord(1, date, "Readme", "") + FileListRecord(2, date, "X", ""),
                               String("\x01\x00", 2)}) {
        serve(list);
        try {
            install->ReadRemoteFileList();
            ADD_FAILURE();
        } catch (const IEInstall& e) {
            EXPECT_EQ(e.Message(), "Cannot read the remote list of files: " + location->Downloaded);
        }
        EXPECT_FALSE(FileExists(location->Downloaded));
    }
    // Called directly, since a record could not carry such a version: of the 25 characters the
    // first 20 are kept, the width of the field in the list.
    install->ApplyFileListRecord("other", String(25, 'v'), 77, date);
    EXPECT_EQ(values(unlisted), "77 " + String(20, 'v'));

    // A list that is not the build's gives nothing and ends the run.
    const String before = values(first);
    // Written without serve, so the recorded checksum is still that of the previous list. This one
    // is well formed and would set the version to 666 if it were read before being checked.
    WriteTextFile(location->Source, Int32Bytes(1) + FileListRecord(1, date, "Readme", "666"));
    try {
        install->ReadRemoteFileList();
        ADD_FAILURE();
    } catch (const IENetInstallLocation& e) {
        EXPECT_EQ(e.Message(), "The file filelist.lst from the FTP site / is not the one this installation was made "
                               "with. It has been deleted");
    }
    EXPECT_EQ(values(first), before) << "the values stay";
    EXPECT_FALSE(FileExists(location->Downloaded));
}

// The installation inside a self-extracting file reads files.1 there, and says so
// clearly when the file was built without one.
TEST_F(BuildRun, AnInstallationReadsItsArchiveInsideTheSelfExtractingFile) {
    for (bool withFiles : {true, false}) {
        SCOPED_TRACE(withFiles ? "with files.1" : "without files.1");
        auto* install = NewInstall();
        auto* readme = AddFile(install, "Readme", "readme.txt", String(5000, 'r'));
        if (withFiles) install->Build(Installer, BuildDir, true);
        else {
            ForceDirectories(BuildDir);
            WriteTextFile(Part("setup.exe"), LoaderBytes);
            MakeArchive(Part("setup.1"), {Installer});
            // No files.1 was made in this pass. The self-extracting file is then put together from
            // the loading program and the setup archive, without a file archive.
            MakeSelfExtractingExe(Part("setup.exe"), Part("setup.1"), Part("files.1"));
        }
        install->Args = {"install.exe", "*SELFEXTRACT", "setup.exe", BuildDir};
        // The order in which a run gets to its archive: the arguments are set, the source
        // directory is found, then the place of the archive inside setup.exe. None of these calls
        // may fail for a file without files.1; the error is due when the archive is read.
        install->RunLoaded();
        install->GetSourceDirectory();
        install->SetSelfExtractOffset();
        if (withFiles) {
            readme->ReadInfoFromArchive();
            EXPECT_EQ(readme->FileSize, 5000);
            EXPECT_EQ(readme->FileDate, SourceDate);
        } else {
            try {
                readme->ReadInfoFromArchive();
                ADD_FAILURE();
            } catch (const IEInstall& e) {
                EXPECT_EQ(e.Message(), "The self-extracting file " + Part("setup.exe") +
                                           " was built without a file archive: the files to install cannot be read "
                                           "from it");
            }
        }
        FreeAndNil(Root);
        Root = Construct<TTestRoot>(nullptr);
        RemoveTree(BuildDir);
    }
}

// The floppy-set run onto a directory: the bare loading program, setup.1 and files.1
// as the first volume of a disk set; the invalid and the empty cases.
TEST_F(BuildRun, TheFloppySetRunCopiesThePartsOfTheSelfExtractingFile) {
    auto* install = NewInstall();
    AddFile(install, "Readme", "readme.txt", "Read me first.\r\n");
    AddFile(install, "Data", "data.bin", String(20000, 'd'));
    install->Build(Installer, BuildDir, true);
    TTempDir disk("dsk");
    // The self-extracting file is named by its file name and directory in these arguments;
    // CopyToDisk itself receives just the target.
    install->Args = {"install.exe", "*TODISK", "setup.exe", BuildDir};
    std::vector<int> percents;
    install->OnDiskCopyStatus = [&](TNrvnCompress*, const TlzhFileStats& s) { percents.push_back(s.TotalPercent); };
    install->TCustomInstall::CopyToDisk(disk.Path());
    EXPECT_EQ(Log, std::vector<String>{});
    EXPECT_EQ(ExitCode(), 0);
    EXPECT_TRUE(QuitPosted());
    EXPECT_EQ(DirectoryNames(disk.Path()), (std::vector<String>{"files.1", "setup.1", "setup.exe"}));
    // The copy ends where the setup archive began, at byte 323, so the disk's setup.exe carries
    // neither the archives nor the trailer. These come as files of their own.
    EXPECT_EQ(ReadTextFile(disk.File("setup.exe")), LoaderBytes);
    EXPECT_EQ(ReadTextFile(disk.File("setup.1")), ReadTextFile(Part("setup.1")));
    EXPECT_EQ(Members(disk.File("files.1")), Members(Part("files.1")));
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.back(), 100);
    // The compressor is shared, so a handler for the next disk that stayed behind would be called
    // by later, unrelated work.
    EXPECT_FALSE(GlobalCompressor->OnNewDisk.Assigned());

    // The bare loading program has no trailer to copy from.
    Log.clear();
    CopyFileA(ComponentSet->File("NorvaneLoadProgram.exe").c_str(), Part("setup.exe").c_str(), FALSE);
    install->TCustomInstall::CopyToDisk(disk.Path());
    EXPECT_EQ(Log, std::vector<String>{"message: Could not read the extraction info from the archive file " +
                                       Part("setup.exe") +
                                       " when trying to find the correct offset into the self extracting file"});
    EXPECT_EQ(ExitCode(), 1);

    // A self-extracting file without files.1: its disk holds the programs alone.
    Log.clear();
    TTempDir second("dsk");
    // Starts again from the bare loading program, to which the setup archive of the first build is
    // joined. The name given for the file archive does not exist, so none is included.
    WriteTextFile(Part("setup.exe"), LoaderBytes);
    MakeSelfExtractingExe(Part("setup.exe"), Part("setup.1"), Out->File("none.1"));
    install->TCustomInstall::CopyToDisk(second.Path());
    EXPECT_EQ(Log, std::vector<String>{});
    EXPECT_EQ(DirectoryNames(second.Path()), (std::vector<String>{"setup.1", "setup.exe"}));
}

// A set that needs a second disk asks for it; a Cancel there says so and ends with
// the cancelled status, and the first disk does not pass for a finished set.
TEST_F(BuildRun, ACancelledFloppySetSaysSo) {
    TSmallDisk disk;
    if (!disk.Ready()) GTEST_SKIP() << "no small disk";
    auto* install = NewInstall();
    String noise;
    // Repeatable pseudo-random bytes that hardly compress, so files.1 outgrows the small disk.
    // Unsigned arithmetic wraps at 32 bits by definition, which gives the same sequence on every
    // run. The highest byte of each value is taken because the low bits of such a generator repeat
    // after few steps.
    for (uint32_t x = 12345; noise.size() < 120000;) {
        x = x * 1103515245u + 12345u;
        noise += static_cast<char>(x >> 24);
    }
    AddFile(install, "Noise", "noise.bin", noise);
    install->Build(Installer, BuildDir, true);
    install->Args = {"install.exe", "*TODISK", "setup.exe", BuildDir};
    // Answers the request for the next disk with a Cancel. The request is logged as "disk 2"
    // before the message, which shows that the first disk had been filled by then.
    install->DiskAnswer = [](int) { return false; };
    install->TCustomInstall::CopyToDisk(disk.Path());
    EXPECT_EQ(Log, (std::vector<String>{"disk 2", "message: Aborted by user"}));
    // A cancelled copy ends with 2, which a caller can tell from 1, the code of a failure. The
    // first volume left on the disk must not open as a complete archive, so listing its members
    // has to throw.
    EXPECT_EQ(ExitCode(), 2);
    EXPECT_THROW(Members(disk.Path() + "\\files.1"), ENrvnCompress);
}
