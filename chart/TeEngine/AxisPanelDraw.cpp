// The axis panel's drawing: background, titles and legend, depth slots,
// walls, axes layout, series margins, projection, walls, axes, series in
// depth order with their marks, the after-series pass, the zoom rectangle.
// The furniture comes from the chart control through the virtual steps.

#include "chart/TeEngine/AxisPanel.h"

#include "chart/TeCanvas/Canvas3D.h"
#include "chart/TeEngine/Marks.h"
#include "chart/TeEngine/Series.h"
#include "chart/TeeProcs/Zoom.h"
#include "platform/rtl/Math.h"

#include <vector>

namespace {

// Repaints stay off for the whole drawing and come back as they were, also
// when a step raises.
class TRepaintsOff {
public:
    explicit TRepaintsOff(TCustomAxisPanel* Panel) : FPanel(Panel), FSaved(Panel->GetAutoRepaint())
    {
        FPanel->SetAutoRepaint(false);
    }
    ~TRepaintsOff() { FPanel->SetAutoRepaint(FSaved); }
    TRepaintsOff(const TRepaintsOff&) = delete;
    TRepaintsOff& operator=(const TRepaintsOff&) = delete;

private:
    TCustomAxisPanel* FPanel;
    bool FSaved;
};

} // namespace

void TCustomAxisPanel::InternalDraw(const TRect& R)
{
    // A named local lasts until the function returns, so even the OnAfterDraw handler at the end
    // runs with repaints off.
    const TRepaintsOff repaintsOff(this);
    CalcInvertedRotation();
    TCanvas3D* canvas = GetCanvas3D();
    const bool fullRotation = canvas->GetSupportsFullRotation();
    // Without full rotation the background and the first part of the titles go down before the
    // layout. With it they wait until the projection below is set.
    if (!fullRotation)
        PanelPaint(R);
    BroadcastToolEvent(cteBeforeDraw);
    DoOnBeforeDrawChart();
    for (Integer i = 0; i < SeriesCount(); ++i)
        if (GetSeries(i)->GetActive())
            GetSeries(i)->DoBeforeDrawChart();
    if (!fullRotation)
        DrawTitlesAndLegend(true);
    CalcZOrders();
    CalcWallsRect();
    // CalcAxesLayout shrinks the chart rectangle to make room for the axes, so the rectangle from
    // before is kept for the late PanelPaint and titles of a fully rotating canvas.
    const TRect beforeAxes = GetChartRect();
    CalcAxesLayout();
    for (Integer i = 0; i < SeriesCount(); ++i)
        if (GetSeries(i)->GetActive())
            GetSeries(i)->CalcDepthPositions();
    // Needs the finished layout: it moves the pixel ends of each axis inward by the margins and
    // reads new limits from the old ends.
    AdjustAxesToSeries();
    canvas->Projection(GetWidth3D(), GetChartBounds(), GetChartRect());
    if (fullRotation) {
        const TRect laidOut = GetChartRect();
        SetChartRect(beforeAxes);
        PanelPaint(R);
        DrawTitlesAndLegend(true);
        // Back to the rectangle the projection was set with, whatever the titles did to it. Walls,
        // axes and series must all use this one.
        SetChartRect(laidOut);
    }
    DrawWalls();
    // FAxisBehind decides whether the axes are painted before the series or over them. The second
    // test further down is its opposite, so they are drawn once either way.
    if (FAxisBehind) {
        BroadcastToolEvent(cteBeforeDrawAxes);
        DrawAxes();
    }
    BroadcastToolEvent(cteBeforeDrawSeries);
    DoOnBeforeDrawSeries();
    DrawAllSeries();
    BroadcastToolEvent(cteAfterDrawSeries);
    if (!FAxisBehind) {
        BroadcastToolEvent(cteBeforeDrawAxes);
        DrawAxes();
    }
    DrawTitlesAndLegend(false);
    if (GetZoom()->Active)
        DrawZoomRectangle();
    BroadcastToolEvent(cteAfterDraw);
    // The canvas is reset before the last event, so a handler that draws does not start from the
    // state the series or axes left behind.
    canvas->ResetState();
    DoOnAfterDraw();
}

