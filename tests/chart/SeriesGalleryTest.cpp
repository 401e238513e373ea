// End to end: one form with a chart of each series kind, read from its form
// text. The charts draw in 2D and 3D (pictures saved beside the test to be
// looked at: series-gallery-2d.png, series-gallery-3d.png); written back to
// form text and read into a new form, they draw the same pixels. On the
// real display the form is also shown for real.
//
// Each chart comes from a builder in Builders: its form text and the points
// it gets after reading. A new series kind adds a builder.

#include "chart/Chart.h"
#include "chart/Series.h"
#include "platform/classes/Streaming.h"
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/Streams.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr Integer ChartWidth = 420;
constexpr Integer ChartHeight = 280;
constexpr Integer Columns = 2;

struct TChartBuilder {
    const char* Name;   // the chart component's name
    const char* Series; // the chart's properties and series, in form text
    void (*Fill)(TChart* Chart);
};

// Points of series I: a wave of Count values between 1 and 9.
double Wave(Integer Series, Integer Index)
{
    return 5 + 4 * std::sin(0.7 * Index + 1.3 * Series);
}

void FillWaves(TChart* Chart, Integer Count)
{
    for (Integer s = 0; s < Chart->SeriesCount(); ++s)
        for (Integer i = 0; i < Count; ++i)
            Chart->GetSeries(s)->AddXY(i, Wave(s, i));
}

const TChartBuilder Builders[] = {
    {"StairsChart", R"(    Title.Text.Strings = (
      'Stepped lines with pointers')
    object StairsLine1: TLineSeries
      SeriesColor = clRed
      Pointer.Visible = True
      Stairs = True
    end
    object StairsLine2: TLineSeries
      SeriesColor = clBlue
      InvertedStairs = True
      Pointer.Style = psCircle
      Pointer.Visible = True
      Stairs = True
    end
)",
     [](TChart* Chart) { FillWaves(Chart, 8); }},
    {"AreaChart", R"(    Title.Text.Strings = (
      'Stacked areas')
    object Area1: TAreaSeries
      SeriesColor = clTeal
      Gradient.EndColor = clYellow
      Gradient.Visible = True
      MultiArea = maStacked
      Transparency = 50
    end
    object Area2: TAreaSeries
      SeriesColor = clPurple
      Gradient.EndColor = clAqua
      Gradient.Visible = True
      MultiArea = maStacked
      Transparency = 50
    end
)",
     [](TChart* Chart) { FillWaves(Chart, 10); }},
    {"PointChart", R"(    Legend.Visible = False
    Title.Text.Strings = (
      'Points in every style')
    object Points1: TPointSeries
      Pointer.Style = psRectangle
    end
    object Points2: TPointSeries
      Pointer.Style = psCircle
    end
    object Points3: TPointSeries
      Pointer.Style = psTriangle
    end
    object Points4: TPointSeries
      Pointer.Style = psDownTriangle
    end
    object Points5: TPointSeries
      Pointer.Style = psCross
    end
    object Points6: TPointSeries
      Pointer.Style = psDiagCross
    end
    object Points7: TPointSeries
      Pointer.Style = psStar
    end
    object Points8: TPointSeries
      Pointer.Style = psDiamond
    end
    object Points9: TPointSeries
      Pointer.Style = psSmallDot
    end
    object Points10: TPointSeries
      Pointer.Style = psLeftTriangle
    end
    object Points11: TPointSeries
      Pointer.Style = psRightTriangle
    end
    object Points12: TPointSeries
      Pointer.Style = psHexagon
    end
)",
     [](TChart* Chart) {
         for (Integer s = 0; s < Chart->SeriesCount(); ++s)
             for (Integer i = 0; i < 3; ++i)
                 Chart->GetSeries(s)->AddXY(s, 2 + 3 * i + 0.2 * s);
     }},
    {"HorizBarChart", R"(    Title.Text.Strings = (
      'Horizontal bars with marks')
    object HorizBar1: THorizBarSeries
      SeriesColor = clOlive
      Marks.Visible = True
    end
    object HorizBar2: THorizBarSeries
      SeriesColor = clNavy
      Marks.Visible = True
    end
)",
     [](TChart* Chart) {
         // The value along the bottom axis, the category down the left one.
         for (Integer s = 0; s < Chart->SeriesCount(); ++s)
             for (Integer i = 0; i < 4; ++i)
                 Chart->GetSeries(s)->AddXY(Wave(s, i), i);
     }},
    {"HorizLineChart", R"(    Title.Text.Strings = (
      'Lines and areas along the left axis')
    object HorizArea1: THorizAreaSeries
      SeriesColor = clSilver
    end
    object HorizLine1: THorizLineSeries
      SeriesColor = clMaroon
      Pointer.Style = psDiamond
      Pointer.Visible = True
    end
)",
     [](TChart* Chart) {
         for (Integer s = 0; s < Chart->SeriesCount(); ++s)
             for (Integer i = 0; i < 8; ++i)
                 Chart->GetSeries(s)->AddXY(Wave(s, i), i);
     }},
};

