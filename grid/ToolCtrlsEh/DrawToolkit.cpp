// Button faces, their cache, check-box and image placement, tree elements
// and the placing of drop-down windows.

#include "grid/ToolCtrlsEh/DrawToolkit.h"

#include "platform/controls/Controls.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImgList.h"
#include "platform/graphics/Windows.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The measuring function of FlatButtonWidth: it runs at the metric's first read, or at the first
// read after Reset.
Integer MeasureFlatButtonWidth()
{
    return GetDefaultFlatButtonWidth();
}

// The system check-box bitmap holds 4 x 3 images.
BITMAP CheckBoxesBitmap()
{
    // GetObject copies the dimensions into info, so the bitmap can be deleted before returning.
    // The structure starts zeroed, so a bitmap that fails to load yields sizes of 0.
    BITMAP info{};
    HBITMAP bmp = LoadBitmap(nullptr, MAKEINTRESOURCE(OBM_CHECKBOXES));
    GetObject(bmp, sizeof(info), &info);
    DeleteObject(bmp);
    return info;
}

Integer MeasureCheckBoxWidth()
{
    return CheckBoxesBitmap().bmWidth / 4;
}

Integer MeasureCheckBoxHeight()
{
    return CheckBoxesBitmap().bmHeight / 3;
}

// Nearest integer, halves to the even neighbour.
Integer RoundEven(double Value)
{
    // nearbyint follows the current rounding mode, which by default sends 22.5 to 22 and 25.5 to
    // 26.
    return static_cast<Integer>(std::nearbyint(Value));
}

void FillRectColor(HDC DC, const TRect& R, TColor Color)
{
    // ColorToRGB turns system colour constants such as clBtnFace into the plain RGB value that
    // CreateSolidBrush needs.
    HBRUSH brush = CreateSolidBrush(ColorToRGB(Color));
    FillRect(DC, &R, brush);
    DeleteObject(brush);
}

void FrameRectColor(HDC DC, const TRect& R, TColor Color)
{
    HBRUSH brush = CreateSolidBrush(ColorToRGB(Color));
    FrameRect(DC, &R, brush);
    DeleteObject(brush);
}

// Limits drawing to R (logical) for its lifetime and puts the previous
// clip region back afterwards.
class TClipGuardEh {
public:
    // R is taken by value because WindowsLPtoDP converts it in place: clip regions are in device
    // units, while callers pass logical ones.
    TClipGuardEh(HDC DC, TRect R) : FDC(DC)
    {
        // GetClipRgn copies into a region that must already exist. It returns 1 only when the DC
        // has a clip region, and FHad remembers that for the destructor.
        FSaved = CreateRectRgn(0, 0, 0, 0);
        FHad = GetClipRgn(DC, FSaved) == 1;
        WindowsLPtoDP(DC, R);
        HRGN clip = CreateRectRgn(R.Left, R.Top, R.Right, R.Bottom);
        // RGN_AND intersects with the clip already in force, so nested guards can only narrow the
        // area. GDI keeps its own copy, so the local region is deleted at once.
        ExtSelectClipRgn(DC, clip, RGN_AND);
        DeleteObject(clip);
    }
    ~TClipGuardEh()
    {
        // Selecting a null region removes clipping altogether, which is the right state to return
        // to when the DC had no clip region before.
        SelectClipRgn(FDC, FHad ? FSaved : nullptr);
        DeleteObject(FSaved);
    }
    // A copy would restore the clip and delete FSaved a second time.
    TClipGuardEh(const TClipGuardEh&) = delete;
    TClipGuardEh& operator=(const TClipGuardEh&) = delete;

private:
    HDC FDC;
    HRGN FSaved;
    bool FHad;
};

