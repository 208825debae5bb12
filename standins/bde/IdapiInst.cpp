// The database engine's installation library as the installer uses it: it merges a
// new engine configuration into an existing one, writes the language into a
// configuration, keeps the 16-bit configuration in step and counts the engine's
// users. A configuration is an INI-style text file of sections and settings.
//
// Every entry point returns 0 for success; any other value is a failure.
//
// "MergeCfg" and "IncrementIDAPIUseCount" remove their arguments from the stack
// themselves (the standard calling convention). So do "IntlConfig" and "FixMerge",
// except on Windows NT 3.5, where they leave them for the caller (the C calling
// convention): their exports are small stubs that call the C function and return
// as the Windows version asks.

#include <windows.h>

// No C++ library here: the library travels in the setup archive on the first floppy,
// and the C++ library's strings and containers would make it many times its size.

namespace {

constexpr const char* EngineKey = "Software\\Borland\\Database Engine";
constexpr const char* NoExisting = "***";

enum TResult : int {
    rOk = 0,
    rNoNewConfig = 1,
    rCannotWrite = 2,
    rNoLanguageLibrary = 3,
    rBadArgument = 4,
    rCounterFull = 5
};

bool FileReadable(const char* path) {
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool CanWrite(const char* path) {
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

// The zero-separated list that a profile function fills, read into a heap buffer
// that grows until the list fits; empty when it never does.
class TZeroList {
public:
    template <class F>
    explicit TZeroList(F read) {
        for (DWORD size = 4096; size <= 1024 * 1024; size *= 4) {
            // Zeroed, so the list always ends in two zero characters.
            char* buffer = static_cast<char*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size));
            if (!buffer) return;
            if (read(buffer, size) < size - 2) {
                FBuffer = buffer;
                return;
            }
            HeapFree(GetProcessHeap(), 0, buffer);
        }
    }
    TZeroList(const TZeroList&) = delete;
    TZeroList& operator=(const TZeroList&) = delete;
    ~TZeroList() {
        if (FBuffer) HeapFree(GetProcessHeap(), 0, FBuffer);
    }
    // The items one after another; nil after the last.
    char* First() const { return FBuffer && *FBuffer ? FBuffer : nullptr; }
    static char* Next(char* item) {
        item += lstrlenA(item) + 1;
        return *item ? item : nullptr;
    }

private:
    char* FBuffer = nullptr;
};

char* FindChar(char* text, char c) {
    for (; *text; ++text)
        if (*text == c) return text;
    return nullptr;
}

bool HasKey(const char* file, const char* section, const char* key) {
    char value[8];
    const char* const marker = "\x01";
    GetPrivateProfileStringA(section, key, marker, value, sizeof value, file);
    return lstrcmpA(value, marker) != 0;
}

// Writes the profile cache of the file out; the call reports no result worth testing
// (it gives FALSE after flushing).
void Flush(const char* file) { WritePrivateProfileStringA(nullptr, nullptr, nullptr, file); }

// The "key=value" lines of Section in From that Into lacks are added to Into.
bool AddMissingSettingsOfSection(const char* from, const char* into, const char* section) {
    TZeroList lines([&](char* b, DWORD n) { return GetPrivateProfileSectionA(section, b, n, from); });
    for (char* line = lines.First(); line; line = TZeroList::Next(line)) {
        char* equals = FindChar(line, '=');
        if (!equals) continue;
        *equals = '\0';
        bool ok = HasKey(into, section, line) || WritePrivateProfileStringA(section, line, equals + 1, into);
        *equals = '=';  // the list is walked on by the lengths of its items
        if (!ok) return false;
    }
    return true;
}

// Every setting of From that Into lacks is added to Into; Into's own settings stay.
bool AddMissingSettings(const char* from, const char* into) {
    TZeroList sections([&](char* b, DWORD n) { return GetPrivateProfileSectionNamesA(b, n, from); });
    for (char* section = sections.First(); section; section = TZeroList::Next(section))
        if (!AddMissingSettingsOfSection(from, into, section)) return false;
    Flush(into);
    return true;
}

// The first directory of the engine's registered library path into Dir (Size
// characters); false when the engine has none.
bool EngineDirectory(char* dir, DWORD size) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, EngineKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    DWORD bytes = size - 1, type = 0;
    LONG r = RegQueryValueExA(key, "DLLPATH", nullptr, &type, reinterpret_cast<BYTE*>(dir), &bytes);
    RegCloseKey(key);
    if (r != ERROR_SUCCESS || type != REG_SZ) return false;
    dir[bytes] = '\0';
    if (char* separator = FindChar(dir, ';')) *separator = '\0';
    return *dir != '\0';
}

