/*
 * Reads an engine group from the text of a form and checks which stored properties take effect.
 * The fixture makes only a private machine root, as nothing is put in it and Root is not set to
 * designing. The group keeps its language, destination and SQL link settings, while its switches
 * follow the files it holds.
 */
#include "BDETestSupport.h"

#include "TReader.h"

namespace {

class BDEForm : public TEngineTest {
protected:
    void SetUp() override {
        TEngineTest::SetUp();
        cmp_TInstallBDE_Initialize();
        Machine = std::make_unique<TPrivateRegistryRoot>(HKEY_LOCAL_MACHINE);
    }
    void TearDown() override {
        // The base fixture ends before the unit is finalized and the private root is dropped.
        TEngineTest::TearDown();
        cmp_TInstallBDE_Finalize();
        Machine.reset();
    }
    std::unique_ptr<TPrivateRegistryRoot> Machine;
};

}  // namespace

// The stored switches are only informative: the files stored with the form decide.
TEST_F(BDEForm, ReadingTheFormSetsNoSwitchAndKeepsTheSettings) {
    // Two switches are stored as True, but the only file stored is the configuration file. Read
    // from the files, both must be False.
    String text = "object Root: TTestRoot\n"
                  "  object Install1: TInstall\n"
                  "    RunAutomatic = False\n"
                  "  end\n"
                  "  object Group1: TInstallFileGroup\n"
                  "    Container = Install1\n"
                  "  end\n"
                  "  object BDE1: TInstallBDE\n"
                  "    Container = Install1\n"
                  "    DestDirType = ddBDEDLLDir\n"
                  "    bdParadox = True\n"
                  "    LanguageDLL = '0007'\n"
                  "    SaveFor16Bit = True\n"
                  "    slOracle = True\n"
                  "    SQLLinkEntries.Strings = (\n"
                  "      '[INIT-ORACLE]'\n"
                  "      'VERSION=3.0'\n"
                  "      '  ')\n"
                  "  end\n"
                  "  object BDEConfigFile: TInstallFile\n"
                  "    Container = BDE1\n"
                  "    IncludeFromDir = 'C:\\Build'\n"
                  "    FileName = 'IDAPI32.CNF'\n"
                  "  end\n"
                  "end\n";
    ReadComponentText(Root, text);
    auto* install = static_cast<TInstall*>(Root->FindComponent("Install1"));
    auto* bde = static_cast<TInstallBDE*>(Root->FindComponent("BDE1"));
    // The pointers come from a search by name and are used below, so the test stops here if either
    // is null.
    ASSERT_TRUE(install && bde);
    EXPECT_EQ(install->GetHelper(0), bde);
    EXPECT_EQ(bde->CallReceiver()->Container(), install);
    EXPECT_EQ(bde->DestDirType(), ddBDEDLLDir);
    EXPECT_EQ(bde->LanguageDLL(), "0007");
    EXPECT_TRUE(bde->SaveFor16Bit);
    // Just the stored file: setting the stored switches must not bring in engine files.
    EXPECT_EQ(bde->InstallFileCount(), 1);
    EXPECT_FALSE(bde->Switch(bdParadox));
    EXPECT_FALSE(bde->Switch(slOracle));
    // The line of two blanks that ends the section survives reading.
    EXPECT_EQ(bde->SQLLinkEntries()->Lines(), (std::vector<String>{"[INIT-ORACLE]", "VERSION=3.0", "  "}));
    // At run time the group asks for no pre-setup entry.
    EXPECT_EQ(install->PresetupFiles()->Count(), 0);
}
