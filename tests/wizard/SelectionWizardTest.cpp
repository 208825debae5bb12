// The two selection pages inside the before-install wizard, driven from within its
// modal loop: the user's choices land in the installation components.
#include "WizardTestSupport.h"

#include "TBitBtn.h"
#include "TEdit.h"
#include "TTreeView.h"
#include "cmp_TFileContainer.h"
#include "cmp_TInstallShellLink.h"
#include "dlgcmp_TInstallFileGroup.h"
#include "dlgcmp_TSelectFolder.h"
#include "ordlg_TFileGroupSelectForm.h"
#include "ordlg_TSelectFolderForm.h"

#include <gtest/gtest.h>

#include <commctrl.h>

namespace {

// Starts a script when the wizard host window is shown, after its pages were built:
// steps posted earlier would run inside the building, which handles pending messages.
class THostShownStart {
public:
    // Script is set before the hook goes in, so Proc has a script to start from its first call.
    // The null module handle fits a hook whose procedure lies in this process and which watches
    // the current thread alone.
    explicit THostShownStart(TScript& script) {
        Script = &script;
        FHook = SetWindowsHookExA(WH_CALLWNDPROC, &THostShownStart::Proc, nullptr, GetCurrentThreadId());
        Win32Check(FHook != nullptr, "SetWindowsHookEx");
    }
    ~THostShownStart() {
        UnhookWindowsHookEx(FHook);
        Script = nullptr;
    }
    THostShownStart(const THostShownStart&) = delete;
    THostShownStart& operator=(const THostShownStart&) = delete;

private:
    HHOOK FHook;
    // Static because a hook procedure gets no context argument. One object may therefore exist at
    // a time: a second would replace this pointer, and its destructor would clear it for both.
    static inline TScript* Script = nullptr;

    // A WH_CALLWNDPROC hook runs before the window procedure gets the sent message, so Start is
    // called while the host is still about to appear.
    static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam) {
        auto* message = reinterpret_cast<CWPSTRUCT*>(lParam);
        char className[64] = "";
        // The tests run from left to right: the message is read only once code says it is valid, a
        // non-zero wParam tells showing from hiding, and the class name is fetched last, for show
        // messages alone.
        if (code == HC_ACTION && Script && message->message == WM_SHOWWINDOW && message->wParam &&
            GetClassNameA(message->hwnd, className, sizeof className) && String(className) == "TBaseFormContainer")
            Script->Start();
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
};

// Returning TRUE goes on to the next window and FALSE ends the enumeration, so data receives the
// first match. "#32770" is the system's dialog class, which message boxes use. A longer class name
// is cut to 15 characters and still differs from it.
BOOL CALLBACK FindMessageBox(HWND window, LPARAM data) {
    char className[16] = "";
    if (!IsWindowVisible(window) || !GetClassNameA(window, className, sizeof className) ||
        String(className) != "#32770")
        return TRUE;
    *reinterpret_cast<HWND*>(data) = window;
    return FALSE;
}

// The message box of this thread on show; nil when there is none.
HWND MessageBoxOnShow() {
    HWND found = nullptr;
    // The result of the call is of no use here, since it is also FALSE when the callback stops at
    // a match; found alone tells whether there was one.
    EnumThreadWindows(GetCurrentThreadId(), &FindMessageBox, reinterpret_cast<LPARAM>(&found));
    return found;
}

class SelectionWizardTest : public TWizardTest {
protected:
    // The page units are initialized before their components are made. The two dialogs share one
    // manager, which puts them in the same wizard, but differ in container: the group page works
    // on Install, the folder page on Folder, whose DestDir the tests read.
    void SetUp() override {
        TWizardTest::SetUp();
        dlgcmp_TInstallFileGroup_Initialize();
        dlgcmp_TSelectFolder_Initialize();
        Install = MakeInstall();
        Install->GroupName = "Estimate Ledger";
        Samples = Make<TInstallFileGroup>("Samples", Install);
        Samples->GroupName = "Samples";
        Folder = Make<TMainLinkGroup>("MainFolder1", Install);
        Wizard = Manager("DialogManager1", dmBeforeInstall, Install);
        Groups = Make<TInstallFileGroupsDlg>("InstallFileGroupsDlg2", Install);
        Groups->SetDialogManager(Wizard);
        Folders = Make<TSelectFolderDlg>("SelectFolderDlg2");
        Folders->SetContainer(Folder);
        Folders->SetDialogManager(Wizard);
        // An error that reaches the application is noted, not shown in a message box.
        Application->OnException = [this](TObject*, Exception& e) { Errors.push_back(e.Message()); };
    }
    // The components go with Root while the page units are still initialized; the units are then
    // finalized in the reverse order of SetUp.
    void TearDown() override {
        FreeAndNil(Root);
        dlgcmp_TSelectFolder_Finalize();
        dlgcmp_TInstallFileGroup_Finalize();
        TWizardTest::TearDown();
    }

