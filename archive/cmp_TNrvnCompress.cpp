#include "cmp_TNrvnCompress.h"

#include "Classlib.h"
#include "TApplication.h"
#include "cmp_TVersion.h"
#include "routines_API.h"
#include "routines_LittleEndian.h"
#include "routines_Strings.h"
#include "routines_WorkFile.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <utility>

IMPLEMENT_CLASS(TFileHeader, TObject, nullptr)
IMPLEMENT_CLASS(TFileHeaders, TObject, nullptr)
IMPLEMENT_COMPONENT(TNrvnCompress, TComponent, &TNrvnCompress::Publish)

namespace {

const char* const kCorruptHeaders =
    "Could not read the file headers for the compressed file. The Archive file could possible be corrupt";
const char* const kWriteHeaders = "Could not write the file headers for the compressed file";
const char* const kAborted = "Operation aborted by user";

constexpr int32_t kInputBlock = 65536;   // archive bytes read per inflate input block
// Bytes written per extraction progress report. Every report travels up through the
// file's containers to the progress windows: in 4 KB steps an installation spent
// more time reporting than writing.
constexpr int32_t kOutputBlock = 65536;
constexpr int32_t kCopyBlock = 8192;     // plain copy
// Sizes and positions are stored as signed 32-bit numbers, so a member ends at 2147483647 bytes.
constexpr int64_t kMaxMemberSize = INT32_MAX;

[[noreturn]] void Corrupt() { throw ENrvnCompress(kCorruptHeaders); }

// Runs an action when the scope ends; the actions only reset fields.
template <class F>
class TFinally {
public:
    explicit TFinally(F f) : FAction(std::move(f)) {}
    // Runs on a normal exit and on an exception alike. The action must not throw, because an
    // exception leaving a destructor ends the program.
    ~TFinally() { FAction(); }
    // A copy would run the action a second time.
    TFinally(const TFinally&) = delete;
    TFinally& operator=(const TFinally&) = delete;

private:
    F FAction;
};

// A text into its stored field, cut to the field's width.
template <size_t N>
uint8_t PutStoredText(char (&field)[N], const String& text) {
    size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n);
    field[n] = 0;
    return static_cast<uint8_t>(n);
}

// Reads until Count bytes arrived or the stream ends.
int32_t ReadUpTo(TStream& stream, void* buffer, int32_t count) {
    auto* p = static_cast<uint8_t*>(buffer);
    int32_t done = 0;
    while (done < count) {
        // A stream may deliver less than was asked, so reading goes on behind the bytes that have
        // arrived. Callers compare the returned count with what they need.
        int32_t n = stream.Read(p + done, count - done);
        if (n <= 0) break;
        done += n;
    }
    return done;
}

// Puts the count into bytes 0 to 3 and the disk-set flag into byte 4 at the very beginning of the
// stream, and leaves the position just behind them. CreateArchive and the spanned part of
// SaveToStream go on writing from there.
void WriteArchiveStart(TStream& stream, int32_t count, bool spanned) {
    uint8_t start[ArchiveStartSize];
    PutInt32(start, count);
    start[4] = spanned ? 1 : 0;
    if (stream.Seek(0, soFromBeginning) != 0 || stream.Write(start, ArchiveStartSize) != ArchiveStartSize)
        throw ENrvnCompress(kWriteHeaders);
}

// Only the first ";"-separated item of a list line names a member.
String FirstItem(const String& line) { return GetItem(line, 1, ';'); }


// Holds a value at the 32-bit limits instead of letting it wrap: 3000000000 becomes 2147483647.
int32_t Clamp32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Lets the application handle the messages waiting for it, so that progress windows
// repaint and a Cancel button can set Abort. Looking into the message queue costs far
// more than a block of work, so between blocks it is done at most every 20 ms.
void ProcessMessages() {
    constexpr DWORD kInterval = 20;
    static DWORD last = 0;
    // Lets the first call through whatever the tick count is; without it, last = 0 could hold
    // messages back just after the system's start.
    static bool pumped = false;
    DWORD now = GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF8 to 0x0000000C
    // it is 20, so the messages are handled.
    if (pumped && now - last < kInterval) return;
    pumped = true;
    // Set before the messages run, so that a handler that leads back here within the interval does
    // not pump again.
    last = now;
    if (Application) Application->ProcessMessages();
}

// Opens a file without locking others out and turns a stream error into ENrvnCompress. The message
// must contain one %s, which receives the file name.
TOwned<TFileStream> OpenShared(const String& fileName, unsigned access, const char* message) {
    try {
        return TOwned<TFileStream>(new TFileStream(fileName, access | fmShareDenyNone));
    } catch (const EStreamError&) {
        throw ENrvnCompress(Format(message, {fileName}));
    }
}

// zlib's inflate state for one member.
struct TInflater {
    z_stream Z{};
    TInflater() {
        UseZlibBlockStore(Z);
        if (inflateInit(&Z) < 0) throw EDecompressionError("error");
    }
    ~TInflater() { inflateEnd(&Z); }
    TInflater(const TInflater&) = delete;
    TInflater& operator=(const TInflater&) = delete;
};

}  // namespace

// Gives a rounded percentage between 0 and limit, with halves going to the even number: 1 of 8 is
// 12.5 and gives 12, 3 of 8 is 37.5 and gives 38. An empty whole gives 0 instead of a division by
// zero. The limit must not exceed 255, since the result is one byte.
uint8_t PercentOf(int64_t part, int64_t whole, int limit) {
    if (whole <= 0) return 0;
    int64_t percent = RoundHalfEven(static_cast<double>(part) * 100.0 / static_cast<double>(whole));
    return static_cast<uint8_t>(std::clamp<int64_t>(percent, 0, limit));
}

// Adds in 64 bits before clamping, so 2147483000 + 1000 stops at 2147483647 instead of turning
// negative.
int32_t AddClamped(int32_t total, int64_t amount) { return Clamp32(static_cast<int64_t>(total) + amount); }

String MemberNamePart(const String& path) { return StoredNamePart(path.c_str()); }

// The volume number replaces the extension: volume 3 of "data.1" is "data.3".
String VolumeFileName(const String& fileName, int volume) { return ChangeFileExt(fileName, "." + IntToStr(volume)); }

namespace {

// Windows opens a device for these names in any directory, whatever extension and
// trailing blanks follow them: a device would be taken for an existing file, and
// reading its version would wait for ever.
bool IsDeviceName(const String& name) {
    String base = name.substr(0, name.find('.'));
    base.erase(base.find_last_not_of(' ') + 1);
    base = UpperCase(base);
    if (base == "AUX" || base == "CON" || base == "PRN" || base == "NUL") return true;
    return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) && base[3] >= '1' &&
           base[3] <= '9';
}

// A name that stands for a file of its own in a directory.
bool IsFileName(const String& name) {
    return !Trim(name).empty() && name != "." && name != ".." && !IsDeviceName(name);
}

}  // namespace

TDateTime StoredFileDate(HANDLE file) { return StoredFileDate(FileGetDate(file)); }

TDateTime StoredFileDate(int fileDate) { return fileDate == -1 ? 0 : FileDateToDateTime(fileDate); }

void CheckExtractName(const String& name) {
    if (!IsFileName(MemberNamePart(name)))
        throw ENrvnCompress(Format("The name <%s> cannot be the name of an extracted file", {name}));
}

// ---- TFileHeaderRecord -------------------------------------------------------------

