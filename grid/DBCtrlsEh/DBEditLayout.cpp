// The data-aware edit's buttons, layout and painting: the button strip at
// the right edge, the image at the left, the height, the text painted by
// the control itself, the required mark and the flat border.

#include "grid/DBCtrlsEh/DBEdit.h"

#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "platform/db/DB.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImgList.h"
#include "platform/rtl/Math.h"

#include <algorithm>
#include <climits>

// ---- Window --------------------------------------------------------------------------------

void TCustomDBEditEh::CreateParams(TCreateParams& Params)
{
    TCustomMaskEdit::CreateParams(Params);
    if (FWordWrap)
        Params.Style &= ~ES_AUTOHSCROLL;
    // EM_SETRECTNP works on multiline edits and ES_PASSWORD on single-line ones, so the style
    // depends on the password character. With a mask set, the rectangle sent by SetEditRect has no
    // effect.
    if (GetPasswordChar() == '\0')
        Params.Style |= ES_MULTILINE;
    const bool rtl = UseRightToLeftAlignment();
    TAlignment alignment = GetAlignment();
    DWORD align = ES_LEFT;
    // Without wrapping, the window follows the reading direction and ignores the alignment;
    // PaintWindow draws right-aligned and centred text itself while the focus is elsewhere. With
    // wrapping, right to left swaps the sides: taLeftJustify gives ES_RIGHT and taRightJustify
    // stays at ES_LEFT.
    if (!FWordWrap)
        align = rtl ? ES_RIGHT : ES_LEFT;
    else if (alignment == taCenter)
        align = ES_CENTER;
    else if ((alignment == taRightJustify) != rtl)
        align = ES_RIGHT;
    Params.Style |= align;
}

void TCustomDBEditEh::CreateWnd()
{
    TCustomMaskEdit::CreateWnd();
    // The height is settled before the buttons, because the strip is measured from the client
    // height.
    UpdateHeight();
    UpdateDrawBorder();
    UpdateEditButtonControlList();
    UpdateEditButtonControlsState();
    // The width stays 0 without a visible image, which makes ImageRect empty. The extra 4 pixels
    // pay for the 2 that DrawEditImage takes off at either side: a 16-pixel image reserves 20.
    FImageWidth = 0;
    if (FEditImage->GetVisible() && FEditImage->GetImages())
        FImageWidth = (FEditImage->GetWidth() > 0 ? FEditImage->GetWidth()
                                                  : FEditImage->GetImages()->GetWidth()) +
                      4;
    UpdateImageIndex();
    // This step comes last, since the text rectangle is what FButtonWidth and FImageWidth leave
    // over.
    SetEditRect();
}

void TCustomDBEditEh::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomMaskEdit::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // The references held here are cleared when their target is removed, or they would dangle. The
    // null tests let the notification arrive while the members don't exist.
    if (FDataLink && AComponent == GetDataSource()) {
        SetDataSource(nullptr);
        return;
    }
    if (FEditImage && AComponent == FEditImage->GetImages())
        FEditImage->SetImages(nullptr);
    if (auto* menu = dynamic_cast<TPopupMenu*>(AComponent)) {
        if (FEditButton && FEditButton->GetDropdownMenu() == menu)
            FEditButton->SetDropdownMenu(nullptr);
        // Several buttons may share one menu, so the search goes on after a match.
        if (FEditButtons)
            for (Integer i = 0; i < FEditButtons->GetCount(); ++i)
                if (FEditButtons->GetEditButton(i)->GetDropdownMenu() == menu)
                    FEditButtons->GetEditButton(i)->SetDropdownMenu(nullptr);
    }
}

void TCustomDBEditEh::SetFlat(bool Value)
{
    if (FFlat == Value)
        return;
    FFlat = Value;
    // A new window runs CreateWnd again, which recomputes the height, button widths and border
    // that depend on the flat look.
    RecreateWnd();
}

void TCustomDBEditEh::SetWordWrap(bool Value)
{
    if (FWordWrap == Value)
        return;
    FWordWrap = Value;
    // Wrapping decides ES_AUTOHSCROLL and the alignment style, and CreateParams applies those at
    // window creation.
    RecreateWnd();
}

