// The component model: an owner that frees its components, names unique among the
// owner's components, the loading / designing / destroying states, notification of
// insertion and removal, and the after-loading hook.
//
// Components are made by Construct<T>(owner): the C++ constructor sets only field
// defaults, then the virtual Create chain runs the constructor bodies, so that
// virtual calls made there reach the final class. They end through Free().
#pragma once

#include "TPersistent.h"
#include "TSet.h"

#include <any>
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

enum TComponentStateFlag {
    csLoading,
    csReading,
    csWriting,
    csDestroying,
    csDesigning,
    csAncestor,
    csUpdating,
    csFixups,
    csFreeNotification
};
using TComponentState = TSet<TComponentStateFlag>;

enum TOperation { opInsert, opRemove };

class TComponent : public TPersistent {
    DECLARE_CLASS(TComponent, TPersistent)
public:
    // The constructor body. Overrides call inherited::Create(owner) first.
    virtual void Create(TComponent* owner);

    TComponent* Owner() const { return FOwner; }
    const String& Name() const { return FName; }
    virtual void SetName(const String& newName);
    int Tag() const { return FTag; }
    void SetTag(int tag) { FTag = tag; }

    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int index) const;
    int ComponentIndex() const;
    // The owned component of that name, compared without regard to case; nil when none.
    TComponent* FindComponent(const String& name) const;

    TComponentState ComponentState() const { return FComponentState; }
    bool IsLoading() const { return FComponentState.Contains(csLoading); }
    bool IsDesigning() const { return FComponentState.Contains(csDesigning); }
    bool IsDestroying() const { return FComponentState.Contains(csDestroying); }

    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);
    void DestroyComponents();

    // Asks to be told (Notification opRemove) when Component is freed, whoever owns it.
    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);

    // Designing is set on a component and all it owns (the form designer's state).
    void SetDesigning(bool value);
    // Set by the form reader before properties are read; Loaded clears it.
    void SetLoading();

    // The parent relation of visual components, used by the form reader and writer.
    virtual bool HasParent() const { return false; }
    virtual TComponent* GetParentComponent() const { return nullptr; }
    virtual void SetParentComponent(TComponent*) {}
    // Calls Proc for each component written inside this one in a form description.
    virtual void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root);

    // Methods that event properties of a form description may name.
    const std::any* FindMethod(const String& name) const;
    template <class C, class... A>
    void PublishMethod(const String& name, void (C::*method)(A...)) {
        C* self = static_cast<C*>(this);
        FMethods[UpperCase(name)] = TMethodEntry{
            name, std::any(std::function<void(A...)>(
                      [self, method](A... args) { (self->*method)(std::forward<A>(args)...); }))};
    }

    static void Publish(TPropertyTable& table);

protected:
    void BeforeDestruction() override;
    // Overrides run their own body, then inherited::Destroy().
    void Destroy() override;

    virtual void Notification(TComponent* component, TOperation operation);
    // After the form reader has set every property and resolved every reference.
    virtual void Loaded();
    virtual void ValidateRename(TComponent* component, const String& curName, const String& newName);
    virtual void ValidateInsert(TComponent*) {}
    void ChangeName(const String& newName);

    TComponentState FComponentState;

private:
    struct TMethodEntry {
        String Name;
        std::any Handler;
    };

    TComponent* FOwner = nullptr;
    String FName;
    int FTag = 0;
    std::vector<TComponent*> FComponents;
    // The named components among them by their names in capitals: a form of thousands
    // of components checks each name it reads against all the others.
    std::unordered_map<String, TComponent*> FNamed;
    std::vector<TComponent*> FFreeNotifies;
    std::map<String, TMethodEntry> FMethods;

    void Insert(TComponent* component);
    void Remove(TComponent* component);
    void IndexName(TComponent* component);
    void UnindexName(TComponent* component);

    friend class TReader;
};

// Creates a component: field defaults, then the Create chain; freed again when the
// Create chain raises.
template <class T>
T* Construct(TComponent* owner) {
    T* component = new T();
    try {
        component->Create(owner);
    } catch (...) {
        component->Free();
        throw;
    }
    return component;
}

template <class T>
TComponent* ComponentFactory(TComponent* owner) {
    return Construct<T>(owner);
}

// Creates a component of a class found in the class registry.
TComponent* ConstructByClass(TClass cls, TComponent* owner);
