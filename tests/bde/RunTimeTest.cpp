#include "BDETestSupport.h"

#include "TIniFile.h"
#include "routines_API.h"
#include "routines_Registry.h"
#include "routines_Strings.h"

#include <cstdlib>
#include "routines_ComponentErrors.h"

namespace {

const char* const Engine = "Software\\Borland\\Database Engine";
const char* const Locale = "Software\\Borland\\BLW32";

// A TInstall whose installer is Program in a directory of the test's own.
class TBDETestInstall : public TInstall {
    DECLARE_CLASS(TBDETestInstall, TInstall)
public:
    String Program;
    String InstallerFile() const override { return Program; }
};

}  // namespace

IMPLEMENT_COMPONENT(TBDETestInstall, TInstall, nullptr)

namespace {

// An installation whose engine group carries the core files, three locale libraries
// and the Paradox driver, installed on a machine of the test's own registry by an
// installer whose directory holds the installation library.
class BDERun : public TInstallRunTest {
protected:
    TInstall* MakeInstall(const String& sourceDir) override {
        auto* install = Make<TBDETestInstall>("Install1");
        install->SourceDirectory = sourceDir;
        install->Program = InstallerDir->File("install.exe");
        return install;
    }
    void SetUp() override {
        InstallerDir = std::make_unique<TTempDir>("bdebin");
        if (!CopyFileA((BuildDir("COMPONENT_SET_DIR") + "\\IDAPINST.DLL").c_str(),
                       InstallerDir->File("IDAPINST.DLL").c_str(), FALSE))
            RaiseLastWin32Error("copy IDAPINST.DLL");
        TInstallRunTest::SetUp();
        cmp_TInstallBDE_Initialize();
        Events.clear();
        Machine = std::make_unique<TPrivateRegistryRoot>(HKEY_LOCAL_MACHINE);
        User = std::make_unique<TPrivateRegistryRoot>(HKEY_CURRENT_USER);
        User->Put("Software\\Borland\\C++Builder\\1.0\\Library", "SearchPath", BuildDir("COMPONENT_SET_DIR"));
        ProgramFiles = std::make_unique<TTempDir>("pf");
        Machine->Put("Software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir", ProgramFiles->Path());
        Bde = Make<TInstallBDE>("BDE1", Install);
        // As the form stores it: the container rules made it ddContainerDestDir.
        Bde->SetDestDirType(ddBDEDLLDir);
        Bde->OnMergeFailed = [this](TObject*) { Events.push_back("merge failed"); };
        Bde->OnFixFailed = [this](TObject*) { Events.push_back("fix failed"); };
        Bde->AddConfigFile();
        String engine = BuildDir("BDE_ENGINE_DIR");
        for (const char* name :
             {"USA.BLL", "EUROPE.BLL", "OTHER.BLL", "IDR20009.DLL", "IDAPI32.DLL", "BLW32.DLL", "IDPDX32.DLL"})
            Bde->AddFile(engine + "\\" + name, ddContainerDestDir);
        for (int i = 0; i < Bde->InstallFileCount(); ++i) Sources.push_back(Bde->GetInstallFile(i)->SourcePath());
        BuildArchive();
    }
    void TearDown() override {
        TInstallRunTest::TearDown();
        cmp_TInstallBDE_Finalize();
        User.reset();
        Machine.reset();
        ProgramFiles.reset();
        InstallerDir.reset();
    }
    // The start of the install run, then the group's pass.
    void Run() {
        Install->SendComponentCall(Install, ccStartInstall, nullptr);
        Bde->Install();
    }
    String NewEngineDir() const { return ProgramFiles->Path() + "\\Borland\\Common Files\\BDE"; }
    String Setting(const String& file, const String& section, const String& ident) {
        TIniFile ini(file);
        return ini.ReadString(section, ident, "<none>");
    }

