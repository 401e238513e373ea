// TCustomAxisPanel without its drawing: construction and streaming, the
// series list and its events, axes and their automatic extremes, 3D sizes,
// colours, texts, legend helpers and data sources.
//
// Sections: construction and streaming; series; axes and extremes; depth;
// colours; texts and legend; data sources.

#include "chart/TeEngine/AxisPanel.h"

#include "chart/TeCanvas/Canvas3D.h"
#include "chart/TeCanvas/View3D.h"
#include "chart/TeEngine/Functions.h"
#include "chart/TeEngine/Series.h"
#include "chart/TeEngine/SeriesGroups.h"
#include "chart/TeEngine/Sources.h"
#include "chart/Teeconst.h"
#include "chart/TeeProcs/Routines.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Reader.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Math.h"

#include <algorithm>
#include <cmath>
#include <limits>

// ---- Construction and streaming ----------------------------------------------------------------

STATION_MESSAGE_MAP_BEGIN(TCustomAxisPanel)
STATION_MESSAGE(CM_MOUSELEAVE, CMMouseLeave)
STATION_MESSAGE_MAP_END

TCustomAxisPanel::TCustomAxisPanel(TComponent* AOwner)
    : TCustomTeePanelExtended(AOwner), FTools(std::make_unique<TChartTools>(this)),
      FSeriesList(std::make_unique<TChartSeriesList>(this)), FAxes(this),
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
    // 100 percent makes CalcZPos return the whole 3D depth, so the top axis and its grid stand at
    // the far end of it. The right axis is set up the same way.
    FTopAxis->SetZPosition(100);
    FTopAxis->GetGrid()->SetDefaultZPosition(100);
    FLeftAxis = NewStandardAxis(false);
    FLeftAxis->GetTitle()->SetAngle(90);
    // The default moves along with the angle, so an untouched title still counts as having its
    // default angle.
    FLeftAxis->GetTitle()->SetDefaultAngle(90);
    FRightAxis = NewStandardAxis(false);
    FRightAxis->SetOtherSide(true);
    FRightAxis->SetZPosition(100);
    FRightAxis->GetGrid()->SetDefaultZPosition(100);
    FRightAxis->GetTitle()->SetAngle(270);
    FRightAxis->GetTitle()->SetDefaultAngle(270);
    FDepthAxis = NewStandardAxis(true);
    // With the other side set, DepthAxisPos measures this axis up from the plot's bottom, while
    // the depth top axis is measured down from its top.
    FDepthAxis->SetOtherSide(true);
    FDepthTopAxis = NewStandardAxis(true);
    FPages = std::make_unique<TChartPage>(this);
    SetAutoRepaint(repaint);
}

TChartAxis* TCustomAxisPanel::NewStandardAxis(bool Depth)
{
    TChartAxis* axis = Depth ? new TChartDepthAxis(FCustomAxes.get())
                             : new TChartAxis(FCustomAxes.get());
    if (Depth) {
        // SetCalcPosValue picks its routines by the depth flag, so it has to follow SetIsDepth.
        // Depth axes start hidden.
        axis->SetIsDepth(true);
        axis->SetVisible(false);
        axis->SetCalcPosValue();
    }
    return axis;
}

TCustomAxisPanel::~TCustomAxisPanel()
{
    // Taking the series and tools away must not repaint a chart that is half gone.
    SetAutoRepaint(false);
    // Series and tools are components of their owners: they forget the chart.
    while (SeriesCount() > 0)
        GetSeries(SeriesCount() - 1)->SetParentChart(nullptr);
    // An axis tool lets go of its axis here, before the axes are freed below. The loop ends
    // because Remove shortens the list on each turn.
    while (FTools->Count() > 0) {
        TTeeCustomTool* tool = FTools->Get(FTools->Count() - 1);
        if (auto* axisTool = dynamic_cast<TTeeCustomToolAxis*>(tool))
            axisTool->SetAxis(nullptr);
        tool->SetParentChart(nullptr);
        FTools->Remove(tool);
    }
    FPages.reset();
    FCustomAxes->Clear();
    FAxes.FreeAll();
    // The base destructors still run after this one, so the pointers are cleared rather than left
    // on freed axes.
    FBottomAxis = FTopAxis = FLeftAxis = FRightAxis = FDepthAxis = FDepthTopAxis = nullptr;
    FDesigner.reset();
}

