/*
 * Turns icon data into one 32-bit ARGB image and back, and draws it. Files, streams and resources
 * all end in LoadFromBytes, which picks a directory entry or takes a bare PNG, has DecodeIconEntry
 * decode it, and replaces FImage only once the result is known to be usable. Bitmaps come in
 * through AssignFromBitmap instead. FImage is the one state that matters: while it is null the
 * icon is empty, its size is the requested one, and drawing does nothing. Each replacement of the
 * image is followed by Changed.
 */
#include "platform/graphics/Icon.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/BitmapCodec_p.h"
#include "platform/graphics/DeviceContext_p.h"
#include "platform/graphics/GraphicsConsts.h"
#include "platform/graphics/GraphicsImages_p.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/Streams.h"

#include <cstdlib>
#include <cstring>

struct TIconImage {
    QImage Image; // Format_ARGB32, not premultiplied
};

namespace {

// Assembles the value from single bytes, so neither the alignment of the data nor the byte order
// of the host matters. The caller must have checked that the bytes exist.
Word IconU16(const Byte* p)
{
    return Word(p[0] | (p[1] << 8));
}
Cardinal IconU32(const Byte* p)
{
    return Cardinal(p[0]) | (Cardinal(p[1]) << 8) | (Cardinal(p[2]) << 16) | (Cardinal(p[3]) << 24);
}

void PutIconU16(std::vector<Byte>& out, Cardinal v)
{
    out.push_back(Byte(v));
    out.push_back(Byte(v >> 8));
}

void PutIconU32(std::vector<Byte>& out, Cardinal v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(Byte(v >> (8 * i)));
}

// One entry's image: a PNG or a DIB with its AND mask.
QImage DecodeIconEntry(const Byte* data, std::size_t size)
{
    if (IsPngSignature(data, size))
        return DecodePng(data, size, SInvalidIcon).convertToFormat(QImage::Format_ARGB32);
    // The mask is needed for depths without alpha. A 32-bit DIB brings its own alpha, and its mask
    // is not consulted.
    QImage mask;
    TDibImage dib = DecodePackedDib(data, size, SInvalidIcon, &mask);
    const bool ownAlpha = dib.PixelFormat == pf32bit;
    QImage image;
    if (ownAlpha) {
        image = std::move(dib.Image);
        // Relabels the pixels without converting them, so the alpha bytes stay as they were
        // decoded.
        image.reinterpretAsFormat(QImage::Format_ARGB32);
    } else {
        image = dib.Image.convertToFormat(QImage::Format_ARGB32);
    }
    if (!ownAlpha && !mask.isNull()) {
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (mask.pixelIndex(x, y))
                    line[x] = 0;
        }
    }
    return image;
}

} // namespace

// Constructor and destructor are defined here because the unique_ptr member needs the complete
// TIconImage to delete it, and the header only declares that type.
TIcon::TIcon() = default;
TIcon::~TIcon() = default;

bool TIcon::GetEmpty() const
{
    return !FImage;
}

Integer TIcon::GetWidth() const
{
    return FImage ? FImage->Image.width() : FRequestedSize.cx;
}

Integer TIcon::GetHeight() const
{
    return FImage ? FImage->Image.height() : FRequestedSize.cy;
}

// The requested size can change only while there is no image; it is what GetWidth and GetHeight
// report until one is loaded.
void TIcon::SetWidth(Integer Value)
{
    if (FImage)
        throw EInvalidGraphicOperation(SChangeIconSize);
    FRequestedSize.cx = Value;
}

void TIcon::SetHeight(Integer Value)
{
    if (FImage)
        throw EInvalidGraphicOperation(SChangeIconSize);
    FRequestedSize.cy = Value;
}

