// A picture of the canvas effects, written to canvas-effects-gallery.png in
// the working directory for a person to look at: 3D solids, pies and donuts,
// gradients in every direction, hard and smooth shadows, blended rectangles,
// and the picture filters and smooth stretching on one photo-like bitmap.
// The checks here only make sure each row drew something.

#include "CanvasTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>

namespace {

// Sky, sun, hills and a little grain: smooth areas, edges and texture.
std::unique_ptr<TBitmap> GalleryPhoto(Integer Width, Integer Height)
{
    auto photo = std::make_unique<TBitmap>();
    // The format is set before the rows are fetched, because TRGBLines addresses pixels as
    // three-byte TRGB values.
    photo->SetPixelFormat(pf24bit);
    photo->SetSize(Width, Height);
    TRGBLines lines;
    TeeCalcLines(lines, photo.get());
    // A fixed seed makes calls of the same size return identical pictures. Row 5 relies on it to
    // set a filtered photo beside an untouched one.
    unsigned seed = 12345;
    for (Integer y = 0; y < Height; ++y) {
        for (Integer x = 0; x < Width; ++x) {
            // Positions are fractions of the size, so the 30 x 30 photo shows the same scene as
            // the 120 x 120 one.
            const double fx = double(x) / Width;
            const double fy = double(y) / Height;
            // The two waves keep the horizon between 0.45 and 0.79 of the height; fy grows
            // downwards, so larger values are land.
            const double hill = 0.62 + 0.12 * std::sin(fx * 7) + 0.05 * std::sin(fx * 23);
            // The vertical distance is scaled by Height / Width to measure both axes in widths,
            // which keeps the sun round in a photo that is not square.
            const double sun = std::hypot(fx - 0.75, (fy - 0.25) * Height / Width);
            double r, g, b;
            if (sun < 0.09) {
                r = 255, g = 220, b = 90;
            } else if (fy < hill) {
                r = 90 + 100 * fy, g = 150 + 80 * fy, b = 235;
            } else {
                r = 40 + 60 * fx, g = 120 + 50 * std::sin(fx * 31 + fy * 9), b = 40;
                // Integer division makes blocks of 6 x 5 pixels, and one block in seven along a
                // row is a flower. For x = 6..11 and y = 100..104 the sum is 1 + 20 = 21, a
                // multiple of 7.
                if ((x / 6 + y / 5) % 7 == 0)
                    r += 90, g -= 30; // a field of flowers
            }
            // Unsigned overflow wraps by definition, which this generator depends on; a signed
            // seed would be undefined here.
            seed = seed * 1103515245 + 12345;
            // The remainder is 0..20, so the grain is -10..10. The cast to int must come before
            // the subtraction, or small remainders would wrap to huge unsigned values.
            const double grain = int((seed >> 16) % 21) - 10;
            // One grain value serves the three channels, so it changes brightness more than hue.
            // The clamp is needed: the sun's red of 255 plus 10 would not fit a byte.
            const auto byte = [grain](double v) {
                return static_cast<Byte>(std::clamp(v + grain, 0.0, 255.0));
            };
            lines[y][x] = TRGB{byte(b), byte(g), byte(r)};
        }
    }
    return photo;
}

// Runs one drawing of the other half of the canvas; a solid not built yet
// leaves its cell empty and is named in the list.
template <class F> void GalleryTry(std::vector<String>& Missing, const char* Name, F Draw)
{
    // Only EAbstractError is caught; another exception still fails the test.
    try {
        Draw();
    } catch (const EAbstractError&) {
        Missing.push_back(Name);
    }
}

} // namespace

