#include "cmp_TInstallFile.h"

#include "cmp_TRepository.h"

#include "TApplication.h"
#include "TStream.h"
#include "cmp_TFileContainer.h"
#include "cmp_TInstall.h"
#include "cmp_TVersion.h"
#include "routines_API.h"
#include "routines_BuildRun.h"
#include "routines_ComponentErrors.h"
#include "routines_FileRegistrations.h"
#include "routines_FileReplace.h"
#include "routines_Finally.h"
#include "routines_LittleEndian.h"
#include "routines_Registry.h"
#include "routines_Strings.h"
#include "routines_UninstallRecords.h"
#include "routines_WorkFile.h"

#include <climits>
#include <cstring>

IMPLEMENT_CLASS(TCustomInstallFile, TFileRelated, nullptr)
IMPLEMENT_COMPONENT(TInstallFile, TCustomInstallFile, &TInstallFile::Publish)

const TEnumInfo InstallFileTypeInfo{
    {"iftNormal", "iftJustADLL", "iftApplicationSpecificDLL", "iftVendorSharedDLL", "iftSystemWideDLL"}};
const TEnumInfo InstallFileStateInfo{{"ifsNone", "ifsCompress", "ifsInstall", "ifsCopying"}};

namespace {

const char* const BlankDestDir =
    "Cannot compress,copy, or install the following file because it's destination directory is blank. File is :%s";
const char* const BlankDestName =
    "Cannot install the following file because its destination name (DestName) is blank. File is :%s";
const char* const BlankArchive =
    "Cannot either compress or decompress the following file because it's archive file property is blank. File is "
    ":%s";

// Every type except iftNormal is held to the 8.3 name limit in CheckProperties, iftJustADLL
// included.
bool IsLibraryType(TInstallFileType type) { return type != iftNormal; }

// The callbacks a file lends an archive component, given back in every case.
class TCallbackLoan {
public:
    // The previous handlers are moved out in the initializer list, before the body installs the
    // new ones. The lambdas hold the file by reference, so the loan must end before the file is
    // destroyed.
    TCallbackLoan(TNrvnCompress& compressor, TCustomInstallFile& file)
        : FCompressor(compressor),
          FAborted(std::move(compressor.OnAborted)),
          FNewDisk(std::move(compressor.OnNewDisk)),
          FStatus(std::move(compressor.OnStatus)) {
        compressor.OnAborted = [&file](TObject*) { file.RaiseUserAbort(); };
        compressor.OnNewDisk = [&file](TNrvnCompress* c, int disk, String& path) { file.NewDisk(c, disk, path); };
        compressor.OnStatus = [&file](TNrvnCompress* c, const TlzhFileStats& stats) { file.Status(c, stats); };
    }
    // Runs during stack unwinding too, so a raise out of a callback does not leave the shared
    // compressor calling into this file.
    ~TCallbackLoan() {
        FCompressor.OnAborted = std::move(FAborted);
        FCompressor.OnNewDisk = std::move(FNewDisk);
        FCompressor.OnStatus = std::move(FStatus);
    }
    // A copied loan would put the handlers back twice, the second time possibly from already
    // moved-out values.
    TCallbackLoan(const TCallbackLoan&) = delete;
    TCallbackLoan& operator=(const TCallbackLoan&) = delete;

private:
    // Held by reference: the component must outlive the loan. During an extraction it is either
    // the global one or the one owned by InstallFromArchive.
    TNrvnCompress& FCompressor;
    TNotifyEvent FAborted;
    TlzhNewDiskEvent FNewDisk;
    TlzhFileStatsEvent FStatus;
};

// Returns the button pressed, which NewDisk compares with IDCANCEL. Without an Application object
// the plain Windows message box is used, so the question can still be asked.
int AskForDisk(int diskNumber) {
    String text = TranslateAndFormat("Please insert disk #%d", {diskNumber});
    UINT flags = MB_OKCANCEL | MB_ICONINFORMATION;
    if (Application) return Application->MessageBox(text, String(), flags);
    return MessageBoxA(nullptr, text.c_str(), "Install", flags);
}

}  // namespace

// Translates the overwrite rule into the mode number that Process hands to IsHeaderNewer. owAlways
// has no case of its own and falls to the default, 0.
uint8_t OverwriteTypeToCompareMode(TOverwriteType value) {
    switch (value) {
        case owNever: return 1;
        case owVersion: return 2;
        case owDate: return 3;
        case owVersionDate: return 4;
        default: return 0;
    }
}

// ---- life ---------------------------------------------------------------------------------

void TCustomInstallFile::Create(TComponent* owner) {
    inherited::Create(owner);
    Processable = true;
    SetInclude(true);
    FFileType = iftNormal;
    // Owned by this file: created here, deleted in Destroy, and never exchanged for another object
    // in between, as SetRepository assigns into it.
    FRepository = new TRepository(this);
    FState = ifsNone;
    // The list may be absent, so both this and the removal in Destroy test it first.
    if (GlobalInstallFileList) GlobalInstallFileList->Add(this);
}

void TCustomInstallFile::Destroy() {
    delete FRepository;
    // Cleared so that nothing running in the inherited destruction can reach the deleted object
    // through this field.
    FRepository = nullptr;
    if (GlobalInstallFileList) GlobalInstallFileList->Remove(this);
    inherited::Destroy();
}

// ---- property rules -----------------------------------------------------------------------

struct TCustomInstallFile::TNewValues {
    // A complete set of proposed values. A setter copies the current ones, changes one and passes
    // the set on, so the rules judge the combination before any of these fields is stored.
    TInstallContainer* Container;
    String IncludeFromDir;
    String FileName;
    String DestDir;
    String DestName;
    TPathSpecifiers DestDirType;
    TInstallFileType FileType;
    bool ActiveX;
};

// The initialization goes by position, so this order must match the fields of TNewValues. Swapping
// two strings such as FDestDir and FDestName would still compile and mix up the values.
#define CURRENT_VALUES \
    TNewValues { FContainer, FIncludeFromDir, FFileName, FDestDir, FDestName, FDestDirType, FFileType, FActiveX }

