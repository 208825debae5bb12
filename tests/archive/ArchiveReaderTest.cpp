/*
 * Checks how the archive component reads: extraction, lookup by path, statistics, archives
 * embedded in a larger file, disk sets and plain file copies. A typical test writes sources, packs
 * them with Add, unpacks them with Extract and compares contents, dates and the listing of the
 * output directory, where a forgotten work file would show. Settings and event handlers on C stay
 * in force from one call to the next inside a test, so the order of the steps matters. The disk
 * set tests craft their volumes byte by byte instead of packing them.
 */
#include "ArchiveTestSupport.h"
#include "Exception.h"
#include "TStream.h"
#include "cmp_TVersion.h"

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new object for each test, so the component, its handlers and the temporary
// directory start fresh every time.
class ArchiveReader : public ::testing::Test, public TArchiveFixture {};

// The sizes sit on and beside the 4096-byte edge and one byte past 64 KB, where a loop over fixed
// buffers tends to lose or repeat a byte. Text shrinks well and random bytes do not, so input and
// output buffers fill at different rates.
TEST_F(ArchiveReader, RoundTripsOfEverySize) {
    struct Case {
        const char* Name;
        String Content;
    };
    const Case cases[] = {
        {"empty.txt", ""},
        {"one.txt", "x"},
        {"block-1.txt", TextBytes(4095)},
        {"block.txt", TextBytes(4096)},
        {"block+1.txt", TextBytes(4097)},
        {"input+1.txt", TextBytes(65537)},
        {"random.bin", RandomBytes(200000)},
        {"large.txt", TextBytes(1000000)},
        {"large-random.bin", RandomBytes(700001, 7)},
    };
    // All nine members go into one archive, so a member read too far or too short would also
    // disturb its neighbours.
    std::vector<String> lines;
    for (const Case& c : cases) lines.push_back(Source(c.Name, c.Content, DosDate(2010, 7, 8, 9, 10, 12)));
    Add(lines);
    Extract(lines);
    EXPECT_FALSE(C->Abort);
    for (const Case& c : cases) {
        EXPECT_EQ(ReadTextFile(Out(c.Name)), c.Content) << c.Name;
        // A DOS time counts seconds in steps of two; the even second 12 comes back exactly.
        EXPECT_EQ(FileDosDate(Out(c.Name)), DosDate(2010, 7, 8, 9, 10, 12)) << c.Name;
    }
    EXPECT_EQ(DirectoryNames(OutDir()).size(), std::size(cases)) << "only the targets are left";
    TlzhFileStats stats;
    C->GetFileStats(0, stats);
    EXPECT_EQ(stats.Ratio, 0);  // empty: no division
    // Nine stored bytes for one byte of content would be 900 percent, but the value stops at 255.
    C->GetFileStats(1, stats);
    EXPECT_EQ(stats.Ratio, 255);  // a zlib stream of one byte is nine bytes: held at the top
    EXPECT_EQ(stats.UncompressedSize, 1);
}

// Two lookups with different rules are compared here. Extraction and the header list cut a line at
// the semicolon before comparing, while the component's IndexOf compares the line as it is. All of
// them ignore case.
TEST_F(ArchiveReader, MembersAreFoundWithoutRegardToCaseAndWithItemsAfterThePath) {
    String a = Source("Alpha.txt", "alpha"), b = Source("beta.txt", "beta");
    Add({a, b});
    // The request names the second member first, so extraction cannot depend on the order in the
    // archive.
    C->FilesToProcess()->SetLines({UpperCase(b) + ";dest;more", LowerCase(a)});
    C->ExtractDirectory = OutDir();
    C->Extract();
    EXPECT_EQ(ReadTextFile(Out("beta.txt")), "beta");
    EXPECT_EQ(ReadTextFile(Out("Alpha.txt")), "alpha");  // named after the stored path
    EXPECT_EQ(C->Headers()->IndexOf(LowerCase(a) + ";x"), 0);
    EXPECT_EQ(C->IndexOf(UpperCase(b)), 1);
    EXPECT_EQ(C->IndexOf(b + ";x"), -1);  // the component's lookup takes the whole name
    // A finished run empties the request list and the destination name; otherwise the next run
    // would inherit them.
    EXPECT_EQ(C->FilesToProcess()->Count(), 0);
    EXPECT_EQ(C->DestFileName, "");
}

