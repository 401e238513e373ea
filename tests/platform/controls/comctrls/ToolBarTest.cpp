// The tool bar: buttons laid out in order and wrapped, check buttons and
// their groups, clicks running OnClick, a release outside running nothing,
// drop-down buttons showing their menu, the height that follows the rows
// and the edge borders.

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Streaming.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/Menus.h"
#include "platform/rtl/Streams.h"

#include "ComCtrlsTestSupport.h"

#include <string>
#include <vector>

namespace {

// Lays out a small tool bar, clicks its buttons through the harness and checks places, down states
// and the order of the events. The constructor makes five buttons, a plain one, a separator and
// three check buttons, and gives them all an OnClick that writes the button's index to Log. Tests
// clear Log before a step whose events they want to see alone. Downs and ClickButton work on the
// same Buttons vector, so its indexes are the identities used throughout. The description test
// builds its own harness, host and bar instead.
class TToolBarTest : public TComCtrlsFixture {
protected:
    TToolBarTest()
    {
        Bar = Add<TToolBar>(Bounds(0, 0, 90, 29));
        Bar->SetAlign(alNone);
        // The bounds are set again once the alignment is off, since an aligned bar need not keep
        // the 90 by 29 given to Add. The wrapping checks depend on the 90.
        Bar->SetBoundsRect(Bounds(0, 0, 90, 29));
        for (TToolButtonStyle style : {tbsButton, tbsSeparator, tbsCheck, tbsCheck, tbsCheck}) {
            auto* button = new TToolButton(Host.get());
            button->SetStyle(style);
            button->SetParent(Bar);
            // Taken before push_back, so it is the index the button is about to get, and captured
            // by value because it changes with the loop.
            const auto index = Buttons.size();
            button->OnClick = [this, index](TObject*) {
                Log.push_back("click " + std::to_string(index));
            };
            Buttons.push_back(button);
        }
        ShowHost();
    }
    void ClickButton(std::size_t Index)
    {
        // Keeps two clicks on the same button from counting as a double click.
        Harness.Advance(1000);
        Harness.Click(Buttons[Index], {5, 5});
    }
    // Starts at index 2, the first check button, and gives one digit for each: "001" means that
    // only Buttons[4] is down.
    std::string Downs()
    {
        std::string s;
        for (std::size_t i = 2; i < Buttons.size(); ++i)
            s += Buttons[i]->GetDown() ? "1" : "0";
        return s;
    }

