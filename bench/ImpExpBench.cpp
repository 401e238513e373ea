// The grid's exports of the station's table (100,000 records, the 62
// columns an acquisition writes) against what a user would pick instead,
// each pair in the same run:
//   CSV          our grid export through TADOTable  vs  a plain loop over sqlite3
//   spreadsheet  our record stream (60,000 records) vs  libxlsxwriter, constant memory
//   HTML, RTF    10,000 records                     vs  a QTextDocument table saved
//                                                       by its HTML and ODF writers
//   copy         10,000 records, four renderings    vs  a QSqlQuery building the text
//                                                       and CSV, one QMimeData on QClipboard
//   paste        10,000 lines x 10 columns appended vs  the clipboard's text split and
//                to a TADOTable                         inserted by a prepared QSqlQuery,
//                                                       a transaction a row (as a post is)
// Both sides start settled (our table open under its grid, the peer's
// database open) and stop when the file is closed. "vs_peer" is our time
// over the peer's; "rss_growth_MB" the resident memory our export added.

#include "PeerTiming.h"

#include "grid/DBGridEh.h"
#include "grid/DBGridEhImpExp.h"
#include "platform/classes/StreamingText.h"
#include "platform/controls/Clipbrd.h"
#include "platform/controls/Forms.h"
#include "platform/db/ADODB.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextTable>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Used by the CSV and plain text exports.
constexpr int Records = 100000;
constexpr int DocumentRecords = 10000;
// The record stream's sheet holds 65,536 rows: that pair runs on 60,000.
constexpr int SheetRecords = 60000;
constexpr int Channels = 60; // C61 .. C64 stay empty and hidden, as the station leaves them

// Gives this process its own folder for tables and output files. The process id in the name keeps
// runs side by side apart, and the static makes the folder on the first call only. main removes it
// at the end.
std::filesystem::path Folder()
{
    static const std::filesystem::path folder = [] {
        auto f = std::filesystem::temp_directory_path() / ("bench-impexp-" + std::to_string(getpid()));
        std::filesystem::create_directories(f);
        return f;
    }();
    return folder;
}

// Writes an SQLite file with the table DataTab and returns its path. The row count is part of the
// file name, so benchmarks asking for the same count share one file: both sides of a pair read
// identical data, and the 10,000 row table serves HTML, RTF and copy. Callers make it before their
// clock starts.
std::string MakeTable(int Rows)
{
    const std::string file = (Folder() / ("table-" + std::to_string(Rows) + ".mdb")).string();
    if (std::filesystem::exists(file))
        return file;
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    std::string sql = "CREATE TABLE DataTab (SN INTEGER, [Time] NVARCHAR(50)";
    // All 64 channel columns are created, but the insert below names just the first 60, so C61 ..
    // C64 hold NULL.
    for (int c = 1; c <= 64; ++c)
        sql += ", C" + std::to_string(c) + " NVARCHAR(50)";
    sqlite3_exec(db, (sql + ")").c_str(), nullptr, nullptr, nullptr);
    // One transaction around all the inserts; without it SQLite would commit every row by itself,
    // which is far slower.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    std::string insert = "INSERT INTO DataTab (SN, [Time]", values = "?, ?";
    // Parameter 1 is SN, 2 is Time, and channel c is parameter 2 + c, up to 62.
    for (int c = 1; c <= Channels; ++c)
        insert += ", C" + std::to_string(c), values += ", ?";
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, (insert + ") VALUES (" + values + ")").c_str(), -1, &stmt, nullptr);
    for (int sn = 1; sn <= Rows; ++sn) {
        sqlite3_bind_int(stmt, 1, sn);
        char text[32];
        // Record 3725 becomes 01:02:05. The hour wraps after 86,400 records, so in the largest
        // table the times repeat.
        std::snprintf(text, sizeof text, "2026-12-13  %02d:%02d:%02d", sn / 3600 % 24, sn / 60 % 60,
                      sn % 60);
        // SQLITE_TRANSIENT makes SQLite take its own copy. The buffer is overwritten for the next
        // cell before the row is stepped, so a static binding would store the last text in every
        // column.
        sqlite3_bind_text(stmt, 2, text, -1, SQLITE_TRANSIENT);
        for (int c = 1; c <= Channels; ++c) {
            // Record 200, channel 7 gives 7 % 5 = 2 and (1400 + 7) % 1000 = 407, so "2.407".
            std::snprintf(text, sizeof text, "%d.%03d", c % 5, (sn * 7 + c) % 1000);
            sqlite3_bind_text(stmt, 2 + c, text, -1, SQLITE_TRANSIENT);
        }
        sqlite3_step(stmt);
        // A stepped statement has to be reset before it takes new bindings for the next row.
        sqlite3_reset(stmt);
    }
    // The statement is finalized before the close, since sqlite3_close refuses a connection that
    // still has one.
    sqlite3_finalize(stmt);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return file;
}

