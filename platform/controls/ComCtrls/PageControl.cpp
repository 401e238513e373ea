/*
 * Keeps an ordered list of sheets under a strip of tabs and shows at most one sheet at a time. A
 * sheet and its control refer to each other, and InsertPage and RemovePage change both sides of
 * that link together. Clicks, arrow keys and Ctrl+Tab go through ChangeActivePage, which asks
 * OnChanging, while code that sets the active page directly goes to SetActivePage and raises only
 * OnHide and OnShow. Tab geometry is not cached: TabStripHeight and TabRect work it out from
 * captions, font and images on demand, so painting, hit testing and sheet layout agree. Changes
 * that affect the tabs therefore end in UpdateTabs, which repaints and realigns.
 */
#include "platform/controls/ComCtrls/PageControl.h"

#include "platform/graphics/Graphics.h"
#include "platform/graphics/ImgList.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"

#include <algorithm>

// Layout (client coordinates, tabs on top):
//   the tab strip: tabs side by side from x 2, each TextWidth + 12 wide (plus
//   the image), TextHeight + 6 high, starting 2 below the top; the active tab
//   rises 2 pixels and widens 2 on either side, joining the page frame;
//   the page frame: from the strip's bottom to the client's bottom, a raised
//   edge; the sheets fill it less 4 pixels on each side.

STATION_MESSAGE_MAP_BEGIN(TTabSheet)
STATION_MESSAGE(CM_TEXTCHANGED, CMTextChanged)
STATION_MESSAGE_MAP_END

STATION_MESSAGE_MAP_BEGIN(TPageControl)
STATION_MESSAGE(WM_LBUTTONDOWN, WMLButtonDown)
STATION_MESSAGE(WM_LBUTTONDBLCLK, WMLButtonDown)
STATION_MESSAGE(CM_DIALOGKEY, CMDialogKey)
STATION_MESSAGE(CM_FONTCHANGED, CMFontChanged)
STATION_MESSAGE_MAP_END

namespace {

constexpr Integer PageTabMargin = 2;   // strip start and the active tab's rise
constexpr Integer PageFrameInset = 4;  // page frame to sheet
constexpr Integer PageTabPadding = 12; // caption to tab edges, both sides

// A canvas on a memory DC for measuring captions.
class TPageMeasure {
public:
    // The memory DC needs no window, so tabs can be measured before the control has a handle. FDC
    // is declared before FCanvas and so exists before the constructor body attaches it.
    explicit TPageMeasure(TFont* Font) : FDC(CreateCompatibleDC(nullptr))
    {
        FCanvas.SetHandle(FDC);
        FCanvas.GetFont()->Assign(Font);
    }
    // The canvas is detached before the DC is deleted. FCanvas is destroyed only after this body
    // ends and would otherwise still hold a deleted DC.
    ~TPageMeasure()
    {
        FCanvas.SetHandle(nullptr);
        DeleteDC(FDC);
    }
    TCanvas& Canvas() { return FCanvas; }

private:
    HDC FDC;
    TCanvas FCanvas;
};

} // namespace

// ---- TTabSheet --------------------------------------------------------------------------------

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner)
{
    FControlStyle = TControlStyle{csAcceptsControls, csClickEvents, csSetCaption, csDoubleClicks};
    // The sheet fills the rectangle that AdjustClientRect of the page control supplies.
    SetAlign(alClient);
    // A sheet starts hidden; SetActivePage is what shows it.
    SetVisible(false);
}

// Leaving the page control here takes the sheet out of FPages, so the list keeps no pointer to a
// destroyed sheet.
TTabSheet::~TTabSheet()
{
    SetPageControl(nullptr);
}

