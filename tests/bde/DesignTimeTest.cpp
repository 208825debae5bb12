#include "BDETestSupport.h"

#include "ArchiveContents.h"
#include "TWriter.h"
#include "routines_ComponentErrors.h"

namespace {

const char* const DriversKey = "Software\\Borland\\Database Engine\\Settings\\Drivers";

class BDEDesign : public TEngineTest {
protected:
    void SetUp() override {
        // The order matters: the base fixture comes first because Root is used below, the private
        // roots must exist before values are put in them, and Root must be designing before a
        // group is made, since a group made at run time adds no pre-setup entry.
        TEngineTest::SetUp();
        cmp_TInstallBDE_Initialize();
        Machine = std::make_unique<TPrivateRegistryRoot>(HKEY_LOCAL_MACHINE);
        User = std::make_unique<TPrivateRegistryRoot>(HKEY_CURRENT_USER);
        EngineDir = BuildDir("BDE_ENGINE_DIR");
        PutDeveloperRegistry(*Machine, *User, EngineDir);
        Root->SetDesigning(true);
        Install = MakeInstall();
    }
    void TearDown() override {
        // The base fixture ends while the unit is still initialized and the private roots are
        // still in place; only then does the process get its own registry back.
        TEngineTest::TearDown();
        cmp_TInstallBDE_Finalize();
        User.reset();
        Machine.reset();
    }
    TInstallBDE* Group(const String& name = "BDE1") { return Make<TInstallBDE>(name); }
    std::vector<String> Presetup() const { return Install->PresetupFiles()->Lines(); }

    std::unique_ptr<TPrivateRegistryRoot> Machine, User;
    String EngineDir;
    TInstall* Install = nullptr;
};

// Both the order and the component names are checked. The first file of a kind has no number and
// the next ones count from 1. The locale libraries follow LOCALE_LIB1 to LOCALE_LIB3, and the
// driver's own file comes last.
const std::vector<String> CoreAndParadox{
    "BDEConfigFile=IDAPI32.CNF", "BDEFile=USA.BLL",         "BDEFile1=EUROPE.BLL",   "BDEFile2=OTHER.BLL",
    "BDEFile3=IDR20009.DLL",     "BDEFile4=IDAPI32.DLL",     "BDEFile5=BLW32.DLL",    "BDEFile6=BDECFG32.EXE",
    "BDEFile7=BDECFG32.HLP",     "BDEFile8=BDECFG32.CNT",    "BDEFile9=IDPDX32.DLL"};

}  // namespace

TEST_F(BDEDesign, CreationSetsTheGroupUpAndPutsTheLibraryAmongThePresetupFiles) {
    // The key is written in capitals here and in mixed case by the fixture; registry key names
    // ignore case, so both mean the same key.
    Machine->Put("SOFTWARE\\BORLAND\\DATABASE ENGINE", "RESOURCE", "0007");
    TInstallBDE* group = Group();
    EXPECT_EQ(group->DestDirType(), ddBDEDLLDir);
    EXPECT_EQ(group->GroupName, "Borland Database Engine");
    EXPECT_EQ(group->Description()->Lines(), std::vector<String>{"This will install the Borland Database Engine."});
    EXPECT_EQ(group->LanguageDLL(), "0007");
    EXPECT_EQ(group->Container(), Install);
    EXPECT_EQ(Install->GetHelper(0), group);
    EXPECT_EQ(group->CallReceiver()->Container(), Install);
    EXPECT_EQ(Presetup(), std::vector<String>{BuildDir("COMPONENT_SET_DIR") + "\\IDAPINST.DLL"});
    // A second group finds the entry there.
    Group("BDE2");
    EXPECT_EQ(Presetup().size(), 1u);
}

TEST_F(BDEDesign, WithoutAnEngineLanguageTheEnglishLibraryIsTaken) {
    // A value of nothing but blanks counts as no language, and the group falls back to 0009.
    Machine->Put("SOFTWARE\\BORLAND\\DATABASE ENGINE", "RESOURCE", "  ");
    EXPECT_EQ(Group()->LanguageDLL(), "0009");
}

