/*
 * Changes a bitmap's pixels in place through a chain of filters, each a collection item with an
 * optional region. The list hands the bitmap to its enabled filters in turn. The one-argument
 * Apply turns the region into inclusive pixel bounds and calls the virtual overload, whose base
 * builds the row table that the convolution then reads. The blur is a convolution repeated over
 * one such table. A list of known filter classes, made on first use, and a start-up object make
 * the blur available to stored lists and to the canvas's blur hook.
 */
#include "chart/TeCanvas/Filters.h"

#include "chart/TeCanvas/Canvas.h"
#include "chart/TeCanvas/Geometry.h"
#include "chart/Teeconst.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/graphics/Graphics.h"

#include <algorithm>
#include <cmath>

// ---- TFilterRegion -------------------------------------------------------------------

void TFilterRegion::Publish(TPublisher<TFilterRegion>& p)
{
    STATION_PROPERTY(p, Height).Default(0);
    STATION_PROPERTY(p, Left).Default(0);
    STATION_PROPERTY(p, Top).Default(0);
    STATION_PROPERTY(p, Width).Default(0);
}

void TFilterRegion::Assign(TPersistent* Source)
{
    // The cast gives null for a foreign class and for a null Source alike, so both end up in the
    // inherited Assign.
    auto* source = dynamic_cast<TFilterRegion*>(Source);
    if (!source) {
        inherited::Assign(Source);
        return;
    }
    FHeight = source->FHeight;
    FLeft = source->FLeft;
    FTop = source->FTop;
    FWidth = source->FWidth;
}

// The inverse of GetRectangle: (10, 20, 50, 40) becomes Left 10, Top 20, Width 40, Height 20. An
// empty rectangle gives a zero size, which Apply reads as reaching to the bitmap's edge.
void TFilterRegion::SetRectangle(const TRect& R)
{
    FLeft = R.Left;
    FTop = R.Top;
    FWidth = R.Right - R.Left;
    FHeight = R.Bottom - R.Top;
}

// ---- TTeeFilter ------------------------------------------------------------------------

TTeeFilter::TTeeFilter(TCollection* Collection) : TCollectionItem(Collection) {}

TTeeFilter::~TTeeFilter() = default;

void TTeeFilter::Publish(TPublisher<TTeeFilter>& p)
{
    STATION_PROPERTY(p, Enabled).Default(true);
    STATION_PROPERTY(p, Region);
}

void TTeeFilter::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TTeeFilter*>(Source);
    if (!source) {
        inherited::Assign(Source);
        return;
    }
    FEnabled = source->FEnabled;
    // Reads the field, not GetRegion, so that copying never makes a region in the source. A source
    // without one leaves this filter's region as it was.
    if (source->FRegion)
        GetRegion()->Assign(source->FRegion.get());
}

TFilterRegion* TTeeFilter::GetRegion()
{
    if (!FRegion)
        FRegion = std::make_unique<TFilterRegion>();
    return FRegion.get();
}

void TTeeFilter::Apply(TBitmap* Bitmap)
{
    if (!Bitmap)
        return;
    const Integer width = Bitmap->GetWidth();
    const Integer height = Bitmap->GetHeight();
    // Bounds are inclusive: a 100 x 50 bitmap gives (0, 0, 99, 49).
    TRect r{0, 0, width - 1, height - 1};
    if (FRegion) {
        const TFilterRegion& region = *FRegion;
        r.Left = region.GetLeft();
        r.Top = region.GetTop();
        // With a bitmap 100 wide, Left 30 and Width 0 give a right bound of 99; Left 90 and Width
        // 40 are cut from 130 to 99. Left and Top pass through unclamped, so an override has to
        // limit them itself.
        r.Right = region.GetWidth() == 0 ? std::max(region.GetLeft(), width - 1)
                                         : std::min(width - 1, region.GetLeft() + region.GetWidth());
        r.Bottom = region.GetHeight() == 0
                       ? std::max(region.GetTop(), height - 1)
                       : std::min(height - 1, region.GetTop() + region.GetHeight());
    }
    Apply(Bitmap, r);
}

void TTeeFilter::Apply(TBitmap* Bitmap, const TRect& /*R*/)
{
    // With the flag set the caller must already have filled FRowPointers for this same bitmap.
    if (!FReuseRowPointers)
        CalcLines(Bitmap);
}

void TTeeFilter::CreateEditor(IFormCreator* /*Creator*/, TNotifyEvent AChanged)
{
    FChanged = AChanged;
}

String TTeeFilter::Description() const
{
    return ClassName();
}

