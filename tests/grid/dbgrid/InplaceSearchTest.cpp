// The in-place search of the data-aware grid, typed as a user types, on
// the virtual clock: what it finds and shows, its time-out, its keys, the
// highlight and indicator it paints; copying the value of the record above.

#include "DBGridTestSupport.h"

#include "grid/DBGridEh/InplaceEditor.h"
#include "grid/DBGridEh/Resources.h"

#include <cstdlib>
#include <iostream>

namespace {

class InplaceSearchTest : public TDBGridFixture {
protected:
    void SetUp() override
    {
        TDBGridFixture::SetUp();
        Table->GetFieldDefs()->Add("N", ftInteger);
        Table->GetFieldDefs()->Add("Name", ftString, 20);
        Table->Open();
        Integer n = 1;
        for (const char* name : {"xyz", "abc", "abd", "\xC3\x84rger", "zeta"})
            Table->AppendRecord({n++, name});
        Table->First();
        Grid->SetDataSource(Source);
        Grid->SetOptionsEh(Grid->GetOptionsEh() + dghPreferIncSearch + dghIncSearch);
        Form->Show();
        Grid->SetFocus();
        Grid->SetSelectedIndex(1);
        Harness.ProcessMessages();
    }
    String Name() { return Table->FieldByName("Name")->GetAsString(); }
    Integer CountColour(TBitmap* Bitmap, TRect R, TColor Colour)
    {
        Integer n = 0;
        for (Integer y = R.Top; y < R.Bottom; ++y)
            for (Integer x = R.Left; x < R.Right; ++x)
                n += Bitmap->GetCanvas()->GetPixel(x, y) == Colour;
        return n;
    }
};

} // namespace

// Typed letters find the first record that starts with them; the shown
// text takes the found value's case; a letter nothing continues is dropped.
TEST_F(InplaceSearchTest, TypedLettersFindAndKeepWhatMatched)
{
    struct TStep {
        const char* Typed;
        const char* Record;
        const char* Shown;
    };
    for (TStep step : {TStep{"A", "abc", "a"}, TStep{"B", "abc", "ab"}, TStep{"q", "abc", "ab"},
                       TStep{"d", "abd", "abd"}}) {
        Harness.Type(step.Typed);
        EXPECT_TRUE(Grid->GetInplaceSearching());
        EXPECT_EQ(Name(), step.Record) << step.Typed;
        EXPECT_EQ(Grid->GetInplaceSearchText(), step.Shown) << step.Typed;
    }
    EXPECT_FALSE(Grid->InplaceEditorVisible());
    Harness.Key(VK_ESCAPE);
    EXPECT_FALSE(Grid->GetInplaceSearching());
    EXPECT_EQ(Grid->GetInplaceSearchText(), "");
    EXPECT_EQ(Name(), "abd");
}

TEST_F(InplaceSearchTest, NotFoundKeepsTheRecordAndTheRow)
{
    Table->Next();
    Harness.ProcessMessages();
    const Integer row = Grid->GetRow();
    Harness.Type("q");
    EXPECT_TRUE(Grid->GetInplaceSearching());
    EXPECT_EQ(Grid->GetInplaceSearchText(), "");
    EXPECT_EQ(Name(), "abc");
    EXPECT_EQ(Grid->GetRow(), row);
}

// The typed search ends 1500 ms after the last key, not a millisecond
// sooner; each key starts the wait again; Ctrl+F searches without end.
TEST_F(InplaceSearchTest, ATypedSearchEndsAtItsTimeOut)
{
    Harness.Type("a");
    Harness.Advance(1000);
    Harness.Type("b");
    Harness.Advance(1499);
    EXPECT_TRUE(Grid->GetInplaceSearching());
    EXPECT_EQ(Grid->GetInplaceSearchText(), "ab");
    Harness.Advance(1);
    EXPECT_FALSE(Grid->GetInplaceSearching());
    EXPECT_FALSE(Grid->GetInplaceSearchTimerOn());

    Harness.Key('F', {ssCtrl});
    Harness.Type("z");
    EXPECT_EQ(Name(), "zeta");
    Harness.Advance(60000);
    EXPECT_TRUE(Grid->GetInplaceSearching());
    Harness.Key(VK_RETURN);
    EXPECT_FALSE(Grid->GetInplaceSearching());
}

