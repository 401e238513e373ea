// The tool tip end to end over a SQLite file of the station's shape: real
// mouse moves over a channel value cut by its narrow column show the whole
// value in the grid's tip window over the cell. PNGs offscreen, and the
// real pointer on the real display.

#include "PaintTestSupport.h"
#include "StationFileSupport.h"

#include "grid/DBGridEh/Hints.h"
#include "platform/controls/HintWindow.h"
#include "platform/rtl/Clock.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace {

constexpr int HintRows = 40;

// SN, Time, C1 .. C8 readings with ten digits, too wide for their columns.
std::string MakeHintFile()
{
    std::string file;
    sqlite3* db = CreateStationFile("dbgrid-hints", file);
    for (int sn = 1; sn <= HintRows; ++sn) {
        std::string row = "INSERT INTO DataTab (SN, [Time]";
        std::string values =
            std::to_string(sn) + ", '2024-3-5 14:0" + std::to_string(sn % 10) + "'";
        for (int c = 1; c <= 8; ++c) {
            row += ", C" + std::to_string(c);
            values += ", '" + std::to_string(c) + "." + std::to_string(123456789 + sn) + "'";
        }
        sqlite3_exec(db, (row + ") VALUES (" + values + ")").c_str(), nullptr, nullptr, nullptr);
    }
    CommitStationFile(db);
    return file;
}

class HintsStation : public ::testing::Test {
protected:
    void SetUp() override
    {
        File = MakeHintFile();
        Saved = HintSettings();
        HintSettings().HintPause = 500;
        HintSettings().HintHidePause = 2500;
        Form = new TForm(nullptr);
        Form->SetBounds(20, 20, 640, 320);
        Form->SetCaption("Station records");
        const TStationTable station = StationTableOn(Form, File);
        Table = station.Table;
        Grid = new TDBGridEh(Form);
        Grid->SetParent(Form);
        Grid->SetAlign(alClient);
        Grid->SetShowHint(true);
        Grid->BeginLayout();
        TColumnEh* sn = Grid->GetColumns()->Add();
        sn->SetFieldName("SN");
        sn->SetWidth(40);
        for (int c = 1; c <= 8; ++c) {
            TColumnEh* channel = Grid->GetColumns()->Add();
            channel->SetFieldName("C" + IntToStr(c));
            channel->GetTitle()->SetCaption("C" + IntToStr(c));
            channel->SetWidth(52);
            channel->SetToolTips(true);
        }
        Grid->EndLayout();
        Grid->SetDataSource(station.Source);
        Table->Open();
        Form->Show();
        Grid->SetFocus();
        Harness.ProcessMessages();
    }
    void TearDown() override
    {
        CancelHint();
        HintSettings() = Saved;
        delete Form;
        Harness.ProcessMessages();
        std::filesystem::remove(File);
    }
    // Over C3 of the fourth record (grid column 4), by real moves.
    void HoverCutValue()
    {
        const TRect r = Grid->CellRect(4, 4);
        Harness.MouseMove(Grid, {r.Left + 5, r.Top + 3});
        Harness.MouseMove(Grid, {r.Left + 6, r.Top + 4});
        Harness.Advance(10);
    }
    String Shown() const
    {
        THintWindow* window = ActiveHintWindow();
        return window && IsWindowVisible(window->GetHandle()) ? window->GetCaption() : String();
    }
    String PictureDir() const
    {
        const char* dir = std::getenv("STATION_PICTURES");
        return dir ? dir : "/tmp";
    }

    TTestHarness Harness;
    THintSettings Saved;
    std::string File;
    TForm* Form = nullptr;
    TDBGridEh* Grid = nullptr;
    TADOTable* Table = nullptr;
};

} // namespace

