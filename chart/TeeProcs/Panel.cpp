/*
 * Draws the chart panel and its frame, and passes mouse input and 3D switches on to listeners.
 * Paint lets the canvas show its kept bitmap and otherwise runs Draw, which sets up the canvas,
 * works out the chart rectangle, corrects it, calls the InternalDraw hook and shows the image.
 * Setters and the change notifications of the border and shadow end in Invalidate, which does
 * nothing while FAutoRepaint is off. That flag is off during construction, destruction and a
 * canvas swap, when the owned parts may be incomplete.
 */
#include "chart/TeeProcs/Panel.h"

#include "chart/TeCanvas/GdiCanvas.h"
#include "chart/TeCanvas/Pens.h"
#include "chart/TeCanvas/Shadows.h"
#include "chart/TeCanvas/View3D.h"
#include "chart/TeeProcs/Routines.h"
#include "platform/controls/Cursors.h"
#include "platform/controls/WinUser.h"
#include "platform/graphics/Colors.h"
#include "platform/graphics/GdiConsts.h"
#include "platform/graphics/Windows.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Math.h"

// Sections: unit switches and routines, TCustomPanelNoCaption, TCustomTeePanel
// (construction, setters, drawing, frame, listeners and mouse, messages).

bool TeeClipWhenPrinting = true;
bool TeeClipWhenMetafiling = true;
// Shared by all panels: constructing one in the designer switches it off for the others too.
bool TeeEraseBack = false;
// Off, it leaves the bevels out of a printout; the border pen is drawn either way.
bool PrintTeePanel = false;

// R is both input and result: it shrinks past the bevel, so that the next part of the frame fits
// inside. In the rounded case it loses 1 + Width on each side, so with a Width of 2 a span of 0 to
// 100 becomes 3 to 97.
void DrawBevel(TTeeCanvas* Canvas, TBevelCut Bevel, TRect& R, Integer RoundSize, Integer Width)
{
    if (Bevel == bvNone)
        return;
    if (RoundSize > 0) {
        Canvas->GetPen()->SetColor(Bevel == bvLowered ? clBtnShadow : clBtnHighlight);
        InflateRect(&R, -1, -1);
        Canvas->RoundRect(R, RoundSize, RoundSize);
        InflateRect(&R, -Width, -Width);
        return;
    }
    // Lowered puts the shadow colour at the top left and raised puts it at the bottom right;
    // another bevel kind gets the highlight colour on both.
    Canvas->Frame3D(R, Bevel == bvLowered ? clBtnShadow : clBtnHighlight,
                    Bevel == bvRaised ? clBtnShadow : clBtnHighlight, Width);
}

// Physical width divided by height, so 400 by 250 millimetres gives 1.6. A device that reports no
// height gives 0, which a caller must not divide by.
double ScreenRatio(TCanvas3D* Canvas)
{
    const HDC dc = Canvas->GetHandle();
    const int vertical = GetDeviceCaps(dc, VERTSIZE);
    return vertical == 0 ? 0 : static_cast<double>(GetDeviceCaps(dc, HORZSIZE)) / vertical;
}

// ---- TCustomPanelNoCaption -------------------------------------------------------------

TCustomPanelNoCaption::TCustomPanelNoCaption(TComponent* AOwner) : TCustomPanel(AOwner)
{
    // Without this style the control would take its name as its caption.
    SetControlStyle(GetControlStyle() - csSetCaption);
}

// ---- TCustomTeePanel: construction -----------------------------------------------------

STATION_MESSAGE_MAP_BEGIN(TCustomTeePanel)
STATION_MESSAGE(CM_MOUSELEAVE, CMMouseLeave)
STATION_MESSAGE(CM_SYSCOLORCHANGE, CMSysColorChange)
STATION_MESSAGE(WM_ERASEBKGND, WMEraseBkgnd)
STATION_MESSAGE(WM_GETDLGCODE, WMGetDlgCode)
STATION_MESSAGE_MAP_END

