#pragma once
// Line, point and area series. TCustomSeries is their shared engine: it
// joins consecutive points with a line (flat in 2D, a ribbon in 3D), fills
// the area between the line and an origin, draws a pointer at each point,
// stacks series of one class on each other, draws a shadow and an outline
// pass, and hit-tests points, lines and areas. The kinds only switch parts
// on:
//
// | kind              | line | area | pointer | along            |
// |-------------------|------|------|---------|------------------|
// | TLineSeries       | yes  | no   | hidden  | the bottom axis  |
// | THorizLineSeries  | yes  | no   | hidden  | the left axis    |
// | TPointSeries      | no   | no   | shown   | the bottom axis  |
// | TAreaSeries       | yes  | yes  | hidden  | the bottom axis  |
// | THorizAreaSeries  | yes  | yes  | hidden  | the left axis    |
//
// Drawing state (PrevX, PrevY, PrevColor, BasePos, PrevBasePos, SlopeLimit)
// carries from one DrawValue to the next within a pass; the first displayed
// index of each pass sets it again.
//
// Sources: Line.cpp (settings, stacking, ranges, margins, depth, copying,
// sub-styles), LineDraw.cpp (segments, areas, pointers, passes, legend,
// marks, hit tests).

#include "chart/Series/FastLine.h"
#include "chart/TeCanvas/Geometry.h"
#include "chart/TeEngine/Pointer.h"

#include <memory>
#include <vector>

class TChartHiddenPen;
class TStrings;
class TTeeGradient;
class TTeeShadow;

STATION_ENUM(TCustomSeriesStack, cssNone, cssOverlap, cssStack, cssStack100)
STATION_ENUM(TMultiArea, maNone, maStacked, maStacked100)

class TCustomSeries;
using TOnGetPointerStyle = TDelegate<TSeriesPointerStyle(TChartSeries* Sender, Integer ValueIndex)>;
using TSeriesClickPointerEvent =
    TDelegate<void(TCustomSeries* Sender, Integer ValueIndex, Integer X, Integer Y)>;

class TCustomSeries : public TCustomLineSeries {
    STATION_CLASS(TCustomSeries, TCustomLineSeries)

public:
    explicit TCustomSeries(TComponent* AOwner);
    ~TCustomSeries() override;
    static void Publish(TPublisher<TCustomSeries>& p);
    void Assign(TPersistent* Source) override;
    String GetEditorClass() const override { return "TCustomSeriesEditor"; }
    void SetParentChart(TCustomAxisPanel* Value) override;

    // ---- Drawing pipeline -----------------------------------------------------------------------
    void CalcHorizMargins(Integer& LeftMargin, Integer& RightMargin) override;
    void CalcVerticalMargins(Integer& TopMargin, Integer& BottomMargin) override;
    void CalcZOrder() override;
    // The shadow pass, the outline pass, then the line itself.
    void DrawAllValues() override;
    void DrawValue(Integer ValueIndex) override;
    void DrawLegendShape(Integer ValueIndex, const TRect& Rect) override;
    void DrawMark(Integer ValueIndex, const String& Text, TSeriesMarkPosition& Position) override;
    bool RaiseClicked() override;
    double MaxXValue() override;
    double MaxYValue() override;
    double MinXValue() override;
    double MinYValue() override;
    Integer InternalCalcXPos(Integer ValueIndex) override;
    Integer InternalCalcYPos(Integer ValueIndex) override;
    Integer Clicked(Integer X, Integer Y) override;
    virtual Integer CalcMarkLength();
    virtual bool ClickedPointer(Integer ValueIndex, Integer X, Integer Y, Integer PX, Integer PY);
    virtual TTeeTransparency GetTransparency() const { return FTransparency; }
    virtual void SetTransparency(TTeeTransparency Value);
    virtual void PreparePointer(Integer) {}
    // Whether Series stacks with this one.
    virtual bool SameClassOrigin(TChartSeries* Series);
    // The pixel the point's area and stack stand on.
    virtual Integer GetOriginPos(Integer ValueIndex);
    virtual void DrawPointer(Integer X, Integer Y, TColor Color, Integer ValueIndex);

