#pragma once
// Private: what the drawing calls share: mapping rectangles, pens and
// brushes resolved for a DC, and painting figures (or adding them to the
// open path).

#include "platform/graphics/GdiRaster_p.h"

#include <optional>

// A brush handle that may be GDI's "system colour index + 1" idiom:
// FillRect(dc, &r, HBRUSH(COLOR_WINDOW + 1)).
TGdiBrushObject* ResolveBrush(HBRUSH Brush);
// True for small integers posing as handles (never dereference those).
bool IsPseudoHandle(const void* Handle);

// The paint source of a brush on this DC (hatch background and mono
// patterns take the DC's colours); nullopt for a null brush.
std::optional<TPaintSource> BrushSource(const TDeviceContext* DC, const TGdiBrushObject* Brush);

// The selected pen as it draws on this DC.
struct TPenInfo {
    bool Null = true;
    bool Cosmetic = true; // one device pixel, walked pixel by pixel
    double Width = 1;     // device units, for a wide pen
    bool InsideFrame = false;
    std::uint32_t Rgb = 0;            // 0x00RRGGBB
    std::vector<int> CosmeticPattern; // on/off pixels; empty = solid
    std::vector<double> DashPattern;  // wide pens: in pen widths; empty = solid
    Qt::PenCapStyle Cap = Qt::RoundCap;
    Qt::PenJoinStyle Join = Qt::RoundJoin;
};
TPenInfo PenInfo(const TDeviceContext* DC);

// A logical rectangle in device units, normalised; right and bottom
// exclusive (GM_ADVANCED includes them, as GDI does). Only for mappings that
// keep rectangles axis-aligned.
QRect DeviceRect(const TDeviceContext* DC, int Left, int Top, int Right, int Bottom);
// Whether the logical-to-device transform keeps axes (no rotation or shear).
bool KeepsAxes(const TDeviceContext* DC);
QPointF DevicePoint(const TDeviceContext* DC, int X, int Y);

// Fills the closed figures (FillMode; no fill when Fill is false or the brush
// is null) and outlines all figures with the pen, through the mix mode.
// While a path is open the figures are added to it instead.
void DrawFigures(TDeviceContext* DC, const TFigures& Figures, bool Fill, int FillMode);
// Same as DrawFigures for a polyline continuing from the current position:
// in a path it extends the open figure.
void DrawConnected(TDeviceContext* DC, TFigure Figure);
// Paints spans with a source and mix mode (FillRect, regions, flood fill).
void PaintSpans(TDeviceContext* DC, const std::vector<TSpan>& Spans, const TPaintSource& Source,
                int Rop2);
// The spans of a device region, clipped to Bounds.
void RegionSpans(const QRegion& Region, const QRect& Bounds, std::vector<TSpan>& Out);
// Stroke spans of a wide pen along the figures.
void WidePenSpans(const TFigures& Figures, const TPenInfo& Pen, const QRect& Bounds,
                  std::vector<TSpan>& Out);
// The outline a wide pen covers, for WidenPath.
QPainterPath WidePenOutline(const QPainterPath& Path, const TPenInfo& Pen);

// Figures of a device-space QPainterPath (flattened; Curve set where the
// subpath held curves).
TFigures FiguresOfPath(const QPainterPath& Path);
QPainterPath PathOfFigures(const TFigures& Figures);

// Ellipse outlines in device units for the bounding box of a shape
// (pixel-centre box: Left..Right-1, Top..Bottom-1).
struct TEllipseFrame {
    QPointF Center;
    double RadiusX = 0;
    double RadiusY = 0;
    QTransform Map;      // ellipse space to device (identity when built in device space)
    bool Rounded = true; // points rounded symmetrically to whole pixels
    // Device pixels a segment may stray from the curve; 0: a point for
    // every pixel of arc, as a bitmap needs.
    double Tolerance = 0;
};
// A printer page keeps its arcs within a quarter of a device pixel.
constexpr double PageArcTolerance = 0.25;
QPointF EllipsePoint(const TEllipseFrame& Frame, double Angle);
void AddArcPoints(const TEllipseFrame& Frame, double StartAngle, double Sweep,
                  std::vector<QPointF>& Out, bool IncludeFirst = true);
// The same arc, unrounded, as cubic Bezier segments of the ellipse (device
// units), each within the frame's tolerance of it: a move to its start when
// Out is empty, else a line, then the curves.
void AddArcCurve(const TEllipseFrame& Frame, double StartAngle, double Sweep, QPainterPath& Out);

// The clip's exact outline and the rectangle cutting it, while the DC's clip
// is still the elliptic or round region it came from cut to that rectangle;
// null for any other clip.
const TDCState::TClipOutline* ClipOutline(const TDeviceContext* DC);

// A region of sorted spans (rows of equal spans share one band).
QRegion RegionOfSpans(const std::vector<TSpan>& Spans);
// NULLREGION, SIMPLEREGION or COMPLEXREGION.
int RegionType(const QRegion& Region);
// The region of pixel centres inside the figures, as a fill paints them.
QRegion RegionOfFigures(const TFigures& Figures, int FillMode);
