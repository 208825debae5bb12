/*
 * Expands a format string from left to right, copying plain text and replacing each placeholder
 * with the text of one argument. Format builds a short-lived TFormatter whose Run loop hands each
 * placeholder to Placeholder. That step moves the shared text position past index, width and
 * precision, takes the value through the shared argument cursor FNext, and leaves the rendering to
 * Convert. A star uses up its argument before the value does, so arguments must come in the order
 * width, precision, value.
 */
#include "Format.h"

#include "Exception.h"

#include <cmath>
#include <cstdio>

namespace {

[[noreturn]] void InvalidFormat(const String& format) {
    throw EConvertError("Format '" + format + "' invalid or incompatible with argument");
}

[[noreturn]] void ArgumentMissing(const String& format) {
    throw EConvertError("No argument for format '" + format + "'");
}

// Builds the number from its last digit forward. The loop body runs before the test, so zero gives
// "0" and not an empty string.
String Digits(unsigned long long value, unsigned base) {
    static const char digits[] = "0123456789ABCDEF";
    String out;
    do {
        out.insert(out.begin(), digits[value % base]);
        value /= base;
    } while (value != 0);
    return out;
}

// Precision is a minimum count of digits and leaves out the sign, which the caller puts in front
// afterwards: -5 with precision 4 becomes "-0005".
String PadDigits(const String& digits, int precision) {
    if (precision > 0 && static_cast<int>(digits.size()) < precision)
        return String(precision - digits.size(), '0') + digits;
    return digits;
}

// Groups from the right so that the short group ends up in front. For "-1234567.50" the sign and
// ".50" are set aside, "1234567" becomes "1,234,567", and the parts are joined to "-1,234,567.50".
String WithThousands(const String& fixed) {
    // fixed: optional '-', digits, optional '.' and fraction
    size_t start = (!fixed.empty() && fixed[0] == '-') ? 1 : 0;
    size_t dot = fixed.find('.');
    size_t intEnd = dot == String::npos ? fixed.size() : dot;
    String intPart = fixed.substr(start, intEnd - start);
    String grouped;
    int n = 0;
    for (size_t i = intPart.size(); i-- > 0;) {
        if (n > 0 && n % 3 == 0) grouped.insert(grouped.begin(), ',');
        grouped.insert(grouped.begin(), intPart[i]);
        ++n;
    }
    return fixed.substr(0, start) + grouped + fixed.substr(intEnd);
}

// Renders a float with snprintf on a format we build ourselves from digits only.
String FloatText(double value, char conversion, int precision) {
    char spec[16];
    std::snprintf(spec, sizeof spec, "%%.%d%c", precision, conversion);
    // The largest double has 309 digits before the point and callers ask for at most 18 after it,
    // so the text fits.
    char buffer[512];
    int n = std::snprintf(buffer, sizeof buffer, spec, value);
    if (n < 0) return String();
    return String(buffer, std::min<size_t>(n, sizeof buffer - 1));
}

// Precision counts all mantissa digits, hence the minus one for the digits after the point. 1500
// with precision 2 prints as "1.5E+03" and is widened to "1.5E+003". Infinity and NaN have no
// exponent and come back unchanged.
String ScientificText(double value, int precision) {
    // The class library writes at least three exponent digits: 1.5E+003.
    if (precision < 1) precision = 15;
    String text = FloatText(value, 'E', precision - 1);
    size_t e = text.find('E');
    if (e == String::npos || e + 2 > text.size()) return text;
    String mantissa = text.substr(0, e);
    char sign = text[e + 1];
    String exponent = text.substr(e + 2);
    while (exponent.size() < 3) exponent.insert(exponent.begin(), '0');
    return mantissa + "E" + sign + exponent;
}

// Precision counts significant digits and falls back to 15 outside 1 to 18. The exponent loses its
// leading zeros but keeps at least one digit: "1E-05" becomes "1E-5".
String GeneralText(double value, int precision) {
    if (precision < 1 || precision > 18) precision = 15;
    String text = FloatText(value, 'G', precision);
    size_t e = text.find('E');
    if (e != String::npos) {
        String mantissa = text.substr(0, e);
        char sign = text[e + 1];
        String exponent = text.substr(e + 2);
        while (exponent.size() > 1 && exponent[0] == '0') exponent.erase(0, 1);
        return mantissa + "E" + (sign == '-' ? "-" : "+") + exponent;
    }
    return text;
}

// Keeps a reference to the format and a pointer into the argument list, copying neither, so an
// object must not outlive the call expression that supplied them.
class TFormatter {
public:
    TFormatter(const String& format, std::initializer_list<TVarRec> args)
        : FFormat(format), FArgs(args.begin()), FCount(static_cast<int>(args.size())) {}

    String Run() {
        String out;
        size_t i = 0;
        while (i < FFormat.size()) {
            char c = FFormat[i];
            if (c != '%') {
                out += c;
                ++i;
                continue;
            }
            ++i;
            if (i >= FFormat.size()) InvalidFormat(FFormat);
            if (FFormat[i] == '%') {
                out += '%';
                ++i;
                continue;
            }
            out += Placeholder(i);
        }
        return out;
    }

private:
    const String& FFormat;
    const TVarRec* FArgs;
    int FCount;
    int FNext = 0;

    const TVarRec& NextArg() {
        if (FNext >= FCount) ArgumentMissing(FFormat);
        return FArgs[FNext++];
    }