void DrawDots(HDC DC, const TRect& R, bool Pressed, bool Enabled)
{
    const Integer w = R.Width();
    const Integer h = R.Height();
    // Dot and gap shrink with the width so that three dots still fit. For R 13 wide and 17 high,
    // dot and gap are 2, x is Left + 5 and y is Top + 7, so the dots start at offsets 1, 5 and 9.
    const Integer dot = w < 8 ? 1 : 2;
    const Integer gap = w < 12 ? 1 : 2;
    Integer x = R.Left + w / 2 - dot / 2;
    Integer y = R.Top + h / 2 - dot / 2;
    if (Pressed) {
        ++x;
        ++y;
    }
    auto paint = [&](Integer dx, Integer dy, TColor color) {
        for (Integer i = -1; i <= 1; ++i) {
            const Integer left = x + dx + i * (gap + dot);
            FillRectColor(DC, Rect(left, y + dy, left + dot, y + dy + dot), color);
        }
    };
    // The disabled look is two passes: a highlight copy one pixel right and down, then the
    // shadow-coloured dots over it. In the other order the highlight would cover part of the dots.
    if (!Enabled)
        paint(1, 1, clBtnHighlight);
    paint(0, 0, Enabled ? clBtnText : clBtnShadow);
}

void DrawPlusMinus(HDC DC, const TRect& R, bool Plus, bool Flat, bool Pressed, bool Enabled)
{
    const Integer w = R.Width();
    const Integer h = R.Height();
    const Integer s = std::min(w, h);
    // For a 13 x 13 plus that is not flat, len is 52 / 7 = 7 and thick is 2. The parities differ,
    // so len drops to 6; the bars then start at offset 3 and cross at offsets 5 to 6.
    Integer len = std::max(s * 4 / 7, 1);
    const Integer thick = std::max(len / 3, 1);
    if (Flat)
        len -= 1;
    // A bar with the same parity as the shorter side leaves equal margins at both ends along that
    // side.
    if ((len & 1) != (s & 1))
        len += 1;
    // The two bars cross in the middle only if length and thickness are both odd or both even.
    // This runs last and may undo the parity chosen just above.
    if (Plus && (len & 1) != (thick & 1))
        len += s < 12 ? 1 : -1;
    Integer x = R.Left + (w - len) / 2;
    Integer y = R.Top + (h - thick) / 2;
    if (Pressed) {
        ++x;
        ++y;
    }
    // Distance from the start of a bar to the crossing. The vertical bar begins this far right of
    // the horizontal one and this far above it.
    const Integer shift = len / 2 - thick / 2;
    auto paint = [&](Integer dx, Integer dy, TColor color) {
        FillRectColor(DC, Rect(x + dx, y + dy, x + dx + len, y + dy + thick), color);
        if (Plus)
            FillRectColor(
                DC,
                Rect(x + dx + shift, y + dy - shift, x + dx + shift + thick, y + dy - shift + len),
                color);
    };
    if (!Enabled)
        paint(1, 1, clBtnHighlight);
    paint(0, 0, Enabled ? clBtnText : clBtnShadow);
}

// The face itself on R, as the style draws it.
void DrawFaceContent(HDC DC, TRect R, const TButtonBitmapKeyEh& K)
{
    switch (K.Style) {
    case bcsDropDownEh:
    case bcsUpDownEh: {
        UINT state = K.Style == bcsDropDownEh ? DFCS_SCROLLCOMBOBOX
                     : K.LowerHalf            ? DFCS_SCROLLDOWN
                                              : DFCS_SCROLLUP;
        if (K.Pressed)
            state |= DFCS_PUSHED;
        if (K.Flat)
            state |= DFCS_FLAT;
        if (!K.Enabled)
            state |= DFCS_INACTIVE;
        // Opaque all over, so a cached face looks as a direct one.
        FillRectColor(DC, R, clBtnFace);
        DrawFrameControl(DC, &R, DFC_SCROLL, state);
        break;
    }
    case bcsEllipsisEh:
    case bcsPlusEh:
    case bcsMinusEh:
        if (K.Flat) {
            FillRectColor(DC, R, clBtnFace);
            InflateRect(&R, -1, -1);
        } else {
            // The DC gets its previous brush back after the edge is drawn. The brush from
            // GetSysColorBrush belongs to the system and must not be deleted.
            HBRUSH old = SelectObject(DC, GetSysColorBrush(COLOR_BTNFACE));
            DrawEdge(DC, &R, K.Pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE);
            SelectObject(DC, old);
            InflateRect(&R, -2, -2);
            if (K.Style != bcsEllipsisEh)
                FillRectColor(DC, R, clBtnFace);
        }
        if (K.Style == bcsEllipsisEh)
            DrawDots(DC, R, K.Pressed, K.Enabled);
        else
            DrawPlusMinus(DC, R, K.Style == bcsPlusEh, K.Flat, K.Pressed, K.Enabled);
        break;
    // DrawButtonFace sends check boxes to DrawCheckBoxFace before this switch is reached.
    case bcsCheckboxEh:
        break;
    }
}