TStoredHeader TFileHeaderRecord::Stored() const {
    TStoredHeader h;
    h.MemberNumber = MemberNumber;
    h.FileDate = FileDate;
    h.LastVolume = LastVolume;
    h.LastDataByte = LastDataByte;
    h.FilePathLength = PutStoredText(h.FilePath, FilePath);
    h.NextHeader = NextHeader;
    h.UncompressedSize = UncompressedSize;
    h.FirstDataByte = FirstDataByte;
    h.CompressedSize = CompressedSize;
    h.FirstVolume = FirstVolume;
    h.FileVersionLength = PutStoredText(h.FileVersion, FileVersion);
    return h;
}

TFileHeaderRecord TFileHeaderRecord::FromStored(const TStoredHeader& h) {
    TFileHeaderRecord r;
    r.MemberNumber = h.MemberNumber;
    r.FileDate = h.FileDate;
    r.LastVolume = h.LastVolume;
    r.LastDataByte = h.LastDataByte;
    r.FilePath.assign(h.FilePath, h.FilePathLength);
    r.NextHeader = h.NextHeader;
    r.UncompressedSize = h.UncompressedSize;
    r.FirstDataByte = h.FirstDataByte;
    r.CompressedSize = h.CompressedSize;
    r.FirstVolume = h.FirstVolume;
    r.FileVersion.assign(h.FileVersion, h.FileVersionLength);
    return r;
}

void TFileHeaderRecord::Encode(uint8_t (&bytes)[FileHeaderSize]) const { EncodeStoredHeader(Stored(), bytes); }

TFileHeaderRecord TFileHeaderRecord::Decode(const uint8_t (&bytes)[FileHeaderSize]) {
    TStoredHeader h;
    if (!DecodeStoredHeader(bytes, h)) Corrupt();
    return FromStored(h);
}

// ---- TFileHeader -----------------------------------------------------------------

void TFileHeader::LoadFromFile(const String& line) {
    String path = FirstItem(line);
    if (static_cast<int>(path.size()) > MaxStoredPathLength)
        throw ENrvnCompress(Format("The path %s is longer than %d characters and cannot be stored in an archive",
                                   {path, MaxStoredPathLength}));
    FilePath = path;
    // Size and date from one look-up: the file is opened once, to be compressed, and a
    // file that cannot be opened fails there with the same message.
    TFileFacts facts = QueryFile(path);
    if (!facts.Exists) throw ENrvnCompress(Format("Cannot open the file %s", {path}));
    if (facts.Size > kMaxMemberSize)
        throw ENrvnCompress(Format("The file %s is 2 GB or larger and cannot be stored in an archive", {path}));
    UncompressedSize = static_cast<int32_t>(facts.Size);
    FileDate = StoredFileDate(facts.Date);
}

void TFileHeader::ReadVersion(HANDLE file) {
    VersionReader().SetCheckedFileName(FilePath, TVersionResource::IsImageFile(file));
    FileVersion = VersionReader().VersionInfo()->FileVersion.substr(0, MaxStoredVersionLength);
}

void TFileHeader::LoadFromStream(TStream& stream) {
    uint8_t bytes[FileHeaderSize];
    if (ReadUpTo(stream, bytes, FileHeaderSize) != FileHeaderSize) Corrupt();
    // Replaces only the stored part of the object; InArchive is not among the bytes and is set
    // separately.
    static_cast<TFileHeaderRecord&>(*this) = Decode(bytes);
    // Makes AddMembers pass over this header, since its data is in the archive already.
    InArchive = true;
}

void TFileHeader::SaveToStream(TStream& stream) const {
    uint8_t bytes[FileHeaderSize];
    Encode(bytes);
    if (stream.Write(bytes, FileHeaderSize) != FileHeaderSize) throw ENrvnCompress(kWriteHeaders);
}

// Fills the fields of a single file and leaves the totals alone, so it can follow GetTotalStats on
// the same record.
void TFileHeader::GetFileStats(TlzhFileStats& stats) const {
    stats.FileName = FilePath;
    stats.UncompressedSize = UncompressedSize;
    stats.CompressedSize = CompressedSize;
    stats.FileDone = 0;
    stats.FilePercent = 0;
    stats.Finished = false;
    // The compressed size as a percentage of the original. Small files can grow, so it may pass
    // 100: 30 bytes for a file of 10 would be 300 and is held at 255.
    stats.Ratio = PercentOf(CompressedSize, UncompressedSize, 255);
    stats.Header = Record();
}

bool TFileHeader::IsValid() const {
    return IsValidStoredPath(FilePath.data(), static_cast<int>(FilePath.size()));
}

// ---- TFileHeaders ----------------------------------------------------------------

TFileHeader* TFileHeaders::GetFileHeaders(int index) const {
    if (index < 0 || index >= Count())
        throw ENrvnCompress(Format("%d is an invalid TFileHeader index in TFileHeaders.GetFileHeaders", {index}));
    // The list keeps ownership; the pointer is good only until the headers are cleared.
    return FItems[index].get();
}

void TFileHeaders::Add(TOwned<TFileHeader> header) {
    if (!header || !header->IsValid()) throw ENrvnCompress("Tried to add an invalid file header");
    FSumCompressed += header->CompressedSize;
    FSumUncompressed += header->UncompressedSize;
    FItems.push_back(std::move(header));
    FIndexValid = false;
}

void TFileHeaders::Clear() {
    FItems.clear();
    FIndex.clear();
    FIndexValid = false;
    FSumCompressed = FSumUncompressed = 0;
}

void TFileHeaders::BuildFromList(const TStrings& list, bool append) {
    // When appending, the headers already loaded stay in front, which keeps the order of the table
    // equal to the order in the file.
    if (!append) Clear();
    for (int i = 0; i < list.Count(); ++i) {
        TOwned<TFileHeader> header(new TFileHeader());
        header->LoadFromFile(list[i]);
        // Counts from 1 within this list. Lookups go by path and by place in FItems, not by this
        // number.
        header->MemberNumber = i + 1;
        Add(std::move(header));
    }
}

// Accepts a whole list line and cuts it at the first semicolon, whereas FindPath takes its
// argument as the path itself.
int TFileHeaders::IndexOf(const String& name) const { return FindPath(FirstItem(name)); }

// An installation looks up every one of its files: the members are found through an
// index of their paths, so that a large archive is not walked once per file. A path
// changed after the index was made is still found by the walk, which then renews it.
int TFileHeaders::FindPath(const String& path) const {
    if (!FIndexValid) RebuildIndex();
    auto found = FIndex.find(UpperCase(path));
    // The entry counts only if its position still exists and the header there still has this path;
    // otherwise the walk below decides.
    if (found != FIndex.end() && found->second < Count() && CompareText(FItems[found->second]->FilePath, path) == 0)
        return found->second;
    for (int i = 0; i < Count(); ++i)
        if (CompareText(FItems[i]->FilePath, path) == 0) {
            // The index missed a path that is there, so it is out of date; the next lookup
            // rebuilds it.
            FIndexValid = false;
            return i;
        }
    // A path that is not in the table costs a full walk each time, as a miss proves nothing about
    // the index.
    return -1;
}

void TFileHeaders::RebuildIndex() const {
    // emplace keeps an existing key: with "A.TXT" at 0 and "a.txt" at 2, the key "A.TXT" stays at
    // 0.
    FIndex.clear();
    // The first member of a path is the one found.
    for (int i = 0; i < Count(); ++i) FIndex.emplace(UpperCase(FItems[i]->FilePath), i);
    FIndexValid = true;
}

void TFileHeaders::GetTotalSizes(TlzhFileStats& stats) const {
    stats.TotalCompressed = Clamp32(FSumCompressed);
    stats.TotalUncompressed = Clamp32(FSumUncompressed);
}

void TFileHeaders::SetCompressedSize(TFileHeader& header, int32_t size) {
    FSumCompressed += static_cast<int64_t>(size) - header.CompressedSize;
    header.CompressedSize = size;
}

