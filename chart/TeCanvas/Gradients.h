#pragma once
// Gradient fills of chart elements and fonts.
//
// TCustomTeeGradient holds a start, an optional middle and an end colour, a
// direction, a balance, an angle (rotated fills) and a centre offset (radial
// fills), and an optional second layer (TSubGradient) blended over the first.
// Linear fills go to the canvas's GradientFill; the radial and the rotated
// fills are drawn here. TTeeGradient publishes the attribute; TTeeFontGradient
// is the gradient of a chart font.
//
// Middle colour: the colour takes part only while the has-middle flag is set.
//
// | SetMidColor(v) | flag clear                  | flag set                    |
// |----------------|-----------------------------|-----------------------------|
// | clNone         | nothing                     | flag cleared, notifies      |
// | other colour   | flag set, stored, notifies  | stored, notifies if changed |

#include "chart/TeCanvas/Canvas.h"
#include "chart/TeCanvas/Geometry.h"
#include "chart/TeCanvas/Pens.h"
#include "platform/classes/Events.h"
#include "platform/classes/Persistent.h"
#include "platform/rtl/System.h"

#include <memory>

class TCanvas3D;
class TSubGradient;


class TCustomTeeGradient : public TPersistent {
    STATION_CLASS(TCustomTeeGradient, TPersistent)

public:
    // ChangedEvent is the owner's; the sub-gradient shares it.
    explicit TCustomTeeGradient(TNotifyEvent ChangedEvent = TNotifyEvent());
    ~TCustomTeeGradient() override;

    // From another gradient: every value, the middle flag and the
    // sub-gradient (freed when the source has none), without notifying.
    void Assign(TPersistent* Source) override;

    // ---- Properties ---------------------------------------------------------------------
    Integer GetAngle() const { return FAngle; } // degrees; not 0 draws rotated
    void SetAngle(Integer Value) { SetIntegerProperty(FAngle, Value); }
    Integer GetBalance() const { return FBalance; } // percent; 50 is even
    void SetBalance(Integer Value) { SetIntegerProperty(FBalance, Value); }
    TGradientDirection GetDirection() const { return FDirection; }
    void SetDirection(TGradientDirection Value);
    TColor GetEndColor() const { return FEndColor; }
    void SetEndColor(TColor Value) { SetColorProperty(FEndColor, Value); }
    // clNone while the middle colour takes no part.
    TColor GetMidColor() const { return FHasMiddle ? FMidColor : clNone; }
    void SetMidColor(TColor Value);
    Integer GetRadialX() const { return FRadialX; } // pixels from the centre
    void SetRadialX(Integer Value) { SetIntegerProperty(FRadialX, Value); }
    Integer GetRadialY() const { return FRadialY; }
    void SetRadialY(Integer Value) { SetIntegerProperty(FRadialY, Value); }
    TColor GetStartColor() const { return FStartColor; }
    void SetStartColor(TColor Value) { SetColorProperty(FStartColor, Value); }
    // Owners draw the gradient only when set.
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    // Made on first read, with transparency 50.
    TSubGradient* GetSubGradient();
    // Copies Value in, its transparency included.
    void SetSubGradient(TSubGradient* Value);
    // The sub-gradient when it exists, else nil.
    TSubGradient* GetSubGradientField() const { return FSubGradient.get(); }
    bool GetHasMiddleColor() const { return FHasMiddle; }
    // Lets MidColor take part (notifies when that is new).
    void UseMiddleColor();
    TNotifyEvent GetChangedEvent() const { return FChanged; }
    // On a printer page its band fills may go as one picture of their bands
    // each (TTeeCanvas3D::PrintedBandsAsPicture); off by default, so
    // the page of every other gradient keeps its bands. Not copied by
    // Assign: the series' copies for their areas and lines set it.
    bool GetPrintedAsOne() const { return FPrintedAsOne; }
    void SetPrintedAsOne(bool Value) { FPrintedAsOne = Value; }

