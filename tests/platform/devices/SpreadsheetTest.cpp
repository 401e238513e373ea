// The spreadsheet automation object driven late-bound, as the station's
// export drives it, and the .xlsx workbook it saves read back from the zip.

#include "platform/devices/ComObj.h"
#include "platform/devices/Spreadsheet_p.h"

#include "tests/platform/devices/DevicesTestSupport.h"
#include "tests/platform/devices/SavedWorkbook.h"
#include "tests/platform/rtl/CommaLocale.h"
#include "tests/platform/rtl/FileTargetsSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>

#include <sys/resource.h>

namespace {

// ---- The export as the station makes it ----------------------------------------

struct TGridColumn {
    const char* FieldName;
    Integer Width; // pixels
};

// The record table's export: grid columns SN, Time, C1 .. C4; channels 2 .. 3
// exported; two rows.
void ExportLikeTheStation(const String& fileName)
{
    const TGridColumn columns[] = {{"SN", 40}, {"Time", 120}, {"C1", 64},
                                   {"C2", 64}, {"C3", 70},    {"C4", 64}};
    const std::vector<std::map<String, String>> rows = {
        {{"SN", "1"}, {"Time", "2024-03-05 14:02:11"}, {"C2", "0.125"}, {"C3", "-3.5"}},
        {{"SN", "2"}, {"Time", "2024-03-05 14:02:12"}, {"C2", "0.126"}, {"C3", ""}},
    };
    const Integer tableFrom = 2, tableTo = 3;

    Variant app = CreateOleObject("Excel.Application");
    app.OlePropertySet("Visible", false);
    app.OlePropertyGet("Workbooks").OleProcedure("Add", 1);
    Variant sheet = app.OlePropertyGet("ActiveWorkbook").OlePropertyGet("Sheets", 1);
    sheet.OleProcedure("Select");
    sheet.OlePropertyGet("Cells").OleProcedure("Select");
    Variant font = app.OlePropertyGet("Selection").OlePropertyGet("Font");
    font.OlePropertySet("Size", 9);
    font.OlePropertySet("Name", "宋体");
    font.OlePropertySet("FontStyle", "常规");
    sheet.OlePropertyGet("Cells", 1, 1).OleProcedure("Select");

    const Integer count = Integer(std::size(columns));
    for (Integer i = 0; i < count; ++i)
        app.OlePropertyGet("Columns", i + 1).OlePropertySet("ColumnWidth", columns[i].Width / 7);
    const auto place = [&](Integer j) -> Integer {
        if (j < 2)
            return j + 1;
        const Integer channel = j - 1;
        return channel >= tableFrom && channel <= tableTo ? j - tableFrom + 2 : 0;
    };
    for (Integer j = 0; j < count; ++j) {
        const Integer x = place(j);
        if (x == 0)
            continue;
        app.OlePropertyGet("Rows", 1).OlePropertySet("RowHeight", 20);
        Variant cell = sheet.OlePropertyGet("Cells", 1, x);
        cell.OlePropertySet("Value", columns[j].FieldName);
        Variant interior = cell.OlePropertyGet("Interior");
        interior.OlePropertySet("ColorIndex", 15);
        interior.OlePropertySet("Pattern", 1);
        interior.OlePropertySet("PatternColorIndex", -4105);
        cell.OlePropertySet("HorizontalAlignment", 3);
    }
    for (Integer r = 0; r < Integer(rows.size()); ++r) {
        app.OlePropertyGet("Rows", r + 2).OlePropertySet("RowHeight", 16);
        for (Integer j = 0; j < count; ++j) {
            const Integer x = place(j);
            if (x == 0)
                continue;
            const auto value = rows[r].find(columns[j].FieldName);
            Variant cell = sheet.OlePropertyGet("Cells", r + 2, x);
            cell.OlePropertySet("Value", value == rows[r].end() ? String() : value->second);
            cell.OlePropertySet("HorizontalAlignment", 3);
        }
    }
    app.OlePropertyGet("ActiveWorkbook").OleProcedure("SaveAs", fileName);
    app.OleProcedure("Quit");
}

} // namespace

