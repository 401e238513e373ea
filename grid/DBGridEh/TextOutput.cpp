// Cell text output and the unit's small routines.

#include "grid/DBGridEh/TextOutput.h"

#include "grid/DoRirUDA.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Screen.h"
#include "platform/controls/WinUser.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Windows.h"

#include <algorithm>
#include <memory>

namespace {

// One bitmap shared by the text routines. Uses counts the AcquireWorkBitmap calls not yet
// released; TWorkBitmapUse draws on the bitmap without being counted.
struct TWorkBitmapHolder {
    std::unique_ptr<TBitmap> Bitmap;
    Integer Uses = 0;
};

TWorkBitmapHolder& WorkBitmapHolder()
{
    static TWorkBitmapHolder holder;
    return holder;
}

// Depth of nested hourglass requests. SavedCursor holds the cursor to put back while this is above
// zero.
Integer HourglassCount = 0;
TCursor SavedCursor = crDefault;

UINT AlignFlags(TAlignment Alignment, bool WorkBitmap)
{
    // DT_NOPREFIX keeps an ampersand in the data from being drawn as an underline. Text for the
    // work bitmap also wraps.
    UINT flags = DT_EXPANDTABS | DT_NOPREFIX | (WorkBitmap ? DT_WORDBREAK : 0);
    switch (Alignment) {
    case taRightJustify:
        return flags | DT_RIGHT;
    case taCenter:
        return flags | DT_CENTER;
    default:
        return flags | DT_LEFT;
    }
}

// The brush colour shows as itself on the canvas's device.
bool PureBrushColor(TCanvas* Canvas)
{
    COLORREF rgb = ColorToRGB(Canvas->GetBrush()->GetColor());
    return GetNearestColor(Canvas->GetHandle(), rgb) == rgb;
}

// Locks the work bitmap's canvas and grows the bitmap to the rectangle;
// unlocks on every exit.
class TWorkBitmapUse {
public:
    TWorkBitmapUse(TCanvas* Source, const TRect& Rect)
    {
        // Drawing works even when nobody has acquired the bitmap: it is made on demand and stays
        // until the last release or the next first acquire.
        if (!WorkBitmapHolder().Bitmap)
            WorkBitmapHolder().Bitmap = std::make_unique<TBitmap>();
        FBitmap = WorkBitmapHolder().Bitmap.get();
        FBitmap->GetCanvas()->Lock();
        // The bitmap only grows. One 200 wide stays so for a cell of 80, which saves making it
        // anew for each cell.
        FBitmap->SetWidth(std::max(FBitmap->GetWidth(), Rect.Width()));
        FBitmap->SetHeight(std::max(FBitmap->GetHeight(), Rect.Height()));
        TCanvas* canvas = FBitmap->GetCanvas();
        canvas->GetFont()->Assign(Source->GetFont());
        canvas->GetBrush()->Assign(Source->GetBrush());
        // The source brush may be clear. It must be solid before the fill below, or pixels from
        // the last text would show through.
        canvas->GetBrush()->SetStyle(bsSolid);
        SetBkMode(canvas->GetHandle(), TRANSPARENT);
        // The target's size moved to the origin. Only this part is filled and copied back; the
        // rest of a larger bitmap holds old pixels.
        Box = TRect(0, 0, Rect.Width(), Rect.Height());
        canvas->FillRect(Box);
    }
    ~TWorkBitmapUse() { FBitmap->GetCanvas()->Unlock(); }
    TCanvas* Canvas() const { return FBitmap->GetCanvas(); }
    TRect Box;

private:
    TBitmap* FBitmap;
};

// Word-wrapped (formatted) text into Rect.
void WriteFormattedText(TCanvas* ACanvas, const TRect& ARect, Integer DX, Integer DY,
                        const String& Text, TAlignment Alignment, TTextLayout Layout, bool MultyL,
                        bool EndEllipsis, Integer LeftMarg, Integer RightMarg, bool RightToLeft)
{
    // No wrapping is asked for here, since MultyL decides it.
    UINT flags = AlignFlags(Alignment, false);
    if (MultyL)
        flags |= DT_WORDBREAK;
    if (EndEllipsis)
        flags |= DT_END_ELLIPSIS;
    if (RightToLeft)
        flags |= DT_RTLREADING;
    DRAWTEXTPARAMS params{};
    params.cbSize = 20;
    params.iLeftMargin = LeftMarg;
    params.iRightMargin = RightMarg;
    TRect r(ARect.Left + DX, ARect.Top + DY, ARect.Right - DX, ARect.Bottom - DY);
    Integer h = 0;
    String text = Text;
    // A first pass measures the height without drawing. It uses a copy of the rectangle and the
    // same flags, so the text breaks at the same places as in the real pass.
    if (Layout != tlTop) {
        TRect calc = r;
        h = WindowsDrawTextEx(ACanvas->GetHandle(), text, static_cast<Integer>(text.size()), calc,
                              flags | DT_CALCRECT, params);
    }
    // In a box from 0 to 40 with text 16 high, the centre starts at 12 and the bottom at 24. Text
    // higher than the box starts above it when centred: a height of 60 gives -10.
    if (Layout == tlCenter)
        r.Top = r.Top + (r.Bottom - r.Top) / 2 - h / 2;
    else if (Layout == tlBottom)
        r.Top = r.Bottom - h;
    // Done after the alignment, so the extra pixel gives room below without moving the text.
    if (DX > 0)
        r.Bottom = r.Bottom + 1;
    WindowsDrawTextEx(ACanvas->GetHandle(), text, static_cast<Integer>(text.size()), r, flags,
                      params);
}

// Gives the left edge of a text W wide. For a box from 10 to 110 and W of 30, right is 77, centre
// is 45, and left with DX 2 is 12. DX counts only on the left; the right margin is fixed at 3.
Integer AlignedX(const TRect& R, Integer DX, Integer W, TAlignment Alignment, bool CheckEmpty)
{
    switch (Alignment) {
    case taRightJustify:
        return R.Right - W - 3;
    case taCenter:
        if (CheckEmpty && R.Right <= R.Left)
            return 0;
        return R.Left + (R.Right - R.Left) / 2 - W / 2;
    default:
        return R.Left + DX;
    }
}

} // namespace

