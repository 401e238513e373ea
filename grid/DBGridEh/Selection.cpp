// The grid's selection objects and its two selection operations.

#include "grid/DBGridEh/CustomDBGrid.h"
#include "grid/DBGridEh/Painter.h"
#include "grid/DBGridEh/TextOutput.h"

#include <algorithm>

namespace {

// Keeps track of what is selected in the grid and turns it into hit tests, grid rectangles and
// repaints. The type stored in TDBGridEhSelection decides which part counts; the parts reach each
// other through the grid, and a part that takes over has the previous kind emptied before it sets
// its own type. That order matters, because ClearPart picks what to empty by the type still
// stored. DoSelection moves the dataset and extends the rows or the rectangle on the way. Screen
// positions come from comparing bookmarks, over the memory table's rows or over the data link's
// buffer, whose active record is put back afterwards.
constexpr TRect NoGridRect{-1, -1, -1, -1};

// While the grid is being destroyed the selection may still be cleared; this test then holds back
// the user's event and the reopening of the editor.
bool Destroying(TCustomDBGridEh* Grid)
{
    return Grid->GetComponentState().Contains(csDestroying);
}

// Answers nullptr both for a grid without a data source and for a source without a dataset, so
// callers need one test only.
TDataSet* LinkedDataSet(TCustomDBGridEh* Grid)
{
    TDataSource* source = Grid->GetDataSource();
    return source ? source->GetDataSet() : nullptr;
}

// Makes a buffer record the link's active one; the old one comes back on
// every exit.
class TActiveRecordKeeper {
public:
    explicit TActiveRecordKeeper(TGridDataLinkEh* Link)
        : FLink(Link), FSaved(Link->GetActiveRecord())
    {
    }
    // Restoring in the destructor covers early returns and exceptions from the dataset alike.
    ~TActiveRecordKeeper() { FLink->SetActiveRecord(FSaved); }
    // A copy would restore the saved record a second time, at the end of its own life.
    TActiveRecordKeeper(const TActiveRecordKeeper&) = delete;
    TActiveRecordKeeper& operator=(const TActiveRecordKeeper&) = delete;

private:
    TGridDataLinkEh* FLink;
    Integer FSaved;
};

// The bookmark of each visible data row, in row order (a memory-table view
// reads the rows from the top row to the last visible one).
std::vector<TBookmark> VisibleRowBookmarks(TCustomDBGridEh* Grid, Integer& FirstDataRow)
{
    std::vector<TBookmark> marks;
    TDataSet* dataSet = LinkedDataSet(Grid);
    FirstDataRow = 0;
    if (!dataSet)
        return marks;
    // With a memory table the grid scrolls over record numbers, so the rows are read by number and
    // not from the link's buffer. With one title row and top row 6, the first data row is 5.
    if (Grid->MemTableSupport()) {
        FirstDataRow = Grid->GetTopRow() - Grid->GetTitleOffset();
        // last is exclusive and capped by the record count: from data row 5 with 10 visible rows
        // and 100 records, rows 5 to 15 are read.
        const Integer last = std::min(Grid->InstantReadRecordCount(),
                                      FirstDataRow + Grid->VisibleDataRowCount() + 1);
        for (Integer row = std::max(FirstDataRow, 0); row < last; ++row) {
            TInstantReadEh read(Grid, row);
            marks.push_back(dataSet->GetBookmark());
        }
        // Clamped just as the loop's start is, so marks[0] belongs to FirstDataRow and callers can
        // add an index in marks to it.
        FirstDataRow = std::max(FirstDataRow, 0);
        return marks;
    }
    TGridDataLinkEh* link = Grid->GetDataLink();
    TActiveRecordKeeper keep(link);
    // Buffer positions are the data rows here, so FirstDataRow stays 0. GetBookmark answers for
    // the active record, which is why it has to be moved for every row.
    for (Integer i = 0; i < link->GetRecordCount(); ++i) {
        link->SetActiveRecord(i);
        marks.push_back(dataSet->GetBookmark());
    }
    return marks;
}

void InvalidatePixels(TCustomDBGridEh* Grid, TRect Rect)
{
    // Callers pass strips that can be empty or inverted when two boxes share an edge; those are
    // dropped here, so the callers need not test them.
    if (Rect.Right > Rect.Left && Rect.Bottom > Rect.Top)
        WindowsInvalidateRect(Grid->GetHandle(), Rect, FALSE);
}

} // namespace

