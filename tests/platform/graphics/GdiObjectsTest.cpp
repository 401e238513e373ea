// GDI objects and DCs: selection, deletion, GetObject, SaveDC/RestoreDC,
// device capabilities, the screen DC and window surfaces.

#include "GdiTestSupport.h"

#include <QCoreApplication>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Each block makes one kind of object, reads it back through GetObject and deletes it before the
// next. A null buffer asks for the size alone, and a filled one must report the number of bytes
// written.
TEST(GdiObjects, GetObjectDescribesEachKind)
{
    HPEN pen = CreatePen(PS_DASH, 3, RGB(1, 2, 3));
    LOGPEN lp;
    EXPECT_EQ(GetObject(pen, 0, nullptr), int(sizeof(LOGPEN)));
    EXPECT_EQ(GetObject(pen, sizeof(lp), &lp), int(sizeof(lp)));
    EXPECT_EQ(lp.lopnStyle, PS_DASH);
    EXPECT_EQ(lp.lopnWidth.X, 3);
    EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
    EXPECT_EQ(GetObjectType(pen), OBJ_PEN);
    DeleteObject(pen);

    LOGBRUSH lb{BS_SOLID, RGB(9, 9, 9), 0};
    const DWORD style[] = {4, 2, 1};
    HPEN ext = ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 5, &lb, 3, style);
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(GetObjectType(ext), OBJ_EXTPEN);
    const int size = GetObject(ext, 0, nullptr);
    // EXTLOGPEN ends in a style array whose length depends on the pen, so the size has to be asked
    // for first and the buffer made to fit. The bytes are copied into typed variables rather than
    // read through a cast pointer, which avoids alignment and aliasing trouble.
    std::vector<Byte> buffer(static_cast<std::size_t>(size));
    EXPECT_EQ(GetObject(ext, size, buffer.data()), size);
    EXTLOGPEN elp;
    std::memcpy(&elp, buffer.data(), sizeof(elp));
    EXPECT_EQ(elp.elpWidth, 5u);
    EXPECT_EQ(elp.elpNumEntries, 3u);
    DWORD third = 0;
    // The entries are 4-byte DWORDs, so 8 bytes past elpStyleEntry lies the third one, style[2],
    // which is 1.
    std::memcpy(&third, buffer.data() + offsetof(EXTLOGPEN, elpStyleEntry) + 8, 4);
    EXPECT_EQ(third, 1u);
    DeleteObject(ext);

    HBRUSH hatch = CreateHatchBrush(HS_BDIAGONAL, RGB(4, 5, 6));
    LOGBRUSH back;
    EXPECT_EQ(GetObject(hatch, sizeof(back), &back), int(sizeof(back)));
    EXPECT_EQ(back.lbStyle, BS_HATCHED);
    EXPECT_EQ(back.lbHatch, ULONG_PTR(HS_BDIAGONAL));
    DeleteObject(hatch);

    LOGFONT lf;
    EXPECT_EQ(GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf), int(sizeof(lf)));
    // A negative lfHeight gives the character height instead of the cell height, so this font is
    // 11 units high without its internal leading.
    EXPECT_EQ(lf.lfHeight, -11);

    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 7, 5);
    BITMAP bm;
    EXPECT_EQ(GetObject(bitmap, sizeof(bm), &bm), int(sizeof(bm)));
    EXPECT_EQ(bm.bmWidth, 7);
    EXPECT_EQ(bm.bmHeight, 5);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    EXPECT_EQ(bm.bmBits, nullptr); // not a DIB section
    DeleteObject(bitmap);
    EXPECT_EQ(GetObject(nullptr, 0, nullptr), 0);
}

// Creation calls report bad arguments with a null handle and DeleteObject with FALSE. No call here
// yields an object, so there is nothing to clean up.
TEST(GdiObjects, InvalidArgumentsAreRefused)
{
    // The simple and extended pen styles run from 0 to 8 (PS_ALTERNATE), so 9 is the first value
    // past them.
    EXPECT_EQ(CreatePen(9, 1, 0), nullptr);
    LOGBRUSH lb{BS_SOLID, 0, 0};
    // A cosmetic pen must be one unit wide, so a width of 3 is refused.
    EXPECT_EQ(ExtCreatePen(PS_COSMETIC | PS_SOLID, 3, &lb, 0, nullptr), nullptr);
    // PS_USERSTYLE takes its dashes from the style array, so a count of 0 with no array leaves
    // nothing to draw with.
    EXPECT_EQ(ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE, 3, &lb, 0, nullptr), nullptr);
    // The hatch styles run from 0 to 5 (HS_DIAGCROSS), so 6 is the first invalid one.
    EXPECT_EQ(CreateHatchBrush(6, 0), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, -1, 5), nullptr);
    // Each side fits in an int, but the product is 2^40 pixels, or 2^42 bytes at 32 bits each. The
    // size check therefore must not be done in 32-bit arithmetic.
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 1 << 20, 1 << 20), nullptr);
    EXPECT_EQ(SelectObject(nullptr, GetStockObject(BLACK_PEN)), nullptr);
    EXPECT_FALSE(DeleteObject(nullptr));
    EXPECT_EQ(GetStockObject(42), nullptr);
}