// Shrinks the longer side to the shorter one and centres the result. A 20 x 13 rectangle moves in
// by 3 on the left and 4 on the right. A square comes back unchanged, so applying it twice does no
// harm.
TRect SquareRect(TRect R)
{
    const Integer w = R.Width();
    const Integer h = R.Height();
    if (w > h) {
        R.Left += (w - h) / 2;
        R.Right = R.Left + h;
    } else if (h > w) {
        R.Top += (h - w) / 2;
        R.Bottom = R.Top + w;
    }
    return R;
}

void DrawCheckBoxFace(HDC DC, TRect R, const TButtonBitmapKeyEh& K)
{
    R = SquareRect(R);
    UINT state = DFCS_BUTTONCHECK;
    if (K.CheckState == cbChecked)
        state |= DFCS_CHECKED;
    else if (K.CheckState == cbGrayed)
        state |= DFCS_CHECKED | DFCS_BUTTON3STATE;
    if (!K.Enabled)
        state |= DFCS_INACTIVE;
    if (K.Pressed)
        state |= DFCS_PUSHED;
    if (!K.Flat) {
        FillRectColor(DC, R, clWindow);
        DrawFrameControl(DC, &R, DFC_BUTTON, state);
        return;
    }
    {
        // The system box is drawn one pixel larger than R but clipped to one pixel inside it,
        // which cuts off its own border and leaves the middle with the check mark.
        TClipGuardEh clip(DC, Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1));
        TRect grown = R;
        InflateRect(&grown, 1, 1);
        DrawFrameControl(DC, &grown, DFC_BUTTON, state);
    }
    // Drawn after the guard's block has ended, because this frame lies on the outermost pixels of
    // R, which the clip excluded.
    FrameRectColor(DC, R, K.Active ? clBtnFace : clBtnShadow);
}

// One face of the look K on R.
void DrawButtonFace(HDC DC, const TRect& R, const TButtonBitmapKeyEh& K)
{
    if (K.Style == bcsCheckboxEh) {
        DrawCheckBoxFace(DC, R, K);
        return;
    }
    if (K.Flat && K.Active) {
        {
            // Same method as the flat check box: the face is drawn oversized with its rim clipped
            // off. The block must close before the thin edge is drawn on that rim.
            TClipGuardEh clip(DC, Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1));
            TRect grown = R;
            InflateRect(&grown, 1, 1);
            DrawFaceContent(DC, grown, K);
        }
        TRect edge = R;
        DrawEdge(DC, &edge, K.Pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    } else if (K.Flat) {
        // The face spills two pixels over R on each side and is not clipped here. The bitmap's
        // bounds cut it off when cached; for direct drawing PaintButtonControlEh sets a clip
        // first.
        TRect grown = R;
        InflateRect(&grown, 2, 2);
        DrawFaceContent(DC, grown, K);
    } else {
        DrawFaceContent(DC, R, K);
    }
}

