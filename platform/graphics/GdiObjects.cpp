// GDI objects: typed access, stock objects, pens, brushes, deletion and
// GetObject. Bitmaps are in GdiBitmaps.cpp.

#include "platform/graphics/DeviceContext_p.h"
#include "platform/graphics/GdiDraw_p.h"

#include <array>
#include <cstring>
#include <memory>

// ---------------------------------------------------------------------------
// Typed access and selection counting

TGdiPenObject* PenData(HGDIOBJ Object)
{
    // The pseudo-handle test has to come first, because dynamic_cast reads the object's type
    // information and would dereference a small integer or null. A handle of another object type
    // fails the cast and also gives nullptr, so callers need just one null check. The four
    // accessors below work the same way.
    return IsPseudoHandle(Object) ? nullptr : dynamic_cast<TGdiPenObject*>(Object);
}
TGdiBrushObject* BrushData(HGDIOBJ Object)
{
    return IsPseudoHandle(Object) ? nullptr : dynamic_cast<TGdiBrushObject*>(Object);
}
TGdiFontObject* FontData(HGDIOBJ Object)
{
    return IsPseudoHandle(Object) ? nullptr : dynamic_cast<TGdiFontObject*>(Object);
}
TGdiRegionObject* RegionData(HGDIOBJ Object)
{
    return IsPseudoHandle(Object) ? nullptr : dynamic_cast<TGdiRegionObject*>(Object);
}
TGdiBitmapObject* BitmapData(HGDIOBJ Object)
{
    return IsPseudoHandle(Object) ? nullptr : dynamic_cast<TGdiBitmapObject*>(Object);
}

bool IsPseudoHandle(const void* Handle)
{
    // Null counts as a pseudo handle too, since 0 is below the limit. The largest value caught is
    // 0xFFFF; 0x10000 and up are treated as real pointers.
    return reinterpret_cast<std::uintptr_t>(Handle) < 0x10000;
}

TGdiBrushObject* ResolveBrush(HBRUSH Brush)
{
    const auto value = reinterpret_cast<std::uintptr_t>(Brush);
    // The idiom stores the colour index plus one, so that index 0 does not look like a null
    // handle. COLOR_WINDOW + 1 is 6, which becomes index 5 here. The bounds 1 to 31 match the 31
    // slots, 0 to 30, in GetSysColorBrush. Zero and small values above 31 fall through to
    // BrushData, which returns nullptr for them.
    if (value >= 1 && value <= 31)
        return BrushData(GetSysColorBrush(int(value) - 1));
    return BrushData(Brush);
}