// ---- The chart control's part and the events ---------------------------------------------------

void TCustomAxisPanel::CalcWallsRect()
{
    AbstractError();
}

void TCustomAxisPanel::DrawTitlesAndLegend(bool)
{
    AbstractError();
}

void TCustomAxisPanel::DrawWalls()
{
    AbstractError();
}

void TCustomAxisPanel::DoOnAfterDraw()
{
    if (OnAfterDraw)
        OnAfterDraw(this);
}

void TCustomAxisPanel::DoOnBeforeDrawAxes()
{
    if (OnBeforeDrawAxes)
        OnBeforeDrawAxes(this);
}

void TCustomAxisPanel::DoOnBeforeDrawChart()
{
    if (OnBeforeDrawChart)
        OnBeforeDrawChart(this);
}

void TCustomAxisPanel::DoOnBeforeDrawSeries()
{
    if (OnBeforeDrawSeries)
        OnBeforeDrawSeries(this);
}

// ---- Depth slots, axes layout and series margins -----------------------------------------------

void TCustomAxisPanel::CalcZOrders()
{
    FMaxZOrder = 0;
    const bool slots = GetZOrderPerSeries() && GetView3D();
    if (slots) {
        // Starts below slot 0, as no slot is taken yet. The final value is read only after each
        // active series has had its CalcZOrder.
        FMaxZOrder = -1;
        for (Integer i = 0; i < SeriesCount(); ++i)
            if (GetSeries(i)->GetActive())
                GetSeries(i)->CalcZOrder();
    }
    // The first series in front, unless the depth axis turns it round.
    if (FDepthAxis->GetInverted())
        return;
    // Mirrors the slots: with a highest order of 2, the orders 0, 1, 2 become 2, 1, 0. This needs
    // the final FMaxZOrder and so a loop of its own. Without slots each active series gets 0.
    for (Integer i = 0; i < SeriesCount(); ++i) {
        TChartSeries* series = GetSeries(i);
        if (series->GetActive())
            series->SetAutoZOrder(slots ? FMaxZOrder - series->GetZOrder() : 0);
    }
}

void TCustomAxisPanel::CalcAxesLayout()
{
    // Ranges come first, because the labels an axis must find room for depend on its limits.
    for (Integer i = 0; i < FAxes.Count(); ++i) {
        TChartAxis* axis = FAxes.Get(i);
        axis->SetVisibleNow(CalcIsAxisVisible(axis));
        axis->AdjustMaxMin();
    }
    for (Integer i = 0; i < FAxes.Count(); ++i)
        FAxes.Get(i)->InternalCalcPositions();
    TRect room = GetChartRect();
    // Each visible axis starts from the room the axes before it left, so the order of the list
    // matters.
    for (Integer i = 0; i < FAxes.Count(); ++i) {
        TChartAxis* axis = FAxes.Get(i);
        if (!axis->GetVisibleNow())
            continue;
        TRect shrunk = room;
        axis->CalcRect(shrunk, i < 5);
        // The intersection lets an axis take room but never give back what an earlier one took.
        const TRect both{Max(room.Left, shrunk.Left), Max(room.Top, shrunk.Top),
                         Min(room.Right, shrunk.Right), Min(room.Bottom, shrunk.Bottom)};
        // An axis that would leave nothing is ignored: with a room from 0 to 100, a wanted left
        // edge of 110 keeps the room as it was.
        if (both.Left < both.Right && both.Top < both.Bottom)
            room = both;
    }
    SetChartRect(room);
    ReCalcWidthHeight();
    // The first positions were for the larger rectangle, so they are taken again from the shrunk
    // one.
    for (Integer i = 0; i < FAxes.Count(); ++i)
        FAxes.Get(i)->InternalCalcPositions();
}