    // ---- Stacking
    // -------------------------------------------------------------------------------- The value
    // the point stands on; SumAll: the whole stack's total.
    TScaledSum PointOrigin(Integer ValueIndex, bool SumAll);
    // The pixel of Value put on the point's stack.
    Integer CalcStackedPos(Integer ValueIndex, double Value);
    // The smallest or largest mandatory value, nulls left out unless drawn.
    double CalcMinMaxValue(bool IsMin);
    TColor GetAreaBrushColor(TColor Color) const;

    // ---- Properties
    // ------------------------------------------------------------------------------
    TChartBrush* GetAreaChartBrush() const { return FAreaBrush.get(); }
    void SetAreaChartBrush(TChartBrush* Value);
    TBrushStyle GetAreaBrush() const;
    void SetAreaBrush(TBrushStyle Value);
    TColor GetAreaColor() const { return FAreaColor; }
    void SetAreaColor(TColor Value) { SetColorProperty(FAreaColor, Value); }
    TChartPen* GetAreaLinesPen() const { return FAreaLinesPen.get(); }
    void SetAreaLinesPen(TChartPen* Value);
    bool GetClickableLine() const { return FClickableLine; }
    void SetClickableLine(bool Value) { FClickableLine = Value; }
    bool GetColorEachLine() const { return FColorEachLine; }
    void SetColorEachLine(bool Value) { SetBooleanProperty(FColorEachLine, Value); }
    bool GetDark3D() const { return FDark3D; }
    void SetDark3D(bool Value) { SetBooleanProperty(FDark3D, Value); }
    bool GetDrawArea() const { return FDrawArea; }
    void SetDrawArea(bool Value) { SetBooleanProperty(FDrawArea, Value); }
    bool GetDrawLine() const { return FDrawLine; }
    void SetDrawLine(bool Value) { SetBooleanProperty(FDrawLine, Value); }
    bool GetInvertedStairs() const { return FInvertedStairs; }
    void SetInvertedStairs(bool Value) { SetBooleanProperty(FInvertedStairs, Value); }
    Integer GetLineHeight() const { return FLineHeight; }
    void SetLineHeight(Integer Value) { SetIntegerProperty(FLineHeight, Value); }
    TBrushStyle GetLineBrush() const;
    void SetLineBrush(TBrushStyle Value);
    TChartHiddenPen* GetOutLine() const { return FOutLine.get(); }
    void SetOutLine(TChartHiddenPen* Value);
    TSeriesPointer* GetPointer() const { return FPointer.get(); }
    void SetPointer(TSeriesPointer* Value);
    TTeeShadow* GetShadow() const { return FShadow.get(); }
    void SetShadow(TTeeShadow* Value);
    TCustomSeriesStack GetStacked() const { return FStacked; }
    // Every series of this class on the chart takes the value.
    void SetStacked(TCustomSeriesStack Value);
    bool GetStairs() const { return FStairs; }
    void SetStairs(bool Value) { SetBooleanProperty(FStairs, Value); }
    TTeeGradient* GetGradient() const { return FGradient.get(); }
    void SetGradient(TTeeGradient* Value);

    Integer GetPrevX() const { return FPrevX; }
    Integer GetPrevY() const { return FPrevY; }
    // Whether the last pass went through the one-Polyline path.
    bool GetDrewAsPolyline() const { return FDrewAsPolyline; }
    // Off: every drawing takes the point-by-point path, lines and areas
    // alike (for comparing).
    static bool PolylinePath;
    // Off: a printed 3D ribbon's gradient is drawn whole also where the
    // ribbons after it cover it (for comparing).
    static bool CoveredRibbonsLeftOut;

