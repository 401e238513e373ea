// The bookmark list, the forwarding data link and the distinct-values list.

#include "grid/ToolCtrlsEh/BookmarkList.h"

#include "platform/rtl/Exceptions.h"

namespace {

// Goes back to the remembered record when the steps run, also after an
// error; a failing return is dropped: the error that brought us here, or
// none, is the one to report.
void KeepBookmark(TRestoreStepsEh& Restore, TDataSet* DataSet)
{
    // The bookmark is taken now, when the step is added, so callers must add it before they move
    // the cursor. An empty mark means there was no record to go back to, and one whose record has
    // gone since is passed over.
    Restore.Add([DataSet, mark = DataSet->GetBookmark()] {
        if (mark.empty())
            return;
        try {
            if (DataSet->BookmarkValid(mark))
                DataSet->GotoBookmark(mark);
        } catch (...) {
        }
    });
}

} // namespace

// ---- TBMListEh ------------------------------------------------------------------------------

TBMListEh::TBMListEh() : FList(std::make_unique<TStringList>())
{
    // Every change of the strings drops the look-up cache, whichever method makes it; without this
    // Find would return outdated positions.
    FList->OnChange = [this](TObject* Sender) { StringsChanged(Sender); };
}

TBMListEh::~TBMListEh()
{
    // Clear and UpdateState are the base class's here: a descendant is gone.
    if (FList->GetCount() > 0)
        FList->Clear();
}

Integer TBMListEh::IndexOf(const String& Item)
{
    // Find sets the index even for a missing item, to the place where it would go, so its result
    // decides whether the index counts.
    Integer index = -1;
    return Find(Item, index) ? index : -1;
}

String TBMListEh::CurrentRow()
{
    // Reading or changing the current row's selection goes through here, so both raise this error
    // too while the link is inactive.
    if (!FLinkActive)
        RaiseBMListError("Cannot perform this operation on a closed dataset");
    return GetDataSet()->GetBookmark();
}

bool TBMListEh::GetCurrentRowSelected()
{
    Integer index = -1;
    return Find(CurrentRow(), index);
}

void TBMListEh::SetCurrentRowSelected(bool Value)
{
    const String current = CurrentRow();
    Integer index = -1;
    // Nothing to do when the row already has the wanted state. Otherwise the index Find has set is
    // right for both cases: the place to insert that keeps the list sorted, or the entry to
    // remove.
    if (Find(current, index) == Value)
        return;
    if (Value)
        FList->Insert(index, current);
    else
        FList->Delete(index);
}

Integer TBMListEh::Compare(const String& Item1, const String& Item2)
{
    // Find makes the same comparison directly; the two must agree, as the list is kept in this
    // order.
    return DataSetCompareBookmarks(GetDataSet(), Item1, Item2);
}

bool TBMListEh::Find(const String& Item, Integer& Index)
{
    // Repeats the last answer, a miss included, when the same item is asked for again. The index
    // test is needed as well as the key: after a reset the key is empty and would match an empty
    // item.
    if (FCacheIndex >= 0 && Item == FCacheKey) {
        Index = FCacheIndex;
        return FCacheFind;
    }
    bool found = false;
    Integer low = 0;
    Integer high = FList->GetCount() - 1;
    // For an empty list the loop does not run, so no dataset is needed.
    TDataSet* dataSet = high >= 0 ? GetDataSet() : nullptr; // Compare, with one look-up
    while (low <= high) {
        const Integer i = (low + high) / 2;
        // Binary search by the dataset's own bookmark order. With three entries and an item
        // belonging between the second and third, i = 1 compares lower and gives low = 2, then i =
        // 2 compares higher and gives high = 1; the loop ends with index 2, the place to insert.
        const Integer c = DataSetCompareBookmarks(dataSet, FList->GetStringRef(i), Item);
        if (c < 0) {
            low = i + 1;
        } else {
            high = i - 1;
            if (c == 0) {
                found = true;
                // With high already at i - 1 this ends the loop and makes the match the resulting
                // index.
                low = i;
            }
        }
    }
    Index = low;
    FCacheKey = Item;
    FCacheIndex = low;
    FCacheFind = found;
    return found;
}

void TBMListEh::Clear()
{
    // An already empty list causes neither a state update nor a repaint.
    if (FList->GetCount() == 0)
        return;
    FList->Clear();
    UpdateState();
    Invalidate();
}

void TBMListEh::Delete()
{
    TDataSet* dataSet = GetDataSet();
    {
        TRestoreStepsEh restore;
        DisableControlsEh(restore, dataSet);
        // From the end, so that removing an entry does not shift those still to come. An entry
        // leaves the list only after its record is deleted: if the dataset refuses, that row and
        // those before it stay selected.
        for (Integer i = FList->GetCount() - 1; i >= 0; --i) {
            dataSet->GotoBookmark(FList->GetStrings(i));
            dataSet->Delete();
            FList->Delete(i);
        }
        restore.Finish();
    }
    UpdateState();
}

