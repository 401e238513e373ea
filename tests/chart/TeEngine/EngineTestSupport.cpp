/*
 * Runs a reduced drawing pass so that axes and series can be tested without the full panel. Each
 * pass settles depth first, then the axis ranges, then the room left beside the labels, and only
 * then places the axes again, applies the series margins and draws. The later steps need the
 * pixels fixed by the earlier ones, so the order must be kept. The test series log or join the
 * points they are asked to draw.
 */
#include "EngineTestSupport.h"

#include "platform/rtl/Math.h"

#include <cstdlib>

namespace {

// The series margins of one axis, as the full panel applies them.
void ApplySeriesMargins(TCustomAxisPanel* Panel, TChartAxis* Axis)
{
    // The largest margin on each side wins; margins are not added up, so 5 and 8 give 8.
    TRect margins{0, 0, 0, 0};
    for (Integer i = 0; i < Panel->SeriesCount(); ++i) {
        TChartSeries* series = Panel->GetSeries(i);
        if (!series->GetActive() || !series->AssociatedToAxis(Axis))
            continue;
        Integer a = 0;
        Integer b = 0;
        if (Axis->GetHorizontal()) {
            series->CalcHorizMargins(a, b);
            // A margin widens only a side whose limit is automatic, which leaves fixed limits
            // where they were set.
            if (Axis->GetAutomaticMinimum())
                margins.Left = Max(margins.Left, a);
            if (Axis->GetAutomaticMaximum())
                margins.Right = Max(margins.Right, b);
        } else {
            series->CalcVerticalMargins(a, b);
            // Vertically the maximum is at the top, so the pairing of flags and sides is turned
            // round.
            if (Axis->GetAutomaticMaximum())
                margins.Top = Max(margins.Top, a);
            if (Axis->GetAutomaticMinimum())
                margins.Bottom = Max(margins.Bottom, b);
        }
    }
    Axis->AdjustMaxMinRect(margins);
    Axis->CalcRoundScales();
}

} // namespace