namespace {

// Reaches the bookkeeping shared by the object types, Stock and SelectCount, without knowing which
// type the handle is. RetainObject, ReleaseObject and DeleteObject all go through it, so null and
// pseudo handles do nothing there.
TGdiObjectState* StateOf(TGdiObject* Object)
{
    return IsPseudoHandle(Object) ? nullptr : dynamic_cast<TGdiObjectState*>(Object);
}

template <typename T> T* MakeStock()
{
    // The Stock flag set below lives in TGdiObjectState, and DeleteObject finds it through that
    // base. A type without the base is refused at compile time.
    static_assert(std::is_base_of_v<TGdiObjectState, T>);
    T* object = new T(); // stock objects live as long as the program
    object->Stock = true;
    return object;
}

TGdiPenObject* MakeStockPen(UINT Style, COLORREF Color, bool DCPen = false)
{
    auto* pen = MakeStock<TGdiPenObject>();
    pen->Style = Style;
    pen->Color = Color;
    pen->DCPen = DCPen;
    return pen;
}

TGdiBrushObject* MakeStockBrush(UINT Style, COLORREF Color, bool DCBrush = false)
{
    auto* brush = MakeStock<TGdiBrushObject>();
    brush->Style = Style;
    brush->Color = Color;
    brush->DCBrush = DCBrush;
    return brush;
}

TGdiFontObject* MakeStockFont(int Index)
{
    auto* font = MakeStock<TGdiFontObject>();
    font->LogFont = StockFontLogFont(Index);
    return font;
}

// Runs once per index, from the table built in GetStockObject. An index without a case gives
// nullptr, and that null stays in the table.
HGDIOBJ CreateStockObject(int Index)
{
    switch (Index) {
    case WHITE_BRUSH:
        return MakeStockBrush(BS_SOLID, RGB(255, 255, 255));
    case LTGRAY_BRUSH:
        return MakeStockBrush(BS_SOLID, RGB(192, 192, 192));
    case GRAY_BRUSH:
        return MakeStockBrush(BS_SOLID, RGB(128, 128, 128));
    case DKGRAY_BRUSH:
        return MakeStockBrush(BS_SOLID, RGB(64, 64, 64));
    case BLACK_BRUSH:
        return MakeStockBrush(BS_SOLID, RGB(0, 0, 0));
    case NULL_BRUSH:
        return MakeStockBrush(BS_NULL, 0);
    case WHITE_PEN:
        return MakeStockPen(PS_SOLID, RGB(255, 255, 255));
    case BLACK_PEN:
        return MakeStockPen(PS_SOLID, RGB(0, 0, 0));
    case NULL_PEN:
        return MakeStockPen(PS_NULL, 0);
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case SYSTEM_FIXED_FONT:
    case DEFAULT_GUI_FONT:
        return MakeStockFont(Index);
    case DC_BRUSH:
        // Style and colour equal those of WHITE_BRUSH, so the DCBrush flag is what tells the two
        // apart. DC_PEN and BLACK_PEN differ in the same way through DCPen.
        return MakeStockBrush(BS_SOLID, RGB(255, 255, 255), true);
    case DC_PEN:
        return MakeStockPen(PS_SOLID, RGB(0, 0, 0), true);
    default:
        return nullptr;
    }
}

} // namespace

// Counts one more selection of the object. Each call needs a matching ReleaseObject, because
// DeleteObject refuses a non-stock object while the count is above zero.
void RetainObject(TGdiObject* Object)
{
    if (TGdiObjectState* state = StateOf(Object))
        ++state->SelectCount;
}

void ReleaseObject(TGdiObject* Object)
{
    TGdiObjectState* state = StateOf(Object);
    if (!state)
        return;
    // The count stops at zero, so an unmatched release cannot take it negative or wrap it.
    if (state->SelectCount > 0)
        --state->SelectCount;
}

HGDIOBJ GetStockObject(int Index)
{
    // The whole table is built on the first call and kept, so repeated calls return the same
    // handle for an index. DC_PEN is the highest index held, hence the size DC_PEN + 1.
    static std::array<HGDIOBJ, DC_PEN + 1> objects = [] {
        std::array<HGDIOBJ, DC_PEN + 1> all{};
        for (int i = 0; i <= DC_PEN; ++i)
            all[std::size_t(i)] = CreateStockObject(i);
        return all;
    }();
    if (Index < 0 || Index > DC_PEN)
        return nullptr;
    return objects[std::size_t(Index)];
}

TGdiBitmapObject* DefaultBitmap()
{
    // Created on first use and shared by all callers. It is marked as stock, so DeleteObject
    // reports success but leaves it alive.
    static TGdiBitmapObject* bitmap = [] {
        auto* b = MakeStock<TGdiBitmapObject>();
        b->Image = QImage(1, 1, QImage::Format_Mono);
        // A mono image stores indexes into this table: 0 is black and 1 is white. QImage does not
        // initialise its pixels, so the fill below is what makes the single pixel black.
        b->Image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        b->Image.fill(0);
        return b;
    }();
    return bitmap;
}

