/*
 * Lists the rowids of the rows a filter passes, extending the list no further than a caller's
 * position or rowid asks, and hands out the rows from a few cached blocks. Listing runs in two
 * stages: a SELECT with the filter's WHERE up to the snapshot's last rowid, then the table's later
 * rows one at a time; a filter with a caller's test uses the second stage from the start. FThrough
 * marks how far both stages have come, so a read resumes where the last one stopped. Inserts,
 * updates and erasures must be reported, because list, blocks and walk position are all kept by
 * position.
 */
#include "platform/db/SqliteFilter.h"

#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <sqlite3.h>

#include <algorithm>

namespace {

// What a predicate parameter points to: the filter and one of its nodes.
struct TSqliteFilterPredicate {
    const TFilterExpression* Expression = nullptr;
    const TFilterNode* Node = nullptr;
};

// A text field's value as the dataset reads it: numbers as their text.
Variant SqliteFilterTextValue(sqlite3_value* value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return Null();
    case SQLITE_INTEGER:
        return Variant::FromOleStr(IntToStr(sqlite3_value_int64(value)));
    case SQLITE_FLOAT:
        return Variant::FromOleStr(SqliteFloatText(sqlite3_value_double(value)));
    case SQLITE_BLOB: {
        // The pointer is fetched before the length, the order SQLite asks for. A blob of zero
        // length comes back as a null pointer, hence the empty literal.
        const char* bytes = static_cast<const char*>(sqlite3_value_blob(value));
        return Variant::FromOleStr(
            String(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_value_bytes(value))));
    }
    default: {
        const char* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        return Variant::FromOleStr(
            String(text ? text : "", static_cast<std::size_t>(sqlite3_value_bytes(value))));
    }
    }
}

// The SQL side of a text predicate: the first argument carries the bound TSqliteFilterPredicate,
// the second the column's value. No exception may unwind through SQLite's C frames, so each is
// turned into an SQL error here, which fails the statement's Step.
void SqliteFilterTest(sqlite3_context* context, int, sqlite3_value** argv)
{
    const auto* predicate = static_cast<const TSqliteFilterPredicate*>(
        sqlite3_value_pointer(argv[0], FilterSqlPredicatePointer));
    // SQLite returns null here unless the argument was bound with sqlite3_bind_pointer under the
    // same type string, so an ordinary SQL value cannot pass for a predicate.
    if (!predicate) {
        sqlite3_result_error(context, "filter predicate not bound", -1);
        return;
    }
    try {
        // Text goes to the predicate as a view of SQLite's own buffer, without a Variant per row;
        // other types, NULL included, take the slower way through SqliteFilterTextValue.
        const int type = sqlite3_value_type(argv[1]);
        const bool passes =
            type == SQLITE_TEXT
                ? predicate->Expression->EvaluatePredicateText(
                      *predicate->Node,
                      std::string_view(reinterpret_cast<const char*>(sqlite3_value_text(argv[1])),
                                       static_cast<std::size_t>(sqlite3_value_bytes(argv[1]))))
                : predicate->Expression->EvaluatePredicate(*predicate->Node,
                                                           SqliteFilterTextValue(argv[1]));
        sqlite3_result_int(context, passes ? 1 : 0);
    } catch (const Exception& e) {
        sqlite3_result_error(context, e.GetMessage().c_str(), -1);
    } catch (...) {
        sqlite3_result_error(context, "filter predicate failed", -1);
    }
}

// Rowids listed per read: at least as many as are listed, 64 to 65,536.
Integer SqliteFilterReadSize(Integer listed)
{
    // Reading as many again as are listed doubles the list each time: 0 listed gives 64, 1,000
    // gives 1,000 and 100,000 gives 65,536.
    return std::clamp(listed, 64, 65536);
}

} // namespace

void SqliteRegisterFilterFunctions(sqlite3* handle)
{
    // No user data is attached: the filter arrives as a bound pointer, so one registration serves
    // every filter on the connection, and registering again just replaces the same function.
    sqlite3_create_function_v2(handle, FilterSqlPredicateFunction, 2, SQLITE_UTF8, nullptr,
                               SqliteFilterTest, nullptr, nullptr, nullptr);
}

