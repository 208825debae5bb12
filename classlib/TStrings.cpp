#include "TStrings.h"

#include "Exception.h"
#include "TPropertyTable.h"
#include "TStream.h"

#include <algorithm>

IMPLEMENT_CLASS(TStrings, TPersistent, &TStrings::Publish)
IMPLEMENT_CLASS(TStringList, TStrings, nullptr)

namespace {

[[noreturn]] void IndexError(int index) {
    throw EStringListError(Format("List index out of bounds (%d)", {index}));
}

// Runs Body inside one update of the list, so that its steps are reported as one
// change at the end, also when a step fails.
template <class B>
void InOneUpdate(TStrings& list, B body) {
    list.BeginUpdate();
    try {
        body();
    } catch (...) {
        list.EndUpdate();
        throw;
    }
    list.EndUpdate();
}

}  // namespace

// ---- TStrings -------------------------------------------------------------------

void TStrings::Publish(TPropertyTable& table) {
    TPublisher<TStrings> p(table);
    p.List("Strings", &TStrings::Lines, &TStrings::SetLines);
}

void TStrings::Put(int index, const String& s) {
    // The object is fetched first because Delete would take it away with the line. Replacing is
    // thus a delete and an insert unless a class overrides Put.
    TObject* object = GetObject(index);
    Delete(index);
    InsertObject(index, s, object);
}

// By default a list has no objects: reading gives null and storing does nothing, so AddObject and
// Move also work on such lists.
TObject* TStrings::GetObject(int) const { return nullptr; }
void TStrings::PutObject(int, TObject*) {}

int TStrings::Add(const String& s) {
    int index = Count();
    Insert(index, s);
    return index;
}

int TStrings::AddObject(const String& s, TObject* object) {
    int index = Add(s);
    // Uses the index Add returned, which in a sorted list needn't be the end. If Add found an
    // ignored duplicate, the existing line receives this object.
    PutObject(index, object);
    return index;
}

void TStrings::AddStrings(const TStrings& strings) {
    BeginUpdate();
    for (int i = 0; i < strings.Count(); ++i) AddObject(strings.Get(i), strings.GetObject(i));
    EndUpdate();
}

void TStrings::InsertObject(int index, const String& s, TObject* object) {
    Insert(index, s);
    PutObject(index, object);
}

void TStrings::Move(int curIndex, int newIndex) {
    if (curIndex == newIndex) return;
    String s = Get(curIndex);
    TObject* object = GetObject(curIndex);
    InOneUpdate(*this, [&] {
        Delete(curIndex);
        InsertObject(newIndex, s, object);
    });
}

void TStrings::Exchange(int index1, int index2) {
    String s1 = Get(index1), s2 = Get(index2);
    TObject *o1 = GetObject(index1), *o2 = GetObject(index2);
    InOneUpdate(*this, [&] {
        Put(index1, s2);
        PutObject(index1, o2);
        Put(index2, s1);
        PutObject(index2, o1);
    });
}

int TStrings::IndexOf(const String& s) const {
    for (int i = 0; i < Count(); ++i)
        if (AnsiCompareText(Get(i), s) == 0) return i;
    return -1;
}

int TStrings::IndexOfObject(const TObject* object) const {
    for (int i = 0; i < Count(); ++i)
        if (GetObject(i) == object) return i;
    return -1;
}

int TStrings::IndexOfName(const String& name) const {
    for (int i = 0; i < Count(); ++i) {
        String s = Get(i);
        size_t eq = s.find('=');
        // Only lines with a '=' have a name. The part before the first '=' is compared without
        // regard to case.
        if (eq != String::npos && AnsiCompareText(s.substr(0, eq), name) == 0) return i;
    }
    return -1;
}

String TStrings::Names(int index) const {
    String s = Get(index);
    size_t eq = s.find('=');
    return eq == String::npos ? String() : s.substr(0, eq);
}

String TStrings::Values(const String& name) const {
    int i = IndexOfName(name);
    if (i < 0) return String();
    String s = Get(i);
    // IndexOfName returns only lines holding a '=', so find succeeds here. The value runs from the
    // first '=' to the end: "a=b=c" gives "b=c".
    return s.substr(s.find('=') + 1);
}

void TStrings::SetValue(const String& name, const String& value) {
    int i = IndexOfName(name);
    // An empty value removes the line; if the name isn't there, nothing happens.
    if (value.empty()) {
        if (i >= 0) Delete(i);
        return;
    }
    if (i < 0) Add(name + "=" + value);
    else Put(i, name + "=" + value);
}

