#include "TObject.h"

#include "Exception.h"
#include "TCriticalSection.h"
#include "TPropertyTable.h"

#include <map>
#include <mutex>

TClass TObject::StaticClass() {
    static const TClassInfo info{"TObject", nullptr, nullptr, nullptr};
    return &info;
}

bool TClassInfo::InheritsFrom(TClass ancestor) const {
    // The walk starts at the class itself, so a class inherits from itself; a null ancestor gives
    // false.
    for (TClass c = this; c; c = c->Parent)
        if (c == ancestor) return true;
    return false;
}

namespace {

struct TPropertyTables {
    TCriticalSection Lock;
    std::map<TClass, std::unique_ptr<TPropertyTable>> Tables;
};

TPropertyTables& PropertyTables() {
    static TPropertyTables tables;
    return tables;
}

struct TNoCaseLess {
    bool operator()(const String& a, const String& b) const { return CompareText(a, b) < 0; }
};

std::map<String, TClass, TNoCaseLess>& ClassRegistry() {
    static std::map<String, TClass, TNoCaseLess> registry;
    return registry;
}

}  // namespace

const TPropertyTable& TClassInfo::OwnProperties() const {
    TPropertyTables& all = PropertyTables();
    std::lock_guard<TCriticalSection> guard(all.Lock);
    auto& slot = all.Tables[this];
    if (!slot) {
        slot = std::make_unique<TPropertyTable>();
        if (Publish) Publish(*slot);
    }
    return *slot;
}

bool TObject::ClassNameIs(const String& name) const { return SameText(ClassName(), name); }

void TObject::Free() {
    BeforeDestruction();
    Destroy();
    delete this;
}

void RegisterClass(TClass cls) {
    // Names compare without regard to case, and a later class replaces an earlier one of the same
    // name.
    if (cls) ClassRegistry()[cls->Name] = cls;
}

void UnRegisterClass(TClass cls) {
    if (!cls) return;
    auto it = ClassRegistry().find(cls->Name);
    // Another class may have taken the name since; its entry stays.
    if (it != ClassRegistry().end() && it->second == cls) ClassRegistry().erase(it);
}

TClass GetClass(const String& name) {
    auto it = ClassRegistry().find(name);
    return it == ClassRegistry().end() ? nullptr : it->second;
}

TClass FindClass(const String& name) {
    TClass c = GetClass(name);
    if (!c) throw EClassNotFound("Class " + name + " not found");
    return c;
}
