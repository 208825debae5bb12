/*
 * Builds the surroundings of the engine tests from directories named in environment variables:
 * registry values, copied engine files and the process's library search path. The registry and
 * copy helpers call BuildDir themselves, so a variable that is not set ends the test with an
 * exception that names it.
 */
#include "BDETestSupport.h"

#include <cstdlib>

String BuildDir(const char* variable) {
    const char* value = std::getenv(variable);
    if (!value) throw Exception(String(variable) + " is not set");
    String dir = value;
    // A path from the root gets the drive Z: and then loses its forward slashes: /build/bde
    // becomes Z:\build\bde.
    if (!dir.empty() && dir[0] == '/') dir = "Z:" + dir;
    for (char& c : dir)
        if (c == '/') c = '\\';
    return dir;
}

void PutDeveloperRegistry(TPrivateRegistryRoot& machine, TPrivateRegistryRoot& user, const String& engineDir) {
    // A second directory makes DLLPATH a list, so code that took the value as one path would not
    // find the engine.
    machine.Put("Software\\Borland\\Database Engine", "DLLPATH", engineDir + ";C:\\OTHER");
    machine.Put("Software\\Borland\\BLW32", "BLAPIPATH", engineDir);
    machine.Put("Software\\Borland\\BLW32", "LOCALE_LIB1", engineDir + "\\USA.BLL");
    machine.Put("Software\\Borland\\BLW32", "LOCALE_LIB2", engineDir + "\\EUROPE.BLL");
    machine.Put("Software\\Borland\\BLW32", "LOCALE_LIB3", engineDir + "\\OTHER.BLL");
    user.Put("Software\\Borland\\C++Builder\\1.0\\Library", "SearchPath", "C:\\Nowhere;" + BuildDir("COMPONENT_SET_DIR"));
}

String MachineValue(const String& key, const String& name) { return RegString(HKEY_LOCAL_MACHINE, key, name); }

std::vector<String> GroupFiles(TInstallBDE* group) {
    std::vector<String> names;
    for (int i = 0; i < group->InstallFileCount(); ++i) {
        TCustomInstallFile* file = group->GetInstallFile(i);
        names.push_back(file->Name() + "=" + file->FileName());
    }
    return names;
}

void CopyEngine(const String& dir, const std::vector<String>& leave) {
    String engine = BuildDir("BDE_ENGINE_DIR");
    for (const String& name : DirectoryNames(engine)) {
        bool skip = false;
        for (const String& l : leave) skip = skip || SameText(l, name);
        if (skip) continue;
        if (!CopyFileA((engine + "\\" + name).c_str(), (dir + "\\" + name).c_str(), FALSE))
            RaiseLastWin32Error("copy " + name);
    }
}

void MakeWritable(const String& fileName) { SetFileAttributesA(fileName.c_str(), FILE_ATTRIBUTE_NORMAL); }

TLibrarySearchPath::TLibrarySearchPath(const String& dir) {
    if (!SetDllDirectoryA(dir.c_str())) RaiseLastWin32Error("SetDllDirectory");
}

// Null brings back the default search order, not the directory set before, so two of these objects
// must not overlap.
TLibrarySearchPath::~TLibrarySearchPath() { SetDllDirectoryA(nullptr); }
