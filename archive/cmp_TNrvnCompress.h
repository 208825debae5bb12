// The archive component: the file headers of an archive and their table, the
// progress record handed to every event, and TNrvnCompress, which writes archives,
// extracts their members and copies plain files with the same overwrite rule. The
// stored layout is routines_ArchiveLayout's.
#pragma once

#include "TComponent.h"
#include "TEvent.h"
#include "TPropertyTable.h"
#include "TStrings.h"
#include "routines_ArchiveLayout.h"
#include "routines_Compression.h"
#include "routines_Exceptions.h"
#include "routines_Types.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class TNrvnCompress;
class TNewFile;

// One member's header as it is kept in memory; Encode and Decode give and take its
// 164 stored bytes field by field.
struct TFileHeaderRecord {
    int32_t MemberNumber = 0;
    TDateTime FileDate = 0;
    uint8_t LastVolume = 0;
    int32_t LastDataByte = 0;
    String FilePath;
    int32_t NextHeader = 0;
    int32_t UncompressedSize = 0;
    int32_t FirstDataByte = 0;
    int32_t CompressedSize = 0;
    uint8_t FirstVolume = 0;
    String FileVersion;

    void Encode(uint8_t (&bytes)[FileHeaderSize]) const;
    // Raises the corrupt-headers error when a length byte is out of range.
    static TFileHeaderRecord Decode(const uint8_t (&bytes)[FileHeaderSize]);
    TStoredHeader Stored() const;
    static TFileHeaderRecord FromStored(const TStoredHeader& stored);
};

// The statistics handed to every event of the archive component.
struct TlzhFileStats {
    uint8_t FilePercent = 0;
    int32_t FileDone = 0;
    String FileName;
    int32_t CompressedSize = 0;
    uint8_t Ratio = 0;
    int32_t UncompressedSize = 0;
    TFileHeaderRecord Header;
    bool Finished = false;
    uint8_t TotalPercent = 0;
    int32_t TotalDone = 0;
    int32_t TotalCompressed = 0;
    uint8_t TotalRatio = 0;
    int32_t TotalUncompressed = 0;
};

// Part / whole as a rounded percentage (halves to even), 0 when whole is 0, held
// within 0..Limit instead of wrapping.
uint8_t PercentOf(int64_t part, int64_t whole, int limit = 100);
// Adds to a 32-bit total, held at the largest value instead of wrapping.
int32_t AddClamped(int32_t total, int64_t amount);
// The name of volume N of a disk set: the name of any of its volumes with the
// extension replaced by "." and N (files.1, files.2 ...).
String VolumeFileName(const String& fileName, int volume);
// The file-name part of a member's stored path, whichever separator ("\\", "/" or
// ":") the build machine used.
String MemberNamePart(const String& path);
// The date that an archive stores for an open file: its packed date-time as a
// date-time value; 0 when the file's date has no packed form (before 1980 or after
// 2107) or cannot be read.
TDateTime StoredFileDate(HANDLE file);
// The same for a file's packed date-time (-1: none).
TDateTime StoredFileDate(int fileDate);
// Raises the archive component's error when the file-name part of Name cannot name
// a file of its own in a directory: blank, "." or "..", or a device (AUX, CON, PRN,
// NUL, COM1 to COM9, LPT1 to LPT9, with or without an extension and trailing blanks
// and dots). Nothing is opened.
void CheckExtractName(const String& name);

// One member in memory: its stored record and whether it came from an archive.
class TFileHeader : public TObject, public TFileHeaderRecord {
    DECLARE_CLASS(TFileHeader, TObject)
public:
    bool InArchive = false;

    const TFileHeaderRecord& Record() const { return *this; }

    // Path, date and size of the file named by the first ";" item of Line; its
    // version is read when the member is compressed, from the file opened then.
    void LoadFromFile(const String& line);
    // The version of the file just opened for compressing, read from its start.
    void ReadVersion(HANDLE file);
    void LoadFromStream(TStream& stream);
    void SaveToStream(TStream& stream) const;
    // The member fields of Stats from this header; the totals stay as they are.
    void GetFileStats(TlzhFileStats& stats) const;
    bool IsValid() const;
};

// The header table of an archive, in member order; it owns its headers.
class TFileHeaders : public TObject {
    DECLARE_CLASS(TFileHeaders, TObject)
public:
    bool Spanned = false;

    int Count() const { return static_cast<int>(FItems.size()); }
    TFileHeader* GetFileHeaders(int index) const;
    // Takes the header; an invalid one raises "Tried to add an invalid file header".
    void Add(TOwned<TFileHeader> header);
    void Clear();
    void BuildFromList(const TStrings& list, bool append);
    // The first member whose path equals the first ";" item of Name, -1 when none.
    int IndexOf(const String& name) const;
    // The first member whose path equals Path (without regard to case), -1 when none.
    int FindPath(const String& path) const;
    void GetTotalSizes(TlzhFileStats& stats) const;
    void GetTotalStats(TlzhFileStats& stats) const;
    // Gives a header of the table its compressed size, and the totals with it.
    void SetCompressedSize(TFileHeader& header, int32_t size);
    // The index of the first header of the members not yet in the archive, Count()
    // when there is none. They are always the last ones: a table is read with every
    // header in the archive, new headers are appended, and all are marked as in the
    // archive together once their members are written.
    int FirstNotInArchive() const;

