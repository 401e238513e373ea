// The windows of an open popup menu (one per level: the popup and its open
// sub-menus), their painting, and the menu loop that TPopupMenu::Popup runs.
//
// Sections:
//   metrics and the loop's state
//   TMenuWindow: layout, painting, mouse
//   the loop: opening and closing levels, keys, the message hook
//   TPopupMenu::Popup and the lookups for tests

#include "platform/controls/Menus.h"

#include "platform/controls/Application.h"
#include "platform/controls/Menus_p.h"
#include "platform/controls/MessageLoop.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/ImgList.h"

#include <algorithm>
#include <cctype>
#include <vector>

// Shows a popup menu as a stack of small windows and returns once a choice is made or the menu is
// dismissed. TPopupMenu::Popup builds the root window, then runs a modal loop; during it a message
// hook sends keys to the innermost window, while mouse messages reach the windows' own handlers.
// Both paths meet in a few functions that open a level, close levels or record the chosen item in
// a shared loop state, which the ActiveMenuLoop pointer makes reachable. Closed windows are parked
// and freed after the loop, and the chosen item is clicked last, when no menu is open any more.
// Changes to the item tree come in through two hook functions that relayout or close the affected
// windows.
class TMenuWindow;

namespace {

// Pixels. An item row: check/image column, caption, a gap, the shortcut,
// the sub-menu arrow column.
constexpr Integer MenuFrame = 3;        // raised edge and one pixel of margin
constexpr Integer MenuSeparatorRow = 8; // height of a separator row
constexpr Integer MenuGutter = 24;      // caption starts this far into the row
constexpr Integer MenuArrowColumn = 20; // room for the sub-menu arrow at the right
constexpr Integer MenuShortCutGap = 16; // between the widest caption and the shortcuts
// A row with 16-pixel images comes to the same height: Layout adds 3 to the image height, and 16 +
// 3 is 19.
constexpr Integer MenuMinRow = 19;

// State of one run of the menu, living on the stack of TPopupMenu::Popup. A window's position in
// Windows equals its level, and the window at level n + 1 shows the sub-items of an item in the
// window at level n. Code that adds or removes windows must keep that match, since levels are used
// directly as indexes.
struct TMenuLoopState {
    std::vector<TMenuWindow*> Windows; // open, by level
    std::vector<TMenuWindow*> Closed;  // closed meanwhile; freed when the loop ends
    TPopupMenu* Menu = nullptr;
    // Stays null when the menu is dismissed without a choice, and is reset when the chosen item or
    // one of its parents leaves the tree.
    TMenuItem* Chosen = nullptr;
    // The modal loop's exit condition. Once it is set, the message hook lets messages pass
    // untouched.
    bool Done = false;
};

// Null unless a menu is open. The mouse handlers, the message hook and the item hooks test it
// before they act, and Popup uses it to refuse a second menu.
TMenuLoopState* ActiveMenuLoop = nullptr;
// The chosen item between the loop's end and its Click; cleared when freed.
TMenuItem* PendingMenuChoice = nullptr;

bool MenuItemShown(const TMenuItem* Item)
{
    return Item->GetVisible();
}

// Counts visible sub-items only, so an item whose sub-items are all hidden acts as a plain
// command: it gets no arrow, and clicking it chooses it.
bool MenuItemHasSubMenu(const TMenuItem* Item)
{
    for (Integer i = 0; i < Item->GetCount(); ++i)
        if (Item->GetItems(i)->GetVisible())
            return true;
    return false;
}

// An item counts as its own ancestor, so the callers need no separate test for the item itself
// being removed.
bool MenuItemIsAncestor(const TMenuItem* Ancestor, const TMenuItem* Item)
{
    for (const TMenuItem* p = Item; p; p = p->GetParent())
        if (p == Ancestor)
            return true;
    return false;
}

// Declared ahead because the window's mouse handlers call them, while their bodies need the
// complete TMenuWindow.
void MenuLoopOpenSubMenu(TMenuLoopState& Loop, Integer Level, Integer Index, bool SelectFirst);
void MenuLoopCloseFrom(TMenuLoopState& Loop, Integer Level);
void MenuLoopChoose(TMenuLoopState& Loop, TMenuItem* Item);

} // namespace

// ---- TMenuWindow ----------------------------------------------------------------------------

