// The seven page dialogs and the simple page forms: defaults, registration, the
// stand-alone pages, the side picture, the container checks and the buttons of the
// pages inside a wizard.
#include "WizardTestSupport.h"

#include "Automation.h"

#include "TBitBtn.h"
#include "TImage.h"
#include "TLabel.h"
#include "TReader.h"
#include "cmp_TInstallShellLink.h"
#include "cmp_TTranslator.h"
#include "dlgcmp_TBadInstallationDlg.h"
#include "dlgcmp_TGoodInstallationDlg.h"
#include "dlgcmp_TInstallFileGroup.h"
#include "dlgcmp_TLicenseDlg.h"
#include "dlgcmp_TReadmeDlg.h"
#include "dlgcmp_TSelectFolder.h"
#include "dlgcmp_TWelcomeDlg.h"
#include "routines_WizardUnits.h"

#include <gtest/gtest.h>

namespace {

// Dialogs are constructed with Root as their owner, and TearDown ends them by freeing Root. A test
// queues the click that closes a page first and only then makes the call that shows it, because
// that call does not return while the page is open.
class PageDialogTest : public TWizardTest {
protected:
    void SetUp() override {
        TWizardTest::SetUp();
        // The units start on top of the base fixture and are stopped before it is torn down, so
        // the two methods mirror each other.
        StartWizardUnits();
    }
    void TearDown() override {
        // The dialogs go while the units are still running, since a dialog takes its entry out of
        // the form list as it is destroyed.
        FreeAndNil(Root);
        StopWizardUnits();
        TWizardTest::TearDown();
    }

    // The name is set after the constructor has run, so the defaults a dialog picks up, such as
    // its manager, cannot depend on it. Tests that compare messages do depend on it, because the
    // messages quote the name.
    template <class D>
    D* Dialog(const String& name) {
        auto* dialog = Construct<D>(Root);
        dialog->SetName(name);
        return dialog;
    }

    // Runs Step inside the modal loop of the stand-alone page of Dialog, at once.
    void WhenShown(TCustomBaseInstallDlg* dialog, std::function<void(TForm*)> step) {
        // The page is looked up inside the lambdas and not captured, because it is made by the run
        // that follows this call. The step is held by value, since this function has returned by
        // the time the modal loop runs it; what the step itself captures by reference must live
        // until the run is over.
        Script.Add([dialog, step] { step(dialog->Form()); }, [dialog] { return ShownModally(dialog->Form()); });
        Script.Start();
    }

    static TBitBtn* Button(TForm* page, const String& name) { return FormPart<TBitBtn>(*page, name); }
};

// The lines of a control's text, however its line breaks are written.
std::vector<String> Lines(const String& text) {
    std::vector<String> lines;
    String line;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\r' && c != '\n') {
            line += c;
            continue;
        }
        // A CR with an LF behind it is one break, so "a\r\nb" gives "a" and "b". Two breaks in a
        // row keep the empty line between them: "a\n\nb" gives "a", "" and "b".
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        lines.push_back(line);
        line.clear();
    }
    // Text after the last break still counts as a line, but a closing break adds no empty one:
    // "a\r\n" gives just "a".
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// One row per dialog class. Make hides the concrete class behind TBasePageDlg, so one loop can
// check them all; Order is the default expected of a new dialog, and Moment the type of the
// manager it should bind to.
struct TDialogKind {
    const char* Name;
    std::function<TBasePageDlg*(TComponent*)> Make;
    int Order;
    TManagerType Moment;
};

// The order 10 occurs three times, but under three different moments, so the rows of one moment
// still have distinct orders. The wizard tests further down rely on these defaults for the
// sequence of their pages.
const TDialogKind DialogKinds[] = {
    {"welcome", [](TComponent* o) { return Construct<TWelcomeDlg>(o); }, 10, dmBeforeInstall},
    {"licence", [](TComponent* o) { return Construct<TLicenseDlg>(o); }, 20, dmBeforeInstall},
    {"readme", [](TComponent* o) { return Construct<TReadmeDlg>(o); }, 30, dmBeforeInstall},
    {"file groups", [](TComponent* o) { return Construct<TInstallFileGroupsDlg>(o); }, 50, dmBeforeInstall},
    {"program folder", [](TComponent* o) { return Construct<TSelectFolderDlg>(o); }, 60, dmBeforeInstall},
    {"success", [](TComponent* o) { return Construct<TGoodInstallationDlg>(o); }, 10, dmAfterGoodInstall},
    {"failure", [](TComponent* o) { return Construct<TBadInstallationDlg>(o); }, 10, dmAfterBadInstall},
};

}  // namespace

