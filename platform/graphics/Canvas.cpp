/*
 * Drawing through a Windows device context, with the font, pen and brush selected only when an
 * operation needs them. FState records what is currently selected, and drawing calls ask
 * RequiredState for their tools before they reach GDI. A change to a tool clears its flag, so the
 * next drawing call selects it again. Operations that alter the picture run between Changing and
 * Changed, which fire the owner's events. The control version borrows its device context through
 * installable hooks on first use and gives it back when the control changes or the canvas is
 * destroyed.
 */
#include "platform/graphics/Canvas.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/GraphicsConsts.h"
#include "platform/graphics/Picture.h"

#include <algorithm>

// Sections: 1. text formats  2. state and tools  3. attributes and locking
// 4. shapes  5. text  6. pictures and copies  7. TControlCanvas.

namespace {

// The DT_ flag of each TTextFormats element, in the enumeration's order.
constexpr UINT TextFormatFlags[] = {
    DT_BOTTOM,        DT_CALCRECT,   DT_CENTER,          DT_EDITCONTROL, DT_END_ELLIPSIS,
    DT_PATH_ELLIPSIS, DT_EXPANDTABS, DT_EXTERNALLEADING, DT_LEFT,        DT_MODIFYSTRING,
    DT_NOCLIP,        DT_NOPREFIX,   DT_RIGHT,           DT_RTLREADING,  DT_SINGLELINE,
    DT_TOP,           DT_VCENTER,    DT_WORDBREAK,       DT_HIDEPREFIX,  DT_NOFULLWIDTHCHARBREAK,
    DT_PREFIXONLY,    DT_TABSTOP,    DT_WORD_ELLIPSIS};

// The text as an end ellipsis shows it in Width pixels: the longest start
// that fits with "..." after it, cut at a character boundary.
String EndEllipsisText(HDC dc, const String& text, Integer width)
{
    // Measures with whatever font the DC holds, so the caller must have selected the right one
    // beforehand.
    auto extent = [&](const String& s) {
        TSize size;
        GetTextExtentPoint32(dc, s.data(), Integer(s.size()), &size);
        return size.cx;
    };
    if (extent(text) <= width)
        return text;
    // The result is never shorter than the three dots, even when Width is too small for them.
    String best = "...";
    for (std::size_t end = 1; end <= text.size(); ++end) {
        // Continuation bytes have the form 10xxxxxx. For the two bytes C3 A9, end = 1 is skipped
        // because A9 & C0 is 80, so the pair is kept or dropped whole.
        if (end < text.size() && (Byte(text[end]) & 0xC0) == 0x80)
            continue; // inside a UTF-8 sequence
        String candidate = text.substr(0, end) + "...";
        // Candidates grow with each character, so the search stops at the first one that is too
        // wide and keeps the one before it.
        if (extent(candidate) > width)
            break;
        best = std::move(candidate);
    }
    return best;
}

} // namespace

UINT TextFormatToFlags(const TTextFormat& Format)
{
    UINT flags = 0;
    // The index is both the set ordinal and the table position, so the two orders must stay in
    // step. Ordinals 2 and 17, for example, give DT_CENTER | DT_WORDBREAK, or 0x11. DT_LEFT and
    // DT_TOP are zero and add nothing.
    for (std::size_t i = 0; i < std::size(TextFormatFlags); ++i)
        if (Format.ContainsOrdinal(i))
            flags |= TextFormatFlags[i];
    return flags;
}

// ---- 2. State and tools -------------------------------------------------------

TCanvas::TCanvas()
    : FFont(std::make_unique<TFont>()), FPen(std::make_unique<TPen>()),
      FBrush(std::make_unique<TBrush>())
{
    // Each tool reports changes to its own handler, which drops the matching state flag, and is
    // given the canvas's lock as its owner's lock.
    FFont->OnChange = TNotifyEvent(this, &TCanvas::FontChanged);
    FFont->SetOwnerCriticalSection(&FLock);
    FPen->OnChange = TNotifyEvent(this, &TCanvas::PenChanged);
    FPen->SetOwnerCriticalSection(&FLock);
    FBrush->OnChange = TNotifyEvent(this, &TCanvas::BrushChanged);
    FBrush->SetOwnerCriticalSection(&FLock);
}

