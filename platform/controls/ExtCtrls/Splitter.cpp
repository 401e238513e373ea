/*
 * Turns a mouse drag on a thin bar into a new size for the aligned sibling next to it. The press
 * finds that sibling and records its size and its upper limit; each move works out a size from the
 * distance to the press point, which OnCanResize may refuse; the release, or each move with
 * rsUpdate, applies the size and realigns the parent. FControl is set by the press and cleared by
 * StopSizing, and moves and releases without it resize nothing. The feedback line is made of
 * inverted pixels, so its draws come in pairs, with FLinePos telling which is due.
 */
#include "platform/controls/ExtCtrls/Splitter.h"

#include "platform/graphics/Graphics.h"

#include <algorithm>

TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner)
{
    SetAlign(alLeft);
    SetBounds(GetLeft(), GetTop(), 3, 100);
    SetCursor(crHSplit);
    SetParentColor(true);
}

TSplitter::~TSplitter() = default;

void TSplitter::Publish(TPublisher<TSplitter>& p)
{
    p.Property("AutoSnap", &TSplitter::GetAutoSnap, &TSplitter::SetAutoSnap).Default(true);
    p.Property("Beveled", &TSplitter::GetBeveled, &TSplitter::SetBeveled).Default(false);
    p.Property("MinSize", &TSplitter::GetMinSize, &TSplitter::SetMinSize).Default(30);
    p.Property("ResizeStyle", &TSplitter::GetResizeStyle, &TSplitter::SetResizeStyle)
        .Default(rsPattern);
    STATION_EVENT(p, OnCanResize);
    STATION_EVENT(p, OnMoved);
    STATION_EVENT(p, OnPaint);
}

void TSplitter::RequestAlign()
{
    TGraphicControl::RequestAlign();
    // The cursor follows the alignment, so one set by other code is replaced at the next alignment
    // request.
    SetCursor(Horizontal() ? crHSplit : crVSplit);
}

void TSplitter::SetBeveled(bool Value)
{
    if (FBeveled == Value)
        return;
    FBeveled = Value;
    Invalidate();
}

void TSplitter::Paint()
{
    TCanvas* canvas = GetCanvas();
    const TRect client = GetClientRect();
    canvas->GetBrush()->SetColor(GetColor());
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->FillRect(client);
    if (FBeveled) {
        TRect r = client;
        // The rectangle is stretched 2 pixels past the bar's short ends, which puts those edges
        // outside the client area and leaves the bevel along the two long sides.
        if (Horizontal())
            InflateRect(&r, -1, 2);
        else
            InflateRect(&r, 2, -1);
        DrawEdge(canvas->GetHandle(), &r, BDR_RAISEDINNER, BF_RECT);
    }
    if (OnPaint)
        OnPaint(this);
}

// The sibling just outside the splitter's edge on the side it is aligned to.
TControl* TSplitter::FindControl()
{
    TWinControl* parent = GetParent();
    if (!parent)
        return nullptr;
    TPoint p;
    switch (GetAlign()) {
    case alLeft:
        // One pixel outside the bar, halfway along it. PtInRect leaves out the right and bottom
        // edges of a rectangle, so a neighbour ending at x = 100 contains 99, the point probed for
        // a bar whose left is 100.
        p = {GetLeft() - 1, GetTop() + GetHeight() / 2};
        break;
    case alRight:
        p = {GetLeft() + GetWidth(), GetTop() + GetHeight() / 2};
        break;
    case alTop:
        p = {GetLeft() + GetWidth() / 2, GetTop() - 1};
        break;
    case alBottom:
        p = {GetLeft() + GetWidth() / 2, GetTop() + GetHeight()};
        break;
    default:
        return nullptr;
    }
    for (Integer i = 0; i < parent->GetControlCount(); ++i) {
        TControl* control = parent->GetControls(i);
        if (control == this || !control->GetVisible() || !control->GetEnabled())
            continue;
        const TRect r = control->GetBoundsRect();
        if (PtInRect(&r, p))
            return control;
    }
    return nullptr;
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    // Searched anew at each press, as the siblings may have changed. Without a neighbour FControl
    // stays null and the drag does nothing.
    FControl = FindControl();
    FDownPos = {X, Y};
    if (!FControl)
        return;
    TWinControl* parent = GetParent();
    const bool horizontal = Horizontal();
    // The room the control may grow into: the parent's client size less
    // what the other controls aligned on this axis take, less MinSize.
    Integer others = 0;
    for (Integer i = 0; i < parent->GetControlCount(); ++i) {
        TControl* control = parent->GetControls(i);
        if (control == FControl || !control->GetVisible())
            continue;
        const TAlign align = control->GetAlign();
        if (horizontal && (align == alLeft || align == alRight))
            others += control->GetWidth();
        else if (!horizontal && (align == alTop || align == alBottom))
            others += control->GetHeight();
    }
    const TRect client = parent->GetClientRect();
    // The splitter is aligned on this axis itself, so its own width is in the sum. A client width
    // of 400 with a 3 pixel bar, no other aligned controls and MinSize 30 gives 400 - 3 - 30 =
    // 367.
    FMaxSize = (horizontal ? client.Width() : client.Height()) - others - FMinSize;
    FOldSize = horizontal ? FControl->GetWidth() : FControl->GetHeight();
    FNewSize = FOldSize;
    FSplit = 0;
    if (FResizeStyle == rsLine || FResizeStyle == rsPattern)
        DrawLine();
}

