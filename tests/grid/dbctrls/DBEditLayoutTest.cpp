// The edit's button strip, text and image areas, its height, the text it
// paints itself, the required mark and the drop-down button's clicks.

#include "DBCtrlsTestSupport.h"

#include "platform/graphics/ImgList.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// An edit whose drop-down only records opening and closing.
class TDropProbeEdit : public TDBEditEh {
public:
    using TDBEditEh::TDBEditEh;
    Integer Drops = 0;
    Integer Closes = 0;
    void DropDown() override
    {
        // The inherited method runs first; then the edit is marked as dropped down although no
        // list window exists, which is enough for the button to treat the next click as a closing
        // one.
        TDBEditEh::DropDown();
        ++Drops;
        SetDroppedDown(true);
    }
    void CloseUp(bool Accept) override
    {
        // Mirrors DropDown: the inherited call, the count, then the dropped-down mark is cleared.
        TDBEditEh::CloseUp(Accept);
        ++Closes;
        SetDroppedDown(false);
    }
};

class TDBEditLayoutTest : public TDBCtrlsFixture {
protected:
    void SetUp() override
    {
        TDBCtrlsFixture::SetUp();
        Edit = new TDropProbeEdit(Form);
        Edit->SetParent(Form);
        // Without auto-sizing the height stays at the given 17, and without a border the client
        // area is the full 200 x 17, so expected rectangles can be written as plain numbers.
        Edit->SetAutoSize(false);
        Edit->SetBorderStyle(bsNone);
        Edit->SetBounds(10, 10, 200, 17);
    }
    // Index 0 is the main button; the extra ones follow in the order they were added.
    TRect BoundsOf(Integer Index)
    {
        return Edit->GetButtonControls()[static_cast<std::size_t>(Index)]
            .EditButtonControl->GetBoundsRect();
    }
    // Reads from Picture, so a capture must be stored there first.
    TColor Pixel(Integer X, Integer Y) { return Picture->GetCanvas()->GetPixel(X, Y); }
    // Columns with text-coloured pixels between rows Top and Bottom.
    std::pair<Integer, Integer> InkColumns(Integer Top, Integer Bottom)
    {
        // Both stay -1 when no column has ink, which callers check before using the range.
        Integer first = -1, last = -1;
        for (Integer x = 0; x < Picture->GetWidth(); ++x)
            for (Integer y = Top; y < Bottom; ++y)
                if (ColorToRGB(Pixel(x, y)) == 0) {
                    // Columns are scanned from left to right: the first hit fixes the left end,
                    // each later one moves the right end, and one black pixel settles a column.
                    if (first < 0)
                        first = x;
                    last = x;
                    break;
                }
        return {first, last};
    }

    TDropProbeEdit* Edit = nullptr;
    std::unique_ptr<TBitmap> Picture;
};

} // namespace

TEST_F(TDBEditLayoutTest, StripWidthAndButtonHeights)
{
    ShowForm();
    EXPECT_EQ(Edit->GetButtonWidth(), 0) << "no visible button";
    // With no button the text area still ends one pixel short of the client width, at 199.
    EXPECT_EQ(Edit->EditRect(), Rect(0, 0, 199, 17));

    Edit->GetEditButton()->SetVisible(true);
    Edit->GetEditButton()->SetWidth(17);
    EXPECT_EQ(Edit->GetButtonWidth(), 17);
    // The strip is 17 wide, so it starts at 200 - 17 = 183. The limit for filling the height is
    // one and a half times the width.
    EXPECT_EQ(BoundsOf(0), Rect(183, 0, 200, 17)) << "17 <= 25.5 rounded to even (26)";

    Edit->SetHeight(60);
    Harness.ProcessMessages();
    EXPECT_EQ(BoundsOf(0), Rect(183, 0, 200, DefaultEditButtonHeight(17, false)))
        << "taller than 26: the default height, at the top";
}