TCanvas::~TCanvas()
{
    // Runs while the font, pen and brush members still exist, so they are out of the DC before
    // they are destroyed.
    SetHandle(nullptr);
}

HDC TCanvas::GetHandle()
{
    // May create the handle on demand, and throws if none can be obtained.
    RequiredState({csHandleValid});
    return FHandle;
}

void TCanvas::SetHandle(HDC Value)
{
    if (FHandle == Value)
        return;
    // Must come before FHandle is overwritten, because DeselectHandles works on the old DC.
    if (FHandle)
        DeselectHandles();
    FHandle = Value;
    // Nothing is known to be selected in the new DC, so the tool flags go too. A tool flag is
    // therefore never set without a handle.
    FState.Clear();
    if (FHandle)
        FState.Include(csHandleValid);
}

void TCanvas::RequiredState(TCanvasState State)
{
    // Only the missing part is worked on. With the handle and brush valid, a request for handle,
    // pen and brush leaves just csPenValid. Callers must name csHandleValid along with any tool,
    // since the tool steps select into FHandle without checking it.
    const TCanvasState needed = State - FState;
    if (needed.Empty())
        return;
    if (needed.Contains(csHandleValid)) {
        // Comes before the tools, which need a DC to be selected into. An override that calls
        // SetHandle resets FState, but needed was computed earlier and still lists the tools to
        // select.
        CreateHandle();
        if (!FHandle)
            throw EInvalidOperation(SNoCanvasHandle);
        FState.Include(csHandleValid);
    }
    if (needed.Contains(csFontValid))
        CreateFont();
    if (needed.Contains(csPenValid))
        CreatePen();
    if (needed.Contains(csBrushValid))
        CreateBrush();
    FState += needed;
}

void TCanvas::Refresh()
{
    // Keeps the handle and its flag. The next drawing call selects the tools again, which also
    // restores the colours and modes set along with them.
    DeselectHandles();
}

// A plain canvas has no way to obtain a DC, so unless SetHandle supplied one, RequiredState
// throws.
void TCanvas::CreateHandle() {}

void TCanvas::DeselectHandles()
{
    if (!FHandle)
        return;
    // GDI objects should not be deleted while selected in a DC, so stock objects take the place of
    // the canvas's own tools.
    if (FState.Contains(csPenValid))
        SelectObject(FHandle, static_cast<HPEN>(GetStockObject(BLACK_PEN)));
    if (FState.Contains(csBrushValid))
        SelectObject(FHandle, static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH)));
    if (FState.Contains(csFontValid))
        SelectObject(FHandle, static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    FState -= TCanvasState{csPenValid, csBrushValid, csFontValid};
}

void TCanvas::CreatePen()
{
    SelectObject(FHandle, FPen->GetHandle());
    // The pen mode lives in the DC and not in the pen object, so it has to be set each time the
    // pen is selected.
    SetROP2(FHandle, PenModeToRop2(FPen->GetMode()));
}

void TCanvas::CreateBrush()
{
    SelectObject(FHandle, FBrush->GetHandle());
    // A solid brush paints the background of styled lines and text; any
    // other brush leaves it alone.
    if (FBrush->GetStyle() == bsSolid && !FBrush->GetBitmap()) {
        SetBkColor(FHandle, ColorToRGB(FBrush->GetColor()));
        SetBkMode(FHandle, OPAQUE);
    } else {
        // The inverse of the brush colour, with the top byte cleared to leave a plain RGB value:
        // 0x00FF0000 becomes 0x0000FFFF.
        SetBkColor(FHandle, ~ColorToRGB(FBrush->GetColor()) & 0x00FFFFFF);
        SetBkMode(FHandle, TRANSPARENT);
    }
}

void TCanvas::CreateFont()
{
    SelectObject(FHandle, FFont->GetHandle());
    SetTextColor(FHandle, ColorToRGB(FFont->GetColor()));
}

