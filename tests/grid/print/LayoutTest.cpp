// The virtual printer and the page layout of a run: margins, units, widths,
// fitting, column groups, running-head heights.

#include "GridPrintSupport.h"

#include "platform/classes/Streaming.h"

// Settings made through VirtualPrinter are read back from Printer(), which shows that the calls
// reach the platform printer and are not kept in a copy. Abort needs an open document: before
// BeginDoc it raises EPrinter, and after BeginDoc it ends the printing state and leaves no PDF
// behind.
TEST(VirtualPrinter, ForwardsToThePlatformPrinterAndCanBeReplaced)
{
    TTestHarness harness;
    TPrintFolder folder;
    TInstalledPdfPrinter pdf(folder.File("v.pdf"), 2100, 2970);
    ASSERT_NE(VirtualPrinter, nullptr);
    EXPECT_EQ(VirtualPrinter->GetPageWidth(), Printer()->GetPageWidth());
    EXPECT_EQ(VirtualPrinter->GetFullPageWidth(), Printer()->GetPageWidth()); // no offsets
    EXPECT_EQ(VirtualPrinter->GetPixelsPerInchX(), 600);
    VirtualPrinter->SetNumCopies(3);
    EXPECT_EQ(Printer()->GetCopies(), 3);
    EXPECT_THROW(VirtualPrinter->Abort(), EPrinter); // outside a document
    VirtualPrinter->BeginDoc();
    EXPECT_TRUE(Printer()->GetPrinting());
    VirtualPrinter->Abort();
    EXPECT_FALSE(Printer()->GetPrinting());
    EXPECT_FALSE(std::filesystem::exists(folder.File("v.pdf")));
}

// Print takes its target from the global VirtualPrinter at the time of the call, so the pointer is
// swapped only around it and put back for later tests. Two records fit one page, so the recorded
// calls hold no page break between BeginDoc and EndDoc.
TEST_F(GridPrintFixture, PrintGoesWhereverVirtualPrinterPoints)
{
    OpenNumbers(2);
    TVirtualPrinter* saved = VirtualPrinter;
    VirtualPrinter = Recorder.get();
    PrintGrid->Print();
    VirtualPrinter = saved;
    EXPECT_EQ(Recorder->Joined(), "BeginDoc SetTitle EndDoc");
    EXPECT_EQ(Recorder->Device().GetTitle(), "Tabular information");
    EXPECT_EQ(Pages(), 1);
}

TEST_F(GridPrintFixture, MarginsUnitsWidthsFittingAndGroups)
{
    struct Case {
        const char* name;
        std::vector<Integer> screenWidths; // column widths in screen pixels
        TPrintDBGridEhOptions options;
        Integer fullPageWidth; // 0: the A4 PDF printer's
        Integer left, right;
        // Expected widths are in printer pixels. Each entry of groups is the index of the last
        // column in that group, so {1, 2} means columns 0 and 1 together, then column 2 alone.
        std::vector<Integer> widths, groups;
    };
    // At 600 dpi, 2 cm is 472 pixels, and 4961 - 472 gives the right edge 4489. A column gets one
    // extra screen pixel before scaling from 96 dpi: (63 + 1) * 600 / 96 = 400. The box is 4017
    // wide; fitted columns take 2006 + 2005 = 4011, which leaves 6 for one line. Two columns of
    // 2000 fit the box and a third does not. With 130 unprintable on both sides, positions count
    // from the printable edge: 472 - 130 = 342 and 5221 - 472 - 130 = 4619.
    const std::vector<Case> cases = {
        {"margins of 2 cm", {63}, {}, 0, 472, 4489, {400}, {0}},
        {"a 64-pixel column", {64}, {}, 0, 472, 4489, {406}, {0}},
        {"fitting by widths", {479, 479}, {pghFitGridToPageWidth, pghFitingByColWidths}, 0, 472,
         4489, {2006, 2005}, {1}},
        {"fitting by widths alone changes nothing", {479, 479}, {pghFitingByColWidths}, 0, 472,
         4489, {3000, 3000}, {0, 1}},
        {"three of 2000 make two groups", {319, 319, 319}, {}, 0, 472, 4489, {2000, 2000, 2000},
         {1, 2}},
        {"a column wider than the page is alone", {100, 799, 100}, {}, 0, 472, 4489,
         {631, 5000, 631}, {0, 1, 2}},
        {"unprintable offsets of 130", {63}, {}, 4961 + 260, 342, 4619, {400}, {0}},
    };
    OpenNumbers(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one grid, so the columns of the case before must go first. All new
        // columns show the same field, as only their widths matter here.
        Grid->GetColumns()->Clear();
        for (Integer w : c.screenWidths) {
            TColumnEh* column = Grid->GetColumns()->Add();
            column->SetFieldName("N");
            column->SetWidth(w);
        }
        PrintGrid->SetOptions(c.options);
        Recorder->FullPageWidth = c.fullPageWidth;
        // The probe is built last, after the columns, options and page width of this case are set,
        // and a new one is used for each case.
        TPrintLayoutProbe probe(PrintGrid, Recorder.get());
        EXPECT_EQ(probe.Run.PageBox.Left, c.left);
        EXPECT_EQ(probe.Run.PageBox.Right, c.right);
        EXPECT_EQ(probe.Run.Widths, c.widths);
        EXPECT_EQ(probe.Run.Groups, c.groups);
        // Inset and line width follow from the resolution alone, so they are the same in all
        // cases. The line is one screen pixel: 600 / 96 = 6.25, cut to 6.
        EXPECT_EQ(probe.Run.HInset, 12);
        EXPECT_EQ(probe.Run.LineWidth, 6);
    }
}

