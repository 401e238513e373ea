// Sections: 1. packed rows  2. row id list  3. column types  4. the table:
//           schema, the snapshot and its lazily read rowids, the block cache, writing

#include "platform/db/SqliteTable.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <cstring>
#include <limits>

namespace {

constexpr const char* SSqliteTableCannotOpen = "Table '%s' of '%s' cannot be opened: %s";
constexpr const char* SSqliteTableIsView =
    "it is a view, and a view's rows have no rowids, by which rows are listed and written";
constexpr const char* SSqliteTableRowIdTaken =
    "its columns take every name of the rowid (rowid, _rowid_, oid), by which rows are listed "
    "and written";
constexpr const char* SSqliteRowGone =
    "Row cannot be located for updating: it was deleted by another user";
// How far apart two rowids lie (`from` <= `to`): up to 2^64 - 1, more than an
// Int64 holds once the rows reach both halves of the range.
UInt64 SqliteRowIdDistance(Int64 from, Int64 to)
{
    return static_cast<UInt64>(to) - static_cast<UInt64>(from);
}

constexpr const char* SSqliteRowIdsUsedUp =
    "Table '%s' of '%s' takes no new row: its row ids are used up (AUTOINCREMENT gives none "
    "past 9223372036854775807, the largest)";

} // namespace

// ---- 1. Packed rows ---------------------------------------------------------

TSqliteRow::TSqliteRow(Integer columnCount)
    : FColumns(columnCount), FBytes(static_cast<std::size_t>(columnCount) * 5, '\0')
{
    static_assert(skNull == 0, "a zeroed header is a row of Nulls");
}

Int64 TSqliteRow::AsInt64(Integer column) const
{
    const TSqliteCellKind kind = Kind(column);
    if (kind != skInteger && kind != skFloat)
        return 0;
    const char* data = FBytes.data() + DataStart() + Begin(column);
    if (kind == skFloat) {
        double value = 0;
        std::memcpy(&value, data, 8);
        return static_cast<Int64>(value);
    }
    Int64 value = 0;
    std::memcpy(&value, data, 8);
    return value;
}

double TSqliteRow::AsDouble(Integer column) const
{
    const TSqliteCellKind kind = Kind(column);
    if (kind == skInteger)
        return static_cast<double>(AsInt64(column));
    if (kind != skFloat)
        return 0;
    double value = 0;
    std::memcpy(&value, FBytes.data() + DataStart() + Begin(column), 8);
    return value;
}

std::string_view TSqliteRow::Bytes(Integer column) const
{
    const TSqliteCellKind kind = Kind(column);
    if (kind != skText && kind != skBlob)
        return {};
    const Cardinal begin = Begin(column);
    return std::string_view(FBytes.data() + DataStart() + begin, End(column) - begin);
}

void TSqliteRow::SetCell(Integer column, TSqliteCellKind kind, std::string_view data)
{
    const std::size_t begin = DataStart() + Begin(column);
    const std::size_t end = DataStart() + End(column);
    FBytes.replace(begin, end - begin, data);
    FBytes[static_cast<std::size_t>(column)] = static_cast<char>(kind);
    const Cardinal delta = static_cast<Cardinal>(data.size()) -
                           static_cast<Cardinal>(end - begin); // wraps when shrinking
    if (delta == 0)
        return;
    char* const ends = FBytes.data() + FColumns;
    for (Integer c = column; c < FColumns; ++c) {
        Cardinal moved = 0;
        std::memcpy(&moved, ends + static_cast<std::size_t>(c) * 4, 4);
        moved += delta;
        std::memcpy(ends + static_cast<std::size_t>(c) * 4, &moved, 4);
    }
}

bool TSqliteRow::HasAbsent() const
{
    return std::memchr(FBytes.data(), skAbsent, static_cast<std::size_t>(FColumns)) != nullptr;
}

void TSqliteRow::CopyCell(Integer column, const TSqliteRow& from)
{
    const TSqliteCellKind kind = from.Kind(column);
    const Cardinal begin = from.Begin(column);
    SetCell(column, kind,
            std::string_view(from.FBytes.data() + from.DataStart() + begin, from.End(column) - begin));
}

void TSqliteRow::SetNull(Integer column)
{
    SetCell(column, skNull, {});
}

void TSqliteRow::SetInt64(Integer column, Int64 value)
{
    char data[8];
    std::memcpy(data, &value, 8);
    SetCell(column, skInteger, std::string_view(data, 8));
}

void TSqliteRow::SetDouble(Integer column, double value)
{
    char data[8];
    std::memcpy(data, &value, 8);
    SetCell(column, skFloat, std::string_view(data, 8));
}

void TSqliteRow::SetText(Integer column, std::string_view text)
{
    SetCell(column, skText, text);
}

void TSqliteRow::SetBlob(Integer column, std::string_view bytes)
{
    SetCell(column, skBlob, bytes);
}

namespace {

// A cell as TSqliteRow::Load reads it, before the row is written.
struct TCellRead {
    TSqliteCellKind Kind;
    Cardinal Size;    // of the bytes; 8 for a number
    const char* Data; // the text or blob, or the number's bytes in Number
    union {
        Int64 Whole;
        double Real;
    } Number;
};

// Room for the cells of a row of many columns, kept by the thread.
[[gnu::noinline]] TCellRead* ManyCellReads(Integer count)
{
    thread_local std::vector<TCellRead> many;
    many.resize(static_cast<std::size_t>(count));
    return many.data();
}

} // namespace

void TSqliteRow::Load(const TSqliteStatement& statement, Integer first, Integer count,
                      const TSqliteAffinity* affinities, Integer columns)
{
    // The cells are read first and the row is then written in one piece: a
    // block read loads a row this way for every row it reads. A cached row or
    // a record buffer is loaded over and over, so this rarely allocates.
    // A block of a few columns reads them into the stack.
    constexpr Integer FewColumns = 16;
    TCellRead few[FewColumns];
    TCellRead* const cells = count > FewColumns ? ManyCellReads(count) : few;
    sqlite3_stmt* const handle = statement.Handle();
    if (columns < 0)
        columns = sqlite3_column_count(handle);
    const Integer available = std::max(0, std::min(count, columns - first));
    std::size_t data = 0;
    for (Integer c = 0; c < count; ++c) {
        TCellRead& cell = cells[c];
        cell.Kind = skNull;
        cell.Size = 0;
        if (c >= available)
            continue;
        // One call a cell: the value's type, number and text are then read
        // off it (this connection is used by one thread only).
        sqlite3_value* const value = sqlite3_column_value(handle, first + c);
        // Bytes of a text or blob: a null text (out of memory) reads as Null.
        const auto held = [&](TSqliteCellKind kind, const void* bytes) {
            if (!bytes && kind == skText)
                return;
            cell.Kind = kind;
            cell.Data = static_cast<const char*>(bytes);
            cell.Size = static_cast<Cardinal>(sqlite3_value_bytes(value));
        };
        const auto number = [&](TSqliteCellKind kind) {
            cell.Kind = kind;
            cell.Data = reinterpret_cast<const char*>(&cell.Number);
            cell.Size = 8;
        };
        // A TEXT-affinity column holds text or Null (SQLite turns numbers
        // into text there), so it is read as text, as any reader would;
        // only a blob stays one there.
        if (affinities && affinities[c] == TSqliteAffinity::Text &&
            sqlite3_value_type(value) != SQLITE_BLOB) {
            held(skText, sqlite3_value_text(value));
        } else {
            switch (sqlite3_value_type(value)) {
            case SQLITE_INTEGER:
                cell.Number.Whole = sqlite3_value_int64(value);
                number(skInteger);
                break;
            case SQLITE_FLOAT:
                cell.Number.Real = sqlite3_value_double(value);
                number(skFloat);
                break;
            case SQLITE_TEXT:
                held(skText, sqlite3_value_text(value));
                break;
            case SQLITE_BLOB:
                held(skBlob, sqlite3_value_blob(value));
                break;
            default:
                break;
            }
        }
        data += cell.Size;
    }
    FColumns = count;
    FBytes.resize(DataStart() + data);
    char* const kinds = FBytes.data();
    char* const ends = kinds + count;
    char* const out = kinds + DataStart();
    Cardinal end = 0;
    for (Integer c = 0; c < count; ++c) {
        const TCellRead& cell = cells[c];
        kinds[c] = static_cast<char>(cell.Kind);
        if (cell.Size == 8) // a number, mostly: a copy of a known size
            std::memcpy(out + end, cell.Data, 8);
        else if (cell.Size != 0)
            std::memcpy(out + end, cell.Data, cell.Size);
        end += cell.Size;
        std::memcpy(ends + static_cast<std::size_t>(c) * 4, &end, 4);
    }
}

