// The Windows user's language as the default target and source. The test run starts
// this program once per user language (LC_ALL gives Wine its user language) and
// names the language the translator must find in EXPECTED_USER_LANGUAGE: a
// TNrvnLanguage name, or "none" for a language without a table.
#include "TForm.h"
#include "TranslationTestSupport.h"

#include <cstdlib>

namespace {

class UserLanguage : public TTranslationTest {
protected:
    void SetUp() override {
        TTranslationTest::SetUp();
        const char* expected = std::getenv("EXPECTED_USER_LANGUAGE");
        if (!expected) GTEST_SKIP() << "EXPECTED_USER_LANGUAGE is not set";
        Expected = expected;
        T = MakeTranslator(nlUser);
        Table(T, nlEnglish, {"1;Cancel"});
        Table(T, nlGerman, {"1;Abbrechen"});
        Table(T, nlFrench, {"1;Annuler"});
    }

    String Expected;
    TTranslator* T = nullptr;
};

}  // namespace

TEST_F(UserLanguage, IsTheDefaultTarget) {
    if (Expected == "none") {
        EXPECT_EQ(T->GetUserLanguage(), nullptr);
        EXPECT_EQ(T->GetTargetLanguage(), nullptr);
        EXPECT_EQ(TranslateText("cancel"), "cancel");
        return;
    }
    ASSERT_NE(T->GetUserLanguage(), nullptr);
    EXPECT_EQ(NrvnLanguageInfo.Names[T->GetUserLanguage()->LanguageIdent()], Expected);
    EXPECT_EQ(T->GetTargetLanguage(), T->GetUserLanguage());
    EXPECT_EQ(TranslateText("cancel"), Expected == "nlGerman" ? "Abbrechen" : "Cancel");
}

TEST_F(UserLanguage, IsTheSourceOfTextsInTheUserLanguage) {
    T->SetTranslateIntoLanguage(nlFrench);
    const String result = T->TranslateString(nlUser, Expected == "nlGerman" ? "abbrechen" : "cancel");
    EXPECT_EQ(result, Expected == "none" ? "cancel" : "Annuler");
}

TEST_F(UserLanguage, ChoosesTheFontsOfTheForms) {
    TOwned<TForm> form(ConstructNew<TForm>(nullptr));
    form->Font()->SetName("Courier New");
    SetFormLanguageFont(form.get(), false);
    const String expected = Expected == "none" ? "Courier New" : Expected == "nlGerman" ? "MS Sans Serif" : "Arial";
    EXPECT_EQ(form->Font()->Name(), expected);
}
