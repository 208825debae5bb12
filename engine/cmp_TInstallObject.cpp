/*
 * Keeps an install object's link to its container in step with its destination directory. Creation
 * in the designer may attach it to GlobalInstall before properties are read; Loaded undoes that
 * link if no Container was set. Later, SetContainer moves the object between helper lists and
 * adjusts the destination type, and ExpandDestDir builds the path on top of the container's own
 * expanded one.
 */
#include "cmp_TInstallObject.h"

#include "cmp_TInstall.h"
#include "routines_ComponentErrors.h"
#include "routines_Strings.h"

IMPLEMENT_CLASS(TInstallObject, TInstallContainer, nullptr)

namespace {
const char* const NoContainer = "Cannot expand DestDir for %s because it has no container";
const char* const NoInstall = "Cannot expand ArchiveFile for %s. Container not assigned";
}  // namespace

void TInstallObject::Create(TComponent* owner) {
    inherited::Create(owner);
    FContainer = nullptr;
    ContainerAssigned = false;
    // A component dropped on a form that holds a TInstall starts inside it. The
    // fields are written directly: the setters of install files check their
    // properties, which assigns the container, and Loaded must still see that no
    // Container was read.
    if (IsDesigning() && GlobalInstall) {
        AttachedAtCreation = true;
        GlobalInstall->AddHelper(this);
        FContainer = GlobalInstall;
        FDestDirType = ddContainerDestDir;
        FDestDir.clear();
    }
    AllowedDestDirTypes.Include(ddContainerDestDir).Include(ddMainInstallDir);
}

void TInstallObject::Loaded() {
    // Read without a stored Container: the automatic attachment is undone.
    if (AttachedAtCreation && !ContainerAssigned) SetContainer(nullptr);
    AttachedAtCreation = false;
    inherited::Loaded();
}

void TInstallObject::SetContainer(TInstallContainer* newContainer) {
    // Set even when the container stays the same, since Loaded takes it as proof that a Container
    // was given.
    ContainerAssigned = true;
    if (newContainer == FContainer) return;
    if (newContainer) newContainer->AddHelper(this);
    if (FContainer) FContainer->RemoveHelper(this);
    FContainer = newContainer;
    // While loading, the destination properties come from the stored form and must not be
    // overwritten here.
    if (IsLoading()) return;
    if (FContainer) {
        FDestDirType = ddContainerDestDir;
        FDestDir.clear();
    } else if (FDestDirType == ddContainerDestDir) {
        // Without a container the relative type could no longer be expanded; the text in FDestDir
        // is kept.
        FDestDirType = ddAbsolute;
    }
}

void TInstallObject::ContainerDestroying(TInstallContainer* destroyed) {
    inherited::ContainerDestroying(destroyed);
    // SetContainer still calls RemoveHelper on the dying container, so its helper list must exist
    // at this point.
    if (destroyed == FContainer) SetContainer(nullptr);
}

String TInstallObject::ExpandDestDir() {
    switch (FDestDirType) {
        case ddContainerDestDir:
            if (!FContainer) throw IEBaseHelperComponent(NoContainer, {Name()});
            // No separator is put in between: "C:\App" and "\Bin" give "C:\App\Bin", so FDestDir
            // brings its own backslash.
            return RemoveBackslash(FContainer->ExpandDestDir() + FDestDir);
        case ddMainInstallDir:
            if (!GlobalInstall) throw IEBaseHelperComponent(NoInstall, {Name()});
            return RemoveBackslash(GlobalInstall->ExpandDestDir() + FDestDir);
        default: return inherited::ExpandDestDir();
    }
}

void TInstallObject::SetDestDirType(TPathSpecifiers value) {
    // Loading stores any value unchecked, because the container may not be linked yet.
    if (!IsLoading()) {
        if (value == ddContainerDestDir && !FContainer) throw IEBaseHelperComponent(NoContainer, {Name()});
        if (value == ddMainInstallDir && !GlobalInstall) throw IEBaseHelperComponent(NoInstall, {Name()});
        if (value != ddContainerDestDir && value != ddMainInstallDir) {
            inherited::SetDestDirType(value);
            return;
        }
    }
    FDestDirType = value;
}
