// The export walk: what is walked, in which order, the footers, the cell
// events, and the grid's position afterwards.

#include "ImpExpTestSupport.h"

#include "../dbgrid/StationFileSupport.h"
#include "grid/DBGridEh/MoveRecords.h"

#include "platform/controls/Clipbrd.h"
#include "platform/rtl/Streams.h"
#include "tests/platform/devices/PdfTestSupport.h"

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Writes what the walk hands it: "Text/background" per data cell, "[text]"
// per footer cell, and the count footer's value when each record starts.
class TProbeExport : public TDBGridEhExport {
    STATION_CLASS(TProbeExport, TDBGridEhExport)

public:
    std::vector<String> Cells;
    std::vector<Int64> CountsAtRecord;

protected:
    void WriteRecord(TColumnsEhList& ColumnsList) override
    {
        if (!GetFooterValues().empty())
            CountsAtRecord.push_back(GetFooterValues()[0].Value / Currency::Scale);
        inherited::WriteRecord(ColumnsList);
    }
    void WriteDataCell(TColumnEh*, TColCellParamsEh* Params) override
    {
        Cells.push_back(Params->Text + "/" + IntToStr(static_cast<Integer>(Params->Background)));
    }
    void WriteFooterCell(Integer, Integer, TColumnEh*, TFont*, TColor, TAlignment,
                         const String& Text) override
    {
        Cells.push_back("[" + Text + "]");
    }
};

using ExportWalk = TImpExpFixture;

TEST_F(ExportWalk, NothingSelectedWritesNothingAtAll)
{
    OpenNameQty({{"a", 1}});
    for (TDBGridEhExportClass c :
         {ExportClassEh<TDBGridEhExportAsText>, ExportClassEh<TDBGridEhExportAsCSV>})
        EXPECT_EQ(Export(c, false), "");
}

TEST_F(ExportWalk, TextLinesByTitlesAndRecords)
{
    struct Case {
        const char* Name;
        bool Titles;
        bool Empty;
        const char* Expected;
    };
    const Case cases[] = {
        {"titles and records", true, false, "Name\tQty\r\na\t1\r\nb\t2"},
        {"titles off starts with the first record", false, false, "a\t1\r\nb\t2"},
        {"empty dataset: the title line without a break", true, true, "Name\tQty"},
    };
    OpenNameQty({{"a", 1}, {"b", 2}});
    for (const Case& c : cases) {
        TDBGridOptions options = Grid->GetOptions();
        Grid->SetOptions(c.Titles ? options + TDBGridOptions{dgTitles}
                                  : options - TDBGridOptions{dgTitles});
        if (c.Empty)
            Table->SetFilter("Qty > 5"), Table->SetFiltered(true);
        EXPECT_EQ(Export(ExportClassEh<TDBGridEhExportAsText>), c.Expected) << c.Name;
        Table->SetFiltered(false);
    }
}

TEST_F(ExportWalk, RectangleLeavesHiddenColumnsOut)
{
    OpenFour(4);
    Grid->SetOptions(Grid->GetOptions() + TDBGridOptions{dgMultiSelect});
    Column(2)->SetVisible(false);
    ASSERT_FALSE(Column(2)->GetVisible());
    TDBGridEhSelectionRect* rect = Grid->GetSelection()->GetRect();
    rect->Select(1, MarkOf(2), false);
    rect->Select(3, MarkOf(3), true);
    EXPECT_EQ(Export(ExportClassEh<TDBGridEhExportAsText>, false), "B\tD\r\n22\t24\r\n32\t34");
}

TEST_F(ExportWalk, RectangleWhoseBottomIsNeverMetRunsToTheEnd)
{
    OpenFour(4);
    Grid->SetOptions(Grid->GetOptions() + TDBGridOptions{dgMultiSelect} - TDBGridOptions{dgTitles});
    TDBGridEhSelectionRect* rect = Grid->GetSelection()->GetRect();
    rect->Select(0, MarkOf(2), false);
    rect->Select(0, MarkOf(3), true);
    // Record 3 leaves the view: the walk never meets the bottom bookmark.
    Table->SetFilter("A <> 31");
    Table->SetFiltered(true);
    ASSERT_EQ(Grid->GetSelection()->GetSelectionType(), gstRectangle);
    EXPECT_EQ(Export(ExportClassEh<TDBGridEhExportAsText>, false), "21\r\n41");
}

