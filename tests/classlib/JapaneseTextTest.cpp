// File names, trailing backslashes, cuts and plain case folding in the Japanese code
// page, whose double-byte characters can end in a byte that reads as a backslash or
// as an ASCII letter.
#include "JapaneseText.h"

#include <gtest/gtest.h>

namespace {

class JapaneseText : public ::testing::Test {
protected:
    // Runs before each test, so the byte positions and splits below are only checked once the code
    // page requirement has been evaluated.
    void SetUp() override { REQUIRE_JAPANESE_CODE_PAGE(); }
};

}  // namespace

TEST_F(JapaneseText, FileNamesAreSplitByCharacter) {
    struct Case {
        String FileName, Name, Dir, Path, Ext;
    };
    // The directory drops its closing backslash except at a root: "C:\dir\" gives "C:\dir", but
    // "C:\" stays whole. A drive colon also ends the path, so "a:" is both directory and path in
    // the last row.
    const Case cases[] = {
        {"C:\\dir\\" + JpHyou + ".txt", JpHyou + ".txt", "C:\\dir", "C:\\dir\\", ".txt"},
        {JpHyou + ".txt", JpHyou + ".txt", "", "", ".txt"},
        {"C:\\" + JpHyou + "\\a.txt", "a.txt", "C:\\" + JpHyou, "C:\\" + JpHyou + "\\", ".txt"},
        {"C:\\" + JpSo, JpSo, "C:\\", "C:\\", ""},
        {"C:\\" + JpSo + "\\", "", "C:\\" + JpSo, "C:\\" + JpSo + "\\", ""},
        {"data." + JpHyou, "data." + JpHyou, "", "", "." + JpHyou},
        {"a:" + JpSo + "b", JpSo + "b", "a:", "a:", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtractFileName(c.FileName), c.Name) << c.FileName;
        EXPECT_EQ(ExtractFileDir(c.FileName), c.Dir) << c.FileName;
        EXPECT_EQ(ExtractFilePath(c.FileName), c.Path) << c.FileName;
        EXPECT_EQ(ExtractFileExt(c.FileName), c.Ext) << c.FileName;
    }
    // If the trail byte counted as a backslash, the dot would seem to lie in a directory name and
    // the old extension would not be found.
    EXPECT_EQ(ChangeFileExt("files." + JpSo, ".2"), "files.2");
    EXPECT_EQ(ExtractFileDrive("\\\\server\\" + JpHyou + "\\dir\\file"), "\\\\server\\" + JpHyou);
    // Positions count from 1, so 0 means that no delimiter was found.
    EXPECT_EQ(LastDelimiter("\\", JpSo + JpHyou), 0);
}

TEST_F(JapaneseText, TrailingBackslashesAreWholeCharacters) {
    const String folder = "C:\\" + JpHyou;
    EXPECT_EQ(IncludeTrailingBackslash(folder), folder + "\\");
    EXPECT_EQ(IncludeTrailingBackslash(folder + "\\"), folder + "\\");
    EXPECT_EQ(ExcludeTrailingBackslash(folder), folder);
    EXPECT_EQ(ExcludeTrailingBackslash(folder + "\\"), folder);
    // Bytes 1 to 3 are "C:\" and the character fills 4 and 5, so index 5 is a trail byte. The
    // backslash added in the next check is byte 6.
    EXPECT_FALSE(IsPathDelimiter(folder, 5));
    EXPECT_TRUE(IsPathDelimiter(folder + "\\", 6));
}

TEST_F(JapaneseText, ByteTypesAndCutsAtCharacterBoundaries) {
    const String text = "a" + JpSo + "b\x95";  // ends in a lead byte without its trail
    // The unpaired lead byte at position 5 counts as a single byte.
    const TMbcsByteType types[] = {mbSingleByte, mbLeadByte, mbTrailByte, mbSingleByte, mbSingleByte};
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(ByteType(text, i), types[i - 1]) << i;
    struct Cut {
        size_t MaxBytes;
        String Expected;
    };
    // A limit of 2 would split the character in bytes 2 and 3, so the cut falls back to "a";
    // limits past the end return the whole text.
    const Cut cuts[] = {{0, ""}, {1, "a"}, {2, "a"}, {3, "a" + JpSo}, {4, "a" + JpSo + "b"}, {5, text}, {9, text}};
    for (const Cut& c : cuts) EXPECT_EQ(CutToCharBoundary(text, c.MaxBytes), c.Expected) << c.MaxBytes;
}

TEST_F(JapaneseText, PlainCaseFoldingLeavesDoubleByteCharactersWhole) {
    EXPECT_EQ(UpperCase("x" + JpDi + "y"), "X" + JpDi + "Y");
    EXPECT_EQ(LowerCase("X" + JpA + "Y"), "x" + JpA + "y");
    // Folding trail bytes as if they were letters could make two different characters compare
    // equal.
    EXPECT_NE(CompareText(JpA + ".txt", JpDi + ".txt"), 0);
    EXPECT_FALSE(SameText(JpA, JpDi));
    EXPECT_TRUE(SameText("a" + JpA + ".TXT", "A" + JpA + ".txt"));
    // The locale's comparison knows the case of the full-width letters too.
    EXPECT_TRUE(AnsiSameText(JpFullCan, JpFullCAN));
    EXPECT_FALSE(AnsiSameText(JpA, JpDi));
}
