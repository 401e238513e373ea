// TChartAxis: construction, the published setters and their side effects,
// copying, and the small queries of the other axis sources.

#include "chart/TeEngine/Axis.h"
#include "platform/rtl/Math.h"

#include "chart/Teeconst.h"
#include "chart/TeCanvas/Canvas3D.h"
#include "chart/TeCanvas/Fonts.h"
#include "chart/TeEngine/AxisPanel.h"
#include "chart/TeEngine/Series.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Format.h"

#include <cmath>

namespace {

// Finds the panel behind a collection. A null collection, one that is not an owned collection, or
// one whose owner is not an axis panel gives null, and the axis is then built without a chart.
TCustomAxisPanel* PanelOf(TCollection* Collection)
{
    auto* owned = dynamic_cast<TOwnedCollection*>(Collection);
    return owned ? dynamic_cast<TCustomAxisPanel*>(owned->GetOwner()) : nullptr;
}

} // namespace

// ---- Construction ---------------------------------------------------------------------------

TChartAxis::TChartAxis(TCollection* Collection) : TCollectionItem(nullptr)
{
    // The base class is given no collection at first; Init decides whether the axis joins one,
    // once the chart is known.
    Init(PanelOf(Collection), Collection);
}

TChartAxis::TChartAxis(TCustomAxisPanel* Chart) : TCollectionItem(nullptr)
{
    // This form needs a real chart, since it is dereferenced here to reach the custom axes. The
    // other constructor can end up with none.
    Init(Chart, Chart->GetCustomAxes());
}

void TChartAxis::Init(TCustomAxisPanel* Chart, TCollection* Collection)
{
    FParentChart = Chart;
    // The first six axes made for a chart are its standard ones and stay out of the collection.
    // From the seventh on, with Count() already 6, an axis is custom and the collection owns it.
    // The standard axes must therefore be created before any custom one.
    if (FParentChart && FParentChart->GetAxes()->Count() >= 6)
        SetCollection(Collection);
    FAxisSeries = std::make_unique<TCustomSeriesList>();
    FItems = std::make_unique<TAxisItems>(this);
    FAxisValuesFormat = TeeMsg_DefValueFormat;
    FTitle = std::make_unique<TChartAxisTitle>(FParentChart);
    // One handler is shared by the pens below, so a change to a pen reaches the chart's
    // CanvasChanged. Without a chart the handler is empty.
    const TNotifyEvent changed =
        FParentChart ? TNotifyEvent(static_cast<TCustomTeePanel*>(FParentChart),
                                    &TCustomTeePanel::CanvasChanged)
                     : TNotifyEvent();
    FTicks = std::make_unique<TDarkGrayPen>(changed);
    FMinorTicks = std::make_unique<TDarkGrayPen>(changed);
    FTicksInner = std::make_unique<TDarkGrayPen>(changed);
    FGrid = std::make_unique<TAxisGridPen>(changed);
    FMinorGrid = std::make_unique<TChartHiddenPen>(changed);
    FAxis = std::make_unique<TChartAxisPen>(changed);
    // The conversion routines are chosen before the axis joins the chart's list, so code that
    // walks the list never meets an axis without them. The axis is added last for the same reason:
    // its pens, title and items exist by then.
    SetCalcPosValue();
    if (FParentChart)
        FParentChart->GetAxes()->Add(this);
}

TChartAxis::~TChartAxis()
{
    FMinorTicks.reset();
    FTicks.reset();
    FTicksInner.reset();
    FGrid.reset();
    FMinorGrid.reset();
    FAxis.reset();
    FTitle.reset();
    FItems.reset();
    // The chart's series list and axes list must still exist at this point, so a chart has to free
    // its axes before it drops either list.
    if (FParentChart) {
        // No series may keep a custom axis that is gone.
        for (TChartSeries* series : FParentChart->GetSeriesList()) {
            if (series->GetCustomHorizAxis() == this) {
                // The pointer is cleared before the series is sent back to a standard axis: bottom
                // for a horizontal one, left for a vertical one. A series may use this axis in
                // both directions, so both tests run.
                series->SetCustomHorizAxis(nullptr);
                series->SetHorizAxis(aBottomAxis);
            }
            if (series->GetCustomVertAxis() == this) {
                series->SetCustomVertAxis(nullptr);
                series->SetVertAxis(aLeftAxis);
            }
        }
        FParentChart->GetAxes()->Remove(this);
    }
    FAxisSeries.reset();
}

