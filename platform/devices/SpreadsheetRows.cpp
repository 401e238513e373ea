// A sheet's rows written out to an anonymous temporary file as they
// complete, read back row by row when the workbook is saved, or all at once
// when a call reaches them again.
//
// A row on file: its size in bytes, then row, cell count, and per cell its
// column, its value (a kind byte and the value) and its own format (a byte
// of the fields set, then those fields); last a byte telling whether the row
// has a height of its own, and that height. A row is read whole and taken apart
// in memory, not read field by field, each read taking the file's lock.

#include "platform/devices/Spreadsheet_p.h"

#include "platform/devices/ComObj.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Small enough that the held cells stay in the processor's cache while an
// export puts values and formats into them.
std::size_t SpillThreshold = 4096;
std::size_t RowsWrittenOut = 0, RowsBroughtBack = 0;

enum TSpillKind : unsigned char {
    skEmpty,
    skNull,
    skString,
    skBoolean,
    skDouble,
    skSingle,
    skDate,
    skInteger, // with the variant kind, to give back the same kind
};

bool IsIntegerKind(TVarType type)
{
    switch (type) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
        return true;
    default:
        return false;
    }
}

Variant IntegerOfKind(TVarType type, Int64 value)
{
    switch (type) {
    case varSmallint:
        return Variant(static_cast<short>(value));
    case varInteger:
        return Variant(static_cast<int>(value));
    case varShortInt:
        return Variant(static_cast<signed char>(value));
    case varByte:
        return Variant(static_cast<unsigned char>(value));
    case varWord:
        return Variant(static_cast<unsigned short>(value));
    case varLongWord:
        return Variant(static_cast<unsigned int>(value));
    default:
        return Variant(static_cast<long long>(value));
    }
}

// Values a row on file can carry and give back unchanged.
bool CanWriteOut(const Variant& value)
{
    const TVarType type = VarType(value);
    return type == varEmpty || type == varNull || type == varString || type == varBoolean ||
           type == varDouble || type == varSingle || type == varDate || IsIntegerKind(type);
}

} // namespace

// Outside the anonymous namespace: TRowSpill, declared in the header, holds one.
namespace SpreadsheetSpill {

class TSpillBuffer {
public:
    // A record: Begin(), its fields, then Bytes() with the size in front.
    void Begin() { FBytes.assign(sizeof(std::uint32_t), '\0'); }
    const std::string& Bytes()
    {
        const auto size = static_cast<std::uint32_t>(FBytes.size() - sizeof(std::uint32_t));
        std::memcpy(FBytes.data(), &size, sizeof size);
        return FBytes;
    }
    template <typename T> void Put(const T& value)
    {
        const auto* bytes = reinterpret_cast<const char*>(&value);
        FBytes.append(bytes, sizeof value);
    }
    void PutText(const String& text)
    {
        Put(static_cast<std::uint32_t>(text.size()));
        FBytes += text;
    }

private:
    std::string FBytes;
};

} // namespace SpreadsheetSpill

namespace {

using SpreadsheetSpill::TSpillBuffer;

// The fields of one record, taken apart in memory.
class TSpillReader {
public:
    TSpillReader(const char* bytes, std::size_t size) : FAt(bytes), FEnd(bytes + size) {}

    bool AtEnd() const { return FAt == FEnd; }
    template <typename T> bool Get(T& value)
    {
        if (std::size_t(FEnd - FAt) < sizeof value)
            return false;
        std::memcpy(&value, FAt, sizeof value);
        FAt += sizeof value;
        return true;
    }
    bool GetText(String& text)
    {
        std::uint32_t size = 0;
        if (!Get(size) || std::size_t(FEnd - FAt) < size)
            return false;
        text.assign(FAt, size);
        FAt += size;
        return true;
    }
    bool GetCell(Integer& column, TCellData& cell);

private:
    template <typename T>
    bool GetOptional(unsigned char fields, unsigned char field, std::optional<T>& value)
    {
        if (!(fields & field))
            return true;
        T read{};
        if (!Get(read))
            return false;
        value = read;
        return true;
    }
    bool GetFlag(unsigned char fields, unsigned char field, std::optional<bool>& value)
    {
        std::optional<unsigned char> byte;
        if (!GetOptional(fields, field, byte))
            return false;
        if (byte)
            value = *byte != 0;
        return true;
    }

