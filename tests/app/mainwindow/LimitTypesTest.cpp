// The probe types between the limit settings window, set.txt and the live
// readings: opening and closing the window untouched changes no reading.

#include "tests/app/mainwindow/MainWindowSupport.h"

#include "app/Set.h"

namespace {

class LimitTypesTest : public MainWindowTest {
protected:
    void TearDown() override
    {
        delete FormSet;
        FormSet = nullptr;
        MainWindowTest::TearDown();
    }
    // Probe 1 reads 250000 counts: 250.000 mm at the type the station starts with.
    String Reading()
    {
        ProbeCount = 1;
        HoldingRegs[0] = 0x0003;
        HoldingRegs[1] = 0xD090;
        SendMode = 1;
        Form->ShowTimerTimer(Form->ShowTimer);
        return Form->Edit[1]->GetText();
    }
    void OpenAndCloseSettingsUntouched()
    {
        Harness.InModal([](TCustomForm* dialog) { dialog->Close(); });
        Form->Button4->Click();
    }
};

TEST_F(LimitTypesTest, UntouchedSettingsCloseKeepsEveryReading)
{
    MakeDatabase();
    ASSERT_EQ(Make(), "");
    FormSet = new TFormSet(nullptr);
    ASSERT_EQ(Reading(), "250.000");
    OpenAndCloseSettingsUntouched();
    ASSERT_TRUE(FileExists(File("set.txt")));
    EXPECT_EQ(Reading(), "250.000");
    for (Integer k = 1; k <= SetChannelCount; ++k)
        ASSERT_EQ(FormSet->ComboBox[k]->GetText(), "1/5um") << k;

    // The next start-up reads the file the close wrote.
    delete FormSet;
    FormSet = nullptr;
    delete Form;
    Form = nullptr;
    SharedState = TSharedState{};
    ASSERT_EQ(Make(), "");
    EXPECT_EQ(Reading(), "250.000");
    EXPECT_TRUE(Harness.GetMessageBoxes().empty());
}

} // namespace