void TTabSheet::Publish(TPublisher<TTabSheet>& p)
{
    // PageControl is not stored, as SetParentComponent sets it when the sheet gets its parent.
    // PageIndex is not stored either, as it follows from the order in which sheets are inserted.
    p.Property("PageControl", &TTabSheet::GetPageControl, &TTabSheet::SetPageControl)
        .Stored([](const TTabSheet&) { return false; });
    p.Property("Highlighted", &TTabSheet::GetHighlighted, &TTabSheet::SetHighlighted)
        .Default(false);
    p.Property("ImageIndex", &TTabSheet::GetImageIndex, &TTabSheet::SetImageIndex).Default(-1);
    p.Property("PageIndex", &TTabSheet::GetPageIndex, &TTabSheet::SetPageIndex)
        .Stored([](const TTabSheet&) { return false; });
    p.Property("TabVisible", &TTabSheet::GetTabVisible, &TTabSheet::SetTabVisible).Default(true);
    STATION_EVENT(p, OnShow);
    STATION_EVENT(p, OnHide);
}

// The order matters. The old control drops the sheet first, and the new parent is set before
// InsertPage, which may activate the sheet at once and so bring it to front, show it and focus it.
// FPageControl itself is written by RemovePage and InsertPage.
void TTabSheet::SetPageControl(TPageControl* Value)
{
    if (FPageControl == Value)
        return;
    if (FPageControl)
        FPageControl->RemovePage(this);
    SetParent(Value);
    if (Value)
        Value->InsertPage(this);
}

// A page control as parent must go through SetPageControl, or the sheet would become a child
// window without an entry in FPages and so without a tab.
void TTabSheet::SetParentComponent(TComponent* Value)
{
    if (auto* pages = dynamic_cast<TPageControl*>(Value)) {
        SetPageControl(pages);
        return;
    }
    TWinControl::SetParentComponent(Value);
}

Integer TTabSheet::GetPageIndex() const
{
    if (!FPageControl)
        return -1;
    const auto& pages = FPageControl->FPages;
    return static_cast<Integer>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetPageIndex(Integer Value)
{
    if (FPageControl)
        FPageControl->MovePage(this, Value);
}

// Counts only sheets with a visible tab, so it can be lower than the page index. With sheets A, B
// (tab hidden) and C, C has page index 2 and tab index 1, and B has tab index -1.
Integer TTabSheet::GetTabIndex() const
{
    if (!FPageControl || !FTabVisible)
        return -1;
    Integer index = 0;
    for (TTabSheet* page : FPageControl->FPages) {
        if (page == this)
            return index;
        if (page->FTabVisible)
            ++index;
    }
    return -1;
}

// Affects the tab alone. An active sheet whose tab is hidden stays active and shown, while the
// control's tab index becomes -1.
void TTabSheet::SetTabVisible(bool Value)
{
    if (FTabVisible == Value)
        return;
    FTabVisible = Value;
    if (FPageControl)
        FPageControl->UpdateTabs();
}

void TTabSheet::SetImageIndex(Integer Value)
{
    if (FImageIndex == Value)
        return;
    FImageIndex = Value;
    if (FPageControl)
        FPageControl->UpdateTabs();
}

void TTabSheet::SetHighlighted(bool Value)
{
    if (FHighlighted == Value)
        return;
    FHighlighted = Value;
    if (FPageControl)
        FPageControl->UpdateTabs();
}

void TTabSheet::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    // Painting the sheet's background then leaves out the areas of its child windows.
    Params.Style |= WS_CLIPCHILDREN;
}

// The tab's width follows the caption, so a new caption moves the tabs to its right as well.
void TTabSheet::CMTextChanged(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    if (FPageControl)
        FPageControl->UpdateTabs();
}

// ---- TPageControl -----------------------------------------------------------------------------

TPageControl::TPageControl(TComponent* AOwner) : TWinControl(AOwner)
{
    // csOpaque holds because PaintWindow fills the whole client area before it draws.
    FControlStyle = TControlStyle{csAcceptsControls, csDoubleClicks, csOpaque};
    SetBounds(GetLeft(), GetTop(), 289, 193);
    FControlState.Include(csCustomPaint); // PaintWindow paints, children or not
    SetTabStop(true);
    SetParentColor(false);
    SetColor(clBtnFace);
}

