#include "cmp_TLanguage.h"

#include "Exception.h"
#include "routines_Finally.h"
#include "routines_Strings.h"

IMPLEMENT_CLASS(TLanguageElement, TObject, nullptr)
IMPLEMENT_CLASS(TLanguageString, TLanguageElement, nullptr)
IMPLEMENT_CLASS(TLanguageMemo, TLanguageElement, nullptr)
IMPLEMENT_CLASS(TLangFormatStrings, TStringList, nullptr)
IMPLEMENT_CLASS(TLanguage, TPersistent, &TLanguage::Publish)

const TEnumInfo NrvnLanguageInfo{{"nlChineseSimplified", "nlCzech", "nlDanish", "nlEnglish", "nlFrench",
                                  "nlGerman", "nlGreek", "nlHebrew", "nlItalian", "nlJapanese", "nlKorean",
                                  "nlPortugese", "nlRussian", "nlSpanish", "nlUser", "nlVietnamese"}};

namespace {

// The messages of a malformed table: English, never translated (the table that
// would translate them is the one being read).
const char* const EndOfMemoMessage = "Found the end of memo marker # at line %d. Was not in a memo however";
const char* const EntryFormatMessage = "The %d'th string (%s) does not have the proper format of GLID;Text";
const char* const EntryNumberMessage =
    "The %d'th string (%s) does not have the proper format of GLID;Text or .GLID;";

// ";Hello" has an empty item and gets the first message, "x;Hello" the second. The number's range
// is not checked, so 0 and negative GLIDs pass.
GLID ParseGlid(const String& item, int lineIndex, const String& line) {
    if (item.empty()) throw Exception(EntryFormatMessage, {lineIndex, line});
    int value = 0;
    if (!TryStrToInt(item, value)) throw Exception(EntryNumberMessage, {lineIndex, line});
    return value;
}

// Appends an entry that the list then owns (ClearEntries frees it).
template <class T>
void AddEntry(TList& list, TOwned<T> entry) {
    list.Add(entry.get());
    entry.release();
}

}  // namespace

// ---- entries -------------------------------------------------------------------------------

TLanguageString::TLanguageString(TLanguage* language, GLID glid, int lineIndex, const String& text)
    : TLanguageElement(language, glid, lineIndex), FText(CutToCharBoundary(text, MaxLanguageStringLength)) {}

TLanguageMemo::TLanguageMemo(TLanguage* language, GLID glid, int lineIndex, const TStrings& lines)
    : TLanguageElement(language, glid, lineIndex) {
    FLines.AddStrings(lines);
}

// ---- the line list -------------------------------------------------------------------------

void TLangFormatStrings::Changed() {
    inherited::Changed();
    if (UpdateCount() > 0) FParsePending = true;
    else FOwner->ParseStrings();
}

void TLangFormatStrings::Assign(TPersistent* source) {
    // The copy may come through Clear and Add above, each of which would parse a half-filled list.
    // When the copy throws, parsing is switched on again but the final parse is skipped.
    FOwner->SetParseEnabled(false);
    TryFinally([&] { inherited::Assign(source); }, [&] { FOwner->SetParseEnabled(true); });
    FOwner->ParseStrings();
}

void TLangFormatStrings::SetUpdateState(bool updating) {
    inherited::SetUpdateState(updating);
    if (updating || !FParsePending) return;
    // Reset before parsing, so that a table that fails to parse does not leave the flag set for
    // the next update block.
    FParsePending = false;
    FOwner->ParseStrings();
}

// ---- the language --------------------------------------------------------------------------

TLanguage::TLanguage(TTranslator* translator, TNrvnLanguage languageIdent)
    : FTranslator(translator), FFont(new TFont), FLanguageIdent(languageIdent),
      FStrings(new TLangFormatStrings(this)) {}

TLanguage::~TLanguage() {
    ClearEntries();
    FStrings.reset();
}

void TLanguage::Publish(TPropertyTable& table) {
    TPublisher<TLanguage> p(table);
    p.Object("Font", &TLanguage::Font);
    // No default: always written.
    p.Boolean("FontOverride", &TLanguage::FontOverride, &TLanguage::SetFontOverride);
    p.List("Strings", [](TLanguage& l) { return l.Strings()->Lines(); }, &TLanguage::SetStringLines);
}

void TLanguage::SetStringLines(const std::vector<String>& lines) { FStrings->SetLines(lines); }

