// The printer: documents printed to PDF files through the PDF printer, its
// geometry as GetDeviceCaps tells it, the device mode, the global printer.

#include "platform/devices/Printers.h"

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Windows.h"
#include "platform/rtl/StringList.h"
#include "tests/platform/devices/DevicesTestSupport.h"
#include "tests/platform/rtl/FileTargetsSupport.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

namespace {

// Text on the printer needs a GUI application (fonts). One for the whole
// run, made before any test; the serial tests run their events on it as on
// the plain application object they would make otherwise.
class TPrinterGuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // An application made elsewhere is left in place and FApp stays empty, since Qt allows one
        // application object per process; TearDown then has nothing to destroy.
        if (QCoreApplication::instance())
            return;
        // The platform plugin is chosen while QGuiApplication is constructed, so the variable has
        // to be set first. A value already in the environment wins, which lets a run be watched on
        // a real display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        FApp = std::make_unique<QGuiApplication>(FArgc, FArgv);
    }
    // Destroys the application at the end of the run, before static objects go. With an empty FApp
    // the reset does nothing.
    void TearDown() override { FApp.reset(); }

private:
    // QGuiApplication takes argc by reference and goes on using it and argv for as long as it
    // lives, so they are members rather than locals. They are declared before FApp and so outlive
    // it if the environment object is destroyed.
    int FArgc = 1;
    char FName[16] = "test_devices";
    char* FArgv[2] = {FName, nullptr};
    std::unique_ptr<QGuiApplication> FApp;
};

// The initialiser of this constant runs before main and registers the environment in time for the
// run. googletest takes ownership of the object, so nothing here deletes it.
const auto* const PrinterGuiEnvironment =
    ::testing::AddGlobalTestEnvironment(new TPrinterGuiEnvironment);

// Reads the raw bytes of the file. One that cannot be opened gives an empty string, so callers see
// a page count of 0 or a failed comparison instead of an exception.
String PdfText(const String& name)
{
    std::ifstream file(name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The page objects of a PDF file ("/Type /Page", not "/Pages").
int PdfPageCount(const String& pdf)
{
    // The lookahead rejects the page tree node. The search runs over the file's plain bytes, so it
    // counts only page objects that are written uncompressed. Being static, the expression is
    // compiled once.
    static const std::regex page(R"(/Type\s*/Page(?!s))");
    return int(
        std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
}

// The pages' sizes in points, "w x h", in file order.
std::vector<String> PdfMediaBoxes(const String& pdf)
{
    // Matches only boxes whose lower left corner is 0 0, so the two captured numbers are the width
    // and height.
    static const std::regex box(R"(/MediaBox\s*\[\s*0\s+0\s+([\d.]+)\s+([\d.]+)\s*\])");
    std::vector<String> boxes;
    for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), box); it != std::sregex_iterator();
         ++it) {
        // Rounding to whole points hides how many decimals the writer uses: A4 is 210 / 25.4 * 72
        // = 595.28 by 841.89 points, which becomes "595 x 842".
        const long w = std::lround(std::stod((*it)[1].str()));
        const long h = std::lround(std::stod((*it)[2].str()));
        boxes.push_back(std::to_string(w) + " x " + std::to_string(h));
    }
    return boxes;
}