void TSqliteRow::Widen(const TSqliteRow& narrow, const std::vector<Integer>& columns, Integer count)
{
    // The columns not held cost a byte and an end offset each: the header
    // starts as all absent and the ends are filled a run at a time.
    FRowId = narrow.FRowId;
    FColumns = count;
    FBytes.assign(DataStart(), '\0');
    std::memset(FBytes.data(), skAbsent, static_cast<std::size_t>(count));
    FBytes.append(narrow.FBytes, narrow.DataStart());
    char* ends = FBytes.data() + count;
    Integer done = 0;
    Cardinal end = 0;
    for (std::size_t i = 0; i < columns.size() && i < static_cast<std::size_t>(narrow.FColumns); ++i) {
        const Integer c = columns[i];
        for (; done < c; ++done)
            std::memcpy(ends + static_cast<std::size_t>(done) * 4, &end, 4);
        FBytes[static_cast<std::size_t>(c)] = static_cast<char>(narrow.Kind(static_cast<Integer>(i)));
        end = narrow.End(static_cast<Integer>(i));
        std::memcpy(ends + static_cast<std::size_t>(c) * 4, &end, 4);
        done = c + 1;
    }
    for (; done < count; ++done)
        std::memcpy(ends + static_cast<std::size_t>(done) * 4, &end, 4);
}

void TSqliteRow::Project(const TSqliteRow& wide, const std::vector<Integer>& columns)
{
    FRowId = wide.FRowId;
    FColumns = static_cast<Integer>(columns.size());
    FBytes.assign(DataStart(), '\0');
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const Integer c = columns[i];
        const Cardinal begin = wide.Begin(c);
        FBytes.append(wide.FBytes, wide.DataStart() + begin, wide.End(c) - begin);
        FBytes[i] = static_cast<char>(wide.Kind(c));
        const Cardinal end = static_cast<Cardinal>(FBytes.size() - DataStart());
        std::memcpy(FBytes.data() + FColumns + i * 4, &end, 4);
    }
}

// ---- 2. Row id list ---------------------------------------------------------

std::size_t TSqliteRowIds::TChunk::LowerBound(Int64 rowId) const
{
    if (Ids.empty()) {
        if (rowId <= First)
            return 0;
        return rowId > Back() ? static_cast<std::size_t>(Size)
                              : static_cast<std::size_t>(rowId - First);
    }
    return static_cast<std::size_t>(std::lower_bound(Ids.begin(), Ids.end(), rowId) - Ids.begin());
}

void TSqliteRowIds::TChunk::SpellOut()
{
    if (!Ids.empty())
        return;
    Ids.reserve(std::max<std::size_t>(ChunkSize, static_cast<std::size_t>(Size)));
    for (Integer i = 0; i < Size; ++i)
        Ids.push_back(First + i);
}

void TSqliteRowIds::Clear()
{
    FChunks.clear();
    FStarts.clear();
    FCount = 0;
}

std::pair<std::size_t, std::size_t> TSqliteRowIds::Locate(Integer position) const
{
    // Walks ask for neighbouring positions: the chunk of the last answer first.
    if (FHint < FChunks.size() && FHint < FStarts.size() && position >= FStarts[FHint] &&
        position - FStarts[FHint] < FChunks[FHint].Size)
        return {FHint, static_cast<std::size_t>(position - FStarts[FHint])};
    const auto after = std::upper_bound(FStarts.begin(), FStarts.end(), position);
    const std::size_t chunk = static_cast<std::size_t>(after - FStarts.begin()) - 1;
    FHint = chunk;
    return {chunk, static_cast<std::size_t>(position - FStarts[chunk])};
}

Int64 TSqliteRowIds::At(Integer position) const
{
    if (position < 0 || position >= FCount)
        throw EListError(Format("List index out of bounds (%d)", {position}));
    const auto [chunk, offset] = Locate(position);
    return FChunks[chunk].At(offset);
}

void TSqliteRowIds::CopyRange(Integer first, Integer last, std::vector<Int64>& ids) const
{
    ids.clear();
    if (first > last)
        return;
    if (first < 0 || last >= FCount)
        throw EListError(Format("List index out of bounds (%d)", {first < 0 ? first : last}));
    ids.reserve(static_cast<std::size_t>(last - first + 1));
    auto [chunk, offset] = Locate(first);
    for (Integer left = last - first + 1; left > 0; ++chunk, offset = 0) {
        const TChunk& c = FChunks[chunk];
        const Integer take = std::min<Integer>(left, c.Size - static_cast<Integer>(offset));
        if (c.Ids.empty())
            for (Integer i = 0; i < take; ++i)
                ids.push_back(c.First + static_cast<Int64>(offset) + i);
        else
            ids.insert(ids.end(), c.Ids.begin() + static_cast<std::ptrdiff_t>(offset),
                       c.Ids.begin() + static_cast<std::ptrdiff_t>(offset) + take);
        left -= take;
    }
}

Integer TSqliteRowIds::LowerBound(Int64 rowId) const
{
    const auto chunk = std::lower_bound(FChunks.begin(), FChunks.end(), rowId,
                                        [](const TChunk& c, Int64 id) { return c.Back() < id; });
    if (chunk == FChunks.end())
        return FCount;
    const std::size_t index = static_cast<std::size_t>(chunk - FChunks.begin());
    return FStarts[index] + static_cast<Integer>(chunk->LowerBound(rowId));
}

Integer TSqliteRowIds::IndexOf(Int64 rowId) const
{
    const Integer position = LowerBound(rowId);
    return position < FCount && At(position) == rowId ? position : -1;
}

Integer TSqliteRowIds::Insert(Int64 rowId)
{
    if (FChunks.empty() || rowId > FChunks.back().Back()) {
        Append(rowId);
        return FCount - 1;
    }
    auto chunk = std::lower_bound(FChunks.begin(), FChunks.end(), rowId,
                                  [](const TChunk& c, Int64 id) { return c.Back() < id; });
    const std::size_t index = static_cast<std::size_t>(chunk - FChunks.begin());
    const std::size_t offset = chunk->LowerBound(rowId);
    chunk->SpellOut();
    chunk->Ids.insert(chunk->Ids.begin() + static_cast<std::ptrdiff_t>(offset), rowId);
    ++chunk->Size;
    if (chunk->Ids.size() >= 2 * ChunkSize) {
        TChunk upper;
        upper.Ids.assign(chunk->Ids.begin() + ChunkSize, chunk->Ids.end());
        upper.Size = static_cast<Integer>(upper.Ids.size());
        chunk->Ids.resize(ChunkSize);
        chunk->Size = static_cast<Integer>(ChunkSize);
        FChunks.insert(FChunks.begin() + static_cast<std::ptrdiff_t>(index) + 1, std::move(upper));
    }
    RebuildStarts(index);
    return FStarts[index] + static_cast<Integer>(offset);
}

