/*
 * Runs a pair of arrow buttons that step a bounded number and mirror it as text in an associated
 * buddy control. Mouse presses, timer repeats and arrow keys, including those caught by a hook in
 * the buddy's window procedure, meet in Step, which reads the buddy's text, asks CanChange, moves
 * FPosition, writes the text back and reports the click. FPosition and that text are two copies of
 * one value, so Step and GetPosition first take in what was typed. The hook has to be undone
 * before the buddy is exchanged or this control goes away, because the hooked procedure uses this
 * object.
 */
#include "platform/controls/ComCtrls/UpDown.h"

#include "platform/graphics/Graphics.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/FormatSettings.h"

#include <algorithm>

STATION_MESSAGE_MAP_BEGIN(TUpDown)
STATION_MESSAGE(WM_TIMER, WMTimer)
STATION_MESSAGE(WM_SIZE, WMSize)
STATION_MESSAGE(WM_GETDLGCODE, WMGetDlgCode)
STATION_MESSAGE(CM_ENABLEDCHANGED, CMEnabledChanged)
STATION_MESSAGE_MAP_END

namespace {

constexpr std::uintptr_t UpDownRepeatTimer = 1;
constexpr UINT UpDownRepeatDelay = 400; // ms before the first repeat
constexpr UINT UpDownRepeatRate = 100;  // ms between repeats

} // namespace

// The value is widened to Int64 before it is negated, since the lowest Integer has no positive
// counterpart. The sign is added last so that it is not counted as a digit: -1234 becomes "1234",
// then "1" + separator + "234", then gets its minus.
String UpDownText(Integer Value, bool Thousands)
{
    String digits = std::to_string(Value < 0 ? -Int64(Value) : Int64(Value));
    if (Thousands) {
        const Char separator = FormatSettings().ThousandSeparator;
        // Works from the right so that an insertion does not shift the places still to come:
        // 1234567 gets separators at 4 and then 1. Stopping at 0 keeps "123" from starting with
        // one.
        for (auto i = static_cast<Integer>(digits.size()) - 3; i > 0; i -= 3)
            digits.insert(static_cast<std::size_t>(i), 1, separator);
    }
    return Value < 0 ? "-" + digits : digits;
}

// The buddy's window procedure while it is associated: the arrow keys step
// the buttons, everything else goes on to the buddy's own procedure.
struct TUpDown::TBuddyHook {
    TWinControl* Buddy = nullptr;
    TWndMethod Saved;
};

TUpDown::TUpDown(TComponent* AOwner) : TWinControl(AOwner)
{
    // csCaptureMouse matters to the repeat, because WMTimer ends a hold once the capture is gone.
    // Without csDoubleClicks, TControl::WndProc turns a double click into a plain press, so fast
    // clicking steps each time.
    FControlStyle = TControlStyle{csCaptureMouse, csOpaque};
    FControlState.Include(csCustomPaint); // PaintWindow paints, children or not
    SetBounds(GetLeft(), GetTop(), GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYVSCROLL) * 2);
}

TUpDown::~TUpDown()
{
    UndoHook();
}

void TUpDown::Publish(TPublisher<TUpDown>& p)
{
    p.Property("AlignButton", &TUpDown::GetAlignButton, &TUpDown::SetAlignButton)
        .Default(udRight);
    p.Property("ArrowKeys", &TUpDown::GetArrowKeys, &TUpDown::SetArrowKeys).Default(true);
    p.Property("Associate", &TUpDown::GetAssociate, &TUpDown::SetAssociate);
    p.Property("Increment", &TUpDown::GetIncrement, &TUpDown::SetIncrement).Default(1);
    p.Property("Max", &TUpDown::GetMax, &TUpDown::SetMax).Default(SmallInt(100));
    p.Property("Min", &TUpDown::GetMin, &TUpDown::SetMin).Default(SmallInt(0));
    p.Property("Orientation", &TUpDown::GetOrientation, &TUpDown::SetOrientation)
        .Default(udVertical);
    p.Property("Position", &TUpDown::GetPosition, &TUpDown::SetPosition).Default(SmallInt(0));
    p.Property("Thousands", &TUpDown::GetThousands, &TUpDown::SetThousands).Default(true);
    p.Property("Wrap", &TUpDown::GetWrap, &TUpDown::SetWrap).Default(false);
    STATION_EVENT(p, OnChanging);
    STATION_EVENT(p, OnClick);
}