// The names are sorted because a directory iterator gives them in no set order, and callers
// compare the whole list. Hidden files are listed too, so a leftover staging file would show.
std::vector<String> PrinterFolderFiles(const String& folder)
{
    std::vector<String> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TDeviceMode PrinterPaperMode(SmallInt paper, SmallInt orientation)
{
    TDeviceMode mode;
    // dmFields says which members carry a value. Only the paper and the orientation are marked
    // here, so the rest of the mode is not offered as a setting.
    mode.dmFields = DM_PAPERSIZE | DM_ORIENTATION;
    mode.dmPaperSize = paper;
    mode.dmOrientation = orientation;
    return mode;
}

// Some lines, a frame and text on a page, as a report would.
void DrawSamplePrinterPage(TCanvas* canvas, TPrinter& printer, const String& caption)
{
    // Coordinates are device pixels of the selected printer. At the 600 dots per inch the tests
    // expect, the margin of 300 is half an inch. Taking the width and height from the printer
    // keeps the frame and the bottom line on the page for other papers.
    const Integer w = printer.GetPageWidth();
    const Integer h = printer.GetPageHeight();
    canvas->GetPen()->SetWidth(6);
    // A clear brush leaves the inside of the rectangle unpainted, so only its outline is drawn.
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->Rectangle(300, 300, w - 300, 900);
    canvas->MoveTo(300, h - 300);
    canvas->LineTo(w - 300, h - 300);
    canvas->GetPen()->SetWidth(2);
    // Ten slanted lines: the starts go down the left side from y = 1200 to 3000, and the ends
    // spread along y = 3200 from x = 400 to 4000.
    for (Integer i = 0; i < 10; ++i) {
        canvas->MoveTo(400, 1200 + i * 200);
        canvas->LineTo(400 + i * 400, 3200);
    }
    canvas->GetFont()->SetName("DejaVu Sans");
    canvas->GetFont()->SetSize(20);
    canvas->TextOut(400, 500, caption);
    canvas->GetFont()->SetSize(10);
    canvas->TextOut(400, 3400, "Probe 1: 0.125 mm   Probe 2: -0.040 mm");
}

} // namespace

class PrinterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // No device mode is passed, so a test starts from the PDF printer's own settings: portrait
        // and one copy, as DeviceModeRoundTrip checks.
        FPrinter.SetPrinter(PdfPrinterName, "", "", nullptr);
        FPrinter.SetOutputFileName(FFile);
    }

    TTempDir FDir;
    String FFile = FDir.File("report.pdf");
    TPrinter FPrinter;
};

TEST_F(PrinterTest, ListsThePdfPrinterLastAndDefaultsToItWithoutCups)
{
    // A second printer on which nothing was selected, so its index shows the default choice.
    // FPrinter already has the PDF printer selected by the fixture.
    TPrinter printer;
    TStrings* printers = printer.GetPrinters();
    ASSERT_GE(printers->GetCount(), 1);
    EXPECT_EQ(printers->Get(printers->GetCount() - 1), PdfPrinterName);
    // The default can be foretold only when the PDF printer is alone in the list. With print
    // queues present, it depends on the machine.
    if (printers->GetCount() == 1) {
        EXPECT_EQ(printer.GetPrinterIndex(), 0);
    }

    String device, driver, port;
    TDeviceMode mode;
    FPrinter.GetPrinter(device, driver, port, mode);
    EXPECT_EQ(device, PdfPrinterName);
    EXPECT_EQ(driver, PdfPrinterDriver);
    EXPECT_EQ(port, PdfPrinterPort);
    // The fixture selected the printer by name with empty driver and port; the full triple and the
    // index are filled in from the list.
    EXPECT_EQ(FPrinter.GetPrinterIndex(), printers->GetCount() - 1);
    EXPECT_EQ(FPrinter.GetCapabilities(), TPrinterCapabilities{pcOrientation});
}

TEST_F(PrinterTest, PrintsATwoPagePdf)
{
    FPrinter.SetTitle("Measurement report");
    // Page numbers count from 1 inside a document and read 0 outside one, both before BeginDoc and
    // after EndDoc.
    EXPECT_EQ(FPrinter.GetPageNumber(), 0);
    FPrinter.BeginDoc();
    EXPECT_TRUE(FPrinter.GetPrinting());
    EXPECT_EQ(FPrinter.GetPageNumber(), 1);
    DrawSamplePrinterPage(FPrinter.GetCanvas(), FPrinter, "Page one");
    FPrinter.NewPage();
    EXPECT_EQ(FPrinter.GetPageNumber(), 2);
    DrawSamplePrinterPage(FPrinter.GetCanvas(), FPrinter, "Page two");
    FPrinter.EndDoc();
    EXPECT_FALSE(FPrinter.GetPrinting());
    EXPECT_FALSE(FPrinter.GetAborted());
    EXPECT_EQ(FPrinter.GetPageNumber(), 0);

    const String pdf = PdfText(FFile);
    // rfind with position 0 can match only at the start, so this tests a prefix without searching
    // the whole file.
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    EXPECT_EQ(PdfPageCount(pdf), 2);
    // The page tree's own count is checked beside the number of page objects, so a page that
    // exists but is not counted in the tree would be noticed.
    EXPECT_NE(pdf.find("/Count 2"), String::npos);
    // The staging file was renamed: the folder holds the document only.
    EXPECT_EQ(PrinterFolderFiles(FDir.Path()), std::vector<String>{"report.pdf"});
    EXPECT_EQ(FPrinter.GetPrintedFileName(), FFile);
}

