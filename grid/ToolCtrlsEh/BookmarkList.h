#pragma once
// The bookmark list of a grid's selected rows, kept in the dataset's order;
// a data link that forwards every dataset event; the distinct values of one
// field for a column's filter drop-down; the memory-table interfaces and
// the text-locate options of the find feature.

#include "grid/DoRirUDA.h"
#include "platform/classes/Interfaces.h"
#include "platform/db/DB.h"
#include "platform/rtl/StringList.h"

#include <memory>

// ---- TBMListEh ------------------------------------------------------------------------------
// Bookmarks are byte strings compared as bytes; their order comes only from
// the dataset's CompareBookmarks. One entry caches the last Find, so testing
// the same row again costs one byte comparison.
class TBMListEh : public TObject {
    STATION_CLASS(TBMListEh, TObject)

public:
    TBMListEh();
    ~TBMListEh() override;

    Integer GetCount() const { return FList->GetCount(); }
    String GetItem(Integer Index) const { return FList->GetStrings(Index); }
    Integer IndexOf(const String& Item);
    // EListError-free: "Cannot perform this operation on a closed dataset"
    // (the base exception) when the link is not active.
    String CurrentRow();
    bool GetCurrentRowSelected();
    virtual void SetCurrentRowSelected(bool Value);
    Integer Compare(const String& Item1, const String& Item2);
    // True when Item is selected; Index: its position, or where it belongs.
    bool Find(const String& Item, Integer& Index);
    virtual void Clear();
    void Delete();
    // Drops the bookmarks the dataset no longer accepts; true when any went.
    bool Refresh();
    void SelectAll();
    void LinkActive(bool Value);

protected:
    virtual TDataSet* GetDataSet() = 0;
    virtual void Invalidate() {}
    virtual void RaiseBMListError(const String& S);
    virtual void StringsChanged(TObject* Sender);
    virtual void UpdateState() {}

    std::unique_ptr<TStringList> FList; // ascending dataset order

private:
    String FCacheKey;
    bool FCacheFind = false;
    Integer FCacheIndex = -1;
    bool FLinkActive = false;
};

// ---- TDataLinkEh -----------------------------------------------------------------------------
using TDataEventEh = TDelegate<void(TDataEvent Event, NativeInt Info)>;

class TDataLinkEh : public TDataLink {
    STATION_CLASS(TDataLinkEh, TDataLink)

public:
    void DataEvent(TDataEvent Event, NativeInt Info) override;
    TDataEventEh OnDataEvent;
};

// ---- Interfaces ------------------------------------------------------------------------------
class IMemTableDataFieldValueListEh : public virtual IInterface {
public:
    STATION_INTERFACE_ID("{28F8194C-5FF3-42C4-87A6-8B3E06210FA6}")
    virtual TStrings* GetValues() = 0;
};

// Asked of a grid's dataset for in-memory-table and tree services; nothing
// here implements it. The "read record" is the one opened by
// InstantReadEnter, else the dataset's current record. Operations in their
// slot order.
class IMemTableEh : public virtual IInterface {
public:
    STATION_INTERFACE_ID("{A8C3C87A-E556-4BDB-B8A7-5B33497D1624}")
    virtual void FetchRecords(Integer Count) = 0;
    virtual Integer GetCurrentViewIndex() = 0; // -1 when none
    virtual Integer GetReserved() = 0;         // the grid never calls it
    virtual bool GetTreeNodeExpanded() = 0;
    virtual bool GetTreeNodeHasChildren() = 0;
    virtual Integer GetTreeNodeLevel() = 0;
    // A record moved to just after the read one may take at most this + 1.
    virtual Integer GetTreeNodeLimitLevel() = 0;
    virtual Integer GetNextTreeNodeLevel() = 0; // negative when none follows
    virtual Integer StoreViewPosition() = 0;
    virtual Integer GetViewIndexOfBookmark(const TBookmark& Bookmark) = 0;
    virtual Integer GetViewRecordCount() = 0;
    virtual bool GetIsTreeView() = 0;
    virtual bool GetParentNodeHasNextSibling(Integer Level) = 0;
    virtual void RestoreViewPosition(Integer Token) = 0;
    // The record number (1-based) to make current afterwards; below 1: none.
    virtual Integer SetTreeNodeExpanded(Integer ViewIndex, bool Expanded) = 0;
    virtual void GetFieldValueList(const String& FieldName,
                                   IMemTableDataFieldValueListEh*& List) = 0;
    virtual bool MoveRecords(TBMListEh* Bookmarks, Integer ToRecNo, Integer TreeLevel,
                             bool CheckOnly) = 0;
    virtual void InstantReadEnter(Integer ViewIndex) = 0;
    virtual void InstantReadLeave() = 0;
};

// ---- TDatasetFieldValueListEh ----------------------------------------------------------------
// The sorted distinct texts of one field, recomputed on the first GetValues
// after the dataset, the field name or the dataset's structure changed.
class TDatasetFieldValueListEh : public TObject, public IMemTableDataFieldValueListEh {
    STATION_CLASS(TDatasetFieldValueListEh, TObject)

public:
    TDatasetFieldValueListEh();
    ~TDatasetFieldValueListEh() override;
    static void Publish(TPublisher<TDatasetFieldValueListEh>& p);

    HRESULT QueryInterface(const TGUID& IID, void** Obj) override;
    Integer _AddRef() override { return -1; }
    Integer _Release() override { return -1; }

    TDataSet* GetDataSet() const;
    void SetDataSet(TDataSet* Value);
    const String& GetFieldName() const { return FFieldName; }
    void SetFieldName(const String& Value);
    TStrings* GetValues() override;
    bool GetObsolete() const { return FObsolete; }

protected:
    void RefreshValues();
    virtual void DataSetEvent(TDataEvent Event, NativeInt Info);

private:
    std::unique_ptr<TStringList> FValues;
    bool FObsolete = true;
    String FFieldName;
    std::unique_ptr<TDataLinkEh> FDataLink;
    std::unique_ptr<TDataSource> FDataSource;
};

// ---- Text-locate options (the grid's find feature) ------------------------------------------
STATION_ENUM(TLocateTextOptionEh, ltoCaseInsensitiveEh, ltoAllFieldsEh, ltoMatchFormatEh,
             ltoIgnoteCurrentPosEh, ltoStopOnEscape)
using TLocateTextOptionsEh = TSet<TLocateTextOptionEh>;
STATION_ENUM(TLocateTextDirectionEh, ltdUpEh, ltdDownEh, ltdAllEh)
STATION_ENUM(TLocateTextMatchingEh, ltmAnyPartEh, ltmWholeEh, ltmFromBegingEh)
STATION_ENUM(TLocateTextTreeFindRangeEh, lttInAllNodesEh, lttInExpandedNodesEh, lttInCurrentLevelEh,
             lttInCurrentNodeEh)
using TLocateTextEventEh =
    TDelegate<bool(TObject* Sender, const String& FieldName, const String& Text,
                   TLocateTextOptionsEh Options, TLocateTextDirectionEh Direction,
                   TLocateTextMatchingEh Matching, TLocateTextTreeFindRangeEh TreeFindRange)>;
