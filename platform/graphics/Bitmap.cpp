/*
 * Holds a bitmap's pixels as one drawing image that the canvas and GDI calls work on, and for the
 * packed formats also as DIB rows that ScanLine hands out. SyncDrawingImage and SyncPackedRows
 * carry the picture between the two copies, with RowsCurrent telling which one to start from. A
 * drawing call reaches the pixels through the canvas, whose CreateHandle asks GetHandle for a
 * synchronised, selectable bitmap. Methods that replace the pixels, the handle or the format first
 * call FreeContext, because the canvas's memory DC keeps the old bitmap selected. Loading decodes
 * PNG, BMP or a bare DIB in LoadFromBytes; BMP output goes through EncodeBitmapImage.
 */
#include "platform/graphics/Bitmap.h"

#include "platform/graphics/BitmapCodec_p.h"
#include "platform/graphics/DeviceContext_p.h"
#include "platform/graphics/GraphicsConsts.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"

#include <QPainter>

#include <algorithm>
#include <cstring>
#include <unordered_map>

// Sections: 1. pixel storage and packed rows  2. the bitmap canvas
// 3. size and format  4. handle and transparency  5. drawing  6. reading and
// writing.

// ---- 1. Pixel storage ---------------------------------------------------------------

// The pixels of a non-empty bitmap: the drawing image (inside the bitmap
// object, or kept here while dormant) and, for packed formats, the DIB rows
// beside it.
struct TBitmapPixels {
    HBITMAP Handle = nullptr;  // owned
    QImage Dormant;            // the drawing image while there is no handle
    std::vector<Byte> Rows;    // packed formats: top-down DIB rows
    std::vector<QRgb> Palette; // pf1bit (when promoted), pf4bit, pf8bit
    // Also set when rows have merely been handed out: ScanLine's caller may write through the
    // pointer at a time this class cannot see, so the rows count as newer from that moment.
    bool RowsCurrent = false;  // the rows are newer than the drawing image

    // The bitmap must no longer be selected into the canvas's DC here, hence the FreeContext calls
    // before FPixels is reset.
    ~TBitmapPixels()
    {
        if (Handle)
            DeleteObject(Handle);
    }
    // Answers whichever image is live, by reference, so callers can replace the picture without
    // knowing where it is kept. The reference is outdated once HandleNeeded or Dormant moves the
    // image to the other place.
    QImage& Image() { return Handle ? BitmapData(Handle)->Image : Dormant; }
    void HandleNeeded()
    {
        // The image is moved, not copied, into the bitmap object, so there is still a single
        // drawing image afterwards. Nothing happens when a handle exists already.
        if (!Handle && !Dormant.isNull())
            Handle = CreateBitmapFromImage(std::move(Dormant), true);
        // A moved-from image is in an unspecified state; assigning an empty one makes it certain
        // that Dormant holds nothing while the handle does.
        Dormant = QImage();
    }
};

namespace {

// These formats have no drawing image of their own layout. They are drawn in 24 bits and packed
// into rows when somebody asks for the real bytes.
bool IsPackedFormat(TPixelFormat format)
{
    return format == pf4bit || format == pf8bit || format == pf15bit || format == pf16bit;
}

// Bits a pixel takes in a DIB row, not its colour bits: pf15bit answers 16, since its pixels fill
// two bytes with one bit left over. Formats not listed, pfDevice among them, count as 32.
Integer PixelFormatBits(TPixelFormat format)
{
    switch (format) {
    case pf1bit:
        return 1;
    case pf4bit:
        return 4;
    case pf8bit:
        return 8;
    case pf15bit:
    case pf16bit:
        return 16;
    case pf24bit:
        return 24;
    default:
        return 32;
    }
}

QImage::Format DrawingImageFormat(TPixelFormat format)
{
    switch (format) {
    case pf1bit:
        return QImage::Format_Mono;
    case pf32bit:
        return QImage::Format_ARGB32;
    case pfDevice:
        return QImage::Format_RGB32;
    default:
        return QImage::Format_BGR888; // 24 bits and the packed formats
    }
}

QImage NewWhiteImage(Integer width, Integer height, QImage::Format format)
{
    QImage image(width, height, format);
    if (image.isNull())
        throw EOutOfResources(SOutOfResources);
    // Index 0 is black and 1 is white in every one-bit image made here. Filling with 1 therefore
    // gives white, and ConvertDrawingImage can blacken a pixel by writing 0.
    if (format == QImage::Format_Mono) {
        image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        image.fill(1);
    } else {
        image.fill(QColor(255, 255, 255));
    }
    return image;
}

// The same picture in another drawing format. Towards one bit GDI's rule
// holds: white stays white, every other colour becomes black.
QImage ConvertDrawingImage(const QImage& image, QImage::Format format)
{
    // The copy is detached from the source, so the caller may write into the result without
    // touching the bitmap's present image.
    if (image.format() == format)
        return image.copy();
    if (format != QImage::Format_Mono)
        return image.convertToFormat(format);
    QImage result = NewWhiteImage(image.width(), image.height(), format);
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        // Only the three colour bytes are compared, so alpha plays no part. A nearly white
        // 0xFEFFFF still turns black; there is no brightness threshold and no dithering.
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if ((line[x] & 0x00FFFFFF) != 0x00FFFFFF)
                result.setPixel(x, y, 0);
    }
    return result;
}

