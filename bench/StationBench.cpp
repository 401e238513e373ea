// The station's record table and export against their peers in the same run
// (bench/PeerTiming.h: the peer runs first, the station reports vs_peer):
//
//   acquire   100 x TFormMain::AcquireRecord on the 1,000,000-row DataTab,
//             DBGridEh1 bound and shown, its row count done (messages pumped
//             after each, outside the clock); one acquisition on each side
//             before the clock
//             vs  plain SQLite: last row's SN, two prepared INSERTs, autocommit
//   acquire_painted  the same with the grid's repaint inside the clock
//             vs  the same inserts, then what a plain QTableView over the
//             table repaints: told of the two rows appended, its current
//             index on the last one, events processed until settled
//             ("vs_bare": against the bare inserts of "acquire")
//   clear     "Clear all data" (Button8Click) on a DataTab of 40,000 and of
//             1,000,000 rows, the grid shown and settled, until repainted; in
//             rollback-journal mode (another program read the file at the
//             station's first write) and in WAL; arguments: WAL (0 or 1), rows
//             vs  plain SQLite: one DELETE FROM DataTab on a copy of the same
//             file in the same journal mode, synchronous NORMAL as the
//             station's; both also report their processor time (cpu_s: the
//             process's, every thread)
//   clear_refused  "Clear all data" of the 1,000,000-row DataTab in
//             rollback-journal mode while another program reads the file
//             throughout, busy timeout 5 s, until its refusal; reports
//             past_timeout_s, the seconds from the click to the refusal less
//             the timeout (the statement's waits for locks, summed, are the
//             timeout; what lies past it is work the refused statement did)
//             vs  plain SQLite: the same DELETE against the same reader on a
//             connection with sqlite3_busy_timeout(5000), until SQLITE_BUSY
//   export    ExportToExcel of N rows x 62 columns (N = 10,000 and 100,000)
//             vs  the same workbook written directly with libxlsxwriter in its
//             constant-memory mode, as the station's writer runs it (same
//             cells, widths, heights, formats), rows read with SQLite
//
// The export runs also report the peak resident memory they added (peak_MB)
// and its ratio to the peer's (mem_vs_peer). Run a Release build:
//   cmake --build build-bench --target bench_station && build-bench/bench/bench_station

#include "bench/PeerTiming.h"
#include "bench/StationTableFile.h"

#include "app/MainApp.h"
#include "app/SharedState.h"
#include "platform/controls/Application.h"
#include "platform/db/SqliteDatabase.h"
#include "platform/rtl/Files.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QTableView>

#include <xlsxwriter.h>

#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <thread>
#include <unordered_map>

namespace {

using namespace StationBench;

constexpr int AcquireCount = 100;

// ---- Memory ----------------------------------------------------------------------

long StatusKb(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::atol(line.c_str() + std::strlen(key));
    return 0;
}

// Resets the peak and answers the resident size now, in kB.
long StartPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
    return StatusKb("VmRSS:");
}

double PeakAddedMb(long startKb)
{
    return static_cast<double>(StatusKb("VmHWM:") - startKb) / 1024.0;
}

std::map<std::string, double>& PeerPeakMb()
{
    static std::map<std::string, double> peaks;
    return peaks;
}

// ---- Files ------------------------------------------------------------------------

// A program folder whose Db.mdb holds the first `rows` rows of the master
// table (all of it for RowCount).
std::string ProgramFolder(int rows)
{
    const std::filesystem::path folder =
        std::filesystem::path(TBenchFiles::Get().Master()).parent_path() /
        ("station-" + std::to_string(rows));
    std::filesystem::create_directories(folder);
    const std::string db = (folder / "Db.mdb").string();
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(db + suffix);
    if (rows == RowCount) {
        std::filesystem::copy_file(TBenchFiles::Get().Master(), db);
    } else {
        sqlite3* raw = nullptr;
        Check(sqlite3_open(db.c_str(), &raw), raw, "create");
        const std::string sql = "ATTACH '" + TBenchFiles::Get().Master() +
                                "' AS m; CREATE TABLE DataTab AS SELECT * FROM m.DataTab "
                                "ORDER BY rowid LIMIT " +
                                std::to_string(rows) + "; DETACH m";
        Check(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), raw, "copy rows");
        sqlite3_close(raw);
    }
    return folder.string() + "/";
}

