// An operator's day at the station on the real display, end to end: every
// page whole right after start-up, the device opened, every page shown in
// turn and back, the limit window's two pages, timed acquisition through
// language switches, a manual record, an export, a re-detection, and the
// station closed. Every step is real input, and after each the screen must
// show what the windows drew.

#include "tests/app/mainwindow/MainWindowSupport.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include "app/SharedState.h"

#include <QApplication>
#include <QFileDialog>

#include <sqlite3.h>

#include <filesystem>

namespace {

class StationDayRealDisplayTest : public LinkedWindowsTest {
protected:
    // The three windows over a 60-probe simulator whose probes swing, the
    // limits and ranges in set.txt and xs.txt, and 540 records already (the
    // grid scrolled far); false without a pseudo-terminal.
    bool Start()
    {
        TSimulatorConfig config;
        config.Device.ProbeCount = 60;
        config.Device.DefaultWave = {swSine, 250000};
        config.Device.PeriodMs = 2000;
        WriteSettings(SettingsLineCount, "1", "-1", "0", "1", "0", "100");
        WriteDisplayFile({"-30", "30", "-30", "30", "0", "1", "8"}); // channels 1 .. 8 recorded
        if (!StartWindows(config))
            return false;
        for (Integer sn = 1; sn <= 540; ++sn) {
            Form->ADOTable1->Append();
            Form->ADOTable1->FieldByName("SN")->SetAsInteger(sn);
            Form->ADOTable1->FieldByName("Time")->SetAsString("earlier " + IntToStr(sn));
            for (Integer k = 1; k <= 60; ++k)
                Form->ADOTable1->FieldByName("C" + IntToStr(k))->SetAsString("0.0000");
            Form->ADOTable1->Post();
        }
        return true;
    }


    static void ClickTab(TRealDisplay& display, TPageControl* pages, TTabSheet* sheet)
    {
        const TRect tab = pages->TabRect(sheet->GetTabIndex());
        display.Click(pages, {(tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2});
        EXPECT_EQ(pages->GetActivePage(), sheet) << sheet->GetCaption();
    }

    // Clicks into the box and types Text over what it held.
    static void TypeInto(TRealDisplay& display, TEdit* box, const String& text)
    {
        display.Click(box, Middle(box));
        display.Key(VK_HOME);
        display.Key(VK_END, {ssShift});
        display.Type(text);
    }

    Integer Records() const { return Form->ADOTable1->GetRecordCount(); }

    // The share of a picture's pixels that are black (every fourth pixel
    // each way): a chart draws little black of its own, its axes and
    // texts.
    static double BlackShare(TBitmap* Picture)
    {
        Integer black = 0, all = 0;
        for (Integer y = 0; y < Picture->GetHeight(); y += 4)
            for (Integer x = 0; x < Picture->GetWidth(); x += 4, ++all)
                black += Picture->GetCanvas()->GetPixel(x, y) == clBlack;
        return all ? static_cast<double>(black) / all : 0;
    }

    // The main window just shown, before any reading: the screen shows each
    // page as the window drew it, the charts drawn, and the window comes
    // back to the live page of channels 1 to 32 as it started.
    void ExpectEveryPageWhole(TRealDisplay& display)
    {
        const auto whole = [&](const char* page, TChart* chart) {
            const Integer differ = display.ScreenDifference(Form);
            EXPECT_EQ(differ, 0) << page;
            if (chart) {
                EXPECT_LT(BlackShare(display.Grab(chart).get()), 0.5) << page << ": its chart";
            }
            if (differ != 0)
                display.SaveScreen(ScreenshotPath(String(".") + page + ".png"));
        };
        whole("the live page at the showing", Form->Chart1);
        ClickTab(display, Form->PageControl2, Form->TabSheet4);
        whole("channels 33-60", Form->Chart1);
        ClickTab(display, Form->PageControl2, Form->TabSheet3);
        ClickTab(display, Form->PageControl1, Form->TabSheet2);
        whole("the record page", nullptr);
        ClickTab(display, Form->PageControl1, Form->TabSheet5);
        whole("the curve page", Form->Chart2);
        ClickTab(display, Form->PageControl1, Form->TabSheet1);
        whole("the live page again", Form->Chart1);
    }

    // The rows Db.mdb holds.
    Integer FileRows()
    {
        Integer rows = -1;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(File("Db.mdb").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM DataTab", -1, &statement, nullptr) ==
                    SQLITE_OK &&
                sqlite3_step(statement) == SQLITE_ROW)
                rows = sqlite3_column_int(statement, 0);
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        return rows;
    }
};

TEST_F(StationDayRealDisplayTest, OperatorsDayShowsEveryWindowWhole)
{
    STATION_REQUIRE_REAL_DISPLAY();
    STATION_REQUIRE_ROOM_FOR_MAIN_WINDOW();
    if (!Start())
        GTEST_SKIP() << "no pseudo-terminal";
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    ExpectEveryPageWhole(display);
    TPageControl* mainPages = Form->PageControl1;

    // The device opened: its window finds it and closes at the first read.
    display.Click(Form->Button3, Middle(Form->Button3));
    ASSERT_EQ(ComSetForm->EditAddr->GetText(), "1");
    ASSERT_TRUE(display.WaitUntil([&] { return Form->TTLabel->GetCaption() == "60"; }))
        << Form->TTLabel->GetCaption();
    EXPECT_EQ(display.ScreenDifference(Form), 0) << "the live page with the device open";

    // Each page after each other one, whole on the screen every time.
    const struct {
        TTabSheet* Sheet;
        const char* Name;
    } pages[] = {
        {Form->TabSheet2, "records after live"},  {Form->TabSheet5, "curve after records"},
        {Form->TabSheet1, "live after curve"},    {Form->TabSheet2, "records after live again"},
        {Form->TabSheet1, "live after records"},  {Form->TabSheet5, "curve after live"},
        {Form->TabSheet2, "records after curve"}, {Form->TabSheet1, "live again"},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.Name);
        ClickTab(display, mainPages, page.Sheet);
        const Integer differ = display.ScreenDifference(Form);
        EXPECT_EQ(differ, 0);
        if (differ != 0)
            display.SaveScreen(ScreenshotPath(String(".") + page.Name + ".png"));
    }

