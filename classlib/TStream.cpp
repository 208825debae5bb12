/*
 * Moves bytes between memory and files, growable buffers or module resources through one read,
 * write and seek interface. The base class builds sizes, exact-length transfers and block copies
 * from those three calls, so a new kind of stream has little to supply. Handle streams keep their
 * position in the system's file handle, while memory streams keep it in FPosition beside a pointer
 * and size set through SetPointer. Failures are raised as exceptions.
 */
#include "TStream.h"

#include "Exception.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_CLASS(TStream, TObject, nullptr)
IMPLEMENT_CLASS(THandleStream, TStream, nullptr)
IMPLEMENT_CLASS(TFileStream, THandleStream, nullptr)
IMPLEMENT_CLASS(TCustomMemoryStream, TStream, nullptr)
IMPLEMENT_CLASS(TMemoryStream, TCustomMemoryStream, nullptr)
IMPLEMENT_CLASS(TResourceStream, TCustomMemoryStream, nullptr)

// ---- TStream --------------------------------------------------------------------

int64_t TStream::Size() {
    int64_t pos = Seek(0, soFromCurrent);
    int64_t size = Seek(0, soFromEnd);
    Seek(pos, soFromBeginning);
    return size;
}

void TStream::SetSize(int64_t) { throw EStreamError("Stream size cannot be changed"); }

