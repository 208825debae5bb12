/*
 * Drives TProgramManager against a test server that stands in for Program Manager and records the
 * commands it receives. The tests create groups, add and replace items, and compare both the
 * fields read back and the exact command texts. Others check what happens when a command is
 * rejected, too long or pointless, and when no server answers. Each test gets a new server and
 * client.
 */
#include "ShellTestSupport.h"

#include <gtest/gtest.h>

namespace {

class ProgramManager : public ::testing::Test {
protected:
    // The server must exist first, since the client is obtained from it; TearDown goes the other
    // way round, so the client never outlives its server.
    void SetUp() override { Server = std::make_unique<TProgmanServer>(); PM = Server->Client(); }
    void TearDown() override {
        PM.reset();
        Server.reset();
    }
    std::unique_ptr<TProgmanServer> Server;
    TOwned<TProgramManager> PM;
};

TEST_F(ProgramManager, MakesAGroupWithItemsAndReadsTheirFields) {
    PM->CreateGroup("Tools");
    EXPECT_EQ(PM->CurrentGroup(), "Tools");
    EXPECT_EQ(PM->ItemCount(), 0);
    EXPECT_EQ(PM->FindItem("Editor"), -1);
    PM->AddItem("\"C:\\Tools\\edit.exe\" /new", "Editor", "C:\\Tools\\edit.ico", 2, "\"C:\\Tools\"", "");
    PM->AddItem("\"C:\\Tools\\calc.exe\" ", "Calculator", "", 0, "\"C:\\Tools\"", "");
    ASSERT_EQ(PM->ItemCount(), 2);
    // Item numbers start at 1, and -1 means not found.
    EXPECT_EQ(PM->FindItem("Calculator"), 2);
    // Names are compared exactly.
    EXPECT_EQ(PM->FindItem("calculator"), -1);
    EXPECT_EQ(PM->GetItemName(1), "Editor");
    // Only a quote at the very start or end is taken off. This command line begins with one but
    // ends in /new, so the quote after edit.exe stays.
    EXPECT_EQ(PM->GetItemCommandLine(1), "C:\\Tools\\edit.exe\" /new");
    EXPECT_EQ(PM->GetItemDefaultDir(1), "C:\\Tools");
    EXPECT_EQ(PM->GetItemIconPath(1), "C:\\Tools\\edit.ico");
    // AddItem sends the position blank, as the two empty fields after the icon index, so 10 and 20
    // come from the server.
    EXPECT_EQ(PM->GetItemX(1), "10");
    EXPECT_EQ(PM->GetItemY(1), "20");
    EXPECT_EQ(PM->GetItemIconIndex(1), "2");
    EXPECT_EQ(PM->GetItemHotKey(1), "");
    // Line 0 is the group's own line; beyond the items there is nothing.
    EXPECT_EQ(PM->GetItemField(0, 1), "");
    EXPECT_EQ(PM->GetItemField(3, 1), "");
    // A ShowGroup precedes each AddItem because Program Manager adds items to the active group.
    std::vector<String> commands = Server->Commands();
    EXPECT_EQ(commands, (std::vector<String>{
                            "[CreateGroup(\"Tools\")]", "[ShowGroup(Tools,8)]",
                            "[AddItem(\"C:\\Tools\\edit.exe\" /new,Editor,C:\\Tools\\edit.ico,2,,,\"C:\\Tools\",)]",
                            "[ShowGroup(Tools,8)]",
                            "[AddItem(\"C:\\Tools\\calc.exe\" ,Calculator,,0,,,\"C:\\Tools\",)]"}));
}

TEST_F(ProgramManager, AReplacedItemGivesItsPlaceToTheNextOne) {
    PM->CreateGroup("Suite");
    PM->AddItem("a.exe", "First", "", 0, "", "");
    PM->AddItem("b.exe", "Second", "", 0, "", "");
    // Replacing removes the item at once, which leaves only Second, and keeps its place for the
    // next AddItem: c.exe becomes item 1 and Second is item 2 again.
    PM->ReplaceItem("First");
    EXPECT_EQ(PM->ItemCount(), 1);
    PM->AddItem("c.exe", "First", "", 0, "", "");
    ASSERT_EQ(PM->ItemCount(), 2);
    EXPECT_EQ(PM->GetItemName(1), "First");
    EXPECT_EQ(PM->GetItemCommandLine(1), "c.exe");
    EXPECT_EQ(PM->GetItemName(2), "Second");
}

TEST_F(ProgramManager, CreatingAnExistingGroupOpensItAndListsEveryGroup) {
    PM->CreateGroup("One");
    PM->AddItem("a.exe", "A", "", 0, "", "");
    PM->CreateGroup("Two");
    // The count of 1 below shows that the existing group was opened with its item, not made anew.
    PM->CreateGroup("One");
    EXPECT_EQ(PM->CurrentGroup(), "One");
    EXPECT_EQ(PM->ItemCount(), 1);
    TStringList groups;
    groups.Add("stale");
    PM->GetGroups(&groups);
    EXPECT_EQ(groups.Lines(), (std::vector<String>{"One", "Two"}));
}

TEST_F(ProgramManager, RejectedCommandsRaiseAndKeepTheCurrentGroup) {
    PM->CreateGroup("Kept");
    try {
        PM->CreateGroup("Rejected group");
        FAIL() << "no exception";
    } catch (const EKRPMCannotCreateGroup& e) {
        EXPECT_EQ(e.Group, "Rejected group");
        EXPECT_EQ(e.Message(),
                  "The TProgramManager object was unable to create the following program group: Rejected group");
    }
    // The failed creation must not change the current group, or later items would go to a group
    // that does not exist.
    EXPECT_EQ(PM->CurrentGroup(), "Kept");
    // An item the server does not know cannot be replaced.
    EXPECT_THROW(PM->ReplaceItem("Missing"), EKRPMCannotReplaceItem);
    EXPECT_EQ(PM->CurrentGroup(), "Kept");
    // A blank item name is refused; the message carries the group and the command.
    try {
        PM->AddItem("x.exe", "", "", 0, "", "");
        FAIL() << "no exception";
    } catch (const EKRPMCannotAddItem& e) {
        EXPECT_EQ(e.Group, "Kept");
        // Blank fields keep their commas, because Program Manager tells the arguments apart by
        // position.
        EXPECT_EQ(e.Arguments, "[AddItem(x.exe,,,0,,,,)]");
        EXPECT_NE(e.Message().find("group: Kept."), String::npos);
    }
}

TEST_F(ProgramManager, AnItemNameWithPercentSignsStaysInTheMessage) {
    // The name contains %s, so it must be inserted as data and never be read as a format itself.
    EKRPMCannotAddItem e("Group", "100% %s", "[AddItem()]");
    EXPECT_EQ(e.Message(),
              "The TProgramManager object was unable to add the following program item: 100% %s to the following "
              "group: Group. The arguments passed to  Program Manager were: [AddItem()]");
}

TEST_F(ProgramManager, ACommandLongerThanProgramManagerTakesIsRefusedUnsent) {
    PM->CreateGroup("Long");
    String longPath(300, 'x');
    EXPECT_THROW(PM->AddItem(longPath, "Item", "", 0, "", ""), EKRPMCannotAddItem);
    std::vector<String> commands = Server->Commands();
    ASSERT_FALSE(commands.empty());
    // The last command recorded is the ShowGroup, so the long AddItem raised its error before
    // anything of it was sent.
    EXPECT_EQ(commands.back(), "[ShowGroup(Long,8)]");
    EXPECT_EQ(PM->ItemCount(), 0);
}

TEST_F(ProgramManager, AGroupWithoutDataLeavesNoCurrentGroupAndNothingIsSent) {
    PM->CreateGroup("NoData here");
    EXPECT_EQ(PM->CurrentGroup(), "");
    EXPECT_EQ(PM->ItemCount(), 0);
    // The count is taken after the failed opening; if it is unchanged later, nothing was sent.
    // Without a current group, AddItem and ReplaceItem return quietly instead of raising.
    size_t sent = Server->Commands().size();
    PM->AddItem("a.exe", "A", "", 0, "", "");
    PM->ReplaceItem("A");
    EXPECT_EQ(Server->Commands().size(), sent);
    // An empty name creates nothing.
    PM->CreateGroup("");
    EXPECT_EQ(Server->Commands().size(), sent);
}

TEST(ProgramManagerWithoutServer, EveryOperationTriesToConnectAgain) {
    TOwned<TProgramManager> pm(Construct<TProgramManager>(nullptr));
    // A unique service name makes sure that no server answers. It is set before the first
    // operation, because connecting is left to the operations and not done on construction.
    pm->ServiceName = UniqueName("NobodyServesThis");
    EXPECT_THROW(pm->CreateGroup("A"), EKRPMCannotOpen);
    EXPECT_FALSE(pm->Connected());
    TStringList groups;
    EXPECT_THROW(pm->GetGroups(&groups), EKRPMCannotOpen);
    try {
        pm->ReadGroup("A");
    } catch (const EKRPMError& e) {
        EXPECT_EQ(e.Message(), "The TProgramManager object was unable to establish a link with Program Manager");
    }
}

TEST(ProgramManagerText, StripQuotes) {
    // At most one quote goes from each end, and a text that is a single quote must become empty
    // without a second removal.
    const std::vector<std::pair<String, String>> cases{
        {"\"", ""}, {"\"\"", ""}, {"plain", "plain"}, {"\"quoted\"", "quoted"}, {"\"open", "open"},
        {"close\"", "close"}, {"", ""}};
    for (const auto& [text, expected] : cases) EXPECT_EQ(TProgramManager::StripQuotes(text), expected) << text;
}

}  // namespace
