// The data-aware check box: reading the state from the field or its own
// value, toggling, writing back, keys and focus, and its own painting.

#include "grid/DBCtrlsEh/DBCheckBox.h"

#include "platform/controls/DBBiDi.h"
#include "platform/controls/Forms.h"
#include "platform/db/DB.h"
#include "platform/db/DBConsts.h"
#include "platform/graphics/Canvas.h"

#include <algorithm>

// Keeps one three-way value, FState, in step with a dataset field or, when unbound, with a value
// held in the data link, and paints it. Incoming data runs through DataChange, GetFieldState and
// InternalSetState. User input runs through Toggle, which asks the link for edit mode, changes
// FState and marks the link modified; the write follows when the link calls InternalUpdateData,
// for example as the focus leaves. Setting State from code writes at once. FStateModified decides
// who gets Escape, and FClicksSuppressed mutes clicks while a mouse press moves the focus.
STATION_MESSAGE_MAP_BEGIN(TCustomDBCheckBoxEh)
STATION_MESSAGE(CM_EXIT, CMExit)
STATION_MESSAGE(CM_DIALOGCHAR, CMDialogChar)
STATION_MESSAGE(CM_WANTSPECIALKEY, CMWantSpecialKey)
STATION_MESSAGE(CM_GETDATALINK, CMGetDataLink)
STATION_MESSAGE(CM_CTL3DCHANGED, CMCtl3DChanged)
STATION_MESSAGE(CM_MOUSEENTER, CMMouseEnter)
STATION_MESSAGE(CM_MOUSELEAVE, CMMouseLeave)
STATION_MESSAGE(CN_COMMAND, CNCommand)
STATION_MESSAGE(WM_CANCELMODE, WMCancelMode)
STATION_MESSAGE(WM_PAINT, WMPaint)
STATION_MESSAGE(WM_SETFOCUS, RepaintAfter)
STATION_MESSAGE(WM_KILLFOCUS, RepaintAfter)
STATION_MESSAGE(WM_SIZE, RepaintAfter)
STATION_MESSAGE(CM_ENABLEDCHANGED, RepaintAfter)
STATION_MESSAGE(CM_TEXTCHANGED, RepaintAfter)
STATION_MESSAGE_MAP_END

TCustomDBCheckBoxEh::TCustomDBCheckBoxEh(TComponent* AOwner) : TButtonControl(AOwner)
{
    FPaintCanvas = std::make_unique<TControlCanvas>();
    FPaintCanvas->SetControl(this);
    SetBounds(GetLeft(), GetTop(), 97, 17);
    SetTabStop(true);
    TControlStyle style = GetControlStyle();
    // Without csDoubleClicks a quick second press is handled as another plain press.
    // csReplicatable lets other controls paint copies of the box, the csPaintCopy case in Paint.
    style.Exclude(csDoubleClicks).Include(csReplicatable);
    SetControlStyle(style);
    // GetFieldState compares against these two defaults to decide whether a boolean field is read
    // directly or through its text.
    FValueChecked = STextTrue;
    FValueUnchecked = STextFalse;
    FDataLink = std::make_unique<TFieldDataLinkEh>();
    FDataLink->SetLinkedControl(this);
    FDataLink->OnDataChange = TNotifyEvent(this, &TCustomDBCheckBoxEh::DataChange);
    FDataLink->OnUpdateData = TNotifyEvent(this, &TCustomDBCheckBoxEh::InternalUpdateData);
    // An unbound box starts as false and so reads as unchecked; a Null here would read as grayed.
    FDataLink->SetValue(Variant(false));
}

TCustomDBCheckBoxEh::~TCustomDBCheckBoxEh()
{
    // FDataLink is null from here on, which is why Notification and UseRightToLeftAlignment test
    // it first.
    FDataLink.reset();
    FPaintCanvas.reset();
}

