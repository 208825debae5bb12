// The target language that the installer keeps in its state key across a restart:
// saved by the install run when it restarts Windows, restored by the finish run.
// On the private HKEY_LOCAL_MACHINE of the engine's installer tests.
#include "ExitCode.h"
#include "InstallerTestSupport.h"
#include "cmp_TTranslator.h"
#include "routines_Registry.h"

namespace {

const char* const StateKey = "\\SOFTWARE\\Norvane\\Install\\Install0";

class InstallerLanguage : public TInstallerTest {
protected:
    void SetUp() override {
        TInstallerTest::SetUp();
        cmp_TTranslator_Initialize();
    }
    void TearDown() override {
        TInstallerTest::TearDown();
        cmp_TTranslator_Finalize();
    }

    TTranslator* Translator(TNrvnLanguage target) {
        auto* translator = Construct<TTranslator>(Root);
        translator->SetTranslateIntoLanguage(target);
        return translator;
    }

    // An install run that ends in a restart; Agree is the restart handler's answer.
    void RunToRestart(bool agree) {
        TTestInstall* install = MakeTestInstall();
        if (!agree) install->OnRebootWindows = [](TCustomInstall*, bool& go) { go = false; };
        TRecordingDialog* dialog = Dialog("D", install);
        dialog->OnCallHook = [install](TInstallContainer*, int code, TObject*) {
            if (code != ccAfterProcess) return;
            install->AddUnfinished("F_Waiting", ukComponent);
            GlobalRebootNeeded = true;
        };
        install->RunAsApplication();
        ASSERT_EQ(ExitCode(), ExitRestartPending);
        // The program ends; the finish run is a program of its own.
        install->Free();
        GlobalInstallKey.clear();
        GlobalRebootNeeded = false;
    }

    void RunFinish() {
        TTestInstall* install = MakeTestInstall();
        install->Args = {"install.exe", "*ABOOT", "**NOSELFEXTRACT", "setup.exe", SourceDir->Path()};
        install->FinishInstall();
    }

    static int SavedLanguage() { return ReadRegInteger(rkLocalMachine, StateKey, "Language", -1); }
};

}  // namespace

TEST_F(InstallerLanguage, TheTargetIsSavedBeforeTheRestartAndRestoredAfterIt) {
    TTranslator* translator = Translator(nlGerman);
    RunToRestart(true);
    EXPECT_EQ(SavedLanguage(), nlGerman);

    translator->SetTranslateIntoLanguage(nlUser);  // as the new program starts
    RunFinish();
    EXPECT_EQ(translator->TranslateIntoLanguage(), nlGerman);
}

TEST_F(InstallerLanguage, ADeclinedRestartSavesNothing) {
    Translator(nlGerman);
    RunToRestart(false);
    EXPECT_EQ(SavedLanguage(), -1);
}

TEST_F(InstallerLanguage, WithoutASavedLanguageTheCurrentTargetStays) {
    RunToRestart(true);  // no translator: nothing to save
    EXPECT_EQ(SavedLanguage(), -1);
    TTranslator* translator = Translator(nlSpanish);
    TTestInstall* install = MakeTestInstall();
    GlobalInstallKey = StateKey;
    EXPECT_EQ(install->ReadLanguage(), nlSpanish);
    // A value that names no language.
    WriteRegInteger(rkLocalMachine, StateKey, "Language", 99);
    EXPECT_EQ(install->ReadLanguage(), nlSpanish);
    // Without a state key nothing is read, and nothing is written at the root.
    GlobalInstallKey.clear();
    translator->SetTranslateIntoLanguage(nlFrench);
    EXPECT_EQ(install->ReadLanguage(), nlFrench);
    install->SaveLanguage();
    EXPECT_EQ(RegQueryValueExA(HKEY_LOCAL_MACHINE, "Language", nullptr, nullptr, nullptr, nullptr),
              ERROR_FILE_NOT_FOUND);
}
