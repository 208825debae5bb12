#include "TReader.h"

#include "Exception.h"
#include "TCollection.h"
#include "TParser.h"
#include "TPropertyTable.h"
#include "TStream.h"

#include <memory>

// ---- the parsed description -----------------------------------------------------

struct TPropValue {
    enum class TType { Integer, Float, String, Ident, Set, List, Binary, Collection };
    // Tells which of the fields below holds the value; the others keep their initial state.
    TType Type = TType::Integer;
    int64_t Int = 0;
    double Float = 0;
    String Str;                                   // String, Ident, Binary
    std::vector<String> Names;                    // Set
    std::vector<TPropValue> Items;                // List
    // One list of assignments per item. The type is only declared at this point, since assignments
    // contain values in their turn.
    std::vector<std::vector<struct TPropAssignment>> CollectionItems;
    int Line = 0;
};

struct TPropAssignment {
    std::vector<String> Path;  // Font.Name -> {"Font", "Name"}
    TPropValue Value;
    int Line = 0;
    String PathText() const {
        String s;
        for (const String& p : Path) s += (s.empty() ? "" : ".") + p;
        return s;
    }
};

// One object of the description with its properties and, owned by it, the objects nested inside.
struct TReader::TNode {
    String Name;
    String ClassName;
    int Line = 0;
    std::vector<TPropAssignment> Props;
    std::vector<std::unique_ptr<TNode>> Children;
};

// A component reference waiting for its target. Instance is the object whose property is set,
// which for a dotted path or a collection item is not the component itself. Neither pointer is
// owned, so both must stay valid until ResolveFixups has run.
struct TReader::TFixup {
    TObject* Instance;
    const TPropInfo* Prop;
    String Reference;
    // Component name and property path, such as Button1.Font.Name in form, used only in messages.
    String Where;
    int Line;
};

