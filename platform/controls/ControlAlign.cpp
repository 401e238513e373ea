// Alignment, anchors and scaling: how a windowed control places its
// children in its client area when it or they change, and how position,
// size and font scale with a form's resolution.
//
// Aligned children take the client area in this order, each group in the
// order of their positions (the control being changed first among equals):
//
// | Align    | takes                       | sorted by                 |
// |----------|-----------------------------|---------------------------|
// | alTop    | a strip at the top          | Top                       |
// | alBottom | a strip at the bottom       | bottom edge, last first   |
// | alLeft   | a strip at the left         | Left                      |
// | alRight  | a strip at the right        | right edge, last first    |
// | alClient | what is left                | (one control)             |
//
// Children with alNone follow their anchors: an anchored right (bottom)
// edge keeps its distance to the parent's right (bottom) edge; anchored on
// both sides the control stretches.

#include "platform/controls/WinControl.h"

#include "platform/graphics/GraphicsTools.h"
#include "platform/rtl/Math.h"

#include <algorithm>

void TWinControl::DisableAlign()
{
    ++FAlignLevel;
}

void TWinControl::EnableAlign()
{
    if (FAlignLevel > 0)
        --FAlignLevel;
    if (FAlignLevel == 0 && FControlState.Contains(csAlignmentNeeded))
        Realign();
}

void TWinControl::Realign()
{
    AlignControl(nullptr);
}

void TWinControl::AlignControl(TControl* AControl)
{
    if (GetComponentState().Contains(csDestroying))
        return;
    if (FAlignLevel != 0 || GetComponentState().Contains(csLoading)) {
        FControlState.Include(csAlignmentNeeded);
        return;
    }
    DisableAlign();
    TRect rect = GetClientRect();
    try {
        AlignControls(AControl, rect);
    } catch (...) {
        FControlState.Exclude(csAlignmentNeeded);
        EnableAlign();
        throw;
    }
    FControlState.Exclude(csAlignmentNeeded);
    EnableAlign();
}

void TWinControl::AdjustClientRect(TRect& /*Rect*/) {}

namespace {

bool InsertBefore(TControl* C1, TControl* C2, TAlign Align)
{
    switch (Align) {
    case alTop:
        return C1->GetTop() < C2->GetTop();
    case alBottom:
        return C1->GetTop() + C1->GetHeight() >= C2->GetTop() + C2->GetHeight();
    case alLeft:
        return C1->GetLeft() < C2->GetLeft();
    case alRight:
        return C1->GetLeft() + C1->GetWidth() >= C2->GetLeft() + C2->GetWidth();
    default:
        return false;
    }
}

} // namespace

void TWinControl::AlignControls(TControl* AControl, TRect& Rect)
{
    AdjustClientRect(Rect);
    for (TAlign align : {alNone, alTop, alBottom, alLeft, alRight, alClient})
        DoAlign(align, AControl, Rect);
}