void TSqliteRowIds::Erase(Integer position)
{
    if (position < 0 || position >= FCount)
        throw EListError(Format("List index out of bounds (%d)", {position}));
    const auto [index, offset] = Locate(position);
    TChunk& chunk = FChunks[index];
    // Either end of a dense chunk leaves it dense (deleting from the front
    // or the back is the common case).
    if (chunk.Ids.empty() && offset == 0) {
        if (chunk.Size > 1) // else the chunk goes: First may be 2^63-1
            ++chunk.First;
    } else if (!chunk.Ids.empty() || offset + 1 != static_cast<std::size_t>(chunk.Size)) {
        chunk.SpellOut();
        chunk.Ids.erase(chunk.Ids.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    if (--chunk.Size == 0)
        FChunks.erase(FChunks.begin() + static_cast<std::ptrdiff_t>(index));
    RebuildStarts(index);
}

void TSqliteRowIds::Append(Int64 rowId)
{
    if (FChunks.empty() || FChunks.back().Size >= static_cast<Integer>(ChunkSize)) {
        FChunks.push_back(TChunk{rowId, 1, {}});
        FStarts.push_back(FCount);
    } else {
        TChunk& last = FChunks.back();
        if (!last.Ids.empty() || rowId - 1 != last.Back()) {
            last.SpellOut();
            last.Ids.push_back(rowId);
        }
        ++last.Size;
    }
    ++FCount;
}

void TSqliteRowIds::AppendRun(Int64 first, Integer count)
{
    // Topping up a dense last chunk keeps it dense; the rest goes into
    // dense chunks of their own. The run may end at 2^63-1: each step starts
    // at first + done, never past its last rowid.
    for (Integer done = 0; done < count;) {
        const Int64 next = first + done;
        const Integer left = count - done;
        if (!FChunks.empty() && FChunks.back().Ids.empty() &&
            FChunks.back().Size < static_cast<Integer>(ChunkSize) &&
            FChunks.back().Back() == next - 1) {
            TChunk& last = FChunks.back();
            const Integer taken = std::min(left, static_cast<Integer>(ChunkSize) - last.Size);
            last.Size += taken;
            FCount += taken;
            done += taken;
            continue;
        }
        if (!FChunks.empty() && FChunks.back().Size < static_cast<Integer>(ChunkSize)) {
            Append(next); // spells out a chunk that does not run on
            ++done;
            continue;
        }
        const Integer size = std::min(left, static_cast<Integer>(ChunkSize));
        FChunks.push_back(TChunk{next, size, {}});
        FStarts.push_back(FCount);
        FCount += size;
        done += size;
    }
}

void TSqliteRowIds::RebuildStarts(std::size_t fromChunk)
{
    FStarts.resize(FChunks.size());
    for (std::size_t i = fromChunk; i < FChunks.size(); ++i)
        FStarts[i] = i == 0 ? 0 : FStarts[i - 1] + FChunks[i - 1].Size;
    FCount = FChunks.empty() ? 0 : FStarts.back() + FChunks.back().Size;
}

std::size_t TSqliteRowIds::MemoryUsed() const
{
    std::size_t bytes = FStarts.capacity() * sizeof(Integer) + FChunks.capacity() * sizeof(TChunk);
    for (const TChunk& chunk : FChunks)
        bytes += chunk.Ids.capacity() * sizeof(Int64);
    return bytes;
}

// ---- 3. Column types --------------------------------------------------------

TSqliteAffinity SqliteAffinityOf(const String& declaredType)
{
    const String type = UpperCase(declaredType);
    const auto has = [&](const char* word) { return type.find(word) != String::npos; };
    if (has("INT"))
        return TSqliteAffinity::Integer;
    if (has("CHAR") || has("CLOB") || has("TEXT"))
        return TSqliteAffinity::Text;
    if (has("BLOB") || Trim(type).empty())
        return TSqliteAffinity::Blob;
    if (has("REAL") || has("FLOA") || has("DOUB"))
        return TSqliteAffinity::Real;
    return TSqliteAffinity::Numeric;
}

TSqliteColumnType SqliteColumnTypeOf(const String& declaredType, Integer& size)
{
    const String type = UpperCase(declaredType);
    size = 0;
    const std::size_t open = type.find('(');
    if (open != String::npos) {
        Integer value = 0;
        for (std::size_t i = open + 1; i < type.size() && type[i] >= '0' && type[i] <= '9'; ++i)
            value = std::min(value * 10 + (type[i] - '0'), 1 << 24);
        size = value;
    }
    const auto has = [&](const char* word) { return type.find(word) != String::npos; };
    // SQLite's affinity order (INT before text, text before the rest), with the
    // Boolean and date names it would read as numeric pulled out first.
    if (has("BOOL") || type == "BIT" || has("YESNO"))
        return TSqliteColumnType::Boolean;
    if (has("INT")) {
        if (has("BIG") || has("INT8") || has("INT64") || has("LARGE"))
            return TSqliteColumnType::LargeInt;
        if (has("SMALL") || has("TINY") || has("INT2"))
            return TSqliteColumnType::SmallInt;
        return TSqliteColumnType::Integer;
    }
    if (has("CHAR") || has("CLOB") || has("TEXT") || has("STRING"))
        return TSqliteColumnType::Text;
    if (has("DATETIME") || has("TIMESTAMP"))
        return TSqliteColumnType::DateTime;
    if (has("DATE"))
        return TSqliteColumnType::Date;
    if (has("TIME"))
        return TSqliteColumnType::Time;
    if (has("BLOB") || has("BINARY") || has("IMAGE"))
        return TSqliteColumnType::Blob;
    if (has("MONEY") || has("CURRENCY"))
        return TSqliteColumnType::Currency;
    if (has("REAL") || has("FLOA") || has("DOUB") || has("NUMERIC") || has("DECIMAL") ||
        has("NUMBER"))
        return TSqliteColumnType::Float;
    // No declared type: SQLite keeps any value; it is shown as text.
    return TSqliteColumnType::Text;
}

// ---- 4. The table -----------------------------------------------------------

namespace {

// Rows are read with "SELECT rowid, *", which SQLite prepares again when
// another connection drops, renames or adds a column: read by position, the
// values would then stand under the wrong names. Answers, per table column,
// its result column (-1 when gone); empty while they are the table's own.
std::vector<Integer> SqliteResultColumnMap(const TSqliteStatement& select,
                                           const std::vector<TSqliteColumn>& columns)
{
    const Integer count = static_cast<Integer>(columns.size());
    bool same = select.ColumnCount() == count + 1;
    for (Integer c = 0; same && c < count; ++c)
        same = select.ColumnName(c + 1) == columns[static_cast<std::size_t>(c)].Name;
    if (same)
        return {};
    std::vector<Integer> map(columns.size(), -1);
    for (Integer r = 1; r < select.ColumnCount(); ++r) {
        const String name = select.ColumnName(r);
        for (Integer c = 0; c < count; ++c)
            if (map[static_cast<std::size_t>(c)] < 0 &&
                SameText(name, columns[static_cast<std::size_t>(c)].Name)) {
                map[static_cast<std::size_t>(c)] = r;
                break;
            }
    }
    return map;
}

// The statement's current row through such a map; a gone column reads Null.
void SqliteLoadMapped(TSqliteRow& row, const TSqliteStatement& select,
                      const std::vector<Integer>& map)
{
    row = TSqliteRow(static_cast<Integer>(map.size()));
    for (std::size_t c = 0; c < map.size(); ++c) {
        const Integer r = map[c];
        const Integer column = static_cast<Integer>(c);
        switch (r < 0 ? SQLITE_NULL : select.ColumnType(r)) {
        case SQLITE_INTEGER:
            row.SetInt64(column, select.ColumnInt64(r));
            break;
        case SQLITE_FLOAT:
            row.SetDouble(column, select.ColumnDouble(r));
            break;
        case SQLITE_TEXT:
            row.SetText(column, select.ColumnText(r));
            break;
        case SQLITE_BLOB:
            row.SetBlob(column, select.ColumnBlob(r));
            break;
        default:
            break;
        }
    }
}

} // namespace

TSqliteTable::TSqliteTable(TSqliteDatabase& database, const String& tableName)
    : FDatabase(database), FTableName(tableName), FQuotedName(SqliteQuoteName(tableName))
{
    ReadColumns();
    FMissingRow = TSqliteRow(static_cast<Integer>(FColumns.size()));
    FReadColumns.assign(FColumns.size(), true);
    FUsedColumns.assign(FColumns.size(), false);
}

TSqliteTable::~TSqliteTable()
{
    CancelCountAside();
}

void TSqliteTable::ReadColumns()
{
    // Preparing a query of the table gives SQLite's own words for a missing
    // table ("no such table: DataTab") or one without row ids; the message
    // names the file, as the database's open errors do. Its result
    // columns are the ones rows are read with, generated columns included.
    // A column may take the name rowid (or _rowid_, oid): SQLite then reads
    // the column under it, so the rows are addressed by a name no column
    // takes. The station's tables take none: their SQL stays as it was.
    std::unique_ptr<TSqliteStatement> probe;
    try {
        TSqliteStatement columns(FDatabase, "SELECT * FROM " + FQuotedName);
        const auto taken = [&](const char* name) {
            for (Integer c = 0; c < columns.ColumnCount(); ++c)
                if (SameText(columns.ColumnName(c), name))
                    return true;
            return false;
        };
        FRowId.clear();
        for (const char* name : {"rowid", "_rowid_", "oid"})
            if (FRowId.empty() && !taken(name))
                FRowId = name;
        if (FRowId.empty())
            throw ESqliteError(SSqliteTableRowIdTaken, SQLITE_ERROR);
        probe = std::make_unique<TSqliteStatement>(FDatabase, RangeSql("*"));
    } catch (const ESqliteError& e) {
        throw ESqliteError(Format(SSqliteTableCannotOpen, {FTableName, FDatabase.GetFileName(),
                                                    e.GetMessage()}),
                           e.GetErrorCode());
    }
    for (Integer c = 1; c < probe->ColumnCount(); ++c) {
        TSqliteColumn column;
        column.Name = probe->ColumnName(c);
        column.DeclaredType = probe->ColumnDeclType(c);
        column.Type = SqliteColumnTypeOf(column.DeclaredType, column.Size);
        column.Affinity = SqliteAffinityOf(column.DeclaredType);
        column.Generated = true; // until table_xinfo lists it as a stored column
        FAffinities.push_back(column.Affinity);
        FColumns.push_back(std::move(column));
    }
    // cid, name, type, notnull, dflt_value, pk, hidden (2, 3: generated)
    TSqliteStatement info(FDatabase, "PRAGMA table_xinfo(" + FQuotedName + ")");
    Integer keyColumns = 0;
    while (info.Step()) {
        // Listed in column order: the column at cid is the one named, unless
        // hidden columns shift them.
        const String name(info.ColumnText(1));
        const Int64 cid = info.ColumnInt64(0);
        const Integer index =
            cid >= 0 && cid < static_cast<Int64>(FColumns.size()) &&
                    FColumns[static_cast<std::size_t>(cid)].Name == name
                ? static_cast<Integer>(cid)
                : ColumnIndex(name);
        if (index < 0)
            continue;
        TSqliteColumn& column = FColumns[static_cast<std::size_t>(index)];
        column.NotNull = info.ColumnInt64(3) != 0;
        column.HasDefault = info.ColumnType(4) != SQLITE_NULL;
        column.PrimaryKey = info.ColumnInt64(5) != 0;
        column.Generated = info.ColumnInt64(6) >= 2;
        keyColumns += column.PrimaryKey ? 1 : 0;
    }
    // A single INTEGER PRIMARY KEY column is the rowid under another name.
    for (TSqliteColumn& column : FColumns)
        column.RowIdAlias = keyColumns == 1 && column.PrimaryKey &&
                            UpperCase(Trim(column.DeclaredType)) == "INTEGER";
    // The probe reads the rows, with every column, until fewer are used.
    FRunStatement.reset();
    FSparseStatement.reset();
    FRangeNames = "*";
    FRangeStatement = std::move(probe);
    FRangeColumns.assign(FColumns.size(), true);
}

bool TSqliteTable::RowsChangeBehind()
{
    // Triggers and generated columns change rows behind the statements;
    // asked at the first write, which a table that is only read never does.
    if (!FRowsChangeBehind) {
        TSqliteStatement triggers(FDatabase,
                                  "SELECT count(*) FROM sqlite_master "
                                  "WHERE type = 'trigger' AND tbl_name = ?1 COLLATE NOCASE");
        triggers.BindText(0, FTableName);
        bool changed = triggers.Step() && triggers.ColumnInt64(0) > 0;
        for (const TSqliteColumn& column : FColumns)
            changed = changed || column.Generated;
        FRowsChangeBehind = changed;
    }
    return *FRowsChangeBehind;
}

// Whether the file now holds exactly `values`, so that reading the row back
// can be skipped: each written value is of the kind its column's affinity
// keeps, and on insert each column not written is Null without a default.
bool TSqliteTable::StoredAsWritten(const TSqliteRow& values, const std::vector<bool>& written,
                                   bool insert) const
{
    if (values.ColumnCount() != static_cast<Integer>(FColumns.size()) ||
        const_cast<TSqliteTable*>(this)->RowsChangeBehind())
        return false;
    for (std::size_t i = 0; i < FColumns.size(); ++i) {
        const TSqliteColumn& column = FColumns[i];
        const TSqliteCellKind kind = values.Kind(static_cast<Integer>(i));
        if (i >= written.size() || !written[i]) {
            if (insert && (kind != skNull || column.HasDefault || column.RowIdAlias))
                return false;
            continue;
        }
        const TSqliteAffinity affinity = column.Affinity;
        bool kept = false;
        switch (kind) {
        case skNull:
            kept = !column.RowIdAlias; // a Null rowid is given one
            break;
        case skBlob:
            kept = true;
            break;
        case skText:
            kept = affinity == TSqliteAffinity::Text || affinity == TSqliteAffinity::Blob;
            break;
        case skInteger:
            kept = affinity != TSqliteAffinity::Text && affinity != TSqliteAffinity::Real;
            break;
        case skFloat:
            kept = affinity == TSqliteAffinity::Real || affinity == TSqliteAffinity::Blob;
            break;
        case skAbsent:
            break;
        }
        if (!kept)
            return false;
    }
    return true;
}

Integer TSqliteTable::ColumnIndex(const String& name) const
{
    for (std::size_t i = 0; i < FColumns.size(); ++i)
        if (SameText(FColumns[i].Name, name))
            return static_cast<Integer>(i);
    return -1;
}

void TSqliteTable::RefuseView()
{
    // A view prepares as a table does, but its rowids read as Null, so it
    // looks like a table without rows. The name is looked up where SQLite
    // finds it first: the temporary schema, then the file's.
    TSqliteStatement kind(FDatabase,
                          "SELECT type FROM sqlite_temp_master WHERE name = ?1 COLLATE NOCASE "
                          "AND type IN ('table', 'view') UNION ALL "
                          "SELECT type FROM sqlite_master WHERE name = ?1 COLLATE NOCASE "
                          "AND type IN ('table', 'view') LIMIT 1");
    kind.BindText(0, FTableName);
    if (kind.Step() && kind.ColumnText(0) == "view")
        throw ESqliteError(Format(SSqliteTableCannotOpen,
                                  {FTableName, FDatabase.GetFileName(), SSqliteTableIsView}),
                           SQLITE_ERROR);
}

void TSqliteTable::Load()
{
    DropSearchCells();
    CancelCountAside(); // it counted the old snapshot
    FListedStamp.reset();
    // The row set ends at the largest rowid now: finding it is one descent
    // of the table's tree, however many rows there are.
    TSqliteStatement last(FDatabase, "SELECT max(" + FRowId + ") FROM " + FQuotedName);
    const bool any = last.Step() && last.ColumnType(0) != SQLITE_NULL;
    // While the file keeps the state this read found, the rowids listed from
    // now on are exactly the rows it holds. Not in a transaction, whose
    // rollback would take rows away unseen.
    if (!FDatabase.InTransaction())
        FListedStamp = ReadStamp();
    const Int64 lastRowId = any ? last.ColumnInt64(0) : 0;
    if (!any)
        RefuseView();
    FBlocks.clear();
    FRowIds.Clear();
    FLastPosition = -1;
    FFilledFirst = FFilledEnd = -1;
    FReadColumns.assign(FColumns.size(), true);
    FSnapshotLast = lastRowId;
    FReadAny = false;
    FAllRead = !any;
    FAskedCountAside = false;
}

void TSqliteTable::ReadRowIds(Integer count)
{
    if (count < 0) {
        if (FCountAside)
            TakeCountAside(-1);
        while (!FAllRead)
            ReadRowIdSlice(CountSliceRows);
        return;
    }
    // Each read takes at least as many as are listed (from 64 up to 65,536),
    // so stepping through the table costs a few statements, not one a row.
    const Integer listed = FRowIds.Count();
    if (!FAllRead)
        ReadRowIdSlice(std::max<Int64>(Int64(count) - listed, std::clamp(listed, 64, 65536)));
}

// ---- The count aside ----
//
// count(*) reads only the leaf pages' cell counts: stepping through the rows
// costs a fifth more. So the count runs as count(*) on a connection of its
// own, in a read transaction of its own, while this thread goes on; the
// rowids not read yet are then listed as they were in that transaction
// (rows are listed as they are when read): every rowid between the table's
// smallest and largest when the count says none is missing, else the rowids
// read there. Outside a transaction, whose changes that reader would not
// see. In both journal modes, so that no step of the count reads the file on
// the caller's thread, whose wait for the disk no slice could bound; in
// rollback mode, where the reader's lock holds up writers, this connection's
// first write stops it (TSqliteDatabase::SetReaderAside).

struct TSqliteTable::TCountAside {
    std::mutex Lock;
    std::condition_variable Finished;
    std::thread Thread;
    sqlite3* Db = nullptr;  // while counting, for an interrupt
    bool Cancelled = false;
    bool Done = false;
    bool Ok = false;        // the figures below hold
    Int64 First = 0, Last = 0, Count = 0;
    std::vector<Int64> RowIds; // when some are missing: those up to the snapshot's end
};

namespace {

void CountAside(const std::shared_ptr<TSqliteTable::TCountAside>& job, const String& file,
                bool readOnly, const String& quotedName, const String& rowId, Int64 snapshotLast)
{
    sqlite3* db = nullptr;
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) |
                      SQLITE_OPEN_PRIVATECACHE | SQLITE_OPEN_NOMUTEX;
    bool ok = sqlite3_open_v2(file.c_str(), &db, flags, nullptr) == SQLITE_OK;
    {
        std::lock_guard<std::mutex> guard(job->Lock);
        if (job->Cancelled)
            ok = false;
        else
            job->Db = db;
    }
    Int64 first = 0, last = 0, count = -1;
    std::vector<Int64> rowIds;
    const auto query = [&](const String& sql, const auto& row) {
        sqlite3_stmt* statement = nullptr;
        ok = ok && sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK;
        int code = SQLITE_DONE;
        while (ok && (code = sqlite3_step(statement)) == SQLITE_ROW)
            row(statement);
        ok = ok && code == SQLITE_DONE;
        sqlite3_finalize(statement);
    };
    if (ok) {
        sqlite3_busy_timeout(db, 1000);
        ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
        query("SELECT (SELECT min(" + rowId + ") FROM " + quotedName + "), (SELECT max(" + rowId +
                  ") FROM " + quotedName + "), (SELECT count(*) FROM " + quotedName + ")",
              [&](sqlite3_stmt* statement) {
                  first = sqlite3_column_int64(statement, 0);
                  last = sqlite3_column_int64(statement, 1);
                  count = sqlite3_column_int64(statement, 2);
              });
        if (ok && count > 0 && static_cast<UInt64>(count) - 1 != SqliteRowIdDistance(first, last))
            query("SELECT " + rowId + " FROM " + quotedName + " WHERE " + rowId +
                      " <= " + std::to_string(snapshotLast) + " ORDER BY " + rowId,
                  [&](sqlite3_stmt* statement) {
                      rowIds.push_back(sqlite3_column_int64(statement, 0));
                  });
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    {
        std::lock_guard<std::mutex> guard(job->Lock);
        job->Db = nullptr;
    }
    // Closed before the count is handed over: closing frees the connection's
    // pages, which the thread taking the count would otherwise wait for.
    sqlite3_close(db);
    {
        std::lock_guard<std::mutex> guard(job->Lock);
        job->Ok = ok && count >= 0;
        job->First = first;
        job->Last = last;
        job->Count = count;
        job->RowIds = std::move(rowIds);
        job->Done = true;
    }
    job->Finished.notify_all();
}

} // namespace

bool TSqliteTable::StartCountAside()
{
    if (FDatabase.InTransaction() || FDatabase.GetFileName().empty())
        return false;
    const bool wal = SameText(FDatabase.GetJournalMode(), "wal");
    if (FCountEnding.joinable())
        FCountEnding.join();
    auto job = std::make_shared<TCountAside>();
    try {
        job->Thread = std::thread(CountAside, job, FDatabase.GetFileName(), FDatabase.GetReadOnly(),
                                  FQuotedName, FRowId, FSnapshotLast);
    } catch (const std::system_error&) {
        return false; // no thread to be had: count here
    }
    FCountAside = std::move(job);
    // In rollback mode (a file this program has not written yet) the count's
    // read lock would hold up this connection's writes and its switch to
    // WAL: the first write stops the count, and the next step starts it anew.
    if (!wal)
        FDatabase.SetReaderAside(this, [this] {
            CancelCountAside();
            FAskedCountAside = false;
        });
    return true;
}

bool TSqliteTable::CountAsideDone(Integer waitMs) const
{
    TCountAside& job = *FCountAside;
    std::unique_lock<std::mutex> guard(job.Lock);
    const auto done = [&] { return job.Done; };
    if (waitMs < 0)
        job.Finished.wait(guard, done);
    else
        job.Finished.wait_for(guard, std::chrono::milliseconds(waitMs), done);
    return job.Done;
}

bool TSqliteTable::TakeCountAside(Integer waitMs)
{
    const std::shared_ptr<TCountAside> job = FCountAside;
    if (!CountAsideDone(waitMs))
        return false;
    // Joined later: the thread may yet wait for a processor to end, which a
    // loaded machine makes last tens of milliseconds; a step does not wait.
    FCountEnding = std::move(job->Thread);
    FCountAside.reset();
    FDatabase.SetReaderAside(this, {});
    if (!job->Ok || FAllRead)
        return true; // read here instead
    const Int64 from = FReadAny ? FReadThrough + 1 : std::numeric_limits<Int64>::min();
    if (job->Count > 0 && job->RowIds.empty()) {
        const Int64 first = std::max(from, job->First);
        const Int64 last = std::min(FSnapshotLast, job->Last);
        if (first <= last)
            FRowIds.AppendRun(first, static_cast<Integer>(last - first + 1));
    } else {
        for (const Int64 rowId : job->RowIds)
            if (rowId >= from && rowId <= FSnapshotLast)
                FRowIds.Append(rowId);
    }
    FReadThrough = FSnapshotLast;
    FReadAny = true;
    FAllRead = true;
    return true;
}

void TSqliteTable::CancelCountAside()
{
    if (FCountEnding.joinable())
        FCountEnding.join();
    if (!FCountAside)
        return;
    {
        std::lock_guard<std::mutex> guard(FCountAside->Lock);
        FCountAside->Cancelled = true;
        if (FCountAside->Db)
            sqlite3_interrupt(FCountAside->Db);
    }
    FCountAside->Thread.join();
    FCountAside.reset();
    FDatabase.SetReaderAside(this, {});
}

bool TSqliteTable::ReadRowIdsStep()
{
    if (FAllRead)
        return true;
    // The first step only asks for the journal and starts the count aside
    // where it can: events go on meanwhile.
    if (!FAskedCountAside) {
        FAskedCountAside = true;
        StartCountAside();
        return false;
    }
    // A key waits for the step under way and the next one or two (the event
    // loop takes input in between two steps and hands it on in a later
    // turn), so a step holds the caller for a few milliseconds at most:
    // the wait for the count aside, or, where none runs (in a transaction,
    // no thread to be had), short reads here until the time is spent.
    if (FCountAside) {
        // Listing what it found (every rowid, where rows are missing) is a
        // step's work of its own.
        if (!CountAsideDone(0)) {
            CountAsideDone(CountStepMs);
            return false;
        }
        TakeCountAside(0);
    }
    const auto start = std::chrono::steady_clock::now();
    for (Integer listed = 0; !FAllRead && listed < CountSliceRows; listed += CountReadRows) {
        ReadRowIdSlice(CountReadRows);
        if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(CountStepMs))
            break;
    }
    return FAllRead;
}

void TSqliteTable::ReadRowIdSlice(Int64 rows)
{
    // A count aside is not waited for: what it lists when its step takes it
    // joins after what is read here.
    if (FAllRead || rows <= 0)
        return;
    // The first read finds where the rows start (rows are listed as they
    // are when read); after it, a range whose every rowid is there (a table
    // never deleted from is nothing else) is counted, not read: counting
    // steps through the rows without handing each one out.
    const Int64 from = FReadAny ? FReadThrough + 1 : std::numeric_limits<Int64>::min();
    if (FReadAny) {
        const Int64 to = SqliteRowIdDistance(from, FSnapshotLast) < static_cast<UInt64>(rows)
                             ? FSnapshotLast
                             : from + rows - 1;
        TSqliteStatement& count =
            StatementFor(FRangeCountStatement, "SELECT count(*) FROM " + FQuotedName + " WHERE " +
                                                   FRowId + " BETWEEN ?1 AND ?2");
        count.BindInt64(0, from);
        count.BindInt64(1, to);
        const Int64 present = count.Step() ? count.ColumnInt64(0) : 0;
        count.Reset();
        if (present == to - from + 1) {
            FRowIds.AppendRun(from, static_cast<Integer>(present));
            FReadThrough = to;
            FAllRead = to == FSnapshotLast;
            return;
        }
    }
    TSqliteStatement& select = StatementFor(
        FRowIdStatement, "SELECT " + FRowId + " FROM " + FQuotedName + " WHERE " + FRowId +
                             " >= ?1 AND " + FRowId + " <= ?2 ORDER BY " + FRowId + " LIMIT ?3");
    Int64 read = 0;
    try {
        select.BindInt64(0, from);
        select.BindInt64(1, FSnapshotLast);
        select.BindInt64(2, rows);
        while (select.Step()) {
            const Int64 rowId = sqlite3_column_int64(select.Handle(), 0);
            FRowIds.Append(rowId);
            FReadThrough = rowId;
            FReadAny = true;
            ++read;
        }
        select.Reset();
    } catch (...) {
        select.Reset(); // what was read stays listed; the next read goes on from there
        throw;
    }
    if (read < rows || FReadThrough == FSnapshotLast)
        FAllRead = true;
}

Integer TSqliteTable::RowCount()
{
    ReadRowIds(-1);
    return FRowIds.Count();
}

bool TSqliteTable::ListsRow(Integer position)
{
    if (position < 0)
        return false;
    if (position >= FRowIds.Count() && !FAllRead) {
        // A walk onward at the end of the rowids listed reads its next block
        // from there, listing the rowids as it goes: the file is read once,
        // not once to list the rows and once more to read them.
        if (position == FRowIds.Count() && position == FFilledEnd && FLastPosition == position - 1)
            FetchBlock(position);
        else
            ReadRowIds(position + 1);
    }
    return position < FRowIds.Count();
}

Int64 TSqliteTable::RowIdAt(Integer position)
{
    if (!HasRow(position))
        throw EListError(Format("List index out of bounds (%d)", {position}));
    return FRowIds.At(position);
}

Integer TSqliteTable::IndexOfRowId(Int64 rowId)
{
    if (!FAllRead && rowId > FSnapshotLast)
        return -1; // beyond the snapshot, and this table has inserted nothing yet
    // A walk asks for the row it read last.
    if (FLastPosition >= 0 && FLastPosition < FRowIds.Count() && FRowIds.At(FLastPosition) == rowId)
        return FLastPosition;
    while (!FAllRead && (!FReadAny || FReadThrough < rowId))
        ReadRowIds(FRowIds.Count() + 1);
    return FRowIds.IndexOf(rowId);
}

Integer TSqliteTable::LowerBoundOfRowId(Int64 rowId)
{
    while (!FAllRead && (!FReadAny || FReadThrough < rowId))
        ReadRowIds(FRowIds.Count() + 1);
    const Integer position = FRowIds.LowerBound(rowId);
    // Rowids not read yet are all above rowId: the next one is the answer.
    HasRow(position);
    return position;
}

TSqliteStatement& TSqliteTable::StatementFor(std::unique_ptr<TSqliteStatement>& slot,
                                             const String& sql)
{
    if (!slot)
        slot = std::make_unique<TSqliteStatement>(FDatabase, sql);
    return *slot;
}

const TSqliteRow& TSqliteTable::Row(Integer position)
{
    const TRowAsRead read = RowAsRead(position);
    if (!read.Read)
        return read.Row;
    FWideRow.Widen(read.Row, read.Read->Columns, static_cast<Integer>(FColumns.size()));
    return FWideRow;
}

TSqliteTable::TRowAsRead TSqliteTable::RowAsReadFetched(Integer position)
{
    if (!HasRow(position))
        throw EListError(Format("List index out of bounds (%d)", {position}));
    TRowBlock& block = FetchBlock(position);
    FLastPosition = position;
    return {block.Rows[static_cast<std::size_t>(position - block.First)], block.Read};
}

TSqliteTable::TRowBlock& TSqliteTable::FetchBlock(Integer position)
{
    ++FUseCounter;
    // A walk asks the block it asked last, row after row: that one first.
    const auto holds = [position](const TRowBlock& block) {
        return position >= block.First &&
               position < block.First + static_cast<Integer>(block.Rows.size());
    };
    if (FLastBlock < FBlocks.size() && holds(FBlocks[FLastBlock])) {
        FBlocks[FLastBlock].LastUse = FUseCounter;
        return FBlocks[FLastBlock];
    }
    for (std::size_t i = 0; i < FBlocks.size(); ++i)
        if (holds(FBlocks[i])) {
            FBlocks[i].LastUse = FUseCounter;
            FLastBlock = i;
            return FBlocks[i];
        }
    // Read ahead in the direction of travel: backwards after a step back. A
    // jump reads a few rows; each block that carries on from the last one
    // read reads twice as many, up to BlockRows.
    const bool backwards = FLastPosition >= 0 && position < FLastPosition;
    const bool onward = backwards ? position + 1 == FFilledFirst : position == FFilledEnd;
    FReadAhead = onward ? std::min(2 * FReadAhead, ReadAheadLimit()) : FirstBlockRows;
    const Integer first = backwards ? std::max(0, position - FReadAhead + 1) : position;
    // A block past the rowids listed (ListsRow) lists them as it reads.
    const bool listing = position == FRowIds.Count();
    Integer last = position;
    if (listing)
        last = position + FReadAhead - 1;
    else if (!backwards) {
        // Onward, the rowids are not listed ahead of the block: the next
        // block, past them, lists them as it reads.
        const Integer end = position + FReadAhead - 1;
        const bool pastListed = onward && end >= FRowIds.Count();
        last = pastListed || !HasRow(end) ? FRowIds.Count() - 1 : end;
    }
    FFilledFirst = first;
    FFilledEnd = last + 1;
    TRowBlock* slot = nullptr;
    if (onward && !backwards && FReadAhead >= ReadAheadLimit() && FLastBlock < FBlocks.size()) {
        // A long walk onward reads into the block it leaves: the rows it
        // writes are then still in the processor's cache, not the oldest
        // of the blocks kept, and the blocks read before the walk stay.
        slot = &FBlocks[FLastBlock];
    } else if (static_cast<Integer>(FBlocks.size()) < CacheBlocks) {
        slot = &FBlocks.emplace_back();
    } else {
        slot = &*std::min_element(
            FBlocks.begin(), FBlocks.end(),
            [](const TRowBlock& a, const TRowBlock& b) { return a.LastUse < b.LastUse; });
    }
    slot->LastUse = FUseCounter;
    FLastBlock = static_cast<std::size_t>(slot - FBlocks.data());
    FillBlock(*slot, first, last, listing);
    if (listing)
        FFilledEnd = first + static_cast<Integer>(slot->Rows.size());
    return *slot;
}

// Each statement costs a seek and a read transaction of its own (the file's
// locks, its header read again, a look for a journal: a few system calls):
// a walk over a few columns reads long blocks, as many cells as BlockRows
// whole rows, and a walk over a table of a few columns at least
// WalkBlockCells cells. 128 rows of two columns made a read transaction for
// every 256 cells, a seventh of a narrow table's copy.
Integer TSqliteTable::ReadAheadLimit() const
{
    constexpr std::ptrdiff_t WalkBlockCells = 2048;
    const std::vector<bool>& next = FAnyUsed && !FColumnGone ? FUsedColumns : FReadColumns;
    const auto read = std::max<std::ptrdiff_t>(std::count(next.begin(), next.end(), true), 1);
    const auto columns = std::max<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(FColumns.size()), 1);
    const std::ptrdiff_t rows = std::max(BlockRows * columns, WalkBlockCells) / read;
    return static_cast<Integer>(std::clamp<std::ptrdiff_t>(rows, BlockRows, NarrowBlockRows));
}

