// Values that are no number (NaN) and huge ones in bar and fast line series:
// a NaN point is drawn as a null point there and counts for no extreme of
// its axes; huge finite values keep their axis labels.

#include "SeriesTestSupport.h"

#include "platform/controls/TestHarness.h"

#include <cmath>
#include <cstring>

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