// A nil source empties the icon, an icon is copied with its requested size, and a bitmap goes
// through AssignFromBitmap with its transparent colour as key if it is transparent. Other sources
// are left to the base class.
void TIcon::Assign(TPersistent* Source)
{
    if (Source == this)
        return;
    if (!Source) {
        FImage.reset();
        Changed(this);
        return;
    }
    if (auto* icon = dynamic_cast<TIcon*>(Source)) {
        FImage = icon->FImage ? std::make_unique<TIconImage>(*icon->FImage) : nullptr;
        FRequestedSize = icon->FRequestedSize;
        Changed(this);
        return;
    }
    if (auto* bitmap = dynamic_cast<TBitmap*>(Source)) {
        AssignFromBitmap(bitmap, bitmap->GetTransparent() ? bitmap->GetTransparentColor() : clNone);
        return;
    }
    inherited::Assign(Source);
}

// Throws before FImage is touched when the data does not pass, so a failed load leaves the
// previous icon in place.
void TIcon::LoadFromBytes(const Byte* Data, std::size_t Size)
{
    QImage image;
    if (IsPngSignature(Data, Size)) {
        image = DecodeIconEntry(Data, Size);
    } else {
        if (Size < 6 || IconU16(Data) != 0 || (IconU16(Data + 2) != 1 && IconU16(Data + 2) != 2))
            throw EInvalidGraphic(SInvalidIcon);
        const Word count = IconU16(Data + 4);
        // The whole directory must fit before an entry is read: 3 entries need 6 + 3 * 16 = 54
        // bytes.
        if (count == 0 || 6 + std::size_t(count) * 16 > Size)
            throw EInvalidGraphic(SInvalidIcon);
        // The entry nearest 32x32, then the one with the most colours.
        int best = -1;
        int bestDistance = 0;
        int bestBits = 0;
        for (int i = 0; i < count; ++i) {
            const Byte* e = Data + 6 + 16 * i;
            // The width is stored in one byte, so 256 is written as 0.
            const int w = e[0] ? e[0] : 256;
            const int bits = IconU16(e + 6);
            const int distance = std::abs(w - 32);
            // Only the width is compared. Among 16, 32 and 48 pixels the distances are 16, 0 and
            // 16, so 32 wins. With just 16 and 48 the distances tie and the larger bit count
            // decides; if that ties too, the earlier entry stays.
            if (best < 0 || distance < bestDistance ||
                (distance == bestDistance && bits > bestBits)) {
                best = i;
                bestDistance = distance;
                bestBits = bits;
            }
        }
        const Byte* e = Data + 6 + 16 * best;
        const Cardinal bytes = IconU32(e + 8);
        const Cardinal offset = IconU32(e + 12);
        // The offset is tested first so that the subtraction cannot wrap. Adding the two 32-bit
        // values instead could overflow and let a huge length pass.
        if (offset > Size || bytes > Size - offset)
            throw EInvalidGraphic(SInvalidIcon);
        image = DecodeIconEntry(Data + offset, bytes);
    }
    if (image.isNull() || image.width() == 0 || image.height() == 0)
        throw EInvalidGraphic(SInvalidIcon);
    FImage = std::make_unique<TIconImage>();
    FImage->Image = std::move(image);
    Changed(this);
}

void TIcon::LoadFromStream(TStream* Stream)
{
    const std::vector<Byte> bytes = ReadStreamRest(Stream, SInvalidIcon);
    LoadFromBytes(bytes.data(), bytes.size());
}

