#include "cmp_TFileRelated.h"

#include "cmp_TFileContainer.h"
#include "cmp_TInstall.h"
#include "cmp_TInstallFile.h"
#include "routines_API.h"
#include "routines_ComponentErrors.h"
#include "routines_DownloadChecksums.h"
#include "routines_Registry.h"
#include "routines_Strings.h"

IMPLEMENT_CLASS(TFileRelated, TInstallObject, nullptr)

namespace {
const char* const NoInstall = "Cannot expand the ArchiveFile property of %s because there is no TInstall";
const char* const NoContainer = "Cannot expand the ArchiveFile of %s because the Container is Nil";
const char* const NotFileRelated = "Cannot expand the ArchiveFile property of %s because the Container is Nil";
const char* const NotAllowed = "That path specifier is not allowed for the ArchiveFile property for %s";
const char* const LocalFileValue = "LocalFile";
}  // namespace

void TFileRelated::Create(TComponent* owner) {
    inherited::Create(owner);
    Processable = true;
    FNet = true;
    FNetLocation = nullptr;
    // A component attached at creation starts on its container's archive. The empty FArchiveFile
    // adds nothing to that path, so both expand to the same file.
    if (AttachedAtCreation) {
        FArchiveFileType = ddContainerArchiveFile;
        FArchiveFile.clear();
    }
}

void TFileRelated::Loaded() {
    inherited::Loaded();
    String path;
    if (ReadLocalFile(path)) LocalFile = path;
}

void TFileRelated::Notification(TComponent* component, TOperation operation) {
    inherited::Notification(component, operation);
    // The location is not owned here. Once it is destroyed the pointer is cleared, and Download
    // falls back to GlobalNetLocation.
    if (operation == opRemove && component && component == FNetLocation) SetNetLocation(nullptr);
}

void TFileRelated::SetNetLocation(TNetInstallLocation* value) {
    FNetLocation = value;
    // Asks the location to report its destruction even when another component owns it;
    // Notification depends on this.
    if (value) value->FreeNotification(this);
}

void TFileRelated::SetContainer(TInstallContainer* newContainer) {
    ContainerAssigned = true;
    if (newContainer == FContainer) return;
    inherited::SetContainer(newContainer);
    // While a form loads, the archive properties come from the stream and must not be reset here.
    if (IsLoading()) return;
    if (FContainer) {
        FArchiveFileType = ddContainerArchiveFile;
        FArchiveFile.clear();
    } else if (FArchiveFileType == ddContainerArchiveFile) {
        // Without a container ddContainerArchiveFile could no longer be expanded, so a component
        // that leaves its container falls back to an absolute path.
        FArchiveFileType = ddAbsolute;
    }
}

void TFileRelated::SetArchiveFile(const String& value) {
    // On the container's archive the given text is dropped. To give a component an archive of its
    // own, change the type first and then the file.
    if (!IsLoading() && FArchiveFileType == ddContainerArchiveFile) FArchiveFile.clear();
    else FArchiveFile = value;
}

void TFileRelated::SetArchiveFileType(TPathSpecifiers value) {
    // The anchor a type needs must exist before the type is accepted, and a refusal leaves the old
    // type in place. While loading, the container may still be missing, so any type is taken and
    // ExpandArchiveFile checks again.
    if (!IsLoading()) {
        switch (value) {
            case ddAbsolute:
            case ddSystem:
            case ddWindows:
            case ddProgramFilesDir:
            case ddCommonFilesDir: break;
            case ddInstallSourceDir:
                if (!GlobalInstall) throw IEFileRelated(NoInstall, {Name()});
                break;
            case ddContainerDestDir:
            case ddContainerArchiveFile:
                if (!FContainer) throw IEFileRelated(NoContainer, {Name()});
                if (value == ddContainerArchiveFile) FArchiveFile.clear();
                break;
            default: throw IEFileRelated(NotAllowed, {Name()});
        }
    }
    FArchiveFileType = value;
}

String TFileRelated::ExpandArchiveFile() {
    String base;
    switch (FArchiveFileType) {
        case ddAbsolute: return RemoveBackslash(FArchiveFile);
        case ddSystem:
        case ddWindows:
        case ddProgramFilesDir:
        case ddCommonFilesDir:
            GetFixedBaseDir(FArchiveFileType, base);
            return JoinExpandedPath(base, FArchiveFile);
        case ddInstallSourceDir:
            if (!GlobalInstall) throw IEFileRelated(NoInstall, {Name()});
            return JoinExpandedPath(GlobalInstall->SourceDirectory, FArchiveFile);
        case ddContainerDestDir:
            if (!FContainer) throw IEFileRelated(NoContainer, {Name()});
            // The two parts are joined without a separator, so FArchiveFile brings its own
            // backslash: "C:\App" and "\data.1" give "C:\App\data.1".
            return RemoveBackslash(FContainer->ExpandDestDir() + FArchiveFile);
        case ddContainerArchiveFile: {
            if (!FContainer) throw IEFileRelated(NoContainer, {Name()});
            auto* related = dynamic_cast<TFileRelated*>(FContainer);
            if (!related) throw IEFileRelated(NotFileRelated, {Name()});
            // The container may itself hang on its own container's archive, in which case this
            // climbs one level more until another type ends the recursion.
            return RemoveBackslash(related->ExpandArchiveFile() + FArchiveFile);
        }
        default: throw IEFileRelated(NotAllowed, {Name()});
    }
}

// ---- the installer state record ----------------------------------------------------------

String TFileRelated::StateSubKey() const {
    if (GlobalInstallKey.empty() || Trim(Name()).empty()) return String();
    return AddBackslash(GlobalInstallKey) + Name();
}

