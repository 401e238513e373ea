// TDataSet, part one: opening and closing, the record buffers, navigation,
// editing, the state machine and the notifications.
//
// Index
//   1. Slots and helpers
//   2. Construction, publishing, streaming
//   3. Opening and closing
//   4. Record buffers
//   5. Navigation
//   6. Editing
//   7. Notifications and controls
//
// Fields, calculated values, filters, search and bookmarks are in
// DataSetFields.cpp.

#include "platform/db/DataSet.h"

#include "platform/db/DataLinks.h"
#include "platform/db/DataSet_p.h"
#include "platform/db/FieldKinds.h"

#include <algorithm>

// ---- 1. Slots and helpers ----------------------------------------------------

TDataSetTempState::TDataSetTempState(TDataSet& DataSet, TDataSetState State,
                                     const TDataSet::TRecordSlot* Slot)
    : FDataSet(DataSet), FSavedSlot(DataSet.FTempSlot)
{
    // SetTempState also raises FDisableCount, so data sources hear nothing while this object
    // lives. The constructor saves the old FTempSlot and the old state, which lets these objects
    // nest as long as they end in reverse order.
    FSaved = FDataSet.SetTempState(State);
    FDataSet.FTempSlot = Slot;
}

TDataSetTempState::~TDataSetTempState()
{
    FDataSet.FTempSlot = FSavedSlot;
    FDataSet.RestoreState(FSaved);
}

void TDataSet::FireEvent(const TDataSetNotifyEvent& Event)
{
    // A handler may replace the slot while it runs (a chained hook restoring
    // the saved one): call a copy.
    if (!Event)
        return;
    const TDataSetNotifyEvent handler = Event;
    handler(this);
}

void TDataSet::FreeSlot(TRecordSlot& Slot)
{
    // A slot without a buffer is accepted, and the pointer is cleared afterwards, so freeing the
    // same slot again does nothing.
    if (Slot.Buffer)
        FreeRecordBuffer(Slot.Buffer);
    Slot.Buffer = nullptr;
}

// ---- 2. Construction, publishing, streaming ---------------------------------

TDataSet::TDataSet(TComponent* AOwner)
    : TComponent(AOwner), FFields(std::make_unique<TFields>(this)),
      FFieldDefs(std::make_unique<TFieldDefs>(this))
{
}

TDataSet::~TDataSet()
{
    // The concrete part is gone by now; it closed itself (DestroyingClose).
    // Whatever is left of the buffers can no longer be given back to it.
    FSlots.clear();
    FScanSlots.clear();
    // The loop ends because SetDataSet(nullptr) takes the source out of FDataSources; walking the
    // vector with an iterator would break as it shrinks.
    while (!FDataSources.empty())
        FDataSources.back()->SetDataSet(nullptr);
    DestroyFields();
}

// Has to run while the concrete dataset still exists, because closing calls its InternalClose and
// gives the record buffers back through FreeRecordBuffer. Marking the component as being destroyed
// first keeps SetActive from firing BeforeClose and AfterClose.
void TDataSet::DestroyingClose()
{
    Destroying();
    try {
        SetActive(false);
    } catch (...) {
        // A failing close must not stop the destruction; the cursor is
        // dropped all the same.
        FState = dsInactive;
    }
    // After a normal close these lists are already empty. The steps matter when SetActive threw
    // before CloseCursor had finished.
    for (auto& slot : FScanSlots)
        FreeSlot(*slot);
    FScanSlots.clear();
    SetBufListSize(0);
    while (!FDataSources.empty())
        FDataSources.back()->SetDataSet(nullptr);
}

void TDataSet::Publish(TPublisher<TDataSet>& p)
{
    STATION_PROPERTY(p, Active).Default(false);
    STATION_PROPERTY(p, AutoCalcFields).Default(true);
    STATION_PROPERTY(p, Filter).Default(String());
    STATION_PROPERTY(p, Filtered).Default(false);
    STATION_PROPERTY(p, FilterOptions);
    STATION_EVENT(p, BeforeOpen);
    STATION_EVENT(p, AfterOpen);
    STATION_EVENT(p, BeforeClose);
    STATION_EVENT(p, AfterClose);
    STATION_EVENT(p, BeforeInsert);
    STATION_EVENT(p, AfterInsert);
    STATION_EVENT(p, BeforeEdit);
    STATION_EVENT(p, AfterEdit);
    STATION_EVENT(p, BeforePost);
    STATION_EVENT(p, AfterPost);
    STATION_EVENT(p, BeforeCancel);
    STATION_EVENT(p, AfterCancel);
    STATION_EVENT(p, BeforeDelete);
    STATION_EVENT(p, AfterDelete);
    STATION_EVENT(p, BeforeScroll);
    STATION_EVENT(p, AfterScroll);
    STATION_EVENT(p, BeforeRefresh);
    STATION_EVENT(p, AfterRefresh);
    STATION_EVENT(p, OnCalcFields);
    STATION_EVENT(p, OnDeleteError);
    STATION_EVENT(p, OnEditError);
    p.Property("OnFilterRecord", &TDataSet::GetOnFilterRecord, &TDataSet::SetOnFilterRecord);
    STATION_EVENT(p, OnNewRecord);
    STATION_EVENT(p, OnPostError);
}

