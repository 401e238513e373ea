// The chart data grid over a series of 100,000 points (X, Y, labels) at
// 1280 x 800: painting one page, and 1,000 one-row scrolls by the Down key
// with their repaints, each against a QTableView over a QAbstractTableModel
// serving the same texts (the point number, the label, X and Y formatted on
// every request). Both sides start with the current cell on the last row of
// the page, so every key scrolls by one row.

#include "chart/ChartDataGrid.h"
#include "chart/Series.h"
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"
#include "platform/controls/WinUserConsts.h"
#include "platform/controls/WinUser.h"
#include "platform/rtl/SysUtils.h"

#include "bench/PeerTiming.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Builds the same 100,000-row table twice, once in the chart's own grid fed by a line series and
// once in a Qt table view fed by a model, and times both at the same work. Each side is a struct
// that shows its window on construction and offers ToPageBottom, which lets the ScrollByKeys
// template drive either one. Every timed step forces its repaint before it returns, so the figures
// include the drawing and not just the request for it.
constexpr int PointCount = 100000;
constexpr int Scrolls = 1000;

// Stays within 1 to 9 and repeats about every 483 points (2 pi / 0.013).
double PointY(int Index)
{
    return 5 + 4 * std::sin(0.013 * Index);
}

// ---- Ours ----------------------------------------------------------------------------------

struct TOurGrid {
    TOurGrid()
    {
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 1300, 840);
        Series = new TLineSeries(Form);
        Series->BeginUpdate();
        for (int i = 0; i < PointCount; ++i)
            Series->AddXY(i, PointY(i), "P" + IntToStr(i));
        Series->EndUpdate();
        Grid = new TChartGrid(Form);
        Grid->SetParent(Form);
        Grid->SetBounds(0, 0, 1280, 800);
        Grid->SetShowXValues(cgsYes);
        Grid->SetSeries(Series);
        Form->Show();
        // The scroll benchmark's key press names no window, so the grid must hold the focus to
        // receive it.
        Grid->SetFocus();
        // Paints what showing the form left pending, keeping that first paint out of the timings.
        UpdateWindow(Grid->GetHandle());
    }
    // The series and the grid were created with the form as their owner and go with it.
    ~TOurGrid() { delete Form; }
    void ToPageBottom()
    {
        Grid->SetRow(Grid->FirstRowNum());
        // The top row is read only after the jump to the first row. With top row 1 and 48 visible
        // rows this selects 1 + 48 - 1 = 48.
        Grid->SetRow(Grid->GetTopRow() + Grid->GetVisibleRowCount() - 1);
        UpdateWindow(Grid->GetHandle());
    }
    TForm* Form;
    TLineSeries* Series;
    TChartGrid* Grid;
};

// ---- The peer ------------------------------------------------------------------------------

class TPointsModel : public QAbstractTableModel {
public:
    TPointsModel()
    {
        for (int i = 0; i < PointCount; ++i) {
            X.push_back(i);
            Y.push_back(PointY(i));
            Labels.push_back(QStringLiteral("P%1").arg(i));
        }
    }
    int rowCount(const QModelIndex& Parent = {}) const override
    {
        // A flat table: only the invalid root index has rows, cells have no children.
        return Parent.isValid() ? 0 : PointCount;
    }
    int columnCount(const QModelIndex& Parent = {}) const override
    {
        return Parent.isValid() ? 0 : 4;
    }
    QVariant data(const QModelIndex& Index, int Role) const override
    {
        const int row = Index.row();
        if (Role == Qt::TextAlignmentRole)
            return Index.column() == 1 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                       : QVariant(Qt::AlignRight | Qt::AlignVCenter);
        if (Role != Qt::DisplayRole)
            return {};
        switch (Index.column()) {
        case 0: return QString::number(row);
        case 1: return Labels[static_cast<std::size_t>(row)];
        case 2: return QString::number(X[static_cast<std::size_t>(row)], 'f', 0);
        // Column 3, since columnCount is 4. Six significant digits without trailing zeros: point 1
        // is 5.0519985 and shows as 5.052.
        default: return QString::number(Y[static_cast<std::size_t>(row)], 'g', 6);
        }
    }
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override
    {
        if (Role != Qt::DisplayRole || Orientation != Qt::Horizontal)
            return {};
        static const char* const names[] = {"#", "Text", "X", "Y"};
        return QString::fromLatin1(names[Section]);
    }

private:
    std::vector<double> X, Y;
    std::vector<QString> Labels;
};