TEST_F(ArchiveReader, StatisticsAndIndexErrors) {
    Add({Source("a.txt", TextBytes(10000)), Source("b.txt", TextBytes(30000))});
    // With the flag cleared, the count has to come from the archive on disk and not from the table
    // that Add left in memory.
    C->HeadersLoaded = false;
    C->Operation = 0;
    EXPECT_EQ(C->FileCount(), 2);
    TlzhFileStats stats;
    C->GetFileStats(1, stats);
    EXPECT_EQ(stats.UncompressedSize, 30000);
    // The totals cover the whole archive whichever member is asked for: 10000 + 30000.
    EXPECT_EQ(stats.TotalUncompressed, 40000);
    EXPECT_EQ(stats.FileName, Dir.File("src\\b.txt"));
    EXPECT_EQ(stats.TotalRatio, PercentOf(stats.TotalCompressed, 40000, 255));
    // Valid indexes are 0 and 1, so these are the nearest ones outside on either side.
    for (int bad : {-1, 2})
        ExpectError<ENrvnCompress>([&] { C->GetFileStats(bad, stats); },
                                   Format("Tried to access the %dth file. This file is not defined", {bad}));
    // Asked directly, the header list reports a bad index with its own message, not the
    // component's.
    ExpectError<ENrvnCompress>([&] { C->Headers()->GetFileHeaders(5); },
                               "5 is an invalid TFileHeader index in TFileHeaders.GetFileHeaders");
}

// After adding, the table in memory is the written archive's: naming another archive
// makes the counts and statistics that archive's.
TEST_F(ArchiveReader, CountsAndStatisticsAreThoseOfTheArchiveNamed) {
    // The two archives differ in member count and in sizes, so a table left over from the wrong
    // one shows at once.
    String other = Dir.File("other.1"), x = Source("x.txt", TextBytes(700));
    C->SetCompressedFile(other);
    Add({x});
    C->SetCompressedFile(ArchiveName());
    Add({Source("a.txt", "alpha"), Source("b.txt", "beta")});
    // The last table in memory belongs to the archive with two members; keeping it here would give
    // a count of 2 instead of 1.
    C->SetCompressedFile(other);
    EXPECT_EQ(C->FileCount(), 1);
    TlzhFileStats stats;
    C->GetFileStats(0, stats);
    EXPECT_EQ(stats.FileName, x);
    EXPECT_EQ(stats.UncompressedSize, 700);
    EXPECT_EQ(stats.TotalUncompressed, 700);
    // Switching back has to work as well, without another Add in between.
    C->SetCompressedFile(ArchiveName());
    EXPECT_EQ(C->FileCount(), 2);
}

// Positions stored in an archive count from the archive's own start. Once it sits behind 12345
// other bytes, every stored position has to be shifted by Offset.
TEST_F(ArchiveReader, AnArchiveInsideALargerFileIsReadAtItsOffset) {
    String a = Source("a.txt", TextBytes(20000)), b = Source("b.bin", RandomBytes(3000));
    Add({a, b});
    String archive = ReadTextFile(ArchiveName());
    // Other seeds than the member's keep the surrounding bytes different from its data, so reading
    // at a wrong place cannot match by accident.
    String prefix = RandomBytes(12345, 3), trailer = RandomBytes(56, 4);
    String big = Dir.File("setup.exe");
    WriteTextFile(big, prefix + archive + trailer);
    C->SetCompressedFile(big);
    C->Offset = static_cast<int32_t>(prefix.size());
    C->ArchiveLength = static_cast<int32_t>(archive.size());
    // The later member is asked for first, so the reader has to move backwards for the second one.
    Extract({b, a});
    EXPECT_EQ(ReadTextFile(Out("a.txt")), TextBytes(20000));
    EXPECT_EQ(ReadTextFile(Out("b.bin")), RandomBytes(3000));
    // A plain copy in between leaves the archive where it is.
    C->CopyFile(a, Out("copy.txt"));
    EXPECT_EQ(C->Offset, static_cast<int32_t>(prefix.size()));
    EXPECT_EQ(C->ArchiveLength, static_cast<int32_t>(archive.size()));
    // Dropping the table forces it to be read again through Offset and ArchiveLength, which shows
    // that the copy left both usable.
    C->HeadersLoaded = false;
    Extract({a});
    EXPECT_EQ(ReadTextFile(Out("a.txt")), TextBytes(20000));
    // Without a length the archive may run to the end of the file.
    C->HeadersLoaded = false;
    C->ArchiveLength = 0;
    // The 56 trailing bytes now count as part of the range, and reading the table accepts them.
    EXPECT_EQ(C->FileCount(), 2);
    // A length that cuts the archive short is damage.
    C->HeadersLoaded = false;
    // One byte less is enough: the last member's data would end outside the allowed range.
    C->ArchiveLength = static_cast<int32_t>(archive.size()) - 1;
    ExpectError<ENrvnCompress>([&] { C->FileCount(); },
                               "Could not read the file headers for the compressed file. The Archive file could "
                               "possible be corrupt");
}

