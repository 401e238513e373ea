// The drawing side of TChartSeries: chart membership, axis binding, values
// to pixels, the visible range and drawing order, depth slots, the drawing
// notifications and mouse tracking.

#include "chart/TeEngine/Series.h"
#include "platform/rtl/Math.h"

#include "chart/TeCanvas/Canvas3D.h"
#include "chart/TeEngine/AxisPanel.h"
#include "chart/TeEngine/Marks.h"
#include "platform/rtl/Conversions.h"

// ---- Chart membership ---------------------------------------------------------------------

void TChartSeries::SetParentChart(TCustomAxisPanel* Value)
{
    if (FParentChart == Value)
        return;
    // The old chart lets go while FParentChart still points to it, because Removed needs that
    // pointer to put the chart's cursor back.
    if (FParentChart)
        FParentChart->RemoveSeries(this);
    TCustomChartSeries::SetParentChart(Value);
    GetMarks()->SetParent(Value);
    // Comes last because Added uses FParentChart without a test, so the parent must be in place
    // when the chart takes the series in.
    if (Value)
        Value->InternalAddSeries(this);
}

void TChartSeries::Added()
{
    TCustomChartSeries::Added();
    if (FSeriesColor == clDefault) {
        // ChangeInternalColor keeps the colour automatic, and so SetSeriesColor returns before it
        // notifies. That is why NotifyColorChanged is called separately.
        ChangeInternalColor(FParentChart->GetFreeSeriesColor(true, nullptr));
        NotifyColorChanged();
    }
    RecalcGetAxis();
    CheckDataSource();
}

void TChartSeries::Removed()
{
    // The cursor is reset only if the chart is showing this series' own one, so a cursor set by
    // something else survives.
    if (FCursor != 0 && FParentChart && FParentChart->GetCursor() == FCursor)
        FParentChart->SetCursor(crDefault);
    // Source series stop notifying this one, while FDataSources keeps its entries. The cast passes
    // over sources that are not series.
    for (Integer i = 0; i < FDataSources.Count(); ++i)
        if (auto* source = dynamic_cast<TChartSeries*>(FDataSources.Get(i)))
            source->FLinkedSeries.Remove(this);
    TCustomChartSeries::Removed();
    // The resolved axes came from the chart being left, so they must not be kept.
    FResolvedHorizAxis = nullptr;
    FResolvedVertAxis = nullptr;
}

// ---- Axes ----------------------------------------------------------------------------------

void TChartSeries::RecalcGetAxis()
{
    if (!FParentChart) {
        FResolvedHorizAxis = nullptr;
        FResolvedVertAxis = nullptr;
        return;
    }
    // Bottom and left are the fallback. They also serve for the "both" settings and for a custom
    // setting with no axis assigned yet, so with a chart the choice always comes down to one axis
    // per direction.
    FResolvedHorizAxis = FParentChart->GetBottomAxis();
    if (FHorizAxis == aTopAxis)
        FResolvedHorizAxis = FParentChart->GetTopAxis();
    else if (FHorizAxis == aCustomHorizAxis && FCustomHorizAxis)
        FResolvedHorizAxis = FCustomHorizAxis;
    FResolvedVertAxis = FParentChart->GetLeftAxis();
    if (FVertAxis == aRightAxis)
        FResolvedVertAxis = FParentChart->GetRightAxis();
    else if (FVertAxis == aCustomVertAxis && FCustomVertAxis)
        FResolvedVertAxis = FCustomVertAxis;
}

namespace {

bool SeriesReading(const TComponent* Series)
{
    return Series->GetComponentState().Contains(csReading) ||
           Series->GetComponentState().Contains(csLoading);
}

} // namespace

void TChartSeries::SetHorizAxis(THorizAxis Value)
{
    if (FHorizAxis == Value)
        return;
    FHorizAxis = Value;
    // While the series is being loaded, the custom axis is kept, because the properties may arrive
    // in either order.
    if (Value != aCustomHorizAxis && !SeriesReading(this))
        FCustomHorizAxis = nullptr;
    RecalcGetAxis();
    Repaint();
}

void TChartSeries::SetVertAxis(TVertAxis Value)
{
    if (FVertAxis == Value)
        return;
    FVertAxis = Value;
    if (Value != aCustomVertAxis && !SeriesReading(this))
        FCustomVertAxis = nullptr;
    RecalcGetAxis();
    Repaint();
}

