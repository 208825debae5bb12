#include "TLoader.h"

#include <zlib.h>

#include <cstring>

namespace {

constexpr const char SetupArchiveName[] = "setup.1";
constexpr const char CorruptTable[] =
    "Could not read the file headers for the compressed file. The Archive file could possible be corrupt";
constexpr int32_t InputBlock = 65536;
constexpr uInt OutputBlock = 65536;

// The length of the directory part of a full file name, without its last backslash.
// Walked by character: a double-byte character may end in the byte of a backslash.
int DirectoryLength(const char* fileName) {
    int cut = 0;
    for (const char* p = fileName; *p; p = CharNextA(p))
        if (*p == '\\') cut = static_cast<int>(p - fileName);
    return cut;
}

// A name that stands for a file of its own in a directory.
bool IsFileName(const char* name) {
    if (!IsValidStoredPath(name, static_cast<int>(std::strlen(name)))) return false;
    return std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

bool Seek(HANDLE file, int64_t position) {
    LONG high = static_cast<LONG>(position >> 32);
    DWORD low = SetFilePointer(file, static_cast<LONG>(position & 0xFFFFFFFF), &high, FILE_BEGIN);
    return !(low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR);
}

// Reads until Count bytes arrived or the file gives no more; the bytes read.
int32_t ReadUpTo(HANDLE file, void* buffer, int32_t count) {
    int32_t done = 0;
    while (done < count) {
        DWORD n = 0;
        if (!ReadFile(file, static_cast<uint8_t*>(buffer) + done, static_cast<DWORD>(count - done), &n, nullptr) ||
            n == 0)
            break;
        done += static_cast<int32_t>(n);
    }
    return done;
}

bool ReadAt(void* source, int64_t position, void* buffer, int32_t count) {
    HANDLE file = static_cast<HANDLE>(source);
    return Seek(file, position) && ReadUpTo(file, buffer, count) == count;
}

int64_t FileSize(HANDLE file) {
    DWORD high = 0, low = GetFileSize(file, &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return -1;
    return (static_cast<int64_t>(high) << 32) | low;
}

HANDLE OpenForReading(const char* fileName) {
    return CreateFileA(fileName, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Owns a handle opened here.
class THandle {
public:
    explicit THandle(HANDLE handle) : FHandle(handle) {}
    ~THandle() {
        if (Valid()) CloseHandle(FHandle);
    }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    bool Valid() const { return FHandle != INVALID_HANDLE_VALUE && FHandle != nullptr; }
    HANDLE Get() const { return FHandle; }

private:
    HANDLE FHandle;
};

// The trailer of the loading program's own executable; false when it has none.
bool ReadTrailer(const char* exeName, SelfExtractTrailer& trailer) {
    THandle file(OpenForReading(exeName));
    if (!file.Valid()) return false;
    int64_t size = FileSize(file.Get());
    if (size < SelfExtractTrailerSize) return false;
    uint8_t bytes[SelfExtractTrailerSize];
    return ReadAt(file.Get(), size - SelfExtractTrailerSize, bytes, SelfExtractTrailerSize) &&
           SelfExtractTrailer::Decode(bytes, size, trailer);
}

// The system's text for an error code, without its line end and final stop.
void AddSystemMessage(TLoaderText& text, DWORD code) {
    char* message = nullptr;
    DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, code, 0, reinterpret_cast<char*>(&message), 0, nullptr);
    while (n > 0 && (message[n - 1] == '\n' || message[n - 1] == '\r' || message[n - 1] == ' ' || message[n - 1] == '.'))
        --n;
    if (n > 0) text.Add(message, static_cast<int>(n));
    else text.Add("error ").Add(code == 0 ? "0" : "unknown");
    if (message) LocalFree(message);
}

void AddQuoted(TLoaderText& line, const char* text, int length) {
    line.Add("\"").Add(text, length).Add("\"");
}

// The unpacking's buffers, taken from the heap so that they add nothing to the
// program's file.
class TBuffers {
public:
    TBuffers() : FMemory(static_cast<uint8_t*>(HeapAlloc(GetProcessHeap(), 0, InputBlock + OutputBlock))) {}
    ~TBuffers() {
        if (FMemory) HeapFree(GetProcessHeap(), 0, FMemory);
    }
    TBuffers(const TBuffers&) = delete;
    TBuffers& operator=(const TBuffers&) = delete;
    bool Good() const { return FMemory != nullptr; }
    uint8_t* Input() const { return FMemory; }
    uint8_t* Output() const { return FMemory + InputBlock; }

private:
    uint8_t* FMemory;
};

// zlib's inflate state for one member.
class TInflater {
public:
    TInflater() { FGood = inflateInit(&FZ) == Z_OK; }
    ~TInflater() {
        if (FGood) inflateEnd(&FZ);
    }
    TInflater(const TInflater&) = delete;
    TInflater& operator=(const TInflater&) = delete;
    bool Good() const { return FGood; }
    z_stream& Z() { return FZ; }

private:
    z_stream FZ{};
    bool FGood = false;
};

}  // namespace

// ---- TLoaderText ------------------------------------------------------------------

TLoaderText& TLoaderText::Add(const char* text) { return Add(text, static_cast<int>(std::strlen(text))); }

TLoaderText& TLoaderText::Add(const char* text, int length) {
    int room = Capacity - 1 - FLength;
    int n = length < room ? length : room;
    std::memcpy(FText + FLength, text, static_cast<size_t>(n));
    FLength += n;
    FText[FLength] = 0;
    return *this;
}

void TLoaderText::Clear() {
    FLength = 0;
    FText[0] = 0;
}

// ---- TLoader --------------------------------------------------------------------------

TLoader::TLoader(const char* exeName) {
    size_t n = std::strlen(exeName);
    if (n >= sizeof FExeName) n = sizeof FExeName - 1;
    std::memcpy(FExeName, exeName, n);
}

TLoader::~TLoader() {
    if (FArchive != INVALID_HANDLE_VALUE) CloseHandle(FArchive);
    // A directory that cannot be removed is left for the temporary directory's cleaning.
    if (FOwnsDir) RemoveLoaderDirectory(FDir);
}

bool TLoader::Fail(TLoaderExit failure) {
    FFailure = failure;
    return false;
}

bool TLoader::Run(DWORD& installerExit) {
    if (FindArchive() && OpenArchive() && CheckTable() && Unpack() && StartAndWait(installerExit)) return true;
    // A directory whose installer never ran is nobody else's to remove.
    if (FOwnsDir) RemoveLoaderDirectory(FDir);
    FOwnsDir = false;
    return false;
}

bool TLoader::FindArchive() {
    SelfExtractTrailer trailer;
    FSelfExtract = ReadTrailer(FExeName, trailer);
    if (FSelfExtract) {
        std::memcpy(FArchiveName, FExeName, sizeof FArchiveName);
        FOffset = trailer.Setup1Start;
        FLimit = static_cast<int64_t>(trailer.Setup1End) + 1;
        return true;
    }
    int dir = DirectoryLength(FExeName);
    TLoaderText name;
    name.Add(FExeName, dir + 1).Add(SetupArchiveName);
    std::memcpy(FArchiveName, name.Text(), name.Length() < static_cast<int>(LoaderDirectorySize) ? name.Length() : 0);
    DWORD attributes = GetFileAttributesA(FArchiveName);
    if (FArchiveName[0] == 0 || attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        FMessage.Add(FExeName).Add(" holds no setup archive, and there is no ").Add(SetupArchiveName).Add(" beside it.");
        return Fail(leNoArchive);
    }
    FOffset = 0;
    FLimit = -1;
    return true;
}

bool TLoader::OpenArchive() {
    FArchive = OpenForReading(FArchiveName);
    if (FArchive == INVALID_HANDLE_VALUE) {
        FMessage.Add("The setup archive in ").Add(FArchiveName).Add(" is damaged: Cannot open the compressed file ")
            .Add(FArchiveName);
        return Fail(leDamagedArchive);
    }
    if (FLimit < 0) FLimit = FileSize(FArchive);
    return true;
}

bool TLoader::CheckTable() {
    TStoredTable table(&ReadAt, FArchive, FOffset, FLimit);
    bool good = table.Start() == trGood;
    for (int32_t i = 0; good && i < table.Count(); ++i) {
        TStoredHeader header;
        good = table.Next(header) == trGood;
    }
    // A disk set's first volume holds no member's data in one piece; setup.1 never is one.
    if (!good || table.Spanned()) {
        FMessage.Add("The setup archive in ").Add(FArchiveName).Add(" is damaged: ").Add(CorruptTable);
        return Fail(leDamagedArchive);
    }
    if (table.Count() == 0) {
        FMessage.Add("The setup archive in ").Add(FArchiveName).Add(" holds no installation program.");
        return Fail(leDamagedArchive);
    }
    return true;
}

bool TLoader::Unpack() {
    if (!CreateLoaderDirectory(FDir)) {
        FMessage.Add("The installation program could not be unpacked: Cannot create a temporary directory");
        return Fail(leUnpackFailed);
    }
    FOwnsDir = true;
    TStoredTable table(&ReadAt, FArchive, FOffset, FLimit);
    bool good = table.Start() == trGood;
    TLoaderText reason;
    for (int32_t i = 0; good && i < table.Count(); ++i) {
        TStoredHeader header;
        good = table.Next(header) == trGood;
        if (!good) reason.Add(CorruptTable);
        else good = UnpackMember(header, reason);
        // The installer is the archive's first member.
        if (good && i == 0) {
            TLoaderText installer;
            installer.Add(FDir).Add("\\").Add(StoredNamePart(header.FilePath));
            std::memcpy(FInstaller, installer.Text(), static_cast<size_t>(installer.Length()));
        }
    }
    if (!good) {
        FMessage.Add("The installation program could not be unpacked into ").Add(FDir).Add(": ").Add(reason.Text());
        return Fail(leUnpackFailed);
    }
    return true;
}

bool TLoader::UnpackMember(const TStoredHeader& header, TLoaderText& reason) {
    const char* name = StoredNamePart(header.FilePath);
    if (!IsFileName(name)) {
        reason.Add("The stored path <").Add(header.FilePath).Add("> names no file that can be extracted");
        return false;
    }
    TLoaderText target;
    target.Add(FDir).Add("\\").Add(name);
    HANDLE made = target.Length() < static_cast<int>(LoaderDirectorySize)
                      ? CreateFileA(target.Text(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)
                      : INVALID_HANDLE_VALUE;
    THandle file(made);
    if (!file.Valid()) {
        reason.Add("Cannot create the file ").Add(target.Text());
        return false;
    }
    return Inflate(header, file.Get(), reason);
}

bool TLoader::Inflate(const TStoredHeader& header, HANDLE target, TLoaderText& reason) {
    TBuffers buffers;
    if (!buffers.Good()) {
        reason.Add("Not enough memory");
        return false;
    }
    uint8_t* const input = buffers.Input();
    uint8_t* const output = buffers.Output();
    TInflater inflater;
    z_stream& z = inflater.Z();
    int64_t position = FOffset + header.FirstDataByte, end = FOffset + static_cast<int64_t>(header.LastDataByte) + 1;
    int64_t written = 0;
    bool ended = false, good = inflater.Good() && Seek(FArchive, position);
    while (good && !ended) {
        if (z.avail_in == 0 && position < end) {
            int32_t want = end - position < InputBlock ? static_cast<int32_t>(end - position) : InputBlock;
            int32_t n = ReadUpTo(FArchive, input, want);
            if (n == 0) break;
            position += n;
            z.next_in = input;
            z.avail_in = static_cast<uInt>(n);
        }
        z.next_out = output;
        z.avail_out = OutputBlock;
        // Without input left a stream that has not ended makes no progress: it is cut short.
        int result = inflate(&z, Z_NO_FLUSH);
        if (result < 0 || result == Z_NEED_DICT) break;
        ended = result == Z_STREAM_END;
        DWORD have = OutputBlock - z.avail_out, done = 0;
        written += have;
        // output beyond the stored size is damage; it is not written at all.
        if (written > header.UncompressedSize) break;
        if (have > 0 && (!WriteFile(target, output, have, &done, nullptr) || done != have)) {
            reason.Add("The disk is full");
            return false;
        }
    }
    if (written <= header.UncompressedSize && (!good || !ended || z.avail_in > 0 || position < end)) {
        reason.Add("The compressed data of the file ").Add(header.FilePath).Add(" are damaged");
        return false;
    }
    if (written != header.UncompressedSize) {
        reason.Add("The decompressed file's size does not match with the actual size of the file.  The file is ")
            .Add(header.FilePath);
        return false;
    }
    return true;
}

void TLoader::CommandLine(TLoaderText& line) const {
    // The installer reads: a first argument that is none of its switches, the
    // loading program's file name, then the source directory. Double quotes group
    // each argument, blanks included.
    int dir = DirectoryLength(FExeName);
    AddQuoted(line, FInstaller, static_cast<int>(std::strlen(FInstaller)));
    line.Add(FSelfExtract ? " *SELFEXTRACT " : " *NOSELFEXTRACT ");
    const char* name = StoredNamePart(FExeName);
    AddQuoted(line, name, static_cast<int>(std::strlen(name)));
    line.Add(" ");
    AddQuoted(line, FExeName, dir);
}

bool TLoader::StartAndWait(DWORD& installerExit) {
    CloseHandle(FArchive);
    FArchive = INVALID_HANDLE_VALUE;
    TLoaderText line;
    CommandLine(line);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(FInstaller, const_cast<char*>(line.Text()), nullptr, nullptr, FALSE, 0, nullptr, FDir, &startup,
                        &info)) {
        FMessage.Add("The installation program ").Add(FInstaller).Add(" could not be started: ");
        AddSystemMessage(FMessage, GetLastError());
        return Fail(leStartFailed);
    }
    // From here the installer's clean-up removes the directory: the run after a
    // restart starts the installer from it again.
    FOwnsDir = false;
    THandle process(info.hProcess), thread(info.hThread);
    if (WaitForSingleObject(process.Get(), INFINITE) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process.Get(), &installerExit)) {
        FMessage.Add("The installation program ").Add(FInstaller).Add(" could not be waited for: ");
        AddSystemMessage(FMessage, GetLastError());
        return Fail(leStartFailed);
    }
    return true;
}
