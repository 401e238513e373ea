#pragma once
// The rows of one SQLite table as a positioned list in rowid order: what the
// station's table dataset (TADOTable) scrolls over.
//
// Open reads nothing but the table's largest rowid: rowids are read from the
// front as far as positions are asked for, and all of them only when the
// count or the end is needed (8 bytes a row, or a few bytes a run of
// consecutive rowids). Rows are fetched on demand in
// blocks of consecutive rows by a rowid range scan and kept in a small cache
// of recently used blocks, so scrolling reads the file sequentially and
// memory stays flat however long the table is. A walk onward past the
// rowids listed lists them with the rows it reads, so the file is read
// once, not once to list and once to read. A block is read with only
// the columns used since the last one (all at first), and keeps only them,
// so a walk that reads one field reads and copies one column. The count can be taken in steps, on another
// thread (ReadRowIdsStep). Every Insert, Update and
// Delete is one SQL statement in autocommit, one transaction each (or part of
// the connection's explicit transaction when one is open), and keeps the
// cache in step.
//
// The row set is the table's rows up to the largest rowid at Load, plus the
// rows this table inserts: rows other connections add later (above that
// rowid) are never listed. A row another connection deletes reads as Nulls
// once its rowid is listed; one deleted before its part of the list was read
// is simply not listed.

#include "platform/db/SqliteDatabase.h"
#include "platform/rtl/System.h"

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

// A column's type affinity by SQLite's rules: what SQLite turns values into.
enum class TSqliteAffinity : Byte { Integer, Text, Blob, Real, Numeric };

// The storage class of one value, as SQLite reports it; skAbsent: not read
// (the row was read without that column).
enum TSqliteCellKind : Byte { skNull, skInteger, skFloat, skText, skBlob, skAbsent };

// One row of values, packed into a single string so that copying a row into a
// record buffer costs one allocation: [kind x n][end offset x n][data].
class TSqliteRow {
public:
    TSqliteRow() = default;
    explicit TSqliteRow(Integer columnCount); // every value Null

    Int64 GetRowId() const { return FRowId; }
    void SetRowId(Int64 rowId) { FRowId = rowId; }
    Integer ColumnCount() const { return FColumns; }

    TSqliteCellKind Kind(Integer column) const
    {
        return static_cast<TSqliteCellKind>(FBytes[static_cast<std::size_t>(column)]);
    }
    bool IsNull(Integer column) const { return Kind(column) == skNull; }
    bool IsAbsent(Integer column) const { return Kind(column) == skAbsent; }
    bool HasAbsent() const;
    // skInteger and skFloat as stored; other kinds answer 0.
    Int64 AsInt64(Integer column) const;
    double AsDouble(Integer column) const;
    // The bytes of a text or blob (empty for the other kinds).
    std::string_view Bytes(Integer column) const;

    void SetNull(Integer column);
    void SetInt64(Integer column, Int64 value);
    void SetDouble(Integer column, double value);
    void SetText(Integer column, std::string_view text);
    void SetBlob(Integer column, std::string_view bytes);
    // The value of `column` as `from` holds it.
    void CopyCell(Integer column, const TSqliteRow& from);

    // Columns first .. first + count - 1 of the statement's current row;
    // `affinities` (one per column, optional) lets TEXT columns be read faster.
    // `columns` is the statement's column count when the caller knows it.
    void Load(const TSqliteStatement& statement, Integer first, Integer count,
              const TSqliteAffinity* affinities = nullptr, Integer columns = -1);
    // A row of `count` columns from `narrow`, which holds only `columns`
    // (ascending) in order: the others are skAbsent.
    void Widen(const TSqliteRow& narrow, const std::vector<Integer>& columns, Integer count);
    // Only `columns` (ascending) of `wide`, in order.
    void Project(const TSqliteRow& wide, const std::vector<Integer>& columns);