void TDataSet::GetChildren(TGetChildProc Proc, TComponent* Root)
{
    // Persistent fields are written inside their dataset's description.
    for (TField* field : *FFields)
        if (field->GetOwner() == Root)
            Proc(field);
}

void TDataSet::SetChildOrder(TComponent* Child, Integer Order)
{
    auto* field = dynamic_cast<TField*>(Child);
    if (field && field->GetDataSet() == this)
        field->SetIndex(Order);
}

void TDataSet::Loaded()
{
    // The inherited call has to come first: while csLoading is set, SetActive would just store the
    // value again. The flag is cleared before opening, so a failing open is not repeated by a
    // later Loaded.
    inherited::Loaded();
    if (FStreamedActive) {
        FStreamedActive = false;
        SetActive(true);
    }
}

void TDataSet::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
}

// ---- 3. Opening and closing -------------------------------------------------

void TDataSet::CheckActive() const
{
    if (!GetActive())
        DatabaseError(SDataSetClosed, this);
}

void TDataSet::CheckInactive() const
{
    if (GetActive())
        DatabaseError(SDataSetOpen, this);
}

void TDataSet::SetActive(bool Value)
{
    // While the component is being streamed in, its fields and event handlers may not be there
    // yet, so the wish is kept for Loaded.
    if (GetComponentState().Contains(csLoading) || GetComponentState().Contains(csReading)) {
        FStreamedActive = Value;
        return;
    }
    if (GetActive() == Value)
        return;
    const bool destroying = GetComponentState().Contains(csDestroying);
    if (Value) {
        FireEvent(BeforeOpen);
        OpenCursor();
        // OpenCursor leaves FState at dsInactive, so this is a real change of state and the links
        // hear deUpdateState once, with the first records already buffered.
        SetState(dsBrowse);
        FireEvent(AfterOpen);
        if (!IsEmpty())
            DoAfterScroll();
    } else {
        if (!destroying)
            FireEvent(BeforeClose);
        // The links are told before CloseCursor, while the fields and buffers they may still refer
        // to exist.
        SetState(dsInactive);
        CloseCursor();
        if (!destroying)
            FireEvent(AfterClose);
    }
}

void TDataSet::OpenCursor()
{
    // Assigned directly instead of through SetState, so no link is notified while the dataset is
    // half open.
    FState = dsOpening;
    try {
        DoInternalOpen();
    } catch (...) {
        // Leave nothing half open: the cursor, the buffers and the fields
        // made for this open go again.
        FState = dsInactive;
        CloseCursor();
        throw;
    }
    FState = dsInactive;
}

void TDataSet::DoInternalOpen()
{
    // Tested before any field is made: with no persistent fields the dataset creates its own, and
    // CloseCursor destroys them again because of this flag.
    FDefaultFields = FFields->GetCount() == 0;
    InternalOpen();
    // Set as soon as InternalOpen succeeds. If a later step throws, CloseCursor sees the flag and
    // calls InternalClose; if InternalOpen itself throws, it does not.
    FInternalOpenComplete = true;
    InternalInitFieldDefs();
    FFieldDefs->SetUpdated(true);
    if (FDefaultFields)
        CreateFields();
    BindFields(true);
    FFilter = PrepareFilter(FFilterText, FFilterOptions);
    ClearBuffers();
    // Besides allocating, this does the first fill: when the buffer count grows from 0 with no
    // records held, SetBufferCount reads forward. With links wanting 1 and 10 records it makes 11
    // slots and fetches up to 10 records.
    UpdateBufferCount();
    // Fetching the first record went through ActivateBuffers, which cleared FBOF, yet the dataset
    // does stand at its beginning.
    FBOF = true;
}