    std::unique_ptr<TPrivateRegistryRoot> Machine, User;
    std::unique_ptr<TTempDir> ProgramFiles, InstallerDir;
    TInstallBDE* Bde = nullptr;
    std::vector<String> Events;
};

// Keeps a WIN.INI entry for the length of a test and puts the old text back.
class TWinIniEntry {
public:
    TWinIniEntry(const String& section, const String& ident)
        : FIni(AddBackslash(GlobalWindowsDir) + "WIN.INI"), FSection(section), FIdent(ident) {
        // Kept apart from the old text, because a missing entry and an empty one both read as an
        // empty string. The first has to be deleted again, the second written back.
        FHad = FIni.ValueExists(section, ident);
        FOld = FIni.ReadString(section, ident, "");
    }
    ~TWinIniEntry() {
        try {
            if (FHad) FIni.WriteString(FSection, FIdent, FOld);
            else FIni.DeleteKey(FSection, FIdent);
        } catch (...) {
        }
    }
    void Set(const String& value) { FIni.WriteString(FSection, FIdent, value); }
    void Remove() { FIni.DeleteKey(FSection, FIdent); }

private:
    TIniFile FIni;
    String FSection, FIdent;
    bool FHad = false;
    String FOld;
};

// Cases that run only in a copy of the prefix of their own, which the test that
// starts them makes (private-prefix.sh); elsewhere they are skipped.
class BDEPrivatePrefixRun : public BDERun {
protected:
    // Why the case does not run here; empty when it does.
    virtual String SkipReason() const {
        return std::getenv("NORVANE_E2E_PRIVATE_PREFIX") ? String() : String("runs in a prefix of its own");
    }
    void SetUp() override {
        String reason = SkipReason();
        if (!reason.empty()) GTEST_SKIP() << reason;
        BDERun::SetUp();
        FSetUp = true;
    }
    // A skipped case made nothing to clean up (and has no product key to remove).
    void TearDown() override {
        if (FSetUp) BDERun::TearDown();
        FSetUp = false;
    }

private:
    bool FSetUp = false;
};

// WIN.INI is one file of the whole prefix, rewritten by every writer: the cases that
// write it run only in a copy of the prefix of their own (the bde_installer test).
class BDEWinIni : public BDEPrivatePrefixRun {};

}  // namespace

TEST_F(BDERun, ANewEngineGoesToTheCommonFilesAndGetsItsConfiguration) {
    Machine->Put("Software\\Borland\\Database Engine\\Settings\\System\\Init", "NET DIR", "\\\\SERVER\\NET");
    Machine->Put("Software\\Borland\\Database Engine\\Settings\\Drivers\\Paradox\\Init", "NET DIR", "C:\\OLD");
    Run();
    String dir = NewEngineDir();
    EXPECT_EQ(Bde->ExistingConfig, "***");
    for (const char* name : {"USA.BLL", "IDAPI32.DLL", "IDPDX32.DLL", "idapi32.cfg"})
        EXPECT_TRUE(FileExists(dir + "\\" + name)) << name;
    EXPECT_FALSE(FileExists(dir + "\\IDAPI32.CNF"));
    EXPECT_EQ(MachineValue(Engine, "DLLPATH"), UpperCase(dir));
    EXPECT_EQ(MachineValue(Engine, "CONFIGFILE01"), dir + "\\idapi32.cfg");
    EXPECT_EQ(MachineValue(Engine, "SAVECONFIG"), "WIN32");
    EXPECT_EQ(MachineValue(Engine, "USECOUNT"), "dword:1");
    EXPECT_EQ(MachineValue(Locale, "BLAPIPATH"), UpperCase(dir));
    // The group's destination is the engine directory as now registered.
    EXPECT_EQ(MachineValue(Locale, "LOCALE_LIB1"), UpperCase(dir) + "\\USA.BLL");
    EXPECT_EQ(MachineValue(Locale, "LOCALE_LIB2"), UpperCase(dir) + "\\EUROPE.BLL");
    EXPECT_EQ(MachineValue(Locale, "LOCALE_LIB3"), UpperCase(dir) + "\\OTHER.BLL");
    EXPECT_EQ(MachineValue("Software\\Borland\\Database Engine\\Settings\\Drivers\\Paradox\\Init", "NET DIR"),
              "\\\\SERVER\\NET");
    // The engine's own network directory stays where it is.
    EXPECT_EQ(MachineValue("Software\\Borland\\Database Engine\\Settings\\System\\Init", "NET DIR"),
              "\\\\SERVER\\NET");
    EXPECT_EQ(Setting(dir + "\\idapi32.cfg", "DRIVERS", "PARADOX"), "IDPDX32.DLL");
    EXPECT_EQ(Setting(dir + "\\idapi32.cfg", "INTL", "LANGUAGE"), "0009");
    EXPECT_EQ(MachineValue(UninstallKey() + "\\BDE", "Entries"), "1");
    EXPECT_EQ(Events, std::vector<String>{});
}

