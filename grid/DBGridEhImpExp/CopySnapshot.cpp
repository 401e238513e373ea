#include "grid/DBGridEhImpExp/CopySnapshot.h"

#include "grid/DBGridEhImpExp/Interchange.h"
#include "grid/DBGridEhImpExp/RtfExport.h"
#include "platform/controls/Clipbrd.h"
#include "platform/db/DB.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/GdiConsts.h"
#include "platform/graphics/Windows.h"
#include "platform/rtl/Strings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <typeinfo>

namespace {

// The text's size at which the copy first reserves its block (below the
// stream's first block), the fewest rows it estimates from, and the bytes
// reserved beyond the estimate for the footers.
constexpr Int64 FirstReserveAt = 32 * 1024;
constexpr Integer MinRowsToReserve = 16;
constexpr Int64 ReserveSlack = 4096;

TCopyCellLookEh LookOf(TFont* Font, TColor Background, TAlignment Alignment)
{
    auto font = std::make_shared<TFont>();
    font->Assign(Font);
    return {std::move(font), Background, Alignment};
}

// No event and no column of another class changes a data cell's looks: the
// RTF gives each the column's font, colour and alignment.
bool CellLooksAreTheColumns(TCustomDBGridEh* Grid, TColumnsEhList& Columns)
{
    if (Grid->OnGetCellParams || Grid->GetUseMultiTitle())
        return false;
    for (Integer i = 0; i < Columns.GetCount(); ++i) {
        TColumnEh* column = Columns[i];
        const std::type_info& type = typeid(*column);
        if (column->OnGetCellParams || (type != typeid(TColumnEh) && type != typeid(TDBGridColumnEh)))
            return false;
    }
    return true;
}

// The size of the interchange value at Bytes[At] (the tags of Interchange.h).
std::size_t InterchangeValueSize(const String& Bytes, std::size_t At)
{
    switch (static_cast<Byte>(Bytes[At])) {
    case 3:
        return 5;
    case 4:
        return 9;
    case InterchangeStringTagEh:
    case InterchangeBinaryTagEh: {
        std::uint32_t length = 0;
        for (int i = 4; i >= 1; --i)
            length = (length << 8) | static_cast<Byte>(Bytes[At + static_cast<std::size_t>(i)]);
        return 5 + length;
    }
    default:
        return 1;
    }
}

} // namespace

// ---- TCopyValueSourcesEh ------------------------------------------------------------------

namespace {

// A cell's source in two bits: none, the string tag, the binary tag.
std::uint8_t SourceBits(Byte Tag)
{
    return Tag == InterchangeStringTagEh ? 1 : Tag == InterchangeBinaryTagEh ? 2 : 0;
}

Byte SourceTag(std::uint8_t Bits)
{
    return Bits == 1 ? InterchangeStringTagEh : Bits == 2 ? InterchangeBinaryTagEh : 0;
}

} // namespace

void TCopyValueSourcesEh::Begin(Integer ColCount)
{
    *this = TCopyValueSourcesEh();
    FColCount = static_cast<std::size_t>(std::max<Integer>(ColCount, 0));
    FColumnTags.reserve(FColCount);
}

void TCopyValueSourcesEh::Add(Byte Tag)
{
    const std::size_t cell = FCount++;
    const std::size_t col = FCol;
    FCol = FCol + 1 == FColCount ? 0 : FCol + 1;
    if (cell < FColCount) {
        FColumnTags.push_back(Tag);
    } else if (!FPerCell && Tag != FColumnTags[col]) {
        // The first cell unlike its column: every cell from now on.
        FPerCell = true;
        FCells.assign((FCount + 3) / 4, 0);
        for (std::size_t i = 0; i < cell; ++i)
            SetCell(i, FColumnTags[i % FColCount]);
    }
    if (FPerCell) {
        if (FCells.size() < (FCount + 3) / 4)
            FCells.push_back(0);
        SetCell(cell, Tag);
    }
}