TEST_F(TDBEditLayoutTest, ExtraButtonsOrderOutwardAndMirror)
{
    Edit->GetEditButton()->SetVisible(true);
    // The widths all differ, so a mixed-up order would show; with the main button's 15 the strip
    // is 11 + 13 + 15 = 39 wide.
    for (Integer w : {11, 13}) {
        TEditButtonEh* b = Edit->GetEditButtons()->Add();
        b->SetVisible(true);
        b->SetWidth(w);
    }
    Edit->GetEditButton()->SetWidth(15);
    ShowForm();
    EXPECT_EQ(BoundsOf(2).Right, 200) << "the last one at the edge";
    EXPECT_EQ(BoundsOf(1).Right, BoundsOf(2).Left);
    EXPECT_EQ(BoundsOf(0).Right, BoundsOf(1).Left) << "the main button innermost";
    EXPECT_EQ(Edit->GetButtonWidth(), 39);

    Edit->SetBiDiMode(bdRightToLeft);
    Harness.ProcessMessages();
    Edit->SetWidth(201);
    Harness.ProcessMessages();
    // Mirrored, the strip counts from the left edge, so the expected positions do not depend on
    // the edit's new width of 201.
    EXPECT_EQ(BoundsOf(2).Left, 0);
    EXPECT_EQ(BoundsOf(1).Left, BoundsOf(2).Right);
    EXPECT_EQ(BoundsOf(0).Left, BoundsOf(1).Right);
    EXPECT_EQ(Edit->ButtonRect(), Rect(0, 0, 39, 17));

    Edit->SetFlat(true);
    Harness.ProcessMessages();
    const TEditButtonControlLineRec& main = Edit->GetButtonControls()[0];
    EXPECT_TRUE(main.ButtonLine->GetVisible()) << "flat: a separator on the inner side";
    // The strip is on the left now, so the inner side is the main button's right edge.
    EXPECT_EQ(main.ButtonLine->GetLeft(), main.EditButtonControl->GetBoundsRect().Right);
}

TEST_F(TDBEditLayoutTest, RightAlignedTextIsPaintedFlushRightUntilFocused)
{
    // A second edit to hold the focus: unfocused, the edit paints its own text, and that painting
    // is what is measured first.
    auto* other = new TDBEditEh(Form);
    other->SetParent(Form);
    other->SetBounds(10, 100, 100, 21);
    Edit->SetAlignment(taRightJustify);
    Edit->SetText("iii");
    ShowForm();
    other->SetFocus();
    Harness.ProcessMessages();
    Picture = Harness.Capture(Edit);
    Integer mx = 0;
    // The low word is the left margin; the same distance is expected between the text and the
    // right end of the text area.
    mx = LOWORD(static_cast<DWORD>(SendMessage(Edit->GetHandle(), EM_GETMARGINS, 0, 0)));
    auto [first, last] = InkColumns(0, 17);
    ASSERT_GE(first, 0);
    EXPECT_GT(first, 150);
    EXPECT_LE(last, Edit->EditRect().Right - mx);
    // Three pixels of slack allow for the blank space a glyph may have on its right side.
    EXPECT_GE(last, Edit->EditRect().Right - mx - 3);
    Edit->SetFocus();
    Harness.ProcessMessages();
    Picture = Harness.Capture(Edit);
    std::tie(first, last) = InkColumns(0, 17);
    EXPECT_LT(first, 20) << "focused: the window types left-aligned";
}

TEST_F(TDBEditLayoutTest, RequiredMarkOnlyWhileInserting)
{
    MakeTable();
    F("Name")->SetRequired(true);
    Edit->SetHighlightRequired(true);
    Edit->SetDataSource(Source);
    Edit->SetDataField("Name");
    ShowForm();
    // Counts red pixels in row 16, the last of the edit's 17 rows, in a new capture each time.
    auto redOnBottom = [&] {
        Picture = Harness.Capture(Edit);
        Integer red = 0;
        for (Integer x = 0; x < Picture->GetWidth(); ++x)
            red += ColorToRGB(Pixel(x, 16)) == clRed;
        return red;
    };
    EXPECT_EQ(redOnBottom(), 0) << "browsing";
    // Appending puts the dataset into insert state, the only one of the states tried here that
    // shows the mark.
    Table->Append();
    Harness.ProcessMessages();
    const Integer red = redOnBottom();
    // A solid line would give about 200 red pixels; the bounds of 50 and 150 accept a dotted one
    // without fixing its exact pattern.
    EXPECT_GT(red, 50);
    EXPECT_LT(red, 150) << "dotted, not solid";
    Table->Cancel();
    Harness.ProcessMessages();
    EXPECT_EQ(redOnBottom(), 0);
}

