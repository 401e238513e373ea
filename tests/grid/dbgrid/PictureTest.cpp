// The grid over a SQLite file of the station's shape (SN, Time, C1 .. C64),
// drawn by a test-only cell painter (captions, display texts, footers):
// PNG pictures offscreen, and the grid on the real display.

#include "DBGridTestSupport.h"
#include "StationFileSupport.h"

#include "grid/DBGridEh/TextOutput.h"
#include "platform/classes/StreamingText.h"
#include "platform/controls/WinUser.h"
#include "platform/db/ADODB.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

// Fills a temporary SQLite file with station-like records and checks the grid over it through a
// test painter. The fixture builds a form with table, source and grid on that file; DrawCell then
// turns the grid's columns, title tree, footers and data link into drawn text. The tests compare
// the scroll bar and footers with the known rows, follow when the record count becomes ready, and
// save pictures. Painting with UpdateWindow and running the queue with ProcessMessages are
// separate steps, and the counting tests depend on that difference. The form must be deleted
// before the file is removed.
constexpr int StationRows = 10000;

// Odd SNs hold a time and measured values, even SNs the word Result and judgements. Only C1 to C60
// are filled, so C61 to C64 stay NULL in each record.
std::string MakeStationFile()
{
    std::string file;
    sqlite3* db = CreateStationFile("dbgrid-station", file);
    // The column list and the placeholders grow together: SN is parameter 1, Time is 2, and
    // channel c is 2 + c, so C1 binds to 3 and C60 to 62.
    std::string insert = "INSERT INTO DataTab (SN, [Time]";
    std::string values = "?, ?";
    for (int c = 1; c <= 60; ++c) {
        insert += ", C" + std::to_string(c);
        values += ", ?";
    }
    insert += ") VALUES (" + values + ")";
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, insert.c_str(), -1, &stmt, nullptr);
    for (int sn = 1; sn <= StationRows; ++sn) {
        sqlite3_bind_int(stmt, 1, sn);
        const std::string time = sn % 2 == 0 ? "Result" : "2024-3-5  14:02:11";
        sqlite3_bind_text(stmt, 2, time.c_str(), -1, SQLITE_TRANSIENT);
        // For SN 1001, C5 gets "2.001" (5 % 3, then 1001 % 1000 padded to three digits). For SN 6,
        // C7 gets "N+" and C1 gets "OK".
        for (int c = 1; c <= 60; ++c) {
            char text[16];
            if (sn % 2 == 0)
                std::snprintf(text, sizeof text, "%s", c % 7 == 0 ? "N+" : "OK");
            else
                std::snprintf(text, sizeof text, "%d.%03d", c % 3, sn % 1000);
            // SQLITE_TRANSIENT makes SQLite copy the text at once, which is needed because the
            // buffer is gone before the statement is stepped.
            sqlite3_bind_text(stmt, 2 + c, text, -1, SQLITE_TRANSIENT);
        }
        sqlite3_step(stmt);
        // Reset makes the statement ready to run again but keeps its bindings, so every parameter
        // is bound anew for the next record.
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    CommitStationFile(db);
    return file;
}

// Paints what the grid knows: group and leaf captions in the title row,
// display texts of the records, footer values.
class TPictureGrid : public TDBGridEh {
    STATION_CLASS(TPictureGrid, TDBGridEh)

public:
    using TDBGridEh::TDBGridEh;

protected:
    // Sorts a cell into one of four kinds, in this order: outside the data columns, footer, title,
    // record. The footer test has to precede the record code, since footer rows would otherwise be
    // taken for buffer rows.
    void DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) override
    {
        TCanvas* canvas = GetCanvas();
        const Integer dataCol = RawToDataColumn(ACol);
        // Footer rows are numbered on from the base class's row count, so the first footer row is
        // the one equal to that count.
        const bool footer = ARow >= TCustomGridEh::GetRowCount();
        canvas->GetFont()->Assign(GetFont());
        // A cell with no data column behind it, such as the indicator, gets the fixed colour and,
        // on the current record's row, a ">" mark.
        if (dataCol < 0 || dataCol >= GetColumns()->GetCount()) {
            canvas->GetBrush()->SetColor(GetFixedColor());
            canvas->FillRect(ARect);
            if (ARow - GetTitleOffset() == GetDataLink()->GetActiveRecord() && !footer)
                WriteTextEh(canvas, ARect, false, 2, 1, ">", taLeftJustify, tlTop, false, false,
                            0, 0, false);
            return;
        }
        TColumnEh* column = GetColumns()->GetColumn(dataCol);
        if (footer) {
            canvas->GetBrush()->SetColor(GetFooterColor());
            canvas->GetFont()->Assign(GetFooterFont());
            DefaultDrawFooterCell(ARect, dataCol, ARow - TCustomGridEh::GetRowCount(), column,
                                  AState);
            return;
        }
        if (ARow < GetTitleOffset()) {
            DrawTitle(ARect, dataCol, column);
            return;
        }
        canvas->GetBrush()->SetColor(AState.Contains(gdSelected) ? clHighlight : column->GetColor());
        canvas->GetFont()->SetColor(AState.Contains(gdSelected) ? clHighlightText : clWindowText);
        String text;
        // Rows below the last buffered record keep an empty text but are still painted, so their
        // background is filled.
        if (GetDataLink()->GetActive() && ARow - GetTitleOffset() < GetDataLink()->GetRecordCount()) {
            // A field reads the link's active record, so the link is moved to the row being drawn
            // and then put back. With one title row, grid row 4 reads buffer record 3. Without the
            // restore, painting would change which record the grid treats as current.
            const Integer saved = GetDataLink()->GetActiveRecord();
            GetDataLink()->SetActiveRecord(ARow - GetTitleOffset());
            if (TField* field = column->GetField())
                text = field->GetDisplayText();
            GetDataLink()->SetActiveRecord(saved);
        }
        WriteTextEh(canvas, ARect, true, 2, 1, text, column->GetAlignment(), tlCenter, false, true,
                    0, 0, false);
    }

