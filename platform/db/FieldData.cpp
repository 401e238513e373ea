/*
 * Converts, copies and compares database field values that travel through untyped native buffers.
 * NativeKindOf reduces a field type to a storage kind, and the other conversions, the copy and
 * TNativeValue branch on that kind to decide which C++ object a void pointer addresses. A buffer
 * must therefore already hold a constructed object of the kind its DataType maps to, since nothing
 * here can check it. DBVarEquals stands apart: it works on two Variants and needs no field type.
 */
#include "platform/db/FieldData.h"

#include "platform/rtl/Math.h"

// Several field types share one kind, so a new TNativeKind has to be added to each switch below.
// Where it is missed, control falls through to the fallback: varEmpty, Null, a nil address, or a
// copy that does nothing.
TNativeKind NativeKindOf(TFieldType DataType)
{
    switch (DataType) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftGuid:
    case ftMemo:
    case ftFmtMemo:
    case ftOraClob:
        return TNativeKind::Text;
    case ftBlob:
    case ftGraphic:
    case ftBytes:
    case ftVarBytes:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftOraBlob:
        return TNativeKind::Bytes;
    case ftSmallint:
        return TNativeKind::SmallInt;
    case ftWord:
        return TNativeKind::Word;
    case ftInteger:
    case ftAutoInc:
        return TNativeKind::Integer;
    case ftLargeint:
        return TNativeKind::Int64;
    case ftBoolean:
        return TNativeKind::Boolean;
    // ftCurrency travels as a double here, while ftBCD below is the type whose buffer holds a
    // Currency. Swapping the two would make the casts below read the wrong object.
    case ftFloat:
    case ftCurrency:
    case ftFMTBcd:
        return TNativeKind::Float;
    case ftBCD:
        return TNativeKind::BCD;
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
        return TNativeKind::DateTime;
    case ftVariant:
        return TNativeKind::Variant;
    // Types not listed have no native format: reading one gives Null without touching the buffer,
    // and writing or copying one leaves the target unchanged.
    default:
        return TNativeKind::None;
    }
}

// Goes by storage, not by the value: ftAutoInc counts as whole through the Integer kind, but ftBCD
// and ftFloat do not, even when they hold 5.
bool IsWholeNumberKind(TFieldType DataType)
{
    switch (NativeKindOf(DataType)) {
    case TNativeKind::SmallInt:
    case TNativeKind::Word:
    case TNativeKind::Integer:
    case TNativeKind::Int64:
        return true;
    default:
        return false;
    }
}

TVarType VarTypeOfFieldType(TFieldType DataType)
{
    switch (NativeKindOf(DataType)) {
    case TNativeKind::Text:
        return DataType == ftWideString ? varOleStr : varString;
    case TNativeKind::Bytes:
        // Matches NativeToVariant, which hands bytes out as a string Variant and not as a byte
        // array.
        return varString;
    case TNativeKind::SmallInt:
        return varSmallint;
    case TNativeKind::Word:
        return varWord;
    case TNativeKind::Integer:
        return varInteger;
    case TNativeKind::Int64:
        return varInt64;
    case TNativeKind::Boolean:
        return varBoolean;
    case TNativeKind::Float:
        return varDouble;
    case TNativeKind::BCD:
        return varCurrency;
    case TNativeKind::DateTime:
        return varDate;
    case TNativeKind::Variant:
        return varVariant;
    case TNativeKind::None:
        break;
    }
    return varEmpty;
}

// Apart from the Variant kind, the buffer has no way to say Null, so the caller must have settled
// that the field has a value before calling.
Variant NativeToVariant(TFieldType DataType, const void* Buffer)
{
    switch (NativeKindOf(DataType)) {
    case TNativeKind::Text:
        // The buffer holds a String for ftWideString too; only the Variant made from it is of the
        // wide type.
        if (DataType == ftWideString)
            return Variant::FromOleStr(*static_cast<const String*>(Buffer));
        return Variant(*static_cast<const String*>(Buffer));
    case TNativeKind::Bytes:
        return Variant(*static_cast<const String*>(Buffer));
    case TNativeKind::SmallInt:
        return Variant(*static_cast<const SmallInt*>(Buffer));
    case TNativeKind::Word:
        return Variant(*static_cast<const Word*>(Buffer));
    case TNativeKind::Integer:
        return Variant(*static_cast<const Integer*>(Buffer));
    case TNativeKind::Int64:
        return Variant(*static_cast<const Int64*>(Buffer));
    case TNativeKind::Boolean:
        return Variant(*static_cast<const bool*>(Buffer));
    case TNativeKind::Float:
        return Variant(*static_cast<const double*>(Buffer));
    case TNativeKind::BCD:
        return Variant(*static_cast<const Currency*>(Buffer));
    case TNativeKind::DateTime:
        return Variant::FromDateTime(*static_cast<const TDateTime*>(Buffer));
    case TNativeKind::Variant:
        return *static_cast<const Variant*>(Buffer);
    case TNativeKind::None:
        break;
    }
    return Null();
}