// Reads the resident set of this process from the second number in statm, which counts pages. With
// pages of 4096 bytes, 25,000 of them give 102.4 MB, a megabyte being 1e6 bytes here. If the file
// cannot be opened or parsed the result is 0.
double ResidentMB()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

// Our side: the grid on a form over the table, open and settled.
struct TOurSide {
    // Builds the form, grid, connection, table and data source in the order they refer to each
    // other. The form owns them all, so the destructor deletes nothing else. File must hold a
    // table named DataTab, as MakeTable writes it.
    explicit TOurSide(const std::string& File)
    {
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 800, 400);
        Grid = new TDBGridEh(Form);
        Grid->SetParent(Form);
        Grid->SetBounds(0, 0, 780, 380);
        auto* connection = new TADOConnection(Form);
        connection->SetLoginPrompt(false);
        connection->SetConnectionString(
            Utf8ToUtf16("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + File + ";"));
        Table = new TADOTable(Form);
        Table->SetConnection(connection);
        Table->SetTableName(u"DataTab");
        Table->SetCursorType(ctStatic);
        auto* source = new TDataSource(Form);
        source->SetDataSet(Table);
        Table->Open();
        Grid->SetDataSource(source);
        // Columns are made for all 66 fields, then those from index 62 on, C61 .. C64, are hidden,
        // which leaves the 62 that the peer selects.
        Grid->GetColumns()->AddAllColumns(true);
        for (Integer c = 2 + Channels; c < Grid->GetColumns()->GetCount(); ++c)
            Grid->GetColumns()->GetColumn(c)->SetVisible(false);
    }
    ~TOurSide() { delete Form; }
    void Export(TDBGridEhExportClass Class, const std::string& File)
    {
        // The last argument asks for the whole grid and not just a selection.
        SaveDBGridEhToExportFile(Class, Grid, File, true);
    }
    TForm* Form;
    TDBGridEh* Grid;
    TADOTable* Table;
};

// The peer reads the same 62 columns through sqlite3.
struct TPeerQuery {
    explicit TPeerQuery(const std::string& File)
    {
        sqlite3_open_v2(File.c_str(), &Db, SQLITE_OPEN_READONLY, nullptr);
    }
    ~TPeerQuery() { sqlite3_close(Db); }
    // Calls Row once for each record with the statement standing on it. Column 0 is SN, 1 is Time
    // and 1 + c is channel c. The statement belongs to this method and is finalized on return, so
    // Row must copy what it wants to keep.
    template <class F> void Each(F Row)
    {
        std::string sql = "SELECT SN, [Time]";
        for (int c = 1; c <= Channels; ++c)
            sql += ", C" + std::to_string(c);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(Db, (sql + " FROM DataTab").c_str(), -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            Row(stmt);
        sqlite3_finalize(stmt);
    }
    sqlite3* Db = nullptr;
};

std::vector<std::string> Titles()
{
    std::vector<std::string> titles{"SN", "Time"};
    for (int c = 1; c <= Channels; ++c)
        titles.push_back("C" + std::to_string(c));
    return titles;
}

// Copies the cell, because SQLite's pointer lasts only until the next step. NULL becomes an empty
// text, and the integer SN is converted to its digits by SQLite.
std::string CellText(sqlite3_stmt* Stmt, int Col)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(Stmt, Col));
    return text ? text : "";
}