struct TSqliteFilteredRows::TPredicates {
    // Statements hold the addresses of these items, so the vector must not grow once one has been
    // bound; the constructor fills it before any statement is prepared.
    std::vector<TSqliteFilterPredicate> Items; // by parameter; Node nil for a value
};

TSqliteFilteredRows::TSqliteFilteredRows(TSqliteTable& table,
                                         std::unique_ptr<TFilterExpression> expression,
                                         TFilterSql sql, Integer rowIdAlias)
    : FTable(table), FExpression(std::move(expression)), FSql(std::move(sql)),
      FPredicates(std::make_unique<TPredicates>())
{
    // Without an alias column the bounds keep their defaults, the whole Int64 range.
    if (rowIdAlias >= 0)
        FExpression->WholeRangeOf(rowIdAlias, FSqlLow, FSqlHigh);
    // Has to come before the first Prepared call, since SQLite resolves function names when it
    // compiles a statement.
    SqliteRegisterFilterFunctions(FTable.Database().Handle());
    for (const TFilterSqlParam& param : FSql.Params)
        FPredicates->Items.push_back({FExpression.get(), param.Predicate});
    FNextPosition = -1;
}

TSqliteFilteredRows::TSqliteFilteredRows(TSqliteTable& table, TRowTest test)
    : FTable(table), FPredicates(std::make_unique<TPredicates>()), FTest(std::move(test))
{
    // Skips the SQL stage: ReadMore then goes straight to ReadTablePositions, which starts at
    // table position 0.
    FSqlDone = true;
}

// Defined here because TPredicates is complete only in this file. Members go in reverse order of
// declaration, so the statements are finalized before the predicates and the expression they point
// to.
TSqliteFilteredRows::~TSqliteFilteredRows() = default;

// Compiles the statement on first use and binds the filter's parameters once. They survive a
// Reset, so callers bind only their own ?1 to ?3 before each run.
TSqliteStatement& TSqliteFilteredRows::Prepared(std::unique_ptr<TSqliteStatement>& slot,
                                                const String& sql)
{
    if (!slot) {
        slot = std::make_unique<TSqliteStatement>(FTable.Database(), sql);
        BindWhere(*slot);
    }
    return *slot;
}

// The WHERE's parameters are ?4 on in every statement here.
void TSqliteFilteredRows::BindWhere(TSqliteStatement& statement) const
{
    for (std::size_t i = 0; i < FSql.Params.size(); ++i) {
        // The 0-based index 3 is ?4, so the first filter parameter always lands there, even in the
        // one-row test, which uses ?1 alone. The raw SQLite call below counts from 1 and therefore
        // takes index + 1.
        const Integer index = 3 + static_cast<Integer>(i);
        const TFilterSqlParam& param = FSql.Params[i];
        if (param.Predicate) {
            sqlite3_bind_pointer(statement.Handle(), index + 1,
                                 const_cast<TSqliteFilterPredicate*>(&FPredicates->Items[i]),
                                 FilterSqlPredicatePointer, nullptr);
        } else if (param.Value.GetVarType() == varDouble || param.Value.GetVarType() == varSingle ||
                   param.Value.GetVarType() == varCurrency) {
            statement.BindDouble(index, param.Value.AsDouble());
        } else {
            statement.BindInt64(index, param.Value.AsInt64());
        }
    }
}