String TStrings::Text() const {
    String text;
    for (int i = 0; i < Count(); ++i) {
        text += Get(i);
        // The last line gets its line end too, so two lines a and b give "a", CR LF, "b", CR LF,
        // and SetText reads back the same two.
        text += "\r\n";
    }
    return text;
}

void TStrings::SetText(const String& text) {
    BeginUpdate();
    Clear();
    size_t i = 0, n = text.size();
    while (i < n) {
        size_t start = i;
        while (i < n && text[i] != '\r' && text[i] != '\n') ++i;
        Add(text.substr(start, i - start));
        // Taking CR and then LF makes the pair one line end, while either alone also counts. Two
        // line ends in a row give an empty line, but one at the end of the text adds none.
        if (i < n && text[i] == '\r') ++i;
        if (i < n && text[i] == '\n') ++i;
    }
    EndUpdate();
}

String TStrings::CommaText() const {
    String out;
    for (int i = 0; i < Count(); ++i) {
        String s = Get(i);
        // Items that SetCommaText would otherwise split or lose are quoted: empty ones and those
        // with a space, comma, quote or control character. Inner quotes are doubled, so the items
        // a b and c"d become "a b","c""d".
        bool quote = s.empty() || s.find_first_of(" ,\"") != String::npos ||
                     std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < ' '; });
        if (i > 0) out += ',';
        if (quote) out += '"' + StringReplaceAll(s, "\"", "\"\"") + '"';
        else out += s;
    }
    return out;
}

