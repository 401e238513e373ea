#include "grid/DBGridEhImpExp/XlsExport.h"

#include "platform/db/DB.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Conversions.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace {

constexpr Word BofRecord = 0x0809;
constexpr Word CodePageRecord = 0x0042;
constexpr Word LabelRecord = 0x0204;
constexpr Word NumberRecord = 0x0203;
constexpr Word RkRecord = 0x027E;
constexpr Word BlankRecord = 0x0201;
constexpr Word EofRecord = 0x000A;

constexpr Integer SheetRows = 65536;
constexpr std::size_t LongestLabel = 65527; // a record's 16-bit length less the cell header

// An RK value holds a 30-bit integer.
constexpr Int64 RkMin = -536870912;
constexpr Int64 RkMax = 536870911;

// Past 2^53 not every whole number is a double: a number cell would round it.
constexpr Int64 EveryWhole = Int64(1) << 53;

void PutWord(char*& Out, Word Value)
{
    *Out++ = static_cast<char>(Value & 0xFF);
    *Out++ = static_cast<char>(Value >> 8);
}

void PutDWord(char*& Out, uint32_t Value)
{
    PutWord(Out, static_cast<Word>(Value & 0xFFFF));
    PutWord(Out, static_cast<Word>(Value >> 16));
}

bool IsIntegerCellType(TFieldType Type)
{
    return Type == ftSmallint || Type == ftInteger || Type == ftWord || Type == ftAutoInc;
}

bool IsNumberCellType(TFieldType Type)
{
    return Type == ftFloat || Type == ftCurrency || Type == ftBCD || Type == ftFMTBcd;
}

// Whether a float kind's value is a whole number past 2^53 that its dataset
// keeps as an integer (a SQLite NUMERIC column's 2^63-1, 2^53 + 1), which
// AsFloat reads as the nearest double.
bool IsKeptWholePastDoubles(const TField* Field)
{
    if (VarType(Field->GetAsVariant()) != varInt64)
        return false;
    const Int64 whole = Field->GetAsLargeInt();
    return whole < -EveryWhole || whole > EveryWhole;
}

// Whether Total is a whole number no double holds (1e16 + 1): as a number
// cell it would be the double next to it.
bool IsWholePastDoubles(const TSumTotal& Total)
{
    if (Total.Scaled % Currency::Scale != 0)
        return false;
    const __int128 whole = Total.Scaled / Currency::Scale;
    return static_cast<__int128>(static_cast<double>(whole)) != whole;
}

} // namespace

void TDBGridEhExportAsXLS::ExportToStream(TStream* Stream, bool IsExportAll)
{
    FCol = 0;
    FRow = 0;
    inherited::ExportToStream(Stream, IsExportAll);
}

void TDBGridEhExportAsXLS::WritePrefix()
{
    char record[18];
    char* out = record;
    PutWord(out, BofRecord);
    PutWord(out, 8);
    for (const Word w : {Word(0x0000), Word(0x0010), Word(0), Word(0)})
        PutWord(out, w);
    // The code page of the texts, so a reader sees the right characters.
    PutWord(out, CodePageRecord);
    PutWord(out, 2);
    PutWord(out, 936);
    GetStream()->Write(record, sizeof record);
}

void TDBGridEhExportAsXLS::WriteSuffix()
{
    const char record[4] = {static_cast<char>(EofRecord), 0, 0, 0};
    GetStream()->Write(record, sizeof record);
}

void TDBGridEhExportAsXLS::IncColRow()
{
    if (FCol + 1 == GetExpCols()->GetCount()) {
        ++FRow;
        FCol = 0;
    } else {
        ++FCol;
    }
}

void TDBGridEhExportAsXLS::PutCellHeader(const char* Operation, Word RecordId, Word Length)
{
    if (FRow >= SheetRows)
        RaiseExportError(Operation, "a sheet holds at most " + IntToStr(SheetRows) + " rows");
    char header[10];
    char* out = header;
    PutWord(out, RecordId);
    PutWord(out, Length);
    PutWord(out, static_cast<Word>(FRow));
    PutWord(out, static_cast<Word>(FCol));
    PutWord(out, 0); // format index
    GetStream()->Write(header, sizeof header);
}

void TDBGridEhExportAsXLS::WriteBlankCell(const char* Operation)
{
    PutCellHeader(Operation, BlankRecord, 6);
    IncColRow();
}

void TDBGridEhExportAsXLS::WriteIntegerCell(const char* Operation, Int64 Value)
{
    if (Value < RkMin || Value > RkMax) {
        WriteNumberCell(Operation, static_cast<double>(Value)); // exact in a double
        return;
    }
    PutCellHeader(Operation, RkRecord, 10);
    char body[4];
    char* out = body;
    PutDWord(out, static_cast<uint32_t>(Value * 4 + 2)); // 64-bit arithmetic, then its low bits
    GetStream()->Write(body, sizeof body);
    IncColRow();
}

