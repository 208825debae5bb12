// Files, bytes and archives for the archive tests.
#pragma once

#include "TestSupport.h"
#include "cmp_TNrvnCompress.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// A version-resource fixture library built beside the tests.
String FixturePath(const String& name);

// Bytes that deflate cannot shrink, the same for the same seed.
String RandomBytes(size_t size, uint32_t seed = 1);
// Text that deflates well.
String TextBytes(size_t size);
// One complete zlib stream of Data at a zlib level.
String ZlibCompress(const String& data, int level);

// Sets the last-write date of a file from a DOS packed local date-time.
void SetFileDosDate(const String& fileName, int dosDate);
int FileDosDate(const String& fileName);

// Bytes compared without printing them all: a failure tells the sizes and the first
// position where they differ.
::testing::AssertionResult SameBytes(const String& actual, const String& expected);

// Little-endian access to stored fields.
int32_t Int32At(const String& bytes, size_t pos);
void PutInt32At(String& bytes, size_t pos, int32_t value);

// Archive bytes made field by field from headers and member data, for archives that
// no writer would make: Data is stored as it is, positions are filled in.
struct TCraftedMember {
    TFileHeaderRecord Header;
    String Data;
};
String CraftArchive(std::vector<TCraftedMember> members);

// A DOS packed date-time.
int DosDate(int year, int month, int day, int hour, int minute, int second);

// Runs the archive unit's start-up for the life of a test.
class TArchiveUnit {
public:
    TArchiveUnit() { cmp_TNrvnCompress_Initialize(); }
    ~TArchiveUnit() { cmp_TNrvnCompress_Finalize(); }
};

// An archive component and a directory of sources for one test.
class TArchiveFixture {
public:
    TArchiveFixture();
    ~TArchiveFixture();

    TArchiveUnit Unit;
    TTempDir Dir{"arc"};
    TNrvnCompress* C = nullptr;

    String ArchiveName() const { return Dir.File("files.1"); }
    String OutDir() const { return Dir.File("out"); }
    // A source file in Dir\src with a fixed date.
    String Source(const String& name, const String& content, int dosDate = DosDate(2004, 3, 2, 1, 0, 0));
    // Writes the files into the archive (the component's CompressedFile).
    void Add(const std::vector<String>& lines, TlzhCommand command = lzcOverwrite);
    // Extracts the named members into OutDir.
    void Extract(const std::vector<String>& lines);
    String Out(const String& name) const { return OutDir() + "\\" + name; }
};

// Runs F and expects an exception of class E with exactly this message.
template <class E, class F>
void ExpectError(F f, const String& message) {
    try {
        f();
        ADD_FAILURE() << "no exception, expected: " << message;
    } catch (const E& e) {
        EXPECT_EQ(String(e.what()), message);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "other exception: " << e.what() << ", expected: " << message;
    }
}
