#pragma once
// The spreadsheet automation object behind CreateOleObject: what its calls
// set (workbooks, sheets, cell values, column widths, row heights, formats)
// and the writer that saves a workbook as an .xlsx file.
//
// Formats are kept where they were set: the whole sheet, a column, a row or a
// cell. A cell shows sheet, column, row and cell format laid over one another
// in that order; setting a property on a range takes it off the narrower
// places inside that range, so the last setting wins, as a user expects.

#include "platform/rtl/System.h"
#include "platform/rtl/Variants.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// Codes the automation interface uses.
inline constexpr Integer xlNone = -4142;      // no colour, no pattern
inline constexpr Integer xlAutomatic = -4105; // the automatic colour or pattern
inline constexpr Integer xlSolid = 1;
inline constexpr Integer SheetRowCount = 1048576;
inline constexpr Integer SheetColumnCount = 16384;
inline constexpr double DefaultColumnWidth = 8.43; // characters
inline constexpr double DefaultRowHeight = 15.0;   // points

// Horizontal alignment, normalised from the interface's codes (1 .. 8 and
// their negative named forms).
enum THorizontalAlignment {
    haGeneral = 1,
    haLeft,
    haCenter,
    haRight,
    haFill,
    haJustify,
    haCenterAcross,
    haDistributed
};

// Every field unset means "as the wider place says".
struct TCellFormat {
    std::optional<String> FontName;
    std::optional<double> FontSize; // points
    std::optional<bool> Bold;
    std::optional<bool> Italic;
    std::optional<Integer> ColorIndex;        // 1 .. 56, xlNone or xlAutomatic
    std::optional<Integer> Pattern;           // the interface's pattern code
    std::optional<Integer> PatternColorIndex; // 1 .. 56 or xlAutomatic
    std::optional<THorizontalAlignment> HorizontalAlignment;

    // Fields set in `over` replace these.
    void Overlay(const TCellFormat& over);
    // Unsets the fields that are set in `fields`.
    void Erase(const TCellFormat& fields);
    bool SharesFieldWith(const TCellFormat& other) const;
    bool Empty() const;
    friend bool operator==(const TCellFormat&, const TCellFormat&) = default;
};

struct TCellData {
    Variant Value;
    TCellFormat Format;
};

class TRowSpill;

// Cells of one row by column, as a sheet hands them out row by row.
using TRowCells = std::vector<std::pair<Integer, const TCellData*>>;

// A sheet. Rows are written out as they complete: once the sheet holds many
// cells, putting a value into row r hands the rows above r, their cells and
// heights, to an anonymous temporary file (rows arrive in order in a long
// export, so memory stays flat). A later call that reaches a written-out row (a value, a format, a
// format of the whole sheet or of columns) brings every such row back and
// the sheet keeps its rows from then on, so the workbook saved is the same
// whatever the order of the calls.
struct TSheetModel {
    TSheetModel();
    ~TSheetModel();
    TSheetModel(const TSheetModel&) = delete;
    TSheetModel& operator=(const TSheetModel&) = delete;

    String Name;
    TCellFormat SheetFormat;
    std::map<Integer, TCellFormat> ColumnFormats;           // by column, from 1
    std::map<Integer, TCellFormat> RowFormats;              // by row, from 1
    std::optional<double> DefaultWidth;                     // characters
    std::map<Integer, double> ColumnWidths;                 // characters
    std::map<Integer, double> RowHeights;                   // points, rows held
    std::map<std::pair<Integer, Integer>, TCellData> Cells; // by (row, column), rows held

    // Before cells of rows Row1 .. Row2 are read or changed.
    void Need(Integer Row1, Integer Row2);
    // Before a value is put into row Row.
    void Advance(Integer Row);
    // The cell at (Row, Column), made when missing. Cells mostly arrive in
    // order, so the last cell is looked at first.
    TCellData& CellAt(Integer Row, Integer Column);
    // Every row that has cells, ascending, with its cells by column, and
    // the rows written out with only a height; Height is the height the row
    // was written out with (nil for rows held: RowHeights has theirs).
    void ForEachRow(const std::function<void(Integer Row, const TRowCells& Cells,
                                             const double* Height)>& Visit) const;

    // Sheet, column, row and the cell's own format laid over one another.
    TCellFormat EffectiveFormat(Integer Row, Integer Column); // Need()s the row
    TCellFormat EffectiveFormat(Integer Row, Integer Column, const TCellFormat& Own) const;

private:
    std::unique_ptr<TRowSpill> FSpill;
    bool FKeepRows = false; // a written-out row was reached: hold every row
};

// Cells a sheet holds before it writes complete rows out (4,096); tests
// lower it. Answers the old value.
std::size_t SetSpreadsheetRowSpillThreshold(std::size_t Cells);
// Rows written out and rows brought back so far, by every sheet (tests look).
std::size_t SpreadsheetRowsWrittenOut();
std::size_t SpreadsheetRowsBroughtBack();

struct TWorkbookModel {
    std::vector<std::shared_ptr<TSheetModel>> Sheets;
    Integer ActiveSheet = 0; // index into Sheets
    String FullName;         // where it was saved last; "" before
    bool Saved = false;
};

// A rectangle of a sheet, from 1, inclusive; whole columns span every row and
// whole rows every column.
struct TRangeRef {
    enum TKind { rkSheet, rkColumns, rkRows, rkCells };
    TKind Kind = rkCells;
    Integer Row1 = 1, Column1 = 1, Row2 = 1, Column2 = 1;
};

// Applies a format change to every place of the range (see above).
void ApplyRangeFormat(TSheetModel& Sheet, const TRangeRef& Range, const TCellFormat& Change);

// Writes the workbook as an .xlsx file through a temporary file in the same
// folder, renamed into place once complete. Raises EOleException with the
// reason when it cannot; nothing is left behind then.
void SaveWorkbookAsXlsx(const TWorkbookModel& Workbook, const String& FileName);

// RGB (0xRRGGBB) of palette entry 1 .. 56 of the default palette.
Cardinal PaletteColor(Integer Index);

// The application object that CreateOleObject answers for the spreadsheet.
std::shared_ptr<IDispatch> CreateSpreadsheetApplication();