// With the units started and no dialog made, the list must be empty. The other tests build on this
// when they count entries as those of their own dialogs.
TEST_F(PageDialogTest, TheUnitsLeaveNoEntryWithoutADialog) { EXPECT_EQ(InstallFormCount(), 0); }

// The first loop runs before there is any manager, so its dialogs stay unbound. The second makes a
// new set with the managers in place, because the binding is chosen at construction.
TEST_F(PageDialogTest, ANewDialogTakesItsDefaultsAndTheManagerOfItsMoment) {
    for (const TDialogKind& kind : DialogKinds) {
        TBasePageDlg* loose = kind.Make(Root);
        EXPECT_EQ(loose->Order(), kind.Order) << kind.Name;
        EXPECT_EQ(loose->DialogManager(), nullptr) << kind.Name;
        // The dialogs of earlier rounds live on under Root, so the list grows with the loop. A new
        // entry goes to its end, which makes the last index that of the dialog just made.
        EXPECT_EQ(GetInstallFormEntry(InstallFormCount() - 1), loose->FormEntry()) << kind.Name;
        EXPECT_EQ(loose->FormEntry()->Dialog, loose) << kind.Name;
    }
    TInstall* install = MakeInstall();
    // A manager of another moment and one that is not on the TInstall do not count.
    Manager("Other", dmReboot, install);
    // This one has the right moment and lacks only the container. It is made ahead of the real
    // managers, so a search in order of creation that looked at the moment alone would stop here.
    Manager("Elsewhere", dmBeforeInstall, nullptr);
    TDialogManager* managers[] = {Manager("Before", dmBeforeInstall, install),
                                  Manager("Good", dmAfterGoodInstall, install),
                                  Manager("Bad", dmAfterBadInstall, install)};
    for (const TDialogKind& kind : DialogKinds) {
        TBasePageDlg* bound = kind.Make(Root);
        // The moment serves as the array index, so the managers above must stand in the order of
        // the enum values. A row in DialogKinds with a further moment needs a manager added there
        // too.
        TDialogManager* expected = managers[kind.Moment];
        EXPECT_EQ(bound->DialogManager(), expected) << kind.Name;
        // The default binding is not announced to the manager.
        EXPECT_EQ(expected->Dialogs().Count(), 0) << kind.Name;
    }
}

// Both dialogs are of one class, so the entry has to be found by its dialog and not by its class.
// Freeing the older one first also shows the remaining entry moving up to index 0.
TEST_F(PageDialogTest, EachDialogRemovesItsOwnEntry) {
    auto* first = Dialog<TWelcomeDlg>("Welcome1");
    auto* second = Dialog<TWelcomeDlg>("Welcome2");
    ASSERT_EQ(InstallFormCount(), 2);
    first->Free();
    ASSERT_EQ(InstallFormCount(), 1);
    EXPECT_EQ(GetInstallFormEntry(0), second->FormEntry());
    second->Free();
    EXPECT_EQ(InstallFormCount(), 0);
}

