#pragma once
// Reading and writing device-independent bitmaps: the BMP file, the packed
// DIB inside icons and resources, and PNG through Qt. Everything read from
// outside is checked against the bytes at hand; a malformed image raises
// EInvalidGraphic with the caller's text and never reads past the buffer.

#include "platform/graphics/Bitmap.h"

#include <QImage>

#include <cstddef>
#include <vector>

// A decoded image in the layout TBitmap keeps:
//   pf1bit  Format_Mono with a two-entry colour table
//   pf4bit  Format_Indexed8 holding indices 0..15, palette in Palette
//   pf8bit  Format_Indexed8, palette in Palette
//   pf15bit Format_RGB555, pf16bit Format_RGB16 (5-6-5), pf24bit Format_BGR888,
//   pf32bit Format_RGB32 (the fourth byte as the file held it)
struct TDibImage {
    TPixelFormat PixelFormat = pf24bit;
    QImage Image;
    std::vector<QRgb> Palette; // indexed formats only
};

// The rows of a bitmap to be written, top row first, in DIB layout.
struct TDibRows {
    Integer Width = 0;
    Integer Height = 0;
    Integer BitCount = 24;     // 1, 4, 8, 16, 24 or 32
    bool Rgb565 = false;       // 16 bits: 5-6-5 bit fields instead of 5-5-5
    const Byte* Top = nullptr; // first byte of the top row
    std::ptrdiff_t Stride = 0; // bytes from one row to the next one down
    std::vector<QRgb> Palette; // for 1, 4 and 8 bits
};

// Bytes per DIB row of that width and depth: rows are padded to 32 bits.
std::ptrdiff_t DibStride(Integer width, Integer bitCount);

// The largest width, height and pixel count accepted from a file or a
// size request; beyond them a bitmap is refused rather than allocated.
inline constexpr Integer MaxBitmapSide = 65535;
inline constexpr Int64 MaxBitmapPixels = Int64(1) << 28;
bool IsAcceptableBitmapSize(Int64 width, Int64 height);
// What a decoder of outside bytes (BMP, packed DIB, PNG, icon) may make: one
// budget for all, 128 MB of 32-bit pixels, as Qt's image reader allows.
inline constexpr Int64 MaxDecodedPixels = Int64(1) << 25;
bool IsDecodableBitmapSize(Int64 width, Int64 height);
// A run-length byte pair paints at most this many pixels.
inline constexpr Int64 MaxPixelsPerRunPair = 256;

// A BMP file image, file header included. `error` is the text raised.
TDibImage DecodeBmpFile(const Byte* data, std::size_t size, const char* error);
// A packed DIB: info header, colour table, bits. With `iconMask` the height
// in the header is twice the image's and the AND mask follows the colours;
// it is returned as a Format_Mono image (1 = transparent).
TDibImage DecodePackedDib(const Byte* data, std::size_t size, const char* error,
                          QImage* iconMask = nullptr);
std::vector<Byte> EncodeBmpFile(const TDibRows& rows);

bool IsBmpSignature(const Byte* data, std::size_t size);
bool IsPngSignature(const Byte* data, std::size_t size);
QImage DecodePng(const Byte* data, std::size_t size, const char* error);
std::vector<Byte> EncodePng(const QImage& image);
