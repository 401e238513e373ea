#pragma once
// The chart library's pens and brushes: the platform's TPen and TBrush plus
// what chart elements need (visibility, one-pixel dots, line ends, a hatch
// background, a picture pattern), and TeeSetTeePen, which turns a chart pen
// into the device pen that draws it.
//
// Every attribute is created by its chart element with the element's change
// handler: a setter that changes a value fires OnChange once, an equal value
// fires nothing. Assign copies the chart fields without notifying.

#include "platform/classes/Events.h"
#include "platform/graphics/GraphicsTools.h"
#include "platform/graphics/Windows.h"
#include "platform/rtl/System.h"

#include <memory>

// A transparency percentage, 0 (opaque) to 100 (invisible); elements with one
// draw between the canvas's BeginBlending and EndBlending.
using TTeeTransparency = Byte;

class TPicture;

// Cap and join of lines 2 pixels wide or more.
STATION_ENUM(TPenEndStyle, esRound, esSquare, esFlat)

// One 24-bit pixel in its byte order: blue, green, red.
struct TRGB {
    Byte Blue = 0;
    Byte Green = 0;
    Byte Red = 0;
    friend bool operator==(const TRGB&, const TRGB&) = default;
};
static_assert(sizeof(TRGB) == 3);

// When true, a one-pixel pen that is not solid gets width 0 (GDI's cosmetic
// pen). False, and nothing in the program sets it.
extern bool TeeCheckPenWidth;

class TChartPen : public TPen {
    STATION_CLASS(TChartPen, TPen)

public:
    explicit TChartPen(TNotifyEvent OnChangeEvent = TNotifyEvent());
    static void Publish(TPublisher<TChartPen>& p);

    // From another chart pen the chart fields are copied without notifying
    // (the storage defaults stay this pen's); then the platform pen's Assign.
    void Assign(TPersistent* Source) override;

    TPenEndStyle GetEndStyle() const { return FEndStyle; }
    void SetEndStyle(TPenEndStyle Value);
    bool GetSmallDots() const { return FSmallDots; }
    void SetSmallDots(bool Value);
    // The gap after each small dot is SmallSpace + 1 pixels; 0 or less gives
    // alternate pixels.
    Integer GetSmallSpace() const { return FSmallSpace; }
    void SetSmallSpace(Integer Value);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }

    // The values not written to a form description. An owner with another
    // default sets it together with the value (the panel border: esFlat).
    TPenEndStyle GetEndStyleDefault() const { return FEndStyleDefault; }
    void SetEndStyleDefault(TPenEndStyle Value) { FEndStyleDefault = Value; }
    bool GetVisibleDefault() const { return FVisibleDefault; }
    void SetVisibleDefault(bool Value) { FVisibleDefault = Value; }

    bool IsEndStored() const { return FEndStyle != FEndStyleDefault; }
    bool IsVisibleStored() const { return FVisible != FVisibleDefault; }

private:
    TPenEndStyle FEndStyle = esRound;
    bool FSmallDots = false;
    Integer FSmallSpace = 0; // pixels; see GetSmallSpace
    bool FVisible = true;
    TPenEndStyle FEndStyleDefault = esRound;
    bool FVisibleDefault = true;
};

// A pen that starts hidden (and does not store Visible False).
class TChartHiddenPen : public TChartPen {
    STATION_CLASS(TChartHiddenPen, TChartPen)

public:
    explicit TChartHiddenPen(TNotifyEvent OnChangeEvent = TNotifyEvent());
    static void Publish(TPublisher<TChartHiddenPen>& p);
};

// Gray dots: the grid lines of axes.
class TDottedGrayPen : public TChartPen {
    STATION_CLASS(TDottedGrayPen, TChartPen)

public:
    explicit TDottedGrayPen(TNotifyEvent OnChangeEvent = TNotifyEvent());
    static void Publish(TPublisher<TDottedGrayPen>& p);
};

class TDarkGrayPen : public TChartPen {
    STATION_CLASS(TDarkGrayPen, TChartPen)

public:
    explicit TDarkGrayPen(TNotifyEvent OnChangeEvent = TNotifyEvent());
    static void Publish(TPublisher<TDarkGrayPen>& p);
};

// White, and Visible always written (marks use it).
class TWhitePen : public TChartPen {
    STATION_CLASS(TWhitePen, TChartPen)

public:
    explicit TWhitePen(TNotifyEvent OnChangeEvent = TNotifyEvent());
    static void Publish(TPublisher<TWhitePen>& p);
};

class TChartBrush : public TBrush {
    STATION_CLASS(TChartBrush, TBrush)

public:
    // Color starts as clDefault (the owner's colour), BackColor as clNone.
    explicit TChartBrush(TNotifyEvent OnChangeEvent = TNotifyEvent());
    ~TChartBrush() override;
    static void Publish(TPublisher<TChartBrush>& p);

    // From another chart brush: its picture (none frees this one's) and its
    // BackColor without notifying; then the platform brush's Assign.
    void Assign(TPersistent* Source) override;

    // The colour under hatch styles; clNone leaves the background transparent.
    TColor GetBackColor() const { return FBackColor; }
    void SetBackColor(TColor Value);
    // The pattern picture, created on first read; its changes reach the
    // owner's handler directly.
    TPicture* GetImage();
    // Copies Value into the brush's own picture; nil frees it. Notifies.
    void SetImage(TPicture* Value);
    // The picture when one was created, without creating it.
    TPicture* GetImageField() const { return FImage.get(); }
    // Style bsClear and no picture; the colours stay.
    void Clear();

private:
    TColor FBackColor = clNone;
    std::unique_ptr<TPicture> FImage;
};

// An alternate-pixel pen (Space 0 or less) or a geometric pen of zero-length
// dashes, each followed by a gap of Space + 1 pixels. The caller owns it.
HPEN TeeCreatePenSmallDots(TColor Color, Integer Space);
// Makes Pen draw like ChartPen in Color on DC: small dots, an ordinary
// platform pen for widths up to 1, or a geometric pen with ChartPen's caps
// and joins (and DC's raster operation set from its mode) for wider ones.
void TeeSetTeePen(TPen* Pen, TChartPen* ChartPen, TColor Color, HDC DC);
// The bytes of the colour as it is: system colours are not resolved.
TRGB RGBValue(TColor Color);