// Clearing each sheet's back pointer makes its later SetPageControl(nullptr), called from its own
// destructor, return at once instead of reaching into this destroyed control.
TPageControl::~TPageControl()
{
    // The sheets stay the owner's; they only leave this control.
    for (TTabSheet* page : FPages)
        page->FPageControl = nullptr;
    FPages.clear();
    FActivePage = nullptr;
}

void TPageControl::Publish(TPublisher<TPageControl>& p)
{
    p.Property("ActivePage", &TPageControl::GetActivePage, &TPageControl::SetActivePage);
    p.Property("HotTrack", &TPageControl::GetHotTrack, &TPageControl::SetHotTrack)
        .Default(false);
    p.Property("Images", &TPageControl::GetImages, &TPageControl::SetImages);
    p.Property("MultiLine", &TPageControl::GetMultiLine, &TPageControl::SetMultiLine)
        .Default(false);
    p.Property("Style", &TPageControl::GetStyle, &TPageControl::SetStyle).Default(tsTabs);
    p.Property("TabHeight", &TPageControl::GetTabHeight, &TPageControl::SetTabHeight)
        .Default(SmallInt(0));
    p.Property("TabPosition", &TPageControl::GetTabPosition, &TPageControl::SetTabPosition)
        .Default(tpTop);
    p.Property("TabWidth", &TPageControl::GetTabWidth, &TPageControl::SetTabWidth)
        .Default(SmallInt(0));
    p.Property("ActivePageIndex", &TPageControl::GetActivePageIndex,
               &TPageControl::SetActivePageIndex)
        .Stored([](const TPageControl&) { return false; });
    STATION_EVENT(p, OnChange);
    STATION_EVENT(p, OnChanging);
}

// An index outside 0 to count - 1 raises EListError, unlike SetActivePageIndex, which takes it as
// no page.
TTabSheet* TPageControl::GetPages(Integer Index) const
{
    if (Index < 0 || Index >= GetPageCount())
        throw EListError(Format(SListIndexError, {Index}));
    return FPages[static_cast<std::size_t>(Index)];
}

// The new sheet goes to the end, hidden. The first one becomes active by itself, except while
// loading, when the description may name another page; Loaded then settles the choice.
void TPageControl::InsertPage(TTabSheet* Page)
{
    FPages.push_back(Page);
    Page->FPageControl = this;
    Page->SetVisible(false);
    UpdateTabs();
    if (!FActivePage && !GetComponentState().Contains(csLoading))
        SetActivePage(Page);
}

void TPageControl::RemovePage(TTabSheet* Page)
{
    const auto it = std::find(FPages.begin(), FPages.end(), Page);
    if (it == FPages.end())
        return;
    if (Page == FActivePage) {
        // The search wraps round, so it ends at Page itself when no other sheet has a visible tab.
        // That result means no successor, and no page is left active.
        TTabSheet* next = FindNextPage(Page, true, true);
        if (next == Page)
            next = nullptr;
        SetActivePage(next);
    }
    // Looked up afresh, since OnHide and OnShow handlers run by SetActivePage may change the list
    // and invalidate the earlier iterator.
    FPages.erase(std::find(FPages.begin(), FPages.end(), Page));
    Page->FPageControl = nullptr;
    if (FActivePage == Page)
        FActivePage = nullptr;
    UpdateTabs();
}

// NewIndex is the final position, counted after the sheet has been taken out. Moving A to 2 in A B
// C D gives B C D, then B C A D. The range is checked before the erase, so a bad index raises
// EListError and leaves the list as it was.
void TPageControl::MovePage(TTabSheet* Page, Integer NewIndex)
{
    const auto it = std::find(FPages.begin(), FPages.end(), Page);
    if (it == FPages.end())
        return;
    if (NewIndex < 0 || NewIndex >= GetPageCount())
        throw EListError(Format(SListIndexError, {NewIndex}));
    FPages.erase(it);
    FPages.insert(FPages.begin() + NewIndex, Page);
    UpdateTabs();
}

