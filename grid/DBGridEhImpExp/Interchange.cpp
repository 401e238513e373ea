#include "grid/DBGridEhImpExp/Interchange.h"

#include "grid/Ririredovov.h"
#include "platform/db/DB.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

constexpr char Signature[7] = {'V', 'C', 'L', 'D', 'B', 'I', 'F'};
constexpr Byte FormatVersion = 1;

enum : Byte {
    TagEnd = 0,
    TagNoValue = 1,
    TagNull = 2,
    TagInteger32 = 3,
    TagFloat64 = 4,
    TagString = 5,
    TagBinary = 6,
};

void PutBytes(TStream* Stream, const void* Data, std::size_t Size)
{
    if (Size != 0)
        Stream->WriteBuffer(Data, static_cast<Integer>(Size));
}

void PutByte(TStream* Stream, Byte Value)
{
    PutBytes(Stream, &Value, 1);
}

void PutInt32(TStream* Stream, std::int32_t Value)
{
    const Byte bytes[4] = {static_cast<Byte>(Value), static_cast<Byte>(Value >> 8),
                           static_cast<Byte>(Value >> 16), static_cast<Byte>(Value >> 24)};
    PutBytes(Stream, bytes, 4);
}

void PutLengthAndBytes(TStream* Stream, Byte Tag, const String& Bytes)
{
    PutByte(Stream, Tag);
    PutInt32(Stream, static_cast<std::int32_t>(Bytes.size()));
    PutBytes(Stream, Bytes.data(), Bytes.size());
}

// The tag a field's type is written with.
Byte TagOf(TFieldType Type)
{
    switch (Type) {
    case ftString:
    case ftBoolean:
    case ftMemo:
    case ftFixedChar:
    case ftLargeint:
    case ftOraClob:
    case ftGuid:
        return TagString;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
        return TagInteger32;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
    case ftFMTBcd:
        return TagFloat64;
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftGraphic:
    case ftFmtMemo:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftWideString:
    case ftOraBlob:
        return TagBinary;
    default:
        return TagNoValue;
    }
}