// While loading, this and the setters below store the raw value, because the rules derive one
// property from another: FileName is published after DestName and would overwrite the DestName
// just read. Outside loading every change goes through CheckProperties.
void TCustomInstallFile::SetActiveX(bool value) {
    if (IsLoading()) {
        FActiveX = value;
        return;
    }
    TNewValues v = CURRENT_VALUES;
    v.ActiveX = value;
    CheckProperties(v);
}

void TCustomInstallFile::SetDestName(const String& value) {
    if (IsLoading()) {
        FDestName = value;
        return;
    }
    TNewValues v = CURRENT_VALUES;
    v.DestName = value;
    CheckProperties(v);
}

void TCustomInstallFile::SetFileName(const String& value) {
    if (IsLoading()) {
        FFileName = value;
        return;
    }
    TNewValues v = CURRENT_VALUES;
    v.FileName = value;
    CheckProperties(v);
}

void TCustomInstallFile::SetFileType(TInstallFileType value) {
    if (IsLoading()) {
        FFileType = value;
        return;
    }
    TNewValues v = CURRENT_VALUES;
    v.FileType = value;
    CheckProperties(v);
}

void TCustomInstallFile::SetIncludeFromDir(const String& value) {
    if (IsLoading()) {
        FIncludeFromDir = value;
        return;
    }
    TNewValues v = CURRENT_VALUES;
    v.IncludeFromDir = value;
    CheckProperties(v);
}

// The value may not survive the rules: with FileType iftSystemWideDLL, setting "\Tools" ends with
// a blank DestDir again, because that type fixes the destination.
void TCustomInstallFile::SetDestDir(const String& value) {
    if (IsLoading()) {
        FDestDir = value;
        return;
    }
    TNewValues v = CURRENT_VALUES;
    v.DestDir = value;
    CheckProperties(v);
}

// As with DestDir, a FileType that fixes the destination wins over the value given here. For .DLL,
// .OCX, .BLL and .EXE files a change to ddSystem also changes the FileType.
void TCustomInstallFile::SetDestDirType(TPathSpecifiers value) {
    if (IsLoading()) {
        FDestDirType = value;
        return;
    }
    TNewValues v = CURRENT_VALUES;
    v.DestDirType = value;
    CheckProperties(v);
}

void TCustomInstallFile::SetContainer(TInstallContainer* newContainer) {
    if (IsLoading()) {
        // Unlike the other setters this one does not write the field itself; loading and
        // CheckProperties both go through the inherited setter.
        inherited::SetContainer(newContainer);
        return;
    }
    // Marks that the container was set outside loading; setting it to null counts as well.
    ContainerAssigned = true;
    TNewValues v = CURRENT_VALUES;
    v.Container = newContainer;
    CheckProperties(v);
}

#undef CURRENT_VALUES

void TCustomInstallFile::CheckProperties(TNewValues v) {
    bool containerChanged = v.Container != FContainer;
    bool destDirTypeChanged = v.DestDirType != FDestDirType;
    // SameText ignores case, so changing just the case of a name does not trigger the derivations
    // below; the new spelling is still stored at the end.
    bool fileNameChanged = !SameText(v.FileName, FFileName);
    bool includeDirChanged = !SameText(v.IncludeFromDir, FIncludeFromDir);

    // A null container is allowed; one that is not a TFileContainer is refused.
    auto* fileContainer = dynamic_cast<TFileContainer*>(v.Container);
    if (v.Container && !fileContainer)
        throw IECustomInstallFile(
            "The following TInstallFile component %s requires the Container property to be a component descended "
            "from the TFileContainer component",
            {Name()});
    // Source paths are unique within a container, so the search is repeated whenever the path or
    // the container changes. It looks in the proposed container, where this file itself may
    // already be listed; finding itself is no duplicate.
    if (fileContainer && (containerChanged || fileNameChanged || includeDirChanged)) {
        String source = AddBackslash(v.IncludeFromDir) + v.FileName;
        TCustomInstallFile* other = fileContainer->FindFileBySource(source);
        if (other && other != this) throw IEfcDuplicateFile("There is already a file with the name :%s", {source});
    }
    // A new file name replaces a DestName chosen earlier, so a differing DestName has to be set
    // after FileName. A blank name leaves DestName alone.
    if (fileNameChanged && !Trim(v.FileName).empty()) v.DestName = v.FileName;
    if (fileNameChanged || includeDirChanged) {
        String extension = UpperCase(ExtractFileExt(v.FileName));
        // Works in both directions: going from GUIDE.HLP to GUIDE.TXT turns the flag off again,
        // whatever it was set to by hand.
        RegisterAsHelp = extension == ".HLP" || extension == ".CNT";
        // The new source is asked, not the one it replaces.
        bool selfRegistering = false;
        // A source that cannot be examined counts as not self-registering instead of making the
        // property change fail.
        try {
            selfRegistering = IsOleSelfRegister(AddBackslash(v.IncludeFromDir) + v.FileName);
        } catch (const std::exception&) {
            selfRegistering = false;
        }
        // Recomputed from the new source, so an ActiveX value set by hand is lost when FileName or
        // IncludeFromDir changes.
        v.ActiveX = extension == ".OCX" || selfRegistering;
    }
    // Acts on the change from false to true. Turning ActiveX off leaves the FileType as it is.
    if (v.ActiveX != FActiveX && v.ActiveX) v.FileType = iftSystemWideDLL;
    // Twelve characters are eight, a dot and three: LONGNAME.DLL passes, LONGNAMES.DLL has 13 and
    // is refused. The name tested is DestName, while the message shows FileName.
    if (v.DestName.size() > 12 && IsLibraryType(v.FileType))
        throw IECustomInstallFile(
            "The following file :%s: is specified to be a Shared DLL file. To be installed on the user's system, "
            "shared DLLs must be loaded into the WININIT.INI. However, the WININIT.INI supports only old 8.3 "
            "character filenames",
            {v.FileName});
    if (destDirTypeChanged) {
        String extension = UpperCase(ExtractFileExt(v.FileName));
        // The length test makes the substring search match a whole entry: without it ".DL" or an
        // extension of just "." would be found in the list too.
        if (extension.size() == 4 && Pos(extension, ".DLL,.OCX,.BLL,.EXE") > 0) {
            // This applies to an .EXE as well: sent to ddSystem it becomes iftSystemWideDLL, and
            // the switches below then clear DestDir and turn on the shared counter.
            if (v.DestDirType == ddSystem) v.FileType = iftSystemWideDLL;
            else if (v.DestDirType == ddWindows || v.DestDirType == ddBDEDLLDir) OverwriteMode = owVersionDate;
        }
    }
    // These three types fix both parts of the destination and override what the caller proposed;
    // iftNormal and iftJustADLL keep theirs. The leading backslash is needed because path
    // expansion appends the relative part as it is: "C:\App" and "\System" give "C:\App\System".
    switch (v.FileType) {
        case iftApplicationSpecificDLL:
            v.DestDir = "\\System";
            v.DestDirType = ddMainInstallDir;
            break;
        case iftVendorSharedDLL:
            v.DestDir = "\\System";
            v.DestDirType = ddCommonFilesDir;
            break;
        case iftSystemWideDLL:
            v.DestDir.clear();
            v.DestDirType = ddSystem;
            break;
        default: break;
    }
    // Runs on a change of type alone, so an OverwriteMode chosen afterwards survives edits of
    // other properties. Going back to iftNormal resets neither OverwriteMode nor UpdateDLLCounter.
    if (v.FileType != FFileType) {
        switch (v.FileType) {
            case iftJustADLL:
            case iftApplicationSpecificDLL: OverwriteMode = owVersionDate; break;
            case iftVendorSharedDLL:
            case iftSystemWideDLL:
                UpdateDLLCounter = true;
                OverwriteMode = owVersionDate;
                break;
            default: break;
        }
    }
    // The calls are qualified because the setters of this class would lead straight back into
    // CheckProperties and recurse without end. This one comes first: if the base setter raises
    // over the specifier, none of the fields below has been changed.
    TFileRelated::SetDestDirType(v.DestDirType);
    TFileRelated::SetContainer(v.Container);
    FIncludeFromDir = v.IncludeFromDir;
    FFileName = v.FileName;
    FDestDir = v.DestDir;
    FDestName = v.DestName;
    FFileType = v.FileType;
    FActiveX = v.ActiveX;
}

