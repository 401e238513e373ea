// Button faces and their cache, check-box placement, default sizes and
// where a drop-down opens.

#include "ToolCtrlsTestSupport.h"

namespace {

constexpr TColor Marker = static_cast<TColor>(0x00FF00); // pure green: no face uses it

// A bitmap filled with Marker; Face draws into it.
class TFaceCanvas {
public:
    // Uses 24-bit pixels so that colours read back exactly and can be compared with Marker. The
    // whole area is filled, so a pixel that differs later was painted by the code under test.
    TFaceCanvas(Integer W, Integer H)
    {
        Bmp.SetPixelFormat(pf24bit);
        Bmp.SetSize(W, H);
        Bmp.GetCanvas()->GetBrush()->SetColor(Marker);
        Bmp.GetCanvas()->FillRect(Rect(0, 0, W, H));
    }
    HDC DC() { return Bmp.GetCanvas()->GetHandle(); }
    bool Untouched(Integer X, Integer Y) { return Bmp.GetCanvas()->GetPixel(X, Y) == Marker; }
    TColor Pixel(Integer X, Integer Y) { return Bmp.GetCanvas()->GetPixel(X, Y); }
    TBitmap Bmp;
};

// The bitmap cache and its switch are global, so both are reset before each test: counts start
// from zero and a switch left off by an earlier test does not carry over.
class TDrawToolkitTest : public TToolFixture {
protected:
    void SetUp() override
    {
        TToolFixture::SetUp();
        ClearButtonsBitmapCache();
        UseButtonsBitmapCache = true;
    }
};

TEST_F(TDrawToolkitTest, CheckBoxIsSquaredWithTheOddPixelOffTheEnd)
{
    struct TCase {
        Integer W, H;
        TRect Square;
    };
    // 16x20 has 4 spare rows, 2 above and 2 below. 21x16 has 5 spare columns, 2 on the left and 3
    // on the right, so the square runs from 2 to 18.
    const TCase cases[] = {{16, 20, Rect(0, 2, 16, 18)}, {21, 16, Rect(2, 0, 18, 16)}};
    // Both ways of painting must place the square alike, with the cached bitmap and without it.
    for (bool cached : {true, false}) {
        UseButtonsBitmapCache = cached;
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::to_string(c.W) + "x" + std::to_string(c.H) +
                         (cached ? " cached" : " direct"));
            TFaceCanvas f(c.W, c.H);
            PaintButtonControlEh(f.DC(), Rect(0, 0, c.W, c.H), clRed, bcsCheckboxEh, 0, false,
                                 false, true, cbChecked);
            for (Integer x = 0; x < c.W; ++x)
                for (Integer y = 0; y < c.H; ++y) {
                    // Right and Bottom are exclusive, as usual for a TRect.
                    const bool inside = x >= c.Square.Left && x < c.Square.Right &&
                                        y >= c.Square.Top && y < c.Square.Bottom;
                    // Checks both directions: pixels inside must be painted and pixels outside
                    // must still hold Marker.
                    ASSERT_EQ(f.Untouched(x, y), !inside) << x << "," << y;
                }
        }
    }
    UseButtonsBitmapCache = true;
}

TEST_F(TDrawToolkitTest, UpDownFaceLeavesItsMiddleRowToTheParentColour)
{
    // With 21 rows the halves take rows 0 to 9 and 11 to 20, which leaves row 10 between them.
    TFaceCanvas f(16, 21);
    PaintButtonControlEh(f.DC(), Rect(0, 0, 16, 21), clRed, bcsUpDownEh, 1, false, false, true,
                         cbUnchecked);
    const TColor red = ColorToRGB(clRed);
    for (Integer x = 0; x < 16; ++x) {
        EXPECT_EQ(f.Pixel(x, 10), red) << x;
        EXPECT_NE(f.Pixel(x, 9), red) << x;
        EXPECT_NE(f.Pixel(x, 11), red) << x;
    }
    // The first and last row of both halves, to show that the faces reach their full height.
    for (Integer y : {0, 9, 11, 20})
        EXPECT_FALSE(f.Untouched(8, y)) << y;
}