TEST_F(BDERun, AnInstalledEngineKeepsItsDirectoriesAndItsConfiguration) {
    TTempDir engine("bde"), data("data");
    String myConfig = data.File("MY.CFG");
    // Holds a changed setting and a section of its own, and lacks MAXBUFSIZE. After the merge the
    // first two must be unchanged, and the missing setting must have come from the new file.
    WriteTextFile(myConfig, "[SYSTEM]\r\nLOCAL SHARE=TRUE\r\n[MINE]\r\nKEEP=1\r\n");
    Machine->Put(Engine, "DLLPATH", engine.Path() + ";c:\\a");
    Machine->Put(Engine, "CONFIGFILE01", myConfig);
    Run();
    EXPECT_EQ(Bde->ExistingConfig, myConfig);
    EXPECT_TRUE(FileExists(engine.File("IDAPI32.DLL")));
    EXPECT_EQ(DirectoryNames(data.Path()), std::vector<String>{"MY.CFG"});  // the new one was merged and deleted
    EXPECT_EQ(Setting(myConfig, "SYSTEM", "LOCAL SHARE"), "TRUE");
    EXPECT_EQ(Setting(myConfig, "MINE", "KEEP"), "1");
    EXPECT_EQ(Setting(myConfig, "SYSTEM", "MAXBUFSIZE"), "2048");
    EXPECT_EQ(MachineValue(Engine, "CONFIGFILE01"), myConfig);
    // The engine's directory was already first, so it is not added again; the whole list is put in
    // capitals.
    EXPECT_EQ(MachineValue(Engine, "DLLPATH"), UpperCase(engine.Path()) + ";C:\\A");
}

TEST_F(BDERun, AConfigurationThatCannotBeOpenedCountsAsNone) {
    TTempDir current("cur");
    WriteTextFile(current.File("idapi.cfg"), "[SYSTEM]\r\n");
    // The current directory belongs to the whole process. It is changed only around the start call
    // and put back before the checks, so that a failed check cannot leave it changed or keep the
    // temporary directory in use.
    String saved = GetCurrentDir();
    ASSERT_TRUE(SetCurrentDirectoryA(current.Path().c_str()));
    Machine->Put(Engine, "CONFIGFILE01", current.File("GONE.CFG"));
    Install->SendComponentCall(Install, ccStartInstall, nullptr);
    SetCurrentDirectoryA(saved.c_str());
    // The registered file does not exist, so the idapi.cfg of the current directory is found
    // instead. The name and directory for the new configuration are still those of a new engine.
    EXPECT_EQ(Bde->ExistingConfig, current.File("idapi.cfg"));
    EXPECT_EQ(Bde->ExistingConfigName, "idapi32.cfg");
    EXPECT_EQ(Bde->ExistingConfigDir, NewEngineDir());
    EXPECT_EQ(Bde->GetConfigFile()->ExpandDestDir(), NewEngineDir());
}

TEST_F(BDERun, TheEnginePathListPutsThisEngineFirst) {
    const std::vector<std::pair<String, String>> cases{
        {"", "C:\\BDE"},
        {"c:\\a;C:\\BDE;c:\\b", "C:\\BDE;C:\\A;C:\\B"},
        {"c:\\bde", "C:\\BDE"},
        {"C:\\A;", "C:\\BDE;C:\\A"},
        {"C:\\A;;C:\\B", "C:\\BDE;C:\\A;;C:\\B"},
        {";c:\\my dir", "C:\\BDE;;C:\\MY DIR"},
    };
    TTempDir configDir("cfg");
    Bde->SetDestDirType(ddAbsolute);
    Bde->SetDestDir("c:\\bde");
    Bde->GetConfigFile()->SetDestDirType(ddAbsolute);
    Bde->GetConfigFile()->SetDestDir(configDir.Path());
    Bde->ExistingConfigName = "idapi32.cfg";
    Bde->InstallLibraryHandle = LoadLibraryA(Bde->InstallLibraryPath().c_str());
    ASSERT_NE(Bde->InstallLibraryHandle, nullptr);
    for (const auto& [old, expected] : cases) {
        Machine->Put(Engine, "DLLPATH", old);
        String newConfig = configDir.File("IDAPI32.CNF");
        ASSERT_TRUE(CopyFileA(Bde->GetConfigFile()->SourcePath().c_str(), newConfig.c_str(), FALSE));
        Bde->Configure(newConfig, "0009");
        EXPECT_EQ(MachineValue(Engine, "DLLPATH"), expected) << old;
    }
    FreeLibrary(Bde->InstallLibraryHandle);
    Bde->InstallLibraryHandle = nullptr;
}

