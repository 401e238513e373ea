// Column widths: the limits, the buttons' width, the column's auto-fit
// switch, width optimisation by content, the main in-place button of an
// always-shown column, and the view kept around a walk of the dataset.

#include "PaintTestSupport.h"

namespace {

// Expected widths are measured here with TextWidth and compared with what the grid arrives at,
// plus a fixed allowance of 4 pixels for a data or title cell and 5 for a footer. Change an
// allowance in the grid and these sums have to follow.
class ColumnWidths : public TPaintFixture {
protected:
    // Takes positions counted from the first data column and first data row. The offsets step over
    // the indicator column and the title rows, so callers need not know whether either is present.
    TRect Cell(Integer DataCol, Integer DataRow)
    {
        return Grid->CellRect(DataCol + Grid->GetIndicatorOffset(),
                              DataRow + Grid->GetTitleOffset());
    }
    // Measures on the canvas of a throwaway bitmap, so the grid's own canvas keeps its font and
    // the result does not depend on what was painted last.
    Integer TextWidth(TFont* Font, const String& Text)
    {
        TBitmap b;
        b.GetCanvas()->GetFont()->Assign(Font);
        return b.GetCanvas()->TextWidth(Text);
    }
    // Messages are processed before returning, so a caller reads the width after any queued work
    // has run.
    void Optimize(TColumnEh* C)
    {
        C->OptimizeWidth();
        Harness.ProcessMessages();
    }
};

TEST_F(ColumnWidths, EditButtonsCountTheMainButtonAndFlatSeparators)
{
    OpenRows({"A"});
    TColumnEh* column = Column(0);
    // A width of 0 asks for the standard button width: the expectations count this button as F
    // when flat and S when not, while the next one keeps its 20.
    column->GetEditButtons()->Add()->SetWidth(0);
    column->GetEditButtons()->Add()->SetWidth(20);
    TEditButtonEh* hidden = column->GetEditButtons()->Add();
    // The 50 pixels of this button appear in none of the sums below: an invisible button takes no
    // room.
    hidden->SetWidth(50);
    hidden->SetVisible(false);
    const Integer F = FlatButtonWidth, S = GetSystemMetrics(SM_CXVSCROLL);
    struct Case {
        bool Flat;
        TColumnButtonStyleEh Style;
        bool PickList;
        Integer Width;
    };
    // In the flat look each visible button brings one pixel of separator: main F + 1, standard F +
    // 1, then 20 + 1. Otherwise the widths are simply added. cbsNone drops the main button, and
    // cbsAuto has one only when the pick list holds an item, which is the difference between the
    // last two cases.
    for (const Case c : {Case{true, cbsDropDown, false, F + 1 + F + 1 + 20 + 1},
                         Case{false, cbsDropDown, false, S + S + 20},
                         Case{true, cbsNone, false, F + 1 + 20 + 1},
                         Case{false, cbsEllipsis, false, S + S + 20},
                         Case{false, cbsAuto, false, S + 20},
                         Case{false, cbsAuto, true, S + S + 20}}) {
        Grid->SetFlat(c.Flat);
        column->SetButtonStyle(c.Style);
        // The column is shared by all cases, so an item left from an earlier one would give a
        // later cbsAuto case a main button.
        column->GetPickList()->Clear();
        if (c.PickList)
            column->GetPickList()->Add("x");
        EXPECT_EQ(column->EditButtonsWidth(), c.Width)
            << c.Flat << " " << static_cast<int>(c.Style) << " " << c.PickList;
    }
}

TEST_F(ColumnWidths, AllowableWidthClipsByMaximumThenMinimum)
{
    TColumnEh* column = Grid->GetColumns()->Add();
    struct Case {
        Integer Min, Max, Asked, Allowed;
    };
    // A limit of 0 means no limit. The order shows when the limits contradict each other: with 50
    // and 30, the 40 asked is first cut to 30 and then raised to 50. Clipping the other way round
    // would give 30.
    for (const Case c : {Case{0, 150, 200, 150}, Case{30, 0, 20, 30}, Case{0, 0, 40, 40},
                         Case{50, 30, 40, 50}, Case{0, 150, 100, 100}}) {
        // Both limits are lifted first, so that setting the new minimum never meets the maximum of
        // the previous case.
        column->SetMinWidth(0);
        column->SetMaxWidth(0);
        column->SetMinWidth(c.Min);
        column->SetMaxWidth(c.Max);
        EXPECT_EQ(column->AllowableWidth(c.Asked), c.Allowed) << c.Min << " " << c.Max;
    }
}

TEST_F(ColumnWidths, MinWidthWidensAColumnWithoutItsOwnWidth)
{
    Grid->SetDefaultColWidth(60);
    TColumnEh* column = Grid->GetColumns()->Add();
    // The column must still be living on the grid's default of 60 here; with a width of its own
    // the test would cover a different path.
    ASSERT_FALSE(column->IsAssigned(cvWidth));
    ASSERT_EQ(column->GetWidth(), 60);
    column->SetMinWidth(80);
    EXPECT_EQ(column->GetWidth(), 80);
    column->SetMaxWidth(0); // removes no limit there is, changes nothing
    EXPECT_EQ(column->GetWidth(), 80);
    // Lifting the minimum does not bring the default back. Had the column returned to 60, a
    // maximum of 70 would leave it at 60; the 70 expected below means that the 80 was kept and
    // then cut.
    column->SetMinWidth(0);
    column->SetMaxWidth(70);
    EXPECT_EQ(column->GetWidth(), 70);
    // Lifting the maximum does not undo the cut either, so the width stays at 70.
    column->SetMaxWidth(0);
    EXPECT_EQ(column->GetWidth(), 70);
}

TEST_F(ColumnWidths, TheColumnsFitSwitchTakesItsBaseWidthUnderGridAutoFit)
{
    OpenRows({"A", "B"});
    for (const char* name : {"NAME", "CODE"})
        Grid->GetColumns()->Add()->SetFieldName(name);
    // Set before auto-fit is turned on, so that 60 becomes the base width and the stretched width
    // can be told from it.
    Column(0)->SetWidth(60);
    Grid->SetAutoFitColWidths(true);
    Show();
    TColumnEh* column = Column(0);
    const Integer base = column->GetBaseWidth();
    ASSERT_EQ(base, 60);
    // Without this the last check would prove nothing, since a column that was never stretched
    // already has its base width.
    ASSERT_NE(column->GetWidth(), base); // stretched
    column->SetAutoFitColWidth(false);
    Harness.ProcessMessages();
    EXPECT_EQ(column->GetWidth(), base);
}

TEST_F(ColumnWidths, OptimizeWithAnInactiveLinkChangesNothing)
{
    OpenRows({"a rather long name"});
    Show();
    Table->Close();
    // Read after the table is closed, so that only the caption and the optimisation lie between
    // the two readings.
    const Integer before = Column(0)->GetWidth();
    // Titles count towards an optimised width, so this caption would widen the column if the
    // optimisation went ahead without data.
    Column(0)->GetTitle()->SetCaption("A title much wider than the column is now");
    Optimize(Column(0));
    EXPECT_EQ(Column(0)->GetWidth(), before);
}

TEST_F(ColumnWidths, OptimizeMeasuresTheWidestContent)
{
    TCustomImageList images(nullptr, 30, 16);
    TBitmap bmp;
    bmp.SetWidth(30);
    bmp.SetHeight(16);
    images.Add(&bmp, nullptr);
    OpenRows({"alpha betagamma", "b"});
    Grid->SetTitleImages(&images);
    Grid->SetRowLines(2); // rows of two lines allow wrapping
    Show();
    ASSERT_TRUE(Grid->GetAllowWordWrap());
    TFont* font = Column(0)->GetFont();
    const Integer longText = TextWidth(font, "alpha betagamma");
    // A copy of the column's font with only the style changed, so the expectation is measured in
    // the same face and size. The title font below is copied likewise from the grid's title font.
    auto bold = std::make_unique<TFont>();
    bold->Assign(font);
    bold->SetStyle(TFontStyles{fsBold});
    auto boldTitle = std::make_unique<TFont>();
    boldTitle->Assign(Grid->GetTitleFont());
    boldTitle->SetStyle(TFontStyles{fsBold});
    struct Case {
        const char* Name;
        std::function<void(TColumnEh*)> Setup;
        Integer Width;
    };
    // All expected widths are measured while this array is built. The loop below clears the
    // columns, the one that owns the font included, so nothing in the loop may use that pointer.
    // Wrapping text needs only its longest word, "betagamma", because the line can break at the
    // space.
    const Case cases[] = {
        {"plain text", [](TColumnEh* c) { c->SetWordWrap(false); }, longText + 4},
        {"wrapping text", [](TColumnEh* c) { c->SetWordWrap(true); },
         TextWidth(font, "betagamma") + 4},
        {"bold text beside a plain title",
         [](TColumnEh* c) {
             c->SetWordWrap(false);
             c->GetFont()->SetStyle(TFontStyles{fsBold});
         },
         TextWidth(bold.get(), "alpha betagamma") + 4},
        {"bold wrapping text beside a plain title",
         [](TColumnEh* c) {
             c->SetWordWrap(true);
             c->GetFont()->SetStyle(TFontStyles{fsBold});
         },
         TextWidth(bold.get(), "betagamma") + 4},
        {"title image", [](TColumnEh* c) { c->GetTitle()->SetImageIndex(0); }, 30 + 4},
        {"bold title",
         [](TColumnEh* c) {
             c->GetTitle()->SetCaption("A rather long title");
             c->GetTitle()->GetFont()->SetStyle(TFontStyles{fsBold});
         },
         TextWidth(boldTitle.get(), "A rather long title") + 4},
        {"check box", [](TColumnEh* c) { c->SetCheckboxes(true); },
         Integer(DefaultCheckBoxWidth) + 4},
        {"buttons always shown",
         [](TColumnEh* c) {
             // The ellipsis button is shown in every row, so its scroll bar width is added to the
             // text and its allowance instead of covering the text.
             c->SetWordWrap(false);
             c->SetButtonStyle(cbsEllipsis);
             c->SetAlwaysShowEditButton(true);
         },
         longText + 4 + GetSystemMetrics(SM_CXVSCROLL)},
        {"footer",
         [&](TColumnEh* c) {
             Grid->SetFooterRowCount(1);
             c->GetFooter()->SetValueType(fvtStaticText);
             c->GetFooter()->SetValue("alpha betagamma delta");
         },
         TextWidth(Grid->GetFooterFont(), "alpha betagamma delta") + 5},
    };
    for (const Case& c : cases) {
        // A fresh column with a short title over NAME, or over N where the
        // texts must stay narrow.
        Grid->GetColumns()->Clear();
        // The footer row count belongs to the grid and survives the clearing of the columns, so a
        // case must not inherit it from the footer case.
        Grid->SetFooterRowCount(0);
        TColumnEh* column = Grid->GetColumns()->Add();
        // Made a String so that the comparisons below go by content and not by pointer.
        const String name = c.Name;
        column->SetFieldName(name == "check box" || name == "title image" || name == "bold title"
                                 ? "N"
                                 : "NAME");
        column->GetTitle()->SetCaption("T");
        // The column starts wide and has to shrink to its content: the title image case, for one,
        // must go from 300 to 34.
        column->SetWidth(300);
        // Runs after the defaults above, so a case can replace the caption "T" with its own.
        c.Setup(column);
        Optimize(column);
        EXPECT_EQ(column->GetWidth(), c.Width) << c.Name;
    }
}

// The walk reads a column's text alone when no handler could change it:
// the widths are the ones the whole cell way gives (texts with breaks,
// tabs, an ampersand and non-ASCII letters; a bold column; wrapping), and
// a handler that does change the text is still measured by its text.
TEST_F(ColumnWidths, OptimizeGivesTheSameWidthsWithAndWithoutCellEvents)
{
    OpenRows({"alpha betagamma", "A&B\tc", "two\nlines here", "\xC3\x84\xC3\x96\xC3\xBC wide",
              "WWWW iii"});
    Grid->SetRowLines(2);
    Show();
    // Builds the same five columns anew on each call, so no run starts from widths the previous
    // one left. NAME appears three times: plain, bold and wrapping. All columns go into one list
    // and are fitted by a single call.
    auto widths = [&] {
        Grid->GetColumns()->Clear();
        for (const char* field : {"NAME", "NAME", "NAME", "CODE", "N"})
            Grid->GetColumns()->Add()->SetFieldName(field);
        Column(1)->GetFont()->SetStyle(TFontStyles{fsBold});
        Column(2)->SetWordWrap(true);
        TColumnsEhList list;
        for (Integer i = 0; i < Grid->GetColumns()->GetCount(); ++i) {
            Column(i)->GetTitle()->SetCaption("T");
            list.Add(Column(i));
        }
        Grid->OptimizeColsWidth(list);
        std::vector<Integer> result;
        for (Integer i = 0; i < Grid->GetColumns()->GetCount(); ++i)
            result.push_back(Column(i)->GetWidth());
        return result;
    };
    const std::vector<Integer> plain = widths();
    Integer gridCalls = 0;
    // The handler changes neither font nor colour, so the widths have to equal those found without
    // it. It is there to force the whole cell way and to count.
    Grid->OnGetCellParams = [&](TObject*, TColumnEh*, TFont*, TColor&, TGridDrawState) {
        ++gridCalls;
    };
    EXPECT_EQ(widths(), plain) << "with the grid's event";
    // Five records times five columns is 25 calls. More would mean that the dataset was walked
    // again, for instance once per column.
    EXPECT_EQ(gridCalls, 5 * 5) << "once per record and column";
    // The handler refers to a local counter, so it must not stay on the grid beyond this test. The
    // run after it checks that the short way gives the same widths again.
    Grid->OnGetCellParams = {};
    EXPECT_EQ(widths(), plain);

    // A column event that changes the text is measured by its text.
    Grid->GetColumns()->Clear();
    TColumnEh* column = Grid->GetColumns()->Add();
    column->SetFieldName("NAME");
    column->GetTitle()->SetCaption("T");
    // Replaces the text of every record, so the long "alpha betagamma" must no longer count and
    // "iii" alone sets the width.
    column->OnGetCellParams = [](TObject*, bool, TColCellParamsEh* P) { P->Text = "iii"; };
    Optimize(column);
    EXPECT_EQ(column->GetWidth(), TextWidth(column->GetFont(), "iii") + 4);
}

// Texts met before keep their widths during a walk: two texts of the same
// length differing in any one byte are told apart (every length a short
// text can have, and one more), a column of ever new numbers is measured to
// its end, and many repeating texts keep theirs while the table grows.
TEST_F(ColumnWidths, OptimizeTellsApartTextsThatDifferInOneByte)
{
    Table->GetFieldDefs()->Add("NAME", ftString, 40);
    Table->GetFieldDefs()->Add("CODE", ftString, 20);
    Table->GetFieldDefs()->Add("N", ftInteger);
    Table->Open();
    // Two records are enough: the first takes the narrow text and the second the wide one in each
    // round below.
    Table->AppendRecord({String(), String("c"), 1});
    Table->AppendRecord({String(), String("c"), 2});
    Grid->SetDataSource(Source);
    Show();
    TColumnEh* column = Column(0);
    column->GetTitle()->SetCaption("T");
    TField* name = Table->FieldByName("NAME");
    // Writes to the current record, so the caller has to move to the right one first.
    auto setRow = [&](const String& Text) {
        Table->Edit();
        name->SetAsString(Text);
        Table->Post();
    };
    // For n = 3 and k = 1 the pair is "iii" and "iWi". The narrow text is met first, so if the two
    // were confused the wide one would get the narrow width and the column would come out too
    // small. The loops make 325 such pairs.
    for (std::size_t n = 1; n <= 25; ++n)
        for (std::size_t k = 0; k < n; ++k) {
            const String narrow(n, 'i');
            String wide = narrow;
            wide[k] = 'W';
            Table->First();
            setRow(narrow);
            Table->Next();
            setRow(wide);
            Optimize(column);
            ASSERT_EQ(column->GetWidth(), TextWidth(column->GetFont(), wide) + 4)
                << n << " " << k;
        }

    // Every seventh record repeats 1 while the others bring a number not seen before. The only
    // seven-digit number is added after them and is not the last record, so a walk that stopped
    // measuring new values early would end with a four-digit width.
    for (Integer i = 1; i <= 3000; ++i)
        Table->AppendRecord({String("x"), String("c"), i % 7 == 0 ? 1 : i});
    Table->AppendRecord({String("x"), String("c"), 2000000});
    Table->AppendRecord({String("x"), String("c"), 1});
    column = Grid->GetFieldColumns("N");
    column->GetTitle()->SetCaption("T");
    Optimize(column);
    EXPECT_EQ(column->GetWidth(), TextWidth(column->GetFont(), "2000000") + 4);

    // Readings of a few digits, 500 distinct in turn, and a time; the
    // widest reading comes last.
    Table->First();
    // Covers only the texts added in this loop. The first two records still hold the 25-letter
    // texts of the last round above, and these have to be narrower for the final check to hold.
    Integer widest = 0;
    for (Integer i = 0; i < 1500; ++i) {
        // Odd records hold the time, even ones a reading: i = 2 gives 14 and "1.014". At i = 1498
        // the remainder is 486, and the added 500 makes it "1.986", a text no earlier record has.
        const String text = i % 2 ? String("2024-3-5  14:02:11")
                                  : Format("1.%.3d", {(i * 7) % 500 + (i == 1498 ? 500 : 0)});
        Table->AppendRecord({text, String("c"), 1});
        // The column is still the one over N here. Its font will do, as neither column is given a
        // font of its own in this test.
        widest = std::max(widest, TextWidth(column->GetFont(), text));
    }
    column = Column(0);
    column->GetTitle()->SetCaption("T");
    Optimize(column);
    EXPECT_EQ(column->GetWidth(), widest + 4);
}

// Without a selection only the column given is fitted, once.
TEST_F(ColumnWidths, OptimizeSelectedFitsTheGivenColumnWithoutSelection)
{
    OpenRows({"a rather long name for a column", "short"});
    Show();
    Column(0)->SetWidth(20);
    Column(1)->SetWidth(20);
    ASSERT_EQ(Grid->GetSelection()->GetSelectionType(), gstNon);
    Grid->OptimizeSelectedColsWidth(Column(0));
    Harness.ProcessMessages();
    // Only a lower bound: the text measured is the beginning of the longer name in the first
    // record.
    EXPECT_GT(Column(0)->GetWidth(), TextWidth(Grid->GetFont(), "a rather long name"));
    EXPECT_EQ(Column(1)->GetWidth(), 20);
}

// With selected columns, they are fitted along with the column given.
TEST_F(ColumnWidths, OptimizeSelectedFitsTheSelectedColumnsToo)
{
    OpenRows({"a rather long name for a column", "short"});
    // Added to the options in force, so that columns can be selected at all.
    Grid->SetOptions(Grid->GetOptions() + TDBGridOptions{dgMultiSelect});
    Show();
    for (Integer i = 0; i < 3; ++i)
        Column(i)->SetWidth(5);
    // The selected column and the one passed to the call are different on purpose: both must grow,
    // while the third, which is neither, keeps its 5 pixels.
    Grid->GetSelection()->GetColumns()->Select(Column(1), false);
    Grid->OptimizeSelectedColsWidth(Column(0));
    Harness.ProcessMessages();
    EXPECT_GT(Column(0)->GetWidth(), 5);
    EXPECT_GT(Column(1)->GetWidth(), 5);
    EXPECT_EQ(Column(2)->GetWidth(), 5);
}

TEST_F(ColumnWidths, OptimizeKeepsTheRecordAtItsRow)
{
    std::vector<std::string> names;
    for (int i = 0; i < 60; ++i)
        names.push_back("name " + std::to_string(i));
    Table->GetFieldDefs()->Add("NAME", ftString, 20);
    Table->Open();
    for (const std::string& n : names)
        Table->AppendRecord({String(n)});
    Grid->SetDataSource(Source);
    Show();
    Table->First();
    Table->MoveBy(30); // scrolled: the current record at the bottom row
    // Moves back inside the window without scrolling, so the record is neither in the top nor in
    // the bottom row. Restoring the record alone could then show it in another row, which is why
    // row and top row are compared as well.
    Table->MoveBy(-3);
    Harness.ProcessMessages();
    const Integer recNo = Table->GetRecNo(), row = Grid->GetRow(), top = Grid->GetTopRow();
    Optimize(Column(0));
    EXPECT_EQ(Table->GetRecNo(), recNo);
    EXPECT_EQ(Grid->GetRow(), row);
    EXPECT_EQ(Grid->GetTopRow(), top);
}

TEST_F(ColumnWidths, AWalkOverFewerRecordsThanTheWindowHoldsComesBack)
{
    OpenRows({"A", "B", "C"});
    Show();
    for (const char* name : {"A", "B", "C"}) {
        // Each record in turn is the starting point, so the way back is tried from the first, a
        // middle and the last record.
        Table->Locate("NAME", String(name), {});
        Optimize(Column(0));
        EXPECT_EQ(Table->FieldByName("NAME")->GetAsString(), name);
        // The walk runs to the end of the table; the end flag must not stay set, even when the
        // last record was the current one.
        EXPECT_FALSE(Table->GetEof());
    }
}

TEST_F(ColumnWidths, RestoringAViewWhoseRecordWasDeletedStaysWhereTheWalkEnded)
{
    OpenRows({"A", "B", "C"});
    Show();
    // The view is saved on a record that is then deleted, so the restore has nothing to go back
    // to.
    Grid->SaveBookmark();
    // Deleting makes a neighbouring record current, so the loop needs no moves of its own.
    while (!Table->IsEmpty())
        Table->Delete();
    // Gives the table a current record again. The failed restore has to leave it in place, without
    // an exception.
    Table->AppendRecord({String("D"), String("d"), 4});
    EXPECT_NO_THROW(Grid->RestoreBookmark());
    EXPECT_EQ(Table->FieldByName("NAME")->GetAsString(), "D");
}

TEST_F(ColumnWidths, TheMainButtonOfAnAlwaysShownColumnIsDrawn)
{
    OpenRows({"A", "B"});
    // A colour that stands out from the button, so that the strip can be told from the text part
    // by its pixels.
    Column(1)->SetColor(clYellow);
    Column(1)->SetAlwaysShowEditButton(true);
    Column(1)->SetWidth(90);
    Show();
    for (const bool flat : {false, true})
        for (const TColumnButtonStyleEh style : {cbsEllipsis, cbsUpDown, cbsDropDown, cbsNone}) {
            Grid->SetFlat(flat);
            Column(1)->SetButtonStyle(style);
            // Lets the change of look and style be painted before the picture is taken.
            Harness.ProcessMessages();
            auto shot = Shot();
            const TRect r = Cell(1, 1); // not the focused row
            const Integer w = Column(1)->EditButtonsWidth();
            // The buttons stand at the right edge of the cell, so the strip is its last w pixels.
            const TRect strip(r.Right - w, r.Top, r.Right, r.Bottom);
            const bool button = style != cbsNone;
            EXPECT_EQ(w > 0, button) << flat << " " << static_cast<int>(style);
            // No extra buttons were added, so with cbsNone the width is 0 and the strip is empty;
            // there is nothing to examine.
            if (!button)
                continue;
            EXPECT_GT(Inked(shot, strip, clYellow), strip.Width() * strip.Height() / 3)
                << flat << " " << static_cast<int>(style);
            // The text part keeps the column colour up to the strip.
            EXPECT_EQ(Px(shot, strip.Left - 2, r.Top + 2), ColorToRGB(clYellow))
                << flat << " " << static_cast<int>(style);
            // Only one of the eight combinations is written out as a picture.
            if (!flat && style == cbsDropDown)
                SavePicture("dbgrid-main-button.png");
        }
}

} // namespace
