/*
 * Implements a tool bar that lays its buttons out in rows, and the buttons themselves, which are
 * windowless controls painted on their parent. A button joins or leaves a bar through SetParent,
 * which keeps the bar's FButtons list and the button's FToolBar pointer in step. Changes that
 * affect places lead to ArrangeButtons, which sets bounds, records the bottom of the rows and lets
 * CanAutoSize turn that into a height. Mouse input runs from MouseDown through MouseMove to
 * MouseUp on the shared FPressed and FInside flags, and ends in Click or in a drop-down menu.
 * While the bar is loading no arranging happens; Loaded sorts the buttons and does it once.
 */
#include "platform/controls/ComCtrls/ToolBar.h"

#include "platform/controls/Menus.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/ImgList.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"

#include <algorithm>

STATION_MESSAGE_MAP_BEGIN(TToolButton)
STATION_MESSAGE(CM_TEXTCHANGED, CMTextChanged)
STATION_MESSAGE_MAP_END

namespace {

constexpr Integer ToolGapWidth = 8;    // a separator's default width
constexpr Integer ToolArrowWidth = 12; // the drop-down arrow part
constexpr Integer ToolBarMargin = 2;   // above the first row
constexpr Integer ToolEdgeWidth = 2;   // an etched edge of EdgeBorders

// Tells whether a component went away while a menu loop ran.
class TToolButtonWatch : public TComponent {
public:
    explicit TToolButtonWatch(TComponent* Watched) : TComponent(nullptr), FWatched(Watched)
    {
        // Asks to be told when the watched component is freed. Notification then clears FWatched,
        // which is what Gone reports and what keeps the destructor from calling into a freed
        // component.
        FWatched->FreeNotification(this);
    }
    ~TToolButtonWatch() override
    {
        if (FWatched)
            FWatched->RemoveFreeNotification(this);
    }
    bool Gone() const { return FWatched == nullptr; }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        if (Operation == opRemove && AComponent == FWatched)
            FWatched = nullptr;
    }

private:
    TComponent* FWatched;
};

} // namespace

// ---- TToolButton ------------------------------------------------------------------------------

TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner)
{
    // No csClickEvents: MouseUp runs the click itself, only over the button.
    FControlStyle = TControlStyle{csCaptureMouse, csSetCaption};
    // The same 23 by 22 that the bar publishes as its default button size; inside a bar
    // ArrangeButtons decides the bounds.
    SetBounds(GetLeft(), GetTop(), 23, 22);
}

TToolButton::~TToolButton()
{
    // Takes the button out of the list so that the bar keeps no pointer to a freed button.
    // FToolBar is already null if the bar went first.
    if (FToolBar)
        FToolBar->RemoveButton(this);
}

void TToolButton::Publish(TPublisher<TToolButton>& p)
{
    p.Property("AllowAllUp", &TToolButton::GetAllowAllUp, &TToolButton::SetAllowAllUp)
        .Default(false);
    p.Property("Down", &TToolButton::GetDown, &TToolButton::SetDown).Default(false);
    p.Property("DropdownMenu", &TToolButton::GetDropdownMenu, &TToolButton::SetDropdownMenu);
    p.Property("Grouped", &TToolButton::GetGrouped, &TToolButton::SetGrouped).Default(false);
    p.Property("ImageIndex", &TToolButton::GetImageIndex, &TToolButton::SetImageIndex).Default(-1);
    p.Property("Indeterminate", &TToolButton::GetIndeterminate, &TToolButton::SetIndeterminate)
        .Default(false);
    p.Property("Marked", &TToolButton::GetMarked, &TToolButton::SetMarked).Default(false);
    p.Property("Style", &TToolButton::GetStyle, &TToolButton::SetStyle).Default(tbsButton);
    p.Property("Wrap", &TToolButton::GetWrap, &TToolButton::SetWrap).Default(false);
}

void TToolButton::SetParent(TWinControl* AParent)
{
    // Leaving the old bar comes first: RemoveButton clears FToolBar, which the test below relies
    // on. Setting the same bar again passes both tests by, so a button is not listed twice.
    if (FToolBar && FToolBar != AParent)
        FToolBar->RemoveButton(this);
    // The parent must be in place before InsertButton, since that may arrange the button at once.
    TGraphicControl::SetParent(AParent);
    if (auto* bar = dynamic_cast<TToolBar*>(AParent); bar && bar != FToolBar)
        bar->InsertButton(this);
}