// Reads the stream's bytes in order; any read past the end is a format
// error.
class TByteReader {
public:
    TByteReader(const String& Bytes, const TDBGridEhImportAsVCLDBIF* Owner)
        : FBytes(Bytes), FOwner(Owner)
    {
    }
    Byte GetByte()
    {
        Need(1);
        return static_cast<Byte>(FBytes[FPos++]);
    }
    std::int32_t GetInt32()
    {
        Need(4);
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | static_cast<Byte>(FBytes[FPos + static_cast<std::size_t>(i)]);
        FPos += 4;
        return static_cast<std::int32_t>(value);
    }
    double GetFloat64()
    {
        Need(8);
        std::uint64_t bits = 0;
        for (int i = 7; i >= 0; --i)
            bits = (bits << 8) | static_cast<Byte>(FBytes[FPos + static_cast<std::size_t>(i)]);
        FPos += 8;
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    String GetBytes(std::int32_t Length)
    {
        if (Length < 0)
            Fail();
        Need(static_cast<std::size_t>(Length));
        String result = FBytes.substr(FPos, static_cast<std::size_t>(Length));
        FPos += static_cast<std::size_t>(Length);
        return result;
    }
    String GetName()
    {
        const std::size_t end = FBytes.find('\0', FPos);
        if (end == String::npos)
            Fail();
        String result = FBytes.substr(FPos, end - FPos);
        FPos = end + 1;
        return result;
    }
    [[noreturn]] void Fail() const
    {
        throw Exception(String(FOwner->ClassName()) + ".ReadPrefix: " + _SInvalidVCLDBIFFormatEh);
    }

private:
    void Need(std::size_t Count) const
    {
        if (FBytes.size() - FPos < Count)
            Fail();
    }

    const String& FBytes;
    const TDBGridEhImportAsVCLDBIF* FOwner;
    std::size_t FPos = 0;
};

static_assert(InterchangeStringTagEh == TagString && InterchangeBinaryTagEh == TagBinary);

// Numbers travel as text with a point before their decimals, whatever the
// desktop's settings.
const TFormatSettings& PointSettings()
{
    static const TFormatSettings settings = [] {
        TFormatSettings point = FormatSettings();
        point.DecimalSeparator = '.';
        return point;
    }();
    return settings;
}

// Whether the double holds the amount to its last ten-thousandth.
bool DoubleHoldsAmount(double Number, Currency Amount)
{
    const Extended scaled = static_cast<Extended>(Number) * Currency::Scale;
    return scaled > -9.2233720368547758e18L && scaled < 9.2233720368547758e18L &&
           static_cast<Int64>(std::nearbyintl(scaled)) == Amount.Value;
}

// A number field's value as a double, or as its digits where a double would
// change it: a whole number the dataset keeps as an integer past a double's
// digits (a SQLite NUMERIC column's 9007199254740993 came back as
// 9007199254740992, 2^63-1 as the REAL 2^63) and a BCD amount of more digits
// than a double holds.
void ReadNumber(TField* Field, TInterchangeValueEh& Value)
{
    const TFieldType type = Field->GetDataType();
    if (NativeKindOf(type) == TNativeKind::Float) {
        TFloatFieldValue read;
        Field->GetFloatData(read);
        if (read.IsWhole) {
            Value.Tag = TagString;
            Value.Bytes = IntToStr(read.Whole);
        } else {
            Value.Number = read.Value;
        }
        return;
    }
    Value.Number = Field->GetAsFloat();
    if (type == ftBCD) {
        const Currency amount = Field->GetAsCurrency();
        if (!DoubleHoldsAmount(Value.Number, amount)) {
            Value.Tag = TagString;
            Value.Bytes = CurrToStr(amount, PointSettings());
        }
    }
}

// Digits into a number field become the number they are: through the double
// a text converts to, a whole number past 2^53 or an amount of 19 digits
// would change, and a text's decimals are read with a point whatever the
// desktop's settings, as the copy writes them and SQLite keeps them (a TEXT
// column's "0.1" pasted into a REAL one in a comma locale). Other values are
// assigned as they are.
void TakeDigitsAsNumber(const TField* Target, Variant& Value)
{
    if (!VarIsStr(Value))
        return;
    const TFieldType type = Target->GetDataType();
    if (NativeKindOf(type) != TNativeKind::Float && type != ftBCD)
        return;
    const String text = Value.AsString();
    TDecimalNumber number;
    Currency amount;
    if (!TryStrToDecimalNumber(text, number, PointSettings()))
        return;
    if (number.IsWhole)
        Value = Variant(number.Whole);
    else if (type != ftBCD)
        Value = Variant(static_cast<double>(number.Value));
    else if (TryStrToCurr(text, amount, PointSettings()))
        Value = Variant(amount);
}

// A number an integer or BCD field's cell holds but the field cannot read as
// its kind: a REAL other programs keep in an INTEGER column (0.1, 1e300), or
// past a Currency in a DECIMAL one (922337203685477.625). It travels as its
// double, not as its text of 15 digits.
bool ReadStoredReal(TField* Field, double& Number)
{
    if (!HoldsWholeNumbersOnlyEh(Field) && NativeKindOf(Field->GetDataType()) != TNativeKind::BCD)
        return false;
    TFloatFieldValue read;
    try {
        if (!Field->GetFloatData(read))
            return false;
    } catch (const EDatabaseValueError&) {
        return false; // a text, which goes as its text
    }
    Number = read.Value;
    return true;
}

// A text or bytes field shows a REAL its column keeps (an untyped column's,
// a BLOB column's) by a text of 15 digits.
bool ShowsRealsAsText(const TField* Field)
{
    const TNativeKind kind = NativeKindOf(Field->GetDataType());
    return kind == TNativeKind::Text || kind == TNativeKind::Bytes;
}

// A field of numbers, which takes a REAL as the number it is.
bool TakesNumbers(const TField* Field)
{
    const TNativeKind kind = NativeKindOf(Field->GetDataType());
    return HoldsWholeNumbersOnlyEh(Field) || kind == TNativeKind::Float || kind == TNativeKind::BCD;
}

// An entry of the kinds block after its column bytes: a value's number and
// the double its text shows.
constexpr std::size_t RealEntrySize = 4 + 8;

// The field whose values a column's cells carry: a lookup column's key.
TField* CopiedField(TColumnEh* Column)
{
    TField* field = Column->GetField();
    if (field && field->GetFieldKind() == fkLookup)
        field = field->GetDataSet()->FieldByName(field->GetKeyFields());
    return field;
}

char DoubleKindOf(TColumnEh* Column)
{
    const TField* field = CopiedField(Column);
    if (!field)
        return '-';
    const TFieldType type = field->GetDataType();
    const TNativeKind kind = NativeKindOf(type);
    // An integer field's double is a REAL kept in an INTEGER column.
    if (IsWholeNumberKind(type) || kind == TNativeKind::Float || kind == TNativeKind::BCD)
        return 'N';
    if (kind != TNativeKind::DateTime)
        return '-';
    return type == ftDate ? 'D' : type == ftTime ? 'T' : 'S';
}

TImportDoubleEh DoubleKindFrom(char Kind)
{
    switch (Kind) {
    case 'N':
        return TImportDoubleEh::Number;
    case 'D':
        return TImportDoubleEh::Date;
    case 'T':
        return TImportDoubleEh::Time;
    case 'S':
        return TImportDoubleEh::DateTime;
    default:
        return TImportDoubleEh::Unknown;
    }
}

} // namespace

