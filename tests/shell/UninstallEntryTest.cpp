#include "ShellTestSupport.h"
#include "routines_Strings.h"
#include "cmp_TUninstallEXE.h"

#include <gtest/gtest.h>

namespace {

class UninstallEntry : public TShellRunTest {};

TEST_F(UninstallEntry, NamesTheProductAndTheCommandWithTheQuotedPath) {
    Install->Information()->ProductName = ProductName + " Sample App";
    ProductName = Install->Information()->ProductName;
    Source("uninstall.exe", "uninstall program");
    Source("app.txt", "the product");
    BuildArchive();
    File("app.txt");
    auto* uninstaller = Make<TUninstallEXE>("UninstallEXE2", Group);
    uninstaller->SetIncludeFromDir(SourceDir->Path());
    uninstaller->SetFileName("uninstall.exe");
    uninstaller->SetDestName("uninstall.exe");
    EXPECT_TRUE(uninstaller->Net());
    Group->Install();
    EXPECT_EQ(ReadTextFile(DestDir->File("uninstall.exe")), "uninstall program");
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, UninstallKey(), "DisplayName"), ProductName);
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, UninstallKey(), "UninstallString"),
              Quoted(DestDir->File("uninstall.exe")) + " " + ProductName);
    // The uninstall program is not among the files it removes.
    EXPECT_EQ(Records("Files"), (std::vector<String>{DestDir->File("app.txt")}));
}

TEST_F(UninstallEntry, TheDestinationAtTheTimeOfWritingIsRegistered) {
    auto* uninstaller = Make<TUninstallEXE>("UninstallEXE2", Group);
    uninstaller->SetDestName("uninstall.exe");
    TTempDir chosen("chosen");
    // The directory changes after the component got its DestName, so a path worked out in
    // SetDestName would still name the old directory.
    Group->SetDestDir(chosen.Path());
    uninstaller->WriteUninstallInfo(UninstallKey());
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, UninstallKey(), "UninstallString"),
              Quoted(chosen.File("uninstall.exe")) + " " + ProductName);
}

TEST_F(UninstallEntry, WithoutATInstallNothingIsWritten) {
    auto* uninstaller = Make<TUninstallEXE>("UninstallEXE2", Group);
    Install->Free();
    // The object is gone, so the pointer is cleared with it and the fixture's member does not
    // dangle.
    Install = nullptr;
    try {
        uninstaller->WriteUninstallInfo(UninstallKey());
        // FAIL returns from the test, so the registry check at the end is reached only through the
        // catch.
        FAIL() << "no exception";
    } catch (const IEUninstallEXE& e) {
        EXPECT_EQ(e.Message(),
                  "UninstallEXE2 could not write information about the uninstall to the registry because there was "
                  "no TInstall component");
    }
    EXPECT_FALSE(RegValueExists(HKEY_LOCAL_MACHINE, UninstallKey(), "DisplayName"));
}

// Placed in the designer, the component takes the uninstall program of the
// component set's directory, found on the library search path.
TEST_F(UninstallEntry, PlacedInTheDesignerItFindsTheComponentSetsProgram) {
    TTempDir componentSet("set");
    WriteTextFile(componentSet.File("N32V30.TXT"), "marker");
    WriteTextFile(componentSet.File("uninstall.exe"), "program");
    struct Case {
        const char* Label;
        String SearchPath;
        String Dir;
    };
    // The first path has a directory without the program in front and a backslash at its end; the
    // directory is expected back without that backslash.
    const std::vector<Case> cases{{"found", "C:\\nowhere;" + componentSet.Path() + "\\", componentSet.Path()},
                                  {"no search path", "", ""},
                                  {"not on it", "C:\\nowhere", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        TPrivateRegistryRoot user(HKEY_CURRENT_USER);
        if (!c.SearchPath.empty()) user.Put("Software\\Borland\\C++Builder\\1.0\\Library", "SearchPath", c.SearchPath);
        // Design mode is on only while the component is made, so values found later must have been
        // set during its construction.
        Root->SetDesigning(true);
        auto* uninstaller = Make<TUninstallEXE>(UniqueName("UninstallEXE"));
        Root->SetDesigning(false);
        EXPECT_EQ(uninstaller->IncludeFromDir(), c.Dir);
        EXPECT_EQ(uninstaller->FileName(), c.Dir.empty() ? "" : "uninstall.exe");
        EXPECT_EQ(uninstaller->DestName(), c.Dir.empty() ? "" : "uninstall.exe");
        uninstaller->Free();
    }
}

}  // namespace