void TDataSet::CloseCursor()
{
    const bool wasOpen = FInternalOpenComplete;
    // Cleared before the buffers go, so that UpdateBufferCount does nothing from here on. The
    // saved copy tells whether InternalClose is due, since this also runs after a failed open.
    FInternalOpenComplete = false;
    ClearBuffers();
    SetBufListSize(0);
    for (auto& slot : FScanSlots)
        FreeSlot(*slot);
    FScanSlots.clear();
    FBufferCount = 0;
    FFilter.reset();
    if (wasOpen)
        InternalClose();
    BindFields(false);
    if (FDefaultFields)
        DestroyFields();
    FDefaultFields = false;
}

void TDataSet::InitFieldDefs()
{
    if (IsCursorOpen()) {
        InternalInitFieldDefs();
    } else {
        // On a closed dataset the concrete part is opened just long enough to read the
        // definitions: no buffers, no events and no change of state, and it is closed again on
        // failure too.
        InternalOpen();
        try {
            InternalInitFieldDefs();
        } catch (...) {
            InternalClose();
            throw;
        }
        InternalClose();
    }
    FFieldDefs->SetUpdated(true);
}

// ---- 4. Record buffers ------------------------------------------------------

void TDataSet::SetBufListSize(Integer Value)
{
    const auto wanted = static_cast<std::size_t>(std::max(Value, 0));
    while (FSlots.size() > wanted) {
        FreeSlot(*FSlots.back());
        FSlots.pop_back();
    }
    // A slot joins the list after its buffer has been allocated, so a failing allocation leaves
    // complete slots behind.
    while (FSlots.size() < wanted) {
        auto slot = std::make_unique<TRecordSlot>();
        slot->Buffer = AllocRecordBuffer();
        slot->Calc.assign(static_cast<std::size_t>(FCalcFieldCount), Variant());
        FSlots.push_back(std::move(slot));
    }
}

void TDataSet::ClearBuffers()
{
    // The slots keep their memory; just the bookkeeping is reset. FBOF and FEOF both true is how
    // an empty dataset looks, and FCurrentRecord -1 says that the cursor stands on none of the
    // buffered records.
    FRecordCount = 0;
    FActiveRecord = 0;
    FCurrentRecord = -1;
    FBOF = true;
    FEOF = true;
}

void TDataSet::ActivateBuffers()
{
    // Expects the one valid record to be in slot 0 already.
    FRecordCount = 1;
    FActiveRecord = 0;
    FCurrentRecord = 0;
    FBOF = false;
    FEOF = false;
}

void TDataSet::MoveBuffer(Integer CurIndex, Integer NewIndex)
{
    // Every record a walk fetches past the last buffer moves the buffers by
    // one: each pointer is moved once, not swapped along.
    if (CurIndex == NewIndex)
        return;
    const auto at = [this](Integer index) -> std::unique_ptr<TRecordSlot>& {
        return FSlots[static_cast<std::size_t>(index)];
    };
    if (CurIndex - NewIndex == 1 || NewIndex - CurIndex == 1) {
        at(CurIndex).swap(at(NewIndex)); // a walk with one buffer, record after record
        return;
    }
    // For slots A B C D, moving 0 to 3 gives B C D A, and moving 3 to 0 gives D A B C. The order
    // of the others is kept.
    std::unique_ptr<TRecordSlot> moving = std::move(at(CurIndex));
    if (CurIndex < NewIndex)
        for (Integer i = CurIndex; i < NewIndex; ++i)
            at(i) = std::move(at(i + 1));
    else
        for (Integer i = CurIndex; i > NewIndex; --i)
            at(i) = std::move(at(i - 1));
    at(NewIndex) = std::move(moving);
}

void TDataSet::SetCurrentRecord(Integer Index)
{
    // FCurrentRecord names the buffer whose record the cursor stands on. Code that moves the
    // cursor or renumbers the buffers must therefore reset it, or this shortcut would leave the
    // cursor on the wrong record.
    if (FCurrentRecord == Index)
        return;
    const TRecordBuffer buffer = FSlots[static_cast<std::size_t>(Index)]->Buffer;
    switch (GetBookmarkFlag(buffer)) {
    case bfCurrent:
    case bfInserted:
        InternalSetToRecord(buffer);
        break;
    case bfBOF:
        InternalFirst();
        break;
    case bfEOF:
        InternalLast();
        break;
    }
    // Set after the move, so a failing move does not claim a position that was not reached.
    FCurrentRecord = Index;
}

void TDataSet::UpdateCursorPos()
{
    if (FRecordCount > 0)
        SetCurrentRecord(FActiveRecord);
}

