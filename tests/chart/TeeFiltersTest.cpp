// The picture filters: per-pixel and neighbourhood results, the geometric
// filters' sizes and pixel placement, HLS conversion, the editor fields each
// filter asks for, registration and the gradient rotation hook.

#include "chart/TeeFilters.h"

#include "chart/TeCanvas.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/Streams.h"
#include "platform/controls/StdCtrls/ScrollBar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// A 24-bit bitmap whose pixel (x, y) is Fill(x, y).
template <class F> std::unique_ptr<TBitmap> TeeFiltersMake(Integer Width, Integer Height, F Fill)
{
    auto bitmap = std::make_unique<TBitmap>();
    // The rows are written as three-byte TRGB records, so the format has to be 24 bits before any
    // row is touched.
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(Width, Height);
    TRGBLines lines;
    // The row table is filled after SetSize because the rows exist only once the bitmap has its
    // size.
    TeeCalcLines(lines, bitmap.get());
    for (Integer y = 0; y < Height; ++y)
        for (Integer x = 0; x < Width; ++x)
            lines[y][x] = Fill(x, y);
    return bitmap;
}

std::unique_ptr<TBitmap> TeeFiltersBitmap(Integer Width, Integer Height, TRGB Fill)
{
    return TeeFiltersMake(Width, Height, [Fill](Integer, Integer) { return Fill; });
}

// Each pixel's red is its x, green its y, blue 7: where a pixel came from.
std::unique_ptr<TBitmap> TeeFiltersCoordinates(Integer Width, Integer Height)
{
    // TRGB lists blue, green, red. The casts to Byte wrap at 256, so a pixel names its origin
    // uniquely only in bitmaps of at most 256 by 256.
    return TeeFiltersMake(Width, Height, [](Integer x, Integer y) {
        return TRGB{7, static_cast<Byte>(y), static_cast<Byte>(x)};
    });
}

// X and Y must lie inside the bitmap, as nothing checks them here. The row table is built anew for
// each call, since a filter may have changed the bitmap's size or rows in between.
TRGB TeeFiltersPixel(TBitmap* Bitmap, Integer X, Integer Y)
{
    TRGBLines lines;
    TeeCalcLines(lines, Bitmap);
    return lines[Y][X];
}

// Blue comes first in TRGB, so pure red has its 255 in the last place.
constexpr TRGB Red{0, 0, 255};

// Records the fields a filter's editor asks for, one line each.
class TRecordingCreator : public IFormCreator {
public:
    // Offers no further interface, and clears the result as COM callers expect on failure.
    HRESULT QueryInterface(const TGUID&, void** Obj) override
    {
        *Obj = nullptr;
        return E_NOINTERFACE;
    }
    // The constant -1 means no reference counting: the creator lives on a test's stack, and
    // releasing it must not destroy it.
    Integer _AddRef() override { return -1; }
    Integer _Release() override { return -1; }
    void AddCheckField(const String& PropertyName, const String& Caption,
                       TNotifyEvent OnChange) override
    {
        // The suffix appears only if the editor passed a callback, so the expected texts also tell
        // which check boxes react to a change.
        Calls.push_back("check " + PropertyName + " \"" + Caption + "\"" +
                        (OnChange ? " handler" : ""));
        // Kept so that a test can call it in place of a user's click.
        LastCheckChange = OnChange;
    }
    void AddColorField(const String& PropertyName, const String& Caption) override
    {
        Calls.push_back("colour " + PropertyName + " \"" + Caption + "\"");
    }
    void AddEnumField(const String& PropertyName) override
    {
        Calls.push_back("enum " + PropertyName);
    }
    void AddIntegerField(const String& PropertyName, const String& Caption, Integer Minimum,
                         Integer Maximum) override
    {
        Calls.push_back("integer " + PropertyName + " \"" + Caption + "\" " +
                        std::to_string(Minimum) + ".." + std::to_string(Maximum));
    }
    TScrollBar* AddScrollField(const String& PropertyName, Integer Minimum,
                               Integer Maximum) override
    {
        Calls.push_back("scroll " + PropertyName + " " + std::to_string(Minimum) + ".." +
                        std::to_string(Maximum));
        // The creator owns the bar and replaces it with each new scroll field, which destroys the
        // previous one. A pointer returned earlier is then dangling, so only editors with a single
        // scroll field may use their bar later.
        Bar = std::make_unique<TScrollBar>(nullptr);
        Bar->SetParams(0, Minimum, Maximum);
        return Bar.get();
    }

    std::vector<String> Calls;
    TNotifyEvent LastCheckChange;
    std::unique_ptr<TScrollBar> Bar; // the last one made
};

} // namespace