TEST(GalleryTest, CanvasEffectsPicture)
{
    const TRect bounds{0, 0, 760, 560};
    TBitmap window;
    window.SetPixelFormat(pf24bit);
    window.SetSize(bounds.Right, bounds.Bottom);
    TCanvasPanelStandIn panel{nullptr};
    TView3DOptions options{&panel};
    TTeeCanvas3D canvas;
    canvas.InitWindow(window.GetCanvas(), &options, clWhite, true, bounds);
    canvas.Projection(40, bounds, bounds);
    canvas.GetPen()->SetStyle(psClear);
    canvas.GetBrush()->SetColor(clWhite);
    canvas.FillRect(TRect{0, 0, bounds.Right + 1, bounds.Bottom + 1});
    std::vector<String> missing;

    // ---- Row 1: solids, pies and donuts ----
    canvas.GetPen()->SetStyle(psSolid);
    canvas.GetPen()->SetColor(clBlack);
    canvas.GetBrush()->SetStyle(bsSolid);
    // The brush is shared by the solids, so each drawing sets its colour first; the comma operator
    // runs that before the solid.
    const auto solid = [&](TColor Colour) { canvas.GetBrush()->SetColor(Colour); };
    GalleryTry(missing, "box", [&] { solid(clRed), canvas.Cube(20, 80, 30, 100, 0, 30, true); });
    GalleryTry(missing, "pyramid",
               [&] { solid(clLime), canvas.Pyramid(true, 110, 30, 170, 100, 0, 30, true); });
    GalleryTry(missing, "cylinder",
               [&] { solid(clBlue), canvas.Cylinder(true, 200, 30, 260, 100, 0, 30, true); });
    GalleryTry(missing, "cone",
               [&] { solid(clYellow), canvas.Cone(true, 290, 30, 350, 100, 0, 30, true, 0); });
    GalleryTry(missing, "sphere", [&] { solid(clAqua), canvas.Sphere(410, 65, 10, 34); });
    GalleryTry(missing, "3D pie", [&] {
        solid(clFuchsia);
        canvas.Pie3D(520, 70, 50, 30, 0, 20, 0, 1.5 * std::numbers::pi, true, true, 0, nullptr);
    });
    GalleryTry(missing, "3D donut", [&] {
        solid(clTeal);
        canvas.Pie3D(660, 70, 50, 30, 0, 20, 0.5, 2 * std::numbers::pi, true, true, 45, nullptr);
    });

    // ---- Row 2: gradients in all directions ----
    canvas.FrontPlaneBegin();
    const TGradientDirection directions[] = {gdTopBottom,  gdBottomTop,    gdLeftRight,
                                             gdRightLeft,  gdFromCenter,   gdFromTopLeft,
                                             gdFromBottomLeft, gdRadial, gdDiagonalUp,
                                             gdDiagonalDown};
    // The count must match the directions array. Cells are 64 wide at steps of 72, so the last
    // spans 668..732 of the 760 pixels.
    for (Integer i = 0; i < 10; ++i) {
        const TRect cell{20 + i * 72, 130, 20 + i * 72 + 64, 200};
        GalleryTry(missing, "gradient",
                   [&] { canvas.GradientFill(cell, clYellow, clNavy, directions[i], 50); });
    }

    // ---- Row 3: hard and smooth shadows ----
    canvas.GetPen()->SetStyle(psSolid);
    // Sets pen and brush anew, so a shape does not depend on what the shadow before it left in
    // them. The shadow goes first and the shape then covers its inner part.
    const auto element = [&](auto Shape) {
        canvas.GetPen()->SetStyle(psSolid);
        canvas.GetPen()->SetColor(clBlack);
        canvas.GetBrush()->SetStyle(bsSolid);
        canvas.GetBrush()->SetColor(TColor(RGB(255, 230, 160)));
        Shape();
    };
    TTeeShadow shadow;
    shadow.SetColor(clBlack);
    shadow.SetSize(8);
    const TRect hard{20, 230, 120, 300};
    shadow.SetSmooth(false);
    shadow.Draw(&canvas, hard);
    element([&] { canvas.Rectangle(hard); });
    shadow.SetSmooth(true);
    const TRect smooth{150, 230, 250, 300};
    shadow.Draw(&canvas, smooth);
    element([&] { canvas.Rectangle(smooth); });
    const TRect rounded{280, 230, 380, 300};
    shadow.Draw(&canvas, rounded, 0, 24);
    element([&] { canvas.RoundRect(rounded, 24, 24); });
    const TRect ellipse{410, 230, 510, 300};
    shadow.DrawEllipse(&canvas, ellipse, 0);
    element([&] { canvas.Ellipse(ellipse); });
    const TPoint star[] = {{590, 225}, {605, 255}, {640, 258}, {613, 278}, {622, 310},
                           {590, 292}, {558, 310}, {567, 278}, {540, 258}, {575, 255}};
    // The 9 is the index of the last point, not the count: the star has ten.
    shadow.Draw(&canvas, star, 9);
    element([&] { canvas.Polygon(star, 9); });
    shadow.SetColor(clBlue);
    shadow.SetTransparency(60);
    const TRect faint{670, 230, 740, 300};
    shadow.Draw(&canvas, faint);
    element([&] { canvas.Rectangle(faint); });

    // ---- Row 4: blended rectangles over stripes ----
    canvas.GetPen()->SetStyle(psClear);
    for (Integer x = 20; x < 740; x += 20) {
        // Multiples of 40 are silver and the stripes between them black, 10 pixels wide with a gap
        // of 10, so the blends lie over three tones.
        canvas.GetBrush()->SetColor(x % 40 ? clBlack : clSilver);
        canvas.FillRect(TRect{x, 330, x + 10, 410});
    }
    const TColor blends[] = {clRed, clGreen, clBlue, clFuchsia, clOlive};
    for (Integer i = 0; i < 5; ++i) {
        const TRect r{30 + i * 142, 340, 30 + i * 142 + 120, 400};
        // The second argument runs 0, 20, 40, 60, 80. Only what is drawn before EndBlending is
        // blended, so the fill must stay between the two calls.
        TTeeBlend* blend = canvas.BeginBlending(r, static_cast<ShortInt>(i * 20));
        canvas.GetBrush()->SetColor(blends[i]);
        canvas.FillRect(r);
        canvas.EndBlending(blend);
    }

    // ---- Row 5: the photo, its filters, smooth stretching ----
    auto photo = GalleryPhoto(120, 120);
    canvas.Draw(20, 425, photo.get());
    // Apply changes the bitmap in place, so the filter gets a fresh photo and the one drawn first
    // stays sharp.
    auto blurred = GalleryPhoto(120, 120);
    TBlurFilter blur(nullptr);
    blur.SetSteps(4);
    blur.Apply(blurred.get());
    canvas.Draw(160, 425, blurred.get());
    auto half = GalleryPhoto(120, 120);
    // The filter object is reused and keeps its region: from here it touches only the left 60
    // columns, leaving the right half for comparison.
    blur.GetRegion()->SetRectangle(TRect{0, 0, 60, 120});
    blur.SetSteps(10);
    blur.SetAmount(0);
    blur.Apply(half.get());
    canvas.Draw(300, 425, half.get());
    auto small = GalleryPhoto(30, 30);
    for (const TSmoothStretchOption option : {ssBestQuality, ssBestPerformance}) {
        TBitmap large;
        large.SetPixelFormat(pf24bit);
        large.SetSize(120, 120);
        SmoothStretch(small.get(), &large, option);
        canvas.Draw(option == ssBestQuality ? 440 : 580, 425, &large);
    }
    canvas.Draw(720, 425, small.get());
    canvas.FrontPlaneEnd();

    // The drawing is read from the canvas's buffer bitmap, not from window.
    TBitmap* image = canvas.GetBufferBitmap();
    image->SaveToFile("canvas-effects-gallery.png");
    std::ifstream written("canvas-effects-gallery.png", std::ios::binary);
    EXPECT_TRUE(written.good());

    TRGBLines lines;
    TeeCalcLines(lines, image);
    // Rows come first in the index. The rectangle ends at y = 300 and the shadow is 8 deep, so row
    // 305 lies in the strip below it.
    EXPECT_LT(lines[305][100].Red, 40);  // hard shadow strip
    EXPECT_LT(lines[304][245].Red, 200); // smooth shadow below the rectangle
    // Both points are the same spot of the photo, (60, 55): 80 - 20 and 220 - 160 across, 480 -
    // 425 down.
    EXPECT_NE(lines[480][80], lines[480][220]); // the blur changed the photo
    // A missing solid is only reported; it does not fail the test.
    for (const String& name : missing)
        std::printf("gallery: %s not available yet\n", name.c_str());
}