// Through the cache, or directly.
void PaintFace(HDC DC, const TRect& R, TButtonBitmapKeyEh K)
{
    // The size is part of the look, so it is filled in here for the caller. Negative extents
    // become 0, and K is a copy, so a caller can reuse its key for another face.
    K.Width = std::max(R.Width(), 0);
    K.Height = std::max(R.Height(), 0);
    if (!UseButtonsBitmapCache) {
        DrawButtonFace(DC, R, K);
        return;
    }
    // An empty face draws nothing and never enters the cache.
    if (K.Width == 0 || K.Height == 0)
        return;
    // The cache owns this bitmap; it must not be freed or kept beyond a Clear.
    TBitmap* bmp = ButtonsBitmapCache()->GetButtonBitmap(K);
    HDC source = bmp->GetCanvas()->GetHandle();
    StretchBlt(DC, R.Left, R.Top, R.Width(), R.Height(), source, 0, 0, bmp->GetWidth(),
               bmp->GetHeight(), SRCCOPY);
}

} // namespace

bool UseButtonsBitmapCache = true;
TUnitMetricEh FlatButtonWidth(MeasureFlatButtonWidth);
TUnitMetricEh DefaultCheckBoxWidth(MeasureCheckBoxWidth);
TUnitMetricEh DefaultCheckBoxHeight(MeasureCheckBoxHeight);

// ---- The cache -----------------------------------------------------------------------------

TButtonsBitmapCache::~TButtonsBitmapCache()
{
    // The list is constructed as non-owning, so the items have to be deleted explicitly here.
    Clear();
}

TBitmap* TButtonsBitmapCache::GetButtonBitmap(const TButtonBitmapKeyEh& Key)
{
    // A hit needs every field of the key to match, the size included, so each button size in use
    // gets its own set of bitmaps.
    for (Integer i = 0; i < GetCount(); ++i)
        if (GetItem(i)->ButtonBitmapKey == Key)
            return GetItem(i)->Bitmap.get();
    auto bmp = std::make_unique<TBitmap>();
    bmp->SetPixelFormat(pf24bit);
    bmp->SetSize(Key.Width, Key.Height);
    DrawButtonFace(bmp->GetCanvas()->GetHandle(), Rect(0, 0, Key.Width, Key.Height), Key);
    // The item takes over the bitmap, and the list holds the item until Clear. The returned
    // pointer is valid for that long.
    auto* item = new TButtonBitmapInfoBitmapEh(Key, std::move(bmp));
    Add(item);
    return item->Bitmap.get();
}

void TButtonsBitmapCache::Clear()
{
    // The items go before the base Clear empties the list, since afterwards no pointer to them
    // would be left. Pointers handed out by GetButtonBitmap become invalid here.
    for (Integer i = 0; i < GetCount(); ++i)
        delete GetItem(i);
    TObjectList::Clear();
}

TButtonsBitmapCache* ButtonsBitmapCache()
{
    static TButtonsBitmapCache cache;
    return &cache;
}

void ClearButtonsBitmapCache()
{
    // The faces contain system colours as they were when drawn, and the key does not record them.
    // After a colour change, cached faces keep the old colours until this is called.
    ButtonsBitmapCache()->Clear();
}

// ---- Faces -----------------------------------------------------------------------------------

