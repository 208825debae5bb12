// The translator: its languages, the global translator, the translation of texts, of
// GLIDs and of memos, the form description that configures it, and the translation
// of the component errors. These tests run with the Windows user's language English.
#include "TReader.h"
#include "TWriter.h"
#include "TranslationTestSupport.h"

namespace {

using Translator = TTranslationTest;

// An entry is a GLID, a semicolon and its text; "#200;" opens a memo whose lines run up to the
// closing "#". The GLIDs tie the tables together: a text found here under 2 is looked up under 2
// in the other table.
const std::vector<String> EnglishTable{"1;Cancel", "2;Welcome", "3;Cannot open %s", "4;%s of %d",
                                       "#200;", "First line", "Second line", "#"};
// Differs in shape from the English table in two places: entry 4 takes its arguments in the other
// order, and the memo has three lines against two.
const std::vector<String> GermanTable{"1;Abbrechen", "2;Willkommen", "3;Kann %s nicht öffnen",
                                      "4;%d von %s", "#200;", "Erste", "Zweite", "Dritte", "#"};

}  // namespace

TEST_F(Translator, HoldsOneLanguagePerValueInValueOrder) {
    TTranslator* t = MakeTranslator();
    ASSERT_EQ(t->LanguageCount(), 15);
    int expected = 0;
    for (int i = 0; i < t->LanguageCount(); ++i, ++expected) {
        // nlUser has no item, so the expected value steps over it; an item behind that value has
        // an index one lower than its value.
        if (expected == nlUser) ++expected;
        EXPECT_EQ(t->GetLanguageItem(i)->LanguageIdent(), expected);
        EXPECT_EQ(t->GetLanguageItem(i)->Translator(), t);
    }
    EXPECT_EQ(t->FindLanguage(nlUser), nullptr);
    EXPECT_EQ(t->FindLanguage(nlVietnamese), t->GetLanguageItem(14));
    EXPECT_EQ(t->TranslateIntoLanguage(), nlUser);
    EXPECT_THROW(t->GetLanguageItem(15), EListError);
}

TEST_F(Translator, TheFirstTranslatorIsTheGlobalOneUntilItGoes) {
    EXPECT_EQ(GlobalTranslator, nullptr);
    TTranslator* first = MakeTranslator();
    TTranslator* second = MakeTranslator();
    EXPECT_EQ(GlobalTranslator, first);
    first->Free();
    // The second translator is not promoted: once the first is gone the global stays empty, and
    // freeing the second must leave it so.
    EXPECT_EQ(GlobalTranslator, nullptr);
    second->Free();
    EXPECT_EQ(GlobalTranslator, nullptr);
}

TEST_F(Translator, ANewTranslatorReplacesTheAutomaticOne) {
    TTranslator* automatic = MakeTranslator();
    // Marks the translator as automatic by hand. Constructing the next one then frees it, so the
    // pointer automatic must not be used below this step.
    GlobalAutoTranslator = automatic;
    TTranslator* placed = MakeTranslator();
    EXPECT_EQ(GlobalAutoTranslator, nullptr);
    EXPECT_EQ(Root->ComponentCount(), 1);
    EXPECT_EQ(GlobalTranslator, placed);
    // An automatic translator freed with its form leaves no reference behind.
    GlobalAutoTranslator = MakeTranslator();
    GlobalAutoTranslator->Free();
    EXPECT_EQ(GlobalAutoTranslator, nullptr);
}

TEST_F(Translator, TranslatesTextsByTheirEnglishWording) {
    TTranslator* t = MakeTranslator(nlGerman);
    Table(t, nlEnglish, EnglishTable);
    Table(t, nlGerman, GermanTable);
    // Case is ignored but blanks count: "CANCEL" finds entry 1, while "Cancel " with its trailing
    // blank finds none and comes back as it went in.
    const std::pair<String, String> cases[] = {
        {"cancel", "Abbrechen"},      {"CANCEL", "Abbrechen"}, {"Cancel ", "Cancel "},
        {"Not in the table", "Not in the table"}, {"", ""},
    };
    for (const auto& [english, expected] : cases) EXPECT_EQ(TranslateText(english), expected) << english;
    // The first argument is the source language. Source and target are both German here, so the
    // text is found as entry 2 and returned in the table's spelling.
    EXPECT_EQ(t->TranslateString(nlGerman, "WILLKOMMEN"), "Willkommen");
    // No target table for the text: unchanged.
    t->SetTranslateIntoLanguage(nlFrench);
    EXPECT_EQ(TranslateText("Cancel"), "Cancel");
    // The user's language (English here) as the source.
    t->SetTranslateIntoLanguage(nlGerman);
    EXPECT_EQ(t->TranslateString(nlUser, "welcome"), "Willkommen");
}

