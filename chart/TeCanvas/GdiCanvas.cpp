/*
 * Draws 2D shapes on the platform canvas's device context and manages the off-screen bitmap that a
 * paint can go into. InitWindow opens a paint: it takes over the view settings and points FCanvas
 * at the bitmap or straight at the destination. ShowImage closes it by copying the bitmap out and
 * moving FCanvas to the default canvas. Shapes get their context from ToolsDC, which selects the
 * tools first, while plain state calls use the bare handle. FImageDirty tells ReDrawBitmap whether
 * the last image may be copied again in place of a new paint.
 */
#include "chart/TeCanvas/GdiCanvas.h"

#include "chart/TeCanvas/Geometry.h"
#include "chart/TeCanvas/View3D.h"

#include <cmath>

TTeeCanvas3D::TTeeCanvas3D()
{
    // Holds until an InitWindow that is given options replaces it.
    FFontZoom = 100.0;
}

TTeeCanvas3D::~TTeeCanvas3D()
{
    DeleteBitmap();
}

// ---- The device context ------------------------------------------------------------------

HDC TTeeCanvas3D::ToolsDC(bool Font)
{
    TCanvasState needed{csHandleValid, csPenValid, csBrushValid};
    if (Font)
        needed.Include(csFontValid);
    // Only tools not yet selected cost a save and restore; with none missing, the context's
    // colours are not touched.
    const TCanvasState missing = needed - FCanvas->GetState();
    if (missing.Empty())
        return FCanvas->GetHandle();
    const HDC dc = FCanvas->GetHandle();
    // The platform canvas sets these when it selects a brush or a font.
    const COLORREF backColor = GetBkColor(dc);
    const int backMode = GetBkMode(dc);
    const COLORREF textColor = GetTextColor(dc);
    FCanvas->RequiredState(needed);
    // Put back after RequiredState, so that selecting a tool does not undo an earlier SetBackColor
    // or SetBackMode.
    SetBkColor(dc, backColor);
    SetBkMode(dc, backMode);
    SetTextColor(dc, textColor);
    return dc;
}

HDC TTeeCanvas3D::GetHandle()
{
    return ToolsDC(true);
}

// ---- Device state ------------------------------------------------------------------------------

TColor TTeeCanvas3D::GetBackColor()
{
    // A system colour given to SetBackColor reads back as its plain RGB value, because ColorToRGB
    // resolved it on the way in.
    return static_cast<TColor>(GetBkColor(FCanvas->GetHandle()));
}

void TTeeCanvas3D::SetBackColor(TColor Color)
{
    SetBkColor(FCanvas->GetHandle(), ColorToRGB(Color));
}

TCanvasBackMode TTeeCanvas3D::GetBackMode()
{
    // The casts here and in SetBackMode need the enumeration's values to equal the Windows
    // background mode constants.
    return static_cast<TCanvasBackMode>(GetBkMode(FCanvas->GetHandle()));
}

void TTeeCanvas3D::SetBackMode(TCanvasBackMode Mode)
{
    SetBkMode(FCanvas->GetHandle(), static_cast<int>(Mode));
}

Integer TTeeCanvas3D::GetTextAlign()
{
    return static_cast<Integer>(::GetTextAlign(FCanvas->GetHandle()));
}

void TTeeCanvas3D::SetTextAlign(Integer Align)
{
    ::SetTextAlign(FCanvas->GetHandle(), static_cast<UINT>(Align));
}

TColor TTeeCanvas3D::GetPixel(Integer X, Integer Y)
{
    return FCanvas->GetPixel(X, Y);
}

void TTeeCanvas3D::SetPixel(Integer X, Integer Y, TColor Color)
{
    ::SetPixel(FCanvas->GetHandle(), X, Y, ColorToRGB(Color));
}

TColor TTeeCanvas3D::GetPixel3D(Integer X, Integer Y, Integer Z)
{
    // Projects X and Y in place, so the lines below work in screen coordinates.
    Calc3DPos(X, Y, Z);
    return GetPixel(X, Y);
}

void TTeeCanvas3D::SetPixel3D(Integer X, Integer Y, Integer Z, TColor Color)
{
    Calc3DPos(X, Y, Z);
    if (FPen->GetWidth() == 1) {
        SetPixel(X, Y, Color);
        return;
    }
    const HDC dc = ToolsDC(false);
    // The line ends where it starts, so the mark takes the pen's width and colour; Color has no
    // effect on this path.
    MoveToEx(dc, X, Y, nullptr);
    ::LineTo(dc, X, Y);
}