TEST_F(ExportWalk, BookmarksComeOutInTheListsOrderWithFootersAddedFirst)
{
    OpenFour(10);
    Grid->SetOptions(Grid->GetOptions() + TDBGridOptions{dgMultiSelect});
    Grid->SetFooterRowCount(1);
    Column(0)->GetFooter()->SetValueType(fvtCount);
    for (Integer r : {9, 2, 5}) {
        Table->SetRecNo(r);
        Grid->GetRowBookmarks()->SetCurrentRowSelected(true);
    }
    TProbeExport probe;
    probe.SetDBGrid(Grid);
    TStringStream stream;
    probe.ExportToStream(&stream, false);
    ASSERT_EQ(probe.Cells.size(), 16u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(probe.Cells[i * 4].substr(0, 2), std::vector<String>({"21", "51", "91"})[i]);
    EXPECT_EQ(probe.Cells[12], "[3]");
    // Bookmark records are counted before they are written.
    EXPECT_EQ(probe.CountsAtRecord, (std::vector<Int64>{1, 2, 3}));

    // Every other walk counts after writing.
    TProbeExport all;
    all.SetDBGrid(Grid);
    all.ExportToStream(&stream, true);
    EXPECT_EQ(all.CountsAtRecord.front(), 0);
}

TEST_F(ExportWalk, FooterSumsCountsAndMissingFields)
{
    Table->GetFieldDefs()->Add("N", ftInteger);
    Table->GetFieldDefs()->Add("X", ftFloat);
    Table->GetFieldDefs()->Add("L", ftLargeint);
    Table->Open();
    Table->AppendRecord({7, 1.5, 1});
    Table->AppendRecord({Variant(), Variant(), 2});
    Table->AppendRecord({5, 2.25, 3});
    Grid->SetDataSource(Source);
    Grid->SetFooterRowCount(1);
    struct Case {
        const char* Name;
        Integer Column;
        TFooterValueType Type;
        const char* FieldName;
        const char* Expected;
    };
    const Case cases[] = {
        {"integer sum skips Null", 0, fvtSum, "", "12"},
        {"float sum skips Null", 1, fvtSum, "", "3.75"},
        {"count counts Null too", 2, fvtCount, "X", "3"},
        {"count without its field", 0, fvtCount, "Missing", "0"},
        {"sum without its field", 1, fvtSum, "Missing", ""},
        {"sum of a large integer as the other integers'", 2, fvtSum, "", "6"},
    };
    for (const Case& c : cases) {
        TColumnFooterEh* footer = Column(c.Column)->GetFooter();
        footer->SetValueType(c.Type);
        footer->SetFieldName(c.FieldName);
        TProbeExport probe;
        probe.SetDBGrid(Grid);
        TStringStream stream;
        probe.ExportToStream(&stream, true);
        EXPECT_EQ(probe.Cells[9 + c.Column], "[" + String(c.Expected) + "]") << c.Name;
        footer->SetValueType(fvtNon);
        footer->SetFieldName("");
    }
}

TEST_F(ExportWalk, GridEventBackgroundBeatsTheColumnEventsWhoseTextStays)
{
    OpenNameQty({{"a", 1}});
    Grid->OnGetCellParams = [](TObject*, TColumnEh*, TFont*, TColor& Background, TGridDrawState) {
        Background = clYellow;
    };
    Column(0)->OnGetCellParams = [](TObject*, bool, TColCellParamsEh* Params) {
        Params->Background = clRed;
        Params->Text = "changed";
    };
    TProbeExport probe;
    probe.SetDBGrid(Grid);
    TStringStream stream;
    probe.ExportToStream(&stream, true);
    EXPECT_EQ(probe.Cells.at(0), "changed/" + IntToStr(static_cast<Integer>(clYellow)));
}

TEST_F(ExportWalk, SameRecordIsCurrentAfterwardsAlsoWhenAnEventRaised)
{
    OpenNameQty({{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}});
    for (const bool raise : {false, true}) {
        Table->SetRecNo(2);
        Integer cells = 0;
        Grid->OnGetCellParams = [&](TObject*, TColumnEh*, TFont*, TColor&, TGridDrawState) {
            if (raise && ++cells == 5)
                throw Exception("event failed");
        };
        if (raise)
            EXPECT_THROW(Export(ExportClassEh<TDBGridEhExportAsText>), Exception);
        else
            Export(ExportClassEh<TDBGridEhExportAsText>);
        EXPECT_EQ(Table->GetRecNo(), 2) << raise;
        EXPECT_FALSE(Table->ControlsDisabled()) << raise;
    }
}

// The export used to create the file before the walk: a failure left a cut
// file in place of the user's earlier one.
TEST_F(ExportWalk, FailedFileExportLeavesTheOldFileAndNoTemporary)
{
    OpenNameQty({{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}});
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("impexp-file-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const String file = (folder / "out.txt").string();
    {
        TFileStream old(file, fmCreate);
        old.WriteBuffer("old", 3);
    }
    Integer cells = 0;
    Grid->OnGetCellParams = [&](TObject*, TColumnEh*, TFont*, TColor&, TGridDrawState) {
        if (++cells == 5) // the third record
            throw Exception("third record");
    };
    EXPECT_THROW(SaveDBGridEhToExportFile(ExportClassEh<TDBGridEhExportAsText>, Grid, file, true),
                 Exception);
    TStringStream contents;
    {
        TFileStream in(file, fmOpenRead);
        contents.CopyFrom(&in, 0);
    }
    EXPECT_EQ(contents.GetDataString(), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1);
    Grid->OnGetCellParams = nullptr;
    SaveDBGridEhToExportFile(ExportClassEh<TDBGridEhExportAsText>, Grid, file, true);
    {
        TFileStream in(file, fmOpenRead);
        EXPECT_EQ(in.GetSize(), 28);
    }
    std::filesystem::remove_all(folder);
}

// A write the disk refuses (a file-size limit refuses it as a full disk
// does) said "Stream write error" without the file: the text export fails
// at the end, the RTF export in the middle of its walk.
TEST_F(ExportWalk, ARefusedWriteNamesTheFileAndKeepsTheOldOne)
{
    OpenNameQty({});
    for (Integer i = 0; i < 1000; ++i)
        Table->AppendRecord({Variant("name " + IntToStr(i)), i});
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("impexp-full-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const String file = (folder / "out.txt").string();
    {
        TFileStream old(file, fmCreate);
        old.WriteBuffer("old", 3);
    }
    for (TDBGridEhExportClass format :
         {ExportClassEh<TDBGridEhExportAsText>, ExportClassEh<TDBGridEhExportAsRTF>}) {
        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &small);
        String message;
        try {
            SaveDBGridEhToExportFile(format, Grid, file, true);
        } catch (const EWriteError& e) {
            message = e.GetMessage();
        }
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldSignal);
        EXPECT_EQ(message, "Cannot write file " + file + ": File too large");
        TFileStream in(file, fmOpenRead);
        EXPECT_EQ(in.GetSize(), 3);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                                std::filesystem::directory_iterator()),
                  1);
    }
    std::filesystem::remove_all(folder);
}

