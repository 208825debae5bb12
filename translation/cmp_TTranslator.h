// The global translation function, the global translator reference and the
// translating exception class of the component errors.
#pragma once

#include "routines_Exceptions.h"

class TTranslator;

// The first translator component created; none until one exists.
extern TTranslator* GlobalTranslator;

// An English text in the global translator's target language; the text unchanged
// while there is no translator or the tables do not know it.
String TranslateText(const String& text);

// Formats the translated form of an English format text. A translation whose
// placeholders do not fit the arguments gives way to the English text, so a faulty
// language table never turns one error into another.
String TranslateAndFormat(const String& format, std::initializer_list<TVarRec> args);

// The component errors: the message is translated, then formatted.
class IException : public ECustomNorvaneAbnormal {
public:
    explicit IException(const String& message) : ECustomNorvaneAbnormal(TranslateText(message)) {}
    IException(const String& format, std::initializer_list<TVarRec> args)
        : ECustomNorvaneAbnormal(TranslateAndFormat(format, args)) {}
    String ClassName() const override { return "IException"; }
};