// Switches without asking OnChanging or raising OnChange. Null shows no page, and a sheet of
// another control is ignored.
void TPageControl::SetActivePage(TTabSheet* Page)
{
    if (Page && Page->FPageControl != this)
        return;
    if (Page == FActivePage)
        return;
    TTabSheet* old = FActivePage;
    // The focus leaves a sheet that hides: to the new sheet, else to us.
    TWinControl* top = GetTopLevelControl();
    TWinControl* focused = top ? top->GetFocusedControl() : nullptr;
    // Taken before anything is shown or hidden, while the focus is still where the user left it.
    const bool focusOnOld = old && focused && (focused == old || old->ContainsControl(focused));
    // Set before the focus moves and the events run, so handlers already see the new page as
    // active.
    FActivePage = Page;
    if (Page) {
        Page->BringToFront();
        Page->SetVisible(true);
    }
    // The new sheet is already visible here, as it must be to take the focus, and the old one is
    // not yet hidden, so the focus never sits in a hidden sheet because of the switch.
    if (focusOnOld) {
        if (Page && Page->CanFocus())
            Page->SetFocus();
        else if (CanFocus())
            SetFocus();
    }
    if (old) {
        old->SetVisible(false);
        if (old->OnHide)
            old->OnHide(old);
    }
    if (Page && Page->OnShow)
        Page->OnShow(Page);
    UpdateTabs();
}

Integer TPageControl::GetActivePageIndex() const
{
    return FActivePage ? FActivePage->GetPageIndex() : -1;
}

// An index out of range, such as -1, deactivates the current page.
void TPageControl::SetActivePageIndex(Integer Value)
{
    SetActivePage(Value >= 0 && Value < GetPageCount() ? FPages[static_cast<std::size_t>(Value)]
                                                       : nullptr);
}

// The result is in page order, and a position in it is a tab index as used by TabRect,
// IndexOfTabAt and SetTabIndex.
std::vector<TTabSheet*> TPageControl::VisibleTabs() const
{
    std::vector<TTabSheet*> tabs;
    for (TTabSheet* page : FPages)
        if (page->FTabVisible)
            tabs.push_back(page);
    return tabs;
}

Integer TPageControl::GetTabIndex() const
{
    return FActivePage ? FActivePage->GetTabIndex() : -1;
}

void TPageControl::SetTabIndex(Integer Value)
{
    const std::vector<TTabSheet*> tabs = VisibleTabs();
    SetActivePage(Value >= 0 && Value < static_cast<Integer>(tabs.size())
                      ? tabs[static_cast<std::size_t>(Value)]
                      : nullptr);
}

// Looks at every page once, beginning with the neighbour of CurPage and ending with CurPage
// itself, so it can return CurPage. Null comes back when there are no pages or none qualifies.
TTabSheet* TPageControl::FindNextPage(TTabSheet* CurPage, bool GoForward,
                                      bool CheckTabVisible) const
{
    const auto count = static_cast<Integer>(FPages.size());
    if (count == 0)
        return nullptr;
    const auto it = std::find(FPages.begin(), FPages.end(), CurPage);
    // For an unknown or null CurPage the start is chosen so that the first step lands on the end
    // page: with 3 pages, forward starts at 2 and steps to 0, backward starts at 0 and steps to 2.
    Integer start = it == FPages.end() ? (GoForward ? count - 1 : 0)
                                       : static_cast<Integer>(it - FPages.begin());
    Integer i = start;
    for (Integer step = 0; step < count; ++step) {
        // Adding count - 1 steps back without the remainder going negative: from 0 of 3, (0 + 2) %
        // 3 is 2.
        i = GoForward ? (i + 1) % count : (i + count - 1) % count;
        TTabSheet* page = FPages[static_cast<std::size_t>(i)];
        if (!CheckTabVisible || page->FTabVisible)
            return page;
    }
    return nullptr;
}

void TPageControl::SelectNextPage(bool GoForward, bool CheckTabVisible)
{
    TTabSheet* page = FindNextPage(FActivePage, GoForward, CheckTabVisible);
    if (page && page != FActivePage)
        ChangeActivePage(page);
}