void TCustomDBEditEh::SetPasswordChar(Char Value)
{
    if (GetPasswordChar() == Value)
        return;
    TCustomEdit::SetPasswordChar(Value);
    // The mask character decides ES_MULTILINE in CreateParams, so the window has to be rebuilt.
    RecreateWnd();
}

void TCustomDBEditEh::SetAlwaysShowBorder(bool Value)
{
    if (FAlwaysShowBorder == Value)
        return;
    FAlwaysShowBorder = Value;
    UpdateDrawBorder();
}

void TCustomDBEditEh::SetHighlightRequired(bool Value)
{
    if (FHighlightRequired == Value)
        return;
    FHighlightRequired = Value;
    Invalidate();
}

void TCustomDBEditEh::SetAutoSize(bool Value)
{
    if (GetAutoSize() == Value)
        return;
    TCustomMaskEdit::SetAutoSize(Value);
    UpdateHeight();
}

void TCustomDBEditEh::SetImages(TCustomImageList* Value)
{
    FEditImage->SetImages(Value);
    // This happens for a null list too; the layout and drawing code also test the list, so no
    // space is then reserved.
    FEditImage->SetVisible(true);
}

// ---- Rectangles ------------------------------------------------------------------------------

namespace {
bool DBEditThinBorder(TCustomDBEditEh* Edit)
{
    return !Edit->GetCtl3D() && Edit->GetBorderStyle() == bsSingle;
}
} // namespace

// Uses the FButtonWidth left by the last UpdateEditButtonControlList. In a client width of 100
// with 17 for buttons and no thin border, the strip is 83 to 100, and right to left moves it to 0
// to 17.
TRect TCustomDBEditEh::ButtonRect()
{
    const Integer w = GetClientWidth(), h = GetClientHeight();
    TRect r = DBEditThinBorder(this) ? Rect(w - FButtonWidth - 1, 1, w - 1, h - 1)
                                     : Rect(w - FButtonWidth, 0, w, h);
    if (UseRightToLeftAlignment())
        OffsetRect(&r, -(w - FButtonWidth), 0);
    return r;
}

TRect TCustomDBEditEh::ImageRect()
{
    const Integer w = GetClientWidth(), h = GetClientHeight();
    TRect r = Rect(0, 0, FImageWidth, h);
    if (UseRightToLeftAlignment())
        OffsetRect(&r, w - FImageWidth, 0);
    return r;
}

// The area PaintWindow fills and writes in, one pixel short of the buttons. With width 100, image
// 20 and buttons 17 it runs from 20 to 82; right to left shifts it by 17 - 20 = -3, to 17 to 79.
TRect TCustomDBEditEh::EditRect()
{
    const Integer w = GetClientWidth(), h = GetClientHeight();
    TRect r = DBEditThinBorder(this) ? Rect(FImageWidth + 1, 1, w - FButtonWidth - 2, h - 1)
                                     : Rect(FImageWidth, 0, w - FButtonWidth - 1, h);
    if (UseRightToLeftAlignment())
        OffsetRect(&r, FButtonWidth - FImageWidth, 0);
    return r;
}

// The formatting rectangle for the edit window, also used to place the required mark. Unlike
// EditRect it keeps no gap and no border margin: width 100, image 20 and buttons 17 give 20 to 83,
// or 17 to 80 right to left.
void TCustomDBEditEh::CalcEditRect(TRect& ARect)
{
    const Integer w = GetClientWidth(), h = GetClientHeight();
    const bool rtl = UseRightToLeftAlignment();
    ARect = rtl ? Rect(FButtonWidth, 0, w, h) : Rect(0, 0, w - FButtonWidth, h);
    if (FEditImage->GetVisible() && FEditImage->GetImages()) {
        if (rtl)
            ARect.Right -= FImageWidth;
        else
            ARect.Left += FImageWidth;
    }
}

