// Archives in the Japanese code page: members whose names, and folders whose names,
// end in a double-byte character with a backslash for its trail byte.
#include "ArchiveTestSupport.h"
#include "JapaneseText.h"

#include <gtest/gtest.h>

namespace {

class JapaneseArchive : public ::testing::Test, public TArchiveFixture {
protected:
    void SetUp() override { REQUIRE_JAPANESE_CODE_PAGE(); }
};

}  // namespace

TEST_F(JapaneseArchive, AMemberIsExtractedUnderItsOwnNameIntoSuchAFolder) {
    // The archive and its source lie in a folder ending in such a character too.
    const String source = Source(JpSo + "\\" + JpHyou + ".txt", "hyou");
    C->SetCompressedFile(Dir.File(JpSo + "\\files.1"));
    Add({source});
    ASSERT_EQ(C->IndexOf(source), 0);

    const String target = OutDir() + "\\" + JpHyou;
    C->ExtractDirectory = target;
    C->FilesToProcess()->Add(source);
    C->Extract();
    EXPECT_FALSE(C->Abort);
    EXPECT_EQ(ReadTextFile(target + "\\" + JpHyou + ".txt"), "hyou");
    EXPECT_EQ(DirectoryNames(OutDir()), (std::vector<String>{JpHyou}));
    EXPECT_EQ(DirectoryNames(target), (std::vector<String>{JpHyou + ".txt"}));
    EXPECT_EQ(MemberNamePart(source), JpHyou + ".txt");
}

TEST_F(JapaneseArchive, MembersDifferingInATrailByteAreNotTheSame) {
    // ア and ヂ differ only in a trail byte that reads as "A" or "a".
    const String a = Source(JpA + ".txt", "a"), di = Source(JpDi + ".txt", "di");
    Add({a, di});
    EXPECT_EQ(C->IndexOf(di), 1);
    Extract({di, a});
    EXPECT_EQ(ReadTextFile(Out(JpDi + ".txt")), "di");
    EXPECT_EQ(ReadTextFile(Out(JpA + ".txt")), "a");
}