// The main window over a program folder, shown on its record page, with 60
// probes reading 0.5 mm and the table range 1 .. 60; no boxes.
struct TStation {
    explicit TStation(const std::string& folder)
    {
        SetModuleFileName(folder + "station");
        SharedState = TSharedState{};
        Form.reset(new TFormMain(nullptr));
        FormMain = Form.get();
        LanguageFlag = 2; // neither language: the export shows no box
        ProbeCount = 60;
        TableFrom = 1;
        TableTo = 60;
        for (int i = 0; i < 60; ++i) {
            HoldingRegs[2 * i + 1] = 500;
            UpperLimit[i] = 1.0f;
        }
        Form->Show();
        Form->PageControl1->SetActivePage(Form->TabSheet2);
        Form->ShowTimerTimer(Form->ShowTimer);
        Application->ProcessMessages();
        // Settled as the peer is before its clock starts: the grid's row
        // count, which runs a step per message, is done.
        for (int step = 0; step < 100000 && !Form->ADOTable1->IsRecordCountReady(); ++step) {
            Application->ProcessMessages();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        Application->ProcessMessages();
    }
    ~TStation() { FormMain = nullptr; }
    std::unique_ptr<TFormMain> Form;
};

// ---- Acquire ---------------------------------------------------------------------

// The grid the station shows the table in: its client size, column widths,
// row height and font, for the peer's view to show as much.
struct TGridLook {
    int Width = 0, Height = 0, RowHeight = 0;
    std::vector<int> ColumnWidths;
    String FontName;
    int FontSize = 0;
};

TGridLook StationGridLook()
{
    TStation station(ProgramFolder(RowCount));
    TDBGridEh* grid = station.Form->DBGridEh1;
    TGridLook look;
    look.Width = grid->GetClientWidth();
    look.Height = grid->GetClientHeight();
    look.RowHeight = grid->GetDefaultRowHeight();
    TDBGridColumnsEh* columns = grid->GetColumns();
    for (Integer i = 0; i < columns->GetCount(); ++i)
        look.ColumnWidths.push_back(columns->GetColumn(i)->GetVisible()
                                        ? columns->GetColumn(i)->GetWidth()
                                        : 0);
    look.FontName = grid->GetFont()->GetName();
    look.FontSize = grid->GetFont()->GetSize();
    return look;
}

// The peer's table model: DataTab's rows by position, each read by its rowid
// when the view first asks for it (the file's rowids run 1 .. N), as Qt's
// documentation has a custom model over a big store fetch on demand.
class TPeerTableModel : public QAbstractTableModel {
public:
    TPeerTableModel(sqlite3* Db, int Rows) : FRows(Rows)
    {
        Check(sqlite3_prepare_v2(Db, "SELECT * FROM DataTab WHERE rowid = ?", -1, &FSelect,
                                 nullptr),
              Db, "prepare");
        FColumns = sqlite3_column_count(FSelect);
        for (int c = 0; c < FColumns; ++c)
            FNames << QString::fromUtf8(sqlite3_column_name(FSelect, c));
    }
    ~TPeerTableModel() override { sqlite3_finalize(FSelect); }
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : FRows; }
    int columnCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : FColumns;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return Row(index.row()).value(index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role == Qt::DisplayRole && orientation == Qt::Horizontal)
            return FNames.value(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    // Rows appended to the table behind the model's back.
    void Appended(int Count)
    {
        beginInsertRows({}, FRows, FRows + Count - 1);
        FRows += Count;
        endInsertRows();
    }

private:
    const QStringList& Row(int Index) const
    {
        if (auto found = FCache.find(Index); found != FCache.end())
            return found->second;
        if (FCache.size() > 512)
            FCache.clear();
        QStringList& row = FCache[Index];
        sqlite3_bind_int64(FSelect, 1, Index + 1);
        if (sqlite3_step(FSelect) == SQLITE_ROW)
            for (int c = 0; c < FColumns; ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(FSelect, c));
                row << (text ? QString::fromUtf8(text) : QString());
            }
        sqlite3_reset(FSelect);
        return row;
    }
    sqlite3_stmt* FSelect = nullptr;
    int FRows = 0, FColumns = 0;
    QStringList FNames;
    mutable std::unordered_map<int, QStringList> FCache;
};