// A configuration that cannot be merged leaves the engine on the configuration it
// had, with its settings and aliases: the install fails, and the new configuration is
// kept as IDAPINEW.CFG.
TEST_F(BDERun, AFailedMergeIsAnErrorAndTheEngineKeepsItsConfiguration) {
    struct TCase {
        const char* Name;
        bool Registered, StaleFallback;
    };
    for (const TCase& c : {TCase{"no configuration registered", false, false},
                           TCase{"a read-only one registered", true, false},
                           TCase{"an old IDAPINEW.CFG is there", false, true}}) {
        SCOPED_TRACE(c.Name);
        TearDown();
        SetUp();
        TTempDir data("data");
        String registered = data.File("OLD.CFG");
        if (c.Registered) {
            WriteTextFile(registered, "[MINE]\r\nALIAS=1\r\n");
            ASSERT_TRUE(SetFileAttributesA(registered.c_str(), FILE_ATTRIBUTE_READONLY));
            Machine->Put(Engine, "CONFIGFILE01", registered);
        }
        String dir = NewEngineDir();
        // A directory in the target's place: the library cannot write the configuration.
        ASSERT_TRUE(ForceDirectories(dir + "\\idapi32.cfg"));
        if (c.StaleFallback) WriteTextFile(dir + "\\IDAPINEW.CFG", "stale");
        try {
            Run();
            ADD_FAILURE() << "no error";
        } catch (const IEInstallBDE& e) {
            EXPECT_EQ(String(e.what()), "The new configuration of the Borland Database Engine could not be merged into " +
                                            dir + "\\idapi32.cfg. The engine keeps its configuration; the new one was "
                                            "kept as " + dir + "\\IDAPINEW.CFG");
        }
        EXPECT_EQ(Events, std::vector<String>{"merge failed"});
        EXPECT_FALSE(FileExists(dir + "\\IDAPI32.CNF"));
        EXPECT_EQ(Setting(dir + "\\IDAPINEW.CFG", "DRIVERS", "PARADOX"), "IDPDX32.DLL");
        EXPECT_EQ(MachineValue(Engine, "CONFIGFILE01"), c.Registered ? registered : String("<no value>"));
        EXPECT_EQ(MachineValue(Engine, "USECOUNT"), "<no value>");
        EXPECT_FALSE(RegValueExists(HKEY_LOCAL_MACHINE, UninstallKey() + "\\BDE", "Entries"));
        MakeWritable(registered);
    }
}

// Without a registered configuration that can take the merge, the machine's
// configuration is looked for through WIN.INI and in the Windows and system
// directories, in this order; the new one then goes to the engine's directory.
TEST_F(BDEWinIni, TheExistingConfigurationIsFoundThroughWinIniAndTheSystemDirectories) {
    TTempDir data("data");
    const String windowsFile = AddBackslash(GlobalWindowsDir) + "idapi.cfg";
    const String systemFile = AddBackslash(GlobalSystemDir) + "idapi.cfg";
    const String systemOdapi = AddBackslash(GlobalSystemDir) + "odapi.cfg";
    const String readOnly = data.File("LOCKED.CFG"), listed = data.File("LISTED.CFG");
    TWinIniEntry idapi("IDAPI", "CONFIGFILE01"), odapi("ODAPI", "CONFIGFILE01");
    struct TCase {
        const char* Name;
        std::vector<String> Files;
        String Registered, Idapi, Expected;
    };
    const std::vector<TCase> cases{
        {"a read-only registered one is passed over for WIN.INI's", {readOnly, listed}, readOnly, listed, listed},
        {"WIN.INI names a missing file: the Windows directory's", {windowsFile, systemFile}, "",
         data.File("GONE.CFG"), windowsFile},
        {"the system directory's", {systemFile}, "", "", systemFile},
        {"the 16-bit engine's last", {systemOdapi}, "", "", systemOdapi},
    };
    for (const TCase& c : cases) {
        for (const String& file : c.Files) WriteTextFile(file, "[MINE]\r\nALIAS=" + ExtractFileName(file) + "\r\n");
        if (!c.Registered.empty()) {
            SetFileAttributesA(c.Registered.c_str(), FILE_ATTRIBUTE_READONLY);
            Machine->Put(Engine, "CONFIGFILE01", c.Registered);
        }
        if (c.Idapi.empty()) idapi.Remove();
        else idapi.Set(c.Idapi);
        odapi.Remove();
        Install->SendComponentCall(Install, ccStartInstall, nullptr);
        EXPECT_EQ(Bde->ExistingConfig, c.Expected) << c.Name;
        EXPECT_EQ(Bde->ExistingConfigDir, NewEngineDir()) << c.Name;
        EXPECT_EQ(Bde->ExistingConfigName, "idapi32.cfg") << c.Name;
        for (const String& file : c.Files) {
            MakeWritable(file);
            DeleteFileA(file.c_str());
        }
        DeleteRegValue(HKEY_LOCAL_MACHINE, Engine, "CONFIGFILE01");
    }
}

