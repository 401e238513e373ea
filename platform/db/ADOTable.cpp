// Sections: 1. values between SQLite cells and native field values
//           2. properties  3. the cursor and record buffers  4. editing
//           5. bookmarks, positions and counts

#include "platform/db/ADOTable.h"

#include "platform/classes/StreamingText.h"
#include "platform/db/DataSet_p.h"
#include "platform/db/FieldData.h"
#include "platform/db/FieldKindsText.h"
#include "platform/db/SqliteFilter.h"
#include "platform/db/SqliteTable.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/Strings.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

constexpr const char* SADOMissingConnection = "Missing Connection or ConnectionString";
constexpr const char* SADOMissingTableName = "TableName is not set";
constexpr const char* SADOWholeBeyondFloat =
    "'%s' in field '%s' is a whole number of more digits than a floating point value shows";
constexpr const char* SADOBeyondCurrency =
    "'%s' in field '%s' is past the range of a currency amount";

// ---- 1. Values between SQLite cells and native field values -----------------

// SQLite writes and reads numbers in text with a '.', whatever the locale.
const TFormatSettings& ADOInvariantSettings()
{
    static const TFormatSettings settings = [] {
        TFormatSettings s;
        s.DecimalSeparator = '.';
        s.ThousandSeparator = ',';
        return s;
    }();
    return settings;
}

// Bytes as SQLite writes a blob, X'00FF': raw, they may hold zeros and no
// UTF-8, which no cell, export or editor shows.
void ADOBlobText(std::string_view bytes, String& text)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    text = "X'";
    for (const char c : bytes) {
        text += digits[static_cast<unsigned char>(c) >> 4];
        text += digits[static_cast<unsigned char>(c) & 0xF];
    }
    text += '\'';
}

String ADOCellText(const TSqliteRow& row, Integer column)
{
    switch (row.Kind(column)) {
    case skInteger:
        return IntToStr(row.AsInt64(column));
    case skFloat:
        return SqliteFloatText(row.AsDouble(column));
    case skBlob: {
        String text;
        ADOBlobText(row.Bytes(column), text);
        return text;
    }
    default:
        return String(row.Bytes(column));
    }
}

// The same into the caller's string: a walk reading a text a record keeps
// the string's storage. A blob reads as SQLite writes it.
void ADOReadCellText(const TSqliteRow& row, Integer column, String& text)
{
    switch (row.Kind(column)) {
    case skInteger:
    case skFloat:
        text = ADOCellText(row, column);
        break;
    case skBlob:
        ADOBlobText(row.Bytes(column), text);
        break;
    default:
        text.assign(row.Bytes(column));
        break;
    }
}

