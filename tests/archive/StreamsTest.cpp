/*
 * Compresses data through TCompressionStream into memory and checks the result against zlib
 * itself, then tests a stream that works on a plain file handle. The Compress helper writes in
 * pieces, calls Finish and counts progress events, while Inflate turns the output back into the
 * input. The compression tests also fix which seeks are allowed and where output begins. The
 * handle stream is expected to report read and write failures by count rather than by exception.
 */
#include "ArchiveTestSupport.h"
#include "Exception.h"
#include "routines_Compression.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

// Inflates one whole zlib stream; fails the test when it is not one.
String Inflate(const String& stream, size_t expected) {
    // The buffer has exactly the expected size, so a longer result makes uncompress return an
    // error instead of Z_OK. The resize afterwards shows up a shorter one.
    String out(expected, '\0');
    uLongf size = static_cast<uLongf>(expected);
    int r = uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                       reinterpret_cast<const Bytef*>(stream.data()), static_cast<uLong>(stream.size()));
    EXPECT_EQ(r, Z_OK);
    out.resize(size);
    return out;
}

struct TCompressed {
    String Output;
    int Progress = 0;
};

TCompressed Compress(const String& data, TCompressionLevel level, int32_t chunk = 10000) {
    TMemoryStream dest;
    TCompressed result;
    {
        TCompressionStream zip(level, dest);
        zip.OnProgress = TNotifyEvent::THandler([&](TObject*) { ++result.Progress; });
        // Empty input never enters this loop, so Finish alone has to produce a valid stream. 25000
        // bytes would be written as 10000, 10000 and 5000.
        for (size_t at = 0; at < data.size(); at += chunk) {
            int32_t n = static_cast<int32_t>(std::min<size_t>(chunk, data.size() - at));
            EXPECT_EQ(zip.Write(data.data() + at, n), n);
        }
        zip.Finish();
    }
    // The memory is read after Finish and after the compressor is gone, when no more output can
    // arrive.
    result.Output.assign(static_cast<const char*>(dest.Memory()), static_cast<size_t>(dest.Size()));
    return result;
}

}  // namespace

TEST(CompressionStream, EveryLevelGivesOneZlibStreamOfTheInput) {
    const String inputs[] = {String(), String("x"), TextBytes(300000), RandomBytes(70000)};
    for (TCompressionLevel level : {colNone, colFastest, colDefault, colMax}) {
        for (const String& input : inputs) {
            TCompressed c = Compress(input, level);
            EXPECT_EQ(Inflate(c.Output, input.size()), input) << "level " << level << ", " << input.size() << " bytes";
        }
    }
}

TEST(CompressionStream, StoredLevelIsSlightlyLargerAndMaxMatchesZlib) {
    String text = TextBytes(100000);
    TCompressed stored = Compress(text, colNone);
    EXPECT_GT(stored.Output.size(), text.size());
    // Stored data gets only a few bytes of framing, so the output may grow by less than 100 bytes.
    EXPECT_LT(stored.Output.size(), text.size() + 100);
    // The same zlib at the same level gives the same bytes.
    EXPECT_EQ(Compress(text, colMax).Output, ZlibCompress(text, 9));
    // Compress writes in pieces of 10000 bytes, so equal output also shows that the piece size has
    // no effect.
    EXPECT_EQ(Compress(text, colDefault).Output, ZlibCompress(text, Z_DEFAULT_COMPRESSION));
}

TEST(CompressionStream, ProgressFiresPerFullOutputBufferOnly) {
    // Below one buffer of output: never, not even when finishing.
    EXPECT_EQ(Compress(TextBytes(200000), colMax).Progress, 0);
    // Incompressible input: one report per full 64 KB handed on while writing; the
    // blocks written by Finish report nothing.
    String random = RandomBytes(300000);
    TCompressed c = Compress(random, colMax);
    // 300000 random bytes do not shrink, so the output fills four buffers of 65536 bytes with a
    // rest left over. Three or four reports are accepted, as Finish may hand on the last full
    // buffer silently.
    int fullBuffers = static_cast<int>(c.Output.size() / 65536);
    EXPECT_GE(fullBuffers, 4);
    EXPECT_LE(c.Progress, fullBuffers);
    EXPECT_GE(c.Progress, fullBuffers - 1);  // at most the last one is written by Finish
}