// The stored date is 1 January 2005, and the targets are dated a year before and a year after it.
// The steps build on each other: each one starts with the file and the handlers that the step
// before left behind.
TEST_F(ArchiveReader, OverwriteRulesOfExtraction) {
    String a = Source("a.txt", "new content", DosDate(2005, 1, 1, 0, 0, 0));
    Add({a});
    int replaced = 0;
    std::vector<bool> finished;
    C->OnReplace = [&](TNrvnCompress*, const TlzhFileStats& s) {
        ++replaced;
        EXPECT_EQ(s.FileName, a);
    };
    // Keeping the Finished flag of each report shows both how many reports came and which of them
    // was final.
    C->OnStatus = [&](TNrvnCompress*, const TlzhFileStats& s) { finished.push_back(s.Finished); };

    // No target: written without OnReplace.
    Extract({a});
    EXPECT_EQ(replaced, 0);
    EXPECT_EQ(ReadTextFile(Out("a.txt")), "new content");

    // owNever with a target: skipped, one final report, the file unchanged.
    WriteTextFile(Out("a.txt"), "old");
    // The first extraction already added its reports, and the next check is about this run alone.
    finished.clear();
    C->Overwrite = owNever;
    Extract({a});
    EXPECT_EQ(ReadTextFile(Out("a.txt")), "old");
    // A skipped member still sends its final report, so a progress display is not left waiting for
    // it.
    EXPECT_EQ(finished, std::vector<bool>{true});
    EXPECT_EQ(replaced, 0);

    // owDate with an older target: OnReplace, then written.
    SetFileDosDate(Out("a.txt"), DosDate(2004, 1, 1, 0, 0, 0));
    C->Overwrite = owDate;
    Extract({a});
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(ReadTextFile(Out("a.txt")), "new content");

    // owDate with a newer target: kept.
    WriteTextFile(Out("a.txt"), "newer");
    SetFileDosDate(Out("a.txt"), DosDate(2006, 1, 1, 0, 0, 0));
    Extract({a});
    EXPECT_EQ(ReadTextFile(Out("a.txt")), "newer");

    // A target held open without sharing is compared by its date all the same: kept.
    {
        // The exclusive handle stops others from opening the file, so its date has to be found
        // without opening it for reading. Abort staying false shows that the refused access did
        // not turn into a failure.
        TFileStream lock(Out("a.txt"), fmOpenReadWrite | fmShareExclusive);
        Extract({a});
        EXPECT_FALSE(C->Abort);
    }
    EXPECT_EQ(ReadTextFile(Out("a.txt")), "newer");

    // owAlways: OnReplace may rename the target.
    C->Overwrite = owAlways;
    // The handler runs before the target is written, so the name it sets decides where the member
    // goes. The file that raised the question stays as it was.
    C->OnReplace = [&](TNrvnCompress* c, const TlzhFileStats&) { c->DestFileName = "renamed.txt"; };
    Extract({a});
    EXPECT_EQ(ReadTextFile(Out("renamed.txt")), "new content");
    EXPECT_EQ(ReadTextFile(Out("a.txt")), "newer");
}