// Null gets no special treatment: it goes through the kind's conversion like any other value, and
// only the Variant kind stores it as it is.
void VariantToNative(TFieldType DataType, const Variant& Value, void* Buffer)
{
    switch (NativeKindOf(DataType)) {
    case TNativeKind::Text:
    case TNativeKind::Bytes:
        // A byte array is copied by length, so zero bytes inside it survive: the bytes 65, 0, 66
        // give a String of size 3. Reading that back through NativeToVariant yields a string, not
        // the array.
        if (VarIsArray(Value) && VarType(Value) == (varArray | varByte)) {
            const auto bytes = VarArrayBytes(Value);
            static_cast<String*>(Buffer)->assign(reinterpret_cast<const char*>(bytes.data()),
                                                 bytes.size());
        } else {
            *static_cast<String*>(Buffer) = Value.AsString();
        }
        break;
    case TNativeKind::SmallInt:
        *static_cast<SmallInt*>(Buffer) = static_cast<SmallInt>(Value);
        break;
    case TNativeKind::Word:
        *static_cast<Word*>(Buffer) = static_cast<Word>(Value);
        break;
    case TNativeKind::Integer:
        *static_cast<Integer*>(Buffer) = Value.AsInteger();
        break;
    case TNativeKind::Int64:
        *static_cast<Int64*>(Buffer) = Value.AsInt64();
        break;
    case TNativeKind::Boolean:
        *static_cast<bool*>(Buffer) = Value.AsBoolean();
        break;
    case TNativeKind::Float:
        *static_cast<double*>(Buffer) = Value.AsDouble();
        break;
    case TNativeKind::BCD:
        *static_cast<Currency*>(Buffer) = Value.AsCurrency();
        break;
    case TNativeKind::DateTime:
        *static_cast<TDateTime*>(Buffer) = Value.AsDateTime();
        break;
    case TNativeKind::Variant:
        *static_cast<Variant*>(Buffer) = Value;
        break;
    case TNativeKind::None:
        break;
    }
}

// Assigns typed objects instead of copying raw memory, because String and Variant manage their own
// storage. Both buffers must hold live objects of the same kind.
void CopyNativeValue(TFieldType DataType, const void* From, void* To)
{
    switch (NativeKindOf(DataType)) {
    case TNativeKind::Text:
    case TNativeKind::Bytes:
        *static_cast<String*>(To) = *static_cast<const String*>(From);
        break;
    case TNativeKind::SmallInt:
        *static_cast<SmallInt*>(To) = *static_cast<const SmallInt*>(From);
        break;
    case TNativeKind::Word:
        *static_cast<Word*>(To) = *static_cast<const Word*>(From);
        break;
    case TNativeKind::Integer:
        *static_cast<Integer*>(To) = *static_cast<const Integer*>(From);
        break;
    case TNativeKind::Int64:
        *static_cast<Int64*>(To) = *static_cast<const Int64*>(From);
        break;
    case TNativeKind::Boolean:
        *static_cast<bool*>(To) = *static_cast<const bool*>(From);
        break;
    case TNativeKind::Float:
    // Date-times are copied as doubles, which relies on TDateTime having that representation;
    // TNativeValue shares its Float member between the two kinds for the same reason.
    case TNativeKind::DateTime:
        *static_cast<double*>(To) = *static_cast<const double*>(From);
        break;
    case TNativeKind::BCD:
        *static_cast<Currency*>(To) = *static_cast<const Currency*>(From);
        break;
    case TNativeKind::Variant:
        *static_cast<Variant*>(To) = *static_cast<const Variant*>(From);
        break;
    case TNativeKind::None:
        break;
    }
}

// Equality that answers false instead of raising when two values cannot be compared. Arrays are
// compared element by element through recursion, so nested arrays and Null elements follow the
// same rules.
bool DBVarEquals(const Variant& A, const Variant& B)
{
    const bool arrayA = VarIsArray(A);
    const bool arrayB = VarIsArray(B);
    if (arrayA || arrayB) {
        if (!arrayA || !arrayB)
            return false;
        const Integer low = VarArrayLowBound(A);
        const Integer high = VarArrayHighBound(A);
        // Bounds must agree, not just lengths: 0..2 and 1..3 both have three elements but are
        // unequal. Matching also lets one index serve both arrays.
        if (low != VarArrayLowBound(B) || high != VarArrayHighBound(B))
            return false;
        for (Integer i = low; i <= high; ++i)
            if (!DBVarEquals(VarArrayGet(A, i), VarArrayGet(B, i)))
                return false;
        return true;
    }
    // Null and Empty count as the same absence of a value, so Null equals Empty, while Null
    // against 0 is false. Settling this first keeps both out of VarCompareValue.
    const bool nullA = VarIsNull(A) || VarIsEmpty(A);
    const bool nullB = VarIsNull(B) || VarIsEmpty(B);
    if (nullA || nullB)
        return nullA == nullB;
    try {
        return VarCompareValue(A, B) == vrEqual;
    } catch (const Exception&) {
        return false;
    }
}

// The kind is fixed here, so Address returns the same member for the object's whole life.
TNativeValue::TNativeValue(TFieldType DataType) : FKind(NativeKindOf(DataType)) {}

// The pointer refers into this object and must not outlive it. Its target has the type that
// NativeToVariant, VariantToNative and CopyNativeValue expect for the same DataType.
void* TNativeValue::Address()
{
    switch (FKind) {
    case TNativeKind::Text:
    case TNativeKind::Bytes:
        return &Text;
    case TNativeKind::SmallInt:
        return &Small;
    case TNativeKind::Word:
        return &WordValue;
    case TNativeKind::Integer:
        return &Int;
    case TNativeKind::Int64:
        return &IntValue;
    case TNativeKind::Boolean:
        return &Bool;
    case TNativeKind::Float:
    case TNativeKind::DateTime:
        return &Float;
    case TNativeKind::BCD:
        return &Curr;
    case TNativeKind::Variant:
        return &Var;
    case TNativeKind::None:
        break;
    }
    // No storage exists for this kind. Callers need to tell this nil apart from a value, since
    // TField::SetData takes a nil buffer as a request to write Null.
    return nullptr;
}
