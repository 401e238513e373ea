#pragma once
// DBSumLst: running sums, averages and counts of dataset fields.
//
// TDBSumListProducer replaces the dataset's After... and BeforeDelete
// handlers with its own (each calls the handler it replaced) and puts back
// exactly what it saved when it is deactivated. It scans the dataset once
// when the dataset opens, when its filter changes or when a master dataset
// scrolls, and afterwards adjusts every aggregate per edited, inserted,
// posted or deleted record. For a dataset that cannot number its records it
// keeps the records' bookmarks in dataset order ("virtual records"), so
// that any record still gets a number.
//
//   auto* sums = new TDBSumList(form);
//   auto* total = static_cast<TDBSum*>(sums->GetSumCollection()->Add());
//   total->SetFieldName("Amount");                 // goSum by default
//   sums->SetDataSet(table);                       // hooks and scans
//   total->GetSumValue();                          // Currency: value x 10000
//
// Every aggregate is fixed point (Currency: an Int64 holding the value times
// 10000); each step is computed in floating point and rounded to the
// nearest 1/10000, halves to even. Past Currency's range (a sum of 64-bit
// keys) the aggregate goes on exactly in 128 bits (TSumTotal); a value
// past 2^64 (1e300, infinity) leaves it unknown while it takes part.

#include "platform/classes/Classes.h"
#include "platform/db/DataSet.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/System.h"
#include "platform/rtl/Variants.h"

#include <functional>
#include <memory>

STATION_ENUM(TGroupOperation, goSum, goAvg, goCount)

// An aggregate times 10000, exact for the values within +-2^64 (a whole
// value is added exactly, a fraction rounded to 1/10000 as each step is).
struct TSumTotal {
    __int128 Scaled = 0; // the total of the values it holds, times 10000
    Integer Beyond = 0;  // values taken that it cannot hold (past 2^64, not finite)

    bool IsKnown() const { return Beyond == 0; }
    // Known and within Currency's range.
    bool FitsCurrency() const;
    // The total when it fits Currency, else 0.
    Currency AsCurrency() const;
    // The total as a number, for formatting (not exact past 2^64 / 10000).
    Extended AsExtended() const { return static_cast<Extended>(Scaled) / Currency::Scale; }
    // The nearest whole value, halves to even, in plain decimal.
    String WholeText() const;
};

// Total / Divisor to the nearest 1/10000, halves to even, exactly.
__int128 SumDivideNearest(__int128 Total, Int64 Divisor);
// Adds the field's value to Total as the sum list's steps add it; false
// (Total unchanged) for a Null or a stored value the field cannot read.
bool SumAddFieldValue(TSumTotal& Total, const TField* Field);

class TDBSumListProducer;

// One aggregate: a sum or an average of a field, or a count of records (of
// the field's non-Null values when a field is named).
class TDBSum : public TCollectionItem {
    STATION_CLASS(TDBSum, TCollectionItem)

public:
    explicit TDBSum(TCollection* Collection);
    static void Publish(TPublisher<TDBSum>& p);

    // Operation, field name, old value and sum value.
    void Assign(TPersistent* Source) override;

    const String& GetFieldName() const { return FFieldName; }
    // A new name or operation recalculates the whole list.
    void SetFieldName(const String& Value);
    TGroupOperation GetGroupOperation() const { return FGroupOperation; }
    void SetGroupOperation(TGroupOperation Value);
    // The aggregate; for goCount the count times 10000 in its raw value;
    // 0 when it leaves Currency's range (GetSumTotal has it then).
    // An OnRecalcAll handler of an externally recalculated list sets it.
    Currency GetSumValue() const { return FSumValue.AsCurrency(); }
    void SetSumValue(Currency Value) { FSumValue = {Value.Value, 0}; }
    // The aggregate in any range, and whether it is known at all.
    const TSumTotal& GetSumTotal() const { return FSumValue; }

private:
    friend class TDBSumListProducer;

    String FFieldName;
    TGroupOperation FGroupOperation = goSum;
    TSumTotal FOldValue;       // the edited record's contribution when editing began
    Integer FNotNullCount = 0; // goAvg: values that are not Null
    TSumTotal FAvgSum;         // goAvg: their sum
    Variant FOldFieldValue;    // goAvg: the edited record's value when editing began
    TSumTotal FSumValue;
};

class TDBSumCollection : public TCollection {
    STATION_CLASS(TDBSumCollection, TCollection)

public:
    TDBSumCollection(TDBSumListProducer* AOwner, TCollectionItemClass ItemClass);

    // The producer.
    TPersistent* GetOwner() const override;
    TDBSum* GetItems(Integer Index) const;
    void SetItems(Integer Index, TDBSum* Value) { TCollection::SetItems(Index, Value); }
    // The first item of that operation whose field name equals FieldName
    // (case-insensitive), or nil.
    TDBSum* GetSumByOpAndFName(TGroupOperation Operation, const String& FieldName) const;

protected:
    // Any change of the items recalculates.
    void Update(TCollectionItem* Item) override;

private:
    TDBSumListProducer* FOwner;
};

