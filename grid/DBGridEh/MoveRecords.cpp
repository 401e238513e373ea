// Record moving in an ordinary dataset, and the grid's side of it.

#include "grid/DBGridEh/MoveRecords.h"

#include "grid/DBGridEh/CustomDBGrid.h"
#include "grid/DbUtilsEh.h"

#include <algorithm>
#include <vector>

namespace {

// Snapshot of one record to be moved: its old bookmark, its values and whether it was selected.
// MoveDataSetRecordsEh fills these before it changes anything, because an ordinary dataset can't
// reposition a record: the move is done by inserting copies and deleting the originals.
struct TStoredRecord {
    TBookmark Bookmark;
    // One value per field, in field order, so the same index addresses the field when the copy is
    // written.
    std::vector<Variant> Values;
    bool Selected = false;
};

// Tells whether Mark belongs to a record being moved. The dataset does the comparing, since only
// it knows when two bookmarks mean the same record.
bool Listed(TDataSet* DataSet, const std::vector<TStoredRecord>& Records, const TBookmark& Mark)
{
    return std::any_of(Records.begin(), Records.end(), [&](const TStoredRecord& r) {
        return DataSetCompareBookmarks(DataSet, r.Bookmark, Mark) == 0;
    });
}

} // namespace

// Moves the listed records so that the last of them ends up at ToRecNo, keeping their list order.
// All copies are posted before the first original is deleted, so an error while copying can be
// rolled back. Returns whether the dataset can be modified; false when there is no dataset.
bool MoveDataSetRecordsEh(TCustomDBGridEh* Grid, TBMListEh* BookmarkList, Integer ToRecNo,
                          bool CheckOnly)
{
    TDataSource* source = Grid ? Grid->GetDataSource() : nullptr;
    TDataSet* dataSet = source ? source->GetDataSet() : nullptr;
    if (!dataSet)
        return false;
    const bool result = dataSet->GetCanModify();
    // With CheckOnly the answer is given before BookmarkList is touched. An empty list changes
    // nothing and still returns true.
    if (CheckOnly || !result || BookmarkList->GetCount() == 0)
        return result;
    TRestoreStepsEh restore;
    DisableControlsEh(restore, dataSet);
    TBookmarkListEh* marks = Grid->GetRowBookmarks();

    // BookmarkList may be the grid's own row selection, which is altered while the originals are
    // deleted, so everything needed from it is copied first.
    std::vector<TStoredRecord> records;
    for (Integer i = 0; i < BookmarkList->GetCount(); ++i) {
        TStoredRecord r;
        r.Bookmark = BookmarkList->GetItem(i);
        dataSet->SetBookmark(r.Bookmark);
        for (Integer f = 0; f < dataSet->GetFieldCount(); ++f)
            r.Values.push_back(dataSet->GetFields()->GetFields(f)->GetAsVariant());
        // Turns ToRecNo into a position among the records that stay. The first moved record isn't
        // counted: moving record 2 of 5 to 4 leaves 1, 3, 4, 5, and going in front of the fourth
        // (5) gives 1, 3, 4, 2, 5. Moving records 1 and 2 of 6 to 4 lowers it to 3, so they go in
        // front of 5 and give 3, 4, 1, 2, 5, 6.
        if (i > 0 && dataSet->GetRecNo() < ToRecNo)
            --ToRecNo;
        Integer index = 0;
        r.Selected = marks->Find(r.Bookmark, index);
        records.push_back(std::move(r));
    }
    const bool atEnd = ToRecNo >= dataSet->GetRecordCount();

    // The record the moved ones go in front of: the ToRecNo-th of those
    // that stay.
    TBookmark before;
    // When fewer than ToRecNo records stay, the loop runs out and the bookmark stays empty, which
    // means append, just as atEnd does.
    if (!atEnd) {
        Integer kept = 0;
        for (dataSet->First(); !dataSet->GetEof(); dataSet->Next()) {
            const TBookmark mark = dataSet->GetBookmark();
            if (!Listed(dataSet, records, mark) && ++kept == ToRecNo) {
                before = mark;
                break;
            }
        }
    }

    // Bookmarks of the posted copies, parallel to records. They serve the rollback and, after
    // success, the restoring of the selection.
    std::vector<TBookmark> copies;
    try {
        for (const TStoredRecord& r : records) {
            if (before.empty()) {
                dataSet->Append();
            } else {
                // Going back to the same record for each insert keeps the order: A goes in front
                // of X, then B in front of X, giving A, B, X.
                dataSet->SetBookmark(before);
                dataSet->Insert();
            }
            for (Integer f = 0; f < dataSet->GetFieldCount(); ++f) {
                TField* field = dataSet->GetFields()->GetFields(f);
                // Fields that can't be modified are skipped; the copy gets whatever the dataset
                // itself supplies for them.
                if (field->GetCanModify())
                    field->SetAsVariant(r.Values[static_cast<std::size_t>(f)]);
            }
            dataSet->Post();
            copies.push_back(dataSet->GetBookmark());
        }
    } catch (...) {
        // Take the posted copies back; the originals were never touched.
        if (dataSet->GetState() == dsInsert)
            dataSet->Cancel();
        // Newest first, and each deletion has its own try, so one failure doesn't keep the other
        // copies from being removed.
        for (auto it = copies.rbegin(); it != copies.rend(); ++it) {
            try {
                dataSet->SetBookmark(*it);
                dataSet->Delete();
            } catch (...) {
                // the first error is the one to report
            }
        }
        throw;
    }
    for (const TStoredRecord& r : records) {
        dataSet->SetBookmark(r.Bookmark);
        // Must come before Delete: the selection works on the current record, and after deletion
        // that is another one.
        if (r.Selected)
            marks->SetCurrentRowSelected(false);
        dataSet->Delete();
    }
    // The old bookmarks are gone with the originals, so the selection is set again on the matching
    // copies.
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].Selected) {
            dataSet->SetBookmark(copies[i]);
            marks->SetCurrentRowSelected(true);
        }
    if (!copies.empty())
        dataSet->SetBookmark(copies.front());
    restore.Finish();
    return result;
}

