#pragma once
// TTeeCanvas3D: the one concrete chart canvas, on the platform's device
// contexts, drawing into an off-screen bitmap that is shown in one block at
// the end of each paint.
//
// A panel paints in the order ReDrawBitmap, and when that answers false
// InitWindow, Projection, drawing, ShowImage. The image goes through three
// states:
//
// | state         | bitmap | dirty | entered by                                 |
// |---------------|--------|-------|--------------------------------------------|
// | no image      | nil    | true  | creation; UseBuffer off (no KeepBuffer)    |
// | image stale   | yes    | true  | buffered InitWindow; Invalidate; a new     |
// |               |        |       | Monochrome                                 |
// | image current | yes    | false | ShowImage after a buffered paint           |
//
// ReDrawBitmap copies a current image to the window and answers true.
//
// Sources: GdiCanvas.cpp (class, buffering, 2D primitives), Projection.cpp
// (the 3D projection), Text.cpp (text output), Clip.cpp (clipping),
// GradientFill.cpp (gradient fills), Solids.cpp (faces, boxes, pyramids,
// arrows), RoundSolids.cpp (ellipses, spheres, cylinders, cones, pies, donuts).

#include "chart/TeCanvas/Canvas3D.h"

#include <memory>

// The font quality of rotated text: 4, antialiased.
extern Byte TeeFontAntiAlias;

class TTeeCanvas3D : public TCanvas3D {
    STATION_CLASS(TTeeCanvas3D, TCanvas3D)

public:
    TTeeCanvas3D();
    ~TTeeCanvas3D() override;

    using TCanvas3D::Arc;
    using TCanvas3D::Arrow;
    using TCanvas3D::Cube;
    using TCanvas3D::EllipseWithZ;
    using TCanvas3D::PlaneWithZ;
    using TCanvas3D::Calculate3DPosition;
    using TCanvas3D::ClipRectangle;
    using TCanvas3D::Ellipse;
    using TCanvas3D::LineTo;
    using TCanvas3D::MoveTo;
    using TCanvas3D::Polyline;
    using TCanvas3D::Rectangle;
    using TCanvas3D::RoundRect;
    using TCanvas3D::StretchDraw;
    using TCanvas3D::TextOut;

    // ---- Device state --------------------------------------------------------------------
    TColor GetBackColor() override;
    TCanvasBackMode GetBackMode() override;
    // The device context with the canvas's pen, brush and font selected.
    HDC GetHandle() override;
    bool GetMonochrome() override { return FIsMonochrome; }
    TColor GetPixel(Integer X, Integer Y) override;
    bool GetSupportsFullRotation() override { return false; }
    Integer GetTextAlign() override;
    bool GetUseBuffer() override { return FUseBuffer; }
    void SetBackColor(TColor Color) override;
    void SetBackMode(TCanvasBackMode Mode) override;
    // Black and white drawing; a change marks the image dirty and repaints.
    void SetMonochrome(bool Value) override;
    void SetPixel(Integer X, Integer Y, TColor Color) override;
    void SetTextAlign(Integer Align) override;
    void SetUseBuffer(bool Value) override;
    TColor GetPixel3D(Integer X, Integer Y, Integer Z) override;
    bool GetSupports3DText() override { return false; }
    // A pen exactly 1 pixel wide sets the pixel in Color; a wider one draws
    // a dot of its own width and colour.
    void SetPixel3D(Integer X, Integer Y, Integer Z, TColor Color) override;

