#pragma once
// The device-context API: GDI's names, values and pixel rules, drawn on our
// own surfaces (see DeviceContext_p.h). One header, as the libraries call it.
//
// Index
//   1. Scalar types and handles (GdiTypes.h)
//   2. Records: LOGPEN, LOGBRUSH, LOGFONT, TEXTMETRIC, BITMAP ... (GdiTypes.h)
//   3. Constants (GdiConsts.h)
//   4. Rectangles
//   5. Objects, stock objects, DCs and bitmaps
//   6. Pens, brushes, drawing, raster operations, blits
//   7. Text (implemented in GdiText*.cpp) and themed pieces (GdiThemed*.cpp)
//   8. Regions and clipping, paths
//   9. Coordinates, device capabilities, system metrics
//
// Strings are UTF-8 (`const char*` with a length in bytes, or -1 for a
// zero-terminated string); the W forms take UTF-16 with a length in
// characters. LOGFONT::lfFaceName is a UTF-8 char array of LF_FACESIZE bytes.

#include "platform/graphics/Colors.h"
#include "platform/graphics/GdiConsts.h"
#include "platform/graphics/GdiTypes.h"
#include "platform/rtl/System.h"

#include <cstdint>

// ---------------------------------------------------------------------------
// 4. Rectangles (right and bottom exclusive)

BOOL SetRect(RECT* Rect, int Left, int Top, int Right, int Bottom);
BOOL SetRectEmpty(RECT* Rect);
BOOL CopyRect(RECT* Dest, const RECT* Source);
BOOL IsRectEmpty(const RECT* Rect);
BOOL EqualRect(const RECT* A, const RECT* B);
BOOL PtInRect(const RECT* Rect, POINT P);
BOOL OffsetRect(RECT* Rect, int DX, int DY);
BOOL InflateRect(RECT* Rect, int DX, int DY);
BOOL IntersectRect(RECT* Dest, const RECT* A, const RECT* B); // FALSE and empty when apart
BOOL UnionRect(RECT* Dest, const RECT* A, const RECT* B);
BOOL SubtractRect(RECT* Dest, const RECT* A, const RECT* B);

// ---------------------------------------------------------------------------
// 5. Objects, stock objects, DCs and bitmaps

HGDIOBJ GetStockObject(int Index);
// FALSE for an object still selected into a DC (or held by SaveDC), as GDI;
// deleting a stock object does nothing and answers TRUE.
BOOL DeleteObject(HGDIOBJ Object);
HGDIOBJ SelectObject(HDC DC, HGDIOBJ Object); // nullptr on failure
HPEN SelectObject(HDC DC, HPEN Pen);
HBRUSH SelectObject(HDC DC, HBRUSH Brush);
HFONT SelectObject(HDC DC, HFONT Font);
HBITMAP SelectObject(HDC DC, HBITMAP Bitmap); // memory DCs only
int SelectObject(HDC DC, HRGN Region);        // as SelectClipRgn; the region type
// Copies LOGPEN/EXTLOGPEN, LOGBRUSH, LOGFONT, BITMAP or DIBSECTION; with a
// null Buffer the size needed. 0 on failure.
int GetObject(HGDIOBJ Object, int BufferSize, void* Buffer);
DWORD GetObjectType(HGDIOBJ Object);
HGDIOBJ GetCurrentObject(HDC DC, UINT ObjectType);
COLORREF SetDCBrushColor(HDC DC, COLORREF Color); // the previous colour
COLORREF GetDCBrushColor(HDC DC);
COLORREF SetDCPenColor(HDC DC, COLORREF Color);
COLORREF GetDCPenColor(HDC DC);
int SaveDC(HDC DC);                  // the new depth, 0 on failure
BOOL RestoreDC(HDC DC, int SavedDC); // a depth, or -1 for the last one