TEST(SpreadsheetTest, StationExportSavesTheWorkbookItDescribes)
{
    TTempDir dir;
    const String file = dir.File("records.xlsx");
    ExportLikeTheStation(file);
    const TSavedWorkbook book(file);
    ASSERT_TRUE(book.Loaded()) << "unzip could not read " << file;

    struct TExpected {
        const char* Ref;
        const char* Text;
        bool Header;
    };
    const TExpected expected[] = {
        {"A1", "SN", true},     {"B1", "Time", true},  {"C1", "C2", true},
        {"D1", "C3", true},     {"A2", "1", false},    {"B2", "2024-03-05 14:02:11", false},
        {"C2", "0.125", false}, {"D2", "-3.5", false}, {"A3", "2", false},
        {"C3", "0.126", false},
    };
    for (const TExpected& e : expected) {
        const auto cell = book.Cell(e.Ref);
        ASSERT_TRUE(cell) << e.Ref;
        EXPECT_EQ(cell->Text, e.Text) << e.Ref; // values as text, "0.125" too
        EXPECT_EQ(cell->Font, "宋体") << e.Ref;
        EXPECT_EQ(cell->FontSize, "9") << e.Ref;
        EXPECT_FALSE(cell->Bold) << e.Ref;
        EXPECT_EQ(cell->Horizontal, "center") << e.Ref;
        EXPECT_EQ(cell->Pattern, e.Header ? "solid" : "") << e.Ref;
        if (e.Header) {
            EXPECT_EQ(cell->FillColor, "FFC0C0C0") << e.Ref;
        }
    }
    EXPECT_FALSE(book.Cell("E1"));      // C4 lies outside the exported channels
    const auto empty = book.Cell("D3"); // an empty field: an empty, centred cell
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->Text, "");

    // Width in characters = pixels div 7; the file adds the cell padding.
    const Integer widths[] = {5, 17, 9, 9, 10, 9};
    for (Integer column = 1; column <= 6; ++column) {
        EXPECT_GE(book.ColumnWidth(column), widths[column - 1]) << column;
        EXPECT_LT(book.ColumnWidth(column), widths[column - 1] + 1) << column;
    }
    EXPECT_EQ(book.RowHeight(1), "20");
    EXPECT_EQ(book.RowHeight(2), "16");
    EXPECT_EQ(book.RowHeight(3), "16");
}

TEST(SpreadsheetTest, MembersAnswerWhatWasSet)
{
    Variant app = CreateOleObject("excel.application"); // identifiers ignore case
    EXPECT_FALSE(app.OlePropertyGet("Visible").AsBoolean());
    app.OlePropertySet("visible", true);
    EXPECT_TRUE(app.OlePropertyGet("VISIBLE").AsBoolean());
    Variant book = app.OlePropertyGet("Workbooks").OleFunction("Add");
    EXPECT_EQ(app.OlePropertyGet("Workbooks").OlePropertyGet("Count").AsInteger(), 1);
    Variant cell = app.OlePropertyGet("ActiveSheet").OlePropertyGet("Cells", 2, "C");
    cell.OlePropertySet("Value", 12.5);
    cell.OlePropertyGet("Font").OlePropertySet("FontStyle", "Bold Italic");
    EXPECT_EQ(cell.OlePropertyGet("Value").AsDouble(), 12.5);
    EXPECT_EQ(cell.OlePropertyGet("Column").AsInteger(), 3);
    EXPECT_EQ(cell.OlePropertyGet("Font").OlePropertyGet("FontStyle").AsString(), "Bold Italic");
    EXPECT_EQ(cell.OlePropertyGet("Interior").OlePropertyGet("ColorIndex").AsInteger(), -4142);
    // A format put on a whole column after the cell's own gives way to the newer one.
    app.OlePropertyGet("Columns", "C").OlePropertyGet("Font").OlePropertySet("Bold", false);
    EXPECT_EQ(cell.OlePropertyGet("Font").OlePropertyGet("FontStyle").AsString(), "Italic");
}

