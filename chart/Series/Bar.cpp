// Bar series: settings, slot layout, bar positions and value ranges,
// depth, shared MultiBar, sub-styles and sample values. Drawing and hit
// tests are in BarDraw.cpp.

#include "chart/Series/Bar.h"

#include "chart/Series/Stack.h"

#include "chart/TeCanvas/Pens.h"
#include "chart/TeCanvas/Shadows.h"
#include "chart/TeEngine/AxisPanel.h"
#include "chart/TeEngine/Marks.h"
#include "chart/TeeProcs/Routines.h"
#include "chart/Teeconst.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/StringList.h"

#include <algorithm>
#include <cmath>
#include <vector>

// ---- TBarSeriesGradient -----------------------------------------------------------------------

TBarSeriesGradient::TBarSeriesGradient(TNotifyEvent ChangedEvent)
    : TCustomTeeGradient(ChangedEvent)
{
    // Agrees with the published default of Visible in Publish; change the two together.
    SetVisible(true);
}

void TBarSeriesGradient::Publish(TPublisher<TBarSeriesGradient>& p)
{
    STATION_PROPERTY(p, Angle).Default(0);
    STATION_PROPERTY(p, Balance).Default(50);
    STATION_PROPERTY(p, Direction);
    p.Property("MidColor", &TBarSeriesGradient::GetMidColor, &TBarSeriesGradient::SetMidColor)
        .Type(NamedIntegerTypeInfo("TColor"))
        .Default(clNone);
    STATION_PROPERTY(p, RadialX).Default(0);
    STATION_PROPERTY(p, RadialY).Default(0);
    STATION_PROPERTY(p, Relative).Default(false);
    // SubGradient's stored test asks for the field itself, so a gradient whose sub-gradient field
    // is null reports nothing to store.
    STATION_PROPERTY(p, SubGradient)
        .Stored([](const TBarSeriesGradient& g) { return g.GetSubGradientField() != nullptr; });
    p.Property("StartColor", &TBarSeriesGradient::GetStartColor,
               &TBarSeriesGradient::SetStartColor)
        .Type(NamedIntegerTypeInfo("TColor"))
        .Default(clWhite);
    STATION_PROPERTY(p, Visible).Default(true);
}

// Relative is known to this class alone, so it is copied here and the base copies the rest. A
// source of another type, or null, leaves Relative as it was.
void TBarSeriesGradient::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TBarSeriesGradient*>(Source))
        FRelative = source->FRelative;
    TCustomTeeGradient::Assign(Source);
}

void TBarSeriesGradient::SetRelative(bool Value)
{
    if (FRelative == Value)
        return;
    FRelative = Value;
    DoChanged();
}

// ---- TCustomBarSeries: creation and settings ----------------------------------------------------

TCustomBarSeries::TCustomBarSeries(TComponent* AOwner)
    : TChartSeries(AOwner),
      FGradient(std::make_unique<TBarSeriesGradient>(
          TNotifyEvent(static_cast<TCustomChartElement*>(this), &TCustomChartElement::CanvasChanged))),
      FShadow(std::make_unique<TTeeShadow>(
          TNotifyEvent(static_cast<TCustomChartElement*>(this), &TCustomChartElement::CanvasChanged))),
      FTickLines(std::make_unique<TChartHiddenPen>(
          TNotifyEvent(static_cast<TCustomChartElement*>(this), &TCustomChartElement::CanvasChanged)))
{
    // Sets the shadow's colour and hands its present size back unchanged, because InitValues takes
    // both together.
    FShadow->InitValues(TColor(0x808080), FShadow->GetSize());
    GetMarks()->SetDefaultVisible(true);
    GetMarks()->GetCallout()->SetDefaultLength(20);
}

// Defaulted here and not in the header: the header only forward-declares TTeeShadow and
// TChartHiddenPen, and destroying the unique_ptr members needs their full types.
TCustomBarSeries::~TCustomBarSeries() = default;