// ---- The center ---------------------------------------------------------------------------

bool TDatasetFeaturesEh::MoveRecords(TObject* Sender, TBMListEh* BookmarkList, Integer ToRecNo,
                                     bool CheckOnly)
{
    // Any other sender, a null one included, is answered with false.
    auto* grid = dynamic_cast<TDBGridEh*>(Sender);
    if (!grid)
        return false;
    return MoveDataSetRecordsEh(grid, BookmarkList, ToRecNo, CheckOnly);
}

bool TDBGridEhCenter::DefaultMoveRecords(TCustomDBGridEh* AGrid, TBMListEh* BookmarkList,
                                         Integer ToRecNo, bool CheckOnly)
{
    TDataSource* source = AGrid ? AGrid->GetDataSource() : nullptr;
    TDataSet* dataSet = source ? source->GetDataSet() : nullptr;
    // The move is left to the features object found for the dataset; without one, records can't be
    // moved and the answer is false.
    if (TDatasetFeaturesEh* features = GetDatasetFeaturesForDataSet(dataSet))
        return features->MoveRecords(AGrid, BookmarkList, ToRecNo, CheckOnly);
    return false;
}

bool TDBGridEhCenter::MoveRecords(TCustomDBGridEh* AGrid, TBMListEh* BookmarkList, Integer ToRecNo,
                                  bool CheckOnly)
{
    return DefaultMoveRecords(AGrid, BookmarkList, ToRecNo, CheckOnly);
}

// ---- The grid -----------------------------------------------------------------------------

