// The grid's mouse through real presses, moves and releases: title
// buttons and column moving, editor opening, check boxes, record selection
// in the indicator, the wheel, frozen sizing, records dragged by their
// indicator and the auto-scroll timer.

#include "PaintTestSupport.h"

#include "grid/DbUtilsEh.h"
#include "platform/controls/WinUser.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include <functional>
#include <string>

namespace {

// Drives a grid over an in-memory table with simulated presses, drags, wheel turns and window
// messages, then reads back column order, current record, record marks, editor and timer state. A
// test opens its rows and shows the grid first, because Mid takes its points from the laid-out
// cells. In grid coordinates column 0 is the indicator and row 0 the titles, so Column(0) sits at
// grid column 1. Tests with independent cases call TearDown and SetUp by hand to give each case a
// fresh fixture, while the others build on the state their earlier steps left. Pause goes between
// two clicks that must not merge into a double click.
class Mouse : public TPaintFixture {
protected:
    // Add joins the options the fixture has already set and removes none of them; it is applied
    // before Show, so the layout the test measures already includes it.
    void OpenNames(std::initializer_list<const char*> Names, TDBGridOptions Add = {})
    {
        OpenRows(Names);
        Grid->SetOptions(Grid->GetOptions() + Add);
        Show();
    }
    // Reads the cell's rectangle at the moment of the call, so a point taken before a scroll or a
    // width change may no longer lie in the same cell.
    TPoint Mid(Integer Col, Integer Row)
    {
        const TRect r = Grid->CellRect(Col, Row);
        return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }
    // Grid row of the record RecNo while the first record is at the top.
    Integer RowOf(Integer RecNo) { return Grid->GetTitleOffset() + RecNo - 1; }
    // Walks the whole table and joins the names, so rows A, B, C give "ABC". The bookmark puts the
    // cursor back, which lets a test ask for the order without changing the current record it
    // checks next.
    std::string Order()
    {
        std::string s;
        const TBookmark keep = Table->GetBookmark();
        for (Table->First(); !Table->GetEof(); Table->Next())
            s += Table->FieldByName("NAME")->GetAsString();
        Table->SetBookmark(keep);
        return s;
    }
    // The grid answers only for the current record, so the table has to visit each one. The result
    // has one character per record: marks on 2 and 3 of five read ".xx..". The visits scroll the
    // dataset and fire its scroll events, and the bookmark restores the position at the end.
    std::string SelectedRecords()
    {
        std::string s;
        const TBookmark keep = Table->GetBookmark();
        for (Integer r = 1; r <= Table->GetRecordCount(); ++r) {
            Table->SetRecNo(r);
            s += Grid->GetRowBookmarks()->GetCurrentRowSelected() ? 'x' : '.';
        }
        Table->SetBookmark(keep);
        return s;
    }
    void Pause() { Harness.Advance(1000); } // no double click
};

} // namespace

