#pragma once
// Private: drawing on a printer page, or into a metafile, as paths.
//
// A printer DC draws on a painter whose page keeps vector geometry; a
// metafile canvas's DC (DT_METAFILE) records on one and is treated alike,
// so that its pages play back at any scale and print as paths. Figures
// (lines, polylines, polygons, rectangles, ellipses, arcs, chords, pies) and
// solid fills go to the page as paths in device units when the pen and brush
// are solid and the mix mode does not read the destination; text reaches
// the painter as text already. On a printer page arcs go as curves of the
// exact ellipse, and an elliptic, round or polygon clip as its outline. Everything
// else (hatches, patterns, modes that read the page, bitmaps) takes the
// image path that every device DC uses. Other DCs never come here.
//
//   pen / brush         mix mode            on a printer page
//   solid or null       does not read dest  path (fill, then outline)
//   hatch or pattern    any                 image
//   any                 reads the dest      image

#include "platform/graphics/GdiDraw_p.h"

#include <cstdint>

// Off: printer pages and metafiles take the image path for every primitive
// (tests compare the two).
extern bool GVectorPrinting;

// Takes a printer page's clip that figures left open for the ones after
// them off the DC's painter; everything else that draws on a DC's painter,
// and the DC's end, calls it first.
void ClosePageClip(TDeviceContext* DC);

// A printer page or a metafile recording: a device DC on a painter of a
// printer or of a recording.
bool IsVectorDevice(const TDeviceContext* DC);

// Fills (when Fill and the brush is not null) and outlines Figures (device
// units, pixel centres on integers) on a printer page. False, with nothing
// drawn, when the DC, pen, brush or mix mode need the image path.
bool VectorFigures(TDeviceContext* DC, const TFigures& Figures, bool Fill, int FillMode);

// Fills the rectangles of a GradientFill mesh (Horizontal: colours along x)
// on a printer page, each as one linear gradient of the page clipped to the
// DC's clip, instead of a row of pixels for each colour. False, with nothing
// drawn, where the page cannot take them so (another device, a mapping that
// turns, a vertex out of range).
bool VectorGradientRects(TDeviceContext* DC, const TRIVERTEX* Vertices, ULONG VertexCount,
                         const GRADIENT_RECT* Rects, ULONG RectCount, bool Horizontal);

// Draws Picture stretched over DeviceRect (device units) on a printer page
// or into a recording, clipped to the DC's clip as figures are, pixels
// unblended. A small picture drawn again goes as the one the page already
// holds. False, with nothing drawn, on any other DC.
bool VectorPicture(TDeviceContext* DC, const QRect& DeviceRect, const QImage& Picture);

// Fills a device region with one colour through a mix mode on a printer page;
// false, with nothing drawn, when it cannot go as a path.
bool VectorFillRegion(TDeviceContext* DC, const QRegion& DeviceRegion, std::uint32_t Rgb,
                      int Rop2);
