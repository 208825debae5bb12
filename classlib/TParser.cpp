/*
 * Splits a text description into tokens, one at a time. FToken is the current token and FPos
 * stands just after it; the constructor reads the first, and the Expect methods check the current
 * token before moving on with Next. Next skips blanks and comments, then picks a reader by the
 * first character. ReadBinary instead takes raw characters from FPos, because hex data does not
 * follow the token rules. Errors are thrown as EParserError with the line held in FToken.
 */
#include "TParser.h"

#include "Exception.h"

#include <cstdlib>

namespace {

bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

TParser::TParser(const String& text) : FText(text) { Next(); }

TParser::TNesting::TNesting(TParser& parser) : FParser(parser) {
    // When a constructor throws, the object's destructor does not run, so the count is taken back
    // here before the error.
    if (++FParser.FDepth > kMaxDepth) {
        --FParser.FDepth;
        FParser.Error("The description is nested too deeply");
    }
}

void TParser::Error(const String& message) const {
    throw EParserError(Format("%s on line %d", {message, FToken.Line}));
}

void TParser::SkipBlanks() {
    while (FPos < FText.size()) {
        // Compared as unsigned below: bytes above 127 would otherwise be negative where char is
        // signed, and pass for blanks.
        char c = FText[FPos];
        if (c == '\n') {
            ++FLine;
            ++FPos;
        } else if (static_cast<unsigned char>(c) <= ' ') {
            ++FPos;
        } else if (c == '/' && FPos + 1 < FText.size() && FText[FPos + 1] == '/') {
            while (FPos < FText.size() && FText[FPos] != '\n') ++FPos;
        } else {
            break;
        }
    }
}

void TParser::Next() {
    SkipBlanks();
    FToken = TToken();
    FToken.Line = FLine;
    // At the end of the text the token stays as default-constructed, with only its line set.
    if (FPos >= FText.size()) return;
    char c = FText[FPos];
    if (IsIdentStart(c)) {
        size_t start = FPos;
        while (FPos < FText.size() && IsIdentChar(FText[FPos])) ++FPos;
        FToken.Kind = TTokenKind::Symbol;
        FToken.Text = FText.substr(start, FPos - start);
    } else if (c == '\'' || c == '#') {
        ReadString();
    } else if (IsDigit(c) || c == '$' || ((c == '-' || c == '+') && FPos + 1 < FText.size() &&
                                           (IsDigit(FText[FPos + 1]) || FText[FPos + 1] == '$'))) {
        // A sign belongs to the number only when a digit or '$' follows directly: "-5" is one
        // Integer, while "- 5" is the Char "-" and then the Integer 5.
        ReadNumber();
    } else {
        FToken.Kind = TTokenKind::Char;
        FToken.Text = String(1, c);
        ++FPos;
    }
}

void TParser::ReadString() {
    FToken.Kind = TTokenKind::String;
    String value;
    // Each round reads one quoted piece or one character code, and adjacent pieces join:
    // 'It''s'#$41 gives It'sA, as the doubled quote stands for one and $41 is 4 * 16 + 1 = 65.
    for (;;) {
        if (FPos < FText.size() && FText[FPos] == '\'') {
            ++FPos;
            for (;;) {
                // A quoted piece must close on its own line. The error names the line where the
                // whole string began, even if a later piece is at fault.
                if (FPos >= FText.size() || FText[FPos] == '\n' || FText[FPos] == '\r')
                    Error("Unterminated string");
                char ch = FText[FPos++];
                if (ch == '\'') {
                    if (FPos < FText.size() && FText[FPos] == '\'') {
                        value += '\'';
                        ++FPos;
                        continue;
                    }
                    break;
                }
                value += ch;
            }
        } else if (FPos < FText.size() && FText[FPos] == '#') {
            ++FPos;
            long code = 0;
            size_t digits = 0;
            if (FPos < FText.size() && FText[FPos] == '$') {
                ++FPos;
                while (FPos < FText.size() && HexValue(FText[FPos]) >= 0 && digits < 8) {
                    code = code * 16 + HexValue(FText[FPos++]);
                    ++digits;
                }
            } else {
                while (FPos < FText.size() && IsDigit(FText[FPos]) && digits < 8) {
                    code = code * 10 + (FText[FPos++] - '0');
                    ++digits;
                }
            }
            if (digits == 0 || code > 255) Error("Invalid character code in string");
            value += static_cast<char>(code);
        } else {
            // A '+' joins the next piece, possibly on the next line.
            size_t save = FPos;
            int saveLine = FLine;
            SkipBlanks();
            if (FPos < FText.size() && FText[FPos] == '+') {
                ++FPos;
                SkipBlanks();
                if (FPos < FText.size() && (FText[FPos] == '\'' || FText[FPos] == '#')) continue;
                Error("String expected");
            }
            // No '+' followed, so the lookahead is undone. FLine must go back together with FPos,
            // or Next would count the same line ends twice.
            FPos = save;
            FLine = saveLine;
            break;
        }
    }
    FToken.Text = value;
}

void TParser::ReadNumber() {
    size_t start = FPos;
    bool negative = false;
    if (FText[FPos] == '-' || FText[FPos] == '+') {
        negative = FText[FPos] == '-';
        ++FPos;
    }
    if (FPos < FText.size() && FText[FPos] == '$') {
        ++FPos;
        uint64_t v = 0;
        size_t digits = 0;
        while (FPos < FText.size() && HexValue(FText[FPos]) >= 0) {
            // Sixteen hex digits fill 64 bits, so $FFFFFFFFFFFFFFFF is accepted and reads as -1.
            if (++digits > 16) Error("Number too large");
            v = v * 16 + HexValue(FText[FPos++]);
        }
        if (digits == 0) Error("Invalid number");
        FToken.Kind = TTokenKind::Integer;
        FToken.Int = negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
        // Returns before Text is set below: a hex token carries only its value.
        return;
    }
    while (FPos < FText.size() && IsDigit(FText[FPos])) ++FPos;
    bool isFloat = false;
    // The point counts only with a digit after it: "1.5" is a Float, but "1." is the Integer 1 and
    // then the Char ".".
    if (FPos + 1 < FText.size() && FText[FPos] == '.' && IsDigit(FText[FPos + 1])) {
        isFloat = true;
        ++FPos;
        while (FPos < FText.size() && IsDigit(FText[FPos])) ++FPos;
    }
    if (FPos < FText.size() && (FText[FPos] == 'e' || FText[FPos] == 'E')) {
        // Looks ahead with p and moves FPos only once a digit confirms the exponent: "2e3" is the
        // Float 2000, while "2end" is the Integer 2 and then the symbol "end".
        size_t p = FPos + 1;
        if (p < FText.size() && (FText[p] == '+' || FText[p] == '-')) ++p;
        if (p < FText.size() && IsDigit(FText[p])) {
            isFloat = true;
            FPos = p;
            while (FPos < FText.size() && IsDigit(FText[FPos])) ++FPos;
        }
    }
    // The text starts at the sign, so the conversions below see it; the negative flag serves only
    // the hex branch.
    String text = FText.substr(start, FPos - start);
    if (isFloat) {
        FToken.Kind = TTokenKind::Float;
        FToken.Float = std::strtod(text.c_str(), nullptr);
    } else {
        int64_t v;
        if (!TryStrToInt64(text, v)) Error("Invalid number " + text);
        FToken.Kind = TTokenKind::Integer;
        FToken.Int = v;
    }
    FToken.Text = text;
}

bool TParser::IsSymbol(const char* word) const {
    return FToken.Kind == TTokenKind::Symbol && SameText(FToken.Text, word);
}

String TParser::ExpectSymbol() {
    if (FToken.Kind != TTokenKind::Symbol) Error("Identifier expected");
    // Copied first, because Next replaces the token.
    String s = FToken.Text;
    Next();
    return s;
}

void TParser::ExpectChar(char c) {
    if (!IsChar(c)) Error(Format("'%s' expected", {String(1, c)}));
    Next();
}

void TParser::ExpectSymbolWord(const char* word) {
    if (!IsSymbol(word)) Error(Format("'%s' expected", {word}));
    Next();
}

String TParser::ReadBinary() {
    // The current token is '{', FPos stands just after it.
    String bytes;
    // The first digit of a byte waits here for the second; -1 means none is waiting.
    int high = -1;
    for (;;) {
        if (FPos >= FText.size()) Error("'}' expected");
        char c = FText[FPos++];
        if (c == '}') break;
        if (c == '\n') {
            ++FLine;
            continue;
        }
        // Blanks may stand even between the two digits of a byte: "4 1" gives 4 * 16 + 1 = 65.
        if (static_cast<unsigned char>(c) <= ' ') continue;
        int v = HexValue(c);
        if (v < 0) {
            // The token still has the line of the '{'; this makes the error name the line of the
            // bad character.
            FToken.Line = FLine;
            Error("Invalid binary value");
        }
        if (high < 0) high = v;
        else {
            bytes += static_cast<char>(high * 16 + v);
            high = -1;
        }
    }
    // A digit left waiting means an odd number of digits. Empty braces pass and give an empty
    // result.
    if (high >= 0) Error("Invalid binary value");
    // FPos is now past the '}', so this makes the token after the data the current one.
    Next();
    return bytes;
}
