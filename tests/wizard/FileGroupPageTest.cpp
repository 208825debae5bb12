// The file-group selection page: the tree of groups with their symbols, the toggle,
// the browse result, the space figures and the description, as the user works it
// through messages to the page's windows.
#include "WizardTestSupport.h"

#include "TEdit.h"
#include "TImageList.h"
#include "TMemo.h"
#include "TTestThread.h"
#include "TTreeView.h"
#include "cmp_TFileContainer.h"
#include "cmp_TInstallFile.h"
#include "ordlg_TFileGroupSelectForm.h"

#include <gtest/gtest.h>

#include <atomic>
#include <commctrl.h>
#include <dlgs.h>
#include <functional>

namespace {

// The page is opened without its dialog and worked through window messages; the results are then
// read from the windows and from the groups behind them. SetUp builds the installation with Tools
// and Samples directly below it and Extras inside Tools.
class FileGroupPageTest : public TWizardTest {
protected:
    void SetUp() override {
        TWizardTest::SetUp();
        ordlg_TFileGroupSelectForm_Initialize();
        Install = MakeInstall();
        Install->GroupName = "Estimate Ledger";
        // A fixed directory on drive C gives the installation a known drive, which the test of the
        // available space relies on while the root is current.
        Install->SetDestDirType(ddAbsolute);
        Install->SetDestDir("C:\\Ledger");
        // The order of creation is the order in the tree: below the root, Tools has index 0 and
        // Samples index 1. The tests address the nodes by these numbers, so a new group belongs
        // after them.
        Tools = Group("Tools", Install);
        Samples = Group("Samples", Install);
        Extras = Group("Extras", Tools);
    }
    void TearDown() override {
        // The components go first, while the form's unit is still initialised; the base class
        // cleans up last.
        FreeAndNil(Root);
        ordlg_TFileGroupSelectForm_Finalize();
        TWizardTest::TearDown();
    }

    // The name serves twice, as the component's name and as the text that the tree shows. The
    // container decides below which node the group appears.
    TInstallFileGroup* Group(const String& name, TInstallContainer* container) {
        auto* group = Make<TInstallFileGroup>(name, container);
        group->GroupName = name;
        return group;
    }
    // Only the size is set, because the page's figures are added up from FileSize and no file has
    // to exist on disk.
    TInstallFile* File(const String& name, TInstallContainer* group, int32_t size) {
        auto* file = Make<TInstallFile>(name, group);
        file->FileSize = size;
        return file;
    }
    // The page as its dialog shows it: made, its window made, refreshed.
    TFileGroupSelectForm* OpenPage() {
        Page = Construct<TFileGroupSelectForm>(Application);
        Page->HandleNeeded();
        Page->Refresh();
        return Page;
    }

    TTreeView& Tree() const { return *Page->GroupListBox; }
    // Without a parent the index counts the top-level nodes, so Node(Node(nullptr, 0), 1) is the
    // second group below the root, Samples.
    TTreeNode* Node(TTreeNode* parent, int index) const {
        return parent ? parent->Item(index) : Tree().Items()->Item(index);
    }
    // The state image the tree's window shows for the node.
    int ShownState(TTreeNode* node) const {
        // The window is asked rather than the node object, so a symbol that was changed in the
        // object but never reached the tree control is noticed.
        LRESULT state = SendMessageA(Tree().Handle(), TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(node->ItemId()),
                                     TVIS_STATEIMAGEMASK);
        // The index of the state image sits in bits 12 to 15 of the item state: a state of 0x2000
        // gives 2, the symbol of an excluded group.
        return static_cast<int>((state & TVIS_STATEIMAGEMASK) >> 12);
    }
    // The user selects a node with the mouse: the selection moves, then the click is
    // reported to the tree's parent window.
    void ClickNode(TTreeNode* node) {
        HWND tree = Tree().Handle();
        // Selecting by message moves the caret but produces no click notification, so the NM_CLICK
        // has to be sent separately. It comes second because the page should find the new node
        // selected when it hears of the click.
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(node->ItemId()));
        NMHDR header{tree, 0, static_cast<UINT>(NM_CLICK)};
        SendMessageA(GetParent(tree), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
    }
    void ClickButton(const String& name) {
        // OpenPage makes the window without showing it, so the first click on a button shows the
        // page.
        if (!IsWindowVisible(Page->Handle())) Page->Show();
        Click(Page, name);
    }
    bool ButtonEnabled(const String& name) const { return IsWindowEnabled(ButtonWindow(Page, name)) != 0; }

