// Cell painting: what the indicator, data cells, hidden duplicates, images,
// check boxes, row colours, the required mark and footers show, the order
// of the drawing events, and that rows read for painting are always left.

#include "PaintTestSupport.h"

#include "grid/DBGridEh/Resources.h"

#include <stdexcept>
#include <vector>

namespace {

class PaintCell : public TPaintFixture {
protected:
    // Whether image Index of List shows at (X, Y) over Back, as far as it
    // lies inside R.
    bool ShowsImage(const std::unique_ptr<TBitmap>& B, const TRect& R, Integer X, Integer Y,
                    TCustomImageList* List, Integer Index, TColor Back)
    {
        // The expected picture is drawn into a bitmap of its own over Back, then compared pixel by
        // pixel with the capture at (X, Y); pixels clipped away by R are skipped.
        const Integer w = List->GetWidth(), h = List->GetHeight();
        TBitmap ref;
        ref.SetWidth(w);
        ref.SetHeight(h);
        ref.GetCanvas()->GetBrush()->SetColor(Back);
        ref.GetCanvas()->FillRect(TRect(0, 0, w, h));
        List->Draw(ref.GetCanvas(), 0, 0, Index);
        Integer compared = 0;
        for (Integer y = 0; y < h; ++y)
            for (Integer x = 0; x < w; ++x) {
                if (X + x < R.Left || X + x >= R.Right || Y + y < R.Top || Y + y >= R.Bottom)
                    continue;
                ++compared;
                if (Px(B, X + x, Y + y) != ColorToRGB(ref.GetCanvas()->GetPixel(x, y)))
                    return false;
            }
        // An image lying wholly outside R compares no pixel and must not count as shown.
        return compared > 0;
    }
    TRect Cell(Integer DataCol, Integer DataRow)
    {
        // Turns data coordinates into grid coordinates by adding the indicator column and the
        // title row: Cell(0, 1) is grid cell (1, 2).
        return Grid->CellRect(DataCol + Grid->GetIndicatorOffset(),
                              DataRow + Grid->GetTitleOffset());
    }
};

} // namespace

TEST_F(PaintCell, ACellOfZeroWidthDrawsNothing)
{
    OpenRows({"A", "B"});
    Show();
    Integer params = 0, drawn = 0;
    // Both handlers are set after Show and no messages run afterwards, so the counts come only
    // from the direct DrawCell calls.
    Grid->OnGetCellParams = [&](TObject*, TColumnEh*, TFont*, TColor&, TGridDrawState) {
        ++params;
    };
    Grid->OnDrawColumnCell = [&](TObject*, const TRect&, Integer, TColumnEh*, TGridDrawState) {
        ++drawn;
    };
    const TRect r = Cell(0, 1);
    // Right equals Left, so the width is zero and neither event may fire. The same cell at its
    // full width then fires each event once, which proves the handlers work.
    Grid->DrawCell(1, 2, TRect(r.Left, r.Top, r.Left, r.Bottom), TGridDrawState{});
    EXPECT_EQ(params + drawn, 0);
    Grid->DrawCell(1, 2, r, TGridDrawState{});
    EXPECT_EQ(params, 1);
    EXPECT_EQ(drawn, 1);
}