// ---- The buddy --------------------------------------------------------------------------------

void TUpDown::UndoHook()
{
    if (!FHook)
        return;
    // Buddy is null when Notification has found the buddy going away; then there is nothing to
    // restore.
    if (FHook->Buddy)
        FHook->Buddy->SetWindowProc(FHook->Saved);
    // Released only after the procedure is restored, because the hooked procedure calls through
    // FHook->Saved.
    FHook.reset();
}

void TUpDown::SetAssociate(TWinControl* Value)
{
    if (Value == this)
        Value = nullptr;
    if (FAssociate == Value)
        return;
    // The old buddy gets its procedure back while FHook still describes it; the new hook below
    // replaces that record.
    UndoHook();
    if (FAssociate)
        FAssociate->RemoveFreeNotification(this);
    FAssociate = Value;
    if (!FAssociate)
        return;
    FAssociate->FreeNotification(this);
    FHook = std::make_unique<TBuddyHook>();
    FHook->Buddy = FAssociate;
    FHook->Saved = FAssociate->GetWindowProc();
    // Handled arrow keys stop here and do not reach the buddy. Its other messages, and the arrows
    // too while ArrowKeys is off or this control is disabled, go to the saved procedure.
    FAssociate->SetWindowProc([this](TMessage& Message) {
        if (FArrowKeys && GetEnabled() && Message.Msg == WM_KEYDOWN &&
            (Message.WParam == VK_UP || Message.WParam == VK_DOWN)) {
            Step(Message.WParam == VK_UP ? btNext : btPrev);
            Message.Result = 0;
            return;
        }
        FHook->Saved(Message);
    });
    // During loading, bounds and position may still change, so Loaded does both steps instead.
    if (!GetComponentState().Contains(csLoading)) {
        PlaceBeside();
        UpdateBuddyText();
    }
}

void TUpDown::Loaded()
{
    TWinControl::Loaded();
    if (FAssociate) {
        PlaceBeside();
        UpdateBuddyText();
    }
}

void TUpDown::Notification(TComponent* AComponent, TOperation Operation)
{
    TWinControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FAssociate) {
        // The buddy is going: its procedure is not ours to restore.
        if (FHook)
            FHook->Buddy = nullptr;
        FHook.reset();
        FAssociate = nullptr;
    }
}

// The buttons take their room from the buddy's side, as tall as the buddy.
void TUpDown::PlaceBeside()
{
    // Both bounds are in parent coordinates, so the placement only makes sense for siblings.
    if (!FAssociate || FAssociate->GetParent() != GetParent())
        return;
    const Integer width = GetWidth();
    const TRect b = FAssociate->GetBoundsRect();
    if (FAlignButton == udRight) {
        // For a buddy at 10 that is 121 wide and buttons 17 wide, the buddy shrinks to 104 and the
        // buttons start at 114. A buddy narrower than the buttons ends at width 0, not below.
        FAssociate->SetBounds(b.Left, b.Top, std::max(b.Width() - width, 0), b.Height());
        SetBounds(b.Left + std::max(b.Width() - width, 0), b.Top, width, b.Height());
    } else {
        FAssociate->SetBounds(b.Left + width, b.Top, std::max(b.Width() - width, 0), b.Height());
        SetBounds(b.Left, b.Top, width, b.Height());
    }
}

void TUpDown::UpdateBuddyText()
{
    if (FAssociate)
        FAssociate->SetText(UpDownText(FPosition, FThousands));
}