void TCustomAxisPanel::Publish(TPublisher<TCustomAxisPanel>& p)
{
    STATION_PROPERTY(p, AxisBehind).Default(true);
    STATION_PROPERTY(p, AxisVisible).Default(true);
    STATION_PROPERTY(p, BottomAxis);
    STATION_PROPERTY(p, Chart3DPercent).Default(15);
    STATION_PROPERTY(p, ClipPoints).Default(true);
    // An empty collection is not written; the series groups below follow the same rule.
    STATION_PROPERTY(p, CustomAxes).Stored([](const TCustomAxisPanel& Panel) {
        return Panel.GetCustomAxes()->GetCount() > 0;
    });
    STATION_PROPERTY(p, DepthAxis);
    STATION_PROPERTY(p, DepthTopAxis);
    STATION_PROPERTY(p, LeftAxis);
    STATION_PROPERTY(p, Pages);
    STATION_PROPERTY(p, RightAxis);
    STATION_PROPERTY(p, SeriesGroups).Stored([](const TCustomAxisPanel& Panel) {
        return Panel.GetSeriesGroups()->GetCount() > 0;
    });
    STATION_PROPERTY(p, TopAxis);
    // In the panel's place: a chart read back gets the view it had before
    // its pie back when the pie goes, as the chart it was written from does.
    p.Property("View3DOptions", &TCustomAxisPanel::GetOwnView3DOptions,
               &TCustomAxisPanel::SetView3DOptions);
    STATION_PROPERTY(p, View3DWalls).Default(true);
}

TView3DOptions* TCustomAxisPanel::GetOwnView3DOptions() const
{
    // The first series that holds a saved view decides; without one the panel's current options
    // are the ones to write.
    for (TChartSeries* series : *FSeriesList)
        if (TView3DOptions* saved = series->GetSavedView3D())
            return saved;
    return GetView3DOptions();
}

// The paging settings of older descriptions: read, never written.
void TCustomAxisPanel::DefineProperties(TFiler* Filer)
{
    TCustomTeePanelExtended::DefineProperties(Filer);
    // The three values belong to FPages now, so the readers pass them on to it.
    Filer->DefineProperty(
        "MaxPointsPerPage",
        [this](TReader* Reader) { FPages->SetMaxPointsPerPage(Reader->ReadInteger()); },
        [](TWriter*) {}, false);
    Filer->DefineProperty(
        "Page", [this](TReader* Reader) { FPages->SetCurrent(Reader->ReadInteger()); },
        [](TWriter*) {}, false);
    Filer->DefineProperty(
        "ScaleLastPage",
        [this](TReader* Reader) { FPages->SetScaleLastPage(Reader->ReadBoolean()); },
        [](TWriter*) {}, false);
}

void TCustomAxisPanel::Assign(TPersistent* Source)
{
    // A source of another class skips this block and goes to the base class alone. Simple fields
    // are copied directly and the axes and pages through their setters; series and tools are not
    // copied here.
    if (auto* panel = dynamic_cast<TCustomAxisPanel*>(Source)) {
        FChart3DPercent = panel->FChart3DPercent;
        FAxisBehind = panel->FAxisBehind;
        FAxisVisible = panel->FAxisVisible;
        SetBottomAxis(panel->FBottomAxis);
        FClipPoints = panel->FClipPoints;
        FCustomPalette = panel->FCustomPalette;
        SetCustomAxes(panel->FCustomAxes.get());
        SetLeftAxis(panel->FLeftAxis);
        SetDepthAxis(panel->FDepthAxis);
        SetDepthTopAxis(panel->FDepthTopAxis);
        SetPages(panel->FPages.get());
        SetRightAxis(panel->FRightAxis);
        SetTopAxis(panel->FTopAxis);
        FView3DWalls = panel->FView3DWalls;
    }
    TCustomTeePanelExtended::Assign(Source);
}

void TCustomAxisPanel::Loaded()
{
    TCustomTeePanelExtended::Loaded();
    // Groups find their series only now, because a series may be read after the group that refers
    // to it.
    TSeriesGroups* groups = GetSeriesGroups();
    for (Integer i = 0; i < groups->GetCount(); ++i)
        groups->Get(i)->ResolveSeries(GetOwner());
}

void TCustomAxisPanel::SetCustomAxes(TChartCustomAxes* Value)
{
    // Copies the contents into the panel's own collection, so Value stays with the caller.
    FCustomAxes->Assign(Value);
}

void TCustomAxisPanel::CMMouseLeave(TMessage& Message)
{
    TCustomTeePanelExtended::CMMouseLeave(Message);
    BroadcastToolEvent(cteMouseLeave);
}

// ---- Series ------------------------------------------------------------------------------------

Integer TCustomAxisPanel::CountActiveSeries() const
{
    Integer count = 0;
    for (TChartSeries* series : *FSeriesList)
        count += series->GetActive();
    return count;
}

