// The grid printer's setup dialog as a user meets it: the printer's values
// shown in a reused form, values typed and confirmed, the fitting choice
// following its check box, the font and printer buttons, and margins that
// are not numbers.

#include "grid/PrnDbgeh.h"
#include "grid/PrnDgDlg.h"
#include "grid/PrvFrmEh.h"
#include "tests/grid/preview/PreviewTestSupport.h"
#include "tests/grid/print/GridPrintSupport.h"
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/FormatSettings.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using TDialogScript = std::function<void(TfPrnDBGridEhSetupDialog* Dialog)>;

// Each test gets a new grid printer, while the dialog form is kept by the program and reused.
// RunDialog does the common work: it leaves a script for the modal loop, opens the dialog through
// the printer and returns whether it was confirmed. Tests usually copy what they see into locals
// inside the script and check it after the dialog has closed.
class SetupDialogTest : public ::testing::Test {
protected:
    void SetUp() override { Printer = std::make_unique<TPrintDBGridEh>(nullptr); }
    // The decimal separator is global, so a test that switched it to a comma must not pass it on
    // to the next one.
    void TearDown() override { FormatSettings().DecimalSeparator = '.'; }

    // Opens the dialog; Script looks at it and fills it as the user would,
    // then Close presses OK or Cancel (nil: Esc).
    bool RunDialog(const TDialogScript& Script, TButton* TfPrnDBGridEhSetupDialog::*Close)
    {
        // The script is handed over before the dialog opens, because PrinterSetupDialog does not
        // return until the dialog is closed. Without a script that closes it, the call would have
        // nothing to end it.
        Harness.InModal([&](TCustomForm* Form) {
            auto* dialog = dynamic_cast<TfPrnDBGridEhSetupDialog*>(Form);
            // A failed ASSERT leaves just this lambda, not the test; it keeps the script from
            // using a null dialog.
            ASSERT_NE(dialog, nullptr);
            Seen = dialog;
            Script(dialog);
            // Close is a pointer to a member, since the form it applies to is known only once the
            // dialog is open.
            if (Close)
                Harness.Click(dialog->*Close, {10, 10});
            else
                Harness.Key(VK_ESCAPE);
        });
        return Printer->PrinterSetupDialog();
    }
    // The order is top, bottom, left, right, the same as in RawMargins and MarginTexts, so their
    // results can be compared position by position.
    void SetMargins(Extended Top, Extended Bottom, Extended Left, Extended Right)
    {
        Printer->GetPage()->SetTopMargin(Currency::FromDouble(Top));
        Printer->GetPage()->SetBottomMargin(Currency::FromDouble(Bottom));
        Printer->GetPage()->SetLeftMargin(Currency::FromDouble(Left));
        Printer->GetPage()->SetRightMargin(Currency::FromDouble(Right));
    }
    // Returns the Currency values as stored, scaled by 10,000: a margin of 1.25 is 12500. Whole
    // numbers compare exactly, with no floating-point tolerance.
    std::vector<Int64> RawMargins() const
    {
        TPageParams* page = Printer->GetPage();
        return {page->GetTopMargin().Value, page->GetBottomMargin().Value,
                page->GetLeftMargin().Value, page->GetRightMargin().Value};
    }

    TTestHarness Harness;
    std::unique_ptr<TPrintDBGridEh> Printer;
    // The form of the latest run, not owned here. It stays valid after the dialog closes because
    // the form is reused rather than freed.
    TfPrnDBGridEhSetupDialog* Seen = nullptr;
};

// Reads the texts as shown, so the decimal separator and dropped trailing zeros are part of the
// comparison.
std::vector<String> MarginTexts(TfPrnDBGridEhSetupDialog* Dialog)
{
    return {Dialog->seUpMargin->GetText(), Dialog->seLowMargin->GetText(),
            Dialog->seLeftMargin->GetText(), Dialog->seRightMargin->GetText()};
}

} // namespace

