#include "EngineTestSupport.h"
#include "TTestThread.h"
#include "routines_ComponentErrors.h"
#include "routines_Registry.h"

#include <algorithm>

namespace {

// ---- property rules -------------------------------------------------------------------------------

class FileProperties : public TEngineTest {
protected:
    // Passes no container, so the properties settle from the file's own name, type and source.
    TInstallFile* Loose(const String& name) { return Make<TInstallFile>(name); }
};

// One component is renamed again and again, so each step also shows which settings of the previous
// name survive and which are replaced.
TEST_F(FileProperties, TheFileNameDecidesDestinationHelpAndActiveX) {
    auto* file = Loose("F");
    file->SetFileName("README.TXT");
    EXPECT_EQ(file->DestName(), "README.TXT");
    // A name of blanks does not reach the destination name, which keeps its earlier value.
    file->SetFileName("   ");
    EXPECT_EQ(file->DestName(), "README.TXT");
    // The two names differ in case as well as extension, so the extension test has to ignore case.
    for (const char* help : {"guide.hlp", "GUIDE.CNT"}) {
        file->SetFileName(help);
        EXPECT_TRUE(file->RegisterAsHelp) << help;
    }
    file->SetFileName("control.ocx");
    // The help flag set by the two names before must be dropped when the component is renamed to a
    // control.
    EXPECT_FALSE(file->RegisterAsHelp);
    EXPECT_TRUE(file->ActiveX());
    // No type or destination was assigned here: the name alone brings the system-wide type, the
    // system directory, the version-and-date rule and the usage counter.
    EXPECT_EQ(file->FileType(), iftSystemWideDLL);
    EXPECT_EQ(file->DestDirType(), ddSystem);
    EXPECT_EQ(file->DestDir(), "");
    EXPECT_EQ(file->OverwriteMode, owVersionDate);
    EXPECT_TRUE(file->UpdateDLLCounter);
    file->SetDestDir("\\Elsewhere");  // forced back by every check
    EXPECT_EQ(file->DestDir(), "");
}

TEST_F(FileProperties, TheVersionInformationOfTheNewSourceDecidesSelfRegistration) {
    TTempDir dir("ole");
    // A null Fixture means that nothing is copied, so the row tests a name whose source cannot be
    // found.
    struct Case {
        const char* Fixture;
        const char* Name;
        bool ActiveX;
    };
    const Case cases[] = {
        {"selfreg_ok.dll", "SROK.DLL", true},         // "OLESelfRegister" with an empty value
        {"selfreg_noentry.dll", "SRNOENT.DLL", true},  // announced, whether or not the entry exists
        {"version_1.dll", "VER1.DLL", false},
        {"plain_lib.dll", "PLAIN.DLL", false},         // no version information at all
        {nullptr, "MISSING.DLL", false},
    };
    for (const Case& c : cases) {
        // The library is copied and its directory set before the name is assigned, so the source
        // can already be found at that moment.
        if (c.Fixture) CopyFileA(EngineFixture(c.Fixture).c_str(), dir.File(c.Name).c_str(), FALSE);
        // The distance from the start of the array gives the row number, F_0 for the first. This
        // needs c to be a reference into cases; a copy would have an unrelated address.
        auto* file = Loose(String("F_") + IntToStr(static_cast<int>(&c - cases)));
        file->SetIncludeFromDir(dir.Path());
        file->SetFileName(c.Name);
        EXPECT_EQ(file->ActiveX(), c.ActiveX) << c.Name;
        // The extension .DLL alone does not make a library system-wide: VER1.DLL and PLAIN.DLL
        // stay iftNormal because their sources do not announce self-registration.
        EXPECT_EQ(file->FileType(), c.ActiveX ? iftSystemWideDLL : iftNormal) << c.Name;
    }
}

TEST_F(FileProperties, FileTypesPlaceTheLibrary) {
    MakeInstall();
    struct Case {
        TInstallFileType Type;
        String DestDir;
        TPathSpecifiers DestDirType;
        // Expected UpdateDLLCounter. It is off just for the library private to one application;
        // the two shared placements are counted.
        bool Counter;
    };
    const Case cases[] = {
        {iftApplicationSpecificDLL, "\\System", ddMainInstallDir, false},
        {iftVendorSharedDLL, "\\System", ddCommonFilesDir, true},
        {iftSystemWideDLL, "", ddSystem, true},
    };
    for (const Case& c : cases) {
        auto* file = Loose("F" + IntToStr(c.Type));
        file->SetFileName("LIB.DLL");
        // The type is set after the name because assigning a name can choose a type itself, as the
        // .ocx case above shows, and would then overrule the row.
        file->SetFileType(c.Type);
        EXPECT_EQ(file->DestDir(), c.DestDir);
        EXPECT_EQ(file->DestDirType(), c.DestDirType);
        EXPECT_EQ(file->OverwriteMode, owVersionDate);
        EXPECT_EQ(file->UpdateDLLCounter, c.Counter);
    }
}

// Covers the opposite direction to the test above: here the destination is assigned, and the type
// or overwrite rule follows from it and from the kind of file.
TEST_F(FileProperties, DestinationTypesOfLibrariesSetTheirRules) {
    auto* file = Loose("F");
    file->SetFileName("X.DLL");
    file->SetDestDirType(ddSystem);
    EXPECT_EQ(file->FileType(), iftSystemWideDLL);
    auto* exe = Loose("E");
    exe->SetFileName("TOOL.EXE");
    // A program going to the Windows directory gets the careful overwrite rule but, unlike a
    // library, does not change its type.
    exe->SetDestDirType(ddWindows);
    EXPECT_EQ(exe->OverwriteMode, owVersionDate);
    EXPECT_EQ(exe->FileType(), iftNormal);
    auto* text = Loose("T");
    text->SetFileName("NOTES.TXT");
    text->SetDestDirType(ddWindows);
    // The same destination leaves a text file at owAlways, so the extension matters as well as the
    // directory.
    EXPECT_EQ(text->OverwriteMode, owAlways);
}

TEST_F(FileProperties, SharedLibrariesNeedShortNames) {
    auto* file = Loose("F");
    // The type comes first, while the name is still empty, so that the check has to happen when
    // the name is assigned.
    file->SetFileType(iftJustADLL);
    file->SetFileName("TWELVECH.DLL");  // 12 characters pass
    EXPECT_EQ(file->DestName(), "TWELVECH.DLL");
    try {
        // Nine characters, a dot and three more make 13, one over the 12 that an 8.3 name can
        // hold.
        file->SetFileName("THIRTEENC.DLL");
        // Reached only if nothing was thrown. An exception of another type passes the catch and
        // fails the test as well.
        ADD_FAILURE();
    } catch (const IECustomInstallFile& e) {
        EXPECT_EQ(e.Message(),
                  "The following file :THIRTEENC.DLL: is specified to be a Shared DLL file. To be installed on the "
                  "user's system, shared DLLs must be loaded into the WININIT.INI. However, the WININIT.INI supports "
                  "only old 8.3 character filenames");
    }
    // A refused name must not be stored, not even for a moment that outlasts the exception: the
    // last accepted one is still there.
    EXPECT_EQ(file->FileName(), "TWELVECH.DLL");
}

TEST_F(FileProperties, ContainersMustBeFileContainersWithoutDuplicates) {
    auto* group = Make<TInstallFileGroup>("G");
    auto* first = Make<TInstallFile>("First", group);
    first->SetIncludeFromDir("C:\\Src");
    first->SetFileName("A.TXT");
    auto* second = Make<TInstallFile>("Second", group);
    // Differs from the first file's directory in case and in the trailing backslash, yet names the
    // same place. The duplicate check therefore has to compare normalised full paths, not the
    // strings as typed.
    second->SetIncludeFromDir("c:\\src\\");
    try {
        second->SetFileName("a.txt");
        ADD_FAILURE();
    } catch (const IEfcDuplicateFile& e) {
        // The message shows the path in the spelling of the file being refused, not of the one
        // already in the group.
        EXPECT_EQ(e.Message(), "There is already a file with the name :c:\\src\\a.txt");
    }
    EXPECT_EQ(second->FileName(), "");
    // A dialog can be a container, but not one for files, which is what the setter has to tell
    // apart.
    auto* dialog = Dialog("Dlg", nullptr);
    try {
        second->SetContainer(dialog);
        ADD_FAILURE();
    } catch (const IECustomInstallFile& e) {
        EXPECT_EQ(e.Message(),
                  "The following TInstallFile component Second requires the Container property to be a component "
                  "descended from the TFileContainer component");
    }
    // The old container is given up only once the new one is accepted, so a refusal leaves the
    // file in its group.
    EXPECT_EQ(second->Container(), group);
}

// ---- processing ------------------------------------------------------------------------------------

// The archive component has none of a file's callbacks once the file is done with it.
void ExpectCallbacksReturned() {
    EXPECT_FALSE(GlobalCompressor->OnStatus.Assigned());
    EXPECT_FALSE(GlobalCompressor->OnNewDisk.Assigned());
    EXPECT_FALSE(GlobalCompressor->OnAborted.Assigned());
}


class FileProcessing : public TInstallRunTest {
protected:
    // Starts at the group, so that its own status events and dialog calls take part in the run.
    void Run() { Group->Install(); }
};

TEST_F(FileProcessing, AFileIsExtractedWithItsEventsInOrder) {
    Source("readme.txt", "Read me first.", 2003, 4, 5);
    BuildArchive();
    auto* file = File("readme.txt");
    Dialog("FileDlg", file);
    Dialog("GroupDlg", Group);
    file->OnBeforeInstall = [&](TCustomInstallFile*) { Log.push_back("OnBeforeInstall"); };
    file->OnAfterInstall = [&](TCustomInstallFile*) { Log.push_back("OnAfterInstall"); };
    Group->OnStatus = [&](TCustomInstallFile*, int, int total) {
        // Only the end of the group's progress is logged; the number of reports before it is of no
        // interest here.
        if (total == 100) Log.push_back("group at 100");
    };
    Run();
    EXPECT_EQ(ReadTextFile(DestDir->File("readme.txt")), "Read me first.");
    // The date of the source travels through the archive and is put on the written file, which
    // therefore does not carry the time of installation.
    EXPECT_EQ(FileAge(DestDir->File("readme.txt")), FileAge(SourceDir->File("readme.txt")));
    EXPECT_EQ(DirectoryNames(DestDir->Path()), (std::vector<String>{"readme.txt"}));
    EXPECT_EQ(file->FileSize, 14);  // read from the archive before the files are installed
    EXPECT_FALSE(file->DestExisted);
    EXPECT_TRUE(file->InstallNow);
    EXPECT_EQ(file->State(), ifsNone);
    std::vector<String> calls;
    // Keeps just the calls whose order matters. The prefix comparisons accept entries with further
    // text after the code.
    std::copy_if(Log.begin(), Log.end(), std::back_inserter(calls), [](const String& s) {
        return s.rfind("FileDlg:-996", 0) == 0 || s.rfind("OnBefore", 0) == 0 || s.rfind("OnAfter", 0) == 0 ||
               s == "group at 100" || s == "GroupDlg:-992" || s.rfind("GroupDlg:-996", 0) == 0;
    });
    // Merges neighbouring repeats, such as several group reports at 100, without hiding a wrong
    // order: an entry that returns later, after a different one, stays visible. The erase is
    // needed because std::unique only moves the kept entries to the front.
    calls.erase(std::unique(calls.begin(), calls.end()), calls.end());
    // The file's own dialog is told before the group's, and both only after OnAfterInstall.
    EXPECT_EQ(calls, (std::vector<String>{"GroupDlg:-992", "OnBeforeInstall", "group at 100", "OnAfterInstall",
                                          "FileDlg:-996", "GroupDlg:-996"}));
    EXPECT_EQ(Records("Files"), (std::vector<String>{DestDir->File("readme.txt")}));
    ExpectCallbacksReturned();
}

// Only a download can have been recorded for a file: one of the medium's archive is
// installed from there without asking the installer state, even where a record is.
TEST_F(FileProcessing, AFileOfTheMediumsArchiveTakesNoRecordedDownload) {
    Source("readme.txt", "Read me first.", 2003, 4, 5);
    BuildArchive();
    auto* file = File("readme.txt");
    const String recorded = SourceDir->File("recorded.1");
    WriteTextFile(recorded, "not an archive");
    WriteRegString(rkLocalMachine, StateKey + "\\" + file->Name(), "LocalFile", recorded);
    Run();
    EXPECT_EQ(ReadTextFile(DestDir->File("readme.txt")), "Read me first.");
    EXPECT_EQ(file->LocalFile, "");
}

// Each row becomes one file, and all rows share one archive and one run, so a wrong decision for
// one file would also show if it disturbed its neighbours.
TEST_F(FileProcessing, OverwriteRulesAgainstExistingFiles) {
    enum TExisting { exNone, exText, exV1, exV2, exPlain };
    // Member names a fixture if it ends in .dll and is otherwise the literal text to pack. Dates
    // are always 1 June, so the years alone decide which side is newer.
    struct Case {
        const char* Label;
        const char* Member;  // fixture or text content
        int MemberYear;
        TExisting Existing;
        int ExistingYear;
        TOverwriteType Mode;
        bool Installed;
    };
    // Compare the "same version" rows: with owVersion a member of 2009 does not replace a file of
    // 2001, while with owVersionDate a member of 2006 does replace one of 2005. The date thus
    // counts only as a tie-breaker, since a newer version of 2001 still wins over an older one of
    // 2005.
    const Case cases[] = {
        {"always over anything", "new text", 2001, exText, 2005, owAlways, true},
        {"never over an existing file", "new text", 2009, exText, 2001, owNever, false},
        {"never without a file", "new text", 2001, exNone, 0, owNever, true},
        {"newer version", "version_2.dll", 2001, exV1, 2005, owVersion, true},
        {"older version", "version_1.dll", 2009, exV2, 2001, owVersion, false},
        {"same version", "version_1.dll", 2009, exV1, 2001, owVersion, false},
        {"no version over a version", "plain_lib.dll", 2009, exV1, 2001, owVersion, false},
        {"a version over none", "version_1.dll", 2001, exPlain, 2009, owVersion, true},
        {"newer date", "new text", 2006, exText, 2005, owDate, true},
        {"older date", "new text", 2004, exText, 2005, owDate, false},
        {"same date", "new text", 2005, exText, 2005, owDate, false},
        {"same version, newer date", "version_1.dll", 2006, exV1, 2005, owVersionDate, true},
        {"same version, same date", "version_1.dll", 2005, exV1, 2005, owVersionDate, false},
        {"newer version, older date", "version_2.dll", 2001, exV1, 2005, owVersionDate, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        // Numbering starts at 1 while the arrays start at 0, so row i is the file case(i+1).dll.
        // Text rows get the .dll name too.
        String name = "case" + IntToStr(++n) + ".dll";
        String member = c.Member;
        // The length is tested first because size() is unsigned: for a text shorter than four
        // characters the subtraction would wrap round and substr would throw.
        bool isFixture = member.size() > 4 && member.substr(member.size() - 4) == ".dll";
        if (isFixture) SourceFixture(member, name, c.MemberYear, 6, 1);
        else Source(name, member, c.MemberYear, 6, 1);
        String dest = DestDir->File(name);
        switch (c.Existing) {
            case exNone: break;
            case exText: WriteTextFile(dest, "old contents"); break;
            case exV1: CopyFileA(EngineFixture("version_1.dll").c_str(), dest.c_str(), FALSE); break;
            case exV2: CopyFileA(EngineFixture("version_2.dll").c_str(), dest.c_str(), FALSE); break;
            case exPlain: CopyFileA(EngineFixture("plain_lib.dll").c_str(), dest.c_str(), FALSE); break;
        }
        // Has to follow the writing or copying, which would otherwise replace the date set here.
        if (c.Existing != exNone) SetFileDate(dest, c.ExistingYear, 6, 1);
        // Files are added to the group in table order; the loop after the run relies on this when
        // it pairs GetInstallFile(i) with cases[i].
        File(name, c.Mode);
    }
    BuildArchive();
    std::vector<String> before;
    std::vector<int> beforeDates;
    for (int i = 1; i <= n; ++i) {
        String dest = DestDir->File("case" + IntToStr(i) + ".dll");
        // A row without an existing file is remembered as empty text, which keeps both vectors
        // aligned with the table.
        before.push_back(FileExists(dest) ? ReadTextFile(dest) : String());
        beforeDates.push_back(FileAge(dest));
    }
    Run();
    for (int i = 0; i < n; ++i) {
        const Case& c = cases[i];
        String name = "case" + IntToStr(i + 1) + ".dll";
        String dest = DestDir->File(name);
        auto* file = static_cast<TCustomInstallFile*>(Group->GetInstallFile(i));
        EXPECT_EQ(file->InstallNow, c.Installed) << c.Label;
        if (c.Installed) {
            EXPECT_EQ(ReadTextFile(dest), ReadTextFile(SourceDir->File(name))) << c.Label;
            EXPECT_EQ(FileAge(dest), FileAge(SourceDir->File(name))) << c.Label;
        } else {
            // In the "same version" rows the member and the old file have identical bytes, so
            // there only the date can show that nothing was written.
            EXPECT_EQ(ReadTextFile(dest), before[i]) << c.Label;
            EXPECT_EQ(FileAge(dest), beforeDates[i]) << c.Label;
        }
    }
    // Every file whose processing returned normally is recorded, written or skipped.
    EXPECT_EQ(Records("Files").size(), static_cast<size_t>(n));
    EXPECT_EQ(DirectoryNames(DestDir->Path()).size(), static_cast<size_t>(n)) << "no temporary file is left";
}

TEST_F(FileProcessing, ASkippedFileSendsItsEventsButIsNotExtracted) {
    Source("keep.txt", "new");
    BuildArchive();
    WriteTextFile(DestDir->File("keep.txt"), "old");
    auto* file = File("keep.txt", owNever);
    auto* dialog = Dialog("FileDlg", file);
    std::vector<String> seen;
    file->OnAfterInstall = [&](TCustomInstallFile*) { seen.push_back("after"); };
    Group->OnStatus = [&](TCustomInstallFile*, int filePercent, int) { seen.push_back("status " + IntToStr(filePercent)); };
    Run();
    // With nothing to extract, a single report jumps straight to 100, and OnAfterInstall still
    // follows it.
    EXPECT_EQ(seen, (std::vector<String>{"status 100", "after"}));
    EXPECT_EQ(std::count(dialog->Codes.begin(), dialog->Codes.end(), ccStepDone), 0);
    EXPECT_EQ(ReadTextFile(DestDir->File("keep.txt")), "old");
}

TEST_F(FileProcessing, SilentAbortsBeforeInstallingAndWhileReplacing) {
    Source("a.txt", "a");
    Source("b.txt", "b");
    BuildArchive();
    WriteTextFile(DestDir->File("b.txt"), "old b");
    auto* a = File("a.txt");
    auto* b = File("b.txt");
    // The two handlers stop at different points: a.txt before anything is done, b.txt when its
    // existing destination is about to be replaced. That is why only b.txt gets an old file.
    a->OnBeforeInstall = [](TCustomInstallFile*) { Abort(); };
    b->OnReplacing = [](TCustomInstallFile*) { Abort(); };
    int completes = 0;
    Group->OnStatus = [&](TCustomInstallFile*, int, int) { ++completes; };
    // Must return normally. An exception leaving the group here would fail the test, so both
    // aborts have to be swallowed on the way.
    Run();
    EXPECT_FALSE(FileExists(DestDir->File("a.txt")));
    EXPECT_EQ(ReadTextFile(DestDir->File("b.txt")), "old b");
    EXPECT_FALSE(b->InstallNow);
    EXPECT_EQ(completes, 2);  // each counted as done at once
    // Both processings returned normally, so both files are listed.
    EXPECT_EQ(Records("Files"), (std::vector<String>{DestDir->File("a.txt"), DestDir->File("b.txt")}));
}

// Where no file was, the new one is written under its own name, with no temporary
// name and no move, and nothing of it is left when it is not completed.
TEST_F(FileProcessing, ANewDestinationIsWrittenUnderItsOwnNameAndGoneWhenNotCompleted) {
    String content(200000, 'x');
    for (size_t i = 0; i < content.size(); i += 3) content[i] = static_cast<char>('a' + i % 23);
    Source("new.bin", content);
    BuildArchive();
    auto* file = File("new.bin");
    std::vector<String> whileWriting;
    bool fail = false;
    file->OnStatus = [&](TCustomInstallFile*, int percent, int) {
        if (percent == 100) return;
        whileWriting = DirectoryNames(DestDir->Path());
        if (fail) throw EncDiskFull("The disk is full");
    };
    Run();
    EXPECT_EQ(whileWriting, std::vector<String>{"new.bin"});
    EXPECT_EQ(ReadTextFile(DestDir->File("new.bin")), content);

    DeleteFileA(DestDir->File("new.bin").c_str());
    fail = true;
    EXPECT_THROW(Run(), EncDiskFull);
    EXPECT_EQ(DirectoryNames(DestDir->Path()), std::vector<String>{});

    fail = false;
    GlobalCompressor->Abort = false;  // as the next run starts
    file->OnReplacing = [](TCustomInstallFile*) { Abort(); };
    Run();
    EXPECT_FALSE(file->InstallNow);
    EXPECT_EQ(DirectoryNames(DestDir->Path()), std::vector<String>{}) << "a skipped new file leaves nothing";
}

TEST_F(FileProcessing, SettingTheStateInstallsOneFile) {
    Source("one.txt", "one");
    BuildArchive();
    auto* file = File("one.txt");
    // The group's Install is bypassed, so the archive information is read by hand before the file
    // is started.
    Group->ReadArchiveInfo();
    // The setter does the whole installation before it returns, and the state is back at ifsNone
    // afterwards.
    file->SetState(ifsInstall);
    EXPECT_EQ(ReadTextFile(DestDir->File("one.txt")), "one");
    EXPECT_EQ(file->State(), ifsNone);
}

// A file without a destination name would be installed under its source's name and
// never recorded; a device name would pass for an existing file. Both are refused
// before the destination is looked at.
TEST_F(FileProcessing, ADestinationNameThatNamesNoFileIsRefused) {
    Source("a.txt", "a");
    BuildArchive();
    auto* file = File("a.txt");
    int replacing = 0;
    file->OnReplacing = [&](TCustomInstallFile*) { ++replacing; };
    struct Case {
        const char* DestName;
        String Message;
    };
    const Case cases[] = {
        {"", "Cannot install the following file because its destination name (DestName) is blank. File is :F_a_txt"},
        {"  ", "Cannot install the following file because its destination name (DestName) is blank. File is :F_a_txt"},
        {"AUX", "The name <AUX> cannot be the name of an extracted file"},
        {"com1.txt", "The name <com1.txt> cannot be the name of an extracted file"},
        {"Nul .log", "The name <Nul .log> cannot be the name of an extracted file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.DestName);
        file->SetDestName(c.DestName);
        try {
            Run();
            ADD_FAILURE();
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
    }
    EXPECT_EQ(replacing, 0);
    EXPECT_EQ(DirectoryNames(DestDir->Path()), std::vector<String>{});
    EXPECT_TRUE(Records("Files").empty());
}

// ---- failures leave the old file ------------------------------------------------------------------------

class FailedExtraction : public TInstallRunTest {
protected:
    // The big member is random so that it hardly compresses: it yields many progress reports and a
    // large archive to damage. The archive is left to each test, which can still prepare its own
    // conditions.
    void SetUp() override {
        TInstallRunTest::SetUp();
        Source("big.bin", RandomText(300000));
        Source("next.txt", "next");
    }
    // A linear congruential generator with a fixed seed, so the bytes are the same on each run.
    // The unsigned multiplication wraps by definition.
    static String RandomText(size_t size) {
        String s(size, '\0');
        uint32_t x = 12345;
        for (char& c : s) {
            x = x * 1103515245u + 12345u;
            // Takes the top eight bits, because the low bits of such a generator repeat after
            // short periods.
            c = static_cast<char>(x >> 24);
        }
        return s;
    }
    // Expects the caller to have put "old contents" in big.bin before the run. Listing the whole
    // directory also exposes a leftover temporary file under whatever name.
    void ExpectOldFileKept(TCustomInstallFile* file) {
        EXPECT_EQ(ReadTextFile(DestDir->File("big.bin")), "old contents");
        EXPECT_EQ(DirectoryNames(DestDir->Path()), (std::vector<String>{"big.bin"})) << "no partial file is left";
        EXPECT_TRUE(Records("Files").empty()) << "an incomplete file is not recorded";
        EXPECT_EQ(file->State(), ifsNone);
        ExpectCallbacksReturned();
    }
};

TEST_F(FailedExtraction, ACorruptMemberLeavesTheOldFile) {
    BuildArchive();
    String archive = ReadTextFile(SourceDir->File("files.1"));
    // Flips bits in the 400 bytes from 2000 to 2399. A non-zero mask changes every one of them,
    // and the offset lies within the data of the large member.
    for (size_t i = 2000; i < 2400; ++i) archive[i] = static_cast<char>(archive[i] ^ 0x5A);
    WriteTextFile(SourceDir->File("files.1"), archive);
    WriteTextFile(DestDir->File("big.bin"), "old contents");
    auto* file = File("big.bin");
    bool installed = false;
    file->OnAfterInstall = [&](TCustomInstallFile*) { installed = true; };
    // Any exception will do, as the kind depends on how the damaged data is noticed.
    EXPECT_ANY_THROW(Group->Install());
    EXPECT_FALSE(installed);
    ExpectOldFileKept(file);
}

TEST_F(FailedExtraction, AWriteFailureMidwayLeavesTheOldFile) {
    BuildArchive();
    WriteTextFile(DestDir->File("big.bin"), "old contents");
    auto* file = File("big.bin");
    int reports = 0;
    file->OnStatus = [&](TCustomInstallFile*, int, int) {
        // Stands in for a disk that fills up: the error comes from the fifth report, when part of
        // the file has already been handled.
        if (++reports == 5) throw EncDiskFull("The disk is full");
    };
    EXPECT_THROW(Group->Install(), EncDiskFull);
    ExpectOldFileKept(file);
    EXPECT_TRUE(GlobalCompressor->Abort);  // the failure is seen by the run
}

TEST_F(FailedExtraction, AFullDiskLeavesTheOldFile) {
    TSmallDisk disk;
    if (!disk.Ready()) GTEST_SKIP() << "no small file system can be mounted here";
    BuildArchive();
    Group->SetDestDir(disk.Path());
    String dest = disk.Path() + "\\big.bin";
    WriteTextFile(dest, "old contents");
    File("big.bin");
    EXPECT_THROW(Group->Install(), EncDiskFull);
    // The checks are repeated here because ExpectOldFileKept looks in DestDir, while this run
    // writes to the small disk.
    EXPECT_EQ(ReadTextFile(dest), "old contents");
    EXPECT_EQ(DirectoryNames(disk.Path()), (std::vector<String>{"big.bin"})) << "no partial file is left";
    EXPECT_TRUE(Records("Files").empty());
}

TEST_F(FailedExtraction, ACancelInAProgressWindowEndsTheRunAndKeepsTheOldFile) {
    for (bool ownArchive : {false, true}) {
        SCOPED_TRACE(ownArchive ? "own archive component" : "global archive component");
        // Gives the second pass fresh directories, components and flags. The calls stay balanced:
        // the first TearDown undoes the framework's SetUp, and the framework's final TearDown
        // undoes the last one here.
        TearDown();
        SetUp();
        BuildArchive();
        WriteTextFile(DestDir->File("big.bin"), "old contents");
        auto* file = File("big.bin");
        if (ownArchive) {
            // The same archive under another name is read by an archive component of the file's own.
            CopyFileA(SourceDir->File("files.1").c_str(), SourceDir->File("copy.1").c_str(), FALSE);
            file->SetArchiveFileType(ddAbsolute);
            file->SetArchiveFile(SourceDir->File("copy.1"));
        }
        int reports = 0;
        // What the Cancel button of a progress window does.
        file->OnStatus = [&](TCustomInstallFile*, int, int) {
            // The flag is set on the global component in both passes, even when the file reads
            // through its own, so the extraction has to watch the global flag in either case.
            if (++reports == 3) GlobalCompressor->Abort = true;
        };
        EXPECT_THROW(Group->Install(), EKRUserAbort);
        ExpectOldFileKept(file);
    }
}

TEST_F(FailedExtraction, ACancelBetweenTwoFilesIsNotLost) {
    BuildArchive();
    auto* big = File("big.bin");
    auto* next = File("next.txt");
    // The flag is raised when big.bin is already complete, so no extraction is left to notice it.
    // The run has to look again before it starts the next file.
    big->OnAfterInstall = [](TCustomInstallFile*) { GlobalCompressor->Abort = true; };
    bool nextStarted = false;
    next->OnBeforeInstall = [&](TCustomInstallFile*) { nextStarted = true; };
    EXPECT_THROW(Group->Install(), EKRUserAbort);
    EXPECT_FALSE(nextStarted);
    EXPECT_FALSE(FileExists(DestDir->File("next.txt")));
}

// ---- the new-disk request --------------------------------------------------------------------------------

class NewDiskRequests : public TInstallRunTest {
protected:
    // Answers the message box that the request shows, from another thread.
    void AnswerMessageBox(int button) {
        Button = button;
        DWORD thread = GetCurrentThreadId();
        Answerer.Start([this, thread] {
            for (int i = 0; i < 200 && !Answered; ++i) {
                EnumThreadWindows(thread, &NewDiskRequests::AnswerWindow, reinterpret_cast<LPARAM>(this));
                Sleep(50);
            }
        });
    }
    static BOOL CALLBACK AnswerWindow(HWND window, LPARAM data) {
        auto* self = reinterpret_cast<NewDiskRequests*>(data);
        char cls[32] = {};
        GetClassNameA(window, cls, sizeof cls);
        if (String(cls) != "#32770") return TRUE;
        char text[256] = {};
        if (GetDlgItemTextA(window, 0xFFFF, text, sizeof text) == 0) return TRUE;  // not filled in yet
        self->BoxText = text;
        PostMessageA(window, WM_COMMAND, static_cast<WPARAM>(self->Button), 0);
        self->Answered = true;
        return FALSE;
    }
    void WaitForAnswer() {
        Answerer.Join();
    }
    void TearDown() override {
        WaitForAnswer();
        TInstallRunTest::TearDown();
    }
    TTestThread Answerer;
    int Button = IDOK;
    volatile bool Answered = false;
    String BoxText;
};

TEST_F(NewDiskRequests, AnsweredByTheGroupOrByADialogThroughTheParameter) {
    auto* file = File("a.txt");
    file->SetArchiveFileType(ddAbsolute);
    file->SetArchiveFile("A:\\files.1");
    TOwned<TNrvnCompress> compressor(Construct<TNrvnCompress>(nullptr));
    Group->SetStateValue(fcsInstall);
    String path = "A:";
    // For disk 2 the handler gives "B:\set\disk2\"; NewDisk hands it back without the trailing
    // backslash.
    Group->OnNewDisk = [](TCustomInstallFile*, int disk, String& p) { p = "B:\\set\\disk" + IntToStr(disk) + "\\"; };
    file->NewDisk(compressor.get(), 2, path);
    EXPECT_EQ(path, "B:\\set\\disk2");
    EXPECT_EQ(file->Tag(), 0);
    // Without the event the request goes on to the dialogs of the group.
    Group->OnNewDisk.Clear();
    auto* changeDisk = Dialog("ChangeDisk", Group);
    changeDisk->OnCallHook = [](TInstallContainer*, int code, TObject* po) {
        if (code != ccNewDisk) return;
        // The hook receives a list, and its second item is the parameter through which the new
        // path and the answer go back.
        auto* disk = dynamic_cast<TDiskParameter*>(dynamic_cast<TList*>(po)->Items(1));
        disk->Path = "C:\\disk" + IntToStr(disk->NewDisk);
        // Marks the request as settled. No thread is waiting to answer a message box in this test,
        // so a prompt shown here would block it.
        disk->Answered = true;
    };
    file->NewDisk(compressor.get(), 3, path);
    EXPECT_EQ(path, "C:\\disk3");
    EXPECT_FALSE(compressor->Abort);
}

TEST_F(NewDiskRequests, CancelInThePromptEndsTheRunAtOnce) {
    auto* file = File("a.txt");
    file->SetArchiveFileType(ddAbsolute);
    file->SetArchiveFile("A:\\files.1");
    TOwned<TNrvnCompress> compressor(Construct<TNrvnCompress>(nullptr));
    // Must be started before NewDisk, which does not return until the box is closed.
    AnswerMessageBox(IDCANCEL);
    String path = "A:";
    EXPECT_THROW(file->NewDisk(compressor.get(), 2, path), EKRUserAbort);
    EXPECT_TRUE(compressor->Abort);
    WaitForAnswer();
    EXPECT_EQ(BoxText, "Please insert disk #2");
}

TEST_F(NewDiskRequests, OkInThePromptAsksTheArchiveToLookAgain) {
    auto* file = File("a.txt");
    file->SetArchiveFileType(ddAbsolute);
    file->SetArchiveFile("A:\\set\\files.1");
    TOwned<TNrvnCompress> compressor(Construct<TNrvnCompress>(nullptr));
    AnswerMessageBox(IDOK);
    // A wrong path on purpose: after OK it is replaced by the directory of the archive file,
    // "A:\set" for "A:\set\files.1".
    String path = "elsewhere";
    file->NewDisk(compressor.get(), 4, path);
    EXPECT_EQ(path, "A:\\set");
    EXPECT_FALSE(compressor->Abort);
    WaitForAnswer();
    EXPECT_EQ(BoxText, "Please insert disk #4");
}

}  // namespace