// A target that cannot be replaced, as Windows refuses a read-only one and every
// system a file held open without delete sharing: the member is written or the error
// comes, and then the old file is kept and no work file is left beside it.
TEST_F(ArchiveReader, ATargetThatCannotBeReplacedKeepsTheOldFile) {
    // Both rounds accept either a completed replacement or an untouched old file, and nothing in
    // between.
    String a = Source("a.txt", "new content");
    Add({a});
    struct TCase {
        const char* Name;
        bool ReadOnly;
        bool Held;
    };
    // In the first round an attribute stands in the way, in the second an open handle.
    for (const TCase& c : {TCase{"read-only", true, false}, TCase{"held open", false, true}}) {
        SCOPED_TRACE(c.Name);
        ForceDirectories(OutDir());
        WriteTextFile(Out("a.txt"), "old");
        if (c.ReadOnly) {
            ASSERT_TRUE(SetFileAttributesA(Out("a.txt").c_str(), FILE_ATTRIBUTE_READONLY));
        }
        HANDLE held = INVALID_HANDLE_VALUE;
        if (c.Held) {
            // Sharing for reading and writing but not for deletion lets others open the file, yet
            // it cannot be deleted or renamed over while this handle is open.
            held = CreateFileA(Out("a.txt").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
        }
        // An empty text afterwards means that the extraction raised nothing.
        String error;
        try {
            Extract({a});
        } catch (const ENrvnCompress& e) {
            error = e.what();
        }
        // The handle is closed and the attribute cleared before the checks, so that reading the
        // file, the next round's write and the removal of the directory are not hindered by them.
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        SetFileAttributesA(Out("a.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
        if (error.empty()) {
            EXPECT_EQ(ReadTextFile(Out("a.txt")), "new content");
        } else {
            EXPECT_EQ(error, "Cannot create the file " + Out("a.txt"));
            EXPECT_EQ(ReadTextFile(Out("a.txt")), "old");
        }
        // The comparison works both ways: the held round has to end in the error and the read-only
        // round has to end without it.
        EXPECT_EQ(c.Held, !error.empty()) << "a held file cannot be replaced anywhere";
        EXPECT_EQ(DirectoryNames(OutDir()), std::vector<String>{"a.txt"});
    }
}

// The written name is what follows the last backslash, slash or colon of the stored path:
// "d:up.txt" gives "up.txt". If nothing, a dot name or a device name is left, the member is
// refused.
TEST_F(ArchiveReader, DestinationNamesAreOnlyEverAFileName) {
    struct Case {
        const char* Stored;
        const char* Written;  // nullptr: refused
    };
    // Devices stand in every directory, with any extension and trailing blanks and
    // dots; names that only begin like them are files.
    const Case cases[] = {
        {"..\\..\\evil.txt", "evil.txt"}, {"c:\\windows\\system\\x.dll", "x.dll"}, {"d:up.txt", "up.txt"},
        {"dir/sub/slash.txt", "slash.txt"}, {"dir\\", nullptr}, {"..", nullptr}, {"sub\\.", nullptr},
        {"dir\\aux.txt", nullptr}, {"COM1 ", nullptr}, {"Lpt9.log", nullptr}, {"con.", nullptr},
        {"nul .tar.gz", nullptr}, {"prn", nullptr}, {"com10.txt", "com10.txt"}, {"auxiliary.txt", "auxiliary.txt"},
        {"console", "console"},
    };
    // Add stores the paths of real source files, so members with paths like these have to be
    // crafted.
    std::vector<TCraftedMember> members;
    for (const Case& c : cases) {
        TCraftedMember m;
        m.Header.FilePath = c.Stored;
        // This is the length of "data" and has to agree with what the stream unpacks to.
        m.Header.UncompressedSize = 4;
        m.Header.FileDate = FileDateToDateTime(DosDate(2001, 1, 1, 0, 0, 0));
        m.Data = ZlibCompress("data", 9);
        members.push_back(m);
    }
    WriteTextFile(ArchiveName(), CraftArchive(members));
    for (const Case& c : cases) {
        if (c.Written) {
            // The lookup takes the full stored path; the cut to a name concerns the target alone.
            Extract({c.Stored});
            EXPECT_EQ(ReadTextFile(Out(c.Written)), "data") << c.Stored;
        } else {
            ExpectError<ENrvnCompress>(
                [&] { Extract({c.Stored}); },
                Format("The stored path <%s> names no file that can be extracted", {c.Stored}));
        }
    }
    // Seven rows of the table carry a written name, and the refused ones must not leave even an
    // empty file.
    EXPECT_EQ(DirectoryNames(OutDir()).size(), 7u);
    EXPECT_FALSE(FileExists(Dir.File("evil.txt")));
    // A name given by the caller is cut to its name part too.
    C->DestFileName = "..\\given.txt";
    Extract({"dir/sub/slash.txt"});
    EXPECT_EQ(ReadTextFile(Out("given.txt")), "data");
    // The name is judged after the cut: "sub\.." leaves ".." and "x\nul." leaves "nul.", and both
    // are refused.
    for (const char* name : {"sub\\..", "aux.txt", "COM1 ", "x\\nul.", "CON .log"}) {
        C->DestFileName = name;
        ExpectError<ENrvnCompress>([&] { Extract({"dir/sub/slash.txt"}); },
                                   Format("The name <%s> cannot be the name of an extracted file", {name}));
        // Nor is it copied onto.
        ExpectError<ENrvnCompress>(
            [&] { C->CopyFile(Out("given.txt"), Out(name)); },
            Format("The name <%s> cannot be the name of an extracted file", {ExtractFileName(Out(name))}));
    }
    // The seven files from before and given.txt; none of the refused names added one.
    EXPECT_EQ(DirectoryNames(OutDir()).size(), 8u);
}

// A failed run raises, sets Abort and still empties the request list, so the next call does not
// repeat the lines that failed.
TEST_F(ArchiveReader, ErrorsOfLookupSetAbortAndClearTheList) {
    Add({Source("a.txt", "alpha")});
    // The message quotes the line as it was given, including the part after the semicolon that the
    // lookup ignores.
    ExpectError<ENrvnCompress>([&] { Extract({"nothing.txt;x"}); },
                               "The file <nothing.txt;x> was not found in the archive <" + ArchiveName() + ">");
    EXPECT_TRUE(C->Abort);
    EXPECT_EQ(C->FilesToProcess()->Count(), 0);
    // Naming an archive that does not exist raises nothing; the error comes when a run has to open
    // it.
    C->SetCompressedFile(Dir.File("absent.1"));
    ExpectError<ENrvnCompress>([&] { Extract({"a.txt"}); }, "Cannot open the compressed file " + Dir.File("absent.1"));
    EXPECT_TRUE(C->Abort);
}

// There are two quiet ways to stop: setting the component's Abort flag, which fires OnAborted, and
// the silent exception of the free function Abort(). Neither reaches the caller as an exception,
// and both keep the old target.
TEST_F(ArchiveReader, CancelAndSilentAbortEndQuietlyAndLeaveTheOldTarget) {
    String big = Source("big.bin", RandomBytes(300000));
    Add({big});
    WriteTextFile(Out("big.bin"), "old");
    int aborted = 0, reports = 0;
    C->OnAborted = [&](TObject*) { ++aborted; };
    C->OnStatus = [&](TNrvnCompress* c, const TlzhFileStats&) {
        // Reports come once per 65536 bytes of output, so the third arrives at 196608 of 300000
        // bytes, in the middle of the member.
        if (++reports == 3) c->Abort = true;
    };
    Extract({big});
    EXPECT_EQ(aborted, 1);
    EXPECT_TRUE(C->Abort);
    EXPECT_EQ(ReadTextFile(Out("big.bin")), "old");
    EXPECT_EQ(DirectoryNames(OutDir()), std::vector<String>{"big.bin"});
    EXPECT_EQ(C->FilesToProcess()->Count(), 0);

    C->OnStatus.Clear();
    C->OnBeforeExtracting = [](TNrvnCompress*, const TlzhFileStats&) { Abort(); };
    Extract({big});
    // The flag was still true from the cancelled run. Finding it false shows that a new run resets
    // it and that the silent exception does not set it.
    EXPECT_FALSE(C->Abort);
    EXPECT_EQ(ReadTextFile(Out("big.bin")), "old");
}

// Where no file is, the member needs neither a second name nor a move: it is written
// under its own name, which a failure removes again, and a file that appears under
// that name meanwhile is never written over unless the rule says so.
TEST_F(ArchiveReader, ANewTargetIsWrittenUnderItsOwnNameAndRemovedWhenItFails) {
    // The member is large enough for several reports before the final one, which gives the handler
    // a chance to look at the directory during the writing.
    String big = Source("big.bin", RandomBytes(300000));
    Add({big});
    std::vector<String> whileWriting;
    bool cancel = false;
    C->OnStatus = [&](TNrvnCompress* c, const TlzhFileStats& s) {
        // At the final report the writing is over, and a listing taken then would hide a work file
        // that had existed before.
        if (s.Finished) return;
        whileWriting = DirectoryNames(OutDir());
        if (cancel) c->Abort = true;
    };
    Extract({big});
    EXPECT_EQ(whileWriting, std::vector<String>{"big.bin"});
    EXPECT_TRUE(SameBytes(ReadTextFile(Out("big.bin")), RandomBytes(300000)));

    // Removing the target makes the next run create it again instead of replacing it.
    DeleteFileA(Out("big.bin").c_str());
    cancel = true;
    Extract({big});
    EXPECT_TRUE(C->Abort);
    EXPECT_EQ(DirectoryNames(OutDir()).size(), 0u) << "the new file is gone again";

    // The status handler stays attached; with cancel still set, the last check could pass merely
    // because the run was stopped.
    cancel = false;
    C->Overwrite = owNever;
    // The directory is empty when the run starts, and the file appears just before the member is
    // written. A decision based on the earlier look would overwrite it in spite of owNever.
    C->OnBeforeExtracting = [&](TNrvnCompress*, const TlzhFileStats&) { WriteTextFile(Out("big.bin"), "theirs"); };
    Extract({big});
    EXPECT_EQ(ReadTextFile(Out("big.bin")), "theirs");
}

// An installation reads member after member from one archive, kept open meanwhile;
// once it is no longer kept, or another archive is named, nothing holds it.
TEST_F(ArchiveReader, AnArchiveKeptOpenBetweenMembersIsLetGoAfterwards) {
    String a = Source("a.txt", TextBytes(9000)), b = Source("b.txt", TextBytes(5000));
    Add({a, b});
    // The rounds differ in what ends the hold: switching it off, or naming another archive while
    // it is still on.
    for (bool byName : {false, true}) {
        SCOPED_TRACE(byName ? "another archive named" : "no longer kept");
        C->SetCompressedFile(ArchiveName());
        C->KeepArchiveOpen(true);
        Extract({a});
        Extract({b});
        EXPECT_EQ(ReadTextFile(Out("b.txt")), TextBytes(5000));
        // The refused deletion is the proof that a handle is open, as Windows deletes no file
        // whose handle was opened without delete sharing.
        EXPECT_FALSE(DeleteFileA(ArchiveName().c_str())) << "held open between the members";
        if (byName) C->SetCompressedFile(Dir.File("other.1"));
        else C->KeepArchiveOpen(false);
        // The check that follows deletes the archive, so a copy is made first and moved back for
        // the next round.
        String copy = Dir.File("copy.1");
        ASSERT_TRUE(CopyFileA(ArchiveName().c_str(), copy.c_str(), FALSE));
        EXPECT_TRUE(DeleteFileA(ArchiveName().c_str()));
        ASSERT_TRUE(MoveFileA(copy.c_str(), ArchiveName().c_str()));
        // In the round that named another archive, keeping is still switched on and has to be
        // ended here.
        C->KeepArchiveOpen(false);
        // Without old targets, the next round's content check cannot pass on files from this one.
        DeleteFileA(Out("a.txt").c_str());
        DeleteFileA(Out("b.txt").c_str());
    }
}

TEST_F(ArchiveReader, ProgressOfExtractionCountsOutputBlocks) {
    String a = Source("a.txt", TextBytes(160000)), b = Source("b.txt", TextBytes(2000));
    Add({a, b});
    std::vector<TlzhFileStats> reports;
    C->OnStatus = [&](TNrvnCompress*, const TlzhFileStats& s) { reports.push_back(s); };
    Extract({a, b});
    // 160000 bytes: 65536, 131072, 160000, then the final report; 2000 bytes: one, then the final.
    std::vector<int32_t> done;
    for (const auto& r : reports) done.push_back(r.FileDone);
    EXPECT_EQ(done, (std::vector<int32_t>{65536, 131072, 160000, 160000, 2000, 2000}));
    // 65536 of 160000 bytes are 40.96 percent, rounded to 41. Against the 162000 bytes of both
    // members they are 40.45 percent, which gives the 40 below.
    EXPECT_EQ(reports[0].FilePercent, 41);
    EXPECT_EQ(reports[0].TotalPercent, 40);
    // The final report repeats the byte count of the last block and differs from it by this flag.
    EXPECT_TRUE(reports[3].Finished);
    EXPECT_EQ(reports.back().TotalDone, 162000);
    EXPECT_EQ(reports.back().TotalPercent, 100);
}

// A disk set made by hand: the table in volume 1, the data running on across
// volumes 2 and 3.
class DiskSet : public ArchiveReader {
protected:
    // The random part does not shrink, so the compressed data stay well above the 10100 bytes
    // placed in the first two volumes and the third has something to hold.
    String Content = TextBytes(30000) + RandomBytes(20000);
    void SetUp() override {
        // A directory of its own plays the disk that is not inserted yet.
        ForceDirectories(Dir.File("disk3"));
        String data = ZlibCompress(Content, 9);
        TCraftedMember m;
        m.Header.FilePath = "c:\\src\\spread.bin";
        m.Header.UncompressedSize = static_cast<int32_t>(Content.size());
        m.Header.FileDate = FileDateToDateTime(DosDate(2002, 2, 2, 2, 2, 2));
        String volume1 = CraftArchive({m});
        // The byte after the four-byte member count marks the first volume of a disk set.
        volume1[4] = 1;
        // The member's data: 100 bytes in volume 1 after the table, 10000 in volume 2, the rest in 3.
        const int32_t first = ArchiveStartSize + FileHeaderSize;
        // Only the archive start and the single header are kept; the data are dealt out to the
        // volumes below.
        volume1 = volume1.substr(0, first);  // header fields stand at 5 + their offset
        // The next header would follow directly after this one, as the volume holds the whole
        // table before any data.
        PutInt32At(volume1, ArchiveStartSize + 124, ArchiveStartSize + FileHeaderSize);
        PutInt32At(volume1, ArchiveStartSize + 132, first);
        // The data start in volume 1 and, by the byte set next, end in volume 3.
        volume1[ArchiveStartSize + 140] = 1;
        volume1[ArchiveStartSize + 12] = 3;
        // The position of the last data byte counts from the start of volume 3 and includes that
        // byte: with 25000 compressed bytes, 14900 lie there and the last is at 14899.
        PutInt32At(volume1, ArchiveStartSize + 16, static_cast<int32_t>(data.size() - 10100 - 1));
        WriteTextFile(Dir.File("files.1"), volume1 + data.substr(0, 100));
        WriteTextFile(Dir.File("files.2"), data.substr(100, 10000));
        // The extra bytes after the data catch a reader that runs to the end of the volume instead
        // of the stored last position.
        WriteTextFile(Dir.File("disk3\\files.3"), data.substr(10100) + "next member's bytes");
    }
};

// Volume 2 lies beside volume 1 and is found without a question. The handler is asked for volume 3
// alone, and gets the directory searched so far, which it may replace.
TEST_F(DiskSet, AMemberIsReadAcrossItsVolumesAskingForAMissingDisk) {
    std::vector<std::pair<int, String>> asked;
    C->OnNewDisk = [&](TNrvnCompress*, const int disk, String& path) {
        asked.push_back({disk, path});
        path = Dir.File("disk3");
    };
    Extract({"C:\\SRC\\SPREAD.BIN"});
    EXPECT_EQ(ReadTextFile(Out("spread.bin")), Content);
    EXPECT_EQ(asked, (std::vector<std::pair<int, String>>{{3, Dir.Path()}}));
    // The component is left on the volume it read last.
    EXPECT_EQ(C->Volume, 3);
    // Switching to another volume of the same set keeps the table.
    C->SetCompressedFile(Dir.File("files.3"));
    EXPECT_TRUE(C->HeadersLoaded);
    C->SetCompressedFile(Dir.File("other.1"));
    EXPECT_FALSE(C->HeadersLoaded);
}

TEST_F(DiskSet, AVolumeThatNeverComesEndsAfterFourRequests) {
    int asked = 0;
    // The handler leaves the path as it is, so each new attempt looks in the same place and fails
    // again.
    C->OnNewDisk = [&](TNrvnCompress*, const int disk, String&) {
        EXPECT_EQ(disk, 3);
        ++asked;
    };
    ExpectError<ENrvnCompress>([&] { Extract({"c:\\src\\spread.bin"}); },
                               "Disk 3 was not inserted: the file " + Dir.File("files.3") + " is still missing");
    EXPECT_EQ(asked, 4);
    // Data from volumes 1 and 2 were available before the failure, yet no partial target may
    // remain.
    EXPECT_EQ(DirectoryNames(OutDir()).size(), 0u);
    // With no handler there is nobody to ask, and the run fails with a different message.
    C->OnNewDisk.Clear();
    ExpectError<ENrvnCompress>([&] { Extract({"c:\\src\\spread.bin"}); }, "Could not open the correct disk file 3");
}

// A plain copy reports in steps of 8192 bytes, not 65536 as extraction does: 8192, 16384, the
// remaining 3616 up to 20000, and a final report with the same count.
TEST_F(ArchiveReader, CopyFileCopiesWithProgressAndTheSourcesDate) {
    String source = Source("plain.bin", RandomBytes(20000), DosDate(2003, 4, 5, 6, 7, 8));
    std::vector<TlzhFileStats> reports;
    C->OnStatus = [&](TNrvnCompress*, const TlzhFileStats& s) { reports.push_back(s); };
    C->CopyFile(source, Out("copy.bin"));
    EXPECT_EQ(ReadTextFile(Out("copy.bin")), RandomBytes(20000));
    EXPECT_EQ(FileDosDate(Out("copy.bin")), DosDate(2003, 4, 5, 6, 7, 8));
    std::vector<int32_t> done;
    for (const auto& r : reports) done.push_back(r.FileDone);
    EXPECT_EQ(done, (std::vector<int32_t>{8192, 16384, 20000, 20000}));
    EXPECT_TRUE(reports.back().Finished);
    EXPECT_EQ(reports.back().FilePercent, 100);
    EXPECT_EQ(reports[0].FileName, source);
    EXPECT_EQ(C->DestFileName, "");
    EXPECT_EQ(DirectoryNames(OutDir()).size(), 1u);
}

// A copy obeys the same Overwrite setting as extraction, and owNever skips the file without asking
// OnReplace.
TEST_F(ArchiveReader, CopyFileFollowsTheOverwriteRule) {
    String source = Source("plain.txt", "new");
    WriteTextFile(Out("plain.txt"), "old");
    int replaced = 0;
    C->OnReplace = [&](TNrvnCompress*, const TlzhFileStats& s) {
        ++replaced;
        // No archive member is involved in a copy, so the handler gets empty statistics.
        EXPECT_EQ(s.FileName, "");
        EXPECT_EQ(s.UncompressedSize, 0);
    };
    C->Overwrite = owNever;
    C->CopyFile(source, Out("plain.txt"));
    EXPECT_EQ(ReadTextFile(Out("plain.txt")), "old");
    EXPECT_EQ(replaced, 0);
    C->Overwrite = owAlways;
    C->CopyFile(source, Out("plain.txt"));
    EXPECT_EQ(ReadTextFile(Out("plain.txt")), "new");
    EXPECT_EQ(replaced, 1);
    ExpectError<ENrvnCompress>([&] { C->CopyFile(Dir.File("src\\none.txt"), Out("x.txt")); },
                               "Cannot open the file " + Dir.File("src\\none.txt"));
    // Unlike a failed extraction, a copy that cannot open its source leaves the Abort flag alone.
    EXPECT_FALSE(C->Abort);
}

// A cancelled copy raises EncAborted, whereas a cancelled extraction returns normally.
TEST_F(ArchiveReader, CopyFileCancelledRaisesAndLeavesNoPartialTarget) {
    String source = Source("plain.bin", RandomBytes(50000));
    C->OnStatus = [&](TNrvnCompress* c, const TlzhFileStats& s) {
        // The second report reaches 16384 of 50000 bytes, so part of the target has been written
        // when the copy stops.
        if (s.FileDone >= 16384) c->Abort = true;
    };
    ExpectError<EncAborted>([&] { C->CopyFile(source, Out("copy.bin")); }, "Operation aborted by user");
    EXPECT_FALSE(FileExists(Out("copy.bin")));
    // The second run has an existing target, which has to survive with its old content and without
    // a work file beside it.
    WriteTextFile(Out("copy.bin"), "old");
    ExpectError<EncAborted>([&] { C->CopyFile(source, Out("copy.bin")); }, "Operation aborted by user");
    EXPECT_EQ(ReadTextFile(Out("copy.bin")), "old");
    EXPECT_EQ(DirectoryNames(OutDir()).size(), 1u);
}

}  // namespace
