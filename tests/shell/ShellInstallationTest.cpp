// The whole installer with a program folder, its shortcuts and the uninstall program:
// the folder is processed after the files, and the uninstall program that the entry
// names removes what the entry records.
#include "ShellTestSupport.h"
#include "routines_Strings.h"
#include "TRegistry.h"
#include "routines_Registry.h"
#include "routines_FileRegistrations.h"
#include "routines_ShellFolders.h"

#include <gtest/gtest.h>

namespace {

// Both directories lie under the one root that RemoveLeftovers deletes. A new path outside that
// root would need its own clean-up there.
const char* const BuildDir = "C:\\NorvaneShellE2E\\Build";
const char* const InstalledDir = "C:\\NorvaneShellE2E\\Installed";
const char* const Product = "Norvane Shell Product";
const String ProductKey = String("\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + Product;

class ShellInstallation : public ::testing::Test {
protected:
    void SetUp() override {
        RemoveLeftovers();
        ASSERT_TRUE(ForceDirectories(BuildDir));
        String uninstaller = BuildProgram("UNINSTALL_EXE"), installer = BuildProgram("SHELL_INSTALLER_EXE");
        ASSERT_FALSE(uninstaller.empty() || installer.empty()) << "UNINSTALL_EXE and SHELL_INSTALLER_EXE must be set";
        ASSERT_TRUE(CopyFileA(uninstaller.c_str(), (String(BuildDir) + "\\uninstall.exe").c_str(), FALSE));
        WriteTextFile(String(BuildDir) + "\\readme.txt", "Read me first.\r\n");
        WriteTextFile(String(BuildDir) + "\\shared.dll", "a library that another program uses too");
        WriteTextFile(String(BuildDir) + "\\own.dll", "a library of this product alone");
        Source = std::make_unique<TTempDir>("shellsrc");
        MakeArchive(Source->File("files.1"),
                    {String(BuildDir) + "\\uninstall.exe", String(BuildDir) + "\\readme.txt",
                     String(BuildDir) + "\\shared.dll", String(BuildDir) + "\\own.dll"});
        Installer = Source->File("install.exe");
        ASSERT_TRUE(CopyFileA(installer.c_str(), Installer.c_str(), FALSE));
    }
    void TearDown() override {
        Source.reset();
        RemoveLeftovers();
    }
    static String FolderDir() { return GetProgramsDir() + "\\" + Product; }
    static String Installed(const String& name) { return String(InstalledDir) + "\\" + name; }
    static void RemoveLeftovers() {
        RemoveTree("C:\\NorvaneShellE2E");
        RemoveTree(FolderDir());
        DeleteKeyTree(rkLocalMachine, ProductKey);
        for (const char* name : {"shared.dll", "own.dll"})
            DeleteRegValue(HKEY_LOCAL_MACHINE, SharedDLLsKey, Installed(name));
    }
    // The shared-library counter of an installed file, -1 when it has none.
    static int Counter(const String& name) { return ReadSharedDLLCount(Installed(name)); }
    static std::vector<String> Records() {
        std::vector<String> records;
        String key = ProductKey + "\\Files";
        int count = StrToIntDef(ReadRegString(rkLocalMachine, key, "Entries", "0"), 0);
        for (int i = 1; i <= count; ++i) records.push_back(ReadRegString(rkLocalMachine, key, "File" + IntToStr(i), ""));
        return records;
    }
    std::unique_ptr<TTempDir> Source;
    String Installer;
};

TEST_F(ShellInstallation, TheFolderAndShortcutsFollowTheFilesAndTheUninstallProgramRemovesThem) {
    // Another program already counts itself as a user of the shared library.
    WriteRegInteger(rkLocalMachine, SharedDLLsKey, Installed("shared.dll"), 1);
    TChildProcess run;
    run.Start(Installer, {"*DEBUG", Source->Path()});
    ASSERT_TRUE(run.Wait(120)) << "the installer did not end";
    ASSERT_EQ(run.ExitCode(), 0u);

    String uninstallLink = FolderDir() + "\\Norvane Shell uninstall.LNK", readmeLink = FolderDir() + "\\Readme.lnk";
    TLinkContents uninstall = ReadLink(uninstallLink);
    EXPECT_EQ(uninstall.Path, Installed("uninstall.exe"));
    EXPECT_EQ(uninstall.Arguments, Product);
    EXPECT_EQ(uninstall.WorkingDirectory, InstalledDir);
    TLinkContents readme = ReadLink(readmeLink);
    EXPECT_EQ(readme.Path, Installed("readme.txt"));
    EXPECT_EQ(readme.Arguments, InstalledDir);
    // The files first, then the shortcuts; the uninstall program is not listed.
    EXPECT_EQ(Records(), (std::vector<String>{Installed("readme.txt"), Installed("shared.dll"), Installed("own.dll"),
                                              uninstallLink, readmeLink}));
    EXPECT_EQ(Counter("shared.dll"), 2);
    EXPECT_EQ(Counter("own.dll"), 1);
    EXPECT_EQ(ReadRegString(rkLocalMachine, ProductKey, "DisplayName", ""), Product);
    String command = ReadRegString(rkLocalMachine, ProductKey, "UninstallString", "");
    EXPECT_EQ(command, Quoted(Installed("uninstall.exe")) + " " + Product) << "the path is quoted";

    // Started as Windows reads the command: the product name in words after the path.
    const std::vector<String> words{"Norvane", "Shell", "Product"};
    TRunResult removal = RunProgram(Installed("uninstall.exe"), words, 120);
    ASSERT_FALSE(removal.TimedOut);
    EXPECT_EQ(removal.ExitCode, 0u);
    EXPECT_FALSE(FileExists(Installed("readme.txt")));
    // The library another program uses stays, counted once less; this product's own goes.
    EXPECT_TRUE(FileExists(Installed("shared.dll")));
    EXPECT_EQ(Counter("shared.dll"), 1);
    EXPECT_FALSE(FileExists(Installed("own.dll")));
    EXPECT_EQ(Counter("own.dll"), -1);
    EXPECT_FALSE(FileExists(uninstallLink));
    EXPECT_FALSE(FileExists(readmeLink));
    TRegistry registry(KEY_READ);
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(registry.KeyExists(ProductKey));
    // Run again, there is no entry left to remove.
    EXPECT_EQ(RunProgram(Installed("uninstall.exe"), words, 120).ExitCode, 1u);
}

}  // namespace
