// Axes and series drawn by the test panel: label runs, ticks and grids,
// date labels before 1900, logarithmic labels kept apart, also over a base
// close to 1, the visible range of a series, values that are no ordinary
// numbers, one paint per invalidation, and the whole chart on a form in 2D
// and 3D.

#include "EngineTestSupport.h"
#include "platform/controls/TestHarness.h"
#include "platform/rtl/SysUtils.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <thread>

namespace {

std::vector<double> ItemValues(TChartAxis* Axis)
{
    std::vector<double> values;
    for (Integer i = 0; i < Axis->GetItems().Count(); ++i)
        values.push_back(Axis->GetItems().Get(i)->GetValue());
    return values;
}

// Ends the test program when the work it guards outlasts Seconds: a loop
// that never ends fails the run instead of holding it until its time-out.
class TDeadline {
public:
    explicit TDeadline(int Seconds)
        : FWatch([this, Seconds] {
              std::unique_lock lock(FMutex);
              if (FDone.wait_for(lock, std::chrono::seconds(Seconds), [this] { return FFinished; }))
                  return;
              std::fprintf(stderr, "not finished within %d s\n", Seconds);
              std::_Exit(EXIT_FAILURE);
          })
    {
    }
    ~TDeadline()
    {
        {
            std::lock_guard lock(FMutex);
            FFinished = true;
        }
        FDone.notify_one();
        FWatch.join();
    }

private:
    std::mutex FMutex;
    std::condition_variable FDone;
    bool FFinished = false;
    std::thread FWatch; // last: it starts once the rest is there
};

class AxisDrawing : public TEngineFixture {
protected:
    static TColor PixelOf(TBitmap* Bitmap, Integer X, Integer Y)
    {
        const auto* row = static_cast<const Byte*>(Bitmap->GetScanLine(Y));
        const Byte* p = row + 3 * X;
        return static_cast<TColor>(RGB(p[2], p[1], p[0]));
    }
    static Integer CountInColumn(TBitmap* Bitmap, Integer X, TColor Color)
    {
        Integer count = 0;
        for (Integer y = 0; y < Bitmap->GetHeight(); ++y)
            count += PixelOf(Bitmap, X, y) == Color;
        return count;
    }
};

} // namespace

TEST_F(AxisDrawing, ValueLabelsRunFromTheMaximumDown)
{
    AddSeries<TTestPointSeries>({{0, 3}, {1, 97}});
    TChartAxis* left = Panel->GetLeftAxis();
    left->SetDesiredIncrement(10);
    struct Case {
        double Min;
        double Max;
        std::vector<double> Labels;
    };
    const Case cases[] = {
        {0, 100, {100, 90, 80, 70, 60, 50, 40, 30, 20, 10, 0}},
        {3, 97, {90, 80, 70, 60, 50, 40, 30, 20, 10}},
    };
    for (const Case& c : cases) {
        left->SetMinMax(c.Min, c.Max);
        Panel->Picture();
        EXPECT_EQ(ItemValues(left), c.Labels) << c.Min;
        EXPECT_EQ(left->GetTickPositions().size(), c.Labels.size());
        EXPECT_TRUE(left->GetItems().GetAutomatic());
    }
    left->SetLabelStyle(talNone);
    Panel->Picture();
    EXPECT_TRUE(left->GetTickPositions().empty()) << "no labels, no ticks";
}

TEST_F(AxisDrawing, LogarithmicAxisHasDecadesAndMinorTicks)
{
    AddSeries<TTestPointSeries>({{1, 1}, {1000, 2}})->SetSeriesColor(clBlack);
    TChartAxis* bottom = Panel->GetBottomAxis();
    bottom->SetLogarithmic(true);
    bottom->SetMinMax(1, 1000);
    bottom->GetMinorGrid()->SetColor(clRed);
    bottom->GetMinorGrid()->SetVisible(true);
    bottom->GetGrid()->SetVisible(false);
    auto picture = Panel->Picture();
    EXPECT_EQ(ItemValues(bottom), (std::vector<double>{1, 10, 100, 1000}));
    for (double minor : {3.25, 5.5, 7.75, 32.5})
        EXPECT_GT(CountInColumn(picture.get(), bottom->CalcXPosValue(minor), clRed), 50) << minor;
    EXPECT_EQ(CountInColumn(picture.get(), bottom->CalcXPosValue(4.4), clRed), 0);
    Integer red = 0;
    for (Integer x = bottom->GetEndPixel(); x < picture->GetWidth(); ++x)
        red += CountInColumn(picture.get(), x, clRed);
    EXPECT_EQ(red, 0) << "none above 1000";
}

