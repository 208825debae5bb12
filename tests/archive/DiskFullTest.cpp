/*
 * Checks that running out of space leaves the earlier files as they were and nothing half-written
 * beside them. SetUp finds the small disk and empties it, each test tries to put more on it than
 * it can hold, and TearDown empties it again. The sources stay in the fixture's temporary
 * directory, so they take no room on the small disk.
 */
#include "ArchiveTestSupport.h"
#include "Exception.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Runs on the small disk that the test run mounts (256 KB); skipped without one.
class DiskFull : public ::testing::Test, public TArchiveFixture {
protected:
    // Stays empty when ARCHIVE_SMALL_DISK is not set, which tells TearDown that there is nothing
    // to clear.
    String Disk;

    void SetUp() override {
        const char* dir = std::getenv("ARCHIVE_SMALL_DISK");
        if (!dir) GTEST_SKIP() << "no small disk";
        Disk = dir;
        if (!Disk.empty() && Disk[0] == '/') Disk = "Z:" + Disk;
        for (char& c : Disk)
            if (c == '/') c = '\\';
        ULARGE_INTEGER free, total;
        // A total above 1 MB is not taken for the small disk. Skipping in SetUp also keeps the
        // test body from running.
        if (!GetDiskFreeSpaceExA(Disk.c_str(), &free, &total, nullptr) || total.QuadPart > 1024 * 1024)
            GTEST_SKIP() << "no small disk at " << Disk;
        RemoveTreeContents();
    }
    void TearDown() override {
        if (!Disk.empty()) RemoveTreeContents();
    }
    void RemoveTreeContents() {
        for (const String& name : DirectoryNames(Disk)) DeleteFileA((Disk + "\\" + name).c_str());
    }
    String OnDisk(const String& name) const { return Disk + "\\" + name; }

    void ExtractToDisk(const String& member) {
        C->ExtractDirectory = Disk;
        C->FilesToProcess()->SetLines({member});
        C->Extract();
    }
};

TEST_F(DiskFull, ExtractionOntoAFullDiskFailsAndKeepsTheOldTarget) {
    String big = Source("big.bin", RandomBytes(400000));
    Add({big});
    WriteTextFile(OnDisk("big.bin"), "old");
    ExpectError<EncDiskFull>([&] { ExtractToDisk(big); }, "The disk is full");
    EXPECT_TRUE(C->Abort);
    EXPECT_EQ(ReadTextFile(OnDisk("big.bin")), "old");
    // A single name means that no partial output was left under another one.
    EXPECT_EQ(DirectoryNames(Disk), std::vector<String>{"big.bin"});

    // A handler that frees nothing: the write is tried once more, then it is an error.
    int calls = 0;
    C->OnFullDisk = [&](TObject* sender) {
        EXPECT_EQ(sender, C);
        ++calls;
    };
    ExpectError<EncDiskFull>([&] { ExtractToDisk(big); }, "The disk is full");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ReadTextFile(OnDisk("big.bin")), "old");
    EXPECT_EQ(DirectoryNames(Disk).size(), 1u);
}

TEST_F(DiskFull, AHandlerThatMakesRoomLetsTheExtractionGoOn) {
    String member = Source("member.bin", RandomBytes(120000));
    Add({member});
    // Of 262144 bytes the filler leaves at most 82144, too few for the 120000 of the member; once
    // it is deleted, the member fits.
    WriteTextFile(OnDisk("filler.bin"), RandomBytes(180000, 9));
    int calls = 0;
    C->OnFullDisk = [&](TObject*) {
        ++calls;
        DeleteFileA(OnDisk("filler.bin").c_str());
    };
    ExtractToDisk(member);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ReadTextFile(OnDisk("member.bin")), RandomBytes(120000));
}

TEST_F(DiskFull, AnArchiveThatDoesNotFitLeavesTheOldOne) {
    C->SetCompressedFile(OnDisk("files.1"));
    Add({Source("small.txt", "small")});
    const String before = ReadTextFile(OnDisk("files.1"));
    // Random bytes do not shrink, so the compressed member is larger than the disk too.
    String big = Source("big.bin", RandomBytes(400000));
    for (TlzhCommand command : {lzcOnlyAdd, lzcOverwrite}) {
        ExpectError<EncDiskFull>([&] { Add({big}, command); }, "The disk is full");
        EXPECT_EQ(ReadTextFile(OnDisk("files.1")), before);
        EXPECT_EQ(DirectoryNames(Disk).size(), 1u);
    }
}

TEST_F(DiskFull, ACopyThatDoesNotFitLeavesNoPartialTarget) {
    String big = Source("big.bin", RandomBytes(400000));
    ExpectError<EncDiskFull>([&] { C->CopyFile(big, OnDisk("copy.bin")); }, "The disk is full");
    // No target existed before, so an empty disk shows that nothing of the copy remains.
    EXPECT_EQ(DirectoryNames(Disk).size(), 0u);
}

}  // namespace