bool LanguageLibraryInstalled(const char* language) {
    char path[1100];
    if (!EngineDirectory(path, 1024)) return false;
    int length = lstrlenA(path);
    if (length + lstrlenA(language) + 10 >= static_cast<int>(sizeof path)) return false;
    // The last character, not the last byte: a double-byte character may end in 0x5C.
    if (*CharPrevA(path, path + length) != '\\') lstrcatA(path, "\\");
    lstrcatA(path, "IDR2");
    lstrcatA(path, language);
    lstrcatA(path, ".DLL");
    return FileReadable(path);
}

}  // namespace

extern "C" {

// Set while the library is loaded on Windows NT 3.5 (3.50 or 3.51).
int CallerRemovesArguments = 0;

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        OSVERSIONINFOA version;
        version.dwOSVersionInfoSize = sizeof version;
        if (GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion == 3 &&
            version.dwMinorVersion >= 50 && version.dwMinorVersion < 60)
            CallerRemovesArguments = 1;
    }
    return TRUE;
}

// Merges NewConfig with Existing ("***" for none) into Target.
__declspec(dllexport) int __stdcall MergeCfg(const char* newConfig, const char* existing, const char* target,
                                             int /*mode*/, int /*saveFor16Bit*/, const char* /*language*/) {
    if (!newConfig || !existing || !target) return rBadArgument;
    if (!FileReadable(newConfig)) return rNoNewConfig;
    bool hasExisting = lstrcmpA(existing, NoExisting) != 0 && FileReadable(existing);
    if (lstrcmpiA(target, newConfig) != 0 && !(hasExisting && lstrcmpiA(target, existing) == 0)) {
        if (!CopyFileA(hasExisting ? existing : newConfig, target, FALSE)) return rCannotWrite;
    } else if (!CanWrite(target)) {
        return rCannotWrite;
    }
    if (hasExisting && lstrcmpiA(target, newConfig) != 0 && !AddMissingSettings(newConfig, target))
        return rCannotWrite;
    return rOk;
}

// Writes the engine's language into the configuration.
int __cdecl IntlConfigC(const char* config, int /*saveFor16Bit*/, const char* language) {
    if (!config || !language) return rBadArgument;
    if (!FileReadable(config)) return rNoNewConfig;
    if (!WritePrivateProfileStringA("INTL", "LANGUAGE", language, config)) return rCannotWrite;
    Flush(config);
    return rOk;
}

// Keeps the 16-bit engine's configuration in step with Target; Differs tells whether
// the 16-bit engine named another configuration so far. The language's resource
// library must be installed in the engine's directory.
int __cdecl FixMergeC(const char* target, int differs, int /*saveFor16Bit*/, const char* language) {
    if (!target || !language) return rBadArgument;
    if (!FileReadable(target)) return rNoNewConfig;
    if (!LanguageLibraryInstalled(language)) return rNoLanguageLibrary;
    if (!WritePrivateProfileStringA("16BIT", "DIFFERS", differs ? "1" : "0", target)) return rCannotWrite;
    Flush(target);
    return rOk;
}

// One more program uses the engine.
__declspec(dllexport) int __stdcall IncrementIDAPIUseCount() {
    HKEY key;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, EngineKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return rCannotWrite;
    DWORD count = 0, size = sizeof count, type = 0;
    if (RegQueryValueExA(key, "USECOUNT", nullptr, &type, reinterpret_cast<BYTE*>(&count), &size) != ERROR_SUCCESS ||
        type != REG_DWORD)
        count = 0;
    // At the largest count one more would start again from nothing.
    if (count == 0xFFFFFFFFu) {
        RegCloseKey(key);
        return rCounterFull;
    }
    ++count;
    LONG r = RegSetValueExA(key, "USECOUNT", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count);
    RegCloseKey(key);
    return r == ERROR_SUCCESS ? rOk : rCannotWrite;
}

}  // extern "C"

// The exported stubs: each pushes its arguments again, calls the C function, removes
// those copies, and returns removing its own arguments ("ret $n") or leaving them for
// the caller ("ret").
asm(R"(
    .text
    .globl _IntlConfig
_IntlConfig:
    pushl 12(%esp)
    pushl 12(%esp)
    pushl 12(%esp)
    call _IntlConfigC
    addl $12, %esp
    cmpl $0, _CallerRemovesArguments
    jne 1f
    ret $12
1:  ret

    .globl _FixMerge
_FixMerge:
    pushl 16(%esp)
    pushl 16(%esp)
    pushl 16(%esp)
    pushl 16(%esp)
    call _FixMergeC
    addl $16, %esp
    cmpl $0, _CallerRemovesArguments
    jne 2f
    ret $16
2:  ret

    .section .drectve
    .ascii " -export:IntlConfig -export:FixMerge"
    .text
)");