class TDBSumListProducer : public TPersistent {
    STATION_CLASS(TDBSumListProducer, TPersistent)

public:
    // Active, unhooked, without a dataset.
    explicit TDBSumListProducer(TComponent* AOwner);
    // Deactivates (handlers put back, values kept).
    ~TDBSumListProducer() override;

    // From another producer: Active, DataSet, ExternalRecalc, the items,
    // SumListChanged, VirtualRecords, OnAfterRecalcAll and OnRecalcAll.
    void Assign(TPersistent* Source) override;
    // The owner component.
    TPersistent* GetOwner() const override;

    // ---- Overridable operations (in this order) -----------------------------
    // 1-based number of the current record; with virtual records its place
    // in the bookmark list (0 when it is not there).
    virtual Integer GetRecNo();
    // Index of the bookmark in the virtual record list, -1 when absent.
    virtual Integer FindVirtualRecord(const TBookmark& Bookmark);
    virtual void SetRecNo(Integer Value);
    virtual void DataSetAfterCancel(TDataSet* DataSet);
    virtual void DataSetAfterClose(TDataSet* DataSet);
    virtual void DataSetAfterEdit(TDataSet* DataSet);
    virtual void DataSetAfterInsert(TDataSet* DataSet);
    virtual void DataSetAfterOpen(TDataSet* DataSet);
    virtual void DataSetAfterPost(TDataSet* DataSet);
    virtual void DataSetAfterScroll(TDataSet* DataSet);
    virtual void DataSetBeforeDelete(TDataSet* DataSet);
    // Puts back every handler it replaced and forgets the virtual records.
    virtual void ReturnEvents();
    virtual bool IsSequenced() const;
    virtual Integer RecordCount() const;
    virtual void ClearSumValues();
    // Scans the dataset (controls disabled) and leaves it on its first
    // record. Runs only while active, hooked and on an open dataset.
    virtual void RecalcAll();
    // Replaces the dataset's (and its master's) handlers with its own.
    virtual void SetDataSetEvents();

    // ---- Operations ----------------------------------------------------------
    void Activate(bool ARecalc);
    void Deactivate(bool AClearSumValues);
    void DoSumListChanged();
    // Called by the owner's Loaded: activates on a dataset when Active.
    void Loaded();
    void MasterDataSetAfterScroll(TDataSet* DataSet);
    // Unhooks the old master and hooks the dataset's current one.
    void ResetMasterInfo();
    // Recalculates unless the owner is loading or going.
    void Update();

    // ---- Properties -----------------------------------------------------------
    bool GetActive() const { return FActive; }
    void SetActive(bool Value);
    TDataSet* GetDataSet() const { return FDataSet; }
    void SetDataSet(TDataSet* Value);
    bool GetExternalRecalc() const { return FExternalRecalc; }
    void SetExternalRecalc(bool Value);
    TDBSumCollection* GetSumCollection() const { return FSumCollection.get(); }
    void SetSumCollection(TDBSumCollection* Value);
    bool GetVirtualRecords() const { return FVirtualRecords; }
    void SetVirtualRecords(bool Value);

    // ---- Events (the producer is the sender) --------------------------------
    TNotifyEvent SumListChanged;
    TNotifyEvent OnRecalcAll;
    TNotifyEvent OnAfterRecalcAll;

protected:
    TComponent* FOwner;
    // Hooks and computes also while the owner is designed.
    bool FDesignTimeWork = false;
    bool FEventsOverloaded = false; // the dataset's handlers are replaced

private:
    friend class TDBSumList;

    bool IsDormant() const;
    bool IsVirtual() const;
    // Step for each item that reads a field or counts records, with its
    // field (nil for a count of records).
    void ForEachPart(const std::function<void(TDBSum&, TField*)>& Step);
    // Drops the saved handlers, the master and the virtual records.
    void ForgetHooks();
    // The dataset is going and its own part is already gone: forget it
    // without touching it.
    void DataSetRemoved();
    // Inserts a bookmark at its place in dataset order, searching from the
    // last found position.
    void InsertVirtualRecord(const TBookmark& Bookmark);
    void DropInsertedVirtualRecord();
    void ScanDataSet();

    bool FActive = true;
    TDataSet* FDataSet = nullptr;
    bool FExternalRecalc = false;
    bool FVirtualRecords = false;
    std::unique_ptr<TDBSumCollection> FSumCollection;

