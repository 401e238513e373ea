#pragma once
// TTeeCanvas: the 2D drawing surface every chart element draws through.
//
// It wraps one platform TCanvas (the target) and draws with that canvas's own
// pen, brush and font. The device primitives and the state accessors are
// virtual and left to the concrete canvas (TTeeCanvas3D, GdiCanvas.h): at
// this level they raise EAbstractError, as an abstract method does. What is
// implemented here once for every canvas: taking chart pens, brushes and
// fonts into the drawing state, text measures that include the chart font's
// shadow, bevelled frames, arcs by angle, arrows, gradient-filled polygons,
// the blending bracket, and forwarders from rectangles and points.
//
// Point arrays are handed as a pointer to the first point plus the index of
// the last one (the count is that index plus one).

#include "chart/TeCanvas/Utils.h"
#include "platform/classes/Published.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/System.h"

#include <vector>

class TChartBrush;
class TCustomTeeGradient;
class TTeeBlend;
class TTeeFont;

STATION_ENUM(TCanvasBackMode, cbmNone, cbmTransparent, cbmOpaque)

// A dynamic array of points (ConvexHull, Calc3DPoints).
using TPointArray = std::vector<TPoint>;

// The directions of a gradient fill.
STATION_ENUM(TGradientDirection, gdTopBottom, gdBottomTop, gdLeftRight, gdRightLeft, gdFromCenter,
             gdFromTopLeft, gdFromBottomLeft, gdRadial, gdDiagonalUp, gdDiagonalDown)

// Amounts taken from each colour component of shaded 3D faces.
extern Byte DarkColorQuantity;   // 64
extern Byte DarkerColorQuantity; // 128

// The colour (after ColorToRGB) with each of red, green and blue lowered by
// Quantity, not below 0; ApplyBright raises them, not above 255.
TColor ApplyDark(TColor Color, Byte Quantity);
TColor ApplyBright(TColor Color, Byte Quantity);

class TTeeCanvas;

// What the canvas reads of a chart font's shadow.
struct TTeeShadowInfo {
    bool Visible = false;
    Integer HorizSize = 0; // pixels; negative moves the text right instead
    Integer VertSize = 0;  // pixels; negative moves the text down instead
    TColor Color = clGray;
    Integer Transparency = 0; // percent
    bool Smooth = false;
    Integer SmoothBlur = 0; // blur steps of a smooth shadow
};

// The drawing attributes whose classes live in later units (shadows,
// gradients, pictures and their filters, the HTML text renderer) reach the
// canvas through these hooks, which those units install when they start.
// A hook left unset skips its effect: no shadow, no gradient or picture fill,
// html text written plainly.
struct TTeeCanvasHooks {
    // Reads a font's shadow decoration; false when it is not a shadow.
    bool (*GetShadow)(TPersistent* Shadow, TTeeShadowInfo& Info) = nullptr;
    // A font's gradient decoration: whether it is visible, and its Outline.
    bool (*GetFontGradient)(TPersistent* Gradient, bool& Outline) = nullptr;
    // Draws a gradient decoration over Rect (no rounded clipping).
    void (*DrawFontGradient)(TPersistent* Gradient, TTeeCanvas* Canvas,
                             const TRect& Rect) = nullptr;
    // A font's picture decoration: its filtered graphic, nil when empty.
    TGraphic* (*GetPictureGraphic)(TPersistent* Picture) = nullptr;
    // Blurs Rect of Bitmap in Steps steps (a smooth text shadow).
    void (*BlurBitmap)(TBitmap* Bitmap, const TRect& Rect, Integer Steps) = nullptr;
    // Gradient's Draw (canvas, rectangle, rounded-corner size 0).
    void (*DrawGradient)(TCustomTeeGradient* Gradient, TTeeCanvas* Canvas,
                         const TRect& Rect) = nullptr;
    // The library's HTML text subset at (X, Y).
    void (*HtmlTextOut)(TTeeCanvas* Canvas, Integer X, Integer Y, const String& Text) = nullptr;
    // Width and height of an HTML text; unset, callers measure it as plain text.
    TSize (*HtmlTextExtent)(TTeeCanvas* Canvas, const String& Text) = nullptr;
};
extern TTeeCanvasHooks TeeCanvasHooks;

class TTeeCanvas : public TObject {
    STATION_CLASS(TTeeCanvas, TObject)

public:
    TTeeCanvas();
    ~TTeeCanvas() override;

