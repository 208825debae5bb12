// The stored layout of an archive and of the self-extracting executable's trailer,
// with the checks that keep a reader inside the archive. Plain Win32 and C++ without
// the class library or the C++ run-time: the archive component reads through it, and
// so does the loading program, which must stay small.
//
// An archive: a member count (int32) and the spanned flag (byte), then in a single
// file each member as its 164-byte header followed by its zlib stream; in a disk set
// all headers back to back, the data after them running on across the volumes. All
// integers are little-endian, positions counted from the archive's first byte.
#pragma once

#include <cstdint>

constexpr int32_t FileHeaderSize = 164;
constexpr int32_t ArchiveStartSize = 5;  // member count and spanned flag
constexpr int MaxStoredPathLength = 100;
constexpr int MaxStoredVersionLength = 20;

// One member's header field by field, its texts as stored: a length and the bytes.
struct TStoredHeader {
    int32_t MemberNumber = 0;
    double FileDate = 0;  // days since 30 December 1899
    uint8_t LastVolume = 0;
    int32_t LastDataByte = 0;
    uint8_t FilePathLength = 0;
    char FilePath[MaxStoredPathLength + 1] = {};  // zero-terminated
    int32_t NextHeader = 0;
    int32_t UncompressedSize = 0;
    int32_t FirstDataByte = 0;
    int32_t CompressedSize = 0;
    uint8_t FirstVolume = 0;
    uint8_t FileVersionLength = 0;
    char FileVersion[MaxStoredVersionLength + 1] = {};  // zero-terminated
};

// Texts longer than their field are cut to it.
void EncodeStoredHeader(const TStoredHeader& header, uint8_t (&bytes)[FileHeaderSize]);
// False when a length byte is beyond its field.
bool DecodeStoredHeader(const uint8_t (&bytes)[FileHeaderSize], TStoredHeader& header);

// A path names a member when it holds more than blanks and control characters.
bool IsValidStoredPath(const char* path, int length);
// Where the file-name part of a stored path begins, whichever separator ("\\", "/" or
// ":") the build machine used. The path is walked by character of the ANSI code page:
// the trail byte of a double-byte character is never taken for a separator.
const char* StoredNamePart(const char* path);

// Reads Count bytes at Position of the archive's file into Buffer; false when fewer
// arrive.
using TArchiveRead = bool (*)(void* source, int64_t position, void* buffer, int32_t count);

enum TTableResult {
    trGood,
    trNoCount,  // the count and the flag cannot be read
    trCorrupt,  // a count, a header or a position that no archive of this size can have
};

// Walks the header table of the archive that starts at Offset and ends before Limit
// in a file read through Read. Every count and position is checked against those
// bounds, so that a damaged archive fails instead of being walked: a header must lie
// inside the archive, point onwards to the next one, name a member and keep the
// member's data inside the archive (in a disk set, in its volumes).
class TStoredTable {
public:
    TStoredTable(TArchiveRead read, void* source, int64_t offset, int64_t limit)
        : FRead(read), FSource(source), FOffset(offset), FLimit(limit) {}

    // Reads the count and the flag.
    TTableResult Start();
    int32_t Count() const { return FCount; }
    bool Spanned() const { return FSpanned; }
    // Reads and checks the next of the Count headers.
    TTableResult Next(TStoredHeader& header);

private:
    TArchiveRead FRead;
    void* FSource;
    int64_t FOffset, FLimit;
    int64_t FPosition = 0;
    int32_t FCount = 0;
    bool FSpanned = false;

    bool HeaderFits(const TStoredHeader& header) const;
};

// ---- the self-extracting executable ----------------------------------------------

constexpr int32_t SelfExtractTrailerSize = 56;

// The trailer at the very end of a self-extracting executable: where setup.1 and
// files.1 lie. Positions are byte positions in the executable, the ends inclusive.
// Stored little-endian: the length byte 14, "SELFEXTRACTING", a zero byte, the four
// positions as signed 32-bit numbers, 24 zero bytes.
struct SelfExtractTrailer {
    int32_t Setup1Start = 0;  // the size of the loading program
    int32_t Setup1End = 0;
    int32_t Files1Start = 0;  // both 0 when no files.1 was appended
    int32_t Files1End = 0;

    bool HasFiles1() const { return Files1Start != 0 || Files1End != 0; }

    void Encode(uint8_t (&bytes)[SelfExtractTrailerSize]) const;
    // The trailer stored in Bytes, the last bytes of a file of FileSize bytes; false
    // unless the signature and the zero bytes are there and the positions lie in
    // order inside the file: 0 < setup.1 start <= setup.1 end < files.1 start <=
    // files.1 end < the trailer's position (or both files.1 fields 0).
    static bool Decode(const uint8_t (&bytes)[SelfExtractTrailerSize], int64_t fileSize,
                       SelfExtractTrailer& trailer);
};
