#include "cmp_TInstall.h"

#include "TRegistry.h"
#include "routines_ComponentErrors.h"
#include "routines_Registry.h"
#include "routines_Strings.h"

IMPLEMENT_CLASS(TCustomInstall, TFileContainer, nullptr)
IMPLEMENT_COMPONENT(TInstall, TCustomInstall, &TInstall::Publish)

namespace {
const char* const NoStateKey = "The TInstall could not either write or read unfinished business from the registry";
}

void TCustomInstall::Create(TComponent* owner) {
    inherited::Create(owner);
    if (GlobalInstall)
        throw IEInstall(
            "The TInstall component does not currently support the use of 2 TInstall components in the same project");
    FInformation.reset(new TInstallInformation());
    FLoginInformation.reset(new TLoginInformation());
    RunAutomatic = true;
    FUseLoadingProgram = true;
    FArchiveFileType = ddInstallSourceDir;
    FArchiveFile = "\\files.1";
    FDistributeType = dtTraditional;
    AutoMaximizeWindow = true;
    FDestDirType = ddProgramFilesDir;
    FDestDir = "\\MyApplication";
    AllowChoice = false;
    AllowChangeDir = true;
    GroupName = "Main";
    GlobalInstall = this;
}

void TCustomInstall::Destroy() {
    if (GlobalInstall == this) GlobalInstall = nullptr;
    FInformation.reset();
    FLoginInformation.reset();
    inherited::Destroy();
}

void TCustomInstall::Loaded() {
    inherited::Loaded();
    GlobalNetLocation->SetLoginInformation(FLoginInformation.get());
    SetStartInstallType();
}

// The first of the default, compact, full and custom types that the installation
// offers, or the always type.
void TCustomInstall::SetStartInstallType() {
    SetCurrentInstallType(itAlways);
    for (TInstallType type : {itDefault, itCompact, itFull, itCustom})
        if (InstallTypes().Contains(type)) {
            SetCurrentInstallType(type);
            return;
        }
}

void TCustomInstall::SetLoginInformation(TCustomLoginInformation* value) {
    FLoginInformation->Assign(value);
    GlobalNetLocation->SetLoginInformation(value);
}

void TCustomInstall::SetDistributeType(TDistributeType value) {
    if (!IsDesigning() && !IsLoading()) throw IEInstall("DistributeType can only be set at design-time");
    FDistributeType = value;
}

void TCustomInstall::SetUseLoadingProgram(bool value) {
    FUseLoadingProgram = value;
    if (!IsLoading() && value) {
        SetArchiveFileType(ddInstallSourceDir);
        SetArchiveFile("\\files.1");
    }
}

void TCustomInstall::SetDestDirType(TPathSpecifiers value) {
    if (value == ddMainInstallDir)
        throw IEInstall("Cannot set the DestDirType property of the TInstall component to ddMainInstallDir");
    inherited::SetDestDirType(value);
}

// ---- the pending list ----------------------------------------------------------------------------

String TCustomInstall::UnfinishedKey() const {
    if (GlobalInstallKey.empty()) throw IEInstall(NoStateKey);
    return AddBackslash(GlobalInstallKey) + "Unfinished";
}

void TCustomInstall::ClearUnfinished() { DeleteKeyTree(rkLocalMachine, UnfinishedKey()); }

void TCustomInstall::AddUnfinished(const String& name, int kind) {
    String key = UnfinishedKey();
    ++FUnfinishedCount;
    WriteRegString(rkLocalMachine, key, name, IntToStr(kind));
}

void TCustomInstall::ReadUnfinished(TStrings& list) {
    list.Clear();
    String key = UnfinishedKey();
    TRegistry registry(KEY_READ);
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!registry.OpenKeyReadOnly(key)) return;
    TStringList names;
    registry.GetValueNames(names);
    for (int i = 0; i < names.Count(); ++i) list.Add(names[i] + ";" + registry.ReadString(names[i]));
}

// ---- published form ------------------------------------------------------------------------------

void TInstall::Publish(TPropertyTable& table) {
    TPublisher<TInstall> p(table);
    p.Boolean("AllowChangeDir", &TInstall::AllowChangeDir, &TInstall::AllowChangeDir, true);
    p.Boolean("AutoMaximizeWindow", &TInstall::AutoMaximizeWindow, &TInstall::AutoMaximizeWindow, true);
    p.Object("Description", [](TInstall& i) { return i.Description(); });
    p.Str("DestDir", &TInstall::DestDir, &TInstall::SetDestDir);
    p.Enum<TPathSpecifiers>("DestDirType", PathSpecifiersInfo, &TInstall::DestDirType, &TInstall::SetDestDirType);
    p.Enum<TDistributeType>("DistributeType", DistributeTypeInfo, &TInstall::DistributeType,
                            &TInstall::SetDistributeType, dtTraditional);
    p.Str("GroupName", &TInstall::GroupName, &TInstall::GroupName);
    p.Object("Information", [](TInstall& i) { return i.Information(); });
    p.Set<TInstallType>("InstallTypes", InstallTypeInfo, &TInstall::InstallTypes, &TInstall::SetInstallTypes,
                        TInstallTypeSet{itAlways});
    p.Object("LoginInformation", [](TInstall& i) { return i.LoginInformation(); });
    p.Boolean("RunAutomatic", &TInstall::RunAutomatic, &TInstall::RunAutomatic, true);
    p.Enum<TFileContainerState>("State", FileContainerStateInfo, &TInstall::State, &TInstall::SetState);
    p.Boolean("UseLoadingProgram", &TInstall::UseLoadingProgram, &TInstall::SetUseLoadingProgram);
    p.Event("OnCloseCopyFileDlg", &TInstall::OnCloseCopyFileDlg);
    p.Event("OnNewDisk", &TInstall::OnNewDisk);
    p.Event("OnReplacing", &TInstall::OnReplacing);
    p.Event("OnShowCopyFileDlg", &TInstall::OnShowCopyFileDlg);
    p.Event("OnStatus", &TInstall::OnStatus);
}

// ---- unit start-up ---------------------------------------------------------------------------------

namespace {
int InitCount = 0;
}

void cmp_TInstall_Initialize() {
    if (InitCount++ > 0) return;
    cmp_TFileContainer_Initialize();
    cmp_TInstallInformation_Initialize();
    RegisterClass(TInstall::StaticClass());
}

void cmp_TInstall_Finalize() {
    if (InitCount == 0 || --InitCount > 0) return;
    UnRegisterClass(TInstall::StaticClass());
    cmp_TInstallInformation_Finalize();
    cmp_TFileContainer_Finalize();
}
