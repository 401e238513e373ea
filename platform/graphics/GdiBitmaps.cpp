// Bitmaps: compatible bitmaps, CreateBitmap, DIB sections, GetDIBits and
// SetDIBits, and the conversion of DIB memory to and from images.

#include "platform/graphics/GdiDib_p.h"
#include "platform/graphics/GdiRaster_p.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// A side may reach 65536 and the whole image 268435456 pixels, so 16384 by 16384 is just accepted
// while 65536 by 65536 is not.
constexpr Int64 MaxDibSide = 1 << 16;
constexpr Int64 MaxDibPixels = Int64(1) << 28;

// The sides are tested before the product, and in 64 bits, so the multiplication sees at most
// 65536 * 65536 and cannot overflow. Zero and negative sizes fail here, which is why callers that
// accept a zero side handle it beforehand.
bool SaneSize(Int64 Width, Int64 Height)
{
    return Width > 0 && Height > 0 && Width <= MaxDibSide && Height <= MaxDibSide &&
           Width * Height <= MaxDibPixels;
}

HBITMAP NewBitmap(QImage Image, bool DIBSection)
{
    // QImage reports a failed allocation as a null image, so this one test turns it into a null
    // handle for the callers that do not check themselves.
    if (Image.isNull())
        return nullptr;
    auto bitmap = std::make_unique<TGdiBitmapObject>();
    bitmap->Image = std::move(Image);
    bitmap->DIBSection = DIBSection;
    // Ownership leaves the unique_ptr here and goes with the returned handle.
    return bitmap.release();
}

QImage MonoImage(int Width, int Height)
{
    QImage image(Width, Height, QImage::Format_Mono);
    if (!image.isNull()) {
        // Index 0 is black and 1 is white, so filling with 0 gives an all-black bitmap.
        // CreateBitmap relies on that and does not fill monochrome images again.
        image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        image.fill(0);
    }
    return image;
}

const RGBQUAD* ColorTable(const BITMAPINFO* Info)
{
    // The offset is the header's own biSize, not sizeof, so longer headers work too. With
    // BI_BITFIELDS the channel masks are read from this same place. Callers must have checked
    // biSize first.
    const auto* base = reinterpret_cast<const Byte*>(Info);
    return reinterpret_cast<const RGBQUAD*>(base + Info->bmiHeader.biSize);
}

QList<QRgb> DibColors(const BITMAPINFO* Info, int BitCount, UINT Usage)
{
    // A biClrUsed of 0 means a full table, 16 entries for 4 bits. Larger counts are cut to that
    // size, so a bad header cannot make the loop below read further than the bit depth allows.
    const int count = Info->bmiHeader.biClrUsed > 0
                          ? int(std::min<DWORD>(Info->bmiHeader.biClrUsed, 1u << BitCount))
                          : 1 << BitCount;
    QList<QRgb> colors;
    if (Usage == DIB_PAL_COLORS) {
        // No palettes here: palette indexes read as a grey ramp.
        for (int i = 0; i < count; ++i) {
            // The ramp spreads evenly over 0..255: with 16 entries, index 5 becomes 5 * 255 / 15 =
            // 85. A one-entry table would divide by zero, hence the test.
            const int v = count > 1 ? i * 255 / (count - 1) : 0;
            colors.push_back(qRgb(v, v, v));
        }
        return colors;
    }
    const RGBQUAD* table = ColorTable(Info);
    for (int i = 0; i < count; ++i)
        colors.push_back(qRgb(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue));
    return colors;
}

// A channel by a BI_BITFIELDS mask, scaled to 0..255.
int MaskedChannel(DWORD Pixel, DWORD Mask)
{
    // Without this test the loop below would find no set bit to stop at.
    if (Mask == 0)
        return 0;
    int shift = 0;
    while (!((Mask >> shift) & 1))
        ++shift;
    const DWORD max = Mask >> shift;
    // For mask 0x03E0 the shift is 5 and max is 31, so a channel value of 31 gives 255 and 16
    // gives 131. The mask's bits are taken to be contiguous.
    return int(((Pixel & Mask) >> shift) * 255 / max);
}

} // namespace