// A pen can be deleted once neither the DC's current state nor one of its saved states holds it.
// The test passes the pen from one holder to the other and tries DeleteObject at each stage.
TEST(GdiObjects, SelectedObjectsAreNotDeleted)
{
    TBitmapDC dc(4, 4);
    HPEN pen = CreatePen(PS_SOLID, 1, BlackPixel);
    HPEN old = SelectObject(dc, pen);
    EXPECT_EQ(old, GetStockObject(BLACK_PEN));
    EXPECT_FALSE(DeleteObject(pen)); // as GDI: still selected
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
    // SaveDC holds it too.
    SaveDC(dc);
    // The current state lets go of the pen here, but the state saved just before still refers to
    // it, so the next DeleteObject has to fail as well.
    SelectObject(dc, old);
    EXPECT_FALSE(DeleteObject(pen));
    RestoreDC(dc, -1);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
    // RestoreDC made the pen current again and used up the saved state. This selection drops the
    // last hold, after which the deletion succeeds.
    SelectObject(dc, old);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH))); // stock: a no-op
    EXPECT_NE(GetStockObject(WHITE_BRUSH), nullptr);
}

// While one DC has the bitmap, selecting it into another returns null and leaves the first
// selection alone. Putting oldA back into a frees the bitmap for b.
TEST(GdiObjects, ABitmapGoesIntoOneDCAtATime)
{
    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 4, 4);
    HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
    HGDIOBJ oldA = SelectObject(a, bitmap);
    EXPECT_NE(oldA, nullptr);
    EXPECT_EQ(SelectObject(b, bitmap), nullptr);
    EXPECT_FALSE(DeleteObject(bitmap));
    SelectObject(a, oldA);
    EXPECT_NE(SelectObject(b, bitmap), nullptr);
    // No bitmap is put back into b first. DeleteDC has to release the selection itself, or the
    // DeleteObject that follows would be refused.
    DeleteDC(b); // deselects it
    EXPECT_TRUE(DeleteObject(bitmap));
    DeleteDC(a);
    // Window and screen DCs take no bitmaps.
    HDC screen = GetDC(nullptr);
    HBITMAP other = CreateCompatibleBitmap(screen, 2, 2);
    EXPECT_EQ(SelectObject(screen, other), nullptr);
    DeleteObject(other);
    ReleaseDC(nullptr, screen);
}

// SaveDC returns the new depth of the stack. RestoreDC takes a negative number relative to the top
// or a positive one as an absolute level, and drops the level it restores together with those
// above it.
TEST(GdiObjects, SaveAndRestoreDC)
{
    TBitmapDC dc(4, 4);
    EXPECT_EQ(SaveDC(dc), 1);
    SetTextColor(dc, RGB(1, 1, 1));
    SetROP2(dc, R2_XORPEN);
    SetMapMode(dc, MM_LOMETRIC);
    EXPECT_EQ(SaveDC(dc), 2);
    SetTextColor(dc, RGB(2, 2, 2));
    EXPECT_EQ(SaveDC(dc), 3);
    EXPECT_TRUE(RestoreDC(dc, -1)); // back to state 3's save: depth 2
    // The third save was made after the colour became RGB(2, 2, 2), so popping it brings back that
    // same colour.
    EXPECT_EQ(GetTextColor(dc), RGB(2, 2, 2));
    EXPECT_TRUE(RestoreDC(dc, 1)); // absolute: the first save, dropping the later ones
    // The first save was made before anything was changed, so colour, raster operation and mapping
    // mode all return to their defaults in one step.
    EXPECT_EQ(GetTextColor(dc), BlackPixel);
    EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
    EXPECT_EQ(GetMapMode(dc), MM_TEXT);
    // Restoring level 1 emptied the stack, so both the absolute and the relative form must fail.
    // The next SaveDC returns 1 again, which confirms the depth is 0.
    EXPECT_FALSE(RestoreDC(dc, 1));
    EXPECT_FALSE(RestoreDC(dc, -1));
    EXPECT_EQ(SaveDC(dc), 1);
    RestoreDC(dc, -1); // a saved state would hold the bitmap
}