void TCustomBarSeries::Publish(TPublisher<TCustomBarSeries>& p)
{
    // The defaults given here repeat the field initialisers in Bar.h (70 for the width, 100 for
    // the depth, mbSide and so on). Change both sides together, or a new series no longer matches
    // its published defaults.
    STATION_PROPERTY(p, BarBrush);
    STATION_PROPERTY(p, BarPen);
    STATION_PROPERTY(p, BevelSize).Default(1);
    STATION_PROPERTY(p, DarkPen).Default(0);
    STATION_PROPERTY(p, AutoBarSize).Default(false);
    STATION_PROPERTY(p, AutoMarkPosition).Default(true);
    // Spelled out with its own getter because GetBarStyle is taken by the per-point lookup, which
    // needs a ValueIndex.
    p.Property("BarStyle", &TCustomBarSeries::GetBarStyleProperty, &TCustomBarSeries::SetBarStyle)
        .Default(bsRectangle);
    STATION_PROPERTY(p, BarWidthPercent).Default(70);
    STATION_PROPERTY(p, Dark3D).Default(true);
    STATION_PROPERTY(p, DepthPercent).Default(100);
    STATION_PROPERTY(p, Gradient);
    p.Property("MultiBar", &TCustomBarSeries::GetMultiBar, &TCustomBarSeries::SetMultiBar)
        .Default(TMultiBar::mbSide);
    STATION_PROPERTY(p, OffsetPercent).Default(0);
    STATION_PROPERTY(p, Shadow);
    STATION_PROPERTY(p, SideMargins).Default(true);
    STATION_PROPERTY(p, StackGroup).Default(0);
    STATION_PROPERTY(p, TickLines);
    STATION_PROPERTY(p, UseYOrigin).Default(true);
    STATION_PROPERTY(p, YOrigin);
    STATION_EVENT(p, OnGetBarStyle);
}

// Fields are written directly, not through the setters, so copying MultiBar or SideMargins does
// not push them onto the other bar series of the chart. Gradient, shadow and tick lines are
// assigned by content, and each series keeps its own objects. A source that is no bar series goes
// to the base alone.
void TCustomBarSeries::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TCustomBarSeries*>(Source)) {
        FAutoMarkPosition = source->FAutoMarkPosition;
        FBarWidthPercent = source->FBarWidthPercent;
        FBarStyle = source->FBarStyle;
        FBevelSize = source->FBevelSize;
        FCustomBarWidth = source->FCustomBarWidth;
        FDark3D = source->FDark3D;
        FDarkPen = source->FDarkPen;
        FDepthPercent = source->FDepthPercent;
        FGradient->Assign(source->FGradient.get());
        FMultiBar = source->FMultiBar;
        FOffsetPercent = source->FOffsetPercent;
        FYOrigin = source->FYOrigin;
        FShadow->Assign(source->FShadow.get());
        FSideMargins = source->FSideMargins;
        FStackGroup = source->FStackGroup;
        FTickLines->Assign(source->FTickLines.get());
        FTransparency = source->FTransparency;
        FUseYOrigin = source->FUseYOrigin;
    }
    TChartSeries::Assign(Source);
}

void TCustomBarSeries::SetParentChart(TCustomAxisPanel* Value)
{
    // The base call comes first because SetOtherBars looks through FParentChart. With no chart it
    // returns at once and the series keeps its own settings.
    TChartSeries::SetParentChart(Value);
    SetOtherBars(false);
}

void TCustomBarSeries::SetBarStyle(TBarStyle Value)
{
    if (FBarStyle == Value)
        return;
    FBarStyle = Value;
    Repaint();
}

void TCustomBarSeries::SetTransparency(TTeeTransparency Value)
{
    if (FTransparency == Value)
        return;
    FTransparency = Value;
    Repaint();
}

void TCustomBarSeries::SetGradient(TBarSeriesGradient* Value)
{
    FGradient->Assign(Value);
}

void TCustomBarSeries::SetShadow(TTeeShadow* Value)
{
    FShadow->Assign(Value);
}

void TCustomBarSeries::SetTickLines(TChartHiddenPen* Value)
{
    FTickLines->Assign(Value);
}

// The equality test comes before the spreading, so setting the present value again does not touch
// the other series.
void TCustomBarSeries::SetMultiBar(TMultiBar Value)
{
    if (FMultiBar == Value)
        return;
    FMultiBar = Value;
    SetOtherBars(true);
    Repaint();
}