TChartSeries* TCustomAxisPanel::AddSeries(TChartSeries* Series)
{
    // The list is not touched here: the series joins through its own SetParentChart. Series must
    // not be null, and the same pointer comes back for use in an expression.
    Series->SetParentChart(this);
    return Series;
}

TChartSeries* TCustomAxisPanel::AddSeries(TClass SeriesClass)
{
    // The new series is owned by the chart's owner, not by the chart, which is why the destructor
    // detaches series and does not free them.
    return AddSeries(TClassRef<TChartSeries>(SeriesClass).Create(GetOwner()));
}

void TCustomAxisPanel::InternalAddSeries(TChartSeries* Series)
{
    // Adding a series twice has no effect, neither a second entry nor a second event.
    if (FSeriesList->IndexOf(Series) >= 0)
        return;
    // The qualified name calls the base version directly, so an override in the series' class is
    // not entered again from here.
    Series->TCustomChartElement::SetParentChart(this);
    Series->Added();
    FSeriesList->Add(Series);
    // Sent once the series is in the list, so that a listener walking the list finds it.
    BroadcastSeriesEvent(Series, seAdd);
    if (OnAddSeries)
        OnAddSeries(Series);
    Invalidate();
}

void TCustomAxisPanel::RemoveSeries(Integer Index)
{
    // IndexOf gives -1 for a series that is not in the list, and the overload below passes that
    // on, so removing a stranger does nothing.
    if (Index < 0)
        return;
    TChartSeries* series = FSeriesList->Get(Index);
    // Sent while the series is still listed, the reverse of adding. OnRemoveSeries runs last, when
    // the list and the groups have dropped it.
    BroadcastSeriesEvent(series, seRemove);
    series->Removed();
    FSeriesList->Delete(Index);
    // A group must not list a series that may be freed next.
    TSeriesGroups* groups = GetSeriesGroups();
    for (Integer i = 0; i < groups->GetCount(); ++i)
        groups->Get(i)->GetSeries()->Remove(series);
    if (OnRemoveSeries)
        OnRemoveSeries(series);
    Invalidate();
}

void TCustomAxisPanel::RemoveSeries(TChartSeries* Series)
{
    RemoveSeries(FSeriesList->IndexOf(Series));
}

void TCustomAxisPanel::FreeAllSeries(TClass SeriesClass)
{
    // The index stays put after a removal because the next series moves into the slot. From line,
    // bar, line with the line class, 0 is freed, the bar moves to 0 and is passed over, then 1 is
    // freed. A null class frees all of them.
    Integer i = 0;
    while (i < SeriesCount()) {
        TChartSeries* series = GetSeries(i);
        if (!SeriesClass || ClassTypeOf(series)->InheritsFrom(SeriesClass)) {
            series->SetParentChart(nullptr);
            series->Free();
        } else
            ++i;
    }
}

void TCustomAxisPanel::ExchangeSeries(Integer Index1, Integer Index2)
{
    TChartSeries* a = FSeriesList->Get(Index1);
    TChartSeries* b = FSeriesList->Get(Index2);
    FSeriesList->Put(Index1, b);
    FSeriesList->Put(Index2, a);
    // The owner's component order follows the swap, which has a meaning only within one owner.
    // Both indexes are read before either is set, because moving a component shifts those in
    // between.
    if (a->GetOwner() && a->GetOwner() == b->GetOwner()) {
        const Integer ia = a->GetComponentIndex();
        const Integer ib = b->GetComponentIndex();
        a->SetComponentIndex(ib);
        b->SetComponentIndex(ia);
    }
    TSeriesGroups* groups = GetSeriesGroups();
    // The group's order is swapped as well, but just where the group holding b also holds a;
    // otherwise the groups stay as they are.
    const Integer group = groups->Contains(b);
    if (group >= 0) {
        TCustomSeriesList* list = groups->Get(group)->GetSeries();
        const Integer ib = list->IndexOf(b);
        const Integer ia = list->IndexOf(a);
        if (ia >= 0) {
            list->Put(ib, a);
            list->Put(ia, b);
        }
    }
    // No series is named, since the event concerns two.
    BroadcastSeriesEvent(nullptr, seSwap);
    Invalidate();
}

void TCustomAxisPanel::ExchangeSeries(TChartSeries* Series1, TChartSeries* Series2)
{
    ExchangeSeries(FSeriesList->IndexOf(Series1), FSeriesList->IndexOf(Series2));
}

TSeriesGroups* TCustomAxisPanel::GetSeriesGroups() const
{
    // The groups live in the series list, and the panel only passes them through.
    return FSeriesList->GetGroups();
}

void TCustomAxisPanel::SetSeriesGroups(TSeriesGroups* Value)
{
    FSeriesList->SetGroups(Value);
}