// A caller's rows spanning this many rowids a row or more are read by rowid:
// a row found by its rowid costs about what stepping a few rows does.
constexpr Int64 SparseSpan = 4;

void TSqliteTable::FillRowsOf(TRowBlock& block, Integer first, const std::vector<Int64>& ids)
{
    if (ids.empty()) {
        block.First = first;
        block.Rows.clear();
        return;
    }
    FBlockIds = ids;
    FillRows(block, first, first + static_cast<Integer>(ids.size()) - 1, TBlockRows::Given);
}

void TSqliteTable::FillRows(TRowBlock& block, Integer first, Integer last, TBlockRows rows)
{
    const bool listing = rows == TBlockRows::Listing;
    // Every position gets a row, read or missing; the block's rows are
    // loaded over, keeping their storage.
    block.First = first;
    block.Rows.resize(static_cast<std::size_t>(last - first + 1));
    TSqliteStatement* prepared = nullptr;
    try {
        // Preparing the columns to read fails when one is gone.
        prepared = &RangeStatement();
    } catch (const ESqliteError&) {
        block.Rows.clear();
        if (!ReadColumnGone())
            throw;
        FillRows(block, first, last, rows);
        return;
    }
    TSqliteStatement* select = prepared; // the statement stepped
    // A block of a few columns keeps only them: a row copied out of it costs
    // what was read, not a header for every column.
    block.Read = FRangeRead;
    const Integer columns =
        FRangeRead ? static_cast<Integer>(FRangeRead->Columns.size()) : static_cast<Integer>(FColumns.size());
    const TSqliteAffinity* affinities =
        FRangeRead ? FRangeRead->Affinities.data() : FAffinities.data();
    try {
        if (rows == TBlockRows::Listed)
            FRowIds.CopyRange(first, last, FBlockIds);
        const Integer count = last - first + 1;
        const UInt64 span = listing ? 0 : SqliteRowIdDistance(FBlockIds.front(), FBlockIds.back());
        // The rows from the first rowid on are the block's: the table lists
        // every row, and a caller's consecutive rowids leave no row between.
        const bool run = rows == TBlockRows::Listed ||
                         (rows == TBlockRows::Given && span == static_cast<UInt64>(count - 1));
        if (run && !FRangeAll && count >= ListedRunRows &&
            FillListedRun(block, first, last, columns, affinities))
            return;
        // A caller's rows far apart (a filter passing few) are read by
        // rowid: a range would step every row between them.
        const bool sparse =
            rows == TBlockRows::Given && span >= static_cast<UInt64>(SparseSpan) * count;
        Integer position = first;
        Int64 expected = listing ? (FReadAny ? FReadThrough + 1 : std::numeric_limits<Int64>::min())
                                 : FBlockIds.front();
        const auto next = [&] {
            if (++position <= last && !listing)
                expected = FBlockIds[static_cast<std::size_t>(position - first)];
        };
        const auto addMissing = [&] {
            TSqliteRow& row = block.Rows[static_cast<std::size_t>(position - first)];
            if (FRangeRead)
                row.Project(FMissingRow, FRangeRead->Columns);
            else
                row = FMissingRow;
            row.SetRowId(expected);
            next();
        };
        bool mapped = false;
        std::vector<Integer> map;
        // Steps `statement` until it ends or has given the row at `end`.
        const auto stepRows = [&](TSqliteStatement& statement, Integer end) {
            select = &statement;
            const Integer selected = statement.ColumnCount();
            while (position <= end && statement.Step()) {
                if (!mapped) {
                    mapped = true;
                    // Named columns are read as named; "*" follows the table.
                    if (FRangeAll)
                        map = SqliteResultColumnMap(statement, FColumns);
                }
                const Int64 rowId = sqlite3_column_int64(statement.Handle(), 0);
                if (listing) {
                    // Listed as it is read (rows are listed as they are when read).
                    FRowIds.Append(rowId);
                    FReadThrough = rowId;
                    FReadAny = true;
                } else {
                    while (position <= end && expected < rowId)
                        addMissing();
                    if (position > end || expected != rowId)
                        continue; // a row added by another connection: not in this snapshot
                }
                TSqliteRow& row = block.Rows[static_cast<std::size_t>(position - first)];
                if (!map.empty())
                    SqliteLoadMapped(row, statement, map);
                else
                    row.Load(statement, 1, columns, affinities, selected);
                row.SetRowId(rowId);
                next();
            }
            statement.Reset();
        };
        if (sparse) {
            TSqliteStatement& byRowId = StatementFor(FSparseStatement, SparseSql());
            for (Integer from = first; from <= last; from += SparseReadRows) {
                const Integer end = std::min(last, from + SparseReadRows - 1);
                for (Integer i = 0; i < SparseReadRows; ++i)
                    if (from + i <= end)
                        byRowId.BindInt64(i, FBlockIds[static_cast<std::size_t>(from + i - first)]);
                    else
                        byRowId.BindNull(i);
                stepRows(byRowId, end);
                while (position <= end)
                    addMissing();
            }
        } else {
            prepared->BindInt64(0, expected);
            prepared->BindInt64(1, listing ? FSnapshotLast : FBlockIds.back());
            stepRows(*prepared, last);
        }
        if (listing) {
            // Stepped past the last row: every rowid is listed.
            if (position <= last || FReadThrough == FSnapshotLast)
                FAllRead = true;
            block.Rows.resize(static_cast<std::size_t>(position - first));
        }
        while (position <= last && !listing)
            addMissing();
    } catch (const ESqliteError&) {
        select->Reset();
        block.Rows.clear();
        if (!ReadColumnGone())
            throw;
        // Rows listed before the failure stay listed: read them by rowid.
        if (listing && first < FRowIds.Count())
            FillBlock(block, first, std::min(last, FRowIds.Count() - 1));
        else
            FillRows(block, first, last, rows);
    } catch (...) {
        select->Reset();
        block.Rows.clear();
        throw;
    }
}