// Setting State is a command: ifsCompress, ifsInstall or ifsCopying runs that job before the
// setter returns. Afterwards State reads ifsNone again, also when the job raised.
void TCustomInstallFile::SetState(TInstallFileState value) {
    FState = value;
    TryFinally(
        [&] {
            switch (value) {
                case ifsCompress: Compress(); break;
                case ifsInstall: Install(); break;
                case ifsCopying: Copy(); break;
                default: break;
            }
        },
        [&] { FState = ifsNone; });
}

// ---- paths -------------------------------------------------------------------------------------

String TCustomInstallFile::GetDestPath() { return AddBackslash(ExpandDestDir()) + FDestName; }

// Besides locating the source on disk, this string is the member's key in the archive: Compress
// adds the file under it, and ExtractMember and ReadMemberInfo look it up by it. IncludeFromDir
// and FileName must therefore be the same at build and install time.
String TCustomInstallFile::SourcePath() const { return AddBackslash(FIncludeFromDir) + FFileName; }

// True with a NetLocation or with a rule that compares version or date. Under owAlways or owNever
// without a NetLocation, a net file comes from its container's archive.
bool TCustomInstallFile::HasOwnArchive() const {
    return NetLocation() || OverwriteMode == owVersion || OverwriteMode == owDate || OverwriteMode == owVersionDate;
}

bool TCustomInstallFile::IsNetDistributed() const {
    // dtWeb makes every file a net file and dtTraditional makes none; under dtTraditionalNet the
    // file's Net property decides. That last case also applies when there is no TInstall.
    TDistributeType type = GetDistributeType();
    return type == dtWeb || (type != dtTraditional && Net());
}

String TCustomInstallFile::ExpandArchiveFile() {
    // Downloaded archives are considered just while FState is ifsInstall; a build step gets the
    // configured path. Extract must therefore set the state before the path is asked for. The
    // file's own archive comes before the container's, and with neither downloaded the configured
    // path is returned.
    if (IsNetDistributed() && FState == ifsInstall) {
        if (HasOwnArchive() && IsDownloaded()) return LocalFile;
        auto* container = dynamic_cast<TFileContainer*>(FContainer);
        if (container && container->IsDownloaded()) return container->GetLocalArchive();
    }
    return inherited::ExpandArchiveFile();
}

// ---- processing --------------------------------------------------------------------------------

void TCustomInstallFile::SendToContainer(int code, TObject* po) {
    if (FContainer) FContainer->DoInformationEventControl(this, code, po);
}

void TCustomInstallFile::CheckRunCancelled() const {
    // A Cancel shown while no file was being extracted still ends the run.
    if (RunCancelled()) throw EKRUserAbort();
}

// Serves as the compressor's OnAborted handler while a TCallbackLoan is active, turning its abort
// into the exception that ends the run.
void TCustomInstallFile::RaiseUserAbort() { throw EKRUserAbort(); }

// The before-install step; false when it was ended quietly.
bool TCustomInstallFile::BeforeInstall() {
    // The container hears of the file before its own handler does. An EAbort from either drops the
    // file: ieFileComplete is sent, and neither ieSkipped nor ieInstalled follows.
    try {
        SendToContainer(ieBeforeInstall, this);
        OnBeforeInstall(this);
        return true;
    } catch (const EAbort&) {
        SendToContainer(ieFileComplete, this);
        return false;
    }
}