// ---- Work bitmap ------------------------------------------------------------------------------

void AcquireWorkBitmap()
{
    TWorkBitmapHolder& holder = WorkBitmapHolder();
    // The first user gets a fresh bitmap, replacing one that TWorkBitmapUse may have left behind.
    if (holder.Uses == 0)
        holder.Bitmap = std::make_unique<TBitmap>();
    ++holder.Uses;
}

void ReleaseWorkBitmap()
{
    TWorkBitmapHolder& holder = WorkBitmapHolder();
    // The last user frees the bitmap. A release without an acquire changes nothing, so the count
    // never drops below zero.
    if (holder.Uses == 1)
        holder.Bitmap.reset();
    if (holder.Uses > 0)
        --holder.Uses;
}

TBitmap* WorkBitmapEh()
{
    // Null when no bitmap exists. The holder keeps ownership, so the pointer is not to be deleted
    // or kept past a release.
    return WorkBitmapHolder().Bitmap.get();
}

// ---- Text ----------------------------------------------------------------------------------------

void WriteTextEh(TCanvas* ACanvas, const TRect& ARect, bool FillRect, Integer DX, Integer DY,
                 const String& Text, TAlignment Alignment, TTextLayout Layout, bool MultyL,
                 bool EndEllipsis, Integer LeftMarg, Integer RightMarg, bool RightToLeftReading)
{
    // A colour the device cannot show exactly is drawn in memory and copied over in one go. This
    // path fills the rectangle whatever FillRect says.
    if (!PureBrushColor(ACanvas)) {
        TWorkBitmapUse work(ACanvas, ARect);
        WriteFormattedText(work.Canvas(), work.Box, DX, DY, Text, Alignment, Layout, MultyL,
                           EndEllipsis, LeftMarg, RightMarg, RightToLeftReading);
        ACanvas->CopyRect(ARect, work.Canvas(), work.Box);
        return;
    }
    TBrushStyle savedStyle = ACanvas->GetBrush()->GetStyle();
    // The brush turns clear only when the background is kept, so only then is its style put back,
    // on whichever return is taken.
    struct TRestoreBrush {
        TCanvas* Canvas;
        TBrushStyle Style;
        bool Active;
        ~TRestoreBrush()
        {
            if (Active)
                Canvas->GetBrush()->SetStyle(Style);
        }
    } restore{ACanvas, savedStyle, !FillRect};
    // Wrapped text goes through the system's text formatter. A single line is placed by hand
    // below.
    if (MultyL) {
        if (FillRect)
            ACanvas->FillRect(ARect);
        else
            ACanvas->GetBrush()->SetStyle(bsClear);
        WriteFormattedText(ACanvas, ARect, DX, DY, Text, Alignment, Layout, MultyL, EndEllipsis,
                           LeftMarg, RightMarg, RightToLeftReading);
        return;
    }
    // Shortened first, so that the width and the alignment below are those of the text really
    // drawn.
    String text = EndEllipsis ? ShortenTextToWidth(Text, ACanvas, ARect.Width() - DX) : Text;
    TFontStyles style = ACanvas->GetFont()->GetStyle();
    // Bold and italic text is measured through DrawTextEh instead of TextWidth. Left-aligned text
    // skips this, as its position does not depend on the width.
    Integer w = Alignment != taLeftJustify && (style.Contains(fsBold) || style.Contains(fsItalic))
                    ? MeasureTextWidth(ACanvas, text)
                    : ACanvas->TextWidth(text);
    Integer x = AlignedX(ARect, DX, w, Alignment, true);
    Integer y = ARect.Top;
    if (Layout != tlTop) {
        Integer h = ACanvas->TextHeight(text);
        // Text too high for the cell stays at the top, so its beginning shows. In a cell from 0 to
        // 20 with DY 2 and text 14 high, the centre gives 1 and the bottom 4; the call at the end
        // adds DY again, drawing at 3 and 6.
        if (h < ARect.Bottom - ARect.Top - DY) {
            if (Layout == tlCenter)
                y = (ARect.Bottom + ARect.Top - h) / 2 - DY;
            else
                y = ARect.Bottom - h - DY;
        }
    }
    // A clear brush lets TextRect draw the letters and leave the background alone.
    if (!FillRect)
        ACanvas->GetBrush()->SetStyle(bsClear);
    ACanvas->TextRect(ARect, x, y + DY, text);
}