int TFileHeaders::FirstNotInArchive() const {
    int first = Count();
    while (first > 0 && !FItems[first - 1]->InArchive) --first;
    return first;
}

void TFileHeaders::GetTotalStats(TlzhFileStats& stats) const {
    // Starts the progress of a whole run at zero. The fields of the current file are left to
    // TFileHeader::GetFileStats.
    stats.TotalDone = 0;
    stats.TotalPercent = 0;
    stats.Finished = false;
    GetTotalSizes(stats);
    stats.TotalRatio = PercentOf(stats.TotalCompressed, stats.TotalUncompressed, 255);
}

namespace {

bool ReadFromStream(void* source, int64_t position, void* buffer, int32_t count) {
    auto& stream = *static_cast<TStream*>(source);
    return stream.Seek(position, soFromBeginning) == position && ReadUpTo(stream, buffer, count) == count;
}

}  // namespace

void TFileHeaders::LoadFromStream(TStream& stream, int64_t offset, int64_t limit) {
    Clear();
    TStoredTable table(&ReadFromStream, &stream, offset, limit < 0 ? stream.Size() : limit);
    switch (table.Start()) {
    case trGood: break;
    case trNoCount: throw ENrvnCompress("Could not read the file header count for the compressed file");
    case trCorrupt: Corrupt();
    }
    Spanned = table.Spanned();
    for (int32_t i = 0; i < table.Count(); ++i) {
        TStoredHeader stored;
        if (table.Next(stored) != trGood) Corrupt();
        TOwned<TFileHeader> header(new TFileHeader());
        static_cast<TFileHeaderRecord&>(*header) = TFileHeaderRecord::FromStored(stored);
        header->InArchive = true;
        Add(std::move(header));
    }
}

void TFileHeaders::SaveToStream(TStream& stream) {
    WriteArchiveStart(stream, Count(), Spanned);
    // In a single archive AddOneMember has written each header beside its data, so only the count
    // and the flag are renewed.
    if (!Spanned) return;
    for (auto& h : FItems) {
        int64_t position = stream.Position();
        // In a disk set the whole table stands at the front of volume 1, so the next header begins
        // where this one ends.
        h->NextHeader = Clamp32(position + FileHeaderSize);
        h->SaveToStream(stream);
    }
}

// ---- TNrvnCompress: the component ------------------------------------------------------

void TNrvnCompress::Create(TComponent* owner) {
    inherited::Create(owner);
    FFilesToProcess.reset(new TStringList());
    FHeaders.reset(new TFileHeaders());
}

void TNrvnCompress::Destroy() {
    ForgetSource();
    FFilesToProcess.reset();
    FHeaders.reset();
    inherited::Destroy();
}

// Publishes the properties and events by name for form descriptions, so a name changed here no
// longer matches the descriptions that use it.
void TNrvnCompress::Publish(TPropertyTable& table) {
    TPublisher<TNrvnCompress> p(table);
    p.Boolean("Abort", &TNrvnCompress::Abort, &TNrvnCompress::Abort);
    p.Str("CompressedFile", &TNrvnCompress::CompressedFile, &TNrvnCompress::SetCompressedFile);
    p.Enum<TCompressionLevel>("CompressionLevel", CompressionLevelInfo, &TNrvnCompress::CompressionLevel,
                              &TNrvnCompress::CompressionLevel, colMax);
    p.Str("ExtractDirectory", &TNrvnCompress::ExtractDirectory, &TNrvnCompress::ExtractDirectory);
    p.Object("FilesToProcess", &TNrvnCompress::FilesToProcess);
    p.Integer("Offset", &TNrvnCompress::Offset, &TNrvnCompress::Offset);
    p.Enum<TOverwriteType>("Overwrite", OverwriteTypeInfo, &TNrvnCompress::Overwrite, &TNrvnCompress::Overwrite);
    p.Event("OnAborted", &TNrvnCompress::OnAborted);
    p.Event("OnAfterAdding", &TNrvnCompress::OnAfterAdding);
    p.Event("OnBeforeAdding", &TNrvnCompress::OnBeforeAdding);
    p.Event("OnAfterExtracting", &TNrvnCompress::OnAfterExtracting);
    p.Event("OnBeforeExtracting", &TNrvnCompress::OnBeforeExtracting);
    p.Event("OnFullDisk", &TNrvnCompress::OnFullDisk);
    p.Event("OnListing", &TNrvnCompress::OnListing);
    p.Event("OnNewDisk", &TNrvnCompress::OnNewDisk);
    p.Event("OnReplace", &TNrvnCompress::OnReplace);
    p.Event("OnStatus", &TNrvnCompress::OnStatus);
}

void TNrvnCompress::SetCompressedFile(const String& value) {
    if (CompareText(value, FCompressedFile) == 0) return;
    // The volumes of one disk set share the table read from the first.
    if (HeadersLoaded) HeadersLoaded = CompareText(ChangeFileExt(value, ".1"), ChangeFileExt(FCompressedFile, ".1")) == 0;
    // The table kept after adding is the written archive's, not this one's.
    if (Operation == 1) Operation = 0;
    ForgetSource();
    FCompressedFile = value;
}

void TNrvnCompress::SetFilesToProcess(TStrings* value) {
    if (!value) {
        FFilesToProcess->Clear();
        return;
    }
    // Blank lines are removed from the caller's own list, not from a copy. Going backwards keeps
    // the remaining indexes right after each deletion.
    for (int i = value->Count() - 1; i >= 0; --i)
        if (Trim(value->Get(i)).empty()) value->Delete(i);
    FFilesToProcess->Assign(value);
}

// Returns only if a handler was there to make room; the caller may then try the write again.
// Without a handler it throws.
void TNrvnCompress::DiskFull() {
    if (!OnFullDisk.Assigned()) throw EncDiskFull("The disk is full");
    OnFullDisk(this);
}

// ---- reading the table ----------------------------------------------------------------

int64_t TNrvnCompress::ArchiveLimit(TStream& stream) const {
    int64_t size = stream.Size();
    // Cuts the archive off at Offset + ArchiveLength, but not beyond the stream: offset 1000 and
    // length 500 give 1500 in a file of 5000 bytes, and 1200 in one of 1200. A length of 0 means
    // up to the end of the file.
    if (ArchiveLength > 0) return std::min<int64_t>(size, static_cast<int64_t>(Offset) + ArchiveLength);
    return size;
}

void TNrvnCompress::LoadTable(TStream& stream, int64_t offset) {
    // The table about to be loaded replaces the one that NoteWrittenTable vouched for.
    FWrittenFile.clear();
    try {
        FHeaders->LoadFromStream(stream, offset, ArchiveLimit(stream));
    } catch (const Exception&) {
        // The various reading and checking errors end as one message for the user.
        throw ENrvnCompress(kCorruptHeaders);
    }
}

void TNrvnCompress::ReadHeaders() {
    const char* message = "Cannot open the compressed file %s";
    if (!FileExists(FCompressedFile)) throw ENrvnCompress(Format(message, {FCompressedFile}));
    TOwned<TFileStream> file = OpenShared(FCompressedFile, fmOpenRead, message);
    LoadTable(*file, Offset);
    // Set last, so that a failed read does not leave a table marked as loaded.
    HeadersLoaded = true;
}

void TNrvnCompress::EnsureHeaders() {
    // Operation 1 is set while adding. The table in memory is then the one being built or just
    // written, and a handler that asks for the file count must not cause it to be replaced from
    // disk.
    if (!HeadersLoaded && Operation != 1) ReadHeaders();
}

int TNrvnCompress::FileCount() {
    EnsureHeaders();
    return FHeaders->Count();
}