    // The limit window: its two pages both ways, a value typed on each. The
    // box typed into is the channel's own, and the window shows its page's
    // boxes alone.
    Harness.InModal([&](TCustomForm* dialog) {
        EXPECT_EQ(dialog, FormSet);
        TPageControl* limitPages = FormSet->PageControl1;
        display.ShowForm(FormSet);
        EXPECT_EQ(limitPages->GetActivePage(), FormSet->TabSheet1);
        EXPECT_EQ(display.ScreenDifference(FormSet), 0) << "1-32 at the opening";
        ClickTab(display, limitPages, FormSet->TabSheet2);
        EXPECT_EQ(display.ScreenDifference(FormSet), 0) << "33-60 after 1-32";
        TypeInto(display, FormSet->Edit[40], "0.75");
        ClickTab(display, limitPages, FormSet->TabSheet1);
        EXPECT_EQ(display.ScreenDifference(FormSet), 0) << "1-32 after 33-60";
        TypeInto(display, FormSet->Edit[1], "1.5");
        EXPECT_EQ(FormSet->Edit[1]->GetText(), "1.5");
        EXPECT_EQ(FormSet->Edit[33]->GetText(), "1");
        ClickTab(display, limitPages, FormSet->TabSheet2);
        EXPECT_EQ(display.ScreenDifference(FormSet), 0) << "33-60 after 1-32 again";
        EXPECT_EQ(FormSet->Edit[40]->GetText(), "0.75");
        EXPECT_EQ(FormSet->Edit[8]->GetText(), "1");
        dialog->Close(); // the frame's close box: no window manager draws one here
    });
    display.Click(Form->Button4, Middle(Form->Button4));
    EXPECT_EQ(UpperLimit[0], 1.5f);
    EXPECT_EQ(UpperLimit[39], 0.75f);
    EXPECT_EQ(UpperLimit[32], 1.0f);
    EXPECT_EQ(display.ScreenDifference(Form), 0) << "the live page after the limit window";

    // Timed acquisition through six language switches: after each append
    // the grid shows its rows as it drew them, consecutive.
    ClickTab(display, mainPages, Form->TabSheet2);
    EXPECT_EQ(display.ScreenDifference(Form), 0) << "the record page before acquisition";
    display.Click(Form->Button6, Middle(Form->Button6));
    ASSERT_TRUE(Form->Timer1->GetEnabled());
    for (Integer i = 1; i <= 6; ++i) {
        TRadioButton* language = i % 2 == 1 ? Form->RadioButton1 : Form->RadioButton2;
        SCOPED_TRACE("switch " + IntToStr(i) + " to " + language->GetCaption());
        display.Click(language, Middle(language));
        EXPECT_EQ(LanguageFlag, i % 2 == 1 ? 1 : 0);
        for (Integer append = 1; append <= 2; ++append) {
            const Integer rows = Records();
            ASSERT_TRUE(display.WaitUntil([&] { return Records() >= rows + 2; }));
            const Integer differ = display.ScreenDifference(Form->DBGridEh1);
            EXPECT_EQ(differ, 0) << "append " << append << " of " << Records() << " rows";
            if (differ != 0)
                display.SaveScreen(ScreenshotPath(".grid.png"));
        }
    }
    EXPECT_EQ(display.ScreenDifference(Form), 0) << "the record page after the switches";
    display.Click(Form->Button6, Middle(Form->Button6));
    EXPECT_FALSE(Form->Timer1->GetEnabled());
    display.Pump(600);
    EXPECT_EQ(display.ScreenDifference(Form->DBGridEh1), 0) << "the acquisition stopped";