TEST_F(Translator, TextsStayAsTheyAreWithoutAGlobalTranslator) {
    EXPECT_EQ(TranslateText("Cancel %s"), "Cancel %s");
    EXPECT_EQ(TranslateAndFormat("Cannot open %s", {"a.txt"}), "Cannot open a.txt");
}

TEST_F(Translator, EnglishSynonymsShareTheirTranslation) {
    TTranslator* t = MakeTranslator(nlGerman);
    // Several texts may carry one GLID. Both lead to GLID 1, so the German table needs a single
    // entry for the two.
    Table(t, nlEnglish, {"1;Cancel", "1;Abort"});
    Table(t, nlGerman, {"1;Abbrechen"});
    EXPECT_EQ(TranslateText("Cancel"), "Abbrechen");
    EXPECT_EQ(TranslateText("abort"), "Abbrechen");
}

TEST_F(Translator, TranslatesAGlidIntoTheTarget) {
    TTranslator* t = MakeTranslator(nlGerman);
    Table(t, nlGerman, GermanTable);
    // The lookup starts from the number, so the English table can stay empty. The second argument
    // comes back only when the target has no such GLID, as with 5 below.
    EXPECT_EQ(t->TranslateGLID(2, "whatever"), "Willkommen");
    EXPECT_EQ(t->TranslateGLID(5, "Kept"), "Kept");
    t->SetTranslateIntoLanguage(nlUser);  // English, whose table is empty
    EXPECT_EQ(t->TranslateGLID(2, "whatever"), "whatever");
}

TEST_F(Translator, TranslatesMemosOnlyWhenTheLinesMatchExactly) {
    TTranslator* t = MakeTranslator(nlGerman);
    Table(t, nlEnglish, EnglishTable);
    Table(t, nlGerman, GermanTable);
    TStringList source, dest;
    // The source lines are compared as a whole with the English memo; on a match dest gets the
    // whole German memo, three lines for two.
    source.SetLines({"First line", "Second line"});
    t->TranslateStrings(nlEnglish, &source, &dest);
    EXPECT_EQ(dest.Lines(), (std::vector<String>{"Erste", "Zweite", "Dritte"}));

    // One leading blank is enough to break the match. dest still holds the German lines from
    // above, so this also shows that it is overwritten with the source.
    source.SetLines({"First line", " Second line"});
    t->TranslateStrings(nlEnglish, &source, &dest);
    EXPECT_EQ(dest.Lines(), source.Lines());
}

TEST_F(Translator, ALanguageObjectCannotBeReplaced) {
    TTranslator* t = MakeTranslator();
    Table(t, nlGerman, {"1;Abbrechen"});
    TLanguage other(nullptr, nlGerman);
    EXPECT_THROW(t->SetLanguage(nlGerman, &other), EConvertError);
    EXPECT_EQ(t->FindLanguage(nlGerman)->StringCount(), 1);
}

TEST_F(Translator, MapsTheWindowsLanguagesByTheirPrimaryLanguage) {
    // The low ten bits of a LANGID are the primary language, the bits above them the sublanguage:
    // 0x0407 and 0x0c07 both give 0x07, German, and 0x0409 and 0x0809 both give 0x09, English.
    const std::pair<LANGID, TNrvnLanguage> cases[] = {
        {0x0804, nlChineseSimplified}, {0x0405, nlCzech},    {0x0406, nlDanish},   {0x0407, nlGerman},
        {0x0c07, nlGerman},            {0x0408, nlGreek},    {0x0409, nlEnglish},  {0x0809, nlEnglish},
        {0x040a, nlSpanish},           {0x040c, nlFrench},   {0x040d, nlHebrew},   {0x0410, nlItalian},
        {0x0411, nlJapanese},          {0x0412, nlKorean},   {0x0416, nlPortugese}, {0x0419, nlRussian},
        {0x042a, nlVietnamese},
    };
    for (const auto& [langID, language] : cases) EXPECT_EQ(LanguageFromLangID(langID), language) << langID;
    // An unmapped language raises instead of falling back to English; were nothing raised,
    // MessageOf would return an empty text and the comparison would fail.
    for (LANGID unmapped : {0x0413, 0x040b, 0x0000})
        EXPECT_EQ(MessageOf([&] { LanguageFromLangID(unmapped); }), "Unrecognized language") << unmapped;
}