// A new memory DC starts out with a monochrome bitmap, and CreateCompatibleBitmap follows the
// bitmap selected at the time. The depth the DC reports changes with each selection.
TEST(GdiObjects, MonochromeMemoryDCsMakeMonochromeBitmaps)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP mono = CreateCompatibleBitmap(dc, 8, 8);
    EXPECT_EQ(BitmapData(mono)->Image.depth(), 1);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 1);
    HBITMAP colour = CreateCompatibleBitmap(nullptr, 8, 8);
    // This is the DC's initial bitmap. It is kept for the end because the later selection of mono
    // returns colour instead.
    HGDIOBJ old = SelectObject(dc, colour);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
    // Drawing on a monochrome bitmap takes the nearest of black and white.
    SelectObject(dc, mono);
    PatBlt(dc, 0, 0, 8, 8, WHITENESS);
    SelectObject(dc, GetStockObject(DC_PEN));
    // RGB(40, 40, 40) is nearer to black than to white, so the line comes out black on the one-bit
    // surface.
    SetDCPenColor(dc, RGB(40, 40, 40));
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 8, 0);
    EXPECT_EQ(GetPixel(dc, 3, 0), BlackPixel);
    EXPECT_EQ(GetPixel(dc, 3, 1), WhitePixel);
    // Both bitmaps must be out of the DC before they are deleted, since a selected object is not
    // deleted.
    SelectObject(dc, old);
    DeleteObject(mono);
    DeleteObject(colour);
    DeleteDC(dc);
}

TEST(GdiObjects, ScreenDCAndCapabilities)
{
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
    // NUMCOLORS is -1 for a device of more than 8 bits per pixel, where the colours are no longer
    // counted.
    EXPECT_EQ(GetDeviceCaps(screen, NUMCOLORS), -1);
    EXPECT_EQ(GetDeviceCaps(screen, PLANES), 1);
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_GT(GetDeviceCaps(screen, HORZRES), 0);
    EXPECT_NE(GetDeviceCaps(screen, RASTERCAPS) & RC_STRETCHBLT, 0);
    EXPECT_EQ(GetDeviceCaps(screen, PHYSICALWIDTH), 0); // not a printer
    // Drawing on the screen DC is harmless.
    EXPECT_TRUE(Rectangle(screen, -10, -10, 3000, 3000));
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 16);
    EXPECT_EQ(GetSystemMetrics(SM_CYBORDER), 1);
    // The tests that install a provider set it back to null at their end. That keeps this
    // expectation true whatever order the tests run in.
    EXPECT_EQ(GetDC(reinterpret_cast<HWND>(0x1000)), nullptr); // no provider
}

// A window surface provider as the controls layer will give one.
class TFakeWindows : public IWindowSurfaceProvider {
public:
    // The client area starts at (10, 5) and is 20 by 20, so it fits inside these 40 by 30 pixels
    // with a margin around it. Drawing that escapes the window shows up there.
    QImage Backing{40, 30, QImage::Format_RGB32};
    QRect Released;
    QRegion Shape;
    // The surface points straight at Backing, so the fake has to outlive the DCs made from it.
    // Visible is in client coordinates: its 20 by 10 pixels are columns 10 to 29 and rows 5 to 14
    // of the image.
    bool AcquireSurface(HWND, bool, TWindowSurface& Surface) override
    {
        Surface.Image = &Backing;
        Surface.Origin = QPoint(10, 5); // the window's client area on the backing image
        Surface.Size = QSize(20, 20);
        Surface.Visible = QRegion(0, 0, 20, 10);
        return true;
    }
    void ReleaseSurface(HWND, const TWindowSurface&, const QRect& Drawn) override
    {
        Released = Drawn;
    }
    std::vector<QRect> Shown;
    void ShowSurfaceDrawing(HWND, const TWindowSurface&, const QRect& Drawn) override
    {
        Shown.push_back(Drawn);
    }
    // The region is copied, so the caller's may go away afterwards. A null one is stored as an
    // empty region.
    void SetWindowRegion(HWND, const QRegion* Region, bool) override
    {
        Shape = Region ? *Region : QRegion();
    }
    bool GetWindowRegion(HWND, QRegion& Region) override
    {
        Region = Shape;
        return true;
    }
};