void TCustomAxisPanel::BroadcastSeriesEvent(TCustomChartSeries* Series, TChartSeriesEvent Event)
{
    // The event lives on the stack for the length of the broadcast, so a receiver must not keep
    // its address.
    TTeeSeriesEvent event;
    event.Event = Event;
    event.Series = Series;
    BroadcastTeeEvent(&event);
}

void TCustomAxisPanel::BroadcastTeeEventClass(TClass EventClass)
{
    // The pointer frees the event after the broadcast, also when a listener throws.
    const std::unique_ptr<TTeeEvent> event(TClassRef<TTeeEvent>(EventClass).Create());
    BroadcastTeeEvent(event.get());
}

void TCustomAxisPanel::BroadcastToolEvent(TChartToolEvent Event)
{
    // Read again each turn: a tool may leave on the way.
    for (Integer i = 0; i < FTools->Count(); ++i)
        if (FTools->Get(i)->GetActive())
            FTools->Get(i)->ChartEvent(Event);
}

bool TCustomAxisPanel::CheckMouseSeries(Integer X, Integer Y)
{
    bool result = false;
    // Runs from the last series to the first and does not stop at a hit, so the other active
    // series are asked too. The count is read again on each turn because a mouse handler may
    // remove series.
    for (Integer i = SeriesCount() - 1; i >= 0; --i)
        if (i < SeriesCount() && GetSeries(i)->GetActive() && GetSeries(i)->CheckMouse(X, Y))
            result = true;
    return result;
}

Integer TCustomAxisPanel::GetMaxValuesCount() const
{
    Integer most = 0;
    for (TChartSeries* series : *FSeriesList)
        if (series->GetActive())
            most = Max(most, series->Count());
    return most;
}

void TCustomAxisPanel::ColorPaletteChanged()
{
    // Colours that were set explicitly are kept; the others are picked anew, one series after
    // another in list order.
    for (TChartSeries* series : *FSeriesList)
        if (!series->IsColorStored())
            series->ChangeInternalColor(GetFreeSeriesColor(true, series));
}

void TCustomAxisPanel::GetChildren(TGetChildProc Proc, TComponent* Root)
{
    TCustomTeePanelExtended::GetChildren(Proc, Root);
    // Reports the series owned by Root alone, so a series that belongs to another owner is not
    // written as a child of this chart.
    for (TChartSeries* series : *FSeriesList)
        if (series->GetOwner() == Root)
            Proc(series);
}

// ---- Axes and extremes -------------------------------------------------------------------------

void TCustomAxisPanel::Set3DPercent(Integer Value)
{
    // Both ends, 1 and 100, are allowed. Anything outside throws before the field changes.
    if (Value < 1 || Value > 100)
        throw Exception(Format(TeeMsg_3dPercent, {1, 100}));
    SetIntegerProperty(FChart3DPercent, Value);
}

bool TCustomAxisPanel::IsAxisVisible(TChartAxis* Axis) const
{
    return Axis->GetVisibleNow();
}

bool TCustomAxisPanel::CalcIsAxisVisible(TChartAxis* Axis) const
{
    // The chart's switch and the axis' own must both be on. A depth axis then needs nothing but
    // the 3D view, while the others need a series.
    if (!FAxisVisible || !Axis->GetVisible())
        return false;
    if (Axis->GetIsDepth())
        return GetView3D();
    // The default of true keeps the axes of a chart without active series on show.
    return HasActiveSeries(Axis, true);
}

bool TCustomAxisPanel::HasActiveSeries(TChartAxis* Axis, bool Default) const
{
    bool seen = false;
    for (TChartSeries* series : *FSeriesList) {
        if (!series->GetActive())
            continue;
        // The order of the series matters here: an active series without axes, such as a pie, ends
        // the search with false unless one before it already belongs to the axis.
        if (!series->UseAxis())
            return false;
        if (series->AssociatedToAxis(Axis))
            return true;
        seen = true;
    }
    // Active series that all belong to other axes give false; Default answers only when nothing is
    // active.
    return seen ? false : Default;
}

bool TCustomAxisPanel::NoActiveSeries(TChartAxis* Axis) const
{
    for (TChartSeries* series : *FSeriesList)
        if (series->GetActive() && series->AssociatedToAxis(Axis))
            return false;
    return true;
}

TChartSeries* TCustomAxisPanel::GetAxisSeries(TChartAxis* Axis) const
{
    // If no active series belongs to the axis, the inactive ones are let in, so an axis whose
    // series are all hidden still has one to go by.
    const bool any = NoActiveSeries(Axis);
    for (TChartSeries* series : *FSeriesList)
        if ((any || series->GetActive()) && series->AssociatedToAxis(Axis))
            return series;
    return nullptr;
}