    // A manual record: one value row and its judgement row.
    const Integer beforeManual = Records();
    display.Click(Form->Button9, Middle(Form->Button9));
    EXPECT_EQ(Records(), beforeManual + 2);
    EXPECT_EQ(display.ScreenDifference(Form->DBGridEh1), 0) << "the manual record";

    // The export: the save dialog answered with real keys.
    const String target = File("day.xlsx");
    Harness.SetShowRealDialogs(true);
    Harness.InModal([&](TCustomForm*) {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        EXPECT_NE(dialog, nullptr);
        if (dialog == nullptr)
            return;
        EXPECT_TRUE(display.WaitUntil([&] { return dialog->isVisible(); }));
        display.Pump(300);
        display.Type(target);
        display.Key(VK_RETURN);
    });
    EXPECT_TRUE(Harness.GetMessageBoxes().empty());
    display.Click(Form->Button1, Middle(Form->Button1));
    Harness.SetShowRealDialogs(false);
    EXPECT_TRUE(std::filesystem::exists(target));
    EXPECT_EQ(Harness.GetMessageBoxes().size(), 1u) << "the export says it is done";
    EXPECT_EQ(display.ScreenDifference(Form), 0) << "the record page after the export";

    // Re-detection from the device-parameters window: its query button
    // finds the device again, and the live values come on.
    ClickTab(display, mainPages, Form->TabSheet1);
    bool detecting = false;
    bool found = false;
    Harness.InModal([&](TCustomForm* dialog) {
        EXPECT_EQ(dialog, ComSetForm);
        display.ShowForm(ComSetForm);
        EXPECT_EQ(display.ScreenDifference(ComSetForm), 0) << "the device window at its opening";
        display.Click(ComSetForm->Button2, Middle(ComSetForm->Button2));
        detecting = ComSetForm->ComInitTimer->GetEnabled();
        found = display.WaitUntil(
            [&] {
                return !ComSetForm->ComInitTimer->GetEnabled() &&
                       ComSetForm->ReadTimer->GetEnabled();
            },
            20000);
        EXPECT_EQ(ComSetForm->EditAddr->GetText(), "1");
        EXPECT_EQ(display.ScreenDifference(ComSetForm), 0) << "the device window after detection";
        dialog->Close(); // the frame's close box
    });
    display.Click(Form->SetBut, Middle(Form->SetBut));
    EXPECT_TRUE(detecting);
    EXPECT_TRUE(found);
    const String value = Form->Edit[1]->GetText();
    EXPECT_TRUE(display.WaitUntil([&] { return Form->Edit[1]->GetText() != value; }));
    EXPECT_EQ(display.ScreenDifference(Form), 0) << "the live page after the re-detection";
    display.SaveScreen(ScreenshotPath());

    // Closed: no box came but the export's, and the file holds every row.
    Form->Close(); // the frame's close box
    display.Pump(100);
    EXPECT_FALSE(Form->GetVisible());
    EXPECT_EQ(Harness.GetMessageBoxes().size(), 1u) << Harness.GetMessageBoxes().back().Text;
    EXPECT_EQ(FileRows(), Records());
    EXPECT_GE(Records(), 540 + 6 * 4 + 2);
}

// The station started again and again, as operators start it each
// morning: each time, before any reading, every page shows whole with its
// charts drawn (a window manager frames, places and exposes the window in
// an order of its own each time).
TEST_F(StationDayRealDisplayTest, EveryStartShowsEveryPageWhole)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TSimulatorConfig config;
    config.Device.ProbeCount = 60;
    if (!StartWindows(config))
        GTEST_SKIP() << "no pseudo-terminal";
    TRealDisplay display(Harness);
    for (Integer start = 1; start <= 4; ++start) {
        SCOPED_TRACE("start " + IntToStr(start));
        if (start > 1) {
            delete Form;
            Form = nullptr;
            FormMain = nullptr;
            ASSERT_EQ(Make(), "");
        }
        display.ShowForm(Form);
        ExpectEveryPageWhole(display);
    }
}

} // namespace