// "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS[.fff]]" (or with 'T'), "HH:MM[:SS[.fff]]".
bool ADOParseIsoDateTime(std::string_view text, TDateTime& value)
{
    Integer numbers[6] = {0, 0, 0, 0, 0, 0};
    Integer msec = 0;
    std::size_t pos = 0;
    const auto number = [&](Integer& out, std::size_t minDigits, std::size_t maxDigits) {
        std::size_t digits = 0;
        out = 0;
        while (pos < text.size() && digits < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
            out = out * 10 + (text[pos++] - '0');
            ++digits;
        }
        return digits >= minDigits;
    };
    const auto expect = [&](char c) {
        if (pos < text.size() && text[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    };
    const auto time = [&](Integer* hms) {
        if (!number(hms[0], 1, 2) || !expect(':') || !number(hms[1], 2, 2))
            return false;
        if (expect(':')) {
            if (!number(hms[2], 2, 2))
                return false;
            if (expect('.')) {
                Integer fraction = 0;
                const std::size_t start = pos;
                if (!number(fraction, 1, 9))
                    return false;
                const double seconds = fraction / std::pow(10.0, double(pos - start));
                msec = std::min(999, static_cast<Integer>(std::lround(seconds * 1000)));
            }
        }
        return true;
    };
    TDateTime date = 0;
    TDateTime clock = 0;
    const bool hasDate = text.size() >= 8 && text[4] == '-';
    if (hasDate) {
        if (!number(numbers[0], 4, 4) || !expect('-') || !number(numbers[1], 1, 2) ||
            !expect('-') || !number(numbers[2], 1, 2) ||
            !TryEncodeDate(numbers[0], numbers[1], numbers[2], date))
            return false;
        if (pos < text.size() && !expect(' ') && !expect('T'))
            return false;
    }
    if (pos < text.size()) {
        if (!time(numbers + 3) || !TryEncodeTime(numbers[3], numbers[4], numbers[5], msec, clock))
            return false;
        while (pos < text.size() && (text[pos] == 'Z' || text[pos] == ' '))
            ++pos;
        if (pos != text.size())
            return false;
    } else if (!hasDate) {
        return false;
    }
    value = hasDate ? ComposeDateTime(date, clock) : clock;
    return true;
}

String ADOFormatIsoDateTime(TDateTime value, TFieldType type)
{
    Word y = 0, m = 0, d = 0, h = 0, n = 0, s = 0, ms = 0;
    DecodeDateTime(value, y, m, d, h, n, s, ms);
    char text[64];
    if (type == ftDate) {
        std::snprintf(text, sizeof text, "%04u-%02u-%02u", unsigned(y), unsigned(m), unsigned(d));
        return text;
    }
    char clock[32];
    if (ms != 0)
        std::snprintf(clock, sizeof clock, "%02u:%02u:%02u.%03u", unsigned(h), unsigned(n),
                      unsigned(s), unsigned(ms));
    else
        std::snprintf(clock, sizeof clock, "%02u:%02u:%02u", unsigned(h), unsigned(n), unsigned(s));
    if (type == ftTime)
        return clock;
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %s", unsigned(y), unsigned(m), unsigned(d),
                  clock);
    return text;
}

[[noreturn]] void ADORaiseBadValue(const char* format, const String& text, const TField* field)
{
    DatabaseValueErrorFmt(format, {text, field->GetFieldName()}, field->GetDataSet());
}

Int64 ADOCellInteger(const TSqliteRow& row, Integer column, const TField* field)
{
    switch (row.Kind(column)) {
    case skInteger:
        return row.AsInt64(column);
    case skFloat: {
        // A REAL stays one in an INTEGER column when it is not whole: read
        // as a whole number it would pass for another value.
        const double value = row.AsDouble(column);
        if (!(value >= -0x1p63 && value < 0x1p63) || value != std::trunc(value))
            ADORaiseBadValue(SInvalidIntegerValue, ADOCellText(row, column), field);
        return static_cast<Int64>(value);
    }
    default: {
        const String text = Trim(String(row.Bytes(column)));
        Int64 value = 0;
        if (TryStrToInt64(text, value))
            return value;
        Extended number = 0;
        if (TryStrToFloat(text, number, ADOInvariantSettings()) && std::fabs(number) < 9.2e18 &&
            number == std::trunc(number))
            return static_cast<Int64>(number);
        ADORaiseBadValue(SInvalidIntegerValue, text, field);
    }
    }
}

// A whole number SQLite keeps as an integer (a NUMERIC column keeps every
// one so) from here on has more digits than a double is shown with, and past
// 2^53 it is not always a double at all: read as one, 1234567890123456789
// showed as 1.23456789012346E18 and was found as its neighbours. The float
// fields read it whole (GetFieldFloat); read as a double it raises.
constexpr Int64 ADOFloatWholeDigits = 1000000000000000; // 10^15

bool ADOBeyondFloatDigits(const TSqliteRow& row, Integer column)
{
    if (row.Kind(column) != skInteger)
        return false;
    const Int64 value = row.AsInt64(column);
    return value <= -ADOFloatWholeDigits || value >= ADOFloatWholeDigits;
}

double ADOCellFloat(const TSqliteRow& row, Integer column, const TField* field)
{
    const TSqliteCellKind kind = row.Kind(column);
    if (kind == skInteger) {
        if (ADOBeyondFloatDigits(row, column))
            ADORaiseBadValue(SADOWholeBeyondFloat, ADOCellText(row, column), field);
        return static_cast<double>(row.AsInt64(column));
    }
    if (kind == skFloat)
        return row.AsDouble(column);
    const String text = Trim(String(row.Bytes(column)));
    double number = 0;
    if (!TryStrToFloat(text, number, ADOInvariantSettings()))
        ADORaiseBadValue(SInvalidFloatValue, text, field);
    return number;
}

TDateTime ADOCellDateTime(const TSqliteRow& row, Integer column, const TField* field)
{
    const TSqliteCellKind kind = row.Kind(column);
    TDateTime value = 0;
    if (kind == skInteger || kind == skFloat) {
        // Other programs keep dates as numbers of their own (Unix seconds,
        // 1706659200): past the years 1 .. 9999 no date or time of day reads
        // them, and the texts show them as stored.
        value = row.AsDouble(column);
        if (!IsDateTimeInRange(value))
            ADORaiseBadValue(SInvalidDateTime, ADOCellText(row, column), field);
    } else if (!ADOParseIsoDateTime(Trim(String(row.Bytes(column))), value))
        ADORaiseBadValue(SInvalidDateTime, String(row.Bytes(column)), field);
    if (field->GetDataType() == ftDate)
        return DateOf(value);
    if (field->GetDataType() == ftTime)
        return TimeOf(value);
    return value;
}

bool ADOCellBoolean(const TSqliteRow& row, Integer column, const TField* field)
{
    const TSqliteCellKind kind = row.Kind(column);
    if (kind == skInteger || kind == skFloat)
        return row.AsDouble(column) != 0;
    const String text = Trim(String(row.Bytes(column)));
    if (SameText(text, "True") || text == "1")
        return true;
    if (SameText(text, "False") || text == "0")
        return false;
    ADORaiseBadValue(SInvalidBoolValue, text, field);
}

template <typename T> T ADONarrow(Int64 value, const TField* field)
{
    if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
        DatabaseValueErrorFmt(SFieldRangeError,
                              {double(value), field->GetFieldName(),
                               double(std::numeric_limits<T>::min()),
                               double(std::numeric_limits<T>::max())},
                              field->GetDataSet());
    return static_cast<T>(value);
}

Variant ADOCellVariant(const TSqliteRow& row, Integer column)
{
    switch (row.Kind(column)) {
    case skInteger:
        return Variant(static_cast<long long>(row.AsInt64(column)));
    case skFloat:
        return Variant(row.AsDouble(column));
    case skText:
    case skBlob:
        return Variant(String(row.Bytes(column)));
    default:
        return Null();
    }
}

// Writes a native value of `type` into the row's cell.
void ADOStoreNative(TSqliteRow& row, Integer column, TFieldType type, const void* buffer)
{
    switch (NativeKindOf(type)) {
    case TNativeKind::Text:
        row.SetText(column, *static_cast<const String*>(buffer));
        break;
    case TNativeKind::Bytes:
        row.SetBlob(column, *static_cast<const String*>(buffer));
        break;
    case TNativeKind::SmallInt:
        row.SetInt64(column, *static_cast<const SmallInt*>(buffer));
        break;
    case TNativeKind::Word:
        row.SetInt64(column, *static_cast<const Word*>(buffer));
        break;
    case TNativeKind::Integer:
        row.SetInt64(column, *static_cast<const Integer*>(buffer));
        break;
    case TNativeKind::Int64:
        row.SetInt64(column, *static_cast<const Int64*>(buffer));
        break;
    case TNativeKind::Boolean:
        row.SetInt64(column, *static_cast<const bool*>(buffer) ? 1 : 0);
        break;
    case TNativeKind::Float:
        row.SetDouble(column, *static_cast<const double*>(buffer));
        break;
    case TNativeKind::BCD:
        row.SetDouble(column, static_cast<const Currency*>(buffer)->ToDouble());
        break;
    case TNativeKind::DateTime:
        row.SetText(column, ADOFormatIsoDateTime(*static_cast<const TDateTime*>(buffer), type));
        break;
    case TNativeKind::Variant: {
        const Variant& value = *static_cast<const Variant*>(buffer);
        if (VarIsNull(value) || VarIsEmpty(value))
            row.SetNull(column);
        else if (VarIsOrdinal(value))
            row.SetInt64(column, value.AsInt64());
        else if (VarIsNumeric(value))
            row.SetDouble(column, value.AsDouble());
        else if (VarType(value) == varDate)
            row.SetText(column, ADOFormatIsoDateTime(value.AsDateTime(), ftDateTime));
        else
            row.SetText(column, value.AsString());
        break;
    }
    default:
        row.SetNull(column);
        break;
    }
}

// A text column's declared size counts characters as a wide string field
// does, in UTF-16 units. A longer text is refused: cut, it would be lost.
void ADOCheckTextFits(const TSqliteColumn& column, const TField* field, const String& text)
{
    const auto size = static_cast<std::size_t>(column.Size);
    if (column.Type != TSqliteColumnType::Text || size == 0 || text.size() <= size)
        return; // a UTF-8 text never has more units than bytes
    std::size_t units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        units += (byte & 0xC0) != 0x80 ? 1 : 0; // a character's first byte
        units += byte >= 0xF0 ? 1 : 0;          // beyond 16 bits: a surrogate pair
    }
    if (units > size)
        DatabaseErrorFmt(SFieldTextTooLong,
                         {field->GetFieldName(), column.Size, static_cast<Integer>(units)},
                         field->GetDataSet());
}

