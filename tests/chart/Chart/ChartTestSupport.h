#pragma once
// A 400 x 300 chart on a form, its canvas bound to a bitmap for measuring
// outside a drawing, and two series kinds of the tests' own: one drawn on
// the axes (a point per value), one drawn without them (like a pie).

#include "chart/Chart.h"
#include "chart/TeCanvas.h"
#include "chart/TeEngine.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class TDotSeries : public TChartSeries {
    STATION_CLASS(TDotSeries, TChartSeries)

public:
    using TChartSeries::TChartSeries;
    void DrawValue(Integer ValueIndex) override;
};

class TNoAxisSeries : public TDotSeries {
    STATION_CLASS(TNoAxisSeries, TDotSeries)

public:
    using TDotSeries::TDotSeries;
    bool UseAxis() override { return false; }
};

class ChartFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override { delete Form; }

    // A series of Kind on the chart with the values Y (X 0, 1, ...).
    template <class Kind = TDotSeries>
    Kind* AddSeries(const std::vector<double>& Values, const String& Title = String())
    {
        auto* series = new Kind(Form);
        series->SetParentChart(Chart);
        if (!Title.empty())
            series->SetTitle(Title);
        for (double y : Values)
            series->Add(y);
        return series;
    }
    // One whole drawing onto a bitmap of the chart's size.
    std::unique_ptr<TBitmap> Picture();
    // Prepares the chart's canvas and rectangle as a drawing would, without drawing.
    void LayOut(const TRect& ChartRect);

    TForm* Form = nullptr;
    TChart* Chart = nullptr;
    std::unique_ptr<TBitmap> Measure;
};

TColor Pixel(TBitmap* Bitmap, Integer X, Integer Y);
// Pixels of A that differ from B's (the two of one size).
Integer PixelsThatDiffer(TBitmap* A, TBitmap* B);

class TTestHarness;
// On the real display: shows Form, expects the screen to show it as drawn,
// and saves the screen and Control's capture (ScreenshotPath).
void ExpectShownOnRealDisplay(TTestHarness& Harness, TForm* Form, TControl* Control);
// Where a picture test saves Name: STATION_CAPTURE_DIR, else the test temp dir.
String ChartCaptureName(const char* Name);
