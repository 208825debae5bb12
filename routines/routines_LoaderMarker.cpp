#include "routines_LoaderMarker.h"

#include <cstring>

namespace {

constexpr const char DirectoryPrefix[] = "nld";
constexpr unsigned MaxUniqueNumber = 0xFFFF;
constexpr DWORD MarkerLength = sizeof LoaderMarkerText - 1;

// Dir, a backslash when it has none, then Name, into Path; false when it does not fit.
bool JoinPath(char (&path)[LoaderDirectorySize], const char* dir, const char* name) {
    size_t dirLength = std::strlen(dir), nameLength = std::strlen(name);
    bool slash = dirLength > 0 && dir[dirLength - 1] != '\\';
    if (dirLength + slash + nameLength >= LoaderDirectorySize) return false;
    std::memcpy(path, dir, dirLength);
    if (slash) path[dirLength++] = '\\';
    std::memcpy(path + dirLength, name, nameLength + 1);
    return true;
}

// The number as hexadecimal digits, upper case, without leading zeros.
void HexText(unsigned value, char (&text)[9]) {
    char digits[8];
    int n = 0;
    do {
        digits[n++] = "0123456789ABCDEF"[value & 0xF];
        value >>= 4;
    } while (value != 0);
    for (int i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
    text[n] = 0;
}

// Equal without regard to the case of ASCII letters.
bool SameAsciiText(const char* a, const char* b) {
    for (;; ++a, ++b) {
        char ca = *a >= 'a' && *a <= 'z' ? *a - 32 : *a, cb = *b >= 'a' && *b <= 'z' ? *b - 32 : *b;
        if (ca != cb) return false;
        if (ca == 0) return true;
    }
}

// Owns a handle of a file opened here.
class THandleOwner {
public:
    explicit THandleOwner(HANDLE handle) : FHandle(handle) {}
    ~THandleOwner() {
        if (Valid()) CloseHandle(FHandle);
    }
    // A copy would close the same handle twice.
    THandleOwner(const THandleOwner&) = delete;
    THandleOwner& operator=(const THandleOwner&) = delete;
    bool Valid() const { return FHandle != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return FHandle; }

private:
    HANDLE FHandle;
};

bool WriteMarker(const char* marker) {
    THandleOwner file(CreateFileA(marker, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) return false;
    DWORD done = 0;
    return WriteFile(file.Get(), LoaderMarkerText, MarkerLength, &done, nullptr) && done == MarkerLength;
}

bool IsDots(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

// Deletes what Dir holds except its marker; a link is deleted itself, never followed.
bool RemoveContents(const char* dir, bool keepMarker) {
    char pattern[LoaderDirectorySize];
    if (!JoinPath(pattern, dir, "*")) return false;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(pattern, &data);
    if (find == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
    bool all = true;
    do {
        if (IsDots(data.cFileName)) continue;
        if (keepMarker && SameAsciiText(data.cFileName, LoaderMarkerFileName)) continue;
        char full[LoaderDirectorySize];
        if (!JoinPath(full, dir, data.cFileName)) {
            all = false;
            continue;
        }
        bool isDir = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        bool isLink = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
            SetFileAttributesA(full, data.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY);
        if (isDir) all = (isLink || RemoveContents(full, false)) && RemoveDirectoryA(full) && all;
        else all = DeleteFileA(full) && all;
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return all;
}

}  // namespace

bool CreateLoaderDirectory(char (&dir)[LoaderDirectorySize]) {
    char temp[LoaderDirectorySize];
    DWORD n = GetTempPathA(LoaderDirectorySize, temp);
    if (n == 0 || n >= LoaderDirectorySize) return false;
    unsigned start = (GetTickCount() ^ (GetCurrentProcessId() << 4)) % MaxUniqueNumber;
    for (unsigned i = 0; i < MaxUniqueNumber; ++i) {
        char name[sizeof DirectoryPrefix + 8];
        char number[9];
        HexText((start + i) % MaxUniqueNumber + 1, number);
        std::memcpy(name, DirectoryPrefix, sizeof DirectoryPrefix);
        std::strcat(name, number);
        char marker[LoaderDirectorySize];
        if (!JoinPath(dir, temp, name) || !JoinPath(marker, dir, LoaderMarkerFileName)) return false;
        if (!CreateDirectoryA(dir, nullptr)) {
            if (GetLastError() == ERROR_ALREADY_EXISTS) continue;
            return false;
        }
        if (WriteMarker(marker)) return true;
        DeleteFileA(marker);
        RemoveDirectoryA(dir);
        return false;
    }
    return false;
}

bool IsLoaderDirectory(const char* dir) {
    char marker[LoaderDirectorySize];
    if (!JoinPath(marker, dir, LoaderMarkerFileName)) return false;
    THandleOwner file(
        CreateFileA(marker, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) return false;
    char buffer[sizeof LoaderMarkerText];
    DWORD done = 0;
    if (!ReadFile(file.Get(), buffer, sizeof buffer, &done, nullptr)) return false;
    return done == MarkerLength && std::memcmp(buffer, LoaderMarkerText, MarkerLength) == 0;
}

bool RemoveLoaderDirectory(const char* dir) {
    if (!IsLoaderDirectory(dir)) return false;
    // The marker goes last: a directory that could not be emptied is still known.
    if (!RemoveContents(dir, true)) return false;
    char marker[LoaderDirectorySize];
    if (!JoinPath(marker, dir, LoaderMarkerFileName)) return false;
    SetFileAttributesA(marker, FILE_ATTRIBUTE_NORMAL);
    return DeleteFileA(marker) && RemoveDirectoryA(dir);
}
