#include "TComponent.h"

#include "Exception.h"
#include "TPropertyTable.h"

#include <algorithm>

IMPLEMENT_COMPONENT(TComponent, TPersistent, &TComponent::Publish)

void TComponent::Publish(TPropertyTable& table) {
    TPublisher<TComponent> p(table);
    p.Integer("Tag", &TComponent::Tag, &TComponent::SetTag, 0);
}

void TComponent::Create(TComponent* owner) {
    if (owner) owner->InsertComponent(this);
}

// Overrides of Destroy run their own body before the inherited one, so a flag set only in Destroy
// below would come too late for them.
void TComponent::BeforeDestruction() {
    FComponentState.Include(csDestroying);
}

void TComponent::Destroy() {
    FComponentState.Include(csDestroying);
    // Those who asked are told first; each one removes itself from the list.
    while (!FFreeNotifies.empty()) {
        TComponent* other = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        auto& back = other->FFreeNotifies;
        // Cleared on the other side before it is told, so its list keeps no pointer to this
        // component even if its Notification override does not call the inherited one.
        back.erase(std::remove(back.begin(), back.end(), this), back.end());
        other->Notification(this, opRemove);
    }
    DestroyComponents();
    if (FOwner) FOwner->RemoveComponent(this);
    inherited::Destroy();
}

TComponent* TComponent::Components(int index) const {
    if (index < 0 || index >= ComponentCount())
        throw EListError(Format("List index out of bounds (%d)", {index}));
    return FComponents[index];
}

int TComponent::ComponentIndex() const {
    if (!FOwner) return -1;
    auto& list = FOwner->FComponents;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

TComponent* TComponent::FindComponent(const String& name) const {
    if (name.empty()) return nullptr;
    auto it = FNamed.find(UpperCase(name));
    return it != FNamed.end() && SameText(it->second->FName, name) ? it->second : nullptr;
}

void TComponent::ChangeName(const String& newName) {
    if (FOwner) FOwner->UnindexName(this);
    FName = newName;
    if (FOwner) FOwner->IndexName(this);
}

// Names are unique among an owner's components (ValidateRename), and identifiers:
// their capitals tell them apart exactly as SameText does.
void TComponent::IndexName(TComponent* component) {
    if (!component->FName.empty()) FNamed.emplace(UpperCase(component->FName), component);
}

void TComponent::UnindexName(TComponent* component) {
    if (component->FName.empty()) return;
    auto it = FNamed.find(UpperCase(component->FName));
    if (it != FNamed.end() && it->second == component) FNamed.erase(it);
}

void TComponent::SetName(const String& newName) {
    if (FName == newName) return;
    if (!newName.empty() && !IsValidIdent(newName))
        throw EComponentError("'" + newName + "' is not a valid component name");
    if (FOwner) FOwner->ValidateRename(this, FName, newName);
    else ValidateRename(nullptr, FName, newName);
    ChangeName(newName);
}

void TComponent::ValidateRename(TComponent* component, const String& curName, const String& newName) {
    // A change of case alone, such as Edit1 to EDIT1, needs no lookup. On insertion curName is
    // empty, so a component that has a name is checked in full.
    if (component && !SameText(curName, newName)) {
        TComponent* existing = FindComponent(newName);
        if (existing && existing != component)
            throw EComponentError(Format("A component named %s already exists", {newName}));
    }
}

void TComponent::Insert(TComponent* component) {
    FComponents.push_back(component);
    component->FOwner = this;
    IndexName(component);
}

void TComponent::Remove(TComponent* component) {
    auto it = std::find(FComponents.begin(), FComponents.end(), component);
    if (it != FComponents.end()) {
        FComponents.erase(it);
        UnindexName(component);
    }
    component->FOwner = nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
    ValidateInsert(component);
    // The name is checked before anything changes: a clash raises with the component still in its
    // former owner's list.
    if (!component->FName.empty()) ValidateRename(component, String(), component->FName);
    if (component->FOwner) component->FOwner->RemoveComponent(component);
    Insert(component);
    if (IsDesigning()) component->SetDesigning(true);
    Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
    // Sent while the component is still in the list, so it hears of its own removal too.
    Notification(component, opRemove);
    Remove(component);
}

void TComponent::DestroyComponents() {
    // In reverse order of creation; each component leaves the list, with its removal
    // notified to the others, before it is freed.
    while (!FComponents.empty()) {
        TComponent* c = FComponents.back();
        // This also clears the component's FOwner, so its Destroy does not try to leave the owner
        // a second time.
        RemoveComponent(c);
        c->Free();
    }
}

void TComponent::Notification(TComponent* component, TOperation operation) {
    if (operation == opRemove && component) RemoveFreeNotification(component);
    // Walk from the last; the list may shrink while a component reacts.
    int i = ComponentCount() - 1;
    while (i >= 0) {
        FComponents[i]->Notification(component, operation);
        --i;
        // If five components shrink to two during the call at i = 4, i drops to 3 and is then set
        // to 1. A component told before may be told again.
        if (i >= ComponentCount()) i = ComponentCount() - 1;
    }
}

void TComponent::FreeNotification(TComponent* component) {
    if (!component || component == this) return;
    if (FOwner && component->FOwner == FOwner) return;  // owners' notifications reach siblings anyway
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component) == FFreeNotifies.end()) {
        FFreeNotifies.push_back(component);
        // Makes the link mutual. The call back to this component finds the entry just added and
        // ends the recursion; RemoveFreeNotification ends in the same way, by erasing before it
        // calls.
        component->FreeNotification(this);
    }
}

void TComponent::RemoveFreeNotification(TComponent* component) {
    auto it = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component);
    if (it == FFreeNotifies.end()) return;
    FFreeNotifies.erase(it);
    component->RemoveFreeNotification(this);
}

void TComponent::SetDesigning(bool value) {
    if (value) FComponentState.Include(csDesigning);
    else FComponentState.Exclude(csDesigning);
    for (TComponent* c : FComponents) c->SetDesigning(value);
}

void TComponent::SetLoading() {
    FComponentState.Include(csLoading);
    FComponentState.Include(csReading);
}

void TComponent::Loaded() {
    FComponentState.Exclude(csLoading);
    FComponentState.Exclude(csReading);
}

void TComponent::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
    // For another root nothing is listed, even if this component owns some.
    if (root != this) return;
    for (TComponent* c : FComponents)
        if (!c->HasParent()) proc(c);
}

const std::any* TComponent::FindMethod(const String& name) const {
    // PublishMethod stores its keys in upper case, so the lookup ignores case. The result points
    // into the map and belongs to this component.
    auto it = FMethods.find(UpperCase(name));
    return it == FMethods.end() ? nullptr : &it->second.Handler;
}

TComponent* ConstructByClass(TClass cls, TComponent* owner) {
    if (!cls || !cls->Factory) throw EClassNotFound(Format("Class %s not found", {cls ? cls->Name : "nil"}));
    return cls->Factory(owner);
}
