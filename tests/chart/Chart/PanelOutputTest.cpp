// A panel drawn onto other targets: print margins and the mapping onto the
// page, bitmaps and metafiles, paged printing, and everything a drawing
// changes coming back when it raises.

#include "ChartTestSupport.h"
#include "PrintTestSupport.h"

#include "chart/Series.h"

#include "platform/controls/TestHarness.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/Windows.h"
#include "tests/platform/rtl/FileTargetsSupport.h"

#include <filesystem>

namespace {

// A base panel: it draws nothing of its own, so what its target held
// before the drawing shows.
class TBarePanel : public TCustomTeePanel {
    STATION_CLASS(TBarePanel, TCustomTeePanel)

public:
    using TCustomTeePanel::TCustomTeePanel;
    // The pixel is read before the inherited drawing touches the canvas, so it shows what the
    // caller had put there. The probe sits one pixel inside the corner of R, not at a fixed place,
    // so it follows the rectangle handed in.
    void Draw(TCanvas* Canvas, const TRect& R) override
    {
        FirstPixel = Canvas->GetPixel(R.Left + 1, R.Top + 1);
        inherited::Draw(Canvas, R);
    }
    // Holds clNone until the first Draw; a later Draw overwrites it, so it tells of the last
    // drawing only.
    TColor FirstPixel = clNone;
};

// Shared set-up: a white chart of 400 x 250 whose drawings are counted and can be made to raise,
// and a PDF printer writing into a temporary folder.
class PanelOutput : public ChartFixture {
protected:
    void SetUp() override
    {
        ChartFixture::SetUp();
        Chart->SetBounds(0, 0, 400, 250);
        Chart->SetColor(clWhite);
        // The count goes up before the exception is thrown, so a drawing that fails is counted
        // too. Tests that replace OnBeforePrint leave this handler in place and can combine the
        // two.
        Chart->OnBeforeDrawChart = [this](TObject*) {
            ++Draws;
            if (RaiseInDrawing)
                throw Exception("drawing failed");
        };
    }

