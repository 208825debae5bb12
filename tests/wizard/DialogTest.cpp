// A dialog component on its own: its page shown modally, the endings of that page,
// the settings it passes to its form and its events.
#include "WizardTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Each test queues its steps first and then runs the dialog. ShowDialog and Execute return only
// once the page has ended, so a step has to end it from inside, and a step added after the call
// would come too late.
class DialogTest : public TWizardTest {
protected:
    void SetUp() override {
        TWizardTest::SetUp();
        Dialog = Page("Dialog1", 10, nullptr);
        // The fixture's Script serves the tests that show one page. Tests that loop over several
        // endings point the dialog at a script of their own for each round.
        Dialog->Script = &Script;
    }

    // The stand-alone page on show.
    TBaseInstallForm* Shown() const { return dynamic_cast<TBaseInstallForm*>(Dialog->Form()); }
    // A step on the page once it is on show.
    void Step(TScript& script, std::function<void()> action) {
        // The condition looks up the form each time it is asked, not when the step is queued,
        // because the dialog has no form until it is shown.
        script.Add(std::move(action), [this] { return ShownModally(Dialog->Form()); });
    }

    TTestDlg* Dialog = nullptr;
};

}  // namespace

TEST_F(DialogTest, EndingsOfAStandAlonePage) {
    struct TCase {
        const char* Name;
        std::function<void(TBaseInstallForm*)> End;
        bool Completes;
    };
    const TCase cases[] = {
        {"ok", [](TBaseInstallForm* page) { page->SetModalResult(mrOk); }, true},
        {"close box", [](TBaseInstallForm* page) { SendMessageA(page->Handle(), WM_CLOSE, 0, 0); }, false},
        {"confirmed cancel without an install", [](TBaseInstallForm* page) { page->CancelWizard(); }, false},
    };
    for (const TCase& c : cases) {
        TScript script;
        Dialog->Script = &script;
        // The lambda holds c and script by reference. That works because ShowDialog runs the step
        // within the same round of the loop.
        Step(script, [&] { c.End(Shown()); });
        if (c.Completes) EXPECT_TRUE(Dialog->ShowDialog()) << c.Name;
        else EXPECT_THROW(Dialog->ShowDialog(), EKRUserAbort) << c.Name;
        EXPECT_TRUE(script.Done()) << c.Name;
        // Checked for both kinds of ending: the form must also be gone when an exception has left
        // ShowDialog.
        EXPECT_EQ(Dialog->Form(), nullptr) << c.Name;
    }
    // No page of the application is left behind.
    for (int i = 0; i < Application->ComponentCount(); ++i)
        EXPECT_EQ(dynamic_cast<TTestPage*>(Application->Components(i)), nullptr);
}

TEST_F(DialogTest, APageOutsideAHostHasNoNeighbours) {
    // Both start with the value the test does not expect, so a step that never ran fails the
    // checks below.
    bool first = true, last = true;
    Step(Script, [&] {
        first = Shown()->IsFirstPage();
        last = Shown()->IsLastPage();
        Shown()->NextPage();  // nothing outside a host
        Shown()->PreviousPage();
        Shown()->SetModalResult(mrOk);
    });
    EXPECT_TRUE(Dialog->ShowDialog());
    EXPECT_FALSE(first);
    EXPECT_FALSE(last);
}

