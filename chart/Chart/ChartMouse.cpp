// The chart control's mouse: hit test and click events, rubber-band zoom,
// drag and wheel scrolling, undo, zoom by percent, and the tools told of it
// all. Axis changes of one step are made with AutoRepaint off and end in a
// single invalidate, so a zoom or scroll queues one paint per step.

#include "chart/Chart/CustomChart.h"
#include "chart/TeCanvas/Canvas3D.h"
#include "chart/TeEngine/Marks.h"
#include "chart/TeeProcs/Zoom.h"

#include "platform/graphics/Colors.h"
#include "platform/graphics/Windows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

Integer SavedAxisID(const TChartAxis* Axis)
{
    return Axis->GetCollection() ? Axis->GetID() : -1;
}

// AutoRepaint off for the life of the guard; the step's one invalidate
// follows once it is back.
class TRepaintHold {
public:
    explicit TRepaintHold(TCustomTeePanel* Panel) : FPanel(Panel), FOld(Panel->GetAutoRepaint())
    {
        Panel->SetAutoRepaint(false);
    }
    ~TRepaintHold() { FPanel->SetAutoRepaint(FOld); }
    TRepaintHold(const TRepaintHold&) = delete;
    TRepaintHold& operator=(const TRepaintHold&) = delete;

private:
    TCustomTeePanel* FPanel;
    bool FOld;
};

// ---- Moving the zoom band ----------------------------------------------------------------------
//
// The band is drawn not-xor, so a pixel drawn twice is back as it was. A
// move erases the old rectangle and draws the new one, which share the
// corner (X0, Y0): their shared pixels cancel, so drawing only the pixels
// that lie on one outline alone does the same in one pass over about half
// as many pixels.

// A rectangle's outline as a thin pen draws it: four disjoint blocks of
// pixels (half-open), or none when it is too small to have an inside.
bool OutlineBlocks(Integer X0, Integer Y0, Integer X1, Integer Y1, std::array<TRect, 4>& Blocks)
{
    const Integer l = std::min(X0, X1), r = std::max(X0, X1);
    const Integer t = std::min(Y0, Y1), b = std::max(Y0, Y1);
    if (r - l < 3 || b - t < 3)
        return false;
    Blocks = {TRect{l, t, r, t + 1}, TRect{l, b - 1, r, b}, TRect{l, t + 1, l + 1, b - 1},
              TRect{r - 1, t + 1, r, b - 1}};
    return true;
}

// At most this many blocks come out of two outlines.
constexpr std::size_t MaxBandBlocks = 16;
struct TBandBlocks {
    std::array<TRect, MaxBandBlocks> Items;
    std::size_t Count = 0;
};

// The pixels on exactly one of two sets of disjoint blocks, as blocks: the
// odd cells of the grid their edges make, joined along each row of cells.
// No allocation: this runs on every move of the mouse.
TBandBlocks XorBlocks(const std::array<TRect, 4>& A, const std::array<TRect, 4>& B)
{
    std::array<Integer, 16> xs{}, ys{};
    std::size_t n = 0;
    for (const auto* set : {&A, &B})
        for (const TRect& r : *set) {
            xs[n] = r.Left;
            xs[n + 1] = r.Right;
            ys[n] = r.Top;
            ys[n + 1] = r.Bottom;
            n += 2;
        }
    std::sort(xs.begin(), xs.end());
    const std::size_t nx = std::unique(xs.begin(), xs.end()) - xs.begin();
    std::sort(ys.begin(), ys.end());
    const std::size_t ny = std::unique(ys.begin(), ys.end()) - ys.begin();
    const auto odd = [&](Integer x0, Integer y0, Integer x1, Integer y1) {
        bool result = false;
        for (const auto* set : {&A, &B})
            for (const TRect& r : *set)
                if (r.Left <= x0 && x1 <= r.Right && r.Top <= y0 && y1 <= r.Bottom)
                    result = !result;
        return result;
    };
    TBandBlocks result;
    for (std::size_t j = 0; j + 1 < ny; ++j) {
        for (std::size_t i = 0; i + 1 < nx; ++i) {
            if (!odd(xs[i], ys[j], xs[i + 1], ys[j + 1]))
                continue;
            const TRect cell{xs[i], ys[j], xs[i + 1], ys[j + 1]};
            TRect* last = result.Count ? &result.Items[result.Count - 1] : nullptr;
            if (last && last->Top == cell.Top && last->Bottom == cell.Bottom &&
                last->Right == cell.Left)
                last->Right = cell.Right;
            else if (result.Count < MaxBandBlocks)
                result.Items[result.Count++] = cell;
            else
                return TBandBlocks{{}, MaxBandBlocks + 1}; // cannot happen for two outlines
        }
    }
    return result;
}

} // namespace