TEST_F(BDEWinIni, The16BitConfigurationIsKeptInStep) {
    // Made outside the loop, so the entry's old text comes back only after both cases have changed
    // it.
    TWinIniEntry odapi("ODAPI", "CONFIGFILE01");
    String target = NewEngineDir() + "\\idapi32.cfg";
    struct TCase {
        const char* Name;
        std::function<void()> Arrange;
        const char* Differs;
    };
    // The file differs from the 16-bit one unless the two paths are the same when case is ignored:
    // the target in capitals gives 0, and no entry at all gives 1.
    const std::vector<TCase> cases{
        {"same file but for case", [&] { odapi.Set(UpperCase(target)); }, "0"},
        {"no 16-bit configuration", [&] { odapi.Remove(); }, "1"},
    };
    for (const TCase& c : cases) {
        TearDown();
        SetUp();
        // SetUp made another Program Files directory. The lambdas hold target by reference, so the
        // first case writes the new path.
        target = NewEngineDir() + "\\idapi32.cfg";
        c.Arrange();
        Bde->SaveFor16Bit = true;
        Run();
        EXPECT_EQ(Events, std::vector<String>{}) << c.Name;
        EXPECT_EQ(Setting(target, "16BIT", "DIFFERS"), c.Differs) << c.Name;
        EXPECT_EQ(MachineValue(Engine, "SAVECONFIG"), "WIN31") << c.Name;
        EXPECT_EQ(MachineValue(Engine, "CONFIGFILE01"), target) << c.Name;
        EXPECT_FALSE(FileExists(NewEngineDir() + "\\IDAPI32.CNF")) << c.Name;
    }
}

// The merged configuration is still the engine's: only the 16-bit engine is not in
// step with it. The new configuration is kept as IDAPINEW.CFG.
TEST_F(BDEWinIni, AFailedFixUpLeavesTheEngineOnTheMergedConfiguration) {
    TWinIniEntry odapi("ODAPI", "CONFIGFILE01");
    odapi.Remove();
    Bde->SaveFor16Bit = true;
    // The library finds no resource library of this language in the engine.
    Bde->SetLanguageDLL("0007");
    Run();
    EXPECT_EQ(Events, std::vector<String>{"fix failed"});
    EXPECT_EQ(MachineValue(Engine, "CONFIGFILE01"), NewEngineDir() + "\\idapi32.cfg");
    EXPECT_EQ(Setting(NewEngineDir() + "\\idapi32.cfg", "DRIVERS", "PARADOX"), "IDPDX32.DLL");
    EXPECT_TRUE(FileExists(NewEngineDir() + "\\IDAPINEW.CFG"));
    EXPECT_FALSE(FileExists(NewEngineDir() + "\\IDAPI32.CNF"));
}

// Only the library beside the installer is run: one that the library search path
// would find is not taken.
TEST_F(BDERun, WithoutTheInstallationLibraryNothingIsInstalled) {
    ASSERT_TRUE(DeleteFileA(InstallerDir->File("IDAPINST.DLL").c_str()));
    TLibrarySearchPath elsewhere(BuildDir("COMPONENT_SET_DIR"));
    Install->SendComponentCall(Install, ccStartInstall, nullptr);
    try {
        Bde->Install();
        FAIL() << "no error";
    } catch (const IEInstallBDE& e) {
        EXPECT_EQ(String(e.what()),
                  "Could not load IDAPINST.DLL in cmp_TInstallBDE. If you have the UseLoadingProgram set to FALSE for "
                  "the TInstall component, then you will need to distribute this file along with your installation "
                  "executable file");
    }
    EXPECT_FALSE(DirectoryExists(NewEngineDir()));
    EXPECT_EQ(MachineValue(Engine, "DLLPATH"), "<no key>");
}