// ---- TBookmarkListEh ------------------------------------------------------------------------

TDataSet* TBookmarkListEh::GetDataSet()
{
    return LinkedDataSet(FGrid);
}

void TBookmarkListEh::Invalidate()
{
    FGrid->Invalidate();
}

void TBookmarkListEh::UpdateState()
{
    FGrid->GetSelection()->UpdateState();
}

void TBookmarkListEh::Clear()
{
    // Only the list is emptied and the event raised. The selection type is left alone;
    // TDBGridEhSelection::Clear or UpdateState brings it back to gstNon. The pointer test lets the
    // list be cleared while the grid has no selection object.
    TBMListEh::Clear();
    if (TDBGridEhSelection* selection = FGrid->GetSelection())
        selection->SelectionChanged();
}

void TBookmarkListEh::SetCurrentRowSelected(bool Value)
{
    TBMListEh::SetCurrentRowSelected(Value);
    FGrid->InvalidateRowCellsEh(FGrid->GetRow());
    TDBGridEhSelection* selection = FGrid->GetSelection();
    // ClearPart must run before the type changes: it works on the stored type, so after the change
    // it would empty the bookmarks just set.
    if (GetCount() > 0 && selection->GetSelectionType() != gstRecordBookmarks) {
        selection->ClearPart(); // another kind gives way; the bookmarks stay
        selection->SetSelectionType(gstRecordBookmarks);
    }
    // Covers the opposite case: when the last bookmark has just been removed, the type falls back
    // to gstNon.
    selection->UpdateState();
    selection->SelectionChanged();
}

TRect TBookmarkListEh::SelectionToGridRect()
{
    if (!FGrid->GetDataLink()->GetActive() || GetCount() == 0)
        return NoGridRect;
    Integer firstRow = 0;
    const std::vector<TBookmark> marks = VisibleRowBookmarks(FGrid, firstRow);
    Integer first = -1, last = -1;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        Integer index = 0;
        // An empty bookmark stands for no record and is never looked up. The rows between first
        // and last need not all be selected; the result is just the span that encloses the
        // selected ones.
        if (!marks[i].empty() && Find(marks[i], index)) {
            if (first < 0)
                first = firstRow + static_cast<Integer>(i);
            last = firstRow + static_cast<Integer>(i);
        }
    }
    if (first < 0)
        return NoGridRect;
    const Integer titles = FGrid->GetTitleOffset();
    // Data rows become grid rows by adding the title rows: with one title row, data rows 2 to 4
    // give grid rows 3 to 5, over the full width.
    return TRect{0, titles + first, FGrid->GetColCount() - 1, titles + last};
}

// ---- TDBGridEhSelectionCols -----------------------------------------------------------------

void TDBGridEhSelectionCols::Add(TColumnEh* Column)
{
    // Inserts before the first column with a higher index, since SelectionToGridRect takes the
    // first and last entries as the edges. Adding index 2 to columns 1 and 4 grows the list to
    // three, moves 4 to the end and puts 2 in the middle. Duplicates are not tested for; callers
    // check IndexOf first.
    const Integer index = Column->GetIndex();
    for (Integer i = 0; i < GetCount(); ++i)
        if (GetColumn(i)->GetIndex() > index) {
            SetCount(GetCount() + 1);
            for (Integer j = GetCount() - 1; j > i; --j)
                SetColumn(j, GetColumn(j - 1));
            SetColumn(i, Column);
            return;
        }
    TColumnsEhList::Add(Column);
}

void TDBGridEhSelectionCols::Clear()
{
    // The columns are repainted before the list is emptied, because the list is what tells which
    // ones to repaint.
    for (Integer i = 0; i < GetCount(); ++i)
        FGrid->InvalidateCol(FGrid->DataToRawColumn(GetColumn(i)->GetIndex()));
    TColumnsEhList::Clear();
    FAnchor = nullptr;
    FGrid->GetSelection()->SelectionChanged();
}

// Makes room for a column selection. With gstNon, Clear empties no part, so an anchor left by
// InvertSelect after the last column was deselected survives for a later SelectShift.
void TDBGridEhSelectionCols::ClearOtherKind()
{
    TDBGridEhSelection* selection = FGrid->GetSelection();
    if (selection->GetSelectionType() != gstColumns)
        selection->Clear();
}

