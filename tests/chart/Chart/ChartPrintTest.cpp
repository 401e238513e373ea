// A chart on a form as an operator prints and saves it: bars with marks, a
// title and a back image, saved as a bitmap file, printed landscape and page
// by page to the PDF printer, and read back with Pillow and poppler's tools.
//
// The pictures are kept where STATION_CAPTURE_DIR points (else the temp
// folder): chart-print-screen.png (offscreen), chart-print-bitmap.bmp,
// chart-print-page.png (the printed page rendered), chart-print-pie-*.png
// (the printed pies rendered), chart-print-pie-3d.bmp and -2d.bmp (saved).

#include "ChartTestSupport.h"
#include "PrintTestSupport.h"

#include "chart/Series.h"
#include "chart/TeeProcs.h"
#include "platform/controls/TestHarness.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <utility>

namespace {

String PythonWithPillow()
{
    for (const char* python : {"/usr/bin/python3", "python3"})
        if (std::system((String(python) + " -c 'import PIL' >/dev/null 2>&1").c_str()) == 0)
            return python;
    return String();
}

// A chart of 600 x 400 on a new form of 620 x 420, which Form keeps.
TChart* NewChartOnForm(std::unique_ptr<TForm>& Form)
{
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 620, 420);
    auto* chart = new TChart(Form.get());
    chart->SetParent(Form.get());
    chart->SetBounds(0, 0, 600, 400);
    return chart;
}

// Probe readings in 0.1 um, as the station shows them.
class PrintedChart : public ChartFixture {
protected:
    void SetUp() override
    {
        ChartFixture::SetUp();
        Form->SetBounds(0, 0, 500, 340);
        Chart->SetBounds(0, 0, 480, 320);
        static_cast<TComponent*>(Chart)->SetName("ProbeChart");
        Chart->SetView3D(false);
        Chart->GetLegend()->SetVisible(false);
        Chart->GetTitle()->SetCaption("Probe displacement");
        Chart->GetLeftAxis()->SetMinMax(-1500, 1500);
        Bars = new TBarSeries(Form);
        Bars->SetParentChart(Chart);
        Bars->SetColorEachPoint(true);
        Bars->SetBarWidthPercent(50);
        Bars->GetMarks()->SetVisible(true);
        const double values[] = {1200, -830, 455, 970, -260, 610};
        for (Integer i = 0; i < 6; ++i)
            Bars->Add(values[i], "P" + std::to_string(i + 1), values[i] >= 0 ? clGreen : clRed);
        // A soft vertical gradient behind the chart.
        auto image = std::make_unique<TBitmap>();
        image->SetPixelFormat(pf24bit);
        image->SetSize(48, 32);
        for (Integer y = 0; y < 32; ++y) {
            image->GetCanvas()->GetPen()->SetColor(TColor(RGB(230, 236, Byte(200 + y))));
            image->GetCanvas()->MoveTo(0, y);
            image->GetCanvas()->LineTo(48, y);
        }
        Chart->GetBackImage()->Assign(image.get());
        Form->Show();
        Harness.ProcessMessages();
    }

    TTestHarness Harness;
    TBarSeries* Bars = nullptr;
    TPrintFolder Folder;
    String Pdf = Folder.File("probes.pdf");
    TInstalledPdfPrinter Printer{Pdf, 2100, 2970}; // A4
};

TEST_F(PrintedChart, SavedBitmapReadsBackWithPillow)
{
    const String python = PythonWithPillow();
    if (python.empty())
        GTEST_SKIP() << "python3-pil missing (scripts/setup installs it)";
    Harness.SaveCapture(Chart, ChartCaptureName("chart-print-screen.png"));
    const String file = ChartCaptureName("chart-print-bitmap.bmp");
    Chart->SaveToBitmapFile(file);
    // Size, and the pixels of the green and the red bars.
    const String script =
        "import sys; from PIL import Image; im = Image.open(sys.argv[1]).convert('RGB'); "
        "px = list(im.getdata()); "
        "print(im.size[0], im.size[1], px.count((0, 128, 0)), px.count((255, 0, 0)))";
    std::istringstream out(CommandOutput(python + " -c \"" + script + "\" '" + file + "'"));
    Integer width = 0, height = 0, green = 0, red = 0;
    out >> width >> height >> green >> red;
    EXPECT_EQ(width, 480);
    EXPECT_EQ(height, 320);
    EXPECT_GT(green, 2000) << "four green bars";
    EXPECT_GT(red, 500) << "two red bars";
}

