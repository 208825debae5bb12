// The dialog manager: its calls, its bindings, its form registries and the placement
// of its windows.
#include "WizardTestSupport.h"

#include "ExitCode.h"
#include "InstallerTestSupport.h"
#include "cmp_TInstallFile.h"

#include <gtest/gtest.h>

namespace {

class DialogManagerTest : public TWizardTest {};

// Returns a marker when nothing was raised, so that this cannot be confused with an exception
// whose message is empty. Anything not derived from Exception passes through and fails the test.
String MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Exception& e) {
        return e.Message();
    }
    return "<no exception>";
}

}  // namespace

TEST(DialogPlacement, PlacesByPositionAndOffsets) {
    struct TCase {
        TNorvaneDialogPosition Position;
        int W, H, L, T, SW, SH, CH;
        int Left, Top;
    };
    // When centred vertically the 19 plays no part: (480 - 395) / 2 = 42.5. At the bottom it is
    // taken off: 480 - 19 - 100 = 361. A half is rounded before the offset is added: the third
    // case gives 42 - 5 = 37, where 42.5 - 5 = 37.5 would round to 38. At the right and the bottom
    // the offsets count inwards: 640 - 100 - 5 = 535.
    const TCase cases[] = {
        // 42.5 rounds to the even 42.
        {ndpCenter, 478, 395, 0, 0, 640, 480, 19, 81, 42},
        // 161.5 rounds to 162, 102.5 to 102.
        {ndpCenter, 477, 395, 0, 0, 800, 600, 19, 162, 102},
        {ndpCenter, 478, 395, 7, -5, 640, 480, 19, 88, 37},
        {ndpBottomRight, 478, 395, 10, 10, 640, 480, 19, 640 - 478 - 10, 480 - 19 - 395 - 10},
        {ndpTopLeft, 478, 395, 12, 34, 640, 480, 19, 12, 34},
        {ndpCenterLeft, 100, 100, 5, 0, 640, 480, 19, 5, 190},
        {ndpCenterRight, 100, 100, 5, 0, 640, 480, 19, 535, 190},
        {ndpBottomCenter, 100, 100, 0, 0, 640, 480, 19, 270, 361},
        {ndpTopRight, 100, 100, 0, 0, 640, 480, 19, 540, 0},
    };
    for (const TCase& c : cases) {
        POINT p = DialogPlacement(c.Position, c.W, c.H, c.L, c.T, c.SW, c.SH, c.CH);
        EXPECT_EQ(p.x, c.Left) << NorvaneDialogPositionInfo.Names[c.Position];
        EXPECT_EQ(p.y, c.Top) << NorvaneDialogPositionInfo.Names[c.Position];
    }
}

TEST_F(DialogManagerTest, RegistryEntriesComeAndGo) {
    EXPECT_EQ(InstallFormCount(), 0);
    TBIFEntry* a = RegisterInstallForm(TTestPage::StaticClass(), nullptr, 0);
    TTestDlg* dialog = Page("Dialog1", 10, nullptr);
    ASSERT_EQ(InstallFormCount(), 2);
    EXPECT_EQ(GetInstallFormEntry(0), a);
    EXPECT_EQ(GetInstallFormEntry(1)->Dialog, dialog);
    EXPECT_EQ(MessageOf([] { GetInstallFormEntry(-1); }), "-1 is an invalid index in the BIFList");
    EXPECT_EQ(MessageOf([] { GetInstallFormEntry(InstallFormCount()); }), "2 is an invalid index in the BIFList");
    // A page takes its own entry along when it is freed. The entry a has no dialog and stays until
    // it is unregistered.
    dialog->Free();
    ASSERT_EQ(InstallFormCount(), 1);
    EXPECT_EQ(GetInstallFormEntry(0), a);
    UnregisterInstallForm(a);
    EXPECT_EQ(InstallFormCount(), 0);
}

TEST_F(DialogManagerTest, AnEmptySlotOfTheRegistryIsReported) {
    // Goes past RegisterInstallForm, which gives back an entry, to put in a null; the slot has to
    // be taken out by hand again.
    BIFList->Add(nullptr);
    EXPECT_EQ(MessageOf([] { GetInstallFormEntry(0); }), "The 0 'th entry in the BIFList is NIL");
    BIFList->Delete(0);
}

TEST_F(DialogManagerTest, TwoDialogsOfOneClassHaveAnEntryEach) {
    TTestDlg* first = Page("First", 10, nullptr);
    TTestDlg* second = Page("Second", 10, nullptr);
    ASSERT_EQ(InstallFormCount(), 2);
    // The entry is found by the dialog, not by its class; a search by class would find two
    // candidates here.
    first->Free();
    ASSERT_EQ(InstallFormCount(), 1);
    EXPECT_EQ(GetInstallFormEntry(0)->Dialog, second);
}