void TCustomInstallFile::Process() {
    CheckRunCancelled();
    ReplaceAtRestart = false;
    FExtractName = FDestName;
    if (!BeforeInstall()) return;
    if (Trim(ExpandDestDir()).empty()) throw IECustomInstallFile(BlankDestDir, {Name()});
    // Without a name the file would be installed under its source's name and never
    // recorded for the uninstall program.
    if (Trim(FDestName).empty()) throw IECustomInstallFile(BlankDestName, {Name()});
    // A device name is refused before it is looked at: it would pass for an existing
    // file whose version is read for ever.
    CheckExtractName(FDestName);
    String destPath = GetDestPath();
    // Every look-up of a missing name reads the whole destination directory, so the
    // first is the new file's exclusive creation itself: where nothing was, the new
    // file is there now under its own name, removed again unless it is completed.
    // Only where a file is does one more look-up tell its size and date.
    TNewFile fresh;
    TFileFacts existing;
    if (fresh.Create(destPath, false) != TNewFile::nfCreated) existing = QueryFile(destPath);
    DestExisted = existing.Exists;
    InstallNow = false;
    uint8_t decision = DestExisted ? TVersionResource::IsHeaderNewer(FileVersion, destPath, FileDate,
                                                                     OverwriteTypeToCompareMode(OverwriteMode), existing)
                                   : static_cast<uint8_t>(vcReplace);
    if (decision == vcFailed || decision == vcReplace) InstallNow = true;
    if (InstallNow) {
        try {
            Replacing();
        } catch (const EAbort&) {
            InstallNow = false;
        }
    }
    if (InstallNow) {
        InstallFromArchive(fresh.Made() ? &fresh : nullptr);
        return;
    }
    // Nothing is written: the new file goes before the skipped file's steps run.
    fresh.Discard();
    Skip();
}

// A skipped file still passes through the after-install steps, so its shared counter, help and
// repository entries are made. If the destination existed, its ActiveX registration is left out
// there because InstallNow is false. Both ieSkipped and ieInstalled are sent.
void TCustomInstallFile::Skip() {
    SendToContainer(ieSkipped, this);
    AfterInstallSteps();
    OnAfterInstall(this);
    SendToContainer(ieInstalled, this);
}

void TCustomInstallFile::Replacing() {
    OnReplacing(this);
    SendComponentCall(this, ccReplacing, this);
    SendToContainer(ieReplacing, this);
    // Set after the handlers have run, so clearing InstallNow in one has no effect; a refusal has
    // to be an EAbort.
    InstallNow = true;
}

void TCustomInstallFile::InstallFromArchive(TNewFile* fresh) {
    TOwned<TNrvnCompress> own;
    if (!IsNetDistributed()) {
        Extract(ArchiveReader(ExpandArchiveFile(), own), fresh);
        return;
    }
    // Only a download can have been recorded by an earlier run: a file of the
    // medium's archive asks the registry nothing.
    String recorded;
    if (ReadLocalFile(recorded)) LocalFile = recorded;
    if (HasOwnArchive()) {
        Download();
    } else if (auto* container = dynamic_cast<TFileContainer*>(FContainer)) {
        if (!container->IsDownloaded()) container->Download();
    }
    own.reset(Construct<TNrvnCompress>(nullptr));
    Extract(*own, fresh);
}

// The global archive component reads the installation's own archive, so that its
// table is read once; any other archive gets a component of its own.
TNrvnCompress& TCustomInstallFile::ArchiveReader(const String& archive, TOwned<TNrvnCompress>& own) {
    // CheckFileArchive has to run before the global component is handed out. In the other case the
    // returned reference is valid as long as the caller keeps own.
    if (GlobalInstall && SameText(archive, GlobalInstall->ExpandArchiveFile())) {
        GlobalInstall->CheckFileArchive();
        return *GlobalCompressor;
    }
    own.reset(Construct<TNrvnCompress>(nullptr));
    return *own;
}

void TCustomInstallFile::Extract(TNrvnCompress& compressor, TNewFile* fresh) {
    FState = ifsInstall;
    TryFinally([&] { ExtractMember(compressor, fresh); }, [&] { FinishExtraction(compressor); });
}

// The new file is written under a temporary name beside the destination and takes
// the old file's place only once it is complete, so that a failed extraction
// leaves the old file as it was. Where no file was, the archive component's own
// work file beside the destination is that temporary name: a second one would only
// cost more lookups of missing names.
void TCustomInstallFile::ExtractMember(TNrvnCompress& compressor, TNewFile* fresh) {
    CheckRunCancelled();
    String destDir = ExpandDestDir();
    if (!ForceDirectories(destDir))
        throw IECustomInstallFile("%s cannot create the destination directory %s", {Name(), destDir});
    String archive = ExpandArchiveFile();
    if (Trim(archive).empty()) throw IECustomInstallFile(BlankArchive, {FFileName});
    FExtractName = DestExisted ? FindTemporaryName(destDir, FDestName) : FDestName;
    String newPath = AddBackslash(destDir) + FExtractName;
    bool placed = false;
    try {
        TCallbackLoan loan(compressor, *this);
        compressor.SetCompressedFile(archive);
        compressor.ExtractDirectory = destDir;
        compressor.DestFileName = FExtractName;
        compressor.Overwrite = OverwriteMode;
        compressor.FilesToProcess()->Clear();
        compressor.FilesToProcess()->Add(SourcePath());
        compressor.UseFreshTarget(fresh);
        FMemberFinished = false;
        compressor.Extract();
        if (compressor.Abort || RunCancelled()) throw EKRUserAbort();
        // A handler's silent abort stopped the member: the file stays uninstalled.
        if (!FMemberFinished || !FileExists(newPath)) Abort();
        if (FExtractName != FDestName) PutNewFileInPlace(newPath);
        placed = true;
    } catch (...) {
        // Nothing waits for the restart when the new file could not be placed.
        if (!placed) {
            if (FileExists(newPath)) DeleteFileA(newPath.c_str());
            ReplaceAtRestart = false;
            FExtractName = FDestName;
        }
        throw;
    }
    AfterInstallSteps();
    OnAfterInstall(this);
    SendToContainer(ieInstalled, this);
    TInstallContainer::Process();
}

