// Saving a workbook of the spreadsheet automation object as an .xlsx file.
//
// The file is written under a temporary name in the target folder and renamed
// over the target once the writer has finished, so that a failure leaves
// neither a half-written workbook nor a damaged older one. The writer runs in
// its constant-memory mode: rows are handed over in ascending order and
// written out one by one (texts are stored in their cells, not in a shared
// table), so saving needs no second copy of the workbook.

#include "platform/devices/Spreadsheet_p.h"

#include "platform/devices/ComObj.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"

#include <QString>

#include <xlsxwriter.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <map>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The writer formats every number (a cell's value, a width, a height) with
// printf, whose decimal point is the locale's: under the one Qt sets from
// LANG=de_DE.UTF-8 it wrote 0,1, which no reader takes for a number. The
// saving thread writes numbers as the C locale does while it lives.
class TCNumbersOnThisThread {
public:
    TCNumbersOnThisThread()
    {
        const locale_t base = duplocale(LC_GLOBAL_LOCALE);
        FLocale = base ? newlocale(LC_NUMERIC_MASK, "C", base) : locale_t(0);
        if (!FLocale) {
            if (base)
                freelocale(base);
            return;
        }
        FBefore = uselocale(FLocale);
    }
    ~TCNumbersOnThisThread()
    {
        if (!FLocale)
            return;
        uselocale(FBefore);
        freelocale(FLocale);
    }
    TCNumbersOnThisThread(const TCNumbersOnThisThread&) = delete;
    TCNumbersOnThisThread& operator=(const TCNumbersOnThisThread&) = delete;

private:
    locale_t FLocale = locale_t(0);
    locale_t FBefore = locale_t(0);
};

std::uint8_t XlsxPattern(Integer code)
{
    switch (code) {
    case xlNone:
        return LXW_PATTERN_NONE;
    case xlAutomatic:
        return LXW_PATTERN_SOLID;
    case -4125:
        return LXW_PATTERN_MEDIUM_GRAY; // gray 50 %
    case -4126:
        return LXW_PATTERN_DARK_GRAY; // gray 75 %
    case -4124:
        return LXW_PATTERN_LIGHT_GRAY; // gray 25 %
    case -4128:
        return LXW_PATTERN_DARK_HORIZONTAL;
    case -4166:
        return LXW_PATTERN_DARK_VERTICAL;
    case -4121:
        return LXW_PATTERN_DARK_DOWN;
    case -4162:
        return LXW_PATTERN_DARK_UP;
    default:
        // 1 solid, 9 checker .. 18 gray 8 %: the file format numbers them alike.
        return code >= 1 && code <= 18 ? std::uint8_t(code) : std::uint8_t(LXW_PATTERN_NONE);
    }
}

std::uint8_t XlsxAlignment(THorizontalAlignment alignment)
{
    switch (alignment) {
    case haLeft:
        return LXW_ALIGN_LEFT;
    case haCenter:
        return LXW_ALIGN_CENTER;
    case haRight:
        return LXW_ALIGN_RIGHT;
    case haFill:
        return LXW_ALIGN_FILL;
    case haJustify:
        return LXW_ALIGN_JUSTIFY;
    case haCenterAcross:
        return LXW_ALIGN_CENTER_ACROSS;
    case haDistributed:
        return LXW_ALIGN_DISTRIBUTED;
    default:
        return LXW_ALIGN_NONE;
    }
}

lxw_color_t XlsxColor(Integer paletteIndex)
{
    const Cardinal rgb = PaletteColor(paletteIndex);
    return rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : lxw_color_t(rgb); // 0 means "unset" there
}

bool IsPaletteIndex(const std::optional<Integer>& index)
{
    return index && *index >= 1 && *index <= 56;
}

// Text as the file must hold it: valid UTF-8 (a broken sequence becomes U+FFFD).
// Plain ASCII, what an export mostly holds, is valid as it stands.
String ValidUtf8(String text)
{
    if (std::all_of(text.begin(), text.end(), [](char c) { return (unsigned char)c < 0x80; }))
        return text;
    return QString::fromUtf8(text.data(), qsizetype(text.size())).toUtf8().toStdString();
}

// One writer format per distinct cell format.
class TXlsxFormats {
public:
    explicit TXlsxFormats(lxw_workbook* book) : FBook(book) {}

    lxw_format* Get(const TCellFormat& format)
    {
        if (format.Empty())
            return nullptr;
        // Neighbouring cells mostly share their format.
        if (FLastMade && format == FLast)
            return FLastMade;
        const String key = Key(format);
        const auto found = FFormats.find(key);
        lxw_format* made = found != FFormats.end() ? found->second : Make(format);
        if (found == FFormats.end())
            FFormats.emplace(key, made);
        FLast = format;
        FLastMade = made;
        return made;
    }

private:
    static String Key(const TCellFormat& f)
    {
        const auto part = [](const auto& field) {
            return field ? Variant(*field).AsString() : String("-");
        };
        return part(f.FontName) + "|" + part(f.FontSize) + "|" + part(f.Bold) + "|" +
               part(f.Italic) + "|" + part(f.ColorIndex) + "|" + part(f.Pattern) + "|" +
               part(f.PatternColorIndex) + "|" +
               (f.HorizontalAlignment ? std::to_string(int(*f.HorizontalAlignment)) : "-");
    }