// One sum past the fixed-point range of the footers (a REAL of 1E15, a
// BIGINT sum near 2^63) stopped every export with a bare "Invalid floating
// point operation". The data goes out; such a footer is written as the
// grid's footer shows it (the REAL's sum to its field's 15 digits).
TEST_F(ExportWalk, FooterSumsPastTheirRangeLeaveTheExportWhole)
{
    Table->GetFieldDefs()->Add("N", ftInteger);
    Table->GetFieldDefs()->Add("X", ftFloat);
    Table->GetFieldDefs()->Add("L", ftLargeint);
    Table->Open();
    Table->AppendRecord({1, 1e15, Int64(1) << 62});
    Table->AppendRecord({2, 1.0, Int64(1) << 62});
    Table->First();
    Grid->SetDataSource(Source);
    Grid->SetFooterRowCount(1);
    for (Integer i = 0; i < 3; ++i)
        Column(i)->GetFooter()->SetValueType(fvtSum);

    TProbeExport probe;
    probe.SetDBGrid(Grid);
    TStringStream stream;
    ASSERT_NO_THROW(probe.ExportToStream(&stream, true));
    const std::vector<String> footers(probe.Cells.end() - 3, probe.Cells.end());
    // X's sum has 16 digits: at the float field's 15 it was written rounded,
    // as 1E15.
    EXPECT_EQ(footers,
              (std::vector<String>{"[3]", "[1000000000000001]", "[9223372036854775808]"}));

    for (const TExportFormatCase& f : EveryExportFormat()) {
        SCOPED_TRACE(f.Name);
        String out;
        ASSERT_NO_THROW(out = Export(f.Class));
        EXPECT_GT(out.size(), 40u);
    }
    // The spreadsheet's footer cells were blank: the REAL's sum is a number,
    // the BIGINT's, past 2^53, the text the grid shows.
    const String sheet = Export(ExportClassEh<TDBGridEhExportAsXLS>);
    const double sum = 1000000000000001.0;
    char bytes[8];
    std::memcpy(bytes, &sum, 8);
    EXPECT_NE(sheet.find(String(bytes, 8)), String::npos) << sum;
    EXPECT_NE(sheet.find("9223372036854775808"), String::npos);
    ASSERT_NO_THROW(DBGridEh_DoCopyAction(Grid, true));
    EXPECT_EQ(Clipboard()->GetAsText(), "N\tX\tL\r\n1\t1E15\t4611686018427387904\r\n"
                                        "2\t1\t4611686018427387904\r\n3\t1000000000000001\t"
                                        "9223372036854775808");
}

