/*
 * Takes the bytes of one good archive, damages a copy in a known way and checks how the component
 * refuses it. Damage to the count, the flag or the headers has to show when FileCount reads the
 * table; damage to a member's stream or stored size has to show on extraction and leave the old
 * target alone. Each damaged copy goes through Write, which also makes the component forget the
 * table it holds.
 */
#include "ArchiveTestSupport.h"
#include "Exception.h"
#include "cmp_TVersion.h"

#include <gtest/gtest.h>

namespace {

const char* const kCorrupt =
    "Could not read the file headers for the compressed file. The Archive file could possible be corrupt";

// A good archive of two members, damaged in one way per case.
class DamagedArchive : public ::testing::Test, public TArchiveFixture {
protected:
    // Good keeps the intact bytes and tests patch a copy of it. A is 3000 bytes of text, B is 500
    // random bytes, and B's header is the one most table cases patch.
    String A, B, Good;

    void SetUp() override {
        A = Source("a.txt", TextBytes(3000));
        B = Source("b.bin", RandomBytes(500));
        Add({A, B});
        Good = ReadTextFile(ArchiveName());
    }
    // Follows the link at offset 124 of the first header, because the place depends on how far the
    // first member was compressed.
    size_t SecondHeader() const { return static_cast<size_t>(Int32At(Good, ArchiveStartSize + 124)); }
    size_t FirstData() const { return ArchiveStartSize + FileHeaderSize; }
    // Offset 16 holds the position of the member's last byte, so one is added for an exclusive
    // end: a stored 499 gives 500.
    size_t FirstDataEnd() const { return static_cast<size_t>(Int32At(Good, ArchiveStartSize + 16)) + 1; }