    TSeriesClickPointerEvent OnClickPointer;
    TOnGetPointerStyle OnGetPointerStyle;

protected:
    // The drawing of the visible points (no passes): one Polyline where
    // that gives the same pixels, else the base's point by point.
    void DrawValuesPass();
    // The one-Polyline path's settings and the point before the first
    // visible one; DrawAsPolyline checks the visible points as it maps them
    // and returns false, with nothing drawn, at a point that is no number.
    bool CanDrawAsPolyline();
    bool DrawAsPolyline();
    bool IsNaNPoint(Integer ValueIndex) const;
    // A flat area drawn point by point with only the points that decide
    // their pixel column's pixels (AreaColumns.cpp); false, with nothing
    // drawn, where the points do not run left to right or one is no number.
    bool CanFoldAreaColumns();
    bool DrawFoldedArea();
    // Where the line into the first visible point starts: the chart's edge
    // at the line's height there.
    TPoint EnteringStart(Integer ValueIndex);
    void DrawShadowPass();
    void DrawOutlinePass();
    // The segment from (PrevX, PrevY) to P in colour C; Pointers: with them.
    void DrawPoint(Integer ValueIndex, const TPoint& P, TColor C, bool Pointers, bool Last);
    void DrawEnteringSegment(Integer ValueIndex);
    void DrawLineSegment(Integer ValueIndex, const TPoint& P, TColor C, bool Last);
    void DrawRibbon(Integer ValueIndex, const TPoint& P, TColor C, bool Last);
    // On a printer page, the part of the gradient ribbon into ValueIndex
    // (Corners as DrawRibbon has them) that the ribbons after it in its
    // pixel column leave showing.
    enum class TRibbonShows { Whole, Part, Nothing };
    TRibbonShows RibbonShows(Integer ValueIndex, const TFourPoints& Corners, TFourPoints& Part);
    bool RibbonFills(Int64 Height, Int64 Width) const;
    void DrawAreaPiece(Integer ValueIndex, const TPoint& P, TColor C, bool Last);
    void DrawGradientArea(const std::vector<TPoint>& Polygon);
    bool IsLastInOrder(Integer ValueIndex);
    bool BreaksAt(Integer ValueIndex);
    void LinePrepareCanvas(TColor Color);
    bool SegmentClicked(Integer ValueIndex, const TPoint& P);

    std::unique_ptr<TChartBrush> FAreaBrush;
    TColor FAreaColor = clDefault; // clDefault: the point's colour
    std::unique_ptr<TChartPen> FAreaLinesPen;
    bool FClickableLine = true;
    bool FColorEachLine = true;
    bool FDark3D = true;
    bool FDrawArea = false;
    bool FDrawLine = false;
    bool FInvertedStairs = false;
    Integer FLineHeight = 0; // pixels of the 3D ribbon's top face
    std::unique_ptr<TChartHiddenPen> FOutLine;
    std::unique_ptr<TSeriesPointer> FPointer;
    std::unique_ptr<TTeeShadow> FShadow;
    TCustomSeriesStack FStacked = cssNone;
    bool FStairs = false;
    TTeeTransparency FTransparency = 0; // percent
    std::unique_ptr<TTeeGradient> FGradient;
    // Drawing state of the current pass, screen pixels.
    Integer FBasePos = 0;
    Integer FPrevBasePos = 0;
    Integer FPrevX = 0;
    Integer FPrevY = 0;
    TColor FPrevColor = clNone;
    double FSlopeLimit = 1; // |3D height / 3D width|
    bool FWithPointers = true;
    bool FDrewAsPolyline = false;
    Integer FLastDrawn = -1;   // the value DrawValue drew last
    bool FForwardStep = false; // the value before the current one drawn just before it
    // Points First .. Last of the current pass whose ribbons keep one front
    // x and one depth offset (RibbonShows): Fronts[k - First] point k's
    // front y, Top[k - First] and Bottom[k - First] the least and greatest
    // of points k .. Last.
    struct TRibbonRun {
        Integer First = -1;
        Integer Last = -1;
        Integer X = 0;
        TPoint Depth{0, 0};
        std::vector<Integer> Fronts;
        std::vector<Integer> Top;
        std::vector<Integer> Bottom;
    };
    TRibbonRun FRibbonRun;
};

