#pragma once
// TDataSet: the base of every dataset. It keeps a window of record buffers
// around the current record, the state machine (browse, edit, insert ...),
// the fields, the events, local filters, search and bookmarks, and tells
// its data sources (and through them the data links) about every change.
//
// Record buffers. The dataset holds BufferCount buffers (the largest
// BufferCount any link asks for, at least 1) plus one spare. Buffers
// 0 .. RecordCount-1 hold consecutive records in dataset order; ActiveRecord
// is the current one. Moving within the buffers changes only ActiveRecord;
// moving past either end fetches a record into the spare buffer and rotates
// the window. DataEvent(deDataSetScroll, n) reports how far the window's
// contents moved: n < 0 when records moved toward buffer 0 (scrolling
// forward), 0 when only ActiveRecord changed. Each link turns that into the
// distance its own window moved (DataLinks.h).
//
// A concrete dataset implements the protected virtual interface below: a
// cursor it moves through its records, the record buffers it lays out, and
// the native field values (FieldData.h). The base applies Filter,
// OnFilterRecord and calculated and lookup fields itself.
//
// Cursor contract (GetRecord): gmNext moves the cursor to the next record
// and reads it, gmPrior to the previous one, gmCurrent reads where it is.
// InternalFirst / InternalLast put the cursor on the crack before the first
// / after the last record. The base positions the cursor on the active
// record (InternalSetToRecord) before InternalEdit, InternalPost,
// InternalDelete and InternalCancel. After InternalPost and InternalDelete
// the cursor must stand on the posted record / on the record that followed
// the deleted one (the one before it when it was the last).

#include "platform/classes/Component.h"
#include "platform/db/DBConsts.h"
#include "platform/db/DBTypes.h"
#include "platform/db/Field.h"
#include "platform/db/FieldDefs.h"
#include "platform/rtl/System.h"
#include "platform/rtl/Variants.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class TDataSource;
class TDataLink;
class TStrings;
struct TFloatFieldValue;
class TList;

using TDataSetNotifyEvent = TDelegate<void(TDataSet* DataSet)>;
using TDataSetErrorEvent =
    TDelegate<void(TDataSet* DataSet, EDatabaseError& E, TDataAction& Action)>;
using TFilterRecordEvent = TDelegate<void(TDataSet* DataSet, bool& Accept)>;

class TDataSet : public TComponent {
    STATION_CLASS(TDataSet, TComponent)

public:
    explicit TDataSet(TComponent* AOwner);
    // Closes the dataset, detaches its data sources and frees its fields.
    ~TDataSet() override;

    static void Publish(TPublisher<TDataSet>& p);

    // ---- Opening --------------------------------------------------------------
    bool GetActive() const { return FState != dsInactive && FState != dsOpening; }
    void SetActive(bool Value);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    TDataSetState GetState() const { return FState; }
    // The dataset holds no record (also while closed).
    bool IsEmpty() const { return FActiveRecord >= FRecordCount; }
    // EDatabaseError "Cannot perform this operation on a closed dataset".
    void CheckActive() const;
    void CheckInactive() const;

    // ---- Navigation -------------------------------------------------------
    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    // Moves by up to Distance records; answers the distance really moved.
    Integer MoveBy(Integer Distance);
    bool GetBof() const { return FBOF; }
    bool GetEof() const { return FEOF; }
    // 1-based number of the current record, -1 when the dataset cannot tell.
    virtual Integer GetRecNo() const { return -1; }
    virtual void SetRecNo(Integer Value);
    // Records of the dataset (with Filter applied), -1 when it cannot tell.
    virtual Integer GetRecordCount() const { return -1; }
    // Whether RecNo and RecordCount are meaningful.
    virtual bool IsSequenced() const { return true; }
    // Whether RecordCount answers without reading through the records: a
    // table that lists its rows as they are reached says no until it has
    // reached the end.
    virtual bool IsRecordCountReady() const { return true; }
    // Does a few milliseconds of the reading RecordCount needs, for a caller
    // that counts between events so that input is not held up; true once no
    // more steps are needed (RecordCount may still scan, e.g. a filter).
    virtual bool CountRecordsStep() { return true; }
    // Reads the buffers again around the cursor (rmCenter: current record in
    // the middle; rmExact: the cursor's record must still exist).
    virtual void Resync(TResyncMode Mode);
    void Refresh();
    // Puts the cursor on the active record when it is elsewhere.
    void UpdateCursorPos();
    // Forgets where the cursor is, after moving it without the buffers.
    void CursorPosChanged() { FCurrentRecord = -1; }

