/*
 * Draws and drives a combo box in its own code, with the items, the selection and the dropped
 * state kept in one TComboState. Messages reach DefaultHandler, which sets a short-lived
 * TComboWindow over the control and that state to answer them; the Items object, many properties
 * and the edit and list parts go through the same helper or the same CB_ messages. A user's action
 * ends in Notify, whose CBN_ code comes back as CN_COMMAND and runs the events. The state is the
 * master copy: the popup list is refilled from it at each opening, and a simple combo's child list
 * is updated along with insertions and deletions. UpdateChildren has to follow a change of style
 * or size, as it makes, removes and places the parts.
 */
#include "platform/controls/StdCtrls/ComboBox.h"

#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/Strings.h"

#include <algorithm>
#include <cstring>

// The combo keeps its items itself (the "window's list") so that the CB_
// messages work with or without a window. The drop-down list box is filled
// from them each time it opens.
//
// Sections:
//   state; TComboEdit (the edit part); TComboListBox (the list part)
//   TComboWindow: selection, notifications, drop-down, keys, CB_ messages
//   TComboBoxStrings: Items
//   TCustomComboBox: construction, streaming, painting, owner drawing, properties

STATION_MESSAGE_MAP_BEGIN(TCustomComboBox)
STATION_MESSAGE(CN_COMMAND, CNCommand)
STATION_MESSAGE(CN_DRAWITEM, CNDrawItem)
STATION_MESSAGE(CN_MEASUREITEM, CNMeasureItem)
STATION_MESSAGE(CM_FONTCHANGED, CMFontChanged)
STATION_MESSAGE(CM_ENABLEDCHANGED, CMEnabledChanged)
STATION_MESSAGE(CM_CANCELMODE, CMCancelMode)
STATION_MESSAGE(CM_WANTSPECIALKEY, CMWantSpecialKey)
STATION_MESSAGE_MAP_END

struct TCustomComboBox::TComboState {
    struct TItem {
        String Text;
        // Holds the object pointer that Items stores through CB_SETITEMDATA, as a plain number;
        // nothing here frees the object.
        ULONG_PTR Data = 0;
        Integer Height = 0; // csOwnerDrawVariable only
    };
    std::vector<TItem> Items;
    // -1 is no selection. Insert and CB_DELETESTRING shift it so that it stays on the same item:
    // with 3 selected, deleting item 1 makes it 2.
    Integer CurSel = -1;
    Integer DroppedWidth = 0; // 0: as wide as the combo
    // CMFontChanged puts it back to 0, so the next use measures the new font.
    Integer FontHeight = 0;   // cached; 0: measure
    bool Dropped = false;
    bool SettingText = false; // the program, not the user, changes the edit's text
    bool ButtonDown = false;
};

// ---- The edit part --------------------------------------------------------------------------

// Keys reach the combo first (arrows, F4, Alt+Down, Enter and Esc while
// dropped), the way the classic combo subclasses its edit.
class TComboEdit : public TCustomEdit {
    STATION_CLASS(TComboEdit, TCustomEdit)

public:
    TComboEdit(TComponent* AOwner, TCustomComboBox* Combo) : TCustomEdit(AOwner), FCombo(Combo)
    {
        // Paint draws the frame around the edit, so the edit has none of its own; UpdateChildren
        // gives it one for csSimple.
        SetBorderStyle(bsNone);
        // UpdateChildren sets the bounds from TextRect; an edit that sized itself would not keep
        // to the field.
        SetAutoSize(false);
        SetParentColor(true);
        // The combo is the tab stop; a second one inside it would make Tab stop twice.
        SetTabStop(false);
    }

    void WndProc(TMessage& Message) override;

private:
    TCustomComboBox* FCombo;
};

// ---- The list part --------------------------------------------------------------------------

class TComboListBox : public TCustomListBox {
    // One class in two roles. With FPopup it is a hidden top-level window that the drop-down shows
    // and hides, and a mouse release picks; without it, it is the visible child list of a simple
    // combo, and LBN_SELCHANGE picks.
    STATION_CLASS(TComboListBox, TCustomListBox)
    STATION_MESSAGES(TComboListBox)

public:
    TComboListBox(TCustomComboBox* Combo, bool Popup)
        : TCustomListBox(nullptr), FCombo(Combo), FPopup(Popup)
    {
        SetTabStop(false);
        // DropDown shows the popup once it is filled and placed.
        if (Popup)
            SetVisible(false);
    }
    // The focus stays with the combo or its edit while the popup is open. Their WM_KILLFOCUS
    // closes the list, so a popup that took the focus would close itself.
    bool CanFocus() override { return !FPopup && TCustomListBox::CanFocus(); }

protected:
    void CreateParams(TCreateParams& Params) override
    {
        TCustomListBox::CreateParams(Params);
        if (!FPopup)
            return;
        // Replaces the inherited style instead of adding to it: a popup must not be a child
        // window, or the form would clip it. ListStyle() brings the list's own flags back.
        Params.Style = WS_POPUP | WS_BORDER | WS_VSCROLL | WS_CLIPCHILDREN | ListStyle();
        Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
        // A popup is placed in screen coordinates, which is why DropDown converts its position
        // with ClientToScreen.
        Params.WndParent = nullptr;
    }
    void MeasureItem(Integer Index, Integer& Height) override
    {
        // Row heights come from the combo's OnMeasureItem; without a handler Height keeps the
        // value it came with.
        FCombo->MeasureItem(Index, Height);
    }
    // The combo draws its items (ODT_COMBOBOX) on its own canvas.
    void WMDrawItem(TMessage& Message)
    {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
        if (dis)
            dis->CtlType = ODT_COMBOBOX;
        Message.Result = FCombo->Perform(CN_DRAWITEM, Message.WParam, Message.LParam);
    }
    void WMMouseMove(TWMMouseMove& Message);
    void WMLButtonUp(TWMLButtonUp& Message);
    void CNCommand(TWMCommand& Message);

private:
    TCustomComboBox* FCombo;
    bool FPopup;
};

STATION_MESSAGE_MAP_BEGIN(TComboListBox)
STATION_MESSAGE(CN_DRAWITEM, WMDrawItem)
STATION_MESSAGE(WM_MOUSEMOVE, WMMouseMove)
STATION_MESSAGE(WM_LBUTTONUP, WMLButtonUp)
STATION_MESSAGE(CN_COMMAND, CNCommand)
STATION_MESSAGE_MAP_END

// ---- The combo's window procedure ------------------------------------------------------------

struct TComboWindow {
    using TState = TCustomComboBox::TComboState;
    // Borrowed references. A TComboWindow lives for one call or less, so whatever must last
    // belongs in S.
    TCustomComboBox& E;
    TState& S;

    // The edit exists for csDropDown and csSimple; the branches below take its absence to mean one
    // of the drop-down list styles.
    bool HasEdit() const { return E.FEdit != nullptr; }
    bool Simple() const { return E.FStyle == csSimple; }
    bool OwnerDraw() const
    {
        return E.FStyle == csOwnerDrawFixed || E.FStyle == csOwnerDrawVariable;
    }
    Integer Count() const { return static_cast<Integer>(S.Items.size()); }
    bool Valid(Integer Index) const { return Index >= 0 && Index < Count(); }
    String Text(Integer Index) const
    {
        // An invalid index gives an empty text, so SetCurSel(-1) empties the edit without a
        // special case.
        return Valid(Index) ? S.Items[static_cast<std::size_t>(Index)].Text : String();
    }

