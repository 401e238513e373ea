// Circled and pie series: circle geometry, the chart's 3D view, settings,
// the other slice, angles, data and the gallery. Drawing, marks, hit tests
// and the legend are in PieDraw.cpp.

#include "chart/Series/Pie.h"

#include "chart/Chart/Registry.h"
#include "chart/Series.h"

#include "chart/Chart/CustomChart.h"
#include "chart/Chart/Legend.h"
#include "chart/Chart/Walls.h"
#include "chart/TeCanvas/Canvas3D.h"
#include "chart/TeCanvas/Geometry.h"
#include "chart/TeCanvas/Utils.h"
#include "chart/TeCanvas/View3D.h"
#include "chart/TeEngine/AxisPanel.h"
#include "chart/TeEngine/Marks.h"
#include "chart/TeEngine/Pointer.h"
#include "chart/TeeProcs/Panel.h"
#include "chart/TeeProcs/Routines.h"
#include "chart/Teeconst.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/StringList.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

constexpr double TwoPi = 2 * std::numbers::pi;

// Powers of two a total too small to share an angle is scaled up by: from
// the smallest subnormal the angle per unit stays finite for any AngleSize.
constexpr int TinyTotalShift = 128;

// An angle brought into 0 .. 2 pi.
double NormalAngle(double Angle)
{
    // fmod keeps the sign of its first argument, so a negative angle leaves a negative remainder
    // and one turn is added: -pi/2 becomes 3 pi/2, and 5 pi/2 becomes pi/2.
    Angle = std::fmod(Angle, TwoPi);
    return Angle < 0 ? Angle + TwoPi : Angle;
}

// A null component counts as not being freed, so callers that need a live object test for null as
// well. The chart's view is only written back while the chart itself is not in its destructor.
bool BeingFreed(const TComponent* Component)
{
    return Component && Component->GetComponentState().Contains(csDestroying);
}

// What a value adds to the pie: its size; a value that is no number or
// infinite is a null point, with no angle (the value lists leave it out of
// their totals).
double SliceMagnitude(double Value)
{
    return std::isfinite(Value) ? std::fabs(Value) : 0;
}

} // namespace

// ---- TCircledShadow ----------------------------------------------------------------------------

TCircledShadow::TCircledShadow(TNotifyEvent ChangedEvent) : TTeeShadow(ChangedEvent)
{
    InitValues(TColor(0xA0A0A0), GetSize());
}

// ---- TCircledSeries: creation and settings -------------------------------------------------------

TCircledSeries::TCircledSeries(TComponent* AOwner)
    : TChartSeries(AOwner),
      FShadow(std::make_unique<TCircledShadow>(
          TNotifyEvent(static_cast<TCustomChartElement*>(this), &TCustomChartElement::CanvasChanged))),
      FCircleGradient(std::make_unique<TTeeGradient>(
          TNotifyEvent(static_cast<TCustomChartElement*>(this), &TCustomChartElement::CanvasChanged)))
{
    FVisibleByAxis = false;
    GetXValues()->SetName(TeeMsg_ValuesAngle);
    FShadow->InitValues(TColor(0xA0A0A0), 3);
}

// A series that holds the chart's saved view must hand it on or put it back before it goes, or the
// chart would keep the circled series' view. A chart that is itself being destroyed is left alone.
TCircledSeries::~TCircledSeries()
{
    // The chart gets its own view back before the base leaves it.
    if (FParentChart && FSavedView3D && !BeingFreed(FParentChart))
        RestoreView3D();
}

void TCircledSeries::Publish(TPublisher<TCircledSeries>& p)
{
    STATION_PROPERTY(p, Circled).Default(false);
    STATION_PROPERTY(p, CustomXRadius).Default(0);
    STATION_PROPERTY(p, CustomYRadius).Default(0);
    STATION_PROPERTY(p, Shadow);
}

// Works for any source: the circle settings are copied only from another circled series, and the
// base copies the rest. The rotation goes through its setter because FRotationRadians has to
// change with the degrees; copying the field alone would leave the drawn angles at the old
// rotation.
void TCircledSeries::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TCircledSeries*>(Source)) {
        FCircled = source->FCircled;
        SetRotationAngle(source->FRotationAngle);
        FCustomXRadius = source->FCustomXRadius;
        FCustomYRadius = source->FCustomYRadius;
        FCircleBackColor = source->FCircleBackColor;
        FCircleGradient->Assign(source->FCircleGradient.get());
        FShadow->Assign(source->FShadow.get());
    }
    TChartSeries::Assign(Source);
}

// The base call comes first because SetParentProperties reads the new state. Switching on passes
// false, which saves and replaces the chart's 3D view; switching off passes true, which gives the
// saved view back.
void TCircledSeries::SetActive(bool Value)
{
    if (GetActive() == Value)
        return;
    TChartSeries::SetActive(Value);
    SetParentProperties(!GetActive());
}

// Moves the series between charts without mixing up their views. The old chart gets its view back
// while FParentChart still points to it, and only then does the base change the parent. Setting
// the same chart again passes straight to the base and leaves the saved view as it is.
void TCircledSeries::SetParentChart(TCustomAxisPanel* Value)
{
    if (FParentChart == Value) {
        TChartSeries::SetParentChart(Value);
        return;
    }
    if (FParentChart && FSavedView3D && !BeingFreed(FParentChart))
        RestoreView3D();
    // When the old chart is being freed, nothing was restored and the saved view is still held. It
    // is dropped here so that the view of one chart is not later written into another.
    FSavedView3D.reset();
    TChartSeries::SetParentChart(Value);
    if (FParentChart)
        SetParentProperties(false);
}

// Takes over the chart's 3D view or gives it back. Restore is only a request: a series that is
// active and not being freed applies its own view even when it is true. A canvas with full
// rotation keeps the user's view, so nothing is saved or changed for it.
void TCircledSeries::SetParentProperties(bool Restore)
{
    TCustomAxisPanel* chart = FParentChart;
    if (!chart || BeingFreed(chart) || chart->GetCanvas3D()->GetSupportsFullRotation())
        return;
    TView3DOptions* options = chart->GetView3DOptions();
    if (!options)
        return;
    if (!Restore || (GetActive() && !BeingFreed(this))) {
        // One saved view per chart: a second circled series keeps none.
        if (!FSavedView3D && !OtherCircledSeries(true)) {
            // The copy has to be made before InitCustom3DOptions overwrites the options. With two
            // pies on a chart, the second would otherwise save the view already set by the first,
            // and the user's own view would be lost.
            FSavedView3D = std::make_unique<TView3DOptions>(nullptr);
            FSavedView3D->Assign(options);
        }
        InitCustom3DOptions(options);
    } else
        RestoreView3D();
}