void TChartSeries::SetCustomHorizAxis(TChartAxis* Value)
{
    FCustomHorizAxis = Value;
    // Assigning an axis also selects the custom setting, and assigning null returns to the bottom
    // axis, so the two fields agree.
    FHorizAxis = Value ? aCustomHorizAxis : aBottomAxis;
    RecalcGetAxis();
    Repaint();
}

void TChartSeries::SetCustomVertAxis(TChartAxis* Value)
{
    FCustomVertAxis = Value;
    FVertAxis = Value ? aCustomVertAxis : aLeftAxis;
    RecalcGetAxis();
    Repaint();
}

TChartAxis* TChartSeries::MandatoryAxis() const
{
    // The axis the measured values are read on: vertical normally, horizontal after SetHorizontal.
    return FYIsMandatory ? FResolvedVertAxis : FResolvedHorizAxis;
}

bool TChartSeries::AssociatedToAxis(TChartAxis* Axis)
{
    if (!UseAxis())
        return false;
    // A series on both axes resolves to just one of them, so the setting itself has to be tested
    // as well as the resolved pointer.
    if (Axis->GetHorizontal())
        return FHorizAxis == aBothHorizAxis || Axis == FResolvedHorizAxis;
    return FVertAxis == aBothVertAxis || Axis == FResolvedVertAxis;
}

TChartValueList* TChartSeries::ValueListOfAxis(TChartAxis* Axis)
{
    // Null means that the axis has no values of this series to scale by; callers must check for
    // it.
    if (!AssociatedToAxis(Axis))
        return nullptr;
    return Axis->GetHorizontal() ? FXValues : FYValues;
}

// ---- Values to pixels --------------------------------------------------------------------------

Integer TChartSeries::InternalCalcXPos(Integer ValueIndex)
{
    // This and the other conversions below use the resolved axis directly, so the series must be
    // in a chart and RecalcGetAxis must have run.
    return FResolvedHorizAxis->CalcXPosValue(GetxValue(ValueIndex));
}

Integer TChartSeries::InternalCalcYPos(Integer ValueIndex)
{
    return FResolvedVertAxis->CalcYPosValue(GetyValue(ValueIndex));
}

Integer TChartSeries::CalcXPosValue(double Value)
{
    return FResolvedHorizAxis->CalcXPosValue(Value);
}

Integer TChartSeries::CalcYPosValue(double Value)
{
    return FResolvedVertAxis->CalcYPosValue(Value);
}

Integer TChartSeries::CalcPosValue(double Value)
{
    // Converts a measured value, so it follows the mandatory direction: a Y pixel normally, an X
    // pixel in a horizontal series.
    return FYIsMandatory ? CalcYPosValue(Value) : CalcXPosValue(Value);
}

Integer TChartSeries::CalcXSizeValue(double Value)
{
    return FResolvedHorizAxis->CalcSizeValue(Value);
}

Integer TChartSeries::CalcYSizeValue(double Value)
{
    return FResolvedVertAxis->CalcSizeValue(Value);
}

// The inverse of CalcXPosValue: a pixel goes in and an axis value comes out.
double TChartSeries::XScreenToValue(Integer ScreenPos)
{
    return FResolvedHorizAxis->CalcPosPoint(ScreenPos);
}

double TChartSeries::YScreenToValue(Integer ScreenPos)
{
    return FResolvedVertAxis->CalcPosPoint(ScreenPos);
}

String TChartSeries::XValueToText(double Value)
{
    return FResolvedHorizAxis->LabelValue(Value);
}

String TChartSeries::YValueToText(double Value)
{
    return FResolvedVertAxis->LabelValue(Value);
}

void TChartSeries::CalcSelectionPos(Integer ValueIndex, Integer& X, Integer& Y)
{
    X = CalcXPos(ValueIndex);
    Y = CalcYPos(ValueIndex);
}

// ---- Visible range ---------------------------------------------------------------------------------

