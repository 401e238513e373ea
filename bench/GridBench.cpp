// The base grid on a page of a million rows: painting one 1280 x 800 page,
// and scrolling 1,000 rows by keys.

#include "grid/GridsEh.h"
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/SysUtils.h"

#include "bench/PeerTiming.h"

namespace {

struct TBenchGrid {
    TBenchGrid()
    {
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 1300, 840);
        // The form owns the grid, so deleting the form in the destructor frees both.
        Grid = new TDrawGridEh(Form);
        Grid->SetParent(Form);
        Grid->SetBounds(0, 0, 1280, 800);
        Grid->SetColCount(100);
        Grid->SetRowCount(1000000);
        Grid->SetFixedCols(2);
        Grid->SetFrozenColCount(1);
        Grid->SetContraColCount(1);
        Grid->SetContraRowCount(1);
        // Each cell draws its own text, such as "12.3" for row 12, column 3. The handler holds
        // this, so the fixture must not be moved or copied while the form lives.
        Grid->OnDrawCell = [this](TObject*, Integer C, Integer R, TRect Rect, TGridDrawState) {
            Grid->GetCanvas()->TextRect(Rect, Rect.Left + 2, Rect.Top + 2,
                                        IntToStr(R) + "." + IntToStr(C));
        };
        // Shown before SetFocus, since a control can take the focus only while it is visible.
        Form->Show();
        Grid->SetFocus();
    }
    ~TBenchGrid() { delete Form; }
    TForm* Form;
    TDrawGridEh* Grid;
};

void BM_PaintPage(benchmark::State& state)
{
    // Declared before the grid so that it is destroyed after the form.
    TTestHarness harness;
    TBenchGrid g;
    for (auto _ : state) {
        g.Grid->Invalidate();
        // Invalidate only marks the area; UpdateWindow paints it at once, inside the timed loop.
        UpdateWindow(g.Grid->GetHandle());
    }
}
BENCHMARK(BM_PaintPage)->Unit(benchmark::kMillisecond);

void BM_Scroll1000RowsByKeys(benchmark::State& state)
{
    TTestHarness harness;
    TBenchGrid g;
    for (auto _ : state) {
        // Every iteration starts from the same row, so the distance scrolled does not build up.
        g.Grid->SetRow(1);
        for (int i = 0; i < 1000; ++i) {
            harness.Key(VK_DOWN);
            // Painting after every key keeps the repaints from merging into one.
            UpdateWindow(g.Grid->GetHandle());
        }
    }
}
BENCHMARK(BM_Scroll1000RowsByKeys)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return PeerTiming::RunWithGui(argc, argv);
}
