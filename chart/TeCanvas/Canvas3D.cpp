/*
 * Draws flat shapes and pictures at a depth by turning each (X, Y, Z) point into a screen point
 * with Calculate3DPosition and handing the result to the 2D primitives of the base canvas. The
 * projection itself, the solids and the 3D text are left to a concrete canvas: here they end in
 * AbstractError, so the helpers work only on a class that supplies them. Lines, polygons,
 * rectangles, the rotated ellipse and the picture painter all share the canvas pen and brush.
 * FrontPlaneBegin and FrontPlaneEnd bracket drawing done with rotation switched off, and may be
 * nested.
 */
#include "chart/TeCanvas/Canvas3D.h"

#include "chart/TeCanvas/Clip.h"
#include "chart/TeCanvas/Startup.h"
#include "platform/rtl/Math.h"

#include <cmath>
#include <memory>
#include <numbers>

void TCanvas3D::Publish(TPublisher<TCanvas3D>& p)
{
    p.Interface<IUnknown>();
}

HRESULT TCanvas3D::QueryInterface(const TGUID& IID, void** Obj)
{
    return QueryInterfaceOf(this, IID, Obj);
}

// ---- Abstract operations ------------------------------------------------------------

TColor TCanvas3D::GetPixel3D(Integer, Integer, Integer)
{
    // The functions with a result in this group have no return statement, which relies on
    // AbstractError never coming back to its caller.
    AbstractError();
}
bool TCanvas3D::GetSupports3DText()
{
    AbstractError();
}
void TCanvas3D::SetPixel3D(Integer, Integer, Integer, TColor)
{
    AbstractError();
}
void TCanvas3D::Calculate2DPosition(Integer&, Integer&, Integer)
{
    AbstractError();
}
TPoint TCanvas3D::Calculate3DPosition(Integer, Integer, Integer)
{
    AbstractError();
}
TRect TCanvas3D::InitWindow(TCanvas*, TView3DOptions*, TColor, bool, const TRect&)
{
    AbstractError();
}
void TCanvas3D::Projection(Integer, const TRect&, const TRect&)
{
    AbstractError();
}
void TCanvas3D::ShowImage(TCanvas*, TCanvas*, const TRect&)
{
    AbstractError();
}
bool TCanvas3D::ReDrawBitmap()
{
    AbstractError();
}
void TCanvas3D::Arrow(bool, const TPoint&, const TPoint&, Integer, Integer, Integer, double)
{
    AbstractError();
}
void TCanvas3D::ClipCube(const TRect&, Integer, Integer)
{
    AbstractError();
}
void TCanvas3D::Cone(bool, Integer, Integer, Integer, Integer, Integer, Integer, bool, Integer)
{
    AbstractError();
}
void TCanvas3D::Cube(Integer, Integer, Integer, Integer, Integer, Integer, bool)
{
    AbstractError();
}
void TCanvas3D::Cylinder(bool, Integer, Integer, Integer, Integer, Integer, Integer, bool)
{
    AbstractError();
}
void TCanvas3D::EllipseWithZ(Integer, Integer, Integer, Integer, Integer)
{
    AbstractError();
}
void TCanvas3D::Pie3D(Integer, Integer, Integer, Integer, Integer, Integer, double, double, bool,
                      bool, Integer, TCustomTeeGradient*)
{
    AbstractError();
}
void TCanvas3D::Plane3D(const TPoint&, const TPoint&, Integer, Integer)
{
    AbstractError();
}
void TCanvas3D::PlaneWithZ(const TPoint&, const TPoint&, const TPoint&, const TPoint&, Integer)
{
    AbstractError();
}
void TCanvas3D::PlaneFour3D(const TFourPoints&, Integer, Integer)
{
    AbstractError();
}
void TCanvas3D::Polygon3D(const TPoint3D*, Integer)
{
    AbstractError();
}
void TCanvas3D::Pyramid(bool, Integer, Integer, Integer, Integer, Integer, Integer, bool)
{
    AbstractError();
}
void TCanvas3D::PyramidTrunc(const TRect&, Integer, Integer, Integer, Integer)
{
    AbstractError();
}
void TCanvas3D::RectangleWithZ(const TRect&, Integer)
{
    AbstractError();
}
void TCanvas3D::RectangleY(Integer, Integer, Integer, Integer, Integer)
{
    AbstractError();
}
void TCanvas3D::RectangleZ(Integer, Integer, Integer, Integer, Integer)
{
    AbstractError();
}
void TCanvas3D::RotateLabel3D(Integer, Integer, Integer, const String&, double)
{
    AbstractError();
}
void TCanvas3D::Sphere(Integer, Integer, Integer, double)
{
    AbstractError();
}
void TCanvas3D::Surface3D(TTeeCanvasSurfaceStyle, bool, Integer, Integer, TCanvasSurfaceGetPoint)
{
    AbstractError();
}
void TCanvas3D::TextOut3D(Integer, Integer, Integer, const String&)
{
    AbstractError();
}
void TCanvas3D::Triangle3D(const TPoint3D (&)[3], const TColor (&)[3])
{
    AbstractError();
}
void TCanvas3D::TriangleWithZ(const TPoint&, const TPoint&, const TPoint&, Integer)
{
    AbstractError();
}