// SQLite keeps 64 bits in a column of any integer name (SMALLINT and
// TINYINT too): each is an ftLargeint field, whose record value holds them.
// An INTEGER PRIMARY KEY is the rowid itself, 64 bits: read-only and not
// required (InternalInitFieldDefs), given by SQLite when a new row leaves it
// Null. ftAutoInc is 32 bits.
TFieldType ADOFieldTypeOf(const TSqliteColumn& column)
{
    switch (column.Type) {
    case TSqliteColumnType::Integer:
    case TSqliteColumnType::SmallInt:
    case TSqliteColumnType::LargeInt:
        return ftLargeint;
    case TSqliteColumnType::Boolean:
        return ftBoolean;
    case TSqliteColumnType::Float:
        return ftFloat;
    case TSqliteColumnType::Currency:
        return ftCurrency;
    case TSqliteColumnType::Date:
        return ftDate;
    case TSqliteColumnType::Time:
        return ftTime;
    case TSqliteColumnType::DateTime:
        return ftDateTime;
    case TSqliteColumnType::Blob:
        return ftBlob;
    case TSqliteColumnType::Text:
        break;
    }
    return ftWideString;
}

TBookmark ADOBookmarkOf(Int64 rowId)
{
    TBookmark bookmark(sizeof rowId, '\0');
    std::memcpy(bookmark.data(), &rowId, sizeof rowId);
    return bookmark;
}

bool ADORowIdOf(const TBookmark& bookmark, Int64& rowId)
{
    if (bookmark.size() != sizeof rowId)
        return false;
    std::memcpy(&rowId, bookmark.data(), sizeof rowId);
    return true;
}

} // namespace

// One record buffer: the row's values (and rowid), which columns were
// written since it was read, and where it stands. A row copied from a block
// of a few columns holds only those (Read); it is made whole, the other
// columns read then, before anything but a read of a column it holds.
struct TADOTable::TRecord {
    TSqliteRow Row;
    std::shared_ptr<const TSqliteColumnSet> Read;
    std::vector<bool> Changed; // the columns written since the row was read
    bool AnyChanged = false;   // one of Changed is set
    TBookmarkFlag Flag = bfCurrent;
    bool Passing = false; // read from the filter's list of passing rows

    void MarkChanged(Integer column)
    {
        Changed[static_cast<std::size_t>(column)] = true;
        AnyChanged = true;
    }
    // None written, for a row of `columns` (a walk's every record: mostly
    // nothing to do).
    void ClearChanged(std::size_t columns)
    {
        if (AnyChanged || Changed.size() != columns) {
            Changed.assign(columns, false);
            AnyChanged = false;
        }
    }
};

TADOTable::TRecord& TADOTable::RecordOf(TRecordBuffer Buffer)
{
    return *reinterpret_cast<TRecord*>(Buffer);
}

// ---- 2. Properties ----------------------------------------------------------

TADOTable::TADOTable(TComponent* AOwner) : TDataSet(AOwner) {}

TADOTable::~TADOTable()
{
    // Closed here, while the table's own overrides still exist.
    try {
        Close();
    } catch (...) {
        // A destructor cannot report; the cursor is freed regardless.
    }
    FView.reset();
    FTable.reset();
    if (FConnection) {
        FConnection->UnRegisterDataSet(this);
        FConnection->RemoveFreeNotification(this);
        FConnection = nullptr;
    }
}

