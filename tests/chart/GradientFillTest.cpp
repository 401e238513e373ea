// TTeeCanvas3D::GradientFill: bands along y and x, the balance, the centre,
// corner and diagonal modes, the radial hand-over, and the brush and pen
// it leaves behind.

#include "SolidsTestRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace {

TColor GradientFillRgb(Integer R, Integer G, Integer B)
{
    return static_cast<TColor>(RGB(R, G, B));
}

} // namespace

class GradientFillTest : public ::testing::Test {
protected:
    TCanvasTarget Target{40, 20};
    TTeeCanvas3D& Canvas = *Target.Canvas;
};

TEST_F(GradientFillTest, BandsPutTheStartColourWhereTheDirectionSays)
{
    struct TCase {
        const char* Name;
        TGradientDirection Direction;
        TRect Rect;
        TPoint StartPixel; // carries the start colour (red)
        TPoint EndPixel;   // carries the end colour (blue)
    };
    const TCase cases[] = {
        {"top-bottom: red band at the bottom", gdTopBottom, {0, 0, 40, 10}, {5, 9}, {5, 0}},
        {"bottom-top: red band at the top", gdBottomTop, {0, 0, 40, 10}, {5, 0}, {5, 9}},
        {"left-right: red band at the right", gdLeftRight, {0, 0, 10, 20}, {9, 5}, {0, 5}},
        {"right-left: red band at the left", gdRightLeft, {0, 0, 10, 20}, {0, 5}, {9, 5}},
        {"a rectangle given upside down is oriented", gdTopBottom, {0, 10, 40, 0}, {5, 9}, {5, 0}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCanvasTarget target(40, 20);
        target.Canvas->GradientFill(c.Rect, clRed, clBlue, c.Direction, 50);
        EXPECT_EQ(target.Pixel(c.StartPixel.X, c.StartPixel.Y), clRed);
        EXPECT_EQ(target.Pixel(c.EndPixel.X, c.EndPixel.Y), clBlue);
        // Ten one-pixel bands, nothing outside the rectangle.
        EXPECT_EQ(target.PaintedBox(), OrientRectangle(c.Rect));
    }
}

TEST_F(GradientFillTest, AThousandPixelFillUses256Bands)
{
    TCanvasTarget target(1000, 2);
    target.Canvas->GradientFill(TRect{0, 0, 1000, 2}, clRed, clBlue, gdLeftRight, 50);
    std::set<TColor> colours;
    for (Integer x = 0; x < 1000; ++x)
        colours.insert(target.Pixel(x, 0));
    EXPECT_EQ(colours.size(), 256u);
    // Band i spans Right - (i + 1) * 1000 div 256 .. Right - i * 1000 div 256.
    EXPECT_EQ(target.Pixel(999, 0), clRed);
    EXPECT_EQ(target.Pixel(997, 0), clRed);
    EXPECT_EQ(target.Pixel(996, 0), GradientFillRgb(254, 0, 1));
    EXPECT_EQ(target.Pixel(993, 0), GradientFillRgb(254, 0, 1));
    EXPECT_EQ(target.Pixel(992, 0), GradientFillRgb(253, 0, 2));
    EXPECT_EQ(target.Pixel(0, 0), clBlue);
}

// Bands of a fill millions of pixels long (an axis zoomed onto bar tops)
// lie where the same fill on a canvas holding it would put them, also past
// 2^31 pixels (whose length overflowed: nothing was painted).
TEST_F(GradientFillTest, AFillFarLongerThanTheCanvasPutsItsBandsWhereTheyBelong)
{
    // 20,480,000 pixels make 256 bands of 80,000, 4,096,000,000 bands of
    // 16,000,000; row or column 0 starts band 127 counted from the bottom
    // or right edge.
    const struct {
        TGradientDirection Direction;
        TRect Rect;
    } cases[] = {
        {gdTopBottom, {0, -10'240'000, 40, 10'240'000}},
        {gdLeftRight, {-10'240'000, 0, 10'240'000, 20}},
        {gdTopBottom, {0, -2'048'000'000, 40, 2'048'000'000}},
        {gdLeftRight, {-2'048'000'000, 0, 2'048'000'000, 20}},
    };
    for (const auto& c : cases) {
        TCanvasTarget target(40, 20);
        target.Canvas->GradientFill(c.Rect, clRed, clBlue, c.Direction, 50);
        EXPECT_EQ(target.Pixel(0, 0), GradientFillRgb(128, 0, 127)) << c.Direction;
        EXPECT_EQ(target.Pixel(39, 19), GradientFillRgb(128, 0, 127)) << c.Direction;
    }
}

// A small canvas shows of a large centre or corner fill what a canvas
// holding all of it shows there, pixel for pixel; one reaching a billion
// pixels off the canvas is drawn for the part that shows.
TEST_F(GradientFillTest, CentreCornerDiagonalAndRadialFillsShowOnASmallCanvasWhatTheWholeFillGives)
{
    const TGradientDirection directions[] = {gdFromCenter, gdFromTopLeft,  gdFromBottomLeft,
                                             gdDiagonalUp, gdDiagonalDown, gdRadial};
    // Wide, tall and square, so that the rings and steps run on past the
    // shorter side's middle or end.
    const TRect shapes[] = {{3, 5, 1203, 65}, {7, 2, 67, 1202}, {1, 1, 601, 602}};
    const TPoint shifts[] = {{0, 0}, {560, 10}, {-6, 580}, {1150, 1150}};
    for (const TGradientDirection direction : directions) {
        for (const TRect& shape : shapes) {
            TCanvasTarget all(1210, 1210);
            all.Canvas->GradientFill(shape, clYellow, clNavy, direction, 50);
            for (const TPoint& shift : shifts) {
                TCanvasTarget part(70, 50);
                part.Canvas->GradientFill(TRect{shape.Left - shift.X, shape.Top - shift.Y,
                                                shape.Right - shift.X, shape.Bottom - shift.Y},
                                          clYellow, clNavy, direction, 50);
                Integer differing = 0;
                for (Integer y = 0; y < 50; ++y) {
                    for (Integer x = 0; x < 70; ++x) {
                        const Integer wx = x + shift.X;
                        const Integer wy = y + shift.Y;
                        const bool inside = wx >= 0 && wy >= 0 && wx < 1210 && wy < 1210;
                        differing += part.Pixel(x, y) != (inside ? all.Pixel(wx, wy) : clWhite);
                    }
                }
                EXPECT_EQ(differing, 0)
                    << "direction " << direction << ", shape " << shape.Right << "x" << shape.Bottom
                    << ", shifted by " << shift.X << "," << shift.Y;
            }
        }
        TCanvasTarget far(70, 50);
        far.Canvas->GradientFill(TRect{-1'000'000'000, -1'000'000'000, 1'000'000, 1'000'000},
                                 clYellow, clNavy, direction, 50);
        EXPECT_EQ(far.Painted(TRect{0, 0, 70, 50}), 70 * 50) << direction;
    }
}

TEST_F(GradientFillTest, BalanceShapesTheProgression)
{
    // Ten bands: step 0 at the bottom gets f = (1/10) ^ (balance * 0.015 + 0.5).
    struct TCase {
        Integer Balance;
        TColor Bottom;
    };
    const TCase cases[] = {
        {50, clRed},                       // even: step 0 is the start colour
        {0, GradientFillRgb(174, 0, 81)},  // exponent 0.5: f = 0.316
        {100, GradientFillRgb(252, 0, 3)}, // exponent 2: f = 0.01
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Balance);
        TCanvasTarget target(4, 10);
        target.Canvas->GradientFill(TRect{0, 0, 4, 10}, clRed, clBlue, gdTopBottom, c.Balance);
        EXPECT_EQ(target.Pixel(1, 9), c.Bottom);
    }
}