// The plain peer: the last row's SN and two prepared INSERTs per acquisition,
// autocommit; when `painted`, a QTableView over the same table shown at its
// end, told of each pair of rows and repainted inside the clock.
void AcquireRaw(benchmark::State& state, bool painted)
{
    const TGridLook look = painted ? StationGridLook() : TGridLook{};
    const std::string file = TBenchFiles::Get().WorkCopy();
    sqlite3* db = nullptr;
    Check(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_PRIVATECACHE,
                          nullptr),
          db, "open");
    Check(sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr,
                       nullptr),
          db, "pragmas");
    sqlite3_stmt* last = nullptr;
    sqlite3_stmt* insert = nullptr;
    Check(sqlite3_prepare_v2(db, "SELECT SN FROM DataTab ORDER BY rowid DESC LIMIT 1", -1, &last,
                             nullptr),
          db, "prepare");
    Check(sqlite3_prepare_v2(db, TBenchFiles::InsertSql().c_str(), -1, &insert, nullptr), db,
          "prepare");
    const auto row = [&](int sn, const char* time, const char* text) {
        sqlite3_bind_int(insert, 1, sn);
        sqlite3_bind_text(insert, 2, time, -1, SQLITE_TRANSIENT);
        for (int c = 1; c <= WrittenChannels; ++c)
            sqlite3_bind_text(insert, 2 + c, text, -1, SQLITE_TRANSIENT);
        Check(sqlite3_step(insert), db, "insert");
        sqlite3_reset(insert);
    };
    std::unique_ptr<TPeerTableModel> model;
    std::unique_ptr<QTableView> view;
    if (painted) {
        model = std::make_unique<TPeerTableModel>(db, RowCount);
        view = std::make_unique<QTableView>();
        view->setModel(model.get());
        view->setFont(QFont(QString::fromStdString(look.FontName), look.FontSize));
        view->setAlternatingRowColors(true);
        view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view->verticalHeader()->setDefaultSectionSize(look.RowHeight);
        for (std::size_t c = 0; c < look.ColumnWidths.size(); ++c) {
            if (look.ColumnWidths[c] == 0)
                view->setColumnHidden(int(c), true);
            else
                view->setColumnWidth(int(c), look.ColumnWidths[c]);
        }
        view->resize(look.Width, look.Height);
        view->show();
        view->setCurrentIndex(model->index(model->rowCount({}) - 1, 0));
        QApplication::processEvents();
    }
    const auto acquire = [&] {
        Check(sqlite3_step(last), db, "last");
        const int sn = sqlite3_column_int(last, 0) + 1;
        sqlite3_reset(last);
        row(sn, "2024-3-5  14:02:11", "0.500");
        row(sn + 1, "Result", "OK");
        if (painted) {
            model->Appended(2);
            view->setCurrentIndex(model->index(model->rowCount({}) - 1, 0));
            QApplication::processEvents();
        }
    };
    acquire(); // warmed up as the station is
    PeerTiming::Timed(state, painted ? "acquire_painted" : "acquire", true, [&] {
        for (int i = 0; i < AcquireCount; ++i)
            acquire();
    });
    view.reset();
    model.reset();
    sqlite3_finalize(last);
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

