// The common dialogs answered by the harness: what they take over from the
// answer (DefaultExt, files, colours, fonts, printer settings), the events
// around them, and the pure filter and custom-colour helpers.

#include "platform/controls/Dialogs.h"

#include "platform/controls/TestHarness.h"
#include "platform/controls/Timer.h"
#include "platform/devices/Printers.h"
#include "platform/graphics/GraphicsTools.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Runs the common dialogs without a user: a handler given to the harness plays the user's part
// during Execute, and its return value confirms or cancels. The tests then check what Execute made
// of the answer, in the dialog, in its file list or in the printer. Handlers capture the test's
// locals by reference, so they are meant for Execute calls made while those locals live. The
// filter and custom-colour tests call plain functions and need no harness. The printer tests build
// on the same fixture and swap the global printer as well.
class CommonDialogTest : public ::testing::Test {
protected:
    TTestHarness Harness;
};

TEST(DialogFilterTest, SplitsDescriptionsAndMasks)
{
    struct TCase {
        const char* Filter;
        std::vector<std::pair<String, String>> Entries;
    };
    // Descriptions and masks alternate between the bars. A description without a mask gets an
    // empty one, as "B" does in "A|*.a|B", and a bar at the very end starts no further entry.
    const TCase cases[] = {
        {"", {}},
        {"Text files (*.txt)|*.txt|All (*.*)|*.*",
         {{"Text files (*.txt)", "*.txt"}, {"All (*.*)", "*.*"}}},
        {".xls", {{".xls", ""}}},
        {"Data|*.csv;*.txt|", {{"Data", "*.csv;*.txt"}}},
        {"A|*.a|B", {{"A", "*.a"}, {"B", ""}}},
        {"中文 (*.db)|*.db", {{"中文 (*.db)", "*.db"}}},
    };
    for (const TCase& c : cases) {
        const std::vector<TDialogFilterEntry> entries = ParseDialogFilter(c.Filter);
        // Stops on a different count, since the loop indexes both lists with the same number.
        ASSERT_EQ(entries.size(), c.Entries.size()) << c.Filter;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].Description, c.Entries[i].first) << c.Filter;
            EXPECT_EQ(entries[i].Masks, c.Entries[i].second) << c.Filter;
        }
    }
}

TEST_F(CommonDialogTest, SaveDialogAddsDefaultExtOnlyWhereTheNameHasNone)
{
    struct TCase {
        const char* Name;
        const char* DefaultExt;
        const char* Typed;
        const char* Expected;
        bool ExtensionDifferent;
    };
    // An extension counts from the file name alone, so the dot in the folder "v1.2" does not stop
    // ".txt" from being added. ".TXT" equals the default "txt" because case is ignored, while
    // ".csv" differs and sets ofExtensionDifferent.
    const TCase cases[] = {
        {"no default extension", "", "/data/report", "/data/report", false},
        {"added", "txt", "/data/report", "/data/report.txt", false},
        {"name has one", "txt", "/data/report.csv", "/data/report.csv", true},
        {"same one", "txt", "/data/report.TXT", "/data/report.TXT", false},
        {"dot in the folder only", "txt", "/data/v1.2/report", "/data/v1.2/report.txt", false},
        {"leading dot not doubled", ".xls", "records", "records.xls", false},
    };
    for (const TCase& c : cases) {
        TSaveDialog dialog(nullptr);
        dialog.SetDefaultExt(c.DefaultExt);
        Harness.SetDialogHandler([&](TCommonDialog* d) {
            // The cast holds because the save dialog above is the one that is executed while this
            // handler is set.
            static_cast<TSaveDialog*>(d)->SetFileName(c.Typed);
            return true;
        });
        ASSERT_TRUE(dialog.Execute()) << c.Name;
        EXPECT_EQ(dialog.GetFileName(), c.Expected) << c.Name;
        ASSERT_EQ(dialog.GetFiles()->GetCount(), 1) << c.Name;
        // The file list has to carry the completed name too, not the name as typed.
        EXPECT_EQ(dialog.GetFiles()->Get(0), c.Expected) << c.Name;
        EXPECT_EQ(dialog.GetOptions().Contains(ofExtensionDifferent), c.ExtensionDifferent)
            << c.Name;
    }
}

