// Published properties: per class, a table of name, kind, getter, setter and stored
// default, through which the form reader and writer reach a component's settings.
// A property is written only when it differs from its stored default.
#pragma once

#include "TEvent.h"
#include "TObject.h"
#include "TSet.h"

#include <any>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

class TPersistent;
class TCollection;

enum class TPropKind {
    Integer,      // whole numbers, optionally with identifiers (colours, character sets)
    Boolean,
    Enumeration,  // by identifier
    Set,          // [a, b]
    Float,
    String,
    List,         // ( 'line' 'line' ): the lines of a string list
    Persistent,   // nested object, its properties written with dotted names
    Collection,   // < item ... end >
    Component,    // reference by name, resolved after the whole form is read
    Event,        // method of the root by name
    Binary        // { hex }
};

// Names of an enumeration's values, value i being Names[i].
struct TEnumInfo {
    std::vector<String> Names;
    int IndexOf(const String& name) const;  // without regard to case; -1 when absent
};

// Identifiers that an integer property accepts in place of numbers.
struct TIntIdents {
    std::vector<std::pair<String, int64_t>> Map;
    bool ToInt(const String& ident, int64_t& value) const;
    bool ToIdent(int64_t value, String& ident) const;
};

struct TPropInfo {
    String Name;
    TPropKind Kind = TPropKind::Integer;
    const TEnumInfo* Enum = nullptr;       // Enumeration, Set
    const TIntIdents* Idents = nullptr;    // Integer
    TClass RefClass = nullptr;             // Component: the class a reference must be of

    std::function<int64_t(TObject&)> GetOrd;  // Integer, Boolean, Enumeration, Set (bits)
    std::function<void(TObject&, int64_t)> SetOrd;
    std::function<double(TObject&)> GetFloat;
    std::function<void(TObject&, double)> SetFloat;
    std::function<String(TObject&)> GetStr;  // String, Binary
    std::function<void(TObject&, const String&)> SetStr;
    std::function<std::vector<String>(TObject&)> GetList;
    std::function<void(TObject&, const std::vector<String>&)> SetList;
    std::function<TObject*(TObject&)> GetObj;  // Persistent, Collection, Component
    std::function<void(TObject&, TObject*)> SetObj;  // Component
    // Event: assigns a method found by name; false when its signature does not fit.
    std::function<bool(TObject&, const String&, const std::any&)> SetMethod;
    std::function<String(TObject&)> GetMethodName;  // empty when unassigned or unnamed

    // Integer: the values that the property's type holds; a stored value outside
    // them is refused rather than wrapped.
    int64_t MinOrd = INT64_MIN, MaxOrd = INT64_MAX;
    std::optional<int64_t> DefaultOrd;  // Integer, Boolean, Enumeration, Set
    std::optional<double> DefaultFloat;
    std::function<bool(TObject&)> Stored;  // when set, decides whether the value is written

    bool IsDefault(TObject& instance) const;
};

class TPropertyTable {
public:
    void Add(TPropInfo info);
    const std::vector<TPropInfo>& Items() const { return FItems; }
    const TPropInfo* Find(const String& name) const;

private:
    std::vector<TPropInfo> FItems;
};

// The published property of that name on Cls or its ancestors; nil when none.
const TPropInfo* FindPropInfo(TClass cls, const String& name);
// Every published property of Cls, ancestors' first, in declaration order.
std::vector<const TPropInfo*> GetPropList(TClass cls);

// ---- building tables ------------------------------------------------------------
namespace propdetail {

template <class C, class G>
auto Get(C& object, const G& getter) {
    return std::invoke(getter, object);
}

template <class C, class S, class V>
void Set(C& object, const S& setter, V&& value) {
    if constexpr (std::is_member_object_pointer_v<S>) {
        object.*setter = std::forward<V>(value);
    } else {
        std::invoke(setter, object, std::forward<V>(value));
    }
}

}  // namespace propdetail

// Builds the table of class C. Getters are member functions, fields or callables
// taking C&; setters member functions, fields or callables taking (C&, value).
template <class C>
class TPublisher {
public:
    explicit TPublisher(TPropertyTable& table) : FTable(table) {}

    template <class G, class S>
    TPropInfo& Integer(const String& name, G get, S set, std::optional<int64_t> def = std::nullopt,
                       const TIntIdents* idents = nullptr) {
        TPropInfo p = Base(name, TPropKind::Integer);
        p.GetOrd = [get](TObject& o) { return static_cast<int64_t>(propdetail::Get(Self(o), get)); };
        using T = std::decay_t<std::invoke_result_t<G, C&>>;
        p.SetOrd = [set](TObject& o, int64_t v) { propdetail::Set(Self(o), set, static_cast<T>(v)); };
        if constexpr (std::is_integral_v<T> && sizeof(T) < sizeof(int64_t)) {
            p.MinOrd = static_cast<int64_t>(std::numeric_limits<T>::min());
            p.MaxOrd = static_cast<int64_t>(std::numeric_limits<T>::max());
        }
        p.DefaultOrd = def;
        p.Idents = idents;
        return Add(std::move(p));
    }

    template <class G, class S>
    TPropInfo& Boolean(const String& name, G get, S set, std::optional<bool> def = std::nullopt) {
        TPropInfo p = Base(name, TPropKind::Boolean);
        p.GetOrd = [get](TObject& o) { return static_cast<int64_t>(propdetail::Get(Self(o), get) ? 1 : 0); };
        p.SetOrd = [set](TObject& o, int64_t v) { propdetail::Set(Self(o), set, v != 0); };
        if (def) p.DefaultOrd = *def ? 1 : 0;
        return Add(std::move(p));
    }