// Lists up to `limit` more passing rowids from the snapshot's range; a negative limit means no
// limit, as in SQLite's LIMIT. Returns how many were added.
Integer TSqliteFilteredRows::ReadBySql(Int64 limit)
{
    TSqliteStatement& list = Prepared(
        FList, "SELECT " + FTable.RowIdName() + " FROM " + FTable.QuotedName() + " WHERE " +
                   FTable.RowIdName() + " >= ?1 AND " + FTable.RowIdName() + " <= ?2 AND (" +
                   FSql.Where + ") ORDER BY " + FTable.RowIdName() + " LIMIT ?3");
    const Int64 last = FTable.SnapshotLast();
    // From the first rowid not put to the filter yet (the smallest of all at
    // first: rowids run from -2^63), within the filter's bounds on it.
    const bool left = !FAnyThrough || FThrough < last;
    // The + 1 cannot overflow, because it is computed only while FThrough is below the snapshot's
    // last rowid. With FThrough at 40 and a filter bound of 100, the read starts at 100.
    const Int64 from =
        std::max(FAnyThrough && left ? FThrough + 1 : std::numeric_limits<Int64>::min(), FSqlLow);
    const Int64 to = std::min(last, FSqlHigh);
    Integer read = 0;
    if (left && from <= to) {
        list.BindInt64(0, from);
        list.BindInt64(1, to);
        list.BindInt64(2, limit);
        // The mark moves with each rowid appended, so after a failure halfway the next read goes
        // on behind the last one listed and enters none twice. The reset ends the statement's read
        // of the file.
        try {
            while (list.Step()) {
                const Int64 rowId = list.ColumnInt64(0);
                FIds.Append(rowId);
                FThrough = rowId;
                FAnyThrough = true;
                ++read;
            }
        } catch (...) {
            list.Reset();
            throw;
        }
        list.Reset();
    }
    // Fewer rows than asked for means the range is exhausted: 10 found with a limit of 64 moves
    // the mark to the snapshot's last rowid, past all the rows that failed. A read that fills its
    // limit exactly leaves the stage open, and the next one may add nothing and close it.
    if (limit < 0 || read < limit) {
        FThrough = last;
        FAnyThrough = true;
        FSqlDone = true;
        StartAfterSnapshot();
    }
    return read;
}

// Past the snapshot stand only the rows this table inserted, and it lists
// every rowid before it inserts one; no rowid stands past 2^63-1.
void TSqliteFilteredRows::StartAfterSnapshot()
{
    const Int64 last = FTable.SnapshotLast();
    // The test for the largest rowid also keeps last + 1 below from overflowing.
    if (!FTable.AllRowIdsRead() || last == std::numeric_limits<Int64>::max()) {
        FNextPosition = -1;
        FAllRead = true;
        return;
    }
    FNextPosition = FTable.LowerBoundOfRowId(last + 1);
    if (!FTable.HasRow(FNextPosition)) {
        FNextPosition = -1;
        FAllRead = true;
    }
}

// Tests table rows from FNextPosition on and returns how many passed. If FThrough's row 50 stood
// at position 9 and an earlier row was deleted, position 9 no longer holds 50, so the search for
// rowid 51 sets the next position to 9 instead of 10.
Integer TSqliteFilteredRows::ReadTablePositions(Integer wanted, Integer budget)
{
    // A row this table inserted or deleted before the next one to test moved
    // it: the test goes on after the last rowid tested.
    if (FAnyThrough && FNextPosition >= 0 &&
        !(FNextPosition > 0 && FTable.HasRow(FNextPosition - 1) &&
          FTable.RowIdAt(FNextPosition - 1) == FThrough))
        FNextPosition = FThrough == std::numeric_limits<Int64>::max()
                            ? FTable.RowCount()
                            : FTable.LowerBoundOfRowId(FThrough + 1);
    Integer found = 0;
    // A budget of -1 never equals the count of rows tested, so it sets no limit.
    for (Integer tested = 0; (wanted < 0 || found < wanted) && tested != budget; ++tested) {
        if (!FTable.HasRow(FNextPosition)) {
            FNextPosition = -1;
            FAllRead = true;
            break;
        }
        const TSqliteRow row = FTable.Row(FNextPosition); // the test may read the table
        if (Passes(row)) {
            FIds.Append(row.GetRowId());
            ++found;
        }
        // Moved for failing rows too, and only after the test: a test that throws leaves its row
        // to be tested again.
        FThrough = row.GetRowId();
        FAnyThrough = true;
        ++FNextPosition;
    }
    return found;
}

