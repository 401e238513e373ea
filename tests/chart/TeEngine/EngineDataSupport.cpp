/*
 * Gives the tests functions whose results can be summed by hand, and a panel that draws marks in a
 * loop of its own once the base pass has drawn the points. The plain sum logs each index range it
 * is asked for, so a test can see how the points were split into periods. Registration has to run
 * before a stream names any of these classes.
 */
#include "EngineDataSupport.h"

#include "chart/TeCanvas/Canvas3D.h"
#include "platform/classes/ClassRegistry.h"

double TSumFunction::Calculate(TChartSeries* Source, Integer FirstIndex, Integer LastIndex)
{
    // Logged before -1 is replaced, so Periods shows the arguments as they came.
    Periods.push_back({FirstIndex, LastIndex});
    // -1 asks for all points. An empty source makes LastIndex -1, the loop does not run and the
    // sum is 0.
    if (FirstIndex == -1) {
        FirstIndex = 0;
        LastIndex = Source->Count() - 1;
    }
    double sum = 0;
    TChartValueList* list = ValueList(Source);
    for (Integer i = FirstIndex; i <= LastIndex; ++i)
        sum += list->GetValue(i);
    return sum;
}

double TSumFunction::CalculateMany(const TDataSourcesList& Sources, Integer ValueIndex)
{
    double sum = 0;
    // Sources that are not series, and series too short for the index, add nothing.
    for (Integer i = 0; i < Sources.Count(); ++i)
        if (auto* series = dynamic_cast<TChartSeries*>(Sources.Get(i)))
            if (ValueIndex < series->Count())
                sum += ValueList(series)->GetValue(ValueIndex);
    return sum;
}

double TMovingSumFunction::Calculate(TChartSeries* Source, Integer FirstIndex, Integer LastIndex)
{
    double sum = 0;
    for (Integer i = FirstIndex; i <= LastIndex; ++i)
        sum += ValueList(Source)->GetValue(i);
    return sum;
}

void TMarksPanel::InternalDraw(const TRect& R)
{
    TTestAxisPanel::InternalDraw(R);
    const bool repaint = GetAutoRepaint();
    // Switched off again because the base pass has already restored the caller's setting.
    SetAutoRepaint(false);
    for (Integer i = 0; i < SeriesCount(); ++i) {
        TChartSeries* series = GetSeries(i);
        if (series->GetActive() && series->GetMarks()->GetVisible() && series->Count() > 0 &&
            series->GetFirstVisible() != -1)
            series->DrawMarks();
    }
    if (AfterDraw)
        AfterDraw();
    GetCanvas3D()->ResetState();
    SetAutoRepaint(repaint);
}

void RegisterEngineTestClasses()
{
    // A static local is initialised once, so repeated calls do not register twice.
    static const bool done = [] {
        RegisterClass<TTestAxisPanel>();
        RegisterClass<TMarksPanel>();
        RegisterClass<TTestPointSeries>();
        RegisterClass<TTestLineSeries>();
        RegisterClass<TTestLineKind>();
        RegisterClass<TSumFunction>();
        RegisterClass<TMovingSumFunction>();
        return true;
    }();
    (void)done;
}

std::vector<std::pair<double, double>> PointsOf(TChartSeries* Series)
{
    std::vector<std::pair<double, double>> points;
    for (Integer i = 0; i < Series->Count(); ++i)
        points.push_back({Series->GetXValues()->GetValue(i), Series->GetYValues()->GetValue(i)});
    return points;
}
