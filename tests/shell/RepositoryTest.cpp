#include "ShellTestSupport.h"
#include "TIniFile.h"
#include "cmp_TRepository.h"

#include <gtest/gtest.h>

namespace {

// The development environments' registry keys in private roots, and their
// repository files in a directory of the test.
class Repository : public TShellRunTest {
protected:
    // The base class starts first, and its work is undone last in TearDown. The destination name
    // set at the end matters to every test that reads an entry: Section() relies on it.
    void SetUp() override {
        TShellRunTest::SetUp();
        User = std::make_unique<TPrivateRegistryRoot>(HKEY_CURRENT_USER);
        Machine = std::make_unique<TPrivateRegistryRoot>(HKEY_LOCAL_MACHINE);
        Dirs = std::make_unique<TTempDir>("ide");
        FormFile = File("MyForm.pas");
        FormFile->SetDestName("MyForm.pas");
    }
    void TearDown() override {
        Machine.reset();
        User.reset();
        Dirs.reset();
        TShellRunTest::TearDown();
    }
    // A repository file in Dir with the given text.
    String RepositoryFile(const String& dir, const String& name, const String& text) {
        ForceDirectories(dir);
        String file = dir + "\\" + name;
        WriteTextFile(file, text);
        return file;
    }
    // A reference into the repository that FormFile holds, so what a test assigns here is what
    // Register reads.
    TObjectRepositoryEntry& Delphi3() { return *FormFile->Repository()->Delphi3(); }
    // An entry's section is the installed path without its extension: MyForm.pas in DestDir gives
    // DestDir\MyForm.
    String Section() const { return DestDir->File("MyForm"); }

    std::unique_ptr<TPrivateRegistryRoot> User, Machine;
    std::unique_ptr<TTempDir> Dirs;
    TInstallFile* FormFile = nullptr;
};

TEST_F(Repository, TheRepositoryFileIsFoundThroughTheEnvironmentsKeys) {
    String base = Dirs->File("base"), root = Dirs->File("root");
    RepositoryFile(base, "DELPHI32.DRO", "");
    RepositoryFile(root + "\\Bin", "DELPHI32.DRO", "");
    RepositoryFile(root + "\\Bin", "BCB.DRO", "");
    Machine->Put("Software\\Borland\\Delphi\\3.0", "RootDir", root);
    // A closing backslash on RootDir must not be doubled: the path expected below has a single one
    // before Bin.
    Machine->Put("Software\\Borland\\C++Builder\\1.0", "RootDir", root + "\\");
    EXPECT_EQ(GetRepositoryFile(riDelphi3), root + "\\Bin\\DELPHI32.DRO");
    EXPECT_EQ(GetRepositoryFile(riCBuilder1), root + "\\Bin\\BCB.DRO");
    // BaseDir names the directory of the file itself, without Bin, and wins over the RootDir that
    // is still set above.
    User->Put("Software\\Borland\\Delphi\\3.0\\repository", "BaseDir", base);
    EXPECT_EQ(GetRepositoryFile(riDelphi3), base + "\\DELPHI32.DRO");
    try {
        // Nothing has been put under Delphi 2.0 yet, so its RootDir reads as blank, and the
        // message names the key that was tried.
        GetRepositoryFile(riDelphi2);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Could find the object repository because the HKEY_LOCAL_MACHINE\\Software\\Borland\\"
                               "Delphi\\2.0 | RootDir entry was blank in the registry");
    }
    // Now RootDir has a value but no file is behind it. This is a different error, and it gives
    // the full path that was tried.
    Machine->Put("Software\\Borland\\Delphi\\2.0", "RootDir", Dirs->File("missing"));
    try {
        GetRepositoryFile(riDelphi2);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Could not find the Object Repository file " + Dirs->File("missing") + "\\Bin\\DELPHI32.DRO");
    }
}

TEST_F(Repository, AnInstalledFormReplacesTheEntriesOfItsName) {
    String root = Dirs->File("root");
    String file = RepositoryFile(root + "\\Bin", "DELPHI32.DRO",
                                 "[Repository Pages]\r\nForms=\r\n"
                                 "[C:\\Old\\MYFORM]\r\nName=Old\r\n"
                                 "[C:\\Old\\MyForms]\r\nName=Other form\r\n"
                                 "[C:\\Old\\Other]\r\nName=Kept\r\n");
    Machine->Put("Software\\Borland\\Delphi\\3.0", "RootDir", root);
    auto* icon = File("MyForm.ico");
    Delphi3().RegisterIt = true;
    Delphi3().EntryName = "My Form";
    Delphi3().Page = "Forms";
    Delphi3().EntryType = "FormTemplate";
    Delphi3().Description = "A form of the product";
    Delphi3().Author = "Norvane Tests";
    Delphi3().IconFile = icon;
    FormFile->Repository()->Register();

    TStringList sections;
    TIniFile ini(file);
    ini.ReadSections(sections);
    EXPECT_EQ(sections.Lines(),
              (std::vector<String>{"Repository Pages", "C:\\Old\\MyForms", "C:\\Old\\Other", Section()}));
    EXPECT_EQ(ini.ReadString(Section(), "Name", "?"), "My Form");
    EXPECT_EQ(ini.ReadString(Section(), "Page", "?"), "Forms");
    EXPECT_EQ(ini.ReadString(Section(), "Type", "?"), "FormTemplate");
    EXPECT_EQ(ini.ReadString(Section(), "Description", "?"), "A form of the product");
    EXPECT_EQ(ini.ReadString(Section(), "Author", "?"), "Norvane Tests");
    EXPECT_EQ(ini.ReadString(Section(), "Icon", "?"), DestDir->File("MyForm.ico"));
    EXPECT_FALSE(ini.ValueExists(Section(), "Ancestor"));
}