void WriteSingleLineText(TCanvas* ACanvas, const TRect& ARect, Integer DX, Integer DY,
                         const String& Text, TAlignment Alignment)
{
    if (!PureBrushColor(ACanvas)) {
        TWorkBitmapUse work(ACanvas, ARect);
        TRect r(DX, DY, work.Box.Right - 1, work.Box.Bottom - 1);
        DrawTextEh(work.Canvas()->GetHandle(), Text, static_cast<Integer>(Text.size()), r,
                   AlignFlags(Alignment, true));
        ACanvas->CopyRect(ARect, work.Canvas(), work.Box);
        return;
    }
    Integer x = AlignedX(ARect, DX, ACanvas->TextWidth(Text), Alignment, false);
    TRect clip = ARect;
    // ETO_OPAQUE paints the background together with the text, so no separate fill is needed, and
    // clipping keeps long text inside the cell.
    WindowsExtTextOut(ACanvas->GetHandle(), x, ARect.Top + DY, ETO_OPAQUE | ETO_CLIPPED, clip, Text,
                      static_cast<Integer>(Text.size()));
}

// Draws text turned to run upwards and returns its length along the cell's height; with
// MeasureOnly nothing is drawn.
Integer WriteTextVerticalEh(TCanvas* ACanvas, const TRect& ARect, bool FillRect, Integer DX,
                            Integer DY, const String& Text, TAlignment Alignment,
                            TTextLayout Layout, bool, bool MeasureOnly)
{
    bool pure = PureBrushColor(ACanvas);
    TFont* font = ACanvas->GetFont();
    struct TRestoreFont {
        TFont* Font;
        HFONT Rotated;
        ~TRestoreFont()
        {
            Font->SetHeight(Font->GetHeight());
            Font->SetHandle(nullptr);
            if (Rotated)
                DeleteObject(Rotated);
        }
    };
    // Made from the font's present height and style, hence before the handle is replaced.
    HFONT rotated = CreateRotatedFont(font);
    // In place before the handle changes, so its destructor also runs on the measure-only return.
    TRestoreFont restore{font, nullptr};
    font->SetHandle(rotated);
    TEXTMETRIC tm{};
    GetTextMetrics(ACanvas->GetHandle(), &tm);
    Integer overhang = tm.tmOverhang;
    // For slanted TrueType fonts the overhang comes from the slope: height 16, leading 3, run 2
    // and rise 10 give 13 * 2 / 10 = 2. Multiplying first keeps the precision, and a rise of 0
    // keeps the overhang from the text metrics.
    if ((tm.tmPitchAndFamily & TMPF_TRUETYPE) && tm.tmItalic) {
        OUTLINETEXTMETRIC otm{};
        WindowsGetOutlineTextMetrics(ACanvas->GetHandle(), 212, otm);
        if (otm.otmsCharSlopeRise != 0)
            overhang = (tm.tmHeight - tm.tmInternalLeading) * otm.otmsCharSlopeRun /
                       otm.otmsCharSlopeRise;
    }
    Integer width = ACanvas->TextWidth(Text);
    Integer result = width + overhang;
    if (MeasureOnly)
        return result;
    // Only a filled background needs the bitmap. Without a fill the brush colour is not painted,
    // so the text goes straight to the canvas.
    if (FillRect && !pure) {
        TWorkBitmapUse work(ACanvas, ARect);
        TRect r(DX, 0, work.Box.Right, work.Box.Bottom);
        DrawTextEh(work.Canvas()->GetHandle(), Text, static_cast<Integer>(Text.size()), r,
                   AlignFlags(Alignment, true));
        ACanvas->CopyRect(ARect, work.Canvas(), work.Box);
        return result;
    }
    Integer th = ACanvas->TextHeight(Text);
    // The text is turned, so its height lies across the cell. In a cell from 0 to 20 with height
    // 14 and no overhang, right gives 6 and centre 3.
    Integer x = Alignment == taRightJustify ? ARect.Right - th
                : Alignment == taCenter ? ARect.Left + (ARect.Right - ARect.Left) / 2 -
                                              (th + tm.tmOverhang) / 2
                                        : ARect.Left + DX;
    Integer t = ARect.Top, b = ARect.Bottom;
    // The text runs upwards from y, so y is its lower end. In a cell from 0 to 100 with a length
    // of 60, top gives 60 and centre 80, which covers 20 to 80; bottom starts DY above the lower
    // edge.
    Integer y = Layout == tlTop      ? t + width + overhang
                : Layout == tlCenter ? b - (b - t) / 2 + (width + overhang) / 2
                                     : b - DY;
    TBrushStyle saved = ACanvas->GetBrush()->GetStyle();
    if (!FillRect)
        ACanvas->GetBrush()->SetStyle(bsClear);
    ACanvas->TextRect(ARect, x, y, Text);
    ACanvas->GetBrush()->SetStyle(saved);
    return result;
}