TEST_F(PageDialogTest, AStandAloneReadmeShowsItsTextAndGoesOnWithNext) {
    auto* readme = Dialog<TReadmeDlg>("Readme1");
    TStringList text;
    text.SetLines({"First line of the readme", "Second line"});
    readme->SetReadmeText(&text);
    TInstall* install = MakeInstall();
    // The readme now has a container but no manager, and in that state the ccReadme call below
    // runs its page modally.
    readme->SetContainer(install);
    String shown;
    // Starts as true, so that the check below fails if the step never read the button.
    bool backVisible = true;
    WhenShown(readme, [&](TForm* page) {
        // The text is read from the native window and not from the dialog, so it is what the user
        // would see. It has to be read before the click, which ends the page.
        shown = Automation::WindowText(FormPart<TWinControl>(*page, "Information")->Handle());
        backVisible = Button(page, "BackBtn")->Visible();
        Click(page, "ProceedBtn");
    });
    // Returns after the page has closed, so the values noted by the step can be checked from here
    // on.
    install->SendComponentCall(install, ccReadme, nullptr);
    EXPECT_TRUE(Script.Done());
    EXPECT_EQ(Lines(shown), (std::vector<String>{"First line of the readme", "Second line"}));
    EXPECT_FALSE(backVisible);
    EXPECT_EQ(readme->Form(), nullptr);

    // Bound to a manager, the dialog leaves its call alone.
    readme->SetDialogManager(Manager("Before", dmBeforeInstall, install));
    // No step is queued this time: a page opened here by mistake would have nobody to click it
    // away.
    install->SendComponentCall(install, ccReadme, nullptr);
    EXPECT_EQ(readme->Form(), nullptr);
}

TEST_F(PageDialogTest, TheLicenceTextGoesIntoTheAgreement) {
    auto* licence = Dialog<TLicenseDlg>("License1");
    licence->LicenseAgreement()->SetText("Terms\r\nMore terms");
    String shown;
    WhenShown(licence, [&](TForm* page) {
        shown = Automation::WindowText(FormPart<TWinControl>(*page, "Agreement")->Handle());
        Click(page, "ProceedBtn");
    });
    // There is no TInstall in this test; Execute shows the page by itself and answers true once
    // Next has been clicked.
    EXPECT_TRUE(licence->Execute());
    EXPECT_EQ(Lines(shown), (std::vector<String>{"Terms", "More terms"}));
}

TEST_F(PageDialogTest, AStandAloneClosingPageEndsThroughEitherButton) {
    for (const char* button : {"ProceedBtn", "FinishBtn"}) {
        auto* good = Dialog<TGoodInstallationDlg>("Good1");
        // A new script for each round, so that Done speaks for this round's click alone. Its
        // lambdas can capture by reference because ShowDialog finishes within the round.
        TScript script;
        script.Add([&] { Click(good->Form(), button); }, [&] { return ShownModally(good->Form()); });
        script.Start();
        EXPECT_TRUE(good->ShowDialog()) << button;
        EXPECT_TRUE(script.Done()) << button;
        // Freed here so that the next round can give the name Good1 to a new dialog under the same
        // owner.
        good->Free();
    }
}

TEST_F(PageDialogTest, CancelOnAStandAlonePageAbortsTheInstallation) {
    auto* welcome = Dialog<TWelcomeDlg>("Welcome1");
    WhenShown(welcome, [](TForm* page) { Click(page, "CancelBtn"); });
    // The cancel leaves ShowDialog as an exception, not as a false result. The page must be gone
    // all the same, which the next check confirms.
    EXPECT_THROW(welcome->ShowDialog(), EKRUserAbort);
    EXPECT_EQ(welcome->Form(), nullptr);
}

TEST_F(PageDialogTest, AnEmptyStoredPictureKeepsTheDefaultOne) {
    auto* welcome = Dialog<TWelcomeDlg>("Welcome1");
    // The default picture of a new dialog is the installer's own.
    EXPECT_EQ(welcome->ThemeBitmap()->Width(), 117);
    EXPECT_EQ(welcome->ThemeBitmap()->Height(), 290);

    TBitmap empty;
    welcome->ThemeBitmap()->SetBitmap(&empty);
    // Zero to begin with, so that the sizes checked later can only come from the page.
    int width = 0, height = 0;
    // Measures the image on the page and not the dialog's own bitmap, which stays empty here: the
    // default picture takes its place when the page is filled. The lambda serves both showings and
    // overwrites the same two variables.
    auto seeSize = [&](TForm* page) {
        TPicture* picture = FormPart<TImage>(*page, "ThemeBitmap")->Picture();
        width = picture->Width();
        height = picture->Height();
        Click(page, "ProceedBtn");
    };
    WhenShown(welcome, seeSize);
    EXPECT_TRUE(welcome->ShowDialog());
    EXPECT_EQ(width, 117);
    EXPECT_EQ(height, 290);

    // A stored picture of its own replaces it.
    TBitmap own;
    own.LoadFromResourceName(GetModuleHandleA(nullptr), "TESTTHEME");
    welcome->ThemeBitmap()->SetBitmap(&own);
    TScript again;
    again.Add([&] { seeSize(welcome->Form()); }, [&] { return ShownModally(welcome->Form()); });
    again.Start();
    EXPECT_TRUE(welcome->ShowDialog());
    EXPECT_EQ(width, own.Width());
    EXPECT_EQ(height, own.Height());
    // Guards the test itself: if the resource were as wide as the default picture, the checks
    // above could not tell the two apart.
    EXPECT_NE(width, 117);
}

