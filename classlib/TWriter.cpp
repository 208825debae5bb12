/*
 * Turns a component tree into form-description text by a recursive walk from the root.
 * WriteComponent opens an object block, lets WriteProperties emit the published properties, then
 * recurses into the children that GetChildren reports and closes the block. Persistent sub-objects
 * are flattened into dotted names, collections become item lists, and the remaining kinds go
 * through WriteValue, which has one text form for each. All output gathers in one string, so a
 * writer object is meant for a single Run.
 */
#include "TWriter.h"

#include "Exception.h"
#include "TCollection.h"
#include "TPropertyTable.h"

namespace {

class TTextWriter {
public:
    explicit TTextWriter(TComponent* root) : FRoot(root) {}

    String Run() {
        WriteComponent(FRoot, 0);
        return FOut;
    }

private:
    // Goes unchanged into each GetChildren call and is the point from which ReferenceName decides
    // how a name is written.
    TComponent* FRoot;
    String FOut;

    void Line(int indent, const String& text) {
        FOut.append(indent * 2, ' ');
        FOut += text;
        FOut += "\r\n";
    }

    void WriteComponent(TComponent* component, int indent) {
        // A component without a name gets its class alone, as in "object TLabel"; a named one
        // gives "object Label1: TLabel".
        Line(indent, "object " + (component->Name().empty() ? String() : component->Name() + ": ") +
                         component->ClassName());
        WriteProperties(*component, String(), indent + 1);
        component->GetChildren([&](TComponent* child) { WriteComponent(child, indent + 1); }, FRoot);
        Line(indent, "end");
    }

    String EnumName(const TPropInfo& p, int64_t v) {
        // A value outside the name table, or a property without a table, is written as its number:
        // with three names, 1 gives the second name and 5 gives "5".
        if (p.Enum && v >= 0 && v < static_cast<int64_t>(p.Enum->Names.size())) return p.Enum->Names[v];
        return IntToStr(v);
    }

    String ReferenceName(TObject* object) {
        auto* c = dynamic_cast<TComponent*>(object);
        if (!c) return "nil";
        // The root and what it owns go by their bare name; a component of another owner takes that
        // owner's name in front, as in "Form2.Button1".
        if (c == FRoot || c->Owner() == FRoot) return c->Name();
        if (c->Owner()) return c->Owner()->Name() + "." + c->Name();
        return c->Name();
    }

    void WriteProperties(TObject& instance, const String& prefix, int indent) {
        for (const TPropInfo* p : GetPropList(instance.ClassType())) {
            if (p->Kind == TPropKind::Persistent) {
                if (p->Stored && !p->Stored(instance)) continue;
                // Sub-properties stay at the same indent and carry the path in their name, so Size
                // inside Font is written as "Font.Size".
                if (TObject* sub = p->GetObj(instance)) WriteProperties(*sub, prefix + p->Name + ".", indent);
                continue;
            }
            if (p->Kind == TPropKind::Collection) {
                auto* collection = dynamic_cast<TCollection*>(p->GetObj(instance));
                if (collection && collection->Count() > 0) WriteCollection(*collection, prefix + p->Name, indent);
                continue;
            }
            if (p->IsDefault(instance)) continue;
            WriteValue(instance, *p, prefix + p->Name, indent);
        }
    }

    void WriteCollection(TCollection& collection, const String& name, int indent) {
        Line(indent, name + " = <");
        for (int i = 0; i < collection.Count(); ++i) {
            Line(indent + 1, "item");
            // The prefix starts empty again, because names inside an item are relative to that
            // item.
            WriteProperties(*collection.Items(i), String(), indent + 2);
            // The closing bracket sits on the last item's end, so an empty collection would never
            // be closed; WriteProperties calls this only when Count is above zero.
            Line(indent + 1, i + 1 == collection.Count() ? "end>" : "end");
        }
    }

    void WriteValue(TObject& instance, const TPropInfo& p, const String& name, int indent) {
        switch (p.Kind) {
        case TPropKind::Integer: {
            int64_t v = p.GetOrd(instance);
            String ident;
            if (p.Idents && p.Idents->ToIdent(v, ident)) Line(indent, name + " = " + ident);
            else Line(indent, name + " = " + IntToStr(v));
            break;
        }
        case TPropKind::Boolean:
            Line(indent, name + " = " + (p.GetOrd(instance) ? "True" : "False"));
            break;
        case TPropKind::Enumeration:
            Line(indent, name + " = " + EnumName(p, p.GetOrd(instance)));
            break;
        case TPropKind::Set: {
            uint64_t bits = static_cast<uint64_t>(p.GetOrd(instance));
            String text;
            // With names A, B and C, bits 0 and 2 give "[A, C]"; a bit beyond the names appears as
            // its number. The 64-bit one matters, since shifting an int that far is undefined.
            for (int i = 0; i < 64; ++i)
                if (bits & (uint64_t(1) << i)) text += (text.empty() ? "" : ", ") + EnumName(p, i);
            Line(indent, name + " = [" + text + "]");
            break;
        }
        case TPropKind::Float:
            Line(indent, name + " = " + Format("%g", {p.GetFloat(instance)}));
            break;
        case TPropKind::String:
            Line(indent, name + " = " + FormStringLiteral(p.GetStr(instance)));
            break;
        case TPropKind::List: {
            std::vector<String> lines = p.GetList(instance);
            if (lines.empty()) {
                Line(indent, name + " = ()");
                break;
            }
            Line(indent, name + " = (");
            for (size_t i = 0; i < lines.size(); ++i)
                Line(indent + 1, FormStringLiteral(lines[i]) + (i + 1 == lines.size() ? ")" : ""));
            break;
        }
        case TPropKind::Binary: {
            String bytes = p.GetStr(instance);
            if (bytes.empty()) {
                Line(indent, name + " = {}");
                break;
            }
            Line(indent, name + " = {");
            // Each line takes 32 bytes as 64 hex digits: 70 bytes make lines of 32, 32 and 6, and
            // the third carries the closing brace.
            for (size_t i = 0; i < bytes.size(); i += 32) {
                String hex;
                for (size_t j = i; j < bytes.size() && j < i + 32; ++j)
                    hex += IntToHex(static_cast<unsigned char>(bytes[j]), 2);
                Line(indent + 1, hex + (i + 32 >= bytes.size() ? "}" : ""));
            }
            break;
        }
        case TPropKind::Component:
            Line(indent, name + " = " + ReferenceName(p.GetObj(instance)));
            break;
        case TPropKind::Event:
            Line(indent, name + " = " + p.GetMethodName(instance));
            break;
        // WriteProperties deals with these two kinds before it gets here.
        case TPropKind::Persistent:
        case TPropKind::Collection:
            break;
        }
    }
};

}  // namespace

String FormStringLiteral(const String& value) {
    if (value.empty()) return "''";
    String out;
    bool quoted = false;
    // Quotes open and close as the kind of character changes, and an inner quote is doubled: it's
    // followed by CR and LF becomes 'it''s'#13#10.
    for (char ch : value) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 32 && c < 127) {
            if (!quoted) {
                out += '\'';
                quoted = true;
            }
            out += ch;
            if (ch == '\'') out += '\'';
        } else {
            if (quoted) {
                out += '\'';
                quoted = false;
            }
            out += "#" + IntToStr(c);
        }
    }
    if (quoted) out += '\'';
    return out;
}

String WriteComponentText(TComponent* root) { return TTextWriter(root).Run(); }