void TADOTable::Publish(TPublisher<TADOTable>& p)
{
    STATION_PROPERTY(p, Connection);
    STATION_PROPERTY(p, CursorLocation).Default(clUseClient);
    STATION_PROPERTY(p, CursorType).Default(ctKeyset);
    STATION_PROPERTY(p, LockType).Default(ltOptimistic);
    STATION_PROPERTY(p, ReadOnly).Default(false);
    STATION_PROPERTY(p, TableName);
}

void TADOTable::SetConnection(TADOConnection* Value)
{
    if (Value == FConnection)
        return;
    CheckInactive();
    if (FConnection) {
        FConnection->UnRegisterDataSet(this);
        FConnection->RemoveFreeNotification(this);
    }
    FConnection = Value;
    if (FConnection) {
        FConnection->RegisterDataSet(this);
        FConnection->FreeNotification(this);
    }
}

void TADOTable::SetTableName(const WideString& Value)
{
    if (Value == FTableName)
        return;
    CheckInactive();
    FTableName = Value;
}

void TADOTable::SetLockType(TLockType Value)
{
    CheckInactive();
    FLockType = Value;
}

void TADOTable::SetReadOnly(bool Value)
{
    CheckInactive();
    FReadOnly = Value;
}

bool TADOTable::GetCanModify() const
{
    return !FReadOnly && FLockType != ltReadOnly && !(FConnection && FConnection->IsReadOnly());
}

void TADOTable::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FConnection) {
        // The connection closed this table before it went.
        FView.reset();
        FTable.reset();
        FConnection = nullptr;
    }
}

std::size_t TADOTable::MemoryUsed() const
{
    return FTable ? FTable->MemoryUsed() : 0;
}

TSqliteTable& TADOTable::Table() const
{
    if (!FTable)
        DatabaseError(SDataSetClosed, this);
    return *FTable;
}

Integer TADOTable::ColumnOf(const TField* Field) const
{
    const Integer column = Field->GetFieldNo() - 1;
    return FTable && column >= 0 && column < static_cast<Integer>(FTable->Columns().size()) ? column
                                                                                            : -1;
}

// ---- 3. The cursor and record buffers ---------------------------------------

void TADOTable::InternalOpen()
{
    if (!FConnection)
        DatabaseError(SADOMissingConnection, this);
    const String tableName = Utf16ToUtf8(FTableName);
    if (Trim(tableName).empty())
        DatabaseError(SADOMissingTableName, this);
    if (!FConnection->GetConnected())
        FConnection->Open();
    auto table = std::make_unique<TSqliteTable>(*FConnection->GetDatabase(), tableName);
    table->Load();
    FView.reset();
    FTable = std::move(table);
    FCursor = -1;
}

void TADOTable::InternalClose()
{
    FView.reset();
    FTable.reset();
    FCursor = -1;
    if (FConnection)
        FConnection->DataSetClosed(this);
}

void TADOTable::InternalInitFieldDefs()
{
    TFieldDefs* defs = GetFieldDefs();
    defs->Clear();
    for (const TSqliteColumn& column : Table().Columns()) {
        const TFieldType type = ADOFieldTypeOf(column);
        // A NOT NULL column with a default, or the rowid, need not be given.
        const bool required =
            column.NotNull && !column.HasDefault && !column.RowIdAlias && !column.Generated;
        defs->Add(column.Name, type, 0, required);
        TFieldDef* def = defs->GetItems(defs->GetCount() - 1);
        // Text of no declared size, or of one larger than a string field
        // takes, has no limit in the field: the table holds it to the
        // declared size itself (SetFieldData).
        if (type == ftWideString)
            def->SetSize(column.Size <= dsMaxStringSize ? column.Size : 0);
        if (column.RowIdAlias || column.Generated)
            def->SetAttributes(def->GetAttributes() + TFieldAttributes{faReadonly});
    }
}

TRecordBuffer TADOTable::AllocRecordBuffer()
{
    return reinterpret_cast<TRecordBuffer>(std::make_unique<TRecord>().release());
}

void TADOTable::FreeRecordBuffer(TRecordBuffer& Buffer)
{
    std::unique_ptr<TRecord>(reinterpret_cast<TRecord*>(Buffer)).reset();
    Buffer = nullptr;
}

void TADOTable::InternalFirst()
{
    FCursor = -1;
}

void TADOTable::InternalLast()
{
    FCursor = CursorRowCount();
}

TGetResult TADOTable::GetRecord(TRecordBuffer Buffer, TGetMode GetMode, bool DoCheck)
{
    // Rows are asked about one position at a time, so that moving through
    // the front of a big table never reads the rest of its rowids.
    switch (GetMode) {
    case gmNext:
        if (!CursorHasRow(FCursor + 1)) {
            FCursor = CursorRowCount();
            return grEOF;
        }
        ++FCursor;
        break;
    case gmPrior:
        if (FCursor <= 0) {
            FCursor = -1;
            return grBOF;
        }
        FCursor = CursorHasRow(FCursor - 1) ? FCursor - 1 : CursorRowCount() - 1;
        break;
    case gmCurrent:
        if (!CursorHasRow(FCursor)) {
            if (DoCheck)
                DatabaseError(SRecordNotFound, this);
            return grError;
        }
        break;
    }
    TRecord& record = RecordOf(Buffer);
    const TSqliteTable::TRowAsRead read =
        FView ? FView->RowAsRead(FCursor) : FTable->RowAsRead(FCursor);
    record.Row = read.Row; // reuses the buffer's storage
    if (record.Read != read.Read)
        record.Read = read.Read;
    record.Passing = FView != nullptr;
    record.ClearChanged(FTable->Columns().size());
    record.Flag = bfCurrent;
    return grOK;
}