namespace {

// The one record dragged, as a bookmark list.
class TDraggedRecordEh : public TBMListEh {
public:
    TDraggedRecordEh(TCustomDBGridEh* Grid, const TBookmark& Mark) : FGrid(Grid)
    {
        FList->Add(Mark);
    }

protected:
    TDataSet* GetDataSet() override { return FGrid->GetDataLink()->GetDataSet(); }

private:
    // Not owned; the grid must outlive this list, which MoveSelectedDataRows keeps on its stack
    // for one call.
    TCustomDBGridEh* FGrid;
};

} // namespace

// Selected rows take precedence; with none selected, the record remembered in FMoveBookmark at the
// start of the drag is moved. The same path serves the checks during the drag and the final drop,
// which differ only in CheckOnly.
bool TCustomDBGridEh::MoveSelectedDataRows(Integer ToDataRow, Integer TreeLevel, bool CheckOnly)
{
    if (FRowBookmarks->GetCount() > 0)
        return MoveDataRows(FRowBookmarks.get(), ToDataRow, TreeLevel, CheckOnly);
    TDraggedRecordEh dragged(this, FMoveBookmark);
    return MoveDataRows(&dragged, ToDataRow, TreeLevel, CheckOnly);
}

bool TCustomDBGridEh::MoveDataRows(TBMListEh* BookmarkList, Integer ToDataRow, Integer TreeLevel,
                                   bool CheckOnly)
{
    const Integer toRecNo = DataRowToRecNo(ToDataRow);
    // A handler replaces the default move completely, and it is called for checks too, so it has
    // to honour CheckOnly.
    if (OnMoveRecords)
        return OnMoveRecords(this, BookmarkList, toRecNo, TreeLevel, CheckOnly);
    return DefaultMoveDataRows(BookmarkList, toRecNo, TreeLevel, CheckOnly);
}

// A memory table does the move itself, tree level included. For other datasets TreeLevel is
// ignored, the center does the work, and the view is put back around the same record numbers.
bool TCustomDBGridEh::DefaultMoveDataRows(TBMListEh* BookmarkList, Integer ToRecNo,
                                          Integer TreeLevel, bool CheckOnly)
{
    if (FMemTable)
        return FMemTable->MoveRecords(BookmarkList, ToRecNo, TreeLevel, CheckOnly);
    TDataSource* source = GetDataSource();
    TDataSet* dataSet = source ? source->GetDataSet() : nullptr;
    if (!dataSet)
        return false;
    // The current record's distance from the middle of the window, and the
    // middle record's number, bring the view back afterwards.
    const Integer count = FDataLink->GetRecordCount();
    const Integer active = FDataLink->GetActiveRecord();
    const Integer middle = (count - 1) / 2;
    // This equals active - middle for odd and even counts. With 10 rows and active row 7, middle
    // is 4 and the offset is 7 + 1 - 5 = 3; with 9 rows it is 7 + 0 - 4 = 3.
    const Integer offset = active + (count + 1) % 2 - count / 2;
    Integer middleRecNo = 0;
    // The middle row is made active only to read its record number; the old row is put back on
    // both paths.
    FDataLink->SetActiveRecord(std::max(middle, 0));
    try {
        middleRecNo = dataSet->GetRecNo();
    } catch (...) {
        FDataLink->SetActiveRecord(active);
        throw;
    }
    FDataLink->SetActiveRecord(active);
    const bool result = FCenter && FCenter->MoveRecords(this, BookmarkList, ToRecNo, CheckOnly);
    if (!CheckOnly && result && middleRecNo > 0) {
        // Clamped to the existing records. The step by offset then leads back to the record number
        // that was active before, and not to the first copy, where MoveDataSetRecordsEh leaves the
        // dataset.
        dataSet->SetRecNo(std::min(middleRecNo, std::max(dataSet->GetRecordCount(), 1)));
        dataSet->MoveBy(offset);
    }
    return result;
}