    // ---- Record buffers ---------------------------------------------------
    Integer GetBufferCount() const { return FBufferCount; }
    // Index of the current record's buffer; links set it for a moment so
    // that fields answer another visible record.
    Integer GetActiveRecord() const { return FActiveRecord; }
    // Buffers that hold records (0 .. BufferCount).
    Integer GetBufferedRecordCount() const { return FRecordCount; }

    // ---- Editing ----------------------------------------------------------
    void Edit();
    void Insert();
    // Insert mode on a new record after the last one.
    void Append();
    void Post();
    void Cancel();
    // Deletes the current record; afterwards the next record is current
    // (the previous one when it was the last). Cancels an insert.
    void Delete();
    void CheckBrowseMode();
    // Asks the links to write pending changes (deUpdateRecord).
    void UpdateRecord();
    virtual bool GetCanModify() const { return true; }
    // Whether a string field cuts a text longer than its Size (a memory
    // table keeps no more) or hands it over whole, for the dataset to store
    // or refuse (a table whose file declares the sizes itself).
    virtual bool GetCutsLongText() const { return true; }
    bool GetModified() const { return FModified; }
    void ClearFields();
    // Values for the first fields in order; Null clears, Empty leaves alone.
    void SetFields(std::initializer_list<Variant> Values);
    void InsertRecord(std::initializer_list<Variant> Values);
    void AppendRecord(std::initializer_list<Variant> Values);
    bool GetAutoCalcFields() const { return FAutoCalcFields; }
    void SetAutoCalcFields(bool Value) { FAutoCalcFields = Value; }

    // ---- Controls ---------------------------------------------------------
    // Nested; while disabled the data sources hear nothing. The last
    // EnableControls reports a state change and then one deDataSetChange
    // (deLayoutChange when the layout changed meanwhile).
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount != 0; }

    // ---- Bookmarks --------------------------------------------------------
    // The current record's bookmark; empty on an empty dataset or a record
    // being inserted.
    TBookmark GetBookmark() const;
    void SetBookmark(const TBookmark& Value) { GotoBookmark(Value); }
    // EDatabaseError "Record not found" when the bookmark's record is gone;
    // an empty bookmark does nothing.
    void GotoBookmark(const TBookmark& Bookmark);
    void FreeBookmark(TBookmark& Bookmark) { Bookmark.clear(); }
    // < 0, 0, > 0 in dataset order; an empty bookmark comes first.
    virtual Integer CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) const;
    virtual bool BookmarkValid(const TBookmark& Bookmark) const;
    bool BookmarkAvailable() const;

    // ---- Filters ----------------------------------------------------------
    const String& GetFilter() const { return FFilterText; }
    // A malformed filter raises EDatabaseError and changes nothing.
    void SetFilter(const String& Value);
    bool GetFiltered() const { return FFiltered; }
    void SetFiltered(bool Value);
    TFilterOptions GetFilterOptions() const { return FFilterOptions; }
    void SetFilterOptions(TFilterOptions Value);
    const TFilterRecordEvent& GetOnFilterRecord() const { return FOnFilterRecord; }
    void SetOnFilterRecord(const TFilterRecordEvent& Value);

    // ---- Search -----------------------------------------------------------
    // ";"-separated key fields; one value or a variant array of values.
    // Makes the first matching record current; false (and no move) when
    // none matches. loPartialKey: text fields match by prefix.
    virtual bool Locate(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options);
    // The result field(s) of the first match without moving; Null when none.
    virtual Variant Lookup(const String& KeyFields, const Variant& KeyValues,
                           const String& ResultFields);
    // One field: its value; several: a variant array.
    Variant GetFieldValues(const String& FieldNames) const;
    void SetFieldValues(const String& FieldNames, const Variant& Value);

    // ---- Fields -----------------------------------------------------------
    TFields* GetFields() const { return FFields.get(); }
    Integer GetFieldCount() const { return FFields->GetCount(); }
    TFieldDefs* GetFieldDefs() const { return FFieldDefs.get(); }
    void SetFieldDefs(TFieldDefs* Value);
    TField* FindField(const String& FieldName) const { return FFields->FindField(FieldName); }
    // EDatabaseError "<Name>: Field '%s' not found".
    TField* FieldByName(const String& FieldName) const { return FFields->FieldByName(FieldName); }
    TField* FieldByNumber(Integer FieldNo) const { return FFields->FieldByNumber(FieldNo); }
    // The fields of a ";"-separated list, in its order; raises for a name
    // the dataset lacks.
    void GetFieldList(std::vector<TField*>& List, const String& FieldNames) const;
    void GetFieldList(TList* List, const String& FieldNames) const;
    void GetFieldNames(TStrings* List) const;
    // The fields were made from FieldDefs on Open (no persistent fields).
    bool GetDefaultFields() const { return FDefaultFields; }
    // Fills FieldDefs from the cursor.
    void InitFieldDefs();
    // The dataset this one follows through DataSource (nil here).
    virtual TDataSource* GetDataSource() const { return nullptr; }
    // Whether a chain of DataSource links from ADataSource comes back here.
    bool IsLinkedTo(TDataSource* ADataSource) const;

    // ---- Events -----------------------------------------------------------
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent BeforeRefresh, AfterRefresh;
    TDataSetNotifyEvent OnNewRecord, OnCalcFields;
    TDataSetErrorEvent OnPostError, OnDeleteError, OnEditError;

    // ---- Notifications ----------------------------------------------------
    // Tells the data sources (unless controls are disabled).
    virtual void DataEvent(TDataEvent Event, NativeInt Info);

    // ---- Streaming --------------------------------------------------------
    void GetChildren(TGetChildProc Proc, TComponent* Root) override;
    void SetChildOrder(TComponent* Child, Integer Order) override;
    void Loaded() override;

