// The lookup combo box over a 100,000-record customer table in SQLite,
// side by side with Qt's own widgets over a QSqlQueryModel of the same
// table, in one run:
//
// - Drop: Alt+Down with the key at record 50,000 until the popup is
//   painted, against a QComboBox over the model set to that row whose popup
//   is shown and painted.
// - Keystroke: one type-ahead character that completes to record 50,000
//   (the search runs from the first record), against a QLineEdit with a
//   QCompleter (unsorted, case-insensitive) over the same model completing
//   the same prefix. The completer shows its list of matches; ours shows
//   the completed text.
// - Worst key: the slowest of 12 such keystrokes on sides opened fresh,
//   the searched column not yet held in memory on ours.
//
// Both sides have their table open and read before the clock starts (the
// peer's model fetched to the end, as its documentation has a view do
// before jumping to a row); the clock runs from the key to the end of the
// events it caused on both sides.

#include "grid/DBLookupEh.h"
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"
#include "platform/db/ADODB.h"
#include "platform/classes/StreamingText.h"
#include "platform/rtl/Conversions.h"

#include <benchmark/benchmark.h>

#include "bench/PeerTiming.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QWidget>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace {

constexpr int Records = 100000;
constexpr int Target = 50000; // 1-based ID and row of the record looked for

String NameOf(int Id)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "cust-%06d", Id);
    return buffer;
}

const std::string& File()
{
    static const std::string file = [] {
        const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                           ("lookup-bench-" + std::to_string(getpid()) + ".mdb");
        std::filesystem::remove(path);
        sqlite3* db = nullptr;
        sqlite3_open(path.string().c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE Customers (ID INTEGER, NAME NVARCHAR(50)); BEGIN",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO Customers VALUES (?, ?)", -1, &st, nullptr);
        for (int id = 1; id <= Records; ++id) {
            const String name = NameOf(id);
            sqlite3_bind_int(st, 1, id);
            sqlite3_bind_text(st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return path.string();
    }();
    return file;
}

struct TOurSide {
    TOurSide()
    {
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 400, 300);
        Connection = new TADOConnection(Form);
        Connection->SetLoginPrompt(false);
        Connection->SetConnectionString(
            Utf8ToUtf16("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + File() + ";"));
        Table = new TADOTable(Form);
        Table->SetConnection(Connection);
        Table->SetTableName(u"Customers");
        Table->SetCursorType(ctStatic);
        auto* source = new TDataSource(Form);
        source->SetDataSet(Table);
        Table->Open();
        Table->Last(); // read to the end, as the peer's model is
        Table->First();
        Combo = new TDBLookupComboboxEh(Form);
        Combo->SetParent(Form);
        Combo->SetBounds(10, 10, 200, 24);
        Combo->SetListSource(source);
        Combo->SetKeyFieldName("ID");
        Combo->SetListFieldName("NAME");
        Form->Show();
        Combo->SetFocus();
        Harness.ProcessMessages();
    }
    ~TOurSide() { delete Form; }
    TTestHarness Harness;
    TForm* Form = nullptr;
    TADOConnection* Connection = nullptr;
    TADOTable* Table = nullptr;
    TDBLookupComboboxEh* Combo = nullptr;
};

struct TPeerSide {
    TPeerSide()
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "peer");
            db.setDatabaseName(QString::fromStdString(File()));
            db.open();
        }
        Model = new QSqlQueryModel();
        Model->setQuery("SELECT ID, NAME FROM Customers", QSqlDatabase::database("peer"));
        while (Model->canFetchMore())
            Model->fetchMore();
        Form.setGeometry(0, 0, 400, 300);
    }
    ~TPeerSide()
    {
        delete Model;
        QSqlDatabase::database("peer").close();
        QSqlDatabase::removeDatabase("peer");
    }
    QWidget Form;
    QSqlQueryModel* Model = nullptr;
};

void SendKey(QWidget* Target, int Key, const QString& Text)
{
    QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier, Text);
    QApplication::sendEvent(Target, &press);
    QKeyEvent release(QEvent::KeyRelease, Key, Qt::NoModifier, Text);
    QApplication::sendEvent(Target, &release);
}

void BM_DropDown_Peer(benchmark::State& State)
{
    TPeerSide peer;
    auto* combo = new QComboBox(&peer.Form);
    combo->setGeometry(10, 10, 200, 24);
    combo->setModel(peer.Model);
    combo->setModelColumn(1);
    combo->setCurrentIndex(Target - 1);
    peer.Form.show();
    combo->setFocus();
    QCoreApplication::processEvents();
    double total = 0;
    for (auto _ : State) {
        const auto start = PeerTiming::TClock::now();
        combo->showPopup();
        QCoreApplication::processEvents();
        total += std::chrono::duration<double>(PeerTiming::TClock::now() - start).count();
        State.counters["shown"] = combo->view()->isVisible();
        combo->hidePopup();
        QCoreApplication::processEvents();
    }
    PeerTiming::Report(State, "DropDown", true, total);
}