void TChartAxis::Publish(TPublisher<TChartAxis>& p)
{
    // The defaults given here have to match the initial values of the fields. A property equal to
    // its default is normally left out when saving, so a mismatch would change the axis on reload.
    // Properties marked Stored ask a method instead, because their normal value depends on the
    // axis.
    STATION_PROPERTY(p, Automatic).Default(true);
    STATION_PROPERTY(p, AutomaticMaximum).Default(true);
    STATION_PROPERTY(p, AutomaticMinimum).Default(true);
    STATION_PROPERTY(p, Axis);
    STATION_PROPERTY(p, AxisValuesFormat).Stored(&TChartAxis::IsFormatStored);
    STATION_PROPERTY(p, DateTimeFormat);
    STATION_PROPERTY(p, ExactDateTime).Default(true);
    STATION_PROPERTY(p, Grid);
    STATION_PROPERTY(p, GridCentered).Default(false);
    STATION_PROPERTY(p, Increment).Default(0.0);
    STATION_PROPERTY(p, Inverted).Default(false);
    STATION_PROPERTY(p, Horizontal).Stored(&TChartAxis::IsPlaceStored);
    STATION_PROPERTY(p, OtherSide).Stored(&TChartAxis::IsPlaceStored);
    STATION_PROPERTY(p, Labels).Default(true);
    STATION_PROPERTY(p, LabelsAlign).Default(alDefault);
    STATION_PROPERTY(p, LabelsAlternate).Default(false);
    STATION_PROPERTY(p, LabelsAngle).Default(0);
    STATION_PROPERTY(p, LabelsExponent).Default(false);
    STATION_PROPERTY(p, LabelsFont);
    STATION_PROPERTY(p, LabelsMultiLine).Default(false);
    STATION_PROPERTY(p, LabelsOnAxis).Default(true);
    STATION_PROPERTY(p, LabelsSeparation).Default(10);
    STATION_PROPERTY(p, LabelsSize).Default(0);
    STATION_PROPERTY(p, LabelStyle).Default(talAuto);
    STATION_PROPERTY(p, Logarithmic).Default(false);
    STATION_PROPERTY(p, LogarithmicBase).Default(10.0);
    STATION_PROPERTY(p, Maximum).Stored(&TChartAxis::IsMaxStored);
    STATION_PROPERTY(p, MaximumOffset).Default(0);
    STATION_PROPERTY(p, MaximumRound).Default(false);
    STATION_PROPERTY(p, Minimum).Stored(&TChartAxis::IsMinStored);
    STATION_PROPERTY(p, MinimumOffset).Default(0);
    STATION_PROPERTY(p, MinimumRound).Default(false);
    STATION_PROPERTY(p, MinorGrid);
    STATION_PROPERTY(p, MinorTickCount).Default(3);
    STATION_PROPERTY(p, MinorTickLength).Default(2);
    STATION_PROPERTY(p, MinorTicks);
    STATION_PROPERTY(p, RoundFirstLabel).Default(true);
    STATION_PROPERTY(p, TickInnerLength).Default(0);
    STATION_PROPERTY(p, TickLength).Default(4);
    STATION_PROPERTY(p, TickOnLabelsOnly).Default(true);
    STATION_PROPERTY(p, Ticks);
    STATION_PROPERTY(p, TicksInner);
    p.Property("Title", &TChartAxis::GetTitle, &TChartAxis::SetAxisTitle);
    STATION_PROPERTY(p, TitleSize).Default(0);
    STATION_PROPERTY(p, Visible).Default(true);
    STATION_PROPERTY(p, StartPosition).Default(0.0);
    STATION_PROPERTY(p, EndPosition).Default(100.0);
    STATION_PROPERTY(p, PositionPercent).Default(0.0);
    STATION_PROPERTY(p, PositionUnits).Default(muPercent);
    p.Property("ZPosition", &TChartAxis::GetZPosition, &TChartAxis::SetZPosition)
        .Stored(&TChartAxis::IsZPositionStored);
    STATION_EVENT(p, OnDrawLabel);
}