TEST_F(BDEDesign, CreationFailsWhenTheComponentSetCannotBeFound) {
    // This replaces the fixture's search path, so the component set's directory is no longer on it
    // when the group is made.
    User->Put("Software\\Borland\\C++Builder\\1.0\\Library", "SearchPath", "C:\\Nowhere");
    try {
        Group();
        FAIL() << "no error";
    } catch (const IEInstallBDE& e) {
        EXPECT_EQ(String(e.what()),
                  "Cannot find the Norvane directory on the VCL search path. This directory contains the IDAPINST.DLL "
                  "file. Add this file to the PresetupFiles property manually");
    }
    // A group whose creation failed must not stay behind in the root under its name.
    EXPECT_EQ(Root->FindComponent("BDE1"), nullptr);
}

TEST_F(BDEDesign, DestructionRemovesEveryLibraryEntryAndKeepsTheOthers) {
    TInstallBDE* group = Group();
    // Entries are matched by file name alone, without regard to case or directory. With the one
    // that creation added there are five entries; three name the library and go, two stay.
    for (const char* entry : {"C:\\a\\README.TXT", "c:\\old\\idapinst.dll", "C:\\b\\KEEP.DLL", "D:\\IDAPINST.DLL"})
        Install->PresetupFiles()->Add(entry);
    group->Free();
    EXPECT_EQ(Presetup(), (std::vector<String>{"C:\\a\\README.TXT", "C:\\b\\KEEP.DLL"}));
}

TEST_F(BDEDesign, ADriverBringsTheCoreFilesInTheirOrder) {
    // The registry names a fourth locale library whose file is not in the engine directory. It is
    // passed over without an error, so the expected list still holds three.
    Machine->Put("Software\\Borland\\BLW32", "LOCALE_LIB4", EngineDir + "\\MISSING.BLL");
    TInstallBDE* group = Group();
    group->SetSwitch(bdParadox, true);
    EXPECT_EQ(GroupFiles(group), CoreAndParadox);
    EXPECT_TRUE(group->Switch(bdParadox));
    EXPECT_FALSE(group->Switch(bdDBase));
    // Index 0 is the configuration file: it comes from the component set's directory, always
    // overwrites and is not counted as a shared DLL.
    auto* config = group->GetInstallFile(0);
    EXPECT_EQ(config->OverwriteMode, owAlways);
    EXPECT_EQ(config->FileType(), iftNormal);
    EXPECT_FALSE(config->UpdateDLLCounter);
    EXPECT_EQ(config->IncludeFromDir(), BuildDir("COMPONENT_SET_DIR"));
    // Index 4 is IDR20009.DLL, a library of the engine: it comes from the engine's directory, is
    // replaced by version and date, and is counted. Index 8 below is BDECFG32.HLP.
    auto* library = group->GetInstallFile(4);
    EXPECT_EQ(library->OverwriteMode, owVersionDate);
    EXPECT_EQ(library->FileType(), iftJustADLL);
    EXPECT_TRUE(library->UpdateDLLCounter);
    EXPECT_EQ(library->DestDirType(), ddContainerDestDir);
    EXPECT_EQ(library->IncludeFromDir(), EngineDir);
    EXPECT_TRUE(group->GetInstallFile(8)->RegisterAsHelp);
}

TEST_F(BDEDesign, SwitchesShareFilesAndClearingKeepsWhatOthersNeed) {
    TInstallBDE* group = Group();
    group->SetSwitch(bdSQLEngine, true);
    // The SQL engine brings the Paradox driver's file: that switch reads True too.
    EXPECT_TRUE(group->Switch(bdParadox));
    size_t count = GroupFiles(group).size();
    group->SetSwitch(bdQBEEngine, true);
    EXPECT_EQ(GroupFiles(group).size(), count + 1);  // only IDQBE32.DLL is new
    // Clearing a switch removes only files that no other switch reading True needs. The SQL engine
    // needs IDPDX32.DLL, so the file stays, and because it stays bdParadox goes on reading True.
    group->SetSwitch(bdParadox, false);
    EXPECT_TRUE(group->HasFile("IDPDX32.DLL"));
    group->SetSwitch(bdSQLEngine, false);
    EXPECT_FALSE(group->HasFile("IDSQL32.DLL"));
    EXPECT_TRUE(group->HasFile("IDBAT32.DLL"));  // the QBE engine still needs it
    EXPECT_TRUE(group->HasFile("IDPDX32.DLL"));  // the Paradox driver reads True
    group->SetSwitch(bdQBEEngine, false);
    EXPECT_TRUE(group->HasCoreFiles());  // bdParadox still reads True
    // With the last switch cleared nothing needs the core files any more, so the group ends up
    // empty, the configuration file included.
    group->SetSwitch(bdParadox, false);
    EXPECT_EQ(GroupFiles(group), std::vector<String>{});
}

