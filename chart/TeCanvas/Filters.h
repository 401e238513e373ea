#pragma once
// Picture filters: image operations applied in order to a 24-bit copy of a
// picture before it is drawn. TTeeFilter is the item base (with an optional
// region), TFilterItems the ordered list a picture owns, TConvolveFilter the
// 3x3 convolution and TBlurFilter its box blur. Concrete kinds register
// their classes (TeeRegisterFilterClass) so that a stored list can name
// them; editors describe a filter's settings through IFormCreator.

#include "chart/TeCanvas/Shadows.h"
#include "platform/classes/Collection.h"
#include "platform/classes/Events.h"
#include "platform/classes/Interfaces.h"
#include "platform/classes/Published.h"
#include "platform/rtl/System.h"

#include <array>
#include <memory>

class TBitmap;
class TScrollBar;

// What a filter editor offers a filter to describe its settings with; every
// field edits the published property of its name.
class IFormCreator : public IInterface {
public:
    STATION_INTERFACE_ID("{6C1D4E0B-2F8A-4C3E-9B57-0A8E5D2F1C93}")
    // A check box bound to a Boolean property; OnChange, when assigned, runs
    // after the box changed the property.
    virtual void AddCheckField(const String& PropertyName, const String& Caption,
                               TNotifyEvent OnChange) = 0;
    // A colour picker bound to a colour property.
    virtual void AddColorField(const String& PropertyName, const String& Caption) = 0;
    // A list of the names of an enumerated property.
    virtual void AddEnumField(const String& PropertyName) = 0;
    // A numeric field bound to an integer property, within limits.
    virtual void AddIntegerField(const String& PropertyName, const String& Caption,
                                 Integer Minimum, Integer Maximum) = 0;
    // A scroll bar bound to an integer property; the editor owns it.
    virtual TScrollBar* AddScrollField(const String& PropertyName, Integer Minimum,
                                       Integer Maximum) = 0;

protected:
    ~IFormCreator() = default;
};

// The part of the bitmap a filter works on.
class TFilterRegion : public TPersistent {
    STATION_CLASS(TFilterRegion, TPersistent)

public:
    static void Publish(TPublisher<TFilterRegion>& p);
    void Assign(TPersistent* Source) override;

    Integer GetHeight() const { return FHeight; }
    void SetHeight(Integer Value) { FHeight = Value; }
    Integer GetLeft() const { return FLeft; }
    void SetLeft(Integer Value) { FLeft = Value; }
    Integer GetTop() const { return FTop; }
    void SetTop(Integer Value) { FTop = Value; }
    Integer GetWidth() const { return FWidth; }
    void SetWidth(Integer Value) { FWidth = Value; }
    // (Left, Top, Left + Width, Top + Height).
    TRect GetRectangle() const { return TRect{FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
    void SetRectangle(const TRect& R);

private:
    Integer FHeight = 0; // pixels; 0 reaches the bitmap's bottom edge
    Integer FLeft = 0;
    Integer FTop = 0;
    Integer FWidth = 0; // pixels; 0 reaches the bitmap's right edge
};

class TTeeFilter;
using TFilterClass = TClassRef<TTeeFilter>;

class TTeeFilter : public TCollectionItem {
    STATION_CLASS(TTeeFilter, TCollectionItem)

public:
    // Joins Collection when it is not nil.
    explicit TTeeFilter(TCollection* Collection);
    ~TTeeFilter() override;
    static void Publish(TPublisher<TTeeFilter>& p);

    // Enabled and the region's values (the region made when needed).
    void Assign(TPersistent* Source) override;

    // Applies the filter to the region (or the whole bitmap).
    void Apply(TBitmap* Bitmap);
    // R: inclusive pixel indices. Descendants call this first: it builds the
    // row table unless ReuseRowPointers is set.
    virtual void Apply(TBitmap* Bitmap, const TRect& R);
    // Stores AChanged; descendants add their fields.
    virtual void CreateEditor(IFormCreator* Creator, TNotifyEvent AChanged);
    // The name an editor shows: the class name unless a kind says better.
    virtual String Description() const;
    // An instance of FilterClass, applied to the whole bitmap and freed.
    static void ApplyTo(TFilterClass FilterClass, TBitmap* Bitmap);

    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }
    // Made on first read.
    TFilterRegion* GetRegion();
    void SetRegion(TFilterRegion* Value) { GetRegion()->Assign(Value); }
    TFilterRegion* GetRegionField() const { return FRegion.get(); }
    // Whether an editor may limit the filter to a region.
    bool GetRegionAllowed() const { return FRegionAllowed; }
    bool GetReuseRowPointers() const { return FReuseRowPointers; }
    void SetReuseRowPointers(bool Value) { FReuseRowPointers = Value; }
    TRGBLines& GetRowPointers() { return FRowPointers; }

protected:
    void CalcLines(TBitmap* Bitmap) { TeeCalcLines(FRowPointers, Bitmap); }

    bool FEnabled = true;
    std::unique_ptr<TFilterRegion> FRegion;
    bool FRegionAllowed = true;
    TNotifyEvent FChanged; // editors call it after a change
    bool FReuseRowPointers = false;
    TRGBLines FRowPointers; // valid during Apply only
};

// The editor's name of a filter class.
String TeeFilterDescription(TFilterClass FilterClass);

class TFilterItems : public TOwnedCollection {
    STATION_CLASS(TFilterItems, TOwnedCollection)

public:
    explicit TFilterItems(TPersistent* AOwner);