// Serves two searches over the same chart. With Saving true it finds another series that already
// holds the saved view; with false it finds an active one, not being freed and holding no view,
// that can take the saved view over. Returns null without a chart or a match.
TCircledSeries* TCircledSeries::OtherCircledSeries(bool Saving) const
{
    if (!FParentChart)
        return nullptr;
    for (TChartSeries* series : FParentChart->GetSeriesList()) {
        auto* other = dynamic_cast<TCircledSeries*>(series);
        if (!other || other == this)
            continue;
        if (Saving ? other->FSavedView3D != nullptr
                   : other->GetActive() && !BeingFreed(other) && !other->FSavedView3D)
            return other;
    }
    return nullptr;
}

// Ends this series' hold on the saved view, either by passing it to another circled series or by
// writing it into the chart. Without a saved view it does nothing, so a repeated call is harmless.
void TCircledSeries::RestoreView3D()
{
    if (!FSavedView3D)
        return;
    // The chart still shows another circled series: that one gives the view back later.
    if (TCircledSeries* other = OtherCircledSeries(false)) {
        // The move leaves this series without a saved view and the chart's options untouched. The
        // chart therefore keeps the circled view until the last such series goes, and there is
        // still just one saved copy.
        other->FSavedView3D = std::move(FSavedView3D);
        return;
    }
    if (FParentChart && FParentChart->GetView3DOptions()) {
        FParentChart->GetView3DOptions()->Assign(FSavedView3D.get());
        Repaint();
    }
    FSavedView3D.reset();
}

// Keeps circle settings equal over the series of one class on a chart, so that their circles
// match. A series without a chart changes only itself. The static_cast relies on SameClass
// accepting only series that are circled too.
template <class F> void TCircledSeries::ForEachOfClass(F Apply)
{
    if (!FParentChart) {
        Apply(this);
        return;
    }
    for (TChartSeries* series : FParentChart->GetSeriesList())
        if (SameClass(series))
            Apply(static_cast<TCircledSeries*>(series));
}

void TCircledSeries::SetCircled(bool Value)
{
    ForEachOfClass([Value](TCircledSeries* Series) {
        Series->FCircled = Value;
        // Choosing the circled state drops the custom radii, since they could force an ellipse.
        // During loading they are kept: they may already have been read, and clearing them would
        // lose the stored values.
        if (!Series->GetComponentState().Contains(csLoading)) {
            Series->FCustomXRadius = 0;
            Series->FCustomYRadius = 0;
        }
    });
    Repaint();
}

// Zero means no custom radius: CalcRadius then takes it from the circle's rectangle. The value
// goes to all series of the class on the chart, as with SetCircled.
void TCircledSeries::SetCustomXRadius(Integer Value)
{
    ForEachOfClass([Value](TCircledSeries* Series) { Series->FCustomXRadius = Value; });
    Repaint();
}

void TCircledSeries::SetCustomYRadius(Integer Value)
{
    ForEachOfClass([Value](TCircledSeries* Series) { Series->FCustomYRadius = Value; });
    Repaint();
}

// Brings any whole number of degrees into 0 .. 359. The remainder of a negative number is negative
// in C++, hence the added turn: -90 gives 270 and 450 gives 90. The radians used by AngleToPos and
// PointToAngle are set before the property, so both agree by the time it reports a change.
void TCircledSeries::SetRotationAngle(Integer Value)
{
    const Integer angle = ((Value % 360) + 360) % 360;
    FRotationRadians = angle * TeePiStep;
    SetIntegerProperty(FRotationAngle, angle);
}

// The rectangle stored may be a little smaller or larger than the one given, since
// AdjustCircleRect makes its sides even and at least 4 pixels long.
void TCircledSeries::SetCircleRect(const TRect& Value)
{
    FCircleRect = Value;
    AdjustCircleRect();
}

// ---- TCircledSeries: geometry ---------------------------------------------------------------------

void TCircledSeries::AdjustCircleRect()
{
    // Even sides give whole radii and a centre at equal distance from both edges: a width of 101
    // becomes 100, with a radius of 50.
    if ((FCircleRect.Right - FCircleRect.Left) % 2 != 0)
        --FCircleRect.Right;
    if ((FCircleRect.Bottom - FCircleRect.Top) % 2 != 0)
        --FCircleRect.Bottom;
    // The least size also catches a rectangle turned inside out by large margins: Left 60 and
    // Right 40 give a width of -20, and Right becomes 64. The radii taken from it are then at
    // least 2, so they can be divided by.
    if (FCircleRect.Right - FCircleRect.Left < 4)
        FCircleRect.Right = FCircleRect.Left + 4;
    if (FCircleRect.Bottom - FCircleRect.Top < 4)
        FCircleRect.Bottom = FCircleRect.Top + 4;
    // The width, height and centre are derived from the rectangle, so code that moves an edge has
    // to come through here before CalcRadius, which reads these fields and not the edges.
    FCircleWidth = FCircleRect.Right - FCircleRect.Left;
    FCircleHeight = FCircleRect.Bottom - FCircleRect.Top;
    RectCenter(FCircleRect, FCircleXCenter, FCircleYCenter);
}

// Turns the circle's size into radii, with a custom radius taking precedence over the rectangle,
// separately for each direction. A width of 200 gives a radius of 100; a custom radius of 60 sets
// the width to 120 instead.
void TCircledSeries::CalcRadius()
{
    if (FCustomXRadius != 0) {
        FXRadius = FCustomXRadius;
        FCircleWidth = 2 * FXRadius;
    } else
        FXRadius = FCircleWidth / 2;
    if (FCustomYRadius != 0) {
        FYRadius = FCustomYRadius;
        FCircleHeight = 2 * FYRadius;
    } else
        FYRadius = FCircleHeight / 2;
    // The rectangle is rebuilt around the unchanged centre, so that rectangle, size and radii
    // agree again after a custom radius has replaced a measured one.
    FCircleRect = TRect{FCircleXCenter - FXRadius, FCircleYCenter - FYRadius,
                        FCircleXCenter + FXRadius, FCircleYCenter + FYRadius};
}

// Gives the factor AdjustScreenRatio uses as the X radius wanted for each unit of Y radius. It is
// the device's width to height in pixels, divided by the canvas's own ratio. A height of 0 counts
// as a ratio of 1, and a canvas ratio of 0 is not divided by.
double TCircledSeries::ScreenPixelRatio()
{
    TCanvas3D* canvas = FParentChart->GetCanvas3D();
    const HDC dc = canvas->GetHandle();
    const Integer height = GetDeviceCaps(dc, VERTRES);
    double f = height == 0 ? 1 : static_cast<double>(GetDeviceCaps(dc, HORZRES)) / height;
    const double ratio = ScreenRatio(canvas);
    if (ratio != 0)
        f /= ratio;
    return f;
}

