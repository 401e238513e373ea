#pragma once
// HTML: one document holding one table, a title block (several rows with
// spanned cells for multi-level titles), a row per record and per footer
// row; every cell with its width, alignment and background, and its text in
// a FONT element with the cell's font. The document declares UTF-8.

#include "grid/DBGridEhImpExp/Export.h"

class TDBGridEhExportAsHTML : public TDBGridEhExport {
    STATION_CLASS(TDBGridEhExportAsHTML, TDBGridEhExport)

protected:
    void WritePrefix() override;
    void WriteSuffix() override;
    void WriteTitle(TColumnsEhList& ColumnsList) override;
    void WriteRecord(TColumnsEhList& ColumnsList) override;
    void WriteDataCell(TColumnEh* Column, TColCellParamsEh* FColCellParamsEh) override;
    void WriteFooter(TColumnsEhList& ColumnsList, Integer FooterNo) override;
    void WriteFooterCell(Integer DataCol, Integer Row, TColumnEh* Column, TFont* AFont,
                         TColor Background, TAlignment Alignment, const String& Text) override;

private:
    void PutText(TFont* Font, const String& Text);
    void WriteMultiTitle(TColumnsEhList& ColumnsList);
};

// "RRGGBB" of a colour (clNone gives "000000").
String HtmlColorEh(TColor Color);
// The text with &, <, > and " as entities; "&nbsp" for an empty text.
String HtmlTextEh(const String& Text);
