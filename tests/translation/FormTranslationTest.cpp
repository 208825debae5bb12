// Translation of whole forms: the texts of every control by their English wording or
// by their GLID, memos and list items, visibility and label sizes kept, and the
// switch of the fonts to the target language. The form comes from the form
// description fixtures\TranslationForm.dfm.
#include "JapaneseText.h"
#include "TBitBtn.h"
#include "TButton.h"
#include "TForm.h"
#include "TLabel.h"
#include "TListBox.h"
#include "TMemo.h"
#include "TPanel.h"
#include "TranslationTestSupport.h"
#include "cmp_TTranslateBitBtn.h"
#include "cmp_TTranslateLabel.h"
#include "routines_LanguageFonts.h"

#include <functional>

// Adds nothing to TForm: its own class can be registered in SetUp and unregistered in TearDown
// without touching TForm.
class TTranslationForm : public TForm {
    DECLARE_CLASS(TTranslationForm, TForm)
};
IMPLEMENT_COMPONENT(TTranslationForm, TForm, nullptr)

// A label with a note that refuses one value, as a property setter may.
class TRefusingLabel : public TLabel {
    DECLARE_CLASS(TRefusingLabel, TLabel)
public:
    String Note;
    void SetNote(const String& value) {
        // "Abbrechen" is what the German table gives for "Cancel" (both have id 1), so a Note of
        // "Cancel" throws here as soon as it is translated into German.
        if (value == "Abbrechen") throw Exception("refused");
        Note = value;
    }
    static void Publish(TPropertyTable& table) {
        TPublisher<TRefusingLabel> p(table);
        // Published with its setter, so a translation writes the note through SetNote and meets
        // the refusal. Code that assigns the field Note itself goes round it.
        p.Str("Note", &TRefusingLabel::Note, &TRefusingLabel::SetNote);
    }
};
IMPLEMENT_COMPONENT(TRefusingLabel, TLabel, &TRefusingLabel::Publish)

namespace {

// An entry is an id and a text, and the id pairs the languages: "1;Cancel" here and "1;Abbrechen"
// in the German table. "#200;" opens a text of several lines that runs to the lone "#". The German
// block has three lines against two here, so a translated memo must also be able to grow.
const std::vector<String> EnglishTable{"1;Cancel", "2;Next", "3;Welcome", "10;Welcome to the installation",
                                       "#200;", "First line", "Second line", "#"};
const std::vector<String> GermanTable{"1;Abbrechen", "2;Weiter", "3;Willkommen", "10;Willkommen zur Installation",
                                      "#200;", "Erste", "Zweite", "Dritte", "#"};
// Has no block 200, and ids 3 and 10 share one wording, so a caption found by text and one found
// by GLID can both end as "Bienvenue".
const std::vector<String> FrenchTable{"1;Annuler", "2;Suivant", "3;Bienvenue", "10;Bienvenue"};

// Gives each test a new form with English texts and a translator whose target is German, with the
// tables of both languages filled. Tests that need another language add its table themselves.
class FormTranslation : public TTranslationTest {
protected:
    void SetUp() override {
        TTranslationTest::SetUp();
        // The class is registered before the form is constructed and unregistered only after the
        // form is freed, so no form of it outlives its registration.
        RegisterClass(TTranslationForm::StaticClass());
        T = MakeTranslator(nlGerman);
        Table(T, nlEnglish, EnglishTable);
        Table(T, nlGerman, GermanTable);
        Form = Construct<TTranslationForm>(nullptr);
    }
    void TearDown() override {
        // Only the form is freed here. T must not be used in this method, because one test frees
        // the translator itself.
        FreeAndNil(Form);
        UnRegisterClass(TTranslationForm::StaticClass());
        TTranslationTest::TearDown();
    }

