// Line series base and fast line series: settings, the drawing rules, the
// one-Polyline path, incremental segments, hit tests and sub-styles.

#include "chart/Series/FastLine.h"

#include "chart/Series/PolylineRuns.h"

#include "chart/TeCanvas/Canvas3D.h"
#include "chart/TeCanvas/GdiCanvas.h"
#include "chart/TeCanvas/Pens.h"
#include "chart/TeCanvas/Startup.h"
#include "chart/TeEngine/AxisPanel.h"
#include "chart/TeEngine/Marks.h"
#include "chart/TeeProcs/Routines.h"
#include "chart/Teeconst.h"
#include "platform/graphics/Windows.h"
#include "platform/rtl/StringList.h"

#include <algorithm>
#include <cmath>

// Switch shared by all series of this class: when false, CanDrawAsPolyline refuses and lines are
// drawn segment by segment.
bool TFastLineSeries::PolylinePath = true;

// ---- TCustomLineSeries --------------------------------------------------------------------------

void TCustomLineSeries::Assign(TPersistent* Source)
{
    // A source of another kind leaves the null treatment as it is, and the base class still copies
    // what it can.
    if (auto* source = dynamic_cast<TCustomLineSeries*>(Source))
        FTreatNulls = source->FTreatNulls;
    TChartSeries::Assign(Source);
}

void TCustomLineSeries::SetTreatNulls(TTreatNullsStyle Value)
{
    // Setting the same value again causes no repaint.
    if (FTreatNulls == Value)
        return;
    FTreatNulls = Value;
    Repaint();
}

// ---- TFastLineSeries: settings ------------------------------------------------------------------

TFastLineSeries::TFastLineSeries(TComponent* AOwner) : TCustomLineSeries(AOwner)
{
    FTreatNulls = tnIgnore;
    SetUseSingleResult(false);
    SetDrawOnePastEdge(true);
}

void TFastLineSeries::Publish(TPublisher<TFastLineSeries>& p)
{
    STATION_PROPERTY(p, AutoRepaint).Default(true);
    STATION_PROPERTY(p, DrawAllPoints).Default(true);
    STATION_PROPERTY(p, IgnoreNulls).Default(true);
    STATION_PROPERTY(p, InvertedStairs).Default(false);
    STATION_PROPERTY(p, LinePen);
    STATION_PROPERTY(p, Stairs).Default(false);
    // The constructor sets the same tnIgnore, so the two have to be changed together.
    STATION_PROPERTY(p, TreatNulls).Default(tnIgnore);
    STATION_PROPERTY(p, XValues);
    STATION_PROPERTY(p, YValues);
}

void TFastLineSeries::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TFastLineSeries*>(Source)) {
        FAutoRepaint = source->FAutoRepaint;
        FDrawAllPoints = source->FDrawAllPoints;
        // Goes through the setter, unlike its neighbours, because the pen handle has to be fetched
        // along with the flag.
        SetFastPen(source->FFastPen);
        FIgnoreNulls = source->FIgnoreNulls;
        FInvertedStairs = source->FInvertedStairs;
        FStairs = source->FStairs;
    }
    TCustomLineSeries::Assign(Source);
}

// The pen colour and the series colour are kept equal from both sides: a new pen passes its colour
// to the series, and SetSeriesColor passes a new series colour to the pen.
void TFastLineSeries::SetPen(TChartPen* Value)
{
    TCustomLineSeries::SetPen(Value);
    SetSeriesColor(GetLinePen()->GetColor());
}

void TFastLineSeries::SetSeriesColor(TColor Value)
{
    TCustomLineSeries::SetSeriesColor(Value);
    GetLinePen()->SetColor(Value);
}

void TFastLineSeries::SetFastPen(bool Value)
{
    // The function pointer is null where the system lacks the call; the flag then keeps its value,
    // and NotifyNewValue does not reach the call through this setter.
    if (!TeeSetDCPenColor)
        return;
    FFastPen = Value;
    // A stock object belongs to the system, so the handle needs no release.
    FFastPenHandle = static_cast<HPEN>(GetStockObject(DC_PEN));
}

