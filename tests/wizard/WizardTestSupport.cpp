#include "WizardTestSupport.h"

#include "Exception.h"

IMPLEMENT_COMPONENT(TTestPage, TBaseInstallForm, nullptr)
IMPLEMENT_COMPONENT(TTestDlg, TBaseInstallDlg, nullptr)
IMPLEMENT_COMPONENT(TWizardRoot, TDataModule, nullptr)

namespace {

constexpr UINT_PTR ScriptTimer = 1;
constexpr UINT ScriptTick = 10;  // milliseconds between looks at the next step
const char* const ScriptClass = "NorvaneWizardTestScript";

}  // namespace

// ---- TScript ---------------------------------------------------------------------------

TScript::TScript() {
    RegisterModuleWindowClass(ScriptClass, &TScript::WndProc);
    // A message-only window: never shown, never disabled by a modal window.
    FWindow = CreateWindowExA(0, ScriptClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleA(nullptr),
                              nullptr);
    Win32Check(FWindow != nullptr, "CreateWindowEx");
    // CreateWindowEx already sends messages before this pointer is set; WndProc reads it for timer
    // ticks only and passes the rest on.
    SetWindowLongPtrA(FWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

TScript::~TScript() {
    if (FWindow) DestroyWindow(FWindow);
}

void TScript::Add(std::function<void()> step, std::function<bool()> ready) {
    FSteps.push_back(TStep{std::move(step), std::move(ready)});
}

void TScript::Start() {
    // Refresh and DoShow both call this, and again for later pages. The flag stays set after the
    // queue has run dry, so steps must be added before then.
    if (FStarted) return;
    FStarted = true;
    Win32Check(SetTimer(FWindow, ScriptTimer, ScriptTick, nullptr) != 0, "SetTimer");
}

void TScript::RunStep() {
    if (FSteps.empty()) {
        KillTimer(FWindow, ScriptTimer);
        return;
    }
    if (FSteps.front().Ready && !FSteps.front().Ready()) return;
    // The step leaves the queue before it runs: if it opens another modal loop, ticks in that loop
    // come back into RunStep and must find the next step, not this one again.
    TStep step = std::move(FSteps.front());
    FSteps.pop_front();
    // A failing step fails the test; nothing may show a message box here.
    try {
        step.Action();
    } catch (const Exception& e) {
        ADD_FAILURE() << "a step raised " << e.Message();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "a step raised " << e.what();
    }
}

LRESULT CALLBACK TScript::WndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TIMER && wParam == ScriptTimer) {
        if (auto* script = reinterpret_cast<TScript*>(GetWindowLongPtrA(window, GWLP_USERDATA))) script->RunStep();
        return 0;
    }
    return DefWindowProcA(window, msg, wParam, lParam);
}

bool ShownModally(const TForm* form) { return form && form->Modal() && form->Visible(); }

// ---- TTestPage and TTestDlg -------------------------------------------------------------

TTestPage::TTestPage() {
    PublishMethod("BackBtnClick", &TTestPage::BackBtnClick);
    PublishMethod("ProceedBtnClick", &TTestPage::ProceedBtnClick);
}

TTestDlg* TTestPage::Dialog() const { return dynamic_cast<TTestDlg*>(DC()); }

bool TTestPage::SkipPage() {
    TTestDlg* dialog = Dialog();
    return dialog && dialog->Skip;
}

void TTestPage::Refresh() {
    TTestDlg* dialog = Dialog();
    if (!dialog) return;
    dialog->Note("refresh " + dialog->Name() + (IsFirstPage() ? " first" : "") + (IsLastPage() ? " last" : ""));
    if (dialog->Script) dialog->Script->Start();
    if (dialog->OnRefresh) dialog->OnRefresh(*this);
}

void TTestPage::DoShow() {
    inherited::DoShow();
    if (TTestDlg* dialog = Dialog(); dialog && dialog->Script) dialog->Script->Start();
}

void TTestPage::Leaving() {
    if (TTestDlg* dialog = Dialog()) dialog->Note("leaving " + dialog->Name());
}

void TTestDlg::Create(TComponent* owner) {
    inherited::Create(owner);
    FEntry = RegisterInstallForm(FormClass(), this, 0);
}

void TTestDlg::Destroy() {
    // The entry was registered with this dialog, so it goes before the dialog does.
    UnregisterInstallForm(FEntry);
    FEntry = nullptr;
    inherited::Destroy();
}

// ---- TWizardTest -------------------------------------------------------------------------

void TWizardTest::SetUp() {
    ClasslibStartup();
    dlgcmp_TBaseContainer_Initialize();
    RegisterClass(TTestDlg::StaticClass());
    RegisterClass(TTestPage::StaticClass());
    RegisterClass(TWizardRoot::StaticClass());
    Root = Construct<TWizardRoot>(nullptr);
}

void TWizardTest::TearDown() {
    // Destroying the dialogs unregisters their pages, so the root goes while the dialog unit is
    // still initialised.
    FreeAndNil(Root);
    if (Application) Application->DestroyComponents();
    dlgcmp_TBaseContainer_Finalize();
    ClasslibShutdown();
    MSG msg;
    // Leftover messages, a WM_QUIT included, are dropped undispatched so that the next test's loop
    // does not receive them.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

TDialogManager* TWizardTest::Manager(const String& name, TManagerType type, TInstallContainer* container) {
    auto* manager = Make<TDialogManager>(name, container);
    manager->ManagerType = type;
    return manager;
}

TTestDlg* TWizardTest::Page(const String& name, int order, TDialogManager* manager) {
    auto* dialog = Make<TTestDlg>(name);
    dialog->SetOrder(order);
    dialog->Log = &Log;
    dialog->SetDialogManager(manager);
    return dialog;
}

TInstall* TWizardTest::MakeInstall() { return Make<TInstall>("Install1"); }

// ---- buttons ------------------------------------------------------------------------------

HWND ButtonWindow(TForm* page, const String& name) {
    auto* button = page ? dynamic_cast<TWinControl*>(page->FindComponent(name)) : nullptr;
    return button ? button->Handle() : nullptr;
}

void Click(TForm* page, const String& name) {
    HWND window = ButtonWindow(page, name);
    if (!window) throw Exception("no button " + name);
    // SendMessage returns only once the click has been handled, including any modal loop the
    // handler runs.
    SendMessageA(window, BM_CLICK, 0, 0);
}