TCustomTeePanel::TCustomTeePanel(TComponent* AOwner) : TCustomPanelNoCaption(AOwner)
{
    FListeners = std::make_unique<TTeeEventListeners>();
    SetWidth(400);
    SetHeight(250);
    FView3DOptions = std::make_unique<TView3DOptions>(this);
    FCanvas3D = std::make_unique<TTeeCanvas3D>();
    FCanvas3D->SetCanvas(GetCanvas());
    FMargins = {3, 4, 3, 4};
    FSavedCursor = GetCursor();
    FPanning = std::make_unique<TZoomPanning>();
    // Border and shadow report their changes to CanvasChanged, so editing them in place repaints
    // the panel without going through a setter here.
    FShadow = std::make_unique<TTeeShadow>(TNotifyEvent(this, &TCustomTeePanel::CanvasChanged));
    FBorder =
        std::make_unique<TChartHiddenPen>(TNotifyEvent(this, &TCustomTeePanel::CanvasChanged));
    // Value and default are set together, so an untouched border still has its default end style.
    FBorder->SetEndStyle(esFlat);
    FBorder->SetEndStyleDefault(esFlat);
    if (TeeEraseBack && GetComponentState().Contains(csDesigning))
        TeeEraseBack = false;
    TeeProcsLoadHandCursor();
    // Last, so that what the constructors above changed queues no repaint.
    FAutoRepaint = true;
}

TCustomTeePanel::~TCustomTeePanel()
{
    // Switched off first, so that a change notification sent while the parts are freed returns
    // from Invalidate before it reaches the canvas or the window.
    FAutoRepaint = false;
    FCanvas3D.reset();
    FBorder.reset();
    FShadow.reset();
    FView3DOptions.reset();
    FPanning.reset();
    FListeners.reset();
}

void TCustomTeePanel::Publish(TPublisher<TCustomTeePanel>& p)
{
    p.Property("Border", &TCustomTeePanel::GetBorder, &TCustomTeePanel::SetBorder);
    p.Property("BorderRound", &TCustomTeePanel::GetBorderRound, &TCustomTeePanel::SetBorderRound)
        .Default(0);
    // Read for old form texts, never written; it hides the platform panel's
    // property of that name.
    p.Property("BorderStyle", &TCustomTeePanel::GetTheBorderStyle,
               &TCustomTeePanel::SetTheBorderStyle)
        .Stored(false);
    // The margin defaults must equal the {3, 4, 3, 4} set in the constructor: a margin left out of
    // the form text keeps the value the constructor gave it.
    p.Property("MarginLeft", &TCustomTeePanel::GetMarginLeft, &TCustomTeePanel::SetMarginLeft)
        .Default(3);
    p.Property("MarginTop", &TCustomTeePanel::GetMarginTop, &TCustomTeePanel::SetMarginTop)
        .Default(4);
    p.Property("MarginRight", &TCustomTeePanel::GetMarginRight, &TCustomTeePanel::SetMarginRight)
        .Default(3);
    p.Property("MarginBottom", &TCustomTeePanel::GetMarginBottom,
               &TCustomTeePanel::SetMarginBottom)
        .Default(4);
    p.Property("MarginUnits", &TCustomTeePanel::GetMarginUnits, &TCustomTeePanel::SetMarginUnits)
        .Default(muPercent);
    p.Property("Monochrome", &TCustomTeePanel::GetMonochrome, &TCustomTeePanel::SetMonochrome)
        .Default(false);
    p.Property("PrintProportional", &TCustomTeePanel::GetPrintProportional,
               &TCustomTeePanel::SetPrintProportional)
        .Default(true);
    p.Property("Shadow", &TCustomTeePanel::GetShadow, &TCustomTeePanel::SetShadow);
    p.Property("View3D", &TCustomTeePanel::GetView3D, &TCustomTeePanel::SetView3D).Default(true);
    p.Property("View3DOptions", &TCustomTeePanel::GetView3DOptions,
               &TCustomTeePanel::SetView3DOptions);
    STATION_EVENT(p, OnBeforePrint);
}

