// The record page's acquisition buttons with the device linked: what the
// timed acquisition's button says in either language.

#include "tests/app/mainwindow/MainWindowSupport.h"

namespace {

class AcquisitionTest : public LinkedWindowsTest {};

// A language switch set the timed acquisition's button to "Start
// acquisition" whatever the state: it names the state, in the new
// language, as the button's own press and a manual acquisition do.
TEST_F(AcquisitionTest, LanguageSwitchKeepsTheStateTheAcquisitionButtonNames)
{
    if (!StartWindows({}))
        GTEST_SKIP() << "no pseudo-terminal";
    Form->Show();
    Form->Button3->Click();
    ASSERT_EQ(ComSetForm->EditAddr->GetText(), "1");
    Form->PageControl1->SetActivePage(Form->TabSheet2);
    Harness.ProcessMessages();

    struct TStep {
        const char* Name;
        TButton* Press; // nil: the language alone
        TRadioButton* Language;
        bool Running;
        const char* Caption;
    };
    const TStep steps[] = {
        {"untouched", nullptr, Form->RadioButton1, false, "Start acquisition"},
        {"started", Form->Button6, Form->RadioButton2, true, "开启定时采集"},
        {"running", nullptr, Form->RadioButton1, true, "Start acquisition"},
        {"stopped", Form->Button6, Form->RadioButton2, false, "停止定时采集"},
        {"still stopped", nullptr, Form->RadioButton1, false, "Stop acquisition"},
        {"started again", Form->Button6, Form->RadioButton2, true, "开启定时采集"},
        {"manual", Form->Button9, Form->RadioButton1, false, "Stop acquisition"},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Name);
        if (step.Press) {
            Harness.Click(step.Press, {5, 5});
            Harness.Advance(500);
        }
        Harness.Click(step.Language, {5, 5});
        Harness.Advance(500);
        EXPECT_EQ(Form->Timer1->GetEnabled(), step.Running);
        EXPECT_EQ(Form->Button6->GetCaption(), step.Caption);
    }
}

} // namespace