// Drawing is in client coordinates, offset by Origin and clipped to Visible. The pixels checked
// lie on either side of each limit.
TEST(GdiObjects, WindowDCsDrawOnTheSuppliedSurface)
{
    TFakeWindows windows;
    windows.Backing.fill(Qt::white);
    SetWindowSurfaceProvider(&windows);
    const HWND window = reinterpret_cast<HWND>(0x1000);
    HDC dc = GetDC(window);
    ASSERT_NE(dc, nullptr);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Rectangle(dc, 0, 0, 30, 30); // larger than the visible part
    EXPECT_EQ(windows.Backing.pixel(10, 5), qRgb(0, 0, 0));
    // This is client pixel (19, 9), the last visible one. Row 15 below is client row 10, the first
    // hidden one.
    EXPECT_EQ(windows.Backing.pixel(29, 14), qRgb(0, 0, 0));
    EXPECT_EQ(windows.Backing.pixel(10, 15), qRgb(255, 255, 255)); // not visible
    EXPECT_EQ(windows.Backing.pixel(30, 5), qRgb(255, 255, 255));  // outside the window
    EXPECT_EQ(ReleaseDC(window, dc), 1);
    // The bounds handed back are those of the clipped drawing in client coordinates, not the 30 by
    // 30 that Rectangle asked for.
    EXPECT_EQ(windows.Released, QRect(0, 0, 20, 10));
    // SetWindowRgn takes ownership of the region, so it is not deleted here. A round rectangle
    // region leaves out one more column and row than its corners suggest: 21 gives bounds of 20.
    EXPECT_EQ(SetWindowRgn(window, CreateRoundRectRgn(0, 0, 21, 21, 6, 6), TRUE), 1);
    EXPECT_EQ(windows.Shape.boundingRect(), QRect(0, 0, 20, 20));
    // GetWindowRgn fills an existing region and does not create one, hence the empty rectangle to
    // start from. The rounded corners make the result COMPLEXREGION.
    HRGN back = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(window, back), COMPLEXREGION);
    DeleteObject(back);
    // The provider is a pointer to a local variable, so it must be withdrawn before windows goes
    // out of scope.
    SetWindowSurfaceProvider(nullptr);
}

// A window DC held between paints hands what it drew to the window when
// the event loop turns: the bounds of all its drawing since the last turn,
// once; a DC released before that is shown by its release alone.
TEST(GdiObjects, HeldWindowDCsShowTheirDrawingAtTheNextLoopTurn)
{
    TFakeWindows windows;
    SetWindowSurfaceProvider(&windows);
    const HWND window = reinterpret_cast<HWND>(0x1000);
    HDC held = GetDC(window);
    ASSERT_NE(held, nullptr);
    PatBlt(held, 1, 1, 2, 2, BLACKNESS);
    // XOR with the black default pen changes no pixel, yet the line still counts as drawn: the
    // bounds come from the shapes and not from a comparison of pixels.
    SetROP2(held, R2_XORPEN);
    MoveToEx(held, 4, 6, nullptr);
    LineTo(held, 9, 6);
    QCoreApplication::processEvents();
    // PatBlt covers (1, 1) to (2, 2) and the line (4, 6) to (8, 6). Their union runs from column 1
    // to 8 and row 1 to 6, which is 8 by 6.
    EXPECT_EQ(windows.Shown, (std::vector<QRect>{QRect(1, 1, 8, 6)}));
    QCoreApplication::processEvents();
    EXPECT_EQ(windows.Shown.size(), 1u) << "nothing drawn since";

    // A second DC for the same window while the first is still held. Each keeps its own drawn
    // bounds, so this one's release reports 3 by 3 alone.
    HDC brief = GetDC(window);
    PatBlt(brief, 0, 0, 3, 3, WHITENESS);
    EXPECT_EQ(ReleaseDC(window, brief), 1);
    EXPECT_EQ(windows.Released, QRect(0, 0, 3, 3));
    QCoreApplication::processEvents();
    EXPECT_EQ(windows.Shown.size(), 1u) << "shown when released";
    EXPECT_EQ(ReleaseDC(window, held), 1);
    SetWindowSurfaceProvider(nullptr);
}