// Widens each axis so that whatever its series draw beyond their outermost values still fits. The
// margins are collected in pixels and turned into new limits by AdjustMaxMinRect.
void TCustomAxisPanel::AdjustAxesToSeries()
{
    for (Integer a = 0; a < FAxes.Count(); ++a) {
        TChartAxis* axis = FAxes.Get(a);
        TRect margins{0, 0, 0, 0}; // pixels on each side
        for (Integer i = 0; i < SeriesCount(); ++i) {
            TChartSeries* series = GetSeries(i);
            if (!series->GetActive() || !series->AssociatedToAxis(axis))
                continue;
            Integer low = 0;
            Integer high = 0;
            if (axis->GetHorizontal()) {
                series->CalcHorizMargins(low, high);
                // Only automatic limits give way to the series; a fixed one gets no margin from
                // them. The largest request counts, not the sum: 5 and 8 pixels make 8.
                if (axis->GetAutomaticMinimum())
                    margins.Left = Max(margins.Left, low);
                if (axis->GetAutomaticMaximum())
                    margins.Right = Max(margins.Right, high);
            } else {
                // On a vertical axis the first margin is the top one, so it goes with the maximum
                // and the second with the minimum.
                series->CalcVerticalMargins(low, high);
                if (axis->GetAutomaticMaximum())
                    margins.Top = Max(margins.Top, low);
                if (axis->GetAutomaticMinimum())
                    margins.Bottom = Max(margins.Bottom, high);
            }
        }
        Integer minOffset = axis->GetMinimumOffset();
        Integer maxOffset = axis->GetMaximumOffset();
        // The offsets belong to the limits, not to the sides. An inverted axis has its minimum at
        // the other end, so they change places.
        if (axis->GetInverted())
            std::swap(minOffset, maxOffset);
        if (axis->GetHorizontal()) {
            margins.Left += minOffset;
            margins.Right += maxOffset;
        } else {
            margins.Bottom += minOffset;
            margins.Top += maxOffset;
        }
        axis->AdjustMaxMinRect(margins);
        // The limits have just moved outward, so those that are to be rounded are rounded again.
        axis->CalcRoundScales();
    }
}

// ---- Axes and series ---------------------------------------------------------------------------

void TCustomAxisPanel::DrawAxes()
{
    if (!FAxisVisible)
        return;
    TCanvas3D* canvas = GetCanvas3D();
    canvas->BeginEntity("axes");
    // Fires only when the axes are shown, whereas the tools' cteBeforeDrawAxes is sent by
    // InternalDraw in either case.
    DoOnBeforeDrawAxes();
    // Such a bottom axis is drawn by the chart control with the back wall.
    const bool bottomLater = DrawBackWallAfter(0);
    for (Integer i = 0; i < FAxes.Count(); ++i) {
        TChartAxis* axis = FAxes.Get(i);
        if (axis->GetVisibleNow() && !(axis == FBottomAxis && bottomLater))
            axis->Draw(true);
    }
    canvas->EndEntity();
}

// Clipped tells whether a clip is on the canvas and still has to come off. It lives in
// DrawAllSeries and is passed down by reference. Where the panel cannot clip it stays false, and
// UnclipSeries then does nothing.
void TCustomAxisPanel::ClipSeries(bool& Clipped)
{
    if (!CanClip())
        return;
    TRect rect = GetChartRect();
    // One row more, so that pixels on the lower edge itself stay inside the clip.
    ++rect.Bottom;
    GetCanvas3D()->ClipCube(rect, 0, GetWidth3D());
    Clipped = true;
}

void TCustomAxisPanel::UnclipSeries(bool& Clipped)
{
    if (!Clipped)
        return;
    GetCanvas3D()->UnClipRectangle();
    Clipped = false;
}

// Both callers take the clip of the values off first, so marks without a clip of their own may
// reach beyond the chart rectangle.
void TCustomAxisPanel::DrawSeriesMarks(TChartSeries* Series, bool& Clipped)
{
    TSeriesMarks* marks = Series->GetMarks();
    if (Series->Count() == 0 || !marks->GetVisible())
        return;
    if (marks->GetClip())
        ClipSeries(Clipped);
    Series->DrawMarks();
    if (marks->GetClip())
        UnclipSeries(Clipped);
}