void TNrvnCompress::GetFileStats(int index, TlzhFileStats& stats) {
    EnsureHeaders();
    if (index < 0 || index >= FHeaders->Count())
        throw ENrvnCompress(Format("Tried to access the %dth file. This file is not defined", {index}));
    // Totals first, then the file's own fields; both go into the shared Stats, so its progress
    // counts start again at zero.
    FHeaders->GetTotalStats(Stats);
    FHeaders->GetFileHeaders(index)->GetFileStats(Stats);
    stats = Stats;
}

int TNrvnCompress::IndexOf(const String& fileName) {
    if (!HeadersLoaded) ReadHeaders();
    return FHeaders->FindPath(fileName);
}

// ---- running an operation ---------------------------------------------------------------

template <class F>
bool TNrvnCompress::RunOperation(F body, bool silentAbortEnds) {
    try {
        body();
        return true;
    } catch (const EncAborted&) {
        Abort = true;
        OnAborted(this);
    } catch (const EAbort&) {
        // A handler cancelled the step quietly.
        if (!silentAbortEnds) {
            Abort = true;
            throw;
        }
    } catch (...) {
        Abort = true;
        throw;
    }
    return false;
}

void TNrvnCompress::WriteAll(TStream& stream, const void* buffer, int32_t count) {
    // A failed write may return a negative count, which is treated as nothing written.
    int32_t done = std::max(stream.Write(buffer, count), 0);
    if (done == count) return;
    DiskFull();
    int32_t rest = count - done;
    // After DiskFull returns, only the remainder is written, once: if 1000 of 4096 bytes went out,
    // 3096 follow from buffer + 1000. A second short write ends the operation.
    if (stream.Write(static_cast<const uint8_t*>(buffer) + done, rest) != rest) throw EncDiskFull("The disk is full");
}

// Takes the wholes as arguments because extraction counts uncompressed bytes and splitting counts
// compressed ones.
void TNrvnCompress::ReportProgress(int32_t bytes, int32_t fileWhole, int32_t totalWhole) {
    Stats.FileDone = AddClamped(Stats.FileDone, bytes);
    Stats.TotalDone = AddClamped(Stats.TotalDone, bytes);
    Stats.FilePercent = PercentOf(Stats.FileDone, fileWhole);
    Stats.TotalPercent = PercentOf(Stats.TotalDone, totalWhole);
    OnStatus(this, Stats);
}

// ---- extracting --------------------------------------------------------------------------

void TNrvnCompress::Extract() {
    Abort = false;
    Operation = 2;
    DestStream = nullptr;
    SourceStream = nullptr;
    TFinally done([this] {
        FFilesToProcess->Clear();
        DestFileName.clear();
        DestStream = nullptr;
        SourceStream = nullptr;
        FFreshTarget = nullptr;
    });
    RunOperation([this] {
        if (!HeadersLoaded) ReadHeaders();
        Volume = 0;
        FHeaders->GetTotalStats(Stats);
        for (int i = 0; i < FFilesToProcess->Count(); ++i) ExtractMember(FFilesToProcess->Get(i));
    });
}

String TNrvnCompress::TargetName() const {
    CheckExtractName(DestFileName);
    return AddBackslash(ExtractDirectory) + MemberNamePart(DestFileName);
}

void TNrvnCompress::ExtractMember(const String& line) {
    TFinally clearName([this] { DestFileName.clear(); });
    int index = FHeaders->IndexOf(line);
    if (index < 0)
        throw ENrvnCompress(Format("The file <%s> was not found in the archive <%s>", {line, FCompressedFile}));
    CurrentHeader = FHeaders->GetFileHeaders(index);
    CurrentHeader->GetFileStats(Stats);
    if (Trim(DestFileName).empty()) {
        DestFileName = MemberNamePart(CurrentHeader->FilePath);
        if (!IsFileName(DestFileName))
            throw ENrvnCompress(Format("The stored path <%s> names no file that can be extracted",
                                       {CurrentHeader->FilePath}));
    }
    OnBeforeExtracting(this, Stats);
    String target = TargetName();
    // Where no file is, the member is written under its own name, created
    // exclusively: there is nothing to compare, and nothing to keep safe that a work
    // file and a move would protect.
    TNewFile* given = FFreshTarget;
    FFreshTarget = nullptr;
    if (given && given->Made() && CompareText(given->Name(), target) == 0) {
        ExtractTo(target, given);
        return;
    }
    TNewFile fresh;
    switch (fresh.Create(target)) {
    case TNewFile::nfCreated: ExtractTo(target, &fresh); return;
    case TNewFile::nfFailed: throw ENrvnCompress(Format("Cannot create the file %s", {target}));
    case TNewFile::nfExists: break;
    }
    uint8_t decision = TVersionResource::IsHeaderNewer(CurrentHeader->FileVersion, target, CurrentHeader->FileDate,
                                                       OverwriteTypeToMode(Overwrite));
    if (decision == vcFailed) throw ENrvnCompress("Error comparing file versions in TNrvnCompress");
    if (decision != vcReplace) {
        Stats.Finished = true;
        OnStatus(this, Stats);
        return;
    }
    if (OnReplace.Assigned()) {
        OnReplace(this, Stats);
        target = TargetName();
    }
    ExtractTo(target, nullptr);
}

// Fresh: the new file made for the target; none: the target's old file is replaced
// by a work file only once the member is complete.
void TNrvnCompress::ExtractTo(const String& target, TNewFile* fresh) {
    const TFileHeader& h = *CurrentHeader;
    TOwned<TStream> source;
    String volumeName = FCompressedFile;
    const bool single = h.FirstVolume == 0 && !FHeaders->Spanned;
    // A file kept open for adding is read as well.
    bool keptWritable = false;
    if (single && FKeptSource && CompareText(FKeptSourceName, volumeName) == 0) {
        keptWritable = FKeptWritable;
        source = std::move(FKeptSource);
    } else {
        ForgetSource();
        OpenDisk(source, h.FirstVolume == 0 ? 1 : h.FirstVolume, fmOpenRead, volumeName);
    }
    Volume = h.FirstVolume;
    std::optional<TWorkFile> work;
    if (!fresh) {
        String dir = ExtractFileDir(target);
        if (!dir.empty() && !ForceDirectories(dir)) throw ENrvnCompress(Format("Cannot create the file %s", {target}));
        work.emplace(dir, target);
    }
    HANDLE handle = fresh ? fresh->Handle() : work->Handle();
    TNrvnNormalHandleStream dest(handle);
    DestStream = &dest;
    SourceStream = source.get();
    TFinally detach([this] {
        DestStream = nullptr;
        SourceStream = nullptr;
    });
    FSourcePos = static_cast<int64_t>(Offset) + h.FirstDataByte;
    if (source->Seek(FSourcePos, soFromBeginning) != FSourcePos) Corrupt();
    DecompressFile(source, volumeName);
    int date = DateTimeToFileDate(h.FileDate);
    if (date != 0 && !FileSetDate(handle, date)) throw ENrvnCompress("Cannot set the date of the file just extracted.");
    if (!(fresh ? fresh->Keep() : work->Commit(target)))
        throw ENrvnCompress(Format("Cannot create the file %s", {target}));
    if (single) Keep(std::move(source), volumeName, keptWritable);
    Stats.Finished = true;
    OnStatus(this, Stats);
}

void TNrvnCompress::KeepArchiveOpen(bool keep) {
    FKeepSource = keep;
    if (!keep) ForgetSource();
}

void TNrvnCompress::Keep(TOwned<TStream> file, const String& fileName, bool writable) {
    if (!FKeepSource) return;
    FKeptSource = std::move(file);
    FKeptSourceName = fileName;
    FKeptWritable = writable;
}

void TNrvnCompress::ForgetSource() {
    FKeptSource.reset();
    FKeptSourceName.clear();
    FKeptWritable = false;
}