TEST_F(DialogManagerTest, FindsTheFirstManagerOfTheTypeOnTheInstall) {
    // Without a TInstall a manager without a container matches.
    TDialogManager* loose = Manager("Loose", dmBeforeInstall, nullptr);
    EXPECT_EQ(FindDialogManager(dmBeforeInstall), loose);
    EXPECT_EQ(FindDialogManager(dmAfterGoodInstall), nullptr);

    TInstall* install = MakeInstall();
    // Once a TInstall exists, a manager without a container no longer matches, so loose is not
    // found.
    EXPECT_EQ(FindDialogManager(dmBeforeInstall), nullptr);
    Manager("Good", dmAfterGoodInstall, install);
    TDialogManager* first = Manager("First", dmBeforeInstall, install);
    Manager("Second", dmBeforeInstall, install);
    EXPECT_EQ(FindDialogManager(dmBeforeInstall), first);
}

TEST_F(DialogManagerTest, BindingTellsTheManagersOnce) {
    TDialogManager* a = Manager("A", dmBeforeInstall, nullptr);
    TDialogManager* b = Manager("B", dmBeforeInstall, nullptr);
    TTestDlg* dialog = Page("Dialog1", 10, a);
    EXPECT_EQ(a->Dialogs().Count(), 1);
    dialog->SetDialogManager(a);  // the same manager again: no second entry
    EXPECT_EQ(a->Dialogs().Count(), 1);
    dialog->SetDialogManager(b);
    EXPECT_EQ(a->Dialogs().Count(), 0);
    EXPECT_EQ(b->Dialogs().Count(), 1);
    dialog->SetDialogManager(nullptr);
    EXPECT_EQ(b->Dialogs().Count(), 0);
    EXPECT_EQ(dialog->DialogManager(), nullptr);
}

TEST_F(DialogManagerTest, DestroyingTheManagerMakesItsDialogsStandAlone) {
    TDialogManager* manager = Manager("Manager1", dmBeforeInstall, nullptr);
    TTestDlg* dialog = Page("Dialog1", 10, manager);
    // The page outlives its manager, so its pointer to it must be cleared; otherwise DialogManager
    // would return a freed object.
    manager->Free();
    EXPECT_EQ(dialog->DialogManager(), nullptr);
    // A destroyed dialog leaves its manager's list.
    TDialogManager* other = Manager("Manager2", dmBeforeInstall, nullptr);
    Page("Dialog2", 10, other)->Free();
    EXPECT_EQ(other->Dialogs().Count(), 0);
}

TEST_F(DialogManagerTest, ANilDialogIsRefused) {
    TDialogManager* manager = Manager("Manager1", dmBeforeInstall, nullptr);
    EXPECT_EQ(MessageOf([&] { manager->AddDialog(nullptr); }), "Cannot add a NIL Dialog to the Dialog Manager Manager1");
    manager->RemoveDialog(nullptr);  // nothing happens
}

TEST_F(DialogManagerTest, AManagerWithoutPagesShowsNothing) {
    TInstall* install = MakeInstall();
    TDialogManager* manager = Manager("Manager1", dmBeforeInstall, install);
    install->SendComponentCall(install, ccBeforeInstallDialogs, nullptr);  // no page at all
    TTestDlg* dialog = Page("Dialog1", 10, manager);
    // A page whose Executable is false is left out, which makes the manager's sequence as empty as
    // without any page.
    dialog->Executable = false;
    install->SendComponentCall(install, ccBeforeInstallDialogs, nullptr);
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(GlobalCurrentDialogManager, nullptr);
}

