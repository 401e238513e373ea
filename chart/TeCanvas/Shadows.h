#pragma once
// TTeeShadow, the drop shadow that titles, legends, marks, shapes, bars, the
// panel frame and fonts draw before themselves: the element's outline moved
// by (HorizSize, VertSize) and filled with one colour. On a buffered canvas
// a smooth shadow is painted into a bitmap, blurred and multiplied into the
// canvas's image; elsewhere it is a plain shape, or a fade of lines.
//
// Also the blur itself (TeeShadowSmooth) and the table of 24-bit rows that
// the blur and the picture filters address bitmaps through (TeeCalcLines).

#include "chart/TeCanvas/Pens.h"
#include "platform/classes/Events.h"
#include "platform/classes/Published.h"
#include "platform/graphics/Colors.h"
#include "platform/rtl/System.h"

#include <memory>
#include <vector>

class TBitmap;
class TCanvas3D;
class TTeeBlend;
class TTeeCanvas;
class TTeeFont;


// One pointer per row of a 24-bit bitmap, top row first.
using TRGBLines = std::vector<TRGB*>;

// Switches Bitmap to 24 bits and fills Lines with its rows. Only row 0 is
// asked of the bitmap; the others follow at the bitmap's own row stride,
// so a one-row bitmap works as well as any.
void TeeCalcLines(TRGBLines& Lines, TBitmap* Bitmap);

// Half a kernel of the blur: the 2h + 1 weights of half-width h for base
// Base (100000 at the centre; all 100000 when h is 0).
std::vector<Integer> TeeShadowWeights(Integer HalfWidth, double Base);

// Blurs Bitmap (Width x Height) with a separable kernel of half-widths
// (HorizSize, VertSize) and multiplies the result into Back at (Left, Top),
// or writes it back into Bitmap when Back is nil. Unless FullDraw only the
// bands along the right and bottom edges are computed. With Clip only the
// pixels visible in Canvas's clipping are written.
void TeeShadowSmooth(TBitmap* Bitmap, TBitmap* Back, Integer Left, Integer Top, Integer Width,
                     Integer Height, Integer HorizSize, Integer VertSize, double Smoothness,
                     bool FullDraw, TCanvas3D* Canvas, bool Clip);

class TTeeShadow : public TPersistent {
    STATION_CLASS(TTeeShadow, TPersistent)

public:
    // Silver, smooth, visible, no offset.
    explicit TTeeShadow(TNotifyEvent OnChangeEvent = TNotifyEvent());
    ~TTeeShadow() override;
    static void Publish(TPublisher<TTeeShadow>& p);

    // Colour, offsets, Smooth, SmoothBlur, Transparency and Visible, without
    // notifying (not Clip, the defaults or BlurAllPixels).
    void Assign(TPersistent* Source) override;
    // An owner's own defaults: colour and both offsets, not stored as changes.
    void InitValues(TColor AColor, Integer ASize);
    // An owner's own Visible, not stored as a change.
    void InitVisible(bool Value) { FVisible = FDefaultVisible = Value; }

    bool GetClip() const { return FClip; }
    void SetClip(bool Value);
    // clNone: no shadow.
    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);
    // Pixels; negative moves left.
    Integer GetHorizSize() const { return FHorizSize; }
    void SetHorizSize(Integer Value);
    // Pixels; negative moves up.
    Integer GetVertSize() const { return FVertSize; }
    void SetVertSize(Integer Value);
    bool GetSmooth() const { return FSmooth; }
    void SetSmooth(bool Value);
    Integer GetSmoothBlur() const { return FSmoothBlur; }
    void SetSmoothBlur(Integer Value);
    TTeeTransparency GetTransparency() const { return FTransparency; }
    void SetTransparency(TTeeTransparency Value);
    // Owners test it; the drawing operations do not.
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    // The larger of the two offsets; setting sets both.
    Integer GetSize() const { return FHorizSize > FVertSize ? FHorizSize : FVertSize; }
    void SetSize(Integer Value);
    // Blur every pixel of a rectangle's shadow, not only its edge bands.
    bool GetBlurAllPixels() const { return FBlurAllPixels; }
    void SetBlurAllPixels(bool Value) { FBlurAllPixels = Value; }

    bool IsColorStored() const { return FColor != FDefaultColor; }
    bool IsHorizStored() const { return FHorizSize != FDefaultSize; }
    bool IsVertStored() const { return FVertSize != FDefaultSize; }
    bool IsVisibleStored() const { return FVisible != FDefaultVisible; }

    TNotifyEvent OnChange;

    // ---- Drawing ---------------------------------------------------------------------
    // A smooth shadow needs a GDI canvas with an image, not recording a metafile.
    static bool ValidCanvas(TCanvas3D* Canvas);
    // False (and nothing set up) for clNone or no offset; else the brush
    // and pen are the shadow's and, with a transparency, blending begins.
    bool PrepareCanvas(TCanvas3D* Canvas, const TRect& R, Integer Z);
    void FinishBlending(TTeeCanvas* Canvas);
    // The shadow of a polygon (points 0..High).
    void Draw(TCanvas3D* Canvas, const TPoint* Points, Integer High);
    void Draw(TCanvas3D* Canvas, const TRect& R) { Draw(Canvas, R, 0, 0); }
    // Of a rectangle at depth Z, rounded when RoundSize > 0.
    void Draw(TCanvas3D* Canvas, const TRect& R, Integer Z, Integer RoundSize);
    void DrawEllipse(TCanvas3D* Canvas, const TRect& R, Integer Z);
    // Paints the shape into a bitmap and blurs it into the canvas's image;
    // Points are relative to R's top-left corner.
    void DrawSmooth(TCanvas3D* Canvas, const TRect& R, bool IsEllipse, bool IsPolygon,
                    Integer RoundSize, const std::vector<TPoint>& Points);

protected:
    void Changed();

private:
    void SetIntegerProperty(Integer& Field, Integer Value);
    void DrawSteppedFade(TCanvas3D* Canvas, const TRect& R, Integer Z);
    void DrawStrips(TCanvas3D* Canvas, const TRect& R, Integer Z);

    bool FClip = false;
    TColor FColor = clSilver;
    Integer FHorizSize = 0; // pixels
    bool FSmooth = true;
    Integer FSmoothBlur = 0;
    TTeeTransparency FTransparency = 0; // percent
    Integer FVertSize = 0;              // pixels
    bool FVisible = true;
    std::unique_ptr<TTeeBlend> FBlend; // pending between PrepareCanvas and FinishBlending
    TColor FDefaultColor = clSilver;
    Integer FDefaultSize = 0;
    bool FDefaultVisible = true;
    bool FBlurAllPixels = false;
};