private:
    void DrawTitle(const TRect& ARect, Integer DataCol, TColumnEh* Column)
    {
        TCanvas* canvas = GetCanvas();
        canvas->GetFont()->Assign(Column->GetTitle()->GetFont());
        canvas->GetBrush()->SetColor(GetFixedColor());
        // Without multi-titles the caption is drawn as it stands, and the title tree is not
        // consulted.
        if (!GetUseMultiTitle()) {
            WriteTextEh(canvas, ARect, true, 2, 2, Column->GetTitle()->GetCaption(), taLeftJustify,
                        tlCenter, false, true, 0, 0, false);
            return;
        }
        THeadTreeNode* leaf = GetLeafColumns()[static_cast<std::size_t>(DataCol)].Node;
        TRect band = ARect;
        // The leaf's own caption takes the lowest NodeHeight pixels of the title cell; a cell from
        // 0 to 40 with a node height of 20 gives a band from 20 to 40.
        band.Top = ARect.Bottom - leaf->NodeHeight;
        // A parent that is the tree's root means the column has no group, and the leaf's band then
        // takes the full height of the cell.
        if (leaf->ParentNode && leaf->ParentNode != GetHeadTree()) {
            THeadTreeNode* group = leaf->ParentNode;
            // Only the group's first leaf draws the group caption, in a rectangle as wide as the
            // whole group. Its siblings leave that area alone, or they would paint over the
            // caption.
            if (group->FirstChild == leaf) {
                TRect top(ARect.Left, ARect.Top, ARect.Left + group->NodeWidth, band.Top);
                WriteTextEh(canvas, top, true, 4, 2, group->Caption, taLeftJustify, tlCenter, false,
                            true, 0, 0, false);
                // A line on the last pixel row of the group's area separates it from the leaf
                // captions below.
                canvas->GetPen()->SetColor(clGray);
                canvas->MoveTo(top.Left, top.Bottom - 1);
                canvas->LineTo(top.Right, top.Bottom - 1);
            }
        } else
            band.Top = ARect.Top;
        WriteTextEh(canvas, band, true, 2, 2, leaf->Caption, taCenter, tlCenter, false, true, 0, 0,
                    false);
    }
};