    lxw_format* Make(const TCellFormat& f)
    {
        lxw_format* made = workbook_add_format(FBook);
        if (f.FontName)
            format_set_font_name(made, ValidUtf8(*f.FontName).c_str());
        if (f.FontSize)
            format_set_font_size(made, *f.FontSize);
        if (f.Bold.value_or(false))
            format_set_bold(made);
        if (f.Italic.value_or(false))
            format_set_italic(made);
        // A colour without a pattern fills solid, as the automation calls set it.
        const std::uint8_t pattern =
            f.Pattern ? XlsxPattern(*f.Pattern)
                      : (IsPaletteIndex(f.ColorIndex) ? std::uint8_t(LXW_PATTERN_SOLID)
                                                      : std::uint8_t(LXW_PATTERN_NONE));
        if (pattern != LXW_PATTERN_NONE) {
            format_set_pattern(made, pattern);
            if (IsPaletteIndex(f.ColorIndex))
                format_set_bg_color(made, XlsxColor(*f.ColorIndex));
            if (IsPaletteIndex(f.PatternColorIndex))
                format_set_fg_color(made, XlsxColor(*f.PatternColorIndex));
        }
        if (f.HorizontalAlignment && *f.HorizontalAlignment != haGeneral)
            format_set_align(made, XlsxAlignment(*f.HorizontalAlignment));
        return made;
    }

    lxw_workbook* FBook;
    std::map<String, lxw_format*> FFormats; // owned by the workbook
    TCellFormat FLast;
    lxw_format* FLastMade = nullptr;
};

struct TColumnSpan {
    Integer First, Last; // from 1
    double Width;        // characters
    TCellFormat Format;
};

// Columns with a width or format of their own, and around them the sheet's
// defaults where it has any, as ascending spans that do not overlap.
std::vector<TColumnSpan> ColumnSpans(const TSheetModel& sheet)
{
    std::map<Integer, bool> own;
    for (const auto& [column, width] : sheet.ColumnWidths)
        own[column] = true;
    for (const auto& [column, format] : sheet.ColumnFormats)
        own[column] = true;
    const bool sheetDefaults = sheet.DefaultWidth || !sheet.SheetFormat.Empty();
    const double defaultWidth = sheet.DefaultWidth.value_or(DefaultColumnWidth);

    std::vector<TColumnSpan> spans;
    const auto add = [&](Integer first, Integer last, double width, const TCellFormat& format) {
        if (!spans.empty() && spans.back().Last + 1 == first && spans.back().Width == width &&
            spans.back().Format == format)
            spans.back().Last = last;
        else
            spans.push_back({first, last, width, format});
    };
    Integer next = 1;
    for (const auto& [column, unused] : own) {
        if (sheetDefaults && column > next)
            add(next, column - 1, defaultWidth, sheet.SheetFormat);
        TCellFormat format = sheet.SheetFormat;
        if (const auto found = sheet.ColumnFormats.find(column); found != sheet.ColumnFormats.end())
            format.Overlay(found->second);
        const auto width = sheet.ColumnWidths.find(column);
        add(column, column, width != sheet.ColumnWidths.end() ? width->second : defaultWidth,
            format);
        next = column + 1;
    }
    if (sheetDefaults && next <= SheetColumnCount)
        add(next, SheetColumnCount, defaultWidth, sheet.SheetFormat);
    return spans;
}

lxw_error WriteCell(lxw_worksheet* ws, lxw_row_t row, lxw_col_t column, const Variant& value,
                    lxw_format* format)
{
    const TVarType type = VarType(value);
    if (VarIsStr(value))
        return worksheet_write_string(ws, row, column, ValidUtf8(value.AsString()).c_str(), format);
    if (type == varBoolean)
        return worksheet_write_boolean(ws, row, column, value.AsBoolean(), format);
    if (VarIsNumeric(value) || type == varDate)
        return worksheet_write_number(ws, row, column, value.AsDouble(), format);
    return worksheet_write_blank(ws, row, column, format);
}

