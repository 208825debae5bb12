// One file of the installed product: its source on the developer's machine, the
// archive it travels in, where and under which name it is installed, when an
// existing copy may be overwritten, how a copy in use is replaced at the next
// restart, and what is registered after it is written (help file, shared-library
// count, ActiveX server, uninstall record).
#pragma once

#include "cmp_TFileRelated.h"
#include "routines_Types.h"

#include <functional>

enum TInstallFileType { iftNormal, iftJustADLL, iftApplicationSpecificDLL, iftVendorSharedDLL, iftSystemWideDLL };
enum TInstallFileState { ifsNone, ifsCompress, ifsInstall, ifsCopying };

extern const TEnumInfo InstallFileTypeInfo;
extern const TEnumInfo InstallFileStateInfo;

// The compare mode of the version and date comparison for an overwrite rule.
uint8_t OverwriteTypeToCompareMode(TOverwriteType value);

class TRepository;

class TCustomInstallFile : public TFileRelated {
    DECLARE_CLASS(TCustomInstallFile, TFileRelated)
public:
    void Create(TComponent* owner) override;

    // ---- state of the current Process ----------------------------------------------
    // A file existed at the destination when Process began.
    bool DestExisted = false;
    // The destination was in use: the new file waits under ExtractName for the restart.
    bool ReplaceAtRestart = false;
    // The overwrite decision: the file is written.
    bool InstallNow = false;

    // ---- information from the source or the archive member ---------------------------
    int32_t CompressedSize = 0;
    uint8_t CompressState = 0;
    bool NetCompressed = false;
    String ArchiveName;
    String NetHostName;
    String NetDirectory;
    TDateTime FileDate = 0;
    int32_t FileSize = 0;
    String FileVersion;

    // ---- stored properties without rules ----------------------------------------------
    TOverwriteType OverwriteMode = owAlways;
    bool RegisterAsHelp = false;
    bool UpdateDLLCounter = false;

    TInstallFileNotifyEvent OnAfterCompress;
    TInstallFileNotifyEvent OnAfterCopy;
    TInstallFileNotifyEvent OnAfterInstall;
    TInstallFileNotifyEvent OnBeforeCompress;
    TInstallFileNotifyEvent OnBeforeCopy;
    TInstallFileNotifyEvent OnBeforeInstall;
    TInstallFileStatusEvent OnStatus;
    TInstallFileNewDiskEvent OnNewDisk;
    TInstallFileNotifyEvent OnReplacing;

    // ---- properties with rules (CheckProperties) -----------------------------------------
    bool ActiveX() const { return FActiveX; }
    virtual void SetActiveX(bool value);
    const String& DestName() const { return FDestName; }
    virtual void SetDestName(const String& value);
    const String& FileName() const { return FFileName; }
    virtual void SetFileName(const String& value);
    TInstallFileType FileType() const { return FFileType; }
    virtual void SetFileType(TInstallFileType value);
    const String& IncludeFromDir() const { return FIncludeFromDir; }
    virtual void SetIncludeFromDir(const String& value);
    TInstallFileState State() const { return FState; }
    // Runs the state's action, then returns to ifsNone, also on failure.
    virtual void SetState(TInstallFileState value);
    void SetDestDir(const String& value) override;
    void SetDestDirType(TPathSpecifiers value) override;
    void SetContainer(TInstallContainer* newContainer) override;

    // The name the new file is written under: DestName, or while the destination
    // was in use the temporary name that takes DestName's place at the restart.
    const String& ExtractName() const { return FExtractName; }

    // ---- operations ----------------------------------------------------------------------
    int RegisteredType() const override { return rtInstallFile; }
    // The installation of this one file.
    void Process() override;
    void FinishInstall() override;
    void WriteUninstallInfo(const String& key) override;
    String ExpandArchiveFile() override;

    // AddBackslash (ExpandDestDir) + DestName.
    String GetDestPath();