// ---- Groups, rotation bracket, assignment ------------------------------------------------

void TCanvas3D::BeginEntity(const String&) {}
void TCanvas3D::EndEntity() {}
void TCanvas3D::DisableRotation() {}
void TCanvas3D::EnableRotation() {}

// Only the outermost call reaches DisableRotation; nested ones just raise the count. The hook runs
// before the increment, so it still sees a count of 0.
void TCanvas3D::FrontPlaneBegin()
{
    if (FRotationDisabledCount == 0)
        DisableRotation();
    ++FRotationDisabledCount;
}

// Must pair with FrontPlaneBegin. With two Begins the count goes 2, 1, 0 and rotation comes back
// on the second End only. An End without a Begin takes the count to -1, and the next Begin then
// skips DisableRotation.
void TCanvas3D::FrontPlaneEnd()
{
    --FRotationDisabledCount;
    if (FRotationDisabledCount == 0)
        EnableRotation();
}

// Carries over the monochrome setting and the view options and nothing else; pen, brush, font and
// target canvas stay as they are. Source must not be null.
void TCanvas3D::Assign(TCanvas3D* Source)
{
    SetMonochrome(Source->GetMonochrome());
    FView3DOptions = Source->FView3DOptions;
}

// ---- Lines and polygons at a depth -----------------------------------------------------------

void TCanvas3D::MoveTo3D(Integer X, Integer Y, Integer Z)
{
    MoveTo(Calculate3DPosition(X, Y, Z));
}

void TCanvas3D::LineTo3D(Integer X, Integer Y, Integer Z)
{
    LineTo(Calculate3DPosition(X, Y, Z));
}

void TCanvas3D::HorizLine3D(Integer Left, Integer Right, Integer Y, Integer Z)
{
    MoveTo3D(Left, Y, Z);
    LineTo3D(Right, Y, Z);
}

void TCanvas3D::VertLine3D(Integer X, Integer Top, Integer Bottom, Integer Z)
{
    MoveTo3D(X, Top, Z);
    LineTo3D(X, Bottom, Z);
}

void TCanvas3D::ZLine3D(Integer X, Integer Y, Integer Z0, Integer Z1)
{
    MoveTo3D(X, Y, Z0);
    LineTo3D(X, Y, Z1);
}

void TCanvas3D::LineWithZ(Integer X0, Integer Y0, Integer X1, Integer Y1, Integer Z)
{
    MoveTo3D(X0, Y0, Z);
    LineTo3D(X1, Y1, Z);
}

// High is the index of the last point, so High 3 gives four points and High -1 an empty array. The
// clamp to 0 keeps a lower High from becoming a huge unsigned size.
TPointArray TCanvas3D::Calc3DPoints(const TPoint* Points, Integer High, Integer Z)
{
    TPointArray result(static_cast<std::size_t>(std::max<Integer>(0, High + 1)));
    for (std::size_t i = 0; i < result.size(); ++i)
        result[i] = Calculate3DPosition(Points[i], Z);
    return result;
}

void TCanvas3D::PolygonWithZ(const TPoint* Points, Integer High, Integer Z)
{
    const TPointArray projected = Calc3DPoints(Points, High, Z);
    // High passes on unchanged because the projected array has one point for each source point.
    Polygon(projected.data(), High);
}