void TCustomBarSeries::SetSideMargins(bool Value)
{
    // Unlike SetMultiBar this has no equality test: setting the same value again still spreads
    // both shared settings to the other series.
    SetBooleanProperty(FSideMargins, Value);
    SetOtherBars(true);
}

void TCustomBarSeries::SetOtherBars(bool SetOthers)
{
    if (!FParentChart)
        return;
    // SameClass keeps vertical and horizontal bars from sharing settings. When copying, the first
    // match ends the search; that may be this series itself, and then nothing changes. When
    // spreading, this series is among those visited, so its own VisibleByAxis is updated as well;
    // it is off for mbSelfStack and on for the other kinds.
    for (Integer i = 0; i < FParentChart->SeriesCount(); ++i) {
        auto* other = dynamic_cast<TCustomBarSeries*>(FParentChart->GetSeries(i));
        if (!other || !SameClass(other))
            continue;
        if (!SetOthers) {
            FMultiBar = other->FMultiBar;
            FSideMargins = other->FSideMargins;
            return;
        }
        other->FMultiBar = FMultiBar;
        other->FSideMargins = FSideMargins;
        other->SetVisibleByAxis(FMultiBar != TMultiBar::mbSelfStack);
    }
}

Integer TCustomBarSeries::AddBar(double Value, const String& Label, TColor Color)
{
    return Add(Value, Label, Color);
}

TBarStyle TCustomBarSeries::GetBarStyle(Integer ValueIndex)
{
    // The handler gets a local copy by reference, so it can change the style of this one point
    // while FBarStyle stays as set.
    TBarStyle style = FBarStyle;
    if (OnGetBarStyle)
        OnGetBarStyle(this, ValueIndex, style);
    return style;
}

// ---- Slot layout and width ------------------------------------------------------------------

void TCustomBarSeries::DoBeforeDrawChart()
{
    // Everything is counted afresh for each drawing, since series may have been added, hidden or
    // reordered since the last one. The width and position methods read these fields, so they have
    // to run after this.
    FSlotIndex = 1;
    FPointsBefore = 0;
    FBarsPerSlot = 0;
    FSlotCount = -1;
    if (!FParentChart)
        return;
    std::vector<Integer> groups;
    bool reached = false;
    for (Integer i = 0; i < FParentChart->SeriesCount(); ++i) {
        TChartSeries* series = FParentChart->GetSeries(i);
        if (!series->GetActive() || !SameClass(series))
            continue;
        auto* bar = static_cast<TCustomBarSeries*>(series);
        if (bar == this)
            reached = true;
        const Integer n = bar->Count();
        // With side margins one extra slot is reserved, shared by the two ends: a lone series of 5
        // points gives 6 slots, or 5 without margins. An empty series gets no extra slot, so the
        // count stays 0 and the width code draws no bar.
        if (FSlotCount == -1 || FSlotCount < n)
            FSlotCount = FSideMargins && n > 0 ? n + 1 : n;
        switch (FMultiBar) {
        case TMultiBar::mbNone:
        case TMultiBar::mbSelfStack: FBarsPerSlot = 1; break;
        case TMultiBar::mbSide:
        case TMultiBar::mbSideAll:
            // Side by side, each active series adds one bar to the slot, and those ahead of this
            // one push its index up. Of three series the second gets BarsPerSlot 3 and SlotIndex
            // 2. Since reached is set before the switch, a series does not count itself.
            ++FBarsPerSlot;
            if (!reached)
                ++FSlotIndex;
            break;
        case TMultiBar::mbStacked:
        case TMultiBar::mbStacked100:
            // Series of one StackGroup stand on each other, so a group takes a single place in the
            // slot however many series it holds.
            if (std::find(groups.begin(), groups.end(), bar->FStackGroup) == groups.end()) {
                groups.push_back(bar->FStackGroup);
                ++FBarsPerSlot;
                if (!reached)
                    ++FSlotIndex;
            }
            break;
        }
        // Summed for every MultiBar kind, though the positions that use it are those of mbSideAll,
        // where this series' points follow all the points of the earlier ones.
        if (!reached)
            FPointsBefore += n;
    }
    // The running count is wrong for a series whose group appeared earlier, so the group's own
    // place replaces it. With groups 0, 1, 0 the third series has counted up to 3, but its group
    // is the first, so SlotIndex becomes 1. For the kinds that stack no groups the list is empty
    // and the count stands.
    const auto group = std::find(groups.begin(), groups.end(), FStackGroup);
    if (group != groups.end())
        FSlotIndex = static_cast<Integer>(group - groups.begin()) + 1;
    // Paging overrides the point count, so bars keep one width from page to page, even on a last
    // page that is not full. A self-stacked series without paging is a single column and uses
    // BarsPerSlot as its slot count.
    const Integer perPage = FParentChart->GetPointsPerPage();
    if (FMultiBar == TMultiBar::mbSelfStack)
        FSlotCount = perPage != 0 ? perPage : FBarsPerSlot;
    else if (perPage > 0)
        FSlotCount = perPage;
}