    const char* FAt;
    const char* FEnd;
};

enum TFormatField : unsigned char {
    ffFontName = 1,
    ffFontSize = 2,
    ffBold = 4,
    ffItalic = 8,
    ffColorIndex = 16,
    ffPattern = 32,
    ffPatternColorIndex = 64,
    ffAlignment = 128,
};

void PutCell(TSpillBuffer& out, Integer column, const TCellData& cell)
{
    out.Put(column);
    const Variant& v = cell.Value;
    const TVarType type = VarType(v);
    if (type == varEmpty) {
        out.Put(skEmpty);
    } else if (type == varNull) {
        out.Put(skNull);
    } else if (type == varString) {
        out.Put(skString);
        out.PutText(v.AsString());
    } else if (type == varBoolean) {
        out.Put(skBoolean);
        out.Put(static_cast<unsigned char>(v.AsBoolean()));
    } else if (type == varSingle) {
        out.Put(skSingle);
        out.Put(static_cast<float>(v.AsDouble()));
    } else if (type == varDate || type == varDouble) {
        out.Put(type == varDate ? skDate : skDouble);
        out.Put(v.AsDouble());
    } else {
        out.Put(skInteger);
        out.Put(type);
        out.Put(v.AsInt64());
    }
    const TCellFormat& f = cell.Format;
    const unsigned char fields =
        (f.FontName ? ffFontName : 0) | (f.FontSize ? ffFontSize : 0) | (f.Bold ? ffBold : 0) |
        (f.Italic ? ffItalic : 0) | (f.ColorIndex ? ffColorIndex : 0) |
        (f.Pattern ? ffPattern : 0) | (f.PatternColorIndex ? ffPatternColorIndex : 0) |
        (f.HorizontalAlignment ? ffAlignment : 0);
    out.Put(fields);
    if (f.FontName)
        out.PutText(*f.FontName);
    if (f.FontSize)
        out.Put(*f.FontSize);
    if (f.Bold)
        out.Put(static_cast<unsigned char>(*f.Bold));
    if (f.Italic)
        out.Put(static_cast<unsigned char>(*f.Italic));
    if (f.ColorIndex)
        out.Put(*f.ColorIndex);
    if (f.Pattern)
        out.Put(*f.Pattern);
    if (f.PatternColorIndex)
        out.Put(*f.PatternColorIndex);
    if (f.HorizontalAlignment)
        out.Put(static_cast<unsigned char>(*f.HorizontalAlignment));
}

bool TSpillReader::GetCell(Integer& column, TCellData& cell)
{
    unsigned char kind = 0;
    if (!Get(column) || !Get(kind))
        return false;
    switch (kind) {
    case skEmpty:
        break;
    case skNull:
        cell.Value = Null();
        break;
    case skString: {
        String text;
        if (!GetText(text))
            return false;
        cell.Value = std::move(text);
        break;
    }
    case skBoolean: {
        unsigned char b = 0;
        if (!Get(b))
            return false;
        cell.Value = b != 0;
        break;
    }
    case skSingle: {
        float f = 0;
        if (!Get(f))
            return false;
        cell.Value = f;
        break;
    }
    case skDouble:
    case skDate: {
        double d = 0;
        if (!Get(d))
            return false;
        cell.Value = kind == skDate ? VarFromDateTime(d) : Variant(d);
        break;
    }
    case skInteger: {
        TVarType type = 0;
        Int64 value = 0;
        if (!Get(type) || !Get(value))
            return false;
        cell.Value = IntegerOfKind(type, value);
        break;
    }
    default:
        return false;
    }
    unsigned char fields = 0;
    if (!Get(fields))
        return false;
    TCellFormat& f = cell.Format;
    if (fields & ffFontName) {
        String name;
        if (!GetText(name))
            return false;
        f.FontName = std::move(name);
    }
    std::optional<unsigned char> alignment;
    if (!GetOptional(fields, ffFontSize, f.FontSize) || !GetFlag(fields, ffBold, f.Bold) ||
        !GetFlag(fields, ffItalic, f.Italic) || !GetOptional(fields, ffColorIndex, f.ColorIndex) ||
        !GetOptional(fields, ffPattern, f.Pattern) ||
        !GetOptional(fields, ffPatternColorIndex, f.PatternColorIndex) ||
        !GetOptional(fields, ffAlignment, alignment))
        return false;
    if (alignment)
        f.HorizontalAlignment = static_cast<THorizontalAlignment>(*alignment);
    return true;
}

// The file's own buffer: a long export writes and reads hundreds of
// megabytes, a few kilobytes a call would be a system call per row or two.
constexpr std::size_t SpillFileBuffer = 1 << 20;

} // namespace

