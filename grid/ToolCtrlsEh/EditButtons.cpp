// Edit buttons: pressing, dragging, auto-repeat and painting of the button
// control; the button settings, their action link and collection; eating a
// queued press.

#include "grid/ToolCtrlsEh/EditButtons.h"

#include "platform/controls/Controls.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Windows.h"

#include <cstdlib>

// ---- TEditButtonControlEh ----------------------------------------------------------------

TEditButtonControlEh::TEditButtonControlEh(TComponent* AOwner) : TSpeedButton(AOwner) {}

TEditButtonControlEh::~TEditButtonControlEh() = default;

// Redraws on a real change only, so that setting the same value again on every mouse move or focus
// change costs no repaint.
void TEditButtonControlEh::SetActive(bool Value)
{
    if (FActive == Value)
        return;
    FActive = Value;
    Invalidate();
}

void TEditButtonControlEh::SetStyle(TEditButtonStyleEh Value)
{
    if (FStyle == Value)
        return;
    FStyle = Value;
    Invalidate();
}

// Holds the button down by making it a one-button speed button group. The order matters in both
// directions: a speed button without a group index cannot stay down, and a down button in a group
// that does not allow all up refuses to be released. So the group comes first when pressing, and
// AllowAllUp comes first when releasing.
void TEditButtonControlEh::SetAlwaysDown(bool Value)
{
    if (FAlwaysDown == Value)
        return;
    FAlwaysDown = Value;
    if (Value) {
        SetGroupIndex(1);
        SetDown(true);
        SetAllowAllUp(false);
        FDownButtonNum = 1;
    } else {
        SetAllowAllUp(true);
        SetDown(false);
        SetGroupIndex(0);
        FDownButtonNum = 0;
    }
}

// Lets an owner dictate the whole visual state at once with a single repaint. The fields are
// written directly, so neither the speed button's group logic nor OnDown runs.
void TEditButtonControlEh::SetState(TButtonState NewState, bool IsActive, Integer DownButtonNum)
{
    if (FState == NewState && FActive == IsActive && FDownButtonNum == DownButtonNum)
        return;
    FState = NewState;
    FActive = IsActive;
    FDownButtonNum = DownButtonNum;
    Invalidate();
}

void TEditButtonControlEh::SetWidthNoNotify(Integer AWidth)
{
    SetWidth(AWidth);
}

// Shared by the first press and by each timer tick. AutoRepeat comes in with the caller's default
// and the handler may change it; without a handler it stays as it was. What the handler puts in
// handled is not used here.
void TEditButtonControlEh::EditButtonDown(bool TopButton, bool& AutoRepeat)
{
    bool handled = false;
    if (OnDown)
        OnDown(this, TopButton, AutoRepeat, handled);
}

// Derives the pressed part from FState, so it must run after FState has been updated; any state
// that is not down gives 0. X plays no part, because the halves lie one above the other.
void TEditButtonControlEh::UpdateDownButtonNum(Integer X, Integer Y)
{
    (void)X;
    Integer num = 0;
    if (FState == bsDown || FState == bsExclusive) {
        num = 1;
        if (FStyle == ebsUpDownEh) {
            // The integer halves leave a neutral band between them. With a height of 17, h / 2 is
            // 8, so Y 0 to 7 is the upper half, Y 10 to 16 the lower one, and 8 and 9 count as
            // neither. An even height of 16 leaves just the row Y = 8.
            const Integer h = GetHeight();
            if (Y < h / 2)
                num = 1;
            else if (Y > h - h / 2)
                num = 2;
            else
                num = 0;
        }
    }
    if (num != FDownButtonNum) {
        FDownButtonNum = num;
        Invalidate();
    }
}

void TEditButtonControlEh::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // Up/down buttons repeat by default, the other styles do not; OnDown can turn either choice
    // round through the AutoRepeat argument.
    bool autoRepeat = FStyle == ebsUpDownEh;
    TSpeedButton::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    // The inherited handler has already set FState. If it left the button up, the number becomes 0
    // and neither OnDown nor the timer starts.
    UpdateDownButtonNum(X, Y);
    if (FDownButtonNum == 1 || FDownButtonNum == 2) {
        EditButtonDown(FDownButtonNum == 1, autoRepeat);
        if (autoRepeat)
            ResetTimer(400);
    }
}