TChartAxis* TCustomBarSeries::CategoryAxis() const
{
    // The category axis is the one the bars are spread along, so vertical bars get the horizontal
    // axis and horizontal bars the vertical one.
    return IsVertical() ? GetHorizAxisObject() : GetVertAxisObject();
}

void TCustomBarSeries::InternalApplyBarMargin(Integer& MarginA, Integer& MarginB)
{
    // The first case that fits decides the width: a custom width as given, then 0 when there are
    // no slots, which also keeps the division below from dividing by 0, then the share of the axis
    // length.
    if (FCustomBarWidth != 0)
        FBarPixels = FCustomBarWidth;
    else if (FSlotCount <= 0)
        FBarPixels = 0;
    else if (TChartAxis* axis = CategoryAxis()) {
        const Integer length = axis->GetPixelLength();
        // AutoBarSize takes the slot from the axis range and not from the number of points: for an
        // axis from 0 to 8 and 400 pixels, 400 / (8 - 0 + 2) gives 40.
        const Integer slot =
            FAutoBarSize ? static_cast<Integer>(
                               Round(length / (axis->GetMaximum() - axis->GetMinimum() + 2)))
                         : length / FSlotCount;
        // The 64-bit rounded width is divided, not the double.
        const Int64 width = Round(FBarWidthPercent * 0.01 * slot);
        // Odd widths grow by one pixel so that half a bar is a whole number. With 300 pixels, 5
        // slots, 70 percent and 2 bars per slot: slot 60, width 42, 21 each, made 22. Max keeps
        // the divisor at 1 or more when no series was counted.
        FBarPixels = static_cast<Integer>(width / Max(1, FBarsPerSlot));
        if (FBarPixels > 0 && FBarPixels % 2 == 1)
            ++FBarPixels;
    } else
        FBarPixels = 0;
    // BarMargin reads FBarPixels, so the width has to be settled first. The margin is added to
    // what the caller already has, the same at both ends.
    const Integer margin = BarMargin();
    MarginA += margin;
    MarginB += margin;
}

// Half the bars of a slot is what the outermost point needs to show its bars whole; side margins
// double that. Two bars of 22 pixels give 22, or 44 with side margins. For mbSideAll each bar has
// its own axis position, so one bar's width counts and not the slot's.
Integer TCustomBarSeries::BarMargin() const
{
    Integer result = FBarPixels;
    if (FMultiBar != TMultiBar::mbSideAll)
        result *= FBarsPerSlot;
    return FSideMargins ? result : result / 2;
}

Integer TCustomBarSeries::ApplyBarOffset(Integer Position) const
{
    if (FOffsetPercent == 0)
        return Position;
    // The offset is a share of the bar's width: 50 percent of 22 pixels moves the bar by 11, and a
    // negative percentage moves it the other way.
    return Position + static_cast<Integer>(Round(FOffsetPercent * FBarPixels * 0.01));
}

// ---- Origins and value ranges ---------------------------------------------------------------

double TCustomBarSeries::PointOrigin(Integer ValueIndex, bool SumAll)
{
    return StacksValues() ? StackSum(ValueIndex, SumAll).Saturated() : FYOrigin;
}