TEST(TeeFiltersTest, PixelFiltersGiveTheirNumbers)
{
    // Channels are written blue, green, red. Gray of pure red is 255 / 3 = 85 by plain average; 10
    // percent brightness is 25.5, rounded to 26, so 250 becomes 276 and is limited to 255. Under
    // contrast 128 is the centre that stays. Pure green has luminance 120 of 240, so raising it by
    // 120 reaches white.
    struct {
        const char* Name;
        TFilterClass Class;
        std::function<void(TTeeFilter*)> Setup;
        TRGB Before;
        TRGB After;
    } const cases[] = {
        {"colour offsets 0 change nothing",
         TColorFilter::StaticClass(),
         {},
         {10, 200, 30},
         {10, 200, 30}},
        {"Red 100 on red 200 limits at 255",
         TColorFilter::StaticClass(),
         [](TTeeFilter* f) { static_cast<TColorFilter*>(f)->SetRed(100); },
         {10, 20, 200},
         {10, 20, 255}},
        {"gray gmSimple of pure red", TGrayScaleFilter::StaticClass(), {}, Red, {85, 85, 85}},
        {"gray gmEye of pure red: 76.5 to even",
         TGrayScaleFilter::StaticClass(),
         [](TTeeFilter* f) { static_cast<TGrayScaleFilter*>(f)->SetMethod(gmEye); },
         Red,
         {76, 76, 76}},
        {"gray gmEye2 of pure red",
         TGrayScaleFilter::StaticClass(),
         [](TTeeFilter* f) { static_cast<TGrayScaleFilter*>(f)->SetMethod(gmEye2); },
         Red,
         {87, 87, 87}},
        {"invert", TInvertFilter::StaticClass(), {}, {0, 100, 255}, {255, 155, 0}},
        {"brightness 10 percent adds 26",
         TBrightnessFilter::StaticClass(),
         [](TTeeFilter* f) { static_cast<TAmountFilter*>(f)->SetAmount(10); },
         {100, 0, 250},
         {126, 26, 255}},
        {"brightness 10 steps adds 10",
         TBrightnessFilter::StaticClass(),
         [](TTeeFilter* f) {
             static_cast<TAmountFilter*>(f)->SetAmount(10);
             // Percent is on by default, as the case before shows. Switched off, the amount counts
             // in channel steps, so 10 adds 10 and not 26.
             static_cast<TAmountFilter*>(f)->SetPercent(false);
         },
         {100, 0, 250},
         {110, 10, 255}},
        {"contrast 50 percent",
         TContrastFilter::StaticClass(),
         [](TTeeFilter* f) { static_cast<TAmountFilter*>(f)->SetAmount(50); },
         {200, 128, 0},
         {228, 128, 0}},
        {"gamma 100 keeps",
         TGammaCorrectionFilter::StaticClass(),
         [](TTeeFilter* f) { static_cast<TAmountFilter*>(f)->SetAmount(100); },
         {1, 128, 254},
         {1, 128, 254}},
        {"hue, lum, sat 0 keep", THueLumSatFilter::StaticClass(), {}, {1, 2, 3}, {1, 2, 3}},
        {"luminance raised lightens",
         THueLumSatFilter::StaticClass(),
         [](TTeeFilter* f) { static_cast<THueLumSatFilter*>(f)->SetLuminance(120); },
         {0, 255, 0},
         {255, 255, 255}},
    };
    for (const auto& c : cases) {
        auto bitmap = TeeFiltersBitmap(3, 2, c.Before);
        // The cast picks the constructor overload that takes a collection. With a null collection
        // the filter belongs to the unique_ptr alone.
        const std::unique_ptr<TTeeFilter> filter(
            c.Class.Create(static_cast<TCollection*>(nullptr)));
        // Cases without settings carry an empty function, and calling that would throw.
        if (c.Setup)
            c.Setup(filter.get());
        filter->Apply(bitmap.get());
        // On a 3 by 2 bitmap (2, 1) is the last pixel and (0, 0) the first, so a loop that stops
        // short in either direction is noticed.
        EXPECT_EQ(TeeFiltersPixel(bitmap.get(), 2, 1), c.After) << c.Name;
        EXPECT_EQ(TeeFiltersPixel(bitmap.get(), 0, 0), c.After) << c.Name;
    }
}

