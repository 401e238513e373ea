/*
 * Carries a dataset's state and events to the controls and detail datasets that follow it. A data
 * source mirrors the dataset's state and passes events to its links; each link derives from it
 * whether it is active and editing. A link also keeps a window of FBufferCount records, starting
 * at FFirstRecord, over the dataset's record buffers. Field links narrow this to one field, master
 * links to the fields a detail depends on. State must arrive before other events, which inactive
 * sources and links drop.
 */
#include "platform/db/DataLinks.h"

#include "platform/db/DBConsts.h"
#include "platform/db/DataSet.h"

#include <algorithm>

namespace {
// Null until SetDBFocusControlProc is called; until then field links ignore requests to focus a
// control.
TFocusControlProc DataLinkFocusControlProc = nullptr;
}

void SetDBFocusControlProc(TFocusControlProc Proc)
{
    DataLinkFocusControlProc = Proc;
}

// ---- TDataSource ------------------------------------------------------------

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

TDataSource::~TDataSource()
{
    // Cleared first, so that no state change caused by the teardown below reaches the handler.
    OnStateChange = nullptr;
    SetDataSet(nullptr);
    // RemoveDataLink takes the link out of the list, which ends the loop, and leaves it without a
    // source, so a link may outlive its source.
    while (!FDataLinks.empty())
        RemoveDataLink(FDataLinks.back());
}

void TDataSource::Publish(TPublisher<TDataSource>& p)
{
    STATION_PROPERTY(p, AutoEdit).Default(true);
    STATION_PROPERTY(p, DataSet);
    STATION_PROPERTY(p, Enabled).Default(true);
    STATION_EVENT(p, OnDataChange);
    STATION_EVENT(p, OnStateChange);
    STATION_EVENT(p, OnUpdateData);
}

// Climbs from the dataset to the source it follows, to that source's dataset and so on, looking
// for this source. The step limit ends the walk if the chain loops without passing through here.
bool TDataSource::IsLinkedTo(const TDataSet* ADataSet) const
{
    Integer steps = 0;
    for (const TDataSet* dataSet = ADataSet; dataSet && steps < 1000; ++steps) {
        const TDataSource* source = dataSet->GetDataSource();
        if (!source)
            break;
        if (source == this)
            return true;
        dataSet = source->GetDataSet();
    }
    return false;
}

void TDataSource::SetDataSet(TDataSet* ADataSet)
{
    if (ADataSet == FDataSet)
        return;
    // Checked before the old dataset is let go, so a refused assignment leaves the source as it
    // was.
    if (IsLinkedTo(ADataSet))
        DatabaseError(SCircularDataLink, this);
    if (FDataSet) {
        FDataSet->RemoveFreeNotification(this);
        FDataSet->RemoveDataSource(this);
    }
    if (ADataSet) {
        // Asks to be told when the dataset is freed; Notification then detaches it, so no dangling
        // pointer stays behind.
        ADataSet->FreeNotification(this);
        ADataSet->AddDataSource(this);
    }
}

void TDataSource::SetEnabled(bool Value)
{
    FEnabled = Value;
    UpdateState();
}

void TDataSource::Edit()
{
    // Only a browsing dataset is switched: one already editing or inserting is left alone, and
    // with AutoEdit off the program must call the dataset's Edit itself.
    if (FAutoEdit && FState == dsBrowse && FDataSet)
        FDataSet->Edit();
}

void TDataSource::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FDataSet)
        SetDataSet(nullptr);
}

void TDataSource::UpdateState()
{
    // A disabled source reports dsInactive whatever the dataset does, which is how disabling it
    // blanks every link.
    SetState(FEnabled && FDataSet ? FDataSet->GetState() : dsInactive);
}

void TDataSource::SetState(TDataSetState Value)
{
    if (FState == Value)
        return;
    const TDataSetState prior = FState;
    // Stored before the links are told, because their UpdateState reads it back through GetState.
    FState = Value;
    NotifyDataLinks(deUpdateState, 0);
    if (GetComponentState().Contains(csDestroying))
        return;
    if (OnStateChange)
        OnStateChange(this);
    // Coming out of dsInactive counts as a change of data too, so a handler gets its first record
    // without waiting for a scroll.
    if (prior == dsInactive && OnDataChange)
        OnDataChange(this, nullptr);
}

