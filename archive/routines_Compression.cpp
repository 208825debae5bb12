/*
 * Deflates bytes into another stream through one fixed output buffer and gives a Win32 file handle
 * the stream interface. A compressor is constructed, fed by Write and closed by Finish; its
 * compressed bytes leave Buffer only through WriteBufferOut, which also notes where the
 * destination then stands, so that the next call can return there. zlib's working memory comes
 * from one process-wide store of returned blocks. The store takes no lock, so streams using it
 * must be started and ended by one thread at a time.
 */
#include "routines_Compression.h"

#include <cstdlib>

IMPLEMENT_CLASS(TNrvnStream, TStream, nullptr)
IMPLEMENT_CLASS(TNrvnNormalHandleStream, TNrvnStream, nullptr)
IMPLEMENT_CLASS(TCustomZlibStream, TStream, nullptr)
IMPLEMENT_CLASS(TCompressionStream, TCustomZlibStream, nullptr)

int ZlibLevel(TCompressionLevel level) {
    switch (level) {
    case colNone: return Z_NO_COMPRESSION;
    case colFastest: return Z_BEST_SPEED;
    case colDefault: return Z_DEFAULT_COMPRESSION;
    case colMax: return Z_BEST_COMPRESSION;
    }
    // Reached only by a value outside the enumeration, which gets zlib's default level.
    return Z_DEFAULT_COMPRESSION;
}

// ---- the block store -------------------------------------------------------------

namespace {

// The blocks given back, kept for the next stream: a stream takes the same few sizes
// every time. Every block carries its size in front of it.
class TZlibBlockStore {
public:
    ~TZlibBlockStore() {
        for (void*& block : FBlocks) std::free(block);
    }
    // Only an exact size match is reused. A request for 1000 bytes with no such block kept
    // allocates 1016, writes 1000 at the front and hands out the address 16 bytes in.
    void* Take(size_t size) {
        for (void*& block : FBlocks)
            if (block && SizeOf(block) == size) {
                void* found = block;
                // The slot is emptied so that the block has one owner until Give brings it back.
                block = nullptr;
                return Payload(found);
            }
        void* block = std::malloc(size + kFront);
        if (!block) return nullptr;
        *static_cast<size_t*>(block) = size;
        return Payload(block);
    }
    // Steps back over the front to the address malloc gave. With all eight slots taken, a ninth
    // block goes back to the heap.
    void Give(void* payload) {
        if (!payload) return;
        void* block = static_cast<char*>(payload) - kFront;
        for (void*& kept : FBlocks)
            if (!kept) {
                kept = block;
                return;
            }
        std::free(block);
    }

private:
    // The size in front keeps the block's alignment for any of zlib's structures.
    static constexpr size_t kFront = 16;
    static constexpr int kKept = 8;
    void* FBlocks[kKept] = {};

    static size_t SizeOf(void* block) { return *static_cast<size_t*>(block); }
    static void* Payload(void* block) { return static_cast<char*>(block) + kFront; }
};

TZlibBlockStore BlockStore;

// The division catches a product that would wrap. Where size_t has 32 bits, 65536 items of 65536
// bytes give 65536 > 65535, so zlib gets Z_NULL and reports a lack of memory. Size is the divisor
// and must not be zero.
voidpf TakeBlock(voidpf, uInt items, uInt size) {
    return static_cast<size_t>(items) > SIZE_MAX / size ? Z_NULL : BlockStore.Take(static_cast<size_t>(items) * size);
}

void GiveBlock(voidpf, voidpf address) { BlockStore.Give(address); }

}  // namespace

void UseZlibBlockStore(z_stream& stream) {
    stream.zalloc = &TakeBlock;
    stream.zfree = &GiveBlock;
    stream.opaque = Z_NULL;
}

// ---- TNrvnStream ----------------------------------------------------------------

int64_t TNrvnStream::GetSize() { return Size(); }

void TNrvnStream::SetSize(int64_t) {}

// ---- TNrvnNormalHandleStream ------------------------------------------------------

int32_t TNrvnNormalHandleStream::Read(void* buffer, int32_t count) {
    // A negative count would turn into a huge DWORD in the cast below.
    if (count <= 0) return 0;
    DWORD done = 0;
    if (!ReadFile(FHandle, buffer, static_cast<DWORD>(count), &done, nullptr)) return 0;
    return static_cast<int32_t>(done);
}

