/*
 * Backs the form and harness tests with a control that records the input it gets and forms that
 * record their events. In the control, arrow keys and scroll messages both end in SetPosition,
 * which clamps the value, updates the scroll bar and asks for a repaint. The described forms load
 * themselves in their constructors, and their Publish methods name the fields and handlers. Tests
 * read the public lists and counters afterwards, and set the two flags that steer closing.
 */
#include "FormsTestSupport.h"

#include "platform/graphics/Canvas.h"
#include "platform/graphics/GraphicsTools.h"

#include <algorithm>

// ---- TProbeView ------------------------------------------------------------------

STATION_MESSAGE_MAP_BEGIN(TProbeView)
STATION_MESSAGE(WM_GETDLGCODE, WMGetDlgCode)
STATION_MESSAGE(WM_HSCROLL, WMHScroll)
STATION_MESSAGE_MAP_END

TProbeView::TProbeView(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetBounds(0, 0, 120, 60);
    SetTabStop(true);
}

void TProbeView::Publish(TPublisher<TProbeView>& p)
{
    // Equal to the initial value of FPosition; the two have to change together.
    STATION_PROPERTY(p, Position).Default(0);
}

void TProbeView::CreateParams(TCreateParams& Params)
{
    TCustomControl::CreateParams(Params);
    // Added after the base call, so that it extends the style set there instead of being
    // overwritten by it.
    Params.Style |= WS_HSCROLL;
}

void TProbeView::CreateWnd()
{
    TCustomControl::CreateWnd();
    // A position set before the window existed was only stored, since SetPosition leaves the bar
    // alone without a handle; the new bar catches up here.
    UpdateScrollBar();
}

void TProbeView::SetPosition(Integer Value)
{
    // Callers pass unchecked steps: a page right from 95 asks for 105 and gets 100. A step past
    // either end therefore counts as no change and repaints nothing.
    Value = std::clamp(Value, 0, 100);
    if (Value == FPosition)
        return;
    FPosition = Value;
    if (HandleAllocated())
        UpdateScrollBar();
    Invalidate();
}

void TProbeView::UpdateScrollBar()
{
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    info.nMin = 0;
    info.nMax = 109; // a page of 10 leaves 0 .. 100 to the thumb
    info.nPage = 10;
    info.nPos = FPosition;
    SetScrollInfo(GetHandle(), SB_HORZ, &info, TRUE);
}

void TProbeView::Paint()
{
    ++Paints;
    TCanvas* canvas = GetCanvas();
    canvas->GetBrush()->SetColor(clWhite);
    canvas->FillRect(GetClientRect());
    canvas->GetBrush()->SetColor(clRed);
    // Position 25 gives a right edge of 51, so columns 0 to 50 are red; position 0 still shows one
    // column.
    canvas->FillRect(Rect(0, 0, BarRight(FPosition), GetClientRect().Bottom));
}

void TProbeView::KeyDown(Word& Key, TShiftState Shift)
{
    // Recorded before the base call, which takes Key by reference and may change it.
    KeysDown.push_back(Key);
    if (Key == VK_RIGHT)
        SetPosition(FPosition + 1);
    else if (Key == VK_LEFT)
        SetPosition(FPosition - 1);
    TCustomControl::KeyDown(Key, Shift);
}

void TProbeView::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (CanFocus())
        SetFocus();
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TProbeView::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    // Only the left button counts here: a drag with another button leaves Moves empty.
    if (Shift.Contains(ssLeft))
        Moves.push_back(TPoint{X, Y});
    TCustomControl::MouseMove(Shift, X, Y);
}

void TProbeView::WMGetDlgCode(TWMGetDlgCode& Message)
{
    // Without this answer the arrow keys could be taken for moving the focus and never reach
    // KeyDown. Tab is not claimed.
    Message.Result = DLGC_WANTARROWS;
}