TCanvas3D* TChartAxis::Canvas() const
{
    return FParentChart->GetCanvas3D();
}

// ---- Setters ------------------------------------------------------------------------------------

namespace {

template <class T> void StoreAndRepaint(TCustomAxisPanel* Chart, T& Field, T Value)
{
    // The comparison is exact, for doubles too, so setting the same value again costs no repaint.
    // An axis without a chart just stores the value.
    if (Field == Value)
        return;
    Field = Value;
    if (Chart)
        Chart->Invalidate();
}

} // namespace

// Generates the setters that only store and repaint. A setter that checks its value, updates the
// pixel mapping or touches another field is written out below instead. The generated
// InternalSetMinimum and InternalSetMaximum do no checking; their callers must have done it.
#define TEE_AXIS_SETTER(Name, Type, Field)                                                         \
    void TChartAxis::Name(Type Value) { StoreAndRepaint(FParentChart, Field, Value); }

TEE_AXIS_SETTER(SetOtherSide, bool, FOtherSide)
TEE_AXIS_SETTER(SetLabelsAlternate, bool, FLabelsAlternate)
TEE_AXIS_SETTER(SetLabelsOnAxis, bool, FLabelsOnAxis)
TEE_AXIS_SETTER(SetLabelsExponent, bool, FLabelsExponent)
TEE_AXIS_SETTER(SetLabelsMultiLine, bool, FLabelsMultiLine)
TEE_AXIS_SETTER(SetRoundFirstLabel, bool, FRoundFirstLabel)
TEE_AXIS_SETTER(SetTickOnLabelsOnly, bool, FTickOnLabelsOnly)
TEE_AXIS_SETTER(SetExactDateTime, bool, FExactDateTime)
TEE_AXIS_SETTER(SetVisible, bool, FVisible)
TEE_AXIS_SETTER(SetMaximumRound, bool, FMaximumRound)
TEE_AXIS_SETTER(SetMinimumRound, bool, FMinimumRound)
TEE_AXIS_SETTER(SetLabelsSize, Integer, FLabelsSize)
TEE_AXIS_SETTER(SetTitleSize, Integer, FTitleSize)
TEE_AXIS_SETTER(SetTickLength, Integer, FTickLength)
TEE_AXIS_SETTER(SetMinorTickLength, Integer, FMinorTickLength)
TEE_AXIS_SETTER(SetMinorTickCount, Integer, FMinorTickCount)
TEE_AXIS_SETTER(SetTickInnerLength, Integer, FTickInnerLength)
TEE_AXIS_SETTER(SetMaximumOffset, Integer, FMaximumOffset)
TEE_AXIS_SETTER(SetMinimumOffset, Integer, FMinimumOffset)
TEE_AXIS_SETTER(SetStartPosition, double, FStartPosition)
TEE_AXIS_SETTER(SetEndPosition, double, FEndPosition)
TEE_AXIS_SETTER(SetPositionPercent, double, FPositionPercent)
TEE_AXIS_SETTER(InternalSetMinimum, double, FMinimum)
TEE_AXIS_SETTER(InternalSetMaximum, double, FMaximum)
TEE_AXIS_SETTER(SetLabelsAlign, TAxisLabelAlign, FLabelsAlign)
TEE_AXIS_SETTER(SetLabelStyle, TAxisLabelStyle, FLabelStyle)
TEE_AXIS_SETTER(SetPosUnits, TTeeUnits, FPositionUnits)

#undef TEE_AXIS_SETTER

void TChartAxis::SetInverted(bool Value)
{
    // The pixel map is rebuilt even when the value did not change, and after the store, because
    // the direction of the axis is part of the mapping.
    StoreAndRepaint(FParentChart, FInverted, Value);
    UpdatePixelMap();
}

void TChartAxis::InternalSetInverted(bool Value)
{
    // Stores and remaps without a repaint and without going through SetInverted. The depth axes
    // use this to update each other without calling back and forth.
    FInverted = Value;
    UpdatePixelMap();
}

