// Editing in the grid end to end, by real input through the harness, over a
// SQLite file of the station's shape: recent texts, a pick list, a key pick
// list, a date with its calendar, a number with its calculator, an up-down
// column and an extra button with a menu. Each open drop-down is written as
// a PNG; the row is posted and read back with the sqlite3 library; the
// layout goes to an ini file, is read with QSettings and restored into a
// fresh grid. A drop-down opened on the real display.

#include "DBGridTestSupport.h"
#include "StationFileSupport.h"

#include "grid/CalculatorEh.h"
#include "grid/DBGridEh/InplaceEditor.h"
#include "platform/controls/Menus.h"
#include "tests/platform/devices/DevicesTestSupport.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include <QSettings>

namespace {

std::string MakeEditFile()
{
    std::string file;
    sqlite3* db = CreateStationFile("dbgrid-edit", file);
    for (const char* column : {"D DATE", "R REAL", "U INTEGER"})
        sqlite3_exec(db, (std::string("ALTER TABLE DataTab ADD COLUMN ") + column).c_str(),
                     nullptr, nullptr, nullptr);
    for (int sn = 1; sn <= 6; ++sn)
        sqlite3_exec(db,
                     ("INSERT INTO DataTab (SN, [Time], C1, C2, C3, C5, D, R, U) VALUES (" +
                      std::to_string(sn) + ", '2024-3-5 14:0" + std::to_string(sn) +
                      "', 'probe " + std::to_string(sn) + "', 'alpha', '0', 'x', '2024-03-05', " +
                      std::to_string(sn) + ".5, " + std::to_string(sn * 10) + ")")
                         .c_str(),
                     nullptr, nullptr, nullptr);
    CommitStationFile(db);
    return file;
}

std::string ReadCell(const std::string& File, const std::string& Sql)
{
    sqlite3* db = nullptr;
    sqlite3_open(File.c_str(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, Sql.c_str(), -1, &st, nullptr);
    std::string value;
    if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
        value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return value;
}

class EditEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        File = MakeEditFile();
        Form = new TForm(nullptr);
        Form->SetBounds(20, 20, 900, 300);
        Form->SetCaption("Station records");
        const TStationTable station = StationTableOn(Form, File);
        Table = station.Table;
        Grid = new TDBGridEh(Form);
        static_cast<TComponent*>(Grid)->SetName("DBGridEh1");
        Grid->SetParent(Form);
        Grid->SetAlign(alClient);
        Grid->SetFlat(true);
        Grid->SetOptions(Grid->GetOptions() + dgAlwaysShowEditor);
        for (const char* name : {"SN", "Time", "C1", "C2", "C3", "D", "R", "U", "C5"}) {
            TColumnEh* column = Grid->GetColumns()->Add();
            column->SetFieldName(name);
            column->SetWidth(90);
        }
        Col("C1")->GetMRUList()->SetActive(true);
        for (const char* text : {"probe A1", "probe A2", "plate 3"})
            Col("C1")->GetMRUList()->Add(text);
        Col("C2")->GetPickList()->SetText("alpha\nbeta\ngamma");
        Col("C3")->GetPickList()->SetText("low\nmid\nhigh");
        Col("C3")->GetKeyList()->SetText("0\n1\n2");
        Col("R")->SetButtonStyle(cbsDropDown);
        Col("U")->SetButtonStyle(cbsUpDown);
        Menu = new TPopupMenu(Form);
        auto* item = new TMenuItem(Menu);
        item->SetCaption("Clear the reading");
        Menu->GetItems()->Add(item);
        auto* extra = static_cast<TEditButtonEh*>(Col("C5")->GetEditButtons()->Add());
        extra->SetStyle(ebsEllipsisEh);
        extra->SetDropdownMenu(Menu);
        Grid->SetDataSource(station.Source);
        Table->Open();
        Form->Show();
        Grid->SetFocus();
        Harness.ProcessMessages();
    }
    void TearDown() override
    {
        delete Form;
        Harness.ProcessMessages();
        std::filesystem::remove(File);
    }
    TColumnEh* Col(const char* Name)
    {
        for (Integer i = 0; i < Grid->GetColumns()->GetCount(); ++i)
            if (Grid->GetColumns()->GetColumn(i)->GetFieldName() == Name)
                return Grid->GetColumns()->GetColumn(i);
        return nullptr;
    }
    TDBGridInplaceEdit* Editor() { return Grid->GetDBInplaceEditor(); }
    // Clicks the cell of the current record in Name's column.
    void ClickCell(const char* Name)
    {
        const TRect r = Grid->CellRect(Col(Name)->GetIndex() + 1, Grid->GetRow());
        Harness.Advance(1000); // not a double click
        Harness.Click(Grid, {r.Left + 8, (r.Top + r.Bottom) / 2});
        Harness.ProcessMessages();
        EXPECT_EQ(Grid->GetSelectedIndex(), Col(Name)->GetIndex())
            << Name << " at " << r.Left << "," << r.Top << " left col " << Grid->GetLeftCol();
    }

