// A whole installation through the wizard, driven from outside as a user drives it:
// the test installer (fixtures/WizardInstallation.dfm) shows its welcome, licence and
// readme pages in their Order, installs, and ends on the success page.
#include "Automation.h"
#include "E2ESupport.h"
#include "TChildProcess.h"
#include "TestSupport.h"
#include "cmp_TNrvnCompress.h"
#include "routines_Registry.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const char* const BuildDir = "C:\\NorvaneWizardE2E\\Build";
const char* const DestDir = "C:\\NorvaneWizardE2E\\Installed";
const char* const ProductKey =
    "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Norvane Wizard E2E Product";
// Windows come up within seconds; the limit only ends a run that went wrong.
constexpr double WindowWait = 90;

// files.1 of the distribution: the product's one file, named by its build path.
void WriteDistribution(const String& archive, const String& source) {
    cmp_TNrvnCompress_Initialize();
    struct TUnit {
        ~TUnit() { cmp_TNrvnCompress_Finalize(); }
    } unit;
    TOwned<TNrvnCompress> writer(Construct<TNrvnCompress>(nullptr));
    writer->SetCompressedFile(archive);
    writer->FilesToProcess()->Add(source);
    writer->AddToArchive(lzcOverwrite);
}

class WizardRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        RemoveLeftovers();
        ASSERT_TRUE(ForceDirectories(BuildDir));
        Source = String(BuildDir) + "\\readme.txt";
        WriteTextFile(Source, "Read the wizard's product first.\r\n");
        Work = std::make_unique<TTempDir>("wizard");
        SourceDir = Work->File("Disk One");
        ASSERT_TRUE(ForceDirectories(SourceDir));
        WriteDistribution(SourceDir + "\\files.1", Source);
        Installer = Work->File("install.exe");
        String built = BuildProgram("WIZARD_INSTALLER_EXE");
        ASSERT_FALSE(built.empty()) << "WIZARD_INSTALLER_EXE is not set";
        ASSERT_TRUE(CopyFileA(built.c_str(), Installer.c_str(), FALSE));
    }
    void TearDown() override {
        if (Process.Running()) Process.Terminate();
        RemoveLeftovers();
    }
    static void RemoveLeftovers() {
        RemoveTree("C:\\NorvaneWizardE2E");
        DeleteKeyTree(rkLocalMachine, ProductKey);
    }

    // The installer's top-level window of that caption (the wizard host takes the
    // caption of its current page); fails the test when it does not come.
    HWND Window(const String& caption) {
        HWND window = Automation::WaitForWindow(caption, WindowWait, Process.ProcessId());
        EXPECT_NE(window, nullptr) << "no window \"" << caption << "\"";
        return window;
    }
    // The captions of the buttons on show in a window.
    static std::vector<String> VisibleButtons(HWND window) {
        std::vector<String> buttons;
        for (const Automation::TControlInfo& c : Automation::ListControls(window))
            if (c.Visible && SameText(c.ClassName, "TTranslateBitBtn") && IsWindowVisible(c.Handle))
                buttons.push_back(c.Caption);
        return buttons;
    }
    // A control on show in the window (a rich-text box holds its text as its caption)
    // shows Text.
    static bool HoldsText(HWND window, const String& text) {
        for (const Automation::TControlInfo& c : Automation::ListControls(window))
            if (IsWindowVisible(c.Handle) && c.Caption.find(text) != String::npos) return true;
        return false;
    }

    // Starts the installer and goes on from the welcome page; the licence page then.
    HWND StartAndPassWelcome() {
        Process.Start(Installer, {"*DEBUG", SourceDir});
        HWND welcome = Window("Welcome");
        if (!welcome || !Automation::ClickButton(welcome, "Next >")) return nullptr;
        return Window("Software license agreement");
    }

    // Cancels the wizard on the licence page: the failure page, nothing installed,
    // the status of a cancelled run.
    void CancelOnTheLicencePage(const std::function<bool(HWND)>& cancel) {
        HWND licence = StartAndPassWelcome();
        ASSERT_NE(licence, nullptr);
        ASSERT_TRUE(cancel(licence));
        HWND failed = Window("Setup incomplete");
        ASSERT_NE(failed, nullptr);
        EXPECT_EQ(VisibleButtons(failed), std::vector<String>{"Finish"});
        ASSERT_TRUE(Automation::ClickButton(failed, "Finish"));
        ASSERT_TRUE(Process.Wait(WindowWait)) << "the installer did not end";
        EXPECT_EQ(Process.ExitCode(), 2u);  // cancelled
        EXPECT_FALSE(FileExists(String(DestDir) + "\\readme.txt"));
    }

    String Source, SourceDir, Installer;
    std::unique_ptr<TTempDir> Work;
    TChildProcess Process;
};

}  // namespace

