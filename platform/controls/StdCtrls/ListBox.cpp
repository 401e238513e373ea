/*
 * Implements a list box whose items, selection, caret and scroll position live in the control,
 * with the native window used for painting, focus, capture and the scroll bar. Messages reach
 * DefaultHandler, which builds a short-lived TListWindow over the control and its TListState; what
 * that does not handle goes on to TWinControl. The public properties and the Items strings mostly
 * act by performing LB_ messages on the control, so program calls and window messages share one
 * path. Virtual styles keep a count and fetch text through OnData, while the other styles store
 * text, data and height per item. Code that changes the count, row heights or client size ends in
 * Changed, which brings the top index and scroll bar back into line.
 */
#include "platform/controls/StdCtrls/ListBox.h"

#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/Strings.h"

#include <algorithm>
#include <cstring>

// The list keeps its items in the control (the "window's list"), so the LB_
// messages work with or without a window; only painting, focus and input
// need the window.
//
// Sections:
//   the list's state (TListState) and geometry
//   TListWindow: selection, scrolling, painting, keys, mouse, LB_ messages
//   TListBoxStrings: Items
//   TCustomListBox: construction, streaming, owner drawing, properties

STATION_MESSAGE_MAP_BEGIN(TCustomListBox)
STATION_MESSAGE(CN_COMMAND, CNCommand)
STATION_MESSAGE(CN_DRAWITEM, CNDrawItem)
STATION_MESSAGE(CN_MEASUREITEM, CNMeasureItem)
STATION_MESSAGE(CM_FONTCHANGED, CMFontChanged)
STATION_MESSAGE(CM_ENABLEDCHANGED, CMEnabledChanged)
STATION_MESSAGE_MAP_END

struct TCustomListBox::TListState {
    struct TItem {
        String Text;
        // Holds the object pointer given through Items as a plain number. Nothing in the list
        // deletes it, so the object's owner must outlive the item or clear the entry.
        ULONG_PTR Data = 0;
        Integer Height = 0; // owner-draw variable only
    };
    std::vector<TItem> Items;  // not used by the virtual styles (LBS_NODATA)
    Integer VirtualCount = 0;  // LBS_NODATA
    // May be shorter than the list, since it is not filled while the list is single select. Call
    // SyncSelSize before indexing it; IsSelected treats a missing flag as not selected.
    std::vector<bool> Sel;     // multi-select: one flag per item
    Integer CurSel = -1;       // single select
    Integer Caret = -1;        // the item with the focus rectangle
    Integer Anchor = -1;       // the fixed end of an extended selection
    // Kept within 0..MaxTop() by SetTop and Changed, which RowRect and the painting loop build on.
    Integer Top = 0;           // the first item shown
    // Set through LB_SETITEMHEIGHT and then wins over the font height, even after the font
    // changes.
    Integer StdHeight = 0;     // a standard list's row height; 0: from the font
    Integer FontHeight = 0;    // cached text height of the font; 0: measure
    bool HasFocus = false;
    bool Tracking = false;     // the left button is down in the list
    bool TrackChanged = false; // the selection changed while tracking
    // The current drag began with Ctrl held, so MouseMove passes it on as Keep and the flags
    // outside the dragged range survive.
    bool RangeFromCtrl = false;
};

// Maps ODS_ bit n to the set member with ordinal n, so the order of the owner-draw enum must
// follow the ODS_ bit positions. ODS_FOCUS, for example, is 0x10, bit 4, and includes ordinal 4.
TOwnerDrawState OwnerDrawStateFromBits(UINT ItemState)
{
    TOwnerDrawState state;
    for (std::size_t bit = 0; bit < 13; ++bit)
        if (ItemState & (1u << bit))
            state.IncludeOrdinal(bit);
    return state;
}

namespace {

constexpr const char* ListInsertLineError = "Unable to insert a line";

bool ListStartsText(const String& Text, const String& Prefix)
{
    // Without this test a text shorter than the prefix would be compared whole. An empty prefix
    // passes and matches any text.
    if (Prefix.size() > Text.size())
        return false;
    return AnsiSameText(Text.substr(0, Prefix.size()), Prefix);
}

} // namespace

// ---- The list's window procedure --------------------------------------------------------

struct TListWindow {
    using TState = TCustomListBox::TListState;
    // Both members are references into the control, so an instance costs nothing to create and a
    // change made through one is seen by the next. It must not outlive the control.
    TCustomListBox& E;
    TState& S;