// Offsets near the integer limits, as a form description may hold, wrapped
// over into the opposite end of the channel.
TEST(TeeFiltersTest, HugeOffsetsLimitAtTheirOwnEnd)
{
    constexpr Integer most = std::numeric_limits<Integer>::max();
    struct {
        const char* Name;
        TFilterClass Class;
        std::function<void(TTeeFilter*)> Setup;
        TRGB After;
    } const cases[] = {
        {"colour", TColorFilter::StaticClass(),
         [](TTeeFilter* f) {
             // 200 plus the largest Integer does not fit into 32 bits; a wrapped sum would be
             // negative and end at 0 instead of 255.
             static_cast<TColorFilter*>(f)->SetRed(most);
             // This is the lowest Integer, built from the highest without leaving the range on the
             // way. Blue 100 has to stop at 0.
             static_cast<TColorFilter*>(f)->SetBlue(-most - 1);
         },
         {0, 100, 255}},
        {"luminance", THueLumSatFilter::StaticClass(),
         [](TTeeFilter* f) { static_cast<THueLumSatFilter*>(f)->SetLuminance(most); },
         {255, 255, 255}},
        {"bevel", TBevelFilter::StaticClass(),
         [](TTeeFilter* f) { static_cast<TBevelFilter*>(f)->SetBright(most); }, {255, 255, 255}},
        {"brightness in steps", TBrightnessFilter::StaticClass(),
         [](TTeeFilter* f) {
             static_cast<TAmountFilter*>(f)->SetAmount(most);
             static_cast<TAmountFilter*>(f)->SetPercent(false);
         },
         {255, 255, 255}},
    };
    for (const auto& c : cases) {
        auto bitmap = TeeFiltersBitmap(3, 3, TRGB{100, 100, 200});
        const std::unique_ptr<TTeeFilter> filter(
            c.Class.Create(static_cast<TCollection*>(nullptr)));
        c.Setup(filter.get());
        filter->Apply(bitmap.get());
        // The top-left pixel serves all cases because it lies on the edge that the bevel
        // brightens; the middle would say nothing about that filter.
        EXPECT_EQ(TeeFiltersPixel(bitmap.get(), 0, 0), c.After) << c.Name;
    }
}

TEST(TeeFiltersTest, FlipAndReverseExchangeAroundTheMiddle)
{
    // An even and an odd size: with 2 rows each has a partner, with 3 the middle one has none.
    for (const Integer rows : {2, 3}) {
        auto bitmap = TeeFiltersCoordinates(rows, rows);
        TTeeFilter::ApplyTo(TFlipFilter::StaticClass(), bitmap.get());
        // Green holds the source row, so the top pixel must now name the last one.
        EXPECT_EQ(TeeFiltersPixel(bitmap.get(), 0, 0).Green, rows - 1) << rows;
        EXPECT_EQ(TeeFiltersPixel(bitmap.get(), 0, rows - 1).Green, 0) << rows;
        if (rows == 3) {
            EXPECT_EQ(TeeFiltersPixel(bitmap.get(), 0, 1).Green, 1) << "the middle row stays";
        }
        // Works on the bitmap that was just flipped. Flipping moves pixels only up and down, so
        // red still tells the source column.
        TTeeFilter::ApplyTo(TReverseFilter::StaticClass(), bitmap.get());
        EXPECT_EQ(TeeFiltersPixel(bitmap.get(), 0, 0).Red, rows - 1) << rows;
    }
}

TEST(TeeFiltersTest, MosaicCoversEveryPixelInFourBlocks)
{
    auto bitmap = TeeFiltersCoordinates(10, 10);
    TTeeFilter::ApplyTo(TMosaicFilter::StaticClass(), bitmap.get());
    // Averages of x (red) and y (green): 0..7 gives 3.5 -> 4, 8..9 gives 8.5 -> 8.
    const auto block = [](Integer v) { return v < 8 ? 4 : 8; };
    for (Integer y = 0; y < 10; ++y)
        for (Integer x = 0; x < 10; ++x) {
            const TRGB p = TeeFiltersPixel(bitmap.get(), x, y);
            // ASSERT stops at the first wrong pixel; otherwise one fault could print up to a
            // hundred failures.
            ASSERT_EQ(p.Red, block(x)) << x << "," << y;
            ASSERT_EQ(p.Green, block(y)) << x << "," << y;
        }
}

TEST(TeeFiltersTest, RotateSizesAndPlacesPixels)
{
    // The source is 4 by 2. A quarter turn clockwise takes its top-left pixel to the right end of
    // the top row, (1, 0), and 270 takes it to the bottom left, (0, 3). Angles above 360 lose
    // whole turns until they are at most 360, so 450 becomes 90 but 720 stops at 360. A negative
    // angle is left as it is.
    struct {
        const char* Name;
        double Angle;
        bool AutoSize;
        Integer Width, Height; // of the result
        double AngleAfter;
        TPoint Corner; // where the source's top-left pixel lands
    } const cases[] = {
        {"90: a quarter turn clockwise", 90, true, 2, 4, 90, {1, 0}},
        {"450 acts and stays as 90", 450, true, 2, 4, 90, {1, 0}},
        {"270", 270, true, 2, 4, 270, {0, 3}},
        {"180: flip and reverse", 180, true, 4, 2, 180, {3, 1}},
        {"0 keeps", 0, true, 4, 2, 0, {0, 0}},
        {"720 stops at 360, a copy", 720, true, 4, 2, 360, {0, 0}},
        {"30 without AutoSize keeps the size", 30, false, 4, 2, 30, {-1, -1}},
        {"-90 is turned freely", -90, true, 2, 4, -90, {-1, -1}},
    };
    for (const auto& c : cases) {
        auto bitmap = TeeFiltersCoordinates(4, 2);
        TRotateFilter rotate(nullptr);
        rotate.SetAngle(c.Angle);
        rotate.SetAutoSize(c.AutoSize);
        rotate.Apply(bitmap.get());
        EXPECT_EQ(bitmap->GetWidth(), c.Width) << c.Name;
        EXPECT_EQ(bitmap->GetHeight(), c.Height) << c.Name;
        // Apply writes the reduced angle back into the filter, so the property itself changes from
        // 450 to 90.
        EXPECT_EQ(rotate.GetAngle(), c.AngleAfter) << c.Name;
        // A corner of -1 marks the cases whose pixel placement is not checked here; the test of
        // free rotation covers such angles by formula.
        if (c.Corner.X >= 0) {
            EXPECT_EQ(TeeFiltersPixel(bitmap.get(), c.Corner.X, c.Corner.Y), (TRGB{7, 0, 0}))
                << c.Name;
        }
    }
}