void PaintButtonControlEh(HDC DC, TRect ARect, TColor ParentColor, TDrawButtonControlStyleEh Style,
                          Integer DownButton, bool Flat, bool Active, bool Enabled,
                          TCheckBoxState State)
{
    TButtonBitmapKeyEh key;
    key.Style = Style;
    key.Flat = Flat;
    key.Active = Active;
    key.Enabled = Enabled;
    // Good for single-button styles, where any nonzero DownButton means pressed. The up/down
    // branch sets the flag again for each half.
    key.Pressed = DownButton != 0;
    TRect r = ARect;
    if (Style == bcsCheckboxEh) {
        // Copied only for check boxes. For other styles the key keeps its default, so a differing
        // State does not create duplicate cache entries.
        key.CheckState = State;
        // A flat box gives up one pixel on each side for the ring that is drawn after the face.
        // The rectangle is grown back before that ring is painted.
        r = SquareRect(r);
        if (Flat)
            InflateRect(&r, -1, -1);
        PaintFace(DC, r, key);
        if (Flat) {
            InflateRect(&r, 1, 1);
            if (Active)
                DrawEdge(DC, &r, BDR_SUNKENOUTER, BF_RECT);
            else
                FrameRectColor(DC, r, ParentColor);
        }
        return;
    }
    const bool flatInactive = Flat && !Active;
    std::optional<TClipGuardEh> clip;
    if (flatInactive) {
        InflateRect(&r, -1, -1);
        // Needed only for direct drawing: the flat inactive face is grown by two pixels, so it
        // would reach one pixel outside ARect.
        if (!UseButtonsBitmapCache)
            clip.emplace(DC,
                         Rect(ARect.Left + 1, ARect.Top + 1, ARect.Right - 1, ARect.Bottom - 1));
    }
    if (Style == bcsUpDownEh) {
        // For an odd height a middle row belongs to neither half. With height 17, half is 8: the
        // upper part covers rows 0 to 7, the lower 9 to 16, and row 8 is left for the band below.
        const Integer half = ARect.Height() / 2;
        TRect upper = Rect(ARect.Left, ARect.Top, ARect.Right, ARect.Top + half);
        TRect lower = Rect(ARect.Left, ARect.Bottom - half, ARect.Right, ARect.Bottom);
        if (flatInactive) {
            InflateRect(&upper, -1, -1);
            InflateRect(&lower, -1, -1);
        }
        key.Pressed = DownButton == 1;
        PaintFace(DC, upper, key);
        key.Pressed = DownButton == 2;
        key.LowerHalf = true;
        PaintFace(DC, lower, key);
        const bool odd = (r.Height() & 1) != 0;
        if (odd || flatInactive) {
            // Fills what the halves leave open. With height 17 and flat inactive, the inset halves
            // cover rows 1 to 6 and 10 to 15; middle is 8 and the inflated band covers 7 to 9.
            // With height 16 it covers rows 7 and 8.
            const Integer middle = (r.Top + r.Bottom) / 2;
            TRect band = Rect(r.Left, middle, r.Right, middle + (odd ? 1 : 0));
            if (flatInactive)
                InflateRect(&band, 0, 1);
            FillRectColor(DC, band, ParentColor);
        }
    } else {
        PaintFace(DC, r, key);
    }
    // The clip must be lifted before the frame is drawn, because the frame lies on the outer ring
    // of ARect that the clip excludes.
    clip.reset();
    if (flatInactive) {
        InflateRect(&r, 1, 1);
        FrameRectColor(DC, r, ParentColor);
    }
}

// ---- Sizes -------------------------------------------------------------------------------------

Integer GetDefaultFlatButtonWidth()
{
    HDC dc = GetDC(nullptr);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    ReleaseDC(nullptr, dc);
    // A text height of 16 gives 10.67, rounded to 11; a height of 18 gives 12, raised to 13. The
    // scroll-bar width caps the result last, so the returned value can still be even.
    Integer width = RoundEven(static_cast<double>(tm.tmHeight) / 3 * 2);
    if (width % 2 == 0)
        ++width;
    return std::min(width, static_cast<Integer>(GetSystemMetrics(SM_CXVSCROLL)));
}

Integer DefaultEditButtonHeight(Integer EditButtonWidth, bool Flat)
{
    if (!Flat)
        return EditButtonWidth;
    // A flat button is half as high again as it is wide: 17 gives 25.5 and so 26, while 15 gives
    // 22.5 and so 22.
    return RoundEven(EditButtonWidth * 3.0 / 2.0);
}