void TStrings::SetCommaText(const String& text) {
    BeginUpdate();
    Clear();
    size_t i = 0, n = text.size();
    // Everything up to and including the space counts as blank. The unsigned cast keeps characters
    // above 127 from comparing as negative.
    auto skipBlanks = [&] {
        while (i < n && static_cast<unsigned char>(text[i]) <= ' ') ++i;
    };
    skipBlanks();
    while (i < n) {
        String item;
        if (text[i] == '"') {
            ++i;
            while (i < n) {
                if (text[i] == '"') {
                    // A doubled quote inside a quoted item stands for one quote; a single one ends
                    // the item. Without a closing quote the item runs to the end of the text.
                    if (i + 1 < n && text[i + 1] == '"') {
                        item += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            while (i < n && text[i] != ',' && static_cast<unsigned char>(text[i]) > ' ') item += text[i++];
        }
        Add(item);
        skipBlanks();
        // Blanks separate items as well as commas, so "a b,c" gives three items. Two commas in a
        // row give an empty item between them, but one at the very end adds none.
        if (i < n && text[i] == ',') {
            ++i;
            skipBlanks();
        }
    }
    EndUpdate();
}

std::vector<String> TStrings::Lines() const {
    std::vector<String> lines;
    lines.reserve(Count());
    for (int i = 0; i < Count(); ++i) lines.push_back(Get(i));
    return lines;
}

void TStrings::SetLines(const std::vector<String>& lines) {
    BeginUpdate();
    Clear();
    for (const String& s : lines) Add(s);
    EndUpdate();
}

void TStrings::Assign(TPersistent* source) {
    if (auto* strings = dynamic_cast<TStrings*>(source)) {
        // Assigning a list to itself must stop here, because Clear would empty the source before
        // it is copied.
        if (strings == this) return;
        BeginUpdate();
        Clear();
        AddStrings(*strings);
        EndUpdate();
        return;
    }
    // Sources that aren't string lists are left to the base class.
    inherited::Assign(source);
}

bool TStrings::Equals(const TStrings& other) const {
    if (Count() != other.Count()) return false;
    for (int i = 0; i < Count(); ++i)
        if (Get(i) != other.Get(i)) return false;
    return true;
}

void TStrings::BeginUpdate() {
    // Calls can nest: only the outermost BeginUpdate and its matching EndUpdate reach
    // SetUpdateState. An EndUpdate too many is ignored, so the count never drops below 0.
    if (FUpdateCount++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate() {
    if (FUpdateCount > 0 && --FUpdateCount == 0) SetUpdateState(false);
}

void TStrings::LoadFromFile(const String& fileName) {
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(file);
}

void TStrings::SaveToFile(const String& fileName) const {
    TFileStream file(fileName, fmCreate);
    SaveToStream(file);
}

void TStrings::LoadFromStream(TStream& stream) {
    // Reads from the stream's current position to its end, so a caller can read a header first.
    // The limit keeps the count within int32_t.
    int64_t size = stream.Size() - stream.Position();
    if (size > 0x7FFFFFFF) throw EStreamError("Stream read error");
    String text(static_cast<size_t>(size), '\0');
    if (size > 0) stream.ReadBuffer(text.data(), static_cast<int32_t>(size));
    SetText(text);
}

void TStrings::SaveToStream(TStream& stream) const {
    String text = Text();
    stream.WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
}

// ---- TStringList ----------------------------------------------------------------

void TStringList::CheckIndex(int index) const {
    if (index < 0 || index >= Count()) IndexError(index);
}

void TStringList::Changing() {
    // Within an update single changes stay silent; SetUpdateState has already raised the event for
    // the whole block.
    if (UpdateCount() == 0) OnChanging(this);
}

void TStringList::Changed() {
    if (UpdateCount() == 0) OnChange(this);
}

void TStringList::SetUpdateState(bool updating) {
    if (updating) OnChanging(this);
    else OnChange(this);
}

String TStringList::Get(int index) const {
    CheckIndex(index);
    return FItems[index].first;
}

void TStringList::Put(int index, const String& s) {
    // Changing a text in place could break the order that the binary search in Find relies on. Add
    // remains usable because it picks the position itself.
    if (FSorted) throw EStringListError("Operation not allowed on sorted string list");
    CheckIndex(index);
    Changing();
    FItems[index].first = s;
    Changed();
}

TObject* TStringList::GetObject(int index) const {
    CheckIndex(index);
    return FItems[index].second;
}

void TStringList::PutObject(int index, TObject* object) {
    CheckIndex(index);
    Changing();
    FItems[index].second = object;
    Changed();
}

void TStringList::InsertItem(int index, const String& s) {
    // Adds without the sorted check, so that Add can use it for sorted lists too; callers must
    // pass an index from 0 to Count.
    Changing();
    FItems.insert(FItems.begin() + index, {s, nullptr});
    Changed();
}

void TStringList::Insert(int index, const String& s) {
    if (FSorted) throw EStringListError("Operation not allowed on sorted string list");
    // Count itself is allowed here and means appending, whereas CheckIndex refuses it.
    if (index < 0 || index > Count()) IndexError(index);
    InsertItem(index, s);
}

int TStringList::Add(const String& s) {
    if (!FSorted) {
        InsertItem(Count(), s);
        return Count() - 1;
    }
    int index;
    if (Find(s, index)) {
        // An ignored duplicate changes nothing and raises no event; the caller gets the index of
        // the existing line. With dupAccept the new line goes in at the index from Find, ahead of
        // its equals.
        if (FDuplicates == dupIgnore) return index;
        if (FDuplicates == dupError) throw EStringListError("String list does not allow duplicates");
    }
    InsertItem(index, s);
    return index;
}

void TStringList::Delete(int index) {
    CheckIndex(index);
    Changing();
    FItems.erase(FItems.begin() + index);
    Changed();
}

void TStringList::Clear() {
    // Clearing an empty list raises no events.
    if (FItems.empty()) return;
    Changing();
    FItems.clear();
    Changed();
}

int TStringList::IndexOf(const String& s) const {
    if (!FSorted) return TStrings::IndexOf(s);
    int index;
    return Find(s, index) ? index : -1;
}

bool TStringList::Find(const String& s, int& index) const {
    int lo = 0, hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int c = AnsiCompareText(FItems[mid].first, s);
        if (c < 0) lo = mid + 1;
        else {
            hi = mid - 1;
            if (c == 0) {
                found = true;
                // Without accepted duplicates any match will do: hi is now mid - 1, so setting lo
                // to mid ends the loop. With dupAccept the search goes on to the left: in a, b, b,
                // c it meets b at 1, then a at 0, and ends with index 1, the first b.
                if (FDuplicates != dupAccept) lo = mid;
            }
        }
    }
    // Without a match lo is the first line greater than s, which is where Add inserts it.
    index = lo;
    return found;
}

void TStringList::Sort() {
    Changing();
    // Uses the same comparison as Find, which the binary search depends on. Being stable, it keeps
    // lines that differ only in case in their former order.
    std::stable_sort(FItems.begin(), FItems.end(),
                     [](const auto& a, const auto& b) { return AnsiCompareText(a.first, b.first) < 0; });
    Changed();
}

void TStringList::SetSorted(bool value) {
    if (FSorted == value) return;
    // Sorting comes before the flag is set, so the list is in order by the time Find and Add rely
    // on it. Turning the flag off leaves the lines as they are.
    if (value) Sort();
    FSorted = value;
}