void TSplitter::CalcSplitSize(Integer X, Integer Y, Integer& NewSize, Integer& Split)
{
    // X and Y are relative to the splitter, as is FDownPos, so the difference is the distance
    // dragged along the axis.
    const Integer moved = Horizontal() ? X - FDownPos.X : Y - FDownPos.Y;
    // Growing towards the splitter's far side: left and top grow with the
    // mouse, right and bottom against it.
    const bool grows = GetAlign() == alLeft || GetAlign() == alTop;
    const Integer size = FOldSize + (grows ? moved : -moved);
    // The inner max keeps the upper limit from falling below the lower one, which std::clamp
    // requires, when the parent is too small. With MinSize 30 a size of 20 becomes 30, while 14 is
    // under half of it and closes the control if AutoSnap is on.
    NewSize = std::clamp(size, FMinSize, std::max(FMaxSize, FMinSize));
    // Dragged below half of MinSize: the control closes.
    if (FAutoSnap && size < FMinSize / 2)
        NewSize = 0;
    // Split is how far the bar moves in the parent, in the mouse's direction. From size 100 and a
    // drag of +20, alLeft gives size 120 and split 20; alRight gives size 80 and again split 20.
    Split = grows ? NewSize - FOldSize : FOldSize - NewSize;
}

bool TSplitter::DoCanResize(Integer& NewSize)
{
    bool accept = true;
    if (OnCanResize)
        OnCanResize(this, NewSize, accept);
    return accept;
}

void TSplitter::UpdateSize(Integer X, Integer Y)
{
    Integer newSize = 0, split = 0;
    CalcSplitSize(X, Y, newSize, split);
    // A refusal leaves FNewSize and FSplit at the last accepted values, so the release applies
    // those.
    if (!DoCanResize(newSize))
        return;
    FNewSize = newSize;
    FSplit = split;
}

void TSplitter::UpdateControlSize()
{
    // A press and release without a change of size ends here and does not run OnMoved.
    if (!FControl || FNewSize == FOldSize)
        return;
    TControl* control = FControl;
    switch (GetAlign()) {
    case alLeft:
        control->SetWidth(FNewSize);
        break;
    case alTop:
        control->SetHeight(FNewSize);
        break;
    case alRight:
        // The far edge stays put: the left moves by as much as the width changes.
        control->SetBounds(control->GetLeft() + control->GetWidth() - FNewSize, control->GetTop(),
                           FNewSize, control->GetHeight());
        break;
    case alBottom:
        control->SetBounds(control->GetLeft(), control->GetTop() + control->GetHeight() - FNewSize,
                           control->GetWidth(), FNewSize);
        break;
    default:
        break;
    }
    if (GetParent())
        GetParent()->Realign();
    // The size now reached becomes the base of the next move. With rsUpdate the bar has moved
    // along, so the next distance from the press point is counted from here.
    FOldSize = FNewSize;
    FSplit = 0;
    if (OnMoved)
        OnMoved(this);
}

void TSplitter::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TGraphicControl::MouseMove(Shift, X, Y);
    if (!FControl || !Shift.Contains(ssLeft))
        return;
    // Coordinates are the splitter's; with rsUpdate it moves under the mouse.
    const Integer oldSize = FNewSize;
    UpdateSize(X, Y);
    if (FNewSize == oldSize)
        return;
    if (FResizeStyle == rsUpdate) {
        // The splitter follows the control, so the press point stays where
        // it is on the splitter.
        UpdateControlSize();
    } else if (FResizeStyle == rsLine || FResizeStyle == rsPattern) {
        DrawLine(); // off at the old place
        DrawLine(); // on at the new one
    }
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (Button != mbLeft || !FControl)
        return;
    // The line goes before the control is resized: inverting restores the pixels only while what
    // lies under them is unchanged.
    if (FLinePos >= 0)
        DrawLine();
    if (FResizeStyle != rsUpdate)
        UpdateControlSize();
    StopSizing();
}

void TSplitter::StopSizing()
{
    if (FLinePos >= 0)
        DrawLine();
    FControl = nullptr;
    FOldSize = -1;
}

// The line is drawn on the parent's window by inverting the pixels where the
// splitter would stand; a second call removes it.
void TSplitter::DrawLine()
{
    TWinControl* parent = GetParent();
    if (!parent || !parent->HandleAllocated())
        return;
    // FLinePos decides the call's meaning: negative draws at the bar's place plus FSplit,
    // otherwise the remembered position is inverted back, even if FSplit has changed since.
    const bool on = FLinePos < 0;
    const Integer at = on ? (Horizontal() ? GetLeft() : GetTop()) + FSplit : FLinePos;
    FLinePos = on ? at : -1;
    HDC dc = GetDC(parent->GetHandle());
    if (Horizontal())
        PatBlt(dc, at, GetTop(), GetWidth(), GetHeight(), DSTINVERT);
    else
        PatBlt(dc, GetLeft(), at, GetWidth(), GetHeight(), DSTINVERT);
    ReleaseDC(parent->GetHandle(), dc);
}