    // Worked out from the control's properties, not read from the window, so a changed property
    // counts from the next call and the list works before a window exists.
    DWORD Style() const { return E.ListStyle(); }
    bool NoData() const { return Style() & LBS_NODATA; }
    bool Variable() const { return Style() & LBS_OWNERDRAWVARIABLE; }
    bool OwnerDraw() const { return Style() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE); }
    bool Multi() const { return Style() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL); }
    bool Extended() const { return Style() & LBS_EXTENDEDSEL; }

    Integer Count() const
    {
        return NoData() ? S.VirtualCount : static_cast<Integer>(S.Items.size());
    }
    bool Valid(Integer Index) const { return Index >= 0 && Index < Count(); }

    // A virtual list asks OnData each time and nothing is cached, so loops over Text run the
    // user's handler once per item.
    String Text(Integer Index) const
    {
        if (!Valid(Index))
            return String();
        return NoData() ? E.DoGetData(Index) : S.Items[static_cast<std::size_t>(Index)].Text;
    }

    // ---- Geometry -----------------------------------------------------------------------
    Integer FontHeight()
    {
        // Measures once with a memory DC, which needs no window, and caches the result.
        // CMFontChanged sets the cache back to 0.
        if (S.FontHeight == 0) {
            HDC dc = CreateCompatibleDC(nullptr);
            {
                TCanvas canvas;
                canvas.SetHandle(dc);
                canvas.GetFont()->Assign(E.GetFont());
                // At least 1, both because 0 means "not measured" and because PageRows and MaxTop
                // divide by the row height.
                S.FontHeight = std::max(1, canvas.TextHeight("Wg"));
                // The canvas must let go of the DC before DeleteDC destroys it, hence also the
                // inner scope.
                canvas.SetHandle(nullptr);
            }
            DeleteDC(dc);
        }
        return S.FontHeight;
    }

    // The row height for styles where all rows are alike, and the fallback in HeightOf for an
    // index outside the list. The result is at least 1 on each path, so it can be used as a
    // divisor.
    Integer FixedHeight()
    {
        if (OwnerDraw())
            return std::max(1, E.FItemHeight);
        return S.StdHeight > 0 ? S.StdHeight : FontHeight();
    }

    Integer HeightOf(Integer Index)
    {
        if (Variable() && !NoData() && Valid(Index))
            return std::max(1, S.Items[static_cast<std::size_t>(Index)].Height);
        return FixedHeight();
    }

    Integer ClientHeight() { return E.GetClientRect().Bottom; }
    Integer ClientWidth() { return E.GetClientRect().Right; }

    // The item's rectangle relative to the top item (may lie outside).
    TRect RowRect(Integer Index)
    {
        // y counts from the top item. With rows of 16 and Top 5, item 7 starts at 32 and item 3 at
        // -32. Variable rows reach the same result by adding the heights between Top and Index, or
        // subtracting them when Index lies above Top.
        Integer y = 0;
        if (Variable()) {
            if (Index >= S.Top)
                for (Integer i = S.Top; i < Index; ++i)
                    y += HeightOf(i);
            else
                for (Integer i = Index; i < S.Top; ++i)
                    y -= HeightOf(i);
        } else {
            y = (Index - S.Top) * FixedHeight();
        }
        return Rect(0, y, ClientWidth(), y + HeightOf(Index));
    }

    // Whole rows shown from Top (at least one).
    Integer PageRows()
    {
        // A client height of 97 with rows of 16 gives 6 whole rows; the cut-off seventh is not
        // counted. The minimum of 1 keeps paging moving when a single row is taller than the
        // control.
        const Integer height = ClientHeight();
        if (!Variable())
            return std::max(1, height / FixedHeight());
        Integer rows = 0, y = 0;
        for (Integer i = S.Top; i < Count(); ++i) {
            y += HeightOf(i);
            if (y > height)
                break;
            ++rows;
        }
        return std::max(1, rows);
    }

    // The largest top index that still fills the client area.
    Integer MaxTop()
    {
        const Integer n = Count();
        if (n == 0)
            return 0;
        const Integer height = ClientHeight();
        // With 20 items and 6 rows to a page the result is 14, which shows items 14 to 19.
        if (!Variable())
            return std::max(0, n - std::max(1, height / FixedHeight()));
        // Walks up from the last item while whole rows still fit. Heights 30, 30, 50 in a client
        // of 90 take 50, then 80, and stop before 110, giving 1.
        Integer y = 0, top = n;
        while (top > 0 && y + HeightOf(top - 1) <= height) {
            y += HeightOf(top - 1);
            --top;
        }
        // When even the last item is taller than the client, top is still n here; n - 1 keeps it a
        // valid index.
        return std::min(top, n - 1);
    }

    // The item at a client point: -1 when no item is there (Existing), else
    // the nearest index, Count below the last.
    Integer ItemFromPoint(TPoint P, bool Existing, bool* Outside = nullptr)
    {
        const Integer n = Count();
        const Integer width = ClientWidth();
        bool outside = P.X < 0 || P.X >= width || P.Y < 0 || P.Y >= ClientHeight();
        // n means "below the last item" and stays in place unless a row is found.
        Integer index = n;
        if (P.Y < 0) {
            // Above the client area the nearest item is the one just before the top row, or item 0
            // when the list is at its start.
            index = std::max(0, S.Top - 1);
        } else {
            Integer y = 0;
            for (Integer i = S.Top; i < n; ++i) {
                const Integer h = HeightOf(i);
                if (P.Y < y + h) {
                    index = i;
                    break;
                }
                y += h;
                // Stops the walk soon after the client's bottom, so a point far below does not add
                // up a whole long list.
                if (y > ClientHeight() + h)
                    break;
            }
        }
        if (index >= n)
            outside = true;
        if (Outside)
            *Outside = outside;
        if (Existing && (outside || index >= n))
            return -1;
        return index;
    }

    // ---- Scrolling ---------------------------------------------------------------------------
    void UpdateScrollBar()
    {
        // Checks the real window style, since SetScrollInfo needs both a window and its vertical
        // bar.
        if (!E.HandleAllocated() || !(GetWindowLong(E.GetHandle(), GWL_STYLE) & WS_VSCROLL))
            return;
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        if (Style() & LBS_DISABLENOSCROLL)
            info.fMask |= SIF_DISABLENOSCROLL;
        info.nMin = 0;
        info.nMax = std::max(0, Count() - 1);
        // Windows lets the thumb reach nMax - nPage + 1. For 20 items and 6 rows that is 19 - 6 +
        // 1 = 14, the same as MaxTop. When everything fits, the page is the whole count, which
        // leaves nothing to scroll; an empty list uses a page of 1 over the range 0..0.
        info.nPage = static_cast<UINT>(Count() > 0 ? MaxTop() == 0 ? Count() : PageRows() : 1);
        info.nPos = S.Top;
        SetScrollInfo(E.GetHandle(), SB_VERT, &info, TRUE);
    }

    void SetTop(Integer Value)
    {
        // Callers may pass values outside the list, such as Top - 1 at the start or Count() for
        // the end, and rely on this clamp.
        Value = std::clamp(Value, 0, MaxTop());
        if (Value == S.Top)
            return;
        S.Top = Value;
        UpdateScrollBar();
        E.Invalidate();
    }

    // Scrolls as little as needed: an item above becomes the top row, an item below becomes the
    // last whole row, and a visible one changes nothing. An invalid index, -1 included, is
    // ignored.
    void EnsureVisible(Integer Index)
    {
        if (!Valid(Index))
            return;
        if (Index < S.Top) {
            SetTop(Index);
            return;
        }
        if (!Variable()) {
            const Integer rows = PageRows();
            // With 6 rows and Top 0, item 9 gives 9 - 6 + 1 = 4, so rows 4 to 9 are shown.
            if (Index >= S.Top + rows)
                SetTop(Index - rows + 1);
            return;
        }
        // Scroll down until the item's bottom is inside.
        Integer top = S.Top;
        const Integer height = ClientHeight();
        // Moves the top down one item at a time until the rows top..Index fit together. An item
        // taller than the client ends the loop with itself as the top row.
        while (top < Index) {
            Integer y = 0;
            for (Integer i = top; i <= Index; ++i)
                y += HeightOf(i);
            if (y <= height)
                break;
            ++top;
        }
        SetTop(top);
    }

    // Call this after the count, a row height or the client size changes. SetTop will not do here:
    // it returns early when Top stays the same, although the scroll bar's range or page may have
    // changed.
    void Changed()
    {
        // Clamped first, because UpdateScrollBar reports Top as the thumb position.
        S.Top = std::clamp(S.Top, 0, MaxTop());
        UpdateScrollBar();
        E.Invalidate();
    }

    // ---- Selection ---------------------------------------------------------------------------
    bool IsSelected(Integer Index) const
    {
        if (!Valid(Index))
            return false;
        if (Multi())
            return static_cast<std::size_t>(Index) < S.Sel.size() && S.Sel[Index];
        return Index == S.CurSel;
    }

    // Brings the flags to one per item; added ones start unselected. It has to run before code
    // that indexes Sel by item.
    void SyncSelSize()
    {
        S.Sel.resize(static_cast<std::size_t>(Count()), false);
    }

    // Selects From..To (either order) and, unless Keep, nothing else; true
    // when anything changed.
    bool SelectRange(Integer From, Integer To, bool Keep)
    {
        SyncSelSize();
        // An extended selection can run upwards: anchor 5 and target 2 become the range 2..5. The
        // method does not repaint, so callers invalidate when needed.
        if (From > To)
            std::swap(From, To);
        bool changed = false;
        for (Integer i = 0; i < Count(); ++i) {
            const bool inside = i >= From && i <= To;
            const bool value = inside || (Keep && S.Sel[i]);
            if (S.Sel[i] != value) {
                S.Sel[i] = value;
                changed = true;
            }
        }
        return changed;
    }

    // Single select only. An invalid index clears the selection but leaves the caret where it was.
    // No LBN_SELCHANGE is sent from here: the key and mouse code reports it, and a change made by
    // the program through LB_SETCURSEL stays silent.
    bool SetCurSel(Integer Index)
    {
        if (!Valid(Index))
            Index = -1;
        if (Index == S.CurSel)
            return false;
        S.CurSel = Index;
        if (Index >= 0)
            S.Caret = Index;
        E.Invalidate();
        return true;
    }

    void SetCaret(Integer Index)
    {
        if (Index != S.Caret) {
            S.Caret = Index;
            E.Invalidate();
        }
        // Runs even when the caret did not move, because the list may have been scrolled away from
        // it.
        EnsureVisible(Index);
    }

    // Reports to the parent as a native list box does, with the control id in the low word and the
    // code in the high word of WParam. Without a parent window the control performs CN_COMMAND on
    // itself, so CNCommand still gets the code. Without a window nothing is reported.
    void Notify(Word Code)
    {
        if (!(Style() & LBS_NOTIFY) || !E.HandleAllocated())
            return;
        HWND self = E.GetHandle();
        const WPARAM w = MAKEWPARAM(static_cast<Word>(GetWindowLong(self, GWL_ID)), Code);
        if (HWND parent = GetParent(self))
            SendMessage(parent, WM_COMMAND, w, reinterpret_cast<LPARAM>(self));
        else
            E.Perform(CN_COMMAND, w, reinterpret_cast<LPARAM>(self));
    }

    // ---- Item storage ------------------------------------------------------------------------
    Integer MeasureItem(Integer Index, ULONG_PTR Data)
    {
        MEASUREITEMSTRUCT mis;
        mis.CtlType = ODT_LISTBOX;
        mis.itemID = static_cast<UINT>(Index);
        // Seeds the height with ItemHeight, so the item keeps that value when no OnMeasureItem
        // handler changes it. The message goes through CNMeasureItem, which needs no window.
        mis.itemHeight = static_cast<UINT>(std::max(1, E.FItemHeight));
        mis.itemWidth = static_cast<UINT>(ClientWidth());
        mis.itemData = Data;
        E.Perform(CN_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
        return static_cast<Integer>(mis.itemHeight);
    }

    Integer SortedPosition(const String& Text) const
    {
        // upper_bound puts a new text after those that compare equal, so equal texts stay in the
        // order they were added. "pear" added to "Apple", "Pear" goes to index 2. The search
        // relies on the items already being in AnsiCompareText order, the same order SetSorted
        // sorts by.
        auto it = std::upper_bound(S.Items.begin(), S.Items.end(), Text,
                                   [](const String& text, const TState::TItem& item) {
                                       return AnsiCompareText(text, item.Text) < 0;
                                   });
        return static_cast<Integer>(it - S.Items.begin());
    }

    LRESULT Insert(Integer Index, const String& Text)
    {
        if (NoData())
            return LB_ERR;
        const Integer n = Count();
        // Any index outside 0..n, such as the -1 of LB_INSERTSTRING, means append.
        if (Index < 0 || Index > n)
            Index = n;
        S.Items.insert(S.Items.begin() + Index, TState::TItem{Text, 0, 0});
        if (Multi()) {
            // The item is already stored, so this adds a flag at the end; the insert then shifts
            // the later flags and pop_back drops the surplus one. Flags 1,0 with an insert at 0 go
            // to 1,0,0, then 0,1,0,0, and end as 0,1,0.
            SyncSelSize();
            S.Sel.insert(S.Sel.begin() + Index, false);
            S.Sel.pop_back();
        }
        // Selection, caret and anchor keep to their items, which move down by one when they stand
        // at or after the new one. The value -1 is below any Index and stays.
        if (S.CurSel >= Index)
            ++S.CurSel;
        if (S.Caret >= Index)
            ++S.Caret;
        if (S.Anchor >= Index)
            ++S.Anchor;
        // Measured once the item is stored, so a handler can read its text. Its data is still 0
        // then, because AddObject and InsertObject attach the object afterwards.
        if (Variable())
            S.Items[static_cast<std::size_t>(Index)].Height = MeasureItem(Index, 0);
        Changed();
        return Index;
    }

    // Answers the number of items left, as LB_DELETESTRING does, or LB_ERR.
    LRESULT Delete(Integer Index)
    {
        if (NoData() || !Valid(Index))
            return LB_ERR;
        S.Items.erase(S.Items.begin() + Index);
        if (static_cast<std::size_t>(Index) < S.Sel.size())
            S.Sel.erase(S.Sel.begin() + Index);
        // An index on the deleted item becomes -1 and later ones move up. Deleting item 3 turns 3
        // into -1 and 5 into 4.
        const auto shift = [Index](Integer& Value) {
            if (Value == Index)
                Value = -1;
            else if (Value > Index)
                --Value;
        };
        shift(S.CurSel);
        shift(S.Anchor);
        // Unlike the selection, a caret on the deleted item stays at that index and so falls on
        // the next item. If the last item went it steps back one, reaching -1 when the list
        // becomes empty.
        if (S.Caret > Index || S.Caret >= Count())
            --S.Caret;
        Changed();
        return Count();
    }

    // Drops both kinds of content, stored and virtual, which lets SetStyle use it when changing
    // from one to the other. Row height settings are kept.
    void Reset()
    {
        S.Items.clear();
        S.VirtualCount = 0;
        S.Sel.clear();
        S.CurSel = S.Caret = S.Anchor = -1;
        S.Top = 0;
        Changed();
    }

    // First item from After + 1 (wrapping) whose text starts with or
    // equals Text; any After outside the list searches from the start.
    LRESULT Find(Integer After, const String& Value, bool Exact)
    {
        const Integer n = Count();
        if (n == 0)
            return LB_ERR;
        if (After < 0 || After >= n)
            After = -1;
        for (Integer k = 1; k <= n; ++k) {
            // Visits the items after After first and After itself last. With 5 items and After 2
            // the order is 3, 4, 0, 1, 2; with After -1 it is 0 to 4. In a virtual list each step
            // calls OnData.
            const Integer i = (After + k) % n;
            const String item = Text(i);
            if (Exact ? AnsiSameText(item, Value) : ListStartsText(item, Value))
                return i;
        }
        return LB_ERR;
    }

    // ---- Painting ------------------------------------------------------------------------
    UINT ItemState(Integer Index)
    {
        UINT state = 0;
        if (IsSelected(Index))
            state |= ODS_SELECTED;
        if (!E.GetEnabled())
            state |= ODS_DISABLED;
        // The caret row shows its focus mark while the list has the focus; the caret itself is
        // remembered without it.
        if (S.HasFocus && Index == S.Caret)
            state |= ODS_FOCUS;
        return state;
    }

    void DrawOne(HDC DC, Integer Index, const TRect& R)
    {
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_LISTBOX;
        dis.CtlID = static_cast<UINT>(GetWindowLong(E.GetHandle(), GWL_ID));
        dis.itemID = static_cast<UINT>(Index);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = ItemState(Index);
        dis.hwndItem = E.GetHandle();
        dis.hDC = DC;
        dis.rcItem = R;
        dis.itemData = NoData() || !Valid(Index) ? 0 : S.Items[static_cast<std::size_t>(Index)].Data;
        if (OwnerDraw()) {
            // Performed straight on the control, where CNDrawItem sets up the canvas and calls
            // DrawItem.
            E.Perform(CN_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
            return;
        }
        TCanvas& canvas = *E.GetCanvas();
        // The control's canvas borrows the DC for this one row, and DefaultDrawItem draws through
        // that same canvas. It must be detached on every way out, since the DC is released after
        // painting.
        canvas.SetHandle(DC);
        try {
            // Font and brush are set afresh for each row; otherwise the highlight colours of a
            // selected row would carry over to the next.
            canvas.GetFont()->Assign(E.GetFont());
            canvas.GetBrush()->SetColor(E.GetColor());
            const TOwnerDrawState state = OwnerDrawStateFromBits(dis.itemState);
            if (state.Contains(odSelected)) {
                canvas.GetBrush()->SetColor(clHighlight);
                canvas.GetFont()->SetColor(clHighlightText);
            } else if (!E.GetEnabled()) {
                canvas.GetFont()->SetColor(clGrayText);
            }
            E.DefaultDrawItem(Index, R, state);
            // Drawn last, as DefaultDrawItem fills the whole rectangle.
            if (state.Contains(odFocused))
                canvas.DrawFocusRect(R);
        } catch (...) {
            canvas.SetHandle(nullptr);
            throw;
        }
        canvas.SetHandle(nullptr);
    }

    // Fills the whole client area first, since WM_ERASEBKGND leaves the background alone, then
    // draws rows from Top until one starts below the client area.
    void Paint(HDC DC)
    {
        const TRect client = E.GetClientRect();
        {
            TCanvas canvas;
            canvas.SetHandle(DC);
            canvas.GetBrush()->SetColor(E.GetColor());
            canvas.FillRect(client);
            // This canvas gives up the DC before DrawOne attaches the control's own canvas to it.
            canvas.SetHandle(nullptr);
        }
        for (Integer i = S.Top; i < Count(); ++i) {
            const TRect r = RowRect(i);
            if (r.Top >= client.Bottom)
                break;
            DrawOne(DC, i, r);
        }
    }

    void WMPaint(TMessage& Message)
    {
        // A DC in WParam means the caller wants the list drawn there; BeginPaint and EndPaint are
        // then not used.
        if (Message.WParam) {
            Paint(reinterpret_cast<HDC>(Message.WParam));
            return;
        }
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(E.GetHandle(), &ps);
        try {
            Paint(dc);
        } catch (...) {
            // EndPaint has to match BeginPaint even when a drawing handler throws.
            EndPaint(E.GetHandle(), &ps);
            throw;
        }
        EndPaint(E.GetHandle(), &ps);
    }

    // ---- Keys --------------------------------------------------------------------------------
    static bool KeyIsDown(int Key) { return GetKeyState(Key) < 0; }

    // Moves the caret to Target as a key does, selecting as the style says.
    void MoveTo(Integer Target, bool Shift, bool Ctrl)
    {
        const Integer n = Count();
        if (n == 0)
            return;
        Target = std::clamp(Target, 0, n - 1);
        bool changed = false;
        // A single-select list selects the target. An extended one selects from the anchor with
        // Shift, only the target with no key, and nothing with Ctrl alone. A plain multi-select
        // list just moves the caret, and Space toggles the item there.
        if (!Multi()) {
            changed = SetCurSel(Target);
        } else if (Extended()) {
            if (Shift) {
                // The first Shift movement fixes the anchor at the current caret. Later ones leave
                // it: with anchor 2, moving from 4 to 5 selects 2..5, and moving back to 4 selects
                // 2..4. With Ctrl as well, the rest of the selection is kept.
                if (S.Anchor < 0)
                    S.Anchor = S.Caret >= 0 ? S.Caret : Target;
                changed = SelectRange(S.Anchor, Target, Ctrl);
            } else if (!Ctrl) {
                S.Anchor = Target;
                changed = SelectRange(Target, Target, false);
            }
        }
        SetCaret(Target);
        if (changed) {
            E.Invalidate();
            Notify(LBN_SELCHANGE);
        }
    }

    void KeyDown(Word Key)
    {
        const Integer n = Count();
        if (n == 0)
            return;
        const Integer current = Multi() ? S.Caret : S.CurSel;
        // One row less than a page, so a row of the old page stays in view as a reference.
        const Integer page = std::max(1, PageRows() - 1);
        Integer target;
        switch (Key) {
        case VK_UP:
            target = current < 0 ? 0 : current - 1;
            break;
        case VK_DOWN:
            // With nothing current this is -1 + 1 = 0, the first item. Targets past either end are
            // left to the clamp in MoveTo.
            target = current + 1;
            break;
        case VK_PRIOR:
            target = current - page;
            break;
        case VK_NEXT:
            target = current < 0 ? page : current + page;
            break;
        case VK_HOME:
            target = 0;
            break;
        case VK_END:
            target = n - 1;
            break;
        default:
            return;
        }
        MoveTo(target, KeyIsDown(VK_SHIFT), KeyIsDown(VK_CONTROL));
    }

    void TypeChar(Byte Code)
    {
        const Integer n = Count();
        // Takes the codes 0x20 to 0x7F; control characters such as Enter and Tab do nothing here.
        if (n == 0 || Code < 0x20 || Code >= 0x80)
            return;
        if (Code == ' ' && Multi() && !Extended()) {
            ToggleCaret();
            return;
        }
        // A letter jumps to the next item that starts with it.
        const LRESULT found = Find(S.Caret, String(1, static_cast<char>(Code)), false);
        if (found >= 0)
            MoveTo(static_cast<Integer>(found), false, false);
    }

    void ToggleCaret()
    {
        if (!Valid(S.Caret))
            return;
        SyncSelSize();
        S.Sel[S.Caret] = !S.Sel[S.Caret];
        E.Invalidate();
        Notify(LBN_SELCHANGE);
    }

    // ---- Mouse -------------------------------------------------------------------------------
    void MouseDown(TMessage& Message, bool Double)
    {
        // Focus comes first. Its WM_SETFOCUS handling may place the caret on a default item, and
        // the click below then moves it to the item hit.
        if (!E.Focused() && E.CanFocus())
            E.SetFocus();
        const TPoint p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
        const Integer index = ItemFromPoint(p, true);
        const bool shift = Message.WParam & MK_SHIFT;
        const bool ctrl = Message.WParam & MK_CONTROL;
        // Starts a new record for this press. The change is collected here and in MouseMove, and
        // EndTracking reports it once when the button goes up.
        S.TrackChanged = false;
        S.RangeFromCtrl = false;
        if (index >= 0) {
            if (!Multi()) {
                S.TrackChanged = SetCurSel(index);
            } else if (!Extended()) {
                // In a plain multi-select list a click toggles its item and leaves the others
                // alone.
                SyncSelSize();
                S.Sel[index] = !S.Sel[index];
                S.Anchor = index;
                S.TrackChanged = true;
            } else if (shift) {
                if (S.Anchor < 0)
                    S.Anchor = index;
                // Shift selects from the anchor to the clicked item without moving the anchor, so
                // a second Shift click measures from the same end. Ctrl with it keeps the rest of
                // the selection.
                S.TrackChanged = SelectRange(S.Anchor, index, ctrl);
                S.RangeFromCtrl = ctrl;
            } else if (ctrl) {
                SyncSelSize();
                S.Sel[index] = !S.Sel[index];
                S.Anchor = index;
                S.TrackChanged = true;
                S.RangeFromCtrl = true;
            } else {
                S.Anchor = index;
                S.TrackChanged = SelectRange(index, index, false);
            }
            SetCaret(index);
            E.Invalidate();
        }
        if (!E.HandleAllocated())
            return;
        // Tracking starts even when the press hit no item, so a drag from the blank area into the
        // rows still selects. The capture keeps mouse moves coming while the pointer is outside
        // the control.
        S.Tracking = true;
        SetCapture(E.GetHandle());
        if (Double) {
            // A double click reports its selection change at once, so handlers see LBN_SELCHANGE
            // before LBN_DBLCLK. Clearing the flag keeps the button release from reporting it
            // again.
            if (S.TrackChanged)
                Notify(LBN_SELCHANGE);
            S.TrackChanged = false;
            Notify(LBN_DBLCLK);
        }
    }

    void MouseMove(TMessage& Message)
    {
        if (!S.Tracking || !(Message.WParam & MK_LBUTTON) || Count() == 0)
            return;
        const TPoint p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
        Integer index;
        // Above or below the client area the target is the row just out of view, and SetCaret then
        // scrolls to it. With 6 rows and Top 0, a move below picks item 6 and Top becomes 1, so
        // the list scrolls as the mouse moves.
        if (p.Y < 0) {
            index = std::max(0, S.Top - 1);
        } else if (p.Y >= ClientHeight()) {
            index = std::min(Count() - 1, S.Top + PageRows());
        } else {
            // Below the last item ItemFromPoint answers Count(), which is brought back to the last
            // item.
            index = std::min(ItemFromPoint(p, false), Count() - 1);
        }
        if (!Multi()) {
            // Added with |= because a drag may change the selection and then rest on the same
            // item; the earlier change must still be reported.
            S.TrackChanged |= SetCurSel(index);
        } else if (Extended()) {
            if (S.Anchor < 0)
                S.Anchor = index;
            S.TrackChanged |= SelectRange(S.Anchor, index, S.RangeFromCtrl);
            E.Invalidate();
        } else {
            return;
        }
        SetCaret(index);
    }

    void EndTracking(bool Notifying)
    {
        if (!S.Tracking)
            return;
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED and so calls
        // EndTracking(false) again. That inner call then returns at once; otherwise it would clear
        // TrackChanged and the notification below would be lost.
        S.Tracking = false;
        if (E.HandleAllocated() && GetCapture() == E.GetHandle())
            ReleaseCapture();
        if (Notifying && S.TrackChanged)
            Notify(LBN_SELCHANGE);
        S.TrackChanged = false;
    }

    void VScroll(TMessage& Message)
    {
        const Integer code = LOWORD(Message.WParam);
        switch (code) {
        case SB_LINEUP:
            SetTop(S.Top - 1);
            break;
        case SB_LINEDOWN:
            SetTop(S.Top + 1);
            break;
        case SB_PAGEUP:
            SetTop(S.Top - std::max(1, PageRows()));
            break;
        case SB_PAGEDOWN:
            SetTop(S.Top + std::max(1, PageRows()));
            break;
        case SB_TOP:
            SetTop(0);
            break;
        case SB_BOTTOM:
            SetTop(Count());
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            SCROLLINFO info{};
            // The position in the message has just 16 bits. SIF_TRACKPOS gives the full 32-bit
            // position, needed for lists of more than 32767 rows; the message value serves when
            // the query fails.
            info.cbSize = sizeof(info);
            info.fMask = SIF_TRACKPOS;
            Integer pos = static_cast<SmallInt>(HIWORD(Message.WParam));
            if (E.HandleAllocated() && GetScrollInfo(E.GetHandle(), SB_VERT, &info))
                pos = info.nTrackPos;
            SetTop(pos);
            break;
        }
        default:
            break;
        }
    }

    void Wheel(TMessage& Message)
    {
        const auto delta = static_cast<SmallInt>(HIWORD(Message.WParam));
        UINT lines = 3;
        SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
        const Integer step = std::max<Integer>(1, static_cast<Integer>(lines));
        // Turning the wheel away from the user gives a positive delta and moves towards the start.
        // A delta of 240 is two notches, which with 3 lines per notch lowers Top by 6.
        SetTop(S.Top - delta / WHEEL_DELTA * step);
        Message.Result = 0;
    }

    bool Handle(TMessage& M);
    bool HandleList(TMessage& M);
};

