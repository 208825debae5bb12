#include "cmp_TFileContainer.h"

#include "cmp_TInstall.h"
#include "cmp_TInstallFile.h"
#include "routines_BuildRun.h"
#include "routines_ComponentErrors.h"
#include "routines_Finally.h"
#include "routines_Strings.h"
#include "routines_WaitCursor.h"

#include <cctype>
#include <optional>

// No property table is given here; the inherited and own properties are listed in
// TInstallFileGroup::Publish.
IMPLEMENT_CLASS(TFileContainer, TFileRelated, nullptr)
IMPLEMENT_COMPONENT(TInstallFileGroup, TFileContainer, &TInstallFileGroup::Publish)

const TEnumInfo FileContainerStateInfo{{"fcsNone", "fcsCompress", "fcsInstall", "fcsCopy"}};

namespace {

// Gives null for any other kind of object and for null, which the loops below use as their filter.
TCustomInstallFile* AsInstallFile(TObject* object) { return dynamic_cast<TCustomInstallFile*>(object); }

// The part of a helper's archive path after its drive ("\dir\name.1" of
// "C:\dir\name.1"), which the build moves under its own directory. A UNC or relative
// path has no such part: it is refused.
String PathBelowDrive(TFileRelated& helper) {
    String path = helper.ExpandArchiveFile();
    bool fromDriveRoot = path.size() > 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
                         path[2] == '\\';
    if (!fromDriveRoot)
        throw IEFileContainer(
            "The archive %s of %s cannot be put under the build directory: only a path that begins with a drive "
            "letter and a backslash can",
            {path, helper.Name()});
    String afterColon;
    TextAfterColon(path, afterColon);
    return afterColon;
}

}  // namespace

// ---- life ---------------------------------------------------------------------------------

void TFileContainer::Create(TComponent* owner) {
    inherited::Create(owner);
    AllowChangeDir = true;
    AllowChoice = true;
    FDescription.reset(new TStringList());
}

void TFileContainer::Destroy() {
    FDescription.reset();
    // The files are found through the helper list, so they have to go before the inherited Destroy
    // takes the base part down.
    ClearFiles();
    inherited::Destroy();
}

void TFileContainer::SetDescription(TStrings* value) {
    // The lines are copied into the list owned here, so the caller keeps its own object; null just
    // empties the list.
    FDescription->Clear();
    if (value) FDescription->AddStrings(*value);
}

void TFileContainer::SetState(TFileContainerState value) {
    // Assigning a state runs the matching operation at once and returns when it is over.
    // Afterwards the state reads fcsNone again, even after an exception; assigning fcsNone runs
    // nothing.
    FState = value;
    TryFinally(
        [&] {
            switch (value) {
                case fcsCompress: Compress(TCompressOptions{}); break;
                case fcsInstall: Install(); break;
                case fcsCopy: Copy(); break;
                default: break;
            }
        },
        [&] { FState = fcsNone; });
}

// ---- the install files among the helpers ----------------------------------------------------

int TFileContainer::InstallFileCount() const { return CompCount(TCustomInstallFile::StaticClass()); }

TCustomInstallFile* TFileContainer::GetInstallFile(int index) const {
    // The index counts install files only, in step with InstallFileCount, and is not the place
    // among all helpers. The class filter is what permits the static_cast.
    return static_cast<TCustomInstallFile*>(Comp(index, TCustomInstallFile::StaticClass()));
}

bool TFileContainer::HasNetFiles() const {
    // Looks at the direct helpers only, included or not; files in nested containers do not count.
    for (int i = 0; i < HelperCount(); ++i)
        if (auto* file = AsInstallFile(GetHelper(i)); file && file->Net()) return true;
    return false;
}

// The comparison ignores case, and the first match among the direct helpers wins; null means that
// none has this source.
TCustomInstallFile* TFileContainer::FindFileBySource(const String& source) {
    for (int i = 0; i < HelperCount(); ++i)
        if (auto* file = AsInstallFile(GetHelper(i)); file && SameText(file->SourcePath(), source)) return file;
    return nullptr;
}

void TFileContainer::ClearFiles() { FreeComps(TCustomInstallFile::StaticClass()); }

