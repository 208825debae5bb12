#include "ArchiveTestSupport.h"
#include "Exception.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace {

constexpr int64_t kDiskSize = 65536;

const char* const kCorruptHeaders =
    "Could not read the file headers for the compressed file. The Archive file could possible be corrupt";

// The small tmpfs of the test run is one drive; the disks put into it are sets of
// files. Taking a disk out moves its files to a shelf, putting one in brings its
// files back, so every disk offers the drive's whole capacity again.
class TDiskDrive {
public:
    TDiskDrive(const String& mount, const String& shelf) : FMount(mount), FShelf(shelf) { Empty(FMount); }
    ~TDiskDrive() { Empty(FMount); }

    const String& Path() const { return FMount; }
    int InDrive() const { return FInDrive; }

    void Insert(int disk) {
        if (disk == FInDrive) return;
        MoveAll(FMount, ShelfOf(FInDrive));
        MoveAll(ShelfOf(disk), FMount);
        FInDrive = disk;
    }
    // Takes the disk in the drive away for good and puts in a new empty one.
    void Discard(int newDisk) {
        Empty(FMount);
        FInDrive = newDisk;
    }
    // A file of a disk, wherever that disk is now.
    String Read(int disk, const String& name) const {
        return ReadTextFile((disk == FInDrive ? FMount : ShelfOf(disk)) + "\\" + name);
    }
    std::vector<String> Names(int disk) const { return DirectoryNames(disk == FInDrive ? FMount : ShelfOf(disk)); }

private:
    String FMount, FShelf;
    int FInDrive = 1;

    String ShelfOf(int disk) const { return FShelf + "\\disk" + IntToStr(disk); }

    static void MoveAll(const String& from, const String& to) {
        ForceDirectories(to);
        for (const String& name : DirectoryNames(from)) {
            String a = from + "\\" + name, b = to + "\\" + name;
            if (!MoveFileExA(a.c_str(), b.c_str(), MOVEFILE_COPY_ALLOWED | MOVEFILE_REPLACE_EXISTING))
                RaiseLastWin32Error("move " + a);
        }
    }
    static void Empty(const String& dir) {
        for (const String& name : DirectoryNames(dir)) DeleteFileA((dir + "\\" + name).c_str());
    }
};

// Runs on the 64 KB disk that the test run mounts; skipped without one.
class DiskSpanning : public ::testing::Test, public TArchiveFixture {
protected:
    std::unique_ptr<TDiskDrive> Drive;
    std::vector<int> Requests;
    std::vector<TlzhFileStats> Reports;

    void SetUp() override {
        const char* dir = std::getenv("ARCHIVE_SPAN_DISK");
        if (!dir) GTEST_SKIP() << "no small disk";
        String disk = dir;
        if (!disk.empty() && disk[0] == '/') disk = "Z:" + disk;
        for (char& c : disk)
            if (c == '/') c = '\\';
        ULARGE_INTEGER free, total;
        if (!GetDiskFreeSpaceExA(disk.c_str(), &free, &total, nullptr) || total.QuadPart != kDiskSize)
            GTEST_SKIP() << "no 64 KB disk at " << disk;
        Drive = std::make_unique<TDiskDrive>(disk, Dir.File("shelf"));
        C->OnStatus = [this](TNrvnCompress*, const TlzhFileStats& s) { Reports.push_back(s); };
    }

    // The handler that asks for each disk: the disk asked for goes into the drive.
    void SwapDisksOnRequest(TNrvnCompress* component) {
        component->OnNewDisk = [this](TNrvnCompress* sender, const int disk, String& path) {
            EXPECT_EQ(path, Drive->Path());
            EXPECT_NE(sender, nullptr);
            Requests.push_back(disk);
            Drive->Insert(disk);
        };
    }

