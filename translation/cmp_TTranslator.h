// The translator: one language table for each language, the translation of texts,
// text lists and whole forms from one language into the target language, and the
// switch of a form's fonts to the target language. The first translator created is
// the global one, through which every component error message and every wizard page
// is translated. Beside it: the global translation function, the global entry points
// of the form translation and the translating exception class of the component errors.
#pragma once

#include "TComponent.h"
#include "cmp_TLanguage.h"
#include "routines_Exceptions.h"

#include <array>

class TControl;

class TTranslator : public TComponent {
    DECLARE_CLASS(TTranslator, TComponent)
public:
    void Create(TComponent* owner) override;

    // The language that texts are translated into; nlUser: the Windows user's.
    TNrvnLanguage TranslateIntoLanguage() const { return FTranslateIntoLanguage; }
    void SetTranslateIntoLanguage(TNrvnLanguage value) { FTranslateIntoLanguage = value; }

    // The lg properties: the language objects stay; assigning another object to one
    // is the class library's assignment error.
    void SetLanguage(TNrvnLanguage value, TPersistent* source);

    // The fifteen languages in the order of their values.
    int LanguageCount() const { return FLanguageList.Count(); }
    TLanguage* GetLanguageItem(int index) const;
    // Nil for a value without a table (nlUser).
    TLanguage* FindLanguage(TNrvnLanguage value) const;
    // Nil when the Windows user's language has no table.
    TLanguage* GetUserLanguage() const;
    TLanguage* GetTargetLanguage() const;
    // nlUser: the user's language; any other value: its own table.
    TLanguage* ResolveLanguage(TNrvnLanguage value) const;

    // The target language's text of the same GLID as Text in the source table
    // (found without regard to case); Text itself whenever a step finds nothing.
    // Virtual so that the global translation function reaches it through the object:
    // programs that only raise component errors then carry no translator code.
    virtual String TranslateString(TNrvnLanguage source, const String& text) const;
    // The target language's text of the GLID; Text when it has none.
    String TranslateGLID(GLID glid, const String& text) const;
    // Dest := the target memo of the same GLID as the source memo whose text equals
    // the lines exactly; a copy of the lines when there is none.
    void TranslateStrings(TNrvnLanguage source, TStrings* lines, TStrings* dest) const;

    // Translates the component and every component it owns (forms aside) from the
    // source language; the language the texts are in afterwards.
    TNrvnLanguage TranslateForm(TNrvnLanguage source, TComponent* component);
    // The same into Target, TranslateIntoLanguage restored afterwards.
    TNrvnLanguage TranslateFormInto(TNrvnLanguage source, TNrvnLanguage target, TComponent* component);
    // Switches the fonts of the control and of every control inside it to the target
    // language; a target without texts gives the English fonts unless Force is set.
    void SetFormFont(TControl* control, bool force);
    void SetFormFontInto(TNrvnLanguage target, TControl* control, bool force);

    static void Publish(TPropertyTable& table);

protected:
    void Destroy() override;

private:
    static constexpr size_t TableCount = 15;
    std::array<TOwned<TLanguage>, TableCount> FLanguages;
    TNrvnLanguage FTranslateIntoLanguage = nlUser;
    TList FLanguageList;

    void TranslateTexts(TNrvnLanguage source, TComponent* component);
    void TranslateStringProperties(TNrvnLanguage source, TComponent* component);
    void TranslateListItems(TNrvnLanguage source, TComponent* component);
    void TranslateOwnedComponents(TNrvnLanguage source, TComponent* component);
    TNrvnLanguage ResultLanguage(TNrvnLanguage source) const;
};

// The first translator created; none until one exists, none again once it is gone.
extern TTranslator* GlobalTranslator;
// A translator that an installation component made by itself on a form being
// designed that had none; the next translator created replaces it.
extern TTranslator* GlobalAutoTranslator;

// The language of a Windows language identifier (its primary language); raises
// "Unrecognized language" for a language without a table.
TNrvnLanguage LanguageFromLangID(LANGID langID);

// An English text in the global translator's target language; the text unchanged
// while there is no translator or the tables do not know it.
String TranslateText(const String& text);

// Formats the translated form of an English format text. A translation whose
// placeholders do not fit the arguments gives way to the English text, so a faulty
// language table never turns one error into another.
String TranslateAndFormat(const String& format, std::initializer_list<TVarRec> args);
// The same for a format text whose placeholders the caller changes, in the English
// text and in its translation alike, before they are formatted.
using TTextAdapter = String (*)(const String& text);
String TranslateAndFormat(const String& format, std::initializer_list<TVarRec> args, TTextAdapter adapt);

// The form translation through the global translator, for the dialogs and the page
// base form: first the fonts (when the form's font flag is set), then the texts from
// the form's current language, keeping the result as its new current language.
// Without a global translator the texts stay and the source language comes back.
TNrvnLanguage TranslateForm(TNrvnLanguage source, TComponent* form);
TNrvnLanguage TranslateFormInto(TNrvnLanguage source, TNrvnLanguage target, TComponent* form);
void SetFormLanguageFont(TControl* form, bool force);
void SetFormLanguageFontInto(TNrvnLanguage target, TControl* form, bool force);

// The component errors: the message is translated, then formatted.
class IException : public ECustomNorvaneAbnormal {
public:
    explicit IException(const String& message) : ECustomNorvaneAbnormal(TranslateText(message)) {}
    IException(const String& format, std::initializer_list<TVarRec> args)
        : ECustomNorvaneAbnormal(TranslateAndFormat(format, args)) {}
    // A message translated and formatted already: it is not translated again.
    struct TTranslated {
        String Text;
    };
    explicit IException(const TTranslated& message) : ECustomNorvaneAbnormal(message.Text) {}
    String ClassName() const override { return "IException"; }
};

void cmp_TTranslator_Initialize();
void cmp_TTranslator_Finalize();
