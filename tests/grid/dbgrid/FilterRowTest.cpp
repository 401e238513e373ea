// The filter row: which cells open its editor, the editor's drop-down items
// and what choosing them does, the keys between filter cells, typing and
// Enter, and how the row and its editor look.

#include "DBGridTestSupport.h"

#include "grid/DBGridEh/FilterEdit.h"
#include "platform/controls/WinUser.h"
#include "platform/graphics/Colors.h"

#include <functional>

namespace {

class FilterRowTest : public TDBGridFixture {
protected:
    // Integer columns F1..F4 over five records, the filter row shown.
    void Show()
    {
        OpenTable(4, {}, 5);
        Grid->SetDataSource(Source);
        Grid->GetColumns()->SetState(csCustomized);
        Grid->GetSTFilter()->SetVisible(true);
        Grid->SetOptions(Grid->GetOptions() + dgTabs);
        Grid->OnApplyFilter = [this](TObject*) { ++Applied; };
        Form->Show();
        Grid->SetFocus();
        Harness.ProcessMessages();
    }
    TInplaceFilterEditEh* Editor() { return Grid->GetFilterEdit(); }
    bool EditorShown() { return Editor() && IsWindowVisible(Editor()->GetHandle()); }
    String FilterText(Integer DataCol) { return Column(DataCol)->GetSTFilter()->GetExpressionStr(); }
    // Column 0 offers the distinct values of F1 (11, 21 .. 51).
    void GiveFirstColumnAList()
    {
        Column(0)->GetSTFilter()->SetListSource(Source);
        Column(0)->GetTitle()->SetTitleButton(true);
        Grid->SetOptionsEh(Grid->GetOptionsEh() + dghAutoSortMarking);
    }
    void Choose(const String& Item)
    {
        Editor()->DropDown();
        Harness.ProcessMessages();
        Editor()->GetPopupListbox()->SetItemIndex(Editor()->GetItems()->IndexOf(Item));
        Editor()->CloseUp(true);
        Harness.ProcessMessages();
    }

    Integer Applied = 0;
};

} // namespace

TEST_F(FilterRowTest, TheRowIsATitleRowOnlyWhileShown)
{
    OpenTable(2);
    Grid->SetDataSource(Source);
    EXPECT_EQ(Grid->GetTitleOffset(), 1);
    Grid->GetSTFilter()->SetVisible(true);
    EXPECT_EQ(Grid->GetSubTitleRows(), 1);
    EXPECT_EQ(Grid->GetTitleOffset(), 2);
    EXPECT_EQ(Grid->GetRowHeights(1), Grid->GetDefaultRowHeight());
    Grid->GetSTFilter()->SetVisible(false);
    EXPECT_EQ(Grid->GetTitleOffset(), 1);
}

TEST_F(FilterRowTest, CellsThatCannotBeFilteredStartNothing)
{
    Show();
    Column(1)->SetVisible(false);
    Column(2)->GetSTFilter()->SetVisible(false);
    struct TCase {
        const char* Name;
        bool RowShown;
        Integer DataCol;
    };
    const TCase cases[] = {
        {"filter row hidden", false, 0},
        {"hidden column", true, 1},
        {"column filter off", true, 2},
        {"past the last column", true, 4},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Grid->GetSTFilter()->SetVisible(c.RowShown);
        Grid->StartEditFilter(c.DataCol);
        EXPECT_FALSE(Grid->GetFilterEditMode());
        EXPECT_FALSE(EditorShown());
    }
    Grid->GetSTFilter()->SetVisible(true);
    Grid->StartEditFilter(3);
    EXPECT_TRUE(Grid->GetFilterEditMode());
    EXPECT_TRUE(EditorShown());
    EXPECT_EQ(Grid->GetSelectedIndex(), 3);
    // Hiding the row ends the editing.
    Grid->GetSTFilter()->SetVisible(false);
    EXPECT_FALSE(Grid->GetFilterEditMode());
    EXPECT_FALSE(EditorShown());
}