TEST_F(PrinterTest, PagesHaveThePaperOfTheDeviceMode)
{
    struct TCase {
        const char* Name;
        SmallInt Paper;
        SmallInt Orientation;
        const char* MediaBox; // points
    } const cases[] = {
        {"A4 portrait", DMPAPER_A4, DMORIENT_PORTRAIT, "595 x 842"},
        {"A4 landscape", DMPAPER_A4, DMORIENT_LANDSCAPE, "842 x 595"},
        {"Letter portrait", DMPAPER_LETTER, DMORIENT_PORTRAIT, "612 x 792"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TDeviceMode mode = PrinterPaperMode(c.Paper, c.Orientation);
        // Selecting the printer again for each paper must keep the output file name given in
        // SetUp. Each case replaces the same file, so the box read below belongs to the document
        // just printed.
        FPrinter.SetPrinter(PdfPrinterName, PdfPrinterDriver, PdfPrinterPort, &mode);
        FPrinter.BeginDoc();
        FPrinter.GetCanvas()->TextOut(0, 0, c.Name);
        FPrinter.EndDoc();
        EXPECT_EQ(PdfMediaBoxes(PdfText(FFile)), std::vector<String>{c.MediaBox});
    }
}

TEST_F(PrinterTest, DeviceCapsMatchThePage)
{
    struct TCase {
        const char* Name;
        SmallInt Paper;
        SmallInt Orientation;
        Integer WidthMm, HeightMm; // paper
    } const cases[] = {
        {"A4 portrait", DMPAPER_A4, DMORIENT_PORTRAIT, 210, 297},
        {"A4 landscape", DMPAPER_A4, DMORIENT_LANDSCAPE, 297, 210},
        {"A5 portrait", DMPAPER_A5, DMORIENT_PORTRAIT, 148, 210},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TDeviceMode mode = PrinterPaperMode(c.Paper, c.Orientation);
        // The mode is applied while idle, and both rounds below must then report the same
        // geometry.
        FPrinter.SetPrinter(PdfPrinterName, "", "", &mode);
        // Asked before the document (as page layout does) and on the page.
        for (bool printing : {false, true}) {
            SCOPED_TRACE(printing ? "printing" : "idle");
            if (printing)
                FPrinter.BeginDoc();
            // The handle is asked for again in each round, after BeginDoc in the second, so the
            // values come from the context valid at that moment.
            HDC dc = FPrinter.GetHandle();
            ASSERT_NE(dc, nullptr);
            const Integer ppiX = GetDeviceCaps(dc, LOGPIXELSX);
            EXPECT_EQ(ppiX, 600);
            EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 600);
            EXPECT_EQ(GetDeviceCaps(dc, HORZRES), FPrinter.GetPageWidth());
            EXPECT_EQ(GetDeviceCaps(dc, VERTRES), FPrinter.GetPageHeight());
            EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
            // Paper = printable area + the offset on both sides.
            EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH),
                      GetDeviceCaps(dc, HORZRES) + 2 * GetDeviceCaps(dc, PHYSICALOFFSETX));
            EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT),
                      GetDeviceCaps(dc, VERTRES) + 2 * GetDeviceCaps(dc, PHYSICALOFFSETY));
            // Millimetres to pixels: A4 is 210 / 25.4 * 600 = 4960.6 wide and 7015.7 high. The
            // device answers in whole pixels, hence the tolerance of one.
            EXPECT_NEAR(GetDeviceCaps(dc, PHYSICALWIDTH), c.WidthMm / 25.4 * 600, 1.0);
            EXPECT_NEAR(GetDeviceCaps(dc, PHYSICALHEIGHT), c.HeightMm / 25.4 * 600, 1.0);
            // The printable size in millimetres may differ from the paper's by at most 1, which
            // bounds the margins as well as the rounding.
            EXPECT_NEAR(GetDeviceCaps(dc, HORZSIZE), c.WidthMm, 1);
            EXPECT_NEAR(GetDeviceCaps(dc, VERTSIZE), c.HeightMm, 1);
            if (printing)
                FPrinter.EndDoc();
        }
        EXPECT_EQ(FPrinter.GetOrientation(),
                  c.Orientation == DMORIENT_LANDSCAPE ? poLandscape : poPortrait);
    }
}