String InterchangeDoubleKindsEh(TColumnsEhList& Columns)
{
    String kinds;
    for (Integer i = 0; i < Columns.GetCount(); ++i)
        kinds += DoubleKindOf(Columns[i]);
    return kinds;
}

void AppendInterchangeRealEh(String& Kinds, std::size_t Value, double Real)
{
    std::uint64_t bits;
    std::memcpy(&bits, &Real, sizeof bits);
    char entry[RealEntrySize];
    for (std::size_t i = 0; i < 4; ++i)
        entry[i] = static_cast<char>(Value >> (8 * i));
    for (std::size_t i = 0; i < 8; ++i)
        entry[4 + i] = static_cast<char>(bits >> (8 * i));
    Kinds.append(entry, sizeof entry);
}

void WriteInterchangePrefixEh(TStream* Stream, TColumnsEhList& Columns)
{
    PutBytes(Stream, Signature, sizeof Signature);
    PutByte(Stream, FormatVersion);
    PutInt32(Stream, Columns.GetCount());
    for (Integer i = 0; i < Columns.GetCount(); ++i) {
        PutByte(Stream, Columns[i]->GetVisible() ? 1 : 0);
        PutByte(Stream, 0); // an empty name
    }
}

void ReadInterchangeValueEh(TColumnEh* Column, TInterchangeValueEh& Value)
{
    Value.Bytes.clear();
    Value.ShowsReal = false;
    TField* field = CopiedField(Column);
    if (!field) {
        Value.Tag = TagNoValue;
        return;
    }
    if (field->GetIsNull()) {
        Value.Tag = TagNull;
        return;
    }
    Value.Tag = TagOf(field->GetDataType());
    // A stored value the field cannot read as its type (text in an INTEGER
    // column) goes as its stored text.
    try {
        // A 64-bit integer (SQLite's INTEGER) within 32 bits goes as an
        // integer, as such a column's values always went; beyond, as text.
        if (field->GetDataType() == ftLargeint) {
            const Int64 value = field->GetAsLargeInt();
            if (value >= std::numeric_limits<Integer>::min() &&
                value <= std::numeric_limits<Integer>::max()) {
                Value.Tag = TagInteger32;
                Value.Whole = static_cast<Integer>(value);
            } else {
                Value.Bytes = IntToStr(value);
            }
        } else if (Value.Tag == TagString || Value.Tag == TagBinary) {
            Value.Bytes = field->GetAsString();
            Value.ShowsReal = ShowsRealsAsText(field) && field->GetStoredReal(Value.Real);
        } else if (Value.Tag == TagInteger32)
            Value.Whole = field->GetAsInteger();
        else if (Value.Tag == TagFloat64)
            ReadNumber(field, Value);
    } catch (const EDatabaseValueError&) {
        if (ReadStoredReal(field, Value.Number)) {
            Value.Tag = TagFloat64;
            Value.Bytes.clear();
            return;
        }
        // A REAL a date field cannot read (Unix seconds, 1706659200.123456)
        // shows as stored, with 15 digits; the copy keeps its double beside.
        Value.Tag = TagString;
        Value.Bytes = field->GetText();
        Value.ShowsReal = field->GetStoredReal(Value.Real);
    }
}