// Moves the band's free corner to (X, Y) in one pass; false (nothing drawn)
// when the band is not a thin solid line or a rectangle has no inside: the
// caller then erases and draws.
bool TCustomChart::MoveZoomBand(Integer X, Integer Y)
{
    TTeeZoom* zoom = GetZoom();
    TTeeZoomPen* pen = zoom->GetPen();
    TTeeZoomBrush* brush = zoom->GetBrushField();
    if ((brush && brush->GetStyle() != bsClear) || !pen->GetVisible() || pen->GetWidth() > 1 ||
        pen->GetStyle() != psSolid || pen->GetSmallDots())
        return false;
    std::array<TRect, 4> before, after;
    if (!OutlineBlocks(zoom->X0, zoom->Y0, zoom->X1, zoom->Y1, before) ||
        !OutlineBlocks(zoom->X0, zoom->Y0, X, Y, after))
        return false;
    const TBandBlocks blocks = XorBlocks(before, after);
    if (blocks.Count > MaxBandBlocks)
        return false;
    // Every block as lines of one pixel (a line leaves out its last pixel),
    // all in one call to the window.
    constexpr std::size_t MaxLines = 64;
    std::array<POINT, 2 * MaxLines> points;
    std::array<DWORD, MaxLines> counts;
    std::size_t lines = 0;
    const auto add = [&](Integer X0, Integer Y0, Integer X1, Integer Y1) {
        if (lines == MaxLines)
            return false;
        points[2 * lines] = POINT{X0, Y0};
        points[2 * lines + 1] = POINT{X1, Y1};
        counts[lines++] = 2;
        return true;
    };
    for (std::size_t i = 0; i < blocks.Count; ++i) {
        const TRect& r = blocks.Items[i];
        bool fits = true;
        if (r.Width() >= r.Height())
            for (Integer y = r.Top; y < r.Bottom && fits; ++y)
                fits = add(r.Left, y, r.Right, y);
        else
            for (Integer x = r.Left; x < r.Right && fits; ++x)
                fits = add(x, r.Top, x, r.Bottom);
        if (!fits)
            return false;
    }
    TCanvas3D* canvas = GetCanvas3D();
    const TColor back = ColorToRGB(GetBackColor());
    pen->SetMode(pmNotXor);
    canvas->AssignVisiblePenColor(pen, ColorToRGB(pen->GetColor()) ^ (0xFFFFFF - back));
    PolyPolyline(canvas->GetHandle(), points.data(), counts.data(), static_cast<DWORD>(lines));
    zoom->X1 = X;
    zoom->Y1 = Y;
    return true;
}

namespace {

bool ShiftHas(TShiftState Shift, TShiftState Keys)
{
    return (Keys - Shift).Empty();
}

} // namespace

TCursor TTeeDragObject::GetDragCursor(bool Accepted, Integer, Integer)
{
    return Accepted ? 2020 : crNoDrop;
}

// ---- Hit test ---------------------------------------------------------------------------------

