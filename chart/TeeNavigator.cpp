/*
 * Sends a mouse press, a held press and the space bar down one path: the button's Click reaches
 * ClickHandler, which hands the button's kind to the virtual BtnClick, and that refreshes the
 * enabled states before raising OnButtonClicked. Mouse, keyboard and painting share
 * FFocusedButton: BtnMouseDown and KeyDown move it, and TTeeNavButton::Paint reads it back through
 * the parent. SetSize does the layout, called from SetBounds while there is no window and from
 * CheckSize on WM_SIZE and after loading.
 */
#include "chart/TeeNavigator.h"

#include "chart/TeeProcs/Routines.h"
#include "chart/Teeconst.h"
#include "platform/controls/WinUserConsts.h"
#include "platform/graphics/Canvas.h"

namespace {

// Indexed by the value of TTeeNavigateBtn, so the order must match that enum: 4 gives the resource
// name TeeNav_Insert.
const char* const ButtonNames[] = {"First", "Prior", "Next", "Last", "Insert",
                                   "Delete", "Edit", "Post", "Cancel"};

TCustomTeeNavigator* NavigatorOf(TControl* Button)
{
    return dynamic_cast<TCustomTeeNavigator*>(Button->GetParent());
}

} // namespace

// ---- TTeeNavButton -------------------------------------------------------------------------------

void TTeeNavButton::Paint()
{
    TSpeedButton::Paint();
    TCustomTeeNavigator* navigator = NavigatorOf(this);
    if (!navigator || !navigator->Focused() || navigator->GetFocusedButton() != FButtonKind)
        return;
    TRect r{3, 3, GetWidth() - 3, GetHeight() - 3};
    if (FState == bsDown)
        OffsetRect(&r, 1, 1);
    GetCanvas()->DrawFocusRect(r);
}

// Starts the auto-repeat. Switching the timer off and on around the new interval gives a full 400
// ms first wait, even if an earlier hold left the interval at 100.
void TTeeNavButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TSpeedButton::MouseDown(Button, Shift, X, Y);
    if (!FRepeatTimer) {
        FRepeatTimer = new TTimer(this);
        FRepeatTimer->OnTimer = TNotifyEvent(this, &TTeeNavButton::TimerExpired);
    }
    FRepeatTimer->SetEnabled(false);
    FRepeatTimer->SetInterval(400);
    FRepeatTimer->SetEnabled(true);
}

void TTeeNavButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TSpeedButton::MouseUp(Button, Shift, X, Y);
    if (FRepeatTimer)
        FRepeatTimer->SetEnabled(false);
}

// After the first tick the interval drops to 100 ms, so a held button clicks at about 400, 500 and
// 600 ms. A tick that finds the button not down is skipped without stopping the timer, so clicking
// resumes if it goes down again.
void TTeeNavButton::TimerExpired(TObject*)
{
    FRepeatTimer->SetInterval(100);
    if (FState != bsDown || !GetMouseCapture())
        return;
    try {
        Click();
    } catch (...) {
        // A failing click ends the repeat; otherwise the same error could come back every 100 ms.
        FRepeatTimer->SetEnabled(false);
        throw;
    }
}

// ---- TCustomTeeNavigator -----------------------------------------------------------------------------

STATION_MESSAGE_MAP_BEGIN(TCustomTeeNavigator)
STATION_MESSAGE(WM_SIZE, WMSize)
STATION_MESSAGE(WM_SETFOCUS, WMSetFocus)
STATION_MESSAGE(WM_KILLFOCUS, WMKillFocus)
STATION_MESSAGE(WM_GETDLGCODE, WMGetDlgCode)
STATION_MESSAGE(CM_ENABLEDCHANGED, CMEnabledChanged)
STATION_MESSAGE_MAP_END

TCustomTeeNavigator::TCustomTeeNavigator(TComponent* AOwner) : TCustomPanelNoCaption(AOwner)
{
    TControlStyle style = GetControlStyle();
    style -= TControlStyle{csAcceptsControls, csSetCaption};
    style += csOpaque;
    SetControlStyle(style);
    // InitHints reads this list and writes to the buttons, so both must exist before it runs.
    FCustomHints = std::make_unique<TStringList>();
    FCustomHints->OnChange = [this](TObject* Sender) { HintsChanged(Sender); };
    InitButtons();
    InitHints();
    SetBevelInner(bvNone);
    SetBevelOuter(bvNone);
    // No window yet: the layout fits the buttons, so 241 becomes 4 x 60.
    SetBounds(GetLeft(), GetTop(), 241, 25);
    FFocusedButton = nbFirst;
    SetFullRepaint(false);
}

