// The combo box: ItemIndex out of range, the drop-down opened, picked from
// and closed by mouse and keys with the events in order, editing the text
// of csDropDown, owner drawing, and the CB_ messages.

#include "ListsTestSupport.h"

namespace {

// A fixture whose combos write their events to one shared Log. A test makes a combo, acts on it
// through setters, messages or the Harness, then compares Events() with the expected order.
// Events() empties the Log, so each comparison covers only what happened since the one before,
// whichever combo it came from.
class ComboBoxTest : public TListsFixture {
protected:
    // The combo is 120 wide (130 - 10) and starts with six items and no selection; the widths,
    // counts and indexes expected below rest on this.
    TComboBox* MakeCombo(TComboBoxStyle Style)
    {
        auto* combo = Add<TComboBox>(Rect(10, 10, 130, 31));
        combo->SetStyle(Style);
        // Not in numeric order: "4800" stands last, at index 5, as the only item beginning with 4,
        // and "38400" is at 2.
        for (const char* text : {"9600", "19200", "38400", "57600", "115200", "4800"})
            combo->GetItems()->Add(text);
        // The handlers come after the style and the items, so that nothing from setting up the
        // combo can reach the Log.
        combo->OnChange = [this](TObject*) { Log.push_back("change"); };
        combo->OnSelect = [this](TObject*) { Log.push_back("select"); };
        combo->OnClick = [this](TObject*) { Log.push_back("click"); };
        combo->OnDropDown = [this](TObject*) { Log.push_back("dropdown"); };
        combo->OnCloseUp = [this](TObject*) { Log.push_back("closeup"); };
        return combo;
    }
    String Events()
    {
        String s;
        for (const auto& e : Log)
            s += (s.empty() ? "" : ",") + e;
        Log.clear();
        return s;
    }
    // The point of item Index in the open list, in its client coordinates.
    static TPoint ItemPoint(TComboBox* Combo, Integer Index)
    {
        // Five pixels right of and two below the item's corner, so the point lies inside the row
        // and not on its edge.
        const TRect r = Combo->GetListControl()->ItemRect(Index);
        return {r.Left + 5, r.Top + 2};
    }
};

TEST_F(ComboBoxTest, ItemIndexOutOfRangeSelectsNothingAndRaisesNothing)
{
    for (TComboBoxStyle style : {csDropDown, csDropDownList}) {
        TComboBox* combo = MakeCombo(style);
        combo->SetItemIndex(2);
        EXPECT_EQ(combo->GetText(), "38400");
        // One past the last index, far past it, and a negative other than -1.
        for (Integer bad : {6, 100, -5}) {
            EXPECT_NO_THROW(combo->SetItemIndex(bad));
            EXPECT_EQ(combo->GetItemIndex(), -1) << bad;
            EXPECT_EQ(combo->GetText(), "") << "no selection clears the field";
            // Selects an item again, so that the next bad index has a selection and a text to
            // clear; otherwise it would pass even if the call did nothing.
            combo->SetItemIndex(1);
        }
        EXPECT_EQ(Events(), "") << "the program's choices raise no events";
        delete combo;
    }
}

TEST_F(ComboBoxTest, MousePickRunsTheEventsInOrder)
{
    TComboBox* combo = MakeCombo(csDropDownList);
    Form->Show();
    // Eight pixels in from the right edge, at the button; the second opening below clicks the left
    // of the field, which opens a csDropDownList as well.
    Harness.Click(combo, {combo->GetWidth() - 8, 8});
    EXPECT_TRUE(combo->GetDroppedDown());
    EXPECT_EQ(Events(), "dropdown");
    TCustomListBox* list = combo->GetListControl();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(IsWindowVisible(list->GetHandle()));
    EXPECT_EQ(GetParent(list->GetHandle()), nullptr) << "a popup window";
    // Compares client origins on the screen: the list's first client row lies one pixel below the
    // combo's bottom edge.
    EXPECT_EQ(list->ClientToScreen({0, 0}).Y, combo->ClientToScreen({0, combo->GetHeight()}).Y + 1)
        << "under the combo";
    EXPECT_TRUE(combo->Focused()) << "the list leaves the focus in the combo";

    // The pick hides the list but leaves its object in place: the pointer taken above is used
    // again for the second opening.
    Harness.Click(list, ItemPoint(combo, 3));
    EXPECT_FALSE(combo->GetDroppedDown());
    EXPECT_FALSE(IsWindowVisible(list->GetHandle()));
    EXPECT_EQ(combo->GetItemIndex(), 3);
    EXPECT_EQ(combo->GetText(), "57600");
    EXPECT_EQ(Events(), "closeup,click,select");

    // The first pick logged "select" and no "change", so OnChange runs only in place of a missing
    // OnSelect, not beside it.
    combo->OnSelect = nullptr;
    // Lets time pass, so that the next click does not join the last one as a double click.
    Harness.Advance(1000);
    Harness.Click(combo, {10, 8});
    Harness.Click(list, ItemPoint(combo, 0));
    EXPECT_EQ(Events(), "dropdown,closeup,click,change") << "without OnSelect: OnChange";
}

// Keys are pressed in order on a closed combo with item 1 selected; the other fields are the state
// and the events expected after the last key.
struct TComboKeyCase {
    const char* Name;
    std::vector<std::pair<Word, TShiftState>> Keys;
    bool Dropped;
    Integer Index;
    const char* Events;
};

// Moving in the open list raises no events until it closes. EnterPicks goes from 1 to 2 to 3 and
// reports once; EscCancels goes to 2 and falls back to 1, so there is no click or select.
// AltUpClosesWithTheItem moves to 0 and keeps it. Closed, each arrow selects at once, hence two
// pairs of events from 1 to 3.
const TComboKeyCase ComboKeyCases[] = {
    {"AltDownOpens", {{VK_DOWN, {ssAlt}}}, true, 1, "dropdown"},
    {"F4Opens", {{VK_F4, {}}}, true, 1, "dropdown"},
    {"EnterPicks", {{VK_F4, {}}, {VK_DOWN, {}}, {VK_DOWN, {}}, {VK_RETURN, {}}}, false, 3,
     "dropdown,closeup,click,select"},
    {"EscCancels", {{VK_F4, {}}, {VK_DOWN, {}}, {VK_ESCAPE, {}}}, false, 1, "dropdown,closeup"},
    {"AltUpClosesWithTheItem", {{VK_F4, {}}, {VK_UP, {}}, {VK_UP, {ssAlt}}}, false, 0,
     "dropdown,closeup,click,select"},
    {"ArrowsSelectWhenClosed", {{VK_DOWN, {}}, {VK_DOWN, {}}}, false, 3,
     "click,select,click,select"},
    {"LetterJumps", {{'4', {}}}, false, 5, "click,select"},
};

class ComboBoxKeyTest : public ComboBoxTest,
                        public ::testing::WithParamInterface<TComboKeyCase> {};

TEST_P(ComboBoxKeyTest, KeysOpenPickAndCancel)
{
    const TComboKeyCase& c = GetParam();
    TComboBox* combo = MakeCombo(csDropDownList);
    // Item 1 leaves room to move both up and down, and selecting it from the program logs nothing.
    combo->SetItemIndex(1);
    Form->Show();
    combo->SetFocus();
    for (const auto& [key, shift] : c.Keys)
        Harness.Key(key, shift);
    EXPECT_EQ(combo->GetDroppedDown(), c.Dropped);
    EXPECT_EQ(combo->GetItemIndex(), c.Index);
    EXPECT_EQ(Events(), c.Events);
    // Closes the list of the cases that end with it open; it comes after the comparison, so its
    // "closeup" is not counted.
    combo->SetDroppedDown(false);
}

// The names become part of the test names, where GoogleTest takes only letters, digits and
// underscores, each name once.
INSTANTIATE_TEST_SUITE_P(Keys, ComboBoxKeyTest, ::testing::ValuesIn(ComboKeyCases),
                         [](const auto& Info) { return String(Info.param.Name); });

TEST_F(ComboBoxTest, ClickElsewhereClosesWithoutPicking)
{
    TComboBox* combo = MakeCombo(csDropDown);
    auto* other = Add<TListBox>(Rect(10, 100, 130, 180));
    Form->Show();
    combo->SetFocus();
    Harness.Key(VK_F4);
    ASSERT_TRUE(combo->GetDroppedDown());
    // Moves to an item in the open list, so that there is something to drop: the click outside
    // leaves the index at -1, where Alt+Up would have taken the item.
    Harness.Key(VK_DOWN);
    Harness.Click(other, {5, 5});
    EXPECT_FALSE(combo->GetDroppedDown());
    EXPECT_EQ(combo->GetItemIndex(), -1);
    EXPECT_EQ(Events(), "dropdown,closeup");
}

TEST_F(ComboBoxTest, DropDownTextIsEditable)
{
    TComboBox* combo = MakeCombo(csDropDown);
    combo->SetItemIndex(4);
    Form->Show();
    combo->SetFocus();
    TCustomEdit* edit = combo->GetEditControl();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(Harness.Focused(), edit) << "the edit part takes the focus";
    EXPECT_EQ(combo->GetSelText(), "115200") << "focus selects the text";
    // The first character replaces the selected "115200" and the second is added to it, which
    // gives "12" and one change for each character.
    Harness.Type("12");
    EXPECT_EQ(combo->GetText(), "12");
    EXPECT_EQ(combo->GetItemIndex(), -1) << "edited text selects no item";
    EXPECT_EQ(Events(), "change,change");
    // Selects the "2" of "12", which the "x" then replaces.
    combo->SetSelStart(1);
    combo->SetSelLength(1);
    combo->SetSelText("x");
    EXPECT_EQ(combo->GetText(), "1x");
    // Drops whatever the calls above logged, so that the next comparison sees the Down key alone.
    Log.clear();
    // From no selection (-1) Down goes to the first item, 0, whatever the field's text was.
    Harness.Key(VK_DOWN);
    EXPECT_EQ(combo->GetItemIndex(), 0);
    EXPECT_EQ(combo->GetText(), "9600");
    EXPECT_EQ(Events(), "click,select");
    combo->SetText("free text");
    EXPECT_EQ(combo->GetText(), "free text");
    EXPECT_EQ(Events(), "") << "the program's text is no user edit";

    combo->SetMaxLength(3);
    combo->SetCharCase(ecUpperCase);
    // Empties the field, so that all three places are free: "abc" fits as "ABC" and the "d" is
    // refused.
    combo->SetText("");
    Harness.Type("abcd");
    EXPECT_EQ(combo->GetText(), "ABC");
}

TEST_F(ComboBoxTest, OwnerDrawCombosDrawTheFieldAndTheList)
{
    TComboBox* combo = MakeCombo(csOwnerDrawFixed);
    combo->SetItemHeight(18);
    std::vector<std::pair<Integer, bool>> drawn; // index, is the field
    combo->OnDrawItem = [&](TWinControl*, Integer Index, TRect Rect, TOwnerDrawState State) {
        // One handler serves both the field and the list; odComboBoxEdit in the state tells them
        // apart.
        drawn.emplace_back(Index, State.Contains(odComboBoxEdit));
        combo->GetCanvas()->FillRect(Rect);
    };
    combo->SetItemIndex(2);
    EXPECT_EQ(combo->GetHeight(), 18 + 8) << "the field follows the item height";
    Form->Show();
    Harness.Capture(combo);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back(), std::make_pair(2, true));
    // Forgets the field's drawing, so that the count below is one call for each of the six items
    // in the list.
    drawn.clear();
    combo->SetDroppedDown(true);
    Harness.Capture(combo->GetListControl());
    EXPECT_EQ(drawn.size(), 6u) << "the list draws its items through the combo";
    EXPECT_FALSE(drawn.front().second);
    EXPECT_EQ(combo->GetListControl()->Perform(LB_GETITEMHEIGHT, 0, 0), 18);
}

