// Texts of the Japanese ANSI code page (932), written as their bytes, and the check
// that a test runs where Windows has that code page. The test run starts the test
// programs once more as a Japanese Windows user and names the code page in
// EXPECTED_ANSI_CODE_PAGE; elsewhere these tests skip, and there they fail when
// Windows gives another code page.
#pragma once

#include "SysUtils.h"

#include <gtest/gtest.h>

// 表 and ソ: their trail byte is the byte of a backslash.
inline const String JpHyou = "\x95\x5C";
inline const String JpSo = "\x83\x5C";
// ポ: its trail byte is the byte of "|".
inline const String JpPo = "\x83\x7C";
// ア and ヂ: one lead byte, with trail bytes that read as "A" and "a".
inline const String JpA = "\x83\x41";
inline const String JpDi = "\x83\x61";
// Ｃａｎ and ＣＡＮ: full-width letters, the same but for their case.
inline const String JpFullCan = "\x82\x62\x82\x81\x82\x8E";
inline const String JpFullCAN = "\x82\x62\x82\x60\x82\x6D";

// Empty when the ANSI code page is 932; else why a Japanese test does not run.
String JapaneseCodePageMissing();
// Whether the run asked for the Japanese code page, so that its absence is a failure.
bool JapaneseCodePageExpected();

// Skips the test where Windows has another code page, fails it where the run asked
// for the Japanese one and did not get it.
#define REQUIRE_JAPANESE_CODE_PAGE()                                       \
    do {                                                                   \
        const String missing = JapaneseCodePageMissing();                  \
        if (!missing.empty()) {                                            \
            if (JapaneseCodePageExpected()) FAIL() << missing;             \
            GTEST_SKIP() << missing;                                       \
        }                                                                  \
    } while (0)