Integer TToolButton::GetIndex() const
{
    // Without a bar the index is -1. Otherwise it is the place in FButtons, found by a search on
    // each call, so hidden buttons and gaps count too.
    if (!FToolBar)
        return -1;
    const auto& buttons = FToolBar->FButtons;
    return static_cast<Integer>(std::find(buttons.begin(), buttons.end(), this) - buttons.begin());
}

void TToolButton::SetStyle(TToolButtonStyle Value)
{
    if (FStyle == Value)
        return;
    FStyle = Value;
    // A gap keeps its own width in ArrangeButtons, so it needs a sensible one here. While loading,
    // the width read from the description must stand.
    if (IsGap() && !GetComponentState().Contains(csLoading))
        SetWidth(ToolGapWidth);
    if (FToolBar)
        FToolBar->ArrangeButtons();
    Invalidate();
}

void TToolButton::SetDown(bool Value)
{
    if (FDown == Value)
        return;
    // The last down button of a group without AllowAllUp stays down.
    if (!Value && FGrouped && !FAllowAllUp && IsCheckStyle() &&
        !GetComponentState().Contains(csLoading) && FToolBar) {
        // Looks both ways along the unbroken run of grouped check buttons for another one that is
        // down. Example: of three such buttons only the middle one is down; clicking it asks for
        // up, finds no other, and it stays down.
        bool another = false;
        const Integer index = GetIndex();
        for (Integer i = index - 1;
             i >= 0 && FToolBar->FButtons[i]->FGrouped && FToolBar->FButtons[i]->IsCheckStyle();
             --i)
            another |= FToolBar->FButtons[i]->FDown;
        for (Integer i = index + 1;
             i < FToolBar->GetButtonCount() && FToolBar->FButtons[i]->FGrouped &&
             FToolBar->FButtons[i]->IsCheckStyle();
             ++i)
            another |= FToolBar->FButtons[i]->FDown;
        if (!another)
            return;
    }
    FDown = Value;
    // Only going down affects the neighbours; a button that comes up leaves them alone.
    if (FDown)
        UpdateGroup();
    Invalidate();
}

// The grouped check buttons next to this one (no other style between).
void TToolButton::UpdateGroup()
{
    // Releases the other down buttons in the run by writing FDown directly, so their own group
    // rules don't run again. Example: 0, 1 and 2 are grouped check buttons, 3 is ungrouped and 4
    // is grouped; pressing 2 releases 0 and 1, while the walk to the right stops at 3 and leaves 4
    // as it is.
    if (!FGrouped || !IsCheckStyle() || !FToolBar)
        return;
    const Integer index = GetIndex();
    auto inGroup = [this](Integer i) {
        const TToolButton* b = FToolBar->FButtons[static_cast<std::size_t>(i)];
        return b->FGrouped && b->IsCheckStyle();
    };
    for (Integer i = index - 1; i >= 0 && inGroup(i); --i)
        if (FToolBar->FButtons[i]->FDown) {
            FToolBar->FButtons[i]->FDown = false;
            FToolBar->FButtons[i]->Invalidate();
        }
    for (Integer i = index + 1; i < FToolBar->GetButtonCount() && inGroup(i); ++i)
        if (FToolBar->FButtons[i]->FDown) {
            FToolBar->FButtons[i]->FDown = false;
            FToolBar->FButtons[i]->Invalidate();
        }
}

void TToolButton::SetImageIndex(Integer Value)
{
    if (FImageIndex == Value)
        return;
    FImageIndex = Value;
    Invalidate();
}

void TToolButton::SetIndeterminate(bool Value)
{
    if (FIndeterminate == Value)
        return;
    FIndeterminate = Value;
    Invalidate();
}

void TToolButton::SetMarked(bool Value)
{
    if (FMarked == Value)
        return;
    FMarked = Value;
    Invalidate();
}

void TToolButton::SetWrap(bool Value)
{
    if (FWrap == Value)
        return;
    FWrap = Value;
    if (FToolBar)
        FToolBar->ArrangeButtons();
}

void TToolButton::SetDropdownMenu(TComponent* Value)
{
    if (FDropdownMenu == Value)
        return;
    // The old menu must stop notifying this button and the new one must start, because
    // Notification is what clears the pointer when the menu is freed first.
    if (FDropdownMenu)
        FDropdownMenu->RemoveFreeNotification(this);
    FDropdownMenu = Value;
    if (FDropdownMenu)
        FDropdownMenu->FreeNotification(this);
}