String TFileContainer::GetLocalArchive() {
    String path;
    // A recorded path takes precedence over LocalFile; if neither yields an archive the call
    // throws, so callers need not test for an empty path.
    if (ReadLocalFile(path)) return path;
    // Without a record (none is kept while there is no state key) the archive this
    // run downloaded is still the one to read.
    if (!Trim(LocalFile).empty() && FileExists(LocalFile)) return LocalFile;
    throw IEFileContainer(
        "%s has not yet downloaded the archive file and therefore cannot retrieve the path of the archive file",
        {Name()});
}

bool TFileContainer::NeedsDownload() {
    // A traditional distribution never downloads. Otherwise one included net file without a
    // NetLocation of its own is enough; files that have one, and files in nested containers, are
    // not counted here.
    if (GetDistributeType() == dtTraditional) return false;
    for (int i = 0; i < HelperCount(); ++i)
        if (auto* file = AsInstallFile(GetHelper(i)); file && file->Net() && file->Include() && !file->NetLocation())
            return true;
    return false;
}

// ---- sizes and information ----------------------------------------------------------------

int64_t TFileContainer::GetInstallSize(bool all) {
    int64_t size = 0;
    for (int i = 0; i < HelperCount(); ++i) {
        TInstallContainer* helper = GetHelper(i);
        // An excluded container is skipped whole, with any included files inside it. For files of
        // 100 and 50 bytes, the second excluded, and an included group with an included file of
        // 30, the result is 130, or 180 when all is set.
        if (!all && !helper->IsIncluded()) continue;
        if (auto* file = AsInstallFile(helper)) size += file->FileSize;
        else if (auto* container = dynamic_cast<TFileContainer*>(helper)) size += container->GetInstallSize(all);
    }
    return size;
}

// Follows the same inclusion rules as GetInstallSize.
int64_t TFileContainer::GetCompressedSize(bool all) {
    int64_t size = 0;
    for (int i = 0; i < HelperCount(); ++i) {
        TInstallContainer* helper = GetHelper(i);
        if (!all && !helper->IsIncluded()) continue;
        if (auto* file = AsInstallFile(helper)) size += file->CompressedSize;
        else if (auto* container = dynamic_cast<TFileContainer*>(helper)) size += container->GetCompressedSize(all);
    }
    return size;
}

void TFileContainer::ReadArchiveInfo() {
    TWaitCursor cursor;
    // The files of this level come first and the nested containers in a second pass, whatever
    // their order among the helpers.
    ForEachHelper([](TInstallContainer* helper) {
        if (auto* file = AsInstallFile(helper)) file->ReadInfoFromArchive();
    });
    ForEachHelper([](TInstallContainer* helper) {
        if (auto* container = dynamic_cast<TFileContainer*>(helper)) container->ReadArchiveInfo();
    });
}

void TFileContainer::ReadSourceInfo() {
    TWaitCursor cursor;
    ForEachHelper([](TInstallContainer* helper) {
        if (auto* file = AsInstallFile(helper)) file->ReadSourceInfo();
    });
    ForEachHelper([](TInstallContainer* helper) {
        if (auto* container = dynamic_cast<TFileContainer*>(helper)) container->ReadSourceInfo();
    });
}

// ---- information events ------------------------------------------------------------------------

void TFileContainer::SendToContainer(int code, TObject* po) {
    // The outermost container has no parent, so an event ends there.
    if (FContainer) FContainer->DoInformationEventControl(this, code, po);
}

void TFileContainer::DoInformationEventControl(TInstallContainer*, int code, TObject* po) {
    // Events count only while an operation of this container runs.
    if (FState == fcsNone) return;
    // This level handles the event before the parent sees it: an exception for a bad parameter
    // stops it here, and what is filled into po travels up. A parent file container that is itself
    // running then overwrites the totals in the same object with its own.
    HandleInformationEvent(code, po);
    SendToContainer(code, po);
}