struct TPeerGrid {
    TPeerGrid()
    {
        View.setModel(&Model);
        View.verticalHeader()->hide();
        View.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        // The hidden header still sets the row height, here 16 pixels.
        View.verticalHeader()->setDefaultSectionSize(16);
        View.resize(1280, 800);
        View.show();
        View.setFocus();
        QApplication::processEvents();
    }
    void ToPageBottom()
    {
        View.setCurrentIndex(Model.index(0, 2));
        View.scrollToTop();
        // The row at the lowest pixel may be cut off, so the one above it is taken. In a viewport
        // 780 high, pixel 779 falls in row 48 (768 to 783), and row 47 becomes current.
        const int last = View.rowAt(View.viewport()->height() - 1);
        View.setCurrentIndex(Model.index(last - 1, 2));
        QApplication::processEvents();
    }
    // Declared before the view, so it is destroyed after it; setModel does not take ownership.
    TPointsModel Model;
    QTableView View;
};

// ---- Benchmarks ----------------------------------------------------------------------------

void BM_PeerPaintPage(benchmark::State& state)
{
    TPeerGrid g;
    // repaint() draws before returning, where update() would only queue the work.
    PeerTiming::Timed(state, "paint", true, [&] { g.View.viewport()->repaint(); });
}
BENCHMARK(BM_PeerPaintPage)->Unit(benchmark::kMillisecond);

void BM_PaintPage(benchmark::State& state)
{
    TTestHarness harness;
    TOurGrid g;
    PeerTiming::Timed(state, "paint", false, [&] {
        // Without this UpdateWindow would find nothing to paint.
        g.Grid->Invalidate();
        UpdateWindow(g.Grid->GetHandle());
    });
}
BENCHMARK(BM_PaintPage)->Unit(benchmark::kMillisecond);

// Scrolls times Press (a key with its repaint) from the page's last row.
template <class TGrid, class TPress>
void ScrollByKeys(benchmark::State& state, bool Peer, TGrid& Grid, TPress Press)
{
    double total = 0;
    for (auto _ : state) {
        // Going back to the page's end is kept out of the benchmark's clock as well as out of
        // total.
        state.PauseTiming();
        Grid.ToPageBottom();
        state.ResumeTiming();
        const auto start = PeerTiming::TClock::now();
        // Starting near the top, 1,000 steps stay far from row 100,000, so no press is lost at the
        // end of the data.
        for (int i = 0; i < Scrolls; ++i)
            Press();
        total += std::chrono::duration<double>(PeerTiming::TClock::now() - start).count();
    }
    PeerTiming::Report(state, "scroll", Peer, total);
}

void BM_PeerScrollByKeys(benchmark::State& state)
{
    TPeerGrid g;
    ScrollByKeys(state, true, g, [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(&g.View, &press);
        // The key only schedules the view's repaint; this carries it out within the timed press.
        QApplication::processEvents();
    });
}
BENCHMARK(BM_PeerScrollByKeys)->Unit(benchmark::kMillisecond);

void BM_ScrollByKeys(benchmark::State& state)
{
    TTestHarness harness;
    TOurGrid g;
    ScrollByKeys(state, false, g, [&] {
        harness.Key(VK_DOWN);
        UpdateWindow(g.Grid->GetHandle());
    });
}
BENCHMARK(BM_ScrollByKeys)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return PeerTiming::RunWithGui(argc, argv);
}
