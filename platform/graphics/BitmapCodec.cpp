/*
 * Decodes BMP files, packed DIBs and PNG data into QImages, and encodes pixel rows or images back
 * to bytes. Both DIB entry points wrap the input in a bounded reader, turn the header into one
 * normalised description (size, masks, full palette, offset of the rows) and hand that to a shared
 * decoder. The decoder checks that the data can hold the picture, allocates the image, then fills
 * it from plain or run-length rows. Header parsing has to come first, since the later steps rely
 * on the limits it enforced. PNG goes through Qt's reader and writer with the same pixel budget.
 */
#include "platform/graphics/BitmapCodec_p.h"

#include "platform/graphics/GraphicsConsts.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cstring>

// Sections: 1. little-endian reading  2. headers  3. bits (plain, bit
// fields, run-length)  4. writing  5. PNG.

namespace {

// ---- 1. Little-endian reading over a bounded buffer -----------------------

class TDibReader {
public:
    // Keeps the pointers without copying, so both the data and the error text must outlive the
    // reader.
    TDibReader(const Byte* data, std::size_t size, const char* error)
        : FData(data), FSize(size), FError(error)
    {
    }

    [[noreturn]] void Fail() const { throw EInvalidGraphic(FError); }
    void Need(std::size_t offset, std::size_t count) const
    {
        // Subtracting instead of adding keeps the test right for huge values: offset + count could
        // wrap round and look small. The first half guarantees that FSize - offset does not go
        // below zero.
        if (offset > FSize || count > FSize - offset)
            Fail();
    }
    Word U16(std::size_t offset) const
    {
        Need(offset, 2);
        return Word(FData[offset] | (FData[offset + 1] << 8));
    }
    Cardinal U32(std::size_t offset) const
    {
        Need(offset, 4);
        // Each byte is widened to Cardinal before shifting, because a byte promoted to int and
        // shifted by 24 could run into the sign bit.
        return Cardinal(FData[offset]) | (Cardinal(FData[offset + 1]) << 8) |
               (Cardinal(FData[offset + 2]) << 16) | (Cardinal(FData[offset + 3]) << 24);
    }
    Integer I32(std::size_t offset) const { return static_cast<Integer>(U32(offset)); }
    // Does no check of its own; callers ask Need for the whole range first and then read through
    // the pointer.
    const Byte* At(std::size_t offset) const { return FData + offset; }
    std::size_t Size() const { return FSize; }

private:
    const Byte* FData;
    std::size_t FSize;
    const char* FError;
};

constexpr Cardinal BI_RGB_ = 0;
constexpr Cardinal BI_RLE8_ = 1;
constexpr Cardinal BI_RLE4_ = 2;
constexpr Cardinal BI_BITFIELDS_ = 3;
constexpr Cardinal BI_ALPHABITFIELDS_ = 6;

// ---- 2. Headers -------------------------------------------------------------

struct TDibHeader {
    Integer Width = 0;
    Integer Height = 0; // rows of the image (icons: half the header's)
    bool TopDown = false;
    Integer BitCount = 0;
    Cardinal Compression = BI_RGB_;
    Cardinal Masks[4] = {0, 0, 0, 0}; // red, green, blue, alpha
    // Filled for 1, 4 and 8 bits only, and then with exactly 2, 16 or 256 entries, so a pixel
    // index in the rows has a colour.
    std::vector<QRgb> Palette;
    std::size_t BitsOffset = 0; // where the pixel rows start, from the header's start
};

// Reads either header layout into one description and raises on anything the decoders below cannot
// handle. Offsets are relative to the start of the header, not of the file. With iconMask the
// stored height covers colour and mask rows together.
TDibHeader ReadDibHeader(const TDibReader& in, bool iconMask)
{
    TDibHeader h;
    const Cardinal headerSize = in.U32(0);
    std::size_t paletteEntrySize = 4;
    std::size_t pos = 0;
    // The 12-byte header has 16-bit unsigned sizes, no compression field and three-byte palette
    // entries, so Compression stays BI_RGB_ and the rows are bottom-up.
    if (headerSize == 12) {
        h.Width = in.U16(4);
        h.Height = in.U16(6);
        h.BitCount = in.U16(10);
        paletteEntrySize = 3;
        pos = 12;
    } else if (headerSize >= 40 && headerSize <= 1024) {
        in.Need(0, headerSize);
        h.Width = in.I32(4);
        const Integer height = in.I32(8);
        h.BitCount = in.U16(14);
        h.Compression = in.U32(16);
        // The lowest 32-bit value has no positive counterpart, so it must be refused before the
        // negation below.
        if (height == INT32_MIN)
            in.Fail();
        // A negative height marks rows stored top first; the sign is moved into TopDown and Height
        // is kept non-negative from here on.
        h.TopDown = height < 0;
        h.Height = height < 0 ? -height : height;
        pos = headerSize;
        if (h.Compression == BI_BITFIELDS_ || h.Compression == BI_ALPHABITFIELDS_) {
            const int count = h.Compression == BI_ALPHABITFIELDS_ ? 4 : 3;
            // Headers of 52 bytes or more contain the colour masks at offset 40, and from 56 bytes
            // an alpha mask too. Shorter ones are followed by the masks, so pos moves past them:
            // after a 40-byte header with three masks the rows start at 52, not 40.
            if (headerSize >= 52) {
                for (int i = 0; i < 3; ++i)
                    h.Masks[i] = in.U32(40 + 4 * i);
                if (headerSize >= 56)
                    h.Masks[3] = in.U32(52);
            } else {
                for (int i = 0; i < count; ++i)
                    h.Masks[i] = in.U32(pos + 4 * i);
                pos += 4 * count;
            }
        } else if (headerSize >= 56 && h.BitCount == 32) {
            // An uncompressed 32-bit picture can still name its alpha bits in a long header. A
            // nonzero mask here also switches off the "no alpha" scan in DecodeDibBits.
            h.Masks[3] = in.U32(52);
        }
    } else {
        in.Fail();
    }
    if (iconMask) {
        // A 32 by 32 icon declares height 64. Halving comes before the size check, so the limits
        // apply to the real picture; an odd or top-down height cannot be split this way and is
        // refused.
        if (h.Height % 2 != 0 || h.TopDown)
            in.Fail();
        h.Height /= 2;
    }
    if (h.Width < 0 || !IsDecodableBitmapSize(h.Width, h.Height))
        in.Fail();
    if (in.U16(headerSize == 12 ? 8 : 12) != 1) // planes
        in.Fail();

    switch (h.BitCount) {
    case 1:
    case 4:
    case 8: {
        Cardinal used = headerSize >= 40 ? in.U32(32) : 0;
        const Cardinal full = Cardinal(1) << h.BitCount;
        // Zero stands for a full table, and a larger count than the depth can index is cut to it.
        // For 4 bits, both 0 and 300 become 16.
        if (used == 0 || used > full)
            used = full;
        // Checks the whole table at once, which is what allows the unchecked At calls in the loop.
        in.Need(pos, used * paletteEntrySize);
        for (Cardinal i = 0; i < used; ++i) {
            const Byte* q = in.At(pos + i * paletteEntrySize);
            // Palette entries are stored blue, green, red; a fourth byte, where there is one, is
            // ignored.
            h.Palette.push_back(qRgb(q[2], q[1], q[0]));
        }
        // Missing entries become black: a table of 10 colours at 8 bits gets 246 more, so an index
        // beyond the stored ones still finds a colour.
        h.Palette.resize(full, qRgb(0, 0, 0));
        pos += used * paletteEntrySize;
        break;
    }
    case 16:
    case 24:
    case 32:
        break;
    default:
        in.Fail();
    }

    const Cardinal c = h.Compression;
    // Ties each compression to the depths it is defined for; bit fields with 24 bits, for example,
    // are refused. ReadRleDibBits depends on this, as it treats everything that is not 4-bit as
    // 8-bit.
    const bool valid =
        c == BI_RGB_ || (c == BI_RLE8_ && h.BitCount == 8) || (c == BI_RLE4_ && h.BitCount == 4) ||
        ((c == BI_BITFIELDS_ || c == BI_ALPHABITFIELDS_) && (h.BitCount == 16 || h.BitCount == 32));
    if (!valid || ((c == BI_RLE4_ || c == BI_RLE8_) && (h.TopDown || iconMask)))
        in.Fail();
    // Uncompressed 16-bit pixels are 5-5-5. Filling in the masks lets DibPixelFormat treat them
    // just like a file that spells out the same bit fields.
    if (c == BI_RGB_ && h.BitCount == 16) {
        h.Masks[0] = 0x7C00;
        h.Masks[1] = 0x03E0;
        h.Masks[2] = 0x001F;
    }
    if (c == BI_RGB_ && h.BitCount == 32) {
        h.Masks[0] = 0x00FF0000;
        h.Masks[1] = 0x0000FF00;
        h.Masks[2] = 0x000000FF;
    }
    h.BitsOffset = pos;
    return h;
}

// ---- 3. Bits ------------------------------------------------------------------

// Scales a masked channel to 0..255.
struct TDibChannel {
    Cardinal Mask = 0;
    int Shift = 0;
    Cardinal Max = 0;

