#include "ArchiveTestSupport.h"
#include "Exception.h"
#include "routines_ComponentErrors.h"
#include "routines_SelfExtract.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

// Format puts the file name in place of %s; the tests compare the complete message.
const char* const kNoTrailer =
    "Could not read the extraction info from the archive file %s when trying to find the correct offset into the "
    "self extracting file";

// The trailer written out by hand, byte by byte.
String TrailerBytes(int32_t s1, int32_t e1, int32_t f1, int32_t fe) {
    // The layout is a length byte, 14 signature characters, a zero at 15, four 32-bit positions
    // from 16 to 31 and 24 reserved zeros. Starting from zeros means only the used fields need
    // filling in.
    String t(56, '\0');
    t[0] = 14;
    t.replace(1, 14, "SELFEXTRACTING");
    PutInt32At(t, 16, s1);
    PutInt32At(t, 20, e1);
    PutInt32At(t, 24, f1);
    PutInt32At(t, 28, fe);
    return t;
}

// TArchiveFixture is a base class, so its Dir already exists when the file names below are built
// from it.
class SelfExtract : public ::testing::Test, public TArchiveFixture {
protected:
    String Exe = Dir.File("setup.exe");
    String Setup1 = Dir.File("setup.1");
    String Files1 = Dir.File("files.1");
    // RandomBytes gives the same bytes for the same arguments, so a test can make the expected
    // content again instead of keeping it.
    const String Loader = RandomBytes(1000, 11);

    void SetUp() override { WriteTextFile(Exe, Loader); }

    SelfExtractTrailer Read(const String& fileName) {
        SelfExtractTrailer t;
        ReadSelfExtractInfo(fileName, t);
        return t;
    }
    // Both readers must agree: one throws with the full message, the other returns false for the
    // same file.
    void ExpectNoTrailer(const String& fileName) {
        ExpectError<IEInstall>([&] { Read(fileName); }, Format(kNoTrailer, {fileName}));
        SelfExtractTrailer t;
        EXPECT_FALSE(TryReadSelfExtractInfo(fileName, t));
    }
    // The names left in the build directory besides the ones named.
    std::vector<String> Leftovers() {
        // Names the fixture and the tests create themselves are skipped, so what remains can only
        // come from the build.
        std::vector<String> names;
        for (const String& n : DirectoryNames(Dir.Path()))
            if (n != "setup.exe" && n != "setup.1" && n != "files.1" && n != "src" && n != "out") names.push_back(n);
        return names;
    }
};

TEST_F(SelfExtract, TheExecutableAndItsTrailerByteByByte) {
    const String s1 = RandomBytes(300, 12), f1 = RandomBytes(500, 13);
    WriteTextFile(Setup1, s1);
    WriteTextFile(Files1, f1);
    MakeSelfExtractingExe(Exe, Setup1, Files1);
    // End positions are inclusive. The loader fills 0 to 999, so setup.1 with 300 bytes covers
    // 1000 to 1299 and files.1 with 500 bytes covers 1300 to 1799.
    EXPECT_TRUE(SameBytes(ReadTextFile(Exe), Loader + s1 + f1 + TrailerBytes(1000, 1299, 1300, 1799)));
    SelfExtractTrailer t = Read(Exe);
    EXPECT_EQ(t.Setup1Start, 1000);
    EXPECT_EQ(t.Setup1End, 1299);
    EXPECT_EQ(t.Files1Start, 1300);
    EXPECT_EQ(t.Files1End, 1799);
    EXPECT_TRUE(t.HasFiles1());
    EXPECT_TRUE(Leftovers().empty());

    // Without files.1 its fields stay 0.
    WriteTextFile(Exe, Loader);
    // A missing files.1 is allowed and gives a smaller executable, whereas a missing setup.1 makes
    // the build throw.
    DeleteFileA(Files1.c_str());
    MakeSelfExtractingExe(Exe, Setup1, Files1);
    EXPECT_TRUE(SameBytes(ReadTextFile(Exe), Loader + s1 + TrailerBytes(1000, 1299, 0, 0)));
    EXPECT_FALSE(Read(Exe).HasFiles1());
}