TEST_F(PaintCell, TheIndicatorShowsTheDatasetState)
{
    OpenRows({"A", "B", "C"});
    Show();
    TCustomImageList* images = DBGridEhIndicators();
    struct Case {
        const char* Name;
        std::function<void()> Act;
        Integer Row, Image;
    };
    // The cases build on each other. Edit stays on row 0; insert first cancels that edit, moves to
    // the second record and opens a new row there, so its marker is expected in row 1.
    const Case cases[] = {
        {"browse", [] {}, 0, 0},
        {"edit", [this] { Table->Edit(); }, 0, 1},
        {"insert", [this] { Table->Cancel(); Table->Next(); Table->Insert(); }, 1, 2},
    };
    for (const Case& c : cases) {
        c.Act();
        Harness.ProcessMessages();
        auto shot = Shot();
        SavePicture((std::string("dbgrid-indicator-") + c.Name + ".png").c_str());
        // Inside the 3D frame, XFrameOffs 1 from the right, centred.
        TRect ind = Grid->CellRect(0, Grid->GetTitleOffset() + c.Row);
        InflateRect(&ind, -1, -1);
        const Integer x = ind.Right - images->GetWidth() - 1;
        const Integer y = (ind.Top + ind.Bottom - images->GetHeight()) / 2;
        // All three images are tried at the same place and just the expected one may match, so a
        // wrong marker fails as well as a missing one.
        for (Integer image = 0; image < 3; ++image)
            EXPECT_EQ(ShowsImage(shot, ind, x, y, images, image, Grid->GetFixedColor()),
                      image == c.Image)
                << c.Name << " " << image;
        // Row 2 is not current in any of the cases, so its indicator must be empty. The inset of 2
        // leaves out the cell's frame.
        const TRect other = Grid->CellRect(0, Grid->GetTitleOffset() + 2);
        EXPECT_EQ(Inked(shot, TRect(other.Left + 2, other.Top + 2, other.Right - 2, other.Bottom - 2),
                        Grid->GetFixedColor()),
                  0)
            << c.Name;
    }
    // The last case leaves an insert pending; it is dropped before the form is destroyed.
    Table->Cancel();
}

TEST_F(PaintCell, FooterIndicatorCellsShowNoRecordArrow)
{
    // Footer rows count from 0 like the data rows: footer 0 took the arrow
    // of a current first row, footer 1 that of a current second row.
    OpenRows({"A", "B", "C"});
    Grid->SetFooterRowCount(2);
    Show();
    struct Case {
        const char* Name;
        std::function<void()> Act;
    };
    // The cases run in order on one table, so the third returns to the first row before it starts
    // editing.
    const Case cases[] = {
        {"first row current", [] {}},
        {"second row current", [this] { Table->Next(); }},
        {"first row in edit", [this] { Table->First(); Table->Edit(); }},
    };
    for (const Case& c : cases) {
        c.Act();
        Harness.ProcessMessages();
        auto shot = Shot();
        for (Integer footer = 0; footer < 2; ++footer) {
            // Footer rows are addressed after the regular ones: footer 0 is row RowCount, footer 1
            // is RowCount + 1.
            TRect r = Grid->CellRect(0, Grid->GetRowCount() + footer);
            // Inked returns 0 for an empty rectangle, so without this check a footer that is not
            // laid out would pass unnoticed.
            ASSERT_GT(r.Bottom, r.Top) << c.Name;
            InflateRect(&r, -2, -2);
            EXPECT_EQ(Inked(shot, r, Grid->GetFixedColor()), 0) << c.Name << " footer " << footer;
        }
    }
    Table->Cancel();
}

TEST_F(PaintCell, HiddenDuplicatesShowTheTextOnceAndMergeTheirLine)
{
    OpenRows({"A", "A", "B"});
    Column(0)->SetHideDuplicates(true);
    Table->Last(); // keep the focus and highlight off the rows looked at
    Show();
    auto shot = Shot();
    const TColor back = Column(0)->GetColor();
    const TRect r0 = Cell(0, 0), r1 = Cell(0, 1), r2 = Cell(0, 2);
    EXPECT_GT(Inked(shot, r0, back), 0);
    EXPECT_EQ(Inked(shot, r1, back), 0) << "the repeated A";
    const Integer mid = (r0.Left + r0.Right) / 2;
    // The line colour is sampled under the first row of column 1, which does not hide duplicates.
    // Bottom lies just outside the cell, on the line itself.
    const COLORREF line = Px(shot, (Cell(1, 0).Left + Cell(1, 0).Right) / 2, r0.Bottom);
    // If the line had the cell colour, the merged and unmerged checks below could not be told
    // apart.
    EXPECT_NE(line, ColorToRGB(back));
    EXPECT_EQ(Px(shot, mid, r0.Bottom), ColorToRGB(back)) << "merged line";
    // Row 1 repeats the A above it but is followed by B, so the line under it has to stay.
    EXPECT_EQ(Px(shot, mid, r1.Bottom), line) << "A over B keeps its line";
    EXPECT_GT(Inked(shot, r2, back), 0);
}