    // Reads digits or a star at i and moves i past them. With neither it returns 0 and leaves
    // present false, which is how callers tell a missing number from a written 0. The limit,
    // tested after each digit, stops n from overflowing.
    int ReadNumber(size_t& i, bool& present) {
        present = false;
        if (i < FFormat.size() && FFormat[i] == '*') {
            ++i;
            present = true;
            const TVarRec& a = NextArg();
            if (a.Kind() != TVarRec::TKind::Integer) InvalidFormat(FFormat);
            return static_cast<int>(a.AsInteger());
        }
        long long n = 0;
        while (i < FFormat.size() && FFormat[i] >= '0' && FFormat[i] <= '9') {
            present = true;
            n = n * 10 + (FFormat[i] - '0');
            if (n > 100000) InvalidFormat(FFormat);
            ++i;
        }
        return static_cast<int>(n);
    }

    // The first number may be an index or a width, and only a following colon decides. In "%1:-8s"
    // the 1 moves the cursor to the second argument, the dash sets left alignment and 8 is read as
    // the width; in "%8s" the first number is already the width. Later placeholders without an
    // index carry on after the one chosen here.
    String Placeholder(size_t& i) {
        bool present = false;
        int number = ReadNumber(i, present);
        if (present && i < FFormat.size() && FFormat[i] == ':') {
            if (number < 0 || number >= FCount) ArgumentMissing(FFormat);
            FNext = number;
            ++i;
            number = 0;
            present = false;
        }
        bool left = false;
        if (!present && i < FFormat.size() && FFormat[i] == '-') {
            left = true;
            ++i;
        }
        int width = present ? number : ReadNumber(i, present);
        // Minus one stands for no precision, so each conversion can apply its own default.
        int precision = -1;
        if (i < FFormat.size() && FFormat[i] == '.') {
            ++i;
            bool precPresent = false;
            precision = ReadNumber(i, precPresent);
            if (!precPresent) InvalidFormat(FFormat);
        }
        if (i >= FFormat.size()) InvalidFormat(FFormat);
        // Setting this bit lowers a letter, so "%D" works like "%d".
        char type = static_cast<char>(FFormat[i] | 0x20);
        ++i;
        String text = Convert(type, precision, NextArg());
        if (width > static_cast<int>(text.size())) {
            String pad(width - text.size(), ' ');
            text = left ? text + pad : pad + text;
        }
        return text;
    }

    // A type letter that does not suit the argument's kind breaks out of the switch and ends in
    // InvalidFormat, which does not return.
    String Convert(char type, int precision, const TVarRec& a) {
        using K = TVarRec::TKind;
        switch (type) {
        case 'd':
            if (a.Kind() == K::Integer) {
                long long v = a.AsInteger();
                // Negating in unsigned arithmetic also works for the lowest 64-bit value, whose
                // positive counterpart does not fit a long long.
                unsigned long long mag = v < 0 ? 0ULL - static_cast<unsigned long long>(v)
                                               : static_cast<unsigned long long>(v);
                return (v < 0 ? "-" : "") + PadDigits(Digits(mag, 10), precision);
            }
            if (a.Kind() == K::Unsigned) return PadDigits(Digits(a.AsUnsigned(), 10), precision);
            break;
        case 'u':
            if (a.Kind() == K::Integer) {
                long long v = a.AsInteger();
                // A negative value that fits 32 bits is shown as its 32-bit pattern, so -1 gives
                // 4294967295; a lower one is shown as 64 bits. The hexadecimal case follows the
                // same rule and gives FFFFFFFF.
                unsigned long long u = (v < 0 && v >= INT32_MIN)
                                           ? static_cast<unsigned long long>(static_cast<uint32_t>(v))
                                           : static_cast<unsigned long long>(v);
                return PadDigits(Digits(u, 10), precision);
            }
            if (a.Kind() == K::Unsigned) return PadDigits(Digits(a.AsUnsigned(), 10), precision);
            break;
        case 'x':
            if (a.Kind() == K::Integer) {
                long long v = a.AsInteger();
                unsigned long long u = (v < 0 && v >= INT32_MIN)
                                           ? static_cast<unsigned long long>(static_cast<uint32_t>(v))
                                           : static_cast<unsigned long long>(v);
                return PadDigits(Digits(u, 16), precision);
            }
            if (a.Kind() == K::Unsigned) return PadDigits(Digits(a.AsUnsigned(), 16), precision);
            break;
        case 's':
            if (a.Kind() == K::String || a.Kind() == K::Char) {
                const String& s = a.AsString();
                // For text, precision is a maximum length: "%.3s" cuts "abcdef" to "abc".
                if (precision >= 0 && precision < static_cast<int>(s.size())) return s.substr(0, precision);
                return s;
            }
            break;
        case 'f':
            if (a.Kind() == K::Float) return FloatText(a.AsFloat(), 'f', precision < 0 ? 2 : std::min(precision, 18));
            break;
        case 'n':
        case 'm':
            if (a.Kind() == K::Float)
                return WithThousands(FloatText(a.AsFloat(), 'f', precision < 0 ? 2 : std::min(precision, 18)));
            break;
        case 'e':
            if (a.Kind() == K::Float) return ScientificText(a.AsFloat(), precision < 0 ? 15 : std::min(precision, 18));
            break;
        case 'g':
            if (a.Kind() == K::Float) return GeneralText(a.AsFloat(), precision);
            break;
        case 'p':
            if (a.Kind() == K::Pointer)
                return PadDigits(Digits(reinterpret_cast<uintptr_t>(a.AsPointer()), 16), 8);
            break;
        default:
            break;
        }
        InvalidFormat(FFormat);
    }
};

}  // namespace

String Format(const String& format, std::initializer_list<TVarRec> args) {
    return TFormatter(format, args).Run();
}