namespace {

[[noreturn]] void ErrorAt(int line, const String& message) {
    throw EReadError(Format("%s on line %d", {message, line}));
}

TPropValue ParseValue(TParser& p);
std::vector<TPropAssignment> ParseAssignmentsUntilEnd(TParser& p);

TPropAssignment ParseAssignment(TParser& p) {
    TPropAssignment a;
    // Taken before anything is consumed, so later errors name the line where the assignment
    // starts, even if its value runs over several.
    a.Line = p.Line();
    a.Path.push_back(p.ExpectSymbol());
    while (p.IsChar('.')) {
        p.Next();
        a.Path.push_back(p.ExpectSymbol());
    }
    p.ExpectChar('=');
    a.Value = ParseValue(p);
    return a;
}

// Reads one value and leaves the parser on the token after it. The token's kind settles the simple
// values; for punctuation the opening character chooses between set, list, binary and collection.
TPropValue ParseValue(TParser& p) {
    // Lists and collections come back into this function, so every level counts towards the
    // parser's nesting limit.
    TParser::TNesting nesting(p);
    TPropValue v;
    v.Line = p.Line();
    // This refers to the parser's current token, which Next replaces; the cases below therefore
    // copy what they need before they advance.
    const TToken& t = p.Token();
    switch (t.Kind) {
    case TTokenKind::Integer:
        v.Type = TPropValue::TType::Integer;
        v.Int = t.Int;
        p.Next();
        return v;
    case TTokenKind::Float:
        v.Type = TPropValue::TType::Float;
        v.Float = t.Float;
        p.Next();
        return v;
    case TTokenKind::String:
        v.Type = TPropValue::TType::String;
        v.Str = t.Text;
        p.Next();
        return v;
    case TTokenKind::Symbol:
        v.Type = TPropValue::TType::Ident;
        v.Str = p.ExpectSymbol();
        // Dotted identifiers are joined into one string, so Form1.Install1 arrives as a single
        // reference.
        while (p.IsChar('.')) {
            p.Next();
            v.Str += "." + p.ExpectSymbol();
        }
        return v;
    case TTokenKind::Char:
        break;
    case TTokenKind::End:
        p.Error("Property value expected");
    }
    if (p.IsChar('[')) {
        v.Type = TPropValue::TType::Set;
        p.Next();
        // An empty set, [], is allowed, but a comma must be followed by another name.
        if (!p.IsChar(']')) {
            for (;;) {
                v.Names.push_back(p.ExpectSymbol());
                if (p.IsChar(']')) break;
                p.ExpectChar(',');
            }
        }
        p.Next();
        return v;
    }
    if (p.IsChar('(')) {
        v.Type = TPropValue::TType::List;
        p.Next();
        while (!p.IsChar(')')) {
            // ParseValue would also stop at the end of the text, but with a message that does not
            // mention the missing bracket.
            if (p.Token().Kind == TTokenKind::End) p.Error("')' expected");
            // Items have no separator: ('a' 'b') gives two strings.
            v.Items.push_back(ParseValue(p));
        }
        p.Next();
        return v;
    }
    if (p.IsChar('{')) {
        v.Type = TPropValue::TType::Binary;
        // ReadBinary expects '{' to be the current token still, so there is no Next before it,
        // unlike in the other branches.
        v.Str = p.ReadBinary();
        return v;
    }
    if (p.IsChar('<')) {
        v.Type = TPropValue::TType::Collection;
        p.Next();
        while (!p.IsChar('>')) {
            p.ExpectSymbolWord("item");
            if (p.IsChar('[')) {  // an item index, written by some writers; not needed
                p.Next();
                if (p.Token().Kind != TTokenKind::Integer) p.Error("Integer expected");
                p.Next();
                p.ExpectChar(']');
            }
            // Each item is a run of assignments closed by its own "end"; the '>' closes the
            // collection as a whole.
            v.CollectionItems.push_back(ParseAssignmentsUntilEnd(p));
        }
        p.Next();
        return v;
    }
    p.Error("Invalid property value");
}

// Consumes the closing "end" too. The word is tested before each assignment, so it cannot serve as
// a property name here.
std::vector<TPropAssignment> ParseAssignmentsUntilEnd(TParser& p) {
    std::vector<TPropAssignment> list;
    while (!p.IsSymbol("end")) {
        if (p.Token().Kind == TTokenKind::End) p.Error("'end' expected");
        list.push_back(ParseAssignment(p));
    }
    p.Next();
    return list;
}

bool IsObjectKeyword(const TParser& p) {
    return p.IsSymbol("object") || p.IsSymbol("inherited") || p.IsSymbol("inline");
}

}  // namespace

// ---- parsing ----------------------------------------------------------------------

struct TNodeParser {
    // Parses one object and, by recursion, those inside it. Properties and children are kept in
    // separate lists, so their order relative to each other in the text is lost; each list keeps
    // its own order.
    static std::unique_ptr<TReader::TNode> Parse(TParser& p) {
        TParser::TNesting nesting(p);
        if (!IsObjectKeyword(p)) p.Error("'object' expected");
        auto node = std::make_unique<TReader::TNode>();
        node->Line = p.Line();
        p.Next();
        String first = p.ExpectSymbol();
        // Only the colon shows what the first identifier was: "object Button1: TButton" gives a
        // name and a class, "object TButton" a class with an empty name.
        if (p.IsChar(':')) {
            p.Next();
            node->Name = first;
            node->ClassName = p.ExpectSymbol();
        } else {
            node->ClassName = first;
        }
        if (p.IsChar('[')) {  // position of an inherited component; not needed
            // The first Next passes the bracket, the second the index, whatever token that is.
            p.Next();
            p.Next();
            p.ExpectChar(']');
        }
        for (;;) {
            if (p.Token().Kind == TTokenKind::End) p.Error("'end' expected");
            if (p.IsSymbol("end")) {
                p.Next();
                break;
            }
            // The keywords are tested first, so a line starting with one of them opens a child and
            // is not read as a property.
            if (IsObjectKeyword(p)) node->Children.push_back(Parse(p));
            else node->Props.push_back(ParseAssignment(p));
        }
        return node;
    }
};

