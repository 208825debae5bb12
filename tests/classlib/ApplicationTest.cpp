#include "Automation.h"
#include "Dialogs.h"
#include "TClasslibTest.h"
#include "TTestThread.h"
#include "TForm.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Numbers from WM_APP upward are left to applications, so none of these three can hide a system
// message that the inherited WndProc has to handle.
constexpr UINT WM_RAISE = WM_APP + 10;  // wParam: 0 EConvertError, 1 std::runtime_error, 2 EAbort
constexpr UINT WM_TERMINATE = WM_APP + 11;
constexpr UINT WM_COUNT = WM_APP + 12;

// A main form without a description that raises and counts on request.
class TScriptForm : public TForm {
    DECLARE_CLASS(TScriptForm, TForm)
public:
    // Shows how far the message loop got: it rises by one for each WM_COUNT handled.
    int Counted = 0;

    void Create(TComponent* owner) override { CreateNew(owner); }
    // The exceptions leave through the window procedure itself, which is the path under test.
    // Whatever is not one of the three private messages must go on to the inherited procedure,
    // WM_CLOSE included.
    void WndProc(TMessage& message) override {
        switch (message.Msg) {
        case WM_RAISE:
            if (message.WParam == 0) throw EConvertError("first");
            if (message.WParam == 1) throw std::runtime_error("second");
            // Leaves by an exception, so control does not run on into the WM_TERMINATE case below.
            Abort();
        case WM_TERMINATE: return Application->Terminate();
        case WM_COUNT: ++Counted; return;
        default: inherited::WndProc(message);
        }
    }
};
IMPLEMENT_COMPONENT(TScriptForm, TForm, nullptr)

struct TSeenException {
    String Message;
    String ClassName;
    TObject* Sender;
};

// Queues the message and returns at once, so a test can lay out a whole sequence before the loop
// starts. A failed post throws here instead of leaving Run waiting for a message that never comes.
void Post(TForm* form, UINT msg, WPARAM wParam = 0) {
    Win32Check(PostMessageA(form->Handle(), msg, wParam, 0), "PostMessage");
}

// Answers the next message box of this process with that caption: keeps its text
// and presses the button.
class TBoxAnswerer {
public:
    TBoxAnswerer(const String& caption, const String& button, double seconds = 90)
        : FThread([this, caption, button, seconds] { Answer(caption, button, seconds); }) {}
    ~TBoxAnswerer() { Join(); }
    void Join() { FThread.Join(); }

    String Text;
    bool Answered = false;

private:
    TTestThread FThread;

    void Answer(const String& caption, const String& button, double seconds) {
        // The wait is bounded by the given seconds. If no box turns up, Text stays empty and
        // Answered false.
        HWND box = Automation::WaitForWindow(caption, seconds, GetCurrentProcessId());
        if (!box) return;
        // Static controls without a caption, such as one that holds an icon, are passed over. If
        // several have text, the last one stays.
        for (const Automation::TControlInfo& c : Automation::ListControls(box))
            if (SameText(c.ClassName, "Static") && !c.Caption.empty()) Text = c.Caption;
        Answered = Automation::ClickButton(box, button);
        // Without that button the box is ended all the same, so that the test fails
        // instead of waiting for ever.
        if (!Answered) PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
    }
};

using ApplicationTest = TClasslibTest;

}  // namespace

TEST_F(ApplicationTest, ExceptionsInMessageHandlersReachOnExceptionAndRunGoesOn) {
    TScriptForm* form = nullptr;
    Application->CreateForm(form);
    std::vector<TSeenException> seen;
    Application->OnException = [&](TObject* sender, Exception& e) {
        seen.push_back({e.Message(), e.ClassName(), sender});
    };
    Post(form, WM_RAISE, 0);
    Post(form, WM_RAISE, 1);
    Post(form, WM_RAISE, 2);  // the silent abort reaches no handler
    Post(form, WM_COUNT);     // handled after the exceptions: the loop went on
    Post(form, WM_TERMINATE);
    // The five messages are already waiting. WParam 0 and 1 each add an entry to seen, WParam 2
    // adds none, WM_COUNT raises Counted to 1, and the last message ends the loop.
    EXPECT_NO_THROW(Application->Run());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].Message, "first");
    EXPECT_EQ(seen[0].ClassName, "EConvertError");
    EXPECT_EQ(seen[0].Sender, form);
    EXPECT_EQ(seen[1].Message, "second");
    // The handler takes an Exception, so a std::runtime_error arrives as a plain one that keeps
    // the text "second".
    EXPECT_EQ(seen[1].ClassName, "Exception");
    EXPECT_EQ(form->Counted, 1);
}

