// The tokenizer of form descriptions: identifiers, numbers, strings in single quotes
// with #nn character codes (joined across lines by +), punctuation, and the hex
// digits of { } blocks. Errors name the line.
#pragma once

#include "SysUtils.h"

enum class TTokenKind { End, Symbol, Integer, Float, String, Char };

struct TToken {
    TTokenKind Kind = TTokenKind::End;
    String Text;        // Symbol: the identifier; String: the decoded value; Char: the character
    int64_t Int = 0;
    double Float = 0;
    int Line = 0;
};

class TParser {
public:
    explicit TParser(const String& text);

    const TToken& Token() const { return FToken; }
    void Next();
    int Line() const { return FToken.Line; }

    bool IsSymbol(const char* word) const;  // without regard to case
    bool IsChar(char c) const { return FToken.Kind == TTokenKind::Char && FToken.Text[0] == c; }

    String ExpectSymbol();        // an identifier
    void ExpectChar(char c);
    void ExpectSymbolWord(const char* word);
    // The hex digits up to '}' (the opening '{' is the current token); returns the bytes.
    String ReadBinary();

    [[noreturn]] void Error(const String& message) const;

    // One level of nesting (objects, lists, sets, collections) while it lives; a
    // description nested deeper than any form needs is refused, not recursed into.
    class TNesting {
    public:
        explicit TNesting(TParser& parser);
        ~TNesting() { --FParser.FDepth; }
        TNesting(const TNesting&) = delete;
        TNesting& operator=(const TNesting&) = delete;

    private:
        TParser& FParser;
    };

private:
    static const int kMaxDepth = 64;
    const String FText;
    int FDepth = 0;
    size_t FPos = 0;
    int FLine = 1;
    TToken FToken;

    void SkipBlanks();
    void ReadString();
    void ReadNumber();
};