TChartSeries* TCustomAxisPanel::GetAxisSeriesMaxPoints(TChartAxis* Axis) const
{
    const bool any = NoActiveSeries(Axis);
    TChartSeries* most = nullptr;
    // The strict comparison keeps the first of equals: with counts 5, 9 and 9 the second series is
    // returned.
    for (TChartSeries* series : *FSeriesList)
        if ((any || series->GetActive()) && series->AssociatedToAxis(Axis) &&
            (!most || series->Count() > most->Count()))
            most = series;
    return most;
}

Integer TCustomAxisPanel::CalcWallSize(TChartAxis*)
{
    // Descendants have to supply this, since TChartAxis::CalcRect asks for it whenever it makes
    // room for an axis.
    AbstractError();
}

namespace {

// Keeps the smallest (or largest) of the values it is given; 0 before any.
struct TAxisExtreme {
    bool IsMin;
    // Tells a real 0 from the starting one. Without it the smallest of 5 and 7 would come out as
    // 0.
    bool Any = false;
    double Value = 0;

    void Take(double V)
    {
        // NaN and infinities are dropped here, so a caller may pass the NaN of an empty page
        // without a check.
        if (!std::isfinite(V))
            return;
        if (!Any || (IsMin ? V < Value : V > Value))
            Value = V;
        Any = true;
    }
};

// The smallest (or largest) of Values[From .. To - 1] that is a finite
// number, NaN when none is; the first of equal ones, as one pass in order
// gives it. Four running extremes do not wait on each other; NaN never wins
// a comparison, and an infinity that wins sends the page to a pass that
// leaves infinities out.
double PageExtreme(const double* Values, Integer From, Integer To, bool IsMin)
{
    // From ends on the first finite value, which seeds the running extremes; a leading NaN as the
    // seed would never be replaced.
    while (From < To && !std::isfinite(Values[From]))
        ++From;
    if (From == To)
        return std::numeric_limits<double>::quiet_NaN();
    const double first = Values[From];
    double e[4] = {first, first, first, first};
    Integer i = From + 1;
    if (IsMin) {
        // The new value stands on the left of the comparison so that NaN yields false and e[k]
        // stays. For indexes 0 to 9 the blocks are 1 to 4 and 5 to 8, and the loop below takes 9.
        for (; i + 4 <= To; i += 4)
            for (Integer k = 0; k < 4; ++k)
                e[k] = Values[i + k] < e[k] ? Values[i + k] : e[k];
        for (; i < To; ++i)
            e[0] = Values[i] < e[0] ? Values[i] : e[0];
        // The four lanes are merged into e[0], which already holds the leftovers.
        for (Integer k = 1; k < 4; ++k)
            e[0] = e[k] < e[0] ? e[k] : e[0];
    } else {
        for (; i + 4 <= To; i += 4)
            for (Integer k = 0; k < 4; ++k)
                e[k] = Values[i + k] > e[k] ? Values[i + k] : e[k];
        for (; i < To; ++i)
            e[0] = Values[i] > e[0] ? Values[i] : e[0];
        for (Integer k = 1; k < 4; ++k)
            e[0] = e[k] > e[0] ? e[k] : e[0];
    }
    // An infinity has hidden the finite extreme in its lane, so the range is read once more from
    // the first finite value.
    if (std::isinf(e[0])) {
        e[0] = first;
        for (i = From + 1; i < To; ++i)
            if (std::isfinite(Values[i]) && (IsMin ? Values[i] < e[0] : Values[i] > e[0]))
                e[0] = Values[i];
    }
    // Zeros compare equal whatever their sign: the first one found is it.
    if (e[0] == 0)
        while (Values[From] != 0)
            ++From;
    // After the loop above, From is at the first zero, whose sign is the one returned.
    return e[0] == 0 ? Values[From] : e[0];
}

} // namespace