std::vector<String> ItemTexts(TChartAxis* Axis)
{
    std::vector<String> texts;
    for (Integer i = 0; i < Axis->GetItems().Count(); ++i)
        texts.push_back(Axis->GetItems().Get(i)->GetText());
    return texts;
}

// A base close to 1 grows the label step by a hair a round: 1.0000000001
// over 1 .. 1000 never finished drawing, 1.000001 over 1 .. 1e300 took
// seconds and labelled only the powers up to 1.01. The drawing ends, and
// its labels, apart, reach over the range.
TEST_F(AxisDrawing, LogarithmicBaseCloseToOne)
{
    AddSeries<TTestPointSeries>({{1, 1}, {2, 1000}});
    TChartAxis* left = Panel->GetLeftAxis();
    left->SetLogarithmic(true);
    const struct {
        double Base;
        double Max;
    } cases[] = {{1.000001, 1e300}, {1.0000000001, 1000}, {1.0000000001, 1e300}};
    const TDeadline deadline(120);
    for (const auto& c : cases) {
        SCOPED_TRACE(FloatToStr(c.Base) + " to " + FloatToStr(c.Max));
        left->SetLogarithmicBase(c.Base);
        left->SetMinMax(1, c.Max);
        Panel->Picture();
        const std::vector<double> labels = ItemValues(left);
        ASSERT_GE(labels.size(), 3u);
        for (const double v : labels) {
            EXPECT_GE(v, 1);
            EXPECT_LE(v, c.Max * (1 + 1e-12));
        }
        EXPECT_GT(*std::max_element(labels.begin(), labels.end()), std::sqrt(c.Max));
        const std::vector<Integer>& ticks = left->GetTickPositions();
        for (std::size_t i = 1; i < ticks.size(); ++i)
            EXPECT_GE(std::abs(ticks[i] - ticks[i - 1]), 12) << i;
    }
}

// Dates before 30 December 1899 are negative values: their labels were
// empty, so an axis from 1700 to 1950 labelled only the years from 1900.
// Every date the platform formats (years 1 to 9999) has its label.
TEST_F(AxisDrawing, DateLabelsForEveryYearOfTheCalendar)
{
    auto* series = AddSeries<TTestPointSeries>({{EncodeDate(1700, 1, 1), 1}, {0, 2}});
    series->GetXValues()->SetDateTime(true);
    TChartAxis* bottom = Panel->GetBottomAxis();
    bottom->SetDateTimeFormat("yyyy");
    struct Case {
        TDateTime Min;
        TDateTime Max;
        std::vector<String> Labels;
    };
    const Case cases[] = {
        {EncodeDate(1700, 1, 1),
         EncodeDate(1950, 1, 1),
         {"1931", "1899", "1868", "1836", "1804", "1772", "1740", "1708"}},
        {EncodeDate(1, 1, 1),
         EncodeDate(300, 1, 1),
         {"0269", "0237", "0205", "0173", "0141", "0109", "0077", "0045", "0013"}},
        {EncodeDate(9800, 1, 1),
         EncodeDate(9999, 12, 31),
         {"9990", "9958", "9926", "9894", "9862", "9830"}},
        {EncodeDate(1899, 12, 25),
         EncodeDate(1900, 1, 4),
         {"1900", "1900", "1900", "1900", "1899", "1899", "1899", "1899", "1899", "1899", "1899"}},
    };
    for (const Case& c : cases) {
        bottom->SetMinMax(c.Min, c.Max);
        Panel->Picture();
        EXPECT_EQ(ItemTexts(bottom), c.Labels) << c.Min;
    }
}