// A long block of a few columns is where a walk spends its time: there the
// rowid of every row and the test of the range's end cost about as much as
// the columns themselves. While no one has written the file since Load, the
// rows from the block's first rowid on are the rowids listed, in order.
bool TSqliteTable::FillListedRun(TRowBlock& block, Integer first, Integer last, Integer columns,
                                 const TSqliteAffinity* affinities)
{
    if (!FListedStamp)
        return false;
    TSqliteStatement& run =
        StatementFor(FRunStatement, "SELECT " + FRangeNames + " FROM " + FQuotedName + " WHERE " +
                                        FRowId + " >= ?1 ORDER BY " + FRowId);
    const Integer selected = run.ColumnCount();
    Integer position = first;
    try {
        run.BindInt64(0, FBlockIds.front());
        for (; position <= last && run.Step(); ++position) {
            const std::size_t offset = static_cast<std::size_t>(position - first);
            TSqliteRow& row = block.Rows[offset];
            row.Load(run, 0, columns, affinities, selected);
            row.SetRowId(FBlockIds[offset]);
        }
        run.Reset();
    } catch (...) {
        run.Reset();
        throw;
    }
    // Checked after the read: a write since Load, by anyone, shows in the
    // state, and the block is read again by rowid.
    if (position > last && ListingHolds())
        return true;
    FListedStamp.reset(); // until the next Load
    return false;
}

