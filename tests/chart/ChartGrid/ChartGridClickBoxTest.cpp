// A click on another cell that ends the chart data grid's edit with a box
// (the typed value refused: its place was taken by the program's point, or
// it is no number), with real clicks and keys on a real display. The box
// takes the pointer; the button goes up over it. Afterwards the grid
// followed the pointer with no button held, the selection and the current
// cell with it, and the next F2 + value landed in a cell the user never
// chose. The clicked cell stays current and alone, and takes the value.

#include "chart/Chart.h"
#include "chart/ChartDataGrid.h"
#include "chart/Series.h"
#include "chart/TeEngine.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/controls/MsgBox.h"
#include "platform/controls/TestHarness.h"
#include "platform/controls/WinUser.h"
#include "platform/controls/WinUserConsts.h"
#include "platform/graphics/Graphics.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

std::vector<double> ValuesOf(TChartSeries* Series)
{
    std::vector<double> values;
    for (Integer i = 0; i < Series->Count(); ++i)
        values.push_back(Series->GetYValues()->GetValue(i));
    return values;
}

bool SamePixels(TBitmap* A, TBitmap* B)
{
    for (Integer y = 0; y < A->GetHeight(); ++y)
        for (Integer x = 0; x < A->GetWidth(); ++x)
            if (A->GetCanvas()->GetPixel(x, y) != B->GetCanvas()->GetPixel(x, y))
                return false;
    return true;
}

class ChartGridClickBoxRealDisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 720, 380);
        Form->SetClientWidth(700);
        Form->SetClientHeight(320);
        Chart = new TChart(Form.get());
        Chart->SetParent(Form.get());
        Chart->SetBounds(0, 0, 300, 300);
        A = AddLine("a", {10, 11, 12, 13, 14, 15});
        B = AddLine("b", {20, 21, 22});
        Grid = new TChartGrid(Form.get());
        Grid->SetParent(Form.get());
        Grid->SetBounds(310, 0, 380, 300);
        Grid->SetChart(Chart);
        Form->Show();
        Grid->SetFocus();
    }
    TChartSeries* AddLine(const char* Title, const std::vector<double>& Values)
    {
        auto* series = new TLineSeries(Form.get());
        series->SetTitle(Title);
        series->SetParentChart(Chart);
        for (const double v : Values)
            series->Add(v);
        return series;
    }
    Integer ColumnOf(TChartSeries* Series) { return Grid->LabelsColumn() + (Series == A ? 1 : 2); }
    Integer RowOf(Integer Point) { return Grid->FirstRowNum() + Point; }
    TPoint Centre(Integer ACol, Integer ARow)
    {
        const TRect r = Grid->CellRect(ACol, ARow);
        return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }
    void ClickCell(TRealDisplay& Display, Integer ACol, Integer ARow)
    {
        Display.Click(Grid, Centre(ACol, ARow));
        Display.Pump(600); // no double click with the next one
    }

    TTestHarness Harness;
    std::unique_ptr<TForm> Form;
    TChart* Chart = nullptr;
    TChartGrid* Grid = nullptr;
    TChartSeries* A = nullptr;
    TChartSeries* B = nullptr;
};

TEST_F(ChartGridClickBoxRealDisplayTest, NothingFollowsThePointerAndTheClickedCellTakesTheValue)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TRealDisplay display(Harness);
    display.ShowForm(Form.get());
    struct Case {
        const char* Name;
        std::function<void()> Edit; // leaves the editor open on a text that will be refused
        const char* Box;
        std::vector<double> B; // b afterwards
    };
    const Case cases[] = {
        {"its place taken by the program",
         [&] {
             ClickCell(display, ColumnOf(B), RowOf(3));
             display.Key(VK_F2);
             B->Add(906); // the program's live point, while the cell is edited
             display.Type("55");
         },
         "\"55\" was not written: point 3 of \"b\" was added while its cell was edited.",
         {20, 21, 22, 906}},
        {"no number",
         [&] {
             ClickCell(display, ColumnOf(A), RowOf(4));
             display.Key(VK_F2);
             display.Key('A', {ssCtrl});
             display.Type("abc");
         },
         "'abc' is not a valid floating point value.",
         {20, 21, 22}},
    };
    const TPoint clicked = Centre(ColumnOf(A), RowOf(1));
    // The box is shown for real, so that it holds the pointer; the button
    // goes up over it and Enter closes it.
    Harness.SetMessageBoxHandler([&](const TMessageBoxRequest& Box) {
        Harness.SetShowRealDialogs(true);
        Harness.InModal([&](TCustomForm* Dialog) {
            // Enter goes to the box once it has the keyboard (a manager
            // lagging on a busy machine gives it late).
            if (Dialog)
                display.WaitUntil([&] { return GetActiveWindow() == Dialog->GetHandle(); });
            display.Pump(100);
            display.MouseUp(Grid, clicked);
            display.Key(VK_RETURN);
        });
        MessageDlg(Box.Text, mtError, TMsgDlgButtons{mbOK}, 0);
        Harness.SetShowRealDialogs(false);
        return IDOK;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        while (B->Count() > 3)
            B->Delete(B->Count() - 1);
        Harness.ClearMessageBoxes();
        c.Edit();
        display.MouseMove(Grid, clicked);
        display.MouseDown(Grid, clicked);
        display.Pump(200);
        ASSERT_EQ(Harness.GetMessageBoxes().size(), 1u);
        EXPECT_EQ(Harness.GetMessageBoxes()[0].Text, c.Box);
        EXPECT_EQ(Grid->GetCol(), ColumnOf(A));
        EXPECT_EQ(Grid->GetRow(), RowOf(1));

        // Down over the grid with no button: b's cells of points 2 to 0.
        display.WaitForStillScreen(Grid);
        const auto before = display.Grab(Grid);
        for (const Integer point : {5, 3, 2}) {
            display.MouseMove(Grid, Centre(ColumnOf(B), RowOf(point)));
            display.Pump(150);
        }
        display.WaitForStillScreen(Grid);
        const auto after = display.Grab(Grid);
        display.SaveScreen(ScreenshotPath(String(".") + IntToStr(&c - cases) + ".png"));
        EXPECT_TRUE(SamePixels(before.get(), after.get())) << "the grid followed the pointer";
        EXPECT_EQ(Grid->GetState(), gsNormal);
        EXPECT_EQ(Grid->GetCol(), ColumnOf(A));
        EXPECT_EQ(Grid->GetRow(), RowOf(1));
        EXPECT_EQ(Grid->GetSelection(), (TGridRect{ColumnOf(A), RowOf(1), ColumnOf(A), RowOf(1)}));

        display.Key(VK_F2);
        display.Key('A', {ssCtrl});
        display.Type("66");
        display.Key(VK_RETURN);
        EXPECT_EQ(A->GetYValues()->GetValue(1), 66);
        EXPECT_EQ(ValuesOf(B), c.B) << "b took a value typed elsewhere";
        A->GetYValues()->SetValue(1, 11);
        A->GetYValues()->SetValue(4, 14);
        EXPECT_EQ(Harness.GetMessageBoxes().size(), 1u);
    }
}

} // namespace