void BM_Acquire_Raw(benchmark::State& state)
{
    AcquireRaw(state, false);
}

void BM_Acquire_RawRepainted(benchmark::State& state)
{
    AcquireRaw(state, true);
}

// AcquireRecord alone (the grid takes its data events inside it); the
// repaint that follows each one is pumped outside the timing, or inside it
// when `painted`.
void AcquireOnTheStation(benchmark::State& state, bool painted)
{
    TStation station(ProgramFolder(RowCount));
    // One acquisition before the clock, as the peer makes one: the first
    // prepares the table's statements and repaints the grid whole.
    station.Form->AcquireRecord();
    Application->ProcessMessages();
    double total = 0;
    for (auto _ : state) {
        double seconds = 0;
        for (int i = 0; i < AcquireCount; ++i) {
            const auto start = PeerTiming::TClock::now();
            station.Form->AcquireRecord();
            if (painted)
                Application->ProcessMessages();
            seconds += std::chrono::duration<double>(PeerTiming::TClock::now() - start).count();
            if (!painted)
                Application->ProcessMessages();
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    PeerTiming::Report(state, painted ? "acquire_painted" : "acquire", false, total);
    // The limit is set against the bare inserts.
    if (const auto bare = PeerTiming::PeerSeconds().find("acquire");
        painted && bare != PeerTiming::PeerSeconds().end())
        state.counters["vs_bare"] = total / static_cast<double>(state.iterations()) / bare->second;
    state.counters["rows"] = station.Form->ADOTable1->GetRecordCount();
}

void BM_Acquire_Station(benchmark::State& state)
{
    AcquireOnTheStation(state, false);
}

void BM_Acquire_StationRepainted(benchmark::State& state)
{
    AcquireOnTheStation(state, true);
}

// ---- Export -----------------------------------------------------------------------

std::string ExportTarget()
{
    return (std::filesystem::path(TBenchFiles::Get().Master()).parent_path() / "records.xlsx")
        .string();
}

void ReportPeak(benchmark::State& state, const std::string& pair, bool peer, double peakMb)
{
    state.counters["peak_MB"] = peakMb;
    if (peer)
        PeerPeakMb()[pair] = peakMb;
    else if (auto found = PeerPeakMb().find(pair); found != PeerPeakMb().end() && found->second > 0)
        state.counters["mem_vs_peer"] = peakMb / found->second;
}

// The station's workbook written directly: the grid's widths and font, the
// header filled and centred at height 20, data rows centred at height 16.
void BM_Export_Raw(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const std::string folder = ProgramFolder(rows);
    std::vector<int> widths;
    String fontName;
    double fontSize = 0;
    {
        TStation station(folder);
        TDBGridColumnsEh* columns = station.Form->DBGridEh1->GetColumns();
        for (Integer i = 0; i < columns->GetCount(); ++i)
            widths.push_back(columns->GetColumn(i)->GetWidth() / 7);
        fontName = station.Form->DBGridEh1->GetFont()->GetName();
        fontSize = station.Form->DBGridEh1->GetFont()->GetSize();
    }
    const std::string db = folder + "Db.mdb";
    const std::string target = ExportTarget();
    double peak = 0;
    PeerTiming::Timed(state, "export" + std::to_string(rows), true, [&] {
        const long start = StartPeak();
        sqlite3* raw = nullptr;
        Check(sqlite3_open_v2(db.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), raw, "open");
        // The writer's own advice for big sheets written row by row: rows go
        // to a temporary file as they come, so memory stays flat.
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        lxw_workbook* book = workbook_new_opt(target.c_str(), &options);
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        const auto fontFormat = [&] {
            lxw_format* format = workbook_add_format(book);
            format_set_font_name(format, fontName.c_str());
            format_set_font_size(format, fontSize);
            return format;
        };
        lxw_format* sheetFormat = fontFormat();
        lxw_format* header = fontFormat();
        format_set_pattern(header, LXW_PATTERN_SOLID);
        format_set_bg_color(header, 0xC0C0C0);
        format_set_align(header, LXW_ALIGN_CENTER);
        lxw_format* data = fontFormat();
        format_set_align(data, LXW_ALIGN_CENTER);
        for (std::size_t c = 0; c < widths.size(); ++c)
            worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), widths[c], sheetFormat);
        worksheet_set_column(sheet, lxw_col_t(widths.size()), 16383, 8.43, sheetFormat);
        worksheet_set_row(sheet, 0, 20, nullptr);
        std::string sql = "SELECT SN, Time";
        worksheet_write_string(sheet, 0, 0, "SN", header);
        worksheet_write_string(sheet, 0, 1, "Time", header);
        for (int k = 1; k <= 60; ++k) {
            const std::string name = "C" + std::to_string(k);
            sql += ", " + name;
            worksheet_write_string(sheet, 0, lxw_col_t(k + 1), name.c_str(), header);
        }
        sqlite3_stmt* select = nullptr;
        Check(sqlite3_prepare_v2(raw, (sql + " FROM DataTab ORDER BY rowid").c_str(), -1, &select,
                                 nullptr),
              raw, "prepare");
        lxw_row_t r = 1;
        while (sqlite3_step(select) == SQLITE_ROW) {
            worksheet_set_row(sheet, r, 16, nullptr);
            for (int c = 0; c < 62; ++c) {
                const auto* text = sqlite3_column_text(select, c);
                worksheet_write_string(sheet, r, lxw_col_t(c),
                                       text ? reinterpret_cast<const char*>(text) : "", data);
            }
            ++r;
        }
        sqlite3_finalize(select);
        sqlite3_close(raw);
        if (workbook_close(book) != LXW_NO_ERROR)
            state.SkipWithError("the peer could not save");
        peak = std::max(peak, PeakAddedMb(start));
    });
    ReportPeak(state, "export" + std::to_string(rows), true, peak);
}