TEST_F(CommonDialogTest, CancelKeepsFileNameAndEventsComeInOrder)
{
    TOpenDialog dialog(nullptr);
    dialog.SetTitle("Load settings");
    dialog.SetFileName("/data/old.ini");
    std::vector<String> events;
    dialog.OnShow = [&](TObject*) { events.push_back("show"); };
    dialog.OnClose = [&](TObject*) { events.push_back("close"); };
    // Asks the dialog for its name, which the handler has changed by then. The refusal therefore
    // depends on the answer and not on the old name.
    dialog.OnCanClose = [&](TObject*, bool& CanClose) {
        events.push_back("canclose");
        CanClose = dialog.GetFileName() != "/data/refused.ini";
    };

    // Without an answer a dialog is cancelled.
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.GetFileName(), "/data/old.ini");
    // A cancelled dialog does not ask OnCanClose; there is no answer to refuse.
    EXPECT_EQ(events, (std::vector<String>{"show", "close"}));

    events.clear();
    Harness.SetDialogHandler([&](TCommonDialog*) {
        events.push_back("answer");
        dialog.SetFileName("/data/refused.ini");
        return true;
    });
    // The handler confirms, yet Execute returns false. OnClose still runs, after the refusal.
    EXPECT_FALSE(dialog.Execute()) << "OnCanClose refused";
    EXPECT_EQ(events, (std::vector<String>{"show", "answer", "canclose", "close"}));

    ASSERT_EQ(Harness.GetDialogs().size(), 2u);
    EXPECT_EQ(Harness.GetDialogs()[1].ClassName, "TOpenDialog");
    EXPECT_EQ(Harness.GetDialogs()[1].Title, "Load settings");
    // The record keeps what the handler answered, so it is true here although Execute returned
    // false.
    EXPECT_TRUE(Harness.GetDialogs()[1].Answer);
}

TEST_F(CommonDialogTest, MultiSelectFillsFilesAndFileNameIsTheFirst)
{
    TOpenDialog dialog(nullptr);
    dialog.SetOptions(dialog.GetOptions() + ofAllowMultiSelect);
    dialog.SetDefaultExt("csv");
    // An entry left from before. The count of 2 below shows that it is gone by the time the
    // handler's files are taken.
    dialog.GetFiles()->Add("/stale/from-before.csv");
    Harness.SetDialogHandler([&](TCommonDialog*) {
        dialog.GetFiles()->Add("/data/a");
        dialog.GetFiles()->Add("/data/b.csv");
        return true;
    });
    ASSERT_TRUE(dialog.Execute());
    ASSERT_EQ(dialog.GetFiles()->GetCount(), 2);
    // The default extension goes to each file that lacks one, and FileName is the first file after
    // that, not before.
    EXPECT_EQ(dialog.GetFiles()->Get(0), "/data/a.csv");
    EXPECT_EQ(dialog.GetFiles()->Get(1), "/data/b.csv");
    EXPECT_EQ(dialog.GetFileName(), "/data/a.csv");
}

TEST(CustomColorTest, ReadsAndWritesTheLines)
{
    struct TCase {
        const char* Line;
        bool Valid;
        Integer Slot;
        TColor Color;
    };
    // The letters A to P stand for the slots 0 to 15, in either case, and spaces around the name
    // and the value are dropped. Q is one past the last slot. A value needs one to six hex digits,
    // so "12" is read and "1234567" is not.
    const TCase cases[] = {
        {"ColorA=808022", true, 0, 0x808022},
        {"colorp=ffffff", true, 15, 0xFFFFFF},
        {" ColorC = 12 ", true, 2, 0x12},
        {"ColorQ=000000", false, 0, 0},
        {"ColorA=XYZ", false, 0, 0},
        {"ColorA=1234567", false, 0, 0},
        {"ColorA=", false, 0, 0},
        {"Colour", false, 0, 0},
    };
    for (const TCase& c : cases) {
        // Start values that no valid line in the table gives, so a slot or colour left unset would
        // show.
        Integer slot = -1;
        TColor color = -1;
        EXPECT_EQ(ParseCustomColor(c.Line, slot, color), c.Valid) << c.Line;
        if (c.Valid) {
            EXPECT_EQ(slot, c.Slot) << c.Line;
            EXPECT_EQ(color, c.Color) << c.Line;
        }
    }
    EXPECT_EQ(FormatCustomColor(0, 0x808022), "ColorA=808022");
    // Writes six digits in capitals and keeps the leading zero, so 0x0A0B0C does not shrink to
    // five digits.
    EXPECT_EQ(FormatCustomColor(15, 0x0A0B0C), "ColorP=0A0B0C");
}

TEST_F(CommonDialogTest, ColorDialogAnsweredKeepsColorAndCustomColors)
{
    TColorDialog dialog(nullptr);
    dialog.SetColor(clRed);
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.GetColor(), clRed);

    // The handler changes the dialog itself, as a user would, and Execute has to leave both the
    // colour and the added line in place.
    Harness.SetDialogHandler([&](TCommonDialog*) {
        dialog.SetColor(0x0000FF);
        dialog.GetCustomColors()->Add("ColorB=112233");
        return true;
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.GetColor(), TColor(0x0000FF));
    EXPECT_EQ(dialog.GetCustomColors()->GetValues("ColorB"), "112233");
    EXPECT_EQ(Harness.GetDialogs().back().ClassName, "TColorDialog");
}

