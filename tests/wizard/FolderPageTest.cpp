// The program-folder selection page: the existing Programs folders, the folder
// name in the edit box and its way into the main link group.
#include "ShellTestSupport.h"
#include "WizardTestSupport.h"

#include "TEdit.h"
#include "TListBox.h"
#include "cmp_TInstallShellLink.h"
#include "ordlg_TSelectFolderForm.h"
#include "routines_ShellFolders.h"

#include <gtest/gtest.h>

namespace {

// Two sub-folders of the Programs menu of the tests' own, with names that no other
// program of the run uses; removed again at the end.
class TProgramFolders {
public:
    // The process id keeps the names of parallel runs apart. The two names also differ in case:
    // compared byte by byte, "Wizard..." would come before "wizard...", but without regard to case
    // "A" comes before "b". Later is created first, so the order of creation does not give the
    // right answer either.
    TProgramFolders() {
        String tag = IntToStr(static_cast<int>(GetCurrentProcessId()));
        Later = "Wizard Test " + tag + " b";
        Earlier = "wizard test " + tag + " A";
        for (const String& name : {Later, Earlier}) CreateDirectoryA(Path(name).c_str(), nullptr);
    }
    ~TProgramFolders() {
        // RemoveDirectoryA removes only empty folders, so a test that puts something into them has
        // to clear it out first.
        for (const String& name : {Later, Earlier}) RemoveDirectoryA(Path(name).c_str());
    }
    // A copy would remove the folders a second time, or while the original still needs them.
    TProgramFolders(const TProgramFolders&) = delete;
    TProgramFolders& operator=(const TProgramFolders&) = delete;

    static String Path(const String& name) { return IncludeTrailingBackslash(GetProgramsDir()) + name; }
    String Later, Earlier;
};

// The folder page on a Windows without the Explorer shell, where Program Manager
// keeps the program groups.
class TProgramManagerFolderForm : public TSelectFolderForm {
    DECLARE_CLASS(TProgramManagerFolderForm, TSelectFolderForm)
public:
    // Makes the page take its Program Manager way on whatever Windows the tests run.
    TWindowsVersionKind WindowsVersionKind() override { return wkWindowsNT35; }
};
IMPLEMENT_COMPONENT(TProgramManagerFolderForm, TSelectFolderForm, nullptr)

class FolderPageTest : public TWizardTest {
protected:
    // The tests compare three places that the page has to keep in step: the text in the edit's
    // window, the folder list and the DestDir of the link group. The group's destination is left
    // unset here; a test that needs one sets it before OpenPage, whose refresh reads it.
    void SetUp() override {
        TWizardTest::SetUp();
        ordlg_TSelectFolderForm_Initialize();
        Install = MakeInstall();
        Folder = Make<TMainLinkGroup>("MainFolder1", Install);
    }
    void TearDown() override {
        // As the components may depend on the form's unit, they are freed before it is finalised.
        FreeAndNil(Root);
        ordlg_TSelectFolderForm_Finalize();
        TWizardTest::TearDown();
    }

    template <class F = TSelectFolderForm>
    TSelectFolderForm* OpenPage() {
        // Page is set before Refresh is called, so a test can still look at the form when the
        // refresh throws.
        Page = Construct<F>(Application);
        Page->HandleNeeded();
        Page->Refresh();
        return Page;
    }
    TStrings& Folders() const { return *Page->FolderListBox->Items(); }
    String EditText() const {
        char text[MAX_PATH] = "";
        GetWindowTextA(Page->FolderEdit->Handle(), text, MAX_PATH);
        return text;
    }
    // The user types into the edit box: the new text reaches its window.
    void Type(const String& text) {
        // A single-line edit control reports text set this way to its parent as a change, so no
        // notification has to be sent by hand.
        SendMessageA(Page->FolderEdit->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    // The user clicks a folder of the list: the selection moves and the list box tells
    // its parent.
    void ClickFolder(const String& name) {
        HWND list = Page->FolderListBox->Handle();
        // The search starts at the top (-1) and wants the whole name, though not its case.
        LRESULT index = SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name.c_str()));
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_NE(index, LB_ERR) << name;
        SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        // LB_SETCURSEL moves the selection silently, so the change has to be reported to the
        // parent here.
        SendMessageA(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(list));
    }