TEST_F(DialogManagerTest, StatusCallsCheckTheirParameterOnlyOnTheCopyManager) {
    TInstall* install = MakeInstall();
    TDialogManager* copy = Manager("CopyManager", dmDuringCopyFiles, install);
    TDialogManager* before = Manager("BeforeManager", dmBeforeInstall, install);
    // An object, but neither of the two status types, so the null check passes and the type check
    // has to catch it.
    TMessageParameter wrong;
    struct TCase {
        int Code;
        TObject* PO;
        const char* Message;
    };
    const TCase cases[] = {
        {ccFileStatus, nullptr, "CopyManager got a nil PO parameter"},
        {ccDownloadStatus, nullptr, "CopyManager got a nil PO parameter"},
        {ccFileStatus, &wrong, "The PO object passed to CopyManager is not a TFileStatusParameter object"},
        {ccDownloadStatus, &wrong, "The PO object passed to CopyManager is not a TDownloadStatusParameter object"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(MessageOf([&] { copy->Call(install, c.Code, c.PO); }), c.Message);
        // Another type of manager ignores the call whatever its parameter.
        EXPECT_EQ(MessageOf([&] { before->Call(install, c.Code, c.PO); }), "<no exception>");
    }
    TFileStatusParameter status;
    EXPECT_EQ(MessageOf([&] { copy->Call(install, ccFileStatus, &status); }), "<no exception>");
    EXPECT_EQ(copy->DuringCopyForms().Count(), 0);  // nothing registered, nothing shown
}

TEST_F(DialogManagerTest, ANewDiskCallWithoutChangeDiskFormsDoesNothing) {
    TInstall* install = MakeInstall();
    // With a change-disk form registered a null parameter raises, as
    // TheChangeDiskFormAnswersTheRequest shows. With none registered the call ends before that
    // check.
    TDialogManager* manager = Manager("DiskManager", dmChangeDisk, install);
    // Not even the parameter is looked at.
    EXPECT_EQ(MessageOf([&] { manager->Call(install, ccNewDisk, nullptr); }), "<no exception>");
}

// ---- change-disk and copy-time forms ------------------------------------------------------

namespace {

// Plays the user of a change-disk dialog: when shown it posts a message to itself, and on that
// message it fills in the path and closes with a result. The manager constructs the form from its
// registered class, so the test has no instance to set up; answer and log are therefore static and
// must be set before the call.
class TTestDiskForm : public TBaseChangeDiskForm {
    DECLARE_CLASS(TTestDiskForm, TBaseChangeDiskForm)
public:
    static inline String NewPath;
    static inline TModalResult Result = mrOk;
    static inline std::vector<String>* Log = nullptr;

    void Create(TComponent* owner) override {
        inherited::Create(owner);
        // Binds the form to the first manager of this type on the installation, so the manager has
        // to exist before the form is made.
        SetDM(FindDialogManager(dmChangeDisk));
    }
    void Refresh() override {
        if (Log) Log->push_back("disk form refresh");
    }
    void WndProc(TMessage& message) override {
        if (message.Msg == WM_APP + 1) {
            DiskParameter->Path = NewPath;
            // A modal result other than zero ends the modal loop; mrOk accepts the path, mrAbort
            // becomes EKRUserAbort.
            SetModalResult(Result);
            return;
        }
        inherited::WndProc(message);
    }

protected:
    // Answers once its modal loop runs.
    void DoShow() override {
        inherited::DoShow();
        // Posted, not sent: the message waits in the queue until the modal loop fetches it. A sent
        // one would be handled right here, before the loop has started.
        PostMessageA(Handle(), WM_APP + 1, 0, 0);
    }
};
IMPLEMENT_COMPONENT(TTestDiskForm, TBaseChangeDiskForm, nullptr)

class TTestCopyForm : public TBaseDuringCopyForm {
    DECLARE_CLASS(TTestCopyForm, TBaseDuringCopyForm)
public:
    static inline std::vector<String>* Log = nullptr;
    // What its OnClose decides: hide (the default), stay, or free itself.
    static inline TCloseAction CloseAction = caHide;

    void Create(TComponent* owner) override {
        inherited::Create(owner);
        SetDM(FindDialogManager(dmDuringCopyFiles));
    }
    void Update(TFileStatusParameter* file, TDownloadStatusParameter* download) override {
        // The file is tested first, so download is read only when there is no file, and it must
        // then be set.
        if (Log) Log->push_back(file ? "file " + file->FileName : "download " + download->FileName);
    }

protected:
    void DoClose(TCloseAction& action) override { action = CloseAction; }
};
IMPLEMENT_COMPONENT(TTestCopyForm, TBaseDuringCopyForm, nullptr)

}  // namespace

TEST_F(DialogManagerTest, TheChangeDiskFormAnswersTheRequest) {
    TInstall* install = MakeInstall();
    TDialogManager* manager = Manager("DiskManager", dmChangeDisk, install);
    TChangeDiskFormEntry* entry = RegisterChangeDiskForm(TTestDiskForm::StaticClass(), 0, 0);
    TTestDiskForm::Log = &Log;
    TTestDiskForm::NewPath = "D:\\disk2";
    TTestDiskForm::Result = mrOk;
    auto* file = Make<TInstallFile>("File1");
    TDiskParameter parameter;
    parameter.NewDisk = 2;
    parameter.Path = "A:";
    // The order is fixed: first the file, then the disk parameter. The swapped list below is
    // refused at its first item.
    TList list;
    list.Add(file);
    list.Add(&parameter);
    manager->Call(install, ccNewDisk, &list);
    EXPECT_TRUE(parameter.Answered);
    EXPECT_EQ(parameter.Path, "D:\\disk2");
    EXPECT_EQ(Log, std::vector<String>{"disk form refresh"});
    EXPECT_EQ(GlobalCurrentDialogManager, nullptr);

    // Bad parameters, in the order they are checked.
    TList shortList;
    shortList.Add(file);
    TList swapped;
    swapped.Add(&parameter);
    swapped.Add(file);
    TList noDisk;
    noDisk.Add(file);
    noDisk.Add(file);
    struct TCase {
        TObject* PO;
        const char* Message;
    };
    // Each case passes the checks of the cases above it: a list with one item gets past the null
    // and type checks and fails on the count.
    const TCase cases[] = {
        {nullptr, "The ParameterObject is Nil in the TDialogManager. Cannot show the change disk form"},
        {&parameter, "TChangeDiskDlg--PO is not a TList object"},
        {&shortList, "TChangeDiskDlg--Not engouh parameters for status event"},
        {&swapped, "TChangeDiskDlg says bad first parameter"},
        {&noDisk, "TChangeDiskDlg says bad second parameter"},
    };
    for (const TCase& c : cases) EXPECT_EQ(MessageOf([&] { manager->Call(install, ccNewDisk, c.PO); }), c.Message);

    // A cancelled form is a cancelled installation.
    TTestDiskForm::Result = mrAbort;
    // mrAbort comes back as an exception out of Call, and the current manager has to be reset on
    // that way too.
    EXPECT_THROW(manager->Call(install, ccNewDisk, &list), EKRUserAbort);
    EXPECT_EQ(GlobalCurrentDialogManager, nullptr);
    UnregisterChangeDiskForm(entry);
    // The static pointer outlasts this test and would leave later forms writing to its Log.
    TTestDiskForm::Log = nullptr;
}

TEST_F(DialogManagerTest, CopyFormsFollowTheStatusCalls) {
    TInstall* install = MakeInstall();
    TDialogManager* manager = Manager("CopyManager", dmDuringCopyFiles, install);
    TDCFEntry* entry = RegisterDuringCopyForm(TTestCopyForm::StaticClass(), 0, 0);
    TTestCopyForm::Log = &Log;
    TFileStatusParameter status;
    status.FileName = "a.txt";
    TDownloadStatusParameter download;
    download.FileName = "b.txt";
    manager->Call(install, ccFileStatus, &status);
    ASSERT_EQ(manager->DuringCopyForms().Count(), 1);
    // form stays valid after ccStepDone, which hides it and drops it from the list; it is
    // destroyed in ProcessMessages and must not be used after that.
    auto* form = static_cast<TForm*>(manager->DuringCopyForms().Items(0));
    EXPECT_TRUE(form->Visible());
    manager->Call(install, ccDownloadStatus, &download);
    EXPECT_EQ(manager->DuringCopyForms().Count(), 1);  // the same form
    manager->Call(install, ccStepDone, nullptr);
    EXPECT_EQ(manager->DuringCopyForms().Count(), 0);
    EXPECT_FALSE(form->Visible());
    // Closed forms go once their messages are handled; the next step makes new ones.
    Application->ProcessMessages();
    // The form belonged to Application under its class name without the T, so a failed lookup
    // shows that it is gone.
    EXPECT_EQ(Application->FindComponent("TestCopyForm"), nullptr);
    manager->Call(install, ccFileStatus, &status);
    ASSERT_EQ(manager->DuringCopyForms().Count(), 1);
    // A form freed by someone else leaves the manager's list.
    manager->DuringCopyForms().Items(0)->Free();
    EXPECT_EQ(manager->DuringCopyForms().Count(), 0);
    EXPECT_EQ(Log, (std::vector<String>{"file a.txt", "download b.txt", "file a.txt"}));
    UnregisterDuringCopyForm(entry);
    TTestCopyForm::Log = nullptr;
}

// The release requests waiting for Window, taken from the queue.
int TakeReleaseRequests(HWND window) {
    int count = 0;
    MSG msg;
    while (PeekMessageA(&msg, window, CM_RELEASE, CM_RELEASE, PM_REMOVE)) ++count;
    return count;
}

TEST_F(DialogManagerTest, ClosingCopyFormsKeepsARefusingFormAndReleasesEachFormOnce) {
    TInstall* install = MakeInstall();
    TDialogManager* manager = Manager("CopyManager", dmDuringCopyFiles, install);
    TDCFEntry* entry = RegisterDuringCopyForm(TTestCopyForm::StaticClass(), 0, 0);
    TFileStatusParameter status;
    status.FileName = "a.txt";
    struct TCase {
        TCloseAction Action;
        bool HiddenBefore;
        int Kept, Releases;
    };
    const TCase cases[] = {
        {caNone, false, 1, 0}, {caHide, false, 0, 1}, {caFree, false, 0, 1}, {caFree, true, 0, 1}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Action) + (c.HiddenBefore ? " hidden" : ""));
        TTestCopyForm::CloseAction = c.Action;
        manager->Call(install, ccFileStatus, &status);
        ASSERT_EQ(manager->DuringCopyForms().Count(), 1);
        auto* form = static_cast<TForm*>(manager->DuringCopyForms().Items(0));
        if (c.HiddenBefore) form->Hide();
        HWND window = form->Handle();
        manager->Call(install, ccStepDone, nullptr);
        EXPECT_EQ(manager->DuringCopyForms().Count(), c.Kept);
        EXPECT_EQ(TakeReleaseRequests(window), c.Releases);
        if (c.Releases > 0) form->Free();  // what the one request does
        else EXPECT_TRUE(form->Visible());
        TTestCopyForm::CloseAction = caHide;
        if (c.Kept) {
            manager->Call(install, ccStepDone, nullptr);
            Application->ProcessMessages();
        }
    }
    UnregisterDuringCopyForm(entry);
}

