#pragma once
// The series tests' panel and canvas: an axis panel of 400 x 300 (no bevel,
// white, no walls, titles or legend) drawn by the axis panel's pipeline onto a 24-bit bitmap, through a
// canvas that records the line, arrow and shape calls it draws.

#include "chart/Series.h"
#include "chart/TeCanvas.h"
#include "chart/TeEngine.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Draws as the GDI canvas does and keeps a text of each call:
// "M x,y", "L x,y", "P x,y x,y ..." (a polyline), "A x,y>x,y" (an arrow,
// from > to), "R l,t,r,b" (a rectangle).
class TRecordingSeriesCanvas : public TTeeCanvas3D {
    STATION_CLASS(TRecordingSeriesCanvas, TTeeCanvas3D)

public:
    using TTeeCanvas3D::Arrow;
    using TTeeCanvas3D::LineTo;
    using TTeeCanvas3D::MoveTo;
    using TTeeCanvas3D::Polyline;
    using TTeeCanvas3D::Rectangle;
    void MoveTo(Integer X, Integer Y) override;
    void LineTo(Integer X, Integer Y) override;
    void Polyline(const TPoint* Points, Integer High) override;
    void Rectangle(Integer X0, Integer Y0, Integer X1, Integer Y1) override;
    void Arrow(bool Filled, const TPoint& FromPoint, const TPoint& ToPoint, Integer HeadWidth,
               Integer HeadHeight, Integer Z, double ArrowPercent) override;
    // The calls of one kind ('M', 'L', 'P', 'A', 'R'), in order.
    std::vector<std::string> Of(char Kind) const;
    // Moves and lines, joined by blanks.
    std::string Path() const;
    std::vector<std::string> Calls;
    bool Recording = true;
};

class TSeriesTestPanel : public TCustomAxisPanel {
    STATION_CLASS(TSeriesTestPanel, TCustomAxisPanel)

public:
    explicit TSeriesTestPanel(TComponent* AOwner);
    // Draws onto a fresh bitmap of the panel's size.
    std::unique_ptr<TBitmap> Picture();
    TRecordingSeriesCanvas* Recorder() const
    {
        return static_cast<TRecordingSeriesCanvas*>(GetCanvas3D());
    }
    Integer Depth3D = 40; // pixels of depth in 3D
    Integer CalcWallSize(TChartAxis*) override { return 0; }
    // A colour no series of the panel has.
    bool IsFreeSeriesColor(TColor Color, bool, TChartSeries*) override;

protected:
    // No walls, titles or legend: the 3D room only.
    void CalcWallsRect() override;
    void DrawTitlesAndLegend(bool) override {}
    void DrawWalls() override {}
};

class TSeriesFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A series of Kind on the panel with the Y values (X = 0, 1, 2, ...).
    template <class Kind> Kind* AddSeries(const std::vector<double>& Values)
    {
        auto* series = new Kind(Form);
        series->SetParentChart(Panel);
        for (const double v : Values)
            series->Add(v);
        return series;
    }
    // Fixed axes: bottom 0..XMax, left YMin..YMax.
    void FixAxes(double XMax, double YMin, double YMax);
    // Pixels of Color in R of Picture.
    static Integer CountColor(TBitmap* Picture, const TRect& R, TColor Color);

    TForm* Form = nullptr;
    TSeriesTestPanel* Panel = nullptr;
};

String SeriesCaptureName(const char* Name);
