// End to end: a chart described in form text, as the station's windows
// describe theirs, drawn in 2D and orthogonal 3D, written back to form text
// and read into a new form that draws the same pixels.

#include "ChartTestSupport.h"

#include "chart/Series.h"
#include "platform/classes/Streaming.h"
#include "platform/controls/TestHarness.h"
#include "platform/rtl/Streams.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include <cstdlib>

namespace {

const char* const ProbeFormText = R"(object ProbeForm: TForm
  Left = 0
  Top = 0
  Caption = 'Probes'
  ClientHeight = 360
  ClientWidth = 560
  object Chart1: TChart
    Left = 0
    Top = 0
    Width = 560
    Height = 360
    BevelOuter = bvNone
    Color = clWhite
    Title.Text.Strings = (
      'Probe values')
    SubTitle.Text.Strings = (
      'last reading')
    Foot.Text.Strings = (
      'station 1')
    Legend.Alignment = laRight
    View3D = False
    object Series1: TBarSeries
      ColorEachPoint = True
      Marks.Visible = True
      BarWidthPercent = 50
      Gradient.Direction = gdTopBottom
      Gradient.Visible = True
      Shadow.Color = 8947848
      Shadow.Visible = True
    end
    object Series2: TFastLineSeries
      SeriesColor = clNavy
    end
  end
end
)";

class ProbeForm : public ::testing::Test {
protected:
    // Reads the form text into a new form and gives both series their points.
    static std::unique_ptr<TForm> Read(const String& Text)
    {
        auto form = std::make_unique<TForm>(nullptr);
        TStringStream stream(Text);
        ReadComponentFromStream(&stream, form.get());
        auto* chart = dynamic_cast<TChart*>(form->FindComponent("Chart1"));
        if (!chart || chart->SeriesCount() != 2)
            return form;
        const double values[] = {12, -4, 7, 15, 9, 3, -8, 11};
        const TColor colours[] = {clRed,  clGreen, clBlue,   clFuchsia,
                                  clTeal, clOlive, clPurple, clMaroon};
        for (Integer i = 0; i < 8; ++i) {
            chart->GetSeries(0)->Add(values[i], "P" + std::to_string(i + 1), colours[i]);
            chart->GetSeries(1)->Add(values[i] / 2 + 2);
        }
        return form;
    }
    static TChart* ChartOf(TForm* Form)
    {
        return dynamic_cast<TChart*>(Form->FindComponent("Chart1"));
    }
    static void Orthogonal3D(TChart* Chart)
    {
        Chart->SetView3D(true);
        Chart->GetView3DOptions()->SetOrthogonal(true);
        Chart->GetLeftWall()->SetColor(clCream);
        Chart->GetBackWall()->SetTransparent(false);
    }

    TTestHarness Harness;
};

TEST_F(ProbeForm, DrawsAndReadsBackTheSamePixels)
{
    auto form = Read(ProbeFormText);
    TChart* chart = ChartOf(form.get());
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->SeriesCount(), 2);
    EXPECT_NE(dynamic_cast<TBarSeries*>(chart->GetSeries(0)), nullptr);
    EXPECT_NE(dynamic_cast<TFastLineSeries*>(chart->GetSeries(1)), nullptr);
    EXPECT_EQ(chart->GetTitle()->GetCaption(), "Probe values");
    form->Show();
    Harness.ProcessMessages();
    Harness.SaveCapture(chart, ChartCaptureName("chart-form-2d.png"));
    EXPECT_EQ(chart->GetLegend()->GetLegendStyleNow(), lsSeries);
    EXPECT_EQ(chart->GetLegend()->GetTotalCount(), 2);

    Orthogonal3D(chart);
    Harness.ProcessMessages();
    Harness.SaveCapture(chart, ChartCaptureName("chart-form-3d.png"));
    auto first = Harness.Capture(chart);

    const String text = ComponentToText(form.get());
    auto other = Read(text);
    TChart* copy = ChartOf(other.get());
    ASSERT_NE(copy, nullptr) << text;
    ASSERT_EQ(copy->SeriesCount(), 2) << text;
    other->Show();
    Harness.ProcessMessages();
    auto second = Harness.Capture(copy);
    EXPECT_EQ(PixelsThatDiffer(first.get(), second.get()), 0) << text;
}

