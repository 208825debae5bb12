/*
 * Runs forms against real windows: reading and writing their descriptions, fonts inherited from
 * the parent, creation from a resource, activation, modal loops, closing, placement and the
 * remaking of a window. Small control and form classes stand in for those of a program, and
 * TScriptedForm turns posted messages into actions, so that a test can act from inside a modal
 * loop that it cannot otherwise reach. The fixture registers the control classes before each test
 * and removes them afterwards. Forms belong either to a TOwned in the test or to Application. Many
 * checks ask Windows itself as well as the form, since the two must agree.
 */
#include "TClasslibTest.h"
#include "TForm.h"
#include "TPropertyTable.h"
#include "TReader.h"
#include "TScreen.h"
#include "TWriter.h"

#include <gtest/gtest.h>

namespace {

// A windowed control of our own class, and one without a window, for nesting.
class TTestPanel : public TWinControl {
    DECLARE_CLASS(TTestPanel, TWinControl)
public:
    static void Publish(TPropertyTable& table) {
        TPublisher<TTestPanel> p(table);
        p.Str("Caption", &TControl::Caption, &TControl::SetCaption);
        // FontStored decides whether the font is written. Panel1 follows its parent and must be
        // written without font lines, Panel2 has its own font and must keep them.
        p.Object("Font", &TControl::Font).Stored = &TControl::FontStored;
        // With true as the default, only a panel with its own font gets a ParentFont line.
        p.Boolean("ParentFont", &TControl::ParentFont, &TControl::SetParentFont, true);
    }
};
IMPLEMENT_COMPONENT(TTestPanel, TWinControl, &TTestPanel::Publish)

class TTestShape : public TControl {
    DECLARE_CLASS(TTestShape, TControl)
};
IMPLEMENT_COMPONENT(TTestShape, TControl, nullptr)

// Its description is the test program's resource TRESOURCEFORM.
class TResourceForm : public TForm {
    DECLARE_CLASS(TResourceForm, TForm)
public:
    // Done in the constructor and not in Create, because the inherited Create reads the
    // description, and a handler named there must be known by then.
    TResourceForm() { PublishMethod("FormCreate", &TResourceForm::FormCreate); }
    void Create(TComponent* owner) override;
    // Keeps the caption as it is when the event fires, which shows whether the description had
    // been read by that time.
    void FormCreate(TObject*) { CaptionAtCreate = Caption(); }

    String CaptionAtCreate;
    bool ReferenceSetDuringCreate = false;
};
IMPLEMENT_COMPONENT(TResourceForm, TForm, nullptr)

TResourceForm* ResourceForm1 = nullptr;

void TResourceForm::Create(TComponent* owner) {
    inherited::Create(owner);
    // Code in a form may use the global variable while the form is still being created, so
    // CreateForm has to set it before it calls Create.
    ReferenceSetDuringCreate = ResourceForm1 == this;
}

class TNoResourceForm : public TForm {
    DECLARE_CLASS(TNoResourceForm, TForm)
};
IMPLEMENT_COMPONENT(TNoResourceForm, TForm, nullptr)

// A form without a description that takes scripted messages.
constexpr UINT WM_SET_RESULT = WM_APP + 1;  // wParam: the modal result
constexpr UINT WM_TERMINATE = WM_APP + 2;

class TScriptedForm : public TForm {
    DECLARE_CLASS(TScriptedForm, TForm)
public:
    HWND Watched = nullptr;  // a window whose enabling is recorded while the form is modal
    // Starts true and is only ever narrowed: one message handled while the watched window is
    // disabled makes it false for good.
    bool WatchedEnabledWhileModal = true;