double TCustomAxisPanel::InternalMinMax(TChartAxis* Axis, bool IsMin, bool IsX)
{
    TAxisExtreme extreme{IsMin};
    if (Axis->GetIsDepth()) {
        // Without value labels the depth axis spans the series' slots with half a slot at each
        // end: a FMaxZOrder of 2 gives -0.5 to 2.5, one unit for each of three slots.
        if (Axis->CalcLabelStyle() != talValue)
            return IsMin ? -0.5 : FMaxZOrder + 0.5;
        for (TChartSeries* series : *FSeriesList)
            if (series->GetActive())
                extreme.Take(IsMin ? series->MinZValue() : series->MaxZValue());
        return extreme.Value;
    }
    const TChartSeries* first = GetAxisSeries(Axis);
    // True when the axis runs in the direction in which the points are paged, judged by the first
    // series on the axis. With paging on, that direction takes its limits from the page.
    const bool ordered = first ? first->IsVertical() == IsX : IsX;
    const Integer perPage = FPages->GetMaxPointsPerPage();
    if (perPage > 0 && ordered)
        return PagedMinMax(Axis, IsMin, IsX);

    const bool any = NoActiveSeries(Axis);
    // Across the paging direction the limits cover all points, unless auto scale restricts them to
    // the current page.
    const bool pageOnly = perPage > 0 && FPages->GetAutoScale();
    const Integer from = FPages->FirstValueIndex();
    for (TChartSeries* series : *FSeriesList) {
        if (series->Count() == 0 || (!any && !series->GetActive()))
            continue;
        // A series set to both axes counts for either of them, even if its axis object is another
        // one.
        const bool attached = IsX ? series->GetHorizAxis() == aBothHorizAxis ||
                                        series->GetHorizAxisObject() == Axis
                                  : series->GetVertAxis() == aBothVertAxis ||
                                        series->GetVertAxisObject() == Axis;
        if (!attached)
            continue;
        if (pageOnly) {
            // A shorter series may have no points on this page and then has no say in the limits.
            if (series->Count() <= from)
                continue;
            const TChartValueList* list = IsX ? series->GetXValues() : series->GetYValues();
            // The end is exclusive and cut at the series' count: from 20 with 10 per page and 25
            // points it is 25. The sum is made in 64 bits so that a large page size cannot
            // overflow it.
            const Integer to = static_cast<Integer>(
                Min(static_cast<Int64>(from) + perPage, static_cast<Int64>(series->Count())));
            extreme.Take(PageExtreme(list->GetValueArray(), from, to, IsMin));
        } else if (IsX)
            extreme.Take(IsMin ? series->MinXValue() : series->MaxXValue());
        else
            extreme.Take(IsMin ? series->MinYValue() : series->MaxYValue());
    }
    // Stays 0 when no finite value was found.
    return extreme.Value;
}

double TCustomAxisPanel::PagedMinMax(TChartAxis* Axis, bool IsMin, bool IsX)
{
    // The series with the most points sets the page for the whole axis; the others are not looked
    // at.
    TChartSeries* most = GetAxisSeriesMaxPoints(Axis);
    if (!most || most->Count() == 0)
        return 0;
    Integer first = 0;
    Integer last = 0;
    most->CalcFirstLastPage(first, last);
    const TChartValueList* list = IsX ? most->GetXValues() : most->GetYValues();
    // Reads the page's first and last values without a search, which relies on the values rising
    // along the list.
    const double low = list->GetValue(first);
    if (IsMin)
        return low;
    double high = list->GetValue(last);
    const Integer perPage = FPages->GetMaxPointsPerPage();
    // Used below to stretch a short page: with 10 per page and a last page of 20, 21, 22, 23 the
    // upper limit is 20 + 3 * 10 / 4 = 27.5. A single value of 20 would give 30, so the range does
    // not collapse.
    const Integer n = last - first + 1;
    // A short last page keeps the spacing of a full one.
    if (!FPages->GetScaleLastPage() && n < perPage)
        high = low == high ? low + static_cast<double>(perPage) / n
                           : low + (high - low) * perPage / n;
    return high;
}

// ---- Depth -------------------------------------------------------------------------------------

void TCustomAxisPanel::CalcSize3DWalls()
{
    // A flat chart has no depth at all, so sizes left from an earlier 3D view are cleared.
    if (!GetView3D()) {
        FSeriesWidth3D = FSeriesHeight3D = 0;
        SetWidth3D(0);
        SetHeight3D(0);
        return;
    }
    const TView3DOptions* view = GetView3DOptions();
    // The setting counts in thousandths of the chart's width: 15 on a chart 600 wide gives 9
    // pixels for a series, and twice that, 18, when the view is not orthogonal.
    double percent = FChart3DPercent * 0.001;
    if (!view->GetOrthogonal())
        percent *= 2;
    FSeriesWidth3D = static_cast<Integer>(Round(GetChartWidth() * percent));
    const double ratio = view->CalcOrthoRatio();
    // For a ratio above 1 the width gives way so that the height keeps to the computed size: 18 at
    // a ratio of 2 becomes 9 wide and 18 high.
    if (ratio > 1)
        FSeriesWidth3D = static_cast<Integer>(Round(FSeriesWidth3D / ratio));
    FSeriesHeight3D = static_cast<Integer>(Round(FSeriesWidth3D * ratio));
    // With an order per series there is one slot for each place from 0 to FMaxZOrder, so 2 means
    // three slots. The lower bound of 1 keeps some depth when FMaxZOrder is -1.
    const Integer slots = GetZOrderPerSeries() ? Max(1, FMaxZOrder + 1) : 1;
    SetWidth3D(slots * FSeriesWidth3D);
    SetHeight3D(slots * FSeriesHeight3D);
}