    // A last step for a script that went wrong: the wizard ends as cancelled instead of
    // waiting for clicks that never come.
    void AddSafetyStep() {
        // Must be added after the test's own steps, since it ends whatever wizard is still up.
        // Either page's form leads to the host through its Owner, and a dialog without a form is
        // passed over.
        Script.Add([this] {
            for (TCustomBaseInstallDlg* dialog : {static_cast<TCustomBaseInstallDlg*>(Groups), static_cast<TCustomBaseInstallDlg*>(Folders)})
                if (dialog->Form())
                    if (auto* host = dynamic_cast<TForm*>(dialog->Form()->Owner())) host->SetModalResult(mrAbort);
        });
    }
    // Gives nil while the dialog has no form, so a step that can run without the page has to check
    // before using it.
    TFileGroupSelectForm* GroupPage() const { return dynamic_cast<TFileGroupSelectForm*>(Groups->Form()); }
    TSelectFolderForm* FolderPage() const { return dynamic_cast<TSelectFolderForm*>(Folders->Form()); }

    TInstall* Install = nullptr;
    TInstallFileGroup* Samples = nullptr;
    TMainLinkGroup* Folder = nullptr;
    TDialogManager* Wizard = nullptr;
    TInstallFileGroupsDlg* Groups = nullptr;
    TSelectFolderDlg* Folders = nullptr;
    std::vector<String> Errors;
};

}  // namespace

