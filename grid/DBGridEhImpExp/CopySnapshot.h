#pragma once
// What a copy saw, kept beside the text it placed, so that its CSV, RTF and
// interchange renderings are made only when a program asks the clipboard for
// them, and are then what they would have been at the copy, whatever the
// grid, its columns or its dataset did meanwhile (or if they are gone).
//
// The copy's one walk writes the text and fills the snapshot
// (TDBGridEhCopyRecorder). The snapshot holds no cell text: a data cell is
// read back from the text, split at its TABs and line ends, row after row;
// only a cell holding one of those has its length kept. What the text lacks
// is kept small: per column the looks of its cells and title, each footer
// cell, and whether each cell's typed value is its text (a string or binary
// equal to it, or a 32-bit integer whose decimal digits it is: per column
// where all its cells agree, else two bits a cell), the other values as the
// interchange format writes them.

#include "grid/DBGridEhImpExp/Interchange.h"
#include "grid/DBGridEhImpExp/TextExport.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

class TClipboardTextStream;
class TFont;

// A cell's looks as the RTF writes them.
struct TCopyCellLookEh {
    std::shared_ptr<TFont> Font;
    TColor Background = 0;
    TAlignment Alignment = taLeftJustify;
};

struct TCopyFooterCellEh {
    TCopyCellLookEh Look;
    String Text;
};

// Per data cell, where the interchange format takes its typed value from: 0
// (the next of the snapshot's other values), the string or binary tag of a
// value that is the cell's text, or the integer tag of one that is the
// cell's text read as a number. A column's cells most often all say the
// same: kept per column while they do, two bits a cell from the first cell
// that differs from its column.
class TCopyValueSourcesEh {
public:
    void Begin(Integer ColCount);
    // The next cell's source, cells in row order.
    void Add(Byte Tag);
    Byte Get(std::size_t Cell) const;

private:
    void SetCell(std::size_t Cell, Byte Tag);

    std::size_t FColCount = 0;
    std::size_t FCount = 0;           // cells added
    std::size_t FCol = 0;             // the next cell's column
    std::vector<Byte> FColumnTags;    // each column's, from its first row
    bool FPerCell = false;            // a cell differed: FCells holds them all
    std::vector<std::uint8_t> FCells; // four cells a byte, low bits first
};

struct TDBGridEhCopySnapshot {
    bool Complete = false; // the walk ended within the size it was recorded for
    Integer ColCount = 0;
    std::size_t RowCount = 0;
    Char Separator = ';'; // the CSV separator at the copy

    // The text: where the first data row starts, where the data rows end
    // (rows apart by CR LF, cells by a TAB), and the (cell number, length) of
    // each cell holding a TAB, CR or LF.
    std::size_t DataStart = 0;
    std::size_t DataEnd = 0;
    std::vector<std::pair<std::size_t, std::size_t>> CellsWithBreaks;

    // Titles and footers, as written.
    bool Titles = false;
    std::vector<String> Captions;
    std::vector<TCopyCellLookEh> TitleLooks;
    std::vector<std::vector<TCopyFooterCellEh>> Footers;

    // The RTF's data cells: known when no event or column of another class
    // could change them cell by cell, and the title is one row.
    bool RtfKnown = false;
    bool Flat = false;
    Integer PixelsPerInch = 96;
    std::vector<Integer> Widths; // pixels
    std::vector<TCopyCellLookEh> CellLooks;

    // The interchange values: where each cell's comes from, and the values
    // that are not a cell's text, as the format writes them.
    String InterchangePrefix;
    TCopyValueSourcesEh ValueFrom;
    String Values;
    String DoubleKinds; // InterchangeDoubleKindsEh of the copied columns
    String Reals;       // what follows them: AppendInterchangeRealEh's entries
};

// The text export of a copy that fills Shot as it goes. Past Limit bytes of
// text it stops recording (the copy then places the text alone) and Shot
// stays incomplete.
class TDBGridEhCopyRecorder : public TDBGridEhExportAsText {
    STATION_CLASS(TDBGridEhCopyRecorder, TDBGridEhExportAsText)

public:
    TDBGridEhCopyRecorder(TDBGridEhCopySnapshot& Shot, Int64 Limit);
    void ExportToStream(TStream* Stream, bool IsExportAll) override;

protected:
    void WritePrefix() override;
    void WriteTitle(TColumnsEhList& ColumnsList) override;
    void WriteRecord(TColumnsEhList& ColumnsList) override;
    void WriteDataCell(TColumnEh* Column, TColCellParamsEh* FColCellParamsEh) override;
    bool WritesTextOnly() const override { return true; }
    void WriteFooter(TColumnsEhList& ColumnsList, Integer FooterNo) override;
    void WriteFooterCell(Integer DataCol, Integer Row, TColumnEh* Column, TFont* AFont,
                         TColor Background, TAlignment Alignment, const String& Text) override;

private:
    void StopRecording();
    Integer RowsToCopy(bool IsExportAll) const;
    void ReserveText();

    TDBGridEhCopySnapshot& FShot;
    Int64 FLimit;
    // The text's block, reserved from the rows to copy and the bytes of the
    // rows written (nullptr: another stream, which grows as it will).
    TClipboardTextStream* FText = nullptr;
    Integer FRowsToCopy = -1;   // -1: not known without a walk
    Integer FRowsWritten = 0;
    Int64 FDataStart = -1;      // the text's size at the first record
    Int64 FReserved = 0;        // the room reserved so far, bytes
    Int64 FNextReserve = 0;     // the text's size that reserves (again)
    bool FRecording = true;
    bool FDataEnded = false;
    std::size_t FCell = 0; // data cells recorded
    TInterchangeValueEh FValue;
    std::unique_ptr<TStream> FValues; // writes to FShot.Values
};

// Reads a copy's data cells back from its text: every cell of every row in
// turn, from the first.
class TCopyCellReaderEh {
public:
    TCopyCellReaderEh(const TDBGridEhCopySnapshot& Shot, std::string_view Text);
    std::string_view NextCell();

private:
    const TDBGridEhCopySnapshot& FShot;
    std::string_view FText;
    std::size_t FCell = 0, FCol = 0;
    std::size_t FPos = 0;
    std::size_t FBreak = 0; // the next entry of CellsWithBreaks
};

// The renderings of a complete snapshot over its text, each as the export of
// its format made at the copy, written to Out: CSV and RTF with the 0 the
// clipboard carries after them, the interchange format without.
void CsvOfCopyEh(const TDBGridEhCopySnapshot& Shot, std::string_view Text, TStream* Out);
void InterchangeOfCopyEh(const TDBGridEhCopySnapshot& Shot, std::string_view Text, TStream* Out);
void RtfOfCopyEh(const TDBGridEhCopySnapshot& Shot, std::string_view Text, TStream* Out);