// Builds the description that MakeStockFont stores. Fields not set in a case keep what LOGFONT
// starts with or the defaults set first: normal weight, ANSI charset and the MS Sans Serif face,
// which ANSI_VAR_FONT uses as it is.
LOGFONT StockFontLogFont(int Index)
{
    LOGFONT lf;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = ANSI_CHARSET;
    const char* name = "MS Sans Serif";
    switch (Index) {
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
        lf.lfHeight = 16;
        lf.lfWeight = FW_BOLD;
        lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        name = "System";
        break;
    case DEFAULT_GUI_FONT:
        // In a LOGFONT a negative height asks for character height, while the positive heights in
        // the other cases ask for cell height, which includes internal leading.
        lf.lfHeight = -11;
        lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        name = "MS Shell Dlg";
        break;
    case ANSI_VAR_FONT:
        lf.lfHeight = 12;
        lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        break;
    case ANSI_FIXED_FONT:
        lf.lfHeight = 12;
        lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        name = "Courier";
        break;
    case OEM_FIXED_FONT:
        lf.lfHeight = 12;
        lf.lfCharSet = OEM_CHARSET;
        lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        name = "Terminal";
        break;
    case SYSTEM_FIXED_FONT:
        lf.lfHeight = 15;
        lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        name = "Fixedsys";
        break;
    default:
        break;
    }
    SetLogFontFaceName(lf, name);
    return lf;
}

void SetLogFontFaceName(LOGFONT& LogFont, const String& Name)
{
    // Leaves room for the terminator: with LF_FACESIZE at 32, at most 31 bytes are copied. If a
    // two-byte character sits at offsets 30 and 31 of a longer name, Name[31] is a continuation
    // byte, so n drops to 30 and the character is left out whole. A name that fits skips the loop,
    // as n equals its size.
    std::size_t n = std::min<std::size_t>(Name.size(), LF_FACESIZE - 1);
    // Do not cut a multi-byte character: back up over continuation bytes.
    while (n > 0 && n < Name.size() && (Byte(Name[n]) & 0xC0) == 0x80)
        --n;
    // Clearing the whole field first supplies the terminator, since the copy below brings none,
    // and removes the rest of any longer name that was there.
    std::memset(LogFont.lfFaceName, 0, sizeof(LogFont.lfFaceName));
    std::memcpy(LogFont.lfFaceName, Name.data(), n);
}

// ---------------------------------------------------------------------------
// Pens and brushes

HPEN CreatePen(int Style, int Width, COLORREF Color)
{
    // Accepts the contiguous styles from PS_SOLID to PS_INSIDEFRAME. PS_USERSTYLE and PS_ALTERNATE
    // lie above that range and can be had through ExtCreatePen alone.
    if (Style < int(PS_SOLID) || Style > int(PS_INSIDEFRAME))
        return nullptr;
    auto pen = std::make_unique<TGdiPenObject>();
    pen->Style = UINT(Style);
    // A negative width is stored as 0 rather than refused. The mask below keeps the three colour
    // bytes and drops the top byte of the COLORREF.
    pen->Width = Width < 0 ? 0 : Width;
    pen->Color = Color & 0xFFFFFF;
    return pen.release();
}

HPEN CreatePenIndirect(const LOGPEN* LogPen)
{
    if (!LogPen)
        return nullptr;
    // Only the X part of the width point is used; Y is ignored. Range checks are left to
    // CreatePen.
    return CreatePen(int(LogPen->lopnStyle), LogPen->lopnWidth.X, LogPen->lopnColor);
}

