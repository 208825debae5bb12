/*
 * Makes the sources, the expected bytes and the hand-built archives that the archive tests compare
 * against. TArchiveFixture writes dated files under Dir\src, hands their paths to a TNrvnCompress
 * and lets it pack them into files.1 or unpack them into the out directory. The byte helpers work
 * on plain strings, so a test can build or inspect an archive without the component.
 */
#include "ArchiveTestSupport.h"

#include "Exception.h"
#include "TStream.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>

String FixturePath(const String& name) {
    const char* build = std::getenv("TEST_BUILD_DIR");
    String dir = build ? build : ".";
    // A Unix-style absolute path becomes one on drive Z:, so /b turns into Z:\b before the
    // fixture's own path is added.
    if (!dir.empty() && dir[0] == '/') dir = "Z:" + dir;
    for (char& c : dir)
        if (c == '/') c = '\\';
    return dir + "\\tests\\archive\\fixtures\\" + name + ".dll";
}

String RandomBytes(size_t size, uint32_t seed) {
    String s(size, '\0');
    // A xorshift state of zero would stay zero and give only zero bytes; the added 1 keeps seed 0
    // from starting there.
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        s[i] = static_cast<char>(x >> 24);
    }
    return s;
}

String TextBytes(size_t size) {
    static const char* const words[] = {"archive ", "member ", "header ", "volume ", "stream ", "install\r\n"};
    String s;
    for (size_t i = 0; s.size() < size; ++i) s += words[(i * 7 + i / 5) % 6];
    s.resize(size);
    return s;
}

String ZlibCompress(const String& data, int level) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    String out(size, '\0');
    int r = compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                      static_cast<uLong>(data.size()), level);
    if (r != Z_OK) throw Exception("compress2 failed");
    // compress2 has replaced the worst-case bound in size with the real length, so the spare tail
    // is cut off.
    out.resize(size);
    return out;
}

void SetFileDosDate(const String& fileName, int dosDate) {
    TFileStream file(fileName, fmOpenWrite | fmShareDenyNone);
    if (!FileSetDate(file.Handle(), dosDate)) RaiseLastWin32Error("SetFileTime " + fileName);
}

int FileDosDate(const String& fileName) { return FileAge(fileName); }

::testing::AssertionResult SameBytes(const String& actual, const String& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    size_t i = 0;
    while (i < actual.size() && i < expected.size() && actual[i] == expected[i]) ++i;
    return ::testing::AssertionFailure() << actual.size() << " bytes instead of " << expected.size()
                                         << ", the first difference at " << i;
}

int32_t Int32At(const String& bytes, size_t pos) {
    uint32_t v = 0;
    // The cast to uint8_t stops a byte of 0x80 or more from being sign-extended over the higher
    // bytes.
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes.at(pos + i))) << (8 * i);
    return static_cast<int32_t>(v);
}

void PutInt32At(String& bytes, size_t pos, int32_t value) {
    for (int i = 0; i < 4; ++i) bytes.at(pos + i) = static_cast<char>(static_cast<uint32_t>(value) >> (8 * i));
}

String CraftArchive(std::vector<TCraftedMember> members) {
    String out(ArchiveStartSize, '\0');
    PutInt32At(out, 0, static_cast<int32_t>(members.size()));
    for (auto& m : members) {
        int32_t headerPos = static_cast<int32_t>(out.size());
        // With a 5-byte start and 164-byte headers, one byte of data in the first member gives
        // FirstDataByte 169, LastDataByte 169 and NextHeader 170. Empty data put LastDataByte one
        // before FirstDataByte.
        m.Header.FirstDataByte = headerPos + FileHeaderSize;
        m.Header.LastDataByte = m.Header.FirstDataByte + static_cast<int32_t>(m.Data.size()) - 1;
        m.Header.NextHeader = m.Header.LastDataByte + 1;
        m.Header.CompressedSize = static_cast<int32_t>(m.Data.size());
        uint8_t bytes[FileHeaderSize];
        m.Header.Encode(bytes);
        out.append(reinterpret_cast<const char*>(bytes), FileHeaderSize);
        out += m.Data;
    }
    return out;
}

int DosDate(int year, int month, int day, int hour, int minute, int second) {
    // 2004-03-02 01:00:00 gives the date 0x3062 and the time 0x0800, packed as 0x30620800. Seconds
    // are kept in steps of two, so an odd one is rounded down.
    uint32_t date = (static_cast<uint32_t>(year - 1980) << 9) | (month << 5) | day;
    uint32_t time = (hour << 11) | (minute << 5) | (second / 2);
    return static_cast<int>((date << 16) | time);
}

TArchiveFixture::TArchiveFixture() {
    C = Construct<TNrvnCompress>(nullptr);
    C->SetCompressedFile(ArchiveName());
    ForceDirectories(Dir.File("src"));
    ForceDirectories(OutDir());
}

// C is freed first, while Dir and Unit, which are destroyed after this body, still exist.
TArchiveFixture::~TArchiveFixture() { FreeAndNil(C); }

String TArchiveFixture::Source(const String& name, const String& content, int dosDate) {
    String file = Dir.File("src\\" + name);
    ForceDirectories(ExtractFileDir(file));
    WriteTextFile(file, content);
    // The date is set last because writing the content would change it.
    SetFileDosDate(file, dosDate);
    return file;
}

void TArchiveFixture::Add(const std::vector<String>& lines, TlzhCommand command) {
    C->FilesToProcess()->SetLines(lines);
    C->AddToArchive(command);
}

void TArchiveFixture::Extract(const std::vector<String>& lines) {
    C->ExtractDirectory = OutDir();
    C->FilesToProcess()->SetLines(lines);
    C->Extract();
}
