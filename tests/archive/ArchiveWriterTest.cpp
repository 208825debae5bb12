/*
 * Checks how the archive component writes: the exact byte layout, making an archive anew,
 * appending to one, the events and totals on the way, and the cases it refuses. Tests of failures
 * take a copy of the archive's bytes first and compare it afterwards, since a run that fails or is
 * cancelled must leave the archive unchanged. Others extract the new member again or read its
 * header straight from the file, so that the table in memory is not the sole witness.
 */
#include "ArchiveTestSupport.h"
#include "Exception.h"
#include "TStream.h"
#include "cmp_TVersion.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

// The temporary directory and the component are new for each test, so no archive carries over.
class ArchiveWriter : public ::testing::Test, public TArchiveFixture {};

// The stored header of member Index (0-based) of a single-file archive.
TFileHeaderRecord HeaderAt(const String& archive, size_t position) {
    // The position is a byte offset, not a member number: ArchiveStartSize for the first member,
    // the old archive length for an appended one. A whole header has to lie behind it, as the copy
    // checks no bounds.
    uint8_t bytes[FileHeaderSize];
    std::memcpy(bytes, archive.data() + position, FileHeaderSize);
    return TFileHeaderRecord::Decode(bytes);
}

// The expected archive is built here from plain offsets, without the component's own encoder, so
// an error in the encoding cannot cancel itself out.
TEST_F(ArchiveWriter, TwoMembersByteForByte) {
    String a = Source("a.txt", TextBytes(3000), DosDate(2004, 3, 2, 1, 0, 0));
    String b = Source("b.bin", RandomBytes(500), DosDate(1999, 12, 31, 23, 59, 58));
    VersionReader();  // no version resource: the stored version is empty
    // The items after the semicolon must not appear in the stored path.
    Add({a + ";ignored;items", b});
    String got = ReadTextFile(ArchiveName());

    // The start is five bytes: the member count as a 32-bit number and a zero byte, which marks an
    // archive that is not part of a disk set.
    String expected(ArchiveStartSize, '\0');
    PutInt32At(expected, 0, 2);
    const std::pair<String, String> members[] = {{a, TextBytes(3000)}, {b, RandomBytes(500)}};
    const int dates[] = {DosDate(2004, 3, 2, 1, 0, 0), DosDate(1999, 12, 31, 23, 59, 58)};
    for (int i = 0; i < 2; ++i) {
        // Deflate gives the same bytes for the same input, level and library, which makes a
        // comparison of the compressed data possible.
        String data = ZlibCompress(members[i].second, 9);
        size_t h = expected.size();
        String header(FileHeaderSize, '\0');
        // Member numbers inside the header count from 1, although the lookups count from 0.
        PutInt32At(header, 0, i + 1);
        double date = FileDateToDateTime(dates[i]);
        std::memcpy(header.data() + 4, &date, 8);
        // This is the position of the last data byte itself, while the next header at offset 124
        // starts one byte later. With 40 data bytes starting at 146, the two values would be 185
        // and 186.
        PutInt32At(header, 16, static_cast<int32_t>(h + FileHeaderSize + data.size() - 1));
        // The path is stored as a length byte followed by its characters, and the rest of its
        // field stays zero.
        header[20] = static_cast<char>(members[i].first.size());
        header.replace(21, members[i].first.size(), members[i].first);
        PutInt32At(header, 124, static_cast<int32_t>(h + FileHeaderSize + data.size()));
        PutInt32At(header, 128, static_cast<int32_t>(members[i].second.size()));
        PutInt32At(header, 132, static_cast<int32_t>(h + FileHeaderSize));
        PutInt32At(header, 136, static_cast<int32_t>(data.size()));
        expected += header + data;
    }
    // The sizes have to agree before the loop, which would otherwise read past the shorter string.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], expected[i]) << "byte " << i;
}

TEST_F(ArchiveWriter, VersionOfTheSourceIsStored) {
    String dll = Dir.File("src\\lib.dll");
    ASSERT_TRUE(CopyFileA(FixturePath("ver1234").c_str(), dll.c_str(), FALSE));
    Add({dll});
    TlzhFileStats stats;
    C->GetFileStats(0, stats);
    EXPECT_EQ(stats.Header.FileVersion, "1.2.3.4");
    // The header is read from the file as well, because the statistics could come from memory.
    EXPECT_EQ(HeaderAt(ReadTextFile(ArchiveName()), ArchiveStartSize).FileVersion, "1.2.3.4");
}

