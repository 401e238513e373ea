// The gradient attributes: middle colour and notifications, how a fill is
// split and handed to the canvas, monochrome, the radial and rotated fills,
// sub-gradients (copied, blended, streamed) and the font's gradient.

#include "CanvasTestSupport.h"
#include "SolidsTestRecorder.h"

#include "chart/TeeFilters.h"

#include "platform/classes/Streaming.h"
#include "platform/rtl/Streams.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

class TGradientsHolder : public TComponent {
    STATION_CLASS(TGradientsHolder, TComponent)

public:
    explicit TGradientsHolder(TComponent* AOwner) : TComponent(AOwner) {}
    static void Publish(TPublisher<TGradientsHolder>& p) { STATION_PROPERTY(p, Gradient); }
    TTeeGradient* GetGradient() { return &FGradient; }
    void SetGradient(TTeeGradient* Value) { FGradient.Assign(Value); }

private:
    TTeeGradient FGradient;
};

class GradientsTest : public ::testing::Test {
protected:
    Integer Changes = 0;
    TTeeGradient Gradient{TNotifyEvent([this](TObject*) { ++Changes; })};
};

TEST_F(GradientsTest, NewGradientHasTheDesignedDefaults)
{
    EXPECT_EQ(Gradient.GetDirection(), gdTopBottom);
    EXPECT_EQ(Gradient.GetStartColor(), clWhite);
    EXPECT_EQ(Gradient.GetEndColor(), clYellow);
    EXPECT_EQ(Gradient.GetMidColor(), clNone);
    EXPECT_EQ(Gradient.GetBalance(), 50);
    EXPECT_FALSE(Gradient.GetVisible());
    EXPECT_EQ(Gradient.GetSubGradientField(), nullptr);
    EXPECT_EQ(Gradient.GetSubGradient()->GetTransparency(), 50);
}

TEST_F(GradientsTest, SettersNotifyOnlyOnARealChange)
{
    struct TStep {
        const char* Name;
        void (*Apply)(TTeeGradient&);
        Integer Changes; // after this step
    };
    const TStep steps[] = {
        {"no middle colour: clNone is nothing", [](TTeeGradient& G) { G.SetMidColor(clNone); }, 0},
        {"a middle colour takes part", [](TTeeGradient& G) { G.SetMidColor(clGreen); }, 1},
        {"the same middle colour", [](TTeeGradient& G) { G.SetMidColor(clGreen); }, 1},
        {"clNone drops the middle colour", [](TTeeGradient& G) { G.SetMidColor(clNone); }, 2},
        {"UseMiddleColor brings it back", [](TTeeGradient& G) { G.UseMiddleColor(); }, 3},
        {"UseMiddleColor again", [](TTeeGradient& G) { G.UseMiddleColor(); }, 3},
        {"the same start colour", [](TTeeGradient& G) { G.SetStartColor(clWhite); }, 3},
        {"a new balance", [](TTeeGradient& G) { G.SetBalance(20); }, 4},
        {"the same direction", [](TTeeGradient& G) { G.SetDirection(gdTopBottom); }, 4},
        {"the sub-gradient shares the owner's notification",
         [](TTeeGradient& G) { G.GetSubGradient()->SetTransparency(10); }, 5},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Name);
        step.Apply(Gradient);
        EXPECT_EQ(Changes, step.Changes);
    }
    EXPECT_EQ(Gradient.GetMidColor(), clGreen); // the colour was kept while dropped
}

