// Axes: the model and its setters, range and increments, geometry and the
// value-to-pixel conversion, label texts and styles.

#include "EngineTestSupport.h"
#include "chart/Teeconst.h"
#include "platform/rtl/Format.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace {

// Fixture for the axis tests; Place does the layout by hand that a drawing pass would do, so pixel
// results can be worked out from the plot and range alone.
class Axes : public TEngineFixture {
protected:
    // Lays the axis out along a plot of the given extent and range.
    void Place(TChartAxis* Axis, TRect Plot, double Min, double Max)
    {
        // The rectangle comes first because the axis takes its start and end pixels from it.
        // SetMinMax also switches the axis to fixed limits, so series on the panel do not alter
        // the range, and AdjustMaxMin then turns those limits into the working range that the
        // conversions use.
        Panel->SetChartRect(Plot);
        Panel->ReCalcWidthHeight();
        Axis->SetMinMax(Min, Max);
        Axis->InternalCalcPositions();
        Axis->AdjustMaxMin();
    }
};

// Returns an empty string when the call throws nothing, so comparing with an expected message also
// fails if the setter accepts the value. Only Exception and its descendants are caught; anything
// else ends the test.
template <class F> String MessageOf(F Call)
{
    try {
        Call();
    } catch (const Exception& e) {
        return e.GetMessage();
    }
    return "";
}

} // namespace

TEST_F(Axes, PanelMakesSixStandardAxesOutsideTheCollection)
{
    EXPECT_EQ(Panel->GetAxes()->Count(), 6);
    EXPECT_EQ(Panel->GetCustomAxes()->GetCount(), 0);
    EXPECT_TRUE(Panel->GetLeftAxis()->GetAutomatic());
    EXPECT_EQ(Panel->GetLeftAxis()->GetLogarithmicBase(), 10);
    EXPECT_EQ(Panel->GetLeftAxis()->GetTitle()->GetAngle(), 90);
    EXPECT_EQ(Panel->GetRightAxis()->GetTitle()->GetAngle(), 270);
    EXPECT_EQ(Panel->GetTopAxis()->GetZPosition(), 100);
    EXPECT_TRUE(Panel->GetDepthAxis()->GetIsDepth());
    EXPECT_FALSE(Panel->GetDepthAxis()->GetVisible());
    // Constructing the axis with the panel is enough to enter it in the custom collection; no
    // separate add is needed.
    auto* custom = new TChartAxis(Panel);
    EXPECT_EQ(Panel->GetCustomAxes()->GetCount(), 1);
    EXPECT_TRUE(custom->IsCustom());
    EXPECT_FALSE(Panel->GetLeftAxis()->IsCustom());
}