TScaledSum TCustomBarSeries::StackSum(Integer ValueIndex, bool SumAll)
{
    // A self-stacked point stands on the sum of this series' own earlier points, and SumAll makes
    // no difference. The sum is built anew on each call, so asking for every point, as
    // StackExtreme does, takes time that grows with the square of the count.
    if (FMultiBar == TMultiBar::mbSelfStack) {
        TScaledSum sum;
        for (Integer i = 0; i < ValueIndex; ++i) {
            const double v = GetMandatoryList()->GetValue(i);
            if (std::isfinite(v)) // a null point adds nothing
                sum.Add(v);
        }
        return sum;
    }
    // For the other kinds a stack is made of series of the same class and the same StackGroup. The
    // class test comes first, as the cast relies on it.
    return StackOrigin(this, ValueIndex, SumAll, [this](TChartSeries* Series) {
        return SameClass(Series) &&
               static_cast<TCustomBarSeries*>(Series)->FStackGroup == FStackGroup;
    });
}

bool TCustomBarSeries::StacksUpAt(Integer ValueIndex, double Origin)
{
    double value = GetMandatoryList()->GetValue(ValueIndex);
    if (!std::isfinite(value) && FParentChart)
        for (Integer i = 0; i < FParentChart->SeriesCount(); ++i) {
            TChartSeries* other = FParentChart->GetSeries(i);
            // The index test has to stay ahead of GetValue below: series of one stack may hold
            // fewer points than this one.
            if (!other->GetActive() || ValueIndex >= other->Count() || !SameClass(other) ||
                static_cast<TCustomBarSeries*>(other)->FStackGroup != FStackGroup)
                continue;
            if (const double v = other->GetMandatoryList()->GetValue(ValueIndex); std::isfinite(v)) {
                value = v;
                break;
            }
        }
    // A value equal to the origin counts as growing up, and so does a stack with no finite value
    // at this index.
    return !std::isfinite(value) || value >= Origin;
}

bool TCustomBarSeries::StacksValues() const
{
    return FMultiBar == TMultiBar::mbStacked || FMultiBar == TMultiBar::mbStacked100 ||
           FMultiBar == TMultiBar::mbSelfStack;
}

Integer TCustomBarSeries::StackedValuePos(Integer ValueIndex)
{
    // The bar's end is what lies below it plus its own value. To 100 percent, with 30 below, a
    // value of 20 and a stack total of 200, the end is at 25 on the axis. A total of 0 has no
    // shares, and the 0 returned then is a pixel, not an axis value.
    TScaledSum top = StackSum(ValueIndex, false);
    top.Add(GetMandatoryList()->GetValue(ValueIndex));
    if (FMultiBar != TMultiBar::mbStacked100)
        return MandatoryAxis()->CalcPosValue(top.Saturated());
    const TScaledSum total = StackSum(ValueIndex, true);
    if (total.IsZero())
        return 0;
    return MandatoryAxis()->CalcPosValue(TScaledSum::Share(top, total, 100));
}

Integer TCustomBarSeries::InternalGetOriginPos(Integer ValueIndex, Integer DefaultOrigin)
{
    // Gives the end opposite to StackedValuePos, from the same sums but without the point's own
    // value, so that stacked bars meet: with 30 below in a total of 200 the bar starts at 15. Both
    // must treat a total of 0 alike. Unstacked bars start at YOrigin, or at the caller's pixel
    // when UseYOrigin is off.
    switch (FMultiBar) {
    case TMultiBar::mbStacked:
    case TMultiBar::mbSelfStack: return CalcPosValue(PointOrigin(ValueIndex, false));
    case TMultiBar::mbStacked100: {
        const TScaledSum total = StackSum(ValueIndex, true);
        return !total.IsZero() ? CalcPosValue(TScaledSum::Share(StackSum(ValueIndex, false), total, 100))
                               : 0;
    }
    default: return FUseYOrigin ? CalcPosValue(FYOrigin) : DefaultOrigin;
    }
}

double TCustomBarSeries::StackExtreme(double Value, bool IsMin)
{
    // Starting from Value means an empty series, or one of null points alone, returns the caller's
    // value unchanged.
    double result = Value;
    for (Integer i = 0; i < Count(); ++i) {
        const double v = GetMandatoryList()->GetValue(i);
        if (!std::isfinite(v)) // a null point stacks nothing
            continue;
        const double top = StackTop(StackSum(i, false), v);
        result = IsMin ? std::min(result, top) : std::max(result, top);
    }
    return result;
}