// Shrinks the longer direction until the X radius is F times the Y radius; neither direction
// grows, so the circle stays inside its margins. With F 1 and radii 100 and 60, both sides move in
// by 40 and the width falls from 200 to 120. CalcRadius must run before, to supply the radii, and
// after, since only the rectangle changes here.
void TCircledSeries::AdjustScreenRatio(double F)
{
    if (F <= 0)
        return;
    const Integer wide = static_cast<Integer>(Round(FYRadius * F));
    if (wide < FXRadius) {
        const Integer d = FXRadius - wide;
        FCircleRect.Left += d;
        FCircleRect.Right -= d;
    } else {
        // Here the height is the longer one: radii 60 and 100 with F 1 move the top and bottom in
        // by 40 each.
        const Integer d = FYRadius - static_cast<Integer>(Round(FXRadius / F));
        FCircleRect.Top += d;
        FCircleRect.Bottom -= d;
    }
    AdjustCircleRect();
}

// Angles run counterclockwise from the right-hand side, with the series' rotation added. Screen Y
// grows downwards, so the sine is subtracted: without rotation, pi/2 at a radius of 50 lies 50
// pixels above the centre. The radii are parameters so that exploded slices and marks can use
// others than the circle's.
void TCircledSeries::AngleToPos(double Angle, double AXRadius, double AYRadius, Integer& X,
                                Integer& Y) const
{
    const double a = Angle + FRotationRadians;
    X = FCircleXCenter + static_cast<Integer>(Round(AXRadius * std::cos(a)));
    Y = FCircleYCenter - static_cast<Integer>(Round(AYRadius * std::sin(a)));
}

// The reverse of AngleToPos, with the rotation taken out again. Each offset is divided by its own
// radius, which turns an ellipse into a circle before the angle is taken; otherwise a click on a
// flat pie would be matched to the wrong slice.
double TCircledSeries::PointToAngle(Integer X, Integer Y) const
{
    double angle;
    // Straight above or below the centre needs no radius, so it is decided first. The centre
    // itself counts as above and gives pi/2.
    if (X == FCircleXCenter)
        angle = Y > FCircleYCenter ? -std::numbers::pi / 2 : std::numbers::pi / 2;
    else if (FXRadius == 0 || FYRadius == 0)
        angle = 0;
    else
        angle = std::atan2(double(FCircleYCenter - Y) / FYRadius, double(X - FCircleXCenter) / FXRadius);
    // Normalised twice, because taking off the rotation can go below zero again. Straight below
    // the centre is -pi/2, then 3 pi/2; with a rotation of 90 degrees the result is pi.
    return NormalAngle(NormalAngle(angle) - FRotationRadians);
}

// Reads a distance from the centre as a value on the vertical axis: the centre is the minimum and
// the circle's edge the maximum. On an axis from 0 to 50, a point halfway out gives 25, and points
// outside the circle go beyond the maximum. Without an axis, a radius or a range the result is 0.
double TCircledSeries::PointToRadius(Integer X, Integer Y)
{
    TChartAxis* axis = GetVertAxisObject();
    if (!axis || FXRadius == 0 || FYRadius == 0)
        return 0;
    const double range = axis->GetMaximum() - axis->GetMinimum();
    if (range == 0)
        return 0;
    const double dx = double(X - FCircleXCenter) / FXRadius;
    const double dy = double(Y - FCircleYCenter) / FYRadius;
    return axis->GetMinimum() + std::hypot(dx, dy) * range;
}

// A colour set on the series wins. Otherwise paper is white, then an opaque back wall gives its
// colour, and the panel's colour is the last resort, also when the wall's own colour is clDefault.
// Without a chart clDefault itself is returned, so callers may still meet it.
TColor TCircledSeries::CalcCircleBackColor()
{
    TColor color = FCircleBackColor;
    if (color != clDefault || !FParentChart)
        return color;
    if (FParentChart->GetPrinting())
        return clWhite;
    if (auto* chart = dynamic_cast<TCustomChart*>(FParentChart))
        if (!chart->GetBackWall()->GetTransparent())
            color = chart->GetBackWall()->GetColor();
    return color == clDefault ? FParentChart->GetColor() : color;
}

// ---- TCircledSeries: drawing -------------------------------------------------------------------

void TCircledSeries::DoBeforeDrawValues()
{
    // Works out the circle afresh on each pass, starting from the whole chart rectangle, so
    // margins taken off in an earlier pass do not add up. The radii must be ready when this
    // returns, as the slices are placed with them.
    TChartSeries::DoBeforeDrawValues();
    FCircleRect = FParentChart->GetChartRect();
    AdjustCircleRect();
    TSeriesMarks* marks = GetMarks();
    if (marks->GetVisible()) {
        TCanvas3D* canvas = FParentChart->GetCanvas3D();
        Integer length = marks->GetCallout()->GetLength();
        if (marks->GetFrame()->GetVisible())
            length += 2 * marks->GetFrame()->GetWidth();
        // The marks' font is selected before anything is measured, since the height and widths
        // below are those of the canvas's current font.
        canvas->AssignFont(marks->GetFont());
        const Integer h = canvas->GetFontHeight();
        // Room for the marks is taken from all four sides, so the circle stays centred. A callout
        // of 8 with a font height of 12 takes 20 pixels off the top and the bottom.
        FCircleRect.Top += length + h;
        FCircleRect.Bottom -= length + h;
        // The sides need room for the widest mark as well as its callout; the width of one letter
        // is added as a gap.
        const Integer side = canvas->TextWidth("W") + FParentChart->MaxMarkWidth() + length;
        FCircleRect.Left += side;
        FCircleRect.Right -= side;
        AdjustCircleRect();
    } else
        CheckOtherSeriesMarks();
    // The ratio can only be corrected once there are radii to compare, so CalcRadius runs before
    // the correction and again after it.
    if (FCircled) {
        CalcRadius();
        AdjustScreenRatio(ScreenPixelRatio());
    }
    CalcRadius();
}

// Lets a series without marks share the smaller circle of one that has them, so that circles drawn
// over each other have the same size. Only the first active series of the same class with visible
// marks counts; without one the circle keeps its full size.
void TCircledSeries::CheckOtherSeriesMarks()
{
    if (!FParentChart)
        return;
    for (TChartSeries* series : FParentChart->GetSeriesList()) {
        if (series == this || !series->GetActive() || !SameClass(series) ||
            !series->GetMarks()->GetVisible())
            continue;
        auto* other = static_cast<TCircledSeries*>(series);
        // A series later in the list has not worked out its circle in this pass, so it does so
        // now. The call cannot come back here, because a series with visible marks takes the other
        // branch of DoBeforeDrawValues.
        if (FParentChart->GetSeriesList().IndexOf(other) > FParentChart->GetSeriesList().IndexOf(this))
            other->DoBeforeDrawValues();
        FCircleRect = other->FCircleRect;
        AdjustCircleRect();
        CalcRadius();
        return;
    }
}