// Releases an up/down button once the captured mouse crosses into the half opposite the pressed
// one. With a height of 17, a press on the upper half is given up at Y = 10 and one on the lower
// half at Y = 7. FDownButtonNum keeps its value here, while FState tells TimerEvent to stop firing
// and MouseUp to drop the click.
void TEditButtonControlEh::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TSpeedButton::MouseMove(Shift, X, Y);
    if (!GetMouseCapture() || FStyle != ebsUpDownEh || FState != bsDown)
        return;
    const Integer h = GetHeight();
    if ((FDownButtonNum == 2 && Y < h / 2) || (FDownButtonNum == 1 && Y > h - h / 2)) {
        FState = bsUp;
        Invalidate();
    }
}

void TEditButtonControlEh::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // The state is no longer down because MouseMove gave the press up, so the release must not
    // count as a click. The flag is read by Click and covers just this inherited call; it is
    // cleared on an exception too, or later clicks would be lost.
    if (FStyle == ebsUpDownEh && FState != bsDown) {
        FSuppressClick = true;
        try {
            TSpeedButton::MouseUp(Button, Shift, X, Y);
        } catch (...) {
            FSuppressClick = false;
            throw;
        }
        FSuppressClick = false;
    } else {
        TSpeedButton::MouseUp(Button, Shift, X, Y);
    }
    // Runs after the inherited handler, which settles FState: a button that came up gets the
    // number 0, one that stays down keeps the part under the mouse.
    UpdateDownButtonNum(X, Y);
    // The timer is stopped for any mouse button, and kept for the next press instead of being
    // freed.
    if (FTimer && FTimer->GetEnabled())
        FTimer->SetEnabled(false);
}

// FSuppressClick is set by MouseUp for the length of the inherited release, so clicks that come
// from elsewhere pass through.
void TEditButtonControlEh::Click()
{
    if (!FSuppressClick)
        TSpeedButton::Click();
}

// Creates the timer on first use. It is disabled before the handler is attached, so it cannot tick
// until ResetTimer has given it an interval. The button owns it as a component, so there is no
// delete here.
TTimer* TEditButtonControlEh::GetTimer()
{
    if (!FTimer) {
        FTimer = new TTimer(this);
        FTimer->SetEnabled(false);
        FTimer->OnTimer = TNotifyEvent(this, &TEditButtonControlEh::TimerEvent);
    }
    return FTimer;
}

// A timer that already runs with this interval is left alone and its current period is not
// restarted. Otherwise it is stopped while the interval changes and then started afresh.
void TEditButtonControlEh::ResetTimer(Cardinal Interval)
{
    TTimer* timer = GetTimer();
    if (timer->GetEnabled() && timer->GetInterval() == Interval)
        return;
    timer->SetEnabled(false);
    timer->SetInterval(Interval);
    timer->SetEnabled(true);
}

void TEditButtonControlEh::TimerEvent(TObject* /*Sender*/)
{
    bool autoRepeat = FStyle == ebsUpDownEh;
    if (FState != bsDown)
        return; // dragged off: the timer runs on until mouse up
    // The interval itself serves as the phase marker: 400 means that this is the first tick after
    // the press, and from here on the ticks come every 100 ms. A change of the delay in MouseDown
    // has to be made here as well.
    if (FTimer->GetInterval() == 400)
        FTimer->SetInterval(100);
    // The handler is asked anew on every tick, so it can end the repeat at any point, for instance
    // when a value reaches its limit, by clearing AutoRepeat.
    EditButtonDown(FDownButtonNum == 1, autoRepeat);
    if (!autoRepeat && FTimer)
        FTimer->SetEnabled(false);
}

namespace {

// The drop-down look is the fallback for styles without a case of their own. ebsGlyphEh would land
// there as well, but Paint handles that style before it needs a mapping.
TDrawButtonControlStyleEh DrawStyleOf(TEditButtonStyleEh Style)
{
    switch (Style) {
    case ebsEllipsisEh:
        return bcsEllipsisEh;
    case ebsUpDownEh:
        return bcsUpDownEh;
    case ebsPlusEh:
        return bcsPlusEh;
    case ebsMinusEh:
        return bcsMinusEh;
    default:
        return bcsDropDownEh;
    }
}

} // namespace