// Without a handler the change is allowed; a handler refuses by clearing the flag.
bool TPageControl::CanChange()
{
    bool allow = true;
    if (OnChanging)
        OnChanging(this, allow);
    return allow;
}

void TPageControl::Change()
{
    if (OnChange)
        OnChange(this);
}

// The path for user input. It returns false only when OnChanging refuses; a page that is already
// active counts as success and raises no events.
bool TPageControl::ChangeActivePage(TTabSheet* Page)
{
    if (Page == FActivePage)
        return true;
    if (!CanChange())
        return false;
    SetActivePage(Page);
    Change();
    return true;
}

// ---- Tabs -------------------------------------------------------------------------------------

Integer TPageControl::TabStripHeight()
{
    // Without visible tabs there is no strip, and the page frame takes the whole client area.
    if (VisibleTabs().empty())
        return 0;
    if (FTabHeight > 0)
        return FTabHeight + PageTabMargin;
    TPageMeasure measure(GetFont());
    Integer height = measure.Canvas().TextHeight("Wg") + 6;
    // An image needs 2 pixels above and below. With text 13 high and images 16 high, the tab is
    // max(19, 20) = 20 and the strip 22.
    if (FImages)
        height = std::max(height, FImages->GetHeight() + 4);
    return height + PageTabMargin;
}

// Tabs are placed by summing the widths of those before them; an invalid index gives an empty
// rectangle. With widths 50 and 60 and a strip of 21, the second tab spans x 52 to 112 and y 2 to
// 21, or x 50 to 114 and y 0 to 22 when active.
TRect TPageControl::TabRect(Integer TabIndex)
{
    const std::vector<TTabSheet*> tabs = VisibleTabs();
    if (TabIndex < 0 || TabIndex >= static_cast<Integer>(tabs.size()))
        return {};
    const Integer strip = TabStripHeight();
    TPageMeasure measure(GetFont());
    Integer x = PageTabMargin;
    for (Integer i = 0; i < static_cast<Integer>(tabs.size()); ++i) {
        TTabSheet* page = tabs[static_cast<std::size_t>(i)];
        // A fixed width replaces measuring altogether; caption and image then no longer count.
        Integer width = FTabWidth;
        if (width <= 0) {
            width = measure.Canvas().TextWidth(page->GetCaption()) + PageTabPadding;
            if (FImages && page->FImageIndex >= 0)
                width += FImages->GetWidth() + 3;
        }
        if (i == TabIndex) {
            TRect r = Rect(x, PageTabMargin, x + width, strip);
            // The extra pixel at the bottom covers the top line of the page frame, so the active
            // tab and the page look joined.
            if (page == FActivePage)
                r = Rect(r.Left - PageTabMargin, 0, r.Right + PageTabMargin, strip + 1);
            return r;
        }
        x += width;
    }
    return {};
}

// Returns a tab index, not a page index. PtInRect leaves out the right and bottom edges, so a
// point on the border of two inactive tabs belongs to the right one.
Integer TPageControl::IndexOfTabAt(Integer X, Integer Y)
{
    const Integer count = static_cast<Integer>(VisibleTabs().size());
    const TPoint p{X, Y};
    // The active tab overlaps its neighbours: it is looked at first.
    const Integer active = GetTabIndex();
    if (active >= 0) {
        const TRect r = TabRect(active);
        if (PtInRect(&r, p))
            return active;
    }
    for (Integer i = 0; i < count; ++i) {
        const TRect r = TabRect(i);
        if (PtInRect(&r, p))
            return i;
    }
    return -1;
}

TRect TPageControl::GetDisplayRect()
{
    TRect r = GetClientRect();
    r.Top += TabStripHeight();
    InflateRect(&r, -PageFrameInset, -PageFrameInset);
    // A client smaller than the insets would turn the rectangle inside out. With a width of 6,
    // left is 4 and right 2, so right is raised to 4 and the width is 0.
    if (r.Right < r.Left)
        r.Right = r.Left;
    if (r.Bottom < r.Top)
        r.Bottom = r.Top;
    return r;
}