bool TBMListEh::Refresh()
{
    TDataSet* dataSet = GetDataSet();
    bool result = false;
    // Runs after success and failure alike, because entries may already have been removed when an
    // error comes; a repaint is asked for only if one was.
    auto finish = [&] {
        UpdateState();
        dataSet->UpdateCursorPos();
        if (result)
            Invalidate();
    };
    try {
        dataSet->CheckBrowseMode();
        // Backwards, as removing an entry moves the ones after it.
        for (Integer i = FList->GetCount() - 1; i >= 0; --i) {
            if (!DataSetBookmarkValid(dataSet, FList->GetStrings(i))) {
                result = true;
                FList->Delete(i);
            }
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return result;
}

void TBMListEh::SelectAll()
{
    if (!FLinkActive)
        return;
    TDataSet* dataSet = GetDataSet();
    TRestoreStepsEh restore;
    DisableControlsEh(restore, dataSet);
    KeepBookmark(restore, dataSet);
    // Room for every row at once: the list would otherwise copy itself as it grows.
    const Integer rows = dataSet->GetRecordCount();
    // The capacity is only ever raised here; a dataset that reports fewer rows than there is room
    // for changes nothing.
    if (rows > FList->GetCapacity())
        FList->SetCapacity(rows);
    dataSet->First();
    while (!dataSet->GetEof()) {
        // Goes through Find, so a row selected before is not entered twice.
        SetCurrentRowSelected(true);
        dataSet->Next();
    }
    restore.Finish();
}

void TBMListEh::LinkActive(bool Value)
{
    // The selection belongs to the dataset as it was linked, so it is dropped both on opening and
    // on closing.
    Clear();
    UpdateState();
    FLinkActive = Value;
}

void TBMListEh::RaiseBMListError(const String& S)
{
    throw Exception(S);
}

void TBMListEh::StringsChanged(TObject* /*Sender*/)
{
    FCacheKey.clear();
    // -1 marks the cache as empty; Find tests it before it looks at the key.
    FCacheIndex = -1;
    FCacheFind = false;
}

// ---- TDataLinkEh -----------------------------------------------------------------------------

void TDataLinkEh::DataEvent(TDataEvent Event, NativeInt Info)
{
    // The base class handles the event first, so the handler finds the link already up to date.
    TDataLink::DataEvent(Event, Info);
    if (OnDataEvent)
        OnDataEvent(Event, Info);
}

// ---- TDatasetFieldValueListEh ----------------------------------------------------------------

TDatasetFieldValueListEh::TDatasetFieldValueListEh()
    : FValues(std::make_unique<TStringList>()), FDataLink(std::make_unique<TDataLinkEh>()),
      FDataSource(std::make_unique<TDataSource>(nullptr))
{
    // Sorting together with dupIgnore makes the list distinct: adding a value it already holds
    // does nothing, so RefreshValues can add every record's value unchecked.
    FValues->SetSorted(true);
    FValues->SetDuplicates(dupIgnore);
    FDataLink->SetDataSource(FDataSource.get());
    FDataLink->OnDataEvent = TDataEventEh(this, &TDatasetFieldValueListEh::DataSetEvent);
}

TDatasetFieldValueListEh::~TDatasetFieldValueListEh()
{
    // The handler goes first, so that the unlinking below cannot call back into an object being
    // destroyed.
    FDataLink->OnDataEvent = nullptr;
    FDataLink->SetDataSource(nullptr);
    FDataSource->SetDataSet(nullptr);
}

void TDatasetFieldValueListEh::Publish(TPublisher<TDatasetFieldValueListEh>& p)
{
    p.Interface<IMemTableDataFieldValueListEh>();
}

HRESULT TDatasetFieldValueListEh::QueryInterface(const TGUID& IID, void** Obj)
{
    return QueryInterfaceOf(this, IID, Obj);
}

TDataSet* TDatasetFieldValueListEh::GetDataSet() const
{
    return FDataSource->GetDataSet();
}

void TDatasetFieldValueListEh::SetDataSet(TDataSet* Value)
{
    if (Value == GetDataSet())
        return;
    // Only marks the values; the walk waits for GetValues. Setting the same dataset again keeps
    // the list already read.
    FObsolete = true;
    FDataSource->SetDataSet(Value);
}

void TDatasetFieldValueListEh::SetFieldName(const String& Value)
{
    if (Value == FFieldName)
        return;
    FObsolete = true;
    FFieldName = Value;
}

TStrings* TDatasetFieldValueListEh::GetValues()
{
    // Several changes between two calls cost a single walk. The strings stay owned by this object,
    // and a later call may refill them.
    if (FObsolete)
        RefreshValues();
    return FValues.get();
}

// Walks the dataset and goes back to the record that was current, also
// after an error: opening a filter list must not move the user's record.
void TDatasetFieldValueListEh::RefreshValues()
{
    // Emptied before the checks, so a closed dataset or an unknown field gives an empty list
    // rather than old values. These early returns leave FObsolete set, and the next GetValues
    // tries again.
    FValues->Clear();
    TDataSet* dataSet = GetDataSet();
    if (!dataSet || !dataSet->GetActive())
        return;
    TField* field = dataSet->FindField(FFieldName);
    if (!field)
        return;
    {
        TRestoreStepsEh restore;
        DisableControlsEh(restore, dataSet);
        KeepBookmark(restore, dataSet);
        dataSet->First();
        while (!dataSet->GetEof()) {
            try {
                FValues->Add(field->GetAsString());
            } catch (const EDatabaseValueError&) {
                // A value its field cannot read (text in an INTEGER
                // column) is offered as its stored text, as its cell shows it.
                FValues->Add(field->GetText());
            }
            dataSet->Next();
        }
        restore.Finish();
    }
    // Comes after the walk and the return to the old record, since change events raised by them
    // would set the flag again through DataSetEvent. After an error it stays set, so a partly
    // filled list is not taken as complete.
    FObsolete = false;
}

void TDatasetFieldValueListEh::DataSetEvent(TDataEvent Event, NativeInt /*Info*/)
{
    // Merely scrolling to another record is not among these events, so moving through the dataset
    // keeps the values.
    if (Event == deDataSetChange || Event == dePropertyChange || Event == deFieldListChange)
        FObsolete = true;
}
