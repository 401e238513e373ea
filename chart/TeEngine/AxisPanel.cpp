#include "chart/TeEngine/AxisPanel.h"
#include "platform/rtl/Math.h"

#include "chart/TeCanvas/Canvas3D.h"
#include "chart/Teeconst.h"
#include "chart/TeEngine/Functions.h"
#include "chart/TeEngine/Series.h"
#include "chart/TeEngine/Sources.h"
#include "chart/TeeProcs/Routines.h"

#include <algorithm>

// ---- TChartAxes ------------------------------------------------------------------------------

void TChartAxes::Remove(TChartAxis* Axis)
{
    const auto it = std::find(FItems.begin(), FItems.end(), Axis);
    if (it != FItems.end())
        FItems.erase(it);
}

Integer TChartAxes::IndexOf(const TChartAxis* Axis) const
{
    const auto it = std::find(FItems.begin(), FItems.end(), Axis);
    return it == FItems.end() ? -1 : static_cast<Integer>(it - FItems.begin());
}

TChartAxis* TChartAxes::GetLeftAxis() const
{
    return FChart->GetLeftAxis();
}

TChartAxis* TChartAxes::GetTopAxis() const
{
    return FChart->GetTopAxis();
}

TChartAxis* TChartAxes::GetRightAxis() const
{
    return FChart->GetRightAxis();
}

TChartAxis* TChartAxes::GetBottomAxis() const
{
    return FChart->GetBottomAxis();
}

TChartAxis* TChartAxes::GetDepthAxis() const
{
    return FChart->GetDepthAxis();
}

TChartAxis* TChartAxes::GetDepthTopAxis() const
{
    return FChart->GetDepthTopAxis();
}

void TChartAxes::SetFastCalc(bool Value)
{
    FFastCalc = Value;
    for (TChartAxis* axis : FItems)
        axis->SetCalcPosValue();
}

bool TChartAxes::GetBehind() const
{
    return FChart->GetAxisBehind();
}

void TChartAxes::SetBehind(bool Value)
{
    FChart->SetAxisBehind(Value);
}

bool TChartAxes::GetVisible() const
{
    return FChart->GetAxisVisible();
}

void TChartAxes::SetVisible(bool Value)
{
    FChart->SetAxisVisible(Value);
}

void TChartAxes::Reset()
{
    for (TChartAxis* axis : FItems)
        axis->SetAutomatic(true);
}

void TChartAxes::Clear()
{
    // Each axis leaves the list as it is freed.
    while (!FItems.empty())
        delete FItems.front();
    FItems.clear();
}

// ---- TChartCustomAxes ------------------------------------------------------------------------

TChartCustomAxes::TChartCustomAxes(TCustomAxisPanel* Chart)
    : TOwnedCollection(Chart, TChartAxis::StaticClass())
{
}

TChartAxis* TChartCustomAxes::Get(Integer Index) const
{
    return static_cast<TChartAxis*>(GetItems(Index));
}

void TChartCustomAxes::Put(Integer Index, TChartAxis* Axis)
{
    Get(Index)->Assign(Axis);
}

void TChartCustomAxes::ResetScales(TChartAxis* Axis)
{
    for (Integer i = 0; i < GetCount(); ++i) {
        TChartAxis* custom = Get(i);
        if (custom->GetFollowAxis() == Axis)
            custom->SetMinMax(Axis->GetMinimum(), Axis->GetMaximum());
    }
}

// ---- TCustomAxisPanel: construction ----------------------------------------------------------

