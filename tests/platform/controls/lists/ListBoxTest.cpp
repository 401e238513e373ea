// The list box: the LB_ messages, keys and mouse selection in the three
// selection modes, owner drawing (fixed and variable, and a subclass taking
// CN_DRAWITEM), virtual lists, scrolling, and the form description of the
// list and combo boxes and the calendar.

#include "ListsTestSupport.h"

#include "platform/classes/ClassRegistry.h"

namespace {

using ListBoxTest = TListsFixture;

// Gives List five items in a fixed order that the tests count on: apple 0, banana 1, cherry 2,
// Apricot 3, blueberry 4. Two begin with "ap" in different case and two with "b", so a search's
// answer shows where it started and whether it minds case.
TCustomListBox* FilledList(TListsFixture& Fixture, TListBox* List)
{
    (void)Fixture;
    for (const char* text : {"apple", "banana", "cherry", "Apricot", "blueberry"})
        List->GetItems()->Add(text);
    return List;
}

// Each message on a fresh list of five items.
TEST_F(ListBoxTest, MessagesAnswerAsTheClassicList)
{
    struct TCase {
        const char* Name;
        Cardinal Msg;
        WPARAM WParam;
        const char* Text; // LParam as a string when set
        LPARAM LParam;
        LRESULT Expected;
    };
    // A search begins after the index given and wraps round. From 3 it looks at 4, then at 0, and
    // finds "apple"; from 0 it passes 1 and 2 and finds "Apricot" at 3. From 0xFFFF it covers the
    // whole list and finds "banana" at 1. The indexes and counts expected of the changing messages
    // start from five items: an added one lands at 5, and a deletion leaves 4.
    const TCase cases[] = {
        {"count", LB_GETCOUNT, 0, nullptr, 0, 5},
        {"no selection yet", LB_GETCURSEL, 0, nullptr, 0, LB_ERR},
        {"find prefix, case-insensitive", LB_FINDSTRING, WPARAM(-1), "AP", 0, 0},
        {"find after an index wraps", LB_FINDSTRING, 3, "ap", 0, 0},
        {"find from index 0 goes on", LB_FINDSTRING, 0, "ap", 0, 3},
        {"find start beyond the list searches all", LB_FINDSTRING, 0xFFFF, "b", 0, 1},
        {"find exact", LB_FINDSTRINGEXACT, WPARAM(-1), "CHERRY", 0, 2},
        {"find exact wants the whole text", LB_FINDSTRINGEXACT, WPARAM(-1), "cher", 0, LB_ERR},
        {"text length", LB_GETTEXTLEN, 1, nullptr, 0, 6},
        {"text length out of range", LB_GETTEXTLEN, 9, nullptr, 0, LB_ERR},
        {"set cursel", LB_SETCURSEL, 2, nullptr, 0, 2},
        {"set cursel out of range", LB_SETCURSEL, 7, nullptr, 0, LB_ERR},
        {"select string", LB_SELECTSTRING, WPARAM(-1), "blue", 0, 4},
        {"add answers the index", LB_ADDSTRING, 0, "date", 0, 5},
        {"insert at 1", LB_INSERTSTRING, 1, "fig", 0, 1},
        {"insert at -1 appends", LB_INSERTSTRING, WPARAM(-1), "fig", 0, 5},
        {"delete answers the count left", LB_DELETESTRING, 0, nullptr, 0, 4},
        {"delete out of range", LB_DELETESTRING, 5, nullptr, 0, LB_ERR},
        {"item data out of range", LB_GETITEMDATA, 5, nullptr, 0, LB_ERR},
        {"set item data", LB_SETITEMDATA, 1, nullptr, 42, LB_OKAY},
        {"top index", LB_GETTOPINDEX, 0, nullptr, 0, 0},
        {"set count needs a virtual list", LB_SETCOUNT, 10, nullptr, 0, LB_ERR},
        {"sel count needs multi-select", LB_GETSELCOUNT, 0, nullptr, 0, LB_ERR},
        {"get sel", LB_GETSEL, 0, nullptr, 0, 0},
        {"get sel out of range", LB_GETSEL, 5, nullptr, 0, LB_ERR},
        {"set sel needs multi-select", LB_SETSEL, 1, nullptr, 0, LB_ERR},
    };
    for (const TCase& c : cases) {
        // A new list for each row, since many of the messages change the items or the selection.
        auto* list = Add<TListBox>(Rect(10, 10, 130, 90));
        FilledList(*this, list);
        // Messages that take a text carry its pointer in LParam; the others use the number from
        // the table.
        const LPARAM l = c.Text ? reinterpret_cast<LPARAM>(c.Text) : c.LParam;
        EXPECT_EQ(list->Perform(c.Msg, c.WParam, l), c.Expected) << c.Name;
        delete list;
    }
}

TEST_F(ListBoxTest, ItemsAndMessagesShareTheList)
{
    auto* list = Add<TListBox>(Rect(10, 10, 130, 90));
    FilledList(*this, list);
    char buffer[32] = {};
    // The answer is the length without the closing zero, 6 for "cherry", though the zero is
    // written to the buffer too.
    EXPECT_EQ(list->Perform(LB_GETTEXT, 2, reinterpret_cast<LPARAM>(buffer)), 6);
    EXPECT_STREQ(buffer, "cherry");
    // Item data and the strings' objects are one store: the 42 set by message comes back as the
    // object pointer, which is only compared as a number.
    list->Perform(LB_SETITEMDATA, 1, 42);
    EXPECT_EQ(reinterpret_cast<LPARAM>(list->GetItems()->GetObjects(1)), 42);
    // "blueberry" is at 4; deleting "apple" before it moves it to 3, and inserting "kiwi" at the
    // front moves it back to 4.
    list->SetItemIndex(4);
    list->GetItems()->Delete(0);
    EXPECT_EQ(list->GetItemIndex(), 3) << "the selection follows its item";
    list->GetItems()->Insert(0, "kiwi");
    EXPECT_EQ(list->GetItemIndex(), 4);
    EXPECT_THROW(list->GetItems()->Get(9), EStringListError);
    list->SetItemIndex(17);
    EXPECT_EQ(list->GetItemIndex(), -1) << "out of range selects nothing";

    // Sorting rearranges the items already there, and from then on Add chooses the place itself:
    // "avocado" goes between "Apricot" and "banana", at 1 and not at the end.
    list->SetSorted(true);
    EXPECT_EQ(list->GetItems()->GetCommaText(), "Apricot,banana,blueberry,cherry,kiwi");
    list->GetItems()->Add("avocado");
    EXPECT_EQ(list->GetItems()->IndexOf("avocado"), 1) << "a sorted list inserts in order";
}

TEST_F(ListBoxTest, KeysMoveTheSelectionAndClick)
{
    auto* list = Add<TListBox>(Rect(10, 10, 130, 90));
    // Every second item begins with "o", so the letter key below has a match at each odd index.
    for (Integer i = 0; i < 30; ++i)
        list->GetItems()->Add((i % 2 ? "odd " : "even ") + std::to_string(i));
    Integer clicks = 0;
    list->OnClick = [&clicks](TObject*) { ++clicks; };
    Form->Show();
    list->SetFocus();
    // The whole rows in view, taken from the list itself so that the expected indexes hold for any
    // font height.
    const Integer rows = list->GetClientHeight() / list->GetItemHeight();

    struct TStep {
        Word Key;
        Integer Index;
    };
    // Page Down from 0 lands on rows - 1, and the letter search starts after it, at index rows.
    // With 5 rows it stops at 5; with 6 rows Page Down lands on 5, 6 is even, and the search goes
    // on to 7.
    const Integer odd = rows % 2 ? rows : rows + 1; // the next "odd" item
    // Each step starts where the one before left the selection, so their order matters; the first
    // Down goes from no selection to item 0. The last goes back by a page less one row: with 6
    // rows, from 7 to 2.
    const TStep steps[] = {{VK_DOWN, 0}, {VK_DOWN, 1},  {VK_UP, 0},   {VK_END, 29},
                           {VK_HOME, 0}, {VK_NEXT, rows - 1}, {'O', odd},
                           {VK_PRIOR, std::max(0, odd - (rows - 1))}};
    Integer expectedClicks = 0;
    for (const TStep& step : steps) {
        // The index before the key decides whether a click is due, since only a change of item
        // counts as one.
        const Integer before = list->GetItemIndex();
        Harness.Key(step.Key);
        EXPECT_EQ(list->GetItemIndex(), step.Index) << "key " << step.Key;
        if (before != step.Index)
            ++expectedClicks;
        EXPECT_EQ(clicks, expectedClicks) << "a change clicks, the same item does not";
    }
    Harness.Key(VK_END);
    // With 6 rows the top is 24, so that items 24 to 29 fill the view.
    EXPECT_EQ(list->GetTopIndex(), 30 - rows) << "the last item is scrolled into view";
    list->SetItemIndex(3);
    // The one click more is the End key's, which moved to item 29; SetItemIndex adds none.
    EXPECT_EQ(clicks, expectedClicks + 1) << "the program's choice does not click";
}

TEST_F(ListBoxTest, ExtendedSelectionByMouseAndKeys)
{
    auto* list = Add<TListBox>(Rect(10, 10, 130, 200));
    for (Integer i = 0; i < 8; ++i)
        list->GetItems()->Add("item " + std::to_string(i));
    list->SetMultiSelect(true);
    Integer clicks = 0;
    list->OnClick = [&clicks](TObject*) { ++clicks; };
    Form->Show();
    const auto row = [list](Integer Index) {
        const TRect r = list->ItemRect(Index);
        return TPoint{r.Left + 5, r.Top + 2};
    };
    // One digit for each item, 1 where it is selected, so that a whole selection is compared at
    // once.
    const auto selected = [list]() {
        String s;
        for (Integer i = 0; i < list->GetCount(); ++i)
            s += list->GetSelected(i) ? '1' : '0';
        return s;
    };

    // A plain click selects the item alone and sets the anchor from which the Shift click below
    // measures its range.
    Harness.Click(list, row(1));
    EXPECT_EQ(selected(), "01000000");
    // The pauses between clicks keep two of them from being taken as a double click.
    Harness.Advance(1000);
    Harness.Click(list, row(4), mbLeft, {ssShift});
    EXPECT_EQ(selected(), "01111000") << "Shift: the range from the anchor";
    Harness.Advance(1000);
    Harness.Click(list, row(6), mbLeft, {ssCtrl});
    EXPECT_EQ(selected(), "01111010") << "Ctrl: one more";
    EXPECT_EQ(list->GetSelCount(), 5);
    Harness.Advance(1000);
    // Without Shift or Ctrl the drag begins a new selection: items 1 and 6 are dropped and 2 to 5
    // remain.
    Harness.Drag(list, row(2), row(5));
    EXPECT_EQ(selected(), "00111100") << "a drag selects what it passed";
    // The range still starts where the drag did, at 2, and its moving end goes from 5 to 6.
    Harness.Key(VK_DOWN, {ssShift});
    EXPECT_EQ(selected(), "00111110");
    Harness.Key(VK_HOME);
    EXPECT_EQ(selected(), "10000000");
    // Three mouse clicks, the drag and two keys: the drag counts once, however many items it
    // passed.
    EXPECT_EQ(clicks, 6);

    // Item 0 is still selected from the Home key. The click on 3 switches that item on, and the
    // click on 0 switches item 0 off, which leaves only 3.
    list->SetExtendedSelect(false);
    Harness.Advance(1000);
    Harness.Click(list, row(3));
    Harness.Advance(1000);
    Harness.Click(list, row(0));
    EXPECT_EQ(selected(), "00010000") << "plain multi-select: each click toggles";
}

// Draws through OnDrawItem; a subclass taking CN_DRAWITEM sees the record.
class TDrawLogList : public TListBox {
    STATION_CLASS(TDrawLogList, TListBox)
    STATION_MESSAGES(TDrawLogList)

public:
    using TListBox::TListBox;
    // One entry for each CN_DRAWITEM, in the order of drawing; the test finds a row by its place
    // here.
    std::vector<std::pair<UINT, UINT>> Drawn; // item, state

protected:
    // Notes the item and its state from the record behind LParam, then passes the message on. The
    // inherited handler leads to OnDrawItem, so without that call the rows would be logged but not
    // painted by the event.
    void CNDrawItem(TMessage& Message)
    {
        const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam);
        Drawn.emplace_back(dis->itemID, dis->itemState);
        inherited::CNDrawItem(Message);
    }
};

} // namespace