// Ctrl+Enter finds the next match, Ctrl+Shift+Enter the one before;
// Backspace takes a whole character back, however many bytes it has.
TEST_F(InplaceSearchTest, NextPriorAndBackspace)
{
    Harness.Type("ab");
    EXPECT_EQ(Name(), "abc");
    Harness.Key(VK_RETURN, {ssCtrl});
    EXPECT_EQ(Name(), "abd");
    Harness.Key(VK_RETURN, {ssCtrl, ssShift});
    EXPECT_EQ(Name(), "abc");
    Harness.Key(VK_BACK);
    EXPECT_EQ(Grid->GetInplaceSearchText(), "a");
    Harness.Key(VK_ESCAPE);

    Harness.Type("\xC3\xA4"); // a-umlaut, two bytes, found in upper case
    EXPECT_EQ(Name(), "\xC3\x84rger");
    EXPECT_EQ(Grid->GetInplaceSearchText(), "\xC3\x84");
    Harness.Key(VK_BACK);
    EXPECT_EQ(Grid->GetInplaceSearchText(), "");
}

// The current cell shows the typed prefix on yellow, the indicator its
// search image; both go with the search.
TEST_F(InplaceSearchTest, TheHighlightAndIndicatorShowTheSearch)
{
    Harness.Type("ab");
    Harness.ProcessMessages();
    const TRect cell = Grid->CellRect(2, Grid->GetRow());
    const TRect indicator = Grid->CellRect(0, Grid->GetRow());
    std::unique_ptr<TBitmap> shot = Harness.Capture(Grid);
    const TColor yellow = ColorToRGB(DBGridEhInplaceSearchColor);
    const Integer inCell = CountColour(shot.get(), cell, yellow);
    EXPECT_GT(inCell, 20);
    EXPECT_LT(inCell, cell.Width() * cell.Height() / 2); // the prefix only
    EXPECT_GT(CountColour(shot.get(), indicator, yellow), 5);
    const TRect other = Grid->CellRect(1, Grid->GetRow());
    EXPECT_EQ(CountColour(shot.get(), other, yellow), 0);

    Harness.Key(VK_ESCAPE);
    Harness.ProcessMessages();
    shot = Harness.Capture(Grid);
    EXPECT_EQ(CountColour(shot.get(), cell, yellow), 0);
    EXPECT_EQ(CountColour(shot.get(), indicator, yellow), 0);
}

// Ctrl+' copies the value of the record shown above; on the top row it
// does nothing.
TEST_F(InplaceSearchTest, CtrlQuoteCopiesFromTheRecordAbove)
{
    Harness.Key(222, {ssCtrl});
    EXPECT_EQ(Table->GetState(), dsBrowse);
    EXPECT_EQ(Name(), "xyz");
    Table->Next();
    Harness.ProcessMessages();
    Harness.Key(222, {ssCtrl});
    EXPECT_EQ(Table->GetState(), dsEdit);
    EXPECT_EQ(Name(), "xyz");
    EXPECT_EQ(Table->FieldByName("N")->GetAsInteger(), 2);
    Table->Cancel();
}

namespace {

// The search keys, time-out and colours were set by the first grid's
// constructor: what a program set in main was lost, and the keys read 0
// until a grid existed. In a process of its own, where no grid came before.
TEST(SearchSettingsDeathTest, SettingsMadeBeforeTheFirstGridAreKept)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto firstGrid = [] {
        const TShortCut ctrlF = ShortCut('F', TShiftState{ssCtrl}), ctrlG = ShortCut('G', TShiftState{ssCtrl});
        const bool defaults =
            DBGridEhInplaceSearchKey == ctrlF &&
            DBGridEhInplaceSearchNextKey == ShortCut(VK_RETURN, TShiftState{ssCtrl}) &&
            DBGridEhInplaceSearchPriorKey == ShortCut(VK_RETURN, TShiftState{ssCtrl, ssShift}) &&
            DBGridEhSetValueFromPrevRecordKey == ShortCut(222, TShiftState{ssCtrl}) &&
            DBGridEhFindDialogKey == ctrlF && DBGridEhInplaceSearchTimeOut == 1500 &&
            DBGridEhInplaceSearchColor == clYellow && DBGridEhInplaceSearchTextColor == clBlack;
        DBGridEhInplaceSearchTimeOut = 3000;
        DBGridEhInplaceSearchKey = ctrlG;
        DBGridEhFindDialogKey = ctrlG;
        DBGridEhInplaceSearchColor = clRed;
        auto* form = new TForm(nullptr);
        new TDBGridEh(form);
        const bool kept = DBGridEhInplaceSearchTimeOut == 3000 &&
                          DBGridEhInplaceSearchKey == ctrlG && DBGridEhFindDialogKey == ctrlG &&
                          DBGridEhInplaceSearchColor == clRed;
        delete form;
        std::cerr << "defaults " << defaults << ", kept " << kept << std::endl;
        std::exit(0);
    };
    EXPECT_EXIT(firstGrid(), ::testing::ExitedWithCode(0), "defaults 1, kept 1");
}

} // namespace