void TCustomDBGridEh::ResetTimer(Integer Interval)
{
    // Asking again for the running interval must not restart the period, or frequent calls would
    // keep putting off the next tick.
    if (FTimerActive && Interval == FTimerInterval)
        return;
    if (HandleAllocated()) {
        if (FTimerActive)
            KillTimer(GetHandle(), 1);
        SetTimer(GetHandle(), 1, static_cast<UINT>(std::max(Interval, 0)), nullptr);
    }
    FTimerInterval = Interval;
    FTimerActive = true;
}

void TCustomDBGridEh::StopTimer()
{
    if (!FTimerActive)
        return;
    if (HandleAllocated())
        KillTimer(GetHandle(), 1);
    FTimerActive = false;
    FTimerInterval = -1;
}

// ---- Dragging records by their indicator ----------------------------------------------------

bool TCustomDBGridEh::CheckBeginRowMoving(Integer MouseX, Integer MouseY, bool CheckOnly)
{
    if (!FDataLink->GetActive() || !FOptionsEh.Contains(dghRecordMoving))
        return false;
    const TGridCoord cell = MouseCoord(MouseX, MouseY);
    TDataSet* ds = FDataLink->GetDataSet();
    // A drag starts only in the indicator area and on a row that holds data. Eof and Bof together
    // mean an empty dataset.
    if (cell.X < 0 || cell.X >= FIndicatorOffset || cell.Y < FTitleOffset ||
        cell.Y >= FTitleOffset + DataRowCount() || (ds->GetEof() && ds->GetBof()))
        return false;
    TBookmark mark;
    bool selected = false;
    // The pressed row need not be the current record, so it is read between Enter and Leave. Leave
    // has to run on the error path too.
    InstantReadRecordEnter(cell.Y - FTitleOffset);
    try {
        mark = ds->GetBookmark();
        selected = FRowBookmarks->GetCurrentRowSelected();
        // The -1 used without a tree matches the level CalcLeftMoveLine gives then, so
        // EndRowMoving sees no level change.
        FMoveStartLevel =
            FMemTable && FMemTable->GetIsTreeView() ? FMemTable->GetTreeNodeLevel() : -1;
    } catch (...) {
        InstantReadRecordLeave();
        throw;
    }
    InstantReadRecordLeave();
    // Where records can be selected, only a row already selected and pressed without Shift, Alt or
    // Ctrl starts a drag.
    if (CanSelectType(gstRecordBookmarks)) {
        const TShiftState shift = KeyboardStateToShiftState();
        if (!selected || shift.Contains(ssShift) || shift.Contains(ssAlt) ||
            shift.Contains(ssCtrl))
            return false;
    }
    if (CheckOnly)
        return true;
    FMoveStartRow = FMoveTargetRow = cell.Y;
    FMoveBookmark = mark;
    // True although no drag begins: the result tells that the press met the conditions, not that
    // the grid is in dgsRowMoving.
    if (!BeginDataRowDrag(FMoveStartRow, FMoveTargetRow, TPoint{MouseX, MouseY}))
        return true;
    // Has to be set before the marker is drawn, because DrawDataRowMove does nothing in other
    // states.
    FGridStateEh = dgsRowMoving;
    Update();
    FMoveMarkerX = CalcLeftMoveLine(FMoveTargetRow, TPoint{MouseX, MouseY}, FMoveTargetLevel);
    DrawDataRowMove(FMoveMarkerX, GetClientWidth());
    // Each tick leads through TimerTick to MoveDataRowAndScroll, which moves the marker.
    ResetTimer(60);
    FTracking = true;
    return true;
}