// Gives the position just behind the member's data in the current volume: a last byte of 999 with
// offset 0 gives 1000. While the member continues on a later volume it gives -1, as everything up
// to the end of this volume belongs to it.
int64_t TNrvnCompress::MemberEnd() const {
    const TFileHeader& h = *CurrentHeader;
    if (Volume < h.LastVolume) return -1;
    return static_cast<int64_t>(Offset) + h.LastDataByte + 1;
}

int32_t TNrvnCompress::ReadMemberBlock(TStream& source, uint8_t* buffer) {
    int64_t end = MemberEnd();
    int32_t want = kInputBlock;
    if (end >= 0) {
        if (FSourcePos >= end) return 0;
        // Stops at the member's end so that the next header is not fed to inflate. With an end at
        // 70000 and a position of 65536, 4464 bytes are asked for, and the call after that returns
        // 0.
        want = static_cast<int32_t>(std::min<int64_t>(want, end - FSourcePos));
    }
    int32_t n = ReadUpTo(source, buffer, want);
    FSourcePos += n;
    return n;
}

// Tells DecompressFile whether stored bytes remain behind the end of the compressed stream.
bool TNrvnCompress::MemberInputLeft() const {
    int64_t end = MemberEnd();
    return end < 0 || FSourcePos < end;
}

void TNrvnCompress::DecompressFile(TOwned<TStream>& source, String& volumeName) {
    const TFileHeader& h = *CurrentHeader;
    TInflater inflater;
    z_stream& z = inflater.Z;
    std::vector<uint8_t> input(kInputBlock), output(kOutputBlock);
    bool ended = false;
    for (;;) {
        // Each round offers an empty output block, fills it as far as the input allows, and writes
        // what came out.
        z.next_out = output.data();
        z.avail_out = kOutputBlock;
        while (z.avail_out > 0 && !ended) {
            if (z.avail_in == 0) {
                z.avail_in = static_cast<uInt>(ReadMemberBlock(*source, input.data()));
                z.next_in = input.data();
                // No more bytes on this volume. What was already decompressed is still written
                // below before another volume is opened.
                if (z.avail_in == 0) break;
            }
            // Called with both input and room for output, so an error does not come merely from an
            // empty or full buffer.
            int result = inflate(&z, Z_NO_FLUSH);
            // A stream that asks for a preset dictionary can go no further: no
            // archive member has one.
            if (result < 0 || result == Z_NEED_DICT) throw EDecompressionError("error");
            ended = result == Z_STREAM_END;
        }
        // Tested before the write, so an abort set during the last pumping of messages adds
        // nothing more to the file.
        if (Abort) throw EncAborted(kAborted);
        ProcessMessages();
        int32_t have = kOutputBlock - static_cast<int32_t>(z.avail_out);
        if (have > 0) {
            // Output beyond the stored size is damage; it is not written at all.
            if (static_cast<int64_t>(Stats.FileDone) + have > h.UncompressedSize) SizeMismatch();
            WriteAll(*DestStream, output.data(), have);
            ReportProgress(have, h.UncompressedSize, Stats.TotalUncompressed);
            // Only a round without output gets past this point, which means that the input of this
            // volume is used up or the stream has ended.
            continue;
        }
        if (ended || Volume >= h.LastVolume) break;
        ++Volume;
        OpenDisk(source, Volume, fmOpenRead, volumeName);
        SourceStream = source.get();
        // A continued member resumes at the first byte of the next volume. The inflate state is
        // kept, as the volumes carry one unbroken stream.
        FSourcePos = 0;
        if (source->Seek(0, soFromBeginning) != 0) Corrupt();
    }
    // Three signs of damage: the stream has no end, bytes are left over in the input block, or
    // bytes of the member were not read at all.
    if (!ended || z.avail_in > 0 || MemberInputLeft())
        throw ENrvnCompress(Format("The compressed data of the file %s are damaged", {h.FilePath}));
    // Catches output that is too short; output that is too long was stopped in the loop.
    if (Stats.FileDone != h.UncompressedSize) SizeMismatch();
}

void TNrvnCompress::SizeMismatch() const {
    throw ENrvnCompress(
        Format("The decompressed file's size does not match with the actual size of the file.  The file is %s",
               {CurrentHeader->FilePath}));
}

void TNrvnCompress::OpenDisk(TOwned<TStream>& stream, int diskNumber, unsigned mode, String& fileName) {
    // The handler is asked for a missing disk up to four times. A file that is there but cannot be
    // opened fails at once.
    for (int attempt = 1; attempt <= 4; ++attempt) {
        // Closes the previous volume first, so that its disk can be taken out.
        stream.reset();
        // fileName goes in and out: the next volume is looked for in the directory where the last
        // one was found.
        if (FHeaders->Spanned) fileName = VolumeFileName(fileName, diskNumber);
        if (!FileExists(fileName)) {
            if (!OnNewDisk.Assigned())
                throw ENrvnCompress(Format("Could not open the correct disk file %d", {diskNumber}));
            String path = ExcludeTrailingBackslash(ExtractFilePath(fileName));
            OnNewDisk(this, diskNumber, path);
            // Only the directory comes from the handler; the volume's file name stays as derived.
            fileName = AddBackslash(path) + ExtractFileName(fileName);
        }
        if (FileExists(fileName)) {
            stream = OpenShared(fileName, mode, "Cannot open the compressed file %s");
            return;
        }
    }
    throw ENrvnCompress(Format("Disk %d was not inserted: the file %s is still missing", {diskNumber, fileName}));
}

// ---- the plain copy ---------------------------------------------------------------------

// A plain copy reads no archive: Offset and ArchiveLength stay for the next read of
// the archive, which may lie inside a self-extracting file.
void TNrvnCompress::CopyFile(const String& source, const String& dest) {
    ForgetSource();
    Abort = false;
    ExtractDirectory = ExtractFileDir(dest);
    DestFileName = ExtractFileName(dest);
    TFinally clearName([this] { DestFileName.clear(); });
    String target = TargetName();
    TNewFile fresh;
    switch (fresh.Create(target)) {
    case TNewFile::nfCreated: CopyPlainFile(source, target, &fresh); return;
    case TNewFile::nfFailed: throw ENrvnCompress(Format("Cannot create the file %s", {target}));
    case TNewFile::nfExists: break;
    }
    uint8_t decision = TVersionResource::IsFileNewerByName(source, target, OverwriteTypeToMode(Overwrite));
    if (decision == vcFailed) throw ENrvnCompress("Error comparing file versions in TNrvnCompress");
    if (decision != vcReplace) return;
    if (OnReplace.Assigned()) {
        TlzhFileStats empty;
        OnReplace(this, empty);
        target = TargetName();
    }
    CopyPlainFile(source, target, nullptr);
}

// Fresh as for ExtractTo.
void TNrvnCompress::CopyPlainFile(const String& source, const String& target, TNewFile* fresh) {
    TlzhFileStats stats;
    stats.FileName = source;
    TOwned<TFileStream> in = OpenShared(source, fmOpenRead, "Cannot open the file %s");
    int date = FileGetDate(in->Handle());
    int64_t size = in->Size();
    stats.UncompressedSize = stats.TotalUncompressed = Clamp32(size);
    std::optional<TWorkFile> work;
    if (!fresh) work.emplace(ExtractFileDir(target), target);
    HANDLE handle = fresh ? fresh->Handle() : work->Handle();
    TNrvnNormalHandleStream out(handle);
    std::vector<uint8_t> buffer(kCopyBlock);
    int64_t copied = 0;
    int32_t n = 0;
    do {
        if (Abort) throw EncAborted(kAborted);
        n = ReadBlock(*in, buffer.data(), kCopyBlock, source);
        WriteAll(out, buffer.data(), n);
        copied += n;
        stats.FileDone = stats.TotalDone = Clamp32(copied);
        stats.FilePercent = stats.TotalPercent = PercentOf(copied, size);
        OnStatus(this, stats);
        ProcessMessages();
    } while (n == kCopyBlock);
    // The copy is good without its date; a date that cannot be set is no failure.
    if (date != -1) FileSetDate(handle, date);
    if (!(fresh ? fresh->Keep() : work->Commit(target)))
        throw ENrvnCompress(Format("Cannot create the file %s", {target}));
    stats.Finished = true;
    OnStatus(this, stats);
}