// The incoming rectangle is replaced, not narrowed, so aligned children are laid out inside the
// page frame.
void TPageControl::AdjustClientRect(TRect& Rect)
{
    Rect = GetDisplayRect();
}

// Repaints if there is a window, and realigns because the strip's height may have changed. While
// loading, the realignment is held back; Loaded calls this again.
void TPageControl::UpdateTabs()
{
    if (HandleAllocated())
        Invalidate();
    if (!GetComponentState().Contains(csLoading))
        Realign();
}

void TPageControl::PaintWindow(HDC DC)
{
    TCanvas canvas;
    // The DC belongs to the caller. The canvas only borrows it and lets go on both the normal and
    // the exception path before it is destroyed.
    canvas.SetHandle(DC);
    try {
        canvas.GetFont()->Assign(GetFont());
        canvas.GetBrush()->SetColor(GetColor());
        const TRect client = GetClientRect();
        canvas.FillRect(client);
        const Integer strip = TabStripHeight();
        TRect frame = Rect(client.Left, client.Top + strip, client.Right, client.Bottom);
        DrawEdge(canvas.GetHandle(), &frame, EDGE_RAISED, BF_RECT);
        const std::vector<TTabSheet*> tabs = VisibleTabs();
        const Integer active = GetTabIndex();
        // A clear brush lets captions be drawn without a background box; paintTab returns to it
        // after each fill.
        canvas.GetBrush()->SetStyle(bsClear);
        auto paintTab = [&](Integer i) {
            TTabSheet* page = tabs[static_cast<std::size_t>(i)];
            TRect r = TabRect(i);
            if (i == active) {
                // This fill wipes out the parts of the neighbours and of the frame line that the
                // active tab overlaps.
                canvas.GetBrush()->SetStyle(bsSolid);
                canvas.GetBrush()->SetColor(GetColor());
                canvas.FillRect(r);
                canvas.GetBrush()->SetStyle(bsClear);
            } else if (page->FHighlighted) {
                TRect inner = r;
                // The highlight stays 2 pixels inside so that the raised edge remains free.
                InflateRect(&inner, -2, -2);
                canvas.GetBrush()->SetStyle(bsSolid);
                canvas.GetBrush()->SetColor(clHighlight);
                canvas.FillRect(inner);
                canvas.GetBrush()->SetStyle(bsClear);
            }
            TRect edge = r;
            // No bottom edge is drawn, which leaves the tab open towards the page.
            DrawEdge(canvas.GetHandle(), &edge, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
            Integer x = r.Left + PageTabPadding / 2;
            if (FImages && page->FImageIndex >= 0) {
                FImages->Draw(&canvas, x, r.Top + (r.Height() - FImages->GetHeight()) / 2,
                              page->FImageIndex, GetEnabled());
                x += FImages->GetWidth() + 3;
            }
            const String caption = page->GetCaption();
            // The height of a fixed sample text is used, so all captions share one line whatever
            // letters they contain.
            const Integer y = r.Top + (r.Height() - canvas.TextHeight("Wg")) / 2;
            canvas.GetFont()->SetColor(GetEnabled() ? clBtnText : clGrayText);
            canvas.TextOut(x, y, caption);
            if (i == active && Focused()) {
                TRect focus = r;
                InflateRect(&focus, -3, -3);
                canvas.DrawFocusRect(focus);
            }
        };
        // The active tab is painted last because it overlaps its neighbours by 2 pixels on either
        // side.
        for (Integer i = 0; i < static_cast<Integer>(tabs.size()); ++i)
            if (i != active)
                paintTab(i);
        if (active >= 0)
            paintTab(active);
    } catch (...) {
        canvas.SetHandle(nullptr);
        throw;
    }
    canvas.SetHandle(nullptr);
}

// ---- Input ------------------------------------------------------------------------------------

void TPageControl::WMLButtonDown(TWMLButtonDown& Message)
{
    const Integer index = IndexOfTabAt(Message.XPos, Message.YPos);
    if (index >= 0) {
        // The focus moves to the tabs before the page changes. SetActivePage then finds it outside
        // the old sheet and leaves it here, so the arrow keys keep working on the tabs.
        if (CanFocus() && !Focused())
            SetFocus();
        ChangeActivePage(VisibleTabs()[static_cast<std::size_t>(index)]);
    }
    inherited::WMLButtonDown(Message);
}

// Plain Left and Right step through the visible tabs and stop at the ends, while Ctrl+Tab wraps
// round. The key is consumed even when there is nowhere to go. With no active tab the index is -1,
// so Right picks tab 0.
void TPageControl::KeyDown(Word& Key, TShiftState Shift)
{
    if ((Key == VK_LEFT || Key == VK_RIGHT) && Shift.Empty()) {
        const std::vector<TTabSheet*> tabs = VisibleTabs();
        const Integer index = GetTabIndex() + (Key == VK_RIGHT ? 1 : -1);
        if (index >= 0 && index < static_cast<Integer>(tabs.size()))
            ChangeActivePage(tabs[static_cast<std::size_t>(index)]);
        Key = 0;
        return;
    }
    TWinControl::KeyDown(Key, Shift);
}

void TPageControl::CMDialogKey(TCMDialogKey& Message)
{
    HWND focus = GetFocus();
    // The focus may be on the tabs or in any window below this one, so Ctrl+Tab also works from a
    // control inside a sheet.
    const bool mine = HandleAllocated() && (Focused() || (focus && IsChild(GetHandle(), focus)));
    // GetKeyState is negative while the key is held down, so without Shift the call below goes
    // forward and with Shift backward.
    if (mine && Message.CharCode == VK_TAB && GetKeyState(VK_CONTROL) < 0) {
        SelectNextPage(GetKeyState(VK_SHIFT) >= 0);
        Message.Result = 1;
        return;
    }
    inherited::CMDialogKey(Message);
}

void TPageControl::CMFontChanged(TMessage& Message)
{
    inherited::CMFontChanged(Message);
    UpdateTabs();
}

// When the image list is destroyed, the pointer to it must go, as the layout and painting code
// would still use it.
void TPageControl::Notification(TComponent* AComponent, TOperation Operation)
{
    TWinControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FImages)
        SetImages(nullptr);
}