// The LB_ messages.
bool TListWindow::HandleList(TMessage& M)
{
    // Narrowed to 32 signed bits, so a WParam of -1 arrives as -1 whether the sender widened it
    // with or without the sign.
    const auto index = static_cast<Integer>(static_cast<LongInt>(M.WParam));
    const auto text = [&M]() {
        return String(M.LParam ? reinterpret_cast<const char*>(M.LParam) : "");
    };
    switch (M.Msg) {
    case LB_ADDSTRING:
        if (NoData()) {
            M.Result = LB_ERR;
            return true;
        }
        // The answer is where the item landed, which in a sorted list is often not the end.
        // AddObject depends on it to attach the object to the right item.
        M.Result = Insert(Style() & LBS_SORT ? SortedPosition(text()) : Count(), text());
        return true;
    case LB_INSERTSTRING:
        // The caller's position is used as given, also in a sorted list.
        M.Result = Insert(index, text());
        return true;
    case LB_DELETESTRING:
        M.Result = Delete(index);
        return true;
    case LB_RESETCONTENT:
        Reset();
        return true;
    case LB_GETCOUNT:
        M.Result = Count();
        return true;
    case LB_SETCOUNT:
        // Only a virtual list has a count that can be set; for the others it follows from the
        // stored items.
        if (!NoData() || index < 0) {
            M.Result = LB_ERR;
            return true;
        }
        S.VirtualCount = index;
        // When the list shrinks, a selection or anchor past the end is dropped, while the caret
        // moves to the new last item. Going from 10 to 4 items with both at 7 leaves CurSel -1 and
        // caret 3; a count of 0 gives caret -1.
        if (S.CurSel >= index)
            S.CurSel = -1;
        if (S.Caret >= index)
            S.Caret = index - 1;
        if (S.Anchor >= index)
            S.Anchor = -1;
        if (Multi())
            S.Sel.resize(static_cast<std::size_t>(index), false);
        Changed();
        M.Result = LB_OKAY;
        return true;
    case LB_GETCURSEL:
        // A multi-select list has no single selected item, so the caret stands in for it, as in
        // GetItemIndex.
        M.Result = Multi() ? S.Caret : S.CurSel;
        return true;
    case LB_SETCURSEL:
        if (Multi()) {
            M.Result = LB_ERR;
            return true;
        }
        SetCurSel(index);
        if (Valid(index)) {
            // Set here as well, because SetCurSel returns early when the item is already selected
            // although the caret may be elsewhere.
            S.Caret = index;
            EnsureVisible(index);
        }
        // An index of -1 clears the selection and still answers LB_ERR, as the native list box
        // does.
        M.Result = Valid(index) ? index : LB_ERR;
        return true;
    case LB_GETTEXT: {
        if (NoData() || !Valid(index)) {
            M.Result = LB_ERR;
            return true;
        }
        const String& value = S.Items[static_cast<std::size_t>(index)].Text;
        if (auto* buffer = reinterpret_cast<char*>(M.LParam)) {
            // The buffer belongs to the caller and must hold the text length plus one byte for the
            // terminator; LB_GETTEXTLEN gives the length without it. With no buffer just the
            // length is answered.
            std::memcpy(buffer, value.data(), value.size());
            buffer[value.size()] = '\0';
        }
        M.Result = static_cast<LRESULT>(value.size());
        return true;
    }
    case LB_GETTEXTLEN:
        M.Result = NoData() || !Valid(index)
                       ? LB_ERR
                       : static_cast<LRESULT>(S.Items[static_cast<std::size_t>(index)].Text.size());
        return true;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        M.Result = Find(index, text(), M.Msg == LB_FINDSTRINGEXACT);
        return true;
    case LB_SELECTSTRING: {
        M.Result = Find(index, text(), false);
        if (M.Result >= 0) {
            const auto found = static_cast<Integer>(M.Result);
            if (Multi()) {
                SyncSelSize();
                // In a multi-select list the match is added to the selection; in a single-select
                // one it replaces it.
                S.Sel[found] = true;
            } else {
                SetCurSel(found);
            }
            SetCaret(found);
            E.Invalidate();
        }
        return true;
    }
    case LB_GETTOPINDEX:
        M.Result = S.Top;
        return true;
    case LB_SETTOPINDEX:
        // An empty list accepts any index, which SetTop turns into 0. A valid index near the end
        // may also end up lower, at MaxTop.
        if (Count() > 0 && !Valid(index)) {
            M.Result = LB_ERR;
            return true;
        }
        SetTop(index);
        M.Result = LB_OKAY;
        return true;
    case LB_GETITEMHEIGHT:
        M.Result = Variable() ? HeightOf(index) : FixedHeight();
        return true;
    case LB_SETITEMHEIGHT: {
        // Heights from 1 to 255 are accepted. The value goes to the item in a variable list, to
        // ItemHeight in the other owner-draw styles and to StdHeight otherwise; in the last two
        // cases it applies to all rows and the index is ignored.
        const auto height = static_cast<Integer>(LOWORD(static_cast<std::uintptr_t>(M.LParam)));
        if (height <= 0 || height > 255) {
            M.Result = LB_ERR;
            return true;
        }
        if (Variable() && !NoData()) {
            if (!Valid(index)) {
                M.Result = LB_ERR;
                return true;
            }
            S.Items[static_cast<std::size_t>(index)].Height = height;
        } else if (OwnerDraw()) {
            E.FItemHeight = height;
        } else {
            S.StdHeight = height;
        }
        Changed();
        M.Result = LB_OKAY;
        return true;
    }
    case LB_GETITEMRECT: {
        // The first row answers in an empty list too, as the classic list does.
        if (!Valid(index) && index != 0) {
            M.Result = LB_ERR;
            return true;
        }
        if (auto* r = reinterpret_cast<RECT*>(M.LParam))
            *r = RowRect(index);
        M.Result = LB_OKAY;
        return true;
    }
    case LB_ITEMFROMPOINT: {
        bool outside = false;
        const TPoint p{GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam)};
        Integer found = ItemFromPoint(p, false, &outside);
        if (found >= Count())
            found = std::max(0, Count() - 1);
        // The item goes in the low word and the outside flag in the high word, so callers must
        // split the result.
        M.Result = MAKELONG(static_cast<Word>(found), outside ? 1 : 0);
        return true;
    }
    case LB_GETSEL:
        M.Result = Valid(index) ? (IsSelected(index) ? 1 : 0) : LB_ERR;
        return true;
    case LB_SETSEL: {
        // WParam: select or not; LParam: the item, -1 for all.
        const auto item = static_cast<Integer>(static_cast<LongInt>(M.LParam));
        if (!Multi() || (item != -1 && !Valid(item))) {
            M.Result = LB_ERR;
            return true;
        }
        // Flags must exist for all items before the fill below, or items without one would be
        // missed by "select all".
        SyncSelSize();
        if (item == -1) {
            std::fill(S.Sel.begin(), S.Sel.end(), M.WParam != 0);
        } else {
            S.Sel[item] = M.WParam != 0;
            // Setting one item moves caret and anchor to it, so a later Shift selection starts
            // there. Setting all items leaves both as they were.
            S.Caret = S.Anchor = item;
        }
        E.Invalidate();
        M.Result = LB_OKAY;
        return true;
    }
    case LB_SELITEMRANGE: {
        if (!Multi()) {
            M.Result = LB_ERR;
            return true;
        }
        // Both ends are 16-bit words in LParam. An end past the list stops at the last item, and a
        // start greater than the end changes nothing.
        const Integer from = LOWORD(static_cast<std::uintptr_t>(M.LParam));
        const Integer to = HIWORD(static_cast<std::uintptr_t>(M.LParam));
        SyncSelSize();
        for (Integer i = std::max(0, from); i <= std::min(to, Count() - 1); ++i)
            S.Sel[i] = M.WParam != 0;
        E.Invalidate();
        M.Result = LB_OKAY;
        return true;
    }
    case LB_GETSELCOUNT:
        M.Result = Multi() ? static_cast<LRESULT>(std::count(S.Sel.begin(), S.Sel.end(), true))
                           : LB_ERR;
        return true;
    case LB_GETSELITEMS: {
        if (!Multi()) {
            M.Result = LB_ERR;
            return true;
        }
        auto* out = reinterpret_cast<Integer*>(M.LParam);
        Integer written = 0;
        // WParam is the room in the caller's array, counted in items, and copying stops when it is
        // full. With 3 items selected and room for 2, the first two indices are written and 2 is
        // answered.
        for (Integer i = 0; i < static_cast<Integer>(S.Sel.size()) && written < index; ++i)
            if (S.Sel[i]) {
                if (out)
                    out[written] = i;
                ++written;
            }
        M.Result = written;
        return true;
    }
    case LB_GETITEMDATA:
        // LB_ERR is -1, so stored data of -1 looks the same as a failure.
        M.Result = NoData() || !Valid(index)
                       ? LB_ERR
                       : static_cast<LRESULT>(S.Items[static_cast<std::size_t>(index)].Data);
        return true;
    case LB_SETITEMDATA:
        if (NoData() || !Valid(index)) {
            M.Result = LB_ERR;
            return true;
        }
        S.Items[static_cast<std::size_t>(index)].Data = static_cast<ULONG_PTR>(M.LParam);
        M.Result = LB_OKAY;
        return true;
    case LB_GETCARETINDEX:
        M.Result = S.Caret;
        return true;
    case LB_SETCARETINDEX:
        if (!Valid(index)) {
            M.Result = LB_ERR;
            return true;
        }
        SetCaret(index);
        M.Result = LB_OKAY;
        return true;
    case LB_GETANCHORINDEX:
        M.Result = S.Anchor;
        return true;
    case LB_SETANCHORINDEX:
        // An invalid index clears the anchor, and the next Shift selection then picks a new one.
        S.Anchor = Valid(index) ? index : -1;
        M.Result = Valid(index) ? LB_OKAY : LB_ERR;
        return true;
    default:
        return false;
    }
}