void TDBCheckBoxEh::Publish(TPublisher<TDBCheckBoxEh>& p)
{
    p.Property("Alignment", &TDBCheckBoxEh::GetAlignment, &TDBCheckBoxEh::SetAlignment)
        .Default(taRightJustify);
    p.Property("AllowGrayed", &TDBCheckBoxEh::GetAllowGrayed, &TDBCheckBoxEh::SetAllowGrayed)
        .Default(false);
    p.Property("AlwaysShowBorder", &TDBCheckBoxEh::GetAlwaysShowBorder,
               &TDBCheckBoxEh::SetAlwaysShowBorder)
        .Default(false);
    p.Property("DataField", &TDBCheckBoxEh::GetDataField, &TDBCheckBoxEh::SetDataField);
    p.Property("DataSource", &TDBCheckBoxEh::GetDataSource, &TDBCheckBoxEh::SetDataSource);
    p.Property("Flat", &TDBCheckBoxEh::GetFlat, &TDBCheckBoxEh::SetFlat).Default(false);
    p.Property("ReadOnly", &TDBCheckBoxEh::GetReadOnly, &TDBCheckBoxEh::SetReadOnly).Default(false);
    p.Property("State", &TDBCheckBoxEh::GetState, &TDBCheckBoxEh::SetState)
        .Stored([](const TDBCheckBoxEh& b) { return b.IsStateStored(); });
    p.Property("ValueChecked", &TDBCheckBoxEh::GetValueChecked, &TDBCheckBoxEh::SetValueChecked);
    p.Property("ValueUnchecked", &TDBCheckBoxEh::GetValueUnchecked,
               &TDBCheckBoxEh::SetValueUnchecked);
    p.Property("OnUpdateData", &TDBCheckBoxEh::OnUpdateData);
}

// ---- Reading -------------------------------------------------------------------------------

bool TCustomDBCheckBoxEh::DataIndepended()
{
    // True means that the value lives in the link and not in a field; reading, writing and
    // SetState all branch on this.
    return FDataLink->GetDataIndepended();
}

// Compares Value, ignoring case, with each ';'-separated item, trimmed. With "Yes; Y" the text "y"
// fails on "Yes" and matches "Y". Value itself is not trimmed, and an empty item in the middle, as
// in "A;;B", is skipped.
bool TCustomDBCheckBoxEh::ValueMatch(const String& ValueList, const String& Value)
{
    std::size_t start = 0;
    // The "<=" gives a list ending in ';' one more round: for "N;" start becomes 2, the size, and
    // substr yields the empty last item.
    while (start <= ValueList.size()) {
        std::size_t end = ValueList.find(';', start);
        if (end == String::npos)
            end = ValueList.size();
        const String item = Trim(ValueList.substr(start, end - start));
        const bool last = end == ValueList.size();
        // A trailing ';' adds the empty text; an empty list is no alternative.
        if ((!item.empty() || (last && start > 0)) && AnsiCompareText(item, Value) == 0)
            return true;
        if (last)
            break;
        start = end + 1;
    }
    return false;
}

TCheckBoxState TCustomDBCheckBoxEh::GetFieldState()
{
    if (DataIndepended()) {
        const Variant& value = FDataLink->GetIndependentValue();
        if (VarEquals(value, Variant(true)))
            return cbChecked;
        if (VarEquals(value, Variant(false)))
            return cbUnchecked;
        // Null lands here, the value InternalUpdatePostData stores for a grayed box.
        return cbGrayed;
    }
    TField* field = GetField();
    if (!field)
        return cbUnchecked;
    // The boolean is read directly only while both texts are the defaults. Once either is changed,
    // a boolean field is matched by its text like other fields.
    if (field->GetDataType() == ftBoolean && FValueChecked == STextTrue &&
        FValueUnchecked == STextFalse) {
        if (field->GetIsNull())
            return cbGrayed;
        try {
            return field->GetAsBoolean() ? cbChecked : cbUnchecked;
        } catch (const EDatabaseValueError&) {
            // Stored as something no boolean reads: neither state, as Null.
            return cbGrayed;
        }
    }
    const String text = field->GetText();
    // The checked list is tried first, so a text found in both lists reads as checked. A text in
    // neither is grayed. An empty text can count as unchecked when ValueUnchecked ends in ';', as
    // in "N;".
    if (ValueMatch(FValueChecked, text))
        return cbChecked;
    if (ValueMatch(FValueUnchecked, text))
        return cbUnchecked;
    return cbGrayed;
}

