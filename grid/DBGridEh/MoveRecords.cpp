// Record moving in an ordinary dataset, and the grid's side of it.

#include "grid/DBGridEh/MoveRecords.h"

#include "grid/DBGridEh/CustomDBGrid.h"

#include <algorithm>
#include <vector>

namespace {

class TControlsOff {
public:
    explicit TControlsOff(TDataSet* DataSet) : FDataSet(DataSet) { FDataSet->DisableControls(); }
    ~TControlsOff() { FDataSet->EnableControls(); }
    TControlsOff(const TControlsOff&) = delete;
    TControlsOff& operator=(const TControlsOff&) = delete;

private:
    TDataSet* FDataSet;
};

struct TStoredRecord {
    TBookmark Bookmark;
    std::vector<Variant> Values;
    bool Selected = false;
};

bool Listed(TDataSet* DataSet, const std::vector<TStoredRecord>& Records, const TBookmark& Mark)
{
    return std::any_of(Records.begin(), Records.end(), [&](const TStoredRecord& r) {
        return DataSetCompareBookmarks(DataSet, r.Bookmark, Mark) == 0;
    });
}

} // namespace

bool MoveDataSetRecordsEh(TCustomDBGridEh* Grid, TBMListEh* BookmarkList, Integer ToRecNo,
                          bool CheckOnly)
{
    TDataSource* source = Grid ? Grid->GetDataSource() : nullptr;
    TDataSet* dataSet = source ? source->GetDataSet() : nullptr;
    if (!dataSet)
        return false;
    const bool result = dataSet->GetCanModify();
    if (CheckOnly || !result || BookmarkList->GetCount() == 0)
        return result;
    TControlsOff off(dataSet);
    TBookmarkListEh* marks = Grid->GetRowBookmarks();

    std::vector<TStoredRecord> records;
    for (Integer i = 0; i < BookmarkList->GetCount(); ++i) {
        TStoredRecord r;
        r.Bookmark = BookmarkList->GetItem(i);
        dataSet->SetBookmark(r.Bookmark);
        for (Integer f = 0; f < dataSet->GetFieldCount(); ++f)
            r.Values.push_back(dataSet->GetFields()->GetFields(f)->GetAsVariant());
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

    std::vector<TBookmark> copies;
    try {
        for (const TStoredRecord& r : records) {
            if (before.empty()) {
                dataSet->Append();
            } else {
                dataSet->SetBookmark(before);
                dataSet->Insert();
            }
            for (Integer f = 0; f < dataSet->GetFieldCount(); ++f) {
                TField* field = dataSet->GetFields()->GetFields(f);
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
        if (r.Selected)
            marks->SetCurrentRowSelected(false);
        dataSet->Delete();
    }
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].Selected) {
            dataSet->SetBookmark(copies[i]);
            marks->SetCurrentRowSelected(true);
        }
    if (!copies.empty())
        dataSet->SetBookmark(copies.front());
    return result;
}

// ---- The center ---------------------------------------------------------------------------

bool TDBGridEhCenter::DefaultMoveRecords(TCustomDBGridEh*, TBMListEh*, Integer, bool)
{
    return false; // no dataset features are registered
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
    TCustomDBGridEh* FGrid;
};

} // namespace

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
    if (OnMoveRecords)
        return OnMoveRecords(this, BookmarkList, toRecNo, TreeLevel, CheckOnly);
    return DefaultMoveDataRows(BookmarkList, toRecNo, TreeLevel, CheckOnly);
}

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
    const Integer offset = active + (count + 1) % 2 - count / 2;
    Integer middleRecNo = 0;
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
        dataSet->SetRecNo(std::min(middleRecNo, std::max(dataSet->GetRecordCount(), 1)));
        dataSet->MoveBy(offset);
    }
    return result;
}

void TCustomDBGridEh::ResetTimer(Integer Interval)
{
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