void TChartAxis::SetIsDepth(bool Value)
{
    // Whether the axis is a depth axis affects how values become pixels, so the conversion is
    // selected again after the store.
    FIsDepth = Value;
    SetCalcPosValue();
}

void TChartAxis::SetLabelsAngle(Integer Value)
{
    // Whole turns are dropped and the sign is kept: 450 becomes 90, 360 becomes 0 and -90 stays
    // -90.
    StoreAndRepaint(FParentChart, FLabelsAngle, Value % 360);
}

void TChartAxis::SetLabelsSeparation(Integer Value)
{
    // A negative separation is refused before anything is stored, so the old value survives the
    // exception; zero is allowed.
    if (Value < 0)
        throw AxisException(TeeMsg_AxisLabelSep);
    StoreAndRepaint(FParentChart, FLabelsSeparation, Value);
}

void TChartAxis::SetZPosition(double Value)
{
    StoreAndRepaint(FParentChart, FZPosition, Value);
    // Exactly zero is never kept: it is replaced by 0.01. IsZPositionStored relies on this and
    // treats values up to 0.011 as the default.
    if (FZPosition == 0)
        FZPosition = 0.01;
}

bool TChartAxis::IsFormatStored() const
{
    return FAxisValuesFormat != TeeMsg_DefValueFormat;
}

bool TChartAxis::IsPlaceStored() const
{
    // Indexes 0 to 5 are the standard axes, whose place is fixed by their role, so only custom
    // axes save Horizontal and OtherSide. An axis missing from the list has index -1 and saves
    // neither.
    return FParentChart && FParentChart->GetAxes()->IndexOf(this) > 5;
}

bool TChartAxis::IsZPositionStored() const
{
    // The usual position depends on the kind of axis. A depth axis never saves it, an axis on the
    // other side has 100 as its normal value, and the rest have the 0.01 that stands in for zero.
    if (FIsDepth)
        return false;
    if (FOtherSide)
        return FZPosition != 100;
    return FZPosition > 0.011;
}

void TChartAxis::SetValuesFormat(const String& Value)
{
    StoreAndRepaint(FParentChart, FAxisValuesFormat, Value);
}

void TChartAxis::SetDateTimeFormat(const String& Value)
{
    StoreAndRepaint(FParentChart, FDateTimeFormat, Value);
}

void TChartAxis::SetAxis(TChartAxisPen* Value)
{
    // Like the other pen and title setters, this copies the settings into the object the axis
    // already owns. The caller keeps its own object, and pointers to the axis' pen stay valid.
    FAxis->Assign(Value);
}

void TChartAxis::SetAxisTitle(TChartAxisTitle* Value)
{
    FTitle->Assign(Value);
}

void TChartAxis::SetGrid(TAxisGridPen* Value)
{
    FGrid->Assign(Value);
}

bool TChartAxis::GetGridCentered() const
{
    return FGrid->GetCentered();
}

void TChartAxis::SetGridCentered(bool Value)
{
    FGrid->SetCentered(Value);
}

void TChartAxis::SetMinorGrid(TChartHiddenPen* Value)
{
    FMinorGrid->Assign(Value);
}

void TChartAxis::SetMinorTicks(TDarkGrayPen* Value)
{
    FMinorTicks->Assign(Value);
}

void TChartAxis::SetTicks(TDarkGrayPen* Value)
{
    FTicks->Assign(Value);
}

void TChartAxis::SetTicksInner(TDarkGrayPen* Value)
{
    FTicksInner->Assign(Value);
}

bool TChartAxis::GetLabels() const
{
    // Label visibility and font live in the format object of the items list, not in fields of the
    // axis, so these accessors need FItems to exist.
    return FItems->GetFormat()->GetVisible();
}

void TChartAxis::SetLabels(bool Value)
{
    FItems->GetFormat()->SetVisible(Value);
}

TTeeFont* TChartAxis::GetLabelsFont() const
{
    return FItems->GetFormat()->GetFont();
}

void TChartAxis::SetLabelsFont(TTeeFont* Value)
{
    FItems->GetFormat()->SetFont(Value);
}

void TChartAxis::SetHorizontal(bool Value)
{
    StoreAndRepaint(FParentChart, FHorizontal, Value);
    // A horizontal and a vertical axis convert values differently, so the routine is chosen again
    // once the new direction is stored.
    SetCalcPosValue();
}

