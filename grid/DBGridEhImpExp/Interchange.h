#pragma once
// The typed interchange format grids copy to each other: a header with the
// column count, one descriptor a column, then the values of each record in
// column order with their type, and an end byte. Lookup columns carry their
// key value. All integers little-endian, nothing padded.
//
//   "VCLDBIF" | version byte (1) | column count (int32)
//   per column: visibility byte | name bytes | 0
//   per value:  1 no value | 2 null | 3 int32 | 4 float64 | 5 string | 6 binary
//               (5 and 6: int32 length, then the bytes)
//   0 (end of data)

#include "grid/DBGridEhImpExp/Export.h"
#include "grid/DBGridEhImpExp/Import.h"

#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <vector>

// One cell's value as the format carries it: its tag (the per-value tags
// above), the bytes of a string or binary, or the number of an integer or
// float. Read from the column's field on the current record.
struct TInterchangeValueEh {
    Byte Tag = 1;
    String Bytes;
    Integer Whole = 0;
    double Number = 0;
    // A REAL the dataset keeps that the value carries as the field's text of
    // it (a DATE or untyped column's 1706659200.123456 as the string
    // 1706659200.12346): the double to its last bit, which a copy places
    // beside the format (AppendInterchangeRealEh).
    bool ShowsReal = false;
    double Real = 0;
};
inline constexpr Byte InterchangeStringTagEh = 5;
inline constexpr Byte InterchangeBinaryTagEh = 6;
void ReadInterchangeValueEh(TColumnEh* Column, TInterchangeValueEh& Value);
void PutInterchangeValueEh(TStream* Stream, const TInterchangeValueEh& Value);
// A string or binary value (Tag 5 or 6) of the given bytes.
void PutInterchangeTextEh(TStream* Stream, Byte Tag, std::string_view Text);
// What the doubles of each column stand for, a byte a column: 'N' numbers,
// 'D' dates, 'T' times, 'S' dates with times, '-' no doubles. A copy places
// it beside its typed values (Clipboard.h); the format has no room for it,
// and carries a date as its day number.
String InterchangeDoubleKindsEh(TColumnsEhList& Columns);
// After its byte a column, the kinds block lists the REALs that values of the
// format carry as their shown text (TInterchangeValueEh::Real), in the order
// of the values: per value its number in the stream (from 0, record by
// record, column by column) in 4 bytes, then the double in 8, both
// little-endian. A paste gives a number field that double, any other field
// the text. Without such values the block is a byte a column, as before.
void AppendInterchangeRealEh(String& Kinds, std::size_t Value, double Real);
// The header with the columns' descriptors, and the end byte.
void WriteInterchangePrefixEh(TStream* Stream, TColumnsEhList& Columns);
void WriteInterchangeEndEh(TStream* Stream);

class TDBGridEhExportAsVCLDBIF : public TDBGridEhExport {
    STATION_CLASS(TDBGridEhExportAsVCLDBIF, TDBGridEhExport)

protected:
    void WritePrefix() override;
    void WriteSuffix() override;
    void WriteDataCell(TColumnEh* Column, TColCellParamsEh* FColCellParamsEh) override;
};

// Reads the whole stream and checks it before the walk: a short header, a
// cut-off value, a negative length, a negative column count, a count of 0
// followed by values, or a missing end byte raise the format error with
// nothing changed. Columns are matched by position; extra stream columns are
// dropped, extra grid columns keep their values. Bytes after the end byte
// are not read.
class TDBGridEhImportAsVCLDBIF : public TDBGridEhImport {
    STATION_CLASS(TDBGridEhImportAsVCLDBIF, TDBGridEhImport)

public:
    void ImportFromStream(TStream* Stream, bool IsImportAll) override;

    // What the stream's doubles stand for, as InterchangeDoubleKindsEh
    // writes it for the stream's columns, and the REALs its texts stand for
    // (AppendInterchangeRealEh); ignored unless it has a byte for each
    // column and whole entries after them. Without it the doubles are of
    // unknown kind and the texts are texts.
    void SetDoubleKinds(const String& Kinds) { FDoubleKinds = Kinds; }

    Integer GetColCount() const { return FColCount; }
    const std::vector<String>& GetColumnNames() const { return FColumnNames; }
    const std::vector<Byte>& GetColumnVisibility() const { return FColumnVisibility; }

protected:
    void ReadPrefix() override;
    void ReadRecord(TColumnsEhList& ColumnsList) override;
    void ReadDataCell(TColumnEh* Column) override;

private:
    void Parse(const String& Bytes);
    // FColumnKinds and FReals from FDoubleKinds, for the parsed columns.
    void ReadDoubleKinds();
    void NextValue();
    // What the current value stands for, when it is a double.
    TImportDoubleEh CurrentDoubleKind() const;

    Integer FColCount = 0;
    std::vector<String> FColumnNames;
    std::vector<Byte> FColumnVisibility;
    std::vector<Variant> FValues; // unassigned for "no value"
    std::size_t FNext = 0;        // the value NextValue takes
    Variant FValue;               // the current value
    std::size_t FValueIndex = 0;  // the current value's place in FValues
    String FDoubleKinds;          // as set, the kinds block
    String FColumnKinds;          // a byte a stream column, or empty
    std::unordered_map<std::size_t, double> FReals; // by value, the REAL its text shows
    Integer FCol = 0; // the stream column of the current value
};