// A logarithmic axis skips the labels that would overlap, as the linear
// axis does: forty decades on 400 pixels were forty labels one over the
// other. Every decade where they fit; otherwise the multiples of a 1-2-5
// step of decades, at least a label and its separation apart. The top
// decade keeps its label: powers multiplied up one by one overshot it
// (1e20, 1e100, 1e300; 1e126 computed from its exponent is a unit above).
TEST_F(AxisDrawing, LogarithmicLabelsStayApart)
{
    AddSeries<TTestPointSeries>({{1, 1e-20}, {2, 1}, {3, 1e20}});
    TChartAxis* left = Panel->GetLeftAxis();
    TChartAxis* bottom = Panel->GetBottomAxis();
    left->SetLogarithmic(true);
    bottom->SetLogarithmic(true);
    struct Case {
        TChartAxis* Axis;
        double Min;
        double Max;
        std::vector<double> Powers; // of the labelled values
    };
    const Case cases[] = {
        {left, 1, 1000, {0, 1, 2, 3}},
        {left, 1e-20, 1e20, {-20, -15, -10, -5, 0, 5, 10, 15, 20}},
        {left, 1e-100, 1e100, {-100, -80, -60, -40, -20, 0, 20, 40, 60, 80, 100}},
        {left,
         1e-300,
         1e300,
         {-300, -250, -200, -150, -100, -50, 0, 50, 100, 150, 200, 250, 300}},
        {left, 1e116, 1e126, {116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126}},
        {bottom, 1, 1e6, {0, 2, 4, 6}},
        {bottom, 1e-20, 1e20, {-20, 0, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(String(c.Axis == left ? "left " : "bottom ") + FloatToStr(c.Max));
        left->SetMinMax(1, 1000);
        bottom->SetMinMax(1, 1000);
        c.Axis->SetMinMax(c.Min, c.Max);
        Panel->Picture();
        std::vector<double> powers;
        for (const double v : ItemValues(c.Axis))
            powers.push_back(std::nearbyint(std::log10(v)));
        EXPECT_EQ(powers, c.Powers);
        // Less than the height of any label: those that overlapped stood
        // 6 pixels apart or less.
        const std::vector<Integer>& ticks = c.Axis->GetTickPositions();
        for (std::size_t i = 1; i < ticks.size(); ++i)
            EXPECT_GE(std::abs(ticks[i] - ticks[i - 1]), 12) << i;
    }
}

TEST_F(AxisDrawing, GridEveryOtherTickOrBetweenThem)
{
    AddSeries<TTestPointSeries>({{0, 0}, {1, 100}});
    TChartAxis* left = Panel->GetLeftAxis();
    left->SetMinMax(0, 100);
    left->SetDesiredIncrement(10);
    left->GetGrid()->SetStyle(psSolid);
    left->GetGrid()->SetColor(clBlue);
    left->GetGrid()->SetDrawEvery(2);
    auto every = Panel->Picture();
    const auto& ticks = left->GetTickPositions();
    ASSERT_EQ(ticks.size(), 11u);
    const Integer x = (Panel->GetChartRect().Left + Panel->GetChartRect().Right) / 2 + 7;
    EXPECT_EQ(PixelOf(every.get(), x, ticks[2]), clBlue);
    EXPECT_NE(PixelOf(every.get(), x, ticks[3]), clBlue);
    left->GetGrid()->SetCentered(true);
    auto centred = Panel->Picture();
    EXPECT_EQ(PixelOf(centred.get(), x, (ticks[1] + ticks[2]) / 2), clBlue);
    EXPECT_NE(PixelOf(centred.get(), x, ticks[2]), clBlue);
}

TEST_F(AxisDrawing, VisibleRangeFollowsTheAxis)
{
    std::vector<std::pair<double, double>> points;
    for (Integer i = 0; i < 10; ++i)
        points.push_back({i, i});
    auto* marks = AddSeries<TTestPointSeries>(points);
    auto* line = AddSeries<TTestLineSeries>(points);
    TChartAxis* bottom = Panel->GetBottomAxis();
    struct Case {
        double Min;
        double Max;
        Integer First;
        Integer Last;
        Integer LineLast;
    };
    const Case cases[] = {{2.5, 6.5, 3, 6, 7}, {-5, 20, 0, 9, 9}, {20, 30, -1, -1, -1}};
    for (const Case& c : cases) {
        bottom->SetMinMax(c.Min, c.Max);
        marks->Drawn.clear();
        Panel->Picture();
        EXPECT_EQ(marks->GetFirstVisible(), c.First) << c.Min;
        EXPECT_EQ(marks->GetLastVisible(), c.Last) << c.Min;
        EXPECT_EQ(line->GetLastVisible(), c.LineLast) << c.Min;
        EXPECT_EQ(marks->Drawn.size(), static_cast<std::size_t>(marks->VisibleCount()));
    }
    Integer notified = 0;
    marks->BeforeDrawValues = [&](TObject*) { ++notified; };
    Panel->Picture();
    EXPECT_EQ(notified, 0) << "nothing visible, nothing told";

    marks->SetVisibleByAxis(false);
    Panel->Picture();
    EXPECT_EQ(marks->VisibleCount(), 10);
    bottom->SetMinMax(0, 9);
    bottom->SetInverted(true);
    marks->Drawn.clear();
    Panel->Picture();
    EXPECT_EQ(marks->Drawn.front(), 9) << "an inverted axis draws from the last point";
}

TEST_F(AxisDrawing, LabelsFromTheUsersEventOrTheSeriesTexts)
{
    auto* series = AddSeries<TTestPointSeries>({{0, 0}, {1, 100}});
    TChartAxis* left = Panel->GetLeftAxis();
    left->SetMinMax(0, 100);
    left->SetDesiredIncrement(25);
    Panel->OnGetNextAxisLabel = [](TChartAxis*, Integer, double&, bool& Stop) { Stop = true; };
    Panel->Picture();
    EXPECT_EQ(ItemValues(left), (std::vector<double>{100, 75, 50, 25, 0})) << "stopped at once";
    Panel->OnGetNextAxisLabel = [](TChartAxis*, Integer Index, double& Value, bool& Stop) {
        Stop = false;
        Value = Index * 30.0;
    };
    Panel->Picture();
    EXPECT_EQ(ItemValues(left), (std::vector<double>{0, 30, 60, 90})) << "until out of range";
    Panel->OnGetNextAxisLabel = TAxisOnGetNextLabel();

    series->SetXLabel(0, "first");
    series->SetXLabel(1, "second");
    Panel->Picture();
    TChartAxis* bottom = Panel->GetBottomAxis();
    ASSERT_EQ(bottom->GetItems().Count(), 2);
    EXPECT_EQ(bottom->GetItems().Get(1)->GetText(), "second");
}

// Series labels one label width apart touch: the second is skipped while a
// separation is asked for, the first label's share of it included.
TEST_F(AxisDrawing, SeriesLabelsKeepTheirSeparation)
{
    auto* series = AddSeries<TTestPointSeries>({{0, 5}});
    TChartAxis* bottom = Panel->GetBottomAxis();
    bottom->SetMinMax(0, 100);
    Panel->GetLeftAxis()->SetMinMax(0, 10);
    Panel->Picture();
    Panel->MeasureOn(Measure.get());
    Panel->GetCanvas3D()->AssignFont(bottom->GetLabelsFont());
    const Integer w = Panel->GetCanvas3D()->TextWidth(String("0"));
    ASSERT_EQ(Panel->GetCanvas3D()->TextWidth(String("2")), w);
    const Integer start = bottom->CalcPosValue(10);
    struct Case {
        const char* Name;
        Integer Spacing;
        Integer Separation;
        std::vector<String> Drawn;
    };
    const Case cases[] = {
        {"touching", w, 10, {"0", "4"}},
        {"a pixel apart", w + 1, 10, {"0", "4"}},
        {"apart by the separation", (w * 12 + 9) / 10 + 1, 10, {"0", "2", "4"}},
        {"no separation", w, 0, {"0", "2", "4"}},
    };
    for (const Case& c : cases) {
        series->Clear();
        for (Integer i = 0; i < 3; ++i) {
            const double x = bottom->CalcPosPoint(start + i * c.Spacing);
            series->AddXY(x, 5);
            series->SetXLabel(i, IntToStr(2 * i));
            ASSERT_EQ(bottom->CalcPosValue(x), start + i * c.Spacing) << c.Name;
        }
        bottom->SetLabelsSeparation(c.Separation);
        Panel->Picture();
        std::vector<String> drawn;
        for (Integer i = 0; i < bottom->GetItems().Count(); ++i)
            drawn.push_back(bottom->GetItems().Get(i)->GetText());
        EXPECT_EQ(drawn, c.Drawn) << c.Name << ", labels " << w << " pixels wide";
    }
}

// A point's label is the first series' non-empty text, as the label event
// leaves it; the event may empty a label, and the next series' then shows.
TEST_F(AxisDrawing, SeriesLabelsTakeTheFirstTextTheEventLeaves)
{
    auto* first = AddSeries<TTestPointSeries>({{10, 5}, {50, 5}, {90, 5}});
    auto* second = AddSeries<TTestPointSeries>({{10, 6}, {50, 6}, {90, 6}});
    Panel->GetBottomAxis()->SetMinMax(0, 100);
    Panel->GetLeftAxis()->SetMinMax(0, 10);
    first->SetXLabel(0, "a");
    first->SetXLabel(2, "c");
    second->SetXLabel(0, "x");
    second->SetXLabel(1, "y");
    second->SetXLabel(2, "z");
    struct Case {
        const char* Name;
        TAxisOnGetLabel Event;
        std::vector<String> Drawn;
    };
    const Case cases[] = {
        {"no event", nullptr, {"a", "y", "c"}},
        {"event edits", [](TChartAxis*, TChartSeries*, Integer, String& Text) { Text += "!"; },
         {"a!", "!", "c!"}},
        {"event empties the first series'",
         [first](TChartAxis*, TChartSeries* Series, Integer, String& Text) {
             if (Series == first)
                 Text.clear();
         },
         {"x", "y", "z"}},
    };
    for (const Case& c : cases) {
        Panel->OnGetAxisLabel = c.Event;
        Panel->Picture();
        std::vector<String> drawn;
        for (Integer i = 0; i < Panel->GetBottomAxis()->GetItems().Count(); ++i)
            drawn.push_back(Panel->GetBottomAxis()->GetItems().Get(i)->GetText());
        EXPECT_EQ(drawn, c.Drawn) << c.Name;
    }
    Panel->OnGetAxisLabel = nullptr;
}

// An axis ends with the canvas background opaque; the next axis' labels
// must not paint boxes of the device's background colour (white) over a
// grey panel and over their neighbours.
TEST_F(AxisDrawing, LabelsLeaveTheBackgroundAsItWas)
{
    AddSeries<TTestPointSeries>({{0, 0}, {10, 100}});
    Panel->SetColor(clSilver);
    auto picture = Panel->Picture();
    ASSERT_GT(Panel->GetLeftAxis()->GetItems().Count(), 2);
    ASSERT_GT(Panel->GetBottomAxis()->GetItems().Count(), 2);
    const TRect plot = Panel->GetChartRect();
    Integer white = 0;
    for (Integer x = 0; x < picture->GetWidth(); ++x)
        for (Integer y = 0; y < picture->GetHeight(); ++y)
            white += (x < plot.Left - 2 || y > plot.Bottom + 2) &&
                     PixelOf(picture.get(), x, y) == clWhite;
    EXPECT_EQ(white, 0) << "white pixels beside and below the plot";
}

TEST_F(AxisDrawing, CustomDrawKeepsTheAxisOwnRange)
{
    AddSeries<TTestPointSeries>({{0, 0}, {1, 100}});
    TChartAxis* left = Panel->GetLeftAxis();
    Panel->Picture();
    const double minimum = left->GetMinimum();
    const double maximum = left->GetMaximum();
    auto picture = std::make_unique<TBitmap>();
    picture->SetPixelFormat(pf24bit);
    picture->SetSize(400, 300);
    Panel->GetCanvas3D()->SetCanvas(picture->GetCanvas());
    left->CustomDrawMinMax(30, 10, 40, true, -5, 5, 1);
    EXPECT_EQ(ItemValues(left).front(), 5) << "drawn with the given range";
    EXPECT_EQ(left->GetMinimum(), minimum);
    EXPECT_EQ(left->GetMaximum(), maximum);
    EXPECT_EQ(left->GetIncrement(), 0);
    EXPECT_TRUE(left->GetAutomatic());
}

// Values from outside reach the chart through AddY: no drawing may raise or
// loop forever on them.
TEST_F(AxisDrawing, UnusualValuesDrawWithoutFault)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<std::vector<double>> sets = {
        {nan, inf, -inf, 1e308, 5e-324, 1},
        {1e308, 1e308},
        {1e308, -1e308},
        {5e-324, 1e-323},
        {nan},
        {1, nan, 3},
        {-inf, 2},
    };
    for (bool log : {false, true})
        for (const auto& values : sets) {
            auto* series = AddSeries<TTestLineSeries>({});
            for (double v : values)
                series->AddY(v);
            Panel->GetLeftAxis()->SetLogarithmic(false);
            if (log)
                Panel->GetRightAxis()->SetLogarithmic(true);
            series->SetVertAxis(log ? aRightAxis : aLeftAxis);
            for (bool round : {false, true}) {
                Panel->GetLeftAxis()->SetMaximumRound(round);
                Panel->GetLeftAxis()->SetMinimumRound(round);
                EXPECT_NO_THROW(Panel->Picture()) << values.size() << " log " << log;
            }
            delete series;
        }
}

// Ceil and Floor of 32 bits used to raise inside the paint once the limit
// divided by a tiny increment left their range.
TEST_F(AxisDrawing, RoundedLimitsOfANarrowRangeFarFromZero)
{
    auto* series = AddSeries<TTestLineSeries>({});
    series->AddY(1000000);
    series->AddY(1000000.0001);
    TChartAxis* left = Panel->GetLeftAxis();
    left->SetMaximumRound(true);
    left->SetMinimumRound(true);
    EXPECT_NO_THROW(Panel->Picture());
    EXPECT_GE(left->GetWorkMaximum(), 1000000.0001);
    EXPECT_LE(left->GetWorkMinimum(), 1000000);
    EXPECT_LT(left->GetWorkRange(), 0.001);
}

// CalcIncrement sets Increment to 1 and back through the repainting setter
// while the axis draws: that must not queue a second paint.
TEST_F(AxisDrawing, OnePaintPerInvalidation)
{
    TTestHarness harness;
    AddSeries<TTestPointSeries>({{0, 0}, {1, 100}, {2, 50}});
    Form->SetBounds(10, 10, 420, 340);
    Panel->SetParent(Form);
    Form->Show();
    harness.ProcessMessages();
    Panel->Draws = 0;
    Panel->Invalidate();
    harness.ProcessMessages();
    harness.ProcessMessages();
    EXPECT_EQ(Panel->Draws, 1);
    EXPECT_EQ(Panel->GetLeftAxis()->GetIncrement(), 0);
}

namespace {

// The chart of the end-to-end pictures: a joining series over ten days on
// the left and bottom axes, a second on the inverted top axis and the
// logarithmic right axis.
class WholeChart : public TEngineFixture {
protected:
    void SetUp() override
    {
        TEngineFixture::SetUp();
        Form->SetBounds(40, 40, 660, 500);
        Form->SetCaption("Chart engine");
        Panel->SetParent(Form);
        Panel->SetBounds(0, 0, 640, 460);
        Days = AddSeries<TTestLineSeries>({});
        Days->GetXValues()->SetDateTime(true);
        for (Integer i = 0; i <= 40; ++i)
            Days->AddXY(45292 + i * 0.25, 50 + 40 * std::sin(i * 0.3));
        Days->SetSeriesColor(clBlue);
        Log = AddSeries<TTestLineSeries>({});
        for (Integer i = 0; i <= 30; ++i)
            Log->AddXY(i, std::pow(10.0, i / 10.0));
        Log->SetSeriesColor(clRed);
        Log->SetHorizAxis(aTopAxis);
        Log->SetVertAxis(aRightAxis);

        TChartAxis* left = Panel->GetLeftAxis();
        left->GetTitle()->SetCaption("Displacement");
        left->GetGrid()->SetVisible(true);
        TChartAxis* right = Panel->GetRightAxis();
        right->SetLogarithmic(true);
        right->SetMinMax(1, 1000);
        right->GetMinorTicks()->SetColor(clRed);
        right->SetMinorTickLength(4);
        right->GetGrid()->SetVisible(false);
        TChartAxis* top = Panel->GetTopAxis();
        top->SetInverted(true);
        top->SetLabelsAngle(90);
        top->SetLabelsAlternate(true);
        top->GetGrid()->SetVisible(false);
        Panel->GetBottomAxis()->SetMinMax(45292, 45302);
        Panel->GetBottomAxis()->GetTitle()->SetCaption("Date");
    }
    void UseRotated3D()
    {
        Panel->SetView3D(true);
        Panel->GetView3DOptions()->SetOrthogonal(false);
        Panel->GetView3DOptions()->SetRotation(335);
        Panel->GetView3DOptions()->SetElevation(345);
        Panel->GetView3DOptions()->SetPerspective(15);
        Panel->GetView3DOptions()->SetZoom(85);
        for (TChartAxis* axis : {Panel->GetLeftAxis(), Panel->GetBottomAxis(),
                                 Panel->GetRightAxis(), Panel->GetTopAxis()}) {
            axis->GetAxis()->SetLineMode(lmCylinder);
            axis->GetAxis()->SetWidth(3);
            axis->GetAxis()->SetColor(clGray);
        }
    }

    TTestHarness Harness;
    TTestLineSeries* Days = nullptr;
    TTestLineSeries* Log = nullptr;
};

} // namespace

TEST_F(WholeChart, DrawsAllFourAxesIn2DAnd3D)
{
    Form->Show();
    Harness.ProcessMessages();
    Harness.SaveCapture(Panel, EngineCaptureName("chart-engine-2d.png"));
    EXPECT_EQ(ItemValues(Panel->GetRightAxis()), (std::vector<double>{1, 10, 100, 1000}));
    const auto& dates = Panel->GetBottomAxis()->GetItems();
    ASSERT_GT(dates.Count(), 2);
    EXPECT_EQ(dates.Get(dates.Count() - 1)->GetText(), "2024-1-1");
    EXPECT_GT(Panel->GetTopAxis()->GetItems().Count(), 3);
    auto picture = Harness.Capture(Panel);
    Integer blue = 0;
    Integer red = 0;
    for (Integer y = 0; y < picture->GetHeight(); ++y)
        for (Integer x = 0; x < picture->GetWidth(); ++x) {
            const TColor c = picture->GetCanvas()->GetPixel(x, y);
            blue += c == clBlue;
            red += c == clRed;
        }
    EXPECT_GT(blue, 300) << "the joined series";
    EXPECT_GT(red, 300) << "the logarithmic series and the minor ticks";

    UseRotated3D();
    Harness.ProcessMessages();
    Harness.SaveCapture(Panel, EngineCaptureName("chart-engine-3d.png"));
    EXPECT_EQ(ItemValues(Panel->GetRightAxis()), (std::vector<double>{1, 10, 100, 1000}));
}

// The chart on a real display (STATION_SCREENSHOT names a file to keep the
// screen in; STATION_SCREENSHOT_3D=1 rotates it).
using WholeChartRealDisplayTest = WholeChart;

TEST_F(WholeChartRealDisplayTest, ShownInARealWindow)
{
    STATION_REQUIRE_REAL_DISPLAY();
    if (std::getenv("STATION_SCREENSHOT_3D"))
        UseRotated3D();
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    EXPECT_GE(Panel->Draws, 1);
    EXPECT_EQ(display.ScreenDifference(Form), 0) << "the screen shows the form as drawn";
    display.SaveScreen(ScreenshotPath());
    Harness.SaveCapture(Panel, ScreenshotPath(".panel.png"));
}

// A logarithmic base close to 1 on the screen: the window shows the chart
// with its right axis labelled over the range (the drawing never finished).
using LogBaseRealDisplayTest = WholeChart;

TEST_F(LogBaseRealDisplayTest, ShownWithItsLabels)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TChartAxis* right = Panel->GetRightAxis();
    right->SetLogarithmicBase(1.0000000001);
    const TDeadline deadline(120);
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    EXPECT_EQ(display.ScreenDifference(Form), 0) << "the screen shows the form as drawn";
    display.SaveScreen(ScreenshotPath());
    const std::vector<double> labels = ItemValues(right);
    ASSERT_GE(labels.size(), 3u);
    EXPECT_GT(*std::max_element(labels.begin(), labels.end()), std::sqrt(1000.0));
    // Their texts on the screen, beyond the ticks.
    const auto shown = display.Grab(Panel);
    const Integer from = right->GetLinePos() + right->GetTickLength() + 2;
    Integer dark = 0;
    for (Integer y = right->GetStartPixel(); y <= right->GetEndPixel(); ++y)
        for (Integer x = from; x < shown->GetWidth(); ++x)
            dark += ColorToRGB(shown->GetCanvas()->GetPixel(x, y)) == clBlack;
    EXPECT_GT(dark, 20 * static_cast<Integer>(labels.size()));
}
