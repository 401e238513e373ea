// The station's pages on the real display: the limit window's two tabs,
// the main window's pages shown again, the record table while timed
// acquisition runs through language switches, and the export after the
// save dialog. Real clicks and keys; the screen compared with what the
// windows drew.

#include "tests/app/mainwindow/MainWindowSupport.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include "platform/controls/Application.h"
#include "platform/controls/Screen.h"

#include <QApplication>
#include <QCursor>
#include <QFileDialog>

#include <filesystem>

namespace {

class StationPagesRealDisplayTest : public LinkedWindowsTest {
protected:
    // The device window's open button pressed for real; false without a
    // pseudo-terminal.
    bool OpenDevice(TRealDisplay& display, Integer probes)
    {
        TSimulatorConfig config;
        config.Device.ProbeCount = probes;
        config.Device.DefaultWave = {swSine, 250000};
        config.Device.PeriodMs = 2000;
        if (!StartSim(config))
            return false;
        display.Click(Form->Button3, Middle(Form->Button3));
        EXPECT_TRUE(display.WaitUntil([&] { return ProbeCount == probes; }))
            << "probes: " << ProbeCount;
        return true;
    }

    // The main window (and the other two) without a device.
    void MakeWindows()
    {
        MakeDatabase();
        ASSERT_EQ(Make(), "");
        FormSet = new TFormSet(nullptr);
        ComSetForm = new TComSetForm(nullptr);
    }

    static TPoint Middle(TControl* control)
    {
        return {control->GetWidth() / 2, control->GetHeight() / 2};
    }

