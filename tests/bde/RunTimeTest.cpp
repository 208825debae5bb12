/*
 * Runs the engine group's installation against a private registry and a temporary Program Files
 * directory. SetUp makes the group, fills it and builds the archive; Run then sends the
 * start-install call, in which the group looks for an existing engine and configuration, and after
 * it the install pass. Tests put registry values or files in place between the two and check
 * files, registry and failure events afterwards. Some call the start, the configuration or the
 * writing of settings directly, to look at one step alone.
 */
#include "BDETestSupport.h"

#include "TIniFile.h"
#include "routines_API.h"
#include "routines_Strings.h"

#include <cstdlib>
#include "routines_ComponentErrors.h"

namespace {

const char* const Engine = "Software\\Borland\\Database Engine";
const char* const Locale = "Software\\Borland\\BLW32";

// An installation whose engine group carries the core files, three locale libraries
// and the Paradox driver, installed on a machine of the test's own registry.
class BDERun : public TInstallRunTest {
protected:
    void SetUp() override {
        TInstallRunTest::SetUp();
        cmp_TInstallBDE_Initialize();
        // Some tests call TearDown and SetUp again for a further case, so events of the case
        // before are dropped.
        Events.clear();
        Machine = std::make_unique<TPrivateRegistryRoot>(HKEY_LOCAL_MACHINE);
        User = std::make_unique<TPrivateRegistryRoot>(HKEY_CURRENT_USER);
        User->Put("Software\\Borland\\C++Builder\\1.0\\Library", "SearchPath", BuildDir("COMPONENT_SET_DIR"));
        ProgramFiles = std::make_unique<TTempDir>("pf");
        // A new engine goes below Program Files; this keeps it in a directory of the test.
        // NewEngineDir builds the expected path from the same place.
        Machine->Put("Software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir", ProgramFiles->Path());
        Library = std::make_unique<TLibrarySearchPath>(BuildDir("COMPONENT_SET_DIR"));
        Bde = Make<TInstallBDE>("BDE1", Install);
        // As the form stores it: the container rules made it ddContainerDestDir.
        Bde->SetDestDirType(ddBDEDLLDir);
        // The failure handlers only record their names, so an empty list at the end of a test
        // shows that neither the merge nor the fix-up failed.
        Bde->OnMergeFailed = [this](TObject*) { Events.push_back("merge failed"); };
        Bde->OnFixFailed = [this](TObject*) { Events.push_back("fix failed"); };
        Bde->AddConfigFile();
        String engine = BuildDir("BDE_ENGINE_DIR");
        for (const char* name :
             {"USA.BLL", "EUROPE.BLL", "OTHER.BLL", "IDR20009.DLL", "IDAPI32.DLL", "BLW32.DLL", "IDPDX32.DLL"})
            Bde->AddFile(engine + "\\" + name, ddContainerDestDir);
        // The source paths are taken in the group's order once the group is complete, and before
        // the archive is built.
        for (int i = 0; i < Bde->InstallFileCount(); ++i) Sources.push_back(Bde->GetInstallFile(i)->SourcePath());
        BuildArchive();
    }
    void TearDown() override {
        // The base fixture and the unit end while the library path and the registry are still in
        // place. The directory goes last, after the private root that names it.
        TInstallRunTest::TearDown();
        cmp_TInstallBDE_Finalize();
        Library.reset();
        User.reset();
        Machine.reset();
        ProgramFiles.reset();
    }
    // The start of the install run, then the group's pass.
    void Run() {
        // The start call has to come first: it settles ExistingConfig and checks that the group
        // has one configuration file, without installing anything yet.
        Install->SendComponentCall(Install, ccStartInstall, nullptr);
        Bde->Install();
    }
    String NewEngineDir() const { return ProgramFiles->Path() + "\\Borland\\Common Files\\BDE"; }
    String Setting(const String& file, const String& section, const String& ident) {
        TIniFile ini(file);
        // The default text tells a missing entry from one that is there but empty.
        return ini.ReadString(section, ident, "<none>");
    }

