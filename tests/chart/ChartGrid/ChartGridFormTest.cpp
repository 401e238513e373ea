// End to end: a form read from its form text with a chart (two line series
// and a bar series), a chart grid bound to it and the grid's navigator. The
// harness types, inserts, deletes, cancels, recolours through the answered
// dialog and appends; the chart's picture follows each edit. The form is
// saved as chart-grid-form.png (in STATION_CAPTURE_DIR, else the temporary
// folder). On the real display it is also shown for real and typed into.

#include "chart/Chart.h"
#include "chart/ChartDataGrid.h"
#include "chart/Series.h"
#include "platform/classes/Streaming.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"
#include "platform/controls/WinUserConsts.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Streams.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <utility>

namespace {

class ChartGridForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::ifstream file(String(STATION_TEST_DATA) + "/ChartGridForm.dfm");
        std::stringstream text;
        text << file.rdbuf();
        Form = std::make_unique<TForm>(nullptr);
        TStringStream stream(text.str());
        ReadComponentFromStream(&stream, Form.get());
        Chart = dynamic_cast<TChart*>(Form->FindComponent("Chart1"));
        Grid = dynamic_cast<TChartGrid*>(Form->FindComponent("ChartGrid1"));
        Nav = dynamic_cast<TChartGridNavigator*>(Form->FindComponent("ChartGridNavigator1"));
        ASSERT_TRUE(Chart && Grid && Nav);
        const double points[3][5] = {{3, 5, 4, 6, 5}, {2, 3, 2.5, 4, 3.5}, {1, 1.5, 1, 2, 1.5}};
        for (Integer s = 0; s < 3; ++s)
            for (double y : points[s])
                Chart->GetSeries(s)->Add(y, "t" + IntToStr(Chart->GetSeries(s)->Count()));
        Chart->GetSeries(0)->RefreshSeries();
        Form->Show();
        Grid->SetFocus();
    }
    // The chart's picture differs from Before; Before becomes it.
    bool ChartChanged(std::unique_ptr<TBitmap>& Before)
    {
        auto now = Harness.Capture(Chart);
        bool changed = false;
        for (Integer y = 0; y < now->GetHeight() && !changed; ++y)
            for (Integer x = 0; x < now->GetWidth() && !changed; ++x)
                changed = now->GetCanvas()->GetPixel(x, y) != Before->GetCanvas()->GetPixel(x, y);
        Before = std::move(now);
        return changed;
    }
    void Go(Integer ACol, Integer ARow)
    {
        const TRect r = Grid->CellRect(ACol, ARow);
        Harness.Advance(1000);
        Harness.Click(Grid, {r.Left + 5, r.Top + 5});
    }
    TChartSeries* Series(Integer Index) { return Chart->GetSeries(Index); }

    TTestHarness Harness;
    std::unique_ptr<TForm> Form;
    TChart* Chart = nullptr;
    TChartGrid* Grid = nullptr;
    TChartGridNavigator* Nav = nullptr;
};

TEST_F(ChartGridForm, EditsFlowIntoTheChart)
{
    // #, colours, labels, Probe 1, Probe 2, Limits; two title rows, five points
    EXPECT_EQ(Grid->GetColCount(), 6);
    EXPECT_EQ(Grid->GetRowCount(), 7);
    auto before = Harness.Capture(Chart);

    Go(3, 2);
    Harness.Type("8");
    Harness.Key(VK_DOWN);
    EXPECT_DOUBLE_EQ(Series(0)->GetYValues()->GetValue(0), 8);
    EXPECT_TRUE(ChartChanged(before)) << "typed";

    Harness.Key(VK_INSERT);
    EXPECT_EQ(Series(2)->Count(), 6);
    EXPECT_EQ(Grid->GetRow(), 7);
    Go(5, 7);
    Harness.Type("2.5");
    Harness.Key(VK_UP);
    EXPECT_FALSE(Series(2)->IsNull(5));
    EXPECT_TRUE(ChartChanged(before)) << "inserted and filled";

    Go(4, 3);
    Harness.Key(VK_F2);
    Harness.Type("9");
    Harness.Key(VK_ESCAPE);
    EXPECT_DOUBLE_EQ(Series(1)->GetYValues()->GetValue(1), 3) << "cancelled";

    Go(1, 4);
    Harness.SetDialogHandler([](TCommonDialog* Dialog) {
        static_cast<TColorDialog*>(Dialog)->SetColor(clFuchsia);
        return true;
    });
    Harness.Key(VK_RETURN);
    EXPECT_EQ(Series(0)->GetValueColor(2), clFuchsia);
    EXPECT_TRUE(ChartChanged(before)) << "recoloured";

    Go(3, 4);
    Harness.Click(Nav->GetButton(nbDelete), {5, 5});
    EXPECT_EQ(Series(0)->Count(), 5);
    EXPECT_EQ(Series(2)->Count(), 5);
    EXPECT_TRUE(ChartChanged(before)) << "deleted";

    Grid->SetAllowAppend(true);
    Go(3, Grid->GetRowCount() - 1);
    Harness.Key(VK_DOWN);
    Harness.Type("7");
    Harness.Key(VK_UP);
    EXPECT_EQ(Series(0)->Count(), 6);
    EXPECT_DOUBLE_EQ(Series(0)->GetYValues()->GetValue(5), 7);
    EXPECT_TRUE(ChartChanged(before)) << "appended";

    const char* dir = std::getenv("STATION_CAPTURE_DIR");
    Harness.SaveCapture(Form.get(), String(dir ? dir : ::testing::TempDir().c_str()) +
                                        "/chart-grid-form.png");
}