void TCircledSeries::DrawCircleGradient()
{
    TCanvas3D* canvas = FParentChart->GetCanvas3D();
    const bool is3D = FParentChart->GetView3D();
    // A 3D view that is not orthogonal gets no gradient or shadow from here: the clip below is a
    // plain ellipse and could not follow the circle in such a view.
    if (is3D && !FParentChart->GetView3DOptions()->GetOrthogonal())
        return;
    TRect r{FCircleXCenter - FCircleWidth / 2, FCircleYCenter - FCircleHeight / 2,
            FCircleXCenter + FCircleWidth / 2, FCircleYCenter + FCircleHeight / 2};
    // The shadow is drawn before the clip is set, since it reaches outside the ellipse, and before
    // the rectangle is projected, as it is given the Z position itself.
    if (FShadow->GetVisible())
        FShadow->DrawEllipse(canvas, r, FEndZ);
    if (is3D)
        r = canvas->CalcRect3D(r, FEndZ);
    // The gradient fills a rectangle, so the clip is what makes it round. It must be removed
    // afterwards, or later drawing would be cut to the ellipse as well.
    canvas->ClipEllipse(TRect{r.Left, r.Top, r.Right + 2, r.Bottom + 2}, false);
    FCircleGradient->Draw(canvas, r);
    canvas->UnClipRectangle();
}

void TCircledSeries::PrepareLegendCanvas(Integer ValueIndex, TColor& BackColor,
                                         TBrushStyle& BrushStyle)
{
    TChartSeries::PrepareLegendCanvas(ValueIndex, BackColor, BrushStyle);
    if (HasBackColor())
        BackColor = CalcCircleBackColor();
}

// ---- TSliceValueList ---------------------------------------------------------------------------

Integer TSliceValueList::Get(Integer Index) const
{
    // An index past the end reads as 0, so the list may be shorter than the series: only slices up
    // to the last one set need an entry. The numbers are kept in the list's pointer slots and are
    // not addresses.
    if (Index >= GetCount())
        return 0;
    return static_cast<Integer>(reinterpret_cast<std::intptr_t>(TList::Get(Index)));
}

void TSliceValueList::Put(Integer Index, Integer Value)
{
    // Missing entries are filled with null, which reads as 0. Setting index 3 in an empty list
    // makes four entries, the first three being 0.
    if (Index >= 0)
        while (GetCount() <= Index)
            Add(nullptr);
    // An unchanged value ends here, so setting it again causes no repaint. Since the entries were
    // filled in above, the slot written below exists.
    if (Get(Index) == Value)
        return;
    TList::Put(Index, reinterpret_cast<Pointer>(static_cast<std::intptr_t>(Value)));
    if (FOwner)
        FOwner->Repaint();
}

// Copies the raw slots and keeps this list's own owner, so the copy goes on repainting its own
// series. Unlike Put, it asks for no repaint itself.
void TSliceValueList::Assign(const TSliceValueList& Source)
{
    Clear();
    for (Integer i = 0; i < Source.GetCount(); ++i)
        Add(Source.TList::Get(i));
}

// ---- TPieOtherSlice and TPieMarks ----------------------------------------------------------------

// The other slice's legend: hidden unless asked for, so a shown one is written.
class TPieOtherLegend : public TChartLegend {
    STATION_CLASS(TPieOtherLegend, TChartLegend)

public:
    using TChartLegend::TChartLegend;
    static void Publish(TPublisher<TPieOtherLegend>& p)
    {
        p.Property("Visible", &TPieOtherLegend::GetVisible, &TPieOtherLegend::SetVisible)
            .Default(false);
    }
};

TPieOtherSlice::TPieOtherSlice(TPieSeries* Owner) : FOwner(Owner) {}

TPieOtherSlice::~TPieOtherSlice() = default;

void TPieOtherSlice::Publish(TPublisher<TPieOtherSlice>& p)
{
    p.Property("Color", &TPieOtherSlice::GetColor, &TPieOtherSlice::SetColor)
        .Type(NamedIntegerTypeInfo("TColor"))
        .Default(clDefault);
    STATION_PROPERTY(p, Legend).Stored([](const TPieOtherSlice& o) { return o.HasLegend(); });
    STATION_PROPERTY(p, Style).Default(poNone);
    STATION_PROPERTY(p, Text).Stored(&TPieOtherSlice::IsTextStored);
    STATION_PROPERTY(p, Value);
}

// The legend is made on demand, so one is created here only if the source has one. The fields are
// written directly and cause no repaint; a source of another class is left to the base.
void TPieOtherSlice::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TPieOtherSlice*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    FColor = source->FColor;
    FStyle = source->FStyle;
    FText = source->FText;
    FValue = source->FValue;
    if (source->FLegend)
        GetLegend()->Assign(source->FLegend.get());
}

void TPieOtherSlice::Changed()
{
    if (FOwner)
        FOwner->Repaint();
}

void TPieOtherSlice::SetColor(TColor Value)
{
    if (FColor == Value)
        return;
    FColor = Value;
    Changed();
}

// Creates the legend at first use, hidden and tied to the owner series. Later calls check its
// parent again, because the series may have been moved to another chart, or had none when the
// legend was made.
TChartLegend* TPieOtherSlice::GetLegend()
{
    TCustomTeePanel* chart = FOwner ? FOwner->GetParentChart() : nullptr;
    if (!FLegend) {
        FLegend = std::make_unique<TPieOtherLegend>(chart);
        FLegend->SetVisible(false);
        FLegend->SetSeries(FOwner);
    } else if (FLegend->GetParent() != chart)
        FLegend->SetParent(chart);
    return FLegend.get();
}

void TPieOtherSlice::SetLegend(TChartLegend* Value)
{
    GetLegend()->Assign(Value);
}

void TPieOtherSlice::SetStyle(TPieOtherStyle Value)
{
    if (FStyle == Value)
        return;
    FStyle = Value;
    Changed();
}

// The standard text is supplied on reading and not stored, so FText stays empty until a text is
// set. MakeOtherSlice uses the result as the label of its point.
String TPieOtherSlice::GetText() const
{
    return FText.empty() ? TeeMsg_PieOther : FText;
}

void TPieOtherSlice::SetText(const String& Value)
{
    if (FText == Value)
        return;
    FText = Value;
    Changed();
}

