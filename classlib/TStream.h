// Streams: the abstract stream, handle and file streams over the real Win32 file
// calls with the Windows share modes, and memory and resource streams. A failing
// read or write raises; a read error is never taken for the end of the file.
#pragma once

#include "TObject.h"
#include "Win.h"

#include <cstdint>
#include <vector>

enum TSeekOrigin { soFromBeginning = 0, soFromCurrent = 1, soFromEnd = 2 };

// Open modes and share modes of TFileStream, combined with |.
enum : unsigned {
    fmOpenRead = 0x0000,
    fmOpenWrite = 0x0001,
    fmOpenReadWrite = 0x0002,
    fmShareCompat = 0x0000,
    fmShareExclusive = 0x0010,
    fmShareDenyWrite = 0x0020,
    fmShareDenyRead = 0x0030,
    fmShareDenyNone = 0x0040,
    fmCreate = 0xFFFF
};

// Moves a file handle's position; the new position, or -1 with GetLastError set.
// (SetFilePointer with its high part, which every 32-bit Windows has.)
int64_t SeekHandle(HANDLE handle, int64_t offset, TSeekOrigin origin);

class TStream : public TObject {
    DECLARE_CLASS(TStream, TObject)
public:
    // Reads up to count bytes; fewer only at the end of the data.
    virtual int32_t Read(void* buffer, int32_t count) = 0;
    // Writes up to count bytes and returns how many were written.
    virtual int32_t Write(const void* buffer, int32_t count) = 0;
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;

    int64_t Position() { return Seek(0, soFromCurrent); }
    void SetPosition(int64_t pos) { Seek(pos, soFromBeginning); }
    virtual int64_t Size();
    virtual void SetSize(int64_t newSize);

    // Exactly count bytes or EReadError "Stream read error".
    void ReadBuffer(void* buffer, int32_t count);
    // Exactly count bytes or EWriteError "Stream write error".
    void WriteBuffer(const void* buffer, int32_t count);
    // Copies count bytes (all of Source from its start when 0) in blocks.
    int64_t CopyFrom(TStream& source, int64_t count);
};

class THandleStream : public TStream {
    DECLARE_CLASS(THandleStream, TStream)
public:
    explicit THandleStream(HANDLE handle) : FHandle(handle) {}
    HANDLE Handle() const { return FHandle; }

    int32_t Read(void* buffer, int32_t count) override;
    int32_t Write(const void* buffer, int32_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    void SetSize(int64_t newSize) override;

protected:
    HANDLE FHandle;
};

class TFileStream : public THandleStream {
    DECLARE_CLASS(TFileStream, THandleStream)
public:
    // fmCreate makes (or empties) the file; otherwise an open mode | a share mode.
    TFileStream(const String& fileName, unsigned mode);
    ~TFileStream() override;
    const String& FileName() const { return FFileName; }

private:
    String FFileName;
};

class TCustomMemoryStream : public TStream {
    DECLARE_CLASS(TCustomMemoryStream, TStream)
public:
    int32_t Read(void* buffer, int32_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    const void* Memory() const { return FMemory; }
    int64_t Size() override { return FSize; }
    void SaveToStream(TStream& stream);
    void SaveToFile(const String& fileName);

protected:
    void SetPointer(const void* memory, int64_t size) {
        FMemory = memory;
        FSize = size;
    }
    int64_t FPosition = 0;

private:
    const void* FMemory = nullptr;
    int64_t FSize = 0;
};

class TMemoryStream : public TCustomMemoryStream {
    DECLARE_CLASS(TMemoryStream, TCustomMemoryStream)
public:
    TMemoryStream() = default;
    int32_t Write(const void* buffer, int32_t count) override;
    void SetSize(int64_t newSize) override;
    void Clear();
    void LoadFromStream(TStream& stream);
    void LoadFromFile(const String& fileName);
    void* Memory() { return FData.data(); }

private:
    std::vector<char> FData;
};

// A read-only view of a resource of a module.
class TResourceStream : public TCustomMemoryStream {
    DECLARE_CLASS(TResourceStream, TCustomMemoryStream)
public:
    TResourceStream(HINSTANCE instance, const String& resName, const char* resType);
    int32_t Write(const void* buffer, int32_t count) override;
};

// True when a module holds a resource of that name and type.
bool HasResource(HINSTANCE instance, const String& resName, const char* resType);