    friend bool operator==(const TSqliteRow&, const TSqliteRow&) = default;
    // Heap bytes held (none while the packed row fits the string's own buffer).
    std::size_t MemoryUsed() const { return FBytes.capacity() > 15 ? FBytes.capacity() + 1 : 0; }

private:
    std::size_t DataStart() const { return static_cast<std::size_t>(FColumns) * 5; }
    Cardinal End(Integer column) const
    {
        Cardinal end = 0;
        std::memcpy(&end, FBytes.data() + FColumns + static_cast<std::size_t>(column) * 4, 4);
        return end;
    }
    Cardinal Begin(Integer column) const { return column == 0 ? 0 : End(column - 1); }
    void SetCell(Integer column, TSqliteCellKind kind, std::string_view data);

    Int64 FRowId = 0;
    Integer FColumns = 0;
    String FBytes;
};

// Row ids in ascending order, kept in chunks so that deleting from the middle
// of a million rows moves a few kilobytes, not megabytes. A chunk of
// consecutive rowids (a table never deleted from is nothing else) is held
// as its first rowid and length, until an edit inside it spells it out.
class TSqliteRowIds {
public:
    void Clear();
    Integer Count() const { return FCount; }
    Int64 At(Integer position) const;
    // The rowids of positions first .. last, in order, into `ids` (a block
    // read walks them without looking each one up).
    void CopyRange(Integer first, Integer last, std::vector<Int64>& ids) const;
    // Position of the first rowid >= rowId; Count() when there is none.
    Integer LowerBound(Int64 rowId) const;
    // Position of rowId, or -1.
    Integer IndexOf(Int64 rowId) const;
    // Inserts in order; answers the position.
    Integer Insert(Int64 rowId);
    void Erase(Integer position);
    void Append(Int64 rowId); // must be above every rowid held
    // first .. first + count - 1, all above every rowid held.
    void AppendRun(Int64 first, Integer count);
    std::size_t MemoryUsed() const;

private:
    // (chunk, offset) of a position.
    std::pair<std::size_t, std::size_t> Locate(Integer position) const;
    void RebuildStarts(std::size_t fromChunk);

    struct TChunk {
        Int64 First = 0;         // while dense: the rowids are First .. First + Size - 1
        Integer Size = 0;
        std::vector<Int64> Ids;  // spelt out; empty while dense
        Int64 At(std::size_t offset) const
        {
            return Ids.empty() ? First + static_cast<Int64>(offset) : Ids[offset];
        }
        Int64 Back() const { return At(static_cast<std::size_t>(Size) - 1); }
        std::size_t LowerBound(Int64 rowId) const;
        void SpellOut();
    };

    static constexpr std::size_t ChunkSize = 4096;
    std::vector<TChunk> FChunks;
    std::vector<Integer> FStarts; // position of each chunk's first rowid
    Integer FCount = 0;
    mutable std::size_t FHint = 0; // the chunk Locate found last
};

// What a column's declared type says, by SQLite's affinity rules refined by
// the usual type names: INTEGER, BIGINT, BOOLEAN, REAL, MONEY, DATE,
// DATETIME, TEXT, NVARCHAR(50), BLOB ...
enum class TSqliteColumnType {
    Integer,
    SmallInt,
    LargeInt,
    Boolean,
    Float,
    Currency,
    Date,
    Time,
    DateTime,
    Text,
    Blob
};

struct TSqliteColumn {
    String Name;
    String DeclaredType; // as written in CREATE TABLE ("" for none)
    TSqliteColumnType Type = TSqliteColumnType::Text;
    TSqliteAffinity Affinity = TSqliteAffinity::Blob;
    Integer Size = 0; // characters of TEXT(n)/VARCHAR(n); 0 when not declared
    bool NotNull = false;
    bool HasDefault = false; // a DEFAULT clause
    bool PrimaryKey = false; // part of the primary key
    bool RowIdAlias = false; // INTEGER PRIMARY KEY: the rowid itself
    bool Generated = false;  // GENERATED ALWAYS AS (...): computed, never written
};

// The columns a narrow row holds (TSqliteRow::Widen): ascending, with their
// affinities, and each table column's place among them (-1: not held).
struct TSqliteColumnSet {
    std::vector<Integer> Columns;
    std::vector<TSqliteAffinity> Affinities;
    std::vector<Integer> Slots;
};