    void Write(const String& bytes) {
        WriteTextFile(ArchiveName(), bytes);
        // Without this the earlier table would still count as loaded, and FileCount could answer
        // without looking at the new bytes.
        C->HeadersLoaded = false;
        C->Operation = 0;
    }
    // The table read fails with the corrupt-headers message.
    void ExpectCorruptTable(const String& bytes, const String& what) {
        SCOPED_TRACE(what);
        Write(bytes);
        ExpectError<ENrvnCompress>([&] { C->FileCount(); }, kCorrupt);
    }
    // Extracting the member over an old target fails, and the old target and
    // the directory stay as they were.
    void ExpectExtractFails(const String& bytes, const String& member, const String& what) {
        SCOPED_TRACE(what);
        Write(bytes);
        WriteTextFile(Out(ExtractFileName(member)), "old");
        // Which exception comes depends on whether zlib or the component's own checks notice the
        // damage first, so both are accepted.
        try {
            Extract({member});
            ADD_FAILURE() << "extracted";
        } catch (const ENrvnCompress&) {
        } catch (const EZlibError&) {
        }
        EXPECT_TRUE(C->Abort);
        EXPECT_EQ(ReadTextFile(Out(ExtractFileName(member))), "old");
        // One name means the old target alone; a partly written file left behind would make it
        // two.
        EXPECT_EQ(DirectoryNames(OutDir()).size(), 1u);
    }
};

TEST_F(DamagedArchive, EveryTruncationIsFoundWhenTheTableIsRead) {
    // Tries each length from 0 to 400, then steps of 37 (437, 474, ...). The uncut archive is left
    // out, since it is valid.
    for (size_t cut = 0; cut < Good.size(); cut += (cut < 400 ? 1 : 37)) {
        Write(Good.substr(0, cut));
        try {
            C->FileCount();
            ADD_FAILURE() << "cut at " << cut << " was read";
        } catch (const ENrvnCompress& e) {
            EXPECT_EQ(String(e.what()), kCorrupt) << "cut at " << cut;
        }
    }
}

TEST_F(DamagedArchive, CountsThatDoNotFitTheArchive) {
    // The archive has two members, so 3 is the smallest count that is too large.
    for (int32_t count : {3, 1000, 0x7FFFFFFF}) {
        String bytes = Good;
        PutInt32At(bytes, 0, count);
        ExpectCorruptTable(bytes, Format("count %d", {count}));
    }
    String bytes = Good;
    PutInt32At(bytes, 0, -1);
    Write(bytes);
    EXPECT_EQ(C->FileCount(), 0);  // a negative count reads as no members
    bytes = Good;
    bytes[4] = 2;
    ExpectCorruptTable(bytes, "spanned flag 2");
}

TEST_F(DamagedArchive, HeadersThatPointBackOrOutside) {
    struct Case {
        const char* What;
        size_t Field;  // offset in the second header
        int32_t Value;
        // The member count written along with the patch. With 3 the reader has to follow the
        // second header's link to find a third header; 2 is the true count.
        int32_t Count;
    };
    const size_t h2 = SecondHeader();
    // Positions are inclusive, so data ending at Good.size() end one byte too late. The last case
    // writes its integer at 137 so that the top byte, 1, lands on the one-byte volume number at
    // 140 (little-endian).
    const Case cases[] = {
        {"next header back to the first", 124, ArchiveStartSize, 3},
        {"next header at itself", 124, static_cast<int32_t>(h2), 3},
        {"next header beyond the end", 124, static_cast<int32_t>(Good.size()) + 1, 2},
        {"data before the header's end", 132, static_cast<int32_t>(h2 + 100), 2},
        {"data beyond the end", 16, static_cast<int32_t>(Good.size()), 2},
        {"negative size", 128, -5, 2},
        {"volume in a single file", 140 - 3, 0x01000000, 2},
    };
    for (const Case& c : cases) {
        String bytes = Good;
        PutInt32At(bytes, 0, c.Count);
        PutInt32At(bytes, h2 + c.Field, c.Value);
        ExpectCorruptTable(bytes, c.What);
    }
}

TEST_F(DamagedArchive, LengthBytesBeyondTheirFieldsAndBlankPaths) {
    const size_t h2 = SecondHeader();
    String bytes = Good;
    // The path is a length byte with room for 100 characters, the version one with room for 20, so
    // 101 and 21 are the first lengths that do not fit.
    bytes[h2 + 20] = static_cast<char>(101);
    ExpectCorruptTable(bytes, "path length 101");
    bytes = Good;
    bytes[h2 + 141] = static_cast<char>(21);
    ExpectCorruptTable(bytes, "version length 21");
    bytes = Good;
    bytes.replace(h2 + 20, 3, "\x02  ");
    ExpectCorruptTable(bytes, "blank path");
    bytes = Good;
    bytes[h2 + 141] = static_cast<char>(20);  // the full width is allowed
    Write(bytes);
    EXPECT_EQ(C->FileCount(), 2);
}

TEST_F(DamagedArchive, AnOffsetOutsideTheFile) {
    // Leaves three bytes up to the end of the file, fewer than the four-byte count needs.
    C->Offset = static_cast<int32_t>(Good.size()) - 3;
    ExpectCorruptTable(Good, "offset near the end");
    C->Offset = static_cast<int32_t>(Good.size()) + 10;
    ExpectCorruptTable(Good, "offset beyond the end");
}

TEST_F(DamagedArchive, EveryFlippedDataByteFailsTheMemberAndKeepsTheOldTarget) {
    // Covers the whole stream, from the zlib header to the checksum. XOR with 0x55 inverts four
    // bits, so the byte changes whatever its value.
    for (size_t at = FirstData(); at < FirstDataEnd(); ++at) {
        String bytes = Good;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x55);
        ExpectExtractFails(bytes, A, Format("byte %d", {static_cast<int>(at)}));
    }
}

TEST_F(DamagedArchive, AStreamWithoutItsChecksum) {
    // The member's last four bytes (the checksum) fall outside it.
    String bytes = Good;
    // Minus 1 gives the present inclusive end, minus 4 drops the checksum. All 3000 bytes can
    // still be decompressed, so comparing sizes would not reveal the loss.
    PutInt32At(bytes, ArchiveStartSize + 16, static_cast<int32_t>(FirstDataEnd() - 1 - 4));
    Write(bytes);
    WriteTextFile(Out("a.txt"), "old");
    ExpectError<ENrvnCompress>([&] { Extract({A}); }, "The compressed data of the file " + A + " are damaged");
    EXPECT_EQ(ReadTextFile(Out("a.txt")), "old");
    EXPECT_EQ(DirectoryNames(OutDir()).size(), 1u);
}