TEST_F(GradientFillTest, ARectangleOnePixelHighStaysUnpainted)
{
    Canvas.GradientFill(TRect{0, 0, 40, 1}, clRed, clBlue, gdTopBottom, 50);
    Canvas.GradientFill(TRect{0, 5, 1, 15}, clRed, clBlue, gdLeftRight, 50);
    EXPECT_EQ(Target.Painted(), 0);
}

TEST_F(GradientFillTest, CentreAndCornerModesStartFromTheCallersEndColour)
{
    Canvas.GradientFill(TRect{0, 0, 20, 20}, clRed, clBlue, gdFromCenter, 50);
    EXPECT_EQ(Target.Pixel(0, 0), clBlue); // the outermost ring
    EXPECT_EQ(Target.Pixel(19, 10), clBlue);
    EXPECT_EQ(Target.Pixel(10, 10), GradientFillRgb(229, 0, 26)); // step 18 of 20 toward red
    EXPECT_EQ(Target.PaintedBox(), (TRect{0, 0, 20, 20}));

    TCanvasTarget corner(20, 20);
    corner.Canvas->GradientFill(TRect{0, 0, 10, 10}, clRed, clBlue, gdFromTopLeft, 50);
    EXPECT_EQ(corner.Pixel(0, 0), clBlue);
    EXPECT_EQ(corner.Pixel(9, 9), GradientFillRgb(229, 0, 26)); // step 18 of 20
    EXPECT_EQ(corner.PaintedBox(), (TRect{0, 0, 10, 10}));

    TCanvasTarget bottom(20, 20);
    bottom.Canvas->GradientFill(TRect{0, 0, 10, 10}, clRed, clBlue, gdFromBottomLeft, 50);
    EXPECT_EQ(bottom.Pixel(0, 9), clBlue);
    EXPECT_EQ(bottom.PaintedBox(), (TRect{0, 0, 10, 10}));
}

