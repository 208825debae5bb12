// Type-safe formatting in the manner of the class library's Format: %s, %d, %u, %x,
// %e, %f, %g, %n, %p and %%, with an optional index ("%1:s"), left alignment ("-"),
// width and precision ("*" takes them from the arguments). A placeholder whose
// argument is missing or of another kind raises EConvertError. Outside text is never
// handed to printf.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

using String = std::string;

class TVarRec {
public:
    enum class TKind { Integer, Unsigned, Float, String, Pointer, Char };

    TVarRec(int v) : FKind(TKind::Integer), FInt(v) {}
    TVarRec(long v) : FKind(TKind::Integer), FInt(v) {}
    TVarRec(long long v) : FKind(TKind::Integer), FInt(v) {}
    TVarRec(unsigned v) : FKind(TKind::Unsigned), FUnsigned(v) {}
    TVarRec(unsigned long v) : FKind(TKind::Unsigned), FUnsigned(v) {}
    TVarRec(unsigned long long v) : FKind(TKind::Unsigned), FUnsigned(v) {}
    TVarRec(double v) : FKind(TKind::Float), FFloat(v) {}
    TVarRec(char v) : FKind(TKind::Char), FStr(1, v) {}
    TVarRec(const char* v) : FKind(TKind::String), FStr(v ? v : "") {}
    TVarRec(const String& v) : FKind(TKind::String), FStr(v) {}
    TVarRec(const void* v) : FKind(TKind::Pointer), FPointer(v) {}
    TVarRec(bool) = delete;  // a Boolean is no number; pass the text it stands for

    TKind Kind() const { return FKind; }
    long long AsInteger() const { return FInt; }
    unsigned long long AsUnsigned() const { return FUnsigned; }
    double AsFloat() const { return FFloat; }
    const String& AsString() const { return FStr; }
    const void* AsPointer() const { return FPointer; }

private:
    TKind FKind;
    long long FInt = 0;
    unsigned long long FUnsigned = 0;
    double FFloat = 0;
    String FStr;
    const void* FPointer = nullptr;
};

String Format(const String& format, std::initializer_list<TVarRec> args);
