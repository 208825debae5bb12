// The product's uninstall program, as the installation's uninstall entry starts it:
// "uninstall.exe <product name>". It removes every file recorded in the product's
// "Files", "Files1", ... lists (the installed files and the shortcuts), then the
// product's uninstall key. A shared library is counted down instead: it goes only
// when no other program is counted as using it. Exit code 0 when the entry was
// removed, 1 when there was no entry for the product, 2 when files or the key could
// not be removed.
#include "TRegistry.h"
#include "Win.h"
#include "routines_FileRegistrations.h"
#include "routines_Registry.h"
#include "routines_Strings.h"

namespace {

const char* const UninstallRoot = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

bool KeyExists(const String& key) {
    TRegistry registry(KEY_READ);
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    return registry.KeyExists(key);
}

// Deletes the files of one record list; false when one of them stays.
bool RemoveListedFiles(const String& listKey) {
    bool allGone = true;
    int count = StrToIntDef(ReadRegString(rkLocalMachine, listKey, "Entries", "0"), 0);
    for (int i = 1; i <= count; ++i) {
        String file = ReadRegString(rkLocalMachine, listKey, "File" + IntToStr(i), "");
        if (file.empty()) continue;
        // A library that other programs still use stays.
        if (DecrementSharedDLLCount(file) > 0) continue;
        if (GetFileAttributesA(file.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
        if (!DeleteFileA(file.c_str())) allGone = false;
    }
    return allGone;
}

int Uninstall(const String& product) {
    if (Trim(product).empty() || LastDelimiter("\\", product) != 0) return 1;
    String key = UninstallRoot + product;
    if (!KeyExists(key)) return 1;
    bool allGone = true;
    // The lists follow one another without gaps: "Files", then "Files1", "Files2", ...
    for (int n = 0;; ++n) {
        String listKey = AddBackslash(key) + "Files" + (n == 0 ? String() : IntToStr(n));
        if (!KeyExists(listKey)) break;
        if (!RemoveListedFiles(listKey)) allGone = false;
    }
    if (!allGone) return 2;
    try {
        DeleteKeyTree(rkLocalMachine, key);
    } catch (const Exception&) {
        return 2;
    }
    return KeyExists(key) ? 2 : 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    try {
        return Uninstall(CommandLineTail(1));
    } catch (...) {
        return 2;
    }
}
