// Drawing and hit-testing the marks' boxes: the callout, the framed box
// (turned by Angle), the symbol and the text lines, in 2D or at the marks'
// depth in 3D.

#include "chart/TeEngine/Marks.h"

#include "chart/TeCanvas/Canvas3D.h"
#include "chart/TeCanvas/Pens.h"
#include "chart/TeCanvas/Shadows.h"
#include "chart/TeCanvas/View3D.h"
#include "chart/TeEngine/AxisPanel.h"
#include "chart/TeEngine/Series.h"
#include "chart/TeeProcs/Routines.h"
#include "platform/rtl/Math.h"

#include <cmath>

namespace {

constexpr Integer MarkTextLeft = 0;
constexpr Integer MarkTextRight = 2;
constexpr Integer MarkTextCenter = 6;

// Calls Line(i, text) for every line of Text; the part after the last
// separator only when it is not empty.
template <class F> void ForEachMarkLine(const String& Text, F Line)
{
    Integer i = 0;
    std::size_t start = 0;
    while (start < Text.size()) {
        const std::size_t stop = Text.find(TeeLineSeparator, start);
        Line(i++, Text.substr(start, stop == String::npos ? String::npos : stop - start));
        if (stop == String::npos)
            break;
        start = stop + 1;
    }
}

// A mark's box (or symbol) turned by Angle at depth Z. Where the canvas
// has no 3D text the box was projected already (ConvertTo2D) and its turned
// outline is drawn flat, like its text, not projected a second time.
void DrawMarkShape(TCustomAxisPanel* Chart, TTeeCustomShape* Shape, const TRect& R,
                   Integer Angle, Integer Z)
{
    const bool projected = !Chart->GetView3D() || Chart->GetCanvas3D()->GetSupports3DText();
    Shape->DrawRectRotated(Chart, R, Angle, Z, projected);
}

} // namespace

void TSeriesMarks::AssignFont(TTeeCustomShape* Shape)
{
    TCustomAxisPanel* chart = FOwnerSeries->GetParentChart();
    TCanvas3D* canvas = chart->GetCanvas3D();
    canvas->AssignFont(Shape->GetFont());
    TView3DOptions* options = chart->GetView3DOptions();
    if (chart->GetView3D() && !canvas->GetSupports3DText() && options->GetZoomText() &&
        options->GetZoom() != 100) {
        // The canvas font only: the shape keeps its size.
        TFont* font = canvas->GetFont();
        font->SetSize(Max(Integer(1),
                          static_cast<Integer>(Round(font->GetSize() * options->GetZoom() * 0.01))));
    }
}

void TSeriesMarks::InternalDraw(Integer Index, TColor Color, const String& Text,
                                TSeriesMarkPosition& Position)
{
    UsePosition(Index, Position);
    DrawItem(MarkItem(Index), Color, Text, Position);
}

