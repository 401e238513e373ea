// End to end: pies described in form text (an exploded pie whose small
// values gather in an "Other" slice with a legend of its own, marks with legs, a donut half pie, two
// pies sharing a chart), drawn in 2D and 3D, written back to form text and
// read into a new form that draws the same pixels.

#include "ChartTestSupport.h"

#include "chart/Series.h"
#include "chart/TeCanvas/View3D.h"
#include "platform/classes/Streaming.h"
#include "platform/controls/TestHarness.h"
#include "platform/rtl/Streams.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include <cstdlib>

namespace {

// Three charts fill the 800 x 600 client area without overlapping: two of 400 x 300 side by side
// and one of 800 x 300 below. The text holds neither points nor the donut's hole; Read adds those
// after loading.
const char* const PieFormText = R"(object PieForm: TForm
  Left = 0
  Top = 0
  Caption = 'Pies'
  ClientHeight = 600
  ClientWidth = 800
  object Chart1: TChart
    Left = 0
    Top = 0
    Width = 400
    Height = 300
    BevelOuter = bvNone
    Color = clWhite
    Title.Text.Strings = (
      'Exploded, other slice, legs')
    Legend.Alignment = laBottom
    object Series1: TPieSeries
      Marks.Visible = True
      Marks.Style = smsLabelPercent
      Marks.Callout.Arrow.Color = clBlack
      ExplodeBiggest = 25
      OtherSlice.Color = clGray
      OtherSlice.Style = poBelowPercent
      OtherSlice.Value = 6.0r
      OtherSlice.Text = 'Rest'
      OtherSlice.Legend.Alignment = laLeft
      OtherSlice.Legend.Visible = True
      PieMarks.LegSize = 12
      PieMarks.VertCenter = True
    end
  end
  object Chart2: TChart
    Left = 400
    Top = 0
    Width = 400
    Height = 300
    BevelOuter = bvNone
    Color = clWhite
    Title.Text.Strings = (
      'Donut half pie')
    Legend.Visible = False
    object Series2: TPieSeries
      Marks.Visible = True
      AngleSize = 180
      Dark3D = True
      DarkPen = 60
      Shadow.Visible = True
    end
  end
  object Chart3: TChart
    Left = 0
    Top = 300
    Width = 800
    Height = 300
    BevelOuter = bvNone
    Color = clWhite
    Title.Text.Strings = (
      'Two pies, patterns and a rotated one')
    Legend.Visible = False
    object Series3: TPieSeries
      Marks.Visible = False
      Circled = True
      UsePatterns = True
    end
    object Series4: TPieSeries
      Marks.Visible = False
      Circled = True
      RotationAngle = 90
      Gradient.Visible = True
    end
  end
end
)";

class PieForm : public ::testing::Test {
protected:
    // Reads the form text and gives the pies their points and the donut its hole.
    static std::unique_ptr<TForm> Read(const String& Text)
    {
        auto form = std::make_unique<TForm>(nullptr);
        TStringStream stream(Text);
        ReadComponentFromStream(&stream, form.get());
        const auto series = [&form](const char* Name) {
            return dynamic_cast<TPieSeries*>(form->FindComponent(Name));
        };
        // If a pie is missing or of another class, the form goes back as it was read, without
        // points, so nothing is added through a null pointer. The tests check for Chart3 before
        // they use the form.
        if (!series("Series1") || !series("Series2") || !series("Series3") || !series("Series4"))
            return form;
        const char* const labels[] = {"north", "south", "east", "west", "top", "base", "rim"};
        // The values add up to 99, so 4, 3 and 2 are about 4, 3 and 2 percent. These fall below
        // the 6 percent limit of Series1's other slice, while 9 is about 9 percent and stays a
        // slice of its own.
        const double values[] = {42, 25, 14, 9, 4, 3, 2};
        for (Integer i = 0; i < 7; ++i) {
            series("Series1")->Add(values[i], labels[i]);
            series("Series3")->Add(values[i] + 5, labels[i]);
        }
        // The donut takes the first five values; the rotated pie gets 10, 13, 16, 19 and 22.
        for (Integer i = 0; i < 5; ++i) {
            series("Series2")->Add(values[i], labels[i]);
            series("Series4")->Add(10 + 3 * i, labels[i]);
        }
        series("Series2")->SetDonutPercent(50);
        return form;
    }
    // Gives null both for an unknown name and for a component that is not a chart.
    static TChart* ChartOf(TForm* Form, const char* Name)
    {
        return dynamic_cast<TChart*>(Form->FindComponent(Name));
    }
    static void SetView3D(TForm* Form, bool Value)
    {
        // The result of ChartOf is used unchecked, so the form must hold all three charts.
        for (const char* name : {"Chart1", "Chart2", "Chart3"})
            ChartOf(Form, name)->SetView3D(Value);
    }
    // Lives as long as the fixture, so the forms, which are locals of the tests, are destroyed
    // before it.
    TTestHarness Harness;
};

