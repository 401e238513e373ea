#pragma once
// TCustomLineSeries, the base of the line kinds (the null rule and the
// line pen), and TFastLineSeries: a series drawn as one polyline without
// pointers or per-point colours, which can also draw a newly added point
// at once as one segment from the previous point.
//
// | DrawValue step | rule                                                          |
// |----------------|---------------------------------------------------------------|
// | same pixel     | X = LastX skips the point when DrawAllPoints is False, or     |
// |                | when it is True and Y = LastY                                 |
// | nulls          | IgnoreNulls draws; else by TreatNulls (below)                 |
// | stairs         | first to (X, LastY), or (LastX, Y) when InvertedStairs        |
//
// | TreatNulls   | null point                    | point after a null          |
// |--------------|-------------------------------|-----------------------------|
// | tnDontPaint  | moves there                   | moves there                 |
// | tnSkip       | stays at the last point       | draws from the last point   |
// | tnIgnore     | draws to its stored value     | draws                       |
//
// A point whose X or Y is no number (NaN) is a null point without a place:
// tnSkip passes over it, any other treatment breaks the line there (the next
// point moves instead of drawing), since there is no value to draw to.
//
// A full drawing maps its points in one loop on the axes' pixel maps. With
// a solid one-pixel pen in copy mode in 2D it hands the segments to the
// canvas' Polyline in one call per unbroken run, each pixel column's points
// folded into its vertical span: the same pixels as the segments one by
// one, without a figure per segment.

#include "chart/TeEngine/PixelMap.h"
#include "chart/TeEngine/Series.h"

#include <vector>

class TStrings;
template <bool ByProcessor> struct TPointMapper;

STATION_ENUM(TTreatNullsStyle, tnDontPaint, tnSkip, tnIgnore)

class TCustomLineSeries : public TChartSeries {
    STATION_CLASS(TCustomLineSeries, TChartSeries)

public:
    using TChartSeries::TChartSeries;
    void Assign(TPersistent* Source) override;
    TTreatNullsStyle GetTreatNulls() const { return FTreatNulls; }
    void SetTreatNulls(TTreatNullsStyle Value);
    TChartPen* GetLinePen() const { return GetPen(); }
    void SetLinePen(TChartPen* Value) { SetPen(Value); }

protected:
    TTreatNullsStyle FTreatNulls = tnDontPaint;
};

class TFastLineSeries : public TCustomLineSeries {
    STATION_CLASS(TFastLineSeries, TCustomLineSeries)

public:
    explicit TFastLineSeries(TComponent* AOwner);
    static void Publish(TPublisher<TFastLineSeries>& p);
    void Assign(TPersistent* Source) override;
    String GetEditorClass() const override { return "TFastLineSeriesEditor"; }
    // The pen, then the series colour from it: both stay the same.
    void SetPen(TChartPen* Value) override;
    void SetSeriesColor(TColor Value) override;

    void CalcHorizMargins(Integer& LeftMargin, Integer& RightMargin) override;
    void CalcVerticalMargins(Integer& TopMargin, Integer& BottomMargin) override;
    void DrawAllValues() override;
    void DrawValue(Integer ValueIndex) override;
    void DrawLegendShape(Integer ValueIndex, const TRect& Rect) override;
    void PrepareLegendCanvas(Integer ValueIndex, TColor& BackColor,
                             TBrushStyle& BrushStyle) override;
    void DrawMark(Integer ValueIndex, const String& Text, TSeriesMarkPosition& Position) override;
    // AutoRepaint: the base (event, linked series, repaint). Otherwise the
    // new segment at once, only for an active series on a chart drawn at
    // least once, and into the chart's kept image too.
    void NotifyNewValue(TChartSeries* Sender, Integer ValueIndex) override;
    Integer Clicked(Integer X, Integer Y) override;

    static void CreateSubGallery(TStrings* Items);
    static void SetSubGallery(TFastLineSeries* Series, Integer Index);

    void CalcPosition(Integer ValueIndex, Integer& X, Integer& Y);
    void PrepareCanvas();
    void DoMove(Integer X, Integer Y);

    bool GetAutoRepaint() const { return FAutoRepaint; }
    void SetAutoRepaint(bool Value) { FAutoRepaint = Value; }
    bool GetDrawAllPoints() const { return FDrawAllPoints; }
    void SetDrawAllPoints(bool Value) { SetBooleanProperty(FDrawAllPoints, Value); }
    bool GetFastPen() const { return FFastPen; }
    // Only where the platform sets a device context's own pen colour.
    void SetFastPen(bool Value);
    bool GetIgnoreNulls() const { return FIgnoreNulls; }
    void SetIgnoreNulls(bool Value) { SetBooleanProperty(FIgnoreNulls, Value); }
    bool GetInvertedStairs() const { return FInvertedStairs; }
    void SetInvertedStairs(bool Value) { SetBooleanProperty(FInvertedStairs, Value); }
    bool GetStairs() const { return FStairs; }
    void SetStairs(bool Value) { SetBooleanProperty(FStairs, Value); }
    Integer GetLastX() const { return FLastX; }
    Integer GetLastY() const { return FLastY; }
    // Whether the last full drawing went through the one-Polyline path.
    bool GetDrewAsPolyline() const { return FDrewAsPolyline; }
    // Off: every drawing takes the segment-by-segment path (for comparing).
    static bool PolylinePath;

private:
    bool CanDrawAsPolyline() const;
    // DrawValue for From .. To, the positions mapped in one loop.
    void DrawValues(Integer From, Integer To);
    // The full drawing's one-Polyline path for nulls drawn, no stairs and
    // all points: the points From .. the last visible one.
    template <bool ByProcessor>
    void CollectRuns(const TPointMapper<ByProcessor>& Mapper, Integer From);
    // DrawValue's rules for a point at (X, Y); Missing: X or Y is NaN.
    void DrawPoint(Integer ValueIndex, Integer X, Integer Y, bool Missing);
    bool IsMissing(Integer ValueIndex) const;
    void LineTo(Integer X, Integer Y);
    // Appends to the pending polyline, folding the column just left.
    void AddPolylinePoint(const TPoint& P);
    // P opens the pending polyline's next pixel column.
    void StartColumn(const TPoint& P);
    void FoldColumn();
    void FlushPolyline();
    bool ChartWasDrawn() const;

    bool FAutoRepaint = true;
    bool FDrawAllPoints = true;
    bool FFastPen = false;
    bool FIgnoreNulls = true;
    bool FInvertedStairs = false;
    bool FStairs = false;
    HPEN FFastPenHandle = nullptr; // the stock device-context pen
    Integer FLastX = 0;            // screen pixels of the last point reached
    Integer FLastY = 0;
    bool FBroken = false; // a NaN point came after the last point reached
    bool FCollecting = false; // DrawValue appends to FPolyline instead of drawing
    bool FDrewAsPolyline = false;
    std::vector<TPoint> FPolyline;
    std::size_t FRunStart = 0; // first point of the pending pixel column
    Integer FColumnLow = 0;    // its vertical span so far, pixels
    Integer FColumnHigh = 0;
};
