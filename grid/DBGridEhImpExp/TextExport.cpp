/*
 * Writes a grid as separated text, where each line and each data or footer cell puts its separator
 * before itself, so neither needs to know whether another follows. Two flags carry that state:
 * ExportToStream arms FirstRec once per export, and WriteRecord and WriteFooter arm FirstCell
 * before the inherited code runs. The CSV class inherits this line handling and replaces how cells
 * are separated and quoted.
 */
#include "grid/DBGridEhImpExp/TextExport.h"

#include "platform/rtl/Strings.h"

#include <typeinfo>

// ---- TDBGridEhExportAsText --------------------------------------------------------------------

void TDBGridEhExportAsText::ExportToStream(TStream* Stream, bool IsExportAll)
{
    // Armed before the inherited call writes lines; a second export by the same object then starts
    // without a stray CR LF.
    FirstRec = true;
    inherited::ExportToStream(Stream, IsExportAll);
}

void TDBGridEhExportAsText::CheckFirstRec()
{
    if (FirstRec)
        FirstRec = false;
    else
        Put("\r\n");
}

void TDBGridEhExportAsText::CheckFirstCell()
{
    if (FirstCell)
        FirstCell = false;
    else
        Put("\t");
}

void TDBGridEhExportAsText::WriteTitle(TColumnsEhList& ColumnsList)
{
    CheckFirstRec();
    // Works by index and leaves FirstCell alone: three columns give two tabs, none an empty line.
    for (Integer i = 0; i < ColumnsList.GetCount(); ++i) {
        Put(ColumnsList[i]->GetTitle()->GetCaption());
        if (i < ColumnsList.GetCount() - 1)
            Put("\t");
    }
}

void TDBGridEhExportAsText::WriteRecord(TColumnsEhList& ColumnsList)
{
    CheckFirstRec();
    FirstCell = true;
    inherited::WriteRecord(ColumnsList);
}

void TDBGridEhExportAsText::WriteDataCell(TColumnEh*, TColCellParamsEh* FColCellParamsEh)
{
    CheckFirstCell();
    Put(FColCellParamsEh->Text);
}

bool TDBGridEhExportAsText::WritesTextOnly() const
{
    // The exact dynamic type is compared, so a further derived class gets false unless it
    // overrides this.
    const std::type_info& type = typeid(*this);
    return type == typeid(TDBGridEhExportAsText) || type == typeid(TDBGridEhExportAsCSV);
}

void TDBGridEhExportAsText::WriteFooter(TColumnsEhList& ColumnsList, Integer FooterNo)
{
    CheckFirstRec();
    FirstCell = true;
    inherited::WriteFooter(ColumnsList, FooterNo);
}

void TDBGridEhExportAsText::WriteFooterCell(Integer, Integer, TColumnEh*, TFont*, TColor,
                                            TAlignment, const String& Text)
{
    CheckFirstCell();
    Put(Text);
}

// ---- TDBGridEhExportAsCSV ---------------------------------------------------------------------

TDBGridEhExportAsCSV::TDBGridEhExportAsCSV() : FSeparator(DBGridEhImpExpCsvSeparator) {}

void TDBGridEhExportAsCSV::CheckFirstCell()
{
    if (FirstCell)
        FirstCell = false;
    else
        Put(String(1, FSeparator));
}

void TDBGridEhExportAsCSV::WriteTitle(TColumnsEhList& ColumnsList)
{
    CheckFirstRec();
    for (Integer i = 0; i < ColumnsList.GetCount(); ++i) {
        // Quotes inside are doubled, a"b becoming "a""b", so a separator or line break in the
        // caption stays within its cell.
        Put(AnsiQuotedStr(ColumnsList[i]->GetTitle()->GetCaption(), '"'));
        if (i < ColumnsList.GetCount() - 1)
            Put(String(1, FSeparator));
    }
}

void TDBGridEhExportAsCSV::WriteDataCell(TColumnEh*, TColCellParamsEh* FColCellParamsEh)
{
    CheckFirstCell();
    Put(AnsiQuotedStr(FColCellParamsEh->Text, '"'));
}

void TDBGridEhExportAsCSV::WriteFooterCell(Integer, Integer, TColumnEh*, TFont*, TColor,
                                           TAlignment, const String& Text)
{
    CheckFirstCell();
    Put(AnsiQuotedStr(Text, '"'));
}