// Returns the marker's left X and sets TreeLevel to the level a drop there would give. Without a
// tree these are 0 and -1, so the line spans the whole width.
Integer TCustomDBGridEh::CalcLeftMoveLine(Integer ARow, const TPoint& MousePt, Integer& TreeLevel)
{
    if (!FMemTable || !FMemTable->GetIsTreeView() || FVisibleColumns.GetCount() == 0) {
        TreeLevel = -1;
        return 0;
    }
    constexpr Integer Step = 18;
    const Integer left = CellRect(FIndicatorOffset + FVisibleColumns[0]->GetIndex(), 0).Left;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    const Integer row = std::clamp(ARow, Integer(FTitleOffset), std::max(Integer(FTitleOffset), GetRowCount() - 1));
    Integer level = 0, limit = 0, next = 0;
    InstantReadRecordEnter(row - FTitleOffset);
    try {
        level = FMemTable->GetTreeNodeLevel();
        limit = FMemTable->GetTreeNodeLimitLevel();
        next = FMemTable->GetNextTreeNodeLevel();
    } catch (...) {
        InstantReadRecordLeave();
        throw;
    }
    InstantReadRecordLeave();
    if (next <= 0)
        next = 1;
    TreeLevel = level;
    Integer x = level * Step + left;
    Integer compare = x;
    // Below the start row the drop goes after the hovered node, so the default is the next node's
    // level and the deepest choice is a child of the hovered node.
    if (row > FMoveStartRow) {
        TreeLevel = next;
        limit = level;
        x = next * Step + left;
    }
    // On the start row the next node's level sets the threshold, which lets a node move outwards
    // in place. With left 20, level 2 and next 1 it is 38 and not 56, so a mouse at 40 gives (40 -
    // 20) / 18 = 1.
    if (row >= FMoveStartRow)
        compare = next * Step + left;
    if (MousePt.X > compare) {
        // One level per 18 pixels, capped. Below the start row with left 20 and both levels 1, a
        // mouse at 80 gives 60 / 18 = 3, capped to 2, and x becomes 56.
        TreeLevel = std::min((MousePt.X - left) / Step, limit + 1);
        x = TreeLevel * Step + left;
    }
    return x;
}

// Draws the marker in XOR mode, so a second call at the same place erases it. The height comes
// from FMoveTargetRow and FMoveTargetLevel; hide the marker before changing either, or the old
// line stays on screen.
void TCustomDBGridEh::DrawDataRowMove(Integer X1, Integer X2)
{
    if (FGridStateEh != dgsRowMoving || !HandleAllocated())
        return;
    const TRect r = CellRect(0, FMoveTargetRow);
    bool bottom = FMoveTargetRow > FMoveStartRow;
    // On the start row itself, moving outwards shows the line below the row, otherwise above.
    if (FMoveTargetRow == FMoveStartRow)
        bottom = FMoveTargetLevel < FMoveStartLevel;
    const Integer y = bottom ? r.Bottom : r.Top;
    TCanvas* canvas = GetCanvas();
    TPen* pen = canvas->GetPen();
    const TPenStyle oldStyle = pen->GetStyle();
    const TPenMode oldMode = pen->GetMode();
    const Integer oldWidth = pen->GetWidth();
    const TColor oldColor = pen->GetColor();
    pen->SetStyle(psDot);
    pen->SetMode(pmXor);
    pen->SetWidth(5);
    pen->SetColor(static_cast<TColor>(0xC0C0C0));
    canvas->MoveTo(X1, y);
    canvas->LineTo(X2, y);
    canvas->MoveTo(X1, y - 5);
    canvas->LineTo(X1, y + 5);
    pen->SetStyle(oldStyle);
    pen->SetMode(oldMode);
    pen->SetWidth(oldWidth);
    pen->SetColor(oldColor);
    FMoveMarkerX1 = X1;
    FMoveMarkerX2 = X2;
    FMoveMarkerVisible = !FMoveMarkerVisible;
}

// Erases by drawing again with the stored ends, and only while the marker is visible; otherwise
// the XOR would paint a new one.
void TCustomDBGridEh::HideDataRowMove()
{
    if (FMoveMarkerVisible)
        DrawDataRowMove(FMoveMarkerX1, FMoveMarkerX2);
}

