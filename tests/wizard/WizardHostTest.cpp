// The wizard host as a dialog manager runs it: pages in Order, paging with skipping
// pages, the end of the wizard, Cancel, and the host window's place.
#include "WizardTestSupport.h"

#include "TPanel.h"
#include "routines_ComponentErrors.h"

#include <gtest/gtest.h>

namespace {

class WizardHostTest : public TWizardTest {
protected:
    void SetUp() override {
        TWizardTest::SetUp();
        Install = MakeInstall();
        Install->OnUserAbort = [this](TCustomInstall*, bool& quitOut) {
            Log.push_back("asked");
            quitOut = AbortAnswer;
        };
        Wizard = Manager("Wizard", dmBeforeInstall, Install);
    }

    // The current page of the wizard on show (through any page's host).
    TBaseFormContainer* Host() const {
        TForm* form = FirstPage ? FirstPage->Form() : nullptr;
        return form ? dynamic_cast<TBaseFormContainer*>(form->Owner()) : nullptr;
    }
    TBaseInstallForm* Current() const {
        TBaseFormContainer* host = Host();
        return host && host->CurrentIndex() >= 0 ? host->Page(host->CurrentIndex()) : nullptr;
    }
    // A step on the wizard once it is on show.
    void Step(std::function<void()> action) {
        Script.Add(std::move(action), [this] { return ShownModally(Host()) && Host()->CurrentIndex() >= 0; });
    }
    void Next() {
        Step([this] { Current()->NextPage(); });
    }
    void Back() {
        Step([this] { Current()->PreviousPage(); });
    }
    void Cancel() {
        Step([this] { Current()->CancelWizard(); });
    }
    // Adds a page; the script starts at the wizard's first refresh.
    TTestDlg* Add(const String& name, int order) {
        TTestDlg* dialog = Page(name, order, Wizard);
        dialog->Script = &Script;
        if (!FirstPage) FirstPage = dialog;
        return dialog;
    }
    // Runs the wizard as the install run does, through its component call.
    void Run() {
        Install->SendComponentCall(Install, ccBeforeInstallDialogs, nullptr);
        EXPECT_TRUE(Script.Done());
    }

    TInstall* Install = nullptr;
    TDialogManager* Wizard = nullptr;
    TTestDlg* FirstPage = nullptr;
    bool AbortAnswer = true;
};

}  // namespace

TEST_F(WizardHostTest, PagesAreShownInOrder) {
    for (auto [name, order] : {std::pair{"P20", 20}, {"P60", 60}, {"P10", 10}, {"P50", 50}, {"P30", 30}})
        Add(name, order);
    for (int i = 0; i < 5; ++i) Next();
    Run();
    EXPECT_EQ(Log, (std::vector<String>{"refresh P10 first", "refresh P20", "refresh P30", "refresh P50",
                                        "refresh P60 last"}));
    // The pages went with the host: the dialogs hold no form any more.
    EXPECT_EQ(FirstPage->Form(), nullptr);
    EXPECT_EQ(GlobalCurrentDialogManager, nullptr);
}

TEST_F(WizardHostTest, EqualOrdersFollowTheExchangeSort) {
    Add("A", 10);
    Add("B", 10);
    Add("C", 5);
    for (int i = 0; i < 3; ++i) Next();
    Run();
    EXPECT_EQ(Log, (std::vector<String>{"refresh C first", "refresh B", "refresh A last"}));
}

TEST_F(WizardHostTest, SkippedPagesArePassedOverBothWays) {
    Add("A", 10)->Skip = true;
    Add("B", 20);
    Add("C", 30)->Skip = true;
    Add("D", 40);
    Next();  // B to D
    Back();  // D to B
    Back();  // nothing before B shows: B again
    Next();
    Next();  // the end
    Run();
    EXPECT_EQ(Log, (std::vector<String>{"refresh B first", "refresh D last", "refresh B first", "refresh B first",
                                        "refresh D last"}));
}