    void WndProc(TMessage& message) override {
        // Sampled ahead of the returns below, so the message that ends the modal loop counts too
        // and at least one sample falls inside the loop.
        if (Watched) WatchedEnabledWhileModal = WatchedEnabledWhileModal && IsWindowEnabled(Watched);
        // This message and the next are used up here and do not reach the inherited handling.
        if (message.Msg == WM_SET_RESULT) return SetModalResult(static_cast<TModalResult>(message.WParam));
        if (message.Msg == WM_TERMINATE) return Application->Terminate();
        inherited::WndProc(message);
    }
};
IMPLEMENT_COMPONENT(TScriptedForm, TForm, nullptr)

class TTestClasses : public TClasslibTest {
protected:
    // One list serves both registering and unregistering, so the two cannot drift apart.
    // TComponent is in it because NestedForm contains a plain one, Note1.
    static std::vector<TClass> Classes() {
        return {TTestPanel::StaticClass(), TTestShape::StaticClass(), TComponent::StaticClass()};
    }

    void SetUp() override {
        TClasslibTest::SetUp();
        for (TClass c : Classes()) RegisterClass(c);
    }
    void TearDown() override {
        // The registry outlives a single test, so what SetUp added is taken out again, before the
        // base fixture is brought down.
        for (TClass c : Classes()) UnRegisterClass(c);
        TClasslibTest::TearDown();
    }
};

using FormTest = TTestClasses;

// Gives the outer frame in screen coordinates, which for a child window is not what its Left and
// Top hold.
RECT WindowRect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

// Serves both as input and as the exact text expected from the writer, so the order of the
// properties, the indentation and the line ends all matter. Panel1 has no font of its own and
// Panel2 has one. Shape1 lies inside Panel1 but, like the rest, is owned by the form.
const char* const NestedForm =
    "object Form1: TForm\r\n"
    "  Left = 10\r\n"
    "  Top = 20\r\n"
    "  Width = 400\r\n"
    "  Height = 300\r\n"
    "  Caption = 'Outer'\r\n"
    "  Font.Charset = DEFAULT_CHARSET\r\n"
    "  Font.Color = clWindowText\r\n"
    "  Font.Height = -11\r\n"
    "  Font.Name = 'MS Sans Serif'\r\n"
    "  Font.Style = []\r\n"
    "  PixelsPerInch = 96\r\n"
    "  object Panel1: TTestPanel\r\n"
    "    Left = 8\r\n"
    "    Top = 8\r\n"
    "    Width = 200\r\n"
    "    Height = 100\r\n"
    "    Caption = 'Inner'\r\n"
    "    object Shape1: TTestShape\r\n"
    "      Left = 4\r\n"
    "      Top = 4\r\n"
    "      Width = 20\r\n"
    "      Height = 10\r\n"
    "    end\r\n"
    "  end\r\n"
    "  object Panel2: TTestPanel\r\n"
    "    Left = 8\r\n"
    "    Top = 120\r\n"
    "    Width = 100\r\n"
    "    Height = 50\r\n"
    "    Font.Charset = ANSI_CHARSET\r\n"
    "    Font.Color = clRed\r\n"
    "    Font.Height = -16\r\n"
    "    Font.Name = 'Arial'\r\n"
    "    Font.Style = [fsBold]\r\n"
    "    ParentFont = False\r\n"
    "  end\r\n"
    "  object Note1: TComponent\r\n"
    "    Tag = 7\r\n"
    "  end\r\n"
    "end\r\n";

}  // namespace

