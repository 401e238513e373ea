#pragma once
// Helpers of the class-library graphics tests: bitmaps to draw on and their
// pixels read back through ScanLine.

#include "platform/graphics/Graphics.h"

#include <memory>
#include <string>

// A white 24-bit bitmap of the given size.
inline std::unique_ptr<TBitmap> NewTestBitmap(Integer width, Integer height,
                                              TPixelFormat format = pf24bit)
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(format);
    bitmap->SetSize(width, height);
    return bitmap;
}

// The colour at (x, y) of a 24- or 32-bit bitmap, as 0x00BBGGRR.
inline TColor PixelOf(TBitmap& bitmap, Integer x, Integer y)
{
    const Byte* row = static_cast<const Byte*>(bitmap.GetScanLine(y));
    const Integer bytes = bitmap.GetPixelFormat() == pf24bit ? 3 : 4;
    const Byte* p = row + bytes * x;
    return TColor(RGB(p[2], p[1], p[0]));
}

// One character per pixel of a row: '#' where the colour is `ink`, '.'
// elsewhere; reads well in a failing assertion.
inline std::string RowOf(TBitmap& bitmap, Integer y, TColor ink)
{
    std::string row;
    for (Integer x = 0; x < bitmap.GetWidth(); ++x)
        row += PixelOf(bitmap, x, y) == ink ? '#' : '.';
    return row;
}

inline std::string ColumnOf(TBitmap& bitmap, Integer x, TColor ink)
{
    std::string column;
    for (Integer y = 0; y < bitmap.GetHeight(); ++y)
        column += PixelOf(bitmap, x, y) == ink ? '#' : '.';
    return column;
}
