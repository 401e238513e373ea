#pragma once
// The rows of an SQLite table that a filter passes, listed by rowid from the
// front as far as they are asked for, the way TSqliteTable lists every row:
// what a filtered TADOTable scrolls over, so that a position is RecNo and
// the list's length RecordCount, without a walk from the first row.
//
// Two ways to find them, the same rows either way:
//   SQLite   the filter's WHERE (TFilterExpression::ToSql) in
//            SELECT rowid ... WHERE rowid > ? AND rowid <= ? AND (...) ORDER BY rowid
//   locally  the table's rows in order, each put to a test of the caller's
//            (OnFilterRecord, calculated or lookup fields)
// Rows this table inserted after its snapshot stand above the snapshot's
// last rowid; they are tested one by one when the listing gets there.

#include "platform/db/FilterExpr.h"
#include "platform/db/SqliteTable.h"

#include <functional>
#include <limits>
#include <memory>

struct sqlite3;

// Adds the function that answers the filter's text predicates in SQL
// (FilterSqlPredicateFunction) to a connection.
void SqliteRegisterFilterFunctions(sqlite3* handle);

class TSqliteFilteredRows {
public:
    using TRowTest = std::function<bool(const TSqliteRow& row)>;

    // SQLite finds them: `expression` is bound and translates (ToSql).
    // `rowIdAlias` is the filter's field index of the table's INTEGER
    // PRIMARY KEY column, -1 for none: the filter's bounds on it narrow the
    // rowid range each read searches, since SQLite's plan takes the
    // listing's own range and would step every row below a filter's start.
    TSqliteFilteredRows(TSqliteTable& table, std::unique_ptr<TFilterExpression> expression,
                        TFilterSql sql, Integer rowIdAlias = -1);
    // Tested here, row by row.
    TSqliteFilteredRows(TSqliteTable& table, TRowTest test);
    ~TSqliteFilteredRows();

    bool BySql() const { return FExpression != nullptr; }
    // Every passing row: lists the rest.
    Integer Count();
    bool HasRow(Integer position);
    Int64 RowIdAt(Integer position);
    // Position of the row, -1 when it does not pass (lists as far as it).
    Integer IndexOfRowId(Int64 rowId);
    // Position of the first passing row at or after rowId; Count() for none.
    Integer LowerBoundOfRowId(Int64 rowId);
    bool AllRead() const { return FAllRead; }
    // A slice of the listing, for a caller counting between events.
    bool ReadStep();

    // Whether the row (as `row` holds it, stored under its rowid) passes now.
    bool Passes(const TSqliteRow& row);
    // The row at `position` left the list (deleted, or no longer passing).
    void Erase(Integer position);
    // The table inserted this row: listed in its place when it passes and
    // the listing has passed its rowid (SQLite gives a free rowid at random
    // once the largest is taken); a row further on is listed on the way.
    void Inserted(const TSqliteRow& row);

    // The row at `position` (HasRow), read as the table reads its own: in
    // blocks of the listed rows, a few blocks kept, long ones for a walk.
    TSqliteTable::TRowAsRead RowAsRead(Integer position)
    {
        if (FLastBlock < FBlocks.size()) {
            TSqliteTable::TRowBlock& block = FBlocks[FLastBlock];
            const Integer offset = position - block.First;
            if (offset >= 0 && offset < static_cast<Integer>(block.Rows.size())) {
                FLastPosition = position;
                return {block.Rows[static_cast<std::size_t>(offset)], block.Read};
            }
        }
        return RowAsReadFetched(position);
    }
    // The table wrote the row at `position` (still passing) as `row`.
    void Updated(Integer position, const TSqliteRow& row);
    // Reads the absent columns of `row`, a copy of the row at `position`, as
    // the table does its own: the rows read next have every column until
    // the use narrows again.
    void FillAbsent(TSqliteRow& row, Integer position);

private:
    void ReadMore(Integer wanted);
    Integer ReadBySql(Int64 limit);
    // Tests table rows until `wanted` pass (-1: all) or `budget` are tested.
    Integer ReadTablePositions(Integer wanted, Integer budget = -1);
    void StartAfterSnapshot();
    TSqliteStatement& Prepared(std::unique_ptr<TSqliteStatement>& slot, const String& sql);
    void BindWhere(TSqliteStatement& statement) const;
    TSqliteTable::TRowAsRead RowAsReadFetched(Integer position);

    struct TPredicates;

    TSqliteTable& FTable;
    std::unique_ptr<TFilterExpression> FExpression; // SQLite's way: its predicates are bound
    TFilterSql FSql;
    std::unique_ptr<TPredicates> FPredicates; // what FSql's predicate parameters point to
    TRowTest FTest;                   // the local way
    TSqliteRowIds FIds;               // passing rowids listed so far, in order
    // The rows up to this rowid have been put to the filter, the passing ones
    // listed; while FAnyThrough is false none has (rowids start at -2^63).
    Int64 FThrough = 0;
    bool FAnyThrough = false;
    bool FSqlDone = false;            // SQLite's way: listed up to the snapshot's last
    Int64 FSqlLow = std::numeric_limits<Int64>::min();  // the filter's bounds on the
    Int64 FSqlHigh = std::numeric_limits<Int64>::max(); // rowid (its alias column)
    // Tested here: the table position after FThrough's row, -1: none left.
    // The table's inserts and deletes move its rows: checked at each read.
    Integer FNextPosition = 0;
    bool FAllRead = false;
    // The passing rows read, by position in FIds, and where a walk stands.
    std::vector<TSqliteTable::TRowBlock> FBlocks;
    UInt64 FUseCounter = 0;
    std::size_t FLastBlock = 0;
    Integer FLastPosition = -1;
    Integer FFilledFirst = -1; // the last block read: its first position
    Integer FFilledEnd = -1;   // ... and the one after its last
    Integer FReadAhead = TSqliteTable::FirstBlockRows;
    std::vector<Int64> FBlockIds;
    std::unique_ptr<TSqliteStatement> FList;
    std::unique_ptr<TSqliteStatement> FTestOne;
};
