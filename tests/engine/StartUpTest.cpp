/*
 * Exercises the start of an installer component, from its construction through the reading of the
 * command line to the first activation of the main form. A test sets the arguments and options,
 * calls RunLoaded, and then reads the flags, the form's handler and the shared Log of started
 * runs. Some switches start their run inside RunLoaded, while an ordinary installation waits for
 * the form to be activated. One install component may exist at a time, tracked by GlobalInstall,
 * so a test that makes several must free one before making the next. The remaining tests cover the
 * source directory, the install type, the constructor's rules and the property setters.
 */
#include "InstallerTestSupport.h"

#include "TApplication.h"
#include "routines_ComponentErrors.h"

namespace {

// Owns the main form that an install component is placed on. Freeing the form also frees a
// component still sitting on it, so tests may leave that to TearDown.
class StartUp : public TInstallerTest {
protected:
    void TearDown() override {
        // The form goes before the base class cleans up, and tests that make no form leave it
        // null.
        if (Form) Form->Free();
        Form = nullptr;
        TInstallerTest::TearDown();
    }
    // A TTestInstall on a main form of its own, read with Args.
    TTestInstall* ReadWith(const std::vector<String>& args) {
        // A form made earlier by the test is kept, which lets the test attach its own OnActivate
        // before the component takes over that event.
        if (!Form) Form = ConstructNew<TForm>(nullptr);
        TTestInstall* install = MakeTestInstall(Form);
        // The options and arguments must be in place before RunLoaded, which acts on them straight
        // away.
        install->RecordStartKinds = true;
        install->Args = args;
        install->RunLoaded();
        return install;
    }
    TForm* Form = nullptr;
};

}  // namespace

TEST_F(StartUp, OnlyTheFirstArgumentIsASwitch) {
    struct TCase {
        std::vector<String> Args;
        std::vector<String> Started;
        bool Debug;
        bool SelfExtract;
        bool WaitsForActivation;
    };
    // The first entry is the program itself, and the one after it counts as a switch if it starts
    // with '*' and matches a whole word, whatever its case. So "*Build" starts a build, while
    // "BUILD" and "*SELFEXTRACTX" are ignored, as is a "*DEBUG" in a later position. Switches that
    // start a run of their own leave the form without a handler, and the debug and self-extract
    // flags still wait for activation.
    const std::vector<TCase> cases{
        {{"install.exe"}, {}, false, false, true},
        {{"install.exe", "*"}, {}, false, false, true},
        {{"install.exe", "BUILD"}, {}, false, false, true},
        {{"install.exe", "*build"}, {"build"}, false, false, false},
        {{"install.exe", "*Build", "more"}, {"build"}, false, false, false},
        {{"install.exe", "*BUILD"}, {"build"}, false, false, false},
        {{"install.exe", "*ToDisk"}, {"todisk a:"}, false, false, false},
        {{"install.exe", "*aboot", "**NOSELFEXTRACT", "setup.exe", "C:\\src"}, {"finish"}, false, false, false},
        {{"install.exe", "*debug", "C:\\src"}, {}, true, false, true},
        {{"install.exe", "*SELFEXTRACT", "setup.exe", "C:\\src"}, {}, false, true, true},
        {{"install.exe", "*SELFEXTRACTX"}, {}, false, false, true},
        {{"install.exe", "*NOSELFEXTRACT"}, {}, false, false, true},
        {{"install.exe", "setup.exe", "*DEBUG"}, {}, false, false, true},
        {{"install.exe", "*SELFEXTRACT", "*DEBUG"}, {}, false, true, true},
    };
    for (const TCase& c : cases) {
        // The first case has no second argument, so the size is checked before it is read.
        SCOPED_TRACE(c.Args.size() > 1 ? c.Args[1] + " " + IntToStr(c.Args.size()) : String("no arguments"));
        // The log belongs to the fixture and would otherwise carry the runs of the previous case
        // into this one.
        Log.clear();
        TTestInstall* install = ReadWith(c.Args);
        EXPECT_EQ(Log, c.Started);
        EXPECT_EQ(install->DebugMode(), c.Debug);
        EXPECT_EQ(install->SelfExtract(), c.SelfExtract);
        EXPECT_EQ(install->MainForm(), Form);
        EXPECT_EQ(Form->OnActivate.Assigned(), c.WaitsForActivation);
        // Freed within the pass because the next case needs a new component on the same form.
        install->Free();
        EXPECT_FALSE(Form->OnActivate.Assigned()) << "the form keeps no handler of a component that is gone";
    }
}