void TCustomAxisPanel::DrawAllSeries()
{
    bool clipped = false;
    // Either condition alone turns the drawing order round to last series first; both together
    // cancel out and the list is drawn from its start.
    if (FDepthAxis->GetInverted() != DrawBackWallAfter(GetWidth3D())) {
        for (Integer i = SeriesCount() - 1; i >= 0; --i)
            if (GetSeries(i)->GetActive())
                DrawSeries(i, clipped);
    } else {
        for (Integer i = 0; i < SeriesCount(); ++i)
            if (GetSeries(i)->GetActive())
                DrawSeries(i, clipped);
    }
    UnclipSeries(clipped);
}

void TCustomAxisPanel::DrawSeries(Integer Index, bool& Clipped)
{
    TChartSeries* series = GetSeries(Index);
    // The first series of a shared z order draws the whole group. The others return here, or their
    // values would be drawn twice.
    if (GetView3D() && series->MoreSameZOrder()) {
        if (series->FirstInZOrder())
            DrawSeriesGroup(Index, Clipped);
        return;
    }
    series->CalcFirstLastVisibleIndex();
    // A series with no visible value gets neither its before and after steps nor its marks.
    if (series->GetFirstVisible() == -1)
        return;
    series->DoBeforeDrawValues();
    if (series->UseAxis() && FClipPoints)
        ClipSeries(Clipped);
    series->DrawAllValues();
    UnclipSeries(Clipped);
    DrawSeriesMarks(series, Clipped);
    series->DoAfterDrawValues();
}

// Series sharing one z order in 3D: value by value across them, so that
// neighbouring values overlap correctly; their marks after all values.
void TCustomAxisPanel::DrawSeriesGroup(Integer Index, bool& Clipped)
{
    TChartSeries* lead = GetSeries(Index);
    const Integer z = lead->GetZOrder();
    const auto inGroup = [z](TChartSeries* Series) {
        return Series->GetActive() && Series->GetZOrder() == z;
    };
    std::vector<TChartSeries*> shown; // with visible values, in list order
    Integer first = -1;
    Integer last = -1;
    // Index is the first series in this z order, so the search need not look before it.
    for (Integer j = Index; j < SeriesCount(); ++j) {
        TChartSeries* series = GetSeries(j);
        if (!inGroup(series))
            continue;
        series->CalcFirstLastVisibleIndex();
        if (series->GetFirstVisible() == -1)
            continue;
        first = shown.empty() ? series->GetFirstVisible() : Max(first, series->GetFirstVisible());
        last = shown.empty() ? series->GetLastVisible() : Max(last, series->GetLastVisible());
        shown.push_back(series);
        series->DoBeforeDrawValues();
        // ClipSeries does not test the flag itself. Without this test each series would add a
        // clip, and the single UnclipSeries below would take off only one.
        if (FClipPoints && !Clipped)
            ClipSeries(Clipped);
    }
    if (first != -1) {
        const auto drawValue = [&](Integer ValueIndex) {
            const auto visit = [&](Integer j) {
                TChartSeries* series = GetSeries(j);
                // Series of a group may differ in length: with 5 and 3 values, index 4 is drawn
                // for the first one only.
                if (inGroup(series) && series->Count() > ValueIndex)
                    series->DrawValue(ValueIndex);
            };
            // The lead series chooses the order across the group for each value. Where it has no
            // value at this index it cannot be asked, and list order is used.
            if (lead->Count() <= ValueIndex || lead->DrawSeriesForward(ValueIndex))
                for (Integer j = Index; j < SeriesCount(); ++j)
                    visit(j);
            else
                for (Integer j = SeriesCount() - 1; j >= Index; --j)
                    visit(j);
        };
        if (lead->DrawValuesForward())
            for (Integer i = first; i <= last; ++i)
                drawValue(i);
        else
            for (Integer i = last; i >= first; --i)
                drawValue(i);
    }
    UnclipSeries(Clipped);
    // Only the series that had their DoBeforeDrawValues are in this list, so the before and after
    // steps stay paired.
    for (TChartSeries* series : shown) {
        DrawSeriesMarks(series, Clipped);
        series->DoAfterDrawValues();
    }
}