void TADOTable::InternalInitRecord(TRecordBuffer Buffer)
{
    TRecord& record = RecordOf(Buffer);
    const Integer columns = static_cast<Integer>(Table().Columns().size());
    record.Row = TSqliteRow(columns);
    record.Read.reset();
    record.Passing = false;
    record.ClearChanged(static_cast<std::size_t>(columns));
}

TSqliteRow& TADOTable::WholeRow(TRecord& Record) const
{
    if (Record.Read) {
        TSqliteRow whole;
        whole.Widen(Record.Row, Record.Read->Columns, static_cast<Integer>(FTable->Columns().size()));
        Record.Row = std::move(whole);
        Record.Read.reset();
    }
    return Record.Row;
}

const TSqliteRow* TADOTable::CellOf(TField* Field, Integer& Cell)
{
    const TRecordBuffer active = GetActiveRecordBuffer();
    const Integer column = ColumnOf(Field);
    if (!active || column < 0)
        return nullptr;
    TRecord& record = RecordOf(active);
    FTable->UseColumn(column);
    if (record.Read) {
        Cell = record.Read->Slots[static_cast<std::size_t>(column)];
        if (Cell >= 0)
            return &record.Row;
        WholeRow(record);
    }
    TSqliteRow& row = record.Row;
    if (column >= row.ColumnCount())
        return nullptr;
    if (row.IsAbsent(column)) {
        const Integer passing = record.Passing && FView ? FView->IndexOfRowId(row.GetRowId()) : -1;
        if (passing >= 0)
            FView->FillAbsent(row, passing);
        else
            FTable->FillAbsent(row);
        FTable->UseColumn(column);
    }
    Cell = column;
    return &row;
}

bool TADOTable::GetFieldData(TField* Field, void* Buffer)
{
    Integer column = -1;
    const TSqliteRow* read = CellOf(Field, column);
    if (!read || read->IsNull(column))
        return false;
    if (!Buffer)
        return true;
    const TSqliteRow& row = *read;
    switch (NativeKindOf(Field->GetDataType())) {
    case TNativeKind::Text:
        ADOReadCellText(row, column, *static_cast<String*>(Buffer));
        break;
    case TNativeKind::Bytes:
        // A number other programs keep in a BLOB column is its text, as
        // SQLite gives a number asked for as bytes; it read as no bytes, and a
        // typed copy carried nothing.
        if (row.Kind(column) == skInteger || row.Kind(column) == skFloat)
            *static_cast<String*>(Buffer) = ADOCellText(row, column);
        else
            *static_cast<String*>(Buffer) = String(row.Bytes(column));
        break;
    case TNativeKind::SmallInt:
        *static_cast<SmallInt*>(Buffer) =
            ADONarrow<SmallInt>(ADOCellInteger(row, column, Field), Field);
        break;
    case TNativeKind::Word:
        *static_cast<Word*>(Buffer) = ADONarrow<Word>(ADOCellInteger(row, column, Field), Field);
        break;
    case TNativeKind::Integer:
        *static_cast<Integer*>(Buffer) =
            ADONarrow<Integer>(ADOCellInteger(row, column, Field), Field);
        break;
    case TNativeKind::Int64:
        *static_cast<Int64*>(Buffer) = ADOCellInteger(row, column, Field);
        break;
    case TNativeKind::Boolean:
        *static_cast<bool*>(Buffer) = ADOCellBoolean(row, column, Field);
        break;
    case TNativeKind::Float:
        *static_cast<double*>(Buffer) = ADOCellFloat(row, column, Field);
        break;
    case TNativeKind::BCD:
        // Other programs keep amounts past a Currency's range (sqlite3 keeps
        // 922337203685477.5807 as the REAL 922337203685477.625): they show
        // as stored, as a text that is no number does.
        if (!Currency::TryFromDouble(ADOCellFloat(row, column, Field),
                                     *static_cast<Currency*>(Buffer)))
            ADORaiseBadValue(SADOBeyondCurrency, ADOCellText(row, column), Field);
        break;
    case TNativeKind::DateTime:
        *static_cast<TDateTime*>(Buffer) = ADOCellDateTime(row, column, Field);
        break;
    case TNativeKind::Variant:
        *static_cast<Variant*>(Buffer) = ADOCellVariant(row, column);
        break;
    case TNativeKind::None:
        return false;
    }
    return true;
}

void TADOTable::SetFieldWhole(TField* Field, Int64 Value)
{
    // The integer itself, which the file keeps as such where the column's
    // affinity converts nothing (NUMERIC): bound as the double, 2^63-1 was
    // stored as a REAL rounded to 2^63.
    const double nearest = static_cast<double>(Value);
    SetFieldData(Field, &nearest);
    const TRecordBuffer active = GetActiveRecordBuffer();
    const Integer column = ColumnOf(Field);
    if (active && column >= 0)
        RecordOf(active).Row.SetInt64(column, Value); // made whole by SetFieldData
}

bool TADOTable::GetFieldFloat(TField* Field, TFloatFieldValue& Value)
{
    Integer column = -1;
    const TSqliteRow* row = CellOf(Field, column);
    Value = TFloatFieldValue();
    if (!row || row->IsNull(column))
        return false;
    if (NativeKindOf(Field->GetDataType()) != TNativeKind::Float) {
        // A REAL an INTEGER column keeps (other programs write 0.1 there), or
        // a BCD field's one past a Currency, is its double to the last bit;
        // its stored text has 15 digits.
        const TFieldType type = Field->GetDataType();
        Currency amount;
        if (row->Kind(column) == skFloat &&
            (IsWholeNumberKind(type) ||
             (NativeKindOf(type) == TNativeKind::BCD &&
              !Currency::TryFromDouble(row->AsDouble(column), amount)))) {
            Value.Value = row->AsDouble(column);
            return true;
        }
        return inherited::GetFieldFloat(Field, Value);
    }
    if (ADOBeyondFloatDigits(*row, column)) {
        Value.IsWhole = true;
        Value.Whole = row->AsInt64(column);
        Value.Value = static_cast<double>(Value.Whole);
        return true;
    }
    Value.Value = ADOCellFloat(*row, column, Field);
    return true;
}