void TCustomDBCheckBoxEh::DataChange(TObject*)
{
    InternalSetState(GetFieldState());
    // Must follow InternalSetState, which sets the flag on a change; a state that came from the
    // data is not a user's edit.
    FStateModified = false;
}

void TCustomDBCheckBoxEh::InternalSetState(TCheckBoxState Value)
{
    if (FState == Value)
        return;
    FState = Value;
    // The enum value is sent as it is, so its order has to match the BST_ values 0, 1 and 2.
    // Without a window the message is skipped and CreateWnd sends the state later.
    if (HandleAllocated())
        SendMessage(GetHandle(), BM_SETCHECK, static_cast<WPARAM>(FState), 0);
    // The qualified call fires the click event without entering this class's Click, which would
    // toggle again. It runs for changes coming from the data too, not just for the user's.
    if (!FClicksSuppressed)
        TControl::Click();
    Invalidate();
    FStateModified = true;
}

void TCustomDBCheckBoxEh::SetValueChecked(const String& Value)
{
    FValueChecked = Value;
    // Reads the state again under the new list, so a toggle not yet written gives way to the
    // stored value.
    DataChange(this);
}

void TCustomDBCheckBoxEh::SetValueUnchecked(const String& Value)
{
    FValueUnchecked = Value;
    DataChange(this);
}

// ---- Toggling and writing ------------------------------------------------------------------

void TCustomDBCheckBoxEh::Toggle()
{
    // Edit mode comes first: when the link refuses it, neither the state nor the link's modified
    // mark changes.
    if (!FDataLink->Edit())
        return;
    switch (FState) {
    case cbUnchecked:
        // With AllowGrayed the cycle is unchecked, grayed, checked, unchecked; without it the
        // grayed step is left out. A box already grayed by its data goes to checked in both cases.
        InternalSetState(FAllowGrayed ? cbGrayed : cbChecked);
        break;
    case cbChecked:
        InternalSetState(cbUnchecked);
        break;
    default:
        InternalSetState(cbChecked);
        break;
    }
    // Marks the change as pending; the field itself is written later through UpdateData.
    FDataLink->Modified();
    Invalidate();
}

void TCustomDBCheckBoxEh::Click()
{
    // TControl::Click is not called here because InternalSetState already does so when the state
    // changes.
    Toggle();
    Perform(CM_CHANGED, 0, reinterpret_cast<LPARAM>(this));
}

bool TCustomDBCheckBoxEh::PostDataEvent()
{
    // A true result makes UpdateData skip the default write. SetState checks the same FDataPosting
    // flag, so a State set while it is on does not start another write.
    return PostUpdateDataEventEh(this, OnUpdateData, FDataPosting);
}

void TCustomDBCheckBoxEh::InternalUpdatePostData()
{
    if (DataIndepended()) {
        // Mirrors GetFieldState: grayed is stored as Null and reads back as grayed.
        FDataLink->SetValue(FState == cbGrayed ? Variant::MakeNull() : Variant(GetChecked()));
        return;
    }
    TField* field = GetField();
    if (!field)
        return;
    if (FState == cbGrayed) {
        field->Clear();
    } else if (field->GetDataType() == ftBoolean) {
        // A boolean field takes the state directly, whatever the two texts say.
        field->SetAsBoolean(GetChecked());
    } else {
        const String& list = GetChecked() ? FValueChecked : FValueUnchecked;
        // Only the first alternative is written, trimmed: with "Yes; Y; 1" a checked box stores
        // "Yes". Without a ';' find returns npos and substr takes the whole text.
        field->SetText(Trim(list.substr(0, list.find(';'))));
    }
}