TEST_F(PageDialogTest, ContainerPagesNeedTheirContainer) {
    auto* groups = Dialog<TInstallFileGroupsDlg>("Groups1");
    auto* folder = Dialog<TSelectFolderDlg>("Folder1");
    struct TCase {
        TCustomBaseInstallDlg* Dialog;
        const char* Message;
    };
    const TCase blank[] = {
        {groups, "Cannot run this dialog Groups1 with a blank Container property"},
        {folder, "Cannot run this dialog Folder1 with a blank Container property"},
    };
    for (const TCase& c : blank) {
        // The exception is caught by hand because its text is checked as well as its type. The
        // failure line is reached only if ShowDialog returns normally.
        try {
            c.Dialog->ShowDialog();
            ADD_FAILURE() << c.Message;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
        EXPECT_EQ(c.Dialog->Form(), nullptr);
    }
    // A program-folder dialog on a file group.
    folder->SetContainer(Make<TInstallFileGroup>("Group1"));
    // Both ways to the container must refuse with the same message. Each lambda has a type of its
    // own, so they are wrapped in std::function to stand in one list.
    for (auto action : {std::function<void()>([&] { folder->GetLinkGroupContainer(); }),
                        std::function<void()>([&] { folder->ShowDialog(); })}) {
        try {
            action();
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "The container for Folder1 must be a TCustomShellLinkGroup");
        }
    }
}

TEST_F(PageDialogTest, TheProgramFolderDialogStartsOnTheProgramFolder) {
    // The group has to exist before the dialog is made. The dialog then finds it without a
    // SetContainer call, whereas Folder1 in the test above, made with no main link group, starts
    // out blank.
    auto* group = Make<TMainLinkGroup>("MainLinkGroup1");
    ASSERT_EQ(GlobalMainLinkGroup, group);
    auto* folder = Dialog<TSelectFolderDlg>("Folder1");
    EXPECT_EQ(folder->GetLinkGroupContainer(), group);
}

TEST_F(PageDialogTest, DialogsAndManagersAreReadFromAFormDescription) {
    // The objects refer to one another by name, and each is described after those it names:
    // Install1 first, then the manager in it, then the dialogs.
    ReadComponentText(Root, R"(object WizardRoot: TWizardRoot
  object Install1: TInstall
    RunAutomatic = False
  end
  object DialogManager1: TDialogManager
    Container = Install1
    Height = 400
    ManagerType = dmAfterGoodInstall
    Position = ndpTopRight
    RelativeLeftOffset = 5
    RelativeTopOffset = 0
  end
  object Good1: TGoodInstallationDlg
    Container = Install1
    DialogManager = DialogManager1
    Order = 15
    OverrideMainTranslator = True
    TranslateIntoLanguage = nlFrench
    ThemeBitmap.Data = {07544269746D617000000000}
  end
  object License1: TLicenseDlg
    Container = Install1
    Order = 20
    OverrideMainTranslator = False
    LicenseAgreement.Strings = (
      'The terms.')
  end
end
)");
    auto* manager = dynamic_cast<TDialogManager*>(Root->FindComponent("DialogManager1"));
    auto* good = dynamic_cast<TGoodInstallationDlg*>(Root->FindComponent("Good1"));
    auto* licence = dynamic_cast<TLicenseDlg*>(Root->FindComponent("License1"));
    // The casts give null both for a missing component and for one of another class, so the test
    // stops here before the pointers are used.
    ASSERT_TRUE(manager && good && licence);
    EXPECT_EQ(manager->Height, 400);
    // The description has no Width, so this is the default standing next to the stored height.
    EXPECT_EQ(manager->Width, 478);
    EXPECT_EQ(manager->ManagerType, dmAfterGoodInstall);
    EXPECT_EQ(manager->Position, ndpTopRight);
    EXPECT_EQ(manager->RelativeLeftOffset, 5);
    // A stored manager goes through the setter: the manager knows its dialog.
    EXPECT_EQ(good->DialogManager(), manager);
    EXPECT_EQ(manager->Dialogs().Count(), 1);
    // The class default is 10, so 15 can only have come from the description.
    EXPECT_EQ(good->Order(), 15);
    EXPECT_TRUE(good->OverrideMainTranslator);
    EXPECT_EQ(good->TranslateIntoLanguage, nlFrench);
    // The stored empty picture stands for the default one when a page is filled.
    EXPECT_TRUE(good->ThemeBitmap()->Bitmap()->Empty());
    // Text closes every line with a break, so a single stored string comes back with one at its
    // end.
    EXPECT_EQ(licence->LicenseAgreement()->Text(), "The terms.\r\n");
    EXPECT_EQ(licence->Order(), 20);
}

