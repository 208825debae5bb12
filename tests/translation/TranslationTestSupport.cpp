/*
 * Brackets each test with the class library outside and the translation unit inside it; teardown
 * undoes setup in reverse, freeing Root and its translators while both are still running.
 */
#include "TranslationTestSupport.h"

void TTranslationTest::SetUp() {
    TClasslibTest::SetUp();
    cmp_TTranslator_Initialize();
    Root = Construct<TDataModule>(nullptr);
}

void TTranslationTest::TearDown() {
    FreeAndNil(Root);
    cmp_TTranslator_Finalize();
    TClasslibTest::TearDown();
}

TTranslator* TTranslationTest::MakeTranslator(TNrvnLanguage target) {
    auto* translator = Construct<TTranslator>(Root);
    translator->SetTranslateIntoLanguage(target);
    return translator;
}

void TTranslationTest::Table(TTranslator* translator, TNrvnLanguage language, const std::vector<String>& lines) {
    translator->FindLanguage(language)->SetStringLines(lines);
}
