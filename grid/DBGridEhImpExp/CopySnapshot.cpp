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
#include <charconv>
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

// The format's tag of a 32-bit integer (Interchange.h), and the most bytes
// of its decimal digits.
constexpr Byte IntegerTag = 3;
constexpr std::size_t IntegerDigits = 11;

// The decimal digits of Value, as the integer fields' text has them.
std::string_view DecimalOf(Integer Value, char (&Digits)[IntegerDigits + 1])
{
    const auto end = std::to_chars(Digits, Digits + sizeof Digits, Value).ptr;
    return {Digits, static_cast<std::size_t>(end - Digits)};
}

// Writes into a string: the values kept are the snapshot's own string.
class TStringAppendStream : public TStream {
public:
    explicit TStringAppendStream(String& Out) : FOut(Out) {}
    Integer Read(void*, Integer) override { return 0; }
    Integer Write(const void* Buffer, Integer Count) override
    {
        FOut.append(static_cast<const char*>(Buffer), static_cast<std::size_t>(Count));
        return Count;
    }
    Int64 Seek(Int64, TSeekOrigin) override { return static_cast<Int64>(FOut.size()); }

private:
    String& FOut;
};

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

// A cell's source in two bits: none, the string tag, the binary tag, the
// integer tag.
std::uint8_t SourceBits(Byte Tag)
{
    return Tag == InterchangeStringTagEh ? 1 : Tag == InterchangeBinaryTagEh ? 2 : Tag == IntegerTag ? 3 : 0;
}

Byte SourceTag(std::uint8_t Bits)
{
    constexpr Byte Tags[] = {0, InterchangeStringTagEh, InterchangeBinaryTagEh, IntegerTag};
    return Tags[Bits];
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
    : FShot(Shot), FLimit(Limit), FValues(std::make_unique<TStringAppendStream>(Shot.Values))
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
    const Int64 capacity = size + rest + rest / 4 + ReserveSlack;
    FText->Reserve(capacity);
    FReserved = std::max(FReserved, capacity);
    FNextReserve = FReserved - (FReserved - size) / 32;
}