HBITMAP CreateBitmapFromImage(QImage Image, bool DIBSection)
{
    return NewBitmap(std::move(Image), DIBSection);
}

// ---------------------------------------------------------------------------
// DIB memory

bool ImageFromDib(const BITMAPINFO* Info, const void* Bits, UINT Usage, QImage& Out, int StartScan,
                  int Lines)
{
    // Out is assigned only at the very end, so a false return from any check leaves the caller's
    // image as it was.
    if (!Info || !Bits || Info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER))
        return false;
    const BITMAPINFOHEADER& h = Info->bmiHeader;
    const Int64 width = h.biWidth;
    // A negative height marks a top-down DIB. It is widened before negation because the smallest
    // 32-bit value has no positive counterpart.
    const Int64 height = h.biHeight < 0 ? -Int64(h.biHeight) : Int64(h.biHeight);
    const int bpp = h.biBitCount;
    if (!SaneSize(width, height))
        return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return false;
    if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32)))
        return false;
    // A negative Lines asks for the whole DIB, and StartScan is then ignored.
    if (Lines < 0) {
        StartScan = 0;
        Lines = int(height);
    }
    // StartScan serves only for this range check. Bits must point at the first scan of the band,
    // not at scan 0 of the full DIB.
    if (StartScan < 0 || Lines <= 0 || Int64(StartScan) + Lines > height)
        return false;

    const bool bottomUp = h.biHeight > 0;
    const Int64 stride = DibStride(width, bpp);
    const auto* base = static_cast<const Byte*>(Bits);
    const int w = int(width);
    QImage image;
    if (bpp == 1) {
        image = QImage(w, Lines, QImage::Format_Mono);
        image.setColorTable(DibColors(Info, 1, Usage));
    } else if (bpp <= 8) {
        // Four-bit pixels are widened to one byte each, since QImage has no 4-bit format; the
        // colour table keeps its 4-bit size.
        image = QImage(w, Lines, QImage::Format_Indexed8);
        image.setColorTable(DibColors(Info, bpp, Usage));
    } else if (bpp == 24) {
        image = QImage(w, Lines, QImage::Format_BGR888);
    } else if (bpp == 32 && h.biCompression == BI_RGB) {
        // Plain 32-bit rows are copied whole, so their fourth byte arrives as alpha. Masked 32-bit
        // and all 16-bit pixels go to RGB32 instead and come out opaque.
        image = QImage(w, Lines, QImage::Format_ARGB32);
    } else {
        image = QImage(w, Lines, QImage::Format_RGB32);
    }
    if (image.isNull())
        return false;
    // These are the 5-5-5 masks, which 16-bit BI_RGB pixels use. BI_BITFIELDS replaces them with
    // the three values stored after the header.
    DWORD masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (bpp == 32)
        masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    if (h.biCompression == BI_BITFIELDS)
        std::memcpy(masks, ColorTable(Info), sizeof(masks));

    for (int k = 0; k < Lines; ++k) {
        // Memory is walked in scan order while the image is stored top row first. In a bottom-up
        // band of 3 lines, scan 0 therefore lands in row 2.
        const Byte* src = base + Int64(k) * stride;
        const int row = bottomUp ? Lines - 1 - k : k;
        uchar* dst = image.scanLine(row);
        if (bpp == 1 || bpp == 8 || bpp == 24 || image.format() == QImage::Format_ARGB32) {
            // The layouts agree byte for byte here. Taking the smaller of the two row lengths
            // keeps the copy inside both buffers.
            std::memcpy(dst, src, std::size_t(std::min<Int64>(stride, image.bytesPerLine())));
        } else if (bpp == 4) {
            // The high nibble is the left pixel: byte 0x5A yields index 5, then 10.
            for (int x = 0; x < w; ++x)
                dst[x] = x % 2 == 0 ? src[x / 2] >> 4 : src[x / 2] & 0x0F;
        } else {
            auto* out = reinterpret_cast<std::uint32_t*>(dst);
            for (int x = 0; x < w; ++x) {
                DWORD pixel = 0;
                if (bpp == 16)
                    pixel = DWORD(src[2 * x]) | (DWORD(src[2 * x + 1]) << 8);
                else
                    std::memcpy(&pixel, src + 4 * x, 4);
                out[x] = qRgb(MaskedChannel(pixel, masks[0]), MaskedChannel(pixel, masks[1]),
                              MaskedChannel(pixel, masks[2]));
            }
        }
    }
    Out = std::move(image);
    return true;
}