void TSeriesMarks::DrawItem(TTeeCustomShape* Shape, TColor Color, const String& Text,
                            TSeriesMarkPosition& Position)
{
    TCustomAxisPanel* chart = FOwnerSeries->GetParentChart();
    if (!chart)
        return;
    TCanvas3D* canvas = chart->GetCanvas3D();
    if (FCallout && (FCallout->GetVisible() || FCallout->GetArrow()->GetVisible())) {
        // The callout adds the drawing area's corner, as custom positions
        // need; a position the series placed is in drawing units already
        // (a chart printed into a page rectangle drew its arrows off the bars).
        TPoint from = Position.ArrowStart, to = Position.ArrowEnd, mid = Position.ArrowMid;
        if (!Position.IsCustom) {
            const TRect& origin = chart->GetChartBounds();
            for (TPoint* p : {&from, &to, &mid}) {
                p->X -= origin.Left;
                p->Y -= origin.Top;
            }
        }
        FCallout->Draw(Color, from, Position.HasArrowMid, FMarksZ, to, mid);
    }

    if (Shape->GetTransparent()) {
        canvas->GetBrush()->SetStyle(bsClear);
        canvas->SetBackMode(cbmTransparent);
    } else
        canvas->AssignBrush(Shape->GetBrush(), Shape->GetColor());
    canvas->AssignVisiblePen(Shape->GetFrame());

    Position.TopLeft = ConvertTo2D(Position.ArrowEnd, Position.TopLeft);
    TRect r{Position.TopLeft.X, Position.TopLeft.Y, Position.TopLeft.X + Position.Width,
            Position.TopLeft.Y + Position.Height};
    if (Position.IsCustom) {
        // Custom positions are relative to the area the chart is drawn into.
        const TRect& origin = chart->GetChartBounds();
        r = TRect{r.Left + origin.Left, r.Top + origin.Top, r.Right + origin.Left,
                  r.Bottom + origin.Top};
    }
    DrawMarkShape(chart, Shape, r, FAngle % 360, FMarksZ + 1);

    const Integer fontHeight = canvas->GetFontHeight();
    const bool symbol = FSymbol && FSymbol->ShouldDraw();
    if (symbol) {
        FSymbol->SetColor(Color);
        FSymbol->SetTransparent(false);
        const TRect box{r.Left + 4, r.Top + 3, r.Left + fontHeight - 1, r.Top + fontHeight - 2};
        FSymbol->SetShapeBounds(box);
        DrawMarkShape(chart, FSymbol.get(), box, FAngle % 360, FMarksZ + 1);
    }

    canvas->GetBrush()->SetStyle(bsClear);
    canvas->SetBackMode(cbmTransparent);
    r.Left += 2;
    if (symbol)
        r.Left += FSymbol->GetWidth() + 4;
    // Lines step by the height the box was measured with; the font itself
    // goes unscaled, as the canvas zooms what it draws in 3D.
    AssignFont(Shape);
    FLineHeight = canvas->GetFontHeight();
    canvas->AssignFont(Shape->GetFont());
    DrawText(r, Text);
    FLineHeight = 0;
}

void TSeriesMarks::DrawText(const TRect& R, const String& Text)
{
    TCustomAxisPanel* chart = FOwnerSeries->GetParentChart();
    TCanvas3D* canvas = chart->GetCanvas3D();
    const TRect& m = FMargins->GetLastPixels();
    const Integer centreX = (R.Left + m.Left + R.Right - m.Right) / 2;
    const Integer centreY = (R.Top + m.Top + R.Bottom - m.Bottom) / 2;
    Integer textX = centreX;
    switch (FTextAlign) {
    case taCenter: canvas->SetTextAlign(MarkTextCenter); break;
    case taRightJustify:
        canvas->SetTextAlign(MarkTextRight);
        textX = R.Right - m.Right;
        break;
    case taLeftJustify:
        canvas->SetTextAlign(MarkTextLeft);
        textX = R.Left + m.Left;
        break;
    }
    if (GetTextFormat() == ttfHtml) {
        canvas->TextOut(textX, R.Top + m.Top, Text, true);
        return;
    }
    const Integer fontHeight = FLineHeight > 0 ? FLineHeight : canvas->GetFontHeight();
    const Integer frameShift = GetFrame()->GetVisible() ? (GetFrame()->GetWidth() - 1) / 2 : 0;
    const bool text3D = canvas->GetSupports3DText();
    ForEachMarkLine(Text, [&](Integer i, const String& line) {
        Integer x = textX;
        Integer y = R.Top + m.Top + i * fontHeight + frameShift;
        if (FAngle != 0) {
            const double d = i * fontHeight - (R.Bottom + m.Bottom - centreY) + frameShift;
            const double radians = FAngle * M_PI / 180.0;
            x = static_cast<Integer>(Round(d * std::sin(radians))) + centreX +
                (FAngle == 90 ? 1 : 0);
            y = static_cast<Integer>(Round(d * std::cos(radians))) + centreY;
        }
        if (text3D) {
            if (FAngle == 0)
                canvas->TextOut3D(x, y, FMarksZ, line);
            else
                canvas->RotateLabel3D(x, y, FMarksZ, line, FAngle);
        } else
            canvas->RotateLabel(x, y, line, FAngle);
    });
}

