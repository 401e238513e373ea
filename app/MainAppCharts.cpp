// What the main window hands to its bar chart (Chart1), its curve chart
// (Chart2) and its record grid (DBGridEh1).

#include "app/MainApp.h"

// Chart1 (chart 1) or Chart2 (chart 2): left axis not automatic, then its
// maximum and minimum in the order AxisMaximumFirst gives against the
// axis' current minimum.
void TFormMain::SetChartRange(Integer chart, Integer minimum, Integer maximum)
{
    TChartAxis* axis = (chart == 1 ? Chart1 : Chart2)->GetLeftAxis();
    axis->SetAutomatic(false);
    if (AxisMaximumFirst(axis->GetMinimum(), maximum)) {
        axis->SetMaximum(maximum);
        axis->SetMinimum(minimum);
    } else {
        axis->SetMinimum(minimum);
        axis->SetMaximum(maximum);
    }
}

// Chart1's bottom axis: minimum -0.5, then maximum = probes.
void TFormMain::SetBarAxisForProbes(Integer probes)
{
    TChartAxis* axis = Chart1->GetBottomAxis();
    axis->SetMinimum(-0.5);
    axis->SetMaximum(probes);
}

namespace {

// The series holds exactly these bars, as AddY puts them at x = 0, 1, 2 ...
bool SeriesShowsBars(TChartSeries* series, const std::vector<TBarPoint>& bars)
{
    if (series->Count() != static_cast<Integer>(bars.size()))
        return false;
    for (Integer i = 0; i < series->Count(); ++i) {
        const TBarPoint& bar = bars[static_cast<std::size_t>(i)];
        if (series->GetXValues()->GetValue(i) != i || series->GetYValues()->GetValue(i) != bar.Value ||
            series->GetXLabel(i) != bar.Label || series->GetValueColor(i) != bar.Color)
            return false;
    }
    return true;
}

} // namespace

// Chart1's bar series (series 0): Clear, then AddY(Value, Label, Color)
// for each bar in order. Steady readings leave the series, and so the
// chart, untouched: nothing to repaint.
void TFormMain::ShowBars(const std::vector<TBarPoint>& bars)
{
    TChartSeries* series = Chart1->GetSeries(0);
    if (SeriesShowsBars(series, bars))
        return;
    series->Clear();
    for (const TBarPoint& bar : bars)
        series->AddY(bar.Value, bar.Label, bar.Color);
}

namespace {

void ShowGridColumn(TDBGridEh* grid, Integer index)
{
    grid->GetColumns()->GetColumn(index)->SetVisible(true);
}

} // namespace

// DBGridEh1: columns 0 (SN) and 1 (Time) visible, then the column of each
// channel of TableChannels(from, to) (grid column = channel + 1); none hidden.
void TFormMain::ShowTableColumns(Integer from, Integer to)
{
    ShowGridColumn(DBGridEh1, 0);
    ShowGridColumn(DBGridEh1, 1);
    for (Integer channel : TableChannels(from, to))
        ShowGridColumn(DBGridEh1, channel + 1);
}

// DBGridEh1: the 60 channel columns hidden, then as ShowTableColumns.
// One layout for the whole change.
void TFormMain::ShowOnlyTableColumns(Integer from, Integer to)
{
    DBGridEh1->BeginLayout();
    try {
        for (Integer channel = 1; channel <= MainChannelCount; ++channel)
            DBGridEh1->GetColumns()->GetColumn(channel + 1)->SetVisible(false);
        ShowTableColumns(from, to);
    } catch (...) {
        DBGridEh1->EndLayout();
        throw;
    }
    DBGridEh1->EndLayout();
}
