// Picture filters: the region a filter works on, the 3x3 convolution and
// its blur, the ordered list and its copies, and the class registry.

#include "CanvasTestSupport.h"
#include "chart/TeCanvas.h"
#include "platform/classes/ClassRegistry.h"

#include <gtest/gtest.h>

namespace {

// Records the rectangle it is applied to.
class TFiltersProbe : public TTeeFilter {
    STATION_CLASS(TFiltersProbe, TTeeFilter)

public:
    explicit TFiltersProbe(TCollection* Collection) : TTeeFilter(Collection) {}
    using TTeeFilter::Apply;
    void Apply(TBitmap* Bitmap, const TRect& R) override
    {
        TTeeFilter::Apply(Bitmap, R);
        Applied = R;
        ++Count;
    }
    TRect Applied;
    Integer Count = 0;
};

// A 24-bit bitmap whose pixel (x, y) has all channels Value(x, y).
template <class F> std::unique_ptr<TBitmap> FiltersGrey(Integer Width, Integer Height, F Value)
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(Width, Height);
    TRGBLines lines;
    TeeCalcLines(lines, bitmap.get());
    for (Integer y = 0; y < Height; ++y)
        for (Integer x = 0; x < Width; ++x) {
            const Byte v = static_cast<Byte>(Value(x, y));
            lines[y][x] = TRGB{v, v, v};
        }
    return bitmap;
}

Byte FiltersAt(TBitmap* Bitmap, Integer X, Integer Y)
{
    TRGBLines lines;
    TeeCalcLines(lines, Bitmap);
    return lines[Y][X].Green;
}

} // namespace

TEST(FiltersTest, RegionLimitsTheRectangle)
{
    struct {
        const char* Name;
        bool HasRegion;
        TRect Region; // left, top, width, height
        TRect Expected;
    } const cases[] = {
        {"no region", false, {}, {0, 0, 39, 29}},
        {"zero size reaches the edges", true, {10, 10, 0, 0}, {10, 10, 39, 29}},
        {"wider than the bitmap", true, {5, 6, 100, 4}, {5, 6, 39, 10}},
    };
    auto bitmap = FiltersGrey(40, 30, [](Integer, Integer) { return 0; });
    for (const auto& c : cases) {
        TFiltersProbe probe(nullptr);
        if (c.HasRegion) {
            probe.GetRegion()->SetLeft(c.Region.Left);
            probe.GetRegion()->SetTop(c.Region.Top);
            probe.GetRegion()->SetWidth(c.Region.Right);
            probe.GetRegion()->SetHeight(c.Region.Bottom);
        }
        probe.Apply(bitmap.get());
        EXPECT_EQ(probe.Applied, c.Expected) << c.Name;
    }
}

TEST(FiltersTest, BlurOfAThreeByThreeChangesOnlyTheCentre)
{
    auto bitmap = FiltersGrey(3, 3, [](Integer x, Integer y) { return x == 1 && y == 1 ? 0 : 90; });
    TTeeFilter::ApplyTo(TBlurFilter::StaticClass(), bitmap.get());
    EXPECT_EQ(FiltersAt(bitmap.get(), 1, 1), 80); // 8 x 90 / 9
    EXPECT_EQ(FiltersAt(bitmap.get(), 0, 0), 90);
    EXPECT_EQ(FiltersAt(bitmap.get(), 2, 1), 90);
}

TEST(FiltersTest, BlurStepsEachReadThePreviousPass)
{
    const auto spike = [](Integer x, Integer y) { return x == 3 && y == 3 ? 243 : 0; };
    auto once = FiltersGrey(7, 7, spike);
    TBlurFilter blur(nullptr);
    for (int pass = 0; pass < 3; ++pass)
        blur.Apply(once.get());
    auto thrice = FiltersGrey(7, 7, spike);
    blur.SetSteps(3);
    blur.Apply(thrice.get());
    for (Integer y = 0; y < 7; ++y)
        for (Integer x = 0; x < 7; ++x)
            ASSERT_EQ(FiltersAt(thrice.get(), x, y), FiltersAt(once.get(), x, y)) << x << "," << y;
    EXPECT_EQ(FiltersAt(thrice.get(), 3, 3), 16); // (27 + 4 x 18 + 4 x 12) / 9
}