TEST_F(PrinterTest, RaisesThePrinterErrors)
{
    // InDocument tells whether the action meets an open document. It decides the state set up
    // before the action and also the state expected after the refusal.
    struct TCase {
        const char* Name;
        bool InDocument;
        std::function<void(TPrinter&)> Action;
        String Message;
    } const cases[] = {
        {"NewPage outside a document", false, [](TPrinter& p) { p.NewPage(); }, SNotPrinting},
        {"EndDoc outside a document", false, [](TPrinter& p) { p.EndDoc(); }, SNotPrinting},
        {"Abort outside a document", false, [](TPrinter& p) { p.Abort(); }, SNotPrinting},
        {"drawing outside a document", false, [](TPrinter& p) { p.GetCanvas()->LineTo(10, 10); },
         SNotPrinting},
        {"BeginDoc twice", true, [](TPrinter& p) { p.BeginDoc(); }, SPrinting},
        {"orientation while printing", true, [](TPrinter& p) { p.SetOrientation(poLandscape); },
         SPrinting},
        {"another printer while printing", true, [](TPrinter& p) { p.SetPrinterIndex(-1); },
         SPrinting},
        {"index past the list", false,
         [](TPrinter& p) { p.SetPrinterIndex(p.GetPrinters()->GetCount()); }, SPrinterIndexError},
        {"unknown printer", false,
         [](TPrinter& p) { p.SetPrinter("no-such-printer", "", "", nullptr); }, SInvalidPrinter},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.InDocument)
            FPrinter.BeginDoc();
        try {
            c.Action(FPrinter);
            // A non-fatal failure, so the loop still reaches EndDoc and the next case starts with
            // an idle printer.
            ADD_FAILURE() << "no exception";
        } catch (const EPrinter& e) {
            EXPECT_EQ(e.GetMessage(), c.Message);
        }
        // The document in progress is not disturbed by the refusal.
        EXPECT_EQ(FPrinter.GetPrinting(), c.InDocument);
        if (c.InDocument)
            FPrinter.EndDoc();
    }
    // The three cases inside a document each end with a one-page file under the same name, and
    // this reads the last. A refused action that had added a page would make the count larger.
    EXPECT_EQ(PdfPageCount(PdfText(FFile)), 1);
}

TEST_F(PrinterTest, UnwritableFileRaisesAndLeavesThePrinterIdle)
{
    // The parent folder does not exist, so creating the file fails with ENOENT. The error has to
    // come from BeginDoc, before any page is drawn, and carry both the path and the system's
    // reason.
    const String file = FDir.File("missing-folder/report.pdf");
    FPrinter.SetOutputFileName(file);
    try {
        FPrinter.BeginDoc();
        ADD_FAILURE() << "no exception";
    } catch (const EPrinter& e) {
        EXPECT_EQ(e.GetMessage(), "Cannot create file " + file + ": " + std::strerror(ENOENT));
    }
    EXPECT_FALSE(FPrinter.GetPrinting());
    // Neither the missing folder nor a staging file may have been created on the way to the error.
    EXPECT_TRUE(PrinterFolderFiles(FDir.Path()).empty());
}

