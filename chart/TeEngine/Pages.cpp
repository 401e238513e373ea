/*
 * Splits the points of a chart's series into pages of a fixed size and keeps track of which page
 * is current. The page count is not stored: it is worked out from the series on each call, and
 * page changes are clamped against it. Setters store through the chart when there is one, and
 * changes of page or page size are then broadcast to it as a page-change event.
 */
#include "chart/TeEngine/Pages.h"

#include "chart/TeEngine/AxisPanel.h"
#include "chart/TeEngine/Series.h"
#include "chart/Teeconst.h"
#include "platform/rtl/Math.h"

#include <type_traits>

void TChartPage::Publish(TPublisher<TChartPage>& p)
{
    STATION_PROPERTY(p, AutoScale).Default(false);
    // Before Current, so that a page read back finds its size.
    STATION_PROPERTY(p, MaxPointsPerPage).Default(0);
    STATION_PROPERTY(p, Current).Default(1);
    STATION_PROPERTY(p, ScaleLastPage).Default(true);
}

// Copies the four settings straight into the fields, so nothing is clamped, repainted or
// broadcast, and this page keeps its own chart.
void TChartPage::Assign(TPersistent* Source)
{
    if (auto* page = dynamic_cast<TChartPage*>(Source)) {
        FAutoScale = page->FAutoScale;
        FCurrent = page->FCurrent;
        FMaxPointsPerPage = page->FMaxPointsPerPage;
        FScaleLastPage = page->FScaleLastPage;
        return;
    }
    TPersistent::Assign(Source);
}

namespace {

// Stores through the chart, which repaints on a change; plainly without one.
template <class T> void StoreOn(TCustomAxisPanel* Chart, T& Field, T Value)
{
    if (!Chart)
        Field = Value;
    else if constexpr (std::is_same_v<T, bool>)
        Chart->SetBooleanProperty(Field, Value);
    else
        Chart->SetIntegerProperty(Field, Value);
}

} // namespace

void TChartPage::SetAutoScale(bool Value)
{
    StoreOn(FChart, FAutoScale, Value);
}

void TChartPage::SetScaleLastPage(bool Value)
{
    StoreOn(FChart, FScaleLastPage, Value);
}

void TChartPage::StoreCurrent(Integer Value)
{
    StoreOn(FChart, FCurrent, Value);
}

void TChartPage::SetCurrent(Integer Value)
{
    // While the chart is read its series are not there yet: a page read
    // back would be clamped to 1.
    if (FChart && FChart->GetComponentState().Contains(csLoading)) {
        FCurrent = Value;
        return;
    }
    // With 4 pages, 9 becomes 4, and 0 or -2 becomes 1. A request that lands on the current page
    // ends below without any event.
    Integer page = Min(Value, Count());
    if (page <= 0)
        page = 1;
    if (page == FCurrent)
        return;
    StoreCurrent(page);
    BroadcastChange();
    if (FChart && FChart->OnPageChange)
        FChart->OnPageChange(this);
}

void TChartPage::SetMaxPointsPerPage(Integer Value)
{
    if (Value < 0)
        throw ChartException(TeeMsg_MaxPointsPerPage);
    StoreOn(FChart, FMaxPointsPerPage, Value);
    if (FChart && FChart->GetComponentState().Contains(csLoading))
        return;
    const Integer count = Count();
    // With 95 points on page 7, going from 10 to 50 per page leaves 2 pages, so the current page
    // becomes 2.
    if (count < FCurrent)
        SetCurrent(count);
    BroadcastChange();
}

Integer TChartPage::Count() const
{
    if (FMaxPointsPerPage <= 0 || !FChart || FChart->SeriesCount() == 0)
        return 1;
    // The first series alone decides which pair of axes is counted, even when it is inactive.
    const bool vertical = FChart->GetSeries(0)->IsVertical();
    const auto pages = [this](TChartAxis* Axis) {
        Integer most = 0;
        for (TChartSeries* series : FChart->GetSeriesList())
            if (series->GetActive() && series->AssociatedToAxis(Axis))
                most = Max(most, series->Count());
        if (most == 0)
            return Integer(1);
        // Rounds up: 95 points at 10 per page give (95 + 9) / 10 = 10 pages. The sum is 64-bit
        // because a very large page size would overflow an Integer.
        return static_cast<Integer>((static_cast<Int64>(most) + FMaxPointsPerPage - 1) /
                                    FMaxPointsPerPage);
    };
    return vertical ? Max(pages(FChart->GetBottomAxis()), pages(FChart->GetTopAxis()))
                    : Max(pages(FChart->GetRightAxis()), pages(FChart->GetLeftAxis()));
}

void TChartPage::NextPage()
{
    if (FMaxPointsPerPage > 0 && FCurrent < Count())
        SetCurrent(FCurrent + 1);
}

void TChartPage::PreviousPage()
{
    if (FMaxPointsPerPage > 0 && FCurrent > 1)
        SetCurrent(FCurrent - 1);
}

void TChartPage::BroadcastChange()
{
    if (FChart)
        FChart->BroadcastTeeEventClass(TChartChangePage::StaticClass());
}
