// The open button, the zero commands and the window buttons, against the
// device simulator on the harness's virtual clock: what reaches the device.

#include "tests/app/mainwindow/MainWindowSupport.h"

#include <set>

namespace {

class CommandsTest : public LinkedWindowsTest {
protected:
    // The three windows over a simulator; false (skipped) without a pty.
    bool Start()
    {
        TSimulatorConfig config;
        config.Device.ProbeCount = 60; // every zero button has its probe
        return StartWindows(config);
    }

    // The function-6 frames the device received since `mark`: register, value.
    std::vector<std::pair<Word, Word>> WritesSince(std::size_t mark) const
    {
        std::vector<std::pair<Word, Word>> writes;
        const std::vector<TSimBytes> frames = Sim->ReceivedFrames();
        for (std::size_t i = mark; i < frames.size(); ++i)
            if (frames[i].size() == 8 && frames[i][1] == 6)
                writes.emplace_back(Word(frames[i][2] << 8 | frames[i][3]),
                                    Word(frames[i][4] << 8 | frames[i][5]));
        return writes;
    }
};

TEST(ZeroButtonsTest, EveryChannelHasOneButton)
{
    std::set<Integer> channels;
    for (Integer n = 1; n <= 64; ++n)
        if (const Integer channel = TFormMain::ZeroButtonChannel(n)) {
            EXPECT_TRUE(channels.insert(channel).second) << n;
        }
    EXPECT_EQ(channels.size(), 60u);
    EXPECT_EQ(*channels.begin(), 1);
    EXPECT_EQ(*channels.rbegin(), 60);
}

TEST_F(CommandsTest, OpenButtonFindsTheDeviceThenZeroCommandsReachIt)
{
    if (!Start())
        GTEST_SKIP() << "no pseudo-terminal";
    // The device window finds the device, closes itself at its first read
    // tick, and the display runs.
    Form->Button3->Click();
    EXPECT_FALSE(ComSetForm->GetVisible());
    EXPECT_EQ(ComSetForm->EditAddr->GetText(), "1");
    EXPECT_TRUE(Form->ShowTimer->GetEnabled());
    EXPECT_TRUE(Form->SetBut->GetEnabled());
    Harness.Advance(300);
    EXPECT_EQ(Form->TTLabel->GetCaption(), "60");

    const std::pair<Integer, Word> zeroes[] = {
        {36, 0x005C}, {33, 0x005E}, {50, 0x0060}, {39, 0x0076},
        {64, 0x005A}, {1, 0x0000},  {32, 0x003E},
    };
    for (const auto& [button, reg] : zeroes) {
        const std::size_t mark = Sim->ReceivedFrames().size();
        Form->BitBtn[button]->Click();
        Harness.Advance(300);
        EXPECT_FALSE(WritesSince(mark).empty()) << button;
        for (const auto& write : WritesSince(mark))
            EXPECT_EQ(write, std::make_pair(reg, ZeroCommand)) << button;
        EXPECT_FALSE(WriteSinglePending);
    }

    // After an address write the mailbox holds the address; zeroing all
    // still sends the zero command.
    ComSetForm->Button3->Click();
    Harness.Advance(300);
    std::size_t mark = Sim->ReceivedFrames().size();
    Form->Button7->Click();
    Harness.Advance(300);
    EXPECT_EQ(WritesSince(mark).at(0), std::make_pair(RegZeroAll, ZeroCommand));

    // Channels 3 then 5 before the device answers: only channel 5's goes out.
    mark = Sim->ReceivedFrames().size();
    Form->BitBtn[3]->Click();
    Form->BitBtn[5]->Click();
    Harness.Advance(300);
    ASSERT_FALSE(WritesSince(mark).empty());
    for (const auto& write : WritesSince(mark))
        EXPECT_EQ(write.first, 0x0008);
}

TEST_F(CommandsTest, WindowButtonsOpenTheirWindowsModally)
{
    if (!Start())
        GTEST_SKIP() << "no pseudo-terminal";
    TCustomForm* shown = nullptr;
    double axisMinimum = 0, axisMaximum = 0;
    ProbeCount = 8;
    Harness.InModal([&](TCustomForm* dialog) {
        shown = dialog;
        axisMinimum = Form->Chart1->GetBottomAxis()->GetMinimum();
        axisMaximum = Form->Chart1->GetBottomAxis()->GetMaximum();
        dialog->Close();
    });
    Form->Button4->Click();
    EXPECT_EQ(shown, FormSet);
    // The bars' axis is set before the settings window opens.
    EXPECT_EQ(axisMinimum, -0.5);
    EXPECT_EQ(axisMaximum, 8);

    bool closeAfterPoll = true;
    Harness.InModal([&](TCustomForm* dialog) {
        shown = dialog;
        closeAfterPoll = CloseAfterPoll;
        Harness.Advance(200);
        dialog->Close();
    });
    Form->SetBut->Click();
    EXPECT_EQ(shown, ComSetForm);
    EXPECT_FALSE(closeAfterPoll);
    EXPECT_TRUE(Form->ShowTimer->GetEnabled());
}

// The device window is modal: while it is up the main window takes no
// input. A second press of the open button showed "Cannot make a visible
// window modal." (the detection finished all the same), and the other
// controls acted on their clicks and keys.
TEST_F(CommandsTest, MainWindowTakesNoInputWhileTheDeviceWindowIsUp)
{
    if (!Start())
        GTEST_SKIP() << "no pseudo-terminal";
    Form->Show();
    Harness.ProcessMessages();
    const String range = Form->Edit61->GetText();
    bool scripted = false;
    Harness.InModal([&](TCustomForm* dialog) {
        EXPECT_EQ(dialog, ComSetForm);
        Harness.Advance(500);
        // The live page's buttons, a language button and a box, then the
        // record page's buttons.
        const std::vector<TControl*> live = {Form->Button3, Form->Button7,      Form->BitBtn[1],
                                             Form->Button4, Form->RadioButton1, Form->Edit61};
        for (TControl* control : live) {
            Harness.Click(control, {5, 5});
            Harness.Advance(300);
        }
        Harness.Type("7");
        Form->PageControl1->SetActivePage(Form->TabSheet2);
        for (TControl* control :
             std::vector<TControl*>{Form->Button8, Form->Button6, Form->Button9}) {
            Harness.Click(control, {5, 5});
            Harness.Advance(300);
        }
        Form->PageControl1->SetActivePage(Form->TabSheet1);
        scripted = true;
    });
    // A window any of those clicks opened would take this script.
    Harness.InModal([](TCustomForm* dialog) { dialog->Close(); });
    Harness.Click(Form->Button3, {5, 5});

    ASSERT_TRUE(scripted);
    EXPECT_EQ(Harness.GetPendingModalScripts(), 1u);
    for (const TMessageBoxCall& box : Harness.GetMessageBoxes())
        ADD_FAILURE() << box.Text;
    EXPECT_EQ(ComSetForm->EditAddr->GetText(), "1");
    EXPECT_FALSE(ComSetForm->GetVisible());
    EXPECT_TRUE(WritesSince(0).empty());
    EXPECT_FALSE(Form->Timer1->GetEnabled());
    EXPECT_TRUE(Form->ADOTable1->FieldByName("SN")->GetAsString().empty()); // no row
    EXPECT_EQ(LanguageFlag, 0);
    EXPECT_EQ(Form->Edit61->GetText(), range);
}

} // namespace