    // Reads the table of the archive that starts at Offset and ends before Limit
    // (-1: the end of the stream). Every count and position is checked against
    // those bounds, so a damaged archive fails instead of being walked.
    void LoadFromStream(TStream& stream, int64_t offset, int64_t limit = -1);
    // Writes the count and the flag at position 0, and in a disk set all headers.
    void SaveToStream(TStream& stream);

private:
    std::vector<TOwned<TFileHeader>> FItems;
    // Upper-case path to the first member of that path, made when first needed.
    mutable std::unordered_map<String, int> FIndex;
    mutable bool FIndexValid = false;
    // The sums of the sizes, kept as headers come and change: every member extracted
    // or added asks for the totals, and a walk of a large table each time would make
    // an installation or a build quadratic.
    int64_t FSumCompressed = 0, FSumUncompressed = 0;

    void RebuildIndex() const;
};

using TlzhFileStatsEvent = TEvent<TNrvnCompress*, const TlzhFileStats&>;
using TlzhNewDiskEvent = TEvent<TNrvnCompress*, const int, String&>;

enum TlzhCommand { lzcOverwrite, lzcOnlyAdd };
inline const TEnumInfo LzhCommandInfo{{"lzcOverwrite", "lzcOnlyAdd"}};

// The archive component.
class TNrvnCompress : public TComponent {
    DECLARE_CLASS(TNrvnCompress, TComponent)
public:
    void Create(TComponent* owner) override;

    // ---- fields of the running operation ---------------------------------------
    uint8_t Operation = 0;      // 0 none, 1 adding, 2 extracting
    int32_t Volume = 0;         // volume being read or written, 0 in a single file
    TStream* DestStream = nullptr;
    TFileHeader* CurrentHeader = nullptr;
    TlzhFileStats Stats;
    bool HeadersLoaded = false;
    TStream* SourceStream = nullptr;
    // Set on failure, and by the copy-progress forms on Cancel; cleared when an
    // operation starts.
    bool Abort = false;
    // Name (without directory) of the file Extract or CopyFile writes; blank: the
    // name part of the member's stored path.
    String DestFileName;
    // Bytes of the archive counted from Offset; 0: up to the end of the file. A
    // self-extracting executable sets it from its trailer, so that the archive's
    // positions are checked against the archive and not against the whole file.
    int32_t ArchiveLength = 0;

    // ---- stored properties --------------------------------------------------------
    const String& CompressedFile() const { return FCompressedFile; }
    void SetCompressedFile(const String& value);
    TCompressionLevel CompressionLevel = colMax;
    String ExtractDirectory;
    TStrings* FilesToProcess() const { return FFilesToProcess.get(); }
    void SetFilesToProcess(TStrings* value);
    int32_t Offset = 0;
    TOverwriteType Overwrite = owAlways;
    TFileHeaders* Headers() const { return FHeaders.get(); }

    TNotifyEvent OnAborted;
    TlzhFileStatsEvent OnAfterAdding;
    TlzhFileStatsEvent OnBeforeAdding;
    TlzhFileStatsEvent OnAfterExtracting;   // stored, never fired
    TlzhFileStatsEvent OnBeforeExtracting;
    TNotifyEvent OnFullDisk;
    TlzhFileStatsEvent OnListing;           // stored, never fired
    TlzhNewDiskEvent OnNewDisk;
    TlzhFileStatsEvent OnReplace;
    TlzhFileStatsEvent OnStatus;

    // ---- reading ------------------------------------------------------------------
    int FileCount();
    void GetFileStats(int index, TlzhFileStats& stats);
    // The first member whose stored path equals the whole of FileName, -1 when none.
    int IndexOf(const String& fileName);
    // Extracts every member named in FilesToProcess into ExtractDirectory.
    void Extract();
    // A new file that the caller made under the target's name, created exclusively,
    // for the next member extracted: it is written instead of a target made here, and
    // kept when the member is complete. The caller owns it; Extract forgets it.
    void UseFreshTarget(TNewFile* file) { FFreshTarget = file; }
    // While set, a single-file archive stays open from one member to the next: an
    // installation reads its files one member at a time from the same archive, and a
    // build adds them one at a time. Cleared, it is closed; so it is when the archive
    // changes, is made anew, or anything else is done with it.
    void KeepArchiveOpen(bool keep);
    // Copies one plain file with the overwrite rule and progress reports.
    void CopyFile(const String& source, const String& dest);

    // ---- writing ------------------------------------------------------------------
    // Writes the members named by FilesToProcess into CompressedFile. True when they
    // were written; false when a cancel or a handler's silent abort stopped them (the
    // archive is then as it was).
    bool AddToArchive(TlzhCommand command);