// This is the limit below which a point joins the other slice. MakeOtherSlice reads it as a
// percentage of the total for poBelowPercent and otherwise compares it with the point's own size.
void TPieOtherSlice::SetValue(double Value)
{
    if (FValue == Value)
        return;
    FValue = Value;
    Changed();
}

void TPieMarks::Publish(TPublisher<TPieMarks>& p)
{
    STATION_PROPERTY(p, LegSize).Default(0);
    STATION_PROPERTY(p, VertCenter).Default(false);
}

// Sets the fields without a repaint, unlike the setters below, which repaint the owner on a real
// change.
void TPieMarks::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TPieMarks*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    FLegSize = source->FLegSize;
    FVertCenter = source->FVertCenter;
}

void TPieMarks::SetLegSize(Integer Value)
{
    if (FLegSize == Value)
        return;
    FLegSize = Value;
    FOwner->Repaint();
}

void TPieMarks::SetVertCenter(bool Value)
{
    if (FVertCenter == Value)
        return;
    FVertCenter = Value;
    FOwner->Repaint();
}

// ---- TPieSeries: creation and settings ---------------------------------------------------------

TPieSeries::TPieSeries(TComponent* AOwner)
    : TCircledSeries(AOwner), FExplodedSlice(this),
      FOtherSlice(std::make_unique<TPieOtherSlice>(this)),
      FPieMarks(std::make_unique<TPieMarks>(this)), FSliceDepth(this)
{
    GetXValues()->SetName(String());
    GetYValues()->SetName(TeeMsg_ValuesPie);
    GetMarks()->SetDefaultVisible(true);
    GetMarks()->GetCallout()->SetDefaultLength(8);
    FColorEachPoint = true;
    // The X values carry no data of the user: MakeOtherSlice renumbers them before each drawing
    // and uses them to mark the other slice and its members.
    FStoreXValues = false;
    FCircleGradient->SetStartColor(clWhite);
    FCircleGradient->SetDirection(gdRadial);
}

TPieSeries::~TPieSeries() = default;

void TPieSeries::Publish(TPublisher<TPieSeries>& p)
{
    STATION_PROPERTY(p, Active).Default(true);
    STATION_PROPERTY(p, AngleSize).Default(360);
    STATION_PROPERTY(p, AutoMarkPosition).Default(true);
    p.Property("CircleBackColor", &TPieSeries::GetCircleBackColor,
               &TPieSeries::SetCircleBackColor)
        .Type(NamedIntegerTypeInfo("TColor"))
        .Default(clDefault);
    STATION_PROPERTY(p, ColorEachPoint).Default(true);
    STATION_PROPERTY(p, Dark3D).Default(true);
    STATION_PROPERTY(p, DarkPen).Default(0);
    STATION_PROPERTY(p, ExplodeBiggest).Default(0);
    STATION_PROPERTY(p, Gradient);
    STATION_PROPERTY(p, MultiPie).Default(mpAutomatic);
    STATION_PROPERTY(p, OtherSlice);
    STATION_PROPERTY(p, PieMarks);
    STATION_PROPERTY(p, PiePen);
    STATION_PROPERTY(p, PieValues);
    STATION_PROPERTY(p, RotationAngle).Default(0);
    STATION_PROPERTY(p, UsePatterns).Default(false);
}

// The pie's own settings are copied first and the base follows. Each point keeps its own colour
// whatever the source had, because the last call sets it again after the base has copied its
// fields.
void TPieSeries::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TPieSeries*>(Source)) {
        FAngleSize = source->FAngleSize;
        FAutoMarkPosition = source->FAutoMarkPosition;
        FDark3D = source->FDark3D;
        FDarkPen = source->FDarkPen;
        FExplodeBiggest = source->FExplodeBiggest;
        FExplodedSlice.Assign(source->FExplodedSlice);
        FMultiPie = source->FMultiPie;
        FSliceDepth.Assign(source->FSliceDepth);
        FUsePatterns = source->FUsePatterns;
        FOtherSlice->Assign(source->FOtherSlice.get());
        FPieMarks->Assign(source->FPieMarks.get());
    }
    TCircledSeries::Assign(Source);
    SetColorEachPoint(true);
}

void TPieSeries::SetAngleSize(Integer Value)
{
    if (FAngleSize == Value)
        return;
    FAngleSize = Value;
    // The angles are kept between calls, so a change in the total angle has to discard them;
    // CheckAngles works them out again when they are next needed.
    FSliceAngles.clear();
    Repaint();
}

void TPieSeries::SetExplodeBiggest(Integer Value)
{
    SetIntegerProperty(FExplodeBiggest, Value);
    CalcExplodeBiggest();
}

void TPieSeries::SetMultiPie(TMultiPie Value)
{
    if (FMultiPie == Value)
        return;
    FMultiPie = Value;
    Repaint();
}

// The view a pie asks of its chart. SetParentProperties calls this only after the user's view was
// saved or found to be held by another series.
void TPieSeries::InitCustom3DOptions(TView3DOptions* Options)
{
    Options->SetOrthogonal(false);
    Options->SetRotationInteger(360);
    Options->SetElevationInteger(315);
    Options->SetPerspective(0);
    Options->SetTilt(0);
}

// Sets a fixed view for the gallery. Perspective and tilt stay as they are, and the view is not
// saved here, so this alone does not allow the earlier one to be restored.
void TPieSeries::DisableRotation()
{
    if (!FParentChart)
        return;
    TView3DOptions* options = FParentChart->GetView3DOptions();
    options->SetOrthogonal(false);
    options->SetRotationInteger(0);
    options->SetElevationInteger(305);
}

// ---- TPieSeries: values ----------------------------------------------------------------------------

double TPieSeries::MaxXValue()
{
    // The four bounds come from the axes and not from the points, whose X values are only slice
    // numbers and markers. Without an axis the bound is 0.
    TChartAxis* axis = GetHorizAxisObject();
    return axis ? axis->GetMaximum() : 0;
}

double TPieSeries::MinXValue()
{
    TChartAxis* axis = GetHorizAxisObject();
    return axis ? axis->GetMinimum() : 0;
}

double TPieSeries::MaxYValue()
{
    TChartAxis* axis = GetVertAxisObject();
    return axis ? axis->GetMaximum() : 0;
}

double TPieSeries::MinYValue()
{
    TChartAxis* axis = GetVertAxisObject();
    return axis ? axis->GetMinimum() : 0;
}

Integer TPieSeries::InternalCalcXPos(Integer ValueIndex)
{
    // OtherSliceX is a marker and not a place on the axis, so it must not reach the base's
    // conversion to pixels.
    if (GetXValues()->GetValue(ValueIndex) == OtherSliceX)
        return 0;
    return TCircledSeries::InternalCalcXPos(ValueIndex);
}