TEST_F(BDEDesign, FullTakesWhatTheEngineHasAndReadsFalseWithoutAll) {
    TTempDir engine("engine");
    // The copied engine lacks the dBASE driver, and the registry is pointed at the copy before the
    // group is made.
    CopyEngine(engine.Path(), {"IDDBAS32.DLL"});
    PutDeveloperRegistry(*Machine, *User, engine.Path());
    TInstallBDE* group = Group();
    // Setting bdFull skips the absent driver without an error, but it reads True only when no
    // driver is missing, so here it reads False while bdODBC reads True.
    group->SetSwitch(bdFull, true);
    for (const char* name : {"IDASCI32.DLL", "IDODBC32.DLL", "IDPDX32.DLL", "IDSQL32.DLL", "IDBAT32.DLL", "IDQBE32.DLL",
                             "IDDR32.DLL"})
        EXPECT_TRUE(group->HasFile(name)) << name;
    EXPECT_FALSE(group->Switch(bdDBase));
    EXPECT_FALSE(group->Switch(bdFull));
    EXPECT_TRUE(group->Switch(bdODBC));
}

TEST_F(BDEDesign, AnotherLanguageLeavesEveryDriverUnset) {
    TInstallBDE* group = Group();
    group->SetSwitch(bdAscii, true);
    // Changing the language leaves the files alone but changes what the switches look for.
    // IDR20009.DLL came in under the old language, so bdAscii no longer reads True. Clearing it
    // then removes IDAPI32.DLL and leaves IDR20009.DLL behind.
    group->SetLanguageDLL("0007");
    EXPECT_FALSE(group->Switch(bdAscii));
    group->SetSwitch(bdAscii, false);
    EXPECT_TRUE(group->HasFile("IDR20009.DLL"));
    EXPECT_FALSE(group->HasFile("IDAPI32.DLL"));
}

TEST_F(BDEDesign, MissingEngineFilesAndRegistryAreReported) {
    struct TCase {
        const char* Name;
        // The lambdas reach Machine through the fixture, so they write to the root made by the
        // latest SetUp and not to the one that existed when the table was built.
        std::function<void()> Arrange;
        TBDESwitch Switch;
        const char* Message;
    };
    const String missing = EngineDir + "\\NOTTHERE";
    const std::vector<TCase> cases{
        {"no engine", [&] { Machine->Put("Software\\Borland\\Database Engine", "DLLPATH", ""); }, bdAscii,
         "Cannot find the \\Software\\Borland\\Database Engine | DLLPath registry entry in your registry under the "
         "HKEY_LOCAL_MACHINE root key"},
        {"no locale key", [&] { DeleteRegTree(HKEY_LOCAL_MACHINE, "Software\\Borland\\BLW32"); }, bdAscii,
         "There is no \\Software\\Borland\\BLW32 key in the registry. Therefore the .BLL files could not be added"},
        {"engine directory without the files",
         [&] { Machine->Put("Software\\Borland\\Database Engine", "DLLPATH", missing); }, slOracle,
         "Cannot find the file NOTTHERE\\SQLLNK32.HLP to add to the TInstallBDE component."},
    };
    for (const TCase& c : cases) {
        // The framework has already run SetUp for the test, so it is undone first. Without a fresh
        // registry the second case would still have the empty DLLPATH of the first and report the
        // wrong error.
        TearDown();
        SetUp();
        // In these cases creation still succeeds; the error has to come from setting the switch.
        c.Arrange();
        TInstallBDE* group = Group();
        try {
            group->SetSwitch(c.Switch, true);
            ADD_FAILURE() << c.Name << ": no error";
        } catch (const IEInstallBDE& e) {
            String message = e.what();
            // The path in the message is the developer's own.
            size_t at = message.find(missing);
            // Cuts the engine directory and one backslash. With C:\E as the engine,
            // C:\E\NOTTHERE\SQLLNK32.HLP loses five characters and becomes NOTTHERE\SQLLNK32.HLP.
            // Messages without the path stay as they are.
            if (at != String::npos) message.replace(at, EngineDir.size() + 1, "");
            EXPECT_EQ(message, c.Message) << c.Name;
        }
    }
}