void TTeeCanvas3D::SetMonochrome(bool Value)
{
    if (FIsMonochrome == Value)
        return;
    FIsMonochrome = Value;
    // Set before Repaint, so that a paint it causes cannot reuse the image in the old colours.
    FImageDirty = true;
    if (FView3DOptions)
        FView3DOptions->Repaint();
}

void TTeeCanvas3D::SetUseBuffer(bool Value)
{
    if (FUseBuffer == Value)
        return;
    FUseBuffer = Value;
    // With no bitmap there is nothing to switch; InitWindow creates one at the next buffered
    // paint.
    if (!FBufferBitmap)
        return;
    if (!Value) {
        if (FKeepBuffer)
            return;
        // If FCanvas was the bitmap's canvas it is null after this, and drawing needs a new
        // SetCanvas first.
        DeleteBitmap();
        FImageDirty = true;
    } else {
        // A bitmap that was kept while buffering was off becomes the drawing target again.
        SetCanvas(FBufferBitmap->GetCanvas());
    }
}

// ---- 2D primitives ------------------------------------------------------------------------------

void TTeeCanvas3D::MoveTo(Integer X, Integer Y)
{
    // Moving the pen position needs no tools, so the bare handle is enough.
    MoveToEx(FCanvas->GetHandle(), X, Y, nullptr);
}

void TTeeCanvas3D::LineTo(Integer X, Integer Y)
{
    ::LineTo(ToolsDC(false), X, Y);
}

void TTeeCanvas3D::Rectangle(Integer X0, Integer Y0, Integer X1, Integer Y1)
{
    ::Rectangle(ToolsDC(false), X0, Y0, X1, Y1);
}

void TTeeCanvas3D::RoundRect(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3)
{
    ::RoundRect(ToolsDC(false), X1, Y1, X2, Y2, X3, Y3);
}

void TTeeCanvas3D::Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2)
{
    ::Ellipse(ToolsDC(false), X1, Y1, X2, Y2);
}