    explicit TDibChannel(Cardinal mask) : Mask(mask)
    {
        // An absent channel leaves with Max at 0. Without this return the loop below would find no
        // set bit to stop at, and Value relies on the same test to avoid dividing by zero.
        if (!mask)
            return;
        // Finds the lowest set bit. Mask 0x07E0 gives Shift 5 and Max 63, so pixel 0x0400 holds 32
        // and Value returns 32 * 255 / 63 = 129.
        while (!((mask >> Shift) & 1))
            ++Shift;
        Max = mask >> Shift;
    }
    int Value(Cardinal pixel, int absent) const
    {
        if (!Mask)
            return absent;
        return int(((pixel & Mask) >> Shift) * 255 / Max);
    }
};

// The choice must agree with ReadPlainDibBits, which copies rows bytewise into the 1, 8, 15, 16
// and 24-bit formats. 4-bit pixels get one byte each, so their rows are unpacked.
QImage::Format DibStorageFormat(TPixelFormat format)
{
    switch (format) {
    case pf1bit:
        return QImage::Format_Mono;
    case pf4bit:
    case pf8bit:
        return QImage::Format_Indexed8;
    case pf15bit:
        return QImage::Format_RGB555;
    case pf16bit:
        return QImage::Format_RGB16;
    case pf24bit:
        return QImage::Format_BGR888;
    default:
        return QImage::Format_RGB32;
    }
}

QImage NewDibImage(Integer width, Integer height, QImage::Format format, const char* error)
{
    QImage image(width, height, format);
    // A QImage with a zero side is null by nature and is passed on; null with both sides positive
    // means the image could not be created.
    if (image.isNull() && width > 0 && height > 0)
        throw EInvalidGraphic(error);
    return image;
}

// Row y of the image, as the file's row r lands on it.
int DibTargetRow(const TDibHeader& h, int fileRow)
{
    // In a bottom-up picture of height 4, file row 0 lands on image row 3.
    return h.TopDown ? fileRow : h.Height - 1 - fileRow;
}

// Expects an image already allocated with the size and format DecodeDibBits chose for this header.
void ReadPlainDibBits(const TDibReader& in, const TDibHeader& h, TDibImage& out)
{
    const std::ptrdiff_t stride = DibStride(h.Width, h.BitCount);
    in.Need(h.BitsOffset, std::size_t(stride) * std::size_t(h.Height));
    // Three cases need work per pixel: 4-bit indices are unpacked, 32-bit pixels go through the
    // masks, and 16-bit pixels with unusual masks are widened to 24 bits. For the rest the file's
    // row layout is already the image's.
    const bool copyRows = out.PixelFormat != pf4bit && out.PixelFormat != pf32bit &&
                          !(h.BitCount == 16 && out.PixelFormat == pf24bit);
    const TDibChannel r(h.Masks[0]), g(h.Masks[1]), b(h.Masks[2]), a(h.Masks[3]);
    for (int row = 0; row < h.Height; ++row) {
        const Byte* src = in.At(h.BitsOffset + std::size_t(row) * std::size_t(stride));
        Byte* dst = out.Image.scanLine(DibTargetRow(h, row));
        if (copyRows) {
            std::memcpy(
                dst, src,
                std::min<std::size_t>(std::size_t(out.Image.bytesPerLine()), std::size_t(stride)));
        } else if (h.BitCount == 4) {
            for (int x = 0; x < h.Width; ++x)
                dst[x] = (x % 2 == 0) ? Byte(src[x / 2] >> 4) : Byte(src[x / 2] & 0x0F);
        } else if (h.BitCount == 16) {
            for (int x = 0; x < h.Width; ++x) {
                const Cardinal p = Cardinal(src[2 * x] | (src[2 * x + 1] << 8));
                // Format_BGR888 keeps blue first in memory, hence the order b, g, r.
                dst[3 * x] = Byte(b.Value(p, 0));
                dst[3 * x + 1] = Byte(g.Value(p, 0));
                dst[3 * x + 2] = Byte(r.Value(p, 0));
            }
        } else { // 32 bits
            auto* line = reinterpret_cast<QRgb*>(dst);
            for (int x = 0; x < h.Width; ++x) {
                const Byte* q = src + 4 * x;
                const Cardinal p = Cardinal(q[0]) | (Cardinal(q[1]) << 8) | (Cardinal(q[2]) << 16) |
                                   (Cardinal(q[3]) << 24);
                // Without an alpha mask the fourth byte is carried over unchanged, so that
                // DecodeDibBits can afterwards judge whether it holds alpha.
                line[x] = qRgba(r.Value(p, 0), g.Value(p, 0), b.Value(p, 0),
                                a.Mask ? a.Value(p, 255) : q[3]);
            }
        }
    }
}

// Run-length rows: pairs (count, index) and escapes 0/0 end of line, 0/1 end
// of bitmap, 0/2 delta, 0/n absolute run (padded to a word).
void ReadRleDibBits(const TDibReader& in, const TDibHeader& h, TDibImage& out)
{
    // Deltas and early line ends leave pixels unpainted; these must read as index 0 and not as
    // leftover memory.
    out.Image.fill(0);
    const bool four = h.BitCount == 4;
    std::size_t pos = h.BitsOffset;
    int x = 0;
    int row = 0;
    auto put = [&](int index) {
        // Runs may overshoot the row or a delta may leave the picture. Such pixels are dropped
        // while x still advances; they do not wrap onto the next row.
        if (x < h.Width && row < h.Height)
            out.Image.scanLine(DibTargetRow(h, row))[x] = Byte(index);
        ++x;
    };
    while (row < h.Height) {
        // Data that stops before the last row is finished and without an end-of-bitmap escape
        // raises here.
        in.Need(pos, 2);
        const Byte count = *in.At(pos);
        const Byte value = *in.At(pos + 1);
        pos += 2;
        if (count > 0) {
            // In 4-bit data the value holds two indices that alternate, high half first: count 3
            // with value 0x5A paints 5, 10, 5.
            for (int i = 0; i < count; ++i)
                put(four ? ((i % 2 == 0) ? value >> 4 : value & 0x0F) : value);
            continue;
        }
        if (value == 0) {
            x = 0;
            ++row;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            in.Need(pos, 2);
            // The delta is relative to the current position, and x is kept when the row changes,
            // unlike at an end of line.
            x += *in.At(pos);
            row += *in.At(pos + 1);
            pos += 2;
        } else {
            // Bytes actually holding pixels: an absolute run of 5 takes 3 bytes at 4 bits and 5
            // bytes at 8 bits.
            const std::size_t bytes = four ? (std::size_t(value) + 1) / 2 : value;
            in.Need(pos, bytes);
            for (int i = 0; i < value; ++i) {
                const Byte packed = *in.At(pos + (four ? std::size_t(i / 2) : std::size_t(i)));
                put(four ? ((i % 2 == 0) ? packed >> 4 : packed & 0x0F) : packed);
            }
            // Rounds up to an even count, so 3 bytes advance by 4 and 5 by 6. If the padding byte
            // is absent at the very end, pos passes the end by one and the next Need raises.
            pos += (bytes + 1) & ~std::size_t(1);
        }
    }
}

TPixelFormat DibPixelFormat(const TDibHeader& h)
{
    switch (h.BitCount) {
    case 1:
        return pf1bit;
    case 4:
        return pf4bit;
    case 8:
        return pf8bit;
    case 16:
        // Only these exact mask sets match a 16-bit storage format bit for bit; any other set has
        // to be scaled channel by channel.
        if (h.Masks[0] == 0x7C00 && h.Masks[1] == 0x03E0 && h.Masks[2] == 0x001F)
            return pf15bit;
        if (h.Masks[0] == 0xF800 && h.Masks[1] == 0x07E0 && h.Masks[2] == 0x001F)
            return pf16bit;
        return pf24bit; // other bit fields are widened
    case 24:
        return pf24bit;
    default:
        return pf32bit;
    }
}

// Whether the bytes after the header can hold the declared picture, asked
// before its memory is taken. A run-length pair gives at most 255 pixels (a
// delta skips as many); plain rows must all be there.
void CheckDibBitsFit(const TDibReader& in, const TDibHeader& h)
{
    // An empty picture needs no pixel bytes, so a header alone is enough.
    if (h.Width == 0 || h.Height == 0)
        return;
    if (h.Compression == BI_RLE4_ || h.Compression == BI_RLE8_) {
        // Also guarantees that BitsOffset lies inside the data, without which the subtraction
        // below would wrap.
        in.Need(h.BitsOffset, 2);
        const std::size_t pairs = (in.Size() - h.BitsOffset) / 2;
        // With 100 bytes left there are 50 pairs, which allow 12800 pixels; a declared 200 by 100
        // picture is refused before it is allocated.
        if (Int64(h.Width) * h.Height > Int64(pairs) * MaxPixelsPerRunPair)
            in.Fail();
        return;
    }
    in.Need(h.BitsOffset, std::size_t(DibStride(h.Width, h.BitCount)) * std::size_t(h.Height));
}

// Shared last stage for BMP files and packed DIBs. The header must come from ReadDibHeader; a
// caller may replace BitsOffset, since the range is checked again here.
TDibImage DecodeDibBits(const TDibReader& in, const TDibHeader& h, const char* error)
{
    CheckDibBitsFit(in, h);
    TDibImage out;
    out.PixelFormat = DibPixelFormat(h);
    out.Image = NewDibImage(h.Width, h.Height, DibStorageFormat(out.PixelFormat), error);
    out.Palette = h.Palette;
    if (out.PixelFormat == pf1bit)
        out.Image.setColorTable(QList<QRgb>(h.Palette.begin(), h.Palette.end()));
    else if (out.PixelFormat == pf4bit || out.PixelFormat == pf8bit)
        out.Image.setColorTable(QList<QRgb>(h.Palette.begin(), h.Palette.end()));
    // The image is null in this case, so there are no scan lines to write.
    if (h.Width == 0 || h.Height == 0)
        return out;
    if (h.Compression == BI_RLE4_ || h.Compression == BI_RLE8_)
        ReadRleDibBits(in, h, out);
    else
        ReadPlainDibBits(in, h, out);
    // An explicit alpha mask is taken at its word, so even a fully transparent picture stays so;
    // the scan is only for files that name no mask.
    if (out.PixelFormat == pf32bit && h.Masks[3] == 0) {
        // A plain 32-bit file keeps its fourth byte; one that is zero
        // throughout says "no alpha", and the pixels are opaque.
        bool anyAlpha = false;
        for (int y = 0; y < h.Height && !anyAlpha; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(out.Image.constScanLine(y));
            for (int x = 0; x < h.Width; ++x)
                anyAlpha = anyAlpha || qAlpha(line[x]) != 0;
        }
        if (!anyAlpha)
            for (int y = 0; y < h.Height; ++y) {
                auto* line = reinterpret_cast<QRgb*>(out.Image.scanLine(y));
                for (int x = 0; x < h.Width; ++x)
                    line[x] |= 0xFF000000u;
            }
    }
    return out;
}

// ---- 4. Writing -----------------------------------------------------------------

void PutBmpU16(std::vector<Byte>& out, Cardinal v)
{
    // The casts keep the low eight bits, giving little-endian output on any host.
    out.push_back(Byte(v));
    out.push_back(Byte(v >> 8));
}

void PutBmpU32(std::vector<Byte>& out, Cardinal v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(Byte(v >> (8 * i)));
}

} // namespace