    // Measures on a memory DC, so the height is known before the control has a window, and keeps
    // the result in the state.
    Integer FontHeight()
    {
        if (S.FontHeight == 0) {
            HDC dc = CreateCompatibleDC(nullptr);
            {
                TCanvas canvas;
                canvas.SetHandle(dc);
                canvas.GetFont()->Assign(E.GetFont());
                // At least 1, because 0 in the cache means not yet measured.
                S.FontHeight = std::max(1, canvas.TextHeight("Wg"));
                // The canvas gives up the DC and goes out of scope before DeleteDC destroys it.
                canvas.SetHandle(nullptr);
            }
            DeleteDC(dc);
        }
        return S.FontHeight;
    }
    // The ItemHeight property counts for the owner-drawn styles alone; the others follow the font.
    // An item height of 13 gives a field 21 high.
    Integer ItemHeight() { return OwnerDraw() ? std::max(1, E.FItemHeight) : FontHeight(); }
    // The closed combo's height: the selection field and its frame.
    Integer FieldHeight() { return ItemHeight() + 8; }

    // ---- Notifications and text -----------------------------------------------------------
    void Notify(Word Code)
    {
        // Without a window there is no WM_COMMAND to send, so the control is told directly and the
        // events still run.
        if (!E.HandleAllocated()) {
            E.Perform(CN_COMMAND, MAKEWPARAM(0, Code), 0);
            return;
        }
        HWND self = E.GetHandle();
        const WPARAM w = MAKEWPARAM(static_cast<Word>(GetWindowLong(self, GWL_ID)), Code);
        // The parent hands WM_COMMAND back as CN_COMMAND. SendMessage returns after the handlers
        // have run, so a caller must expect items, selection or dropped state to have changed.
        if (HWND parent = GetParent(self))
            SendMessage(parent, WM_COMMAND, w, reinterpret_cast<LPARAM>(self));
        else
            E.Perform(CN_COMMAND, w, reinterpret_cast<LPARAM>(self));
    }

    void SetEditText(const String& Value)
    {
        if (!HasEdit())
            return;
        // While this is set the edit's OnChange returns at once; otherwise it would reset CurSel
        // to -1 and report the program's change as typing.
        S.SettingText = true;
        try {
            E.FEdit->SetText(Value);
        } catch (...) {
            // Cleared on failure too, or later typing would go unnoticed.
            S.SettingText = false;
            throw;
        }
        S.SettingText = false;
        // With the whole text selected, the next typed character replaces it.
        if (E.FEdit->Focused())
            E.FEdit->SelectAll();
    }

    // Selects Index (-1 or out of range: nothing) and shows its text.
    bool SetCurSel(Integer Index)
    {
        if (!Valid(Index))
            Index = -1;
        const bool changed = Index != S.CurSel;
        S.CurSel = Index;
        // Written even when the index stays the same, because WM_SETTEXT can put other text in the
        // edit without touching CurSel.
        SetEditText(Text(Index));
        if (E.FSimpleList)
            E.FSimpleList->SetItemIndex(Index);
        E.Invalidate();
        return changed;
    }

    // A choice of the user: select, then CBN_SELCHANGE.
    void UserSelect(Integer Index)
    {
        if (!Valid(Index))
            return;
        // With an edit a pick is reported even for the item already selected, since it may have
        // replaced other text; a drop-down list reports real changes alone.
        if (SetCurSel(Index) || HasEdit())
            Notify(CBN_SELCHANGE);
    }

    // ---- The drop-down -----------------------------------------------------------------------
    TComboListBox& List()
    {
        // Made at the first use and then kept by its unique_ptr, unlike the simple list, which
        // UpdateChildren deletes.
        if (!E.FDropList)
            E.FDropList = std::make_unique<TComboListBox>(&E, true);
        return *E.FDropList;
    }

    void FillList(TCustomListBox& List)
    {
        // Serves the popup at each opening, and the child list when it is made or the items are
        // sorted.
        switch (E.FStyle) {
        case csOwnerDrawFixed:
            List.SetStyle(lbOwnerDrawFixed);
            break;
        case csOwnerDrawVariable:
            List.SetStyle(lbOwnerDrawVariable);
            break;
        default:
            List.SetStyle(lbStandard);
            break;
        }
        List.SetFont(E.GetFont());
        List.SetColor(E.GetColor());
        List.SetItemHeight(ItemHeight());
        TStrings* items = List.GetItems();
        items->BeginUpdate();
        try {
            items->Clear();
            // Just the texts are copied; Data and Height stay in the combo's state.
            for (const auto& item : S.Items)
                items->Add(item.Text);
        } catch (...) {
            // EndUpdate has to match BeginUpdate on failure as well, or the list would stay in its
            // updating state.
            items->EndUpdate();
            throw;
        }
        items->EndUpdate();
        // Comes last, since the index needs its item to be there.
        List.SetItemIndex(S.CurSel);
    }