class TMenuWindow : public TCustomControl {
    STATION_CLASS(TMenuWindow, TCustomControl)

public:
    TMenuWindow(TMenuItem* ParentItem, Integer Level)
        : TCustomControl(nullptr), FParentItem(ParentItem), FLevel(Level)
    {
        // Hidden until MenuShowWindow has given it its place and size.
        SetVisible(false);
        SetColor(clMenu);
        SetParentColor(false);
        // Paint fills the whole client area itself, so no background is needed beneath it.
        FControlStyle.Include(csOpaque);
        FControlStyle.Exclude(csDoubleClicks);
    }
    ~TMenuWindow() override
    {
        // The canvas is a member and is destroyed after this body, so it has to let go of the
        // device context before that is deleted.
        if (FMeasure)
            FMeasure->SetHandle(nullptr);
        if (FMeasureDC)
            DeleteDC(FMeasureDC);
    }

    TMenuItem* GetParentItem() const { return FParentItem; }
    Integer GetLevel() const { return FLevel; }
    Integer GetSelected() const { return FSelected; }
    // Null when nothing is selected, and also when the index has run past the end because items
    // were removed.
    TMenuItem* SelectedItem() const
    {
        return FSelected >= 0 && FSelected < FParentItem->GetCount()
                   ? FParentItem->GetItems(FSelected)
                   : nullptr;
    }

    // Takes an index as it is, without testing it; -1 clears the highlight. The callers pass a
    // selectable index or -1.
    void Select(Integer Index)
    {
        if (Index == FSelected)
            return;
        FSelected = Index;
        Invalidate();
    }

    TRect ItemRect(Integer Index) const
    {
        if (Index < 0 || Index >= static_cast<Integer>(FRects.size()))
            return TRect{};
        return FRects[static_cast<std::size_t>(Index)];
    }

    // Returns -1 on the raised frame around the rows. Hidden items have empty rectangles and
    // cannot be hit.
    Integer ItemAtPos(TPoint Pos) const
    {
        for (std::size_t i = 0; i < FRects.size(); ++i) {
            const TRect& r = FRects[i];
            if (!IsRectEmpty(&r) && PtInRect(&r, Pos))
                return static_cast<Integer>(i);
        }
        return -1;
    }

    // Disabled items pass this test: they can be highlighted, and the code that activates an item
    // tests Enabled itself. Hidden items, separators and indexes out of range, including -1, fail
    // it.
    bool Selectable(Integer Index) const
    {
        if (Index < 0 || Index >= FParentItem->GetCount())
            return false;
        const TMenuItem* item = FParentItem->GetItems(Index);
        return MenuItemShown(item) && !item->IsLine();
    }

    // The next selectable item after From in Step's direction, wrapping;
    // -1 when there is none.
    Integer NextSelectable(Integer From, Integer Step) const
    {
        const Integer count = FParentItem->GetCount();
        if (count == 0)
            return -1;
        // With no selection the start lies just outside the list, so the first step lands on an
        // end. With 4 items, Step 1 gives (-1 + 1 + 4) % 4 = 0 and Step -1 gives (4 - 1 + 4) % 4 =
        // 3. Adding count keeps the remainder from going negative.
        Integer i = From < 0 ? (Step > 0 ? -1 : count) : From;
        // The search takes count steps, so it comes back to From last and returns it when it is
        // the sole selectable item.
        for (Integer n = 0; n < count; ++n) {
            i = (i + Step + count) % count;
            if (Selectable(i))
                return i;
        }
        return -1;
    }

    // Measures every row and sizes the window around them.
    void Layout()
    {
        TCanvas& canvas = Measure();
        const Integer count = FParentItem->GetCount();
        FRects.assign(static_cast<std::size_t>(count), TRect{});
        std::vector<Integer> heights(static_cast<std::size_t>(count), 0);
        Integer captionWidth = 0, shortCutWidth = 0, extraWidth = 0;
        const Integer textHeight = canvas.TextHeight("Wg");
        TCustomImageList* images = Images();
        const Integer imageHeight = images ? images->GetHeight() + 3 : 0;
        for (Integer i = 0; i < count; ++i) {
            TMenuItem* item = FParentItem->GetItems(i);
            if (!MenuItemShown(item))
                continue;
            Integer width = 0;
            Integer height = MenuSeparatorRow;
            if (!item->IsLine()) {
                // The default item is bold and so wider; it has to be measured in the font it is
                // painted in.
                SetItemFont(canvas, item);
                width = canvas.TextWidth(StripHotkey(item->GetCaption()));
                height = std::max({MenuMinRow, textHeight + 6, imageHeight});
                if (item->GetShortCut() != scNone)
                    shortCutWidth = std::max(shortCutWidth,
                                             canvas.TextWidth(ShortCutToText(item->GetShortCut())));
            }
            if (item->OnMeasureItem) {
                // The handler sees the full width, gutter and arrow column included. For a caption
                // of 60 it receives 104; if it sets 150, the extra is 150 - 24 - 20 - 60 = 46. A
                // handler that asks for less does not shrink the row, because extraWidth starts at
                // 0.
                Integer w = width + MenuGutter + MenuArrowColumn;
                item->OnMeasureItem(item, &canvas, w, height);
                extraWidth = std::max(extraWidth, w - MenuGutter - MenuArrowColumn - width);
            }
            captionWidth = std::max(captionWidth, width);
            // At least 1, because a height of 0 marks a hidden item in the second pass.
            heights[static_cast<std::size_t>(i)] = std::max(height, 1);
        }
        FShortCutWidth = shortCutWidth;
        const Integer rowWidth = MenuGutter + captionWidth + extraWidth +
                                 (shortCutWidth > 0 ? MenuShortCutGap + shortCutWidth : 0) +
                                 MenuArrowColumn;
        Integer y = MenuFrame;
        for (Integer i = 0; i < count; ++i) {
            const Integer h = heights[static_cast<std::size_t>(i)];
            if (h == 0)
                continue;
            FRects[static_cast<std::size_t>(i)] = Rect(MenuFrame, y, MenuFrame + rowWidth, y + h);
            y += h;
        }
        FContentSize = {rowWidth + 2 * MenuFrame, y + MenuFrame};
        // An item that was hidden, removed or turned into a separator cannot keep the highlight.
        if (!Selectable(FSelected))
            FSelected = -1;
    }