TCustomTeeNavigator::~TCustomTeeNavigator()
{
    // The handler captures this object, so it is cut before the members go. SetPanel then runs
    // this class's version, as virtual calls do in a destructor, and leaves the panel's listeners.
    FCustomHints->OnChange = nullptr;
    SetPanel(nullptr);
}

// The navigator owns the buttons as components, so FButtons holds plain pointers that nothing here
// deletes. They start disabled until an EnableButtons override switches them on, and their
// positions are provisional until SetSize runs.
void TCustomTeeNavigator::InitButtons()
{
    FMinButtonWidth = 20;
    FMinButtonHeight = 18;
    Integer x = 0;
    for (Integer i = 0; i < 9; ++i) {
        auto* button = new TTeeNavButton(this);
        button->SetFlat(true);
        button->SetButtonKind(static_cast<TTeeNavigateBtn>(i));
        button->SetVisible(true);
        button->SetEnabled(false);
        button->SetBounds(x, 0, FMinButtonWidth, FMinButtonHeight);
        x += FMinButtonWidth;
        TeeLoadBitmap(button->GetGlyph(), String("TeeNav_") + ButtonNames[i], String());
        button->SetNumGlyphs(2);
        button->OnClick = TNotifyEvent(this, &TCustomTeeNavigator::ClickHandler);
        button->OnMouseDown = TMouseEvent(this, &TCustomTeeNavigator::BtnMouseDown);
        button->SetParent(this);
        FButtons[static_cast<std::size_t>(i)] = button;
    }
    for (Integer i = nbInsert; i <= nbCancel; ++i)
        FButtons[static_cast<std::size_t>(i)]->SetVisible(false);
}

TStringList* TCustomTeeNavigator::GetDefaultHints()
{
    if (!FDefaultHints)
        FDefaultHints = std::make_unique<TStringList>();
    return FDefaultHints.get();
}

// Sets the defaults first and then lays non-empty custom hints over them, so a blank custom line
// falls back to the default. Custom lines past the ninth are ignored.
void TCustomTeeNavigator::InitHints()
{
    const String* const texts[] = {&TeeMsg_First,  &TeeMsg_Prior, &TeeMsg_Next,
                                   &TeeMsg_Last,   &TeeMsg_Insert, &TeeMsg_Delete,
                                   &TeeMsg_Edit,   &TeeMsg_Post,  &TeeMsg_Cancel};
    TStringList* hints = GetDefaultHints();
    hints->Clear();
    for (Integer i = 0; i < 9; ++i) {
        hints->Add(*texts[i]);
        FButtons[static_cast<std::size_t>(i)]->SetHint(*texts[i]);
    }
    const Integer custom = std::min(FCustomHints->GetCount(), 9);
    for (Integer j = 0; j < custom; ++j)
        if (!FCustomHints->Get(j).empty())
            FButtons[static_cast<std::size_t>(j)]->SetHint(FCustomHints->Get(j));
}

void TCustomTeeNavigator::HintsChanged(TObject*)
{
    InitHints();
}

void TCustomTeeNavigator::SetCustomHints(TStrings* Value)
{
    FCustomHints->Assign(Value);
}

void TCustomTeeNavigator::SetSize(Integer& W, Integer& H)
{
    if (GetComponentState().Contains(csLoading) || !FButtons[0])
        return;
    Integer count = 0;
    for (TTeeNavButton* button : FButtons)
        count += button->GetVisible();
    if (count == 0)
        count = 1;
    W = std::max(W, count * FMinButtonWidth);
    H = std::max(H, FMinButtonHeight);
    const Integer buttonHeight = GetBorderStyle() == bsSingle ? H - 4 : H;
    FButtonWidth = W / count;
    if (GetAlign() == alNone)
        W = count * FButtonWidth;
    const Integer space = W - count * FButtonWidth;
    // Spreads the spare pixels by carrying an error term. For an aligned bar with W 103 and 4
    // buttons, the width is 25 and space 3; t starts at 2 and runs 3, 0, 1, 2, so the widths are
    // 26, 25, 26 and 26, which add up to 103.
    Integer t = count / 2;
    Integer x = 0;
    for (TTeeNavButton* button : FButtons) {
        if (!button->GetVisible()) {
            button->SetBounds(GetWidth() + 1, 0, FButtonWidth, GetHeight());
            continue;
        }
        Integer extra = 0;
        if (space != 0) {
            t -= space;
            if (t < 0) {
                t += count;
                extra = 1;
            }
        }
        button->SetBounds(x, 0, FButtonWidth + extra, buttonHeight);
        x += FButtonWidth + extra;
    }
}