// Only the entries of a file of the same name go: the stem of the section's last path
// part must match, in any letter case; the pages section and other files stay.
TEST_F(Repository, OnlyEntriesOfTheSameFileNameAreRemoved) {
    const String text = "[Repository Pages]\r\nForms=\r\n"
                        "[C:\\Old\\MYFORM]\r\nName=Old\r\n"
                        "[C:\\Old\\MyForms]\r\nName=Other form\r\n"
                        "[C:\\MyForm\\Other]\r\nName=In a folder of that name\r\n"
                        "[D:\\myform]\r\nName=Another copy\r\n";
    const std::vector<String> all{"Repository Pages", "C:\\Old\\MYFORM", "C:\\Old\\MyForms", "C:\\MyForm\\Other",
                                  "D:\\myform"};
    const std::vector<std::pair<String, std::vector<String>>> cases{
        {"MyForm", {"Repository Pages", "C:\\Old\\MyForms", "C:\\MyForm\\Other"}},
        {"MyForms", {"Repository Pages", "C:\\Old\\MYFORM", "C:\\MyForm\\Other", "D:\\myform"}},
        {"Form", all},
        {"", all},
        {"Repository Pages", all},
    };
    for (const auto& [stem, kept] : cases) {
        String file = RepositoryFile(Dirs->File("stems"), "DELPHI32.DRO", text);
        RemoveRepositoryEntries(file, stem);
        TStringList sections;
        TIniFile(file).ReadSections(sections);
        EXPECT_EQ(sections.Lines(), kept) << "stem " << stem;
    }
}

TEST_F(Repository, AFileWithOnlyThePagesSectionLosesNothing) {
    String base = Dirs->File("base");
    // The key begins with the name of the form on purpose: replacing old entries looks at
    // sections, so a page with such a name has to survive.
    String file = RepositoryFile(base, "BCB.DRO", "[Repository Pages]\r\nMyForm Page=\r\n");
    User->Put("Software\\Borland\\C++Builder\\1.0\\repository", "BaseDir", base);
    auto& entry = *FormFile->Repository()->CBuilder();
    entry.RegisterIt = true;
    // This page is not in the file yet, so Register has to add it as a key beside the one already
    // there.
    entry.Page = "Projects";
    entry.Ancestor = File("Base.pas");
    FormFile->Repository()->Register();
    TIniFile ini(file);
    EXPECT_TRUE(ini.ValueExists("Repository Pages", "MyForm Page"));
    EXPECT_TRUE(ini.ValueExists("Repository Pages", "Projects"));
    EXPECT_EQ(ini.ReadString(Section(), "Ancestor", "?"), DestDir->File("Base.pas"));
}

TEST_F(Repository, FailuresAreSilentUnlessAskedFor) {
    // Not set to register: a repository that would take the entry is left as it is.
    String root = Dirs->File("root");
    const String text = "[Repository Pages]\r\nForms=\r\n[C:\\Old\\MyForm]\r\nName=Old\r\n";
    String delphi3 = RepositoryFile(root + "\\Bin", "DELPHI32.DRO", text);
    Machine->Put("Software\\Borland\\Delphi\\3.0", "RootDir", root);
    Delphi3().EntryName = "Not registered";
    Delphi3().Page = "Forms";
    FormFile->Repository()->Register();
    EXPECT_EQ(ReadTextFile(delphi3), text);
    auto& entry = *FormFile->Repository()->CBuilder();
    entry.RegisterIt = true;
    EXPECT_NO_THROW(FormFile->Repository()->Register());
    entry.RaiseExceptionOnFailure = true;
    EXPECT_THROW(FormFile->Repository()->Register(), Exception);
}

TEST_F(Repository, TheEntriesFollowTheInstalledFile) {
    String root = Dirs->File("root");
    String file = RepositoryFile(root + "\\Bin", "DELPHI32.DRO", "");
    Machine->Put("Software\\Borland\\Delphi\\2.0", "RootDir", root);
    Source("MyForm.pas", "unit MyForm;");
    BuildArchive();
    FormFile->SetIncludeFromDir(SourceDir->Path());
    FormFile->SetFileName("MyForm.pas");
    // Copied in, as the designer assigns a repository.
    TRepository settings(FormFile);
    settings.Delphi2()->RegisterIt = true;
    settings.Delphi2()->EntryName = "Installed form";
    // The settings are copied into the file's own repository, which is why the pointers differ and
    // the local object may go out of scope.
    FormFile->SetRepository(&settings);
    EXPECT_NE(FormFile->Repository(), &settings);
    EXPECT_THROW(TObjectRepositoryEntry(riDelphi2, nullptr), IEObjectRepositoryEntry);
    // Installing the group also registers the entry. The archive has to be built before this,
    // since the form is installed from it.
    Group->Install();
    EXPECT_EQ(TIniFile(file).ReadString(Section(), "Name", "?"), "Installed form");
}

}  // namespace
