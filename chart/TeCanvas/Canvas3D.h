#pragma once
// TCanvas3D: the 2D canvas with a third coordinate.
//
// Chart elements give every point as x, y in pixels plus a depth z (0 at the
// front plane, growing toward the back wall); the canvas projects it to the
// screen by the panel's TView3DOptions. The projection, the frame set-up,
// the buffered image and the solids are the concrete canvas's
// (TTeeCanvas3D); this level reduces 3D lines, polygons and rectangles to
// the projection and the 2D primitives, and adds the front-plane bracket, a
// rotated ellipse at a depth and a picture painted onto a 3D plane.

#include "chart/TeCanvas/Canvas.h"
#include "chart/TeCanvas/Geometry.h"
#include "chart/TeCanvas/Utils.h"
#include "platform/classes/Interfaces.h"

class TView3DOptions;

STATION_ENUM(TCanvas3DPlane, cpX, cpY, cpZ)
STATION_ENUM(TTeeCanvasSurfaceStyle, tcsSolid, tcsWire, tcsDot)

// Surface3D's source of cells: fills the two corner points and colours of
// cell (X, Z); false skips the cell.
using TCanvasSurfaceGetPoint = TDelegate<bool(Integer X, Integer Z, TPoint3D& P0, TPoint3D& P1,
                                              TColor& Color0, TColor& Color1)>;

class TCanvas3D : public TTeeCanvas, public IUnknown {
    STATION_CLASS(TCanvas3D, TTeeCanvas)

public:
    TCanvas3D() = default;
    static void Publish(TPublisher<TCanvas3D>& p);

    // ---- IUnknown without reference counting ----------------------------------------
    HRESULT QueryInterface(const TGUID& IID, void** Obj) override;
    Integer _AddRef() override { return -1; }
    Integer _Release() override { return -1; }

    // ---- Fields ------------------------------------------------------------------------
    TView3DOptions* GetView3DOptions() const { return FView3DOptions; }
    void SetView3DOptions(TView3DOptions* Value) { FView3DOptions = Value; }
    Integer GetRotationDisabledCount() const { return FRotationDisabledCount; }
    bool GetOrthogonalView() const { return FOrthogonalView; }
    Integer GetCenterX() const { return FCenterX; }
    Integer GetCenterY() const { return FCenterY; }
    Integer GetCenterZ() const { return FCenterZ; }
    const TFloatPoint3D& GetRotationOrigin() const { return FRotationOrigin; }
    void SetRotationOrigin(const TFloatPoint3D& Value) { FRotationOrigin = Value; }