TEST_F(PaintCell, TheLastBufferedRowMergesWithNothing)
{
    // The low form and grid leave room for only some of the fifteen records, so the last buffered
    // row has a next record that is not in the buffer.
    Form->SetHeight(150);
    Grid->SetHeight(130);
    OpenRows({"A", "A", "A", "A", "A", "A", "A", "A", "A", "A", "A", "A", "A", "A", "A"});
    Column(0)->SetHideDuplicates(true);
    Show();
    const Integer buffered = Grid->GetDataLink()->GetRecordCount();
    // Without a record beyond the buffer the test would look at the end of the table instead of
    // the end of the buffer.
    ASSERT_LT(buffered, Table->GetRecordCount());
    const TRect last = Cell(0, buffered - 1);
    // The line under the last row must lie inside the client area to be visible in the capture.
    ASSERT_LT(last.Bottom, Grid->GetClientHeight());
    auto shot = Shot();
    const COLORREF line = Px(shot, (Cell(1, 0).Left + Cell(1, 0).Right) / 2, last.Bottom);
    // The next record is also an A, yet the line below the last buffered row stays. The line above
    // that row merges, which shows that hiding duplicates is active.
    EXPECT_EQ(Px(shot, (last.Left + last.Right) / 2, last.Bottom), line);
    EXPECT_EQ(Px(shot, (last.Left + last.Right) / 2, last.Top - 1),
              ColorToRGB(Column(0)->GetColor()));
}

TEST_F(PaintCell, ImageStripKeepsTheColumnColourOnAHighlightedRow)
{
    TCustomImageList images(nullptr, 16, 16);
    TBitmap bmp;
    bmp.SetWidth(16);
    bmp.SetHeight(16);
    for (TColor colour : {clBlue, clRed}) { // N = 1 shows image 1
        bmp.GetCanvas()->GetBrush()->SetColor(colour);
        bmp.GetCanvas()->FillRect(TRect(0, 0, 16, 16));
        images.Add(&bmp, nullptr);
    }
    OpenRows({"A", "B"});
    Column(2)->SetImageList(&images);
    Column(2)->SetShowImageAndText(true);
    Column(2)->SetColor(clYellow);
    // Focus goes to the image column so that its first cell is painted highlighted.
    Grid->SetCol(Grid->GetIndicatorOffset() + 2);
    Show();
    auto shot = Shot();
    SavePicture("dbgrid-image-strip.png");
    const TRect r = Cell(2, 0); // the focused cell: highlighted
    // Three samples in one cell: the strip beside the image keeps the column's yellow, the image
    // itself is red, and 30 pixels in, past the 16-pixel image, the highlight begins.
    EXPECT_EQ(Px(shot, r.Left + 1, r.Bottom - 2), ColorToRGB(clYellow));
    EXPECT_EQ(Px(shot, r.Left + 4, (r.Top + r.Bottom) / 2), ColorToRGB(clRed));
    EXPECT_EQ(Px(shot, r.Left + 30, r.Bottom - 3), ColorToRGB(clHighlight));
}

TEST_F(PaintCell, ACheckBoxInANarrowCellSpansTheCell)
{
    OpenRows({"A", "B"});
    Column(2)->SetCheckboxes(true);
    // Moves the current row to the second record, so the highlight does not colour the first row,
    // which is measured.
    Table->Last();
    Show();
    const TColor back = Column(2)->GetColor();
    struct Case {
        Integer Width;
        bool EdgeInked;
    };
    // At 60 pixels the box stands clear of both sides. At four less than the default box width
    // there is no margin left, so the box must reach a side.
    for (const Case c : {Case{60, false}, Case{Integer(DefaultCheckBoxWidth) - 4, true}}) {
        Column(2)->SetWidth(c.Width);
        Harness.ProcessMessages();
        auto shot = Shot();
        const TRect r = Cell(2, 0);
        // Looks at the outermost pixel on each side at half height, where a box filling the cell
        // has its vertical borders.
        const bool edge = Px(shot, r.Left, (r.Top + r.Bottom) / 2) != ColorToRGB(back) ||
                          Px(shot, r.Right - 1, (r.Top + r.Bottom) / 2) != ColorToRGB(back);
        EXPECT_EQ(edge, c.EdgeInked) << c.Width;
        EXPECT_GT(Inked(shot, r, back), 0) << c.Width;
    }
}