    TToolBar* Bar = nullptr;
    std::vector<TToolButton*> Buttons;
    std::vector<std::string> Log;
};

TEST_F(TToolBarTest, ButtonsLineUpInOrderAndWrap)
{
    ASSERT_EQ(Bar->GetButtonCount(), 5);
    EXPECT_EQ(Bar->GetButtons(2), Buttons[2]);
    // With 23-pixel buttons and an 8-pixel separator the left edges are 0, 23, 31 and 54. The
    // fifth would run from 77 to 100, beyond the 90 of the bar, so it goes to the next row at 2 +
    // 22 = 24.
    EXPECT_EQ(Buttons[0]->GetBoundsRect(), Bounds(0, 2, 23, 22));
    EXPECT_EQ(Buttons[1]->GetBoundsRect(), Bounds(23, 2, 8, 22)) << "a separator keeps its width";
    EXPECT_EQ(Buttons[2]->GetLeft(), 31);
    EXPECT_EQ(Buttons[3]->GetLeft(), 54);
    EXPECT_EQ(Buttons[4]->GetBoundsRect(), Bounds(0, 24, 23, 22)) << "wrapped to a new row";
    Bar->SetWrapable(false);
    // Without wrapping the button keeps its place in the row although it reaches past the bar's
    // right edge.
    EXPECT_EQ(Buttons[4]->GetBoundsRect(), Bounds(77, 2, 23, 22));
    // The separator does not take the new width: 30 + 8 = 38.
    Bar->SetButtonWidth(30);
    EXPECT_EQ(Buttons[2]->GetLeft(), 38);
    // Five buttons have the indexes 0 to 4, so 5 is the first one out of range.
    EXPECT_THROW(Bar->GetButtons(5), EListError);
}

TEST_F(TToolBarTest, CheckButtonsToggleAndGroupsKeepOneDown)
{
    // Keeps the last button in the visible row: it starts at 77, and a click 5 pixels in lands at
    // 82, inside the 90-pixel bar.
    Bar->SetWrapable(false);
    ClickButton(0);
    ClickButton(1);
    // The separator has an OnClick too, so the missing "click 1" shows that its click was not
    // passed on.
    EXPECT_EQ(Log, (std::vector<std::string>{"click 0"})) << "a separator runs nothing";
    ClickButton(2);
    ClickButton(2);
    EXPECT_EQ(Downs(), "000") << "a check button toggles";
    // Grouped while all three are up, so the clicks that follow start from an empty group.
    for (std::size_t i = 2; i < 5; ++i)
        Buttons[i]->SetGrouped(true);
    ClickButton(2);
    ClickButton(4);
    EXPECT_EQ(Downs(), "001") << "one down in a group";
    ClickButton(4);
    EXPECT_EQ(Downs(), "001") << "the down one stays down without AllowAllUp";
    // Set on the down button alone, which is enough for a click to release it and leave the group
    // with none down.
    Buttons[4]->SetAllowAllUp(true);
    ClickButton(4);
    EXPECT_EQ(Downs(), "000");
    Log.clear();
    Harness.Advance(1000);
    // The button is 22 pixels high, so a release at y 60 lies well below it.
    Harness.Drag(Buttons[0], {5, 5}, {5, 60});
    EXPECT_TRUE(Log.empty()) << "released outside the button";
}

// The height follows the rows (a form description sets AutoSize and the
// edges and relies on it), and the edges named are drawn, no others.
TEST_F(TToolBarTest, AutoSizeFollowsTheRowsAndTheEdgeBorders)
{
    // The heights add up as 2 pixels above the rows, the rows, and 2 for a bottom edge: 2 + 22 =
    // 24, then 26 with the edge, and 2 + 44 + 2 = 48 for two rows. A top edge adds nothing, as it
    // lies in the 2 pixels already there; a left edge moves the first button to x 2.
    struct TCase {
        const char* Name;
        TEdgeBorders Edges;
        bool Wrapable;
        Integer Height;   // with 22-pixel buttons
        TRect FirstButton;
        Integer Taller;   // with 30-pixel buttons
    } const cases[] = {
        {"no edges, one row", {}, false, 24, Bounds(0, 2, 23, 22), 32},
        {"top and bottom edges", {ebTop, ebBottom}, false, 26, Bounds(0, 2, 23, 22), 34},
        {"all edges, two rows", {ebLeft, ebTop, ebRight, ebBottom}, true, 48, Bounds(2, 2, 23, 22),
         64},
    };
    ShowHost();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // AutoSize goes off before the common start is restored, because the round before left it
        // on with 30-pixel buttons. It comes back on last, when the edges and wrapping of this
        // case are set.
        Bar->SetAutoSize(false);
        Bar->SetButtonHeight(22);
        Bar->SetBoundsRect(Bounds(0, 0, 90, 29));
        Bar->SetEdgeBorders(c.Edges);
        Bar->SetWrapable(c.Wrapable);
        Bar->SetAutoSize(true);
        EXPECT_EQ(Bar->GetHeight(), c.Height);
        EXPECT_EQ(Bar->GetWidth(), 90);
        EXPECT_EQ(Buttons[0]->GetBoundsRect(), c.FirstButton);
        // AutoSize is still on here, so the bar has to follow the new button height by itself.
        Bar->SetButtonHeight(30);
        EXPECT_EQ(Bar->GetHeight(), c.Taller);
    }
    // The last case left four edges and 30-pixel buttons behind. The picture needs the bottom edge
    // alone.
    Bar->SetButtonHeight(22);
    Bar->SetEdgeBorders({ebBottom});
    Harness.ProcessMessages();
    auto picture = Harness.Capture(Bar);
    // The bottom edge is two rows of pixels, shadow above highlight, and this is the lower one.
    // Row 0 lies in the gap above the buttons, so it shows the bar's face when no top edge is
    // drawn.
    const Integer bottom = Bar->GetHeight() - 1;
    EXPECT_EQ(picture->GetCanvas()->GetPixel(40, 0), ColorToRGB(clBtnFace)) << "no top edge";
    EXPECT_EQ(picture->GetCanvas()->GetPixel(40, bottom - 1), ColorToRGB(clBtnShadow));
    EXPECT_EQ(picture->GetCanvas()->GetPixel(40, bottom), ColorToRGB(clBtnHighlight));
}