    // The object repository entries of the file, owned by it.
    TRepository* Repository() const { return FRepository; }
    // Copies the given entries into the file's own.
    virtual void SetRepository(TRepository* value);
    // The file travels alone in an archive named after the component.
    bool HasOwnArchive() const;
    // The source path AddBackslash (IncludeFromDir) + FileName, also the member's name.
    String SourcePath() const;

    // The abort callback given to an archive component.
    virtual void RaiseUserAbort();
    virtual void RegisterActiveXLibrary();
    virtual void RegisterActiveXServer();
    // The file is about to replace an existing one.
    virtual void Replacing();
    // Build-time operations.
    virtual void Compress();
    virtual void Copy();
    virtual void ReadInfoFromArchive();
    virtual void ReadSourceInfo();
    // The version information of the source (of SourcePath, the file the property
    // rules are about to take) names an "OLESelfRegister" entry.
    bool IsOleSelfRegister();
    virtual bool IsOleSelfRegister(const String& sourcePath);
    virtual bool UpdateSharedDLLCount();
    // Registers the installed file by the kind of its source name.
    void RegisterActiveX();

    // Callbacks given to archive components.
    void NewDisk(TNrvnCompress* compressor, int diskNumber, String& path);
    void Status(TNrvnCompress* compressor, const TlzhFileStats& stats);

protected:
    void Destroy() override;

    // Moves the complete new file over the existing destination; false with the
    // system's error code.
    virtual bool MoveNewFileOver(const String& newPath, const String& oldPath, unsigned& errorCode);
    // Asks the system to move NewPath over OldPath at the next restart.
    virtual bool ScheduleDelayedMove(const String& newPath, const String& oldPath);
    // Has Windows run a replacement batch file once at the next logon; ValueName is
    // the RunOnce value written. False when it cannot be registered.
    virtual bool RegisterReplaceBatch(const String& command, String& valueName);

private:
    TRepository* FRepository = nullptr;
    bool FActiveX = false;
    String FDestName;
    String FFileName;
    TInstallFileType FFileType = iftNormal;
    String FIncludeFromDir;
    TInstallFileState FState = ifsNone;
    String FExtractName;
    // The member of the current extraction was written to its end.
    bool FMemberFinished = false;

    struct TNewValues;
    void CheckProperties(TNewValues values);
    bool IsNetDistributed() const;
    void SendToContainer(int code, TObject* po);
    void CheckRunCancelled() const;
    bool BeforeInstall();
    void Skip();
    void InstallFromArchive();
    void Extract(TNrvnCompress& compressor);
    void ExtractMember(TNrvnCompress& compressor);
    void FinishExtraction(TNrvnCompress& compressor);
    void PutNewFileInPlace(const String& newPath);
    void ScheduleReplacement(const String& newPath, const String& oldPath);
    void WriteReplaceBatch(const String& shortNew, const String& shortOld);
    void AfterInstallSteps();
    void RegisterHelpFile();
    void ReadMemberInfo(const String& archive);
    TNrvnCompress& ArchiveReader(const String& archive, TOwned<TNrvnCompress>& own);
    void RunBuildStep(TInstallFileState state, const std::function<void()>& step);
};

// The published form of the install file.
class TInstallFile : public TCustomInstallFile {
    DECLARE_CLASS(TInstallFile, TCustomInstallFile)
public:
    static void Publish(TPropertyTable& table);
};

// A record of the remote file list "filelist.lst": the file's size (signed 32-bit),
// its date (the class library's date-time as an IEEE double), its component Name
// zero-terminated in 40 bytes and its version in 20 bytes, little-endian and back to
// back, the unused bytes zero.
constexpr int32_t FileListRecordSize = 72;
constexpr int FileListNameOffset = 12;
constexpr int FileListNameLength = 39;  // characters; the field holds the terminator too
constexpr int FileListVersionOffset = 52;
constexpr int FileListVersionLength = 20;

// Writes the file's record to Stream. A Name longer than the record holds raises
// IECustomInstallFile: cut short it would name no file at install time.
void WriteFileListRecord(TCustomInstallFile& file, TStream& stream);

void cmp_TInstallFile_Initialize();
void cmp_TInstallFile_Finalize();