// The back wall's shadow is hidden by default: the form text leaves it out,
// a shown one is written, and both read back as they were, as does an older
// text that names the hidden shadow.
// An infinite axis limit was taken, and the chart drew neither labels nor
// series (an infinite increment one label); reading it fails and names the
// property and the value.
TEST_F(ProbeForm, AnInfiniteAxisLimitIsRefusedByName)
{
    const struct {
        const char* Line;
        const char* Message;
    } cases[] = {
        {"LeftAxis.Maximum = INF",
         "Error reading Chart1.LeftAxis.Maximum: Axis Maximum must be a finite number, not INF"},
        {"BottomAxis.Minimum = -INF",
         "Error reading Chart1.BottomAxis.Minimum: Axis Minimum must be a finite number, not "
         "-INF"},
        {"LeftAxis.Minimum = NAN",
         "Error reading Chart1.LeftAxis.Minimum: Axis Minimum must be a finite number, not NAN"},
        {"LeftAxis.Increment = INF",
         "Error reading Chart1.LeftAxis.Increment: Axis Increment must be a finite number, not "
         "INF"},
        {"BottomAxis.LogarithmicBase = NAN",
         "Error reading Chart1.BottomAxis.LogarithmicBase: Axis LogarithmicBase must be a finite "
         "number, not NAN"},
        // Beyond the doubles: refused as no double.
        {"LeftAxis.Maximum = 1e309", "Error reading Chart1.LeftAxis.Maximum: Invalid property value"},
    };
    for (const auto& c : cases) {
        String text = ProbeFormText;
        const String at = "    View3D = False\n";
        text.insert(text.find(at) + at.size(), "    " + String(c.Line) + "\n");
        String message;
        try {
            Read(text);
        } catch (const EReadError& e) {
            message = e.GetMessage();
        }
        EXPECT_EQ(message, c.Message) << c.Line;
    }
}

TEST_F(ProbeForm, BackWallShadowIsWrittenOnlyWhenShown)
{
    struct Case {
        const char* Name;
        bool Shown;
        bool Written;
    };
    for (const Case& c : {Case{"hidden", false, false}, Case{"shown", true, true}}) {
        auto form = Read(ProbeFormText);
        ChartOf(form.get())->GetBackWall()->GetShadow()->SetVisible(c.Shown);
        const String text = ComponentToText(form.get());
        EXPECT_EQ(text.find("BackWall.Shadow.Visible") != String::npos, c.Written)
            << c.Name << text;
        auto other = Read(text);
        ASSERT_NE(ChartOf(other.get()), nullptr) << text;
        EXPECT_EQ(ChartOf(other.get())->GetBackWall()->GetShadow()->GetVisible(), c.Shown)
            << c.Name;
    }
    String older = ProbeFormText;
    const std::size_t at = older.find("    object Series1");
    ASSERT_NE(at, String::npos);
    older.insert(at, "    BackWall.Shadow.Visible = False\n");
    auto form = Read(older);
    ASSERT_NE(ChartOf(form.get()), nullptr) << older;
    EXPECT_FALSE(ChartOf(form.get())->GetBackWall()->GetShadow()->GetVisible());
    EXPECT_EQ(ComponentToText(form.get()).find("BackWall.Shadow"), String::npos);
}

// The form on a real display (STATION_SCREENSHOT names a file to keep the
// screen in; STATION_SCREENSHOT_3D=1 shows the 3D view).
using ProbeFormRealDisplayTest = ProbeForm;

TEST_F(ProbeFormRealDisplayTest, ShownInARealWindow)
{
    STATION_REQUIRE_REAL_DISPLAY();
    auto form = Read(ProbeFormText);
    TChart* chart = ChartOf(form.get());
    ASSERT_NE(chart, nullptr);
    if (std::getenv("STATION_SCREENSHOT_3D"))
        Orthogonal3D(chart);
    TRealDisplay display(Harness);
    display.ShowForm(form.get());
    EXPECT_EQ(display.ScreenDifference(form.get()), 0) << "the screen shows the form as drawn";
    display.SaveScreen(ScreenshotPath());
    Harness.SaveCapture(chart, ScreenshotPath(".chart.png"));
}

} // namespace