std::ptrdiff_t DibStride(Integer width, Integer bitCount)
{
    // Rounds the row's bits up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, (120 + 31)
    // / 32 = 4 words, 16 bytes. Widening first keeps width * bitCount from overflowing Integer.
    return ((std::ptrdiff_t(width) * bitCount + 31) / 32) * 4;
}

bool IsAcceptableBitmapSize(Int64 width, Int64 height)
{
    // The sides are tested first, so the product is at most 65535 * 65535 and fits in Int64. Zero
    // sizes are accepted.
    return width >= 0 && height >= 0 && width <= MaxBitmapSide && height <= MaxBitmapSide &&
           width * height <= MaxBitmapPixels;
}

bool IsDecodableBitmapSize(Int64 width, Int64 height)
{
    // 5792 by 5792 pixels pass, 5793 by 5793 exceed 2^25 and fail.
    return IsAcceptableBitmapSize(width, height) && width * height <= MaxDecodedPixels;
}

bool IsBmpSignature(const Byte* data, std::size_t size)
{
    return size >= 2 && data[0] == 'B' && data[1] == 'M';
}

bool IsPngSignature(const Byte* data, std::size_t size)
{
    static const Byte signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return size >= 8 && std::memcmp(data, signature, 8) == 0;
}

TDibImage DecodeBmpFile(const Byte* data, std::size_t size, const char* error)
{
    const TDibReader file(data, size, error);
    // Must precede the second reader, whose size is size - 14 and would wrap for shorter input.
    file.Need(0, 14);
    if (!IsBmpSignature(data, size))
        file.Fail();
    // Counted from the start of the file, while BitsOffset counts from the header 14 bytes later.
    // A plain 24-bit file with a 40-byte header stores 54, which becomes 40.
    const Cardinal offBits = file.U32(10);
    const TDibReader dib(data + 14, size - 14, error);
    TDibHeader h = ReadDibHeader(dib, false);
    // The offset of the bits in the file header wins when it is plausible;
    // some writers leave it zero.
    if (offBits >= 14 + h.BitsOffset && offBits < size)
        h.BitsOffset = offBits - 14;
    return DecodeDibBits(dib, h, error);
}