TEST_F(Mouse, TitlePressesClickOrMoveTheColumn)
{
    struct Case {
        const char* Name;
        TMouseButton Button;
        Integer Dx, Dy; // where the release is, from the press
        Integer Clicks;
        const char* FirstColumn;
    };
    // A press ends as a click, as a move or as neither. A shift of 3 pixels still counts one click
    // and leaves NAME first; 90 pixels sideways counts none and brings CODE to the front; 60
    // pixels down counts none and leaves the order alone.
    const Case cases[] = {
        {"still", mbLeft, 0, 0, 1, "NAME"},
        {"three pixels sideways still clicks", mbLeft, 3, 0, 1, "NAME"},
        {"dragged onto the next title moves it", mbLeft, 90, 0, 0, "CODE"},
        {"released below the title", mbLeft, 0, 60, 0, "NAME"},
        {"right drag moves it too", mbRight, 90, 0, 0, "CODE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A moved column would stay moved for the next case, so each one starts on a new grid with
        // NAME first.
        TearDown();
        SetUp();
        OpenNames({"A", "B", "C"});
        Column(0)->GetTitle()->SetTitleButton(true);
        Integer clicks = 0;
        Grid->OnTitleBtnClick = [&](TObject*, Integer, TColumnEh*) { ++clicks; };
        const TPoint from = Mid(1, 0);
        Harness.Drag(Grid, from, TPoint{from.X + c.Dx, from.Y + c.Dy}, c.Button, {}, 3);
        EXPECT_EQ(clicks, c.Clicks);
        // The field behind the first column shows whether a move took place: the columns start as
        // NAME, CODE, so CODE at index 0 means NAME was carried past it.
        EXPECT_EQ(Column(0)->GetFieldName(), c.FirstColumn);
    }
}

TEST_F(Mouse, CtrlClicksOnTitlesSortOnceAtCtrlRelease)
{
    OpenNames({"A", "B", "C"});
    Grid->SetOptionsEh(Grid->GetOptionsEh() +
                       TDBGridEhOptions{dghAutoSortMarking, dghMultiSortMarking});
    Column(0)->GetTitle()->SetTitleButton(true);
    Column(1)->GetTitle()->SetTitleButton(true);
    Integer sorts = 0;
    // Counts how often the handler runs, not how many columns are marked; the two numbers differ
    // while Ctrl is held.
    Grid->OnSortMarkingChanged = [&](TObject*) { ++sorts; };
    Harness.Click(Grid, Mid(1, 0), mbLeft, {ssCtrl});
    Pause();
    Harness.Click(Grid, Mid(2, 0), mbLeft, {ssCtrl});
    // Both columns are already marked here, yet the handler has not run: with Ctrl down the marks
    // gather and the notice waits.
    EXPECT_EQ(sorts, 0);
    EXPECT_EQ(Grid->GetSortMarkedColumns().GetCount(), 2);
    // Letting go of Ctrl reports the two gathered marks as one change, so the count goes from 0 to
    // 1 and not to 2.
    Harness.KeyUp(VK_CONTROL);
    EXPECT_EQ(sorts, 1);
    Pause();
    Harness.Click(Grid, Mid(1, 0));
    EXPECT_EQ(sorts, 2) << "without Ctrl at once";
}

TEST_F(Mouse, APressOpensTheEditorOnlyOnTheCurrentCell)
{
    OpenNames({"A", "B", "C"});
    // The first press on another cell only makes it current: record 2, and selected index 1 for
    // grid column 2, since the index leaves out the indicator. The editor stays closed until a
    // second, separate press on the same cell.
    Harness.Click(Grid, Mid(2, RowOf(2)));
    EXPECT_EQ(Table->GetRecNo(), 2);
    EXPECT_EQ(Grid->GetSelectedIndex(), 1);
    EXPECT_FALSE(Grid->InplaceEditorVisible());
    Pause();
    Harness.Click(Grid, Mid(2, RowOf(2)));
    EXPECT_TRUE(Grid->InplaceEditorVisible());

    // With this option the rule changes: a single press on a cell that was not current, here in
    // record 3, leaves the editor visible.
    Grid->SetOptions(Grid->GetOptions() + TDBGridOptions{dgAlwaysShowEditor});
    Pause();
    Harness.Click(Grid, Mid(1, RowOf(3)));
    EXPECT_EQ(Table->GetRecNo(), 3);
    EXPECT_TRUE(Grid->InplaceEditorVisible());
}

TEST_F(Mouse, ACheckBoxStepsOnReleaseOnTheSameCell)
{
    // Builds its own two-field table because the test needs a Boolean column. DONE is the second
    // field, which makes it Column(1) and grid column 2.
    Table->GetFieldDefs()->Add("NAME", ftString, 20);
    Table->GetFieldDefs()->Add("DONE", ftBoolean);
    Table->Open();
    Table->AppendRecord({String("A"), false});
    Table->AppendRecord({String("B"), false});
    Table->First();
    Grid->SetDataSource(Source);
    Show();
    Column(1)->SetCheckboxes(true);
    TField* done = Table->FieldByName("DONE");
    // DONE of record 1 runs false, true after this click, true after the drag, true after the
    // single click and false after the double click. Each check depends on the value the one
    // before it left.
    Harness.Click(Grid, Mid(2, RowOf(1)));
    EXPECT_TRUE(done->GetAsBoolean());
    Pause();
    // The press is on the check box but the release is on the NAME cell of the same row, so the
    // value must not step.
    Harness.Drag(Grid, Mid(2, RowOf(1)), Mid(1, RowOf(1)));
    EXPECT_TRUE(done->GetAsBoolean()) << "released elsewhere";
    // From here a single click no longer changes the value; it takes a double click to step it
    // from true to false.
    Column(1)->SetDblClickNextVal(true);
    Pause();
    Harness.Click(Grid, Mid(2, RowOf(1)));
    EXPECT_TRUE(done->GetAsBoolean()) << "a single click with DblClickNextVal";
    Pause();
    Harness.DoubleClick(Grid, Mid(2, RowOf(1)));
    EXPECT_FALSE(done->GetAsBoolean());
}

TEST_F(Mouse, TheIndicatorSelectsRecords)
{
    struct Step {
        const char* Name;
        // Equal numbers make the drag a plain click on that record.
        Integer From, To; // records pressed and released on
        TShiftState Shift;
        const char* Selected;
    };
    // The steps run on one grid and each starts from the marks of the step before. Shift+click on
    // 4 extends from record 2, the one just clicked, giving 2 to 4; Ctrl on 1 toggles that record
    // alone; a plain click on 4 drops the rest. Reordering the steps changes the expected strings.
    const Step steps[] = {
        {"click", 2, 2, {}, ".x..."},
        {"shift+click from the current", 4, 4, {ssShift}, ".xxx."},
        {"ctrl+click adds", 1, 1, {ssCtrl}, "xxxx."},
        {"ctrl+click again drops", 1, 1, {ssCtrl}, ".xxx."},
        {"click clears the others", 4, 4, {}, "...x."},
        {"drag", 1, 3, {}, "xxx.."},
    };
    OpenNames({"A", "B", "C", "D", "E"}, {dgMultiSelect});
    for (const Step& s : steps) {
        Pause();
        Harness.Drag(Grid, Mid(0, RowOf(s.From)), Mid(0, RowOf(s.To)), mbLeft, s.Shift, 2);
        EXPECT_EQ(SelectedRecords(), s.Selected) << s.Name;
    }
    Pause();
    // The corner cell above the indicator has two effects. The drag left records 1 to 3 selected,
    // so the first click clears them; the second finds nothing selected and selects everything.
    Harness.Click(Grid, Mid(0, 0));
    EXPECT_EQ(Grid->GetSelection()->GetSelectionType(), gstNon) << "a selection is cleared";
    Pause();
    Harness.Click(Grid, Mid(0, 0));
    EXPECT_EQ(Grid->GetSelection()->GetSelectionType(), gstAll);
}

// With automatic dragging, a press on a selected record waits: moved past
// the platform's drag threshold it drags, else its release is a click that
// clears the selection (Ctrl: inverts the record's mark).
TEST_F(Mouse, APressOnTheSelectionDragsOnlyPastTheThreshold)
{
    struct Case {
        const char* Name;
        Integer Dx;
        TShiftState Shift;
        bool Drags;
        const char* Selected;
    };
    // Records 2 and 3 are selected before each case. A shift of 5 pixels is still a click and
    // clears both marks, while 6 pixels starts a drag and keeps them. The Ctrl click takes only
    // record 2 out, so ".xx.." becomes "..x..".
    const Case cases[] = {
        {"still", 0, {}, false, "....."},
        {"a shake within the threshold", 5, {}, false, "....."},
        {"past the threshold", 6, {}, true, ".xx.."},
        {"ctrl click drops the record", 0, {ssCtrl}, false, "..x.."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TearDown();
        SetUp();
        OpenNames({"A", "B", "C", "D", "E"}, {dgMultiSelect, dgRowSelect});
        Grid->SetDragMode(dmAutomatic);
        Harness.Click(Grid, Mid(0, RowOf(2)));
        Pause();
        Harness.Click(Grid, Mid(0, RowOf(3)), mbLeft, {ssShift});
        Pause();
        // A wrong starting selection would make the checks below meaningless, so the test stops
        // here if the two clicks did not mark exactly records 2 and 3.
        ASSERT_EQ(SelectedRecords(), ".xx..");
        // The press goes to a data cell of selected record 2, not to the indicator that was used
        // to select it.
        const TPoint at = Mid(2, RowOf(2));
        Harness.MouseDown(Grid, at, mbLeft, c.Shift);
        Harness.MouseMove(Grid, TPoint{at.X + c.Dx, at.Y}, c.Shift);
        // Has to be read between the move and the release, because the release ends the drag, as
        // the check after it confirms.
        EXPECT_EQ(Grid->Dragging(), c.Drags);
        Harness.MouseUp(Grid, TPoint{at.X + c.Dx, at.Y}, mbLeft, c.Shift);
        EXPECT_FALSE(Grid->Dragging());
        EXPECT_EQ(SelectedRecords(), c.Selected);
        EXPECT_EQ(Table->GetRecNo(), 2);
    }
}

// A press on another record whose move shows a box (a handler's message,
// a value the field refuses as the edit is posted, a handler of the press)
// loses its release to the box. Afterwards the pointer moves with no button
// over other records: nothing follows it, neither the current record nor a
// selection, whether the press tracked data cells or the indicator.
TEST_F(Mouse, BoxShownByAPressLeavesNoTrackingBehind)
{
    struct Case {
        const char* Name;
        TDBGridOptions Options;
        Integer PressCol; // 0: the indicator
        // Runs once the case's rows are open. The lambdas capture this and not the table or grid,
        // so they reach the objects that belong to the fixture at the time of the call.
        std::function<void()> Arm;
    };
    Integer boxes = 0; // one box: the handlers stay, quiet after it
    auto box = [&boxes] {
        // The counter goes up on every call but only the first shows a box. SelectedRecords
        // scrolls through the table while the AfterScroll handler is still attached, and without
        // this limit each of its steps would show another box.
        if (boxes++ == 0)
            Application->MessageBox("Look", "Grid", MB_OK);
    };
    const Case cases[] = {
        {"AfterScroll shows a box",
         {},
         2,
         [this, box] { Table->AfterScroll = [box](TDataSet*) { box(); }; }},
        {"AfterScroll shows a box, records selected in the indicator",
         {dgMultiSelect},
         0,
         [this, box] { Table->AfterScroll = [box](TDataSet*) { box(); }; }},
        {"the field refuses the edited value",
         {},
         2,
         [this] {
             // Typing 7 into N of record 1 leaves an edit that is not yet posted. The validator is
             // attached after the typing, so it first objects when the press on record 3 makes the
             // grid leave record 1.
             Harness.Click(Grid, Mid(3, RowOf(1)));
             Harness.Type("7");
             Table->FieldByName("N")->OnValidate = [](TField* F) {
                 if (F->GetAsInteger() == 7)
                     throw Exception("7 is taken");
             };
         }},
        {"OnMouseDown shows a box",
         {dgMultiSelect},
         2,
         [this, box] {
             Grid->OnMouseDown = [box](TObject*, TMouseButton, TShiftState, Integer, Integer) {
                 box();
             };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TearDown();
        SetUp();
        OpenNames({"A", "B", "C", "D", "E"}, c.Options);
        boxes = 0;
        // Boxes recorded by an earlier case would spoil the count of exactly one below.
        Harness.ClearMessageBoxes();
        c.Arm();
        Pause();
        Harness.MouseMove(Grid, Mid(c.PressCol, RowOf(3)));
        Harness.MouseDown(Grid, Mid(c.PressCol, RowOf(3)));
        ASSERT_EQ(Harness.GetMessageBoxes().size(), 1u);
        // The refused edit may still be pending, and SelectedRecords is about to move between
        // records; with the validator gone those moves cannot raise again.
        Table->FieldByName("N")->OnValidate = nullptr;
        // Taken after the box closed: the test does not say where the press should leave the
        // record or the marks, only that later pointer moves change neither.
        const Integer record = Table->GetRecNo();
        const std::string selected = SelectedRecords();
        // The release went to the box; the pointer moves on with no button.
        for (const Integer recNo : {4, 5, 1}) {
            const TPoint p = Mid(c.PressCol, RowOf(recNo));
            // A wParam of 0 tells the grid that no button is held. The records visited, 4, 5 and
            // 1, lie on both sides of the pressed record 3, so leftover tracking would show in
            // either direction.
            Grid->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(p.X, p.Y));
        }
        // Gives an auto-scroll timer left running by the press time to tick, which would show as a
        // changed record or selection.
        Harness.Advance(500);
        EXPECT_FALSE(Grid->GetTracking());
        EXPECT_EQ(Table->GetRecNo(), record);
        EXPECT_EQ(SelectedRecords(), selected);
        Harness.MouseUp(Grid, Mid(c.PressCol, RowOf(3)));
    }
}

// An input method starting a composition opens the current cell's editor.
TEST_F(Mouse, ACompositionOpensTheEditor)
{
    OpenNames({"A", "B"});
    ASSERT_FALSE(Grid->InplaceEditorVisible());
    // The message goes straight to the grid with no click before it, so the cell that is current
    // after opening is the one that gets the editor.
    Grid->Perform(WM_IME_STARTCOMPOSITION, 0, 0);
    EXPECT_TRUE(Grid->InplaceEditorVisible());
}

TEST_F(Mouse, TheWheelMovesOneRecordAndRowSizingStartsInTheIndicatorOnly)
{
    OpenNames({"A", "B", "C", "D", "E"});
    // One wheel notch is 120 units; a negative turn goes to the next record and a positive one
    // back, whatever cell the pointer is over.
    Harness.Wheel(Grid, Mid(1, RowOf(1)), -120);
    EXPECT_EQ(Table->GetRecNo(), 2);
    Harness.Wheel(Grid, Mid(1, RowOf(1)), 120);
    EXPECT_EQ(Table->GetRecNo(), 1);

    Grid->SetRowSizingAllowed(true);
    // Pending layout work is finished first, so the rectangles and the draw info below describe
    // the same grid.
    Harness.ProcessMessages();
    const TRect indicator = Grid->CellRect(0, RowOf(2));
    const TRect data = Grid->CellRect(1, RowOf(2));
    TGridDrawInfoEh info;
    Grid->CalcDrawInfo(info);
    // The using declaration republishes the inherited method as public, since struct members are
    // public by default, which lets the test call it.
    struct Probe : TPaintGrid {
        using TCustomDBGridEh::CalcSizingState;
    };
    auto state = [&](Integer X, Integer Y) {
        // Starts as gsNormal, so a call that finds no border to size leaves that value; the index
        // and offsets are filled for the call and then ignored.
        TGridState s = gsNormal;
        Integer index = 0, pos = 0, ofs = 0;
        static_cast<Probe*>(static_cast<TPaintGrid*>(Grid))
            ->CalcSizingState(X, Y, s, index, pos, ofs, info);
        return s;
    };
    // Both points lie on the bottom border of record 2's row and differ only in their column: over
    // the indicator it sizes the row, over a data cell it does nothing.
    EXPECT_EQ(state((indicator.Left + indicator.Right) / 2, indicator.Bottom), gsRowSizing);
    EXPECT_EQ(state((data.Left + data.Right) / 2, data.Bottom), gsNormal);
}

TEST_F(Mouse, AFrozenBordersHotZoneIsSevenPixels)
{
    OpenNames({"A", "B", "C"});
    Grid->SetFrozenCols(1);
    Harness.ProcessMessages();
    const TRect title = Grid->CellRect(1, 0);
    const Integer edge = title.Right;
    const Integer y = (title.Top + title.Bottom) / 2;
    const struct {
        Integer Dx;
        // The zone reaches 3 pixels to each side of the title's right edge, which makes 7 with the
        // edge itself; at 4 pixels it has ended.
        bool Hot;
    } cases[] = {{-4, false}, {-3, true}, {0, true}, {3, true}, {4, false}};
    for (const auto& c : cases)
        EXPECT_EQ(Grid->FrozenSizing(edge + c.Dx, y), c.Hot) << c.Dx;
    // The same horizontal position is not hot inside the first data row, so the border can be
    // grabbed in the title row but not there.
    EXPECT_FALSE(Grid->FrozenSizing(edge, Grid->CellRect(1, RowOf(1)).Top + 3))
        << "below the titles";

    // The title rectangle was read before the drag, so it still holds the old width, and pulling
    // the border 30 pixels right must add exactly 30.
    Harness.Drag(Grid, TPoint{edge, y}, TPoint{edge + 30, y}, mbLeft, {}, 3);
    EXPECT_EQ(Grid->GetColWidths(1), title.Right - title.Left + 30);
}

TEST_F(Mouse, ADoubleClickOnABorderOptimisesTheSelectedColumns)
{
    OpenNames({"A", "B", "C"}, {dgMultiSelect});
    Grid->SetOptionsEh(Grid->GetOptionsEh() + TDBGridEhOptions{dghDblClickOptimizeColWidth});
    // Wider than the short test values need, so an optimised column shows as narrower than 150 and
    // an untouched one as exactly 150.
    for (Integer i = 0; i < 3; ++i)
        Column(i)->SetWidth(150);
    Harness.ProcessMessages();
    Grid->GetSelection()->GetColumns()->Select(Column(0), false);
    Grid->GetSelection()->GetColumns()->Select(Column(1), true);
    const TRect title = Grid->CellRect(1, 0);
    // The border belongs to the first column alone, but the second is selected with it and shrinks
    // too; the third is not selected and keeps its width.
    Harness.DoubleClick(Grid, TPoint{title.Right, (title.Top + title.Bottom) / 2});
    EXPECT_LT(Column(0)->GetWidth(), 150);
    EXPECT_LT(Column(1)->GetWidth(), 150);
    EXPECT_EQ(Column(2)->GetWidth(), 150);
}

// Records dragged by their indicator land through the dataset's features.
class RowMoving : public Mouse {
protected:
    // The registration tells the grid how to move records of this dataset class; without one, its
    // default route moves nothing.
    void SetUp() override
    {
        Mouse::SetUp();
        RegisterDatasetFeaturesEh(TDatasetFeaturesEh::StaticClass(), TMemoryDataSet::StaticClass());
    }
    // Undoes the registration before the base fixture goes, so later tests do not find features
    // they did not ask for.
    void TearDown() override
    {
        UnregisterDatasetFeaturesEh(TMemoryDataSet::StaticClass());
        Mouse::TearDown();
    }
    // Reads one mark per record from record 1 until the string ends, so it must not be longer than
    // the table; records beyond a short string keep their marks. It finishes on the first record,
    // which RowOf relies on being at the top.
    void Select(const char* Marks)
    {
        for (Integer r = 1; Marks[r - 1]; ++r) {
            Table->SetRecNo(r);
            Grid->GetRowBookmarks()->SetCurrentRowSelected(Marks[r - 1] == 'x');
        }
        Table->First();
    }
};

TEST_F(RowMoving, SelectedRecordsMoveTogetherAndTheStartRowMovesNothing)
{
    OpenNames({"A", "B", "C", "D", "E"}, {dgMultiSelect});
    Grid->SetOptionsEh(Grid->GetOptionsEh() + TDBGridEhOptions{dghRecordMoving});
    Select(".x.x.");
    // A press on a selected record enters the moving state at once and shows the marker, before
    // any pointer movement. Released on its own row, it leaves the order as it was.
    Harness.MouseDown(Grid, Mid(0, RowOf(2)));
    EXPECT_EQ(Grid->GetGridStateEh(), dgsRowMoving);
    EXPECT_TRUE(Grid->GetMoveMarkerVisible());
    Harness.MouseUp(Grid, Mid(0, RowOf(2)));
    EXPECT_EQ(Order(), "ABCDE");
    EXPECT_FALSE(Grid->GetMoveMarkerVisible());

    Pause();
    // B and D travel together although only B is dragged. Without them A, C, E remain, and the
    // pair lands after C, the record at the target row, giving ACBDE.
    Harness.Drag(Grid, Mid(0, RowOf(2)), Mid(0, RowOf(3)), mbLeft, {}, 2);
    EXPECT_EQ(Order(), "ACBDE");
    EXPECT_EQ(Grid->GetGridStateEh(), dgsNormal);

    // An unselected record starts a selection instead.
    Pause();
    Harness.Drag(Grid, Mid(0, RowOf(1)), Mid(0, RowOf(5)), mbLeft, {}, 2);
    EXPECT_EQ(Order(), "ACBDE");
}

TEST_F(RowMoving, BelowTheDataAreaEachTickScrollsOneRecord)
{
    OpenRows({});
    // The letters repeat after 26 rows, so N, running from 0 to 39, is what identifies a record.
    // The table must be longer than the view, or nothing could scroll.
    for (Integer i = 0; i < 40; ++i)
        Table->AppendRecord({String(1, char('a' + i % 26)), String("c"), i});
    Table->First();
    Grid->SetOptions(Grid->GetOptions() + TDBGridOptions{dgMultiSelect});
    Grid->SetOptionsEh(Grid->GetOptionsEh() + TDBGridEhOptions{dghRecordMoving});
    Show();
    Select("x");
    Harness.MouseDown(Grid, Mid(0, RowOf(1)));
    const Integer below = Grid->DataRect().Bottom + 20;
    Harness.MouseMove(Grid, TPoint{Mid(0, 1).X, below});
    // Read after the pointer went below the data but before any time passes, so the later
    // difference counts timer ticks alone.
    const Integer top = Grid->DataRowToRecNo(0);
    // Each advance of 60 lets one tick through, and two ticks bring the top row two records
    // further.
    Harness.Advance(60);
    Harness.Advance(60);
    EXPECT_EQ(Grid->DataRowToRecNo(0), top + 2);
    TGridDrawInfoEh info;
    Grid->CalcDrawInfo(info);
    // The pointer is below the rows, so the target stays at the last fully visible row and the
    // marker remains in view while the records scroll.
    EXPECT_EQ(Grid->GetMoveTargetRow(), info.Vert.LastFullCell);
    EXPECT_TRUE(Grid->GetMoveMarkerVisible());
    // Escape cancels while the button is still down; the release that follows must not complete
    // the move, so record 0 stays first.
    Harness.Key(VK_ESCAPE);
    EXPECT_EQ(Grid->GetGridStateEh(), dgsNormal);
    EXPECT_FALSE(Grid->GetMoveMarkerVisible());
    Harness.MouseUp(Grid, TPoint{Mid(0, 1).X, below});
    EXPECT_EQ(Table->FieldByName("N")->GetAsInteger() >= 0, true);
    Table->First();
    EXPECT_EQ(Table->FieldByName("N")->GetAsInteger(), 0) << "cancelled: nothing moved";
}

TEST_F(Mouse, SelectingBeyondTheDataAreaSpeedsTheTimerAndInsideStopsIt)
{
    OpenRows({});
    for (Integer i = 0; i < 40; ++i)
        Table->AppendRecord({String("r"), String("c"), i});
    Table->First();
    Grid->SetOptions(Grid->GetOptions() + TDBGridOptions{dgMultiSelect});
    Show();
    const Integer bottom = Grid->DataRect().Bottom;
    const Integer x = Mid(1, 1).X; // inside the data area sideways
    Harness.MouseDown(Grid, Mid(0, RowOf(1)));
    const struct {
        // The interval drops by 15 for each pixel beyond the edge: 185 at the bottom, 170 one
        // pixel lower. At 13 pixels 185 - 195 would be negative, so it stays at 0, which still
        // counts as running; -1 means stopped. The bottom coordinate itself is already outside.
        Integer Y;
        Integer Interval; // -1: stopped
    } cases[] = {{bottom, 185}, {bottom + 1, 170}, {bottom + 13, 0}, {bottom + 40, 0},
                 {bottom - 30, -1}};
    for (const auto& c : cases) {
        // One press made in the indicator lasts through all the cases, so the final move back
        // inside has a running timer to stop.
        Harness.MouseMove(Grid, TPoint{x, c.Y}, {ssLeft});
        EXPECT_EQ(Grid->GetTimerInterval(), c.Interval) << c.Y - bottom;
        EXPECT_EQ(Grid->GetTimerActive(), c.Interval >= 0) << c.Y - bottom;
    }
    Harness.MouseUp(Grid, TPoint{x, bottom - 30});
}

namespace {
using MouseRealDisplayTest = Mouse;
} // namespace

// A right-button drag on a title with real input moves the column as a left
// drag does and clicks no title button; it ends at its own release, and a
// pointer moved afterwards with no button held moves nothing.
TEST_F(MouseRealDisplayTest, ARightDragOnATitleMovesTheColumnUntilItsRelease)
{
    STATION_REQUIRE_REAL_DISPLAY();
    OpenNames({"A", "B", "C"});
    Column(0)->GetTitle()->SetTitleButton(true);
    Integer clicks = 0;
    Grid->OnTitleBtnClick = [&](TObject*, Integer, TColumnEh*) { ++clicks; };
    // Fits the form to the grid, so the comparison of the screen with the form at the end covers
    // the grid and little else.
    Form->SetClientWidth(Grid->GetWidth());
    Form->SetClientHeight(Grid->GetHeight());
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    const TPoint from = Mid(1, 0);
    // The release lies 20 pixels beyond the middle of the second title, and the first two columns
    // change places while the title button stays silent.
    display.Drag(Grid, from, {Mid(2, 0).X + 20, from.Y}, mbRight, 4);
    EXPECT_EQ(Column(0)->GetFieldName(), "CODE");
    EXPECT_EQ(Column(1)->GetFieldName(), "NAME");
    EXPECT_EQ(clicks, 0) << "the title button clicked";
    // Visits two titles and a cell below them with no button held; pumping after each move gives a
    // drag left active the chance to act before the order is read again.
    for (const TPoint p : {Mid(1, 0), Mid(3, 0), Mid(1, 2)}) {
        display.MouseMove(Grid, p);
        display.Pump(100);
    }
    EXPECT_EQ(Column(0)->GetFieldName(), "CODE") << "a pointer with no button moved a column";
    EXPECT_EQ(display.ScreenDifference(Form), 0) << "the screen shows the grid as drawn";
    display.SaveScreen(ScreenshotPath());
}