TEST(SpreadsheetTest, FaultsRaiseEOleErrorWithTheirReason)
{
    TTempDir dir;
    Variant app = CreateOleObject("Excel.Application");
    const auto fails = [](const std::function<void()>& call, const char* reason) {
        try {
            call();
            ADD_FAILURE() << "no exception; expected: " << reason;
        } catch (const EOleError& e) {
            EXPECT_NE(e.GetMessage().find(reason), String::npos) << e.GetMessage();
        }
    };
    fails([&] { app.OlePropertyGet("ActiveWorkbook"); }, "no workbook is open");
    app.OlePropertyGet("Workbooks").OleProcedure("Add", 1);
    Variant sheet = app.OlePropertyGet("ActiveWorkbook").OlePropertyGet("Sheets", 1);
    Variant cell = sheet.OlePropertyGet("Cells", 1, 1);
    fails([&] { app.OlePropertyGet("Spreadsheets"); }, "Application.Spreadsheets: no such member");
    fails([&] { cell.OleProcedure("Explode"); }, "Range.Explode: no such member");
    fails([&] { cell.OlePropertyGet("Interior").OlePropertySet("ColorIndex", 99); },
          "99 is not a colour index");
    fails([&] { app.OlePropertyGet("Columns", 1).OlePropertySet("ColumnWidth", "wide"); },
          "must be a number");
    fails([&] { app.OlePropertyGet("Rows", 1).OlePropertySet("RowHeight", 500); }, "0 to 409");
    fails([&] { cell.OlePropertySet("HorizontalAlignment", 42); }, "not a horizontal alignment");
    fails([&] { cell.OlePropertyGet("Font").OlePropertySet("FontStyle", "Shiny"); },
          "not a font style");
    fails([&] { sheet.OlePropertyGet("Cells", 0, 1); }, "row 0");
    fails([&] { sheet.OlePropertyGet("Cells", 1); }, "takes 2 to 2 arguments");
    fails([&] { app.OlePropertyGet("ActiveWorkbook").OlePropertyGet("Sheets", 2); },
          "sheet 2 does not exist");
    fails([&] { app.OlePropertySet("Workbooks", 1); }, "read-only");

    // A folder that does not exist: raises, and nothing is left in the one above.
    const String missing = dir.File("no-such-folder/records.xlsx");
    fails([&] { app.OlePropertyGet("ActiveWorkbook").OleProcedure("SaveAs", missing); },
          "cannot save");
    // A folder in the target's place: the finished temporary file is removed again.
    std::filesystem::create_directory(dir.File("taken.xlsx"));
    cell.OlePropertySet("Value", "x");
    fails(
        [&] {
            app.OlePropertyGet("ActiveWorkbook").OleProcedure("SaveAs", dir.File("taken.xlsx"));
        },
        "cannot save");
    std::vector<String> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<String>{"taken.xlsx"});

    app.OleProcedure("Quit");
    fails([&] { app.OlePropertyGet("Visible"); }, "the application has quit");
}

TEST(SpreadsheetTest, UnknownProgramIdentifierRaises)
{
    try {
        CreateOleObject("Spreadsheet.NoSuchThing");
        ADD_FAILURE() << "an unknown identifier made an object";
    } catch (const EOleSysError& e) {
        EXPECT_NE(e.GetMessage().find("Invalid class string"), String::npos);
        EXPECT_NE(e.GetMessage().find("Spreadsheet.NoSuchThing"), String::npos);
    }
}

TEST(SpreadsheetTest, NameWithoutExtensionGetsXlsxAndAnOldFileIsReplaced)
{
    TTempDir dir;
    {
        std::ofstream(dir.File("old.xls")) << "not a workbook";
    }
    for (const String& name : {dir.File("export"), dir.File("old.xls")}) {
        Variant app = CreateOleObject("Excel.Application");
        app.OlePropertyGet("Workbooks").OleProcedure("Add");
        app.OlePropertyGet("ActiveSheet")
            .OlePropertyGet("Cells", 1, 1)
            .OlePropertySet("Value", name);
        app.OlePropertyGet("ActiveWorkbook").OleProcedure("SaveAs", name);
    }
    const TSavedWorkbook added(dir.File("export.xlsx"));
    ASSERT_TRUE(added.Loaded());
    EXPECT_EQ(added.Cell("A1")->Text, dir.File("export"));
    const TSavedWorkbook replaced(dir.File("old.xls")); // the name as chosen, a real workbook in it
    ASSERT_TRUE(replaced.Loaded());
    EXPECT_EQ(replaced.Cell("A1")->Text, dir.File("old.xls"));
}