// Reads the next record into the spare buffer and appends it, dropping the
// first buffer when all are in use.
bool TDataSet::GetNextRecord()
{
    TGetMode mode = gmNext;
    if (FRecordCount > 0) {
        // The fetch is relative to the cursor, which may stand on another buffer, so it is first
        // put on the last one.
        SetCurrentRecord(FRecordCount - 1);
        // The last buffer is a record being inserted before the cursor's
        // record: that record is the next one.
        if (FState == dsInsert && FCurrentRecord == FActiveRecord &&
            GetBookmarkFlag(ActiveBuffer()) == bfInserted)
            mode = gmCurrent;
    }
    // Slot FRecordCount is the spare: the list holds FBufferCount + 1 slots, so this index is
    // valid even when the buffers are full. A failed fetch leaves the buffered records as they
    // were.
    if (FetchRecord(*FSlots[static_cast<std::size_t>(FRecordCount)], mode, true) != grOK) {
        CursorPosChanged();
        return false;
    }
    // With three buffers holding 1 2 3 and record 4 in the spare, the move gives 2 3 4 and makes
    // the slot of record 1 the new spare. FActiveRecord keeps its index and so names the following
    // record; callers have to allow for that.
    if (FRecordCount == 0)
        ActivateBuffers();
    else if (FRecordCount < FBufferCount)
        ++FRecordCount;
    else
        MoveBuffer(0, FRecordCount);
    FCurrentRecord = FRecordCount - 1;
    return true;
}

// Reads the previous record into the spare buffer and puts it first; the
// contents move one buffer up, the active record with them.
bool TDataSet::GetPriorRecord()
{
    if (FRecordCount > 0)
        SetCurrentRecord(0);
    if (FetchRecord(*FSlots[static_cast<std::size_t>(FRecordCount)], gmPrior, true) != grOK) {
        CursorPosChanged();
        return false;
    }
    if (FRecordCount == 0) {
        ActivateBuffers();
    } else {
        MoveBuffer(FRecordCount, 0);
        if (FRecordCount < FBufferCount)
            ++FRecordCount;
        // With two records in three buffers and index 1 active, the count becomes 3 and the index
        // 2, which is still the same record. With full buffers and the last index active, the
        // index stays and now names the record before, as the old one went to the spare.
        if (FActiveRecord < FRecordCount - 1)
            ++FActiveRecord;
    }
    FCurrentRecord = 0;
    return true;
}

Integer TDataSet::GetNextRecords()
{
    Integer result = 0;
    while (FRecordCount < FBufferCount && GetNextRecord())
        ++result;
    return result;
}

Integer TDataSet::GetPriorRecords()
{
    Integer result = 0;
    while (FRecordCount < FBufferCount && GetPriorRecord())
        ++result;
    return result;
}

void TDataSet::AdjustFirstRecord(Integer Delta)
{
    if (Delta == 0)
        return;
    // When buffer contents move, the windows of the open links move along, so that they go on
    // showing the same records.
    for (TDataSource* source : FDataSources)
        for (TDataLink* link : source->FDataLinks)
            if (link->FActive)
                link->FFirstRecord += Delta;
}

void TDataSet::UpdateBufferCount()
{
    if (!FInternalOpenComplete || !IsCursorOpen())
        return;
    Integer wanted = 1;
    // Closed links count as well, so their windows already fit when they open.
    for (TDataSource* source : FDataSources)
        for (TDataLink* link : source->FDataLinks)
            wanted = std::max(wanted, link->FBufferCount);
    SetBufferCount(wanted);
}

void TDataSet::SetBufferCount(Integer Value)
{
    Value = std::max(Value, 1);
    if (Value == FBufferCount)
        return;
    // With ten records, index 7 active and a new size of 4, delta is 4. The first four slots
    // rotate behind the others, the active index becomes 3 and the count 6, then 4, which leaves
    // the old records 4 to 7.
    if (Value < FBufferCount && FRecordCount > Value) {
        // Keep the active record: drop records before it first, then after.
        const Integer delta = FActiveRecord - Value + 1;
        if (delta > 0) {
            const auto begin = FSlots.begin();
            std::rotate(begin, begin + delta, begin + FRecordCount);
            FActiveRecord -= delta;
            FRecordCount -= delta;
            AdjustFirstRecord(-delta);
        }
        FRecordCount = std::min(FRecordCount, Value);
        // The buffers were renumbered, so the remembered cursor index no longer fits.
        CursorPosChanged();
    }
    const bool growing = Value > FBufferCount;
    // One slot more than the buffer count: the spare that fetches read into.
    SetBufListSize(Value + 1);
    FBufferCount = Value;
    // New room is filled with following records first, then with preceding ones. The latter push
    // the contents up, so the links' windows are shifted by the number fetched.
    if (growing && FRecordCount > 0) {
        GetNextRecords();
        if (FRecordCount < FBufferCount)
            AdjustFirstRecord(GetPriorRecords());
    } else if (growing && FInternalOpenComplete && FState != dsInsert) {
        GetNextRecords();
    }
}