// A memory DC with a 1x1 monochrome bitmap selected; DC may be nullptr (screen).
HDC CreateCompatibleDC(HDC DC);
BOOL DeleteDC(HDC DC);
HBITMAP CreateCompatibleBitmap(HDC DC, int Width, int Height); // the DC's format
// Planes must be 1; BitCount 1, 24 or 32; Bits (rows top-down, 16-bit aligned
// as GDI's bitmaps) may be nullptr.
HBITMAP CreateBitmap(int Width, int Height, UINT Planes, UINT BitCount, const void* Bits);
// A bitmap whose pixels the caller reaches through *Bits. Rows lie top row
// first whatever the sign of biHeight (our surfaces are top-down), each row
// padded to 4 bytes as in a DIB; 24-bit pixels are B, G, R bytes, 32-bit
// pixels B, G, R, A. BitCount 1, 24 or 32.
HBITMAP CreateDIBSection(HDC DC, const BITMAPINFO* Info, UINT Usage, void** Bits, HANDLE Section,
                         DWORD Offset);
int GetDIBits(HDC DC, HBITMAP Bitmap, UINT StartScan, UINT Lines, void* Bits, BITMAPINFO* Info,
              UINT Usage);
int SetDIBits(HDC DC, HBITMAP Bitmap, UINT StartScan, UINT Lines, const void* Bits,
              const BITMAPINFO* Info, UINT Usage);
// The bitmap of an OBM_* id (LoadBitmap(nullptr, MAKEINTRESOURCE(OBM_CHECKBOXES))).
HBITMAP LoadBitmap(HINSTANCE Instance, LPCSTR Name);
inline LPCSTR MAKEINTRESOURCE(int Id)
{
    return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(static_cast<Word>(Id)));
}

// A window's DC draws on the surface the controls layer supplies for it;
// GetDC(nullptr) is the screen. ReleaseDC returns 1 when released.
HDC GetDC(HWND Window);
HDC GetWindowDC(HWND Window);
int ReleaseDC(HWND Window, HDC DC);
// Gives the window a region outside of which it is not shown; takes
// ownership of Region (nullptr removes it).
int SetWindowRgn(HWND Window, HRGN Region, BOOL Redraw);
int GetWindowRgn(HWND Window, HRGN Region);

// ---------------------------------------------------------------------------
// 6. Pens, brushes, drawing, raster operations, blits

HPEN CreatePen(int Style, int Width, COLORREF Color);
HPEN CreatePenIndirect(const LOGPEN* LogPen);
HPEN ExtCreatePen(DWORD Style, DWORD Width, const LOGBRUSH* Brush, DWORD StyleCount,
                  const DWORD* StyleEntries);
HBRUSH CreateSolidBrush(COLORREF Color);
HBRUSH CreateHatchBrush(int Hatch, COLORREF Color);
HBRUSH CreatePatternBrush(HBITMAP Bitmap); // copies the bitmap
HBRUSH CreateBrushIndirect(const LOGBRUSH* LogBrush);
HBRUSH GetSysColorBrush(int Index);
BOOL SetBrushOrgEx(HDC DC, int X, int Y, POINT* Previous);
BOOL GetBrushOrgEx(HDC DC, POINT* Origin);

int SetROP2(HDC DC, int Mode); // the previous mode, 0 on failure
int GetROP2(HDC DC);
int SetPolyFillMode(HDC DC, int Mode);
int GetPolyFillMode(HDC DC);
int SetArcDirection(HDC DC, int Direction);
int GetArcDirection(HDC DC);
int SetStretchBltMode(HDC DC, int Mode);
int GetStretchBltMode(HDC DC);

BOOL MoveToEx(HDC DC, int X, int Y, POINT* Previous);
BOOL GetCurrentPositionEx(HDC DC, POINT* Position);
BOOL LineTo(HDC DC, int X, int Y); // the end point is not painted
BOOL Polyline(HDC DC, const POINT* Points, int Count);
BOOL PolylineTo(HDC DC, const POINT* Points, DWORD Count);
BOOL PolyPolyline(HDC DC, const POINT* Points, const DWORD* Counts, DWORD Polylines);
BOOL PolyBezier(HDC DC, const POINT* Points, DWORD Count); // 1 + 3n points
BOOL PolyBezierTo(HDC DC, const POINT* Points, DWORD Count);
BOOL Rectangle(HDC DC, int Left, int Top, int Right, int Bottom);
BOOL RoundRect(HDC DC, int Left, int Top, int Right, int Bottom, int Width, int Height);
BOOL Ellipse(HDC DC, int Left, int Top, int Right, int Bottom);
BOOL Arc(HDC DC, int Left, int Top, int Right, int Bottom, int XStart, int YStart, int XEnd,
         int YEnd);
