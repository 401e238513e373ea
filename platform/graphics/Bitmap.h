#pragma once
// TBitmap: a picture of pixels with a canvas to draw on it.
//
// Pixel layout by PixelFormat, as ScanLine hands the rows out (top row
// first, every row the same distance from the previous one, rows padded to
// 32 bits as device-independent bitmaps are):
//
// | format   | bytes of a pixel                                   | drawn on directly |
// |----------|----------------------------------------------------|-------------------|
// | pfDevice | 4: blue, green, red, 0xFF                          | yes               |
// | pf1bit   | 1 bit, leftmost pixel in the high bit; 0 black     | yes               |
// | pf4bit   | 4 bits, leftmost pixel in the high nibble; palette | no (see below)    |
// | pf8bit   | 1: palette index                                   | no                |
// | pf15bit  | 2: 0RRRRRGGGGGBBBBB, little-endian                 | no                |
// | pf16bit  | 2: RRRRRGGGGGGBBBBB, little-endian                 | no                |
// | pf24bit  | 3: blue, green, red                                | yes               |
// | pf32bit  | 4: blue, green, red, alpha                         | yes               |
//
// Formats drawn on directly keep one copy of the pixels: ScanLine rows and
// the canvas see the same memory. The others keep their rows beside a
// 24-bit drawing copy; ScanLine brings the rows up to date and releases the
// canvas's device context, and the next drawing call reads the rows back.
// A row pointer of those formats is therefore good until the next drawing.
//
// New pixels (a new bitmap's, or those a larger size adds) are white.

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/Windows.h"
#include "platform/rtl/System.h"

#include <memory>
#include <vector>

STATION_ENUM(TPixelFormat, pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit,
             pfCustom)
STATION_ENUM(TTransparentMode, tmAuto, tmFixed)
STATION_ENUM(TBitmapHandleType, bmDIB, bmDDB)

class TBitmapCanvas;
struct TBitmapPixels; // Bitmap.cpp

class TBitmap : public TGraphic {
    STATION_CLASS(TBitmap, TGraphic)
    friend class TBitmapCanvas;

public:
    TBitmap();
    ~TBitmap() override;

    void Assign(TPersistent* Source) override;

    // ---- Size and format ---------------------------------------------------------
    bool GetEmpty() const override;
    Integer GetWidth() const override;
    void SetWidth(Integer Value) override;
    Integer GetHeight() const override;
    void SetHeight(Integer Value) override;
    // Keeps the pixels at the top left; the rest is white. A negative side
    // counts as 0; a size beyond 65535 a side or 2^28 pixels raises
    // EOutOfResources "Out of system resources".
    void SetSize(Integer AWidth, Integer AHeight);
    // Converting keeps the picture; towards fewer colours it takes the
    // nearest colour of the palette (1 bit: black and white; 4 and 8 bits:
    // the standard palettes).
    TPixelFormat GetPixelFormat() const { return FPixelFormat; }
    void SetPixelFormat(TPixelFormat Value);
    // The first byte of row Row. EInvalidGraphicOperation "Scan line index
    // out of range" outside 0..Height-1.
    void* GetScanLine(Integer Row);
    bool GetMonochrome() const { return FPixelFormat == pf1bit; }
    void SetMonochrome(bool Value);
    TBitmapHandleType GetHandleType() const;
    void SetHandleType(TBitmapHandleType Value);
    // Kept for the designs that set it; a true-colour bitmap has no palette.
    bool GetIgnorePalette() const { return FIgnorePalette; }
    void SetIgnorePalette(bool Value) { FIgnorePalette = Value; }

    // ---- Transparency ------------------------------------------------------------
    // tmAuto: the colour of the bottom-left pixel (white for an empty or a
    // monochrome bitmap); tmFixed: the colour set.
    TColor GetTransparentColor();
    void SetTransparentColor(TColor Value);
    TTransparentMode GetTransparentMode() const { return FTransparentMode; }
    void SetTransparentMode(TTransparentMode Value);

    // ---- Canvas and handle ------------------------------------------------------
    TCanvas* GetCanvas();
    // The bitmap object of the graphics layer (nil while empty).
    HBITMAP GetHandle();
    // Takes over a bitmap object (a DIB section, a compatible bitmap ...);
    // the bitmap owns it from now on. nil empties the bitmap.
    void SetHandle(HBITMAP Value);
    // Gives the bitmap object away: the caller owns it, the bitmap is empty.
    HBITMAP ReleaseHandle();
    bool HandleAllocated() const;
    // Gives back the device context and the bitmap object, keeping the
    // pixels in memory; the next use makes them again.
    void Dormant();
    // Drops what can be made again from the pixels (a kept file image, the
    // rows of a packed format that the drawing copy holds as well).
    void FreeImage();

    // ---- Files, streams and resources ---------------------------------------------
    // BMP or PNG, told apart by their first bytes. EInvalidGraphic "Bitmap
    // image is not valid" for anything else, a truncated or malformed image.
    void LoadFromStream(TStream* Stream) override;
    // A BMP of the bitmap's pixel format.
    void SaveToStream(TStream* Stream) override;
    void SavePngToStream(TStream* Stream);
    // ".png" files are written as PNG, everything else as BMP.
    void SaveToFile(const String& FileName) override;
    // A BITMAP resource (station_resources() of a .bmp), or an RCDATA one
    // holding a BMP or PNG file. EResNotFound "Resource %s not found".
    void LoadFromResourceName(HINSTANCE Instance, const String& ResName);

protected:
    void Draw(TCanvas* ACanvas, const TRect& Rect) override;
    // A 32-bit byte count, then the BMP file.
    void ReadData(TStream* Stream) override;
    void WriteData(TStream* Stream) override;
    void Changed(TObject* Sender) override;

private:
    void LoadFromBytes(const Byte* Data, std::size_t Size);
    void FreeContext();
    void CanvasChanging(TObject* Sender);
    void CanvasChanged(TObject* Sender);

    std::unique_ptr<TBitmapPixels> FPixels;
    TSize FEmptySize; // the size asked for while one side is 0: kept for the other side's setter
    std::unique_ptr<TBitmapCanvas> FCanvas;
    TPixelFormat FPixelFormat = pfDevice;
    TColor FTransparentColor = clDefault;
    TTransparentMode FTransparentMode = tmAuto;
    bool FIgnorePalette = false;
};