TEST_F(TDrawToolkitTest, TheCacheKeepsOneBitmapPerLookWhateverTheParentColour)
{
    // Larger than the 17x17 face, so that the same face can also be drawn 2 pixels further in.
    TFaceCanvas f(20, 20);
    PaintButtonControlEh(f.DC(), Rect(0, 0, 17, 17), clRed, bcsEllipsisEh, 0, false, false, true,
                         cbUnchecked);
    // An ASSERT, since the key of item 0 is read further down.
    ASSERT_EQ(ButtonsBitmapCache()->GetCount(), 1);
    // Same size at another position: the position is not part of the key, so the count must not
    // grow.
    PaintButtonControlEh(f.DC(), Rect(2, 2, 19, 19), clRed, bcsEllipsisEh, 0, false, false, true,
                         cbUnchecked);
    // Another parent colour with everything else equal must find the same cached bitmap.
    PaintButtonControlEh(f.DC(), Rect(0, 0, 17, 17), clBlue, bcsEllipsisEh, 0, false, false, true,
                         cbUnchecked);
    EXPECT_EQ(ButtonsBitmapCache()->GetCount(), 1);
    // A reference into the cached item, so it must not be used once the cache is cleared below.
    // LowerHalf is false for a button that is not split.
    const TButtonBitmapKeyEh& key = ButtonsBitmapCache()->GetItem(0)->ButtonBitmapKey;
    EXPECT_EQ(key.Width, 17);
    EXPECT_FALSE(key.LowerHalf);
    EXPECT_EQ(key.CheckState, cbUnchecked);
    // Pressed is another look; an up/down button is two, its halves.
    PaintButtonControlEh(f.DC(), Rect(0, 0, 17, 17), clRed, bcsEllipsisEh, 1, false, false, true,
                         cbUnchecked);
    EXPECT_EQ(ButtonsBitmapCache()->GetCount(), 2);
    // Two entries are there already and the upper and lower half add one each, which makes 4.
    PaintButtonControlEh(f.DC(), Rect(0, 0, 17, 20), clRed, bcsUpDownEh, 0, false, false, true,
                         cbUnchecked);
    EXPECT_EQ(ButtonsBitmapCache()->GetCount(), 4);
    ClearButtonsBitmapCache();
    EXPECT_EQ(ButtonsBitmapCache()->GetCount(), 0);
}

TEST_F(TDrawToolkitTest, CachedAndDirectFacesLookTheSame)
{
    // Six styles, flat or not and hot or not, make 24 pairs of pictures. They are drawn pressed
    // and grayed, the states that the other tests here use less.
    const TDrawButtonControlStyleEh styles[] = {bcsDropDownEh, bcsEllipsisEh, bcsUpDownEh,
                                                bcsCheckboxEh, bcsPlusEh,     bcsMinusEh};
    for (TDrawButtonControlStyleEh style : styles)
        for (bool flat : {false, true})
            for (bool active : {false, true}) {
                SCOPED_TRACE(std::to_string(style) + (flat ? " flat" : "") +
                             (active ? " hot" : ""));
                // The odd height of 21 gives the up/down style its middle row, so the parent
                // colour is compared as well.
                TFaceCanvas cached(17, 21), direct(17, 21);
                UseButtonsBitmapCache = true;
                PaintButtonControlEh(cached.DC(), Rect(0, 0, 17, 21), clRed, style, 1, flat, active,
                                     true, cbGrayed);
                UseButtonsBitmapCache = false;
                PaintButtonControlEh(direct.DC(), Rect(0, 0, 17, 21), clRed, style, 1, flat, active,
                                     true, cbGrayed);
                // Stops at the first differing pixel; the trace above names the style and flags.
                for (Integer x = 0; x < 17; ++x)
                    for (Integer y = 0; y < 21; ++y)
                        ASSERT_EQ(cached.Pixel(x, y), direct.Pixel(x, y)) << x << "," << y;
            }
    UseButtonsBitmapCache = true;
}