double TCustomBarSeries::MaxMandatoryValue(double Value)
{
    // Stacks to 100 percent have a fixed top, and a self-stack reaches the total of its list, so
    // neither needs the walk over the points. The origin is taken in last, so the axis also shows
    // where the bars stand: values up to -5 with origin 0 give 0.
    double result = Value;
    if (FMultiBar == TMultiBar::mbStacked100)
        result = 100;
    else if (FMultiBar == TMultiBar::mbSelfStack)
        result = GetMandatoryList()->GetScaledTotal().Saturated();
    else if (FMultiBar == TMultiBar::mbStacked)
        result = StackExtreme(Value, false);
    return FUseYOrigin ? std::max(result, FYOrigin) : result;
}

double TCustomBarSeries::MinMandatoryValue(double Value)
{
    // Mirrors MaxMandatoryValue: values from 20 up with origin 0 give 0, so the bars are seen down
    // to their foot. Without UseYOrigin the range starts at the lowest value or stack top.
    double result = Value;
    if (FMultiBar == TMultiBar::mbStacked100)
        result = 0;
    else if (FMultiBar == TMultiBar::mbStacked || FMultiBar == TMultiBar::mbSelfStack)
        result = StackExtreme(Value, true);
    return FUseYOrigin ? std::min(result, FYOrigin) : result;
}

// ---- Depth and visible points ------------------------------------------------------------------

void TCustomBarSeries::CalcZOrder()
{
    // Bars that share slots must stand at one depth, so a later series takes the Z order of the
    // first active one of its class. That one must have its own Z order by then. With mbNone each
    // series gets a depth of its own from the base.
    if (FMultiBar == TMultiBar::mbNone || !FParentChart) {
        TChartSeries::CalcZOrder();
        return;
    }
    for (Integer i = 0; i < FParentChart->SeriesCount(); ++i) {
        TChartSeries* series = FParentChart->GetSeries(i);
        if (series == this)
            break;
        if (series->GetActive() && SameClass(series)) {
            SetAutoZOrder(series->GetZOrder());
            return;
        }
    }
    TChartSeries::CalcZOrder();
}

void TCustomBarSeries::CalcDepthPositions()
{
    TChartSeries::CalcDepthPositions();
    if (FDepthPercent == 0)
        return;
    // The factor is half a percent because the cut is made at both sides, which keeps the bar
    // centred in its depth. From 0 to 40 at 50 percent: 50 * 40 * 0.005 = 10, giving 10 to 30. A
    // DepthPercent of 0 leaves the base's full depth.
    const Integer d =
        static_cast<Integer>(Round((100 - FDepthPercent) * (FEndZ - FStartZ) * 0.005));
    FStartZ += d;
    FEndZ -= d;
}

void TCustomBarSeries::CalcFirstLastVisibleIndex()
{
    // All points of a self-stack form one column, so none may be left out by the axis range: a
    // skipped point would leave a gap in the stack. An empty series gives -1 for both ends.
    if (FMultiBar == TMultiBar::mbSelfStack) {
        FFirstVisible = Count() > 0 ? 0 : -1;
        FLastVisible = Count() - 1;
        return;
    }
    if (FParentChart && FParentChart->GetPointsPerPage() == 1) {
        // Pages count from 1 and points from 0, so page 3 shows point 2. A series too short for
        // the page shows no point.
        const Integer index = FParentChart->GetPage() - 1;
        FFirstVisible = FLastVisible = index < Count() ? index : -1;
        return;
    }
    TChartSeries::CalcFirstLastVisibleIndex();
}

// ---- Gallery and sample values -------------------------------------------------------------

void TCustomBarSeries::CreateSubGallery(TStrings* Items, bool Stack)
{
    // The order is a contract with SetSubGallery, which goes by index: 0 to 5 are these names, 6
    // to 8 the stacks, 9 and 10 the side kinds. Without stacks the side kinds move up to 6 and 7.
    for (const String* text : {&TeeMsg_Normal, &TeeMsg_Colors, &TeeMsg_Pyramid, &TeeMsg_Ellipse,
                               &TeeMsg_InvPyramid, &TeeMsg_Gradient})
        Items->Add(*text);
    if (Stack)
        for (const String* text : {&TeeMsg_Stack, &TeeMsg_Stack100, &TeeMsg_SelfStack})
            Items->Add(*text);
    Items->Add(TeeMsg_Sides);
    Items->Add(TeeMsg_SideAll);
}