bool TListWindow::Handle(TMessage& M)
{
    // The LB_ messages lie in one number range. One in that range without a case in HandleList
    // comes back as not handled and goes to the default handler.
    if (M.Msg >= LB_ADDSTRING && M.Msg <= LB_ITEMFROMPOINT)
        return HandleList(M);
    switch (M.Msg) {
    case WM_PAINT:
        WMPaint(M);
        return true;
    case WM_ERASEBKGND:
        M.Result = 1; // painted with the items
        return true;
    case WM_GETDLGCODE:
        // Asks for arrow keys and characters, which dialog navigation would otherwise take. Tab is
        // not requested and goes on moving the focus.
        M.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
        return true;
    case WM_SETFOCUS:
        S.HasFocus = true;
        // Gives the focus rectangle a row to appear on when there is no caret yet. It selects
        // nothing.
        if (S.Caret < 0 && Count() > 0)
            S.Caret = Multi() ? 0 : std::max(0, S.CurSel);
        E.Invalidate();
        Notify(LBN_SETFOCUS);
        return true;
    case WM_KILLFOCUS:
        S.HasFocus = false;
        // Losing the focus in the middle of a drag ends it as a button release would, including
        // the pending LBN_SELCHANGE.
        EndTracking(true);
        E.Invalidate();
        Notify(LBN_KILLFOCUS);
        return true;
    case WM_KEYDOWN:
        KeyDown(static_cast<Word>(M.WParam));
        return true;
    case WM_CHAR:
        TypeChar(static_cast<Byte>(M.WParam));
        return true;
    case WM_LBUTTONDOWN:
        MouseDown(M, false);
        return true;
    case WM_LBUTTONDBLCLK:
        MouseDown(M, true);
        return true;
    case WM_MOUSEMOVE:
        MouseMove(M);
        return true;
    case WM_LBUTTONUP:
        EndTracking(true);
        return true;
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
        // The drag was broken off from outside, so it ends without LBN_SELCHANGE. The result false
        // lets the inherited handler see the message too.
        EndTracking(false);
        return false;
    case WM_VSCROLL:
        VScroll(M);
        return true;
    case WM_MOUSEWHEEL:
        Wheel(M);
        return true;
    case WM_SIZE:
        // A new client height changes the page and MaxTop; a list scrolled to its end may need a
        // smaller Top once it grows taller.
        Changed();
        return false;
    default:
        return false;
    }
}