// ---- applying -------------------------------------------------------------------

TReader::TReader(const String& text) : FText(text) {}
TReader::~TReader() = default;

namespace {

// A description of the root's class or of one of its ancestors: a form class that adds
// no description of its own reads its ancestor's.
bool DescribesClassOf(const TComponent& root, const String& className) {
    for (TClass c = root.ClassType(); c; c = c->Parent)
        if (SameText(c->Name, className)) return true;
    return false;
}

// Text for error messages only; sets, lists, floats and the like appear simply as "value".
String ValueText(const TPropValue& v) {
    switch (v.Type) {
    case TPropValue::TType::Integer: return IntToStr(v.Int);
    case TPropValue::TType::Ident: return v.Str;
    case TPropValue::TType::String: return "'" + v.Str + "'";
    default: return "value";
    }
}

[[noreturn]] void InvalidValue(const TPropAssignment& a) {
    ErrorAt(a.Line, Format("Invalid property value %s for %s", {ValueText(a.Value), a.PathText()}));
}

}  // namespace

void TReader::SetProperty(TObject* instance, const String& componentName, const TPropAssignment& a) {
    TObject* target = instance;
    const TPropInfo* prop = nullptr;
    for (size_t i = 0; i < a.Path.size(); ++i) {
        prop = FindPropInfo(target->ClassType(), a.Path[i]);
        if (!prop)
            ErrorAt(a.Line, Format("Property %s does not exist in %s", {a.PathText(), target->ClassName()}));
        if (i + 1 < a.Path.size()) {
            if (prop->Kind != TPropKind::Persistent)
                ErrorAt(a.Line, Format("Property %s does not exist in %s", {a.PathText(), target->ClassName()}));
            TObject* sub = prop->GetObj(*target);
            if (!sub) ErrorAt(a.Line, Format("Property %s has no object", {a.PathText()}));
            target = sub;
        }
    }
    const TPropValue& v = a.Value;
    using T = TPropValue::TType;
    try {
        switch (prop->Kind) {
        case TPropKind::Integer: {
            int64_t n = 0;
            if (v.Type == T::Integer) n = v.Int;
            else if (v.Type == T::Ident && prop->Idents && prop->Idents->ToInt(v.Str, n)) {
            } else InvalidValue(a);
            if (n < prop->MinOrd || n > prop->MaxOrd)
                ErrorAt(a.Line, Format("Property value %s is out of range for %s", {ValueText(v), a.PathText()}));
            prop->SetOrd(*target, n);
            break;
        }
        case TPropKind::Boolean:
            if (v.Type != T::Ident) InvalidValue(a);
            if (SameText(v.Str, "True")) prop->SetOrd(*target, 1);
            else if (SameText(v.Str, "False")) prop->SetOrd(*target, 0);
            else InvalidValue(a);
            break;
        case TPropKind::Enumeration: {
            if (v.Type != T::Ident) InvalidValue(a);
            int i = prop->Enum->IndexOf(v.Str);
            if (i < 0) InvalidValue(a);
            prop->SetOrd(*target, i);
            break;
        }
        case TPropKind::Set: {
            if (v.Type != T::Set) InvalidValue(a);
            uint64_t bits = 0;
            for (const String& name : v.Names) {
                int i = prop->Enum->IndexOf(name);
                if (i < 0) ErrorAt(a.Line, Format("Invalid property value %s for %s", {name, a.PathText()}));
                bits |= uint64_t(1) << i;
            }
            prop->SetOrd(*target, static_cast<int64_t>(bits));
            break;
        }
        case TPropKind::Float:
            if (v.Type == T::Float) prop->SetFloat(*target, v.Float);
            else if (v.Type == T::Integer) prop->SetFloat(*target, static_cast<double>(v.Int));
            else InvalidValue(a);
            break;
        case TPropKind::String:
            if (v.Type != T::String) InvalidValue(a);
            prop->SetStr(*target, v.Str);
            break;
        case TPropKind::Binary:
            if (v.Type != T::Binary) InvalidValue(a);
            prop->SetStr(*target, v.Str);
            break;
        case TPropKind::List: {
            if (v.Type != T::List) InvalidValue(a);
            std::vector<String> lines;
            for (const TPropValue& item : v.Items) {
                if (item.Type == T::String || item.Type == T::Ident) lines.push_back(item.Str);
                else if (item.Type == T::Integer) lines.push_back(IntToStr(item.Int));
                else ErrorAt(item.Line, Format("Invalid list item for %s", {a.PathText()}));
            }
            prop->SetList(*target, lines);
            break;
        }
        case TPropKind::Collection: {
            if (v.Type != T::Collection) InvalidValue(a);
            auto* collection = dynamic_cast<TCollection*>(prop->GetObj(*target));
            if (!collection) ErrorAt(a.Line, Format("Property %s has no collection", {a.PathText()}));
            collection->Clear();
            for (const auto& itemProps : v.CollectionItems) {
                TCollectionItem* item = collection->Add();
                for (const TPropAssignment& ia : itemProps) SetProperty(item, componentName, ia);
            }
            break;
        }
        case TPropKind::Component:
            if (v.Type != T::Ident) InvalidValue(a);
            if (SameText(v.Str, "nil")) prop->SetObj(*target, nullptr);
            else FFixups->push_back(TFixup{target, prop, v.Str, componentName + "." + a.PathText(), a.Line});
            break;
        case TPropKind::Event: {
            if (v.Type != T::Ident) InvalidValue(a);
            const std::any* method = FRoot->FindMethod(v.Str);
            if (!method) ErrorAt(a.Line, Format("Method %s not found for %s", {v.Str, a.PathText()}));
            if (!prop->SetMethod(*target, v.Str, *method))
                ErrorAt(a.Line, Format("Method %s does not fit event %s", {v.Str, a.PathText()}));
            break;
        }
        case TPropKind::Persistent:
            InvalidValue(a);
        }
    } catch (const EReadError&) {
        throw;
    } catch (const Exception& e) {
        ErrorAt(a.Line, Format("Error reading %s.%s: %s", {componentName, a.PathText(), e.Message()}));
    }
}