protected:
    // ---- The concrete dataset's interface ---------------------------------
    virtual TRecordBuffer AllocRecordBuffer() = 0;
    virtual void FreeRecordBuffer(TRecordBuffer& Buffer) = 0;
    // Reads a record into Buffer (also its bookmark and bfCurrent). grBOF /
    // grEOF when there is none that way; with DoCheck a failure raises.
    virtual TGetResult GetRecord(TRecordBuffer Buffer, TGetMode GetMode, bool DoCheck) = 0;
    virtual Integer GetRecordSize() const { return 0; }
    virtual void InternalOpen() = 0;
    virtual void InternalClose() = 0;
    // Fills FieldDefs (the cursor is open).
    virtual void InternalInitFieldDefs() = 0;
    virtual void InternalFirst() = 0;
    virtual void InternalLast() = 0;
    // A fresh record: every field Null.
    virtual void InternalInitRecord(TRecordBuffer Buffer) = 0;
    virtual void InternalEdit() {}
    virtual void InternalInsert() {}
    // Writes the active buffer: in dsEdit over its record, in dsInsert as a
    // new record (InternalAddRecord with Append = the buffer's flag is bfEOF).
    virtual void InternalPost();
    virtual void InternalCancel() {}
    virtual void InternalDelete() = 0;
    // Adds the record in Buffer before the record of its bookmark, or at the
    // end when Append; the cursor stays on the new record.
    virtual void InternalAddRecord(TRecordBuffer Buffer, bool Append) = 0;
    virtual void InternalRefresh() {}
    virtual void InternalGotoBookmark(const TBookmark& Bookmark) = 0;
    virtual void InternalSetToRecord(TRecordBuffer Buffer) = 0;
    virtual void GetBookmarkData(TRecordBuffer Buffer, TBookmark& Data) const = 0;
    virtual void SetBookmarkData(TRecordBuffer Buffer, const TBookmark& Data) = 0;
    virtual TBookmarkFlag GetBookmarkFlag(TRecordBuffer Buffer) const = 0;
    virtual void SetBookmarkFlag(TRecordBuffer Buffer, TBookmarkFlag Value) = 0;
    // The native value (FieldData.h) of a data field of the record that
    // GetActiveRecordBuffer answers; false for Null or no record. Buffer may
    // be nil (asks only whether the value is Null).
    virtual bool GetFieldData(TField* Field, void* Buffer) = 0;
    // The text a data field's value is stored as in that record, asked for
    // a value GetFieldData refused with EDatabaseValueError; false when the
    // dataset keeps no such text (the field then shows an empty text).
    virtual bool GetFieldStoredText(TField* Field, String& Text);
    // The double a data field's value is kept as in that record, when the
    // dataset keeps a floating-point number whatever the field's type; false
    // for any other value (the base keeps none).
    virtual bool GetFieldStoredReal(TField* Field, double& Value);
    // GetFieldData of a data field whose native value is a double, for a
    // whole number the dataset keeps past a double's digits answering that
    // number (Value.IsWhole) instead of raising EDatabaseValueError, so a
    // walk over a column of such numbers raises nothing. The base reads
    // GetFieldData.
    virtual bool GetFieldFloat(TField* Field, TFloatFieldValue& Value);
    // Writes it there; nil Buffer writes Null. The base has checked the state
    // and run OnValidate, and reports the change afterwards.
    virtual void SetFieldData(TField* Field, const void* Buffer) = 0;
    // Writes a whole number into a field holding a double (TField::
    // SetWholeData): as that double here, as the integer where the dataset
    // keeps one.
    virtual void SetFieldWhole(TField* Field, Int64 Value);
    virtual bool IsCursorOpen() const = 0;
    // Called when an exception escapes a notification; rethrows here.
    virtual void InternalHandleException();
    // A further condition on records (a master-detail range), read from the
    // fields like a filter; HasAcceptRecord says whether it narrows at all.
    virtual bool AcceptRecord() { return true; }
    virtual bool HasAcceptRecord() const { return false; }
    // Closes the dataset for good: a concrete dataset calls it first in its
    // destructor (the base cannot reach the concrete part from its own).
    void DestroyingClose();

    // ---- Services for concrete datasets ----------------------------------
    // The buffer the state reads from: the active record while browsing or
    // editing (nil when empty), the record being calculated, filtered or
    // scanned otherwise.
    TRecordBuffer GetActiveRecordBuffer() const;
    TRecordBuffer ActiveBuffer() const;
    // Whether filtering applies (Filtered with a filter or OnFilterRecord, or
    // AcceptRecord overridden to narrow the records).
    bool IsFiltering() const;
    // Counting by walking the cursor (for a concrete dataset that cannot
    // count filtered records itself): records accepted, and the 1-based
    // position of the active record among them (-1 when it has none).
    Integer ScanRecordCount();
    Integer ScanRecNo();
    // Finds the first record, in the dataset's order, whose key fields match
    // (moving the cursor there with SyncCursor). A dataset that can ask its
    // store directly overrides it; the answer must be the walk's.
    virtual bool LocateRecord(const String& KeyFields, const Variant& KeyValues,
                              TLocateOptions Options, bool SyncCursor);
    // Calls f for each accepted record, cursor on it and read into the scan
    // buffer (fields read it), until f answers false. Restores nothing: the
    // caller resynchronises (CursorPosChanged is called).
    void ScanRecords(const std::function<bool()>& f);
    // Whether the filter passes a record that Fill reads into a spare
    // buffer (with its calculated fields), away from the cursor: for a
    // concrete dataset that lists the passing records itself.
    bool RecordPassesFilter(const std::function<void(TRecordBuffer Buffer)>& Fill);
    // True when GetRecord answers only records the filter passes (the
    // dataset found them itself), so they are not tested again.
    virtual bool GetRecordFilters() const { return false; }
    TDataSetState SetTempState(TDataSetState Value);
    void RestoreState(TDataSetState Value);
    void SetState(TDataSetState Value);
    void SetModified(bool Value) { FModified = Value; }
    void SetBufferCount(Integer Value);
    // Re-reads the fields' structure (FieldDefs, then fields) while closed.
    void CreateFields();
    void DestroyFields();
    void BindFields(bool Binding);
    void CheckRequiredFields();
    void CheckCanModify() const;
    // Runs Operation; on EDatabaseError asks ErrorEvent (fail, abort, retry).
    void CheckOperation(const std::function<void()>& Operation,
                        const TDataSetErrorEvent& ErrorEvent);
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // Re-applies the filter after a change of Filter, Filtered, FilterOptions
    // or OnFilterRecord: the first accepted record becomes current.
    virtual void FilterChanged();

    virtual void DoOnNewRecord();
    virtual void DoAfterScroll();
    virtual void DoBeforeScroll();

