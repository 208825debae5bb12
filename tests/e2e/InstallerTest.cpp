#include "Automation.h"
#include "E2ESupport.h"
#include "TChildProcess.h"

#include <gtest/gtest.h>

namespace {

const char* const MainCaption = "Estimate Ledger V1.1 Installation";

}  // namespace

// Started by hand, without the loading program, the configured installer shows its
// main form and says what it misses; closed then, it ends with the failure status.
TEST(Installer, StartedWithoutTheLoadingProgramItShowsItsFormAndSaysSo) {
    String installer = BuildProgram("INSTALLER_EXE");
    ASSERT_FALSE(installer.empty()) << "INSTALLER_EXE is not set";
    TChildProcess process;
    process.Start(installer);
    HWND main = Automation::WaitForWindow(MainCaption, 60, process.ProcessId());
    ASSERT_NE(main, nullptr) << "no main window";
    EXPECT_EQ(Automation::WindowClass(main), "TForm1");
    // The form is owned by the hidden application window, whose text is the title.
    HWND app = GetWindow(main, GW_OWNER);
    EXPECT_EQ(Automation::WindowText(app), "Install");
    EXPECT_FALSE(IsWindowVisible(app));
    HWND box = Automation::WaitForWindow("Install", 60, process.ProcessId());
    ASSERT_NE(box, nullptr) << "no message";
    String text;
    for (const auto& control : Automation::ListControls(box))
        if (SameText(control.ClassName, "Static") && !control.Caption.empty()) text = control.Caption;
    EXPECT_EQ(text, "Cannot read the name of the loading program. It was not passed from the loading program");
    ASSERT_TRUE(Automation::ClickButton(box, "OK"));

    ASSERT_TRUE(Automation::CloseWindow(main));
    ASSERT_TRUE(process.Wait(30)) << "the installer did not end";
    EXPECT_EQ(process.ExitCode(), 1u);
}

TEST(Installer, HungInstallerIsEndedAfterTheTimeLimit) {
    String installer = BuildProgram("INSTALLER_EXE");
    ASSERT_FALSE(installer.empty());
    // Nobody closes the window: the run ends by the time limit with the code it was ended with.
    TRunResult result = RunProgram(installer, {}, 3);
    EXPECT_TRUE(result.TimedOut);
    EXPECT_EQ(result.ExitCode, 1u);
}

TEST(Automate, DrivesTheInstallerFromTheCommandLine) {
    String installer = BuildProgram("INSTALLER_EXE");
    String automate = BuildProgram("AUTOMATE_EXE");
    ASSERT_FALSE(installer.empty() || automate.empty());
    TChildProcess process;
    process.Start(installer);
    EXPECT_EQ(RunProgram(automate, {"wait", MainCaption, "60"}, 90).ExitCode, 0u);
    EXPECT_EQ(RunProgram(automate, {"list", MainCaption}, 30).ExitCode, 0u);
    EXPECT_EQ(RunProgram(automate, {"click", MainCaption, "No such button"}, 30).ExitCode, 1u);
    EXPECT_EQ(RunProgram(automate, {"wait", "No such window", "1"}, 30).ExitCode, 1u);
    EXPECT_EQ(RunProgram(automate, {"wait"}, 30).ExitCode, 2u);
    // The installer's message that it was not started by the loading program.
    EXPECT_EQ(RunProgram(automate, {"wait", "Install", "60"}, 90).ExitCode, 0u);
    EXPECT_EQ(RunProgram(automate, {"click", "Install", "OK"}, 30).ExitCode, 0u);
    EXPECT_EQ(RunProgram(automate, {"close", MainCaption}, 30).ExitCode, 0u);
    ASSERT_TRUE(process.Wait(30));
    EXPECT_EQ(process.ExitCode(), 1u);
}