// Palette for a bitmap that brings none of its own. Formats other than pf4bit and pf8bit get an
// empty one.
std::vector<QRgb> StandardBitmapPalette(TPixelFormat format)
{
    std::vector<QRgb> palette;
    if (format == pf4bit) {
        static const QRgb vga[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                     0x008080, 0x808080, 0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00,
                                     0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
        for (QRgb c : vga)
            palette.push_back(0xFF000000u | c);
    } else if (format == pf8bit) {
        // The index itself holds the colour: 37 is 001 001 01 in bits, giving red 1 * 255 / 7 =
        // 36, green 36 and blue 1 * 255 / 3 = 85. Index 255 comes out as full white.
        for (int i = 0; i < 256; ++i) // 3-3-2: red, green, blue
            palette.push_back(
                qRgb((i >> 5) * 255 / 7, ((i >> 2) & 7) * 255 / 7, (i & 3) * 255 / 3));
    }
    return palette;
}

// Nearest palette entry by squared distance, cached per colour.
class TPaletteMatcher {
public:
    // Keeps a reference to the palette, which has to outlive the matcher and stay unchanged, since
    // cached answers are not recomputed.
    explicit TPaletteMatcher(const std::vector<QRgb>& palette) : FPalette(palette) {}
    Byte Index(QRgb colour)
    {
        // Alpha is cut off first, so colours that differ only there share one cache entry.
        colour &= 0x00FFFFFF;
        const auto it = FCache.find(colour);
        if (it != FCache.end())
            return it->second;
        int best = 0;
        long bestDistance = -1;
        for (std::size_t i = 0; i < FPalette.size(); ++i) {
            const long dr = qRed(FPalette[i]) - qRed(colour);
            const long dg = qGreen(FPalette[i]) - qGreen(colour);
            const long db = qBlue(FPalette[i]) - qBlue(colour);
            const long distance = dr * dr + dg * dg + db * db;
            // Strictly smaller, so the lowest index wins a tie. Against the 16 standard colours,
            // 0x400000 is 64 * 64 = 4096 away from both black (0) and 0x800000 (1) and becomes
            // black. Equal palette entries likewise all map to the first of them. With an empty
            // palette the answer is 0.
            if (bestDistance < 0 || distance < bestDistance) {
                best = int(i);
                bestDistance = distance;
            }
        }
        FCache.emplace(colour, Byte(best));
        return Byte(best);
    }

private:
    const std::vector<QRgb>& FPalette;
    std::unordered_map<QRgb, Byte> FCache;
};

// Packed DIB rows from a 24-bit drawing image.
std::vector<Byte> PackBitmapRows(const QImage& image, TPixelFormat format,
                                 const std::vector<QRgb>& palette)
{
    // The image must be in Format_BGR888: the loop reads three bytes a pixel, blue first. The rows
    // start out zeroed, which the 4-bit case needs because it ORs two pixels into each byte.
    const int w = image.width();
    const int h = image.height();
    const std::ptrdiff_t stride = DibStride(w, PixelFormatBits(format));
    std::vector<Byte> rows(std::size_t(stride) * std::size_t(h), 0);
    TPaletteMatcher matcher(palette);
    for (int y = 0; y < h; ++y) {
        const Byte* src = image.constScanLine(y);
        Byte* dst = rows.data() + std::ptrdiff_t(y) * stride;
        for (int x = 0; x < w; ++x) {
            const Byte b = src[3 * x], g = src[3 * x + 1], r = src[3 * x + 2];
            switch (format) {
            case pf4bit: {
                const Byte index = matcher.Index(qRgb(r, g, b));
                // The left pixel of a pair takes the high half of the byte: pixel 4 goes into the
                // upper four bits of byte 2, pixel 5 into the lower four.
                dst[x / 2] |= (x % 2 == 0) ? Byte(index << 4) : index;
                break;
            }
            case pf8bit:
                dst[x] = matcher.Index(qRgb(r, g, b));
                break;
            case pf15bit: {
                // Five bits a channel, red on top, low byte stored first. Red 255, green 128, blue
                // 0 gives 31 << 10 | 16 << 5 = 0x7E00, stored as 00 7E.
                const Word v = Word(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
                dst[2 * x] = Byte(v);
                dst[2 * x + 1] = Byte(v >> 8);
                break;
            }
            default: { // pf16bit
                // Green has six bits here, so red moves up by one. The same colour gives 31 << 11
                // | 32 << 5 = 0xFC00.
                const Word v = Word(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
                dst[2 * x] = Byte(v);
                dst[2 * x + 1] = Byte(v >> 8);
                break;
            }
            }
        }
    }
    return rows;
}

// Repeats the top bits in the free low ones, so that 31 becomes 255 rather than 248 and 0 stays 0.
// The result shifts back to the same five bits (16 becomes 132, and 132 >> 3 is 16), so packing
// and unpacking repeatedly does not make colours drift.
Byte ExpandBits5(int v)
{
    return Byte((v << 3) | (v >> 2));
}
Byte ExpandBits6(int v)
{
    return Byte((v << 2) | (v >> 4));
}

// The 24-bit drawing image of packed rows.
void UnpackBitmapRows(const std::vector<Byte>& rows, TPixelFormat format,
                      const std::vector<QRgb>& palette, QImage& image)
{
    // The image must already have the size the rows were packed for and be in Format_BGR888;
    // neither is checked. Its old contents are overwritten completely.
    const int w = image.width();
    const int h = image.height();
    const std::ptrdiff_t stride = DibStride(w, PixelFormatBits(format));
    // A palette may be shorter than the index range, so an index past its end reads as black
    // instead of running off the vector.
    auto colourAt = [&](std::size_t index) {
        return index < palette.size() ? palette[index] : qRgb(0, 0, 0);
    };
    for (int y = 0; y < h; ++y) {
        const Byte* src = rows.data() + std::ptrdiff_t(y) * stride;
        Byte* dst = image.scanLine(y);
        for (int x = 0; x < w; ++x) {
            QRgb c;
            switch (format) {
            case pf4bit:
                c = colourAt((x % 2 == 0) ? (src[x / 2] >> 4) : (src[x / 2] & 0x0F));
                break;
            case pf8bit:
                c = colourAt(src[x]);
                break;
            case pf15bit: {
                const int v = src[2 * x] | (src[2 * x + 1] << 8);
                c = qRgb(ExpandBits5((v >> 10) & 31), ExpandBits5((v >> 5) & 31),
                         ExpandBits5(v & 31));
                break;
            }
            default: {
                const int v = src[2 * x] | (src[2 * x + 1] << 8);
                c = qRgb(ExpandBits5((v >> 11) & 31), ExpandBits6((v >> 5) & 63),
                         ExpandBits5(v & 31));
                break;
            }
            }
            dst[3 * x] = Byte(qBlue(c));
            dst[3 * x + 1] = Byte(qGreen(c));
            dst[3 * x + 2] = Byte(qRed(c));
        }
    }
}

} // namespace

// ---- 2. The bitmap canvas --------------------------------------------------------------

// A canvas on a memory DC with the bitmap selected, made when a drawing call
// first needs it and given back whenever the pixels are rearranged.
class TBitmapCanvas final : public TCanvas {
public:
    explicit TBitmapCanvas(TBitmap* Bitmap) : FBitmap(Bitmap) {}
    ~TBitmapCanvas() override { FreeContext(); }

    void FreeContext()
    {
        if (!FDC)
            return;
        // The member is cleared before the calls below, so a nested FreeContext finds nothing left
        // to do.
        HDC dc = FDC;
        FDC = nullptr;
        SetHandle(nullptr);
        // The DC's original bitmap goes back in before the DC is deleted. That deselects ours,
        // which GDI requires before a bitmap can be deleted or selected elsewhere.
        if (FOldBitmap)
            SelectObject(dc, FOldBitmap);
        FOldBitmap = nullptr;
        DeleteDC(dc);
    }

protected:
    void CreateHandle() override
    {
        if (FDC)
            return;
        // GetHandle also unpacks rows written through ScanLine, so drawing starts from the latest
        // pixels. An empty bitmap answers null, and the DC is then made with nothing of ours
        // selected.
        HBITMAP bitmap = FBitmap->GetHandle();
        FDC = CreateCompatibleDC(nullptr);
        if (bitmap)
            FOldBitmap = SelectObject(FDC, bitmap);
        SetHandle(FDC);
    }

private:
    // Not owned: the bitmap owns this canvas and destroys it first.
    TBitmap* FBitmap;
    HDC FDC = nullptr;
    HBITMAP FOldBitmap = nullptr;
};

TBitmap::TBitmap() = default;

TBitmap::~TBitmap()
{
    FCanvas.reset(); // deselects the bitmap before the pixels go
}

void TBitmap::FreeContext()
{
    if (FCanvas)
        FCanvas->FreeContext();
}

// The canvas object, once made, stays until the bitmap is destroyed; FreeContext gives back only
// its DC. A pointer obtained here therefore survives resizing and loading, and the next drawing
// call makes a new DC.
TCanvas* TBitmap::GetCanvas()
{
    if (!FCanvas) {
        FCanvas = std::make_unique<TBitmapCanvas>(this);
        FCanvas->OnChanging = TNotifyEvent(this, &TBitmap::CanvasChanging);
        FCanvas->OnChange = TNotifyEvent(this, &TBitmap::CanvasChanged);
    }
    return FCanvas.get();
}

void TBitmap::CanvasChanging(TObject*) {}

void TBitmap::CanvasChanged(TObject*)
{
    Changed(this);
}

void TBitmap::Changed(TObject* Sender)
{
    inherited::Changed(Sender);
}

// ---- 3. Size and format ------------------------------------------------------------------

bool TBitmap::GetEmpty() const
{
    return !FPixels;
}

// An empty bitmap answers the size remembered by SetSize. SetWidth(10) on a new bitmap stores 10 x
// 0, and SetHeight(5) then asks for 10 x 5 and creates the pixels.
Integer TBitmap::GetWidth() const
{
    if (!FPixels)
        return FEmptySize.cx;
    return FPixels->Handle ? BitmapData(FPixels->Handle)->Image.width() : FPixels->Dormant.width();
}

Integer TBitmap::GetHeight() const
{
    if (!FPixels)
        return FEmptySize.cy;
    return FPixels->Handle ? BitmapData(FPixels->Handle)->Image.height()
                           : FPixels->Dormant.height();
}

void TBitmap::SetWidth(Integer Value)
{
    SetSize(Value, GetHeight());
}

void TBitmap::SetHeight(Integer Value)
{
    SetSize(GetWidth(), Value);
}

namespace {

// Brings the drawing image up to date with packed rows written through
// ScanLine.
void SyncDrawingImage(TBitmapPixels& pixels, TPixelFormat format)
{
    // Does nothing unless rows were handed out, so callers can run it freely before reading the
    // drawing image. The format must be the one the rows were packed in, which is why
    // SetPixelFormat calls this before changing FPixelFormat.
    if (!pixels.RowsCurrent)
        return;
    UnpackBitmapRows(pixels.Rows, format, pixels.Palette, pixels.Image());
    pixels.RowsCurrent = false;
}

// Brings packed rows up to date with the drawing image.
void SyncPackedRows(TBitmapPixels& pixels, TPixelFormat format)
{
    // Rows already handed out are left in place. Repacking would lose what was written to them and
    // replace the buffer under pointers from earlier ScanLine calls.
    if (pixels.RowsCurrent)
        return;
    pixels.Rows = PackBitmapRows(pixels.Image(), format, pixels.Palette);
    // The drawing copy shows what the rows hold, as drawing on a device of
    // that many colours would.
    UnpackBitmapRows(pixels.Rows, format, pixels.Palette, pixels.Image());
    pixels.RowsCurrent = true;
}

} // namespace

// Keeps the top left part of the picture and fills new area with white. Negative sizes count as 0,
// and an unchanged size returns without a change notice.
void TBitmap::SetSize(Integer AWidth, Integer AHeight)
{
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    if (AWidth == GetWidth() && AHeight == GetHeight())
        return;
    // Tested before anything is touched, so a refused size leaves the bitmap as it was.
    if (!IsAcceptableBitmapSize(AWidth, AHeight))
        throw EOutOfResources(SOutOfResources);
    FreeContext();
    if (AWidth == 0 || AHeight == 0) {
        FPixels.reset();
        FEmptySize = {AWidth, AHeight};
        Changed(this);
        return;
    }
    FEmptySize = {};
    QImage image = NewWhiteImage(AWidth, AHeight, DrawingImageFormat(FPixelFormat));
    if (FPixels) {
        // Pixels written through ScanLine may exist only in the rows, which are dropped below;
        // they have to reach the drawing image before it is copied.
        SyncDrawingImage(*FPixels, FPixelFormat);
        const QImage& old = FPixels->Image();
        const int w = std::min(old.width(), AWidth);
        const int h = std::min(old.height(), AHeight);
        // One-bit pixels share bytes, so they are copied singly by palette index; a byte copy
        // could not stop at a width that is no multiple of 8.
        if (image.format() == QImage::Format_Mono) {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    image.setPixel(x, y, uint(old.pixelIndex(x, y)));
        } else {
            // Old and new image must use the same bytes per pixel. In 24 bits, 10 kept columns
            // make 30 bytes; rows are copied separately because their padding depends on the
            // width.
            const std::size_t bytes = std::size_t(w) * std::size_t(image.depth() / 8);
            for (int y = 0; y < h; ++y)
                std::memcpy(image.scanLine(y), old.constScanLine(y), bytes);
        }
        // Goes into the bitmap object when there is a handle, so the handle itself stays the same
        // across a resize.
        FPixels->Image() = std::move(image);
    } else {
        FPixels = std::make_unique<TBitmapPixels>();
        FPixels->Dormant = std::move(image);
        if (FPixelFormat == pf4bit || FPixelFormat == pf8bit)
            FPixels->Palette = StandardBitmapPalette(FPixelFormat);
    }
    FPixels->RowsCurrent = false;
    FPixels->Rows.clear();
    Changed(this);
}

// Converts the picture and can lose colours for good: going to pf8bit and back to pf24bit keeps
// the reduced ones. An empty bitmap only remembers the format for the pixels it gets later.
void TBitmap::SetPixelFormat(TPixelFormat Value)
{
    if (Value == pfCustom)
        throw EInvalidGraphic(SInvalidPixelFormat);
    if (Value == FPixelFormat)
        return;
    if (!FPixels) {
        FPixelFormat = Value;
        return;
    }
    FreeContext();
    SyncDrawingImage(*FPixels, FPixelFormat);
    QImage image = ConvertDrawingImage(FPixels->Image(), DrawingImageFormat(Value));
    FPixelFormat = Value;
    FPixels->Rows.clear();
    FPixels->RowsCurrent = false;
    // A palette that came with a loaded file is replaced by the standard one here. It survives
    // only while the format stays the same, thanks to the early return above.
    if (Value == pf4bit || Value == pf8bit)
        FPixels->Palette = StandardBitmapPalette(Value);
    if (IsPackedFormat(Value)) {
        // The drawing copy shows what the rows can hold.
        FPixels->Rows = PackBitmapRows(image, Value, FPixels->Palette);
        // Green 128 in pf15bit is packed as 16 and comes back as 132, which is what drawing and
        // reading then see. The rows can be thrown away after that, since SyncPackedRows rebuilds
        // them from the rounded image.
        UnpackBitmapRows(FPixels->Rows, Value, FPixels->Palette, image);
        FPixels->Rows.clear();
    }
    FPixels->Image() = std::move(image);
    Changed(this);
}

// For packed formats the pointer leads into Rows and holds until those are rebuilt or cleared, for
// example by a resize, FreeImage, or the first ScanLine after a drawing call. Other formats give a
// pointer straight into the drawing image, so writes show at once. Neither way sends a change
// notice.
void* TBitmap::GetScanLine(Integer Row)
{
    if (Row < 0 || Row >= GetHeight())
        throw EInvalidGraphicOperation(SScanLine);
    if (IsPackedFormat(FPixelFormat)) {
        SyncPackedRows(*FPixels, FPixelFormat);
        // With the old DC still open, CreateHandle would return early and GetHandle would not be
        // asked, so drawing would miss what the caller writes into the rows.
        FreeContext(); // the next drawing call reads the rows back
        const std::ptrdiff_t stride = DibStride(GetWidth(), PixelFormatBits(FPixelFormat));
        return FPixels->Rows.data() + std::ptrdiff_t(Row) * stride;
    }
    return FPixels->Image().scanLine(Row);
}

// Leaving one bit gives pfDevice, not the format the bitmap had before.
void TBitmap::SetMonochrome(bool Value)
{
    if (Value == GetMonochrome())
        return;
    SetPixelFormat(Value ? pf1bit : pfDevice);
}

TBitmapHandleType TBitmap::GetHandleType() const
{
    return FPixelFormat == pfDevice ? bmDDB : bmDIB;
}

void TBitmap::SetHandleType(TBitmapHandleType Value)
{
    if (Value == GetHandleType())
        return;
    SetPixelFormat(Value == bmDDB ? pfDevice : pf32bit);
}

// ---- 4. Handle and transparency ------------------------------------------------------

HBITMAP TBitmap::GetHandle()
{
    if (!FPixels)
        return nullptr;
    SyncDrawingImage(*FPixels, FPixelFormat);
    FPixels->HandleNeeded();
    return FPixels->Handle;
}

void TBitmap::SetHandle(HBITMAP Value)
{
    // Setting the handle it already has must do nothing: the reset below would delete that very
    // bitmap.
    if (FPixels && FPixels->Handle == Value)
        return;
    TGdiBitmapObject* data = Value ? BitmapData(Value) : nullptr;
    // Checked before the present picture is given up, so an invalid handle leaves the bitmap
    // unchanged.
    if (Value && !data)
        throw EInvalidGraphic(SInvalidBitmap);
    FreeContext();
    FPixels.reset();
    FEmptySize = {};
    if (data) {
        // The format follows from the image behind the handle. No packed format can result, so
        // there are no rows or palette to set up.
        switch (data->Image.format()) {
        case QImage::Format_Mono:
            FPixelFormat = pf1bit;
            break;
        case QImage::Format_BGR888:
            FPixelFormat = pf24bit;
            break;
        case QImage::Format_ARGB32:
            FPixelFormat = pf32bit;
            break;
        default:
            FPixelFormat = pfDevice;
            break;
        }
        FPixels = std::make_unique<TBitmapPixels>();
        // From here on the bitmap owns the handle and deletes it with the pixels; the caller must
        // not.
        FPixels->Handle = Value;
    }
    Changed(this);
}

HBITMAP TBitmap::ReleaseHandle()
{
    HBITMAP result = GetHandle();
    FreeContext();
    // Cleared before the reset, as the destructor of the pixels would otherwise delete the handle
    // that is being given away. The caller has to delete it from now on.
    if (FPixels)
        FPixels->Handle = nullptr;
    FPixels.reset();
    FEmptySize = {};
    return result;
}

bool TBitmap::HandleAllocated() const
{
    return FPixels && FPixels->Handle;
}

// Gives up the GDI handle but keeps the picture. The image is taken out of the bitmap object
// before DeleteObject destroys that; GetHandle makes a new handle later, so one kept by a caller
// is no longer valid.
void TBitmap::Dormant()
{
    if (!FPixels || !FPixels->Handle)
        return;
    FreeContext();
    SyncDrawingImage(*FPixels, FPixelFormat);
    FPixels->Dormant = std::move(BitmapData(FPixels->Handle)->Image);
    DeleteObject(FPixels->Handle);
    FPixels->Handle = nullptr;
}

void TBitmap::FreeImage()
{
    if (!FPixels || !IsPackedFormat(FPixelFormat))
        return;
    FreeContext();
    // Saves edits made through ScanLine before their only copy goes. Pointers from ScanLine are
    // invalid afterwards.
    SyncDrawingImage(*FPixels, FPixelFormat);
    FPixels->Rows.clear();
    FPixels->Rows.shrink_to_fit();
}

// A fixed colour comes first. Otherwise white stands in for empty and one-bit bitmaps, and the
// rest use their bottom left pixel, so the answer can change with the picture. Reading that pixel
// may create the canvas and the handle.
TColor TBitmap::GetTransparentColor()
{
    if (FTransparentMode == tmFixed && FTransparentColor != clDefault)
        return FTransparentColor;
    if (GetEmpty() || GetMonochrome())
        return clWhite;
    return GetCanvas()->GetPixel(0, GetHeight() - 1);
}

void TBitmap::SetTransparentColor(TColor Value)
{
    if (Value == FTransparentColor)
        return;
    FTransparentColor = Value;
    // The mode follows the colour: clDefault means automatic, and any other colour is fixed.
    FTransparentMode = Value == clDefault ? tmAuto : tmFixed;
    Changed(this);
}

void TBitmap::SetTransparentMode(TTransparentMode Value)
{
    if (Value == FTransparentMode)
        return;
    if (Value == tmAuto)
        SetTransparentColor(clDefault);
    else
        SetTransparentColor(GetTransparentColor());
}

// ---- 5. Drawing -------------------------------------------------------------------------

void TBitmap::Draw(TCanvas* ACanvas, const TRect& Rect)
{
    if (GetEmpty())
        return;
    const TColor transparent = GetTransparent() ? GetTransparentColor() : clNone;
    HDC source = GetCanvas()->GetHandle();
    HDC dest = ACanvas->GetHandle();
    const Integer w = GetWidth();
    const Integer h = GetHeight();
    // TransparentBlt leaves out the pixels of one colour and takes no raster operation, so the
    // target canvas's copy mode matters only for the opaque path below.
    if (GetTransparent()) {
        TransparentBlt(dest, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), source, 0, 0, w, h,
                       ColorToRGB(transparent));
        return;
    }
    // COLORONCOLOR drops surplus lines when shrinking instead of combining them. The mode belongs
    // to the target DC, so the old one is put back.
    const int oldMode = SetStretchBltMode(dest, COLORONCOLOR);
    StretchBlt(dest, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), source, 0, 0, w, h,
               DWORD(ACanvas->GetCopyMode()));
    SetStretchBltMode(dest, oldMode);
}