void TCustomTeePanel::Assign(TPersistent* Source)
{
    auto* panel = dynamic_cast<TCustomTeePanel*>(Source);
    if (!panel) {
        TCustomPanelNoCaption::Assign(Source);
        return;
    }
    // Sub-objects are copied by value, so each panel keeps its own border, shadow and 3D options.
    FBorder->Assign(panel->FBorder.get());
    SetBorderRound(panel->FBorderRound);
    SetBufferedDisplay(panel->GetBufferedDisplay());
    FPrintMargins = panel->FPrintMargins;
    FPrintProportional = panel->FPrintProportional;
    FPrintResolution = panel->FPrintResolution;
    FMargins = panel->FMargins;
    FMarginUnits = panel->FMarginUnits;
    SetMonochrome(panel->GetMonochrome());
    FShadow->Assign(panel->FShadow.get());
    // Set directly and not through SetView3D, so listeners get no 3D event from an Assign.
    FView3D = panel->FView3D;
    FView3DOptions->Assign(panel->FView3DOptions.get());
    SetColor(panel->GetColor());
}

void TCustomTeePanel::Loaded()
{
    TCustomPanelNoCaption::Loaded();
    // The form text may have set another cursor since construction, and this is the one
    // CMMouseLeave goes back to. The rounding that SetBorderRound and Resize put off during
    // loading is done here, once.
    FSavedCursor = GetCursor();
    if (FBorderRound > 0)
        SetControlRounded();
}

// ---- TCustomTeePanel: setters ----------------------------------------------------------

void TCustomTeePanel::Invalidate()
{
    if (!FAutoRepaint)
        return;
    // The canvas has to be told as well, since Paint first asks it to show its kept bitmap again.
    if (FCanvas3D)
        FCanvas3D->Invalidate();
    TCustomPanelNoCaption::Invalidate();
}

void TCustomTeePanel::CanvasChanged(TObject*)
{
    Invalidate();
}

// This setter and the four like it take the field by reference; an equal value neither writes nor
// repaints.
void TCustomTeePanel::SetBooleanProperty(bool& Variable, bool Value)
{
    if (Variable == Value)
        return;
    Variable = Value;
    Invalidate();
}

void TCustomTeePanel::SetColorProperty(TColor& Variable, TColor Value)
{
    if (Variable == Value)
        return;
    Variable = Value;
    Invalidate();
}

void TCustomTeePanel::SetDoubleProperty(double& Variable, double Value)
{
    // Compared exactly, without a tolerance: a difference in the last bit counts as a change, and
    // NaN repaints each time because it is unequal to itself.
    if (Variable == Value)
        return;
    Variable = Value;
    Invalidate();
}

void TCustomTeePanel::SetIntegerProperty(Integer& Variable, Integer Value)
{
    if (Variable == Value)
        return;
    Variable = Value;
    Invalidate();
}

void TCustomTeePanel::SetStringProperty(String& Variable, const String& Value)
{
    if (Variable == Value)
        return;
    Variable = Value;
    Invalidate();
}

void TCustomTeePanel::SetView3DOptions(TView3DOptions* Value)
{
    FView3DOptions->Assign(Value);
}

void TCustomTeePanel::SetView3D(bool Value)
{
    // Tested here although SetBooleanProperty tests too, because otherwise setting the same value
    // would still broadcast. Listeners run after the field has changed, so they read the new
    // state.
    if (FView3D == Value)
        return;
    SetBooleanProperty(FView3D, Value);
    TTeeView3DEvent event;
    BroadcastTeeEvent(&event);
}

bool TCustomTeePanel::GetBufferedDisplay() const
{
    return FCanvas3D->GetUseBuffer();
}

void TCustomTeePanel::SetBufferedDisplay(bool Value)
{
    FCanvas3D->SetUseBuffer(Value);
}

bool TCustomTeePanel::GetMonochrome() const
{
    return FCanvas3D->GetMonochrome();
}

void TCustomTeePanel::SetMonochrome(bool Value)
{
    FCanvas3D->SetMonochrome(Value);
}

void TCustomTeePanel::SetBorder(TChartHiddenPen* Value)
{
    FBorder->Assign(Value);
}