// With null Bits this only describes the image in the header and returns 1. Otherwise it writes
// scans and returns how many, or 0 when the request cannot be met.
int ImageToDib(const QImage& Image, UINT StartScan, UINT Lines, void* Bits, BITMAPINFO* Info)
{
    if (!Info || Image.isNull())
        return 0;
    BITMAPINFOHEADER& h = Info->bmiHeader;
    if (!Bits) {
        h.biSize = sizeof(BITMAPINFOHEADER);
        h.biWidth = Image.width();
        h.biHeight = Image.height();
        h.biPlanes = 1;
        // A depth the caller has already set is kept, and biSizeImage below is computed from it.
        if (h.biBitCount == 0)
            h.biBitCount = WORD(Image.depth() == 1 ? 1 : Image.depth() == 24 ? 24 : 32);
        h.biCompression = BI_RGB;
        h.biSizeImage = DWORD(DibStride(Image.width(), h.biBitCount) * Image.height());
        return 1;
    }
    const int bpp = h.biBitCount;
    // Only 1, 24 and 32 bits are written, and the header must already state the format wanted.
    if ((bpp != 1 && bpp != 24 && bpp != 32) || h.biCompression != BI_RGB)
        return 0;
    const Int64 height = h.biHeight < 0 ? -Int64(h.biHeight) : Int64(h.biHeight);
    if (h.biWidth != Image.width() || height != Image.height())
        return 0; // no scaling here: the caller asks for the bitmap's own size
    if (Int64(StartScan) >= height)
        return 0;
    const int lines = int(std::min<Int64>(Lines, height - StartScan));
    const bool bottomUp = h.biHeight > 0;
    const Int64 stride = DibStride(Image.width(), bpp);
    auto* base = static_cast<Byte*>(Bits);
    if (bpp == 1) {
        // The two colours are written straight after the header, so for 1-bit output the caller's
        // Info needs room for them.
        auto* table = reinterpret_cast<RGBQUAD*>(reinterpret_cast<Byte*>(Info) + h.biSize);
        table[0] = RGBQUAD{0, 0, 0, 0};
        table[1] = RGBQUAD{255, 255, 255, 0};
    }
    std::vector<std::uint32_t> row(std::size_t(Image.width()));
    for (int k = 0; k < lines; ++k) {
        const Int64 scan = Int64(StartScan) + k;
        // Scan 0 of a bottom-up DIB is the last image row, y = 9 for height 10. The destination
        // counts from k instead, so the first requested scan sits at the start of Bits.
        const int y = int(bottomUp ? height - 1 - scan : scan);
        Byte* dst = base + Int64(k) * stride;
        // The 1-bit case only sets bits, so the row has to start at zero; this also clears the
        // padding.
        std::memset(dst, 0, std::size_t(stride));
        FetchPixels(Image, 0, y, Image.width(), row.data());
        for (int x = 0; x < Image.width(); ++x) {
            const std::uint32_t p = row[std::size_t(x)];
            if (bpp == 1) {
                // Grey 128 and above becomes white. The leftmost pixel is the top bit, so x = 10
                // sets 0x20 in byte 1.
                if (qGray(QRgb(p)) >= 128)
                    dst[x / 8] |= Byte(0x80 >> (x % 8));
            } else if (bpp == 24) {
                dst[3 * x] = Byte(p);
                dst[3 * x + 1] = Byte(p >> 8);
                dst[3 * x + 2] = Byte(p >> 16);
            } else {
                std::memcpy(dst + 4 * x, &p, 4);
            }
        }
    }
    return lines;
}