void TChartSeries::CalcFirstLastVisibleIndex()
{
    FFirstVisible = -1;
    FLastVisible = -1;
    const Integer count = Count();
    if (count == 0)
        return;
    // Without an order the scans below could not stop at the first match, so every point is taken
    // as visible. The same holds with no chart to measure against.
    if (!FVisibleByAxis || FNotMandatoryList->GetOrder() == loNone || !FParentChart) {
        FFirstVisible = 0;
        FLastVisible = count - 1;
        return;
    }
    const TRect& plot = FParentChart->GetChartRect();
    TChartAxis* axis = FYIsMandatory ? FResolvedHorizAxis : FResolvedVertAxis;
    double lo = 0;
    double hi = 0;
    // The edges are chosen so that lo is the smaller value. Pixels grow downwards, so on a
    // vertical axis the bottom edge gives lo, and an inverted axis exchanges the two.
    if (FYIsMandatory) {
        lo = axis->CalcPosPoint(axis->GetInverted() ? plot.Right : plot.Left);
        hi = axis->CalcPosPoint(axis->GetInverted() ? plot.Left : plot.Right);
    } else {
        lo = axis->CalcPosPoint(axis->GetInverted() ? plot.Top : plot.Bottom);
        hi = axis->CalcPosPoint(axis->GetInverted() ? plot.Bottom : plot.Top);
    }
    const TChartValueList* list = FNotMandatoryList;
    Integer first = 0;
    while (first < count && list->GetValue(first) < lo)
        ++first;
    // Every point lies below the visible span, so both indexes stay at -1.
    if (first == count)
        return;
    FFirstVisible = first;
    if (list->GetValue(count - 1) <= hi) {
        FLastVisible = count - 1;
        return;
    }
    // With values 0 to 9, lo 2.5 and hi 6.5, first is 3 and this scan stops at 7, the first value
    // not below hi.
    Integer last = first;
    while (last < count && list->GetValue(last) < hi)
        ++last;
    if (last == count)
        last = count - 1;
    // The point past the edge is kept if a line has to run on to it, and otherwise 7 goes back to
    // 6. A value equal to hi stays. If no point lies in the span, last ends one below first, which
    // VisibleCount turns into 0.
    if (!FDrawOnePastEdge && list->GetValue(last) > hi)
        --last;
    FLastVisible = last;
}

void TChartSeries::CalcFirstLastPage(Integer& First, Integer& Last)
{
    const Integer count = Count();
    if (count == 0) {
        First = Last = -1;
        return;
    }
    const Integer perPage = FParentChart ? FParentChart->GetPointsPerPage() : 0;
    if (perPage <= 0) {
        First = 0;
        Last = count - 1;
        return;
    }
    // Pages count from 1. With 25 points and 10 per page, page 3 starts at 20.
    First = perPage * (FParentChart->GetPage() - 1);
    if (First >= count || First < 0)
        First = perPage * Max(0, count / perPage - 1);
    Last = First + perPage - 1;
    // A partly filled last page ends at its remainder: 20 + 25 % 10 - 1 = 24.
    if (Last >= count)
        Last = First + (count % perPage) - 1;
}

bool TChartSeries::DrawValuesForward()
{
    if (FYIsMandatory) {
        bool forward = !FResolvedHorizAxis->GetInverted();
        // An inverted axis and an inverted rotation cancel each other. The rotation matters only
        // when the points run along the horizontal axis.
        if (FParentChart && FParentChart->GetInvertedRotation())
            forward = !forward;
        return forward;
    }
    return !FResolvedVertAxis->GetInverted();
}

bool TChartSeries::DrawSeriesForward(Integer)
{
    return !(FParentChart && FParentChart->GetInvertedRotation());
}

void TChartSeries::DrawAllValues()
{
    // Covers both the range of -1 and the case in which last lies below first.
    // CalcFirstLastVisibleIndex must have run before this.
    if (FFirstVisible < 0 || FLastVisible < FFirstVisible)
        return;
    const auto one = [this](Integer i) { DrawValue(i); };
    if (DrawValuesForward())
        for (Integer i = FFirstVisible; i <= FLastVisible; ++i)
            one(i);
    else
        for (Integer i = FLastVisible; i >= FFirstVisible; --i)
            one(i);
}

// Draws nothing at this level; the shape of a point is up to a descendant.
void TChartSeries::DrawValue(Integer) {}

void TChartSeries::DoBeforeDrawValues()
{
    // The internal broadcast goes out before the user's handler, in the same order as in
    // DoAfterDrawValues.
    BroadcastEvent(cteBeforeDrawSeries);
    if (BeforeDrawValues)
        BeforeDrawValues(this);
}

void TChartSeries::DoAfterDrawValues()
{
    BroadcastEvent(cteAfterDrawSeries);
    if (AfterDrawValues)
        AfterDrawValues(this);
}

void TChartSeries::BroadcastEvent(TChartToolEvent) {}

