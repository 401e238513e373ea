// A form's layout saved with the filer, shown as a form description, and
// restored onto a fresh form over a SQLite file of the station's shape:
// the restored grid draws exactly as the saved one. The pictures go to
// STATION_PICTURES (else the temporary folder); the restored form is also
// shown on the real display.

#include "PropFilerTestSupport.h"

#include "../dbgrid/StationFileSupport.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// Captions and Fields run in parallel: the caption at an index belongs to the field at the same
// index. Loops over both take their bound from Fields, so a field added there needs a caption
// here.
const char* const Captions[] = {"序号", "时间", "通道1", "通道2", "通道3"};
const char* const Fields[] = {"SN", "Time", "C1", "C2", "C3"};

String PictureDir()
{
    const char* dir = std::getenv("STATION_PICTURES");
    return dir ? dir : "/tmp";
}

// A file that can't be opened gives an empty string and no error, so a caller comparing two files
// must also check that one has content.
String FileBytes(const String& Path)
{
    std::ifstream in(Path, std::ios::binary);
    return String(std::istreambuf_iterator<char>(in), {});
}

// Both forms read the same database file, so differences between their grids can come only from
// the layout. The fixture owns the forms through Saved and Restored, which stay null until a test
// makes them.
class LayoutEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        sqlite3* db = CreateStationFile("propfiler", File);
        // Each value tells its row and channel: row 2, channel 3 is 23.25. The minute is a 0
        // followed by sn, which limits this pattern to nine rows.
        for (int sn = 1; sn <= 6; ++sn) {
            std::string sql = "INSERT INTO DataTab (SN, [Time], C1, C2, C3) VALUES (" +
                              std::to_string(sn) + ", '2026-12-13 10:0" + std::to_string(sn) +
                              ":00'";
            for (int c = 1; c <= 3; ++c)
                sql += ", '" + std::to_string(sn * 10 + c) + ".25'";
            sqlite3_exec(db, (sql + ")").c_str(), nullptr, nullptr, nullptr);
        }
        CommitStationFile(db);
    }
    void TearDown() override
    {
        // The forms go before the file they have open is removed, and while Harness still exists
        // to handle the messages they leave. A form the test never made is null, and deleting it
        // does nothing.
        delete Saved;
        delete Restored;
        Harness.ProcessMessages();
        std::filesystem::remove(File);
    }
    // Builds the form before any arrangement, with field names as captions and default widths.
    // Both forms start from it, so whatever the restored one shares with the arranged one beyond
    // this came through the stream. The component names must be the same on both, as the saved
    // paths and the loading find the grid by name.
    TForm* MakeStationForm()
    {
        auto* form = new TForm(nullptr);
        NameComponent(form, "StationForm");
        form->SetCaption("记录表");
        form->SetBounds(20, 20, 420, 240);
        const TStationTable table = StationTableOn(form, File);
        table.Table->Open();
        // The form is the grid's owner, which lets FindComponent find it in GridOf and frees it
        // together with the form.
        auto* grid = new TDBGridEh(form);
        NameComponent(grid, "Grid1");
        grid->SetParent(form);
        grid->SetAlign(alClient);
        grid->SetDataSource(table.Source);
        for (std::size_t i = 0; i < std::size(Fields); ++i) {
            TColumnEh* column = grid->GetColumns()->Add();
            column->SetFieldName(Fields[i]);
            column->GetTitle()->SetCaption(Fields[i]);
        }
        return form;
    }
    static TDBGridEh* GridOf(TForm* Form)
    {
        return static_cast<TDBGridEh*>(Form->FindComponent("Grid1"));
    }
    // The operator's arrangement: Chinese captions, C3 first, own widths,
    // the window moved and sized.
    void Arrange(TForm* Form)
    {
        TDBGridEh* grid = GridOf(Form);
        // Captions are set while the columns still stand in the order of Fields; after the move
        // below, the indexes would no longer match.
        for (std::size_t i = 0; i < std::size(Fields); ++i)
            grid->GetColumns()->GetColumn(Integer(i))->GetTitle()->SetCaption(Captions[i]);
        grid->GetColumns()->GetColumn(4)->SetIndex(0);
        // The widths go to the columns in their new order: C3 70, SN 44, Time 150, C1 and C2 64
        // each.
        const Integer widths[] = {70, 44, 150, 64, 64};
        for (Integer i = 0; i < 5; ++i)
            grid->GetColumns()->GetColumn(i)->SetWidth(widths[i]);
        Form->SetBounds(60, 40, 480, 260);
    }

    TTestHarness Harness;
    std::string File;
    TForm* Saved = nullptr;
    TForm* Restored = nullptr;
};

