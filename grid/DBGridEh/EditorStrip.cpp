// The editor's button strip (the main button by the editor kind, then the
// column's extra buttons) and the drop-down of the column's recent texts.

#include "grid/DBGridEh/CustomDBGrid.h"
#include "grid/DBGridEh/InplaceEditor.h"
#include "grid/DBGridEh/TextOutput.h"
#include "platform/controls/Menus.h"
#include "platform/controls/WinUser.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/Strings.h"

#include <algorithm>
#include <climits>

// ---- Strip -----------------------------------------------------------------------------------

TEditButtonControlEh* TDBGridInplaceEdit::CreateEditButtonControl()
{
    auto* control = new TEditButtonControlEh(this);
    TControlStyle style = control->GetControlStyle();
    style.Include(csReplicatable);
    control->SetControlStyle(style);
    control->SetBounds(0, 0, 10, 17);
    control->SetVisible(true);
    control->SetTransparent(false);
    control->SetParent(this);
    return control;
}

// Rebuilds the strip in three passes: the number of controls is matched to the column, each
// control gets its look and handlers while widths and one common height are collected, and then
// the strip is laid out from the editor's outer edge inwards. Entry 0 is the main button and entry
// i the column's extra i-1; StripIndex and the press and click handlers rely on that order.
void TDBGridInplaceEdit::UpdateEditButtonControlList()
{
    TCustomDBGridEh* grid = DBGrid();
    TColumnEh* column = CurrentColumn();
    TEditButtonsEh* extras = column ? column->GetEditButtons() : nullptr;
    const bool flat = grid && grid->GetFlat();
    // The one added is the main button, which keeps its entry even while hidden. Two extras give n
    // = 3, and no column gives n = 1.
    const auto n = static_cast<std::size_t>((extras ? extras->GetCount() : 0) + 1);
    while (FButtonControls.size() > n) {
        FButtonControls.back().EditButtonControl->SetVisible(false);
        FButtonControls.back().ButtonLine->SetVisible(false);
        delete FButtonControls.back().EditButtonControl;
        delete FButtonControls.back().ButtonLine;
        FButtonControls.pop_back();
    }
    while (FButtonControls.size() < n) {
        TEditButtonControlLineRec line;
        line.EditButtonControl = CreateEditButtonControl();
        line.ButtonLine = new TShape(this);
        line.ButtonLine->SetParent(this);
        FButtonControls.push_back(line);
    }
    const Integer clientHeight = GetClientHeight();
    const Integer standard =
        flat ? static_cast<Integer>(FlatButtonWidth) : GetSystemMetrics(SM_CXVSCROLL);
    Integer commonHeight = INT_MAX;
    std::vector<Integer> widths(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        TEditButtonControlEh* control = FButtonControls[i].EditButtonControl;
        bool visible = false;
        Integer ownWidth = 0;
        if (i == 0) {
            visible = FEditKind != iekSimple;
            control->SetStyle(FEditKind == iekEllipsis ? ebsEllipsisEh
                              : FEditKind == iekUpDown ? ebsUpDownEh
                                                       : ebsDropDownEh);
            control->SetGlyph(nullptr);
            control->SetHint(String());
            control->SetEnabled(true);
        } else {
            TEditButtonEh* button = extras->GetEditButton(static_cast<Integer>(i) - 1);
            visible = button->GetVisible();
            ownWidth = button->GetWidth();
            control->SetEnabled(button->GetEnabled());
            control->SetStyle(button->GetStyle());
            control->SetGlyph(button->GetGlyph());
            control->SetNumGlyphs(static_cast<TNumGlyphs>(button->GetNumGlyphs()));
            control->SetHint(button->GetHint());
        }
        control->SetVisible(visible);
        control->SetFlat(flat);
        if (visible) {
            // A button without a width of its own takes the standard one. It fills the client
            // height when one and a half widths reach that far: 18 wide gives 27, so a 20-pixel
            // editor is filled, while a 40-pixel one uses DefaultEditButtonHeight. Hidden buttons
            // keep width 0 and take no room in the layout.
            widths[i] = ownWidth > 0 ? ownWidth : standard;
            const Integer height =
                static_cast<Integer>(Round(widths[i] * 3 / 2.0)) >= clientHeight
                    ? clientHeight
                    : DefaultEditButtonHeight(widths[i], flat);
            commonHeight = std::min(commonHeight, height);
        }
        TShape* line = FButtonControls[i].ButtonLine;
        const bool showLine = flat && visible;
        line->SetVisible(showLine);
        line->SetWidth(showLine ? 1 : 0);
        control->OnDown = TButtonDownEventEh(this, &TDBGridInplaceEdit::EditButtonDown);
        control->OnClick = TNotifyEvent(this, &TDBGridInplaceEdit::EditButtonClick);
        control->OnMouseMove = TMouseMoveEvent(this, &TDBGridInplaceEdit::EditButtonMouseMove);
        control->OnMouseUp = TMouseEvent(this, &TDBGridInplaceEdit::EditButtonMouseUp);
        control->SetTag(0);
    }
    if (commonHeight == INT_MAX)
        commonHeight = clientHeight;
    const bool rtl = column && column->UseRightToLeftAlignment();
    const Integer width = GetWidth();
    Integer x = rtl ? 0 : width;
    // Runs from the last extra back to the main button, so the main one ends up next to the text.
    // With a flat editor 100 wide, one extra of 20 and a main button of 17, x goes 100, 80, 79,
    // 62, 61. Right to left it goes 0, 20, 21, 38, 39. The strip is 39 wide either way.
    for (std::size_t k = n; k-- > 0;) {
        TEditButtonControlEh* control = FButtonControls[k].EditButtonControl;
        TShape* line = FButtonControls[k].ButtonLine;
        const Integer lineWidth = line->GetVisible() ? 1 : 0;
        if (rtl) {
            control->SetBounds(x, 0, widths[k], commonHeight);
            x += widths[k];
            line->SetBounds(x, 0, lineWidth, commonHeight);
            x += lineWidth;
        } else {
            x -= widths[k];
            control->SetBounds(x, 0, widths[k], commonHeight);
            x -= lineWidth;
            line->SetBounds(x, 0, lineWidth, commonHeight);
        }
    }
    FButtonStripWidth = rtl ? x : width - x;
}