TEST_F(FormTest, ReadFromDescriptionWithItsSettings) {
    TForm* form = Construct<TForm>(Application);
    ReadComponentText(form,
                      "object Form1: TForm\n"
                      "  Left = 200\n  Top = 108\n  Width = 435\n  Height = 300\n"
                      "  BorderIcons = [biSystemMenu]\n  BorderStyle = bsDialog\n"
                      "  Caption = 'Estimate Ledger V1.1 Installation'\n  Color = clTeal\n"
                      "  Font.Charset = ANSI_CHARSET\n  Font.Color = clRed\n  Font.Height = -13\n"
                      "  Font.Name = 'Arial'\n  Font.Style = [fsBold, fsItalic]\n"
                      "  Position = poDesigned\n  WindowState = wsMaximized\n  PixelsPerInch = 120\n"
                      "end\n");
    EXPECT_EQ(form->Name(), "Form1");
    EXPECT_EQ(form->Caption(), "Estimate Ledger V1.1 Installation");
    EXPECT_EQ(form->Color(), clTeal);
    EXPECT_EQ(form->BorderStyle(), bsDialog);
    EXPECT_EQ(form->BorderIcons(), TBorderIcons{biSystemMenu});
    EXPECT_EQ(form->WindowState(), wsMaximized);
    // The value is kept, but the sizes are not scaled by it: a Width of 435 is still expected to
    // give a window 435 pixels wide.
    EXPECT_EQ(form->PixelsPerInch(), 120);
    EXPECT_EQ(form->Font()->Name(), "Arial");
    EXPECT_EQ(form->Font()->Height(), -13);
    EXPECT_EQ(form->Font()->Charset(), ANSI_CHARSET);
    EXPECT_EQ(form->Font()->Color(), clRed);
    EXPECT_EQ(form->Font()->Style(), (TFontStyles{fsBold, fsItalic}));
    EXPECT_FALSE(form->Visible());

    // The window takes the settings: a dialog frame at the designed place, owned by
    // the application window, hidden until shown.
    HWND window = form->Handle();
    char text[128];
    GetWindowTextA(window, text, sizeof text);
    EXPECT_STREQ(text, "Estimate Ledger V1.1 Installation");
    // The state read is wsMaximized, yet the window has its designed bounds as long as it has not
    // been shown.
    RECT r = WindowRect(window);
    EXPECT_EQ(r.left, 200);
    EXPECT_EQ(r.top, 108);
    EXPECT_EQ(r.right - r.left, 435);
    EXPECT_EQ(r.bottom - r.top, 300);
    LONG style = GetWindowLongA(window, GWL_STYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    // The test is false only if none of the three bits is set.
    EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    EXPECT_TRUE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
    // A top-level window has an owner and no parent, hence GW_OWNER.
    EXPECT_EQ(GetWindow(window, GW_OWNER), Application->Handle());
    EXPECT_FALSE(IsWindowVisible(window));
}

TEST_F(FormTest, BadDescriptionsRaiseReadErrors) {
    const std::vector<std::pair<String, String>> cases = {
        {"  BorderStyle = bsRound\n", "Invalid property value bsRound for BorderStyle on line 2"},
        {"  Font.Weight = 3\n", "Property Font.Weight does not exist in TFont on line 2"},
        {"  Color = clPlaid\n", "Invalid property value clPlaid for Color on line 2"},
        {"  object X: TNoSuchControl\n  end\n", "Class TNoSuchControl not found on line 2"},
    };
    for (const auto& [line, message] : cases) {
        TOwned<TForm> form(Construct<TForm>(nullptr));
        try {
            ReadComponentText(form.get(), "object Form1: TForm\n" + line + "end\n");
            ADD_FAILURE() << "no error for " << line;
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), message);
        }
    }
}

TEST_F(FormTest, NestedControlsAreReadIntoTheirParentsAndWrittenNested) {
    TOwned<TForm> form(Construct<TForm>(nullptr));
    ReadComponentText(form.get(), NestedForm);
    auto* panel1 = dynamic_cast<TTestPanel*>(form->FindComponent("Panel1"));
    auto* panel2 = dynamic_cast<TTestPanel*>(form->FindComponent("Panel2"));
    auto* shape = dynamic_cast<TTestShape*>(form->FindComponent("Shape1"));
    ASSERT_TRUE(panel1 && panel2 && shape);
    // Panel1, Shape1, Panel2 and Note1. Owning and parenting are separate: Shape1 counts here
    // although its parent is Panel1.
    EXPECT_EQ(form->ComponentCount(), 4);  // every component is owned by the form
    EXPECT_EQ(panel1->Parent(), form.get());
    EXPECT_EQ(shape->Parent(), panel1);
    // Only the two panels: Shape1 counts for Panel1, and Note1 is not a control.
    ASSERT_EQ(form->ControlCount(), 2);
    EXPECT_EQ(form->Controls(0), panel1);
    EXPECT_EQ(form->Controls(1), panel2);
    EXPECT_EQ(panel1->ControlCount(), 1);
    EXPECT_EQ(panel1->Caption(), "Inner");

    // Written, the description is the one read (the non-visual component after the controls).
    EXPECT_EQ(WriteComponentText(form.get()), NestedForm);

    // The windows follow the nesting, each at its place in its parent's client area.
    HWND panelWindow = panel1->Handle();
    EXPECT_EQ(GetParent(panelWindow), form->Handle());
    RECT r = WindowRect(panelWindow);
    POINT topLeft{r.left, r.top};
    // Left and Top count from the parent's client area. Without this step the form's own position,
    // frame and caption would be part of the figures.
    ScreenToClient(form->Handle(), &topLeft);
    EXPECT_EQ(topLeft.x, 8);
    EXPECT_EQ(topLeft.y, 8);
    EXPECT_EQ(r.right - r.left, 200);
}

