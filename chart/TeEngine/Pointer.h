#pragma once
// The marker a point-like series draws at each value (TSeriesPointer), and
// the callouts built on it: the line or arrow from a point to its mark with
// a marker at the point (TCallout), and the marks' own callout with its
// length (TMarksCallout). A pointer draws one marker at a pixel position,
// flat or as a solid at its series' depth.

#include "chart/TeeProcs/Shape.h"
#include "chart/TeCanvas/Pens.h"

#include <memory>

class TCanvas3D;
class TChartSeries;
class TSeriesMarkPosition;
class TTeeGradient;
class TTeeShadow;

STATION_ENUM(TSeriesPointerStyle, psRectangle, psCircle, psTriangle, psDownTriangle, psCross,
             psDiagCross, psStar, psDiamond, psSmallDot, psNothing, psLeftTriangle,
             psRightTriangle, psHexagon)
STATION_ENUM(TArrowHeadStyle, ahNone, ahLine, ahSolid)

// When set, a callout arrow of the mark's or the panel's colour is drawn
// black (white on a black panel) so that it stays visible.
extern bool TeeCheckMarkArrowColor;

class TSeriesPointer : public TTeeCustomShapeBrushPen {
    STATION_CLASS(TSeriesPointer, TTeeCustomShapeBrushPen)

public:
    // The shape's panel is Series' chart (none without a series).
    explicit TSeriesPointer(TChartSeries* Series);
    ~TSeriesPointer() override;
    static void Publish(TPublisher<TSeriesPointer>& p);
    // The pointer's settings from another pointer, then the shape's.
    void Assign(TPersistent* Source) override;

    TChartSeries* GetSeries() const { return FSeries; }
    bool GetDark3D() const { return FDark3D; }
    void SetDark3D(bool Value) { SetBooleanProperty(FDark3D, Value); }
    bool GetDraw3D() const { return FDraw3D; }
    void SetDraw3D(bool Value) { SetBooleanProperty(FDraw3D, Value); }
    TTeeGradient* GetGradient() const { return FGradient.get(); }
    void SetGradient(TTeeGradient* Value);
    // Half-sizes in pixels; ChartException for 0 or less, nothing changed.
    Integer GetHorizSize() const { return FHorizSize; }
    void SetHorizSize(Integer Value);
    Integer GetVertSize() const { return FVertSize; }
    void SetVertSize(Integer Value);
    Integer GetSize() const { return FHorizSize > FVertSize ? FHorizSize : FVertSize; }
    void SetSize(Integer Value);
    bool GetInflateMargins() const { return FInflateMargins; }
    void SetInflateMargins(bool Value) { SetBooleanProperty(FInflateMargins, Value); }
    TTeeShadow* GetShadow() const { return FShadow.get(); }
    void SetShadow(TTeeShadow* Value);
    TSeriesPointerStyle GetStyle() const { return FStyle; }
    void SetStyle(TSeriesPointerStyle Value);
    TTeeTransparency GetTransparency() const { return FTransparency; }
    void SetTransparency(TTeeTransparency Value);
    bool GetAllowChangeSize() const { return FAllowChangeSize; }
    void SetAllowChangeSize(bool Value) { FAllowChangeSize = Value; }
    // False: every drawn marker makes its colour the gradient's end colour.
    bool GetFixedGradient() const { return FFixedGradient; }
    void SetFixedGradient(bool Value) { FFixedGradient = Value; }
    // The brush colour.
    TColor GetColor() const;
    void SetColor(TColor Value);

    // Without repainting, for series setting themselves up.
    void ChangeStyle(TSeriesPointerStyle Value) { FStyle = Value; }
    void ChangeHorizSize(Integer Value) { FHorizSize = Value; }
    void ChangeVertSize(Integer Value) { FVertSize = Value; }
    void Change3D(bool Value) { FDraw3D = Value; }
    // The visibility a series kind starts with, and the one not streamed.
    void SetDefaultVisible(bool Value) { FVisible = FDefaultVisible = Value; }
    bool IsVisibleStored() const { return FVisible != FDefaultVisible; }

    // The series' depths; 0 without a series.
    Integer GetStartZ() const;
    Integer GetMiddleZ() const;
    Integer GetEndZ() const;

    // Visible and inflating: each margin at least the half-size + 1.
    void CalcHorizMargins(Integer& LeftMargin, Integer& RightMargin) const;
    void CalcVerticalMargins(Integer& TopMargin, Integer& BottomMargin) const;