// ---- CSV ----------------------------------------------------------------------------

void PeerCsv(const std::string& Table, const std::string& Out)
{
    // Writes the layout BM_CsvGridExport expects byte for byte in size: semicolons between cells,
    // every cell quoted, numbers included, and CRLF between lines. The stream closes when the
    // function returns, so the final flush falls inside the caller's clock.
    TPeerQuery query(Table);
    std::ofstream out(Out, std::ios::binary);
    const auto quoted = [&out](const std::string& s) {
        out << '"';
        // A quote inside a cell is doubled, so a"b is written as "a""b".
        for (const char c : s)
            out << (c == '"' ? "\"\"" : std::string(1, c));
        out << '"';
    };
    const auto titles = Titles();
    for (std::size_t i = 0; i < titles.size(); ++i) {
        if (i)
            out << ';';
        quoted(titles[i]);
    }
    query.Each([&](sqlite3_stmt* stmt) {
        // The break comes before each record and not after it, so the file does not end with one.
        out << "\r\n";
        for (int i = 0; i < 2 + Channels; ++i) {
            if (i)
                out << ';';
            quoted(CellText(stmt, i));
        }
    });
}

// Leaves peer.csv in the folder, where BM_CsvGridExport looks for it.
void BM_CsvPeerSqliteLoop(benchmark::State& state)
{
    const std::string table = MakeTable(Records);
    const std::string out = (Folder() / "peer.csv").string();
    PeerTiming::Timed(state, "csv", true, [&] { PeerCsv(table, out); });
}

void BM_CsvGridExport(benchmark::State& state)
{
    const std::string table = MakeTable(Records);
    TOurSide ours(table);
    const std::string out = (Folder() / "ours.csv").string();
    // Taken once the table is open under its grid, so their memory is not counted. The counter is
    // the difference between two readings and not a peak: what the export frees before the second
    // reading does not show.
    const double before = ResidentMB();
    PeerTiming::Timed(state, "csv", false,
                      [&] { ours.Export(ExportClassEh<TDBGridEhExportAsCSV>, out); });
    state.counters["rss_growth_MB"] = ResidentMB() - before;
    const std::string peer = (Folder() / "peer.csv").string();
    // Equal data in an equal layout must give equal sizes. The contents are not compared, and the
    // test is skipped when the peer was filtered out of the run and left no file.
    if (std::filesystem::exists(peer) &&
        std::filesystem::file_size(peer) != std::filesystem::file_size(out))
        state.SkipWithError("the two CSV files differ in size");
}

// Timed under its own name, "text", for which no peer is run here.
void BM_TextGridExport(benchmark::State& state)
{
    const std::string table = MakeTable(Records);
    TOurSide ours(table);
    const double before = ResidentMB();
    PeerTiming::Timed(state, "text", false, [&] {
        ours.Export(ExportClassEh<TDBGridEhExportAsText>, (Folder() / "ours.txt").string());
    });
    state.counters["rss_growth_MB"] = ResidentMB() - before;
}

// ---- Spreadsheet ----------------------------------------------------------------------

