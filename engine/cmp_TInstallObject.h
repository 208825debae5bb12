// An installation container that lives inside another container: its Container
// property links it into that container's helper list and anchors its destination
// to the container's directory or to the main installation directory.
#pragma once

#include "cmp_TInstallContainer.h"

class TInstallObject : public TInstallContainer {
    DECLARE_CLASS(TInstallObject, TInstallContainer)
public:
    void Create(TComponent* owner) override;

    // Set whenever the Container setter runs.
    bool ContainerAssigned = false;
    // Attached to the TInstall automatically when created in the form designer.
    bool AttachedAtCreation = false;

    TInstallContainer* Container() const { return FContainer; }
    virtual void SetContainer(TInstallContainer* newContainer);

    void ContainerDestroying(TInstallContainer* destroyed) override;
    String ExpandDestDir() override;
    void SetDestDirType(TPathSpecifiers value) override;

protected:
    void Loaded() override;

    TInstallContainer* FContainer = nullptr;
};
