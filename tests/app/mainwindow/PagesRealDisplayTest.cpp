// The station's pages on the real display: the limit window's two tabs,
// the main window's pages shown again, and the record table while timed
// acquisition runs through language switches. Real clicks and keys; the
// screen compared with what the windows drew.

#include "tests/app/mainwindow/MainWindowSupport.h"
#include "tests/platform/controls/harness/RealDisplay.h"

namespace {

class PagesRealDisplayTest : public LinkedWindowsTest {
protected:
    // The device window's open button pressed for real; false without a
    // pseudo-terminal.
    bool OpenDevice(TRealDisplay& Display, Integer Probes)
    {
        TSimulatorConfig config;
        config.Device.ProbeCount = Probes;
        config.Device.DefaultWave = {swSine, 250000};
        config.Device.PeriodMs = 2000;
        if (!StartSim(config))
            return false;
        Display.Click(Form->Button3, Middle(Form->Button3));
        EXPECT_TRUE(Display.WaitUntil([&] { return ProbeCount == Probes; }))
            << "probes: " << ProbeCount;
        return true;
    }

    // The three windows without a device, over the record file made before.
    void MakeWindows()
    {
        ASSERT_EQ(Make(), "");
        FormSet = new TFormSet(nullptr);
        ComSetForm = new TComSetForm(nullptr);
    }

    void DropWindows()
    {
        delete FormSet;
        FormSet = nullptr;
        delete ComSetForm;
        ComSetForm = nullptr;
        delete Form;
        Form = nullptr;
        FormMain = nullptr;
    }


    static void ClickTab(TRealDisplay& Display, TPageControl* Pages, TTabSheet* Sheet)
    {
        const TRect tab = Pages->TabRect(Sheet->GetTabIndex());
        Display.Click(Pages, {(tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2});
        ASSERT_EQ(Pages->GetActivePage(), Sheet);
    }


    // The record page, another page, and the record page again, in turns:
    // each page whole on the screen when shown.
    void ShowPagesInTurn(TRealDisplay& Display)
    {
        for (TTabSheet* other : {Form->TabSheet1, Form->TabSheet5, Form->TabSheet1}) {
            ClickTab(Display, Form->PageControl1, Form->TabSheet2);
            EXPECT_EQ(Display.ScreenDifference(Form->DBGridEh1), 0) << "the record table";
            EXPECT_EQ(Display.ScreenDifference(Form), 0) << "the record page";
            ClickTab(Display, Form->PageControl1, other);
            EXPECT_EQ(Display.ScreenDifference(Form), 0) << other->GetCaption();
        }
    }
};

// set.txt whose every value names its channel: upper "k.1", lower "-k.2",
// preset "k.3", type 0, send mode 0, interval 200.
std::string NamedSettings()
{
    std::string text;
    for (const char* suffix : {".1", ".2", ".3"})
        for (Integer k = 1; k <= 60; ++k)
            text += (suffix[1] == '2' ? "-" : "") + IntToStr(k) + suffix + "\r\n";
    for (Integer k = 1; k <= 60; ++k)
        text += "0\r\n";
    return text + "0\r\n200\r\n";
}

TEST_F(PagesRealDisplayTest, LimitWindowTabsShowTheirOwnChannels)
{
    STATION_REQUIRE_REAL_DISPLAY();
    struct TCase {
        Integer Probes;
        Byte Language;
    };
    MakeDatabase();
    for (const TCase c : {TCase{0, 0}, TCase{8, 1}, TCase{60, 0}, TCase{0, 1}, TCase{60, 1}}) {
        SCOPED_TRACE("probes " + IntToStr(c.Probes) + ", language " + IntToStr(c.Language));
        MainWriteWhole(File("set.txt"), NamedSettings());
        MakeWindows();
        LanguageFlag = c.Language;
        ProbeCount = c.Probes;
        TRealDisplay display(Harness);
        display.ShowForm(Form);
        TFormSet* set = FormSet;
        Harness.InModal([&](TCustomForm*) {
            display.ShowForm(set);
            // Each page shows its channels' boxes with their values, and
            // nothing of the other page.
            const auto pageShows = [&](TTabSheet* Sheet, Integer First, Integer Last) {
                SCOPED_TRACE(Sheet->GetCaption());
                EXPECT_EQ(display.ScreenDifference(set), 0);
                for (Integer k = 1; k <= SetChannelCount; ++k) {
                    const bool own = k >= First && k <= Last;
                    ASSERT_EQ(IsWindowVisible(set->Edit[k]->GetHandle()) != FALSE, own) << k;
                    if (own) {
                        EXPECT_EQ(set->Edit[k]->GetText(), IntToStr(k) + ".1");
                    }
                }
            };
            pageShows(set->TabSheet1, 1, 32);
            for (Integer round = 0; round < 2; ++round) {
                ClickTab(display, set->PageControl1, set->TabSheet2);
                pageShows(set->TabSheet2, 33, 60);
                ClickTab(display, set->PageControl1, set->TabSheet1);
                pageShows(set->TabSheet1, 1, 32);
            }
            // The box beside "1." is channel 1's, on the screen and in the file.
            display.Click(set->Edit[1], Middle(set->Edit[1]));
            display.Key(VK_HOME);
            display.Key(VK_END, {ssShift});
            display.Type("7.5");
            EXPECT_EQ(set->Edit[1]->GetText(), "7.5");
            EXPECT_EQ(display.ScreenDifference(set), 0);
            set->Close();
        });
        display.Click(Form->Button4, Middle(Form->Button4));
        EXPECT_EQ(MainReadWhole(File("set.txt")).substr(0, 5), "7.5\r\n");
        display.SaveScreen(ScreenshotPath(".limits.png"));
        DropWindows();
    }
}

TEST_F(PagesRealDisplayTest, RecordPageShownAgainIsPaintedWhole)
{
    STATION_REQUIRE_REAL_DISPLAY();
    STATION_REQUIRE_ROOM_FOR_MAIN_WINDOW();
    MakeDatabase();
    MakeWindows();
    AppendRecords(60);
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    ShowPagesInTurn(display);
    display.SaveScreen(ScreenshotPath());
}

TEST_F(PagesRealDisplayTest, RecordPageShownAgainWithADeviceIsPaintedWhole)
{
    STATION_REQUIRE_REAL_DISPLAY();
    STATION_REQUIRE_ROOM_FOR_MAIN_WINDOW();
    MakeDatabase();
    MakeWindows();
    AppendRecords(60);
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    if (!OpenDevice(display, 12))
        GTEST_SKIP() << "no pseudo-terminal";
    ShowPagesInTurn(display);
    display.SaveScreen(ScreenshotPath());
}

} // namespace