void TChartAxis::SetLogarithmic(bool Value)
{
    // Dates cannot be shown on a logarithmic scale. This test and the next throw before
    // FLogarithmic changes, so a refused call leaves the axis linear. Turning the scale off is
    // never refused.
    if (Value && IsDateTime())
        throw AxisException(TeeMsg_AxisLogDateTime);
    if (Value) {
        // The working limits are recalculated first, because the test below reads them and not the
        // Minimum and Maximum properties.
        AdjustMaxMin();
        if (FWorkMinimum < 0 || FWorkMaximum < 0)
            throw AxisException(TeeMsg_AxisLogNotPositive);
    }
    StoreAndRepaint(FParentChart, FLogarithmic, Value);
    SetCalcPosValue();
}

namespace {

// A limit, increment or base the axis cannot draw by (infinite, no number)
// is refused, whether set or read: the axis would show nothing, nor any
// series on it (an infinite increment left one label).
void CheckFinite(const char* Name, double Value)
{
    if (!std::isfinite(Value))
        throw AxisException(Format(TeeMsg_AxisNotFinite, {String(Name), FloatToStr(Value)}));
}

} // namespace

void TChartAxis::SetLogarithmicBase(double Value)
{
    // The finite check comes first because the comparisons below would let an infinite base or a
    // NaN through. Bases between 0 and 1, such as 0.5, are accepted.
    CheckFinite("LogarithmicBase", Value);
    if (Value == 1 || Value <= 0)
        throw AxisException(TeeMsg_AxisLogBase);
    StoreAndRepaint(FParentChart, FLogarithmicBase, Value);
}

void TChartAxis::SetDesiredIncrement(double Value)
{
    // A NaN is not less than zero, so the sign test alone would accept it. An increment of zero is
    // valid and is the published default.
    CheckFinite("Increment", Value);
    if (Value < 0)
        throw AxisException(TeeMsg_AxisIncrementNeg);
    StoreAndRepaint(FParentChart, FIncrement, Value);
}

namespace {

bool Loading(TCustomAxisPanel* Chart)
{
    return Chart && Chart->GetComponentState().Contains(csLoading);
}

bool Reading(TCustomAxisPanel* Chart)
{
    // True while the component is being read as well as while it is loading. The limit setters use
    // this wider test; SetAutomatic uses the narrower Loading.
    return Chart && (Chart->GetComponentState().Contains(csReading) ||
                     Chart->GetComponentState().Contains(csLoading));
}

} // namespace

void TChartAxis::SetAutomatic(bool Value)
{
    StoreAndRepaint(FParentChart, FAutomatic, Value);
    // Outside loading, the general switch overrides both single ones. While loading it leaves them
    // alone, so that AutomaticMinimum and AutomaticMaximum keep the values saved for them.
    if (!Loading(FParentChart)) {
        FAutomaticMinimum = Value;
        FAutomaticMaximum = Value;
    }
}

void TChartAxis::SetAutomaticMaximum(bool Value)
{
    StoreAndRepaint(FParentChart, FAutomaticMaximum, Value);
    // FAutomatic is true only while both ends are automatic. Turning one end off clears it, and
    // turning one on sets it only if the other end is on already. The fields are written directly,
    // because SetAutomatic would overwrite the other end.
    if (!Value)
        FAutomatic = false;
    else if (FAutomaticMinimum)
        FAutomatic = true;
}

void TChartAxis::SetAutomaticMinimum(bool Value)
{
    StoreAndRepaint(FParentChart, FAutomaticMinimum, Value);
    if (!Value)
        FAutomatic = false;
    else if (FAutomaticMaximum)
        FAutomatic = true;
}

void TChartAxis::SetMinimum(double Value)
{
    CheckFinite("Minimum", Value);
    // While properties are read, one limit arrives before the other and may briefly lie beyond the
    // old one. With a current range of 0 to 10, reading Minimum 50 before Maximum 80 would
    // otherwise throw. Equal limits are accepted.
    if (!Reading(FParentChart) && Value > FMaximum)
        throw AxisException(TeeMsg_AxisMinMax);
    InternalSetMinimum(Value);
}

