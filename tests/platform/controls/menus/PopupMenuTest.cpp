// The popup menu: its window, the menu loop driven by mouse and keys,
// alignment, WM_CONTEXTMENU, and shortcuts looked up before the focused
// control gets the key.

#include "MenusTestSupport.h"

#include "platform/controls/Shortcuts.h"
#include "platform/controls/WinUserConsts.h"

namespace {

// Fixture with the root items Copy, a line, Disabled and More, where More holds Alpha and Beta.
// The order is part of the tests: key sequences walk it step by step, so an item added here shifts
// what they choose.
class TPopupMenuTest : public TMenusFixture {
protected:
    TPopupMenuTest()
    {
        Copy = AddItem("&Copy");
        AddItem("-");
        Disabled = AddItem("&Disabled");
        Disabled->SetEnabled(false);
        More = AddItem("&More");
        Alpha = AddItem("&Alpha", More);
        Beta = AddItem("&Beta", More);
    }

    // Pops the menu up; Script runs inside the menu loop.
    void PopupWith(std::function<void()> Script, TPoint At = {100, 100})
    {
        // The timer is set first because Popup blocks until the menu closes. Script must therefore
        // end by closing it, through a choice, Escape or CloseOpenMenus, or the call never comes
        // back.
        Harness.After(10, [this, Script] {
            // A failed ASSERT leaves this lambda only, so Script is skipped but the test goes on.
            ASSERT_NE(GetOpenMenuWindow(), nullptr) << "the menu is open inside Popup";
            Script();
        });
        Menu->Popup(At.X, At.Y);
    }

    // These have no initializers and are set in the constructor; Form owns the items.
    TMenuItem* Copy;
    TMenuItem* Disabled;
    TMenuItem* More;
    TMenuItem* Alpha;
    TMenuItem* Beta;
};

} // namespace

TEST_F(TPopupMenuTest, ItemClickedByMouseRunsOnClickOnceAfterTheMenuClosed)
{
    // Starts as true, so a handler that never runs is reported as a failure.
    bool openDuringClick = true;
    Copy->OnClick = [&](TObject*) {
        Clicks.push_back("Copy");
        openDuringClick = GetOpenMenuWindow() != nullptr;
    };
    PopupWith([&] {
        TCustomControl* window = GetOpenMenuWindow();
        // Both clicks belong to one menu loop: the refused one must leave the same window in place
        // for the second.
        Harness.Click(window, ItemCentre(Disabled));
        EXPECT_EQ(GetOpenMenuWindow(), window) << "a disabled item refuses and the menu stays";
        Harness.Click(window, ItemCentre(Copy));
    });
    EXPECT_EQ(Clicks, (std::vector<String>{"Copy"}));
    EXPECT_FALSE(openDuringClick);
    EXPECT_EQ(GetOpenMenuWindow(), nullptr);
}

TEST_F(TPopupMenuTest, HoverOpensSubMenuAndClickThereChooses)
{
    PopupWith([&] {
        Harness.MouseMove(GetOpenMenuWindow(), ItemCentre(More));
        // Index 1 is the sub-menu's level; without an argument the root menu's window is returned.
        // Moving the mouse is enough to open it, with no click on More.
        TCustomControl* sub = GetOpenMenuWindow(1);
        ASSERT_NE(sub, nullptr);
        // Allows the windows to overlap by up to 4 pixels: with the root at 100 and 90 wide, the
        // sub-menu may start at 186 or further right.
        EXPECT_GE(sub->GetLeft(),
                  GetOpenMenuWindow()->GetLeft() + GetOpenMenuWindow()->GetWidth() - 4)
            << "the sub-menu opens to the right";
        Harness.Click(sub, ItemCentre(Beta));
    });
    EXPECT_EQ(Clicks, (std::vector<String>{"Beta"}));
}

// A menu popped up by a press takes the mouse from the control that holds
// it: the press ends over the control, and a click then chooses an item.
TEST_F(TPopupMenuTest, MenuOpenedByAPressIsClickedByTheMouse)
{
    const TPoint press{5, 5};
    Edit2->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) {
        ASSERT_EQ(GetCapture(), Edit2->GetHandle()) << "the press holds the mouse";
        // The menu opens at the very point of the press, so the release that follows happens where
        // the menu now is.
        const TPoint at = Edit2->ClientToScreen(press);
        // Runs the menu loop inside the mouse-down handler, so the outer MouseDown call returns
        // only after the item was chosen.
        PopupWith(
            [&] {
                Harness.MouseUp(Edit2, press);
                ASSERT_NE(GetOpenMenuWindow(), nullptr) << "the release keeps the menu open";
                Harness.Click(GetOpenMenuWindow(), ItemCentre(Copy));
            },
            at);
    };
    Harness.MouseDown(Edit2, press);
    EXPECT_EQ(Clicks, (std::vector<String>{"Copy"}));
    EXPECT_EQ(GetOpenMenuWindow(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr) << "no press is left held";
}