TEST_F(TDrawToolkitTest, CheckBoxRectInACell)
{
    // Fixed sizes in place of the defaults, so the expected rectangles do not depend on the system
    // the test runs on.
    DefaultCheckBoxWidth = 13;
    DefaultCheckBoxHeight = 13;
    struct TCase {
        TRect Cell;
        TAlignment Alignment;
        TTextLayout Layout;
        TRect Expected;
    };
    // The first cell is 40x30 with its centre at (25, 22); 13 / 2 = 6 less gives (19, 16), and 13
    // more gives (32, 29). A 10x10 cell is smaller than the box, which is then cut to the cell.
    // Right and bottom alignment give 40 - 13 = 27 and 30 - 13 = 17.
    const TCase cases[] = {
        {Rect(5, 7, 45, 37), taCenter, tlCenter, Rect(19, 16, 32, 29)},
        {Rect(0, 0, 10, 10), taCenter, tlCenter, Rect(0, 0, 10, 10)},
        {Rect(0, 0, 40, 30), taRightJustify, tlBottom, Rect(27, 17, 40, 30)},
        {Rect(0, 0, 40, 30), taLeftJustify, tlTop, Rect(0, 0, 13, 13)},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(AdjustCheckBoxRect(c.Cell, c.Alignment, c.Layout), c.Expected);
    // Drops the overrides, since these sizes are shared by the whole program; the value read
    // afterwards is the computed default.
    DefaultCheckBoxWidth.Reset();
    DefaultCheckBoxHeight.Reset();
    EXPECT_GT(static_cast<Integer>(DefaultCheckBoxWidth), 0);
}

TEST_F(TDrawToolkitTest, DefaultButtonSizes)
{
    // What is added to the height is not constant: 7 for heights of 15 and 13, but 5 for 11. With
    // false the height comes back unchanged.
    EXPECT_EQ(DefaultEditButtonHeight(15, true), 22);
    EXPECT_EQ(DefaultEditButtonHeight(13, true), 20);
    EXPECT_EQ(DefaultEditButtonHeight(11, true), 16);
    EXPECT_EQ(DefaultEditButtonHeight(15, false), 15);
    // The exact width depends on the system, so just its rules are checked: it is odd and no wider
    // than a vertical scroll bar.
    const Integer flat = GetDefaultFlatButtonWidth();
    EXPECT_EQ(flat % 2, 1);
    EXPECT_LE(flat, GetSystemMetrics(SM_CXVSCROLL));
}

TEST_F(TDrawToolkitTest, DropDownOpensWhereThereIsRoomAndTellsItsGrip)
{
    // Every expected position below is built from the work area, so the cases do not assume a
    // screen size.
    const TRect work = WorkArea();
    auto* drop = new TGripMessageProbe(Form);
    struct TCase {
        const char* Name;
        Integer Width, Height;
        TRect Master;
        TDropDownAlign Align;
        TPoint Expected;
        Integer NewWidth, NewHeight;
        // The parameters of the grip messages in the order they were sent. In the table the first
        // is 3 when the window opens below its master and 2 when above. The second is 1 when its
        // left edge stays on the master's left edge and 0 when it is right-aligned or pushed left.
        std::vector<WPARAM> Grip;
    };
    const Integer mid = (work.Top + work.Bottom) / 2;
    // Opening above puts the top at 500 - 300 = 200. Aligned right, the left edge is 260 - 100 =
    // 160. A window wider than the work area is cut to it and starts at its left. Past the right
    // edge by 60, the window moves back until its right edge meets the work area's.
    const TCase cases[] = {
        {"below",
         100,
         50,
         Rect(work.Left + 10, mid, work.Left + 60, mid + 20),
         daLeft,
         Point(work.Left + 10, mid + 20),
         100,
         50,
         {3, 1}},
        // 100 pixels below the master, 500 above it.
        {"no room below: above",
         100,
         300,
         Rect(work.Left + 10, work.Top + 500, work.Left + 60, work.Bottom - 100),
         daLeft,
         Point(work.Left + 10, work.Top + 200),
         100,
         300,
         {2, 1}},
        {"right edges aligned",
         100,
         50,
         Rect(work.Left + 200, mid, work.Left + 260, mid + 20),
         daRight,
         Point(work.Left + 160, mid + 20),
         100,
         50,
         {3, 0}},
        {"wider than the work area",
         work.Width() + 50,
         50,
         Rect(work.Left + 30, mid, work.Left + 60, mid + 20),
         daLeft,
         Point(work.Left, mid + 20),
         work.Width(),
         50,
         {3, 0}},
        {"past the right edge",
         100,
         50,
         Rect(work.Right - 40, mid, work.Right - 10, mid + 20),
         daLeft,
         Point(work.Right - 100, mid + 20),
         100,
         50,
         {3, 0}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The call may shrink the window, so each case sets the size anew. The messages are
        // cleared after that, which leaves just those sent by the call.
        drop->SetBounds(0, 0, c.Width, c.Height);
        drop->GripMessages.clear();
        // The position is returned, while a changed size is applied to the window directly; hence
        // the separate checks of width and height.
        const TPoint p = AlignDropDownWindowRect(c.Master, drop, c.Align);
        EXPECT_EQ(p.X, c.Expected.X);
        EXPECT_EQ(p.Y, c.Expected.Y);
        EXPECT_EQ(drop->GetWidth(), c.NewWidth);
        EXPECT_EQ(drop->GetHeight(), c.NewHeight);
        EXPECT_EQ(drop->GripMessages, c.Grip);
    }
}

TEST_F(TDrawToolkitTest, ATallDropDownWithRoomOnNeitherSideTakesTheLargerAndShrinks)
{
    const TRect work = WorkArea();
    auto* drop = new TGripMessageProbe(Form);
    // 100 below, the rest above: above has more room.
    drop->SetBounds(0, 0, 80, work.Height() + 10);
    // The master is 10 pixels high and ends 100 above the bottom, so 100 pixels are free below and
    // the work area's height less 110 above.
    const TRect master = Rect(work.Left, work.Bottom - 110, work.Left + 50, work.Bottom - 100);
    const TPoint p = AlignDropDownWindowRect(master, drop, daLeft);
    // Shrunk to exactly the space above the master, so its top meets the work area's top and it
    // does not cover the master.
    EXPECT_EQ(drop->GetHeight(), master.Top - work.Top);
    EXPECT_EQ(p.Y, work.Top);
    // front() on an empty vector is undefined, so the test must stop here if no message came.
    ASSERT_FALSE(drop->GripMessages.empty());
    EXPECT_EQ(drop->GripMessages.front(), 2u);
}

} // namespace

namespace {

TEST_F(TDrawToolkitTest, ImagesAreCentredClippedAndBlendedWhenSelected)
{
    TImageList images(nullptr);
    TBitmap red;
    red.SetSize(16, 16);
    red.GetCanvas()->GetBrush()->SetColor(clRed);
    red.GetCanvas()->FillRect(Rect(0, 0, 16, 16));
    images.Add(&red, nullptr);

    TFaceCanvas f(40, 40);
    // A 16-pixel image in a 20-pixel square leaves 2 on every side: pixels 2 to 17 are red, while
    // 1 and 18 keep the marker.
    DrawImage(f.DC(), Rect(0, 0, 20, 20), &images, 0, false);
    EXPECT_TRUE(f.Untouched(1, 1));
    EXPECT_EQ(f.Pixel(2, 2), ColorToRGB(clRed));
    EXPECT_EQ(f.Pixel(17, 17), ColorToRGB(clRed));
    EXPECT_TRUE(f.Untouched(18, 18));

    // Larger than the rectangle: only the rectangle is drawn on.
    DrawImage(f.DC(), Rect(24, 24, 34, 34), &images, 0, true);
    // Centred without clipping, the 16 pixels would run from 21 to 36 and cover both of these
    // points, which lie just outside 24 to 33.
    EXPECT_TRUE(f.Untouched(23, 29));
    EXPECT_TRUE(f.Untouched(34, 29));
    // Blending changes the image's colour but must still cover the background, so the result is
    // neither red nor Marker.
    const TColor selected = f.Pixel(29, 29);
    EXPECT_NE(selected, ColorToRGB(clRed));
    EXPECT_NE(selected, Marker);
    EXPECT_EQ(images.GetBlendColor(), clNone); // the list is left as it was

    TImageList empty(nullptr);
    // Index 0 does not exist in an empty list; the call must draw nothing and not fail.
    DrawImage(f.DC(), Rect(0, 20, 20, 40), &empty, 0, false);
    EXPECT_TRUE(f.Untouched(10, 30));
}

} // namespace
