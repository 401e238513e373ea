// The painted grid end to end over a SQLite file of the station's shape:
// multi-level titles with sort markers and their index, even and odd
// colours, a check-box and a pick-list column, hidden duplicates, sum,
// average and count footers that follow appends and deletes, the current
// row with and without the focus, flat and 3D. PNGs offscreen, and the
// grid on the real display.

#include "PaintTestSupport.h"
#include "StationFileSupport.h"

#include "platform/classes/StreamingText.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include <sqlite3.h>

#include <filesystem>
#include <unistd.h>

namespace {

// Also the basis of the expected footers: SN runs from 1 to 120, so the count is 120 and the sum
// 120 * 121 / 2 = 7260.
constexpr int PictureRows = 120;

// SN, Time (each time twice), C1 .. C60 readings, C61 a 0/1 flag, C62 a
// range key.
std::string MakePictureFile()
{
    std::string file;
    sqlite3* db = CreateStationFile("dbgrid-paint", file);
    for (int sn = 1; sn <= PictureRows; ++sn) {
        std::string row = "INSERT INTO DataTab (SN, [Time], C61, C62";
        // Integer division pairs the rows: SN 1 and 2 get 14:00, 3 and 4 get 14:01, and SN 21
        // starts again at 14:00. Equal times are therefore adjacent, as hidden duplicates need.
        // C61 is 1 on every third row, C62 alternates between 1 and 0.
        std::string values = std::to_string(sn) + ", '2024-3-5 14:0" + std::to_string((sn - 1) / 2 % 10) +
                             "', '" + std::to_string(sn % 3 == 0) + "', '" +
                             std::to_string(sn % 2) + "'";
        for (int c = 1; c <= 60; ++c) {
            row += ", C" + std::to_string(c);
            // Adding 100 keeps three digits after the point: row 1 of C4 reads 1.101, row 120
            // reads 1.220.
            values += ", '" + std::to_string(c % 3) + "." + std::to_string(100 + sn % 900) + "'";
        }
        sqlite3_exec(db, (row + ") VALUES (" + values + ")").c_str(), nullptr, nullptr, nullptr);
    }
    CommitStationFile(db);
    return file;
}

// Builds the whole form for each test over a station file of its own, so the appends and deletes
// of one test cannot reach another.
class PaintPicture : public ::testing::Test {
protected:
    void SetUp() override
    {
        File = MakePictureFile();
        Form = new TForm(nullptr);
        Form->SetBounds(20, 20, 900, 460);
        Form->SetCaption("Station records");
        const TStationTable station = StationTableOn(Form, File);
        Connection = station.Connection;
        Table = station.Table;
        Source = station.Source;
        Edit = new TEdit(Form);
        Edit->SetParent(Form);
        Edit->SetAlign(alBottom);
        Grid = new TPaintGrid(Form);
        Grid->SetParent(Form);
        Grid->SetAlign(alClient);
        // The columns are defined before the grid gets its source, and the table opens last, once
        // columns, footers and the sum list are ready for its records.
        Build();
        Grid->SetDataSource(Source);
        Grid->GetSumList()->SetActive(true);
        Table->Open();
    }
    void Build()
    {
        // BeginLayout and EndLayout enclose all the column and option changes, so they have to
        // stay paired.
        Grid->BeginLayout();
        Grid->SetOptionsEh(Grid->GetOptionsEh() + TDBGridEhOptions{dghMultiSortMarking});
        TDBGridColumnsEh* columns = Grid->GetColumns();
        TColumnEh* sn = columns->Add();
        sn->SetFieldName("SN");
        // The bar separates title levels. SN and Time both start with Record, so with multi-titles
        // on they share one upper heading, as the channels do below.
        sn->GetTitle()->SetCaption("Record|SN");
        // The order of creation fixes the footer rows: 0 is the count, 1 the sum, 2 the average.
        // Footer() and the three footer rows set below rely on it.
        for (TFooterValueType type : {fvtCount, fvtSum, fvtAvg}) {
            auto* footer = static_cast<TColumnFooterEh*>(sn->GetFooters()->Add());
            footer->SetValueType(type);
            footer->SetFieldName("SN");
        }
        TColumnEh* time = columns->Add();
        time->SetFieldName("Time");
        time->GetTitle()->SetCaption("Record|Time");
        time->SetWidth(110);
        time->SetHideDuplicates(true);
        TColumnEh* flag = columns->Add();
        flag->SetFieldName("C61");
        flag->GetTitle()->SetCaption("OK");
        // The first key stands for the checked state and the second for the unchecked one.
        flag->GetKeyList()->SetText("1\n0");
        flag->SetCheckboxes(true);
        flag->SetWidth(30);
        TColumnEh* range = columns->Add();
        range->SetFieldName("C62");
        range->GetTitle()->SetCaption("Range");
        // Keys and pick-list texts are matched by position: a stored 0 shows Low, a stored 1 shows
        // High.
        range->GetKeyList()->SetText("0\n1");
        range->GetPickList()->SetText("Low\nHigh");
        range->SetWidth(50);
        for (int c = 1; c <= 12; ++c) {
            TColumnEh* channel = columns->Add();
            channel->SetFieldName("C" + IntToStr(c));
            channel->GetTitle()->SetCaption("Channels|C" + IntToStr(c));
            channel->SetWidth(52);
        }
        // SN is first in the sort order and Time second; two marked titles at once need the
        // multi-marking option set above.
        sn->GetTitle()->SetSortMarker(smDownEh);
        sn->GetTitle()->SetSortIndex(1);
        time->GetTitle()->SetSortMarker(smUpEh);
        time->GetTitle()->SetSortIndex(2);
        Grid->SetSortMarkedColumns();
        Grid->SetFrozenCols(2);
        Grid->SetFooterRowCount(3);
        Grid->SetUseMultiTitle(true);
        Grid->SetEvenRowColor(static_cast<TColor>(RGB(236, 244, 255)));
        Grid->SetOddRowColor(clWindow);
        // Keeps the selection visible when the focus moves to the edit box, which the unfocused
        // picture depends on.
        Grid->SetOptions(Grid->GetOptions() + TDBGridOptions{dgAlwaysShowSelection});
        Grid->EndLayout();
    }
    void TearDown() override
    {
        // The form owns the connection and table, so it goes first; the file is removed only when
        // nothing has it open any more.
        delete Form;
        Harness.ProcessMessages();
        std::filesystem::remove(File);
    }
    String Footer(Integer Row) { return Grid->GetFooterValue(Row, Grid->GetColumns()->GetColumn(0)); }
    void Save(const char* Name)
    {
        const char* dir = std::getenv("STATION_PICTURES");
        Harness.SaveCapture(Grid, String(dir ? dir : "/tmp") + "/" + Name);
    }

