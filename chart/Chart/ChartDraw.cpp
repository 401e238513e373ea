// The chart control's share of a drawing: the room for the 3D walls, the
// titles and legend passes around the series and the four walls.

#include "chart/Chart/CustomChart.h"

#include "chart/TeCanvas/Canvas3D.h"
#include "chart/TeCanvas/Gradients.h"
#include "chart/TeCanvas/Pens.h"
#include "chart/TeCanvas/Shadows.h"
#include "chart/TeCanvas/View3D.h"
#include "chart/TeeProcs/BackImage.h"
#include "platform/rtl/Math.h"

#include <cstdlib>

namespace {

// An axis drawn again with one of its grid pass markers set for the call.
class TAxisPassMarker {
public:
    // The value found is put back by the destructor, not simply cleared, so a marker that was
    // already true stays true. The guard holds a reference: the axis must outlive it.
    TAxisPassMarker(bool& Marker) : FMarker(Marker), FSaved(Marker) { FMarker = true; }
    ~TAxisPassMarker() { FMarker = FSaved; }
    TAxisPassMarker(const TAxisPassMarker&) = delete;
    TAxisPassMarker& operator=(const TAxisPassMarker&) = delete;

private:
    bool& FMarker;
    bool FSaved;
};

// Null means no picture to draw. HasPicture is asked first, so GetPicture is not called on a wall
// that has none.
TGraphic* WallGraphic(TCustomChartWall* Wall)
{
    return Wall->HasPicture() ? Wall->GetPicture()->GetGraphic() : nullptr;
}

} // namespace

// ---- Walls rectangle ----------------------------------------------------------------------

Integer TCustomChart::CalcWallSize(TChartAxis* Axis)
{
    // Without 3D walls the size is 0, so callers can add or subtract the result without a check of
    // their own.
    if (!GetView3D() || !GetView3DWalls())
        return 0;
    // The back wall answers for every axis not matched below, the top axis among them.
    TCustomChartWall* wall = GetBackWall();
    if (Axis == GetLeftAxis())
        wall = GetLeftWall();
    else if (Axis == GetBottomAxis())
        wall = GetBottomWall();
    else if (Axis == GetRightAxis())
        wall = GetRightWall();
    return wall->GetVisible() ? wall->GetSize() : 0;
}

// Only an orthogonal 3D view gives up room here; in the other views the rectangle keeps its place
// and just the final recalculation runs.
void TCustomChart::CalcWallsRect()
{
    CalcSize3DWalls();
    TView3DOptions* view = GetView3DOptions();
    if (GetView3D() && view->GetOrthogonal()) {
        const Integer back = ActiveSeriesUseAxis() ? GetBackWall()->GetSize() : 0;
        // The 3D width can be negative, and the room it takes is the same either way.
        const Integer width = std::abs(GetWidth3D());
        TRect rect = GetChartRect();
        // The angle picks the side that gives way. With a 3D width of 20, a back wall of 3 and a
        // visible left wall of 5, an angle above 90 moves Left by 20 + 3 + 5 + 1 = 29; otherwise
        // Right moves in by the right wall's figures.
        if (view->GetOrthoAngle() > 90) {
            rect.Left += width + back;
            if (GetLeftWall()->GetVisible())
                rect.Left += GetLeftWall()->GetSize() + 1;
        } else {
            rect.Right -= width + back;
            if (GetRightWall()->GetVisible())
                rect.Right -= GetRightWall()->GetSize() + 1;
        }
        rect.Top += back + std::abs(GetHeight3D());
        SetChartRect(rect);
    }
    // Runs last, because it has to see the rectangle set just above.
    ReCalcWidthHeight();
}

// ---- Titles and legend ----------------------------------------------------------------------