TEST(TeeFiltersTest, RotateByThirtyGrowsAroundTheCentreOnItsBackColor)
{
    auto bitmap = TeeFiltersBitmap(100, 50, TRGB{0, 0, 200});
    TRotateFilter rotate(nullptr);
    rotate.SetAngle(30);
    // clBlue is a TColor, while the pixel check below uses TRGB with blue first, hence {255, 0,
    // 0}.
    rotate.SetBackColor(clBlue);
    rotate.Apply(bitmap.get());
    // |round(100 cos 330 - 50 sin 330)| x |round(100 sin 330 - 50 cos 330)|
    EXPECT_EQ(bitmap->GetWidth(), 112);
    // The height is |-50 - 43.3| = 93.3, rounded to 93. The width comes from 86.6 + 25 = 111.6.
    EXPECT_EQ(bitmap->GetHeight(), 93);
    // Half of 112 by 93 is (56, 46), the centre, which always shows the picture. The corner (0, 0)
    // lies outside the turned rectangle and shows the back colour.
    EXPECT_EQ(TeeFiltersPixel(bitmap.get(), 56, 46), (TRGB{0, 0, 200}));
    EXPECT_EQ(TeeFiltersPixel(bitmap.get(), 0, 0), (TRGB{255, 0, 0}));
}

// Every target pixel of a free rotation is the one the per-pixel formula
// picks, also at the rows' ends where the bounds are solved, not tested.
TEST(TeeFiltersTest, FreeRotationPicksThePixelsOfTheFormula)
{
    // 0.001 and 90.0001 lie just beside angles with a plain copy or quarter turn but must still
    // take the free path; -33 covers the negative side.
    const double angles[] = {30, 45, 123.4, 200, 359.9, 0.001, 90.0001, -33};
    for (const double angle : angles)
        for (const bool autoSize : {true, false}) {
            // Both sizes are odd, so halving them drops a remainder; they differ, so swapped axes
            // show up; and they stay below 256, so each coordinate fits its colour byte.
            const Integer width = 37, height = 23;
            auto bitmap = TeeFiltersCoordinates(width, height);
            TRotateFilter rotate(nullptr);
            rotate.SetAngle(angle);
            rotate.SetAutoSize(autoSize);
            rotate.Apply(bitmap.get());
            // The size is taken from the result, so this test judges only which pixels were
            // chosen, not how large the bitmap became.
            const Integer newWidth = bitmap->GetWidth();
            const Integer newHeight = bitmap->GetHeight();
            // The formula runs backwards, from a target pixel to its source, so it uses the
            // opposite turn: 30 degrees becomes 330.
            const double a = (360 - angle) * 3.14159265358979323846 / 180;
            // Sine and cosine are narrowed to single precision first. With full doubles a
            // coordinate close to a half could round to the neighbouring pixel and differ from the
            // filter's choice.
            const double c = static_cast<float>(std::cos(a));
            const double s = static_cast<float>(std::sin(a));
            for (Integer ty = 0; ty < newHeight; ++ty)
                for (Integer tx = 0; tx < newWidth; ++tx) {
                    // Offsets count from the middle in whole pixels: a width of 37 has its centre
                    // at 18, in the target as in the source.
                    const Integer ox = tx - newWidth / 2;
                    const Integer oy = ty - newHeight / 2;
                    const Int64 sx = Round(ox * c - oy * s + width / 2);
                    const Int64 sy = Round(ox * s + oy * c + height / 2);
                    // The test comes after rounding, so -0.4 still counts as column 0. Positions
                    // outside the source get white, the default back colour.
                    const bool inside = sx >= 0 && sx < width && sy >= 0 && sy < height;
                    const TRGB expected =
                        inside ? TRGB{7, Byte(sy), Byte(sx)} : TRGB{255, 255, 255};
                    // With ASSERT the first mismatch ends the test, and its message names the
                    // angle, the size mode and the position.
                    ASSERT_EQ(TeeFiltersPixel(bitmap.get(), tx, ty), expected)
                        << angle << " " << autoSize << " at " << tx << "," << ty;
                }
        }
}