void TChartAxis::SetMaximum(double Value)
{
    CheckFinite("Maximum", Value);
    if (!Reading(FParentChart) && Value < FMinimum)
        throw AxisException(TeeMsg_AxisMaxMin);
    InternalSetMaximum(Value);
}

void TChartAxis::SetMinMax(double AMin, double AMax)
{
    CheckFinite("Minimum", AMin);
    CheckFinite("Maximum", AMax);
    // Explicit limits end automatic scaling at both ends. The flags are written directly, so any
    // repaint comes from the limits changing below.
    FAutomatic = false;
    FAutomaticMinimum = false;
    FAutomaticMaximum = false;
    // Limits in the wrong order are swapped, not refused: SetMinMax(10, 2) gives 2 to 10.
    if (AMin > AMax)
        std::swap(AMin, AMax);
    InternalSetMinimum(AMin);
    InternalSetMaximum(AMax);
    // Too narrow a range, including two equal limits, is widened upward to MinAxisRange; the
    // minimum stays where the caller put it.
    if (FMaximum - FMinimum < MinAxisRange)
        InternalSetMaximum(FMinimum + MinAxisRange);
    // Runs last, so that custom axes following this one copy the final limits, after swapping and
    // widening.
    if (FParentChart)
        FParentChart->GetCustomAxes()->ResetScales(this);
}

// ---- Copying ------------------------------------------------------------------------------------

void TChartAxis::Assign(TPersistent* Source)
{
    auto* a = dynamic_cast<TChartAxis*>(Source);
    // A source that is not an axis is left to the base class, and nothing in this axis is changed
    // here.
    if (!a) {
        TCollectionItem::Assign(Source);
        return;
    }
    // Owned objects are copied by content and plain fields directly, past the setters and their
    // checks. The axis keeps its own chart and collection. A new setting has to be added to this
    // list by hand, or copies will lack it.
    FAxis->Assign(a->FAxis.get());
    FItems->CopyFrom(*a->FItems);
    FLabelsAlign = a->FLabelsAlign;
    FLabelsAlternate = a->FLabelsAlternate;
    FLabelsAngle = a->FLabelsAngle;
    FLabelsExponent = a->FLabelsExponent;
    FLabelsMultiLine = a->FLabelsMultiLine;
    FLabelsSeparation = a->FLabelsSeparation;
    FLabelsSize = a->FLabelsSize;
    FLabelStyle = a->FLabelStyle;
    FLabelsOnAxis = a->FLabelsOnAxis;
    FTicks->Assign(a->FTicks.get());
    FTicksInner->Assign(a->FTicksInner.get());
    FTitleSize = a->FTitleSize;
    FGrid->Assign(a->FGrid.get());
    FMinorTicks->Assign(a->FMinorTicks.get());
    FMinorGrid->Assign(a->FMinorGrid.get());
    FTickLength = a->FTickLength;
    FMinorTickLength = a->FMinorTickLength;
    FMinorTickCount = a->FMinorTickCount;
    FTickInnerLength = a->FTickInnerLength;
    FAxisValuesFormat = a->FAxisValuesFormat;
    FIncrement = a->FIncrement;
    FMaximum = a->FMaximum;
    FMaximumOffset = a->FMaximumOffset;
    FMaximumRound = a->FMaximumRound;
    FMinimum = a->FMinimum;
    FMinimumOffset = a->FMinimumOffset;
    FMinimumRound = a->FMinimumRound;
    FAutomatic = a->FAutomatic;
    FAutomaticMaximum = a->FAutomaticMaximum;
    FAutomaticMinimum = a->FAutomaticMinimum;
    FTitle->Assign(a->FTitle.get());
    FDateTimeFormat = a->FDateTimeFormat;
    FLogarithmic = a->FLogarithmic;
    FLogarithmicBase = a->FLogarithmicBase;
    FInverted = a->FInverted;
    FExactDateTime = a->FExactDateTime;
    FRoundFirstLabel = a->FRoundFirstLabel;
    FTickOnLabelsOnly = a->FTickOnLabelsOnly;
    FIsDepth = a->FIsDepth;
    FStartPosition = a->FStartPosition;
    FEndPosition = a->FEndPosition;
    FPositionPercent = a->FPositionPercent;
    FPositionUnits = a->FPositionUnits;
    FVisible = a->FVisible;
    FHorizontal = a->FHorizontal;
    FOtherSide = a->FOtherSide;
    // Logarithmic and Horizontal came along: the conversion must follow them.
    SetCalcPosValue();
}

