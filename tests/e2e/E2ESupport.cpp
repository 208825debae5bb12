/*
 * Sets up, starts and clears away an installation for the end-to-end tests, and reads back what it
 * left in the registry and in the probe's log. The constructor builds the archive, copies the
 * installer beside a marker file and names the log in the environment before a test can call
 * Start. The installer's full path then ties the traces to this run: StateKey and RunOnceValues
 * find their entries by it, and the destructor deletes those. The file holder at the end is
 * steered through two small files beside the held one.
 */
#include "E2ESupport.h"

#include "TStrings.h"
#include "cmp_TNrvnCompress.h"
#include "routines_LoaderMarker.h"
#include "routines_Registry.h"

#include <cstdlib>

namespace {

const char* const StateRoot = "SOFTWARE\\Norvane\\Install";
const char* const RunOnce = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

std::vector<String> KeyNames(const String& key) {
    std::vector<String> names;
    HKEY k;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return names;
    char name[512];
    for (DWORD i = 0;; ++i) {
        // The call replaces the size with the name's length, so it is set anew in each round.
        DWORD size = sizeof name;
        if (RegEnumKeyExA(k, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.push_back(name);
    }
    RegCloseKey(k);
    return names;
}

// Adds the sources in the order given, which DamageLastMember relies on. The writer is freed
// before the unit is finalized on both ways out, and a failure is passed on after that.
void MakeArchive(const String& archive, const std::vector<String>& sources) {
    cmp_TNrvnCompress_Initialize();
    TNrvnCompress* writer = Construct<TNrvnCompress>(nullptr);
    try {
        writer->SetCompressedFile(archive);
        for (const String& s : sources) writer->FilesToProcess()->Add(s);
        writer->AddToArchive(lzcOverwrite);
    } catch (...) {
        writer->Free();
        cmp_TNrvnCompress_Finalize();
        throw;
    }
    writer->Free();
    cmp_TNrvnCompress_Finalize();
}

}  // namespace

String BuildProgram(const char* variable) {
    const char* path = std::getenv(variable);
    if (!path || !*path) return String();
    String windows = path;
    for (char& c : windows)
        if (c == '/') c = '\\';
    // "/build/a.exe" becomes "Z:\build\a.exe", while "C:/a.exe" only has its slash turned and
    // keeps its drive.
    return windows.size() > 1 && windows[1] == ':' ? windows : "Z:" + windows;
}

String MachineString(const String& key, const String& name) {
    HKEY k;
    // The Win32 call wants no leading backslash. ProductKey has one and the keys from StateKey
    // have none, so both forms are taken.
    String relative = !key.empty() && key[0] == '\\' ? key.substr(1) : key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, relative.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return String();
    char buffer[4096];
    DWORD size = sizeof buffer, type = 0;
    LONG r = RegQueryValueExA(k, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(k);
    if (r != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return String();
    // The stored size usually counts the closing zero: "abc" with size 4 gives three characters. A
    // value stored without the zero keeps its full length.
    return String(buffer, size > 0 && buffer[size - 1] == '\0' ? size - 1 : size);
}

bool MachineKeyExists(const String& key) {
    HKEY k;
    String relative = !key.empty() && key[0] == '\\' ? key.substr(1) : key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, relative.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    RegCloseKey(k);
    return true;
}

// Both directories lie below C:\NorvaneE2E, the tree that RemoveLeftovers deletes and the prefix
// that ForgetOwnRegistrations looks for, so all of these must change together.
const char* const TE2EInstallation::BuildDir = "C:\\NorvaneE2E\\Build";
const char* const TE2EInstallation::DestDir = "C:\\NorvaneE2E\\Installed";
const char* const TE2EInstallation::SelfRegisteredKey = "\\Software\\NorvaneTests\\SelfRegistered";
const char* const TE2EInstallation::ProductKey =
    "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Norvane E2E Product";

TE2EInstallation::TE2EInstallation() {
    // No destructor runs when a constructor throws, so what a broken-off set-up left at the fixed
    // paths and keys goes here.
    RemoveLeftovers();
    if (!ForceDirectories(BuildDir)) RaiseLastWin32Error("create " + String(BuildDir));
    String readme = String(BuildDir) + "\\readme.txt", ledger = String(BuildDir) + "\\ledger.dat";
    WriteTextFile(readme, "Read me first.\r\n");
    WriteTextFile(ledger, "new ledger " + String(200, 'x'));
    String active = String(BuildDir) + "\\active.dll";
    String library = BuildProgram("SELFREG_DLL");
    if (library.empty()) throw Exception("SELFREG_DLL is not set");
    if (!CopyFileA(library.c_str(), active.c_str(), FALSE)) RaiseLastWin32Error("copy the ActiveX library");
    FDistribution = std::make_unique<TTempDir>("dist");
    FSourceDir = FDistribution->Path() + "\\Disk One";
    if (!ForceDirectories(FSourceDir)) RaiseLastWin32Error("create " + FSourceDir);
    // ledger.dat stays the last member (DamageLastMember).
    MakeArchive(FSourceDir + "\\files.1", {active, readme, ledger});
    // Marked as the loading program marks its own; not named like it, as the loading
    // program's tests count the directories of its name while they run.
    FLoaderDir = FDistribution->Path() + "\\unpacked";
    if (!ForceDirectories(FLoaderDir)) RaiseLastWin32Error("create " + FLoaderDir);
    WriteTextFile(FLoaderDir + "\\" + LoaderMarkerFileName, LoaderMarkerText);
    FInstaller = FLoaderDir + "\\install.exe";
    String built = BuildProgram("E2E_INSTALLER_EXE");
    if (built.empty()) throw Exception("E2E_INSTALLER_EXE is not set");
    if (!CopyFileA(built.c_str(), FInstaller.c_str(), FALSE)) RaiseLastWin32Error("copy the installer");
    // The log lies beside the loader directory, not in it, so removing that directory leaves it
    // and the destructor deletes it by name.
    FLog = FLoaderDir + ".log";
    SetEnvironmentVariableA("NORVANE_E2E_LOG", FLog.c_str());
}

TE2EInstallation::~TE2EInstallation() {
    try {
        // The installer must end first: while it runs it could hold its files and write its keys
        // again.
        if (FProcess.Running()) FProcess.Terminate();
        String key = StateKey();
        // StateKey is empty when no key is found; without the check the path would be a bare
        // backslash, which names no key of this run.
        if (!key.empty()) DeleteKeyTree(rkLocalMachine, "\\" + key);
        for (const String& value : RunOnceValues()) {
            HKEY k;
            if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, RunOnce, 0, KEY_WRITE, &k) == ERROR_SUCCESS) {
                RegDeleteValueA(k, value.c_str());
                RegCloseKey(k);
            }
        }
        RemoveTree(FLoaderDir);
        DeleteFileA(FLog.c_str());
        RemoveLeftovers();
        for (const char* name : {"NORVANE_E2E_LOG", "NORVANE_E2E_CANCEL_AT", "NORVANE_E2E_RESTART",
                                 "NORVANE_E2E_RELEASE", "NORVANE_E2E_HELD", "NORVANE_E2E_CHOSEN_DIR"})
            SetEnvironmentVariableA(name, nullptr);
    } catch (...) {
    }
}

namespace {

// Only this installation's own registrations go: other test programs note theirs
// under the same key meanwhile.
void ForgetOwnRegistrations(const String& key) {
    HKEY k;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key.substr(1).c_str(), 0, KEY_READ | KEY_SET_VALUE, &k) != ERROR_SUCCESS)
        return;
    // The names are gathered first, as deleting during the enumeration would shift the indexes and
    // skip values.
    std::vector<String> own;
    char name[1024];
    for (DWORD i = 0;; ++i) {
        DWORD size = sizeof name;
        if (RegEnumValueA(k, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        // rfind from position 0 matches only at the very start. The name is put in upper case
        // first, so the prefix must be upper case too.
        if (UpperCase(String(name, size)).rfind("C:\\NORVANEE2E\\", 0) == 0) own.emplace_back(name, size);
    }
    for (const String& value : own) RegDeleteValueA(k, value.c_str());
    RegCloseKey(k);
}

}  // namespace

void TE2EInstallation::RemoveLeftovers() const {
    RemoveTree("C:\\NorvaneE2E");
    DeleteKeyTree(rkLocalMachine, ProductKey);
    ForgetOwnRegistrations(SelfRegisteredKey);
}

void TE2EInstallation::DamageLastMember() {
    String archive = FSourceDir + "\\files.1";
    HANDLE file = CreateFileA(archive.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) RaiseLastWin32Error("open " + archive);
    // The stream's own check sum at its end.
    SetFilePointer(file, -4, nullptr, FILE_END);
    const char garbage[4] = {'\x5a', '\x5a', '\x5a', '\x5a'};
    DWORD done = 0;
    BOOL ok = WriteFile(file, garbage, sizeof garbage, &done, nullptr);
    CloseHandle(file);
    if (!ok) RaiseLastWin32Error("damage " + archive);
}

void TE2EInstallation::Start() { Start({"*NOSELFEXTRACT", "setup.exe", FSourceDir}); }

void TE2EInstallation::Start(const std::vector<String>& args) { FProcess.Start(FInstaller, args); }

String TE2EInstallation::StateKey() const {
    for (const String& name : KeyNames(StateRoot)) {
        String key = String(StateRoot) + "\\" + name;
        if (SameText(MachineString(key, "Path"), FInstaller)) return key;
    }
    return String();
}

std::vector<String> TE2EInstallation::RunOnceValues() const {
    std::vector<String> names;
    HKEY k;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, RunOnce, 0, KEY_READ, &k) != ERROR_SUCCESS) return names;
    for (DWORD i = 0;; ++i) {
        char name[512], data[2048];
        DWORD nameSize = sizeof name, dataSize = sizeof data, type = 0;
        if (RegEnumValueA(k, i, name, &nameSize, nullptr, &type, reinterpret_cast<BYTE*>(data), &dataSize) !=
            ERROR_SUCCESS)
            break;
        // The data need not end in a zero, so its length bounds the search. The path may stand
        // anywhere in the command.
        if (String(data, dataSize).find(FInstaller) != String::npos) names.push_back(name);
    }
    RegCloseKey(k);
    return names;
}