void BM_Export_Station(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    TStation station(ProgramFolder(rows));
    const std::string target = ExportTarget();
    double peak = 0;
    PeerTiming::Timed(state, "export" + std::to_string(rows), false, [&] {
        const long start = StartPeak();
        station.Form->ExportToExcel(station.Form->DBGridEh1, target);
        peak = std::max(peak, PeakAddedMb(start));
    });
    ReportPeak(state, "export" + std::to_string(rows), false, peak);
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(target));
}

// ---- Clear ------------------------------------------------------------------------

// A program folder whose Db.mdb holds `rows` rows, in rollback-journal
// mode (wal false) or WAL.
std::string ClearFolder(bool wal, int rows)
{
    const std::string folder = ProgramFolder(rows);
    sqlite3* raw = nullptr;
    Check(sqlite3_open((folder + "Db.mdb").c_str(), &raw), raw, "open");
    Check(sqlite3_exec(raw, wal ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE", nullptr,
                       nullptr, nullptr),
          raw, "journal mode");
    sqlite3_close(raw);
    return folder;
}

std::string ClearPair(bool wal, int rows)
{
    return (wal ? "clear_wal_" : "clear_rollback_") + std::to_string(rows);
}

// Processor seconds of the whole process (the clear's own thread included).
double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// cpu_s per iteration and, on the station's side, cpu_vs_peer.
void ReportClearCpu(benchmark::State& state, const std::string& pair, bool peer, double total)
{
    static std::map<std::string, double> peerCpu;
    const double seconds = total / static_cast<double>(state.iterations());
    state.counters["cpu_s"] = seconds;
    if (peer)
        peerCpu[pair] = seconds;
    else if (const auto found = peerCpu.find(pair); found != peerCpu.end() && found->second > 0)
        state.counters["cpu_vs_peer"] = seconds / found->second;
}