TEST(FiltersTest, ListSkipsDisabledItemsAndCopiesEachItemsClass)
{
    TFilterItems items(nullptr);
    auto* first = static_cast<TFiltersProbe*>(items.Add(TFiltersProbe::StaticClass()));
    auto* blur = static_cast<TBlurFilter*>(items.Add(TBlurFilter::StaticClass()));
    blur->SetSteps(4);
    blur->SetAmount(2);
    blur->GetRegion()->SetLeft(3);
    blur->SetEnabled(false);
    auto bitmap = FiltersGrey(8, 8, [](Integer x, Integer) { return x * 20; });
    items.ApplyTo(bitmap.get());
    EXPECT_EQ(first->Count, 1);
    EXPECT_EQ(FiltersAt(bitmap.get(), 4, 4), 80); // the disabled blur did not run

    TFilterItems copy(nullptr);
    copy.Assign(&items);
    ASSERT_EQ(copy.GetCount(), 2);
    EXPECT_NE(copy.Get(1), blur);
    auto* copied = dynamic_cast<TBlurFilter*>(copy.Get(1));
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(dynamic_cast<TFiltersProbe*>(copy.Get(0)), nullptr);
    EXPECT_FALSE(copied->GetEnabled());
    EXPECT_EQ(copied->GetRegion()->GetLeft(), 3);
    EXPECT_EQ(copied->GetSteps(), 4);
    EXPECT_EQ(copied->GetAmount(), 2);
}

TEST(FiltersTest, BlurIsKnownByNameAndDescribed)
{
    EXPECT_EQ(FindClass("TBlurFilter").Get(), TBlurFilter::StaticClass());
    EXPECT_EQ(TeeFilterDescription(TBlurFilter::StaticClass()), "Blur");
    EXPECT_NE(std::find(TeeFilterClasses().begin(), TeeFilterClasses().end(),
                        TFilterClass(TBlurFilter::StaticClass())),
              TeeFilterClasses().end());
}

TEST(FiltersTest, TextShadowBlurHookBlursTheRectangle)
{
    ASSERT_TRUE(TeeCanvasHooks.BlurBitmap);
    auto bitmap = FiltersGrey(5, 5, [](Integer x, Integer y) { return x == 2 && y == 2 ? 0 : 90; });
    TeeCanvasHooks.BlurBitmap(bitmap.get(), TRect{0, 0, 4, 4}, 1);
    EXPECT_EQ(FiltersAt(bitmap.get(), 2, 2), 80);
}

// A text's shadow blurs a few pixels of the chart's whole image: the
// convolution's work bitmap was of the image's size, made again on each
// step of every text. A 4000 x 4000 picture (48 MB) blurred over 20 x 12
// pixels now fits in 16 MB of room, with the pixels of the same blur on a
// small picture of the same content.
TEST(FiltersTest, ABlurOfAFewPixelsOfALargePictureWorksOnThemAlone)
{
    const auto pattern = [](Integer x, Integer y) { return (x * 37 + y * 91) % 251; };
    const TRect area{10, 20, 30, 32};
    auto small = FiltersGrey(60, 50, pattern);
    auto large = FiltersGrey(4000, 4000, pattern);
    TeeCanvasHooks.BlurBitmap(small.get(), area, 2);
    const int outcome = CanvasWithinRoom(std::size_t(16) << 20, [&] {
        TeeCanvasHooks.BlurBitmap(large.get(), area, 2);
        for (Integer y = 0; y < 50; ++y)
            for (Integer x = 0; x < 60; ++x)
                if (FiltersAt(large.get(), x, y) != FiltersAt(small.get(), x, y))
                    return false;
        return true;
    });
    EXPECT_EQ(outcome, 0) << "1: other pixels, 2 or 3: out of memory";
}
