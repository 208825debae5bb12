// The root of the class library: class information (name, ancestor, factory and
// published properties) for every class, and the two-step lifetime that gives the
// class library's rules in C++: an object is freed through Free(), which first runs
// the destroying step (Destroy) while the object is still whole, then deletes it.
#pragma once

#include "SysUtils.h"

#include <memory>

class TObject;
class TComponent;
class TPropertyTable;

struct TClassInfo;
using TClass = const TClassInfo*;

using TComponentFactory = TComponent* (*)(TComponent* owner);
using TPublishProc = void (*)(TPropertyTable& table);

struct TClassInfo {
    const char* Name;
    TClass Parent;
    TComponentFactory Factory;  // nil for classes that the form reader cannot create
    TPublishProc Publish;       // nil for classes that publish nothing of their own

    bool InheritsFrom(TClass ancestor) const;
    // The properties this class itself publishes (its ancestors' are on them).
    const TPropertyTable& OwnProperties() const;
};

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;

    static TClass StaticClass();
    virtual TClass ClassType() const { return StaticClass(); }
    String ClassName() const { return ClassType()->Name; }
    bool ClassNameIs(const String& name) const;
    bool InheritsFrom(TClass ancestor) const { return ClassType()->InheritsFrom(ancestor); }

    // Runs the destroying step, then deletes the object.
    void Free();

protected:
    // Called by Free before Destroy; components mark themselves destroying here.
    virtual void BeforeDestruction() {}
    // The destructor body of the class library: runs while the object is whole, so
    // virtual calls still reach the final class. Overrides call inherited::Destroy last.
    virtual void Destroy() {}
};

// Frees an object that may be nil.
inline void FreeObject(TObject* object) {
    if (object) object->Free();
}

template <class T>
void FreeAndNil(T*& object) {
    T* o = object;
    object = nullptr;
    FreeObject(o);
}

// unique_ptr deleter that frees through Free().
struct TFreeDeleter {
    void operator()(TObject* object) const { FreeObject(object); }
};
template <class T>
using TOwned = std::unique_ptr<T, TFreeDeleter>;

// ---- class declaration macros --------------------------------------------
#define DECLARE_CLASS(Cls, Base)                                   \
public:                                                            \
    using inherited = Base;                                        \
    static TClass StaticClass();                                   \
    TClass ClassType() const override { return Cls::StaticClass(); } \
                                                                   \
private:

// A class the form reader cannot create. Publish: nullptr or Cls::Publish.
#define IMPLEMENT_CLASS(Cls, Base, PublishFn)                                 \
    TClass Cls::StaticClass() {                                               \
        static const TClassInfo info{#Cls, Base::StaticClass(), nullptr, PublishFn}; \
        return &info;                                                         \
    }

// A component class that the form reader creates by name (see TComponent.h).
#define IMPLEMENT_COMPONENT(Cls, Base, PublishFn)                             \
    TClass Cls::StaticClass() {                                               \
        static const TClassInfo info{#Cls, Base::StaticClass(),               \
                                     &ComponentFactory<Cls>, PublishFn};      \
        return &info;                                                         \
    }

// ---- the class registry ------------------------------------------------------
void RegisterClass(TClass cls);
void UnRegisterClass(TClass cls);
TClass GetClass(const String& name);   // nil when not registered
TClass FindClass(const String& name);  // raises EClassNotFound "Class %s not found"