String ShortenTextToWidth(const String& Text, TCanvas* Canvas, Integer MaxWidth)
{
    String result = Text;
    Integer length = static_cast<Integer>(Text.size());
    // Text that fits comes back unchanged. The counter goes up before the cut, so the first try
    // drops two bytes: "abcdef" becomes "abcd...". The last try leaves only the dots, which are
    // returned even if they are too wide.
    for (Integer i = 1; i <= length && Canvas->TextWidth(result) > MaxWidth;) {
        ++i;
        result = Text.substr(0, static_cast<std::size_t>(std::max(0, length - i))) + "...";
    }
    return result;
}

Integer MeasureTextWidth(TCanvas* Canvas, const String& Text)
{
    // The width of 1 is only a start: without word breaking, DT_CALCRECT widens the rectangle to
    // the text.
    TRect r(0, 0, 1, 0);
    DrawTextEh(Canvas->GetHandle(), Text, static_cast<Integer>(Text.size()), r,
               DT_CALCRECT | DT_NOPREFIX);
    return r.Right - r.Left;
}

bool TextExceedsCell(UINT BaseFlags, TCanvas* Canvas, Integer DX, Integer DY, const String& Text,
                     const TRect& Cell, bool WordWrap, Integer& Width, Integer& Height)
{
    UINT flags = BaseFlags | DT_CALCRECT | DT_NOPREFIX | (WordWrap ? DT_WORDBREAK : 0);
    // Wrapping is measured at the width left for text. A cell of 80 by 18 with DX and DY of 2
    // allows a width of 76 and a height of 17.
    TRect m(0, 0, Cell.Width() - 2 - DX, 0);
    // A cell narrower than its margins still gets a valid width to measure with. The final test
    // uses the real limit, so text there counts as too wide.
    if (m.Right <= 0)
        m.Right = 1;
    DrawTextEh(Canvas->GetHandle(), Text, static_cast<Integer>(Text.size()), m, flags);
    Width = m.Right - m.Left;
    Height = m.Bottom - m.Top;
    // Wrapped text mostly shows its excess in the height; its width passes the limit when a single
    // word is too long to break.
    return Width > Cell.Width() - 2 - DX || Height > Cell.Height() - DY + 1;
}