void TCustomTeeNavigator::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    if (!HandleAllocated())
        SetSize(AWidth, AHeight);
    TCustomPanelNoCaption::SetBounds(ALeft, ATop, AWidth, AHeight);
}

// Goes to the inherited SetBounds, and only if SetSize changed something, so a WM_SIZE that
// follows finds a size that already fits.
void TCustomTeeNavigator::CheckSize()
{
    Integer w = GetWidth();
    Integer h = GetHeight();
    SetSize(w, h);
    if (w != GetWidth() || h != GetHeight())
        TCustomPanelNoCaption::SetBounds(GetLeft(), GetTop(), w, h);
}

void TCustomTeeNavigator::WMSize(TWMSize& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    CheckSize();
    Message.Result = 0;
}

// SetSize does nothing while csLoading is set, so the layout is caught up here, after the
// inherited call.
void TCustomTeeNavigator::Loaded()
{
    TCustomPanelNoCaption::Loaded();
    CheckSize();
    InitHints();
    EnableButtons();
}

// The old panel is let go before the new one is taken on, and EnableButtons comes last so that an
// override sees the new panel. Null disconnects.
void TCustomTeeNavigator::SetPanel(TCustomTeePanel* Value)
{
    if (Value == FPanel)
        return;
    if (FPanel) {
        FPanel->RemoveFreeNotification(this);
        FPanel->RemoveListener(this);
    }
    FPanel = Value;
    if (FPanel) {
        FPanel->FreeNotification(this);
        FPanel->GetListeners()->Add(this);
    }
    EnableButtons();
}

void TCustomTeeNavigator::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomPanelNoCaption::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FPanel)
        SetPanel(nullptr);
}

void TCustomTeeNavigator::BtnClick(TTeeNavigateBtn Index)
{
    EnableButtons();
    if (OnButtonClicked)
        OnButtonClicked(Index);
}

void TCustomTeeNavigator::ClickHandler(TObject* Sender)
{
    BtnClick(static_cast<TTeeNavButton*>(Sender)->GetButtonKind());
}

// FFocusedButton changes before SetFocus because WMSetFocus repaints the button it names. If the
// bar already had the focus no such message comes, so the old and new buttons are repainted here.
void TCustomTeeNavigator::BtnMouseDown(TObject* Sender, TMouseButton, TShiftState, Integer,
                                       Integer)
{
    const TTeeNavigateBtn old = FFocusedButton;
    FFocusedButton = static_cast<TTeeNavButton*>(Sender)->GetButtonKind();
    if (GetTabStop() && !Focused()) {
        if (CanFocus())
            SetFocus();
        return;
    }
    if (Focused() && old != FFocusedButton) {
        GetButton(old)->Invalidate();
        GetButton(FFocusedButton)->Invalidate();
    }
}

// Arrows step past hidden buttons: from nbNext with nbPrior hidden, Left goes on to nbFirst. The
// step comes before the test, so from nbFirst the index reaches -1 and the clamp brings it back to
// 0.
void TCustomTeeNavigator::KeyDown(Word& Key, TShiftState Shift)
{
    TCustomPanelNoCaption::KeyDown(Key, Shift);
    const TTeeNavigateBtn old = FFocusedButton;
    Integer index = FFocusedButton;
    switch (Key) {
    case VK_SPACE:
        if (GetButton(FFocusedButton)->GetEnabled())
            GetButton(FFocusedButton)->Click();
        return;
    case VK_LEFT:
        do
            --index;
        while (index > nbFirst && !GetButton(static_cast<TTeeNavigateBtn>(index))->GetVisible());
        index = std::max<Integer>(index, nbFirst);
        break;
    case VK_RIGHT:
        do
            ++index;
        while (index < nbCancel && !GetButton(static_cast<TTeeNavigateBtn>(index))->GetVisible());
        index = std::min<Integer>(index, nbCancel);
        break;
    default:
        return;
    }
    if (index == old)
        return;
    FFocusedButton = static_cast<TTeeNavigateBtn>(index);
    GetButton(old)->Invalidate();
    GetButton(FFocusedButton)->Invalidate();
}

void TCustomTeeNavigator::WMSetFocus(TWMSetFocus& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    GetButton(FFocusedButton)->Invalidate();
}

void TCustomTeeNavigator::WMKillFocus(TWMKillFocus& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    GetButton(FFocusedButton)->Invalidate();
}

void TCustomTeeNavigator::WMGetDlgCode(TWMGetDlgCode& Message)
{
    // Claims the arrow keys, which a dialog would otherwise use to move the focus between
    // controls.
    Message.Result = DLGC_WANTARROWS;
}

void TCustomTeeNavigator::CMEnabledChanged(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    if (!GetComponentState().Contains(csLoading))
        EnableButtons();
}