Integer TPieSeries::AddPie(double Value, const String& Label, TColor Color)
{
    return Add(Value, Label, Color);
}

void TPieSeries::Clear()
{
    TCircledSeries::Clear();
    FSliceAngles.clear();
}

// Explosion and depth are matched to points by index, so they must go with the points; left
// behind, they would apply to the new points added later.
void TPieSeries::ClearLists()
{
    TCircledSeries::ClearLists();
    FExplodedSlice.Clear();
    FSliceDepth.Clear();
}

// The two lists may be shorter than the series, so each is checked on its own. Removing the entry
// moves the later ones down with their points, and the angles are discarded because the other
// slices change size.
void TPieSeries::Delete(Integer ValueIndex)
{
    TCircledSeries::Delete(ValueIndex);
    if (ValueIndex < FExplodedSlice.GetCount())
        FExplodedSlice.TList::Delete(ValueIndex);
    if (ValueIndex < FSliceDepth.GetCount())
        FSliceDepth.TList::Delete(ValueIndex);
    FSliceAngles.clear();
}

void TPieSeries::SwapValueIndex(Integer A, Integer B)
{
    TCircledSeries::SwapValueIndex(A, B);
    for (TSliceValueList* list : {&FExplodedSlice, &FSliceDepth}) {
        if (list->GetCount() == 0)
            continue;
        // Both indexes must exist before the exchange: with 2 entries and 5 points, swapping 1 and
        // 4 first fills the list up to 5. An empty list holds only zeros in effect and needs no
        // swap.
        while (list->GetCount() < Count())
            list->Add(nullptr);
        list->Exchange(A, B);
    }
    FSliceAngles.clear();
}

// The other slice is computed and not part of the data. Written out, it would come back as an
// ordinary point next to its own members; the next drawing makes it again.
void TPieSeries::WriteData(TStream* Stream)
{
    RemoveOtherSlice();
    TCircledSeries::WriteData(Stream);
}

void TPieSeries::CheckOrder()
{
    GetXValues()->SetOrder(loAscending);
    Repaint();
}

// ---- TPieSeries: the other slice and the angles ------------------------------------------------

bool TPieSeries::BelongsToOtherSlice(Integer ValueIndex) const
{
    // MakeOtherSlice gives an X value of -1 to each point gathered into the other slice. The slice
    // itself has OtherSliceX, so the two are told apart by their X values.
    return GetXValues()->GetValue(ValueIndex) == -1;
}

// Returns a position in the list, with -1 for none; that is not the -1 stored as an X value for
// the members.
Integer TPieSeries::OtherSliceIndex() const
{
    const TChartValueList* x = GetXValues();
    for (Integer i = x->GetCount() - 1; i >= 0; --i)
        if (x->GetValue(i) == OtherSliceX)
            return i;
    return -1;
}

void TPieSeries::RemoveOtherSlice()
{
    TakeOtherSlice();
}

// Removes the other slice and returns a copy of its mark position if the user had placed the mark,
// or null otherwise. Callers pass the result to MakeOtherSlice, which puts it on the new slice.
std::unique_ptr<TSeriesMarkPosition> TPieSeries::TakeOtherSlice()
{
    std::unique_ptr<TSeriesMarkPosition> kept;
    const Integer index = OtherSliceIndex();
    if (index == -1)
        return kept;
    // The copy is made before the point is deleted, since the positions in the marks follow the
    // points and the pointer may not outlive the deletion.
    if (TSeriesMarkPosition* position = GetMarks()->GetPositions().Get(index))
        if (position->IsCustom)
            kept = std::make_unique<TSeriesMarkPosition>(*position);
    TPieSeries::Delete(index);
    return kept;
}

// The other slice must not be sorted among the data, so it is taken out first and made again
// afterwards, with its mark position carried over. The new slice also gets fresh X numbers and
// members that fit the new order.
void TPieSeries::SortPoints(const TTeeSortCompare& Compare, bool Renumber)
{
    if (OtherSliceIndex() == -1) {
        TCircledSeries::SortPoints(Compare, Renumber);
        return;
    }
    std::unique_ptr<TSeriesMarkPosition> kept = TakeOtherSlice();
    TCircledSeries::SortPoints(Compare, Renumber);
    MakeOtherSlice(std::move(kept));
}

void TPieSeries::DoBeforeDrawChart()
{
    TCircledSeries::DoBeforeDrawChart();
    // The user may have moved the other slice's mark: it stays where it was put.
    std::unique_ptr<TSeriesMarkPosition> kept = TakeOtherSlice();
    // Sorting comes after the old slice is removed and before the new one is made. MakeOtherSlice
    // numbers the points by position, so sorting later would leave the X values out of step.
    if (GetYValues()->GetOrder() != loNone)
        GetYValues()->Sort();
    MakeOtherSlice(std::move(kept));
}

// Gathers the small points into one extra point. Any earlier other slice must have been removed by
// TakeOtherSlice, or it would be counted as data and added to the total.
void TPieSeries::MakeOtherSlice(std::unique_ptr<TSeriesMarkPosition> Kept)
{
    FSliceAngles.clear();
    TChartValueList* x = GetXValues();
    // Renumbering also clears the -1 left on members by the last pass, so a point that has grown,
    // or a style set back to poNone, gives ordinary slices again.
    for (Integer i = 0; i < Count(); ++i)
        x->SetValueQuietly(i, i);
    TChartValueList* y = GetYValues();
    // The total is taken before the extra point exists, so each value counts once. With a zero
    // total there are no shares to compare and no slice is made.
    const TScaledSum total = y->GetScaledTotalABS();
    if (FOtherSlice->GetStyle() == poNone || total.IsZero())
        return;
    TScaledSum sum;
    bool any = false;
    for (Integer i = 0; i < Count(); ++i) {
        double value = std::fabs(y->GetValue(i));
        const double magnitude = value;
        if (FOtherSlice->GetStyle() == poBelowPercent)
            value = TScaledSum::Share(value, total, 100);
        // Only sizes strictly below the limit are gathered. With values 60, 30, 6 and 4 and a
        // limit of 10 percent, the last two are marked -1 and their sizes add up to 10; a point of
        // exactly 10 percent would stay on its own.
        if (value < FOtherSlice->GetValue()) {
            sum.Add(magnitude);
            x->SetValueQuietly(i, -1);
            any = true;
        }
    }
    if (!any)
        return;
    // Members past the largest double: the point holds the largest double
    // (an infinite one would be a null point, not drawn), while its angle,
    // mark and legend take the sum itself, as the same data scaled down.
    FOtherSum = sum;
    const Integer index =
        AddXY(OtherSliceX, sum.Saturated(), FOtherSlice->GetText(), FOtherSlice->GetColor());
    // The new point repeats the sizes of its members, so 60, 30, 6, 4 and the 10 would add up to
    // 110. The total taken earlier, 100, is put back so that shares and angles remain right.
    y->GetTotalABS();
    y->SetTotalABS(total);
    // The position list takes over the pointer. If the point could not be added, the unique_ptr
    // keeps it and frees it on return.
    if (Kept && index >= 0)
        GetMarks()->GetPositions().Put(index, Kept.release());
}