TEST_F(CommonDialogTest, FontDialogLimitsTheSizeWhenAsked)
{
    struct TCase {
        bool LimitSize;
        Integer Chosen;
        Integer Expected;
    };
    // The limits 8 and 20 are set in all four cases: 4 is raised to 8, 30 is cut to 20 and 12
    // stays. In the last case 30 passes, because the option is off and the limits alone do
    // nothing.
    const TCase cases[] = {{true, 4, 8}, {true, 30, 20}, {true, 12, 12}, {false, 30, 30}};
    for (const TCase& c : cases) {
        TFontDialog dialog(nullptr);
        dialog.SetMinFontSize(8);
        dialog.SetMaxFontSize(20);
        if (c.LimitSize)
            dialog.SetOptions(dialog.GetOptions() + fdLimitSize);
        Harness.SetDialogHandler([&](TCommonDialog*) {
            dialog.GetFont()->SetName("DejaVu Sans");
            dialog.GetFont()->SetSize(c.Chosen);
            return true;
        });
        ASSERT_TRUE(dialog.Execute());
        EXPECT_EQ(dialog.GetFont()->GetName(), "DejaVu Sans");
        EXPECT_EQ(dialog.GetFont()->GetSize(), c.Expected) << c.Chosen;
    }
}

// The print dialogs work on the global printer: each test installs its own.
class PrintDialogTest : public CommonDialogTest {
protected:
    // Has to be declared before SavedPrinter, whose initializer already passes its address to
    // SetPrinter. Members are initialized in the order of their declaration.
    TPrinter LocalPrinter;
    TPrinter* SavedPrinter = SetPrinter(&LocalPrinter);
    // The body runs before the members are destroyed, so the global printer no longer points to
    // LocalPrinter when that goes.
    ~PrintDialogTest() override { SetPrinter(SavedPrinter); }

    // GetPrinter fills four values by reference; the tests that call this need the mode alone.
    TDeviceMode PrinterMode()
    {
        String device, driver, port;
        TDeviceMode mode;
        LocalPrinter.GetPrinter(device, driver, port, mode);
        return mode;
    }
};

TEST_F(PrintDialogTest, ConfirmedSettingsReachThePrinterCancelledOnesDoNot)
{
    LocalPrinter.SetCopies(1);
    LocalPrinter.SetOrientation(poLandscape);
    TPrintDialog dialog(nullptr);
    dialog.SetOptions({poPageNums});
    dialog.SetMinPage(1);
    dialog.SetMaxPage(9);
    Harness.SetDialogHandler([&](TCommonDialog*) {
        dialog.SetCopies(3);
        dialog.SetCollate(true);
        dialog.SetPrintRange(prPageNums);
        dialog.SetFromPage(2);
        dialog.SetToPage(4);
        // Cancels after changing everything. The dialog keeps these values for the second run, but
        // the printer must still have its one copy.
        return false;
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(LocalPrinter.GetCopies(), 1);

    Harness.SetDialogAnswer(true); // the same settings, now confirmed
    // The handler would go on answering false, so it is removed and the fixed answer counts.
    Harness.SetDialogHandler(nullptr);
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(LocalPrinter.GetCopies(), 3);
    EXPECT_EQ(PrinterMode().dmCollate, DMCOLLATE_TRUE);
    EXPECT_EQ(LocalPrinter.GetOrientation(), poLandscape) << "other settings stay";
    EXPECT_EQ(dialog.GetPrintRange(), prPageNums);
    EXPECT_EQ(dialog.GetFromPage(), 2);
    EXPECT_EQ(dialog.GetToPage(), 4);
}

TEST_F(PrintDialogTest, PrintToFileSelectsThePdfPrinterWithThatFile)
{
    TPrintDialog dialog(nullptr);
    Harness.SetDialogHandler([&](TCommonDialog*) {
        dialog.SetPrintToFile(true);
        // The name is given in the dialog, and the printer has to take it over as its output file
        // along with the change of device.
        dialog.SetPrintFileName("/tmp/records.pdf");
        return true;
    });
    ASSERT_TRUE(dialog.Execute());
    String device, driver, port;
    TDeviceMode mode;
    LocalPrinter.GetPrinter(device, driver, port, mode);
    EXPECT_EQ(device, PdfPrinterName);
    EXPECT_EQ(LocalPrinter.GetOutputFileName(), "/tmp/records.pdf");
}

TEST_F(CommonDialogTest, TimersKeepTickingWhileADialogIsOpen)
{
    TTimer timer(nullptr);
    timer.SetInterval(100);
    // Advancing 1000 ms at an interval of 100 gives 10 ticks, all of them while Execute is still
    // running.
    int ticks = 0;
    timer.OnTimer = [&](TObject*) { ++ticks; };
    TOpenDialog dialog(nullptr);
    Harness.SetDialogHandler([&](TCommonDialog*) {
        Harness.Advance(1000); // the user takes a second to choose
        dialog.SetFileName("/data/a.txt");
        return true;
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(ticks, 10);
}

} // namespace