    // ---- Fields ----------------------------------------------------------------
    TCanvas* GetCanvas() const { return FCanvas; }
    TPen* GetPen() const { return FPen; }
    TBrush* GetBrush() const { return FBrush; }
    TFont* GetFont() const { return FFont; }
    // Set by the panel around drawing into a metafile; blending, smooth
    // shadows and clipping consult it.
    bool GetDrawingToMetafile() const { return FDrawingToMetafile; }
    void SetDrawingToMetafile(bool Value) { FDrawingToMetafile = Value; }
    // The same flag by its designed name: True while drawing into a
    // metafile or onto a printer.
    bool GetMetafiling() const { return FDrawingToMetafile; }
    void SetMetafiling(bool Value) { FDrawingToMetafile = Value; }
    Integer GetBlendTransparency() const { return FBlendTransparency; }
    const TRect& GetChartBounds() const { return FChartBounds; }
    TTeeFont* GetCurrentFont() const { return FCurrentFont; }
    double GetFontZoom() const { return FFontZoom; }
    void SetFontZoom(double Value) { FFontZoom = Value; }

    // ---- Device state (abstract) ---------------------------------------------------
    virtual TColor GetBackColor();
    virtual TCanvasBackMode GetBackMode();
    virtual HDC GetHandle();
    virtual bool GetMonochrome();
    virtual TColor GetPixel(Integer X, Integer Y);
    virtual bool GetSupportsFullRotation();
    virtual Integer GetTextAlign();
    virtual bool GetUseBuffer();
    virtual void SetBackColor(TColor Color);
    virtual void SetBackMode(TCanvasBackMode Mode);
    virtual void SetMonochrome(bool Value);
    virtual void SetPixel(Integer X, Integer Y, TColor Color);
    virtual void SetTextAlign(Integer Align);
    virtual void SetUseBuffer(bool Value);

    // ---- Drawing state from chart attributes ----------------------------------------
    // Pen is a TChartPen or any platform pen.
    virtual void AssignVisiblePenColor(TPen* Pen, TColor Color);
    void AssignVisiblePen(TPen* Pen);
    void AssignBrush(TChartBrush* Brush);
    void AssignBrush(TChartBrush* Brush, TColor Color);
    void AssignBrush(TChartBrush* Brush, TColor Color, TColor BackColor);
    void AssignBrushColor(TChartBrush* Brush, TColor Color, TColor BackColor);
    void AssignFont(TTeeFont* Font);
    void SetCanvas(TCanvas* Canvas);
    void ResetState();
    // Darkens the fill colour: the brush colour of a solid brush, else the
    // back colour under a hatch.
    void InternalDark(TColor Color, Byte Quantity);

    // ---- Blending bracket --------------------------------------------------------------
    // Captures R; drawing until EndBlending is mixed back with it by the
    // transparency percent (0..100). EndBlending frees the blend.
    virtual TTeeBlend* BeginBlending(const TRect& R, ShortInt Transparency);
    virtual void EndBlending(TTeeBlend* Blend);