TEST_F(ArchiveWriter, OverwriteMakesTheArchiveAnew) {
    String a = Source("a.txt", "alpha"), b = Source("b.txt", "beta"), c = Source("c.txt", "gamma");
    Add({a, b, c});
    // Add overwrites unless told otherwise, so the earlier three members are gone and b moves to
    // index 0.
    Add({b});
    EXPECT_EQ(C->FileCount(), 1);
    EXPECT_EQ(C->IndexOf(b), 0);
    EXPECT_EQ(C->IndexOf(a), -1);
    EXPECT_EQ(C->FilesToProcess()->Count(), 0);
    // An empty list is no error: it produces an archive made of the five start bytes alone.
    Add({});
    EXPECT_EQ(ReadTextFile(ArchiveName()), String(5, '\0'));
    EXPECT_EQ(C->FileCount(), 0);
}

TEST_F(ArchiveWriter, OnlyAddAppendsAtTheOldEnd) {
    String a = Source("a.txt", "alpha"), b = Source("b.txt", "beta"), c = Source("c.txt", "gamma");
    String d = Source("d.txt", TextBytes(5000));
    Add({a, b, c});
    String before = ReadTextFile(ArchiveName());
    Add({d}, lzcOnlyAdd);
    String after = ReadTextFile(ArchiveName());
    // Appending changes the count in the first four bytes and nothing else of the old content,
    // hence the comparison from byte 4 on.
    EXPECT_EQ(Int32At(after, 0), 4);
    EXPECT_EQ(after.substr(4, before.size() - 4), before.substr(4));  // old members unchanged
    // The new header stands where the old archive ended.
    TFileHeaderRecord added = HeaderAt(after, before.size());
    EXPECT_EQ(added.FilePath, d);
    // Numbering starts again at 1 in each run, so an appended member is not number 4 and the
    // number does not identify it within the archive.
    EXPECT_EQ(added.MemberNumber, 1);
    EXPECT_EQ(added.FirstDataByte, static_cast<int32_t>(before.size()) + FileHeaderSize);
    EXPECT_EQ(added.NextHeader, static_cast<int32_t>(after.size()));
    Extract({d});
    EXPECT_EQ(ReadTextFile(Out("d.txt")), TextBytes(5000));
}

TEST_F(ArchiveWriter, OnlyAddOfAPathAlreadyThereAddsASecondMemberAndLookupsFindTheFirst) {
    String a = Source("a.txt", "first");
    Add({a});
    // The same source file gets new content, so both members carry one path but different data.
    Source("a.txt", "second");
    Add({a}, lzcOnlyAdd);
    EXPECT_EQ(C->FileCount(), 2);
    EXPECT_EQ(C->IndexOf(a), 0);
    Extract({a});
    EXPECT_EQ(ReadTextFile(Out("a.txt")), "first");
}

TEST_F(ArchiveWriter, OnlyAddOnAMissingArchiveCreatesIt) {
    // Neither directory exists yet; the writer has to create them before the archive.
    C->SetCompressedFile(Dir.File("new\\deeper\\set.1"));
    String a = Source("a.txt", "alpha");
    Add({a}, lzcOnlyAdd);
    EXPECT_EQ(C->FileCount(), 1);
    EXPECT_EQ(Int32At(ReadTextFile(Dir.File("new\\deeper\\set.1")), 0), 1);
}

TEST_F(ArchiveWriter, FailuresLeaveTheArchiveAsItWas) {
    // The long file comes before the missing one in the list, so the failure strikes when a member
    // has already been compressed.
    String a = Source("a.txt", "alpha"), b = Source("b.txt", TextBytes(70000));
    Add({a});
    const String before = ReadTextFile(ArchiveName());
    const String missing = Dir.File("src\\missing.txt");
    for (TlzhCommand command : {lzcOnlyAdd, lzcOverwrite}) {
        ExpectError<ENrvnCompress>([&] { Add({b, missing}, command); }, "Cannot open the file " + missing);
        EXPECT_TRUE(C->Abort);
        EXPECT_EQ(C->FilesToProcess()->Count(), 0);
        EXPECT_EQ(ReadTextFile(ArchiveName()), before) << "command " << command;
        // The table in memory has to fall back too, not just the file.
        EXPECT_EQ(C->FileCount(), 1);
    }
    EXPECT_EQ(DirectoryNames(Dir.Path()).size(), 3u) << "no work file is left beside the archive";
}