TEST_F(HintsStation, CutChannelValueShowsWholeInATipSizedInTheFontItPaints)
{
    HoverCutValue();
    ASSERT_EQ(Shown(), "3.123456793");
    THintWindow* tip = ActiveHintWindow();
    EXPECT_EQ(tip->ClassType(), DBGridEh::TToolTipsWindow::StaticClass());
    const TRect cell = Grid->CellRect(4, 4);
    EXPECT_EQ(tip->GetLeft(), Grid->ClientToScreen({cell.Left - 1, 0}).X);
    EXPECT_EQ(tip->GetTop(), Grid->ClientToScreen({0, cell.Top - 1}).Y);
    EXPECT_GT(tip->GetWidth(), cell.Right - cell.Left) << "wider than the cut cell";
    TFont* cellFont = Grid->GetColumns()->GetColumn(3)->GetFont();
    EXPECT_EQ(tip->GetCanvas()->GetFont()->GetName(), cellFont->GetName());
    EXPECT_EQ(tip->GetCanvas()->GetFont()->GetHeight(), cellFont->GetHeight());
    EXPECT_EQ(tip->GetCanvas()->TextWidth("3.123456793"),
              Grid->GetCanvas()->TextWidth("3.123456793"))
        << "the cell's font, the cell's size";
    EXPECT_EQ(tip->GetWidth(), tip->GetCanvas()->TextWidth("3.123456793") + 6)
        << "sized in the font it paints with";
    EXPECT_EQ(Table->FieldByName("SN")->GetAsInteger(), 1) << "the record stays";
    Harness.SaveCapture(Grid, PictureDir() + "/dbgrid-hints-grid.png");
    Harness.SaveCapture(tip, PictureDir() + "/dbgrid-hints-tip.png");
    Harness.Advance(2500);
    EXPECT_EQ(Shown(), "") << "hidden after the hide pause";
}

// On a real display: the real pointer rests over the cut value and its
// tip shows the whole value (STATION_SCREENSHOT names a file to keep the
// screen in).
class HintsStationRealDisplayTest : public HintsStation {
protected:
    // The pointer rests on the cell, twitching a pixel now and then as a
    // hand does; a loaded machine may take the first move's hint question
    // before the grid knows the cell, and the next move asks again.
    bool RestOnCutValue(TRealDisplay& Display)
    {
        const TRect r = Grid->CellRect(4, 4);
        for (Integer move = 0; move < 6; ++move) {
            Rest = {r.Left + 5 + move % 2, r.Top + 3 + move % 2};
            Display.MouseMove(Grid, Rest);
            if (Display.WaitUntil([&] { return Shown() == "3.123456793"; }, 300))
                return true;
        }
        return false;
    }
    TPoint Rest; // where the pointer rests on the cell
};

TEST_F(HintsStationRealDisplayTest, ShownInARealWindow)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    ASSERT_TRUE(RestOnCutValue(display)) << Shown();
    display.SaveScreen(ScreenshotPath());
}

// The tip lies over the cell and so under the pointer: the server hands the
// pointer's moves to the tip's window. It vanished a fraction of a second
// after it showed, with or without a small move of the hand.
TEST_F(HintsStationRealDisplayTest, TipOverACutCellStaysOnTheScreen)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    ASSERT_TRUE(RestOnCutValue(display)) << Shown();
    const UInt64 shownAt = GetTickCount64();
    const auto pumpUntil = [&](UInt64 Since) {
        const UInt64 now = GetTickCount64() - shownAt;
        if (now < Since)
            display.Pump(Since - now);
    };
    pumpUntil(100);
    display.MouseMove(Grid, {Rest.X + 2, Rest.Y + 2}); // still over the tip
    for (const UInt64 at : {300, 1300}) {
        SCOPED_TRACE(std::to_string(at) + " ms after the tip showed");
        pumpUntil(at);
        ASSERT_EQ(Shown(), "3.123456793");
        EXPECT_EQ(display.ScreenDifference(ActiveHintWindow()), 0) << "the tip as drawn";
    }
}
