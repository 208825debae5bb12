// A helper of the dialog type that is never processed: it receives every component
// call of its container and hands it to its OnCall event.
#pragma once

#include "cmp_TInstallObject.h"

class TGrabCall : public TInstallObject {
    DECLARE_CLASS(TGrabCall, TInstallObject)
public:
    void Create(TComponent* owner) override;

    TExternalComponentCall OnCall;

    int RegisteredType() const override { return rtDialog; }
    void Call(TInstallContainer* sender, int componentCall, TObject* po) override;

    static void Publish(TPropertyTable& table);
};

void cmp_GrabCall_Initialize();
void cmp_GrabCall_Finalize();