void TSqliteFilteredRows::ReadMore(Integer wanted)
{
    // Loops because the SQL stage can end short of `wanted`; the rows after the snapshot then
    // supply the rest.
    while (!FAllRead && (wanted < 0 || FIds.Count() < wanted)) {
        const Integer more = wanted < 0 ? -1 : wanted - FIds.Count();
        if (!FSqlDone)
            ReadBySql(more);
        else
            ReadTablePositions(more);
    }
}

Integer TSqliteFilteredRows::Count()
{
    ReadMore(-1);
    return FIds.Count();
}

bool TSqliteFilteredRows::HasRow(Integer position)
{
    if (position < 0)
        return false;
    if (position >= FIds.Count() && !FAllRead) {
        const Integer listed = FIds.Count();
        // Reads ahead of the request so that scrolling does not run a query per row: position 0 of
        // an empty list asks for 64, position 200 with 64 listed asks for 201.
        ReadMore(std::max(position + 1, listed + SqliteFilterReadSize(listed)));
    }
    return position < FIds.Count();
}

Int64 TSqliteFilteredRows::RowIdAt(Integer position)
{
    return FIds.At(position);
}

// Rowids are listed in ascending order, so once the last one listed is not below `rowId` the
// answer lies within the list; until then the list grows in doubling steps. If no passing row
// reaches `rowId`, this reads to the end and returns the full count.
Integer TSqliteFilteredRows::LowerBoundOfRowId(Int64 rowId)
{
    // Everything up to the last rowid listed is listed.
    while (!FAllRead && (FIds.Count() == 0 || FIds.At(FIds.Count() - 1) < rowId)) {
        const Integer listed = FIds.Count();
        ReadMore(listed + SqliteFilterReadSize(listed));
    }
    return FIds.LowerBound(rowId);
}

Integer TSqliteFilteredRows::IndexOfRowId(Int64 rowId)
{
    const Integer position = LowerBoundOfRowId(rowId);
    return position < FIds.Count() && FIds.At(position) == rowId ? position : -1;
}

bool TSqliteFilteredRows::ReadStep()
{
    if (FAllRead)
        return true;
    // The two slices are measured differently: the SQL one by rows that pass, the local one by
    // rows tested, with an eighth of the number.
    if (!FSqlDone)
        ReadBySql(TSqliteTable::CountSliceRows);
    else
        ReadTablePositions(-1, TSqliteTable::CountSliceRows / 8);
    return FAllRead;
}

bool TSqliteFilteredRows::Passes(const TSqliteRow& row)
{
    if (!BySql())
        return FTest(row);
    // SQLite tests the row as stored, looked up by rowid, and ignores the values in `row`; a
    // change must be written to the table before this is asked. A rowid not in the table does not
    // pass.
    TSqliteStatement& test =
        Prepared(FTestOne, "SELECT 1 FROM " + FTable.QuotedName() + " WHERE " + FTable.RowIdName() +
                               " = ?1 AND (" + FSql.Where + ")");
    test.BindInt64(0, row.GetRowId());
    bool passes = false;
    try {
        passes = test.Step();
    } catch (...) {
        test.Reset();
        throw;
    }
    test.Reset();
    return passes;
}