TEST_F(SetupDialogTest, SecondCallReusesTheFormWithTheCurrentValues)
{
    // The cases differ in values, font and separator, so text left over from the call before would
    // be noticed: 1.25 shows as "1.25" in the second case and as "1,25" in the third. 0.7874 uses
    // the four decimals that Currency can hold.
    struct TCase {
        Extended Top, Bottom, Left, Right;
        Char Separator;
        std::vector<String> Shown;
        String Font;
    } const cases[] = {
        {2, 2, 2, 2, '.', {"2", "2", "2", "2"}, ""},
        {1.25, 0.5, 0.7874, 10, '.', {"1.25", "0.5", "0.7874", "10"}, "DejaVu Serif"},
        {1.25, 0, 3.5, 1, ',', {"1,25", "0", "3,5", "1"}, "DejaVu Sans"},
    };
    TfPrnDBGridEhSetupDialog* first = nullptr;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Shown[0]);
        // Set before the dialog opens, because the margins are turned into text for each showing.
        FormatSettings().DecimalSeparator = c.Separator;
        SetMargins(c.Top, c.Bottom, c.Left, c.Right);
        Printer->SetPrintFontName(c.Font);
        std::vector<String> shown;
        String font;
        EXPECT_FALSE(RunDialog(
            [&](TfPrnDBGridEhSetupDialog* Dialog) {
                shown = MarginTexts(Dialog);
                font = Dialog->ePrintFont->GetText();
            },
            &TfPrnDBGridEhSetupDialog::bCancel));
        EXPECT_EQ(shown, c.Shown);
        EXPECT_EQ(font, c.Font);
        // The first case records the form; the later ones must be given the same one.
        if (!first)
            first = Seen;
        EXPECT_EQ(Seen, first);
        EXPECT_EQ(Seen, fPrnDBGridEhSetupDialog);
        // Owned by the application, so the form does not depend on the life of the printer that
        // opened it.
        EXPECT_EQ(Seen->GetOwner(), static_cast<TComponent*>(Application));
    }
}