// The form text of every builder's chart, in a grid of Columns charts a row.
String GalleryFormText()
{
    const Integer count = static_cast<Integer>(std::size(Builders));
    const Integer rows = (count + Columns - 1) / Columns;
    String text = "object SeriesGalleryForm: TForm\n  Left = 0\n  Top = 0\n"
                  "  Caption = 'Series gallery'\n  ClientHeight = " +
                  IntToStr(rows * ChartHeight) +
                  "\n  ClientWidth = " + IntToStr(Columns * ChartWidth) + "\n";
    for (Integer i = 0; i < count; ++i) {
        text += String("  object ") + Builders[i].Name + ": TChart\n" +
                "    Left = " + IntToStr(i % Columns * ChartWidth) + "\n" +
                "    Top = " + IntToStr(i / Columns * ChartHeight) + "\n" +
                "    Width = " + IntToStr(ChartWidth) + "\n" +
                "    Height = " + IntToStr(ChartHeight) + "\n" +
                "    BevelOuter = bvNone\n    Color = clWhite\n    View3D = False\n" +
                Builders[i].Series + "  end\n";
    }
    return text + "end\n";
}

class SeriesGallery : public ::testing::Test {
protected:
    // Reads Text into a new form; each chart gets its points when it has none.
    static std::unique_ptr<TForm> Read(const String& Text)
    {
        auto form = std::make_unique<TForm>(nullptr);
        TStringStream stream(Text);
        ReadComponentFromStream(&stream, form.get());
        RandSeed = 1;
        for (const TChartBuilder& builder : Builders)
            if (TChart* chart = ChartOf(form.get(), builder);
                chart && chart->SeriesCount() > 0 && chart->GetSeries(0)->Count() == 0)
                builder.Fill(chart);
        return form;
    }
    static TChart* ChartOf(TForm* Form, const TChartBuilder& Builder)
    {
        return dynamic_cast<TChart*>(Form->FindComponent(Builder.Name));
    }
    static void SetView3D(TForm* Form, bool Value)
    {
        for (const TChartBuilder& builder : Builders)
            ChartOf(Form, builder)->SetView3D(Value);
    }
    std::unique_ptr<TBitmap> Capture(TForm* Form)
    {
        Harness.ProcessMessages();
        return Harness.Capture(Form);
    }
    static Integer PixelsThatDiffer(TBitmap* A, TBitmap* B)
    {
        Integer differ = 0;
        for (Integer y = 0; y < A->GetHeight(); ++y)
            for (Integer x = 0; x < A->GetWidth(); ++x)
                differ += A->GetCanvas()->GetPixel(x, y) != B->GetCanvas()->GetPixel(x, y);
        return differ;
    }
    static String CaptureName(const char* Name)
    {
        const char* dir = std::getenv("STATION_CAPTURE_DIR");
        return String(dir ? dir : ::testing::TempDir().c_str()) + "/" + Name;
    }

    TTestHarness Harness;
};

TEST_F(SeriesGallery, DrawsAndReadsBackTheSamePixels)
{
    auto form = Read(GalleryFormText());
    for (const TChartBuilder& builder : Builders) {
        TChart* chart = ChartOf(form.get(), builder);
        ASSERT_NE(chart, nullptr) << builder.Name;
        ASSERT_GT(chart->SeriesCount(), 0) << builder.Name;
    }
    form->Show();
    for (const bool view3D : {false, true}) {
        SetView3D(form.get(), view3D);
        auto first = Capture(form.get());
        Harness.SaveCapture(
            form.get(), CaptureName(view3D ? "series-gallery-3d.png" : "series-gallery-2d.png"));
        const String text = ComponentToText(form.get());
        auto other = Read(text);
        other->Show();
        auto second = Capture(other.get());
        EXPECT_EQ(PixelsThatDiffer(first.get(), second.get()), 0) << (view3D ? "3D" : "2D") << "\n"
                                                                  << text;
    }
}

// The gallery on a real display (STATION_SCREENSHOT names a file to keep
// the screen in; STATION_SCREENSHOT_3D=1 shows the 3D view).
using SeriesGalleryRealDisplayTest = SeriesGallery;

TEST_F(SeriesGalleryRealDisplayTest, ShownInARealWindow)
{
    STATION_REQUIRE_REAL_DISPLAY();
    auto form = Read(GalleryFormText());
    SetView3D(form.get(), std::getenv("STATION_SCREENSHOT_3D") != nullptr);
    TRealDisplay display(Harness);
    display.ShowForm(form.get());
    EXPECT_EQ(display.ScreenDifference(form.get()), 0) << "the screen shows the form as drawn";
    display.SaveScreen(ScreenshotPath());
    Harness.SaveCapture(form.get(), ScreenshotPath(".form.png"));
}

} // namespace