TEST_F(DamagedArchive, TrailingBytesInsideAMemberButNotAfterTheArchive) {
    TCraftedMember m;
    m.Header.FilePath = "c:\\x\\tail.txt";
    m.Header.UncompressedSize = 5;
    m.Data = ZlibCompress("hello", 9) + "garbage";
    TCraftedMember clean = m;
    clean.Data = ZlibCompress("hello", 9);
    String bytes = CraftArchive({m});
    Write(bytes);
    ExpectError<ENrvnCompress>([&] { Extract({"c:\\x\\tail.txt"}); },
                               "The compressed data of the file c:\\x\\tail.txt are damaged");
    EXPECT_FALSE(FileExists(Out("tail.txt")));
    Write(CraftArchive({clean}) + "bytes after the archive");
    Extract({"c:\\x\\tail.txt"});
    EXPECT_EQ(ReadTextFile(Out("tail.txt")), "hello");
}

TEST_F(DamagedArchive, StreamsThatAreNoMemberStreams) {
    // The first stream's header passes zlib's check (0x7820 is 31 times 992) and has the
    // dictionary bit set. Its length is given explicitly because it contains zero bytes.
    const std::pair<const char*, String> cases[] = {
        {"a stream that asks for a preset dictionary", String("\x78\x20\x00\x00\x00\x01", 6) + "rest"},
        {"a raw deflate stream without the zlib header", ZlibCompress("hello", 9).substr(2)},
        {"no data at all", String()},
    };
    for (const auto& [what, data] : cases) {
        SCOPED_TRACE(what);
        TCraftedMember m;
        m.Header.FilePath = "c:\\x\\odd.txt";
        m.Header.UncompressedSize = 5;
        m.Data = data;
        Write(CraftArchive({m}));
        try {
            Extract({"c:\\x\\odd.txt"});
            ADD_FAILURE() << "extracted";
        } catch (const EDecompressionError&) {
        } catch (const ENrvnCompress& e) {
            EXPECT_EQ(String(e.what()), "The compressed data of the file c:\\x\\odd.txt are damaged");
        }
        EXPECT_FALSE(FileExists(Out("odd.txt")));
    }
}

TEST_F(DamagedArchive, StoredSizesThatDisagreeWithTheData) {
    const String sizeMessage =
        "The decompressed file's size does not match with the actual size of the file.  The file is " + A;
    // The member has 3000 bytes: 2999 and 3001 miss by one on either side, and with 0 mostWritten
    // must stay 0.
    for (int32_t size : {2999, 100, 0, 3001, 100000}) {
        SCOPED_TRACE(size);
        String bytes = Good;
        PutInt32At(bytes, ArchiveStartSize + 128, size);
        Write(bytes);
        WriteTextFile(Out("a.txt"), "old");
        int64_t mostWritten = 0;
        C->OnStatus = [&](TNrvnCompress*, const TlzhFileStats& s) { mostWritten = std::max<int64_t>(mostWritten, s.FileDone); };
        ExpectError<ENrvnCompress>([&] { Extract({A}); }, sizeMessage);
        EXPECT_LE(mostWritten, size) << "output beyond the stored size is never written";
        EXPECT_EQ(ReadTextFile(Out("a.txt")), "old");
        EXPECT_EQ(DirectoryNames(OutDir()).size(), 1u);
    }
}

TEST_F(DamagedArchive, ADamagedMemberLeavesTheOthersReadable) {
    String bytes = Good;
    // Each member is a zlib stream of its own, so B can be read without decompressing A.
    bytes[FirstData() + 10] = static_cast<char>(bytes[FirstData() + 10] ^ 0x01);
    Write(bytes);
    Extract({B});
    EXPECT_EQ(ReadTextFile(Out("b.bin")), RandomBytes(500));
}

}  // namespace
