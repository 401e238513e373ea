#pragma once
// Private: device-independent bitmaps (DIBs) in memory, to and from QImage.

#include "platform/graphics/DeviceContext_p.h"

// Bytes per DIB row: padded to 4 bytes.
inline Int64 DibStride(Int64 Width, int BitCount)
{
    return ((Width * BitCount + 31) / 32) * 4;
}

// Reads Lines scan lines of a DIB starting at scan line StartScan (scan 0 is
// the bottom row of a bottom-up DIB, the top row of a top-down one) into an
// image of Lines rows, top row first. Lines < 0 reads the whole DIB. False for
// a header we do not read (RLE, odd sizes).
bool ImageFromDib(const BITMAPINFO* Info, const void* Bits, UINT Usage, QImage& Out,
                  int StartScan = 0, int Lines = -1);

// GetDIBits for an image: fills Info's header when Bits is null, else writes
// Lines scan lines from StartScan in Info's format (1, 24 or 32 bits).
// Returns the lines written (or 1 for a header), 0 on failure.
int ImageToDib(const QImage& Image, UINT StartScan, UINT Lines, void* Bits, BITMAPINFO* Info);