bool TADOTable::GetFieldStoredText(TField* Field, String& Text)
{
    Integer column = -1;
    const TSqliteRow* row = CellOf(Field, column);
    if (!row || row->IsNull(column))
        return false;
    ADOReadCellText(*row, column, Text);
    return true;
}

bool TADOTable::GetFieldStoredReal(TField* Field, double& Value)
{
    Integer column = -1;
    const TSqliteRow* row = CellOf(Field, column);
    if (!row || row->IsNull(column) || row->Kind(column) != skFloat)
        return false;
    Value = row->AsDouble(column);
    return true;
}

void TADOTable::SetFieldData(TField* Field, const void* Buffer)
{
    const TRecordBuffer active = GetActiveRecordBuffer();
    const Integer column = ColumnOf(Field);
    if (!active || column < 0)
        return;
    // The rowid keeps the row's identity: it is given on insert or not at all.
    if (GetState() == dsEdit && FTable->Columns()[static_cast<std::size_t>(column)].RowIdAlias)
        DatabaseErrorFmt(SFieldReadOnly, {Field->GetFieldName()}, this);
    if (Buffer && NativeKindOf(Field->GetDataType()) == TNativeKind::Text)
        ADOCheckTextFits(FTable->Columns()[static_cast<std::size_t>(column)], Field,
                         *static_cast<const String*>(Buffer));
    TRecord& record = RecordOf(active);
    TSqliteRow& row = WholeRow(record);
    if (Buffer)
        ADOStoreNative(row, column, Field->GetDataType(), Buffer);
    else
        row.SetNull(column);
    record.MarkChanged(column);
}

// ---- 4. Editing ---------------------------------------------------------------

void TADOTable::InternalPost()
{
    if (GetState() != dsEdit) {
        inherited::InternalPost();
        return;
    }
    TRecord& record = RecordOf(GetActiveRecordBuffer());
    WholeRow(record);
    if (record.Row.HasAbsent())
        Table().FillAbsent(record.Row); // the row is cached whole again after the write
    const bool filtering = IsFiltering();
    const Integer position =
        filtering ? Table().IndexOfRowId(CursorRowId(FCursor)) : FCursor;
    Table().Update(position, record.Row, record.Changed);
    record.ClearChanged(record.Changed.size());
    // A row the filter no longer passes leaves the list; the next one is current.
    if (filtering && !View().Passes(record.Row))
        View().Erase(FCursor);
    else if (filtering)
        View().Updated(FCursor, record.Row);
}

void TADOTable::InternalAddRecord(TRecordBuffer Buffer, bool /*Append*/)
{
    // Rows stand in rowid order, so a new row goes where its rowid puts it:
    // at the end, whether it was appended or inserted.
    TRecord& record = RecordOf(Buffer);
    WholeRow(record);
    FCursor = Table().Insert(record.Row, record.Changed);
    record.ClearChanged(record.Changed.size());
    record.Flag = bfCurrent;
    if (!IsFiltering())
        return;
    // One the filter does not pass is not shown: the cursor stands past the end.
    View().Inserted(record.Row);
    FCursor = View().IndexOfRowId(record.Row.GetRowId());
    if (FCursor < 0)
        FCursor = View().Count();
}

void TADOTable::InternalDelete()
{
    TSqliteTable& table = Table();
    if (IsFiltering()) {
        table.Delete(table.IndexOfRowId(CursorRowId(FCursor)));
        View().Erase(FCursor);
    } else {
        table.Delete(FCursor);
    }
    if (!CursorHasRow(FCursor))
        FCursor = CursorRowCount() - 1;
}

void TADOTable::InternalRefresh()
{
    // Keep the cursor on its row, or on the row that now follows it.
    const bool onRow = CursorHasRow(FCursor);
    const Int64 rowId = onRow ? CursorRowId(FCursor) : 0;
    const bool atEnd = FCursor >= 0 && !onRow;
    FView.reset();
    Table().Load();
    if (onRow) {
        FCursor = CursorLowerBound(rowId);
        if (!CursorHasRow(FCursor))
            FCursor = CursorRowCount() - 1;
    } else {
        FCursor = atEnd ? CursorRowCount() : -1;
    }
}

void TADOTable::FilterChanged()
{
    FView.reset();
    inherited::FilterChanged();
}

TSqliteFilteredRows& TADOTable::View()
{
    if (!FView)
        FView = MakeView();
    return *FView;
}