void TCustomDBGridEh::MoveDataRowAndScroll(Integer MousePos, Integer CellHit,
                                           TGridDrawInfoEh& DrawInfo, const TPoint& MousePt)
{
    Integer level = -1;
    const Integer x = CalcLeftMoveLine(CellHit, MousePt, level);
    const TRect data = DataRect();
    const Integer firstData = FTitleOffset;
    const Integer lastData = std::max(firstData, DrawInfo.Vert.LastFullCell);
    // Same row, same marker position and no scrolling due: leaving here avoids flicker and a
    // needless check.
    if (CellHit == FMoveTargetRow && MousePos >= data.Top && MousePos < data.Bottom &&
        x == FMoveMarkerX)
        return;
    TDataSet* ds = FDataLink->GetDataSet();
    Integer candidate = CellHit < 0 ? FMoveTargetRow : CellHit;
    const bool below = CellHit >= lastData + 1 || MousePos >= data.Bottom;
    const bool above = CellHit >= 0 && CellHit < firstData;
    if (below || above) {
        // The marker must be off before the rows scroll, or its pixels would move along and the
        // next XOR would miss them.
        HideDataRowMove();
        if (below) {
            // First to the last record in the window, then one further, so that the window
            // scrolls. With 10 rows and active row 3 that is 6, then 1.
            ds->MoveBy(FDataLink->GetRecordCount() - 1 - FDataLink->GetActiveRecord());
            ds->MoveBy(1);
            candidate = std::min(lastData, FTitleOffset + DataRowCount() - 1);
        } else {
            ds->MoveBy(-FDataLink->GetActiveRecord());
            ds->MoveBy(-1);
            candidate = firstData;
        }
        Update();
        CalcDrawInfo(DrawInfo);
        DrawDataRowMove(FMoveMarkerX, GetClientWidth());
    }
    // Only asks whether a drop is allowed. If refused, the marker and the target stay at the last
    // accepted place.
    if (!MoveSelectedDataRows(candidate - FTitleOffset, level, true))
        return;
    HideDataRowMove();
    FMoveTargetRow = candidate;
    FMoveTargetLevel = level;
    FMoveMarkerX = x;
    DrawDataRowMove(FMoveMarkerX, GetClientWidth());
}

void TCustomDBGridEh::EndRowMoving(Integer MouseX, Integer MouseY, bool Accept)
{
    StopTimer();
    // Before the state is reset, since the erasing draw works only in dgsRowMoving.
    HideDataRowMove();
    FGridStateEh = dgsNormal;
    if (!Accept)
        return;
    Integer from = FMoveStartRow, to = FMoveTargetRow;
    if (!EndRowDrag(from, to, TPoint{MouseX, MouseY}))
        return;
    // A changed level on the same row still counts as a move; only when both are unchanged is
    // there nothing to do.
    if (FMoveTargetRow == FMoveStartRow && FMoveTargetLevel == FMoveStartLevel)
        return;
    MoveSelectedDataRows(FMoveTargetRow - FTitleOffset, FMoveTargetLevel, false);
}

// ---- Auto-scroll while selecting ------------------------------------------------------------