HPEN ExtCreatePen(DWORD Style, DWORD Width, const LOGBRUSH* Brush, DWORD StyleCount,
                  const DWORD* StyleEntries)
{
    if (!Brush)
        return nullptr;
    // Style packs several fields into one word. Type and line style are split out for the checks,
    // while the full word, with its cap and join bits, is what the pen keeps.
    const DWORD type = Style & PS_TYPE_MASK;
    const DWORD penStyle = Style & PS_STYLE_MASK;
    if (type != PS_COSMETIC && type != PS_GEOMETRIC)
        return nullptr;
    if (penStyle > PS_ALTERNATE)
        return nullptr;
    // A cosmetic pen must be one unit wide with a solid brush, so the hatched and null brushes
    // allowed further down can reach geometric pens only.
    if (type == PS_COSMETIC &&
        (Width != 1 || Brush->lbStyle != BS_SOLID || penStyle == PS_INSIDEFRAME))
        return nullptr;
    if (type == PS_GEOMETRIC && penStyle == PS_ALTERNATE)
        return nullptr;
    if (penStyle == PS_USERSTYLE) {
        // A user style needs 1 to 16 entries and a pointer to them. With any other style, passing
        // either a count or a pointer makes the call fail.
        if (StyleCount == 0 || StyleCount > 16 || !StyleEntries)
            return nullptr;
    } else if (StyleCount != 0 || StyleEntries) {
        return nullptr;
    }
    if (Brush->lbStyle != BS_SOLID && Brush->lbStyle != BS_HATCHED && Brush->lbStyle != BS_NULL)
        return nullptr;
    // Width arrives unsigned but is stored as int; a larger value would turn negative in the cast
    // below.
    if (Width > 0x7FFFFFFF)
        return nullptr;
    auto pen = std::make_unique<TGdiPenObject>();
    // A null brush makes a pen that draws nothing, so the line style is replaced by PS_NULL while
    // the type, cap and join bits stay.
    pen->Style = Brush->lbStyle == BS_NULL ? ((Style & ~PS_STYLE_MASK) | PS_NULL) : Style;
    pen->Width = int(Width);
    pen->Color = Brush->lbColor & 0xFFFFFF;
    pen->BrushStyle = Brush->lbStyle;
    pen->Hatch = Brush->lbHatch;
    pen->Extended = true;
    // The entries are copied, so the caller's array need not outlive the call.
    if (penStyle == PS_USERSTYLE)
        pen->UserStyle.assign(StyleEntries, StyleEntries + StyleCount);
    return pen.release();
}

HBRUSH CreateSolidBrush(COLORREF Color)
{
    auto brush = std::make_unique<TGdiBrushObject>();
    brush->Style = BS_SOLID;
    brush->Color = Color & 0xFFFFFF;
    return brush.release();
}

HBRUSH CreateHatchBrush(int Hatch, COLORREF Color)
{
    if (Hatch < HS_HORIZONTAL || Hatch > HS_DIAGCROSS)
        return nullptr;
    auto brush = std::make_unique<TGdiBrushObject>();
    brush->Style = BS_HATCHED;
    brush->Hatch = Hatch;
    brush->Color = Color & 0xFFFFFF;
    return brush.release();
}

HBRUSH CreatePatternBrush(HBITMAP Bitmap)
{
    const TGdiBitmapObject* bitmap = BitmapData(Bitmap);
    if (!bitmap || bitmap->Image.isNull())
        return nullptr;
    auto brush = std::make_unique<TGdiBrushObject>();
    brush->Style = BS_PATTERN;
    // QImage::copy makes a deep copy, so the brush keeps its pattern when the bitmap is later
    // drawn on or deleted. MonoPattern records a one-bit source.
    brush->Pattern = bitmap->Image.copy();
    brush->MonoPattern = bitmap->Image.depth() == 1;
    return brush.release();
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* LogBrush)
{
    if (!LogBrush)
        return nullptr;
    switch (LogBrush->lbStyle) {
    case BS_SOLID:
        return CreateSolidBrush(LogBrush->lbColor);
    case BS_NULL:
        // Returns the shared stock brush instead of a new object. Callers may still pass it to
        // DeleteObject, which returns TRUE and frees nothing.
        return HBRUSH(GetStockObject(NULL_BRUSH));
    case BS_HATCHED:
        return CreateHatchBrush(int(LogBrush->lbHatch), LogBrush->lbColor);
    case BS_PATTERN:
        // For a pattern brush lbHatch carries the bitmap handle. Anything that is not a bitmap
        // becomes nullptr in BitmapData, and CreatePatternBrush then refuses it.
        return CreatePatternBrush(BitmapData(reinterpret_cast<HGDIOBJ>(LogBrush->lbHatch)));
    default:
        return nullptr;
    }
}