std::unique_ptr<TSqliteFilteredRows> TADOTable::MakeView()
{
    TSqliteTable& table = Table();
    if (GetFiltered() && !GetOnFilterRecord() && !HasAcceptRecord()) {
        auto expression = std::make_unique<TFilterExpression>(GetFilter(), GetFilterOptions());
        expression->Bind([this](const String& name) -> TVarType {
            const TField* field = FindField(name);
            return field ? VarTypeOfFieldType(field->GetDataType()) : varEmpty;
        });
        const auto fieldOf = [&](Integer index) {
            const TField* field = FindField(expression->FieldNames()[static_cast<std::size_t>(index)]);
            const Integer column = field && field->GetFieldKind() == fkData ? ColumnOf(field) : -1;
            if (column < 0)
                return TFilterSqlField{};
            const TSqliteColumn& sqlColumn = table.Columns()[static_cast<std::size_t>(column)];
            TFilterSqlField result{SqliteQuoteName(sqlColumn.Name), TFilterSqlKind::Column};
            const TFieldType type = field->GetDataType();
            const bool numeric = sqlColumn.Affinity == TSqliteAffinity::Integer ||
                                 sqlColumn.Affinity == TSqliteAffinity::Real ||
                                 sqlColumn.Affinity == TSqliteAffinity::Numeric;
            if (NativeKindOf(type) == TNativeKind::Text)
                result.Kind = TFilterSqlKind::Text;
            else if (numeric && (type == ftInteger || type == ftLargeint || type == ftAutoInc ||
                                 type == ftFloat))
                result.Kind = TFilterSqlKind::Number;
            return result;
        };
        TFilterSql sql;
        if (expression->ToSql(fieldOf, 4, sql)) {
            Integer rowIdAlias = -1;
            for (std::size_t i = 0; i < expression->FieldNames().size(); ++i) {
                const TField* field = FindField(expression->FieldNames()[i]);
                const Integer column = field && field->GetFieldKind() == fkData ? ColumnOf(field) : -1;
                if (column >= 0 && table.Columns()[static_cast<std::size_t>(column)].RowIdAlias &&
                    fieldOf(static_cast<Integer>(i)).Kind == TFilterSqlKind::Number)
                    rowIdAlias = static_cast<Integer>(i);
            }
            return std::make_unique<TSqliteFilteredRows>(table, std::move(expression),
                                                         std::move(sql), rowIdAlias);
        }
    }
    return std::make_unique<TSqliteFilteredRows>(table, [this](const TSqliteRow& row) {
        return RecordPassesFilter([&row](TRecordBuffer Buffer) {
            TRecord& record = RecordOf(Buffer);
            record.Row = row;
            record.Read.reset();
            record.Passing = false;
            record.ClearChanged(static_cast<std::size_t>(row.ColumnCount()));
            record.Flag = bfCurrent;
        });
    });
}

bool TADOTable::FilterRunsInSqlite()
{
    return FTable && IsFiltering() && View().BySql();
}

bool TADOTable::CursorHasRow(Integer position)
{
    return IsFiltering() ? View().HasRow(position) : Table().HasRow(position);
}

Integer TADOTable::CursorRowCount()
{
    return IsFiltering() ? View().Count() : Table().RowCount();
}

Int64 TADOTable::CursorRowId(Integer position)
{
    return IsFiltering() ? View().RowIdAt(position) : Table().RowIdAt(position);
}

Integer TADOTable::CursorLowerBound(Int64 rowId)
{
    return IsFiltering() ? View().LowerBoundOfRowId(rowId) : Table().LowerBoundOfRowId(rowId);
}

void TADOTable::Requery()
{
    CheckActive();
    Refresh();
}

void TADOTable::ConnectionRolledBack()
{
    if (!FTable)
        return;
    if (GetState() == dsBrowse)
        Refresh();
    else
        InternalRefresh(); // the pending edit keeps its buffer
}

// ---- 5. Bookmarks, positions and counts -------------------------------------

bool TADOTable::LocateRecord(const String& KeyFields, const Variant& KeyValues,
                             TLocateOptions Options, bool SyncCursor)
{
    // One text or integer field of the table and one key: SQLite walks the
    // column, each value read as the field reads it and compared as the walk
    // over records compares it. Any other search walks records.
    TField* field = FTable && !VarIsArray(KeyValues) && !VarIsNull(KeyValues) &&
                            !VarIsEmpty(KeyValues)
                        ? FindField(KeyFields)
                        : nullptr;
    if (!field || field->GetFieldKind() != fkData || ColumnOf(field) < 0)
        return TDataSet::LocateRecord(KeyFields, KeyValues, Options, SyncCursor);
    TSqliteTable::TCellTest test;
    const TFieldType type = field->GetDataType();
    const TNativeKind kind = NativeKindOf(type);
    try {
        if (type == ftString || type == ftWideString) {
            const bool ignoreCase = Options.Contains(loCaseInsensitive);
            const bool partial = Options.Contains(loPartialKey);
            String wanted = ignoreCase ? AnsiUpperCase(VarToStr(KeyValues)) : VarToStr(KeyValues);
            test = [wanted = std::move(wanted), ignoreCase, partial](const TSqliteRow& cell) {
                switch (cell.Kind(0)) {
                case skNull:
                    return false;
                case skText:
                    return DataSetTextKeyMatches(cell.Bytes(0), wanted, ignoreCase, partial);
                default:
                    return DataSetTextKeyMatches(ADOCellText(cell, 0), wanted, ignoreCase, partial);
                }
            };
        } else if (kind == TNativeKind::SmallInt || kind == TNativeKind::Word ||
                   kind == TNativeKind::Integer || kind == TNativeKind::Int64) {
            // A key that is not whole can only be a number stored as it is
            // (2.6 in an INTEGER column): the walk compares the values read.
            const double number = VarAsType(KeyValues, varDouble).AsDouble();
            if (number != std::trunc(number))
                return TDataSet::LocateRecord(KeyFields, KeyValues, Options, SyncCursor);
            const Int64 wanted = VarAsType(KeyValues, VarTypeOfFieldType(type)).AsInt64();
            test = [wanted, kind, field](const TSqliteRow& cell) {
                if (cell.IsNull(0))
                    return false;
                try {
                    const Int64 value = ADOCellInteger(cell, 0, field);
                    switch (kind) {
                    case TNativeKind::SmallInt: ADONarrow<SmallInt>(value, field); break;
                    case TNativeKind::Word: ADONarrow<Word>(value, field); break;
                    case TNativeKind::Integer: ADONarrow<Integer>(value, field); break;
                    default: break;
                    }
                    return value == wanted;
                } catch (const Exception&) {
                    return false; // a value the field cannot read matches nothing
                }
            };
        } else {
            return TDataSet::LocateRecord(KeyFields, KeyValues, Options, SyncCursor);
        }
    } catch (const Exception&) {
        // A key that cannot be taken to the field's kind: as the walk finds it.
        return TDataSet::LocateRecord(KeyFields, KeyValues, Options, SyncCursor);
    }
    // A passing row counts only where the cursor lists it: rows another
    // program added since the snapshot, or that the filter does not pass, are
    // passed over.
    const Integer column = ColumnOf(field);
    Int64 from = std::numeric_limits<Int64>::min();
    std::optional<Int64> rowId;
    for (;;) {
        try {
            rowId = FTable->NextRowWhere(column, test, from);
        } catch (const ESqliteError&) {
            // The column may be gone (another connection dropped it): the
            // walk over records reads it as Null.
            return TDataSet::LocateRecord(KeyFields, KeyValues, Options, SyncCursor);
        }
        if (!rowId)
            return false;
        const Integer position =
            IsFiltering() ? View().IndexOfRowId(*rowId) : FTable->IndexOfRowId(*rowId);
        if (position >= 0) {
            if (SyncCursor) {
                FCursor = position;
                CursorPosChanged();
            }
            return true;
        }
        if (*rowId == std::numeric_limits<Int64>::max())
            return false;
        from = *rowId + 1;
    }
}

