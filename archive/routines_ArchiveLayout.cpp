#include "routines_ArchiveLayout.h"

#include "routines_LittleEndian.h"

#include <windows.h>

#include <cstring>

namespace {

// A short string: the length byte, the text, zeros up to its full width.
void PutShortString(uint8_t* p, const char* text, int length, int maxLength) {
    int n = length < maxLength ? length : maxLength;
    p[0] = static_cast<uint8_t>(n);
    std::memcpy(p + 1, text, static_cast<size_t>(n));
}

bool GetShortString(const uint8_t* p, int maxLength, char* text, uint8_t& length) {
    if (p[0] > maxLength) return false;
    length = p[0];
    std::memcpy(text, p + 1, length);
    text[length] = 0;
    return true;
}

}  // namespace

void EncodeStoredHeader(const TStoredHeader& h, uint8_t (&bytes)[FileHeaderSize]) {
    std::memset(bytes, 0, sizeof bytes);
    PutInt32(bytes + 0, h.MemberNumber);
    PutDouble(bytes + 4, h.FileDate);
    bytes[12] = h.LastVolume;
    PutInt32(bytes + 16, h.LastDataByte);
    PutShortString(bytes + 20, h.FilePath, h.FilePathLength, MaxStoredPathLength);
    PutInt32(bytes + 124, h.NextHeader);
    PutInt32(bytes + 128, h.UncompressedSize);
    PutInt32(bytes + 132, h.FirstDataByte);
    PutInt32(bytes + 136, h.CompressedSize);
    bytes[140] = h.FirstVolume;
    PutShortString(bytes + 141, h.FileVersion, h.FileVersionLength, MaxStoredVersionLength);
}

bool DecodeStoredHeader(const uint8_t (&bytes)[FileHeaderSize], TStoredHeader& h) {
    h.MemberNumber = GetInt32(bytes + 0);
    h.FileDate = GetDouble(bytes + 4);
    h.LastVolume = bytes[12];
    h.LastDataByte = GetInt32(bytes + 16);
    h.NextHeader = GetInt32(bytes + 124);
    h.UncompressedSize = GetInt32(bytes + 128);
    h.FirstDataByte = GetInt32(bytes + 132);
    h.CompressedSize = GetInt32(bytes + 136);
    h.FirstVolume = bytes[140];
    return GetShortString(bytes + 20, MaxStoredPathLength, h.FilePath, h.FilePathLength) &&
           GetShortString(bytes + 141, MaxStoredVersionLength, h.FileVersion, h.FileVersionLength);
}

bool IsValidStoredPath(const char* path, int length) {
    for (int i = 0; i < length; ++i)
        if (static_cast<unsigned char>(path[i]) > ' ') return true;
    return false;
}

const char* StoredNamePart(const char* path) {
    const char* name = path;
    for (const char* p = path; *p; p = CharNextA(p))
        if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
    return name;
}

// ---- the table -------------------------------------------------------------------

TTableResult TStoredTable::Start() {
    FCount = 0;
    FSpanned = false;
    uint8_t start[ArchiveStartSize];
    if (FOffset < 0 || FOffset + ArchiveStartSize > FLimit || !FRead(FSource, FOffset, start, ArchiveStartSize))
        return trNoCount;
    if (start[4] > 1) return trCorrupt;
    int32_t count = GetInt32(start);
    // Every member takes a header at least, so a larger count cannot be right.
    if (count > (FLimit - FOffset - ArchiveStartSize) / FileHeaderSize) return trCorrupt;
    FCount = count < 0 ? 0 : count;
    FSpanned = start[4] == 1;
    FPosition = FOffset + ArchiveStartSize;
    return trGood;
}

TTableResult TStoredTable::Next(TStoredHeader& header) {
    uint8_t bytes[FileHeaderSize];
    if (FPosition + FileHeaderSize > FLimit || !FRead(FSource, FPosition, bytes, FileHeaderSize)) return trCorrupt;
    if (!DecodeStoredHeader(bytes, header) || !HeaderFits(header)) return trCorrupt;
    FPosition = FOffset + header.NextHeader;
    return trGood;
}

bool TStoredTable::HeaderFits(const TStoredHeader& h) const {
    if (!IsValidStoredPath(h.FilePath, h.FilePathLength)) return false;
    int64_t next = FOffset + h.NextHeader;
    if (next < FPosition + FileHeaderSize || next > FLimit) return false;
    if (h.UncompressedSize < 0 || h.CompressedSize < 0) return false;
    if (FSpanned) {
        if (h.FirstVolume < 1 || h.LastVolume < h.FirstVolume || h.FirstDataByte < 0 || h.LastDataByte < 0)
            return false;
        return h.FirstVolume != h.LastVolume || h.LastDataByte >= h.FirstDataByte - 1;
    }
    if (h.FirstVolume != 0 || h.LastVolume != 0) return false;
    int64_t first = FOffset + h.FirstDataByte, last = FOffset + h.LastDataByte;
    return first >= FPosition + FileHeaderSize && last >= first - 1 && last < FLimit;
}

// ---- the trailer -----------------------------------------------------------------

namespace {

constexpr uint8_t kSignatureLength = 14;
constexpr char kSignature[] = "SELFEXTRACTING";
constexpr int kSignatureEnd = 1 + kSignatureLength;  // the zero byte after the text
constexpr int kPositions = 16;
constexpr int kReservedStart = 32;

}  // namespace

void SelfExtractTrailer::Encode(uint8_t (&bytes)[SelfExtractTrailerSize]) const {
    std::memset(bytes, 0, sizeof bytes);
    bytes[0] = kSignatureLength;
    std::memcpy(bytes + 1, kSignature, kSignatureLength);
    PutInt32(bytes + kPositions, Setup1Start);
    PutInt32(bytes + kPositions + 4, Setup1End);
    PutInt32(bytes + kPositions + 8, Files1Start);
    PutInt32(bytes + kPositions + 12, Files1End);
}

bool SelfExtractTrailer::Decode(const uint8_t (&bytes)[SelfExtractTrailerSize], int64_t fileSize,
                                SelfExtractTrailer& trailer) {
    if (bytes[0] != kSignatureLength || std::memcmp(bytes + 1, kSignature, kSignatureLength) != 0) return false;
    if (bytes[kSignatureEnd] != 0) return false;
    for (int i = kReservedStart; i < SelfExtractTrailerSize; ++i)
        if (bytes[i] != 0) return false;
    SelfExtractTrailer t;
    t.Setup1Start = GetInt32(bytes + kPositions);
    t.Setup1End = GetInt32(bytes + kPositions + 4);
    t.Files1Start = GetInt32(bytes + kPositions + 8);
    t.Files1End = GetInt32(bytes + kPositions + 12);
    const int64_t trailerPos = fileSize - SelfExtractTrailerSize;
    if (t.Setup1Start <= 0 || t.Setup1End < t.Setup1Start) return false;
    if (t.HasFiles1()) {
        if (t.Files1Start <= t.Setup1End || t.Files1End < t.Files1Start || t.Files1End >= trailerPos) return false;
    } else if (t.Setup1End >= trailerPos) {
        return false;
    }
    trailer = t;
    return true;
}