    TInstall* Install = nullptr;
    TMainLinkGroup* Folder = nullptr;
    TSelectFolderForm* Page = nullptr;
};

}  // namespace

TEST_F(FolderPageTest, TheEditShowsTheLinkGroupsFolderAndTheListTheExistingFoldersInOrder) {
    TProgramFolders made;
    // The destination carries a leading backslash that the edit box does not show.
    Folder->SetDestDir("\\Estimate Ledger");
    OpenPage();
    EXPECT_EQ(EditText(), "Estimate Ledger");
    int earlier = Folders().IndexOf(made.Earlier);
    int later = Folders().IndexOf(made.Later);
    ASSERT_GE(earlier, 0);
    ASSERT_GE(later, 0);
    EXPECT_LT(earlier, later);
    // Equal neighbours are allowed, as the comparison ignores case.
    for (int i = 1; i < Folders().Count(); ++i) EXPECT_LE(AnsiCompareText(Folders()[i - 1], Folders()[i]), 0);
    // The window lists what the items hold.
    EXPECT_EQ(SendMessageA(Page->FolderListBox->Handle(), LB_GETCOUNT, 0, 0), Folders().Count());
    // A directory search on Windows also returns these two entries, which are no folders to
    // choose.
    EXPECT_EQ(Folders().IndexOf("."), -1);
    EXPECT_EQ(Folders().IndexOf(".."), -1);
}

TEST_F(FolderPageTest, AFolderBelowAnotherShowsItsLastPartWhichBecomesTheDestination) {
    Folder->SetDestDir("\\Accessories\\Games");
    OpenPage();
    EXPECT_EQ(EditText(), "Games");
    // Nobody has typed or clicked: opening the page alone has rewritten "\Accessories\Games" to
    // "\Games", so the folder above is lost.
    EXPECT_EQ(Folder->DestDir(), "\\Games");
    EXPECT_EQ(Folder->DestDirType(), ddProgramMenuDir);
}

TEST_F(FolderPageTest, WithoutAProgramsMenuFolderTheFirstExistingFolderIsTaken) {
    // Guarantees that the list is not empty, whatever the machine's Programs menu holds.
    TProgramFolders made;
    OpenPage();  // the link group's destination is not set yet
    Page->Container = Make<TInstallFileGroup>("Group1", Install);
    Page->Container->SetDestDirType(ddAbsolute);
    Page->Container->SetDestDir("C:\\Elsewhere");
    Page->Refresh();
    ASSERT_GT(Folders().Count(), 0);
    EXPECT_EQ(EditText(), Folders()[0]);
    // The container came in as ddAbsolute, so taking the first folder changes the type along with
    // the directory.
    EXPECT_EQ(Page->Container->DestDirType(), ddProgramMenuDir);
    EXPECT_EQ(Page->Container->DestDir(), "\\" + Folders()[0]);
}

TEST_F(FolderPageTest, ClickingAFolderWritesItIntoTheLinkGroup) {
    TProgramFolders made;
    Folder->SetDestDir("\\Estimate Ledger");
    OpenPage();
    ClickFolder(made.Later);
    EXPECT_EQ(EditText(), made.Later);
    EXPECT_EQ(Folder->DestDir(), "\\" + made.Later);
}

TEST_F(FolderPageTest, TypingAFolderWritesEveryChange) {
    struct Case {
        String Typed, DestDir;
    };
    OpenPage();
    // What is typed is kept whole behind one backslash, including a sub-folder. An empty box still
    // writes, and leaves the bare "\".
    for (const Case& c : {Case{"Tools", "\\Tools"}, Case{"Tools\\Extra", "\\Tools\\Extra"}, Case{"", "\\"}}) {
        SCOPED_TRACE(c.Typed);
        Type(c.Typed);
        EXPECT_EQ(Folder->DestDir(), c.DestDir);
        EXPECT_EQ(Folder->DestDirType(), ddProgramMenuDir);
    }
    // Coming back shows the folder typed before.
    Type("Ledger Tools");
    Page->Refresh();
    EXPECT_EQ(EditText(), "Ledger Tools");
}