TEST_F(ComboBoxTest, MessagesAnswerAsTheClassicCombo)
{
    struct TCase {
        const char* Name;
        Cardinal Msg;
        WPARAM WParam;
        const char* Text;
        LPARAM LParam;
        LRESULT Expected;
    };
    // The rows are independent, each answered by a new combo of six items. Adding thus answers
    // index 6, and deleting item 5 leaves 5. "48" is only the beginning of "4800", so the exact
    // search fails where a prefix search would not. A dropped width of 50 is raised to the combo's
    // own 120.
    const TCase cases[] = {
        {"count", CB_GETCOUNT, 0, nullptr, 0, 6},
        {"no selection", CB_GETCURSEL, 0, nullptr, 0, CB_ERR},
        {"set cursel", CB_SETCURSEL, 3, nullptr, 0, 3},
        {"set cursel out of range", CB_SETCURSEL, 6, nullptr, 0, CB_ERR},
        {"find prefix", CB_FINDSTRING, WPARAM(-1), "38", 0, 2},
        {"find exact", CB_FINDSTRINGEXACT, WPARAM(-1), "4800", 0, 5},
        {"find exact, no prefix", CB_FINDSTRINGEXACT, WPARAM(-1), "48", 0, CB_ERR},
        {"select string", CB_SELECTSTRING, WPARAM(-1), "1152", 0, 4},
        {"text length", CB_GETLBTEXTLEN, 4, nullptr, 0, 6},
        {"text length out of range", CB_GETLBTEXTLEN, 6, nullptr, 0, CB_ERR},
        {"add", CB_ADDSTRING, 0, "2400", 0, 6},
        {"insert", CB_INSERTSTRING, 0, "300", 0, 0},
        {"delete answers the count", CB_DELETESTRING, 5, nullptr, 0, 5},
        {"dropped width is at least the width", CB_GETDROPPEDWIDTH, 0, nullptr, 0, 120},
        {"set dropped width", CB_SETDROPPEDWIDTH, 200, nullptr, 0, 200},
        {"narrower dropped width answers the width", CB_SETDROPPEDWIDTH, 50, nullptr, 0, 120},
        {"closed", CB_GETDROPPEDSTATE, 0, nullptr, 0, FALSE},
        {"item data out of range", CB_GETITEMDATA, 9, nullptr, 0, CB_ERR},
        {"edit selection", CB_SETEDITSEL, 0, nullptr, MAKELPARAM(1, 3), TRUE},
    };
    for (const TCase& c : cases) {
        TComboBox* combo = MakeCombo(csDropDown);
        const LPARAM l = c.Text ? reinterpret_cast<LPARAM>(c.Text) : c.LParam;
        EXPECT_EQ(combo->Perform(c.Msg, c.WParam, l), c.Expected) << c.Name;
        delete combo;
    }
    TComboBox* combo = MakeCombo(csDropDownList);
    EXPECT_EQ(combo->Perform(CB_SETEDITSEL, 0, 0), CB_ERR) << "a list has no edit";
    char buffer[16] = {};
    EXPECT_EQ(combo->Perform(CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(buffer)), 5);
    EXPECT_STREQ(buffer, "19200");
    // Set while the list is closed; the width takes effect when it opens, 300 against the combo's
    // 120.
    combo->Perform(CB_SETDROPPEDWIDTH, 300, 0);
    Form->Show();
    combo->Perform(CB_SHOWDROPDOWN, TRUE, 0);
    EXPECT_EQ(combo->Perform(CB_GETDROPPEDSTATE, 0, 0), TRUE);
    EXPECT_EQ(combo->GetListControl()->GetWidth(), 300);
    // The Log has not been emptied since the test began, so this also shows that no message in the
    // table, CB_SETCURSEL and CB_SELECTSTRING among them, raised an event.
    EXPECT_EQ(Events(), "dropdown");
}

} // namespace