TEST_F(BDERun, TheGroupNeedsExactlyOneConfigurationFile) {
    TTempDir other("other");
    WriteTextFile(other.File("idapi32.cnf"), "[SYSTEM]\r\n");
    auto* second = Make<TInstallFile>("Second", Bde);
    second->SetIncludeFromDir(other.Path());
    // A leading blank and small letters do not hide the file: it still counts as a second
    // configuration file.
    second->SetFileName(" idapi32.cnf");
    try {
        Install->SendComponentCall(Install, ccStartInstall, nullptr);
        FAIL() << "no error";
    } catch (const IEInstallBDE& e) {
        EXPECT_EQ(String(e.what()), "More than one IDAPI.CNF file found for the BDE group");
    }
    // Removing the second file and then the first leaves none, which is the other way to break the
    // rule. Both errors come from the start call, before any file is installed.
    second->Free();
    Bde->RemoveFile("IDAPI32.CNF");
    try {
        Install->SendComponentCall(Install, ccStartInstall, nullptr);
        FAIL() << "no error";
    } catch (const IEInstallBDE& e) {
        EXPECT_EQ(String(e.what()), "Could not find a IDAPI.CNF file in the TInstallBDE");
    }
}

TEST_F(BDERun, TheUninstallEntryCountsTheInstallations) {
    String key = UninstallKey();
    Bde->WriteUninstallInfo(key);
    Bde->WriteUninstallInfo(key);
    EXPECT_EQ(MachineValue(key + "\\BDE", "Entries"), "2");
    Machine->Put(key.substr(1) + "\\BDE", "Entries", "two");
    EXPECT_THROW(Bde->WriteUninstallInfo(key), EConvertError);
    // At the largest count there is no next one.
    Machine->Put(key.substr(1) + "\\BDE", "Entries", "2147483647");
    try {
        Bde->WriteUninstallInfo(key);
        FAIL() << "no error";
    } catch (const IEInstall& e) {
        EXPECT_EQ(String(e.what()), "The counter Entries of " + key + "\\BDE is at its largest value and cannot count "
                                    "one more");
    }
    EXPECT_EQ(MachineValue(key + "\\BDE", "Entries"), "2147483647");
}

// The engine's own count of the programs that use it does not start again from 0.
TEST_F(BDERun, AUseCountAtItsLargestIsAnError) {
    WriteRegInteger(rkLocalMachine, "\\" + String(Engine), "USECOUNT", -1);
    try {
        Run();
        FAIL() << "no error";
    } catch (const IEInstallBDE& e) {
        EXPECT_EQ(String(e.what()),
                  "IDAPINST.DLL could not count one more program that uses the Borland Database Engine (result 5)");
    }
    EXPECT_EQ(MachineValue(Engine, "USECOUNT"), "dword:4294967295");
}

TEST_F(BDERun, SQLLinkSettingsAreWrittenLineByLine) {
    TStringList lines;
    lines.SetLines({"EARLY=1", "[DB OPEN-ORACLE]", "SERVER NAME=ORA=X", "CONNECT=DSN=x", "EMPTY=", " PAD = ded ",
                    "no setting", "PASSWORD=secret", "Server Password=secret", "NOTE=[DB OPEN-ELSEWHERE]", "  ",
                    "  [INIT-ORACLE] ", "VERSION=3.0", "[INIT-NEWDRV]", "TYPE=SERVER"});
    Bde->SetSQLLinkEntries(&lines);
    Bde->WriteSQLLinkSettings();
    const String drivers = "Software\\Borland\\Database Engine\\Settings\\Drivers\\";
    // A value is everything after the first "=".
    EXPECT_EQ(MachineValue(drivers + "ORACLE\\DB OPEN", "SERVER NAME"), "ORA=X");
    EXPECT_EQ(MachineValue(drivers + "ORACLE\\DB OPEN", "CONNECT"), "DSN=x");
    EXPECT_EQ(MachineValue(drivers + "ORACLE\\DB OPEN", "EMPTY"), "");
    EXPECT_EQ(MachineValue(drivers + "ORACLE\\DB OPEN", " PAD "), " ded ");
    // A head stands on a line of its own; one inside a value is part of the value.
    EXPECT_EQ(MachineValue(drivers + "ORACLE\\DB OPEN", "NOTE"), "[DB OPEN-ELSEWHERE]");
    EXPECT_FALSE(RegValueExists(HKEY_LOCAL_MACHINE, drivers + "ORACLE\\DB OPEN", "EARLY"));
    // Passwords do not reach the machine.
    EXPECT_FALSE(RegValueExists(HKEY_LOCAL_MACHINE, drivers + "ORACLE\\DB OPEN", "PASSWORD"));
    EXPECT_FALSE(RegValueExists(HKEY_LOCAL_MACHINE, drivers + "ORACLE\\DB OPEN", "Server Password"));
    // Blanks around a head are no part of it.
    EXPECT_EQ(MachineValue(drivers + "ORACLE\\INIT", "VERSION"), "3.0");
    EXPECT_EQ(MachineValue(drivers + "NEWDRV\\INIT", "TYPE"), "SERVER");
}