bool TSqliteTable::ListingHolds() const
{
    return FListedStamp && ReadStamp() == FListedStamp;
}

std::optional<std::pair<Int64, Int64>> TSqliteTable::ReadStamp() const
{
    // The pager's data version as the last read transaction found it: it
    // moves whenever one finds the file changed by another connection (or
    // this one commits). No statement runs, so no read transaction of its
    // own. This connection's changes count too, rolled back or not.
    unsigned int version = 0;
    if (sqlite3_file_control(FDatabase.Handle(), "main", SQLITE_FCNTL_DATA_VERSION, &version) !=
        SQLITE_OK)
        return std::nullopt;
    return std::pair<Int64, Int64>{version, sqlite3_total_changes64(FDatabase.Handle())};
}

String TSqliteTable::SparseSql() const
{
    String rowIds = "?1";
    for (Integer i = 2; i <= SparseReadRows; ++i)
        rowIds += ",?" + std::to_string(i);
    return "SELECT " + FRowId + ", " + FRangeNames + " FROM " + FQuotedName + " WHERE " + FRowId +
           " IN (" + rowIds + ") ORDER BY " + FRowId;
}

String TSqliteTable::RangeSql(const String& columns) const
{
    return "SELECT " + FRowId + ", " + columns + " FROM " + FQuotedName + " WHERE " + FRowId +
           " BETWEEN ?1 AND ?2 ORDER BY " + FRowId;
}