// Pointers handed out by the Get and Find methods die here, so none may be kept across a change of
// the lines.
void TLanguage::ClearEntries() {
    for (int i = FStringEntries.Count(); i-- > 0;) FreeObject(FStringEntries.Items(i));
    FStringEntries.Clear();
    for (int i = FMemoEntries.Count(); i-- > 0;) FreeObject(FMemoEntries.Items(i));
    FMemoEntries.Clear();
}

void TLanguage::ParseStrings() {
    if (!FParseEnabled) return;
    ClearEntries();
    try {
        ParseLines();
    } catch (...) {
        // No half table: the lines before the bad one are dropped too.
        ClearEntries();
        throw;
    }
}

void TLanguage::ParseLines() {
    TStringList memo;
    bool inMemo = false;
    GLID memoGlid = 0;
    int memoLine = 0;
    for (int i = 0; i < FStrings->Count(); ++i) {
        const String line = Trim(FStrings->Get(i));
        // Tested before the memo state, so blank lines and lines starting with "*" are left out of
        // memos too.
        if (line.empty() || (line[0] == '*')) continue;
        if (line == "#") {
            if (!inMemo) throw Exception(EndOfMemoMessage, {i});
            AddEntry(FMemoEntries, TOwned<TLanguageMemo>(new TLanguageMemo(this, memoGlid, memoLine, memo)));
            inMemo = false;
        } else if (inMemo) {
            // A line such as "#5" inside an open memo lands here as text; only the lone "#" closes
            // it.
            memo.Add(line);
        } else if (line[0] == '#') {
            // Anything after the first ";" of the opening line is ignored.
            memoGlid = ParseGlid(GetItem(line, 1, ';').substr(1), i, line);
            memoLine = i;
            memo.Clear();
            inMemo = true;
        } else {
            GLID glid = ParseGlid(GetItem(line, 1, ';'), i, line);
            // The text keeps its spaces; it ends at the next ";".
            String text = GetItem(line, 2, ';');
            // "12; Hello;note" gives the text " Hello"; "12;" gives an empty one and is refused.
            if (Trim(text).empty()) throw Exception(EntryFormatMessage, {i, line});
            // The entry's constructor cuts the text to MaxLanguageStringLength.
            AddEntry(FStringEntries, TOwned<TLanguageString>(new TLanguageString(this, glid, i, text)));
        }
    }
    // A memo still open at the end is dropped.
}

TLanguageString* TLanguage::GetStringEntry(int index) const {
    return static_cast<TLanguageString*>(FStringEntries.Items(index));
}

TLanguageMemo* TLanguage::GetMemoEntry(int index) const {
    return static_cast<TLanguageMemo*>(FMemoEntries.Items(index));
}

// Duplicate GLIDs are accepted when parsing; the one on the earlier line wins. Strings and memos
// are searched apart, so the same number may serve one of each.
TLanguageString* TLanguage::FindStringByGLID(GLID glid) const {
    for (TObject* item : FStringEntries.Data()) {
        auto* entry = static_cast<TLanguageString*>(item);
        if (entry->Glid() == glid) return entry;
    }
    return nullptr;
}

TLanguageMemo* TLanguage::FindMemoByGLID(GLID glid) const {
    for (TObject* item : FMemoEntries.Data()) {
        auto* entry = static_cast<TLanguageMemo*>(item);
        if (entry->Glid() == glid) return entry;
    }
    return nullptr;
}

TLanguageString* TLanguage::FindStringByText(const String& text) const {
    for (TObject* item : FStringEntries.Data()) {
        auto* entry = static_cast<TLanguageString*>(item);
        // Upper and lower case count as equal here, unlike in FindMemoByText.
        if (AnsiSameText(text, entry->Text())) return entry;
    }
    return nullptr;
}

TLanguageMemo* TLanguage::FindMemoByText(const TStrings& lines) const {
    // The lines are joined and compared exactly. Stored memos were trimmed line by line and hold
    // no blank lines, so text with an indented or blank line finds nothing.
    const String text = lines.Text();
    for (TObject* item : FMemoEntries.Data()) {
        auto* entry = static_cast<TLanguageMemo*>(item);
        if (entry->Lines().Text() == text) return entry;
    }
    return nullptr;
}

// ---- unit start-up -------------------------------------------------------------------------

namespace {
int InitCount = 0;
}

void cmp_TLanguage_Initialize() {
    // Calls are counted: after two initialisations the first Finalize only counts down and the
    // second one finalises.
    if (InitCount++ > 0) return;
    routines_Strings_Initialize();
}

void cmp_TLanguage_Finalize() {
    if (InitCount == 0 || --InitCount > 0) return;
    routines_Strings_Finalize();
}
