// Title cells: sort markers and their index in narrow titles, the button
// event's two calls, the pressed look, and parent titles over several
// columns.

#include "PaintTestSupport.h"

#include <climits>

namespace {

// These tests paint the grid and look for exact colours inside a title's rectangle: grey stands
// for the sort marker, black for the sort index or the caption. Anything else in those colours
// would spoil the counts, so SetUp takes the 3D frame away and some tests hide the caption. Title
// gives the rectangle, Count and InkOrigin examine a shot of it. Changes to columns or options
// come before the shot, with messages processed or the grid invalidated in between.
class TitlePaint : public TPaintFixture {
protected:
    void SetUp() override
    {
        TPaintFixture::SetUp();
        OpenRows({"A", "B"});
        // No 3D frame: its grey would read as a marker.
        Grid->SetOptionsEh(Grid->GetOptionsEh() - TDBGridEhOptions{dghFixed3D});
    }
    // Row 0 is the title row, and the data columns start at grid column 1.
    TRect Title(Integer DataCol) { return Grid->CellRect(DataCol + 1, 0); }
    Integer Count(const std::unique_ptr<TBitmap>& B, const TRect& R, COLORREF Colour)
    {
        Integer n = 0;
        for (Integer y = R.Top; y < R.Bottom; ++y)
            for (Integer x = R.Left; x < R.Right; ++x)
                n += Px(B, x, y) == Colour;
        return n;
    }
    // Leftmost and topmost black pixel of R.
    TPoint InkOrigin(const std::unique_ptr<TBitmap>& B, const TRect& R)
    {
        // Both values stay INT_MAX when the rectangle holds no black. They are minimised
        // separately, so the point itself need not be a black pixel.
        TPoint p{INT_MAX, INT_MAX};
        for (Integer y = R.Top; y < R.Bottom; ++y)
            for (Integer x = R.Left; x < R.Right; ++x)
                if (Px(B, x, y) == ColorToRGB(clBlack)) {
                    p.X = std::min(p.X, x);
                    p.Y = std::min(p.Y, y);
                }
        return p;
    }
    const COLORREF Grey = RGB(128, 128, 128);
};

} // namespace

TEST(TitleColours, BrightenColorAddsAFractionOfEachChannel)
{
    // A divisor of 8 adds an eighth of each channel, rounded down: 200 + 25, 100 + 12 and 16 + 2.
    // White would pass 255 and stays there.
    EXPECT_EQ(ColorToRGB(BrightenColor(static_cast<TColor>(RGB(200, 100, 16)), 8)),
              RGB(225, 112, 18));
    EXPECT_EQ(ColorToRGB(BrightenColor(clWhite, 8)), RGB(255, 255, 255));
    EXPECT_EQ(ColorToRGB(BrightenColor(clBtnFace, 1)), ColorToRGB(BrightenColor(ColorToRGB(clBtnFace), 1)));
}

TEST_F(TitlePaint, NarrowTitlesDropTheMarkerThenTheIndex)
{
    TCustomImageList images(nullptr, 16, 16);
    TBitmap bmp;
    bmp.SetWidth(16);
    bmp.SetHeight(16);
    // Blue is neither the grey nor the black that is counted, so the image itself adds nothing to
    // either count.
    bmp.GetCanvas()->GetBrush()->SetColor(clBlue);
    bmp.GetCanvas()->FillRect(TRect(0, 0, 16, 16));
    images.Add(&bmp, nullptr);
    Grid->SetTitleImages(&images);
    Grid->SetOptionsEh(Grid->GetOptionsEh() + TDBGridEhOptions{dghMultiSortMarking});
    for (Integer i : {0, 1}) {
        Column(i)->GetTitle()->SetImageIndex(0); // no caption text
        Column(i)->GetTitle()->SetSortMarker(smDownEh);
        // Two marked columns are needed here, since a single one shows no index.
        Column(i)->GetTitle()->SetSortIndex(i + 1);
    }
    Grid->SetSortMarkedColumns();
    Show();
    struct Case {
        Integer Width;
        bool Marker, Index;
    };
    // The marker is the first to go: at 26 pixels only the index is left, at 10 neither is.
    for (const Case c : {Case{70, true, true}, Case{26, false, true}, Case{10, false, false}}) {
        Column(0)->SetWidth(c.Width);
        Harness.ProcessMessages();
        auto shot = Shot();
        SavePicture(("dbgrid-title-marker-" + std::to_string(c.Width) + ".png").c_str());
        EXPECT_EQ(Count(shot, Title(0), Grey) > 0, c.Marker) << c.Width;
        EXPECT_EQ(Count(shot, Title(0), ColorToRGB(clBlack)) > 0, c.Index) << c.Width;
    }
    // One sort-marked column shows no index.
    Column(1)->GetTitle()->SetSortMarker(smNoneEh);
    Column(1)->GetTitle()->SetSortIndex(0);
    // Collects the marked columns again after the second one was cleared, so that the first counts
    // as the only one.
    Grid->SetSortMarkedColumns();
    Column(0)->SetWidth(70);
    Harness.ProcessMessages();
    auto shot = Shot();
    EXPECT_GT(Count(shot, Title(0), Grey), 0);
    EXPECT_EQ(Count(shot, Title(0), ColorToRGB(clBlack)), 0);
    // images is a local and the grid outlives this function, so the grid must let go of it first.
    Grid->SetTitleImages(nullptr);
}