TEST_F(SelfExtract, PartsAtTheEdgesOfTheCopyBlocks) {
    // Copying works in blocks of 8192 bytes, so the sizes sit just below, on and just above one
    // and two blocks.
    for (size_t size : {1u, 8191u, 8192u, 8193u, 16384u, 16385u}) {
        SCOPED_TRACE(size);
        // One extra byte in files.1 puts the two parts on different sides of a block edge in the
        // same run.
        const String s1 = RandomBytes(size, 14), f1 = RandomBytes(size + 1, 15);
        WriteTextFile(Exe, Loader);
        WriteTextFile(Setup1, s1);
        WriteTextFile(Files1, f1);
        MakeSelfExtractingExe(Exe, Setup1, Files1);
        // For size 8192 setup.1 ends at 1000 + 8192 - 1 = 9191. The 8193 bytes of files.1 then run
        // from 9192 to 17384.
        int32_t e1 = 1000 + static_cast<int32_t>(size) - 1;
        EXPECT_TRUE(SameBytes(ReadTextFile(Exe), Loader + s1 + f1 +
                                                     TrailerBytes(1000, e1, e1 + 1, e1 + 1 + static_cast<int32_t>(size))));

        // Copied out again, as the floppy set copies the loading program and setup.1.
        int blocks = 0;
        String copy = Dir.File("copy.1");
        CopyFileRange(Exe, 1000, static_cast<int64_t>(size), copy, "no room", [&] { ++blocks; });
        EXPECT_TRUE(SameBytes(ReadTextFile(copy), s1));
        // The callback runs once per block, a partial one included: 8192 bytes give 1 and 8193
        // give 2.
        EXPECT_EQ(blocks, static_cast<int>((size + 8191) / 8192));
        // The target still holds the previous copy, which is often longer than 1000 bytes, so it
        // must be replaced in full rather than overwritten at the front. The callback may be left
        // out.
        CopyFileRange(Exe, 0, 1000, copy, "no room");
        EXPECT_TRUE(SameBytes(ReadTextFile(copy), Loader));
        DeleteFileA(copy.c_str());
    }
}