TEST_F(ApplicationTest, ExceptionInTheActivationOfTheMainFormDoesNotLeaveRun) {
    TScriptForm* form = nullptr;
    Application->CreateForm(form);
    std::vector<TSeenException> seen;
    Application->OnException = [&](TObject* sender, Exception& e) {
        seen.push_back({e.Message(), e.ClassName(), sender});
    };
    bool afterTerminate = false;
    // Terminate comes before the throw on purpose: the request has to survive the exception that
    // follows it, or Run would not return.
    form->OnActivate = [&](TObject*) {
        Application->Terminate();
        afterTerminate = true;  // a termination is a request: the handler goes on
        EXPECT_FALSE(Application->Terminated());
        throw EInOutError("at activation");
    };
    EXPECT_NO_THROW(Application->Run());
    EXPECT_TRUE(afterTerminate);
    EXPECT_TRUE(Application->Terminated());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Message, "at activation");
    EXPECT_EQ(seen[0].Sender, form);
}

TEST_F(ApplicationTest, ClosingTheMainFormEndsRunOnceItMayClose) {
    TScriptForm* form = nullptr;
    Application->CreateForm(form);
    int queries = 0;
    // The first WM_CLOSE makes queries 1, and 1 > 1 refuses it, so the form lives on to count. The
    // second makes it 2, which lets the form close and ends Run.
    form->OnCloseQuery = [&](TObject*, bool& canClose) { canClose = ++queries > 1; };
    Post(form, WM_CLOSE);
    Post(form, WM_COUNT);
    Post(form, WM_CLOSE);
    Application->Run();
    EXPECT_EQ(queries, 2);
    EXPECT_EQ(form->Counted, 1);
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(ApplicationTest, RunWithoutMainFormReturnsAtOnce) {
    Application->Run();
    // Returning for want of a main form is not a termination, so the flag stays false.
    EXPECT_FALSE(Application->Terminated());
}

TEST_F(ApplicationTest, ProcessMessagesHandlesWhatIsPendingAndReturns) {
    auto* form = ConstructNew<TScriptForm>(Application);
    for (int i = 0; i < 3; ++i) Post(form, WM_COUNT);
    Application->ProcessMessages();
    EXPECT_EQ(form->Counted, 3);
    // The queue is empty by now: the call must return without waiting for a message, and the count
    // stays at 3.
    Application->ProcessMessages();
    EXPECT_EQ(form->Counted, 3);
}

TEST_F(ApplicationTest, TitleIsTheTextOfTheHiddenApplicationWindowThatOwnsTheForms) {
    EXPECT_EQ(Application->Title(), "test_classlib");
    EXPECT_TRUE(SameText(ExtractFileName(Application->ExeName()), "test_classlib.exe"));
    Application->SetTitle("Install");
    char text[64];
    GetWindowTextA(Application->Handle(), text, sizeof text);
    EXPECT_STREQ(text, "Install");
    EXPECT_FALSE(IsWindowVisible(Application->Handle()));
    auto* form = ConstructNew<TScriptForm>(Application);
    // GW_OWNER gives the owner of a top-level window, which is a different relation from the
    // parent of a child window.
    EXPECT_EQ(GetWindow(form->Handle(), GW_OWNER), Application->Handle());
}

TEST_F(ApplicationTest, UnhandledExceptionsAreShownWithTheTitle) {
    Application->SetTitle("Install");
    {
        TBoxAnswerer answerer("Install", "OK");
        try {
            throw EConvertError("'x' is not a valid integer value");
        } catch (...) {
            // The call passes no exception, only a sender, so it has to be made inside the catch
            // block, while the exception is still the current one.
            Application->HandleException(nullptr);
        }
        answerer.Join();
        EXPECT_TRUE(answerer.Answered);
        EXPECT_EQ(answerer.Text, "'x' is not a valid integer value");
    }
    {
        // A handler that fails has its own exception shown.
        Application->OnException = [](TObject*, Exception&) { throw EInOutError("handler failed"); };
        TBoxAnswerer answerer("Install", "OK");
        try {
            throw EConvertError("original");
        } catch (...) {
            Application->HandleException(nullptr);
        }
        answerer.Join();
        EXPECT_EQ(answerer.Text, "handler failed");
        // Taken off again so that the last block runs without a handler, as the first one did.
        Application->OnException.Clear();
    }
    {
        // No box is expected, so the answerer waits its full time. Two seconds instead of the
        // default 90 keep the test short.
        TBoxAnswerer answerer("Install", "OK", 2);
        try {
            Abort();
        } catch (...) {
            Application->HandleException(nullptr);
        }
        answerer.Join();
        EXPECT_FALSE(answerer.Answered) << "the silent abort showed a message";
    }
}

TEST_F(ApplicationTest, MessageDlgOffersTheButtonsAndReturnsTheOnePressed) {
    struct TCase {
        TMsgDlgType Type;
        TMsgDlgButtons Buttons;
        String Caption;
        String Press;
        TModalResult Expected;
    };
    // Each row presses one of several buttons where it can, so that a fixed result would not pass.
    // The mtCustom row expects the application's title, as that type brings no caption of its own.
    const std::vector<TCase> cases = {
        {mtConfirmation, {mbYes, mbNo}, "Confirm", "No", mrNo},
        {mtWarning, {mbYes, mbNo, mbCancel}, "Warning", "Cancel", mrCancel},
        {mtError, {mbAbort, mbRetry, mbIgnore}, "Error", "Retry", mrRetry},
        {mtInformation, {mbRetry, mbCancel}, "Information", "Retry", mrRetry},
        {mtCustom, {mbOK, mbCancel}, "test_classlib", "OK", mrOk},
        {mtInformation, {mbOK}, "Information", "OK", mrOk},
    };
    int n = 0;
    for (const TCase& c : cases) {
        // The number makes every text different, "Question 1" to "Question 6", so a text left from
        // an earlier box cannot match.
        String text = Format("Question %d", {++n});
        TBoxAnswerer answerer(c.Caption, c.Press);
        EXPECT_EQ(MessageDlg(text, c.Type, c.Buttons), c.Expected) << text;
        answerer.Join();
        EXPECT_EQ(answerer.Text, text);
    }
    TBoxAnswerer answerer("test_classlib", "OK");
    ShowMessage("Done");
    answerer.Join();
    EXPECT_EQ(answerer.Text, "Done");
}

TEST_F(ApplicationTest, AMessageBoxAfterTerminateWaitsForItsAnswer) {
    Application->Terminate();
    // A quit message pending in the queue would end a native message box before anyone could
    // answer it, so Answered shows that the box really stayed open.
    TBoxAnswerer answerer("test_classlib", "OK", 5);
    ShowMessage("Still shown");
    answerer.Join();
    EXPECT_TRUE(answerer.Answered);  // the box waited for its button
    Application->ProcessMessages();
    EXPECT_TRUE(Application->Terminated());  // and the termination was kept
}

TEST_F(ApplicationTest, AnEventHandlerMayReplaceItselfWhileItRuns) {
    TEvent<int> event;
    std::vector<int> calls;
    event = [&](int n) {
        calls.push_back(n);
        event = [&](int m) { calls.push_back(m * 10); };  // replaces the running closure
        calls.push_back(n + 1);                           // whose captures must still hold
    };
    // The first call records 1, swaps the closure and still records 1 + 1 = 2. The second call
    // runs the new closure, which records 2 * 10 = 20.
    event(1);
    event(2);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 20}));
}