void TFastLineSeries::CalcHorizMargins(Integer& LeftMargin, Integer& RightMargin)
{
    TCustomLineSeries::CalcHorizMargins(LeftMargin, RightMargin);
    const Integer w = GetLinePen()->GetWidth();
    // Leaves about half the pen width plus a pixel, so that thick lines are not cut at the edge. A
    // width of 1 gives 1, since -1 / 2 is 0 in integers, and a width of 10 gives 10 - 4 = 6.
    LeftMargin += w - (w - 2) / 2;
    RightMargin += w - (w - 2) / 2;
}

void TFastLineSeries::CalcVerticalMargins(Integer& TopMargin, Integer& BottomMargin)
{
    TCustomLineSeries::CalcVerticalMargins(TopMargin, BottomMargin);
    const Integer w = GetLinePen()->GetWidth();
    TopMargin += w - (w - 2) / 2;
    BottomMargin += w - (w - 2) / 2;
}

// ---- Drawing ------------------------------------------------------------------------------------

void TFastLineSeries::CalcPosition(Integer ValueIndex, Integer& X, Integer& Y)
{
    // Asks the axes directly, so both must exist; NotifyNewValue makes sure of that through
    // ChartWasDrawn.
    X = GetHorizAxisObject()->CalcPosValue(GetXValues()->GetValue(ValueIndex));
    Y = GetVertAxisObject()->CalcPosValue(GetYValues()->GetValue(ValueIndex));
}

void TFastLineSeries::PrepareCanvas()
{
    TCanvas3D* canvas = FParentChart->GetCanvas3D();
    canvas->AssignVisiblePen(GetLinePen());
    // A clear brush and a transparent background let what lies below show through the gaps of a
    // broken pen.
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->SetBackMode(cbmTransparent);
}

// Starts a new stretch of line. While points are being collected, the stretch so far is drawn
// first; otherwise the polyline would run straight across the gap.
void TFastLineSeries::DoMove(Integer X, Integer Y)
{
    if (FCollecting) {
        FlushPolyline();
        StartColumn(TPoint{X, Y});
        return;
    }
    TCanvas3D* canvas = FParentChart->GetCanvas3D();
    if (FParentChart->GetView3D())
        canvas->MoveTo3D(X, Y, FMiddleZ);
    else
        canvas->MoveTo(X, Y);
}

void TFastLineSeries::LineTo(Integer X, Integer Y)
{
    // Collected points reach the canvas later, in FlushPolyline; DrawPoint need not know which way
    // is in use.
    if (FCollecting) {
        AddPolylinePoint(TPoint{X, Y});
        return;
    }
    TCanvas3D* canvas = FParentChart->GetCanvas3D();
    if (FParentChart->GetView3D())
        canvas->LineTo3D(X, Y, FMiddleZ);
    else
        canvas->LineTo(X, Y);
}

// Where the pixels come out the same as segment by segment: a solid
// cosmetic pen that overwrites what lies under it, on a flat chart.
bool TFastLineSeries::CanDrawAsPolyline() const
{
    if (!PolylinePath || FParentChart->GetView3D())
        return false;
    const TChartPen* pen = GetLinePen();
    // Wide pens are excluded because a polyline joins its corners differently from separate
    // segments, and other pen modes because points drawn twice would show.
    return pen->GetVisible() && pen->GetStyle() == psSolid && pen->GetWidth() <= 1 &&
           !pen->GetSmallDots() && pen->GetMode() == pmCopy;
}

void TFastLineSeries::StartColumn(const TPoint& P)
{
    // A column is a group of successive points with the same X. FRunStart marks where it begins in
    // FPolyline, and the low and high values grow with it in AddPolylinePoint.
    FRunStart = FPolyline.size();
    FColumnLow = FColumnHigh = P.Y;
    FPolyline.push_back(P);
}

void TFastLineSeries::FoldColumn()
{
    // The column just left is followed by a point of another column: its
    // points cover exactly its vertical span, so entry, both ends and exit
    // stand for them.
    if (FPolyline.size() - FRunStart <= 3)
        return;
    // Entry and exit are copied before the resize cuts them off. Heights 10, 50, 5, 40, 30 in one
    // column become 10, 5, 50, 30.
    const TPoint entry = FPolyline[FRunStart];
    const TPoint exit = FPolyline.back();
    FPolyline.resize(FRunStart);
    // Equal neighbours are dropped: 10, 20, 30, 40 leave just 10 and 40. The size test lets the
    // entry in without comparing it to the previous column.
    for (const TPoint& q :
         {entry, TPoint{entry.X, FColumnLow}, TPoint{entry.X, FColumnHigh}, exit})
        if (FPolyline.size() == FRunStart || FPolyline.back() != q)
            FPolyline.push_back(q);
}