// A REAL as its text reads ("%.15g").
String SqliteFloatText(double value);

TSqliteColumnType SqliteColumnTypeOf(const String& declaredType, Integer& size);
TSqliteAffinity SqliteAffinityOf(const String& declaredType);

class TSqliteTable {
public:
    // Reads the table's columns; raises ESqliteError with SQLite's message
    // ("no such table: DataTab") when the table is missing.
    TSqliteTable(TSqliteDatabase& database, const String& tableName);
    ~TSqliteTable();

    const String& GetTableName() const { return FTableName; }
    const std::vector<TSqliteColumn>& Columns() const { return FColumns; }
    Integer ColumnIndex(const String& name) const; // -1 when absent

    // Takes a new snapshot of the row set (reading no rowids yet) and empties
    // the cache. A view (no rowids to list its rows by) raises ESqliteError
    // naming it, rather than reading as a table without rows.
    void Load();
    // Every row: reads the rest of the rowids when they are not all read.
    Integer RowCount();
    // Whether a row stands at `position` (reads rowids only as far as that).
    bool HasRow(Integer position)
    {
        return (position >= 0 && position < FRowIds.Count()) || ListsRow(position);
    }
    Int64 RowIdAt(Integer position);
    // Position of the row, -1 when it is not listed.
    Integer IndexOfRowId(Int64 rowId);
    // Position of the first listed row at or after `rowId`; when there is
    // none, RowCount() (every rowid is then read).
    Integer LowerBoundOfRowId(Int64 rowId);
    // Whether every rowid has been read.
    bool AllRowIdsRead() const { return FAllRead; }
    // The largest rowid at Load: the rows above it are those this table
    // inserted since.
    Int64 SnapshotLast() const { return FSnapshotLast; }
    // The row of `rowId` read whole now, past the cache; a row gone from the
    // file reads as Nulls.
    void ReadRow(Int64 rowId, TSqliteRow& row);
    TSqliteDatabase& Database() const { return FDatabase; }
    const String& QuotedName() const { return FQuotedName; }
    // The name rows are addressed by in SQL: rowid, or _rowid_ or oid where
    // a column of the table is named rowid (SQLite then reads the column).
    const String& RowIdName() const { return FRowId; }
    // A step of reading every rowid, for a caller that counts between
    // events; answers AllRowIdsRead(). Outside a transaction, the first step
    // starts the count on a connection of its own in another thread (SQLite's
    // count(*), and the rowids only where some are missing) and the next ones
    // wait for it CountStepMs each; in rollback mode this connection's first
    // write stops it and the next step starts it anew. In a transaction each
    // step reads CountReadRows rowids at a time until CountStepMs have
    // passed, CountSliceRows at most.
    bool ReadRowIdsStep();
    static constexpr Integer CountSliceRows = 32768;
    static constexpr Integer CountReadRows = 4096;
    static constexpr Integer CountStepMs = 3;

    // The row at position 0 .. RowCount() - 1. The reference is good until the
    // next call of this table. A row deleted by another connection reads as
    // Nulls. Rows are read with the columns used since the last read (all at
    // first): a column left out is skAbsent until FillAbsent.
    const TSqliteRow& Row(Integer position);
    // The same row as its block holds it: whole (Read null) or narrow, only
    // the columns of Read in order. A walk that copies rows out copies only
    // what was read.
    struct TRowAsRead {
        const TSqliteRow& Row;
        const std::shared_ptr<const TSqliteColumnSet>& Read;
    };
    TRowAsRead RowAsRead(Integer position)
    {
        // A walk reads the block it read last, row after row.
        if (FLastBlock < FBlocks.size() && position < FRowIds.Count()) {
            TRowBlock& block = FBlocks[FLastBlock];
            const Integer offset = position - block.First;
            if (offset >= 0 && offset < static_cast<Integer>(block.Rows.size())) {
                block.LastUse = ++FUseCounter;
                FLastPosition = position;
                return {block.Rows[static_cast<std::size_t>(offset)], block.Read};
            }
        }
        return RowAsReadFetched(position);
    }
    // A column of a row was asked for: the next rows are read with it.
    void UseColumn(Integer column)
    {
        FUsedColumns[static_cast<std::size_t>(column)] = true;
        FAnyUsed = true;
    }
    // Reads the absent columns of `row` (a copy of a row of this table);
    // its other columns stay as they are. The rows read next have every
    // column until the use narrows again.
    void FillAbsent(TSqliteRow& row);
    // The next rows are read with every column, until the use narrows again.
    void ReadEveryColumn()
    {
        FReadColumns.assign(FColumns.size(), true);
        FUsedColumns.assign(FColumns.size(), false);
        FAnyUsed = false;
    }