void TCustomTeePanel::SetBorderRound(Integer Value)
{
    if (FBorderRound == Value)
        return;
    FBorderRound = Value;
    // While loading, the size may still change; Loaded applies the rounding afterwards.
    if (!GetComponentState().Contains(csLoading))
        SetControlRounded();
}

TFormBorderStyle TCustomTeePanel::GetTheBorderStyle() const
{
    return FBorder->GetVisible() ? bsSingle : bsNone;
}

void TCustomTeePanel::SetTheBorderStyle(TFormBorderStyle Value)
{
    // Only bsSingle shows the border; another style hides it.
    FBorder->SetVisible(Value == bsSingle);
}

void TCustomTeePanel::SetShadow(TTeeShadow* Value)
{
    FShadow->Assign(Value);
}

void TCustomTeePanel::SetMargin(Integer Index, Integer Value)
{
    // Index must be 0 to 3, for left, top, right and bottom, the order CalcChartRect reads them
    // in.
    SetIntegerProperty(FMargins[static_cast<std::size_t>(Index)], Value);
}

void TCustomTeePanel::SetMarginUnits(TTeeUnits Value)
{
    if (FMarginUnits == Value)
        return;
    FMarginUnits = Value;
    Invalidate();
}

TRect TCustomTeePanel::GetPrintMargins() const
{
    return TRect{FPrintMargins[0], FPrintMargins[1], FPrintMargins[2], FPrintMargins[3]};
}

void TCustomTeePanel::SetPrintMargins(const TRect& Value)
{
    FPrintMargins = {Value.Left, Value.Top, Value.Right, Value.Bottom};
}

TRect TCustomTeePanel::GetRectangle()
{
    // The client rectangle needs a window, and a panel without a parent cannot create one, so its
    // own size stands in.
    if (GetParent())
        return GetClientRect();
    return TRect{0, 0, GetWidth(), GetHeight()};
}

TPoint TCustomTeePanel::GetCursorPos()
{
    POINT p{};
    ::GetCursorPos(&p);
    return ScreenToClient(p);
}

void TCustomTeePanel::SetBrushCanvas(TColor Color, TChartBrush* Brush, TColor BackColor)
{
    // A pattern in the background's own colour would be invisible, so it is drawn in black, or in
    // white on a black background. Red on red becomes black on red; a solid brush keeps its
    // colour.
    if (Brush->GetStyle() != bsSolid && Color == BackColor)
        Color = BackColor == clBlack ? clWhite : clBlack;
    FCanvas3D->AssignBrush(Brush, Color, BackColor);
}

bool TCustomTeePanel::CanClip()
{
    if (FCanvas3D->GetSupportsFullRotation())
        return false;
    const bool metafiling = FCanvas3D->GetDrawingToMetafile();
    // Drawing to the screen always clips here. When printing and metafiling apply together, one of
    // the two switches is enough.
    return (!FPrinting && !metafiling) || (FPrinting && TeeClipWhenPrinting) ||
           (metafiling && TeeClipWhenMetafiling);
}

bool TCustomTeePanel::IsScreenHighColor()
{
    if (FCanvas3D->GetSupportsFullRotation())
        return true;
    const HDC dc = FCanvas3D->GetHandle();
    // Colour depth is bits per pixel times planes: 8 x 1 is too low, 16 x 1 passes.
    return GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES) >= 15;
}

void TCustomTeePanel::SetInternalCanvas(TCanvas3D* NewCanvas)
{
    if (!NewCanvas)
        return;
    // Ownership passes to the panel at once, so if a later step raises, the new canvas is freed
    // and the old one stays in use.
    std::unique_ptr<TCanvas3D> owned(NewCanvas);
    NewCanvas->SetCanvas(GetCanvas());
    if (FCanvas3D) {
        // Repaints stay off while the settings move, also when that raises.
        struct TRestore {
            TCustomTeePanel* Panel;
            bool Saved;
            ~TRestore() { Panel->FAutoRepaint = Saved; }
        } restore{this, FAutoRepaint};
        FAutoRepaint = false;
        // The old canvas must still exist here, as its settings are copied; the move below then
        // frees it.
        NewCanvas->Assign(FCanvas3D.get());
    }
    FCanvas3D = std::move(owned);
    // The flag has its former value again by now, so a swap made while repaints were off stays
    // quiet.
    if (FAutoRepaint)
        Invalidate();
}