// ---- Items ------------------------------------------------------------------------------------

class TListBoxStrings : public TStrings {
public:
    // Presents the control's list as TStrings. It stores nothing but the reference: reads go
    // through a TListWindow or an LB_ message and changes go through LB_ messages, so Items and
    // the window procedure cannot hold different contents.
    explicit TListBoxStrings(TCustomListBox& ListBox) : FListBox(ListBox) {}

    String Get(Integer Index) const override
    {
        TListWindow window = Window();
        if (!window.Valid(Index))
            Error(SListIndexError, Index);
        return window.Text(Index);
    }
    TObject* GetObject(Integer Index) const override
    {
        TListWindow window = Window();
        if (!window.Valid(Index))
            Error(SListIndexError, Index);
        if (window.NoData())
            return FListBox.DoGetDataObject(Index);
        return reinterpret_cast<TObject*>(FListBox.Perform(LB_GETITEMDATA, Index, 0));
    }
    void PutObject(Integer Index, TObject* AObject) override
    {
        // A virtual list refuses the data, and that is passed over silently, as its objects come
        // from OnDataObject. In the other styles a refusal means a bad index.
        if (FListBox.Perform(LB_SETITEMDATA, static_cast<WPARAM>(Index),
                             reinterpret_cast<LPARAM>(AObject)) == LB_ERR &&
            !Window().NoData())
            Error(SListIndexError, Index);
    }
    void Put(Integer Index, const String& S) override
    {
        if (!Window().Valid(Index))
            Error(SListIndexError, Index);
        // There is no message to replace a text, so the item is deleted and inserted again. Its
        // object and the current index are read beforehand, because Delete discards the one and
        // alters the other. The new insert also measures the item again in a variable list.
        TObject* object = GetObject(Index);
        const Integer selected = FListBox.GetItemIndex();
        Delete(Index);
        InsertObject(Index, S, object);
        if (selected == Index)
            FListBox.SetItemIndex(Index);
    }
    Integer GetCount() const override { return Window().Count(); }
    Integer Add(const String& S) override
    {
        // The text travels as a null-terminated string, so it ends at the first null character it
        // contains.
        const LRESULT index = FListBox.Perform(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(S.c_str()));
        if (index < 0)
            throw EOutOfResources(ListInsertLineError);
        return static_cast<Integer>(index);
    }
    Integer AddObject(const String& S, TObject* AObject) override
    {
        const Integer index = Add(S);
        PutObject(index, AObject);
        return index;
    }
    void Insert(Integer Index, const String& S) override
    {
        // Count itself is allowed and appends. Other values are stopped here, since
        // LB_INSERTSTRING would quietly append them.
        if (Index < 0 || Index > GetCount())
            Error(SListIndexError, Index);
        if (FListBox.Perform(LB_INSERTSTRING, static_cast<WPARAM>(Index),
                             reinterpret_cast<LPARAM>(S.c_str())) < 0)
            throw EOutOfResources(ListInsertLineError);
    }
    void InsertObject(Integer Index, const String& S, TObject* AObject) override
    {
        Insert(Index, S);
        PutObject(Index, AObject);
    }
    void Delete(Integer Index) override
    {
        if (!Window().Valid(Index))
            Error(SListIndexError, Index);
        FListBox.Perform(LB_DELETESTRING, static_cast<WPARAM>(Index), 0);
    }
    void Clear() override { FListBox.Perform(LB_RESETCONTENT, 0, 0); }
    Integer IndexOf(const String& S) const override
    {
        // The -1 starts the search at the first item, and LB_ERR is also -1, the usual "not found"
        // of IndexOf. The comparison ignores case.
        return static_cast<Integer>(
            FListBox.Perform(LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(S.c_str())));
    }

private:
    // Built anew for each call and used at once; FList is looked up at that moment, not when the
    // strings object is constructed.
    TListWindow Window() const { return TListWindow{FListBox, *FListBox.FList}; }
    TCustomListBox& FListBox;
};

