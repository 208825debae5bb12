#include "BDETestSupport.h"

#include "TChildProcess.h"
#include "routines_ShellFolders.h"
#include "routines_Strings.h"

#include <cstdlib>

namespace {

const char* const Engine = "Software\\Borland\\Database Engine";

// The installer writes the engine's fixed registry locations: it runs only in a copy
// of the prefix of its own (the bde_installer test).
bool InPrivatePrefix() { return std::getenv("NORVANE_E2E_PRIVATE_PREFIX") != nullptr; }

void Copy(const String& from, const String& to) {
    if (!CopyFileA(from.c_str(), to.c_str(), FALSE)) RaiseLastWin32Error("copy " + from);
}

}  // namespace

// A whole installer whose form holds an engine group: started in debug mode on a
// source directory with its archive, the installation library beside it.
TEST(BDEInstaller, InstallsAndConfiguresANewEngine) {
    if (!InPrivatePrefix()) GTEST_SKIP() << "runs in a prefix of its own";
    cmp_TInstallBDE_Initialize();
    TTempDir source("bdesrc"), program("bdebin");
    String componentSet = BuildDir("COMPONENT_SET_DIR"), engine = BuildDir("BDE_ENGINE_DIR");
    MakeArchive(source.File("files.1"), {componentSet + "\\IDAPI32.CNF", engine + "\\IDAPI32.DLL",
                                         engine + "\\USA.BLL", engine + "\\IDPDX32.DLL"});
    Copy(BuildDir("BDE_INSTALLER_EXE"), program.File("install.exe"));
    Copy(componentSet + "\\IDAPINST.DLL", program.File("IDAPINST.DLL"));

    TChildProcess installer;
    installer.Start(program.File("install.exe"), {"*DEBUG", source.Path()});
    ASSERT_TRUE(installer.Wait(120)) << "the installer did not end";
    EXPECT_EQ(installer.ExitCode(), 0u);

    String dir = AddBackslash(GetProgramFilesDir()) + "Borland\\Common Files\\BDE";
    for (const char* name : {"IDAPI32.DLL", "USA.BLL", "IDPDX32.DLL", "idapi32.cfg"})
        EXPECT_TRUE(FileExists(dir + "\\" + name)) << name;
    EXPECT_FALSE(FileExists(dir + "\\IDAPI32.CNF"));
    EXPECT_EQ(MachineValue(Engine, "DLLPATH"), UpperCase(dir));
    EXPECT_EQ(MachineValue(Engine, "CONFIGFILE01"), dir + "\\idapi32.cfg");
    EXPECT_EQ(MachineValue(Engine, "USECOUNT"), "dword:1");
    EXPECT_EQ(MachineValue("Software\\Borland\\BLW32", "LOCALE_LIB1"), UpperCase(dir) + "\\USA.BLL");
    EXPECT_EQ(MachineValue("Software\\Borland\\Database Engine\\Settings\\Drivers\\ORACLE\\INIT", "VERSION"), "3.0");
    // A password typed into the form does not reach the machine.
    EXPECT_EQ(MachineValue("Software\\Borland\\Database Engine\\Settings\\Drivers\\ORACLE\\INIT", "PASSWORD"),
              "<no value>");
    EXPECT_EQ(MachineValue(String(UninstallKeyRoot) + "Norvane BDE Product\\BDE", "Entries"), "1");
    cmp_TInstallBDE_Finalize();
}