class StationPicture : public ::testing::Test {
protected:
    void SetUp() override
    {
        File = MakeStationFile();
        Form = new TForm(nullptr);
        Form->SetBounds(20, 20, 900, 420);
        Form->SetCaption("Station records");
        const TStationTable station = StationTableOn(Form, File);
        Connection = station.Connection;
        Table = station.Table;
        Source = station.Source;
        Grid = new TPictureGrid(Form);
        Grid->SetParent(Form);
        Grid->SetAlign(alClient);
        // Columns, footers and titles are all set between BeginLayout and EndLayout, before the
        // grid gets its data source.
        Grid->BeginLayout();
        for (const char* name : {"SN", "Time"})
            Grid->GetColumns()->Add()->SetFieldName(name);
        // The bar in the caption splits it into levels, so the 64 columns share one "Channels"
        // group above their own names.
        for (int c = 1; c <= 64; ++c) {
            TColumnEh* column = Grid->GetColumns()->Add();
            column->SetFieldName("C" + IntToStr(c));
            column->GetTitle()->SetCaption("Channels|C" + IntToStr(c));
            column->SetWidth(52);
        }
        Grid->GetColumns()->GetColumn(0)->SetWidth(60);
        Grid->GetColumns()->GetColumn(1)->SetWidth(130);
        // The three footer kinds differ in what they follow: a count of all records, a fixed text,
        // and the C1 value of the current record.
        Grid->GetColumns()->GetColumn(0)->GetFooter()->SetValueType(fvtCount);
        Grid->GetColumns()->GetColumn(1)->GetFooter()->SetValueType(fvtStaticText);
        Grid->GetColumns()->GetColumn(1)->GetFooter()->SetValue("records");
        Grid->GetColumns()->GetColumn(2)->GetFooter()->SetValueType(fvtFieldValue);
        Grid->GetColumns()->GetColumn(2)->GetFooter()->SetFieldName("C1");
        Grid->SetFrozenCols(2);
        Grid->SetFooterRowCount(1);
        Grid->SetUseMultiTitle(true);
        Grid->EndLayout();
        Grid->SetDataSource(Source);
        // The count footer works through the sum list, so a test that must not count at open
        // switches it off before reopening the table.
        Grid->GetSumList()->SetActive(true);
        Table->Open();
    }
    void TearDown() override
    {
        // The form owns the grid and takes it along. Messages still queued are run before the file
        // is removed.
        delete Form;
        Harness.ProcessMessages();
        std::filesystem::remove(File);
    }
    // STATION_PICTURES chooses the folder, with the system's temporary folder as the fallback. The
    // fallback's c_str() stays valid because the temporary path lives until the full expression
    // ends.
    static String PicturePath(const char* Name)
    {
        const char* dir = std::getenv("STATION_PICTURES");
        return (std::filesystem::path(dir ? dir : std::filesystem::temp_directory_path().c_str()) /
                Name)
            .string();
    }

    TTestHarness Harness;
    std::string File;
    TForm* Form = nullptr;
    TADOConnection* Connection = nullptr;
    TADOTable* Table = nullptr;
    TDataSource* Source = nullptr;
    TPictureGrid* Grid = nullptr;
};

} // namespace

TEST_F(StationPicture, CaptionsFrozenColumnsFootersAndAutoFit)
{
    Form->Show();
    Harness.ProcessMessages();
    ASSERT_EQ(Grid->GetColumns()->GetCount(), 66);
    // The indicator column and the two frozen columns make three.
    EXPECT_EQ(Grid->GetFixedCols(), 3);
    // Leaf 2 is C1, the first column after SN and Time; its parent has to be a real group and not
    // the root.
    THeadTreeNode* group = Grid->GetLeafColumns()[2].Node->ParentNode;
    ASSERT_NE(group, Grid->GetHeadTree());
    EXPECT_EQ(group->Caption, "Channels");
    EXPECT_EQ(Grid->GetFooterValue(0, Grid->GetColumns()->GetColumn(0)), "10000");
    Table->MoveBy(5); // SN 6, a judgement row
    Harness.ProcessMessages();
    EXPECT_EQ(Grid->GetFooterValue(0, Grid->GetColumns()->GetColumn(2)), "OK");
    SCROLLINFO bar{};
    bar.fMask = SIF_ALL;
    GetScrollInfo(Grid->GetHandle(), SB_VERT, &bar);
    EXPECT_EQ(bar.nPos, 6);
    // A scroll bar's highest reachable position is nMax - nPage + 1, so this maximum makes the
    // last record reachable exactly: a page of 20 gives 10019, and 10019 - 20 + 1 is 10000.
    EXPECT_EQ(bar.nMax, StationRows + static_cast<int>(bar.nPage) - 1);
    Harness.SaveCapture(Grid, PicturePath("dbgrid-station.png"));

    // Auto-fit has to squeeze all 66 columns into the client width, which leaves nothing to
    // scroll.
    Grid->SetAutoFitColWidths(true);
    Harness.ProcessMessages();
    Integer total = 0;
    for (Integer i = 0; i < Grid->GetVisibleColumns().GetCount(); ++i)
        total += Grid->GetVisibleColumns()[i]->GetWidth();
    EXPECT_LE(total, Grid->GetClientWidth());
    EXPECT_EQ(Grid->GetScrollBars(), ssNone);
    Harness.SaveCapture(Grid, PicturePath("dbgrid-station-autofit.png"));
    Grid->SetAutoFitColWidths(false);
    Harness.ProcessMessages();
    // Column 5 is C4; switching auto-fit off has to bring back the width of 52 given in SetUp.
    EXPECT_EQ(Grid->GetColumns()->GetColumn(5)->GetWidth(), 52);
}