TRect AdjustCheckBoxRect(TRect ClientRect, TAlignment Alignment, TTextLayout Layout)
{
    const Integer boxWidth = DefaultCheckBoxWidth;
    const Integer boxHeight = DefaultCheckBoxHeight;
    const Integer w = std::min(boxWidth, ClientRect.Width());
    const Integer h = std::min(boxHeight, ClientRect.Height());
    TRect r = ClientRect;
    // Each direction is handled on its own, and a rectangle no larger than the box keeps its
    // extent. Centring a 13-pixel box in a width of 40 gives Left + 20 - 6 = 14 and Right 27. Left
    // and top alignment keep the original edge.
    if (ClientRect.Width() > boxWidth) {
        if (Alignment == taRightJustify)
            r.Left = r.Right - w;
        else if (Alignment == taCenter)
            r.Left = r.Left + ClientRect.Width() / 2 - w / 2;
        r.Right = r.Left + w;
    }
    if (ClientRect.Height() > boxHeight) {
        if (Layout == tlCenter)
            r.Top = r.Top + ClientRect.Height() / 2 - h / 2;
        else if (Layout == tlBottom)
            r.Top = r.Bottom - h;
        r.Bottom = r.Top + h;
    }
    return r;
}

void DrawImage(HDC DC, TRect ARect, TCustomImageList* Images, Integer ImageIndex, bool Selected)
{
    if (!Images || Images->GetCount() == 0)
        return;
    const Integer x = (ARect.Left + ARect.Right - Images->GetWidth()) / 2;
    const Integer y = (ARect.Top + ARect.Bottom - Images->GetHeight()) / 2;
    const TRect image = Bounds(x, y, Images->GetWidth(), Images->GetHeight());
    // Declared before the canvas, so it is destroyed after it. The clip is set only when the
    // centred image overhangs ARect.
    std::optional<TClipGuardEh> clip;
    if (image.Left < ARect.Left || image.Top < ARect.Top || image.Right > ARect.Right ||
        image.Bottom > ARect.Bottom)
        clip.emplace(DC, ARect);
    TCanvas canvas;
    canvas.SetHandle(DC);
    Images->Draw(&canvas, x, y, ImageIndex, Selected ? dsSelected : dsNormal,
                 Images->GetImageType(), Selected ? clHighlight : Images->GetBlendColor(), true);
    // Detaches the borrowed DC before the canvas goes out of scope; the DC still belongs to the
    // caller.
    canvas.SetHandle(nullptr);
}

// ---- Drop-down placement -------------------------------------------------------------------

TPoint AlignDropDownWindowRect(TRect MasterAbsRect, TWinControl* DropDownWin, TDropDownAlign Align)
{
    MONITORINFO info{};
    // GetMonitorInfo fails unless cbSize is set beforehand. The nearest-monitor flag gives a
    // usable monitor even for a master that lies off every screen.
    info.cbSize = sizeof(info);
    GetMonitorInfo(MonitorFromRect(&MasterAbsRect, MONITOR_DEFAULTTONEAREST), &info);
    const TRect work = info.rcWork;
    const TRect& m = MasterAbsRect;
    const Integer h = DropDownWin->GetHeight();
    Integer w = DropDownWin->GetWidth();

    // Below is preferred whenever it fits. With a work area of 0 to 1040, a master at 900 to 920
    // and a height of 300, below would end at 1220, so the window goes above with its top at 600.
    const bool fitsBelow = m.Bottom + h <= work.Bottom;
    const bool fitsAbove = m.Top - h >= work.Top;
    bool below = fitsBelow;
    // When neither side fits, the larger space wins, a tie goes below, and the window is shortened
    // to that space.
    if (!fitsBelow && !fitsAbove)
        below = work.Bottom - m.Bottom >= m.Top - work.Top;
    TPoint p;
    if (below) {
        p.Y = m.Bottom;
        if (!fitsBelow)
            DropDownWin->SetHeight(work.Bottom - m.Bottom);
        DropDownWin->Perform(CM_SETSIZEGRIPCHANGEPOSITION, 3, 0);
    } else {
        if (!fitsAbove)
            DropDownWin->SetHeight(m.Top - work.Top);
        // The height is read back after any change, so the window's bottom edge meets the master's
        // top at the height it really has.
        p.Y = m.Top - DropDownWin->GetHeight();
        DropDownWin->Perform(CM_SETSIZEGRIPCHANGEPOSITION, 2, 0);
    }

    // For a master from 100 to 200 and a window 150 wide, X is 100 for left, 50 for right and 75
    // for centre alignment.
    p.X = m.Left;
    if (Align == daRight)
        p.X -= w - m.Width();
    else if (Align == daCenter)
        p.X -= (w - m.Width()) / 2;
    // The width must be limited before the edge checks below, which use w. A window as wide as the
    // work area then ends up exactly at its left edge.
    if (work.Width() < w) {
        w = work.Width();
        DropDownWin->SetWidth(w);
    }
    WPARAM grip;
    if (p.X + w > work.Right) {
        p.X = work.Right - w;
        grip = 0;
    } else if (p.X < work.Left) {
        p.X = work.Left;
        grip = 1;
    } else {
        grip = Align == daRight ? 0 : 1;
    }
    // The second of two grip messages. The first depends on the vertical side, 3 for below and 2
    // for above; this one is 0 when the window is right-aligned or was pushed back from the right
    // edge, otherwise 1.
    DropDownWin->Perform(CM_SETSIZEGRIPCHANGEPOSITION, grip, 0);
    return p;
}

