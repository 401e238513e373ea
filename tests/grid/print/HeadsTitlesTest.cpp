// Running heads with macros and the counting pass, substitutions in the
// formatted texts, titles over pages, coloured backgrounds, and failures
// that must leave the user's file and the dataset as they were.

#include "GridPrintSupport.h"

#include <fstream>
#include <sstream>

namespace {

String ReadWhole(const String& Path)
{
    std::ifstream file(Path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The centre of Word's first box on Page, in PDF points, from pdftotext -bbox.
double WordCentre(const String& File, Integer Page, const String& Word)
{
    const String html = CommandOutput("pdftotext -bbox -f " + IntToStr(Page) + " -l " +
                                      IntToStr(Page) + " '" + File + "' -");
    const auto at = html.find(">" + Word + "</word>");
    if (at == String::npos)
        return -1;
    const auto open = html.rfind("<word", at);
    auto number = [&](const char* Name) {
        const auto p = html.find(Name, open) + std::strlen(Name) + 2;
        return std::stod(html.substr(p));
    };
    return (number("xMin") + number("xMax")) / 2;
}

// Whether page Page, rendered small, shows a pixel of the colour.
bool PageHasColour(const String& File, Integer Page, Byte R, Byte G, Byte B)
{
    const String ppm = CommandOutput("pdftoppm -r 20 -f " + IntToStr(Page) + " -l " +
                                     IntToStr(Page) + " '" + File + "'");
    // P6 header: magic, width, height, maximum, then the pixels.
    std::istringstream in(ppm);
    String magic;
    Integer w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    in.get();
    const String pixels = ppm.substr(std::size_t(in.tellg()));
    for (std::size_t i = 0; i + 2 < pixels.size(); i += 3)
        if (Byte(pixels[i]) == R && Byte(pixels[i + 1]) == G && Byte(pixels[i + 2]) == B)
            return true;
    return false;
}

class PrintPages : public GridPrintFixture {
protected:
    void SetUp() override
    {
        GridPrintFixture::SetUp();
        if (!HasPdfTools())
            GTEST_SKIP() << "poppler's tools are missing";
    }
};

} // namespace

TEST_F(PrintPages, PageOfPagesCountsThePagesFirstAndOnlyThen)
{
    OpenNumbers(21);
    Integer cells = 0;
    Grid->OnGetCellParams = [&](TObject*, TColumnEh*, TFont*, TColor&, TGridDrawState) {
        ++cells;
    };
    PrintGrid->GetPageFooter()->GetRightText()->SetTextStr("&[Page] of &[Pages]");
    PrintGrid->GetPageHeader()->GetLeftText()->SetTextStr("&[page] && &&[Page]");
    RoomForRows(3.5);
    Print();
    ASSERT_EQ(Pages(), 7);
    const Integer counted = cells;
    EXPECT_NE(PageText(3).find("3 of 7"), String::npos) << PageText(3);
    EXPECT_NE(PageText(7).find("7 of 7"), String::npos);
    EXPECT_NE(PageText(3).find("3 && &&[Page]"), String::npos) << PageText(3);

    cells = 0;
    PrintGrid->GetPageFooter()->GetRightText()->SetTextStr("&[Page]");
    Print();
    ASSERT_EQ(Pages(), 7);
    EXPECT_NE(PageText(3).find("3"), String::npos);
    // Without "&[Pages]" no pass measures the records a second time.
    EXPECT_LT(cells, counted);
    EXPECT_EQ(Recorder->Calls.size(), 2u * (2 + 6 + 1));
}

TEST_F(PrintPages, SubstitutionsHoldForTheRunAndTheBoldTextFlowsOnToTheNextPage)
{
    OpenNumbers(2);
    String rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs24 ";
    for (Integer i = 1; i <= 70; ++i)
        rtf += "{\\b %name% line " + std::to_string(i) + "}\\par ";
    rtf += "}";
    TStringStream stream(rtf);
    PrintGrid->GetBeforeGridText()->LoadFromStream(&stream);
    PrintGrid->SetSubstitutes({"%NAME%", "Probe"});
    Print();
    ASSERT_EQ(Pages(), 2);
    const String one = PageText(1), two = PageText(2);
    EXPECT_NE(one.find("Probe line 1\n"), String::npos) << one;
    EXPECT_EQ(one.find("%name%"), String::npos);
    EXPECT_NE(two.find("Probe line 70"), String::npos) << two;
    EXPECT_LT(two.find("Probe line 70"), two.find("N")); // the grid follows the text
    EXPECT_NE(CommandOutput("pdffonts '" + File() + "'").find("Bold"), String::npos);
    EXPECT_EQ(PrintGrid->GetBeforeGridText()->Get(0), "%name% line 1");
}

TEST_F(PrintPages, AParentCaptionIsCentredOverItsColumnsAcrossPages)
{
    OpenTable({"A", "B"}, {{"a", "b"}});
    Grid->SetUseMultiTitle(true);
    Column(0)->GetTitle()->SetCaption("Group|Left");
    Column(1)->GetTitle()->SetCaption("Group|Right");
    Column(0)->SetWidth(479); // 3000 printer pixels each: one a page
    Column(1)->SetWidth(479);
    PrintGrid->GetTitle()->SetTextStr(
        "A title block long enough to wrap over the whole width of the grid, which spans two "
        "pages side by side, so that every page shows its own slice of it, line after line of "
        "words laid out once over both pages and cut at their edges, down to the end");
    {
        TPrintLayoutProbe probe(PrintGrid, Recorder.get());
        EXPECT_GT(probe.Run.MeasureTitleBlock(), 2 * probe.Run.TextLineHeight()); // wrapped
    }
    Print();
    ASSERT_EQ(Pages(), 2);
    // The two columns meet at 472 + 3000 pixels on the first page and at
    // the page box's left edge, 472, on the second: the caption's centre.
    EXPECT_NEAR(WordCentre(File(), 1, "Group"), 3472 * 72.0 / 600, 2);
    EXPECT_NEAR(WordCentre(File(), 2, "Group"), 472 * 72.0 / 600, 2);
    EXPECT_NE(PageText(1).find("Left"), String::npos);
    EXPECT_NE(PageText(2).find("Right"), String::npos);
    // Every page shows its slice: the lines' starts on the first, ends on the second.
    EXPECT_NE(PageText(1).find("A title block"), String::npos) << PageText(1);
    EXPECT_NE(PageText(2).find("the end"), String::npos) << PageText(2);
    EXPECT_EQ(CommandOutput("pdfimages -list '" + File() + "' | tail -n +3"), "");
}

TEST_F(PrintPages, ColouredBackgroundsButWhitePaintsNothing)
{
    OpenTable({"A", "B"}, {{"a", "b"}});
    PrintGrid->SetOptions({pghColored});
    Column(0)->SetColor(clWhite);
    Column(1)->SetColor(clWhite);
    Grid->SetFixedColor(clWhite);
    Print();
    EXPECT_FALSE(PageHasColour(File(), 1, 255, 255, 0));
    Column(1)->SetColor(clYellow);
    Print();
    EXPECT_TRUE(PageHasColour(File(), 1, 255, 255, 0));
    PrintGrid->SetOptions({});
    Print();
    EXPECT_FALSE(PageHasColour(File(), 1, 255, 255, 0));
}

TEST_F(PrintPages, AFailedRunKeepsTheEarlierFileAndTheDatasetAsTheyWere)
{
    OpenNumbers(100);
    Print();
    const String before = ReadWhole(File());
    ASSERT_FALSE(before.empty());
    Recorder->Calls.clear();
    Table->SetRecNo(42);
    Grid->OnGetCellParams = [&](TObject*, TColumnEh*, TFont*, TColor&, TGridDrawState) {
        if (Table->FieldByName("N")->GetAsInteger() == 50)
            throw EDatabaseError("record 50 is unreadable");
    };
    bool afterPrint = false;
    PrintGrid->OnAfterPrint = [&](TObject*) { afterPrint = true; };
    EXPECT_THROW(Print(), EDatabaseError);
    EXPECT_TRUE(ReadWhole(File()) == before); // byte for byte
    EXPECT_EQ(Recorder->Joined(), "BeginDoc SetTitle Abort");
    EXPECT_TRUE(afterPrint);
    EXPECT_EQ(Table->GetRecNo(), 42);
    EXPECT_FALSE(Table->ControlsDisabled());
}

TEST_F(PrintPages, APageWithNoRoomForARowIsRefusedBeforeAnythingIsDrawn)
{
    OpenNumbers(3);
    PrintGrid->GetPage()->SetTopMargin(Currency::FromRaw(145000));
    PrintGrid->GetPage()->SetBottomMargin(Currency::FromRaw(145000));
    EXPECT_THROW(Print(), EInvalidGridOperationEh);
    EXPECT_EQ(Recorder->Joined(), ""); // no document begun
    EXPECT_FALSE(std::filesystem::exists(File()));
    EXPECT_EQ(Table->GetRecNo(), 1);
}

// Side margins as wide as the A4 page or wider printed columns running
// right to left, most of them missing, and returned normally.
TEST_F(PrintPages, APageWithNoWidthIsRefusedBeforeAnythingIsDrawn)
{
    OpenNumbers(3);
    const std::pair<Int64, Int64> margins[] = {{150000, 100000}, {105000, 105000}};
    for (const auto& [left, right] : margins) {
        SCOPED_TRACE(left);
        Recorder->Calls.clear();
        PrintGrid->GetPage()->SetLeftMargin(Currency::FromRaw(left));
        PrintGrid->GetPage()->SetRightMargin(Currency::FromRaw(right));
        try {
            Print();
            ADD_FAILURE() << "printed";
        } catch (const EInvalidGridOperationEh& e) {
            EXPECT_EQ(e.GetMessage(), SPrintPageTooNarrowEh);
        }
        EXPECT_EQ(Recorder->Joined(), ""); // no document begun
        EXPECT_FALSE(std::filesystem::exists(File()));
        EXPECT_EQ(Table->GetRecNo(), 1);
    }
}

// A box between the margins narrower than a column printed its values cut
// ("12.5" as "2.5") or not at all, and negative margins put columns and
// rows off the paper; every run returned normally. They are refused before
// a document begins; a box that holds the widest value prints every value
// whole (each column on pages of its own), a column one pixel wider than the
// box narrowed to it.
TEST_F(PrintPages, MarginsThatCannotShowAColumnWholeAreRefusedElseEveryValuePrints)
{
    for (const char* name : {"A", "B", "C", "D"})
        Table->GetFieldDefs()->Add(name, ftFloat);
    Table->Open();
    std::vector<String> values;
    for (Integer r = 1; r <= 40; ++r) {
        Table->Append();
        for (Integer c = 0; c < 4; ++c) {
            const double value = r * 10 + c + 0.5;
            Table->GetFields()->GetFields(c)->SetAsFloat(value);
            values.push_back(FloatToStr(value));
        }
        Table->Post();
    }
    Table->First();
    Grid->SetDataSource(Source);
    const Integer column = (Column(0)->GetWidth() + 1) * 600 / 96; // printer pixels
    const auto cm = [](Integer Pixels) { return Currency::FromDouble(Pixels * 2.54 / 600); };
    struct Case {
        const char* Name;
        Currency Left, Top, Right;
        Integer PageWidth; // 0: A4's 4961
        const char* Error; // nullptr: printed
    };
    const Currency two = Currency::FromDouble(2);
    const Case cases[] = {
        {"a box of 1 mm", two, two, Currency::FromDouble(21 - 2 - 0.1), 0, "column 'A'"},
        {"a box of 5 mm", two, two, Currency::FromDouble(21 - 2 - 0.5), 0, "column 'A'"},
        {"paper 5 mm wide", Currency(), two, Currency(), 118, "column 'A'"},
        {"a left margin of -1 cm", Currency::FromDouble(-1), two, two, 0, SPrintNegativeMarginEh},
        {"a top margin of -30 cm", two, Currency::FromDouble(-30), two, 0, SPrintNegativeMarginEh},
        {"a box one pixel short of a column", two, two, cm(4961 - 472 - column + 1), 0, nullptr},
        {"a box as wide as a column", two, two, cm(4961 - 472 - column - 2), 0, nullptr},
        {"margins of 2 cm", two, two, two, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove(File());
        Recorder->Calls.clear();
        Recorder->PageWidth = c.PageWidth;
        Recorder->FullPageWidth = c.PageWidth;
        PrintGrid->GetPage()->SetLeftMargin(c.Left);
        PrintGrid->GetPage()->SetTopMargin(c.Top);
        PrintGrid->GetPage()->SetRightMargin(c.Right);
        Table->SetRecNo(7);
        if (c.Error)
            ExpectRefused(c.Error);
        else {
            Print();
            const std::vector<String> words = PrintedWords();
            for (const String& value : values)
                EXPECT_EQ(std::count(words.begin(), words.end(), value), 1) << value;
        }
        EXPECT_EQ(Table->GetRecNo(), 7);
        EXPECT_FALSE(Table->ControlsDisabled());
    }
}
