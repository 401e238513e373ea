/*
 * Keeps the panel's flat list of axes and the owning collection of custom axes. The list stores
 * bare pointers and forwards the named axes and the behind and visible switches to the chart, so
 * it holds no second copy of them. An axis with a chart adds itself while being built and removes
 * itself in its destructor, so loops here that delete axes must expect the list to shrink under
 * them. The collection passes new limits on to the custom axes that follow another axis.
 */
#include "chart/TeEngine/AxesList.h"

#include "chart/TeEngine/AxisPanel.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/RtlConsts.h"

#include <algorithm>

// ---- TChartAxes ------------------------------------------------------------------------------

TChartAxis* TChartAxes::Get(Integer Index) const
{
    if (Index < 0 || Index >= Count())
        TList::Error(SListIndexError, Index);
    return FItems[static_cast<std::size_t>(Index)];
}

void TChartAxes::Remove(TChartAxis* Axis)
{
    // A pointer that is not in the list is ignored, so removing an axis twice does no harm.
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
    // The switch is stored before the axes choose their conversion again. There is no equality
    // test, so setting the same value also refreshes them.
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
    const TChartAxis* standard[] = {FChart->GetBottomAxis(), FChart->GetTopAxis(),
                                    FChart->GetLeftAxis(),   FChart->GetRightAxis(),
                                    FChart->GetDepthAxis(),  FChart->GetDepthTopAxis()};
    // Each axis leaves the list as it is freed: walk from the end.
    for (Integer i = Count() - 1; i >= 0; --i) {
        // Deleting one axis may take others out of the list as well, so the index is checked again
        // before it is used.
        if (i >= Count())
            continue;
        TChartAxis* axis = FItems[static_cast<std::size_t>(i)];
        if (std::find(std::begin(standard), std::end(standard), axis) == std::end(standard))
            delete axis;
    }
}

void TChartAxes::FreeAll()
{
    while (!FItems.empty()) {
        TChartAxis* axis = FItems.front();
        delete axis;
        // A freed axis normally has removed itself already. If it is still in front, the entry is
        // dropped here so that the loop makes progress and ends.
        if (!FItems.empty() && FItems.front() == axis)
            FItems.erase(FItems.begin());
    }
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
        // SetMinMax on a follower calls ResetScales for that follower in turn, so limits travel
        // down a chain of following axes.
        TChartAxis* custom = Get(i);
        if (custom->GetFollowAxis() == Axis)
            custom->SetMinMax(Axis->GetMinimum(), Axis->GetMaximum());
    }
}