void TCustomDBCheckBoxEh::UpdateData()
{
    if (!PostDataEvent())
        InternalUpdatePostData();
}

void TCustomDBCheckBoxEh::InternalUpdateData(TObject*)
{
    UpdateData();
}

void TCustomDBCheckBoxEh::SetState(TCheckBoxState Value)
{
    if (!DataIndepended()) {
        if (GetComponentState().Contains(csDesigning))
            return;
        // Without a data source there is nothing to write to.
        if (!GetDataSource() || !GetDataSource()->GetDataSet())
            return;
        // The dataset has to be in edit mode before UpdateData assigns to the field.
        GetDataSource()->GetDataSet()->Edit();
    }
    InternalSetState(Value);
    if (FDataPosting)
        return;
    try {
        UpdateData();
    } catch (...) {
        // The link is reset before the error goes on to the caller, so that the box does not keep
        // showing a state that failed to be written.
        FDataLink->Reset();
        throw;
    }
}

// ---- Settings --------------------------------------------------------------------------------

void TCustomDBCheckBoxEh::SetDataSource(TDataSource* Value)
{
    // While the form is loading, a link whose data source is fixed keeps it and ignores the
    // streamed one.
    if (!(FDataLink->GetDataSourceFixed() && GetComponentState().Contains(csLoading)))
        FDataLink->SetDataSource(Value);
    // Asks for an opRemove notice even when the data source has another owner; Notification then
    // clears the link instead of leaving a dangling pointer.
    if (Value)
        Value->FreeNotification(this);
}

void TCustomDBCheckBoxEh::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value)
        return;
    FAlignment = Value;
    Invalidate();
}

void TCustomDBCheckBoxEh::SetFlat(bool Value)
{
    if (FFlat == Value)
        return;
    FFlat = Value;
    // The new window starts without a check state; CreateWnd sends FState to it again.
    RecreateWnd();
}

void TCustomDBCheckBoxEh::SetAlwaysShowBorder(bool Value)
{
    if (FAlwaysShowBorder == Value)
        return;
    FAlwaysShowBorder = Value;
    Invalidate();
}

void TCustomDBCheckBoxEh::Notification(TComponent* AComponent, TOperation Operation)
{
    TButtonControl::Notification(AComponent, Operation);
    if (Operation == opRemove && FDataLink && AComponent == GetDataSource())
        SetDataSource(nullptr);
}

bool TCustomDBCheckBoxEh::UseRightToLeftAlignment() const
{
    return DBUseRightToLeftAlignment(this, FDataLink ? FDataLink->GetField() : nullptr);
}

TAlignment TCustomDBCheckBoxEh::GetControlsAlignment()
{
    return UseRightToLeftAlignment() && FAlignment == taRightJustify ? taLeftJustify
                                                                     : taRightJustify;
}

void TCustomDBCheckBoxEh::CreateWnd()
{
    TButtonControl::CreateWnd();
    // Covers changes made to FState before the window existed, when InternalSetState had no handle
    // to send to.
    SendMessage(GetHandle(), BM_SETCHECK, static_cast<WPARAM>(FState), 0);
}

// ---- Keys, mouse and focus -------------------------------------------------------------------

void TCustomDBCheckBoxEh::KeyDown(Word& Key, TShiftState Shift)
{
    TButtonControl::KeyDown(Key, Shift);
    // Tested after the inherited call, so an event handler that zeroes Key suppresses the press.
    // The press changes just the look; KeyUp does the toggling, so auto-repeat does not flip the
    // box.
    if (Key == VK_SPACE) {
        FSpaceDown = true;
        Invalidate();
    }
}

