// Paths: between BeginPath and EndPath the drawing calls add their outlines
// (device units) instead of painting; the path is then stroked, filled,
// widened or made into a clip region, which uses it up.

#include "platform/graphics/GdiDraw_p.h"

#include <memory>

namespace {

bool HasClosedPath(const TDeviceContext* DC)
{
    return DC && DC->Path.State == TDCPath::TState::Closed;
}

void DiscardPath(TDeviceContext* DC)
{
    DC->Path = TDCPath();
}

// Paints the closed path with the DC's brush and/or pen, then discards it.
BOOL PaintPath(TDeviceContext* DC, bool Fill, bool Stroke)
{
    if (!HasClosedPath(DC))
        return FALSE;
    TFigures figures = FiguresOfPath(DC->Path.Path);
    DiscardPath(DC);
    if (Fill) {
        // A filled path closes its open figures.
        for (TFigure& f : figures)
            f.Closed = true;
    }
    HGDIOBJ oldPen = nullptr;
    if (!Stroke)
        oldPen = SelectObject(DC, GetStockObject(NULL_PEN));
    DrawFigures(DC, figures, Fill, DC->State.PolyFillMode);
    if (oldPen)
        SelectObject(DC, oldPen);
    return TRUE;
}

QRegion PathRegion(const TDeviceContext* DC)
{
    TFigures figures = FiguresOfPath(DC->Path.Path);
    for (TFigure& f : figures)
        f.Closed = true;
    return RegionOfFigures(figures, DC->State.PolyFillMode);
}

HRGN NewRegionFromPath(TDeviceContext* DC)
{
    auto region = std::make_unique<TGdiRegionObject>();
    region->Region = PathRegion(DC);
    DiscardPath(DC);
    return region.release();
}

} // namespace

void AddToPath(TDeviceContext* DC, const QPainterPath& DevicePath)
{
    if (!DC || DC->Path.State != TDCPath::TState::Open)
        return;
    DC->Path.Path.addPath(DevicePath);
    DC->Path.FigureOpen = false;
}

BOOL BeginPath(HDC DC)
{
    if (!DC)
        return FALSE;
    DiscardPath(DC);
    DC->Path.State = TDCPath::TState::Open;
    return TRUE;
}

BOOL EndPath(HDC DC)
{
    if (!DC || DC->Path.State != TDCPath::TState::Open)
        return FALSE;
    DC->Path.State = TDCPath::TState::Closed;
    DC->Path.FigureOpen = false;
    return TRUE;
}

BOOL AbortPath(HDC DC)
{
    if (!DC)
        return FALSE;
    DiscardPath(DC);
    return TRUE;
}

BOOL CloseFigure(HDC DC)
{
    if (!DC || DC->Path.State != TDCPath::TState::Open || DC->Path.Path.elementCount() == 0)
        return FALSE;
    DC->Path.Path.closeSubpath();
    DC->Path.FigureOpen = false;
    return TRUE;
}

BOOL StrokePath(HDC DC)
{
    return PaintPath(DC, false, true);
}

BOOL FillPath(HDC DC)
{
    return PaintPath(DC, true, false);
}

BOOL StrokeAndFillPath(HDC DC)
{
    return PaintPath(DC, true, true);
}

BOOL FlattenPath(HDC DC)
{
    // Curves are flattened as they are added.
    return HasClosedPath(DC) ? TRUE : FALSE;
}

BOOL WidenPath(HDC DC)
{
    if (!HasClosedPath(DC))
        return FALSE;
    // Only a pen wider than one device pixel has an area to widen to.
    const TPenInfo pen = PenInfo(DC);
    if (pen.Null || pen.Cosmetic)
        return FALSE;
    // The stroke's outline overlaps itself; simplified, it fills the same
    // area under either fill mode.
    QPainterPath widened = WidePenOutline(DC->Path.Path, pen).simplified();
    QPainterPath flat;
    for (const QPolygonF& polygon : widened.toSubpathPolygons()) {
        flat.addPolygon(polygon);
        flat.closeSubpath();
    }
    DC->Path.Path = flat;
    return TRUE;
}

BOOL SelectClipPath(HDC DC, int Mode)
{
    if (!HasClosedPath(DC) || Mode < RGN_AND || Mode > RGN_COPY)
        return FALSE;
    HRGN region = NewRegionFromPath(DC);
    const int result = ExtSelectClipRgn(DC, region, Mode);
    DeleteObject(region);
    return result == ERROR ? FALSE : TRUE;
}

HRGN PathToRegion(HDC DC)
{
    if (!HasClosedPath(DC))
        return nullptr;
    return NewRegionFromPath(DC);
}