    // Writes the columns of `assigned` (one flag per column) from `values`;
    // the others take their defaults. Answers the new row's position; the row
    // as stored (defaults, affinity) is read back into `values`.
    Integer Insert(TSqliteRow& values, const std::vector<bool>& assigned);
    // Writes the columns of `changed` of the row at `position`, and reads the
    // stored row back into `values`.
    void Update(Integer position, TSqliteRow& values, const std::vector<bool>& changed);
    // Deletes the row at `position`. A row already gone from the file (deleted
    // by another connection) just leaves the list.
    void Delete(Integer position);

    // The rowid of the first row from `fromRowId` on, in rowid order and
    // listed or not, whose value in `column` the test passes (the value
    // stands in column 0 of the row handed to it); none when no row passes.
    // SQLite walks the column alone, no row read into the block cache. From
    // the second search of a column with no write of this table between,
    // the column is kept in memory (up to SearchCellsLimit bytes) and
    // searched there until this table writes or loads, or anything writes
    // the file (through this connection or another): the limit counts every
    // column held. Each search reads a slice of a few milliseconds more of
    // it (SearchCellsSliceMs, SearchCellsSliceRows), so no one search waits for the whole column;
    // the rows above what is held are searched by SQLite. What the test raises
    // stops the search and reaches the caller (as ESqliteError from SQLite).
    using TCellTest = std::function<bool(const TSqliteRow& cell)>;
    std::optional<Int64> NextRowWhere(Integer column, const TCellTest& test, Int64 fromRowId);
    static constexpr std::size_t SearchCellsLimit = 16u << 20;
    static constexpr Integer SearchCellsSliceMs = 4;
    static constexpr Integer SearchCellsSliceRows = 8192; // at most, however fast

    // The state of a count taken on another thread (SqliteTable.cpp).
    struct TCountAside;

    // Blocks kept and rows per block: a jump reads FirstBlockRows, reading
    // on reads up to BlockRows of whole rows; a block of fewer columns reads
    // as many more rows (up to NarrowBlockRows) for the same cells.
    static constexpr Integer CacheBlocks = 8;
    static constexpr Integer FirstBlockRows = 4;
    static constexpr Integer BlockRows = 128;
    static constexpr Integer NarrowBlockRows = 4096;
    // Bytes held for rowids and cached rows.
    std::size_t MemoryUsed() const;

    struct TRowBlock {
        Integer First = 0; // position of Rows[0]
        std::vector<TSqliteRow> Rows; // narrow when Read is set
        std::shared_ptr<const TSqliteColumnSet> Read;
        UInt64 LastUse = 0;
    };
    // Reads the rows of `ids` (rowids of this table in ascending order, a
    // list of the caller's, such as a filter's passing rows) into `block`
    // from position `first` on, as a block of the table's own is read: the
    // columns used since the last read, a row gone from the file as Nulls.
    // Rows close together are read as one range, rows far apart by their
    // rowids, SparseReadRows a statement.
    void FillRowsOf(TRowBlock& block, Integer first, const std::vector<Int64>& ids);
    static constexpr Integer SparseReadRows = 256;
    // The row at `position` of the list the blocks hold left it: the rows
    // after it move up.
    static void EraseFromBlocks(std::vector<TRowBlock>& blocks, Integer position);
    // A row was inserted at `position` of the list the blocks hold, as
    // `values`: the rows from there on move down.
    static void InsertIntoBlocks(std::vector<TRowBlock>& blocks, Integer position,
                                 const TSqliteRow& values);
    // The row at `position` was written as `values`.
    static void UpdateInBlocks(std::vector<TRowBlock>& blocks, Integer position,
                               const TSqliteRow& values);
    // Rows a block read onward asks for once a walk is under way.
    Integer ReadAheadLimit() const;

private:
    // Which rows a block read reads: those the table lists from a position
    // on, those past the listed (listing them as it goes), or a caller's.
    enum class TBlockRows { Listed, Listing, Given };