void TReader::ApplyNode(TComponent* instance, const TNode& node) {
    // An object without a name in the text is called by the name the instance has already.
    String name = node.Name.empty() ? instance->Name() : node.Name;
    for (const TPropAssignment& a : node.Props) SetProperty(instance, name, a);
}

// Creates the children of one node with the root as owner, whatever their depth; parent gives only
// the visual or logical nesting.
void TReader::CreateChildren(TComponent* parent, const TNode& node, std::vector<TComponent*>& loaded) {
    for (const auto& child : node.Children) {
        TClass cls = GetClass(child->ClassName);
        // A registered class without a factory cannot be constructed, so it is reported like an
        // unknown one.
        if (!cls || !cls->Factory) ErrorAt(child->Line, Format("Class %s not found", {child->ClassName}));
        TComponent* component = nullptr;
        try {
            component = ConstructByClass(cls, FRoot);
            // This precedes the name and all properties, because setters behave differently during
            // loading: the progress bar, for one, puts off its clamping.
            component->SetLoading();
            component->SetName(child->Name);
        } catch (const EReadError&) {
            throw;
        } catch (const Exception& e) {
            ErrorAt(child->Line, Format("Error creating %s: %s", {child->Name, e.Message()}));
        }
        // Once listed, the component gets its Loaded call, or is seen by Abandon if a later step
        // fails. Parents enter before their children.
        loaded.push_back(component);
        component->SetParentComponent(parent);
        ApplyNode(component, *child);
        CreateChildren(component, *child, loaded);
    }
}