// As the table's own blocks: in the direction of travel, a jump a few rows,
// each block carrying on from the last one read twice as many.
TSqliteTable::TRowAsRead TSqliteFilteredRows::RowAsReadFetched(Integer position)
{
    if (!HasRow(position))
        throw EListError(Format("List index out of bounds (%d)", {position}));
    ++FUseCounter;
    const auto holds = [position](const TSqliteTable::TRowBlock& block) {
        return position >= block.First &&
               position < block.First + static_cast<Integer>(block.Rows.size());
    };
    TSqliteTable::TRowBlock* slot = nullptr;
    for (std::size_t i = 0; i < FBlocks.size() && !slot; ++i)
        if (holds(FBlocks[i])) {
            slot = &FBlocks[i];
            FLastBlock = i;
        }
    if (!slot) {
        const bool backwards = FLastPosition >= 0 && position < FLastPosition;
        // After a block of positions 100 to 149, a move to 150, or back to 99, carries the walk on
        // and doubles the read; any other miss starts again at FirstBlockRows.
        const bool onward = backwards ? position + 1 == FFilledFirst : position == FFilledEnd;
        const Integer limit = FTable.ReadAheadLimit();
        FReadAhead = onward ? std::min(2 * FReadAhead, limit) : TSqliteTable::FirstBlockRows;
        // A backward walk puts the wanted row last in its block: position 99 with a read of 40
        // rows covers 60 to 99.
        const Integer first = backwards ? std::max(0, position - FReadAhead + 1) : position;
        Integer last = backwards ? position : position + FReadAhead - 1;
        // Asking for the last row may extend the listing; if the list ends sooner, the block ends
        // with it.
        if (!HasRow(last))
            last = FIds.Count() - 1;
        FFilledFirst = first;
        FFilledEnd = last + 1;
        if (onward && !backwards && FReadAhead >= limit && FLastBlock < FBlocks.size())
            slot = &FBlocks[FLastBlock]; // a long walk reads into the block it leaves
        else if (static_cast<Integer>(FBlocks.size()) < TSqliteTable::CacheBlocks)
            slot = &FBlocks.emplace_back();
        else
            slot = &*std::min_element(
                FBlocks.begin(), FBlocks.end(),
                [](const auto& a, const auto& b) { return a.LastUse < b.LastUse; });
        FLastBlock = static_cast<std::size_t>(slot - FBlocks.data());
        FIds.CopyRange(first, last, FBlockIds);
        FTable.FillRowsOf(*slot, first, FBlockIds); // a failed read leaves the block empty
    }
    slot->LastUse = FUseCounter;
    FLastPosition = position;
    return {slot->Rows[static_cast<std::size_t>(position - slot->First)], slot->Read};
}

void TSqliteFilteredRows::FillAbsent(TSqliteRow& row, Integer position)
{
    // The blocks kept lack the column: the one read here has them all.
    FTable.ReadEveryColumn();
    // Destroys the cached rows, so `row` must be a copy and not a reference into a block. The read
    // that follows then has to fetch the block afresh.
    FBlocks.clear();
    const TSqliteTable::TRowAsRead read = RowAsRead(position);
    // When the block holds only some columns, its row is first spread out to the table's full
    // column layout, so that cell numbers match those of `row`. Cells already present in `row`
    // keep their values.
    TSqliteRow whole;
    if (read.Read)
        whole.Widen(read.Row, read.Read->Columns, row.ColumnCount());
    const TSqliteRow& stored = read.Read ? whole : read.Row;
    for (Integer c = 0; c < row.ColumnCount() && c < stored.ColumnCount(); ++c)
        if (row.IsAbsent(c))
            row.CopyCell(c, stored);
    // A local test run to list the block's rows narrows the read again.
    if (row.HasAbsent())
        FTable.FillAbsent(row);
}

void TSqliteFilteredRows::Updated(Integer position, const TSqliteRow& row)
{
    TSqliteTable::UpdateInBlocks(FBlocks, position, row);
}

void TSqliteFilteredRows::Erase(Integer position)
{
    // Every later row moves down one position, so the list, the blocks and the walk's position
    // must shift together.
    FIds.Erase(position);
    TSqliteTable::EraseFromBlocks(FBlocks, position);
    if (FLastPosition > position)
        --FLastPosition;
}

void TSqliteFilteredRows::Inserted(const TSqliteRow& row)
{
    const Int64 rowId = row.GetRowId();
    // With the mark at 500, a new rowid 300 must be placed now because the listing will not return
    // to it, while 900 waits its turn. Once everything is read, nothing would come by later, so
    // any rowid is tested here.
    if (!FAllRead && !(FAnyThrough && rowId <= FThrough))
        return; // the listing tests it when it gets there
    if (!Passes(row))
        return;
    const Integer position = FIds.Insert(rowId);
    TSqliteTable::InsertIntoBlocks(FBlocks, position, row);
    // Keeps the walk on the same row: if the new row lands at position 5 and the walk stood there,
    // it now stands at 6.
    if (FLastPosition >= position)
        ++FLastPosition;
}
