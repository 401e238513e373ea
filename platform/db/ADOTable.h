#pragma once
// TADOTable: the station's database table, under the name its form
// description uses: a dataset over one table of an SQLite file reached
// through a TADOConnection.
//
// The rows are the table's rows in insertion (rowid) order. Opening reads
// nothing but the largest rowid: rowids are read from the front as far as
// the dataset moves, and all of them (at most 8 bytes a row, much less
// where rowids run consecutively) only for RecordCount,
// Last, a far RecNo or a new row; rows are read on demand a block at a time
// and a few blocks are cached (SqliteTable.h), so a table of a million rows
// opens and shows its first rows at once. Append/Insert, Edit,
// Post and Delete write through to the file at once, one statement and so
// one transaction per Post or Delete: a crash loses at most the row being
// posted. A posted new row takes its place in rowid order, which is the end
// of the table. The row set is a snapshot taken at Open (and at Refresh or
// Requery): rows other programs add later are not shown; a row another
// program deletes reads as Nulls until then, unless it went before its part
// of the rowids was read, when it is not listed at all.
//
// Column types come from the declared types by SQLite's affinity rules:
//   INTEGER, INT, BIGINT, SMALLINT, TINYINT ... (a name holding INT) ftLargeint
//   INTEGER PRIMARY KEY ftLargeint (the rowid; read-only, given by SQLite)
//   BOOLEAN, BIT ftBoolean       REAL, DOUBLE, FLOAT, NUMERIC, DECIMAL ftFloat
//   MONEY, CURRENCY ftCurrency   DATE ftDate   TIME ftTime   DATETIME, TIMESTAMP ftDateTime
//   TEXT, CHAR, VARCHAR(n), NVARCHAR(n) ... and no type at all: ftWideString of
//   n characters (no limit when not declared; Size 0 above 8,192)   BLOB ftBlob
// A text longer than its declared size is refused, naming the field and the
// size; nothing is cut.
// Dates are stored as ISO 8601 text ("2024-03-05 14:02:11.250"); numbers in
// a date column are read as TDateTime values.
//
// Filtered, the table lists the passing rows' rowids as it lists every row's
// (SqliteFilter.h): RecNo is a position in that list and RecordCount its
// length. SQLite finds them where the filter says the same in SQL (fields of
// the table, no OnFilterRecord); otherwise each row is tested here.
//
// Every SQLite failure (missing table, locked, read-only, corrupt, disk
// full) raises EDatabaseError (ESqliteError) with SQLite's own message; a
// failed Post leaves the record in edit mode and the file as it was.

#include "platform/db/ADOConnection.h"
#include "platform/db/DataSet.h"

#include <memory>

class TSqliteTable;
class TSqliteRow;
class TSqliteFilteredRows;

STATION_ENUM(TCursorType, ctUnspecified, ctOpenForwardOnly, ctKeyset, ctDynamic, ctStatic)
STATION_ENUM(TCursorLocation, clUseServer, clUseClient)
STATION_ENUM(TLockType, ltUnspecified, ltReadOnly, ltPessimistic, ltOptimistic, ltBatchOptimistic)

class TADOTable : public TDataSet {
    STATION_CLASS(TADOTable, TDataSet)

public:
    explicit TADOTable(TComponent* AOwner);
    ~TADOTable() override;

    static void Publish(TPublisher<TADOTable>& p);

    TADOConnection* GetConnection() const { return FConnection; }
    // The table must be closed.
    void SetConnection(TADOConnection* Value);
    const WideString& GetTableName() const { return FTableName; }
    void SetTableName(const WideString& Value);
    // Kept for the form description: every cursor type reads the rows as
    // described above (a static snapshot of the row set).
    TCursorType GetCursorType() const { return FCursorType; }
    void SetCursorType(TCursorType Value) { FCursorType = Value; }
    TCursorLocation GetCursorLocation() const { return FCursorLocation; }
    void SetCursorLocation(TCursorLocation Value) { FCursorLocation = Value; }
    // ltReadOnly makes the table read-only, like ReadOnly.
    TLockType GetLockType() const { return FLockType; }
    void SetLockType(TLockType Value);
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);

    // Reads the row set again, keeping the current row when it still exists.
    void Requery();
    // Whether SQLite finds the passing rows of the filter on now (false:
    // they are tested here, or no filter is on).
    bool FilterRunsInSqlite();
    // Bytes held for rowids and cached rows (the benchmarks report it).
    std::size_t MemoryUsed() const;

    bool GetCanModify() const override;
    // A text reaches the table whole: one longer than its column's declared
    // size is refused there, never cut.
    bool GetCutsLongText() const override { return false; }
    Integer GetRecNo() const override;
    void SetRecNo(Integer Value) override;
    Integer GetRecordCount() const override;
    bool IsRecordCountReady() const override;
    bool CountRecordsStep() override;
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
    void InternalRefresh() override;
    void InternalGotoBookmark(const TBookmark& Bookmark) override;
    void InternalSetToRecord(TRecordBuffer Buffer) override;
    void GetBookmarkData(TRecordBuffer Buffer, TBookmark& Data) const override;
    void SetBookmarkData(TRecordBuffer Buffer, const TBookmark& Data) override;
    TBookmarkFlag GetBookmarkFlag(TRecordBuffer Buffer) const override;
    void SetBookmarkFlag(TRecordBuffer Buffer, TBookmarkFlag Value) override;
    bool GetFieldData(TField* Field, void* Buffer) override;
    bool GetFieldStoredText(TField* Field, String& Text) override;
    bool GetFieldStoredReal(TField* Field, double& Value) override;
    bool GetFieldFloat(TField* Field, TFloatFieldValue& Value) override;
    void SetFieldData(TField* Field, const void* Buffer) override;
    void SetFieldWhole(TField* Field, Int64 Value) override;
    bool IsCursorOpen() const override { return FTable != nullptr; }
    bool GetRecordFilters() const override { return true; }
    // A text key of one data field is looked for by SQLite (SqliteLocate.cpp).
    bool LocateRecord(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options,
                      bool SyncCursor) override;
    void FilterChanged() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TADOConnection;
    struct TRecord;

    static TRecord& RecordOf(TRecordBuffer Buffer);
    TSqliteTable& Table() const;
    // The column of a data field, -1 for none.
    Integer ColumnOf(const TField* Field) const;
    // The active record's row and the cell of the field in it (a column the
    // record lacks is read first); nil for no cell.
    const TSqliteRow* CellOf(TField* Field, Integer& Cell);
    // The record's row with every column (absent ones still to be read).
    TSqliteRow& WholeRow(TRecord& Record) const;
    // The connection rolled back: the rows may have changed under the table.
    void ConnectionRolledBack();
    // The passing rows while filtering (made when first asked for).
    TSqliteFilteredRows& View();
    std::unique_ptr<TSqliteFilteredRows> MakeView();
    // The cursor's list: the passing rows while filtering, else every row.
    bool CursorHasRow(Integer position);
    Integer CursorRowCount();
    Int64 CursorRowId(Integer position);
    // Position of the first listed row at or after rowId (the count for none).
    Integer CursorLowerBound(Int64 rowId);

    TADOConnection* FConnection = nullptr;
    WideString FTableName;
    std::unique_ptr<TSqliteTable> FTable;
    std::unique_ptr<TSqliteFilteredRows> FView; // while filtering
    Integer FCursor = -1; // position in the cursor's list; -1 the crack before the first, its count after the last
    TCursorType FCursorType = ctKeyset;
    TCursorLocation FCursorLocation = clUseClient;
    TLockType FLockType = ltOptimistic;
    bool FReadOnly = false;
};