void TFileContainer::HandleInformationEvent(int code, TObject* po) {
    switch (code) {
        case ieReplacing:
        case ieInstallStatus:
        case ieCompressStatus:
        case ieCopyStatus:
        case ieNewDisk:
        case ieDownloadStatus:
        case ieFileComplete:
        case ieSkipped:
            if (!po) throw IEFileContainer("%s got a nil PO parameter", {Name()});
            break;
        // Codes such as ieContainerStart need no handling here, but the caller still passes them
        // up.
        default: return;
    }
    switch (code) {
        case ieReplacing: {
            TCustomInstallFile* file = AsInstallFile(po);
            if (!file) throw IEFileContainer("DoInformationEventControl parameter is not TInstallFile");
            DoReplacing(file);
            break;
        }
        case ieInstallStatus:
        case ieCompressStatus:
        case ieCopyStatus:
        case ieNewDisk: {
            auto* list = dynamic_cast<TList*>(po);
            if (!list) throw IEFileContainer("DoInformationEventControl--PO is not a TList object");
            // The list holds the install file first and the parameter object second; further
            // entries are ignored.
            if (list->Count() < 2)
                throw IEFileContainer("DoInformationEventControl--Not engouh parameters for status event");
            if (code == ieNewDisk) HandleNewDisk(*list);
            else HandleStatus(*list);
            break;
        }
        case ieDownloadStatus: {
            auto* parameter = dynamic_cast<TDownloadStatusParameter*>(po);
            if (!parameter)
                throw IEFileContainer("The PO object passed to %s is not a TDownloadStatusParameter object", {Name()});
            OnDataReceived(this, parameter->FileName, parameter->Bytes, parameter->TotalBytes, parameter->FileSize);
            SendComponentCall(this, ccDownloadStatus, parameter);
            break;
        }
        // Only ieFileComplete and ieSkipped are left at this point.
        default: HandleCompleted(po); break;
    }
}

void TFileContainer::ReportStatus(TCustomInstallFile* installFile, TFileStatusParameter* parameter) {
    // BytesDone covers the files already finished, FileBytesDone the current one. With 300 done,
    // 100 of the current file and an InstallSize of 800, the total is 400 bytes, or 50 percent.
    parameter->TotalBytesDone = BytesDone + parameter->FileBytesDone;
    parameter->TotalPercentDone = PercentDone(parameter->TotalBytesDone, InstallSize);
    DoStatus(installFile, parameter);
}

void TFileContainer::HandleStatus(TList& list) {
    TCustomInstallFile* file = AsInstallFile(list[0]);
    if (!file) throw IEFileContainer("DoInformationEventControl says bad first parameter");
    auto* parameter = dynamic_cast<TFileStatusParameter*>(list[1]);
    if (!parameter) throw IEFileContainer("DoInformationEventControl says bad second parameter");
    ReportStatus(file, parameter);
    // Added only after the report, because ReportStatus already counts the current file through
    // FileBytesDone; adding it earlier would count a finished file twice.
    if (parameter->Stats.Finished) BytesDone += parameter->Stats.UncompressedSize;
}

void TFileContainer::HandleNewDisk(TList& list) {
    TCustomInstallFile* file = AsInstallFile(list[0]);
    if (!file) throw IEFileContainer("DoInformationEventControl says bad %d parameter", {1});
    auto* parameter = dynamic_cast<TDiskParameter*>(list[1]);
    if (!parameter) throw IEFileContainer("DoInformationEventControl says bad %d parameter", {2});
    DoNewDisk(file, parameter);
    // Sent after the event, so receivers find the handler's path already in the list's second
    // entry.
    SendComponentCall(this, ccNewDisk, &list);
}

// A file that is left alone or skipped counts as done at once.
void TFileContainer::HandleCompleted(TObject* po) {
    TCustomInstallFile* file = AsInstallFile(po);
    if (!file) throw IEFileContainer("DoInformationEventControl says bad first parameter");
    TOwned<TFileStatusParameter> parameter(new TFileStatusParameter());
    parameter->FileBytesDone = file->FileSize;
    parameter->FilePercentDone = 100;
    parameter->FileName = file->FileName();
    ReportStatus(file, parameter.get());
    // Comes after the report for the same reason as in HandleStatus: the full size is already in
    // FileBytesDone there.
    BytesDone += file->FileSize;
}

void TFileContainer::DoStatus(TCustomInstallFile* installFile, TFileStatusParameter* statusParameter) {
    OnStatus(installFile, statusParameter->FilePercentDone, statusParameter->TotalPercentDone);
    SendComponentCall(this, ccFileStatus, statusParameter);
}

void TFileContainer::DoReplacing(TCustomInstallFile* installFile) {
    OnReplacing(installFile);
    SendComponentCall(this, ccReplacing, installFile);
}

