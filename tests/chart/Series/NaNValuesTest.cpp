// Values that are no number (NaN) and huge ones: in bar and fast line
// series a NaN point is drawn as a null point and counts for no extreme of
// its axes; huge finite values keep their axis labels. Every series kind,
// 2D and 3D, on linear and logarithmic axes, draws NaN and values up to the
// largest double with its value axis labelled, and an infinite value as a
// null point. Pies of sums past the largest double, and of subnormal values,
// draw as the same data scaled.

#include "SeriesTestSupport.h"

#include "chart/Chart.h"
#include "chart/Chart/Legend.h"
#include "platform/controls/TestHarness.h"
#include "platform/rtl/Math.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>

namespace {

enum class TKind { Bar, FastLine };

struct NaNCase {
    const char* Name;
    TKind Kind;
    bool View3D;
    bool Logarithmic;
    Integer NaNIndex; // where the NaN stands among 30, 50, 70, 40 (0 first)
};

class NaNValuesTest : public TSeriesFixture, public ::testing::WithParamInterface<NaNCase> {
protected:
    // The picture of the points with Hole at Index: NaN, or (Null) a null
    // point of value 50, which draws as a gap: the fast line then paints
    // nulls as gaps too.
    std::unique_ptr<TBitmap> PictureWith(bool Null)
    {
        const NaNCase& c = GetParam();
        std::vector<double> values{30, 50, 70, 40};
        values.insert(values.begin() + c.NaNIndex, Null ? 50 : std::nan(""));
        TChartSeries* series = nullptr;
        if (c.Kind == TKind::Bar)
            series = AddSeries<TBarSeries>(values);
        else {
            auto* line = AddSeries<TFastLineSeries>(values);
            if (Null) {
                line->SetIgnoreNulls(false);
                line->SetTreatNulls(tnDontPaint);
            }
            series = line;
        }
        series->SetSeriesColor(clRed);
        if (Null)
            series->SetNull(c.NaNIndex);
        Panel->SetView3D(c.View3D);
        Panel->GetLeftAxis()->SetLogarithmic(c.Logarithmic);
        auto picture = Panel->Picture();
        delete series;
        return picture;
    }
};

TEST_P(NaNValuesTest, NaNPointIsDrawnAsANullPoint)
{
    const auto expected = PictureWith(true);
    const auto drawn = PictureWith(false);
    Integer differentRows = 0;
    for (Integer y = 0; y < expected->GetHeight(); ++y)
        differentRows += std::memcmp(expected->GetScanLine(y), drawn->GetScanLine(y),
                                     static_cast<std::size_t>(expected->GetWidth()) * 3) != 0;
    EXPECT_EQ(differentRows, 0);
    EXPECT_GT(CountColor(drawn.get(), TRect{0, 0, 400, 300}, clRed), 20);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NaNValuesTest,
    ::testing::Values(NaNCase{"Bar", TKind::Bar, false, false, 2},
                      NaNCase{"BarFirst", TKind::Bar, false, false, 0},
                      NaNCase{"Bar3D", TKind::Bar, true, false, 2},
                      NaNCase{"BarLogarithmic", TKind::Bar, false, true, 2},
                      NaNCase{"Bar3DLogarithmicFirst", TKind::Bar, true, true, 0},
                      NaNCase{"FastLine", TKind::FastLine, false, false, 2},
                      NaNCase{"FastLineFirst", TKind::FastLine, false, false, 0},
                      NaNCase{"FastLineLast", TKind::FastLine, false, false, 4},
                      NaNCase{"FastLine3D", TKind::FastLine, true, false, 2},
                      NaNCase{"FastLineLogarithmic", TKind::FastLine, false, true, 2},
                      NaNCase{"FastLine3DLogarithmicFirst", TKind::FastLine, true, true, 0}),
    [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace

namespace {

struct HugeCase {
    const char* Name;
    TKind Kind;
    bool Logarithmic;
    std::vector<double> Values;
};

class HugeValuesTest : public TSeriesFixture, public ::testing::WithParamInterface<HugeCase> {};

// Dark pixels left of the plot, where the left axis writes its labels.
TEST_P(HugeValuesTest, LeftAxisKeepsItsLabels)
{
    const HugeCase& c = GetParam();
    TChartSeries* series = nullptr;
    if (c.Kind == TKind::Bar)
        series = AddSeries<TBarSeries>(c.Values);
    else
        series = AddSeries<TFastLineSeries>(c.Values);
    series->GetMarks()->SetVisible(false);
    Panel->GetLeftAxis()->SetLogarithmic(c.Logarithmic);
    const auto picture = Panel->Picture();
    TChartAxis* left = Panel->GetLeftAxis();
    const TRect labels{0, left->GetStartPixel(), left->GetLinePos() - left->GetTickLength() - 1,
                       left->GetEndPixel() + 1};
    ASSERT_GT(labels.Right, 0);
    EXPECT_GT(CountColor(picture.get(), labels, clBlack), 20);
    TTestHarness harness;
    Form->Show();
    harness.ProcessMessages();
    harness.SaveCapture(Panel, SeriesCaptureName((std::string("huge-") + c.Name + ".png").c_str()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HugeValuesTest,
    ::testing::Values(HugeCase{"Bar", TKind::Bar, false, {-1e300, 0, 1e300}},
                      HugeCase{"FastLine", TKind::FastLine, false, {-1e300, 5, 1e300}},
                      HugeCase{"FastLineUp", TKind::FastLine, false, {0, 1e300}},
                      HugeCase{"FastLineLogarithmic", TKind::FastLine, true, {1e-300, 1e300}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace

namespace {

enum class TSeriesKind { Pie, Bar, HorizBar, Line, Point, Area, FastLine, HorizLine, HorizArea };

const char* KindName(TSeriesKind Kind)
{
    static const char* const names[] = {"Pie",  "Bar",      "HorizBar",  "Line",     "Point",
                                        "Area", "FastLine", "HorizLine", "HorizArea"};
    return names[static_cast<int>(Kind)];
}

// Values from outside: NaN among ordinary ones, or huge finite ones (1e300
// held; from 1e306 to the largest double labels and series were lost).
struct TOddValues {
    const char* Name;
    std::vector<double> Values;
};

const double Largest = std::numeric_limits<double>::max();

const TOddValues OddValues[] = {
    {"NaN", {30, std::nan(""), 20, 40}},
    {"Large", {1, 1e300, 1}},
    {"LargeNegative", {1, -1e300, 1}},
    {"Huge", {1, 1e306, 1}},
    {"Largest", {1, Largest, 1}},
    {"HugeNegative", {1, -1e306, 1}},
    {"BothEnds", {-1e306, 1, Largest}},
    {"NearBothEnds", {1.5e308, 1, -1.5e308}},
    {"BothLargest", {Largest, -Largest}},
};

using ExtremeCase = std::tuple<TSeriesKind, bool /*View3D*/, bool /*Logarithmic*/, TOddValues>;

// A whole chart (title, legend, walls) of 400 x 300 on a form.
class TWholeChartFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = new TForm(nullptr);
        Chart = new TChart(Form);
        Chart->SetParent(Form);
        Chart->SetBounds(0, 0, 400, 300);
        // The series' title, not a column of its values (the digits of a
        // huge one would fill the chart).
        Chart->GetLegend()->SetLegendStyle(lsSeries);
    }
    void TearDown() override { delete Form; }

    template <class Kind> TChartSeries* Add(const std::vector<double>& Values)
    {
        auto* series = new Kind(Form);
        series->SetParentChart(Chart);
        for (const double v : Values)
            series->Add(v);
        return series;
    }
    TChartSeries* AddKind(TSeriesKind Kind, const std::vector<double>& Values)
    {
        switch (Kind) {
        case TSeriesKind::Pie: return Add<TPieSeries>(Values);
        case TSeriesKind::Bar: return Add<TBarSeries>(Values);
        case TSeriesKind::HorizBar: return Add<THorizBarSeries>(Values);
        case TSeriesKind::Line: return Add<TLineSeries>(Values);
        case TSeriesKind::Point: return Add<TPointSeries>(Values);
        case TSeriesKind::Area: return Add<TAreaSeries>(Values);
        case TSeriesKind::FastLine: return Add<TFastLineSeries>(Values);
        case TSeriesKind::HorizLine: return Add<THorizLineSeries>(Values);
        case TSeriesKind::HorizArea: return Add<THorizAreaSeries>(Values);
        }
        return nullptr;
    }
    // Pixels in R of Picture that Match.
    template <class F> static Integer Count(TBitmap* Picture, const TRect& R, F Match)
    {
        Integer count = 0;
        for (Integer y = Max(R.Top, 0); y < Min(R.Bottom, Picture->GetHeight()); ++y)
            for (Integer x = Max(R.Left, 0); x < Min(R.Right, Picture->GetWidth()); ++x)
                count += Match(ColorToRGB(Picture->GetCanvas()->GetPixel(x, y)));
        return count;
    }
    // Red, or red darkened for the shaded faces of 3D.
    static bool Reddish(TColor Color)
    {
        return GetRValue(Color) >= 96 && GetGValue(Color) < 32 && GetBValue(Color) < 32;
    }

    // Dark pixels of Picture beyond Axis' tick marks, where it writes its labels.
    static Integer LabelPixels(TBitmap* Picture, TChartAxis* Axis)
    {
        const Integer beyond = Axis->GetTickLength() + 1;
        const TRect labels = Axis->GetHorizontal()
                                 ? TRect{Axis->GetStartPixel(), Axis->GetLinePos() + beyond,
                                         Axis->GetEndPixel() + 1, 300}
                                 : TRect{0, Axis->GetStartPixel(), Axis->GetLinePos() - beyond,
                                         Axis->GetEndPixel() + 1};
        return Count(Picture, labels, [](TColor C) { return C == clBlack; });
    }

    // The chart drawn on a picture of its size.
    std::unique_ptr<TBitmap> Picture()
    {
        auto picture = std::make_unique<TBitmap>();
        picture->SetPixelFormat(pf24bit);
        picture->SetSize(400, 300);
        Chart->Draw(picture->GetCanvas(), TRect{0, 0, 400, 300});
        return picture;
    }

    TForm* Form = nullptr;
    TChart* Chart = nullptr;
};

class ExtremeValuesTest : public TWholeChartFixture,
                          public ::testing::WithParamInterface<ExtremeCase> {};

// A pie raised on NaN at every drawing; values from 1e306 up lost the value
// axis' labels and the series. Every kind draws in its colour and, on axes,
// labels its value axis.
TEST_P(ExtremeValuesTest, SeriesAndValueLabelsAreDrawn)
{
    const auto& [kind, view3D, logarithmic, odd] = GetParam();
    TChartSeries* series = AddKind(kind, odd.Values);
    series->SetColorEachPoint(false);
    series->SetSeriesColor(clRed);
    series->GetMarks()->SetVisible(false);
    Chart->SetView3D(view3D);
    TChartAxis* axis = series->GetYIsMandatory() ? series->GetVertAxisObject()
                                                 : series->GetHorizAxisObject();
    axis->SetLogarithmic(logarithmic);
    auto picture = std::make_unique<TBitmap>();
    picture->SetPixelFormat(pf24bit);
    picture->SetSize(400, 300);
    ASSERT_NO_THROW(Chart->Draw(picture->GetCanvas(), TRect{0, 0, 400, 300}));
    // Inside the chart's rectangle: the legend's symbol has the colour too.
    EXPECT_GT(Count(picture.get(), Chart->GetChartRect(), Reddish), 20);
    if (kind == TSeriesKind::Pie)
        return;
    // The value axis keeps its labels.
    EXPECT_GT(LabelPixels(picture.get(), axis), 20);
}

// Every kind, 2D and 3D, on a linear and a logarithmic axis (which takes
// no negative values: setting it on them raises, as designed).
std::vector<ExtremeCase> ExtremeCases()
{
    std::vector<ExtremeCase> cases;
    for (int kind = 0; kind <= static_cast<int>(TSeriesKind::HorizArea); ++kind)
        for (const bool view3D : {false, true})
            for (const bool logarithmic : {false, true})
                for (const TOddValues& odd : OddValues)
                    if (!(logarithmic && std::ranges::any_of(odd.Values, [](double v) { return v < 0; })))
                        cases.emplace_back(static_cast<TSeriesKind>(kind), view3D, logarithmic, odd);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Kinds, ExtremeValuesTest, ::testing::ValuesIn(ExtremeCases()),
                         [](const auto& Info) {
                             return std::string(KindName(std::get<0>(Info.param))) +
                                    (std::get<1>(Info.param) ? "3D" : "2D") +
                                    (std::get<2>(Info.param) ? "Logarithmic" : "Linear") +
                                    std::get<3>(Info.param).Name;
                         });

} // namespace

namespace {

// An infinite value is a null point, as NaN is: one +Inf or -Inf made the
// value axis' range infinite, and the chart lost its labels and every
// series, also a finite one beside it. Where it stands: among the values
// the series draws on its value axis, or among the positions along the
// other axis.
struct TInfinitePlace {
    const char* Name;
    double Value;
    bool AmongPositions;
};

const TInfinitePlace InfinitePlaces[] = {
    {"PlusInfinity", std::numeric_limits<double>::infinity(), false},
    {"MinusInfinity", -std::numeric_limits<double>::infinity(), false},
    {"PlusInfinityPosition", std::numeric_limits<double>::infinity(), true},
    {"MinusInfinityPosition", -std::numeric_limits<double>::infinity(), true},
};

using InfiniteCase =
    std::tuple<TSeriesKind, bool /*View3D*/, TInfinitePlace, bool /*MarksAndLegend*/>;

class InfiniteValuesTest : public TWholeChartFixture,
                           public ::testing::WithParamInterface<InfiniteCase> {
protected:
    // `good` 10, 30, 20, 25 in red beside `bad` 15, 20, 25, 20 in blue (a
    // pie alone: it fills the chart), Odd at the value or at the position
    // of the second point; marks and legend hidden, or shown with the legend
    // writing the values of `bad` (it wrote "INF" for "NAN", and the marks'
    // room, taken from texts of those widths, moved a pie's circle and the
    // plot of horizontal bars and lines).
    std::unique_ptr<TBitmap> PictureWith(double Odd)
    {
        const auto& [kind, view3D, place, marksAndLegend] = GetParam();
        for (Integer i = Chart->SeriesCount() - 1; i >= 0; --i)
            delete Chart->GetSeries(i);
        const bool pie = kind == TSeriesKind::Pie;
        TChartSeries* good = pie ? nullptr : AddKind(kind, {});
        TChartSeries* bad = AddKind(kind, {});
        const double values[2][4] = {{10, 30, 20, 25}, {15, 20, 25, 20}};
        for (TChartSeries* series : {good, bad}) {
            if (!series)
                continue;
            const bool isBad = series == bad;
            series->GetXValues()->SetOrder(loNone);
            series->GetYValues()->SetOrder(loNone);
            for (Integer i = 0; i < 4; ++i) {
                double value = values[isBad][i];
                double position = i;
                if (isBad && i == 1)
                    (place.AmongPositions ? position : value) = Odd;
                if (series->GetYIsMandatory())
                    series->AddXY(position, value);
                else
                    series->AddXY(value, position);
            }
            series->SetColorEachPoint(false);
            series->SetSeriesColor(isBad ? clBlue : clRed);
            series->GetMarks()->SetVisible(marksAndLegend);
        }
        Chart->SetView3D(view3D);
        Chart->GetLegend()->SetVisible(marksAndLegend);
        Chart->GetLegend()->SetLegendStyle(lsValues);
        Chart->GetLegend()->SetSeries(bad);
        return Picture();
    }
};

TEST_P(InfiniteValuesTest, DrawsAsANullPoint)
{
    const auto& [kind, view3D, place, marksAndLegend] = GetParam();
    const auto expected = PictureWith(std::nan(""));
    const auto drawn = PictureWith(place.Value);
    Integer differentRows = 0;
    for (Integer y = 0; y < expected->GetHeight(); ++y)
        differentRows += std::memcmp(expected->GetScanLine(y), drawn->GetScanLine(y),
                                     static_cast<std::size_t>(expected->GetWidth()) * 3) != 0;
    EXPECT_EQ(differentRows, 0) << "the picture of the null point";
    const TRect chart = Chart->GetChartRect();
    const auto bluish = [](TColor C) {
        return GetBValue(C) >= 96 && GetRValue(C) < 32 && GetGValue(C) < 32;
    };
    EXPECT_GT(Count(drawn.get(), chart, bluish), 20) << "the series with the infinite value";
    if (kind == TSeriesKind::Pie)
        return;
    EXPECT_GT(Count(drawn.get(), chart, Reddish), 20) << "the finite series beside it";
    // Both axes keep their labels.
    for (TChartAxis* axis : {Chart->GetLeftAxis(), Chart->GetBottomAxis()}) {
        EXPECT_GT(LabelPixels(drawn.get(), axis), 20)
            << (axis->GetHorizontal() ? "bottom" : "left") << " axis labels";
    }
}

std::vector<InfiniteCase> InfiniteCases()
{
    std::vector<InfiniteCase> cases;
    for (int kind = 0; kind <= static_cast<int>(TSeriesKind::HorizArea); ++kind)
        for (const bool view3D : {false, true})
            for (const TInfinitePlace& place : InfinitePlaces)
                for (const bool marksAndLegend : {false, true})
                    if (!(kind == static_cast<int>(TSeriesKind::Pie) && place.AmongPositions))
                        cases.emplace_back(static_cast<TSeriesKind>(kind), view3D, place,
                                           marksAndLegend);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Kinds, InfiniteValuesTest, ::testing::ValuesIn(InfiniteCases()),
                         [](const auto& Info) {
                             return std::string(KindName(std::get<0>(Info.param))) +
                                    (std::get<1>(Info.param) ? "3D" : "2D") +
                                    std::get<2>(Info.param).Name +
                                    (std::get<3>(Info.param) ? "MarksAndLegend" : "");
                         });

// In 3D the bars of a stack at one point are drawn in the order its lead
// series' value gives: +INF stacked upwards, NaN and -INF downwards, so the
// lower bar's top face showed over the upper one beside an infinite point.
// A null lead takes the order from the next value of the stack.
class StackedNullTest : public TWholeChartFixture,
                        public ::testing::WithParamInterface<bool /*Horizontal*/> {
protected:
    std::unique_ptr<TBitmap> PictureWith(double Odd)
    {
        for (Integer i = Chart->SeriesCount() - 1; i >= 0; --i)
            delete Chart->GetSeries(i);
        const double values[3][4] = {{10, Odd, 20, 25}, {15, 20, 25, 20}, {5, 10, 5, 10}};
        const TColor colors[] = {clRed, clBlue, clGreen};
        for (int s = 0; s < 3; ++s) {
            const std::vector<double> points(values[s], values[s] + 4);
            auto* bar = static_cast<TCustomBarSeries*>(GetParam() ? Add<THorizBarSeries>(points)
                                                                  : Add<TBarSeries>(points));
            bar->SetMultiBar(TMultiBar::mbStacked);
            bar->SetColorEachPoint(false);
            bar->SetSeriesColor(colors[s]);
            bar->GetMarks()->SetVisible(false);
        }
        Chart->SetView3D(true);
        return Picture();
    }
};

TEST_P(StackedNullTest, InfiniteLeadDrawsAsNaN)
{
    const double inf = std::numeric_limits<double>::infinity();
    const auto expected = PictureWith(std::nan(""));
    for (const double odd : {inf, -inf}) {
        const auto drawn = PictureWith(odd);
        Integer differentPixels = 0;
        for (Integer y = 0; y < expected->GetHeight(); ++y)
            for (Integer x = 0; x < expected->GetWidth(); ++x)
                differentPixels += expected->GetCanvas()->GetPixel(x, y) !=
                                   drawn->GetCanvas()->GetPixel(x, y);
        EXPECT_EQ(differentPixels, 0) << odd;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, StackedNullTest, ::testing::Bool(),
                         [](const auto& Info) { return Info.param ? "HorizBar" : "Bar"; });

} // namespace

namespace {

// Finite values whose sum lies beyond the largest double: a pie drew in one
// colour with every percent mark "NAN", 100 % stacked bars filled the
// first series alone, stacked bars lost the second series' bar where the
// stack passed the largest double. Shares and stacks are taken as of the
// data scaled down, so the picture is that of the same data over 1e300.
// The pie's other slice gathers members past the largest double too (its
// value was infinite, 69 % of the pie not drawn and its mark empty):
// it is drawn, with its mark, as the same data scaled by 2^-64. With label
// and percent marks its members' hidden marks, each value written in full
// (308 digits), took the pie's room and left a circle of 4 pixels (the
// picture of the scaled data, 288 digits, too).
enum class TSumKind { Pie, PieOther, Bar100, Bar100Horizontal, Area100 };

struct TSumCase {
    const char* Name;
    TSumKind Kind;
    bool View3D;
    TSeriesMarksStyle Marks = smsPercent;
};

class HugeSumsTest : public TWholeChartFixture, public ::testing::WithParamInterface<TSumCase> {
protected:
    // The series of the case, each value over Divisor, marks as percents.
    std::unique_ptr<TBitmap> PictureOf(double Divisor)
    {
        for (Integer i = Chart->SeriesCount() - 1; i >= 0; --i)
            delete Chart->GetSeries(i);
        const TSumCase& c = GetParam();
        std::vector<std::vector<double>> data =
            c.Kind == TSumKind::Pie ? std::vector<std::vector<double>>{{1e308, 1e308, 5e307}}
                                    : std::vector<std::vector<double>>{{1e308, 1.5e308, 5e307},
                                                                       {1e308, 1e308, 5e307}};
        if (c.Kind == TSumKind::PieOther) {
            data = {{std::numeric_limits<double>::max()}};
            data[0].resize(41, 1e307);
        }
        const TColor colors[] = {clRed, clBlue};
        for (std::size_t s = 0; s < data.size(); ++s) {
            std::vector<double> values;
            for (const double v : data[s])
                values.push_back(v / Divisor);
            TChartSeries* series = nullptr;
            switch (c.Kind) {
            case TSumKind::Pie: series = Add<TPieSeries>(values); break;
            case TSumKind::PieOther: {
                auto* pie = static_cast<TPieSeries*>(Add<TPieSeries>(values));
                pie->GetOtherSlice()->SetStyle(poBelowPercent);
                pie->GetOtherSlice()->SetValue(5);
                // The members keep no label: their marks write their values.
                pie->SetXLabel(0, "Largest");
                // The biggest slice is the other one, held at the largest
                // double as the first one is.
                pie->SetExplodeBiggest(20);
                series = pie;
                break;
            }
            case TSumKind::Bar100: series = Add<TBarSeries>(values); break;
            case TSumKind::Bar100Horizontal: series = Add<THorizBarSeries>(values); break;
            case TSumKind::Area100: series = Add<TAreaSeries>(values); break;
            }
            if (auto* bar = dynamic_cast<TCustomBarSeries*>(series))
                bar->SetMultiBar(TMultiBar::mbStacked100);
            if (auto* area = dynamic_cast<TAreaSeries*>(series))
                area->SetMultiArea(maStacked100);
            if (c.Kind != TSumKind::Pie && c.Kind != TSumKind::PieOther) {
                series->SetColorEachPoint(false);
                series->SetSeriesColor(colors[s]);
            }
            series->GetMarks()->SetStyle(c.Marks);
            series->GetMarks()->SetVisible(true);
        }
        Chart->SetView3D(c.View3D);
        return Picture();
    }
    // The mark of the pie's other slice as last drawn ("" without one).
    String OtherSliceMark()
    {
        auto* pie = dynamic_cast<TPieSeries*>(Chart->GetSeries(0));
        const Integer index = pie ? pie->OtherSliceIndex() : -1;
        return index == -1 ? String() : pie->GetMarkText(index);
    }
};

TEST_P(HugeSumsTest, DrawsAsTheDataScaledDown)
{
    // 2^-64 scales exactly, so the other slice's members stay below 5 %.
    const bool other = GetParam().Kind == TSumKind::PieOther;
    const auto expected = PictureOf(other ? std::ldexp(1.0, 64) : 1e300);
    const String expectedOtherMark = OtherSliceMark();
    const auto drawn = PictureOf(1);
    const std::string name = std::string("sums-") + GetParam().Name;
    expected->SaveToFile(SeriesCaptureName((name + "-scaled.bmp").c_str()));
    drawn->SaveToFile(SeriesCaptureName((name + ".bmp").c_str()));
    // The total of a percent-of-total mark as the scaled sum gives it ("of INF").
    if (GetParam().Kind == TSumKind::Pie) {
        EXPECT_EQ(Chart->GetSeries(0)->MarkPercent(0, true), "40 % of 2.5E308");
    }
    if (other) {
        EXPECT_EQ(Chart->GetSeries(0)->MarkPercent(0, true), "31.01 % of 5.79769313486232E308");
        EXPECT_EQ(OtherSliceMark(), expectedOtherMark);
        EXPECT_EQ(OtherSliceMark(),
                  GetParam().Marks == smsLabelPercent ? "Other 68.99 %" : "68.99 %");
        // The circle takes the room its two shown marks leave (it was 4 pixels).
        const auto* pie = static_cast<TPieSeries*>(Chart->GetSeries(0));
        const TRect& r = Chart->GetChartRect();
        EXPECT_GT(pie->GetCircleWidth(), 40);
        EXPECT_GT(pie->GetCircleHeight(), (r.Bottom - r.Top) / 2);
    }
    Integer differentRows = 0;
    for (Integer y = 0; y < expected->GetHeight(); ++y)
        differentRows += std::memcmp(expected->GetScanLine(y), drawn->GetScanLine(y),
                                     static_cast<std::size_t>(expected->GetWidth()) * 3) != 0;
    EXPECT_EQ(differentRows, 0) << "the picture of the data over 1e300";
    // Every slice and every series in its colour.
    for (Integer s = 0; s < Chart->SeriesCount(); ++s) {
        TChartSeries* series = Chart->GetSeries(s);
        for (Integer i = 0; i < series->Count(); ++i) {
            if (auto* pie = dynamic_cast<TPieSeries*>(series); pie && pie->BelongsToOtherSlice(i))
                continue;
            const TColor color = ColorToRGB(series->GetValueColor(i));
            EXPECT_GT(Count(drawn.get(), Chart->GetChartRect(),
                            [color](TColor C) { return C == color; }),
                      20)
                << "series " << s << ", point " << i;
        }
    }
    for (Integer s = 0; s < Chart->SeriesCount(); ++s)
        for (Integer i = 0; i < Chart->GetSeries(s)->Count(); ++i)
            EXPECT_EQ(Chart->GetSeries(s)->GetMarkText(i).find("NAN"), String::npos)
                << Chart->GetSeries(s)->GetMarkText(i);
}

// Stacked bars whose stack passes the largest double: the stack is held
// there, so every bar shows, up to the top of the value axis.
TEST_F(HugeSumsTest, StackedBarsReachTheLargestDouble)
{
    const TColor colors[] = {clRed, clBlue};
    const std::vector<double> data[] = {{1e308, 1.5e308, 5e307}, {1e308, 1e308, 5e307}};
    for (int s = 0; s < 2; ++s) {
        auto* series = static_cast<TBarSeries*>(Add<TBarSeries>(data[s]));
        series->SetMultiBar(TMultiBar::mbStacked);
        series->SetColorEachPoint(false);
        series->SetSeriesColor(colors[s]);
        series->GetMarks()->SetVisible(false);
    }
    const auto drawn = Picture();
    TChartAxis* bottom = Chart->GetBottomAxis();
    for (Integer i = 0; i < 3; ++i) {
        const Integer x = bottom->CalcXPosValue(i);
        const TRect column{x - 3, Chart->GetChartRect().Top, x + 3, Chart->GetChartRect().Bottom};
        for (int s = 0; s < 2; ++s) {
            const TColor color = colors[s];
            EXPECT_GT(Count(drawn.get(), column, [color](TColor C) { return C == color; }), 20)
                << "series " << s << ", point " << i;
        }
    }
    EXPECT_GT(LabelPixels(drawn.get(), Chart->GetLeftAxis()), 20);
    EXPECT_EQ(Chart->GetLeftAxis()->GetMaximum(), std::numeric_limits<double>::max());
}

// An automatic range rounded out to the label step: from the largest
// multiple below the largest double the next one is infinite, and the axis
// lost its labels and the series. Such a limit stays unrounded.
using HugeRangeTest = TWholeChartFixture;

TEST_F(HugeRangeTest, RoundedRangeStaysWithinTheDoubles)
{
    const struct {
        std::vector<double> Values;
        double Min, Max; // the working range drawn
    } cases[] = {
        {{1.7e308, -1.7e308}, -1.7e308, 1.7e308},
        {{1.79e308, 0}, 0, 1.79e308},
        {{Largest, -Largest}, -Largest, Largest},
        {{1.5e308, -1.7e308}, -1.7e308, 1.6e308},
        {{1.2e308, 0}, 0, 1.2e308},
    };
    TChartAxis* axis = Chart->GetLeftAxis();
    axis->SetMaximumRound(true);
    axis->SetMinimumRound(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Values[0]);
        for (Integer i = Chart->SeriesCount() - 1; i >= 0; --i)
            delete Chart->GetSeries(i);
        Add<TLineSeries>(c.Values)->SetSeriesColor(clRed);
        const auto drawn = Picture();
        EXPECT_DOUBLE_EQ(axis->GetWorkMinimum(), c.Min);
        EXPECT_DOUBLE_EQ(axis->GetWorkMaximum(), c.Max);
        EXPECT_GT(LabelPixels(drawn.get(), axis), 20);
        EXPECT_GT(Count(drawn.get(), Chart->GetChartRect(), Reddish), 20);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, HugeSumsTest,
                         ::testing::Values(TSumCase{"Pie", TSumKind::Pie, false},
                                           TSumCase{"Pie3D", TSumKind::Pie, true},
                                           TSumCase{"PieOther", TSumKind::PieOther, false},
                                           TSumCase{"PieOther3D", TSumKind::PieOther, true},
                                           TSumCase{"PieOtherLabels", TSumKind::PieOther, false,
                                                    smsLabelPercent},
                                           TSumCase{"PieOtherLabels3D", TSumKind::PieOther, true,
                                                    smsLabelPercent},
                                           TSumCase{"Bar100", TSumKind::Bar100, false},
                                           TSumCase{"Bar1003D", TSumKind::Bar100, true},
                                           TSumCase{"HorizBar100", TSumKind::Bar100Horizontal,
                                                    false},
                                           TSumCase{"Area100", TSumKind::Area100, false}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Subnormal values: the angle per unit of the total overflowed, and the
// first slice took the whole disc while the marks read the right shares.
// The pie draws as the same values times 2^64 (exact for them).
struct TTinyCase {
    const char* Name;
    std::vector<double> Values;
    bool Other; // the last values gathered in an other slice
};

class TinySumsTest : public TWholeChartFixture, public ::testing::WithParamInterface<TTinyCase> {
protected:
    // The chart's pie becomes the case's values times Factor, marks as percents.
    void MakePie(double Factor)
    {
        for (Integer i = Chart->SeriesCount() - 1; i >= 0; --i)
            delete Chart->GetSeries(i);
        std::vector<double> values;
        for (const double v : GetParam().Values)
            values.push_back(v * Factor);
        auto* pie = static_cast<TPieSeries*>(Add<TPieSeries>(values));
        if (GetParam().Other) {
            pie->GetOtherSlice()->SetStyle(poBelowPercent);
            pie->GetOtherSlice()->SetValue(5);
        }
        pie->GetMarks()->SetStyle(smsPercent);
    }
    // Drawn is Expected, pixel for pixel, and shows every slice in its colour.
    void ExpectTheScaledPicture(TBitmap* Expected, TBitmap* Drawn)
    {
        ASSERT_EQ(Drawn->GetWidth(), Expected->GetWidth());
        ASSERT_EQ(Drawn->GetHeight(), Expected->GetHeight());
        Integer differentRows = 0;
        for (Integer y = 0; y < Expected->GetHeight(); ++y)
            differentRows += std::memcmp(Expected->GetScanLine(y), Drawn->GetScanLine(y),
                                         static_cast<std::size_t>(Expected->GetWidth()) * 3) != 0;
        EXPECT_EQ(differentRows, 0) << "the picture of the data times 2^64";
        auto* pie = static_cast<TPieSeries*>(Chart->GetSeries(0));
        Integer slices = 0;
        for (Integer i = 0; i < pie->Count(); ++i) {
            if (pie->BelongsToOtherSlice(i))
                continue;
            ++slices;
            const TColor color = ColorToRGB(pie->GetValueColor(i));
            EXPECT_GT(Count(Drawn, Chart->GetChartRect(), [color](TColor C) { return C == color; }),
                      100)
                << "slice " << i << " " << pie->GetMarkText(i);
        }
        EXPECT_EQ(slices, GetParam().Other ? 4 : 3);
    }
};

TEST_P(TinySumsTest, DrawsAsTheDataScaledUp)
{
    MakePie(std::ldexp(1.0, 64));
    const auto expected = Picture();
    MakePie(1);
    const auto drawn = Picture();
    const std::string name = std::string("tiny-") + GetParam().Name;
    expected->SaveToFile(SeriesCaptureName((name + "-scaled.png").c_str()));
    drawn->SaveToFile(SeriesCaptureName((name + ".png").c_str()));
    ExpectTheScaledPicture(expected.get(), drawn.get());
}

// The same on the screen: the chart in a real window, its pie of the
// values times 2^64 replaced by that of the values.
class TinySumsRealDisplayTest : public TinySumsTest {
protected:
    TTestHarness Harness;
};

TEST_P(TinySumsRealDisplayTest, ShownAsTheDataScaledUp)
{
    STATION_REQUIRE_REAL_DISPLAY();
    Form->SetClientWidth(400);
    Form->SetClientHeight(300);
    TRealDisplay display(Harness);
    MakePie(std::ldexp(1.0, 64));
    display.ShowForm(Form);
    EXPECT_EQ(display.ScreenDifference(Chart), 0);
    const auto expected = display.Grab(Chart);
    MakePie(1);
    EXPECT_EQ(display.ScreenDifference(Chart), 0) << "the screen shows the chart as drawn";
    const auto shown = display.Grab(Chart);
    display.SaveScreen(ScreenshotPath());
    ExpectTheScaledPicture(expected.get(), shown.get());
}

const TTinyCase TinyCases[] = {
    {"Subnormal", {1e-310, 2e-310, 3e-310}, false},
    {"SubnormalOther", {1e-310, 2e-310, 3e-310, 2e-311, 2.5e-311}, true},
    {"Deep", {4e-320, 2e-320, 4e-321}, false},
    {"DeepOther", {4e-320, 2e-320, 4e-321, 2e-321, 3e-321}, true},
};

INSTANTIATE_TEST_SUITE_P(Values, TinySumsTest, ::testing::ValuesIn(TinyCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });
INSTANTIATE_TEST_SUITE_P(Values, TinySumsRealDisplayTest, ::testing::ValuesIn(TinyCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