    // The source archive as written by the archive writer, its headers kept.
    std::vector<TFileHeaderRecord> SourceHeaders() {
        std::vector<TFileHeaderRecord> headers;
        for (int i = 0; i < C->FileCount(); ++i) headers.push_back(C->Headers()->GetFileHeaders(i)->Record());
        return headers;
    }
    static String DataOf(const String& archive, const TFileHeaderRecord& h, int64_t offset = 0) {
        return archive.substr(offset + h.FirstDataByte, h.LastDataByte - h.FirstDataByte + 1);
    }
    // A member's data gathered from the volumes of the set.
    String DataOnDisks(const TFileHeaderRecord& h) const {
        String data;
        for (int v = h.FirstVolume; v <= h.LastVolume; ++v) {
            String volume = Drive->Read(v, VolumeFileName("files.1", v));
            size_t from = v == h.FirstVolume ? h.FirstDataByte : 0;
            size_t to = v == h.LastVolume ? h.LastDataByte + 1 : volume.size();
            data += volume.substr(from, to - from);
        }
        return data;
    }
    bool Split() { return C->SplitToDisks(Drive->Path(), "files.1"); }

    // Extracts every member of the set with a reader of its own.
    void ReadBack(const std::vector<String>& members, const std::vector<String>& contents) {
        TNrvnCompress* reader = Construct<TNrvnCompress>(nullptr);
        SwapDisksOnRequest(reader);
        reader->SetCompressedFile(Drive->Path() + "\\files.1");
        reader->ExtractDirectory = OutDir();
        reader->FilesToProcess()->SetLines(members);
        reader->Extract();
        EXPECT_FALSE(reader->Abort);
        reader->Free();
        for (size_t i = 0; i < members.size(); ++i)
            EXPECT_TRUE(SameBytes(ReadTextFile(Out(ExtractFileName(members[i]))), contents[i])) << members[i];
    }
    // What a reader makes of volume 1 of an unfinished set.
    void ExpectUnreadableSet() {
        TNrvnCompress* reader = Construct<TNrvnCompress>(nullptr);
        reader->SetCompressedFile(Drive->Path() + "\\files.1");
        ExpectError<ENrvnCompress>([&] { reader->FileCount(); }, kCorruptHeaders);
        reader->Free();
    }
    // Two members of crafted data: the second one's data begin at 3192, so that the
    // chunk which fills the first disk takes 5000 of its 8192 bytes.
    String WriteCraftedSource(size_t secondSize) {
        TCraftedMember a{{}, RandomBytes(3192 - 2 * FileHeaderSize - ArchiveStartSize, 5)};
        a.Header.FilePath = "a.bin";
        TCraftedMember b{{}, RandomBytes(secondSize, 6)};
        b.Header.FilePath = "b.bin";
        String archive = CraftArchive({a, b});
        WriteTextFile(ArchiveName(), archive);
        return archive;
    }
};

TEST_F(DiskSpanning, AnArchiveThatFitsOnOneDisk) {
    std::vector<String> members = {Source("a.txt", TextBytes(9000)), Source("b.bin", RandomBytes(7000)),
                                   Source("empty.txt", "")};
    Add(members);
    String source = ReadTextFile(ArchiveName());
    auto before = SourceHeaders();
    SwapDisksOnRequest(C);
    EXPECT_TRUE(Split());
    EXPECT_FALSE(C->Abort);
    EXPECT_TRUE(Requests.empty()) << "volume 1 is still in the drive at the end";
    EXPECT_EQ(Drive->Names(1), std::vector<String>{"files.1"});
    EXPECT_EQ(C->Volume, 1);

    String volume = Drive->Read(1, "files.1");
    EXPECT_EQ(Int32At(volume, 0), 3);
    EXPECT_EQ(volume[4], 1);
    int64_t expectedStart = 497;  // after the count, the flag and three headers
    for (int i = 0; i < 3; ++i) {
        const TFileHeaderRecord& h = C->Headers()->GetFileHeaders(i)->Record();
        EXPECT_EQ(Int32At(volume, 5 + 164 * i + 124), 5 + 164 * (i + 1)) << "NextHeader of " << i;
        EXPECT_EQ(h.FirstVolume, 1);
        EXPECT_EQ(h.LastVolume, 1);
        EXPECT_EQ(h.FirstDataByte, expectedStart);
        EXPECT_TRUE(SameBytes(DataOnDisks(h), DataOf(source, before[i])));
        EXPECT_EQ(h.CompressedSize, before[i].CompressedSize);
        expectedStart = h.LastDataByte + 1;
    }
    EXPECT_EQ(static_cast<int64_t>(volume.size()), expectedStart);
    ASSERT_FALSE(Reports.empty());
    EXPECT_EQ(Reports.back().TotalDone, Reports.back().TotalCompressed);
    EXPECT_EQ(Reports.back().TotalPercent, 100);
    ReadBack(members, {TextBytes(9000), RandomBytes(7000), ""});
}