void BM_XlsPeerXlsxwriter(benchmark::State& state)
{
    const std::string table = MakeTable(SheetRecords);
    const std::string out = (Folder() / "peer.xlsx").string();
    PeerTiming::Timed(state, "xls", true, [&] {
        TPeerQuery query(table);
        lxw_workbook_options options = {};
        // In this mode libxlsxwriter keeps just the current row in memory, so cells must be
        // written row by row from the top; an earlier row cannot be gone back to.
        options.constant_memory = LXW_TRUE;
        lxw_workbook* book = workbook_new_opt(out.c_str(), &options);
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        const auto titles = Titles();
        for (std::size_t i = 0; i < titles.size(); ++i)
            worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(i), titles[i].c_str(), nullptr);
        // Row 0 holds the titles, so the 60,000 records take rows 1 .. 60,000.
        lxw_row_t row = 1;
        query.Each([&](sqlite3_stmt* stmt) {
            // SN goes in as a number; Time and the channels are text in the table and stay text in
            // the sheet.
            worksheet_write_number(sheet, row, 0, sqlite3_column_int(stmt, 0), nullptr);
            for (int i = 1; i < 2 + Channels; ++i)
                worksheet_write_string(sheet, row, static_cast<lxw_col_t>(i),
                                       CellText(stmt, i).c_str(), nullptr);
            ++row;
        });
        // Closing is what assembles the xlsx file and frees the workbook, so it belongs inside the
        // clock.
        workbook_close(book);
    });
}

void BM_XlsGridExport(benchmark::State& state)
{
    const std::string table = MakeTable(SheetRecords);
    TOurSide ours(table);
    const double before = ResidentMB();
    PeerTiming::Timed(state, "xls", false, [&] {
        ours.Export(ExportClassEh<TDBGridEhExportAsXLS>, (Folder() / "ours.xls").string());
    });
    state.counters["rss_growth_MB"] = ResidentMB() - before;
}

// ---- HTML and RTF ---------------------------------------------------------------------

void PeerDocument(const std::string& Table, const char* Format, const std::string& Out)
{
    // Saves the table as HTML when Format is "html" and as ODF for any other value. Qt has no RTF
    // writer, so the RTF export is measured against the ODF one.
    TPeerQuery query(Table);
    sqlite3_stmt* count = nullptr;
    // The rows are counted first because insertTable needs the final size; one more row is added
    // for the titles.
    sqlite3_prepare_v2(query.Db, "SELECT count(*) FROM DataTab", -1, &count, nullptr);
    sqlite3_step(count);
    const int rows = sqlite3_column_int(count, 0);
    sqlite3_finalize(count);
    // The table made whole, then filled cell by cell with one cursor.
    QTextDocument document;
    QTextCursor cursor(&document);
    const auto titles = Titles();
    cursor.insertTable(rows + 1, static_cast<int>(titles.size()));
    for (const std::string& title : titles) {
        cursor.insertText(QString::fromStdString(title));
        // insertTable leaves the cursor in the first cell, and NextCell steps along a row and then
        // into the next one. Exactly 62 steps per record therefore keep the columns in line
        // without any row index.
        cursor.movePosition(QTextCursor::NextCell);
    }
    query.Each([&](sqlite3_stmt* stmt) {
        for (int i = 0; i < 2 + Channels; ++i) {
            cursor.insertText(QString::fromUtf8(CellText(stmt, i)));
            cursor.movePosition(QTextCursor::NextCell);
        }
    });
    if (std::string(Format) == "html") {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the clock stops.
        std::ofstream(Out, std::ios::binary) << document.toHtml().toStdString();
    } else {
        QTextDocumentWriter writer(QString::fromStdString(Out), "odf");
        writer.write(&document);
    }
}

void BM_HtmlPeerTextDocument(benchmark::State& state)
{
    const std::string table = MakeTable(DocumentRecords);
    PeerTiming::Timed(state, "html", true,
                      [&] { PeerDocument(table, "html", (Folder() / "peer.html").string()); });
}

void BM_HtmlGridExport(benchmark::State& state)
{
    // The table is made and opened under the grid before Timed starts, so the clock covers the
    // export alone.
    TOurSide ours(MakeTable(DocumentRecords));
    PeerTiming::Timed(state, "html", false, [&] {
        ours.Export(ExportClassEh<TDBGridEhExportAsHTML>, (Folder() / "ours.html").string());
    });
}

void BM_RtfPeerTextDocument(benchmark::State& state)
{
    const std::string table = MakeTable(DocumentRecords);
    PeerTiming::Timed(state, "rtf", true,
                      [&] { PeerDocument(table, "odf", (Folder() / "peer.odt").string()); });
}