// Reducing by steps of 360 never ended for 1e300, nor for infinity.
TEST(TeeFiltersTest, RotateOfAHugeOrEndlessAngleEnds)
{
    struct {
        const char* Name;
        double Angle;
        bool Turns;
    } const cases[] = {
        {"1e300", 1e300, true},
        {"infinity", std::numeric_limits<double>::infinity(), false},
        {"NaN", std::numeric_limits<double>::quiet_NaN(), false},
    };
    for (const auto& c : cases) {
        auto bitmap = TeeFiltersCoordinates(4, 2);
        TRotateFilter rotate(nullptr);
        rotate.SetAngle(c.Angle);
        rotate.Apply(bitmap.get());
        // Infinity and NaN cannot be reduced to an angle, so the bitmap must come out untouched:
        // same width, and the last pixel still names its own place.
        if (c.Turns) {
            // Only the range is checked. Neighbouring doubles near 1e300 lie much further apart
            // than 360, so no particular remainder would mean anything.
            EXPECT_GE(rotate.GetAngle(), 0) << c.Name;
            EXPECT_LE(rotate.GetAngle(), 360) << c.Name;
        } else {
            EXPECT_EQ(bitmap->GetWidth(), 4) << c.Name;
            EXPECT_EQ(TeeFiltersPixel(bitmap.get(), 3, 1), (TRGB{7, 1, 3})) << c.Name;
        }
    }
}

TEST(TeeFiltersTest, MirrorDoublesTheBitmap)
{
    // The direction names the side where the mirrored half appears. Down keeps the original in
    // rows 0 and 1, so source row 0 returns at row 3. Up moves the original to rows 2 and 3 and
    // puts the copy of row 0 at row 1, right across the seam. Right and left do the same with
    // columns.
    struct {
        TMirrorDirection Direction;
        Integer Width, Height;
        TPoint Original, Copy; // where the source's top-left pixel lands twice
    } const cases[] = {
        {mdDown, 4, 4, {0, 0}, {0, 3}},
        {mdUp, 4, 4, {0, 2}, {0, 1}},
        {mdRight, 8, 2, {0, 0}, {7, 0}},
        {mdLeft, 8, 2, {4, 0}, {3, 0}},
    };
    for (const auto& c : cases) {
        auto bitmap = TeeFiltersCoordinates(4, 2);
        TMirrorFilter mirror(nullptr);
        mirror.SetDirection(c.Direction);
        mirror.Apply(bitmap.get());
        EXPECT_EQ(bitmap->GetWidth(), c.Width) << int(c.Direction);
        EXPECT_EQ(bitmap->GetHeight(), c.Height) << int(c.Direction);
        // Red 0 together with green 0 occurs only at the source's (0, 0), so this colour
        // identifies the pixel beyond doubt.
        EXPECT_EQ(TeeFiltersPixel(bitmap.get(), c.Original.X, c.Original.Y), (TRGB{7, 0, 0}));
        EXPECT_EQ(TeeFiltersPixel(bitmap.get(), c.Copy.X, c.Copy.Y), (TRGB{7, 0, 0}));
    }
}

// A crop or zoom reaching past the bitmap reads only what lies inside it.
TEST(TeeFiltersTest, CropAndZoomStayInsideTheBitmap)
{
    auto bitmap = TeeFiltersCoordinates(10, 10);
    TCropFilter crop(nullptr);
    // From (8, 9) only 2 by 1 pixels of the 10 by 10 are left, far fewer than the 50 by 50 asked
    // for.
    crop.SetLeft(8);
    crop.SetTop(9);
    crop.SetWidth(50);
    crop.SetHeight(50);
    crop.Apply(bitmap.get());
    // The cropped part is stretched back over the whole bitmap, so the size stays 10 and the
    // corners show source pixels (8, 9) and (9, 9).
    EXPECT_EQ(bitmap->GetWidth(), 10);
    EXPECT_EQ(TeeFiltersPixel(bitmap.get(), 0, 0), (TRGB{7, 9, 8}));
    EXPECT_EQ(TeeFiltersPixel(bitmap.get(), 9, 9), (TRGB{7, 9, 9}));

    // 150 percent would cut away more than there is, 100 leaves nothing between the two sides, and
    // a negative value would reach outwards.
    for (const double percent : {150.0, -50.0, 100.0}) {
        auto zoomed = TeeFiltersCoordinates(10, 10);
        TZoomFilter zoom(nullptr);
        zoom.SetPercent(percent);
        zoom.GetRegion()->SetRectangle(TRect{2, 2, 8, 8});
        zoom.Apply(zoomed.get());
        EXPECT_EQ(zoomed->GetWidth(), 10) << percent;
        // The pixel lies outside the region from 2 to 8, so it must keep its own coordinates
        // whatever the percentage.
        EXPECT_EQ(TeeFiltersPixel(zoomed.get(), 0, 0), (TRGB{7, 0, 0})) << percent;
    }
}