TEST_F(DialogManagerTest, ACopyFormOfAnotherManagerIsNotShown) {
    TInstall* install = MakeInstall();
    Manager("First", dmDuringCopyFiles, install);
    TDialogManager* second = Manager("Second", dmDuringCopyFiles, install);
    TDCFEntry* entry = RegisterDuringCopyForm(TTestCopyForm::StaticClass(), 0, 0);
    TFileStatusParameter status;
    // The form binds itself to First, the earlier of the two managers, while the call goes to
    // Second, which therefore does not keep it.
    second->Call(install, ccFileStatus, &status);
    EXPECT_EQ(second->DuringCopyForms().Count(), 0);
    UnregisterDuringCopyForm(entry);
}

TEST_F(DialogManagerTest, ACopyFormsCancelAsksTheInstallation) {
    TInstall* install = MakeInstall();
    bool answer = false;
    // answer is captured by reference, so the test can change the reply between the two Cancel
    // calls.
    install->OnUserAbort = [&](TCustomInstall*, bool& quitOut) { quitOut = answer; };
    auto* form = Construct<TTestCopyForm>(Application);
    // Both flags are global; they start from a known state here and are put back at the end so
    // that the abort does not reach later tests.
    GlobalCompressor->Abort = false;
    GlobalFTPCancel = false;
    form->Cancel();
    EXPECT_FALSE(GlobalCompressor->Abort);
    EXPECT_FALSE(GlobalFTPCancel);
    // The modal result is set even when the handler refuses to quit; the two abort flags are what
    // depends on the answer.
    EXPECT_EQ(form->ModalResult(), mrCancel);
    answer = true;
    form->Cancel();
    EXPECT_TRUE(GlobalCompressor->Abort);
    EXPECT_TRUE(GlobalFTPCancel);
    GlobalCompressor->Abort = false;
    GlobalFTPCancel = false;
    form->Free();
}