void TDataSet::Resync(TResyncMode Mode)
{
    // Rebuilds the buffers around the cursor's record. The spare receives that record, so the old
    // contents stay intact until one has been found.
    TRecordSlot& spare = *FSlots[static_cast<std::size_t>(FRecordCount)];
    if (Mode.Contains(rmExact)) {
        CursorPosChanged();
        if (FetchRecord(spare, gmCurrent, true) != grOK)
            DatabaseError(SRecordNotFound, this);
    } else if (FetchRecord(spare, gmCurrent, false) != grOK &&
               FetchRecord(spare, gmNext, false) != grOK &&
               FetchRecord(spare, gmPrior, false) != grOK) {
        ClearBuffers();
        DataEvent(deDataSetChange, 0);
        return;
    }
    // The number of records wanted before the current one. Centred with 10 buffers that is 4;
    // otherwise it is the old active index, so the record keeps its row on screen.
    Integer count = Mode.Contains(rmCenter) ? (FBufferCount - 1) / 2 : FActiveRecord;
    MoveBuffer(FRecordCount, 0);
    ActivateBuffers();
    try {
        // With five buffers and index 2 active, two records are read before and two after. If just
        // one follows, GetPriorRecords fills the last buffer from the front and the active index
        // becomes 3.
        while (count > 0 && GetPriorRecord())
            --count;
        GetNextRecords();
        GetPriorRecords();
    } catch (...) {
        // The old buffers are already given up, so the links must hear of the change even though
        // the fetch failed.
        DataEvent(deDataSetChange, 0);
        throw;
    }
    DataEvent(deDataSetChange, 0);
}

// ---- 5. Navigation ----------------------------------------------------------

void TDataSet::DoBeforeScroll()
{
    FireEvent(BeforeScroll);
}

void TDataSet::DoAfterScroll()
{
    FireEvent(AfterScroll);
}