// The point of the other slice may hold a value cut to the largest double, so the full sum is
// returned for it. CalcExplodeBiggest compares slices through this as well.
TScaledSum TPieSeries::GetScaledMarkValue(Integer ValueIndex)
{
    if (GetXValues()->GetValue(ValueIndex) == OtherSliceX)
        return FOtherSum;
    return TCircledSeries::GetScaledMarkValue(ValueIndex);
}

// Fills one entry per point, so the list can be indexed like the values; points outside the
// visible range keep the default entry. The visible slices run from 0 to the whole angle, and the
// rotation is not included, as AngleToPos adds it.
void TPieSeries::CalcAngles()
{
    TChartValueList* y = GetYValues();
    const Integer count = Count();
    FSliceAngles.assign(static_cast<std::size_t>(count), TPieAngle{});
    if (FFirstVisible < 0)
        return;
    const Integer last = Min(FLastVisible, count - 1);
    TScaledSum total;
    // With an other slice the total is the one MakeOtherSlice put back, free of double counting.
    // Without one, only the visible points are added, so a single page of a paged chart fills the
    // whole pie.
    if (FOtherSlice->GetStyle() != poNone || FFirstVisible > last)
        total = y->GetScaledTotalABS();
    else
        for (Integer i = FFirstVisible; i <= last; ++i)
            total.Add(SliceMagnitude(y->GetValue(i)));
    const double size = FAngleSize * TeePiStep;
    // Sums are taken at a power of two above where the angle per unit of
    // the total overflows (subnormal values: 2 pi / 6e-310 is infinite, and
    // the first slice took the whole disc). The scaling is exact for them,
    // so the pie draws as the same values scaled up, as the marks' shares
    // read them.
    int shift = total.Shift();
    double k = total.IsZero() ? 0 : size / total.At(shift);
    if (!std::isfinite(k) && total.IsFinite()) {
        shift -= TinyTotalShift;
        k = size / total.At(shift);
    }
    // Each end is found from the running sum and not by adding up rounded angles, so errors do not
    // build up. Once the sum reaches the total, the end is exactly the whole angle and the pie
    // closes without a gap.
    TScaledSum sum;
    for (Integer i = FFirstVisible; i <= last; ++i) {
        TPieAngle& a = FSliceAngles[static_cast<std::size_t>(i)];
        a.StartAngle = i == FFirstVisible ? 0 : FSliceAngles[static_cast<std::size_t>(i - 1)].EndAngle;
        if (total.IsZero()) {
            // Nothing to share: every slice spans the whole angle.
            a.StartAngle = 0;
            a.EndAngle = size;
        } else {
            // Members of the other slice add nothing, so they start and end at the same angle. For
            // 60, 30, 6, 4 and an other slice of 10 on a full circle, the ends are 216, 324, 324,
            // 324 and 360 degrees.
            if (GetXValues()->GetValue(i) == OtherSliceX)
                sum.Add(FOtherSum);
            else if (!BelongsToOtherSlice(i))
                sum.Add(SliceMagnitude(y->GetValue(i)));
            // Sums beyond the doubles share as the same values scaled down.
            a.EndAngle = sum >= total ? size : sum.At(shift) * k;
        }
        if (a.EndAngle - a.StartAngle > size)
            a.EndAngle = a.StartAngle + size;
        // The middle is the direction in which an exploded slice moves; see CalcExplodedOffset.
        a.MidAngle = (a.StartAngle + a.EndAngle) * 0.5;
    }
}

// The angles are worked out on demand. Methods that change the slices empty the list, and the
// comparison of sizes also catches points added since.
void TPieSeries::CheckAngles()
{
    if (FSliceAngles.empty() || static_cast<Integer>(FSliceAngles.size()) != Count())
        CalcAngles();
}

// The explosion is a percentage on top of the circle's radii: 30 on radii of 100 and 80 gives 130
// and 104. A slice without an entry has 0 and keeps the plain radii. The X radius is also the
// result.
Integer TPieSeries::CalcExplodedRadius(Integer ValueIndex, Integer& AXRadius, Integer& AYRadius)
{
    const double f = 1 + FExplodedSlice.Get(ValueIndex) * 0.01;
    AXRadius = static_cast<Integer>(Round(FXRadius * f));
    AYRadius = static_cast<Integer>(Round(FYRadius * f));
    return AXRadius;
}

// Gives the shift of an exploded slice from the centre, in pixels, along its middle angle. A slice
// that is not exploded, or has no angle, gets a shift of 0 in both directions.
void TPieSeries::CalcExplodedOffset(Integer ValueIndex, Integer& DX, Integer& DY)
{
    DX = 0;
    DY = 0;
    if (!FAnyExploded)
        return;
    const Integer p = FExplodedSlice.Get(ValueIndex);
    if (p <= 0)
        return;
    CheckAngles();
    if (ValueIndex >= static_cast<Integer>(FSliceAngles.size()))
        return;
    double angle = FSliceAngles[static_cast<std::size_t>(ValueIndex)].MidAngle;
    if (FParentChart && FParentChart->GetCanvas3D()->GetSupportsFullRotation())
        angle += FAngleSize * std::numbers::pi / 45 + std::numbers::pi;
    // Angles in the list leave out the rotation, so it is added here. With 30 percent, a radius of
    // 100 and a final angle of 0, the shift is 30 across and 0 down.
    angle += FRotationRadians;
    DX = static_cast<Integer>(Round(std::cos(angle) * FXRadius * p / 100.0));
    // DY keeps the sign of the sine, so it is positive towards the top of the circle, while
    // AngleToPos subtracts its sine to get a screen position. Code that combines the two has to
    // mind the sign.
    DY = static_cast<Integer>(Round(std::sin(angle) * p / 100.0 * FYRadius));
}

