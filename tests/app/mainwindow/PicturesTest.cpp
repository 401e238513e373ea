// Pictures of the main window's pages in Chinese and English with live
// values, saved beside the test program (main-zh-live.png ...) to be looked
// at: the layout, CJK text in its font, the value boxes, the record grid.

#include "tests/app/mainwindow/MainWindowSupport.h"

#include "app/SharedState.h"

#include <cmath>

namespace {

TEST_F(MainWindowTest, PicturesOfEveryPageInBothLanguages)
{
    MakeDatabase();
    WriteDisplayFile({"-1.5", "1.5", "-0.8", "0.8", "0", "1", "8"});
    ASSERT_EQ(Make(), "");
    Form->Show();
    ProbeCount = 60;
    SendMode = 1;
    for (Integer i = 0; i < 60; ++i) {
        const Integer counts = (i % 7 - 3) * 331 + i;
        HoldingRegs[2 * i] = counts < 0 ? 0x0100 : 0;
        HoldingRegs[2 * i + 1] = static_cast<Word>(std::abs(counts));
        ProbeType[i] = i % 5 == 4 ? 1 : 0;
        LowerLimit[i] = -0.5f;
        UpperLimit[i] = 0.5f;
    }
    // A curve of channel 1 swinging past its limits.
    Form->Edit66->SetText("1");
    Form->start_btn->Click();
    for (Integer k = 0; k < 120; ++k) {
        LiveValue[0] = static_cast<Single>(700 * std::sin(k / 9.0));
        Form->Timer2Timer(Form->Timer2);
    }
    for (const Byte language : {0, 1}) {
        const String suffix = language == 0 ? "zh" : "en";
        (language == 0 ? Form->RadioButton2 : Form->RadioButton1)->SetChecked(true);
        Form->ShowTimerTimer(Form->ShowTimer);
        Form->Button9Click(Form->Button9); // a pair of record rows
        const std::pair<TTabSheet*, const char*> pages[] = {
            {Form->TabSheet1, "live"}, {Form->TabSheet2, "record"}, {Form->TabSheet5, "curve"}};
        for (const auto& [page, name] : pages) {
            Form->PageControl1->SetActivePage(page);
            Harness.ProcessMessages();
            Harness.SaveCapture(Form, "main-" + suffix + "-" + name + ".png");
        }
        Form->PageControl1->SetActivePage(Form->TabSheet1);
        Form->PageControl2->SetActivePage(Form->TabSheet4);
        Form->ShowTimerTimer(Form->ShowTimer);
        Harness.ProcessMessages();
        Harness.SaveCapture(Form, "main-" + suffix + "-live2.png");
        Form->PageControl2->SetActivePage(Form->TabSheet3);
    }
}

} // namespace