HBRUSH GetSysColorBrush(int Index)
{
    // One brush per system colour, made on first request and reused. They are stock objects, so
    // DeleteObject cannot leave a dangling pointer in this table.
    static std::array<TGdiBrushObject*, 31> brushes{};
    if (Index < 0 || Index >= int(brushes.size()))
        return nullptr;
    TGdiBrushObject*& brush = brushes[std::size_t(Index)];
    if (!brush)
        brush = MakeStockBrush(BS_SOLID, GetSysColor(Index));
    // The brush is shared, so refreshing the colour here also changes it for holders of a handle
    // from an earlier call.
    brush->Color = GetSysColor(Index); // follows SetSysColor
    return brush;
}

// ---------------------------------------------------------------------------
// Deletion and description

BOOL DeleteObject(HGDIOBJ Object)
{
    TGdiObjectState* state = StateOf(Object);
    if (!state)
        return FALSE;
    // Tested before the selection count, so deleting a stock object succeeds even while it is
    // selected. Other objects must be released from every selection first, or the call fails and
    // they stay alive.
    if (state->Stock)
        return TRUE;
    if (state->SelectCount > 0)
        return FALSE;
    delete state;
    return TRUE;
}

DWORD GetObjectType(HGDIOBJ Object)
{
    if (const TGdiPenObject* pen = PenData(Object))
        return pen->Extended ? OBJ_EXTPEN : OBJ_PEN;
    if (BrushData(Object))
        return OBJ_BRUSH;
    if (FontData(Object))
        return OBJ_FONT;
    if (BitmapData(Object))
        return OBJ_BITMAP;
    if (RegionData(Object))
        return OBJ_REGION;
    return 0;
}