TEST_F(FolderPageTest, WithoutALinkGroupThePageIsSkipped) {
    OpenPage();
    EXPECT_FALSE(Page->SkipPage());
    Page->Container = nullptr;
    EXPECT_TRUE(Page->SkipPage());
    EXPECT_EQ(Page->GetFolderName(), "");
    String before = Folder->DestDir();
    // The change still reaches the page, which has to cope with the null container; the former
    // link group must not be written to any more.
    Type("Nowhere");  // no link group to write into
    EXPECT_EQ(Folder->DestDir(), before);
}

TEST_F(FolderPageTest, AFolderThatCannotBeSearchedGivesNoFolders) {
    TStringList list;
    // The search fails at its first step, which leaves the list as it was and raises nothing.
    AddSubFolders("C:\\no such folder here\\below", list);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(FolderPageTest, ResizingTheFormKeepsTheSpacers) {
    OpenPage();
    // The page grows by 40 and 60 pixels, while the three labels must keep their heights instead
    // of taking a share.
    Page->SetBounds(Page->Left(), Page->Top(), Page->Width() + 40, Page->Height() + 60);
    EXPECT_EQ(Page->Label1->Height(), 18);
    EXPECT_EQ(Page->Label3->Height(), 8);
    EXPECT_EQ(Page->Label4->Height(), 8);
}

TEST_F(FolderPageTest, WithoutTheExplorerShellTheListShowsTheProgramManagerGroups) {
    TProgramFolders made;  // folders of the Programs menu, which Program Manager does not show
    // Declared before the swap and therefore destroyed after it.
    TProgmanServer server;
    TGlobalProgramManagerSwap swap(server);
    // Created against the alphabet, so the expected list shows that the groups are sorted. As it
    // is compared whole, it also shows that the two folders made above stay out.
    GlobalProgramManager->CreateGroup("Ledger Group");
    GlobalProgramManager->CreateGroup("Accessories");
    Folder->SetDestDir("\\Estimate Ledger");
    OpenPage<TProgramManagerFolderForm>();
    EXPECT_EQ(Folders().Lines(), (std::vector<String>{"Accessories", "Ledger Group"}));
    EXPECT_EQ(EditText(), "Estimate Ledger");
}

TEST_F(FolderPageTest, AProgramManagerThatDoesNotAnswerStopsTheRefreshBeforeTheEdit) {
    TOwned<TProgramManager> nobody(Construct<TProgramManager>(nullptr));
    nobody->ServiceName = UniqueName("NobodyServesThis");
    TProgramManager* saved = GlobalProgramManager;
    GlobalProgramManager = nobody.get();
    Folder->SetDestDir("\\Estimate Ledger");
    // The exception comes out of the Refresh inside OpenPage. The list is filled before the edit,
    // so the edit stays empty although the link group has a destination.
    EXPECT_THROW(OpenPage<TProgramManagerFolderForm>(), EKRPMCannotOpen);
    // Must be put back before the test ends, because nobody is destroyed there and the global
    // pointer would outlive it.
    GlobalProgramManager = saved;
    EXPECT_EQ(EditText(), "");
    EXPECT_EQ(Folders().Count(), 0);
}

TEST(ProgramFolderName, AcceptsWhatAFolderCanBeCalled) {
    struct Case {
        const char* Name;
        bool Accepted;
    };
    // An empty name passes, as does a backslash between parts. Refused are control characters and
    // / : * ? " < > |, and a part that is exactly "." or "..", wherever it stands: "Tools\.."
    // fails, but "..data" only begins with dots and passes.
    const Case cases[] = {
        {"", true},
        {"Estimate Ledger V1.1", true},
        {"Tools\\Extra", true},
        {"R&D", true},
        {"..data", true},
        {"a/b", false},
        {"C:Tools", false},
        {"What?", false},
        {"Star*", false},
        {"\"Quoted\"", false},
        {"<Tools>", false},
        {"a|b", false},
        {"tab\there", false},
        {".", false},
        {"..", false},
        {"Tools\\..", false},
        {"..\\Tools", false},
        {"Tools\\.\\Extra", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsProgramFolderName(c.Name), c.Accepted) << c.Name;
}