void TFastLineSeries::AddPolylinePoint(const TPoint& P)
{
    if (FPolyline.empty()) {
        StartColumn(P);
        return;
    }
    const TPoint last = FPolyline.back();
    // A segment of no length draws nothing.
    if (last == P)
        return;
    // A change of X closes the column, so folding happens once per column, when its full span is
    // known.
    if (last.X != P.X) {
        FoldColumn();
        StartColumn(P);
        return;
    }
    FColumnLow = std::min(FColumnLow, P.Y);
    FColumnHigh = std::max(FColumnHigh, P.Y);
    FPolyline.push_back(P);
}

void TFastLineSeries::FlushPolyline()
{
    // A single point makes no line and is dropped.
    if (FPolyline.size() > 1) {
        TCanvas3D* canvas = FParentChart->GetCanvas3D();
        canvas->Polyline(FPolyline.data(), static_cast<Integer>(FPolyline.size()) - 1);
        // Polyline leaves the pen position where it was, while separate segments would end on the
        // last point; the move makes both ways leave the same state.
        canvas->MoveTo(FPolyline.back());
    }
    FPolyline.clear();
    FRunStart = 0;
}

bool TFastLineSeries::IsMissing(Integer ValueIndex) const
{
    // NaN and infinity have no pixel position. This is a different test from IsNull, and DrawPoint
    // treats the two separately.
    return !std::isfinite(GetXValues()->GetValue(ValueIndex)) ||
           !std::isfinite(GetYValues()->GetValue(ValueIndex));
}

namespace {

// One axis mapped by a routine is enough to rule out TPointMapper, and the callers then go through
// CalcPosition point by point.
bool MapsHaveRoutines(const TChartSeries* Series)
{
    return Series->GetHorizAxisObject()->GetPixelMap().Kind == TAxisPixelMap::pmRoutine ||
           Series->GetVertAxisObject()->GetPixelMap().Kind == TAxisPixelMap::pmRoutine;
}

} // namespace

void TFastLineSeries::DrawAllValues()
{
    PrepareCanvas();
    const Integer first = FFirstVisible;
    // Begins one point before the visible range, so that the line enters from the edge. With first
    // = 5 it moves to point 4 and draws from 5; with first = 0 it moves to 0 and draws from 1.
    const Integer start = first > 0 ? first - 1 : first;
    FDrewAsPolyline = CanDrawAsPolyline();
    FCollecting = FDrewAsPolyline;
    FPolyline.clear();
    FRunStart = 0;
    try {
        // CollectRuns knows nothing of stairs, null styles or thinned points, so any of these
        // leads to the general path, which can still collect into a polyline.
        if (FCollecting && FIgnoreNulls && !FStairs && FDrawAllPoints && !MapsHaveRoutines(this)) {
            // The rounding is chosen once, as a template argument, to match the processor without
            // a test at each point.
            if (ProcessorRoundsHalfToEven())
                CollectRuns(TPointMapper<true>(this), start);
            else
                CollectRuns(TPointMapper<false>(this), start);
        } else {
            CalcPosition(start, FLastX, FLastY);
            FBroken = IsMissing(start);
            // A missing first point is not moved to; FBroken then makes the next good point start
            // the line.
            if (!FBroken)
                DoMove(FLastX, FLastY);
            DrawValues(first > 0 ? first : first + 1, FLastVisible);
            if (FCollecting)
                FlushPolyline();
        }
    } catch (...) {
        // If this stayed set, a later segment from NotifyNewValue would be stored instead of
        // drawn.
        FCollecting = false;
        FPolyline.clear();
        throw;
    }
    FCollecting = false;
}