void TCustomBarSeries::SetSubGallery(TCustomBarSeries* Series, Integer Index, bool Stack)
{
    switch (Index) {
    case 0: return;
    case 1: Series->SetColorEachPoint(true); return;
    case 2: Series->SetBarStyle(bsPyramid); return;
    case 3: Series->SetBarStyle(bsEllipse); return;
    case 4: Series->SetBarStyle(bsInvPyramid); return;
    case 5: Series->SetBarStyle(bsRectGradient); return;
    default: break;
    }
    // Stacks and sides show with two series: a chart holding only this one
    // gets a companion of the same kind, both filled with sample values.
    TCustomBarSeries* companion = nullptr;
    TCustomAxisPanel* chart = Series->GetParentChart();
    if (chart && chart->SeriesCount() == 1) {
        // This series is filled before the companion exists, so NumSampleValues finds its points
        // and gives the companion the same count.
        Series->FillSampleValues();
        TComponent* owner = Series->GetOwner() ? Series->GetOwner() : chart;
        // Created from the series' own class, which makes the cast valid and lets SetOtherBars
        // treat the two as a pair. The chart stands in as owner when the series has none.
        companion = static_cast<TCustomBarSeries*>(Series->ClassType()->Create(owner));
        companion->SetName(TeeGetUniqueName(owner, "Series"));
        companion->SetTitle(String());
        companion->SetParentChart(chart);
        companion->FillSampleValues();
        companion->GetMarks()->SetVisible(false);
        companion->SetBarWidthPercent(Series->GetBarWidthPercent());
        Series->GetMarks()->SetVisible(false);
    }
    // Brings a list without stack names onto the full numbering: index 6 becomes 9 and selects
    // styles[3], mbSide.
    const Integer style = Stack ? Index : Index + 3;
    if (style < 6 || style > 10)
        return;
    static const TMultiBar styles[] = {TMultiBar::mbStacked, TMultiBar::mbStacked100,
                                       TMultiBar::mbSelfStack, TMultiBar::mbSide,
                                       TMultiBar::mbSideAll};
    Series->SetMultiBar(styles[style - 6]);
    if (companion)
        companion->SetMultiBar(styles[style - 6]);
}

void TCustomBarSeries::AddSampleValues(Integer NumValues, bool OnlyMandatory)
{
    TChartSeries::AddSampleValues(NumValues, OnlyMandatory);
}

void TCustomBarSeries::PrepareForGallery(bool IsEnabled)
{
    TChartSeries::PrepareForGallery(IsEnabled);
    FBarWidthPercent = 85;
    FBarStyle = bsRectGradient;
    FGradient->SetVisible(true);
    // Goes through the setter, unlike the lines around it, so that the other bar series of the
    // gallery chart switch as well.
    SetMultiBar(TMultiBar::mbNone);
    FDarkPen = 130;
}

Integer TCustomBarSeries::NumSampleValues()
{
    if (FParentChart && FParentChart->SeriesCount() > 1)
        for (Integer i = 0; i < FParentChart->SeriesCount(); ++i) {
            TChartSeries* series = FParentChart->GetSeries(i);
            // Any kind of bar series will do here, not just the same class: equal counts let the
            // samples of all of them line up.
            if (series != this && dynamic_cast<TCustomBarSeries*>(series) && series->Count() > 0)
                return series->Count();
        }
    return 6;
}

// ---- TBarSeries ----------------------------------------------------------------------------------

TBarSeries::TBarSeries(TComponent* AOwner) : TCustomBarSeries(AOwner)
{
    FGradient->SetDirection(gdTopBottom);
    GetYValues()->SetName(TeeMsg_ValuesBar);
}

void TBarSeries::Publish(TPublisher<TBarSeries>& p)
{
    STATION_PROPERTY(p, CustomBarWidth).Default(0);
}