void TBitmap::Assign(TPersistent* Source)
{
    // Without this, assigning a bitmap to itself would throw its pixels away before copying them.
    if (Source == this)
        return;
    auto* bitmap = dynamic_cast<TBitmap*>(Source);
    // A null source empties the bitmap and leaves its format and transparency settings alone.
    if (!Source || bitmap) {
        FreeContext();
        FPixels.reset();
        FEmptySize = {};
        if (bitmap) {
            FPixelFormat = bitmap->FPixelFormat;
            FTransparentColor = bitmap->FTransparentColor;
            FTransparentMode = bitmap->FTransparentMode;
            FTransparent = bitmap->FTransparent;
            FIgnorePalette = bitmap->FIgnorePalette;
            if (bitmap->FPixels) {
                // The source may hold newer pixels in its rows. Only its drawing image and palette
                // are copied; this bitmap makes its own rows and handle when they are needed.
                SyncDrawingImage(*bitmap->FPixels, bitmap->FPixelFormat);
                FPixels = std::make_unique<TBitmapPixels>();
                FPixels->Dormant = bitmap->FPixels->Image().copy();
                FPixels->Palette = bitmap->FPixels->Palette;
            }
        }
        Changed(this);
        return;
    }
    if (auto* graphic = dynamic_cast<TGraphic*>(Source)) {
        // Any other graphic is drawn on a white bitmap of its size.
        FreeContext();
        FPixels.reset();
        // With no pixels and a size of 0 x 0, SetSize cannot take its same-size exit and has to
        // create a fresh white image. The present pixel format is kept.
        FEmptySize = {};
        SetSize(graphic->GetWidth(), graphic->GetHeight());
        if (!graphic->GetEmpty())
            GetCanvas()->Draw(0, 0, graphic);
        Changed(this);
        return;
    }
    inherited::Assign(Source);
}

