// A splitter dragged on the real display when the window is taken from the
// pointer mid-drag (a message box, a minimize) and the button goes up
// unseen: the sizing ends where it was, a pointer moved afterwards with no
// button moves nothing, and the next click acts.

#include "platform/controls/ExtCtrls.h"
#include "tests/platform/controls/DragInterruption.h"

namespace {

class SplitterDragInterruptedRealDisplayTest
    : public ::testing::TestWithParam<TDragInterruption> {
protected:
    SplitterDragInterruptedRealDisplayTest()
    {
        Form = new TForm(nullptr);
        Form->SetBounds(60, 50, 420, 320);
        Form->SetClientWidth(400);
        Form->SetClientHeight(300);
        Area = new TPanel(Form);
        Area->SetParent(Form);
        Area->SetBounds(0, 0, 400, 240);
        Left = new TPanel(Form);
        Left->SetParent(Area);
        Left->SetAlign(alLeft);
        Left->SetWidth(120);
        Splitter = new TSplitter(Form);
        Splitter->SetParent(Area);
        Splitter->SetAlign(alLeft);
        Splitter->SetLeft(130);
        auto* right = new TPanel(Form);
        right->SetParent(Area);
        right->SetAlign(alClient);
    }
    ~SplitterDragInterruptedRealDisplayTest() override
    {
        delete Form;
        Harness.ProcessMessages();
    }

    TTestHarness Harness;
    TForm* Form = nullptr;
    TPanel* Area = nullptr;
    TPanel* Left = nullptr;
    TSplitter* Splitter = nullptr;
};

TEST_P(SplitterDragInterruptedRealDisplayTest, NothingFollowsThePointerAndTheNextClickActs)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TClickCounter save(Form, Rect(280, 256, 390, 288));
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    InterruptDrag(display, Harness, Form, Splitter, {1, 100}, {81, 100}, GetParam());
    EXPECT_FALSE(MovesWithNoButtonChangeTheScreen(display, Area,
                                                  {{200, 100}, {260, 150}, {60, 120}}))
        << "a pointer with no button moved the splitter";
    HandClick(display, save);
    EXPECT_EQ(save.Clicks, 1) << "the first click did nothing";
}

INSTANTIATE_TEST_SUITE_P(Interruptions, SplitterDragInterruptedRealDisplayTest,
                         ::testing::Values(TDragInterruption::MessageBox,
                                           TDragInterruption::Minimized),
                         [](const ::testing::TestParamInfo<TDragInterruption>& Info) {
                             return DragInterruptionName(Info.param);
                         });

} // namespace