    // ---- Drawing ------------------------------------------------------------------------
    // Fills R, clipped to a rounded rectangle when RoundSize > 0 (a rotated
    // gradient ignores RoundSize), then the visible sub-gradient over it.
    void Draw(TTeeCanvas* Canvas, const TRect& R, Integer RoundSize = 0);
    // The quadrilateral P with the pen clear.
    void Draw(TTeeCanvas* Canvas, const TFourPoints& P);
    // P projected at depth Z.
    void Draw(TCanvas3D* Canvas, const TFourPoints& P, Integer Z);
    // Points projected at depth Z when Is3D (the array itself is left alone).
    void Draw(TCanvas3D* Canvas, const TPointArray& Points, Integer Z, bool Is3D);
    // Concentric ellipses from the end colour outside to the start colour
    // at the centre (offset by RadialX, RadialY), at most 256.
    void DrawRadial(TTeeCanvas* Canvas, const TRect& R);
    // The fill turned by Angle degrees (needs TeeGradientRotate), R outlined
    // with the current pen.
    void DrawRotated(TTeeCanvas* Canvas, const TRect& R);
    void DrawSubGradient(TTeeCanvas* Canvas, const TRect& R, Integer RoundSize);

protected:
    void DoChanged();
    void SetIntegerProperty(Integer& Field, Integer Value);
    void SetColorProperty(TColor& Field, TColor Value);

private:
    void CopySubGradient(TSubGradient* Value, bool Notify);
    void DrawLinear(TTeeCanvas* Canvas, const TRect& R);

    bool FPrintedAsOne = false;
    void RadialFill(TTeeCanvas* Canvas, const TRect& R);

    Integer FAngle = 0;
    Integer FBalance = 50;
    TGradientDirection FDirection = gdTopBottom;
    TColor FEndColor = clYellow;
    TColor FMidColor = clNone;
    Integer FRadialX = 0;
    Integer FRadialY = 0;
    TColor FStartColor = clWhite;
    std::unique_ptr<TSubGradient> FSubGradient;
    bool FVisible = false;
    bool FHasMiddle = false;
    TNotifyEvent FChanged;
};

// The published gradient of chart elements.
class TTeeGradient : public TCustomTeeGradient {
    STATION_CLASS(TTeeGradient, TCustomTeeGradient)

public:
    explicit TTeeGradient(TNotifyEvent ChangedEvent = TNotifyEvent())
        : TCustomTeeGradient(ChangedEvent)
    {
    }
    static void Publish(TPublisher<TTeeGradient>& p);
};

// The second layer of a gradient, blended over the first.
class TSubGradient : public TCustomTeeGradient {
    STATION_CLASS(TSubGradient, TCustomTeeGradient)

public:
    explicit TSubGradient(TNotifyEvent ChangedEvent = TNotifyEvent())
        : TCustomTeeGradient(ChangedEvent)
    {
    }
    static void Publish(TPublisher<TSubGradient>& p);

    TTeeTransparency GetTransparency() const { return FTransparency; } // percent
    void SetTransparency(TTeeTransparency Value);

private:
    friend class TCustomTeeGradient; // copies the transparency silently in Assign
    TTeeTransparency FTransparency = 50;
};

// A chart font's gradient; Outline fills the widened outline of the
// characters instead of their interior.
class TTeeFontGradient : public TTeeGradient {
    STATION_CLASS(TTeeFontGradient, TTeeGradient)

public:
    explicit TTeeFontGradient(TNotifyEvent ChangedEvent = TNotifyEvent())
        : TTeeGradient(ChangedEvent)
    {
    }
    static void Publish(TPublisher<TTeeFontGradient>& p);
    void Assign(TPersistent* Source) override;

    bool GetOutline() const { return FOutline; }
    void SetOutline(bool Value);

private:
    bool FOutline = false;
};