TEST_F(SelfExtract, EveryInvalidTrailerIsRefused) {
    WriteTextFile(Setup1, RandomBytes(300, 12));
    WriteTextFile(Files1, RandomBytes(500, 13));
    MakeSelfExtractingExe(Exe, Setup1, Files1);
    const String good = ReadTextFile(Exe);
    const size_t t = good.size() - 56;  // the trailer's position, 1800
    struct Case {
        const char* Name;
        std::function<void(String&)> Damage;
    };
    // The returned function keeps copies of the offset and the four positions, because it runs
    // after this call has ended.
    auto positions = [t](int32_t s1, int32_t e1, int32_t f1, int32_t fe) {
        return [=](String& b) { b.replace(t, 56, TrailerBytes(s1, e1, f1, fe)); };
    };
    // The first rows damage fixed bytes of a good trailer, the others give positions that break a
    // rule. setup.1 must start at 1 or later and not end before its start, files.1 must begin
    // after setup.1 ends, and both must end before the trailer at 1800. The two files.1 fields are
    // either both zero or both set.
    const Case cases[] = {
        {"length byte", [t](String& b) { b[t] = 13; }},
        {"signature", [t](String& b) { b[t + 5] = 'x'; }},
        {"zero after the signature", [t](String& b) { b[t + 15] = 1; }},
        {"first reserved byte", [t](String& b) { b[t + 32] = 1; }},
        {"last reserved byte", [t](String& b) { b[t + 55] = 1; }},
        {"setup.1 at 0", positions(0, 1299, 1300, 1799)},
        {"setup.1 before the file", positions(-5, 1299, 1300, 1799)},
        {"setup.1 ending before it starts", positions(1000, 999, 1300, 1799)},
        {"files.1 starting inside setup.1", positions(1000, 1299, 1299, 1799)},
        {"files.1 ending before it starts", positions(1000, 1299, 1300, 1299)},
        {"files.1 running into the trailer", positions(1000, 1299, 1300, 1800)},
        {"files.1 beyond the file", positions(1000, 1299, 1300, 100000)},
        {"only the files.1 end", positions(1000, 1299, 0, 1799)},
        {"only the files.1 start", positions(1000, 1299, 1300, 0)},
        {"setup.1 running into the trailer", positions(1000, 1800, 0, 0)},
        {"setup.1 at the very end", positions(1700, 2000000000, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case damages its own copy, so one defect cannot hide behind another.
        String bytes = good;
        c.Damage(bytes);
        WriteTextFile(Exe, bytes);
        ExpectNoTrailer(Exe);
    }
    // The same bounds, right at their limits, are valid.
    String bytes = good;
    // Start 1 is the lowest accepted value and 1799 is the last byte before the trailer.
    positions(1, 1799, 0, 0)(bytes);
    WriteTextFile(Exe, bytes);
    EXPECT_EQ(Read(Exe).Setup1End, 1799);
}

TEST_F(SelfExtract, FilesWithoutRoomForATrailer) {
    for (size_t size : {0u, 1u, 55u}) {
        SCOPED_TRACE(size);
        // The bytes are the front of a well-formed trailer, so at 55 bytes the missing last byte
        // is the reason for refusal.
        WriteTextFile(Exe, TrailerBytes(1, 1, 0, 0).substr(0, size));
        ExpectNoTrailer(Exe);
    }
    // A trailer alone leaves no room for setup.1.
    WriteTextFile(Exe, TrailerBytes(1, 1, 0, 0));
    ExpectNoTrailer(Exe);
    // A missing file gives the same message here, not the class library's open error.
    ExpectNoTrailer(Dir.File("missing.exe"));
}

TEST_F(SelfExtract, AFailedBuildLeavesThePlainLoadingProgram) {
    // A missing setup.1 is the class library's file-open error.
    EXPECT_THROW(MakeSelfExtractingExe(Exe, Setup1, Files1), EFOpenError);
    // The loader must be byte for byte what it was, so a later attempt can start from it.
    EXPECT_TRUE(SameBytes(ReadTextFile(Exe), Loader));
    EXPECT_TRUE(Leftovers().empty());

    // An empty setup.1 would give a trailer that no reader takes.
    WriteTextFile(Setup1, "");
    ExpectError<IEInstall>(
        [&] { MakeSelfExtractingExe(Exe, Setup1, Files1); },
        Format("Cannot create the self-extracting exe because %s could not be loaded onto %s", {Setup1, Exe}));
    EXPECT_TRUE(SameBytes(ReadTextFile(Exe), Loader));
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(SelfExtract, ShortWritesOnAFullDisk) {
    const char* dir = std::getenv("ARCHIVE_SPAN_DISK");
    if (!dir) GTEST_SKIP() << "no small disk";
    String disk = dir;
    // The variable holds a path with forward slashes. /mnt/small, for example, becomes
    // Z:\\mnt\\small, which needs Z: to stand for the root directory.
    for (char& c : disk)
        if (c == '/') c = '\\';
    disk = "Z:" + disk;
    // Files from an earlier run would take up space and upset the directory checks below.
    for (const String& name : DirectoryNames(disk)) DeleteFileA((disk + "\\" + name).c_str());
    String exe = disk + "\\setup.exe";
    WriteTextFile(exe, RandomBytes(30000, 17));
    WriteTextFile(Setup1, RandomBytes(40000, 18));
    // The disk has to hold the 30000-byte loader but not the further 40000 bytes of setup.1, so
    // the build fails partway.
    ExpectError<IEInstall>(
        [&] { MakeSelfExtractingExe(exe, Setup1, Files1); },
        Format("Cannot create the self-extracting exe because %s could not be loaded onto %s", {Setup1, exe}));
    EXPECT_TRUE(SameBytes(ReadTextFile(exe), RandomBytes(30000, 17)));
    EXPECT_EQ(DirectoryNames(disk), std::vector<String>{"setup.exe"});
    // The program is removed so that the next copy starts on an empty disk and a partial file
    // would be noticed.
    DeleteFileA(exe.c_str());

    // A part copied onto a disk without room for it is not left there half written.
    WriteTextFile(Exe, RandomBytes(100000, 19));
    ExpectError<IEInstall>([&] { CopyFileRange(Exe, 0, 100000, disk + "\\setup.exe", "No room on the disk"); },
                           "No room on the disk");
    EXPECT_TRUE(DirectoryNames(disk).empty());
    // The source has 100000 bytes and the range would end at 101000, so reading fails. The error
    // names the source instead of using the given message, and the partial target is removed.
    ExpectError<IEInstall>([&] { CopyFileRange(Exe, 99000, 2000, disk + "\\part", "No room"); },
                           Format("Cannot read the file %s", {Exe}));
    EXPECT_TRUE(DirectoryNames(disk).empty());
}

TEST_F(SelfExtract, TheArchivesAreReadInsideTheExecutable) {
    C->SetCompressedFile(Setup1);
    Add({Source("install.exe", TextBytes(30000))});
    C->SetCompressedFile(Files1);
    Add({Source("a.txt", TextBytes(20000)), Source("b.bin", RandomBytes(5000))});
    MakeSelfExtractingExe(Exe, Setup1, Files1);
    SelfExtractTrailer t = Read(Exe);

    C->SetCompressedFile(Exe);
    SetSelfExtractOffset(*C, t);
    EXPECT_EQ(C->Offset, t.Files1Start);
    EXPECT_EQ(C->ArchiveLength, t.Files1End - t.Files1Start + 1);
    Extract({Dir.File("src\\b.bin"), Dir.File("src\\a.txt")});
    EXPECT_EQ(ReadTextFile(Out("a.txt")), TextBytes(20000));
    EXPECT_TRUE(SameBytes(ReadTextFile(Out("b.bin")), RandomBytes(5000)));

    // Without files.1 the archive is read from the executable's start, which is none.
    t.Files1Start = t.Files1End = 0;
    SetSelfExtractOffset(*C, t);
    EXPECT_EQ(C->Offset, 0);
    EXPECT_EQ(C->ArchiveLength, 0);
    EXPECT_THROW(C->FileCount(), ENrvnCompress);
}

}  // namespace