void TEditButtonControlEh::Paint()
{
    const bool pressed = FState == bsDown || FState == bsExclusive;
    // The stored number can outlive the press, as after a drag off the button in MouseMove, so it
    // is shown only while the state is a pressed one.
    const Integer shown = pressed ? FDownButtonNum : 0;
    const TColor parentColor = GetParent() ? GetParent()->GetColor() : clBtnFace;
    TCanvas* canvas = GetCanvas();
    if (FStyle != ebsGlyphEh) {
        // The canvas must have a valid device context before its handle is passed to a routine
        // that draws straight through GDI.
        canvas->RequiredState({csHandleValid});
        PaintButtonControlEh(canvas->GetHandle(), Rect(0, 0, GetWidth(), GetHeight()), parentColor,
                             DrawStyleOf(FStyle), shown, GetFlat(), FActive, GetEnabled(),
                             cbUnchecked);
        return;
    }
    if (!GetFlat()) {
        TSpeedButton::Paint();
        return;
    }
    HDC dc = canvas->GetHandle();
    // GetClipRgn copies into a region that already exists, hence the empty one made here. It
    // returns 1 if a clip region was set and 0 if there was none, and that difference decides how
    // the clipping is restored below.
    HRGN saved = CreateRectRgn(0, 0, 0, 0);
    const bool had = GetClipRgn(dc, saved) == 1;
    // Keeps the speed button's own painting off the outer one-pixel frame, which is drawn below
    // once the clipping is back.
    IntersectClipRect(dc, 1, 1, GetWidth() - 1, GetHeight() - 1);
    TSpeedButton::Paint();
    dc = canvas->GetHandle();
    // Passing null removes the clipping, which is right if there was none before. SelectClipRgn
    // works with a copy, so the saved region still belongs to this method and has to be deleted.
    SelectClipRgn(dc, had ? saved : nullptr);
    DeleteObject(saved);
    TRect r = Rect(0, 0, GetWidth(), GetHeight());
    if (FActive) {
        DrawEdge(dc, &r, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    } else {
        // An inactive flat button gets a frame in its parent's colour, so the border blends into
        // the surroundings and the size of the picture inside stays the same.
        canvas->GetBrush()->SetColor(parentColor);
        canvas->FrameRect(r);
    }
}

void TSpeedButtonEh::Publish(TPublisher<TSpeedButtonEh>& p)
{
    p.Property("Active", &TSpeedButtonEh::GetActive, &TSpeedButtonEh::SetActive).Default(false);
    p.Property("Style", &TSpeedButtonEh::GetStyle, &TSpeedButtonEh::SetStyle)
        .Default(ebsDropDownEh);
}

// ---- TEditButtonActionLinkEh -------------------------------------------------------------

TEditButtonActionLinkEh::TEditButtonActionLinkEh(TObject* AClient) : TActionLink(AClient)
{
    // While the base constructor runs, a virtual call cannot reach this class's override, so the
    // client is set here. The qualified name shows that no override of a further descendant is
    // called either.
    TEditButtonActionLinkEh::AssignClient(AClient);
}

void TEditButtonActionLinkEh::AssignClient(TObject* AClient)
{
    // The cast also yields null for a null client, so that raises the exception too. Once
    // construction has succeeded FClient is not null, and the methods below use it without a test.
    FClient = dynamic_cast<TEditButtonEh*>(AClient);
    if (!FClient)
        throw EInvalidCast("Invalid class typecast");
}

// A property counts as linked while the button still holds the same value as the action. Once the
// button is given a value of its own, the link for that property is broken: the setters below
// leave it alone and the Is...Stored methods of the button have it written to the stream. The
// hint, shortcut and visible tests follow the same rule.
bool TEditButtonActionLinkEh::IsEnabledLinked()
{
    return TActionLink::IsEnabledLinked() && FClient->GetEnabled() == CustomAction()->GetEnabled();
}

bool TEditButtonActionLinkEh::IsHintLinked()
{
    return TActionLink::IsHintLinked() && FClient->GetHint() == CustomAction()->GetHint();
}

bool TEditButtonActionLinkEh::IsShortCutLinked()
{
    return TActionLink::IsShortCutLinked() &&
           FClient->GetShortCut() == CustomAction()->GetShortCut();
}

bool TEditButtonActionLinkEh::IsVisibleLinked()
{
    return TActionLink::IsVisibleLinked() && FClient->GetVisible() == CustomAction()->GetVisible();
}

// The link test compares with the value the action holds at the moment of this call, so a button
// whose own setting differs from it is not overwritten.
void TEditButtonActionLinkEh::SetEnabled(bool Value)
{
    if (IsEnabledLinked())
        FClient->SetEnabled(Value);
}

void TEditButtonActionLinkEh::SetHint(const String& Value)
{
    if (IsHintLinked())
        FClient->SetHint(Value);
}

void TEditButtonActionLinkEh::SetShortCut(TShortCut Value)
{
    if (IsShortCutLinked())
        FClient->SetShortCut(Value); // stored without a change notice
}

void TEditButtonActionLinkEh::SetVisible(bool Value)
{
    if (IsVisibleLinked())
        FClient->SetVisible(Value);
}

// ---- TEditButtonEh --------------------------------------------------------------------------

TEditButtonEh::TEditButtonEh(TWinControl* EditControl)
    : TCollectionItem(nullptr), FEditControl(EditControl)
{
    Init();
}

namespace {

// The collection hears of a new item once it is whole.
TCollection* HoldUpdates(TCollection* Collection)
{
    // Runs while the argument of the base constructor is evaluated, that is, before the item can
    // join the collection. A body statement in the constructor would come too late for that.
    if (Collection)
        Collection->BeginUpdate();
    return Collection;
}

} // namespace

TEditButtonEh::TEditButtonEh(TCollection* Collection) : TCollectionItem(HoldUpdates(Collection))
{
    Init();
    // Pairs with the BeginUpdate in HoldUpdates under the same null test; if one goes without the
    // other, the update count of the collection is left unbalanced.
    if (Collection)
        Collection->EndUpdate();
}

void TEditButtonEh::Init()
{
    FGlyph = std::make_unique<TBitmap>();
    FGlyph->SetTransparent(true);
}

TEditButtonEh::~TEditButtonEh()
{
    // The link points back to this button. FActionLink is declared first and would otherwise be
    // destroyed last, after the hint and the glyph, so it is dropped while the button is still
    // whole.
    FActionLink.reset();
}

// Values equal to their Default are left out of the stream, so each default has to match the
// initial value of its field. The Stored functions also leave out values that merely mirror the
// action and will be taken from it again.
void TEditButtonEh::Publish(TPublisher<TEditButtonEh>& p)
{
    p.Property("Action", &TEditButtonEh::GetAction, &TEditButtonEh::SetAction);
    p.Property("DropdownMenu", &TEditButtonEh::GetDropdownMenu, &TEditButtonEh::SetDropdownMenu);
    p.Property("Enabled", &TEditButtonEh::GetEnabled, &TEditButtonEh::SetEnabled)
        .Default(true)
        .Stored(&TEditButtonEh::IsEnabledStored);
    p.Property("Glyph", &TEditButtonEh::GetGlyph, &TEditButtonEh::SetGlyph);
    p.Property("Hint", &TEditButtonEh::GetHint, &TEditButtonEh::SetHint)
        .Stored(&TEditButtonEh::IsHintStored);
    p.Property("NumGlyphs", &TEditButtonEh::GetNumGlyphs, &TEditButtonEh::SetNumGlyphs).Default(1);
    p.Property("ShortCut", &TEditButtonEh::GetShortCut, &TEditButtonEh::SetShortCut)
        .Default(0)
        .Stored(&TEditButtonEh::IsShortCutStored);
    p.Property("Style", &TEditButtonEh::GetStyle, &TEditButtonEh::SetStyle).Default(ebsDropDownEh);
    p.Property("Visible", &TEditButtonEh::GetVisible, &TEditButtonEh::SetVisible)
        .Default(false)
        .Stored(&TEditButtonEh::IsVisibleStored);
    p.Property("Width", &TEditButtonEh::GetWidth, &TEditButtonEh::SetWidth).Default(0);
    STATION_EVENT(p, OnClick);
    STATION_EVENT(p, OnDown);
}

void TEditButtonEh::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TEditButtonEh*>(Source)) {
        // The action goes first because SetAction copies the action's enabled, hint, shortcut and
        // visible values into the button. The setters below then put back the source's own values
        // where they differ. OnChanged and the edit control are not copied, since they tie the
        // button to its place.
        SetAction(source->GetAction());
        SetDropdownMenu(source->GetDropdownMenu());
        SetEnabled(source->GetEnabled());
        SetGlyph(source->GetGlyph());
        SetHint(source->GetHint());
        SetNumGlyphs(source->GetNumGlyphs());
        SetShortCut(source->GetShortCut());
        SetStyle(source->GetStyle());
        SetVisible(source->GetVisible());
        SetWidth(source->GetWidth());
        OnClick = source->OnClick;
        OnDown = source->OnDown;
        return;
    }
    TCollectionItem::Assign(Source);
}