void TBarSeries::CalcHorizMargins(Integer& LeftMargin, Integer& RightMargin)
{
    // The slot layout must already be done, and InternalCalcXPos needs the bar width that is set
    // here.
    TCustomBarSeries::CalcHorizMargins(LeftMargin, RightMargin);
    InternalApplyBarMargin(LeftMargin, RightMargin);
}

Integer TBarSeries::InternalCalcXPos(Integer ValueIndex)
{
    Integer result;
    // Halved signed: a negative custom width moves the bar by its half.
    const Integer half = FBarPixels / 2;
    // The result is the bar's left edge. With mbSideAll the axis position is the point's place in
    // the whole row: after a series of 5 points, this one's first point stands at 5. A self-stack
    // has one position for all its points.
    if (FMultiBar == TMultiBar::mbSideAll)
        result = GetHorizAxisObject()->CalcPosValue(ValueIndex + FPointsBefore) - half;
    else if (FMultiBar == TMultiBar::mbSelfStack)
        result = GetHorizAxisObject()->CalcPosValue(MinXValue()) - half;
    else {
        // The bars of a slot are centred on the point. With 2 bars of 22 pixels, the first starts
        // at (1 - 1 - 1) * 22 = -22 and the second at (2 - 1 - 1) * 22 = 0 from it.
        result = TChartSeries::InternalCalcXPos(ValueIndex);
        if (FMultiBar == TMultiBar::mbNone)
            result -= half;
        else
            result += static_cast<Integer>(
                Round((FSlotIndex - FBarsPerSlot * 0.5 - 1) * FBarPixels));
    }
    return ApplyBarOffset(result);
}

Integer TBarSeries::InternalCalcYPos(Integer ValueIndex)
{
    return StacksValues() ? StackedValuePos(ValueIndex)
                          : TCustomBarSeries::InternalCalcYPos(ValueIndex);
}

Integer TBarSeries::GetOriginPos(Integer ValueIndex)
{
    return InternalGetOriginPos(ValueIndex, GetVertAxisObject()->GetEndPixel());
}

double TBarSeries::MaxXValue()
{
    // The last place in the common row: with 5 points ahead and 4 of its own, 8. FPointsBefore is
    // that of the last DoBeforeDrawChart.
    if (FMultiBar == TMultiBar::mbSideAll)
        return Count() + FPointsBefore - 1;
    if (FMultiBar == TMultiBar::mbSelfStack)
        return MinXValue();
    return TCustomBarSeries::MaxXValue();
}

double TBarSeries::MinXValue()
{
    // Each self-stacked series stands at its index in the chart's series list, so several of them
    // stand next to each other. MaxXValue returns the same number, and InternalCalcXPos places the
    // column by it.
    if (FMultiBar == TMultiBar::mbSelfStack && FParentChart)
        return FParentChart->GetSeriesList().IndexOf(this);
    return TCustomBarSeries::MinXValue();
}

double TBarSeries::MaxYValue()
{
    return MaxMandatoryValue(TCustomBarSeries::MaxYValue());
}

double TBarSeries::MinYValue()
{
    return MinMandatoryValue(TCustomBarSeries::MinYValue());
}

bool TBarSeries::MoreSameZOrder()
{
    // With mbSideAll no two series share a position.
    return FMultiBar != TMultiBar::mbSideAll && TCustomBarSeries::MoreSameZOrder();
}

bool TBarSeries::DrawSeriesForward(Integer ValueIndex)
{
    switch (FMultiBar) {
    case TMultiBar::mbStacked:
    case TMultiBar::mbSelfStack: {
        // A stack growing down, or an inverted axis, turns the order round, and both together
        // cancel out. Stacks to 100 percent depend on the axis direction alone.
        const bool up = StacksUpAt(ValueIndex, FYOrigin);
        return GetVertAxisObject()->GetInverted() ? !up : up;
    }
    case TMultiBar::mbStacked100: return !GetVertAxisObject()->GetInverted();
    default: return TCustomBarSeries::DrawSeriesForward(ValueIndex);
    }
}

void TBarSeries::CalcSelectionPos(Integer ValueIndex, Integer& X, Integer& Y)
{
    TCustomBarSeries::CalcSelectionPos(ValueIndex, X, Y);
    // Moves the selection point from the bar's left edge to its middle.
    X += FBarPixels / 2;
}