TEST_F(DiskSpanning, AnArchiveOfThreeDisks) {
    std::vector<String> contents = {RandomBytes(30000, 1), RandomBytes(70000, 2), RandomBytes(45000, 3)};
    std::vector<String> members = {Source("a.bin", contents[0]), Source("b.bin", contents[1]),
                                   Source("c.bin", contents[2])};
    Add(members);
    String source = ReadTextFile(ArchiveName());
    auto before = SourceHeaders();
    SwapDisksOnRequest(C);
    EXPECT_TRUE(Split());
    EXPECT_EQ(Requests, (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(C->Volume, 3);
    EXPECT_FALSE(C->HeadersLoaded) << "the table in memory no longer describes the source";

    const TFileHeaderRecord& a = C->Headers()->GetFileHeaders(0)->Record();
    const TFileHeaderRecord& b = C->Headers()->GetFileHeaders(1)->Record();
    const TFileHeaderRecord& c = C->Headers()->GetFileHeaders(2)->Record();
    EXPECT_EQ(a.FirstVolume, 1);
    EXPECT_EQ(a.LastVolume, 1);
    EXPECT_EQ(b.FirstVolume, 1);
    EXPECT_EQ(b.LastVolume, 2);
    EXPECT_EQ(b.FirstDataByte, a.LastDataByte + 1);
    EXPECT_EQ(c.FirstVolume, 2);
    EXPECT_EQ(c.LastVolume, 3);
    EXPECT_EQ(c.FirstDataByte, b.LastDataByte + 1);
    // Each full disk is filled to its last byte; the data go on at position 0.
    String v1 = Drive->Read(1, "files.1"), v2 = Drive->Read(2, "files.2");
    EXPECT_EQ(static_cast<int64_t>(v1.size()), kDiskSize);
    EXPECT_EQ(static_cast<int64_t>(v2.size()), kDiskSize);
    String bData = DataOf(source, before[1]);
    size_t onFirst = v1.size() - b.FirstDataByte;
    EXPECT_TRUE(SameBytes(v2.substr(0, b.LastDataByte + 1), bData.substr(onFirst)));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(SameBytes(DataOnDisks(C->Headers()->GetFileHeaders(i)->Record()), DataOf(source, before[i]))) << i;
    EXPECT_EQ(Drive->Names(2), std::vector<String>{"files.2"});
    EXPECT_EQ(Drive->Names(3), std::vector<String>{"files.3"});
    // The table on disk 1 is the one in memory.
    for (int i = 0; i < 3; ++i) {
        uint8_t bytes[FileHeaderSize];
        C->Headers()->GetFileHeaders(i)->Encode(bytes);
        EXPECT_TRUE(SameBytes(v1.substr(5 + 164 * i, 164), String(reinterpret_cast<char*>(bytes), 164))) << i;
    }

    Requests.clear();
    ReadBack(members, contents);
    EXPECT_EQ(Requests, (std::vector<int>{2, 3}));
}

// A floppy used again may hold a files.1 of another set: left in the drive at the
// end, it does not get the table; disk 1 of this set is asked for until it comes.
TEST_F(DiskSpanning, TheTableGoesOnlyOntoTheFirstDiskOfThisSet) {
    std::vector<String> contents = {RandomBytes(30000, 1), RandomBytes(70000, 2), RandomBytes(45000, 3)};
    std::vector<String> members = {Source("a.bin", contents[0]), Source("b.bin", contents[1]),
                                   Source("c.bin", contents[2])};
    Add(members);
    // Disk 3 was disk 1 of another set.
    TOwned<TNrvnCompress> other(Construct<TNrvnCompress>(nullptr));
    other->SetCompressedFile(Dir.File("other.1"));
    other->FilesToProcess()->SetLines({Source("o.bin", RandomBytes(5000, 9))});
    ASSERT_TRUE(other->AddToArchive(lzcOverwrite));
    ASSERT_TRUE(other->SplitToDisks(Drive->Path(), "files.1"));
    const String earlier = Drive->Read(1, "files.1");
    Drive->Discard(3);
    WriteTextFile(Drive->Path() + "\\files.1", earlier);
    Drive->Insert(1);
    Drive->Discard(1);
    SwapDisksOnRequest(C);
    EXPECT_TRUE(Split());
    EXPECT_EQ(Requests, (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(Drive->Read(3, "files.1"), earlier);
    Requests.clear();
    ReadBack(members, contents);

    // Without disk 1 the set stays unfinished: asked for four times, then an error.
    Drive->Insert(3);
    WriteTextFile(Drive->Path() + "\\files.1", RandomBytes(700, 7));
    Drive->Insert(1);
    Requests.clear();
    C->OnNewDisk = [&](TNrvnCompress*, const int disk, String&) {
        Requests.push_back(disk);
        if (disk != 1) Drive->Insert(disk);
    };
    ExpectError<ENrvnCompress>(
        [&] { Split(); },
        "The disk in the drive is not disk 1 of this set: its " + Drive->Path() + "\\files.1 belongs to another set");
    EXPECT_EQ(Requests, (std::vector<int>{2, 3, 1, 1, 1}));
    EXPECT_EQ(Drive->Read(3, "files.1"), RandomBytes(700, 7));
    Drive->Insert(1);
    ExpectUnreadableSet();
}

TEST_F(DiskSpanning, AChunkThatFillsTheDiskContinuesOnTheNext) {
    String source = WriteCraftedSource(70000);
    SwapDisksOnRequest(C);
    std::vector<int32_t> done;
    C->OnStatus = [&](TNrvnCompress*, const TlzhFileStats& s) {
        if (s.FileName == "b.bin") done.push_back(s.FileDone);
    };
    EXPECT_TRUE(Split());
    const TFileHeaderRecord& b = C->Headers()->GetFileHeaders(1)->Record();
    EXPECT_EQ(b.FirstDataByte, 3192);
    EXPECT_EQ(b.FirstVolume, 1);
    EXPECT_EQ(b.LastVolume, 2);
    String bData = source.substr(3192);  // the source has as many bytes in front of it
    ASSERT_EQ(bData.size(), 70000u);
    // Eight chunks fill disk 1: the eighth writes 5000 bytes there and 3192 on disk 2.
    String v2 = Drive->Read(2, "files.2");
    EXPECT_TRUE(SameBytes(v2.substr(0, 3192), bData.substr(7 * 8192 + 5000, 3192)));
    EXPECT_TRUE(SameBytes(v2, bData.substr(7 * 8192 + 5000)));
    EXPECT_EQ(b.LastDataByte, static_cast<int32_t>(v2.size()) - 1);
    EXPECT_EQ(done, (std::vector<int32_t>{8192, 16384, 24576, 32768, 40960, 49152, 57344, 65536, 70000}));
}

TEST_F(DiskSpanning, ANewDiskWithTooLittleSpace) {
    WriteCraftedSource(70000);
    C->OnNewDisk = [&](TNrvnCompress*, const int disk, String&) {
        Requests.push_back(disk);
        Drive->Insert(disk);
        // The new disk has 2048 bytes free, fewer than the 3192 left of the chunk.
        WriteTextFile(Drive->Path() + "\\other.dat", RandomBytes(kDiskSize - 2048));
    };
    ExpectError<ENrvnCompress>([&] { Split(); }, "There is too little space on this disk to operate");
    EXPECT_TRUE(C->Abort);
    EXPECT_EQ(Requests, std::vector<int>{2});
}

TEST_F(DiskSpanning, ADiskFullWithoutAHandler) {
    Add({Source("big.bin", RandomBytes(100000))});
    ExpectError<ENrvnCompress>(
        [&] { Split(); }, "There was no event handler for the OnNewDisk event, therefore no new disk could be inserted");
    EXPECT_TRUE(C->Abort);
    ExpectUnreadableSet();
}

TEST_F(DiskSpanning, ACancelledSplitSaysSoAndLeavesNoFinishedSet) {
    std::vector<String> members = {Source("a.bin", RandomBytes(20000)), Source("b.bin", RandomBytes(90000))};
    Add(members);
    SwapDisksOnRequest(C);

    // Cancel from the progress window: the call returns normally, telling so.
    int aborted = 0;
    C->OnAborted = [&](TObject* sender) {
        EXPECT_EQ(sender, C);
        ++aborted;
    };
    C->OnStatus = [&](TNrvnCompress* sender, const TlzhFileStats& s) {
        if (s.TotalDone >= 30000) sender->Abort = true;
    };
    EXPECT_FALSE(Split());
    EXPECT_TRUE(C->Abort);
    EXPECT_EQ(aborted, 1);
    ExpectUnreadableSet();

    // Cancelled at the request for disk 2: the silent abort reaches the caller.
    C->OnStatus.Clear();
    C->OnNewDisk = [&](TNrvnCompress*, const int, String&) { Abort(); };
    EXPECT_THROW(Split(), EAbort);
    EXPECT_TRUE(C->Abort);
    EXPECT_EQ(aborted, 1);
    ExpectUnreadableSet();

    // Cancelled at the request for disk 1 at the end: the set stays unfinished.
    C->OnNewDisk = [&](TNrvnCompress*, const int disk, String&) {
        if (disk == 1) throw EncAborted("Operation aborted by user");
        Drive->Insert(disk);
    };
    EXPECT_FALSE(Split());
    EXPECT_EQ(aborted, 2);
    Drive->Insert(1);
    ExpectUnreadableSet();

    // The same archive split again in full is read back.
    SwapDisksOnRequest(C);
    EXPECT_TRUE(Split());
    EXPECT_FALSE(C->Abort);
    ReadBack(members, {RandomBytes(20000), RandomBytes(90000)});
}

TEST_F(DiskSpanning, AnArchiveInsideAReadOnlyFileIsSplitFromItsOffset) {
    std::vector<String> members = {Source("a.txt", TextBytes(50000)), Source("b.bin", RandomBytes(70000))};
    Add(members);
    String archive = ReadTextFile(ArchiveName());
    String exe = Dir.File("setup.exe");
    WriteTextFile(exe, RandomBytes(4321, 8) + archive + RandomBytes(56, 9));
    ASSERT_TRUE(SetFileAttributesA(exe.c_str(), FILE_ATTRIBUTE_READONLY));
    C->SetCompressedFile(exe);
    C->Offset = 4321;
    C->ArchiveLength = static_cast<int32_t>(archive.size());
    SwapDisksOnRequest(C);
    EXPECT_TRUE(Split());
    EXPECT_EQ(Requests, (std::vector<int>{2, 1}));
    SetFileAttributesA(exe.c_str(), FILE_ATTRIBUTE_NORMAL);
    Requests.clear();
    ReadBack(members, {TextBytes(50000), RandomBytes(70000)});
}

TEST_F(DiskSpanning, SetsThatCannotBeMadeAreRefusedBeforeAnyDiskIsWritten) {
    Add({Source("a.txt", "a")});
    ExpectError<ENrvnCompress>([&] { C->SplitToDisks(Drive->Path(), "files.dat"); },
                               "The first disk's file files.dat must have the extension .1");
    EXPECT_TRUE(C->Abort);
    EXPECT_TRUE(Drive->Names(1).empty());

    // A disk set cannot be the source of another.
    EXPECT_TRUE(Split());
    C->SetCompressedFile(Drive->Path() + "\\files.1");
    C->Offset = 0;
    C->ArchiveLength = 0;
    String other = Dir.File("other");
    ForceDirectories(other);
    ExpectError<ENrvnCompress>(
        [&] { C->SplitToDisks(other, "files.1"); },
        Format("The archive %s is spread over disks already and cannot be spread again", {C->CompressedFile()}));
    EXPECT_TRUE(DirectoryNames(other).empty());
}

TEST_F(DiskSpanning, ArchivesOf2GBOrMoreAreRefused) {
    // Two members whose data overlap, each of 1.1 GB, in a sparse file: 2.2 GB to copy.
    const int64_t size = 1100LL * 1024 * 1024;
    TFileHeaderRecord h;
    h.FilePath = "a.bin";
    h.FirstDataByte = 5 + 2 * FileHeaderSize;
    h.LastDataByte = static_cast<int32_t>(size - 1);
    h.NextHeader = 5 + FileHeaderSize;
    String start(ArchiveStartSize, '\0');
    PutInt32At(start, 0, 2);
    uint8_t first[FileHeaderSize], second[FileHeaderSize];
    h.Encode(first);
    h.FilePath = "b.bin";
    h.NextHeader = static_cast<int32_t>(size);
    h.Encode(second);
    WriteTextFile(ArchiveName(), start + String(reinterpret_cast<char*>(first), FileHeaderSize) +
                                     String(reinterpret_cast<char*>(second), FileHeaderSize));
    {
        TFileStream file(ArchiveName(), fmOpenReadWrite);
        file.SetSize(size);
    }
    SwapDisksOnRequest(C);
    ExpectError<ENrvnCompress>(
        [&] { Split(); },
        Format("The archive %s is 2 GB or larger and cannot be spread over disks", {ArchiveName()}));
    EXPECT_TRUE(Drive->Names(1).empty());
    DeleteFileA(ArchiveName().c_str());
}

TEST_F(DiskSpanning, NoMoreThan255Disks) {
    // One member of crafted data that needs a 256th disk; each full disk is taken away.
    TCraftedMember m{{}, RandomBytes(255 * kDiskSize, 4)};
    m.Header.FilePath = "huge.bin";
    WriteTextFile(ArchiveName(), CraftArchive({m}));
    C->OnStatus.Clear();
    C->OnNewDisk = [&](TNrvnCompress*, const int disk, String&) {
        Requests.push_back(disk);
        Drive->Discard(disk);
    };
    ExpectError<ENrvnCompress>([&] { Split(); }, "A disk set cannot have more than 255 disks");
    ASSERT_EQ(Requests.size(), 254u);
    EXPECT_EQ(Requests.front(), 2);
    EXPECT_EQ(Requests.back(), 255);
    EXPECT_EQ(C->Volume, 255);
    EXPECT_TRUE(C->Abort);
}

TEST_F(DiskSpanning, AVolumeOneTooSmallForTheTable) {
    // 400 headers take 65,605 bytes, more than the disk holds.
    std::vector<TCraftedMember> members(400);
    for (size_t i = 0; i < members.size(); ++i) {
        members[i].Header.FilePath = "m" + IntToStr(i);
        members[i].Data = "x";
    }
    WriteTextFile(ArchiveName(), CraftArchive(members));
    SwapDisksOnRequest(C);
    ExpectError<ENrvnCompress>([&] { Split(); }, "Could not write the file headers for the compressed file");
    EXPECT_TRUE(Requests.empty());
}

}  // namespace