bool TSqliteTable::ReadColumnGone()
{
    if (std::find(FReadColumns.begin(), FReadColumns.end(), false) == FReadColumns.end())
        return false; // "*" failed: no column is to blame
    // A column named in the read may be gone (another connection dropped
    // it): from now on every column is read, as "*" finds them.
    FColumnGone = true;
    FReadColumns.assign(FColumns.size(), true);
    FUsedColumns.assign(FColumns.size(), false);
    FAnyUsed = false;
    return true;
}

TSqliteStatement& TSqliteTable::RangeStatement()
{
    // A walk that reads a few fields reads only their columns: the next
    // block takes the columns used since the last one (when any were).
    if (FAnyUsed && !FColumnGone && FUsedColumns != FReadColumns) {
        FReadColumns = FUsedColumns;
        FUsedColumns.assign(FColumns.size(), false);
    } else if (FAnyUsed) {
        FUsedColumns.assign(FColumns.size(), false);
    }
    FAnyUsed = false;
    if (FRangeStatement && FRangeColumns == FReadColumns)
        return *FRangeStatement;
    const bool all = std::find(FReadColumns.begin(), FReadColumns.end(), false) == FReadColumns.end();
    String names;
    for (std::size_t i = 0; i < FColumns.size() && !all; ++i)
        if (FReadColumns[i])
            // Qualified: a name another connection dropped is then an
            // error, not a string in double quotes.
            names += ", " + FQuotedName + "." + SqliteQuoteName(FColumns[i].Name);
    // Prepared before anything is dropped: when it fails, the statement
    // read before stays with the columns it reads.
    auto statement = std::make_unique<TSqliteStatement>(FDatabase, RangeSql(all ? "*" : names.substr(2)));
    FRunStatement.reset();
    FSparseStatement.reset();
    FRangeStatement = std::move(statement);
    FRangeNames = all ? "*" : names.substr(2);
    FRangeColumns = FReadColumns;
    FRangeAll = all;
    FRangeRead.reset();
    if (!all) {
        auto read = std::make_shared<TSqliteColumnSet>();
        read->Slots.assign(FColumns.size(), -1);
        for (std::size_t i = 0; i < FColumns.size(); ++i)
            if (FReadColumns[i]) {
                read->Slots[i] = static_cast<Integer>(read->Columns.size());
                read->Columns.push_back(static_cast<Integer>(i));
                read->Affinities.push_back(FAffinities[i]);
            }
        FRangeRead = std::move(read);
    }
    return *FRangeStatement;
}

void TSqliteTable::FillAbsent(TSqliteRow& row)
{
    // Back to every column (the cached blocks lack this one), so a reader of
    // a new column costs one block, not one a column.
    ReadEveryColumn();
    FBlocks.clear();
    // A row of a caller's list (a filter's) may stand past the rowids
    // listed: it is read alone, not the list up to it.
    const Int64 rowId = row.GetRowId();
    const TSqliteRow* stored = &FMissingRow;
    TSqliteRow alone;
    if (FAllRead || (FReadAny && rowId <= FReadThrough)) {
        const Integer position = IndexOfRowId(rowId);
        if (position >= 0)
            stored = &Row(position);
    } else {
        ReadRow(rowId, alone);
        stored = &alone;
    }
    for (Integer c = 0; c < row.ColumnCount() && c < stored->ColumnCount(); ++c)
        if (row.IsAbsent(c))
            row.CopyCell(c, *stored);
}