    TInstall* Install = nullptr;
    TInstallFileGroup* Tools = nullptr;
    TInstallFileGroup* Samples = nullptr;
    TInstallFileGroup* Extras = nullptr;
    TFileGroupSelectForm* Page = nullptr;
};

}  // namespace

TEST_F(FileGroupPageTest, ThePageIsShownOnlyForTheInstallTypesThatLetTheUserChoose) {
    struct Case {
        TInstallType Type;
        bool Skipped;
    };
    OpenPage();
    for (Case c : {Case{itFull, true}, Case{itDefault, true}, Case{itCompact, true}, Case{itAlways, false},
                   Case{itCustom, false}}) {
        SCOPED_TRACE(static_cast<int>(c.Type));
        Install->SetCurrentInstallType(c.Type);
        EXPECT_EQ(Page->SkipPage(), c.Skipped);
    }
    // The install type is still itCustom from the last round, which did not skip the page. The
    // result therefore comes from the missing container alone.
    Page->Container = nullptr;
    EXPECT_TRUE(Page->SkipPage());
}

TEST_F(FileGroupPageTest, TheTreeShowsTheGroupsWithTheirInclusion) {
    Install->SetCurrentInstallType(itCustom);
    // The set does not contain itCustom, the current type, and yet the group must appear with
    // symbol 1.
    Tools->SetInstallTypes({itFull});  // chosen by hand in a custom install: included
    Samples->SetInclude(false);
    OpenPage();
    // Only the top level is counted here: the tree holds four nodes, but three of them lie below
    // the root.
    ASSERT_EQ(Tree().Items()->Count(), 1);
    TTreeNode* root = Node(nullptr, 0);
    EXPECT_EQ(root->Text(), "Estimate Ledger");
    EXPECT_EQ(root->Data(), Install);
    // Direct children only; Extras is counted below Tools.
    ASSERT_EQ(root->Count(), 2);
    TTreeNode* tools = Node(root, 0);
    TTreeNode* samples = Node(root, 1);
    EXPECT_EQ(tools->Text(), "Tools");
    EXPECT_EQ(tools->Data(), Tools);
    ASSERT_EQ(tools->Count(), 1);
    EXPECT_EQ(Node(tools, 0)->Data(), Extras);
    // Included 1, excluded 2, the installation itself always included.
    EXPECT_EQ(ShownState(root), 1);
    EXPECT_EQ(ShownState(tools), 1);
    EXPECT_EQ(ShownState(samples), 2);
    EXPECT_EQ(ShownState(Node(tools, 0)), 1);
    // One level open, the root selected and current.
    EXPECT_TRUE(root->Expanded());
    EXPECT_FALSE(tools->Expanded());
    EXPECT_EQ(Tree().Selected(), root);
    EXPECT_EQ(Page->CurrentGroup(), Install);
    // The tree draws from a live list of the three symbols.
    auto shown = reinterpret_cast<HIMAGELIST>(SendMessageA(Tree().Handle(), TVM_GETIMAGELIST, TVSIL_STATE, 0));
    EXPECT_EQ(ImageList_GetImageCount(shown), 3);
}