TEST(TeeFiltersTest, ZoomOfTheWholeBitmapCropsItsMiddle)
{
    auto bitmap = TeeFiltersCoordinates(20, 20);
    TZoomFilter zoom(nullptr);
    zoom.SetPercent(50); // 5 pixels off each side
    zoom.Apply(bitmap.get());
    // Half of 20 pixels goes, 5 on either side, so columns and rows 5 to 14 are spread over the
    // full size and the opposite corners show 5 and 14.
    EXPECT_EQ(TeeFiltersPixel(bitmap.get(), 0, 0), (TRGB{7, 5, 5}));
    EXPECT_EQ(TeeFiltersPixel(bitmap.get(), 19, 19), (TRGB{7, 14, 14}));
}

TEST(TeeFiltersTest, HLSOfPureGreenAndGrayAndBack)
{
    Word h, l, s;
    // The scale runs to 240 for a full circle or full strength: green at 120 degrees is hue 80,
    // half luminance is 120 and full saturation is 240.
    RGBToHLS(TRGB{0, 255, 0}, h, l, s);
    EXPECT_EQ(h, 80);
    EXPECT_EQ(l, 120);
    EXPECT_EQ(s, 240);
    EXPECT_EQ(HLSToColor(h, l, s), static_cast<TColor>(RGB(0, 255, 0)));
    ColorToHLS(static_cast<TColor>(RGB(128, 128, 128)), h, l, s);
    // A gray has no hue; the conversion answers 160 for it, and the saturation of 0 makes that
    // number meaningless.
    EXPECT_EQ(h, 160);
    EXPECT_EQ(s, 0);
    // The comma operator fills h, l and s before they are converted back. The extra parentheses
    // keep the macro from taking the comma as an argument separator.
    for (const TColor colour : {clRed, clBlue, clYellow, clWhite, clBlack})
        EXPECT_EQ((ColorToHLS(colour, h, l, s), HLSToColor(h, l, s)), colour) << colour;
}

TEST(TeeFiltersTest, EditorsAskForTheirFields)
{
    // The texts are those TRecordingCreator writes, and the vectors must match as a whole, so the
    // order of the fields counts too. A filter without settings asks for nothing.
    struct {
        TFilterClass Class;
        std::vector<String> Calls;
    } const cases[] = {
        {TCropFilter::StaticClass(),
         {"integer Width \"Width\" 0..10000", "integer Height \"Height\" 0..10000",
          "integer Left \"Left\" 0..10000", "integer Top \"Top\" 0..10000",
          "check Smooth \"Smooth\""}},
        {TInvertFilter::StaticClass(), {}},
        {TGrayScaleFilter::StaticClass(), {"enum Method"}},
        {TBrightnessFilter::StaticClass(),
         {"scroll Amount -100..100", "check Percent \"Percent\" handler"}},
        {TMosaicFilter::StaticClass(),
         {"scroll Amount 0..100", "check Percent \"Percent\" handler"}},
        {TColorFilter::StaticClass(),
         {"scroll Red -255..255", "scroll Green -255..255", "scroll Blue -255..255"}},
        {THueLumSatFilter::StaticClass(),
         {"scroll Hue -255..255", "scroll Luminance -255..255", "scroll Saturation -255..255"}},
        {TRotateFilter::StaticClass(),
         {"scroll Angle 0..360", "colour BackColor \"Back\"", "check AutoSize \"Autosize\""}},
        {TMirrorFilter::StaticClass(), {"enum Direction"}},
        {TTileFilter::StaticClass(),
         {"integer NumCols \"Columns\" 1..1000", "integer NumRows \"Rows\" 1..1000"}},
        {TBevelFilter::StaticClass(), {"scroll Bright 1..255", "scroll Size 1..1000"}},
        {TZoomFilter::StaticClass(), {"scroll Percent 0..100", "check Smooth \"Smooth\""}},
    };
    for (const auto& c : cases) {
        TRecordingCreator creator;
        const std::unique_ptr<TTeeFilter> filter(
            c.Class.Create(static_cast<TCollection*>(nullptr)));
        filter->CreateEditor(&creator, {});
        EXPECT_EQ(creator.Calls, c.Calls) << filter->ClassName();
    }
}