// ---- the form description ----------------------------------------------------------------

TEST_F(Translator, IsConfiguredByItsFormDescription) {
    ReadComponentText(Root,
                      "object Root: TDataModule\n"
                      "  object MainTranslator: TTranslator\n"
                      "    lgEnglish.Strings = ('1;Cancel' '2;Welcome')\n"
                      "    lgGerman.Font.Name = 'Arial'\n"
                      "    lgGerman.Font.Height = -13\n"
                      "    lgGerman.FontOverride = True\n"
                      "    lgGerman.Strings = ('* comment' '1;Abbrechen')\n"
                      "    TranslateIntoLanguage = nlGerman\n"
                      "  end\n"
                      "end\n");
    auto* t = dynamic_cast<TTranslator*>(Root->FindComponent("MainTranslator"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(GlobalTranslator, t);
    EXPECT_EQ(t->TranslateIntoLanguage(), nlGerman);
    TLanguage* german = t->FindLanguage(nlGerman);
    EXPECT_EQ(german->Font()->Name(), "Arial");
    EXPECT_EQ(german->Font()->Height(), -13);
    EXPECT_TRUE(german->FontOverride());
    // The line starting with an asterisk is no entry, but it stays in the list and counts.
    EXPECT_EQ(german->Strings()->Count(), 2);
    EXPECT_EQ(TranslateText("cancel"), "Abbrechen");

    // Written again: the tables, and FontOverride of every language even when False.
    String text = WriteComponentText(Root);
    EXPECT_NE(text.find("lgGerman.Strings"), String::npos) << text;
    EXPECT_NE(text.find("lgKorean.FontOverride = False"), String::npos) << text;
    EXPECT_EQ(text.find("lgFrench.Strings"), String::npos) << text;
    EXPECT_LT(text.find("lgKorean.FontOverride"), text.find("lgJapanese.FontOverride")) << text;
}

TEST_F(Translator, AMalformedTableFailsTheFormDescription) {
    String message = MessageOf([&] {
        ReadComponentText(Root,
                          "object Root: TDataModule\n"
                          "  object MainTranslator: TTranslator\n"
                          "    lgGerman.Strings = ('1;Abbrechen' '2')\n"
                          "  end\n"
                          "end\n");
    });
    // The index counts from 0, so the second line is the 1'th. Only a part is searched for, so
    // other words may stand around it.
    EXPECT_NE(message.find("The 1'th string (2) does not have the proper format of GLID;Text"), String::npos)
        << message;
    // The translator had already been constructed when its table failed; it must be gone again
    // from Root and from the global.
    EXPECT_EQ(Root->ComponentCount(), 0);
    EXPECT_EQ(GlobalTranslator, nullptr);
}

// ---- component errors -------------------------------------------------------------------------

TEST_F(Translator, ErrorMessagesAreTranslatedBeforeTheyAreFormatted) {
    TTranslator* t = MakeTranslator(nlGerman);
    Table(t, nlEnglish, EnglishTable);
    Table(t, nlGerman, GermanTable);
    // The format is looked up first and filled afterwards. Filled first, "Cannot open a.txt" would
    // match no entry and stay English.
    EXPECT_EQ(IException("Cannot open %s", {"a.txt"}).Message(), "Kann a.txt nicht öffnen");
    EXPECT_EQ(IException("Welcome").Message(), "Willkommen");
    // The arguments themselves are never translated.
    EXPECT_EQ(IException("Cannot open %s", {"Cancel"}).Message(), "Kann Cancel nicht öffnen");
}

TEST_F(Translator, ATranslationWhosePlaceholdersDoNotFitGivesWayToTheEnglishText) {
    TTranslator* t = MakeTranslator(nlGerman);
    Table(t, nlEnglish, EnglishTable);
    Table(t, nlGerman, GermanTable);
    // The German text has the placeholders the other way round.
    EXPECT_EQ(TranslateAndFormat("%s of %d", {"File", 3}), "File of 3");
    // Filling "%d von %s" with a text and then a number cannot work, so the English format is
    // filled instead; IException has the same fallback.
    EXPECT_EQ(IException("%s of %d", {"File", 3}).Message(), "File of 3");
}