TEST_F(FileGroupPageTest, TogglingAGroupTwiceRestoresItsFlagAndSymbol) {
    OpenPage();
    // The same node is used through both toggles: a toggle changes its symbol in place and does
    // not rebuild the tree.
    TTreeNode* samples = Node(Node(nullptr, 0), 1);
    ClickNode(samples);
    ASSERT_EQ(Page->CurrentGroup(), Samples);
    ClickButton("ToggleBtn");
    EXPECT_FALSE(Samples->Include());
    EXPECT_EQ(ShownState(samples), 2);
    ClickButton("ToggleBtn");
    EXPECT_TRUE(Samples->Include());
    EXPECT_EQ(ShownState(samples), 1);
    // Moving through the tree writes nothing.
    ClickNode(Node(Node(nullptr, 0), 0));
    EXPECT_TRUE(Tools->Include());
    EXPECT_TRUE(Samples->Include());
}

TEST_F(FileGroupPageTest, TheGroupsPermissionsEnableTheButtons) {
    Samples->AllowChoice = false;
    Samples->AllowChangeDir = false;
    OpenPage();
    // Tools, whose permissions are untouched, comes first, so that the second click has to turn
    // enabled buttons off.
    ClickNode(Node(Node(nullptr, 0), 0));
    EXPECT_TRUE(ButtonEnabled("ToggleBtn"));
    EXPECT_TRUE(ButtonEnabled("BrowseBtn"));
    ClickNode(Node(Node(nullptr, 0), 1));
    EXPECT_FALSE(ButtonEnabled("ToggleBtn"));
    EXPECT_FALSE(ButtonEnabled("BrowseBtn"));
}

TEST_F(FileGroupPageTest, ABrowsedFileGivesTheCurrentGroupItsDirectory) {
    struct Case {
        String Chosen, Dir;
    };
    OpenPage();
    ClickNode(Node(Node(nullptr, 0), 0));
    // The part after the last backslash is dropped, whether it is a pattern or a real file name:
    // "C:\Apps\Tool\*." gives "C:\Apps\Tool". A drive's root keeps no backslash, so "D:\*." gives
    // "D:".
    for (const Case& c : {Case{"C:\\Apps\\Tool\\*.", "C:\\Apps\\Tool"}, Case{"D:\\*.", "D:"},
                          Case{"E:\\Data\\readme.txt", "E:\\Data"}}) {
        SCOPED_TRACE(c.Chosen);
        // Reset in every round, so that ddAbsolute can only come from the call that follows and
        // not from the round before.
        Tools->SetDestDirType(ddProgramFilesDir);
        Page->ApplyBrowsedFile(c.Chosen);
        EXPECT_EQ(Tools->DestDirType(), ddAbsolute);
        EXPECT_EQ(Tools->DestDir(), c.Dir);
    }
    // The label is checked after an explicit update. It then shows the last case in lower case,
    // while the group's DestDir keeps "E:\Data" as chosen.
    Page->UpdateInfo();
    EXPECT_EQ(Page->DirectoryLabel->Text(), "e:\\data");  // shown in lower case
    // Only the current group is given the directory; the installation around it keeps its own.
    EXPECT_EQ(Install->DestDir(), "C:\\Ledger");
}

TEST_F(FileGroupPageTest, TheSpaceRequiredCountsTheIncludedFilesOfTheWholeInstallation) {
    // The included files add up to 1,000,000 + 200,000 + 34,567 = 1,234,567. Extra lies two levels
    // down, so the sum has to descend through the groups, and the 999 of the excluded Samples
    // would make it 1,235,566.
    File("Main", Install, 1000000);
    File("Tool", Tools, 200000);
    File("Extra", Extras, 34567);
    File("Sample", Samples, 999);
    Samples->SetInclude(false);
    OpenPage();
    EXPECT_EQ(Page->SpaceRequiredLabel->Caption(), "1,234,567 Bytes");
    ClickNode(Node(Node(nullptr, 0), 0));  // the figure is the installation's, whichever group is current
    EXPECT_EQ(Page->SpaceRequiredLabel->Caption(), "1,234,567 Bytes");
}