private:
    friend class TField;
    friend class TFields;
    friend class TDataSource;
    friend class TDataLink;
    friend class TDataSetTempState;
    struct TRecordSlot;
    struct TFilterState;

    void OpenCursor();
    void CloseCursor();
    void DoInternalOpen();
    void FireEvent(const TDataSetNotifyEvent& Event);
    TGetResult FetchRecord(TRecordSlot& Slot, TGetMode GetMode, bool DoCheck);
    bool GetNextRecord();
    bool GetPriorRecord();
    Integer GetNextRecords();
    Integer GetPriorRecords();
    void ActivateBuffers();
    void ClearBuffers();
    void MoveBuffer(Integer CurIndex, Integer NewIndex);
    void SetCurrentRecord(Integer Index);
    void SetBufListSize(Integer Value);
    void AdjustFirstRecord(Integer Delta);
    void UpdateBufferCount();
    void BeginInsertAppend();
    void EndInsertAppend();
    void InitRecord(TRecordSlot& Slot);
    void FreeFieldBuffers() {}
    void CalculateFields(TRecordSlot& Slot);
    void UpdateCalcFields();
    bool HasCalcFields() const { return FCalcFieldCount > 0; }
    const TRecordSlot* ActiveSlot() const;
    bool SlotAccepted(TRecordSlot& Slot);
    TRecordSlot& ScanSlot();
    void FreeSlot(TRecordSlot& Slot);
    bool GetCalcValue(const TField* Field, Variant& Value) const;
    void SetCalcValue(const TField* Field, const Variant& Value);
    bool ReadFieldData(const TField* Field, void* Buffer);
    bool ReadFieldStoredText(const TField* Field, String& Text);
    bool ReadFieldStoredReal(const TField* Field, double& Value);
    bool ReadFieldFloat(const TField* Field, TFloatFieldValue& Value);
    void WriteFieldData(TField* Field, const void* Buffer);
    void WriteFieldWhole(TField* Field, Int64 Value);
    Variant GetStateFieldValue(TDataSetState State, const TField* Field);
    void AddDataSource(TDataSource* DataSource);
    void RemoveDataSource(TDataSource* DataSource);
    void AddField(TField* Field);
    void RemoveField(TField* Field);
    std::unique_ptr<TFilterState> PrepareFilter(const String& Text, TFilterOptions Options) const;
    // Changes a filter setting and, when Apply, filters by it; a filter that
    // raises on a record is undone and the one before applied again.
    void ChangeFilter(bool Apply, const std::function<void()>& Change,
                      const std::function<void()>& Undo);
    void ChangeFilterText(const String& Text, TFilterOptions Options);

    TDataSetState FState = dsInactive;
    std::unique_ptr<TFields> FFields;
    std::unique_ptr<TFieldDefs> FFieldDefs;
    std::vector<TDataSource*> FDataSources;
    std::vector<std::unique_ptr<TRecordSlot>> FSlots;     // BufferCount + 1 while open
    std::vector<std::unique_ptr<TRecordSlot>> FScanSlots; // one per nested scan
    Integer FScanDepth = 0;
    const TRecordSlot* FTempSlot = nullptr; // read in dsCalcFields, dsFilter, dsOldValue ...
    Integer FBufferCount = 0;
    Integer FRecordCount = 0; // buffers holding records
    Integer FActiveRecord = 0;
    Integer FCurrentRecord = -1; // buffer the cursor stands on, -1 unknown
    Integer FCalcFieldCount = 0; // calculated and lookup fields
    Integer FDisableCount = 0;
    TDataSetState FDisableState = dsInactive;
    TDataEvent FEnableEvent = deDataSetChange;
    bool FBOF = true;
    bool FEOF = true;
    bool FModified = false;
    bool FDefaultFields = false;
    bool FStreamedActive = false;
    bool FAutoCalcFields = true;
    bool FInternalOpenComplete = false;
    bool FFiltered = false;
    String FFilterText;
    TFilterOptions FFilterOptions;
    TFilterRecordEvent FOnFilterRecord;
    std::unique_ptr<TFilterState> FFilter; // the parsed filter while open
};