void TDBGridInplaceEdit::UpdateEditButtonControlsState()
{
    for (TEditButtonControlLineRec& line : FButtonControls) {
        line.EditButtonControl->SetActive(true);
        line.ButtonLine->GetPen()->SetColor(clBtnFace);
    }
}

// A ShortCut of 0 means none and is turned away first, since it would otherwise match a button
// that has no shortcut. When two buttons share one, the earlier wins.
TEditButtonEh* TDBGridInplaceEdit::FindEditButtonByShortCut(TShortCut ShortCut)
{
    TColumnEh* column = CurrentColumn();
    if (!column || ShortCut == 0)
        return nullptr;
    TEditButtonsEh* extras = column->GetEditButtons();
    for (Integer i = 0; i < extras->GetCount(); ++i)
        if (extras->GetEditButton(i)->GetShortCut() == ShortCut)
            return extras->GetEditButton(i);
    return nullptr;
}

namespace {

// The index of a strip button: 0 the main one, i the column's extra i-1.
Integer StripIndex(const TEditButtonControlList& Lines, TObject* Sender)
{
    for (std::size_t i = 0; i < Lines.size(); ++i)
        if (Lines[i].EditButtonControl == Sender)
            return static_cast<Integer>(i);
    return -1;
}

} // namespace

void TDBGridInplaceEdit::EditButtonDown(TObject* Sender, bool TopButton, bool& AutoRepeat,
                                        bool& Handled)
{
    if (CanFocus() && !Focused())
        SetFocus();
    Handled = false;
    TColumnEh* column = CurrentColumn();
    const Integer index = StripIndex(FButtonControls, Sender);
    if (index == 0) {
        if (column && column->OnEditButtonDown)
            column->OnEditButtonDown(Sender);
        // TopButton is turned round because ButtonDown asks for the lower half; it matters for the
        // up-down kind.
        ButtonDown(!TopButton);
        return;
    }
    if (!column || index < 0)
        return;
    TEditButtonEh* button = column->GetEditButtons()->GetEditButton(index - 1);
    if (button->OnDown)
        button->OnDown(button, TopButton, AutoRepeat, Handled);
    TPopupMenu* menu = button->GetDropdownMenu();
    if (Handled || !menu)
        return;
    auto* control = FButtonControls[static_cast<std::size_t>(index)].EditButtonControl;
    const bool right = menu->GetAlignment() == paRight;
    const TPoint p =
        control->ClientToScreen({right ? control->GetWidth() : 0, control->GetHeight()});
    menu->Popup(p.X, p.Y);
    // Once the menu has been shown the button is sent a release of its own. The point (-1, -1)
    // lies outside it, so it comes up without a click.
    KillMouseUp(control);
    control->Perform(WM_LBUTTONUP, 0, MAKELPARAM(-1, -1));
}

