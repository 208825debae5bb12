#include "routines_API.h"

#include "routines_Exceptions.h"

String GlobalWindowsDir;
String GlobalSystemDir;

namespace {

int GUnitCount = 0;

// 260 characters and the terminator, the size the system's directory texts fit in.
constexpr UINT DirectoryBufferSize = 261;
// 400 characters and the terminator.
constexpr DWORD ShortPathBufferSize = 401;

constexpr const char TempFilePrefix[] = "bat";
constexpr const char TempFileError[] = "Cannot create a temporary file";

static_assert(sizeof(OSVERSIONINFOA) == 148, "the version query expects its 148-byte structure");

using TDirectoryQuery = UINT(WINAPI*)(LPSTR buffer, UINT size);

// A directory text from the system; a failed or truncated answer raises Message.
String QueryDirectory(TDirectoryQuery query, const char* message) {
    char buffer[DirectoryBufferSize];
    UINT n = query(buffer, DirectoryBufferSize);
    if (n == 0 || n >= DirectoryBufferSize) throw EAPIRoutines(message);
    return String(buffer, n);
}

String TempDirectory() {
    char buffer[DirectoryBufferSize];
    DWORD n = GetTempPathA(DirectoryBufferSize, buffer);
    if (n == 0 || n >= DirectoryBufferSize) throw EAPIRoutines(TempFileError);
    return String(buffer, n);
}

// Owns the handle of a file just created and closes it.
class TNewFile {
public:
    explicit TNewFile(HANDLE handle) : FHandle(handle) {}
    TNewFile(const TNewFile&) = delete;
    TNewFile& operator=(const TNewFile&) = delete;
    ~TNewFile() {
        if (FHandle != INVALID_HANDLE_VALUE) CloseHandle(FHandle);
    }
    bool Created() const { return FHandle != INVALID_HANDLE_VALUE; }

private:
    HANDLE FHandle;
};

// The unique numbers of file names run from 1 to this, four hex digits at most, so
// that bat<number>.bat is still a short (8.3) name.
constexpr unsigned MaxUniqueNumber = 0xFFFF;

// A start for the unique numbers of one process, so that processes that run at the
// same time try different names first.
unsigned FirstUniqueNumber() { return (GetTickCount() ^ (GetCurrentProcessId() << 4)) % MaxUniqueNumber + 1; }

// True when a file could not be created because its name is in use already, by a file
// or by a directory (which the system reports as a denied access).
bool NameTaken(const String& name, DWORD error) {
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
           GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

String GetShortPath(const String& path) {
    if (path.size() >= ShortPathBufferSize) return String();
    char buffer[ShortPathBufferSize];
    DWORD n = GetShortPathNameA(path.c_str(), buffer, ShortPathBufferSize);
    if (n == 0 || n >= ShortPathBufferSize) return String();
    return String(buffer, n);
}

TWindowsVersionKind WindowsVersionKindOf(uint32_t platformId, uint32_t majorVersion, uint32_t minorVersion) {
    switch (platformId) {
        case VER_PLATFORM_WIN32s: return wkWin32s;
        case VER_PLATFORM_WIN32_WINDOWS: return wkWindows95;
        case VER_PLATFORM_WIN32_NT: {
            // NT 3.5 reports 3.50, NT 3.51 reports 3.51.
            String version = IntToStr(majorVersion) + "." + IntToStr(minorVersion);
            return version.find("3.5") != String::npos ? wkWindowsNT35 : wkWindowsNT;
        }
        default: return wkUnknown;
    }
}

TWindowsVersionKind GetWindowsVersionKind() {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionExA(&info)) throw EAPIRoutines("Could not get information about the current version of Windows");
    return WindowsVersionKindOf(info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion);
}

String MakeTempFileName(bool keep) {
    String dir = TempDirectory();
    char buffer[MAX_PATH];
    if (GetTempFileNameA(dir.c_str(), TempFilePrefix, 0, buffer) == 0) throw EAPIRoutines(TempFileError);
    String name = buffer;
    if (!keep) {
        // The name stays ours even when the empty file cannot be removed again: the
        // callers that take only the name write the file over.
        DeleteFileA(name.c_str());
    }
    return name;
}

String CreateUniqueFile(const String& dir, const String& prefix, const String& extension, unsigned firstNumber) {
    // No directory is the current one: a lone backslash would be the root of its drive.
    String place = dir.empty() ? GetCurrentDir() : dir;
    if (place.empty()) throw EAPIRoutines(TempFileError);
    String base = IncludeTrailingBackslash(place) + prefix;
    unsigned start = firstNumber == 0 ? 0 : (firstNumber - 1) % MaxUniqueNumber;
    for (unsigned i = 0; i < MaxUniqueNumber; ++i) {
        unsigned number = (start + i) % MaxUniqueNumber + 1;
        String name = base + IntToHex(number, 1) + extension;
        // CREATE_NEW never opens an existing name, a link included.
        TNewFile file(CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.Created()) return name;
        if (!NameTaken(name, GetLastError())) break;
    }
    throw EAPIRoutines(TempFileError);
}

String CreateTempFileWithExt(const String& extension) {
    return CreateUniqueFile(TempDirectory(), TempFilePrefix, extension, FirstUniqueNumber());
}

void routines_API_Initialize() {
    if (GUnitCount++ > 0) return;
    try {
        GlobalWindowsDir = QueryDirectory(GetWindowsDirectoryA, "Could not retrieve the windows directory from windows");
        GlobalSystemDir = QueryDirectory(GetSystemDirectoryA, "Could not retrieve the system directroy from windows");
    } catch (...) {
        --GUnitCount;
        GlobalWindowsDir.clear();
        throw;
    }
}

void routines_API_Finalize() {
    if (GUnitCount == 0) return;
    if (--GUnitCount > 0) return;
    GlobalWindowsDir.clear();
    GlobalSystemDir.clear();
}

bool ReplaceFileByMove(const String& from, const String& to, unsigned& errorCode) {
    errorCode = 0;
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    errorCode = GetLastError();
    if (errorCode != ERROR_CALL_NOT_IMPLEMENTED) return false;
    return ReplaceFileByRenames(from, to, errorCode);
}

bool ReplaceFileByRenames(const String& from, const String& to, unsigned& errorCode) {
    errorCode = 0;
    if (!FileExists(to)) {
        if (MoveFileA(from.c_str(), to.c_str())) return true;
        errorCode = GetLastError();
        return false;
    }
    String aside = CreateUniqueFile(ExtractFileDir(to), "old", ".tmp", 1);
    DeleteFileA(aside.c_str());  // only the name is wanted: MoveFile will not replace
    if (!MoveFileA(to.c_str(), aside.c_str())) {
        errorCode = GetLastError();
        return false;
    }
    if (MoveFileA(from.c_str(), to.c_str())) {
        DeleteFileA(aside.c_str());
        return true;
    }
    errorCode = GetLastError();
    MoveFileA(aside.c_str(), to.c_str());
    return false;
}