namespace {

// A long export in row order (30 rows of 4 cells), then one late call, saved.
// The sheet and style parts of the file, for comparing two saves.
String SheetAfterLateCall(const String& fileName, const std::function<void(Variant&)>& lateCall)
{
    Variant app = CreateOleObject("Excel.Application");
    app.OlePropertyGet("Workbooks").OleProcedure("Add", 1);
    Variant sheet = app.OlePropertyGet("ActiveWorkbook").OlePropertyGet("Sheets", 1);
    sheet.OlePropertyGet("Cells").OlePropertyGet("Font").OlePropertySet("Size", 9);
    app.OlePropertyGet("Columns", 2).OlePropertySet("ColumnWidth", 19);
    for (Integer row = 1; row <= 30; ++row) {
        app.OlePropertyGet("Rows", row).OlePropertySet("RowHeight", row == 1 ? 20 : 16);
        for (Integer column = 1; column <= 4; ++column) {
            Variant cell = sheet.OlePropertyGet("Cells", row, column);
            if (column == 4)
                cell.OlePropertySet("Value", row * 10 + column); // a number
            else if (column != 3 || row % 7 != 0) // some cells stay empty
                cell.OlePropertySet("Value", "r" + std::to_string(row) + "c" + std::to_string(column));
            cell.OlePropertySet("HorizontalAlignment", row == 1 ? 3 : 1);
            if (row == 1)
                cell.OlePropertyGet("Interior").OlePropertySet("ColorIndex", 15);
        }
    }
    lateCall(sheet);
    app.OlePropertyGet("ActiveWorkbook").OleProcedure("SaveAs", fileName);
    return ZipPart(fileName, "xl/worksheets/sheet1.xml") + ZipPart(fileName, "xl/styles.xml");
}

} // namespace

// Rows go to a temporary file as they complete; a call that reaches them
// later brings them back. Either way the saved workbook is the one the calls
// describe: the same file as when every row is held.
TEST(SpreadsheetTest, RowsWrittenOutAsTheyCompleteSaveTheSameWorkbook)
{
    struct TCase {
        const char* Name;
        bool BringsBack;
        std::function<void(Variant&)> Call;
    };
    const TCase cases[] = {
        {"none", false, [](Variant&) {}},
        {"a value into an early row", true,
         [](Variant& sheet) { sheet.OlePropertyGet("Cells", 2, 2).OlePropertySet("Value", "late"); }},
        {"reading an early value", true,
         [](Variant& sheet) {
             EXPECT_EQ(sheet.OlePropertyGet("Cells", 3, 1).OlePropertyGet("Value").AsString(),
                       "r3c1");
         }},
        {"the whole sheet's font", true,
         [](Variant& sheet) {
             sheet.OlePropertyGet("Cells").OlePropertyGet("Font").OlePropertySet("Bold", true);
         }},
        {"a column's alignment", true,
         [](Variant& sheet) {
             sheet.OlePropertyGet("Columns", 1).OlePropertySet("HorizontalAlignment", 4);
         }},
        {"clearing early rows", true,
         [](Variant& sheet) { sheet.OlePropertyGet("Rows", 5).OleProcedure("ClearContents"); }},
        {"a row height only", false,
         [](Variant& sheet) { sheet.OlePropertyGet("Rows", 4).OlePropertySet("RowHeight", 30); }},
        {"a value far below", false,
         [](Variant& sheet) { sheet.OlePropertyGet("Cells", 100, 1).OlePropertySet("Value", 1.5); }},
    };
    TTempDir dir;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::size_t old = SetSpreadsheetRowSpillThreshold(SIZE_MAX); // hold every row
        const String held = SheetAfterLateCall(dir.File("held.xlsx"), c.Call);
        SetSpreadsheetRowSpillThreshold(10);
        const std::size_t out = SpreadsheetRowsWrittenOut(), back = SpreadsheetRowsBroughtBack();
        const String written = SheetAfterLateCall(dir.File("written.xlsx"), c.Call);
        SetSpreadsheetRowSpillThreshold(old);
        EXPECT_GT(SpreadsheetRowsWrittenOut() - out, 20u);
        EXPECT_EQ(SpreadsheetRowsBroughtBack() != back, c.BringsBack);
        ASSERT_GT(held.size(), 1000u);
        EXPECT_EQ(written, held);
    }
}

