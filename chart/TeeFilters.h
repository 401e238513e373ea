#pragma once
// The picture filters (unit TeeFilters): colour operations (invert, gray
// scale, brightness, contrast, gamma, colour offsets, hue/luminance/
// saturation), neighbourhood operations (sharpen, emboss, soften, mosaic,
// bevel) and geometric ones (flip, reverse, rotate, mirror, tile, crop,
// resize, zoom), all working in place on 24-bit bitmaps; the RGB <-> HLS
// conversion on the 0..240 scale; an image control that draws through a
// filter list; the rotation behind rotated gradients.
//
// Start-up registers every class by name (stored filter lists name them)
// and installs TeeGradientRotate; shutdown takes both back.

#include "chart/TeCanvas/Filters.h"
#include "platform/controls/ExtCtrls/Panels.h"
#include "platform/graphics/Graphics.h"

#include <vector>

class TCustomTeeGradient;
class TScrollBar;

STATION_ENUM(TGrayMethod, gmSimple, gmEye, gmEye2)
STATION_ENUM(TMirrorDirection, mdDown, mdUp, mdRight, mdLeft)

// Width x Height, smoothly stretched; nothing unless both are above 0.
class TResizeFilter : public TTeeFilter {
    STATION_CLASS(TResizeFilter, TTeeFilter)

public:
    explicit TResizeFilter(TCollection* Collection) : TTeeFilter(Collection) {}
    using TTeeFilter::Apply;
    static void Publish(TPublisher<TResizeFilter>& p);
    void Assign(TPersistent* Source) override;
    void Apply(TBitmap* Bitmap, const TRect& R) override;
    void CreateEditor(IFormCreator* Creator, TNotifyEvent AChanged) override;
    String Description() const override;

    Integer GetWidth() const { return FWidth; }
    void SetWidth(Integer Value) { FWidth = Value; }
    Integer GetHeight() const { return FHeight; }
    void SetHeight(Integer Value) { FHeight = Value; }

protected:
    Integer FWidth = 0;  // pixels
    Integer FHeight = 0; // pixels
};

// The Width x Height pixels at (Left, Top), stretched back over the whole
// bitmap. Only the part inside the bitmap is read.
class TCropFilter : public TResizeFilter {
    STATION_CLASS(TCropFilter, TResizeFilter)

public:
    explicit TCropFilter(TCollection* Collection) : TResizeFilter(Collection) {}
    using TTeeFilter::Apply;
    static void Publish(TPublisher<TCropFilter>& p);
    void Assign(TPersistent* Source) override;
    void Apply(TBitmap* Bitmap, const TRect& R) override;
    void CreateEditor(IFormCreator* Creator, TNotifyEvent AChanged) override;
    String Description() const override;

    Integer GetLeft() const { return FLeft; }
    void SetLeft(Integer Value) { FLeft = Value; }
    bool GetSmooth() const { return FSmooth; }
    void SetSmooth(bool Value) { FSmooth = Value; }
    Integer GetTop() const { return FTop; }
    void SetTop(Integer Value) { FTop = Value; }

private:
    Integer FLeft = 0;
    bool FSmooth = false; // smooth stretching, else the canvas's plain stretch
    Integer FTop = 0;
};

class TInvertFilter : public TTeeFilter {
    STATION_CLASS(TInvertFilter, TTeeFilter)

public:
    explicit TInvertFilter(TCollection* Collection) : TTeeFilter(Collection) {}
    using TTeeFilter::Apply;
    void Apply(TBitmap* Bitmap, const TRect& R) override;
    String Description() const override;
};

class TGrayScaleFilter : public TTeeFilter {
    STATION_CLASS(TGrayScaleFilter, TTeeFilter)

public:
    explicit TGrayScaleFilter(TCollection* Collection) : TTeeFilter(Collection) {}
    using TTeeFilter::Apply;
    static void Publish(TPublisher<TGrayScaleFilter>& p);
    void Assign(TPersistent* Source) override;
    void Apply(TBitmap* Bitmap, const TRect& R) override;
    void CreateEditor(IFormCreator* Creator, TNotifyEvent AChanged) override;
    String Description() const override;

    TGrayMethod GetMethod() const { return FMethod; }
    void SetMethod(TGrayMethod Value) { FMethod = Value; }

private:
    TGrayMethod FMethod = gmSimple;
};

