#pragma once
// The export framework: TDBGridEhExport walks a grid's dataset over what the
// user selected (or over everything), builds every cell much as the grid
// paints it, adds up the sum and count footers, and calls a fixed set of
// writing hooks that each format overrides. Exporters are made through a
// factory per format (TDBGridEhExportClass), used once and freed.

#include "grid/DBGridEh.h"
#include "grid/DBSumLst.h"
#include "platform/rtl/Streams.h"

#include <memory>
#include <vector>

class TDBGridEhExport;

// Makes a fresh exporter of one format: ExportClassEh<TDBGridEhExportAsCSV>.
using TDBGridEhExportClass = std::unique_ptr<TDBGridEhExport> (*)();
template <class T>
inline constexpr TDBGridEhExportClass ExportClassEh = []() -> std::unique_ptr<TDBGridEhExport> {
    return std::make_unique<T>();
};

// Sums and counts of the footers, one per (footer row, exported column):
// index = row * exported columns + position. Each addition is rounded to
// 1/10,000, halves to even. A sum that leaves the range stops adding up
// (its value is meaningless) and its footer is written empty.
using TFooterValues = std::vector<Currency>;

class TDBGridEhExport : public TObject {
    STATION_CLASS(TDBGridEhExport, TObject)

public:
    TDBGridEhExport();
    ~TDBGridEhExport() override;

    TCustomDBGridEh* GetDBGrid() const { return FDBGrid; }
    void SetDBGrid(TCustomDBGridEh* Value) { FDBGrid = Value; }

    // The walk: with IsExportAll false only the grid's selection (nothing at
    // all for gstNon). The grid's position and the dataset's controls come
    // back on every exit; the suffix is written only on a normal end.
    virtual void ExportToStream(TStream* Stream, bool IsExportAll);
    // The file takes the name only when the export ended normally: on a
    // failure an earlier file of that name stays as it was, and the error
    // reaches the caller.
    virtual void ExportToFile(const String& FileName, bool IsExportAll);

    TStream* GetStream() const { return FStream; }
    TColumnsEhList* GetExpCols() const { return FExpCols; }
    const TFooterValues& GetFooterValues() const { return FFooterValues; }
    // The footer value at Index (as GetFooterValues) is unknown: a value
    // past 2^64 (or not finite) took part in the sum. One past Currency's
    // range is 0 in GetFooterValues; GetFooterNumber has it.
    bool GetFooterValueOutOfRange(std::size_t Index) const
    {
        return Index < FFooterTotals.size() && !FFooterTotals[Index].IsKnown();
    }
    // The sum or count at Index as a number, past Currency's range too.
    Extended GetFooterNumber(std::size_t Index) const { return FFooterTotals[Index].AsExtended(); }
    // The sum or count at Index exactly.
    const TSumTotal& GetFooterTotal(std::size_t Index) const { return FFooterTotals[Index]; }

protected:
    virtual void WritePrefix() {}
    virtual void WriteSuffix() {}
    virtual void WriteTitle(TColumnsEhList& ColumnsList);
    // Fills the cell parameters of each column of the current record (the
    // grid's and the column's cell events included) and calls WriteDataCell.
    virtual void WriteRecord(TColumnsEhList& ColumnsList);
    virtual void WriteDataCell(TColumnEh* Column, TColCellParamsEh* FColCellParamsEh);
    // True when WriteDataCell reads the cell's text alone: a cell that no
    // event and no column class of another kind can change is then given its
    // text without the rest of the parameters being filled.
    virtual bool WritesTextOnly() const { return false; }
    virtual void WriteFooter(TColumnsEhList& ColumnsList, Integer FooterNo);
    virtual void WriteFooterCell(Integer DataCol, Integer Row, TColumnEh* Column, TFont* AFont,
                                 TColor Background, TAlignment Alignment, const String& Text);

    // Adds the current record to the sum and count footers. A field value
    // that cannot be added raises "<class>.CalcFooterValues: the footer of
    // column <caption>: <reason>".
    void CalcFooterValues();
    // The text of a sum or count footer at (footer row, position in the list).
    String GetFooterValue(Integer Row, Integer Col);
    // A footer cell's text before the footer event: ours for sums and
    // counts, the grid's for the other kinds.
    String FooterText(Integer Row, Integer Col, TColumnEh* Column);
    // The footer's field: its own FieldName, else the column's; nullptr
    // when the dataset has none of that name.
    TField* FooterField(TColumnFooterEh* Footer, TColumnEh* Column) const;
    TDataSet* GetDataSet() const;

    // Writes the bytes unchanged to the output stream.
    void Put(const String& Text);
    void PutL(const String& Text);
    void SetStream(TStream* Value) { FStream = Value; }

    // An export error: "<class>.<operation>: <text>".
    [[noreturn]] void RaiseExportError(const char* Operation, const String& Text) const;

private:
    void BeginColumns(TColumnsEhList& ColumnsList);
    void WalkSelection(TDBGridEhSelectionType SelectionType, TDataSet* DataSet);

    TCustomDBGridEh* FDBGrid = nullptr;              // not owned
    TStream* FStream = nullptr;                      // not owned
    std::unique_ptr<TColCellParamsEh> FColCellParamsEh; // refilled for every data cell
    TColumnsEhList* FExpCols = nullptr;              // the walk's columns, not owned
    TFooterValues FFooterValues;
    std::vector<TSumTotal> FFooterTotals; // by the index of FFooterValues, in any range
};

// The CSV exporter's separator, read when one is made.
extern Char DBGridEhImpExpCsvSeparator;

// Make an exporter of the class, export the grid and free the exporter,
// also when the export raises.
void WriteDBGridEhToExportStream(TDBGridEhExportClass ExpClass, TCustomDBGridEh* DBGridEh,
                                 TStream* Stream, bool IsSaveAll);
void SaveDBGridEhToExportFile(TDBGridEhExportClass ExpClass, TCustomDBGridEh* DBGridEh,
                              const String& FileName, bool IsSaveAll);