    void ReadColumns();
    // Raises when the name is a view's (Load found no rows).
    void RefuseView();
    // Reads rowids after those read until at least `count` are listed, or
    // all of them when count is -1.
    void ReadRowIds(Integer count);
    // Lists up to `rows` rowids after those read.
    void ReadRowIdSlice(Int64 rows);
    bool StartCountAside();
    // Lists what the count aside found, once it is done (waiting up to
    // `waitMs`, -1: until it is); false while it runs.
    bool TakeCountAside(Integer waitMs);
    // Whether the count aside is done, waiting up to `waitMs` (-1: until it is).
    bool CountAsideDone(Integer waitMs) const;
    void CancelCountAside();
    TRowAsRead RowAsReadFetched(Integer position);
    // HasRow for a position not listed yet: lists the rowids up to it.
    bool ListsRow(Integer position);
    TRowBlock& FetchBlock(Integer position);
    // The block read, with the columns to read now.
    TSqliteStatement& RangeStatement();
    // A read of a few columns failed: when a column may be gone, every
    // column is read from now on (true); false when every column failed.
    bool ReadColumnGone();
    String RangeSql(const String& columns) const;
    // The block read's columns of SparseReadRows rows by rowid (?1 ..).
    String SparseSql() const;
    bool RowsChangeBehind();
    // `listing`: the block starts past the rowids listed, which its read
    // lists as it goes; it ends at the last row when there are fewer.
    void FillBlock(TRowBlock& block, Integer first, Integer last, bool listing = false)
    {
        FillRows(block, first, last, listing ? TBlockRows::Listing : TBlockRows::Listed);
    }
    // Given: the rowids are FBlockIds already.
    void FillRows(TRowBlock& block, Integer first, Integer last, TBlockRows rows);
    // Reads a block's rows as the run of rows from its first rowid on,
    // without their rowids; false when the file may have changed since the
    // rowids were listed (the block is then read by rowid).
    bool FillListedRun(TRowBlock& block, Integer first, Integer last, Integer columns,
                       const TSqliteAffinity* affinities);
    // Whether the file is in the state Load found: the rowids listed are
    // then its rows.
    bool ListingHolds() const;
    // The file's state as the last read found it (ReadStamp in SqliteTable.cpp).
    std::optional<std::pair<Int64, Int64>> ReadStamp() const;
    TSqliteStatement& StatementFor(std::unique_ptr<TSqliteStatement>& slot, const String& sql);
    TSqliteStatement& WriteStatement(bool insert, const std::vector<bool>& columns);
    void BindValues(TSqliteStatement& statement, const TSqliteRow& values,
                    const std::vector<bool>& columns);
    void ReadBack(Int64 rowId, TSqliteRow& values);
    bool StoredAsWritten(const TSqliteRow& values, const std::vector<bool>& written,
                         bool insert) const;

