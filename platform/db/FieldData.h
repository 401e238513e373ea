#pragma once
// The native format of field values: what crosses between a field and its
// dataset in GetFieldData / SetFieldData (see DataSet.h), by DataType.
//
//   DataType                                        C++ object at the buffer
//   ftString ftFixedChar ftWideString ftGuid        String (UTF-8 text)
//   ftMemo ftFmtMemo                                String (UTF-8 text)
//   ftBlob ftGraphic ftBytes ftVarBytes and the     String (the raw bytes)
//     other binary kinds
//   ftSmallint                                      SmallInt
//   ftWord                                          Word
//   ftInteger ftAutoInc                             Integer
//   ftLargeint                                      Int64
//   ftBoolean                                       bool
//   ftFloat ftCurrency ftFMTBcd                     double
//   ftBCD                                           Currency
//   ftDate ftTime ftDateTime ftTimeStamp            TDateTime (double; ftDate
//                                                   whole days, ftTime the fraction)
//   ftVariant                                       Variant
// Null travels as "no value" (GetFieldData answers false; SetFieldData gets
// a nil buffer), never as a special value.

#include "platform/db/DBTypes.h"
#include "platform/rtl/System.h"
#include "platform/rtl/Variants.h"

// A double field's value as a dataset keeps it: the double, and where the
// dataset keeps a whole number past the digits a double shows (a SQLite
// NUMERIC column's 1234567890123456789) that number as well.
struct TFloatFieldValue {
    double Value = 0;     // the value, or the double nearest Whole
    bool IsWhole = false; // kept as a 64-bit integer
    Int64 Whole = 0;      // that integer, when IsWhole
};

enum class TNativeKind {
    None,
    Text,
    Bytes,
    SmallInt,
    Word,
    Integer,
    Int64,
    Boolean,
    Float,
    BCD,
    DateTime,
    Variant
};

TNativeKind NativeKindOf(TFieldType DataType);
// Whether a field type holds whole numbers only (the integer kinds).
bool IsWholeNumberKind(TFieldType DataType);

// The native value at Buffer as a Variant of the field type's kind
// (varString, varSmallint, varWord, varInteger, varInt64, varBoolean,
// varDouble, varCurrency, varDate; bytes as varString).
Variant NativeToVariant(TFieldType DataType, const void* Buffer);
// Writes Value converted to the native object of DataType at Buffer (which
// must hold such an object). Raises the Variant conversion errors.
void VariantToNative(TFieldType DataType, const Variant& Value, void* Buffer);
// The Variant kind of a field type's values (varEmpty for ftUnknown and the
// kinds without a native value).
TVarType VarTypeOfFieldType(TFieldType DataType);

// Copies the native object of DataType at From to the one at To.
void CopyNativeValue(TFieldType DataType, const void* From, void* To);

// Equality as the lookup cache and key comparisons use it: arrays element by
// element, Null equal to Null only, values that cannot be compared unequal.
bool DBVarEquals(const Variant& A, const Variant& B);

// A native value of any field type, held by value: what a field writes
// through when it converts (and what a dataset may use as a scratch object).
class TNativeValue {
public:
    explicit TNativeValue(TFieldType DataType);
    void* Data() { return Address(); }
    const void* Data() const { return const_cast<TNativeValue*>(this)->Address(); }
    String Text;
    Int64 IntValue = 0;
    SmallInt Small = 0;
    Word WordValue = 0;
    Integer Int = 0;
    bool Bool = false;
    double Float = 0;
    Currency Curr;
    Variant Var;

private:
    void* Address();
    TNativeKind FKind;
};