TEST_F(ArchiveWriter, LongPathsAndHugeFilesAreRefused) {
    String dir = Dir.File("src\\" + String(60, 'd'));
    // The lengths add up to one over the limit: the directory, a backslash, and 100 minus the
    // directory's length make 101 characters.
    String name = dir + "\\" + String(100 - dir.size(), 'f');
    ASSERT_EQ(name.size(), 101u);
    ForceDirectories(dir);
    WriteTextFile(name, "x");
    // A writer that cut the path to 100 characters would find this file and store the wrong
    // content without an error.
    WriteTextFile(name.substr(0, 100), "another file of the cut name");
    Add({Source("a.txt", "alpha")});
    const String before = ReadTextFile(ArchiveName());
    ExpectError<ENrvnCompress>([&] { Add({name}, lzcOnlyAdd); },
                               "The path " + name + " is longer than 100 characters and cannot be stored in an archive");
    EXPECT_EQ(ReadTextFile(ArchiveName()), before);

    // A sparse file of 2 GB takes no room, but cannot be a member.
    String huge = Dir.File("src\\huge.bin");
    {
        TFileStream file(huge, fmCreate);
        // 2147483648 bytes are one more than a signed 32-bit size field can hold.
        file.SetSize(int64_t(2) * 1024 * 1024 * 1024);
    }
    ExpectError<ENrvnCompress>([&] { Add({huge}, lzcOnlyAdd); },
                               "The file " + huge + " is 2 GB or larger and cannot be stored in an archive");
    EXPECT_EQ(ReadTextFile(ArchiveName()), before);
}

TEST_F(ArchiveWriter, EventsOfAddingAndTheirStatistics) {
    String small = Source("small.txt", TextBytes(1000));
    String big = Source("big.bin", RandomBytes(300000));
    std::vector<String> log;
    std::vector<TlzhFileStats> status;
    C->OnBeforeAdding = [&](TNrvnCompress*, const TlzhFileStats& s) { log.push_back("before " + s.FileName); };
    C->OnStatus = [&](TNrvnCompress*, const TlzhFileStats& s) { status.push_back(s); };
    C->OnAfterAdding = [&](TNrvnCompress*, const TlzhFileStats& s) {
        log.push_back("after " + s.FileName);
        // The total already includes both files when the first one is done, so percentages have a
        // fixed base throughout the run.
        EXPECT_EQ(s.TotalUncompressed, 301000);
    };
    Add({small, big});
    EXPECT_EQ(log, (std::vector<String>{"before " + small, "after " + small, "before " + big, "after " + big}));
    // One report for the small member, three or four for full blocks of the big one, and its final
    // one.
    ASSERT_GE(status.size(), 5u);
    // The small member reports once, at its end.
    EXPECT_EQ(status[0].FileName, small);
    EXPECT_TRUE(status[0].Finished);
    EXPECT_EQ(status[0].FilePercent, 100);
    // The big one once per full 64 KB of compressed output, then at its end.
    std::vector<TlzhFileStats> bigStatus(status.begin() + 1, status.end());
    TlzhFileStats last = bigStatus.back();
    EXPECT_TRUE(last.Finished);
    EXPECT_EQ(last.FilePercent, 100);
    EXPECT_EQ(last.TotalPercent, 100);
    EXPECT_EQ(last.FileDone, 300000);
    EXPECT_EQ(last.Ratio, 100);  // random bytes grow by a few bytes only
    // About 300000 compressed bytes hold four full blocks of 65536, so three or four reports may
    // precede the final one. The smaller number is allowed because the end of the stream may
    // deliver the last full block.
    int fullBlocks = last.CompressedSize / 65536;
    EXPECT_GE(static_cast<int>(bigStatus.size()) - 1, fullBlocks - 1);
    EXPECT_LE(static_cast<int>(bigStatus.size()) - 1, fullBlocks);
    for (size_t i = 0; i + 1 < bigStatus.size(); ++i) {
        EXPECT_FALSE(bigStatus[i].Finished);
        EXPECT_LE(bigStatus[i].FilePercent, 100);
        // Report i comes after at least i + 1 full blocks: the second not before 131072 bytes.
        EXPECT_GE(bigStatus[i].CompressedSize, static_cast<int32_t>((i + 1) * 65536));
    }
    TlzhFileStats stats;
    C->GetFileStats(1, stats);
    EXPECT_EQ(stats.CompressedSize, last.CompressedSize);
    EXPECT_EQ(stats.TotalCompressed, status[0].CompressedSize + last.CompressedSize);
}