    void DropDown()
    {
        // A simple combo's list is already in view, and without a window there is no screen
        // position to open at.
        if (S.Dropped || Simple() || !E.HandleAllocated())
            return;
        // Sent before the list is filled, so items that an OnDropDown handler adds show up in this
        // very opening.
        Notify(CBN_DROPDOWN);
        TComboListBox& list = List();
        FillList(list);
        // 3 items with a DropDownCount of 8 give 3 rows, 20 items give 8, and an empty combo gives
        // one blank row. The inner max keeps the upper limit from falling below 1, which
        // std::clamp requires.
        const Integer rows = std::clamp(Count(), 1, std::max(1, E.FDropDownCount));
        // Starts at 2 for the thin border above and below; three rows of 16 then make 50.
        Integer height = 2;
        // The list is asked row by row because the rows of csOwnerDrawVariable can differ in
        // height.
        for (Integer i = 0; i < rows; ++i)
            height += Count() > 0 ? static_cast<Integer>(list.Perform(LB_GETITEMHEIGHT, i, 0))
                                  : ItemHeight();
        const Integer width = std::max(S.DroppedWidth, E.GetWidth());
        TPoint at = E.ClientToScreen({0, E.GetHeight()});
        TRect work;
        // With a work area ending at 1040, a list 130 high starting at 950 would reach 1080, so it
        // is moved up to end at the combo's top edge.
        if (SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0) && at.Y + height > work.Bottom)
            at.Y = E.ClientToScreen({0, 0}).Y - height; // no room below: above the combo
        list.SetBounds(at.X, at.Y, width, height);
        // Makes the selected item the last row in view when it lies further down: selection 12
        // with 8 rows gives top 5, while selections up to 7 give top 0.
        list.SetTopIndex(std::max(0, S.CurSel - rows + 1));
        // Set before the list is shown, so messages handled while it appears already find the
        // combo dropped.
        S.Dropped = true;
        list.SetVisible(true);
        E.Invalidate();
    }

    // Closes the list; Accept takes the item it shows as the selection.
    void CloseUp(bool Accept)
    {
        if (!S.Dropped)
            return;
        // Cleared first, so a CloseUp reached again through hiding the list or through an
        // OnCloseUp handler returns at once.
        S.Dropped = false;
        // Read before the notice, because an OnCloseUp handler may change the items or open the
        // list again.
        const Integer picked = E.FDropList ? E.FDropList->GetItemIndex() : -1;
        if (E.FDropList)
            E.FDropList->SetVisible(false);
        E.Invalidate();
        Notify(CBN_CLOSEUP);
        // The pick follows CBN_CLOSEUP, so OnCloseUp runs while the old selection still stands.
        // Valid is tested after the handler, which may have removed items.
        if (Accept && Valid(picked) && (picked != S.CurSel || HasEdit()))
            UserSelect(picked);
    }

    // ---- Keys --------------------------------------------------------------------------------
    // True when the key was the combo's.
    bool Key(Word Key, bool Alt)
    {
        // While the list is open, keys move its highlight and leave CurSel alone until the list is
        // accepted; while it is closed, they change the selection at once.
        if (S.Dropped) {
            switch (Key) {
            case VK_RETURN:
                CloseUp(true);
                return true;
            case VK_ESCAPE:
                CloseUp(false);
                return true;
            case VK_F4:
                CloseUp(true);
                return true;
            case VK_UP:
            case VK_DOWN:
                // Alt with either arrow closes and accepts; a plain arrow goes on to the list
                // below.
                if (Alt) {
                    CloseUp(true);
                    return true;
                }
                [[fallthrough]];
            case VK_PRIOR:
            case VK_NEXT:
                // The popup does not take the focus, so the key has to be handed to it.
                E.FDropList->Perform(WM_KEYDOWN, Key, 0);
                return true;
            case VK_HOME:
            case VK_END:
                // In an edit, Home and End move the caret, so they are left to it.
                if (HasEdit())
                    return false;
                E.FDropList->Perform(WM_KEYDOWN, Key, 0);
                return true;
            default:
                return false;
            }
        }
        // Taken even by a simple combo, which has nothing to open.
        if (Key == VK_F4 || (Alt && Key == VK_DOWN)) {
            if (!Simple())
                DropDown();
            return true;
        }
        if (Alt)
            return false;
        const Integer n = Count();
        // Leaves the key to others when there is nothing to select; the clamp below needs at least
        // one item.
        if (n == 0)
            return false;
        const Integer current = S.CurSel;
        Integer target;
        switch (Key) {
        case VK_UP:
            // With nothing selected both arrows choose the first item: Up by this test, Down by -1
            // + 1.
            target = current < 0 ? 0 : current - 1;
            break;
        case VK_DOWN:
            target = current + 1;
            break;
        case VK_PRIOR:
            // A page is one row short of DropDownCount: with 8 the step is 7, so Page Up from 10
            // goes to 3.
            target = current - std::max(1, E.FDropDownCount - 1);
            break;
        case VK_NEXT:
            target = current + std::max(1, E.FDropDownCount - 1);
            break;
        case VK_HOME:
            if (HasEdit())
                return false;
            target = 0;
            break;
        case VK_END:
            if (HasEdit())
                return false;
            target = n - 1;
            break;
        default:
            return false;
        }
        // Page Up with no selection gives -1 - 7 = -8, which becomes 0; Page Down from 3 among 9
        // items gives 10, which becomes 8.
        target = std::clamp(target, 0, n - 1);
        if (target != current)
            UserSelect(target);
        // The key counts as used at either end of the list too, so it does not go on to the edit.
        return true;
    }

    // A letter in a drop-down list jumps to the next item starting with it.
    void TypeChar(Byte Code)
    {
        // Leaves out control characters and the bytes of multi-byte UTF-8 characters, as one such
        // byte is not a whole character to search for.
        if (Code < 0x20 || Code >= 0x80)
            return;
        if (S.Dropped) {
            E.FDropList->Perform(WM_CHAR, Code, 0);
            return;
        }
        // The search starts behind the selection, so repeating a letter walks through its items.
        // With Apple, Avocado and Banana and Apple selected, A goes to Avocado and then round to
        // Apple.
        const LRESULT found = Find(S.CurSel, String(1, static_cast<char>(Code)), false);
        // When the selected item is the sole match, the search comes back to it and nothing is
        // reported.
        if (found >= 0 && found != S.CurSel)
            UserSelect(static_cast<Integer>(found));
    }

    // Searches in a circle without regard to case, for the whole text with Exact and for the
    // beginning otherwise. An empty Value without Exact matches the first item visited.
    LRESULT Find(Integer After, const String& Value, bool Exact) const
    {
        const Integer n = Count();
        if (n == 0)
            return CB_ERR;
        // A start outside the list counts as just before the first item.
        if (After < 0 || After >= n)
            After = -1;
        for (Integer k = 1; k <= n; ++k) {
            // Visits every item once, After last: among 5 items with After 3 the order is 4, 0, 1,
            // 2, 3.
            const Integer i = (After + k) % n;
            const String& item = S.Items[static_cast<std::size_t>(i)].Text;
            if (Exact ? AnsiSameText(item, Value)
                      : item.size() >= Value.size() &&
                            AnsiSameText(item.substr(0, Value.size()), Value))
                return i;
        }
        return CB_ERR;
    }

    // ---- Geometry and painting ------------------------------------------------------------------
    TRect ButtonRect()
    {
        const TRect client = E.GetClientRect();
        const Integer w = GetSystemMetrics(SM_CXVSCROLL);
        // Lies inside the two-pixel frame and is as wide as a vertical scroll bar. A client width
        // of 145 and a bar of 17 give 126 to 143; the max keeps the left edge inside the frame of
        // a very narrow combo.
        return Rect(std::max(2, client.Right - 2 - w), 2, client.Right - 2, client.Bottom - 2);
    }

    TRect TextRect()
    {
        const TRect client = E.GetClientRect();
        // A simple combo's field spans the whole top, and UpdateChildren places the list from its
        // bottom edge down.
        if (Simple())
            return Rect(0, 0, client.Right, std::min(client.Bottom, FieldHeight()));
        const TRect button = ButtonRect();
        return Rect(3, 3, button.Left - 1, client.Bottom - 3);
    }

    void Paint(HDC DC)
    {
        TRect client = E.GetClientRect();
        TCanvas canvas;
        canvas.SetHandle(DC);
        canvas.GetBrush()->SetColor(E.GetEnabled() ? E.GetColor() : clBtnFace);
        canvas.FillRect(client);
        canvas.SetHandle(nullptr);
        if (Simple())
            return;
        TRect frame = client;
        DrawEdge(DC, &frame, EDGE_SUNKEN, BF_RECT);
        TRect button = ButtonRect();
        UINT state = DFCS_SCROLLCOMBOBOX;
        if (S.Dropped || S.ButtonDown)
            state |= DFCS_PUSHED;
        if (!E.GetEnabled())
            state |= DFCS_INACTIVE;
        DrawFrameControl(DC, &button, DFC_SCROLL, state);
        // The edit is a child window and paints the field itself.
        if (HasEdit())
            return;
        PaintField(DC);
    }

    // The selection field of a drop-down list: the item, highlighted with
    // the focus.
    void PaintField(HDC DC)
    {
        const TRect r = TextRect();
        // While the list is open the highlight shows there, so the field drops its own.
        const bool focused = E.Focused() && !S.Dropped;
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_COMBOBOX;
        // No selection turns -1 into the largest UINT, the itemID that means an empty field in
        // owner drawing.
        dis.itemID = static_cast<UINT>(S.CurSel);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = ODS_COMBOBOXEDIT | (focused ? ODS_SELECTED | ODS_FOCUS : 0) |
                        (E.GetEnabled() ? 0 : ODS_DISABLED);
        dis.hwndItem = E.GetHandle();
        dis.hDC = DC;
        dis.rcItem = r;
        dis.itemData = Valid(S.CurSel) ? S.Items[static_cast<std::size_t>(S.CurSel)].Data : 0;
        if (OwnerDraw()) {
            // Goes straight to CNDrawItem without passing through the parent; the struct is on
            // this stack, so its pointer is good just for the call.
            E.Perform(CN_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
            return;
        }
        TCanvas& canvas = *E.GetCanvas();
        canvas.SetHandle(DC);
        try {
            // Assigned afresh at each painting, or the highlight or grey colour set below would
            // remain from the last one.
            canvas.GetFont()->Assign(E.GetFont());
            canvas.GetBrush()->SetColor(focused ? clHighlight : E.GetColor());
            if (focused)
                canvas.GetFont()->SetColor(clHighlightText);
            else if (!E.GetEnabled())
                canvas.GetFont()->SetColor(clGrayText);
            canvas.FillRect(r);
            const Integer y = r.Top + (r.Height() - canvas.TextHeight("Wg")) / 2;
            canvas.TextRect(r, r.Left + 2, y, Text(S.CurSel));
            if (focused)
                canvas.DrawFocusRect(r);
        } catch (...) {
            // The DC belongs to the caller, so the canvas must let go of it even when drawing
            // fails.
            canvas.SetHandle(nullptr);
            throw;
        }
        canvas.SetHandle(nullptr);
    }

    void WMPaint(TMessage& Message)
    {
        // A DC in WParam means the caller has set up the painting, so BeginPaint and EndPaint are
        // left out.
        if (Message.WParam) {
            Paint(reinterpret_cast<HDC>(Message.WParam));
            return;
        }
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(E.GetHandle(), &ps);
        try {
            Paint(dc);
        } catch (...) {
            // EndPaint must run on failure too, because it returns the DC that BeginPaint took.
            EndPaint(E.GetHandle(), &ps);
            throw;
        }
        EndPaint(E.GetHandle(), &ps);
    }

    void MouseDown(TMessage& Message)
    {
        // The focus is settled before the list opens, because losing it closes the list.
        if (!E.Focused() && E.CanFocus())
            E.SetFocus();
        if (Simple())
            return;
        const TPoint p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
        const TRect button = ButtonRect();
        // With an edit just the button opens the list; a drop-down list opens from a click
        // anywhere on it.
        if (HasEdit() && !PtInRect(&button, p))
            return;
        if (S.Dropped)
            CloseUp(false);
        else
            DropDown();
    }

    Integer Insert(Integer Index, const String& Value)
    {
        // An index out of range, -1 included, appends.
        if (Index < 0 || Index > Count())
            Index = Count();
        S.Items.insert(S.Items.begin() + Index, TState::TItem{Value, 0, 0});
        // Keeps the selection on its item: with 2 selected, inserting at 2 or before makes it 3.
        // No selection stays -1, since Index is at least 0 here.
        if (S.CurSel >= Index)
            ++S.CurSel;
        // Measured after the insertion, so an OnMeasureItem handler can already read the new item.
        if (E.FStyle == csOwnerDrawVariable) {
            Integer height = ItemHeight();
            E.MeasureItem(Index, height);
            S.Items[static_cast<std::size_t>(Index)].Height = height;
        }
        if (E.FSimpleList)
            E.FSimpleList->GetItems()->Insert(Index, Value);
        return Index;
    }

    // Gives the place behind equal texts: b added to a, B, c goes to 2. The binary search relies
    // on the items being in AnsiCompareText order already.
    Integer SortedPosition(const String& Value) const
    {
        auto it = std::upper_bound(S.Items.begin(), S.Items.end(), Value,
                                   [](const String& text, const TState::TItem& item) {
                                       return AnsiCompareText(text, item.Text) < 0;
                                   });
        return static_cast<Integer>(it - S.Items.begin());
    }

    bool Handle(TMessage& M);
    bool HandleCombo(TMessage& M);
};