// The request is answered through the parameter itself, never through the file.
void TFileContainer::DoNewDisk(TCustomInstallFile* installFile, TDiskParameter* diskParameter) {
    String path = diskParameter->Path;
    // Answered is set only when a handler exists, so the sender can tell a request nobody took
    // from one whose path was left unchanged. A parent container that handles the event later
    // starts from the path chosen here.
    if (OnNewDisk.Assigned()) {
        OnNewDisk(installFile, diskParameter->NewDisk, path);
        diskParameter->Answered = true;
    }
    diskParameter->Path = path;
}

// ---- installing ---------------------------------------------------------------------------------

void TFileContainer::Process() {
    FState = fcsInstall;
    std::optional<TWaitCursor> cursor(std::in_place);
    const TLifeWatch life = LifeWatch();
    TryFinally(
        [&] {
            String recorded;
            if (ReadLocalFile(recorded)) LocalFile = recorded;
            ReadArchiveInfo();
            SendComponentCall(this, ccContainerInstallStart, nullptr);
            SendToContainer(ieContainerStart, this);
            if (life.expired()) return;
            InstallSize = GetInstallSize(false);
            BytesDone = 0;
            OnShowCopyFileDlg(this);
            if (life.expired()) return;
            TInstallContainer::Process();
            // A handler that freed the group ended its pass.
            if (!life.expired()) SendToContainer(ieContainerEnd, this);
        },
        [&] {
            cursor.reset();
            if (life.expired()) return;
            bool wasAborted = RunCancelled();
            TryFinally(
                [&] {
                    SendComponentCall(this, ccStepDone, nullptr);
                    OnCloseCopyFileDlg(this, wasAborted);
                },
                [&] { FState = fcsNone; });
        });
}

// ---- copying and compressing --------------------------------------------------------------------

void TFileContainer::Copy() {
    FState = fcsCopy;
    TryFinally(
        [&] {
            // Runs before the Include test, so a handler can still switch the container on or off.
            OnBeforeProcess(this);
            // Leaves only the lambda: the cleanup below still runs, and ccStepDone is sent for an
            // excluded container too.
            if (!Include()) return;
            SendToContainer(ieContainerStart, this);
            // The sizes must be read from the sources before GetInstallSize adds them up.
            ReadSourceInfo();
            InstallSize = GetInstallSize(false);
            BytesDone = 0;
            ForEachHelper([](TInstallContainer* helper) {
                if (auto* file = AsInstallFile(helper)) file->Copy();
            });
            // A nested container keeps its own InstallSize and BytesDone; the progress of this one
            // advances through the events passed up to it.
            ForEachHelper([](TInstallContainer* helper) {
                if (auto* container = dynamic_cast<TFileContainer*>(helper)) container->Copy();
            });
            OnAfterProcess(this);
            SendToContainer(ieContainerEnd, this);
        },
        [&] {
            // Reset before the call goes out, so a handler that throws cannot leave the container
            // in the copying state.
            FState = fcsNone;
            SendComponentCall(this, ccStepDone, nullptr);
        });
}

void TFileContainer::Compress(TCompressOptions options) {
    // Checked before the state changes and any file is deleted, so a contradictory call has no
    // effect beyond the exception.
    if (options.Contains(coForceNetFilesLocal) && options.Contains(coForceFilesNet))
        throw IEFileContainer("Cannot pass both coForceNetFilesLocal and coForceFilesNet to Compress");
    FState = fcsCompress;
    TryFinally(
        [&] {
            OnBeforeProcess(this);
            if (!Include()) return;
            SendToContainer(ieContainerStart, this);
            ReadSourceInfo();
            // With coCompressExcluded the excluded files are compressed as well, so they have to
            // be part of the total.
            InstallSize = GetInstallSize(options.Contains(coCompressExcluded));
            BytesDone = 0;
            String archiveDir = RemoveBackslash(ExtractFilePath(ExpandArchiveFile()));
            // With an expanded archive file of d:\out\setup.1, the mirror folder net and the name
            // Files, this gives d:\out\net\Files.1.
            LocalFile = archiveDir + "\\" + GetMirrorDir() + "\\" + Name() + ".1";
            if (AddToArchive == lzcOverwrite) {
                String archive = ChangeFileExt(ExpandArchiveFile(), ".1");
                // Another container of this build may have begun the same archive.
                if (TBuildRun::MayStartAnew(archive) && FileExists(archive) && !DeleteFile(archive))
                    throw IEFileContainer("%s cannot delete the archive file %s", {Name(), archive});
            }
            // Net files without an archive of their own all add to LocalFile, so an old copy has
            // to be removed once, before the first helper is compressed. With coForceFilesNet any
            // install file counts as a net file.
            bool netFiles = HasNetFiles() || (options.Contains(coForceFilesNet) && InstallFileCount() > 0);
            if (netFiles && FileExists(LocalFile) && !DeleteFile(LocalFile))
                throw IEFileContainer("%s cannot delete the archive file %s", {Name(), LocalFile});
            ForEachHelper([&](TInstallContainer* helper) {
                if (auto* related = dynamic_cast<TFileRelated*>(helper)) CompressHelper(related, options, archiveDir);
            });
            OnAfterProcess(this);
            SendToContainer(ieContainerEnd, this);
        },
        [&] {
            FState = fcsNone;
            SendComponentCall(this, ccStepDone, nullptr);
        });
}

