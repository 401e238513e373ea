#pragma once
// What the tests of marks, streams, sources and functions share: a sum
// function (one source, several sources, moving windows) whose classes are
// registered so that form descriptions can name them, and a panel that
// also draws the marks of its series after the points, as the full panel
// will.

#include "EngineTestSupport.h"

#include <functional>

// The sum of the source's values over a period; over several sources, the
// sum of their values at one index.
class TSumFunction : public TTeeFunction {
    STATION_CLASS(TSumFunction, TTeeFunction)

public:
    using TTeeFunction::TTeeFunction;
    double Calculate(TChartSeries* Source, Integer FirstIndex, Integer LastIndex) override;
    double CalculateMany(const TDataSourcesList& Sources, Integer ValueIndex) override;
    // The (first, last) of every Calculate call.
    std::vector<std::pair<Integer, Integer>> Periods;
};

class TMovingSumFunction : public TTeeMovingFunction {
    STATION_CLASS(TMovingSumFunction, TTeeMovingFunction)

public:
    using TTeeMovingFunction::TTeeMovingFunction;
    double Calculate(TChartSeries* Source, Integer FirstIndex, Integer LastIndex) override;
};

// A line kind for functions: a result over all points becomes a line.
class TTestLineKind : public TTestLineSeries {
    STATION_CLASS(TTestLineKind, TTestLineSeries)

public:
    explicit TTestLineKind(TComponent* AOwner) : TTestLineSeries(AOwner)
    {
        SetUseSingleResult(false);
    }
};

// Draws the points, then the visible marks of every active series.
class TMarksPanel : public TTestAxisPanel {
    STATION_CLASS(TMarksPanel, TTestAxisPanel)

public:
    using TTestAxisPanel::TTestAxisPanel;
    // Runs at the end of each pass, on the pass's canvas.
    std::function<void()> AfterDraw;

protected:
    void InternalDraw(const TRect& R) override;
};

// Registers the test classes with the class registry (once).
void RegisterEngineTestClasses();

// The points of a series as (X, Y) pairs.
std::vector<std::pair<double, double>> PointsOf(TChartSeries* Series);
