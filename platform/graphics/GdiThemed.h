#pragma once
// The class library's 3D frame routine, next to the themed pieces of the
// device-context API (DrawEdge, DrawFrameControl in Windows.h).

#include "platform/graphics/Colors.h"
#include "platform/rtl/System.h"

class TCanvas;

// Draws Width nested frames inside Rect with the canvas pen (width 1, solid):
// left and top in TopColor, right and bottom in BottomColor, and returns Rect
// shrunk by Width on every side. The pen keeps BottomColor afterwards.
// Width <= 0 draws nothing and leaves Rect as it was.
void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, Integer Width);