// A handler in OnChanged takes the place of the collection's notice, so one change is not reported
// both ways. A stand-alone button without a handler changes silently.
void TEditButtonEh::Changed()
{
    if (OnChanged)
        OnChanged(this);
    else if (GetCollection())
        TCollectionItem::Changed(false);
}

void TEditButtonEh::SetGlyph(TBitmap* Value)
{
    // The bitmap object stays the same and just takes over new contents, so a pointer obtained
    // from GetGlyph remains valid. There is no comparison, so every call reports a change.
    FGlyph->Assign(Value);
    Changed();
}

void TEditButtonEh::SetNumGlyphs(Integer Value)
{
    // Clamped to 1 to 4 before the comparison: 0 becomes 1 and 9 becomes 4, and setting 9 on a
    // button that already has 4 reports no change.
    Value = Value < 1 ? 1 : Value > 4 ? 4 : Value;
    if (FNumGlyphs == Value)
        return;
    FNumGlyphs = Value;
    Changed();
}

void TEditButtonEh::SetStyle(TEditButtonStyleEh Value)
{
    if (FStyle == Value)
        return;
    FStyle = Value;
    Changed();
}

void TEditButtonEh::SetWidth(Integer Value)
{
    if (FWidth == Value)
        return;
    FWidth = Value;
    Changed();
}

