#include "routines_FileRegistrations.h"

#include "TRegistry.h"
#include "routines_API.h"
#include "routines_HiddenProcess.h"
#include "routines_ComponentErrors.h"
#include "routines_Registry.h"
#include "routines_Strings.h"

#include <ole2.h>

#include <vector>

const char* const SharedDLLsKey = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
const char* const HelpFilesKey = "\\SOFTWARE\\Microsoft\\Windows\\Help";

namespace {

class TOleSession {
public:
    // A thread whose OLE was already initialised also reports success, and that call too must be
    // balanced by OleUninitialize.
    TOleSession() : FInitialized(SUCCEEDED(OleInitialize(nullptr))) {}
    ~TOleSession() {
        if (FInitialized) OleUninitialize();
    }
    TOleSession(const TOleSession&) = delete;
    TOleSession& operator=(const TOleSession&) = delete;

private:
    bool FInitialized;
};

class TLibrary {
public:
    // The libraries it needs are looked for beside it first, where it was installed with them.
    explicit TLibrary(const String& path)
        : FModule(LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)) {}
    ~TLibrary() {
        if (FModule) FreeLibrary(FModule);
    }
    TLibrary(const TLibrary&) = delete;
    TLibrary& operator=(const TLibrary&) = delete;
    HMODULE Module() const { return FModule; }

private:
    HMODULE FModule;
};

int ErrorNumber() { return static_cast<int>(GetLastError()); }

}  // namespace

bool IncrementSharedDLLCount(const String& path, unsigned& errorCode) {
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!registry.OpenKey(SharedDLLsKey, true)) {
        errorCode = GetLastError();
        return false;
    }
    String shortPath = GetShortPath(path);
    try {
        // Thrown only to reach the handler below, so that a missing short name and a missing
        // counter take the same way to the full path.
        if (shortPath.empty()) throw ERegistryException("no short name");
        int count = registry.ReadInteger(shortPath);
        registry.WriteInteger(shortPath, count + 1);
        return true;
    } catch (const Exception&) {
        // No counter under the short name: the full path keeps it.
    }
    int count = 0;
    try {
        count = registry.ReadInteger(path);
    } catch (const Exception&) {
        count = 0;
    }
    // A counter of 2 becomes 3; a missing one was taken as 0 and is created as 1.
    registry.WriteInteger(path, count + 1);
    return true;
}

int ReadSharedDLLCount(const String& path) {
    String shortPath = GetShortPath(path);
    if (!shortPath.empty()) {
        // The default of -1 stands for a missing value, so the full path is asked only when the
        // short name has no counter.
        int count = ReadRegInteger(rkLocalMachine, SharedDLLsKey, shortPath, -1);
        if (count != -1) return count;
    }
    return ReadRegInteger(rkLocalMachine, SharedDLLsKey, path, -1);
}

int DecrementSharedDLLCount(const String& path) {
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!registry.OpenKey(SharedDLLsKey, false)) return -1;
    String shortPath = GetShortPath(path);
    String name = !shortPath.empty() && registry.ValueExists(shortPath) ? shortPath : path;
    if (!registry.ValueExists(name)) return -1;
    int count = 0;
    try {
        count = registry.ReadInteger(name);
    } catch (const Exception&) {
        return 1;
    }
    if (count <= 1) {
        if (!registry.DeleteValue(name)) throw ERegistryException("Cannot delete the counter " + name);
        return 0;
    }
    registry.WriteInteger(name, count - 1);
    return count - 1;
}

void RegisterHelpFile(const String& fileName, const String& dir) {
    WriteRegString(rkLocalMachine, HelpFilesKey, UpperCase(fileName), dir);
}

bool HasOleSelfRegisterEntry(const String& path) {
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
    if (size == 0) return false;
    std::vector<char> data(size);
    if (!GetFileVersionInfoA(path.c_str(), 0, size, data.data())) return false;
    // Will point into data rather than to a copy, so it is valid only as long as that buffer
    // lives.
    void* translation = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(data.data(), "\\VarFileInfo\\Translation", &translation, &length) || !translation ||
        length < 4)
        return false;
    // One translation is two words, language and code page, hence the minimum of 4 bytes above.
    // The words 0x0409 and 0x04E4 give "\StringFileInfo\040904E4\OLESelfRegister". Further
    // translations are not looked at.
    const WORD* words = static_cast<const WORD*>(translation);
    String query = "\\StringFileInfo\\" + IntToHex(words[0], 4) + IntToHex(words[1], 4) + "\\OLESelfRegister";
    void* value = nullptr;
    length = 0;
    return VerQueryValueA(data.data(), query.c_str(), &value, &length) != 0;
}

void RegisterActiveXLibraryFile(const String& path, const String& componentName) {
    // The order of these two matters: locals are destroyed in reverse, so the library is unloaded
    // before the OLE session ends.
    TOleSession ole;
    TLibrary library(path);
    if (!library.Module())
        throw IECustomInstallFile(
            "Could not register the ActiveX component, %s, because the LoadLibrary(%s) procedure returned a value of "
            "0. The file component is %s. The following value is the value of the GetLastError function: %d",
            {path, path, componentName, ErrorNumber()});
    using TRegisterServer = HRESULT(STDAPICALLTYPE*)();
    auto entry = reinterpret_cast<TRegisterServer>(
        reinterpret_cast<void*>(GetProcAddress(library.Module(), "DllRegisterServer")));
    if (!entry)
        throw IECustomInstallFile(
            "Could not register the ActiveX component, %s, because the DllRegisterServer function could not be "
            "found. The file component is %s. The following value is the value of the GetLastError function: %d",
            {path, componentName, ErrorNumber()});
    HRESULT result = entry();
    // Stricter than SUCCEEDED: a success code other than 0, such as S_FALSE (1), also counts as a
    // failure.
    if (result != 0)
        throw IECustomInstallFile(
            "Could not register the ActiveX component, %s, because the DllRegisterServer function returned a value "
            "of %d. The file component is %s",
            {path, static_cast<int>(result), componentName});
}

void RegisterActiveXServerFile(const String& path, const String& componentName, DWORD limitMs) {
    THiddenProcess server;
    if (!server.Start(Quoted(path) + " /REGSERVER")) {
        int error = ErrorNumber();
        throw IECustomInstallFile(
            "Could not register the ActiveX component, %s, because the WinExec(%s,SW_HIDE) function returned a value "
            "< 32. The file component is %s. The following value is the value of the GetLastError function: %d",
            {path, path, componentName, error});
    }
    DWORD exitCode = 0;
    if (!server.WaitWhileHandlingMessages(limitMs) || !server.ExitCode(exitCode))
        throw IECustomInstallFile(
            "Could not register the ActiveX component, %s, because the server did not finish its registration. The "
            "file component is %s",
            {path, componentName});
    if (exitCode != 0)
        throw IECustomInstallFile(
            "Could not register the ActiveX component, %s, because the server ended with the exit code %d. The file "
            "component is %s",
            {path, static_cast<int>(exitCode), componentName});
}