// Changes and repaints one column without raising the event or setting the type; both are up to
// the caller.
void TDBGridEhSelectionCols::SetState(TColumnEh* Column, bool Selected)
{
    if (Selected)
        Add(Column);
    else
        Remove(Column);
    FGrid->InvalidateCol(FGrid->DataToRawColumn(Column->GetIndex()));
}

// Starts a new extension at Column. Clear resets the anchor, so the anchor is set after it, and
// FShiftChanged is emptied because changes made from an earlier anchor must not be undone from
// this one.
void TDBGridEhSelectionCols::Select(TColumnEh* Column, bool AddTo)
{
    ClearOtherKind();
    if (!AddTo)
        Clear();
    if (IndexOf(Column) < 0)
        SetState(Column, true);
    FAnchor = FShiftCol = Column;
    FGrid->GetSelection()->SetSelectionType(gstColumns);
    FShiftChanged.Clear();
    FGrid->GetSelection()->SelectionChanged();
}

// Toggles one column and makes it the anchor even when it has just been deselected; a following
// SelectShift then deselects the columns it passes.
void TDBGridEhSelectionCols::InvertSelect(TColumnEh* Column)
{
    ClearOtherKind();
    SetState(Column, IndexOf(Column) < 0);
    FAnchor = FShiftCol = Column;
    FGrid->GetSelection()->SetSelectionType(GetCount() > 0 ? gstColumns : gstNon);
    FShiftChanged.Clear();
    FGrid->GetSelection()->SelectionChanged();
}

// Extending takes the anchor's own state to the columns passed; coming back
// towards the anchor gives the columns the extension changed their old
// state, and crossing it extends again on the other side.
void TDBGridEhSelectionCols::SelectShift(TColumnEh* Column)
{
    ClearOtherKind();
    TDBGridEhSelection* selection = FGrid->GetSelection();
    // Without an anchor there is nothing to extend from, so the column is added to the selection
    // and becomes the anchor itself.
    if (!FAnchor) {
        Select(Column, true);
        FAnchor = Column;
        return;
    }
    TDBGridColumnsEh* columns = FGrid->GetColumns();
    // The anchor's present state is the state the extension spreads. a, s and n are the indexes of
    // the anchor, of the previous end and of the new end.
    const bool selecting = IndexOf(FAnchor) >= 0;
    const Integer a = FAnchor->GetIndex();
    const Integer s = FShiftCol ? FShiftCol->GetIndex() : a;
    const Integer n = Column->GetIndex();
    auto extend = [&](Integer From, Integer To) {
        const Integer step = To >= From ? 1 : -1;
        for (Integer i = From;; i += step) {
            TColumnEh* c = columns->GetColumn(i);
            // Columns already in the wanted state are not recorded in FShiftChanged, so going back
            // leaves them as they were before the extension. Hidden columns are skipped when
            // selecting but not when deselecting.
            if (c != FAnchor && (IndexOf(c) >= 0) != selecting && (!selecting || c->GetVisible())) {
                SetState(c, selecting);
                FShiftChanged.Add(c);
                selection->SelectionChanged();
            }
            if (i == To)
                break;
        }
    };
    auto retract = [&](Integer From, Integer To) { // To is not reached
        const Integer step = To >= From ? 1 : -1;
        for (Integer i = From; i != To; i += step) {
            TColumnEh* c = columns->GetColumn(i);
            // Only columns changed by this extension are turned back. Each is taken off the
            // record, so that a later pass can extend over it again.
            if (FShiftChanged.IndexOf(c) >= 0) {
                SetState(c, !selecting);
                FShiftChanged.Remove(c);
                selection->SelectionChanged();
            }
        }
    };
    // With anchor 2 and previous end 5, a new end 7 extends from 5 to 7. A new end 3 turns back 5
    // and 4 and keeps 3. A new end 0 turns back 5, 4 and 3, then extends over 1 and 0. When the
    // end does not move, retract has nothing to do.
    if (s == a || (s > a && n > s) || (s < a && n < s)) {
        extend(s, n);
    } else if ((s > a && n < a) || (s < a && n > a)) {
        retract(s, a); // back to the anchor, then on past it
        extend(a, n);
    } else {
        retract(s, n);
    }
    FShiftCol = Column;
    // The extension may have deselected the last column, so the type follows the count.
    selection->SetSelectionType(GetCount() > 0 ? gstColumns : gstNon);
}