void PutInterchangeValueEh(TStream* Stream, const TInterchangeValueEh& Value)
{
    switch (Value.Tag) {
    case TagString:
    case TagBinary:
        PutLengthAndBytes(Stream, Value.Tag, Value.Bytes);
        break;
    case TagInteger32:
        PutByte(Stream, Value.Tag);
        PutInt32(Stream, Value.Whole);
        break;
    case TagFloat64: {
        std::uint64_t bits;
        std::memcpy(&bits, &Value.Number, sizeof bits);
        Byte bytes[8];
        for (int i = 0; i < 8; ++i)
            bytes[i] = static_cast<Byte>(bits >> (8 * i));
        PutByte(Stream, Value.Tag);
        PutBytes(Stream, bytes, 8);
        break;
    }
    case TagNull:
        PutByte(Stream, TagNull);
        break;
    default:
        PutByte(Stream, TagNoValue);
        break;
    }
}

void PutInterchangeTextEh(TStream* Stream, Byte Tag, std::string_view Text)
{
    PutByte(Stream, Tag);
    PutInt32(Stream, static_cast<std::int32_t>(Text.size()));
    PutBytes(Stream, Text.data(), Text.size());
}

void WriteInterchangeEndEh(TStream* Stream)
{
    PutByte(Stream, TagEnd);
}

// ---- TDBGridEhExportAsVCLDBIF ---------------------------------------------------------------

void TDBGridEhExportAsVCLDBIF::WritePrefix()
{
    WriteInterchangePrefixEh(GetStream(), *GetExpCols());
}

void TDBGridEhExportAsVCLDBIF::WriteSuffix()
{
    WriteInterchangeEndEh(GetStream());
}

void TDBGridEhExportAsVCLDBIF::WriteDataCell(TColumnEh* Column, TColCellParamsEh*)
{
    TInterchangeValueEh value;
    ReadInterchangeValueEh(Column, value);
    PutInterchangeValueEh(GetStream(), value);
}

// ---- TDBGridEhImportAsVCLDBIF ---------------------------------------------------------------

void TDBGridEhImportAsVCLDBIF::Parse(const String& Bytes)
{
    TByteReader reader(Bytes, this);
    for (char c : Signature)
        if (static_cast<char>(reader.GetByte()) != c)
            reader.Fail();
    reader.GetByte(); // any version reads alike
    const std::int32_t count = reader.GetInt32();
    if (count < 0)
        reader.Fail();
    std::vector<String> names;
    std::vector<Byte> visibility;
    for (std::int32_t i = 0; i < count; ++i) {
        visibility.push_back(reader.GetByte());
        names.push_back(reader.GetName());
    }
    std::vector<Variant> values;
    for (;;) {
        const Byte tag = reader.GetByte();
        if (tag == TagEnd)
            break;
        // No column takes a value: the records would never end.
        if (count == 0)
            reader.Fail();
        switch (tag) {
        case TagNull:
            values.push_back(Null());
            break;
        case TagInteger32:
            values.push_back(Variant(static_cast<int>(reader.GetInt32())));
            break;
        case TagFloat64:
            values.push_back(Variant(reader.GetFloat64()));
            break;
        case TagString:
        case TagBinary:
            values.push_back(Variant(reader.GetBytes(reader.GetInt32())));
            break;
        default:
            values.push_back(Variant());
            break;
        }
    }
    FColCount = count;
    FColumnNames = std::move(names);
    FColumnVisibility = std::move(visibility);
    FValues = std::move(values);
}