// The user may have typed in the buddy: a number there is the position.
void TUpDown::ReadBuddyText()
{
    if (!FAssociate)
        return;
    String text = FAssociate->GetText();
    const Char separator = FormatSettings().ThousandSeparator;
    // Separators are dropped so that text written by UpDownText can be read back as a number.
    text.erase(std::remove(text.begin(), text.end(), separator), text.end());
    Integer value = 0;
    // Text that is no number leaves the position alone. A number is clamped: with 0..100, a typed
    // 250 counts as 100. The bounds are sorted first because std::clamp needs low <= high, and Max
    // may lie below Min.
    if (TryStrToInt(text, value))
        FPosition = static_cast<SmallInt>(
            std::clamp<Integer>(value, std::min(FMin, FMax), std::max(FMin, FMax)));
}

// ---- Stepping ---------------------------------------------------------------------------------

bool TUpDown::CanChange()
{
    bool allow = true;
    if (OnChanging)
        OnChanging(this, allow);
    return allow;
}

void TUpDown::Click(TUDBtnType Button)
{
    if (OnClick)
        OnClick(this, Button);
}

void TUpDown::Step(TUDBtnType Button)
{
    // A number just typed is the starting point, so typing 50 and pressing "next" gives 51 with an
    // increment of 1.
    ReadBuddyText();
    if (!CanChange())
        return;
    // Max may lie below Min: "next" then counts down.
    const Integer low = std::min(FMin, FMax), high = std::max(FMin, FMax);
    // With Min 0 and Max 100, btNext gives 1; with Min 100 and Max 0 the comparison turns over and
    // btNext gives -1.
    const Integer direction = (Button == btNext) == (FMax >= FMin) ? 1 : -1;
    // Int64 keeps a large increment from overflowing before the range check.
    Int64 next = Int64(FPosition) + Int64(direction) * FIncrement;
    // The number of positions, both ends included. For 0..100 it is 101: from 98 up by 5 gives 103
    // and wraps to 2, from 1 down by 5 gives -4 and wraps to 97. The remainder also covers
    // increments larger than the range.
    const Int64 size = Int64(high) - low + 1;
    if (next > high)
        next = FWrap ? low + (next - high - 1) % size : high;
    else if (next < low)
        next = FWrap ? high - (low - next - 1) % size : low;
    if (next != FPosition) {
        FPosition = static_cast<SmallInt>(next);
        UpdateBuddyText();
    }
    // Reported even if the position stayed at an end; only a refusal by CanChange skips it.
    Click(Button);
}

SmallInt TUpDown::GetPosition()
{
    ReadBuddyText();
    return FPosition;
}

void TUpDown::SetPosition(SmallInt Value)
{
    // While loading, the value is taken as it comes, since Min and Max may not have been read yet.
    if (!GetComponentState().Contains(csLoading))
        Value = static_cast<SmallInt>(std::clamp<Integer>(Value, std::min(FMin, FMax),
                                                          std::max(FMin, FMax)));
    FPosition = Value;
    UpdateBuddyText();
}

void TUpDown::SetMin(SmallInt Value)
{
    FMin = Value;
    // Setting the position again clamps it to the new range and refreshes the buddy's text.
    if (!GetComponentState().Contains(csLoading))
        SetPosition(FPosition);
    Invalidate();
}

void TUpDown::SetMax(SmallInt Value)
{
    FMax = Value;
    if (!GetComponentState().Contains(csLoading))
        SetPosition(FPosition);
    Invalidate();
}

void TUpDown::SetAlignButton(TUDAlignButton Value)
{
    if (FAlignButton == Value)
        return;
    FAlignButton = Value;
    PlaceBeside();
}

void TUpDown::SetOrientation(TUDOrientation Value)
{
    if (FOrientation == Value)
        return;
    FOrientation = Value;
    // Turns the control by swapping its sides, so 17 x 34 becomes 34 x 17. Loading brings its own
    // bounds and must not be swapped.
    if (!GetComponentState().Contains(csLoading))
        SetBounds(GetLeft(), GetTop(), GetHeight(), GetWidth());
    Invalidate();
}

void TUpDown::SetArrowKeys(bool Value)
{
    FArrowKeys = Value;
}

void TUpDown::SetThousands(bool Value)
{
    if (FThousands == Value)
        return;
    FThousands = Value;
    UpdateBuddyText();
}