TEST_F(PageDialogTest, APageIsTranslatedByTheGLIDsOfItsControls) {
    auto* translator = Construct<TTranslator>(Root);
    // The number before the semicolon is the GLID that ties a text to a control: 5 reaches
    // ProceedBtn, 6 CancelBtn and 10 Label1.
    translator->FindLanguage(nlGerman)->Strings()->SetLines(
        {"5;Weiter >", "6;Abbrechen", "10;Dieses Programm installiert die Software."});
    translator->SetTranslateIntoLanguage(nlGerman);
    auto* welcome = Dialog<TWelcomeDlg>("Welcome1");
    String next, cancel, text, spacer;
    WhenShown(welcome, [&](TForm* page) {
        next = Button(page, "ProceedBtn")->Caption();
        cancel = Button(page, "CancelBtn")->Caption();
        text = FormPart<TLabel>(*page, "Label1")->Caption();
        // Label7 stands for a control without a text: translation must leave its caption empty.
        spacer = FormPart<TLabel>(*page, "Label7")->Caption();
        Click(page, "ProceedBtn");
    });
    EXPECT_TRUE(welcome->ShowDialog());
    EXPECT_EQ(next, "Weiter >");
    EXPECT_EQ(cancel, "Abbrechen");
    EXPECT_EQ(text, "Dieses Programm installiert die Software.");
    EXPECT_EQ(spacer, "");
    // The dialog keeps the language its page went into.
    EXPECT_EQ(welcome->FormLanguage, nlGerman);
}

// ---- the simple pages inside a wizard ---------------------------------------------------------

namespace {

// The managers exist before a test makes its dialogs, so a dialog binds itself to the one of its
// moment. One call to Install then runs the pages of that manager in a single modal window. There
// is no manager for dmAfterBadInstall, so a failure dialog has to be bound by hand.
class SimplePagesTest : public PageDialogTest {
protected:
    void SetUp() override {
        PageDialogTest::SetUp();
        Install = MakeInstall();
        Before = Manager("Before", dmBeforeInstall, Install);
        Good = Manager("Good", dmAfterGoodInstall, Install);
    }

    // The buttons on show on the current page: "B" Previous, "N" Next, "F" Finish.
    static String Buttons(TForm* page) {
        String shown;
        // The letters come in this order wherever the buttons stand, so a page with Previous and
        // Next gives "BN". The first pair is spelled out because the type of the list is deduced
        // from it.
        for (auto [name, letter] : {std::pair{"BackBtn", "B"}, {"ProceedBtn", "N"}, {"FinishBtn", "F"}}) {
            TBitBtn* button = Button(page, name);
            // A page that has no button of this name counts the same as one that hides it.
            if (button && button->Visible()) shown += letter;
        }
        return shown;
    }
    // The current page of the wizard on show.
    static TForm* Current(TCustomBaseInstallDlg* anyPage) {
        // The wizard window owns the pages, so the page of any one dialog leads to it, and the
        // page returned may belong to another dialog. This holds only while the wizard is up,
        // which the conditions of the steps check first.
        auto* host = dynamic_cast<TBaseFormContainer*>(anyPage->Form()->Owner());
        return host->Page(host->CurrentIndex());
    }
    // Notes the buttons of the current page, then clicks Name on it.
    void NoteAndClick(TCustomBaseInstallDlg* anyPage, const String& name) {
        // Steps run in the order they were added, so a row of these calls spells out a walk
        // through the wizard.
        Script.Add(
            [this, anyPage, name] {
                TForm* page = Current(anyPage);
                // Noted before the click, which may change the current page or end the wizard. An
                // entry reads like "Welcome: BN".
                Log.push_back(page->Caption() + ": " + Buttons(page));
                Click(page, name);
            },
            [anyPage] {
                TForm* page = anyPage->Form();
                auto* host = page ? dynamic_cast<TBaseFormContainer*>(page->Owner()) : nullptr;
                // An index below zero means that no page is current yet, and Current would have
                // nothing to return.
                return ShownModally(host) && host->CurrentIndex() >= 0;
            });
    }

