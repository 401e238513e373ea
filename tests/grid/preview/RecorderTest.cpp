// The preview recorder: the default sheet without a printer, the box's
// page count while recording, playback, printing the pages, the global
// printer kept, the unit's one window, Stop during a grid's recording, a
// recording the grid refuses.

#include "grid/PrvFrmEh.h"
#include "tests/grid/preview/PreviewTestSupport.h"
#include "tests/grid/print/GridPrintSupport.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include "platform/controls/Application.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace {

TEST(PrinterPreviewTest, WithoutPrinterRecordsOnTheDefaultSheet)
{
    TNoPrinters none;
    TPrinterPreview recorder;
    struct TCase {
        const char* Name;
        std::function<Integer(TPrinterPreview&)> Query;
        Integer Expected;
    } const cases[] = {
        {"page width", [](TPrinterPreview& r) { return r.GetPageWidth(); }, 4676},
        {"page height", [](TPrinterPreview& r) { return r.GetPageHeight(); }, 6744},
        {"sheet width", [](TPrinterPreview& r) { return r.GetFullPageWidth(); }, 4936},
        {"sheet height", [](TPrinterPreview& r) { return r.GetFullPageHeight(); }, 7044},
        {"dots per inch across", [](TPrinterPreview& r) { return r.GetPixelsPerInchX(); }, 600},
        {"dots per inch down", [](TPrinterPreview& r) { return r.GetPixelsPerInchY(); }, 600},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Query(recorder), c.Expected);
    }
    DrawNumberedPages(recorder, 2);
    EXPECT_EQ(recorder.GetPageCount(), 2);
    // Asked for a device context, the own printer answers as without printers.
    EXPECT_THROW(recorder.GetHandle(), EPrinter);
}

TEST(PrinterPreviewTest, TheBoxCountsTheCompletedPagesWhileRecording)
{
    TNoPrinters none;
    TTestHarness harness;
    std::unique_ptr<TForm> form(new TForm(nullptr));
    auto* box = new TPreviewBox(form.get());
    box->SetParent(form.get());
    TPrinterPreview* recorder = box->GetPrinter();
    struct TStep {
        const char* Name;
        std::function<void()> Action;
        Integer Pages;    // begun
        Integer BoxCount; // shown
        bool Printing;
    } const steps[] = {
        {"BeginDoc", [&] { recorder->BeginDoc(); }, 1, 1, true},
        {"second page", [&] { recorder->NewPage(); }, 2, 1, true},
        {"third page", [&] { recorder->NewPage(); }, 3, 2, true},
        {"EndDoc", [&] { recorder->EndDoc(); }, 3, 3, false},
        {"a new document drops the old pages", [&] { recorder->BeginDoc(); }, 1, 1, true},
        {"it ends", [&] { recorder->EndDoc(); }, 1, 1, false},
    };
    for (const TStep& s : steps) {
        SCOPED_TRACE(s.Name);
        s.Action();
        EXPECT_EQ(recorder->GetPageCount(), s.Pages);
        EXPECT_EQ(box->GetPageCount(), s.BoxCount);
        EXPECT_EQ(recorder->GetPrinting(), s.Printing);
        EXPECT_EQ(recorder->GetCanvas() != nullptr, s.Printing);
    }
    EXPECT_EQ(recorder->GetPageNumber(), -1);
    TBitmap target;
    target.SetSize(100, 100);
    for (Integer page : {0, 2}) {
        SCOPED_TRACE(page);
        EXPECT_THROW(recorder->DrawPage(nullptr, target.GetCanvas(), page), EListError);
    }
    EXPECT_NO_THROW(recorder->DrawPage(nullptr, target.GetCanvas(), 1));
}

class PrinterPreviewPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HasPdfTools())
            GTEST_SKIP() << "poppler's tools are missing";
        SetPdfPaper(*Recorder.GetPropPrinter(), Folder.File("preview.pdf"), 2100, 2970);
    }
    TTestHarness Harness;
    TPrintFolder Folder;
    TPrinterPreview Recorder;
};

