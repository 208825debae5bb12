/*
 * Describes the product's uninstall program as an install file and enters the product in the
 * registry. A new component switches Net on and, in the designer only, points itself at the
 * uninstall program of the component set. During installation WriteUninstallInfo takes the product
 * name from the global TInstall component, which must exist by then. The class is registered
 * through a counted pair of routines, so each Initialize needs its Finalize.
 */
#include "cmp_TUninstallEXE.h"

#include "cmp_TInstall.h"
#include "cmp_TInstallInformation.h"
#include "routines_ComponentErrors.h"
#include "routines_Registry.h"
#include "routines_Strings.h"

IMPLEMENT_COMPONENT(TUninstallEXE, TCustomInstallFile, &TUninstallEXE::Publish)

void TUninstallEXE::Create(TComponent* owner) {
    inherited::Create(owner);
    // Follows the inherited Create so that this value is the one that stands; it equals the
    // default that Publish gives for Net.
    SetNet(true);
    if (IsDesigning()) TakeComponentSetProgram();
}

void TUninstallEXE::TakeComponentSetProgram() {
    try {
        String dir;
        FindComponentSetDirectory(true, dir);
        // When the program is not there, none of the three properties is touched.
        if (!FileExists(AddBackslash(dir) + ProgramName)) return;
        SetIncludeFromDir(RemoveBackslash(dir));
        SetFileName(ProgramName);
        SetDestName(ProgramName);
    } catch (const Exception&) {
        // Without the component set the developer names the program himself.
    }
}

void TUninstallEXE::WriteUninstallInfo(const String& uninstallKey) {
    if (!GlobalInstall)
        throw IEUninstallEXE(
            "%s could not write information about the uninstall to the registry because there was no TInstall "
            "component",
            {Name()});
    const String& product = GlobalInstall->Information()->ProductName;
    WriteRegString(rkLocalMachine, uninstallKey, "DisplayName", product);
    // The program's path is quoted: unquoted, a path with blanks (as under Program
    // Files) would let Windows start "C:\Program.exe" or the like in its place.
    WriteRegString(rkLocalMachine, uninstallKey, "UninstallString",
                   Quoted(GetDestPath()) + " " + product);
}

// Properties that name the same member twice are read and written directly; the others are written
// through their setters. The default of Net must agree with the value set in Create.
void TUninstallEXE::Publish(TPropertyTable& table) {
    using T = TUninstallEXE;
    TPublisher<T> p(table);
    p.Str("ArchiveFile", &T::ArchiveFile, &T::SetArchiveFile);
    p.Enum<TPathSpecifiers>("ArchiveFileType", PathSpecifiersInfo, &T::ArchiveFileType, &T::SetArchiveFileType);
    p.Enum<TlzhCommand>("AddToArchive", LzhCommandInfo, &T::AddToArchive, &T::AddToArchive, lzcOverwrite);
    p.Reference<TInstallContainer>("Container", &T::Container, &T::SetContainer);
    p.Str("DestDir", &T::DestDir, &T::SetDestDir);
    p.Enum<TPathSpecifiers>("DestDirType", PathSpecifiersInfo, &T::DestDirType, &T::SetDestDirType);
    p.Boolean("Include", &T::Include, &T::SetInclude, true);
    p.Set<TInstallType>("InstallTypes", InstallTypeInfo, &T::InstallTypes, &T::SetInstallTypes,
                        TInstallTypeSet{itAlways});
    p.Integer("Order", &T::Order, &T::SetOrder);
    p.Str("DestName", &T::DestName, &T::SetDestName);
    p.Str("FileName", &T::FileName, &T::SetFileName);
    p.Enum<TInstallFileType>("FileType", InstallFileTypeInfo, &T::FileType, &T::SetFileType, iftNormal);
    p.Str("IncludeFromDir", &T::IncludeFromDir, &T::SetIncludeFromDir);
    p.Boolean("Net", &T::Net, &T::SetNet, true);
    p.Reference<TNetInstallLocation>("NetLocation", &T::NetLocation, &T::SetNetLocation);
    p.Enum<TOverwriteType>("OverwriteMode", OverwriteTypeInfo, &T::OverwriteMode, &T::OverwriteMode, owAlways);
    p.Enum<TInstallFileState>("State", InstallFileStateInfo, &T::State, &T::SetState, ifsNone);
    p.Boolean("UpdateDLLCounter", &T::UpdateDLLCounter, &T::UpdateDLLCounter, false);
    p.Event("OnAfterCompress", &T::OnAfterCompress);
    p.Event("OnAfterCopy", &T::OnAfterCopy);
    p.Event("OnAfterInstall", &T::OnAfterInstall);
    p.Event("OnBeforeCompress", &T::OnBeforeCompress);
    p.Event("OnBeforeCopy", &T::OnBeforeCopy);
    p.Event("OnBeforeInstall", &T::OnBeforeInstall);
    p.Event("OnStatus", &T::OnStatus);
    p.Event("OnNewDisk", &T::OnNewDisk);
    p.Event("OnReplacing", &T::OnReplacing);
}

namespace {
// Counts the Initialize calls not yet matched by a Finalize; the class is registered while it is
// above zero.
int InitCount = 0;
}

void cmp_TUninstallEXE_Initialize() {
    if (InitCount++ > 0) return;
    // The base class's unit comes up first, and Finalize takes the two down in the reverse order.
    cmp_TInstallFile_Initialize();
    RegisterClass(TUninstallEXE::StaticClass());
}

void cmp_TUninstallEXE_Finalize() {
    // The zero test stops a surplus Finalize from driving the count negative. After two Initialize
    // calls, the first Finalize lowers the count from 2 to 1 and returns; the second reaches 0 and
    // unregisters the class.
    if (InitCount == 0 || --InitCount > 0) return;
    UnRegisterClass(TUninstallEXE::StaticClass());
    cmp_TInstallFile_Finalize();
}