TChartClickedPart TCustomChart::CalcNeedClickedPart(const TPoint& Pt, bool NeedEvents)
{
    TChartClickedPart part;
    const auto legendHit = [&](bool CustomPlaced) {
        if (!FLegend->GetVisible() || FLegend->GetCustomPosition() != CustomPlaced)
            return false;
        const Integer line = FLegend->Clicked(Pt.X, Pt.Y);
        if (line == -1)
            return false;
        part.Part = cpLegend;
        part.Index = line;
        return true;
    };
    if (legendHit(true))
        return part;

    for (Integer i = SeriesCount() - 1; i >= 0; --i) {
        TChartSeries* series = GetSeries(i);
        if (!series->GetActive())
            continue;
        if (NeedEvents && !series->RaiseClicked() && !OnClickSeries)
            continue;
        Integer index = series->Clicked(Pt.X, Pt.Y);
        if (index != -1) {
            part.Part = cpSeries;
        } else if (series->GetMarks()->GetVisible()) {
            index = series->GetMarks()->Clicked(Pt.X, Pt.Y);
            if (index != -1)
                part.Part = cpSeriesMarks;
        }
        if (index != -1) {
            part.Series = series;
            part.Index = index;
            return part;
        }
    }

    TChartAxes* axes = GetAxes();
    for (Integer i = 0; i < axes->Count(); ++i) {
        TChartAxis* axis = axes->Get(i);
        if (axis->Clicked(Pt.X, Pt.Y)) {
            part.Part = cpAxis;
        } else {
            TChartAxisTitle* title = axis->GetTitle();
            if (title->GetVisible() && !title->GetCaption().empty() &&
                title->Clicked(Pt.X, Pt.Y))
                part.Part = cpAxisTitle;
        }
        if (part.Part != cpNone) {
            part.Axis = axis;
            return part;
        }
    }

    if (legendHit(false))
        return part;

    const std::pair<TChartTitle*, TChartClickedPartStyle> titles[] = {
        {FTitle.get(), cpTitle},
        {FSubTitle.get(), cpSubTitle},
        {FFoot.get(), cpFoot},
        {FSubFoot.get(), cpSubFoot}};
    for (const auto& [title, style] : titles)
        if (title->Clicked(Pt.X, Pt.Y)) {
            part.Part = style;
            return part;
        }

    if (PtInRect(&GetChartRect(), Pt) && CountActiveSeries() > 0)
        part.Part = cpChartRect;
    return part;
}

// ---- Tools --------------------------------------------------------------------------------------

void TCustomChart::BroadcastMouseEvent(TChartMouseEvent Kind, TMouseButton Button,
                                       TShiftState Shift, Integer X, Integer Y)
{
    TChartTools* tools = GetTools();
    for (Integer i = 0; i < tools->Count(); ++i) {
        TTeeCustomTool* tool = tools->Get(i);
        if (!tool->GetActive())
            continue;
        tool->ChartMouseEvent(Kind, Button, Shift, X, Y);
        if (GetCancelMouse())
            break;
    }
}

void TCustomChart::BroadcastWheelEvent(TWheelMouseEvent Kind, Integer Delta, Integer X, Integer Y)
{
    TChartTools* tools = GetTools();
    for (Integer i = 0; i < tools->Count(); ++i) {
        TTeeCustomTool* tool = tools->Get(i);
        if (!tool->GetActive())
            continue;
        tool->WheelMouseEvent(Kind, Delta, X, Y);
        if (GetCancelMouse())
            break;
    }
}

// ---- Mouse down -----------------------------------------------------------------------------------

bool TCustomChart::StartZoomOrScroll(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (!ActiveSeriesUseAxis())
        return false;
    TTeeZoom* zoom = GetZoom();
    const TRect& r = GetChartRect();
    bool started = false;
    if (zoom->GetAllow() && Button == zoom->GetMouseButton() &&
        ShiftHas(Shift, zoom->GetKeyShift())) {
        const TTeeZoomDirection direction = zoom->GetDirection();
        if (direction == tzdVertical)
            X = r.Left;
        else if (direction == tzdHorizontal)
            Y = r.Top;
        zoom->Activate(X, Y);
        if (direction == tzdVertical)
            zoom->X1 = r.Right;
        else if (direction == tzdHorizontal)
            zoom->Y1 = r.Bottom;
        DrawZoomRectangle();
        started = true;
    }
    if (GetAllowPanning() != pmNone && Button == FScrollMouseButton &&
        ShiftHas(Shift, TeeScrollKeyShift)) {
        GetPanning()->Activate(X, Y);
        started = true;
    }
    if (started)
        SetCursor(GetSavedCursor());
    return started;
}