TEST_F(GradientFillTest, DiagonalsStartAtTheirCornerAndRestoreThePen)
{
    TPen* pen = Canvas.GetPen();
    pen->SetColor(clLime);
    pen->SetWidth(3);
    pen->SetStyle(psDash);
    pen->SetMode(pmXor);
    Canvas.GradientFill(TRect{0, 0, 20, 10}, clRed, clBlue, gdDiagonalUp, 50);
    EXPECT_EQ(pen->GetColor(), clLime);
    EXPECT_EQ(pen->GetWidth(), 3);
    EXPECT_EQ(pen->GetStyle(), psDash);
    EXPECT_EQ(pen->GetMode(), pmXor);
    EXPECT_EQ(Target.Pixel(0, 9), clRed); // bottom-left
    // The last line (step 28 of 29) does not quite reach blue.
    EXPECT_EQ(Target.Pixel(19, 0), GradientFillRgb(9, 0, 246));

    // Down: lines from the left edge up to the top edge, whose end pixels
    // (the top row) a line leaves out.
    TCanvasTarget down(20, 20);
    down.Canvas->GradientFill(TRect{0, 0, 20, 10}, clRed, clBlue, gdDiagonalDown, 50);
    EXPECT_EQ(down.Pixel(0, 1), clRed);
    EXPECT_EQ(down.Pixel(0, 0), clWhite);
}

TEST_F(GradientFillTest, RadialIsUnswappedWithTheEndColourInTheCorners)
{
    Canvas.GradientFill(TRect{0, 0, 20, 20}, clRed, clBlue, gdRadial, 0);
    EXPECT_EQ(Target.Pixel(0, 0), clBlue);
    EXPECT_EQ(Target.Pixel(19, 19), clBlue);
    // Rings are centred on (11, 11); the rings 1 to 3 round to the same
    // 2 x 2 box, so (11, 11) is first covered by ring 4: 4 x 255 / 20 = 51 from red.
    EXPECT_EQ(Target.Pixel(11, 11), GradientFillRgb(204, 0, 51));
}