    template <class E, class G, class S>
    TPropInfo& Enum(const String& name, const TEnumInfo& info, G get, S set, std::optional<E> def = std::nullopt) {
        TPropInfo p = Base(name, TPropKind::Enumeration);
        p.Enum = &info;
        p.GetOrd = [get](TObject& o) { return static_cast<int64_t>(propdetail::Get(Self(o), get)); };
        p.SetOrd = [set](TObject& o, int64_t v) { propdetail::Set(Self(o), set, static_cast<E>(v)); };
        if (def) p.DefaultOrd = static_cast<int64_t>(*def);
        return Add(std::move(p));
    }

    template <class E, class G, class S>
    TPropInfo& Set(const String& name, const TEnumInfo& info, G get, S set,
                   std::optional<TSet<E>> def = std::nullopt) {
        TPropInfo p = Base(name, TPropKind::Set);
        p.Enum = &info;
        p.GetOrd = [get](TObject& o) { return static_cast<int64_t>(TSet<E>(propdetail::Get(Self(o), get)).Bits()); };
        p.SetOrd = [set](TObject& o, int64_t v) {
            propdetail::Set(Self(o), set, TSet<E>::FromBits(static_cast<uint64_t>(v)));
        };
        if (def) p.DefaultOrd = static_cast<int64_t>(def->Bits());
        return Add(std::move(p));
    }

    template <class G, class S>
    TPropInfo& Float(const String& name, G get, S set, std::optional<double> def = std::nullopt) {
        TPropInfo p = Base(name, TPropKind::Float);
        p.GetFloat = [get](TObject& o) { return static_cast<double>(propdetail::Get(Self(o), get)); };
        p.SetFloat = [set](TObject& o, double v) { propdetail::Set(Self(o), set, v); };
        p.DefaultFloat = def;
        return Add(std::move(p));
    }

    template <class G, class S>
    TPropInfo& Str(const String& name, G get, S set) {
        TPropInfo p = Base(name, TPropKind::String);
        p.GetStr = [get](TObject& o) { return String(propdetail::Get(Self(o), get)); };
        p.SetStr = [set](TObject& o, const String& v) { propdetail::Set(Self(o), set, v); };
        return Add(std::move(p));
    }

    template <class G, class S>
    TPropInfo& Binary(const String& name, G get, S set) {
        TPropInfo p = Base(name, TPropKind::Binary);
        p.GetStr = [get](TObject& o) { return String(propdetail::Get(Self(o), get)); };
        p.SetStr = [set](TObject& o, const String& v) { propdetail::Set(Self(o), set, v); };
        return Add(std::move(p));
    }

    template <class G, class S>
    TPropInfo& List(const String& name, G get, S set) {
        TPropInfo p = Base(name, TPropKind::List);
        p.GetList = [get](TObject& o) { return std::vector<String>(propdetail::Get(Self(o), get)); };
        p.SetList = [set](TObject& o, const std::vector<String>& v) { propdetail::Set(Self(o), set, v); };
        return Add(std::move(p));
    }

    // A nested object whose own properties are read and written with dotted names.
    template <class G>
    TPropInfo& Object(const String& name, G get) {
        TPropInfo p = Base(name, TPropKind::Persistent);
        p.GetObj = [get](TObject& o) { return static_cast<TObject*>(propdetail::Get(Self(o), get)); };
        return Add(std::move(p));
    }

    template <class G>
    TPropInfo& Collection(const String& name, G get) {
        TPropInfo p = Base(name, TPropKind::Collection);
        p.GetObj = [get](TObject& o) { return static_cast<TObject*>(propdetail::Get(Self(o), get)); };
        return Add(std::move(p));
    }

    // A reference to another component of class R (or a descendant).
    template <class R, class G, class S>
    TPropInfo& Reference(const String& name, G get, S set) {
        TPropInfo p = Base(name, TPropKind::Component);
        p.RefClass = R::StaticClass();
        p.GetObj = [get](TObject& o) { return static_cast<TObject*>(propdetail::Get(Self(o), get)); };
        p.SetObj = [set](TObject& o, TObject* v) { propdetail::Set(Self(o), set, dynamic_cast<R*>(v)); };
        return Add(std::move(p));
    }

    // An event field TEvent<A...> of C or of one of its bases.
    template <class B, class... A>
    TPropInfo& Event(const String& name, TEvent<A...> B::*baseField) {
        static_assert(std::is_base_of_v<B, C>, "the event must be a field of the class or of a base");
        TEvent<A...> C::*field = baseField;
        TPropInfo p = Base(name, TPropKind::Event);
        p.SetMethod = [field](TObject& o, const String& methodName, const std::any& handler) {
            using H = typename TEvent<A...>::THandler;
            const H* h = std::any_cast<H>(&handler);
            if (!h) return false;
            (Self(o).*field).SetMethod(methodName, *h);
            return true;
        };
        p.GetMethodName = [field](TObject& o) {
            const TEvent<A...>& e = Self(o).*field;
            return e.Assigned() ? e.MethodName() : String();
        };
        return Add(std::move(p));
    }

private:
    TPropertyTable& FTable;

    static C& Self(TObject& o) { return static_cast<C&>(o); }
    static TPropInfo Base(const String& name, TPropKind kind) {
        TPropInfo p;
        p.Name = name;
        p.Kind = kind;
        return p;
    }
    TPropInfo& Add(TPropInfo p) {
        FTable.Add(std::move(p));
        return const_cast<TPropInfo&>(FTable.Items().back());
    }
};