void TCustomInstallFile::FinishExtraction(TNrvnCompress& compressor) {
    // A cancel seen by a private component is passed to the global one, whose flag RunCancelled
    // reads, so the remaining files stop as well.
    if (compressor.Abort && GlobalCompressor) GlobalCompressor->Abort = true;
    try {
        // The dialogs are told even after a failed extraction. FState is reset on both ways out,
        // otherwise later path expansions would still look for downloaded archives.
        SendComponentCall(this, ccStepDone, nullptr);
    } catch (...) {
        compressor.Abort = true;
        FState = ifsNone;
        throw;
    }
    FState = ifsNone;
}

void TCustomInstallFile::PutNewFileInPlace(const String& newPath) {
    String destPath = GetDestPath();
    unsigned error = 0;
    TMoveOver move = [this](const String& from, const String& to, unsigned& code) {
        return MoveNewFileOver(from, to, code);
    };
    switch (ReplaceExistingFile(newPath, destPath, error, move)) {
        case rrReplaced: FExtractName = FDestName; return;
        case rrInUse: break;
        case rrFailed:
            throw IECustomInstallFile("%s cannot put the new file in place of %s. The system reported the error %d",
                                      {Name(), destPath, static_cast<int>(error)});
    }
    ReplaceAtRestart = true;
    ScheduleReplacement(newPath, destPath);
}

bool TCustomInstallFile::MoveNewFileOver(const String& newPath, const String& oldPath, unsigned& errorCode) {
    return ReplaceFileByMove(newPath, oldPath, errorCode);
}

bool TCustomInstallFile::ScheduleDelayedMove(const String& newPath, const String& oldPath) {
    return AddDelayedMove(newPath, oldPath);
}

// Tries the ways of replacing a file in use: WININIT.INI on Windows 95, elsewhere a delayed move
// by the system, and if that is refused a batch file started through RunOnce. The last needs
// GlobalInstall to record the batch file.
void TCustomInstallFile::ScheduleReplacement(const String& newPath, const String& oldPath) {
    String shortOld = ShortPathOrSelf(oldPath);
    String shortNew = GetShortPath(newPath);
    // Without a short path for the new file one is put together from the old file's directory,
    // which works because the work file lies in that same directory.
    if (shortNew.empty()) shortNew = AddBackslash(ExtractFileDir(shortOld)) + FExtractName;
    if (GetWindowsVersionKind() == wkWindows95) {
        AddWinInitRename(shortOld, shortNew);
        GlobalRebootNeeded = true;
        return;
    }
    GlobalRebootNeeded = true;
    // The delayed move gets the full paths; the batch file and WININIT.INI get the short ones.
    if (ScheduleDelayedMove(newPath, oldPath)) return;
    if (!GlobalInstall)
        throw IECustomInstallFile("%s cannot arrange for the file %s to be replaced when the computer restarts",
                                  {Name(), oldPath});
    WriteReplaceBatch(shortNew, shortOld);
}

bool TCustomInstallFile::RegisterReplaceBatch(const String& command, String& valueName) {
    return AddRunOnce("NorvaneBatFile", command, true, valueName);
}

// The RunOnce value is written before the pending entry: when either cannot be
// written, the other is taken back and the batch file deleted, as nothing would ever
// run or remove it.
void TCustomInstallFile::WriteReplaceBatch(const String& shortNew, const String& shortOld) {
    // The scope operator is needed: without it the name finds this member function, which takes
    // the same arguments and would call itself.
    String batch = ::WriteReplaceBatch(shortNew, shortOld);
    // Quoted when the path holds a blank, so that "C:\My Files\r.bat" is read as one command.
    String command = batch.find(' ') == String::npos ? batch : "\"" + batch + "\"";
    String valueName;
    if (!RegisterReplaceBatch(command, valueName)) {
        DeleteFile(batch);
        throw IECustomInstallFile(
            "%s cannot register a routine in the register to move the files after the computer is reboot", {Name()});
    }
    try {
        // Kind 1 is recorded with the path of a batch file; AfterInstallSteps records kind 0 with
        // a component name.
        GlobalInstall->AddUnfinished(batch, 1);
    } catch (...) {
        DeleteRunOnce(valueName);
        DeleteFile(batch);
        throw;
    }
}

// ---- after-install steps and registrations -------------------------------------------------------

void TCustomInstallFile::AfterInstallSteps() {
    if (RegisterAsHelp) RegisterHelpFile();
    if (UpdateDLLCounter && !UpdateSharedDLLCount())
        throw IECustomInstallFile("Cannot update the DLL count for the following file :%s:", {FFileName});
    FRepository->Register();
    if (ReplaceAtRestart) {
        // The new file is not in place yet: its registration waits for the run
        // after the restart.
        if (GlobalInstall) GlobalInstall->AddUnfinished(Name(), 0);
        return;
    }
    // A file that a handler skipped where none was before is not there to register.
    if (FActiveX && (InstallNow || (!DestExisted && FileExists(GetDestPath())))) RegisterActiveX();
}

// Assigns into the file's own object and does not take over the pointer, so the caller keeps
// ownership of the value passed.
void TCustomInstallFile::SetRepository(TRepository* value) { FRepository->Assign(value); }

void TCustomInstallFile::RegisterHelpFile() { ::RegisterHelpFile(FDestName, ExpandDestDir()); }

bool TCustomInstallFile::UpdateSharedDLLCount() {
    // A failure raises here with the system's error code; true is the sole return value.
    unsigned error = 0;
    if (!IncrementSharedDLLCount(GetDestPath(), error))
        throw IECustomInstallFile(
            "Could not open the key SharedDLLs key in the registry. File component %s. GetLastError return: %d",
            {Name(), static_cast<int>(error)});
    return true;
}