// Its peer is the ODF document written by BM_RtfPeerTextDocument, so the two files differ in
// format.
void BM_RtfGridExport(benchmark::State& state)
{
    TOurSide ours(MakeTable(DocumentRecords));
    PeerTiming::Timed(state, "rtf", false, [&] {
        ours.Export(ExportClassEh<TDBGridEhExportAsRTF>, (Folder() / "ours.rtf").string());
    });
}


// ---- Copy and paste -------------------------------------------------------------------

constexpr int CopyRecords = 10000;
constexpr int PasteLines = 10000;
constexpr int PasteColumns = 10;

void BM_CopyPeerSqlQuery(benchmark::State& state)
{
    const std::string table = MakeTable(CopyRecords);
    {
        // The connection lives in an inner block, because removeDatabase must not be called while
        // a QSqlDatabase or query still uses that connection.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "copy-peer");
        db.setDatabaseName(QString::fromStdString(table));
        db.open();
        PeerTiming::Timed(state, "copy", true, [&] {
            QString sql = "SELECT SN, [Time]";
            for (int c = 1; c <= Channels; ++c)
                sql += ", C" + QString::number(c);
            QSqlQuery query(db);
            // Rows are read once from first to last, so Qt need not cache them for moving back.
            query.setForwardOnly(true);
            query.exec(sql + " FROM DataTab");
            QString text;
            QByteArray csv;
            const auto titles = Titles();
            // Both texts are built side by side: tabs and bare cells for the plain text,
            // semicolons and quoted cells for the CSV.
            for (std::size_t i = 0; i < titles.size(); ++i) {
                text += (i ? "\t" : "") + QString::fromStdString(titles[i]);
                csv += (i ? ";\"" : "\"") + QByteArray::fromStdString(titles[i]) + '"';
            }
            while (query.next()) {
                text += "\r\n";
                csv += "\r\n";
                for (int i = 0; i < 2 + Channels; ++i) {
                    const QString value = query.value(i).toString();
                    if (i) {
                        text += '\t';
                        csv += ';';
                    }
                    text += value;
                    // Quotes are doubled as in PeerCsv, on the UTF-8 bytes.
                    csv += '"' + value.toUtf8().replace("\"", "\"\"") + '"';
                }
            }
            auto* mime = new QMimeData;
            mime->setText(text);
            mime->setData("text/csv", csv);
            // The clipboard takes ownership of the data object, so it is not deleted here.
            QGuiApplication::clipboard()->setMimeData(mime);
        });
    }
    QSqlDatabase::removeDatabase("copy-peer");
}

void BM_CopyGridAction(benchmark::State& state)
{
    TOurSide ours(MakeTable(CopyRecords));
    // The second argument makes the action copy the whole grid without a selection.
    PeerTiming::Timed(state, "copy", false, [&] { DBGridEh_DoCopyAction(ours.Grid, true); });
    const QMimeData* placed = QGuiApplication::clipboard()->mimeData();
    // A lower bound: 10,000 records of 62 cells need at least one byte each, 620,000 in all. Less
    // means the copy was cut short or never placed.
    if (placed->data("text/csv").size() < CopyRecords * 62)
        state.SkipWithError("the copy is not on the clipboard");
    state.counters["csv_MB"] = placed->data("text/csv").size() / 1e6;
    state.counters["rtf_MB"] = placed->data("text/rtf").size() / 1e6;
}