    TDataSetNotifyEvent FAfterEdit, FAfterInsert, FAfterOpen, FAfterPost, FAfterScroll;
    TDataSetNotifyEvent FBeforeDelete, FAfterClose, FAfterCancel;
    TDataSetNotifyEvent FMasterAfterScroll;
    TDataSet* FMasterDataSet = nullptr;
    PPropInfo FMasterPropInfo = nullptr;

    std::unique_ptr<TStringList> FVirtualRecList; // bookmarks in dataset order
    Integer FFindBookmarkIndex = -1;              // where the last search stopped
    bool FPendingInsert = false;                  // an insert whose record had no bookmark yet
    TBookmark FInsertedBookmark;                  // the entry an unposted insert added

    bool FChanging = false; // RecalcAll walks the dataset
    bool FOldFiltered = false;
    String FOldFilter;
};

// A stand-alone component around one producer.
class TDBSumList : public TComponent {
    STATION_CLASS(TDBSumList, TComponent)

public:
    explicit TDBSumList(TComponent* AOwner);
    ~TDBSumList() override;
    static void Publish(TPublisher<TDBSumList>& p);

    void Loaded() override;

    void Activate(bool ARecalc) { FSumListProducer->Activate(ARecalc); }
    void Deactivate(bool AClearSumValues) { FSumListProducer->Deactivate(AClearSumValues); }
    void ClearSumValues() { FSumListProducer->ClearSumValues(); }
    void RecalcAll() { FSumListProducer->RecalcAll(); }
    void SetDataSetEvents() { FSumListProducer->SetDataSetEvents(); }
    void DoSumListChanged() { FSumListProducer->DoSumListChanged(); }
    bool IsSequenced() const { return FSumListProducer->IsSequenced(); }
    Integer RecordCount() const { return FSumListProducer->RecordCount(); }
    Integer GetRecNo() { return FSumListProducer->GetRecNo(); }
    void SetRecNo(Integer Value) { FSumListProducer->SetRecNo(Value); }
    void MasterDataSetAfterScroll(TDataSet* DataSet)
    {
        FSumListProducer->MasterDataSetAfterScroll(DataSet);
    }
    void DataSetAfterCancel(TDataSet* DataSet) { FSumListProducer->DataSetAfterCancel(DataSet); }
    void DataSetAfterClose(TDataSet* DataSet) { FSumListProducer->DataSetAfterClose(DataSet); }
    void DataSetAfterEdit(TDataSet* DataSet) { FSumListProducer->DataSetAfterEdit(DataSet); }
    void DataSetAfterInsert(TDataSet* DataSet) { FSumListProducer->DataSetAfterInsert(DataSet); }
    void DataSetAfterOpen(TDataSet* DataSet) { FSumListProducer->DataSetAfterOpen(DataSet); }
    void DataSetAfterPost(TDataSet* DataSet) { FSumListProducer->DataSetAfterPost(DataSet); }
    void DataSetAfterScroll(TDataSet* DataSet) { FSumListProducer->DataSetAfterScroll(DataSet); }
    void DataSetBeforeDelete(TDataSet* DataSet) { FSumListProducer->DataSetBeforeDelete(DataSet); }

    bool GetActive() const { return FSumListProducer->GetActive(); }
    void SetActive(bool Value) { FSumListProducer->SetActive(Value); }
    TDataSet* GetDataSet() const { return FSumListProducer->GetDataSet(); }
    // Also asks the dataset to tell when it goes.
    void SetDataSet(TDataSet* Value);
    bool GetExternalRecalc() const { return FSumListProducer->GetExternalRecalc(); }
    void SetExternalRecalc(bool Value) { FSumListProducer->SetExternalRecalc(Value); }
    TDBSumCollection* GetSumCollection() const { return FSumListProducer->GetSumCollection(); }
    void SetSumCollection(TDBSumCollection* Value) { FSumListProducer->SetSumCollection(Value); }
    bool GetVirtualRecords() const { return FSumListProducer->GetVirtualRecords(); }
    void SetVirtualRecords(bool Value) { FSumListProducer->SetVirtualRecords(Value); }
    TNotifyEvent GetSumListChanged() const { return FSumListProducer->SumListChanged; }
    void SetSumListChanged(const TNotifyEvent& Value) { FSumListProducer->SumListChanged = Value; }
    TNotifyEvent GetOnAfterRecalcAll() const { return FSumListProducer->OnAfterRecalcAll; }
    void SetOnAfterRecalcAll(const TNotifyEvent& Value)
    {
        FSumListProducer->OnAfterRecalcAll = Value;
    }
    TNotifyEvent GetOnRecalcAll() const { return FSumListProducer->OnRecalcAll; }
    void SetOnRecalcAll(const TNotifyEvent& Value) { FSumListProducer->OnRecalcAll = Value; }

    TDBSumListProducer* GetSumListProducer() const { return FSumListProducer.get(); }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    std::unique_ptr<TDBSumListProducer> FSumListProducer;
};