// A head that names no driver's section would put its settings somewhere else in the
// engine's registry: the text is refused and nothing of it is written.
TEST_F(BDERun, ASectionHeadWithoutADriverIsRefused) {
    const String drivers = "Software\\Borland\\Database Engine\\Settings\\Drivers";
    for (const char* head : {"[INIT-]", "[DB OPEN-  ]", "[OTHER-ORACLE]", "[INIT-ORACLE\\..\\X]"}) {
        TStringList lines;
        lines.SetLines({"[INIT-ORACLE]", "VERSION=3.0", head, "TYPE=SERVER"});
        Bde->SetSQLLinkEntries(&lines);
        try {
            Bde->WriteSQLLinkSettings();
            ADD_FAILURE() << head << ": no error";
        } catch (const IEInstallBDE& e) {
            EXPECT_EQ(String(e.what()), "The SQL Link settings hold the line " + String(head) +
                                            ", which names no driver's DB OPEN or INIT section");
        }
        EXPECT_EQ(MachineValue(drivers, "TYPE"), "<no key>") << head;
        EXPECT_EQ(MachineValue(drivers + "\\ORACLE\\INIT", "VERSION"), "<no key>") << head;
    }
}

// A text that does not fit the library's buffers is refused before the library is
// called at all: the configuration and the registry stay as they were.
TEST_F(BDERun, TextsTooLongForTheLibraryAreRefusedBeforeItsCalls) {
    TTempDir configDir("cfg");
    Bde->GetConfigFile()->SetDestDirType(ddAbsolute);
    Bde->GetConfigFile()->SetDestDir(configDir.Path());
    String newConfig = configDir.File("IDAPI32.CNF");
    ASSERT_TRUE(CopyFileA(Bde->GetConfigFile()->SourcePath().c_str(), newConfig.c_str(), FALSE));
    const String longText(256, 'x');
    struct TCase {
        const char* Name;
        String NewConfig, Language, TargetName;
        bool SaveFor16Bit;
        String Refused;
    };
    const std::vector<TCase> cases{
        {"new configuration", "C:\\" + longText, "0009", "idapi32.cfg", false, "C:\\" + longText},
        {"language", newConfig, longText, "idapi32.cfg", false, longText},
        {"16-bit target", newConfig, "0009", longText, true, configDir.File(longText)},
    };
    Bde->InstallLibraryHandle = LoadLibraryA(Bde->InstallLibraryPath().c_str());
    ASSERT_NE(Bde->InstallLibraryHandle, nullptr);
    for (const TCase& c : cases) {
        Bde->ExistingConfigName = c.TargetName;
        Bde->SaveFor16Bit = c.SaveFor16Bit;
        try {
            Bde->Configure(c.NewConfig, c.Language);
            ADD_FAILURE() << c.Name << ": no error";
        } catch (const IEInstallBDE& e) {
            EXPECT_EQ(String(e.what()), "The text " + c.Refused + " is longer than the 255 characters that "
                                        "IDAPINST.DLL takes") << c.Name;
        }
        EXPECT_EQ(Setting(newConfig, "INTL", "LANGUAGE"), "<none>") << c.Name;
        EXPECT_EQ(DirectoryNames(configDir.Path()), std::vector<String>{"IDAPI32.CNF"}) << c.Name;
        EXPECT_EQ(MachineValue(Engine, "CONFIGFILE01"), "<no key>") << c.Name;
    }
    FreeLibrary(Bde->InstallLibraryHandle);
    Bde->InstallLibraryHandle = nullptr;
}

// The engine's files carry their versions: a newer one on the machine stays, an
// older one is replaced.
TEST_F(BDERun, AnInstalledEngineKeepsItsNewerFiles) {
    TTempDir engine("bde");
    Machine->Put(Engine, "DLLPATH", engine.Path());
    String newer = BuildDir("BDE_NEWER_FILE"), older = BuildDir("BDE_OLDER_FILE");
    ASSERT_TRUE(CopyFileA(newer.c_str(), engine.File("IDAPI32.DLL").c_str(), FALSE));
    ASSERT_TRUE(CopyFileA(older.c_str(), engine.File("IDPDX32.DLL").c_str(), FALSE));
    Run();
    const String stand = BuildDir("BDE_ENGINE_DIR");
    EXPECT_EQ(ReadTextFile(engine.File("IDAPI32.DLL")), ReadTextFile(newer));
    EXPECT_EQ(ReadTextFile(engine.File("IDPDX32.DLL")), ReadTextFile(stand + "\\IDPDX32.DLL"));
    EXPECT_EQ(ReadTextFile(engine.File("BLW32.DLL")), ReadTextFile(stand + "\\BLW32.DLL"));
}