Byte TCopyValueSourcesEh::Get(std::size_t Cell) const
{
    if (!FPerCell)
        return FColumnTags[Cell % FColCount];
    return SourceTag((FCells[Cell / 4] >> (2 * (Cell % 4))) & 3);
}

void TCopyValueSourcesEh::SetCell(std::size_t Cell, Byte Tag)
{
    FCells[Cell / 4] |= static_cast<std::uint8_t>(SourceBits(Tag) << (2 * (Cell % 4)));
}

// ---- TDBGridEhCopyRecorder ----------------------------------------------------------------

TDBGridEhCopyRecorder::TDBGridEhCopyRecorder(TDBGridEhCopySnapshot& Shot, Int64 Limit)
    : FShot(Shot), FLimit(Limit)
{
    FShot = TDBGridEhCopySnapshot();
    FShot.Separator = DBGridEhImpExpCsvSeparator;
}

void TDBGridEhCopyRecorder::ExportToStream(TStream* Stream, bool IsExportAll)
{
    FText = dynamic_cast<TClipboardTextStream*>(Stream);
    FRowsToCopy = FText ? RowsToCopy(IsExportAll) : -1;
    FRowsWritten = 0;
    FDataStart = -1;
    FReserved = 0;
    FNextReserve = FirstReserveAt;
    inherited::ExportToStream(Stream, IsExportAll);
    if (!FRecording)
        return;
    if (!FDataEnded)
        FShot.DataEnd = static_cast<std::size_t>(Stream->GetSize());
    FShot.Values = FValues.GetDataString();
    FShot.Complete = true;
}

// The records the walk will write, where known without reading them: all
// of a dataset that has counted them, or the bookmarked rows.
Integer TDBGridEhCopyRecorder::RowsToCopy(bool IsExportAll) const
{
    TCustomDBGridEh* grid = GetDBGrid();
    TDBGridEhSelection* selection = grid->GetSelection();
    const TDBGridEhSelectionType type = IsExportAll ? gstAll : selection->GetSelectionType();
    if (type == gstRecordBookmarks)
        return selection->GetRows()->GetCount();
    if (type != gstAll && type != gstColumns)
        return -1; // a rectangle: its rows are not counted
    TDataSource* source = grid->GetDataSource();
    TDataSet* dataSet = source ? source->GetDataSet() : nullptr;
    if (!dataSet || !dataSet->IsRecordCountReady())
        return -1;
    return dataSet->GetRecordCount();
}

// The text's block taken once for all the rows, from the bytes of those
// written, with a margin for rows a little longer further on; should they
// come near its end anyway, the rows written by then reserve again.
void TDBGridEhCopyRecorder::ReserveText()
{
    const Int64 size = GetStream()->GetSize();
    const Integer rowsLeft = FRowsToCopy - FRowsWritten;
    if (rowsLeft <= 0) {
        // Not counted, or more rows than counted: the block grows as it must.
        FNextReserve = std::numeric_limits<Int64>::max();
        return;
    }
    if (FRowsWritten < MinRowsToReserve) {
        FNextReserve = size + 1; // too few rows to tell yet
        return;
    }
    const Int64 rowBytes = (size - FDataStart + FRowsWritten - 1) / FRowsWritten;
    const Int64 rest = rowBytes * rowsLeft;
    const Int64 capacity = size + rest + rest / 16 + ReserveSlack;
    FText->Reserve(capacity);
    FReserved = std::max(FReserved, capacity);
    FNextReserve = FReserved - (FReserved - size) / 32;
    // The row starts too, where the snapshot will be kept to the end.
    if (FRecording && capacity <= FLimit)
        FShot.RowStarts.reserve(static_cast<std::size_t>(FRowsToCopy));
}

void TDBGridEhCopyRecorder::StopRecording()
{
    FRecording = false;
    FShot = TDBGridEhCopySnapshot();
    FValues.SetSize(0);
}