    // ---- 2D primitives ---------------------------------------------------------------------
    void Arc(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4,
             Integer Y4) override;
    void Draw(Integer X, Integer Y, TGraphic* Graphic) override;
    void Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2) override;
    void EraseBackground(const TRect& Rect) override;
    void FillRect(const TRect& Rect) override;
    void LineTo(Integer X, Integer Y) override;
    void MoveTo(Integer X, Integer Y) override;
    void Pie(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4,
             Integer Y4) override;
    void Polyline(const TPoint* Points, Integer High) override;
    void Polygon(const TPoint* Points, Integer High) override;
    void Rectangle(Integer X0, Integer Y0, Integer X1, Integer Y1) override;
    void RoundRect(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3) override;
    void StretchDraw(const TRect& Rect, TGraphic* Graphic) override;
    void Surface3D(TTeeCanvasSurfaceStyle, bool, Integer, Integer, TCanvasSurfaceGetPoint) override
    {
    }
    // Draws the four points of FQuad as a filled polygon.
    virtual void PolygonFour();

    // ---- Gradient fill (GradientFill.cpp) ----------------------------------------------------
    void GradientFill(const TRect& Rect, TColor StartColor, TColor EndColor,
                      TGradientDirection Direction, Integer Balance) override;
    // On a printer page a band fill goes as one picture, a strip of its
    // bands (GradientFill.cpp), while a gradient that asks for it draws
    // (TCustomTeeGradient::SetPrintedAsOne: a series' area or line); off,
    // every band goes to the page as a fill (for comparing).
    static bool PrintedBandsAsPicture;
    // Set while such a gradient draws its fills.
    static bool BandsAsPictureAsked;

    // ---- Faces, boxes, pyramids, arrows (Solids.cpp) --------------------------------------------
    // Faces are drawn with the current pen and brush; a solid's sides are
    // darkened from its face colour (the brush colour of a solid brush, else
    // the back colour) and the brush keeps the last shade.
    void Arrow(bool Filled, const TPoint& FromPoint, const TPoint& ToPoint, Integer HeadWidth,
               Integer HeadHeight, Integer Z, double ArrowPercent) override;
    // Back faces are skipped by the sign of their projected corners; with a
    // clear brush every face is outlined.
    void Cube(Integer Left, Integer Right, Integer Top, Integer Bottom, Integer Z0, Integer Z1,
              bool DarkSides) override;
    void Plane3D(const TPoint& A, const TPoint& B, Integer Z0, Integer Z1) override;
    void PlaneWithZ(const TPoint& P1, const TPoint& P2, const TPoint& P3, const TPoint& P4,
                    Integer Z) override;
    void PlaneFour3D(const TFourPoints& Points, Integer Z0, Integer Z1) override;
    void Polygon3D(const TPoint3D* Points, Integer High) override;
    void Pyramid(bool Vertical, Integer Left, Integer Top, Integer Right, Integer Bottom,
                 Integer Z0, Integer Z1, bool DarkSides) override;
    // Base Left..Right at Bottom between StartZ and EndZ; top face centred,
    // 2 TruncX wide and 2 TruncZ deep, at Top. No face is darkened.
    void PyramidTrunc(const TRect& Rect, Integer StartZ, Integer EndZ, Integer TruncX,
                      Integer TruncZ) override;
    void RectangleWithZ(const TRect& Rect, Integer Z) override;
    void RectangleY(Integer Left, Integer Y, Integer Right, Integer Z0, Integer Z1) override;
    void RectangleZ(Integer X, Integer Top, Integer Bottom, Integer Z0, Integer Z1) override;
    // Filled in the first colour (unless the brush is clear).
    void Triangle3D(const TPoint3D (&Points)[3], const TColor (&Colors)[3]) override;
    void TriangleWithZ(const TPoint& P1, const TPoint& P2, const TPoint& P3, Integer Z) override;

    // ---- Round solids, pies and donuts (RoundSolids.cpp) -------------------------------------------
    // 64 points of the ellipse in (X1,Y1)-(X2,Y2) at depth Z, from the bottom
    // through the right side; the last closes it.
    void GetCirclePoints(TPoint (&Points)[64], Integer X1, Integer Y1, Integer X2, Integer Y2,
                         Integer Z);
    // In 2D the ellipse one pixel larger to the right and bottom (as the
    // rectangle's pixels); rotated, 63 filled triangles and a 64-point outline.
    void EllipseWithZ(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer Z) override;
    // A disc of the rounded radius facing the viewer (an ellipse in the depth
    // plane when rotated).
    void Sphere(Integer X, Integer Y, Integer Z, double Radius) override;
    void Cylinder(bool Vertical, Integer Left, Integer Top, Integer Right, Integer Bottom,
                  Integer Z0, Integer Z1, bool DarkSides) override;
    // ConePercent of the full circle remains at the top (vertical) or right
    // end; 0 takes TeeDefaultConePercent.
    void Cone(bool Vertical, Integer Left, Integer Top, Integer Right, Integer Bottom, Integer Z0,
              Integer Z1, bool DarkSides, Integer ConePercent) override;
    void InternalCylinder(bool Vertical, Integer Left, Integer Top, Integer Right, Integer Bottom,
                          Integer Z0, Integer Z1, bool Dark, Integer ConePercent);
    // A slice: the face at Z1, the radial walls (DrawSides), the hole's wall
    // (DonutPercent > 0) and the visible part of the curved wall at Z0..Z1.
    void Pie3D(Integer XCenter, Integer YCenter, Integer XRadius, Integer YRadius, Integer Z0,
               Integer Z1, double StartAngle, double EndAngle, bool DarkSides, bool DrawSides,
               Integer DonutPercent, TCustomTeeGradient* Gradient) override;
    // A flat ring sector drawn as a path (not projected).
    void Donut(Integer XCenter, Integer YCenter, Integer XRadius, Integer YRadius,
               double StartAngle, double EndAngle, double HolePercent) override;

    // ---- Text (Text.cpp) ----------------------------------------------------------------------
    // With the chart font's shadow, outline, gradient or picture fill.
    void TextOut(Integer X, Integer Y, const String& Text) override;
    // Projected, with the font scaled by the zoom when the options say so.
    void TextOut3D(Integer X, Integer Y, Integer Z, const String& Text) override;
    // Angle in degrees, counter-clockwise.
    void RotateLabel(Integer X, Integer Y, const String& Text, double Angle) override;
    void RotateLabel3D(Integer X, Integer Y, Integer Z, const String& Text, double Angle) override;

    // ---- Clipping (Clip.cpp) -------------------------------------------------------------------
    void ClipRectangle(const TRect& Rect) override;
    void UnClipRectangle() override;
    // In 2D the rectangle with its left, top and bottom edges one pixel in;
    // in 3D the convex hull of the box's eight projected corners.
    void ClipCube(const TRect& Rect, Integer MinZ, Integer MaxZ) override;

    // ---- Buffering
    // ------------------------------------------------------------------------------- Buffered:
    // draws into a bitmap one pixel larger than Rect each way and answers (0, 0, width, height);
    // unbuffered: into DestCanvas, Rect as given.
    TRect InitWindow(TCanvas* DestCanvas, TView3DOptions* Options, TColor BackColor, bool Is3D,
                     const TRect& Rect) override;
    // Copies the image to DestCanvas at Rect's corner, then draws on DefaultCanvas.
    void ShowImage(TCanvas* DestCanvas, TCanvas* DefaultCanvas, const TRect& Rect) override;
    bool ReDrawBitmap() override;
    void Invalidate() override { FImageDirty = true; }
    virtual void DeleteBitmap();
    // The whole image to Destination at (X, Y).
    virtual void TransferBitmap(Integer X, Integer Y, TCanvas* Destination);
    TBitmap* GetBufferBitmap() const { return FBufferBitmap.get(); }
    bool GetImageDirty() const { return FImageDirty; }
    // While set, switching the buffer off keeps the bitmap (unbuffered
    // drawing of the panel).
    bool GetKeepBuffer() const { return FKeepBuffer; }
    void SetKeepBuffer(bool Value) { FKeepBuffer = Value; }
    // Character orientation of RotateLabel in degrees; 0 = none.
    double GetCharAngle() const { return FCharAngle; }
    void SetCharAngle(double Value) { FCharAngle = Value; }

    // ---- Projection (Projection.cpp)
    // -------------------------------------------------------------
    void Projection(Integer MaxDepth, const TRect& Bounds, const TRect& Rect) override;
    void Calculate2DPosition(Integer& X, Integer& Y, Integer Z) override;
    TPoint Calculate3DPosition(Integer X, Integer Y, Integer Z) override;
    void DisableRotation() override;
    void EnableRotation() override;
    void CalcTrigValues();
    void CalcPerspective(const TRect& Rect);
    // Projects (X, Y) at depth Z in place.
    void Calc3DPos(Integer& X, Integer& Y, Integer Z) const;
    void Calc3DPoint(TPoint& P, Integer X, Integer Y, Integer Z) const;
    void Calc3DPoint(TPoint& P, double X, double Y, Integer Z) const;
    void Calc3DTPoint(TPoint& P, Integer Z) const { Calc3DPos(P.X, P.Y, Z); }
    TPoint Calc3DTPoint3D(const TPoint3D& P) const;
    bool GetDraw3D() const { return FDraw3D; }
    double GetZoomScale() const { return FZoomScale; }
    bool GetZoomFonts() const { return FZoomFonts; }
    bool GetPerspectiveOn() const { return FPerspectiveOn; }
    double GetPerspectiveScale() const { return FPerspectiveScale; }
    double GetObliqueDX() const { return FObliqueDX; }
    double GetObliqueDY() const { return FObliqueDY; }
    TPoint GetOrigin() const { return {FOriginX, FOriginY}; }
    TFourPoints& GetQuad() { return FQuad; }

