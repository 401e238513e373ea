// A date-time edit, a key-based combo box and a number edit with its
// calculator bound to a table of a real SQLite file: keys typed into each,
// the row posted and read back with the sqlite3 library itself. Also the
// pictures: offscreen always, and the screen of the real display with the
// calculator down.

#include "DBCtrlsTestSupport.h"

#include "platform/classes/StreamingText.h"
#include "platform/controls/StdCtrls.h"
#include "platform/db/ADODB.h"
#include "platform/rtl/DateTime.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include <sqlite3.h>

#include <filesystem>

namespace {

class DBEditsEndToEnd : public TDBCtrlsFileFixture {
protected:
    void SetUp() override
    {
        TDBCtrlsFileFixture::SetUp();
        OpenFile("dbedits", "Probes.mdb",
                 {"CREATE TABLE Probes (ID INTEGER PRIMARY KEY, Made DATETIME, Grade VARCHAR(5), Reading REAL)",
                  "INSERT INTO Probes VALUES (1, '2024-01-05 13:45:00', 'b', 1.5)"},
                 u"Probes");
        Source = new TDataSource(Form);
        Source->SetDataSet(AdoTable);

        Form->SetBounds(40, 40, 360, 200);
        Form->SetCaption("Probe record");
        Made = new TDBDateTimeEditEh(Form);
        Made->SetParent(Form);
        Made->SetBounds(12, 12, 160, 21);
        Made->SetDataSource(Source);
        Made->SetDataField("Made");

        Grade = new TDBComboBoxEh(Form);
        Grade->SetParent(Form);
        Grade->SetBounds(12, 44, 160, 21);
        for (const char* item : {"Coarse", "Fine", "Ultra fine"})
            Grade->GetItems()->Add(item);
        for (const char* key : {"a", "b", "c"})
            Grade->GetKeyItems()->Add(key);
        Grade->SetDataSource(Source);
        Grade->SetDataField("Grade");

        Reading = new TDBNumberEditEh(Form);
        Reading->SetParent(Form);
        Reading->SetBounds(12, 76, 160, 21);
        Reading->SetDisplayFormat("#,##0.00");
        Reading->SetDataSource(Source);
        Reading->SetDataField("Reading");

        Other = new TEdit(Form);
        Other->SetParent(Form);
        Other->SetBounds(12, 120, 160, 21);
    }
    // The day up, the third grade from the list, 42 typed over and then
    // 2 * 3 from the calculator.
    void EditAll(bool SavePictures)
    {
        Made->SetFocus();
        Made->SetSelStart(9);
        Harness.Key(VK_UP);
        EXPECT_EQ(Made->GetText(), "2024-01-06");

        Grade->SetFocus();
        EXPECT_EQ(Grade->GetText(), "Fine");
        Harness.Key(VK_DOWN, {ssAlt});
        ASSERT_TRUE(Grade->GetListVisible());
        if (SavePictures)
            Harness.SaveCapture(Grade->GetPopupListbox(), "dbedits-offscreen-list.png");
        Harness.Key(VK_DOWN);
        Harness.Key(VK_RETURN);
        EXPECT_FALSE(Grade->GetListVisible());
        EXPECT_EQ(Grade->GetText(), "Ultra fine");

        Reading->SetFocus();
        Reading->SelectAll();
        Harness.Type("42");
        EXPECT_EQ(static_cast<Double>(Reading->GetValue()), 42);
        Harness.Key(VK_DOWN, {ssAlt});
        ASSERT_TRUE(Reading->GetCalculatorVisible());
        Harness.Type("2*3");
        if (SavePictures)
            Harness.SaveCapture(Reading->GetDropDownCalculator(), "dbedits-offscreen-calculator.png");
    }

    TDBDateTimeEditEh* Made = nullptr;
    TDBComboBoxEh* Grade = nullptr;
    TDBNumberEditEh* Reading = nullptr;
    TEdit* Other = nullptr;
};

} // namespace

TEST_F(DBEditsEndToEnd, KeysTypedReachTheFile)
{
    ShowForm();
    EXPECT_EQ(Made->GetText(), "2024-01-05");
    EXPECT_EQ(Reading->GetText(), "1.50");
    EditAll(true);
    Harness.Key(VK_RETURN);
    EXPECT_TRUE(Reading->GetCalculatorVisible()) << "the first Enter computes";
    Harness.Key(VK_RETURN);
    EXPECT_FALSE(Reading->GetCalculatorVisible()) << "the second closes with the result";
    EXPECT_EQ(static_cast<Double>(Reading->GetValue()), 6);
    Other->SetFocus();
    Harness.ProcessMessages();
    EXPECT_EQ(Reading->GetText(), "6.00");
    AdoTable->Post();
    Harness.SaveCapture(Form, "dbedits-offscreen-posted.png");
    AdoTable->Close();
    Connection->Close();
    EXPECT_EQ(DBCtrlsSql(File, "SELECT substr(Made, 1, 16) || ',' || Grade || ',' || Reading "
                               "FROM Probes"),
              "2024-01-06 13:45,c,6.0")
        << "the date's time of day kept";
}

// On a real display (STATION_SCREENSHOT names a file to keep the screen in).
using DBEditsEndToEndRealDisplayTest = DBEditsEndToEnd;

TEST_F(DBEditsEndToEndRealDisplayTest, ShownInARealWindow)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    EditAll(false);
    display.WaitForStillScreen(Form);
    display.SaveScreen(ScreenshotPath());
}