TEST_F(FormTest, ControlsFollowTheParentFontUntilGivenTheirOwn) {
    TOwned<TForm> form(Construct<TForm>(nullptr));
    ReadComponentText(form.get(), NestedForm);
    auto* panel1 = dynamic_cast<TTestPanel*>(form->FindComponent("Panel1"));
    auto* panel2 = dynamic_cast<TTestPanel*>(form->FindComponent("Panel2"));
    auto* shape = dynamic_cast<TTestShape*>(form->FindComponent("Shape1"));
    form->Font()->SetName("Courier New");
    EXPECT_EQ(panel1->Font()->Name(), "Courier New");
    EXPECT_EQ(shape->Font()->Name(), "Courier New");  // through its own parent
    EXPECT_EQ(panel2->Font()->Name(), "Arial");
    EXPECT_TRUE(panel1->ParentFont());
    EXPECT_FALSE(panel2->ParentFont());

    // A change to the panel's own font object is enough to end the following; ParentFont need not
    // be set to False first.
    panel1->Font()->SetHeight(-20);
    EXPECT_FALSE(panel1->ParentFont());
    form->Font()->SetName("Arial");
    // The panel keeps the name it had taken from the form earlier, along with its own height.
    EXPECT_EQ(panel1->Font()->Name(), "Courier New");
    panel1->SetParentFont(true);
    EXPECT_EQ(panel1->Font()->Name(), "Arial");
    // Following again takes over the whole font and not just the name: the -20 set above gives way
    // to the form's -11.
    EXPECT_EQ(panel1->Font()->Height(), -11);
}

TEST_F(FormTest, CreateReadsTheResourceNamedAfterTheClassThenFiresOnCreate) {
    Application->CreateForm(ResourceForm1);
    ASSERT_NE(ResourceForm1, nullptr);
    EXPECT_TRUE(ResourceForm1->ReferenceSetDuringCreate);
    EXPECT_EQ(ResourceForm1->CaptionAtCreate, "From the resource");
    EXPECT_EQ(ResourceForm1->Left(), 120);
    EXPECT_EQ(ResourceForm1->Owner(), Application);
    EXPECT_EQ(Application->MainForm(), ResourceForm1);
    // Asked with HandleAllocated, since a call of Handle could itself make the window and hide
    // that it was missing.
    EXPECT_TRUE(ResourceForm1->HandleAllocated());

    // Only the first form becomes the main form; a plain TForm reads nothing.
    TForm* second = nullptr;
    Application->CreateForm(second);
    EXPECT_EQ(Application->MainForm(), ResourceForm1);
    EXPECT_EQ(second->Caption(), "");

    // Freed, the main form is no longer the application's.
    ResourceForm1->Free();
    EXPECT_EQ(Application->MainForm(), nullptr);
    // Free does not clear the variable, and it is a global that outlives this test.
    ResourceForm1 = nullptr;
}