// ---- TCustomListBox -------------------------------------------------------------------------

TCustomListBox::TCustomListBox(TComponent* AOwner)
    : TWinControl(AOwner), FList(std::make_unique<TListState>()),
      FItems(std::make_unique<TListBoxStrings>(*this)), FCanvas(std::make_unique<TControlCanvas>())
{
    FCanvas->SetControl(this);
    SetBounds(GetLeft(), GetTop(), 121, 97);
    SetTabStop(true);
    SetParentColor(false);
    SetColor(clWindow);
    // csOpaque holds because Paint covers the whole client area, and csDoubleClicks is needed for
    // the double clicks that end in DblClick.
    FControlStyle = TControlStyle{csSetCaption, csDoubleClicks, csOpaque};
}

TCustomListBox::~TCustomListBox()
{
    // Lets go of any DC before the canvas and the rest of the control are destroyed.
    FCanvas->SetHandle(nullptr);
}

void TCustomListBox::Publish(TPublisher<TCustomListBox>& p)
{
    p.Property("BorderStyle", &TCustomListBox::GetBorderStyle, &TCustomListBox::SetBorderStyle)
        .Default(bsSingle);
    p.Property("Columns", &TCustomListBox::GetColumns, &TCustomListBox::SetColumns).Default(0);
    p.Property("ExtendedSelect", &TCustomListBox::GetExtendedSelect,
               &TCustomListBox::SetExtendedSelect)
        .Default(true);
    p.Property("IntegralHeight", &TCustomListBox::GetIntegralHeight,
               &TCustomListBox::SetIntegralHeight)
        .Default(false);
    p.Property("ItemHeight", &TCustomListBox::GetItemHeight, &TCustomListBox::SetItemHeight)
        .Default(16);
    p.Property("MultiSelect", &TCustomListBox::GetMultiSelect, &TCustomListBox::SetMultiSelect)
        .Default(false);
    p.Property("Sorted", &TCustomListBox::GetSorted, &TCustomListBox::SetSorted).Default(false);
    p.Property("Style", &TCustomListBox::GetStyle, &TCustomListBox::SetStyle).Default(lbStandard);
    // May be read before the items themselves: during loading SetItemIndex keeps the value aside
    // and Loaded applies it.
    p.Property("ItemIndex", &TCustomListBox::GetItemIndex, &TCustomListBox::SetItemIndex)
        .Default(-1);
    STATION_EVENT(p, OnData);
    STATION_EVENT(p, OnDataFind);
    STATION_EVENT(p, OnDataObject);
    STATION_EVENT(p, OnDrawItem);
    STATION_EVENT(p, OnMeasureItem);
}

void TCustomListBox::DefineProperties(TFiler* Filer)
{
    TWinControl::DefineProperties(Filer);
    // Stored items are written with the form. A virtual list has none of its own, and an empty
    // list leaves the entry out.
    const bool hasData = !(ListStyle() & LBS_NODATA) && !FList->Items.empty();
    Filer->DefineProperty(
        "Items.Strings", [this](TReader* Reader) { ReadItems(Reader); },
        [this](TWriter* Writer) { WriteItems(Writer); }, hasData);
}

void TCustomListBox::ReadItems(TReader* Reader)
{
    Reader->ReadStrings(FItems.get());
}