// Only an exception counts as a failure here and gets the file's name; a short count is returned
// as it is.
int32_t TNrvnCompress::ReadBlock(TStream& stream, uint8_t* buffer, int32_t count, const String& name) {
    try {
        return ReadUpTo(stream, buffer, count);
    } catch (const Exception&) {
        throw ENrvnCompress(Format("Cannot read the file %s", {name}));
    }
}

// ---- writing -------------------------------------------------------------------------------

bool TNrvnCompress::AddToArchive(TlzhCommand command) {
    Abort = false;
    Operation = 1;
    FHeaders->Spanned = false;
    Offset = 0;
    ArchiveLength = 0;
    SourceStream = nullptr;
    DestStream = nullptr;
    TFinally done([this] {
        FFilesToProcess->Clear();
        SourceStream = nullptr;
        DestStream = nullptr;
    });
    return RunOperation([&] {
        try {
            String dir = ExtractFileDir(FCompressedFile);
            if (!dir.empty() && !ForceDirectories(dir))
                throw ENrvnCompress(Format("Cannot create the file %s", {FCompressedFile}));
            if (command == lzcOnlyAdd && FileExists(FCompressedFile)) {
                AppendToArchive();
            } else {
                // The new archive takes the place of a file that nothing may hold.
                ForgetSource();
                CreateArchive();
            }
            HeadersLoaded = false;
            NoteWrittenTable();
        } catch (...) {
            // The archive on disk is as it was; the next reader loads its table again.
            FWrittenFile.clear();
            FHeaders->Clear();
            HeadersLoaded = false;
            Operation = 0;
            throw;
        }
    });
}

void TNrvnCompress::CreateArchive() {
    // Opens each listed file to measure it, so a missing one is noticed before any archive data is
    // written.
    FHeaders->BuildFromList(*FFilesToProcess, false);
    TWorkFile work(ExtractFileDir(FCompressedFile), FCompressedFile);
    TNrvnNormalHandleStream archive(work.Handle());
    // Holds the place at the front with a count of 0 until the members are complete.
    WriteArchiveStart(archive, 0, false);
    AddMembers(archive);
    // The count goes in last, so that no archive counts members it does not hold.
    FHeaders->SaveToStream(archive);
    // An existing archive of this name stays until here, where the finished work file takes its
    // place.
    if (!work.Commit(FCompressedFile)) throw ENrvnCompress(Format("Cannot create the file %s", {FCompressedFile}));
}

void TNrvnCompress::AppendToArchive() {
    TOwned<TStream> file;
    if (FKeptSource && FKeptWritable && CompareText(FKeptSourceName, FCompressedFile) == 0) {
        file = std::move(FKeptSource);
    } else {
        ForgetSource();
        file = OpenShared(FCompressedFile, fmOpenReadWrite, "Cannot create the file %s");
    }
    TNrvnNormalHandleStream archive(static_cast<THandleStream&>(*file).Handle());
    if (!IsWrittenTable(archive)) LoadTable(archive, 0);
    FWrittenFile.clear();
    if (FHeaders->Spanned)
        throw ENrvnCompress(Format("Members cannot be added to %s: it is the first disk of a disk set", {FCompressedFile}));
    // A member appended is found through the last member's NextHeader, which is where
    // the file ends; bytes beyond it would hide the new member or be lost.
    int64_t oldEnd = archive.GetSize();
    int n = FHeaders->Count();
    int64_t chainEnd = n == 0 ? ArchiveStartSize : FHeaders->GetFileHeaders(n - 1)->NextHeader;
    if (chainEnd != oldEnd)
        throw ENrvnCompress(Format("The archive %s holds data after its last member; nothing can be added to it",
                                   {FCompressedFile}));
    FHeaders->BuildFromList(*FFilesToProcess, true);
    try {
        if (archive.Seek(0, soFromEnd) != oldEnd) throw ENrvnCompress(kWriteHeaders);
        AddMembers(archive);
        FHeaders->SaveToStream(archive);
        Keep(std::move(file), FCompressedFile, true);
    } catch (...) {
        try {
            archive.SetSize(oldEnd);
        } catch (const Exception&) {
            // The first error is the one to report.
        }
        throw;
    }
}

namespace {

// The size and last write time of a file, false when they cannot be read.
bool FileStamp(const String& fileName, int64_t& size, uint64_t& time) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributeData(fileName, data)) return false;
    size = (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    time = (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    return true;
}

}  // namespace

// The table just written is what the archive now holds: every header is in it.
void TNrvnCompress::NoteWrittenTable() {
    FWrittenFile.clear();
    if (!FileStamp(FCompressedFile, FWrittenSize, FWrittenTime)) return;
    for (int i = FHeaders->FirstNotInArchive(); i < FHeaders->Count(); ++i)
        FHeaders->GetFileHeaders(i)->InArchive = true;
    FWrittenFile = FCompressedFile;
}

// Another archive put in its place can have the same size and time: its count, its
// flag and its last header must be those of the table too.
bool TNrvnCompress::IsWrittenTable(TStream& archive) const {
    int64_t size = -1;
    uint64_t time = 0;
    if (FWrittenFile.empty() || CompareText(FWrittenFile, FCompressedFile) != 0 ||
        !FileStamp(FCompressedFile, size, time) || size != FWrittenSize || time != FWrittenTime)
        return false;
    uint8_t start[ArchiveStartSize];
    if (archive.Seek(0, soFromBeginning) != 0 || ReadUpTo(archive, start, ArchiveStartSize) != ArchiveStartSize ||
        GetInt32(start) != FHeaders->Count() || start[4] != (FHeaders->Spanned ? 1 : 0))
        return false;
    int n = FHeaders->Count();
    if (n == 0) return true;
    int64_t position = n == 1 ? ArchiveStartSize : FHeaders->GetFileHeaders(n - 2)->NextHeader;
    uint8_t stored[FileHeaderSize], kept[FileHeaderSize];
    FHeaders->GetFileHeaders(n - 1)->Encode(kept);
    return archive.Seek(position, soFromBeginning) == position &&
           ReadUpTo(archive, stored, FileHeaderSize) == FileHeaderSize && std::memcmp(stored, kept, FileHeaderSize) == 0;
}

void TNrvnCompress::AddMembers(TStream& archive) {
    FHeaders->GetTotalStats(Stats);
    Stats.TotalCompressed = 0;
    for (int i = FHeaders->FirstNotInArchive(); i < FHeaders->Count(); ++i)
        AddOneMember(archive, *FHeaders->GetFileHeaders(i));
}

// A member's compressed data, written straight into the archive behind its header:
// the archive's writes under the component's full-disk rule, with the member's own
// size and position, so that the archive is never asked where it stands.
struct TNrvnCompress::TMemberOutput : public TStream {
    TMemberOutput(TNrvnCompress& owner, TStream& archive, int64_t start)
        : Owner(owner), Archive(archive), Start(start) {}