bool TComboWindow::HandleCombo(TMessage& M)
{
    // The way through the signed LongInt restores the -1 that a caller passes in the unsigned
    // WParam.
    const auto index = static_cast<Integer>(static_cast<LongInt>(M.WParam));
    // A lambda, because LParam is a text pointer for some of these messages alone and must not be
    // read as one for the rest. Null reads as empty.
    const auto text = [&M]() {
        return String(M.LParam ? reinterpret_cast<const char*>(M.LParam) : "");
    };
    switch (M.Msg) {
    case CB_ADDSTRING:
        M.Result = Insert(E.FSorted ? SortedPosition(text()) : Count(), text());
        return true;
    case CB_INSERTSTRING:
        // Takes the given place even when the combo is sorted; the sorted position is for
        // CB_ADDSTRING.
        M.Result = Insert(index, text());
        return true;
    case CB_DELETESTRING:
        if (!Valid(index)) {
            M.Result = CB_ERR;
            return true;
        }
        S.Items.erase(S.Items.begin() + index);
        // Deleting the selected item leaves nothing selected; deleting one before it shifts the
        // selection down by one.
        if (S.CurSel == index)
            S.CurSel = -1;
        else if (S.CurSel > index)
            --S.CurSel;
        if (E.FSimpleList)
            E.FSimpleList->GetItems()->Delete(index);
        E.Invalidate();
        M.Result = Count();
        return true;
    case CB_RESETCONTENT:
        S.Items.clear();
        S.CurSel = -1;
        if (E.FSimpleList)
            E.FSimpleList->GetItems()->Clear();
        // A description sets the text before the items.
        if (!E.GetComponentState().Contains(csLoading))
            SetEditText(String());
        E.Invalidate();
        return true;
    case CB_GETCOUNT:
        M.Result = Count();
        return true;
    case CB_GETCURSEL:
        M.Result = S.CurSel;
        return true;
    case CB_SETCURSEL:
        // Sends no CBN_SELCHANGE, which is kept for the user's choices. An index of -1 clears the
        // selection and still answers CB_ERR, as the system's combo does.
        SetCurSel(index);
        M.Result = Valid(index) ? index : CB_ERR;
        return true;
    case CB_GETLBTEXT:
        if (!Valid(index)) {
            M.Result = CB_ERR;
            return true;
        }
        // The caller's buffer must hold the text and its closing zero; CB_GETLBTEXTLEN gives the
        // length without that zero.
        if (auto* buffer = reinterpret_cast<char*>(M.LParam)) {
            const String& value = S.Items[static_cast<std::size_t>(index)].Text;
            std::memcpy(buffer, value.data(), value.size());
            buffer[value.size()] = '\0';
        }
        M.Result = static_cast<LRESULT>(Text(index).size());
        return true;
    case CB_GETLBTEXTLEN:
        M.Result = Valid(index) ? static_cast<LRESULT>(Text(index).size()) : CB_ERR;
        return true;
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
        M.Result = Find(index, text(), M.Msg == CB_FINDSTRINGEXACT);
        return true;
    case CB_SELECTSTRING:
        M.Result = Find(index, text(), false);
        // A failed search leaves the selection as it was, and a successful one sends no
        // CBN_SELCHANGE.
        if (M.Result >= 0)
            SetCurSel(static_cast<Integer>(M.Result));
        return true;
    case CB_GETITEMDATA:
        M.Result = Valid(index) ? static_cast<LRESULT>(S.Items[static_cast<std::size_t>(index)].Data)
                                : CB_ERR;
        return true;
    case CB_SETITEMDATA:
        if (!Valid(index)) {
            M.Result = CB_ERR;
            return true;
        }
        S.Items[static_cast<std::size_t>(index)].Data = static_cast<ULONG_PTR>(M.LParam);
        M.Result = CB_OKAY;
        return true;
    case CB_SHOWDROPDOWN:
        // Closing by message drops the highlighted item instead of taking it.
        if (M.WParam)
            DropDown();
        else
            CloseUp(false);
        M.Result = TRUE;
        return true;
    case CB_GETDROPPEDSTATE:
        M.Result = S.Dropped ? TRUE : FALSE;
        return true;
    case CB_GETDROPPEDWIDTH:
        M.Result = std::max(S.DroppedWidth, E.GetWidth());
        return true;
    case CB_SETDROPPEDWIDTH:
        if (index < 0) {
            M.Result = CB_ERR;
            return true;
        }
        // Stored as given but answered as used: 100 on a combo 145 wide is kept, while the answer
        // and the list's width are 145.
        S.DroppedWidth = index;
        M.Result = std::max(S.DroppedWidth, E.GetWidth());
        return true;
    case CB_GETDROPPEDCONTROLRECT:
        if (auto* r = reinterpret_cast<RECT*>(M.LParam)) {
            // A closed list, or one not made yet, answers an empty rectangle.
            if (S.Dropped && E.FDropList && E.FDropList->HandleAllocated())
                GetWindowRect(E.FDropList->GetHandle(), r);
            else
                *r = RECT{};
        }
        M.Result = TRUE;
        return true;
    case CB_GETITEMHEIGHT:
        if (E.FStyle == csOwnerDrawVariable && Valid(index))
            M.Result = S.Items[static_cast<std::size_t>(index)].Height;
        else
            M.Result = ItemHeight();
        return true;
    case CB_SETITEMHEIGHT: {
        const auto height = static_cast<Integer>(LOWORD(static_cast<std::uintptr_t>(M.LParam)));
        if (height <= 0 || height > 255) {
            M.Result = CB_ERR;
            return true;
        }
        // Changes one row in the variable style with a valid index; otherwise it sets the common
        // height that ItemHeight() uses for owner-drawn styles.
        if (E.FStyle == csOwnerDrawVariable && Valid(index))
            S.Items[static_cast<std::size_t>(index)].Height = height;
        else
            E.FItemHeight = height;
        M.Result = CB_OKAY;
        return true;
    }
    case CB_GETTOPINDEX:
        M.Result = E.FDropList ? E.FDropList->GetTopIndex() : 0;
        return true;
    case CB_SETTOPINDEX:
        if (E.FDropList)
            E.FDropList->SetTopIndex(index);
        M.Result = CB_OKAY;
        return true;
    case CB_LIMITTEXT:
        // Kept as well as passed on, so an edit made later by UpdateChildren gets the same limit.
        E.FMaxLength = index;
        if (HasEdit())
            E.FEdit->SetMaxLength(index);
        M.Result = TRUE;
        return true;
    case CB_GETEDITSEL:
        if (!HasEdit()) {
            M.Result = CB_ERR;
            return true;
        }
        M.Result = E.FEdit->Perform(EM_GETSEL, M.WParam, M.LParam);
        return true;
    case CB_SETEDITSEL: {
        if (!HasEdit()) {
            M.Result = CB_ERR;
            return true;
        }
        // Two signed 16-bit positions: -1 start removes the selection, -1
        // end runs to the end of the text.
        const auto start = static_cast<SmallInt>(LOWORD(static_cast<std::uintptr_t>(M.LParam)));
        const auto end = static_cast<SmallInt>(HIWORD(static_cast<std::uintptr_t>(M.LParam)));
        // SmallInt comes first so that 0xFFFF arrives as -1 and not as 65535.
        E.FEdit->Perform(EM_SETSEL, static_cast<WPARAM>(static_cast<LongInt>(start)),
                         static_cast<LPARAM>(end));
        M.Result = TRUE;
        return true;
    }
    default:
        return false;
    }
}