    // The order of these three members matters. File is built from Folder and Pdf from File, and
    // destruction runs backwards: the printer is taken out of Printer() first and the folder is
    // deleted last.
    TPrintFolder Folder;
    String File = Folder.File("chart.pdf");
    // 8 x 11 inches: 4800 x 6600 pixels at 600 dots per inch.
    TInstalledPdfPrinter Pdf{File, 2032, 2794};
    Integer Draws = 0;
    bool RaiseInDrawing = false;
};

TEST_F(PanelOutput, ProportionalMarginsCentreThePanelOnThePage)
{
    ASSERT_EQ(Pdf.Get().GetPageWidth(), 4800);
    ASSERT_EQ(Pdf.Get().GetPageHeight(), 6600);
    // The chart is wider than tall, so left and right take 15 % and the width becomes 70 % of 4800
    // = 3360. The height follows the panel's shape, 3360 * 250 / 400 = 2100, which leaves 4500 of
    // 6600 pixels, rounded to 68 %, and half of that goes above and half below: 34.
    EXPECT_EQ(Chart->CalcProportionalMargins(), (TRect{15, 34, 15, 34}));
    // The margins are percentages of the page: 15 % of 4800 is 720 and 34 % of 6600 is 2244, taken
    // off at both ends.
    EXPECT_EQ(Chart->ChartPrintRect(), (TRect{720, 2244, 4080, 4356}));
    EXPECT_EQ(Chart->GetPrintMargins(), (TRect{15, 34, 15, 34})) << "stored";

    Chart->SetBounds(0, 0, 250, 400); // taller than wide: top and bottom keep 15 %
    Chart->SetPrintProportional(false);
    Chart->SetPrintMargins(TRect{10, 10, 10, 10});
    // With the proportional mode off the stored margins count as they are, whatever the panel's
    // shape: 10 % of 4800 is 480 and 10 % of 6600 is 660.
    EXPECT_EQ(Chart->ChartPrintRect(), (TRect{480, 660, 4320, 5940}));
    const TRect tall = Chart->CalcProportionalMargins();
    EXPECT_EQ(tall.Top, 15);
    // Here the height is fixed at 70 % of 6600 = 4620, so the width is 4620 * 0.625 = 2887.5. The
    // rest, 1912.5 of 4800, rounds to 40 %, and the integer division gives 20 for each side.
    EXPECT_EQ(tall.Left, Integer(Round(100 * (4800 - 0.7 * 6600 * 0.625) / 4800)) / 2);
}

TEST_F(PanelOutput, PrintResolutionScalesTheLogicalSize)
{
    struct TCase {
        const char* Name;
        Integer Resolution;
        TRect Logical; // the target rectangle in logical units
        Integer WinWidth, WinHeight;
    } const cases[] = {
        {"own size", 0, {40, 25, 440, 275}, 400, 250},
        {"halved", 50, {20, 13, 220, 138}, 200, 125},
        {"enlarged", -100, {80, 50, 880, 550}, 800, 500},
        {"shrunk to nothing", 100, {400, 250, 4400, 2750}, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Chart->SetPrintResolution(c.Resolution);
        TRect r{400, 250, 4400, 2750}; // 4000 x 2500 device pixels
        // Starting at -1 makes an output that was not written differ from the 0 expected for an
        // empty window.
        Integer ww = -1, wh = -1, vw = -1, vh = -1;
        Chart->CalcMetaBounds(r, Chart->GetRectangle(), ww, wh, vw, vh);
        EXPECT_EQ(r, c.Logical);
        EXPECT_EQ(ww, c.WinWidth);
        EXPECT_EQ(wh, c.WinHeight);
        // The viewport keeps the device width of the target, 4400 - 400 = 4000, unless the window
        // came out empty.
        EXPECT_EQ(vw, c.WinWidth ? 4000 : 0);
    }
    // An empty target maps nothing and draws nothing.
    Chart->SetPrintResolution(0);
    TBitmap target;
    target.SetSize(20, 20);
    // Left and right are both 5, so the target has height but no width; the handler that counts
    // drawings must not be reached.
    Chart->PrintPartialCanvas(target.GetCanvas(), TRect{5, 5, 5, 15});
    EXPECT_EQ(Draws, 0);
}

TEST_F(PanelOutput, BitmapsAndMetafilesOfThePanel)
{
    // A rectangle without extent still gives a picture of one pixel by one.
    const auto metafile = Chart->TeeCreateMetafile(true, TRect{7, 7, 7, 7});
    EXPECT_EQ(metafile->GetWidth(), 1);
    EXPECT_EQ(metafile->GetHeight(), 1);
    EXPECT_TRUE(metafile->GetEnhanced());
    EXPECT_FALSE(Chart->GetCanvas3D()->GetMetafiling()) << "cleared after the drawing";

    TBarePanel bare(nullptr);
    bare.SetBounds(0, 0, 30, 20);
    // The returned bitmap is not needed: the panel itself noted the pixel it found when it was
    // drawn.
    bare.TeeCreateBitmap(clRed, TRect{0, 0, 30, 20}, pf24bit);
    EXPECT_EQ(bare.FirstPixel, clRed) << "another back colour is filled first";
    bare.TeeCreateBitmap(clWhite, TRect{0, 0, 30, 20}, pf24bit);
    EXPECT_EQ(bare.FirstPixel, clWhite);

    const auto bitmap = Chart->TeeCreateBitmap(clWhite, TRect{0, 0, 120, 80}, pf24bit);
    EXPECT_EQ(bitmap->GetWidth(), 120);
    EXPECT_EQ(bitmap->GetHeight(), 80);
    EXPECT_TRUE(Chart->GetBufferedDisplay()) << "buffering comes back";

    // Into a folder that is not there: the stream's error, no file.
    const String missing = Folder.File("none/chart.emf");
    EXPECT_THROW(Chart->SaveToMetafileEnh(missing), EFCreateError);
    EXPECT_FALSE(std::filesystem::exists(missing));
}

// The pictures of the panel were written in place: a full disk cut the
// earlier picture ("Stream write error", naming no file), and a read-only
// file was emptied; the PDF print gave a private file mode 0644.
TEST_F(PanelOutput, PicturesAndPrintKeepTheModeTheEarlierFileAndSayWhy)
{
    Chart->SetBounds(0, 0, 60, 40);
    ExpectCarefulReplacement("the bitmap", [&](const String& Path) { Chart->SaveToBitmapFile(Path); });
    ExpectCarefulReplacement(
        "the PNG picture", [&](const String& Path) { Chart->SaveToBitmapFile(Path); }, false, ".png");
    ExpectCarefulReplacement("the metafile", [&](const String& Path) { Chart->SaveToMetafileEnh(Path); });
    // Print takes no path, so the name is set on the global Printer(), which is the fixture's own
    // PDF printer while Pdf lives.
    ExpectCarefulReplacement("the PDF print", [&](const String& Path) {
        Printer()->SetOutputFileName(Path);
        Chart->Print();
    });
}

// Printing draws into a rectangle away from the canvas' corner: the marks'
// arrows were moved by that corner a second time, away from their bars.
TEST_F(PanelOutput, DrawnAtAnOffsetMarksArrowsStayAtTheirBars)
{
    Chart->SetView3D(false);
    auto* bars = new TBarSeries(Form);
    bars->SetParentChart(Chart);
    bars->GetMarks()->SetVisible(true);
    bars->GetMarks()->GetArrow()->SetColor(clFuchsia);
    // The negative value puts one bar below the zero line, so marks on both sides of it are
    // compared.
    for (double v : {40.0, -25.0, 70.0})
        bars->Add(v, "", clGreen);
    // The bitmap grows by the offset, so the chart keeps its 400 x 250 and is not cut off at the
    // right or bottom.
    const auto picture = [&](Integer DX, Integer DY) {
        auto bitmap = std::make_unique<TBitmap>();
        bitmap->SetPixelFormat(pf24bit);
        bitmap->SetSize(400 + DX, 250 + DY);
        Chart->NonBufferDraw(bitmap->GetCanvas(), TRect{DX, DY, DX + 400, DY + 250});
        return bitmap;
    };
    const auto home = picture(0, 0);
    const auto moved = picture(60, 40);
    Integer arrows = 0, differ = 0;
    for (Integer y = 0; y < 250; ++y)
        for (Integer x = 0; x < 400; ++x) {
            arrows += Pixel(home.get(), x, y) == clFuchsia;
            differ += Pixel(home.get(), x, y) != Pixel(moved.get(), x + 60, y + 40);
        }
    // Without this check the comparison would also pass if no arrow had been drawn in either
    // picture.
    EXPECT_GT(arrows, 10);
    EXPECT_EQ(differ, 0);
}

TEST_F(PanelOutput, PrintPagesPrintsEveryPageAndKeepsTheCurrentOne)
{
    if (!HasPdfTools())
        GTEST_SKIP() << "poppler-utils missing (scripts/setup installs them)";
    AddSeries({1, 2, 3, 4, 5});
    // Five points at two to a page make three pages, the last with a single point.
    Chart->SetMaxPointsPerPage(2);
    Chart->GetPages()->SetCurrent(2);
    std::vector<Integer> printed;
    Chart->OnBeforePrint = [&](TCustomTeePanel*, TCanvas*, TRect&) {
        printed.push_back(Chart->GetPages()->GetCurrent());
    };
    // Zero leaves an end open: the first page becomes 1 and the last page the final one. Page 2
    // was current before and has to be current again afterwards.
    Chart->PrintPages(0, 0);
    EXPECT_EQ(printed, (std::vector<Integer>{1, 2, 3}));
    EXPECT_EQ(Chart->GetPages()->GetCurrent(), 2);
    EXPECT_EQ(PdfInfoField(File, "Pages"), "3");
    EXPECT_FALSE(Chart->GetPrinting());

    printed.clear();
    Chart->PrintPages(3, 0);
    EXPECT_EQ(printed, (std::vector<Integer>{3}));
    // The second job writes to the same file name and replaces the three pages of the first.
    EXPECT_EQ(PdfInfoField(File, "Pages"), "1");
}

TEST_F(PanelOutput, DrawingThatRaisesLeavesThePanelAsItWas)
{
    struct TCase {
        const char* Name;
        bool BeforePrint; // else the drawing itself raises
    } const cases[] = {{"before print", true}, {"in the drawing", false}};
    TBitmap target;
    target.SetPixelFormat(pf24bit);
    target.SetSize(800, 500);
    // One target and one device context serve both cases, so a mapping or clip left by the first
    // would also show in the second.
    const HDC dc = target.GetCanvas()->GetHandle();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        RaiseInDrawing = !c.BeforePrint;
        // The handler refers to this pass's case, so it is set anew on each pass.
        Chart->OnBeforePrint = [&](TCustomTeePanel*, TCanvas*, TRect&) {
            if (c.BeforePrint)
                throw Exception("no paper");
        };
        EXPECT_THROW(Chart->PrintPartialCanvas(target.GetCanvas(), TRect{0, 0, 800, 500}),
                     Exception);
        EXPECT_FALSE(Chart->GetPrinting());
        EXPECT_TRUE(Chart->GetBufferedDisplay());
        EXPECT_FALSE(Chart->GetCanvas3D()->GetMetafiling());
        auto* gdi = dynamic_cast<TTeeCanvas3D*>(Chart->GetCanvas3D());
        ASSERT_NE(gdi, nullptr);
        EXPECT_FALSE(gdi->GetKeepBuffer());
        EXPECT_EQ(GetMapMode(dc), MM_TEXT);
        // GetClipRgn copies into a region that must already exist, hence the small one made here.
        // It returns 0 when the context has no clip region and 1 when it has one.
        HRGN clip = CreateRectRgn(0, 0, 1, 1);
        EXPECT_EQ(GetClipRgn(dc, clip), 0) << "no clip left behind";
        DeleteObject(clip);
    }
}

TEST_F(PanelOutput, FailedPrintLeavesNoFileAndThePanelPaintsAgain)
{
    TTestHarness harness;
    Form->Show();
    // Lets the first paint happen before the failing print, so the count taken later already
    // includes it.
    harness.ProcessMessages();
    Chart->OnBeforePrint = [](TCustomTeePanel*, TCanvas*, TRect&) {
        throw Exception("no paper");
    };
    EXPECT_THROW(Chart->PrintLandscape(), Exception);
    EXPECT_FALSE(std::filesystem::exists(File));
    EXPECT_FALSE(Pdf.Get().GetPrinting());
    // Landscape printing has to turn the printer's orientation, and the exception must not leave
    // it turned.
    EXPECT_EQ(Pdf.Get().GetOrientation(), poPortrait);
    EXPECT_FALSE(Chart->GetPrinting());

    const Integer before = Draws;
    Chart->Invalidate();
    harness.ProcessMessages();
    // OnBeforePrint still raises but belongs to printing, so a normal paint gets through and adds
    // to the count.
    EXPECT_GT(Draws, before);
}

} // namespace