TEST_F(StartUp, TheFirstActivationCallsTheFormsHandlerMaximizesAndRuns) {
    Form = ConstructNew<TForm>(nullptr);
    std::vector<TObject*> senders;
    // Attached before the component is read, so the component finds a handler that it has to keep
    // and give back.
    Form->OnActivate = [&](TObject* sender) { senders.push_back(sender); };
    TTestInstall* install = ReadWith({"install.exe"});
    // By now the component's handler sits on the form. Calling it passes the event on to the
    // form's own handler, maximizes the window and starts the installation.
    Form->OnActivate(Form);
    EXPECT_EQ(senders, (std::vector<TObject*>{Form}));
    EXPECT_EQ(Log, (std::vector<String>{"install"}));
    EXPECT_EQ(Form->WindowState(), wsMaximized);
    // The form's own handler is back for every later activation.
    Form->OnActivate(Form);
    EXPECT_EQ(senders.size(), 2u);
    EXPECT_EQ(Log.size(), 1u);
    // Freeing the component after it has given the event back must not clear the form's handler,
    // so the third activation is still counted.
    install->Free();
    Form->OnActivate(Form);
    EXPECT_EQ(senders.size(), 3u);
}

TEST_F(StartUp, ActivationWithoutRunAutomaticOrMaximizingDoesNeither) {
    Form = ConstructNew<TForm>(nullptr);
    TTestInstall* install = MakeTestInstall(Form);
    install->RecordStartKinds = true;
    // Both options are cleared before RunLoaded. The activations must then neither log a run nor
    // change the window state.
    install->RunAutomatic = false;
    install->AutoMaximizeWindow = false;
    install->RunLoaded();
    Form->OnActivate(Form);
    Form->OnActivate(Form);
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(Form->WindowState(), wsNormal);
}

TEST_F(StartUp, WithoutAMainFormOnlyAnAutomaticRunIsAnError) {
    TTestInstall* install = MakeTestInstall();  // on a data module
    try {
        // RunAutomatic is left at its default here, which asks for an automatic run, and without a
        // main form there is no activation to start it from.
        install->RunLoaded();
        ADD_FAILURE() << "no error";
    } catch (const IEInstall& e) {
        EXPECT_EQ(e.Message(),
                  "Application.MainForm is undefined and the TInstall is not on a form. Therefore, therefore the "
                  "TInstall can't run the installation automatically");
    }
    // The failed component still counts as the one allowed install, so it has to go before another
    // is made.
    install->Free();
    install = MakeTestInstall();
    install->RunAutomatic = false;
    install->RunLoaded();
    EXPECT_EQ(install->MainForm(), nullptr);
}

