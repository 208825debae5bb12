/*
 * Compares the ANSI code page of the process with 932 and words a mismatch for the test that skips
 * or fails.
 */
#include "JapaneseText.h"

#include <cstdlib>

String JapaneseCodePageMissing() {
    UINT page = GetACP();
    if (page == 932) return String();
    return "the ANSI code page is " + IntToStr(page) + ", not 932 (LC_ALL=ja_JP.UTF-8 gives it under Wine)";
}

bool JapaneseCodePageExpected() {
    const char* expected = std::getenv("EXPECTED_ANSI_CODE_PAGE");
    return expected && String(expected) == "932";
}