    std::unique_ptr<TPrivateRegistryRoot> Machine, User;
    std::unique_ptr<TTempDir> ProgramFiles;
    std::unique_ptr<TLibrarySearchPath> Library;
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

// WIN.INI is one file of the whole prefix, rewritten by every writer: the cases that
// write it run only in a copy of the prefix of their own (the bde_installer test).
class BDEWinIni : public BDERun {
protected:
    void SetUp() override {
        // The skip returns from SetUp at once, yet the framework still calls TearDown; the flag
        // tells it that nothing was set up.
        if (!std::getenv("NORVANE_E2E_PRIVATE_PREFIX")) GTEST_SKIP() << "runs in a prefix of its own";
        BDERun::SetUp();
        FSetUp = true;
    }
    // A skipped case made nothing to clean up (and has no product key to remove).
    void TearDown() override {
        if (FSetUp) BDERun::TearDown();
        // Reset because the tests below also call TearDown and SetUp themselves.
        FSetUp = false;
    }

private:
    bool FSetUp = false;
};

}  // namespace

TEST_F(BDERun, ANewEngineGoesToTheCommonFilesAndGetsItsConfiguration) {
    // The setting under System\Init is the one that counts: it must replace C:\OLD under the
    // Paradox driver.
    Machine->Put("Software\\Borland\\Database Engine\\Settings\\System\\Init", "NET DIR", "\\\\SERVER\\NET");
    Machine->Put("Software\\Borland\\Database Engine\\Settings\\Drivers\\Paradox\\Init", "NET DIR", "C:\\OLD");
    Run();
    String dir = NewEngineDir();
    // Three asterisks stand for no configuration found.
    EXPECT_EQ(Bde->ExistingConfig, "***");
    for (const char* name : {"USA.BLL", "IDAPI32.DLL", "IDPDX32.DLL", "idapi32.cfg"})
        EXPECT_TRUE(FileExists(dir + "\\" + name)) << name;
    // The carried IDAPI32.CNF is only the source of the configuration and is gone once idapi32.cfg
    // exists.
    EXPECT_FALSE(FileExists(dir + "\\IDAPI32.CNF"));
    // The engine path is stored in capitals, while the path of the configuration file keeps its
    // case.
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
    // The engine's own directory is removed wherever it stands, whatever its case, and put in
    // front: c:\a;C:\BDE;c:\b becomes C:\BDE;C:\A;C:\B. One separator at the end is dropped, but
    // empty entries at the start or in the middle stay, so C:\A;;C:\B keeps both semicolons.
    const std::vector<std::pair<String, String>> cases{
        {"", "C:\\BDE"},
        {"c:\\a;C:\\BDE;c:\\b", "C:\\BDE;C:\\A;C:\\B"},
        {"c:\\bde", "C:\\BDE"},
        {"C:\\A;", "C:\\BDE;C:\\A"},
        {"C:\\A;;C:\\B", "C:\\BDE;C:\\A;;C:\\B"},
        {";c:\\my dir", "C:\\BDE;;C:\\MY DIR"},
    };
    TTempDir configDir("cfg");
    // An absolute destination is needed here: ddBDEDLLDir would follow the DLLPATH value that the
    // loop keeps changing.
    Bde->SetDestDirType(ddAbsolute);
    Bde->SetDestDir("c:\\bde");
    Bde->GetConfigFile()->SetDestDirType(ddAbsolute);
    Bde->GetConfigFile()->SetDestDir(configDir.Path());
    Bde->ExistingConfigName = "idapi32.cfg";
    // Configure is called without the install run, so the test supplies the library and the
    // configuration name itself. The file is found through the search path that the fixture set.
    Bde->InstallLibraryHandle = LoadLibraryA("IDAPINST.DLL");
    ASSERT_NE(Bde->InstallLibraryHandle, nullptr);
    for (const auto& [old, expected] : cases) {
        Machine->Put(Engine, "DLLPATH", old);
        String newConfig = configDir.File("IDAPI32.CNF");
        // A new copy for each round, so that no round depends on what the one before did with the
        // file.
        ASSERT_TRUE(CopyFileA(Bde->GetConfigFile()->SourcePath().c_str(), newConfig.c_str(), FALSE));
        Bde->Configure(newConfig, "0009");
        EXPECT_EQ(MachineValue(Engine, "DLLPATH"), expected) << old;
    }
    FreeLibrary(Bde->InstallLibraryHandle);
    // Cleared so that the group does not keep a handle to a library already released.
    Bde->InstallLibraryHandle = nullptr;
}

TEST_F(BDERun, AFailedMergeKeepsTheNewConfigurationAsIdapinew) {
    for (bool staleFallback : {false, true}) {
        SCOPED_TRACE(staleFallback ? "an old IDAPINEW.CFG is there" : "first failure");
        // The second case needs a new directory and registry: on the old ones the use would be
        // counted again, and Entries would read 2 instead of 1.
        TearDown();
        SetUp();
        String dir = NewEngineDir();
        // A directory in the target's place: the library cannot write the configuration.
        ASSERT_TRUE(ForceDirectories(dir + "\\idapi32.cfg"));
        // The old fallback file must be replaced. Reading the Paradox entry from it below shows
        // that the new configuration took its place.
        if (staleFallback) WriteTextFile(dir + "\\IDAPINEW.CFG", "stale");
        Run();
        EXPECT_EQ(Events, std::vector<String>{"merge failed"});
        EXPECT_FALSE(FileExists(dir + "\\IDAPI32.CNF"));
        EXPECT_EQ(Setting(dir + "\\IDAPINEW.CFG", "DRIVERS", "PARADOX"), "IDPDX32.DLL");
        // The failed merge does not stop the installation: the registry names the fallback file,
        // and the uninstall entry is written.
        EXPECT_EQ(MachineValue(Engine, "CONFIGFILE01"), dir + "\\IDAPINEW.CFG");
        EXPECT_EQ(MachineValue(UninstallKey() + "\\BDE", "Entries"), "1");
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

TEST_F(BDEWinIni, AFailedFixUpKeepsTheNewConfigurationAsIdapinew) {
    TWinIniEntry odapi("ODAPI", "CONFIGFILE01");
    // The same state as the second case of the test above, which succeeds; only the language set
    // below makes the fix-up fail.
    odapi.Remove();
    Bde->SaveFor16Bit = true;
    // The library finds no resource library of this language in the engine.
    Bde->SetLanguageDLL("0007");
    Run();
    EXPECT_EQ(Events, std::vector<String>{"fix failed"});
    EXPECT_EQ(MachineValue(Engine, "CONFIGFILE01"), NewEngineDir() + "\\IDAPINEW.CFG");
    EXPECT_TRUE(FileExists(NewEngineDir() + "\\IDAPINEW.CFG"));
    EXPECT_TRUE(FileExists(NewEngineDir() + "\\idapi32.cfg"));  // merged before the fix-up failed
}

TEST_F(BDERun, WithoutTheInstallationLibraryNothingIsInstalled) {
    // Without the directory on the search path the library cannot be loaded when the group
    // installs.
    Library.reset();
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
    // The failure comes before anything is changed: no directory has been made, and the engine's
    // registry key does not exist.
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
    // The first call writes 1, and the second reads it and writes 2.
    Bde->WriteUninstallInfo(key);
    EXPECT_EQ(MachineValue(key + "\\BDE", "Entries"), "2");
    // Put takes its keys without a leading backslash, so the first character is cut off. A count
    // that is not a number raises an error and does not start again from 1.
    Machine->Put(key.substr(1) + "\\BDE", "Entries", "two");
    EXPECT_THROW(Bde->WriteUninstallInfo(key), EConvertError);
}

TEST_F(BDERun, SQLLinkSettingsAreWrittenLineByLine) {
    TStringList lines;
    // A head names the subkey and then the driver, so [DB OPEN-ORACLE] writes to ORACLE\DB OPEN. A
    // setting before the first head is not written to that key. The value ends at a second equals
    // sign, so ORA=X gives ORA. An empty value is written as such, and blanks around the name and
    // the value are kept.
    lines.SetLines({"EARLY=1", "[DB OPEN-ORACLE]", "SERVER NAME=ORA=X", "EMPTY=", " PAD = ded ", "no setting", "  ",
                    "[INIT-ORACLE] ", "VERSION=3.0", "[INIT-NEWDRV]", "TYPE=SERVER"});
    Bde->SetSQLLinkEntries(&lines);
    Bde->WriteSQLLinkSettings();
    const String drivers = "Software\\Borland\\Database Engine\\Settings\\Drivers\\";
    EXPECT_EQ(MachineValue(drivers + "ORACLE\\DB OPEN", "SERVER NAME"), "ORA");
    EXPECT_EQ(MachineValue(drivers + "ORACLE\\DB OPEN", "EMPTY"), "");
    EXPECT_EQ(MachineValue(drivers + "ORACLE\\DB OPEN", " PAD "), " ded ");
    EXPECT_FALSE(RegValueExists(HKEY_LOCAL_MACHINE, drivers + "ORACLE\\DB OPEN", "EARLY"));
    // The head's last character is its blank: the bracket stays in the driver's name.
    EXPECT_EQ(MachineValue(drivers + "ORACLE]\\INIT", "VERSION"), "3.0");
    // A driver with no key in the registry yet gets one.
    EXPECT_EQ(MachineValue(drivers + "NEWDRV\\INIT", "TYPE"), "SERVER");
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