// A footer whose sum cannot be made still stops the export, and says which
// export and which column.
TEST_F(ExportWalk, AFooterThatCannotBeSummedNamesTheExportAndTheColumn)
{
    OpenNameQty({{"7", 1}, {"x", 2}});
    Grid->SetFooterRowCount(1);
    Column(0)->GetFooter()->SetValueType(fvtSum);
    try {
        Export(ExportClassEh<TDBGridEhExportAsCSV>);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.GetMessage().starts_with("TDBGridEhExportAsCSV.")) << e.GetMessage();
        EXPECT_NE(e.GetMessage().find("Name"), String::npos) << e.GetMessage();
    }
}

// A local filter that raised on a row left Filtered on; the next export's
// walk raised too, and restoring the grid after it (the controls enabled,
// the grid reading its rows again) raised from a destructor on the way
// out: the program ended.
TEST_F(ExportWalk, AFilterThatRaisedLeavesTheExportWhole)
{
    std::string file;
    sqlite3* db = CreateStationFile("impexp-filter", file);
    sqlite3_exec(db, "INSERT INTO DataTab (SN, C1) VALUES (5, '5'), (6, 'x')", nullptr, nullptr,
                 nullptr);
    CommitStationFile(db);
    TADOTable* table = ShowFileTable(Form, Grid, file, u"DataTab");
    for (Integer i = Grid->GetColumns()->GetCount() - 1; i >= 0; --i)
        if (Column(i)->GetFieldName() != "SN" && Column(i)->GetFieldName() != "C1")
            Column(i)->SetVisible(false);
    Form->Show();
    Harness.ProcessMessages();
    table->SetFilter("[SN] <> [C1]");
    EXPECT_THROW(table->SetFiltered(true), EDatabaseError);
    EXPECT_FALSE(table->GetFiltered());
    EXPECT_EQ(Export(ExportClassEh<TDBGridEhExportAsCSV>),
              "\"SN\";\"C1\"\r\n\"5\";\"5\"\r\n\"6\";\"x\"");
    delete Form;
    Form = nullptr;
    std::filesystem::remove(file);
}