void TCustomAxisPanel::CalcInvertedRotation()
{
    // Cleared first, so that a flat chart never keeps the answer of an earlier 3D view.
    FInvertedRotation = false;
    if (!GetView3D())
        return;
    const TView3DOptions* view = GetView3DOptions();
    FInvertedRotation = view->GetOrthogonal() ? view->GetOrthoAngle() > 90
                                              : view->GetRotation() < 180;
}

bool TCustomAxisPanel::DrawBackWallAfter(Integer Z)
{
    // Such a canvas needs no separate turn for the back wall. For the others the projected corners
    // of the plot at depth Z are put to TeeCull, and the wall comes later when they are not
    // culled.
    if (GetCanvas3D()->GetSupportsFullRotation())
        return false;
    TFourPoints corners;
    GetCanvas3D()->FourPointsFromRect(GetChartRect(), Z, corners);
    return !TeeCull(corners.data());
}

// ---- Printing pages ------------------------------------------------------------------------------

void TCustomAxisPanel::PrintPages(Integer FromPage, Integer ToPage)
{
    PrintDocument([&](TPrinter* Printer) {
        // Zero stands for an open end, the last page here and the first one below. A range that
        // runs backwards prints nothing.
        if (ToPage == 0)
            ToPage = FPages->Count();
        if (FromPage == 0)
            FromPage = 1;
        // Printing moves the current page, so the one the user was on is put back afterwards, on a
        // failure as well.
        const Integer current = FPages->GetCurrent();
        try {
            const TRect r = ChartPrintRect();
            for (Integer page = FromPage; page <= ToPage; ++page) {
                FPages->SetCurrent(page);
                PrintPartial(r); // the page's canvas: a new one after each NewPage
                // Asked for between pages only, so that no blank sheet follows the last one.
                if (page < ToPage)
                    Printer->NewPage();
            }
        } catch (...) {
            FPages->SetCurrent(current);
            throw;
        }
        FPages->SetCurrent(current);
    });
}

// ---- Colours -----------------------------------------------------------------------------------

TColor TCustomAxisPanel::GetDefaultColor(Integer Index) const
{
    if (FCustomPalette.empty())
        return ::GetDefaultColor(Index);
    const Integer size = static_cast<Integer>(FCustomPalette.size());
    // The palette repeats, and the second modulo brings negative indexes into range: with 5
    // colours, 7 gives 2 and -1 gives (-1 + 5) % 5 = 4.
    return FCustomPalette[static_cast<std::size_t>(((Index % size) + size) % size)];
}

TColor TCustomAxisPanel::GetFreeSeriesColor(bool CheckBackground, TChartSeries* Series)
{
    // One round through the palette in use is enough, since GetDefaultColor repeats after that.
    const std::size_t size = FCustomPalette.empty() ? ColorPalette.size() : FCustomPalette.size();
    TColor color = clBlack;
    for (Integer i = 0; i < static_cast<Integer>(size); ++i) {
        color = GetDefaultColor(i);
        if (IsFreeSeriesColor(color, CheckBackground, Series))
            return color;
    }
    // With no colour free, the last one tried is shared.
    return color;
}

bool TCustomAxisPanel::IsFreeSeriesColor(TColor, bool, TChartSeries*)
{
    // Descendants decide what counts as free; GetFreeSeriesColor cannot work without their
    // version.
    AbstractError();
}

// ---- Texts and legend ---------------------------------------------------------------------------

Integer TCustomAxisPanel::MultiLineTextWidth(const String& Text, Integer& NumLines)
{
    // Measures with the canvas' current font, so the caller assigns that first. NumLines is an
    // output and its old value is ignored.
    NumLines = 0;
    if (Text.find(TeeLineSeparator) == String::npos) {
        NumLines = Text.empty() ? 0 : 1;
        return Text.empty() ? 0 : GetCanvas3D()->TextWidth(Text);
    }
    Integer widest = 0;
    std::size_t start = 0;
    // Empty lines in the middle count, but a separator at the very end opens no further line: two
    // separators between "a" and "b" give 3 lines, one after "ab" gives 1.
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
    // Inactive series are left out here, unlike in MaxTextWidth, which measures the labels of all
    // series.
    for (TChartSeries* series : *FSeriesList)
        if (series->GetActive())
            widest = Max(widest, series->MaxMarkWidth());
    return widest;
}