// Builds the complete file in memory and writes it with one call. Saving an empty icon throws.
void TIcon::SaveToStream(TStream* Stream)
{
    if (!FImage)
        throw EInvalidGraphicOperation(SInvalidIcon);
    const QImage& image = FImage->Image;
    const int w = image.width();
    const int h = image.height();
    const std::ptrdiff_t maskStride = DibStride(w, 1);
    // Header, colour rows and mask rows together. For 32x32 that is 40 + 4096 + 4 * 32 = 4264
    // bytes.
    const Cardinal imageBytes = Cardinal(40 + 4 * w * h + maskStride * h);
    std::vector<Byte> out;
    PutIconU16(out, 0);
    PutIconU16(out, 1);
    PutIconU16(out, 1);
    out.push_back(Byte(w >= 256 ? 0 : w));
    out.push_back(Byte(h >= 256 ? 0 : h));
    out.push_back(0);
    out.push_back(0);
    PutIconU16(out, 1);
    PutIconU16(out, 32);
    PutIconU32(out, imageBytes);
    // The image starts right after the 6-byte file header and the single 16-byte directory entry.
    PutIconU32(out, 22);
    PutIconU32(out, 40);
    PutIconU32(out, Cardinal(w));
    // The DIB header of an icon counts the colour rows and the mask rows together, hence twice the
    // height.
    PutIconU32(out, Cardinal(2 * h));
    PutIconU16(out, 1);
    PutIconU16(out, 32);
    for (int i = 0; i < 6; ++i)
        PutIconU32(out, 0);
    // DIB rows run from the bottom up, with the bytes of a pixel in the order blue, green, red,
    // alpha.
    for (int y = h - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            out.push_back(Byte(qBlue(line[x])));
            out.push_back(Byte(qGreen(line[x])));
            out.push_back(Byte(qRed(line[x])));
            out.push_back(Byte(qAlpha(line[x])));
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        std::vector<Byte> row(std::size_t(maskStride), 0);
        // Only fully transparent pixels get a mask bit, leftmost pixel in the highest bit: x = 10
        // sets 0x20 in byte 1. Partly transparent pixels stay unmasked and rely on their alpha.
        for (int x = 0; x < w; ++x)
            if (qAlpha(line[x]) == 0)
                row[std::size_t(x / 8)] |= Byte(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    Stream->WriteBuffer(out.data(), Integer(out.size()));
}

void TIcon::LoadFromResourceName(HINSTANCE, const String& ResName)
{
    const TResourceEntry* entry = FindResourceEntry(ResName, RT_ICON);
    if (!entry)
        entry = FindResourceEntry(ResName, RT_RCDATA);
    if (!entry)
        throw EResNotFound(Format(SResNotFound, {ResName}));
    LoadFromBytes(entry->Data, entry->Size);
}

void TIcon::AssignToBitmap(TBitmap* Bitmap) const
{
    Bitmap->SetPixelFormat(pf32bit);
    // An empty icon still reports its requested size, so zero is passed explicitly to get an empty
    // bitmap.
    Bitmap->SetSize(GetEmpty() ? 0 : GetWidth(), GetEmpty() ? 0 : GetHeight());
    if (!FImage)
        return;
    // Copies whole rows of 4 bytes a pixel, which is why the bitmap is made pf32bit first.
    for (int y = 0; y < FImage->Image.height(); ++y)
        std::memcpy(Bitmap->GetScanLine(y), FImage->Image.constScanLine(y),
                    std::size_t(4 * FImage->Image.width()));
    Bitmap->SetModified(true);
}

void TIcon::AssignFromBitmap(TBitmap* Bitmap, TColor TransparentColor)
{
    if (!Bitmap || Bitmap->GetEmpty()) {
        FImage.reset();
        Changed(this);
        return;
    }
    QImage image = GrabDCImage(Bitmap->GetCanvas()->GetHandle(),
                               Rect(0, 0, Bitmap->GetWidth(), Bitmap->GetHeight()));
    if (TransparentColor != clNone) {
        const COLORREF key = ColorToRGB(TransparentColor);
        const QRgb keyRgb = qRgb(GetRValue(key), GetGValue(key), GetBValue(key));
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            // Alpha is forced to opaque for the comparison only, so a pixel matches the key by its
            // colour alone. A match becomes 0, which clears its colour along with its alpha.
            for (int x = 0; x < image.width(); ++x)
                if ((line[x] | 0xFF000000u) == keyRgb)
                    line[x] = 0;
        }
    }
    FImage = std::make_unique<TIconImage>();
    FImage->Image = std::move(image);
    Changed(this);
}

void TIcon::Draw(TCanvas* ACanvas, const TRect& Rect)
{
    if (FImage)
        AlphaDrawImage(ACanvas->GetHandle(), Rect, FImage->Image);
}