    void PrepareCanvas(TCanvas3D* Canvas, TColor Color);
    void Prepare();
    void Draw(Integer X, Integer Y, TColor Color, TSeriesPointerStyle Style);
    void Draw(Integer X, Integer Y) { Draw(X, Y, GetColor(), FStyle); }
    void Draw(const TPoint& P) { Draw(P.X, P.Y); }
    // One marker of half-sizes H x V centred on (X, Y): shadow, blend,
    // shape, gradient.
    void DrawPointer(TCanvas3D* Canvas, bool Is3D, Integer X, Integer Y, Integer H, Integer V,
                     TColor Color, TSeriesPointerStyle Style);

protected:
    void SetBooleanProperty(bool& Field, bool Value);
    // Repaints through the owner series' chart, else the shape's panel.
    void RepaintPointer();

    TChartSeries* FSeries; // borrowed: the owner
    bool FDark3D = true;
    bool FDraw3D = true;
    bool FInflateMargins = true;
    Integer FHorizSize = 4; // pixels
    Integer FVertSize = 4;  // pixels
    TSeriesPointerStyle FStyle = psRectangle;
    TTeeTransparency FTransparency = 0; // percent
    bool FAllowChangeSize = true;
    bool FFixedGradient = false;
    bool FDefaultVisible = true;

private:
    void DrawShadow(TCanvas3D* Canvas, TSeriesPointerStyle Style, const TRect& Box, Integer X,
                    Integer Y, Integer V);
    void DrawShape(TCanvas3D* Canvas, bool Is3D, Integer X, Integer Y, Integer V,
                   const TRect& Box, TSeriesPointerStyle Style);
    void DrawGradient(TCanvas3D* Canvas, bool Is3D, Integer X, Integer Y, Integer V,
                      const TRect& Box, TColor Color, TSeriesPointerStyle Style);

    std::unique_ptr<TTeeGradient> FGradient;
    std::unique_ptr<TTeeShadow> FShadow;
};

// A line or arrow from a series point to its mark, with a marker at the point.
class TCallout : public TSeriesPointer {
    STATION_CLASS(TCallout, TSeriesPointer)

public:
    explicit TCallout(TChartSeries* Series);
    ~TCallout() override;
    static void Publish(TPublisher<TCallout>& p);
    // Distance, arrow and head from another callout, then the pointer's.
    void Assign(TPersistent* Source) override;

    TChartPen* GetArrow() const { return FArrow.get(); }
    void SetArrow(TChartPen* Value);
    TArrowHeadStyle GetArrowHead() const { return FArrowHead; }
    void SetArrowHead(TArrowHeadStyle Value);
    Integer GetArrowHeadSize() const { return FArrowHeadSize; }
    void SetArrowHeadSize(Integer Value);
    // Pixels between the point and the line's start.
    Integer GetDistance() const { return FDistance; }
    void SetDistance(Integer Value);

    // From (at the point) to To (at the mark), through Elbow when UseElbow,
    // at depth Z; the marker at From unless an arrow head is drawn.
    void Draw(TColor Color, TPoint From, TPoint Elbow, TPoint To, Integer Z, bool UseElbow);

private:
    std::unique_ptr<TChartPen> FArrow;
    TArrowHeadStyle FArrowHead = ahNone;
    Integer FDistance = 0;
    Integer FArrowHeadSize = 8; // pixels
};

// The callout of a series' marks: hidden at first, a white arrow, and the
// length that keeps the mark away from its point.
class TMarksCallout : public TCallout {
    STATION_CLASS(TMarksCallout, TCallout)

public:
    explicit TMarksCallout(TChartSeries* Series);
    static void Publish(TPublisher<TMarksCallout>& p);
    void Assign(TPersistent* Source) override;

    Integer GetLength() const { return FLength; }
    void SetLength(Integer Value);
    // The length a series kind starts with, and the one not streamed.
    void SetDefaultLength(Integer Value) { FLength = FDefaultLength = Value; }
    bool IsLengthStored() const { return FLength != FDefaultLength; }
    // Moves the mark and the arrow's end up by Length + Distance, the
    // arrow's start up by Distance.
    void ApplyArrowLength(TSeriesMarkPosition& Position) const;
    // The marks' drawing call: from Start (through Middle) to End.
    void Draw(TColor Color, const TPoint& Start, bool HasMiddle, Integer Z, const TPoint& End,
              const TPoint& Middle)
    {
        TCallout::Draw(Color, Start, Middle, End, Z, HasMiddle);
    }

private:
    Integer FLength = 8; // pixels
    Integer FDefaultLength = 8;
};