TEST_F(PaintCell, EvenAndOddRowsFollowTheRecordNumber)
{
    OpenRows({"A", "B", "C", "D"});
    Grid->SetEvenRowColor(clYellow);
    Grid->SetOddRowColor(clAqua);
    Show();
    auto shot = Shot();
    // Colours follow the record number counted from 1: records 1 and 3 are odd and aqua, 2 and 4
    // are even and yellow.
    const TColor expected[] = {clAqua, clYellow, clAqua, clYellow};
    for (Integer row = 0; row < 4; ++row) {
        const TRect r = Cell(1, row);
        // Sampled near the bottom right corner, away from the short text.
        EXPECT_EQ(Px(shot, r.Right - 3, r.Bottom - 3), ColorToRGB(expected[row])) << row;
    }
    // Painting the other rows must leave the data link on the row that was active before.
    EXPECT_EQ(Grid->GetDataLink()->GetActiveRecord(), 0);
}

TEST_F(PaintCell, RequiredNullFieldsAreMarkedWhileInserting)
{
    OpenRows({"A"});
    Table->FieldByName("NAME")->SetRequired(true);
    Column(0)->SetHighlightRequired(true);
    Show();
    auto redOnBottom = [&] {
        auto shot = Shot();
        // The row is looked up on each call, because Append makes another row the active one.
        const TRect r = Cell(0, Grid->GetDataLink()->GetActiveRecord());
        Integer red = 0;
        // Counts red in the lowest three pixel rows across the whole cell, where the mark is
        // drawn.
        for (Integer x = r.Left; x < r.Right; ++x)
            for (Integer y = r.Bottom - 3; y < r.Bottom; ++y)
                red += Px(shot, x, y) == ColorToRGB(clRed);
        return red;
    };
    // The existing record has a NAME and is only being browsed, so there is no mark yet.
    EXPECT_EQ(redOnBottom(), 0);
    Table->Append();
    Harness.ProcessMessages();
    EXPECT_GT(redOnBottom(), 3);
    bool asked = false;
    // Set only after the mark has been seen, so its absence below is the handler's doing; asked
    // confirms that the handler was really consulted.
    Column(0)->OnCheckDrawRequiredState = [&](TObject*, const String&, bool& Draw) {
        asked = true;
        Draw = false;
    };
    Grid->Invalidate();
    EXPECT_EQ(redOnBottom(), 0);
    EXPECT_TRUE(asked);
    Table->Cancel();
}

TEST_F(PaintCell, DrawingEventsAndTheirOrder)
{
    OpenRows({"A", "B"});
    Grid->SetFooterRowCount(1);
    std::vector<std::string> calls;
    Grid->OnGetCellParams = [&](TObject*, TColumnEh* C, TFont*, TColor&, TGridDrawState) {
        // Only column 0 is recorded, because the column event below is attached to that column
        // alone and the two must pair up.
        if (C->GetIndex() == 0)
            calls.push_back("grid");
    };
    Column(0)->OnGetCellParams = [&](TObject*, bool, TColCellParamsEh*) {
        calls.push_back("column");
    };
    Integer dataCells = 0, footers = 0;
    Grid->OnDrawDataCell = [&](TObject*, const TRect&, TField*, TGridDrawState) { ++dataCells; };
    Grid->OnDrawFooterCell = [&](TObject*, Integer, Integer, TColumnEh*, const TRect&,
                                 TGridDrawState) { ++footers; };
    Show();
    // The two entries read next must exist, so the test stops here if they do not.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "grid");
    EXPECT_EQ(calls[1], "column");
    EXPECT_GT(dataCells, 0);
    // One footer row over the three columns NAME, CODE and N gives three events in a single paint.
    EXPECT_EQ(footers, 3);

    Grid->SetDefaultDrawing(false);
    // Starts the count afresh, so the three footers expected below come from the repaint without
    // default drawing.
    footers = 0;
    Grid->Invalidate();
    Harness.ProcessMessages();
    EXPECT_EQ(footers, 3) << "footer event without default drawing";

    // Adding a column by hand changes the column state to customized, and in that state
    // OnDrawDataCell is no longer called.
    Grid->GetColumns()->Add()->SetFieldName("NAME"); // customized columns
    Harness.ProcessMessages();
    ASSERT_EQ(Grid->GetColumns()->GetState(), csCustomized);
    // Reset after the messages have run, so that painting caused by the new column is not counted.
    dataCells = 0;
    Grid->Invalidate();
    Harness.ProcessMessages();
    EXPECT_EQ(dataCells, 0);
}