TEST_F(FileGroupPageTest, TheSpaceAvailableIsThatOfTheCurrentGroupsDrive) {
    Tools->SetDestDirType(ddAbsolute);
    // A network path has no drive letter, so no free space can be found for it and the figure is
    // -1.
    Tools->SetDestDir("\\\\server\\share\\tools");
    OpenPage();
    // The root is current after opening, so this is the space on drive C. The number differs from
    // machine to machine, which is why only its unit and the absence of -1 are checked.
    String onC = Page->SpaceAvailableLabel->Caption();
    EXPECT_NE(onC, "-1 Bytes");
    EXPECT_EQ(onC.substr(onC.size() - 6), " Bytes");
    ClickNode(Node(Node(nullptr, 0), 0));
    EXPECT_EQ(Page->SpaceAvailableLabel->Caption(), "-1 Bytes");
    EXPECT_EQ(DriveFreeBytes(""), -1);
    // Beyond what a signed 32-bit count can hold the figure is still right.
    EXPECT_EQ(FormatBytes(5000000000LL), "5,000,000,000 Bytes");
}

TEST_F(FileGroupPageTest, TheDescriptionIsShownOnlyForAGroupThatHasOne) {
    TStringList lines;
    lines.Add("The tools of the ledger.");
    lines.Add("Second line.");
    Tools->SetDescription(&lines);
    OpenPage();
    // After opening, the installation is current, and it has been given no description.
    EXPECT_FALSE(Page->DescriptionMemo->Visible());
    EXPECT_FALSE(Page->GroupDescLabel->Visible());
    ClickNode(Node(Node(nullptr, 0), 0));
    EXPECT_TRUE(Page->DescriptionMemo->Visible());
    EXPECT_TRUE(Page->GroupDescLabel->Visible());
    EXPECT_EQ(Page->DescriptionMemo->Lines()->Lines(), lines.Lines());
    // Moving on to a group without a description has to hide the memo again, not leave the text of
    // Tools standing.
    ClickNode(Node(Node(nullptr, 0), 1));
    EXPECT_FALSE(Page->DescriptionMemo->Visible());
}

TEST_F(FileGroupPageTest, ComingBackRebuildsTheTreeButKeepsTheChoices) {
    OpenPage();
    ClickNode(Node(Node(nullptr, 0), 1));
    ClickButton("ToggleBtn");
    Page->Refresh();
    // Samples was current before the refresh; the rebuilt tree starts at the root again.
    EXPECT_EQ(Page->CurrentGroup(), Install);
    // The node is looked up afresh, because nodes fetched before a refresh belong to the old tree.
    // Its symbol 2 can only come from the flag kept in the group.
    EXPECT_EQ(ShownState(Node(Node(nullptr, 0), 1)), 2);
    EXPECT_FALSE(Samples->Include());
}

TEST_F(FileGroupPageTest, APageWithoutASuitableContainerRefusesToFillItsTree) {
    OpenPage();
    Page->Container = nullptr;
    EXPECT_THROW(Page->FillTree(), Exception);
    // A dialog manager can be set as the page's container but is no TFileContainer, so this
    // reaches the check of the type rather than the one for null.
    auto* folder = Make<TDialogManager>("NotAGroup", Install);
    Page->Container = folder;
    try {
        Page->FillTree();
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Container for FileGroupSelectForm must be TFileContainer descendant");
    }
}