void TEditButtonEh::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    FVisible = Value;
    Changed();
}

void TEditButtonEh::SetHint(const String& Value)
{
    if (FHint == Value)
        return;
    FHint = Value;
    Changed();
}

void TEditButtonEh::SetEnabled(bool Value)
{
    if (FEnabled == Value)
        return;
    FEnabled = Value;
    Changed();
}

TEditButtonControlEh* TEditButtonEh::CreateEditButtonControl()
{
    // A stand-alone button knows its edit control; a collection item finds it through the
    // collection's owner. If that owner is not a windowed control, the cast gives null and the new
    // control has neither owner nor parent.
    TWinControl* edit = FEditControl;
    if (!edit && GetCollection())
        edit = dynamic_cast<TWinControl*>(GetCollection()->GetOwner());
    auto* control = new TEditButtonControlEh(edit);
    TControlStyle style = control->GetControlStyle();
    style.Include(csReplicatable);
    control->SetControlStyle(style);
    control->SetWidth(10);
    control->SetHeight(17);
    control->SetVisible(true);
    control->SetTransparent(false);
    // The parent is set last, so the control is already sized and styled when it joins the window.
    control->SetParent(edit);
    return control;
}

// An OnClick handler replaces the action, and Handled is then entirely its business. With neither
// a handler nor an action, Handled keeps the caller's value.
void TEditButtonEh::Click(TObject* Sender, bool& Handled)
{
    if (OnClick) {
        OnClick(Sender, Handled);
        return;
    }
    if (FActionLink && FActionLink->GetAction()) {
        TComponent* component = FEditControl;
        if (!FEditControl && GetCollection())
            component = dynamic_cast<TComponent*>(GetCollection()->GetOwner());
        // The edit control is passed as the component that triggered the action. Handled is set
        // whatever Execute returns.
        FActionLink->Execute(component);
        Handled = true;
    }
}

void TEditButtonEh::InitiateAction()
{
    if (FActionLink)
        FActionLink->Update();
}

TBasicAction* TEditButtonEh::GetAction() const
{
    return FActionLink ? FActionLink->GetAction() : nullptr;
}

std::unique_ptr<TEditButtonActionLinkEh> TEditButtonEh::CreateActionLink()
{
    return std::make_unique<TEditButtonActionLinkEh>(this);
}

