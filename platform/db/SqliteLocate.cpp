// A search handed to SQLite: the table's column is walked in rowid order
// inside SQLite and each value put to the caller's test, so no row is
// copied out of the file and no record is built until one matches.

#include "platform/db/SqliteTable.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <limits>

namespace {

// The same text serves twice: as the function's name in SQL and as the type tag of the bound
// pointer, which SQLite compares before it hands the pointer out.
constexpr const char* CellTestFunction = "station_cell_test";
constexpr const char* CellTestPointer = "station_cell_test";

// Carries the caller's test together with one reusable cell, so the walk builds no new row per
// value.
struct TCellTest {
    const TSqliteTable::TCellTest* Test = nullptr;
    TSqliteRow Cell{1}; // the value under test, as a row of one column
};

// station_cell_test(value, test): 1 when the caller's test passes the value.
void SqliteCellTest(sqlite3_context* context, int, sqlite3_value** argv)
{
    auto* test = static_cast<TCellTest*>(sqlite3_value_pointer(argv[1], CellTestPointer));
    if (!test) {
        sqlite3_result_error(context, "cell test not bound", -1);
        return;
    }
    sqlite3_value* value = argv[0];
    TSqliteRow& cell = test->Cell;
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        cell.SetNull(0);
        break;
    case SQLITE_INTEGER:
        cell.SetInt64(0, sqlite3_value_int64(value));
        break;
    case SQLITE_FLOAT:
        cell.SetDouble(0, sqlite3_value_double(value));
        break;
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_value_blob(value));
        cell.SetBlob(0, std::string_view(bytes ? bytes : "",
                                         static_cast<std::size_t>(sqlite3_value_bytes(value))));
        break;
    }
    default: {
        // Text is fetched before its length, so that the length counts the bytes of the form just
        // returned.
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        cell.SetText(0, std::string_view(text ? text : "",
                                         static_cast<std::size_t>(sqlite3_value_bytes(value))));
        break;
    }
    }
    try {
        // An exception must not cross SQLite's C code. The caller's own exception is lost here and
        // surfaces as a failed Step, whereas a test run on held cells throws straight through
        // NextRowWhere.
        sqlite3_result_int(context, (*test->Test)(cell) ? 1 : 0);
    } catch (...) {
        sqlite3_result_error(context, "cell test failed", -1);
    }
}

} // namespace

// Two counters are needed: data_version changes when another connection commits but not for this
// connection's own writes, which total_changes64 counts.
std::pair<Int64, Int64> TSqliteTable::FileWriteStamp()
{
    TSqliteStatement& version = StatementFor(FDataVersionStatement, "PRAGMA data_version");
    const Int64 others = version.Step() ? version.ColumnInt64(0) : 0;
    version.Reset();
    return {others, sqlite3_total_changes64(FDatabase.Handle())};
}

// Reads one slice of a column into memory, going on after held.Through, so repeated calls complete
// it. Held is set once the last row has been read.
void TSqliteTable::HoldSearchCells(TSearchCells& held)
{
    // The limit applies to the cells of all held columns together, so the sum starts with what is
    // already kept.
    std::size_t bytes = 0;
    for (const TSearchCells& other : FSearchCells)
        for (const TSqliteRow& cell : other.Cells)
            bytes += sizeof(TSqliteRow) + cell.MemoryUsed();
    TSqliteStatement select(
        FDatabase, "SELECT " + FRowId + ", " +
                       SqliteQuoteName(FColumns[static_cast<std::size_t>(held.Column)].Name) +
                       " FROM " + FQuotedName +
                       (held.Cells.empty() ? String() : " WHERE " + FRowId + " > ?1") +
                       " ORDER BY " + FRowId);
    if (!held.Cells.empty())
        select.BindInt64(0, held.Through);
    const auto start = std::chrono::steady_clock::now();
    for (Integer read = 1;; ++read) {
        if (!select.Step()) {
            held.Cells.shrink_to_fit();
            held.Held = true;
            return;
        }
        TSqliteRow& cell = held.Cells.emplace_back(1);
        cell.Load(select, 1, 1, &FAffinities[static_cast<std::size_t>(held.Column)]);
        cell.SetRowId(select.ColumnInt64(0));
        held.Through = cell.GetRowId();
        bytes += sizeof(TSqliteRow) + cell.MemoryUsed();
        // Over the limit, this column's cells are released and TooLarge stops further attempts for
        // as long as the entry lasts.
        if (bytes > SearchCellsLimit) {
            held.Cells = {};
            held.Through = 0;
            held.TooLarge = true;
            return;
        }
        // The clock is looked at once every 256 rows, to keep its cost out of the loop.
        if (read == SearchCellsSliceRows ||
            (read % 256 == 0 && std::chrono::steady_clock::now() - start >=
                                    std::chrono::milliseconds(SearchCellsSliceMs)))
            return;
    }
}

