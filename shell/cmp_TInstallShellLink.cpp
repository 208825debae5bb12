#include "cmp_TInstallShellLink.h"

#include "Win.h"
#include "cmp_TFileContainer.h"
#include "cmp_TInstall.h"
#include "cmp_TInstallFile.h"
#include "cmp_TInstallInformation.h"
#include "cmp_TProgramManager.h"
#include "cmp_TUninstallEXE.h"
#include "routines_ComponentErrors.h"
#include "routines_Registry.h"
#include "routines_ShellFolders.h"
#include "routines_Strings.h"
#include "routines_UninstallRecords.h"

#include <objbase.h>
#include <shlobj.h>

IMPLEMENT_CLASS(TCustomShellLinkGroup, TInstallObject, nullptr)
IMPLEMENT_COMPONENT(TMainLinkGroup, TCustomShellLinkGroup, &TMainLinkGroup::Publish)
IMPLEMENT_CLASS(TCustomInstallShellLink, TInstallObject, nullptr)
IMPLEMENT_COMPONENT(TInstallMainLink, TCustomInstallShellLink, &TInstallMainLink::Publish)
IMPLEMENT_CLASS(TInstallShellLinkList, TList, nullptr)
IMPLEMENT_CLASS(TShellLinkGroupList, TList, nullptr)

const TEnumInfo MethodTypeInfo{{"mtAutoDetect", "mtShellLinkInterface", "mtProgramManager"}};

TMainLinkGroup* GlobalMainLinkGroup = nullptr;
// The three lists exist only between the unit's Initialize and its last Finalize and are null
// outside that span, which is why components test them before adding or removing themselves.
TShellLinkGroupList* GlobalShellLinkGroups = nullptr;
TInstallShellLinkList* GlobalMainLinks = nullptr;
TInstallShellLinkList* GlobalShellLinks = nullptr;