void TToolButton::Notification(TComponent* AComponent, TOperation Operation)
{
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FDropdownMenu)
        FDropdownMenu = nullptr;
}

void TToolButton::CMTextChanged(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    Invalidate();
}

void TToolButton::Click()
{
    if (IsGap())
        return;
    // The state flips before the inherited click, so a click handler reads the new Down value.
    // SetDown may refuse to release the last button of a group; the click still goes on.
    if (IsCheckStyle())
        SetDown(!FDown);
    TGraphicControl::Click();
}

void TToolButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // A disabled button or a gap leaves FPressed false, and with it MouseMove, MouseUp and the
    // drop-down test below do nothing of their own.
    if (Button == mbLeft && GetEnabled() && !IsGap()) {
        FPressed = true;
        FInside = true;
        Invalidate();
    }
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    // The arrow part (or the whole button when it has nothing else to do)
    // drops the menu down instead of clicking.
    if (Button == mbLeft && FPressed && FStyle == tbsDropDown &&
        (X >= GetWidth() - ToolArrowWidth || !OnClick))
        DropDownMenu();
}

// Returns true if a menu was shown, false if FDropdownMenu is null or not a TPopupMenu; in that
// case no state has changed.
bool TToolButton::DropDownMenu()
{
    auto* menu = dynamic_cast<TPopupMenu*>(FDropdownMenu);
    if (!menu)
        return false;
    // The menu loop takes the mouse; this press ends here without a click.
    if (GetCaptureControl() == this)
        SetCaptureControl(nullptr);
    FPressed = false;
    FInside = false;
    FDroppedDown = true;
    Invalidate();
    // Paints the sunken look at once instead of waiting for a paint message, as Popup holds this
    // call until the menu closes. The parent's window is updated because the button has none of
    // its own.
    if (GetParent() && GetParent()->HandleAllocated())
        UpdateWindow(GetParent()->GetHandle());
    // The bottom left corner of the button, in screen coordinates, so the menu hangs below it.
    const TPoint at = ClientToScreen(TPoint{0, GetHeight()});
    // A menu choice may free this button. The watch lives on the stack, so it can still be asked
    // afterwards, and if the button is gone the method returns without touching a member.
    TToolButtonWatch watch(this);
    menu->SetPopupComponent(this);
    menu->Popup(at.X, at.Y); // returns once the menu has closed and the choice ran
    if (watch.Gone())
        return true;
    FDroppedDown = false;
    Invalidate();
    return true;
}

void TToolButton::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TGraphicControl::MouseMove(Shift, X, Y);
    if (!FPressed)
        return;
    const TRect client = GetClientRect();
    const bool inside = PtInRect(&client, TPoint{X, Y});
    // Repaints only when the mouse crosses the edge, not on each move. A press dragged outside
    // shows the button raised again, and coming back sinks it.
    if (inside != FInside) {
        FInside = inside;
        Invalidate();
    }
}

// The click comes here rather than from the control's own click handling,
// so that a release outside the button runs nothing.
void TToolButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // Decided before the flags are reset, since the reset would otherwise lose the click.
    const bool clicked = Button == mbLeft && FPressed && FInside;
    if (Button == mbLeft && FPressed) {
        FPressed = false;
        FInside = false;
        Invalidate();
    }
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (clicked)
        Click();
}

