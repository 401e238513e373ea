// One character typed into a focused data-aware edit whose recently-used
// list holds 10,000 texts, 1,000 of them matching (the list refilters and
// its drop-down shows them), against a QLineEdit with a QCompleter over a
// QStringList of the same texts (case-insensitive popup completion, as Qt's
// documentation sets one up), side by side in one run. The clock runs from
// the key to the end of the events it caused (repaints done) on both sides;
// the row counts are read before it stops. The completer matches with a
// case-insensitive prefix test, ours with the locale's collation: the peer
// does slightly less.

#include "grid/DBCtrlsEh.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/StringList.h"

#include <benchmark/benchmark.h>

#include "bench/PeerTiming.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

#include <string>

namespace {

String TextAt(Integer Index)
{
    return (Index % 10 == 0 ? "key " : "other ") + std::to_string(Index);
}

void FillTexts(TMRUListEh* Mru)
{
    Mru->SetLimit(20000);
    for (Integer i = 0; i < 10000; ++i)
        Mru->Add(TextAt(i));
}

void SendKey(QWidget* Target, int Key, const QString& Text)
{
    QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier, Text);
    QApplication::sendEvent(Target, &press);
    QKeyEvent release(QEvent::KeyRelease, Key, Qt::NoModifier, Text);
    QApplication::sendEvent(Target, &release);
}

void BM_TypeIntoEditWithMRU_Peer(benchmark::State& State)
{
    QWidget form;
    form.setGeometry(40, 40, 400, 300);
    auto* edit = new QLineEdit(&form);
    edit->setGeometry(10, 10, 200, 21);
    QStringList texts;
    for (Integer i = 0; i < 10000; ++i)
        texts.append(QString::fromStdString(TextAt(i)));
    auto* completer = new QCompleter(texts, edit);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    edit->setCompleter(completer);
    form.show();
    QApplication::setActiveWindow(&form);
    edit->setFocus();
    SendKey(edit, Qt::Key_K, "k");
    SendKey(edit, Qt::Key_E, "e");
    QCoreApplication::processEvents();
    double total = 0;
    for (auto _ : State) {
        const auto start = PeerTiming::TClock::now();
        SendKey(edit, Qt::Key_Y, "y"); // "key": refilter, popup
        QCoreApplication::processEvents();
        State.counters["rows"] = completer->completionCount();
        total += std::chrono::duration<double>(PeerTiming::TClock::now() - start).count();
        SendKey(edit, Qt::Key_Backspace, QString());
        QCoreApplication::processEvents();
    }
    State.counters["dropped"] = completer->popup()->isVisible();
    PeerTiming::Report(State, "Keystroke", true, total);
}

void BM_TypeIntoEditWithMRU(benchmark::State& State)
{
    auto* form = new TForm(nullptr);
    form->SetBounds(40, 40, 400, 300);
    auto* edit = new TDBEditEh(form);
    edit->SetParent(form);
    edit->SetBounds(10, 10, 200, 21);
    FillTexts(edit->GetMRUList());
    edit->GetMRUList()->SetActive(true);
    edit->GetMRUList()->SetCancelIfKeyInQueue(false);
    form->Show();
    edit->SetFocus();
    edit->Perform(WM_CHAR, 'k', 0);
    edit->Perform(WM_CHAR, 'e', 0);
    QCoreApplication::processEvents();
    double total = 0;
    for (auto _ : State) {
        const auto start = PeerTiming::TClock::now();
        edit->Perform(WM_CHAR, 'y', 0); // "key": refilter, reposition
        QCoreApplication::processEvents();
        State.counters["rows"] = edit->GetMRUListItems()->GetCount();
        total += std::chrono::duration<double>(PeerTiming::TClock::now() - start).count();
        edit->Perform(WM_CHAR, VK_BACK, 0);
        QCoreApplication::processEvents();
    }
    edit->Perform(WM_CHAR, 'y', 0);
    State.counters["dropped"] = edit->GetMRUList()->GetDroppedDown();
    PeerTiming::Report(State, "Keystroke", false, total);
    delete form;
}

// FilterItemsTo alone, for reading the keystroke's figure (no peer).
void BM_FilterItemsToAlone(benchmark::State& State)
{
    TMRUListEh mru(nullptr);
    FillTexts(&mru);
    mru.SetCancelIfKeyInQueue(false);
    TStringList out;
    for (auto _ : State)
        benchmark::DoNotOptimize(mru.FilterItemsTo(&out, "key"));
    State.counters["rows"] = out.GetCount();
}

BENCHMARK(BM_TypeIntoEditWithMRU_Peer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeIntoEditWithMRU)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FilterItemsToAlone)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