TEST_F(StartUp, TheSourceDirectoryComesFromTheCommandLine) {
    struct TCase {
        const char* Name;
        std::vector<String> Args;
        bool UseLoadingProgram;
        String Source;
        String Archive;
        String Error;
    };
    // A debug run without a directory gives this same message, although its arguments hold no
    // loader name in either case.
    const String noLoader = "Cannot read the name of the loading program. It was not passed from the loading program";
    const String noSource = "Cannot read the SourceDirectory. It was not passed from the setup.exe program";
    // The directory starts after the switch for *DEBUG and after the loader's name for the other
    // two. Its arguments are joined with one blank, so "C:\My" and "Source" give "C:\My Source",
    // while blanks inside a single argument are kept. In a self-extracting run the archive is the
    // loader's own file name behind a backslash, with its directory removed, and it is set even
    // when the source directory turns out to be missing.
    const std::vector<TCase> cases{
        {"debug without a directory", {"install.exe", "*DEBUG"}, true, "", "\\files.1", noLoader},
        {"debug", {"install.exe", "*DEBUG", "C:\\My", "Source"}, true, "C:\\My Source", "\\files.1", ""},
        {"loader without its name", {"install.exe", "*NOSELFEXTRACT"}, true, "", "\\files.1", noLoader},
        {"loader without a directory", {"install.exe", "*NOSELFEXTRACT", "setup.exe"}, true, "", "\\files.1",
         noSource},
        {"loader, blanks joined once", {"install.exe", "*NOSELFEXTRACT", "setup.exe", "C:\\My", "Disk", "One"},
         true, "C:\\My Disk One", "\\files.1", ""},
        {"loader, quoted directory", {"install.exe", "*NOSELFEXTRACT", "setup.exe", "C:\\My  Disk"}, true,
         "C:\\My  Disk", "\\files.1", ""},
        {"self-extracting", {"install.exe", "*SELFEXTRACT", "SETUP.EXE", "C:\\dist"}, true, "C:\\dist",
         "\\SETUP.EXE", ""},
        {"self-extracting, loader's full name", {"install.exe", "*SELFEXTRACT", "C:\\dist\\setup.exe", "C:\\dist"},
         true, "C:\\dist", "\\setup.exe", ""},
        {"self-extracting without a directory", {"install.exe", "*SELFEXTRACT", "setup.exe"}, true, "",
         "\\setup.exe", noSource},
        {"no loading program", {"install.exe", "*NOSELFEXTRACT", "setup.exe", "C:\\dist"}, false, "", "\\files.1",
         ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTestInstall* install = ReadWith(c.Args);
        // Without a loading program the arguments are not needed. The source is then the directory
        // the program runs from, and nothing is raised.
        if (!c.UseLoadingProgram) install->SetUseLoadingProgram(false);
        // Stays empty when nothing is raised, so one comparison covers both outcomes.
        String error;
        try {
            install->GetSourceDirectory();
        } catch (const IEInstall& e) {
            error = e.Message();
        }
        EXPECT_EQ(error, c.Error);
        EXPECT_EQ(install->SourceDirectory, c.UseLoadingProgram ? c.Source : LoaderDir);
        EXPECT_EQ(install->ArchiveFile(), c.Archive);
        install->Free();
    }
}

TEST_F(StartUp, AChangedArchiveStaysInSelfExtractingRuns) {
    TTestInstall* install = ReadWith({"install.exe", "*SELFEXTRACT", "setup.exe", "C:\\dist"});
    // Left at its default, the archive would become "\setup.exe" here, as in the table above. A
    // name that was changed beforehand must survive.
    install->SetArchiveFile("\\other.1");
    install->GetSourceDirectory();
    EXPECT_EQ(install->ArchiveFile(), "\\other.1");
}

TEST_F(StartUp, TheInstallTypeOfTheRunIsTheFirstOffered) {
    struct TCase {
        TInstallTypeSet Offered;
        TInstallType Current;
    };
    // With no type offered at all, the run falls back to itAlways.
    for (const TCase& c : std::vector<TCase>{{{itFull, itCustom}, itFull},
                                             {{itCustom}, itCustom},
                                             {{itCompact, itFull}, itCompact},
                                             {{itDefault, itCompact}, itDefault},
                                             {{}, itAlways}}) {
        Form = ConstructNew<TForm>(nullptr);
        TTestInstall* install = MakeTestInstall(Form);
        install->RecordStartKinds = true;
        // The group exists before RunLoaded so that it can be given the same current type as the
        // install.
        auto* group = Make<TInstallFileGroup>("Group", install);
        install->SetInstallTypes(c.Offered);
        install->RunLoaded();
        EXPECT_EQ(install->CurrentInstallType, c.Current);
        EXPECT_EQ(group->CurrentInstallType, c.Current);
        group->Free();
        // Takes the install with it, which makes room for the one in the next pass.
        Form->Free();
        // Cleared because TearDown would otherwise free the form a second time.
        Form = nullptr;
    }
}

TEST_F(StartUp, ConstructionRules) {
    TTestInstall* first = MakeTestInstall();
    EXPECT_EQ(GlobalInstall, first);
    EXPECT_EQ(first->ArchiveFileType(), ddInstallSourceDir);
    EXPECT_EQ(first->ArchiveFile(), "\\files.1");
    EXPECT_EQ(first->DestDirType(), ddProgramFilesDir);
    EXPECT_EQ(first->DestDir(), "\\MyApplication");
    EXPECT_EQ(first->GroupName, "Main");
    EXPECT_FALSE(first->AllowChoice);
    EXPECT_EQ(first->BuildInfo()->BuildDirectory, "c:\\build");
    EXPECT_EQ(first->BuildInfo()->OCXName, "MySetup");
    EXPECT_TRUE(Application->OnException.Assigned());
    try {
        // The second component is refused inside its constructor, and the clean-up of the
        // half-built object must not reset GlobalInstall, which still has to name the first.
        Construct<TInstall>(Root);
        ADD_FAILURE();
    } catch (const IEInstall& e) {
        EXPECT_EQ(e.Message(),
                  "The TInstall component does not currently support the use of 2 TInstall components in the same "
                  "project");
    }
    EXPECT_EQ(GlobalInstall, first);
    // Destruction gives up both the global pointer and the application's exception handler.
    first->Free();
    EXPECT_EQ(GlobalInstall, nullptr);
    EXPECT_FALSE(Application->OnException.Assigned());

    // A plain component is neither a form nor a data module, so it is refused as an owner.
    // GlobalInstall must stay null afterwards, or a failed attempt would block later ones.
    TComponent* plain = Construct<TComponent>(nullptr);
    try {
        Construct<TInstall>(plain);
        ADD_FAILURE();
    } catch (const IEInstall& e) {
        EXPECT_EQ(e.Message(),
                  "The Owner of the TInstall component must either be a class of type TCustomForm (Delphi 3) or "
                  "TForm (Delphi 2.0,C++Builder 1.0)");
    }
    plain->Free();
    EXPECT_EQ(GlobalInstall, nullptr);
}

TEST_F(StartUp, PropertySetters) {
    TTestInstall* install = MakeTestInstall();
    TStringList files;
    // Empty lines and lines of blanks are dropped by the setter, leaving two of the four in their
    // order.
    files.SetLines({"C:\\build\\IDAPINST.DLL", "   ", "", "C:\\build\\README.TXT"});
    install->SetPresetupFiles(&files);
    EXPECT_EQ(install->PresetupFiles()->Lines(),
              (std::vector<String>{"C:\\build\\IDAPINST.DLL", "C:\\build\\README.TXT"}));
    try {
        install->SetDistributeType(dtWeb);
        ADD_FAILURE();
    } catch (const IEInstall& e) {
        EXPECT_EQ(e.Message(), "DistributeType can only be set at design-time");
    }
    try {
        install->SetDestDirType(ddMainInstallDir);
        ADD_FAILURE();
    } catch (const IEInstall& e) {
        EXPECT_EQ(e.Message(), "Cannot set the DestDirType property of the TInstall component to ddMainInstallDir");
    }
    // The archive properties are moved away from their defaults first, so that the reset done by
    // switching the loading program on can be seen.
    install->SetArchiveFileType(ddAbsolute);
    install->SetArchiveFile("C:\\elsewhere.1");
    install->SetUseLoadingProgram(true);
    EXPECT_EQ(install->ArchiveFileType(), ddInstallSourceDir);
    EXPECT_EQ(install->ArchiveFile(), "\\files.1");
    TBuildInfo info;
    info.AppName = "Ledger";
    info.SignCode = true;
    install->SetBuildInfo(&info);
    EXPECT_EQ(install->BuildInfo()->AppName, "Ledger");
    EXPECT_TRUE(install->BuildInfo()->SignCode);
}