void TDBGridEhSelectionCols::Refresh()
{
    // Drops selected columns the grid no longer has. Their pointers are only compared here, not
    // followed, as the column may be gone; GetIndex is called later on the kept ones alone.
    TDBGridColumnsEh* columns = FGrid->GetColumns();
    std::vector<TColumnEh*> kept;
    for (Integer i = 0; i < GetCount(); ++i) {
        TColumnEh* c = GetColumn(i);
        for (Integer j = 0; j < columns->GetCount(); ++j)
            if (columns->GetColumn(j) == c) {
                kept.push_back(c);
                break;
            }
    }
    // Columns may have been moved since they were added, so the index order is set up again.
    std::stable_sort(kept.begin(), kept.end(),
                     [](TColumnEh* x, TColumnEh* y) { return x->GetIndex() < y->GetIndex(); });
    // The base methods are called on purpose: this class's own Clear would call GetIndex on
    // columns that may be gone, and would reset the anchor and raise the event.
    TColumnsEhList::Clear();
    for (TColumnEh* c : kept)
        TColumnsEhList::Add(c);
    // An unselected anchor is still valid, as InvertSelect can leave one. It is forgotten only
    // when the grid's columns no longer include it.
    if (FAnchor && IndexOf(FAnchor) < 0 &&
        std::none_of(kept.begin(), kept.end(), [&](TColumnEh* c) { return c == FAnchor; })) {
        bool present = false;
        for (Integer j = 0; j < columns->GetCount(); ++j)
            present = present || columns->GetColumn(j) == FAnchor;
        if (!present)
            FAnchor = FShiftCol = nullptr;
    }
    // Runs backwards so that a deletion does not shift the entries still to be visited.
    for (Integer i = FShiftChanged.GetCount() - 1; i >= 0; --i)
        if (std::find(kept.begin(), kept.end(), FShiftChanged[i]) == kept.end())
            FShiftChanged.Delete(i);
}

TRect TDBGridEhSelectionCols::SelectionToGridRect()
{
    if (GetCount() == 0)
        return NoGridRect;
    return TRect{FGrid->DataToRawColumn(GetColumn(0)->GetIndex()), 0,
                 FGrid->DataToRawColumn(GetColumn(GetCount() - 1)->GetIndex()),
                 FGrid->GetRowCount()};
}

// ---- TDBGridEhSelectionRect -----------------------------------------------------------------

void TDBGridEhSelectionRect::Clear()
{
    // Column -1 is what makes Empty answer true, so the next Select sets a new anchor even with
    // Shift. The selection type is not touched here.
    FAnchor = TDBCell();
    FShiftCell = TDBCell();
    FGrid->Invalidate();
    FGrid->GetSelection()->SelectionChanged();
}

bool TDBGridEhSelectionRect::CheckState()
{
    return LinkedDataSet(FGrid) && FGrid->GetDataLink()->GetActive();
}

void TDBGridEhSelectionRect::Check(const char* Message)
{
    // The order of two bookmarks can only be asked of a live dataset, so the getters stop here
    // before they compare.
    if (!CheckState())
        throw EInvalidGridOperationEh(Message);
}

Integer TDBGridEhSelectionRect::GetLeftCol()
{
    Check("Error in TDBGridEhSelectionRect.GetLeftCol");
    return std::min(FAnchor.Col, FShiftCell.Col);
}

Integer TDBGridEhSelectionRect::GetRightCol()
{
    Check("Error in TDBGridEhSelectionRect.GetRightCol");
    return std::max(FAnchor.Col, FShiftCell.Col);
}

TBookmark TDBGridEhSelectionRect::GetTopRow()
{
    Check("Error in TDBGridEhSelectionRect.GetTopRow");
    // The anchor can lie above or below the moving cell, so the dataset decides the order. When
    // both are on the same record, the anchor's bookmark is answered.
    return DataSetCompareBookmarks(LinkedDataSet(FGrid), FShiftCell.Bookmark, FAnchor.Bookmark) < 0
               ? FShiftCell.Bookmark
               : FAnchor.Bookmark;
}

