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

// A part of the turn TeeGradientRotate makes of a picture of Whole pixels:
// Size gives the turned picture's size; Sources the pixels of the picture
// the turned pixels in Window read (empty: none); Turn fills Target, the
// turned pixels from Window's top left, from Source, which holds the
// picture's pixels from SourceOrigin. A pixel reads what it reads in the
// whole turn.
struct TTeeGradientTurn {
    TSize (*Size)(TCustomTeeGradient* Gradient, const TSize& Whole);
    TRect (*Sources)(TCustomTeeGradient* Gradient, const TSize& Whole, const TRect& Window);
    void (*Turn)(TCustomTeeGradient* Gradient, const TSize& Whole, TBitmap* Source,
                 const TPoint& SourceOrigin, TBitmap* Target, const TPoint& Window);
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