Integer TCustomAxisPanel::MaxTextWidth()
{
    Integer widest = 0;
    for (TChartSeries* series : *FSeriesList)
        for (Integer i = 0; i < series->GetLabels().Count(); ++i)
            widest = Max(widest, MultiLineTextWidth(series->GetLabels().GetLabel(i)));
    return widest;
}

void TCustomAxisPanel::DrawLegendShape(const TRect& Rect)
{
    TCanvas3D* canvas = GetCanvas3D();
    canvas->DoRectangle(Rect);
    if (canvas->GetBrush()->GetColor() != FLegendColor)
        return;
    // The symbol would vanish into the legend: draw its frame again.
    const TColor pen = canvas->GetPen()->GetColor();
    // A black legend would swallow a black frame too, so the frame is drawn in white there.
    if (FLegendColor == clBlack)
        canvas->GetPen()->SetColor(clWhite);
    // With a clear brush the second rectangle draws the outline alone. The pen's colour is put
    // back afterwards.
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->DoRectangle(Rect);
    canvas->GetPen()->SetColor(pen);
}

String TCustomAxisPanel::FormattedValueLegend(TChartSeries*, Integer)
{
    return "";
}

TChartSeries* TCustomAxisPanel::SeriesLegend(Integer Index, bool OnlyActive)
{
    // Index counts the series the legend shows, not places in the list: with A left out of the
    // legend and B and C in it, 1 gives C. The counter moves only when the tests before it hold.
    // An index out of range gives null.
    Integer n = -1;
    for (TChartSeries* series : *FSeriesList)
        if (series->GetShowInLegend() && (!OnlyActive || series->GetActive()) && ++n == Index)
            return series;
    return nullptr;
}

String TCustomAxisPanel::SeriesTitleLegend(Integer Index, bool OnlyActive)
{
    TChartSeries* series = SeriesLegend(Index, OnlyActive);
    // An index without a series gives an empty title, so callers need no check of their own.
    return series ? SeriesTitleOrName(series) : String();
}

// ---- Data sources -------------------------------------------------------------------------------

void TCustomAxisPanel::CheckDatasource(TChartSeries* Series)
{
    // While the form is being read the source may not be complete, so nothing is filled in yet.
    if (Series->GetComponentState().Contains(csReading) ||
        Series->GetComponentState().Contains(csLoading))
        return;
    // The cases exclude one another, in this order: another series, a source component, a function
    // that works without a source, and sample values. Samples go only into an empty series whose
    // points are not made by code.
    TComponent* source = Series->GetDataSource();
    if (auto* series = dynamic_cast<TChartSeries*>(source))
        Series->AddValues(series);
    else if (auto* seriesSource = dynamic_cast<TTeeSeriesSource*>(source))
        seriesSource->Refresh();
    else if (!source && Series->GetFunction()) {
        // A function that needs no source computes its points on its own.
        Series->Clear();
        // Each BeginUpdate needs its EndUpdate, also when the function throws.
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
    // Walks from Source through everything that feeds it. If C is fed by B and B by A, making C a
    // source of A finds A at B and throws, before the lists form a circle.
    std::vector<TChartSeries*> pending{Source};
    while (!pending.empty()) {
        TChartSeries* series = pending.back();
        pending.pop_back();
        // A null Source ends the walk at once, without an error.
        if (!series || std::find(seen.begin(), seen.end(), series) != seen.end())
            continue;
        seen.push_back(series);
        TDataSourcesList& sources = series->GetDataSources();
        if (sources.Count() > 0 && sources.Get(0) == Destination)
            throw ChartException(TeeMsg_CircularSeries);
        // Sources that are not series cannot lead back to one here and are passed over.
        for (Integer i = 0; i < sources.Count(); ++i)
            if (auto* next = dynamic_cast<TChartSeries*>(sources.Get(i)))
                pending.push_back(next);
    }
}

bool TCustomAxisPanel::IsValidDataSource(TChartSeries* Series, TComponent* Component)
{
    // A source component judges for itself whether it can serve this chart; for other components
    // the series decides.
    if (auto* source = dynamic_cast<TTeeSeriesSource*>(Component))
        return source->Available(this);
    return Series->IsValidDataSource(Component);
}

void TCustomAxisPanel::RemovedDataSource(TChartSeries* Series, TComponent* Component)
{
    auto* source = dynamic_cast<TTeeSeriesSource*>(Component);
    // The link back is cut only if the component is the series' current source and still points at
    // this very series, so a source already given to another one keeps its link.
    if (source && Component == Series->GetDataSource() && source->GetSeries() == Series)
        source->SetSeries(nullptr);
}