TEST_F(PrinterPreviewPrintTest, PrintsThePagesAsADirectPrintWould)
{
    DrawNumberedPages(Recorder, 3);
    Recorder.Print();
    TPrinter direct;
    SetPdfPaper(direct, Folder.File("direct.pdf"), 2100, 2970);
    DrawNumberedPages(direct, 3);
    EXPECT_EQ(PdfInfoField(Folder.File("preview.pdf"), "Pages"), "3");
    const String recorded = CommandOutput("pdftotext '" + Folder.File("preview.pdf") + "' -");
    EXPECT_NE(recorded.find("Page 2 of the recording"), String::npos) << recorded;
    EXPECT_EQ(recorded, CommandOutput("pdftotext '" + Folder.File("direct.pdf") + "' -"));
}

// The own printer is the global one only while printing, and whatever was
// installed before (perhaps nothing) is back also when printing fails.
TEST_F(PrinterPreviewPrintTest, TheGlobalPrinterIsBackAfterPrinting)
{
    DrawNumberedPages(Recorder, 2);
    TPrinter other;
    struct TCase {
        const char* Name;
        TPrinter* Installed;
        String File;
        bool Raises;
    } const cases[] = {
        {"printed, another printer installed", &other, Folder.File("a.pdf"), false},
        {"printed, none installed", nullptr, Folder.File("b.pdf"), false},
        {"failed, another printer installed", &other, Folder.File("missing/c.pdf"), true},
        {"failed, none installed", nullptr, Folder.File("missing/d.pdf"), true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPrinter* before = SetPrinter(c.Installed);
        Recorder.GetPropPrinter()->SetOutputFileName(c.File);
        if (c.Raises)
            EXPECT_THROW(Recorder.Print(), EPrinter);
        else
            EXPECT_NO_THROW(Recorder.Print());
        EXPECT_EQ(SetPrinter(before), c.Installed);
        EXPECT_FALSE(Recorder.GetPropPrinter()->GetPrinting());
    }
}

// A page that fails to play drops the half document: the own printer can
// print again at once.
TEST_F(PrinterPreviewPrintTest, APageRangePastTheRecordingLeavesNoDocumentOpen)
{
    DrawNumberedPages(Recorder, 2);
    EXPECT_THROW(Recorder.PrintPages(1, 3), EListError);
    EXPECT_FALSE(Recorder.GetPropPrinter()->GetPrinting());
    EXPECT_FALSE(std::filesystem::exists(Folder.File("preview.pdf")));
    EXPECT_NO_THROW(Recorder.PrintPages(2, 2));
    EXPECT_EQ(PdfInfoField(Folder.File("preview.pdf"), "Pages"), "1");
}

TEST(PrinterPreviewUnitTest, PrinterPreviewMakesOneWindow)
{
    TTestHarness harness;
    ASSERT_EQ(PreviewFormEh, nullptr);
    TPrinterPreview* first = PrinterPreview();
    TPreviewFormEh* window = PreviewFormEh;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetOwner(), Application);
    EXPECT_EQ(PrinterPreview(), first);
    EXPECT_EQ(PreviewFormEh, window);
    EXPECT_EQ(window->PreviewEh1->GetPrinter(), first);
    delete window;
    EXPECT_EQ(PreviewFormEh, nullptr);
    EXPECT_EQ(SetPrinterPreview(nullptr), nullptr) << "the window's recorder went with it";
}

// Stop only raises the flag; the grid's run ends at its next page group and
// the pages so far stay viewable.
class PreviewStopTest : public GridPrintFixture {};