// ---------------------------------------------------------------------------
// The API

HBITMAP CreateCompatibleBitmap(HDC DC, int Width, int Height)
{
    if (Width < 0 || Height < 0)
        return nullptr;
    // A zero side is not an error: it yields a 1 by 1 monochrome bitmap, whereas a negative one
    // yields null.
    if (Width == 0 || Height == 0)
        return NewBitmap(MonoImage(1, 1), false);
    if (!SaneSize(Width, Height))
        return nullptr;
    // A memory DC still holding a monochrome bitmap makes monochrome bitmaps.
    const bool mono =
        DC && DC->Kind == TDeviceContext::TKind::Memory && DC->Image && DC->Image->depth() == 1;
    if (mono)
        return NewBitmap(MonoImage(Width, Height), false);
    QImage image(Width, Height, QImage::Format_RGB32);
    if (image.isNull())
        return nullptr;
    // RGB32 keeps its top byte at 0xFF, so black is written with that byte set rather than as 0.
    image.fill(0xFF000000u);
    return NewBitmap(std::move(image), false);
}

HBITMAP CreateBitmap(int Width, int Height, UINT Planes, UINT BitCount, const void* Bits)
{
    if (Width < 0 || Height < 0 || Planes != 1)
        return nullptr;
    if (Width == 0 || Height == 0)
        return NewBitmap(MonoImage(1, 1), false);
    if (!SaneSize(Width, Height))
        return nullptr;
    QImage image;
    switch (BitCount) {
    case 1:
        image = MonoImage(Width, Height);
        break;
    case 24:
        image = QImage(Width, Height, QImage::Format_BGR888);
        break;
    case 32:
        image = QImage(Width, Height, QImage::Format_RGB32);
        break;
    default:
        return nullptr;
    }
    if (image.isNull())
        return nullptr;
    if (BitCount != 1)
        image.fill(0xFF000000u);
    if (Bits) {
        // GDI's bitmap rows are padded to 16 bits.
        const Int64 stride = (Int64(Width) * BitCount + 15) / 16 * 2;
        const auto* src = static_cast<const Byte*>(Bits);
        // Only the bytes holding pixels are copied, not the padding. A monochrome row 17 wide has
        // a stride of 4 bytes but copies 3.
        const std::size_t rowBytes = std::size_t((Int64(Width) * BitCount + 7) / 8);
        for (int y = 0; y < Height; ++y)
            std::memcpy(image.scanLine(y), src + y * stride, rowBytes);
        if (BitCount == 32) {
            for (int y = 0; y < Height; ++y) {
                // The caller's fourth byte may hold anything, so it is forced to the 0xFF that
                // RGB32 expects.
                auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
                for (int x = 0; x < Width; ++x)
                    row[x] |= 0xFF000000u;
            }
        }
    }
    return NewBitmap(std::move(image), false);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* Info, UINT Usage, void** Bits, HANDLE Section,
                         DWORD)
{
    // Cleared before any check, so each failure path leaves the caller with a null pointer.
    if (Bits)
        *Bits = nullptr;
    if (!Info || Section || Info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER))
        return nullptr;
    const BITMAPINFOHEADER& h = Info->bmiHeader;
    const Int64 height = h.biHeight < 0 ? -Int64(h.biHeight) : Int64(h.biHeight);
    if (!SaneSize(h.biWidth, height))
        return nullptr;
    const int w = h.biWidth, ht = int(height);
    QImage image;
    switch (h.biBitCount) {
    case 1:
        image = QImage(w, ht, QImage::Format_Mono);
        image.setColorTable(DibColors(Info, 1, Usage));
        break;
    case 8:
        image = QImage(w, ht, QImage::Format_Indexed8);
        image.setColorTable(DibColors(Info, 8, Usage));
        break;
    case 16: {
        bool is565 = false;
        if (h.biCompression == BI_BITFIELDS) {
            DWORD masks[3];
            std::memcpy(masks, ColorTable(Info), sizeof(masks));
            // Only 5-6-5 and 5-5-5 match a QImage format; other masks are refused, because the
            // caller writes into this memory directly and nothing could convert it afterwards.
            // Without BI_BITFIELDS the layout is 5-5-5.
            is565 = masks[0] == 0xF800 && masks[1] == 0x07E0 && masks[2] == 0x001F;
            if (!is565 && !(masks[0] == 0x7C00 && masks[1] == 0x03E0 && masks[2] == 0x001F))
                return nullptr;
        }
        image = QImage(w, ht, is565 ? QImage::Format_RGB16 : QImage::Format_RGB555);
        break;
    }
    case 24:
        image = QImage(w, ht, QImage::Format_BGR888);
        break;
    case 32:
        image = QImage(w, ht, QImage::Format_ARGB32);
        break;
    default:
        return nullptr; // 4-bit rows have no image layout of their own
    }
    if (image.isNull())
        return nullptr;
    image.fill(0); // a new DIB section is all zero
    HBITMAP bitmap = NewBitmap(std::move(image), true);
    // The caller gets the image's own memory, not a copy. The pointer holds only while this QImage
    // keeps its buffer, so replacing or detaching the image leaves the caller drawing into the
    // wrong place.
    if (bitmap && Bits)
        *Bits = BitmapData(bitmap)->Image.bits();
    return bitmap;
}