void TADOTable::InternalGotoBookmark(const TBookmark& Bookmark)
{
    Int64 rowId = 0;
    Integer position = -1;
    if (ADORowIdOf(Bookmark, rowId))
        position = IsFiltering() ? View().IndexOfRowId(rowId) : Table().IndexOfRowId(rowId);
    if (position < 0)
        DatabaseError(SRecordNotFound, this);
    FCursor = position;
}

void TADOTable::InternalSetToRecord(TRecordBuffer Buffer)
{
    const TRecord& record = RecordOf(Buffer);
    if (record.Flag == bfCurrent)
        InternalGotoBookmark(ADOBookmarkOf(record.Row.GetRowId()));
}

void TADOTable::GetBookmarkData(TRecordBuffer Buffer, TBookmark& Data) const
{
    Data = ADOBookmarkOf(RecordOf(Buffer).Row.GetRowId());
}

void TADOTable::SetBookmarkData(TRecordBuffer Buffer, const TBookmark& Data)
{
    Int64 rowId = 0;
    if (ADORowIdOf(Data, rowId))
        RecordOf(Buffer).Row.SetRowId(rowId);
}

TBookmarkFlag TADOTable::GetBookmarkFlag(TRecordBuffer Buffer) const
{
    return RecordOf(Buffer).Flag;
}

void TADOTable::SetBookmarkFlag(TRecordBuffer Buffer, TBookmarkFlag Value)
{
    RecordOf(Buffer).Flag = Value;
}

Integer TADOTable::CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) const
{
    if (Bookmark1.empty() || Bookmark2.empty())
        return Bookmark1.empty() == Bookmark2.empty() ? 0 : Bookmark1.empty() ? -1 : 1;
    Int64 rowId1 = 0;
    Int64 rowId2 = 0;
    if (!ADORowIdOf(Bookmark1, rowId1) || !ADORowIdOf(Bookmark2, rowId2)) {
        // Not ours: any fixed order will do.
        const Integer order = CompareStr(Bookmark1, Bookmark2);
        return order < 0 ? -1 : order > 0 ? 1 : 0;
    }
    // Rows stand in rowid order.
    return rowId1 < rowId2 ? -1 : rowId1 > rowId2 ? 1 : 0;
}

bool TADOTable::BookmarkValid(const TBookmark& Bookmark) const
{
    Int64 rowId = 0;
    return FTable && ADORowIdOf(Bookmark, rowId) && FTable->IndexOfRowId(rowId) >= 0;
}

Integer TADOTable::GetRecNo() const
{
    CheckActive();
    const TRecordBuffer active = GetActiveRecordBuffer();
    if (!active || RecordOf(active).Flag != bfCurrent)
        return -1;
    const Int64 rowId = RecordOf(active).Row.GetRowId();
    auto* self = const_cast<TADOTable*>(this);
    const Integer position =
        IsFiltering() ? self->View().IndexOfRowId(rowId) : FTable->IndexOfRowId(rowId);
    return position < 0 ? -1 : position + 1;
}

void TADOTable::SetRecNo(Integer Value)
{
    CheckActive();
    CheckBrowseMode();
    if (!CursorHasRow(0))
        return;
    Value = std::max(Value, 1);
    if (!CursorHasRow(Value - 1))
        Value = CursorRowCount();
    if (Value == GetRecNo())
        return;
    DoBeforeScroll();
    FCursor = Value - 1;
    Resync({rmCenter});
    DoAfterScroll();
}

bool TADOTable::IsRecordCountReady() const
{
    if (!FTable)
        return true;
    return IsFiltering() ? FView && FView->AllRead() : FTable->AllRowIdsRead();
}

bool TADOTable::CountRecordsStep()
{
    if (!FTable)
        return true;
    return IsFiltering() ? View().ReadStep() : FTable->ReadRowIdsStep();
}

Integer TADOTable::GetRecordCount() const
{
    CheckActive();
    return const_cast<TADOTable*>(this)->CursorRowCount();
}