TEST_F(PieForm, DrawsAndReadsBackTheSamePixels)
{
    auto form = Read(PieFormText);
    ASSERT_NE(ChartOf(form.get(), "Chart3"), nullptr);
    form->Show();
    // The same form serves both passes; only the view changes, and the messages are run so that
    // the charts repaint before the capture.
    for (const bool is3D : {false, true}) {
        SetView3D(form.get(), is3D);
        Harness.ProcessMessages();
        auto first = Harness.Capture(form.get());
        Harness.SaveCapture(form.get(),
                            ChartCaptureName(is3D ? "pie-gallery-3d.png" : "pie-gallery-2d.png"));

        auto* pie = dynamic_cast<TPieSeries*>(form->FindComponent("Series1"));
        EXPECT_EQ(pie->GetXLabel(pie->OtherSliceIndex()), "Rest");
        // Slice 0 is the 42, the largest value, and 25 is the ExplodeBiggest of the form text.
        EXPECT_EQ(pie->GetExplodedSlice().Get(0), 25) << "the biggest slice explodes";
        // Four slices keep entries of their own (42, 25, 14 and 9) and Rest is the fifth; the
        // three gathered values are listed in the other slice's legend instead.
        EXPECT_EQ(ChartOf(form.get(), "Chart1")->GetLegend()->GetTotalCount(), 5)
            << "north .. top and Rest";
        EXPECT_EQ(pie->GetOtherSlice()->GetLegend()->GetTotalCount(), 3)
            << "the other slice's own legend: top, base, rim";

        // The text is taken after the view was set. The second form is never told which view to
        // use, so it must get it from reading the text. Read gives it the same points as the first
        // form.
        const String text = ComponentToText(form.get());
        auto other = Read(text);
        ASSERT_NE(ChartOf(other.get(), "Chart3"), nullptr) << text;
        other->Show();
        Harness.ProcessMessages();
        auto second = Harness.Capture(other.get());
        // A single differing pixel fails the test, and the written text goes into the message to
        // show which property was lost.
        EXPECT_EQ(PixelsThatDiffer(first.get(), second.get()), 0) << (is3D ? "3D" : "2D") << text;
    }
}

// The pies on a real display (STATION_SCREENSHOT names a file to keep the
// screen in; STATION_SCREENSHOT_3D=1 shows the 3D view).
using PieFormRealDisplayTest = PieForm;

TEST_F(PieFormRealDisplayTest, ShownInARealWindow)
{
    STATION_REQUIRE_REAL_DISPLAY();
    auto form = Read(PieFormText);
    ASSERT_NE(ChartOf(form.get(), "Chart3"), nullptr);
    // Only the presence of the variable counts: any value, even an empty one, selects the 3D view.
    SetView3D(form.get(), std::getenv("STATION_SCREENSHOT_3D") != nullptr);
    TRealDisplay display(Harness);
    display.ShowForm(form.get());
    EXPECT_EQ(display.ScreenDifference(form.get()), 0) << "the screen shows the form as drawn";
    display.SaveScreen(ScreenshotPath());
    // The form's own capture is saved next to the picture of the screen under a second suffix, so
    // the two can be compared by eye.
    Harness.SaveCapture(form.get(), ScreenshotPath(".form.png"));
}

} // namespace
