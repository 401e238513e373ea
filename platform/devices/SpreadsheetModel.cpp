// What the spreadsheet automation object keeps: formats laid over one another
// and the default palette.

#include "platform/devices/Spreadsheet_p.h"

#include <array>

namespace {

// An unset field in over means "no opinion", so the value already there stays; a set one replaces
// it, even when it holds false or zero.
template <typename T> void OverlayField(std::optional<T>& field, const std::optional<T>& over)
{
    if (over)
        field = over;
}

// Only whether mask is set counts; its value is never compared, so a mask of Bold = true also
// clears a Bold of false.
template <typename T> void EraseField(std::optional<T>& field, const std::optional<T>& mask)
{
    if (mask)
        field.reset();
}

// The 56 colours of the default palette, 0xRRGGBB.
constexpr std::array<Cardinal, 56> DefaultPalette = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
};

} // namespace

// Fields set in over win and the others stay, so layers must be applied from the widest to the
// narrowest. A field added to the format must also be handled in Erase, SharesFieldWith and the
// row records of the temporary file.
void TCellFormat::Overlay(const TCellFormat& over)
{
    OverlayField(FontName, over.FontName);
    OverlayField(FontSize, over.FontSize);
    OverlayField(Bold, over.Bold);
    OverlayField(Italic, over.Italic);
    OverlayField(ColorIndex, over.ColorIndex);
    OverlayField(Pattern, over.Pattern);
    OverlayField(PatternColorIndex, over.PatternColorIndex);
    OverlayField(HorizontalAlignment, over.HorizontalAlignment);
}

void TCellFormat::Erase(const TCellFormat& fields)
{
    EraseField(FontName, fields.FontName);
    EraseField(FontSize, fields.FontSize);
    EraseField(Bold, fields.Bold);
    EraseField(Italic, fields.Italic);
    EraseField(ColorIndex, fields.ColorIndex);
    EraseField(Pattern, fields.Pattern);
    EraseField(PatternColorIndex, fields.PatternColorIndex);
    EraseField(HorizontalAlignment, fields.HorizontalAlignment);
}

// Tests whether both formats set the same field, not whether the values agree: Bold = true and
// Bold = false share a field.
bool TCellFormat::SharesFieldWith(const TCellFormat& other) const
{
    return (FontName && other.FontName) || (FontSize && other.FontSize) || (Bold && other.Bold) ||
           (Italic && other.Italic) || (ColorIndex && other.ColorIndex) ||
           (Pattern && other.Pattern) || (PatternColorIndex && other.PatternColorIndex) ||
           (HorizontalAlignment && other.HorizontalAlignment);
}

bool TCellFormat::Empty() const
{
    return *this == TCellFormat{};
}

// Finds or creates a cell among the held rows only. It does not call Need, so rows already written
// out must be brought back first. Advance erases the cells it writes out, which ends the returned
// reference.
TCellData& TSheetModel::CellAt(Integer Row, Integer Column)
{
    const std::pair<Integer, Integer> at{Row, Column};
    // Keys sort by row, then column, so filling left to right and top to bottom lands past the
    // last key, and the end hint spares a search of the tree.
    if (Cells.empty() || Cells.rbegin()->first < at)
        return Cells.emplace_hint(Cells.end(), at, TCellData{})->second;
    if (Cells.rbegin()->first == at)
        return Cells.rbegin()->second;
    return Cells[at];
}

// Later layers win: sheet, column, row, then the cell's own format. With Bold true on the column
// and false on the row, the crossing is not bold unless Own sets it.
TCellFormat TSheetModel::EffectiveFormat(Integer Row, Integer Column, const TCellFormat& Own) const
{
    TCellFormat format = SheetFormat;
    if (const auto column = ColumnFormats.find(Column); column != ColumnFormats.end())
        format.Overlay(column->second);
    if (const auto row = RowFormats.find(Row); row != RowFormats.end())
        format.Overlay(row->second);
    format.Overlay(Own);
    return format;
}

TCellFormat TSheetModel::EffectiveFormat(Integer Row, Integer Column)
{
    // The row may be in the temporary file; without this its cell would look absent and its own
    // format would be lost from the result.
    Need(Row, Row);
    const auto cell = Cells.find({Row, Column});
    return EffectiveFormat(Row, Column, cell != Cells.end() ? cell->second.Format : TCellFormat{});
}

void ApplyRangeFormat(TSheetModel& Sheet, const TRangeRef& Range, const TCellFormat& Change)
{
    // Sheet and column formats reach every row; row and cell formats theirs.
    const bool everyRow = Range.Kind == TRangeRef::rkSheet || Range.Kind == TRangeRef::rkColumns;
    // Must come before the loops over Cells, which see only held rows.
    Sheet.Need(everyRow ? 1 : Range.Row1, everyRow ? SheetRowCount : Range.Row2);
    const auto inRows = [&](Integer row) { return row >= Range.Row1 && row <= Range.Row2; };
    const auto inColumns = [&](Integer column) {
        return column >= Range.Column1 && column <= Range.Column2;
    };
    switch (Range.Kind) {
    case TRangeRef::rkSheet:
        // The sheet is the weakest layer, so the changed fields are erased from every narrower
        // one; their other fields stay.
        Sheet.SheetFormat.Overlay(Change);
        for (auto& [column, format] : Sheet.ColumnFormats)
            format.Erase(Change);
        for (auto& [row, format] : Sheet.RowFormats)
            format.Erase(Change);
        for (auto& [at, cell] : Sheet.Cells)
            cell.Format.Erase(Change);
        break;
    case TRangeRef::rkColumns:
        // Erasing comes first, or it would undo the formats put on the crossings below. If row 5
        // sets Bold and columns 2 to 3 change it, cells (5,2) and (5,3) get Change themselves,
        // created if absent.
        for (auto& [at, cell] : Sheet.Cells)
            if (inColumns(at.second))
                cell.Format.Erase(Change);
        // A row format would hide the new column format where they cross.
        for (const auto& [row, format] : Sheet.RowFormats)
            if (format.SharesFieldWith(Change))
                for (Integer column = Range.Column1; column <= Range.Column2; ++column)
                    Sheet.Cells[{row, column}].Format.Overlay(Change);
        for (Integer column = Range.Column1; column <= Range.Column2; ++column)
            Sheet.ColumnFormats[column].Overlay(Change);
        break;
    case TRangeRef::rkRows:
        // Column formats need no change here, as a row format already wins over them.
        for (auto& [at, cell] : Sheet.Cells)
            if (inRows(at.first))
                cell.Format.Erase(Change);
        for (Integer row = Range.Row1; row <= Range.Row2; ++row)
            Sheet.RowFormats[row].Overlay(Change);
        break;
    case TRangeRef::rkCells:
        // Every cell in the range gets an entry, even one without a value.
        for (Integer row = Range.Row1; row <= Range.Row2; ++row)
            for (Integer column = Range.Column1; column <= Range.Column2; ++column)
                Sheet.CellAt(row, column).Format.Overlay(Change);
        break;
    }
}

// Index counts from 1: 3 gives 0xFF0000 and 56 the last entry. Anything outside 1 to 56 gives 0,
// the same as index 1.
Cardinal PaletteColor(Integer Index)
{
    if (Index < 1 || Index > Integer(DefaultPalette.size()))
        return 0;
    return DefaultPalette[Index - 1];
}