TCustomAxisPanel::TCustomAxisPanel(TComponent* AOwner)
    : TCustomTeePanelExtended(AOwner), FAxes(this),
      FCustomAxes(std::make_unique<TChartCustomAxes>(this))
{
    // Repaints stay off until the panel stands (they were off already).
    const bool repaint = GetAutoRepaint();
    SetAutoRepaint(false);
    FBottomAxis = NewStandardAxis(false);
    FBottomAxis->SetHorizontal(true);
    FTopAxis = NewStandardAxis(false);
    FTopAxis->SetHorizontal(true);
    FTopAxis->SetOtherSide(true);
    FTopAxis->SetZPosition(100);
    FTopAxis->GetGrid()->SetDefaultZPosition(100);
    FLeftAxis = NewStandardAxis(false);
    FLeftAxis->GetTitle()->SetAngle(90);
    FLeftAxis->GetTitle()->SetDefaultAngle(90);
    FRightAxis = NewStandardAxis(false);
    FRightAxis->SetOtherSide(true);
    FRightAxis->SetZPosition(100);
    FRightAxis->GetGrid()->SetDefaultZPosition(100);
    FRightAxis->GetTitle()->SetAngle(270);
    FRightAxis->GetTitle()->SetDefaultAngle(270);
    FDepthAxis = NewStandardAxis(true);
    FDepthTopAxis = NewStandardAxis(true);
    FDepthTopAxis->SetOtherSide(true);
    SetAutoRepaint(repaint);
}

TChartAxis* TCustomAxisPanel::NewStandardAxis(bool Depth)
{
    TChartAxis* axis = Depth ? new TChartDepthAxis(FCustomAxes.get())
                             : new TChartAxis(FCustomAxes.get());
    if (Depth) {
        axis->SetIsDepth(true);
        axis->SetVisible(false);
        axis->SetCalcPosValue();
    }
    return axis;
}

TCustomAxisPanel::~TCustomAxisPanel()
{
    SetAutoRepaint(false);
    while (FSeriesList.Count() > 0)
        FSeriesList.Get(FSeriesList.Count() - 1)->SetParentChart(nullptr);
    FCustomAxes->Clear();
    FAxes.Clear();
    FBottomAxis = FTopAxis = FLeftAxis = FRightAxis = FDepthAxis = FDepthTopAxis = nullptr;
}

// ---- Series ------------------------------------------------------------------------------------

Integer TCustomAxisPanel::CountActiveSeries() const
{
    Integer count = 0;
    for (TChartSeries* series : FSeriesList)
        count += series->GetActive();
    return count;
}

void TCustomAxisPanel::AddSeries(TChartSeries* Series)
{
    Series->SetParentChart(this);
}

void TCustomAxisPanel::InternalAddSeries(TChartSeries* Series)
{
    if (FSeriesList.IndexOf(Series) >= 0)
        return;
    Series->TCustomChartElement::SetParentChart(this);
    FSeriesList.Add(Series);
    Series->Added();
    BroadcastSeriesEvent(Series, seAdd);
    if (OnAddSeries)
        OnAddSeries(Series);
    Invalidate();
}

void TCustomAxisPanel::RemoveSeries(TChartSeries* Series)
{
    const Integer index = FSeriesList.IndexOf(Series);
    if (index < 0)
        return;
    BroadcastSeriesEvent(Series, seRemove);
    Series->Removed();
    FSeriesList.Delete(index);
    if (OnRemoveSeries)
        OnRemoveSeries(Series);
    Invalidate();
}

void TCustomAxisPanel::BroadcastSeriesEvent(TCustomChartSeries*, TChartSeriesEvent) {}

TColor TCustomAxisPanel::GetDefaultColor(Integer Index) const
{
    return ::GetDefaultColor(Index);
}

TColor TCustomAxisPanel::GetFreeSeriesColor(bool CheckBackground, TChartSeries* Series)
{
    TColor color = clBlack;
    for (Integer i = 0; i < static_cast<Integer>(ColorPalette.size()); ++i) {
        color = GetDefaultColor(i);
        if (IsFreeSeriesColor(color, CheckBackground, Series))
            return color;
    }
    return color;
}

bool TCustomAxisPanel::IsFreeSeriesColor(TColor, bool, TChartSeries*)
{
    AbstractError();
}