// The first error of writing one sheet, LXW_NO_ERROR when all went in.
lxw_error WriteSheet(lxw_worksheet* ws, const TSheetModel& sheet, TXlsxFormats& formats)
{
    lxw_error error = LXW_NO_ERROR;
    const auto keep = [&](lxw_error result) {
        if (error == LXW_NO_ERROR)
            error = result;
    };
    for (const TColumnSpan& span : ColumnSpans(sheet))
        keep(worksheet_set_column(ws, lxw_col_t(span.First - 1), lxw_col_t(span.Last - 1),
                                  span.Width, formats.Get(span.Format)));

    // Rows go out in ascending order (the writer holds one row at a time):
    // rows with a height or format of their own merged with rows of cells.
    std::map<Integer, bool> rows;
    for (const auto& [row, height] : sheet.RowHeights)
        rows[row] = true;
    for (const auto& [row, format] : sheet.RowFormats)
        rows[row] = !format.Empty() || rows[row];
    auto own = rows.begin();
    // WrittenOut: the height the row was written out with, if any; one set
    // since, held, wins.
    const auto setRow = [&](Integer row, const double* WrittenOut) {
        const auto height = sheet.RowHeights.find(row);
        const auto rowFormat = sheet.RowFormats.find(row);
        lxw_format* format = nullptr;
        if (rowFormat != sheet.RowFormats.end() && !rowFormat->second.Empty()) {
            TCellFormat merged = sheet.SheetFormat;
            merged.Overlay(rowFormat->second);
            format = formats.Get(merged);
        }
        const double points = height != sheet.RowHeights.end() ? height->second
                              : WrittenOut                     ? *WrittenOut
                                                               : DefaultRowHeight;
        keep(worksheet_set_row(ws, lxw_row_t(row - 1), points, format));
    };
    const auto ownRowsBefore = [&](Integer row) {
        for (; own != rows.end() && own->first < row; ++own)
            setRow(own->first, nullptr);
    };
    sheet.ForEachRow([&](Integer row, const TRowCells& cells, const double* writtenOutHeight) {
        ownRowsBefore(row);
        if (own != rows.end() && own->first == row) {
            setRow(row, writtenOutHeight);
            ++own;
        } else if (writtenOutHeight) {
            setRow(row, writtenOutHeight);
        }
        for (const auto& [column, cell] : cells) {
            const bool hasValue = !VarIsEmpty(cell->Value) && !VarIsNull(cell->Value);
            if (!hasValue && cell->Format.Empty())
                continue;
            keep(WriteCell(ws, lxw_row_t(row - 1), lxw_col_t(column - 1), cell->Value,
                           formats.Get(sheet.EffectiveFormat(row, column, cell->Format))));
        }
    });
    ownRowsBefore(SheetRowCount + 1);
    return error;
}

[[noreturn]] void RaiseSaveError(const String& fileName, const String& reason)
{
    throw EOleException(Format("Workbook.SaveAs: cannot save %s: %s", {fileName, reason}));
}

} // namespace

void SaveWorkbookAsXlsx(const TWorkbookModel& Workbook, const String& FileName)
{
    // The file rule's replacement (Files.h): a link is saved through to its
    // file, a FIFO, socket or device is refused, never replaced; the old
    // file's mode is kept and it stays whole until the new one is done.
    TFileReplacement file;
    String reason;
    if (!file.Open(FileName, reason))
        RaiseSaveError(FileName, reason);
    // Rows are handed over in order, so the writer keeps none of them. The
    // writer opens the new file by name when the workbook is closed.
    const TCNumbersOnThisThread numbers;
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const String path = file.GetPathToWrite();
    lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
    if (!book)
        RaiseSaveError(FileName, "the writer could not start");

    lxw_error error = LXW_NO_ERROR;
    try {
        TXlsxFormats formats(book);
        for (const auto& sheet : Workbook.Sheets) {
            lxw_worksheet* ws = workbook_add_worksheet(book, ValidUtf8(sheet->Name).c_str());
            const lxw_error written =
                ws ? WriteSheet(ws, *sheet, formats) : LXW_ERROR_SHEETNAME_ALREADY_USED;
            if (error == LXW_NO_ERROR)
                error = written;
        }
    } catch (const Exception& e) {
        workbook_close(book);
        RaiseSaveError(FileName, e.GetMessage());
    }
    const int savedErrno = errno;
    errno = 0;
    const lxw_error closed = workbook_close(book); // writes the file and frees the writer
    const int closeErrno = errno;
    errno = savedErrno;
    if (error == LXW_NO_ERROR)
        error = closed;
    // A file the writer could not make or write: the system's reason.
    const bool refused = closeErrno != 0 && (error == LXW_ERROR_CREATING_XLSX_FILE ||
                                             error == LXW_ERROR_CREATING_TMPFILE ||
                                             error == LXW_ERROR_ZIP_FILE_OPERATION ||
                                             error == LXW_ERROR_ZIP_FILE_ADD ||
                                             error == LXW_ERROR_ZIP_CLOSE);
    if (error != LXW_NO_ERROR)
        RaiseSaveError(FileName, refused ? String(std::strerror(closeErrno))
                                         : String(lxw_strerror(error)));
    if (!file.Commit(reason))
        RaiseSaveError(FileName, reason);
}
