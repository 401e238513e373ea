/*
 * Draws a text without a window of its own and fits the control to it. All text passes through
 * DoDrawText: Paint uses it to draw and to find the height for the vertical layout, AdjustBounds
 * to measure for AutoSize. An override of DoDrawText or GetLabelText therefore changes the drawing
 * and the measured size together. The message handlers refresh the label, pass its accelerator on
 * to the focus control and raise the mouse events.
 */
#include "platform/controls/StdCtrls/Label.h"

#include "platform/controls/Forms.h"
#include "platform/graphics/Graphics.h"

STATION_MESSAGE_MAP_BEGIN(TCustomLabel)
STATION_MESSAGE(CM_TEXTCHANGED, CMTextChanged)
STATION_MESSAGE(CM_FONTCHANGED, CMFontChanged)
STATION_MESSAGE(CM_DIALOGCHAR, CMDialogChar)
STATION_MESSAGE(CM_MOUSEENTER, CMMouseEnter)
STATION_MESSAGE(CM_MOUSELEAVE, CMMouseLeave)
STATION_MESSAGE_MAP_END

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner)
{
    // GetTransparent reads this flag, so a new label starts out not transparent.
    FControlStyle.Include(csOpaque);
    FControlStyle.Include(csReplicatable);
    SetBounds(GetLeft(), GetTop(), 65, 17);
    // Named with its class to bypass the override here, which would run AdjustBounds during
    // construction.
    TControl::SetAutoSize(true);
}

void TCustomLabel::Publish(TPublisher<TCustomLabel>& p)
{
    p.Property("Alignment", &TCustomLabel::GetAlignment, &TCustomLabel::SetAlignment)
        .Default(taLeftJustify);
    p.Property("AutoSize", &TCustomLabel::GetAutoSize, &TCustomLabel::SetAutoSize).Default(true);
    p.Property("FocusControl", &TCustomLabel::GetFocusControl, &TCustomLabel::SetFocusControl);
    p.Property("Layout", &TCustomLabel::GetLayout, &TCustomLabel::SetLayout).Default(tlTop);
    p.Property("ShowAccelChar", &TCustomLabel::GetShowAccelChar, &TCustomLabel::SetShowAccelChar)
        .Default(true);
    p.Property("Transparent", &TCustomLabel::GetTransparent, &TCustomLabel::SetTransparent)
        .Default(false);
    p.Property("WordWrap", &TCustomLabel::GetWordWrap, &TCustomLabel::SetWordWrap).Default(false);
    STATION_EVENT(p, OnMouseEnter);
    STATION_EVENT(p, OnMouseLeave);
}

// ---- Drawing ----------------------------------------------------------------------------------

String TCustomLabel::GetLabelText()
{
    return GetCaption();
}

void TCustomLabel::DoDrawText(TRect& Rect, Integer Flags)
{
    String text = GetLabelText();
    // An empty label (or a lone accelerator mark) still measures one line.
    if ((Flags & DT_CALCRECT) && (text.empty() || (FShowAccelChar && text == "&")))
        text += ' ';
    // Without this flag DrawText would swallow each '&' and underline the next character.
    if (!FShowAccelChar)
        Flags |= DT_NOPREFIX;
    Flags = DrawTextBiDiModeFlags(Flags);
    TCanvas* canvas = GetCanvas();
    canvas->GetFont()->Assign(GetFont());
    // The handle is used directly below, so the assigned font has to be selected into it first.
    canvas->RequiredState({csHandleValid, csFontValid, csBrushValid});
    HDC dc = canvas->GetHandle();
    // DrawText takes a RECT. Copying it back is what brings the DT_CALCRECT result to the caller.
    const auto draw = [&](TRect& R) {
        RECT r = R;
        DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, static_cast<UINT>(Flags));
        R = r;
    };
    // Measuring takes this way for a disabled label too, so the embossing offset never gets into
    // the size.
    if (GetEnabled() || (Flags & DT_CALCRECT)) {
        draw(Rect);
        return;
    }
    // Disabled: embossed, a light copy one pixel down and right.
    OffsetRect(&Rect, 1, 1);
    // Only the canvas font is recoloured. The label's own font stays, and the next call assigns it
    // again.
    canvas->GetFont()->SetColor(clBtnHighlight);
    // The colour change has to reach the DC before the direct DrawText call; the same holds for
    // the second copy.
    canvas->RequiredState({csFontValid});
    draw(Rect);
    OffsetRect(&Rect, -1, -1);
    canvas->GetFont()->SetColor(clBtnShadow);
    canvas->RequiredState({csFontValid});
    draw(Rect);
}

namespace {

Integer LabelDrawFlags(TAlignment Alignment, bool WordWrap)
{
    // Left alignment adds nothing, since DT_LEFT is 0.
    Integer flags = DT_EXPANDTABS;
    if (WordWrap)
        flags |= DT_WORDBREAK;
    if (Alignment == taRightJustify)
        flags |= DT_RIGHT;
    else if (Alignment == taCenter)
        flags |= DT_CENTER;
    return flags;
}

} // namespace

void TCustomLabel::Paint()
{
    TCanvas* canvas = GetCanvas();
    const TRect client = GetClientRect();
    if (!GetTransparent()) {
        canvas->GetBrush()->SetColor(GetColor());
        canvas->GetBrush()->SetStyle(bsSolid);
        canvas->FillRect(client);
    }
    canvas->GetBrush()->SetStyle(bsClear);
    TRect rect = client;
    const Integer flags = LabelDrawFlags(FAlignment, FWordWrap);
    if (FLayout != tlTop) {
        // Measured in a copy, because DT_CALCRECT overwrites the rectangle and the drawing still
        // needs the full width to align in.
        TRect calc = rect;
        DoDrawText(calc, flags | DT_CALCRECT);
        // A label 40 high with text 16 high has 24 to spare: tlBottom moves the text down by 24,
        // tlCenter by 12. Text higher than the label gives a negative value and moves up.
        const Integer room = GetHeight() - calc.Bottom;
        OffsetRect(&rect, 0, FLayout == tlBottom ? room : room / 2);
    }
    DoDrawText(rect, flags);
}