void TCustomChart::DrawTitles(bool CustomOnes)
{
    TCanvas3D* canvas = GetCanvas3D();
    const std::pair<TChartTitle*, const char*> titles[] = {{FTitle.get(), "title"},
                                                           {FSubTitle.get(), "subtitle"},
                                                           {FFoot.get(), "foot"},
                                                           {FSubFoot.get(), "subfoot"}};
    for (const auto& [title, entity] : titles) {
        // Each call draws one of the two kinds, so a title is drawn in the pass before the series
        // or in the one after it, not in both.
        if (title->GetCustomPosition() != CustomOnes)
            continue;
        canvas->BeginEntity(entity);
        title->DrawTitle();
        canvas->EndEntity();
    }
}

// Called once on each side of the series. The first call places what takes room from the chart
// rectangle, the second draws what has a custom position, over the series.
void TCustomChart::DrawTitlesAndLegend(bool BeforeSeries)
{
    TCanvas3D* canvas = GetCanvas3D();
    canvas->FrontPlaneBegin();
    const bool legend = FLegend->ShouldDraw();
    if (BeforeSeries) {
        const bool ownPlace = legend && !FLegend->GetCustomPosition();
        // A side legend narrows the rectangle before the titles take their
        // height; a top or bottom one comes after them.
        if (ownPlace && FLegend->GetVertical())
            FLegend->DrawLegend();
        DrawTitles(false);
        if (ownPlace && !FLegend->GetVertical())
            FLegend->DrawLegend();
    } else {
        if (legend && FLegend->GetCustomPosition())
            FLegend->DrawLegend();
        DrawTitles(true);
    }
    canvas->FrontPlaneEnd();
    // The walls left for last come after FrontPlaneEnd, since they are drawn at 3D positions and
    // not on the front plane.
    if (!BeforeSeries && ActiveSeriesUseAxis() && GetView3D())
        DrawWallsAfterSeries();
}

// The counterpart of DrawWalls: each wall that it passed over is drawn here, by the same tests. A
// test changed in one of them must change in the other, or a wall is drawn twice or not at all.
void TCustomChart::DrawWallsAfterSeries()
{
    if (DrawRightWallAfter()) {
        if (GetRightWall()->ShouldDraw())
            DrawRightWall();
        if (IsAxisVisible(GetRightAxis())) {
            // The marker is set for this one Draw only; the guard's scope ends before another axis
            // is drawn.
            TAxisPassMarker marker(GetRightAxis()->SkipBackGrid);
            GetRightAxis()->Draw(false);
        }
    }
    // Despite the name, true here puts the left wall after the series: DrawWalls leaves it out on
    // the same answer.
    if (DrawLeftWallFirst()) {
        if (GetLeftWall()->ShouldDraw())
            DrawLeftWall();
        if (IsAxisVisible(GetLeftAxis())) {
            TAxisPassMarker marker(GetLeftAxis()->SkipBackGrid);
            GetLeftAxis()->Draw(false);
        }
    }
    if (DrawBackWallAfter(GetWidth3D())) {
        // The grid lines go before the back wall, which is then drawn over them.
        for (TChartAxis* axis : {GetTopAxis(), GetBottomAxis()})
            if (IsAxisVisible(axis)) {
                TAxisPassMarker marker(axis->SkipSideGrid);
                axis->DrawGrids(static_cast<Integer>(axis->GetTickPositions().size()));
            }
        if (GetBackWall()->ShouldDraw())
            DrawBackWall();
    }
}

// ---- Walls
// ----------------------------------------------------------------------------------------