void TTeeCanvas3D::Arc(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3,
                       Integer X4, Integer Y4)
{
    ::Arc(ToolsDC(false), X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}

void TTeeCanvas3D::Pie(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3,
                       Integer X4, Integer Y4)
{
    ::Pie(ToolsDC(false), X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}

void TTeeCanvas3D::Polyline(const TPoint* Points, Integer High)
{
    // High is the index of the last point: 3 means four points, and -1 is an empty array.
    if (High < 0)
        return;
    ::Polyline(ToolsDC(false), Points, High + 1);
}

void TTeeCanvas3D::Polygon(const TPoint* Points, Integer High)
{
    if (High < 0)
        return;
    ::Polygon(ToolsDC(false), Points, High + 1);
}

void TTeeCanvas3D::PolygonFour()
{
    Polygon(FQuad.data(), 3);
}

void TTeeCanvas3D::FillRect(const TRect& Rect)
{
    // The Windows fill leaves out the right column and bottom row: a rectangle from 0 to 10 paints
    // pixels 0 to 9.
    const HDC dc = ToolsDC(false);
    ::FillRect(dc, &Rect, FBrush->GetHandle());
}

void TTeeCanvas3D::EraseBackground(const TRect& Rect)
{
    // Erases with the current brush, not with the back colour.
    FillRect(Rect);
}

void TTeeCanvas3D::Draw(Integer X, Integer Y, TGraphic* Graphic)
{
    if (!Graphic || Graphic->GetEmpty())
        return;
    FCanvas->Draw(X, Y, Graphic);
}

void TTeeCanvas3D::StretchDraw(const TRect& Rect, TGraphic* Graphic)
{
    if (!Graphic)
        return;
    FCanvas->StretchDraw(Rect, Graphic);
}

// ---- Buffering
// -------------------------------------------------------------------------------------

TRect TTeeCanvas3D::InitWindow(TCanvas* DestCanvas, TView3DOptions* Options, TColor, bool Is3D,
                               const TRect& Rect)
{
    // The projection part: the mode, the angles and the zoom of this paint.
    FChartBounds = Rect;
    // The pointer is kept after the paint, and SetMonochrome calls through it, so the options must
    // outlive their use here.
    FView3DOptions = Options;
    if (Options)
        FFontZoom = Options->GetFontZoom();
    FDraw3D = Is3D;
    // Reset at each paint, so that an orthogonal or zoomed view does not carry over into one
    // without options.
    FOrthogonalView = false;
    FZoomScale = 1.0;
    if (Is3D) {
        if (Options) {
            FOrthogonalView = Options->GetOrthogonal();
            if (FOrthogonalView) {
                Integer angle = Options->GetOrthoAngle();
                // Angles above 90 lean the depth to the other side: 135 becomes direction -1 with
                // an angle of 45.
                if (angle > 90) {
                    FObliqueDX = -1;
                    angle = 180 - angle;
                } else {
                    FObliqueDX = 1;
                }
                const double radians = angle * TeePiStep;
                // The tangent of the angle, about 1 for 45. Near 90 the cosine approaches zero, so
                // a slope of 1 stands in for a huge quotient.
                FObliqueDY = std::cos(radians) < 0.01 ? 1.0 : std::sin(radians) / std::cos(radians);
            }
            FZoomScale = Options->GetZoom() * 0.01;
            FZoomFonts = Options->GetZoomText();
        }
        CalcTrigValues();
    }

    // The buffering part.
    if (!FUseBuffer) {
        SetCanvas(DestCanvas);
        return Rect;
    }
    const Integer width = Rect.Right - Rect.Left;
    const Integer height = Rect.Bottom - Rect.Top;
    if (!FBufferBitmap) {
        FBufferBitmap = std::make_unique<TBitmap>();
        FBufferBitmap->SetIgnorePalette(true);
        // Blending and the picture filters work on 24-bit rows; made so from
        // the start, blending need not convert it (and lose its device context).
        FBufferBitmap->SetPixelFormat(pf24bit);
    }
    // The extra pixel lets coordinates equal to width and height land inside the bitmap: a 400 by
    // 300 area gets 401 by 301.
    TeeSetBitmapSize(FBufferBitmap.get(), width + 1, height + 1);
    TCanvas* bitmapCanvas = FBufferBitmap->GetCanvas();
    // With empty handlers, drawing on this canvas notifies nobody.
    bitmapCanvas->OnChange = TNotifyEvent();
    bitmapCanvas->OnChanging = TNotifyEvent();
    SetCanvas(bitmapCanvas);
    // Buffered drawing starts at the origin: (10, 20, 110, 70) is answered as (0, 0, 100, 50), and
    // ShowImage adds the corner back when it copies.
    return TRect{0, 0, width, height};
}

void TTeeCanvas3D::ShowImage(TCanvas* DestCanvas, TCanvas* DefaultCanvas, const TRect& Rect)
{
    if (FUseBuffer && FBufferBitmap) {
        TransferBitmap(Rect.Left, Rect.Top, DestCanvas);
        // Cleared only once a finished image has been copied; an unbuffered paint leaves the flag
        // as it was.
        FImageDirty = false;
    }
    SetCanvas(DefaultCanvas);
}

void TTeeCanvas3D::TransferBitmap(Integer X, Integer Y, TCanvas* Destination)
{
    // Copies the extra row and column too. The bitmap must exist; ShowImage and ReDrawBitmap check
    // that before calling.
    BitBlt(Destination->GetHandle(), X, Y, FBufferBitmap->GetWidth(), FBufferBitmap->GetHeight(),
           FBufferBitmap->GetCanvas()->GetHandle(), 0, 0, SRCCOPY);
}

bool TTeeCanvas3D::ReDrawBitmap()
{
    if (FImageDirty || !FBufferBitmap)
        return false;
    // Relies on ShowImage having moved FCanvas off the bitmap, since FCanvas is the destination
    // here.
    TransferBitmap(0, 0, FCanvas);
    return true;
}

void TTeeCanvas3D::DeleteBitmap()
{
    if (!FBufferBitmap)
        return;
    // Drawing must not go on into a freed bitmap: drop the target with it.
    if (FCanvas == FBufferBitmap->GetCanvas()) {
        FCanvas = nullptr;
        FPen = nullptr;
        FBrush = nullptr;
        FFont = nullptr;
    }
    FBufferBitmap.reset();
}