TEST_F(DialogTest, CancelAndTheCloseBoxAskTheInstallation) {
    TInstall* install = MakeInstall();
    bool answer = false;
    // The handler reads answer at the moment it is asked, which lets a step change the reply while
    // the page is on show.
    install->OnUserAbort = [&](TCustomInstall*, bool& quitOut) {
        Log.push_back("asked");
        quitOut = answer;
    };
    const std::pair<const char*, std::function<void(TBaseInstallForm*)>> ways[] = {
        {"cancel", [](TBaseInstallForm* page) { page->CancelWizard(); }},
        {"close box", [](TBaseInstallForm* page) { SendMessageA(page->Handle(), WM_CLOSE, 0, 0); }},
    };
    for (const auto& [name, cancel] : ways) {
        SCOPED_TRACE(name);
        // The first way leaves three entries in the log and answer set to true, so both are reset
        // for the second.
        Log.clear();
        answer = false;
        TScript script;
        Dialog->Script = &script;
        Step(script, [&] { cancel(Shown()); });  // refused: the page stays
        // This step can only run if the refusal kept the page. It sets answer before cancelling,
        // since the handler is asked during that call. The expected log gives the order: asked,
        // still on show, asked again.
        Step(script, [&] {
            Log.push_back(Shown()->Visible() ? "still on show" : "gone");
            answer = true;
            cancel(Shown());
        });
        EXPECT_THROW(Dialog->ShowDialog(), EKRUserAbort);
        EXPECT_EQ(Log, (std::vector<String>{"asked", "still on show", "asked"}));
    }
}

TEST_F(DialogTest, ADialogThatDoesNotTakePartShowsNothing) {
    // No step is queued, so nothing here would end a page that was shown after all.
    Dialog->Executable = false;
    EXPECT_TRUE(Dialog->ShowDialog());
    EXPECT_TRUE(Log.empty());
}

TEST_F(DialogTest, SettingsGoIntoTheForm) {
    TInstall* install = MakeInstall();
    Dialog->SetContainer(install);
    Dialog->AutoSetFont = false;
    Dialog->AutoTranslate = false;
    Dialog->OverrideMainTranslator = true;
    Dialog->TranslateIntoLanguage = nlGerman;
    // Set inside the step and only compared with null afterwards: it proves that the checks in the
    // step ran, and by then the form itself is gone.
    TBaseInstallForm* seen = nullptr;
    Step(Script, [&] {
        seen = Shown();
        EXPECT_FALSE(seen->AutoSetFont);
        EXPECT_FALSE(seen->AutoTranslate);
        EXPECT_TRUE(seen->OverrideMainTranslator);
        EXPECT_EQ(seen->TranslateIntoLanguage, nlGerman);
        EXPECT_EQ(seen->Container, install);
        EXPECT_EQ(seen->DC(), Dialog);
        EXPECT_EQ(seen->FormLanguage, nlEnglish);
        seen->SetModalResult(mrOk);
    });
    EXPECT_TRUE(Dialog->ShowDialog());
    EXPECT_NE(seen, nullptr);
}

TEST_F(DialogTest, AssigningWithoutAFormNamesTheDialog) {
    try {
        Dialog->AssignDialogProperties();
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        // The name in the message is the component name given in SetUp.
        EXPECT_EQ(e.Message(), "Cannot AssignDialogProperties for Dialog1 because the Dialog is Nil");
    }
}

TEST_F(DialogTest, ExecuteRunsTheEventsAndSwallowsOnlyTheSilentAbort) {
    Dialog->OnBeforeExecute = [&](TObject*) { Log.push_back("before"); };
    Dialog->OnAfterExecute = [&](TObject*) { Log.push_back("after"); };
    Step(Script, [&] { Shown()->SetModalResult(mrOk); });
    EXPECT_TRUE(Dialog->Execute());
    EXPECT_EQ(Log, (std::vector<String>{"before", "after"}));

    // Abort raises the silent exception, which Execute turns into a false result. No step is
    // queued for this call or the next, as the handler gives up before there is a page to end.
    Dialog->OnBeforeExecute = [](TObject*) { Abort(); };
    EXPECT_FALSE(Dialog->Execute());

    // A user abort is not swallowed: it has to reach the caller, who could not tell it from a
    // silent abort by a false result.
    Dialog->OnBeforeExecute = [](TObject*) { throw EKRUserAbort(); };
    EXPECT_THROW(Dialog->Execute(), EKRUserAbort);
}

TEST_F(DialogTest, ADialogIsNeverProcessed) {
    EXPECT_FALSE(Dialog->Processable);
    EXPECT_EQ(Dialog->RegisteredType(), 9000);
    auto* manager = Manager("Manager1", dmBeforeInstall, nullptr);
    EXPECT_FALSE(manager->Processable);
    EXPECT_EQ(manager->RegisteredType(), 9000);
}
