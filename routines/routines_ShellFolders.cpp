/*
 * Finds the folders of the user and the machine, and puts them in place of the %-letters of a
 * text. ExpandMetaVariables scans the text and hands each known letter to Replacement, which takes
 * a folder function, a directory held by routines_API or a component's own destination. The folder
 * functions read one registry value, with a default built from the Windows or system directory or
 * the current drive. The unit's start-up must come first, as it starts routines_API, which fills
 * those directories.
 */
#include "routines_ShellFolders.h"

#include "cmp_TInstall.h"
#include "cmp_TInstallObject.h"
#include "cmp_TTranslator.h"
#include "routines_API.h"
#include "routines_Registry.h"
#include "routines_Strings.h"

#include <cctype>

namespace {

const char* const ShellFoldersKey = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const char* const CurrentVersionKey = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion";

String UserFolder(const String& valueName, const String& def) {
    return RemoveBackslash(ReadRegString(rkCurrentUser, ShellFoldersKey, valueName, def));
}

String MachineFolder(const String& valueName, const String& def) {
    return RemoveBackslash(ReadRegString(rkLocalMachine, CurrentVersionKey, valueName, def));
}

String CurrentDrive() { return ExtractFileDrive(GetCurrentDir()); }

[[noreturn]] void CannotExpandContainerDir(const char* message) {
    throw EKRCannotExpandContainerDirMV(TranslateText(message));
}

// Expects the letter in lower case. A letter added here must also join the list in
// ExpandMetaVariables, which drops unlisted ones before they get here.
String Replacement(char letter, TInstallObject* object) {
    switch (letter) {
        case 'a':
            if (!object) CannotExpandContainerDir("Cannot expand the %a meta variable because the component is Nil");
            return object->ExpandDestDir();
        case 'b': return GetProgramsDir();
        case 'c':
            if (!object) CannotExpandContainerDir("Cannot expand the %c meta variable because the component is Nil");
            if (!object->Container())
                CannotExpandContainerDir("Cannot expand the %c meta variable because the Container property is Nil");
            return object->Container()->ExpandDestDir();
        case 'd': return GetDesktopDir();
        case 'f': return GetCommonFilesDir();
        case 'i':
            if (!GlobalInstall)
                throw EKRCannotExpandInstallDirMV(
                    TranslateText("Cannot expand the %i meta variable because there is no TInstall component"));
            return GlobalInstall->ExpandDestDir();
        case 'm': return GetStartMenuDir();
        case 'p': return GetProgramFilesDir();
        case 's': return GlobalSystemDir;
        case 'w': return GlobalWindowsDir;
        default: return String();
    }
}

}  // namespace

String GetStartMenuDir() { return UserFolder("Start Menu", AddBackslash(GlobalWindowsDir) + "Startmen"); }

// The default is worked out first, so the Start Menu is looked up on every call. With both values
// missing and Windows in C:\Windows the result is C:\Windows\Startmen\Programs.
String GetProgramsDir() { return UserFolder("Programs", AddBackslash(GetStartMenuDir()) + "Programs"); }

String GetDesktopDir() { return UserFolder("Desktop", AddBackslash(GlobalWindowsDir) + "Desktop"); }

String GetFontsDir() { return UserFolder("Fonts", RemoveBackslash(GlobalSystemDir)); }

String GetStartupDir() { return UserFolder("Startup", AddBackslash(GlobalWindowsDir) + "Startup"); }

// The default follows the current drive, not the one that holds Windows: with D:\Work current it
// is D:\Program Files.
String GetProgramFilesDir() { return MachineFolder("ProgramFilesDir", AddBackslash(CurrentDrive()) + "Program Files"); }

String GetCommonFilesDir() {
    return MachineFolder("CommonFilesDir", AddBackslash(CurrentDrive()) + "Program Files\\Common Files");
}

String ExpandMetaVariables(const String& text, TInstallObject* object) {
    String result;
    bool pending = false;
    // A "%" is held back until the next character decides its meaning, so one at the very end is
    // dropped: "50%" gives "50". Inserted folders are not scanned again.
    for (char c : text) {
        if (!pending) {
            if (c == '%') pending = true;
            else result += c;
            continue;
        }
        pending = false;
        if (c == '%') {
            result += '%';
            continue;
        }
        char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // A root such as "C:\" goes in as "C:", so that "%a\x" becomes "C:\x" with a single
        // backslash.
        if (String("abcdfimpsw").find(letter) != String::npos && letter != '\0')
            result += RemoveBackslash(Replacement(letter, object));
    }
    return result;
}

namespace {
int InitCount = 0;
}

void routines_ShellFolders_Initialize() {
    if (InitCount++ > 0) return;
    routines_API_Initialize();
    routines_Registry_Initialize();
    routines_Strings_Initialize();
}

void routines_ShellFolders_Finalize() {
    // A surplus call does nothing; the last matching one shuts the units down in the reverse order
    // of their start.
    if (InitCount == 0 || --InitCount > 0) return;
    routines_Strings_Finalize();
    routines_Registry_Finalize();
    routines_API_Finalize();
}