    // ---- Virtual operations ----------------------------------------------------------------
    // A named group of drawing; nothing at this level.
    virtual void BeginEntity(const String& Entity);
    virtual void EndEntity();
    virtual TColor GetPixel3D(Integer X, Integer Y, Integer Z);
    virtual bool GetSupports3DText();
    virtual void SetPixel3D(Integer X, Integer Y, Integer Z, TColor Color);
    // A screen point back to chart coordinates at depth Z.
    virtual void Calculate2DPosition(Integer& X, Integer& Y, Integer Z);
    virtual TPoint Calculate3DPosition(Integer X, Integer Y, Integer Z);
    // Prepares a frame; answers the rectangle to draw in.
    virtual TRect InitWindow(TCanvas* DestCanvas, TView3DOptions* Options, TColor BackColor,
                             bool Is3D, const TRect& Rect);
    // Monochrome, and the same options object (not a copy).
    virtual void Assign(TCanvas3D* Source);
    virtual void Projection(Integer MaxDepth, const TRect& Bounds, const TRect& Rect);
    virtual void ShowImage(TCanvas* DestCanvas, TCanvas* DefaultCanvas, const TRect& Rect);
    // True when the kept image was still valid and has been shown again.
    virtual bool ReDrawBitmap();
    virtual void Arrow(bool Filled, const TPoint& FromPoint, const TPoint& ToPoint,
                       Integer HeadWidth, Integer HeadHeight, Integer Z, double ArrowPercent);
    virtual void ClipCube(const TRect& Rect, Integer MinZ, Integer MaxZ);
    virtual void Cone(bool Vertical, Integer Left, Integer Top, Integer Right, Integer Bottom,
                      Integer Z0, Integer Z1, bool DarkSides, Integer ConePercent);
    // Note the order: left, right, top, bottom.
    virtual void Cube(Integer Left, Integer Right, Integer Top, Integer Bottom, Integer Z0,
                      Integer Z1, bool DarkSides);
    virtual void Cylinder(bool Vertical, Integer Left, Integer Top, Integer Right, Integer Bottom,
                          Integer Z0, Integer Z1, bool DarkSides);
    virtual void DisableRotation();
    virtual void EllipseWithZ(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer Z);
    virtual void EnableRotation();
    virtual void HorizLine3D(Integer Left, Integer Right, Integer Y, Integer Z);
    virtual void VertLine3D(Integer X, Integer Top, Integer Bottom, Integer Z);
    virtual void ZLine3D(Integer X, Integer Y, Integer Z0, Integer Z1);
    // Drawing between the two is flat (no rotation), however deeply nested.
    virtual void FrontPlaneBegin();
    virtual void FrontPlaneEnd();
    virtual void LineWithZ(Integer X0, Integer Y0, Integer X1, Integer Y1, Integer Z);
    virtual void MoveTo3D(Integer X, Integer Y, Integer Z);
    virtual void LineTo3D(Integer X, Integer Y, Integer Z);
    // Angles in radians.
    virtual void Pie3D(Integer XCenter, Integer YCenter, Integer XRadius, Integer YRadius,
                       Integer Z0, Integer Z1, double StartAngle, double EndAngle, bool DarkSides,
                       bool DrawSides, Integer DonutPercent, TCustomTeeGradient* Gradient);
    // A at Z0, B at Z0, B at Z1, A at Z1.
    virtual void Plane3D(const TPoint& A, const TPoint& B, Integer Z0, Integer Z1);
    virtual void PlaneWithZ(const TPoint& P1, const TPoint& P2, const TPoint& P3, const TPoint& P4,
                            Integer Z);
    // Points 0 and 1 at Z0, points 2 and 3 at Z1.
    virtual void PlaneFour3D(const TFourPoints& Points, Integer Z0, Integer Z1);
    virtual void Polygon3D(const TPoint3D* Points, Integer High);
    virtual void PolygonWithZ(const TPoint* Points, Integer High, Integer Z);
    virtual void Polyline(const TPoint* Points, Integer High, Integer Z);
    virtual void Pyramid(bool Vertical, Integer Left, Integer Top, Integer Right, Integer Bottom,
                         Integer Z0, Integer Z1, bool DarkSides);
    virtual void PyramidTrunc(const TRect& Rect, Integer StartZ, Integer EndZ, Integer TruncX,
                              Integer TruncZ);
    virtual void RectangleWithZ(const TRect& Rect, Integer Z);
    // The horizontal rectangle at height Y spanning Left..Right and Z0..Z1.
    virtual void RectangleY(Integer Left, Integer Y, Integer Right, Integer Z0, Integer Z1);
    // The rectangle at X spanning Top..Bottom and Z0..Z1.
    virtual void RectangleZ(Integer X, Integer Top, Integer Bottom, Integer Z0, Integer Z1);
    virtual void RotateLabel3D(Integer X, Integer Y, Integer Z, const String& Text, double Angle);
    virtual void Sphere(Integer X, Integer Y, Integer Z, double Radius);
    virtual void Surface3D(TTeeCanvasSurfaceStyle Style, bool SameBrush, Integer NumXValues,
                           Integer NumZValues, TCanvasSurfaceGetPoint GetPoint);
    virtual void TextOut3D(Integer X, Integer Y, Integer Z, const String& Text);
    virtual void Triangle3D(const TPoint3D (&Points)[3], const TColor (&Colors)[3]);
    virtual void TriangleWithZ(const TPoint& P1, const TPoint& P2, const TPoint& P3, Integer Z);