// Rows exchanged top to bottom.
class TFlipFilter : public TTeeFilter {
    STATION_CLASS(TFlipFilter, TTeeFilter)

public:
    explicit TFlipFilter(TCollection* Collection) : TTeeFilter(Collection) {}
    using TTeeFilter::Apply;
    void Apply(TBitmap* Bitmap, const TRect& R) override;
    String Description() const override;
};

// Columns exchanged left to right.
class TReverseFilter : public TTeeFilter {
    STATION_CLASS(TReverseFilter, TTeeFilter)

public:
    explicit TReverseFilter(TCollection* Collection) : TTeeFilter(Collection) {}
    using TTeeFilter::Apply;
    void Apply(TBitmap* Bitmap, const TRect& R) override;
    String Description() const override;
};

// A filter of one amount, in percent or in channel steps.
class TAmountFilter : public TTeeFilter {
    STATION_CLASS(TAmountFilter, TTeeFilter)

public:
    explicit TAmountFilter(TCollection* Collection) : TTeeFilter(Collection) {}
    using TTeeFilter::Apply;
    static void Publish(TPublisher<TAmountFilter>& p);
    void Assign(TPersistent* Source) override;
    // A scroll bar for Amount, a check box for Percent that resets its range.
    void CreateEditor(IFormCreator* Creator, TNotifyEvent AChanged) override;

    Integer GetAmount() const { return FAmount; }
    void SetAmount(Integer Value) { FAmount = Value; }
    bool GetPercent() const { return FPercent; }
    void SetPercent(bool Value) { FPercent = Value; }
    bool GetOnlyPositive() const { return FOnlyPositive; }

protected:
    void ScrollRange(Integer& Minimum, Integer& Maximum) const;
    void ResetScroll(TObject* Sender);

    Integer FAmount = 5;
    bool FPercent = true;
    TScrollBar* FScrollBar = nullptr; // the editor's, not owned
    bool FOnlyPositive = false;       // the editor's range starts at 0
};

// Blocks of Amount x Amount pixels, each its average colour.
class TMosaicFilter : public TAmountFilter {
    STATION_CLASS(TMosaicFilter, TAmountFilter)

public:
    explicit TMosaicFilter(TCollection* Collection);
    using TTeeFilter::Apply;
    static void Publish(TPublisher<TMosaicFilter>& p);
    void Apply(TBitmap* Bitmap, const TRect& R) override;
    String Description() const override;
};

class TBrightnessFilter : public TAmountFilter {
    STATION_CLASS(TBrightnessFilter, TAmountFilter)

public:
    explicit TBrightnessFilter(TCollection* Collection) : TAmountFilter(Collection) {}
    using TTeeFilter::Apply;
    void Apply(TBitmap* Bitmap, const TRect& R) override;
    String Description() const override;
};

class TContrastFilter : public TAmountFilter {
    STATION_CLASS(TContrastFilter, TAmountFilter)

public:
    explicit TContrastFilter(TCollection* Collection) : TAmountFilter(Collection) {}
    using TTeeFilter::Apply;
    void Apply(TBitmap* Bitmap, const TRect& R) override;
    String Description() const override;
};

class TGammaCorrectionFilter : public TAmountFilter {
    STATION_CLASS(TGammaCorrectionFilter, TAmountFilter)

public:
    explicit TGammaCorrectionFilter(TCollection* Collection);
    using TTeeFilter::Apply;
    static void Publish(TPublisher<TGammaCorrectionFilter>& p);
    void Apply(TBitmap* Bitmap, const TRect& R) override;
    String Description() const override;
};

// Offsets added to each channel.
class TColorFilter : public TTeeFilter {
    STATION_CLASS(TColorFilter, TTeeFilter)

public:
    explicit TColorFilter(TCollection* Collection) : TTeeFilter(Collection) {}
    using TTeeFilter::Apply;
    static void Publish(TPublisher<TColorFilter>& p);
    void Assign(TPersistent* Source) override;
    void Apply(TBitmap* Bitmap, const TRect& R) override;
    void CreateEditor(IFormCreator* Creator, TNotifyEvent AChanged) override;
    String Description() const override;

    Integer GetBlue() const { return FBlue; }
    void SetBlue(Integer Value) { FBlue = Value; }
    Integer GetGreen() const { return FGreen; }
    void SetGreen(Integer Value) { FGreen = Value; }
    Integer GetRed() const { return FRed; }
    void SetRed(Integer Value) { FRed = Value; }

private:
    Integer FBlue = 0; // -255..255
    Integer FGreen = 0;
    Integer FRed = 0;
};