void TTeeFilter::ApplyTo(TFilterClass FilterClass, TBitmap* Bitmap)
{
    // A null collection keeps the temporary filter out of any list, so the unique_ptr is its sole
    // owner.
    const std::unique_ptr<TTeeFilter> filter(FilterClass.Create(static_cast<TCollection*>(nullptr)));
    filter->Apply(Bitmap);
}

String TeeFilterDescription(TFilterClass FilterClass)
{
    // Description is virtual and needs an instance, hence the short-lived filter.
    const std::unique_ptr<TTeeFilter> filter(FilterClass.Create(static_cast<TCollection*>(nullptr)));
    return filter->Description();
}

// ---- TFilterItems ------------------------------------------------------------------------

TFilterItems::TFilterItems(TPersistent* AOwner)
    : TOwnedCollection(AOwner, TTeeFilter::StaticClass())
{
}

void TFilterItems::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TFilterItems*>(Source);
    if (!source) {
        inherited::Assign(Source);
        return;
    }
    // Without this check the Clear below would destroy the very items about to be copied.
    if (source == this)
        return;
    Clear();
    BeginUpdate();
    try {
        for (Integer i = 0; i < source->GetCount(); ++i) {
            TTeeFilter* item = source->Get(i);
            // Creating the item's own class first lets its virtual Assign copy the settings of
            // that kind, such as a blur's Steps.
            Add(TFilterClass(ClassTypeOf(item)))->Assign(item);
        }
    } catch (...) {
        // BeginUpdate has to be balanced on failure too; the items copied so far stay in the list.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

TTeeFilter* TFilterItems::Add(TFilterClass FilterClass)
{
    return FilterClass.Create(static_cast<TCollection*>(this));
}

void TFilterItems::ApplyTo(TBitmap* Bitmap)
{
    // All filters share one bitmap, so each works on the result of those before it and their order
    // matters.
    for (Integer i = 0; i < GetCount(); ++i) {
        TTeeFilter* item = Get(i);
        if (item->GetEnabled())
            item->Apply(Bitmap);
    }
}

// ---- TConvolveFilter -----------------------------------------------------------------------

TConvolveFilter::TConvolveFilter(TCollection* Collection) : TTeeFilter(Collection) {}

void TConvolveFilter::Apply(TBitmap* Bitmap, const TRect& R)
{
    TTeeFilter::Apply(Bitmap, R);
    if (FRowPointers.empty())
        return;
    Extended sum = 0;
    for (const Single weight : FWeights)
        sum += weight;
    // A kernel whose weights cancel out keeps its plain sum rather than
    // dividing by zero.
    FWeightFactor = sum == 0 ? 1.0f : static_cast<Single>(1 / sum);

    const Integer width = Bitmap->GetWidth();
    const Integer height = Bitmap->GetHeight();
    const Integer top = std::max(0, R.Top);
    const Integer left = std::max(0, R.Left);
    const Integer bottom = std::min(height - 1, R.Bottom);
    const Integer right = std::min(width - 1, R.Right);
    // At least three rows and three columns are needed, as only pixels with all eight neighbours
    // inside the rectangle are computed.
    if (bottom - top < 2 || right - left < 2)
        return;

    // The results of the rectangle's inner pixels only: a text's shadow
    // blurs a few of the chart's whole image.
    TBitmap temporary;
    temporary.SetPixelFormat(pf24bit);
    // For left 0 and right 99 the inner columns are 1 to 98, which is 98 = right - left - 1.
    TeeSetBitmapSize(&temporary, right - left - 1, bottom - top - 1);
    TRGBLines results;
    TeeCalcLines(results, &temporary);
    // Takes bitmap coordinates: the pixel at (top + 1, left + 1) is stored at row 0, column 0 of
    // the temporary.
    const auto out = [&](Integer Y, Integer X) -> TRGB& {
        return results[Y - top - 1][X - left - 1];
    };

    const double factor = FWeightFactor;
    for (Integer y = top + 1; y <= bottom - 1; ++y) {
        const TRGB* rows[3] = {FRowPointers[y - 1], FRowPointers[y], FRowPointers[y + 1]};
        for (Integer x = left + 1; x <= right - 1; ++x) {
            double blue = 0, green = 0, red = 0;
            for (Integer k = 0; k < 9; ++k) {
                // k walks the kernel row by row: k = 5 is row 1, column 2, so it reads the pixel
                // at x + 1 on line y.
                const TRGB& p = rows[k / 3][x - 1 + k % 3];
                const double w = FWeights[k];
                blue += p.Blue * w;
                green += p.Green * w;
                red += p.Red * w;
            }
            const auto channel = [factor](double value) {
                // Rounds to nearest, then clamps, because negative or cancelling weights can push
                // a sum outside a byte's range.
                return static_cast<Byte>(std::clamp<long>(std::lrint(value * factor), 0, 255));
            };
            out(y, x) = TRGB{channel(blue), channel(green), channel(red)};
        }
    }
    const std::size_t bytes = static_cast<std::size_t>(right - left - 1) * sizeof(TRGB);
    // Copied back only after every pixel is computed; writing in place would feed changed
    // neighbours into the next pixels.
    for (Integer y = top + 1; y <= bottom - 1; ++y)
        std::copy_n(reinterpret_cast<const Byte*>(&out(y, left + 1)), bytes,
                    reinterpret_cast<Byte*>(FRowPointers[y] + left + 1));
}

// ---- TBlurFilter ------------------------------------------------------------------------------

TBlurFilter::TBlurFilter(TCollection* Collection) : TConvolveFilter(Collection) {}

void TBlurFilter::Publish(TPublisher<TBlurFilter>& p)
{
    STATION_PROPERTY(p, Amount).Default(1);
    STATION_PROPERTY(p, Steps).Default(1);
}

// The settings travel with the item, so a copied picture blurs alike.
void TBlurFilter::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TBlurFilter*>(Source)) {
        FAmount = source->FAmount;
        FSteps = source->FSteps;
    }
    inherited::Assign(Source);
}