// The archive a helper is compressed into for this build; its own settings come back
// afterwards, also on failure.
void TFileContainer::CompressHelper(TFileRelated* helper, TCompressOptions options, const String& archiveDir) {
    TCustomInstallFile* file = AsInstallFile(helper);
    bool isNet = file && !options.Contains(coForceNetFilesLocal) && (file->Net() || options.Contains(coForceFilesNet));
    TlzhCommand savedCommand = helper->AddToArchive;
    String savedFile = helper->ArchiveFile();
    TPathSpecifiers savedType = helper->ArchiveFileType();
    bool savedInclude = helper->Include();
    auto redirect = [&](TlzhCommand command, TPathSpecifiers type, const String& path) {
        helper->AddToArchive = command;
        helper->SetArchiveFileType(type);
        helper->SetArchiveFile(path);
    };
    TryFinally(
        [&] {
            if (!helper->Include() && options.Contains(coCompressExcluded)) helper->SetInclude(true);
            String ownArchive = archiveDir + "\\" + helper->GetMirrorDir() + "\\" + helper->Name() + ".1";
            if (isNet && helper->NetLocation()) {
                redirect(lzcOverwrite, ddAbsolute, ownArchive);
                file->NetCompressed = true;
                file->NetHostName = helper->NetLocation()->LoginInformation()->Hostname;
                file->NetDirectory = helper->NetLocation()->LoginInformation()->Directory;
            } else if (isNet) {
                redirect(lzcOnlyAdd, ddAbsolute, file->HasOwnArchive() ? ownArchive : LocalFile);
                file->NetCompressed = true;
                GetNetSite(file->NetHostName, file->NetDirectory);
            } else if (options.Contains(coUseContainerArchive)) {
                redirect(lzcOnlyAdd, ddContainerArchiveFile, String());
            } else if (options.Contains(coAppendToArchive) && savedType == ddContainerArchiveFile) {
                helper->AddToArchive = lzcOnlyAdd;
            } else if (savedType == ddInstallSourceDir) {
                TFileRelated* anchor = GlobalInstall ? static_cast<TFileRelated*>(GlobalInstall) : this;
                String base = RemoveBackslash(ExtractFilePath(anchor->ExpandArchiveFile()));
                redirect(lzcOverwrite, ddAbsolute, base + savedFile);
            } else if (options.Contains(coAppendToArchive)) {
                redirect(lzcOverwrite, ddAbsolute, archiveDir + PathBelowDrive(*helper));
            }
            if (auto* container = dynamic_cast<TFileContainer*>(helper)) container->Compress(options);
            else if (file) file->Compress();
        },
        [&] {
            helper->AddToArchive = savedCommand;
            helper->SetArchiveFileType(savedType);
            helper->SetArchiveFile(savedFile);
            helper->SetInclude(savedInclude);
        });
}

// ---- the file group ----------------------------------------------------------------------------

void TInstallFileGroup::Create(TComponent* owner) {
    inherited::Create(owner);
    Processable = true;
    SetInclude(true);
    // The number is the parent's container count at this moment, so it can come up again after a
    // container was removed; it is a label, not a key.
    GroupName = FContainer ? "Group #" + IntToStr(FContainer->ContainerCount()) : "Unnamed File Group";
}