// An existing link is reused for the new action, and null drops the link but leaves the values
// taken from the old action in place. While the action is still loading, the copy goes in with
// CheckDefaults set, so that it does not overwrite settings the button already has.
void TEditButtonEh::SetAction(TBasicAction* Value)
{
    if (!Value) {
        FActionLink.reset();
        return;
    }
    if (!FActionLink)
        FActionLink = CreateActionLink();
    FActionLink->SetAction(Value);
    FActionLink->OnChange = TNotifyEvent(this, &TEditButtonEh::DoActionChange);
    ActionChange(Value, Value->GetComponentState().Contains(csLoading));
}

void TEditButtonEh::DoActionChange(TObject* Sender)
{
    // Notices from anything but the currently linked action are ignored.
    if (FActionLink && Sender == FActionLink->GetAction())
        ActionChange(Sender, false);
}

// With CheckDefaults, a value is taken over only where the button has nothing of its own: a hint
// "Find" stays while an empty one is filled, and a button that is already disabled or hidden stays
// that way. Without it, all four values are copied. Actions that are not a TCustomAction lack
// these properties and are skipped.
void TEditButtonEh::ActionChange(TObject* Sender, bool CheckDefaults)
{
    auto* action = dynamic_cast<TCustomAction*>(Sender);
    if (!action)
        return;
    if (!CheckDefaults || GetEnabled())
        SetEnabled(action->GetEnabled());
    if (!CheckDefaults || GetHint().empty())
        SetHint(action->GetHint());
    if (!CheckDefaults || GetShortCut() == 0)
        SetShortCut(action->GetShortCut());
    if (!CheckDefaults || GetVisible())
        SetVisible(action->GetVisible());
}

// True without a link, as there is then no action to supply the value on loading. The three
// methods below work alike.
bool TEditButtonEh::IsEnabledStored() const
{
    return !FActionLink || !FActionLink->IsEnabledLinked();
}

bool TEditButtonEh::IsHintStored() const
{
    return !FActionLink || !FActionLink->IsHintLinked();
}

bool TEditButtonEh::IsShortCutStored() const
{
    return !FActionLink || !FActionLink->IsShortCutLinked();
}

bool TEditButtonEh::IsVisibleStored() const
{
    return !FActionLink || !FActionLink->IsVisibleLinked();
}

// ---- Descendants and the collection ------------------------------------------------------

TDropDownEditButtonEh::TDropDownEditButtonEh(TWinControl* EditControl) : TEditButtonEh(EditControl)
{
    // Written to the field directly, so no change is reported during construction. It has to agree
    // with the default in Publish below.
    FShortCut = ShortCutAltDownEh;
}

TDropDownEditButtonEh::TDropDownEditButtonEh(TCollection* Collection) : TEditButtonEh(Collection)
{
    FShortCut = ShortCutAltDownEh;
}

void TDropDownEditButtonEh::Publish(TPublisher<TDropDownEditButtonEh>& p)
{
    // Published again because the default differs from the base class. Alt+Down is now the value
    // left out of the stream, and a cleared shortcut of 0 is written, which the base default would
    // have dropped.
    p.Property("ShortCut", &TDropDownEditButtonEh::GetShortCut, &TDropDownEditButtonEh::SetShortCut)
        .Default(ShortCutAltDownEh)
        .Stored(&TDropDownEditButtonEh::IsShortCutStored);
}

TVisibleEditButtonEh::TVisibleEditButtonEh(TWinControl* EditControl) : TEditButtonEh(EditControl)
{
    FShortCut = ShortCutAltDownEh;
    FVisible = true;
}

TVisibleEditButtonEh::TVisibleEditButtonEh(TCollection* Collection) : TEditButtonEh(Collection)
{
    FShortCut = ShortCutAltDownEh;
    FVisible = true;
}

void TVisibleEditButtonEh::Publish(TPublisher<TVisibleEditButtonEh>& p)
{
    p.Property("ShortCut", &TVisibleEditButtonEh::GetShortCut, &TVisibleEditButtonEh::SetShortCut)
        .Default(ShortCutAltDownEh)
        .Stored(&TVisibleEditButtonEh::IsShortCutStored);
    // Here a hidden button is the exception that gets written, the reverse of the base class.
    p.Property("Visible", &TVisibleEditButtonEh::GetVisible, &TVisibleEditButtonEh::SetVisible)
        .Default(true)
        .Stored(&TVisibleEditButtonEh::IsVisibleStored);
}

