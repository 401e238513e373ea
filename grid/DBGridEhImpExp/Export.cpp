/*
 * Walks a grid's dataset and turns it into calls of the writing hooks, adding up the sum and count
 * footers on the way. ExportToStream saves the position, runs WalkSelection and ends with the
 * suffix. WalkSelection chooses the columns, has BeginColumns size the totals and write the head,
 * then visits the rows and writes the footers. CalcFooterValues fills the totals record by record
 * and GetFooterValue reads them back. Both find their columns through FExpCols, which is set just
 * for the length of the walk.
 */
#include "grid/DBGridEhImpExp/Export.h"

#include "grid/DBGridEh/TextOutput.h"
#include "grid/DBSumLst.h"
#include "grid/DoRirUDA.h"
#include "platform/db/DB.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Math.h"

#include <typeinfo>

Char DBGridEhImpExpCsvSeparator = ';';

namespace {

// A column of this library's own classes, whose cell parameters only its
// event changes.
bool IsPlainColumn(TColumnEh* Column)
{
    // Compares the object's run-time class exactly, so a class derived from either of these is not
    // plain and takes the full path in WriteRecord.
    const std::type_info& type = typeid(*Column);
    return type == typeid(TColumnEh) || type == typeid(TDBGridColumnEh);
}

// The text of a sum by the field's type and its own DisplayFormat, as the
// grid's footers show it; a sum of another kind (text) has none.
String FormatFooterSum(TField* Field, const TSumTotal& Sum)
{
    return IsFooterSumTypeEh(Field->GetDataType()) ? FormatFooterSumEh(Field, String(), Sum)
                                                   : String();
}

} // namespace

// ---- TDBGridEhExport ------------------------------------------------------------------------

TDBGridEhExport::TDBGridEhExport() : FColCellParamsEh(std::make_unique<TColCellParamsEh>()) {}

TDBGridEhExport::~TDBGridEhExport() = default;

// A missing grid or data source gives null, as a source without a dataset does; FooterField then
// finds no field.
TDataSet* TDBGridEhExport::GetDataSet() const
{
    TDataSource* source = FDBGrid ? FDBGrid->GetDataSource() : nullptr;
    return source ? source->GetDataSet() : nullptr;
}

void TDBGridEhExport::Put(const String& Text)
{
    if (!Text.empty())
        FStream->Write(Text.data(), static_cast<Integer>(Text.size()));
}

void TDBGridEhExport::PutL(const String& Text)
{
    Put(Text);
    FStream->Write("\r\n", 2);
}

void TDBGridEhExport::RaiseExportError(const char* Operation, const String& Text) const
{
    throw Exception(ClassName() + "." + Operation + ": " + Text);
}

void TDBGridEhExport::ExportToFile(const String& FileName, bool IsExportAll)
{
    SaveStreamToFile(FileName, [&](TStream& stream) { ExportToStream(&stream, IsExportAll); });
}

void TDBGridEhExport::BeginColumns(TColumnsEhList& ColumnsList)
{
    FExpCols = &ColumnsList;
    // Sized before WritePrefix, so a hook can index the footers from the start: 2 footer rows over
    // 3 columns make 6 entries.
    FFooterValues.resize(static_cast<std::size_t>(FDBGrid->GetFooterRowCount()) *
                         static_cast<std::size_t>(ColumnsList.GetCount()));
    FFooterTotals.assign(FFooterValues.size(), TSumTotal());
    WritePrefix();
    if (FDBGrid->GetOptions().Contains(dgTitles))
        WriteTitle(ColumnsList);
}

void TDBGridEhExport::ExportToStream(TStream* Stream, bool IsExportAll)
{
    FStream = Stream;
    // With nothing selected the return comes before the prefix, so the stream gets no bytes at
    // all, not an empty document.
    const TDBGridEhSelectionType selectionType =
        IsExportAll ? gstAll : FDBGrid->GetSelection()->GetSelectionType();
    if (selectionType == gstNon)
        return;
    TDataSet* dataSet = GetDataSet();
    if (!dataSet)
        RaiseExportError("ExportToStream", "the grid has no dataset");
    // The controls come back on every exit, after the position.
    TRestoreStepsEh restore;
    restore.Add([this] { FExpCols = nullptr; }); // a rectangle's list is gone with the walk
    DisableControlsEh(restore, dataSet);
    FDBGrid->SaveBookmark();
    // Added after SaveBookmark has succeeded, so a failed save does not lead to restoring a
    // position that was not kept.
    restore.Add([this] { FDBGrid->RestoreBookmark(); });
    WalkSelection(selectionType, dataSet);
    // Comes before the suffix: WriteSuffix runs with the position restored and FExpCols already
    // null, so an override cannot use GetExpCols. An exception in the walk skips the suffix.
    restore.Finish();
    WriteSuffix();
}