TBookmark TDBGridEhSelectionRect::GetBottomRow()
{
    Check("Error in TDBGridEhSelectionRect.GetBottomRow");
    return DataSetCompareBookmarks(LinkedDataSet(FGrid), FShiftCell.Bookmark, FAnchor.Bookmark) > 0
               ? FShiftCell.Bookmark
               : FAnchor.Bookmark;
}

bool TDBGridEhSelectionRect::DataCellSelected(Integer DataCol, const TBookmark& Bookmark)
{
    Check("Error in function TDBGridEhSelectionRect.CellSelected");
    // The column test comes first since it is cheap; bookmarks are compared only for columns
    // inside the box. Both edges count as selected.
    if (DataCol < GetLeftCol() || DataCol > GetRightCol())
        return false;
    TDataSet* dataSet = LinkedDataSet(FGrid);
    return DataSetCompareBookmarks(dataSet, GetTopRow(), Bookmark) <= 0 &&
           DataSetCompareBookmarks(dataSet, Bookmark, GetBottomRow()) <= 0;
}

// Moves the free corner of the box to a cell. Without Shift, or when no anchor is set, the anchor
// moves there too. The live kind is first made to give way if it is not a rectangle.
void TDBGridEhSelectionRect::Select(Integer DataCol, const TBookmark& Bookmark, bool Shift)
{
    TDBGridEhSelection* selection = FGrid->GetSelection();
    if (selection->GetSelectionType() != gstRectangle)
        selection->Clear();
    // The old corners are copied before the change so that the old and new boxes can be compared
    // for repainting.
    const TDBCell oldAnchor = FAnchor, oldShift = FShiftCell;
    if (!Empty() && Shift) {
        FShiftCell.Col = DataCol;
    } else {
        FAnchor = TDBCell{DataCol, Bookmark};
        FShiftCell.Col = DataCol;
    }
    FShiftCell.Bookmark = Bookmark;
    // A single cell leaves the type at gstNon but keeps the anchor, which Clear does not touch for
    // that type. So selecting column 2 without Shift and then column 4 with Shift gives a box over
    // columns 2 to 4.
    const bool single =
        FAnchor.Col == FShiftCell.Col &&
        DataSetCompareBookmarks(LinkedDataSet(FGrid), FAnchor.Bookmark, FShiftCell.Bookmark) == 0;
    // A single cell is no selection.
    selection->SetSelectionType(single ? gstNon : gstRectangle);
    // The box is measured in pixels of the window, so without a window there is nothing to
    // repaint.
    if (FGrid->HandleAllocated()) {
        const TRect now =
            BoxRect(FAnchor.Col, FAnchor.Bookmark, FShiftCell.Col, FShiftCell.Bookmark);
        if (oldAnchor.Col < 0) {
            InvalidatePixels(FGrid, now);
        } else {
            const TRect was =
                BoxRect(oldAnchor.Col, oldAnchor.Bookmark, oldShift.Col, oldShift.Bookmark);
            TRect common{};
            if (IntersectRect(&common, &was, &now)) {
                // Only the strips of the union outside the common part change.
                TRect all{};
                UnionRect(&all, &was, &now);
                // If the old box spans pixels 0 to 100 and the new one 0 to 150 over the same
                // rows, the common part ends at 100 and only the strip from 100 to 150 is
                // repainted; the other three strips are empty and InvalidatePixels drops them.
                InvalidatePixels(FGrid, TRect{all.Left, all.Top, common.Left, all.Bottom});
                InvalidatePixels(FGrid, TRect{all.Left, all.Top, all.Right, common.Top});
                InvalidatePixels(FGrid, TRect{common.Right, all.Top, all.Right, all.Bottom});
                InvalidatePixels(FGrid, TRect{all.Left, common.Bottom, all.Right, all.Bottom});
            } else {
                InvalidatePixels(FGrid, was);
                InvalidatePixels(FGrid, now);
            }
        }
    }
    selection->SelectionChanged();
}