bool TComboWindow::Handle(TMessage& M)
{
    // A CB_ case in HandleCombo is reached just when its number lies between these two.
    if (M.Msg >= CB_GETEDITSEL && M.Msg <= CB_SETDROPPEDWIDTH)
        return HandleCombo(M);
    switch (M.Msg) {
    case WM_SETTEXT: {
        const String value = M.LParam ? reinterpret_cast<const char*>(M.LParam) : "";
        if (HasEdit()) {
            SetEditText(value);
        } else {
            // Without an edit the text has to be one of the items. A match without regard to case
            // is selected, empty text that matches no item clears the selection, and unknown text
            // changes nothing.
            const LRESULT found = Find(-1, value, true);
            if (found >= 0 || value.empty())
                SetCurSel(static_cast<Integer>(found));
        }
        M.Result = TRUE;
        return true;
    }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
        const String value = HasEdit() ? E.FEdit->GetText() : Text(S.CurSel);
        if (M.Msg == WM_GETTEXTLENGTH) {
            M.Result = static_cast<LRESULT>(value.size());
            return true;
        }
        auto* buffer = reinterpret_cast<char*>(M.LParam);
        // WParam counts the closing zero, so a size of 0 leaves no room for anything.
        if (!buffer || M.WParam == 0) {
            M.Result = 0;
            return true;
        }
        std::size_t n = std::min<std::size_t>(value.size(), M.WParam - 1);
        // Steps back while the first byte left out continues a UTF-8 character, so that none is
        // cut in half. The bytes 6E C3 A9 with a buffer of 3 start at n = 2; A9 is a continuation
        // byte, so n becomes 1 and just 6E is copied.
        while (n > 0 && n < value.size() && (static_cast<Byte>(value[n]) & 0xC0) == 0x80)
            --n;
        std::memcpy(buffer, value.data(), n);
        buffer[n] = '\0';
        M.Result = static_cast<LRESULT>(n);
        return true;
    }
    case WM_PAINT:
        WMPaint(M);
        return true;
    case WM_ERASEBKGND:
        // Paint fills the whole client area, so erasing first would merely add flicker.
        M.Result = 1;
        return true;
    case WM_GETDLGCODE:
        // Without these flags, dialog keyboard handling would use the arrows to move to another
        // control.
        M.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
        return true;
    case WM_SETFOCUS:
        // The edit is where typing goes, so a combo that gets the focus passes it on.
        if (HasEdit() && E.FEdit->HandleAllocated())
            ::SetFocus(E.FEdit->GetHandle());
        E.Invalidate();
        return true;
    case WM_KILLFOCUS:
        // Leaving the combo closes the list without taking the highlighted item.
        CloseUp(false);
        E.Invalidate();
        return true;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (Key(static_cast<Word>(M.WParam), M.Msg == WM_SYSKEYDOWN))
            return true;
        // A plain key ends here even when unused, while an unused Alt key goes on to the default
        // handling that serves menus and system keys.
        return M.Msg == WM_KEYDOWN;
    case WM_CHAR:
        if (!HasEdit())
            TypeChar(static_cast<Byte>(M.WParam));
        return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        MouseDown(M);
        return true;
    case WM_MOUSEWHEEL: {
        // An open list handles the wheel itself; on a closed combo each message moves the
        // selection by one item, whatever the size of its delta.
        if (S.Dropped) {
            M.Result = E.FDropList->Perform(WM_MOUSEWHEEL, M.WParam, M.LParam);
            return true;
        }
        // The high word is signed: below 0 the wheel turns towards the user, which counts as Down.
        const auto delta = static_cast<SmallInt>(HIWORD(M.WParam));
        Key(delta < 0 ? VK_DOWN : VK_UP, false);
        return true;
    }
    case WM_SIZE:
        E.UpdateChildren();
        // Answers false after placing the parts, so the inherited handling sees the new size as
        // well.
        return false;
    default:
        return false;
    }
}

// ---- The edit part's and list part's handling ----------------------------------------------------

void TComboEdit::WndProc(TMessage& Message)
{
    // The first FCombo is the edit's pointer to its control, the second the control's state of the
    // same name.
    TComboWindow combo{*FCombo, *FCombo->FCombo};
    switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        // The combo's key events see the edit's keys, as in the classic control.
        TWMKey key(Message);
        Word code = key.CharCode;
        if (FCombo->OnKeyDown) {
            // The handler may set code to 0 to swallow the key, or to another key for the combo to
            // act on.
            FCombo->OnKeyDown(FCombo, code, GetShiftState());
            if (code == 0)
                return;
        }
        if (combo.Key(code, Message.Msg == WM_SYSKEYDOWN))
            return;
        break;
    }
    case CM_WANTSPECIALKEY:
    case CM_CANCELMODE:
        // The combo is asked first, so that Enter and Esc can close an open list before the form
        // uses them.
        Message.Result = FCombo->Perform(Message.Msg, Message.WParam, Message.LParam);
        if (Message.Result)
            return;
        break;
    case WM_KILLFOCUS:
        // With an edit the focus sits here and not in the combo's window, so leaving it has to
        // close the list from here.
        combo.CloseUp(false);
        break;
    default:
        break;
    }
    TCustomEdit::WndProc(Message);
}