// ---- TCustomTeePanel: drawing ------------------------------------------------------------

void TCustomTeePanel::Paint()
{
    // The window is not repainted while the panel is printing, so a paint message cannot disturb
    // the canvas in use.
    if (FPrinting)
        return;
    if (!FCanvas3D->ReDrawBitmap())
        Draw();
}

void TCustomTeePanel::Draw()
{
    Draw(GetCanvas(), GetClientRect());
}

void TCustomTeePanel::Draw(TCanvas* Canvas, const TRect& R)
{
    // The order matters: CalcChartRect works from the bounds returned here, ReCalcWidthHeight
    // corrects its result, and InternalDraw then finds the size and centre ready. ShowImage comes
    // last because it puts the finished picture on the target.
    FChartBounds = FCanvas3D->InitWindow(Canvas, FView3DOptions.get(), GetColor(), FView3D, R);
    CalcChartRect();
    ReCalcWidthHeight();
    InternalDraw(FChartBounds);
    FCanvas3D->ShowImage(Canvas, GetCanvas(), R);
}

void TCustomTeePanel::InternalDraw(const TRect&) {}

// The chart bounds less the frame (border and bevels), the margins and the
// shadow. Percent margins multiply, then divide truncating.
void TCustomTeePanel::CalcChartRect()
{
    const Integer w = FChartBounds.Right - FChartBounds.Left;
    const Integer h = FChartBounds.Bottom - FChartBounds.Top;
    Integer frame = GetBorderWidth();
    if (GetBevelInner() != bvNone)
        frame += GetBevelWidth();
    if (GetBevelOuter() != bvNone)
        frame += GetBevelWidth();
    if (FBorder->GetVisible())
        frame += FBorder->GetWidth();
    const auto pixels = [&](Integer Margin, Integer Extent) {
        // With the default margins a 400 by 250 panel loses 400 * 3 / 100 = 12 pixels left and
        // right and 250 * 4 / 100 = 10 at top and bottom. The product is taken in 64 bits so that
        // it cannot overflow.
        return FMarginUnits == muPercent
                   ? static_cast<Integer>(static_cast<Int64>(Margin) * Extent / 100)
                   : Margin;
    };
    FChartRect = TRect{FChartBounds.Left + pixels(FMargins[0], w) + frame,
                       FChartBounds.Top + pixels(FMargins[1], h) + frame,
                       FChartBounds.Right - frame - pixels(FMargins[2], w),
                       FChartBounds.Bottom - frame - pixels(FMargins[3], h)};
    // Twice the shadow's size comes off the right and bottom only, so a size of 4 takes 8 pixels.
    if (FShadow->GetVisible()) {
        FChartRect.Right -= 2 * FShadow->GetHorizSize();
        FChartRect.Bottom -= 2 * FShadow->GetVertSize();
    }
}

void TCustomTeePanel::ReCalcWidthHeight()
{
    TRect& r = FChartRect;
    r.Left = Max(r.Left, FChartBounds.Left);
    r.Top = Max(r.Top, FChartBounds.Top);
    // Large margins can make the sides cross or meet. Crossed sides leave one pixel: 50 and 40
    // become 50 and 51. Sides that meet take the panel's full width, so 50 and 50 in a panel 400
    // wide become 50 and 450. Top and bottom work the same way.
    if (r.Left > r.Right)
        r.Right = r.Left + 1;
    else if (r.Left == r.Right)
        r.Right = r.Left + GetWidth();
    if (r.Top > r.Bottom)
        r.Bottom = r.Top + 1;
    else if (r.Top == r.Bottom)
        r.Bottom = r.Top + GetHeight();
    FChartWidth = r.Right - r.Left;
    FChartHeight = r.Bottom - r.Top;
    RectCenter(r, FChartXCenter, FChartYCenter);
}

// ---- TCustomTeePanel: frame ----------------------------------------------------------------