void TCustomAxisPanel::CheckDatasource(TChartSeries* Series)
{
    if (Series->GetComponentState().Contains(csReading) ||
        Series->GetComponentState().Contains(csLoading))
        return;
    TComponent* source = Series->GetDataSource();
    if (auto* series = dynamic_cast<TChartSeries*>(source))
        Series->AddValues(series);
    else if (auto* seriesSource = dynamic_cast<TTeeSeriesSource*>(source))
        seriesSource->Refresh();
    else if (!source && Series->GetFunction()) {
        // A function that needs no source computes its points on its own.
        Series->Clear();
        Series->BeginUpdate();
        try {
            Series->GetFunction()->AddPoints(Series);
        } catch (...) {
            Series->EndUpdate();
            throw;
        }
        Series->EndUpdate();
    } else if (!source && !Series->GetPointsFromCode() && Series->Count() == 0 &&
               Series->CanAddRandomPoints())
        Series->FillSampleValues(Series->NumSampleValues());
}

void TCustomAxisPanel::CheckOtherSeries(TChartSeries* Destination, TChartSeries* Source)
{
    // Visited sources stop a walk through a circle already in the lists.
    std::vector<TChartSeries*> seen;
    std::vector<TChartSeries*> pending{Source};
    while (!pending.empty()) {
        TChartSeries* series = pending.back();
        pending.pop_back();
        if (std::find(seen.begin(), seen.end(), series) != seen.end())
            continue;
        seen.push_back(series);
        TDataSourcesList& sources = series->GetDataSources();
        if (sources.Count() > 0 && sources.Get(0) == Destination)
            throw ChartException(TeeMsg_CircularSeries);
        for (Integer i = 0; i < sources.Count(); ++i)
            if (auto* next = dynamic_cast<TChartSeries*>(sources.Get(i)))
                pending.push_back(next);
    }
}

bool TCustomAxisPanel::IsValidDataSource(TChartSeries* Series, TComponent* Component)
{
    if (auto* source = dynamic_cast<TTeeSeriesSource*>(Component))
        return source->Available(this);
    return Series->IsValidDataSource(Component);
}

void TCustomAxisPanel::RemovedDataSource(TChartSeries* Series, TComponent* Component)
{
    auto* source = dynamic_cast<TTeeSeriesSource*>(Component);
    if (source && Component == Series->GetDataSource() && source->GetSeries() == Series)
        source->SetSeries(nullptr);
}

void TCustomAxisPanel::DrawLegendShape(const TRect& Rect)
{
    TCanvas3D* canvas = GetCanvas3D();
    canvas->DoRectangle(Rect);
    const TColor color = canvas->GetBrush()->GetColor();
    if (color == FLegendColor) {
        // The symbol would vanish into the legend: draw its frame again.
        if (color == clBlack)
            canvas->GetPen()->SetColor(clWhite);
        canvas->GetBrush()->SetStyle(bsClear);
        canvas->DoRectangle(Rect);
    }
}

void TCustomAxisPanel::GetChildren(TGetChildProc Proc, TComponent* Root)
{
    TCustomTeePanelExtended::GetChildren(Proc, Root);
    for (TChartSeries* series : FSeriesList)
        if (series->GetOwner() == Root)
            Proc(series);
}

String TCustomAxisPanel::FormattedValueLegend(TChartSeries*, Integer)
{
    return "";
}

String TCustomAxisPanel::SeriesTitleLegend(Integer Index, bool OnlyActive)
{
    Integer n = -1;
    for (TChartSeries* series : FSeriesList) {
        if (OnlyActive && !series->GetActive())
            continue;
        if (++n == Index) {
            const String& title = series->GetTitle();
            return title.empty() ? series->GetName() : ReplaceChar(title, TeeColumnSeparator, ' ');
        }
    }
    return "";
}

// ---- Axes ---------------------------------------------------------------------------------------

bool TCustomAxisPanel::IsAxisVisible(TChartAxis* Axis) const
{
    return Axis->GetVisibleNow();
}

bool TCustomAxisPanel::CalcIsAxisVisible(TChartAxis* Axis) const
{
    if (!FAxisVisible || !Axis->GetVisible())
        return false;
    if (Axis->GetIsDepth())
        return GetView3D();
    for (TChartSeries* series : FSeriesList)
        if (series->GetActive() && series->AssociatedToAxis(Axis))
            return true;
    return false;
}