// The PDF printer's writer goes on when the disk refuses its bytes and
// answers success: a cut PDF took the place of the earlier file without a
// word. The new file also came 0644 whatever the old one's mode, a file
// marked read-only was replaced, a name of about 240 bytes was refused and
// a refusing folder gave no reason.
TEST_F(PrinterTest, APdfKeepsTheModeTheEarlierFileAndSaysWhy)
{
    // The helper is handed the whole print job as a function of the target path, so its checks
    // apply to the printer as to other writers of files. The same FPrinter serves every call, so a
    // failed job must leave it able to begin the next.
    ExpectCarefulReplacement("the PDF printer", [&](const String& Path) {
        FPrinter.SetOutputFileName(Path);
        FPrinter.BeginDoc();
        for (int page = 1; page <= 12; ++page) {
            if (page > 1)
                FPrinter.NewPage();
            DrawSamplePrinterPage(FPrinter.GetCanvas(), FPrinter, "Page " + std::to_string(page));
        }
        FPrinter.EndDoc();
    });
    EXPECT_FALSE(FPrinter.GetPrinting());
}

TEST_F(PrinterTest, WithoutAFileNameTheTitleNamesANewFile)
{
    // The documents folder when there is one, else the home folder; a name
    // that is taken gets a number.
    const TEnvGuard home("HOME", FDir.Path().c_str());
    // The desktop's settings under this folder can name another documents folder, so the session's
    // value must not steer the test.
    const TEnvGuard config("XDG_CONFIG_HOME", nullptr);
    FPrinter.SetOutputFileName("");
    // A slash cannot stand in a file name, so the title "Run 1/2" is expected as "Run 1_2.pdf".
    FPrinter.SetTitle("Run 1/2");
    const String documents = FDir.File("Documents");
    // The runs build on each other and their order matters. The first finds no Documents folder
    // and writes to the home folder; the second finds the folder just made; the third finds the
    // second's file there and takes the number 2.
    const struct {
        bool MakeDocuments;
        String Expected;
    } runs[] = {
        {false, FDir.File("Run 1_2.pdf")},
        {true, documents + "/Run 1_2.pdf"},
        {true, documents + "/Run 1_2 (2).pdf"},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.Expected);
        if (run.MakeDocuments)
            std::filesystem::create_directories(documents);
        FPrinter.BeginDoc();
        FPrinter.EndDoc();
        EXPECT_EQ(FPrinter.GetPrintedFileName(), run.Expected);
        // Nothing was drawn, yet BeginDoc has already opened page one, so the document holds one
        // blank page.
        EXPECT_EQ(PdfPageCount(PdfText(run.Expected)), 1);
    }
}

TEST_F(PrinterTest, AbortLeavesNoFile)
{
    // The temporary stream is closed at the end of this statement, so the old report is on disk
    // before BeginDoc runs.
    std::ofstream(FFile) << "the previous report";
    FPrinter.BeginDoc();
    FPrinter.GetCanvas()->TextOut(100, 100, "half a report");
    // Aborting on page two shows that a page already finished is thrown away with the current one.
    FPrinter.NewPage();
    FPrinter.Abort();
    EXPECT_FALSE(FPrinter.GetPrinting());
    EXPECT_TRUE(FPrinter.GetAborted());
    EXPECT_EQ(FPrinter.GetPageNumber(), 0);
    // The earlier file stays as it was, and no staging file is left.
    EXPECT_EQ(PdfText(FFile), "the previous report");
    EXPECT_EQ(PrinterFolderFiles(FDir.Path()), std::vector<String>{"report.pdf"});

    FPrinter.BeginDoc();
    // The aborted mark lasts until the next BeginDoc, which clears it; the printer can be used
    // again without being selected anew.
    EXPECT_FALSE(FPrinter.GetAborted());
    FPrinter.EndDoc();
    EXPECT_EQ(PdfPageCount(PdfText(FFile)), 1);
}

