// Fresh wizard globals for every test, a root that owns a test's components, a page
// dialog and page form of the tests' own, and a script that drives modal windows
// from inside their message loop, one posted step at a time.
#pragma once

#include "Classlib.h"
#include "TApplication.h"
#include "TComponentTest.h"
#include "TDataModule.h"
#include "TestSupport.h"
#include "cmp_TInstall.h"
#include "dlgcmp_TBaseContainer.h"
#include "dlgcmp_TBaseDlg.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

// Steps run inside whatever message loop is running: a timer of a hidden window of
// the test looks at the first step whenever the loop takes messages and runs it once
// it is ready (by default at once), so that steps run in order, one at a time, and
// only in a loop that handles messages. Only the order of the steps and their
// conditions decide what happens, never how long anything takes.
class TScript {
public:
    TScript();
    ~TScript();
    TScript(const TScript&) = delete;
    TScript& operator=(const TScript&) = delete;

    void Add(std::function<void()> step, std::function<bool()> ready = {});
    // Starts the timer, once.
    void Start();
    bool Done() const { return FSteps.empty(); }

private:
    struct TStep {
        std::function<void()> Action;
        std::function<bool()> Ready;
    };
    HWND FWindow = nullptr;
    bool FStarted = false;
    std::deque<TStep> FSteps;
    static LRESULT CALLBACK WndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
    void RunStep();
};

// Ready once Form is shown modally (its modal loop runs).
bool ShownModally(const TForm* form);

class TTestDlg;

// A wizard page that notes its refreshes and skips itself when its dialog says so;
// its two buttons page back and on.
class TTestPage : public TBaseInstallForm {
    DECLARE_CLASS(TTestPage, TBaseInstallForm)
public:
    TTestPage();

    TTestDlg* Dialog() const;
    void BackBtnClick(TObject*) { PreviousPage(); }
    void ProceedBtnClick(TObject*) { NextPage(); }
    bool SkipPage() override;
    void Refresh() override;
    void Leaving() override;

protected:
    // Starts the dialog's script: the page is on show, alone or in a wizard.
    void DoShow() override;
};

// A page dialog of the tests: registers its page like the page dialogs do and
// notes what happens to its page in a shared log.
class TTestDlg : public TBaseInstallDlg {
    DECLARE_CLASS(TTestDlg, TBaseInstallDlg)
public:
    void Create(TComponent* owner) override;

    bool Skip = false;
    bool Executable = true;
    std::vector<String>* Log = nullptr;
    // Runs at the first refresh of any of these pages: the start of a wizard.
    TScript* Script = nullptr;
    // Runs at every refresh of the page, after the note.
    std::function<void(TTestPage&)> OnRefresh;

    TClass FormClass() const override { return TTestPage::StaticClass(); }
    bool CanExecute() override { return Executable; }
    void Note(const String& text) {
        if (Log) Log->push_back(text);
    }

protected:
    void Destroy() override;

private:
    TBIFEntry* FEntry = nullptr;
};

// The root of a test's components.
class TWizardRoot : public TDataModule {
    DECLARE_CLASS(TWizardRoot, TDataModule)
};

class TWizardTest : public TComponentTest {
protected:
    void SetUp() override;
    void TearDown() override;

    TDialogManager* Manager(const String& name, TManagerType type, TInstallContainer* container);
    TTestDlg* Page(const String& name, int order, TDialogManager* manager);
    TInstall* MakeInstall();

    std::vector<String> Log;
    TScript Script;
};

// The window of a page's button by its component name; nil when none.
HWND ButtonWindow(TForm* page, const String& name);
// A click on a button as the user makes it: BM_CLICK to its window.
void Click(TForm* page, const String& name);