    TSize ContentSize() const { return FContentSize; }

    // Used while the window is open: the top left corner stays where it is and the size follows
    // the new rows.
    void Relayout()
    {
        Layout();
        SetBounds(GetLeft(), GetTop(), FContentSize.cx, FContentSize.cy);
        Invalidate();
    }

protected:
    void CreateParams(TCreateParams& Params) override
    {
        TCustomControl::CreateParams(Params);
        // A borderless popup without a parent, so client and window coordinates share one origin
        // and the menu may reach beyond the form. The window draws its own edge in Paint.
        Params.Style = WS_POPUP | WS_CLIPCHILDREN;
        Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
        Params.WndParent = nullptr;
    }

    void Paint() override
    {
        TCanvas* canvas = GetCanvas();
        const TRect client = GetClientRect();
        canvas->GetBrush()->SetColor(clMenu);
        canvas->FillRect(client);
        TRect frame = client;
        DrawEdge(canvas->GetHandle(), &frame, EDGE_RAISED, BF_RECT);
        for (Integer i = 0; i < static_cast<Integer>(FRects.size()); ++i)
            if (!IsRectEmpty(&FRects[static_cast<std::size_t>(i)]))
                PaintItem(*canvas, i);
    }

    // The highlight follows the mouse, and the deeper levels follow the highlight: an enabled item
    // with sub-items opens them, anything else closes the levels below this window.
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override
    {
        TCustomControl::MouseMove(Shift, X, Y);
        if (!ActiveMenuLoop)
            return;
        const Integer index = ItemAtPos({X, Y});
        const Integer selectable = Selectable(index) ? index : -1;
        // Moving within the same row changes nothing, so a sub-menu opened from that row stays
        // open.
        if (selectable == FSelected)
            return;
        Select(selectable);
        TMenuItem* item = SelectedItem();
        if (item && item->GetEnabled() && MenuItemHasSubMenu(item))
            MenuLoopOpenSubMenu(*ActiveMenuLoop, FLevel, selectable, false);
        else
            MenuLoopCloseFrom(*ActiveMenuLoop, FLevel + 1);
    }

    // A choice is made on release, so a press that opened the menu can be dragged to an item and
    // let go there. The right button counts only when the menu's TrackButton is tbRightButton, and
    // the middle button never does.
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override
    {
        TCustomControl::MouseUp(Button, Shift, X, Y);
        if (!ActiveMenuLoop)
            return;
        const bool rightTracks =
            ActiveMenuLoop->Menu && ActiveMenuLoop->Menu->GetTrackButton() == tbRightButton;
        if (Button == mbMiddle || (Button == mbRight && !rightTracks))
            return;
        const Integer index = ItemAtPos({X, Y});
        if (!Selectable(index))
            return;
        TMenuItem* item = FParentItem->GetItems(index);
        if (!item->GetEnabled())
            return; // a disabled item refuses; the menu stays open
        if (MenuItemHasSubMenu(item))
            MenuLoopOpenSubMenu(*ActiveMenuLoop, FLevel, index, false);
        else
            MenuLoopChoose(*ActiveMenuLoop, item);
    }

private:
    // Measuring uses a memory device context of its own, because Layout runs before the window has
    // a handle. The font is assigned anew on each call, so a bold style left by the last measured
    // item does not carry over.
    TCanvas& Measure()
    {
        if (!FMeasure) {
            FMeasureDC = CreateCompatibleDC(nullptr);
            FMeasure = std::make_unique<TCanvas>();
            FMeasure->SetHandle(FMeasureDC);
        }
        FMeasure->GetFont()->Assign(GetFont());
        return *FMeasure;
    }

