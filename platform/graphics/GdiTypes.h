#pragma once
// The types of the device-context API: scalar names, handles and records,
// laid out as GDI's. Included by platform/graphics/Windows.h; not meant to
// be included on its own.

#include "platform/graphics/Colors.h"
#include "platform/rtl/System.h"

#include <cstdint>

// ---------------------------------------------------------------------------
// 1. Scalar types and handles

using BOOL = Integer;
using UINT = Cardinal;
using DWORD = std::uint32_t;
using WORD = std::uint16_t;
using BYTE = std::uint8_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using INT = Integer;
using FLOAT = float;
using WCHAR = char16_t;
using LPCSTR = const char*;
using LPCWSTR = const char16_t*;
using LPVOID = void*;
using HANDLE = void*;
using HINSTANCE = void*;
using ULONG_PTR = std::uintptr_t;

#ifndef TRUE
inline constexpr BOOL TRUE = 1;
#endif
#ifndef FALSE
inline constexpr BOOL FALSE = 0;
#endif

using POINT = TPoint;
using SIZE = TSize;
using RECT = TRect;
using LPPOINT = TPoint*;
using LPSIZE = TSize*;
using LPRECT = TRect*;

// GDI objects. Opaque: their data is private to the graphics layer. A typed
// handle converts to HGDIOBJ; SelectObject has typed overloads.
class TGdiObject {
public:
    TGdiObject(const TGdiObject&) = delete;
    TGdiObject& operator=(const TGdiObject&) = delete;

protected:
    TGdiObject() = default;
    virtual ~TGdiObject() = default;
};
class TGdiPen : public TGdiObject {
protected:
    TGdiPen() = default;
};
class TGdiBrush : public TGdiObject {
protected:
    TGdiBrush() = default;
};
class TGdiFont : public TGdiObject {
protected:
    TGdiFont() = default;
};
class TGdiRegion : public TGdiObject {
protected:
    TGdiRegion() = default;
};
class TGdiBitmap : public TGdiObject {
protected:
    TGdiBitmap() = default;
};

class TDeviceContext; // DeviceContext_p.h
class TWindowHandle;  // defined by the controls layer

using HGDIOBJ = TGdiObject*;
using HPEN = TGdiPen*;
using HBRUSH = TGdiBrush*;
using HFONT = TGdiFont*;
using HRGN = TGdiRegion*;
using HBITMAP = TGdiBitmap*;
using HDC = TDeviceContext*;
using HWND = TWindowHandle*;

// ---------------------------------------------------------------------------
// 2. Records

inline constexpr int LF_FACESIZE = 32;
inline constexpr int LF_FULLFACESIZE = 64;

struct LOGPEN {
    UINT lopnStyle = 0;
    POINT lopnWidth; // only X is used
    COLORREF lopnColor = 0;
};

struct EXTLOGPEN {
    DWORD elpPenStyle = 0;
    DWORD elpWidth = 0;
    UINT elpBrushStyle = 0;
    COLORREF elpColor = 0;
    ULONG_PTR elpHatch = 0;
    DWORD elpNumEntries = 0;
    DWORD elpStyleEntry[1] = {0}; // elpNumEntries entries follow in the caller's buffer
};

struct LOGBRUSH {
    UINT lbStyle = 0;
    COLORREF lbColor = 0;
    ULONG_PTR lbHatch = 0; // HS_* for BS_HATCHED, the HBITMAP for BS_PATTERN
};

struct LOGFONT {
    LONG lfHeight = 0; // < 0: character height, > 0: cell height, 0: default
    LONG lfWidth = 0;
    LONG lfEscapement = 0;  // tenths of a degree, counter-clockwise
    LONG lfOrientation = 0; // tenths of a degree
    LONG lfWeight = 0;      // FW_*
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    char lfFaceName[LF_FACESIZE] = {0}; // UTF-8, zero-terminated
};
using LOGFONTA = LOGFONT;

// Copies Name into lfFaceName, cut at a UTF-8 character boundary.
void SetLogFontFaceName(LOGFONT& LogFont, const String& Name);

struct TEXTMETRIC {
    LONG tmHeight = 0;
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
    LONG tmOverhang = 0;
    LONG tmDigitizedAspectX = 0;
    LONG tmDigitizedAspectY = 0;
    WCHAR tmFirstChar = 0;
    WCHAR tmLastChar = 0;
    WCHAR tmDefaultChar = 0;
    WCHAR tmBreakChar = 0;
    BYTE tmItalic = 0;
    BYTE tmUnderlined = 0;
    BYTE tmStruckOut = 0;
    BYTE tmPitchAndFamily = 0; // TMPF_* in the low nibble
    BYTE tmCharSet = 0;
};