TEST_F(SelectionWizardTest, TheChoicesOfBothPagesAreWrittenIntoTheComponents) {
    // A custom install is what brings up the group page; with itDefault the wizard opens on the
    // folder page.
    Install->SetCurrentInstallType(itCustom);
    bool groupPageFirst = false;
    // Which of the two pages are on screen: "G" the group page, "F" the folder page.
    std::vector<String> onScreen;
    auto noteOnScreen = [&] {
        String shown;
        // IsWindowVisible also takes the parent windows into account. If the group page stayed up
        // behind the folder page, the second entry would read "GF" instead of "F".
        if (IsWindowVisible(GroupPage()->Handle())) shown += "G";
        if (IsWindowVisible(FolderPage()->Handle())) shown += "F";
        onScreen.push_back(shown);
    };
    Script.Add([&] {
        TFileGroupSelectForm* page = GroupPage();
        if (!page) return ADD_FAILURE() << "the page is not on show";
        noteOnScreen();
        groupPageFirst = page->IsFirstPage();
        TTreeView& tree = *page->GroupListBox;
        TTreeNode* samples = tree.Items()->GetFirstNode()->Item(0);
        SendMessageA(tree.Handle(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(samples->ItemId()));
        // Selecting through TVM_SELECTITEM produces no click notification, so NM_CLICK is sent to
        // the tree's parent by hand, as the control does after a real click.
        NMHDR header{tree.Handle(), 0, static_cast<UINT>(NM_CLICK)};
        SendMessageA(GetParent(tree.Handle()), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
        // Samples starts out included, so a single toggle excludes it; a second would bring it
        // back.
        Click(page, "ToggleBtn");
        Click(page, "ProceedBtn");
    });
    Script.Add([&] {
        TSelectFolderForm* page = FolderPage();
        if (!page) return ADD_FAILURE() << "the page is not on show";
        noteOnScreen();
        SendMessageA(page->FolderEdit->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Ledger Tools"));
        Click(page, "ProceedBtn");
    });
    AddSafetyStep();
    // Declared after the script is filled and kept alive across the call below, because the hook
    // has to be in place when the host is shown.
    THostShownStart start(Script);
    // Returns once the wizard has closed, so the locals that the steps hold by reference stay
    // valid while they run.
    Install->SendComponentCall(Install, ccBeforeInstallDialogs, nullptr);
    EXPECT_TRUE(groupPageFirst);
    EXPECT_EQ(onScreen, (std::vector<String>{"G", "F"}));
    EXPECT_EQ(Errors, std::vector<String>());
    EXPECT_FALSE(Samples->Include());
    // The name was typed without a backslash: "Ledger Tools" is stored as "\Ledger Tools",
    // relative to the program menu folder.
    EXPECT_EQ(Folder->DestDir(), "\\Ledger Tools");
    EXPECT_EQ(Folder->DestDirType(), ddProgramMenuDir);
}

TEST_F(SelectionWizardTest, ADefaultInstallPassesTheGroupPageBy) {
    Install->SetCurrentInstallType(itDefault);
    bool folderPageFirst = false;
    Script.Add([&] {
        TSelectFolderForm* page = FolderPage();
        if (!page) return ADD_FAILURE() << "the page is not on show";
        // Though the group page belongs to the same wizard, being passed by makes the folder page
        // count as the first, with no way back.
        folderPageFirst = page->IsFirstPage() && !page->BackBtn->Visible();
        Click(page, "ProceedBtn");
    });
    AddSafetyStep();
    THostShownStart start(Script);
    Install->SendComponentCall(Install, ccBeforeInstallDialogs, nullptr);
    EXPECT_TRUE(folderPageFirst);
    EXPECT_EQ(Errors, std::vector<String>());
    EXPECT_TRUE(Samples->Include());
}

TEST_F(SelectionWizardTest, AFolderNameThatNoFolderCanHaveIsRefusedOnThePage) {
    Install->SetCurrentInstallType(itDefault);
    auto type = [this](const char* name) {
        SendMessageA(FolderPage()->FolderEdit->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name));
    };
    std::vector<String> seen;
    Script.Add([&] {
        type("Ledger: Tools");
        // Posted, not sent: a sent click would return only after the message box had closed, and
        // this step would hold up the one that has to answer the box.
        PostMessageA(ButtonWindow(FolderPage(), "ProceedBtn"), BM_CLICK, 0, 0);
    });
    // The message box, and the page behind it that is still the current one.
    Script.Add(
        [&] {
            HWND box = MessageBoxOnShow();
            char text[512] = "";
            // Reads the message itself out of the box; it becomes the first entry of seen.
            GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
            seen.push_back(text);
            // Posting lets this step finish before the box closes. The next step waits until the
            // box is gone.
            PostMessageA(box, WM_COMMAND, IDOK, 0);
        },
        [] { return MessageBoxOnShow() != nullptr; });
    Script.Add(
        [&] {
            seen.push_back(IsWindowVisible(FolderPage()->Handle()) ? "the folder page" : "no page");
            type("Ledger Tools");
            Click(FolderPage(), "ProceedBtn");
        },
        [] { return MessageBoxOnShow() == nullptr; });
    AddSafetyStep();
    THostShownStart start(Script);
    Install->SendComponentCall(Install, ccBeforeInstallDialogs, nullptr);  // completed
    EXPECT_EQ(seen, (std::vector<String>{"\"Ledger: Tools\" cannot be the name of a program folder. A folder name "
                                         "cannot contain any of the characters / : * ? \" < > |, and no part of it "
                                         "can be \".\" or \"..\".",
                                         "the folder page"}));
    // The refused name left nothing behind; the corrected one was taken from the same page.
    EXPECT_EQ(Folder->DestDir(), "\\Ledger Tools");
}

TEST_F(SelectionWizardTest, ThePagesAcceleratorsWorkWithoutAClickFirst) {
    Install->SetCurrentInstallType(itCustom);
    Install->AllowChoice = true;  // the installation itself may be left out
    bool included = true;
    // Bit 29 of a WM_SYSCHAR's lParam says that Alt is held down. The message goes to the focus
    // window as the wizard left it, with no click before it, so the accelerator has to act on the
    // entry highlighted at the start, the installation itself.
    Script.Add(
        [&] {
            // Alt+E, the accelerator of "&Exclude/Include highlighted group", to the window
            // that has the focus.
            PostMessageA(GetFocus(), WM_SYSCHAR, 'e', 1 << 29);
        },
        [this] {
            // The keyboard is the active window's: the wizard is made active again when a
            // window of another program of the test run took it.
            auto* host = GroupPage() ? dynamic_cast<TForm*>(GroupPage()->Owner()) : nullptr;
            if (!host || !ShownModally(host)) return false;
            if (GetActiveWindow() != host->Handle()) SetForegroundWindow(host->Handle());
            // Asks again instead of relying on SetForegroundWindow, which the system may refuse;
            // until the host is active the key is not posted.
            return GetActiveWindow() == host->Handle();
        });
    Script.Add([&] {
        // Read in a step of its own, because the posted key has to be handled first. included
        // starts as true, so the test also fails if this step never runs.
        included = Install->Include();
        Click(GroupPage(), "ProceedBtn");
    });
    Script.Add([this] { Click(FolderPage(), "ProceedBtn"); });
    AddSafetyStep();
    THostShownStart start(Script);
    Install->SendComponentCall(Install, ccBeforeInstallDialogs, nullptr);
    EXPECT_FALSE(included);
}