void TToolButton::Paint()
{
    TCanvas* canvas = GetCanvas();
    const TRect client = GetClientRect();
    HDC dc = canvas->GetHandle();
    if (FStyle == tbsDivider) {
        // A strip two pixels wide in the middle: a divider 8 wide gets it from 3 to 5. With
        // BF_LEFT only one etched line is drawn.
        TRect line =
            Rect(client.Width() / 2 - 1, client.Top, client.Width() / 2 + 1, client.Bottom);
        DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
        return;
    }
    if (FStyle == tbsSeparator)
        return;
    const bool flat = FToolBar && FToolBar->GetFlat();
    // Three states share the sunken look: pressed with the mouse over it, held down as a check
    // button, and showing its menu.
    const bool sunk = (FPressed && FInside) || FDown || FDroppedDown;
    TRect face = client;
    TRect button = face;
    // Splits the width into button and arrow: 36 pixels give 0 to 24 and 24 to 36. Picture and
    // caption are centred in the first part.
    if (FStyle == tbsDropDown)
        button.Right -= ToolArrowWidth;
    if (sunk)
        DrawEdge(dc, &button, flat ? BDR_SUNKENOUTER : EDGE_SUNKEN, BF_RECT);
    else if (!flat)
        DrawEdge(dc, &button, EDGE_RAISED, BF_RECT);
    // Lights up the face of a button that stays down. The 2 pixel inset spares the edge, and the
    // fill comes before picture and caption so that it doesn't cover them.
    if (FDown && !FPressed) {
        TRect inner = button;
        InflateRect(&inner, -2, -2);
        canvas->GetBrush()->SetColor(clBtnHighlight);
        canvas->FillRect(inner);
    }
    if (FStyle == tbsDropDown) {
        TRect arrow = Rect(button.Right, face.Top, face.Right, face.Bottom);
        DrawFrameControl(dc, &arrow, DFC_SCROLL,
                         DFCS_SCROLLCOMBOBOX | (flat ? DFCS_FLAT : 0) |
                             (GetEnabled() ? 0 : DFCS_INACTIVE));
    }
    // Picture and caption move by one pixel right and down together with the sunken edge.
    const Integer shift = sunk ? 1 : 0;
    TCustomImageList* images = FToolBar ? FToolBar->GetImages() : nullptr;
    const bool captions = FToolBar && FToolBar->GetShowCaptions();
    // Starting value only: a picture moves it below itself, and the caption code centres it when
    // there is no picture. With captions on, a raised button and a picture 16 high, the picture
    // starts 3 below the top and the text at 20.
    Integer textTop = button.Top + 2;
    if (images && FImageIndex >= 0) {
        const Integer x = button.Left + (button.Width() - images->GetWidth()) / 2 + shift;
        const Integer y = captions
                              ? button.Top + 3 + shift
                              : button.Top + (button.Height() - images->GetHeight()) / 2 + shift;
        images->Draw(canvas, x, y, FImageIndex, GetEnabled() && !FIndeterminate);
        textTop = y + images->GetHeight() + 1;
    }
    // Without an image list the caption shows even if ShowCaptions is off, as the button would be
    // blank. With a list and ShowCaptions off there is no caption, even for a button whose
    // ImageIndex is -1.
    if (captions || !images) {
        canvas->GetFont()->Assign(GetFont());
        canvas->GetFont()->SetColor(GetEnabled() ? clBtnText : clGrayText);
        canvas->GetBrush()->SetStyle(bsClear);
        const String caption = GetCaption();
        const Integer x = button.Left + (button.Width() - canvas->TextWidth(caption)) / 2 + shift;
        if (!images || FImageIndex < 0)
            textTop = button.Top + (button.Height() - canvas->TextHeight(caption)) / 2 + shift;
        canvas->TextRect(button, x, textTop, caption);
        canvas->GetBrush()->SetStyle(bsSolid);
    }
}

// ---- TToolBar ---------------------------------------------------------------------------------

TToolBar::TToolBar(TComponent* AOwner) : TWinControl(AOwner)
{
    FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks};
    SetBounds(GetLeft(), GetTop(), 150, 29);
    SetAlign(alTop);
    FControlState.Include(csCustomPaint); // PaintWindow paints, children or not
    SetParentColor(false);
    SetColor(clBtnFace);
}

TToolBar::~TToolBar()
{
    // Buttons may outlive the bar's own part of the destruction. With the pointer cleared, their
    // destructor or SetParent doesn't call RemoveButton on a bar that is going away.
    for (TToolButton* button : FButtons)
        button->FToolBar = nullptr;
}

void TToolBar::Publish(TPublisher<TToolBar>& p)
{
    p.Property("AutoSize", &TToolBar::GetAutoSize, &TToolBar::SetAutoSize).Default(false);
    p.Property("ButtonHeight", &TToolBar::GetButtonHeight, &TToolBar::SetButtonHeight).Default(22);
    p.Property("ButtonWidth", &TToolBar::GetButtonWidth, &TToolBar::SetButtonWidth).Default(23);
    p.Property("EdgeBorders", &TToolBar::GetEdgeBorders, &TToolBar::SetEdgeBorders)
        .Default(TEdgeBorders{});
    p.Property("Flat", &TToolBar::GetFlat, &TToolBar::SetFlat).Default(false);
    p.Property("Images", &TToolBar::GetImages, &TToolBar::SetImages);
    p.Property("Indent", &TToolBar::GetIndent, &TToolBar::SetIndent).Default(0);
    p.Property("ShowCaptions", &TToolBar::GetShowCaptions, &TToolBar::SetShowCaptions)
        .Default(false);
    p.Property("Wrapable", &TToolBar::GetWrapable, &TToolBar::SetWrapable).Default(true);
}