struct PANOSE {
    BYTE bFamilyType = 0, bSerifStyle = 0, bWeight = 0, bProportion = 0, bContrast = 0;
    BYTE bStrokeVariation = 0, bArmStyle = 0, bLetterform = 0, bMidline = 0, bXHeight = 0;
};

struct OUTLINETEXTMETRIC {
    UINT otmSize = sizeof(OUTLINETEXTMETRIC);
    TEXTMETRIC otmTextMetrics;
    BYTE otmFiller = 0;
    PANOSE otmPanoseNumber;
    UINT otmfsSelection = 0;
    UINT otmfsType = 0;
    int otmsCharSlopeRise = 1; // italic slope: rise over run (1, 0 upright)
    int otmsCharSlopeRun = 0;
    int otmItalicAngle = 0; // tenths of a degree, negative leaning right
    UINT otmEMSquare = 0;
    int otmAscent = 0;
    int otmDescent = 0;
    UINT otmLineGap = 0;
    UINT otmsCapEmHeight = 0;
    UINT otmsXHeight = 0;
    RECT otmrcFontBox;
    int otmMacAscent = 0;
    int otmMacDescent = 0;
    UINT otmMacLineGap = 0;
    UINT otmusMinimumPPEM = 0;
    POINT otmptSubscriptSize;
    POINT otmptSubscriptOffset;
    POINT otmptSuperscriptSize;
    POINT otmptSuperscriptOffset;
    UINT otmsStrikeoutSize = 0;
    int otmsStrikeoutPosition = 0;
    int otmsUnderscoreSize = 0;
    int otmsUnderscorePosition = 0;
    char otmpFamilyName[LF_FACESIZE] = {0}; // names held inline (UTF-8)
    char otmpFaceName[LF_FULLFACESIZE] = {0};
    char otmpStyleName[LF_FACESIZE] = {0};
    char otmpFullName[LF_FULLFACESIZE] = {0};
};

struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0; // bytes per scan line
    WORD bmPlanes = 1;
    WORD bmBitsPixel = 0;
    LPVOID bmBits = nullptr; // the pixels of a DIB section (top row first), else nullptr
};

struct BITMAPINFOHEADER {
    DWORD biSize = sizeof(BITMAPINFOHEADER);
    LONG biWidth = 0;
    LONG biHeight = 0; // > 0 bottom-up rows, < 0 top-down
    WORD biPlanes = 1;
    WORD biBitCount = 0;     // 1, 4, 8, 16, 24, 32
    DWORD biCompression = 0; // BI_RGB or BI_BITFIELDS
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
};

struct RGBQUAD {
    BYTE rgbBlue = 0;
    BYTE rgbGreen = 0;
    BYTE rgbRed = 0;
    BYTE rgbReserved = 0;
};

// The colour table follows the header in the caller's memory; for
// BI_BITFIELDS three DWORD masks take its place.
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

struct DIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3] = {0, 0, 0};
    HANDLE dshSection = nullptr;
    DWORD dsOffset = 0;
};

struct BLENDFUNCTION {
    BYTE BlendOp = 0;             // AC_SRC_OVER
    BYTE BlendFlags = 0;          // 0
    BYTE SourceConstantAlpha = 0; // 0..255
    BYTE AlphaFormat = 0;         // 0 or AC_SRC_ALPHA (premultiplied source)
};

struct XFORM {
    FLOAT eM11 = 1, eM12 = 0, eM21 = 0, eM22 = 1, eDx = 0, eDy = 0;
};

struct DRAWTEXTPARAMS {
    UINT cbSize = sizeof(DRAWTEXTPARAMS);
    int iTabLength = 0;  // in average character widths
    int iLeftMargin = 0; // pixels, may be negative
    int iRightMargin = 0;
    UINT uiLengthDrawn = 0; // out: bytes (characters for the W form) processed
};

struct TRIVERTEX {
    LONG x = 0;
    LONG y = 0;
    WORD Red = 0, Green = 0, Blue = 0, Alpha = 0; // 0x0000..0xFF00
};
struct GRADIENT_RECT {
    ULONG UpperLeft = 0;
    ULONG LowerRight = 0;
};