class TLineSeries : public TCustomSeries {
    STATION_CLASS(TLineSeries, TCustomSeries)

public:
    explicit TLineSeries(TComponent* AOwner);
    static void Publish(TPublisher<TLineSeries>& p);
    // The base, then a line without area; a source that is no line hides the pointer.
    void Assign(TPersistent* Source) override;
    void PrepareLegendCanvas(Integer ValueIndex, TColor& BackColor,
                             TBrushStyle& BrushStyle) override;
    static void CreateSubGallery(TStrings* Items);
    static void SetSubGallery(TCustomSeries* Series, Integer Index);
};

class THorizLineSeries : public TLineSeries {
    STATION_CLASS(THorizLineSeries, TLineSeries)

public:
    explicit THorizLineSeries(TComponent* AOwner);
    void DrawMark(Integer ValueIndex, const String& Text, TSeriesMarkPosition& Position) override;
    Integer CalcMarkLength() override;
};

class TPointSeries : public TCustomSeries {
    STATION_CLASS(TPointSeries, TCustomSeries)

public:
    explicit TPointSeries(TComponent* AOwner);
    static void Publish(TPublisher<TPointSeries>& p);
    // The base, then the point series' own switches again.
    void Assign(TPersistent* Source) override;
    void SetColorEachPoint(bool Value) override;
    void PrepareForGallery(bool IsEnabled) override;
    TTeeTransparency GetTransparency() const override;
    void SetTransparency(TTeeTransparency Value) override;
    TTeeTransparency GetPointerTransparency() const { return GetTransparency(); }
    void SetPointerTransparency(TTeeTransparency Value) { SetTransparency(Value); }
    static bool CanDoExtra() { return true; }
    static void CreateSubGallery(TStrings* Items);
    static void SetSubGallery(TCustomSeries* Series, Integer Index);

private:
    void PointsOnly();
};

class TAreaSeries : public TCustomSeries {
    STATION_CLASS(TAreaSeries, TCustomSeries)

public:
    explicit TAreaSeries(TComponent* AOwner);
    static void Publish(TPublisher<TAreaSeries>& p);
    void Assign(TPersistent* Source) override;
    void CalcZOrder() override;
    bool DrawSeriesForward(Integer ValueIndex) override;
    void DrawLegendShape(Integer ValueIndex, const TRect& Rect) override;
    void PrepareLegendCanvas(Integer ValueIndex, TColor& BackColor,
                             TBrushStyle& BrushStyle) override;
    void PrepareForGallery(bool IsEnabled) override;
    double MaxXValue() override;
    double MaxYValue() override;
    double MinXValue() override;
    double MinYValue() override;
    bool SameClassOrigin(TChartSeries* Series) override;
    Integer GetOriginPos(Integer ValueIndex) override;
    static void CreateSubGallery(TStrings* Items);
    static void SetSubGallery(TCustomSeries* Series, Integer Index);

    TMultiArea GetMultiArea() const;
    void SetMultiArea(TMultiArea Value);
    double GetYOrigin() const { return FYOrigin; }
    void SetYOrigin(double Value) { SetDoubleProperty(FYOrigin, Value); }
    Integer GetStackGroup() const { return FStackGroup; }
    void SetStackGroup(Integer Value) { SetIntegerProperty(FStackGroup, Value); }
    bool GetUseYOrigin() const { return FUseYOrigin; }
    void SetUseYOrigin(bool Value) { SetBooleanProperty(FUseYOrigin, Value); }

private:
    double FYOrigin = 0;
    Integer FStackGroup = 0;
    bool FUseYOrigin = false;
};

class THorizAreaSeries : public TAreaSeries {
    STATION_CLASS(THorizAreaSeries, TAreaSeries)

public:
    explicit THorizAreaSeries(TComponent* AOwner);
    void DrawMark(Integer ValueIndex, const String& Text, TSeriesMarkPosition& Position) override;
    Integer NumSampleValues() override { return 10; }
};