void TCustomChart::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TCustomAxisPanel::MouseDown(Button, Shift, X, Y);
    if (GetCancelMouse() || GetZoom()->Active || GetPanning()->Active)
        return;
    SetCancelMouse(false);
    BroadcastMouseEvent(cmeDown, Button, Shift, X, Y);
    if (!GetCancelMouse()) {
        const TChartClickedPart part = CalcNeedClickedPart(TPoint{X, Y}, true);
        // A chart event runs with CancelMouse set; a handler that clears it
        // lets the default handling go on.
        const auto fire = [this](auto& Event, auto... Args) {
            if (!Event)
                return false;
            SetCancelMouse(true);
            Event(this, Args...);
            return GetCancelMouse();
        };
        bool handled = false;
        switch (part.Part) {
        case cpLegend:
            handled = FLegend->DoMouseDown(part.Index);
            if (OnClickLegend)
                handled = fire(OnClickLegend, Button, Shift, X, Y);
            break;
        case cpAxis:
            handled = fire(OnClickAxis, part.Axis, Button, Shift, X, Y);
            if (!handled)
                handled = StartZoomOrScroll(Button, Shift, X, Y);
            break;
        case cpSeries: {
            SetCancelMouse(false);
            TSeriesClick& click =
                Shift.Contains(ssDouble) ? part.Series->OnDblClick : part.Series->OnClick;
            if (click)
                click(part.Series, part.Index, Button, Shift, X, Y);
            handled = GetCancelMouse();
            if (OnClickSeries)
                handled = fire(OnClickSeries, part.Series, part.Index, Button, Shift, X, Y);
            if (!handled)
                handled = StartZoomOrScroll(Button, Shift, X, Y);
            break;
        }
        case cpTitle:
        case cpSubTitle:
        case cpFoot:
        case cpSubFoot: {
            TChartTitle* title = part.Part == cpTitle      ? FTitle.get()
                                 : part.Part == cpSubTitle ? FSubTitle.get()
                                 : part.Part == cpFoot     ? FFoot.get()
                                                           : FSubFoot.get();
            handled = fire(OnClickTitle, title, Button, Shift, X, Y);
            if (!handled)
                handled = StartZoomOrScroll(Button, Shift, X, Y);
            break;
        }
        case cpChartRect:
            handled = fire(OnClickBackground, Button, Shift, X, Y);
            if (!handled)
                handled = StartZoomOrScroll(Button, Shift, X, Y);
            break;
        default:
            break;
        }
        if (!handled)
            fire(OnClickBackground, Button, Shift, X, Y);
    }
    SetCancelMouse(false);
}

// ---- Mouse move -------------------------------------------------------------------------------------