// The DC paints through a painter that the caller owns. The painter has to be active before
// CreateDeviceDC and is ended after DeleteDC, before the pixels are read.
TEST(GdiObjects, DeviceDCsPaintThroughTheirPainter)
{
    QImage page(30, 20, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    QPainter painter(&page);
    TDeviceInfo info;
    info.PixelsPerInchX = info.PixelsPerInchY = 300;
    info.Technology = DT_RASPRINTER;
    info.PhysicalSize = QSize(40, 30);
    info.PhysicalOffset = QPoint(5, 5);
    HDC dc = CreateDeviceDC(&painter, page.size(), info);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 300);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 30);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 5);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Rectangle(dc, 2, 2, 10, 10);
    // R2_NOT ignores the pen colour and inverts what is there. The line crosses row 5 from column
    // 0 to 19, over the black box and the white page beside it.
    SetROP2(dc, R2_NOT);
    MoveToEx(dc, 0, 5, nullptr);
    LineTo(dc, 20, 5);
    const RECT r{12, 2, 20, 10};
    // FillRect does not follow the R2_NOT still set: the area becomes plain gray, including the
    // part of row 5 the line had just inverted.
    FillRect(dc, &r, HBRUSH(GetStockObject(GRAY_BRUSH)));
    // Inverts columns 12 to 15 and rows 2 to 5 of the gray area, where 255 - 128 gives 127.
    PatBlt(dc, 12, 2, 4, 4, DSTINVERT);
    DeleteDC(dc);
    painter.end();
    EXPECT_EQ(page.pixel(2, 2), qRgb(0, 0, 0));
    EXPECT_EQ(page.pixel(5, 5), qRgb(255, 255, 255)); // black inverted by R2_NOT
    EXPECT_EQ(page.pixel(11, 5), qRgb(0, 0, 0));      // white inverted
    EXPECT_EQ(page.pixel(10, 8), qRgb(255, 255, 255));
    EXPECT_EQ(page.pixel(18, 8), qRgb(128, 128, 128));
    EXPECT_EQ(page.pixel(13, 3), qRgb(127, 127, 127)); // gray inverted
}

TEST(GdiObjects, PainterOnAMonochromeSurfaceGoesThroughALayer)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP mono = CreateCompatibleBitmap(dc, 10, 10);
    HGDIOBJ old = SelectObject(dc, mono);
    PatBlt(dc, 0, 0, 10, 10, WHITENESS);
    {
        // The inner scope destroys p before GetPixel reads the bitmap, so drawing that waits in
        // the layer until the painter ends has arrived by then.
        TDCPainter p(dc, QRect(0, 0, 10, 10));
        ASSERT_TRUE(p.IsActive());
        p->fillRect(QRect(2, 2, 3, 3), Qt::black);
    }
    EXPECT_EQ(GetPixel(dc, 3, 3), BlackPixel);
    EXPECT_EQ(GetPixel(dc, 6, 6), WhitePixel);
    SelectObject(dc, old);
    DeleteObject(mono);
    DeleteDC(dc);
}

// Rectangles are half open: left and top belong to them, right and bottom do not. So (0, 9) is in
// a while (10, 0) is not.
TEST(GdiObjects, RectangleHelpers)
{
    RECT a{0, 0, 10, 10}, b{5, 5, 20, 20}, r;
    EXPECT_TRUE(IntersectRect(&r, &a, &b));
    EXPECT_EQ(r, (TRect{5, 5, 10, 10}));
    EXPECT_TRUE(UnionRect(&r, &a, &b));
    EXPECT_EQ(r, (TRect{0, 0, 20, 20}));
    const RECT apart{30, 30, 40, 40};
    EXPECT_FALSE(IntersectRect(&r, &a, &apart));
    EXPECT_TRUE(IsRectEmpty(&r));
    EXPECT_TRUE(PtInRect(&a, {0, 9}));
    EXPECT_FALSE(PtInRect(&a, {10, 0}));
    InflateRect(&a, 2, 1);
    EXPECT_EQ(a, (TRect{-2, -1, 12, 11}));
    OffsetRect(&a, 2, 1);
    EXPECT_EQ(a, (TRect{0, 0, 14, 12}));
    // SubtractRect can cut only where the rest is still a rectangle. This one spans the full
    // height of a, so columns 7 to 13 remain.
    const RECT left{0, 0, 7, 12};
    EXPECT_TRUE(SubtractRect(&r, &a, &left));
    EXPECT_EQ(r, (TRect{7, 0, 14, 12}));
}

} // namespace

namespace {

// The image is replaced behind the DC's back, without a new SelectObject. Bounds remembered from
// the 4 by 4 bitmap would let the fill reach 16 pixels instead of 200.
TEST(GdiObjects, ABitmapResizedWhileSelectedDrawsAtItsNewSize)
{
    TBitmapDC dc(4, 4);
    dc.Image() = QImage(20, 10, QImage::Format_RGB32);
    dc.Image().fill(Qt::white);
    const RECT r{0, 0, 20, 10};
    FillRect(dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(dc.Count(BlackPixel), 200);
    RECT box;
    GetClipBox(dc, &box);
    EXPECT_EQ(box, (TRect{0, 0, 20, 10}));
}

} // namespace