TEST(ToolBarDescription, AutoSizeEdgeBordersAndButtonPlacesAreRead)
{
    TTestHarness harness;
    // The description contains buttons that do not exist yet, so their class has to be found by
    // its name.
    RegisterClasses({TToolBar::StaticClass(), TToolButton::StaticClass()});
    TComHost host;
    auto* bar = new TToolBar(&host);
    static_cast<TComponent*>(bar)->SetName("ToolBar1");
    bar->SetParent(&host);
    // AutoSize comes before the button height, the edges and the buttons, so the height can be
    // right only if it also takes in what is read later.
    TStringStream text("object ToolBar1: TToolBar\n"
                       "  AutoSize = True\n"
                       "  ButtonHeight = 21\n"
                       "  EdgeBorders = [ebTop, ebBottom]\n"
                       "  object ToolButton1: TToolButton\n"
                       "    Left = 0\n    Top = 2\n    Caption = 'Print'\n"
                       "  end\n"
                       "  object ToolButton2: TToolButton\n"
                       "    Left = 23\n    Top = 2\n    Caption = 'Scale'\n"
                       "  end\n"
                       "  object ToolButton3: TToolButton\n"
                       "    Left = 46\n    Top = 2\n    Caption = 'Close'\n"
                       "  end\n"
                       "end\n");
    ReadComponentFromStream(&text, bar);
    EXPECT_TRUE(bar->GetAutoSize());
    EXPECT_EQ(bar->GetEdgeBorders(), (TEdgeBorders{ebTop, ebBottom}));
    EXPECT_EQ(bar->GetHeight(), 25) << "the margin's place, a row, the bottom edge";
    ASSERT_EQ(bar->GetButtonCount(), 3);
    // The description gives no widths, so the places 0, 23 and 46 also depend on the default
    // button width.
    for (Integer i = 0; i < 3; ++i)
        EXPECT_EQ(bar->GetButtons(i)->GetLeft(), 23 * i) << "in the order of their places";
    EXPECT_EQ(bar->GetButtons(2)->GetCaption(), "Close");
}

} // namespace

// A drop-down button shows its menu below itself from the arrow part, or
// from anywhere when it has no OnClick; the chosen item runs, the button
// does not click.
TEST_F(TToolBarTest, DropDownButtonShowsItsMenuBelowItself)
{
    auto* menu = new TPopupMenu(Host.get());
    auto* item = new TMenuItem(menu);
    item->SetCaption("&Zero");
    item->OnClick = [this](TObject*) { Log.push_back("item"); };
    menu->GetItems()->Add(item);
    TToolButton* button = Buttons[0];
    button->SetStyle(tbsDropDown);
    button->SetDropdownMenu(menu);
    // The button's lower left corner in screen coordinates, to compare with the place of the menu
    // window.
    const TPoint below = button->ClientToScreen({0, button->GetHeight()});

    struct TCase {
        const char* Name;
        bool HasOnClick;
        Integer X;
        bool Choose; // click the item, else Escape
        std::vector<std::string> Want;
    };
    const TCase cases[] = {
        {"arrow part", true, 17, true, {"item"}},
        {"arrow part, menu dismissed", true, 17, false, {}},
        {"button part clicks", true, 5, true, {"click 0"}},
        {"no OnClick: the whole button", false, 5, true, {"item"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Log.clear();
        // The handler is not put back, so this case has to stay last. The final click after the
        // loop also relies on it being gone.
        if (!c.HasOnClick)
            button->OnClick = nullptr;
        Harness.Advance(1000); // no double click
        // An empty Want still means that a menu opens, one that is dismissed. The click on the
        // button part is the single case without a menu.
        const bool menuShown = c.Want != std::vector<std::string>{"click 0"};
        TPoint shownAt{-1, -1};
        bool captureReleased = false;
        // Has to be scheduled before the click, because the click does not return until the menu
        // has closed. The callback runs inside the menu's loop, while the locals it captures by
        // reference are still alive.
        if (menuShown)
            Harness.After(10, [&] {
                TCustomControl* window = GetOpenMenuWindow();
                // Leaves the callback, not the test. shownAt then keeps its -1, -1 and the
                // comparison below fails as well.
                ASSERT_NE(window, nullptr);
                shownAt = {window->GetLeft(), window->GetTop()};
                captureReleased = GetCaptureControl() != button;
                if (c.Choose) {
                    const TRect r = GetOpenMenuItemRect(item);
                    Harness.Click(window, {r.Left + r.Width() / 2, r.Top + r.Height() / 2});
                } else {
                    Harness.Key(VK_ESCAPE);
                }
            });
        Harness.Click(button, {c.X, 5});
        EXPECT_EQ(Log, c.Want);
        EXPECT_EQ(GetOpenMenuWindow(), nullptr);
        if (menuShown) {
            EXPECT_EQ(shownAt, below);
            EXPECT_TRUE(captureReleased) << "the menu loop has the mouse";
            EXPECT_EQ(menu->GetPopupComponent(), button);
        }
    }
    // Freed with the menu, the button forgets it and clicks again.
    delete menu;
    EXPECT_EQ(button->GetDropdownMenu(), nullptr);
    Log.clear();
    Harness.Advance(1000);
    Harness.Click(button, {17, 5});
    EXPECT_TRUE(Log.empty()) << "no OnClick left, and no menu to show";
}