namespace {

bool DrawableRange(const TChartAxis* Axis, double Min, double Max)
{
    return std::isfinite(Min) && std::isfinite(Max) && (!Axis->GetLogarithmic() || Min > 0);
}

// The range Axis takes when scrolled by Delta, as long as that is a range
// the axis can draw (finite, and above 0 on a logarithmic axis). Otherwise a
// logarithmic axis is scaled by Ratio (as many decades pass as Delta would
// pass at the pointer) and a linear one shifted only as far as the doubles
// reach. Delta becomes the shift taken, NaN where the axis was scaled.
// False where no such range differs from the present one.
bool ShiftedRange(const TChartAxis* Axis, double& Delta, double Ratio, double& Min, double& Max)
{
    const double min = Axis->GetMinimum();
    const double max = Axis->GetMaximum();
    Min = min + Delta;
    Max = max + Delta;
    if (DrawableRange(Axis, Min, Max))
        return true;
    if (!std::isfinite(Delta))
        return false;
    if (Axis->GetLogarithmic()) {
        if (!(Ratio > 0 && std::isfinite(Ratio)))
            return false;
        Min = min * Ratio;
        Max = max * Ratio;
        Delta = std::numeric_limits<double>::quiet_NaN();
    } else {
        constexpr double largest = std::numeric_limits<double>::max();
        Delta = Delta > 0 ? std::min(Delta, largest - max) : std::max(Delta, -largest - min);
        Min = min + Delta;
        Max = max + Delta;
    }
    return DrawableRange(Axis, Min, Max) && (Min != min || Max != max);
}

// The range a scroll drag gives Axis when the value From under the pointer
// moves to where To was: shifted by From - To, or a logarithmic axis scaled
// by From / To (the same decades pass under the pointer).
bool ScrolledRange(const TChartAxis* Axis, double From, double To, double& Min, double& Max)
{
    const double ratio = From > 0 && To > 0 ? From / To : 0;
    double delta = From - To;
    return ShiftedRange(Axis, delta, ratio, Min, Max);
}

// Percent of the range Min..Max; where the range, or its product, passes
// the largest double, taken from the limits scaled down first.
double PercentOfRange(double Min, double Max, double Percent)
{
    const double result = (Max - Min) * Percent * 0.01;
    if (std::isfinite(result) || !std::isfinite(Min) || !std::isfinite(Max))
        return result;
    return (Max * 0.01 - Min * 0.01) * Percent;
}

// A logarithmic axis zooms by a share of its decades, so its range stays
// above 0 (moved by a share of the values, 1e-300 .. 1e300 at 90 % went to
// -1e299 .. 1.1e300), within the positive doubles.
void ZoomLogPercent(double Min, double Max, double Percent, double (&Range)[2])
{
    const double e = (std::log(Max) - std::log(Min)) * (Percent - 100) * 0.01;
    if (e == 0) {
        Range[0] = Min;
        Range[1] = Max;
        return;
    }
    constexpr double largest = std::numeric_limits<double>::max();
    constexpr double smallest = std::numeric_limits<double>::denorm_min();
    Range[0] = std::clamp(std::exp(std::log(Min) + e), smallest, largest);
    Range[1] = std::clamp(std::exp(std::log(Max) - e), smallest, largest);
}

// A wheel step: a shift by 3 percent of the range, up (Up) or down; on a
// logarithmic axis a scale by 3 percent of its decades where the shift gives
// no drawable range (ShiftedRange).
bool WheelRange(const TChartAxis* Axis, bool Up, double& Delta, double& Min, double& Max)
{
    const double min = Axis->GetMinimum();
    const double max = Axis->GetMaximum();
    Delta = PercentOfRange(min, max, 3);
    double ratio = min > 0 ? std::exp((std::log(max) - std::log(min)) * 3 * 0.01) : 0;
    if (!Up) {
        Delta = -Delta;
        ratio = 1 / ratio;
    }
    return ShiftedRange(Axis, Delta, ratio, Min, Max);
}

} // namespace

bool TCustomChart::DragScroll(bool Horizontal, Integer OldPos, Integer NewPos)
{
    if (OldPos == NewPos)
        return false;
    const TPanningMode mode = GetAllowPanning();
    if (mode != pmBoth && mode != (Horizontal ? pmHorizontal : pmVertical))
        return false;
    TChartAxes* axes = GetAxes();
    for (Integer i = 0; i < axes->Count(); ++i) {
        TChartAxis* axis = axes->Get(i);
        if (axis->GetIsDepth() || axis->GetHorizontal() != Horizontal)
            continue;
        double newMin = 0;
        double newMax = 0;
        if (!ScrolledRange(axis, axis->CalcPosPoint(OldPos), axis->CalcPosPoint(NewPos), newMin,
                           newMax))
            continue;
        bool allow = true;
        if (OnAllowScroll)
            OnAllowScroll(axis, newMin, newMax, allow);
        if (allow)
            axis->SetMinMax(newMin, newMax);
    }
    return true;
}