TEST_F(TPopupMenuTest, ClickOutsideClosesWithoutChoosingAndIsEaten)
{
    Integer editDowns = 0;
    Edit2->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) {
        ++editDowns;
    };
    // The form spans 40 to 360 across and 40 to 280 down, so a menu at (400, 400) can't cover
    // Edit2 and the click is truly outside the menu.
    PopupWith([&] { Harness.Click(Edit2, {5, 5}); }, {400, 400});
    EXPECT_TRUE(Clicks.empty());
    EXPECT_EQ(editDowns, 0);
    EXPECT_TRUE(Edit1->Focused());
}

TEST_F(TPopupMenuTest, KeysChooseHighlightAndRefuse)
{
    struct TCase {
        const char* Name;
        std::vector<Word> Keys;
        std::vector<String> Clicks;
    };
    // With nothing highlighted, Up goes to the last item, More. Right then opens the sub-menu on
    // Alpha, Down moves to Beta and Enter takes it. After Left, More is highlighted again, so Down
    // wraps round to Copy. Rows that end in a refusal need an Escape to close the menu.
    const TCase cases[] = {
        {"down enter: first item", {VK_DOWN, VK_RETURN}, {"Copy"}},
        {"down skips the separator; disabled refuses",
         {VK_DOWN, VK_DOWN, VK_RETURN, VK_ESCAPE},
         {}},
        {"up wraps to the last; right opens", {VK_UP, VK_RIGHT, VK_DOWN, VK_RETURN}, {"Beta"}},
        {"enter opens a sub-menu too", {VK_UP, VK_RETURN, VK_RETURN}, {"Alpha"}},
        {"left closes the sub-menu only", {VK_UP, VK_RIGHT, VK_LEFT, VK_DOWN, VK_RETURN}, {"Copy"}},
        {"escape closes one level", {VK_UP, VK_RIGHT, VK_ESCAPE, VK_ESCAPE}, {}},
        {"accelerator chooses", {'C'}, {"Copy"}},
        {"accelerator opens, then chooses", {'M', 'B'}, {"Beta"}},
        {"accelerator of a disabled item refuses", {'D', VK_ESCAPE}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The rows share one fixture and one menu, so the log must be emptied between them.
        Clicks.clear();
        Integer editKeys = 0;
        // Set anew in each round because it counts into that round's local variable.
        Edit1->OnKeyDown = [&](TObject*, Word&, TShiftState) { ++editKeys; };
        PopupWith([&] {
            for (Word key : c.Keys)
                Harness.Key(key);
        });
        EXPECT_EQ(Clicks, c.Clicks);
        EXPECT_EQ(GetOpenMenuWindow(), nullptr);
        EXPECT_EQ(editKeys, 0) << "the menu has the keyboard";
        EXPECT_EQ(Edit1->GetText(), "");
    }
}

TEST_F(TPopupMenuTest, AlignmentPlacesTheMenuAtThePoint)
{
    const struct {
        TPopupAlignment Alignment;
        const char* Name;
    } cases[] = {{paLeft, "left"}, {paRight, "right"}, {paCenter, "center"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Menu->SetAlignment(c.Alignment);
        TRect shown;
        PopupWith(
            [&] {
                TCustomControl* w = GetOpenMenuWindow();
                // Taken inside the loop, since the window is there only while the menu is open.
                shown = Bounds(w->GetLeft(), w->GetTop(), w->GetWidth(), w->GetHeight());
                CloseOpenMenus();
            },
            {300, 120});
        EXPECT_EQ(shown.Top, 120);
        // With a width of 101 the left edge is expected at 300, 199 or 250 for left, right and
        // center; the halving drops the remainder.
        const Integer expected = c.Alignment == paLeft    ? 300
                                 : c.Alignment == paRight ? 300 - shown.Width()
                                                          : 300 - shown.Width() / 2;
        EXPECT_EQ(shown.Left, expected);
        // Guards the sums above: with an empty rectangle the three alignments would expect the
        // same left edge.
        EXPECT_GT(shown.Width(), 40);
    }
    EXPECT_TRUE(Clicks.empty());
}

TEST_F(TPopupMenuTest, ContextMenuShowsThePopupAtTheMouse)
{
    Edit1->SetPopupMenu(Menu);
    std::vector<String> events;
    Menu->OnPopup = [&](TObject* Sender) {
        EXPECT_EQ(Sender, Menu);
        events.push_back("popup");
    };
    Menu->OnClose = [&](TObject*) { events.push_back("close"); };
    Copy->OnClick = [&](TObject*) { events.push_back("copy"); };
    const TPoint screen = Edit1->ClientToScreen({20, 8});
    TPoint shownAt{-1, -1};
    // Scheduled directly and not through PopupWith, because here the right click has to open the
    // menu and not a call to Popup.
    Harness.After(10, [&] {
        TCustomControl* w = GetOpenMenuWindow();
        ASSERT_NE(w, nullptr);
        shownAt = {w->GetLeft(), w->GetTop()};
        Harness.Key(VK_DOWN);
        Harness.Key(VK_RETURN);
    });
    Harness.Click(Edit1, {20, 8}, mbRight);
    // Holds because the menu keeps its default alignment, which puts its top left corner at the
    // point.
    EXPECT_EQ(shownAt, screen);
    EXPECT_EQ(Menu->GetPopupComponent(), Edit1);
    // The close is reported before the click handler runs, so OnClick may rely on the menu being
    // gone.
    EXPECT_EQ(events, (std::vector<String>{"popup", "close", "copy"}));

    // AutoPopup off: the control keeps the message to itself.
    Menu->SetAutoPopup(false);
    events.clear();
    // Moves the virtual clock on, so the second click at the same point is well apart in time from
    // the first.
    Harness.Advance(1000);
    Harness.Click(Edit1, {20, 8}, mbRight);
    EXPECT_TRUE(events.empty());
}

TEST_F(TPopupMenuTest, ShortCutsRunBeforeTheFocusedControlGetsTheKey)
{
    // The menu hangs on the form while the keys go to Edit1, so the lookup has to reach beyond the
    // focused control.
    Form->SetPopupMenu(Menu);
    Alpha->SetShortCut(ShortCut('K', {ssCtrl}));
    Disabled->SetShortCut(ShortCut('D', {ssCtrl}));
    std::vector<Word> editKeys;
    Edit1->OnKeyDown = [&](TObject*, Word& Key, TShiftState) { editKeys.push_back(Key); };

    auto* actions = new TActionList(Form);
    auto* action = new TAction(Form);
    action->SetActionList(actions);
    action->SetShortCut(ShortCut(VK_F5, {}));
    Integer executed = 0;
    action->SetOnExecute([&](TObject*) { ++executed; });

    Harness.Key('K', {ssCtrl});
    EXPECT_EQ(Clicks, (std::vector<String>{"Alpha"})) << "found in a sub-menu";
    Harness.Key(VK_F5);
    EXPECT_EQ(executed, 1);
    // Neither Ctrl+K nor F5 reached the edit: a shortcut that was run uses up its key.
    EXPECT_TRUE(editKeys.empty());

    // Disabled: the item or action refuses and the key goes on.
    Harness.Key('D', {ssCtrl});
    action->SetEnabled(false);
    Harness.Key(VK_F5);
    EXPECT_EQ(Clicks.size(), 1u);
    EXPECT_EQ(executed, 1);
    // Both refused keys arrive, in the order they were pressed, and the earlier handled ones are
    // still absent.
    EXPECT_EQ(editKeys, (std::vector<Word>{'D', VK_F5}));
}

TEST_F(TPopupMenuTest, RadioItemsOfAGroupCheckOneAtATime)
{
    TMenuItem* items[] = {AddItem("One"), AddItem("Two"), AddItem("Three")};
    for (TMenuItem* item : items) {
        item->SetRadioItem(true);
        item->SetGroupIndex(1);
        // Lets Click set the check mark by itself. Clicking "Three" then checks it, and the shared
        // group index clears "One".
        item->SetAutoCheck(true);
    }
    items[0]->SetChecked(true);
    items[2]->Click();
    EXPECT_FALSE(items[0]->GetChecked());
    EXPECT_TRUE(items[2]->GetChecked());
    EXPECT_FALSE(Copy->GetChecked()) << "items outside the group stay";
    EXPECT_EQ(Menu->GetItems()->Find("more"), More) << "Find ignores '&' and case";
    // Copy already hangs under the menu's root, so adding it to More must throw and not move it.
    EXPECT_THROW(More->Add(Copy), EMenuError) << "an item has one parent";
}

TEST_F(TPopupMenuTest, FreeingAnItemWhileTheMenuIsOpenClosesItsSubMenu)
{
    PopupWith([&] {
        Harness.MouseMove(GetOpenMenuWindow(), ItemCentre(More));
        ASSERT_NE(GetOpenMenuWindow(1), nullptr);
        // The pointer is dead from here on, and the highlighted item went with it. The script goes
        // on with keys alone, and Down starts again at Copy.
        More->Free();
        EXPECT_EQ(GetOpenMenuWindow(1), nullptr);
        Harness.Key(VK_DOWN);
        Harness.Key(VK_RETURN);
    });
    EXPECT_EQ(Clicks, (std::vector<String>{"Copy"}));
}

// An owner-drawn item is handed its state; with both handlers set only the
// state-aware one draws.
TEST_F(TPopupMenuTest, AdvancedDrawItemGetsTheItemsStateInPlaceOfDrawItem)
{
    // Holds one entry for each time an item is painted, so the same caption may appear more than
    // once with different states.
    std::vector<std::pair<String, TOwnerDrawState>> drawn;
    Integer plainDraws = 0;
    for (TMenuItem* item : {Copy, Disabled}) {
        item->OnDrawItem = [&](TObject*, TCanvas*, TRect, bool) { ++plainDraws; };
        item->OnAdvancedDrawItem = [&](TObject* Sender, TCanvas* Canvas, TRect Rect,
                                       TOwnerDrawState State) {
            EXPECT_NE(Canvas, nullptr);
            EXPECT_GT(Rect.Width(), 0);
            drawn.emplace_back(static_cast<TMenuItem*>(Sender)->GetCaption(), State);
        };
    }
    Copy->SetChecked(true);
    Copy->SetDefault(true);
    PopupWith([&] {
        // Hovering selects Copy, and handling the pending messages lets the repaint happen before
        // the menu is closed.
        Harness.MouseMove(GetOpenMenuWindow(), ItemCentre(Copy));
        Harness.ProcessMessages();
        CloseOpenMenus();
    });
    EXPECT_EQ(plainDraws, 0);
    // Copy may be painted unselected first and selected after the hover, so one selected entry is
    // enough. The disabledSeen flag keeps the checks from passing when Disabled was never painted.
    bool copySelected = false, disabledSeen = false;
    for (const auto& [caption, state] : drawn) {
        if (caption == "&Copy") {
            EXPECT_TRUE(state.Contains(odChecked) && state.Contains(odDefault));
            copySelected = copySelected || state.Contains(odSelected);
        } else {
            EXPECT_TRUE(state.Contains(odDisabled));
            EXPECT_FALSE(state.Contains(odSelected));
            disabledSeen = true;
        }
    }
    EXPECT_TRUE(copySelected) << "the hovered item is drawn selected";
    EXPECT_TRUE(disabledSeen);
}

// A caption is written in the font its row was measured in: the ink of
// "&Copy" is as wide as the text in the menu's font, so no caption of a
// menu runs past its row and gets cut.
TEST_F(TPopupMenuTest, CaptionsAreWrittenInTheFontTheirRowsWereMeasuredIn)
{
    // Both start at zero, so if the script never runs the strict lower bound below fails.
    Integer ink = 0, measured = 0;
    PopupWith([&] {
        TCustomControl* window = GetOpenMenuWindow();
        const TRect row = GetOpenMenuItemRect(Copy);
        auto shot = Harness.Capture(window);
        // Starts as an inverted range. If no ink is found in a row from 0 to 100, left stays 100
        // and right stays -1, giving an ink of -100, which fails the lower bound.
        Integer left = row.Right, right = row.Left - 1;
        // Scans from 24 pixels in, leaving out the left part of the row. Both colours go through
        // ColorToRGB because clMenu is a system colour and not a plain RGB value.
        for (Integer y = row.Top; y < row.Bottom; ++y)
            for (Integer x = row.Left + 24; x < row.Right; ++x)
                if (ColorToRGB(shot->GetCanvas()->GetPixel(x, y)) != ColorToRGB(clMenu)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        // Both ends are inked columns, hence the 1: from 10 to 40 makes 31.
        ink = right - left + 1;
        TBitmap probe;
        probe.GetCanvas()->GetFont()->Assign(window->GetFont());
        // Measured without the '&', which marks the accelerator and takes no width in the drawn
        // caption.
        measured = probe.GetCanvas()->TextWidth("Copy");
        CloseOpenMenus();
    });
    // The lower bound catches a caption that is missing or far too small, the upper one a caption
    // wider than its measure. With 30 measured, 16 to 30 passes.
    EXPECT_GT(ink, measured / 2);
    EXPECT_LE(ink, measured);
}