// An index outside 0 to count - 1 raises EListError; code in this unit that reads FButtons
// directly must keep its own bounds.
TToolButton* TToolBar::GetButtons(Integer Index) const
{
    if (Index < 0 || Index >= GetButtonCount())
        throw EListError(Format(SListIndexError, {Index}));
    return FButtons[static_cast<std::size_t>(Index)];
}

void TToolBar::InsertButton(TToolButton* Button)
{
    Button->FToolBar = this;
    // A description's buttons land by their place (row, then left); the
    // program's are added at the end.
    auto at = FButtons.end();
    // Finds the first button that belongs after the new one. With buttons at left 0 and 46 in one
    // row, a new one at 23 goes between them; equal places keep the order of arrival. Loaded sorts
    // again once the places are final.
    if (GetComponentState().Contains(csLoading))
        at = std::find_if(FButtons.begin(), FButtons.end(), [Button](TToolButton* b) {
            return b->GetTop() > Button->GetTop() ||
                   (b->GetTop() == Button->GetTop() && b->GetLeft() > Button->GetLeft());
        });
    FButtons.insert(at, Button);
    ArrangeButtons();
}

void TToolBar::RemoveButton(TToolButton* Button)
{
    // A button that is not in the list is tolerated; its pointer is cleared all the same.
    const auto it = std::find(FButtons.begin(), FButtons.end(), Button);
    if (it != FButtons.end())
        FButtons.erase(it);
    Button->FToolBar = nullptr;
    ArrangeButtons();
}

// Walks the visible buttons from left to right and starts a new row when one no longer fits.
// Example: client width 100, no indent or edges, buttons 23 by 22: four stand at 0, 23, 46 and 69,
// the fifth would end at 115 and goes to x 0, y 24, and FRowsBottom becomes 46.
void TToolBar::ArrangeButtons()
{
    // Setting bounds and adjusting the size can lead back here through AlignControls, and
    // FArranging stops that recursion. While loading, moving buttons would overwrite the places
    // that Loaded sorts by.
    if (FArranging || GetComponentState().Contains(csLoading) ||
        GetComponentState().Contains(csDestroying))
        return;
    FArranging = true;
    const Integer right =
        GetClientRect().Right - (FEdgeBorders.Contains(ebRight) ? ToolEdgeWidth : 0);
    const Integer indent = FIndent + (FEdgeBorders.Contains(ebLeft) ? ToolEdgeWidth : 0);
    Integer x = indent;
    // The top needs no allowance for an edge: the margin is 2 pixels, the same as ToolEdgeWidth.
    Integer y = ToolBarMargin;
    bool rowOpen = false; // a button stands in the row at y
    for (TToolButton* button : FButtons) {
        if (!button->GetVisible())
            continue;
        // Gaps keep their own width; the other buttons all take the bar's ButtonWidth.
        const Integer width = button->IsGap() ? button->GetWidth() : FButtonWidth;
        // The test x > indent keeps the first button of a row in place even if it is wider than
        // the bar; without it such a button would leave an empty row above. A gap doesn't wrap, so
        // a new row doesn't open with one that merely ran out of room.
        if (FWrapable && x > indent && x + width > right && !button->IsGap()) {
            x = indent;
            y += FButtonHeight;
        }
        button->SetBounds(x, y, width, FButtonHeight);
        rowOpen = true;
        x += width;
        // An explicit break after this button, obeyed even when Wrapable is off. A hidden button
        // is skipped above, and its break with it.
        if (button->FWrap) {
            x = indent;
            y += FButtonHeight;
            rowOpen = false;
        }
    }
    // If the last button has Wrap set, y already points to a row that holds nothing. A single such
    // button gives 24, not 46, so no empty row is counted.
    FRowsBottom = rowOpen ? y + FButtonHeight : y;
    // Must follow FRowsBottom, which CanAutoSize reads, and stay inside the FArranging guard,
    // since a new height can cause another alignment.
    AdjustSize();
    FArranging = false;
}

void TToolBar::AlignControls(TControl* AControl, TRect& Rect)
{
    TWinControl::AlignControls(AControl, Rect);
    // The bar's width may have changed, and with it the number of buttons that fit in a row.
    ArrangeButtons();
}