// A long export sets every row's height: the heights leave memory with their
// rows, so what a sheet holds stays flat however many rows it has, and each
// comes back with its row when the sheet is saved or the height is read.
TEST(SpreadsheetTest, RowHeightsLeaveMemoryWithTheirRows)
{
    const std::size_t old = SetSpreadsheetRowSpillThreshold(40);
    {
        TSheetModel sheet;
        for (Integer row = 1; row <= 2000; ++row) {
            sheet.RowHeights[row] = row == 1 ? 20 : 16;
            for (Integer column = 1; column <= 4; ++column) {
                sheet.Advance(row);
                sheet.CellAt(row, column).Value = String("v");
            }
        }
        EXPECT_LE(sheet.RowHeights.size() + sheet.Cells.size(), 50u);
        std::map<Integer, double> saved;
        sheet.ForEachRow([&](Integer row, const TRowCells&, const double* height) {
            const auto held = sheet.RowHeights.find(row);
            saved[row] = height ? *height : held != sheet.RowHeights.end() ? held->second : 0;
        });
        ASSERT_EQ(saved.size(), 2000u);
        EXPECT_EQ(saved[1], 20);
        EXPECT_EQ(saved[2], 16);
        EXPECT_EQ(saved[2000], 16);
    }
    Variant app = CreateOleObject("Excel.Application");
    app.OlePropertyGet("Workbooks").OleProcedure("Add", 1);
    Variant sheet = app.OlePropertyGet("ActiveSheet");
    for (Integer row = 1; row <= 100; ++row) {
        app.OlePropertyGet("Rows", row).OlePropertySet("RowHeight", row == 3 ? 30 : 16);
        sheet.OlePropertyGet("Cells", row, 1).OlePropertySet("Value", row);
    }
    EXPECT_EQ(app.OlePropertyGet("Rows", 3).OlePropertyGet("RowHeight").AsDouble(), 30);
    SetSpreadsheetRowSpillThreshold(old);
}

// Texts reach the file as valid UTF-8, whether their rows were held or
// written out: ASCII and other characters as they stand, the bytes of a
// broken sequence as U+FFFD.
TEST(SpreadsheetTest, TextsReachTheFileAsValidUtf8)
{
    struct TCase {
        const char* Text;
        const char* Saved;
    };
    const TCase cases[] = {
        {"0.500", "0.500"},
        {"2024-1-1  00:00:00", "2024-1-1  00:00:00"},
        {"温度 °C", "温度 °C"},
        {"a\xff"
         "b",
         "a\xef\xbf\xbd"
         "b"},
        {"end\xe6\xb8", "end\xef\xbf\xbd\xef\xbf\xbd"}, // one a byte
    };
    TTempDir dir;
    for (const std::size_t threshold : {SIZE_MAX, std::size_t(4)}) {
        SCOPED_TRACE(threshold);
        const std::size_t old = SetSpreadsheetRowSpillThreshold(threshold);
        const String file = dir.File("texts.xlsx");
        Variant app = CreateOleObject("Excel.Application");
        app.OlePropertyGet("Workbooks").OleProcedure("Add", 1);
        Variant sheet = app.OlePropertyGet("ActiveWorkbook").OlePropertyGet("Sheets", 1);
        for (Integer row = 1; row <= Integer(std::size(cases)); ++row)
            for (Integer column = 1; column <= 2; ++column)
                sheet.OlePropertyGet("Cells", row, column)
                    .OlePropertySet("Value", String(cases[row - 1].Text));
        app.OlePropertyGet("ActiveWorkbook").OleProcedure("SaveAs", file);
        SetSpreadsheetRowSpillThreshold(old);
        const TSavedWorkbook book(file);
        ASSERT_TRUE(book.Loaded());
        for (Integer row = 1; row <= Integer(std::size(cases)); ++row) {
            for (const char* column : {"A", "B"}) {
                const auto cell = book.Cell(column + std::to_string(row));
                ASSERT_TRUE(cell) << column << row;
                EXPECT_EQ(cell->Text, cases[row - 1].Saved) << column << row;
            }
        }
    }
}