// A fresh file holding an empty table P of ten text columns.
std::string MakePasteTable(const char* Name)
{
    // Unlike MakeTable, this removes an earlier file first. A repeated run would otherwise append
    // to the rows of the last one and fail the count in BM_PasteGridAction.
    const std::string file = (Folder() / Name).string();
    std::filesystem::remove(file);
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    std::string sql = "CREATE TABLE P (V1 NVARCHAR(20)";
    for (int c = 2; c <= PasteColumns; ++c)
        sql += ", V" + std::to_string(c) + " NVARCHAR(20)";
    sqlite3_exec(db, (sql + ")").c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return file;
}

// The text both sides paste, placed on the desktop's clipboard.
void PlacePasteText()
{
    QString text;
    for (int line = 0; line < PasteLines; ++line) {
        if (line)
            text += "\r\n";
        for (int c = 0; c < PasteColumns; ++c)
            text += (c ? "\t" : "") + QString::number(line * 10 + c) + ".5";
    }
    QGuiApplication::clipboard()->setText(text);
}

void BM_PastePeerSqlQuery(benchmark::State& state)
{
    const std::string file = MakePasteTable("paste-peer.mdb");
    PlacePasteText();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "paste-peer");
        db.setDatabaseName(QString::fromStdString(file));
        db.open();
        // The durability our table's connection keeps.
        QSqlQuery(db).exec("PRAGMA journal_mode=WAL");
        // With the write-ahead log, NORMAL syncs at checkpoints and not at every commit. That
        // weighs heavily here, where each row is a commit.
        QSqlQuery(db).exec("PRAGMA synchronous=NORMAL");
        PeerTiming::Timed(state, "paste", true, [&] {
            QSqlQuery insert(db);
            QString sql = "INSERT INTO P VALUES (?";
            for (int c = 2; c <= PasteColumns; ++c)
                sql += ", ?";
            insert.prepare(sql + ")");
            // Fetching and splitting the clipboard's text is part of a paste, so it is timed too.
            const QStringList lines = QGuiApplication::clipboard()->text().split("\r\n");
            for (const QString& line : lines) {
                const QStringList cells = line.split('\t');
                // A line with fewer cells binds a null string for the rest, so no value is carried
                // over from the line before; cells beyond the tenth are ignored.
                for (int c = 0; c < PasteColumns; ++c)
                    insert.bindValue(c, c < cells.size() ? cells[c] : QString());
                db.transaction();
                insert.exec();
                db.commit();
            }
        });
    }
    QSqlDatabase::removeDatabase("paste-peer");
}

// Wires the components as TOurSide does, but over the table P and without adding or hiding
// columns. The form owns them, and deleting it at the end closes everything.
void BM_PasteGridAction(benchmark::State& state)
{
    const std::string file = MakePasteTable("paste-ours.mdb");
    PlacePasteText();
    auto* form = new TForm(nullptr);
    auto* grid = new TDBGridEh(form);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 780, 380);
    auto* connection = new TADOConnection(form);
    connection->SetLoginPrompt(false);
    connection->SetConnectionString(
        Utf8ToUtf16("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file + ";"));
    auto* table = new TADOTable(form);
    table->SetConnection(connection);
    table->SetTableName(u"P");
    table->SetCursorType(ctStatic);
    auto* source = new TDataSource(form);
    source->SetDataSet(table);
    table->Open();
    grid->SetDataSource(source);
    PeerTiming::Timed(state, "paste", false, [&] { DBGridEh_DoPasteAction(grid, false); });
    // The last pasted record may still be in edit. Posting it, after the clock has stopped, makes
    // it count in the check below.
    if (table->GetState() != dsBrowse)
        table->Post();
    if (table->GetRecordCount() != PasteLines)
        state.SkipWithError("the paste did not append every line");
    delete form;
}

// Benchmarks run in the order they are registered. Each peer stands right before our side, which
// needs the peer's time for its ratio and, for CSV, the peer's file. Iterations(1) makes one pass
// per run, as a single pass already takes long enough to time.
BENCHMARK(BM_CsvPeerSqliteLoop)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CsvGridExport)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TextGridExport)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_XlsPeerXlsxwriter)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_XlsGridExport)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HtmlPeerTextDocument)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HtmlGridExport)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RtfPeerTextDocument)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RtfGridExport)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CopyPeerSqlQuery)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CopyGridAction)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PastePeerSqlQuery)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PasteGridAction)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    const int result = PeerTiming::RunWithGui(argc, argv);
    // The folder can go only after the whole run, because benchmarks share tables and the CSV
    // check reads the peer's file.
    std::filesystem::remove_all(Folder());
    return result;
}