void TComboListBox::WMMouseMove(TWMMouseMove& Message)
{
    // Hot tracking: the item under the mouse is the one a release picks.
    if (FPopup) {
        const Integer index = ItemAtPos({Message.XPos, Message.YPos}, true);
        // Moves just the list's highlight; CurSel follows when CloseUp(true) reads it. Off the
        // items, the last highlight stays.
        if (index >= 0 && index != GetItemIndex())
            SetItemIndex(index);
    }
    inherited::WMMouseMove(Message);
}

void TComboListBox::WMLButtonUp(TWMLButtonUp& Message)
{
    inherited::WMLButtonUp(Message);
    if (!FPopup)
        return;
    const Integer index = ItemAtPos({Message.XPos, Message.YPos}, true);
    TComboWindow combo{*FCombo, *FCombo->FCombo};
    // A release away from the items picks nothing and leaves the list open.
    if (index >= 0) {
        SetItemIndex(index);
        combo.CloseUp(true);
    }
}

void TComboListBox::CNCommand(TWMCommand& Message)
{
    // A child list of a simple combo: a pick is the combo's selection.
    if (!FPopup && Message.NotifyCode == LBN_SELCHANGE) {
        TComboWindow combo{*FCombo, *FCombo->FCombo};
        // The child list has already moved its own selection; UserSelect carries it into the state
        // and the edit and sends CBN_SELCHANGE.
        combo.UserSelect(GetItemIndex());
        return;
    }
    inherited::CNCommand(Message);
}

// ---- Items ---------------------------------------------------------------------------------------------

class TComboBoxStrings : public TStrings {
public:
    // Keeps no strings of its own. Changes go out as CB_ messages, so Items and direct senders
    // share the one path that keeps CurSel and the child list in step.
    explicit TComboBoxStrings(TCustomComboBox& Combo) : FCombo(Combo) {}

    String Get(Integer Index) const override
    {
        Check(Index);
        return Window().Text(Index);
    }
    TObject* GetObject(Integer Index) const override
    {
        Check(Index);
        return reinterpret_cast<TObject*>(FCombo.Perform(CB_GETITEMDATA, Index, 0));
    }
    void PutObject(Integer Index, TObject* AObject) override
    {
        Check(Index);
        FCombo.Perform(CB_SETITEMDATA, static_cast<WPARAM>(Index),
                       reinterpret_cast<LPARAM>(AObject));
    }
    void Put(Integer Index, const String& S) override
    {
        Check(Index);
        // Replacing is a deletion and an insertion, so the object and the selection are saved
        // first. A selection elsewhere recovers by itself: with 4 selected, replacing 2 takes it
        // to 3 and back to 4.
        TObject* object = GetObject(Index);
        const Integer selected = FCombo.GetItemIndex();
        Delete(Index);
        InsertObject(Index, S, object);
        if (selected == Index)
            FCombo.SetItemIndex(Index);
    }
    Integer GetCount() const override { return Window().Count(); }
    Integer Add(const String& S) override
    {
        return static_cast<Integer>(
            FCombo.Perform(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(S.c_str())));
    }
    Integer AddObject(const String& S, TObject* AObject) override
    {
        // A sorted combo may put the text anywhere, so the object goes to the index that Add
        // returns.
        const Integer index = Add(S);
        PutObject(index, AObject);
        return index;
    }
    void Insert(Integer Index, const String& S) override
    {
        // Stricter than CB_INSERTSTRING, which appends on a bad index; an Index equal to the count
        // is allowed and appends.
        if (Index < 0 || Index > GetCount())
            Error(SListIndexError, Index);
        FCombo.Perform(CB_INSERTSTRING, static_cast<WPARAM>(Index),
                       reinterpret_cast<LPARAM>(S.c_str()));
    }
    void InsertObject(Integer Index, const String& S, TObject* AObject) override
    {
        Insert(Index, S);
        PutObject(Index, AObject);
    }
    void Delete(Integer Index) override
    {
        Check(Index);
        FCombo.Perform(CB_DELETESTRING, static_cast<WPARAM>(Index), 0);
    }
    void Clear() override { FCombo.Perform(CB_RESETCONTENT, 0, 0); }
    Integer IndexOf(const String& S) const override
    {
        // Starting from -1 searches from the first item, without regard to case; CB_ERR is -1, the
        // usual answer for not found.
        return static_cast<Integer>(FCombo.Perform(CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                   reinterpret_cast<LPARAM>(S.c_str())));
    }

private:
    TComboWindow Window() const { return TComboWindow{FCombo, *FCombo.FCombo}; }
    void Check(Integer Index) const
    {
        if (!Window().Valid(Index))
            Error(SListIndexError, Index);
    }
    TCustomComboBox& FCombo;
};

// ---- TCustomComboBox --------------------------------------------------------------------------------------

TCustomComboBox::TCustomComboBox(TComponent* AOwner)
    : TWinControl(AOwner), FCombo(std::make_unique<TComboState>()),
      FItems(std::make_unique<TComboBoxStrings>(*this)),
      FCanvas(std::make_unique<TControlCanvas>())
{
    FCanvas->SetControl(this);
    FControlStyle =
        TControlStyle{csCaptureMouse, csSetCaption, csDoubleClicks, csFixedHeight, csReflector};
    SetTabStop(true);
    SetParentColor(false);
    SetColor(clWindow);
    // With no window yet, this makes the parts the style needs but cannot place them; CreateWnd
    // calls it again for that.
    UpdateChildren();
    // Unless the style is csSimple, SetBounds replaces the height given here by that of the field.
    SetBounds(GetLeft(), GetTop(), 145, 21);
}

TCustomComboBox::~TCustomComboBox()
{
    FCanvas->SetHandle(nullptr);
    // The popup points back to the combo, so it goes while the combo's members are still there.
    FDropList.reset();
}

void TCustomComboBox::Publish(TPublisher<TCustomComboBox>& p)
{
    // A property that equals its Default is left out of a saved form, so each value here has to
    // match what a new combo starts with.
    p.Property("CharCase", &TCustomComboBox::GetCharCase, &TCustomComboBox::SetCharCase)
        .Default(ecNormal);
    p.Property("DropDownCount", &TCustomComboBox::GetDropDownCount,
               &TCustomComboBox::SetDropDownCount)
        .Default(8);
    p.Property("ItemHeight", &TCustomComboBox::GetItemHeight, &TCustomComboBox::SetItemHeight)
        .Default(16);
    p.Property("MaxLength", &TCustomComboBox::GetMaxLength, &TCustomComboBox::SetMaxLength)
        .Default(0);
    p.Property("Sorted", &TCustomComboBox::GetSorted, &TCustomComboBox::SetSorted).Default(false);
    p.Property("Style", &TCustomComboBox::GetStyle, &TCustomComboBox::SetStyle)
        .Default(csDropDown);
    p.Property("ItemIndex", &TCustomComboBox::GetItemIndex, &TCustomComboBox::SetItemIndex)
        .Default(-1);
    p.Property("Text", &TControl::GetText, &TControl::SetText);
    STATION_EVENT(p, OnChange);
    STATION_EVENT(p, OnCloseUp);
    STATION_EVENT(p, OnDrawItem);
    STATION_EVENT(p, OnDropDown);
    STATION_EVENT(p, OnMeasureItem);
    STATION_EVENT(p, OnSelect);
}

void TCustomComboBox::DefineProperties(TFiler* Filer)
{
    TWinControl::DefineProperties(Filer);
    // The last argument says whether there is anything to write, so an empty combo stores no list.
    Filer->DefineProperty(
        "Items.Strings", [this](TReader* Reader) { ReadItems(Reader); },
        [this](TWriter* Writer) { WriteItems(Writer); }, !FCombo->Items.empty());
}

