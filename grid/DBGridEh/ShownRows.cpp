// Repainting after a data change only what changed: the rows of the record
// buffer are compared, at the paint that follows, with what they showed after
// the last paint. A row is the same when its record (bookmark), its current
// mark, the dataset's state on it and the text of every column on screen are;
// when the records moved by whole rows (an append at the end scrolls the
// buffer) the pixels move with them and only the rows that differ repaint.
// Whatever this comparison cannot see (drawing events, merged duplicates,
// multi-selection, memory-table views, uneven rows) repaints the whole grid
// as before.

#include "grid/DBGridEh/Painter.h"

#include "grid/DBGridEh/GridParts.h"
#include "platform/controls/WinUser.h"
#include "platform/graphics/Windows.h"

#include <algorithm>

bool TCustomDBGridEh::CanRepaintChangedRowsOnly()
{
    if (ViewScroll() || FMemTable || !HandleAllocated() || !FDataLink->GetActive())
        return false;
    if (OnDrawColumnCell || OnDrawDataCell || OnGetCellParams ||
        FOptions.Contains(dgMultiSelect))
        return false;
    for (Integer i = 0; i < FColumns->GetCount(); ++i) {
        TColumnEh* column = FColumns->GetColumn(i);
        if (column->GetHideDuplicates() || column->OnGetCellParams)
            return false;
    }
    return true;
}

void TCustomDBGridEh::TakeShownRows(TShownRows& Rows)
{
    Rows = TShownRows{};
    if (!CanRepaintChangedRowsOnly())
        return;
    TDataSet* dataSet = FDataLink->GetDataSet();
    const bool striped = GetOddRowColor() != GetEvenRowColor();
    const Integer count = InstantReadRecordCount();
    Rows.RowCount = TCustomGridEh::GetRowCount();
    Rows.Bookmarks.reserve(static_cast<std::size_t>(count));
    Rows.Keys.reserve(static_cast<std::size_t>(count));
    // Only the columns on screen are compared: the rest draw nothing, and
    // scrolling sideways repaints the whole grid anyway.
    TGridDrawInfoEh info;
    CalcDrawInfo(info);
    const TGridAxisDrawInfoEh& horz = info.Horz;
    Rows.FirstCol = horz.FirstDataCell;
    Rows.LastCol = horz.LastFullCell + 1;
    std::vector<TColumnEh*> shownColumns;
    for (Integer i = 0; i < FColumns->GetCount(); ++i) {
        TColumnEh* column = FColumns->GetColumn(i);
        const Integer raw = DataToRawColumn(i);
        const bool onScreen = raw < horz.FixedCount || raw >= horz.CellCount ||
                              (raw >= Rows.FirstCol && raw <= Rows.LastCol);
        if (column->GetVisible() && onScreen)
            shownColumns.push_back(column);
    }
    // A row that cannot be read here is the paint's to show: the whole grid
    // repaints after the next change.
    try {
        for (Integer row = 0; row < count; ++row) {
            TInstantReadEh read(this, row);
            String key;
            if (row == FInstantReadRow) { // the current record: its mark and state
                key += '>';
                key += static_cast<char>('0' + static_cast<Integer>(dataSet->GetState()));
            }
            if (striped)
                key += FSumList->GetRecNo() % 2 == 1 ? 'o' : 'e';
            for (TColumnEh* column : shownColumns) {
                key += '\x1f';
                key += column->DisplayText();
            }
            Rows.Bookmarks.push_back(dataSet->GetBookmark());
            Rows.Keys.push_back(std::move(key));
        }
    } catch (...) {
        Rows = TShownRows{};
        return;
    }
    Rows.Valid = true;
}

namespace {

// How many rows the records moved up (positive) or down (negative) from
// Before to After, by the first record of either found in the other; 0 when
// neither is.
Integer RowShift(const std::vector<TBookmark>& Before, const std::vector<TBookmark>& After)
{
    if (Before.empty() || After.empty())
        return 0;
    if (auto found = std::find(Before.begin(), Before.end(), After.front());
        found != Before.end())
        return static_cast<Integer>(found - Before.begin());
    if (auto found = std::find(After.begin(), After.end(), Before.front()); found != After.end())
        return -static_cast<Integer>(found - After.begin());
    return 0;
}

} // namespace

// Now: the rows as the paint about to come will show them.
void TCustomDBGridEh::RepaintChangedRows(const TShownRows& Now)
{
    if (!FShownRows.Pending)
        return;
    FShownRows.Pending = false;
    const Integer rows = TCustomGridEh::GetRowCount();
    const Integer count = static_cast<Integer>(Now.Keys.size());
    // Row R's box; all data rows must stand at one pitch for pixels to move by rows.
    const auto box = [&](Integer Row) {
        TRect r = BoxRect(0, FTitleOffset + Row, GetColCount() - 1, FTitleOffset + Row);
        r.Left = 0;
        r.Right = GetClientWidth();
        return r;
    };
    bool even = FShownRows.Valid && Now.Valid && Now.RowCount == rows &&
                FShownRows.RowCount == rows && count > 0 && count == rows - FTitleOffset &&
                Now.FirstCol == FShownRows.FirstCol && Now.LastCol == FShownRows.LastCol;
    const Integer pitch = even && count > 1 ? box(1).Top - box(0).Top : 0;
    for (Integer row = 1; even && row < count; ++row) {
        const TRect r = box(row);
        even = r.Bottom > r.Top && r.Top - box(row - 1).Top == pitch;
    }
    if (!even) {
        Invalidate();
        return;
    }
    const Integer shift = RowShift(FShownRows.Bookmarks, Now.Bookmarks);
    const bool moves = std::abs(shift) < count; // else no row keeps its pixels
    if (shift != 0 && moves) {
        TRect data = box(0);
        data.Bottom = box(count - 1).Bottom;
        ScrollWindowEx(GetHandle(), 0, -pitch * shift, &data, &data, nullptr, nullptr,
                       SW_INVALIDATE);
    }
    const Integer before = static_cast<Integer>(FShownRows.Keys.size());
    for (Integer row = 0; row < count; ++row) {
        const Integer was = row + shift;
        const auto at = [](Integer Index) { return static_cast<std::size_t>(Index); };
        const bool same = moves && was >= 0 && was < before &&
                          FShownRows.Bookmarks[at(was)] == Now.Bookmarks[at(row)] &&
                          FShownRows.Keys[at(was)] == Now.Keys[at(row)];
        if (!same) {
            const TRect r = box(row);
            InvalidateRect(GetHandle(), &r, false);
        }
    }
}