    TInstall* Install = nullptr;
    TDialogManager* Before = nullptr;
    TDialogManager* Good = nullptr;
};

}  // namespace

TEST_F(SimplePagesTest, PreviousShowsExceptOnTheFirstPage) {
    auto* welcome = Dialog<TWelcomeDlg>("Welcome1");
    auto* licence = Dialog<TLicenseDlg>("License1");
    auto* readme = Dialog<TReadmeDlg>("Readme1");
    // 25 falls between the licence's 20 and the readme's 30.
    welcome->SetOrder(25);  // behind the licence now
    // The licence is only the way to the window; each click goes to the page that is current. The
    // walk is licence, welcome, readme, back to welcome, readme again, and the last Next ends the
    // wizard.
    NoteAndClick(licence, "ProceedBtn");
    NoteAndClick(licence, "ProceedBtn");
    NoteAndClick(licence, "BackBtn");
    NoteAndClick(licence, "ProceedBtn");
    NoteAndClick(licence, "ProceedBtn");
    Script.Start();
    Install->SendComponentCall(Install, ccBeforeInstallDialogs, nullptr);
    EXPECT_TRUE(Script.Done());
    EXPECT_EQ(Log, (std::vector<String>{"Software license agreement: N", "Welcome: BN", "Readme information: BN",
                                        "Welcome: BN", "Readme information: BN"}));
    EXPECT_EQ(readme->Form(), nullptr);
}

TEST_F(SimplePagesTest, ClosingPagesShowFinishOnlyOnTheLastPage) {
    auto* first = Dialog<TGoodInstallationDlg>("Good1");
    auto* second = Dialog<TBadInstallationDlg>("Bad1");
    // The fixture has no manager for failed installations, so this page joins the Good one by
    // hand. Both dialogs default to order 10; the 20 below puts it second.
    second->SetDialogManager(Good);
    second->SetOrder(20);
    NoteAndClick(first, "ProceedBtn");
    NoteAndClick(first, "FinishBtn");
    Script.Start();
    Install->SendComponentCall(Install, ccAfterGoodInstallDialogs, nullptr);
    EXPECT_TRUE(Script.Done());
    // The first page has neither Previous nor Finish, as it is first and not last. The second is
    // last, so Finish takes the place of Next.
    EXPECT_EQ(Log, (std::vector<String>{"Setup complete: N", "Setup incomplete: BF"}));
}

TEST_F(SimplePagesTest, ASingleClosingPageShowsOnlyFinish) {
    auto* good = Dialog<TGoodInstallationDlg>("Good1");
    NoteAndClick(good, "FinishBtn");
    Script.Start();
    Install->SendComponentCall(Install, ccAfterGoodInstallDialogs, nullptr);
    EXPECT_TRUE(Script.Done());
    // This page is first and last at once, which rules out both Previous and Next.
    EXPECT_EQ(Log, std::vector<String>{"Setup complete: F"});
}