// ---- Depth -------------------------------------------------------------------------------------------

void TChartSeries::SetZOrder(Integer Value)
{
    SetIntegerProperty(FZOrder, Value);
    // -1 asks for an automatic slot, which stands at 0 until CalcZOrder assigns one.
    FAutoZOrder = FZOrder == -1 ? 0 : FZOrder;
}

void TChartSeries::CalcZOrder()
{
    if (!FParentChart)
        return;
    if (FZOrder == -1) {
        if (FParentChart->GetView3D()) {
            // Each automatic series takes the next slot, so a maximum of 2 becomes 3 and this
            // series gets 3. The result depends on the order in which the series are asked. A
            // fixed order only raises the maximum, so later automatic ones land above it.
            FParentChart->SetMaxZOrder(FParentChart->GetMaxZOrder() + 1);
            FAutoZOrder = FParentChart->GetMaxZOrder();
        } else
            FAutoZOrder = 0;
    } else
        FParentChart->SetMaxZOrder(Max(FParentChart->GetMaxZOrder(), GetZOrder()));
}

void TChartSeries::CalcDepthPositions()
{
    const Integer perSeries = FParentChart ? FParentChart->GetSeriesDepth() : 0;
    // Needs the slot from CalcZOrder. With 20 per series and slot 2, the series runs from 40 to 60
    // with its middle at 50; a Depth of 10 makes it 40 to 50 with the middle at 45.
    FStartZ = perSeries * FAutoZOrder;
    FEndZ = FStartZ + (FDepth == -1 ? perSeries : FDepth);
    FMiddleZ = (FStartZ + FEndZ) / 2;
    GetMarks()->SetZPosition(FMiddleZ);
}

void TChartSeries::SetDepth(Integer Value)
{
    SetIntegerProperty(FDepth, Value);
}

bool TChartSeries::MoreSameZOrder()
{
    // Sharing a slot is only looked for when the chart gives each series its own order; hidden
    // series do not count.
    if (!FParentChart || !FParentChart->GetZOrderPerSeries())
        return false;
    for (TChartSeries* series : FParentChart->GetSeriesList())
        if (series != this && series->GetActive() && series->GetZOrder() == GetZOrder())
            return true;
    return false;
}

bool TChartSeries::FirstInZOrder()
{
    if (!FActive || !FParentChart)
        return false;
    // The list order decides: the first active series in a slot is the one that answers true. The
    // scan ends on reaching this series, so later ones are not looked at.
    for (TChartSeries* series : FParentChart->GetSeriesList()) {
        if (series == this)
            return true;
        if (series->GetActive() && series->GetZOrder() == GetZOrder())
            return false;
    }
    return true;
}

// ---- Mouse -----------------------------------------------------------------------------------------------

Integer TChartSeries::Clicked(Integer, Integer)
{
    // -1 means that no point was hit. Without an override, CheckMouse never finds the mouse
    // inside.
    return -1;
}

bool TChartSeries::CheckMouse(Integer X, Integer Y)
{
    // The hit test is skipped when neither a cursor nor a handler would make use of its result.
    if (FCursor == 0 && !OnMouseEnter && !OnMouseLeave)
        return false;
    if (Clicked(X, Y) == -1) {
        // FMouseInside remembers the last answer, so enter and leave fire once per crossing and
        // not on every mouse move.
        if (FMouseInside) {
            FMouseInside = false;
            if (OnMouseLeave)
                OnMouseLeave(this);
        }
        return false;
    }
    // Set on every hit, not just on entering, so that the cursor holds while the mouse moves
    // within the series.
    if (FCursor != 0 && FParentChart)
        FParentChart->SetCursor(FCursor);
    if (!FMouseInside) {
        FMouseInside = true;
        if (OnMouseEnter)
            OnMouseEnter(this);
    }
    return true;
}

Integer TChartSeries::GetCursorValueIndex()
{
    if (!FParentChart)
        return -1;
    const TPoint p = FParentChart->GetCursorPos();
    // The result is -1 when there is no chart and also when the mouse is over no point.
    return Clicked(p.X, p.Y);
}

void TChartSeries::GetCursorValues(double& X, double& Y)
{
    // Requires a parent chart and resolved axes, unlike GetCursorValueIndex, which can be called
    // without a chart.
    const TPoint p = FParentChart->GetCursorPos();
    X = XScreenToValue(p.X);
    Y = YScreenToValue(p.Y);
}