void TCustomDBCheckBoxEh::KeyUp(Word& Key, TShiftState Shift)
{
    TButtonControl::KeyUp(Key, Shift);
    // Requires that the press was seen here too: a space pressed in another control and released
    // in this one does not toggle.
    if (Key == VK_SPACE && FSpaceDown) {
        FSpaceDown = false;
        Toggle();
        Invalidate();
    }
}

void TCustomDBCheckBoxEh::KeyPress(Char& Key)
{
    TButtonControl::KeyPress(Key);
    switch (Key) {
    case '\b':
    // Asks for edit mode as soon as the key is typed, ahead of the toggle on release.
    case ' ':
        FDataLink->Edit();
        break;
    case '\x1b':
        FDataLink->Reset();
        break;
    default:
        break;
    }
}

void TCustomDBCheckBoxEh::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // Set before the inherited call, so handlers it runs already find the press recorded;
    // WMCancelMode uses the flag to know that a press must be ended.
    if (Button == mbLeft)
        FPressStarted = true;
    TButtonControl::MouseDown(Button, Shift, X, Y);
    Invalidate();
}

void TCustomDBCheckBoxEh::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (Button == mbLeft)
        FPressStarted = false;
    TButtonControl::MouseUp(Button, Shift, X, Y);
    Invalidate();
}

void TCustomDBCheckBoxEh::CMExit(TMessage& Message)
{
    try {
        // Writes a pending change before the focus leaves. On failure the focus comes back and the
        // rethrown error skips the inherited exit handling.
        FDataLink->UpdateRecord();
    } catch (...) {
        SetFocus();
        throw;
    }
    STATION_INHERITED_MESSAGE(Message);
}

void TCustomDBCheckBoxEh::CMDialogChar(TMessage& Message)
{
    if (IsAccel(static_cast<Word>(Message.WParam), GetCaption()) && CanFocus()) {
        SetFocus();
        // SetFocus may not succeed, for instance when the control being left keeps the focus, so
        // the box toggles only once it really has it. The result of 1 still marks the accelerator
        // as used.
        if (Focused())
            Toggle();
        Message.Result = 1;
        return;
    }
    STATION_INHERITED_MESSAGE(Message);
}

void TCustomDBCheckBoxEh::CMWantSpecialKey(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    // Escape is claimed only while there is a change to undo, and KeyPress then resets the link.
    // Otherwise it stays with the form, where it can press a Cancel button.
    if (static_cast<Word>(Message.WParam) == VK_ESCAPE && FStateModified)
        Message.Result = 1;
}

void TCustomDBCheckBoxEh::CMGetDataLink(TMessage& Message)
{
    // The caller gets a plain pointer; the control keeps ownership, so it must not be deleted or
    // kept beyond the control's life.
    Message.Result = reinterpret_cast<LRESULT>(FDataLink.get());
}

void TCustomDBCheckBoxEh::CMCtl3DChanged(TMessage&)
{
    RecreateWnd();
}

void TCustomDBCheckBoxEh::CMMouseEnter(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    FMouseAboveControl = true;
    Invalidate();
}

void TCustomDBCheckBoxEh::CMMouseLeave(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    FMouseAboveControl = false;
    Invalidate();
}

void TCustomDBCheckBoxEh::CNCommand(TMessage& Message)
{
    if (HIWORD(static_cast<DWORD>(Message.WParam)) == BN_CLICKED)
        Click();
}

void TCustomDBCheckBoxEh::DefaultHandler(TMessage& Message)
{
    // The space bar is the control's own (KeyDown / KeyUp): the button
    // window would click a second time on its release.
    if ((Message.Msg == WM_KEYDOWN || Message.Msg == WM_KEYUP) && Message.WParam == VK_SPACE) {
        TWinControl::DefaultHandler(Message);
        return;
    }
    TButtonControl::DefaultHandler(Message);
}