TEST_F(PrinterTest, EachPageHasItsOwnCanvasWithTheToolsCarriedOver)
{
    FPrinter.BeginDoc();
    TCanvas* first = FPrinter.GetCanvas();
    // Asking twice on one page must give the same canvas, or the tools set on it would be lost
    // between calls.
    EXPECT_EQ(FPrinter.GetCanvas(), first);
    HDC dc = FPrinter.GetHandle();
    EXPECT_EQ(first->GetHandle(), dc);
    first->GetFont()->SetName("DejaVu Serif");
    first->GetFont()->SetSize(12);
    first->GetPen()->SetWidth(5);
    first->TextOut(0, 0, "x");
    // The font keeps its points at the printer's resolution.
    EXPECT_EQ(first->GetFont()->GetPixelsPerInch(), 600);
    EXPECT_EQ(first->GetFont()->GetSize(), 12);
    // 12 points at 600 dots per inch are 12 * 600 / 72 = 100 pixels. The negative sign is the
    // Windows convention for a height that measures the em and leaves out the internal leading.
    EXPECT_EQ(first->GetFont()->GetHeight(), -100);

    FPrinter.NewPage();
    TCanvas* second = FPrinter.GetCanvas();
    // The canvas changes with the page while the device context stays the same. A caller that kept
    // the old pointer must ask for the canvas again; here the old one is only compared, not used.
    EXPECT_NE(second, first);
    EXPECT_EQ(second->GetHandle(), dc);
    EXPECT_EQ(second->GetFont()->GetName(), "DejaVu Serif");
    EXPECT_EQ(second->GetFont()->GetSize(), 12);
    EXPECT_EQ(second->GetPen()->GetWidth(), 5);
    FPrinter.EndDoc();
    EXPECT_EQ(PdfPageCount(PdfText(FFile)), 2);
}

TEST_F(PrinterTest, IdleCanvasMeasuresAtThePrinterResolution)
{
    // No document is open: measuring text is allowed then, although drawing raises SNotPrinting.
    // Layout can therefore be worked out before BeginDoc.
    TCanvas* canvas = FPrinter.GetCanvas();
    canvas->GetFont()->SetName("DejaVu Sans");
    canvas->GetFont()->SetSize(10);
    EXPECT_EQ(canvas->GetHandle(), FPrinter.GetHandle());
    // The em is 83 device pixels for 10 points at 600 dots per inch; the
    // line a little more.
    const Integer height = canvas->TextHeight("Xg");
    EXPECT_GE(height, 83);
    EXPECT_LT(height, 120);
}