void TCustomChart::DrawWalls()
{
    if (!ActiveSeriesUseAxis())
        return;
    const bool walls3D = GetView3D() && GetView3DWalls();
    if (walls3D && GetRightWall()->GetVisible() && !DrawRightWallAfter())
        DrawRightWall();
    // The one wall that is also drawn in a flat view, so it tests GetView3DWalls alone and comes
    // before the return below.
    if (GetView3DWalls() && GetBackWall()->GetVisible() && !DrawBackWallAfter(GetWidth3D()))
        DrawBackWall();
    if (!walls3D)
        return;
    if (GetLeftWall()->GetVisible() && !DrawLeftWallFirst())
        DrawLeftWall();
    // The bottom wall has no later pass: it is drawn here whatever the rotation.
    if (GetBottomWall()->GetVisible())
        DrawBottomWall();
    // Asked at depth 0, not at the 3D width as for the wall itself, so the two answers can differ.
    if (DrawBackWallAfter(0))
        for (TChartAxis* axis : {GetTopAxis(), GetBottomAxis()})
            if (IsAxisVisible(axis))
                axis->Draw(true);
}

// Takes the wall's plane at X and lets TeeCull judge it by three projected corners: front top,
// front bottom and back bottom. Their order matters, as reversing it would turn the winding round.
bool TCustomChart::DrawWallFirst(Integer X)
{
    TCanvas3D* canvas = GetCanvas3D();
    // With full rotation the answer is fixed: the left wall then goes after the series and the
    // right wall before it.
    if (canvas->GetSupportsFullRotation())
        return true;
    const TRect& rect = GetChartRect();
    const Integer bottom = rect.Bottom + CalcWallSize(GetBottomAxis());
    const TPoint p0 = canvas->Calculate3DPosition(X, rect.Top, 0);
    const TPoint p1 = canvas->Calculate3DPosition(X, bottom, 0);
    const TPoint p2 =
        canvas->Calculate3DPosition(X, bottom, GetBackWall()->GetSize() + GetWidth3D());
    return TeeCull(p0, p1, p2);
}

bool TCustomChart::DrawLeftWallFirst()
{
    return DrawWallFirst(GetChartRect().Left);
}

// The negated test: the same facing that delays the left wall lets the right one be drawn early.
bool TCustomChart::DrawRightWallAfter()
{
    return !DrawWallFirst(GetChartRect().Right);
}

void TCustomChart::PrepareWallCanvas(TCustomChartWall* Wall)
{
    TCanvas3D* canvas = GetCanvas3D();
    canvas->AssignVisiblePen(Wall->GetPen());
    // A clear brush leaves just the outline of a transparent wall.
    if (Wall->GetTransparent())
        canvas->GetBrush()->SetStyle(bsClear);
    else {
        // A brush on the automatic colour takes the wall's.
        const TColor brush = Wall->GetBrush()->GetColor();
        SetBrushCanvas(Wall->GetColor(), Wall->GetBrush(),
                       brush == clDefault ? Wall->GetColor() : brush);
    }
}

namespace {

// A side wall at X: canvas, extent, blend and gradient, the body Draw gives
// (plane or cube), the picture on the wall's plane, the blend's end.
template <class DrawBody>
void DrawSideWall(TCustomChart* Chart, TCustomChartWall* Wall, Integer X, DrawBody Draw)
{
    Chart->PrepareWallCanvas(Wall);
    Integer top = 0;
    Integer bottom = 0;
    Wall->CalcPositions(top, bottom);
    // The blend is held until DoEndBlending, so the body and the picture both fall inside it.
    TTeeBlend* blend = Wall->TryDrawWall(X, bottom);
    Draw(Chart->GetCanvas3D(), top, bottom);
    // The picture lies in the plane at X, so the rectangle's horizontal extent is depth, from 0 to
    // the 3D width.
    if (WallGraphic(Wall))
        Chart->GetCanvas3D()->StretchDraw(TRect{0, top, Chart->GetWidth3D(), bottom},
                                          Wall->GetPicture()->Filtered(), X, cpX);
    Wall->DoEndBlending(blend);
}

} // namespace