    TTestHarness Harness;
    std::string File;
    TForm* Form = nullptr;
    TADOConnection* Connection = nullptr;
    TADOTable* Table = nullptr;
    TDataSource* Source = nullptr;
    TEdit* Edit = nullptr;
    TPaintGrid* Grid = nullptr;
};

} // namespace

TEST_F(PaintPicture, StationRecordsFocusFlatAndFootersThatFollow)
{
    Form->Show();
    Grid->SetFocus();
    // Makes the fourth record current, so the pictures show the current row among ordinary ones.
    Table->MoveBy(3);
    Harness.ProcessMessages();
    EXPECT_EQ(Footer(0), IntToStr(PictureRows));
    EXPECT_EQ(Footer(1), IntToStr(PictureRows * (PictureRows + 1) / 2));
    Save("dbgrid-paint-focused-3d.png");

    // Another control takes the focus, so the grid is painted without it while its current row
    // stays the same.
    Edit->SetFocus();
    Harness.ProcessMessages();
    Save("dbgrid-paint-unfocused-3d.png");

    Grid->SetFlat(true);
    Grid->SetFocus();
    Harness.ProcessMessages();
    Save("dbgrid-paint-focused-flat.png");

    Table->Append();
    Table->FieldByName("SN")->SetAsInteger(1000);
    Table->FieldByName("Time")->SetAsString("2024-3-6 09:00");
    Table->Post();
    Harness.ProcessMessages();
    EXPECT_EQ(Footer(0), IntToStr(PictureRows + 1));
    // The new record adds its SN of 1000 to the sum: 7260 + 1000 = 8260.
    EXPECT_EQ(Footer(1), IntToStr(PictureRows * (PictureRows + 1) / 2 + 1000));
    Save("dbgrid-paint-appended.png");

    Table->First();
    Table->Delete();
    Harness.ProcessMessages();
    EXPECT_EQ(Footer(0), IntToStr(PictureRows));
    // The first record has SN 1, so deleting it leaves 8260 - 1 = 8259, which is 7260 + 999. The
    // count returns to 120.
    EXPECT_EQ(Footer(1), IntToStr(PictureRows * (PictureRows + 1) / 2 + 999));
    Save("dbgrid-paint-deleted.png");
}

// On a real display (STATION_SCREENSHOT names a file to keep the screen in).
using PaintPictureRealDisplayTest = PaintPicture;

// The alias gives this test a suite name of its own on the same fixture, so it can be selected or
// left out separately.
TEST_F(PaintPictureRealDisplayTest, ShownInARealWindow)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    Grid->SetFocus();
    Table->MoveBy(5);
    // Compares what the display shows with the form's own drawing; a difference of 0 is required.
    EXPECT_EQ(display.ScreenDifference(Form), 0) << "the screen shows the grid as drawn";
    display.SaveScreen(ScreenshotPath());
    Harness.SaveCapture(Grid, ScreenshotPath(".grid.png"));
}