HFONT CreateRotatedFont(TFont* Font)
{
    LOGFONT lf{};
    lf.lfHeight = Font->GetHeight();
    // Angles are in tenths of a degree, so 900 is a quarter turn and the text reads from bottom to
    // top.
    lf.lfEscapement = 900;
    lf.lfOrientation = 900;
    TFontStyles style = Font->GetStyle();
    lf.lfWeight = style.Contains(fsBold) ? 700 : 400;
    lf.lfItalic = style.Contains(fsItalic);
    lf.lfUnderline = style.Contains(fsUnderline);
    lf.lfStrikeOut = style.Contains(fsStrikeOut);
    lf.lfCharSet = static_cast<BYTE>(Font->GetCharset());
    // The name "Default" stands for no real face and is replaced before the font is created.
    String name = NlsCompareText(Font->GetName(), "Default") == 0 ? String(DefaultFontName)
                                                                   : Font->GetName();
    SetLogFontFaceName(lf, name);
    lf.lfQuality = DEFAULT_QUALITY;
    // Asks for TrueType fonts only, because raster fonts cannot be relied on to turn.
    lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    lf.lfPitchAndFamily = Font->GetPitch() == fpVariable ? VARIABLE_PITCH
                          : Font->GetPitch() == fpFixed  ? FIXED_PITCH
                                                         : DEFAULT_PITCH;
    return CreateFontIndirect(&lf);
}

void ChangeCanvasOrientation(TCanvas* ACanvas, bool RightToLeft, Integer Width, Integer Height)
{
    HDC dc = ACanvas->GetHandle();
    // The extents set below take effect only in a mode that lets them be chosen, so the mode comes
    // first.
    SetMapMode(dc, MM_ANISOTROPIC);
    if (RightToLeft) {
        // Mirrors the x axis: the negative window extent with its origin at Width maps x to Width
        // - x. With a width of 200, x of 10 lands at 190.
        SetWindowOrgEx(dc, Width, 0, nullptr);
        SetViewportExtEx(dc, Width, Height, nullptr);
        SetWindowExtEx(dc, -Width, Height, nullptr);
    } else {
        // Puts back the plain mapping, one unit to one pixel from the left, and so undoes the
        // mirroring.
        SetWindowOrgEx(dc, 0, 0, nullptr);
        SetViewportExtEx(dc, Width, Height, nullptr);
        SetWindowExtEx(dc, Width, Height, nullptr);
    }
}

void SwapRectExtent(TRect& Rect)
{
    // Both sizes are read before either edge moves. A rectangle of 10, 20, 110, 50 becomes 10, 20,
    // 40, 120.
    Integer w = Rect.Width(), h = Rect.Height();
    Rect.Right = Rect.Left + h;
    Rect.Bottom = Rect.Top + w;
}