namespace {

// The file dialog that a thread shows, found by its window class among the thread's
// windows.
BOOL CALLBACK NoteFileDialog(HWND window, LPARAM data) {
    // Sixteen characters are enough for the name sought; a longer class name is cut off and simply
    // does not match.
    char name[16] = "";
    // "#32770" is the window class of Windows dialogs. The visibility check passes over a dialog
    // that has been created but is not yet on show.
    if (GetClassNameA(window, name, sizeof name) && String(name) == "#32770" && IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(data) = window;
        // Ends the enumeration, so the first match is the one kept.
        return FALSE;
    }
    return TRUE;
}

// Gives null as long as no dialog is up, which lets the caller ask again.
HWND FindFileDialog(DWORD thread) {
    HWND found = nullptr;
    EnumThreadWindows(thread, &NoteFileDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

}  // namespace

// Waits (generously) for the file dialog of the GUI thread and hands it to Answer,
// from another thread: the dialog runs its own loop on the GUI thread meanwhile.
class TFileDialogAnswer {
public:
    // Make this on the GUI thread, before the click that opens the dialog: the constructor notes
    // the calling thread's id and starts looking at once, and the click does not return until the
    // dialog is closed.
    explicit TFileDialogAnswer(std::function<void(HWND)> answer)
        : FThread([this, gui = GetCurrentThreadId(), answer] {
              // 600 rounds with a pause of 100 ms make about a minute. If no dialog has appeared
              // by then, the thread ends with FSeen still false and the test fails at Seen.
              for (int i = 0; i < 600 && !FSeen; ++i) {
                  if (HWND dialog = FindFileDialog(gui)) {
                      FSeen = true;
                      answer(dialog);
                  } else {
                      Sleep(100);
                  }
              }
          }) {}
    // The thread uses FSeen through this, so the object must not go before the thread has ended.
    ~TFileDialogAnswer() { FThread.Join(); }
    TFileDialogAnswer(const TFileDialogAnswer&) = delete;
    TFileDialogAnswer& operator=(const TFileDialogAnswer&) = delete;
    // Joins first, so false means that the search has run out and not that it is still going on.
    // The destructor joins once more afterwards, so Join has to bear a second call.
    bool Seen() {
        FThread.Join();
        return FSeen;
    }

private:
    // Must stay declared before FThread: members are initialised in order of declaration, and the
    // thread may read the flag as soon as it starts.
    std::atomic<bool> FSeen{false};
    TTestThread FThread;
};

TEST_F(FileGroupPageTest, ACancelledBrowseChangesNothingButRefreshesTheInformation) {
    OpenPage();
    ClickNode(Node(Node(nullptr, 0), 0));
    // Set after the node was clicked, so the label does not know this directory yet. When it shows
    // it at the end, the refresh after the cancelled dialog has put it there.
    Tools->SetDestDirType(ddAbsolute);
    Tools->SetDestDir("C:\\Tools Before");
    // Posted, not sent, so the helper thread does not wait for the dialog to handle it.
    TFileDialogAnswer cancel([](HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); });
    ClickButton("BrowseBtn");
    EXPECT_TRUE(cancel.Seen());
    EXPECT_EQ(Tools->DestDir(), "C:\\Tools Before");
    EXPECT_EQ(Tools->DestDirType(), ddAbsolute);
    EXPECT_EQ(Page->DirectoryLabel->Text(), "c:\\tools before");
}

TEST_F(FileGroupPageTest, AConfirmedBrowseGivesTheGroupTheChosenDirectory) {
    TTempDir chosen("browse");
    OpenPage();
    ClickNode(Node(Node(nullptr, 0), 1));
    String typed = chosen.File("pick.me");
    TFileDialogAnswer confirm([typed](HWND dialog) {
        // The file name box of the dialog (cmb13 in the explorer style, edt1 in the old).
        if (!SetDlgItemTextA(dialog, cmb13, typed.c_str())) SetDlgItemTextA(dialog, edt1, typed.c_str());
        // The text is already in the box by now, since setting it returns only when done; the
        // posted OK is handled after it.
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    ClickButton("BrowseBtn");
    EXPECT_TRUE(confirm.Seen());
    EXPECT_EQ(Samples->DestDirType(), ddAbsolute);
    // The typed path ends in pick.me, and only the directory before it reaches the group.
    EXPECT_EQ(Samples->DestDir(), chosen.Path());
    EXPECT_EQ(Page->DirectoryLabel->Text(), LowerCase(chosen.Path()));
}
