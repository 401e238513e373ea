#pragma once
// The engine tests' own panel and series kinds. The panel draws as the full
// axis panel will (axes layout, series margins, projection, axes, series)
// with repaints off for the pass; one series kind marks its points, the
// other joins them; a linked series records what its source tells it.

#include "chart/TeEngine.h"
#include "chart/TeCanvas.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class TTestAxisPanel : public TCustomAxisPanel {
    STATION_CLASS(TTestAxisPanel, TCustomAxisPanel)

public:
    explicit TTestAxisPanel(TComponent* AOwner) : TCustomAxisPanel(AOwner)
    {
        SetBevelOuter(bvNone);
        SetColor(clWhite);
    }
    using TComponent::ExcludeState;
    using TComponent::IncludeState;

    Integer CalcWallSize(TChartAxis*) override { return 0; }
    bool IsFreeSeriesColor(TColor Color, bool, TChartSeries*) override
    {
        for (Integer i = 0; i < SeriesCount(); ++i)
            if (GetSeries(i)->GetSeriesColor() == Color)
                return false;
        return true;
    }
    void BroadcastSeriesEvent(TCustomChartSeries* Series, TChartSeriesEvent Event) override
    {
        Events.push_back({Series, Event});
    }

    // Draws onto a bitmap of the panel's size through the panel's own canvas.
    std::unique_ptr<TBitmap> Picture()
    {
        auto bitmap = std::make_unique<TBitmap>();
        bitmap->SetPixelFormat(pf24bit);
        bitmap->SetSize(GetWidth(), GetHeight());
        Draw(bitmap->GetCanvas(), TRect{0, 0, GetWidth(), GetHeight()});
        return bitmap;
    }
    // Binds the canvas to a bitmap for measuring text outside a drawing.
    void MeasureOn(TBitmap* Bitmap) { GetCanvas3D()->SetCanvas(Bitmap->GetCanvas()); }

    struct TEventCall {
        TCustomChartSeries* Series;
        TChartSeriesEvent Event;
    };
    std::vector<TEventCall> Events;
    Integer Draws = 0;
    Integer Depth3D = 40; // pixels of depth in 3D

protected:
    void InternalDraw(const TRect& R) override;
};

// Marks each visible point with a 5-pixel square in the point's colour.
class TTestPointSeries : public TChartSeries {
    STATION_CLASS(TTestPointSeries, TChartSeries)

public:
    using TChartSeries::TChartSeries;
    void DrawValue(Integer ValueIndex) override;
    std::vector<Integer> Drawn; // value indexes in drawing order
};

// Joins its points with lines, up to the first point past the right edge.
class TTestLineSeries : public TChartSeries {
    STATION_CLASS(TTestLineSeries, TChartSeries)

public:
    explicit TTestLineSeries(TComponent* AOwner) : TChartSeries(AOwner)
    {
        SetDrawOnePastEdge(true);
    }
    void DrawValue(Integer ValueIndex) override;
    void DoBeforeDrawValues() override
    {
        FHasLast = false;
        TChartSeries::DoBeforeDrawValues();
    }

private:
    bool FHasLast = false;
    TPoint FLast;
};

// A linked series that records what its source tells it.
class TRecordingSeries : public TChartSeries {
    STATION_CLASS(TRecordingSeries, TChartSeries)

public:
    using TChartSeries::TChartSeries;
    Integer AddedValue(TChartSeries* Source, Integer ValueIndex) override
    {
        Calls.push_back("added " + std::to_string(ValueIndex));
        return TChartSeries::AddedValue(Source, ValueIndex);
    }
    void DeletedValue(TChartSeries* Source, Integer ValueIndex) override
    {
        Calls.push_back("deleted " + std::to_string(ValueIndex));
        TChartSeries::DeletedValue(Source, ValueIndex);
    }
    void AddValues(TChartSeries*) override { Calls.push_back("values"); }
    void Clear() override
    {
        Calls.push_back("clear");
        TChartSeries::Clear();
    }
    // Makes this series follow Source.
    void Follow(TChartSeries* Source)
    {
        GetDataSources().InheritedAdd(Source);
        Source->GetLinkedSeries().Add(this);
    }
    std::vector<std::string> Calls;
};

// A panel of 400 x 300 (no bevel, no margins left to chance) owned by a form.
class TEngineFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = new TForm(nullptr);
        Panel = new TTestAxisPanel(Form);
        Panel->SetBounds(0, 0, 400, 300);
        Panel->SetView3D(false);
        Measure = std::make_unique<TBitmap>();
        Measure->SetPixelFormat(pf24bit);
        Measure->SetSize(10, 10);
        Panel->MeasureOn(Measure.get());
    }
    void TearDown() override { delete Form; }

    // A series of Kind on the panel holding the points (X, Y).
    template <class Kind> Kind* AddSeries(const std::vector<std::pair<double, double>>& Points)
    {
        auto* series = new Kind(Form);
        series->SetParentChart(Panel);
        for (const auto& [x, y] : Points)
            series->AddXY(x, y);
        return series;
    }

    TForm* Form = nullptr;
    TTestAxisPanel* Panel = nullptr;
    std::unique_ptr<TBitmap> Measure;
};

// Where a picture test saves Name: STATION_CAPTURE_DIR, else the test temp dir.
String EngineCaptureName(const char* Name);
