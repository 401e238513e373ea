#pragma once
// Private helpers of the class-library graphics for pictures with alpha
// (icons, image lists) and for reading whole streams.

#include "platform/graphics/Windows.h"
#include "platform/rtl/System.h"

#include <QImage>

#include <vector>

class TStream;

// Draws an image with alpha (any format; non-premultiplied colours) over
// Rect of the DC, stretched to it, through AlphaBlend. ConstantAlpha scales
// the whole image (255: as it is).
void AlphaDrawImage(HDC Dest, const TRect& Rect, const QImage& Image, Byte ConstantAlpha = 255);

// The image of a DC's rectangle in Format_ARGB32 (opaque), through BitBlt.
QImage GrabDCImage(HDC Source, const TRect& Rect);

// The rest of a stream from its position; EInvalidGraphic(error) when it is
// larger than any picture (1 GiB) or cannot be read whole.
std::vector<Byte> ReadStreamRest(TStream* Stream, const char* Error);