TEST_F(WizardHostTest, BackOnTheFirstPageDoesNothing) {
    Add("A", 10);
    Add("B", 20);
    Back();
    Next();
    Next();
    Run();
    EXPECT_EQ(Log, (std::vector<String>{"refresh A first", "refresh B last"}));
}

TEST_F(WizardHostTest, NextEndsTheWizardWhenAllLaterPagesSkip) {
    Add("A", 10);
    Add("B", 20)->Skip = true;
    Next();
    Run();
    // A is not the last entry although nothing follows it that shows; Next ends the
    // wizard on it without showing it, or anything before it, again.
    EXPECT_EQ(Log, (std::vector<String>{"refresh A first"}));
}

TEST_F(WizardHostTest, OnlyTheCurrentPageIsVisibleAndItIsVisibleBeforeItsRefresh) {
    std::vector<TTestDlg*> pages{Add("A", 10), Add("B", 20), Add("C", 30)};
    // Which pages' windows are visible, as seen from inside a refresh and after it.
    auto visible = [this] {
        String seen;
        for (int i = 0; i < Host()->PageCount(); ++i)
            if (Host()->Page(i)->Visible()) seen += Host()->Page(i)->DC()->Name();
        return seen;
    };
    for (TTestDlg* page : pages) page->OnRefresh = [&](TTestPage&) { Log.push_back("visible " + visible()); };
    auto shown = [&] {
        Step([&] {
            String windows;
            for (int i = 0; i < Host()->PageCount(); ++i)
                if (IsWindowVisible(Host()->Page(i)->Handle())) windows += Host()->Page(i)->DC()->Name();
            Log.push_back("on screen " + windows);
        });
    };
    shown();
    Next();
    shown();
    Back();
    shown();
    Next();
    Next();
    Next();
    Run();
    EXPECT_EQ(Log, (std::vector<String>{"refresh A first", "visible A", "on screen A", "refresh B", "visible AB",
                                        "on screen B", "refresh A first", "visible AB", "on screen A", "refresh B",
                                        "visible AB", "refresh C last", "visible BC"}));
}

TEST_F(WizardHostTest, AWizardWhosePagesAllSkipShowsNoWindow) {
    Add("A", 10)->Skip = true;
    Add("B", 20)->Skip = true;
    // Should a window come up after all, the wizard is ended as cancelled.
    bool hostShown = false;
    Script.Add([&] {
        hostShown = true;
        Host()->SetModalResult(mrAbort);
    }, [this] { return ShownModally(Host()); });
    Script.Start();
    Install->SendComponentCall(Install, ccBeforeInstallDialogs, nullptr);
    EXPECT_FALSE(hostShown);
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(FirstPage->Form(), nullptr);
}

TEST_F(WizardHostTest, ConfirmedCancelAbortsTheInstallation) {
    Add("A", 10);
    Add("B", 20);
    Next();
    Cancel();
    EXPECT_THROW(Install->SendComponentCall(Install, ccBeforeInstallDialogs, nullptr), EKRUserAbort);
    EXPECT_EQ(Log, (std::vector<String>{"refresh A first", "refresh B last", "asked"}));
    EXPECT_EQ(GlobalCurrentDialogManager, nullptr);
    EXPECT_EQ(FirstPage->Form(), nullptr);
}

TEST_F(WizardHostTest, ClosingTheHostIsTheCurrentPagesCancel) {
    // WM_CLOSE comes from Alt+F4 and from the end of the session.
    for (bool confirmed : {true, false}) {
        SCOPED_TRACE(confirmed ? "confirmed" : "refused");
        TScript script;
        Log.clear();
        AbortAnswer = confirmed;
        TTestDlg* a = Page("A" + IntToStr(confirmed), 10, Wizard);
        a->Script = &script;
        FirstPage = a;
        auto onShow = [this] { return ShownModally(Host()) && Host()->CurrentIndex() >= 0; };
        script.Add([this] { PostMessageA(Host()->Handle(), WM_CLOSE, 0, 0); }, onShow);
        if (confirmed) {
            EXPECT_THROW(Install->SendComponentCall(Install, ccBeforeInstallDialogs, nullptr), EKRUserAbort);
            EXPECT_EQ(Log, (std::vector<String>{"refresh A1 first last", "asked"}));
        } else {
            script.Add([this] { Current()->NextPage(); }, [this] { return Log.size() == 2; });
            Install->SendComponentCall(Install, ccBeforeInstallDialogs, nullptr);
            EXPECT_EQ(Log, (std::vector<String>{"refresh A0 first last", "asked"}));
        }
        EXPECT_TRUE(script.Done());
        a->Free();
    }
}

