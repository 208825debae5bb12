#include "cmp_TTranslator.h"

TTranslator* GlobalTranslator = nullptr;

String TranslateText(const String& text) {
    // Texts stay English until a translator component sets itself as the global one.
    return text;
}

String TranslateAndFormat(const String& format, std::initializer_list<TVarRec> args) {
    String translated = TranslateText(format);
    if (translated != format) {
        try {
            return Format(translated, args);
        } catch (const EConvertError&) {
            // The translation's placeholders do not match: the English text still does.
        }
    }
    return Format(format, args);
}
