#pragma once
// Tab-separated text and CSV: one line per title, record and footer row,
// CR LF between lines and none after the last. Text goes out unquoted (a
// TAB or line break inside a value stays as it is); CSV quotes every cell.

#include "grid/DBGridEhImpExp/Export.h"

class TDBGridEhExportAsText : public TDBGridEhExport {
    STATION_CLASS(TDBGridEhExportAsText, TDBGridEhExport)

public:
    void ExportToStream(TStream* Stream, bool IsExportAll) override;

protected:
    void WriteTitle(TColumnsEhList& ColumnsList) override;
    void WriteRecord(TColumnsEhList& ColumnsList) override;
    void WriteDataCell(TColumnEh* Column, TColCellParamsEh* FColCellParamsEh) override;
    // Text and CSV themselves; a class made from them may read more.
    bool WritesTextOnly() const override;
    void WriteFooter(TColumnsEhList& ColumnsList, Integer FooterNo) override;
    void WriteFooterCell(Integer DataCol, Integer Row, TColumnEh* Column, TFont* AFont,
                         TColor Background, TAlignment Alignment, const String& Text) override;
    // CR LF before every line but the first.
    void CheckFirstRec();
    // The separator before every cell of a line but the first.
    virtual void CheckFirstCell();

    bool FirstRec = false;  // nothing written on the first line yet
    bool FirstCell = false; // no cell of the current line written yet
};

class TDBGridEhExportAsCSV : public TDBGridEhExportAsText {
    STATION_CLASS(TDBGridEhExportAsCSV, TDBGridEhExportAsText)

public:
    // Takes DBGridEhImpExpCsvSeparator as it is now.
    TDBGridEhExportAsCSV();
    Char GetSeparator() const { return FSeparator; }

protected:
    void WriteTitle(TColumnsEhList& ColumnsList) override;
    void WriteDataCell(TColumnEh* Column, TColCellParamsEh* FColCellParamsEh) override;
    void WriteFooterCell(Integer DataCol, Integer Row, TColumnEh* Column, TFont* AFont,
                         TColor Background, TAlignment Alignment, const String& Text) override;
    void CheckFirstCell() override;

private:
    Char FSeparator;
};
