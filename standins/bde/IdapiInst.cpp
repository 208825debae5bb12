// The database engine's installation library as the installer uses it: it merges a
// new engine configuration into an existing one, writes the language into a
// configuration, keeps the 16-bit configuration in step and counts the engine's
// users. A configuration is an INI-style text file of sections and settings.
//
// Every entry point returns 0 for success; any other value is a failure.

#include <windows.h>

#include <string>
#include <vector>

namespace {

constexpr const char* EngineKey = "Software\\Borland\\Database Engine";
constexpr const char* NoExisting = "***";

enum TResult : int { rOk = 0, rNoNewConfig = 1, rCannotWrite = 2, rNoLanguageLibrary = 3, rBadArgument = 4 };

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

// The zero-separated list that the profile functions fill, split into its items.
std::vector<std::string> SplitZeroList(const std::vector<char>& buffer, DWORD length) {
    std::vector<std::string> items;
    std::string item;
    for (DWORD i = 0; i < length; ++i) {
        if (buffer[i] == '\0') {
            if (!item.empty()) items.push_back(item);
            item.clear();
        } else {
            item += buffer[i];
        }
    }
    if (!item.empty()) items.push_back(item);
    return items;
}

// Calls Read with a growing buffer until the list fits.
template <class F>
std::vector<std::string> ReadZeroList(F read) {
    for (DWORD size = 4096; size <= 1024 * 1024; size *= 4) {
        std::vector<char> buffer(size, '\0');
        DWORD length = read(buffer.data(), size);
        if (length < size - 2) return SplitZeroList(buffer, length);
    }
    return {};
}

std::vector<std::string> SectionNames(const char* file) {
    return ReadZeroList([&](char* b, DWORD n) { return GetPrivateProfileSectionNamesA(b, n, file); });
}

// "key=value" lines of a section.
std::vector<std::string> SectionLines(const char* file, const std::string& section) {
    return ReadZeroList([&](char* b, DWORD n) { return GetPrivateProfileSectionA(section.c_str(), b, n, file); });
}

bool HasKey(const char* file, const std::string& section, const std::string& key) {
    char value[8];
    const char* const marker = "\x01";
    GetPrivateProfileStringA(section.c_str(), key.c_str(), marker, value, sizeof value, file);
    return std::string(value) != marker;
}

// Writes the profile cache of the file out; the call reports no result worth testing
// (it gives FALSE after flushing).
void Flush(const char* file) { WritePrivateProfileStringA(nullptr, nullptr, nullptr, file); }

// Every setting of From that Into lacks is added to Into; Into's own settings stay.
bool AddMissingSettings(const char* from, const char* into) {
    for (const std::string& section : SectionNames(from))
        for (const std::string& line : SectionLines(from, section)) {
            size_t equals = line.find('=');
            if (equals == std::string::npos) continue;
            std::string key = line.substr(0, equals);
            if (HasKey(into, section, key)) continue;
            if (!WritePrivateProfileStringA(section.c_str(), key.c_str(), line.substr(equals + 1).c_str(), into))
                return false;
        }
    Flush(into);
    return true;
}

// The first directory of the engine's registered library path.
std::string EngineDirectory() {
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, EngineKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    char buffer[1024];
    DWORD size = sizeof buffer - 1, type = 0;
    LONG r = RegQueryValueExA(key, "DLLPATH", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    if (r != ERROR_SUCCESS || type != REG_SZ) return {};
    buffer[size] = '\0';
    std::string path = buffer;
    return path.substr(0, path.find(';'));
}

bool LanguageLibraryInstalled(const char* language) {
    std::string dir = EngineDirectory();
    if (dir.empty()) return false;
    if (dir.back() != '\\') dir += '\\';
    return FileReadable((dir + "IDR2" + language + ".DLL").c_str());
}

}  // namespace

extern "C" {

// Merges NewConfig with Existing ("***" for none) into Target.
__declspec(dllexport) int __stdcall MergeCfg(const char* newConfig, const char* existing, const char* target,
                                             int /*mode*/, int /*saveFor16Bit*/, const char* /*language*/) {
    if (!newConfig || !existing || !target) return rBadArgument;
    if (!FileReadable(newConfig)) return rNoNewConfig;
    bool hasExisting = std::string(existing) != NoExisting && FileReadable(existing);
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
__declspec(dllexport) int __stdcall IntlConfig(const char* config, int /*saveFor16Bit*/, const char* language) {
    if (!config || !language) return rBadArgument;
    if (!FileReadable(config)) return rNoNewConfig;
    if (!WritePrivateProfileStringA("INTL", "LANGUAGE", language, config)) return rCannotWrite;
    Flush(config);
    return rOk;
}

// Keeps the 16-bit engine's configuration in step with Target; Differs tells whether
// the 16-bit engine named another configuration so far. The language's resource
// library must be installed in the engine's directory.
__declspec(dllexport) int __stdcall FixMerge(const char* target, int differs, int /*saveFor16Bit*/,
                                             const char* language) {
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
    ++count;
    LONG r = RegSetValueExA(key, "USECOUNT", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count);
    RegCloseKey(key);
    return r == ERROR_SUCCESS ? rOk : rCannotWrite;
}

}  // extern "C"