TPoint TSeriesMarks::ConvertTo2D(const TPoint& Anchor, const TPoint& Point)
{
    TCustomAxisPanel* chart = FOwnerSeries->GetParentChart();
    if (!chart || !chart->GetView3D() || chart->GetCanvas3D()->GetSupports3DText())
        return Point;
    const TPoint projected = chart->GetCanvas3D()->Calculate3DPosition(Anchor, FMarksZ);
    return TPoint{projected.X - (Anchor.X - Point.X), projected.Y - (Anchor.Y - Point.Y)};
}

Integer TSeriesMarks::Clicked(Integer X, Integer Y)
{
    const Integer angle = FAngle % 360;
    for (Integer i = FPositions.Count() - 1; i >= 0; --i) {
        if (i % FDrawEvery != 0)
            continue;
        const TSeriesMarkPosition* p = FPositions.Get(i);
        if (!p)
            continue;
        const TPoint topLeft = ConvertTo2D(p->ArrowEnd, p->TopLeft);
        const TRect r{topLeft.X, topLeft.Y, topLeft.X + p->Width, topLeft.Y + p->Height};
        // Any turned box, negative angles too: it is drawn turned by Angle mod 360.
        if (angle != 0) {
            TFourPoints points;
            RectToFourPoints(r, angle, points);
            if (PointInPolygon(TPoint{X, Y}, points.data(), 3))
                return i;
        } else if (PointInRect(r, X, Y))
            return i;
    }
    return -1;
}

TRect TSeriesMarks::OverlapBox(Integer Index, const TSeriesMarkPosition& Position)
{
    TRect b = Position.Bounds();
    TTeeCustomShape* shape = MarkItem(Index);
    if (shape->GetFrame()->GetVisible()) {
        b.Right += shape->GetFrame()->GetWidth();
        b.Bottom += shape->GetFrame()->GetWidth();
    }
    // The shadow widens the box on the side it falls.
    if (const TTeeShadow* shadow = shape->GetShadow()) {
        const Integer h = shadow->GetHorizSize();
        const Integer v = shadow->GetVertSize();
        (h > 0 ? b.Right : b.Left) += h;
        (v > 0 ? b.Bottom : b.Top) += v;
    }
    const TPoint topLeft = ConvertTo2D(Position.ArrowEnd, TPoint{b.Left, b.Top});
    return TRect{topLeft.X, topLeft.Y, topLeft.X + b.Right - b.Left,
                 topLeft.Y + b.Bottom - b.Top};
}

void TSeriesMarks::AntiOverlap(Integer First, Integer ValueIndex, TSeriesMarkPosition& Position)
{
    const TRect b = OverlapBox(ValueIndex, Position);
    for (Integer i = First; i < ValueIndex; ++i) {
        const TSeriesMarkPosition* other = FPositions.Get(i);
        if (!other)
            continue;
        const TRect bi = OverlapBox(i, *other);
        const bool intersect = bi.Left < b.Right && b.Left < bi.Right && bi.Top < b.Bottom &&
                               b.Top < bi.Bottom;
        if (!intersect)
            continue;
        const Integer d = bi.Top > b.Top ? b.Bottom - bi.Top : b.Top - bi.Bottom;
        Position.TopLeft.Y -= d;
        Position.ArrowEnd.Y -= d;
        if (Position.HasArrowMid)
            Position.ArrowMid.Y -= d;
    }
}

Integer TSeriesMarks::TextWidth(Integer ValueIndex)
{
    TCustomAxisPanel* chart = FOwnerSeries->GetParentChart();
    if (!chart)
        return 0;
    Integer widest = 0;
    ForEachMarkLine(FOwnerSeries->GetMarkText(ValueIndex), [&](Integer, const String& line) {
        widest = Max(widest, chart->GetCanvas3D()->TextWidth(line));
    });
    return widest;
}