void TCustomChart::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TCustomAxisPanel::MouseMove(Shift, X, Y);
    if (!GetComponentState().Contains(csDesigning))
        BroadcastMouseEvent(cmeMove, mbLeft, Shift, X, Y);
    if (GetCancelMouse())
        return;
    TTeeZoom* zoom = GetZoom();
    TZoomPanning* panning = GetPanning();
    const TRect& r = GetChartRect();
    if (zoom->Active) {
        if (zoom->GetDirection() == tzdVertical)
            X = r.Right;
        else if (zoom->GetDirection() == tzdHorizontal)
            Y = r.Bottom;
        if ((X != zoom->X1 || Y != zoom->Y1) && !MoveZoomBand(X, Y)) {
            DrawZoomRectangle();
            zoom->X1 = X;
            zoom->Y1 = Y;
            DrawZoomRectangle();
        }
    } else if (panning->Active) {
        if (!PtInRect(&r, TPoint{X, Y})) {
            panning->Active = false;
            return;
        }
        if (X == panning->X1 && Y == panning->Y1)
            return;
        // No check of the corners here: swapped on a drag to the left or up,
        // they made the next step start from the wrong point.
        if (FUnzoomedState) {
            SaveScales(FSavedScales);
            FUnzoomedState = false;
        }
        bool scrolled;
        {
            TRepaintHold hold(this);
            scrolled = DragScroll(true, panning->X1, X);
            scrolled = DragScroll(false, panning->Y1, Y) || scrolled;
        }
        panning->X1 = X;
        panning->Y1 = Y;
        if (scrolled) {
            if (OnScroll)
                OnScroll(this);
            Invalidate();
        }
    } else if (!CheckMouseSeries(X, Y)) {
        SetCursor(GetSavedCursor());
    }
}

void TCustomChart::WndProc(TMessage& Message)
{
    // The cancel ends the press as a release at (-1, -1): a band still
    // active then would zoom to that corner, or undo the zoom.
    if (Message.Msg == WM_CANCELMODE) {
        TTeeZoom* zoom = GetZoom();
        if (zoom->Active) {
            zoom->Active = false;
            DrawZoomRectangle();
            GetCanvas3D()->GetPen()->SetMode(pmCopy);
        }
        GetPanning()->Active = false;
    }
    TCustomAxisPanel::WndProc(Message);
}

// ---- Mouse up -----------------------------------------------------------------------------------------

void TCustomChart::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    SetCancelMouse(false);
    TCustomAxisPanel::MouseUp(Button, Shift, X, Y);
    TTeeZoom* zoom = GetZoom();
    if (zoom->Active && Button == zoom->GetMouseButton()) {
        zoom->Active = false;
        DrawZoomRectangle();
        GetCanvas3D()->GetPen()->SetMode(pmCopy);
        const TTeeZoomDirection direction = zoom->GetDirection();
        if (direction != tzdVertical)
            zoom->X1 = X;
        if (direction != tzdHorizontal)
            zoom->Y1 = Y;
        const Integer minimum = zoom->GetMinimumPixels();
        const bool counts =
            (direction == tzdVertical || std::abs(zoom->X1 - zoom->X0) > minimum) &&
            (direction == tzdHorizontal || std::abs(zoom->Y1 - zoom->Y0) > minimum);
        if (counts) {
            const bool zoomIn = zoom->GetUpLeftZooms() ||
                                (direction == tzdVertical ? zoom->Y0 < zoom->Y1
                                                          : zoom->X0 < zoom->X1);
            // Both end in the step's one invalidate.
            if (zoomIn)
                CalcZoomPoints();
            else
                UndoZoom();
        }
    }
    GetPanning()->Active = false;
    BroadcastMouseEvent(cmeUp, Button, Shift, X, Y);
}

// ---- Zoom -------------------------------------------------------------------------------------------------

void TCustomChart::SaveScales(TAllAxisSavedScales& Scales)
{
    TChartAxes* axes = GetAxes();
    Scales.clear();
    Scales.reserve(static_cast<std::size_t>(axes->Count()));
    for (Integer i = 0; i < axes->Count(); ++i) {
        TChartAxis* axis = axes->Get(i);
        if (axis->GetIsDepth())
            continue;
        Scales.push_back({axis, SavedAxisID(axis), axis->GetAutomatic(), axis->GetAutomaticMinimum(),
                          axis->GetAutomaticMaximum(), axis->GetMinimum(), axis->GetMaximum()});
    }
}

