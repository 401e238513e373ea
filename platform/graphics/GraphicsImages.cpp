/*
 * Moves pixels between QImage and device contexts by way of a temporary bitmap selected into a
 * memory DC, and loads what is left of a stream into a byte vector. Both drawing helpers free what
 * they create before returning, in the order deselect, delete the DC, delete the bitmap.
 */
#include "platform/graphics/GraphicsImages_p.h"

#include "platform/graphics/DeviceContext_p.h"
#include "platform/graphics/GraphicsConsts.h"
#include "platform/rtl/Streams.h"

void AlphaDrawImage(HDC Dest, const TRect& Rect, const QImage& Image, Byte ConstantAlpha)
{
    if (Image.isNull() || !Dest)
        return;
    // AlphaBlend takes premultiplied pixels in the B G R A byte order.
    QImage premultiplied = Image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Only the format label changes, not the bytes; converting instead would divide the alpha back
    // out of the colours.
    premultiplied.reinterpretAsFormat(QImage::Format_ARGB32);
    // Read the size now, because the image is moved into the bitmap below.
    const int w = premultiplied.width();
    const int h = premultiplied.height();
    HBITMAP bitmap = CreateBitmapFromImage(std::move(premultiplied), true);
    HDC source = CreateCompatibleDC(nullptr);
    HBITMAP old = SelectObject(source, bitmap);
    BLENDFUNCTION blend;
    blend.BlendOp = AC_SRC_OVER;
    blend.SourceConstantAlpha = ConstantAlpha;
    blend.AlphaFormat = AC_SRC_ALPHA;
    AlphaBlend(Dest, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), source, 0, 0, w, h, blend);
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(bitmap);
}

QImage GrabDCImage(HDC Source, const TRect& Rect)
{
    const int w = std::max(Rect.Width(), 0);
    const int h = std::max(Rect.Height(), 0);
    QImage image(w, h, QImage::Format_RGB32);
    // Pixels that BitBlt does not write stay white.
    image.fill(QColor(255, 255, 255));
    if (w == 0 || h == 0)
        return image.convertToFormat(QImage::Format_ARGB32);
    HBITMAP bitmap = CreateBitmapFromImage(std::move(image), false);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP old = SelectObject(dc, bitmap);
    BitBlt(dc, 0, 0, w, h, Source, Rect.Left, Rect.Top, SRCCOPY);
    SelectObject(dc, old);
    DeleteDC(dc);
    QImage result = BitmapData(bitmap)->Image.convertToFormat(QImage::Format_ARGB32);
    DeleteObject(bitmap);
    return result;
}

std::vector<Byte> ReadStreamRest(TStream* Stream, const char* Error)
{
    constexpr Int64 MaxGraphicBytes = Int64(1) << 30;
    const Int64 count = Stream->GetSize() - Stream->GetPosition();
    // A position past the end gives a negative count. The upper limit also keeps the casts to
    // Integer below in range.
    if (count < 0 || count > MaxGraphicBytes)
        throw EInvalidGraphic(Error);
    std::vector<Byte> bytes(static_cast<std::size_t>(count));
    if (count > 0 && Stream->Read(bytes.data(), Integer(count)) != Integer(count))
        throw EInvalidGraphic(Error);
    return bytes;
}
