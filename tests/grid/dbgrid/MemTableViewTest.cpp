// The memory-table view (flat and tree) over a test-only dataset that
// offers the view interface, and the external bars passing their scroll
// notices on.

#include "PaintMemTable.h"

#include "platform/controls/StdCtrls.h"
#include "platform/controls/WinUser.h"

#include <cstdlib>
#include <filesystem>

// The view's test dataset, shared with the painting tests.
using TViewMemTable = TPaintMemTable;

class MemTableView : public TDBGridFixture {
protected:
    void SetUp() override
    {
        TDBGridFixture::SetUp();
        View = new TViewMemTable(Form);
        Source->SetDataSet(View);
    }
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
    void VScroll(Integer Code, Integer Pos = 0)
    {
        Grid->Perform(WM_VSCROLL, MAKEWPARAM(static_cast<Word>(Code), static_cast<Word>(Pos)), 0);
    }
    Integer LastFullRow()
    {
        TGridDrawInfoEh info;
        Grid->CalcDrawInfo(info);
        return info.Vert.LastFullCell;
    }
    Integer ViewRow() { return Grid->TCustomGridEh::GetRow() - Grid->GetTitleOffset(); }

    TViewMemTable* View = nullptr;
};

TEST_F(MemTableView, FlatViewFetchesWhatFillsTheClientAndFollowsTheRecord)
{
    View->Fill(std::vector<Integer>(200, 0));
    View->Fetched = 3;
    Grid->SetDataSource(Source);
    Show();
    ASSERT_EQ(Grid->GetMemTable(), static_cast<IMemTableEh*>(View));
    // The view was asked for the rows that fill the client, plus one.
    Integer rows = Grid->DataRowCount();
    EXPECT_EQ(rows, View->Fetched);
    EXPECT_LT(rows, 40);
    EXPECT_GT(LastFullRow(), 3);
    EXPECT_LE(LastFullRow(), Grid->TCustomGridEh::GetRowCount() - 1);
    // Rows are the view's records, not a buffer window.
    EXPECT_EQ(Grid->GetDataLink()->GetBufferCount(), 1);
    View->MoveBy(25);
    EXPECT_EQ(ViewRow(), 25);
    EXPECT_EQ(Grid->DataRowToRecNo(25), 26);
    EXPECT_TRUE(Grid->IsCurrentRow(25));
    EXPECT_EQ(Grid->InstantReadRecordCount(), View->GetViewRecordCount());
    // The last row fully in view asks for one more record.
    Integer calls = View->FetchCalls;
    VScroll(SB_BOTTOM);
    EXPECT_GT(View->FetchCalls, calls);
}

TEST_F(MemTableView, VerticalBarMovesTheTopRow)
{
    View->Fill(std::vector<Integer>(100, 0));
    View->Fetched = 100;
    Grid->SetDataSource(Source);
    Show();
    Integer fixed = Grid->GetFixedRows();
    auto top = [&] { return Grid->GetTopRow(); };
    SCROLLINFO bar = Bar();
    EXPECT_EQ(bar.nMin, 1);
    EXPECT_EQ(bar.nMax, 100);
    EXPECT_EQ(static_cast<Integer>(bar.nPage), LastFullRow() - top() + 1);
    EXPECT_EQ(bar.nPos, 1);

    VScroll(SB_LINEDOWN);
    EXPECT_EQ(top(), fixed + 1);
    EXPECT_EQ(Bar().nPos, 2);
    VScroll(SB_PAGEDOWN);
    Integer afterPage = top();
    EXPECT_GT(afterPage, fixed + 5);
    VScroll(SB_PAGEUP);
    EXPECT_EQ(top(), fixed + 1);
    VScroll(SB_LINEUP);
    EXPECT_EQ(top(), fixed);

    // Dragging the thumb moves the rows only with Tracking; releasing it
    // always does.
    SetScrollPos(Grid->GetHandle(), SB_VERT, 30, false);
    VScroll(SB_THUMBTRACK, 30);
    EXPECT_EQ(top(), fixed);
    Grid->GetVertScrollBar()->SetTracking(true);
    SetScrollPos(Grid->GetHandle(), SB_VERT, 30, false);
    VScroll(SB_THUMBTRACK, 30);
    EXPECT_EQ(top(), fixed + 29);
    Grid->GetVertScrollBar()->SetTracking(false);
    SetScrollPos(Grid->GetHandle(), SB_VERT, 12, false);
    VScroll(SB_THUMBPOSITION, 12);
    EXPECT_EQ(top(), fixed + 11);

    // The largest useful top row, asked without scrolling.
    VScroll(SB_BOTTOM);
    Integer bottom = top();
    VScroll(SB_TOP);
    EXPECT_EQ(Grid->SafeMoveTop(Grid->TCustomGridEh::GetRowCount() + 10, true), bottom);
    EXPECT_EQ(top(), fixed);
    EXPECT_EQ(LastFullRow() >= Grid->TCustomGridEh::GetRowCount() - 1, false);
}

