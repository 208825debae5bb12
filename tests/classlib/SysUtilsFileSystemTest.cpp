// What the file system calls give where the system lacks the newer calls: the
// directory entry in place of GetFileAttributesExA, the cluster count in place of
// GetDiskFreeSpaceExA. Wine has both newer calls, so the older ways are asked directly
// and must agree with them.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

bool SameData(const WIN32_FILE_ATTRIBUTE_DATA& a, const WIN32_FILE_ATTRIBUTE_DATA& b) {
    return a.dwFileAttributes == b.dwFileAttributes && CompareFileTime(&a.ftLastWriteTime, &b.ftLastWriteTime) == 0 &&
           CompareFileTime(&a.ftCreationTime, &b.ftCreationTime) == 0 && a.nFileSizeHigh == b.nFileSizeHigh &&
           a.nFileSizeLow == b.nFileSizeLow;
}

}  // namespace

TEST(FileAttributeData, TheDirectoryEntryGivesWhatTheSystemCallGives) {
    TTempDir dir("attr");
    WriteTextFile(dir.File("one.txt"), "twelve bytes");
    ForceDirectories(dir.File("sub"));
    const struct {
        String Name;
        bool Found;
    } cases[] = {
        {dir.File("one.txt"), true},
        {dir.File("sub"), true},
        {dir.File("missing.txt"), false},
        {dir.File("o*.txt"), false},  // a pattern names no file, though one.txt matches it
        {dir.File("one.tx?"), false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WIN32_FILE_ATTRIBUTE_DATA system{}, entry{};
        EXPECT_EQ(GetFileAttributesExA(c.Name.c_str(), GetFileExInfoStandard, &system) != 0, c.Found);
        ASSERT_EQ(FindFileAttributeData(c.Name, entry), c.Found);
        if (c.Found) {
            EXPECT_TRUE(SameData(system, entry));
        }
    }
    EXPECT_EQ(FileSizeByName(dir.File("one.txt")), 12);
    EXPECT_EQ(FileSizeByName(dir.File("sub")), -1);
}

TEST(DiskFree, TheClusterCountReachesBeyond32Bits) {
    const char* letter = std::getenv("CLASSLIB_BIG_DISK_DRIVE");
    if (!letter || !*letter) GTEST_SKIP() << "no big drive";
    int drive = letter[0] - 'A' + 1;
    String root = String(1, letter[0]) + ":\\";
    ULARGE_INTEGER available, total, free;
    const int64_t size = 8LL << 30;
    if (!GetDiskFreeSpaceExA(root.c_str(), &available, &total, &free) || total.QuadPart != static_cast<uint64_t>(size))
        GTEST_SKIP() << "no 8 GB drive at " << root << " (mounting it needs root)";
    EXPECT_EQ(DiskFreeFromClusters(drive), size);
    EXPECT_EQ(DiskFree(drive), size);
}

TEST(DiskFree, ADriveThatCannotBeAskedGivesMinusOne) {
    for (int drive : {0, 27, -1}) {
        EXPECT_EQ(DiskFree(drive), -1) << drive;
        EXPECT_EQ(DiskFreeFromClusters(drive), -1) << drive;
    }
    // A letter that names no drive of the prefix.
    int none = 0;
    for (int d = 26; d >= 1 && !none; --d)
        if (!(GetLogicalDrives() & (1u << (d - 1)))) none = d;
    ASSERT_NE(none, 0);
    EXPECT_EQ(DiskFree(none), -1);
    EXPECT_EQ(DiskFreeFromClusters(none), -1);
}
