#pragma once
// Clipping of the chart canvas: rectangles, rounded rectangles, ellipses,
// polygons and the outline of a projected box, as GDI regions combined with
// the clip of the canvas's device context; plus the rectangle routines of
// polygons.
//
// There is one level of undo for the whole program. Each clip operation
// copies the clip in force into SavedClipRegion before narrowing it, and an
// unclip restores that copy (or removes clipping when there was none):
//
// | calls                     | clip afterwards                      |
// |---------------------------|--------------------------------------|
// | Clip(A)                   | A                                    |
// | Clip(A), UnClip           | none (as before A)                   |
// | Clip(A), Clip(B)          | A and B                              |
// | Clip(A), Clip(B), UnClip  | A (the clip the second call found)   |
// | ... then UnClip again     | none: the saved copy was used up     |
//
// Clip and unclip therefore come in pairs and are not nested; the saved
// region is shared by every canvas, so two canvases must not interleave.
// An inverted ellipse toggles the clip directly and saves nothing.

#include "platform/graphics/Windows.h"
#include "platform/rtl/System.h"

class TCanvas;
class TTeeCanvas;

// The clip in force before the most recent clip operation; made empty by the
// unit's start-up, deleted at its shutdown.
extern HRGN SavedClipRegion;
// The most recent clip operation found a clip and copied it.
extern bool HasSavedClip;

// Narrows the clip of Canvas's device context to Rect (logical units).
void ClipCanvas(TCanvas* Canvas, const TRect& Rect);
// Restores the saved clip, or removes clipping when none was saved.
void UnClipCanvas(TCanvas* Canvas);
void ClipEllipse(TTeeCanvas* Canvas, const TRect& Rect);
void ClipRoundRectangle(TTeeCanvas* Canvas, const TRect& Rect, Integer RoundSize);
void ClipPolygon(TTeeCanvas* Canvas, const TPoint* Points, Integer High, Integer NumPoints);

// The bounding rectangle of the first NumPoints points with Right and
// Bottom one larger (High is not used).
TRect RectFromPolygon(const TPoint* Points, Integer High, Integer NumPoints);
TRect RectFromTriangle(const TPoint* Points);
// Both corners of Inner lie in Outer (edges included).
bool RectangleInRectangle(const TRect& Inner, const TRect& Outer);