void TDataSource::DataEvent(TDataEvent Event, NativeInt Info)
{
    // Handled ahead of the inactive test; otherwise an inactive source could never learn that its
    // dataset has opened.
    if (Event == deUpdateState) {
        UpdateState();
        return;
    }
    if (FState == dsInactive)
        return;
    NotifyDataLinks(Event, Info);
    switch (Event) {
    case deFieldChange:
    case deRecordChange:
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
        // Info is a field pointer only for some events; for a scroll it is a distance, so casting
        // it there would hand the handler a bad pointer.
        if (OnDataChange)
            OnDataChange(this, Event == deFieldChange ? reinterpret_cast<TField*>(Info) : nullptr);
        break;
    case deUpdateRecord:
        if (OnUpdateData)
            OnUpdateData(this);
        break;
    default:
        break;
    }
}

void TDataSource::NotifyDataLinks(TDataEvent Event, NativeInt Info)
{
    // Details (non-visual links) follow first, so that controls see them
    // already moved.
    NotifyLinkTypes(Event, Info, false);
    NotifyLinkTypes(Event, Info, true);
}

void TDataSource::NotifyLinkTypes(TDataEvent Event, NativeInt Info, bool LinkType)
{
    // Last first, by index: a link may leave (or another join) while it
    // handles the event, and this runs for every record scrolled.
    for (std::size_t i = FDataLinks.size(); i-- > 0;) {
        // Several links may have gone at once: if five shrink to two while index 4 is handled,
        // indexes 3 and 2 are skipped.
        if (i >= FDataLinks.size())
            continue;
        TDataLink* link = FDataLinks[i];
        if (link->FVisualControl == LinkType)
            link->DataEvent(Event, Info);
    }
}

void TDataSource::AddDataLink(TDataLink* DataLink)
{
    FDataLinks.push_back(DataLink);
    DataLink->FDataSource = this;
    // The dataset recounts its buffers with the new link already listed, before UpdateState
    // activates the link and places its window over them.
    if (FDataSet)
        FDataSet->UpdateBufferCount();
    DataLink->UpdateState();
}

void TDataSource::RemoveDataLink(TDataLink* DataLink)
{
    DataLink->FDataSource = nullptr;
    std::erase(FDataLinks, DataLink);
    DataLink->UpdateState();
    if (FDataSet)
        FDataSet->UpdateBufferCount();
}

// ---- TDataLink ----------------------------------------------------------------

TDataLink::TDataLink() = default;

TDataLink::~TDataLink()
{
    FDataSourceFixed = false;
    // Removal updates the link's state, but the derived part is already destroyed here, so a
    // derived ActiveChanged is not run.
    if (FDataSource)
        FDataSource->RemoveDataLink(this);
}

TDataSet* TDataLink::GetDataSet() const
{
    return FDataSource ? FDataSource->GetDataSet() : nullptr;
}

void TDataLink::SetDataSource(TDataSource* ADataSource)
{
    if (ADataSource == FDataSource)
        return;
    if (FDataSourceFixed)
        DatabaseError(SDataSourceChange, FDataSource);
    if (FDataSource)
        FDataSource->RemoveDataLink(this);
    if (ADataSource)
        ADataSource->AddDataLink(this);
}

void TDataLink::SetReadOnly(bool Value)
{
    if (Value == FReadOnly)
        return;
    FReadOnly = Value;
    UpdateState();
}

void TDataLink::UpdateState()
{
    // Active is settled before editing, so a field link has looked up its field by the time it is
    // asked whether that field can be modified.
    SetActive(FDataSource && FDataSource->GetState() != dsInactive);
    SetEditing(FDataSource && IsEditMode(FDataSource->GetState()) && !FReadOnly);
}

void TDataLink::SetActive(bool Value)
{
    if (Value == FActive)
        return;
    FActive = Value;
    // The window is placed before ActiveChanged, whose code may already ask for the active record
    // or the record count.
    if (Value)
        CalcBoundaries();
    else
        FFirstRecord = 0;
    ActiveChanged();
}

void TDataLink::SetEditing(bool Value)
{
    if (Value == FEditing)
        return;
    FEditing = Value;
    EditingChanged();
}

Integer TDataLink::GetActiveRecord() const
{
    const TDataSet* dataSet = GetDataSet();
    if (!dataSet || FDataSource->GetState() == dsSetKey)
        return 0;
    // Converts a buffer index to a row of the window: active buffer 7 with the window starting at
    // 5 is row 2.
    return dataSet->FActiveRecord - FFirstRecord;
}

void TDataLink::SetActiveRecord(Integer Value)
{
    TDataSet* dataSet = GetDataSet();
    // Only the index of the active buffer is moved; no record is fetched and no event sent, so a
    // caller must put the old value back after looking at another row.
    if (dataSet && FDataSource->GetState() != dsSetKey)
        dataSet->FActiveRecord = Value + FFirstRecord;
}

bool TDataLink::GetBOF() const
{
    const TDataSet* dataSet = GetDataSet();
    return !dataSet || dataSet->GetBof();
}