TEST_F(Axes, SettersCheckTheirValues)
{
    TChartAxis* axis = Panel->GetLeftAxis();
    // The two crossing cases are measured against this range: 150 lies above 100 and -1 lies below
    // 0.
    axis->SetMinMax(0, 100);
    struct Case {
        const char* Name;
        std::function<void()> Call;
        String Message;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Builds the expected text from the property name and the value as the message spells it, so a
    // case also checks that the right limit is blamed.
    const auto notFinite = [](const char* Limit, const char* Value) {
        return Format(TeeMsg_AxisNotFinite, {String(Limit), String(Value)});
    };
    // The cases run in turn on the same axis. Each refused call must therefore leave the state
    // alone, or the later cases and the checks after the loop would start from other values.
    const Case cases[] = {
        // An infinite limit blanked the chart: no labels, no series.
        {"infinite maximum", [&] { axis->SetMaximum(inf); }, notFinite("Maximum", "INF")},
        {"minimum no number", [&] { axis->SetMinimum(std::nan("")); }, notFinite("Minimum", "NAN")},
        {"range to infinity", [&] { axis->SetMinMax(0, inf); }, notFinite("Maximum", "INF")},
        {"range from minus infinity", [&] { axis->SetMinMax(-inf, 0); },
         notFinite("Minimum", "-INF")},
        {"range of no number", [&] { axis->SetMinMax(std::nan(""), 1); },
         notFinite("Minimum", "NAN")},
        {"minimum above maximum", [&] { axis->SetMinimum(150); }, TeeMsg_AxisMinMax},
        {"maximum below minimum", [&] { axis->SetMaximum(-1); }, TeeMsg_AxisMaxMin},
        {"base 1", [&] { axis->SetLogarithmicBase(1); }, TeeMsg_AxisLogBase},
        {"base 0", [&] { axis->SetLogarithmicBase(0); }, TeeMsg_AxisLogBase},
        {"negative increment", [&] { axis->SetDesiredIncrement(-1); }, TeeMsg_AxisIncrementNeg},
        // An infinite increment left one label; NaN ones were taken silently.
        {"infinite increment", [&] { axis->SetIncrement(inf); }, notFinite("Increment", "INF")},
        {"increment no number", [&] { axis->SetIncrement(std::nan("")); },
         notFinite("Increment", "NAN")},
        {"infinite base", [&] { axis->SetLogarithmicBase(inf); },
         notFinite("LogarithmicBase", "INF")},
        {"base no number", [&] { axis->SetLogarithmicBase(std::nan("")); },
         notFinite("LogarithmicBase", "NAN")},
        {"negative separation", [&] { axis->SetLabelsSeparation(-1); }, TeeMsg_AxisLabelSep},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageOf(c.Call), c.Message) << c.Name;
    // After all the refusals the limits, increment and base still hold what they had before the
    // loop.
    EXPECT_EQ(axis->GetMinimum(), 0);
    EXPECT_EQ(axis->GetMaximum(), 100);
    EXPECT_EQ(axis->GetIncrement(), 0);
    EXPECT_EQ(axis->GetLogarithmicBase(), 10);
    // The SetMinMax at the start cleared the automatic flag, so it is set again here. The refused
    // range must then be rejected before the setter touches that flag.
    axis->SetAutomatic(true);
    EXPECT_FALSE(MessageOf([&] { axis->SetMinMax(0, inf); }).empty());
    EXPECT_TRUE(axis->GetAutomatic()) << "a refused range leaves the axis as it was";
    // These values are accepted: a base below 1 is allowed as long as it is not 0, and a
    // separation of 0 is the lower bound. The maximum is raised to 200 before the minimum goes to
    // 150, so the limits do not cross on the way.
    axis->SetLogarithmicBase(0.5);
    axis->SetLabelsSeparation(0);
    axis->SetMaximum(200);
    axis->SetMinimum(150);
    EXPECT_EQ(axis->GetMinimum(), 150);

    // 500 is above the maximum of 200 and would otherwise be refused. A stored form may give the
    // minimum before its maximum, so the check is lifted while csReading is set.
    Panel->IncludeState(csReading);
    axis->SetMinimum(500);
    Panel->ExcludeState(csReading);
    EXPECT_EQ(axis->GetMinimum(), 500) << "the order does not matter while reading";
}

TEST_F(Axes, AutomaticFlagsAndLimits)
{
    TChartAxis* axis = Panel->GetLeftAxis();
    axis->SetAutomatic(false);
    EXPECT_FALSE(axis->GetAutomaticMinimum());
    // GetAutomatic is true only when both limits are automatic, so setting one flag is not enough.
    axis->SetAutomaticMinimum(true);
    EXPECT_FALSE(axis->GetAutomatic()) << "the maximum is still fixed";
    axis->SetAutomaticMaximum(true);
    EXPECT_TRUE(axis->GetAutomatic());

    // With csLoading set, SetAutomatic(false) must not overwrite the separate minimum flag, which
    // is still true from the steps above.
    Panel->IncludeState(csLoading);
    axis->SetAutomatic(false);
    Panel->ExcludeState(csLoading);
    EXPECT_TRUE(axis->GetAutomaticMinimum()) << "loading keeps the streamed flags";

    // Setting both limits at once puts them in order, where the single setters refuse a crossing.
    axis->SetMinMax(5, 2);
    EXPECT_EQ(axis->GetMinimum(), 2);
    EXPECT_EQ(axis->GetMaximum(), 5);
    // Equal limits are spread by 1e-10, which keeps the range from being zero. Setting a range
    // also ends automatic scaling.
    axis->SetMinMax(3, 3);
    EXPECT_EQ(axis->GetMaximum(), 3 + 1e-10);
    EXPECT_FALSE(axis->GetAutomatic());

    // Whole turns are dropped, 450 - 360 = 90, but the sign is kept: -90 is not turned into 270.
    axis->SetLabelsAngle(450);
    EXPECT_EQ(axis->GetLabelsAngle(), 90);
    axis->SetLabelsAngle(-90);
    EXPECT_EQ(axis->GetLabelsAngle(), -90);
    // A position of 0 is stored as 0.01.
    axis->SetZPosition(0);
    EXPECT_EQ(axis->GetZPosition(), 0.01);
}

TEST_F(Axes, AssignCopiesScaleAndSelectsTheConversionAgain)
{
    TChartAxis* source = Panel->GetBottomAxis();
    // The limits are made positive before the logarithmic switch, which refuses an axis with
    // negative values.
    source->SetMinMax(1, 1000);
    source->SetLogarithmic(true);
    source->SetZPosition(50);
    TChartAxis* target = Panel->GetLeftAxis();
    target->Assign(source);
    EXPECT_TRUE(target->GetLogarithmic());
    EXPECT_TRUE(target->GetHorizontal());
    EXPECT_NE(target->GetZPosition(), 50) << "ZPosition is not copied";
    // The range 1 to 1000 spans three decades over 300 pixels, so 10 lies one decade in, at 100.
    // The plot is square, so this tells the conversions apart: a vertical axis would give 300 -
    // 100 = 200, and a linear one about 3.
    Panel->SetChartRect(TRect{0, 0, 300, 300});
    target->InternalCalcPositions();
    target->AdjustMaxMin();
    EXPECT_EQ(target->CalcPosValue(10), 100) << "logarithmic and horizontal after the copy";
}

TEST_F(Axes, AFreedCustomAxisReleasesItsSeries)
{
    auto* series = AddSeries<TTestPointSeries>({{0, 1}});
    auto* custom = new TChartAxis(Panel);
    // The same axis serves both directions, so its destructor has to release two links of one
    // series.
    series->SetCustomVertAxis(custom);
    series->SetCustomHorizAxis(custom);
    EXPECT_EQ(series->GetVertAxisObject(), custom);
    // After the delete no pointer to the axis may remain in the series. Both directions fall back
    // to the standard left and bottom axes, and the panel's axis list is back to its six.
    delete custom;
    EXPECT_EQ(series->GetCustomVertAxis(), nullptr);
    EXPECT_EQ(series->GetVertAxis(), aLeftAxis);
    EXPECT_EQ(series->GetHorizAxis(), aBottomAxis);
    EXPECT_EQ(series->GetVertAxisObject(), Panel->GetLeftAxis());
    EXPECT_EQ(Panel->GetAxes()->Count(), 6);
}

TEST_F(Axes, RangeComesFromTheSeriesAndRoundsOutward)
{
    auto* series = AddSeries<TTestPointSeries>({{0, 0}, {1, 97}});
    TChartAxis* axis = Panel->GetLeftAxis();
    Panel->SetChartRect(TRect{0, 0, 400, 400});
    // The pixel extent is laid out before AdjustMaxMin, in the same order as in Place. The limits
    // stay automatic here, so they come from the series' Y values 0 and 97.
    axis->InternalCalcPositions();
    axis->SetDesiredIncrement(10);
    // Rounding takes 97 up to the next multiple of 10. It affects the working maximum only:
    // GetMaximum still reports the 97 of the data.
    axis->SetMaximumRound(true);
    axis->AdjustMaxMin();
    EXPECT_EQ(axis->GetWorkMaximum(), 100);
    EXPECT_EQ(axis->GetMaximum(), 97);
    (void)series;
}

TEST_F(Axes, IncrementsFitTheLabels)
{
    TChartAxis* axis = Panel->GetBottomAxis();
    Place(axis, TRect{0, 0, 400, 300}, 0, 100);
    // A label of 30 pixels takes 33 with its separation, so 400 pixels hold 12. 100 / 12 is about
    // 8.3, and the next 1-2-5 step is 10.
    EXPECT_EQ(axis->CalcXYIncrement(30), 10);
    // A label size of 0 gives the smallest increment, not a division by zero.
    EXPECT_EQ(axis->CalcLabelsIncrement(0), MinAxisIncrement);

    // The desired increment is a starting point. 100 / 25 makes 4 steps, which fit in room for 10
    // labels but not for 3, so it grows to 50 and makes 2.
    axis->SetDesiredIncrement(25);
    EXPECT_EQ(axis->CalcLabelsIncrement(10), 25);
    EXPECT_EQ(axis->CalcLabelsIncrement(3), 50) << "1-2-5 growth from 25";
    // Reset, so that 25 does not carry over into the date cases.
    axis->SetDesiredIncrement(0);

    // 10 days in steps of 2 would need 5 labels where 4 fit; steps of 3 need about 3.3.
    Place(axis, TRect{0, 0, 400, 300}, 0, 10);
    EXPECT_EQ(axis->CalcDateTimeIncrement(4), 3) << "10 days, room for 4 labels";
    // 3650 days in steps of three years make 3.3 steps, too many for 3 labels, while four years
    // make 2.5.
    Place(axis, TRect{0, 0, 400, 300}, 0, 3650);
    EXPECT_EQ(axis->CalcDateTimeIncrement(3), 4 * 365);

    struct Step {
        double From;
        double To;
    };
    // The result is always above the input in these cases. A value on the 1-2-5 ladder moves to
    // the next rung, and one between rungs, such as 7.69 or 120, moves up to the nearest.
    for (const Step& s : {Step{1, 2}, Step{2, 5}, Step{5, 10}, Step{0.5, 1}, Step{7.69, 10},
                          Step{120, 200}})
        EXPECT_DOUBLE_EQ(TChartAxis::NextStep(s.From), s.To) << s.From;
}

// The increment leaves every label its size plus the separation: neither the
// count of labels that fit nor the count of steps is rounded up.
TEST_F(Axes, IncrementKeepsLabelsApart)
{
    TChartAxis* axis = Panel->GetBottomAxis();
    struct Case {
        const char* Name;
        Integer Pixels;
        double Max;
        Integer LabelSize;
        double Increment;
    };
    // In the first case a label takes 45 * 1.1 = 49.5 pixels, so 130 hold 2; an increment of 5000
    // would put labels only about 38 pixels apart. In the second, 176 / 55 gives room for 3, and
    // an increment of 1 would make 3.4 steps at about 52 pixels each, so it has to be 2.
    const Case cases[] = {
        {"room for 2.6 labels holds 2", 130, 17000, 45, 10000},
        {"3.4 steps in the room of 3", 176, 3.4, 50, 2},
        {"room for 12 labels", 400, 100, 30, 10},
    };
    for (const Case& c : cases) {
        Place(axis, TRect{0, 0, c.Pixels, 300}, 0, c.Max);
        const double inc = axis->CalcXYIncrement(c.LabelSize);
        EXPECT_DOUBLE_EQ(inc, c.Increment) << c.Name;
        // Checks the spacing itself: the pixels between two labels must cover the label plus a
        // tenth of its size.
        EXPECT_GE(c.Pixels * inc / c.Max, c.LabelSize * 1.1) << c.Name;
    }
}

TEST_F(Axes, ValuesToPixelsAndBack)
{
    TChartAxis* axis = Panel->GetBottomAxis();
    // 400 pixels for a range of 100 make 4 pixels per unit, so 25 lies at 100 + 25 * 4 = 200.
    Place(axis, TRect{100, 0, 500, 300}, 0, 100);
    EXPECT_EQ(axis->CalcXPosValue(25), 200);
    // Far values are held at a fixed bound on either side, and NaN goes to the lower one.
    // Converting such doubles to an integer directly would be undefined in C++.
    EXPECT_EQ(axis->XPosValueCheck(1e12), 67108863);
    EXPECT_EQ(axis->XPosValueCheck(-1e12), -67108863);
    EXPECT_EQ(axis->XPosValueCheck(std::numeric_limits<double>::quiet_NaN()), -67108863);
    EXPECT_EQ(axis->CalcPosPoint(100), 0);
    // The way back: (300 - 100) / 4 = 50.
    EXPECT_EQ(axis->CalcPosPoint(300), 50);
    // A size is a length, so the axis start of 100 is not added: 50 * 4 = 200. Negative sizes give
    // 0.
    EXPECT_EQ(axis->CalcSizeValue(-5), 0);
    EXPECT_EQ(axis->CalcSizeValue(50), 200);
    // Inversion takes effect without a new layout, and 25 is now measured from the right end: 500
    // - 100 = 400.
    axis->SetInverted(true);
    EXPECT_EQ(axis->CalcXPosValue(25), 400);

    TChartAxis* left = Panel->GetLeftAxis();
    // Pixels grow downward, so the minimum sits at the bottom edge and 25 lies at 500 - 25 * 4 =
    // 400.
    Place(left, TRect{0, 100, 300, 500}, 0, 100);
    EXPECT_EQ(left->CalcYPosValue(25), 400);
    EXPECT_EQ(left->CalcPosPoint(100), 100) << "the top of a vertical axis is its maximum";

    Place(left, TRect{0, 100, 300, 500}, 7, 7);
    left->SetMinMax(7, 7);
    // SetMinMax would spread equal limits by 1e-10, so the working range is set directly to get a
    // width of exactly zero. InternalCalcRange must follow so that the conversion sees it; any
    // value then falls on the middle pixel and nothing is divided by zero.
    left->SetWorkRange(7, 7);
    left->InternalCalcRange();
    EXPECT_EQ(left->CalcYPosValue(123), left->GetMidPixel()) << "a zero range";

    TChartAxis* log = Panel->GetTopAxis();
    log->SetLogarithmic(true);
    // Three decades over 300 pixels put 10 at pixel 100. Zero has no logarithm and goes to the
    // start of the axis, while infinity is held at the upper bound.
    Place(log, TRect{0, 0, 300, 300}, 1, 1000);
    EXPECT_EQ(log->CalcXPosValue(10), 100);
    EXPECT_EQ(log->CalcXPosValue(0), 0);
    EXPECT_EQ(log->CalcXPosValue(std::numeric_limits<double>::infinity()), 67108863);
    TChartAxis* right = Panel->GetRightAxis();
    right->SetLogarithmic(true);
    Place(right, TRect{0, 0, 300, 300}, 1, 1000);
    // On a vertical axis the minimum end is the bottom, so a value that is not positive lands on
    // 300.
    EXPECT_EQ(right->CalcYPosValue(-5), 300);
}

// The pixel map that drawings read stands for the selected routine: the
// same pixel for every value, halves and far ones included, and it follows
// inversion, range and placement as they change.
TEST_F(Axes, PixelMapGivesTheRoutinesPixels)
{
    struct Case {
        const char* Name;
        TChartAxis* Axis;
        bool Logarithmic;
        bool Inverted;
        double Min, Max;
    };
    // Some rows use the same axis again, so the loop below sets every property it depends on
    // instead of relying on defaults.
    const Case cases[] = {
        {"bottom", Panel->GetBottomAxis(), false, false, -3, 1997},
        {"bottom inverted", Panel->GetBottomAxis(), false, true, 0, 800},
        {"left", Panel->GetLeftAxis(), false, false, 0, 100},
        {"left inverted", Panel->GetLeftAxis(), false, true, -250, 250},
        {"top logarithmic", Panel->GetTopAxis(), true, false, 1, 1000},
        {"right logarithmic inverted", Panel->GetRightAxis(), true, true, 0.5, 5e6},
        {"depth", Panel->GetDepthAxis(), false, false, 0, 4},
        {"depth inverted", Panel->GetDepthAxis(), false, true, 0, 4},
        {"zero range", Panel->GetLeftAxis(), false, false, 7, 7},
    };
    std::vector<double> values{-1e300, -5, 0, 0.25, 1e12, std::nan(""),
                               std::numeric_limits<double>::infinity()};
    // When i is a multiple of 7 the value stays an exact half or whole number; the others are
    // shifted off it. On the inverted bottom axis, with 0.5 pixels per unit, odd whole values fall
    // exactly between two pixels, which is where rounding rules would differ.
    for (Integer i = -1000; i <= 3000; ++i)
        values.push_back(i * 0.5 + (i % 7) * 0.1);
    for (const Case& c : cases) {
        TChartAxis* axis = c.Axis;
        // The axis is first laid out linear and with the opposite inversion. The later setters
        // then really change something, so a map that failed to follow them would give other
        // pixels.
        axis->SetLogarithmic(false);
        axis->SetInverted(!c.Inverted);
        Place(axis, TRect{37, 11, 437, 411}, c.Min, c.Max);
        axis->SetLogarithmic(c.Logarithmic);
        axis->SetInverted(c.Inverted);
        // The logarithmic switch comes after the layout, so the range is calculated again before
        // the map is read.
        axis->InternalCalcRange();
        const TAxisPixelMap& map = axis->GetPixelMap();
        for (const double v : values) {
            Integer x = 0, y = 0;
            // The expected pixels come from the routine called by name, chosen here by hand. A
            // depth axis has one routine for both directions.
            if (axis->GetIsDepth())
                x = y = axis->InternalCalcDepthPosValue(v);
            else if (c.Logarithmic) {
                x = axis->LogXPosValue(v);
                y = axis->LogYPosValue(v);
            } else {
                x = axis->XPosValueCheck(v);
                y = axis->YPosValueCheck(v);
            }
            // ASSERT stops at the first difference, since one broken row could otherwise report
            // thousands of values.
            ASSERT_EQ(axis->CalcXPosValue(v), x) << c.Name << " " << v;
            ASSERT_EQ(axis->CalcYPosValue(v), y) << c.Name << " " << v;
            // The <true> form of the map is only compared where the processor rounds halves to
            // even.
            if (ProcessorRoundsHalfToEven()) {
                ASSERT_EQ(map.X<true>(v), x) << c.Name << " " << v;
                ASSERT_EQ(map.Y<true>(v), y) << c.Name << " " << v;
            }
        }
    }
}

// A series' point positions are its axes' routines applied to its values,
// on every kind of axis and for values far outside it, no number included.
TEST_F(Axes, SeriesPositionsAreTheAxisRoutines)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Pairs huge, tiny, infinite and NaN values with ordinary ones, so a coordinate that is out of
    // range must not disturb the other one.
    const std::vector<std::pair<double, double>> points{
        {-1e300, 1e300},      {-5, -5},         {0, 0},        {0.25, 0.5},     {12.5, 37.5},
        {99.5, 0.125},        {500, 1e12},      {1e12, -1e12}, {2.5e-300, inf}, {inf, -inf},
        {-inf, std::nan("")}, {std::nan(""), 7}};
    auto* series = AddSeries<TChartSeries>(points);
    struct Case {
        const char* Name;
        bool Logarithmic;
        bool Inverted;
        double Min, Max;
    };
    // The narrow range puts 2000 pixels on each unit, so 0.25 lands at about -24263: far outside
    // the plot, yet not held at the bound.
    const Case cases[] = {
        {"linear", false, false, -3, 1997},
        {"linear inverted", false, true, 0, 100},
        {"narrow", false, false, 12.4, 12.6},
        {"logarithmic", true, false, 1, 1000},
        {"logarithmic inverted", true, true, 0.5, 5e6},
        {"zero range", false, false, 7, 7},
    };
    TChartAxis* h = Panel->GetBottomAxis();
    TChartAxis* v = Panel->GetLeftAxis();
    for (const Case& c : cases) {
        // Both axes get the same settings, linear first so that Place can take any limits, then
        // the row's own kind and direction.
        for (TChartAxis* axis : {h, v}) {
            axis->SetLogarithmic(false);
            Place(axis, TRect{37, 11, 437, 411}, c.Min, c.Max);
            axis->SetLogarithmic(c.Logarithmic);
            axis->SetInverted(c.Inverted);
            axis->InternalCalcRange();
        }
        // The values are read back from the series, so the comparison holds whatever order the
        // series keeps its points in.
        for (Integer i = 0; i < series->Count(); ++i) {
            const double x = series->GetXValues()->GetValue(i);
            const double y = series->GetYValues()->GetValue(i);
            // The routine is picked here from the row, while CalcXPos and CalcYPos have to pick it
            // from the axis.
            const Integer px = c.Logarithmic ? h->LogXPosValue(x) : h->XPosValueCheck(x);
            const Integer py = c.Logarithmic ? v->LogYPosValue(y) : v->YPosValueCheck(y);
            EXPECT_EQ(series->CalcXPos(i), px) << c.Name << " x " << x;
            EXPECT_EQ(series->CalcYPos(i), py) << c.Name << " y " << y;
        }
    }
}