void TDBGridEhExport::WalkSelection(TDBGridEhSelectionType SelectionType, TDataSet* DataSet)
{
    TDBGridEhSelection* selection = FDBGrid->GetSelection();
    TColumnsEhList rectangleColumns; // lives only during the walk
    TColumnsEhList* columns = &FDBGrid->GetVisibleColumns();
    if (SelectionType == gstRectangle) {
        TDBGridEhSelectionRect* rect = selection->GetRect();
        TDBGridColumnsEh* all = FDBGrid->GetColumns();
        // The rectangle is clamped to the columns there are: with 5 columns, a right edge of 7
        // becomes 4. Hidden columns drop out, so a position in the list can differ from the grid's
        // column index: of columns 1 to 3 with 2 hidden, column 3 stands at position 1.
        const Integer right = std::min(rect->GetRightCol(), all->GetCount() - 1);
        for (Integer i = std::max(rect->GetLeftCol(), 0); i <= right; ++i)
            if (all->GetColumn(i)->GetVisible())
                rectangleColumns.Add(all->GetColumn(i));
        columns = &rectangleColumns;
    } else if (SelectionType == gstColumns) {
        columns = selection->GetColumns();
    }
    BeginColumns(*columns);

    switch (SelectionType) {
    case gstRecordBookmarks: {
        // Footers first here: the order the bookmark walk always had.
        TBookmarkListEh* rows = selection->GetRows();
        for (Integer i = 0; i < rows->GetCount(); ++i) {
            DataSet->GotoBookmark(rows->GetItem(i));
            // Adding before writing means that while the third row is written the totals cover
            // three records; in the other two walks they cover two at that point.
            CalcFooterValues();
            WriteRecord(*columns);
        }
        break;
    }
    case gstRectangle: {
        TDBGridEhSelectionRect* rect = selection->GetRect();
        const TBookmark bottom = rect->GetBottomRow();
        DataSet->GotoBookmark(rect->GetTopRow());
        while (!DataSet->GetEof()) {
            WriteRecord(*columns);
            CalcFooterValues();
            // Tested after the record is written, so the bottom row is included and a rectangle
            // with equal top and bottom gives one record. If the bottom row is not met, the walk
            // goes on to the end of the dataset.
            if (DataSetCompareBookmarks(DataSet, DataSet->GetBookmark(), bottom) == 0)
                break;
            DataSet->Next();
        }
        break;
    }
    default:
        // Whole columns and a full export both take every record; they differ in the column list
        // alone.
        DataSet->First();
        while (!DataSet->GetEof()) {
            WriteRecord(*columns);
            CalcFooterValues();
            DataSet->Next();
        }
        break;
    }
    // The totals are complete only after the last record, and GetFooterValue still needs FExpCols,
    // so the footers go between the rows and the reset below.
    for (Integer r = 0; r < FDBGrid->GetFooterRowCount(); ++r)
        WriteFooter(*columns, r);
    FExpCols = nullptr;
}

// The empty hooks let a format leave out the parts it does not write.
void TDBGridEhExport::WriteTitle(TColumnsEhList&) {}

void TDBGridEhExport::WriteDataCell(TColumnEh*, TColCellParamsEh*) {}

void TDBGridEhExport::WriteFooterCell(Integer, Integer, TColumnEh*, TFont*, TColor, TAlignment,
                                      const String&)
{
}

void TDBGridEhExport::WriteRecord(TColumnsEhList& ColumnsList)
{
    TColCellParamsEh* params = FColCellParamsEh.get();
    const bool textOnly = WritesTextOnly() && !FDBGrid->OnGetCellParams;
    for (Integer i = 0; i < ColumnsList.GetCount(); ++i) {
        TColumnEh* column = ColumnsList[i];
        // The short path sets Text alone; the other parameters keep whatever an earlier cell left
        // in them, so WriteDataCell must not read them when WritesTextOnly is true.
        if (textOnly && !column->OnGetCellParams && IsPlainColumn(column)) {
            params->Text = column->DisplayText();
            WriteDataCell(column, params);
            continue;
        }
        // Copied into the parameters' own font, so that an event changing it does not alter the
        // column's. One parameter object serves all cells, so a hook must take what it needs
        // before it returns.
        params->Font->Assign(column->GetFont());
        params->Row = -1;
        params->Col = -1;
        params->State = TGridDrawState();
        params->Background = column->GetColor();
        params->Alignment = column->GetAlignment();
        params->ImageIndex = column->GetImageIndex();
        params->Text = column->DisplayText();
        params->CheckboxState = column->GetCheckboxState();
        // The grid event's background wins; the column event keeps its text,
        // font and alignment.
        TColor background = column->GetColor();
        if (FDBGrid->OnGetCellParams)
            FDBGrid->OnGetCellParams(FDBGrid, column, params->Font.get(), background,
                                     TGridDrawState());
        // Runs after the grid's event and so has the last word on the font. In Background it sees
        // the column's own colour; the grid event's choice waits in the local until this returns.
        column->GetColCellParams(false, params);
        params->Background = background;
        WriteDataCell(column, params);
    }
}