    TSqliteDatabase& FDatabase;
    String FTableName;
    String FQuotedName;
    String FRowId = "rowid";
    std::vector<TSqliteColumn> FColumns;
    std::vector<TSqliteAffinity> FAffinities; // of FColumns, for TSqliteRow::Load
    TSqliteRowIds FRowIds;     // the listed rows' rowids read so far, in order
    Int64 FSnapshotLast = 0;   // the largest rowid at Load: the row set's end
    Int64 FReadThrough = 0;    // rowids up to this one have been read
    bool FReadAny = false;     // FReadThrough is set
    bool FAllRead = true;      // FRowIds lists every row
    std::vector<TRowBlock> FBlocks;
    UInt64 FUseCounter = 0;
    std::size_t FLastBlock = 0;     // the block FetchBlock answered last
    Integer FLastPosition = -1;     // the last position read, to tell the direction
    Integer FFilledFirst = -1;      // the last block read: its first position
    Integer FFilledEnd = -1;        // ... and the one after its last
    Integer FReadAhead = FirstBlockRows; // rows the last block read asked for
    TSqliteRow FMissingRow;         // what a row deleted elsewhere reads as
    std::vector<Int64> FBlockIds;   // the rowids a block read expects
    std::optional<bool> FRowsChangeBehind; // triggers or generated columns: always read rows back
    std::unique_ptr<TSqliteStatement> FRangeStatement;
    std::vector<bool> FRangeColumns;  // the columns FRangeStatement reads
    String FRangeNames;               // ... as its select list names them
    std::unique_ptr<TSqliteStatement> FRunStatement; // the same columns, no rowid, from a rowid on
    // The file's state (ReadStamp) Load found; unset when unknown.
    std::optional<std::pair<Int64, Int64>> FListedStamp;
    // Blocks from this many rows are read as runs: those of a walk. A jump's
    // few rows gain nothing from it.
    static constexpr Integer ListedRunRows = 256;
    std::unique_ptr<TSqliteStatement> FSparseStatement; // the same columns, rows by rowid
    std::shared_ptr<const TSqliteColumnSet> FRangeRead; // the same as a set (null: every column)
    TSqliteRow FWideRow;              // Row() of a narrow block's row
    bool FRangeAll = true;            // ... which is every column
    bool FColumnGone = false;         // a read of named columns failed: "*" only from then on
    std::vector<bool> FReadColumns;   // the columns blocks are read with
    std::vector<bool> FUsedColumns;   // the columns asked for since the last block read
    bool FAnyUsed = false;
    std::unique_ptr<TSqliteStatement> FRowIdStatement;
    std::unique_ptr<TSqliteStatement> FRangeCountStatement;
    std::shared_ptr<TCountAside> FCountAside; // running or done, not taken yet
    std::thread FCountEnding; // a count taken, its thread not joined yet
    bool FAskedCountAside = false; // since Load: the count's first step is done
    std::unique_ptr<TSqliteStatement> FRowStatement;
    std::unique_ptr<TSqliteStatement> FCellTestStatement;
    Integer FCellTestColumn = -1; // the column FCellTestStatement walks
    // The searched column in memory (SqliteLocate.cpp).
    struct TSearchCells {
        Integer Column = -1;
        Integer Searches = 0;   // of Column since the last write or Load
        bool Held = false;      // Cells hold the column
        Int64 Through = 0;      // ... else its rows up to this rowid (when any)
        bool TooLarge = false;  // it did not fit SearchCellsLimit
        std::vector<TSqliteRow> Cells; // one column each, in rowid order
    };
    std::vector<TSearchCells> FSearchCells; // by column searched
    std::unique_ptr<TSqliteStatement> FDataVersionStatement;
    std::pair<Int64, Int64> FSearchStamp{-1, -1}; // the file's state the cells were read in
    // The file's state: other connections' commits and this connection's changes.
    std::pair<Int64, Int64> FileWriteStamp();
    // Reads one slice more of the column into `held`.
    void HoldSearchCells(TSearchCells& held);
    // A write or a new snapshot: the columns in memory no longer hold.
    void DropSearchCells() { FSearchCells.clear(); }
    std::unique_ptr<TSqliteStatement> FDeleteStatement;
    // Prepared INSERTs and UPDATEs by the set of columns they write.
    struct TWriteStatement {
        bool Insert = false;
        std::vector<bool> Columns;
        std::unique_ptr<TSqliteStatement> Statement;
    };
    std::vector<TWriteStatement> FWriteStatements;
};