// Asks about the stored source. CheckProperties uses the overload with a path, because the new
// name is not yet in the fields when it asks.
bool TCustomInstallFile::IsOleSelfRegister() { return IsOleSelfRegister(SourcePath()); }

bool TCustomInstallFile::IsOleSelfRegister(const String& sourcePath) { return HasOleSelfRegisterEntry(sourcePath); }

void TCustomInstallFile::RegisterActiveX() {
    // The source name's extension chooses the way of registering. WriteUninstallInfo makes the
    // same test for its record, so the two must be changed together.
    if (UpperCase(ExtractFileExt(FFileName)) == ".EXE") RegisterActiveXServer();
    else RegisterActiveXLibrary();
}

namespace {

// Gives the full path to register, and raises if the directory is blank or the file is not there,
// so that the registration routines get a path that existed a moment before.
String RegistrationTarget(TCustomInstallFile& file) {
    String dir = file.ExpandDestDir();
    if (Trim(dir).empty()) throw IECustomInstallFile(BlankDestDir, {file.Name()});
    String path = AddBackslash(dir) + file.DestName();
    if (!FileExists(path))
        throw IECustomInstallFile(
            "Could not register the ActiveX component of %s because the file %s to register does not exist",
            {file.Name(), path});
    return path;
}

}  // namespace

void TCustomInstallFile::RegisterActiveXLibrary() { RegisterActiveXLibraryFile(RegistrationTarget(*this), Name()); }

void TCustomInstallFile::RegisterActiveXServer() { RegisterActiveXServerFile(RegistrationTarget(*this), Name()); }

void TCustomInstallFile::FinishInstall() {
    // Carries out the registration that AfterInstallSteps put off while the replacement was
    // pending; its other steps are not repeated.
    if (FActiveX) RegisterActiveX();
}

void TCustomInstallFile::WriteUninstallInfo(const String& key) {
    String path = AddBackslash(ExpandDestDir()) + FDestName;
    if (FActiveX) {
        // An ActiveX file gets a record of path and kind in place of the plain file record:
        // "C:\App\CTRL.OCX;0" for a library, "C:\App\SRV.EXE;1" for a server.
        String kind = UpperCase(ExtractFileExt(FFileName)) == ".EXE" ? "1" : "0";
        AddActiveXRecord(key, path + ";" + kind);
    } else {
        AddFilesRecord(key, path);
    }
}

// ---- callbacks of the archive component --------------------------------------------------------

void TCustomInstallFile::NewDisk(TNrvnCompress* compressor, int diskNumber, String& path) {
    // Asks in turn the file's OnNewDisk handler, the dialogs and the container, all working on the
    // same parameter, so a later one sees and may change the Path left by an earlier one.
    TOwned<TDiskParameter> parameter(new TDiskParameter());
    parameter->NewDisk = diskNumber;
    parameter->Path = RemoveBackslash(ExtractFilePath(ExpandArchiveFile()));
    // The receivers get the file at index 0 and the parameter at index 1. The parameter is freed
    // when this method returns.
    TList list;
    list.Add(this);
    list.Add(parameter.get());
    if (OnNewDisk.Assigned()) {
        String answer = parameter->Path;
        OnNewDisk(this, diskNumber, answer);
        parameter->Path = answer;
    }
    SendComponentCall(this, ccNewDisk, &list);
    SendToContainer(ieNewDisk, &list);
    // The built-in message box is the last resort: it appears when no OnNewDisk handler is
    // assigned and no receiver set Answered.
    if (!OnNewDisk.Assigned() && !parameter->Answered && AskForDisk(diskNumber) == IDCANCEL) {
        // The user gave up on the disk: the installation ends now.
        if (compressor) compressor->Abort = true;
        throw EKRUserAbort();
    }
    path = RemoveBackslash(parameter->Path);
}

void TCustomInstallFile::Status(TNrvnCompress* compressor, const TlzhFileStats& stats) {
    // A Cancel reaches every archive component that is extracting, not only the global one.
    if (compressor && compressor != GlobalCompressor && GlobalCompressor && GlobalCompressor->Abort)
        compressor->Abort = true;
    // ExtractMember relies on this mark to accept the extracted file.
    if (stats.Finished) FMemberFinished = true;
    TOwned<TFileStatusParameter> parameter(new TFileStatusParameter());
    parameter->FileBytesDone = stats.FileDone;
    parameter->FilePercentDone = stats.FilePercent;
    parameter->FileName = FFileName;
    parameter->Stats = stats;
    parameter->TotalBytesDone = stats.TotalDone;
    parameter->TotalPercentDone = stats.TotalPercent;
    TList list;
    list.Add(this);
    list.Add(parameter.get());
    OnStatus(this, stats.FilePercent, stats.TotalPercent);
    // The dialogs receive the parameter object alone, while the container receives the list of
    // file and parameter. A receiver has to cast accordingly.
    SendComponentCall(this, ccFileStatus, parameter.get());
    // With FState at ifsNone the container hears nothing, though the file's handler and the
    // dialogs have already been called.
    switch (FState) {
        case ifsCompress: SendToContainer(ieCompressStatus, &list); break;
        case ifsInstall: SendToContainer(ieInstallStatus, &list); break;
        case ifsCopying: SendToContainer(ieCopyStatus, &list); break;
        default: break;
    }
}

// ---- archive and source information -------------------------------------------------------------

void TCustomInstallFile::ReadInfoFromArchive() {
    // For a net file the order is its own downloaded archive, then the container's. If the
    // container has none yet, the properties keep the values they have.
    if (!IsNetDistributed()) {
        ReadMemberInfo(ExpandArchiveFile());
        return;
    }
    if (HasOwnArchive() && !Trim(LocalFile).empty()) {
        ReadMemberInfo(LocalFile);
        return;
    }
    auto* container = dynamic_cast<TFileContainer*>(FContainer);
    if (!container)
        throw IECustomInstallFile(
            "%s cannot perform ReadInfoFromArchive because either no container is assigned or the container is not "
            "TFileContainer",
            {Name()});
    // Without the container's archive the values come from the remote file list.
    if (container->IsDownloaded()) ReadMemberInfo(container->GetLocalArchive());
}