void TToolBar::Loaded()
{
    // A description gives a button its parent before its place: the places
    // read are all known only now, before the first arranging.
    std::stable_sort(FButtons.begin(), FButtons.end(), [](TToolButton* a, TToolButton* b) {
        // Rows first, then left to right: top 2, left 46 comes before top 24, left 0. The stable
        // sort leaves buttons with equal places in the order they were added.
        return a->GetTop() != b->GetTop() ? a->GetTop() < b->GetTop() : a->GetLeft() < b->GetLeft();
    });
    // The inherited call ends the loading state; before it ArrangeButtons would return without
    // doing anything.
    TWinControl::Loaded();
    ArrangeButtons();
}

void TToolBar::SetButtonWidth(Integer Value)
{
    if (FButtonWidth == Value)
        return;
    // Negative sizes are stored as zero, so a row can't run backwards.
    FButtonWidth = std::max(Value, 0);
    ArrangeButtons();
}

void TToolBar::SetButtonHeight(Integer Value)
{
    if (FButtonHeight == Value)
        return;
    FButtonHeight = std::max(Value, 0);
    ArrangeButtons();
}

void TToolBar::SetImages(TCustomImageList* Value)
{
    if (FImages == Value)
        return;
    // The bar doesn't own the image list. It moves its free notification from the old list to the
    // new one, so Notification can drop the pointer when the list is freed.
    if (FImages)
        FImages->RemoveFreeNotification(this);
    FImages = Value;
    if (FImages)
        FImages->FreeNotification(this);
    Invalidate();
}

void TToolBar::SetShowCaptions(bool Value)
{
    if (FShowCaptions == Value)
        return;
    // Changes the painting only; button sizes stay as ButtonWidth and ButtonHeight say.
    FShowCaptions = Value;
    Invalidate();
}

void TToolBar::SetFlat(bool Value)
{
    if (FFlat == Value)
        return;
    FFlat = Value;
    Invalidate();
}

void TToolBar::SetWrapable(bool Value)
{
    if (FWrapable == Value)
        return;
    FWrapable = Value;
    ArrangeButtons();
}

void TToolBar::SetIndent(Integer Value)
{
    if (FIndent == Value)
        return;
    FIndent = std::max(Value, 0);
    ArrangeButtons();
}

void TToolBar::Notification(TComponent* AComponent, TOperation Operation)
{
    TWinControl::Notification(AComponent, Operation);
    // Goes through the setter so that the bar also repaints without the pictures.
    if (Operation == opRemove && AComponent == FImages)
        SetImages(nullptr);
}

void TToolBar::PaintWindow(HDC DC)
{
    TRect client = GetClientRect();
    FillRect(DC, &client, GetSysColorBrush(COLOR_BTNFACE));
    if (FEdgeBorders.Empty())
        return;
    // Collects the chosen sides into one mask, so a single DrawEdge call draws them; top and
    // bottom together give BF_TOP | BF_BOTTOM.
    UINT sides = 0;
    sides |= FEdgeBorders.Contains(ebLeft) ? BF_LEFT : 0;
    sides |= FEdgeBorders.Contains(ebTop) ? BF_TOP : 0;
    sides |= FEdgeBorders.Contains(ebRight) ? BF_RIGHT : 0;
    sides |= FEdgeBorders.Contains(ebBottom) ? BF_BOTTOM : 0;
    DrawEdge(DC, &client, EDGE_ETCHED, sides);
}

void TToolBar::SetEdgeBorders(TEdgeBorders Value)
{
    if (FEdgeBorders == Value)
        return;
    FEdgeBorders = Value;
    // Edges take room: a left one pushes the rows 2 pixels in, a right one narrows them and a
    // bottom one adds to the automatic height. Invalidate is needed besides, since the buttons may
    // all stay where they are.
    ArrangeButtons();
    Invalidate();
}

void TToolBar::SetAutoSize(bool Value)
{
    TWinControl::SetAutoSize(Value);
    // Arranging again ends in AdjustSize, so a bar that has just been switched to automatic size
    // takes its height now.
    ArrangeButtons();
}

// The rows as last arranged, and the bottom edge; the width stays the
// parent's to give.
bool TToolBar::CanAutoSize(Integer& /*NewWidth*/, Integer& NewHeight)
{
    // What the window has beyond its client area, added back because NewHeight is the outer
    // height. Example: rows ending at 46, a bottom edge of 2 and no such border give 48.
    const Integer border = GetHeight() - GetClientRect().Height();
    NewHeight = FRowsBottom + (FEdgeBorders.Contains(ebBottom) ? ToolEdgeWidth : 0) + border;
    return true;
}