// The path is filled in only when the result is true. A registry error or a record whose file is
// gone counts as no download.
bool TFileRelated::ReadLocalFile(String& path) {
    path.clear();
    String key = StateSubKey();
    if (key.empty()) return false;
    try {
        String value = ReadRegString(rkLocalMachine, key, LocalFileValue, "");
        if (Trim(value).empty() || !FileExists(value)) return false;
        path = value;
        return true;
    } catch (const Exception&) {
        return false;
    }
}

bool TFileRelated::IsDownloaded() {
    // A LocalFile already set is enough here, without a look at the disk; only the registry record
    // is checked against an existing file.
    if (!Trim(LocalFile).empty()) return true;
    String path;
    return ReadLocalFile(path);
}

// Writes the record only; LocalFile itself is set by the caller.
void TFileRelated::SetLocalFile(const String& value) {
    String key = StateSubKey();
    if (key.empty() || Trim(value).empty()) return;
    try {
        WriteRegString(rkLocalMachine, key, LocalFileValue, value);
    } catch (const Exception&) {
        // Without the record a restarted run only fetches the archive again.
    }
}

// ---- downloading ------------------------------------------------------------------------

void TFileRelated::RemoveDownload() {
    if (!LocalFile.empty()) DeleteFile(LocalFile);
    LocalFile.clear();
}

TNetInstallLocation* TFileRelated::DownloadLocation() const { return FNetLocation ? FNetLocation : GlobalNetLocation; }

// Downloaded code is never used unchecked: the archive must be the one the build
// recorded in the installation's own list; one that is not is deleted.
void TFileRelated::CheckDownload(const String& path) {
    try {
        GlobalDownloadChecksums->Check(ChangeFileExt(Name(), ".1"), path,
                                       TDownloadChecksums::SiteOf(*DownloadLocation()->LoginInformation()));
    } catch (...) {
        if (SameText(path, LocalFile)) LocalFile.clear();
        throw;
    }
}

void TFileRelated::Download() {
    String recorded;
    if (ReadLocalFile(recorded)) {
        CheckDownload(recorded);
        LocalFile = recorded;
        return;
    }
    TNetInstallLocation* location = DownloadLocation();
    if (!location->LoginInformation()->IsFilledIn()) {
        if (FNetLocation)
            throw IEFileRelated(
                "%s could not install itself because the TNetLocation component's properties, in the NetLocation "
                "property, have not been filled in",
                {Name()});
        throw IEFileRelated(
            "%s could not install itself because the LoginInformation property of the TInstall component has not "
            "been properly filled in",
            {Name()});
    }
    // The download goes into the file reserved for it, made exclusively; its ".1" is
    // what the archive reader derives the names of further volumes from.
    LocalFile = CreateTempFileWithExt(".1");
    struct TProgressGuard {
        TNetInstallLocation* Location;
        ~TProgressGuard() { Location->DownloadProgress.Clear(); }
    } guard{location};
    location->DownloadProgress = [this](TObject* sender, const String& fileName, int32_t bytes, int32_t total,
                                        int32_t size) { DataReceived(sender, fileName, bytes, total, size); };
    try {
        location->GetFile(ChangeFileExt(Name(), ".1"), LocalFile);
    } catch (...) {
        RemoveDownload();
        // A cancel takes the place of whatever error it caused.
        if (RunCancelled()) throw EKRUserAbort();
        throw;
    }
    if (RunCancelled()) {
        RemoveDownload();
        throw EKRUserAbort();
    }
    CheckDownload(LocalFile);
    if (!IsDesigning()) SetLocalFile(LocalFile);
}

void TFileRelated::DataReceived(TObject*, const String& fileName, int32_t bytes, int32_t totalBytes,
                                int32_t fileSize) {
    // One parameter object serves both receivers below and is freed on return, so neither may keep
    // the pointer.
    TOwned<TDownloadStatusParameter> parameter(new TDownloadStatusParameter());
    parameter->Bytes = bytes;
    parameter->FileName = fileName;
    parameter->FileSize = fileSize;
    parameter->TotalBytes = totalBytes;
    parameter->Percent = PercentDone(totalBytes, fileSize);
    OnDataReceived(this, fileName, bytes, totalBytes, fileSize);
    SendComponentCall(this, ccDownloadStatus, parameter.get());
    if (FContainer) FContainer->DoInformationEventControl(this, ieDownloadStatus, parameter.get());
}

// ---- network site ------------------------------------------------------------------------

void TFileRelated::GetNetSite(String& host, String& directory) {
    host.clear();
    directory.clear();
    if (FNetLocation) {
        host = FNetLocation->LoginInformation()->Hostname;
        directory = FNetLocation->LoginInformation()->Directory;
        return;
    }
    // An install file without a location of its own takes the site of its file container. When its
    // container is of another kind, or it has none, both results differ: the first leaves them
    // empty, the second takes the global site.
    if (dynamic_cast<TCustomInstallFile*>(this) && FContainer) {
        if (auto* container = dynamic_cast<TFileContainer*>(FContainer)) container->GetNetSite(host, directory);
        return;
    }
    host = GlobalNetLocation->LoginInformation()->Hostname;
    directory = GlobalNetLocation->LoginInformation()->Directory;
}

String TFileRelated::GetMirrorDir() {
    String host, directory;
    GetNetSite(host, directory);
    // The result is relative, and the caller puts a base directory in front. A blank directory
    // still needs a level below the host, which is then FTP.
    if (Trim(directory).empty()) return MakeValidFileName(host) + "\\FTP";
    return MakeValidFileName(host) + "\\" + MakeValidFileName(directory);
}