BOOL ArcTo(HDC DC, int Left, int Top, int Right, int Bottom, int XStart, int YStart, int XEnd,
           int YEnd);
BOOL Chord(HDC DC, int Left, int Top, int Right, int Bottom, int XStart, int YStart, int XEnd,
           int YEnd);
BOOL Pie(HDC DC, int Left, int Top, int Right, int Bottom, int XStart, int YStart, int XEnd,
         int YEnd);
BOOL AngleArc(HDC DC, int X, int Y, DWORD Radius, FLOAT StartAngle, FLOAT SweepAngle);
BOOL Polygon(HDC DC, const POINT* Points, int Count);
BOOL PolyPolygon(HDC DC, const POINT* Points, const INT* Counts, int Polygons);
int FillRect(HDC DC, const RECT* Rect, HBRUSH Brush);
int FrameRect(HDC DC, const RECT* Rect, HBRUSH Brush);
BOOL InvertRect(HDC DC, const RECT* Rect);
BOOL DrawFocusRect(HDC DC, const RECT* Rect); // dotted, exclusive-or: twice restores
BOOL FillRgn(HDC DC, HRGN Region, HBRUSH Brush);
BOOL FrameRgn(HDC DC, HRGN Region, HBRUSH Brush, int Width, int Height);
BOOL InvertRgn(HDC DC, HRGN Region);
BOOL PaintRgn(HDC DC, HRGN Region);
COLORREF SetPixel(HDC DC, int X, int Y, COLORREF Color); // the colour set, or CLR_INVALID
BOOL SetPixelV(HDC DC, int X, int Y, COLORREF Color);
COLORREF GetPixel(HDC DC, int X, int Y); // CLR_INVALID outside the surface or clip
COLORREF GetNearestColor(HDC DC, COLORREF Color);
BOOL ExtFloodFill(HDC DC, int X, int Y, COLORREF Color, UINT Type);
BOOL FloodFill(HDC DC, int X, int Y, COLORREF BorderColor);
BOOL GradientFill(HDC DC, const TRIVERTEX* Vertices, ULONG VertexCount, const void* Mesh,
                  ULONG MeshCount, ULONG Mode); // GRADIENT_FILL_RECT_H/V

BOOL PatBlt(HDC DC, int X, int Y, int Width, int Height, DWORD Rop);
BOOL BitBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Source, int XSrc, int YSrc,
            DWORD Rop);
BOOL StretchBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Source, int XSrc, int YSrc,
                int SrcWidth, int SrcHeight, DWORD Rop);
int StretchDIBits(HDC DC, int X, int Y, int Width, int Height, int XSrc, int YSrc, int SrcWidth,
                  int SrcHeight, const void* Bits, const BITMAPINFO* Info, UINT Usage, DWORD Rop);
int SetDIBitsToDevice(HDC DC, int X, int Y, DWORD Width, DWORD Height, int XSrc, int YSrc,
                      UINT StartScan, UINT Lines, const void* Bits, const BITMAPINFO* Info,
                      UINT Usage);
BOOL AlphaBlend(HDC Dest, int X, int Y, int Width, int Height, HDC Source, int XSrc, int YSrc,
                int SrcWidth, int SrcHeight, BLENDFUNCTION Blend);
BOOL TransparentBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Source, int XSrc, int YSrc,
                    int SrcWidth, int SrcHeight, UINT TransparentColor);
BOOL GdiFlush();

// ---------------------------------------------------------------------------
// 7. Text (GdiText*.cpp) and themed pieces (GdiThemed*.cpp)

