// The global translation function and the global translator reference (declared in
// cmp_TTranslator.h). They live apart from the translator so that a program that only
// raises component errors, such as the loading program, links none of the translator:
// the translator itself is reached through its virtual TranslateString.

#include "cmp_TTranslator.h"

#include "Format.h"

TTranslator* GlobalTranslator = nullptr;

String TranslateText(const String& text) {
    return GlobalTranslator ? GlobalTranslator->TranslateString(nlEnglish, text) : text;
}

String TranslateAndFormat(const String& format, std::initializer_list<TVarRec> args) {
    return TranslateAndFormat(format, args, nullptr);
}

String TranslateAndFormat(const String& format, std::initializer_list<TVarRec> args, TTextAdapter adapt) {
    auto adapted = [adapt](const String& text) { return adapt ? adapt(text) : text; };
    String translated = TranslateText(format);
    if (translated != format) {
        try {
            return Format(adapted(translated), args);
        } catch (const EConvertError&) {
            // The translation's placeholders do not match: the English text still does.
        }
    }
    return Format(adapted(format), args);
}