// Column items are saved by position in the arranged order, so item 0 is C3 with width 70. Widths
// and captions therefore mean the right columns only together with ColumnsIndex, which carries the
// order.
const std::initializer_list<const char*> LayoutPaths = {
    "<P>.Left",
    "<P>.Top",
    "<P>.Width",
    "<P>.Height",
    "<P>.WindowState",
    "Grid1.<P>.Columns.ColumnsIndex",
    "Grid1.<P>.Columns.<ForAllItems>.Width",
    "Grid1.<P>.Columns.<ForAllItems>.Title.Caption",
};

// Here the second form is already shown when the layout is loaded, so the loading has to move and
// redraw a live window. The text is checked first, then the column properties, then the pictures,
// so that a failure points to saving, loading or drawing.
TEST_F(LayoutEndToEnd, TheRestoredGridDrawsAsTheSavedOne)
{
    Saved = MakeStationForm();
    Saved->Show();
    Arrange(Saved);
    Harness.ProcessMessages();
    const String bytes = SaveProps(Saved, LayoutPaths);
    // Each picture while its form is the active one.
    const String savedPng = PictureDir() + "/propfiler-saved.png";
    Harness.SaveCapture(GridOf(Saved), savedPng);

    const String text = PropsAsText(bytes);
    std::ofstream(PictureDir() + "/propfiler-layout.txt", std::ios::binary) << text;
    for (const char* line : {"object StationForm: TForm", "Left = 60", "Width = 480",
                             "WindowState = wsNormal", "object Grid1: TDBGridEh",
                             "Columns.ColumnsIndex = '\"C3\",\"SN\",\"Time\",\"C1\",\"C2\"'",
                             "Columns.__Item0.Width = 70", "Columns.__Item2.Width = 150",
                             "Columns.__Item0.Title.Caption = "})
        EXPECT_NE(text.find(line), String::npos) << line << " in\n" << text;

    Restored = MakeStationForm();
    Restored->Show();
    LoadProps(Restored, bytes);
    Harness.ProcessMessages();
    // Left 60 plus width 480 gives 540, and top 40 plus height 260 gives 300.
    EXPECT_EQ(Restored->GetBoundsRect(), Rect(60, 40, 540, 300));
    TDBGridEh* saved = GridOf(Saved);
    TDBGridEh* restored = GridOf(Restored);
    for (Integer i = 0; i < 5; ++i) {
        TColumnEh* a = saved->GetColumns()->GetColumn(i);
        TColumnEh* b = restored->GetColumns()->GetColumn(i);
        EXPECT_EQ(b->GetFieldName(), a->GetFieldName()) << i;
        EXPECT_EQ(b->GetWidth(), a->GetWidth()) << i;
        EXPECT_EQ(b->GetTitle()->GetCaption(), a->GetTitle()->GetCaption()) << i;
    }
    const String restoredPng = PictureDir() + "/propfiler-restored.png";
    Harness.SaveCapture(restored, restoredPng);
    // Two missing pictures would compare as equal, so the first must have content. The comparison
    // stands inside EXPECT_TRUE to keep the image bytes out of a failure message.
    EXPECT_FALSE(FileBytes(savedPng).empty());
    EXPECT_TRUE(FileBytes(savedPng) == FileBytes(restoredPng)) << "the two grids draw alike";
}

// The restored form on a real display (STATION_SCREENSHOT names a file to
// keep the screen in).
using LayoutEndToEndRealDisplayTest = LayoutEndToEnd;

// Unlike the test above, the layout is loaded before the form is first shown, and the arranged
// form is never shown at all. The result is compared with the screen itself.
TEST_F(LayoutEndToEndRealDisplayTest, ShownInARealWindow)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TRealDisplay display(Harness);
    Saved = MakeStationForm();
    Arrange(Saved);
    const String bytes = SaveProps(Saved, LayoutPaths);
    Restored = MakeStationForm();
    LoadProps(Restored, bytes);
    display.ShowForm(Restored);
    EXPECT_EQ(display.ScreenDifference(Restored), 0) << "the screen shows the form as drawn";
    display.SaveScreen(ScreenshotPath());
}

} // namespace