void TInstallFileGroup::RemoveMissingFiles() {
    // Goes backwards because freeing a file moves the later ones down: with three files, freeing
    // index 1 puts the last one at index 1, where a forward loop would pass over it.
    for (int i = InstallFileCount() - 1; i >= 0; --i) {
        TCustomInstallFile* file = GetInstallFile(i);
        if (!FileExists(file->SourcePath())) file->Free();
    }
}

void TInstallFileGroup::Publish(TPropertyTable& table) {
    // The defaults named below have to agree with what Create sets, such as true for AllowChoice
    // and Include, because the form writer leaves out a value equal to its default.
    TPublisher<TInstallFileGroup> p(table);
    p.Enum<TlzhCommand>("AddToArchive", LzhCommandInfo, &TInstallFileGroup::AddToArchive,
                        &TInstallFileGroup::AddToArchive, lzcOverwrite);
    p.Boolean("AllowChangeDir", &TInstallFileGroup::AllowChangeDir, &TInstallFileGroup::AllowChangeDir, true);
    p.Boolean("AllowChoice", &TInstallFileGroup::AllowChoice, &TInstallFileGroup::AllowChoice, true);
    p.Str("ArchiveFile", &TInstallFileGroup::ArchiveFile, &TInstallFileGroup::SetArchiveFile);
    p.Enum<TPathSpecifiers>("ArchiveFileType", PathSpecifiersInfo, &TInstallFileGroup::ArchiveFileType,
                            &TInstallFileGroup::SetArchiveFileType);
    p.Reference<TInstallContainer>("Container", &TInstallFileGroup::Container, &TInstallFileGroup::SetContainer);
    p.Object("Description", [](TInstallFileGroup& g) { return g.Description(); });
    p.Str("DestDir", &TInstallFileGroup::DestDir, &TInstallFileGroup::SetDestDir);
    p.Enum<TPathSpecifiers>("DestDirType", PathSpecifiersInfo, &TInstallFileGroup::DestDirType,
                            &TInstallFileGroup::SetDestDirType);
    p.Str("GroupName", &TInstallFileGroup::GroupName, &TInstallFileGroup::GroupName);
    p.Boolean("Include", &TInstallFileGroup::Include, &TInstallFileGroup::SetInclude, true);
    p.Set<TInstallType>("InstallTypes", InstallTypeInfo, &TInstallFileGroup::InstallTypes,
                        &TInstallFileGroup::SetInstallTypes, TInstallTypeSet{itAlways});
    p.Reference<TNetInstallLocation>("NetLocation", &TInstallFileGroup::NetLocation,
                                     &TInstallFileGroup::SetNetLocation);
    p.Integer("Order", &TInstallFileGroup::Order, &TInstallFileGroup::SetOrder);
    // Setting this property runs an operation, by way of SetState. The names in
    // FileContainerStateInfo are matched to the values by position, so both must keep the same
    // order.
    p.Enum<TFileContainerState>("State", FileContainerStateInfo, &TInstallFileGroup::State,
                                &TInstallFileGroup::SetState);
    p.Event("OnAfterProcess", &TInstallFileGroup::OnAfterProcess);
    p.Event("OnBeforeProcess", &TInstallFileGroup::OnBeforeProcess);
    p.Event("OnCloseCopyFileDlg", &TInstallFileGroup::OnCloseCopyFileDlg);
    p.Event("OnDataReceived", &TInstallFileGroup::OnDataReceived);
    p.Event("OnNewDisk", &TInstallFileGroup::OnNewDisk);
    p.Event("OnReplacing", &TInstallFileGroup::OnReplacing);
    p.Event("OnShowCopyFileDlg", &TInstallFileGroup::OnShowCopyFileDlg);
    p.Event("OnStatus", &TInstallFileGroup::OnStatus);
}

// ---- unit start-up -------------------------------------------------------------------------------

namespace {
int InitCount = 0;
}

void cmp_TFileContainer_Initialize() {
    // Only the first call registers; later ones just raise the count, and each needs its own
    // Finalize.
    if (InitCount++ > 0) return;
    cmp_TInstallFile_Initialize();
    RegisterClass(TInstallFileGroup::StaticClass());
}

void cmp_TFileContainer_Finalize() {
    // The last user takes the class out again, in the reverse order of the start-up; a call
    // without a matching Initialize does nothing.
    if (InitCount == 0 || --InitCount > 0) return;
    UnRegisterClass(TInstallFileGroup::StaticClass());
    cmp_TInstallFile_Finalize();
}