// ---- The file ---------------------------------------------------------------------

class TRowSpill {
public:
    TRowSpill() : FFile(std::tmpfile())
    {
        // The C library takes the size only with a buffer of the caller's.
        if (FFile)
            std::setvbuf(FFile, FFileBuffer.get(), _IOFBF, SpillFileBuffer);
    }
    ~TRowSpill()
    {
        if (FFile)
            std::fclose(FFile);
    }
    TRowSpill(const TRowSpill&) = delete;
    TRowSpill& operator=(const TRowSpill&) = delete;

    bool Usable() const { return FFile && !FFailed; }
    // Why the file failed, "" while it has not.
    const String& Failure() const { return FFailure; }
    Integer Through() const { return FThrough; }

    // Writes one row (Height: its own height, or nil); false when the file
    // refused it.
    bool Write(Integer row, const TRowCells& cells, const double* Height)
    {
        FBuffer.Begin();
        FBuffer.Put(row);
        FBuffer.Put(static_cast<std::uint32_t>(cells.size()));
        for (const auto& [column, cell] : cells)
            PutCell(FBuffer, column, *cell);
        FBuffer.Put(static_cast<unsigned char>(Height != nullptr));
        if (Height)
            FBuffer.Put(*Height);
        const std::string& bytes = FBuffer.Bytes();
        if (std::fwrite(bytes.data(), 1, bytes.size(), FFile) != bytes.size()) {
            Fail();
            return false;
        }
        FThrough = row;
        ++RowsWrittenOut;
        return true;
    }

    // Reads every row from the start, in order; the file stays as it was.
    // False when it could not be read whole, or when a write failed: the
    // rows in the buffer may be gone then, whatever the file shows later.
    using TVisit =
        std::function<void(Integer, std::vector<std::pair<Integer, TCellData>>&, const double*)>;
    bool ReadAll(const TVisit& visit)
    {
        if (FFailed)
            return false;
        if (std::fflush(FFile) != 0 || std::fseek(FFile, 0, SEEK_SET) != 0) {
            Fail();
            return false;
        }
        bool whole = true;
        std::string record;
        std::vector<std::pair<Integer, TCellData>> cells;
        for (;;) {
            std::uint32_t size = 0;
            if (std::fread(&size, sizeof size, 1, FFile) != 1)
                break;
            record.resize(size);
            if (std::fread(record.data(), 1, size, FFile) != size) {
                whole = false;
                break;
            }
            TSpillReader in(record.data(), record.size());
            Integer row = 0;
            std::uint32_t count = 0;
            whole = in.Get(row) && in.Get(count);
            cells.clear();
            for (std::uint32_t i = 0; whole && i < count; ++i) {
                cells.emplace_back();
                whole = in.GetCell(cells.back().first, cells.back().second);
            }
            unsigned char hasHeight = 0;
            double height = 0;
            whole = whole && in.Get(hasHeight) && (!hasHeight || in.Get(height));
            if (!whole || !in.AtEnd()) {
                whole = false;
                break;
            }
            visit(row, cells, hasHeight ? &height : nullptr);
        }
        whole = whole && !std::ferror(FFile);
        std::clearerr(FFile);
        return std::fseek(FFile, 0, SEEK_END) == 0 && whole;
    }

private:
    void Fail()
    {
        FFailure = std::strerror(errno);
        FFailed = true;
    }

    std::unique_ptr<char[]> FFileBuffer{new char[SpillFileBuffer]}; // outlives FFile
    std::FILE* FFile;
    bool FFailed = false;
    String FFailure;
    Integer FThrough = 0; // the last row written out
    SpreadsheetSpill::TSpillBuffer FBuffer;
};

// ---- The sheet's rows ----------------------------------------------------------------

