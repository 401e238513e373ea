// One character typed into a focused data-aware edit whose recently-used
// list holds 10,000 texts, 1,000 of them matching (the list refilters and
// moves), against FilterItemsTo of the same prefix over the same texts
// alone, side by side in one run.

#include "grid/DBCtrlsEh.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/StringList.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <string>

namespace {

void FillTexts(TMRUListEh* Mru)
{
    Mru->SetLimit(20000);
    for (Integer i = 0; i < 10000; ++i)
        Mru->Add((i % 10 == 0 ? "key " : "other ") + std::to_string(i));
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
    for (auto _ : State) {
        edit->Perform(WM_CHAR, 'y', 0); // "key": refilter, reposition
        State.PauseTiming();
        edit->Perform(WM_CHAR, VK_BACK, 0);
        QCoreApplication::processEvents();
        State.ResumeTiming();
    }
    edit->Perform(WM_CHAR, 'y', 0);
    State.counters["rows"] = edit->GetMRUListItems()->GetCount();
    State.counters["dropped"] = edit->GetMRUList()->GetDroppedDown();
    delete form;
}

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