// ---- Queries ----------------------------------------------------------------------------------------

bool TChartAxis::IsDateTime()
{
    if (!FParentChart)
        return false;
    // The first active series with a value list on this axis decides; later ones are not asked.
    // With no chart or no such series the axis counts as numeric.
    for (TChartSeries* series : FParentChart->GetSeriesList())
        if (series->GetActive())
            if (TChartValueList* list = series->ValueListOfAxis(this))
                return list->GetDateTime();
    return false;
}

bool TChartAxis::IsCustom()
{
    return FParentChart && FParentChart->GetAxes()->IndexOf(this) > 5;
}

void TChartAxis::IncDecDateTime(bool Increment, double& Value, double AnIncrement,
                                TDateTimeStep Step)
{
    // The exact calendar step is used only when it is switched on, the axis shows dates and the
    // step is dtHalfMonth or longer. Such steps differ in length, since a month has 28 to 31 days,
    // while shorter ones are a fixed amount of time.
    TeeDateTimeIncrement(FExactDateTime && FDateTimeAxis && Step >= dtHalfMonth, Increment,
                         Value, AnIncrement, Step);
}

TRect TChartAxis::AxisRect()
{
    // a and b run along the axis and c and d across it. Min and Max keep the rectangle upright
    // when the start pixel is the larger one, as with 300 to 40.
    Integer a = Min(FStartPixel, FEndPixel);
    Integer b = Max(FStartPixel, FEndPixel);
    Integer c = FLinePos;
    Integer d = FLinePos;
    if (GetLabels()) {
        // The area is stretched from the line to the labels, then by TeeAxisClickGap on the side
        // of the line away from them. With the line at 100 and the labels at 80, it runs from 80
        // to 100 + TeeAxisClickGap.
        c = Min(FLinePos, FLabelsPos);
        d = Max(FLinePos, FLabelsPos);
        if (FLinePos <= FLabelsPos)
            c -= TeeAxisClickGap;
        else
            d += TeeAxisClickGap;
    }
    return FHorizontal ? TRect{a, c, b, d} : TRect{c, a, d, b};
}

bool TChartAxis::Clicked(Integer X, Integer Y)
{
    // An axis that is not showing now cannot be hit. This test also comes before the chart is
    // used, which the code below needs.
    if (!FVisibleNow)
        return false;
    TRect r = AxisRect();
    // In a 3D view the flat rectangle is projected first, so that the mouse position is compared
    // with what is on screen. An axis on the other side is taken at the full depth of the chart,
    // the others at depth 0.
    if (FParentChart->GetView3D())
        r = Canvas()->CalcRect3D(r, FOtherSide ? FParentChart->GetWidth3D() : 0);
    return PointInRect(r, X, Y);
}

// ---- TChartDepthAxis ---------------------------------------------------------------------------------

TAxisLabelStyle TChartDepthAxis::InternalCalcLabelStyle()
{
    // One active series whose Z values differ is enough to show numbers along the depth. If each
    // has a single Z value, the numbers would say nothing, so text is used.
    for (TChartSeries* series : FParentChart->GetSeriesList())
        if (series->GetActive() && series->MinZValue() != series->MaxZValue())
            return talValue;
    return talText;
}

void TChartDepthAxis::SetInverted(bool Value)
{
    // The two depth axes share one direction. This axis is changed first, with the usual repaint,
    // and then its partner is brought into line.
    TChartAxis::SetInverted(Value);
    if (!FParentChart)
        return;
    TChartAxis* other = this == FParentChart->GetDepthAxis() ? FParentChart->GetDepthTopAxis()
                                                             : FParentChart->GetDepthAxis();
    // The partner may be missing, for example while the chart is still being built.
    // InternalSetInverted is called because SetInverted on the partner would come back to this
    // axis.
    if (other && other != this)
        other->InternalSetInverted(Value);
}