void TCustomTeePanel::DrawPanelBevels(const TRect& R)
{
    // The copy shrinks from the outside in: border, outer bevel, border width, inner bevel. These
    // are the parts CalcChartRect adds up as the frame, so a new part has to be added in both
    // places.
    TRect r = R;
    TCanvas3D* canvas = FCanvas3D.get();
    canvas->FrontPlaneBegin();
    canvas->GetBrush()->SetStyle(bsClear);
    if (FBorder->GetVisible()) {
        Integer inset = 1;
        if (!FBorder->GetSmallDots()) {
            // A wide pen is centred on its line, so the rectangle moves in to keep the stroke
            // inside. With a width of 4, w is 3 and half is 1: left and top move by 2, right and
            // bottom by 1. The inset of 1 becomes 2 for a square border. A width of 1 moves
            // nothing and ends with an inset of 1.
            const Integer w = FBorder->GetWidth() - 1;
            if (w > 0) {
                const Integer half = w / 2;
                r.Left += half + (w % 2);
                r.Top += half + (w % 2);
                r.Right -= half;
                r.Bottom -= half;
                inset = half;
            } else
                inset = w;
        }
        canvas->AssignVisiblePen(FBorder.get());
        if (FBorderRound > 0) {
            --r.Right;
            --r.Bottom;
            canvas->RoundRect(r, FBorderRound, FBorderRound);
        } else {
            canvas->Rectangle(r);
            if (!FBorder->GetSmallDots())
                ++inset;
        }
        InflateRect(&r, -inset, -inset);
    }
    if (!FPrinting || PrintTeePanel) {
        // The border has left its own style and width on the canvas pen, which a rounded bevel
        // would otherwise be drawn with.
        TPen* pen = canvas->GetPen();
        pen->SetStyle(psSolid);
        pen->SetWidth(1);
        pen->SetMode(pmCopy);
        DrawBevel(canvas, GetBevelOuter(), r, FBorderRound, GetBevelWidth());
        // A band in the panel's own colour, which separates the two bevels.
        if (GetBorderWidth() > 0)
            canvas->Frame3D(r, GetColor(), GetColor(), GetBorderWidth());
        DrawBevel(canvas, GetBevelInner(), r, FBorderRound, GetBevelWidth());
    }
    canvas->FrontPlaneEnd();
}

void TCustomTeePanel::SetControlRounded()
{
    // GetHandle may create the window and SetWindowRgn may send it size messages, both of which
    // can lead back here through Resize; the flag ends such a nested call. Without a parent there
    // is no window to shape.
    if (FRoundingNow || !GetParent())
        return;
    FRoundingNow = true;
    struct TRestore {
        bool& Flag;
        ~TRestore() { Flag = false; }
    } restore{FRoundingNow};
    const HWND window = GetHandle();
    // A null region makes the window rectangular again. A region that is set belongs to the system
    // afterwards, so it is not deleted here.
    if (FBorderRound <= 0)
        SetWindowRgn(window, nullptr, TRUE);
    else
        SetWindowRgn(window,
                     CreateRoundRectRgn(0, 0, GetWidth(), GetHeight(), FBorderRound, FBorderRound),
                     TRUE);
}

void TCustomTeePanel::Resize()
{
    TCustomPanelNoCaption::Resize();
    // The region was made for the old size and does not grow with the window.
    if (!GetComponentState().Contains(csLoading) && FBorderRound > 0)
        SetControlRounded();
}

// ---- TCustomTeePanel: listeners and mouse --------------------------------------------------

void TCustomTeePanel::RemoveListener(ITeeEventListener* Listener)
{
    // A listener may sign off while the panel is being destroyed, after the list is gone.
    if (FListeners)
        FListeners->Remove(Listener);
}

