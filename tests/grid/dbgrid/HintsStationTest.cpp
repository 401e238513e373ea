// The tool tip end to end over a SQLite file of the station's shape: real
// mouse moves over a channel value cut by its narrow column show the whole
// value in the grid's tip window over the cell. PNGs offscreen, and a real
// window under a window system.

#include "PaintTestSupport.h"
#include "StationFileSupport.h"

#include "grid/DBGridEh/Hints.h"
#include "platform/controls/HintWindow.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

constexpr int StationRows = 40;

// SN, Time, C1 .. C8 readings with ten digits, too wide for their columns.
std::string MakeHintFile()
{
    std::string file;
    sqlite3* db = CreateStationFile("dbgrid-hints", file);
    for (int sn = 1; sn <= StationRows; ++sn) {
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

// Run on a window system with STATION_SCREENSHOT naming the PNG, e.g.
//   STATION_SCREENSHOT=tip.png QT_QPA_PLATFORM=xcb test_grid_dbgrid
//       --gtest_filter=HintsStation.ShownInARealWindow
TEST_F(HintsStation, ShownInARealWindow)
{
    const char* target = std::getenv("STATION_SCREENSHOT");
    if (!target || QGuiApplication::platformName() == "offscreen")
        GTEST_SKIP() << "set STATION_SCREENSHOT and run on a window system";
    const auto settle = [] {
        for (int i = 0; i < 25; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    };
    settle();
    HoverCutValue();
    settle();
    ASSERT_EQ(Shown(), "3.123456793");
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    ASSERT_TRUE(shot.save(QString::fromUtf8(target)));
}