// Starting from null, FindNextPage gives the first sheet with a visible tab. UpdateTabs then
// catches up on the realignment held back while loading.
void TPageControl::Loaded()
{
    TWinControl::Loaded();
    // A description that names no active page shows the first tab.
    if (!FActivePage)
        SetActivePage(FindNextPage(nullptr, true, true));
    UpdateTabs();
}

// ---- Properties -------------------------------------------------------------------------------

void TPageControl::SetTabPosition(TTabPosition Value)
{
    // Stored for descriptions; the tabs are painted on top.
    FTabPosition = Value;
}

void TPageControl::SetStyle(TTabStyle Value)
{
    if (FStyle == Value)
        return;
    FStyle = Value;
    UpdateTabs();
}

void TPageControl::SetTabHeight(SmallInt Value)
{
    if (FTabHeight == Value)
        return;
    // Negative values become 0, which means the height is taken from the font and the images.
    FTabHeight = std::max<SmallInt>(Value, 0);
    UpdateTabs();
}

void TPageControl::SetTabWidth(SmallInt Value)
{
    if (FTabWidth == Value)
        return;
    // 0 means each tab is as wide as its caption and image need.
    FTabWidth = std::max<SmallInt>(Value, 0);
    UpdateTabs();
}

void TPageControl::SetMultiLine(bool Value)
{
    // Stored for descriptions; the tabs stay on one line.
    FMultiLine = Value;
}

// The control asks the list to report its destruction, which arrives in Notification. The old
// list's request is withdrawn before the pointer is replaced.
void TPageControl::SetImages(TCustomImageList* Value)
{
    if (FImages == Value)
        return;
    if (FImages)
        FImages->RemoveFreeNotification(this);
    FImages = Value;
    if (FImages)
        FImages->FreeNotification(this);
    UpdateTabs();
}