void BM_DropDown(benchmark::State& State)
{
    TOurSide our;
    our.Combo->SetKeyValue(Target);
    double total = 0;
    for (auto _ : State) {
        const auto start = PeerTiming::TClock::now();
        our.Harness.Key(VK_DOWN, TShiftState{ssAlt});
        our.Harness.ProcessMessages();
        total += std::chrono::duration<double>(PeerTiming::TClock::now() - start).count();
        State.counters["shown"] = our.Combo->GetListVisible();
        our.Harness.Key(VK_ESCAPE);
        our.Harness.ProcessMessages();
    }
    PeerTiming::Report(State, "DropDown", false, total);
}

// The peer's type-ahead: a QLineEdit with a QCompleter over the model.
struct TPeerTypeAhead {
    explicit TPeerTypeAhead(TPeerSide& Peer)
    {
        Edit = new QLineEdit(&Peer.Form);
        Edit->setGeometry(10, 10, 200, 24);
        Completer = new QCompleter(Peer.Model, Edit);
        Completer->setCompletionColumn(1);
        Completer->setCaseSensitivity(Qt::CaseInsensitive);
        Completer->setModelSorting(QCompleter::UnsortedModel);
        Edit->setCompleter(Completer);
        Peer.Form.show();
        Edit->setFocus();
        QCoreApplication::processEvents();
    }
    // One keystroke completing "cust-05000", timed; its popup hidden after.
    double Key()
    {
        Edit->setText(QString::fromStdString(NameOf(Target).substr(0, 9)));
        QCoreApplication::processEvents();
        const auto start = PeerTiming::TClock::now();
        SendKey(Edit, Qt::Key_0, "0");
        QCoreApplication::processEvents();
        const double seconds =
            std::chrono::duration<double>(PeerTiming::TClock::now() - start).count();
        Matches = Completer->completionCount();
        Completer->popup()->hide();
        QCoreApplication::processEvents();
        return seconds;
    }
    QLineEdit* Edit = nullptr;
    QCompleter* Completer = nullptr;
    int Matches = 0;
};

// Our keystroke completing record Target, timed.
double OurTypeAheadKey(TOurSide& Our)
{
    Our.Combo->SetKeyValue(Target + 10); // "cust-050010"
    Our.Combo->SetSelStart(9);            // after "cust-0500"
    Our.Combo->SetSelLength(2);
    Our.Harness.ProcessMessages();
    const auto start = PeerTiming::TClock::now();
    Our.Harness.Type("0");
    Our.Harness.ProcessMessages();
    return std::chrono::duration<double>(PeerTiming::TClock::now() - start).count();
}

bool OurTypeAheadFound(TOurSide& Our)
{
    return VarToStr(Our.Combo->GetKeyValue()) == std::to_string(Target);
}

void BM_TypeAhead_Peer(benchmark::State& State)
{
    TPeerSide peer;
    TPeerTypeAhead typeAhead(peer);
    double total = 0;
    for (auto _ : State) {
        total += typeAhead.Key();
        State.counters["matches"] = typeAhead.Matches;
    }
    PeerTiming::Report(State, "TypeAhead", true, total);
}

void BM_TypeAhead(benchmark::State& State)
{
    TOurSide our;
    double total = 0;
    for (auto _ : State) {
        total += OurTypeAheadKey(our);
        State.counters["found"] = OurTypeAheadFound(our);
    }
    PeerTiming::Report(State, "TypeAhead", false, total);
}

// The worst of Keys type-ahead keystrokes on sides opened fresh (nothing
// of the searched column held or cached beyond the open table): each the
// keystroke of BM_TypeAhead. Reports the worst key, averaged over the
// iterations.
constexpr int Keys = 12;

void BM_TypeAheadWorstKey_Peer(benchmark::State& State)
{
    double total = 0;
    for (auto _ : State) {
        TPeerSide peer;
        TPeerTypeAhead typeAhead(peer);
        double worst = 0;
        for (int key = 0; key < Keys; ++key)
            worst = std::max(worst, typeAhead.Key());
        total += worst;
    }
    State.counters["worst_ms"] = total / static_cast<double>(State.iterations()) * 1000;
    PeerTiming::Report(State, "TypeAheadWorstKey", true, total);
}

void BM_TypeAheadWorstKey(benchmark::State& State)
{
    double total = 0;
    for (auto _ : State) {
        TOurSide our;
        double worst = 0;
        for (int key = 0; key < Keys; ++key) {
            worst = std::max(worst, OurTypeAheadKey(our));
            if (!OurTypeAheadFound(our))
                State.SkipWithError("not found");
        }
        total += worst;
    }
    State.counters["worst_ms"] = total / static_cast<double>(State.iterations()) * 1000;
    PeerTiming::Report(State, "TypeAheadWorstKey", false, total);
}

BENCHMARK(BM_DropDown_Peer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DropDown)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TypeAhead_Peer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TypeAhead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TypeAheadWorstKey_Peer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_TypeAheadWorstKey)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    const int result = PeerTiming::RunWithGui(argc, argv);
    std::filesystem::remove(File());
    return result;
}