// Offsets added to each pixel's hue, luminance and saturation.
class THueLumSatFilter : public TTeeFilter {
    STATION_CLASS(THueLumSatFilter, TTeeFilter)

public:
    explicit THueLumSatFilter(TCollection* Collection) : TTeeFilter(Collection) {}
    using TTeeFilter::Apply;
    static void Publish(TPublisher<THueLumSatFilter>& p);
    void Assign(TPersistent* Source) override;
    void Apply(TBitmap* Bitmap, const TRect& R) override;
    void CreateEditor(IFormCreator* Creator, TNotifyEvent AChanged) override;
    String Description() const override;

    Integer GetHue() const { return FHue; }
    void SetHue(Integer Value) { FHue = Value; }
    Integer GetLuminance() const { return FLuminance; }
    void SetLuminance(Integer Value) { FLuminance = Value; }
    Integer GetSaturation() const { return FSaturation; }
    void SetSaturation(Integer Value) { FSaturation = Value; }

private:
    Integer FHue = 0; // -255..255, each
    Integer FLuminance = 0;
    Integer FSaturation = 0;
};

class TSharpenFilter : public TConvolveFilter {
    STATION_CLASS(TSharpenFilter, TConvolveFilter)

public:
    explicit TSharpenFilter(TCollection* Collection) : TConvolveFilter(Collection) {}
    using TTeeFilter::Apply;
    void Apply(TBitmap* Bitmap, const TRect& R) override;
    String Description() const override;
};

class TEmbossFilter : public TConvolveFilter {
    STATION_CLASS(TEmbossFilter, TConvolveFilter)

public:
    explicit TEmbossFilter(TCollection* Collection) : TConvolveFilter(Collection) {}
    using TTeeFilter::Apply;
    void Apply(TBitmap* Bitmap, const TRect& R) override;
    String Description() const override;
};

class TSoftenFilter : public TConvolveFilter {
    STATION_CLASS(TSoftenFilter, TConvolveFilter)

public:
    explicit TSoftenFilter(TCollection* Collection) : TConvolveFilter(Collection) {}
    using TTeeFilter::Apply;
    void Apply(TBitmap* Bitmap, const TRect& R) override;
    String Description() const override;
};

// The whole bitmap turned clockwise by Angle degrees.
class TRotateFilter : public TTeeFilter {
    STATION_CLASS(TRotateFilter, TTeeFilter)

public:
    explicit TRotateFilter(TCollection* Collection) : TTeeFilter(Collection) {}
    using TTeeFilter::Apply;
    static void Publish(TPublisher<TRotateFilter>& p);
    void Assign(TPersistent* Source) override;
    void Apply(TBitmap* Bitmap, const TRect& R) override;
    void CreateEditor(IFormCreator* Creator, TNotifyEvent AChanged) override;
    String Description() const override;

    double GetAngle() const { return FAngle; }
    void SetAngle(double Value) { FAngle = Value; }
    bool GetAutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value) { FAutoSize = Value; }
    TColor GetBackColor() const { return FBackColor; }
    void SetBackColor(TColor Value) { FBackColor = Value; }

private:
    double FAngle = 0;           // degrees; above 360 reduced to 0..360 by Apply
    bool FAutoSize = true;       // the bitmap grows to hold the turned picture
    TColor FBackColor = clWhite; // around the picture; clNone: transparent
};

// The bitmap doubled with a flipped or reversed copy beside it.
class TMirrorFilter : public TTeeFilter {
    STATION_CLASS(TMirrorFilter, TTeeFilter)

public:
    explicit TMirrorFilter(TCollection* Collection);
    using TTeeFilter::Apply;
    static void Publish(TPublisher<TMirrorFilter>& p);
    void Assign(TPersistent* Source) override;
    void Apply(TBitmap* Bitmap, const TRect& R) override;
    void CreateEditor(IFormCreator* Creator, TNotifyEvent AChanged) override;
    String Description() const override;

    TMirrorDirection GetDirection() const { return FDirection; }
    void SetDirection(TMirrorDirection Value) { FDirection = Value; }

private:
    TMirrorDirection FDirection = mdDown;
};

// NumCols x NumRows smaller copies of the whole bitmap.
class TTileFilter : public TTeeFilter {
    STATION_CLASS(TTileFilter, TTeeFilter)

public:
    explicit TTileFilter(TCollection* Collection) : TTeeFilter(Collection) {}
    using TTeeFilter::Apply;
    static void Publish(TPublisher<TTileFilter>& p);
    void Assign(TPersistent* Source) override;
    void Apply(TBitmap* Bitmap, const TRect& R) override;
    void CreateEditor(IFormCreator* Creator, TNotifyEvent AChanged) override;
    String Description() const override;