// Clears the flag and puts the stock font in the DC, so the old font is no longer in use there.
// Nothing is selected until the next RequiredState, so several changes in a row cost one
// selection.
void TCanvas::FontChanged(TObject*)
{
    if (FState.Contains(csFontValid)) {
        FState.Exclude(csFontValid);
        SelectObject(FHandle, static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    }
}

void TCanvas::PenChanged(TObject*)
{
    // Without the flag the canvas's pen is not in the DC, and there may be no DC at all, so there
    // is nothing to undo.
    if (FState.Contains(csPenValid)) {
        FState.Exclude(csPenValid);
        SelectObject(FHandle, static_cast<HPEN>(GetStockObject(BLACK_PEN)));
    }
}

void TCanvas::BrushChanged(TObject*)
{
    if (FState.Contains(csBrushValid)) {
        FState.Exclude(csBrushValid);
        SelectObject(FHandle, static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH)));
    }
}

void TCanvas::Changing()
{
    OnChanging(this);
}

void TCanvas::Changed()
{
    OnChange(this);
}

// ---- 3. Attributes and locking ----------------------------------------------------

TPoint TCanvas::GetPenPos()
{
    RequiredState({csHandleValid});
    TPoint result;
    GetCurrentPositionEx(FHandle, &result);
    return result;
}

TRect TCanvas::GetClipRect()
{
    RequiredState({csHandleValid});
    TRect result;
    GetClipBox(FHandle, &result);
    return result;
}

TColor TCanvas::GetPixel(Integer X, Integer Y)
{
    RequiredState({csHandleValid});
    // A point outside the clipping region yields CLR_INVALID, which is passed on as if it were a
    // colour.
    return static_cast<TColor>(::GetPixel(FHandle, X, Y));
}

void TCanvas::SetPixel(Integer X, Integer Y, TColor Value)
{
    Changing();
    RequiredState({csHandleValid, csPenValid});
    ::SetPixel(FHandle, X, Y, ColorToRGB(Value));
    Changed();
}

void TCanvas::Lock()
{
    FLock.lock();
    // The count changes only while the lock is held: raised after locking here, lowered before
    // unlocking in Unlock.
    ++FLockCount;
}

void TCanvas::Unlock()
{
    --FLockCount;
    FLock.unlock();
}

bool TCanvas::TryLock()
{
    // Does not wait. On failure the count is untouched, and the caller must not call Unlock.
    if (!FLock.try_lock())
        return false;
    ++FLockCount;
    return true;
}

// ---- 4. Lines and shapes ------------------------------------------------------------

void TCanvas::MoveTo(Integer X, Integer Y)
{
    RequiredState({csHandleValid});
    MoveToEx(FHandle, X, Y, nullptr);
}

void TCanvas::LineTo(Integer X, Integer Y)
{
    Changing();
    // The brush is needed although a line has no interior: CreateBrush sets the background colour
    // and mode that decide how the gaps of a styled pen look.
    RequiredState({csHandleValid, csPenValid, csBrushValid});
    ::LineTo(FHandle, X, Y);
    Changed();
}

void TCanvas::Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2)
{
    Changing();
    RequiredState({csHandleValid, csPenValid, csBrushValid});
    ::Rectangle(FHandle, X1, Y1, X2, Y2);
    Changed();
}

void TCanvas::RoundRect(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3)
{
    Changing();
    RequiredState({csHandleValid, csPenValid, csBrushValid});
    ::RoundRect(FHandle, X1, Y1, X2, Y2, X3, Y3);
    Changed();
}

void TCanvas::Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2)
{
    Changing();
    RequiredState({csHandleValid, csPenValid, csBrushValid});
    ::Ellipse(FHandle, X1, Y1, X2, Y2);
    Changed();
}