void TCustomChart::RestoreScales(TAllAxisSavedScales& Scales)
{
    // By axis: one freed since the saving is left out, one added keeps its scale.
    TChartAxes* axes = GetAxes();
    for (const TAxisSavedScales& saved : Scales) {
        if (axes->IndexOf(saved.Axis) == -1 || SavedAxisID(saved.Axis) != saved.AxisID)
            continue;
        TChartAxis* axis = saved.Axis;
        axis->SetAutomatic(saved.Automatic);
        axis->SetAutomaticMinimum(saved.AutomaticMinimum);
        axis->SetAutomaticMaximum(saved.AutomaticMaximum);
        axis->InternalSetMinimum(saved.Minimum);
        axis->InternalSetMaximum(saved.Maximum);
    }
    Scales.clear();
}

void TCustomChart::DoZoom(double TopMin, double TopMax, double BottomMin, double BottomMax,
                          double LeftMin, double LeftMax, double RightMin, double RightMax)
{
    if (FUnzoomedState) {
        SaveScales(FSavedScales);
        FUnzoomedState = false;
    }
    TChartAxis* const axes[] = {GetLeftAxis(), GetRightAxis(), GetTopAxis(), GetBottomAxis()};
    double targets[][2] = {
        {LeftMin, LeftMax}, {RightMin, RightMax}, {TopMin, TopMax}, {BottomMin, BottomMax}};
    // A zoom out past the doubles stops at their ends; an axis given no
    // number keeps its range.
    constexpr double largest = std::numeric_limits<double>::max();
    bool kept[4] = {};
    for (std::size_t i = 0; i < 4; ++i) {
        for (double& target : targets[i])
            target = std::clamp(target, -largest, largest);
        kept[i] = std::isnan(targets[i][0]) || std::isnan(targets[i][1]);
    }
    // A step of 1 / AnimatedZoomFactor of the way from Value to Target.
    const auto toward = [](double Value, double Target) {
        const double result = Value + (Target - Value) / AnimatedZoomFactor;
        return std::isfinite(result)
                   ? result
                   : Value + (Target / AnimatedZoomFactor - Value / AnimatedZoomFactor);
    };
    TTeeZoom* zoom = GetZoom();
    if (zoom->GetAnimated()) {
        for (Integer step = 1; step < zoom->GetAnimatedSteps(); ++step) {
            {
                TRepaintHold hold(this);
                for (std::size_t i = 0; i < 4; ++i) {
                    TChartAxis* axis = axes[i];
                    if (!kept[i])
                        axis->SetMinMax(toward(axis->GetMinimum(), targets[i][0]),
                                        toward(axis->GetMaximum(), targets[i][1]));
                }
            }
            Refresh();
        }
    }
    {
        TRepaintHold hold(this);
        for (std::size_t i = 0; i < 4; ++i)
            if (!kept[i])
                axes[i]->SetMinMax(targets[i][0], targets[i][1]);
    }
    Invalidate();
    SetZoomed(true);
    if (OnZoom)
        OnZoom(this);
}

void TCustomChart::CalcZoomPoints()
{
    TTeeZoom* zoom = GetZoom();
    zoom->Check();
    DoZoom(GetTopAxis()->CalcPosPoint(zoom->X0), GetTopAxis()->CalcPosPoint(zoom->X1),
           GetBottomAxis()->CalcPosPoint(zoom->X0), GetBottomAxis()->CalcPosPoint(zoom->X1),
           GetLeftAxis()->CalcPosPoint(zoom->Y1), GetLeftAxis()->CalcPosPoint(zoom->Y0),
           GetRightAxis()->CalcPosPoint(zoom->Y1), GetRightAxis()->CalcPosPoint(zoom->Y0));
}