namespace {

// Install runs with the wizard's dialog managers.
class ManagedRun : public TInstallerTest {
protected:
    void SetUp() override {
        TInstallerTest::SetUp();
        dlgcmp_TBaseContainer_Initialize();
    }
    void TearDown() override {
        TInstallerTest::TearDown();
        dlgcmp_TBaseContainer_Finalize();
    }
};

}  // namespace

// The configured form's restart manager has no pages: a restart that a file in use
// needs comes without any page.
TEST_F(ManagedRun, ARestartManagerWithoutPagesRestartsWithoutAPage) {
    TTestInstall* install = MakeTestInstall();
    auto* manager = Make<TDialogManager>("DialogManager6", install);
    manager->ManagerType = dmReboot;
    TRecordingDialog* probe = Dialog("D", install);
    probe->OnCallHook = [&](TInstallContainer*, int code, TObject*) {
        if (code != ccAfterProcess) return;
        install->AddUnfinished("F_Waiting", ukComponent);
        GlobalRebootNeeded = true;
    };
    install->RunAsApplication();
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "D:-987"), 1) << "the restart call";
    EXPECT_EQ(Log.back(), "reboot");
    EXPECT_EQ(ExitCode(), ExitRestartPending);
    EXPECT_EQ(GlobalCurrentDialogManager, nullptr);
    probe->Free();
    manager->Free();
}