COLORREF SetTextColor(HDC DC, COLORREF Color); // the previous colour
COLORREF GetTextColor(HDC DC);
COLORREF SetBkColor(HDC DC, COLORREF Color);
COLORREF GetBkColor(HDC DC);
int SetBkMode(HDC DC, int Mode); // TRANSPARENT or OPAQUE
int GetBkMode(HDC DC);
UINT SetTextAlign(HDC DC, UINT Align);
UINT GetTextAlign(HDC DC);
int SetTextCharacterExtra(HDC DC, int Extra);
int GetTextCharacterExtra(HDC DC);

HFONT CreateFontIndirect(const LOGFONT* LogFont);
HFONT CreateFont(int Height, int Width, int Escapement, int Orientation, int Weight, DWORD Italic,
                 DWORD Underline, DWORD StrikeOut, DWORD CharSet, DWORD OutPrecision,
                 DWORD ClipPrecision, DWORD Quality, DWORD PitchAndFamily, LPCSTR FaceName);
int GetTextFace(HDC DC, int Count, char* FaceName);
BOOL TextOut(HDC DC, int X, int Y, LPCSTR Text, int Length);
BOOL TextOutW(HDC DC, int X, int Y, LPCWSTR Text, int Length);
// Dx: the advance of each character (of each byte for the UTF-8 form, with 0
// on continuation bytes), or nullptr.
BOOL ExtTextOut(HDC DC, int X, int Y, UINT Options, const RECT* Rect, LPCSTR Text, UINT Length,
                const INT* Dx);
BOOL ExtTextOutW(HDC DC, int X, int Y, UINT Options, const RECT* Rect, LPCWSTR Text, UINT Length,
                 const INT* Dx);
int DrawText(HDC DC, LPCSTR Text, int Length, RECT* Rect, UINT Format); // the text height
int DrawTextW(HDC DC, LPCWSTR Text, int Length, RECT* Rect, UINT Format);
int DrawTextEx(HDC DC, char* Text, int Length, RECT* Rect, UINT Format, DRAWTEXTPARAMS* Params);
int DrawTextExW(HDC DC, char16_t* Text, int Length, RECT* Rect, UINT Format,
                DRAWTEXTPARAMS* Params);
BOOL GetTextExtentPoint32(HDC DC, LPCSTR Text, int Length, SIZE* Size);
BOOL GetTextExtentPoint32W(HDC DC, LPCWSTR Text, int Length, SIZE* Size);
BOOL GetTextExtentExPoint(HDC DC, LPCSTR Text, int Length, int MaxExtent, INT* Fit, INT* Dx,
                          SIZE* Size);
BOOL GetTextExtentExPointW(HDC DC, LPCWSTR Text, int Length, int MaxExtent, INT* Fit, INT* Dx,
                           SIZE* Size);
BOOL GetTextMetrics(HDC DC, TEXTMETRIC* Metrics);
UINT GetOutlineTextMetrics(HDC DC, UINT BufferSize, OUTLINETEXTMETRIC* Metrics);
BOOL GetCharWidth(HDC DC, UINT First, UINT Last, INT* Widths);
BOOL GetCharWidth32(HDC DC, UINT First, UINT Last, INT* Widths);

BOOL DrawFrameControl(HDC DC, RECT* Rect, UINT Type, UINT State);
BOOL DrawEdge(HDC DC, RECT* Rect, UINT Edge, UINT Flags);

// ---------------------------------------------------------------------------
// 8. Regions and clipping, paths (regions are in device units; polygon,
//    elliptic and round regions keep within +-65536, rectangles +-2^27)

