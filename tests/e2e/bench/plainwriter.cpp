// The platform's own limit for the distribution benchmark (scripts/bench
// distribution): writes the files of a list, the same names and sizes as an
// installation writes, from memory, each created exclusively with one write, and
// nothing else. Usage: plainwriter LIST DIR, where each line of LIST is a file
// name and its size in bytes, separated by a blank.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct TEntry {
    std::string Name;
    DWORD Size = 0;
};

bool ReadList(const char* fileName, std::vector<TEntry>& entries, DWORD& largest) {
    FILE* list = std::fopen(fileName, "r");
    if (!list) return false;
    char name[MAX_PATH];
    unsigned long size = 0;
    while (std::fscanf(list, "%259s %lu", name, &size) == 2) {
        entries.push_back({name, static_cast<DWORD>(size)});
        if (size > largest) largest = static_cast<DWORD>(size);
    }
    std::fclose(list);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: plainwriter LIST DIR\n");
        return 2;
    }
    std::vector<TEntry> entries;
    DWORD largest = 0;
    if (!ReadList(argv[1], entries, largest)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<char> data(largest + 1, 'x');
    std::string dir = std::string(argv[2]) + "\\";
    CreateDirectoryA(argv[2], nullptr);
    for (const TEntry& e : entries) {
        std::string path = dir + e.Name;
        HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD done = 0;
        if (file == INVALID_HANDLE_VALUE || !WriteFile(file, data.data(), e.Size, &done, nullptr) || done != e.Size ||
            !CloseHandle(file)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
