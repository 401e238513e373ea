// The chart's zoom band on the real display when the window is taken from
// the pointer mid-drag (a message box, a minimize) and the button goes up
// unseen: the band goes without zooming in or out, a pointer moved
// afterwards with no button draws no band, and the next click acts.

#include "chart/Chart.h"
#include "chart/Series.h"
#include "tests/platform/controls/DragInterruption.h"

namespace {

class ChartDragInterruptedRealDisplayTest
    : public ::testing::TestWithParam<TDragInterruption> {
protected:
    ChartDragInterruptedRealDisplayTest()
    {
        Form = new TForm(nullptr);
        Form->SetBounds(60, 50, 440, 400);
        Form->SetClientWidth(420);
        Form->SetClientHeight(360);
        Chart = new TChart(Form);
        Chart->SetParent(Form);
        Chart->SetBounds(0, 0, 400, 300);
        Chart->SetBevelOuter(bvNone);
        Chart->SetView3D(false);
        Chart->SetColor(clWhite);
        Chart->GetLegend()->SetVisible(false);
        auto* line = new TFastLineSeries(Form);
        line->SetParentChart(Chart);
        for (Integer x = 0; x <= 100; x += 10)
            line->AddXY(x, x);
        Chart->GetBottomAxis()->SetMinMax(0, 100);
        Chart->GetLeftAxis()->SetMinMax(0, 100);
    }
    ~ChartDragInterruptedRealDisplayTest() override
    {
        delete Form;
        Harness.ProcessMessages();
    }

    TTestHarness Harness;
    TForm* Form = nullptr;
    TChart* Chart = nullptr;
};

TEST_P(ChartDragInterruptedRealDisplayTest, TheZoomBandGoesAndTheNextClickActs)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TClickCounter save(Form, Rect(300, 316, 410, 348));
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    InterruptDrag(display, Harness, Form, Chart, {100, 80}, {300, 230}, GetParam());
    EXPECT_FALSE(MovesWithNoButtonChangeTheScreen(display, Chart,
                                                  {{150, 120}, {250, 200}, {120, 260}}))
        << "a pointer with no button drew the zoom band";
    HandClick(display, save);
    EXPECT_EQ(save.Clicks, 1) << "the first click did nothing";
    for (TChartAxis* axis : {Chart->GetBottomAxis(), Chart->GetLeftAxis()}) {
        EXPECT_EQ(axis->GetMinimum(), 0) << "zoomed";
        EXPECT_EQ(axis->GetMaximum(), 100) << "zoomed";
    }
}

INSTANTIATE_TEST_SUITE_P(Interruptions, ChartDragInterruptedRealDisplayTest,
                         ::testing::Values(TDragInterruption::MessageBox,
                                           TDragInterruption::Minimized),
                         [](const ::testing::TestParamInfo<TDragInterruption>& Info) {
                             return DragInterruptionName(Info.param);
                         });

} // namespace