TEST_F(SimplePagesTest, CancelInTheWizardAsksTheInstallation) {
    Dialog<TWelcomeDlg>("Welcome1");
    auto* licence = Dialog<TLicenseDlg>("License1");
    // The handler leaves the flag as it was passed, and the cancel then goes through. The log
    // shows that the handler was asked before the exception came out.
    Install->OnUserAbort = [&](TCustomInstall*, bool&) { Log.push_back("asked"); };
    NoteAndClick(licence, "CancelBtn");
    Script.Start();
    EXPECT_THROW(Install->SendComponentCall(Install, ccBeforeInstallDialogs, nullptr), EKRUserAbort);
    EXPECT_EQ(Log, (std::vector<String>{"Welcome: N", "asked"}));
}

TEST_F(SimplePagesTest, TheKeyboardWorksFromTheFirstPage) {
    Dialog<TWelcomeDlg>("Welcome1");
    auto* licence = Dialog<TLicenseDlg>("License1");
    Install->OnUserAbort = [&](TCustomInstall*, bool&) { Log.push_back("asked"); };
    // A key as the keyboard sends it: to the window that has the focus, no click before.
    // The keyboard is the active window's: a window of another program that the test
    // run shows meanwhile takes it, so the wizard is made the active window again
    // first, as the user's click on its caption would.
    auto press = [this, licence](WPARAM key) {
        Script.Add(
            [this, licence, key] {
                // Finds the control behind the focused window handle; without one the log says
                // "nothing", so a lost focus shows up by name in the comparison.
                TWinControl* focused = TWinControl::FindControl(GetFocus());
                Log.push_back(Current(licence)->Caption() + ": " + (focused ? focused->Name() : String("nothing")));
                // Posted and not sent, so that the key passes through the message loop as a typed
                // one does. A sent message would go straight to the window procedure, past any key
                // handling in the loop.
                PostMessageA(GetFocus(), WM_KEYDOWN, key, 0);
            },
            [licence] {
                TForm* page = licence->Form();
                auto* host = page ? dynamic_cast<TBaseFormContainer*>(page->Owner()) : nullptr;
                if (!ShownModally(host) || host->CurrentIndex() < 0) return false;
                if (GetActiveWindow() != host->Handle()) SetForegroundWindow(host->Handle());
                // Windows may refuse the request to come to the front, so the state is asked again
                // and the key waits until the wizard really is active.
                return GetActiveWindow() == host->Handle();
            });
    };
    press(VK_RETURN);  // Next on the welcome page
    press(VK_TAB);     // from Next to Cancel on the licence page
    press(VK_ESCAPE);  // Cancel
    // A wizard that took no key is ended, so that the test ends.
    Script.Add([licence] { static_cast<TForm*>(licence->Form()->Owner())->SetModalResult(mrAbort); },
               [licence] { return licence->Form() != nullptr; });
    Script.Start();
    // Script.Done is not checked here: when the keys work, the wizard is gone before the closing
    // step has its turn.
    EXPECT_THROW(Install->SendComponentCall(Install, ccBeforeInstallDialogs, nullptr), EKRUserAbort);
    // The focus is logged before its key acts, so each entry shows the effect of the key before
    // it: Return led to the licence page, Tab moved on to CancelBtn.
    EXPECT_EQ(Log, (std::vector<String>{"Welcome: ProceedBtn", "Software license agreement: ProceedBtn",
                                        "Software license agreement: CancelBtn", "asked"}));
}

TEST_F(SimplePagesTest, ContainerPagesWithoutAContainerArePassedOverInTheWizard) {
    auto* welcome = Dialog<TWelcomeDlg>("Welcome1");
    auto* groups = Dialog<TInstallFileGroupsDlg>("Groups1");
    auto* folder = Dialog<TSelectFolderDlg>("Folder1");
    ASSERT_EQ(groups->Container(), nullptr);
    ASSERT_EQ(folder->Container(), nullptr);
    // The groups dialog is bound to the manager, so its absence from the wizard comes from the
    // blank container and not from a missing binding.
    ASSERT_EQ(groups->DialogManager(), Before);
    // One click is enough: Next on the welcome page ends the wizard, although two dialogs with the
    // higher orders 50 and 60 follow. Shown by themselves, the same dialogs raise an exception.
    NoteAndClick(welcome, "ProceedBtn");
    Script.Start();
    Install->SendComponentCall(Install, ccBeforeInstallDialogs, nullptr);
    EXPECT_TRUE(Script.Done());
    EXPECT_EQ(Log, std::vector<String>{"Welcome: N"});
}
