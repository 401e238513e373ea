// End to end over a SQLite file of the station's shape, by real input: the
// indicator title's menu opened by the mouse with "Visible columns" open,
// and the modeless find dialog beside the grid after Ctrl+F, a typed text
// and Enter. PNGs in STATION_PICTURES (else the temporary folder).

#include "grid/DBGridEh.h"
#include "platform/db/DB.h"

#include "StationFileSupport.h"

#include "grid/DBGridEhFindDlgs.h"
#include "platform/controls/Menus.h"
#include "platform/controls/TestHarness.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The station's grid with its find dialog beside it rather than modal.
class TModelessFindGrid : public TDBGridEh {
    STATION_CLASS(TModelessFindGrid, TDBGridEh)

public:
    using TDBGridEh::TDBGridEh;
    // With false, Ctrl+F returns while the dialog is still open, so a test can type into it from
    // its own code without a modal callback.
    bool IsFindDialogShowAsModal() override { return false; }
};

class FindMenuEndToEnd : public ::testing::Test {
protected:
    // The records are written and committed before the table is opened on the file. The form is
    // shown and the grid focused last, so that key presses go to the grid from the start.
    void SetUp() override
    {
        sqlite3* db = CreateStationFile("find-menu", File);
        sqlite3_stmt* insert = nullptr;
        // SN is parameter 1 and Time is a fixed text inside the statement, so C1 to C8 take
        // parameters 2 to 9; this is why the texts are bound at 1 + c.
        std::string sql = "INSERT INTO DataTab (SN, [Time]";
        for (int c = 1; c <= 8; ++c)
            sql += ", C" + std::to_string(c);
        sql += ") VALUES (?, '2024-3-5 14:02:11', ?, ?, ?, ?, ?, ?, ?, ?)";
        sqlite3_prepare_v2(db, sql.c_str(), -1, &insert, nullptr);
        for (int sn = 1; sn <= 120; ++sn) {
            sqlite3_bind_int(insert, 1, sn);
            for (int c = 1; c <= 8; ++c) {
                // A cell reads column.record, so C3 of record 12 holds "3.12". Only C6 of record
                // 87 holds "drift", which leaves the search a single possible hit.
                const std::string text =
                    sn == 87 && c == 6 ? "0.731 drift" : std::to_string(c) + "." + std::to_string(sn);
                // SQLITE_TRANSIENT makes SQLite take its own copy. The string is gone at the end
                // of this loop pass, before the statement is stepped.
                sqlite3_bind_text(insert, 1 + c, text.c_str(), -1, SQLITE_TRANSIENT);
            }
            sqlite3_step(insert);
            // A stepped statement must be reset before it can be bound and run again. Old bindings
            // survive the reset, but each pass sets all nine anew.
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        CommitStationFile(db);

        Form = new TForm(nullptr);
        Form->SetBounds(20, 20, 760, 420);
        Form->SetCaption("Records");
        Grid = new TModelessFindGrid(Form);
        Grid->SetParent(Form);
        Grid->SetAlign(alClient);
        Grid->GetIndicatorTitle()->SetTitleButton(true);
        Grid->SetEditActions({geaCopyEh, geaSelectAllEh});
        TDBGridEhOptions options = Grid->GetOptionsEh();
        // Without the inplace search the first Ctrl+F opens the dialog; with it that press would
        // only start the search in the grid.
        options.Exclude(dghIncSearch);
        Grid->SetOptionsEh(options);
        Station = StationTableOn(Form, File);
        Grid->SetDataSource(Station.Source);
        Station.Table->Open();
        Form->Show();
        Grid->SetFocus();
        Harness.ProcessMessages();
    }
    void TearDown() override
    {
        // The form owns the grid and frees it. The file is removed last, when they are gone.
        delete Form;
        Harness.ProcessMessages();
        std::filesystem::remove(File);
    }
    static String Picture(const char* Name)
    {
        const char* dir = std::getenv("STATION_PICTURES");
        return String(dir ? dir : "/tmp") + "/" + Name;
    }
    // To C6 by Right keys, Ctrl+F, the text typed, Enter: the dialog
    // searches the current column, finds and stays open.
    void FindByKeys(const char* Text)
    {
        // The columns are SN, Time, C1 and so on, so seven steps from SN at index 0 end on index
        // 7, which is C6.
        for (int i = 0; i < 7; ++i)
            Harness.Key(VK_RIGHT);
        Harness.Key('F', {ssCtrl});
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_NE(DBGridEhFindDlg, nullptr);
        EXPECT_EQ(DBGridEhFindDlg->cbFindIn->GetText(), "C6");
        ASSERT_TRUE(DBGridEhFindDlg->GetVisible());
        // Placed 8 pixels to the right of the form, so that the dialog covers none of the grid.
        DBGridEhFindDlg->SetBounds(Form->GetLeft() + Form->GetWidth() + 8, Form->GetTop(),
                                   DBGridEhFindDlg->GetWidth(), DBGridEhFindDlg->GetHeight());
        Harness.Type(Text);
        Harness.Key(VK_RETURN);
    }

    std::string File;
    TTestHarness Harness;
    TForm* Form = nullptr;
    TModelessFindGrid* Grid = nullptr;
    TStationTable Station;
};

} // namespace