void TDBGridEhImportAsVCLDBIF::ReadDoubleKinds()
{
    FColumnKinds.clear();
    FReals.clear();
    const std::size_t columns = static_cast<std::size_t>(FColCount);
    if (FDoubleKinds.size() < columns || (FDoubleKinds.size() - columns) % RealEntrySize != 0)
        return;
    FColumnKinds = FDoubleKinds.substr(0, columns);
    for (std::size_t at = columns; at < FDoubleKinds.size(); at += RealEntrySize) {
        std::uint32_t value = 0;
        std::uint64_t bits = 0;
        for (int i = 3; i >= 0; --i)
            value =
                (value << 8) | static_cast<Byte>(FDoubleKinds[at + static_cast<std::size_t>(i)]);
        for (int i = 7; i >= 0; --i)
            bits =
                (bits << 8) | static_cast<Byte>(FDoubleKinds[at + 4 + static_cast<std::size_t>(i)]);
        double real;
        std::memcpy(&real, &bits, sizeof real);
        FReals[value] = real;
    }
}

void TDBGridEhImportAsVCLDBIF::ImportFromStream(TStream* Stream, bool IsImportAll)
{
    // Checked whole before the walk: a damaged paste changes nothing.
    Parse(ReadRestOfStream(Stream));
    ReadDoubleKinds();
    ClearIgnoreAll();
    try {
        inherited::ImportFromStream(Stream, IsImportAll);
    } catch (...) {
        FValues.clear();
        throw;
    }
    FValues.clear();
}

void TDBGridEhImportAsVCLDBIF::NextValue()
{
    FValue = Variant();
    if (GetEof())
        return;
    if (FNext >= FValues.size()) {
        SetEof(true);
        return;
    }
    FValueIndex = FNext;
    FValue = FValues[FNext++];
}

void TDBGridEhImportAsVCLDBIF::ReadPrefix()
{
    FNext = 0;
    NextValue();
}

void TDBGridEhImportAsVCLDBIF::ReadRecord(TColumnsEhList& ColumnsList)
{
    for (Integer i = 0; i < FColCount; ++i) {
        FCol = i;
        if (i < ColumnsList.GetCount())
            ReadDataCell(ColumnsList[i]);
        else
            NextValue();
    }
}

TImportDoubleEh TDBGridEhImportAsVCLDBIF::CurrentDoubleKind() const
{
    // Digits a string carried are no day number, whatever their column.
    if ((VarType(FValue) & varTypeMask) != varDouble || FColumnKinds.empty())
        return TImportDoubleEh::Unknown;
    return DoubleKindFrom(FColumnKinds[static_cast<std::size_t>(FCol)]);
}

void TDBGridEhImportAsVCLDBIF::ReadDataCell(TColumnEh* Column)
{
    if (!VarIsEmpty(FValue) && Column && Column->CanModify(false)) {
        TField* target = ImportTargetFieldEh(Column);
        if (target && EditImportTargetEh(target))
            AssignGuarded([&] {
                TImportDoubleEh kind = CurrentDoubleKind();
                // A REAL carried as its shown text is itself to a number
                // field, and that text to any other, as the copy's text is.
                const auto real = FReals.empty() ? FReals.end() : FReals.find(FValueIndex);
                if (real != FReals.end() && VarIsStr(FValue) && TakesNumbers(target)) {
                    FValue = Variant(real->second);
                    kind = TImportDoubleEh::Number;
                }
                TakeDigitsAsNumber(target, FValue);
                AssignImportValueEh(target, FValue, kind);
            });
    }
    NextValue();
}