    TTestHarness Harness;
    std::string File;
    TForm* Form = nullptr;
    TADOTable* Table = nullptr;
    TDBGridEh* Grid = nullptr;
    TPopupMenu* Menu = nullptr;
};

} // namespace

TEST_F(EditEndToEnd, EditPostReadBackAndKeepTheLayout)
{
    // Recent texts: typed, offered, taken with Enter.
    ClickCell("C1");
    ASSERT_NE(Editor(), nullptr);
    ASSERT_EQ(Grid->GetSelectedIndex(), Col("C1")->GetIndex());
    Editor()->SelectAll();
    Harness.Type("pro");
    ASSERT_TRUE(Col("C1")->GetMRUList()->GetDroppedDown());
    Harness.SaveCapture(Editor()->GetMRUDropDown(), "dbgrid-edit-recent.png");
    Harness.Key(VK_DOWN);
    Harness.Key(VK_RETURN);
    EXPECT_EQ(Editor()->GetText(), "probe A1");

    // Pick list: Alt+Down, one down, Enter.
    ClickCell("C2");
    ASSERT_EQ(Editor()->GetEditKind(), iekPickList);
    Harness.Key(VK_DOWN, {ssAlt});
    ASSERT_TRUE(Editor()->GetDropDownShown());
    Harness.SaveCapture(Editor()->GetPickDropDown(), "dbgrid-edit-picklist.png");
    Harness.Key(VK_DOWN);
    Harness.Key(VK_RETURN);
    EXPECT_EQ(Editor()->GetText(), "beta");

    // Key pick list: typed text completes, the key is written.
    ClickCell("C3");
    Editor()->SelectAll();
    Harness.Type("hi");
    EXPECT_EQ(Editor()->GetText(), "high");

    // Date: the calendar, one day on, Enter.
    ClickCell("D");
    ASSERT_EQ(Editor()->GetEditKind(), iekDateCalendar);
    Harness.Key(VK_DOWN, {ssAlt});
    ASSERT_TRUE(Editor()->GetDropDownShown());
    Harness.SaveCapture(Editor()->GetActiveDropDown(), "dbgrid-edit-calendar.png");
    Harness.Key(VK_RIGHT);
    Harness.Key(VK_RETURN);
    Harness.ProcessMessages();
    EXPECT_FALSE(Editor()->GetDropDownShown());

    // Number: the calculator, 2 x 3, Enter Enter.
    ClickCell("R");
    Harness.Key(VK_DOWN, {ssAlt});
    ASSERT_TRUE(Editor()->GetDropDownShown());
    Harness.Type("C2*3");
    Harness.SaveCapture(Editor()->GetActiveDropDown(), "dbgrid-edit-calculator.png");
    Harness.Key(VK_RETURN);
    Harness.Key(VK_RETURN);
    Harness.ProcessMessages();
    EXPECT_EQ(Editor()->GetText(), "6");

    // Up-down: a click on the upper half of the main button.
    ClickCell("U");
    TEditButtonControlEh* updown = Editor()->GetButtonControls()[0].EditButtonControl;
    Harness.Click(updown, {updown->GetWidth() / 2, 2});
    Harness.ProcessMessages();
    EXPECT_EQ(Editor()->GetText(), "11");
    EXPECT_EQ(GetCapture(), nullptr); // the press is over

    // The extra button pops its menu under itself.
    ClickCell("C5");
    ASSERT_EQ(Editor()->GetButtonControls().size(), 2u);
    TEditButtonControlEh* extra = Editor()->GetButtonControls()[1].EditButtonControl;
    bool menuShown = false;
    Harness.After(10, [&] {
        if (TCustomControl* w = GetOpenMenuWindow()) {
            menuShown = true;
            Harness.SaveCapture(w, "dbgrid-edit-menu.png");
        }
        Harness.Key(VK_ESCAPE);
    });
    Harness.MouseDown(extra, {3, 3});
    Harness.MouseUp(extra, {3, 3});
    Harness.ProcessMessages();
    EXPECT_TRUE(menuShown);
    Harness.SaveCapture(Form, "dbgrid-edit-form.png");

    // Post and read the row with the sqlite3 library.
    Table->Post();
    const std::string where = " FROM DataTab WHERE SN = 1";
    EXPECT_EQ(ReadCell(File, "SELECT C1" + where), "probe A1");
    EXPECT_EQ(ReadCell(File, "SELECT C2" + where), "beta");
    EXPECT_EQ(ReadCell(File, "SELECT C3" + where), "2");
    EXPECT_EQ(ReadCell(File, "SELECT R" + where), "6.0");
    EXPECT_EQ(ReadCell(File, "SELECT U" + where), "11");
    EXPECT_NE(ReadCell(File, "SELECT D" + where).find("2024-03-06"), std::string::npos)
        << ReadCell(File, "SELECT D" + where);

    // The layout: an ini file read with QSettings, restored into a fresh grid.
    Col("C1")->SetWidth(120);
    Col("Time")->GetTitle()->SetSortMarker(smUpEh);
    TTempDir dir;
    const String ini = dir.Path() + "/layout.ini";
    Grid->SaveGridLayoutIni(ini, "Records", true);
    QSettings settings(QString::fromStdString(ini), QSettings::IniFormat);
    settings.beginGroup("Records");
    EXPECT_EQ(settings.value("DBGridEh1.SN").toStringList().join(",").toStdString(),
              "0," + std::to_string(Col("SN")->GetWidth()) + ",0,1,0,7,0");
    EXPECT_EQ(settings.value("DBGridEh1.C1").toStringList().value(1).toStdString(), "120");
    EXPECT_EQ(settings.value("DBGridEh1.Time").toStringList().value(2).toStdString(), "2");
    settings.endGroup();

    auto* fresh = new TDBGridEh(Form);
    static_cast<TComponent*>(fresh)->SetName("DBGridEh1Copy");
    fresh->SetParent(Form);
    for (const char* name : {"SN", "Time", "C1", "C2", "C3", "D", "R", "U", "C5"})
        fresh->GetColumns()->Add()->SetFieldName(name);
    // The copy reads the section written under the first grid's name.
    static_cast<TComponent*>(Grid)->SetName("DBGridEh1Old");
    static_cast<TComponent*>(fresh)->SetName("DBGridEh1");
    fresh->RestoreGridLayoutIni(ini, "Records",
                                {grpColIndexEh, grpColWidthsEh, grpSortMarkerEh});
    EXPECT_EQ(fresh->GetColumns()->GetColumn(2)->GetWidth(), 120);
    EXPECT_EQ(fresh->GetColumns()->GetColumn(1)->GetTitle()->GetSortMarker(), smUpEh);
}

// On a real display: a cell's drop-down opened by the real pointer and
// keyboard (STATION_SCREENSHOT names a file to keep the screen in).
using EditEndToEndRealDisplayTest = EditEndToEnd;

TEST_F(EditEndToEndRealDisplayTest, ShownInARealWindow)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    const TRect r = Grid->CellRect(Col("C2")->GetIndex() + 1, Grid->GetRow());
    display.Click(Grid, {r.Left + 8, (r.Top + r.Bottom) / 2});
    ASSERT_EQ(Grid->GetSelectedIndex(), Col("C2")->GetIndex());
    display.Key(VK_DOWN, {ssAlt});
    display.WaitForStillScreen(Form);
    display.SaveScreen(ScreenshotPath());
    Table->Cancel();
}