TEST_F(BDEDesign, DestinationSpecifiers) {
    TInstallBDE* group = Group();
    EXPECT_THROW(group->SetDestDirType(ddInstallSourceDir), IEInstallContainer);
    group->SetDestDirType(ddAbsolute);
    EXPECT_EQ(group->DestDirType(), ddAbsolute);
    group->SetDestDirType(ddBDEDLLDir);
    EXPECT_EQ(group->DestDirType(), ddBDEDLLDir);
    // Only the first directory of the DLLPATH list is taken. The registry is read at the time of
    // the call: once the value is empty, the same group expands to the common files directory
    // below Program Files.
    EXPECT_EQ(group->ExpandDestDir(), EngineDir);
    Machine->Put("Software\\Borland\\Database Engine", "DLLPATH", "");
    Machine->Put("Software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir", "Q:\\Programs");
    EXPECT_EQ(group->ExpandDestDir(), "Q:\\Programs\\Borland\\Common Files\\BDE");
}

// ---- SQL link settings ------------------------------------------------------------------------

namespace {

class BDESQLLinks : public BDEDesign {
protected:
    void SetUp() override {
        BDEDesign::SetUp();
        String drivers = DriversKey;
        Machine->Put(drivers + "\\ORACLE\\DB OPEN", "SERVER NAME", "ORA_SERVER");
        Machine->Put(drivers + "\\ORACLE\\DB OPEN", "USER NAME", "MYNAME");
        Machine->Put(drivers + "\\ORACLE\\INIT", "VERSION", "3.0");
        Machine->Put(drivers + "\\MSSQL\\DB OPEN", "SERVER NAME", "SQL_SERVER");
        Machine->Put(drivers + "\\MSSQL\\INIT", "VERSION", "2.0");
        // A driver key that belongs to no SQL link switch; its settings must not turn up in the
        // lists below.
        Machine->Put(drivers + "\\PARADOX\\INIT", "NET DIR", "");
    }
};

}  // namespace

TEST_F(BDESQLLinks, ALinkGathersItsDriversSettings) {
    TInstallBDE* group = Group();
    group->SetSwitch(slOracle, true);
    // A section is a head made of the subkey and the driver, then its settings, then a line of two
    // blanks. DB OPEN with two settings thus takes four lines, and INIT with one takes three.
    EXPECT_EQ(group->SQLLinkEntries()->Lines(),
              (std::vector<String>{"[DB OPEN-ORACLE]", "SERVER NAME=ORA_SERVER", "USER NAME=MYNAME", "  ",
                                   "[INIT-ORACLE]", "VERSION=3.0", "  "}));
    EXPECT_TRUE(group->Switch(slOracle));
    group->SetSwitch(slMSSQLServer, true);
    // Drivers come in the registry's order of its keys.
    EXPECT_EQ(group->SQLLinkEntries()->Lines(),
              (std::vector<String>{"[DB OPEN-MSSQL]", "SERVER NAME=SQL_SERVER", "  ", "[INIT-MSSQL]", "VERSION=2.0",
                                   "  ", "[DB OPEN-ORACLE]", "SERVER NAME=ORA_SERVER", "USER NAME=MYNAME", "  ",
                                   "[INIT-ORACLE]", "VERSION=3.0", "  "}));
    group->SetSwitch(slOracle, false);
    group->SetSwitch(slMSSQLServer, false);
    // Without a link the list is empty, and the help files that the links share are gone as well.
    EXPECT_EQ(group->SQLLinkEntries()->Count(), 0);
    EXPECT_FALSE(group->HasFile("SQLLNK32.HLP"));
    EXPECT_FALSE(group->HasFile("SQLLNK32.CNT"));
}