protected:
    // The device context with the tools needed selected. Selecting the brush
    // keeps the back colour and mode, selecting the font keeps the text
    // colour: those are the chart canvas's own state.
    HDC ToolsDC(bool Font);

    Extended FSinElevation = 0; // of the negated elevation
    Extended FSinRotation = 0;  // of the negated rotation
    Extended FSinTilt = 0;
    Extended FCosElevation = 0;
    Extended FCosRotation = 0;
    Extended FCosTilt = 0;
    double FCosRotSinTilt = 0;
    double FCosRotCosTilt = 0; // never below 1e-5
    double FInvXX = 0;         // coefficients of the inverse projection
    double FInvYX = 0;
    double FInvXZ = 0;
    double FInvYZ = 0;
    bool FSaved3D = false;                  // FDraw3D saved by DisableRotation
    std::unique_ptr<TBitmap> FBufferBitmap; // the off-screen image
    bool FImageDirty = true;
    bool FIsMonochrome = false;
    bool FPerspectiveOn = false;
    bool FTilted = false;
    double FObliqueDX = 0; // shift per pixel of depth, orthogonal mode
    double FObliqueDY = 0;
    double FPerspectiveScale = 0;
    double FZoomScale = 1; // 1 = 100 %; unzoomed until the first InitWindow
    bool FZoomFonts = true;
    bool FUseBuffer = true;
    bool FDraw3D = false; // projecting (the 3D flag of the last InitWindow)
    bool FKeepBuffer = false;
    TFourPoints FQuad{};   // filled by the solids, drawn by PolygonFour
    double FCharAngle = 0; // degrees
    Integer FOriginX = 0;  // screen position of the centre after the offsets
    Integer FOriginY = 0;

    // The colour a solid's faces start from: the brush colour of a solid
    // brush, else the back colour.
    TColor SolidFaceColor();

private:
    void WriteShadow(HDC DC, Integer& X, Integer& Y, const String& Text);
    bool WriteDecorated(HDC DC, Integer X, Integer Y, const String& Text);
    TRect TextRectAt(Integer X, Integer Y, const String& Text);
};

// The most of DC's logical units Pixels device pixels span along either
// axis; at least 1.
Int64 TeeDeviceUnits(HDC DC, Integer Pixels);

// DC's visible box in its logical units, two device pixels and a unit wider
// on every side; false where the device has none. A drawing cut to it
// paints every pixel shown as the whole drawing does: under a mapping (a
// preview shrinks, a print grows) the box in logical units is rounded, and
// a fill cut to it exactly left the last device row or the first one white.
bool TeeShownBox(HDC DC, TRect& Box);

