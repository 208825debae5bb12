#include "routines_Components.h"

#include "Exception.h"
#include "TComponent.h"

namespace {

int GUnitCount = 0;

String Candidate(const String& base, int n) { return n == 0 ? base : base + IntToStr(n); }

// True when another component of the owner holds the name already.
bool NameTaken(const TComponent* component, const String& name) {
    const TComponent* owner = component->Owner();
    if (!owner) return false;
    const TComponent* holder = owner->FindComponent(name);
    return holder && holder != component;
}

}  // namespace

void SetUniqueName(TComponent* component, const String& base) {
    if (!component) return;
    // Digits appended to an invalid name never make it valid: let the setter say so once.
    if (!IsValidIdent(base)) {
        component->SetName(base);
        return;
    }
    for (int n = 0;; ++n) {
        String name = Candidate(base, n);
        if (NameTaken(component, name)) continue;
        try {
            component->SetName(name);
            return;
        } catch (const Exception&) {
            // The name was refused for another reason of the component's own; try the next.
        }
    }
}

void routines_Components_Initialize() { ++GUnitCount; }

void routines_Components_Finalize() {
    if (GUnitCount > 0) --GUnitCount;
}
