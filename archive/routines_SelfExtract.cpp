#include "routines_SelfExtract.h"

#include "cmp_TNrvnCompress.h"
#include "routines_ComponentErrors.h"
#include "routines_Compression.h"
#include "routines_LittleEndian.h"
#include "routines_WorkFile.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kCopyBlock = 8192;

const char* const kNoTrailer =
    "Could not read the extraction info from the archive file %s when trying to find the correct offset into the "
    "self extracting file";
const char* const kNotLoaded = "Cannot create the self-extracting exe because %s could not be loaded onto %s";

TOwned<TFileStream> OpenForReading(const String& fileName) {
    return TOwned<TFileStream>(new TFileStream(fileName, fmOpenRead | fmShareDenyNone));
}

// Reads until Count bytes arrived or the stream gives no more.
int32_t ReadFully(TStream& stream, uint8_t* buffer, int32_t count) {
    int32_t done = 0;
    while (done < count) {
        // One Read may deliver fewer bytes than asked for, so the loop continues from where it
        // stopped.
        int32_t n = stream.Read(buffer + done, count - done);
        if (n <= 0) break;
        done += n;
    }
    return done;
}

enum class TCopyResult { Done, ShortRead, ShortWrite };

// Copies Count bytes from the current positions, in blocks. Both streams answer a
// failure by a short count.
TCopyResult CopyBlocks(TStream& source, TStream& dest, int64_t count, const std::function<void()>& afterBlock) {
    std::vector<uint8_t> buffer(kCopyBlock);
    while (count > 0) {
        // The last block is shortened: a count of 20000 is copied as 8192, 8192 and 3616 bytes.
        int32_t want = static_cast<int32_t>(std::min<int64_t>(count, kCopyBlock));
        if (ReadFully(source, buffer.data(), want) != want) return TCopyResult::ShortRead;
        if (dest.Write(buffer.data(), want) != want) return TCopyResult::ShortWrite;
        count -= want;
        // Runs after each block that was written, the last one included; an empty function is
        // skipped.
        if (afterBlock) afterBlock();
    }
    return TCopyResult::Done;
}

// Appends the whole of Part to Dest; false when it did not arrive in full.
bool AppendPart(const String& part, TStream& dest) {
    // Writers are kept out so that the size taken for the copy stays true while it runs.
    TOwned<TFileStream> file(new TFileStream(part, fmOpenRead | fmShareDenyWrite));
    TNrvnNormalHandleStream in(file->Handle());
    return CopyBlocks(in, dest, file->Size(), {}) == TCopyResult::Done;
}

// The part of the executable that Start and End enclose, both inclusive.
void SetArchiveRange(TNrvnCompress& compressor, int32_t start, int32_t end) {
    compressor.Offset = start;
    // Both ends belong to the archive, hence the 1: positions 1000 to 1499 hold 500 bytes. A pair
    // of zeros means that there is no range, and the formula would wrongly give it a length of 1.
    compressor.ArchiveLength = start == 0 && end == 0 ? 0 : end - start + 1;
    // Headers read for an earlier range do not describe this one.
    compressor.HeadersLoaded = false;
}

// A file being written that is deleted again unless it is kept: armed once the
// file is made, so that a file which could not be replaced stays as it was.
class TPartialFile {
public:
    explicit TPartialFile(const String& fileName) : FFileName(fileName) {}
    ~TPartialFile() {
        // A file that cannot be deleted stays as the failed copy left it.
        if (FArmed) DeleteFileA(FFileName.c_str());
    }
    // A copy would be a second guard that deletes the same file by itself, even after Keep was
    // called on the first.
    TPartialFile(const TPartialFile&) = delete;
    TPartialFile& operator=(const TPartialFile&) = delete;
    void Arm() { FArmed = true; }
    void Keep() { FArmed = false; }

private:
    String FFileName;
    bool FArmed = false;
};

}  // namespace

// ---- the trailer ------------------------------------------------------------------

bool TryReadSelfExtractInfo(const String& fileName, SelfExtractTrailer& trailer) {
    // Reset first, so that a failure does not leave the positions of an earlier file behind.
    trailer = SelfExtractTrailer();
    TOwned<TFileStream> file;
    try {
        file = OpenForReading(fileName);
    } catch (const EStreamError&) {
        return false;
    }
    TNrvnNormalHandleStream in(file->Handle());
    int64_t size = in.GetSize();
    // A shorter file cannot hold a trailer and would make the seek position negative.
    if (size < SelfExtractTrailerSize) return false;
    int64_t pos = size - SelfExtractTrailerSize;
    if (in.Seek(pos, soFromBeginning) != pos) return false;
    uint8_t bytes[SelfExtractTrailerSize];
    if (ReadFully(in, bytes, SelfExtractTrailerSize) != SelfExtractTrailerSize) return false;
    return SelfExtractTrailer::Decode(bytes, size, trailer);
}