// Counting 10,000 rows reads all of them: the grid paints first, sizing its
// scroll bar by a page past the current record, and counts afterwards.
TEST_F(StationPicture, TheFirstPaintDoesNotWaitForTheRecordCount)
{
    // SetUp has already opened the table with the sum list active, so it is reopened here to start
    // from an unknown count.
    Table->Close();
    Grid->GetSumList()->SetActive(false); // its count footer would count at open
    Table->Open();
    EXPECT_FALSE(Table->IsRecordCountReady());
    Form->Show();
    // UpdateWindow paints at once without running the message queue, so a count left for later
    // cannot have started here.
    UpdateWindow(Grid->GetHandle());
    EXPECT_FALSE(Table->IsRecordCountReady()) << "the first paint counted the records";
    SCROLLINFO bar{};
    bar.fMask = SIF_ALL;
    GetScrollInfo(Grid->GetHandle(), SB_VERT, &bar);
    const int page = static_cast<int>(bar.nPage);
    EXPECT_EQ(bar.nPos, 1);
    // The provisional count is the current record plus one page, and the usual page - 1 is added
    // to it: with a page of 20 that is 21 + 19 = 40.
    EXPECT_EQ(bar.nMax, 1 + 2 * page - 1) << "a page past the current record";

    Harness.ProcessMessages();
    EXPECT_TRUE(Table->IsRecordCountReady());
    GetScrollInfo(Grid->GetHandle(), SB_VERT, &bar);
    EXPECT_EQ(bar.nPage, static_cast<UINT>(page)) << "the bar stays as it was shown";
    EXPECT_EQ(bar.nMax, StationRows + page - 1);
    EXPECT_EQ(bar.nPos, 1);
}

// Counting the rows no longer holds the window: the grid counts a step at a
// time between messages, so a key pressed meanwhile is handled before the
// count is done.
TEST_F(StationPicture, KeysAreHandledWhileTheRecordsAreCounted)
{
    Table->Close();
    Grid->GetSumList()->SetActive(false);
    // A second connection adds SN 10001 to 100000 while the table is closed, giving 100,000
    // records so that the count is still under way when the key arrives.
    sqlite3* db = nullptr;
    sqlite3_open(File.c_str(), &db);
    sqlite3_exec(db,
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 90000) "
                 "INSERT INTO DataTab (SN) SELECT 10000 + i FROM n",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    Form->Show();
    Grid->SetFocus();
    // The queue is emptied while the table is still closed; run after Open, this call would let
    // the count proceed before the key.
    Harness.ProcessMessages();
    Table->Open();
    UpdateWindow(Grid->GetHandle());
    std::vector<bool> countedAtKey;
    // Notes for each key press whether the count was ready at that moment.
    Grid->OnKeyDown = [&](TObject*, Word&, TShiftState) {
        countedAtKey.push_back(Table->IsRecordCountReady());
    };

    // The paint left the count's first step in the queue; the key comes after it.
    Harness.Key(VK_DOWN);
    // Comparing the whole vector also proves that the key arrived exactly once.
    EXPECT_EQ(countedAtKey, std::vector<bool>{false}) << "the key waited for the count";
    // Moving the table with the count unfinished must not upset either one, which the final
    // position and maximum confirm.
    Table->Next();
    Harness.ProcessMessages();
    EXPECT_TRUE(Table->IsRecordCountReady());
    SCROLLINFO bar{};
    bar.fMask = SIF_ALL;
    GetScrollInfo(Grid->GetHandle(), SB_VERT, &bar);
    EXPECT_EQ(bar.nMax, StationRows + 90000 + static_cast<int>(bar.nPage) - 1);
    EXPECT_EQ(bar.nPos, 3); // Down moved one record, Next another
}

// On a real display (STATION_SCREENSHOT names a file to keep the screen in).
using StationPictureRealDisplayTest = StationPicture;

// The alias gives this test a suite name of its own with the same fixture, so it can be filtered
// apart from the offscreen tests.
TEST_F(StationPictureRealDisplayTest, ShownInARealWindow)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    // Moving to SN 26 before comparing makes the screen prove a repaint after a move and not just
    // the first picture.
    Table->MoveBy(25);
    EXPECT_EQ(display.ScreenDifference(Form), 0) << "the screen shows the grid as drawn";
    display.SaveScreen(ScreenshotPath());
    Harness.SaveCapture(Grid, ScreenshotPath(".grid.png"));
}