void TCustomChart::DrawLeftWall()
{
    // Visibility is not tested here, unlike in DrawRightWall; both callers check it first.
    if (!GetView3D() || !GetView3DWalls())
        return;
    TChartLeftWall* wall = GetLeftWall();
    const Integer left = GetChartRect().Left;
    const Integer depth = GetWidth3D();
    DrawSideWall(this, wall, left, [&](TCanvas3D* Canvas, Integer Top, Integer Bottom) {
        // Without a thickness the wall is a plane. Otherwise the cube grows outwards: with the
        // chart's left at 100 and a size of 5 it spans 95 to 100, clear of the plot area.
        if (wall->GetSize() <= 0)
            Canvas->RectangleZ(left, Top, Bottom, 0, depth);
        else
            Canvas->Cube(left - wall->GetSize(), left, Top, Bottom, 0, depth, wall->ApplyDark3D());
    });
}

void TCustomChart::DrawRightWall()
{
    TChartRightWall* wall = GetRightWall();
    if (!wall->GetVisible() || !ActiveSeriesUseAxis() || !GetView3D() || !GetView3DWalls())
        return;
    const Integer right = GetChartRect().Right;
    TChartBackWall* back = GetBackWall();
    // The cube reaches behind the back wall's thickness.
    const Integer depth = GetWidth3D() + (back->GetVisible() ? back->GetSize() : 0);
    DrawSideWall(this, wall, right, [&](TCanvas3D* Canvas, Integer Top, Integer Bottom) {
        // The cube grows to the right of the rectangle, away from the plot area.
        if (wall->GetSize() <= 0)
            Canvas->RectangleZ(right, Top, Bottom, 0, GetWidth3D() + 1);
        else
            Canvas->Cube(right, right + wall->GetSize(), Top, Bottom, 0, depth,
                         wall->ApplyDark3D());
    });
}

void TCustomChart::DrawBackWall()
{
    TCanvas3D* canvas = GetCanvas3D();
    TChartBackWall* wall = GetBackWall();
    const TRect& chart = GetChartRect();
    const Integer depth = GetWidth3D();
    PrepareWallCanvas(wall);
    TTeeBlend* blend = nullptr;
    Integer top = 0;
    Integer bottom = 0;
    wall->CalcPositions(top, bottom);
    TRect r{chart.Left, top, chart.Right, bottom};
    // Captures r by reference, so it must be called after the branch has finished adjusting r;
    // otherwise the blended area would miss the widened edge.
    auto beginBlend = [&] {
        if (wall->GetTransparency() > 0)
            blend = canvas->BeginBlending(canvas->RectFromRectZ(r, depth),
                                          static_cast<ShortInt>(wall->GetTransparency()));
    };
    TTeeShadow* shadow = wall->GetShadow();
    const bool hasShadow = shadow && shadow->GetVisible() && shadow->GetSize() != 0;
    const bool gradient = !wall->GetTransparent() && wall->HasVisibleGradient();
    if (!GetView3D()) {
        ++r.Right;
        // The bottom edge is widened only when the wall reaches the full 100 percent.
        if (wall->GetEndPosition() == 100)
            ++r.Bottom;
        beginBlend();
        if (hasShadow)
            shadow->Draw(canvas, r);
        if (gradient) {
            wall->GetGradient()->Draw(canvas, r);
            // The gradient has filled the area, so the rectangle that follows must add only its
            // outline.
            canvas->GetBrush()->SetStyle(bsClear);
        }
        canvas->Rectangle(r);
    } else if (GetView3DWalls()) {
        // The thickness follows the sign of the depth: at a depth of -20 a size of 3 gives a cube
        // from -20 to -23, still away from the front.
        Integer size = wall->GetSize();
        if (depth < 0)
            size = -size;
        // Reaches out over the left wall's thickness to close the corner between them;
        // CalcWallSize gives 0 when that wall is hidden.
        if (wall->GetSize() > 0)
            r.Left -= CalcWallSize(GetLeftAxis());
        beginBlend();
        const bool orthogonal = GetView3DOptions()->GetOrthogonal();
        TFourPoints points;
        canvas->FourPointsFromRect(r, depth, points);
        if (hasShadow) {
            if (orthogonal)
                shadow->Draw(canvas, canvas->CalcRect3D(r, depth));
            else
                shadow->Draw(canvas, points.data(), 3);
        }
        if (gradient) {
            const bool fullRotation = canvas->GetSupportsFullRotation();
            if (orthogonal)
                wall->GetGradient()->Draw(canvas, canvas->CalcRect3D(r, depth));
            else if (!fullRotation)
                wall->GetGradient()->Draw(canvas, points);
            else
                wall->GetGradient()->Draw(canvas, r);
            if (!fullRotation)
                canvas->GetBrush()->SetStyle(bsClear);
        }
        // The shadow and gradient draw on the same canvas, so the wall's pen is set again before
        // the outline.
        canvas->AssignVisiblePen(wall->GetPen());
        if (wall->GetSize() < 1)
            canvas->RectangleWithZ(r, depth);
        else
            canvas->Cube(r, depth, depth + size, wall->ApplyDark3D());
    }
    // Built afresh from the chart rectangle, so pictures leave out the widening that r was given.
    const TRect area{chart.Left, top, chart.Right, bottom};
    // The wall's own picture wins; the panel's back image is drawn only in its absence.
    if (WallGraphic(wall))
        wall->GetPicture()->Draw(this, area, depth);
    else if (HasBackImage() && GetBackImageInside()) {
        TRect inside = area;
        // A visible pen has drawn the left and top edges, and the image starts one pixel in to
        // keep them.
        if (wall->GetPen()->GetVisible()) {
            ++inside.Left;
            ++inside.Top;
        }
        DrawBitmap(inside, depth);
    }
    // Still null when the wall is opaque or no branch above drew it.
    wall->DoEndBlending(blend);
}