// A build adds its members one at a time: the totals that every event carries follow
// the table as it grows, also past a member that failed.
TEST_F(ArchiveWriter, TotalsFollowMembersAddedOneAtATime) {
    String a = Source("a.txt", TextBytes(1000)), b = Source("b.bin", RandomBytes(2000));
    String c = Source("c.txt", TextBytes(3000));
    const String missing = Dir.File("src\\missing.txt");
    std::vector<int32_t> compressed;
    // No real total is negative, so this value would reveal that the event did not fire.
    int32_t totalAfter = -1;
    C->OnAfterAdding = [&](TNrvnCompress*, const TlzhFileStats& s) {
        compressed.push_back(s.CompressedSize);
        totalAfter = s.TotalUncompressed;
    };
    TlzhFileStats stats;
    Add({a});
    Add({b}, lzcOnlyAdd);
    // 1000 bytes were there before and 2000 were added; the event of an append counts the old
    // members too.
    EXPECT_EQ(totalAfter, 3000);
    C->GetFileStats(0, stats);
    EXPECT_EQ(stats.TotalCompressed, compressed[0] + compressed[1]);
    // The failed member must not leave its share in the totals, and it fires no OnAfterAdding, so
    // compressed[2] below belongs to c.
    ExpectError<ENrvnCompress>([&] { Add({missing}, lzcOnlyAdd); }, "Cannot open the file " + missing);
    Add({c}, lzcOnlyAdd);
    EXPECT_EQ(totalAfter, 6000);
    C->GetFileStats(2, stats);
    EXPECT_EQ(stats.TotalUncompressed, 6000);
    EXPECT_EQ(stats.TotalCompressed, compressed[0] + compressed[1] + compressed[2]);
    EXPECT_EQ(C->FileCount(), 3);
}

TEST_F(ArchiveWriter, CancelWhileAddingFiresOnAbortedAndKeepsTheArchive) {
    String a = Source("a.txt", "alpha"), big = Source("big.bin", RandomBytes(300000));
    Add({a});
    const String before = ReadTextFile(ArchiveName());
    int aborted = 0;
    // Cancelling at the first report stops the run while the big member is still being compressed.
    C->OnStatus = [&](TNrvnCompress* c, const TlzhFileStats&) { c->Abort = true; };
    C->OnAborted = [&](TObject* sender) {
        EXPECT_EQ(sender, C);
        ++aborted;
    };
    // AddToArchive is called directly here because its result is part of what is checked.
    C->FilesToProcess()->SetLines({big});
    EXPECT_FALSE(C->AddToArchive(lzcOnlyAdd));  // returns normally, saying that nothing was added
    EXPECT_EQ(aborted, 1);
    EXPECT_TRUE(C->Abort);
    EXPECT_EQ(ReadTextFile(ArchiveName()), before);
    // A handler's silent abort adds nothing either, and says so.
    for (TlzhCommand command : {lzcOnlyAdd, lzcOverwrite}) {
        // The silent exception also ends the run with false, but leaves the Abort flag unset,
        // which tells it apart from a cancel.
        C->OnStatus = [](TNrvnCompress*, const TlzhFileStats&) { Abort(); };
        C->FilesToProcess()->SetLines({big});
        EXPECT_FALSE(C->AddToArchive(command));
        EXPECT_FALSE(C->Abort);
        EXPECT_EQ(ReadTextFile(ArchiveName()), before);
    }
    // Once the handler is gone, the same component has to add the same file without being set up
    // again.
    C->OnStatus.Clear();
    C->FilesToProcess()->SetLines({big});
    EXPECT_TRUE(C->AddToArchive(lzcOnlyAdd));
    EXPECT_FALSE(C->Abort);
    EXPECT_EQ(C->FileCount(), 2);
}