// The peer: one DELETE of every row, the connection set as the station's
// (synchronous NORMAL).
void BM_Clear_Raw(benchmark::State& state)
{
    const bool wal = state.range(0) != 0;
    const int rows = static_cast<int>(state.range(1));
    double total = 0, cpu = 0;
    for (auto _ : state) {
        const std::string db = ClearFolder(wal, rows) + "Db.mdb";
        sqlite3* raw = nullptr;
        Check(sqlite3_open(db.c_str(), &raw), raw, "open");
        Check(sqlite3_exec(raw, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr), raw,
              "synchronous");
        const double cpuStart = ProcessCpuSeconds();
        const auto start = PeerTiming::TClock::now();
        Check(sqlite3_exec(raw, "DELETE FROM DataTab", nullptr, nullptr, nullptr), raw, "delete");
        const double seconds =
            std::chrono::duration<double>(PeerTiming::TClock::now() - start).count();
        cpu += ProcessCpuSeconds() - cpuStart;
        state.SetIterationTime(seconds);
        total += seconds;
        sqlite3_close(raw);
    }
    PeerTiming::Report(state, ClearPair(wal, rows), true, total);
    ReportClearCpu(state, ClearPair(wal, rows), true, cpu);
}

// "Clear all data" (Button8Click) with the grid shown over the table and
// settled, until the grid has repainted. In rollback-journal mode the file
// stays so as it does when another program reads it at the station's first
// write: a reader holds a read transaction while the station begins one.
void BM_Clear_Station(benchmark::State& state)
{
    const bool wal = state.range(0) != 0;
    const int rows = static_cast<int>(state.range(1));
    double total = 0, cpu = 0;
    for (auto _ : state) {
        const std::string folder = ClearFolder(wal, rows);
        TStation station(folder);
        if (!wal) {
            sqlite3* reader = nullptr;
            Check(sqlite3_open_v2((folder + "Db.mdb").c_str(), &reader,
                                  SQLITE_OPEN_READONLY, nullptr),
                  reader, "reader");
            Check(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM DataTab", nullptr, nullptr,
                               nullptr),
                  reader, "read");
            station.Form->ADOConnection1->BeginTrans();
            station.Form->ADOConnection1->RollbackTrans();
            sqlite3_close(reader);
            Application->ProcessMessages();
        }
        const String mode = station.Form->ADOConnection1->GetDatabase()->GetJournalMode();
        if (mode != (wal ? "wal" : "delete"))
            state.SkipWithError(("journal mode " + mode).c_str());
        const double cpuStart = ProcessCpuSeconds();
        const auto start = PeerTiming::TClock::now();
        station.Form->Button8Click(station.Form->Button8);
        Application->ProcessMessages();
        const double seconds =
            std::chrono::duration<double>(PeerTiming::TClock::now() - start).count();
        cpu += ProcessCpuSeconds() - cpuStart;
        state.SetIterationTime(seconds);
        total += seconds;
        if (!station.Form->ADOTable1->IsEmpty())
            state.SkipWithError("rows left");
    }
    PeerTiming::Report(state, ClearPair(wal, rows), false, total);
    ReportClearCpu(state, ClearPair(wal, rows), false, cpu);
}

// ---- Clear refused ------------------------------------------------------------

constexpr int ClearRefusedTimeoutMs = 5000;

// Another program reading the file: a read transaction held while it lives.
struct TReadingProgram {
    explicit TReadingProgram(const std::string& file)
    {
        Check(sqlite3_open_v2(file.c_str(), &Db, SQLITE_OPEN_READONLY, nullptr), Db, "reader");
        Check(sqlite3_exec(Db, "BEGIN; SELECT count(*) FROM DataTab", nullptr, nullptr, nullptr),
              Db, "read");
    }
    ~TReadingProgram() { sqlite3_close(Db); }
    sqlite3* Db = nullptr;
};