TEST_F(BDERun, AnExcludedGroupOnlyLooksForTheEngine) {
    TTempDir engine("bde");
    Machine->Put(Engine, "DLLPATH", engine.Path());
    // The start call still runs for an excluded group, but the install pass must copy no file,
    // register no configuration and write no uninstall entry.
    Bde->SetInclude(false);
    Run();
    EXPECT_EQ(Bde->ExpandDestDir(), engine.Path());  // the start-install work ran
    EXPECT_EQ(DirectoryNames(engine.Path()), std::vector<String>{});
    // The engine's key exists because DLLPATH was put there, so the text is the one for a missing
    // value, not for a missing key.
    EXPECT_EQ(MachineValue(Engine, "CONFIGFILE01"), "<no value>");
    EXPECT_FALSE(RegValueExists(HKEY_LOCAL_MACHINE, UninstallKey() + "\\BDE", "Entries"));
}

namespace {

bool OnNT35() { return GetWindowsVersionKind() == wkWindowsNT35; }

// The engine installed on Windows NT 3.5 (the bde_nt351 test): the installation
// library's language set-up and 16-bit fix-up are called as that version calls them.
class BDENT351 : public BDEPrivatePrefixRun {
protected:
    String SkipReason() const override {
        String reason = BDEPrivatePrefixRun::SkipReason();
        return reason.empty() && !OnNT35() ? String("runs in a prefix copy set to Windows NT 3.51") : reason;
    }
};

}  // namespace

TEST_F(BDENT351, TheLanguageAndThe16BitConfigurationAreSetUp) {
    TWinIniEntry odapi("ODAPI", "CONFIGFILE01");
    odapi.Remove();
    Bde->SaveFor16Bit = true;
    Run();
    String target = NewEngineDir() + "\\idapi32.cfg";
    EXPECT_EQ(Events, std::vector<String>{});
    EXPECT_EQ(Setting(target, "INTL", "LANGUAGE"), "0009");
    EXPECT_EQ(Setting(target, "16BIT", "DIFFERS"), "1");
    EXPECT_EQ(MachineValue(Engine, "CONFIGFILE01"), target);
}

// The stand-in installation library takes its arguments as the installer calls it:
// "IntlConfig" and "FixMerge" leave them to the caller on Windows NT 3.5 only,
// "MergeCfg" and "IncrementIDAPIUseCount" never. A call made the other way is seen.
TEST(BDELibrary, EachEntryPointRemovesItsArgumentsAsThisWindowsExpects) {
    TPrivateRegistryRoot machine(HKEY_LOCAL_MACHINE);
    TTempDir dir("lib");
    String config = dir.File("idapi32.cfg"), target = dir.File("target.cfg");
    WriteTextFile(config, "[SYSTEM]\r\nLOCAL SHARE=FALSE\r\n");
    HMODULE library = LoadLibraryA((BuildDir("COMPONENT_SET_DIR") + "\\IDAPINST.DLL").c_str());
    ASSERT_NE(library, nullptr);
    auto text = [](const String& s) { return reinterpret_cast<intptr_t>(s.c_str()); };
    const String language = "0009", none = "***";
    const TCallingConvention fixUp = OnNT35() ? ccCallerCleans : ccStandard;
    struct TCase {
        const char* Name;
        std::vector<intptr_t> Arguments;
        TCallingConvention Convention;
    };
    const std::vector<TCase> cases{
        {"IntlConfig", {text(config), 0, text(language)}, fixUp},
        {"FixMerge", {text(config), 1, 1, text(language)}, fixUp},
        {"MergeCfg", {text(config), text(none), text(target), 1, 0, text(language)}, ccStandard},
        {"IncrementIDAPIUseCount", {}, ccStandard},
    };
    for (const TCase& c : cases) {
        FARPROC proc = GetProcAddress(library, c.Name);
        ASSERT_NE(proc, nullptr) << c.Name;
        EXPECT_TRUE(CallEntryPoint(proc, c.Arguments, c.Convention).Balanced) << c.Name;
        if (c.Arguments.empty()) continue;  // without arguments both conventions are one
        TCallingConvention other = c.Convention == ccStandard ? ccCallerCleans : ccStandard;
        EXPECT_FALSE(CallEntryPoint(proc, c.Arguments, other).Balanced) << c.Name;
    }
    EXPECT_EQ(TIniFile(config).ReadString("INTL", "LANGUAGE", "<none>"), "0009");
    FreeLibrary(library);
}
