/*
 * Draws a captioned frame and keeps its children clear of it. The height of the font drives both:
 * CaptionHeight measures it for AdjustClientRect, and Paint measures it again on the control's
 * canvas to place the frame and the text. Changes of the caption or of the 3D look repaint and
 * realign the children.
 */
#include "platform/controls/StdCtrls/GroupBox.h"

#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls/Label.h"
#include "platform/graphics/Graphics.h"

STATION_MESSAGE_MAP_BEGIN(TCustomGroupBox)
STATION_MESSAGE(CM_DIALOGCHAR, CMDialogChar)
STATION_MESSAGE(CM_TEXTCHANGED, CMTextChanged)
STATION_MESSAGE(CM_CTL3DCHANGED, CMCtl3DChanged)
STATION_MESSAGE(WM_SIZE, WMSize)
STATION_MESSAGE_MAP_END

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TCustomControl(AOwner)
{
    // Assigned whole, so a flag set by the base constructor and not listed here is dropped.
    FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents,
                                  csSetCaption,      csDoubleClicks, csReplicatable};
    SetBounds(GetLeft(), GetTop(), 185, 105);
}

void TCustomGroupBox::CreateParams(TCreateParams& Params)
{
    TCustomControl::CreateParams(Params);
    // Without these class styles Windows does not redraw the whole area on a resize; WMSize
    // invalidates it instead.
    Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

Integer TCustomGroupBox::CaptionHeight()
{
    // A memory DC lets this work without a window handle. The canvas must let go of it before
    // DeleteDC.
    HDC dc = CreateCompatibleDC(nullptr);
    TCanvas canvas;
    canvas.SetHandle(dc);
    canvas.GetFont()->Assign(GetFont());
    const Integer height = canvas.TextHeight("0");
    canvas.SetHandle(nullptr);
    DeleteDC(dc);
    return height;
}

void TCustomGroupBox::AdjustClientRect(TRect& Rect)
{
    TCustomControl::AdjustClientRect(Rect);
    // With a caption height of 13 the children start at 15 in 3D and at 14 otherwise.
    Rect.Top += CaptionHeight();
    InflateRect(&Rect, -1, -1);
    if (GetCtl3D())
        InflateRect(&Rect, -1, -1);
}

void TCustomGroupBox::Paint()
{
    TCanvas* canvas = GetCanvas();
    canvas->GetFont()->Assign(GetFont());
    const Integer h = canvas->TextHeight("0");
    // The top edge runs through the middle of the caption: a height of 13 puts it at 5.
    TRect r = Rect(0, h / 2 - 1, GetWidth(), GetHeight());
    // Etched: a light frame one pixel down and right of a dark one.
    if (GetCtl3D()) {
        // Shrunk by one pixel first, so the light frame ends at the control's edge and the dark
        // one starts at 0.
        ++r.Left;
        ++r.Top;
        canvas->GetBrush()->SetColor(clBtnHighlight);
        canvas->FrameRect(r);
        OffsetRect(&r, -1, -1);
        canvas->GetBrush()->SetColor(clBtnShadow);
    } else {
        canvas->GetBrush()->SetColor(clWindowFrame);
    }
    canvas->FrameRect(r);
    const String text = GetText();
    if (text.empty())
        return;
    const Integer textWidth = canvas->TextWidth(text);
    // The right side is a placeholder that the DT_CALCRECT call fills in.
    r = UseRightToLeftAlignment() ? Rect(r.Right - textWidth - 8, 0, 0, h) : Rect(8, 0, 0, h);
    const auto flags = static_cast<UINT>(DrawTextBiDiModeFlags(DT_SINGLELINE));
    canvas->RequiredState({csHandleValid, csFontValid, csBrushValid});
    DrawText(canvas->GetHandle(), text.c_str(), static_cast<int>(text.size()), &r,
             flags | DT_CALCRECT);
    // The caption's background breaks the frame line.
    canvas->GetBrush()->SetColor(GetColor());
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->RequiredState({csHandleValid, csFontValid, csBrushValid});
    SetBkMode(canvas->GetHandle(), OPAQUE);
    SetBkColor(canvas->GetHandle(), ColorToRGB(GetColor()));
    SetTextColor(canvas->GetHandle(),
                 ColorToRGB(GetEnabled() ? GetFont()->GetColor() : TColor(clGrayText)));
    DrawText(canvas->GetHandle(), text.c_str(), static_cast<int>(text.size()), &r, flags);
}

void TCustomGroupBox::CMDialogChar(TCMDialogChar& Message)
{
    if (IsAccel(Message.CharCode, GetCaption()) && CanFocus()) {
        if (TWinControl* first = FindNextControl(nullptr, true, true, false))
            first->SetFocus();
        // The character counts as handled even when no child was found to focus.
        Message.Result = 1;
        return;
    }
    inherited::CMDialogChar(Message);
}

void TCustomGroupBox::CMTextChanged(TMessage& /*Message*/)
{
    Invalidate();
    Realign();
}

void TCustomGroupBox::CMCtl3DChanged(TMessage& Message)
{
    inherited::CMCtl3DChanged(Message);
    Invalidate();
    Realign();
}

void TCustomGroupBox::WMSize(TWMSize& Message)
{
    inherited::WMSize(Message);
    Invalidate();
}