void TCanvas3D::Polyline(const TPoint* Points, Integer High, Integer Z)
{
    const TPointArray projected = Calc3DPoints(Points, High, Z);
    Polyline(projected.data(), High);
}

void TCanvas3D::Arrow(bool Filled, const TPoint& FromPoint, const TPoint& ToPoint,
                      Integer HeadWidth, Integer HeadHeight, Integer Z)
{
    Arrow(Filled, FromPoint, ToPoint, HeadWidth, HeadHeight, Z, 50);
}

// ---- Rectangles at a depth ----------------------------------------------------------------------

TRect TCanvas3D::CalcRect3D(const TRect& R, Integer Z)
{
    const TPoint topLeft = Calculate3DPosition(R.Left, R.Top, Z);
    const TPoint bottomRight = Calculate3DPosition(R.Right, R.Bottom, Z);
    return TRect{topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y};
}

// The corners go round the rectangle from the top left, so they can be drawn as a polygon without
// its sides crossing.
void TCanvas3D::FourPointsFromRect(const TRect& R, Integer Z, TFourPoints& Points)
{
    Points[0] = Calculate3DPosition(R.Left, R.Top, Z);
    Points[1] = Calculate3DPosition(R.Right, R.Top, Z);
    Points[2] = Calculate3DPosition(R.Right, R.Bottom, Z);
    Points[3] = Calculate3DPosition(R.Left, R.Bottom, Z);
}

TRect TCanvas3D::RectFromRectZ(const TRect& R, Integer Z)
{
    TFourPoints points;
    FourPointsFromRect(R, Z, points);
    return RectFromPolygon(points.data(), 3, 4);
}

// ---- Rotated ellipse
// ------------------------------------------------------------------------------

void TCanvas3D::RotatedEllipse(Integer Left, Integer Top, Integer Right, Integer Bottom, Integer Z,
                               double Angle)
{
    constexpr int NumPoints = 64;
    const double xCenter = (Left + Right) * 0.5;
    const double yCenter = (Top + Bottom) * 0.5;
    const double xRadius = xCenter - Left;
    const double yRadius = yCenter - Top;
    const double sinA = std::sin(Angle * TeePiStep);
    const double cosA = std::cos(Angle * TeePiStep);
    // Dividing by 63 rather than 64 makes the last point land on the first, which closes both the
    // fan and the outline.
    const double step = 2 * std::numbers::pi / (NumPoints - 1);

    TPoint points[NumPoints];
    for (int i = 0; i < NumPoints; ++i) {
        const double t = i * step;
        const double a = std::sin(t) * xRadius;
        const double b = std::cos(t) * yRadius;
        // At angle 0 the walk starts at the bottom: for the box (0,0)-(100,50) the first point is
        // (50,50). With sine 1 and cosine 0 it moves to (75,25), so positive angles turn the
        // ellipse counter-clockwise on screen.
        points[i] = {static_cast<Integer>(Round(cosA * a + sinA * b + xCenter)),
                     static_cast<Integer>(Round(-a * sinA + cosA * b + yCenter))};
    }
    if (FBrush->GetStyle() != bsClear) {
        const TPenStyle oldStyle = FPen->GetStyle();
        // The fill is a fan of 63 triangles round the centre. With a visible pen their inner edges
        // would show as spokes, so the pen is cleared here and its style restored before the
        // outline is drawn over the fill.
        FPen->SetStyle(psClear);
        const TPoint center{static_cast<Integer>(Round(xCenter)),
                            static_cast<Integer>(Round(yCenter))};
        for (int k = 1; k < NumPoints; ++k) {
            const TPoint triangle[3] = {center, points[k - 1], points[k]};
            PolygonWithZ(triangle, 2, Z);
        }
        FPen->SetStyle(oldStyle);
    }
    if (FPen->GetStyle() != psClear)
        Polyline(points, NumPoints - 1, Z);
}

// ---- A picture on a plane
// ----------------------------------------------------------------------------