void TDBGridEhExport::WriteFooter(TColumnsEhList& ColumnsList, Integer FooterNo)
{
    TFont font;
    for (Integer i = 0; i < ColumnsList.GetCount(); ++i) {
        TColumnEh* column = ColumnsList[i];
        TColumnFooterEh* footer = column->UsedFooter(FooterNo);
        font.Assign(footer->GetFont());
        TColor background = footer->GetColor();
        TAlignment alignment = footer->GetAlignment();
        String text = FooterText(FooterNo, i, column);
        // The event is given the column's index in the grid, whereas WriteFooterCell gets the
        // position in the exported list. The text is worked out beforehand, so the event can
        // replace it.
        if (FDBGrid->OnGetFooterParams)
            FDBGrid->OnGetFooterParams(FDBGrid, column->GetIndex(), FooterNo, column, &font,
                                       background, alignment, TGridDrawState(), text);
        WriteFooterCell(i, FooterNo, column, &font, background, alignment, text);
    }
}

String TDBGridEhExport::FooterText(Integer Row, Integer Col, TColumnEh* Column)
{
    // Sums and counts come from this walk's totals and so cover just the exported records: 3 rows
    // selected out of 100 give a count of 3. Other kinds show what the grid itself shows.
    const TFooterValueType type = Column->UsedFooter(Row)->GetValueType();
    return type == fvtSum || type == fvtCount ? GetFooterValue(Row, Col)
                                              : FDBGrid->GetFooterValue(Row, Column);
}

TField* TDBGridEhExport::FooterField(TColumnFooterEh* Footer, TColumnEh* Column) const
{
    TDataSet* dataSet = GetDataSet();
    if (!dataSet)
        return nullptr;
    return dataSet->FindField(Footer->GetFieldName().empty() ? Column->GetFieldName()
                                                             : Footer->GetFieldName());
}

void TDBGridEhExport::CalcFooterValues()
{
    const Integer count = FExpCols->GetCount();
    for (Integer r = 0; r < FDBGrid->GetFooterRowCount(); ++r) {
        for (Integer i = 0; i < count; ++i) {
            TColumnEh* column = (*FExpCols)[i];
            TColumnFooterEh* footer = column->UsedFooter(r);
            TField* field = FooterField(footer, column);
            // This goes for counts too: a count footer whose field is not in the dataset stays at
            // its starting total.
            if (!field)
                continue;
            // With 3 columns, footer row 1 and position 2 give index 5. GetFooterValue computes
            // the same index, so the two must change together.
            const auto index = static_cast<std::size_t>(r * count + i);
            TSumTotal& total = FFooterTotals[index];
            if (footer->GetValueType() == fvtCount) {
                // One whole unit in the total's scaled form, so counts and sums share one type and
                // its conversions. The field's value is not looked at: a Null counts as well.
                total.Scaled += Currency::Scale;
                FFooterValues[index] = total.AsCurrency();
                continue;
            }
            if (footer->GetValueType() != fvtSum)
                continue;
            try {
                // As the sum list adds: a Null, or a value its field cannot
                // read (text in a REAL column), is left out.
                SumAddFieldValue(total, field);
                FFooterValues[index] = total.AsCurrency();
            } catch (const Exception& e) {
                // Names the column by its caption, since the original message need not say which
                // footer failed. The new exception ends the export.
                RaiseExportError("CalcFooterValues", "the footer of column " +
                                                         column->GetTitle()->GetCaption() +
                                                         ": " + e.GetMessage());
            }
        }
    }
}

String TDBGridEhExport::GetFooterValue(Integer Row, Integer Col)
{
    TColumnEh* column = (*FExpCols)[Col];
    TColumnFooterEh* footer = column->UsedFooter(Row);
    const TSumTotal& total =
        FFooterTotals[static_cast<std::size_t>(Row * FExpCols->GetCount() + Col)];
    // A count is written as a plain number, without the field's display format; a sum is formatted
    // through its field below.
    if (footer->GetValueType() == fvtCount)
        return FloatToStr(total.AsExtended());
    // A sum that has left the range gives an empty text rather than a wrong number.
    if (footer->GetValueType() != fvtSum || !total.IsKnown())
        return String();
    TField* field = FooterField(footer, column);
    return field ? FormatFooterSum(field, total) : String();
}

// ---- Entry routines ---------------------------------------------------------------------------

void WriteDBGridEhToExportStream(TDBGridEhExportClass ExpClass, TCustomDBGridEh* DBGridEh,
                                 TStream* Stream, bool IsSaveAll)
{
    // The grid must be set before the export starts, as the walk reads everything through it.
    const std::unique_ptr<TDBGridEhExport> exporter = ExpClass();
    exporter->SetDBGrid(DBGridEh);
    exporter->ExportToStream(Stream, IsSaveAll);
}

void SaveDBGridEhToExportFile(TDBGridEhExportClass ExpClass, TCustomDBGridEh* DBGridEh,
                              const String& FileName, bool IsSaveAll)
{
    const std::unique_ptr<TDBGridEhExport> exporter = ExpClass();
    exporter->SetDBGrid(DBGridEh);
    exporter->ExportToFile(FileName, IsSaveAll);
}