namespace {

// With no buffer this returns the size needed; with one that is too small it returns 0 and writes
// nothing. CreatePen pens are described as LOGPEN and ExtCreatePen pens as EXTLOGPEN.
int DescribePen(const TGdiPenObject& Pen, int Size, void* Buffer)
{
    if (!Pen.Extended) {
        if (!Buffer)
            return int(sizeof(LOGPEN));
        if (Size < int(sizeof(LOGPEN)))
            return 0;
        LOGPEN lp;
        lp.lopnStyle = Pen.Style;
        lp.lopnWidth = {Pen.Width, 0};
        lp.lopnColor = Pen.Color;
        std::memcpy(Buffer, &lp, sizeof(lp));
        return int(sizeof(lp));
    }
    const std::size_t entries = Pen.UserStyle.size();
    // EXTLOGPEN already has room for one style entry, so only those beyond the first add to the
    // size. Three entries need the structure plus two DWORDs; none or one need just the structure.
    const std::size_t needed =
        sizeof(EXTLOGPEN) + (entries > 1 ? (entries - 1) * sizeof(DWORD) : 0);
    if (!Buffer)
        return int(needed);
    if (Size < int(needed))
        return 0;
    EXTLOGPEN elp;
    elp.elpPenStyle = Pen.Style;
    elp.elpWidth = DWORD(Pen.Width);
    elp.elpBrushStyle = Pen.BrushStyle;
    elp.elpColor = Pen.Color;
    elp.elpHatch = Pen.Hatch;
    elp.elpNumEntries = DWORD(entries);
    std::memcpy(Buffer, &elp, sizeof(elp));
    if (entries > 0) {
        // Written after the fixed part, starting at the elpStyleEntry member itself, so the first
        // entry overwrites the one copied with the structure and the rest follow it.
        auto* out = static_cast<Byte*>(Buffer) + offsetof(EXTLOGPEN, elpStyleEntry);
        std::memcpy(out, Pen.UserStyle.data(), entries * sizeof(DWORD));
    }
    return int(needed);
}

int DescribeBitmap(const TGdiBitmapObject& Bitmap, int Size, void* Buffer)
{
    BITMAP bm;
    bm.bmWidth = Bitmap.Image.width();
    bm.bmHeight = Bitmap.Image.height();
    bm.bmWidthBytes = LONG(Bitmap.Image.bytesPerLine());
    bm.bmPlanes = 1;
    bm.bmBitsPixel = WORD(Bitmap.Image.depth());
    if (Bitmap.DIBSection) {
        // Handing out the pixels: the image must not share them any more.
        auto& image = const_cast<QImage&>(Bitmap.Image);
        bm.bmBits = image.bits();
    }
    // A DIB section is described in full when only the size is asked for or the buffer can hold a
    // DIBSECTION. A smaller buffer that still fits a BITMAP gets just that, with bmBits set.
    const bool dib = Bitmap.DIBSection && (!Buffer || Size >= int(sizeof(DIBSECTION)));
    const int needed = dib ? int(sizeof(DIBSECTION)) : int(sizeof(BITMAP));
    if (!Buffer)
        return needed;
    if (Size < int(sizeof(BITMAP)))
        return 0;
    if (!dib) {
        std::memcpy(Buffer, &bm, sizeof(bm));
        return int(sizeof(bm));
    }
    DIBSECTION ds;
    ds.dsBm = bm;
    ds.dsBmih.biWidth = bm.bmWidth;
    ds.dsBmih.biHeight = -bm.bmHeight; // top-down rows
    ds.dsBmih.biBitCount = bm.bmBitsPixel;
    ds.dsBmih.biCompression = BI_RGB;
    ds.dsBmih.biSizeImage = DWORD(Bitmap.Image.sizeInBytes());
    std::memcpy(Buffer, &ds, sizeof(ds));
    return int(sizeof(ds));
}

} // namespace

int GetObject(HGDIOBJ Object, int BufferSize, void* Buffer)
{
    // Also protects the font branch, where a negative size would pass through std::min and become
    // a huge count in the cast to size_t.
    if (Buffer && BufferSize <= 0)
        return 0;
    if (const TGdiPenObject* pen = PenData(Object))
        return DescribePen(*pen, BufferSize, Buffer);
    if (const TGdiBrushObject* brush = BrushData(Object)) {
        if (!Buffer)
            return int(sizeof(LOGBRUSH));
        if (BufferSize < int(sizeof(LOGBRUSH)))
            return 0;
        LOGBRUSH lb;
        lb.lbStyle = brush->Style;
        lb.lbColor = brush->Color;
        // Only a hatched brush reports a hatch value; a pattern brush gives 0 here, not a bitmap
        // handle.
        lb.lbHatch = brush->Style == BS_HATCHED ? ULONG_PTR(brush->Hatch) : 0;
        std::memcpy(Buffer, &lb, sizeof(lb));
        return int(sizeof(lb));
    }
    if (const TGdiFontObject* font = FontData(Object)) {
        if (!Buffer)
            return int(sizeof(LOGFONT));
        // A shorter buffer gets the start of the LOGFONT, as GDI gives it.
        const int n = std::min(BufferSize, int(sizeof(LOGFONT)));
        std::memcpy(Buffer, &font->LogFont, std::size_t(n));
        return n;
    }
    if (const TGdiBitmapObject* bitmap = BitmapData(Object))
        return DescribeBitmap(*bitmap, BufferSize, Buffer);
    // Reached for regions, for null and pseudo handles, and for objects of no type tested above.
    return 0;
}