void TDBGridEhCopyRecorder::WritePrefix()
{
    inherited::WritePrefix();
    TColumnsEhList& columns = *GetExpCols();
    TCustomDBGridEh* grid = GetDBGrid();
    FShot.ColCount = columns.GetCount();
    FShot.ValueFrom.Begin(FShot.ColCount);
    TStringStream prefix;
    WriteInterchangePrefixEh(&prefix, columns);
    FShot.InterchangePrefix = prefix.GetDataString();
    FShot.RtfKnown = CellLooksAreTheColumns(grid, columns);
    FShot.Flat = grid->GetFlat();
    if (TCanvas* canvas = grid->GetCanvas())
        if (const int dpi = GetDeviceCaps(canvas->GetHandle(), LOGPIXELSX); dpi > 0)
            FShot.PixelsPerInch = dpi;
    for (Integer i = 0; i < columns.GetCount(); ++i) {
        TColumnEh* column = columns[i];
        FShot.Widths.push_back(column->GetWidth());
        if (FShot.RtfKnown)
            FShot.CellLooks.push_back(
                LookOf(column->GetFont(), column->GetColor(), column->GetAlignment()));
    }
}

void TDBGridEhCopyRecorder::WriteTitle(TColumnsEhList& ColumnsList)
{
    inherited::WriteTitle(ColumnsList);
    FShot.Titles = true;
    for (Integer i = 0; i < ColumnsList.GetCount(); ++i) {
        TColumnTitleEh* title = ColumnsList[i]->GetTitle();
        FShot.Captions.push_back(title->GetCaption());
        FShot.TitleLooks.push_back(LookOf(title->GetFont(), title->GetColor(), title->GetAlignment()));
    }
}

void TDBGridEhCopyRecorder::WriteRecord(TColumnsEhList& ColumnsList)
{
    const Int64 size = GetStream()->GetSize();
    if (FDataStart < 0)
        FDataStart = size;
    if (size >= FNextReserve)
        ReserveText();
    ++FRowsWritten;
    if (FRecording && size > FLimit)
        StopRecording();
    if (FRecording)
        ++FShot.RowCount;
    inherited::WriteRecord(ColumnsList);
}

void TDBGridEhCopyRecorder::WriteDataCell(TColumnEh* Column, TColCellParamsEh* FColCellParamsEh)
{
    if (!FRecording) {
        inherited::WriteDataCell(Column, FColCellParamsEh);
        return;
    }
    if (FirstCell)
        FShot.RowStarts.push_back(static_cast<std::size_t>(GetStream()->GetSize()));
    inherited::WriteDataCell(Column, FColCellParamsEh);
    const String& text = FColCellParamsEh->Text;
    if (text.find_first_of("\t\r\n") != String::npos)
        FShot.CellsWithBreaks.emplace_back(FCell, text.size());
    ++FCell;
    // The typed value is most often the text itself: one byte says so.
    TInterchangeValueEh value;
    ReadInterchangeValueEh(Column, value);
    if ((value.Tag == InterchangeStringTagEh || value.Tag == InterchangeBinaryTagEh) &&
        value.Bytes == text) {
        FShot.ValueFrom.Add(value.Tag);
        return;
    }
    FShot.ValueFrom.Add(0);
    PutInterchangeValueEh(&FValues, value);
}

void TDBGridEhCopyRecorder::WriteFooter(TColumnsEhList& ColumnsList, Integer FooterNo)
{
    if (FRecording && !FDataEnded) {
        FShot.DataEnd = static_cast<std::size_t>(GetStream()->GetSize());
        FDataEnded = true;
    }
    if (FRecording)
        FShot.Footers.emplace_back();
    inherited::WriteFooter(ColumnsList, FooterNo);
}

void TDBGridEhCopyRecorder::WriteFooterCell(Integer DataCol, Integer Row, TColumnEh* Column,
                                            TFont* AFont, TColor Background, TAlignment Alignment,
                                            const String& Text)
{
    inherited::WriteFooterCell(DataCol, Row, Column, AFont, Background, Alignment, Text);
    if (FRecording)
        FShot.Footers.back().push_back({LookOf(AFont, Background, Alignment), Text});
}