// The form on a real display, a value typed on the real keyboard
// (STATION_SCREENSHOT names a file to keep the screen in).
using ChartGridFormRealDisplayTest = ChartGridForm;

TEST_F(ChartGridFormRealDisplayTest, ShownInARealWindow)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TRealDisplay display(Harness);
    display.ShowForm(Form.get());
    const TRect cell = Grid->CellRect(3, 3);
    display.Click(Grid, {cell.Left + 5, cell.Top + 5});
    display.Type("4.2");
    EXPECT_TRUE(Grid->GetEditorMode());
    EXPECT_EQ(display.ScreenDifference(Form.get()), 0) << "the screen shows the form as drawn";
    display.SaveScreen(ScreenshotPath());
    Harness.SaveCapture(Form.get(), ScreenshotPath(".form.png"));
    display.Key(VK_DOWN);
    EXPECT_DOUBLE_EQ(Series(0)->GetYValues()->GetValue(1), 4.2);
}

// A point holding no number or an infinity shows "NAN" or "INF", and a
// value the format rounds shows fewer digits than it has: F2 and Enter
// without typing wrote that text back (the conversion box for "INF" and
// "NAN", the rounded value otherwise), and Esc made such a point null (its
// colour lost). An editor left unchanged writes nothing and says nothing.
TEST_F(ChartGridFormRealDisplayTest, AnEditorLeftUnchangedWritesNothing)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TChartValueList* y = Series(0)->GetYValues();
    const double values[] = {std::numeric_limits<double>::infinity(), std::nan(""), 1.0 / 3};
    for (Integer i = 0; i < 3; ++i) {
        y->SetValue(i + 1, values[i]);
        Series(0)->SetValueColor(i + 1, clLime);
    }
    TRealDisplay display(Harness);
    display.ShowForm(Form.get());
    for (const Word close : {VK_RETURN, VK_ESCAPE})
        for (Integer i = 0; i < 3; ++i) {
            SCOPED_TRACE(std::to_string(i) + (close == VK_RETURN ? ", Enter" : ", Esc"));
            const TRect cell = Grid->CellRect(3, 3 + i);
            display.Click(Grid, {cell.Left + 5, cell.Top + 5});
            display.Key(VK_F2);
            EXPECT_TRUE(Grid->GetEditorMode());
            display.Key(close);
            EXPECT_FALSE(Grid->GetEditorMode());
            EXPECT_TRUE(Harness.GetMessageBoxes().empty());
            const double now = y->GetValue(i + 1);
            EXPECT_TRUE(std::memcmp(&now, &values[i], sizeof now) == 0) << now;
            EXPECT_EQ(Series(0)->GetValueColor(i + 1), clLime);
        }
}

// Real keys on values whose cell text is not the value (grouped, rounded
// to "0" or "0.3", "INF", "NAN"): Esc after typing, and an edit typed back
// to the shown text, wrote that text to the point (a conversion box, or 0
// for 1e-5). Each leaves the point with the very value it had, says
// nothing, and the screen shows the cell as the grid drew it.
TEST_F(ChartGridFormRealDisplayTest, EditsEndingOnTheShownTextKeepTheExactValue)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TChartValueList* y = Series(0)->GetYValues();
    const double values[] = {1234.5678, 1e-5, -2.5e-7, 0.30000000000000004,
                             std::numeric_limits<double>::infinity(), std::nan("")};
    TRealDisplay display(Harness);
    display.ShowForm(Form.get());
    const TRect cell = Grid->CellRect(3, 3);
    auto f2AllSevenEsc = [&] {
        display.Key(VK_F2);
        display.Key('A', {ssCtrl});
        display.Type("7");
        display.Key(VK_ESCAPE);
    };
    auto sevenEsc = [&] {
        display.Type("7");
        display.Key(VK_ESCAPE);
    };
    auto typedBack = [&] {
        display.Key(VK_F2);
        display.Key(VK_END);
        display.Type("x");
        display.Key(VK_BACK);
        display.Key(VK_RETURN);
    };
    const std::pair<const char*, std::function<void()>> paths[] = {
        {"F2, all, 7, Esc", f2AllSevenEsc},
        {"7, Esc", sevenEsc},
        {"F2, End, x, Backspace, Enter", typedBack}};
    for (const auto& [name, keys] : paths)
        for (const double value : values) {
            y->SetValue(1, value);
            Grid->Invalidate();
            const String shown = Grid->CellText(3, 3);
            SCOPED_TRACE(String(name) + " on " + shown);
            display.Click(Grid, {cell.Left + 5, cell.Top + 5});
            keys();
            EXPECT_FALSE(Grid->GetEditorMode());
            EXPECT_TRUE(Harness.GetMessageBoxes().empty());
            Harness.ClearMessageBoxes();
            const double now = y->GetValue(1);
            EXPECT_EQ(std::memcmp(&now, &value, sizeof now), 0) << now;
            EXPECT_EQ(Grid->CellText(3, 3), shown);
            EXPECT_EQ(display.ScreenDifference(Grid), 0);
        }
}

} // namespace