TEST_F(TitlePaint, TheButtonEventFiresTwiceAndOnlyTheFirstCallPaints)
{
    Column(0)->GetTitle()->SetSortMarker(smDownEh);
    Column(0)->GetTitle()->SetSortIndex(1);
    Grid->SetSortMarkedColumns();
    struct Case {
        bool InFirstCall;
        bool Red, Marker;
    };
    for (const Case c : {Case{true, true, false}, Case{false, false, true}}) {
        Integer calls = 0;
        Grid->OnGetBtnParams = [&](TObject*, TColumnEh* Col, TFont*, TColor& Background,
                                   TSortMarkerEh& Marker, bool) {
            // Counting only the first column keeps odd and even apart: an odd count is the first
            // call of a paint, an even one the second.
            if (Col->GetIndex() != 0)
                return;
            ++calls;
            // The same changes are made in one of the two calls only. Made in the first, the title
            // turns red and loses its marker; made in the second, neither shows in the shot.
            if ((calls % 2 == 1) == c.InFirstCall) {
                Background = clRed;
                Marker = smNoneEh;
            }
        };
        Show();
        Grid->Invalidate();
        auto shot = Shot();
        // However many paints took place, each made both calls, so the total is even.
        EXPECT_EQ(calls % 2, 0);
        EXPECT_GE(calls, 2);
        const TRect r = Title(0);
        EXPECT_EQ(Px(shot, r.Left + 1, r.Bottom - 2) == ColorToRGB(clRed), c.Red);
        EXPECT_EQ(Count(shot, r, Grey) > 0, c.Marker);
    }
    // The handler refers to locals of the loop above, so it must be gone before the grid can paint
    // again.
    Grid->OnGetBtnParams = nullptr;
}

TEST_F(TitlePaint, APressedTitleShiftsItsCaption)
{
    Column(0)->GetTitle()->SetCaption("W");
    Show();
    struct Case {
        Integer TitleLines;
        Integer Shift;
    };
    for (const Case c : {Case{0, 1}, Case{2, 2}}) {
        Grid->SetTitleLines(c.TitleLines);
        // The first shot needs the title released, since the previous round left it pressed. Grid
        // column 1 is data column 0.
        Grid->PressTitle(1, false);
        Harness.ProcessMessages();
        Grid->Invalidate();
        const TPoint up = InkOrigin(Shot(), Title(0));
        Grid->PressTitle(1, true);
        Grid->Invalidate();
        const TPoint down = InkOrigin(Shot(), Title(0));
        // Both shots have the same title height, so the difference is the shift alone: one pixel
        // with no title lines set, two with two lines.
        EXPECT_EQ(down.X - up.X, c.Shift) << c.TitleLines;
        if (c.TitleLines == 0) {
            EXPECT_EQ(down.Y - up.Y, 1);
        }
    }
    Grid->PressTitle(-1, false);
}

TEST_F(TitlePaint, AParentTitleIsCentredOverItsColumns)
{
    // Puts back the frame that SetUp removed, because the last checks read its pixels.
    Grid->SetOptionsEh(Grid->GetOptionsEh() + TDBGridEhOptions{dghFixed3D});
    for (Integer i = 0; i < 3; ++i) {
        // The bar separates the levels of a caption: "Group|x", "Group|y" and "Group|z" share the
        // parent "Group", which then spans all three columns.
        Column(i)->GetTitle()->SetCaption(String("Group|") + String(1, Char('x' + i)));
        Column(i)->SetWidth(60);
    }
    Grid->SetUseMultiTitle(true);
    Show();
    auto shot = Shot();
    SavePicture("dbgrid-parent-title.png");
    const TRect a = Title(0), c = Title(2);
    THeadTreeNode* leaf = Grid->GetLeafColumns()[0].Node;
    // A leaf directly under the root would mean that no parent title was built, and the band below
    // would make no sense.
    ASSERT_NE(leaf->ParentNode, Grid->GetHeadTree());
    // The leaf titles take the lower part of the title row, so what lies above them is the
    // parent's band.
    const Integer bandBottom = a.Bottom - leaf->NodeHeight;
    const TRect band(a.Left, a.Top, c.Right, bandBottom);
    Integer left = INT_MAX, right = -1;
    // Two pixel rows are left out at the top and the bottom to keep the frame's lines out of the
    // ink.
    for (Integer y = band.Top + 2; y < band.Bottom - 2; ++y)
        for (Integer x = band.Left; x < band.Right; ++x)
            if (Px(shot, x, y) == ColorToRGB(clBlack)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    // Also fails when no ink was found, as left is then INT_MAX and right -1.
    ASSERT_LT(left, right);
    EXPECT_NEAR((left + right) / 2, (band.Left + band.Right) / 2, 3);
    // The band's frame: its left edge in the first column only, its right
    // edge in the last only.
    const Integer y = (band.Top + band.Bottom) / 2;
    const COLORREF face = ColorToRGB(Grid->GetFixedColor());
    EXPECT_NE(Px(shot, a.Left, y), face);
    EXPECT_EQ(Px(shot, Title(1).Left, y), face);
    EXPECT_EQ(Px(shot, a.Right - 1, y), face);
    EXPECT_NE(Px(shot, c.Right - 1, y), face);
}

TEST_F(TitlePaint, FilterRowCellsWithoutAFilterAreFilledLikeTheirHeader)
{
    Show();
    // The red brush and the true flag are both values the call has to change, so a call that did
    // nothing would fail the checks.
    Grid->GetCanvas()->GetBrush()->SetColor(clRed);
    bool highlighted = true;
    const TRect r = Title(1);
    TCellTypeEh type{hctDataEh, vctSubTitleEh};
    Grid->DrawSubTitleCell(2, 0, 1, 0, type, r, TGridDrawState{gdFixed}, highlighted);
    EXPECT_FALSE(highlighted);
    EXPECT_EQ(ColorToRGB(Grid->GetCanvas()->GetBrush()->GetColor()),
              ColorToRGB(Grid->GetFixedColor()));
}