// Passing iconMask changes how the height is read as well as asking for the mask, so it must be
// given for icon data and left out for an ordinary DIB.
TDibImage DecodePackedDib(const Byte* data, std::size_t size, const char* error, QImage* iconMask)
{
    const TDibReader dib(data, size, error);
    const TDibHeader h = ReadDibHeader(dib, iconMask != nullptr);
    TDibImage out = DecodeDibBits(dib, h, error);
    if (!iconMask)
        return out;
    // The AND mask follows the colour rows: 1 bit per pixel, bottom-up.
    const std::size_t colourBytes = std::size_t(DibStride(h.Width, h.BitCount)) * h.Height;
    const std::ptrdiff_t maskStride = DibStride(h.Width, 1);
    const std::size_t maskOffset = h.BitsOffset + colourBytes;
    *iconMask = NewDibImage(h.Width, h.Height, QImage::Format_Mono, error);
    // Index 0 is black and index 1 white, so the mask bits can be copied as they are.
    iconMask->setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    if (maskOffset + std::size_t(maskStride) * h.Height > size) {
        // Zero bits mean not transparent, so the mask hides nothing.
        iconMask->fill(0); // some 32-bit icons leave the mask out: alpha decides
        return out;
    }
    for (int row = 0; row < h.Height; ++row)
        std::memcpy(iconMask->scanLine(h.Height - 1 - row),
                    data + maskOffset + std::size_t(row) * std::size_t(maskStride),
                    std::size_t(std::min<std::ptrdiff_t>(maskStride, iconMask->bytesPerLine())));
    return out;
}