void TFastLineSeries::DrawValues(Integer From, Integer To)
{
    if (MapsHaveRoutines(this)) {
        for (Integer i = From; i <= To; ++i)
            DrawValue(i);
        return;
    }
    // A generic lambda, because the two mappers are different types and need the same loop.
    const auto draw = [&](const auto& Mapper) {
        for (Integer i = From; i <= To; ++i) {
            const TPoint p = Mapper.At(i);
            DrawPoint(i, p.X, p.Y, Mapper.Missing(i));
        }
    };
    if (ProcessorRoundsHalfToEven())
        draw(TPointMapper<true>(this));
    else
        draw(TPointMapper<false>(this));
}

// DrawPoint's rules for the polyline with nulls drawn, without stairs and
// with all points, From moved to.
template <bool ByProcessor>
void TFastLineSeries::CollectRuns(const TPointMapper<ByProcessor>& Mapper, Integer From)
{
    TCanvas3D* canvas = FParentChart->GetCanvas3D();
    TPoint last{FLastX, FLastY};
    // Starting as broken makes the first usable point a move rather than a line.
    FBroken = true;
    FoldPolylineRuns(Mapper, From, FLastVisible, FPolyline, last, FBroken,
                     [canvas](const std::vector<TPoint>& Run) {
                         canvas->Polyline(Run.data(), static_cast<Integer>(Run.size()) - 1);
                         canvas->MoveTo(Run.back());
                     });
    // Leaves the last position as DrawPoint would, so both paths hand on the same state.
    FLastX = last.X;
    FLastY = last.Y;
}

void TFastLineSeries::DrawValue(Integer ValueIndex)
{
    Integer x, y;
    CalcPosition(ValueIndex, x, y);
    DrawPoint(ValueIndex, x, y, IsMissing(ValueIndex));
}

// Decides for one point whether to draw to it, move to it or pass over it, using the last position
// and FBroken left by the point before. Points must therefore come in order.
void TFastLineSeries::DrawPoint(Integer ValueIndex, Integer X, Integer Y, bool Missing)
{
    if (Missing) {
        // A missing point breaks the line, except when nulls are honoured and skipped: then the
        // next point joins the last good one.
        if (FIgnoreNulls || FTreatNulls != tnSkip)
            FBroken = true;
        return;
    }
    // Passes over points that add no pixels. Without FDrawAllPoints the first point in a column
    // stands for the rest, whatever their heights. After a break the point is kept, since it has
    // to be moved to.
    if (!FBroken && X == FLastX && (!FDrawAllPoints || Y == FLastY))
        return;
    bool draw = !FBroken;
    FBroken = false;
    // For the values 1, null, 3, tnSkip joins 1 to 3 by staying at the last position, tnIgnore
    // draws through the null's own value, and tnDontPaint leaves out the segments on both sides of
    // it.
    if (draw && !FIgnoreNulls) {
        if (IsNull(ValueIndex)) {
            if (FTreatNulls == tnSkip) {
                X = FLastX;
                Y = FLastY;
                draw = false;
            } else
                draw = FTreatNulls == tnIgnore;
        } else if (FTreatNulls == tnDontPaint && ValueIndex > 0 && IsNull(ValueIndex - 1))
            draw = false;
    }
    if (draw) {
        // Stairs add a corner: by default across and then up or down, inverted the other way
        // round.
        if (FStairs) {
            if (FInvertedStairs)
                LineTo(FLastX, Y);
            else
                LineTo(X, FLastY);
        }
        LineTo(X, Y);
    } else
        DoMove(X, Y);
    // The last position is updated after a move as well, as the next segment starts there.
    FLastX = X;
    FLastY = Y;
}

bool TFastLineSeries::ChartWasDrawn() const
{
    const TChartAxis* horiz = GetHorizAxisObject();
    const TChartAxis* vert = GetVertAxisObject();
    // An axis without length has not been laid out yet, so there are no pixel positions to draw
    // at.
    return horiz && vert && horiz->GetPixelLength() > 0 && vert->GetPixelLength() > 0;
}