// Numbers reach the file with a point whatever the C library's locale: the
// writer formats them with printf, and under the locale Qt sets from
// LANG=de_DE.UTF-8 a cell's 0.1, a column's width and a row's height were
// written with a comma, which no reader takes for a number.
TEST(SpreadsheetTest, NumbersReachTheFileWithAPointUnderACommaLocale)
{
    const TCommaLocale comma;
    STATION_REQUIRE_COMMA_LOCALE(comma);
    TTempDir dir;
    const String file = dir.File("numbers.xlsx");
    Variant app = CreateOleObject("Excel.Application");
    app.OlePropertyGet("Workbooks").OleProcedure("Add", 1);
    Variant sheet = app.OlePropertyGet("ActiveWorkbook").OlePropertyGet("Sheets", 1);
    sheet.OlePropertyGet("Cells", 1, 1).OlePropertySet("Value", 0.1);
    sheet.OlePropertyGet("Cells", 2, 1).OlePropertySet("Value", -1.5e300);
    app.OlePropertyGet("Columns", 1).OlePropertySet("ColumnWidth", 9);
    app.OlePropertyGet("Rows", 1).OlePropertySet("RowHeight", 16.5);
    app.OlePropertyGet("ActiveWorkbook").OleProcedure("SaveAs", file);
    const String xml = ZipPart(file, "xl/worksheets/sheet1.xml");
    for (const char* part : {"<v>0.1</v>", "<v>-1.5E+300</v>", "ht=\"16.5\""})
        EXPECT_NE(xml.find(part), String::npos) << part << " is not in\n" << xml;
    EXPECT_NE(xml.find("width=\"9."), String::npos) << xml;
}

// The station's workbook keeps the rule of every file written by name: a
// link is saved through to its file, a FIFO, socket or device refused by
// name. The save's rename put a new file in the link's place (its file kept
// the old workbook) and over the others.
TEST(SpreadsheetTest, ASaveWritesThroughALinkAndRefusesOtherFilesByName)
{
    // The writer itself: SaveAs would give these names without a dot their
    // ".xlsx".
    ExpectTheOneFileRule("the workbook",
                         [](const String& Path) { SaveWorkbookAsXlsx(TWorkbookModel{}, Path); });
}

// The save gave a private workbook mode 0644, replaced one marked read-only,
// said "the folder cannot be written" for names of about 240 bytes (the
// temporary name passed 255) and gave no reason when the folder refused.
TEST(SpreadsheetTest, ASaveKeepsTheModeTheEarlierFileAndSaysWhy)
{
    ExpectCarefulReplacement("the workbook",
                             [](const String& Path) { SaveWorkbookAsXlsx(TWorkbookModel{}, Path); });
}

// A save the disk refuses part way (here a file size limit, as a full disk
// would): the error names the file and the reason, no file is left, and the
// same export saves whole once there is room again. Rows whose write was
// refused during the export are gone from the temporary file, so room that
// comes back before the save must not let a workbook with holes through.
TEST(SpreadsheetTest, ASaveTheDiskRefusesRaisesAndLeavesNothing)
{
    TTempDir dir;
    const String file = dir.File("records.xlsx");
    const auto fill = [] {
        Variant app = CreateOleObject("Excel.Application");
        app.OlePropertyGet("Workbooks").OleProcedure("Add", 1);
        Variant sheet = app.OlePropertyGet("ActiveWorkbook").OlePropertyGet("Sheets", 1);
        for (Integer row = 1; row <= 8000; ++row) // past the file's buffer
            for (Integer column = 1; column <= 20; ++column)
                sheet.OlePropertyGet("Cells", row, column)
                    .OlePropertySet("Value",
                                    "r" + std::to_string(row) + "c" + std::to_string(column));
        return app;
    };
    const auto save = [&](Variant& app) {
        app.OlePropertyGet("ActiveWorkbook").OleProcedure("SaveAs", file);
    };
    for (const bool roomBeforeSave : {false, true}) {
        SCOPED_TRACE(roomBeforeSave ? "room again before the save" : "no room through the save");
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 64 * 1024;
        setrlimit(RLIMIT_FSIZE, &small);
        const auto lift = [&] {
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, savedSignal);
        };
        String message;
        try {
            Variant app = fill();
            if (roomBeforeSave)
                lift();
            save(app);
        } catch (const EOleException& e) {
            message = e.GetMessage();
        }
        lift();
        EXPECT_NE(message.find("cannot save " + file + ": "), String::npos) << message;
        EXPECT_NE(message.find(std::strerror(EFBIG)), String::npos) << message;
        EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
    }

    Variant app = fill();
    save(app);
    const TSavedWorkbook book(file);
    ASSERT_TRUE(book.Loaded());
    EXPECT_EQ(book.Cell("A1")->Text, "r1c1");
    EXPECT_EQ(book.Cell("T8000")->Text, "r8000c20");
}