TEST(TeeFiltersTest, PercentCheckBoxResetsTheAmountScrollRange)
{
    struct {
        TFilterClass Class;
        Integer Minimum;
    } const cases[] = {{TContrastFilter::StaticClass(), -255},
                       {TGammaCorrectionFilter::StaticClass(), 0}};
    for (const auto& c : cases) {
        TRecordingCreator creator;
        const std::unique_ptr<TTeeFilter> filter(
            c.Class.Create(static_cast<TCollection*>(nullptr)));
        // Both classes in the table are amount filters, which makes the unchecked cast valid; a
        // new entry must be one as well.
        auto* amount = static_cast<TAmountFilter*>(filter.get());
        amount->CreateEditor(&creator, {});
        // Calling an empty handler would throw, so the test ends here if the editor passed none.
        ASSERT_TRUE(creator.LastCheckChange);
        amount->SetPercent(false); // as the check box does before telling
        creator.LastCheckChange(nullptr);
        // In steps the amount spans channel values, -255 to 255 for contrast, while gamma starts
        // at 0. The bar is still alive because this editor asks for only one scroll field.
        EXPECT_EQ(creator.Bar->GetMin(), c.Minimum) << amount->ClassName();
        EXPECT_EQ(creator.Bar->GetMax(), 255) << amount->ClassName();
    }
}

TEST(TeeFiltersTest, StartupRegistersEveryClassAfterTheBlurAndTheRotation)
{
    // The order is part of the expectation, as each name is compared with the registered class at
    // the same index.
    const char* const names[] = {"TBlurFilter",       "TInvertFilter",   "TGrayScaleFilter",
                                 "TMosaicFilter",     "TFlipFilter",     "TReverseFilter",
                                 "TBrightnessFilter", "TContrastFilter", "TColorFilter",
                                 "THueLumSatFilter",  "TSharpenFilter",  "TGammaCorrectionFilter",
                                 "TEmbossFilter",     "TSoftenFilter",   "TCropFilter",
                                 "TResizeFilter",     "TRotateFilter",   "TMirrorFilter",
                                 "TTileFilter",       "TBevelFilter",    "TZoomFilter"};
    const auto check = [&names](const char* When) {
        // The sizes have to agree before the loop indexes both lists. Inside a lambda ASSERT
        // leaves only the lambda, so the test itself goes on.
        ASSERT_EQ(TeeFilterClasses().size(), std::size(names)) << When;
        for (std::size_t i = 0; i < std::size(names); ++i) {
            EXPECT_EQ(TeeFilterClasses()[i].Get()->ClassName(), names[i]) << When;
            EXPECT_NE(FindClass(names[i]).Get(), nullptr) << names[i];
        }
        EXPECT_EQ(TeeGradientRotate, &ApplyGradientRotation) << When;
    };
    check("at start-up");
    // Shutdown clears the rotation hook and takes the filters out of the list again, all but one
    // entry.
    TeeFiltersShutdown();
    EXPECT_EQ(TeeGradientRotate, nullptr);
    EXPECT_EQ(TeeFilterClasses().size(), 1u);
    EXPECT_NE(FindClass("TColorFilter").Get(), nullptr) << "the class registry keeps them";
    // The list and the hook are global, so later tests depend on this restart. The second check
    // also shows that starting again neither doubles entries nor changes their order.
    TeeFiltersStartup();
    check("started again");
}

// "Hue Lum Sat" and "Gamma Correction" were shown where the texts are
// "Hue,Lum,Sat" and "Gamma correction".
TEST(TeeFiltersTest, EveryFilterShowsItsDescription)
{
    const std::pair<const char*, const char*> descriptions[] = {
        {"TBlurFilter", "Blur"},
        {"TInvertFilter", "Invert"},
        {"TGrayScaleFilter", "Gray scale"},
        {"TMosaicFilter", "Mosaic"},
        {"TFlipFilter", "Flip"},
        {"TReverseFilter", "Reverse"},
        {"TBrightnessFilter", "Brightness"},
        {"TContrastFilter", "Contrast"},
        {"TColorFilter", "Color"},
        {"THueLumSatFilter", "Hue,Lum,Sat"},
        {"TSharpenFilter", "Sharpen"},
        {"TGammaCorrectionFilter", "Gamma correction"},
        {"TEmbossFilter", "Emboss"},
        {"TSoftenFilter", "Antialias"},
        {"TCropFilter", "Crop"},
        {"TResizeFilter", "Resize"},
        {"TRotateFilter", "Rotate"},
        {"TMirrorFilter", "Mirror"},
        {"TTileFilter", "Tile"},
        {"TBevelFilter", "Bevel"},
        {"TZoomFilter", "Zoom"},
    };
    // Each class is looked up by name, so the order of the table is free, but its length must
    // match: a newly registered filter without an entry here fails.
    ASSERT_EQ(TeeFilterClasses().size(), std::size(descriptions));
    for (const auto& [name, text] : descriptions)
        EXPECT_EQ(TeeFilterDescription(TFilterClass(FindClass(name).Get())), text) << name;
}

TEST(TeeFiltersTest, GradientRotationTurnsByTheGradientsAngle)
{
    TTeeGradient gradient(TNotifyEvent{});
    gradient.SetAngle(90);
    auto bitmap = TeeFiltersCoordinates(4, 2);
    ApplyGradientRotation(&gradient, bitmap.get());
    // The gradient's 90 degrees turn 4 by 2 into 2 by 4 and bring the top-left pixel to (1, 0),
    // just as the rotate filter does.
    EXPECT_EQ(bitmap->GetWidth(), 2);
    EXPECT_EQ(TeeFiltersPixel(bitmap.get(), 1, 0), (TRGB{7, 0, 0}));
}