    // Another list: a new item of each source item's own class, assigned.
    void Assign(TPersistent* Source) override;
    // A new filter of FilterClass at the end.
    TTeeFilter* Add(TFilterClass FilterClass);
    TTeeFilter* Get(Integer Index) const { return static_cast<TTeeFilter*>(GetItems(Index)); }
    void Put(Integer Index, TTeeFilter* Filter) { SetItems(Index, Filter); }
    // Every enabled filter in order.
    void ApplyTo(TBitmap* Bitmap);
};

// A 3x3 convolution; descendants set the weights before the inherited Apply.
class TConvolveFilter : public TTeeFilter {
    STATION_CLASS(TConvolveFilter, TTeeFilter)

public:
    explicit TConvolveFilter(TCollection* Collection);
    using TTeeFilter::Apply;
    // Every pixel inside R (its outermost rows and columns excepted) gets
    // the weighted sum of its neighbourhood times 1 / the sum of weights.
    void Apply(TBitmap* Bitmap, const TRect& R) override;

    // Above-left, above, above-right, left, centre, right, below-left ...
    std::array<Single, 9>& GetKernelWeights() { return FWeights; }
    Single GetWeightFactor() const { return FWeightFactor; }

protected:
    std::array<Single, 9> FWeights{};
    Single FWeightFactor = 1.0f / 9;
};

// Box blur: all weights 1, the centre Amount, run Steps times.
class TBlurFilter : public TConvolveFilter {
    STATION_CLASS(TBlurFilter, TConvolveFilter)

public:
    explicit TBlurFilter(TCollection* Collection);
    using TTeeFilter::Apply;
    static void Publish(TPublisher<TBlurFilter>& p);
    void Assign(TPersistent* Source) override;

    void Apply(TBitmap* Bitmap, const TRect& R) override;
    void CreateEditor(IFormCreator* Creator, TNotifyEvent AChanged) override;
    String Description() const override;

    Integer GetAmount() const { return FAmount; }
    void SetAmount(Integer Value) { FAmount = Value; }
    Integer GetSteps() const { return FSteps; }
    void SetSteps(Integer Value) { FSteps = Value; }

private:
    Integer FAmount = 1; // weight of the centre pixel
    Integer FSteps = 1;  // passes
};

// Adds a filter kind to the list of known kinds and to the class registry
// (once), so that a stored filter list finds it by name.
void TeeRegisterFilterClass(TFilterClass FilterClass);
// The kind leaves the list of known kinds; the class registry keeps it.
void TeeUnRegisterFilterClass(TFilterClass FilterClass);
// The known kinds, in the order they were registered; the blur is always
// first, known from the list's making on.
const std::vector<TFilterClass>& TeeFilterClasses();