    // ---- Primitives --------------------------------------------------------------------
    // The arc of the ellipse in (X1,Y1)-(X2,Y2) from the ray through (X3,Y3)
    // counter-clockwise to the ray through (X4,Y4).
    virtual void Arc(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3,
                     Integer X4, Integer Y4);
    // Angles in degrees: 0 is the right-most point, counter-clockwise on screen.
    virtual void Arc(Integer Left, Integer Top, Integer Right, Integer Bottom, double StartAngle,
                     double EndAngle);
    // Angles in radians; HolePercent of the radii is left open.
    virtual void Donut(Integer XCenter, Integer YCenter, Integer XRadius, Integer YRadius,
                       double StartAngle, double EndAngle, double HolePercent);
    virtual void Draw(Integer X, Integer Y, TGraphic* Graphic);
    virtual void Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2);
    virtual void FillRect(const TRect& Rect);
    // Bevelled frame of Width lines; R comes back shrunk by Width each side.
    virtual void Frame3D(TRect& Rect, TColor TopColor, TColor BottomColor, Integer Width);
    virtual void LineTo(Integer X, Integer Y);
    virtual void MoveTo(Integer X, Integer Y);
    virtual void Pie(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3,
                     Integer X4, Integer Y4);
    virtual void Rectangle(Integer X0, Integer Y0, Integer X1, Integer Y1);
    virtual void RoundRect(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3);
    virtual void StretchDraw(const TRect& Rect, TGraphic* Graphic);
    virtual void TextOut(Integer X, Integer Y, const String& Text);
    virtual Integer TextWidth(const String& Text);
    virtual Integer TextHeight(const String& Text);
    virtual Integer TextWidth(const WideString& Text);
    virtual Integer TextHeight(const WideString& Text);

    // ---- Clipping (Clip.cpp) -------------------------------------------------------------
    virtual void ClipRectangle(const TRect& Rect);
    // A rounded rectangle whose corner ellipse is Size x Size.
    virtual void ClipRectangle(const TRect& Rect, Integer Size);
    // Inverted toggles the ellipse inside the current clip and is not saved.
    virtual void ClipEllipse(const TRect& Rect, bool Inverted);
    // The first NumPoints points; Difference cuts the polygon out instead.
    virtual void ClipPolygon(const TPoint* Points, Integer High, Integer NumPoints,
                             bool Difference);
    virtual void UnClipRectangle();
    // Replaces the points by their convex hull (pivot last); false, and the
    // points unchanged, for fewer than three.
    bool ConvexHull(TPointArray& Points);

    // ---- More primitives ----------------------------------------------------------------
    virtual void DoHorizLine(Integer X0, Integer X1, Integer Y);
    virtual void DoVertLine(Integer X, Integer Y0, Integer Y1);
    virtual void EraseBackground(const TRect& Rect);
    // Balance is a percent: 50 spreads the colours evenly.
    virtual void GradientFill(const TRect& Rect, TColor StartColor, TColor EndColor,
                              TGradientDirection Direction, Integer Balance);
    // Marks the canvas content out of date.
    virtual void Invalidate();
    virtual void Line(Integer X0, Integer Y0, Integer X1, Integer Y1);
    virtual void Polyline(const TPoint* Points, Integer High);
    virtual void Polygon(const TPoint* Points, Integer High);
    virtual void PolygonGradient(const TPoint* Points, Integer High, TCustomTeeGradient* Gradient);
    virtual void RotateLabel(Integer X, Integer Y, const String& Text, double Angle);

    // ---- Forwarders ------------------------------------------------------------------------
    void Rectangle(const TRect& Rect) { Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom); }
    void DoRectangle(const TRect& Rect) { Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom); }
    void Ellipse(const TRect& Rect) { Ellipse(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom); }
    void RoundRect(const TRect& Rect, Integer CornerWidth, Integer CornerHeight)
    {
        RoundRect(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom, CornerWidth, CornerHeight);
    }
    void MoveTo(const TPoint& P) { MoveTo(P.X, P.Y); }
    void LineTo(const TPoint& P) { LineTo(P.X, P.Y); }
    void Line(const TPoint& P0, const TPoint& P1) { Line(P0.X, P0.Y, P1.X, P1.Y); }
    // Html text goes to the HTML-subset renderer.
    void TextOut(Integer X, Integer Y, const String& Text, bool Html);
    TSize TextExtent(const WideString& Text);
    // The height of "W", shadow included.
    Integer GetFontHeight();
    // Filled: a 7-point arrow whose shaft is ArrowPercent of the head width;
    // otherwise a line with an open head. Nothing for equal end points.
    void Arrow(bool Filled, double ArrowPercent, const TPoint& FromPoint, const TPoint& ToPoint,
               Integer HeadWidth, Integer HeadHeight);

protected:
    TCanvas* FCanvas = nullptr; // the target; not owned
    TFont* FFont = nullptr;     // FCanvas's own font
    TPen* FPen = nullptr;       // FCanvas's own pen
    TBrush* FBrush = nullptr;   // FCanvas's own brush
    bool FDrawingToMetafile = false;
    Integer FBlendTransparency = 0;   // 0..127
    TRect FChartBounds;               // stored by InitWindow
    TTeeFont* FCurrentFont = nullptr; // last AssignFont; not owned
    double FFontZoom = 100.0;         // percent; 100 leaves sizes alone

    // The current chart font's shadow, when it has one (read through the hooks).
    bool CurrentShadow(TTeeShadowInfo& Info);

private:
    void AddShadowSize(TSize& Size);
    void TakeBrushPicture(TBitmap* Bitmap, TColor Color, TColor BackColor);
};

// Points of the arrow head and shaft of Arrow (filled form, in drawing
// order T2, T1, B1, H1, To, H2, B2); false when the arrow has no length.
bool TeeArrowPoints(double ArrowPercent, const TPoint& FromPoint, const TPoint& ToPoint,
                    Integer HeadWidth, Integer HeadHeight, TPoint (&Points)[7]);