TRect TDBGridEhSelectionRect::BoxRect(Integer Col1, const TBookmark& Bookmark1, Integer Col2,
                                      const TBookmark& Bookmark2)
{
    TDataSet* dataSet = LinkedDataSet(FGrid);
    if (!dataSet || !FGrid->GetDataLink()->GetActive())
        return TRect{};
    TBookmark top = Bookmark1, bottom = Bookmark2;
    // The corners may come in either order; the columns are put in order further down, by min and
    // max.
    if (DataSetCompareBookmarks(dataSet, top, bottom) > 0)
        std::swap(top, bottom);
    Integer first = 0, last = 0;
    if (FGrid->MemTableSupport()) {
        first = FGrid->GetMemTable()->GetViewIndexOfBookmark(top);
        last = FGrid->GetMemTable()->GetViewIndexOfBookmark(bottom);
    } else {
        TGridDataLinkEh* link = FGrid->GetDataLink();
        TActiveRecordKeeper keep(link);
        const Integer count = link->GetRecordCount();
        // Searches the buffer by making its records active one after another, and answers count
        // when the bookmark is not in it. The active record is left where the search stopped, so
        // it must be set again before the next comparison.
        auto position = [&](const TBookmark& Mark) {
            for (Integer i = 0; i < count; ++i) {
                link->SetActiveRecord(i);
                if (DataSetCompareBookmarks(dataSet, dataSet->GetBookmark(), Mark) == 0)
                    return i;
            }
            return count;
        };
        // A top above the buffer is cut to its first row. With records 10 to 19 buffered and a box
        // from 5 to 12, first is 0 and last is 2.
        link->SetActiveRecord(0);
        first =
            DataSetCompareBookmarks(dataSet, top, dataSet->GetBookmark()) < 0 ? 0 : position(top);
        // The max keeps the index at 0 for an empty buffer. A bottom beyond the last buffered
        // record is cut to the visible row count.
        link->SetActiveRecord(std::max(count - 1, 0));
        last = DataSetCompareBookmarks(dataSet, bottom, dataSet->GetBookmark()) <= 0
                   ? position(bottom)
                   : FGrid->VisibleDataRowCount();
    }
    const Integer titles = FGrid->GetTitleOffset();
    return FGrid->BoxRect(FGrid->DataToRawColumn(std::min(Col1, Col2)), titles + first,
                          FGrid->DataToRawColumn(std::max(Col1, Col2)), titles + last);
}

TRect TDBGridEhSelectionRect::SelectionToGridRect()
{
    const Integer left = FGrid->DataToRawColumn(GetLeftCol());
    const Integer right = FGrid->DataToRawColumn(GetRightCol());
    const TBookmark top = GetTopRow(), bottom = GetBottomRow();
    TDataSet* dataSet = LinkedDataSet(FGrid);
    Integer firstRow = 0;
    const std::vector<TBookmark> marks = VisibleRowBookmarks(FGrid, firstRow);
    Integer first = -1, last = -1;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        // first is the first visible row at or below the top, last the last one at or above the
        // bottom. With records 10 to 15 showing, a box from 5 to 12 gives rows 0 to 2; one from 2
        // to 5 finds no last row, and one from 20 to 25 no first row, so neither shows.
        if (DataSetCompareBookmarks(dataSet, marks[i], top) >= 0 && first < 0)
            first = firstRow + static_cast<Integer>(i);
        if (DataSetCompareBookmarks(dataSet, marks[i], bottom) <= 0)
            last = firstRow + static_cast<Integer>(i);
    }
    if (first < 0 || last < 0)
        return NoGridRect;
    const Integer titles = FGrid->GetTitleOffset();
    return TRect{left, titles + first, right, titles + last};
}

// ---- TDBGridEhSelection ---------------------------------------------------------------------

TDBGridEhSelection::TDBGridEhSelection(TCustomDBGridEh* AGrid)
    : FColumns(std::make_unique<TDBGridEhSelectionCols>(AGrid)), FGrid(AGrid),
      FRect(std::make_unique<TDBGridEhSelectionRect>(AGrid))
{
}

TDBGridEhSelection::~TDBGridEhSelection() = default;

// The bookmark list belongs to the grid, which also uses it directly; the column list and the
// rectangle are owned by this object.
TBookmarkListEh* TDBGridEhSelection::GetRows() const
{
    return FGrid->GetRowBookmarks();
}

void TDBGridEhSelection::SelectionChanged()
{
    if (!Destroying(FGrid) && FGrid->OnSelectionChanged)
        FGrid->OnSelectionChanged(FGrid);
}

// Switches the type and refreshes the editor, but empties nothing: callers clear the old part
// first, or its content would stay behind unseen.
void TDBGridEhSelection::SetSelectionType(TDBGridEhSelectionType Value)
{
    if (Value == FSelectionType)
        return;
    FSelectionType = Value;
    FGrid->InvalidateEditor();
}