void TWinControl::DoAlign(TAlign AAlign, TControl* AControl, TRect& Rect)
{
    std::vector<TControl*> list;
    if (AControl && AControl->GetAlign() == AAlign && AControl->GetVisible() &&
        AControl->GetParent() == this)
        list.push_back(AControl);
    for (Integer i = 0; i < GetControlCount(); ++i) {
        TControl* c = GetControls(i);
        if (c == AControl || c->GetAlign() != AAlign || !c->GetVisible())
            continue;
        std::size_t j = 0;
        while (j < list.size() && !InsertBefore(c, list[j], AAlign))
            ++j;
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(j), c);
    }
    for (TControl* c : list) {
        const Integer w = c->GetWidth();
        const Integer h = c->GetHeight();
        switch (AAlign) {
        case alNone: {
            // Anchors: distances to the far edges recorded with the bounds.
            if (c->FAnchorParentSize.cx < 0)
                break;
            const TAnchors& a = c->GetAnchors();
            const Integer pw = Rect.Right, ph = Rect.Bottom;
            Integer left = c->GetLeft(), top = c->GetTop(), width = w, height = h;
            if (a.Contains(akRight)) {
                if (a.Contains(akLeft))
                    width = std::max(pw - c->FAnchorRight - left, 0);
                else
                    left = pw - c->FAnchorRight - width;
            } else if (!a.Contains(akLeft) && c->FAnchorParentSize.cx > 0) {
                left = MulDiv(left + width / 2, pw, c->FAnchorParentSize.cx) - width / 2;
            }
            if (a.Contains(akBottom)) {
                if (a.Contains(akTop))
                    height = std::max(ph - c->FAnchorBottom - top, 0);
                else
                    top = ph - c->FAnchorBottom - height;
            } else if (!a.Contains(akTop) && c->FAnchorParentSize.cy > 0) {
                top = MulDiv(top + height / 2, ph, c->FAnchorParentSize.cy) - height / 2;
            }
            if (left != c->GetLeft() || top != c->GetTop() || width != w || height != h)
                c->SetBounds(left, top, width, height);
            break;
        }
        case alTop:
            c->SetBounds(Rect.Left, Rect.Top, Rect.Width(), h);
            Rect.Top += c->GetHeight();
            break;
        case alBottom:
            c->SetBounds(Rect.Left, Rect.Bottom - h, Rect.Width(), h);
            Rect.Bottom -= c->GetHeight();
            break;
        case alLeft:
            c->SetBounds(Rect.Left, Rect.Top, w, Rect.Height());
            Rect.Left += c->GetWidth();
            break;
        case alRight:
            c->SetBounds(Rect.Right - w, Rect.Top, w, Rect.Height());
            Rect.Right -= c->GetWidth();
            break;
        case alClient:
            c->SetBounds(Rect.Left, Rect.Top, std::max(Rect.Width(), 0),
                         std::max(Rect.Height(), 0));
            break;
        default:
            break;
        }
    }
}

void TControl::ChangeScale(Integer M, Integer D)
{
    if (M == D || D == 0)
        return;
    const Integer x = MulDiv(FLeft, M, D);
    const Integer y = MulDiv(FTop, M, D);
    const Integer w =
        FControlStyle.Contains(csFixedWidth) ? FWidth : MulDiv(FLeft + FWidth, M, D) - x;
    const Integer h =
        FControlStyle.Contains(csFixedHeight) ? FHeight : MulDiv(FTop + FHeight, M, D) - y;
    SetBounds(x, y, w, h);
    if (!FParentFont)
        FFont->SetSize(MulDiv(FFont->GetSize(), M, D));
}

void TWinControl::ChangeScale(Integer M, Integer D)
{
    DisableAlign();
    try {
        ScaleControls(M, D);
        TControl::ChangeScale(M, D);
    } catch (...) {
        EnableAlign();
        throw;
    }
    EnableAlign();
}

void TWinControl::ScaleControls(Integer M, Integer D)
{
    for (Integer i = 0; i < GetControlCount(); ++i)
        GetControls(i)->ChangeScale(M, D);
}

void TWinControl::ScrollBy(Integer DeltaX, Integer DeltaY)
{
    const bool visible = FHandle && IsWindowVisible(FHandle);
    if (visible)
        ScrollWindow(FHandle, DeltaX, DeltaY, nullptr, nullptr);
    for (Integer i = 0; i < GetControlCount(); ++i) {
        TControl* c = GetControls(i);
        if (!dynamic_cast<TWinControl*>(c) || !static_cast<TWinControl*>(c)->HandleAllocated()) {
            c->FLeft += DeltaX;
            c->FTop += DeltaY;
        } else if (!visible) {
            c->SetBounds(c->GetLeft() + DeltaX, c->GetTop() + DeltaY, c->GetWidth(),
                         c->GetHeight());
        }
    }
    Realign();
}