void TCustomDBGridEh::TimerScroll()
{
    if (!HandleAllocated() || !FDataLink->GetActive())
        return;
    const TRect data = DataRect();
    if (FGridStateEh == dgsColSelecting) {
        TPoint screen{};
        GetCursorPos(&screen);
        const TPoint pt = ScreenToClient(screen);
        Integer distance = 0;
        TDBGridEhSelectionCols* cols = FSelection->GetColumns();
        auto select = [&](Integer Raw) {
            // Raw columns that map to no data column are ignored.
            const Integer dataCol = RawToDataColumn(Raw);
            if (dataCol >= 0 && dataCol < FColumns->GetCount())
                cols->SelectShift(FColumns->GetColumn(dataCol));
        };
        TGridDrawInfoEh info;
        CalcDrawInfo(info);
        if (pt.X >= data.Right) {
            distance = pt.X - data.Right;
            if (info.Horz.LastFullCell < GetColCount() - 1) {
                SetLeftCol(GetLeftCol() + 1);
                CalcDrawInfo(info);
            }
            select(info.Horz.LastFullCell);
        } else if (pt.X < data.Left) {
            distance = data.Left - pt.X;
            if (GetLeftCol() > GetFixedCols())
                SetLeftCol(GetLeftCol() - 1);
            select(GetLeftCol());
        } else {
            return;
        }
        // The farther outside, the faster: 5 pixels give 150 ms, 20 or more give 0.
        ResetTimer(std::max(0, 200 - 10 * distance));
        return;
    }
    const TPoint pt = FLastMousePt;
    Integer vert = 0, horz = 0, vdist = 0, hdist = 0;
    if (pt.Y < data.Top) {
        vert = -1;
        vdist = data.Top - pt.Y;
    } else if (pt.Y >= data.Bottom) {
        vert = 1;
        vdist = pt.Y - data.Bottom + 1;
    }
    if (pt.X < data.Left) {
        horz = -1;
        hdist = data.Left - pt.X;
    } else if (pt.X >= data.Right) {
        horz = 1;
        hdist = pt.X - data.Right;
    }
    // The larger overshoot sets the pace for both directions.
    const Integer distance = std::max(vdist, hdist);
    if (vert == 0 && horz == 0) {
        StopTimer();
        return;
    }
    TDataSet* ds = FDataLink->GetDataSet();
    BeginUpdate();
    try {
        // Records per tick: 20 pixels give 3, and from 48 on it stays at 8.
        const Integer step = std::min(distance / 6, 8);
        if (vert != 0 && FGridStateEh != dgsRectSelecting)
            DoSelection(FLastShift.Contains(ssLeft), step * vert, false, true);
        if (horz != 0 && FDataTracking) {
            if (horz < 0 && GetLeftCol() > GetFixedCols())
                SetLeftCol(GetLeftCol() - 1);
            else if (horz > 0 && GetLeftCol() + GetVisibleColCount() < GetColCount())
                SetLeftCol(GetLeftCol() + 1);
        }
        if (horz != 0 && FGridStateEh != dgsRowSelecting)
            MoveCol(GetCol() + horz, horz > 0 ? 1 : -1, false);
        if (FGridStateEh == dgsRectSelecting) {
            // Rectangle selection skips DoSelection above, so the dataset is moved here before the
            // rectangle is extended to the record reached.
            if (vert != 0)
                ds->MoveBy(step * vert);
            FSelection->GetRect()->Select(GetSelectedIndex(), ds->GetBookmark(), true);
        }
    } catch (...) {
        EndSelectionUpdate();
        throw;
    }
    EndSelectionUpdate();
    // Painted at once only if no outer update lock is held.
    if (FUpdateLock == 0)
        Update();
    // Steeper than for columns: 10 pixels give 50 ms, 14 or more give 0.
    ResetTimer(std::max(0, 200 - 15 * distance));
}

void TCustomDBGridEh::TimerTick()
{
    if (FRecordTracking || FDataTracking || FGridStateEh == dgsColSelecting) {
        TimerScroll();
    } else if (FGridStateEh == dgsRowMoving) {
        // The cursor is read afresh because a mouse held still sends no messages, yet the rows
        // must keep scrolling.
        TPoint screen{};
        GetCursorPos(&screen);
        const TPoint pt = ScreenToClient(screen);
        TGridDrawInfoEh info;
        CalcDrawInfo(info);
        const TGridCoord cell = CalcCoordFromPoint(pt.X, pt.Y, info);
        MoveDataRowAndScroll(pt.Y, cell.Y, info, pt);
    }
}