// Returns the first rowid from `fromRowId` on whose cell passes the test, or nothing. Held cells
// are searched first, then SQLite walks whatever they do not cover.
std::optional<Int64> TSqliteTable::NextRowWhere(Integer column, const TCellTest& test,
                                                Int64 fromRowId)
{
    if (!FSearchCells.empty()) {
        const std::pair<Int64, Int64> stamp = FileWriteStamp();
        // Any write to the file since the cells were read makes them stale, so all columns are
        // dropped, not just this one.
        if (stamp != FSearchStamp) {
            DropSearchCells();
            FSearchStamp = stamp;
        }
    } else {
        FSearchStamp = FileWriteStamp();
    }
    auto held = std::find_if(FSearchCells.begin(), FSearchCells.end(),
                             [column](const TSearchCells& cells) { return cells.Column == column; });
    if (held == FSearchCells.end()) {
        held = FSearchCells.emplace(FSearchCells.end());
        held->Column = column;
    }
    // The first search of a column goes to SQLite alone; from the second on, each call loads one
    // more slice until the column is held or proves too large.
    if (!held->Held && !held->TooLarge && ++held->Searches >= 2)
        HoldSearchCells(*held);
    if (!held->Cells.empty() || held->Held) {
        const std::vector<TSqliteRow>& cells = held->Cells;
        auto it = std::lower_bound(cells.begin(), cells.end(), fromRowId,
                                   [](const TSqliteRow& cell, Int64 rowId) {
                                       return cell.GetRowId() < rowId;
                                   });
        for (; it != cells.end(); ++it)
            if (test(*it))
                return it->GetRowId();
        // The second condition also guards the + 1 below against overflow.
        if (held->Held || held->Through == std::numeric_limits<Int64>::max())
            return std::nullopt;
        // With cells held through rowid 500, a search from 10 goes on in SQLite at 501, while one
        // from 900 stays at 900.
        if (!cells.empty())
            fromRowId = std::max(fromRowId, held->Through + 1);
    }
    // One statement is kept, for the column searched last. The function is registered first
    // because compiling the statement looks it up.
    if (!FCellTestStatement || FCellTestColumn != column) {
        sqlite3_create_function_v2(FDatabase.Handle(), CellTestFunction, 2, SQLITE_UTF8, nullptr,
                                   SqliteCellTest, nullptr, nullptr, nullptr);
        FCellTestStatement.reset();
        FCellTestStatement = std::make_unique<TSqliteStatement>(
            FDatabase, "SELECT " + FRowId + " FROM " + FQuotedName + " WHERE " + FRowId +
                           " >= ?1 AND " + String(CellTestFunction) + "(" +
                           SqliteQuoteName(FColumns[static_cast<std::size_t>(column)].Name) +
                           ", ?2) ORDER BY " + FRowId + " LIMIT 1");
        FCellTestColumn = column;
    }
    TSqliteStatement& select = *FCellTestStatement;
    ::TCellTest bound{&test};
    select.BindInt64(0, fromRowId);
    sqlite3_bind_pointer(select.Handle(), 2, &bound, CellTestPointer, nullptr);
    std::optional<Int64> found;
    try {
        if (select.Step())
            found = select.ColumnInt64(0);
    } catch (...) {
        select.Reset();
        select.ClearBindings();
        throw;
    }
    // `bound` lives on this call's stack while the statement is kept, so the pointer must be
    // cleared on both ways out.
    select.Reset();
    select.ClearBindings();
    return found;
}