bool TDataLink::GetEOF() const
{
    const TDataSet* dataSet = GetDataSet();
    return !dataSet || dataSet->GetEof();
}

void TDataLink::SetBufferCount(Integer Value)
{
    Value = std::max(Value, 1);
    if (Value == FBufferCount)
        return;
    FBufferCount = Value;
    if (!FActive)
        return;
    CalcBoundaries();
    if (TDataSet* dataSet = GetDataSet())
        dataSet->UpdateBufferCount();
    // Placed again because the limits depend on the dataset's buffer count and active record,
    // which the recount may have changed.
    CalcBoundaries();
}

void TDataLink::CalcBoundaries()
{
    const TDataSet* dataSet = GetDataSet();
    if (!dataSet)
        return;
    // Keeps the active record inside the window and the window inside the buffers. With active
    // record 7, 20 buffers and a window of 5, the start may lie from 3 to 7, so a start of 0
    // becomes 3.
    const Integer low = std::max(dataSet->FActiveRecord - FBufferCount + 1, 0);
    const Integer high =
        std::min(std::max(dataSet->FBufferCount - FBufferCount, 0), dataSet->FActiveRecord);
    FFirstRecord = std::min(std::max(FFirstRecord, low), std::max(high, 0));
}

Integer TDataLink::GetRecordCount() const
{
    const TDataSet* dataSet = GetDataSet();
    if (!FActive || !dataSet)
        return 0;
    // Near the end fewer rows are filled than the window holds: 12 records, a start of 10 and a
    // window of 5 give 2.
    return std::clamp(dataSet->FRecordCount - FFirstRecord, 0, FBufferCount);
}

bool TDataLink::Edit()
{
    if (!FReadOnly && FDataSource)
        FDataSource->Edit();
    // The answer is the state reached, not the request: it stays false when AutoEdit is off or the
    // link is read-only.
    return FEditing;
}

void TDataLink::UpdateRecord()
{
    if (FUpdating)
        return;
    // While set, DataEvent holds back RecordChanged, so storing one control's value does not
    // reload it halfway, and a nested call returns at once. It is reset on an exception too, or
    // the link would stay deaf.
    FUpdating = true;
    try {
        UpdateData();
    } catch (...) {
        FUpdating = false;
        throw;
    }
    FUpdating = false;
}

Integer TDataLink::MoveBy(Integer Distance)
{
    TDataSet* dataSet = GetDataSet();
    return dataSet ? dataSet->MoveBy(Distance) : 0;
}

bool TDataLink::ExecuteAction(TBasicAction* Action)
{
    if (!FDataSource || !Action->HandlesTarget(FDataSource))
        return false;
    Action->ExecuteTarget(FDataSource);
    return true;
}

bool TDataLink::UpdateAction(TBasicAction* Action)
{
    if (!FDataSource || !Action->HandlesTarget(FDataSource))
        return false;
    Action->UpdateTarget(FDataSource);
    return true;
}

Integer TDataLink::CalcFirstRecord(Integer Info)
{
    const Integer active = GetDataSet()->FActiveRecord;
    // Info is how far the records moved within the buffers. Start 3, Info -1, a window of 5 and
    // active record 7 make the window 2 to 6; it shifts by 1 to reach 7, and that 1 is returned as
    // the rows to scroll. The dataset must exist, which DataEvent ensures by its active test.
    const Integer first = FFirstRecord + Info;
    const Integer last = first + FBufferCount - 1;
    Integer count = 0;
    if (active > last)
        count = active - last;
    else if (active < first)
        count = active - first;
    FFirstRecord = first + count;
    return count;
}

void TDataLink::DataEvent(TDataEvent Event, NativeInt Info)
{
    if (Event == deUpdateState) {
        UpdateState();
        return;
    }
    if (!FActive)
        return;
    switch (Event) {
    case deFieldChange:
    case deRecordChange:
        if (!FUpdating)
            RecordChanged(reinterpret_cast<TField*>(Info));
        break;
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange: {
        const Integer count =
            FDataSource->GetState() == dsSetKey ? 0 : CalcFirstRecord(static_cast<Integer>(Info));
        if (Event == deDataSetChange)
            DataSetChanged();
        else if (Event == deDataSetScroll)
            DataSetScrolled(count);
        else
            LayoutChanged();
        break;
    }
    case deUpdateRecord:
        UpdateRecord();
        break;
    case deCheckBrowseMode:
        CheckBrowseMode();
        break;
    case deFocusControl:
        FocusControl(reinterpret_cast<TField**>(Info));
        break;
    default:
        break;
    }
}

void TDataLink::DataSetScrolled(Integer)
{
    // A link that does not override this treats a scroll as a full change and ignores the
    // distance.
    DataSetChanged();
}