int GetDIBits(HDC DC, HBITMAP Bitmap, UINT StartScan, UINT Lines, void* Bits, BITMAPINFO* Info,
              UINT)
{
    const TGdiBitmapObject* bitmap = BitmapData(Bitmap);
    // The DC only has to be non-null; the pixels come from the bitmap alone.
    if (!DC || !bitmap || !Info)
        return 0;
    return ImageToDib(bitmap->Image, StartScan, Lines, Bits, Info);
}

int SetDIBits(HDC, HBITMAP Bitmap, UINT StartScan, UINT Lines, const void* Bits,
              const BITMAPINFO* Info, UINT Usage)
{
    TGdiBitmapObject* bitmap = BitmapData(Bitmap);
    if (!bitmap || !Info || Lines == 0)
        return 0;
    const BITMAPINFOHEADER& h = Info->bmiHeader;
    const Int64 height = h.biHeight < 0 ? -Int64(h.biHeight) : Int64(h.biHeight);
    if (Int64(StartScan) >= height)
        return 0;
    // Clamped as in ImageToDib, because ImageFromDib rejects a band that runs past the DIB's
    // height instead of shortening it.
    const int lines = int(std::min<Int64>(Lines, height - StartScan));
    QImage band;
    if (!ImageFromDib(Info, Bits, Usage, band, int(StartScan), lines))
        return 0;
    // The band's top row is scan StartScan + lines - 1 of a bottom-up DIB.
    const int top = h.biHeight > 0 ? int(height) - int(StartScan) - lines : int(StartScan);
    // With height 10, StartScan 2 and 3 lines, top is 5 and the band covers rows 5 to 7. Rows
    // outside the bitmap are skipped and extra width is cut, yet the return value still counts all
    // lines read.
    QImage& image = bitmap->Image;
    const int w = std::min(image.width(), band.width());
    std::vector<std::uint32_t> row(std::size_t(std::max(w, 1)));
    for (int y = 0; y < band.height(); ++y) {
        const int ty = top + y;
        if (ty < 0 || ty >= image.height())
            continue;
        // Going through 32-bit pixels lets the band and the bitmap have different formats.
        FetchPixels(band, 0, y, w, row.data());
        StorePixels(image, 0, ty, w, row.data());
    }
    return lines;
}