TEST_F(MemTableView, TreeViewShowsExpandedNodesAndReadsRowsInPlace)
{
    // 1 (2, 3 (4)), 5 (6), 7
    View->Tree = true;
    View->Fill({0, 1, 1, 2, 0, 1, 0});
    View->Fetched = 100;
    Grid->SetDataSource(Source);
    Show();
    EXPECT_TRUE(View->GetIsTreeView());
    EXPECT_EQ(Grid->DataRowCount(), 3); // the roots 1, 5, 7
    View->SetTreeNodeExpanded(0, true);
    EXPECT_EQ(Grid->DataRowCount(), 5); // 1, 2, 3, 5, 7
    Integer current = View->SetTreeNodeExpanded(2, true);
    EXPECT_EQ(current, 3);
    EXPECT_EQ(Grid->DataRowCount(), 6);
    Harness.ProcessMessages();
    const char* dir = std::getenv("STATION_PICTURES");
    Harness.SaveCapture(Grid,
                        (std::filesystem::path(dir ? dir : std::filesystem::temp_directory_path()) /
                         "dbgrid-memtable-tree.png")
                            .string());

    // Reading a row other than the current one leaves the dataset alone.
    View->SetRecNo(2);
    EXPECT_EQ(ViewRow(), 1);
    Grid->InstantReadRecordEnter(3);
    EXPECT_EQ(View->ReadId(), 4);
    EXPECT_EQ(View->GetTreeNodeLevel(), 2);
    EXPECT_EQ(View->GetNextTreeNodeLevel(), 0);
    Grid->InstantReadRecordLeave();
    EXPECT_EQ(View->ReadId(), 2);
    EXPECT_EQ(View->GetRecNo(), 2);

    // Collapsing the node of the current record keeps the row on it.
    View->SetRecNo(1);
    View->SetTreeNodeExpanded(0, false);
    EXPECT_EQ(Grid->DataRowCount(), 3);
    EXPECT_EQ(ViewRow(), 0);
}

TEST_F(MemTableView, DatasetWithoutTheViewLeavesIt)
{
    View->Fill(std::vector<Integer>(10, 0));
    Grid->SetDataSource(Source);
    Show();
    ASSERT_TRUE(Grid->ViewScroll());
    OpenTable(2, {}, 30);
    Grid->Layouts = 0;
    Source->SetDataSet(Table);
    EXPECT_FALSE(Grid->ViewScroll());
    EXPECT_GE(Grid->Layouts, 1);
    EXPECT_GT(Grid->GetDataLink()->GetBufferCount(), 1);
    Source->SetDataSet(View);
    EXPECT_TRUE(Grid->ViewScroll());
    delete View;
    EXPECT_FALSE(Grid->ViewScroll());
}

// ---- External bars ----------------------------------------------------------------------------