TEST_F(WizardRunTest, TheUserGoesThroughThePagesAndTheProductIsInstalled) {
    // The pages come in their Order, not in the order of the form description; one
    // wizard window shows them all.
    HWND licence = StartAndPassWelcome();
    ASSERT_NE(licence, nullptr);
    EXPECT_TRUE(HoldsText(licence, "The wizard test licence terms."));
    EXPECT_FALSE(HoldsText(licence, "What the wizard test installs."));  // the readme page is not on show
    ASSERT_TRUE(Automation::ClickButton(licence, "Next >"));

    HWND readme = Window("Readme information");
    ASSERT_NE(readme, nullptr);
    EXPECT_EQ(readme, licence);
    EXPECT_TRUE(HoldsText(readme, "What the wizard test installs."));
    EXPECT_FALSE(HoldsText(readme, "The wizard test licence terms."));
    ASSERT_TRUE(Automation::ClickButton(readme, "Next >"));

    // After the copy, the success page alone: only Finish leads on.
    HWND done = Window("Setup complete");
    ASSERT_NE(done, nullptr);
    EXPECT_NE(done, licence);
    EXPECT_EQ(VisibleButtons(done), std::vector<String>{"Finish"});
    EXPECT_EQ(ReadTextFile(String(DestDir) + "\\readme.txt"), "Read the wizard's product first.\r\n");
    ASSERT_TRUE(Automation::ClickButton(done, "Finish"));

    ASSERT_TRUE(Process.Wait(WindowWait)) << "the installer did not end";
    EXPECT_EQ(Process.ExitCode(), 0u);
}

TEST_F(WizardRunTest, CancelOnAPageEndsOnTheFailurePage) {
    CancelOnTheLicencePage([](HWND wizard) { return Automation::ClickButton(wizard, "Cancel"); });
}

TEST_F(WizardRunTest, ClosingTheWizardIsACancel) {
    // Alt+F4 and the end of the session close the window with WM_CLOSE.
    CancelOnTheLicencePage([](HWND wizard) { return Automation::CloseWindow(wizard); });
}

TEST_F(WizardRunTest, APageThatFailsEndsTheWizardBeforeTheFailureEnding) {
    SetEnvironmentVariableA("NORVANE_WIZARD_FAIL_ON_RETURN", "1");  // the licence page fails when shown again
    HWND licence = StartAndPassWelcome();
    SetEnvironmentVariableA("NORVANE_WIZARD_FAIL_ON_RETURN", nullptr);
    ASSERT_NE(licence, nullptr);
    ASSERT_TRUE(Automation::ClickButton(licence, "Next >"));
    HWND readme = Window("Readme information");
    ASSERT_NE(readme, nullptr);
    ASSERT_TRUE(Automation::ClickButton(readme, "< Previous"));

    // The failure page comes once the wizard is gone, and nothing was installed.
    HWND failed = Window("Setup incomplete");
    ASSERT_NE(failed, nullptr);
    EXPECT_FALSE(IsWindow(readme));
    EXPECT_FALSE(FileExists(String(DestDir) + "\\readme.txt"));
    ASSERT_TRUE(Automation::ClickButton(failed, "Finish"));
    // Then the error itself.
    HWND error = Window("Install");
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(HoldsText(error, "The licence page could not be shown again"));
    ASSERT_TRUE(Automation::ClickButton(error, "OK"));
    ASSERT_TRUE(Process.Wait(WindowWait)) << "the installer did not end";
    EXPECT_EQ(Process.ExitCode(), 1u);  // failed
    EXPECT_FALSE(FileExists(String(DestDir) + "\\readme.txt"));
}