TEST_F(TDBEditLayoutTest, ImageHeightGrowsTheAutoSizedEdit)
{
    Edit->SetBorderStyle(bsSingle);
    Edit->GetFont()->SetHeight(-13);
    Edit->SetAutoSize(true);
    ShowForm();
    // The height the font alone asks for, kept as the value to come back to.
    const Integer fontOnly = Edit->GetHeight();
    auto* images = new TCustomImageList(Form, 16, 24);
    Edit->SetImages(images);
    Harness.ProcessMessages();
    // Makes sure the image is the taller of the two; otherwise the growth checked next would prove
    // nothing.
    EXPECT_LT(fontOnly, 24 + 8);
    EXPECT_EQ(Edit->GetHeight(), 24 + 8 * GetSystemMetrics(SM_CYBORDER))
        << "the image's height plus the 3D border allowance";
    Edit->GetEditImage()->SetUseImageHeight(false);
    Harness.ProcessMessages();
    EXPECT_EQ(Edit->GetHeight(), fontOnly);
}

TEST_F(TDBEditLayoutTest, TheClickThatOpenedTheDropDownDoesNotCloseIt)
{
    Edit->GetEditButton()->SetVisible(true);
    ShowForm();
    TEditButtonControlEh* button = Edit->GetButtonControls()[0].EditButtonControl;
    // A full press and release on the closed edit: the press opens it, and the release must not
    // count as a request to close.
    Harness.Click(button, {3, 3});
    EXPECT_EQ(Edit->Drops, 1);
    EXPECT_EQ(Edit->Closes, 0);
    EXPECT_TRUE(Edit->GetDroppedDown());
    // The pause keeps the second click apart from the first, so it is a new click and closes the
    // drop-down.
    Harness.Advance(1000);
    Harness.Click(button, {3, 3});
    EXPECT_EQ(Edit->Closes, 1);
    EXPECT_FALSE(Edit->GetDroppedDown());
}

// A 9x9 glyph (white corners, a red 7x7 square) shows whole on its button,
// flat or not, at the strip's outer edge.
TEST_F(TDBEditLayoutTest, GlyphButtonShowsItsWholeGlyph)
{
    // The border makes the client area narrower than the 220 set here, so the outer edge is
    // compared with the client width.
    Edit->SetBorderStyle(bsSingle);
    Edit->SetBounds(10, 10, 220, 21);
    Edit->GetEditButton()->SetVisible(true);
    TEditButtonEh* glyph = Edit->GetEditButtons()->Add();
    glyph->SetStyle(ebsGlyphEh);
    glyph->SetVisible(true);
    glyph->SetWidth(16);
    TBitmap mark;
    mark.SetWidth(9);
    mark.SetHeight(9);
    mark.GetCanvas()->GetBrush()->SetColor(clWhite);
    mark.GetCanvas()->FillRect(Rect(0, 0, 9, 9));
    mark.GetCanvas()->GetBrush()->SetColor(clRed);
    // Right and bottom are exclusive, so columns and rows 1 to 7 turn red and a one-pixel white
    // frame remains.
    mark.GetCanvas()->FillRect(Rect(1, 1, 8, 8));
    glyph->SetGlyph(&mark);
    ShowForm();
    for (bool flat : {false, true}) {
        Edit->SetFlat(flat);
        Harness.ProcessMessages();
        // Index 1 is the glyph button, which lies outside the main one and so ends at the strip's
        // outer edge.
        const TRect r = BoundsOf(1);
        EXPECT_EQ(r.Right, Edit->GetClientWidth()) << "flat " << flat;
        Picture = Harness.Capture(Edit->GetButtonControls()[1].EditButtonControl);
        // Starting values beyond any column, so the first red pixel sets both ends.
        Integer red = 0, left = INT_MAX, right = -1;
        for (Integer x = 0; x < Picture->GetWidth(); ++x)
            for (Integer y = 0; y < Picture->GetHeight(); ++y)
                if (ColorToRGB(Pixel(x, y)) == ColorToRGB(clRed)) {
                    ++red;
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        // 7 x 7 = 49 red pixels rule out clipping and scaling, and the width of 7 rules out the
        // same number spread over another shape.
        EXPECT_EQ(red, 49) << "flat " << flat;
        EXPECT_EQ(right - left + 1, 7) << "flat " << flat;
    }
}