// A pixel rounds half to even whatever rounding mode the processor is in:
// its own conversion is only taken where it is the one nearest pixel.
TEST(PixelRounding, HalvesGoToEvenInEveryProcessorMode)
{
    struct Case {
        double Value;
        Integer Pixel;
    };
    // Ties go to the even neighbour, 1.5 and 2.5 both to 2. The values just beside a tie catch
    // shortcuts: adding 0.5 to 0.49999999999999994 and cutting off the fraction would give 1.
    const Case cases[] = {
        {0.5, 0},         {1.5, 2},          {2.5, 2},       {-0.5, 0},
        {-1.5, -2},       {-2.5, -2},        {3.7, 4},       {-3.7, -4},
        {3.2, 3},         {-3.2, -3},        {1e-300, 0},    {-1e-300, 0},
        {0.49999999999999994, 0},            {2.5000000000000004, 3},
        {-2.4999999999999996, -2},           {1048575.5, 1048576},
        {-1048576.5, -1048576},              {123456.49999999999, 123456},
    };
    const int modes[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
    // The rounding mode outlives the test, so it is saved here and put back at the end.
    const int saved = std::fegetround();
    for (const int mode : modes) {
        std::fesetround(mode);
        for (const Case& c : cases) {
            // Read at run time, so no conversion is folded in the default mode.
            volatile double value = c.Value;
            // EXPECT and not ASSERT: leaving early on a failure would skip the restore below and
            // pass the changed mode on to later tests.
            EXPECT_EQ(ClampedPixel(value), c.Pixel) << c.Value << " mode " << mode;
            EXPECT_EQ(RoundPixelHalfEven(value), c.Pixel) << c.Value << " mode " << mode;
        }
    }
    std::fesetround(saved);
}

TEST_F(Axes, PlacementAcrossAndAlong)
{
    TChartAxis* bottom = Panel->GetBottomAxis();
    const TRect plot{40, 0, 440, 200};
    // 10 percent of the plot height of 200 moves the axis 20 pixels inward from its edge at 200,
    // to 180.
    bottom->SetPositionPercent(10);
    EXPECT_EQ(bottom->ApplyPosition(bottom->GetRectangleEdge(plot), plot), 180);
    // The offset across the plot is cleared before the extent along it is tested. A start of 50
    // percent gives 40 + 400 / 2 = 240, and the end stays at the right edge.
    bottom->SetPositionPercent(0);
    bottom->SetStartPosition(50);
    Panel->SetChartRect(plot);
    bottom->InternalCalcPositions();
    EXPECT_EQ(bottom->GetStartPixel(), 240);
    EXPECT_EQ(bottom->GetEndPixel(), 440);
}

TEST_F(Axes, LabelTextsAndStyles)
{
    TChartAxis* axis = Panel->GetLeftAxis();
    // The default format groups thousands and keeps at most three decimals.
    EXPECT_EQ(axis->LabelValue(1234.5), "1,234.5");
    EXPECT_EQ(axis->LabelValue(0.12345), "0.123");
    // In multi-line mode the spaces of the formatted text break lines, so "1 a b" counts as 3. A
    // closing carriage return opens no further line.
    axis->SetLabelsMultiLine(true);
    axis->SetValuesFormat("0 'a b'");
    EXPECT_EQ(TeeNumTextLines(axis->LabelValue(1)), 3);
    EXPECT_EQ(TeeNumTextLines("A\rB"), 2);
    EXPECT_EQ(TeeNumTextLines("A\r"), 1);
    EXPECT_EQ(TeeNumTextLines(""), 0);

    // Without a series there is nothing to label. Once points carry texts, the bottom axis shows
    // them, while the left axis goes on showing values.
    EXPECT_EQ(Panel->GetBottomAxis()->CalcLabelStyle(), talNone);
    auto* series = AddSeries<TTestPointSeries>({});
    series->AddY(1, "a");
    series->AddY(2, "b");
    EXPECT_EQ(Panel->GetBottomAxis()->CalcLabelStyle(), talText);
    EXPECT_EQ(Panel->GetLeftAxis()->CalcLabelStyle(), talValue);
}

TEST_F(Axes, DateLabelsOutsideTheCalendarAreEmpty)
{
    auto* series = AddSeries<TTestPointSeries>({{0, 1}, {10, 2}});
    // The axis takes its date labels from the X values of its series, so the flag is set there.
    series->GetXValues()->SetDateTime(true);
    TChartAxis* axis = Panel->GetBottomAxis();
    Place(axis, TRect{0, 0, 400, 300}, 45292, 45294);
    TRect room{0, 0, 400, 300};
    axis->CalcRect(room, true);
    EXPECT_EQ(axis->LabelValue(45292), "2024-1-1");
    EXPECT_EQ(axis->LabelValue(-1), "1899-12-29") << "before 1900, inside the calendar";
    // 700000 days are about 1916 years, which goes back past year 1 from 1899. Such values, like
    // 1e300 and NaN, give an empty label and no exception.
    EXPECT_EQ(axis->LabelValue(-700000), "") << "before year 1";
    EXPECT_EQ(axis->LabelValue(1e300), "");
    EXPECT_EQ(axis->LabelValue(std::numeric_limits<double>::quiet_NaN()), "");
}

TEST_F(Axes, LogarithmicNeedsPositiveNumbersAndNoDates)
{
    // The Y value of -5 is what makes the left axis refuse.
    auto* series = AddSeries<TTestPointSeries>({{0, -5}, {1, 5}});
    TChartAxis* left = Panel->GetLeftAxis();
    EXPECT_EQ(MessageOf([&] { left->SetLogarithmic(true); }), TeeMsg_AxisLogNotPositive);
    // The refusal must come before the flag is stored.
    EXPECT_FALSE(left->GetLogarithmic());
    series->GetXValues()->SetDateTime(true);
    EXPECT_EQ(MessageOf([&] { Panel->GetBottomAxis()->SetLogarithmic(true); }),
              TeeMsg_AxisLogDateTime);
}