void TStream::ReadBuffer(void* buffer, int32_t count) {
    // Read may return less at the end of the data; here a short count is an error. A count of 0
    // passes without calling Read.
    if (count != 0 && Read(buffer, count) != count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, int32_t count) {
    if (count != 0 && Write(buffer, count) != count) throw EWriteError("Stream write error");
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
    // Zero means the whole source, which is rewound first; any other count starts at the source's
    // current position.
    if (count == 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    const int32_t blockSize = 64 * 1024;
    // The extra byte keeps the block non-empty even when the source has no data.
    std::vector<char> block(static_cast<size_t>(std::min<int64_t>(count, blockSize)) + 1);
    int64_t left = count;
    while (left > 0) {
        int32_t n = static_cast<int32_t>(std::min<int64_t>(left, blockSize));
        // Both calls demand the full n bytes, so a source that runs out raises instead of giving a
        // short copy. Blocks written before that stay written.
        source.ReadBuffer(block.data(), n);
        WriteBuffer(block.data(), n);
        left -= n;
    }
    return count;
}

// ---- THandleStream --------------------------------------------------------------

int64_t SeekHandle(HANDLE handle, int64_t offset, TSeekOrigin origin) {
    DWORD method = origin == soFromBeginning ? FILE_BEGIN : origin == soFromCurrent ? FILE_CURRENT : FILE_END;
    // The offset is split into two 32-bit halves: 0x180000000 gives high 1 and low 0x80000000.
    // Negative offsets keep their sign in the high half.
    LONG high = static_cast<LONG>(offset >> 32);
    // 0xFFFFFFFF can be the valid low half of a large position as well as the failure value.
    // Clearing the last error first lets the test below tell them apart.
    SetLastError(NO_ERROR);
    DWORD low = SetFilePointer(handle, static_cast<LONG>(offset & 0xFFFFFFFF), &high, method);
    if (low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) return -1;
    // SetFilePointer has replaced high with the upper half of the new position; low is unsigned,
    // so it can't spill into that half.
    return (static_cast<int64_t>(high) << 32) | low;
}

int32_t THandleStream::Read(void* buffer, int32_t count) {
    if (count <= 0) return 0;
    DWORD done = 0;
    if (!ReadFile(FHandle, buffer, static_cast<DWORD>(count), &done, nullptr))
        RaiseLastWin32Error("Stream read error");
    // Zero bytes with a successful ReadFile means the end of the file, and is returned as 0.
    return static_cast<int32_t>(done);
}

int32_t THandleStream::Write(const void* buffer, int32_t count) {
    if (count <= 0) return 0;
    DWORD done = 0;
    if (!WriteFile(FHandle, buffer, static_cast<DWORD>(count), &done, nullptr))
        RaiseLastWin32Error("Stream write error");
    return static_cast<int32_t>(done);
}

int64_t THandleStream::Seek(int64_t offset, TSeekOrigin origin) {
    int64_t result = SeekHandle(FHandle, offset, origin);
    if (result < 0) RaiseLastWin32Error("Stream seek error");
    return result;
}

void THandleStream::SetSize(int64_t newSize) {
    // SetEndOfFile cuts or extends the file at the handle's current position, so the stream must
    // seek there first. The old position is restored only if it lies below the new size; otherwise
    // the position stays at the new end.
    int64_t pos = Position();
    Seek(newSize, soFromBeginning);
    if (!SetEndOfFile(FHandle)) RaiseLastWin32Error("Stream size error");
    if (pos < newSize) Seek(pos, soFromBeginning);
}

// ---- TFileStream ----------------------------------------------------------------

namespace {

DWORD AccessOf(unsigned mode) {
    // The low two bits hold the access mode and bits 4 to 7 the share mode, so fmOpenRead |
    // fmShareDenyWrite, 0x20, gives GENERIC_READ here and FILE_SHARE_READ in ShareOf.
    switch (mode & 3) {
    case fmOpenWrite: return GENERIC_WRITE;
    case fmOpenReadWrite: return GENERIC_READ | GENERIC_WRITE;
    default: return GENERIC_READ;
    }
}

DWORD ShareOf(unsigned mode) {
    // Windows flags say what others may do, while the fmShareDeny modes say what they may not,
    // hence the reversed mapping.
    switch (mode & 0xF0) {
    case fmShareExclusive: return 0;
    case fmShareDenyWrite: return FILE_SHARE_READ;
    case fmShareDenyRead: return FILE_SHARE_WRITE;
    case fmShareDenyNone: return FILE_SHARE_READ | FILE_SHARE_WRITE;
    default: return FILE_SHARE_READ | FILE_SHARE_WRITE;  // compatibility mode
    }
}

}  // namespace

// The base starts with an invalid handle until CreateFileA succeeds. If this constructor throws,
// the destructor doesn't run, and there is no open handle to close.
TFileStream::TFileStream(const String& fileName, unsigned mode)
    : THandleStream(INVALID_HANDLE_VALUE), FFileName(fileName) {
    // fmCreate has all its bits set, so it must be compared whole before the mode is split into
    // access and share bits. The new file is opened without sharing.
    if (mode == fmCreate) {
        FHandle = CreateFileA(fileName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
        if (FHandle == INVALID_HANDLE_VALUE)
            throw EFCreateError(Format("Cannot create file %s. %s", {fileName, SysErrorMessage(GetLastError())}));
    } else {
        FHandle = CreateFileA(fileName.c_str(), AccessOf(mode), ShareOf(mode), nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
        if (FHandle == INVALID_HANDLE_VALUE)
            throw EFOpenError(Format("Cannot open file %s. %s", {fileName, SysErrorMessage(GetLastError())}));
    }
}

TFileStream::~TFileStream() {
    // Only the file stream closes its handle; a plain THandleStream leaves that to the handle's
    // owner.
    if (FHandle != INVALID_HANDLE_VALUE) CloseHandle(FHandle);
}

// ---- memory streams -------------------------------------------------------------

int32_t TCustomMemoryStream::Read(void* buffer, int32_t count) {
    // Seek may leave the position beyond the end, so that case also reads as no data.
    if (count <= 0 || FPosition >= FSize) return 0;
    int64_t n = std::min<int64_t>(count, FSize - FPosition);
    std::memcpy(buffer, static_cast<const char*>(FMemory) + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return static_cast<int32_t>(n);
}

int64_t TCustomMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
    int64_t base = origin == soFromBeginning ? 0 : origin == soFromCurrent ? FPosition : FSize;
    int64_t pos = base + offset;
    // A position before the start is refused before FPosition changes. One past the end is
    // accepted, and a memory stream's Write can later fill the gap.
    if (pos < 0) throw EStreamError("Stream seek error");
    FPosition = pos;
    return FPosition;
}

void TCustomMemoryStream::SaveToStream(TStream& stream) {
    const char* p = static_cast<const char*>(FMemory);
    // Writes the whole content whatever FPosition is, and leaves FPosition alone. Blocks of at
    // most 1 MiB keep each count within int32_t.
    int64_t left = FSize;
    while (left > 0) {
        int32_t n = static_cast<int32_t>(std::min<int64_t>(left, 1 << 20));
        stream.WriteBuffer(p, n);
        p += n;
        left -= n;
    }
}

void TCustomMemoryStream::SaveToFile(const String& fileName) {
    TFileStream file(fileName, fmCreate);
    SaveToStream(file);
}

int32_t TMemoryStream::Write(const void* buffer, int32_t count) {
    if (count <= 0) return 0;
    int64_t end = FPosition + count;
    if (end > static_cast<int64_t>(FData.size())) {
        FData.resize(static_cast<size_t>(end));
        // Resizing may move the vector's storage, so the base class's pointer and size must be
        // renewed after each resize. Bytes skipped by an earlier seek become zero: with size 4 and
        // position 10, writing 2 bytes gives size 12 and zeros at 4 to 9.
        SetPointer(FData.data(), end);
    }
    std::memcpy(FData.data() + FPosition, buffer, static_cast<size_t>(count));
    FPosition = end;
    return count;
}

void TMemoryStream::SetSize(int64_t newSize) {
    if (newSize < 0) throw EStreamError("Stream size error");
    FData.resize(static_cast<size_t>(newSize));
    SetPointer(FData.data(), newSize);
    // Shrinking pulls the position back to the new end; growing leaves it where it was.
    if (FPosition > newSize) FPosition = newSize;
}

void TMemoryStream::Clear() {
    FData.clear();
    SetPointer(nullptr, 0);
    FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& stream) {
    // Replaces the content with the whole source, from its start and not from its current
    // position. Afterwards this stream stands at 0, ready to be read.
    stream.SetPosition(0);
    int64_t size = stream.Size();
    SetSize(size);
    if (size > 0) stream.ReadBuffer(FData.data(), static_cast<int32_t>(size));
    FPosition = 0;
}

void TMemoryStream::LoadFromFile(const String& fileName) {
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(file);
}

// ---- TResourceStream ------------------------------------------------------------

bool HasResource(HINSTANCE instance, const String& resName, const char* resType) {
    return FindResourceA(instance, resName.c_str(), resType) != nullptr;
}

TResourceStream::TResourceStream(HINSTANCE instance, const String& resName, const char* resType) {
    HRSRC info = FindResourceA(instance, resName.c_str(), resType);
    if (!info) throw EStreamError(Format("Resource %s not found", {resName}));
    HGLOBAL handle = LoadResource(instance, info);
    const void* data = handle ? LockResource(handle) : nullptr;
    if (!data) throw EStreamError(Format("Resource %s not found", {resName}));
    // The stream points straight at the module's resource memory and copies nothing, so the module
    // must stay loaded while the stream is in use.
    SetPointer(data, SizeofResource(instance, info));
}

int32_t TResourceStream::Write(const void*, int32_t) { throw EStreamError("Cannot write to a resource stream"); }