    template <class C>
    C* Find(const String& name) const {
        auto* c = dynamic_cast<C*>(Form->FindComponent(name));
        // EXPECT and not ASSERT, since GoogleTest's fatal assertions work only in functions that
        // return void. The failure names the component that is absent or of another type.
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    String Caption(const String& name) const { return Find<TControl>(name)->Caption(); }

    // Every control of the form, the form first.
    void ForEachControl(const std::function<void(TControl*)>& proc, TControl* control = nullptr) const {
        // Null stands for the form, where the walk starts. It goes depth first, and only a
        // TWinControl has children to enter; a plain label ends its branch.
        if (!control) control = Form;
        proc(control);
        if (auto* windowed = dynamic_cast<TWinControl*>(control))
            for (int i = 0; i < windowed->ControlCount(); ++i) ForEachControl(proc, windowed->Controls(i));
    }

    TTranslator* T = nullptr;
    TTranslationForm* Form = nullptr;
};

}  // namespace

TEST_F(FormTranslation, TranslatesEveryTextOfTheForm) {
    // The argument is the language the texts are in now, the result the one they are in
    // afterwards. The target is the translator's own.
    EXPECT_EQ(TranslateForm(nlEnglish, Form), nlGerman);
    EXPECT_EQ(Form->Caption(), "Willkommen");
    EXPECT_EQ(Caption("TextLabel"), "Weiter");
    EXPECT_EQ(Caption("SizedLabel"), "Weiter");
    EXPECT_EQ(Find<TControl>("SizedLabel")->Hint(), "Abbrechen");
    EXPECT_EQ(Caption("BigLabel"), "Abbrechen");
    EXPECT_EQ(Caption("PanelButton"), "Abbrechen");
    EXPECT_EQ(Caption("NextButton"), "Weiter");
    // An item without an entry keeps its text and its place between the translated ones.
    EXPECT_EQ(Find<TListBox>("Choices")->Items()->Lines(),
              (std::vector<String>{"Abbrechen", "Not in the table", "Weiter"}));
    EXPECT_EQ(Find<TMemo>("Notes")->Lines()->Lines(), (std::vector<String>{"Erste", "Zweite", "Dritte"}));
    // A control named like a text of the table keeps its name.
    EXPECT_EQ(Caption("Cancel"), "Back");
    EXPECT_NE(Form->FindComponent("Cancel"), nullptr);
}

TEST_F(FormTranslation, ControlsWithAGlidAreTranslatedByItAlone) {
    TranslateForm(nlEnglish, Form);
    EXPECT_EQ(Caption("GlidLabel"), "Willkommen zur Installation");
    // The table has an entry for "Cancel", so a lookup by wording would have changed this hint.
    // The same holds for the texts of KeptLabel and KeptButton below, which have ids 1 and 2.
    EXPECT_EQ(Find<TControl>("GlidLabel")->Hint(), "Cancel");
    EXPECT_EQ(Caption("KeptLabel"), "Cancel");
    EXPECT_EQ(Find<TControl>("KeptLabel")->Hint(), "Cancel");
    EXPECT_EQ(Caption("KeptButton"), "Cancel");
    EXPECT_EQ(Find<TControl>("KeptButton")->Hint(), "Next");
    // A GLID the target does not know keeps the caption.
    Find<TTranslateLabel>("GlidLabel")->SetGlid(77);
    // The source is German this time because the first call left the form in German. Id 77 is in
    // neither table.
    TranslateForm(nlGerman, Form);
    EXPECT_EQ(Caption("GlidLabel"), "Willkommen zur Installation");
}

TEST_F(FormTranslation, ASecondTranslationStartsFromTheLanguageTheFormIsIn) {
    Table(T, nlFrench, FrenchTable);
    TNrvnLanguage language = TranslateForm(nlEnglish, Form);
    // The result of the first call is the source of the second. The button's "Abbrechen" is looked
    // up in the German table, gives id 1, and becomes "Annuler"; with English as the source it
    // would not be found.
    language = TranslateFormInto(language, nlFrench, Form);
    EXPECT_EQ(language, nlFrench);
    // The target handed to TranslateFormInto holds for that call only; the translator's own stays
    // German.
    EXPECT_EQ(T->TranslateIntoLanguage(), nlGerman);
    EXPECT_EQ(Form->Caption(), "Bienvenue");
    EXPECT_EQ(Caption("PanelButton"), "Annuler");
    EXPECT_EQ(Caption("GlidLabel"), "Bienvenue");
}

TEST_F(FormTranslation, KeepsVisibilityAndLetsLabelsTakeTheSizeOfTheirNewText) {
    auto* sized = Find<TLabel>("SizedLabel");
    // Without AutoSize the label would keep its width, and the comparisons below would say
    // nothing.
    ASSERT_TRUE(sized->AutoSize());
    const int englishWidth = sized->Width();
    TranslateForm(nlEnglish, Form);
    EXPECT_TRUE(sized->AutoSize());
    // A label with the same parent, font and caption measures the expected width at run time,
    // since pixel widths depend on the fonts of the machine. The form owns it and frees it.
    auto* same = Construct<TLabel>(Form);
    same->SetParent(Form);
    same->SetFont(sized->Font());
    same->SetCaption("Weiter");
    EXPECT_EQ(sized->Width(), same->Width());
    // Guards against a width that was never measured again after the caption changed.
    EXPECT_NE(sized->Width(), englishWidth);
    // A hidden label is translated like the others but must not come on show through it.
    EXPECT_FALSE(Find<TControl>("HiddenLabel")->Visible());
    EXPECT_EQ(Caption("HiddenLabel"), "Abbrechen");
    for (const char* name : {"GlidLabel", "Panel1", "BigLabel", "PanelButton", "Choices", "Notes"})
        EXPECT_TRUE(Find<TControl>(name)->Visible()) << name;
}

TEST_F(FormTranslation, ATargetWithoutTextsLeavesTheFormInItsLanguage) {
    T->SetTranslateIntoLanguage(nlFrench);
    // French has no table in this test, so the result is the source language and tells the caller
    // that the texts are still English.
    EXPECT_EQ(TranslateForm(nlEnglish, Form), nlEnglish);
    EXPECT_EQ(Form->Caption(), "Welcome");
    EXPECT_EQ(Caption("PanelButton"), "Cancel");
    // A table that knows none of the texts still makes it the form's language.
    Table(T, nlSpanish, {"99;Nada"});
    // What counts is that the table has an entry, not that one matches: id 99 pairs with nothing
    // in the English table, yet the result is Spanish while the captions stay English.
    EXPECT_EQ(TranslateFormInto(nlEnglish, nlSpanish, Form), nlSpanish);
    EXPECT_EQ(Caption("PanelButton"), "Cancel");
    EXPECT_EQ(T->TranslateIntoLanguage(), nlFrench);
}

TEST_F(FormTranslation, WithoutAGlobalTranslatorNothingChanges) {
    // From here on T points to a freed object. The calls below must manage without a translator:
    // the translations return the source language they were given, and even the forced font change
    // leaves the form's font alone.
    T->Free();
    EXPECT_EQ(TranslateForm(nlEnglish, Form), nlEnglish);
    EXPECT_EQ(TranslateFormInto(nlEnglish, nlGerman, Form), nlEnglish);
    SetFormLanguageFont(Form, false);
    SetFormLanguageFontInto(nlJapanese, Form, true);
    EXPECT_EQ(Caption("PanelButton"), "Cancel");
    EXPECT_EQ(Form->Font()->Name(), "Courier New");
}

TEST_F(FormTranslation, FormsOwnedByTheFormAreNotEntered) {
    auto* owned = ConstructNew<TForm>(Form);
    // A caption the table knows, so it would change if the translation entered this form through
    // its owner.
    owned->SetCaption("Cancel");
    TranslateForm(nlEnglish, Form);
    EXPECT_EQ(owned->Caption(), "Cancel");
    EXPECT_EQ(Form->Caption(), "Willkommen");
}

TEST_F(FormTranslation, AFailedTranslationLeavesNoControlHidden) {
    auto* refusing = Construct<TRefusingLabel>(Form);
    refusing->SetParent(Form);
    refusing->SetCaption("Next");
    // Set on the field, so the refusal comes only from the translation, when the German text
    // reaches SetNote.
    refusing->Note = "Cancel";
    // Differs from the German of the call below, so the check after it can tell that the
    // translator's own target is in force again although the call threw.
    T->SetTranslateIntoLanguage(nlFrench);
    EXPECT_EQ(MessageOf([&] { TranslateFormInto(nlEnglish, nlGerman, Form); }), "refused");
    EXPECT_EQ(T->TranslateIntoLanguage(), nlFrench);
    EXPECT_TRUE(refusing->Visible());
    EXPECT_TRUE(refusing->AutoSize());
    // The controls before it are translated.
    EXPECT_EQ(Caption("PanelButton"), "Abbrechen");
}

// ---- fonts --------------------------------------------------------------------------------------

namespace {

// One target language with its table, and the character set, face and size that the form's fonts
// must then have.
struct TFontCase {
    const char* Title;
    TNrvnLanguage Target;
    std::vector<String> TargetTable;
    bool Force;
    TFontCharset Charset;
    String Typeface;
    // Sizes have a lower bound, 8 or 9 points depending on the font chosen: the form's 7 points
    // are raised to it, while the 12 points of BigLabel stay.
    int SmallSize;  // of the form's 7-point font
};

// The single entry "1;x" only makes a target count as having texts; its wording plays no part in
// the choice of the font.
const TFontCase FontCases[] = {
    {"French", nlFrench, {"1;Annuler"}, false, ANSI_CHARSET, "Arial", 8},
    {"German", nlGerman, GermanTable, false, ANSI_CHARSET, "MS Sans Serif", 8},
    {"Russian", nlRussian, {"1;x"}, false, RUSSIAN_CHARSET, "Arial", 8},
    {"Czech", nlCzech, {"1;x"}, false, EASTEUROPE_CHARSET, "Arial", 8},
    {"Korean", nlKorean, {"1;x"}, false, HANGEUL_CHARSET, "\xB9\xD9\xC5\xC1", 9},
    // A whole GB2312 face name; Portuguese is a Western language; Greek needs
    // the Greek character set and a face that has the Greek letters.
    {"Chinese (Simplified)", nlChineseSimplified, {"1;x"}, false, GB2312_CHARSET, "\xCB\xCE\xCC\xE5", 9},
    {"Portuguese", nlPortugese, {"1;x"}, false, ANSI_CHARSET, "Arial", 8},
    {"Greek", nlGreek, {"1;x"}, false, GREEK_CHARSET, "Arial", 8},
    // A target without texts shows the English fonts, unless forced.
    {"Japanese, empty", nlJapanese, {}, false, ANSI_CHARSET, "Arial", 8},
    {"Japanese, empty, forced", nlJapanese, {}, true, SHIFTJIS_CHARSET,
     "\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E", 9},
};

}  // namespace

TEST_F(FormTranslation, SwitchesEveryFontToTheTargetLanguage) {
    // The expected small sizes assume this start value.
    ASSERT_EQ(Form->Font()->Size(), 7);
    for (const TFontCase& c : FontCases) {
        // Each case needs a new form: the fonts set by the case before would stay, and a size
        // already raised to 9 would hide a bound of 8.
        FreeAndNil(Form);
        Form = Construct<TTranslationForm>(nullptr);
        Table(T, c.Target, c.TargetTable);
        SetFormLanguageFontInto(c.Target, Form, c.Force);
        EXPECT_EQ(T->TranslateIntoLanguage(), nlGerman) << c.Title;
        ForEachControl([&](TControl* control) {
            EXPECT_EQ(control->Font()->Charset(), c.Charset) << c.Title << " " << control->Name();
            EXPECT_EQ(control->Font()->Name(), c.Typeface) << c.Title << " " << control->Name();
        });
        EXPECT_EQ(Form->Font()->Size(), c.SmallSize) << c.Title;
        // A larger size stays.
        EXPECT_EQ(Find<TControl>("BigLabel")->Font()->Size(), 12) << c.Title;
    }
}

TEST_F(FormTranslation, ALanguagesOwnFontReplacesEveryFontWhenItOverrides) {
    TLanguage* german = T->FindLanguage(nlGerman);
    // With the override on, the language's own font is taken whole, without the built-in choice of
    // face, character set and smallest size.
    german->SetFontOverride(true);
    german->Font()->SetName("Arial");
    // A negative height is the character height in pixels. At 96 dpi, 8 pixels are 6 points, below
    // the 8 that German otherwise gets, so this also shows that the lower bound is not applied.
    german->Font()->SetHeight(-8);
    german->Font()->SetStyle(TFontStyles{fsBold});
    // Not the ANSI_CHARSET that German gets by default, so the check can tell the two sources
    // apart.
    german->Font()->SetCharset(EASTEUROPE_CHARSET);
    SetFormLanguageFont(Form, false);
    ForEachControl([&](TControl* control) {
        TFont* font = control->Font();
        EXPECT_EQ(font->Name(), "Arial") << control->Name();
        EXPECT_EQ(font->Height(), -8) << control->Name();
        EXPECT_EQ(font->Style(), TFontStyles{fsBold}) << control->Name();
        EXPECT_EQ(font->Charset(), EASTEUROPE_CHARSET) << control->Name();
    });
}

TEST_F(FormTranslation, TheUserLanguageHasNoFontOfItsOwn) {
    for (TNrvnLanguage value : {nlUser, static_cast<TNrvnLanguage>(16)}) {
        // A value without a font raises an exception instead of falling back to a default
        // character set or face.
        EXPECT_EQ(MessageOf([&] { LanguageCharset(value); }), "Unrecognized language");
        EXPECT_EQ(MessageOf([&] { LanguageTypeface(value); }), "Unrecognized language");
    }
    EXPECT_EQ(LanguageCharset(nlHebrew), HEBREW_CHARSET);
    EXPECT_EQ(LanguageCharset(nlVietnamese), VIETNAMESE_CHARSET);
}

// ---- a Japanese table ---------------------------------------------------------------------------

namespace {

// キャンセル, 次へ, ようこそ, ソフトのインストール (ソ ends in the byte of a backslash),
// and a memo line of 表示 (表 too).
const String JpCancel = "\x83\x4C\x83\x83\x83\x93\x83\x5A\x83\x8B";
const String JpNext = "\x8E\x9F\x82\xD6";
const String JpWelcome = "\x82\xE6\x82\xA4\x82\xB1\x82\xBB";
const String JpInstallation = "\x83\x5C\x83\x74\x83\x67\x82\xCC\x83\x43\x83\x93\x83\x58\x83\x67\x81\x5B\x83\x8B";
const String JpDisplay = "\x95\x5C\x8E\xA6";

// Runs on the same form with Japanese as the target, and only where the code page can hold the
// texts.
class JapaneseFormTranslation : public FormTranslation {
protected:
    void SetUp() override {
        FormTranslation::SetUp();
        // Leaves SetUp by a return when the code page is another one, and GoogleTest then passes
        // over the test body but still calls TearDown. The base SetUp therefore has to come first,
        // so that there is a form to free.
        REQUIRE_JAPANESE_CODE_PAGE();
        T->SetTranslateIntoLanguage(nlJapanese);
        Table(T, nlJapanese,
              {"1;" + JpCancel, "2;" + JpNext, "3;" + JpWelcome, "10;" + JpInstallation, "#200;", JpDisplay, "#"});
    }
};

}  // namespace

TEST_F(JapaneseFormTranslation, TranslatesTheFormAndBackAgain) {
    EXPECT_EQ(TranslateForm(nlEnglish, Form), nlJapanese);
    EXPECT_EQ(Form->Caption(), JpWelcome);
    EXPECT_EQ(Caption("GlidLabel"), JpInstallation);
    EXPECT_EQ(Caption("TextLabel"), JpNext);
    EXPECT_EQ(Caption("PanelButton"), JpCancel);
    // The Japanese block has one line, so the memo shrinks, where the German one made it grow.
    EXPECT_EQ(Find<TMemo>("Notes")->Lines()->Lines(), (std::vector<String>{JpDisplay}));
    // The form is in Japanese now: its texts are found in the Japanese table.
    EXPECT_EQ(TranslateFormInto(nlJapanese, nlEnglish, Form), nlEnglish);
    EXPECT_EQ(Form->Caption(), "Welcome");
    EXPECT_EQ(Caption("TextLabel"), "Next");
    EXPECT_EQ(Caption("PanelButton"), "Cancel");
}

TEST_F(JapaneseFormTranslation, ShowsTheFormInTheJapaneseFont) {
    // No force is needed: SetUp has filled the Japanese table, so the target has texts.
    SetFormLanguageFont(Form, false);
    ForEachControl([&](TControl* control) {
        EXPECT_EQ(control->Font()->Charset(), SHIFTJIS_CHARSET) << control->Name();
        EXPECT_EQ(control->Font()->Name(), LanguageTypeface(nlJapanese)) << control->Name();
        // A lower bound and not an exact size, since BigLabel keeps its larger one.
        EXPECT_GE(control->Font()->Size(), 9) << control->Name();
    });
}
