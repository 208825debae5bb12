/*
 * Makes a private directory under the temporary directory, recognises it later and deletes it
 * again. A marker file links the three steps: creation writes it straight after making the
 * directory, recognition compares its contents, and removal begins with that comparison and stops
 * when it fails. No state is kept in memory, so removal needs just the path and may run in another
 * process than the creation.
 */
#include "routines_LoaderMarker.h"

#include "routines_Exceptions.h"

#include <cstring>

namespace {

constexpr const char DirectoryError[] = "Cannot create a temporary directory";
constexpr const char DirectoryPrefix[] = "nld";
constexpr unsigned MaxUniqueNumber = 0xFFFF;
constexpr DWORD TempPathSize = MAX_PATH + 1;

String TempDirectory() {
    char buffer[TempPathSize];
    DWORD n = GetTempPathA(TempPathSize, buffer);
    // GetTempPathA returns 0 on failure and the size it needs when the buffer is too small;
    // neither leaves a usable path.
    if (n == 0 || n >= TempPathSize) throw EAPIRoutines(DirectoryError);
    return IncludeTrailingBackslash(String(buffer, n));
}

String MarkerName(const String& dir) { return IncludeTrailingBackslash(dir) + LoaderMarkerFileName; }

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

bool WriteMarker(const String& dir) {
    THandleOwner file(CreateFileA(MarkerName(dir).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) return false;
    DWORD size = static_cast<DWORD>(std::strlen(LoaderMarkerText)), done = 0;
    return WriteFile(file.Get(), LoaderMarkerText, size, &done, nullptr) && done == size;
}

bool IsDots(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

// Deletes what Dir holds except its marker; a link is deleted itself, never followed.
bool RemoveContents(const String& dir, bool keepMarker) {
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((IncludeTrailingBackslash(dir) + "*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
    bool all = true;
    do {
        if (IsDots(data.cFileName)) continue;
        if (keepMarker && CompareText(data.cFileName, LoaderMarkerFileName) == 0) continue;
        String full = IncludeTrailingBackslash(dir) + data.cFileName;
        bool isDir = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        bool isLink = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
            SetFileAttributesA(full.c_str(), data.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY);
        // The deletion stands before "&& all", so that one failure does not keep later entries
        // from being tried. For a link the recursion is skipped: RemoveDirectoryA takes away the
        // link and leaves its target's contents.
        if (isDir) all = (isLink || RemoveContents(full, false)) && RemoveDirectoryA(full.c_str()) && all;
        else all = DeleteFileA(full.c_str()) && all;
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return all;
}

}  // namespace

String CreateLoaderDirectory() {
    String base = TempDirectory() + DirectoryPrefix;
    unsigned start = (GetTickCount() ^ (GetCurrentProcessId() << 4)) % MaxUniqueNumber;
    for (unsigned i = 0; i < MaxUniqueNumber; ++i) {
        // Start lies in 0 to 65534, so the numbers stay in 1 to FFFF and wrap: a start of 65534
        // tries nldFFFF, then nld1.
        String dir = base + IntToHex((start + i) % MaxUniqueNumber + 1, 1);
        if (!CreateDirectoryA(dir.c_str(), nullptr)) {
            if (GetLastError() == ERROR_ALREADY_EXISTS) continue;
            break;
        }
        if (WriteMarker(dir)) return dir;
        // WriteMarker has closed its handle by now, so a partly written marker can be deleted;
        // RemoveDirectoryA needs the directory empty.
        DeleteFileA(MarkerName(dir).c_str());
        RemoveDirectoryA(dir.c_str());
        break;
    }
    throw EAPIRoutines(DirectoryError);
}

bool IsLoaderDirectory(const String& dir) {
    THandleOwner file(CreateFileA(MarkerName(dir).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) return false;
    const DWORD size = static_cast<DWORD>(std::strlen(LoaderMarkerText));
    // One byte longer than the text, for the terminating zero: a file that goes on after the text
    // gives size + 1 bytes and fails the comparison of lengths.
    char buffer[sizeof LoaderMarkerText];
    DWORD done = 0;
    if (!ReadFile(file.Get(), buffer, sizeof buffer, &done, nullptr)) return false;
    return done == size && std::memcmp(buffer, LoaderMarkerText, size) == 0;
}

bool RemoveLoaderDirectory(const String& dir) {
    if (!IsLoaderDirectory(dir)) return false;
    // The marker goes last: a directory that could not be emptied is still known.
    if (!RemoveContents(dir, true)) return false;
    String marker = MarkerName(dir);
    // RemoveContents skipped the marker, so it may still be read-only, and DeleteFileA refuses
    // such a file.
    SetFileAttributesA(marker.c_str(), FILE_ATTRIBUTE_NORMAL);
    return DeleteFileA(marker.c_str()) && RemoveDirectoryA(dir.c_str());
}