// ---- 6. Reading and writing --------------------------------------------------------------

namespace {

// Reads the rest of a stream; refuses sizes no picture has.
std::vector<Byte> ReadBitmapBytes(TStream* Stream, Int64 count)
{
    // The limit of 1 GiB also keeps the casts of count to Integer below in range. A negative
    // count, from a position past the end, is refused too.
    constexpr Int64 MaxGraphicBytes = Int64(1) << 30;
    if (count < 0 || count > MaxGraphicBytes)
        throw EInvalidGraphic(SInvalidBitmap);
    std::vector<Byte> bytes(static_cast<std::size_t>(count));
    if (count > 0 && Stream->Read(bytes.data(), Integer(count)) != Integer(count))
        throw EInvalidGraphic(SInvalidBitmap);
    return bytes;
}

void WriteBitmapBytes(TStream* Stream, const std::vector<Byte>& bytes)
{
    if (!bytes.empty())
        Stream->WriteBuffer(bytes.data(), Integer(bytes.size()));
}

} // namespace

// Everything is decoded into local objects first, so data that a decoder rejects with an exception
// leaves the present picture, format and canvas untouched.
void TBitmap::LoadFromBytes(const Byte* Data, std::size_t Size)
{
    TDibImage decoded;
    if (IsPngSignature(Data, Size)) {
        const QImage png = DecodePng(Data, Size, SInvalidBitmap);
        const bool alpha = png.hasAlphaChannel();
        decoded.PixelFormat = alpha ? pf32bit : pf24bit;
        decoded.Image = png.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_BGR888);
    } else if (IsBmpSignature(Data, Size)) {
        decoded = DecodeBmpFile(Data, Size, SInvalidBitmap);
    } else {
        decoded = DecodePackedDib(Data, Size, SInvalidBitmap); // a resource's DIB
    }
    auto pixels = std::make_unique<TBitmapPixels>();
    TPixelFormat format = decoded.PixelFormat;
    if (format == pf1bit) {
        const auto& p = decoded.Palette;
        // A one-bit drawing image knows only black as 0 and white as 1. Even the reverse order,
        // white then black, takes the 24-bit way below.
        const bool blackWhite =
            p.size() >= 2 && (p[0] & 0xFFFFFF) == 0 && (p[1] & 0xFFFFFF) == 0xFFFFFF;
        if (blackWhite) {
            decoded.Image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
            pixels->Dormant = std::move(decoded.Image);
        } else { // two other colours: keep the look, in 24 bits
            format = pf24bit;
            pixels->Dormant = decoded.Image.convertToFormat(QImage::Format_BGR888);
        }
    } else if (format == pf4bit || format == pf8bit) {
        pixels->Palette = decoded.Palette;
        const QImage& indexed = decoded.Image;
        // The decoded image is read as one byte per pixel for both formats, also for pf4bit. The
        // file's palette is kept, so later packing matches against its colours.
        pixels->Dormant = QImage(indexed.width(), indexed.height(), QImage::Format_BGR888);
        // A null result for a picture that has pixels means the memory ran out; for an empty one
        // it is expected and handled further down.
        if (pixels->Dormant.isNull() && !indexed.isNull())
            throw EOutOfResources(SOutOfResources);
        for (int y = 0; y < indexed.height(); ++y) {
            const Byte* src = indexed.constScanLine(y);
            Byte* dst = pixels->Dormant.scanLine(y);
            for (int x = 0; x < indexed.width(); ++x) {
                const QRgb c = src[x] < pixels->Palette.size() ? pixels->Palette[src[x]] : 0;
                dst[3 * x] = Byte(qBlue(c));
                dst[3 * x + 1] = Byte(qGreen(c));
                dst[3 * x + 2] = Byte(qRed(c));
            }
        }
    } else if (format == pf15bit || format == pf16bit) {
        pixels->Dormant = decoded.Image.convertToFormat(QImage::Format_BGR888);
    } else if (format == pf32bit) {
        // Relabels the pixels without changing them, so the fourth byte is kept as alpha; a
        // conversion from Format_RGB32 would set it to 255. Conversion is used only where
        // relabelling fails.
        pixels->Dormant = decoded.Image.reinterpretAsFormat(QImage::Format_ARGB32)
                              ? std::move(decoded.Image)
                              : decoded.Image.convertToFormat(QImage::Format_ARGB32);
    } else {
        pixels->Dormant = std::move(decoded.Image);
    }

    FreeContext();
    FPixelFormat = format;
    FEmptySize = {};
    if (pixels->Dormant.isNull() || pixels->Dormant.width() == 0 || pixels->Dormant.height() == 0)
        FPixels.reset();
    else
        FPixels = std::move(pixels);
    Changed(this);
}