TEST_F(PrinterTest, DeviceModeRoundTrip)
{
    TDeviceMode mode;
    mode.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES;
    mode.dmOrientation = DMORIENT_LANDSCAPE;
    mode.dmPaperSize = DMPAPER_A5;
    mode.dmCopies = 3;
    FPrinter.SetPrinter(PdfPrinterName, "", "", &mode);
    EXPECT_EQ(FPrinter.GetOrientation(), poLandscape);
    EXPECT_EQ(FPrinter.GetCopies(), 3);
    // Landscape is seen in the page's pixels as well as in the stored setting.
    EXPECT_GT(FPrinter.GetPageWidth(), FPrinter.GetPageHeight());

    String device, driver, port;
    TDeviceMode read;
    FPrinter.GetPrinter(device, driver, port, read);
    EXPECT_EQ(read.dmDeviceName, PdfPrinterName);
    EXPECT_EQ(read.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(read.dmPaperSize, DMPAPER_A5);
    // Tenths of a millimetre, so A5 reads 1480 by 2100. The paper's sides are given upright even
    // though the orientation is landscape; swapping them is left to the orientation.
    EXPECT_EQ(read.dmPaperWidth, 1480);
    EXPECT_EQ(read.dmPaperLength, 2100);
    EXPECT_EQ(read.dmCopies, 3);
    EXPECT_EQ(read.dmPrintQuality, 600);
    // The sizes are filled in for information, but their bits stay clear because the paper is
    // named by its number. A paper of its own size needs those bits, as the mode below sets them.
    EXPECT_EQ(read.dmFields & (DM_PAPERWIDTH | DM_PAPERLENGTH), 0u);

    // A paper of its own size, and copies kept within range.
    TDeviceMode custom;
    custom.dmFields = DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH | DM_ORIENTATION | DM_COPIES;
    custom.dmPaperSize = DMPAPER_USER;
    custom.dmPaperWidth = 1000;
    custom.dmPaperLength = 1500;
    custom.dmOrientation = DMORIENT_PORTRAIT;
    custom.dmCopies = 0;
    FPrinter.SetPrinter(PdfPrinterName, "", "", &custom);
    // 1000 tenths are 100 mm, or 2362.2 pixels, and 1500 are 150 mm, or 3543.3, each within one
    // pixel.
    EXPECT_NEAR(GetDeviceCaps(FPrinter.GetHandle(), PHYSICALWIDTH), 100 / 25.4 * 600, 1.0);
    EXPECT_NEAR(GetDeviceCaps(FPrinter.GetHandle(), PHYSICALHEIGHT), 150 / 25.4 * 600, 1.0);
    // The mode asked for 0 copies, which is raised to 1.
    EXPECT_EQ(FPrinter.GetCopies(), 1);

    // Selecting a printer again brings back its own settings.
    FPrinter.SetPrinter(PdfPrinterName, "", "", nullptr);
    EXPECT_EQ(FPrinter.GetOrientation(), poPortrait);
    EXPECT_EQ(FPrinter.GetCopies(), 1);
}

TEST(PrinterGlobalTest, SetPrinterSwapsTheGlobalPrinter)
{
    TPrinter* global = Printer();
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(Printer(), global);
    {
        TPrinter own;
        // SetPrinter returns the printer that was installed before, so a caller can put it back as
        // the next lines do.
        EXPECT_EQ(SetPrinter(&own), global);
        EXPECT_EQ(Printer(), &own);
        EXPECT_EQ(SetPrinter(global), &own);
        EXPECT_EQ(Printer(), global);
        // Freed while installed: Printer() falls back on the global one.
        SetPrinter(&own);
    }
    // The destructor of the local printer must have taken it out of the global slot, otherwise
    // Printer() would return a pointer to a dead object.
    EXPECT_EQ(Printer(), global);
}

// The switch for tests stands for a machine without printers: the list is
// empty and every use of a device is refused as there, until it is off and
// the list is read again.
TEST(PrinterListEmptyForTestsTest, ListsNoPrinterAndRefusesEveryDevice)
{
    // The switch returns its earlier value, which is kept so the test can restore it. It is turned
    // on before the printer is made, so that printer's list is read while empty.
    const bool before = SetPrinterListEmptyForTests(true);
    TPrinter printer;
    EXPECT_EQ(printer.GetPrinters()->GetCount(), 0);
    struct TCase {
        const char* Name;
        std::function<void(TPrinter&)> Action;
    } const cases[] = {
        {"BeginDoc", [](TPrinter& p) { p.BeginDoc(); }},
        {"printer index", [](TPrinter& p) { p.GetPrinterIndex(); }},
        {"page width", [](TPrinter& p) { p.GetPageWidth(); }},
        {"device context", [](TPrinter& p) { p.GetHandle(); }},
        {"orientation", [](TPrinter& p) { p.GetOrientation(); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            c.Action(printer);
            ADD_FAILURE() << "no exception";
        } catch (const EPrinter& e) {
            // Questions about the device meet the same error as BeginDoc, so callers have to
            // expect EPrinter from getters too.
            EXPECT_EQ(e.GetMessage(), SNoDefaultPrinter);
        }
        EXPECT_FALSE(printer.GetPrinting());
    }
    // Gives back true because the switch was on until this call.
    EXPECT_TRUE(SetPrinterListEmptyForTests(before));
    // The same printer object is used on: Refresh reads the list again, and the page width below
    // shows that a device can be used after the earlier refusals.
    printer.Refresh();
    ASSERT_GE(printer.GetPrinters()->GetCount(), 1);
    EXPECT_EQ(printer.GetPrinters()->GetStrings(printer.GetPrinters()->GetCount() - 1),
              PdfPrinterName);
    EXPECT_GT(printer.GetPageWidth(), 0);
}