TEST_F(MemTableView, ExternalBarsPassTheirScrollNoticesOn)
{
    Source->SetDataSet(Table);
    OpenTable(2, {}, 100);
    for (Integer i = 0; i < 30; ++i)
        Grid->GetColumns()->Add()->SetWidth(80);
    Grid->SetDataSource(Source);
    auto* vert = new TScrollBar(Form);
    static_cast<TComponent*>(vert)->SetName("VertBar");
    vert->SetKind(sbVertical);
    vert->SetParent(Form);
    auto* horz = new TScrollBar(Form);
    horz->SetParent(Form);
    Grid->GetVertScrollBar()->SetExtScrollBar(vert);
    Grid->GetHorzScrollBar()->SetExtScrollBar(horz);
    Show();

    // The bars' reflected notices: the dataset goes to the record below the
    // last one shown, and the columns move.
    Integer shown = Grid->GetDataLink()->GetRecordCount();
    vert->Perform(CN_BASE + WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0),
                  reinterpret_cast<LPARAM>(vert->GetHandle()));
    EXPECT_EQ(Table->GetRecNo(), shown + 1);
    Integer left = Grid->GetLeftCol();
    horz->Perform(CN_BASE + WM_HSCROLL, MAKEWPARAM(SB_LINEDOWN, 0),
                  reinterpret_cast<LPARAM>(horz->GetHandle()));
    EXPECT_EQ(Grid->GetLeftCol(), left + 1);
    EXPECT_GT(horz->GetPosition(), 0);

    // A bar already redirected by another control is refused.
    auto* other = new TDBGridEh(Form);
    other->SetParent(Form);
    try {
        other->GetVertScrollBar()->SetExtScrollBar(vert);
        ADD_FAILURE() << "attached twice";
    } catch (const Exception& e) {
        EXPECT_EQ(e.GetMessage(), "Possible VertBar already attached to the other control.");
    }
    EXPECT_EQ(other->GetVertScrollBar()->GetExtScrollBar(), nullptr);
    EXPECT_EQ(Grid->GetVertScrollBar()->GetExtScrollBar(), vert);

    // Let go, the bar has its own window procedure again and scrolls alone.
    Grid->GetVertScrollBar()->SetExtScrollBar(nullptr);
    other->GetVertScrollBar()->SetExtScrollBar(vert);
    EXPECT_EQ(other->GetVertScrollBar()->GetExtScrollBar(), vert);
    delete other;
    EXPECT_TRUE(vert->GetWindowProc() == TWndMethod(vert, &TControl::WndProc));
    vert->Perform(CN_BASE + WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0),
                  reinterpret_cast<LPARAM>(vert->GetHandle()));
    EXPECT_EQ(Table->GetRecNo(), shown + 1);
}

// The wheel over a memory-table view: its events first (each only for its
// own direction; Handled ends it), then rows scroll by one or, with Ctrl,
// by a page; with Shift the record moves instead.
TEST_F(MemTableView, TheWheelAsksItsEventsThenScrollsTheView)
{
    View->Fill(std::vector<Integer>(200, 0));
    View->Fetched = 40;
    Grid->SetDataSource(Source);
    Show();
    const Integer page = Grid->GetVisibleRowCount();
    ASSERT_GT(page, 3);
    Integer ups = 0;
    bool handle = false;
    Grid->OnMouseWheelUp = [&](TObject*, TShiftState, TPoint, bool& Handled) {
        ++ups;
        Handled = handle;
    };
    struct TCase {
        const char* Name;
        Integer Delta;
        TShiftState Shift;
        bool Handle;
        Integer TopBy, RecordBy, Ups;
    };
    const TCase cases[] = {
        {"down scrolls a row", -120, {}, false, 1, 0, 0},
        {"ctrl+down scrolls a page", -120, {ssCtrl}, false, page, 0, 0},
        {"up asks its event, then scrolls", 120, {}, false, -1, 0, 1},
        {"up handled by its event", 120, {}, true, 0, 0, 1},
        {"shift+down moves the record", -120, {ssShift}, false, 0, 1, 0},
        {"ctrl+shift+down moves it a page", -120, {ssShift, ssCtrl}, false, 0, page, 0},
    };
    const TPoint at = {40, Grid->CellRect(1, Grid->GetTitleOffset() + 2).Top + 4};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Grid->SetTopRow(Grid->GetFixedRows() + 20);
        View->SetRecNo(30);
        Harness.ProcessMessages();
        const Integer top = Grid->GetTopRow(), record = View->GetRecNo();
        ups = 0;
        handle = c.Handle;
        Harness.Wheel(Grid, at, c.Delta, c.Shift);
        EXPECT_EQ(Grid->GetTopRow() - top, c.TopBy);
        EXPECT_EQ(View->GetRecNo() - record, c.RecordBy);
        EXPECT_EQ(ups, c.Ups);
    }
}
