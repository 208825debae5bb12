/*
 * Checks how destination directories and percent letters turn into real paths. Expected values
 * come from the Windows API and the registry through small helpers, so the first group of tests
 * does not compare the expansion code with itself. Groups and files are built with a directory
 * specifier and a DestDir, expanded, and compared as whole strings or whole error messages. Later
 * tests swap in a private registry root to reach the folder getters' defaults, and the
 * percent-letter tests rely on those same getters. An install component made in a test also acts
 * as the main install that some specifiers and letters refer to.
 */
#include "EngineTestSupport.h"
#include "routines_API.h"
#include "routines_ComponentErrors.h"
#include "routines_ShellFolders.h"

namespace {

const char* const ShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const char* const CurrentVersion = "Software\\Microsoft\\Windows\\CurrentVersion";

// The API returns the length without the terminating null, so taking exactly n characters gives
// the bare path.
String SystemDir() {
    char buffer[MAX_PATH];
    UINT n = GetSystemDirectoryA(buffer, MAX_PATH);
    return String(buffer, n);
}

String WindowsDir() {
    char buffer[MAX_PATH];
    UINT n = GetWindowsDirectoryA(buffer, MAX_PATH);
    return String(buffer, n);
}

// Takes off one backslash at most, as the folder getters are expected to do, so "C:\Desk\\"
// becomes "C:\Desk\". An empty string passes through untouched.
String Trimmed(String s) {
    if (!s.empty() && s.back() == '\\') s.pop_back();
    return s;
}

// A folder as the prefix's registry holds it, read without the code under test.
String Folder(HKEY root, const char* key, const char* name, const String& fallback) {
    // A text that begins with '<' is taken as the mark of a value that could not be read. No
    // Windows path can start with that character, so a real folder is not mistaken for it. The
    // fallback is trimmed in the same way as a value that was read.
    String value = RegString(root, key, name);
    return Trimmed(value[0] == '<' ? fallback : value);
}

class PathExpansion : public TEngineTest {
protected:
    // A group outside any container whose DestDirType is stored as it is.
    TInstallFileGroup* Group(TPathSpecifiers type, const String& destDir) {
        // The counter gives the groups of one test different names, G1, G2 and so on, which the
        // error messages then quote.
        auto* group = Make<TInstallFileGroup>("G" + IntToStr(++Count));
        // Loading has to be switched on before the type is set. Outside loading the setter itself
        // can raise, as it does for the loose groups further down, and the test would not get as
        // far as ExpandDestDir.
        group->SetLoading();
        group->SetDestDirType(type);
        group->SetDestDir(destDir);
        return group;
    }
    int Count = 0;
};

TEST_F(PathExpansion, EverySpecifierAgainstThePrefixsFolders) {
    // The Program Files defaults have no drive of their own and go on the drive of the current
    // directory.
    String drive = ExtractFileDrive(GetCurrentDir());
    // Worked out first because the Programs folder falls back to a subfolder of whatever the start
    // menu turns out to be.
    String startMenu = Folder(HKEY_CURRENT_USER, ShellFolders, "Start Menu", WindowsDir() + "\\Startmen");
    struct Case {
        TPathSpecifiers Type;
        String DestDir;
        String Expected;
    };
    // The expected path is the folder followed directly by DestDir, less one closing backslash.
    // With a Windows folder of C:\Windows, "\App\" gives C:\Windows\App and "Glued" gives
    // C:\WindowsGlued, so a DestDir has to bring its own leading backslash. The same trimming
    // turns "C:\" into "C:", and an empty DestDir gives the folder itself.
    const Case cases[] = {
        {ddAbsolute, "C:\\Abs\\Dir\\", "C:\\Abs\\Dir"},
        {ddAbsolute, "C:\\", "C:"},
        {ddSystem, "\\App", SystemDir() + "\\App"},
        {ddWindows, "\\App\\", WindowsDir() + "\\App"},
        {ddWindows, "Glued", WindowsDir() + "Glued"},  // no separator is put in
        {ddProgramFilesDir, "\\App",
         Folder(HKEY_LOCAL_MACHINE, CurrentVersion, "ProgramFilesDir", drive + "\\Program Files") + "\\App"},
        {ddCommonFilesDir, "\\App",
         Folder(HKEY_LOCAL_MACHINE, CurrentVersion, "CommonFilesDir", drive + "\\Program Files\\Common Files") +
             "\\App"},
        {ddDesktopMenuDir, "\\App", Folder(HKEY_CURRENT_USER, ShellFolders, "Desktop", WindowsDir() + "\\Desktop") + "\\App"},
        {ddProgramMenuDir, "\\App", Folder(HKEY_CURRENT_USER, ShellFolders, "Programs", startMenu + "\\Programs") + "\\App"},
        {ddStartMenuDir, "\\App", startMenu + "\\App"},
        {ddFontDir, "\\App", Folder(HKEY_CURRENT_USER, ShellFolders, "Fonts", SystemDir()) + "\\App"},
        {ddStartupMenuDir, "\\App", Folder(HKEY_CURRENT_USER, ShellFolders, "Startup", WindowsDir() + "\\Startup") + "\\App"},
        {ddStartupMenuDir, "", Folder(HKEY_CURRENT_USER, ShellFolders, "Startup", WindowsDir() + "\\Startup")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Group(c.Type, c.DestDir)->ExpandDestDir(), c.Expected) << PathSpecifiersInfo.Names[c.Type];
    // These specifiers stand for no folder, so expanding them must raise. The message quotes the
    // group's name, which is G14 for the first one because the thirteen cases above used up the
    // earlier numbers.
    for (TPathSpecifiers type : {ddInstallSourceDir, ddContainerArchiveFile, ddObjectLink, ddBDEDLLDir}) {
        auto* group = Group(type, "\\App");
        try {
            group->ExpandDestDir();
            // Without this line an expansion that returned normally would let the test pass.
            ADD_FAILURE() << PathSpecifiersInfo.Names[type];
        } catch (const IEInstallContainer& e) {
            EXPECT_EQ(e.Message(), "That path specifier is not allowed for " + group->Name());
        }
    }
}

TEST_F(PathExpansion, ContainerAndMainInstallDirectories) {
    TTempDir dir("exp");
    auto* install = MakeInstall();
    install->SetDestDirType(ddAbsolute);
    install->SetDestDir(dir.Path() + "\\Main\\");
    auto* group = Make<TInstallFileGroup>("Group", install);
    // The group and the file keep their default specifier, which builds on the container's
    // directory. The result therefore grows down the chain: Main, then Main\Sub, then
    // Main\Sub\Leaf. The closing backslash of "\Main\" is dropped before "\Sub" is joined, so none
    // is doubled.
    group->SetDestDir("\\Sub");
    auto* file = Make<TInstallFile>("File", group);
    file->SetDestDir("\\Leaf\\");
    EXPECT_EQ(group->ExpandDestDir(), dir.Path() + "\\Main\\Sub");
    EXPECT_EQ(file->ExpandDestDir(), dir.Path() + "\\Main\\Sub\\Leaf");
    // This specifier starts from the install's directory and skips the group, so Sub disappears
    // from the path.
    file->SetDestDirType(ddMainInstallDir);
    EXPECT_EQ(file->ExpandDestDir(), dir.Path() + "\\Main\\Leaf");
    // The install's own directory is what ddMainInstallDir refers to, so the install cannot be
    // defined by it.
    EXPECT_THROW(install->SetDestDirType(ddMainInstallDir), IEInstall);

    auto* loose = Make<TInstallFileGroup>("Loose");
    try {
        // This group is not loading, so the setter raises at once and ExpandDestDir is not needed
        // to see the error.
        loose->SetDestDirType(ddContainerDestDir);
        ADD_FAILURE();
    } catch (const IEBaseHelperComponent& e) {
        EXPECT_EQ(e.Message(), "Cannot expand DestDir for Loose because it has no container");
    }
}

TEST_F(PathExpansion, MainInstallDirectoryNeedsAnInstall) {
    auto* loose = Make<TInstallFileGroup>("Loose");
    try {
        loose->SetDestDirType(ddMainInstallDir);
        ADD_FAILURE();
    } catch (const IEBaseHelperComponent& e) {
        EXPECT_EQ(e.Message(), "Cannot expand ArchiveFile for Loose. Container not assigned");
    }
    // A refused specifier must leave the former one in place.
    EXPECT_EQ(loose->DestDirType(), ddAbsolute);
}

// ---- the folder getters' defaults ---------------------------------------------------------------

class FolderDefaults : public TEngineTest {};

TEST_F(FolderDefaults, MissingValuesFallBackToTheirDefaults) {
    // From here on the getters see a user root without the shell folder values, whatever the
    // machine running the test holds.
    TPrivateRegistryRoot user(HKEY_CURRENT_USER);
    EXPECT_EQ(GetStartMenuDir(), WindowsDir() + "\\Startmen");
    EXPECT_EQ(GetProgramsDir(), WindowsDir() + "\\Startmen\\Programs");
    EXPECT_EQ(GetDesktopDir(), WindowsDir() + "\\Desktop");
    EXPECT_EQ(GetStartupDir(), WindowsDir() + "\\Startup");
    EXPECT_EQ(GetFontsDir(), SystemDir());
    user.Put(ShellFolders, "Start Menu", "C:\\Menu");
    // The Programs value is still missing, but its default follows the start menu value just
    // stored.
    EXPECT_EQ(GetProgramsDir(), "C:\\Menu\\Programs");
    user.Put(ShellFolders, "Desktop", "C:\\Desk\\\\");
    EXPECT_EQ(GetDesktopDir(), "C:\\Desk\\");  // one backslash only
}

TEST_F(FolderDefaults, ProgramFilesDefaultsOnTheCurrentDrive) {
    // Hides the machine's real Program Files values so that the defaults show. With a current
    // directory on C: they are C:\Program Files and its Common Files subfolder.
    TPrivateRegistryRoot machine(HKEY_LOCAL_MACHINE);
    String drive = ExtractFileDrive(GetCurrentDir());
    EXPECT_EQ(GetProgramFilesDir(), drive + "\\Program Files");
    EXPECT_EQ(GetCommonFilesDir(), drive + "\\Program Files\\Common Files");
    machine.Put(CurrentVersion, "ProgramFilesDir", "D:\\Apps\\");
    EXPECT_EQ(GetProgramFilesDir(), "D:\\Apps");
}

// ---- %-letters ---------------------------------------------------------------------------------------

class MetaVariables : public TEngineTest {};

TEST_F(MetaVariables, LettersPercentsAndDroppedCharacters) {
    TTempDir dir("meta");
    auto* install = MakeInstall();
    install->SetDestDirType(ddAbsolute);
    install->SetDestDir(dir.Path() + "\\Main");
    auto* group = Make<TInstallFileGroup>("Group", install);
    group->SetDestDir("\\Sub");
    auto* file = Make<TInstallFile>("File", group);
    file->SetDestDir("\\Leaf");
    struct Case {
        String Text;
        TInstallObject* Object;
        String Expected;
    };
    // Upper and lower case letters mean the same. An unknown letter vanishes together with its
    // percent sign, so "%x%y" leaves nothing, and a lone percent at the end is dropped too. %a and
    // %c need an object and give its own directory and its container's, while %i finds the install
    // without one.
    const Case cases[] = {
        {"Use %W and %%", nullptr, "Use " + WindowsDir() + " and %"},
        {"%x%y", nullptr, ""},
        {"abc%", nullptr, "abc"},
        {"%s", nullptr, SystemDir()},
        {"plain text", nullptr, "plain text"},
        {"%a\\x", file, dir.Path() + "\\Main\\Sub\\Leaf\\x"},
        {"%C", file, dir.Path() + "\\Main\\Sub"},
        {"%i;%I", nullptr, dir.Path() + "\\Main;" + dir.Path() + "\\Main"},
        {"%p|%f", nullptr, GetProgramFilesDir() + "|" + GetCommonFilesDir()},
        {"%b|%d|%m", nullptr, GetProgramsDir() + "|" + GetDesktopDir() + "|" + GetStartMenuDir()},
    };
    for (const Case& c : cases) EXPECT_EQ(ExpandMetaVariables(c.Text, c.Object), c.Expected) << c.Text;
}

TEST_F(MetaVariables, ReplacementsLoseOneBackslashAndAreNotScannedAgain) {
    TPrivateRegistryRoot user(HKEY_CURRENT_USER);
    // The folder itself contains "%d". Scanning the inserted text again would expand it a second
    // time, so the expected result still shows it, less the closing backslash.
    user.Put(ShellFolders, "Desktop", "C:\\100%d\\");
    EXPECT_EQ(ExpandMetaVariables("[%d]", nullptr), "[C:\\100%d]");
}

TEST_F(MetaVariables, ErrorsNameTheMissingPiece) {
    auto* loose = Make<TInstallFileGroup>("Loose");
    struct Case {
        String Text;
        TInstallObject* Object;
        String Message;
    };
    // The %c letter can fail in two ways, with no object at all or with an object that has no
    // container, and the messages tell them apart.
    const Case container[] = {
        {"%a", nullptr, "Cannot expand the %a meta variable because the component is Nil"},
        {"%c", nullptr, "Cannot expand the %c meta variable because the component is Nil"},
        {"%c", loose, "Cannot expand the %c meta variable because the Container property is Nil"},
    };
    for (const Case& c : container) {
        try {
            ExpandMetaVariables(c.Text, c.Object);
            ADD_FAILURE() << c.Text;
        } catch (const EKRCannotExpandContainerDirMV& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
    }
    try {
        // No install is made in this test, so %i has nothing to refer to and raises an exception
        // class of its own.
        ExpandMetaVariables("%i", nullptr);
        ADD_FAILURE();
    } catch (const EKRCannotExpandInstallDirMV& e) {
        EXPECT_EQ(e.Message(), "Cannot expand the %i meta variable because there is no TInstall component");
    }
}

}  // namespace
