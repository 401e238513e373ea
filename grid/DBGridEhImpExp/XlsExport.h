#pragma once
// Spreadsheet records: a beginning of file, the code page (936), one cell
// record per title, data and footer cell filling the sheet row by row from
// (0, 0), and an end of file. Numbers stay numbers, but for whole numbers
// past 2^53 that no double holds for certain (an integer column's, one a
// float column keeps as an integer, such a sum); these and everything else
// are the text the grid shows, in code page 936. No formatting is written.

#include "grid/DBGridEhImpExp/Export.h"

class TDBGridEhExportAsXLS : public TDBGridEhExport {
    STATION_CLASS(TDBGridEhExportAsXLS, TDBGridEhExport)

public:
    void ExportToStream(TStream* Stream, bool IsExportAll) override;

protected:
    void WritePrefix() override;
    void WriteSuffix() override;
    void WriteTitle(TColumnsEhList& ColumnsList) override;
    void WriteDataCell(TColumnEh* Column, TColCellParamsEh* FColCellParamsEh) override;
    void WriteFooterCell(Integer DataCol, Integer Row, TColumnEh* Column, TFont* AFont,
                         TColor Background, TAlignment Alignment, const String& Text) override;

private:
    // Each writes at the current cell and moves on; a cell beyond the last
    // sheet row raises an export error named after Operation.
    void WriteBlankCell(const char* Operation);
    void WriteIntegerCell(const char* Operation, Int64 Value);
    void WriteNumberCell(const char* Operation, double Value);
    void WriteTextCell(const char* Operation, const String& Text);
    void PutCellHeader(const char* Operation, Word RecordId, Word Length);
    void IncColRow();

    Integer FCol = 0; // the current sheet column
    Integer FRow = 0; // the current sheet row: 0 .. 65,535
};
