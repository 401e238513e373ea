#pragma once
// Transparency by blending back: before a semi-transparent element is drawn
// the canvas saves the pixels it will cover (TTeeBlend), and afterwards mixes
// the saved pixels back over the drawing by the transparency percent. The
// canvas's BeginBlending and EndBlending make and finish one.

#include "platform/rtl/System.h"

#include <memory>

class TBitmap;
class TTeeCanvas;

class TTeeBlend {
public:
    // Saves R of Canvas (oriented, clamped to 0 and to the chart bounds).
    TTeeBlend(TTeeCanvas* Canvas, const TRect& R);
    ~TTeeBlend();
    TTeeBlend(const TTeeBlend&) = delete;
    TTeeBlend& operator=(const TTeeBlend&) = delete;

    void SetRectangle(const TRect& R);
    // Mixes the saved pixels back with a weight of Transparency percent
    // (0 keeps the drawing, 100 restores the background). Nothing while the
    // canvas draws to a metafile or when the rectangle was empty.
    void DoBlend(Integer Transparency);

    const TRect& GetRectangle() const { return FRect; }
    bool GetValidSize() const { return FValidSize; }
    // The saved pixels (what lay under the rectangle); nil before a save.
    TBitmap* GetBitmap() const { return FBitmap.get(); }

private:
    std::unique_ptr<TBitmap> FBitmap; // 24-bit copy of the area before drawing
    TTeeCanvas* FCanvas;              // borrowed
    TRect FRect;
    bool FValidSize = false;
};

// Blends Bitmap over Dest with its top-left corner at Pos; Percent (0..100)
// is the share of Dest's own pixels that remains. Both become 24-bit.
void TeeBlendBitmaps(double Percent, TBitmap* Bitmap, TBitmap* Dest, const TPoint& Pos);