TEST_F(FormTest, ClassWithoutResourceRaisesAndLeavesNoForm) {
    // An address that is never followed. Starting from something other than null shows that
    // CreateForm itself clears the variable when it fails.
    TNoResourceForm* form = reinterpret_cast<TNoResourceForm*>(1);
    try {
        Application->CreateForm(form);
        ADD_FAILURE() << "no error";
    } catch (const EResNotFound& e) {
        EXPECT_EQ(e.Message(), "Resource TNoResourceForm not found");
    }
    EXPECT_EQ(form, nullptr);
    // The failed form must also have left its owner's list and not merely the caller's variable.
    EXPECT_EQ(Application->ComponentCount(), 0);
    EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST_F(FormTest, OnActivateFollowsTheActivationMessages) {
    // Other programs of a parallel test run may take the foreground at any moment, so the
    // activation messages are sent to the form directly instead of asking the system.
    TForm* first = Construct<TForm>(Application);
    int activated = 0, deactivated = 0;
    TObject* sender = nullptr;
    // The handlers hold references to locals of this test, so the form must be freed before those
    // go out of scope, as is done at the end.
    first->OnActivate = [&](TObject* s) {
        sender = s;
        ++activated;
    };
    first->OnDeactivate = [&](TObject*) { ++deactivated; };
    first->Show();
    HWND window = first->Handle();
    // Show may or may not have activated the form. This puts it into a known inactive state, and
    // the counts taken next are the base for the comparisons.
    SendMessageA(window, WM_ACTIVATE, WA_INACTIVE, 0);
    int activatedBefore = activated, deactivatedBefore = deactivated;

    SendMessageA(window, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(activated, activatedBefore + 1);
    EXPECT_EQ(sender, first);
    SendMessageA(window, WM_ACTIVATE, WA_CLICKACTIVE, 0);
    EXPECT_EQ(activated, activatedBefore + 1) << "an active form is not activated again";
    SendMessageA(window, WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_EQ(deactivated, deactivatedBefore + 1);
    SendMessageA(window, WM_ACTIVATE, WA_CLICKACTIVE, 0);
    EXPECT_EQ(activated, activatedBefore + 2);

    first->Free();  // freed, the form tells its handlers nothing more
    EXPECT_EQ(activated, activatedBefore + 2);
}

TEST_F(FormTest, ShowModalReturnsTheModalResultSetByAPostedMessage) {
    TForm* other = Construct<TForm>(Application);
    other->Show();
    auto* form = ConstructNew<TScriptedForm>(Application);
    // A second top-level window, to see whether the modal loop shuts it off from input.
    form->Watched = other->Handle();
    int shown = 0;
    form->OnShow = [&](TObject*) { ++shown; };
    // Posted and not sent, and before ShowModal, which returns only when the loop is over. The
    // message waits in the queue until the loop fetches it; sent, it would be handled before the
    // loop had begun.
    Win32Check(PostMessageA(form->Handle(), WM_SET_RESULT, mrYes, 0), "PostMessage");

    EXPECT_EQ(form->ShowModal(), mrYes);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(form->WatchedEnabledWhileModal);  // the other window took no input meanwhile
    EXPECT_TRUE(IsWindowEnabled(other->Handle()));
    EXPECT_FALSE(form->Visible());
    // The modal form is hidden and not destroyed, so its window can still be asked.
    EXPECT_FALSE(IsWindowVisible(form->Handle()));
    EXPECT_FALSE(form->Modal());
}

// While the screen shows the hourglass, a modal form shows its own cursors: it waits
// for the user. The hourglass comes back after it.
TEST_F(FormTest, TheHourglassOfTheScreenPausesWhileAModalFormWaits) {
    TForm* busy = Construct<TForm>(Application);
    busy->Show();
    auto* form = ConstructNew<TScriptedForm>(Application);
    Screen.SetCursor(crHourGlass);
    // Sends what Windows sends when the mouse moves over the client area. Both parts are needed: a
    // nonzero result says that the form set the cursor, and the comparison says that it was the
    // hourglass and not one left from before. Comparing handles works because a predefined cursor
    // is shared and loads as the same handle each time.
    auto setCursor = [](TForm* over) {
        return SendMessageA(over->Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(over->Handle()),
                            MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)) != 0 &&
               GetCursor() == LoadCursorA(nullptr, IDC_WAIT);
    };
    EXPECT_TRUE(setCursor(busy));
    // Starts true, so the check below also fails if OnShow has not run.
    bool hourglassWhileModal = true;
    // OnShow fires inside ShowModal, so the question is asked while the form is modal.
    form->OnShow = [&](TObject*) { hourglassWhileModal = setCursor(form); };
    Win32Check(PostMessageA(form->Handle(), WM_SET_RESULT, mrOk, 0), "PostMessage");
    form->ShowModal();
    EXPECT_FALSE(hourglassWhileModal);
    // The pause must not alter the setting itself, only what is shown meanwhile.
    EXPECT_EQ(Screen.Cursor(), crHourGlass);
    EXPECT_TRUE(setCursor(busy));
    // Puts the global Screen back to its default, and the check after it shows that the probe can
    // also answer no for this form.
    Screen.SetCursor(crDefault);
    EXPECT_FALSE(setCursor(busy));
}

TEST_F(FormTest, WaysOutOfTheModalLoop) {
    // Messages are posted in order before the loop starts. RefusedCloseQueries says how many times
    // the handler turns a close down, CloseQueries how many times it must have been asked.
    struct TCase {
        String Name;
        std::vector<std::pair<UINT, WPARAM>> Messages;
        int RefusedCloseQueries;
        TModalResult Expected;
        int CloseQueries;
        bool Terminated;
    };
    // In "refused once" the mrOk is turned down and the loop goes on; then mrNo is asked about as
    // well and accepted, so the result is mrNo after two queries. A termination leaves the loop
    // without any query and still gives mrCancel.
    const std::vector<TCase> cases = {
        {"close box", {{WM_CLOSE, 0}}, 0, mrCancel, 1, false},
        {"refused once", {{WM_SET_RESULT, mrOk}, {WM_SET_RESULT, mrNo}}, 1, mrNo, 2, false},
        {"termination", {{WM_TERMINATE, 0}}, 0, mrCancel, 0, true},
    };
    for (const TCase& c : cases) {
        // A fresh application for each case: a termination is for good.
        ClasslibShutdown();
        DrainMessages();
        ClasslibStartup();
        auto* form = ConstructNew<TScriptedForm>(Application);
        int refusals = c.RefusedCloseQueries, queries = 0;
        // The handler writes to canClose only to refuse. Left as it comes in, it lets the form
        // close.
        form->OnCloseQuery = [&](TObject*, bool& canClose) {
            ++queries;
            if (refusals > 0) {
                --refusals;
                canClose = false;
            }
        };
        for (auto [msg, wParam] : c.Messages) Win32Check(PostMessageA(form->Handle(), msg, wParam, 0), "PostMessage");
        EXPECT_EQ(form->ShowModal(), c.Expected) << c.Name;
        EXPECT_EQ(Application->Terminated(), c.Terminated) << c.Name;
        EXPECT_EQ(queries, c.CloseQueries) << c.Name;
        EXPECT_FALSE(form->Visible()) << c.Name;
    }
}

TEST_F(FormTest, ShowModalOfAVisibleFormRaises) {
    auto* form = ConstructNew<TScriptedForm>(Application);
    form->Show();
    // The refusal has to come before the loop is entered, as no message waits here that would end
    // it.
    EXPECT_THROW(form->ShowModal(), EInvalidOperation);
}

TEST_F(FormTest, CloseActionsDecideWhatBecomesOfAForm) {
    struct TCase {
        TCloseAction Action;
        bool Visible;
        bool Exists;
        TWindowState State;
    };
    // In the caFree row only Exists counts. The loop goes on to the next case before it looks at
    // Visible and State.
    const std::vector<TCase> cases = {
        {caNone, true, true, wsNormal},
        {caHide, false, true, wsNormal},
        {caMinimize, true, true, wsMinimized},
        {caFree, true, false, wsNormal},
    };
    for (const TCase& c : cases) {
        TForm* form = Construct<TForm>(Application);
        form->SetName("Closing");
        // The form proposes caHide, and the handler may replace it. That is how each case puts its
        // action in.
        form->OnClose = [&](TObject*, TCloseAction& action) {
            EXPECT_EQ(action, caHide);
            action = c.Action;
        };
        form->Show();
        form->Close();
        Application->ProcessMessages();  // a freed form goes once its pending messages are handled
        // Looked up by name, because after caFree the pointer form no longer leads to a form.
        TForm* still = dynamic_cast<TForm*>(Application->FindComponent("Closing"));
        EXPECT_EQ(still != nullptr, c.Exists) << c.Action;
        if (!still) continue;
        EXPECT_EQ(still->Visible(), c.Visible) << c.Action;
        EXPECT_EQ(still->WindowState(), c.State) << c.Action;
        // Also frees the name Closing for the next case, since names must be unique within
        // Application.
        still->Free();
    }
}

TEST_F(FormTest, ClientSizeFromADescriptionHoldsForTheBorderReadAfterIt) {
    TOwned<TForm> form(Construct<TForm>(nullptr));
    // The client size is read while the form still has its default border, and bsDialog comes
    // after it. A window size worked out at once from the first border would no longer fit, so the
    // client size has to be kept as the thing asked for.
    ReadComponentText(form.get(),
                      "object Host: TForm\n  ClientHeight = 368\n  ClientWidth = 487\n"
                      "  BorderStyle = bsDialog\nend\n");
    RECT client{};
    GetClientRect(form->Handle(), &client);
    // GetClientRect gives zero for left and top, so right and bottom are the width and height.
    EXPECT_EQ(client.right, 487);
    EXPECT_EQ(client.bottom, 368);
    EXPECT_EQ(form->ClientWidth(), 487);
    // How much wider the frame makes it depends on the system's settings, so only the direction is
    // checked.
    EXPECT_GT(form->Width(), 487);
}

TEST_F(FormTest, PositionDecidesWhereTheFormAppears) {
    // Taken from the running system, as the centre depends on its screen. At 1920 by 1080 a form
    // of 400 by 300 belongs at (1920 - 400) / 2 = 760 and (1080 - 300) / 2 = 390.
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    struct TCase {
        TPosition Position;
        int Left, Top;
    };
    const std::vector<TCase> cases = {
        {poDesigned, 30, 40},
        {poScreenCenter, (screenWidth - 400) / 2, (screenHeight - 300) / 2},
    };
    for (const TCase& c : cases) {
        TOwned<TForm> form(Construct<TForm>(nullptr));
        form->SetBounds(30, 40, 400, 300);
        form->SetPosition(c.Position);
        form->Show();
        RECT r = WindowRect(form->Handle());
        EXPECT_EQ(r.left, c.Left) << c.Position;
        EXPECT_EQ(r.top, c.Top) << c.Position;
        // The form must know where it was put: after centring, Left is no longer the 30 from
        // SetBounds.
        EXPECT_EQ(form->Left(), c.Left) << c.Position;
    }
}

TEST_F(FormTest, ChangingTheBorderMakesTheWindowAgainWithItsChildren) {
    TOwned<TForm> form(Construct<TForm>(nullptr));
    ReadComponentText(form.get(), NestedForm);
    auto* panel = dynamic_cast<TTestPanel*>(form->FindComponent("Panel1"));
    form->Show();
    // Changed after Show, so the new window must take the present caption and not the one from the
    // description.
    form->SetCaption("Changed");
    HWND before = form->Handle();
    form->SetBorderStyle(bsDialog);
    HWND after = form->Handle();
    EXPECT_NE(before, after);
    // The old window must really be gone, not just replaced in the form.
    EXPECT_FALSE(IsWindow(before));
    EXPECT_TRUE(IsWindowVisible(after));
    EXPECT_TRUE(GetWindowLongA(after, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
    EXPECT_EQ(form->Caption(), "Changed");
    // Checked before Handle is called, which could make the window on the spot and hide that the
    // children were not made along with the form.
    ASSERT_TRUE(panel->HandleAllocated());
    EXPECT_EQ(GetParent(panel->Handle()), after);
    EXPECT_EQ(panel->Caption(), "Inner");
}
