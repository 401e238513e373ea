#pragma once
// What the series benchmarks share: their noisy data, the plot geometry a
// peer reads once outside its clock, the min/max floor of a line's picture
// and a shown QCustomPlot graph of the same points. No routine of ours runs
// on a peer's path: the geometry is plain numbers.

#include <QPainter>
#include <QVector>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace SeriesPeers {

// A slow sine of amplitude 30 around 50 with normal noise (sigma 8).
inline std::vector<double> NoisyValues(long long Count)
{
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0, 8);
    std::vector<double> values(static_cast<std::size_t>(Count));
    for (long long i = 0; i < Count; ++i)
        values[static_cast<std::size_t>(i)] = 50 + 30 * std::sin(i * 1e-5) + noise(random);
    return values;
}

// Where a chart puts X = 0 and Y = 0 and how many pixels a unit takes.
struct TPlotGeometry {
    double Left = 0, XScale = 0, Bottom = 0, YScale = 0;
    int X(double Key) const { return static_cast<int>(std::lrint(Left + Key * XScale)); }
    int Y(double Value) const { return static_cast<int>(std::lrint(Bottom - Value * YScale)); }
};

// The floor of a line's picture: each point mapped by plain arithmetic
// (rounded half to even by lrint), the points reduced to one min/max span
// per pixel column and drawn with their joins by QPainter.
class TMinMaxFloor {
public:
    explicit TMinMaxFloor(int Width) : FColumns(static_cast<std::size_t>(Width)) {}
    void Draw(QPainter& Painter, const TPlotGeometry& Plot, const std::vector<double>& Keys,
              const std::vector<double>& Values)
    {
        const int width = static_cast<int>(FColumns.size());
        std::fill(FColumns.begin(), FColumns.end(), TColumn{});
        for (std::size_t i = 0; i < Keys.size(); ++i) {
            const int x = std::clamp(Plot.X(Keys[i]), 0, width - 1);
            const int y = Plot.Y(Values[i]);
            TColumn& c = FColumns[static_cast<std::size_t>(x)];
            if (!c.Used)
                c = TColumn{y, y, y, y, true};
            else {
                c.Last = y;
                c.Min = std::min(c.Min, y);
                c.Max = std::max(c.Max, y);
            }
        }
        const TColumn* previous = nullptr;
        int previousX = 0;
        for (int x = 0; x < width; ++x) {
            const TColumn& c = FColumns[static_cast<std::size_t>(x)];
            if (!c.Used)
                continue;
            if (previous)
                Painter.drawLine(previousX, previous->Last, x, c.First);
            Painter.drawLine(x, c.Min, x, c.Max);
            previous = &c;
            previousX = x;
        }
    }

private:
    struct TColumn {
        int First = 0, Last = 0, Min = 0, Max = 0;
        bool Used = false;
    };
    std::vector<TColumn> FColumns;
};

// A QCustomPlot of Width x Height with one graph of the noisy values at
// keys 0 .. Count - 1 on the ranges 0 .. Count - 1 and 0 .. 100, no
// antialiasing, set up further by Configure; shown and replotted once.
template <class F>
std::unique_ptr<QCustomPlot> ShownPlot(long long Count, int Width, int Height, F Configure)
{
    const std::vector<double> values = NoisyValues(Count);
    QVector<double> keys(Count);
    QVector<double> points(Count);
    for (long long i = 0; i < Count; ++i) {
        keys[i] = static_cast<double>(i);
        points[i] = values[static_cast<std::size_t>(i)];
    }
    auto plot = std::make_unique<QCustomPlot>();
    plot->resize(Width, Height);
    plot->setNotAntialiasedElements(QCP::aeAll);
    QCPGraph* graph = plot->addGraph();
    graph->setAntialiased(false);
    graph->setAntialiasedScatters(false);
    graph->setData(keys, points, true);
    Configure(graph);
    plot->xAxis->setRange(0, static_cast<double>(Count - 1));
    plot->yAxis->setRange(0, 100);
    plot->show();
    plot->replot(QCustomPlot::rpImmediateRefresh);
    return plot;
}

} // namespace SeriesPeers
