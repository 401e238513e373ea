// Selections and record moving end to end by real input: a multi-select
// grid over a SQLite file of the station's shape with records dragged in
// the indicator, then a cell rectangle, then three columns; a memory-table
// grid in the middle of a record drag with its marker. PNGs offscreen, and
// real drags on the real display.

#include "PaintTestSupport.h"
#include "StationFileSupport.h"

#include "grid/DbUtilsEh.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include <filesystem>

namespace {

std::string MakeSelectFile()
{
    std::string file;
    sqlite3* db = CreateStationFile("dbgrid-select", file);
    for (int sn = 1; sn <= 40; ++sn) {
        std::string row = "INSERT INTO DataTab (SN, [Time]";
        std::string values = std::to_string(sn) + ", '2024-3-5 14:" + std::to_string(10 + sn) + "'";
        for (int c = 1; c <= 8; ++c) {
            row += ", C" + std::to_string(c);
            values += ", '" + std::to_string(c) + "." + std::to_string(100 + sn) + "'";
        }
        sqlite3_exec(db, (row + ") VALUES (" + values + ")").c_str(), nullptr, nullptr, nullptr);
    }
    CommitStationFile(db);
    return file;
}

class SelectPicture : public ::testing::Test {
protected:
    void SetUp() override
    {
        File = MakeSelectFile();
        Form = new TForm(nullptr);
        Form->SetBounds(20, 20, 760, 420);
        Form->SetCaption("Station records");
        const TStationTable station = StationTableOn(Form, File);
        Table = station.Table;
        Grid = new TDBGridEh(Form);
        Grid->SetParent(Form);
        Grid->SetAlign(alClient);
        Grid->SetOptions(Grid->GetOptions() + TDBGridOptions{dgMultiSelect});
        Grid->SetDataSource(station.Source);
        Table->Open();
        for (Integer i = 0; i < Table->GetFieldCount(); ++i)
            Table->GetFields()->GetFields(i)->SetVisible(i < 10);
        for (Integer i = 0; i < Grid->GetColumns()->GetCount(); ++i)
            Grid->GetColumns()->GetColumn(i)->SetWidth(i == 1 ? 120 : 64);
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
    TPoint Mid(Integer Col, Integer Row)
    {
        const TRect r = Grid->CellRect(Col, Row);
        return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }
    // Records dragged in the indicator, then a rectangle, then columns by
    // their titles' bottom strips; each checked and pictured.
    void SelectThreeWays(const String& Stem)
    {
        Harness.Drag(Grid, Mid(0, 2), Mid(0, 5), mbLeft, {}, 3);
        EXPECT_EQ(Grid->GetSelection()->GetSelectionType(), gstRecordBookmarks);
        EXPECT_EQ(Grid->GetRowBookmarks()->GetCount(), 4);
        if (!Stem.empty())
            Harness.SaveCapture(Grid, Stem + "-records.png");
        Harness.Advance(1000);
        Harness.Drag(Grid, Mid(2, 7), Mid(4, 10), mbLeft, {}, 3);
        EXPECT_EQ(Grid->GetSelection()->GetSelectionType(), gstRectangle);
        EXPECT_EQ(Grid->GetSelection()->GetRect()->GetLeftCol(), 1);
        EXPECT_EQ(Grid->GetSelection()->GetRect()->GetRightCol(), 3);
        if (!Stem.empty())
            Harness.SaveCapture(Grid, Stem + "-rectangle.png");
        Harness.Advance(1000);
        const TRect title = Grid->CellRect(3, 0);
        const TRect last = Grid->CellRect(5, 0);
        Harness.Drag(Grid, TPoint{(title.Left + title.Right) / 2, title.Bottom - 3},
                     TPoint{(last.Left + last.Right) / 2, last.Bottom - 3}, mbLeft, {}, 3);
        EXPECT_EQ(Grid->GetSelection()->GetSelectionType(), gstColumns);
        EXPECT_EQ(Grid->GetSelection()->GetColumns()->GetCount(), 3);
        if (!Stem.empty())
            Harness.SaveCapture(Grid, Stem + "-columns.png");
    }

    TTestHarness Harness;
    std::string File;
    TForm* Form = nullptr;
    TADOTable* Table = nullptr;
    TDBGridEh* Grid = nullptr;
};

String PictureStem(const char* Name)
{
    const char* dir = std::getenv("STATION_PICTURES");
    return String(dir ? dir : "/tmp") + "/" + Name;
}

COLORREF Px(const std::unique_ptr<TBitmap>& B, Integer X, Integer Y)
{
    return ColorToRGB(B->GetCanvas()->GetPixel(X, Y));
}

} // namespace

TEST_F(SelectPicture, RecordsThenARectangleThenColumnsByTheMouse)
{
    SelectThreeWays(PictureStem("dbgrid-select"));
    // The selected columns paint in the selection colour; the others not.
    const auto shot = Harness.Capture(Grid);
    const TRect in = Grid->CellRect(4, 12), out = Grid->CellRect(7, 12);
    EXPECT_NE(Px(shot, in.Left + 3, in.Top + 3), Px(shot, out.Left + 3, out.Top + 3));
}

// A memory table's records dragged by the indicator: the marker shows
// under the target row while the button is held.
TEST_F(SelectPicture, AMemoryTableMidMoveShowsTheMarker)
{
    RegisterDatasetFeaturesEh(TDatasetFeaturesEh::StaticClass(), TMemoryDataSet::StaticClass());
    auto* memory = new TMemoryDataSet(Form);
    memory->GetFieldDefs()->Add("NAME", ftString, 20);
    memory->GetFieldDefs()->Add("N", ftInteger);
    memory->Open();
    for (Integer i = 1; i <= 8; ++i)
        memory->AppendRecord({String(1, char('A' + i - 1)), i});
    memory->First();
    auto* source = new TDataSource(Form);
    source->SetDataSet(memory);
    Grid->SetDataSource(source);
    Grid->SetOptionsEh(Grid->GetOptionsEh() + TDBGridEhOptions{dghRecordMoving});
    Harness.ProcessMessages();
    memory->SetRecNo(2);
    Grid->GetRowBookmarks()->SetCurrentRowSelected(true);
    memory->First();
    const auto before = Harness.Capture(Grid);
    Harness.MouseDown(Grid, Mid(0, 2));
    Harness.MouseMove(Grid, Mid(0, 4));
    Harness.MouseMove(Grid, Mid(0, 5));
    ASSERT_EQ(Grid->GetGridStateEh(), dgsRowMoving);
    EXPECT_EQ(Grid->GetMoveTargetRow(), 5);
    // The marker lies on the target row's bottom edge, across the grid.
    const TRect target = Grid->CellRect(2, 5);
    Harness.SaveCapture(Grid, PictureStem("dbgrid-move-marker.png"));
    const auto during = Harness.Capture(Grid);
    Integer changed = 0;
    for (Integer x = target.Left; x < target.Right; ++x)
        changed += Px(during, x, target.Bottom) != Px(before, x, target.Bottom);
    EXPECT_GT(changed, (target.Right - target.Left) / 3);
    Harness.MouseUp(Grid, Mid(0, 5));
    std::string order;
    for (memory->First(); !memory->GetEof(); memory->Next())
        order += memory->FieldByName("NAME")->GetAsString();
    EXPECT_EQ(order, "ACDEBFGH");
    UnregisterDatasetFeaturesEh(TMemoryDataSet::StaticClass());
}

// On a real display: records and a rectangle selected by real drags
// (STATION_SCREENSHOT names a file to keep the screen in).
using SelectPictureRealDisplayTest = SelectPicture;

TEST_F(SelectPictureRealDisplayTest, ShownInARealWindow)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    display.Drag(Grid, Mid(0, 2), Mid(0, 5), mbLeft, 3);
    EXPECT_EQ(Grid->GetSelection()->GetSelectionType(), gstRecordBookmarks);
    EXPECT_EQ(Grid->GetRowBookmarks()->GetCount(), 4);
    display.Pump(600); // the next press is no double click
    display.Drag(Grid, Mid(2, 7), Mid(4, 10), mbLeft, 3);
    EXPECT_EQ(Grid->GetSelection()->GetSelectionType(), gstRectangle);
    EXPECT_EQ(display.ScreenDifference(Form), 0) << "the screen shows the grid as drawn";
    display.SaveScreen(ScreenshotPath());
    Harness.SaveCapture(Grid, ScreenshotPath(".grid.png"));
}
