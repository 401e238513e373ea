// Rows and the vertical bar following the dataset.

#include "DBGridTestSupport.h"

#include "../../platform/db/DataSetTestSupport.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/WinUser.h"

// Checks that the grid's rows, buffer and vertical bar follow the dataset as it is opened,
// scrolled, edited and closed. The tests open a table, attach it through the source, call Show to
// fix the surroundings, and then compare the window's scroll data and the link's active record
// with the dataset's position. Counters for whole repaints and layouts show how much work a change
// caused; they are reset just before the step they measure.
class RowModel : public TDBGridFixture {
protected:
    // Removing the border and the horizontal bar keeps them from taking space from the rows. The
    // messages are run so that pending layouts are finished before anything is measured.
    void Show()
    {
        Grid->SetBorderStyle(bsNone);
        Grid->GetHorzScrollBar()->SetVisible(false);
        Form->Show();
        Harness.ProcessMessages();
    }
    SCROLLINFO Bar()
    {
        SCROLLINFO info{};
        info.fMask = SIF_ALL;
        GetScrollInfo(Grid->GetHandle(), SB_VERT, &info);
        return info;
    }
};

TEST_F(RowModel, BufferFollowsTheClientHeight)
{
    OpenTable(2, {}, 50);
    Grid->SetDataSource(Source);
    Show();
    Grid->SetClientHeight(200);
    struct Case {
        Integer Footers, Buffer;
    };
    // The figures agree with a one-pixel line under each row: the title takes 21 of the 200
    // pixels, and the remaining 179 hold 9 whole rows of 18. Two footers take 36 more, and 143
    // pixels hold 7.
    for (Case c : {Case{0, 9}, Case{2, 7}}) {
        Grid->SetFooterRowCount(c.Footers);
        Grid->SetDefaultRowHeight(17);
        // Row 0 is the title. Its height is set after the default height, so that its own value is
        // the last one applied.
        Grid->SetRowHeights(0, 20);
        Grid->UpdateRowCount();
        EXPECT_EQ(Grid->GetDataLink()->GetBufferCount(), c.Buffer) << c.Footers;
        EXPECT_EQ(Grid->TCustomGridEh::GetContraRowCount(), c.Footers);
        EXPECT_EQ(Grid->DataRowCount(), c.Buffer);
    }
    // An empty dataset keeps one empty row.
    Table->EmptyDataSet();
    EXPECT_EQ(Grid->DataRowCount(), 1);
}