void TCustomInstallFile::ReadMemberInfo(const String& archive) {
    if (Trim(archive).empty()) throw IECustomInstallFile(BlankArchive, {FFileName});
    TOwned<TNrvnCompress> own;
    TNrvnCompress& compressor = ArchiveReader(archive, own);
    // Set on every call, because the global component may still be pointed at another archive.
    compressor.SetCompressedFile(archive);
    int index = compressor.IndexOf(SourcePath());
    // A member missing from the archive is no error here: size, date and version stay as they
    // were.
    if (index < 0) return;
    TlzhFileStats stats;
    compressor.GetFileStats(index, stats);
    CompressedSize = stats.CompressedSize;
    FileDate = stats.Header.FileDate;
    FileSize = stats.UncompressedSize;
    // Cut to 20 characters, the same limit as in ReadSourceInfo, so versions from both sources
    // have the same form.
    FileVersion = stats.Header.FileVersion.substr(0, 20);
}

// Size and date from one look-up of the name. Opening a file costs a build far more
// than reading its directory entry, and the compress step opens every source anyway:
// the version comes from there (Compress), and a source that cannot be opened fails
// there with the archive's "Cannot open the file".
void TCustomInstallFile::ReadSourceInfo() {
    String path = SourcePath();
    TFileFacts facts = QueryFile(path);
    if (!facts.Exists)
        throw IECustomInstallFile(
            "Could not open or find the following file when trying to read the Size, Date, and Version :%s", {path});
    // The archives and the remote file list keep sizes in 32 bits.
    if (facts.Size > INT32_MAX)
        throw IECustomInstallFile("The file %s is 2 GB or larger and cannot be put into a distribution", {path});
    // Taken as the archive will store it, also for a date it cannot hold.
    FileDate = StoredFileDate(facts.Date);
    FileSize = static_cast<int32_t>(facts.Size);
    FileVersion.clear();
}

// ---- build-time steps -----------------------------------------------------------------------------

namespace {

// A cancel stopped the archive component: the build or run ends as cancelled.
template <class F>
void AsUserAbort(F operation) {
    try {
        operation();
    } catch (const EncAborted&) {
        throw EKRUserAbort();
    }
}

}  // namespace

// A silent abort ends a build step quietly, and the step always ends with the state
// back at ifsNone and the step-done call.
void TCustomInstallFile::RunBuildStep(TInstallFileState state, const std::function<void()>& step) {
    FState = state;
    TryFinally(
        [&] {
            // Just EAbort is swallowed; any other exception reaches the caller once the clean-up
            // below has run.
            try {
                step();
            } catch (const EAbort&) {
                // A handler, or a file that is not included, ended the step.
            }
        },
        [&] {
            // Reset before the call, so the dialogs already see the file as idle when they hear
            // that the step is done.
            FState = ifsNone;
            SendComponentCall(this, ccStepDone, nullptr);
        });
}

void TCustomInstallFile::Compress() {
    RunBuildStep(ifsCompress, [&] {
        OnBeforeCompress(this);
        SendToContainer(ieBeforeCompress, this);
        String archive = ExpandArchiveFile();
        if (Trim(archive).empty()) throw IECustomInstallFile(BlankArchive, {FFileName});
        if (!Include()) Abort();
        String dir = ExtractFileDir(archive);
        if (!dir.empty() && !ForceDirectories(dir))
            throw IECustomInstallFile("%s cannot create the directory %s for its archive", {Name(), dir});
        TNrvnCompress& compressor = *GlobalCompressor;
        bool added = false;
        {
            TCallbackLoan loan(compressor, *this);
            compressor.SetCompressedFile(archive);
            compressor.FilesToProcess()->Clear();
            compressor.FilesToProcess()->Add(SourcePath());
            AsUserAbort([&] { added = compressor.AddToArchive(TBuildRun::CommandFor(archive, AddToArchive)); });
            if (compressor.Abort) throw EKRUserAbort();
        }
        // A handler's silent abort stopped the member: the file is not compressed,
        // and the step ends quietly.
        if (!added) Abort();
        TBuildRun::Written(archive);
        // The version as the member just written holds it, read from the open source.
        FileVersion = compressor.Stats.Header.FileVersion.substr(0, 20);
        CompressState = 2;
        ArchiveName = compressor.CompressedFile();
        OnAfterCompress(this);
        SendToContainer(ieAfterCompress, this);
    });
}

// The copy keeps to this file's own overwrite rule; a cancelled copy leaves no part
// of its target behind (the archive component writes it under a work name).
void TCustomInstallFile::Copy() {
    RunBuildStep(ifsCopying, [&] {
        OnBeforeCopy(this);
        SendToContainer(ieBeforeCopy, this);
        if (!Include()) Abort();
        String destDir = ExpandDestDir();
        if (Trim(destDir).empty()) throw IECustomInstallFile(BlankDestDir, {Name()});
        if (!ForceDirectories(destDir))
            throw IECustomInstallFile("%s cannot create the destination directory %s", {Name(), destDir});
        TNrvnCompress& compressor = *GlobalCompressor;
        // The loan gives back callbacks but not this rule. The component is shared, so without the
        // restore the next user would inherit this file's OverwriteMode.
        TOverwriteType savedRule = compressor.Overwrite;
        TryFinally(
            [&] {
                TCallbackLoan loan(compressor, *this);
                compressor.Overwrite = OverwriteMode;
                AsUserAbort([&] { compressor.CopyFile(SourcePath(), AddBackslash(destDir) + FDestName); });
            },
            [&] { compressor.Overwrite = savedRule; });
        OnAfterCopy(this);
        SendToContainer(ieAfterCopy, this);
    });
}

// ---- the remote file list ---------------------------------------------------------------------------