// Margin values are Currency, counted in ten-thousandths. The 2 cm margin becomes 0.7874 inches,
// raw 7874; going back, 0.7874 * 2.54 = 1.999996 rounds to raw 20000 again, so the round trip
// loses nothing. In the streamed text the suffix c marks such a raw value, and margins still at
// their default are left out.
TEST_F(GridPrintFixture, UnitsConvertTheMarginsAndOnlyOtherMarginsAreStored)
{
    PrintGrid->SetUnits(Inches);
    EXPECT_EQ(PrintGrid->GetPage()->GetTopMargin().Value, 7874);
    PrintGrid->SetUnits(MM);
    EXPECT_EQ(PrintGrid->GetPage()->GetTopMargin().Value, 20000);

    static_cast<TComponent*>(PrintGrid)->SetName("PrintGrid1");
    PrintGrid->GetPage()->SetLeftMargin(Currency::FromRaw(25000));
    const String text = ComponentToText(PrintGrid);
    EXPECT_NE(text.find("Page.LeftMargin = 25000c"), String::npos) << text;
    EXPECT_EQ(text.find("TopMargin"), String::npos) << text;
    EXPECT_EQ(text.find("RightMargin"), String::npos) << text;
}

// At 600 dpi, 1/20 inch is 30 pixels. A single rule adds 30 and a double rule 50, whether or not
// there is text; text adds its own height plus a gap of 30. Hence text + 30 + 30 = text + 60 and
// text + 30 + 50 = text + 80. A head with neither takes no room.
TEST_F(GridPrintFixture, RunningHeadHeights)
{
    OpenNumbers(1);
    TPrintLayoutProbe probe(PrintGrid, Recorder.get());
    TPageColontitle head;
    EXPECT_EQ(probe.HeadHeight(&head), 0); // empty, no rule
    head.SetLineType(pcltSingleLine);
    EXPECT_EQ(probe.HeadHeight(&head), 30);
    head.SetLineType(pcltNon);
    head.GetCenterText()->SetTextStr("Records");
    const Integer text = probe.HeadHeight(&head) - 30; // the text and its 1/20-inch gap
    EXPECT_GT(text, 0);
    head.SetLineType(pcltSingleLine);
    EXPECT_EQ(probe.HeadHeight(&head), text + 60);
    head.SetLineType(pcltDoubleLine);
    EXPECT_EQ(probe.HeadHeight(&head), text + 80);
}

// The page count 7 is set beforehand for later expansions, while the page number 3 is passed with
// each call. An escaped macro keeps both ampersands but its name comes back in the standard
// spelling.
TEST(PrintMacros, ExpansionIgnoresCaseAndKeepsEscapedNames)
{
    SetPrintMacroValues(7);
    // The non-ASCII cases hold letters whose upper-case form can differ in byte length, so a
    // position found in a case-changed copy need not fit the original text. The literals are split
    // after the hex escapes because a following e or 3 would be read as another hex digit.
    struct Case {
        const char* text;
        const char* expanded;
    } cases[] = {
        {"&[Page] of &[Pages]", "3 of 7"},
        {"&[page] of &[PAGES]", "3 of 7"},
        {"&&[Page]", "&&[Page]"},
        {"&&[page]", "&&[Page]"},
        {"p&[Page]q&[Page]", "p3q3"},
        {"Stra\xC3\x9F" "e &[Page]", "Stra\xC3\x9F" "e 3"},
        {"\xC4\xB1&[Page]", "\xC4\xB1" "3"},
        {"no macro", "no macro"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandPrintMacros(c.text, 3), c.expanded) << c.text;
}

// Column 0 is widest in a cell and column 1 in its footer, so each source is tested alone. The
// width is the text plus the inset of 12 on both sides, hence + 24.
TEST_F(GridPrintFixture, OptimalWidthsFollowTheLongestTitleCellOrFooter)
{
    OpenTable({"A", "B"}, {{"a rather long cell text", "b"}, {"x", "y"}});
    Grid->SetFooterRowCount(1);
    Column(1)->GetFooter()->SetValueType(fvtStaticText);
    Column(1)->GetFooter()->SetValue("a footer wider than its cells");
    // Widths far too small for the texts show that the option replaces the set width.
    Column(0)->SetWidth(10);
    Column(1)->SetWidth(10);
    PrintGrid->SetOptions({pghOptimalColWidths});
    TPrintLayoutProbe probe(PrintGrid, Recorder.get());
    const Integer cell = probe.Run.PrintTextWidth("a rather long cell text");
    const Integer footer = probe.Run.PrintTextWidth("a footer wider than its cells");
    EXPECT_EQ(probe.Run.Widths, (std::vector<Integer>{cell + 24, footer + 24}));
    // Measuring looks through the records, and the dataset must still stand on the first one
    // afterwards.
    EXPECT_EQ(Table->GetRecNo(), 1);
}