    int32_t Read(void*, int32_t) override { return 0; }
    int32_t Write(const void* buffer, int32_t count) override {
        if (count <= 0) return 0;
        if (Start + Written + count > INT32_MAX)
            throw ENrvnCompress(Format("The archive %s cannot grow beyond 2 GB", {Owner.FCompressedFile}));
        Owner.WriteAll(Archive, buffer, count);
        Written += count;
        return count;
    }
    // Only where it stands and its end, both the bytes written so far.
    int64_t Seek(int64_t offset, TSeekOrigin origin) override {
        if (offset != 0 && !(origin == soFromBeginning && offset == Written))
            throw ENrvnCompress("The compressed data of a member are written in one pass");
        return Written;
    }

    TNrvnCompress& Owner;
    TStream& Archive;
    int64_t Start;
    int64_t Written = 0;
};

// The member is compressed straight behind a first version of its header, which is
// written again once the data's size is known: no work file is made, written and
// copied for every member.
void TNrvnCompress::AddOneMember(TStream& archive, TFileHeader& header) {
    CurrentHeader = &header;
    TOwned<TFileStream> source = OpenShared(header.FilePath, fmOpenRead, "Cannot open the file %s");
    header.ReadVersion(source->Handle());
    int64_t headerPos = archive.Position();
    header.FirstDataByte = header.LastDataByte = header.NextHeader = 0;
    header.SaveToStream(archive);
    TMemberOutput dest(*this, archive, headerPos + FileHeaderSize);
    SourceStream = source.get();
    DestStream = &dest;
    TFinally detach([this] {
        SourceStream = nullptr;
        DestStream = nullptr;
    });
    CompressFile();
    int64_t compressed = dest.Written;
    header.FirstDataByte = static_cast<int32_t>(headerPos + FileHeaderSize);
    Stats.TotalCompressed = AddClamped(Stats.TotalCompressed, compressed);
    int64_t end = headerPos + FileHeaderSize + compressed;
    header.LastDataByte = static_cast<int32_t>(end - 1);
    header.NextHeader = static_cast<int32_t>(end);
    FHeaders->SetCompressedSize(header, Stats.CompressedSize);
    if (archive.Seek(headerPos, soFromBeginning) != headerPos) throw ENrvnCompress(kWriteHeaders);
    header.SaveToStream(archive);
    if (archive.Seek(end, soFromBeginning) != end) throw ENrvnCompress(kWriteHeaders);
    Stats.Header = header.Record();
    OnAfterAdding(this, Stats);
}

void TNrvnCompress::CompressFile() {
    TFileHeader& header = *CurrentHeader;
    header.GetFileStats(Stats);
    Stats.CompressedSize = 0;
    OnBeforeAdding(this, Stats);
    int64_t taken = 0;
    {
        TCompressionStream zip(CompressionLevel, *DestStream);
        // Each progress report goes through AddStatus, which is also where an abort breaks off the
        // compression.
        zip.OnProgress = TNotifyEvent::THandler([this](TObject* sender) { AddStatus(sender); });
        zip.CopyFrom(*SourceStream, 0);
        // Writes out what the compressor still holds, so it must come before the sizes are taken.
        zip.Finish();
        // The position counts uncompressed bytes taken in, which is why it can be compared with
        // the size in the header.
        taken = zip.Position();
    }
    // A file that changed since its header was made would give a member that
    // cannot be extracted; it is refused instead.
    if (taken != header.UncompressedSize)
        throw ENrvnCompress(Format("The file %s changed while it was being compressed", {header.FilePath}));
    Stats.CompressedSize = Clamp32(DestStream->Size());
    Stats.Ratio = PercentOf(Stats.CompressedSize, Stats.UncompressedSize, 255);
    // True only for the closing report; cleared afterwards so that OnAfterAdding and the next
    // member do not inherit it.
    Stats.Finished = true;
    AddStatus(this);
    Stats.Finished = false;
}

void TNrvnCompress::AddStatus(TObject*) {
    if (Abort) throw EncAborted(kAborted);
    ProcessMessages();
    if (!DestStream) throw ENrvnCompress("AddStatus has Nil DestFile");
    int64_t read = SourceStream ? SourceStream->Position() : Stats.FileDone;
    // Adds only the advance since the last report: at position 65536 with FileDone 32768 the total
    // grows by 32768. FileDone must therefore be renewed after this line.
    Stats.TotalDone = AddClamped(Stats.TotalDone, read - Stats.FileDone);
    Stats.FileDone = Clamp32(read);
    Stats.CompressedSize = Clamp32(DestStream->Size());
    Stats.FilePercent = PercentOf(Stats.FileDone, Stats.UncompressedSize);
    Stats.TotalPercent = PercentOf(Stats.TotalDone, Stats.TotalUncompressed);
    OnStatus(this, Stats);
}

// ---- disk spanning -------------------------------------------------------------------------

namespace {

constexpr int32_t kSplitChunk = 8192;
// A header keeps its volume numbers in one byte each.
constexpr int kMaxVolumes = 255;

}  // namespace

struct TNrvnCompress::TDiskVolume {
    String Dir;        // where the next volumes go; OnNewDisk may change it
    String FirstName;  // name of volume 1
    String FileName;   // the volume being written
    int Number = 0;
    int64_t Written = 0;
    // What this run wrote to volume 1: its size once closed, and the table at its
    // start. They tell volume 1 of this set from a files.1 of another set.
    int64_t FirstSize = -1;
    String FirstTable;
    TOwned<TFileStream> File;
    // Writes through the handle report a full disk by their count instead of raising.
    TOwned<TNrvnNormalHandleStream> Out;

    void Create(int number) {
        Close();
        Number = number;
        FileName = AddBackslash(Dir) + (number == 1 ? FirstName : VolumeFileName(FirstName, number));
        try {
            File.reset(new TFileStream(FileName, fmCreate));
        } catch (const EStreamError&) {
            throw ENrvnCompress(Format("Cannot create the file %s", {FileName}));
        }
        Out.reset(new TNrvnNormalHandleStream(File->Handle()));
        Written = 0;
    }
    void Close() {
        if (Number == 1 && File) FirstSize = Written;
        Out.reset();
        File.reset();
    }
    int32_t Write(const uint8_t* buffer, int32_t count) {
        int32_t done = std::max(Out->Write(buffer, count), 0);
        Written += done;
        return done;
    }
};

bool TNrvnCompress::SplitToDisks(const String& destDir, const String& firstFileName) {
    ForgetSource();
    Abort = false;
    SourceStream = nullptr;
    bool finished = false, tableChanged = false;
    TFinally done([&] {
        SourceStream = nullptr;
        // The table in memory now describes the disk set, not CompressedFile.
        if (tableChanged) HeadersLoaded = false;
    });
    RunOperation(
        [&] {
            if (!HeadersLoaded) ReadHeaders();
            CheckSplitSource(firstFileName);
            tableChanged = true;
            FWrittenFile.clear();
            Volume = 1;
            FHeaders->Spanned = true;
            FHeaders->GetTotalStats(Stats);
            TOwned<TFileStream> source = OpenShared(FCompressedFile, fmOpenRead, "Cannot open the compressed file %s");
            SourceStream = source.get();
            TDiskVolume volume;
            volume.Dir = destDir;
            volume.FirstName = ExtractFileName(firstFileName);
            volume.Create(1);
            // The headers still hold the source's positions and no volume numbers,
            // which no disk set has: until the end volume 1 cannot pass for a set.
            TMemoryStream table;
            FHeaders->SaveToStream(table);
            volume.FirstTable.assign(static_cast<const char*>(table.Memory()), static_cast<size_t>(table.Size()));
            if (volume.Write(reinterpret_cast<const uint8_t*>(volume.FirstTable.data()),
                             static_cast<int32_t>(volume.FirstTable.size())) !=
                static_cast<int32_t>(volume.FirstTable.size()))
                throw ENrvnCompress(kWriteHeaders);
            for (int i = 0; i < FHeaders->Count(); ++i) SplitMember(*FHeaders->GetFileHeaders(i), volume);
            String lastVolume = volume.FileName;
            volume.Close();
            FinishDiskSet(lastVolume, volume);
            finished = true;
        },
        false);
    return finished;
}