void TCustomDBCheckBoxEh::RepaintAfter(TMessage& Message)
{
    // Inherited handling comes first so that the repaint sees the new focus, size, enabled state
    // or caption.
    STATION_INHERITED_MESSAGE(Message);
    Invalidate();
}

void TCustomDBCheckBoxEh::WMCancelMode(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    if (HandleAllocated() && GetCapture() == GetHandle()) {
        ReleaseCapture();
        // Ends the press with a made-up release at (-1, -1), outside the box: the button window
        // lets go without reporting a click, and MouseUp clears FPressStarted.
        if (FPressStarted)
            Perform(WM_LBUTTONUP, 0, MAKELPARAM(-1, -1));
    }
}

void TCustomDBCheckBoxEh::WndProc(TMessage& Message)
{
    const bool press = Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK;
    // Moves the focus before the button window sees the press. Taking the focus can make other
    // controls write data or the button report a click, and with the flag on neither reaches the
    // user as a click of this box. If the focus is refused, the press is dropped.
    if (press && !GetComponentState().Contains(csDesigning) && !Focused()) {
        FClicksSuppressed = true;
        try {
            SetFocus();
        } catch (...) {
            // The flag must be cleared on this path too, or the box would ignore clicks from then
            // on.
            FClicksSuppressed = false;
            throw;
        }
        FClicksSuppressed = false;
        if (!Focused())
            return;
    }
    if (Message.Msg == CN_COMMAND && FClicksSuppressed)
        return;
    TButtonControl::WndProc(Message);
}

// ---- Painting --------------------------------------------------------------------------------

void TCustomDBCheckBoxEh::WMPaint(TMessage& Message)
{
    TControlState state = GetControlState();
    // Marks the painting as the control's own while PaintHandler runs, which leads to PaintWindow
    // below; the mark is taken off on the error path as well.
    state.Include(csCustomPaint);
    SetControlState(state);
    TWMPaint view(Message);
    try {
        PaintHandler(view);
    } catch (...) {
        state.Exclude(csCustomPaint);
        SetControlState(state);
        throw;
    }
    state.Exclude(csCustomPaint);
    SetControlState(state);
}

void TCustomDBCheckBoxEh::PaintWindow(HDC DC)
{
    FPaintCanvas->Lock();
    FPaintCanvas->SetHandle(DC);
    try {
        FPaintCanvas->UpdateTextFlags(UseRightToLeftReading());
        Paint();
    } catch (...) {
        FPaintCanvas->SetHandle(nullptr);
        FPaintCanvas->Unlock();
        throw;
    }
    // The DC is borrowed for this call, so the canvas lets go of it before it is unlocked.
    FPaintCanvas->SetHandle(nullptr);
    FPaintCanvas->Unlock();
}

void TCustomDBCheckBoxEh::Paint()
{
    // A copy may stand for another record than the one FState belongs to, so its state is read
    // from the field, and it shows no focus, hover or press.
    if (GetControlState().Contains(csPaintCopy)) {
        DrawState(GetFieldState(), false, false, false);
        return;
    }
    // A mouse press looks pressed only while the pointer is over the box; the space bar does so
    // wherever the pointer is.
    const bool pressed = (FMouseAboveControl && FPressStarted) || FSpaceDown;
    DrawState(FState, Focused(), FMouseAboveControl, pressed);
}

