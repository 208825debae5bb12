// The streams the archive component writes through: a stream that reports its size,
// a stream over a file handle it does not own, and the deflating stream that turns
// everything written to it into one zlib stream in another stream.
#pragma once

#include "Exception.h"
#include "TEvent.h"
#include "TPropertyTable.h"
#include "TStream.h"

#include <zlib.h>

#include <cstdint>
#include <vector>

// The compression level of the members written; each stands for a zlib level.
enum TCompressionLevel { colNone, colFastest, colDefault, colMax };

inline const TEnumInfo CompressionLevelInfo{{"colNone", "colFastest", "colDefault", "colMax"}};

// The zlib level passed to deflateInit for a compression level.
int ZlibLevel(TCompressionLevel level);

// Makes zlib take its buffers from a small store of the blocks that earlier streams
// gave back; set on a stream before its initialisation. A build and an installation
// start a stream for every member, and buffers taken fresh from the system each time
// have every page touched anew.
void UseZlibBlockStore(z_stream& stream);

DECLARE_EXCEPTION(EZlibError, Exception);
DECLARE_EXCEPTION(ECompressionError, EZlibError);
DECLARE_EXCEPTION(EDecompressionError, EZlibError);

// A stream that can tell its size and ignores a request to change it.
class TNrvnStream : public TStream {
    DECLARE_CLASS(TNrvnStream, TStream)
public:
    // The size, the position left where it was.
    virtual int64_t GetSize();
    void SetSize(int64_t newSize) override;
};

// Reads and writes a file handle that someone else opened and closes. Failures are
// answered by the counts: 0 bytes read or written, -1 for a failed seek.
class TNrvnNormalHandleStream : public TNrvnStream {
    DECLARE_CLASS(TNrvnNormalHandleStream, TNrvnStream)
public:
    explicit TNrvnNormalHandleStream(HANDLE handle) : FHandle(handle) {}
    HANDLE Handle() const { return FHandle; }

    int32_t Read(void* buffer, int32_t count) override;
    int32_t Write(const void* buffer, int32_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    // Ends the file at NewSize; raises the class library's exception when it cannot.
    void SetSize(int64_t newSize) override;

private:
    HANDLE FHandle;
};

// The common part of the zlib streams: the stream that receives the output, the
// position there, the progress event and zlib's stream record.
class TCustomZlibStream : public TStream {
    DECLARE_CLASS(TCustomZlibStream, TStream)
public:
    static constexpr int32_t BufferSize = 65536;

    explicit TCustomZlibStream(TStream& strm);

    // Fired once for each full buffer of compressed output handed to Strm.
    TNotifyEvent OnProgress;

protected:
    virtual void Progress(TObject* sender);

    TStream& Strm;
    int64_t StrmPos;
    z_stream ZRec{};
    std::vector<Bytef> Buffer;
};

// A write-only stream that deflates what is written into Dest. Finish completes the
// zlib stream; a stream destroyed without it (after a failure) only releases zlib's
// state, so its output is an incomplete stream.
class TCompressionStream : public TCustomZlibStream {
    DECLARE_CLASS(TCompressionStream, TCustomZlibStream)
public:
    TCompressionStream(TCompressionLevel compressionLevel, TStream& dest);
    ~TCompressionStream() override;

    // Always raises ECompressionError "Invalid stream operation".
    int32_t Read(void* buffer, int32_t count) override;
    // Deflates Count bytes; gives Count.
    int32_t Write(const void* buffer, int32_t count) override;
    // Only the position query (0 from the current position): the bytes taken so far.
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;

    // Ends the zlib stream and writes the rest of the output. Called once.
    void Finish();

private:
    bool FFinished = false;
    void WriteBufferOut(uInt count);
    void SeekToStrmPos();
};