// The item class decides what the inherited Add creates. As it is a class reference to
// TEditButtonEh, the static casts in Add and GetEditButton hold.
TEditButtonsEh::TEditButtonsEh(TPersistent* Owner, TEditButtonEhClass EditButtonClass)
    : TCollection(TCollectionItemClass(EditButtonClass.Get())), FOwner(Owner)
{
}

TEditButtonEh* TEditButtonsEh::Add()
{
    return static_cast<TEditButtonEh*>(TCollection::Add());
}

TEditButtonEh* TEditButtonsEh::GetEditButton(Integer Index) const
{
    return static_cast<TEditButtonEh*>(GetItems(Index));
}

void TEditButtonsEh::SetEditButton(Integer Index, TEditButtonEh* Value)
{
    SetItems(Index, Value);
}

// The end of the path of a change in an item without its own OnChanged handler: the setter calls
// Changed, the item tells the collection, and this passes it to the owning control.
void TEditButtonsEh::Update(TCollectionItem* Item)
{
    TCollection::Update(Item);
    if (OnChanged)
        OnChanged(Item);
}

// ---- Mouse routines ----------------------------------------------------------------------

bool IsDoubleClickMessage(TPoint OldPos, TPoint NewPos, LongInt Interval)
{
    // All limits are inclusive and come from the user's system settings. With 500 ms and 4 pixels,
    // a second press 300 ms later and 4 pixels to the right still counts, and one 5 pixels away
    // does not.
    return Interval <= static_cast<LongInt>(GetDoubleClickTime()) &&
           std::abs(OldPos.X - NewPos.X) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
           std::abs(OldPos.Y - NewPos.Y) <= GetSystemMetrics(SM_CYDOUBLECLK);
}

namespace {

// Looks at the next queued left-button message without taking it, checks that it is a press on
// Control, and only then removes it. Each early return leaves the queue as it was.
bool KillPendingPress(TControl* Control, const TRect* Area)
{
    auto* win = dynamic_cast<TWinControl*>(Control);
    const bool own = win && win->HandleAllocated();
    // A control without a window of its own gets its mouse messages through its parent, so the
    // parent's queue and coordinates are used. Without an allocated handle there can be no queued
    // message, and asking for one would create the window.
    TWinControl* examined = own ? win : Control->GetParent();
    if (!examined || !examined->HandleAllocated())
        return false;
    HWND window = examined->GetHandle();
    TMsg msg;
    if (!PeekMessage(&msg, window, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, PM_NOREMOVE))
        return false;
    // The message range also spans WM_LBUTTONUP, which lies between the two press messages. If a
    // release is next, nothing is removed.
    if (msg.message != WM_LBUTTONDOWN && msg.message != WM_LBUTTONDBLCLK)
        return false;
    // The coordinates are signed 16-bit values and can be negative: a low word of 0xFFFE means -2,
    // not 65534.
    TPoint pos{static_cast<SmallInt>(LOWORD(msg.lParam)),
               static_cast<SmallInt>(HIWORD(msg.lParam))};
    // For a windowless control, the hit test makes sure that the press is on Control and not on a
    // sibling in the same parent. With an Area and its own window, the position is already in
    // Control's coordinates and the test below decides alone.
    if (!Area || !own) {
        if (examined->ControlAtPos(pos, true, false) != Control)
            return false;
    }
    if (Area) {
        // Converts from the parent's coordinates by way of the screen. For a control at (100, 20)
        // in its parent, a press at (105, 25) becomes (5, 5). PtInRect leaves out the right and
        // bottom edges of the area.
        if (!own)
            pos = Control->ScreenToClient(examined->ClientToScreen(pos));
        if (!PtInRect(Area, pos))
            return false;
    }
    // Uses the same window and message range as the peek above, so that it takes the message that
    // was just tested.
    PeekMessage(&msg, window, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, PM_REMOVE);
    return true;
}

} // namespace

bool KillMouseUp(TControl* Control)
{
    return KillPendingPress(Control, nullptr);
}

bool KillMouseUp(TControl* Control, const TRect& Area)
{
    return KillPendingPress(Control, &Area);
}