void TDBGridEhExportAsXLS::WriteNumberCell(const char* Operation, double Value)
{
    PutCellHeader(Operation, NumberRecord, 14);
    uint64_t bits = 0;
    std::memcpy(&bits, &Value, sizeof bits);
    char body[8];
    char* out = body;
    PutDWord(out, static_cast<uint32_t>(bits & 0xFFFFFFFFu));
    PutDWord(out, static_cast<uint32_t>(bits >> 32));
    GetStream()->Write(body, sizeof body);
    IncColRow();
}

void TDBGridEhExportAsXLS::WriteTextCell(const char* Operation, const String& Text)
{
    String bytes = Utf8ToCodePage936(Text);
    bytes.resize(CodePage936CharBoundary(bytes, LongestLabel));
    const Word count = static_cast<Word>(bytes.size());
    PutCellHeader(Operation, LabelRecord, static_cast<Word>(8 + count));
    char countField[2];
    char* out = countField;
    PutWord(out, count);
    GetStream()->Write(countField, sizeof countField);
    if (count > 0)
        GetStream()->Write(bytes.data(), count);
    IncColRow();
}

void TDBGridEhExportAsXLS::WriteTitle(TColumnsEhList& ColumnsList)
{
    for (Integer i = 0; i < ColumnsList.GetCount(); ++i)
        WriteTextCell("WriteTitle", ColumnsList[i]->GetTitle()->GetCaption());
}

void TDBGridEhExportAsXLS::WriteDataCell(TColumnEh* Column, TColCellParamsEh* FColCellParamsEh)
{
    static constexpr const char* operation = "WriteDataCell";
    TField* field = Column->GetField();
    if (!field)
        WriteBlankCell(operation);
    else if (Column->GetColumnType() == ctKeyPickList)
        WriteTextCell(operation, FColCellParamsEh->Text);
    else if (field->GetIsNull())
        WriteBlankCell(operation);
    else if (IsIntegerCellType(field->GetDataType()) || IsNumberCellType(field->GetDataType())) {
        // A stored value the field cannot read as a number (text in an
        // INTEGER column) is written as the text the cell shows.
        std::optional<Integer> whole;
        std::optional<double> number;
        try {
            if (IsIntegerCellType(field->GetDataType()))
                whole = field->GetAsInteger();
            else
                number = field->GetAsFloat();
        } catch (const EDatabaseValueError&) {
        }
        // A whole number past 2^53 kept as an integer is written as the text
        // the cell shows, as an ftLargeint's is: a number cell would round
        // it. A REAL past 2^53 is the double it is.
        if (whole)
            WriteIntegerCell(operation, *whole);
        else if (number && !(std::fabs(*number) >= static_cast<double>(EveryWhole) &&
                             IsKeptWholePastDoubles(field)))
            WriteNumberCell(operation, *number);
        else
            WriteTextCell(operation, FColCellParamsEh->Text);
    } else if (field->GetDataType() == ftLargeint) {
        // A 64-bit integer (SQLite's INTEGER) is a number where the sheet
        // holds it exactly, else the text the cell shows.
        std::optional<Int64> big;
        try {
            big = field->GetAsLargeInt();
        } catch (const EDatabaseValueError&) {
        }
        if (big && *big >= std::numeric_limits<Integer>::min() &&
            *big <= std::numeric_limits<Integer>::max())
            WriteIntegerCell(operation, static_cast<Integer>(*big));
        else if (big && *big >= -EveryWhole && *big <= EveryWhole)
            WriteNumberCell(operation, static_cast<double>(*big));
        else
            WriteTextCell(operation, FColCellParamsEh->Text);
    } else
        WriteTextCell(operation, FColCellParamsEh->Text);
}

void TDBGridEhExportAsXLS::WriteFooterCell(Integer DataCol, Integer Row, TColumnEh* Column, TFont*,
                                           TColor, TAlignment, const String& Text)
{
    static constexpr const char* operation = "WriteFooterCell";
    TColumnFooterEh* footer = Column->UsedFooter(Row);
    const TFooterValueType type = footer->GetValueType();
    const auto index = static_cast<std::size_t>(Row * GetExpCols()->GetCount() + DataCol);
    if (GetFooterValueOutOfRange(index)) {
        WriteBlankCell(operation);
        return;
    }
    if (type != fvtSum && type != fvtCount) {
        WriteTextCell(operation, Text);
        return;
    }
    // A sum of whole values past 2^53 would be rounded in a number cell: it
    // is written as the grid shows it, as a data cell of such a value is. A
    // sum of a float column is a number as its REAL cells are, unless it is
    // whole and no double holds it (integers of a NUMERIC column added
    // exactly, 1e16 + 1).
    const Extended number = GetFooterNumber(index);
    const TField* field = FooterField(footer, Column);
    if (type == fvtSum && field &&
        (IsNumberCellType(field->GetDataType())
             ? IsWholePastDoubles(GetFooterTotal(index))
             : std::fabs(number) > static_cast<Extended>(EveryWhole)))
        WriteTextCell(operation, Text);
    else
        WriteNumberCell(operation, static_cast<double>(number));
}