void WriteFileListRecord(TCustomInstallFile& file, TStream& stream) {
    // A name that does not fit raises, as a shortened one would no longer identify the component;
    // a version that is too long is merely cut below.
    if (file.Name().size() > FileListNameLength)
        throw IECustomInstallFile(
            "The name of the install file %s is longer than the %d characters that the remote file list can hold",
            {file.Name(), FileListNameLength});
    // Starts as zeros, so names and versions shorter than their fields are padded with zero bytes.
    // The size takes bytes 0 to 3 and the date bytes 4 to 11.
    uint8_t record[FileListRecordSize] = {};
    PutInt32(record, file.FileSize);
    PutDouble(record + 4, file.FileDate);
    std::memcpy(record + FileListNameOffset, file.Name().data(), file.Name().size());
    String version = file.FileVersion.substr(0, FileListVersionLength);
    std::memcpy(record + FileListVersionOffset, version.data(), version.size());
    if (stream.Write(record, FileListRecordSize) != FileListRecordSize)
        throw IECustomInstallFile("Cannot write the remote file list record of %s", {file.Name()});
}

// ---- published form --------------------------------------------------------------------------------

void TInstallFile::Publish(TPropertyTable& table) {
    // These names are how the properties are known outside the class, so renaming one affects the
    // forms that use it. The Include default, true, agrees with what Create sets.
    TPublisher<TInstallFile> p(table);
    p.Boolean("ActiveX", &TInstallFile::ActiveX, &TInstallFile::SetActiveX, false);
    p.Str("DestName", &TInstallFile::DestName, &TInstallFile::SetDestName);
    p.Str("FileName", &TInstallFile::FileName, &TInstallFile::SetFileName);
    p.Enum<TInstallFileType>("FileType", InstallFileTypeInfo, &TInstallFile::FileType, &TInstallFile::SetFileType,
                             iftNormal);
    p.Str("IncludeFromDir", &TInstallFile::IncludeFromDir, &TInstallFile::SetIncludeFromDir);
    // Bound directly to the member, as are RegisterAsHelp and UpdateDLLCounter: a change here does
    // not run CheckProperties, although a later change of another property may overwrite it.
    p.Enum<TOverwriteType>("OverwriteMode", OverwriteTypeInfo, &TInstallFile::OverwriteMode,
                           &TInstallFile::OverwriteMode, owAlways);
    p.Boolean("RegisterAsHelp", &TInstallFile::RegisterAsHelp, &TInstallFile::RegisterAsHelp, false);
    // Published without a setter; the object is the one that Create made.
    p.Object("Repository", &TInstallFile::Repository);
    // Writing this property goes through SetState and so starts the job it names.
    p.Enum<TInstallFileState>("State", InstallFileStateInfo, &TInstallFile::State, &TInstallFile::SetState, ifsNone);
    p.Boolean("UpdateDLLCounter", &TInstallFile::UpdateDLLCounter, &TInstallFile::UpdateDLLCounter, false);
    p.Str("ArchiveFile", &TInstallFile::ArchiveFile, &TInstallFile::SetArchiveFile);
    p.Enum<TPathSpecifiers>("ArchiveFileType", PathSpecifiersInfo, &TInstallFile::ArchiveFileType,
                            &TInstallFile::SetArchiveFileType);
    p.Enum<TlzhCommand>("AddToArchive", LzhCommandInfo, &TInstallFile::AddToArchive, &TInstallFile::AddToArchive,
                        lzcOverwrite);
    p.Reference<TInstallContainer>("Container", &TInstallFile::Container, &TInstallFile::SetContainer);
    p.Str("DestDir", &TInstallFile::DestDir, &TInstallFile::SetDestDir);
    p.Enum<TPathSpecifiers>("DestDirType", PathSpecifiersInfo, &TInstallFile::DestDirType,
                            &TInstallFile::SetDestDirType);
    p.Boolean("Include", &TInstallFile::Include, &TInstallFile::SetInclude, true);
    p.Set<TInstallType>("InstallTypes", InstallTypeInfo, &TInstallFile::InstallTypes, &TInstallFile::SetInstallTypes,
                        TInstallTypeSet{itAlways});
    p.Boolean("Net", &TInstallFile::Net, &TInstallFile::SetNet, true);
    p.Reference<TNetInstallLocation>("NetLocation", &TInstallFile::NetLocation, &TInstallFile::SetNetLocation);
    p.Integer("Order", &TInstallFile::Order, &TInstallFile::SetOrder);
    p.Event("OnAfterCompress", &TInstallFile::OnAfterCompress);
    p.Event("OnAfterCopy", &TInstallFile::OnAfterCopy);
    p.Event("OnAfterInstall", &TInstallFile::OnAfterInstall);
    p.Event("OnBeforeCompress", &TInstallFile::OnBeforeCompress);
    p.Event("OnBeforeCopy", &TInstallFile::OnBeforeCopy);
    p.Event("OnBeforeInstall", &TInstallFile::OnBeforeInstall);
    p.Event("OnStatus", &TInstallFile::OnStatus);
    p.Event("OnNewDisk", &TInstallFile::OnNewDisk);
    p.Event("OnReplacing", &TInstallFile::OnReplacing);
}

// ---- unit start-up ---------------------------------------------------------------------------------

namespace {
// Counts nested start-ups: after two Initialize calls the first Finalize does nothing and the
// second one undoes the registration.
int InitCount = 0;
}

void cmp_TInstallFile_Initialize() {
    if (InitCount++ > 0) return;
    // The units this one builds on are started first and finished last, in reverse order.
    cmp_TInstallContainer_Initialize();
    cmp_TVersion_Initialize();
    RegisterClass(TInstallFile::StaticClass());
}

void cmp_TInstallFile_Finalize() {
    // The zero test keeps a Finalize without a matching Initialize from driving the count
    // negative.
    if (InitCount == 0 || --InitCount > 0) return;
    UnRegisterClass(TInstallFile::StaticClass());
    cmp_TVersion_Finalize();
    cmp_TInstallContainer_Finalize();
}