void TDBGridEhCopyRecorder::StopRecording()
{
    FRecording = false;
    FShot = TDBGridEhCopySnapshot(); // the values too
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
    FShot.DoubleKinds = InterchangeDoubleKindsEh(columns);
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
    if (FCell == 0)
        FShot.DataStart = static_cast<std::size_t>(GetStream()->GetSize());
    inherited::WriteDataCell(Column, FColCellParamsEh);
    const String& text = FColCellParamsEh->Text;
    if (text.find_first_of("\t\r\n") != String::npos)
        FShot.CellsWithBreaks.emplace_back(FCell, text.size());
    ++FCell;
    // The typed value is most often the text itself, or an integer whose
    // digits the text is: two bits at most say so.
    TInterchangeValueEh& value = FValue;
    ReadInterchangeValueEh(Column, value);
    if (value.ShowsReal)
        AppendInterchangeRealEh(FShot.Reals, FCell - 1, value.Real);
    if ((value.Tag == InterchangeStringTagEh || value.Tag == InterchangeBinaryTagEh) &&
        value.Bytes == text) {
        FShot.ValueFrom.Add(value.Tag);
        return;
    }
    char digits[IntegerDigits + 1];
    if (value.Tag == IntegerTag && DecimalOf(value.Whole, digits) == text) {
        FShot.ValueFrom.Add(IntegerTag);
        return;
    }
    FShot.ValueFrom.Add(0);
    PutInterchangeValueEh(FValues.get(), value);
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
    : FShot(Shot), FText(Text), FPos(Shot.DataStart)
{
}

std::string_view TCopyCellReaderEh::NextCell()
{
    // A cell ends at the TAB after it, the last of a row at the CR LF after
    // it, the last of all where the data rows end; a cell holding a TAB or
    // a line break has its length kept.
    const bool last = FCol + 1 == static_cast<std::size_t>(FShot.ColCount);
    std::size_t length;
    if (FBreak < FShot.CellsWithBreaks.size() && FShot.CellsWithBreaks[FBreak].first == FCell)
        length = FShot.CellsWithBreaks[FBreak++].second;
    else
        length = std::min(FText.find(last ? '\r' : '\t', FPos), FShot.DataEnd) - FPos;
    const std::string_view result = FText.substr(FPos, length);
    FPos += length + (last ? 2 : 1);
    FCol = last ? 0 : FCol + 1;
    ++FCell;
    return result;
}

// ---- Renderings -----------------------------------------------------------------------------

namespace {

// Room for at most Bytes more in Out, taken at once where Out is the
// clipboard's block: a block doubled from the heap holds the old one beside
// the new, and room never written costs no memory.
void ReserveAtMost(TStream* Out, std::size_t Bytes)
{
    if (auto* block = dynamic_cast<TClipboardTextStream*>(Out))
        block->Reserve(block->GetSize() + static_cast<Int64>(Bytes));
}

std::size_t CellCount(const TDBGridEhCopySnapshot& Shot)
{
    return Shot.RowCount * static_cast<std::size_t>(std::max<Integer>(Shot.ColCount, 0));
}

} // namespace

void CsvOfCopyEh(const TDBGridEhCopySnapshot& Shot, std::string_view Text, TStream* Out)
{
    // Each cell at most twice its text (every byte a doubled quote), two
    // quotes and a separator; the titles and footers beside.
    std::size_t extra = 16;
    for (const String& caption : Shot.Captions)
        extra += 2 * caption.size() + 3;
    for (const auto& footer : Shot.Footers)
        for (const auto& cell : footer)
            extra += 2 * cell.Text.size() + 5;
    ReserveAtMost(Out, 2 * Text.size() + 3 * CellCount(Shot) + extra);
    // A line at a time: a copy's CSV runs to tens of megabytes.
    String line;
    bool firstLine = true;
    const auto begin = [&] {
        line.clear();
        if (!firstLine)
            line += "\r\n";
        firstLine = false;
    };
    const auto cell = [&](std::size_t Col, std::string_view Value) {
        if (Col > 0)
            line += Shot.Separator;
        line += AnsiQuotedStr(String(Value), '"');
    };
    const auto end = [&] { Out->WriteBuffer(line.data(), static_cast<Integer>(line.size())); };
    if (Shot.Titles) {
        begin();
        for (std::size_t c = 0; c < Shot.Captions.size(); ++c)
            cell(c, Shot.Captions[c]);
        end();
    }
    TCopyCellReaderEh cells(Shot, Text);
    for (std::size_t r = 0; r < Shot.RowCount; ++r) {
        begin();
        for (std::size_t c = 0; c < static_cast<std::size_t>(Shot.ColCount); ++c)
            cell(c, cells.NextCell());
        end();
    }
    for (const auto& footer : Shot.Footers) {
        begin();
        for (std::size_t c = 0; c < footer.size(); ++c)
            cell(c, footer[c].Text);
        end();
    }
    Out->WriteBuffer("", 1);
}

void InterchangeOfCopyEh(const TDBGridEhCopySnapshot& Shot, std::string_view Text, TStream* Out)
{
    // A cell is its tag and length and at most its text, or a value kept.
    ReserveAtMost(Out, Shot.InterchangePrefix.size() + Shot.Values.size() + 5 * CellCount(Shot) +
                           Text.size() + 1);
    Out->WriteBuffer(Shot.InterchangePrefix.data(), static_cast<Integer>(Shot.InterchangePrefix.size()));
    TCopyCellReaderEh cells(Shot, Text);
    std::size_t cell = 0, value = 0;
    for (std::size_t r = 0; r < Shot.RowCount; ++r) {
        for (Integer c = 0; c < Shot.ColCount; ++c, ++cell) {
            const std::string_view text = cells.NextCell();
            const Byte tag = Shot.ValueFrom.Get(cell);
            if (tag == IntegerTag) {
                Integer number = 0;
                std::from_chars(text.data(), text.data() + text.size(), number);
                const auto bits = static_cast<std::uint32_t>(number);
                const Byte bytes[5] = {IntegerTag, static_cast<Byte>(bits), static_cast<Byte>(bits >> 8),
                                       static_cast<Byte>(bits >> 16), static_cast<Byte>(bits >> 24)};
                Out->WriteBuffer(bytes, 5);
            } else if (tag) {
                PutInterchangeTextEh(Out, tag, text);
            } else {
                const std::size_t size = InterchangeValueSize(Shot.Values, value);
                Out->WriteBuffer(Shot.Values.data() + value, static_cast<Integer>(size));
                value += size;
            }
        }
    }
    WriteInterchangeEndEh(Out);
}

void RtfOfCopyEh(const TDBGridEhCopySnapshot& Shot, std::string_view Text, TStream* Out)
{
    TDBGridEhExportAsRTF rtf;
    rtf.ExportCopySnapshot(Out, Shot, Text);
    Out->WriteBuffer("", 1);
}
