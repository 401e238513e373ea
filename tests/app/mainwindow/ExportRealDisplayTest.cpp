// The export on the real display: the save dialog answered with real keys,
// and the screen and the cursor looked at while the rows are written.

#include "tests/app/mainwindow/MainWindowSupport.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include "platform/controls/Application.h"
#include "platform/controls/Screen.h"

#include <QApplication>
#include <QCursor>
#include <QFileDialog>

#include <filesystem>

namespace {

class ExportRealDisplayTest : public LinkedWindowsTest {
protected:
    // The main window (and the other two) without a device.
    void MakeWindows()
    {
        MakeDatabase();
        ASSERT_EQ(Make(), "");
        FormSet = new TFormSet(nullptr);
        ComSetForm = new TComSetForm(nullptr);
    }


    static void ClickTab(TRealDisplay& display, TPageControl* pages, TTabSheet* sheet)
    {
        const TRect tab = pages->TabRect(sheet->GetTabIndex());
        display.Click(pages, {(tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2});
        ASSERT_EQ(pages->GetActivePage(), sheet);
    }

};

TEST_F(ExportRealDisplayTest, SaveDialogGoneAndWaitCursorWhileExporting)
{
    STATION_REQUIRE_REAL_DISPLAY();
    MakeWindows();
    AppendRecords(3000);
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