TEST(CompressionStream, OnlyThePositionQueryIsAllowed) {
    TMemoryStream dest;
    TCompressionStream zip(colDefault, dest);
    String data = TextBytes(100000);
    zip.Write(data.data(), static_cast<int32_t>(data.size()));
    // The position counts the uncompressed bytes accepted so far, not the compressed bytes passed
    // on.
    EXPECT_EQ(zip.Seek(0, soFromCurrent), 100000);
    EXPECT_EQ(zip.Position(), 100000);
    char byte;
    // Each pair breaks one half of the rule that the offset is 0 and the origin is the current
    // position. Even a seek to the start is refused.
    for (auto bad : {std::pair<int64_t, TSeekOrigin>{0, soFromBeginning}, {0, soFromEnd}, {5, soFromCurrent}}) {
        try {
            zip.Seek(bad.first, bad.second);
            ADD_FAILURE() << "seek allowed";
        } catch (const ECompressionError& e) {
            EXPECT_STREQ(e.what(), "Invalid stream operation");
        }
    }
    EXPECT_THROW(zip.Read(&byte, 1), ECompressionError);
}

TEST(CompressionStream, OutputStartsAtTheDestinationsPosition) {
    TMemoryStream dest;
    // This leaves the destination at position 4, and the compressed stream has to begin there
    // without touching the four bytes.
    dest.Write("HEAD", 4);
    {
        TCompressionStream zip(colMax, dest);
        zip.Write("abc", 3);
        zip.Finish();
    }
    String all(static_cast<const char*>(dest.Memory()), static_cast<size_t>(dest.Size()));
    EXPECT_EQ(all.substr(0, 4), "HEAD");
    EXPECT_EQ(all.substr(4), ZlibCompress("abc", 9));
}

TEST(HandleStream, ReportsFailuresByCountsAndKeepsItsPosition) {
    TTempDir dir;
    String name = dir.File("h.bin");
    WriteTextFile(name, "0123456789");
    {
        TFileStream file(name, fmOpenRead | fmShareDenyNone);
        // The stream uses the handle of the file object, so that object must stay open while s is
        // in use.
        TNrvnNormalHandleStream s(file.Handle());
        s.Seek(3, soFromBeginning);
        EXPECT_EQ(s.GetSize(), 10);
        // Asking for the size must not move the position, or the read below would not begin at 3.
        EXPECT_EQ(s.Position(), 3);
        char buffer[4];
        EXPECT_EQ(s.Read(buffer, 4), 4);
        EXPECT_EQ(String(buffer, 4), "3456");
        // A read-only handle cannot be written: 0 bytes, no exception.
        EXPECT_EQ(s.Write("x", 1), 0);
        // Unlike Write, which returns 0 on this handle, a failed size change throws.
        EXPECT_THROW(s.SetSize(2), Exception);
    }
    {
        TFileStream file(name, fmOpenReadWrite | fmShareDenyNone);
        TNrvnNormalHandleStream s(file.Handle());
        // Shrinking cuts off the end, so the file keeps 0123.
        s.SetSize(4);
        EXPECT_EQ(s.GetSize(), 4);
    }
    EXPECT_EQ(ReadTextFile(name), "0123");
    TNrvnNormalHandleStream closed(INVALID_HANDLE_VALUE);
    char c;
    EXPECT_EQ(closed.Read(&c, 1), 0);
    // With an invalid handle reading gives 0 bytes and seeking gives -1, neither with an
    // exception.
    EXPECT_EQ(closed.Seek(0, soFromCurrent), -1);
}