TEST_F(PreviewStopTest, StopEndsTheRunAtTheNextPageGroup)
{
    TNoPrinters none;
    OpenNumbers(400);
    auto* box = new TPreviewBox(Form);
    box->SetParent(Form);
    TPrinterPreview* recorder = box->GetPrinter();
    PrintGrid->PrintTo(recorder);
    const Integer whole = recorder->GetPageCount();
    ASSERT_GT(whole, 4);
    bool stillPrinting = false;
    box->OnPrinterPreviewChanged = [&](TObject*) {
        if (box->GetPageCount() == 2 && recorder->GetPrinting() && !recorder->GetAborted()) {
            recorder->Abort();
            stillPrinting = recorder->GetPrinting();
        }
    };
    EXPECT_THROW(PrintGrid->PrintTo(recorder), EAbort) << "the silent abort ends the run";
    EXPECT_TRUE(stillPrinting);
    EXPECT_FALSE(recorder->GetPrinting());
    EXPECT_EQ(recorder->GetPageCount(), 3) << "the page begun when Stop came is the last";
    EXPECT_EQ(box->GetPageCount(), 3);
    TBitmap target;
    target.SetSize(100, 100);
    EXPECT_NO_THROW(recorder->DrawPage(nullptr, target.GetCanvas(), 3));
    EXPECT_TRUE(Table->GetActive());
}

// A page the run refuses (margins with no width between them, below 0, too
// narrow for a column, no room for a row) opened the preview on an empty
// "Page 1 of 1" whose Print wrote a blank page. The recording is refused
// before it begins: no window, nothing to print.
class PreviewRefusalTest : public GridPrintFixture {};

TEST_F(PreviewRefusalTest, ARefusedRecordingOpensNoWindow)
{
    TNoPrinters none;
    OpenNumbers(5);
    struct Case {
        const char* Name;
        double Left, Top, Right, Bottom; // cm
    };
    const Case cases[] = {
        {"no width", 12, 2, 12, 2},
        {"a negative margin", -1, 2, 2, 2},
        {"too narrow for a column", 2, 2, 18.8, 2},
        {"no room for a row", 2, 14.5, 2, 14.5},
    };
    TPrinterPreview* recorder = PrinterPreview();
    ASSERT_NE(PreviewFormEh, nullptr);
    TPageParams* page = PrintGrid->GetPage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        page->SetLeftMargin(Currency::FromDouble(c.Left));
        page->SetTopMargin(Currency::FromDouble(c.Top));
        page->SetRightMargin(Currency::FromDouble(c.Right));
        page->SetBottomMargin(Currency::FromDouble(c.Bottom));
        EXPECT_THROW(PrintGrid->Preview(), EInvalidGridOperationEh);
        Harness.ProcessMessages();
        EXPECT_FALSE(PreviewFormEh->GetVisible());
        EXPECT_FALSE(recorder->GetPrinting());
        EXPECT_EQ(recorder->GetPageCount(), 0);
    }
    page->SetLeftMargin(Currency::FromDouble(2));
    page->SetTopMargin(Currency::FromDouble(2));
    page->SetRightMargin(Currency::FromDouble(2));
    page->SetBottomMargin(Currency::FromDouble(2));
    PrintGrid->Preview();
    EXPECT_TRUE(PreviewFormEh->GetVisible());
    EXPECT_EQ(recorder->GetPageCount(), 1);
    delete PreviewFormEh;
}

// A table with a TEXT or untyped column, as the sqlite3 shell writes it,
// was refused as the print was ("The page has no room for column 'Time'"),
// its columns 255 characters wide by default. The preview records every
// page, the wide columns alone on theirs, and prints each value once.
TEST_F(PreviewRefusalTest, ATextColumnAtItsDefaultWidthIsPreviewedNarrowedToThePage)
{
    if (!HasPdfTools() || !HasTools("sqlite3"))
        GTEST_SKIP() << "poppler's tools or the sqlite3 shell are missing";
    TPrinterPreview* recorder = PrinterPreview();
    const String file = Folder.File("preview.pdf");
    SetPdfPaper(*recorder->GetPropPrinter(), file, 2100, 2970);
    Integer n = 0;
    for (const char* type : {"TEXT", ""})
        for (const TPrinterOrientation orientation : {poPortrait, poLandscape}) {
            SCOPED_TRACE(String(type) + (orientation == poPortrait ? " portrait" : " landscape"));
            std::vector<String> values;
            OpenShellTable("t" + IntToStr(++n) + ".db", MeasurementsScript(type, 20, values), u"T");
            recorder->SetOrientation(orientation);
            ASSERT_NO_THROW(PrintGrid->Preview());
            EXPECT_TRUE(PreviewFormEh->GetVisible());
            EXPECT_GE(recorder->GetPageCount(), 3);
            std::filesystem::remove(file);
            recorder->Print();
            EXPECT_EQ(PdfInfoField(file, "Pages"), IntToStr(recorder->GetPageCount()));
            std::istringstream in(CommandOutput("pdftotext '" + file + "' -"));
            std::vector<String> words;
            for (String word; in >> word;)
                words.push_back(word);
            for (const String& value : values)
                EXPECT_EQ(std::count(words.begin(), words.end(), value), 1) << value;
            PreviewFormEh->Close();
            Harness.ProcessMessages();
        }
    delete PreviewFormEh;
}

