#include "routines_LanguageFonts.h"

#include "Exception.h"
#include "TWinControl.h"

#include <iterator>

namespace {

struct TLanguageFont {
    TFontCharset Charset;
    const char* Typeface;
    int MinimumSize;
};

// In the order of TNrvnLanguage; the row of nlUser is empty. The typefaces of the Far East
// languages are written in their own code pages (GB2312, Shift-JIS, Hangeul), each the
// whole name of a face of that script. Arial carries the Greek and the Hebrew letters.
const TLanguageFont LanguageFonts[] = {
    {GB2312_CHARSET, "\xCB\xCE\xCC\xE5", 9},                                              // nlChineseSimplified
    {EASTEUROPE_CHARSET, "Arial", 8},                                                      // nlCzech
    {ANSI_CHARSET, "Arial", 8},                                                            // nlDanish
    {ANSI_CHARSET, "Arial", 8},                                                            // nlEnglish
    {ANSI_CHARSET, "Arial", 8},                                                            // nlFrench
    {ANSI_CHARSET, "MS Sans Serif", 8},                                                    // nlGerman
    {GREEK_CHARSET, "Arial", 8},                                                           // nlGreek
    {HEBREW_CHARSET, "Arial", 8},                                                          // nlHebrew
    {ANSI_CHARSET, "Arial", 8},                                                            // nlItalian
    {SHIFTJIS_CHARSET, "\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E", 9},  // nlJapanese
    {HANGEUL_CHARSET, "\xB9\xD9\xC5\xC1", 9},                                              // nlKorean
    {ANSI_CHARSET, "Arial", 8},                                                            // nlPortugese
    {RUSSIAN_CHARSET, "Arial", 8},                                                         // nlRussian
    {ANSI_CHARSET, "Arial", 8},                                                            // nlSpanish
    {0, nullptr, 0},                                                                       // nlUser
    {VIETNAMESE_CHARSET, "Arial", 8},                                                      // nlVietnamese
};

const TLanguageFont& LanguageFont(TNrvnLanguage language) {
    // The range is tested first, since the second test already reads the row. The table has 16
    // rows; nlUser, value 14, is in range but has no typeface and raises the exception, so callers
    // must resolve it to a real language beforehand.
    if (language >= std::size(LanguageFonts) || !LanguageFonts[language].Typeface)
        throw Exception("Unrecognized language");
    return LanguageFonts[language];
}

void ApplyLanguageFont(TFont& font, TNrvnLanguage language) {
    // The row is fetched before the font is touched, so an unknown language leaves the font
    // unchanged.
    const TLanguageFont& row = LanguageFont(language);
    font.SetCharset(row.Charset);
    font.SetName(row.Typeface);
    // Sizes are only raised: size 8 becomes 9 for nlJapanese, while 12 stays 12. Switching back to
    // nlEnglish, with its minimum of 8, leaves the 9 in place.
    if (font.Size() < row.MinimumSize) font.SetSize(row.MinimumSize);
}

}  // namespace

TFontCharset LanguageCharset(TNrvnLanguage language) { return LanguageFont(language).Charset; }

String LanguageTypeface(TNrvnLanguage language) { return LanguageFont(language).Typeface; }

int LanguageMinimumSize(TNrvnLanguage language) { return LanguageFont(language).MinimumSize; }

void SetControlFonts(TControl* control, TLanguage* language) {
    // The override copies the whole font, so the minimum size does not apply to it. The language
    // must not be nil.
    if (language->FontOverride()) control->Font()->Assign(language->Font());
    else ApplyLanguageFont(*control->Font(), language->LanguageIdent());
    auto* windowed = dynamic_cast<TWinControl*>(control);
    if (!windowed) return;
    for (int i = 0; i < windowed->ControlCount(); ++i) SetControlFonts(windowed->Controls(i), language);
}
