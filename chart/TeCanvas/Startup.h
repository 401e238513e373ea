#pragma once
// Start-up and shutdown of the canvas unit, and the optional system entry
// points it looks up.
//
// Alpha blending and the device-context colour calls are optional entry
// points, with fallbacks where they are missing. Our graphics layer has all
// three, so start-up takes them from it and the platform counts as the NT
// family.
//
// Start-up runs once before main (and again harmlessly from the first
// canvas made, so code that runs earlier in static initialisation is safe);
// shutdown runs once at program end.

#include "platform/graphics/Windows.h"
#include "platform/rtl/System.h"

class TBitmap;
class TCustomTeeGradient;
class TStringList;

using TAlphaBlendProc = BOOL (*)(HDC Dest, int X, int Y, int Width, int Height, HDC Source,
                                 int XSrc, int YSrc, int SrcWidth, int SrcHeight,
                                 BLENDFUNCTION Blend);
using TSetDCColorProc = COLORREF (*)(HDC DC, COLORREF Color);
using TTeeGradientRotateProc = void (*)(TCustomTeeGradient* Gradient, TBitmap* Bitmap);

// Sizes, points and boxes (right and bottom exclusive) of a turned
// gradient's pictures, in their own pixels: a fill 2e9 pixels across turned
// by 45 degrees is drawn 2.8e9 pixels across, and turned 4e9.
struct TTeeGradientSize {
    Int64 cx = 0, cy = 0;
};
struct TTeeGradientPoint {
    Int64 X = 0, Y = 0;
};
struct TTeeGradientBox {
    Int64 Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// A part of the turn TeeGradientRotate makes of a picture of Whole pixels:
// Size gives the turned picture's size; Sources the pixels of the picture
// the turned pixels in Window read (empty for an empty Window); Turn fills
// Target, the turned pixels from Window's top left, from Source, which
// holds the picture's pixels from SourceOrigin. A pixel reads what it reads
// in the whole turn; one whose source the turn puts past the picture's edge
// (the corners of a fill a billion pixels across, by the turn's float sine
// and cosine) reads the edge's nearest pixel, as the turned picture covers
// the rectangle it fills.
struct TTeeGradientTurn {
    TTeeGradientSize (*Size)(TCustomTeeGradient* Gradient, const TTeeGradientSize& Whole);
    TTeeGradientBox (*Sources)(TCustomTeeGradient* Gradient, const TTeeGradientSize& Whole,
                               const TTeeGradientBox& Window);
    void (*Turn)(TCustomTeeGradient* Gradient, const TTeeGradientSize& Whole, TBitmap* Source,
                 const TTeeGradientPoint& SourceOrigin, TBitmap* Target,
                 const TTeeGradientPoint& Window);
};

// The platform belongs to the NT family (geometric pens, paths).
extern bool IsWindowsNT;
// The system alpha blending is used (TeeBlendBitmaps' first path).
extern bool UseAlphaBlend;
extern TAlphaBlendProc MsImgAlphaBlend;
// The device context's own brush and pen colours; nil where the platform
// has none (then brush objects are made instead).
extern TSetDCColorProc TeeSetDCBrushColor;
extern TSetDCColorProc TeeSetDCPenColor;
// Custom colours of the colour dialog, made by its first use; freed at shutdown.
extern TStringList* TeeCustomEditColors;
// Rotates a bitmap by a gradient's angle; installed by the picture filters.
extern TTeeGradientRotateProc TeeGradientRotate;
// The same turn a part at a time, so that a fill reaching far beyond the
// canvas is turned for what the canvas shows; installed with it.
extern TTeeGradientTurn TeeGradientTurn;

// The unit's start-up and shutdown. Each runs its steps once however often
// it is called; start-up after shutdown starts the unit again.
void TeCanvasStartup();
void TeCanvasShutdown();
