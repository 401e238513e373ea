#pragma once
// TMemoryDataSet: a table held in memory, with field definitions given at
// run time (FieldDefs->Add, or taken from persistent fields), every dataset
// behaviour, bookmarks that order, and an optional master-detail range.
//
//   auto* t = new TMemoryDataSet(owner);
//   t->GetFieldDefs()->Add("Code", ftInteger);
//   t->GetFieldDefs()->Add("Name", ftString, 20);
//   t->Open();
//   t->AppendRecord({1, "One"});
//
// The rows live as long as the component; closing keeps them, and opening
// again with the same field definitions shows them again. EmptyDataSet
// deletes them; changing the definitions drops them at the next Open.

#include "platform/db/DataLinks.h"
#include "platform/db/DataSet.h"

#include <memory>
#include <unordered_map>
#include <vector>

class TMemoryDataSet : public TDataSet {
    STATION_CLASS(TMemoryDataSet, TDataSet)

public:
    explicit TMemoryDataSet(TComponent* AOwner);
    ~TMemoryDataSet() override;

    static void Publish(TPublisher<TMemoryDataSet>& p);

    // Opens with a fresh, empty table for the current FieldDefs.
    void CreateDataSet();
    // Deletes every row (also while closed).
    void EmptyDataSet();
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }

    // Master-detail: only rows whose DetailFields equal the master's
    // MasterFields (";"-lists; DetailFields empty means the same names).
    TDataSource* GetMasterSource() const;
    // EDatabaseError "Circular datalinks are not allowed".
    void SetMasterSource(TDataSource* Value);
    const String& GetMasterFields() const;
    void SetMasterFields(const String& Value);
    const String& GetDetailFields() const { return FDetailFields; }
    void SetDetailFields(const String& Value);
    TDataSource* GetDataSource() const override { return GetMasterSource(); }

    bool GetCanModify() const override { return !FReadOnly; }
    Integer GetRecNo() const override;
    void SetRecNo(Integer Value) override;
    Integer GetRecordCount() const override;
    Integer CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) const override;
    bool BookmarkValid(const TBookmark& Bookmark) const override;

protected:
    TRecordBuffer AllocRecordBuffer() override;
    void FreeRecordBuffer(TRecordBuffer& Buffer) override;
    TGetResult GetRecord(TRecordBuffer Buffer, TGetMode GetMode, bool DoCheck) override;
    void InternalOpen() override;
    void InternalClose() override;
    void InternalInitFieldDefs() override;
    void InternalFirst() override;
    void InternalLast() override;
    void InternalInitRecord(TRecordBuffer Buffer) override;
    void InternalPost() override;
    void InternalDelete() override;
    void InternalAddRecord(TRecordBuffer Buffer, bool Append) override;
    void InternalGotoBookmark(const TBookmark& Bookmark) override;
    void InternalSetToRecord(TRecordBuffer Buffer) override;
    void GetBookmarkData(TRecordBuffer Buffer, TBookmark& Data) const override;
    void SetBookmarkData(TRecordBuffer Buffer, const TBookmark& Data) override;
    TBookmarkFlag GetBookmarkFlag(TRecordBuffer Buffer) const override;
    void SetBookmarkFlag(TRecordBuffer Buffer, TBookmarkFlag Value) override;
    bool GetFieldData(TField* Field, void* Buffer) override;
    void SetFieldData(TField* Field, const void* Buffer) override;
    bool IsCursorOpen() const override { return FCursorOpen; }
    bool AcceptRecord() override;
    bool HasAcceptRecord() const override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    struct TRow;
    struct TBuffer;

    void MasterChanged(TObject* Sender);
    void MasterDisabled(TObject* Sender);
    Integer PositionOf(const TRow* Row) const; // index in FRows, -1 when gone
    TRow* RowOfBookmark(const TBookmark& Bookmark) const;
    Int64 OrderKeyBefore(Integer Position); // a key between position-1 and position
    void Renumber();
    void ReadRow(const TRow& Row, TBuffer& Buffer) const;
    String Signature() const;

    std::vector<std::unique_ptr<TRow>> FRows; // in dataset order; OrderKey ascends
    std::unordered_map<Int64, TRow*> FRowsById;
    Int64 FNextId = 1;
    Integer FCursor = -1; // index in FRows; -1 BOF crack, FRows.size() EOF crack
    bool FCursorOpen = false;
    bool FReadOnly = false;
    String FStructure; // the FieldDefs the rows were made for
    std::unique_ptr<TMasterDataLink> FMasterLink;
    String FDetailFields;
};