Integer TCustomAxisPanel::CalcWallSize(TChartAxis*)
{
    AbstractError();
}

// The extreme over the active series drawn against the axis, within the
// current page when paging; 0 without any.
double TCustomAxisPanel::InternalMinMax(TChartAxis* Axis, bool IsMin, bool IsX)
{
    if (Axis->GetIsDepth()) {
        if (Axis->CalcLabelStyle() == talValue) {
            bool first = true;
            double result = 0;
            for (TChartSeries* series : FSeriesList) {
                if (!series->GetActive())
                    continue;
                const double v = IsMin ? series->MinZValue() : series->MaxZValue();
                if (first || (IsMin ? v < result : v > result))
                    result = v;
                first = false;
            }
            return result;
        }
        return IsMin ? -0.5 : FMaxZOrder + 0.5;
    }
    bool first = true;
    double result = 0;
    for (TChartSeries* series : FSeriesList) {
        if (!series->GetActive() || !series->AssociatedToAxis(Axis) || series->Count() == 0)
            continue;
        double v = 0;
        if (FMaxPointsPerPage > 0) {
            Integer firstIndex = 0;
            Integer lastIndex = 0;
            series->CalcFirstLastPage(firstIndex, lastIndex);
            TChartValueList* list = IsX ? series->GetXValues() : series->GetYValues();
            v = list->GetValue(firstIndex);
            for (Integer i = firstIndex + 1; i <= lastIndex; ++i) {
                const double value = list->GetValue(i);
                if (IsMin ? value < v : value > v)
                    v = value;
            }
        } else if (IsX)
            v = IsMin ? series->MinXValue() : series->MaxXValue();
        else
            v = IsMin ? series->MinYValue() : series->MaxYValue();
        if (first || (IsMin ? v < result : v > result))
            result = v;
        first = false;
    }
    return result;
}

// ---- Texts ---------------------------------------------------------------------------------------

Integer TCustomAxisPanel::MultiLineTextWidth(const String& Text, Integer& NumLines)
{
    NumLines = 0;
    Integer widest = 0;
    std::size_t start = 0;
    while (start < Text.size()) {
        const std::size_t stop = Text.find(TeeLineSeparator, start);
        const String line = Text.substr(start, stop == String::npos ? String::npos : stop - start);
        widest = Max(widest, GetCanvas3D()->TextWidth(line));
        ++NumLines;
        if (stop == String::npos)
            break;
        start = stop + 1;
    }
    return widest;
}

Integer TCustomAxisPanel::MultiLineTextWidth(const String& Text)
{
    Integer lines = 0;
    return MultiLineTextWidth(Text, lines);
}

Integer TCustomAxisPanel::MaxMarkWidth()
{
    Integer widest = 0;
    for (TChartSeries* series : FSeriesList)
        if (series->GetActive())
            widest = Max(widest, series->MaxMarkWidth());
    return widest;
}

Integer TCustomAxisPanel::MaxTextWidth()
{
    Integer widest = 0;
    for (TChartSeries* series : FSeriesList) {
        if (!series->GetActive())
            continue;
        for (Integer i = 0; i < series->GetLabels().Count(); ++i)
            widest = Max(widest, MultiLineTextWidth(series->GetLabels().GetLabel(i)));
    }
    return widest;
}

// ---- Paging ---------------------------------------------------------------------------------------

Integer TCustomAxisPanel::GetMaxValuesCount() const
{
    Integer most = 0;
    for (TChartSeries* series : FSeriesList)
        if (series->GetActive())
            most = Max(most, series->Count());
    return most;
}

void TCustomAxisPanel::SetMaxPointsPerPage(Integer Value)
{
    SetIntegerProperty(FMaxPointsPerPage, Value);
}

void TCustomAxisPanel::SetPage(Integer Value)
{
    SetIntegerProperty(FPage, Value);
}