// The rotation grows the gradient's bitmap; drawn where the unturned one
// would have been, it left the rectangle's upper corners unpainted.
TEST(TeeFiltersTest, RotatedGradientCoversItsRectangle)
{
    // Declared before the canvas that draws on it, so it is destroyed after it.
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(300, 200);
    TTeeCanvas3D canvas;
    // Without a buffer the drawing goes straight to the bitmap, where the pixels are read
    // afterwards with no further step.
    canvas.SetUseBuffer(false);
    canvas.SetCanvas(bitmap.GetCanvas());
    TTeeGradient gradient;
    gradient.SetStartColor(clRed);
    gradient.SetEndColor(clBlue);
    gradient.SetVisible(true);
    gradient.SetAngle(30);
    gradient.Draw(&canvas, TRect{50, 50, 250, 150}, 0);
    // The points lie 2 or 3 pixels inside each corner of the rectangle. White is the colour of the
    // untouched bitmap, so any other colour proves that the gradient got there.
    for (const TPoint p : {TPoint{52, 52}, TPoint{247, 52}, TPoint{52, 147}, TPoint{247, 147}})
        EXPECT_NE(TeeFiltersPixel(&bitmap, p.X, p.Y), (TRGB{255, 255, 255})) << p.X << "," << p.Y;
    // The turned picture is larger than the rectangle, so a point outside it must still be white:
    // nothing may spill over.
    EXPECT_EQ(TeeFiltersPixel(&bitmap, 20, 20), (TRGB{255, 255, 255}));
}

TEST(TeeFiltersTest, StoredColourAndRotateFiltersComeBackByName)
{
    TTeePicture picture;
    auto* colour =
        static_cast<TColorFilter*>(picture.GetFilters()->Add(TColorFilter::StaticClass()));
    colour->SetRed(-40);
    auto* rotate =
        static_cast<TRotateFilter*>(picture.GetFilters()->Add(TRotateFilter::StaticClass()));
    // 30.5 has an exact binary form, so the comparison after loading can ask for equality.
    rotate->SetAngle(30.5);
    rotate->SetBackColor(clNone);
    TStringStream stream;
    {
        // The writer buffers its output and hands over the rest when destroyed, so its scope must
        // end before the stream is read.
        TWriter writer(&stream);
        writer.WriteProperties(&picture);
        // WriteProperties leaves the list open; this end mark is what stops the EndOfList loop
        // below.
        writer.WriteListEnd();
    }
    // Writing left the position at the end, where a reader would find nothing.
    stream.SetPosition(0);
    TTeePicture copy;
    TReader reader(&stream);
    while (!reader.EndOfList())
        reader.ReadProperty(&copy);
    ASSERT_EQ(copy.GetFilters()->GetCount(), 2);
    // The cast succeeds only if loading created the stored class itself and not just some filter.
    auto* colourCopy = dynamic_cast<TColorFilter*>(copy.GetFilters()->Get(0));
    auto* rotateCopy = dynamic_cast<TRotateFilter*>(copy.GetFilters()->Get(1));
    ASSERT_TRUE(colourCopy && rotateCopy);
    EXPECT_EQ(colourCopy->GetRed(), -40);
    EXPECT_EQ(rotateCopy->GetAngle(), 30.5);
    EXPECT_EQ(rotateCopy->GetBackColor(), clNone);
}

TEST(TeeFiltersTest, FilteredImageAppliesItsListAtTheDrawnSize)
{
    TImageFiltered image(nullptr);
    // The control is twice as large as the 4 by 3 picture, so the width of the result tells which
    // of the two sizes was used.
    image.SetBounds(0, 0, 8, 6);
    const auto bitmap = TeeFiltersBitmap(4, 3, TRGB{0, 100, 255});
    image.GetPicture()->SetGraphic(bitmap.get());
    image.GetFilters()->Add(TInvertFilter::StaticClass());
    // The caller owns the returned bitmap, so it goes into a unique_ptr, and the second call
    // replaces and frees the first result.
    std::unique_ptr<TBitmap> filtered(image.Filtered());
    EXPECT_EQ(filtered->GetWidth(), 4);
    EXPECT_EQ(TeeFiltersPixel(filtered.get(), 3, 2), (TRGB{255, 155, 0}));
    image.SetStretch(true);
    filtered.reset(image.Filtered());
    EXPECT_EQ(filtered->GetWidth(), 8);
    // The picture has a single colour, so stretching cannot blend it, and the last pixel of 8 by 6
    // must be the exact inverse: 0, 100, 255 gives 255, 155, 0.
    EXPECT_EQ(TeeFiltersPixel(filtered.get(), 7, 5), (TRGB{255, 155, 0}));
}
