#include "Exception.h"
#include "TestSupport.h"
#include "routines_LoaderMarker.h"

#include <gtest/gtest.h>

namespace {

String TempDirectory() {
    char buffer[MAX_PATH + 1];
    DWORD n = GetTempPathA(sizeof buffer, buffer);
    // GetTempPathA ends its result with a backslash, while ExtractFileDir gives none, so it has to
    // go before the two can be compared.
    return ExcludeTrailingBackslash(String(buffer, n));
}

String Marker(const String& dir) { return dir + "\\" + LoaderMarkerFileName; }

String NewLoaderDirectory() {
    char dir[LoaderDirectorySize];
    if (!CreateLoaderDirectory(dir)) ADD_FAILURE() << "no loader directory made";
    return dir;
}

TEST(LoaderDirectory, IsNewAndMarkedEachTime) {
    String a = NewLoaderDirectory(), b = NewLoaderDirectory();
    EXPECT_NE(a, b);
    for (const String& dir : {a, b}) {
        EXPECT_EQ(ExtractFileDir(dir), TempDirectory());
        EXPECT_TRUE(IsLoaderDirectory(dir));
        EXPECT_EQ(ReadTextFile(Marker(dir)), LoaderMarkerText);
        EXPECT_TRUE(RemoveLoaderDirectory(dir));
        EXPECT_FALSE(DirectoryExists(dir));
    }
}

TEST(LoaderDirectory, OnlyTheExactMarkerMarksADirectory) {
    TTempDir dir("mark");
    const struct {
        const char* Name;
        bool HasFile;
        String Text;
        bool Marked;
    } cases[] = {
        {"no marker", false, "", false},
        {"empty marker", true, "", false},
        {"other text", true, "made by someone else", false},
        {"the text and more", true, String(LoaderMarkerText) + "x", false},
        {"the text cut short", true, String(LoaderMarkerText).substr(1), false},
        {"the marker", true, LoaderMarkerText, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // All cases share one directory, so the marker of the case before must go first; for the
        // first case there is nothing to delete and the result is ignored.
        DeleteFileA(Marker(dir.Path()).c_str());
        if (c.HasFile) WriteTextFile(Marker(dir.Path()), c.Text);
        EXPECT_EQ(IsLoaderDirectory(dir.Path()), c.Marked);
    }
    EXPECT_FALSE(IsLoaderDirectory(dir.File("missing")));
}

TEST(LoaderDirectory, RemovalTakesEverythingButOnlyFromAMarkedDirectory) {
    TTempDir unmarked("mark");
    WriteTextFile(unmarked.File("keep.txt"), "keep");
    EXPECT_FALSE(RemoveLoaderDirectory(unmarked.Path()));
    EXPECT_EQ(ReadTextFile(unmarked.File("keep.txt")), "keep");

    String dir = NewLoaderDirectory();
    WriteTextFile(dir + "\\install.exe", "x");
    WriteTextFile(dir + "\\readonly.dll", "x");
    ASSERT_TRUE(SetFileAttributesA((dir + "\\readonly.dll").c_str(), FILE_ATTRIBUTE_READONLY));
    ForceDirectories(dir + "\\sub\\deeper");
    WriteTextFile(dir + "\\sub\\deeper\\file.txt", "x");

    // A file in use keeps the directory, and the marker with it, so that a later
    // clean-up still knows it.
    HANDLE held = CreateFileA((dir + "\\install.exe").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(RemoveLoaderDirectory(dir));
    EXPECT_TRUE(IsLoaderDirectory(dir));
    CloseHandle(held);

    EXPECT_TRUE(RemoveLoaderDirectory(dir));
    EXPECT_FALSE(DirectoryExists(dir));
}

TEST(LoaderDirectory, AnUnusableTemporaryDirectoryIsAnError) {
    TTempDir dir("mark");
    char saved[2][2048];
    const char* names[] = {"TMP", "TEMP"};
    DWORD lengths[2];
    for (int i = 0; i < 2; ++i) {
        lengths[i] = GetEnvironmentVariableA(names[i], saved[i], sizeof saved[i]);
        SetEnvironmentVariableA(names[i], dir.File("missing").c_str());
    }
    char made[LoaderDirectorySize];
    EXPECT_FALSE(CreateLoaderDirectory(made));
    for (int i = 0; i < 2; ++i) SetEnvironmentVariableA(names[i], lengths[i] ? saved[i] : nullptr);
}

}  // namespace