    Integer GetNumCols() const { return FNumCols; }
    void SetNumCols(Integer Value) { FNumCols = Value; }
    Integer GetNumRows() const { return FNumRows; }
    void SetNumRows(Integer Value) { FNumRows = Value; }

private:
    Integer FNumCols = 3; // raised to 1 by Apply
    Integer FNumRows = 3;
};

// Lightened top and left edges, darkened bottom and right ones.
class TBevelFilter : public TTeeFilter {
    STATION_CLASS(TBevelFilter, TTeeFilter)

public:
    explicit TBevelFilter(TCollection* Collection) : TTeeFilter(Collection) {}
    using TTeeFilter::Apply;
    static void Publish(TPublisher<TBevelFilter>& p);
    void Assign(TPersistent* Source) override;
    void Apply(TBitmap* Bitmap, const TRect& R) override;
    void CreateEditor(IFormCreator* Creator, TNotifyEvent AChanged) override;
    String Description() const override;

    Integer GetBright() const { return FBright; }
    void SetBright(Integer Value) { FBright = Value; }
    Integer GetSize() const { return FSize; }
    void SetSize(Integer Value) { FSize = Value; }

private:
    Integer FBright = 64; // channel steps
    Integer FSize = 15;   // pixels
};

// The rectangle's middle, Percent smaller on each side, stretched back.
class TZoomFilter : public TTeeFilter {
    STATION_CLASS(TZoomFilter, TTeeFilter)

public:
    explicit TZoomFilter(TCollection* Collection) : TTeeFilter(Collection) {}
    using TTeeFilter::Apply;
    static void Publish(TPublisher<TZoomFilter>& p);
    void Assign(TPersistent* Source) override;
    void Apply(TBitmap* Bitmap, const TRect& R) override;
    void CreateEditor(IFormCreator* Creator, TNotifyEvent AChanged) override;
    String Description() const override;

    double GetPercent() const { return FPercent; }
    void SetPercent(double Value) { FPercent = Value; }
    bool GetSmooth() const { return FSmooth; }
    void SetSmooth(bool Value) { FSmooth = Value; }

private:
    double FPercent = 10.0; // of the width and height, half taken off each side
    bool FSmooth = false;
};

// An image control that draws its picture through a filter list.
class TImageFiltered : public TImage {
    STATION_CLASS(TImageFiltered, TImage)

public:
    explicit TImageFiltered(TComponent* AOwner);
    ~TImageFiltered() override;

    // A new bitmap of the picture at its drawn size, filtered; the caller
    // frees it.
    TBitmap* Filtered();
    TFilterItems* GetFilters() const { return FFilters.get(); }
    void SetFilters(TFilterItems* Value) { FFilters->Assign(Value); }

protected:
    void Paint() override;
    void DefineProperties(TFiler* Filer) override;

private:
    std::unique_ptr<TFilterItems> FFilters;
};

// ---- Colour conversion: H, L and S on a 0..240 scale ------------------------------

void RGBToHLS(const TRGB& Value, Word& Hue, Word& Luminance, Word& Saturation);
void ColorToHLS(TColor Color, Word& Hue, Word& Luminance, Word& Saturation);
void HLSToRGB(Word Hue, Word Luminance, Word Saturation, TRGB& Rgb);
TColor HLSToColor(Word Hue, Word Luminance, Word Saturation);

// The whole bitmap in gray (gmEye when Eye, else gmSimple), then inverted
// when Inverted.
void TeeGrayScale(TBitmap* Bitmap, bool Inverted, bool Eye);

// TeeGradientRotate while the unit runs: a rotate filter of the gradient's
// angle over the whole bitmap.
void ApplyGradientRotation(TCustomTeeGradient* Gradient, TBitmap* Bitmap);

// Every class not known yet joins TeeFilterClasses and the class registry.
void TeeRegisterFilters(const std::vector<TFilterClass>& Classes);
// The classes leave TeeFilterClasses; the class registry keeps them.
void TeeUnRegisterFilters(const std::vector<TFilterClass>& Classes);

// The unit's start-up and shutdown; each runs once however often called.
void TeeFiltersStartup();
void TeeFiltersShutdown();