    void SetItemFont(TCanvas& Canvas, const TMenuItem* Item)
    {
        TFontStyles style = GetFont()->GetStyle();
        if (Item->GetDefault())
            style.Include(fsBold);
        Canvas.GetFont()->SetStyle(style);
    }

    // The nearest SubMenuImages going up from the parent item wins; the menu's own Images list is
    // the fallback.
    TCustomImageList* Images() const
    {
        for (const TMenuItem* p = FParentItem; p; p = p->GetParent())
            if (p->GetSubMenuImages())
                return p->GetSubMenuImages();
        const TMenu* menu = FParentItem->GetParentMenu();
        return menu ? menu->GetImages() : nullptr;
    }

    // Paints one row. An OnAdvancedDrawItem handler replaces all the drawing here, separators
    // included, and takes precedence over OnDrawItem.
    void PaintItem(TCanvas& Canvas, Integer Index)
    {
        TMenuItem* item = FParentItem->GetItems(Index);
        const TRect r = FRects[static_cast<std::size_t>(Index)];
        const bool selected = Index == FSelected;
        if (item->OnAdvancedDrawItem) {
            TOwnerDrawState state;
            if (selected)
                state.Include(odSelected);
            if (!item->GetEnabled())
                state.Include(odDisabled);
            if (item->GetChecked())
                state.Include(odChecked);
            if (item->GetDefault())
                state.Include(odDefault);
            item->OnAdvancedDrawItem(item, &Canvas, r, state);
            return;
        }
        if (item->OnDrawItem) {
            item->OnDrawItem(item, &Canvas, r, selected);
            return;
        }
        if (item->IsLine()) {
            // A dark line with a light one below it forms a groove. A row at Top 3 with height 8
            // has them at y = 3 + 4 - 1 = 6 and at 7.
            const Integer y = r.Top + r.Height() / 2 - 1;
            Canvas.GetPen()->SetColor(clBtnShadow);
            Canvas.MoveTo(r.Left + 1, y);
            Canvas.LineTo(r.Right - 1, y);
            Canvas.GetPen()->SetColor(clBtnHighlight);
            Canvas.MoveTo(r.Left + 1, y + 1);
            Canvas.LineTo(r.Right - 1, y + 1);
            return;
        }
        const bool enabled = item->GetEnabled();
        Canvas.GetBrush()->SetColor(selected ? clHighlight : clMenu);
        Canvas.FillRect(r);
        // Disabled is tested first, so a highlighted disabled item keeps its gray text on the
        // highlight color.
        const TColor text = !enabled ? clGrayText : selected ? clHighlightText : clMenuText;
        Canvas.GetFont()->Assign(GetFont());
        SetItemFont(Canvas, item);
        Canvas.GetFont()->SetColor(text);
        Canvas.GetBrush()->SetStyle(bsClear);

        PaintItemMark(Canvas, item, r, enabled);
        // DrawText writes on the bare handle: select the item's font, the one
        // Layout measured, not whatever the handle had selected last.
        Canvas.RequiredState({csHandleValid, csFontValid});
        HDC dc = Canvas.GetHandle();
        SetTextColor(dc, ColorToRGB(text));
        SetBkMode(dc, TRANSPARENT);
        // The shortcut later shares this rectangle, aligned right. The two do not overlap because
        // Layout reserved room for both and a gap.
        TRect caption = Rect(r.Left + MenuGutter, r.Top, r.Right - MenuArrowColumn, r.Bottom);
        DrawText(dc, item->GetCaption().c_str(), -1, &caption,
                 DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        if (item->GetShortCut() != scNone) {
            const String shortCut = ShortCutToText(item->GetShortCut());
            TRect keys = caption;
            // DT_NOPREFIX prints an ampersand in the shortcut as it is, while in the caption above
            // it underlines the next character.
            DrawText(dc, shortCut.c_str(), -1, &keys,
                     DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        if (MenuItemHasSubMenu(item)) {
            // A box 12 pixels square, centered in height, with 4 pixels on either side: 4 + 12 + 4
            // fills the 20-pixel arrow column.
            TRect arrow = Rect(r.Right - MenuArrowColumn + 4, r.Top + (r.Height() - 12) / 2,
                               r.Right - 4, r.Top + (r.Height() - 12) / 2 + 12);
            DrawFrameControl(dc, &arrow, DFC_MENU, DFCS_MENUARROW);
        }
        // The clear brush was for the text; the next row's FillRect needs a solid one.
        Canvas.GetBrush()->SetStyle(bsSolid);
    }

    // The check mark, radio bullet, image or bitmap in the gutter.
    void PaintItemMark(TCanvas& Canvas, TMenuItem* Item, const TRect& R, bool Enabled)
    {
        TCustomImageList* images = Images();
        const Integer index = Item->GetImageIndex();
        if (images && index >= 0 && index < images->GetCount()) {
            const Integer x = R.Left + (MenuGutter - images->GetWidth()) / 2;
            const Integer y = R.Top + (R.Height() - images->GetHeight()) / 2;
            // The image takes the place of the check mark, so a checked item shows a sunken edge
            // around it. A 16-pixel image starts at (24 - 16) / 2 = 4, and its box spans 2 to 22
            // within the gutter.
            if (Item->GetChecked()) {
                TRect box =
                    Rect(x - 2, y - 2, x + images->GetWidth() + 2, y + images->GetHeight() + 2);
                DrawEdge(Canvas.GetHandle(), &box, BDR_SUNKENOUTER, BF_RECT);
            }
            images->Draw(&Canvas, x, y, index, Enabled);
            return;
        }
        // HasBitmap is asked first because GetBitmap creates an empty bitmap when there is none.
        if (Item->HasBitmap() && !Item->GetBitmap()->GetEmpty()) {
            TBitmap* bitmap = Item->GetBitmap();
            Canvas.Draw(R.Left + (MenuGutter - bitmap->GetWidth()) / 2,
                        R.Top + (R.Height() - bitmap->GetHeight()) / 2, bitmap);
            return;
        }
        if (!Item->GetChecked())
            return;
        TRect mark = Rect(R.Left + 4, R.Top + (R.Height() - 14) / 2, R.Left + 18,
                          R.Top + (R.Height() - 14) / 2 + 14);
        DrawFrameControl(Canvas.GetHandle(), &mark, DFC_MENU,
                         Item->GetRadioItem() ? DFCS_MENUBULLET : DFCS_MENUCHECK);
    }

    TMenuItem* FParentItem;
    Integer FLevel;
    Integer FSelected = -1;
    std::vector<TRect> FRects; // client coordinates; empty for hidden items
    TSize FContentSize{0, 0};
    Integer FShortCutWidth = 0;
    std::unique_ptr<TCanvas> FMeasure;
    HDC FMeasureDC = nullptr;
};

// ---- The loop --------------------------------------------------------------------------------

namespace {

// The work area of the monitor nearest to Pos, so menus on a second screen stay there. The primary
// screen's full size is the fallback.
TRect MenuWorkArea(TPoint Pos)
{
    MONITORINFO info;
    HMONITOR monitor = MonitorFromPoint(Pos, MONITOR_DEFAULTTONEAREST);
    if (monitor && GetMonitorInfo(monitor, &info))
        return info.rcWork;
    return Rect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

// Needs a finished Layout for the size. Bounds and handle are set while the window is hidden, so
// it first appears in its final place.
void MenuShowWindow(TMenuWindow* Window, Integer X, Integer Y)
{
    const TSize size = Window->ContentSize();
    Window->SetBounds(X, Y, size.cx, size.cy);
    Window->HandleNeeded();
    Window->SetVisible(true);
}

// Closes the window at Level and those above it, innermost first: with 4 open, level 2 closes 3
// and 2 and leaves 0 and 1. Windows are hidden and parked, not deleted, because this can run
// inside a mouse handler of the very window being closed. Level 0 or less also ends the loop.
void MenuLoopCloseFrom(TMenuLoopState& Loop, Integer Level)
{
    while (static_cast<Integer>(Loop.Windows.size()) > std::max(Level, 0)) {
        TMenuWindow* window = Loop.Windows.back();
        Loop.Windows.pop_back();
        window->SetVisible(false);
        Loop.Closed.push_back(window);
    }
    if (Level <= 0)
        Loop.Done = true;
}

void MenuLoopChoose(TMenuLoopState& Loop, TMenuItem* Item)
{
    Loop.Chosen = Item;
    MenuLoopCloseFrom(Loop, 0);
}

// Runs before an item's sub-items are shown, since updating an action can change captions, enabled
// state and visibility.
void MenuUpdateSubItemActions(TMenuItem* Parent)
{
    for (Integer i = 0; i < Parent->GetCount(); ++i)
        Parent->GetItems(i)->InitiateAction();
}

// Opens the sub-menu of the item at Index of the window at Level, to the
// right of that window (to its left when the work area ends first).
void MenuLoopOpenSubMenu(TMenuLoopState& Loop, Integer Level, Integer Index, bool SelectFirst)
{
    if (Level < 0 || Level >= static_cast<Integer>(Loop.Windows.size()))
        return;
    TMenuWindow* owner = Loop.Windows[static_cast<std::size_t>(Level)];
    TMenuItem* item = owner->GetParentItem()->GetItems(Index);
    // The sub-menu is already open, so it is kept rather than rebuilt. A keyboard call still moves
    // the highlight to its first selectable item.
    if (static_cast<Integer>(Loop.Windows.size()) > Level + 1 &&
        Loop.Windows[static_cast<std::size_t>(Level + 1)]->GetParentItem() == item) {
        if (SelectFirst) {
            TMenuWindow* open = Loop.Windows[static_cast<std::size_t>(Level + 1)];
            open->Select(open->NextSelectable(-1, 1));
        }
        return;
    }
    MenuLoopCloseFrom(Loop, Level + 1);
    MenuUpdateSubItemActions(item);
    // Asked again after the updates, which may have hidden the last visible sub-item.
    if (!MenuItemHasSubMenu(item))
        return;
    // Keeps the item highlighted in the owner, so the path to the open sub-menu stays visible.
    owner->Select(Index);
    auto* window = new TMenuWindow(item, Level + 1);
    window->SetFont(owner->GetFont());
    window->Layout();
    Loop.Windows.push_back(window);

    const TSize size = window->ContentSize();
    const TRect row = owner->ItemRect(Index);
    const TPoint ownerOrigin = owner->ClientToScreen({0, 0});
    const TRect work = MenuWorkArea({ownerOrigin.X, ownerOrigin.Y + row.Top});
    // The windows overlap by the frame width. An owner at x = 100 and 166 wide puts the sub-menu
    // at 100 + 166 - 3 = 263.
    Integer x = ownerOrigin.X + owner->GetWidth() - MenuFrame;
    if (x + size.cx > work.Right)
        x = ownerOrigin.X - size.cx + MenuFrame;
    // Raised by the frame width so that the first row of the sub-menu lines up with the owner's
    // row: with the origin at 200 and the row at 22, the window starts at 219 and its first row at
    // 222.
    Integer y = ownerOrigin.Y + row.Top - MenuFrame;
    if (y + size.cy > work.Bottom)
        y = work.Bottom - size.cy;
    // The left and top limits come last, so a menu larger than the work area keeps its top left
    // corner visible.
    x = std::max(x, static_cast<Integer>(work.Left));
    y = std::max(y, static_cast<Integer>(work.Top));
    MenuShowWindow(window, x, y);
    if (SelectFirst)
        window->Select(window->NextSelectable(-1, 1));
}

// Enter, Right or an accelerator on an item of the innermost window.
void MenuLoopActivate(TMenuLoopState& Loop, TMenuWindow* Window, Integer Index)
{
    if (!Window->Selectable(Index))
        return;
    TMenuItem* item = Window->GetParentItem()->GetItems(Index);
    // A disabled item is still highlighted, but goes no further.
    Window->Select(Index);
    if (!item->GetEnabled())
        return;
    if (MenuItemHasSubMenu(item))
        MenuLoopOpenSubMenu(Loop, Window->GetLevel(), Index, true);
    else
        MenuLoopChoose(Loop, item);
}

// A single match is activated at once; several matches merely move the highlight, and the user
// confirms with Enter. Letter case does not matter.
void MenuLoopAccelerator(TMenuLoopState& Loop, TMenuWindow* Window, char Key)
{
    const int wanted = std::toupper(static_cast<unsigned char>(Key));
    std::vector<Integer> matches;
    TMenuItem* parent = Window->GetParentItem();
    for (Integer i = 0; i < parent->GetCount(); ++i) {
        const Char hot = GetHotkey(parent->GetItems(i)->GetCaption());
        if (Window->Selectable(i) && hot != '\0' &&
            std::toupper(static_cast<unsigned char>(hot)) == wanted)
            matches.push_back(i);
    }
    if (matches.empty())
        return;
    if (matches.size() == 1) {
        MenuLoopActivate(Loop, Window, matches.front());
        return;
    }
    // Several: highlight the next one after the current.
    const auto next = std::upper_bound(matches.begin(), matches.end(), Window->GetSelected());
    Window->Select(next == matches.end() ? matches.front() : *next);
}

// Keys go to the innermost window. Left closes one level but never the root, Escape closes one
// level and at the root ends the menu, and Alt ends it from any level.
void MenuLoopKeyDown(TMenuLoopState& Loop, Word Key)
{
    if (Loop.Windows.empty())
        return;
    TMenuWindow* window = Loop.Windows.back();
    const Integer level = window->GetLevel();
    switch (Key) {
    case VK_UP:
    case VK_DOWN:
        window->Select(window->NextSelectable(window->GetSelected(), Key == VK_DOWN ? 1 : -1));
        return;
    case VK_RIGHT: {
        TMenuItem* item = window->SelectedItem();
        if (item && item->GetEnabled() && MenuItemHasSubMenu(item))
            MenuLoopOpenSubMenu(Loop, level, window->GetSelected(), true);
        return;
    }
    case VK_LEFT:
        if (level > 0)
            MenuLoopCloseFrom(Loop, level);
        return;
    case VK_ESCAPE:
        MenuLoopCloseFrom(Loop, level);
        return;
    case VK_RETURN:
        MenuLoopActivate(Loop, window, window->GetSelected());
        return;
    case VK_MENU:
        MenuLoopCloseFrom(Loop, 0);
        return;
    default:
        break;
    }
    // The virtual key codes of letters and digits equal their uppercase ASCII codes, so the key
    // can be used as a character.
    if ((Key >= 'A' && Key <= 'Z') || (Key >= '0' && Key <= '9'))
        MenuLoopAccelerator(Loop, window, static_cast<char>(Key));
}

bool MenuLoopOwnsWindow(const TMenuLoopState& Loop, HWND Window)
{
    for (TMenuWindow* w : Loop.Windows)
        if (w->HandleAllocated() && w->GetHandle() == Window)
            return true;
    return false;
}

// Double clicks and presses on window borders and captions count as well. Releases do not, so
// letting go of the button that opened the menu leaves it open.
bool IsButtonDownMessage(UINT Msg)
{
    switch (Msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
        return true;
    default:
        return false;
    }
}

// While the menu is open the keyboard is the menu's, and the mouse reaches
// only the menu's windows; a press anywhere else closes the menu.
bool MenuLoopPreTranslate(TMsg& Msg)
{
    TMenuLoopState* loop = ActiveMenuLoop;
    if (!loop || loop->Done)
        return false;
    const UINT m = Msg.message;
    if (m >= WM_KEYFIRST && m <= WM_KEYLAST) {
        // Keys pressed with Alt, and Alt itself, arrive as WM_SYSKEYDOWN, so both messages are
        // needed for Alt to close the menu.
        if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN)
            MenuLoopKeyDown(*loop, static_cast<Word>(Msg.wParam));
        else if ((m == WM_CHAR || m == WM_SYSCHAR) && !loop->Windows.empty() && Msg.wParam < 0x80 &&
                 std::isalnum(static_cast<int>(Msg.wParam)))
            MenuLoopAccelerator(*loop, loop->Windows.back(), static_cast<char>(Msg.wParam));
        // Key releases and unhandled keys are swallowed too, so none of them reaches the focused
        // control behind the menu.
        return true;
    }
    const bool mouse = (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) ||
                       (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK);
    if (!mouse || MenuLoopOwnsWindow(*loop, Msg.hwnd))
        return false;
    if (IsButtonDownMessage(m))
        MenuLoopCloseFrom(*loop, 0);
    // The press that closes the menu is consumed as well and does not act on whatever lies under
    // it.
    return true;
}

// Installs the loop and its message hook for a scope; frees the windows
// when it ends.
class TMenuLoopScope {
public:
    explicit TMenuLoopScope(TMenuLoopState& Loop) : FLoop(Loop)
    {
        ActiveMenuLoop = &Loop;
        TMessageLoopHooks& hooks = MessageLoopHooks();
        FPrevious = hooks.PreTranslateMessage;
        // The earlier hook is copied into the lambda and still sees the messages the menu does not
        // consume.
        hooks.PreTranslateMessage = [previous = FPrevious](TMsg& Msg) {
            if (MenuLoopPreTranslate(Msg))
                return true;
            return previous ? previous(Msg) : false;
        };
    }
    ~TMenuLoopScope()
    {
        // The hook and ActiveMenuLoop are cleared before the windows are deleted, so nothing
        // triggered by their destruction finds a half-freed loop.
        MessageLoopHooks().PreTranslateMessage = FPrevious;
        ActiveMenuLoop = nullptr;
        FLoop.Done = true;
        for (TMenuWindow* w : FLoop.Windows)
            delete w;
        for (TMenuWindow* w : FLoop.Closed)
            delete w;
        FLoop.Windows.clear();
        FLoop.Closed.clear();
    }
    TMenuLoopScope(const TMenuLoopScope&) = delete;
    TMenuLoopScope& operator=(const TMenuLoopScope&) = delete;

private:
    TMenuLoopState& FLoop;
    std::function<bool(TMsg&)> FPrevious;
};

} // namespace

// ---- Hooks from the items -------------------------------------------------------------------

void MenuWindowsItemChanged(const TMenuItem* Item)
{
    TMenuLoopState* loop = ActiveMenuLoop;
    if (!loop || !Item)
        return;
    for (TMenuWindow* w : loop->Windows)
        if (w->GetParentItem() == Item || w->GetParentItem() == Item->GetParent())
            w->Relayout();
}

// Must run while the item is still linked to its parents, because the tests walk the parent chain.
// A choice that is the item or lies beneath it is dropped.
void MenuWindowsItemDestroyed(const TMenuItem* Item)
{
    if (PendingMenuChoice && MenuItemIsAncestor(Item, PendingMenuChoice))
        PendingMenuChoice = nullptr;
    TMenuLoopState* loop = ActiveMenuLoop;
    if (!loop)
        return;
    if (loop->Chosen && MenuItemIsAncestor(Item, loop->Chosen))
        loop->Chosen = nullptr;
    for (std::size_t level = 0; level < loop->Windows.size(); ++level)
        if (MenuItemIsAncestor(Item, loop->Windows[level]->GetParentItem())) {
            // Closing this level takes the deeper ones with it, so the search can stop. If it is
            // level 0, the whole menu ends.
            MenuLoopCloseFrom(*loop, static_cast<Integer>(level));
            break;
        }
}

// ---- TPopupMenu::Popup ----------------------------------------------------------------------

void TPopupMenu::Popup(Integer X, Integer Y)
{
    if (ActiveMenuLoop)
        return;
    FPopupPoint = {X, Y};
    // OnPopup comes first so that its handler can still add, remove or change items; actions are
    // updated next, and only then is it decided whether there is anything to show.
    DoPopup(this);
    TMenuItem* root = GetItems();
    MenuUpdateSubItemActions(root);
    if (!MenuItemHasSubMenu(root))
        return;

    // The menu takes the mouse, as a modal form does: a press that opened
    // it (a control holding the capture) ends here, or the menu's windows
    // would never see a click.
    CancelMouseMode();

    TMenuLoopState loop;
    loop.Menu = this;
    {
        TMenuLoopScope scope(loop);
        auto* window = new TMenuWindow(root, 0);
        // Listed before Layout runs, so the scope frees the window even if a measuring handler
        // throws.
        loop.Windows.push_back(window);
        window->Layout();
        const TSize size = window->ContentSize();
        Integer x = X;
        if (FAlignment == paRight)
            x = X - size.cx;
        else if (FAlignment == paCenter)
            x = X - size.cx / 2;
        // Flipped to the other side of the point where the work area ends,
        // then kept inside it.
        const TRect work = MenuWorkArea({X, Y});
        // With paLeft the menu flips to the left of the point; otherwise it is pushed back to the
        // edge.
        if (x + size.cx > work.Right)
            x = FAlignment == paLeft ? X - size.cx : work.Right - size.cx;
        Integer y = Y;
        // Flips above the point: at Y = 1000 with height 120 and a work area ending at 1080, the
        // menu starts at 880.
        if (y + size.cy > work.Bottom)
            y = Y - size.cy;
        x = std::max(x, static_cast<Integer>(work.Left));
        y = std::max(y, static_cast<Integer>(work.Top));
        MenuShowWindow(window, x, y);
        Application->RunModalLoop(nullptr, [&loop] { return loop.Done; });
    }
    // OnClose may free the chosen item. MenuWindowsItemDestroyed then clears this pointer, and the
    // click is skipped.
    PendingMenuChoice = loop.Chosen;
    DoClose();
    TMenuItem* chosen = std::exchange(PendingMenuChoice, nullptr);
    // The click comes last, with the windows gone and ActiveMenuLoop null, so its handler can open
    // another menu.
    if (chosen)
        chosen->Click();
}

// ---- Lookups ---------------------------------------------------------------------------------

TCustomControl* GetOpenMenuWindow(Integer Level)
{
    TMenuLoopState* loop = ActiveMenuLoop;
    if (!loop || Level < 0 || Level >= static_cast<Integer>(loop->Windows.size()))
        return nullptr;
    return loop->Windows[static_cast<std::size_t>(Level)];
}

TMenuItem* GetOpenMenuSelected(Integer Level)
{
    TCustomControl* window = GetOpenMenuWindow(Level);
    return window ? static_cast<TMenuWindow*>(window)->SelectedItem() : nullptr;
}

// The rectangle is in client coordinates of the window listing the item. It is empty when that
// window is not open or the item is hidden.
TRect GetOpenMenuItemRect(const TMenuItem* Item)
{
    TMenuLoopState* loop = ActiveMenuLoop;
    if (!loop || !Item)
        return TRect{};
    for (TMenuWindow* w : loop->Windows)
        if (w->GetParentItem() == Item->GetParent())
            return w->ItemRect(w->GetParentItem()->IndexOf(Item));
    return TRect{};
}

// Ends the menu without a choice. The windows are hidden here and freed when Popup unwinds.
void CloseOpenMenus()
{
    if (ActiveMenuLoop)
        MenuLoopCloseFrom(*ActiveMenuLoop, 0);
}
