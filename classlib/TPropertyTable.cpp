/*
 * Looks up published properties and decides which of them equal their defaults. Each class has
 * only its own table; FindPropInfo and GetPropList join the tables along the parent chain, letting
 * a descendant's entry win over an ancestor's. Names are compared without regard to case
 * throughout.
 */
#include "TPropertyTable.h"

#include "Exception.h"

#include <algorithm>

int TEnumInfo::IndexOf(const String& name) const {
    for (size_t i = 0; i < Names.size(); ++i)
        if (SameText(Names[i], name)) return static_cast<int>(i);
    return -1;
}

bool TIntIdents::ToInt(const String& ident, int64_t& value) const {
    for (const auto& [name, v] : Map)
        if (SameText(name, ident)) {
            value = v;
            return true;
        }
    return false;
}

bool TIntIdents::ToIdent(int64_t value, String& ident) const {
    for (const auto& [name, v] : Map)
        if (v == value) {
            ident = name;
            return true;
        }
    return false;
}

bool TPropInfo::IsDefault(TObject& instance) const {
    // Stored overrules everything below, declared defaults included.
    if (Stored) return !Stored(instance);
    switch (Kind) {
    case TPropKind::Integer:
    case TPropKind::Boolean:
    case TPropKind::Enumeration:
    case TPropKind::Set:
        // Without a declared default the answer is false, so the value is written even when it is
        // 0.
        return DefaultOrd && GetOrd(instance) == *DefaultOrd;
    case TPropKind::Float:
        return DefaultFloat && GetFloat(instance) == *DefaultFloat;
    case TPropKind::String:
    case TPropKind::Binary:
        return GetStr(instance).empty();
    case TPropKind::List:
        return GetList(instance).empty();
    case TPropKind::Component:
        return GetObj(instance) == nullptr;
    case TPropKind::Event:
        return GetMethodName(instance).empty();
    case TPropKind::Persistent:
    case TPropKind::Collection:
        // An existing nested object never counts as default here, whatever its own properties
        // hold.
        return GetObj(instance) == nullptr;
    }
    return false;
}

void TPropertyTable::Add(TPropInfo info) {
    auto same = [&](const TPropInfo& p) { return SameText(p.Name, info.Name); };
    auto it = std::find_if(FItems.begin(), FItems.end(), same);
    if (it != FItems.end()) *it = std::move(info);
    else FItems.push_back(std::move(info));
}

// The result points into FItems, so adding to the table afterwards can invalidate it.
const TPropInfo* TPropertyTable::Find(const String& name) const {
    for (const TPropInfo& p : FItems)
        if (SameText(p.Name, name)) return &p;
    return nullptr;
}

const TPropInfo* FindPropInfo(TClass cls, const String& name) {
    // The search starts at the class itself, so a property published again hides the ancestor's.
    for (TClass c = cls; c; c = c->Parent)
        if (const TPropInfo* p = c->OwnProperties().Find(name)) return p;
    return nullptr;
}

std::vector<const TPropInfo*> GetPropList(TClass cls) {
    std::vector<TClass> chain;
    for (TClass c = cls; c; c = c->Parent) chain.push_back(c);
    std::vector<const TPropInfo*> list;
    // The chain was gathered from the class up to the root; walking it backwards puts ancestors
    // first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        for (const TPropInfo& p : (*it)->OwnProperties().Items()) {
            // A descendant that publishes a property again replaces the ancestor's entry.
            auto same = [&](const TPropInfo* q) { return SameText(q->Name, p.Name); };
            auto found = std::find_if(list.begin(), list.end(), same);
            // The entry is replaced where it stands, so the property keeps the place its ancestor
            // gave it.
            if (found != list.end()) *found = &p;
            else list.push_back(&p);
        }
    }
    return list;
}
