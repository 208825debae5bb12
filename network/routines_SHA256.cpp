/*
 * Computes SHA-256 digests of data that arrives in pieces of any size. Update cuts the input into
 * 64-byte blocks and keeps an incomplete one in FBlock, Compress folds each full block into
 * FState, and Final pads the rest and reads the digest out of FState. SHA256Hex and SHA256OfFile
 * run that sequence for a string and for a file.
 */
#include "routines_SHA256.h"

#include "TStream.h"

#include <cstring>
#include <vector>

namespace {

constexpr uint32_t RoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr uint32_t InitialState[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                      0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

constexpr size_t FileBlockSize = 65536;

// n must lie between 1 and 31, since a shift by 32 is undefined; the callers pass 2 to 25.
inline uint32_t RotateRight(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// Built byte by byte, so the result does not depend on the machine's byte order: 00 00 01 02 gives
// 258.
inline uint32_t BigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

}  // namespace

TSHA256::TSHA256() { Reset(); }

void TSHA256::Reset() {
    std::memcpy(FState.data(), InitialState, sizeof InitialState);
    FBlockUsed = 0;
    FLength = 0;
}

void TSHA256::Compress(const uint8_t* block) {
    uint32_t w[64];
    for (int i = 0; i < 16; ++i) w[i] = BigEndian32(block + 4 * i);
    for (int i = 16; i < 64; ++i) {
        uint32_t s0 = RotateRight(w[i - 15], 7) ^ RotateRight(w[i - 15], 18) ^ (w[i - 15] >> 3);
        uint32_t s1 = RotateRight(w[i - 2], 17) ^ RotateRight(w[i - 2], 19) ^ (w[i - 2] >> 10);
        // Sums here and in the rounds must wrap at 32 bits, which uint32_t guarantees.
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = FState[0], b = FState[1], c = FState[2], d = FState[3];
    uint32_t e = FState[4], f = FState[5], g = FState[6], h = FState[7];
    for (int i = 0; i < 64; ++i) {
        uint32_t s1 = RotateRight(e, 6) ^ RotateRight(e, 11) ^ RotateRight(e, 25);
        uint32_t choice = (e & f) ^ (~e & g);
        uint32_t t1 = h + s1 + choice + RoundConstants[i] + w[i];
        uint32_t s0 = RotateRight(a, 2) ^ RotateRight(a, 13) ^ RotateRight(a, 22);
        uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
        uint32_t t2 = s0 + majority;
        // Each variable takes its neighbour's old value, so the assignments must run from h down
        // to a, after t1 and t2 have used the old values.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    FState[0] += a;
    FState[1] += b;
    FState[2] += c;
    FState[3] += d;
    FState[4] += e;
    FState[5] += f;
    FState[6] += g;
    FState[7] += h;
}

void TSHA256::Update(const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    FLength += size;
    while (size > 0) {
        // Whole blocks are hashed straight from the caller's memory, but only while FBlock is
        // empty; otherwise the bytes waiting there would be overtaken.
        if (FBlockUsed == 0 && size >= FBlock.size()) {
            Compress(bytes);
            bytes += FBlock.size();
            size -= FBlock.size();
            continue;
        }
        // With 10 bytes waiting and 100 arriving, 54 complete the block, which is compressed, and
        // the other 46 wait in FBlock.
        size_t take = std::min(size, FBlock.size() - FBlockUsed);
        std::memcpy(FBlock.data() + FBlockUsed, bytes, take);
        FBlockUsed += take;
        bytes += take;
        size -= take;
        if (FBlockUsed == FBlock.size()) {
            Compress(FBlock.data());
            FBlockUsed = 0;
        }
    }
}

// The message is padded with one bit, zeros and its length in bits (64 bits, big
// endian) to a whole number of blocks.
TSHA256::TDigest TSHA256::Final() {
    // Taken before the padding, because Update counts the padding bytes in FLength too.
    const uint64_t bits = FLength * 8;
    const uint8_t one = 0x80;
    Update(&one, 1);
    // Zeros run until 8 bytes are left for the length. A 3-byte message needs 52; a 60-byte one
    // needs 3 to fill its block and 56 more in the next.
    const uint8_t zero = 0;
    while (FBlockUsed != 56) Update(&zero, 1);
    uint8_t length[8];
    for (int i = 0; i < 8; ++i) length[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
    // These 8 bytes complete the block, so Update compresses it and FState is final before the
    // digest is read.
    Update(length, sizeof length);
    TDigest digest;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<uint8_t>(FState[i] >> (24 - 8 * j));
    Reset();
    return digest;
}

String TSHA256::Hex(const TDigest& digest) {
    static const char Digits[] = "0123456789abcdef";
    String text;
    for (uint8_t b : digest) {
        text += Digits[b >> 4];
        text += Digits[b & 15];
    }
    return text;
}

String SHA256Hex(const String& bytes) {
    TSHA256 hash;
    hash.Update(bytes.data(), bytes.size());
    return TSHA256::Hex(hash.Final());
}

String SHA256OfFile(const String& fileName, int64_t& size) {
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    TSHA256 hash;
    std::vector<char> block(FileBlockSize);
    // Counted from the bytes actually hashed, so size and digest describe the same reading; an
    // empty file gives 0.
    size = 0;
    for (;;) {
        int32_t count = file.Read(block.data(), static_cast<int32_t>(block.size()));
        if (count <= 0) break;
        hash.Update(block.data(), static_cast<size_t>(count));
        size += count;
    }
    return TSHA256::Hex(hash.Final());
}