// A source that grows or shrinks after its header was made would give a member that
// cannot be extracted.
TEST_F(ArchiveWriter, ASourceThatChangesWhileItIsCompressedIsRefused) {
    String a = Source("a.txt", "alpha");
    Add({a});
    const String before = ReadTextFile(ArchiveName());
    // One size is above the 5000 bytes noted in the header and one below, since a reader would be
    // misled by either.
    for (int64_t changedSize : {9000, 3}) {
        // Each round writes the file at full length again, because the round before changed it.
        String b = Source("b.txt", TextBytes(5000));
        // Another program writes to the file while the writer reads it.
        C->OnBeforeAdding = [&](TNrvnCompress*, const TlzhFileStats&) {
            // Sharing everything lets this handle exist beside the writer's own on the same file.
            TFileStream file(b, fmOpenReadWrite | fmShareDenyNone);
            file.SetSize(changedSize);
        };
        ExpectError<ENrvnCompress>([&] { Add({b}, lzcOnlyAdd); },
                                   "The file " + b + " changed while it was being compressed");
        EXPECT_TRUE(C->Abort);
        EXPECT_EQ(ReadTextFile(ArchiveName()), before);
    }
}

// The table kept after a write serves the next append only while the archive is the
// one written: another archive of the same size and time put in its place is read.
TEST_F(ArchiveWriter, AnotherArchiveInThePlaceOfTheOneWrittenIsReadBeforeAppending) {
    String a = Source("a.txt", "alpha"), b = Source("b.txt", "beta"), c = Source("c.txt", "gamma");
    Add({a, b});
    const String written = ReadTextFile(ArchiveName());
    // The time is taken right after the write, so that the substitute can be given exactly the
    // same one.
    WIN32_FILE_ATTRIBUTE_DATA stamp;
    ASSERT_TRUE(GetFileAttributesExA(ArchiveName().c_str(), GetFileExInfoStandard, &stamp));
    // One member whose data fill the room of the two.
    TCraftedMember only{{}, RandomBytes(written.size() - ArchiveStartSize - FileHeaderSize, 3)};
    only.Header.FilePath = "other.bin";
    const String other = CraftArchive({only});
    // Start, one header and the random data add up to the old length; the test would prove nothing
    // with a different size.
    ASSERT_EQ(other.size(), written.size());
    WriteTextFile(ArchiveName(), other);
    {
        TFileStream file(ArchiveName(), fmOpenWrite);
        // Writing the substitute changed its time, which is set back here. Size and time now
        // match, and the content alone tells the two archives apart.
        ASSERT_TRUE(SetFileTime(file.Handle(), nullptr, nullptr, &stamp.ftLastWriteTime));
    }
    Add({c}, lzcOnlyAdd);
    // A second component has no table from the earlier write, so what it reports comes from the
    // file.
    TOwned<TNrvnCompress> reader(Construct<TNrvnCompress>(nullptr));
    reader->SetCompressedFile(ArchiveName());
    // The substitute's one member plus the new one; relying on the old table would have counted
    // three.
    ASSERT_EQ(reader->FileCount(), 2);
    EXPECT_EQ(reader->Headers()->GetFileHeaders(0)->FilePath, "other.bin");
    EXPECT_EQ(reader->IndexOf(c), 1);
    Extract({c});
    EXPECT_EQ(ReadTextFile(Out("c.txt")), "gamma");
}

// Members are found by following each header to the next. The last one points to where "tail"
// begins, so a header written after those four bytes would not be reached.
TEST_F(ArchiveWriter, AddingIsRefusedWhereTheNewMemberCouldNotBeFound) {
    Add({Source("a.txt", "alpha")});
    const String withTail = ReadTextFile(ArchiveName()) + "tail";
    WriteTextFile(ArchiveName(), withTail);
    ExpectError<ENrvnCompress>(
        [&] { Add({Source("b.txt", "beta")}, lzcOnlyAdd); },
        "The archive " + ArchiveName() + " holds data after its last member; nothing can be added to it");
    EXPECT_EQ(ReadTextFile(ArchiveName()), withTail);
}

TEST_F(ArchiveWriter, AddingIsRefusedForTheFirstVolumeOfADiskSet) {
    // The count is zero and the fifth byte is set: the mark of a disk set is enough for the
    // refusal, even without a member.
    String spanned(5, '\0');
    spanned[4] = 1;
    WriteTextFile(ArchiveName(), spanned);
    ExpectError<ENrvnCompress>([&] { Add({Source("a.txt", "alpha")}, lzcOnlyAdd); },
                               "Members cannot be added to " + ArchiveName() + ": it is the first disk of a disk set");
    EXPECT_EQ(ReadTextFile(ArchiveName()), spanned);
}

}  // namespace