TRect MakeRect(Integer Left, Integer Top, Integer Right, Integer Bottom)
{
    return TRect(Left, Top, Right, Bottom);
}

// A stored value the field cannot read as its type (text in an INTEGER
// column) has no index: Default, as for Null, and the cell shows its text.
Integer FieldValueToIntDef(TField* Field, Integer Default)
{
    // A missing field is treated like a Null value.
    if (!Field || Field->GetIsNull())
        return Default;
    constexpr Int64 lo = -2147483648LL, hi = 2147483647LL;
    try {
        switch (Field->GetDataType()) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
            return Field->GetAsInteger();
        case ftLargeint: {
            Int64 v = Field->GetAsLargeInt();
            // A value outside the 32-bit range gives Default instead of being cut to a wrong
            // number.
            return v >= lo && v <= hi ? static_cast<Integer>(v) : Default;
        }
        case ftFloat:
        case ftCurrency:
        case ftBCD:
        case ftFMTBcd: {
            Double v = Field->GetAsFloat();
            // Checked as a floating value before the conversion. Not-a-number fails both
            // comparisons and so gives Default as well.
            return v >= -2147483648.0 && v <= 2147483647.0 ? Field->GetAsInteger() : Default;
        }
        default:
            return Default;
        }
    } catch (const EDatabaseValueError&) {
        return Default;
    }
}

String FieldAsStringEh(TField* Field)
{
    try {
        return Field->GetAsString();
    } catch (const EDatabaseValueError&) {
        // A stored value that does not fit the field's type is shown by its text instead of
        // raising an error.
        return Field->GetText();
    }
}

// Count is in characters, not bytes. Each step takes a lead byte and the continuation bytes after
// it, so no character is split: one character of "éa" is two bytes. A Count beyond the end gives
// the whole text.
String Utf8Head(const String& S, std::size_t Count)
{
    std::size_t i = 0;
    while (i < S.size() && Count > 0) {
        ++i;
        while (i < S.size() && (static_cast<unsigned char>(S[i]) & 0xC0) == 0x80)
            ++i;
        --Count;
    }
    return S.substr(0, i);
}

std::size_t Utf8Length(const String& S)
{
    std::size_t n = 0;
    for (unsigned char c : S)
        n += (c & 0xC0) != 0x80;
    return n;
}

bool FieldsCanModify(const std::vector<TField*>& Fields)
{
    for (TField* field : Fields)
        if (!field->GetCanModify())
            return false;
    return true;
}

void RaiseInvalidGridOperation(const String& Message)
{
    throw EInvalidGridOperationEh(Message);
}

void DiscardPendingMessage(HWND Window, UINT Msg)
{
    TMsg msg{};
    if (PeekMessage(&msg, Window, Msg, Msg, PM_REMOVE) && msg.message == WM_QUIT)
        PostQuitMessage(static_cast<int>(msg.wParam));
}

String DefaultLayoutSection(TComponent* Component)
{
    if (!Component)
        return String();
    if (dynamic_cast<TCustomForm*>(Component))
        return Component->ClassName();
    String s = Component->GetName();
    TComponent* owner = Component->GetOwner();
    while (owner && !dynamic_cast<TCustomForm*>(owner)) {
        s = owner->GetName() + "." + s;
        owner = owner->GetOwner();
    }
    if (owner)
        s = owner->ClassName() + s;
    return s;
}

void PushHourglassCursor()
{
    if (HourglassCount == 0) {
        SavedCursor = Screen->GetCursor();
        Screen->SetCursor(crHourGlass);
    }
    ++HourglassCount;
}

void PopHourglassCursor()
{
    if (HourglassCount <= 0)
        return;
    if (--HourglassCount == 0)
        Screen->SetCursor(SavedCursor);
}

void InvalidateRowCells(TCustomGridEh* Grid, Integer ARow)
{
    for (Integer col = 0; col < Grid->GetFullColCount(); ++col)
        Grid->InvalidateCell(col, ARow);
}