// Routes CN_DRAWITEM to the subclass's CNDrawItem. The unnamed namespace is closed before the map
// and opened again after it.
STATION_MESSAGE_MAP_BEGIN(TDrawLogList)
STATION_MESSAGE(CN_DRAWITEM, CNDrawItem)
STATION_MESSAGE_MAP_END

namespace {

TEST_F(ListBoxTest, OwnerDrawFixedPaintsVisibleItemsThroughTheEvent)
{
    auto* list = Add<TDrawLogList>(Rect(10, 10, 130, 100));
    list->SetStyle(lbOwnerDrawFixed);
    list->SetItemHeight(20);
    list->SetColor(clWhite);
    for (Integer i = 0; i < 10; ++i)
        list->GetItems()->Add("row " + std::to_string(i));
    list->SetItemIndex(1);
    std::vector<Integer> drawn;
    list->OnDrawItem = [&](TWinControl*, Integer Index, TRect Rect, TOwnerDrawState State) {
        drawn.push_back(Index);
        TCanvas* canvas = list->GetCanvas();
        // A colour for each state, so that the pixels read below show which state a row was drawn
        // in.
        canvas->GetBrush()->SetColor(State.Contains(odSelected) ? clBlue : clLime);
        canvas->FillRect(Rect);
    };
    Form->Show();
    auto picture = Harness.Capture(list);

    // Rounds up, so that a row cut off at the bottom counts: a client height of 86 gives 105 / 20
    // = 5 rows, the last one partly shown.
    const Integer visible = (list->GetClientHeight() + 19) / 20;
    ASSERT_EQ(static_cast<Integer>(drawn.size()), visible) << "only what shows is drawn";
    EXPECT_EQ(drawn.front(), 0);
    ASSERT_FALSE(list->Drawn.empty());
    // Rows are drawn from the top down, so the second entry is item 1, the selected one.
    EXPECT_EQ(list->Drawn[1].first, 1u);
    EXPECT_TRUE(list->Drawn[1].second & ODS_SELECTED);
    EXPECT_FALSE(list->Drawn[0].second & ODS_SELECTED);
    // The pixels: row 0 lime, row 1 (selected) blue, in the client area.
    const TPoint origin = list->ClientToScreen({0, 0});
    const TRect window = [&] {
        RECT r;
        GetWindowRect(list->GetHandle(), &r);
        return TRect(r);
    }();
    // The picture starts at the window's corner and the rows at the client area's; the difference,
    // the width of the frame, is added to each point read.
    const Integer dx = origin.X - window.Left, dy = origin.Y - window.Top;
    // With rows 20 high, 10 down is the middle of row 0 and 30 down the middle of row 1.
    EXPECT_EQ(picture->GetCanvas()->GetPixel(dx + 30, dy + 10), clLime);
    EXPECT_EQ(picture->GetCanvas()->GetPixel(dx + 30, dy + 30), clBlue);
}

TEST_F(ListBoxTest, OwnerDrawVariableMeasuresEachItem)
{
    auto* list = Add<TListBox>(Rect(10, 10, 130, 100));
    list->SetStyle(lbOwnerDrawVariable);
    // Set before the items are added, as a classic list measures an item when it comes in. The
    // heights are 10, 15, 20, 25, 30 and 35, 135 in all.
    list->OnMeasureItem = [](TWinControl*, Integer Index, Integer& Height) {
        Height = 10 + Index * 5;
    };
    for (Integer i = 0; i < 6; ++i)
        list->GetItems()->Add("x");
    EXPECT_EQ(list->ItemRect(0), Rect(0, 0, list->GetClientWidth(), 10));
    // The heights of items 0 and 1 add up to the top of item 2, 25. Item 2 is 20 high, so y = 26
    // below falls in it, while 500 is past the end of all the items.
    EXPECT_EQ(list->ItemRect(2).Top, 10 + 15);
    EXPECT_EQ(list->ItemRect(2).Height(), 20);
    EXPECT_EQ(list->Perform(LB_GETITEMHEIGHT, 3, 0), 25);
    EXPECT_EQ(list->ItemAtPos({5, 26}, true), 2);
    EXPECT_EQ(list->ItemAtPos({5, 500}, true), -1);
    EXPECT_EQ(list->ItemAtPos({5, 500}, false), 6) << "below the last: Count";
}

TEST_F(ListBoxTest, VirtualListAsksOnDataAndScrolls)
{
    auto* list = Add<TListBox>(Rect(10, 10, 130, 100));
    list->SetStyle(lbVirtual);
    Integer asked = 0;
    list->OnData = [&asked](TWinControl*, Integer Index, String& Data) {
        ++asked;
        Data = "Item " + std::to_string(Index);
    };
    // Gives the list a length without any strings; a text is made by OnData when someone asks for
    // it, as Get(500) does next.
    list->SetCount(100000);
    EXPECT_EQ(list->GetCount(), 100000);
    EXPECT_EQ(list->GetItems()->Get(500), "Item 500");
    EXPECT_THROW(list->GetItems()->Add("x"), EOutOfResources) << "a virtual list has no strings";
    // One past the last index, 99999: the count set above is the limit, though OnData could make a
    // text for any index.
    EXPECT_THROW(list->GetItems()->Get(100000), EStringListError);
    Form->Show();
    list->SetFocus();
    // Forgets what the calls so far asked for, so that the limit below covers only the End key and
    // the painting after it.
    asked = 0;
    Harness.Key(VK_END);
    EXPECT_EQ(list->GetItemIndex(), 99999);
    const Integer rows = list->GetClientHeight() / list->GetItemHeight();
    EXPECT_EQ(list->GetTopIndex(), 100000 - rows);
    Harness.ProcessMessages();
    Harness.Capture(list);
    // A loose limit, far above the rows in view and far below the 100000 items, so it fails only
    // if the list walks through its items.
    EXPECT_LT(asked, 100) << "painting asks only for the rows shown";

    // A positive 120 is one notch away from the user, which scrolls towards the start.
    Harness.Wheel(list, {10, 10}, 120);
    EXPECT_EQ(list->GetTopIndex(), 100000 - rows - 3) << "a notch scrolls three rows";
    // Shrinking the list takes away item 99999 and the rows in view; with 6 rows the top comes
    // back to 4, so that items 4 to 9 fill the page.
    EXPECT_EQ(list->Perform(LB_SETCOUNT, 10, 0), LB_OKAY);
    EXPECT_EQ(list->GetItemIndex(), -1) << "the selection went with its item";
    EXPECT_EQ(list->GetTopIndex(), 10 - rows) << "the top keeps the last page full";
}

TEST_F(ListBoxTest, ScrollBarFollowsTheTopIndex)
{
    auto* list = Add<TListBox>(Rect(10, 10, 130, 100));
    for (Integer i = 0; i < 50; ++i)
        list->GetItems()->Add(std::to_string(i));
    Form->Show();
    SCROLLINFO info{};
    // GetScrollInfo needs the size of the structure filled in before the call.
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(list->GetHandle(), SB_VERT, &info));
    // The bar counts in items and its range ends at the last index, 49, not at the count.
    EXPECT_EQ(info.nMax, 49);
    list->Perform(WM_VSCROLL, SB_PAGEDOWN, 0);
    const Integer rows = list->GetClientHeight() / list->GetItemHeight();
    EXPECT_EQ(list->GetTopIndex(), rows);
    GetScrollInfo(list->GetHandle(), SB_VERT, &info);
    EXPECT_EQ(info.nPos, rows);
    // SetTopIndex takes a valid index too near the end and holds it back to the last full page,
    // while LB_SETTOPINDEX with 50, which is no item, answers an error.
    list->SetTopIndex(49);
    EXPECT_EQ(list->GetTopIndex(), 50 - rows) << "the last page stays full";
    EXPECT_EQ(list->Perform(LB_SETTOPINDEX, 50, 0), LB_ERR);
    list->GetItems()->Clear();
    EXPECT_EQ(list->GetTopIndex(), 0);
}