// A dataset that starts raising on every row while shown: the walk raises,
// and so does every restoring step after it (the position, the controls
// enabled, the grid reading its rows again). The walk's error reaches the
// caller; before, one raised through a destructor and ended the program.
// The grid's other walks (selecting all rows, deleting or moving the
// selected ones, listing a field's values for the filter row) restore the
// same way.
TEST_F(ExportWalk, RestoringAfterAFailedWalkNeverEndsTheProgram)
{
    OpenNameQty({{"a", 1}, {"b", 2}, {"c", 3}});
    Grid->SetOptions(Grid->GetOptions() + dgMultiSelect);
    TDatasetFieldValueListEh values;
    values.SetDataSet(Table);
    values.SetFieldName("Name");
    bool failing = false;
    Table->SetOnFilterRecord([&](TDataSet*, bool&) {
        if (failing)
            throw EDatabaseError("row unreadable");
    });
    Table->SetFiltered(true);
    Form->Show();
    Harness.ProcessMessages();
    struct Case {
        const char* Name;
        std::function<void()> Run;
    };
    const Case cases[] = {
        {"csv export", [&] { Export(ExportClassEh<TDBGridEhExportAsCSV>); }},
        {"text import",
         [&] {
             TStringStream lines("x\t9\r\n");
             ReadDBGridEhFromImportStream(ImportClassEh<TDBGridEhImportAsText>, Grid, &lines,
                                          true);
         }},
        {"copy", [&] { DBGridEh_DoCopyAction(Grid, true); }},
        {"selecting all rows", [&] { Grid->GetRowBookmarks()->SelectAll(); }},
        {"listing the values", [&] { values.GetValues(); }},
        {"deleting the selected", [&] { Grid->GetRowBookmarks()->Delete(); }},
        {"moving the selected",
         [&] { MoveDataSetRecordsEh(Grid, Grid->GetRowBookmarks(), 3, false); }},
    };
    for (const Case& c : cases) {
        Grid->GetRowBookmarks()->Clear();
        Table->SetRecNo(2);
        Grid->GetRowBookmarks()->SetCurrentRowSelected(true);
        Table->First();
        failing = true;
        try {
            c.Run();
            ADD_FAILURE() << c.Name << ": no exception";
        } catch (const Exception& e) {
            EXPECT_NE(e.GetMessage().find("row unreadable"), String::npos)
                << c.Name << ": " << e.GetMessage();
        }
        failing = false;
        EXPECT_FALSE(Table->ControlsDisabled()) << c.Name;
        Table->First();
        EXPECT_EQ(Table->FieldByName("Name")->GetAsString(), "a") << c.Name;
    }
}

using CsvExport = TImpExpFixture;

TEST_F(CsvExport, QuotesEveryCellAndDoublesInnerQuotes)
{
    OpenNameQty({{"a \"b\"", 5}});
    const String csv = Export(ExportClassEh<TDBGridEhExportAsCSV>);
    EXPECT_EQ(csv, "\"Name\";\"Qty\"\r\n\"a \"\"b\"\"\";\"5\"");
    EXPECT_EQ(csv.size(), 27u);
}

TEST_F(CsvExport, SeparatorIsTakenWhenTheExporterIsMade)
{
    OpenNameQty({{"a", 5}});
    const Char saved = DBGridEhImpExpCsvSeparator;
    DBGridEhImpExpCsvSeparator = ',';
    EXPECT_EQ(Export(ExportClassEh<TDBGridEhExportAsCSV>), "\"Name\",\"Qty\"\r\n\"a\",\"5\"");
    DBGridEhImpExpCsvSeparator = ';';
    TDBGridEhExportAsCSV made;
    DBGridEhImpExpCsvSeparator = ',';
    made.SetDBGrid(Grid);
    TStringStream stream;
    made.ExportToStream(&stream, true);
    EXPECT_EQ(stream.GetDataString(), "\"Name\";\"Qty\"\r\n\"a\";\"5\"");
    DBGridEhImpExpCsvSeparator = saved;
}

} // namespace