void TCustomChart::DrawBottomWall()
{
    TCanvas3D* canvas = GetCanvas3D();
    TChartBottomWall* wall = GetBottomWall();
    const TRect& chart = GetChartRect();
    PrepareWallCanvas(wall);
    const Integer y = chart.Bottom + (canvas->GetSupportsFullRotation() ? 1 : 0);
    Integer z0 = 0;
    Integer z1 = 0;
    wall->CalcDepths(GetWidth3D(), z0, z1);
    Integer x0 = chart.Left;
    // The floor is extended under the left wall only when that wall hides itself and is due after
    // the series.
    if (GetLeftWall()->GetVisible() && GetLeftWall()->GetAutoHide() && DrawLeftWallFirst())
        x0 -= CalcWallSize(GetLeftAxis());
    TTeeBlend* blend = nullptr;
    // A transparent wall skips both the blend and the gradient, leaving blend null.
    if (!wall->GetTransparent()) {
        const TFourPoints points{canvas->Calculate3DPosition(x0, y, z0),
                                 canvas->Calculate3DPosition(x0, y, z1),
                                 canvas->Calculate3DPosition(chart.Right, y, z1),
                                 canvas->Calculate3DPosition(chart.Right, y, z0)};
        if (wall->GetTransparency() > 0)
            blend = canvas->BeginBlending(PolygonBounds(points.data(), 3),
                                          static_cast<ShortInt>(wall->GetTransparency()));
        if (wall->HasVisibleGradient()) {
            wall->GetGradient()->Draw(canvas, points);
            canvas->GetBrush()->SetStyle(bsClear);
        }
    }
    if (wall->GetSize() < 1)
        canvas->RectangleY(x0, y, chart.Right, z0, z1);
    else
        canvas->Cube(x0, chart.Right, y, y + wall->GetSize(), z0, z1, wall->ApplyDark3D());
    // Here the rectangle's vertical extent is depth, with z1 as its top and z0 as its bottom, laid
    // in the plane at y.
    if (WallGraphic(wall))
        canvas->StretchDraw(TRect{x0, z1, chart.Right, z0}, wall->GetPicture()->Filtered(), y, cpY);
    wall->DoEndBlending(blend);
}