void TNrvnCompress::CheckSplitSource(const String& firstFileName) const {
    String first = ExtractFileName(firstFileName);
    // A reader finds volume 1 by the extension ".1", whatever name it was given.
    if (first.empty() || CompareText(VolumeFileName(first, 1), first) != 0)
        throw ENrvnCompress(Format("The first disk's file %s must have the extension .1", {firstFileName}));
    if (FHeaders->Spanned)
        throw ENrvnCompress(
            Format("The archive %s is spread over disks already and cannot be spread again", {FCompressedFile}));
    // Volume positions and the progress counts are 32-bit.
    int64_t size = ArchiveStartSize + static_cast<int64_t>(FileHeaderSize) * FHeaders->Count();
    for (int i = 0; i < FHeaders->Count(); ++i) {
        const TFileHeader& h = *FHeaders->GetFileHeaders(i);
        // Both ends belong to the data, hence the 1: from 1000 to 1499 are 500 bytes.
        size += static_cast<int64_t>(h.LastDataByte) - h.FirstDataByte + 1;
    }
    if (size > INT32_MAX)
        throw ENrvnCompress(Format("The archive %s is 2 GB or larger and cannot be spread over disks", {FCompressedFile}));
}

void TNrvnCompress::SplitMember(TFileHeader& header, TDiskVolume& volume) {
    CurrentHeader = &header;
    header.GetFileStats(Stats);
    // Taken before FirstDataByte is overwritten with the position in the new volume.
    FSourcePos = static_cast<int64_t>(Offset) + header.FirstDataByte;
    if (SourceStream->Seek(FSourcePos, soFromBeginning) != FSourcePos)
        throw ENrvnCompress(Format("Cannot read the file %s", {FCompressedFile}));
    // If the volume is exactly full, this is its end. Extraction then finds no bytes there and
    // goes on to the next volume.
    header.FirstDataByte = static_cast<int32_t>(volume.Written);
    header.FirstVolume = static_cast<uint8_t>(Volume);
    // WriteToDisks reads up to the source's LastDataByte, which is replaced after.
    while (WriteToDisks(volume) > 0) {
    }
    // A member of 600 bytes that begins at 900 on volume 1 with 500 bytes free gets FirstVolume 1,
    // FirstDataByte 900, LastVolume 2 and LastDataByte 99.
    header.LastDataByte = static_cast<int32_t>(volume.Written - 1);
    header.LastVolume = static_cast<uint8_t>(Volume);
}

// Copies one chunk of the current member and returns its size, or 0 when the member is complete.
int32_t TNrvnCompress::WriteToDisks(TDiskVolume& volume) {
    if (Abort) throw EncAborted(kAborted);
    const int64_t last = static_cast<int64_t>(Offset) + CurrentHeader->LastDataByte;
    if (FSourcePos > last) return 0;
    int32_t chunk = static_cast<int32_t>(std::min<int64_t>(kSplitChunk, last - FSourcePos + 1));
    uint8_t buffer[kSplitChunk];
    if (ReadUpTo(*SourceStream, buffer, chunk) != chunk)
        throw ENrvnCompress(Format("Cannot read the file %s", {FCompressedFile}));
    FSourcePos += chunk;
    ProcessMessages();
    int32_t done = volume.Write(buffer, chunk);
    if (done < chunk) {
        // The disk is full: the rest of the chunk begins the next volume.
        NextVolume(volume);
        int32_t rest = chunk - done;
        // The rest has to fit on the new disk as a whole, so a chunk is divided between two
        // volumes at most.
        if (volume.Write(buffer + done, rest) != rest)
            throw ENrvnCompress("There is too little space on this disk to operate");
    }
    ReportProgress(chunk, CurrentHeader->CompressedSize, Stats.TotalCompressed);
    return chunk;
}

void TNrvnCompress::NextVolume(TDiskVolume& volume) {
    // Closed before the event, so that the user can change the disk.
    volume.Close();
    // Tested before the increment: number 256 would become 0 in the header's single byte.
    if (Volume >= kMaxVolumes)
        throw ENrvnCompress(Format("A disk set cannot have more than %d disks", {kMaxVolumes}));
    ++Volume;
    if (!OnNewDisk.Assigned())
        throw ENrvnCompress("There was no event handler for the OnNewDisk event, therefore no new disk could be inserted");
    // The handler may change Dir, and the new volume is then created there.
    OnNewDisk(this, Volume, volume.Dir);
    volume.Create(Volume);
}

namespace {

// Whether Stream holds the volume 1 that this run wrote: its size and its table.
bool IsWrittenFirstVolume(TStream& stream, int64_t size, const String& table) {
    if (stream.Size() != size || stream.Seek(0, soFromBeginning) != 0) return false;
    String start(table.size(), '\0');
    return ReadUpTo(stream, start.data(), static_cast<int32_t>(start.size())) == static_cast<int32_t>(start.size()) &&
           start == table;
}

}  // namespace

// The disk in the drive at the end may hold a files.1 of another set (a floppy used
// again): the table goes only onto the volume 1 written in this run, which is asked
// for until it comes.
void TNrvnCompress::FinishDiskSet(const String& lastVolumeName, const TDiskVolume& volume) {
    String name = lastVolumeName;
    for (int attempt = 1;; ++attempt) {
        TOwned<TStream> first;
        OpenDisk(first, 1, fmOpenReadWrite, name);
        auto* file = dynamic_cast<THandleStream*>(first.get());
        if (!file) throw ENrvnCompress(kWriteHeaders);
        if (IsWrittenFirstVolume(*file, volume.FirstSize, volume.FirstTable)) {
            TNrvnNormalHandleStream out(file->Handle());
            FHeaders->SaveToStream(out);
            return;
        }
        first.reset();
        String message = Format("The disk in the drive is not disk 1 of this set: its %s belongs to another set", {name});
        if (attempt == 4 || !OnNewDisk.Assigned()) throw ENrvnCompress(message);
        String path = ExcludeTrailingBackslash(ExtractFilePath(name));
        OnNewDisk(this, 1, path);
        name = AddBackslash(path) + ExtractFileName(name);
    }
}

// ---- the unit ----------------------------------------------------------------------------

namespace {
int UnitCounter = 0;
}

void cmp_TNrvnCompress_Initialize() {
    // Several units may start this one; only the first call does the work, and each call needs its
    // own Finalize.
    if (UnitCounter > 0) {
        ++UnitCounter;
        return;
    }
    ClasslibCoreStartup();
    // Counts the steps done, so that the handler undoes just those, in reverse order.
    int started = 0;
    try {
        routines_Strings_Initialize();
        ++started;
        routines_API_Initialize();
        ++started;
        cmp_TVersion_Initialize();
    } catch (...) {
        // A start-up that fails leaves everything as it was, so it can be tried again.
        if (started > 1) routines_API_Finalize();
        if (started > 0) routines_Strings_Finalize();
        ClasslibCoreShutdown();
        throw;
    }
    RegisterClass(TNrvnCompress::StaticClass());
    // Counted last: after a failed start the counter is still 0 and a later call begins afresh.
    ++UnitCounter;
}

void cmp_TNrvnCompress_Finalize() {
    // A call without a start does nothing, and only the one matching the first start takes the
    // unit down, in reverse order.
    if (UnitCounter == 0 || --UnitCounter != 0) return;
    UnRegisterClass(TNrvnCompress::StaticClass());
    cmp_TVersion_Finalize();
    routines_API_Finalize();
    routines_Strings_Finalize();
    ClasslibCoreShutdown();
}