TEST_F(ListBoxTest, FormDescriptionSetsItemsAndSelections)
{
    // The classes must be registered before the form is made, as its description names the
    // controls by class and they are created from these names.
    RegisterClasses({TListBox::StaticClass(), TComboBox::StaticClass(),
                     TMonthCalendar::StaticClass()});
    // Application owns the form, so when an ASSERT leaves the test early the form is still freed
    // with it; otherwise the delete at the end does so.
    auto* form = new TListsTestForm(Application);
    ASSERT_NE(form->ComboBox1, nullptr);
    EXPECT_EQ(form->ComboBox1->GetItems()->GetCount(), 2);
    // The text comes from the description on its own and selects no item, unlike ComboBox2, whose
    // text follows from its index.
    EXPECT_EQ(form->ComboBox1->GetText(), "OFF");
    EXPECT_EQ(form->ComboBox1->GetItemIndex(), -1);
    EXPECT_EQ(form->ComboBox2->GetItemIndex(), 2) << "ItemIndex is applied after the items";
    EXPECT_EQ(form->ComboBox2->GetText(), "38400");
    EXPECT_EQ(form->ListBox1->GetItems()->GetCommaText(), "alpha,beta,gamma");
    EXPECT_TRUE(form->ListBox1->GetSelected(1));
    EXPECT_EQ(form->MonthCalendar1->GetDate(), 45300.0);
    EXPECT_TRUE(form->MonthCalendar1->GetWeekNumbers());
    // The edit part is looked at only after Show, when it can be showing and has its width in the
    // field.
    form->Show();
    TCustomEdit* edit = form->ComboBox1->GetEditControl();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->GetShowing());
    EXPECT_GT(edit->GetWidth(), 20) << "the edit part fills the field";
    EXPECT_EQ(edit->GetText(), "OFF");
    Harness.SaveCapture(form, "lists-form.png");
    delete form;
}

} // namespace

// Names the four members to the form's loading, which puts the controls it creates into them; the
// test above reads the controls through these members. It stands outside the unnamed namespace
// because the class is declared outside it.
void TListsTestForm::Publish(TPublisher<TListsTestForm>& p)
{
    STATION_FIELD(p, ComboBox1);
    STATION_FIELD(p, ComboBox2);
    STATION_FIELD(p, ListBox1);
    STATION_FIELD(p, MonthCalendar1);
}
