/*
 * Passes each component call to the base class first and then to the OnCall event, and registers
 * its class through a counted start-up and shutdown pair.
 */
#include "cmp_GrabCall.h"

IMPLEMENT_COMPONENT(TGrabCall, TInstallObject, &TGrabCall::Publish)

void TGrabCall::Create(TComponent* owner) {
    inherited::Create(owner);
    Processable = false;
}

void TGrabCall::Call(TInstallContainer* sender, int componentCall, TObject* po) {
    inherited::Call(sender, componentCall, po);
    OnCall(sender, componentCall, po);
}

void TGrabCall::Publish(TPropertyTable& table) {
    TPublisher<TGrabCall> p(table);
    p.Reference<TInstallContainer>("Container", &TGrabCall::Container, &TGrabCall::SetContainer);
    p.Event("OnCall", &TGrabCall::OnCall);
}

namespace {
int InitCount = 0;
}

void cmp_GrabCall_Initialize() {
    if (InitCount++ > 0) return;
    cmp_TInstallContainer_Initialize();
    RegisterClass(TGrabCall::StaticClass());
}

void cmp_GrabCall_Finalize() {
    // A count already at zero is left alone, so a surplus call cannot drive it negative.
    if (InitCount == 0 || --InitCount > 0) return;
    UnRegisterClass(TGrabCall::StaticClass());
    cmp_TInstallContainer_Finalize();
}