namespace {

const char* const CannotExpand = "Cannot expand and/or set the ObjectLocation property of %s";
const char* const BlankLinkName = "The LinkName is blank for %s and therefore could not be installed";
const char* const WrongContainer =
    "The TMainLinkGroup component must be the Container for TInstallMainLink and TSubLinkGroup components";

// A COM interface pointer, released with its owner.
template <class I>
class TInterface {
public:
    TInterface() = default;
    ~TInterface() {
        if (FPointer) FPointer->Release();
    }
    // Copying is ruled out because two owners would each release the same reference.
    TInterface(const TInterface&) = delete;
    TInterface& operator=(const TInterface&) = delete;
    I* operator->() const { return FPointer; }
    explicit operator bool() const { return FPointer != nullptr; }
    // For COM calls that return a pointer through void**. It does not release a pointer already
    // held, so pass it at most once per object.
    void** Out() { return reinterpret_cast<void**>(&FPointer); }

private:
    I* FPointer = nullptr;
};

// The text of the ANSI code page as UTF-16.
std::wstring Widen(const String& text) {
    // MultiByteToWideChar treats a source length of zero as an error, so empty text is answered
    // here.
    if (text.empty()) return std::wstring();
    // This first call only measures. Because the byte count is passed explicitly, no terminating
    // null is counted: "abc" gives 3, and the string supplies its own terminator.
    int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (length <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

// The reason for a failed link, in the user's language.
String LinkErrorText(long result) {
    switch (static_cast<unsigned long>(result)) {
        case 0x8000FFFFul: return TranslateText("Indicates an unexpected error occurred");
        case 0x80040110ul: return TranslateText("Indicates this class cannot be created as part of an aggregate");
        case 0x80040154ul:
            return TranslateText("Indicates that a specified class is not registered in the registration database");
        case 0x8007000Eul: return TranslateText("Out of memory");
        case 0x80070057ul: return TranslateText("Indicates one or more arguments are invalid");
        case 0x80004002ul: return TranslateText("Indicates that the link object cannot be saved as a file");
        default: return TranslateAndFormat("Unknown error. Error value: %d", {static_cast<int>(result)});
    }
}

// Makes the directory with its missing parents; a directory that cannot be made
// stops the shortcut before the shell is asked for a link in it.
void MakeFolder(const String& dir, const String& componentName) {
    if (!ForceDirectories(dir))
        throw IEInstallShellLink("Cannot create the folder %s for %s", {dir, componentName});
}

// The name part of a path without its extension.
String BareFileName(const String& path) { return ChangeFileExt(ExtractFileName(path), ""); }

// The directory a target runs in: its folder without trailing backslash, but "C:\"
// for a target at the root of a drive, since "C:" alone names the drive's current
// directory.
String TargetDirectory(const String& target) { return ExtractFileDir(target); }

}  // namespace

// ---- TCustomShellLinkGroup ------------------------------------------------------------------

void TCustomShellLinkGroup::Create(TComponent* owner) {
    inherited::Create(owner);
    Processable = true;
    SetInclude(true);
}

// When its own container goes, the folder frees itself. FContainer is cleared first so that
// destruction no longer sees the dying container, and the method returns at once because no member
// may be touched after Free.
void TCustomShellLinkGroup::ContainerDestroying(TInstallContainer* destroyed) {
    if (destroyed && destroyed == FContainer) {
        // The container forgets its helpers itself; without it the folder has no place.
        FContainer = nullptr;
        Free();
        return;
    }
    inherited::ContainerDestroying(destroyed);
}

void TCustomShellLinkGroup::Process() {
    // The announcement comes before the path is expanded, so a folder name changed in response to
    // it still decides which directory is made.
    SendComponentCall(this, ccLinkGroupStart, nullptr);
    // The directory must exist before the inherited processing goes on to the shortcuts that are
    // written into it.
    MakeFolder(ExpandDestDir(), Name());
    inherited::Process();
}

// ---- TMainLinkGroup ---------------------------------------------------------------------------

void TMainLinkGroup::Create(TComponent* owner) {
    inherited::Create(owner);
    // Checked before the global is set, so a second component raises without displacing the first.
    if (GlobalMainLinkGroup)
        throw IEShellLinkGroup("You can only have one TMainLinkGroup component in your project");
    FDestDirType = ddProgramMenuDir;
    // DestDir holds a backslash and the folder name: the product "Paint" gives "\Paint". Without
    // an install component a placeholder name stands in.
    FDestDir = GlobalInstall ? "\\" + GlobalInstall->Information()->ProductName : String("\\MainFolderName");
    GlobalMainLinkGroup = this;
}

void TMainLinkGroup::Destroy() {
    // Only the registered folder clears the global; destroying an instance that was refused in
    // Create must leave the first one registered.
    if (GlobalMainLinkGroup == this) GlobalMainLinkGroup = nullptr;
    inherited::Destroy();
}

// The argument is ignored, so the folder cannot leave the Programs menu whatever value is
// assigned.
void TMainLinkGroup::SetDestDirType(TPathSpecifiers) { FDestDirType = ddProgramMenuDir; }

void TMainLinkGroup::SetContainer(TInstallContainer* newContainer) {
    // The folder name is saved across the inherited call and written back with the fixed location
    // type, so neither depends on what the inherited setter does to them.
    String folder = FDestDir;
    inherited::SetContainer(newContainer);
    FDestDirType = ddProgramMenuDir;
    FDestDir = folder;
}

void TMainLinkGroup::Publish(TPropertyTable& table) {
    TPublisher<TMainLinkGroup> p(table);
    p.Reference<TInstallContainer>("Container", &TMainLinkGroup::Container, &TMainLinkGroup::SetContainer);
    p.Str("DestDir", &TMainLinkGroup::DestDir, &TMainLinkGroup::SetDestDir);
    p.Boolean("Include", &TMainLinkGroup::Include, &TMainLinkGroup::SetInclude, true);
    p.Event("OnAfterProcess", &TMainLinkGroup::OnAfterProcess);
    p.Event("OnBeforeProcess", &TMainLinkGroup::OnBeforeProcess);
}

// ---- TCustomInstallShellLink ------------------------------------------------------------------

void TCustomInstallShellLink::Create(TComponent* owner) {
    inherited::Create(owner);
    Processable = true;
    SetInclude(true);
    FComInitialized = false;
    Method = mtAutoDetect;
    if (GlobalShellLinks) GlobalShellLinks->Add(this);
}

void TCustomInstallShellLink::Destroy() {
    if (GlobalShellLinks) GlobalShellLinks->Remove(this);
    inherited::Destroy();
}

// A shortcut does not outlive the object it points to or the container it lies in. The matching
// reference is cleared before Free, and each branch returns immediately because the object is gone
// by then.
void TCustomInstallShellLink::ContainerDestroying(TInstallContainer* destroyed) {
    if (!destroyed) return;
    if (destroyed == FObjectLink) {
        SetObjectLink(nullptr);
        Free();
        return;
    }
    if (destroyed == FContainer) {
        FContainer = nullptr;
        Free();
        return;
    }
    inherited::ContainerDestroying(destroyed);
}

// Outside loading the extension is forced: "Tool" and "Tool.txt" both become "Tool.LNK". While
// loading, the stored name is kept exactly as it was saved.
void TCustomInstallShellLink::SetLinkName(const String& value) {
    FLinkName = IsLoading() ? value : ChangeFileExt(value, ".LNK");
}

// Linking to an object also switches the location type, empties the explicit location and derives
// the link name, replacing any earlier one. Passing null goes back to an absolute location. While
// loading only the reference is stored, so the other saved properties are not overwritten.
void TCustomInstallShellLink::SetObjectLink(TInstallContainer* value) {
    if (IsLoading()) {
        FObjectLink = value;
        return;
    }
    if (!value) {
        FObjectLink = nullptr;
        FObjectLocationType = ddAbsolute;
        return;
    }
    FObjectLocationType = ddObjectLink;
    FObjectLocation.clear();
    // The name comes from the destination file name, the group name or the component name, in that
    // order of preference: a file installed as "Tool.exe" gives "Tool.lnk".
    if (auto* file = dynamic_cast<TCustomInstallFile*>(value)) FLinkName = ChangeFileExt(file->DestName(), ".lnk");
    else if (auto* group = dynamic_cast<TInstallFileGroup*>(value)) FLinkName = group->GroupName + ".lnk";
    else FLinkName = value->Name() + ".lnk";
    // A shortcut without a container is placed in the object it links to; one that has a container
    // stays there.
    if (!FContainer) SetContainer(value);
    FObjectLink = value;
}

void TCustomInstallShellLink::SetObjectLocation(const String& value) {
    if (IsLoading()) {
        FObjectLocation = value;
        return;
    }
    // With an object link the target comes from the linked object, so any location text is dropped
    // and the field stays empty.
    FObjectLocation = FObjectLocationType == ddObjectLink ? String() : value;
    String trimmed = Trim(FLinkName);
    // A missing name, or a bare ".lnk", is filled from the location: "C:\App\Tool.exe" gives
    // "Tool.LNK". A name already chosen is left alone.
    if (trimmed.empty() || UpperCase(trimmed) == ".LNK") SetLinkName(BareFileName(value));
}

// Outside loading only two types are accepted, each of which needs its reference to be set: the
// container's folder or the linked object. Every other request raises and leaves the type
// unchanged.
void TCustomInstallShellLink::SetObjectLocationType(TPathSpecifiers value) {
    if (IsLoading()) {
        FObjectLocationType = value;
        return;
    }
    if (value == ddContainerDestDir && FContainer) {
        FObjectLocationType = value;
    } else if (value == ddObjectLink && FObjectLink) {
        FObjectLocationType = value;
        FObjectLocation.clear();
    } else {
        RaiseLocationError();
    }
}

void TCustomInstallShellLink::RaiseLocationError() { throw IEInstallShellLink(CannotExpand, {Name()}); }

TWindowsVersionKind TCustomInstallShellLink::WindowsVersionKind() { return GetWindowsVersionKind(); }

void TCustomInstallShellLink::Process() {
    // A shortcut to the uninstall program gets the product name as its argument, replacing any
    // Parameters set before. This has to happen before the link is made, since both methods read
    // Parameters.
    if (dynamic_cast<TUninstallEXE*>(FObjectLink)) {
        if (!GlobalInstall)
            throw IEInstallShellLink("%s cannot perform operation because there is no TInstall component", {Name()});
        Parameters = GlobalInstall->Information()->ProductName;
    }
    switch (Method) {
        case mtShellLinkInterface: CreateShellLink(); break;
        case mtProgramManager: CreateProgramManagerItem(); break;
        // Automatic mode uses link files on the two kinds of Windows listed and Program Manager on
        // any other.
        default:
            switch (WindowsVersionKind()) {
                case wkWindows95:
                case wkWindowsNT: CreateShellLink(); break;
                default: CreateProgramManagerItem(); break;
            }
    }
    inherited::Process();
}

// Builds the target from the location type. Relative locations are joined without adding a
// separator, so they must begin with a backslash: base "C:\Windows\" and location "\notepad.exe"
// give "C:\Windows\notepad.exe".
String TCustomInstallShellLink::GetTargetPath() {
    String base;
    switch (FObjectLocationType) {
        case ddAbsolute: return RemoveBackslash(FObjectLocation);
        case ddSystem:
        case ddWindows:
            GetFixedBaseDir(FObjectLocationType, base);
            return RemoveBackslash(RemoveBackslash(base) + FObjectLocation);
        case ddProgramFilesDir:
        case ddCommonFilesDir:
        case ddDesktopMenuDir:
        case ddProgramMenuDir:
        case ddStartMenuDir:
            GetFixedBaseDir(FObjectLocationType, base);
            return RemoveBackslash(base) + FObjectLocation;
        case ddContainerDestDir:
            if (!FContainer) RaiseLocationError();
            return RemoveBackslash(FContainer->ExpandDestDir()) + FObjectLocation;
        case ddObjectLink:
            if (!FObjectLink) RaiseLocationError();
            // A linked file yields its own destination path; any other linked container yields its
            // folder.
            if (auto* file = dynamic_cast<TCustomInstallFile*>(FObjectLink))
                return file->GetDestPath();
            return RemoveBackslash(FObjectLink->ExpandDestDir());
        default: throw IEInstallShellLink("That path specifier is not allowed for %s", {Name()});
    }
}

void TCustomInstallShellLink::InitializeCOM() {
    // The flag belongs to this shortcut, so each one calls CoInitialize at most once.
    if (FComInitialized) return;
    HRESULT result = CoInitialize(nullptr);
    // S_FALSE means COM was already initialised on this thread, which is just as usable; any other
    // result raises.
    if (result != S_OK && result != S_FALSE)
        throw IEInstallShellLink("Could not initialize IShellLink with following error code returned: %d",
                                 {static_cast<int>(result)});
    // COM stays initialised for the rest of the program: other links use it too.
    FComInitialized = true;
}

void TCustomInstallShellLink::CreateShellLink() {
    InitializeCOM();
    if (auto* group = dynamic_cast<TCustomShellLinkGroup*>(FObjectLink)) MakeFolder(group->ExpandDestDir(), Name());
    if (Trim(FLinkName).empty()) throw IEInstallShellLink(BlankLinkName, {Name()});
    MakeFolder(RemoveBackslash(ExpandDestDir()), Name());
    long result = WriteLinkFile();
    // Save may answer S_FALSE for a link file it wrote.
    if (SUCCEEDED(result)) return;
    throw IEInstallShellLink(
        "The TCustomInstallShellLink %s name could not be installed. The following error was reported %s",
        {Name(), LinkErrorText(result)});
}

HRESULT TCustomInstallShellLink::CreateLinkObject(IShellLinkA** link) {
    return CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                            reinterpret_cast<void**>(link));
}

long TCustomInstallShellLink::WriteLinkFile() {
    TInterface<IShellLinkA> link;
    HRESULT result = CreateLinkObject(reinterpret_cast<IShellLinkA**>(link.Out()));
    if (FAILED(result)) return result;
    String arguments = ExpandMetaVariables(Parameters, this);
    String target = GetTargetPath();
    // The link object keeps its paths in buffers of MAX_PATH characters: a longer
    // path would be cut, and the link would point elsewhere or be saved elsewhere.
    if (target.size() >= MAX_PATH)
        throw IEInstallShellLink("The target %s of %s is too long for a shell link", {target, Name()});
    String linkFile = AddBackslash(ExpandDestDir()) + FLinkName;
    std::wstring fileName = Widen(linkFile);
    if (fileName.size() >= MAX_PATH)
        throw IEInstallShellLink("The link file %s of %s is too long for a shell link", {linkFile, Name()});
    if (FAILED(link->SetPath(target.c_str())))
        throw IEInstallShellLink("Cannot set the path for the link %s", {Name()});
    if (FAILED(link->SetHotkey(HotKey)))
        throw IEInstallShellLink("Cannot set the hot key to the link for %s", {Name()});
    if (FAILED(link->SetArguments(arguments.c_str())))
        throw IEInstallShellLink("Cannot set the arguments to the link for %s", {Name()});
    String workingDir = TargetDirectory(target);
    if (FAILED(link->SetWorkingDirectory(workingDir.c_str())))
        throw IEInstallShellLink("Cannot set the working directory of the link for %s", {Name()});
    TInterface<IPersistFile> file;
    // A link object that cannot be saved makes no link file: that is a failure too.
    result = link->QueryInterface(IID_IPersistFile, file.Out());
    if (FAILED(result)) return result;
    if (!file) return E_NOINTERFACE;
    return file->Save(fileName.c_str(), TRUE);
}

// True for a shortcut placed there directly or through a container that is; only one level of
// container is examined.
bool TCustomInstallShellLink::InProgramsMenu() const {
    if (FDestDirType == ddProgramMenuDir) return true;
    return FDestDirType == ddContainerDestDir && FContainer && FContainer->DestDirType() == ddProgramMenuDir;
}

void TCustomInstallShellLink::CreateProgramManagerItem() {
    if (!InProgramsMenu()) return;
    String group = ExtractFileName(ExpandDestDir());
    if (Trim(group).empty()) throw IEInstallShellLink(BlankLinkName, {Name()});
    GlobalProgramManager->CreateGroup(group);
    String item = ChangeFileExt(FLinkName, "");
    if (GlobalProgramManager->FindItem(item) != -1) GlobalProgramManager->ReplaceItem(item);
    String arguments = ExpandMetaVariables(Parameters, this);
    String target = GetTargetPath();
    // Program Manager's command quotes each value itself: the command line is the
    // target and the arguments as they stand.
    String commandLine = arguments.empty() ? target : target + " " + arguments;
    GlobalProgramManager->AddItem(commandLine, item, "", 0, TargetDirectory(target), "");
}

void TCustomInstallShellLink::WriteUninstallInfo(const String& uninstallKey) {
    // Must stay the same expression as the file name in WriteLinkFile, or the uninstall entry
    // would name a file that was not written.
    AddFilesRecord(uninstallKey, AddBackslash(ExpandDestDir()) + FLinkName);
}

// ---- TInstallMainLink ---------------------------------------------------------------------------

void TInstallMainLink::Create(TComponent* owner) {
    inherited::Create(owner);
    if (!GlobalMainLinkGroup)
        throw IEInstallShellLink(
            "To create a TInstallMainLink you must first have a TMainLinkGroup component in your project");
    // Needs the folder checked above, because SetContainer raises for anything else. The location
    // type is set afterwards, so it holds whatever the inherited setter assigned.
    SetContainer(GlobalMainLinkGroup);
    FDestDirType = ddContainerDestDir;
    if (GlobalMainLinks) GlobalMainLinks->Add(this);
}

void TInstallMainLink::Destroy() {
    if (GlobalMainLinks) GlobalMainLinks->Remove(this);
    inherited::Destroy();
}

void TInstallMainLink::SetDestDirType(TPathSpecifiers) { FDestDirType = ddContainerDestDir; }

void TInstallMainLink::SetContainer(TInstallContainer* newContainer) {
    // Null is tested separately because, with no main folder, it would equal the global and pass
    // the comparison.
    if (!newContainer || newContainer != GlobalMainLinkGroup) throw IEInstallShellLink(WrongContainer);
    inherited::SetContainer(newContainer);
}

// Container and DestDirType are not published, since their setters allow just one value.
void TInstallMainLink::Publish(TPropertyTable& table) {
    TPublisher<TInstallMainLink> p(table);
    p.Str("DestDir", &TInstallMainLink::DestDir, &TInstallMainLink::SetDestDir);
    p.Boolean("Include", &TInstallMainLink::Include, &TInstallMainLink::SetInclude, true);
    p.Integer("HotKey", &TInstallMainLink::HotKey, &TInstallMainLink::HotKey);
    p.Str("LinkName", &TInstallMainLink::LinkName, &TInstallMainLink::SetLinkName);
    p.Enum<TMethodType>("Method", MethodTypeInfo, &TInstallMainLink::Method, &TInstallMainLink::Method,
                        mtAutoDetect);
    p.Reference<TInstallContainer>("ObjectLink", &TInstallMainLink::ObjectLink, &TInstallMainLink::SetObjectLink);
    p.Str("ObjectLocation", &TInstallMainLink::ObjectLocation, &TInstallMainLink::SetObjectLocation);
    p.Enum<TPathSpecifiers>("ObjectLocationType", PathSpecifiersInfo, &TInstallMainLink::ObjectLocationType,
                            &TInstallMainLink::SetObjectLocationType);
    p.Str("Parameters", &TInstallMainLink::Parameters, &TInstallMainLink::Parameters);
    p.Event("OnAfterProcess", &TInstallMainLink::OnAfterProcess);
    p.Event("OnBeforeProcess", &TInstallMainLink::OnBeforeProcess);
}

// ---- lists ----------------------------------------------------------------------------------------

void RaiseBlankShellListEntry() { throw IEInstallShellLinkList("Cannot add a blank entry to the shell link list"); }

// ---- unit start-up ----------------------------------------------------------------------------------

namespace {
int InitCount = 0;
}

// Calls are counted: the first does the work and later ones only add to the count, so each needs a
// matching Finalize. The units used here are initialised before anything of this one.
void cmp_TInstallShellLink_Initialize() {
    if (InitCount > 0) {
        ++InitCount;
        return;
    }
    cmp_TInstallContainer_Initialize();
    cmp_TProgramManager_Initialize();
    cmp_TUninstallEXE_Initialize();
    GlobalShellLinkGroups = new TShellLinkGroupList();
    GlobalMainLinks = new TInstallShellLinkList();
    GlobalShellLinks = new TInstallShellLinkList();
    RegisterClass(TMainLinkGroup::StaticClass());
    RegisterClass(TInstallMainLink::StaticClass());
    ++InitCount;
}

void cmp_TInstallShellLink_Finalize() {
    // Only the last matching call tears down: after two Initialize calls the first Finalize takes
    // the count from 2 to 1 and returns. A call without an Initialize does nothing.
    if (InitCount == 0 || --InitCount > 0) return;
    UnRegisterClass(TInstallMainLink::StaticClass());
    UnRegisterClass(TMainLinkGroup::StaticClass());
    delete GlobalShellLinks;
    delete GlobalMainLinks;
    delete GlobalShellLinkGroups;
    // Cleared so that a shortcut destroyed later skips its removal instead of reaching into a
    // deleted list.
    GlobalShellLinks = GlobalMainLinks = nullptr;
    GlobalShellLinkGroups = nullptr;
    cmp_TUninstallEXE_Finalize();
    cmp_TProgramManager_Finalize();
    cmp_TInstallContainer_Finalize();
}