namespace {

// Row Row of the spreadsheet File as xlrd reads it (-1 the last): "text
// <text>", "number <value>" (a whole one in all its digits) or "blank" per
// cell; empty without xlrd.
std::vector<String> SheetRowCells(const String& File, Integer Row)
{
    const String script =
        "import sys, xlrd\n"
        "sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
        "row = int(sys.argv[2])\n"
        "for cell in sheet.row(row if row >= 0 else sheet.nrows + row):\n"
        "    if cell.ctype == xlrd.XL_CELL_TEXT: print('text', cell.value)\n"
        "    elif cell.ctype == xlrd.XL_CELL_NUMBER:\n"
        "        v = cell.value\n"
        "        print('number', int(v) if v == int(v) else repr(v))\n"
        "    else: print('blank')\n";
    std::vector<String> cells;
    for (const char* python : {"/usr/bin/python3", "python3"}) {
        std::istringstream lines(CommandOutput(String(python) + " -c \"" + script + "\" '" +
                                               File + "' " + IntToStr(Row) + " 2>/dev/null"));
        for (String line; std::getline(lines, line);)
            cells.push_back(line);
        if (!cells.empty())
            break;
    }
    return cells;
}

// One column of a table the sqlite3 shell writes: its declared type and its
// values, one a row, as the shell takes them ("1e16, 2.0").
struct TShellColumn {
    const char* Type;
    const char* Values;
};

// The sqlite3 shell writes table T (a column S<i> of each of Columns, Rows
// rows) into the new file Db: "0\n" when it did, else what it said.
String WriteShellTable(const String& Db, const std::vector<TShellColumn>& Columns, Integer Rows)
{
    String columns;
    std::vector<String> rows(static_cast<std::size_t>(Rows));
    for (std::size_t i = 0; i < Columns.size(); ++i) {
        columns += String(i ? ", " : "") + "S" + IntToStr(Integer(i)) + " " + Columns[i].Type;
        std::istringstream values(Columns[i].Values);
        for (String& row : rows) {
            String value;
            std::getline(values, value, ',');
            row += String(i ? ", " : "") + value;
        }
    }
    String inserts;
    for (const String& row : rows)
        inserts += String(inserts.empty() ? "" : ", ") + "(" + row + ")";
    return CommandOutput("sqlite3 '" + Db + "' 'CREATE TABLE T (" + columns +
                         "); INSERT INTO T VALUES " + inserts + ";' 2>&1; echo $?");
}

// The shell's columns of a table of cases, each with its Type and Values.
template <class Case, std::size_t N>
std::vector<TShellColumn> ShellColumns(const Case (&Cases)[N])
{
    std::vector<TShellColumn> columns;
    for (const Case& c : Cases)
        columns.push_back({c.Type, c.Values});
    return columns;
}

// A folder of the test's own in the temporary folder, removed at its end.
struct TSheetFolder {
    const std::filesystem::path Path =
        std::filesystem::temp_directory_path() / ("impexp-sheet-" + std::to_string(::getpid()));
    TSheetFolder() { std::filesystem::create_directories(Path); }
    ~TSheetFolder() { std::filesystem::remove_all(Path); }
    String File(const char* Name) const { return (Path / Name).string(); }
};

// Table T of Columns (WriteShellTable) in the file Db, shown in Grid on Form
// with every column; nullptr, the shell's words a failure, when it refused.
TADOTable* ShowShellTable(TForm* Form, TDBGridEh* Grid, const String& Db,
                          const std::vector<TShellColumn>& Columns, Integer Rows)
{
    const String said = WriteShellTable(Db, Columns, Rows);
    if (said != "0\n") {
        ADD_FAILURE() << said;
        return nullptr;
    }
    return ShowFileTable(Form, Grid, Db, u"T");
}

// The whole grid exported as the spreadsheet File, and its row Row as xlrd
// reads it (SheetRowCells).
std::vector<String> ExportedSheetRow(TDBGridEh* Grid, const String& File, Integer Row)
{
    {
        TFileStream out(File, fmCreate);
        WriteDBGridEhToExportStream(ExportClassEh<TDBGridEhExportAsXLS>, Grid, &out, true);
    }
    return SheetRowCells(File, Row);
}

// Each cell xlrd Read against its case's Written; a text cell against the
// text the grid shows too (Shown, by the cell's position).
template <class Case, std::size_t N>
void ExpectSheetCells(const std::vector<String>& Read, const Case (&Cases)[N],
                      const std::function<String(Integer)>& Shown)
{
    ASSERT_EQ(Read.size(), N);
    for (std::size_t i = 0; i < N; ++i) {
        SCOPED_TRACE(String(Cases[i].Type) + ": " + Cases[i].Values);
        EXPECT_EQ(Read[i], Cases[i].Written);
        if (Read[i].starts_with("text")) {
            EXPECT_EQ(Read[i], "text " + Shown(Integer(i)));
        }
    }
}

} // namespace