// Without auto repaint, adds just the newest segment to the picture already shown, so the cost
// does not grow with the number of points.
void TFastLineSeries::NotifyNewValue(TChartSeries* Sender, Integer ValueIndex)
{
    if (FAutoRepaint) {
        TCustomLineSeries::NotifyNewValue(Sender, ValueIndex);
        return;
    }
    NotifyValue(veAdd, ValueIndex);
    // No chart, an inactive series or a chart never drawn: the next paint
    // shows the point.
    if (!FParentChart || !FActive || !ChartWasDrawn())
        return;
    auto* canvas = FParentChart->GetCanvas3D();
    auto drawSegment = [&] {
        // The first value is its own predecessor, so DrawPoint finds no movement and draws
        // nothing.
        const Integer previous = ValueIndex > 0 ? ValueIndex - 1 : 0;
        CalcPosition(previous, FLastX, FLastY);
        FBroken = IsMissing(previous);
        // The fast way sets the colour on the stock pen of the device directly instead of
        // assigning a whole pen.
        if (FFastPen) {
            const HDC dc = canvas->GetHandle();
            SelectObject(dc, FFastPenHandle);
            TeeSetDCPenColor(dc, GetLinePen()->GetColor());
        } else
            canvas->AssignVisiblePen(GetLinePen());
        DoMove(FLastX, FLastY);
        DrawValue(ValueIndex);
    };
    drawSegment();
    // The kept image gets the segment too, so that showing it again keeps it.
    auto* gdi = dynamic_cast<TTeeCanvas3D*>(canvas);
    TBitmap* buffer = gdi ? gdi->GetBufferBitmap() : nullptr;
    // Nothing to add if there is no kept image, if it is marked dirty, or if the canvas already
    // draws into it, where the segment would be drawn twice.
    if (!buffer || gdi->GetImageDirty() || canvas->GetCanvas() == buffer->GetCanvas())
        return;
    TCanvas* target = canvas->GetCanvas();
    // The canvas is pointed at the image for the second drawing, and its target is put back even
    // on an exception. drawSegment sets the last position again itself, since the first drawing
    // has moved it on.
    canvas->SetCanvas(buffer->GetCanvas());
    try {
        drawSegment();
    } catch (...) {
        canvas->SetCanvas(target);
        throw;
    }
    canvas->SetCanvas(target);
}

void TFastLineSeries::DrawLegendShape(Integer, const TRect& Rect)
{
    FParentChart->GetCanvas3D()->DoHorizLine(Rect.Left, Rect.Right, (Rect.Top + Rect.Bottom) / 2);
}

void TFastLineSeries::PrepareLegendCanvas(Integer, TColor&, TBrushStyle&)
{
    PrepareCanvas();
}

void TFastLineSeries::DrawMark(Integer ValueIndex, const String& Text,
                               TSeriesMarkPosition& Position)
{
    // The callout length has to be in the position before the base class draws the mark.
    GetMarks()->GetCallout()->ApplyArrowLength(Position);
    TCustomLineSeries::DrawMark(ValueIndex, Text, Position);
}

Integer TFastLineSeries::Clicked(Integer X, Integer Y)
{
    if (FFirstVisible < 0 || FLastVisible < 0)
        return -1;
    if (FParentChart)
        FParentChart->GetCanvas3D()->Calculate2DPosition(X, Y, FMiddleZ);
    const TPoint p{X, Y};
    TPoint previous;
    for (Integer i = FFirstVisible; i <= FLastVisible; ++i) {
        const TPoint q{CalcXPos(i), CalcYPos(i)};
        if (q == p)
            return i;
        // A hit between two points returns the earlier one, so a click between points 3 and 4
        // gives 3. The first pass has no previous point and skips the test.
        if (i > FFirstVisible && PointInLine(p, q, previous))
            return i - 1;
        previous = q;
    }
    return -1;
}

// ---- Sub-styles ---------------------------------------------------------------------------------

void TFastLineSeries::CreateSubGallery(TStrings* Items)
{
    // The order of the names must match the cases in SetSubGallery; the first one, index 0,
    // changes nothing there.
    for (const String* text : {&TeeMsg_Normal, &TeeMsg_Marks, &TeeMsg_Dotted, &TeeMsg_Stairs})
        Items->Add(*text);
}

void TFastLineSeries::SetSubGallery(TFastLineSeries* Series, Integer Index)
{
    switch (Index) {
    case 1: Series->GetMarks()->SetVisible(true); break;
    case 2: Series->GetLinePen()->SetSmallDots(true); break;
    case 3: Series->SetStairs(true); break;
    default: break;
    }
}