TEST_F(WizardHostTest, ACloseAfterTheLastPageDoesNotUndoTheCompletion) {
    Add("A", 10);
    Step([this] {
        Current()->NextPage();
        SendMessageA(Host()->Handle(), WM_CLOSE, 0, 0);
    });
    Run();  // completed: no EKRUserAbort
    EXPECT_EQ(Log, (std::vector<String>{"refresh A first last"}));
}

TEST_F(WizardHostTest, AnExceptionInAPageEndsTheWizardAndLeavesThroughTheManager) {
    // Raised when the wizard comes up (its first page) and by a button (coming back).
    for (int failingRefresh : {1, 2}) {
        SCOPED_TRACE(failingRefresh);
        TScript script;
        Log.clear();
        TTestDlg* a = Page("A", 10, Wizard);
        TTestDlg* b = Page("B", 20, Wizard);
        a->Script = b->Script = &script;
        FirstPage = a;
        int refreshes = 0;
        a->OnRefresh = [&](TTestPage&) {
            if (++refreshes == failingRefresh) throw IEInstall("The page could not be filled");
        };
        auto onShow = [this] { return ShownModally(Host()) && Host()->CurrentIndex() >= 0; };
        script.Add([this] { Click(Current(), "ProceedBtn"); }, onShow);
        script.Add([this] { Click(Current(), "BackBtn"); }, onShow);
        // A wizard still on show after the failure is ended, so that the test ends.
        script.Add([this] { Host()->SetModalResult(mrAbort); }, onShow);
        // The application's handler hears nothing: the caller of the wizard decides.
        std::vector<String> handled;
        Application->OnException = [&](TObject*, Exception& e) { handled.push_back(e.Message()); };
        TDialogManager* outer = Manager("Outer", dmChangeDisk, Install);
        GlobalCurrentDialogManager = outer;
        try {
            Install->SendComponentCall(Install, ccBeforeInstallDialogs, nullptr);
            ADD_FAILURE() << "no exception";
        } catch (const IEInstall& e) {
            EXPECT_EQ(e.Message(), "The page could not be filled");
        }
        EXPECT_EQ(handled, std::vector<String>{});
        EXPECT_EQ(GlobalCurrentDialogManager, outer);  // what it was before the wizard
        EXPECT_EQ(a->Form(), nullptr);  // the host went with its pages
        for (int i = 0; i < Application->ComponentCount(); ++i)
            EXPECT_EQ(dynamic_cast<TBaseFormContainer*>(Application->Components(i)), nullptr);
        GlobalCurrentDialogManager = nullptr;
        Application->OnException.Clear();
        for (TComponent* c : {static_cast<TComponent*>(a), static_cast<TComponent*>(b), static_cast<TComponent*>(outer)})
            c->Free();
    }
}

TEST_F(WizardHostTest, RefusedCancelKeepsThePage) {
    AbortAnswer = false;
    Add("A", 10);
    Cancel();
    Step([this] { Log.push_back(Current()->DC()->Name() + " still on show"); });
    Next();
    Run();
    EXPECT_EQ(Log, (std::vector<String>{"refresh A first last", "asked", "A still on show"}));
}