TEST_F(GradientsTest, AMiddleColourSplitsTheFillInTwoHalves)
{
    struct TCase {
        const char* Name;
        TGradientDirection Direction;
        std::vector<TSolidsRecordingCanvas::TFill> Fills;
    };
    const TColor s = clRed, m = clGreen, e = clBlue;
    const TRect r{0, 0, 101, 101};
    const TCase cases[] = {
        {"top-bottom splits at Top + 50",
         gdTopBottom,
         {{{0, 0, 101, 50}, m, e, gdTopBottom, 50}, {{0, 50, 101, 101}, s, m, gdTopBottom, 50}}},
        {"bottom-top",
         gdBottomTop,
         {{{0, 0, 101, 50}, s, m, gdBottomTop, 50}, {{0, 50, 101, 101}, m, e, gdBottomTop, 50}}},
        {"left-right",
         gdLeftRight,
         {{{0, 0, 50, 101}, m, e, gdLeftRight, 50}, {{50, 0, 101, 101}, s, m, gdLeftRight, 50}}},
        {"right-left",
         gdRightLeft,
         {{{0, 0, 50, 101}, s, m, gdRightLeft, 50}, {{50, 0, 101, 101}, m, e, gdRightLeft, 50}}},
        {"from the centre: no middle, balance 50", gdFromCenter, {{r, s, e, gdFromCenter, 50}}},
        {"diagonal: no middle, the balance kept", gdDiagonalUp, {{r, s, e, gdDiagonalUp, 30}}},
        {"radial: balance 50", gdRadial, {{r, s, e, gdRadial, 50}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSolidsRecordingCanvas canvas;
        canvas.RecordFillsOnly = true;
        TTeeGradient gradient;
        gradient.SetStartColor(s);
        gradient.SetMidColor(m);
        gradient.SetEndColor(e);
        gradient.SetBalance(30);
        gradient.SetDirection(c.Direction);
        gradient.Draw(&canvas, r);
        ASSERT_EQ(canvas.Fills.size(), c.Fills.size());
        for (size_t i = 0; i < c.Fills.size(); ++i) {
            EXPECT_EQ(canvas.Fills[i].Rect, c.Fills[i].Rect);
            EXPECT_EQ(canvas.Fills[i].StartColor, c.Fills[i].StartColor);
            EXPECT_EQ(canvas.Fills[i].EndColor, c.Fills[i].EndColor);
            EXPECT_EQ(canvas.Fills[i].Direction, c.Fills[i].Direction);
            EXPECT_EQ(canvas.Fills[i].Balance, c.Fills[i].Balance);
        }
    }
}

// A rectangle whose edges add up past 32 bits (billions of pixels off the
// canvas) is split at its middle: the sum overflowed and the halves
// reached onto the canvas.
TEST_F(GradientsTest, AMiddleColourSplitsAFarRectangleAtItsMiddle)
{
    const struct {
        TGradientDirection Direction;
        TRect Rect, First, Second;
    } cases[] = {
        {gdTopBottom,
         {0, -2'000'000'000, 40, -1'000'000'000},
         {0, -2'000'000'000, 40, -1'500'000'000},
         {0, -1'500'000'000, 40, -1'000'000'000}},
        {gdRightLeft,
         {1'200'000'000, 0, 2'100'000'000, 20},
         {1'200'000'000, 0, 1'650'000'000, 20},
         {1'650'000'000, 0, 2'100'000'000, 20}},
    };
    for (const auto& c : cases) {
        TSolidsRecordingCanvas canvas;
        canvas.RecordFillsOnly = true;
        Gradient.SetMidColor(clGreen);
        Gradient.SetDirection(c.Direction);
        Gradient.Draw(&canvas, c.Rect);
        ASSERT_EQ(canvas.Fills.size(), 2u) << c.Direction;
        EXPECT_EQ(canvas.Fills[0].Rect, c.First) << c.Direction;
        EXPECT_EQ(canvas.Fills[1].Rect, c.Second) << c.Direction;
    }
}

// A radial fill over 2^31 pixels across shows in its middle what one of
// 400 million does (the first ring, which covers the canvas); its width
// overflowed and nothing was drawn. A centre moved to the end of the
// Integer range leaves the canvas in the end colour.
TEST_F(GradientsTest, ARadialFillBillionsOfPixelsAcrossDrawsItsRings)
{
    Gradient.SetDirection(gdRadial);
    Gradient.SetStartColor(clYellow);
    Gradient.SetEndColor(clNavy);
    TSolidsScene reference(70, 50, false);
    Gradient.Draw(&reference.Canvas, TRect{-200'000'000, -200'000'000, 200'000'000, 200'000'000});
    ASSERT_NE(reference.Pixel(35, 25), clNavy);
    TSolidsScene wide(70, 50, false);
    Gradient.Draw(&wide.Canvas,
                  TRect{-2'000'000'000, -2'000'000'000, 2'000'000'000, 2'000'000'000});
    Integer differing = 0;
    for (Integer y = 0; y < 50; ++y)
        for (Integer x = 0; x < 70; ++x)
            differing += wide.Pixel(x, y) != reference.Pixel(x, y);
    EXPECT_EQ(differing, 0);

    // Near the end the rings' right edges pass it (and wrapped round onto
    // the canvas); at the end the centre's sum overflowed.
    for (const Integer offset : {MaxInt - 40, MaxInt}) {
        Gradient.SetRadialX(offset);
        Gradient.SetRadialY(offset);
        TSolidsScene moved(70, 50, false);
        Gradient.DrawRadial(&moved.Canvas, TRect{0, 0, 70, 50});
        Integer navy = 0;
        for (Integer y = 0; y < 50; ++y)
            for (Integer x = 0; x < 70; ++x)
                navy += moved.Pixel(x, y) == clNavy;
        EXPECT_EQ(navy, 70 * 50) << "centre moved by " << offset;
    }
}

TEST_F(GradientsTest, MonochromeCanvasesGetGreys)
{
    TSolidsRecordingCanvas canvas;
    canvas.RecordFillsOnly = true;
    canvas.SetMonochrome(true);
    Gradient.SetStartColor(clRed);
    Gradient.SetEndColor(clBlue);
    Gradient.Draw(&canvas, TRect{0, 0, 10, 10});
    ASSERT_EQ(canvas.Fills.size(), 1u);
    EXPECT_EQ(canvas.Fills[0].StartColor, RGB(85, 85, 85));
    EXPECT_EQ(canvas.Fills[0].EndColor, RGB(85, 85, 85));
}

TEST_F(GradientsTest, RadialFillDrawsAtMost256Ellipses)
{
    struct TCase {
        TRect Rect;
        size_t Ellipses;
    };
    const TCase cases[] = {
        {{0, 0, 10, 10}, 11},    // N = 10, i = 10 down to 0
        {{0, 0, 10, 11}, 11},    // N = 11 - 1 for the odd height
        {{0, 0, 1000, 20}, 256}, // N = 255
        {{0, 0, 0, 20}, 0},      // empty: nothing to divide by
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Rect.Right);
        TSolidsScene scene(1000, 30, false);
        Gradient.SetDirection(gdRadial);
        Gradient.Draw(&scene.Canvas, c.Rect);
        EXPECT_EQ(scene.Canvas.Ellipses.size(), c.Ellipses);
    }
}

TEST_F(GradientsTest, RadialFillRestoresThePenAndBrush)
{
    TSolidsScene scene(40, 40, false);
    scene.Canvas.GetPen()->SetStyle(psDot);
    scene.Canvas.GetBrush()->SetColor(clLime);
    Gradient.SetStartColor(clRed);
    Gradient.SetEndColor(clBlue);
    Gradient.SetBalance(0); // exponent 0.5
    Gradient.DrawRadial(&scene.Canvas, TRect{0, 0, 20, 20});
    EXPECT_EQ(scene.Canvas.GetPen()->GetStyle(), psDot);
    EXPECT_EQ(scene.Canvas.GetBrush()->GetColor(), clLime);
    EXPECT_EQ(scene.Pixel(0, 0), clBlue);
    EXPECT_EQ(scene.Pixel(25, 25), clWhite); // clipped to the rectangle
    scene.Canvas.FillRect(TRect{30, 30, 32, 32});
    EXPECT_EQ(scene.Pixel(31, 31), clLime);
}

TEST_F(GradientsTest, AnAngleTurnsABitmapOfTheRotatedExtentAndOutlines)
{
    static TSize rotated;
    const TTeeGradientRotateProc saved = TeeGradientRotate;
    TeeGradientRotate = [](TCustomTeeGradient* G, TBitmap* Bitmap) {
        EXPECT_EQ(G->GetAngle(), 90); // restored before the rotation
        rotated = {Bitmap->GetWidth(), Bitmap->GetHeight()};
    };
    TSolidsScene scene(140, 80, false);
    Gradient.SetAngle(90);
    Gradient.SetStartColor(clRed);
    Gradient.SetEndColor(clRed);
    Gradient.Draw(&scene.Canvas, TRect{10, 10, 110, 50}, 20);
    TeeGradientRotate = saved;
    EXPECT_EQ(rotated, (TSize{42, 102}));
    // No rounded clip: the corner is outlined by the current (black) pen.
    EXPECT_EQ(scene.Pixel(10, 10), clBlack);
    EXPECT_EQ(scene.Pixel(60, 30), clRed);
    EXPECT_EQ(scene.Pixel(5, 5), clWhite);
    EXPECT_EQ(scene.Canvas.GetBrush()->GetStyle(), bsSolid);
}

// A turned fill reaching a billion pixels off the canvas (bars on an axis
// zoomed onto their tops) is worked out for what the canvas shows only.
TEST_F(GradientsTest, ATurnedFillFromFarOffTheCanvasCostsWhatTheCanvasShows)
{
    TeeFiltersStartup();
    // The canvas shows the middle of each, which every turn paints.
    const TRect shapes[] = {{-1'000'000'000, 20, 1'000'000'100, 60},
                            {20, -1'000'000'000, 100, 1'000'000'060}};
    for (const TRect& shape : shapes) {
        for (const Integer angle : {0, 45, 90, 135, 180, 270, 300}) {
            Gradient.SetAngle(angle);
            Gradient.SetStartColor(clRed);
            Gradient.SetEndColor(clBlue);
            const int outcome = CanvasWithinRoom(std::size_t(64) << 20, [&] {
                TSolidsScene scene(120, 80, false);
                Gradient.Draw(&scene.Canvas, shape, 0);
                return scene.Pixel(50, 40) != clWhite;
            });
            EXPECT_EQ(outcome, 0) << "angle " << angle << " from " << shape.Left << "," << shape.Top
                                  << " (1: unpainted, 2 or 3: out of memory)";
        }
    }
}

// The part a small canvas shows of a large turned fill is the fill turned
// whole on a canvas that holds all of it, pixel for pixel.
TEST_F(GradientsTest, ATurnedFillShowsOnASmallCanvasWhatTheWholeTurnGives)
{
    TeeFiltersStartup();
    const TRect whole{10, 10, 3010, 610};
    const TPoint shifts[] = {{1400, 0}, {2900, 500}, {-5, 250}};
    for (const Integer angle : {45, 90, 135, 180, 200, 300}) {
        for (const TGradientDirection direction : {gdTopBottom, gdFromCenter, gdRadial}) {
            Gradient.SetAngle(angle);
            Gradient.SetDirection(direction);
            Gradient.SetStartColor(clYellow);
            Gradient.SetEndColor(clNavy);
            TSolidsScene all(3030, 630, false);
            Gradient.Draw(&all.Canvas, whole, 0);
            for (const TPoint& shift : shifts) {
                TSolidsScene part(160, 120, false);
                Gradient.Draw(&part.Canvas,
                              TRect{whole.Left - shift.X, whole.Top - shift.Y,
                                    whole.Right - shift.X, whole.Bottom - shift.Y},
                              0);
                Integer differing = 0;
                for (Integer y = 0; y < 120; ++y)
                    for (Integer x = 0; x < 160; ++x) {
                        const Integer wx = x + shift.X;
                        const Integer wy = y + shift.Y;
                        const TColor expected = wx >= 0 && wy >= 0 && wx < 3030 && wy < 630
                                                    ? all.Pixel(wx, wy)
                                                    : clWhite;
                        differing += part.Pixel(x, y) != expected;
                    }
                EXPECT_EQ(differing, 0) << "angle " << angle << ", direction " << direction
                                        << ", shifted by " << shift.X << "," << shift.Y;
            }
        }
    }
}

// A turned fill reaching far off the canvas, drawn under a mapping as a
// preview shrinks and a print grows the chart, paints every device pixel
// of its rectangle the canvas shows. Its part was cut to the canvas's box
// in the fill's units, which the mapping rounds inward: the last device row
// or the first column was left white.
TEST_F(GradientsTest, ATurnedFillFromFarOffUnderAMappingPaintsEveryPixelShown)
{
    TeeFiltersStartup();
    const struct {
        const char* Name;
        Integer Window, Viewport;
    } mappings[] = {{"grows 100 to 240", 100, 240},
                    {"shrinks 250 to 100", 250, 100},
                    {"grows 400 to 960", 400, 960}};
    // Device rectangles: the whole canvas and more, and one ending inside it.
    const TRect shapes[] = {{-1'000'000, -1'000'000, 1'000'000, 1'000'000},
                            {-1'000'000, 20, 150, 180}};
    Gradient.SetAngle(45);
    Gradient.SetStartColor(clYellow);
    Gradient.SetEndColor(clNavy);
    for (const auto& m : mappings)
        for (const TPoint origin : {TPoint{0, 0}, TPoint{13, 7}})
            for (const TRect& shape : shapes) {
                TSolidsScene scene(300, 200, false);
                const HDC dc = scene.Canvas.GetCanvas()->GetHandle();
                SetMapMode(dc, MM_ANISOTROPIC);
                SetWindowExtEx(dc, m.Window, m.Window, nullptr);
                SetViewportExtEx(dc, m.Viewport, m.Viewport, nullptr);
                SetViewportOrgEx(dc, origin.X, origin.Y, nullptr);
                POINT corners[2] = {{shape.Left, shape.Top}, {shape.Right, shape.Bottom}};
                DPtoLP(dc, corners, 2);
                Gradient.Draw(&scene.Canvas,
                              TRect{corners[0].X, corners[0].Y, corners[1].X, corners[1].Y}, 0);
                SetMapMode(dc, MM_TEXT);
                // Inside the rectangle's outline, two device pixels in.
                Integer white = 0;
                for (Integer y = std::max(0, shape.Top + 2); y < std::min(200, shape.Bottom - 2); ++y)
                    for (Integer x = std::max(0, shape.Left + 2); x < std::min(300, shape.Right - 2);
                         ++x)
                        white += scene.Pixel(x, y) == clWhite;
                EXPECT_EQ(white, 0) << m.Name << ", origin " << origin.X << "," << origin.Y
                                    << ", shape from " << shape.Left << "," << shape.Top;
            }
}

// A turned fill billions of pixels across shows what a smaller one shows
// at the same place of the fill, and leaves no pixel of its rectangle
// unfilled: the canvas holds a part so small against the bands that one of
// a billion pixels gives the colours within a band's step. The turned
// picture's size was rounded into 32 bits: past about 1.5e9 pixels only
// the outline was drawn. Such a picture is drawn at a smaller scale before
// it is turned, and a pixel whose source the turn's float arithmetic puts
// a few pixels past the picture's edge (the corners, from a few million
// pixels on) takes the edge's colour: it was left white.
TEST_F(GradientsTest, ATurnedFillBillionsOfPixelsAcrossIsFilledAsASmallerOne)
{
    TeeFiltersStartup();
    // The fill's top left corner on the canvas, or its middle.
    const auto corner = [](Int64 S) { return TRect{100, 50, Integer(100 + S), Integer(50 + S)}; };
    const auto middle = [](Int64 S) {
        return TRect{Integer(150 - S / 2), Integer(100 - S / 2), Integer(150 + S / 2),
                     Integer(100 + S / 2)};
    };
    // Not the middle of a centre fill: an odd-sized one leaves its middle
    // pixel unpainted, and a picture drawn at a quarter of its size turns
    // that into 16.
    const struct {
        const char* Name;
        TRect (*Shape)(Int64);
        std::vector<TGradientDirection> Directions;
        std::vector<Int64> Sizes; // the first is the reference
    } cases[] = {
        {"corner",
         corner,
         {gdTopBottom, gdFromCenter},
         {1'000'000'000, 1'400'000'000, 1'600'000'000, 2'000'000'000, 2'147'483'547}},
        {"middle",
         middle,
         {gdTopBottom},
         {1'000'000'000, 2'000'000'000, 3'000'000'000, 4'294'966'000}},
    };
    for (const auto& c : cases)
        for (const TGradientDirection direction : c.Directions)
            for (const Integer angle : {30, 45, 135, 200, 300}) {
                Gradient.SetAngle(angle);
                Gradient.SetDirection(direction);
                Gradient.SetStartColor(clRed);
                Gradient.SetEndColor(clBlue);
                TSolidsScene reference(300, 200, false);
                Gradient.Draw(&reference.Canvas, c.Shape(c.Sizes[0]), 0);
                for (const Int64 size : c.Sizes) {
                    const TRect shape = c.Shape(size);
                    TSolidsScene scene(300, 200, false);
                    Gradient.Draw(&scene.Canvas, shape, 0);
                    Integer differing = 0, white = 0;
                    for (Integer y = 0; y < 200; ++y)
                        for (Integer x = 0; x < 300; ++x) {
                            const TColor a = scene.Pixel(x, y), b = reference.Pixel(x, y);
                            // Inside the outline the current pen draws.
                            white += a == clWhite && x > shape.Left && y > shape.Top;
                            differing += std::abs(GetRValue(a) - GetRValue(b)) > 1 ||
                                         std::abs(GetGValue(a) - GetGValue(b)) > 1 ||
                                         std::abs(GetBValue(a) - GetBValue(b)) > 1;
                        }
                    EXPECT_EQ(white, 0) << c.Name << " of " << size << ", direction " << direction
                                        << ", angle " << angle;
                    EXPECT_EQ(differing, 0) << c.Name << " of " << size << ", direction "
                                            << direction << ", angle " << angle;
                }
            }
}

// An angle at either end of the Integer range turns the fill as any other
// (360 minus the least one overflowed).
TEST_F(GradientsTest, AnAngleAtEitherEndOfTheIntegerRangeTurnsTheFill)
{
    TeeFiltersStartup();
    for (const Integer angle : {-MaxInt - 1, MaxInt}) {
        Gradient.SetAngle(angle);
        Gradient.SetStartColor(clRed);
        Gradient.SetEndColor(clRed);
        TSolidsScene scene(60, 40, false);
        Gradient.Draw(&scene.Canvas, TRect{5, 5, 55, 35}, 0);
        EXPECT_EQ(scene.Pixel(30, 20), clRed) << angle;
    }
}

TEST_F(GradientsTest, AssignCopiesOrRemovesTheSubGradient)
{
    TTeeGradient source;
    source.SetStartColor(clRed);
    source.SetMidColor(clGreen);
    source.SetAngle(30);
    source.GetSubGradient()->SetVisible(true);
    source.GetSubGradient()->SetTransparency(70);
    source.GetSubGradient()->SetEndColor(clNavy);

    Gradient.Assign(&source);
    EXPECT_EQ(Changes, 0);
    EXPECT_EQ(Gradient.GetStartColor(), clRed);
    EXPECT_EQ(Gradient.GetMidColor(), clGreen);
    EXPECT_EQ(Gradient.GetAngle(), 30);
    ASSERT_NE(Gradient.GetSubGradientField(), nullptr);
    EXPECT_NE(Gradient.GetSubGradientField(), source.GetSubGradientField());
    EXPECT_TRUE(Gradient.GetSubGradientField()->GetVisible());
    EXPECT_EQ(Gradient.GetSubGradientField()->GetTransparency(), 70);
    EXPECT_EQ(Gradient.GetSubGradientField()->GetEndColor(), clNavy);

    TTeeGradient plain;
    Gradient.Assign(&plain);
    EXPECT_EQ(Gradient.GetSubGradientField(), nullptr);
    EXPECT_EQ(Gradient.GetMidColor(), clNone);
}

TEST_F(GradientsTest, AVisibleSubGradientIsBlendedOverTheFill)
{
    TSolidsScene scene(20, 20, false);
    Gradient.SetStartColor(clRed);
    Gradient.SetEndColor(clRed);
    TSubGradient* sub = Gradient.GetSubGradient();
    sub->SetStartColor(clBlue);
    sub->SetEndColor(clBlue);
    Gradient.Draw(&scene.Canvas, TRect{0, 0, 20, 20});
    EXPECT_EQ(scene.Pixel(10, 10), clRed); // an invisible sub-gradient is not drawn

    sub->SetVisible(true);
    sub->SetTransparency(50);
    Gradient.Draw(&scene.Canvas, TRect{0, 0, 20, 20});
    const TColor mixed = scene.Pixel(10, 10);
    EXPECT_NEAR(GetRValue(mixed), 128, 2);
    EXPECT_EQ(GetGValue(mixed), 0);
    EXPECT_NEAR(GetBValue(mixed), 128, 2);
}

TEST_F(GradientsTest, StreamsWhatDiffersFromTheDefaultsAndReadsItBack)
{
    TGradientsHolder holder(nullptr);
    holder.SetName("Panel1");
    EXPECT_EQ(ComponentToText(&holder).find("Gradient."), String::npos);

    TTeeGradient* gradient = holder.GetGradient();
    gradient->SetVisible(true);
    gradient->SetDirection(gdRadial);
    gradient->SetMidColor(clGreen);
    gradient->GetSubGradient()->SetVisible(true);
    gradient->GetSubGradient()->SetTransparency(30);
    const String text = ComponentToText(&holder);
    EXPECT_NE(text.find("Gradient.Direction = gdRadial"), String::npos) << text;
    EXPECT_NE(text.find("Gradient.MidColor = clGreen"), String::npos) << text;
    EXPECT_NE(text.find("Gradient.SubGradient.Transparency = 30"), String::npos) << text;
    EXPECT_EQ(text.find("StartColor"), String::npos) << text;

    TMemoryStream stream;
    WriteComponentToStream(&stream, &holder);
    stream.SetPosition(0);
    TGradientsHolder copy(nullptr);
    ReadComponentFromStream(&stream, &copy);
    EXPECT_TRUE(copy.GetGradient()->GetVisible());
    EXPECT_EQ(copy.GetGradient()->GetDirection(), gdRadial);
    EXPECT_EQ(copy.GetGradient()->GetMidColor(), clGreen);
    EXPECT_EQ(copy.GetGradient()->GetSubGradient()->GetTransparency(), 30);
    EXPECT_TRUE(copy.GetGradient()->GetSubGradient()->GetVisible());
}

TEST_F(GradientsTest, AFontsGradientIsAFontGradientThatFillsItsText)
{
    Integer fontChanges = 0;
    TTeeFont font(TNotifyEvent([&fontChanges](TObject*) { ++fontChanges; }));
    auto* gradient = dynamic_cast<TTeeFontGradient*>(font.GetGradientObject());
    ASSERT_NE(gradient, nullptr);
    gradient->SetOutline(true);
    EXPECT_EQ(fontChanges, 1);

    bool outline = false;
    ASSERT_NE(TeeCanvasHooks.GetFontGradient, nullptr);
    EXPECT_FALSE(TeeCanvasHooks.GetFontGradient(gradient, outline));
    gradient->SetVisible(true);
    EXPECT_TRUE(TeeCanvasHooks.GetFontGradient(gradient, outline));
    EXPECT_TRUE(outline);

    // Drawn through the hook, on the rectangle given.
    TSolidsScene scene(30, 30, false);
    gradient->SetStartColor(clRed);
    gradient->SetEndColor(clRed);
    TeeCanvasHooks.DrawFontGradient(gradient, &scene.Canvas, TRect{0, 0, 10, 10});
    EXPECT_EQ(scene.Pixel(5, 5), clRed);
    EXPECT_EQ(scene.Pixel(15, 15), clWhite);
}

TEST_F(GradientsTest, PolygonsAreFilledThroughTheCanvas)
{
    TSolidsScene scene(30, 30, false);
    Gradient.SetStartColor(clRed);
    Gradient.SetEndColor(clRed);
    const TFourPoints quad = {TPoint{2, 2}, TPoint{20, 2}, TPoint{20, 20}, TPoint{2, 20}};
    scene.Canvas.GetPen()->SetStyle(psSolid);
    Gradient.Draw(&scene.Canvas, quad);
    EXPECT_EQ(scene.Pixel(10, 10), clRed);
    EXPECT_EQ(scene.Pixel(25, 25), clWhite);
    EXPECT_EQ(scene.Pixel(2, 2), clRed); // the pen was clear: no outline
    EXPECT_EQ(scene.Canvas.GetPen()->GetStyle(), psSolid);
}