void TCustomComboBox::ReadItems(TReader* Reader)
{
    Reader->ReadStrings(FItems.get());
}

void TCustomComboBox::WriteItems(TWriter* Writer)
{
    Writer->WriteStrings(FItems.get());
}

void TCustomComboBox::DefaultHandler(TMessage& Message)
{
    bool handled = false;
    ComboWindowProc(Message, handled);
    if (!handled)
        TWinControl::DefaultHandler(Message);
}

void TCustomComboBox::ComboWindowProc(TMessage& Message, bool& Handled)
{
    // Painting, focus and input need a window and go to the base class without one; item and text
    // messages still work on the state.
    if (!HandleAllocated()) {
        switch (Message.Msg) {
        case WM_PAINT:
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_CHAR:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_MOUSEWHEEL:
            Handled = false;
            return;
        default:
            break;
        }
    }
    TComboWindow window{*this, *FCombo};
    Handled = window.Handle(Message);
}

DWORD TCustomComboBox::ComboStyle() const
{
    // CBS_HASSTRINGS holds for the owner-drawn styles too, as the state keeps each item's text.
    DWORD style = CBS_HASSTRINGS | CBS_AUTOHSCROLL;
    switch (FStyle) {
    case csDropDown:
        style |= CBS_DROPDOWN;
        break;
    case csSimple:
        style |= CBS_SIMPLE;
        break;
    case csDropDownList:
        style |= CBS_DROPDOWNLIST;
        break;
    // Both owner-drawn styles are drop-down lists, in line with UpdateChildren, which makes no
    // edit for them.
    case csOwnerDrawFixed:
        style |= CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED;
        break;
    case csOwnerDrawVariable:
        style |= CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE;
        break;
    }
    if (FSorted)
        style |= CBS_SORT;
    if (FCharCase == ecUpperCase)
        style |= CBS_UPPERCASE;
    else if (FCharCase == ecLowerCase)
        style |= CBS_LOWERCASE;
    return style;
}

void TCustomComboBox::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    // WS_CLIPCHILDREN keeps Paint, which fills the whole client area, from drawing over the edit
    // and the child list.
    Params.Style |= ComboStyle() | WS_CLIPCHILDREN;
}

void TCustomComboBox::CreateWnd()
{
    TWinControl::CreateWnd();
    UpdateChildren();
}

void TCustomComboBox::Loaded()
{
    TWinControl::Loaded();
    // An ItemIndex read while loading may come before its items, so SetItemIndex set it aside. It
    // is applied after the inherited Loaded, because while csLoading is still set it would be set
    // aside again.
    if (FPendingItemIndex >= 0) {
        const Integer index = FPendingItemIndex;
        FPendingItemIndex = -1;
        SetItemIndex(index);
    }
}

// Makes the edit and the simple list the style asks for and places them.
void TCustomComboBox::UpdateChildren()
{
    TComboWindow window{*this, *FCombo};
    const bool wantsEdit = FStyle == csDropDown || FStyle == csSimple;
    if (wantsEdit && !FEdit) {
        FEdit = new TComboEdit(nullptr, this);
        FEdit->SetCharCase(FCharCase);
        FEdit->SetMaxLength(FMaxLength);
        FEdit->OnChange = [this](TObject*) {
            if (FCombo->SettingText)
                return;
            // Typed text no longer stands for an item, so the selection is dropped before OnChange
            // runs.
            FCombo->CurSel = -1;
            TComboWindow{*this, *FCombo}.Notify(CBN_EDITCHANGE);
        };
        FEdit->SetParent(this);
    } else if (!wantsEdit && FEdit) {
        TComboEdit* edit = FEdit;
        // Cleared before the deletion, so messages handled while the edit goes away find no edit.
        FEdit = nullptr;
        delete edit;
    }
    if (FStyle == csSimple && !FSimpleList) {
        FSimpleList = new TComboListBox(this, false);
        FSimpleList->SetParent(this);
        window.FillList(*FSimpleList);
    } else if (FStyle != csSimple && FSimpleList) {
        TComboListBox* list = FSimpleList;
        FSimpleList = nullptr;
        delete list;
    }
    // Without a window there is no client area to measure, so the parts are made but not placed.
    const TRect text = HandleAllocated() ? window.TextRect() : TRect{};
    if (FEdit && HandleAllocated()) {
        if (FStyle == csSimple)
            FEdit->SetBorderStyle(bsSingle);
        FEdit->SetBounds(text.Left, text.Top, text.Width(), text.Height());
    }
    if (FSimpleList && HandleAllocated()) {
        const TRect client = GetClientRect();
        // The list gets what the field leaves: a client height of 150 and a field of 21 give 129,
        // and a combo shorter than its field gives 0.
        FSimpleList->SetBounds(0, text.Bottom, client.Right,
                               std::max(0, client.Bottom - text.Bottom));
    }
}

bool TCustomComboBox::Focused()
{
    // The focus normally sits in the edit, so without the second test the combo would seem
    // unfocused while the user types.
    return TWinControl::Focused() || (FEdit && FEdit->Focused());
}

void TCustomComboBox::SetFocus()
{
    if (FEdit && FEdit->CanFocus()) {
        FEdit->SetFocus();
        return;
    }
    TWinControl::SetFocus();
}

void TCustomComboBox::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    // Only a simple combo's height is free; the others show the field.
    if (FStyle != csSimple && FCombo)
        AHeight = TComboWindow{*this, *FCombo}.FieldHeight();
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

TCanvas* TCustomComboBox::GetCanvas() const
{
    return FCanvas.get();
}

TCustomEdit* TCustomComboBox::GetEditControl() const
{
    return FEdit;
}

TCustomListBox* TCustomComboBox::GetListControl() const
{
    // For other styles this answers null until the list has been opened for the first time.
    if (FSimpleList)
        return FSimpleList;
    return FDropList.get();
}

// ---- Events ------------------------------------------------------------------------------------------

void TCustomComboBox::CNCommand(TWMCommand& Message)
{
    switch (Message.NotifyCode) {
    case CBN_DBLCLK:
        DblClick();
        break;
    case CBN_EDITCHANGE:
        Change();
        break;
    case CBN_DROPDOWN:
        DropDown();
        break;
    case CBN_CLOSEUP:
        CloseUp();
        break;
    case CBN_SELCHANGE:
        // A pick runs Click before Select, so OnClick comes ahead of OnSelect.
        Click();
        Select();
        break;
    default:
        break;
    }
}

void TCustomComboBox::Change()
{
    if (OnChange)
        OnChange(this);
}

void TCustomComboBox::Select()
{
    // Without an OnSelect handler a pick is reported by OnChange, which then covers both typing
    // and picking.
    if (OnSelect)
        OnSelect(this);
    else
        Change();
}

void TCustomComboBox::DropDown()
{
    if (OnDropDown)
        OnDropDown(this);
}

void TCustomComboBox::CloseUp()
{
    if (OnCloseUp)
        OnCloseUp(this);
}

void TCustomComboBox::CMCancelMode(TMessage& Message)
{
    auto* sender = reinterpret_cast<TControl*>(Message.LParam);
    // A cancel that comes from the combo or its own parts belongs to using the open list; one from
    // another control closes it without a pick.
    if (sender != this && sender != FEdit && sender != FDropList.get())
        TComboWindow{*this, *FCombo}.CloseUp(false);
}