std::vector<String> TE2EInstallation::Records(const String& list) const {
    std::vector<String> records;
    String key = String(ProductKey) + "\\" + list;
    // Entries are numbered from 1: a count of 2 reads File1 and File2. A missing count gives an
    // empty list, a missing entry an empty string in its place.
    int count = StrToIntDef(MachineString(key, "Entries"), 0);
    for (int i = 1; i <= count; ++i) records.push_back(MachineString(key, "File" + IntToStr(i)));
    return records;
}

std::vector<String> TE2EInstallation::ProbeLog() const {
    if (!FileExists(FLog)) return {};
    TStringList lines;
    lines.SetText(ReadTextFile(FLog));
    return lines.Lines();
}

bool TE2EInstallation::WaitUntil(double seconds, const std::function<bool()>& condition) {
    // While the restart moves files and the finish run works, a file may be held for a
    // moment: a condition that cannot be checked yet is not met yet. Only the last
    // check lets its error through.
    auto met = [&] {
        try {
            return condition();
        } catch (const Exception&) {
            return false;
        }
    };
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms. With 0 seconds the loop is not entered and the condition is checked once below.
    for (DWORD start = GetTickCount(); GetTickCount() - start < seconds * 1000; Sleep(100))
        if (met()) return true;
    return condition();
}

TFileHolder::TFileHolder(const String& fileName) {
    String holder = BuildProgram("HOLDER_EXE");
    if (holder.empty()) throw Exception("HOLDER_EXE is not set");
    String ready = fileName + ".ready";
    FStopFile = fileName + ".stop";
    // Files left by an earlier run would mislead both sides: an old ready file would end the wait
    // below at once, an old stop file would end the holder.
    DeleteFileA(ready.c_str());
    DeleteFileA(FStopFile.c_str());
    FProcess.Start(holder, {fileName, ready, FStopFile});
    if (!TE2EInstallation::WaitUntil(30, [&] { return FileExists(ready); })) throw Exception("the holder did not start");
    DeleteFileA(ready.c_str());
}

TFileHolder::~TFileHolder() {
    try {
        Release();
    } catch (...) {
    }
}

void TFileHolder::Release() {
    if (FProcess.Running()) {
        WriteTextFile(FStopFile, "");
        FProcess.Wait(30);
    }
    // Deleted only after the wait, as the holder must still be able to find it.
    DeleteFileA(FStopFile.c_str());
}
