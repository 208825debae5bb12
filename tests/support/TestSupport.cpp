/*
 * Gives tests unique names, temporary directories that remove themselves, and whole-file reading
 * and writing. TTempDir makes its directory from UniqueName and hands it to RemoveTree at the end
 * of its life. Reading and writing raise an exception on failure, whereas removing and listing do
 * not: RemoveTree reports by its result, and a directory that cannot be listed gives an empty
 * list.
 */
#include "TestSupport.h"

#include "Exception.h"

#include <algorithm>
#include <atomic>
#include <memory>

// The process id keeps test programs that run at the same time apart, and the counter keeps calls
// within one program apart, also from several threads. The tag "set" in process 4711 gives
// "set_4711_1" at the first call.
String UniqueName(const String& tag) {
    static std::atomic<int> counter{0};
    return Format("%s_%u_%d", {tag, static_cast<unsigned>(GetCurrentProcessId()), ++counter});
}

TTempDir::TTempDir(const String& tag) {
    char buffer[MAX_PATH];
    DWORD n = GetTempPathA(sizeof buffer, buffer);
    // A result as large as the buffer or larger is the size needed, and then the buffer holds no
    // path.
    if (n == 0 || n >= sizeof buffer) RaiseLastWin32Error("GetTempPath");
    FPath = ExcludeTrailingBackslash(String(buffer, n)) + "\\" + UniqueName(tag);
    if (!ForceDirectories(FPath)) RaiseLastWin32Error("CreateDirectory " + FPath);
}

TTempDir::~TTempDir() { RemoveTree(FPath); }

bool RemoveTree(const String& dir) {
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &data);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            String name = data.cFileName;
            // Following these two entries would lead back into the same directory and up into its
            // parent.
            if (name == "." || name == "..") continue;
            String full = dir + "\\" + name;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(full);
            else {
                // A read-only file cannot be deleted, so its attributes are reset first.
                SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(full.c_str());
            }
        } while (FindNextFileA(h, &data));
        // Closed before RemoveDirectory, because an open search can keep the directory in use.
        // Failures inside the loop are not reported singly; what they leave behind makes the last
        // call fail.
        FindClose(h);
    }
    return RemoveDirectoryA(dir.c_str()) != 0;
}

// Replaces an existing file and writes the bytes as they are, without changing line ends. Zero
// bytes are kept too, so binary content can be written as well.
void WriteTextFile(const String& fileName, const String& text) {
    HANDLE h = CreateFileA(fileName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) RaiseLastWin32Error("create " + fileName);
    DWORD done = 0;
    BOOL ok = WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
    CloseHandle(h);
    if (!ok || done != text.size()) RaiseLastWin32Error("write " + fileName);
}

String ReadTextFile(const String& fileName) {
    // The sharing flags let a file be read that another program still has open for writing.
    HANDLE h = CreateFileA(fileName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) RaiseLastWin32Error("open " + fileName);
    String text;
    char buffer[65536];
    for (;;) {
        DWORD done = 0;
        if (!ReadFile(h, buffer, sizeof buffer, &done, nullptr)) {
            CloseHandle(h);
            RaiseLastWin32Error("read " + fileName);
        }
        // A successful read of 0 bytes marks the end of the file.
        if (done == 0) break;
        text.append(buffer, done);
    }
    CloseHandle(h);
    return text;
}

namespace {

struct TFindCloser {
    void operator()(HANDLE h) const { FindClose(h); }
};

std::vector<String> Names(const String& dir, bool withDirectories) {
    std::vector<String> names;
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return names;
    // Made only after the check above, because INVALID_HANDLE_VALUE is not null and would be
    // passed to FindClose. From here on the search is closed even if adding a name throws.
    std::unique_ptr<void, TFindCloser> find(h);
    do {
        String name = data.cFileName;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (!withDirectories || name == "." || name == "..") continue;
        }
        names.push_back(name);
    } while (FindNextFileA(h, &data));
    // The order of the search depends on the file system; sorted names can be compared with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

std::vector<String> DirectoryNames(const String& dir) { return Names(dir, true); }

std::vector<String> FilesIn(const String& dir) { return Names(dir, false); }
