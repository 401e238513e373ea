/*
 * Draws a progress bar over a Min..Max range and keeps its position inside that range. The setters
 * store a value, pull the position back when a limit moves, and invalidate; PaintWindow then works
 * out the filled length afresh from the fields. The two ways of advancing differ at the ends:
 * StepIt wraps round through ProgressStepPosition, while StepBy clamps. During loading the limits
 * may stand crossed, so the clamps put them in order with min and max first.
 */
#include "platform/controls/ComCtrls/ProgressBar.h"

#include "platform/graphics/Graphics.h"

#include <algorithm>

// Works in 64 bits so that neither the span nor the sum overflows. With 0..100, 95 + 10 makes 105
// and wraps to 5, and 5 - 10 makes -5 and wraps to 95; landing exactly on an end stays there. An
// empty or crossed range answers Min, which also keeps the modulo from a zero divisor.
Integer ProgressStepPosition(Integer Position, Integer Step, Integer Min, Integer Max)
{
    const Int64 span = Int64(Max) - Min;
    Int64 pos = Int64(Position) + Step;
    if (span <= 0)
        return Min;
    if (pos > Max)
        pos = Min + (pos - Min) % span;
    else if (pos < Min)
        pos = Max - (Int64(Max) - pos) % span;
    return static_cast<Integer>(pos);
}

TProgressBar::TProgressBar(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(GetLeft(), GetTop(), 150, GetSystemMetrics(SM_CYVSCROLL));
    FControlStyle = TControlStyle{csOpaque};
    SetParentColor(false);
    SetColor(clBtnFace);
    FControlState.Include(csCustomPaint); // PaintWindow paints, children or not
}

TProgressBar::~TProgressBar() = default;

void TProgressBar::Publish(TPublisher<TProgressBar>& p)
{
    p.Property("Min", &TProgressBar::GetMin, &TProgressBar::SetMin).Default(0);
    p.Property("Max", &TProgressBar::GetMax, &TProgressBar::SetMax).Default(100);
    p.Property("Orientation", &TProgressBar::GetOrientation, &TProgressBar::SetOrientation)
        .Default(pbHorizontal);
    p.Property("Position", &TProgressBar::GetPosition, &TProgressBar::SetPosition).Default(0);
    p.Property("Smooth", &TProgressBar::GetSmooth, &TProgressBar::SetSmooth).Default(false);
    p.Property("Step", &TProgressBar::GetStep, &TProgressBar::SetStep).Default(10);
}

void TProgressBar::SetMin(Integer Value)
{
    if (FMin == Value)
        return;
    FMin = Value;
    // While loading, the other limit may still be unread, so it is not pushed along.
    if (FMax < FMin && !GetComponentState().Contains(csLoading))
        FMax = FMin;
    FPosition = std::clamp(FPosition, FMin, std::max(FMin, FMax));
    Invalidate();
}

void TProgressBar::SetMax(Integer Value)
{
    if (FMax == Value)
        return;
    FMax = Value;
    if (FMin > FMax && !GetComponentState().Contains(csLoading))
        FMin = FMax;
    FPosition = std::clamp(FPosition, std::min(FMin, FMax), FMax);
    Invalidate();
}

void TProgressBar::SetPosition(Integer Value)
{
    Value = std::clamp(Value, std::min(FMin, FMax), std::max(FMin, FMax));
    if (FPosition == Value)
        return;
    FPosition = Value;
    Invalidate();
}

void TProgressBar::SetOrientation(TProgressBarOrientation Value)
{
    if (FOrientation == Value)
        return;
    FOrientation = Value;
    // Turning the bar swaps width and height; while loading, the bounds are left as they are.
    if (!GetComponentState().Contains(csLoading))
        SetBounds(GetLeft(), GetTop(), GetHeight(), GetWidth());
    Invalidate();
}

void TProgressBar::SetSmooth(bool Value)
{
    if (FSmooth == Value)
        return;
    FSmooth = Value;
    Invalidate();
}

void TProgressBar::StepIt()
{
    FPosition = ProgressStepPosition(FPosition, FStep, FMin, FMax);
    Invalidate();
}

void TProgressBar::StepBy(Integer Delta)
{
    SetPosition(static_cast<Integer>(
        std::clamp<Int64>(Int64(FPosition) + Delta, std::min(FMin, FMax), std::max(FMin, FMax))));
}

void TProgressBar::PaintWindow(HDC DC)
{
    TRect client = GetClientRect();
    FillRect(DC, &client, GetSysColorBrush(COLOR_BTNFACE));
    TRect frame = client;
    DrawEdge(DC, &frame, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    InflateRect(&frame, -1, -1);
    const Int64 span = Int64(FMax) - FMin;
    if (span <= 0 || IsRectEmpty(&frame))
        return;
    const bool vertical = FOrientation == pbVertical;
    const Integer length = vertical ? frame.Height() : frame.Width();
    // With 0..200, position 50 and a length of 100 this gives 25; the product is taken in 64 bits.
    const auto filled = static_cast<Integer>(length * (Int64(FPosition) - FMin) / span);
    HBRUSH bar = GetSysColorBrush(COLOR_HIGHLIGHT);
    // Blocks two thirds as long as the bar is thick, two pixels apart.
    const Integer thickness = vertical ? frame.Width() : frame.Height();
    // A smooth bar is one block of the whole filled length. At zero the loop does not run, so a
    // step of zero cannot hang it.
    const Integer block = FSmooth ? filled : std::max(2, thickness * 2 / 3);
    const Integer gap = FSmooth ? 0 : 2;
    for (Integer at = 0; at < filled; at += block + gap) {
        const Integer end = std::min(at + block, filled);
        TRect r = vertical ? Rect(frame.Left, frame.Bottom - end, frame.Right, frame.Bottom - at)
                           : Rect(frame.Left + at, frame.Top, frame.Left + end, frame.Bottom);
        FillRect(DC, &r, bar);
    }
}