TEST_F(WizardHostTest, TheButtonsDoNotCallLeaving) {
    Add("A", 10);
    Add("B", 20);
    Next();
    Back();
    Next();
    Next();
    Run();
    for (const String& line : Log) EXPECT_EQ(line.find("leaving"), String::npos) << line;
}

TEST_F(WizardHostTest, PagesOfOtherManagersAndUnboundPagesStayOut) {
    Add("Mine", 10);
    // Another wizard's manager, not on the TInstall: it shows nothing here.
    TDialogManager* other = Manager("Other", dmBeforeInstall, nullptr);
    Page("Theirs", 5, other);
    Page("Loose", 1, nullptr);
    // A page form unit's own entry: its form names no manager of this wizard.
    TBIFEntry* unbound = RegisterInstallForm(TTestPage::StaticClass(), nullptr, 0);
    Next();
    Run();
    EXPECT_EQ(Log, std::vector<String>{"refresh Mine first last"});
    UnregisterInstallForm(unbound);
}

TEST_F(WizardHostTest, TheHostIsSizedAndPlacedByTheManager) {
    Wizard->Position = ndpTopLeft;
    Wizard->RelativeLeftOffset = 12;
    Wizard->RelativeTopOffset = 34;
    Wizard->Width = 478;
    Wizard->Height = 395;
    Add("A", 10);
    RECT bounds{};
    String caption;
    Step([&] {
        Win32Check(GetWindowRect(Host()->Handle(), &bounds), "GetWindowRect");
        caption = Host()->Caption();
    });
    Next();
    Run();
    EXPECT_EQ(bounds.left, 12);
    EXPECT_EQ(bounds.top, 34);
    EXPECT_EQ(bounds.right - bounds.left, 478);
    EXPECT_EQ(bounds.bottom - bounds.top, 395);
    EXPECT_EQ(caption, "Test page");  // the current page's caption
}

TEST_F(WizardHostTest, PagesAreChildWindowsOfTheHost) {
    Add("A", 10);
    bool child = false, parent = false;
    Step([&] {
        HWND page = Current()->Handle();
        child = (GetWindowLongA(page, GWL_STYLE) & WS_CHILD) != 0;
        parent = GetParent(page) == Host()->Handle();
    });
    Next();
    Run();
    EXPECT_TRUE(child);
    EXPECT_TRUE(parent);
}

TEST_F(WizardHostTest, ResizingTheHostLaysThePagesOverItsPanelAgain) {
    Add("A", 10);
    Add("B", 20);
    std::vector<String> bounds;
    auto note = [&] {
        TBaseFormContainer* host = Host();
        TControl* panel = host->DisplayPanel;
        String panelBounds = IntToStr(panel->Width()) + "x" + IntToStr(panel->Height());
        for (int i = 0; i < host->PageCount(); ++i) {
            TBaseInstallForm* page = host->Page(i);
            String pageBounds = IntToStr(page->Width()) + "x" + IntToStr(page->Height());
            bounds.push_back(pageBounds + (pageBounds == panelBounds ? " fits" : " differs from " + panelBounds));
        }
    };
    Step([&] {
        note();
        Host()->SetBounds(Host()->Left(), Host()->Top(), 560, 460);
        note();
    });
    Next();
    Next();
    Run();
    ASSERT_EQ(bounds.size(), 4u);
    for (const String& b : bounds) EXPECT_NE(b.find(" fits"), String::npos) << b;
    EXPECT_NE(bounds[0], bounds[2]);  // the pages did grow
}

TEST_F(WizardHostTest, ResizingBeforeThePagesAreLoadedDoesNothing) {
    auto* host = Construct<TBaseFormContainer>(Application);
    host->SetBounds(0, 0, 500, 400);  // no page list yet: nothing to lay out
    EXPECT_EQ(host->PageCount(), 0);
    host->Free();
}

TEST_F(WizardHostTest, LoadPagesNeedsACurrentManager) {
    auto* host = Construct<TBaseFormContainer>(Application);
    try {
        host->LoadPages();
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "The current dialog manager is not defined");
    }
    host->Free();
}