// ---- TCopyCellReaderEh --------------------------------------------------------------------

TCopyCellReaderEh::TCopyCellReaderEh(const TDBGridEhCopySnapshot& Shot, std::string_view Text)
    : FShot(Shot), FText(Text)
{
}

void TCopyCellReaderEh::BeginRow(std::size_t Row)
{
    FRow = Row;
    FCol = 0;
    if (FShot.ColCount == 0)
        return;
    // Rows are apart by CR LF; the last runs to the footers or the end.
    FPos = FShot.RowStarts[Row];
    FEnd = Row + 1 < FShot.RowStarts.size() ? FShot.RowStarts[Row + 1] - 2 : FShot.DataEnd;
}

std::string_view TCopyCellReaderEh::NextCell()
{
    const std::size_t cell = FRow * static_cast<std::size_t>(FShot.ColCount) + FCol;
    const bool last = FCol + 1 == static_cast<std::size_t>(FShot.ColCount);
    std::size_t length;
    if (FBreak < FShot.CellsWithBreaks.size() && FShot.CellsWithBreaks[FBreak].first == cell)
        length = FShot.CellsWithBreaks[FBreak++].second;
    else if (last)
        length = FEnd - FPos;
    else
        length = std::min(FText.find('\t', FPos), FEnd) - FPos;
    const std::string_view result = FText.substr(FPos, length);
    FPos += length + 1; // and the TAB after it
    ++FCol;
    return result;
}

// ---- Renderings -----------------------------------------------------------------------------

String CsvOfCopyEh(const TDBGridEhCopySnapshot& Shot, std::string_view Text)
{
    String out;
    out.reserve(Text.size() + Text.size() / 2);
    bool firstLine = true;
    const auto line = [&] {
        if (!firstLine)
            out += "\r\n";
        firstLine = false;
    };
    const auto cell = [&](std::size_t Col, const String& Value) {
        if (Col > 0)
            out += Shot.Separator;
        out += AnsiQuotedStr(Value, '"');
    };
    if (Shot.Titles) {
        line();
        for (std::size_t c = 0; c < Shot.Captions.size(); ++c)
            cell(c, Shot.Captions[c]);
    }
    TCopyCellReaderEh cells(Shot, Text);
    for (std::size_t r = 0; r < Shot.RowCount; ++r) {
        line();
        cells.BeginRow(r);
        for (std::size_t c = 0; c < static_cast<std::size_t>(Shot.ColCount); ++c)
            cell(c, String(cells.NextCell()));
    }
    for (const auto& footer : Shot.Footers) {
        line();
        for (std::size_t c = 0; c < footer.size(); ++c)
            cell(c, footer[c].Text);
    }
    out += '\0';
    return out;
}

String InterchangeOfCopyEh(const TDBGridEhCopySnapshot& Shot, std::string_view Text)
{
    TStringStream out(Shot.InterchangePrefix);
    out.Seek(0, soEnd);
    TCopyCellReaderEh cells(Shot, Text);
    std::size_t cell = 0, value = 0;
    for (std::size_t r = 0; r < Shot.RowCount; ++r) {
        cells.BeginRow(r);
        for (Integer c = 0; c < Shot.ColCount; ++c, ++cell) {
            const std::string_view text = cells.NextCell();
            if (const Byte tag = Shot.ValueFrom.Get(cell)) {
                PutInterchangeTextEh(&out, tag, text);
                continue;
            }
            const std::size_t size = InterchangeValueSize(Shot.Values, value);
            out.WriteBuffer(Shot.Values.data() + value, static_cast<Integer>(size));
            value += size;
        }
    }
    WriteInterchangeEndEh(&out);
    return out.GetDataString();
}

String RtfOfCopyEh(const TDBGridEhCopySnapshot& Shot, std::string_view Text)
{
    TStringStream out;
    TDBGridEhExportAsRTF rtf;
    rtf.ExportCopySnapshot(&out, Shot, Text);
    String bytes = out.GetDataString();
    bytes += '\0';
    return bytes;
}