void TBlurFilter::Apply(TBitmap* Bitmap, const TRect& R)
{
    // The weights are set anew on each call, so edits made through GetKernelWeights do not last.
    // Amount 1 gives a plain average of nine; Amount 8 makes the sum 16 and the centre half of the
    // result.
    FWeights.fill(1.0f);
    FWeights[4] = static_cast<Single>(FAmount);
    CalcLines(Bitmap);
    // The table built above serves every pass, so the base Apply must not rebuild it. Each pass
    // blurs the previous one's output; Steps of 0 leaves the picture unchanged.
    FReuseRowPointers = true;
    try {
        for (Integer step = 0; step < FSteps; ++step)
            TConvolveFilter::Apply(Bitmap, R);
    } catch (...) {
        // The flag is cleared on both ways out, since the row table counts as valid only during
        // Apply. A value set by the caller beforehand is lost as well.
        FReuseRowPointers = false;
        throw;
    }
    FReuseRowPointers = false;
}

void TBlurFilter::CreateEditor(IFormCreator* Creator, TNotifyEvent AChanged)
{
    inherited::CreateEditor(Creator, AChanged);
    // The strings must match the published property names, through which the editor reads and
    // writes the values.
    Creator->AddScrollField("Steps", 1, 20);
    Creator->AddScrollField("Amount", 0, 50);
}

String TBlurFilter::Description() const
{
    return TeeMsg_Blur;
}

// ---- Kinds and hooks -------------------------------------------------------------------------

namespace {

// The blur comes first whichever unit asks first.
std::vector<TFilterClass>& FiltersKnownClasses()
{
    // Being a function-local static, the list is ready for whichever unit's start-up code calls
    // first. The blur is registered here directly, because TeeRegisterFilterClass would re-enter
    // this initialiser.
    static std::vector<TFilterClass> classes = [] {
        RegisterClass(TBlurFilter::StaticClass());
        return std::vector<TFilterClass>{TBlurFilter::StaticClass()};
    }();
    return classes;
}

// A smooth text shadow: the blur over Rect, Steps times.
void FiltersBlurBitmap(TBitmap* Bitmap, const TRect& Rect, Integer Steps)
{
    TBlurFilter blur(nullptr);
    blur.SetSteps(Steps);
    blur.Apply(Bitmap, Rect);
}

struct TFiltersUnit {
    TFiltersUnit()
    {
        // Finds the blur already listed and returns, but forces the list to be made at start-up.
        TeeRegisterFilterClass(TBlurFilter::StaticClass());
        TeeCanvasHooks.BlurBitmap = &FiltersBlurBitmap;
    }
};
const TFiltersUnit FiltersUnit;

} // namespace

void TeeRegisterFilterClass(TFilterClass FilterClass)
{
    auto& classes = FiltersKnownClasses();
    if (std::find(classes.begin(), classes.end(), FilterClass) != classes.end())
        return;
    classes.push_back(FilterClass);
    RegisterClass(TPersistentClass(FilterClass.Get()));
}

void TeeUnRegisterFilterClass(TFilterClass FilterClass)
{
    auto& classes = FiltersKnownClasses();
    classes.erase(std::remove(classes.begin(), classes.end(), FilterClass), classes.end());
}

// Returns the live list, not a copy: registering or unregistering a class can invalidate iterators
// held by a caller.
const std::vector<TFilterClass>& TeeFilterClasses()
{
    return FiltersKnownClasses();
}