void TCustomListBox::WriteItems(TWriter* Writer)
{
    Writer->WriteStrings(FItems.get());
}

// The list gets the message first, and TWinControl handles it when the list declines.
void TCustomListBox::DefaultHandler(TMessage& Message)
{
    bool handled = false;
    ListWindowProc(Message, handled);
    if (!handled)
        TWinControl::DefaultHandler(Message);
}

void TCustomListBox::ListWindowProc(TMessage& Message, bool& Handled)
{
    TListWindow window{*this, *FList};
    // Painting, focus, key and mouse messages are turned away without a window. Others, above all
    // the LB_ messages, go through, which lets Items be filled before the window is created.
    if (!HandleAllocated()) {
        switch (Message.Msg) {
        case WM_PAINT:
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_KEYDOWN:
        case WM_CHAR:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
            Handled = false;
            return;
        default:
            break;
        }
    }
    Handled = window.Handle(Message);
}

// Translates the properties into LBS_ bits. TListWindow asks for them on each decision and
// CreateParams puts them on the window, so this is the one place that decides how the list
// behaves.
DWORD TCustomListBox::ListStyle() const
{
    DWORD style = LBS_NOTIFY;
    switch (FStyle) {
    case lbStandard:
        style |= LBS_HASSTRINGS;
        break;
    case lbOwnerDrawFixed:
        style |= LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
        break;
    case lbOwnerDrawVariable:
        style |= LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS;
        break;
    case lbVirtual:
        style |= LBS_NODATA;
        break;
    case lbVirtualOwnerDraw:
        style |= LBS_NODATA | LBS_OWNERDRAWFIXED;
        break;
    }
    // Virtual styles are left out, as there are no stored texts to keep in order.
    if (FSorted && FStyle != lbVirtual && FStyle != lbVirtualOwnerDraw)
        style |= LBS_SORT;
    if (FMultiSelect)
        style |= FExtendedSelect ? LBS_EXTENDEDSEL : LBS_MULTIPLESEL;
    if (!FIntegralHeight)
        style |= LBS_NOINTEGRALHEIGHT;
    return style;
}

void TCustomListBox::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    Params.Style |= WS_VSCROLL | ListStyle();
    if (FBorderStyle == bsSingle) {
        if (GetCtl3D())
            Params.ExStyle |= WS_EX_CLIENTEDGE;
        else
            Params.Style |= WS_BORDER;
    }
}

void TCustomListBox::CreateWnd()
{
    TWinControl::CreateWnd();
    TListWindow window{*this, *FList};
    // Items may have been added before the window existed, when UpdateScrollBar had nothing to
    // update. The list state belongs to the control, so it also survives RecreateWnd.
    window.Changed();
}

void TCustomListBox::Loaded()
{
    // Must come first: it ends the loading state, and while that lasts SetItemIndex would just
    // store the value again.
    TWinControl::Loaded();
    if (FPendingItemIndex >= 0) {
        const Integer index = FPendingItemIndex;
        FPendingItemIndex = -1;
        SetItemIndex(index);
    }
}

TCanvas* TCustomListBox::GetCanvas() const
{
    return FCanvas.get();
}

// ---- Owner drawing -----------------------------------------------------------------------------

void DrawOwnerDrawItem(TCanvas* Canvas, TFont* Font, TColor Color, const DRAWITEMSTRUCT& Item,
                       const std::function<void(Integer, const TRect&, TOwnerDrawState)>& DrawItem)
{
    const TOwnerDrawState state = OwnerDrawStateFromBits(Item.itemState);
    // The canvas borrows the DC during this call and is detached on both ways out, since the DC
    // belongs to the sender of the message.
    Canvas->SetHandle(Item.hDC);
    try {
        Canvas->GetFont()->Assign(Font);
        Canvas->GetBrush()->SetColor(Color);
        const auto index = static_cast<Integer>(Item.itemID);
        // An itemID of all ones becomes -1 here, which means there is no item to draw. The
        // rectangle is then just filled in the normal colour, and the focus mark can still be
        // drawn on it.
        if (index >= 0 && state.Contains(odSelected)) {
            Canvas->GetBrush()->SetColor(clHighlight);
            Canvas->GetFont()->SetColor(clHighlightText);
        }
        if (index >= 0)
            DrawItem(index, Item.rcItem, state);
        else
            Canvas->FillRect(Item.rcItem);
        if (state.Contains(odFocused))
            Canvas->DrawFocusRect(Item.rcItem);
    } catch (...) {
        Canvas->SetHandle(nullptr);
        throw;
    }
    Canvas->SetHandle(nullptr);
}

void MeasureOwnerDrawItem(MEASUREITEMSTRUCT& Item,
                          const std::function<void(Integer, Integer&)>& MeasureItem)
{
    // The height goes in as the default and comes back as the callback left it. The minimum of 1
    // keeps rows from vanishing.
    Integer height = static_cast<Integer>(Item.itemHeight);
    MeasureItem(static_cast<Integer>(Item.itemID), height);
    Item.itemHeight = static_cast<UINT>(std::max(1, height));
}

void TCustomListBox::CNDrawItem(TMessage& Message)
{
    if (auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam)) {
        // Works on a copy, so trimming the state to its low 16 bits does not alter the sender's
        // structure.
        DRAWITEMSTRUCT request = *item;
        request.itemState &= 0xFFFFu;
        DrawOwnerDrawItem(FCanvas.get(), GetFont(), GetColor(), request,
                          [this](Integer Index, const TRect& Rect, TOwnerDrawState State) {
                              DrawItem(Index, Rect, State);
                          });
        Message.Result = 1;
    }
}

void TCustomListBox::CNMeasureItem(TMessage& Message)
{
    if (auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam)) {
        MeasureOwnerDrawItem(*item, [this](Integer Index, Integer& Height) {
            MeasureItem(Index, Height);
        });
        Message.Result = 1;
    }
}

// A handler replaces the default drawing completely. The canvas already has its DC, font and
// colours when it is called, and the focus rectangle is added afterwards.
void TCustomListBox::DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State)
{
    if (OnDrawItem) {
        OnDrawItem(this, Index, Rect, State);
        return;
    }
    DefaultDrawItem(Index, Rect, State);
}

void TCustomListBox::DefaultDrawItem(Integer Index, const TRect& Rect, TOwnerDrawState)
{
    // Expects the canvas to be attached, with the brush and font chosen for the row's state;
    // DrawOne and DrawOwnerDrawItem both do that. The fill also covers a row whose index is no
    // longer valid.
    FCanvas->FillRect(Rect);
    TListWindow window{*this, *FList};
    if (!window.Valid(Index))
        return;
    const String text = window.Text(Index);
    // Centres the text: a row at 40 that is 20 high, with text 14 high, gives 40 + 3 = 43.
    const Integer y = Rect.Top + (Rect.Height() - FCanvas->TextHeight("Wg")) / 2;
    FCanvas->TextRect(Rect, Rect.Left + 2, y, text);
}

void TCustomListBox::MeasureItem(Integer Index, Integer& Height)
{
    if (OnMeasureItem)
        OnMeasureItem(this, Index, Height);
}

String TCustomListBox::DoGetData(Integer Index)
{
    String data;
    if (OnData)
        OnData(this, Index, data);
    return data;
}

TObject* TCustomListBox::DoGetDataObject(Integer Index)
{
    TObject* object = nullptr;
    if (OnDataObject)
        OnDataObject(this, Index, object);
    return object;
}

Integer TCustomListBox::DoFindData(const String& Data)
{
    return OnDataFind ? OnDataFind(this, Data) : -1;
}

// ---- Notifications -------------------------------------------------------------------------------

void TCustomListBox::CNCommand(TWMCommand& Message)
{
    // Receives what Notify sends. The focus codes are ignored here.
    switch (Message.NotifyCode) {
    case LBN_SELCHANGE:
        Click();
        break;
    case LBN_DBLCLK:
        DblClick();
        break;
    default:
        break;
    }
}

void TCustomListBox::CMFontChanged(TMessage& Message)
{
    inherited::CMFontChanged(Message);
    // Makes the next FontHeight call measure again; Changed then refits the top index and scroll
    // bar to the new row height.
    FList->FontHeight = 0;
    TListWindow{*this, *FList}.Changed();
}

void TCustomListBox::CMEnabledChanged(TMessage& Message)
{
    inherited::CMEnabledChanged(Message);
    // Rows are drawn grey while the control is disabled, so they need repainting.
    Invalidate();
}

// ---- Properties ------------------------------------------------------------------------------------

TStrings* TCustomListBox::GetItems() const
{
    return FItems.get();
}

void TCustomListBox::SetItems(TStrings* Value)
{
    // Assigning the list to itself is skipped, because Assign clears the target before copying.
    if (Value != FItems.get())
        FItems->Assign(Value);
}