// The text goes into every installer built from the form: the developer's passwords
// stay out of it, and the developer is told which were left out.
TEST_F(BDESQLLinks, PasswordsAreLeftOutOfTheFormAndNamed) {
    String drivers = DriversKey;
    Machine->Put(drivers + "\\ORACLE\\DB OPEN", "PASSWORD", "developer-secret");
    Machine->Put(drivers + "\\ORACLE\\INIT", "Admin Password", "developer-secret");
    TInstallBDE* group = Group();
    try {
        group->SetSwitch(slOracle, true);
        FAIL() << "no report";
    } catch (const IEInstallBDE& e) {
        EXPECT_EQ(String(e.what()), "The SQL Link settings \"ORACLE\\DB OPEN\\PASSWORD\",\"ORACLE\\INIT\\Admin "
                                    "Password\" hold passwords: they were left out of the installation and must be set "
                                    "on each machine");
    }
    EXPECT_TRUE(group->Switch(slOracle));
    EXPECT_EQ(group->SQLLinkEntries()->Lines(),
              (std::vector<String>{"[DB OPEN-ORACLE]", "SERVER NAME=ORA_SERVER", "USER NAME=MYNAME", "  ",
                                   "[INIT-ORACLE]", "VERSION=3.0", "  "}));
    EXPECT_EQ(WriteComponentText(Root).find("developer-secret"), String::npos);
}

TEST_F(BDESQLLinks, TheDBLibraryLinkHasNoSettings) {
    TInstallBDE* group = Group();
    group->SetSwitch(slSybaseDB, true);
    // The switch reads True from its files alone, although no settings were gathered.
    EXPECT_TRUE(group->Switch(slSybaseDB));
    EXPECT_EQ(group->SQLLinkEntries()->Count(), 0);
}

TEST_F(BDESQLLinks, MissingRegistryKeysAreReportedAndTheFilesStay) {
    TInstallBDE* group = Group();
    // Only the second of the two keys is missing, so the error comes after the DB OPEN section has
    // been added; its four lines stay in the list.
    DeleteRegTree(HKEY_LOCAL_MACHINE, String(DriversKey) + "\\ORACLE\\INIT");
    try {
        group->SetSwitch(slOracle, true);
        FAIL() << "no error";
    } catch (const IEInstallBDE& e) {
        EXPECT_EQ(String(e.what()), "Cannot open the \\Software\\Borland\\Database Engine\\Settings\\Drivers\\ORACLE\\INIT "
                                    "key in your registry. Cannot read the information for ORACLE SQL Link");
    }
    EXPECT_EQ(group->SQLLinkEntries()->Count(), 4);  // the DB OPEN section stays
    // With the whole Drivers key gone, clearing the switch fails too, but by then the link's file
    // has been removed and the list emptied.
    DeleteRegTree(HKEY_LOCAL_MACHINE, DriversKey);
    try {
        group->SetSwitch(slOracle, false);
        FAIL() << "no error";
    } catch (const IEInstallBDE& e) {
        EXPECT_EQ(String(e.what()), "There is no \\Software\\Borland\\Database Engine\\Settings\\Drivers key in your "
                                    "registry. Cannot read the information for SQL Link");
    }
    EXPECT_FALSE(group->HasFile("SQLORA32.DLL"));
    EXPECT_EQ(group->SQLLinkEntries()->Count(), 0);
}

// ---- the build run --------------------------------------------------------------------------

// The installation library travels beside the installer in setup.1, the engine's
// files in files.1.
TEST_F(BDEDesign, TheBuildCarriesTheLibraryAndTheEngineFiles) {
    TTempDir out("out");
    String installer = out.File("install.exe");
    // A text file is enough, because the build only has to carry the installer along as a member.
    WriteTextFile(installer, "the installer");
    String build = out.Path() + "\\dist";
    ASSERT_TRUE(ForceDirectories(build));
    Install->Information()->ProductName = "Norvane BDE Build";
    TInstallBDE* group = Group();
    group->SetSwitch(bdAscii, true);
    Install->Build(installer, build, false);
    EXPECT_EQ(Members(build + "\\setup.1"),
              (std::vector<String>{installer, BuildDir("COMPONENT_SET_DIR") + "\\IDAPINST.DLL"}));
    std::vector<String> files = Members(build + "\\files.1");
    std::vector<String> expected;
    // The archive must hold the files in the group's own order, so the expected list is taken from
    // the group.
    for (int i = 0; i < group->InstallFileCount(); ++i) expected.push_back(group->GetInstallFile(i)->SourcePath());
    EXPECT_EQ(files, expected);
}
