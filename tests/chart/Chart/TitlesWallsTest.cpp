/*
 * Checks where titles, feet and walls are placed and how much room they take from the chart. The
 * title tests draw into a rectangle of 400 x 300 and compare the title's box and the remaining
 * chart rectangle with sizes measured in the title's own font. The wall tests come in two kinds:
 * some ask a wall for its positions, depths or colour state without drawing, the others swap the
 * chart's canvas for one that notes its drawing calls as text. Drawing a title shrinks the chart
 * rectangle, so the rectangle has to be laid out again before the next title is measured.
 */
#include "ChartTestSupport.h"

#include "platform/controls/TestHarness.h"

#include <algorithm>

namespace {

// Records the wall primitives the chart asks of its canvas, then draws them.
class TWallRecorder : public TTeeCanvas3D {
public:
    void RectangleZ(Integer X, Integer Top, Integer Bottom, Integer Z0, Integer Z1) override
    {
        // The call is noted before it is passed on, so the list keeps the order in which the chart
        // asked. The text is the method's name and its arguments in their declared order,
        // separated by blanks.
        Calls.push_back("RectangleZ " + Join({X, Top, Bottom, Z0, Z1}));
        TTeeCanvas3D::RectangleZ(X, Top, Bottom, Z0, Z1);
    }
    void RectangleY(Integer Left, Integer Y, Integer Right, Integer Z0, Integer Z1) override
    {
        Calls.push_back("RectangleY " + Join({Left, Y, Right, Z0, Z1}));
        TTeeCanvas3D::RectangleY(Left, Y, Right, Z0, Z1);
    }
    void RectangleWithZ(const TRect& R, Integer Z) override
    {
        Calls.push_back("RectangleWithZ " + Join({R.Left, R.Top, R.Right, R.Bottom, Z}));
        TTeeCanvas3D::RectangleWithZ(R, Z);
    }
    void Cube(Integer Left, Integer Right, Integer Top, Integer Bottom, Integer Z0, Integer Z1,
              bool DarkSides) override
    {
        // DarkSides is turned into an integer, so the last number of a "Cube" entry is 1 with dark
        // sides and 0 without.
        Calls.push_back("Cube " + Join({Left, Right, Top, Bottom, Z0, Z1, DarkSides}));
        TTeeCanvas3D::Cube(Left, Right, Top, Bottom, Z0, Z1, DarkSides);
    }
    void Rectangle(Integer X0, Integer Y0, Integer X1, Integer Y1) override
    {
        Calls.push_back("Rectangle " + Join({X0, Y0, X1, Y1}));
        TTeeCanvas3D::Rectangle(X0, Y0, X1, Y1);
    }