TEST_F(FindMenuEndToEnd, IndicatorMenuWithVisibleColumnsOpen)
{
    bool shown = false;
    // Scheduled before the click, because the open menu keeps the click from returning; the keys
    // that use and close the menu have to come from this callback.
    Harness.After(10, [&] {
        TCustomControl* menu = GetOpenMenuWindow();
        ASSERT_NE(menu, nullptr);
        Harness.Key(VK_DOWN);
        Harness.Key(VK_RIGHT);
        TCustomControl* columns = GetOpenMenuWindow(1);
        ASSERT_NE(columns, nullptr);
        // Set only once both menu windows are found. A failed ASSERT leaves just the callback, and
        // the check after the click also catches a callback that never ran.
        shown = true;
        EXPECT_EQ(DBGridEhVisibleColumnsIndicatorMenuItem->GetCount(), 66);
        Harness.SaveCapture(Form, Picture("find-menu-grid.png"));
        Harness.SaveCapture(menu, Picture("find-menu-popup.png"));
        Harness.SaveCapture(columns, Picture("find-menu-columns.png"));
        Harness.Key(VK_DOWN); // Time
        // Enter on the item switches its column off, which the last check of the test reads from
        // the grid.
        Harness.Key(VK_RETURN);
    });
    const TRect title = Grid->CellRect(0, 0);
    Harness.Click(Grid, {title.Left + 3, title.Top + 3});
    EXPECT_TRUE(shown);
    EXPECT_FALSE(Grid->GetFieldColumns("Time")->GetVisible());
}

TEST_F(FindMenuEndToEnd, ModelessFindDialogBesideTheGridAfterAFind)
{
    FindByKeys("drift");
    EXPECT_TRUE(DBGridEhFindDlg->GetVisible());
    EXPECT_EQ(DBGridEhFindDlg->GetFormStyle(), fsStayOnTop);
    // The table's current record is the proof of the find: the dialog has moved it from the first
    // record to SN 87.
    EXPECT_EQ(Station.Table->FieldByName("SN")->GetAsInteger(), 87);
    EXPECT_EQ(Grid->GetSelectedField()->GetFieldName(), "C6");
    Harness.SaveCapture(Grid, Picture("find-dialog-grid.png"));
    Harness.SaveCapture(DBGridEhFindDlg, Picture("find-dialog.png"));
    Harness.Key(VK_ESCAPE);
    EXPECT_FALSE(DBGridEhFindDlg->GetVisible());
}

// On a real display, the find window opened and used by the real keyboard
// (STATION_SCREENSHOT names a file to keep the screen in).
using FindMenuEndToEndRealDisplayTest = FindMenuEndToEnd;

TEST_F(FindMenuEndToEndRealDisplayTest, ShownInARealWindow)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    // The same steps as in FindByKeys, repeated because that helper sends its keys through the
    // harness and not through the real display.
    for (int i = 0; i < 7; ++i)
        display.Key(VK_RIGHT);
    display.Key('F', {ssCtrl});
    ASSERT_NE(DBGridEhFindDlg, nullptr);
    ASSERT_TRUE(DBGridEhFindDlg->GetVisible());
    EXPECT_EQ(DBGridEhFindDlg->cbFindIn->GetText(), "C6");
    DBGridEhFindDlg->SetBounds(Form->GetLeft() + Form->GetWidth() + 8, Form->GetTop(),
                               DBGridEhFindDlg->GetWidth(), DBGridEhFindDlg->GetHeight());
    // The dialog is a window of its own, so it is put on the display separately, once it has been
    // moved beside the form.
    display.ShowForm(DBGridEhFindDlg);
    display.Type("drift");
    display.Key(VK_RETURN);
    EXPECT_EQ(Station.Table->FieldByName("SN")->GetAsInteger(), 87);
    EXPECT_EQ(display.ScreenDifference(DBGridEhFindDlg), 0)
        << "the find window is on the screen as drawn";
    display.SaveScreen(ScreenshotPath());
    // The dialog is global and not owned by the form, so it is hidden here or it would stay up for
    // the next test.
    DBGridEhFindDlg->Hide();
}