// ---- Input and painting -----------------------------------------------------------------------

TUDBtnType TUpDown::ButtonAt(Integer X, Integer Y)
{
    const TRect client = GetClientRect();
    // The halves match those PaintWindow draws. With an odd height of 21, rows 0 to 9 are "next"
    // and the other 11 "prev".
    if (FOrientation == udVertical)
        return Y < client.Height() / 2 ? btNext : btPrev;
    return X >= client.Width() / 2 ? btNext : btPrev;
}

void TUpDown::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TWinControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !GetEnabled())
        return;
    if (FAssociate && FAssociate->CanFocus())
        FAssociate->SetFocus();
    FPressed = true;
    FPressedButton = ButtonAt(X, Y);
    Invalidate();
    Step(FPressedButton);
    // Step runs event handlers that may end the press or destroy the window, so both are checked
    // again before the repeat starts.
    if (FPressed && HandleAllocated())
        SetTimer(GetHandle(), UpDownRepeatTimer, UpDownRepeatDelay, nullptr);
}

void TUpDown::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (Button == mbLeft && FPressed) {
        FPressed = false;
        if (HandleAllocated())
            KillTimer(GetHandle(), UpDownRepeatTimer);
        Invalidate();
    }
    TWinControl::MouseUp(Button, Shift, X, Y);
}

void TUpDown::WMTimer(TMessage& Message)
{
    if (Message.WParam != UpDownRepeatTimer) {
        STATION_INHERITED_MESSAGE(Message);
        return;
    }
    // The capture can be lost without a MouseUp; the hold then ends here.
    if (!FPressed || !GetMouseCapture()) {
        FPressed = false;
        KillTimer(GetHandle(), UpDownRepeatTimer);
        Invalidate();
        return;
    }
    // Setting the same timer id again replaces the first delay with the shorter repeat rate. It
    // comes before Step so that a release handled during Step can still kill the timer.
    SetTimer(GetHandle(), UpDownRepeatTimer, UpDownRepeatRate, nullptr);
    Step(FPressedButton);
}

void TUpDown::KeyDown(Word& Key, TShiftState Shift)
{
    if (FArrowKeys && (Key == VK_UP || Key == VK_DOWN || Key == VK_LEFT || Key == VK_RIGHT)) {
        Step(Key == VK_UP || Key == VK_RIGHT ? btNext : btPrev);
        // A zero key marks it as used up.
        Key = 0;
        return;
    }
    TWinControl::KeyDown(Key, Shift);
}

void TUpDown::WMGetDlgCode(TMessage& Message)
{
    // Asks a dialog to leave the arrow keys to this control instead of moving the focus with them.
    Message.Result = FArrowKeys ? DLGC_WANTARROWS : 0;
}

void TUpDown::WMSize(TWMSize& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    Invalidate();
}

void TUpDown::CMEnabledChanged(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    Invalidate();
}

void TUpDown::PaintWindow(HDC DC)
{
    const TRect client = GetClientRect();
    const bool vertical = FOrientation == udVertical;
    TRect next = vertical ? Rect(0, 0, client.Right, client.Bottom / 2)
                          : Rect(client.Right / 2, 0, client.Right, client.Bottom);
    TRect prev = vertical ? Rect(0, client.Bottom / 2, client.Right, client.Bottom)
                          : Rect(0, 0, client.Right / 2, client.Bottom);
    UINT nextState = vertical ? DFCS_SCROLLUP : DFCS_SCROLLRIGHT;
    UINT prevState = vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLLEFT;
    if (!GetEnabled()) {
        nextState |= DFCS_INACTIVE;
        prevState |= DFCS_INACTIVE;
    }
    // The conditional yields the variable itself, so the pushed flag lands on the state of the
    // held button only.
    if (FPressed)
        (FPressedButton == btNext ? nextState : prevState) |= DFCS_PUSHED;
    DrawFrameControl(DC, &next, DFC_SCROLL, nextState);
    DrawFrameControl(DC, &prev, DFC_SCROLL, prevState);
}