TPoint AlignDropDownWindow(TWinControl* MasterWinControl, TWinControl* DropDownWin,
                           TDropDownAlign Align)
{
    TRect r = MasterWinControl->GetBoundsRect();
    // A control's bounds are relative to its parent, so they are converted to screen coordinates.
    // Without a parent they are used as they stand.
    if (TWinControl* parent = MasterWinControl->GetParent()) {
        const TPoint topLeft = parent->ClientToScreen(r.TopLeft());
        r = Bounds(topLeft.X, topLeft.Y, r.Width(), r.Height());
    }
    return AlignDropDownWindowRect(r, DropDownWin, Align);
}

// ---- Tree elements ---------------------------------------------------------------------------

namespace {

// Dots on a checkerboard, one pixel each, 2p apart (p: the pen width).
void AddDottedLine(std::vector<POINT>& Points, Integer X, Integer Y, Integer Length,
                   bool Horizontal, bool Phase, Integer PenWidth)
{
    // Dots sit where X + Y is even, or odd when Phase is set. A start on the wrong colour of the
    // board moves one pixel along the line and shortens it by one.
    if (((X & 1) != (Y & 1)) != Phase) {
        if (Horizontal)
            ++X;
        else
            ++Y;
        --Length;
    }
    if (Length <= 0)
        return;
    // A pen width of 0 counts as 1; otherwise the step would be 0 and the division below would
    // fail.
    const Integer step = 2 * std::max(PenWidth, 1);
    // With a pen width of 1, a length of 7 gives 3 + 1 = 4 dots at offsets 0, 2, 4 and 6; a length
    // of 6 gives 3.
    const Integer count = Length / step + (Length & 1);
    for (Integer i = 0; i < count; ++i) {
        const Integer px = Horizontal ? X + i * step : X;
        const Integer py = Horizontal ? Y : Y + i * step;
        Points.push_back({px, py});
        Points.push_back(Horizontal ? POINT{px + 1, py} : POINT{px, py + 1});
    }
}

void DrawDotted(TCanvas* Canvas, const std::vector<POINT>& Points)
{
    if (Points.empty())
        return;
    // Each dot was added as a pair of points, so there are half as many polylines as points, each
    // of length 2.
    std::vector<DWORD> counts(Points.size() / 2, 2);
    // PolyPolyline bypasses the canvas, so the canvas must first select its current pen into the
    // DC.
    Canvas->RequiredState({csHandleValid, csPenValid});
    PolyPolyline(Canvas->GetHandle(), Points.data(), counts.data(),
                 static_cast<DWORD>(counts.size()));
}

} // namespace