TEST_F(GradientFillTest, TheBrushOfTheDeviceContextComesBack)
{
    for (const bool dcBrush : {true, false}) {
        SCOPED_TRACE(dcBrush ? "DC brush colour" : "a brush per colour");
        TCanvasTarget target(20, 20);
        const TSetDCColorProc saved = TeeSetDCBrushColor;
        if (!dcBrush)
            TeeSetDCBrushColor = nullptr;
        target.Canvas->GetBrush()->SetColor(clYellow);
        target.Canvas->FillRect(TRect{0, 0, 1, 1}); // the canvas brush is selected
        const HDC dc = target.Canvas->GetCanvas()->GetHandle();
        const HGDIOBJ before = GetCurrentObject(dc, OBJ_BRUSH);
        target.Canvas->GradientFill(TRect{0, 0, 20, 20}, clRed, clBlue, gdTopBottom, 50);
        EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), before);
        TeeSetDCBrushColor = saved;
        EXPECT_EQ(target.Pixel(5, 19), clRed);
        // The canvas brush still fills in its own colour.
        target.Canvas->FillRect(TRect{0, 0, 2, 2});
        EXPECT_EQ(target.Pixel(1, 1), clYellow);
    }
}

// A centre or corner fill billions of pixels across has as many steps; the
// innermost ring and the far corner take the colour they take in a fill of
// a thousand steps (a step 2 short of the end of 2N). Its colour was
// computed in 32 bits: from about 8.4 million steps on the product
// overflowed, and a rectangle over 2^31 pixels wide overflowed its width.
TEST_F(GradientFillTest, CentreAndCornerFillsOfBillionsOfStepsEndInTheColoursOfSmallOnes)
{
    struct TCase {
        const char* Name;
        TGradientDirection Direction;
        Integer Half; // the shape: from -Half to Half (centre), to the canvas's far corner (corner)
        TPoint At;    // the innermost ring's or the far corner's pixel
    };
    const TCase cases[] = {
        {"centre, 2,000 pixels", gdFromCenter, 1'000, {0, 0}},
        {"centre, 200 million pixels", gdFromCenter, 100'000'000, {0, 0}},
        {"centre, 2 billion pixels", gdFromCenter, 1'000'000'000, {0, 0}},
        {"centre, 4 billion pixels", gdFromCenter, 2'000'000'000, {0, 0}},
        {"centre, the widest rectangle", gdFromCenter, 2'147'483'647, {0, 0}},
        {"top-left corner, 2,000 pixels", gdFromTopLeft, 2'000, {69, 49}},
        {"top-left corner, 2 billion pixels", gdFromTopLeft, 2'000'000'000, {69, 49}},
        {"bottom-left corner, 2,000 pixels", gdFromBottomLeft, 2'000, {69, 0}},
        {"bottom-left corner, 2 billion pixels", gdFromBottomLeft, 2'000'000'000, {69, 0}},
    };
    for (const TCase& c : cases) {
        // The centre's square reaches from -Half to Half - 1 (the widest
        // from -2^31); a corner's from Half pixels off to the canvas's far side.
        TRect shape{-c.Half - (c.Half == 2'147'483'647), -c.Half - (c.Half == 2'147'483'647),
                    c.Half, c.Half};
        if (c.Direction == gdFromTopLeft)
            shape = TRect{70 - c.Half, 50 - c.Half, 70, 50};
        else if (c.Direction == gdFromBottomLeft)
            shape = TRect{70 - c.Half, 0, 70, c.Half};
        TCanvasTarget target(70, 50);
        target.Canvas->GradientFill(shape, clYellow, clNavy, c.Direction, 50);
        // Yellow is (255, 255, 0), navy (0, 0, 128): step 2N - 2 of 2N toward
        // yellow is 254 of 255 and 1 of -128.
        EXPECT_EQ(target.Pixel(c.At.X, c.At.Y), GradientFillRgb(254, 254, 1)) << c.Name;
    }
}

// Under a mapping, a shrinking one as a preview draws with or a growing
// one, a fill shows on the canvas what the same drawing on a canvas
// holding all of it shows there, and one from a billion units off paints
// the canvas whole. A diagonal line was cut one unit beyond the visible
// box: shrunk, that left the canvas's top row white (diagonal down), and a
// cut line reached the device rounded otherwise than the whole line (a
// level apart). Grown by 2.4, not 2.5: the platform rounds device
// coordinates half away from zero, so a point on a half pixel left of the
// device's 0 lands a pixel otherwise than the same point shifted right.
TEST_F(GradientFillTest, UnderAMappingAFillShowsWhatTheWholeDrawingGives)
{
    const TGradientDirection directions[] = {
        gdTopBottom,   gdBottomTop,      gdLeftRight,  gdRightLeft,    gdFromCenter,
        gdFromTopLeft, gdFromBottomLeft, gdDiagonalUp, gdDiagonalDown, gdRadial};
    const struct {
        const char* Name;
        Integer Window, Viewport; // logical units and the device pixels they take
    } mappings[] = {{"shrunk", 250, 100}, {"grown", 100, 240}};
    // In device pixels: across every edge of the 300 x 200 canvas, across
    // its top left corner.
    const TRect shapes[] = {{-150, -100, 450, 330}, {-90, -60, 200, 150}};
    constexpr Integer Margin = 200; // where the whole drawing's canvas puts the device's 0
    for (const auto& m : mappings) {
        const auto draw = [&m](TCanvasTarget& Target, const TRect& Logical,
                               TGradientDirection Direction, Integer Origin) {
            const HDC dc = Target.Canvas->GetCanvas()->GetHandle();
            SetMapMode(dc, MM_ANISOTROPIC);
            SetWindowExtEx(dc, m.Window, m.Window, nullptr);
            SetViewportExtEx(dc, m.Viewport, m.Viewport, nullptr);
            SetViewportOrgEx(dc, Origin, Origin, nullptr);
            Target.Canvas->GradientFill(Logical, clYellow, clNavy, Direction, 50);
        };
        for (const TGradientDirection direction : directions) {
            for (const TRect& shape : shapes) {
                const auto logical = [&m](Integer Device) {
                    return Device * m.Window / m.Viewport;
                };
                const TRect r{logical(shape.Left), logical(shape.Top), logical(shape.Right),
                              logical(shape.Bottom)};
                TCanvasTarget cut(300, 200), whole(300 + 2 * Margin, 200 + 2 * Margin);
                draw(cut, r, direction, 0);
                draw(whole, r, direction, Margin);
                Integer differing = 0, largest = 0;
                for (Integer y = 0; y < 200; ++y)
                    for (Integer x = 0; x < 300; ++x) {
                        const TColor a = cut.Pixel(x, y), b = whole.Pixel(x + Margin, y + Margin);
                        if (a == b)
                            continue;
                        ++differing;
                        largest = std::max({largest, std::abs(GetRValue(a) - GetRValue(b)),
                                            std::abs(GetBValue(a) - GetBValue(b))});
                    }
                EXPECT_EQ(differing, 0)
                    << m.Name << ", direction " << direction << ", shape from " << shape.Left << ","
                    << shape.Top << ": up to " << largest << " levels apart";
            }
            TCanvasTarget far(300, 200);
            draw(far, TRect{-1'000'000'000, -1'000'000'000, 1'000'000, 1'000'000}, direction, 0);
            EXPECT_EQ(far.Painted(), 300 * 200) << m.Name << ", direction " << direction;
        }
    }
}