TSqliteStatement& TSqliteTable::WriteStatement(bool insert, const std::vector<bool>& columns)
{
    for (TWriteStatement& cached : FWriteStatements)
        if (cached.Insert == insert && cached.Columns == columns)
            return *cached.Statement;
    String names;
    String values;
    for (std::size_t i = 0; i < FColumns.size(); ++i) {
        if (i >= columns.size() || !columns[i])
            continue;
        const String name = SqliteQuoteName(FColumns[i].Name);
        if (insert) {
            names += names.empty() ? name : "," + name;
            values += values.empty() ? "?" : ",?";
        } else {
            names += names.empty() ? name + "=?" : "," + name + "=?";
        }
    }
    String sql;
    if (insert)
        sql = names.empty()
                  ? "INSERT INTO " + FQuotedName + " DEFAULT VALUES"
                  : "INSERT INTO " + FQuotedName + " (" + names + ") VALUES (" + values + ")";
    else
        sql = "UPDATE " + FQuotedName + " SET " + names + " WHERE " + FRowId + "=?";
    // Keep a handful: a dataset writes the same few column sets over and over.
    if (FWriteStatements.size() >= 16)
        FWriteStatements.erase(FWriteStatements.begin());
    FWriteStatements.push_back(
        {insert, columns, std::make_unique<TSqliteStatement>(FDatabase, sql)});
    return *FWriteStatements.back().Statement;
}

void TSqliteTable::BindValues(TSqliteStatement& statement, const TSqliteRow& values,
                              const std::vector<bool>& columns)
{
    Integer parameter = 0;
    for (std::size_t i = 0; i < FColumns.size(); ++i) {
        if (i >= columns.size() || !columns[i])
            continue;
        const Integer c = static_cast<Integer>(i);
        switch (c < values.ColumnCount() ? values.Kind(c) : skNull) {
        case skInteger:
            statement.BindInt64(parameter, values.AsInt64(c));
            break;
        case skFloat:
            statement.BindDouble(parameter, values.AsDouble(c));
            break;
        case skText:
            statement.BindText(parameter, values.Bytes(c));
            break;
        case skBlob:
            statement.BindBlob(parameter, values.Bytes(c));
            break;
        default:
            statement.BindNull(parameter);
            break;
        }
        ++parameter;
    }
}

String SqliteFloatText(double value)
{
    // %.15g as in the C locale: snprintf takes its decimal point from the
    // locale Qt sets from LANG, a comma under de_DE.
    char text[32];
    char* end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15).ptr;
    return String(text, end);
}

void TSqliteTable::ReadRow(Int64 rowId, TSqliteRow& row)
{
    row = FMissingRow;
    ReadBack(rowId, row);
}

void TSqliteTable::ReadBack(Int64 rowId, TSqliteRow& values)
{
    TSqliteStatement& select = StatementFor(
        FRowStatement, "SELECT " + FRowId + ", * FROM " + FQuotedName + " WHERE " + FRowId + "=?1");
    select.BindInt64(0, rowId);
    if (select.Step()) {
        const std::vector<Integer> map = SqliteResultColumnMap(select, FColumns);
        if (map.empty())
            values.Load(select, 1, static_cast<Integer>(FColumns.size()), FAffinities.data());
        else
            SqliteLoadMapped(values, select, map);
    }
    select.Reset();
    values.SetRowId(rowId);
}

namespace {

// Whether an AUTOINCREMENT table has given the largest rowid: SQLite never
// gives one again, nor one past it, and refuses a new row with SQLITE_FULL,
// "database or disk is full", which sends the user looking for disk space.
bool SqliteRowIdsUsedUp(TSqliteDatabase& database, const String& tableName)
{
    try {
        TSqliteStatement sequence(
            database, "SELECT seq FROM sqlite_sequence WHERE name = ?1 COLLATE NOCASE");
        sequence.BindText(0, tableName);
        return sequence.Step() &&
               sequence.ColumnInt64(0) == std::numeric_limits<Int64>::max();
    } catch (const ESqliteError&) {
        return false; // no AUTOINCREMENT table in the file
    }
}

} // namespace

Integer TSqliteTable::Insert(TSqliteRow& values, const std::vector<bool>& assigned)
{
    DropSearchCells();
    // The new row's place among rows not listed yet is unknown: list them
    // first (also before the row exists, so it is not read twice).
    ReadRowIds(-1);
    TSqliteStatement& insert = WriteStatement(true, assigned);
    BindValues(insert, values, assigned);
    try {
        insert.Execute();
    } catch (const ESqliteError& e) {
        if (e.GetPrimaryCode() == SQLITE_FULL && SqliteRowIdsUsedUp(FDatabase, FTableName))
            throw ESqliteError(
                Format(SSqliteRowIdsUsedUp, {FTableName, FDatabase.GetFileName()}),
                e.GetErrorCode());
        throw;
    }
    const Int64 rowId = FDatabase.LastInsertRowId();
    values.SetRowId(rowId);
    if (!StoredAsWritten(values, assigned, true)) {
        try {
            ReadBack(rowId, values);
        } catch (...) {
            // The row is in the file: list it, and read it when it is shown.
            FBlocks.clear();
            FRowIds.Insert(rowId);
            throw;
        }
    }
    const Integer position = FRowIds.Insert(rowId);
    InsertIntoBlocks(FBlocks, position, values);
    return position;
}

void TSqliteTable::InsertIntoBlocks(std::vector<TRowBlock>& blocks, Integer position,
                                    const TSqliteRow& values)
{
    for (TRowBlock& block : blocks) {
        const Integer size = static_cast<Integer>(block.Rows.size());
        const bool inside = position >= block.First && position < block.First + size;
        const bool atEnd = size > 0 && position == block.First + size && size < BlockRows;
        if (inside || atEnd) {
            const auto at = block.Rows.insert(block.Rows.begin() + (position - block.First), values);
            if (block.Read)
                at->Project(values, block.Read->Columns);
            // Keep blocks small: what falls off the end is read again when needed.
            if (block.Rows.size() > static_cast<std::size_t>(2 * BlockRows))
                block.Rows.resize(static_cast<std::size_t>(2 * BlockRows));
        } else if (block.First > position) {
            ++block.First;
        }
    }
}

void TSqliteTable::Update(Integer position, TSqliteRow& values, const std::vector<bool>& changed)
{
    DropSearchCells();
    const Int64 rowId = RowIdAt(position);
    if (std::find(changed.begin(), changed.end(), true) != changed.end()) {
        TSqliteStatement& update = WriteStatement(false, changed);
        BindValues(update, values, changed);
        update.BindInt64(static_cast<Integer>(std::count(changed.begin(), changed.end(), true)),
                         rowId);
        update.Execute();
        if (FDatabase.Changes() == 0)
            throw EDatabaseError(SSqliteRowGone);
    }
    values.SetRowId(rowId);
    if (!StoredAsWritten(values, changed, false)) {
        try {
            ReadBack(rowId, values);
        } catch (...) {
            FBlocks.clear(); // the file changed: the cached row is stale
            throw;
        }
    }
    UpdateInBlocks(FBlocks, position, values);
}

void TSqliteTable::Delete(Integer position)
{
    DropSearchCells();
    const Int64 rowId = RowIdAt(position);
    TSqliteStatement& remove =
        StatementFor(FDeleteStatement, "DELETE FROM " + FQuotedName + " WHERE " + FRowId + "=?1");
    remove.BindInt64(0, rowId);
    remove.Execute();
    FRowIds.Erase(position);
    EraseFromBlocks(FBlocks, position);
    if (FLastPosition > position)
        --FLastPosition;
}

void TSqliteTable::EraseFromBlocks(std::vector<TRowBlock>& blocks, Integer position)
{
    for (TRowBlock& block : blocks) {
        const Integer size = static_cast<Integer>(block.Rows.size());
        if (position >= block.First && position < block.First + size)
            block.Rows.erase(block.Rows.begin() + (position - block.First));
        else if (block.First > position)
            --block.First;
    }
}

void TSqliteTable::UpdateInBlocks(std::vector<TRowBlock>& blocks, Integer position,
                                  const TSqliteRow& values)
{
    for (TRowBlock& block : blocks) {
        if (position < block.First ||
            position >= block.First + static_cast<Integer>(block.Rows.size()))
            continue;
        TSqliteRow& cached = block.Rows[static_cast<std::size_t>(position - block.First)];
        if (block.Read)
            cached.Project(values, block.Read->Columns);
        else
            cached = values;
    }
}

std::size_t TSqliteTable::MemoryUsed() const
{
    std::size_t bytes = FRowIds.MemoryUsed();
    for (const TSearchCells& held : FSearchCells) {
        bytes += held.Cells.capacity() * sizeof(TSqliteRow);
        for (const TSqliteRow& cell : held.Cells)
            bytes += cell.MemoryUsed();
    }
    for (const TRowBlock& block : FBlocks) {
        bytes += block.Rows.capacity() * sizeof(TSqliteRow);
        for (const TSqliteRow& row : block.Rows)
            bytes += row.MemoryUsed();
    }
    return bytes;
}