TEST_F(FilterRowTest, TheListOffersSortingClearingTheFixedChoicesThenTheValues)
{
    Show();
    GiveFirstColumnAList();
    Grid->StartEditFilter(0);
    EXPECT_TRUE(Editor()->GetEditButton()->GetVisible());
    Editor()->DropDown();
    Harness.ProcessMessages();
    EXPECT_EQ(Editor()->GetItems()->GetText(),
              "(Order by descending)\r\n(Order by ascending)\r\n-\r\n(Clear filter)\r\n(All)\r\n"
              "(Not empty)\r\n(Empty)\r\n11\r\n21\r\n31\r\n41\r\n51\r\n");
    Editor()->CloseUp(false);
    // Without a list the cell is a plain text box.
    Grid->StartEditFilter(1);
    EXPECT_FALSE(Editor()->GetEditButton()->GetVisible());
    EXPECT_EQ(Editor()->GetItems()->GetCount(), 0);
}

TEST_F(FilterRowTest, ChoicesWriteTheCellAndApplyOnlyWhereTheyMust)
{
    Show();
    GiveFirstColumnAList();
    TDBGridEhStyle* style = Grid->GetStyle();
    ASSERT_NE(style, nullptr);
    struct TCase {
        const char* Item;
        bool ApplyOnCloseUp;
        const char* Text;  // of column 0's filter afterwards
        Integer Applied;   // filter applications
        const char* Other; // column 1's filter afterwards
    };
    const TCase cases[] = {
        {"(Empty)", false, "=Null", 0, "5"},
        {"(Empty)", true, "=Null", 1, "5"},
        {"(Not empty)", false, "<>Null", 0, "5"},
        {"(All)", false, "", 0, "5"},
        {"-", false, "21", 0, "5"},
        {"31", false, "31", 0, "5"},
        {"(Clear filter)", false, "", 1, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(String(c.Item) + (c.ApplyOnCloseUp ? " applying on close-up" : ""));
        Column(0)->GetSTFilter()->SetExpressionStr("21");
        Column(1)->GetSTFilter()->SetExpressionStr("5");
        style->SetApplyFilterOnCloseUp(c.ApplyOnCloseUp);
        Applied = 0;
        Grid->StartEditFilter(0);
        Choose(c.Item);
        EXPECT_EQ(FilterText(0), c.Text);
        EXPECT_EQ(Applied, c.Applied);
        EXPECT_EQ(FilterText(1), c.Other);
    }
    style->SetApplyFilterOnCloseUp(false);
}

TEST_F(FilterRowTest, SortingChoicesMarkTheColumnAlone)
{
    Show();
    GiveFirstColumnAList();
    Column(1)->GetTitle()->SetSortMarker(smUpEh);
    Grid->StartEditFilter(0);
    Choose("(Order by ascending)");
    EXPECT_EQ(Column(0)->GetTitle()->GetSortMarker(), smDownEh);
    EXPECT_EQ(Column(1)->GetTitle()->GetSortMarker(), smNoneEh);
    Grid->StartEditFilter(0);
    Choose("(Order by descending)");
    EXPECT_EQ(Column(0)->GetTitle()->GetSortMarker(), smUpEh);
    EXPECT_EQ(FilterText(0), "");
}

TEST_F(FilterRowTest, KeysMoveBetweenFilterableCells)
{
    Show();
    Column(2)->GetSTFilter()->SetVisible(false);
    for (Integer i = 0; i < 4; ++i)
        Column(i)->GetSTFilter()->SetExpressionStr(">5");
    struct TCase {
        const char* Name;
        Integer From;
        Word Key;
        TShiftState Shift;
        Integer To;
    };
    const TCase cases[] = {
        {"Tab on the last wraps to the first", 3, VK_TAB, {}, 0},
        {"Shift+Tab on the first wraps to the last", 0, VK_TAB, {ssShift}, 3},
        {"Tab skips a column without a filter", 1, VK_TAB, {}, 3},
        {"Left with the whole text selected", 1, VK_LEFT, {}, 0},
        {"Right with the whole text selected stays", 1, VK_RIGHT, {}, 1},
        {"Ctrl+Right to the last", 0, VK_RIGHT, {ssCtrl}, 3},
        {"Ctrl+Left to the first", 3, VK_LEFT, {ssCtrl}, 0},
        {"Home with the caret at the start", 3, VK_HOME, {}, 0},
        {"Up is swallowed", 1, VK_UP, {}, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Grid->StartEditFilter(c.From);
        ASSERT_EQ(Harness.Focused(), Editor());
        Harness.Key(c.Key, c.Shift);
        EXPECT_EQ(Grid->GetFilterEditColumn(), c.To);
        EXPECT_TRUE(Grid->GetFilterEditMode());
        EXPECT_EQ(Harness.Focused(), Editor());
    }
    // End with the caret at the end of the text.
    Grid->StartEditFilter(0);
    Harness.Key(VK_F2);
    EXPECT_EQ(Editor()->GetSelLength(), 0);
    Harness.Key(VK_END);
    EXPECT_EQ(Grid->GetFilterEditColumn(), 3);
}

TEST_F(FilterRowTest, DownLeavesTheRowWithTheRecordAtTheTopRow)
{
    Show();
    Table->MoveBy(2);
    Grid->StartEditFilter(1);
    Harness.Key(VK_DOWN);
    EXPECT_FALSE(Grid->GetFilterEditMode());
    EXPECT_FALSE(EditorShown());
    EXPECT_EQ(Table->FieldByName("F1")->GetAsInteger(), 11);
    EXPECT_EQ(Grid->GetSelectedIndex(), 1);
    EXPECT_EQ(Harness.Focused(), Grid);
}

TEST_F(FilterRowTest, TypedTextIsStoredAsTypedAndEnterAppliesIt)
{
    Show();
    Grid->StartEditFilter(1);
    Harness.Type(">= 30");
    // ">", ">=" and ">= " do not parse yet: they wait in the cell unsaid.
    EXPECT_EQ(Harness.GetMessageBoxes().size(), 0u);
    EXPECT_EQ(Editor()->GetText(), ">= 30");
    EXPECT_EQ(FilterText(1), ">= 30");
    EXPECT_EQ(Applied, 0);
    Harness.Key(VK_RETURN);
    EXPECT_EQ(Applied, 1);
    EXPECT_TRUE(Grid->GetFilterEditMode());
    EXPECT_EQ(Editor()->GetText(), ">= 30");
}

TEST_F(FilterRowTest, TheEditorAndTheCellTakeALighterFixedColour)
{
    Show();
    Grid->SetFixedColor(static_cast<TColor>(RGB(200, 100, 16)));
    Column(1)->GetSTFilter()->SetExpressionStr("5");
    Grid->StartEditFilter(0);
    EXPECT_EQ(ColorToRGB(Editor()->GetColor()), RGB(225, 112, 18));
    EXPECT_EQ(ColorToRGB(Editor()->GetFont()->GetColor()), ColorToRGB(clBlue));
    const TRect cell = Grid->CellRect(2, 1);
    const auto picture = Harness.Capture(Grid);
    EXPECT_EQ(picture->GetCanvas()->GetPixel(cell.Right - 3, cell.Bottom - 3),
              static_cast<TColor>(RGB(225, 112, 18)));
    Integer blue = 0;
    for (Integer y = cell.Top; y < cell.Bottom; ++y)
        for (Integer x = cell.Left; x < cell.Right; ++x)
            blue += picture->GetCanvas()->GetPixel(x, y) == clBlue;
    EXPECT_GT(blue, 0) << "the filter text";
}

TEST_F(FilterRowTest, APressIsReportedToTheEditorOnce)
{
    Show();
    Grid->SetMouseDownInfo({10, 20}, 1234);
    TPoint pt;
    LongInt time = 0;
    Grid->GetMouseDownInfo(pt, time);
    EXPECT_EQ(pt, Grid->ClientToScreen({10, 20}));
    EXPECT_EQ(time, 1234);
    Grid->GetMouseDownInfo(pt, time);
    EXPECT_EQ(time, 0);
}

// A press on a filter cell opens the editor and reaches it as one press;
// a second press within the double-click time, now on the editor, makes a
// double click of the two, and one after it stays a press.
TEST_F(FilterRowTest, APressOnAFilterCellIsOnePressInTheEditor)
{
    Show();
    struct TPressSeen {
        Integer Presses = 0, Doubles = 0;
    };
    struct TCase {
        const char* Name;
        Integer Clicks;
        UInt64 Apart; // virtual milliseconds between the clicks
        TPressSeen Expected;
    };
    const TCase cases[] = {
        {"one click", 1, 0, {1, 0}},
        {"a double click", 2, 0, {2, 1}},
        {"two clicks apart", 2, GetDoubleClickTime() + 1, {2, 0}},
    };
    Grid->StartEditFilter(0);
    TPressSeen seen;
    Editor()->OnMouseDown = [&](TObject*, TMouseButton, TShiftState Shift, Integer, Integer) {
        ++seen.Presses;
        if (Shift.Contains(ssDouble))
            ++seen.Doubles;
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Grid->StopEditFilter();
        Harness.Advance(GetDoubleClickTime() + 1);
        seen = {};
        const TRect cell = Grid->CellRect(Grid->DataToRawColumn(2), Grid->GetTitleOffset() - 1);
        const TPoint at{cell.Left + 10, cell.Top + cell.Height() / 2};
        for (Integer i = 0; i < c.Clicks; ++i) {
            Harness.Advance(i > 0 ? c.Apart : 0);
            Harness.Click(Grid, at);
        }
        EXPECT_TRUE(Grid->GetFilterEditMode());
        EXPECT_EQ(Grid->GetFilterEditColumn(), 2);
        EXPECT_EQ(seen.Presses, c.Expected.Presses);
        EXPECT_EQ(seen.Doubles, c.Expected.Doubles);
    }
}

// A column dragged by its title takes the open filter editor along, and a
// column moved past it leaves the editor on the column it edits.
TEST_F(FilterRowTest, AMovedColumnKeepsItsFilterEditor)
{
    struct TCase {
        const char* Name;
        Integer From, To; // data columns: the title dragged, the title dropped on
        Integer EditedAfter;
    };
    const TCase cases[] = {
        {"the edited column moved right", 0, 2, 2},
        {"another column moved in front of it", 3, 0, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TearDown();
        SetUp();
        Show();
        Grid->StartEditFilter(0);
        const TRect from = Grid->CellRect(Grid->DataToRawColumn(c.From), 0);
        const TRect to = Grid->CellRect(Grid->DataToRawColumn(c.To), 0);
        const Integer y = (from.Top + from.Bottom) / 2;
        Harness.Drag(Grid, {(from.Left + from.Right) / 2, y}, {(to.Left + to.Right) / 2, y},
                     mbLeft, {}, 4);
        Harness.ProcessMessages();
        ASSERT_NE(Column(0)->GetFieldName(), "F1") << "the drag moved a column";
        EXPECT_TRUE(Grid->GetFilterEditMode());
        EXPECT_EQ(Grid->GetFilterEditColumn(), c.EditedAfter);
        EXPECT_EQ(Column(c.EditedAfter)->GetFieldName(), "F1");
        const TRect cell =
            Grid->CellRect(Grid->DataToRawColumn(c.EditedAfter), Grid->GetTitleOffset() - 1);
        EXPECT_EQ(Editor()->GetLeft(), cell.Left + 1);
    }
}

// From the grid: Up on the first record, or Ctrl+Up anywhere, opens the
// current column's filter cell; elsewhere Up moves the record.
TEST_F(FilterRowTest, UpAtTheFirstRecordOrWithCtrlEntersTheFilterRow)
{
    Show();
    struct TCase {
        const char* Name;
        Integer Record; // moved by from the first
        TShiftState Shift;
        bool Enters;
    };
    const TCase cases[] = {
        {"Up on the first record", 0, {}, true},
        {"Up on the third record", 2, {}, false},
        {"Ctrl+Up on the third record", 2, {ssCtrl}, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Grid->StopEditFilter();
        Grid->SetFocus();
        Table->First();
        Table->MoveBy(c.Record);
        Grid->SetSelectedIndex(1);
        Harness.ProcessMessages();
        Harness.Key(VK_UP, c.Shift);
        EXPECT_EQ(Grid->GetFilterEditMode(), c.Enters);
        if (c.Enters) {
            EXPECT_EQ(Grid->GetFilterEditColumn(), 1);
            EXPECT_EQ(Harness.Focused(), Editor());
        } else {
            EXPECT_EQ(Table->GetRecNo(), c.Record);
        }
    }
}

// Focus coming back to the grid while a filter cell is edited goes on to
// the filter editor; with no filter cell edited the grid keeps it.
TEST_F(FilterRowTest, FocusComingBackGoesOnToTheFilterEditor)
{
    Show();
    auto* other = new TEdit(Form);
    other->SetParent(Form);
    other->SetBounds(0, 0, 40, 20);
    Grid->StartEditFilter(2);
    ASSERT_EQ(Harness.Focused(), Editor());
    other->SetFocus();
    Harness.ProcessMessages();
    Grid->SetFocus();
    Harness.ProcessMessages();
    EXPECT_EQ(Harness.Focused(), Editor());
    EXPECT_TRUE(Grid->GetFilterEditMode());

    Grid->StopEditFilter();
    other->SetFocus();
    Grid->SetFocus();
    Harness.ProcessMessages();
    EXPECT_EQ(Harness.Focused(), Grid);
}

// A condition typed halfway (">", "=", "~" come first) raised its message
// box at once, and the box took the keys typed after it. It waits in the
// cell now; applying the filter says it, and the filter before stays.
TEST_F(FilterRowTest, HalfTypedConditionsAreSaidOnlyWhenTheFilterIsApplied)
{
    Show();
    struct Case {
        const char* Name;
        const char* Typed;
        std::function<void()> Apply;
    };
    const Case cases[] = {
        {"Enter", ">", [this] { Harness.Key(VK_RETURN); }},
        {"Tab to the next cell", "=", [this] { Harness.Key(VK_TAB); }},
        {"leaving the row", "<=", [this] { Grid->StopEditFilter(); }},
        {"ApplyFilter", "<>", [this] { Grid->ApplyFilter(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Column(1)->GetSTFilter()->SetExpressionStr(">= 30");
        Grid->StartEditFilter(1);
        Harness.ClearMessageBoxes();
        Applied = 0;
        Harness.Type(c.Typed); // over the cell's text, selected as it opens
        EXPECT_TRUE(Harness.GetMessageBoxes().empty());
        EXPECT_EQ(Editor()->GetText(), c.Typed) << "every key reached the cell";

        try {
            c.Apply(); // the harness shows what a key handler raised as a box
            EXPECT_EQ(Harness.GetMessageBoxes().size(), 1u);
        } catch (const Exception&) {
            EXPECT_TRUE(Harness.GetMessageBoxes().empty()) << "said once";
        }
        EXPECT_EQ(Applied, 0);
        EXPECT_EQ(FilterText(1), ">= 30");
        if (Grid->GetFilterEditMode()) {
            Editor()->SetText("");
            Grid->StopEditFilter();
        }
    }
}
