// The character set, typeface and smallest size that each language's texts are
// shown with, and the switch of a control's fonts (and those of every control inside
// it) to a language.
#pragma once

#include "cmp_TLanguage.h"

class TControl;

// The font character set of a language; "Unrecognized language" for nlUser and for
// values outside the enumeration.
TFontCharset LanguageCharset(TNrvnLanguage language);
// The typeface in the language's own code page; the same error as LanguageCharset.
String LanguageTypeface(TNrvnLanguage language);
// The smallest size in points that the language's typeface stays legible at.
int LanguageMinimumSize(TNrvnLanguage language);

// With the language's FontOverride, the control gets a copy of the language's Font;
// without it, the language's character set and typeface, and at least its smallest
// size. Then the same for every control whose parent is this one, recursively.
void SetControlFonts(TControl* control, TLanguage* language);