TEST_F(SetupDialogTest, ConfirmedValuesReachThePrinterAndCancelKeepsIt)
{
    // Typed margins are rounded to four decimals: 1.23456 becomes 1.2346, stored as 12346. 0.00004
    // rounds down to 0, and so does 0.00005, exactly half a unit, because halves go to the even
    // neighbour. The cancelled case types values unlike the stored ones, so a leak would show.
    struct TCase {
        const char* Name;
        TButton* TfPrnDBGridEhSetupDialog::*Close;
        std::vector<String> Typed; // top, bottom, left, right
        bool Fit, ByColumnWidths, Optimal, Stretch, Colored;
        String Font;
        std::vector<Int64> Stored; // margins times 10,000
        TPrintDBGridEhOptions Options;
    } const cases[] = {
        {"ok", &TfPrnDBGridEhSetupDialog::bOk, {"1.25", "1.23456", "0", "3"}, true, true, false,
         true, false, "DejaVu Serif", {12500, 12346, 0, 30000},
         TPrintDBGridEhOptions{pghFitGridToPageWidth, pghFitingByColWidths, pghRowAutoStretch}},
        {"ok, the other options", &TfPrnDBGridEhSetupDialog::bOk, {"2", "2", "0.00004", "0.00005"},
         false, false, true, false, true, "", {20000, 20000, 0, 0},
         TPrintDBGridEhOptions{pghOptimalColWidths, pghColored}},
        {"cancel", &TfPrnDBGridEhSetupDialog::bCancel, {"9", "9", "9", "9"}, true, true, true, true,
         true, "Courier", {20000, 20000, 20000, 20000}, TPrintDBGridEhOptions{}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The printer is shared by the cases, so it is put back to known values first. These are
        // also what the cancelled case must find afterwards: four times 20000, no options, no
        // font.
        SetMargins(2, 2, 2, 2);
        Printer->SetOptions({});
        Printer->SetPrintFontName("");
        const bool confirmed = RunDialog(
            [&](TfPrnDBGridEhSetupDialog* Dialog) {
                Dialog->seUpMargin->SetText(c.Typed[0]);
                Dialog->seLowMargin->SetText(c.Typed[1]);
                Dialog->seLeftMargin->SetText(c.Typed[2]);
                Dialog->seRightMargin->SetText(c.Typed[3]);
                Dialog->cbFitWidthToPage->SetChecked(c.Fit);
                // Item 1 is fitting by column widths and stands for pghFitingByColWidths; item 0
                // leaves that option out.
                Dialog->rgFitingType->SetItemIndex(c.ByColumnWidths ? 1 : 0);
                Dialog->cbOptimalColWidths->SetChecked(c.Optimal);
                Dialog->cbAutoStretch->SetChecked(c.Stretch);
                Dialog->cbColored->SetChecked(c.Colored);
                Dialog->ePrintFont->SetText(c.Font);
            },
            c.Close);
        // Comparing the member pointers tells whether this case pressed OK, so the table needs no
        // separate column for the expected result.
        EXPECT_EQ(confirmed, c.Close == &TfPrnDBGridEhSetupDialog::bOk);
        EXPECT_EQ(RawMargins(), c.Stored);
        EXPECT_EQ(Printer->GetOptions(), c.Options);
        EXPECT_EQ(Printer->GetPrintFontName(), confirmed ? c.Font : "");
    }
}

// A margin that was not a number changed the margins read before it and
// left the rest: half the settings changed while the user saw an error.
TEST_F(SetupDialogTest, MarginThatIsNotANumberChangesNothing)
{
    // The bad margin is once the second and once the last, so one or three valid margins come
    // before it. If they were stored as they were read, the 1.5 would show up as 15000.
    for (TEdit* TfPrnDBGridEhSetupDialog::*bad :
         {&TfPrnDBGridEhSetupDialog::seLowMargin, &TfPrnDBGridEhSetupDialog::seRightMargin}) {
        SetMargins(2, 2, 2, 2);
        // Options and font start out different from what the script sets, so storing them despite
        // the bad margin would be noticed as well.
        Printer->SetOptions({pghColored});
        Printer->SetPrintFontName("DejaVu Sans");
        // The conversion error passes through PrinterSetupDialog and RunDialog up to the test, so
        // there is no result to check, just the exception.
        EXPECT_THROW(RunDialog(
                         [&](TfPrnDBGridEhSetupDialog* Dialog) {
                             // The four margins first get a valid new value, then the chosen one
                             // is spoiled; the other three must be held back because of it alone.
                             for (TEdit* edit : {Dialog->seUpMargin, Dialog->seLowMargin,
                                                 Dialog->seLeftMargin, Dialog->seRightMargin})
                                 edit->SetText("1.5");
                             (Dialog->*bad)->SetText("1,5 cm");
                             Dialog->cbColored->SetChecked(false);
                             Dialog->cbFitWidthToPage->SetChecked(true);
                             Dialog->ePrintFont->SetText("Courier");
                         },
                         &TfPrnDBGridEhSetupDialog::bOk),
                     EConvertError);
        EXPECT_EQ(RawMargins(), (std::vector<Int64>{20000, 20000, 20000, 20000}));
        EXPECT_EQ(Printer->GetOptions(), TPrintDBGridEhOptions{pghColored});
        EXPECT_EQ(Printer->GetPrintFontName(), "DejaVu Sans");
    }
}

TEST_F(SetupDialogTest, FittingKindFollowsTheFitCheckBox)
{
    // Checked and Enabled go together in each case, while Item depends just on
    // pghFitingByColWidths, whether fitting is on or not.
    struct TCase {
        TPrintDBGridEhOptions Stored;
        bool Checked, Enabled;
        Integer Item;
    } const cases[] = {
        {{}, false, false, 0},
        {{pghFitGridToPageWidth}, true, true, 0},
        {{pghFitGridToPageWidth, pghFitingByColWidths}, true, true, 1},
        // Chosen while fitting was on, then fitting turned off: shown and kept.
        {{pghFitingByColWidths}, false, false, 1},
    };
    for (const TCase& c : cases) {
        // Gives each case its own number in a failure report: 0, 2, 3 and 1 in the order of the
        // table.
        SCOPED_TRACE(c.Item + 2 * c.Checked);
        Printer->SetOptions(c.Stored);
        bool checked = false, enabled = false, toggled = false, back = true;
        Integer item = -1;
        EXPECT_TRUE(RunDialog(
            [&](TfPrnDBGridEhSetupDialog* Dialog) {
                checked = Dialog->cbFitWidthToPage->GetChecked();
                enabled = Dialog->rgFitingType->GetEnabled();
                item = Dialog->rgFitingType->GetItemIndex();
                // A click instead of SetChecked, so that the check box is switched the way a user
                // does it and the choice beside it has to follow.
                Harness.Click(Dialog->cbFitWidthToPage, {135, 8});
                toggled = Dialog->rgFitingType->GetEnabled();
                // The second click brings the check box back to its first state, so confirming
                // must store exactly the options the dialog was opened with.
                Harness.Click(Dialog->cbFitWidthToPage, {135, 8});
                back = Dialog->rgFitingType->GetEnabled();
            },
            &TfPrnDBGridEhSetupDialog::bOk));
        EXPECT_EQ(checked, c.Checked);
        EXPECT_EQ(enabled, c.Enabled);
        EXPECT_EQ(item, c.Item);
        EXPECT_EQ(toggled, !c.Enabled);
        EXPECT_EQ(back, c.Enabled);
        // In the last case the choice is disabled when OK is pressed, yet pghFitingByColWidths has
        // to survive.
        EXPECT_EQ(Printer->GetOptions(), c.Stored);
    }
}

TEST_F(SetupDialogTest, FontButtonTakesTheFaceOnly)
{
    struct TCase {
        bool Confirm;
        String Shown;
    } const cases[] = {{true, "DejaVu Serif"}, {false, "DejaVu Sans Mono"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Confirm);
        Printer->SetPrintFontName("DejaVu Sans Mono");
        String offered, shown;
        // Stands in for the user in the font dialog, which opens inside the setup dialog's own
        // modal run. The return value says whether the font was confirmed.
        Harness.SetDialogHandler([&](TCommonDialog* Dialog) {
            auto* fonts = dynamic_cast<TFontDialog*>(Dialog);
            // A dialog of another kind is answered as cancelled, which leaves `offered` empty and
            // makes the check below fail.
            if (!fonts)
                return false;
            offered = fonts->GetFont()->GetName();
            // The font is changed even when the dialog is then cancelled, so the setup dialog must
            // go by the answer and not by what the font object holds.
            fonts->GetFont()->SetName("DejaVu Serif");
            // Size and style are changed too, but the printer setting is a font name; the text
            // shown afterwards must be the bare name.
            fonts->GetFont()->SetSize(20);
            fonts->GetFont()->SetStyle({fsBold});
            return c.Confirm;
        });
        EXPECT_TRUE(RunDialog(
            [&](TfPrnDBGridEhSetupDialog* Dialog) {
                Harness.Click(Dialog->bPrintFont, {5, 5});
                shown = Dialog->ePrintFont->GetText();
            },
            &TfPrnDBGridEhSetupDialog::bOk));
        // The font dialog must open on the printer's present font, not on a default.
        EXPECT_EQ(offered, "DejaVu Sans Mono");
        EXPECT_EQ(shown, c.Shown);
        // OK is pressed in both cases, so after a cancelled font dialog the old name is written
        // back unchanged.
        EXPECT_EQ(Printer->GetPrintFontName(), c.Shown);
        EXPECT_EQ(Printer->GetOptions(), TPrintDBGridEhOptions{});
    }
}

TEST_F(SetupDialogTest, PrinterSetupButtonRunsThePlatformsDialog)
{
    bool enabled = false;
    // Forgets dialogs recorded earlier, so the count below covers just the click in this test.
    Harness.ClearDialogs();
    EXPECT_FALSE(RunDialog(
        [&](TfPrnDBGridEhSetupDialog* Dialog) {
            enabled = Dialog->bPrinterSetupDialog->GetEnabled();
            Harness.Click(Dialog->bPrinterSetupDialog, {10, 10});
        },
        &TfPrnDBGridEhSetupDialog::bCancel));
    // The PDF printer is always listed.
    EXPECT_TRUE(enabled);
    // An ASSERT, because the next line reads the first entry and must not do so on an empty list.
    ASSERT_EQ(Harness.GetDialogs().size(), 1u);
    EXPECT_EQ(Harness.GetDialogs()[0].ClassName, "TPrinterSetupDialog");
}

// The switch is read when a printer lists its devices: a fresh printer is
// installed for each case, and the reused form follows it on every show.
TEST_F(SetupDialogTest, NoPrinterDisablesThePrinterSetupButton)
{
    struct TCase {
        const char* Name;
        bool NoPrinters;
        bool Enabled;
    } const cases[] = {{"no printer", true, false}, {"the PDF printer", false, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The switch goes before the new printer, which would otherwise list its devices under the
        // old setting. The former value is kept to be put back after the case.
        const bool before = SetPrinterListEmptyForTests(c.NoPrinters);
        TPrinter machine;
        // Returns the printer that was installed before. It has to be installed again before
        // `machine`, a local of this loop, goes out of scope.
        TPrinter* installed = SetPrinter(&machine);
        Harness.ClearDialogs();
        // Starts as the opposite of the expected value, so a script that did not run cannot pass
        // as a success.
        bool enabled = !c.Enabled;
        EXPECT_FALSE(RunDialog(
            [&](TfPrnDBGridEhSetupDialog* Dialog) {
                enabled = Dialog->bPrinterSetupDialog->GetEnabled();
                // The button is clicked in both cases: a disabled one must open nothing, so the
                // expected number of dialogs is 0 without printers and 1 with the PDF printer.
                Harness.Click(Dialog->bPrinterSetupDialog, {10, 10});
            },
            &TfPrnDBGridEhSetupDialog::bCancel));
        SetPrinter(installed);
        SetPrinterListEmptyForTests(before);
        EXPECT_EQ(enabled, c.Enabled);
        EXPECT_EQ(Harness.GetDialogs().size(), c.Enabled ? 1u : 0u);
    }
}

// The preview's setup button runs the grid printer's dialog; confirmed, the
// preview is recorded again on the new margins, cancelled it stays.
class SetupFromPreviewTest : public GridPrintFixture {};

TEST_F(SetupFromPreviewTest, ConfirmingFromThePreviewReprintsItWithTheNewMargins)
{
    TNoPrinters none;
    OpenNumbers(300);
    PrintGrid->SetUnits(Inches);
    PrintGrid->GetPage()->SetTopMargin(Currency::FromDouble(0.5));
    PrintGrid->GetPage()->SetBottomMargin(Currency::FromDouble(0.5));
    PrintGrid->Preview();
    TPreviewFormEh* window = PreviewFormEh;
    ASSERT_NE(window, nullptr);
    const std::unique_ptr<TPreviewFormEh> closing(window); // before the grid printer goes
    TPreviewBox* box = window->PreviewEh1;
    // The page count at half-inch margins, against which both cases are compared.
    const Integer before = box->GetPageCount();
    // Several pages are needed for the comparison to mean something, since narrower pages must
    // then raise the count.
    ASSERT_GT(before, 2);
    ASSERT_TRUE(window->tbtPrinterSetupDialog->GetEnabled());
    struct TCase {
        const char* Name;
        TButton* TfPrnDBGridEhSetupDialog::*Close;
        const char* Margin; // top and bottom, inches
        bool MorePages;
    } const cases[] = {
        {"cancelled", &TfPrnDBGridEhSetupDialog::bCancel, "3", false},
        {"confirmed", &TfPrnDBGridEhSetupDialog::bOk, "3", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        String shown;
        // RunDialog is not used here, because the dialog is opened by the preview's own button and
        // not by a call to the printer.
        Harness.InModal([&](TCustomForm* Form) {
            auto* dialog = dynamic_cast<TfPrnDBGridEhSetupDialog*>(Form);
            ASSERT_NE(dialog, nullptr);
            shown = dialog->seUpMargin->GetText();
            dialog->seUpMargin->SetText(c.Margin);
            dialog->seLowMargin->SetText(c.Margin);
            Harness.Click(dialog->*(c.Close), {10, 10});
        });
        // Runs the whole dialog: by the time the click returns, the script has closed it and a
        // confirmed change has been recorded again.
        Harness.Click(window->tbtPrinterSetupDialog, Point(5, 5));
        EXPECT_EQ(shown, "0.5");
        const Integer pages = box->GetPageCount();
        // The preview box must show the pages its printer holds now, not the count of the earlier
        // recording.
        EXPECT_EQ(pages, box->GetPrinter()->GetPageCount());
        // Three inches at the top and bottom instead of half an inch leave less room for rows, so
        // the same 300 numbers need more pages. After Cancel the count must not grow.
        EXPECT_EQ(pages > before, c.MorePages) << before << " then " << pages;
        EXPECT_FALSE(box->GetPrinter()->GetPrinting());
    }
    // 3 inches times 10,000, so the confirmed margin also reached the grid printer itself and not
    // just the preview.
    EXPECT_EQ(PrintGrid->GetPage()->GetTopMargin().Value, 30000);
}

TEST_F(SetupDialogTest, LeavingAMarginThatIsNotANumberReportsTheConversionError)
{
    Harness.ClearMessageBoxes();
    String text;
    bool focused = false;
    EXPECT_FALSE(RunDialog(
        [&](TfPrnDBGridEhSetupDialog* Dialog) {
            // The click puts the focus into the edit, so that the Tab below really leaves it and
            // sets off the check of its text.
            Harness.Click(Dialog->seLeftMargin, {10, 10});
            Dialog->seLeftMargin->SetText("two");
            // The conversion error raised on leaving is shown in a message box, which the harness
            // records. The text stays as typed and the focus stays in the edit, so the user can
            // correct it.
            Harness.Key(VK_TAB);
            text = Dialog->seLeftMargin->GetText();
            focused = Harness.Focused() == Dialog->seLeftMargin;
        },
        nullptr));
    // Exactly one box: the later Esc must not report the same text a second time.
    ASSERT_EQ(Harness.GetMessageBoxes().size(), 1u);
    EXPECT_NE(Harness.GetMessageBoxes()[0].Text.find("'two' is not a valid floating point value"),
              String::npos)
        << Harness.GetMessageBoxes()[0].Text;
    EXPECT_EQ(text, "two");
    EXPECT_TRUE(focused);
    // No margins were set in this test, so these are the 2s a new printer starts with.
    EXPECT_EQ(RawMargins(), (std::vector<Int64>{20000, 20000, 20000, 20000}));
}

TEST_F(SetupDialogTest, PictureOfTheDialog)
{
    // Values chosen to fill the picture: fractional margins, the fitting choice enabled, a checked
    // colour box and a font name.
    SetMargins(1.25, 2, 2.5, 2);
    Printer->SetOptions({pghFitGridToPageWidth, pghColored});
    Printer->SetPrintFontName("DejaVu Sans");
    EXPECT_FALSE(RunDialog(
        [&](TfPrnDBGridEhSetupDialog* Dialog) {
            // The client size is fixed in pixels, so a change of layout or scaling fails here,
            // while the saved picture is not compared with anything.
            EXPECT_EQ(Dialog->GetClientWidth(), 368);
            EXPECT_EQ(Dialog->GetClientHeight(), 185);
            EXPECT_EQ(Dialog->GetCaption(), "Printer setup");
            Harness.SaveCapture(Dialog, "prsetup-dialog.png");
        },
        &TfPrnDBGridEhSetupDialog::bCancel));
}

// The dialog on a real display, closed by the real Esc key
// (STATION_SCREENSHOT names a file to keep the screen in).
TEST(SetupDialogRealDisplayTest, DialogInRealWindow)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TTestHarness harness;
    // Built on the harness and declared after it, so it is destroyed first.
    TRealDisplay display(harness);
    TPrintDBGridEh printer(nullptr);
    printer.SetOptions({pghFitGridToPageWidth, pghFitingByColWidths});
    harness.InModal([&](TCustomForm* Form) {
        // The dialog has to be on the real screen before its pixels can be compared with the drawn
        // form.
        display.ShowForm(Form);
        EXPECT_EQ(display.ScreenDifference(Form), 0) << "the screen shows the dialog as drawn";
        display.SaveScreen(ScreenshotPath());
        // The key comes through the display rather than the harness, so closing also tests the
        // path from a real key press to the dialog.
        display.Key(VK_ESCAPE);
    });
    // Esc counts as Cancel, so the call reports that nothing was confirmed.
    EXPECT_FALSE(printer.PrinterSetupDialog());
}