// Pixels of a picture darker than a quarter of full blue.
Integer DarkPixels(const std::unique_ptr<TBitmap>& Picture)
{
    Integer dark = 0;
    for (Integer y = 0; y < Picture->GetHeight(); ++y)
        for (Integer x = 0; x < Picture->GetWidth(); ++x)
            if ((ColorToRGB(Picture->GetCanvas()->GetPixel(x, y)) & 0xFF) < 0x40)
                ++dark;
    return dark;
}

// On the screen: no window while the page is refused; the accepted one
// shows its page with the grid's values on it.
using PreviewRefusalRealDisplayTest = PreviewRefusalTest;

TEST_F(PreviewRefusalRealDisplayTest, OnlyAnAcceptedRecordingShowsAPage)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TNoPrinters none;
    OpenNumbers(5);
    TRealDisplay display(Harness);
    PrinterPreview();
    TPageParams* page = PrintGrid->GetPage();
    page->SetLeftMargin(Currency::FromDouble(12));
    page->SetRightMargin(Currency::FromDouble(12));
    EXPECT_THROW(PrintGrid->Preview(), EInvalidGridOperationEh);
    display.Pump(300);
    EXPECT_FALSE(PreviewFormEh->GetVisible());
    page->SetLeftMargin(Currency::FromDouble(2));
    page->SetRightMargin(Currency::FromDouble(2));
    PrintGrid->Preview();
    display.ShowForm(PreviewFormEh);
    TPreviewBox* box = PreviewFormEh->PreviewEh1;
    ASSERT_TRUE(display.WaitForStillScreen(box));
    display.SaveScreen(ScreenshotPath());
    EXPECT_GT(DarkPixels(display.Grab(box)), 20) << "the grid's lines and numbers";
    delete PreviewFormEh;
}

// A table with TEXT columns, as the sqlite3 shell writes it, opened no
// preview but a message ("The page has no room for column 'Time'"). The
// window shows its first page: the SN column, alone beside the wide ones.
TEST_F(PreviewRefusalRealDisplayTest, ATableWithTextColumnsShowsItsFirstPage)
{
    STATION_REQUIRE_REAL_DISPLAY();
    if (!HasTools("sqlite3"))
        GTEST_SKIP() << "the sqlite3 shell is missing";
    TNoPrinters none;
    std::vector<String> values;
    OpenShellTable("t.db", MeasurementsScript("TEXT", 20, values), u"T");
    TRealDisplay display(Harness);
    PrinterPreview();
    ASSERT_NO_THROW(PrintGrid->Preview());
    display.ShowForm(PreviewFormEh);
    TPreviewBox* box = PreviewFormEh->PreviewEh1;
    EXPECT_EQ(box->GetPageCount(), 4) << "SN, Time, Name, then C1 .. C6";
    ASSERT_TRUE(display.WaitForStillScreen(box));
    display.SaveScreen(ScreenshotPath());
    EXPECT_GT(DarkPixels(display.Grab(box)), 20) << "the grid's lines and numbers";
    delete PreviewFormEh;
}

} // namespace