// Steps an up-down value or opens the list, but does not close one. A press while the list is open
// leaves FKeepOpenOnClick as it is, and the click that follows does the closing in
// EditButtonClick.
void TDBGridInplaceEdit::ButtonDown(bool IsDownButton)
{
    if (FEditKind == iekUpDown) {
        StepValue(IsDownButton);
        return;
    }
    if (!FDropDownShown) {
        DropDown();
        // The press that opens the list ends in a click on the same button. The flag lets that one
        // click pass without closing what was just opened.
        FKeepOpenOnClick = true;
    }
}

void TDBGridInplaceEdit::EditButtonClick(TObject* Sender)
{
    TCustomDBGridEh* grid = DBGrid();
    TColumnEh* column = CurrentColumn();
    const Integer index = StripIndex(FButtonControls, Sender);
    bool handled = false;
    if (index == 0) {
        if ((FEditKind == iekEllipsis || FEditKind == iekDropDownButton) && grid)
            grid->EditButtonClick();
        if (column && column->OnEditButtonClick)
            column->OnEditButtonClick(Sender);
    } else if (column && index > 0) {
        column->GetEditButtons()->GetEditButton(index - 1)->Click(Sender, handled);
    }
    // On the opening click the flag is set, so the list stays and the flag is cleared below. On
    // the next click it is false and the list closes without accepting.
    if (!handled && index == 0 && FDropDownShown && !FKeepOpenOnClick)
        CloseUp(false);
    FKeepOpenOnClick = false;
}

void TDBGridInplaceEdit::EditButtonMouseMove(TObject* Sender, TShiftState, Integer X, Integer Y)
{
    if (StripIndex(FButtonControls, Sender) != 0 || !FDropDownShown || !FActiveDropDown)
        return;
    auto* control = static_cast<TControl*>(FButtonControls[0].EditButtonControl);
    // Without mouse capture this is plain hovering. With it, the user is dragging from the button
    // into the list, so capture is released and the list gets a press at the same spot to carry on
    // the tracking.
    if (GetCapture() != GetHandle() && !control->GetMouseCapture())
        return;
    const TPoint p = FActiveDropDown->ScreenToClient(control->ClientToScreen(TPoint{X, Y}));
    const TRect area = FActiveDropDown->GetClientRect();
    if (!PtInRect(&area, p))
        return;
    control->SetMouseCapture(false);
    SendMessage(FActiveDropDown->GetHandle(), WM_LBUTTONDOWN, 0, MAKELPARAM(p.X, p.Y));
}

void TDBGridInplaceEdit::EditButtonMouseUp(TObject* Sender, TMouseButton, TShiftState, Integer X,
                                           Integer Y)
{
    if (auto* control = dynamic_cast<TControl*>(Sender)) {
        const TRect client = control->GetClientRect();
        // A release outside the button brings no click to clear the flag in EditButtonClick. Left
        // set, it would make the next click on an open list fail to close it.
        if (!PtInRect(&client, TPoint{X, Y}))
            FKeepOpenOnClick = false;
    }
}

// ---- Recent texts ----------------------------------------------------------------------------

TMRUListboxEh* TDBGridInplaceEdit::CreateMRUListControl()
{
    auto* list = new TMRUListboxEh(this);
    list->SetVisible(false);
    list->SetCtl3D(false);
    list->SetParentCtl3D(false);
    // The list gets a raw pointer while FMRUItems stays the owner, so the strings must outlive the
    // list's use of them.
    list->SetExtItems(FMRUItems.get());
    list->SetParent(this);
    list->OnMouseUp = TMouseEvent(this, &TDBGridInplaceEdit::MRUListMouseUp);
    return list;
}