void TTestAxisPanel::InternalDraw(const TRect& R)
{
    const bool repaint = GetAutoRepaint();
    // Drawing changes properties of the panel and its canvas, which must not ask for another
    // repaint in the middle of this one. The old setting comes back at the end.
    SetAutoRepaint(false);
    ++Draws;
    TCanvas3D* canvas = GetCanvas3D();
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(GetColor());
    canvas->GetPen()->SetStyle(psClear);
    canvas->FillRect(R);
    canvas->GetPen()->SetStyle(psSolid);

    // Depth slots: the first series in front.
    SetMaxZOrder(0);
    if (GetView3D() && GetZOrderPerSeries()) {
        // -1 means that no slot is taken yet. If no active series takes one, the depth below is
        // still divided by Max(1, 0) = 1.
        SetMaxZOrder(-1);
        for (Integer i = 0; i < SeriesCount(); ++i)
            if (GetSeries(i)->GetActive())
                GetSeries(i)->CalcZOrder();
    }
    // Turns the order round: with a highest slot of 2, a series in slot 0 gets 2 and one in slot 2
    // gets 0.
    for (Integer i = 0; i < SeriesCount(); ++i)
        if (GetSeries(i)->GetActive())
            GetSeries(i)->SetAutoZOrder(GetView3D() ? GetMaxZOrder() - GetSeries(i)->GetZOrder()
                                                    : 0);
    SetWidth3D(GetView3D() ? Depth3D : 0);
    SetHeight3D(GetView3D() ? Depth3D : 0);
    SetSeriesDepth(GetView3D() ? Depth3D / Max(1, GetMaxZOrder() + 1) : 0);
    TRect chart = GetChartRect();
    // The depth effect runs to the right and upward, so the front plane gives up that much on
    // those two sides.
    chart.Right -= GetWidth3D();
    chart.Top += GetHeight3D();
    SetChartRect(chart);

    // Axes layout.
    TChartAxes* axes = GetAxes();
    for (Integer i = 0; i < axes->Count(); ++i) {
        axes->Get(i)->SetVisibleNow(CalcIsAxisVisible(axes->Get(i)));
        axes->Get(i)->AdjustMaxMin();
    }
    for (Integer i = 0; i < axes->Count(); ++i)
        axes->Get(i)->InternalCalcPositions();
    TRect room = GetChartRect();
    for (Integer i = 0; i < axes->Count(); ++i) {
        if (!axes->Get(i)->GetVisibleNow())
            continue;
        // Each axis works on a copy, and the overlap with the current room is kept, so an axis can
        // shrink the room but not enlarge it. A result with no width or height is dropped, and the
        // previous room stays.
        TRect shrunk = room;
        axes->Get(i)->CalcRect(shrunk, i < 5);
        TRect both{Max(room.Left, shrunk.Left), Max(room.Top, shrunk.Top),
                   Min(room.Right, shrunk.Right), Min(room.Bottom, shrunk.Bottom)};
        if (both.Left < both.Right && both.Top < both.Bottom)
            room = both;
    }
    SetChartRect(room);
    ReCalcWidthHeight();
    // The first positions belonged to the larger rectangle, so they are worked out again for the
    // final one before margins in pixels are turned into range.
    for (Integer i = 0; i < axes->Count(); ++i)
        axes->Get(i)->InternalCalcPositions();
    for (Integer i = 0; i < SeriesCount(); ++i)
        if (GetSeries(i)->GetActive())
            GetSeries(i)->CalcDepthPositions();
    for (Integer i = 0; i < axes->Count(); ++i)
        ApplySeriesMargins(this, axes->Get(i));

    canvas->Projection(GetWidth3D(), GetChartBounds(), GetChartRect());
    if (GetAxisVisible())
        for (Integer i = 0; i < axes->Count(); ++i)
            if (axes->Get(i)->GetVisibleNow())
                axes->Get(i)->Draw(true);
    for (Integer i = 0; i < SeriesCount(); ++i) {
        TChartSeries* series = GetSeries(i);
        if (!series->GetActive())
            continue;
        // The visible points depend on the final axis ranges, so they are found only now. A first
        // index of -1 means none, and the series is skipped.
        series->CalcFirstLastVisibleIndex();
        if (series->GetFirstVisible() == -1)
            continue;
        series->DoBeforeDrawValues();
        series->DrawAllValues();
        series->DoAfterDrawValues();
    }
    canvas->ResetState();
    SetAutoRepaint(repaint);
}

void TTestPointSeries::DrawValue(Integer ValueIndex)
{
    // Records which points were drawn and in what order.
    Drawn.push_back(ValueIndex);
    TCanvas3D* canvas = GetParentChart()->GetCanvas3D();
    const Integer x = CalcXPos(ValueIndex);
    const Integer y = CalcYPos(ValueIndex);
    canvas->GetPen()->SetStyle(psClear);
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(GetValueColor(ValueIndex));
    canvas->RectangleWithZ(TRect{x - 2, y - 2, x + 3, y + 3}, GetMiddleZ());
}

void TTestLineSeries::DrawValue(Integer ValueIndex)
{
    TCanvas3D* canvas = GetParentChart()->GetCanvas3D();
    const TPoint p{CalcXPos(ValueIndex), CalcYPos(ValueIndex)};
    canvas->AssignVisiblePenColor(GetPen(), GetSeriesColor());
    canvas->GetPen()->SetWidth(2);
    // The first point only stores its position. FLast and FHasLast last from call to call, so
    // FHasLast has to be false when a new line begins, or it would be joined to the previous one.
    if (FHasLast)
        canvas->LineWithZ(FLast, p, GetMiddleZ());
    FLast = p;
    FHasLast = true;
}

String EngineCaptureName(const char* Name)
{
    const char* dir = std::getenv("STATION_CAPTURE_DIR");
    // The string from TempDir() lives until the end of this statement; keeping its c_str() in a
    // variable would leave a dangling pointer.
    return String(dir ? dir : ::testing::TempDir().c_str()) + "/" + Name;
}
