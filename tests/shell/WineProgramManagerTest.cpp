// The Program Manager service of the prefix's own desktop, in a copy of the prefix set
// to Windows NT 3.51 (the shell_progman_nt351 test): it makes a group as a folder of
// the Programs menu and an item as a link file in it, and answers no request for a
// group's contents.
#include "ShellTestSupport.h"
#include "routines_ShellFolders.h"
#include "routines_Strings.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

bool OnNT351() { return std::getenv("NORVANE_E2E_PRIVATE_PREFIX") && GetWindowsVersionKind() == wkWindowsNT35; }

// The desktop may still be starting: its service answers once it runs.
void WaitForProgramManager(TProgramManager& pm) {
    for (DWORD start = GetTickCount(); GetTickCount() - start < 60000; Sleep(200)) {
        try {
            pm.Connect();
            return;
        } catch (const EKRPMCannotOpen&) {
        }
    }
    pm.Connect();
}

class WineProgramManager : public TShellRunTest {
protected:
    void SetUp() override {
        if (!OnNT351()) GTEST_SKIP() << "runs in a prefix copy set to Windows NT 3.51";
        TShellRunTest::SetUp();
        FSetUp = true;
        WaitForProgramManager(*GlobalProgramManager);
    }
    void TearDown() override {
        if (FSetUp) TShellRunTest::TearDown();
        FSetUp = false;
    }
    static String ProgramsFolder(const String& group) { return AddBackslash(GetProgramsDir()) + group; }

private:
    bool FSetUp = false;
};

TEST_F(WineProgramManager, NamesWithCommasAndParenthesesMakeTheirGroupAndItem) {
    String target = DestDir->File("readme.txt");
    WriteTextFile(target, "Read me first.");
    const String group = FolderName + ", Utilities (NT)";
    GlobalProgramManager->CreateGroup(group);
    GlobalProgramManager->AddItem(target, "Readme (English)", "", 0, DestDir->Path(), "");
    TLinkContents link = ReadLink(ProgramsFolder(group) + "\\Readme (English).lnk");
    EXPECT_EQ(link.Path, target);
    EXPECT_EQ(link.WorkingDirectory, DestDir->Path());
    RemoveTree(ProgramsFolder(group));
}

// Typed as a folder, a text that closes the command and opens another one stays the
// name of one group: the user's Startup folder is not deleted.
TEST_F(WineProgramManager, AHostileFolderNameDeletesNoGroup) {
    String startup = ProgramsFolder("Startup");
    ASSERT_TRUE(ForceDirectories(startup));
    WriteTextFile(startup + "\\norvane-sentinel.txt", "kept");
    String target = DestDir->File("tool.txt");
    WriteTextFile(target, "a tool");
    const String hostile = FolderName + ",8)][DeleteGroup(Startup";
    GlobalProgramManager->CreateGroup(hostile);
    GlobalProgramManager->AddItem(target, "Tool", "", 0, DestDir->Path(), "");
    EXPECT_TRUE(FileExists(startup + "\\norvane-sentinel.txt"));
    EXPECT_TRUE(FileExists(ProgramsFolder(hostile) + "\\Tool.lnk"));
    // One that cannot be carried is refused.
    EXPECT_THROW(GlobalProgramManager->CreateGroup(FolderName + "\")][DeleteGroup(\"Startup"), EKRPMCannotCreateGroup);
    EXPECT_TRUE(FileExists(startup + "\\norvane-sentinel.txt"));
    DeleteFile(startup + "\\norvane-sentinel.txt");
    RemoveTree(ProgramsFolder(hostile));
}

// On Windows NT 3.51 a shortcut in automatic mode becomes an item of the group named
// after the main folder; an item Program Manager refuses is an error, not a link
// recorded as made.
TEST_F(WineProgramManager, AnAutomaticShortcutBecomesAnItemOrAnError) {
    Source("readme.txt", "Read me first.");
    BuildArchive();
    auto* readme = File("readme.txt");
    Group->Install();
    auto* link = Make<TInstallMainLink>("Link1");
    link->SetObjectLink(readme);
    link->Install();
    TLinkContents contents = ReadLink(FolderDir() + "\\readme.lnk");
    EXPECT_EQ(contents.Path, DestDir->File("readme.txt"));
    EXPECT_EQ(contents.WorkingDirectory, DestDir->Path());
    EXPECT_EQ(Records("Files"), (std::vector<String>{DestDir->File("readme.txt"), FolderDir() + "\\readme.lnk"}));

    // Program Manager finds no program to run: it refuses the item.
    auto* missing = Make<TInstallMainLink>("Link2");
    missing->SetObjectLink(File("missing.txt"));
    EXPECT_THROW(missing->Install(), EKRPMCannotAddItem);
    EXPECT_FALSE(FileExists(FolderDir() + "\\missing.lnk"));
    EXPECT_EQ(Records("Files").size(), 2u);
}

}  // namespace