    // ---- disk spanning ----------------------------------------------------------
    // Copies the members' compressed data of the single-file archive CompressedFile
    // (at Offset) onto a disk set: volume 1 is DestDir\<name part of FirstFileName>,
    // which must end in ".1", volume N the same name ending in "."N. A full disk asks
    // for the next one through OnNewDisk, which may change the directory for every
    // later volume; at the end volume 1 is opened again (asking for disk 1 when it
    // is not in the drive) and its header table is written with the set's positions.
    // Until then the table on volume 1 names no volume, so that a reader refuses a
    // set that was never completed. True when the set is complete; false when it
    // was cancelled (Abort set, OnAborted fired). Afterwards Headers holds the
    // set's table, and the table of CompressedFile is read again before its next use.
    bool SplitToDisks(const String& destDir, const String& firstFileName);

    // Called whenever a write wrote fewer bytes than asked: fires OnFullDisk, or
    // raises EncDiskFull "The disk is full" when there is no handler. The write is
    // tried once more after the handler returns.
    virtual void DiskFull();

    // The mode of the version and date comparison for an overwrite rule.
    static uint8_t OverwriteTypeToMode(TOverwriteType value) { return static_cast<uint8_t>(value); }

    static void Publish(TPropertyTable& table);

protected:
    void Destroy() override;

    // Loads the header table of CompressedFile at Offset.
    void ReadHeaders();
    // Opens volume DiskNumber (the archive itself in a single file), asking for the
    // disk through OnNewDisk while it is missing; FileName names the volume opened.
    void OpenDisk(TOwned<TStream>& stream, int diskNumber, unsigned mode, String& fileName);
    // Inflates the current member from Source, positioned at its first data byte,
    // into DestStream, moving on to the next volumes as its data continue there.
    void DecompressFile(TOwned<TStream>& source, String& volumeName);
    // Deflates SourceStream into DestStream for the current member.
    void CompressFile();
    // The compression stream's progress handler.
    void AddStatus(TObject* sender);

    // The volume of a disk set being written, and where its next volumes go.
    struct TDiskVolume;
    // Copies the next chunk of the current member from SourceStream onto the disk
    // set, moving on to a new disk when this one is full; gives the bytes read, 0
    // when the member is complete.
    int32_t WriteToDisks(TDiskVolume& volume);

private:
    String FCompressedFile;
    TNewFile* FFreshTarget = nullptr;
    bool FKeepSource = false;
    TOwned<TStream> FKeptSource;
    String FKeptSourceName;
    bool FKeptWritable = false;
    void Keep(TOwned<TStream> file, const String& fileName, bool writable);
    void ForgetSource();
    TOwned<TStringList> FFilesToProcess;
    TOwned<TFileHeaders> FHeaders;
    int64_t FSourcePos = 0;  // position in the volume being read, or in the archive being split
    // The archive whose table FHeaders holds as this component last wrote it, with
    // the archive's size and write time just after: an append to that archive,
    // unchanged since, goes on from the table instead of reading every header again
    // (a build appends its files one at a time).
    String FWrittenFile;
    int64_t FWrittenSize = -1;
    uint64_t FWrittenTime = 0;

    // Runs an operation with the component's exception handling: a cancel fires
    // OnAborted and ends there, the silent abort ends there too unless
    // SilentAbortEnds is false; every other error sets Abort and is raised again.
    // True when Body ran to its end.
    template <class F>
    bool RunOperation(F body, bool silentAbortEnds = true);
    void LoadTable(TStream& stream, int64_t offset);
    void EnsureHeaders();
    int64_t ArchiveLimit(TStream& stream) const;

    void ExtractMember(const String& line);
    void ExtractTo(const String& target, TNewFile* fresh);
    String TargetName() const;
    int64_t MemberEnd() const;
    int32_t ReadMemberBlock(TStream& source, uint8_t* buffer);
    bool MemberInputLeft() const;
    [[noreturn]] void SizeMismatch() const;

    void CopyPlainFile(const String& source, const String& target, TNewFile* fresh);
    int32_t ReadBlock(TStream& stream, uint8_t* buffer, int32_t count, const String& name);

    void CreateArchive();
    void AppendToArchive();
    void NoteWrittenTable();
    bool IsWrittenTable(TStream& archive) const;
    void AddMembers(TStream& archive);
    void AddOneMember(TStream& archive, TFileHeader& header);
    struct TMemberOutput;

    void CheckSplitSource(const String& firstFileName) const;
    void SplitMember(TFileHeader& header, TDiskVolume& volume);
    void NextVolume(TDiskVolume& volume);
    void FinishDiskSet(const String& lastVolumeName, const TDiskVolume& volume);

    void WriteAll(TStream& stream, const void* buffer, int32_t count);
    void ReportProgress(int32_t bytes, int32_t fileWhole, int32_t totalWhole);
};

void cmp_TNrvnCompress_Initialize();
void cmp_TNrvnCompress_Finalize();