// Runs after the whole tree has been created, so references may point forwards, backwards or to
// the root.
void TReader::ResolveFixups() {
    for (const TFixup& f : *FFixups) {
        String name = f.Reference;
        // A reference written with the form's name in front: Form1.Install1.
        size_t dot = name.find('.');
        if (dot != String::npos) {
            // Form1.Install1 is cut to Install1 if the root is named Form1; any other prefix is
            // refused.
            if (!SameText(name.substr(0, dot), FRoot->Name()))
                ErrorAt(f.Line, Format("Unresolved reference %s in %s", {f.Reference, f.Where}));
            name = name.substr(dot + 1);
        }
        // FindComponent searches what the root holds, so the root's own name is compared
        // separately.
        TComponent* target = SameText(name, FRoot->Name()) ? FRoot : FRoot->FindComponent(name);
        if (!target) ErrorAt(f.Line, Format("Unresolved reference %s in %s", {f.Reference, f.Where}));
        // Checked here because the published setter casts to the reference class, and an object of
        // the wrong class would quietly become nil.
        if (f.Prop->RefClass && !target->InheritsFrom(f.Prop->RefClass))
            ErrorAt(f.Line, Format("%s is not a %s, as %s needs", {f.Reference, f.Prop->RefClass->Name, f.Where}));
        try {
            f.Prop->SetObj(*f.Instance, target);
        } catch (const Exception& e) {
            ErrorAt(f.Line, Format("Error reading %s: %s", {f.Where, e.Message()}));
        }
    }
}

void TReader::ReadRootComponent(TComponent* root) {
    TParser parser(FText);
    std::unique_ptr<TNode> top = TNodeParser::Parse(parser);
    if (parser.Token().Kind != TTokenKind::End) parser.Error("End of description expected");
    if (!DescribesClassOf(*root, top->ClassName))
        ErrorAt(top->Line, Format("The description is of class %s, not %s", {top->ClassName, root->ClassName()}));

    std::vector<TFixup> fixups;
    FFixups = &fixups;
    FRoot = root;
    std::vector<TComponent*> loaded{root};
    root->SetLoading();
    try {
        if (!top->Name.empty()) {
            try {
                root->SetName(top->Name);
            } catch (const Exception& e) {
                ErrorAt(top->Line, e.Message());
            }
        }
        ApplyNode(root, *top);
        CreateChildren(root, *top, loaded);
        ResolveFixups();
        FFixups = nullptr;
        for (TComponent* c : loaded) c->Loaded();
    } catch (...) {
        FFixups = nullptr;
        Abandon(root, loaded);
        throw;
    }
}

void TReader::Abandon(TComponent* root, std::vector<TComponent*>& loaded) {
    // What this read created goes again, the last first, so no half-read component
    // stays with the root; the root itself is no longer loading.
    for (size_t i = loaded.size(); i-- > 1;) {
        // The index stops at 1: with the root and two created components, 2 and then 1 are
        // visited. Children thus go before their parents.
        TComponent* c = loaded[i];
        if (c->Owner() == root) c->Free();
    }
    root->FComponentState.Exclude(csLoading);
    root->FComponentState.Exclude(csReading);
}

bool ReadComponentResource(TComponent* instance, HINSTANCE module) {
    if (!module) module = GetModuleHandleA(nullptr);
    String resName;
    for (TClass c = instance->ClassType(); c && resName.empty(); c = c->Parent)
        if (HasResource(module, UpperCase(c->Name), MAKEINTRESOURCEA(10) /* RT_RCDATA */)) resName = UpperCase(c->Name);
    if (resName.empty()) return false;
    TResourceStream stream(module, resName, MAKEINTRESOURCEA(10));
    String text(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
    ReadComponentText(instance, text);
    return true;
}

void ReadComponentText(TComponent* root, const String& text) {
    TReader reader(text);
    reader.ReadRootComponent(root);
}