void DrawTreeElement(TCanvas* Canvas, TRect ARect, TTreeElementEh TreeElement, bool BackDot,
                     double ScaleX, double ScaleY, bool RightToLeft)
{
    const Integer cx = (ARect.Left + ARect.Right) / 2;
    const Integer cy = (ARect.Top + ARect.Bottom) / 2;
    // Offsets are truncated: a scale of 1.5 gives 1, 3 and 6, and so a box 13 pixels wide instead
    // of the 9 at scale 1.
    const auto a1 = static_cast<Integer>(ScaleX * 1);
    const auto a2 = static_cast<Integer>(ScaleX * 2);
    const auto a4 = static_cast<Integer>(ScaleX * 4);
    const auto b1 = static_cast<Integer>(ScaleY * 1);
    const auto b2 = static_cast<Integer>(ScaleY * 2);
    const auto b4 = static_cast<Integer>(ScaleY * 4);
    const TRect box = Rect(cx - a4, cy - b4, cx + a4 + 1, cy + b4 + 1);
    // The tests below rely on the declaration order of TTreeElementEh: 0 to 2 are the minus boxes,
    // 3 to 5 the plus boxes, and the rest are plain connectors. Reordering the enumeration breaks
    // them.
    const Integer element = static_cast<Integer>(TreeElement);
    TPen* pen = Canvas->GetPen();
    pen->SetStyle(psSolid);
    const Integer penWidth = pen->GetWidth();
    std::vector<POINT> dots;
    if (element <= 5) {
        Canvas->GetBrush()->SetColor(clWindow);
        pen->SetColor(clBtnShadow);
        const Integer shift = RightToLeft ? 1 : 0;
        Canvas->Rectangle(box.Left - shift, box.Top, box.Right - shift, box.Bottom);
        pen->SetColor(clWindowText);
        Canvas->MoveTo(box.Left + a2, cy);
        Canvas->LineTo(box.Right - a2, cy);
        if (element >= 3) {
            Canvas->MoveTo(cx, box.Top + b2);
            Canvas->LineTo(cx, box.Bottom - b2);
        }
        // The dots are only collected here and drawn at the very end with whatever pen is then
        // current, so the colour has to go back from the sign's to the line's.
        pen->SetColor(clBtnShadow);
        // If the box reaches past ARect, the remaining length is zero or negative and
        // AddDottedLine adds nothing. The same holds for the vertical pieces.
        AddDottedLine(dots, box.Right + a1, cy, ARect.Right - (box.Right + a1), true, false,
                      penWidth);
        const bool upper = element == 0 || element == 1 || element == 3 || element == 4;
        const bool lower = element == 0 || element == 2 || element == 3 || element == 5;
        if (upper)
            AddDottedLine(dots, cx, ARect.Top, box.Top - ARect.Top, false, BackDot, penWidth);
        if (lower)
            AddDottedLine(dots, cx, box.Bottom + b1, ARect.Bottom - (box.Bottom + b1), false,
                          BackDot, penWidth);
    } else {
        pen->SetColor(clBtnShadow);
        // These two run the full height in one piece, while the up and down crosses draw only
        // their half from the centre. All but the plain vertical line also get the branch to the
        // right.
        if (TreeElement == tehCrossUpDown || TreeElement == tehVLine)
            AddDottedLine(dots, cx, ARect.Top, ARect.Height(), false, BackDot, penWidth);
        if (TreeElement != tehVLine)
            AddDottedLine(dots, cx, cy, ARect.Right - cx, true, false, penWidth);
        if (TreeElement == tehCrossDown)
            AddDottedLine(dots, cx, cy, ARect.Bottom - cy, false, BackDot, penWidth);
        if (TreeElement == tehCrossUp)
            AddDottedLine(dots, cx, ARect.Top, cy - ARect.Top, false, BackDot, penWidth);
    }
    DrawDotted(Canvas, dots);
}
