// One language's table of texts. The table is configured as text lines: one-line
// entries "GLID;Text" and multi-line memos between "#GLID;" and "#", with "*" comment
// lines. The GLID links the same text across the languages of a translator. Every
// change to the lines parses the whole text again.
#pragma once

#include "TFont.h"
#include "TList.h"
#include "TPropertyTable.h"
#include "TStrings.h"

#include <cstdint>

class TTranslator;
class TLanguage;

// The translator's languages; nlUser stands for the Windows user's language and has
// no table of its own.
enum TNrvnLanguage : uint8_t {
    nlChineseSimplified,
    nlCzech,
    nlDanish,
    nlEnglish,
    nlFrench,
    nlGerman,
    nlGreek,
    nlHebrew,
    nlItalian,
    nlJapanese,
    nlKorean,
    nlPortugese,
    nlRussian,
    nlSpanish,
    nlUser,
    nlVietnamese
};
extern const TEnumInfo NrvnLanguageInfo;

// The identifier of one text across the language tables.
using GLID = int32_t;

// The longest text of a one-line entry in bytes; longer texts are cut, never inside a
// double-byte character.
constexpr size_t MaxLanguageStringLength = 255;

class TLanguageElement : public TObject {
    DECLARE_CLASS(TLanguageElement, TObject)
public:
    TLanguageElement(TLanguage* language, GLID glid, int lineIndex)
        : FGLID(glid), FLanguage(language), FLineIndex(lineIndex) {}

    GLID Glid() const { return FGLID; }
    TLanguage* Language() const { return FLanguage; }
    // The zero-based line of the table it was parsed from (a memo: its opening line).
    int LineIndex() const { return FLineIndex; }
    void SetLineIndex(int value) { FLineIndex = value; }

private:
    GLID FGLID;
    TLanguage* FLanguage;
    int FLineIndex;
};

class TLanguageString : public TLanguageElement {
    DECLARE_CLASS(TLanguageString, TLanguageElement)
public:
    TLanguageString(TLanguage* language, GLID glid, int lineIndex, const String& text);
    const String& Text() const { return FText; }

private:
    String FText;
};

class TLanguageMemo : public TLanguageElement {
    DECLARE_CLASS(TLanguageMemo, TLanguageElement)
public:
    // Keeps a copy of the lines; the caller keeps its own list.
    TLanguageMemo(TLanguage* language, GLID glid, int lineIndex, const TStrings& lines);
    const TStrings& Lines() const { return FLines; }

private:
    TStringList FLines;
};

// The lines of one language: every change of them (adding, inserting, deleting,
// replacing, moving, exchanging, sorting, clearing, loading) parses the owner's table
// again, so that the entries always follow the lines. A change made inside
// BeginUpdate / EndUpdate, and each operation that changes many lines, parses once
// at its end.
class TLangFormatStrings : public TStringList {
    DECLARE_CLASS(TLangFormatStrings, TStringList)
public:
    explicit TLangFormatStrings(TLanguage* owner) : FOwner(owner) {}

    TLanguage* Owner() const { return FOwner; }

    // One parse after the whole assignment; none when it fails.
    void Assign(TPersistent* source) override;

protected:
    void Changed() override;
    void SetUpdateState(bool updating) override;

private:
    TLanguage* FOwner;
    // A change made inside BeginUpdate / EndUpdate waits for the end of the update.
    bool FParsePending = false;
};

class TLanguage : public TPersistent {
    DECLARE_CLASS(TLanguage, TPersistent)
public:
    TLanguage(TTranslator* translator, TNrvnLanguage languageIdent);
    ~TLanguage() override;

    TTranslator* Translator() const { return FTranslator; }
    TNrvnLanguage LanguageIdent() const { return FLanguageIdent; }

    TFont* Font() const { return FFont.get(); }
    void SetFont(TFont* value) { FFont->Assign(value); }
    // With FontOverride the language's Font replaces a form's font; without it the
    // language's fixed character set and typeface apply.
    bool FontOverride() const { return FFontOverride; }
    void SetFontOverride(bool value) { FFontOverride = value; }

    TLangFormatStrings* Strings() const { return FStrings.get(); }
    // Copies the lines (one parse).
    void SetStrings(TStrings* value) { FStrings->Assign(value); }
    void SetStringLines(const std::vector<String>& lines);

    // Rebuilds the entries from Strings; does nothing while parsing is suspended. A
    // malformed line leaves the language without entries and raises the class
    // library's exception with an English message.
    void ParseStrings();
    void ClearEntries();
    // Suspends parsing while Strings is filled in one go.
    bool ParseEnabled() const { return FParseEnabled; }
    void SetParseEnabled(bool value) { FParseEnabled = value; }

    int StringCount() const { return FStringEntries.Count(); }
    TLanguageString* GetStringEntry(int index) const;
    int MemoCount() const { return FMemoEntries.Count(); }
    TLanguageMemo* GetMemoEntry(int index) const;

    // The first entry in line order; nil when none.
    TLanguageString* FindStringByGLID(GLID glid) const;
    TLanguageMemo* FindMemoByGLID(GLID glid) const;
    // Without regard to case, by the locale-aware comparison.
    TLanguageString* FindStringByText(const String& text) const;
    // The whole text of the lines, exactly.
    TLanguageMemo* FindMemoByText(const TStrings& lines) const;

    static void Publish(TPropertyTable& table);

private:
    TTranslator* FTranslator;
    TOwned<TFont> FFont;
    bool FFontOverride = false;
    TList FMemoEntries;
    TList FStringEntries;
    TNrvnLanguage FLanguageIdent;
    TOwned<TLangFormatStrings> FStrings;
    bool FParseEnabled = true;

    void ParseLines();
};

void cmp_TLanguage_Initialize();
void cmp_TLanguage_Finalize();