void TCustomListBox::SetStyle(TListBoxStyle Value)
{
    if (FStyle == Value)
        return;
    const bool wasVirtual = FStyle == lbVirtual || FStyle == lbVirtualOwnerDraw;
    const bool isVirtual = Value == lbVirtual || Value == lbVirtualOwnerDraw;
    // Set before the window helper is used, as Reset, Count and Changed all read the style through
    // ListStyle.
    FStyle = Value;
    TListWindow window{*this, *FList};
    // Stored items and a virtual count cannot be converted into each other, so crossing that
    // border empties the list. Other style changes keep the items.
    if (wasVirtual != isVirtual)
        window.Reset();
    // Items stored under another style may have height 0, so each is measured now, with its data.
    if (Value == lbOwnerDrawVariable)
        for (Integer i = 0; i < window.Count(); ++i)
            FList->Items[static_cast<std::size_t>(i)].Height =
                window.MeasureItem(i, FList->Items[static_cast<std::size_t>(i)].Data);
    if (HandleAllocated())
        RecreateWnd();
    window.Changed();
}

Integer TCustomListBox::GetItemIndex()
{
    // Until Loaded has run, the value read from the stream is answered, since the list does not
    // have it yet.
    if (GetComponentState().Contains(csLoading) && FPendingItemIndex >= 0)
        return FPendingItemIndex;
    if (FMultiSelect)
        return static_cast<Integer>(Perform(LB_GETCARETINDEX, 0, 0));
    return static_cast<Integer>(Perform(LB_GETCURSEL, 0, 0));
}

void TCustomListBox::SetItemIndex(Integer Value)
{
    if (GetComponentState().Contains(csLoading)) {
        FPendingItemIndex = Value;
        return;
    }
    if (!FMultiSelect) {
        // The cast through LongInt keeps -1 intact, which clears the selection.
        Perform(LB_SETCURSEL, static_cast<WPARAM>(static_cast<LongInt>(Value)), 0);
        return;
    }
    TListWindow window{*this, *FList};
    // In a multi-select list this moves the caret and adds the item to the selection; other
    // selected items stay selected. An invalid index, -1 included, changes nothing.
    if (window.Valid(Value)) {
        Perform(LB_SETCARETINDEX, static_cast<WPARAM>(Value), 0);
        Perform(LB_SETSEL, 1, Value);
    }
}

Integer TCustomListBox::GetTopIndex()
{
    return static_cast<Integer>(Perform(LB_GETTOPINDEX, 0, 0));
}

void TCustomListBox::SetTopIndex(Integer Value)
{
    if (GetTopIndex() != Value)
        Perform(LB_SETTOPINDEX, static_cast<WPARAM>(static_cast<LongInt>(Value)), 0);
}

Integer TCustomListBox::GetItemHeight()
{
    // These styles take their row height from the font or LB_SETITEMHEIGHT, not from FItemHeight.
    if (FStyle == lbStandard || FStyle == lbVirtual)
        return TListWindow{*this, *FList}.FixedHeight();
    return FItemHeight;
}

void TCustomListBox::SetItemHeight(Integer Value)
{
    if (Value <= 0 || FItemHeight == Value)
        return;
    // Used by the owner-draw styles. In a variable list it is the starting height for items
    // measured later, and items already stored keep theirs.
    FItemHeight = Value;
    TListWindow{*this, *FList}.Changed();
}

Integer TCustomListBox::GetCount()
{
    return static_cast<Integer>(Perform(LB_GETCOUNT, 0, 0));
}

void TCustomListBox::SetCount(Integer Value)
{
    if (FStyle != lbVirtual && FStyle != lbVirtualOwnerDraw)
        throw EListError(Format(SListCountError, {Value}));
    if (Value < 0)
        throw EListError(Format(SListCountError, {Value}));
    Perform(LB_SETCOUNT, static_cast<WPARAM>(Value), 0);
}

void TCustomListBox::SetMultiSelect(bool Value)
{
    if (FMultiSelect == Value)
        return;
    // Carries the current item over in both directions. Going to multi-select with item 3 selected
    // sets flag 3 and clears CurSel; going back, the caret becomes the selected item and the other
    // flags are lost.
    const Integer current = FMultiSelect ? FList->Caret : FList->CurSel;
    FMultiSelect = Value;
    FList->Sel.assign(static_cast<std::size_t>(TListWindow{*this, *FList}.Count()), false);
    FList->CurSel = -1;
    if (Value && current >= 0)
        FList->Sel[static_cast<std::size_t>(current)] = true;
    else if (!Value)
        FList->CurSel = current;
    Invalidate();
}

void TCustomListBox::SetExtendedSelect(bool Value)
{
    // Needs no further step, as ListStyle picks it up at the next key or click.
    FExtendedSelect = Value;
}

bool TCustomListBox::GetSelected(Integer Index)
{
    const LRESULT result = Perform(LB_GETSEL, static_cast<WPARAM>(Index), 0);
    if (result < 0)
        throw EListError(Format(SListIndexError, {Index}));
    return result != 0;
}

void TCustomListBox::SetSelected(Integer Index, bool Value)
{
    if (!TListWindow{*this, *FList}.Valid(Index))
        throw EListError(Format(SListIndexError, {Index}));
    if (FMultiSelect) {
        Perform(LB_SETSEL, Value ? 1 : 0, Index);
        return;
    }
    // In a single-select list, unselecting matters just for the selected item; for any other the
    // selection stays.
    if (Value)
        SetItemIndex(Index);
    else if (GetItemIndex() == Index)
        SetItemIndex(-1);
}

Integer TCustomListBox::GetSelCount()
{
    return static_cast<Integer>(Perform(LB_GETSELCOUNT, 0, 0));
}

void TCustomListBox::SetSorted(bool Value)
{
    if (FSorted == Value)
        return;
    FSorted = Value;
    // Turning sorting off leaves the items in their present order.
    if (!Value || FStyle == lbVirtual || FStyle == lbVirtualOwnerDraw)
        return;
    auto& items = FList->Items;
    // Whole items are moved, so data and height go with their text, and equal texts keep their
    // order. The comparison must match the one in SortedPosition, or later additions would land in
    // the wrong place.
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        return AnsiCompareText(a.Text, b.Text) < 0;
    });
    // These are positions, and after the sort they would point at other items, so they are
    // dropped.
    FList->CurSel = FList->Caret = FList->Anchor = -1;
    std::fill(FList->Sel.begin(), FList->Sel.end(), false);
    Invalidate();
}

void TCustomListBox::SetIntegralHeight(bool Value)
{
    FIntegralHeight = Value;
}

void TCustomListBox::SetBorderStyle(TBorderStyle Value)
{
    if (FBorderStyle == Value)
        return;
    FBorderStyle = Value;
    // The border is a window style applied in CreateParams, so an existing window has to be
    // created again.
    if (HandleAllocated())
        RecreateWnd();
}

Integer TCustomListBox::ItemAtPos(TPoint Pos, bool Existing)
{
    // Calls the helper directly, which gives the full index without the 16-bit packing of
    // LB_ITEMFROMPOINT.
    return TListWindow{*this, *FList}.ItemFromPoint(Pos, Existing);
}

TRect TCustomListBox::ItemRect(Integer Index)
{
    TListWindow window{*this, *FList};
    const Integer count = window.Count();
    if (Index == 0 || Index < count) {
        TRect r;
        Perform(LB_GETITEMRECT, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&r));
        return r;
    }
    // The index one past the end gives the empty strip below the last item, where an appended item
    // would go. With 3 rows of 16 and Top 0 that is 48 to 64. Greater indices give an empty
    // rectangle.
    if (Index == count) {
        const TRect last = window.RowRect(count - 1);
        return Rect(last.Left, last.Bottom, last.Right, last.Bottom + window.FixedHeight());
    }
    return TRect{};
}

void TCustomListBox::Clear()
{
    FItems->Clear();
}

void TCustomListBox::ClearSelection()
{
    if (FMultiSelect)
        Perform(LB_SETSEL, 0, -1);
    else
        SetItemIndex(-1);
}

void TCustomListBox::SelectAll()
{
    if (FMultiSelect)
        Perform(LB_SETSEL, 1, -1);
}

void TCustomListBox::DeleteSelected()
{
    if (FMultiSelect) {
        // Runs from the end, because deleting an item moves the later ones up. With 1 and 2
        // selected, a forward loop would delete 1, find the old 2 at index 1 and step past it.
        for (Integer i = GetCount() - 1; i >= 0; --i)
            if (GetSelected(i))
                FItems->Delete(i);
    } else if (GetItemIndex() >= 0) {
        FItems->Delete(GetItemIndex());
    }
}

void TCustomListBox::AddItem(const String& Item, TObject* AObject)
{
    FItems->AddObject(Item, AObject);
}