// Writes the percentage into the exploded list for the biggest slice, so from there on it is
// treated like a slice exploded by hand. A setting of zero or less, or an empty series, leaves the
// list unchanged.
void TPieSeries::CalcExplodeBiggest()
{
    if (FExplodeBiggest <= 0 || Count() == 0)
        return;
    // On a chart with pages the biggest slice is sought among the points of the visible page;
    // otherwise all points are compared.
    const bool paged = FParentChart && FParentChart->GetPointsPerPage() > 0 && FFirstVisible >= 0;
    const Integer first = paged ? FFirstVisible : 0;
    const Integer last = paged ? Min(FLastVisible, Count() - 1) : Count() - 1;
    // Compared as the slices' sums: an other slice past the largest double
    // is bigger than a slice its point equals.
    Integer index = -1;
    TScaledSum biggest;
    for (Integer i = first; i <= last; ++i) {
        const TScaledSum value = GetScaledMarkValue(i);
        // Members of the other slice are not drawn on their own, so they cannot be the biggest;
        // the other slice itself can. Values that are not finite are null points and are left out
        // too.
        if (BelongsToOtherSlice(i) || !value.IsFinite())
            continue;
        // Only a strictly bigger value replaces the one found, so the first of equal slices wins:
        // 40, 70, 70 gives index 1. The test for -1 lets the first usable value in whatever its
        // size.
        if (index == -1 || !(biggest >= value)) {
            index = i;
            biggest = value;
        }
    }
    if (index >= 0)
        FExplodedSlice.Put(index, FExplodeBiggest);
}

// The depth is a percentage of the distance from the front to the back of the series: with Z from
// 0 to 40, a depth of 50 ends the slice at 20. A slice past the end of the list has the full
// depth.
Integer TPieSeries::SliceEndZ(Integer ValueIndex)
{
    if (ValueIndex >= FSliceDepth.GetCount())
        return FEndZ;
    return FStartZ +
           static_cast<Integer>(Round(FSliceDepth.Get(ValueIndex) * (FEndZ - FStartZ) * 0.01));
}

// Counts the active pies on the chart and, if Before is given, how many of them come ahead of this
// one in the list. For the second of three active pies the result is 3 and Before is 1. An
// inactive series is not counted and leaves Before at 0.
Integer TPieSeries::PieCount(Integer* Before)
{
    Integer count = 0;
    if (Before)
        *Before = 0;
    if (!FParentChart)
        return 0;
    for (TChartSeries* series : FParentChart->GetSeriesList()) {
        if (!series->GetActive() || !dynamic_cast<TPieSeries*>(series))
            continue;
        if (series == this && Before)
            *Before = count;
        ++count;
    }
    return count;
}

// ---- TPieSeries: gallery and sample values -------------------------------------------------------

void TPieSeries::CreateSubGallery(TStrings* Items)
{
    // The order of these names has to match the case numbers in SetSubGallery, starting at 0. The
    // first is the plain pie, which needs no change there and falls to the default.
    for (const String* text : {&TeeMsg_Normal, &TeeMsg_Patterns, &TeeMsg_Exploded, &TeeMsg_Shadow,
                               &TeeMsg_Marks, &TeeMsg_SemiPie, &TeeMsg_NoBorder, &TeeMsg_DarkPen})
        Items->Add(*text);
}

void TPieSeries::SetSubGallery(TPieSeries* Series, Integer Index)
{
    switch (Index) {
    case 1:
        Series->SetUsePatterns(true);
        Series->GetGradient()->SetVisible(false);
        break;
    case 2: Series->SetExplodeBiggest(30); break;
    case 3:
        Series->GetShadow()->SetHorizSize(10);
        Series->GetShadow()->SetVertSize(10);
        break;
    case 4:
        Series->GetMarks()->SetVisible(true);
        // The series' points are replaced by two fixed ones, so this variant shows the same two
        // marks each time.
        Series->Clear();
        Series->Add(30, "A");
        Series->Add(70, "B");
        break;
    case 5: Series->SetAngleSize(180); break;
    case 6: Series->GetPen()->SetVisible(false); break;
    case 7: Series->SetDarkPen(32); break;
    default: break;
    }
}

void TPieSeries::AddSampleValues(Integer NumValues, bool)
{
    // The labels are used in turn, so a ninth point gets the first one again. They are held by
    // address, so the text is read when a point is added.
    static const String* const labels[] = {&TeeMsg_PieSample1, &TeeMsg_PieSample2,
                                           &TeeMsg_PieSample3, &TeeMsg_PieSample4,
                                           &TeeMsg_PieSample5, &TeeMsg_PieSample6,
                                           &TeeMsg_PieSample7, &TeeMsg_PieSample8};
    for (Integer i = 0; i < NumValues; ++i)
        Add(1 + RandomValue(1000), *labels[i % 8]);
}

// Sets the series up as a small gallery picture. Eight sample values use each sample label once,
// and a disabled picture has one colour for all slices instead of a colour for each.
void TPieSeries::PrepareForGallery(bool IsEnabled)
{
    TCircledSeries::PrepareForGallery(IsEnabled);
    FillSampleValues(8);
    if (FParentChart)
        FParentChart->SetChart3DPercent(75);
    GetMarks()->GetCallout()->SetLength(0);
    GetMarks()->SetDrawEvery(1);
    FCircleGradient->SetVisible(true);
    DisableRotation();
    SetColorEachPoint(IsEnabled);
}

// The flat picture is drawn as a true circle and the 3D one may be an ellipse. SetCircled reaches
// all series of the same class on the chart and also clears their custom radii.
void TPieSeries::GalleryChanged3D(bool Is3D)
{
    DisableRotation();
    SetCircled(!Is3D);
}

// ---- The unit's gallery registration ----------------------------------------------------------

void RegisterTeeStandardSeries()
{
    // Each call passes a class and the address of its caption, so no series is created here. A new
    // standard series type needs its own line to be registered with these.
    RegisterTeeSeries(TLineSeries::StaticClass(), &TeeMsg_GalleryLine);
    RegisterTeeSeries(TBarSeries::StaticClass(), &TeeMsg_GalleryBar);
    RegisterTeeSeries(THorizBarSeries::StaticClass(), &TeeMsg_GalleryHorizBar);
    RegisterTeeSeries(TAreaSeries::StaticClass(), &TeeMsg_GalleryArea);
    RegisterTeeSeries(TPointSeries::StaticClass(), &TeeMsg_GalleryPoint);
    RegisterTeeSeries(TPieSeries::StaticClass(), &TeeMsg_GalleryPie, &TeeMsg_GalleryStandard, 1);
    RegisterTeeSeries(TFastLineSeries::StaticClass(), &TeeMsg_GalleryFastLine);
    RegisterTeeSeries(THorizLineSeries::StaticClass(), &TeeMsg_GalleryHorizLine,
                      &TeeMsg_GalleryStandard, 1);
    RegisterTeeSeries(THorizAreaSeries::StaticClass(), &TeeMsg_GalleryHorizArea,
                      &TeeMsg_GalleryStandard, 1);
}
