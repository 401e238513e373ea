#pragma once
// `Format`: the design's printf-like formatting over an argument list of
// mixed types (its "array of const").
//
//   Format("%d items of %s", {count, name})
//   %d %u %x %s %f %g %e %n %m %p %%, with [index:][-][width][.precision],
//   where width and precision may be `*` taken from the arguments.

#include "platform/rtl/System.h"

#include <initializer_list>

struct TFormatSettings;

// One argument of `Format`.
class TVarRec {
public:
    enum Kind : Byte { vtInteger, vtInt64, vtExtended, vtString, vtChar, vtBoolean,
                       vtPointer, vtCurrency, vtWideString };

    TVarRec(int v) : FKind(vtInteger), FInt(v) {}
    TVarRec(unsigned v) : FKind(vtInt64), FInt(v) {}
    TVarRec(long v) : FKind(vtInt64), FInt(v) {}
    TVarRec(unsigned long v) : FKind(vtInt64), FInt(static_cast<Int64>(v)) {}
    TVarRec(long long v) : FKind(vtInt64), FInt(v) {}
    TVarRec(unsigned long long v) : FKind(vtInt64), FInt(static_cast<Int64>(v)) {}
    TVarRec(short v) : FKind(vtInteger), FInt(v) {}
    TVarRec(unsigned short v) : FKind(vtInteger), FInt(v) {}
    TVarRec(signed char v) : FKind(vtInteger), FInt(v) {}
    TVarRec(unsigned char v) : FKind(vtInteger), FInt(v) {}
    TVarRec(double v) : FKind(vtExtended), FFloat(v) {}
    TVarRec(float v) : FKind(vtExtended), FFloat(v) {}
    TVarRec(long double v) : FKind(vtExtended), FFloat(v) {}
    TVarRec(char v) : FKind(vtChar), FInt(static_cast<unsigned char>(v)) {}
    TVarRec(bool v) : FKind(vtBoolean), FInt(v) {}
    TVarRec(const char* v) : FKind(vtString), FText(v ? v : "") {}
    TVarRec(const String& v) : FKind(vtString), FText(v) {}
    TVarRec(const void* v) : FKind(vtPointer), FPointer(v) {}
    TVarRec(Currency v) : FKind(vtCurrency), FInt(v.Value) {}

    Kind GetKind() const { return FKind; }
    Int64 AsInt64() const { return FInt; }               // integer kinds, char, boolean, currency (raw)
    Extended AsExtended() const { return FFloat; }       // vtExtended
    const String& AsString() const { return FText; }     // vtString
    const void* AsPointer() const { return FPointer; }   // vtPointer

private:
    Kind FKind;
    Int64 FInt = 0;
    Extended FFloat = 0;
    String FText;
    const void* FPointer = nullptr;
};

using TVarRecs = std::initializer_list<TVarRec>;

// Raises EConvertError "Format '%s' invalid or incompatible with argument"
// for a bad specifier or a type mismatch, and "No argument for format '%s'"
// when the list runs out.
String Format(const String& format, TVarRecs args);
String Format(const String& format, TVarRecs args, const TFormatSettings& settings);