void TDBGridInplaceEdit::MRUListMouseUp(TObject*, TMouseButton Button, TShiftState, Integer X,
                                        Integer Y)
{
    if (Button != mbLeft || !FMRUDropDown)
        return;
    const TRect client = FMRUDropDown->GetClientRect();
    MRUDropDownClose(PtInRect(&client, TPoint{X, Y}));
}

// Compares the typed text with a head of the same number of characters. Typing "ab" against
// "Abacus" compares "Ab" with "ab", which matches unless the list is case sensitive. An empty
// editor gives an empty head and matches everything. OnFilterItem runs last and can overturn the
// result.
void TDBGridInplaceEdit::FilterMRUItem(const String& AText, bool& Accept)
{
    const String text = GetText();
    const String head = Utf8Head(AText, Utf8Length(text));
    Accept = FColumnMRUList && FColumnMRUList->GetCaseSensitive()
                 ? AnsiCompareStr(head, text) == 0
                 : AnsiCompareText(head, text) == 0;
    if (FColumnMRUList && FColumnMRUList->OnFilterItem)
        FColumnMRUList->OnFilterItem(CurrentColumn(), Accept);
}

// Fills the list, then either refreshes or opens it. A list already dropped gets a new row count
// and place, or closes when nothing matches. A closed one is fully set up before it is shown, and
// stays closed when nothing matches.
void TDBGridInplaceEdit::MRUDropDownOpen()
{
    if (!FColumnMRUList)
        return;
    if (!FMRUDropDown)
        FMRUDropDown = CreateMRUListControl();
    TMRUListboxEh* list = FMRUDropDown;
    // Our own prefix filter, the list's handler consulted for each text.
    FMRUItems->BeginUpdate();
    FMRUItems->Clear();
    bool complete = true;
    TStrings* texts = FColumnMRUList->GetItems();
    for (Integer i = 0; i < texts->GetCount(); ++i) {
        bool accept = false;
        FilterMRUItem(texts->GetStrings(i), accept);
        if (accept)
            FMRUItems->Add(texts->GetStrings(i));
        // The queue is checked once in 256 texts, first at i = 255, which keeps the check cheap. A
        // waiting key-down stays in the queue and ends the fill early; the texts gathered so far
        // are still sorted and shown.
        if (FColumnMRUList->GetCancelIfKeyInQueue() && HandleAllocated() && (i & 255) == 255) {
            TMsg waiting{};
            if (PeekMessage(&waiting, GetHandle(), WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE)) {
                complete = false;
                break;
            }
        }
    }
    FMRUItems->Sort();
    FMRUItems->EndUpdate();
    if (!complete && FColumnMRUList->OnSetCloseUp)
        FColumnMRUList->OnSetCloseUp(FColumnMRUList, false);
    const Integer count = FMRUItems->GetCount();
    list->SetCount(count);
    TRect r{};
    SendMessage(GetHandle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
    auto place = [&] {
        const TPoint topLeft = ClientToScreen({r.Left, r.Top});
        const TPoint bottomRight = ClientToScreen({r.Right, r.Bottom});
        const TPoint p = AlignDropDownWindowRect(
            Rect(topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y), list, daLeft);
        SetWindowPos(list->GetHandle(), HWND_TOP, p.X, p.Y, 0, 0,
                     SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    };
    if (FColumnMRUList->GetDroppedDown()) {
        if (count == 0) {
            MRUDropDownClose(false);
            return;
        }
        list->SetRowCount(std::min(count, FColumnMRUList->GetRows()));
        place();
        return;
    }
    if (count == 0)
        return;
    list->SetColor(GetColor());
    list->TControl::SetFont(TControl::GetFont());
    list->SetItemHeight(list->GetTextHeight());
    list->SetRowCount(std::min(count, FColumnMRUList->GetRows()));
    // No item is current at first, so Enter pressed before any navigation closes the list and
    // leaves the typed text alone.
    list->SetItemIndex(-1);
    const Integer width = FColumnMRUList->GetWidth() > r.Width() ? FColumnMRUList->GetWidth()
                                                                  : r.Width();
    list->SetWidth(width);
    place();
    list->SetVisible(true);
    list->GetSizeGrip()->SetVisible(true);
    list->UpdateScrollBar();
    FColumnMRUList->SetDroppedDown(true);
    list->GetSizeGrip()->OnParentResized =
        TNotifyEvent(this, &TDBGridInplaceEdit::MRUListControlResized);
}

void TDBGridInplaceEdit::MRUDropDownClose(bool Accept)
{
    if (!FMRUDropDown || !FColumnMRUList)
        return;
    if (HWND capture = GetCapture())
        SendMessage(capture, WM_CANCELMODE, 0, 0);
    TMRUListboxEh* list = FMRUDropDown;
    // Asked before the list is hidden, because hiding a focused window takes its focus away and
    // the answer would be lost.
    const bool listHadFocus = list->HandleAllocated() && ::GetFocus() == list->GetHandle();
    SetWindowPos(list->GetHandle(), nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    list->SetVisible(false);
    if (listHadFocus && CanFocus())
        SetFocus();
    FColumnMRUList->SetDroppedDown(false);
    TCustomDBGridEh* grid = DBGrid();
    if (!Accept || GetReadOnly() || !grid)
        return;
    // Edit is a request. If the data link does not enter editing, the list has closed but the text
    // stays unchanged.
    grid->GetDataLink()->Edit();
    if (!grid->GetDataLink()->GetEditing())
        return;
    const Integer index = list->GetItemIndex();
    if (index >= 0 && index < FMRUItems->GetCount()) {
        SetEditorText(FMRUItems->GetStrings(index));
        grid->SetEditTextValue(GetText());
    }
    if (Focused())
        SelectAll();
}

void TDBGridInplaceEdit::MRUListControlResized(TObject*)
{
    // On a fresh opening MRUDropDownOpen sizes the list while DroppedDown is still false, so that
    // sizing is not stored here. A later drag of the size grip is, and the next opening uses it.
    if (!FColumnMRUList || !FColumnMRUList->GetDroppedDown() || !FMRUDropDown)
        return;
    FColumnMRUList->SetRows(FMRUDropDown->GetRowCount());
    FColumnMRUList->SetWidth(FMRUDropDown->GetWidth());
}

// While the list is open its keys come first: the navigation keys on
// their key-down, Enter and Esc close it (accepting on Enter) with the
// character they queued.
bool TDBGridInplaceEdit::RouteMRUKey(TMessage& Message)
{
    if (!FColumnMRUList || !FColumnMRUList->GetDroppedDown() || !FMRUDropDown)
        return false;
    const auto key = static_cast<Word>(Message.WParam);
    const TShiftState shift = KeyDataToShiftState(static_cast<LongInt>(Message.LParam));
    if (Message.Msg == WM_KEYDOWN || Message.Msg == WM_SYSKEYDOWN) {
        // Home and End reach the list with Ctrl; without it they stay with the editor's caret.
        // With Alt held, arrows and page keys are left alone.
        const bool navigation =
            ((key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN) &&
             !shift.Contains(ssAlt)) ||
            ((key == VK_HOME || key == VK_END) && shift.Contains(ssCtrl));
        if (navigation) {
            SendMessage(FMRUDropDown->GetHandle(), Message.Msg, Message.WParam, Message.LParam);
            return true;
        }
        if (key == VK_RETURN || key == VK_ESCAPE) {
            TMsg typed{};
            // VK_RETURN is 13 and VK_ESCAPE 27, the same numbers as the characters they queue, so
            // the two can be compared. The message is looked at first and removed on a match, so
            // another waiting character is not lost. Left behind, the Enter would reach the editor
            // after the list had closed.
            if (HandleAllocated() &&
                PeekMessage(&typed, GetHandle(), WM_CHAR, WM_CHAR, PM_NOREMOVE) &&
                typed.wParam == Message.WParam)
                PeekMessage(&typed, GetHandle(), WM_CHAR, WM_CHAR, PM_REMOVE);
            MRUDropDownClose(key == VK_RETURN);
            return true;
        }
    }
    // Catches an Enter or Esc character that arrives while the list is still open, not closed by a
    // key-down before it.
    if (Message.Msg == WM_CHAR && (key == VK_RETURN || key == VK_ESCAPE)) {
        MRUDropDownClose(key == VK_RETURN);
        return true;
    }
    return false;
}