TEST_F(PaintCell, ARowReadForPaintingIsLeftWhenAHandlerRaises)
{
    OpenRows({"A", "B", "C"});
    Column(0)->SetHideDuplicates(true);
    Show();
    // Set after Show, so only the direct DrawCell calls meet the exception. It is removed at the
    // end, before any ordinary paint can run into it.
    Grid->OnGetCellParams = [](TObject*, TColumnEh*, TFont*, TColor&, TGridDrawState) {
        throw std::runtime_error("handler");
    };
    // Record 0 is active, so drawing rows 1 and 2 has to move the data link. It must be back at 0
    // after each throw, otherwise later reads would use the wrong record.
    for (Integer row : {0, 1, 2}) {
        EXPECT_THROW(Grid->DrawCell(1, Grid->GetTitleOffset() + row, Cell(0, row), {}),
                     std::runtime_error);
        EXPECT_EQ(Grid->GetDataLink()->GetActiveRecord(), 0) << row;
    }
    Grid->OnGetCellParams = nullptr;
}

TEST_F(PaintCell, FieldColumnsAreFoundByNameCaseInsensitively)
{
    OpenRows({"A"});
    // The field is called CODE, so the lower-case name finds it only if case is ignored.
    EXPECT_EQ(Grid->GetFieldColumns("code"), Column(1));
    try {
        Grid->GetFieldColumns("Missing");
        FAIL() << "no error";
    } catch (const Exception& E) {
        EXPECT_EQ(E.GetMessage(), "Field name 'Missing' not found");
    }
}

TEST_F(PaintCell, RightToLeftTextAndButtonsAreMirrored)
{
    OpenRows({"A", "B"});
    Grid->SetBiDiMode(bdRightToLeft);
    Column(1)->SetColor(clYellow);
    // Logical left half of row 1's CODE cell: a check box; screen: its right.
    Grid->OnDrawColumnCell = [&](TObject*, const TRect& R, Integer DataCol, TColumnEh*,
                                 TGridDrawState) {
        // Comparing the top with that of Cell(1, 1) limits the box to one row. The box is placed
        // at the logical left of R; the mirroring of the canvas brings it to the right on screen.
        if (DataCol == 1 && R.Top == Cell(1, 1).Top)
            Grid->PaintButtonControl(Grid->GetCanvas()->GetHandle(),
                                     TRect(R.Left, R.Top, R.Left + 14, R.Top + 14), clYellow,
                                     bcsCheckboxEh, 0, false, false, true, cbChecked);
    };
    Show();
    auto shot = Shot();
    SavePicture("dbgrid-right-to-left.png");
    // CellRect answers in screen (mirrored) coordinates of the client area,
    // which starts right of the vertical bar.
    const Integer bar = shot->GetWidth() - Grid->GetClientWidth();
    TRect name = Cell(0, 1), code = Cell(1, 1);
    OffsetRect(&name, bar, 0);
    OffsetRect(&code, bar, 0);
    // NAME is the first column, so in a mirrored grid it must lie to the right of CODE. The checks
    // below depend on that layout.
    ASSERT_GT(name.Left, code.Left);
    const Integer nameMid = (name.Left + name.Right) / 2, codeMid = (code.Left + code.Right) / 2;
    const TColor white = Column(0)->GetColor();
    // The text of NAME has to lie wholly in the right half of its cell, with the left half blank.
    EXPECT_GT(Inked(shot, TRect(nameMid, name.Top, name.Right, name.Bottom), white), 0);
    EXPECT_EQ(Inked(shot, TRect(name.Left, name.Top, nameMid, name.Bottom), white), 0);
    // The box was drawn 14 pixels wide from the logical left, so it is looked for in the last 14
    // pixels on the right.
    EXPECT_GT(Inked(shot, TRect(code.Right - 14, code.Top, code.Right, code.Top + 14), clYellow),
              20);
    EXPECT_EQ(Px(shot, codeMid - 10, code.Top + 4), ColorToRGB(clYellow));
}