    // ---- Non-virtual operations ---------------------------------------------------------------
    using TTeeCanvas::Arrow;
    using TTeeCanvas::Polyline;
    using TTeeCanvas::Rectangle;
    using TTeeCanvas::StretchDraw;
    // The virtual Arrow with arrow percent 50.
    void Arrow(bool Filled, const TPoint& FromPoint, const TPoint& ToPoint, Integer HeadWidth,
               Integer HeadHeight, Integer Z);
    // Each point projected at depth Z.
    TPointArray Calc3DPoints(const TPoint* Points, Integer High, Integer Z);
    TPoint Calculate3DPosition(const TPoint3D& P) { return Calculate3DPosition(P.X, P.Y, P.Z); }
    TPoint Calculate3DPosition(const TPoint& P, Integer Z)
    {
        return Calculate3DPosition(P.X, P.Y, Z);
    }
    // The projections of the top-left and bottom-right corners at depth Z.
    TRect CalcRect3D(const TRect& R, Integer Z);
    void Cube(const TRect& R, Integer Z0, Integer Z1, bool DarkSides)
    {
        Cube(R.Left, R.Right, R.Top, R.Bottom, Z0, Z1, DarkSides);
    }
    void EllipseWithZ(const TRect& R, Integer Z)
    {
        EllipseWithZ(R.Left, R.Top, R.Right, R.Bottom, Z);
    }
    void Rectangle(const TRect& R, Integer Z) { RectangleWithZ(R, Z); }
    void Rectangle(Integer Left, Integer Top, Integer Right, Integer Bottom, Integer Z)
    {
        RectangleWithZ(TRect{Left, Top, Right, Bottom}, Z);
    }
    void LineWithZ(const TPoint& P0, const TPoint& P1, Integer Z)
    {
        LineWithZ(P0.X, P0.Y, P1.X, P1.Y, Z);
    }
    void MoveTo3D(const TPoint3D& P) { MoveTo3D(P.X, P.Y, P.Z); }
    void LineTo3D(const TPoint3D& P) { LineTo3D(P.X, P.Y, P.Z); }
    void PlaneWithZ(const TFourPoints& P, Integer Z) { PlaneWithZ(P[0], P[1], P[2], P[3], Z); }
    // The corners top-left, top-right, bottom-right, bottom-left at depth Z.
    void FourPointsFromRect(const TRect& R, Integer Z, TFourPoints& Points);
    // The bounding rectangle of FourPointsFromRect, right and bottom one larger.
    TRect RectFromRectZ(const TRect& R, Integer Z);
    // An ellipse turned by Angle degrees: 63 filled triangles and a 64-point outline.
    void RotatedEllipse(Integer Left, Integer Top, Integer Right, Integer Bottom, Integer Z,
                        double Angle);
    // Graphic painted onto a plane of the scene, one projected cell per pixel.
    // A bitmap graphic is switched to 24 bits per pixel.
    void StretchDraw(const TRect& R, TGraphic* Graphic, Integer Position, TCanvas3DPlane Plane);

protected:
    TView3DOptions* FView3DOptions = nullptr; // the panel's; not owned
    Integer FRotationDisabledCount = 0;       // FrontPlaneBegin nesting
    bool FOrthogonalView = false;             // set by InitWindow
    Integer FCenterX = 0;                     // projection centre, pixels
    Integer FCenterY = 0;
    Integer FCenterZ = 0;          // depth
    TFloatPoint3D FRotationOrigin; // added to the centre by Projection

private:
    void PaintPlaneCells(TBitmap* Bitmap, const TRect& R, Integer Position, TCanvas3DPlane Plane);
};