void TDataSet::First()
{
    CheckBrowseMode();
    DoBeforeScroll();
    ClearBuffers();
    // Shared by the normal and the failing path, since the buffers were cleared in both. FBOF is
    // set here because fetching a record clears it.
    const auto finish = [this] {
        FBOF = true;
        DataEvent(deDataSetChange, 0);
        DoAfterScroll();
    };
    try {
        // InternalFirst has to leave the cursor before the first record, as the gmNext fetch that
        // follows must return that record.
        InternalFirst();
        GetNextRecord();
        GetNextRecords();
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void TDataSet::Last()
{
    CheckBrowseMode();
    DoBeforeScroll();
    ClearBuffers();
    const auto finish = [this] {
        FEOF = true;
        DataEvent(deDataSetChange, 0);
        DoAfterScroll();
    };
    try {
        // The counterpart of First: the cursor goes behind the last record and the buffers fill
        // backwards. The active index rises with each record put in front, so it ends on the last
        // record.
        InternalLast();
        GetPriorRecord();
        GetPriorRecords();
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

// Moving within the buffers changes only the active record (scroll count 0);
// each record fetched beyond the last buffer moves the contents one buffer
// down (-1), each one fetched before the first one buffer up (+1).
Integer TDataSet::MoveBy(Integer Distance)
{
    CheckBrowseMode();
    Integer result = 0;
    DoBeforeScroll();
    // BeforeScroll has fired by now even if there is nowhere to go; AfterScroll does not follow in
    // that case.
    if (!((Distance > 0 && !FEOF) || (Distance < 0 && !FBOF)))
        return 0;
    FBOF = false;
    FEOF = false;
    Integer scrollCount = 0;
    const auto finish = [&] {
        DataEvent(deDataSetScroll, scrollCount);
        DoAfterScroll();
    };
    try {
        while (Distance > 0) {
            if (FActiveRecord < FRecordCount - 1) {
                ++FActiveRecord;
            } else {
                // Read before the fetch, which may raise FRecordCount. With three full buffers and
                // index 2 active, MoveBy(2) fetches twice: scrollCount becomes -2, the index stays
                // 2 and the result is 2.
                const Integer shift = FRecordCount < FBufferCount ? 0 : 1;
                if (!GetNextRecord()) {
                    // FEOF becomes true when a step beyond the last record fails, not on reaching
                    // that record. The failed step is not counted in the result.
                    FEOF = true;
                    break;
                }
                scrollCount -= shift;
                if (FActiveRecord < FRecordCount - 1)
                    ++FActiveRecord;
            }
            --Distance;
            ++result;
        }
        while (Distance < 0) {
            if (FActiveRecord > 0) {
                --FActiveRecord;
            } else {
                const Integer shift = FRecordCount > 0 ? 1 : 0;
                if (!GetPriorRecord()) {
                    FBOF = true;
                    break;
                }
                // GetPriorRecord moved the active index up with the contents; stepping it down
                // again lands on the record just fetched.
                scrollCount += shift;
                if (FActiveRecord > 0)
                    --FActiveRecord;
            }
            ++Distance;
            --result;
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return result;
}

void TDataSet::SetRecNo(Integer) {}

void TDataSet::Refresh()
{
    CheckBrowseMode();
    FireEvent(BeforeRefresh);
    // Puts the cursor on the active record, so that Resync finds it again after the refresh, or a
    // neighbour if it is gone.
    UpdateCursorPos();
    InternalRefresh();
    Resync({});
    FireEvent(AfterRefresh);
}

// ---- 6. Editing -------------------------------------------------------------

void TDataSet::CheckCanModify() const
{
    if (!GetCanModify())
        DatabaseError(SDataSetReadOnly, this);
}

void TDataSet::CheckOperation(const std::function<void()>& Operation,
                              const TDataSetErrorEvent& ErrorEvent)
{
    for (;;) {
        try {
            // Repeated for each attempt, since a failed operation or the error handler may have
            // moved the cursor.
            UpdateCursorPos();
            Operation();
            return;
        } catch (EDatabaseError& e) {
            // Without a handler, or if it leaves the action alone, the error goes on to the
            // caller. daAbort ends in the silent exception of Abort, and any other action tries
            // again. Exceptions that are not EDatabaseError pass straight through.
            TDataAction action = daFail;
            if (ErrorEvent)
                ErrorEvent(this, e, action);
            if (action == daFail)
                throw;
            if (action == daAbort)
                Abort();
        }
    }
}

void TDataSet::InitRecord(TRecordSlot& Slot)
{
    InternalInitRecord(Slot.Buffer);
    std::fill(Slot.Calc.begin(), Slot.Calc.end(), Variant());
    SetBookmarkFlag(Slot.Buffer, bfInserted);
}

void TDataSet::DoOnNewRecord()
{
    FireEvent(OnNewRecord);
}

void TDataSet::BeginInsertAppend()
{
    CheckBrowseMode();
    CheckCanModify();
    FireEvent(BeforeInsert);
    DoBeforeScroll();
}

void TDataSet::EndInsertAppend()
{
    // The state changes before OnNewRecord runs, so that its handler can assign field values.
    SetState(dsInsert);
    try {
        DoOnNewRecord();
    } catch (...) {
        UpdateCursorPos();
        SetState(dsBrowse);
        Resync({});
        throw;
    }
    // Values set in OnNewRecord do not count as changes by the user: CheckBrowseMode cancels a new
    // record that was not touched afterwards instead of posting it.
    FModified = false;
    DataEvent(deDataSetChange, 0);
    FireEvent(AfterInsert);
    DoAfterScroll();
}

void TDataSet::Edit()
{
    if (FState == dsEdit || FState == dsInsert)
        return;
    // With no record to edit, editing starts a new one.
    if (FRecordCount == 0) {
        Insert();
        return;
    }
    CheckBrowseMode();
    CheckCanModify();
    FireEvent(BeforeEdit);
    CheckOperation([this] { InternalEdit(); }, OnEditError);
    if (HasCalcFields())
        CalculateFields(*FSlots[static_cast<std::size_t>(FActiveRecord)]);
    SetState(dsEdit);
    DataEvent(deRecordChange, 0);
    FireEvent(AfterEdit);
}

void TDataSet::Insert()
{
    BeginInsertAppend();
    // Taken before the buffers move, because afterwards the active index names the new, blank
    // record.
    const TBookmark oldCurrent = GetBookmark();
    // With A B C in five buffers and B active, the spare moves to index 1 and gives A, new, B, C.
    // With just three buffers C falls into the spare and the count stays 3.
    MoveBuffer(FRecordCount, FActiveRecord);
    CursorPosChanged();
    TRecordSlot& slot = *FSlots[static_cast<std::size_t>(FActiveRecord)];
    InitRecord(slot);
    if (FRecordCount == 0)
        SetBookmarkFlag(slot.Buffer, bfBOF);
    else
        SetBookmarkData(slot.Buffer, oldCurrent);
    if (FRecordCount < FBufferCount)
        ++FRecordCount;
    InternalInsert();
    EndInsertAppend();
}

void TDataSet::Append()
{
    BeginInsertAppend();
    ClearBuffers();
    TRecordSlot& slot = *FSlots[0];
    InitRecord(slot);
    SetBookmarkFlag(slot.Buffer, bfEOF);
    // The new record stands alone in slot 0, and its bfEOF flag makes the following fetches start
    // from the end. With five buffers up to four last records come in front of it, and it moves to
    // index 4, still active.
    FRecordCount = 1;
    FBOF = false;
    GetPriorRecords();
    CursorPosChanged();
    InternalInsert();
    EndInsertAppend();
}

void TDataSet::InternalPost()
{
    // Handles new records alone; in dsEdit it does nothing. The flag set by Append tells
    // InternalAddRecord to add at the end.
    if (FState == dsInsert) {
        const TRecordBuffer buffer = ActiveBuffer();
        InternalAddRecord(buffer, GetBookmarkFlag(buffer) == bfEOF);
    }
}

void TDataSet::Post()
{
    // Lets the controls write their pending input first, and raises SNotEditing outside the
    // editing states.
    UpdateRecord();
    if (FState != dsEdit && FState != dsInsert)
        return;
    DataEvent(deCheckBrowseMode, 0);
    FireEvent(BeforePost);
    CheckOperation(
        [this] {
            // Checked inside the operation, so a missing value reaches OnPostError and can be
            // retried like a failing write.
            CheckRequiredFields();
            InternalPost();
        },
        OnPostError);
    SetState(dsBrowse);
    Resync({});
    FireEvent(AfterPost);
}

void TDataSet::Cancel()
{
    if (FState != dsEdit && FState != dsInsert)
        return;
    DataEvent(deCheckBrowseMode, 0);
    FireEvent(BeforeCancel);
    // Noted before the state changes. Dropping a new record makes another one current, which is a
    // scroll; dropping an edit is not.
    const bool scrolls = FState == dsInsert;
    if (scrolls)
        DoBeforeScroll();
    UpdateCursorPos();
    InternalCancel();
    SetState(dsBrowse);
    Resync({});
    FireEvent(AfterCancel);
    if (scrolls)
        DoAfterScroll();
}

void TDataSet::Delete()
{
    CheckActive();
    // A record not yet posted has nothing to delete; cancelling removes it.
    if (FState == dsInsert || FState == dsSetKey) {
        Cancel();
        return;
    }
    if (FRecordCount == 0)
        DatabaseError(SDataSetEmpty, this);
    CheckCanModify();
    DataEvent(deCheckBrowseMode, 0);
    FireEvent(BeforeDelete);
    DoBeforeScroll();
    CheckOperation([this] { InternalDelete(); }, OnDeleteError);
    SetState(dsBrowse);
    // The deleted record can no longer be fetched, so Resync takes the one at the cursor or after
    // it, or the one before when the last was deleted.
    Resync({});
    FireEvent(AfterDelete);
    DoAfterScroll();
}

void TDataSet::CheckBrowseMode()
{
    CheckActive();
    DataEvent(deCheckBrowseMode, 0);
    switch (FState) {
    case dsEdit:
    case dsInsert:
        // Has to precede the test of FModified: a control that writes its value here raises
        // deFieldChange, which sets the flag.
        UpdateRecord();
        if (FModified)
            Post();
        else
            Cancel();
        break;
    case dsSetKey:
        Post();
        break;
    default:
        break;
    }
}

void TDataSet::UpdateRecord()
{
    if (!IsEditMode(FState))
        DatabaseError(SNotEditing, this);
    DataEvent(deUpdateRecord, 0);
}

void TDataSet::ClearFields()
{
    if (!IsEditMode(FState))
        DatabaseError(SNotEditing, this);
    DataEvent(deCheckBrowseMode, 0);
    TRecordSlot& slot = *FSlots[static_cast<std::size_t>(FActiveRecord)];
    // Unlike InitRecord, this leaves the bookmark flag alone, so the record keeps its place in the
    // dataset.
    InternalInitRecord(slot.Buffer);
    if (FState != dsSetKey && HasCalcFields())
        CalculateFields(slot);
    DataEvent(deRecordChange, 0);
}

void TDataSet::SetFields(std::initializer_list<Variant> Values)
{
    DisableControls();
    try {
        Integer index = 0;
        for (const Variant& value : Values) {
            TField* field = FFields->GetFields(index++);
            // An Empty value skips the field at that position and leaves it as it is; Null is
            // assigned. SetFields({1, Empty, 3}) would thus change the first and third fields.
            if (!VarIsEmpty(value))
                field->SetAsVariant(value);
        }
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
}

void TDataSet::InsertRecord(std::initializer_list<Variant> Values)
{
    Insert();
    // If a value is refused, the exception leaves the dataset in dsInsert, and the caller has to
    // complete or cancel the record.
    SetFields(Values);
    Post();
}

void TDataSet::AppendRecord(std::initializer_list<Variant> Values)
{
    Append();
    SetFields(Values);
    Post();
}

// ---- 7. Notifications and controls ------------------------------------------

TDataSetState TDataSet::SetTempState(TDataSetState Value)
{
    // Sends no event and keeps FModified, unlike SetState. It raises the count without
    // DisableControls, so FDisableState and FEnableEvent are not overwritten by the temporary
    // state. Each call needs its RestoreState.
    const TDataSetState saved = FState;
    FState = Value;
    ++FDisableCount;
    return saved;
}

void TDataSet::RestoreState(TDataSetState Value)
{
    --FDisableCount;
    FState = Value;
}

void TDataSet::SetState(TDataSetState Value)
{
    if (FState == Value)
        return;
    FState = Value;
    FModified = false;
    DataEvent(deUpdateState, 0);
}

void TDataSet::DataEvent(TDataEvent Event, NativeInt Info)
{
    // The dataset's own bookkeeping comes first and runs even while controls are disabled, so
    // FModified stays right during SetFields.
    switch (Event) {
    case deFieldChange: {
        const auto* field = reinterpret_cast<const TField*>(Info);
        if (field && field->IsDataField())
            FModified = true;
        UpdateCalcFields();
        break;
    }
    case dePropertyChange:
        FFieldDefs->SetUpdated(false);
        break;
    default:
        break;
    }
    if (!ControlsDisabled() && FState != dsBlockRead) {
        // By index: a source may leave during the loop (a handler closing a
        // form), and this runs for every record scrolled, so no copy.
        for (std::size_t i = 0; i < FDataSources.size(); ++i)
            FDataSources[i]->DataEvent(Event, Info);
    } else if ((Event == deUpdateState && FState == dsInactive) || Event == deLayoutChange) {
        // Closing or a layout change while the controls are disabled means the fields may differ
        // later, so EnableControls must send more than deDataSetChange.
        FEnableEvent = deLayoutChange;
    }
}

void TDataSet::DisableControls()
{
    // Calls nest; just the outermost one records the state to compare with later.
    if (FDisableCount == 0) {
        FDisableState = FState;
        FEnableEvent = deDataSetChange;
    }
    ++FDisableCount;
}

void TDataSet::EnableControls()
{
    if (FDisableCount == 0)
        return;
    if (--FDisableCount != 0)
        return;
    // If the dataset was closed and reopened in between, both states are dsBrowse and no
    // deUpdateState goes out; the deLayoutChange kept in FEnableEvent then makes the links look up
    // their fields again.
    if (FDisableState != FState)
        DataEvent(deUpdateState, 0);
    if (FDisableState != dsInactive && FState != dsInactive)
        DataEvent(FEnableEvent, 0);
}

void TDataSet::InternalHandleException()
{
    // Rethrows the exception being handled, so it may be called just from within a catch block;
    // elsewhere the program would terminate.
    throw;
}

void TDataSet::AddDataSource(TDataSource* DataSource)
{
    FDataSources.push_back(DataSource);
    DataSource->FDataSet = this;
    // The buffers grow to the wishes of the new links before UpdateState lets those links open.
    UpdateBufferCount();
    DataSource->UpdateState();
}

void TDataSet::RemoveDataSource(TDataSource* DataSource)
{
    DataSource->FDataSet = nullptr;
    // Has to come before UpdateBufferCount, which then measures the remaining links and can shrink
    // the buffers.
    std::erase(FDataSources, DataSource);
    DataSource->UpdateState();
    UpdateBufferCount();
}
