// Fresh translation globals for every test: the class library and the translation
// units start and stop around each test, and a root owns the test's translators.
#pragma once

#include "TClasslibTest.h"
#include "TDataModule.h"
#include "cmp_TTranslator.h"

#include <vector>

class TTranslationTest : public TClasslibTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A translator owned by the root, its target set.
    TTranslator* MakeTranslator(TNrvnLanguage target = nlUser);
    // Sets the lines of one language of the translator.
    static void Table(TTranslator* translator, TNrvnLanguage language, const std::vector<String>& lines);

    TComponent* Root = nullptr;
};

// The message of the exception that Body raises; empty when it raises none.
template <class B>
String MessageOf(B body) {
    try {
        body();
    } catch (const Exception& e) {
        return e.Message();
    }
    return String();
}