// Takes everything from the position to the end of the stream. A picture followed by other data
// needs ReadData, which knows its length.
void TBitmap::LoadFromStream(TStream* Stream)
{
    const std::vector<Byte> bytes =
        ReadBitmapBytes(Stream, Stream->GetSize() - Stream->GetPosition());
    LoadFromBytes(bytes.data(), bytes.size());
}

namespace {

std::vector<Byte> EncodeBitmapImage(TBitmapPixels* pixels, TPixelFormat format)
{
    TDibRows rows;
    rows.BitCount = PixelFormatBits(format);
    if (!pixels) {
        // An empty bitmap is encoded with zero size and 24 bits, whatever its format.
        rows.BitCount = 24;
        return EncodeBmpFile(rows);
    }
    const QImage& image = pixels->Image();
    rows.Width = image.width();
    rows.Height = image.height();
    if (IsPackedFormat(format)) {
        SyncPackedRows(*pixels, format);
        // Borrowed from the pixels, not copied, so the rows must stay as they are until
        // EncodeBmpFile has returned.
        rows.Top = pixels->Rows.data();
        rows.Stride = DibStride(rows.Width, rows.BitCount);
        rows.Rgb565 = format == pf16bit;
        rows.Palette = pixels->Palette;
    } else {
        rows.Top = image.constBits();
        rows.Stride = image.bytesPerLine();
        if (format == pf1bit)
            rows.Palette = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    }
    return EncodeBmpFile(rows);
}

} // namespace