// Tests one cell against the live kind only. Records and gstAll ignore the column, so they also
// answer for a negative DataCol, which the rectangle and the columns refuse.
bool TDBGridEhSelection::DataCellSelected(Integer DataCol, const TBookmark& Bookmark)
{
    switch (FSelectionType) {
    case gstRecordBookmarks: {
        Integer index = 0;
        return GetRows()->Find(Bookmark, index);
    }
    case gstRectangle:
        return DataCol >= 0 && FRect->DataCellSelected(DataCol, Bookmark);
    case gstColumns:
        return DataCol >= 0 && DataCol < FGrid->GetColumns()->GetCount() &&
               FColumns->IndexOf(FGrid->GetColumns()->GetColumn(DataCol)) >= 0;
    case gstAll:
        return true;
    default:
        return false;
    }
}

void TDBGridEhSelection::ClearPart()
{
    switch (FSelectionType) {
    case gstRecordBookmarks:
        GetRows()->Clear();
        break;
    case gstRectangle:
        FRect->Clear();
        break;
    case gstColumns:
        FColumns->Clear();
        break;
    case gstAll:
        FGrid->Invalidate();
        break;
    default:
        break;
    }
}

// The type ends as gstNon even if emptying a part throws, for example from the user's change
// event; the exception then goes on to the caller.
void TDBGridEhSelection::Clear()
{
    try {
        ClearPart();
    } catch (...) {
        SetSelectionType(gstNon);
        throw;
    }
    SetSelectionType(gstNon);
    // A grid that always shows its editor gets it back once nothing is selected, but not while it
    // is being destroyed.
    if (FGrid->GetOptions().Contains(dgAlwaysShowEditor) && FGrid->CanEditorMode() &&
        !Destroying(FGrid))
        FGrid->ShowEditor();
}

void TDBGridEhSelection::SelectAll()
{
    if (FSelectionType == gstAll)
        return;
    // gstAll keeps no list of its own, so the old part is emptied first and the type alone then
    // says that everything is selected.
    Clear();
    SetSelectionType(gstAll);
    FGrid->Invalidate();
}

// Called after a part has changed, to drop the type when its list has run empty. A rectangle needs
// no such test, as its Select sets the type itself.
void TDBGridEhSelection::UpdateState()
{
    if ((FSelectionType == gstRecordBookmarks && GetRows()->GetCount() == 0) ||
        (FSelectionType == gstColumns && FColumns->GetCount() == 0)) {
        SetSelectionType(gstNon);
        FGrid->Invalidate();
    }
}

// Bookmarks are checked again by their own list. For columns only the count is looked at here;
// removing lost columns is the work of TDBGridEhSelectionCols::Refresh.
void TDBGridEhSelection::Refresh()
{
    if (FSelectionType == gstRecordBookmarks) {
        GetRows()->Refresh();
    } else if (FSelectionType == gstColumns && FColumns->GetCount() == 0) {
        SetSelectionType(gstNon);
        FGrid->Invalidate();
    }
}

// The bookmark list learns of the link's change first; then the whole selection goes, whether the
// link opened or closed.
void TDBGridEhSelection::LinkActive(bool Value)
{
    GetRows()->LinkActive(Value);
    Clear();
}

TRect TDBGridEhSelection::SelectionToGridRect()
{
    switch (FSelectionType) {
    case gstRecordBookmarks:
        return GetRows()->SelectionToGridRect();
    case gstRectangle:
        return FRect->SelectionToGridRect();
    case gstColumns:
        return FColumns->SelectionToGridRect();
    case gstAll:
        return TRect{0, 0, FGrid->GetColCount(), FGrid->GetRowCount()};
    default:
        return NoGridRect;
    }
}

// ---- The grid's selection operations --------------------------------------------------------

void TCustomDBGridEh::ClearSelection()
{
    if (FOptions.Contains(dgMultiSelect) && FOptionsEh.Contains(dghClearSelection))
        FRowBookmarks->Clear();
    // Dropped even when the options keep the selection, so the next extension by DoSelection
    // starts from the record then current.
    FSelectAnchor.Set = false;
    if (FSelection->GetSelectionType() != gstNon && FOptionsEh.Contains(dghClearSelection)) {
        FSelection->Clear();
        Invalidate();
        InvalidateEditor();
    }
}