// A footer sum past 2^53 went out as a number cell: 18455751272964292606
// read back 18455751272964292608, while the text, CSV and HTML exports
// wrote it exact and a data cell past 2^53 goes out as its text. Such a sum
// is written as the text the grid shows; sums a double holds, a REAL's sum
// and a count stay numbers. So too a float column's whole sum that no
// double holds: a NUMERIC column's integers past 2^53 added exactly, or
// REALs whose exact sum lies between two doubles (1e16 + 1), went out
// rounded to the double next to them.
TEST_F(ExportWalk, AFooterSumPastTwoToThe53IsWrittenToTheSheetAsTheGridShowsIt)
{
    struct Case {
        const char* Type;
        const char* Values; // three, as the sqlite3 shell takes them
        TFooterValueType Footer;
        const char* Written; // as xlrd reads the footer cell
    };
    const Case cases[] = {
        {"INTEGER", "9223372036854775807, 9223372036854775807, 9007199254740992", fvtSum,
         "text 18455751272964292606"},
        {"INTEGER", "9007199254740992, 1, 0", fvtSum, "text 9007199254740993"},
        {"INTEGER", "-9007199254740992, -1, 0", fvtSum, "text -9007199254740993"},
        {"INTEGER", "9007199254740991, 1, 0", fvtSum, "number 9007199254740992"},
        {"INTEGER", "10, 20, 0", fvtSum, "number 30"},
        {"REAL", "1e16, 2.0, 0", fvtSum, "number 10000000000000002"},
        {"REAL", "1e16, 1.0, 0", fvtSum, "text 10000000000000001"},
        {"NUMERIC", "9223372036854775807, 2, 0", fvtSum, "text 9223372036854775809"},
        {"NUMERIC", "9223372036854775807, 1, 0", fvtSum, "number 9223372036854775808"},
        {"NUMERIC", "1.5, 2.25, 0", fvtSum, "number 3.75"},
        {"INTEGER", "1, 2, 3", fvtCount, "number 3"},
    };
    if (!HasTools("sqlite3"))
        GTEST_SKIP() << "the sqlite3 shell is missing";
    const TSheetFolder folder;
    ASSERT_NE(ShowShellTable(Form, Grid, folder.File("sums.db"), ShellColumns(cases), 3), nullptr);
    Grid->SetFooterRowCount(1);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        Column(Integer(i))->GetFooter()->SetValueType(cases[i].Footer);
    Grid->GetSumList()->SetActive(true); // the footers the grid shows
    const std::vector<String> read = ExportedSheetRow(Grid, folder.File("sums.xls"), -1);
    if (read.empty())
        GTEST_SKIP() << "python3-xlrd missing (scripts/setup installs it)";
    ExpectSheetCells(read, cases,
                     [&](Integer Col) { return Grid->GetFooterValue(0, Column(Col)); });
}

// A NUMERIC column keeps a whole number as an integer, and the sqlite3
// shell writes 2^63-1 into one so; its field shows all its digits. The
// spreadsheet took it as a number cell, the nearest double: 2^63-1 read
// back 9223372036854775808, 2^53+1 as 2^53. A whole number past 2^53 held
// as an integer is written as the text the grid shows, as an INTEGER
// column's is; a REAL (even past 2^53, even one the shell made of a literal
// past 2^64) and a whole number a double holds stay numbers.
TEST_F(ExportWalk, AFloatColumnsWholeNumberNoDoubleHoldsIsWrittenAsTheGridShowsIt)
{
    struct Case {
        const char* Type;
        const char* Values; // one, as the sqlite3 shell takes it
        const char* Written; // as xlrd reads the data cell
    };
    const Case cases[] = {
        {"NUMERIC", "9223372036854775807", "text 9223372036854775807"},
        {"NUMERIC", "-9223372036854775808", "text -9223372036854775808"},
        {"NUMERIC", "9007199254740993", "text 9007199254740993"},
        {"DECIMAL(20, 0)", "-12345678901234567", "text -12345678901234567"},
        {"NUMERIC", "9007199254740992", "number 9007199254740992"},
        {"NUMERIC", "1234567890123456", "number 1234567890123456"},
        {"NUMERIC", "18455751272964292606", "number 18455751272964292608"},
        {"REAL", "1e16", "number 10000000000000000"},
        {"NUMERIC", "2.5", "number 2.5"},
        {"INTEGER", "9223372036854775807", "text 9223372036854775807"},
    };
    if (!HasTools("sqlite3"))
        GTEST_SKIP() << "the sqlite3 shell is missing";
    const TSheetFolder folder;
    TADOTable* table =
        ShowShellTable(Form, Grid, folder.File("wide.db"), ShellColumns(cases), 1);
    ASSERT_NE(table, nullptr);
    const std::vector<String> read = ExportedSheetRow(Grid, folder.File("wide.xls"), 1);
    if (read.empty())
        GTEST_SKIP() << "python3-xlrd missing (scripts/setup installs it)";
    ExpectSheetCells(read, cases, [&](Integer Col) {
        return table->GetFields()->GetFields(Col)->GetDisplayText();
    });
}