void TCustomLabel::AdjustBounds()
{
    // While loading, the properties are still arriving; Loaded calls this again.
    if (GetComponentState().Contains(csLoading) || !GetAutoSize())
        return;
    // Going in, the right side is the width to wrap at; coming out, Right and Bottom are the size
    // of the text.
    TRect rect = GetClientRect();
    HDC dc = CreateCompatibleDC(nullptr);
    TCanvas* canvas = GetCanvas();
    // Measuring happens outside painting, so the canvas borrows a memory DC. Both ways out detach
    // it before it is deleted, and a failure is passed on after that.
    canvas->SetHandle(dc);
    try {
        DoDrawText(rect, DT_EXPANDTABS | DT_CALCRECT | (FWordWrap ? DT_WORDBREAK : 0));
    } catch (...) {
        canvas->SetHandle(nullptr);
        DeleteDC(dc);
        throw;
    }
    canvas->SetHandle(nullptr);
    DeleteDC(dc);
    // The side the text is aligned to stays where it is.
    Integer x = GetLeft();
    TAlignment alignment = FAlignment;
    // Right-to-left reading swaps the sides, so taLeftJustify then holds the right edge.
    if (UseRightToLeftAlignment() && alignment != taCenter)
        alignment = alignment == taLeftJustify ? taRightJustify : taLeftJustify;
    // At left 100 and width 65, a text 45 wide moves a right-aligned label to 120, which keeps its
    // right edge at 165; centred, it moves to 110.
    if (alignment == taRightJustify)
        x += GetWidth() - rect.Right;
    else if (alignment == taCenter)
        x += (GetWidth() - rect.Right) / 2;
    SetBounds(x, GetTop(), rect.Right, rect.Bottom);
}

void TCustomLabel::Loaded()
{
    TGraphicControl::Loaded();
    // Makes up for the calls that AdjustBounds skipped during loading, so it has to follow the
    // base call.
    AdjustBounds();
}

// ---- Properties --------------------------------------------------------------------------------

void TCustomLabel::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value)
        return;
    FAlignment = Value;
    Invalidate();
}

void TCustomLabel::SetAutoSize(bool Value)
{
    if (GetAutoSize() == Value)
        return;
    TGraphicControl::SetAutoSize(Value);
    // Does nothing when AutoSize was just turned off; the label then keeps its last size.
    AdjustBounds();
}

void TCustomLabel::SetFocusControl(TWinControl* Value)
{
    if (FFocusControl == Value)
        return;
    // The old control's notice is withdrawn and the new one's requested, so that Notification
    // hears when the current one goes away.
    if (FFocusControl)
        FFocusControl->RemoveFreeNotification(this);
    FFocusControl = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TCustomLabel::SetLayout(TTextLayout Value)
{
    if (FLayout == Value)
        return;
    FLayout = Value;
    Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool Value)
{
    if (FShowAccelChar == Value)
        return;
    FShowAccelChar = Value;
    Invalidate();
}

void TCustomLabel::SetTransparent(bool Value)
{
    if (GetTransparent() == Value)
        return;
    // The flag is the only place where transparency is stored, and it is inverted: transparent
    // means not opaque.
    if (Value)
        FControlStyle.Exclude(csOpaque);
    else
        FControlStyle.Include(csOpaque);
    Invalidate();
}

void TCustomLabel::SetWordWrap(bool Value)
{
    if (FWordWrap == Value)
        return;
    FWordWrap = Value;
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation)
{
    TGraphicControl::Notification(AComponent, Operation);
    // Clears the pointer before CMDialogChar could use a control that is gone.
    if (Operation == opRemove && AComponent == FFocusControl)
        FFocusControl = nullptr;
}

// ---- Messages ----------------------------------------------------------------------------------

void TCustomLabel::CMTextChanged(TMessage& /*Message*/)
{
    Invalidate();
    AdjustBounds();
}

void TCustomLabel::CMFontChanged(TMessage& Message)
{
    inherited::CMFontChanged(Message);
    AdjustBounds();
}

void TCustomLabel::CMDialogChar(TCMDialogChar& Message)
{
    if (!FFocusControl || !GetEnabled() || !FShowAccelChar ||
        !IsAccel(Message.CharCode, GetCaption()))
        return;
    // Returns without setting Result, so the character is not reported as handled when the focus
    // cannot move.
    if (!FFocusControl->CanFocus())
        return;
    FFocusControl->SetFocus();
    Message.Result = 1;
}

void TCustomLabel::CMMouseEnter(TMessage& Message)
{
    inherited::CMMouseEnter(Message);
    // An LParam holding another object's address means the mouse entered that one, so the event
    // stays silent. CMMouseLeave tests the same way.
    if (OnMouseEnter && (Message.LParam == 0 || Message.LParam == reinterpret_cast<LPARAM>(this)))
        OnMouseEnter(this);
}

void TCustomLabel::CMMouseLeave(TMessage& Message)
{
    inherited::CMMouseLeave(Message);
    if (OnMouseLeave && (Message.LParam == 0 || Message.LParam == reinterpret_cast<LPARAM>(this)))
        OnMouseLeave(this);
}