// Writes the file header, a 40-byte info header, optional masks and palette, then the rows.
// Rows.Top must point to the first byte of the top row, and Stride may be larger than a DIB row.
std::vector<Byte> EncodeBmpFile(const TDibRows& rows)
{
    const std::ptrdiff_t stride = DibStride(rows.Width, rows.BitCount);
    const bool bitfields = rows.BitCount == 16 && rows.Rgb565;
    // Four bytes for each of 2^BitCount entries: 1024 at 8 bits, which puts the pixels at 14 + 40
    // + 1024 = 1078.
    const Cardinal paletteSize =
        rows.BitCount <= 8 ? Cardinal(4u << rows.BitCount) : 0; // full tables
    const Cardinal headerBytes = 14 + 40 + (bitfields ? 12 : 0) + paletteSize;
    const Cardinal imageBytes = Cardinal(stride * rows.Height);

    std::vector<Byte> out;
    out.reserve(headerBytes + imageBytes);
    out.push_back('B');
    out.push_back('M');
    PutBmpU32(out, headerBytes + imageBytes);
    PutBmpU32(out, 0);
    PutBmpU32(out, headerBytes);
    PutBmpU32(out, 40);
    PutBmpU32(out, Cardinal(rows.Width));
    // A positive height declares bottom-up rows, which is why the loop at the end runs from the
    // last row to the first.
    PutBmpU32(out, Cardinal(rows.Height));
    PutBmpU16(out, 1);
    PutBmpU16(out, Cardinal(rows.BitCount));
    PutBmpU32(out, bitfields ? BI_BITFIELDS_ : BI_RGB_);
    PutBmpU32(out, imageBytes);
    PutBmpU32(out, 3780); // 96 pixels per inch in pixels per metre
    PutBmpU32(out, 3780);
    PutBmpU32(out, rows.BitCount <= 8 ? (1u << rows.BitCount) : 0);
    PutBmpU32(out, 0);
    if (bitfields) {
        PutBmpU32(out, 0xF800);
        PutBmpU32(out, 0x07E0);
        PutBmpU32(out, 0x001F);
    }
    if (rows.BitCount <= 8) {
        const std::size_t entries = std::size_t(1) << rows.BitCount;
        for (std::size_t i = 0; i < entries; ++i) {
            // The header promises a full table, so a short palette is filled up with black;
            // otherwise the pixel offset written above would be wrong.
            const QRgb c = i < rows.Palette.size() ? rows.Palette[i] : qRgb(0, 0, 0);
            out.push_back(Byte(qBlue(c)));
            out.push_back(Byte(qGreen(c)));
            out.push_back(Byte(qRed(c)));
            out.push_back(0);
        }
    }
    const std::size_t rowBytes = std::size_t(DibStride(rows.Width, rows.BitCount));
    for (int y = rows.Height - 1; y >= 0; --y) {
        const Byte* line = rows.Top + std::ptrdiff_t(y) * rows.Stride;
        // Copies the padding along with the pixels, so each source row must have the full padded
        // length readable, the last one included.
        out.insert(out.end(), line, line + rowBytes);
    }
    return out;
}

// ---- 5. PNG -------------------------------------------------------------------

QImage DecodePng(const Byte* data, std::size_t size, const char* error)
{
    if (!IsPngSignature(data, size) || size > std::size_t(INT32_MAX))
        throw EInvalidGraphic(error);
    // Wraps the caller's memory without copying it; this works because the buffer and reader do
    // not outlive the call.
    QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    const QSize dimensions = reader.size();
    // Qt reports the size from the PNG header, so an oversized picture is refused before its
    // pixels are decoded.
    if (!dimensions.isValid() || !IsDecodableBitmapSize(dimensions.width(), dimensions.height()))
        throw EInvalidGraphic(error);
    QImage image = reader.read();
    // A good header does not promise good data: a damaged body shows up only here, as a null
    // image.
    if (image.isNull())
        throw EInvalidGraphic(error);
    return image;
}

// Qt writes into a growing byte array, which is then copied to a vector. A failed write raises
// SInvalidBitmap, as there is no caller's text here.
std::vector<Byte> EncodePng(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        throw EInvalidGraphic(SInvalidBitmap);
    return std::vector<Byte>(bytes.begin(), bytes.end());
}