void TBitmap::SaveToStream(TStream* Stream)
{
    if (FPixels)
        SyncDrawingImage(*FPixels, FPixelFormat); // the rows are re-read from it when packed
    WriteBitmapBytes(Stream, EncodeBitmapImage(FPixels.get(), FPixelFormat));
}

void TBitmap::SavePngToStream(TStream* Stream)
{
    if (!FPixels)
        throw EInvalidGraphicOperation(SInvalidImageSize); // PNG has no empty image
    SyncDrawingImage(*FPixels, FPixelFormat);
    // The PNG is made from the drawing image, so a pf8bit bitmap is passed on in 24-bit colour
    // without its palette.
    WriteBitmapBytes(Stream, EncodePng(FPixels->Image()));
}

void TBitmap::SaveToFile(const String& FileName)
{
    // The extension alone decides, in upper or lower case.
    if (!SameText(ExtractFileExt(FileName), ".png")) {
        inherited::SaveToFile(FileName);
        return;
    }
    SaveStreamToFile(FileName, [this](TStream& stream) { SavePngToStream(&stream); });
}

// Reads what WriteData writes: a four-byte length, low byte first, then the picture. Bytes 36 04
// 00 00 mean 54 + 4 * 256 = 1078 bytes. Int64 keeps a length with the top bit set from turning
// negative.
void TBitmap::ReadData(TStream* Stream)
{
    Byte size[4] = {0, 0, 0, 0};
    if (Stream->Read(size, 4) != 4)
        throw EInvalidGraphic(SInvalidBitmap);
    const Int64 count =
        Int64(size[0]) | (Int64(size[1]) << 8) | (Int64(size[2]) << 16) | (Int64(size[3]) << 24);
    // Compared with what the stream still holds before memory is reserved, so a damaged length is
    // refused without a large allocation.
    if (count > Stream->GetSize() - Stream->GetPosition())
        throw EInvalidGraphic(SInvalidBitmap);
    const std::vector<Byte> bytes = ReadBitmapBytes(Stream, count);
    LoadFromBytes(bytes.data(), bytes.size());
}

void TBitmap::WriteData(TStream* Stream)
{
    if (FPixels)
        SyncDrawingImage(*FPixels, FPixelFormat);
    // Encoded in memory first, because the length has to stand in front of the data.
    const std::vector<Byte> bytes = EncodeBitmapImage(FPixels.get(), FPixelFormat);
    const Cardinal n = Cardinal(bytes.size());
    const Byte size[4] = {Byte(n), Byte(n >> 8), Byte(n >> 16), Byte(n >> 24)};
    Stream->WriteBuffer(size, 4);
    WriteBitmapBytes(Stream, bytes);
}

// Looks among the bitmap resources first and then among raw data, where a whole PNG or BMP file
// may be stored; LoadFromBytes tells the kinds apart. The instance handle is ignored.
void TBitmap::LoadFromResourceName(HINSTANCE, const String& ResName)
{
    const TResourceEntry* entry = FindResourceEntry(ResName, RT_BITMAP);
    if (!entry)
        entry = FindResourceEntry(ResName, RT_RCDATA);
    if (!entry)
        throw EResNotFound(Format(SResNotFound, {ResName}));
    LoadFromBytes(entry->Data, entry->Size);
}