    // Grows over the whole test and is not cleared between drawings, so a test compares the full
    // sequence at its end.
    std::vector<String> Calls;

private:
    static String Join(std::initializer_list<Integer> Values)
    {
        String text;
        for (Integer v : Values)
            text += (text.empty() ? "" : " ") + std::to_string(v);
        return text;
    }
};

// Every test starts from the full rectangle of 400 x 300, against which the expected positions are
// written.
class Titles : public ChartFixture {
protected:
    void SetUp() override
    {
        ChartFixture::SetUp();
        LayOut(TRect{0, 0, 400, 300});
    }
    // Puts the title's font on the chart's canvas before measuring and leaves it there, so the
    // result does not depend on what was drawn last.
    Integer FontHeight(TChartTitle* Title)
    {
        Chart->GetCanvas3D()->AssignFont(Title->GetFont());
        return Chart->GetCanvas3D()->GetFontHeight();
    }
    Integer TextWidth(TChartTitle* Title, const String& Text)
    {
        Chart->GetCanvas3D()->AssignFont(Title->GetFont());
        return Chart->GetCanvas3D()->TextWidth(Text);
    }
};

TEST_F(Titles, TitlesTakeTheirLinesFrameAndMargin)
{
    // FrameWidth is the width expected to count, not one that is set: with both a frame and a
    // raised bevel the bevel's 2 replaces the frame's 1 and is not added to it.
    struct {
        const char* Name;
        bool Foot;
        bool Frame;
        TBevelCut Bevel;
        Integer FrameWidth;
    } cases[] = {{"title, frame hidden", false, false, bvNone, 0},
                 {"title, frame of 1", false, true, bvNone, 1},
                 {"title, bevel of 2 wins", false, true, bvRaised, 2},
                 {"foot, frame hidden", true, false, bvNone, 0},
                 {"foot, frame of 1", true, true, bvNone, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The previous case has cut its title off the rectangle, so it is restored before the next
        // one.
        LayOut(TRect{0, 0, 400, 300});
        TChartTitle* title = c.Foot ? Chart->GetFoot() : Chart->GetTitle();
        title->GetText()->Add("A");
        title->GetText()->Add("B");
        title->GetFrame()->SetVisible(c.Frame);
        title->SetBevel(c.Bevel);
        title->DrawTitle();
        const Integer h = FontHeight(title);
        const Integer fw = c.FrameWidth;
        if (c.Foot) {
            // The frame width cancels out: with or without a frame the rectangle ends at 295 - 2 *
            // h. The box itself reaches beyond the lower edge by the frame's width, as the next
            // check shows.
            EXPECT_EQ(Chart->GetChartRect().Bottom, 300 + fw - (5 + fw) - 2 * h);
            EXPECT_EQ(title->GetShapeBounds().Bottom, 300 + fw);
        } else {
            // Two lines, three frame widths and a margin of 5: without a frame 2 * h + 5, with a
            // frame of 1 it is 2 * h + 8, and with the bevel of 2 it is 2 * h + 11.
            EXPECT_EQ(Chart->GetChartRect().Top, 2 * h + 3 * fw + 5);
            EXPECT_EQ(title->GetShapeBounds().Top, 0);
        }
        EXPECT_EQ(Chart->GetChartHeight(),
                  Chart->GetChartRect().Bottom - Chart->GetChartRect().Top);
        // The cases share one title and one foot, so lines left here would add to the two of the
        // next case.
        title->Clear();
    }
}

TEST_F(Titles, NothingToDrawTakesNoRoom)
{
    Chart->GetTitle()->DrawTitle(); // no lines
    Chart->GetSubTitle()->SetCaption("hidden");
    Chart->GetSubTitle()->SetVisible(false);
    Chart->GetSubTitle()->DrawTitle();
    // Neither a title without lines nor a hidden one with text may take even the margin.
    EXPECT_EQ(Chart->GetChartRect(), (TRect{0, 0, 400, 300}));
}

TEST_F(Titles, BoxFollowsAlignmentAndAdjustFrame)
{
    TChartTitle* title = Chart->GetTitle();
    title->GetFrame()->SetVisible(false);
    title->GetText()->Add("Short");
    title->GetText()->Add("A longer line");
    // The box is as wide as the longest line plus one "W" of padding; the short line has no
    // influence.
    const Integer w = TextWidth(title, "W") + TextWidth(title, "A longer line");
    struct {
        TAlignment Alignment;
        bool Adjust;
        // A centred box reaches w / 2 to both sides of the middle, 200, and the justified ones
        // touch an edge. Without the adjusted frame the box spans the full 400 whatever the text.
        TRect Expected; // left, right only
    } cases[] = {{taCenter, true, TRect{200 - w / 2, 0, 200 + w / 2, 0}},
                 {taLeftJustify, true, TRect{0, 0, w, 0}},
                 {taRightJustify, true, TRect{400 - w, 0, 400, 0}},
                 {taCenter, false, TRect{0, 0, 400, 0}}};
    for (const auto& c : cases) {
        LayOut(TRect{0, 0, 400, 300});
        title->SetAlignment(c.Alignment);
        title->SetAdjustFrame(c.Adjust);
        title->DrawTitle();
        EXPECT_EQ(title->GetShapeBounds().Left, c.Expected.Left) << c.Alignment << c.Adjust;
        EXPECT_EQ(title->GetShapeBounds().Right, c.Expected.Right) << c.Alignment << c.Adjust;
    }
    // The last case left a box over the full width, so x = 200 is inside it and only y decides: 5
    // is on the title and 200 below it. A hidden title is not hit even where its box was.
    EXPECT_TRUE(title->Clicked(200, 5));
    EXPECT_FALSE(title->Clicked(200, 200));
    title->SetVisible(false);
    EXPECT_FALSE(title->Clicked(200, 5));
}

TEST_F(Titles, CustomPositionKeepsItsPlaceAndTakesNoRoom)
{
    TChartTitle* title = Chart->GetTitle();
    title->SetCaption("Here");
    title->SetAlignment(taLeftJustify);
    EXPECT_FALSE(title->GetCustomPosition());
    title->SetLeft(50);
    title->SetTop(60);
    // Setting the coordinates is enough to switch to the custom position; the flag is not set by
    // the test.
    EXPECT_TRUE(title->GetCustomPosition());
    title->DrawTitle();
    EXPECT_EQ(title->GetShapeBounds().Left, 50);
    EXPECT_EQ(title->GetShapeBounds().Top, 60);
    // One line makes the box exactly one font height tall.
    EXPECT_EQ(title->GetShapeBounds().Bottom, 60 + FontHeight(title));
    // A title placed by hand is not cut off the chart rectangle, which keeps its full size.
    EXPECT_EQ(Chart->GetChartRect(), (TRect{0, 0, 400, 300}));
}

// Pixels of Color in each row band of Bitmap, as (first x, last x) per band.
std::pair<Integer, Integer> InkExtent(TBitmap* Bitmap, Integer Top, Integer Bottom)
{
    // The start values lie outside the bitmap on opposite sides, so the first pixel found replaces
    // both. A band without ink returns them unchanged, which gives a negative extent.
    Integer first = Bitmap->GetWidth();
    Integer last = -1;
    for (Integer y = Top; y < Bottom; ++y)
        for (Integer x = 0; x < Bitmap->GetWidth(); ++x)
            if (Pixel(Bitmap, x, y) != clWhite) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

TEST_F(Titles, FootFirstLineIsItsLowest)
{
    // InkExtent counts whatever is not white, so the bitmap has to be white before the foot is
    // drawn.
    Measure->GetCanvas()->GetBrush()->SetColor(clWhite);
    Measure->GetCanvas()->FillRect(TRect{0, 0, 400, 300});
    TChartTitle* foot = Chart->GetFoot();
    foot->GetFrame()->SetVisible(false);
    foot->GetText()->Add("I");
    foot->GetText()->Add("WWWWWWWW");
    foot->DrawTitle();
    const Integer h = FontHeight(foot);
    // The bands are one font height each, counted up from the lower edge at 300: the first line
    // added is looked for in the lowest band and the second just above it.
    const auto lower = InkExtent(Measure.get(), 300 - h, 300);
    const auto upper = InkExtent(Measure.get(), 300 - 2 * h, 300 - h);
    EXPECT_LT(lower.second - lower.first, upper.second - upper.first) << "\"I\" below";
    // An empty lower band would pass the comparison before this one; this check makes sure that at
    // least the wide line was drawn.
    EXPECT_GT(upper.second - upper.first, 30);
}

TEST(Walls, VerticalExtentOnTheChartRectangle)
{
    TForm form(nullptr);
    auto* chart = new TChart(&form);
    chart->SetChartRect(TRect{0, 0, 300, 100});
    TChartLeftWall* wall = chart->GetLeftWall();
    // Start and end are percentages of the height. In the last case the start is 10 % of the
    // rectangle's 100, so 10, but the end is 90 % of 100 plus the bottom wall's 10, so 99. In 3D a
    // full wall therefore ends at 110, level with the lower side of the bottom wall.
    struct {
        bool View3D;
        Integer BottomSize;
        Integer Start, End;
        Integer Top, Bottom;
    } cases[] = {{false, 0, 10, 90, 10, 90},
                 {false, 0, 0, 100, 0, 100},
                 {true, 10, 0, 100, 0, 110},
                 // The end counts from the bottom wall, the start from the rectangle.
                 {true, 10, 10, 90, 10, 99}};
    for (const auto& c : cases) {
        chart->SetView3D(c.View3D);
        chart->GetBottomWall()->SetSize(c.BottomSize);
        wall->SetStartPosition(c.Start);
        wall->SetEndPosition(c.End);
        Integer top = 0;
        Integer bottom = 0;
        wall->CalcPositions(top, bottom);
        EXPECT_EQ(top, c.Top) << c.Start << " " << c.End;
        EXPECT_EQ(bottom, c.Bottom) << c.Start << " " << c.End;
    }
}

TEST(Walls, BottomWallDepthsRoundHalvesToEven)
{
    TChartBottomWall wall(nullptr);
    // Positions are percentages of the chart's depth. With a depth of 10, 25 % is 2.5 and goes
    // down to 2, while 75 % is 7.5 and goes up to 8, both to the even neighbour. Equal start and
    // end give a wall without depth, 15 to 15.
    const struct {
        Integer Width3D, Start, End, Z0, Z1;
    } cases[] = {
        {20, 25, 75, 5, 15}, {20, 0, 100, 0, 20}, {10, 25, 75, 2, 8}, {30, 50, 50, 15, 15}};
    for (const auto& c : cases) {
        wall.SetStartPosition(c.Start);
        wall.SetEndPosition(c.End);
        Integer z0 = -1;
        Integer z1 = -1;
        wall.CalcDepths(c.Width3D, z0, z1);
        EXPECT_EQ(z0, c.Z0) << c.Width3D << " " << c.Start << " " << c.End;
        EXPECT_EQ(z1, c.Z1) << c.Width3D << " " << c.Start << " " << c.End;
    }
}

TEST(Walls, DarkSidesOnlyOverAPlainBrush)
{
    TChartLeftWall wall(nullptr);
    EXPECT_TRUE(wall.ApplyDark3D());
    wall.SetDark3D(false);
    EXPECT_FALSE(wall.ApplyDark3D());
    // Switched on again so that the clear brush is the only thing left that can turn the dark
    // sides off.
    wall.SetDark3D(true);
    wall.GetBrush()->SetStyle(bsClear);
    EXPECT_FALSE(wall.ApplyDark3D()) << "a clear brush is never darkened";
}

TEST(Walls, ColourIsStreamedOnlyWhenChanged)
{
    TChartBackWall wall(nullptr);
    EXPECT_FALSE(wall.IsColorStored());
    wall.SetColor(clRed);
    EXPECT_TRUE(wall.IsColorStored());
    // InitColor moves the default along with the colour. Red was a change a moment ago and is the
    // default now, so it no longer needs to be written.
    wall.InitColor(clRed);
    EXPECT_FALSE(wall.IsColorStored());
    EXPECT_EQ(wall.GetColorByDefault(), clRed);
}

class WallGeometry : public ChartFixture {
protected:
    void SetUp() override
    {
        ChartFixture::SetUp();
        // The recorder is handed to the chart as its canvas, and the pointer is kept so that the
        // tests can read its calls.
        Recorder = new TWallRecorder;
        Chart->SetInternalCanvas(Recorder);
        Chart->GetCanvas3D()->SetCanvas(Measure->GetCanvas());
        AddSeries({1, 2});
        // The expected calls are built from these numbers: x from 40 to 360, y from 30 to 270 and
        // a depth of 20.
        Chart->SetChartRect(TRect{40, 30, 360, 270});
        Chart->SetWidth3D(20);
    }
    TWallRecorder* Recorder = nullptr;
};

TEST_F(WallGeometry, RightWallPlaneOrCube)
{
    TChartRightWall* right = Chart->GetRightWall();
    right->SetVisible(true);
    Chart->DrawRightWall();
    right->SetSize(5);
    Chart->GetBackWall()->SetSize(3);
    Chart->DrawRightWall();
    Chart->GetBackWall()->SetVisible(false);
    Chart->DrawRightWall();
    // A wall without size is a plane at x = 360 reaching one past the depth, to 21. With size 5 it
    // becomes a cube from 360 to 365, which covers the back wall's thickness as well, 20 + 3 = 23,
    // but ends at 20 once the back wall is hidden.
    EXPECT_EQ(Recorder->Calls,
              (std::vector<String>{"RectangleZ 360 30 270 0 21", "Cube 360 365 30 270 0 23 1",
                                   "Cube 360 365 30 270 0 20 1"}));
}

TEST_F(WallGeometry, LeftBottomAndBackWalls)
{
    Chart->DrawLeftWall();
    Chart->GetLeftWall()->SetSize(4);
    // The clear brush turns off the dark sides, which shows as the 0 at the end of the left wall's
    // cube.
    Chart->GetLeftWall()->GetBrush()->SetStyle(bsClear);
    Chart->DrawLeftWall();
    Chart->GetBottomWall()->SetStartPosition(25);
    Chart->GetBottomWall()->SetEndPosition(75);
    Chart->DrawBottomWall();
    Chart->GetBackWall()->SetTransparent(false);
    Chart->DrawBackWall();
    Chart->GetBackWall()->SetSize(2);
    Chart->DrawBackWall();
    // The left wall grows outwards, from 40 - 4 = 36 to 40. The bottom wall covers 25 % to 75 % of
    // the depth, 5 to 15. The back wall lies at depth 20; with size 2 it reaches back to 22 and
    // starts at 36, so that it also closes the left wall's thickness.
    EXPECT_EQ(Recorder->Calls,
              (std::vector<String>{"RectangleZ 40 30 270 0 20", "Cube 36 40 30 270 0 20 0",
                                   "RectangleY 40 270 360 5 15", "RectangleWithZ 40 30 360 270 20",
                                   "Cube 36 360 30 270 20 22 1"}));
}

TEST_F(WallGeometry, FlatBackWallIn2D)
{
    Chart->SetView3D(false);
    Chart->GetBackWall()->SetEndPosition(100);
    Chart->DrawBackWall();
    // Half of the height of 240 ends the wall at 30 + 120 = 150, while the full wall goes one
    // pixel past the rectangle, to 271. The right side is 361 in both cases.
    Chart->GetBackWall()->SetEndPosition(50);
    Chart->DrawBackWall();
    // Without a bottom wall in 2D the end is measured on the bare rectangle.
    EXPECT_EQ(Recorder->Calls,
              (std::vector<String>{"Rectangle 40 30 361 271", "Rectangle 40 30 361 150"}));
}

} // namespace