TTeeEvent* TCustomTeePanel::BroadcastTeeEvent(TTeeEvent* Event)
{
    if (GetComponentState().Contains(csDestroying) || !FListeners)
        return Event;
    Event->Sender = this;
    const bool mouse = dynamic_cast<TTeeMouseEvent*>(Event) != nullptr;
    // The count is read again each turn: listeners may come and go on the way.
    for (Integer i = 0; i < FListeners->Count(); ++i) {
        FListeners->Get(i)->TeeEvent(Event);
        // A listener can set FCancelMouse to keep a mouse event from those after it; other events
        // reach the whole list.
        if (mouse && FCancelMouse)
            break;
    }
    return Event;
}

void TCustomTeePanel::BroadcastMouseEvent(TTeeMouseEventKind Kind, TMouseButton Button,
                                          TShiftState Shift, Integer X, Integer Y)
{
    if (!FListeners || FListeners->Count() == 0)
        return;
    // The event lives on the stack, so a listener must not keep the pointer after TeeEvent
    // returns.
    TTeeMouseEvent event;
    event.Event = Kind;
    event.Button = Button;
    event.Shift = Shift;
    event.X = X;
    event.Y = Y;
    BroadcastTeeEvent(&event);
}

void TCustomTeePanel::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // Cleared before the inherited call, so that a cancel set by the OnMouseDown handler still
    // counts in the broadcast. The first listener is told even then, because the flag is tested
    // after each call.
    FCancelMouse = false;
    TCustomPanelNoCaption::MouseDown(Button, Shift, X, Y);
    BroadcastMouseEvent(meDown, Button, Shift, X, Y);
}

void TCustomTeePanel::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // The flag is not cleared here: a cancel set since the last press, move or double click still
    // holds and ends the broadcast after the first listener.
    TCustomPanelNoCaption::MouseUp(Button, Shift, X, Y);
    BroadcastMouseEvent(meUp, Button, Shift, X, Y);
}

void TCustomTeePanel::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    FCancelMouse = false;
    TCustomPanelNoCaption::MouseMove(Shift, X, Y);
    // A move has no button of its own, so mbLeft only fills the field; Shift tells which buttons
    // are down.
    if (FListeners->Count() > 0 && !GetComponentState().Contains(csDesigning))
        BroadcastMouseEvent(meMove, mbLeft, Shift, X, Y);
}

void TCustomTeePanel::DblClick()
{
    FCancelMouse = false;
    TCustomPanelNoCaption::DblClick();
    // Abort raises the silent exception, which ends the handling of the double click without an
    // error message.
    if (FCancelMouse)
        Abort();
}

// ---- TCustomTeePanel: messages ---------------------------------------------------------------

void TCustomTeePanel::CMMouseLeave(TMessage& Message)
{
    SetCursor(FSavedCursor);
    // A pan cannot go on once the mouse has left the panel.
    FPanning->Active = false;
    inherited::CMMouseLeave(Message);
}

void TCustomTeePanel::CMSysColorChange(TMessage& Message)
{
    inherited::CMSysColorChange(Message);
    // The kept bitmap still shows the old system colours, so it has to be drawn anew.
    Invalidate();
}

void TCustomTeePanel::WMEraseBkgnd(TWMEraseBkgnd& Message)
{
    if (TeeEraseBack)
        inherited::WMEraseBkgnd(Message);
    // A result of 1 tells the system that the background is done; Draw covers it, and erasing
    // first would flicker.
    Message.Result = 1;
}

void TCustomTeePanel::WMGetDlgCode(TWMGetDlgCode& Message)
{
    // The inherited answer comes first, since the next line adds to its bits. The added one sends
    // arrow keys to the panel, where the dialog would otherwise use them to move the focus.
    STATION_INHERITED_MESSAGE(Message);
    Message.Result |= DLGC_WANTARROWS;
}

void TCustomTeePanel::CreateParams(TCreateParams& Params)
{
    TCustomPanelNoCaption::CreateParams(Params);
    // With no colour the panel lets what lies behind it show, and this style makes the siblings
    // beneath it paint first.
    if (GetColor() == clNone)
        Params.ExStyle |= WS_EX_TRANSPARENT;
    // The next InitWindow takes the 3D options again. Sizing asks for the
    // parameters before the constructor has made the canvas.
    if (FCanvas3D)
        FCanvas3D->SetView3DOptions(nullptr);
}