void ReportPastTimeout(benchmark::State& state, bool peer, double total)
{
    const double seconds = total / static_cast<double>(state.iterations());
    state.counters["past_timeout_s"] = seconds - ClearRefusedTimeoutMs / 1000.0;
    PeerTiming::Report(state, "clear_refused", peer, total);
}

void BM_ClearRefused_Raw(benchmark::State& state)
{
    double total = 0;
    for (auto _ : state) {
        const std::string db = ClearFolder(false, RowCount) + "Db.mdb";
        const TReadingProgram reader(db);
        sqlite3* raw = nullptr;
        Check(sqlite3_open(db.c_str(), &raw), raw, "open");
        Check(sqlite3_exec(raw, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr), raw,
              "synchronous");
        sqlite3_busy_timeout(raw, ClearRefusedTimeoutMs);
        const auto start = PeerTiming::TClock::now();
        const int code = sqlite3_exec(raw, "DELETE FROM DataTab", nullptr, nullptr, nullptr);
        const double seconds =
            std::chrono::duration<double>(PeerTiming::TClock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
        sqlite3_close(raw);
        if (code != SQLITE_BUSY)
            state.SkipWithError("not refused");
    }
    ReportPastTimeout(state, true, total);
}

// The station's side as BM_Clear_Station's in rollback-journal mode, the
// refusal's EDatabaseError raised out of the click (its box, in the
// program) ending the clock.
void BM_ClearRefused_Station(benchmark::State& state)
{
    double total = 0;
    for (auto _ : state) {
        const std::string folder = ClearFolder(false, RowCount);
        TStation station(folder);
        {
            const TReadingProgram first(folder + "Db.mdb");
            station.Form->ADOConnection1->BeginTrans();
            station.Form->ADOConnection1->RollbackTrans();
        }
        Application->ProcessMessages();
        if (station.Form->ADOConnection1->GetDatabase()->GetJournalMode() != "delete")
            state.SkipWithError("not in rollback-journal mode");
        station.Form->ADOConnection1->GetDatabase()->SetBusyTimeout(ClearRefusedTimeoutMs);
        const TReadingProgram reader(folder + "Db.mdb");
        bool refused = false;
        const auto start = PeerTiming::TClock::now();
        try {
            station.Form->Button8Click(station.Form->Button8);
        } catch (const EDatabaseError&) {
            refused = true;
        }
        const double seconds =
            std::chrono::duration<double>(PeerTiming::TClock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
        if (!refused || station.Form->ADOTable1->IsEmpty())
            state.SkipWithError("not refused");
    }
    ReportPastTimeout(state, false, total);
}

BENCHMARK(BM_Acquire_Raw)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Acquire_Station)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_Acquire_RawRepainted)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Acquire_StationRepainted)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_Export_Raw)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Export_Station)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Export_Raw)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Export_Station)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);
// Each size and journal mode: the peer, then the station, in turns.
#define STATION_CLEAR_PAIR(wal, rows)                                                              \
    BENCHMARK(BM_Clear_Raw)->Args({wal, rows})->Unit(benchmark::kMillisecond)->Iterations(3)      \
        ->UseManualTime();                                                                         \
    BENCHMARK(BM_Clear_Station)->Args({wal, rows})->Unit(benchmark::kMillisecond)->Iterations(3)  \
        ->UseManualTime()
STATION_CLEAR_PAIR(0, 40000);
STATION_CLEAR_PAIR(1, 40000);
STATION_CLEAR_PAIR(0, 1000000);
STATION_CLEAR_PAIR(1, 1000000);
BENCHMARK(BM_ClearRefused_Raw)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_ClearRefused_Station)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    return PeerTiming::RunWithGui(argc, argv);
}