void TCanvas3D::StretchDraw(const TRect& R, TGraphic* Graphic, Integer Position,
                            TCanvas3DPlane Plane)
{
    // A visible pen would outline each pixel cell. The style is not restored, even when Graphic is
    // null, so callers that draw lines afterwards must set it again.
    FPen->SetStyle(psClear);
    if (!Graphic)
        return;
    if (auto* bitmap = dynamic_cast<TBitmap*>(Graphic)) {
        // PaintPlaneCells reads three bytes a pixel. A bitmap is converted in place, so the
        // caller's own object changes format; other graphics are converted in a temporary copy.
        bitmap->SetPixelFormat(pf24bit);
        PaintPlaneCells(bitmap, R, Position, Plane);
        return;
    }
    const auto copy = std::make_unique<TBitmap>();
    copy->SetPixelFormat(pf24bit);
    copy->SetIgnorePalette(true);
    copy->Assign(Graphic);
    // Set again because Assign can replace the format chosen above.
    copy->SetPixelFormat(pf24bit);
    PaintPlaneCells(copy.get(), R, Position, Plane);
}

// Paints each bitmap pixel as one projected four-sided polygon, so the picture follows the plane's
// perspective. The cost grows with the bitmap and not with R: 100 by 100 pixels take 10000
// polygons and 40000 projections.
void TCanvas3D::PaintPlaneCells(TBitmap* Bitmap, const TRect& R, Integer Position,
                                TCanvas3DPlane Plane)
{
    const Integer width = Bitmap->GetWidth();
    const Integer height = Bitmap->GetHeight();
    // Returns before the divisions by width and height and before row 0 is read.
    if (width == 0 || height == 0)
        return;
    const double yScale = double(R.Bottom - R.Top) / height;
    const double xScale = double(R.Right - R.Left) / width;
    const Byte* firstRow = static_cast<const Byte*>(Bitmap->GetScanLine(0));
    // The signed distance between two rows covers both row padding and bitmaps stored bottom-up,
    // where it is negative. A single row has no neighbour to measure against and needs no step.
    const std::ptrdiff_t stride =
        height > 1 ? static_cast<const Byte*>(Bitmap->GetScanLine(1)) - firstRow : 0;

    HDC dc = nullptr;
    // With the DC brush, one selected stock brush is recoloured for each cell and FBrush keeps its
    // colour. Without it FBrush is recoloured instead, and ends with the last pixel's colour.
    if (TeeSetDCBrushColor) {
        dc = GetHandle();
        SelectObject(dc, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    }
    // The fixed Position replaces the axis the plane is perpendicular to. For cpX the bitmap's
    // columns run along the depth, so R.Left and R.Right are Z values; for cpY its rows do, and
    // R.Top and R.Bottom are.
    const auto project = [&](Integer x, Integer y) {
        switch (Plane) {
        case cpX:
            return Calculate3DPosition(Position, y, x);
        case cpY:
            return Calculate3DPosition(x, Position, y);
        default:
            return Calculate3DPosition(x, y, Position);
        }
    };
    Integer y0 = R.Top;
    for (Integer row = 0; row < height; ++row) {
        const Integer y1 = static_cast<Integer>(Round((row + 1) * yScale)) + R.Top;
        const Byte* pixel = firstRow + row * stride;
        Integer x0 = R.Left;
        for (Integer column = 0; column < width; ++column, pixel += 3) {
            // Edges are computed from R.Left each time, so rounding errors do not add up, and each
            // cell starts where the previous one ended, leaving no gaps. Three columns from 10 to
            // 20 end at 13, 17 and 20.
            const Integer x1 = static_cast<Integer>(Round((column + 1) * xScale)) + R.Left;
            // The bytes of a 24-bit pixel lie in the order blue, green, red.
            const TColor color = static_cast<TColor>(RGB(pixel[2], pixel[1], pixel[0]));
            if (dc)
                TeeSetDCBrushColor(dc, static_cast<COLORREF>(color));
            else
                FBrush->SetColor(color);
            const TPoint cell[4] = {project(x0, y0), project(x1, y0), project(x1, y1),
                                    project(x0, y1)};
            // The corners are already projected, so this is the plain Polygon; PolygonWithZ would
            // project them twice.
            Polygon(cell, 3);
            x0 = x1;
        }
        y0 = y1;
    }
    if (dc) {
        // The canvas brush is selected again by the next drawing call.
        FCanvas->Refresh();
    }
}