int32_t TNrvnNormalHandleStream::Write(const void* buffer, int32_t count) {
    if (count <= 0) return 0;
    DWORD done = 0;
    if (!WriteFile(FHandle, buffer, static_cast<DWORD>(count), &done, nullptr)) return 0;
    return static_cast<int32_t>(done);
}

int64_t TNrvnNormalHandleStream::Seek(int64_t offset, TSeekOrigin origin) {
    return SeekHandle(FHandle, offset, origin);
}

void TNrvnNormalHandleStream::SetSize(int64_t newSize) {
    // SetEndOfFile cuts or extends at the current position, so the seek must come first; the
    // position stays at the new end.
    if (Seek(newSize, soFromBeginning) != newSize || !SetEndOfFile(FHandle))
        throw Exception("Could not set file Size: routines_Compression::TNrvnHandleStream.SetSize");
}

// ---- TCustomZlibStream ------------------------------------------------------------

TCustomZlibStream::TCustomZlibStream(TStream& strm)
    : Strm(strm), StrmPos(strm.Position()), Buffer(BufferSize) {}

void TCustomZlibStream::Progress(TObject* sender) { OnProgress(sender); }

// ---- TCompressionStream -----------------------------------------------------------

namespace {

// Only negative results are errors. Z_OK (0) and Z_STREAM_END (1) pass through, which lets Finish
// recognise the end.
int CompressCheck(int result) {
    if (result < 0) throw ECompressionError("error");
    return result;
}

}  // namespace

TCompressionStream::TCompressionStream(TCompressionLevel compressionLevel, TStream& dest)
    : TCustomZlibStream(dest) {
    ZRec.next_out = Buffer.data();
    ZRec.avail_out = BufferSize;
    UseZlibBlockStore(ZRec);
    CompressCheck(deflateInit(&ZRec, ZlibLevel(compressionLevel)));
}

// deflateEnd reports an error when data was still pending; the result is dropped, as a destructor
// must not raise.
TCompressionStream::~TCompressionStream() { deflateEnd(&ZRec); }

int32_t TCompressionStream::Read(void*, int32_t) { throw ECompressionError("Invalid stream operation"); }

// Dest may have been moved by others between two calls; without this the output would land at the
// wrong place.
void TCompressionStream::SeekToStrmPos() {
    if (Strm.Position() != StrmPos) Strm.Seek(StrmPos, soFromBeginning);
}

void TCompressionStream::WriteBufferOut(uInt count) {
    Strm.WriteBuffer(Buffer.data(), static_cast<int32_t>(count));
    ZRec.next_out = Buffer.data();
    ZRec.avail_out = BufferSize;
    StrmPos = Strm.Position();
}

int32_t TCompressionStream::Write(const void* buffer, int32_t count) {
    if (FFinished) throw ECompressionError("Invalid stream operation");
    ZRec.next_in = static_cast<Bytef*>(const_cast<void*>(buffer));
    ZRec.avail_in = static_cast<uInt>(count);
    SeekToStrmPos();
    // A full buffer is emptied at once, so deflate starts with room for output each time; without
    // room it would answer Z_BUF_ERROR, which raises. Output short of a full buffer waits for
    // later calls.
    while (ZRec.avail_in > 0) {
        CompressCheck(deflate(&ZRec, Z_NO_FLUSH));
        if (ZRec.avail_out == 0) {
            WriteBufferOut(BufferSize);
            Progress(this);
        }
    }
    return count;
}

int64_t TCompressionStream::Seek(int64_t offset, TSeekOrigin origin) {
    if (offset == 0 && origin == soFromCurrent) return static_cast<int64_t>(ZRec.total_in);
    throw ECompressionError("Invalid stream operation");
}

void TCompressionStream::Finish() {
    if (FFinished) return;
    // Set before the work, so that after a failure neither Write nor a second Finish touches the
    // stream.
    FFinished = true;
    ZRec.next_in = nullptr;
    ZRec.avail_in = 0;
    SeekToStrmPos();
    // Z_FINISH answers Z_OK while it needs more room. With 70000 bytes to come and an empty
    // buffer, the loop writes 65536 and the line after it the last 4464.
    while (CompressCheck(deflate(&ZRec, Z_FINISH)) != Z_STREAM_END)
        WriteBufferOut(BufferSize - ZRec.avail_out);
    if (ZRec.avail_out < static_cast<uInt>(BufferSize)) WriteBufferOut(BufferSize - ZRec.avail_out);
}