void TCustomComboBox::CMWantSpecialKey(TMessage& Message)
{
    const auto key = static_cast<Word>(Message.WParam);
    // Claimed just while the list is open; at other times Enter and Esc stay free for the form's
    // default and cancel buttons.
    if ((key == VK_RETURN || key == VK_ESCAPE) && FCombo->Dropped) {
        Message.Result = 1;
        return;
    }
    STATION_INHERITED_MESSAGE(Message);
}

void TCustomComboBox::CMFontChanged(TMessage& Message)
{
    inherited::CMFontChanged(Message);
    // Has to come before SetBounds, which works out the field's height from this cache;
    // UpdateChildren then fits the parts to the new field.
    FCombo->FontHeight = 0;
    SetBounds(GetLeft(), GetTop(), GetWidth(), GetHeight());
    UpdateChildren();
}

void TCustomComboBox::CMEnabledChanged(TMessage& Message)
{
    inherited::CMEnabledChanged(Message);
    if (FEdit)
        FEdit->SetEnabled(GetEnabled());
    Invalidate();
}

// ---- Owner drawing -------------------------------------------------------------------------------------

void TCustomComboBox::CNDrawItem(TMessage& Message)
{
    if (auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam)) {
        // The field, sent by PaintField, and the rows, passed on by the list part, both arrive
        // here, so one DrawItem serves them.
        DrawOwnerDrawItem(FCanvas.get(), GetFont(), GetColor(), *item,
                          [this](Integer Index, const TRect& Rect, TOwnerDrawState State) {
                              DrawItem(Index, Rect, State);
                          });
        Message.Result = 1;
    }
}

void TCustomComboBox::CNMeasureItem(TMessage& Message)
{
    if (auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam)) {
        MeasureOwnerDrawItem(*item, [this](Integer Index, Integer& Height) {
            MeasureItem(Index, Height);
        });
        Message.Result = 1;
    }
}

void TCustomComboBox::DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State)
{
    if (OnDrawItem) {
        OnDrawItem(this, Index, Rect, State);
        return;
    }
    FCanvas->FillRect(Rect);
    TComboWindow window{*this, *FCombo};
    // The background is filled before this test, so a field with no selection is still cleared.
    if (!window.Valid(Index))
        return;
    const Integer y = Rect.Top + (Rect.Height() - FCanvas->TextHeight("Wg")) / 2;
    FCanvas->TextRect(Rect, Rect.Left + 2, y, window.Text(Index));
}

void TCustomComboBox::MeasureItem(Integer Index, Integer& Height)
{
    // Height already holds the default, which stands when there is no handler.
    if (OnMeasureItem)
        OnMeasureItem(this, Index, Height);
}

// ---- Properties ------------------------------------------------------------------------------------------

TStrings* TCustomComboBox::GetItems() const
{
    return FItems.get();
}

void TCustomComboBox::SetItems(TStrings* Value)
{
    if (Value != FItems.get())
        FItems->Assign(Value);
}

void TCustomComboBox::SetStyle(TComboBoxStyle Value)
{
    if (FStyle == Value)
        return;
    // Read under the old style, because the text comes from the edit in some styles and from the
    // selected item in others.
    const String text = GetText();
    // Closed before FStyle changes, since DropDown and CloseUp depend on the style and its edit.
    TComboWindow{*this, *FCombo}.CloseUp(false);
    FStyle = Value;
    UpdateChildren();
    if (FEdit)
        TComboWindow{*this, *FCombo}.SetEditText(text);
    SetBounds(GetLeft(), GetTop(), GetWidth(), GetHeight());
    // The CBS_ flags are set when the window is made, so a new style needs a new window.
    if (HandleAllocated())
        RecreateWnd();
    Invalidate();
}

Integer TCustomComboBox::GetItemIndex()
{
    // Lets an index set during loading be read back before it is applied.
    if (GetComponentState().Contains(csLoading) && FPendingItemIndex >= 0)
        return FPendingItemIndex;
    return static_cast<Integer>(Perform(CB_GETCURSEL, 0, 0));
}

void TCustomComboBox::SetItemIndex(Integer Value)
{
    if (GetComponentState().Contains(csLoading)) {
        FPendingItemIndex = Value;
        return;
    }
    if (GetItemIndex() != Value)
        Perform(CB_SETCURSEL, static_cast<WPARAM>(static_cast<LongInt>(Value)), 0);
}

Integer TCustomComboBox::GetItemHeight()
{
    if (FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable)
        return FItemHeight;
    return static_cast<Integer>(Perform(CB_GETITEMHEIGHT, 0, 0));
}

void TCustomComboBox::SetItemHeight(Integer Value)
{
    if (Value <= 0)
        return;
    // Kept in every style but used by the owner-drawn ones alone.
    FItemHeight = Value;
    // The same bounds still matter here: SetBounds works out the height again from the new item
    // height.
    SetBounds(GetLeft(), GetTop(), GetWidth(), GetHeight());
    UpdateChildren();
    Invalidate();
}

bool TCustomComboBox::GetDroppedDown()
{
    return Perform(CB_GETDROPPEDSTATE, 0, 0) != 0;
}

void TCustomComboBox::SetDroppedDown(bool Value)
{
    if (GetDroppedDown() != Value)
        Perform(CB_SHOWDROPDOWN, Value ? TRUE : FALSE, 0);
}

void TCustomComboBox::SetSorted(bool Value)
{
    if (FSorted == Value)
        return;
    FSorted = Value;
    // Turning the sorting off leaves the items in their present order.
    if (!Value)
        return;
    // Sorting moves the items, so the selection is remembered by its text and looked up again
    // afterwards.
    const String selected = FCombo->CurSel >= 0 ? FItems->Get(FCombo->CurSel) : String();
    std::stable_sort(FCombo->Items.begin(), FCombo->Items.end(), [](const auto& a, const auto& b) {
        return AnsiCompareText(a.Text, b.Text) < 0;
    });
    FCombo->CurSel = selected.empty() ? -1 : static_cast<Integer>(FItems->IndexOf(selected));
    // The child list has its own copy of the texts and must be filled again in the new order; the
    // popup gets that at its next opening.
    if (FSimpleList)
        TComboWindow{*this, *FCombo}.FillList(*FSimpleList);
    Invalidate();
}

void TCustomComboBox::SetCharCase(TEditCharCase Value)
{
    FCharCase = Value;
    if (FEdit)
        FEdit->SetCharCase(Value);
}

void TCustomComboBox::SetMaxLength(Integer Value)
{
    // Negative values become 0, which means no limit.
    FMaxLength = Value < 0 ? 0 : Value;
    if (FEdit)
        FEdit->SetMaxLength(FMaxLength);
}

Integer TCustomComboBox::GetSelStart()
{
    // Without an edit there is no text selection: the getters from here to SelectAll answer 0 or
    // an empty text, and the setters do nothing.
    return FEdit ? FEdit->GetSelStart() : 0;
}

void TCustomComboBox::SetSelStart(Integer Value)
{
    if (FEdit)
        FEdit->SetSelStart(Value);
}

Integer TCustomComboBox::GetSelLength()
{
    return FEdit ? FEdit->GetSelLength() : 0;
}

void TCustomComboBox::SetSelLength(Integer Value)
{
    if (FEdit)
        FEdit->SetSelLength(Value);
}

String TCustomComboBox::GetSelText()
{
    return FEdit ? FEdit->GetSelText() : String();
}

void TCustomComboBox::SetSelText(const String& Value)
{
    if (FEdit)
        FEdit->SetSelText(Value);
}

void TCustomComboBox::SelectAll()
{
    if (FEdit)
        FEdit->SelectAll();
}

void TCustomComboBox::Clear()
{
    FItems->Clear();
    // Clearing the items leaves the text alone during loading, so it is emptied here as well.
    SetText(String());
}

void TCustomComboBox::AddItem(const String& Item, TObject* AObject)
{
    FItems->AddObject(Item, AObject);
}