void ReadSelfExtractInfo(const String& fileName, SelfExtractTrailer& trailer) {
    if (!TryReadSelfExtractInfo(fileName, trailer)) throw IEInstall(kNoTrailer, {fileName});
}

// ---- the executable -----------------------------------------------------------------

void MakeSelfExtractingExe(const String& setupExe, const String& setup1, const String& files1) {
    // The first archive is required, the second optional: it is left out when its file does not
    // exist.
    const bool withFiles1 = FileExists(files1);
    TWorkFile work(ExtractFileDir(setupExe), setupExe);
    {
        TNrvnNormalHandleStream out(work.Handle());
        SelfExtractTrailer trailer;
        {
            // The loading program is the very file that is replaced at the end. The inner block
            // closes it again before Commit is called with the same name.
            TOwned<TFileStream> loader(new TFileStream(setupExe, fmOpenRead | fmShareDenyWrite));
            TNrvnNormalHandleStream in(loader->Handle());
            if (CopyBlocks(in, out, loader->Size(), {}) != TCopyResult::Done)
                throw IEInstall(kNotLoaded, {setup1, setupExe});
        }
        // Every position must fit the trailer's 32-bit fields.
        auto position = [&](const String& part) {
            // The output only grows at its end, so its size is the position of the next byte. A
            // program of 1000 bytes and a first archive of 500 give start 1000 and end 1499, and a
            // second archive would start at 1500.
            int64_t p = out.GetSize();
            if (p > INT32_MAX) throw IEInstall(kNotLoaded, {part, setupExe});
            return static_cast<int32_t>(p);
        };
        trailer.Setup1Start = position(setup1);
        if (!AppendPart(setup1, out)) throw IEInstall(kNotLoaded, {setup1, setupExe});
        trailer.Setup1End = position(setup1) - 1;
        if (withFiles1) {
            trailer.Files1Start = position(files1);
            if (!AppendPart(files1, out)) throw IEInstall(kNotLoaded, {files1, setupExe});
            trailer.Files1End = position(files1) - 1;
        }
        uint8_t bytes[SelfExtractTrailerSize];
        trailer.Encode(bytes);
        // A file that the reader would refuse is not made at all (an empty loading
        // program or setup.1, a file beyond 2 GB).
        SelfExtractTrailer check;
        // The trailer is not written yet, so its size is added to get the length that a reader
        // will see.
        int64_t size = out.GetSize() + SelfExtractTrailerSize;
        if (!SelfExtractTrailer::Decode(bytes, size, check) || size > INT32_MAX)
            throw IEInstall(kNotLoaded, {withFiles1 ? files1 : setup1, setupExe});
        if (out.Write(bytes, SelfExtractTrailerSize) != SelfExtractTrailerSize)
            throw IEInstall(kNotLoaded, {withFiles1 ? files1 : setup1, setupExe});
    }
    // Until this point the work has gone to the work file, so an exception above comes before the
    // executable is replaced.
    if (!work.Commit(setupExe)) throw ENrvnCompress(Format("Cannot create the file %s", {setupExe}));
}

void SetSelfExtractOffset(TNrvnCompress& compressor, const SelfExtractTrailer& trailer) {
    SetArchiveRange(compressor, trailer.Files1Start, trailer.Files1End);
}

// ---- parts of the executable ----------------------------------------------------------

void CopyFileRange(const String& source, int64_t first, int64_t count, const String& target,
                   const String& errorMessage, const std::function<void()>& afterBlock) {
    TOwned<TFileStream> file = OpenForReading(source);
    TNrvnNormalHandleStream in(file->Handle());
    // A start beyond the end of the file may pass this check, but the copy then finds no bytes and
    // reports a short read.
    if (in.Seek(first, soFromBeginning) != first) throw IEInstall("Cannot read the file %s", {source});
    // Declared first, so that the target is closed before the guard deletes it.
    TPartialFile partial(target);
    TOwned<TFileStream> out;
    try {
        // Creating the file empties one that already exists, so from here on the old content
        // cannot be kept.
        out.reset(new TFileStream(target, fmCreate));
    } catch (const EStreamError&) {
        throw IEInstall(errorMessage);
    }
    partial.Arm();
    TNrvnNormalHandleStream dest(out->Handle());
    // An exception from the callback also leaves the guard armed, so stopping the copy that way
    // removes the partial target.
    TCopyResult result = CopyBlocks(in, dest, count, afterBlock);
    if (result == TCopyResult::ShortRead) throw IEInstall("Cannot read the file %s", {source});
    if (result == TCopyResult::ShortWrite) throw IEInstall(errorMessage);
    // Reached only when all bytes were copied; the errors above leave the guard armed.
    partial.Keep();
}