void TDataLink::FocusControl(TField**) {}

void TDataLink::RecordChanged(TField*) {}

// ---- TFieldDataLink -------------------------------------------------------------

TFieldDataLink::TFieldDataLink()
{
    // Puts the link in the second pass of NotifyDataLinks.
    SetVisualControl(true);
}

void TFieldDataLink::SetFieldName(const String& Value)
{
    if (Value == FFieldName)
        return;
    FFieldName = Value;
    UpdateField();
}

bool TFieldDataLink::GetCanModify() const
{
    return !GetReadOnly() && FField && FField->GetCanModify();
}

bool TFieldDataLink::Edit()
{
    if (GetCanModify())
        TDataLink::Edit();
    return FEditing;
}

void TFieldDataLink::UpdateField()
{
    if (GetActive() && !FFieldName.empty()) {
        // Cleared first so that SetField sees a change even when the lookup finds the same field
        // again, and so that no old pointer remains if the lookup raises.
        FField = nullptr;
        TDataSet* dataSet = GetDataSet();
        SetField(FControl ? GetFieldProperty(dataSet, FControl, FFieldName)
                          : dataSet->FieldByName(FFieldName));
    } else {
        SetField(nullptr);
    }
}

void TFieldDataLink::SetField(TField* Value)
{
    if (Value == FField)
        return;
    FField = Value;
    EditingChanged();
    // A null field stands for the whole record, so the new field's value is loaded whatever
    // changed.
    RecordChanged(nullptr);
}

void TFieldDataLink::ActiveChanged()
{
    UpdateField();
    if (OnActiveChange)
        OnActiveChange(this);
}

void TFieldDataLink::EditingChanged()
{
    // The record being in edit mode is not enough: a control on a field that cannot be modified
    // stays out of editing.
    SetEditing(TDataLink::GetEditing() && GetCanModify());
}

void TFieldDataLink::SetEditing(bool Value)
{
    if (Value == FEditing)
        return;
    FEditing = Value;
    FModified = false;
    if (OnEditingChange)
        OnEditingChange(this);
}

void TFieldDataLink::FocusControl(TField** Field)
{
    if (!Field || !*Field || *Field != FField || !FControl || !DataLinkFocusControlProc)
        return;
    if (DataLinkFocusControlProc(FControl))
        *Field = nullptr;
}

void TFieldDataLink::RecordChanged(TField* Field)
{
    if (Field && Field != FField)
        return;
    if (OnDataChange)
        OnDataChange(this);
    // Reset after the handler, so a modified mark set while the control loads its value is dropped
    // as well.
    FModified = false;
}

void TFieldDataLink::UpdateData()
{
    if (!FModified)
        return;
    if (FField && OnUpdateData)
        OnUpdateData(this);
    // Not reached when the handler raises, so the input still counts as modified and the next
    // update tries again.
    FModified = false;
}

// ---- TMasterDataLink --------------------------------------------------------------

TMasterDataLink::TMasterDataLink(TDataSet* ADataSet) : FDetailDataSet(ADataSet) {}

void TMasterDataLink::SetFieldNames(const String& Value)
{
    if (Value == FFieldNames)
        return;
    FFieldNames = Value;
    ActiveChanged();
}

void TMasterDataLink::ActiveChanged()
{
    FFields.clear();
    if (GetActive()) {
        try {
            GetDataSet()->GetFieldList(FFields, FFieldNames);
        } catch (...) {
            // A list filled only in part would tie the detail to some of its key fields, so a
            // failure leaves none.
            FFields.clear();
            throw;
        }
    }
    // A detail that is closed or being destroyed is not told; the field list above is still up to
    // date for when it opens.
    if (!FDetailDataSet->GetActive() || FDetailDataSet->GetComponentState().Contains(csDestroying))
        return;
    if (GetActive() && !FFields.empty()) {
        if (OnMasterChange)
            OnMasterChange(this);
    } else if (OnMasterDisable) {
        OnMasterDisable(this);
    }
}

void TMasterDataLink::CheckBrowseMode()
{
    // Passes the master's check on to the detail, so an edit pending there is settled before the
    // master goes on.
    if (FDetailDataSet->GetActive())
        FDetailDataSet->CheckBrowseMode();
}

void TMasterDataLink::RecordChanged(TField* Field)
{
    if (GetDataSource()->GetState() == dsSetKey || !FDetailDataSet->GetActive() || FFields.empty())
        return;
    // A change to a field outside the link leaves the detail's rows as they are; a null field
    // means the whole record and always passes.
    if (Field && std::find(FFields.begin(), FFields.end(), Field) == FFields.end())
        return;
    if (OnMasterChange)
        OnMasterChange(this);
}