TEST_F(RowModel, UnnumberedDatasetHasAFiveStepBar)
{
    // The replacement table and the source's link to it are in place before OpenTable, so it is
    // this dataset that gets opened.
    Table = new TUnnumberedDataSet(Form);
    Source->SetDataSet(Table);
    OpenTable(2, {}, 100);
    Grid->SetDataSource(Source);
    Show();
    std::vector<int> positions;
    Table->First();
    positions.push_back(Bar().nPos);
    Table->MoveBy(40);
    positions.push_back(Bar().nPos);
    Table->Last();
    positions.push_back(Bar().nPos);
    // Without record numbers the bar knows the start (0), the end (4) and one place between them
    // (2), where record 41 of 100 lands.
    EXPECT_EQ(positions, (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(Bar().nMax, 4);
}

TEST_F(RowModel, NumberedBarShowsTheRecordAndKeepsItWhileInserting)
{
    OpenTable(2, {}, 100);
    Grid->SetDataSource(Source);
    Show();
    Table->MoveBy(30);
    Harness.ProcessMessages();
    SCROLLINFO bar = Bar();
    EXPECT_EQ(bar.nPos, 31);
    EXPECT_EQ(bar.nMin, 1);
    // The extra page - 1 lets the thumb reach record 100, because a bar's highest position is nMax
    // - nPage + 1.
    EXPECT_EQ(bar.nMax, 100 + static_cast<int>(bar.nPage) - 1);
    // A record being inserted is not posted yet, and the bar has to stay at 31 meanwhile.
    Table->Insert();
    EXPECT_EQ(Bar().nPos, 31);
    Table->Cancel();
}

TEST_F(RowModel, JumpPastAScreenfulRepaintsEverything)
{
    OpenTable(2, {}, 200);
    Grid->SetDataSource(Source);
    Show();
    Integer visible = Grid->VisibleDataRowCount();
    ASSERT_GT(visible, 2);
    // With 10 visible rows the moves go to record 10, the last row shown, then to 11 and 12 by
    // scrolling one row each, and finally to 27, more than a screenful away.
    Table->MoveBy(visible - 1); // still inside the window
    Table->MoveBy(1);           // one row: pixels move
    Harness.ProcessMessages();
    // Reset after the messages are run, so that repaints left from earlier moves are not counted.
    Grid->WholeRepaints = 0;
    Table->MoveBy(1);
    EXPECT_EQ(Grid->WholeRepaints, 0);
    Table->MoveBy(visible + 5);
    EXPECT_GE(Grid->WholeRepaints, 1);
    EXPECT_EQ(Grid->TCustomGridEh::GetRow() - Grid->GetTitleOffset(),
              Grid->GetDataLink()->GetActiveRecord());
}

TEST_F(RowModel, ScrollBarVisibilityAndExternalBar)
{
    TDBGridEhScrollBar* vert = Grid->GetVertScrollBar();
    // Visible is a short form of the mode: false gives never, and true gives automatic, not
    // always.
    vert->SetVisible(false);
    EXPECT_EQ(vert->GetVisibleMode(), sbNeverShowEh);
    vert->SetVisible(true);
    EXPECT_EQ(vert->GetVisibleMode(), sbAutoShowEh);

    OpenTable(2, {}, 100);
    Grid->SetDataSource(Source);
    auto* external = new TScrollBar(Form);
    external->SetKind(sbVertical);
    external->SetParent(Form);
    vert->SetExtScrollBar(external);
    Show();
    Table->MoveBy(10);
    EXPECT_EQ(external->GetPosition(), 11);
    EXPECT_EQ(external->GetMin(), 1);
    // The external bar uses the same scale as the window's own, with the number of visible data
    // rows as its page.
    EXPECT_EQ(external->GetMax(), 100 + Grid->VisibleDataRowCount() - 1);
    EXPECT_EQ(Bar().nMax, Bar().nMin); // the window's own bar has nothing
    // The grid has to forget a bar that is freed, or it would keep a pointer to a destroyed
    // control.
    delete external;
    EXPECT_EQ(vert->GetExtScrollBar(), nullptr);
}

TEST_F(RowModel, ExternalHorizontalBarHasAFixedScale)
{
    auto* external = new TScrollBar(Form);
    external->SetParent(Form);
    Grid->GetHorzScrollBar()->SetExtScrollBar(external);
    // Three columns of 40 need only 120 pixels, so there is nothing to scroll; the 30 columns of
    // 80 added later bring 2400 more.
    for (Integer i = 0; i < 3; ++i)
        Grid->GetColumns()->Add()->SetWidth(40);
    Show();
    Grid->UpdateHorzExtScrollBar();
    EXPECT_EQ(external->GetMax(), 0); // everything fits
    for (Integer i = 0; i < 30; ++i)
        Grid->GetColumns()->Add()->SetWidth(80);
    Grid->UpdateHorzExtScrollBar();
    EXPECT_EQ(external->GetMin(), 0);
    // The range is 0 to 127 and not a number of pixels or columns, so the position is a share of
    // the scrollable width.
    EXPECT_EQ(external->GetMax(), 127);
    EXPECT_EQ(external->GetPosition(), 0);
    EXPECT_EQ(Grid->GetScrollBars(), ssNone); // the window's own bar gives way
}

// The link's notifications and the layouts they cause, from open to close.
TEST_F(RowModel, NotificationsAndLayoutsThroughALifecycle)
{
    for (Integer i = 1; i <= 2; ++i)
        Table->GetFieldDefs()->Add("F" + IntToStr(i), ftInteger);
    Grid->SetDataSource(Source);
    Show();
    // A second link on the same source logs the notifications. The log only explains a failure;
    // the checks themselves use the layout count.
    TRecordingLink recording;
    recording.SetDataSource(Source);
    Grid->Layouts = 0;
    struct Step {
        const char* Name;
        std::function<void()> Run;
        Integer Layouts;
    };
    // The steps share one table and depend on their order: post needs the edit before it, and
    // cancel needs the insert.
    std::vector<Step> steps = {
        {"open", [&] { Table->Open(); }, 1},
        {"fill",
         [&] {
             for (Integer r = 1; r <= 60; ++r)
                 Table->AppendRecord({r, r * 2});
             Table->First();
         },
         0},
        {"scroll within", [&] { Table->MoveBy(2); }, 0},
        {"scroll beyond", [&] { Table->MoveBy(40); }, 0},
        {"edit", [&] { Table->Edit(); }, 0},
        {"post",
         [&] {
             Table->FieldByName("F2")->SetAsInteger(7);
             Table->Post();
         },
         0},
        {"insert", [&] { Table->Insert(); }, 0},
        {"cancel", [&] { Table->Cancel(); }, 0},
        {"delete", [&] { Table->Delete(); }, 0},
        // The default fields freed on close ask for one deferred layout more.
        {"close", [&] { Table->Close(); }, 2},
    };
    for (const Step& step : steps) {
        Grid->Layouts = 0;
        // Takes and drops what was logged earlier, so that a failure message shows only this
        // step's notifications.
        recording.Take();
        step.Run();
        // Deferred layouts arrive as messages, so they have to run before the count is compared;
        // the second layout of close would otherwise be missed.
        Harness.ProcessMessages();
        EXPECT_EQ(Grid->Layouts, step.Layouts) << step.Name << ": " << recording.Take();
        // After close there is no active record to compare the grid's row with.
        if (Table->GetActive()) {
            EXPECT_EQ(Grid->TCustomGridEh::GetRow() - Grid->GetTitleOffset(),
                      Grid->GetDataLink()->GetActiveRecord())
                << step.Name;
        }
    }
    // A closed dataset leaves one row, just as an empty one does.
    EXPECT_EQ(Grid->DataRowCount(), 1);
    recording.SetDataSource(nullptr);
}
