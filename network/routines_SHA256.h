// SHA-256, the hash the installation checks its downloads with. The platform's
// crypto provider has it only on recent Windows, so the program carries its own.
#pragma once

#include "SysUtils.h"

#include <array>
#include <cstdint>

class TSHA256 {
public:
    using TDigest = std::array<uint8_t, 32>;

    TSHA256();
    void Update(const void* data, size_t size);
    // The digest of everything given so far; the object starts anew afterwards.
    TDigest Final();

    // The digest as 64 lower-case hexadecimal digits.
    static String Hex(const TDigest& digest);

private:
    std::array<uint32_t, 8> FState;
    std::array<uint8_t, 64> FBlock;
    size_t FBlockUsed = 0;
    uint64_t FLength = 0;  // bytes hashed so far

    void Reset();
    void Compress(const uint8_t* block);
};

// The hexadecimal digest of Bytes.
String SHA256Hex(const String& bytes);
// The hexadecimal digest of the file's contents, read in blocks, and its size.
String SHA256OfFile(const String& fileName, int64_t& size);