void TProbeView::WMHScroll(TWMHScroll& Message)
{
    const Integer code = Message.ScrollCode;
    // Recorded ahead of the switch, so codes that move nothing, such as SB_ENDSCROLL, are listed
    // too.
    ScrollCodes.push_back(code);
    switch (code) {
    case SB_LINELEFT:
        SetPosition(FPosition - 1);
        break;
    case SB_LINERIGHT:
        SetPosition(FPosition + 1);
        break;
    case SB_PAGELEFT:
        SetPosition(FPosition - 10);
        break;
    case SB_PAGERIGHT:
        SetPosition(FPosition + 10);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        // The thumb messages carry an absolute position; the other cases step from the current
        // one.
        SetPosition(Message.Pos);
        break;
    default:
        break;
    }
}

// ---- TProbeDialog ---------------------------------------------------------------------

TProbeDialog::TProbeDialog(TComponent* AOwner) : TForm(AOwner)
{
    // Runs after the member initialisers, so a Probe set while loading is not reset to null.
    LoadFormDescription();
}

void TProbeDialog::Publish(TPublisher<TProbeDialog>& p)
{
    STATION_FIELD(p, Probe);
    STATION_METHOD(p, FormCreate);
    STATION_METHOD(p, FormShow);
    STATION_METHOD(p, FormActivate);
    STATION_METHOD(p, FormDeactivate);
    STATION_METHOD(p, FormHide);
    STATION_METHOD(p, FormCloseQuery);
    STATION_METHOD(p, FormClose);
    STATION_METHOD(p, FormKeyDown);
}

void TProbeDialog::FormCreate(TObject*)
{
    Events.push_back("create");
}

void TProbeDialog::FormShow(TObject*)
{
    Events.push_back("show");
}

void TProbeDialog::FormActivate(TObject*)
{
    Events.push_back("activate");
}

void TProbeDialog::FormDeactivate(TObject*)
{
    Events.push_back("deactivate");
}

void TProbeDialog::FormHide(TObject*)
{
    Events.push_back("hide");
}

void TProbeDialog::FormCloseQuery(TObject*, bool& CanClose)
{
    Events.push_back("closequery");
    // The entry is already made, so a refused close shows in Events as well.
    CanClose = AllowClose;
}

void TProbeDialog::FormClose(TObject*, TCloseAction&)
{
    // Recorded before the throw, so the list shows that the handler ran even when it raises.
    Events.push_back("close");
    if (FailClose)
        throw EConvertError("'x' is not a valid integer value");
}

void TProbeDialog::FormKeyDown(TObject*, Word& Key, TShiftState)
{
    if (Key == VK_RETURN)
        SetModalResult(mrOk);
    else if (Key == VK_ESCAPE)
        SetModalResult(mrCancel);
}

// ---- TModalHostForm ---------------------------------------------------------------------

TModalHostForm::TModalHostForm(TComponent* AOwner) : TForm(AOwner)
{
    LoadFormDescription();
}

void TModalHostForm::Publish(TPublisher<TModalHostForm>& p)
{
    STATION_FIELD(p, Ticker);
    STATION_METHOD(p, TickerTimer);
    STATION_METHOD(p, FormKeyDown);
}

void TModalHostForm::TickerTimer(TObject*)
{
    ++Ticks;
}

void TModalHostForm::FormKeyDown(TObject*, Word& Key, TShiftState)
{
    if (Key != VK_F2)
        return;
    // The same dialog is shown each time, so its Events and flags carry over from one showing to
    // the next.
    if (!Dialog)
        Dialog = new TProbeDialog(this);
    // ShowModal returns once the dialog has ended, so Results has no entry for a dialog that is
    // still open.
    Results.push_back(Dialog->ShowModal());
}

// ---- Scaled forms -------------------------------------------------------------------------

TScaledForm::TScaledForm(TComponent* AOwner) : TForm(AOwner)
{
    LoadFormDescription();
}

void TScaledForm::Publish(TPublisher<TScaledForm>& p)
{
    STATION_FIELD(p, Probe);
}

TUnscaledForm::TUnscaledForm(TComponent* AOwner) : TForm(AOwner)
{
    LoadFormDescription();
}

void TUnscaledForm::Publish(TPublisher<TUnscaledForm>& p)
{
    STATION_FIELD(p, Probe);
}

TMissingForm::TMissingForm(TComponent* AOwner) : TForm(AOwner)
{
    LoadFormDescription();
}