void TCanvas::Arc(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3,
                  Integer X4, Integer Y4)
{
    Changing();
    RequiredState({csHandleValid, csPenValid});
    ::Arc(FHandle, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
    Changed();
}

void TCanvas::Chord(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3,
                    Integer X4, Integer Y4)
{
    Changing();
    RequiredState({csHandleValid, csPenValid, csBrushValid});
    ::Chord(FHandle, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
    Changed();
}

void TCanvas::Pie(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3,
                  Integer X4, Integer Y4)
{
    Changing();
    RequiredState({csHandleValid, csPenValid, csBrushValid});
    ::Pie(FHandle, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
    Changed();
}

void TCanvas::Polygon(const std::vector<TPoint>& Points)
{
    // Fires no events itself, because the pointer overload already does.
    Polygon(Points.data(), static_cast<Integer>(Points.size()));
}

void TCanvas::Polygon(const TPoint* Points, Integer Count)
{
    Changing();
    RequiredState({csHandleValid, csPenValid, csBrushValid});
    ::Polygon(FHandle, Points, Count);
    Changed();
}

void TCanvas::Polyline(const std::vector<TPoint>& Points)
{
    Polyline(Points.data(), static_cast<Integer>(Points.size()));
}

void TCanvas::Polyline(const TPoint* Points, Integer Count)
{
    Changing();
    RequiredState({csHandleValid, csPenValid, csBrushValid});
    ::Polyline(FHandle, Points, Count);
    Changed();
}

void TCanvas::PolyBezier(const std::vector<TPoint>& Points)
{
    // The curve starts at the first point, so n segments take 3n + 1 points: 7 for two segments.
    Changing();
    RequiredState({csHandleValid, csPenValid, csBrushValid});
    ::PolyBezier(FHandle, Points.data(), DWORD(Points.size()));
    Changed();
}

void TCanvas::PolyBezierTo(const std::vector<TPoint>& Points)
{
    // The curve starts at the current pen position and leaves the pen at its end, so n segments
    // take 3n points: 6 for two.
    Changing();
    RequiredState({csHandleValid, csPenValid, csBrushValid});
    ::PolyBezierTo(FHandle, Points.data(), DWORD(Points.size()));
    Changed();
}

void TCanvas::FillRect(const TRect& Rect)
{
    Changing();
    RequiredState({csHandleValid, csBrushValid});
    ::FillRect(FHandle, &Rect, FBrush->GetHandle());
    Changed();
}

void TCanvas::FrameRect(const TRect& Rect)
{
    Changing();
    RequiredState({csHandleValid, csBrushValid});
    ::FrameRect(FHandle, &Rect, FBrush->GetHandle());
    Changed();
}

void TCanvas::DrawFocusRect(const TRect& Rect)
{
    // GDI draws the focus rectangle by XOR, so drawing the same one again removes it.
    Changing();
    RequiredState({csHandleValid, csBrushValid});
    ::DrawFocusRect(FHandle, &Rect);
    Changed();
}

void TCanvas::FloodFill(Integer X, Integer Y, TColor Color, TFillStyle FillStyle)
{
    // With fsSurface the fill spreads over pixels that have Color. Otherwise it spreads until it
    // meets Color as a border.
    Changing();
    RequiredState({csHandleValid, csBrushValid});
    ::ExtFloodFill(FHandle, X, Y, ColorToRGB(Color),
                   FillStyle == fsSurface ? FLOODFILLSURFACE : FLOODFILLBORDER);
    Changed();
}

// ---- 5. Text --------------------------------------------------------------------------

void TCanvas::TextOut(Integer X, Integer Y, const String& Text)
{
    Changing();
    RequiredState({csHandleValid, csFontValid, csBrushValid});
    ::ExtTextOut(FHandle, X, Y, UINT(FTextFlags), nullptr, Text.data(), UINT(Text.size()), nullptr);
    // Leaves the pen just after the text, so output can continue there: text 50 pixels wide drawn
    // at X = 10 leaves it at 60.
    MoveTo(X + TextWidth(Text), Y);
    Changed();
}

void TCanvas::TextRect(const TRect& Rect, Integer X, Integer Y, const String& Text)
{
    Changing();
    RequiredState({csHandleValid, csFontValid, csBrushValid});
    UINT options = ETO_CLIPPED | UINT(FTextFlags);
    // ETO_OPAQUE fills the whole of Rect with the background colour, which for a solid brush is
    // the brush colour. A bsClear brush leaves what is behind the text visible.
    if (FBrush->GetStyle() != bsClear)
        options |= ETO_OPAQUE;
    ::ExtTextOut(FHandle, X, Y, options, &Rect, Text.data(), UINT(Text.size()), nullptr);
    Changed();
}

void TCanvas::TextRect(TRect& Rect, String& Text, const TTextFormat& TextFormat)
{
    Changing();
    RequiredState({csHandleValid, csFontValid, csBrushValid});
    // DT_MODIFYSTRING would let DrawTextEx write into the buffer, possibly past its end, so it is
    // removed and the shortened text is worked out separately below.
    UINT flags = TextFormatToFlags(TextFormat) & ~DT_MODIFYSTRING;
    // The canvas keeps its reading order as an ExtTextOut flag. DrawTextEx uses a different bit
    // for it, so it is translated.
    if (FTextFlags & ETO_RTLREADING)
        flags |= DT_RTLREADING;
    std::vector<char> buffer(Text.begin(), Text.end());
    buffer.push_back('\0');
    ::DrawTextEx(FHandle, buffer.data(), Integer(Text.size()), &Rect, flags, nullptr);
    // Text is rewritten only for an end ellipsis, and path and word ellipses leave it alone. With
    // tfCalcRect nothing is drawn and Rect itself is adjusted, so it no longer gives the width to
    // fit.
    if (TextFormat.Contains(tfModifyString) && TextFormat.Contains(tfEndEllipsis) &&
        !TextFormat.Contains(tfCalcRect))
        Text = EndEllipsisText(FHandle, Text, Rect.Width());
    Changed();
}

TSize TCanvas::TextExtent(const String& Text)
{
    // The font must be selected first, because GDI measures with the one in the DC.
    RequiredState({csHandleValid, csFontValid});
    TSize result;
    GetTextExtentPoint32(FHandle, Text.data(), Integer(Text.size()), &result);
    return result;
}

// ---- 6. Pictures and copies -------------------------------------------------------------

void TCanvas::Draw(Integer X, Integer Y, TGraphic* Graphic)
{
    if (!Graphic || Graphic->GetEmpty())
        return;
    Changing();
    RequiredState({csHandleValid});
    // GDI turns the two colours of a monochrome bitmap into the DC's text and background colours,
    // so both are set from the font and brush before the graphic draws itself.
    SetBkColor(FHandle, ColorToRGB(FBrush->GetColor()));
    SetTextColor(FHandle, ColorToRGB(FFont->GetColor()));
    Graphic->Draw(this, Bounds(X, Y, Graphic->GetWidth(), Graphic->GetHeight()));
    Changed();
}

void TCanvas::StretchDraw(const TRect& Rect, TGraphic* Graphic)
{
    // An empty graphic returns before Changing, so no events fire for a call that draws nothing.
    if (!Graphic || Graphic->GetEmpty())
        return;
    Changing();
    RequiredState({csHandleValid});
    Graphic->Draw(this, Rect);
    Changed();
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source)
{
    Changing();
    RequiredState({csHandleValid, csFontValid, csBrushValid});
    // The source canvas may have to create its own handle before it can be read. Canvas must not
    // be null.
    Canvas->RequiredState({csHandleValid, csBrushValid});
    StretchBlt(FHandle, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), Canvas->FHandle,
               Source.Left, Source.Top, Source.Width(), Source.Height(), DWORD(FCopyMode));
    Changed();
}

void TCanvas::BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color)
{
    if (!Bitmap || Bitmap->GetEmpty())
        return;
    // The source rectangle at its own size, with the pixels of Color
    // replaced by the brush painted over a copy of the same size.
    const Integer w = Source.Width();
    const Integer h = Source.Height();
    // An empty or reversed source rectangle ends here, before any event fires or bitmap is
    // created.
    if (w <= 0 || h <= 0)
        return;
    Changing();
    TBitmap copy;
    // Both bitmaps use three bytes per pixel and the same size, so one byte offset addresses the
    // same pixel in each.
    copy.SetPixelFormat(pf24bit);
    copy.SetSize(w, h);
    copy.GetCanvas()->CopyRect(Rect(0, 0, w, h), Bitmap->GetCanvas(), Source);
    TBitmap brushed;
    brushed.SetPixelFormat(pf24bit);
    brushed.SetSize(w, h);
    brushed.GetCanvas()->GetBrush()->Assign(FBrush.get());
    // Painting the brush into a bitmap, rather than using one colour, lets a patterned brush show
    // through the replaced pixels.
    brushed.GetCanvas()->FillRect(Rect(0, 0, w, h));
    const COLORREF key = ColorToRGB(Color);
    for (Integer y = 0; y < h; ++y) {
        // Rows are fetched one at a time, so the loop does not depend on row padding or on the
        // order of rows in memory.
        Byte* row = static_cast<Byte*>(copy.GetScanLine(y));
        const Byte* fill = static_cast<const Byte*>(brushed.GetScanLine(y));
        for (Integer x = 0; x < w; ++x) {
            Byte* p = row + 3 * x;
            // Pixels are stored blue, green, red, while RGB takes red first. Bytes 00 00 FF give
            // 0x000000FF, pure red. Only an exact match is replaced, and near shades stay.
            if (RGB(p[2], p[1], p[0]) == key)
                std::copy(fill + 3 * x, fill + 3 * x + 3, p);
        }
    }
    RequiredState({csHandleValid});
    // Scaling to Dest comes last, so colours are compared on unscaled pixels. SRCCOPY is fixed
    // here, and FCopyMode has no effect on this step.
    StretchBlt(FHandle, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(),
               copy.GetCanvas()->GetHandle(), 0, 0, w, h, SRCCOPY);
    Changed();
}

// ---- 7. TControlCanvas ------------------------------------------------------------------

namespace {

TControlCanvasHooks& ControlCanvasHooks()
{
    // Created on first use, so hooks can be installed even during the static initialisation of
    // another source file.
    static TControlCanvasHooks hooks;
    return hooks;
}

} // namespace

void SetControlCanvasHooks(const TControlCanvasHooks& Hooks)
{
    // Replaces the whole set for every control canvas. A DC already borrowed is released through
    // the hooks in force at that time, so the new set must be able to release it.
    ControlCanvasHooks() = Hooks;
}

TControlCanvas::~TControlCanvas()
{
    // The DC must be returned here, while this class's part of the object still exists. The base
    // destructor then finds no handle left to detach.
    FreeHandle();
}

void TControlCanvas::SetControl(TControl* Value)
{
    if (FControl == Value)
        return;
    // The old control's DC is returned first. The new control's is fetched only when something
    // next needs the handle.
    FreeHandle();
    FControl = Value;
}

void TControlCanvas::FreeHandle()
{
    if (!FDeviceContext)
        return;
    // Takes the tools out of the DC and forgets the handle before the DC is given back, so nothing
    // is selected into it afterwards.
    SetHandle(nullptr);
    const TControlCanvasHooks& hooks = ControlCanvasHooks();
    if (hooks.ReleaseDC)
        hooks.ReleaseDC(FWindowHandle, FDeviceContext);
    else
        ReleaseDC(FWindowHandle, FDeviceContext);
    FDeviceContext = nullptr;
    FWindowHandle = nullptr;
}

void TControlCanvas::CreateHandle()
{
    if (!FControl) {
        TCanvas::CreateHandle();
        return;
    }
    if (!FDeviceContext) {
        const TControlCanvasHooks& hooks = ControlCanvasHooks();
        // Without this hook no handle is set, and RequiredState reports the failure by throwing.
        if (!hooks.GetDC)
            return;
        // Kept until FreeHandle, so a canvas whose handle was only detached gets the same DC back.
        // FWindowHandle is needed again for the release.
        FDeviceContext = hooks.GetDC(FControl, FWindowHandle);
    }
    SetHandle(FDeviceContext);
}

void TControlCanvas::UpdateTextFlags(bool RightToLeftReading)
{
    // Only the reading order bit changes, and other text flags are kept. TextOut and both TextRect
    // overloads read it on their next call.
    const Integer flags = GetTextFlags();
    SetTextFlags(RightToLeftReading ? (flags | Integer(ETO_RTLREADING))
                                    : (flags & ~Integer(ETO_RTLREADING)));
}