void TCustomChart::ZoomRect(const TRect& Rect)
{
    TTeeZoom* zoom = GetZoom();
    zoom->X0 = Rect.Left;
    zoom->Y0 = Rect.Top;
    zoom->X1 = Rect.Right;
    zoom->Y1 = Rect.Bottom;
    CalcZoomPoints();
}

void TCustomChart::ZoomPercent(double Percent)
{
    // Each end moves by (p - 100) % of the range: from 150 on the range
    // would be empty or turned over, so nothing changes and nothing fires.
    if (Percent >= 150)
        return;
    const TTeeZoomDirection direction = GetZoom()->GetDirection();
    double ranges[4][2];
    TChartAxis* const axes[] = {GetTopAxis(), GetBottomAxis(), GetLeftAxis(), GetRightAxis()};
    for (std::size_t i = 0; i < 4; ++i) {
        TChartAxis* axis = axes[i];
        const bool horizontal = axis->GetHorizontal();
        const double lo =
            axis->CalcPosPoint(horizontal ? axis->GetStartPixel() : axis->GetEndPixel());
        const double hi =
            axis->CalcPosPoint(horizontal ? axis->GetEndPixel() : axis->GetStartPixel());
        const bool zoomed = horizontal ? direction != tzdVertical : direction != tzdHorizontal;
        if (zoomed && axis->GetLogarithmic() && lo > 0 && hi > 0) {
            ZoomLogPercent(lo, hi, Percent, ranges[i]);
            continue;
        }
        const double e = zoomed ? PercentOfRange(lo, hi, Percent - 100) : 0;
        ranges[i][0] = lo + e;
        ranges[i][1] = hi - e;
    }
    DoZoom(ranges[0][0], ranges[0][1], ranges[1][0], ranges[1][1], ranges[2][0], ranges[2][1],
           ranges[3][0], ranges[3][1]);
}

void TCustomChart::UndoZoom()
{
    if (!FUnzoomedState) {
        TRepaintHold hold(this);
        RestoreScales(FSavedScales);
        FUnzoomedState = true;
    }
    TCustomAxisPanel::UndoZoom();
}

// ---- Wheel ----------------------------------------------------------------------------------------------------

bool TCustomChart::CanWheelScroll() const
{
    const TPanningMode mode = GetAllowPanning();
    return TeeUseMouseWheel && (mode == pmVertical || mode == pmBoth);
}

void TCustomChart::ScrollVerticalAxes(bool Up)
{
    {
        TRepaintHold hold(this);
        TChartAxes* axes = GetAxes();
        for (Integer i = 0; i < axes->Count(); ++i) {
            TChartAxis* axis = axes->Get(i);
            if (axis->GetHorizontal())
                continue;
            double delta = 0;
            double newMin = 0;
            double newMax = 0;
            if (!WheelRange(axis, Up, delta, newMin, newMax))
                continue;
            const double min = newMin;
            const double max = newMax;
            bool allow = true;
            // Only a veto counts here; the values offered stay as computed.
            if (OnAllowScroll)
                OnAllowScroll(axis, newMin, newMax, allow);
            if (!allow)
                continue;
            if (std::isnan(delta))
                axis->SetMinMax(min, max);
            else
                axis->Scroll(delta, false);
        }
    }
    Invalidate();
}

bool TCustomChart::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos)
{
    const bool result = TCustomAxisPanel::DoMouseWheel(Shift, WheelDelta, MousePos);
    const TPoint p = GetCursorPos();
    BroadcastWheelEvent(wmeMove, WheelDelta, p.X, p.Y);
    return result;
}

bool TCustomChart::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    const bool result = TCustomAxisPanel::DoMouseWheelDown(Shift, MousePos);
    WheelStep(true);
    return result;
}

bool TCustomChart::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    const bool result = TCustomAxisPanel::DoMouseWheelUp(Shift, MousePos);
    WheelStep(false);
    return result;
}

void TCustomChart::WheelStep(bool Down)
{
    if (CanWheelScroll())
        ScrollVerticalAxes(Down);
    const TPoint p = GetCursorPos();
    BroadcastWheelEvent(Down ? wmeDown : wmeUp, 0, p.X, p.Y);
}