namespace {

EOleException SpillLostError(const TRowSpill& spill)
{
    const String reason = spill.Failure().empty() ? String() : ": " + spill.Failure();
    return EOleException("the rows written out to a temporary file cannot be read back" + reason);
}

} // namespace

TSheetModel::TSheetModel() = default;
TSheetModel::~TSheetModel() = default;

std::size_t SetSpreadsheetRowSpillThreshold(std::size_t Cells)
{
    const std::size_t old = SpillThreshold;
    SpillThreshold = Cells;
    return old;
}

std::size_t SpreadsheetRowsWrittenOut()
{
    return RowsWrittenOut;
}

std::size_t SpreadsheetRowsBroughtBack()
{
    return RowsBroughtBack;
}

void TSheetModel::Need(Integer Row1, Integer)
{
    if (!FSpill || Row1 > FSpill->Through())
        return;
    // Rows written out lie above every row held, so the range reaches them
    // when its first row does.
    std::unique_ptr<TRowSpill> spill = std::move(FSpill);
    FKeepRows = true;
    const bool whole = spill->ReadAll(
        [this](Integer row, std::vector<std::pair<Integer, TCellData>>& cells, const double* height) {
            ++RowsBroughtBack;
            for (auto& [column, cell] : cells)
                Cells.emplace(std::make_pair(row, column), std::move(cell));
            if (height) // a height set after the row went out stays
                RowHeights.emplace(row, *height);
        });
    if (!whole)
        throw SpillLostError(*spill);
}

void TSheetModel::Advance(Integer Row)
{
    if (FKeepRows || Cells.size() + RowHeights.size() < SpillThreshold)
        return;
    // Heights of rows not written out yet go with them; a height set later
    // for a row already out stays held and wins when the workbook is saved.
    const Integer through = FSpill ? FSpill->Through() : 0;
    auto height = RowHeights.upper_bound(through);
    const bool cellsBefore = !Cells.empty() && Cells.begin()->first.first < Row;
    if (!cellsBefore && (height == RowHeights.end() || height->first >= Row))
        return;
    if (!FSpill) {
        FSpill = std::make_unique<TRowSpill>();
        if (!FSpill->Usable()) { // no temporary file: hold the rows
            FSpill.reset();
            FKeepRows = true;
            return;
        }
    }
    std::vector<std::pair<Integer, const TCellData*>> row;
    auto cell = Cells.begin();
    for (;;) {
        const bool cellNext = cell != Cells.end() && cell->first.first < Row;
        const bool heightNext = height != RowHeights.end() && height->first < Row;
        if (!cellNext && !heightNext)
            break;
        const Integer number = !heightNext                 ? cell->first.first
                               : !cellNext                 ? height->first
                               : std::min(cell->first.first, height->first);
        row.clear();
        auto end = cell;
        bool plain = true;
        for (; end != Cells.end() && end->first.first == number; ++end) {
            row.emplace_back(end->first.second, &end->second);
            plain = plain && CanWriteOut(end->second.Value);
        }
        const bool ownHeight = heightNext && height->first == number;
        // A value the file cannot carry, or a full disk: hold the rows from here.
        if (!plain || !FSpill->Write(number, row, ownHeight ? &height->second : nullptr)) {
            FKeepRows = true;
            break;
        }
        cell = Cells.erase(cell, end);
        if (ownHeight)
            height = RowHeights.erase(height);
    }
}

void TSheetModel::ForEachRow(
    const std::function<void(Integer, const TRowCells&, const double*)>& Visit) const
{
    TRowCells row;
    if (FSpill) {
        const bool whole = FSpill->ReadAll([&](Integer number,
                                               std::vector<std::pair<Integer, TCellData>>& cells,
                                               const double* height) {
            row.clear();
            for (const auto& [column, cell] : cells)
                row.emplace_back(column, &cell);
            Visit(number, row, height);
        });
        if (!whole)
            throw SpillLostError(*FSpill);
    }
    for (auto cell = Cells.begin(); cell != Cells.end();) {
        const Integer number = cell->first.first;
        row.clear();
        for (; cell != Cells.end() && cell->first.first == number; ++cell)
            row.emplace_back(cell->first.second, &cell->second);
        Visit(number, row, nullptr);
    }
}