HRGN CreateRectRgn(int Left, int Top, int Right, int Bottom);
HRGN CreateRectRgnIndirect(const RECT* Rect);
HRGN CreateRoundRectRgn(int Left, int Top, int Right, int Bottom, int Width, int Height);
HRGN CreateEllipticRgn(int Left, int Top, int Right, int Bottom);
HRGN CreateEllipticRgnIndirect(const RECT* Rect);
HRGN CreatePolygonRgn(const POINT* Points, int Count, int FillMode);
HRGN CreatePolyPolygonRgn(const POINT* Points, const INT* Counts, int Polygons, int FillMode);
BOOL SetRectRgn(HRGN Region, int Left, int Top, int Right, int Bottom);
int CombineRgn(HRGN Dest, HRGN Source1, HRGN Source2, int Mode); // the region type
int OffsetRgn(HRGN Region, int X, int Y);
BOOL PtInRegion(HRGN Region, int X, int Y);
BOOL RectInRegion(HRGN Region, const RECT* Rect);
int GetRgnBox(HRGN Region, RECT* Box);
BOOL EqualRgn(HRGN A, HRGN B);

int SelectClipRgn(HDC DC, HRGN Region); // copies; nullptr removes the clip
int ExtSelectClipRgn(HDC DC, HRGN Region, int Mode);
int GetClipRgn(HDC DC, HRGN Region); // 1 and a copy, 0 without a clip, -1 on error
int GetClipBox(HDC DC, RECT* Rect);  // logical units
int IntersectClipRect(HDC DC, int Left, int Top, int Right, int Bottom);
int ExcludeClipRect(HDC DC, int Left, int Top, int Right, int Bottom);
int OffsetClipRgn(HDC DC, int X, int Y);
BOOL PtVisible(HDC DC, int X, int Y);
BOOL RectVisible(HDC DC, const RECT* Rect);

BOOL BeginPath(HDC DC);
BOOL EndPath(HDC DC);
BOOL AbortPath(HDC DC);
BOOL CloseFigure(HDC DC);
BOOL StrokePath(HDC DC);
BOOL FillPath(HDC DC);
BOOL StrokeAndFillPath(HDC DC);
BOOL WidenPath(HDC DC);
BOOL FlattenPath(HDC DC);
BOOL SelectClipPath(HDC DC, int Mode);
HRGN PathToRegion(HDC DC);

// ---------------------------------------------------------------------------
// 9. Coordinates, device capabilities, system metrics

int SetMapMode(HDC DC, int Mode); // the previous mode, 0 on failure
int GetMapMode(HDC DC);
BOOL SetWindowOrgEx(HDC DC, int X, int Y, POINT* Previous);
BOOL GetWindowOrgEx(HDC DC, POINT* Origin);
BOOL OffsetWindowOrgEx(HDC DC, int DX, int DY, POINT* Previous);
BOOL SetWindowExtEx(HDC DC, int X, int Y, SIZE* Previous);
BOOL GetWindowExtEx(HDC DC, SIZE* Extent);
BOOL SetViewportOrgEx(HDC DC, int X, int Y, POINT* Previous);
BOOL GetViewportOrgEx(HDC DC, POINT* Origin);
BOOL OffsetViewportOrgEx(HDC DC, int DX, int DY, POINT* Previous);
BOOL SetViewportExtEx(HDC DC, int X, int Y, SIZE* Previous);
BOOL GetViewportExtEx(HDC DC, SIZE* Extent);
BOOL ScaleViewportExtEx(HDC DC, int XNum, int XDenom, int YNum, int YDenom, SIZE* Previous);
BOOL ScaleWindowExtEx(HDC DC, int XNum, int XDenom, int YNum, int YDenom, SIZE* Previous);
BOOL LPtoDP(HDC DC, POINT* Points, int Count);
BOOL DPtoLP(HDC DC, POINT* Points, int Count);
int SetGraphicsMode(HDC DC, int Mode);
int GetGraphicsMode(HDC DC);
BOOL SetWorldTransform(HDC DC, const XFORM* Transform); // GM_ADVANCED only
BOOL GetWorldTransform(HDC DC, XFORM* Transform);
BOOL ModifyWorldTransform(HDC DC, const XFORM* Transform, DWORD Mode);

int GetDeviceCaps(HDC DC, int Index);
// The NUMCOLORS the display's DCs report: -1 (true colour) unless a test
// makes the screen a palette one (e.g. 256). Printer DCs keep -1. Returns
// the previous value.
int SetScreenPaletteColors(int NumColors);
int GetSystemMetrics(int Index);