// Ends the update DoSelection holds; a size change that came meanwhile is
// handled once the last update ends.
void TCustomDBGridEh::EndSelectionUpdate()
{
    EndUpdate();
    // The flag is lowered before the call, so a size change noted during DoAfterSizeChanged is not
    // wiped out afterwards.
    if (FUpdateLock == 0 && FSizeChangedInUpdate) {
        FSizeChangedInUpdate = false;
        DoAfterSizeChanged();
    }
}

void TCustomDBGridEh::DoSelection(bool Select, Integer Direction, bool ToEnd, bool RowsOnly)
{
    TDataSet* dataSet = LinkedDataSet(this);
    if (!dataSet)
        return;
    if (RowsOnly || FOptions.Contains(dgRowSelect)) {
        Select = Select && CanSelectType(gstRecordBookmarks);
        bool movedAway = false;
        BeginUpdate();
        try {
            // Direction counts the steps and its sign gives the way: -2 moves back twice. With
            // ToEnd it is not counted down, and the loop ends when MoveBy cannot move any more.
            while (Direction != 0) {
                if (FOptions.Contains(dgMultiSelect) && FDataLink->GetActive()) {
                    if (Select) {
                        // The first step sets the anchor and the state to spread: selected, or
                        // with FSelectToggle the opposite of what the anchor had. The anchor's old
                        // state is read before it is overwritten.
                        if (!FSelectAnchor.Set) {
                            FSelectAnchor.Bookmark = dataSet->GetBookmark();
                            FSelectAnchor.WasSelected = FRowBookmarks->GetCurrentRowSelected();
                            FRowBookmarks->SetCurrentRowSelected(!FSelectToggle ||
                                                                 !FSelectAnchor.WasSelected);
                            FSelectAnchor.Set = true;
                            movedAway = true;
                        } else {
                            const Integer c = DataSetCompareBookmarks(
                                dataSet, dataSet->GetBookmark(), FSelectAnchor.Bookmark);
                            const Integer sign = c < 0 ? -1 : (c > 0 ? 1 : 0);
                            // sign tells on which side of the anchor the current record lies. One
                            // record below it, a step down gives 1 against -1 and extends; a step
                            // up gives 1 against 1 and goes back. On the anchor itself sign is 0,
                            // so either way extends.
                            movedAway = sign != -(Direction > 0 ? 1 : -1);
                            if (!movedAway) // the step goes back towards the anchor
                                FRowBookmarks->SetCurrentRowSelected(FSelectToggle &&
                                                                     FSelectAnchor.WasSelected);
                        }
                    } else {
                        ClearSelection();
                    }
                }
                const Integer step = Direction > 0 ? 1 : -1;
                if (dataSet->MoveBy(step) == 0)
                    break;
                // When extending, the record just reached takes the spread state. When going back,
                // the record being left was already reset before the move.
                if (movedAway)
                    FRowBookmarks->SetCurrentRowSelected(!FSelectToggle ||
                                                         !FSelectAnchor.WasSelected);
                if (!ToEnd)
                    Direction -= step;
            }
        } catch (...) {
            EndSelectionUpdate();
            throw;
        }
        EndSelectionUpdate();
    } else {
        Select = Select && CanSelectType(gstRectangle);
        if (!Select) {
            dataSet->MoveBy(Direction);
        } else {
            BeginUpdate();
            try {
                if (FSelection->GetSelectionType() != gstRectangle) {
                    // The old anchor is dropped first, so that the Select with Shift on the next
                    // line makes the current cell the new anchor rather than extending an old box.
                    FSelection->GetRect()->Clear();
                    FSelection->GetRect()->Select(GetSelectedIndex(), dataSet->GetBookmark(), true);
                }
                if (ToEnd && Direction == 1)
                    dataSet->Last();
                else if (ToEnd)
                    dataSet->First();
                else
                    dataSet->MoveBy(Direction);
                FSelection->GetRect()->Select(GetSelectedIndex(), dataSet->GetBookmark(), true);
            } catch (...) {
                EndSelectionUpdate();
                throw;
            }
            EndSelectionUpdate();
        }
    }
    // Skipped while an outer update is still held.
    if (FUpdateLock == 0)
        Update();
}