    static void ClickTab(TRealDisplay& display, TPageControl* pages, TTabSheet* sheet)
    {
        const TRect tab = pages->TabRect(sheet->GetTabIndex());
        display.Click(pages, {(tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2});
        ASSERT_EQ(pages->GetActivePage(), sheet);
    }

    // Records SN 1 .. count with channel k holding "<row>.<k>".
    void FillTable(Integer count)
    {
        for (Integer r = 1; r <= count; ++r) {
            Form->ADOTable1->Append();
            Form->ADOTable1->FieldByName("SN")->SetAsInteger(r);
            Form->ADOTable1->FieldByName("Time")->SetAsString("t" + IntToStr(r));
            for (Integer k = 1; k <= 60; ++k)
                Form->ADOTable1->FieldByName("C" + IntToStr(k))
                    ->SetAsString(IntToStr(r) + "." + IntToStr(k));
            Form->ADOTable1->Post();
        }
    }

    // Pixels where the control's window as drawn now differs from the same
    // window painted afresh: 0 when the incremental paints left it whole.
    Integer DifferenceFromFreshPaint(TWinControl* control)
    {
        const std::unique_ptr<TBitmap> before = Harness.Capture(control);
        InvalidateRect(control->GetHandle(), nullptr, TRUE);
        const std::unique_ptr<TBitmap> after = Harness.Capture(control);
        Integer differ = 0;
        for (Integer y = 0; y < before->GetHeight(); ++y)
            for (Integer x = 0; x < before->GetWidth(); ++x)
                differ += before->GetCanvas()->GetPixel(x, y) != after->GetCanvas()->GetPixel(x, y);
        return differ;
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

TEST_F(StationPagesRealDisplayTest, LimitWindowTabsShowTheirOwnChannels)
{
    STATION_REQUIRE_REAL_DISPLAY();
    struct TCase {
        Integer Probes;
        Byte Language;
    };
    for (const TCase c : {TCase{0, 0}, TCase{8, 1}, TCase{60, 0}, TCase{0, 1}, TCase{8, 0},
                          TCase{60, 1}}) {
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
            const auto pageShows = [&](TTabSheet* sheet, Integer first, Integer last) {
                SCOPED_TRACE(sheet->GetCaption());
                EXPECT_EQ(display.ScreenDifference(set), 0);
                for (Integer k = 1; k <= SetChannelCount; ++k) {
                    const bool own = k >= first && k <= last;
                    ASSERT_EQ(IsWindowVisible(set->Edit[k]->GetHandle()) != FALSE, own) << k;
                    if (own && (k == first || k % 4 == 0 || k == last)) {
                        EXPECT_EQ(set->Edit[k]->GetText(), IntToStr(k) + ".1");
                        EXPECT_EQ(display.ScreenDifference(set->Edit[k]), 0) << k;
                        EXPECT_EQ(display.ScreenDifference(set->EditP[k]), 0) << k;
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
            display.DoubleClick(set->Edit[1], Middle(set->Edit[1]));
            display.Key('A', {ssCtrl});
            display.Type("7.5");
            EXPECT_EQ(set->Edit[1]->GetText(), "7.5");
            EXPECT_EQ(set->Edit[33]->GetText(), "33.1");
            EXPECT_EQ(display.ScreenDifference(set->Edit[1]), 0);
            set->Close();
        });
        display.Click(Form->Button4, Middle(Form->Button4));
        EXPECT_EQ(MainReadWhole(File("set.txt")).substr(0, 5), "7.5\r\n");
        display.SaveScreen(ScreenshotPath(".limits.png"));
        delete FormSet;
        FormSet = nullptr;
        delete ComSetForm;
        ComSetForm = nullptr;
        delete Form;
        Form = nullptr;
        FormMain = nullptr;
    }
}

TEST_F(StationPagesRealDisplayTest, APageShownAgainIsPaintedWhole)
{
    STATION_REQUIRE_REAL_DISPLAY();
    for (const bool device : {false, true}) {
        SCOPED_TRACE(device ? "with a device" : "without a device");
        MakeWindows();
        FillTable(60);
        TRealDisplay display(Harness);
        display.ShowForm(Form);
        if (device && !OpenDevice(display, 12))
            GTEST_SKIP() << "no pseudo-terminal";
        for (TTabSheet* other : {Form->TabSheet1, Form->TabSheet5, Form->TabSheet1}) {
            ClickTab(display, Form->PageControl1, Form->TabSheet2);
            EXPECT_EQ(display.ScreenDifference(Form), 0) << "the record page";
            ClickTab(display, Form->PageControl1, other);
            EXPECT_EQ(display.ScreenDifference(Form), 0) << other->GetCaption();
        }
        ClickTab(display, Form->PageControl1, Form->TabSheet2);
        EXPECT_EQ(display.ScreenDifference(Form->DBGridEh1), 0) << "the record table";
        EXPECT_EQ(display.ScreenDifference(Form), 0) << "the record page";
        display.SaveScreen(ScreenshotPath(device ? ".device.png" : ".png"));
        delete FormSet;
        FormSet = nullptr;
        delete ComSetForm;
        ComSetForm = nullptr;
        delete Form;
        Form = nullptr;
        FormMain = nullptr;
        OnClock.reset();
        Sim.reset();
    }
}

TEST_F(StationPagesRealDisplayTest, RecordTableStaysWholeThroughLanguageSwitches)
{
    STATION_REQUIRE_REAL_DISPLAY();
    MakeWindows();
    FillTable(80);
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    if (!OpenDevice(display, 12))
        GTEST_SKIP() << "no pseudo-terminal";
    ClickTab(display, Form->PageControl1, Form->TabSheet2);
    Form->EditTime->SetText("1");
    display.Click(Form->Button6, Middle(Form->Button6));
    ASSERT_TRUE(Form->Timer1->GetEnabled());
    Integer rows = Form->ADOTable1->GetRecordCount();
    for (Integer s = 0; s < 6; ++s) {
        TRadioButton* language = s % 2 == 0 ? Form->RadioButton1 : Form->RadioButton2;
        display.Click(language, {6, language->GetHeight() / 2});
        for (Integer append = 0; append < 2; ++append) {
            ASSERT_TRUE(display.WaitUntil([&] { return Form->ADOTable1->GetRecordCount() > rows; },
                                          5000));
            rows = Form->ADOTable1->GetRecordCount();
            SCOPED_TRACE("switch " + IntToStr(s + 1) + ", record " + IntToStr(rows));
            EXPECT_EQ(DifferenceFromFreshPaint(Form->DBGridEh1), 0);
            EXPECT_EQ(display.ScreenDifference(Form->DBGridEh1), 0);
        }
    }
    display.Click(Form->Button6, Middle(Form->Button6));
    EXPECT_EQ(DifferenceFromFreshPaint(Form->DBGridEh1), 0);
    EXPECT_EQ(display.ScreenDifference(Form->DBGridEh1), 0);
    display.SaveScreen(ScreenshotPath());
}

TEST_F(StationPagesRealDisplayTest, SaveDialogGoneAndWaitCursorWhileExporting)
{
    STATION_REQUIRE_REAL_DISPLAY();
    MakeWindows();
    FillTable(3000);
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    ClickTab(display, Form->PageControl1, Form->TabSheet2);
    EXPECT_EQ(display.ScreenDifference(Form), 0);
    const String target = File("records.xlsx");

    // The save dialog for real: the name typed, Enter.
    Harness.SetShowRealDialogs(true);
    Harness.InModal([&](TCustomForm*) {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(display.WaitUntil([&] { return dialog->isVisible(); }));
        display.Pump(300);
        display.Type(target);
        display.Key(VK_RETURN);
    });

    // Mid-export (the table walks its rows), looked at without running
    // anything: the screen shows the station as it drew itself, and the
    // wait cursor.
    Integer looks = 0;
    Integer screenDiffer = -1;
    TCursor cursor = crDefault;
    int pointerShape = -1; // the cursor of the window under the pointer
    const TDataSetNotifyEvent before = Form->ADOTable1->AfterScroll;
    Form->ADOTable1->AfterScroll = [&](TDataSet* table) {
        if (before)
            before(table);
        if (++looks != 1000)
            return;
        screenDiffer = display.ScreenDifferenceNow(Form);
        cursor = Screen->GetCursor();
        if (QWidget* under = QApplication::widgetAt(QCursor::pos()))
            pointerShape = under->cursor().shape();
    };
    display.Click(Form->Button1, Middle(Form->Button1));
    Form->ADOTable1->AfterScroll = before;
    ASSERT_GE(looks, 1000) << "the export walked the table";
    EXPECT_EQ(screenDiffer, 0) << "the save dialog's place painted before the export";
    EXPECT_EQ(cursor, crHourGlass);
    EXPECT_EQ(pointerShape, Qt::WaitCursor);
    EXPECT_EQ(Screen->GetCursor(), crDefault);
    EXPECT_TRUE(std::filesystem::exists(target));
}

} // namespace