TEST_F(PrintedChart, PrintedLandscapeWithTitleLabelsAndMarksAsText)
{
    if (!HasPdfTools())
        GTEST_SKIP() << "poppler-utils missing (scripts/setup installs them)";
    Chart->PrintLandscape();
    EXPECT_EQ(PdfInfoField(Pdf, "Pages"), "1");
    EXPECT_EQ(PdfInfoField(Pdf, "Title"), "ProbeChart");
    std::istringstream size(PdfInfoField(Pdf, "Page size"));
    double w = 0, h = 0;
    String by;
    size >> w >> by >> h;
    EXPECT_GT(w, h) << "landscape";
    EXPECT_EQ(Printer.Get().GetOrientation(), poPortrait) << "the printer's orientation is back";

    const String text = CommandOutput("pdftotext -layout '" + Pdf + "' -");
    for (const char* expected : {"Probe displacement", "P1", "P6", "1,200", "-1,400", "800"})
        EXPECT_NE(text.find(expected), String::npos) << expected << " in\n" << text;

    const String page = ChartCaptureName("chart-print-page");
    std::system(("pdftoppm -r 100 -png -singlefile '" + Pdf + "' '" + page + "'").c_str());
    const String python = PythonWithPillow();
    if (python.empty())
        return;
    // The rendered page has the bars where the chart sits on it.
    const String script = "import sys; from PIL import Image; "
                          "px = list(Image.open(sys.argv[1]).convert('RGB').getdata()); "
                          "print(px.count((0, 128, 0)), px.count((255, 0, 0)))";
    std::istringstream counts(CommandOutput(python + " -c \"" + script + "\" '" + page + ".png'"));
    Integer green = 0, red = 0;
    counts >> green >> red;
    EXPECT_GT(green, 2000);
    EXPECT_GT(red, 500);
}

TEST_F(PrintedChart, PrintedPageByPage)
{
    if (!HasPdfTools())
        GTEST_SKIP() << "poppler-utils missing (scripts/setup installs them)";
    Chart->SetMaxPointsPerPage(2);
    Chart->PrintPages();
    EXPECT_EQ(PdfInfoField(Pdf, "Pages"), "3");
    for (const char* expected : {"P1", "P3", "P6", "Probe displacement"})
        EXPECT_NE(CommandOutput("pdftotext '" + Pdf + "' -").find(expected), String::npos)
            << expected;
    const String third = CommandOutput("pdftotext -f 3 -l 3 '" + Pdf + "' -");
    EXPECT_NE(third.find("P5"), String::npos) << third;
    EXPECT_EQ(third.find("P1"), String::npos) << third;
    EXPECT_EQ(Chart->GetPages()->GetCurrent(), 1);
}