void TCustomDBCheckBoxEh::DrawState(TCheckBoxState AState, bool Focused, bool MouseAbove,
                                    bool Pressed)
{
    FPaintCanvas->GetBrush()->SetColor(GetColor());
    const bool rtl = UseRightToLeftAlignment();
    // Right-to-left layout swaps the sides: taRightJustify then puts the caption on the left and
    // the box on the right. The caption stays 5 pixels clear of the box, so a box starting at 84
    // leaves it 0 to 79.
    const bool captionLeft =
        (!rtl && FAlignment == taLeftJustify) || (rtl && FAlignment == taRightJustify);
    const TRect box = AdjustCheckBoxRect(Rect(0, 0, GetWidth(), GetHeight()),
                                         captionLeft ? taRightJustify : taLeftJustify, tlCenter);
    const TRect caption = captionLeft ? Rect(0, 0, box.Left - 5, GetHeight())
                                      : Rect(box.Right + 5, 0, GetWidth(), GetHeight());
    FPaintCanvas->FillRect(GetClientRect());
    DrawCaptionRect(caption, Focused, MouseAbove, Pressed);
    DrawCheckBoxRect(box, AState, Focused, MouseAbove, Pressed);
}

void TCustomDBCheckBoxEh::DrawCheckBoxRect(TRect ARect, TCheckBoxState AState, bool Focused,
                                           bool MouseAbove, bool Pressed)
{
    // A disabled box is painted as enabled in the designer, the same rule DrawCaptionRect follows
    // for the text.
    PaintButtonControlEh(FPaintCanvas->GetHandle(), ARect, GetColor(), bcsCheckboxEh,
                         Pressed ? 1 : 0, FFlat, MouseAbove || Focused || FAlwaysShowBorder,
                         GetEnabled() || GetComponentState().Contains(csDesigning), AState);
}

void TCustomDBCheckBoxEh::DrawCaptionRect(TRect ARect, bool Focused, bool, bool)
{
    TCanvas* canvas = FPaintCanvas.get();
    // Assigned anew on each paint because the disabled case below changes the colour of the
    // canvas's font; the control's own font stays untouched.
    canvas->GetFont()->Assign(TControl::GetFont());
    const TBrushStyle savedStyle = canvas->GetBrush()->GetStyle();
    canvas->GetBrush()->SetColor(GetColor());
    // A clear brush keeps the text background transparent, so the gray text does not wipe out the
    // highlight copy beneath it.
    canvas->GetBrush()->SetStyle(bsClear);
    const String caption = GetCaption();
    // DrawText writes on the bare handle: the font and its colour are
    // selected into it first, each time the colour changes.
    const auto draw = [&](TRect& R, UINT Flags) {
        canvas->RequiredState({csHandleValid, csFontValid, csBrushValid});
        DrawText(canvas->GetHandle(), caption.c_str(), -1, &R, Flags);
    };
    TRect t = ARect;
    // Measures without drawing and shrinks t to the text, which also makes the focus frame fit the
    // caption and not the whole area.
    draw(t, DT_CALCRECT | DT_SINGLELINE);
    const Integer height = t.Height();
    // Centres the line by integer halves: height 17 and text 13 give 8 - 6 = 2 for the top and 15
    // for the bottom.
    t.Top = GetHeight() / 2 - height / 2;
    t.Bottom = t.Top + height;
    if (!GetEnabled() && !GetComponentState().Contains(csDesigning)) {
        // The disabled look is two passes: a highlight copy one pixel right and down, then the
        // gray text over it. The order matters, as the later pass covers the earlier.
        TRect shadow = t;
        OffsetRect(&shadow, 1, 1);
        canvas->GetFont()->SetColor(clBtnHighlight);
        draw(shadow, DT_SINGLELINE);
        canvas->GetFont()->SetColor(clGrayText);
    }
    draw(t, DT_SINGLELINE);
    canvas->GetBrush()->SetStyle(savedStyle);
    if (Focused) {
        TRect f = t;
        // Grows the frame by one pixel on each side and one more below, then clips it to the
        // control: a text from 2 to 15 in a height of 17 gets a frame from 1 to 17.
        InflateRect(&f, 1, 1);
        f.Bottom += 1;
        f.Left = std::max(f.Left, 0);
        f.Top = std::max(f.Top, 0);
        f.Right = std::min(f.Right, GetWidth());
        f.Bottom = std::min(f.Bottom, GetHeight());
        canvas->DrawFocusRect(f);
    }
}
