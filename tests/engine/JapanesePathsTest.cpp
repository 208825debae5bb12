// Paths in the Japanese code page: destinations and archive folders whose names end
// in a double-byte character with a backslash for its trail byte, expanded, joined
// and installed into.
#include "EngineTestSupport.h"
#include "JapaneseText.h"
#include "routines_ShellFolders.h"

namespace {

const char* const ShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

class JapanesePaths : public TEngineTest {
protected:
    void SetUp() override {
        TEngineTest::SetUp();
        REQUIRE_JAPANESE_CODE_PAGE();
    }
};

class JapaneseInstall : public TInstallRunTest {
protected:
    void SetUp() override {
        TInstallRunTest::SetUp();
        REQUIRE_JAPANESE_CODE_PAGE();
    }
};

}  // namespace

TEST_F(JapanesePaths, DestinationsEndingInSuchACharacterExpandAndJoin) {
    TTempDir dir("jp");
    const String main = dir.Path() + "\\" + JpHyou;
    auto* install = MakeInstall(main + "\\" + JpSo);
    install->SetDestDirType(ddAbsolute);
    install->SetDestDir(main + "\\");
    auto* group = Make<TInstallFileGroup>("Group", install);
    group->SetDestDir("\\" + JpSo);
    auto* file = Make<TInstallFile>("File", group);
    file->SetDestDir("\\" + JpHyou);
    EXPECT_EQ(install->ExpandDestDir(), main);
    EXPECT_EQ(group->ExpandDestDir(), main + "\\" + JpSo);
    EXPECT_EQ(file->ExpandDestDir(), main + "\\" + JpSo + "\\" + JpHyou);
    EXPECT_EQ(ExpandMetaVariables("%a\\x|%i", file), main + "\\" + JpSo + "\\" + JpHyou + "\\x|" + main);
    EXPECT_EQ(install->ExpandArchiveFile(), main + "\\" + JpSo + "\\files.1");
}

TEST_F(JapanesePaths, ShellFoldersEndingInSuchACharacterKeepIt) {
    TPrivateRegistryRoot user(HKEY_CURRENT_USER);
    user.Put(ShellFolders, "Start Menu", "C:\\" + JpHyou);
    EXPECT_EQ(GetStartMenuDir(), "C:\\" + JpHyou);
    EXPECT_EQ(GetProgramsDir(), "C:\\" + JpHyou + "\\Programs");
    user.Put(ShellFolders, "Desktop", "C:\\" + JpSo + "\\");
    EXPECT_EQ(GetDesktopDir(), "C:\\" + JpSo);
}

TEST_F(JapaneseInstall, AFileIsInstalledUnderItsOwnNameFromAndIntoSuchFolders) {
    // The archive's folder and the destination both end in such a character.
    const String sourceDir = SourceDir->File(JpSo);
    ASSERT_TRUE(ForceDirectories(sourceDir));
    const String source = sourceDir + "\\" + JpHyou + ".txt";
    WriteTextFile(source, "hyou");
    MakeArchive(sourceDir + "\\files.1", {source});
    Install->SourceDirectory = sourceDir;
    Group->SetDestDir(DestDir->File(JpHyou));

    auto* file = Make<TInstallFile>("HyouTxt", Group);
    file->SetIncludeFromDir(sourceDir);
    file->SetFileName(JpHyou + ".txt");
    EXPECT_EQ(file->DestName(), JpHyou + ".txt");
    Group->Install();

    const String installed = DestDir->File(JpHyou + "\\" + JpHyou + ".txt");
    EXPECT_EQ(ReadTextFile(installed), "hyou");
    EXPECT_EQ(DirectoryNames(DestDir->Path()), (std::vector<String>{JpHyou}));
    EXPECT_EQ(DirectoryNames(DestDir->File(JpHyou)), (std::vector<String>{JpHyou + ".txt"}));
    EXPECT_EQ(Records("Files"), (std::vector<String>{installed}));
}