// A pie of 1, 2, 3 on a 600 x 400 chart printed landscape, with its marks
// and without, 3D and flat: the page holds each slice, and each colour of
// the circle's shadow, as a path of a few hundred points at most, outside the
// shadow's elliptic clip (about 20 MB before, a point per pixel of arc and
// the clip's rows again for every ring; then 0.4 MB with a ring for each of
// 255 steps; 0.25 MB with arcs as polygons; now under 30 KB, arcs and the
// elliptic clip as curves), and the rendered page shows the three slices in
// their colours.
TEST(PrintedPie, SlicesPrintAsSmallPaths)
{
    TTestHarness harness;
    TPrintFolder folder;
    const String pdf = folder.File("pie.pdf");
    TInstalledPdfPrinter printer{pdf, 2100, 2970};
    std::unique_ptr<TForm> form;
    auto* chart = NewChartOnForm(form);
    auto* pie = new TPieSeries(form.get());
    pie->SetParentChart(chart);
    for (const double value : {1.0, 2.0, 3.0})
        pie->Add(value);
    form->Show();
    harness.ProcessMessages();
    const String python = PythonWithPillow();
    for (const bool view3D : {true, false})
        for (const bool marks : {true, false}) {
            chart->SetView3D(view3D);
            pie->GetMarks()->SetVisible(marks);
            if (marks)
                chart->SaveToBitmapFile(
                    ChartCaptureName(view3D ? "chart-print-pie-3d.bmp" : "chart-print-pie-2d.bmp"));
            chart->PrintLandscape();
            const auto bytes = std::filesystem::file_size(pdf);
            EXPECT_LT(bytes, 50'000u) << "3D " << view3D << ", marks " << marks;
            if (!HasPdfTools() || python.empty())
                continue;
            const String page = ChartCaptureName(
                (String("chart-print-pie") + (view3D ? "-3d" : "-2d") + (marks ? "-marks" : ""))
                    .c_str());
            std::system(("pdftoppm -r 50 -png -singlefile '" + pdf + "' '" + page + "'").c_str());
            const String script =
                "import sys; from PIL import Image; "
                "px = list(Image.open(sys.argv[1]).convert('RGB').getdata()); "
                "print(px.count((255, 0, 0)), px.count((0, 128, 0)), px.count((255, 255, 0)))";
            std::istringstream counts(
                CommandOutput(python + " -c \"" + script + "\" '" + page + ".png'"));
            Integer red = 0, green = 0, yellow = 0;
            counts >> red >> green >> yellow;
            EXPECT_GT(red, 500) << "3D " << view3D << ", marks " << marks;
            EXPECT_GT(green, 2 * red * 8 / 10) << "3D " << view3D << ", marks " << marks;
            EXPECT_GT(yellow, 3 * red * 8 / 10) << "3D " << view3D << ", marks " << marks;
        }
}

// A pie with its gradient, a 3D line and a 3D area, each on a 600 x 400
// chart as it comes, printed landscape: the page holds a clip where a
// drawing reaches out of one, once for the figures under it, never the
// clip's rows (a slice's gradient wrote the wedge's rows for each of its
// 255 rings, 9.1 MB; every piece of a 3D series carried the rows of its
// room's hull, 8.8 MB for 100,000 points). The rendered page shows the
// series' colour where the chart does.
TEST(PrintedChart3D, GradientsAnd3DSeriesPrintTheirClipsOnce)
{
    enum TKind { GradientPie, Line3D, Area3D };
    struct {
        const char* Name;
        TKind Kind;
        std::uintmax_t MaxBytes;
        qsizetype MaxClips;
    } const cases[] = {
        {"gradient pie", GradientPie, 100'000, 100},
        {"3D line of 5,000 points", Line3D, 400'000, 100},
        {"3D area of 2,000 points", Area3D, 300'000, 100},
    };
    TTestHarness harness;
    TPrintFolder folder;
    const String pdf = folder.File("chart.pdf");
    TInstalledPdfPrinter printer{pdf, 2100, 2970};
    const String python = PythonWithPillow();
    for (const auto& c : cases) {
        std::unique_ptr<TForm> form;
        auto* chart = NewChartOnForm(form);
        const Integer points = c.Kind == Line3D ? 5'000 : 2'000;
        TChartSeries* series = nullptr;
        if (c.Kind == GradientPie) {
            auto* pie = new TPieSeries(form.get());
            pie->GetGradient()->SetVisible(true);
            series = pie;
        } else if (c.Kind == Line3D) {
            series = new TLineSeries(form.get());
        } else {
            series = new TAreaSeries(form.get());
        }
        series->SetParentChart(chart);
        if (c.Kind == GradientPie)
            for (const double value : {1.0, 2.0, 3.0})
                series->Add(value);
        else
            for (Integer i = 0; i < points; ++i)
                series->AddXY(i, 500 + 300 * std::sin(i * 0.004) + (i * 7919) % 97, "", clRed);
        form->Show();
        harness.ProcessMessages();
        chart->PrintLandscape();
        EXPECT_LT(std::filesystem::file_size(pdf), c.MaxBytes) << c.Name;
        qsizetype clips = 0;
        for (const QByteArray& stream : PdfStreams(pdf))
            clips += stream.count("W n") + stream.count("W* n");
        EXPECT_LT(clips, c.MaxClips) << c.Name;
        if (!HasPdfTools() || python.empty())
            continue;
        const String page = ChartCaptureName(
            (String("chart-print-") + (c.Kind == GradientPie ? "gradient-pie"
                                       : c.Kind == Line3D    ? "line-3d"
                                                             : "area-3d"))
                .c_str());
        std::system(("pdftoppm -r 50 -png -singlefile '" + pdf + "' '" + page + "'").c_str());
        const String script = "import sys; from PIL import Image; "
                              "px = Image.open(sys.argv[1]).convert('RGB').getdata(); "
                              "print(sum(1 for p in px if p[0] > 200 and p[1] < 90 and p[2] < 90))";
        std::istringstream count(CommandOutput(python + " -c \"" + script + "\" '" + page + ".png'"));
        Integer red = 0;
        count >> red;
        EXPECT_GT(red, 500) << c.Name;
    }
}

// An area of 200 points with its gradient, 2D and 3D, printed landscape:
// each of its 199 pieces' bands went to the page with a graphics state of
// its own (1.1 MB in 2D). The page stays small, and renders with the
// gradient as the chart's bitmap has it: the series' red at the base,
// yellow towards the top.
TEST(PrintedChart3D, AreaGradientPrintsSmallAndAsDrawn)
{
    TTestHarness harness;
    TPrintFolder folder;
    const String pdf = folder.File("area.pdf");
    TInstalledPdfPrinter printer{pdf, 2100, 2970};
    const String python = PythonWithPillow();
    for (const bool view3D : {false, true}) {
        SCOPED_TRACE(view3D ? "3D" : "2D");
        std::unique_ptr<TForm> form;
        auto* chart = NewChartOnForm(form);
        chart->SetView3D(view3D);
        auto* area = new TAreaSeries(form.get());
        area->SetParentChart(chart);
        area->SetSeriesColor(clRed);
        area->GetGradient()->SetVisible(true);
        for (Integer i = 0; i < 200; ++i)
            area->AddXY(i, 500 + 300 * std::sin(i * 0.06) + (i * 7919) % 97);
        form->Show();
        harness.ProcessMessages();
        chart->PrintLandscape();
        EXPECT_LT(std::filesystem::file_size(pdf), 400'000u);
        if (!HasPdfTools() || python.empty())
            continue;
        // The page against the chart saved as a bitmap: red and yellow in
        // the same shares.
        const String page = ChartCaptureName(view3D ? "chart-print-area-gradient-3d"
                                                    : "chart-print-area-gradient-2d");
        const String bitmap = page + ".bmp";
        chart->SaveToBitmapFile(bitmap);
        std::system(("pdftoppm -r 77 -png -singlefile '" + pdf + "' '" + page + "'").c_str());
        const String script = folder.File("count.py");
        std::ofstream(script) << "import sys\nfrom PIL import Image\nfor f in sys.argv[1:]:\n"
                                 "    px = Image.open(f).convert('RGB').getdata()\n"
                                 "    print(sum(1 for p in px if p[0] > 200 and p[1] < 90 and "
                                 "p[2] < 90), sum(1 for p in px if p[0] > 200 and p[1] > 170 "
                                 "and p[2] < 90))\n";
        std::istringstream counts(
            CommandOutput(python + " '" + script + "' '" + page + ".png' '" + bitmap + "'"));
        Integer pageRed = 0, pageYellow = 0, drawnRed = 0, drawnYellow = 0;
        counts >> pageRed >> pageYellow >> drawnRed >> drawnYellow;
        EXPECT_GT(drawnRed, 1000);
        EXPECT_GT(drawnYellow, 1000);
        EXPECT_GT(pageRed, 1000);
        EXPECT_GT(pageYellow, 1000);
        EXPECT_NEAR(double(pageRed) / double(pageRed + pageYellow),
                    double(drawnRed) / double(drawnRed + drawnYellow), 0.05);
    }
}

// The chart's part of a landscape A4 page (a 600 x 400 chart) rendered at
// 300 dpi, or its left half at the printer's 600, into Folder as Name.png;
// its file name.
String ChartPartRendered(const TPrintFolder& Folder, const String& Pdf, const String& Name,
                         int Dpi = 300)
{
    const String png = Folder.File(Name);
    const auto at = [&](int Pixels) { return std::to_string(Pixels * Dpi / 300); };
    std::system(("pdftoppm -r " + std::to_string(Dpi) + " -x " + at(600) + " -y " + at(400) +
                 " -W " + at(Dpi == 300 ? 2400 : 1200) + " -H " + at(1700) +
                 " -png -singlefile '" + Pdf + "' '" + png + "'")
                    .c_str());
    return png + ".png";
}

// A drawing switch off for the object's life.
class TSwitchedOff {
public:
    explicit TSwitchedOff(bool& Switch) : FSwitch(Switch) { FSwitch = false; }
    ~TSwitchedOff() { FSwitch = true; }
    TSwitchedOff(const TSwitchedOff&) = delete;
    TSwitchedOff& operator=(const TSwitchedOff&) = delete;

private:
    bool& FSwitch;
};

// The chart's part of the page as printed last into Pdf, and as printed
// again with Switch off, rendered into Folder.
std::pair<String, String> RenderedWithAndWithout(TChart* Chart, const TPrintFolder& Folder,
                                                 const String& Pdf, bool& Switch, int Dpi = 300)
{
    const String with = ChartPartRendered(Folder, Pdf, "with", Dpi);
    {
        const TSwitchedOff off(Switch);
        Chart->PrintLandscape();
    }
    return {with, ChartPartRendered(Folder, Pdf, "without", Dpi)};
}

// The image objects of a printed file one pixel across (a gradient's strip
// of bands).
Integer PageStrips(const String& Pdf)
{
    std::ifstream in(Pdf, std::ios::binary);
    const String bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Integer count = 0;
    for (const char* strip : {"/Subtype /Image\n/Width 1\n", "/Height 1\n/BitsPerComponent"})
        for (std::size_t at = bytes.find(strip); at != String::npos; at = bytes.find(strip, at + 1))
            ++count;
    return count;
}

// What the Python Script printed for the two Pictures, to be read.
std::istringstream PicturesCompared(const TPrintFolder& Folder, const String& Python,
                                    const String& Script, const std::pair<String, String>& Pictures)
{
    const String file = Folder.File("compare.py");
    std::ofstream(file) << Script;
    return std::istringstream(CommandOutput(Python + " '" + file + "' '" + Pictures.first + "' '" +
                                            Pictures.second + "'"));
}

// Areas of 10,000 points, 3D, printed landscape with their gradient and
// without: some twenty points to a pixel column draw their ribbons on top
// of each other, and each ribbon's gradient went to the page whole, a band
// for each of up to 256 rows (values all over the range: 7.8 MB, 13 times
// the page without the gradient; a wave: 2.6 MB, 4.7 times; with a linear
// gradient of the page a piece 2.6 and 1.6 times). The page holds only the
// part of each ribbon the ones after it leave showing, its bands a shared
// picture, near the size of the page without the gradient, and renders at
// 300 dpi as the page with every ribbon drawn whole, but for the seams
// where two figures' edges meet.
TEST(PrintedChart3D, AreaGradientOfManyPointsPrintsWhatShows)
{
    struct {
        const char* Name;
        double (*Value)(Integer);
        double MaxTimesPlain;
        bool Rendered; // the page rendered (the whole one of the first takes half a minute)
    } const cases[] = {
        {"values all over the range",
         [](Integer I) {
             std::uint32_t x = std::uint32_t(I) * 2654435761u;
             x ^= x >> 15;
             x *= 0x2c1b3c6du;
             x ^= x >> 12;
             return double(x % 1001);
         },
         1.5, false},
        {"a wave", [](Integer I) { return 500 + 300 * std::sin(I * 0.0075) + (I * 7919) % 97; },
         1.1, true},
    };
    TTestHarness harness;
    TPrintFolder folder;
    const String pdf = folder.File("area.pdf");
    TInstalledPdfPrinter printer{pdf, 2100, 2970};
    const String python = PythonWithPillow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TForm> form;
        auto* chart = NewChartOnForm(form);
        auto* area = new TAreaSeries(form.get());
        area->SetParentChart(chart);
        area->SetSeriesColor(clRed);
        for (Integer i = 0; i < 10'000; ++i)
            area->AddXY(i, c.Value(i));
        form->Show();
        harness.ProcessMessages();
        chart->PrintLandscape();
        const auto plain = std::filesystem::file_size(pdf);
        area->GetGradient()->SetVisible(true);
        chart->PrintLandscape();
        const auto bytes = std::filesystem::file_size(pdf);
        EXPECT_LT(double(bytes), c.MaxTimesPlain * double(plain))
            << bytes << " bytes with the gradient, " << plain << " without";
        if (!c.Rendered || !HasPdfTools() || python.empty())
            continue;
        // The chart's part of the page, as printed and with every ribbon
        // drawn whole.
        const auto pictures =
            RenderedWithAndWithout(chart, folder, pdf, TCustomSeries::CoveredRibbonsLeftOut);
        // Pixels apart at all and by more than 16 levels of 255 in a
        // channel (a seam blends two edges), and the yellow of the
        // gradient's top on the page.
        std::istringstream out =
            PicturesCompared(folder, python,
                             "import sys\nfrom PIL import Image, ImageChops\n"
                             "a, b = (Image.open(f).convert('RGB') for f in sys.argv[1:3])\n"
                             "r, g, bl = ImageChops.difference(a, b).split()\n"
                             "d = ImageChops.lighter(ImageChops.lighter(r, g), bl).histogram()\n"
                             "r, g, bl = a.split()\n"
                             "y = ImageChops.multiply(ImageChops.multiply(r.point(lambda v: "
                             "255 * (v > 200)), g.point(lambda v: 255 * (v > 170))), "
                             "bl.point(lambda v: 255 * (v < 90)))\n"
                             "print(sum(d[1:]), sum(d[17:]), y.histogram()[255])\n",
                             pictures);
        Integer apart = -1, farApart = -1, yellow = 0;
        out >> apart >> farApart >> yellow;
        EXPECT_GE(apart, 0);
        EXPECT_LT(apart, 2'000) << "of 4,080,000 pixels";
        EXPECT_LE(farApart, 4) << "where two smoothed edges meet under an outline";
        EXPECT_GT(yellow, 10'000);
    }
}

// Areas of 200 points with their gradient, printed landscape: each piece's
// gradient went to the page as a fill for each of its up to 256 bands (a
// 2D area: 27,000 fills, 89 times the page without the gradient; 3D: 39,000,
// 77 times), then as a linear gradient of the page each, three objects
// apiece (4.5 and 6.3 times). A piece's bands go as one picture, a strip of
// a pixel for each band stretched over the piece, and the pieces of the
// same bands share one strip. Rendered at the printer's resolution the page
// shows what the bands show, a band's edge within a unit of the fill's (a
// unit of the chart is some device pixels of the page: where neighbouring
// bands are more than a level apart, that shows).
TEST(PrintedChartGradient, AreaGradientGoesAsOneSharedPictureAPiece)
{
    struct {
        const char* Name;
        bool View3D;
        bool Horizontal; // bands along x, a middle colour splitting them in two
        Integer Balance;
        double MaxBytesTimesPlain;
        Integer MostStrips;
        Integer MostApart; // pixels more than a level apart
    } const cases[] = {
        // Bands a few levels apart at one end.
        {"2D, balance 70", false, false, 70, 1.4, 8, 40'000},
        // The ribbons' bands: a strip for each of their heights.
        {"3D", true, false, 50, 4, 400, 100},
        {"2D horizontal, middle colour", false, true, 50, 1.6, 8, 100},
    };
    TTestHarness harness;
    TPrintFolder folder;
    const String pdf = folder.File("area.pdf");
    TInstalledPdfPrinter printer{pdf, 2100, 2970};
    const String python = PythonWithPillow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TForm> form;
        auto* chart = NewChartOnForm(form);
        chart->SetView3D(c.View3D);
        TAreaSeries* area =
            c.Horizontal ? new THorizAreaSeries(form.get()) : new TAreaSeries(form.get());
        area->SetParentChart(chart);
        area->SetSeriesColor(clRed);
        for (Integer i = 0; i < 200; ++i) {
            const double value = 500 + 300 * std::sin(i * 0.1) + (i * 7919) % 97;
            if (c.Horizontal)
                area->AddXY(value, i);
            else
                area->AddXY(i, value);
        }
        if (c.Horizontal)
            area->GetGradient()->SetMidColor(clBlue);
        area->GetGradient()->SetBalance(c.Balance);
        form->Show();
        harness.ProcessMessages();
        chart->PrintLandscape();
        const auto plainBytes = std::filesystem::file_size(pdf);
        area->GetGradient()->SetVisible(true);
        chart->PrintLandscape();
        const auto bytes = std::filesystem::file_size(pdf);
        const Integer strips = PageStrips(pdf);
        EXPECT_LT(double(bytes), c.MaxBytesTimesPlain * double(plainBytes))
            << bytes << " bytes with the gradient, " << plainBytes << " without";
        EXPECT_GT(strips, 0);
        EXPECT_LE(strips, c.MostStrips);
        if (!HasPdfTools() || python.empty())
            continue;
        // The left half of the chart's part of the page, as printed and band
        // by band, at the printer's 600 dpi (at half of it a band's edge on
        // an odd pixel falls apart, a picture's and a fill's being rounded
        // apart).
        const auto pictures =
            RenderedWithAndWithout(chart, folder, pdf, TTeeCanvas3D::PrintedBandsAsPicture, 600);
        // Inside the figures (pixels whose 5 x 5 neighbourhood on the banded
        // page spans at most 8 levels in each channel), against the banded
        // page as it is or a pixel off: pixels apart by more than one level
        // and by more than three; the blue of the middle colour on the page.
        std::istringstream out = PicturesCompared(
            folder, python,
            "import sys\nfrom PIL import Image, ImageChops\n"
            "a, b = (Image.open(f).convert('RGB') for f in sys.argv[1:3])\n"
            "def apart(x, y):\n"
            "    r, g, bl = ImageChops.difference(x, y).split()\n"
            "    return ImageChops.lighter(ImageChops.lighter(r, g), bl)\n"
            "def spread(c, op):\n"
            "    across = c\n"
            "    for d in (-2, -1, 1, 2):\n"
            "        across = op(across, ImageChops.offset(c, d, 0))\n"
            "    out = across\n"
            "    for d in (-2, -1, 1, 2):\n"
            "        out = op(out, ImageChops.offset(across, 0, d))\n"
            "    return out\n"
            "d = apart(a, b)\n"
            "for dx, dy in ((0, 1), (0, -1), (1, 0), (-1, 0)):\n"
            "    d = ImageChops.darker(d, apart(a, ImageChops.offset(b, dx, dy)))\n"
            "edge = None\n"
            "for c in b.split():\n"
            "    e = ImageChops.subtract(spread(c, ImageChops.lighter), "
            "spread(c, ImageChops.darker))\n"
            "    edge = e if edge is None else ImageChops.lighter(edge, e)\n"
            "inside = edge.point(lambda v: 0 if v > 8 else 255)\n"
            "h = ImageChops.darker(d, inside).histogram()\n"
            "r, g, bl = a.split()\n"
            "blue = ImageChops.multiply(r.point(lambda v: 255 * (v < 60)), "
            "bl.point(lambda v: 255 * (v > 200)))\n"
            "print(sum(inside.histogram()[255:]), sum(h[2:]), sum(h[4:]), "
            "blue.histogram()[255])\n",
            pictures);
        Integer inside = -1, apart = -1, farApart = -1, blue = 0;
        out >> inside >> apart >> farApart >> blue;
        EXPECT_GT(inside, 4'000'000) << "of 8,160,000 pixels";
        EXPECT_LT(apart, c.MostApart);
        EXPECT_LT(farApart, 100);
        if (c.Horizontal) {
            EXPECT_GT(blue, 40'000);
        }
    }
}

// Only a series' area goes to the page as one picture a piece: the panel's
// and the bars' band gradients print their bands as before, and the page
// has no strip of bands until an area with its gradient is added.
TEST_F(PrintedChart, OnlyASeriesAreaPrintsItsBandsAsOnePicture)
{
    Chart->GetGradient()->SetVisible(true);
    Bars->GetGradient()->SetVisible(true);
    const auto pageStrips = [&] {
        Chart->PrintLandscape();
        return PageStrips(Pdf);
    };
    EXPECT_EQ(pageStrips(), 0) << "the panel's and the bars' bands";
    auto* area = new TAreaSeries(Form);
    area->SetParentChart(Chart);
    area->GetGradient()->SetVisible(true);
    for (Integer i = 0; i < 6; ++i)
        area->Add(200 + 100 * i);
    EXPECT_GT(pageStrips(), 0) << "the area's pieces";
}

// The bottom axis zoomed onto a 1e-7 wide part of an area with its
// gradient: its pieces and their gradient reach billions of pixels off the
// page to the left and right. The page, whose gradient is cut to what
// shows, renders the colour the bands give, within two levels.
TEST(PrintedChartGradient, AZoomedAreaGradientPrintsTheColourItsBandsGive)
{
    TTestHarness harness;
    TPrintFolder folder;
    const String pdf = folder.File("zoomed.pdf");
    TInstalledPdfPrinter printer{pdf, 2100, 2970};
    const String python = PythonWithPillow();
    if (!HasPdfTools() || python.empty())
        GTEST_SKIP() << "needs poppler's tools and Pillow";
    std::unique_ptr<TForm> form;
    auto* chart = NewChartOnForm(form);
    chart->SetView3D(false);
    chart->GetLegend()->SetVisible(false);
    auto* area = new TAreaSeries(form.get());
    area->SetParentChart(chart);
    area->SetSeriesColor(clRed);
    area->GetGradient()->SetVisible(true);
    area->AddXY(0, 0);
    area->AddXY(1, 1000);
    area->AddXY(2, 0);
    chart->GetBottomAxis()->SetMinMax(1 - 5e-8, 1 + 5e-8); // around the peak
    chart->GetLeftAxis()->SetMinMax(0, 1000);
    form->Show();
    harness.ProcessMessages();
    // The colour at the middle of the chart's part of the page.
    const auto middle = [&](const String& Name) {
        chart->PrintLandscape();
        const String png = ChartPartRendered(folder, pdf, Name);
        return CommandOutput(
            python +
            " -c \"import sys; from PIL import Image; "
            "print(*Image.open(sys.argv[1]).convert('RGB').getpixel((1200, 850)))\" '" +
            png + "'");
    };
    std::istringstream shown(middle("shown"));
    EXPECT_GT(PageStrips(pdf), 0) << "the bands that show, as a picture";
    String bandsText;
    {
        const TSwitchedOff bands(TTeeCanvas3D::PrintedBandsAsPicture);
        bandsText = middle("bands");
    }
    std::istringstream banded(bandsText);
    Integer r = -1, g = -1, b = -1, br = -1, bg = -1, bb = -1;
    shown >> r >> g >> b;
    banded >> br >> bg >> bb;
    // About half way from the red to the yellow.
    EXPECT_EQ(br, 255);
    EXPECT_NEAR(bg, 128, 24);
    EXPECT_EQ(bb, 0);
    EXPECT_LE(std::abs(r - br) + std::abs(g - bg) + std::abs(b - bb), 2)
        << r << " " << g << " " << b << " against the bands' " << br << " " << bg << " " << bb;
}

// The chart on a real display (STATION_SCREENSHOT names a file to keep the
// screen in).
using PrintedChartRealDisplayTest = PrintedChart;

TEST_F(PrintedChartRealDisplayTest, ShownInARealWindow)
{
    STATION_REQUIRE_REAL_DISPLAY();
    ExpectShownOnRealDisplay(Harness, Form, Chart);
}

} // namespace