void TCustomDBEditEh::SetEditRect()
{
    if (!HandleAllocated())
        return;
    TRect r;
    CalcEditRect(r);
    // EM_SETRECTNP doesn't redraw, so a caller that needs fresh pixels must invalidate, as
    // EditButtonChanged does.
    SendMessage(GetHandle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
    SendMessage(GetHandle(), EM_SCROLLCARET, 0, 0);
}

// ---- Buttons ---------------------------------------------------------------------------------

TEditButtonControlEh* TCustomDBEditEh::CreateEditButtonControl()
{
    auto* control = new TEditButtonControlEh(this);
    TControlStyle style = control->GetControlStyle();
    // csReplicatable lets the button be drawn into another canvas, as happens when a row is
    // painted as a picture.
    style.Include(csReplicatable);
    control->SetControlStyle(style);
    // These bounds are placeholders; UpdateEditButtonControlList sets the real ones.
    control->SetBounds(0, 0, 10, 17);
    control->SetVisible(true);
    control->SetTransparent(false);
    control->SetParent(this);
    return control;
}

// Brings the button controls in line with the button definitions, lays them out and stores the
// total in FButtonWidth. Slot 0 is the main button and slot i is FEditButtons item i - 1, hence
// the count plus one.
void TCustomDBEditEh::UpdateEditButtonControlList()
{
    if (!FEditButtons)
        return;
    const auto n = static_cast<std::size_t>(FEditButtons->GetCount() + 1);
    // FButtonWidth may still be stale here, but just the strip's top and height are used, and they
    // don't depend on it.
    const TRect strip = ButtonRect();
    const Integer stripHeight = strip.Height();
    // INT_MAX stands for no visible button found so far.
    Integer commonHeight = INT_MAX;
    // Surplus slots go from the back, so the remaining ones keep their index and tag. The button
    // and its line are deleted together.
    while (FButtonControls.size() > n) {
        delete FButtonControls.back().EditButtonControl;
        delete FButtonControls.back().ButtonLine;
        FButtonControls.pop_back();
    }
    while (FButtonControls.size() < n) {
        TEditButtonControlLineRec rec;
        rec.EditButtonControl = CreateEditButtonControl();
        rec.ButtonLine = new TShape(this);
        rec.ButtonLine->SetParent(this);
        FButtonControls.push_back(rec);
    }
    std::vector<Integer> widths(n);
    for (std::size_t i = 0; i < n; ++i) {
        TEditButtonEh* button =
            i == 0 ? FEditButton.get() : FEditButtons->GetEditButton(static_cast<Integer>(i) - 1);
        TEditButtonControlEh* control = FButtonControls[i].EditButtonControl;
        control->SetVisible(button->GetVisible());
        control->SetEnabled(button->GetEnabled());
        control->SetStyle(button->GetStyle());
        control->SetGlyph(button->GetGlyph());
        control->SetNumGlyphs(static_cast<TNumGlyphs>(button->GetNumGlyphs()));
        control->SetHint(button->GetHint());
        control->SetFlat(FFlat);
        Integer width = 0;
        if (button->GetVisible()) {
            // An explicit width wins, then the flat width, then the system scroll bar width. A
            // hidden button keeps width 0: it holds its slot but takes no room.
            width = button->GetWidth() > 0 ? button->GetWidth()
                    : FFlat                ? static_cast<Integer>(FlatButtonWidth)
                                           : GetSystemMetrics(SM_CXVSCROLL);
            // A strip up to one and a half times the width is filled completely. For width 16 the
            // limit is 24, so a strip of 21 gives a height of 21, while one of 60 falls back to
            // the default height.
            const Integer height = stripHeight <= static_cast<Integer>(Round(width * 3 / 2.0))
                                       ? stripHeight
                                       : DefaultEditButtonHeight(width, FFlat);
            // The smallest height is shared by the whole row, so the buttons line up.
            commonHeight = std::min(commonHeight, height);
        }
        widths[i] = width;
        TShape* line = FButtonControls[i].ButtonLine;
        const bool showLine = FFlat && button->GetVisible();
        line->SetVisible(showLine);
        line->SetWidth(showLine ? 1 : 0);
        control->OnDown = TButtonDownEventEh(this, &TCustomDBEditEh::EditButtonDown);
        control->OnClick = TNotifyEvent(this, &TCustomDBEditEh::EditButtonClick);
        control->OnMouseMove = TMouseMoveEvent(this, &TCustomDBEditEh::EditButtonMouseMove);
        control->OnMouseUp = TMouseEvent(this, &TCustomDBEditEh::EditButtonMouseUp);
        // The tag carries the slot number, by which the down and click handlers find the button
        // definition.
        control->SetTag(static_cast<Integer>(i));
    }
    if (commonHeight == INT_MAX)
        commonHeight = stripHeight;
    const bool rtl = UseRightToLeftAlignment();
    const Integer w = GetClientWidth();
    Integer x = rtl ? 0 : w;
    // Layout starts at the outer edge with the last slot, so the main button ends up next to the
    // text. Two flat 17-pixel buttons in a width of 100: slot 1 at 83, its line at 82, slot 0 at
    // 65, its line at 64, and FButtonWidth becomes 36.
    for (std::size_t k = n; k-- > 0;) {
        TEditButtonControlEh* control = FButtonControls[k].EditButtonControl;
        const Integer width = widths[k];
        if (rtl) {
            control->SetBounds(x, strip.Top, width, commonHeight);
            x += width;
        } else {
            x -= width;
            control->SetBounds(x, strip.Top, width, commonHeight);
        }
        TShape* line = FButtonControls[k].ButtonLine;
        const Integer lineWidth = line->GetVisible() ? 1 : 0;
        if (rtl) {
            line->SetBounds(x, strip.Top, lineWidth, commonHeight);
            x += lineWidth;
        } else {
            x -= lineWidth;
            line->SetBounds(x, strip.Top, lineWidth, commonHeight);
        }
    }
    FButtonWidth = rtl ? x : w - x;
}

// Expects FButtonControls to match FEditButtons, so after a change of the buttons
// UpdateEditButtonControlList must run first.
void TCustomDBEditEh::UpdateEditButtonControlsState()
{
    for (std::size_t i = 0; i < FButtonControls.size(); ++i) {
        TEditButtonEh* button =
            i == 0 ? FEditButton.get() : FEditButtons->GetEditButton(static_cast<Integer>(i) - 1);
        TEditButtonControlEh* control = FButtonControls[i].EditButtonControl;
        // While the edit is disabled, ButtonEnabled decides for the whole strip in place of the
        // separate buttons' settings.
        control->SetEnabled(GetEnabled() ? button->GetEnabled() : ButtonEnabled());
        control->SetActive(FBorderActive);
        // In the inactive state the separator takes the edit's own colour and so blends into the
        // background.
        FButtonControls[i].ButtonLine->GetPen()->SetColor(FBorderActive ? clBtnFace : GetColor());
    }
}

void TCustomDBEditEh::EditButtonChanged(TObject*)
{
    // Without a window there is nothing to lay out; CreateWnd does the same work later.
    if (!HandleAllocated())
        return;
    UpdateEditButtonControlList();
    UpdateEditButtonControlsState();
    SetEditRect();
    Invalidate();
}

// The main button is tested first and the first match wins, so a duplicate shortcut on a later
// button isn't reached.
TEditButtonEh* TCustomDBEditEh::GetEditButtonByShortCut(TShortCut AShortCut)
{
    if (FEditButton->GetShortCut() == AShortCut)
        return FEditButton.get();
    for (Integer i = 0; i < FEditButtons->GetCount(); ++i)
        if (FEditButtons->GetEditButton(i)->GetShortCut() == AShortCut)
            return FEditButtons->GetEditButton(i);
    return nullptr;
}

namespace {
// Pops Menu up under Control and ends the press that opened it.
void DBEditPopupButtonMenu(TControl* Control, TPopupMenu* Menu)
{
    // A right-aligned menu hangs from the button's bottom right corner, others from the bottom
    // left.
    const bool right = Menu->GetAlignment() == paRight;
    const TPoint p =
        Control->ClientToScreen({right ? Control->GetWidth() : 0, Control->GetHeight()});
    Menu->Popup(p.X, p.Y);
    KillMouseUp(Control);
    // The point (-1, -1) lies outside the button, so EditButtonMouseUp, if reached, treats this as
    // a release off the button.
    Control->Perform(WM_LBUTTONUP, 0, MAKELPARAM(-1, -1));
}
} // namespace

void TCustomDBEditEh::EditButtonDown(TObject* Sender, bool TopButton, bool& AutoRepeat,
                                     bool& Handled)
{
    if (CanFocus() && !Focused())
        SetFocus();
    Handled = false;
    auto* control = dynamic_cast<TEditButtonControlEh*>(Sender);
    // A sender that isn't a button control counts as slot 0, the main button.
    const Integer index = control ? control->GetTag() : 0;
    if (index == 0) {
        if (OnButtonDown)
            OnButtonDown(this, TopButton, AutoRepeat, Handled);
        if (Handled)
            return;
        // The menu takes precedence over dropping down, and a button with an action does neither
        // here: its work is left to the click.
        if (TPopupMenu* menu = FEditButton->GetDropdownMenu())
            DBEditPopupButtonMenu(control, menu);
        else if (!FEditButton->GetAction())
            ButtonDown(!TopButton);
        return;
    }
    TEditButtonEh* button = FEditButtons->GetEditButton(index - 1);
    if (button->OnDown)
        button->OnDown(button, TopButton, AutoRepeat, Handled);
    // The extra buttons have no drop-down of their own; the menu is their one default response.
    if (!Handled && button->GetDropdownMenu())
        DBEditPopupButtonMenu(control, button->GetDropdownMenu());
}

// Opens the list on the press and sets FNoClickCloseUp, because the click ending the same press
// would otherwise close it at once. If the list is already open nothing happens here, and
// EditButtonClick closes it.
void TCustomDBEditEh::ButtonDown(bool /*IsDownButton*/)
{
    if (FEditButton->GetStyle() == ebsUpDownEh)
        return;
    if (!FDroppedDown) {
        DropDown();
        FNoClickCloseUp = true;
    }
}

void TCustomDBEditEh::EditButtonClick(TObject* Sender)
{
    bool handled = false;
    auto* control = dynamic_cast<TEditButtonControlEh*>(Sender);
    const Integer index = control ? control->GetTag() : 0;
    if (index == 0) {
        FEditButton->Click(FEditButton.get(), handled);
        // The control's own event runs after the button's, and just when that left the click
        // unhandled.
        if (!handled && OnButtonClick)
            OnButtonClick(this, handled);
    } else {
        FEditButtons->GetEditButton(index - 1)->Click(Sender, handled);
    }
    if (!handled && FDroppedDown && !FNoClickCloseUp && index == 0)
        CloseUp(false);
    // The flag covers a single click, so it is cleared whatever the outcome; the next click can
    // then close the list.
    FNoClickCloseUp = false;
}

void TCustomDBEditEh::EditButtonMouseMove(TObject*, TShiftState, Integer, Integer) {}

void TCustomDBEditEh::EditButtonMouseUp(TObject* Sender, TMouseButton, TShiftState, Integer X,
                                        Integer Y)
{
    // A release outside the button brings no click to clear the flag, so it is cleared here.
    // Otherwise the next real click would fail to close the list.
    if (auto* control = dynamic_cast<TControl*>(Sender))
        if (!DBEditPtIn(control->GetClientRect(), TPoint{X, Y}))
            FNoClickCloseUp = false;
}

void TCustomDBEditEh::DropDown()
{
    // The main button stays drawn as pressed until CloseUp releases it.
    if (!FButtonControls.empty())
        FButtonControls[0].EditButtonControl->SetAlwaysDown(true);
    // The recent-entries list is closed so that two lists aren't open together.
    if (FMRUList->GetDroppedDown())
        FMRUList->CloseUp(false);
}

void TCustomDBEditEh::CloseUp(bool /*Accept*/)
{
    if (!FButtonControls.empty())
        FButtonControls[0].EditButtonControl->SetAlwaysDown(false);
}

// ---- Height ----------------------------------------------------------------------------------

void TCustomDBEditEh::UpdateHeight()
{
    // The style is edited as a copy, so both branches must write it back. CMFontChanged later
    // reads csFixedHeight to decide whether the height follows the font.
    TControlStyle style = GetControlStyle();
    if (GetAutoSize() && GetBorderStyle() == bsSingle) {
        style.Include(csFixedHeight);
        SetControlStyle(style);
        AdjustHeight();
    } else {
        style.Exclude(csFixedHeight);
        SetControlStyle(style);
    }
}

void TCustomDBEditEh::AdjustHeight()
{
    // The screen's device context is used, so measuring works before the edit has a window.
    HDC dc = GetDC(nullptr);
    TEXTMETRIC systemMetrics{}, metrics{};
    GetTextMetrics(dc, &systemMetrics);
    HGDIOBJ saved = SelectObject(dc, GetFont()->GetHandle());
    GetTextMetrics(dc, &metrics);
    // The font must be deselected before the context is released.
    SelectObject(dc, saved);
    ReleaseDC(nullptr, dc);
    // New-style controls: the border is the 3D edge less what a flat look drops.
    const Integer border = ((GetCtl3D() ? 8 : 6) - (FFlat ? 2 : 0)) * GetSystemMetrics(SM_CYBORDER);
    TCustomImageList* images = FEditImage->GetImages();
    // The image decides the height just when it is taller than the text; a smaller one would clip
    // the text.
    if (images && FEditImage->GetUseImageHeight() && images->GetHeight() > metrics.tmHeight)
        SetHeight(images->GetHeight() + border);
    else
        SetHeight(metrics.tmHeight + border);
}

void TCustomDBEditEh::CMFontChanged(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    // A form being loaded in the designer keeps its stored height.
    if (GetControlStyle().Contains(csFixedHeight) &&
        !(GetComponentState().Contains(csDesigning) && GetComponentState().Contains(csLoading)))
        AdjustHeight();
    // A font change can reset the edit's formatting rectangle, so it is set again after the
    // inherited handling.
    SetEditRect();
    UpdateEditButtonControlsState();
}

// ---- Painting --------------------------------------------------------------------------------

TControlCanvas* TCustomDBEditEh::GetCanvas()
{
    // Created on first use and kept. It owns no device context: PaintWindow lends it one and takes
    // it back.
    if (!FPaintCanvas) {
        FPaintCanvas = std::make_unique<TControlCanvas>();
        FPaintCanvas->SetControl(this);
    }
    return FPaintCanvas.get();
}

void TCustomDBEditEh::GetTextMargins(Integer& X, Integer& Y)
{
    const Integer inset = GetBorderStyle() == bsNone ? 0 : GetCtl3D() ? 1 : 2;
    // The low word is the left margin, 0 while there is no window. A left margin of 1 in a
    // bordered 3D edit gives X = 2 and Y = 1.
    LRESULT margins = HandleAllocated() ? SendMessage(GetHandle(), EM_GETMARGINS, 0, 0) : 0;
    X = LOWORD(static_cast<DWORD>(margins)) + inset;
    Y = inset;
}

void TCustomDBEditEh::PaintWindow(HDC DC)
{
    TAlignment alignment = GetAlignment();
    // Right to left mirrors left and right, and centred text stays centred.
    if (UseRightToLeftAlignment() && alignment != taCenter)
        alignment = alignment == taLeftJustify ? taRightJustify : taLeftJustify;
    const bool paintCopy = GetControlState().Contains(csPaintCopy);
    const bool designInactive =
        GetComponentState().Contains(csDesigning) && !FDataLink->GetActive();
    TControlCanvas* canvas = GetCanvas();
    // The edit window can paint left-aligned, wrapped or focused text itself. A picture of another
    // row can't come from it, since the window holds the current text, and an inactive designer
    // control also takes the manual path.
    if ((alignment == taLeftJustify || FIsFocused || FWordWrap) && !paintCopy && !designInactive) {
        // The edit window fills its whole client area: the image and the
        // mark go on top of it.
        TCustomMaskEdit::PaintWindow(DC);
        DrawEditImage(DC);
        canvas->SetHandle(DC);
        PaintRequiredState(canvas);
        // The canvas outlives this call, so it must let go of the borrowed context before
        // returning.
        canvas->SetHandle(nullptr);
        return;
    }
    // Right-aligned or centred text without the focus, and pictures of rows.
    DrawEditImage(DC);
    canvas->SetHandle(DC);
    canvas->GetFont()->Assign(GetFont());
    TRect r = GetClientRect();
    r = EditRect();
    canvas->GetBrush()->SetColor(GetColor());
    canvas->FillRect(r);
    if (!GetEnabled())
        canvas->GetFont()->SetColor(clGrayText);
    String text = GetDisplayTextForPaintCopy();
    // One mask character replaces each character of the text, so the real content doesn't reach
    // the canvas.
    if (GetPasswordChar() != '\0')
        text = String(text.size(), GetPasswordChar());
    Integer mx = 0, my = 0;
    GetTextMargins(mx, my);
    // Measured after the font is assigned and the text masked, since both change the width.
    const Integer textWidth = canvas->TextWidth(text);
    Integer x = mx;
    // With a right edge of 82, text 40 wide and a margin of 2, drawing starts at 40.
    if (alignment == taRightJustify)
        x = r.Right - textWidth - mx;
    else if (alignment == taCenter)
        x = (r.Right - textWidth) / 2;
    canvas->TextRect(r, x, my, text);
    PaintRequiredState(canvas);
    canvas->SetHandle(nullptr);
}

void TCustomDBEditEh::PaintRequiredState(TCanvas* ACanvas)
{
    bool draw = false;
    if (FHighlightRequired && FDataLink->GetActive()) {
        // An edit without a field is marked when its value is null or its text empty. One with a
        // field needs more: the dataset must be editing or inserting, and the field required and
        // null.
        if (DataIndepended()) {
            draw = VarIsNull(GetValue()) || GetText().empty();
        } else if (TField* field = GetField()) {
            TDataSet* dataSet = FDataLink->GetDataSet();
            draw = dataSet && (dataSet->GetState() == dsEdit || dataSet->GetState() == dsInsert) &&
                   field->GetRequired() && field->GetIsNull();
        }
    }
    // The event has the last word and runs even when highlighting is off, so a handler can add the
    // mark as well as suppress it.
    if (OnCheckDrawRequiredState)
        OnCheckDrawRequiredState(this, draw);
    if (!draw)
        return;
    TRect r;
    CalcEditRect(r);
    ACanvas->GetPen()->SetColor(clRed);
    ACanvas->GetPen()->SetStyle(psDot);
    // The mark sits on the last client row. LineTo leaves out its end point, so a rectangle from 0
    // to 83 is marked from 2 through 79.
    const Integer y = GetClientHeight() - 1;
    ACanvas->MoveTo(r.Left + 2, y);
    ACanvas->LineTo(r.Right - 3, y);
}

void TCustomDBEditEh::DrawEditImage(HDC DC)
{
    // A negative index means no picture, though the space for it stays reserved.
    if (!FEditImage->GetVisible() || !FEditImage->GetImages() || FEditImage->GetImageIndex() < 0)
        return;
    TRect r = ImageRect();
    InflateRect(&r, -2, -1);
    DrawImage(DC, r, FEditImage->GetImages(), FEditImage->GetImageIndex(), false);
}

void TCustomDBEditEh::UpdateImageIndex()
{
    if (!FEditImage || !FEditImage->GetVisible() || !FEditImage->GetImages())
        return;
    Integer index = DefaultImageIndex();
    const Variant value = GetValue();
    switch (VarType(value)) {
    case varSmallint:
    case varInteger:
    case varSingle:
    case varDouble:
    case varCurrency:
        // A numeric value serves directly as the image index, rounded if fractional: 2.7 selects
        // image 3. Text and null keep the default index, and the event below can replace either.
        index = static_cast<Integer>(Round(static_cast<Double>(value)));
        break;
    default:
        break;
    }
    if (OnGetImageIndex)
        OnGetImageIndex(this, index);
    FEditImage->SetImageIndex(index);
}

void TCustomDBEditEh::WMPaint(TMessage& Message)
{
    TWMPaint view(Message);
    PaintHandler(view);
}

// ---- Flat border ---------------------------------------------------------------------------

void TCustomDBEditEh::UpdateDrawBorder()
{
    // Properties are still arriving during loading; CreateWnd calls this again when the window is
    // made.
    if (GetComponentState().Contains(csLoading))
        return;
    const bool active = GetComponentState().Contains(csDesigning) || FIsFocused ||
                        (HandleAllocated() && Focused()) || FMouseAboveControl || FAlwaysShowBorder;
    // Mouse and focus messages come often, so drawing happens just when the state flips.
    if (active == FBorderActive)
        return;
    // Stored before the redraw, because UpdateEditButtonControlsState reads it for the buttons and
    // separators.
    FBorderActive = active;
    if (GetCtl3D() && GetBorderStyle() == bsSingle && FFlat)
        DrawBorder(nullptr, active);
    UpdateEditButtonControlsState();
}

void TCustomDBEditEh::DrawBorder(HDC DC, bool Active)
{
    if (!GetCtl3D() || GetBorderStyle() != bsSingle || !HandleAllocated())
        return;
    const bool ownDC = DC == nullptr;
    // The border lies outside the client area, which needs the window's context. A context passed
    // in stays the caller's to release.
    if (ownDC)
        DC = GetWindowDC(GetHandle());
    TRect r;
    GetWindowRect(GetHandle(), &r);
    // A window context starts at the window's own corner, so the screen rectangle is moved to (0,
    // 0).
    OffsetRect(&r, -r.Left, -r.Top);
    // System colour brushes belong to Windows and must not be deleted.
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    if (Active)
        DrawEdge(DC, &r, BDR_SUNKENOUTER, BF_RECT);
    else
        FrameRect(DC, &r, face);
    InflateRect(&r, -1, -1);
    // The second ring is painted in the face colour in both states; the outer ring alone shows the
    // difference.
    FrameRect(DC, &r, face);
    if (ownDC)
        ReleaseDC(GetHandle(), DC);
}

void TCustomDBEditEh::WMNCPaint(TMessage& Message)
{
    if (FFlat && GetCtl3D() && GetBorderStyle() == bsSingle) {
        // The inherited handler is skipped, as it would draw the standard 3D edge over the flat
        // one.
        DrawBorder(nullptr, FBorderActive);
        Message.Result = 0;
        return;
    }
    STATION_INHERITED_MESSAGE(Message);
}

void TCustomDBEditEh::CMMouseEnter(TMessage&)
{
    FMouseAboveControl = true;
    UpdateDrawBorder();
}

void TCustomDBEditEh::CMMouseLeave(TMessage&)
{
    FMouseAboveControl = false;
    UpdateDrawBorder();
}

void TCustomDBEditEh::CMColorChanged(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    // The inactive separators are drawn in the edit's colour and have to follow it.
    UpdateEditButtonControlsState();
}

void TCustomDBEditEh::CMEnabledChanged(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    UpdateEditButtonControlsState();
}

void TCustomDBEditEh::CMSysColorChange(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    // The cached button pictures were drawn with the old system colours.
    ClearButtonsBitmapCache();
}

void TCustomDBEditEh::CMRecreateWnd(TMessage& Message)
{
    // The focus is read first, because the inherited handling destroys the old window.
    const bool wasFocused = HandleAllocated() && Focused();
    STATION_INHERITED_MESSAGE(Message);
    if (wasFocused)
        UpdateDrawBorder();
}

void TCustomDBEditEh::CMEditImageChangedEh(TMessage&)
{
    // The image's width and height feed the layout, and CreateWnd recomputes both.
    RecreateWnd();
}

// ---- Mouse over the strip and the image ----------------------------------------------------

void TCustomDBEditEh::WMSize(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    // The order matters: SetEditRect uses the FButtonWidth computed here. Resizing also makes an
    // edit window reset its formatting rectangle, so it must be set again.
    UpdateEditButtonControlList();
    SetEditRect();
}

void TCustomDBEditEh::WMSetCursor(TMessage& Message)
{
    TPoint p;
    GetCursorPos(&p);
    p = ScreenToClient(p);
    if (DBEditPtIn(ButtonRect(), p) || DBEditPtIn(ImageRect(), p)) {
        ::SetCursor(LoadCursor(nullptr, MAKEINTRESOURCE(IDC_ARROW)));
        // A nonzero result tells Windows the cursor is settled; otherwise the text cursor would
        // return over the buttons and image.
        Message.Result = 1;
        return;
    }
    STATION_INHERITED_MESSAGE(Message);
}

void TCustomDBEditEh::WMLButtonDown(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    // The edit window captures the mouse on a press. If the focus didn't arrive, the capture is
    // dropped so that the edit doesn't hold on to the mouse.
    if (HandleAllocated() && GetCapture() == GetHandle() && !Focused())
        ReleaseCapture();
}
