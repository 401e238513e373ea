// The size grip, the drop-down list box and the drop-down month calendar.
//
// Index
//   1. Shared border handling
//   2. TSizeGripEh
//   3. TPopupListboxEh
//   4. TPopupMonthCalendarEh

#include "grid/ToolCtrlsEh/DropDowns.h"

#include "platform/controls/Controls.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImgList.h"
#include "platform/graphics/Windows.h"
#include "platform/rtl/Clock.h"

#include <algorithm>

// ---- 1. Shared border handling ---------------------------------------------------------------

namespace {

// Width of the frame on each side. The 2 pixels match the two one-pixel edges that DrawPopupBorder
// draws, so the two must change together. A flat control gets 0 here, because its CreateParams
// asks Windows for a WS_BORDER line instead.
Integer PopupBorderWidth(const TWinControl* Control)
{
    return Control->GetCtl3D() ? 2 : 0;
}

// Call this after the inherited WM_NCCALCSIZE handling, when rgrc[0] holds the client area worked
// out so far. A border of 2 turns a 200 x 100 area into 196 x 96, and 0 leaves it alone. When
// WParam is zero, Windows passes a plain RECT, which lies where rgrc[0] does, so the same code
// serves both forms.
void ShrinkClientByBorder(TMessage& Message, Integer BorderWidth)
{
    auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam);
    if (params)
        InflateRect(&params->rgrc[0], -BorderWidth, -BorderWidth);
}

// The raised frame of a drop-down, in its window's frame.
void DrawPopupBorder(TWinControl* Control)
{
    if (!Control->HandleAllocated() || !Control->GetCtl3D())
        return;
    HWND window = Control->GetHandle();
    // The window DC covers the frame as well as the client area, and its origin is the window's
    // top left corner. GetWindowRect answers in screen coordinates, hence the shift below: (300,
    // 200)-(500, 350) becomes (0, 0)-(200, 150).
    HDC dc = GetWindowDC(window);
    RECT r;
    GetWindowRect(window, &r);
    OffsetRect(&r, -r.Left, -r.Top);
    DrawEdge(dc, &r, BDR_RAISEDOUTER, BF_RECT);
    InflateRect(&r, -1, -1);
    DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
    ReleaseDC(window, dc);
}

} // namespace

// ---- 2. TSizeGripEh --------------------------------------------------------------------------

STATION_MESSAGE_MAP_BEGIN(TSizeGripEh)
STATION_MESSAGE(WM_MOVE, WMMove)
STATION_MESSAGE_MAP_END

TSizeGripEh::TSizeGripEh(TComponent* AOwner) : TCustomControl(AOwner)
{
    TControlStyle style = GetControlStyle();
    style.Include(csReplicatable);
    style.Include(csCaptureMouse);
    SetControlStyle(style);
    SetWidth(GetSystemMetrics(SM_CXVSCROLL));
    SetHeight(GetSystemMetrics(SM_CYVSCROLL));
    SetColor(clBtnFace);
    SetCursor(crSizeNWSE);
}

// A window region belongs to the handle, so each new window has to be given its shape again. The
// same call puts the grip in its corner and sets the cursor.
void TSizeGripEh::CreateWnd()
{
    TCustomControl::CreateWnd();
    UpdateWindowRegion();
}

// The new corner takes effect through CreateWnd, which shapes, places and sets the cursor of the
// fresh window. An unchanged value returns early and so spares the recreation.
void TSizeGripEh::SetPosition(TSizeGripPostion Value)
{
    if (FPosition == Value)
        return;
    FPosition = Value;
    RecreateWnd();
    HandleNeeded();
}

void TSizeGripEh::SetTriangleWindow(bool Value)
{
    if (FTriangleWindow == Value)
        return;
    FTriangleWindow = Value;
    UpdateWindowRegion();
}

// IsWindowVisible also looks at the parent windows, so a grip that was shown still reports false
// while its drop-down is hidden.
bool TSizeGripEh::GetVisible()
{
    return HandleAllocated() && IsWindowVisible(GetHandle());
}

void TSizeGripEh::SetVisible(bool Value)
{
    ShowWindow(GetHandle(), Value ? SW_SHOW : SW_HIDE);
}

// Moves the grip along one axis and keeps the other: sgcpToTop turns sgpBottomRight into
// sgpTopRight, and a further sgcpToLeft gives sgpTopLeft. A grip already on the wanted side stays
// where it is, and SetPosition then does nothing.
void TSizeGripEh::ChangePosition(TSizeGripChangePosition NewPosition)
{
    TSizeGripPostion p = FPosition;
    switch (NewPosition) {
    case sgcpToLeft:
        p = FPosition == sgpTopRight      ? sgpTopLeft
            : FPosition == sgpBottomRight ? sgpBottomLeft
                                          : FPosition;
        break;
    case sgcpToRight:
        p = FPosition == sgpTopLeft      ? sgpTopRight
            : FPosition == sgpBottomLeft ? sgpBottomRight
                                         : FPosition;
        break;
    case sgcpToTop:
        p = FPosition == sgpBottomRight  ? sgpTopRight
            : FPosition == sgpBottomLeft ? sgpTopLeft
                                         : FPosition;
        break;
    case sgcpToBottom:
        p = FPosition == sgpTopRight  ? sgpBottomRight
            : FPosition == sgpTopLeft ? sgpBottomLeft
                                      : FPosition;
        break;
    }
    SetPosition(p);
}

// Places the grip in the parent's client coordinates, so it must run again whenever the parent's
// size changes. With a 200 x 150 client area and a 17 x 17 grip, the bottom right corner is at
// (183, 133).
void TSizeGripEh::UpdatePosition()
{
    TWinControl* parent = GetParent();
    if (!parent)
        return;
    const Integer cw = parent->GetClientWidth();
    const Integer ch = parent->GetClientHeight();
    const Integer w = GetWidth();
    const Integer h = GetHeight();
    // SetBounds makes Windows send WM_MOVE, and WMMove would call this method again. The flag
    // breaks that loop and also makes MouseMove ignore what arrives meanwhile. It must be cleared
    // on an exception too, or the grip would stop following its corner and the mouse.
    FInternalMove = true;
    try {
        switch (FPosition) {
        case sgpTopLeft:
            SetBounds(0, 0, w, h);
            break;
        case sgpTopRight:
            SetBounds(cw - w, 0, w, h);
            break;
        case sgpBottomRight:
            SetBounds(cw - w, ch - h, w, h);
            break;
        case sgpBottomLeft:
            SetBounds(0, ch - h, w, h);
            break;
        }
    } catch (...) {
        FInternalMove = false;
        throw;
    }
    FInternalMove = false;
}

// A move that did not come from UpdatePosition is answered by putting the grip back in its corner.
void TSizeGripEh::WMMove(TMessage& Message)
{
    if (!FInternalMove)
        UpdatePosition();
    STATION_INHERITED_MESSAGE(Message);
}

// Shapes the window as a triangle with its right angle in the grip's corner, so the parent shows
// through on the other side of the diagonal. A 17 x 17 grip at the bottom right gets (0, 17), (17,
// 17) and (17, 0). It does nothing without a handle; CreateWnd calls it again once there is one.
void TSizeGripEh::UpdateWindowRegion()
{
    if (!HandleAllocated())
        return;
    const Integer w = GetWidth();
    const Integer h = GetHeight();
    if (FTriangleWindow) {
        TPoint points[3];
        switch (FPosition) {
        case sgpBottomRight:
            points[0] = {0, h}, points[1] = {w, h}, points[2] = {w, 0};
            break;
        case sgpBottomLeft:
            points[0] = {w, h}, points[1] = {0, h}, points[2] = {0, 0};
            break;
        case sgpTopLeft:
            points[0] = {w - 1, 0}, points[1] = {0, 0}, points[2] = {0, h - 1};
            break;
        case sgpTopRight:
            points[0] = {w, h - 1}, points[1] = {w, 0}, points[2] = {1, 0};
            break;
        }
        // Windows owns the region once it is set, so it is not deleted here and must not be
        // reused.
        SetWindowRgn(GetHandle(), WindowsCreatePolygonRgn(points, 3, WINDING), TRUE);
    } else {
        // A null region gives the window its full rectangle back.
        SetWindowRgn(GetHandle(), nullptr, TRUE);
    }
    UpdatePosition();
    // The arrow follows the diagonal that runs through the corner: top left and bottom right share
    // one cursor, the other two corners the other.
    SetCursor(FPosition == sgpTopLeft || FPosition == sgpBottomRight ? crSizeNWSE : crSizeNESW);
}

// Draws diagonal lines one pixel apart, cycling through highlight, two shadows and face, which
// gives ridges four pixels wide. The inner loop always finishes its four colours: at a width of 17
// the last round starts at k = 16 and runs to 19, and the lines past the width fall outside the
// window.
void TSizeGripEh::Paint()
{
    TCanvas* canvas = GetCanvas();
    const Integer w = GetWidth();
    static const TColor colors[4] = {clBtnHighlight, clBtnShadow, clBtnShadow, clBtnFace};
    canvas->GetBrush()->SetColor(clBtnFace);
    canvas->FillRect(Rect(0, 0, w, GetHeight()));
    Integer k = 0;
    while (k < w) {
        for (TColor color : colors) {
            canvas->GetPen()->SetColor(color);
            TPoint line[2];
            switch (FPosition) {
            case sgpBottomRight:
                line[0] = {k, w}, line[1] = {w, k};
                break;
            case sgpBottomLeft:
                line[0] = {0, 1 + k}, line[1] = {w - 1 - k, w};
                break;
            case sgpTopRight:
                line[0] = {w, w - 1 - k}, line[1] = {k, -1};
                break;
            case sgpTopLeft:
                line[0] = {w - 1 - k, -1}, line[1] = {-1, w - 1 - k};
                break;
            }
            canvas->Polyline(line, 2);
            ++k;
        }
    }
}

void TSizeGripEh::ParentResized()
{
    if (OnParentResized)
        OnParentResized(this);
}

// Notes the pointer and the parent's size at the press. MouseMove works out each new size from
// these starting values, not from the previous step, so a parent that rounds or limits its size
// does not add up errors during the drag. The pointer is kept in screen coordinates because the
// grip itself moves along with the parent.
void TSizeGripEh::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    TWinControl* parent = GetParent();
    if (!parent)
        return;
    FInitScreenMousePos = ClientToScreen(Point(X, Y));
    FOldMouseMovePos = FInitScreenMousePos;
    FParentClientWidth = parent->GetClientWidth();
    FParentClientHeight = parent->GetClientHeight();
    FParentWidth = parent->GetWidth();
    FParentHeight = parent->GetHeight();
}

void TSizeGripEh::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TCustomControl::MouseMove(Shift, X, Y);
    TWinControl* parent = GetParent();
    if (!parent || !Shift.Contains(ssLeft) || !GetMouseCapture() || FInternalMove)
        return;
    const TPoint p = ClientToScreen(Point(X, Y));
    // Moving a window can bring a mouse message although the pointer rests, and resizing here
    // moves the grip. The same screen point therefore means there is nothing to do.
    if (p == FOldMouseMovePos)
        return;
    RECT work{};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    const Integer oldClientWidth = parent->GetClientWidth();
    const Integer oldClientHeight = parent->GetClientHeight();
    const TPoint origin = parent->ClientToScreen(Point(0, 0));

    // The right-hand corners change only the client width, and the left edge stays. From a client
    // width of 200, a drag of 40 to the right asks for 240. With a frame of 4 and the client
    // origin at X 770, the window would end at 1014; if the work area ends at 1000, the 14 too
    // many are taken off, leaving 226.
    if (FPosition == sgpTopRight || FPosition == sgpBottomRight) {
        Integer clientWidth = FParentClientWidth + (p.X - FInitScreenMousePos.X);
        const Integer outer = parent->GetWidth() + (clientWidth - parent->GetClientWidth());
        const Integer over = origin.X + outer - work.Right;
        if (over > 0)
            clientWidth -= over;
        parent->SetClientWidth(clientWidth);
    } else {
        // The left-hand corners grow when the pointer goes left, and Left moves by the same change
        // so that the right edge stays put. A width of 204 dragged 20 to the left asks for 224. If
        // only 15 pixels remain to the work area's edge, room is -5, the width becomes 219 and
        // Left moves by 15.
        Integer width = FParentWidth + (FInitScreenMousePos.X - p.X);
        const Integer room = origin.X - work.Left - (width - parent->GetWidth());
        if (room < 0)
            width += room;
        const Integer change = width - parent->GetWidth();
        parent->SetBounds(parent->GetLeft() - change, parent->GetTop(), width, parent->GetHeight());
    }
    // The height follows the same scheme as the width: bottom corners change the client height,
    // top corners move Top against the change in height.
    if (FPosition == sgpBottomRight || FPosition == sgpBottomLeft) {
        Integer clientHeight = FParentClientHeight + (p.Y - FInitScreenMousePos.Y);
        const Integer outer = parent->GetHeight() + (clientHeight - parent->GetClientHeight());
        const Integer over = origin.Y + outer - work.Bottom;
        if (over > 0)
            clientHeight -= over;
        parent->SetClientHeight(clientHeight);
    } else {
        Integer height = FParentHeight + (FInitScreenMousePos.Y - p.Y);
        const Integer room =
            parent->ClientToScreen(Point(0, 0)).Y - work.Top - (height - parent->GetHeight());
        if (room < 0)
            height += room;
        const Integer change = height - parent->GetHeight();
        parent->SetBounds(parent->GetLeft(), parent->GetTop() - change, parent->GetWidth(), height);
    }
    FOldMouseMovePos = p;
    // The event is raised only when the client size really changed, so a drag held back by a limit
    // stays silent. The grip is put into the parent's new corner afterwards in either case.
    if (parent->GetClientWidth() != oldClientWidth || parent->GetClientHeight() != oldClientHeight)
        ParentResized();
    UpdatePosition();
}

// ---- 3. TPopupListboxEh ----------------------------------------------------------------------

STATION_MESSAGE_MAP_BEGIN(TPopupListboxEh)
STATION_MESSAGE(CN_DRAWITEM, CNDrawItem)
STATION_MESSAGE(WM_WINDOWPOSCHANGING, WMWindowPosChanging)
STATION_MESSAGE(WM_SIZE, WMSize)
STATION_MESSAGE(WM_NCCALCSIZE, WMNCCalcSize)
STATION_MESSAGE(WM_NCPAINT, WMNCPaint)
STATION_MESSAGE(CM_CTL3DCHANGED, CMCtl3DChanged)
STATION_MESSAGE(CM_SETSIZEGRIPCHANGEPOSITION, CMSetSizeGripChangePosition)
STATION_MESSAGE_MAP_END

TPopupListboxEh::TPopupListboxEh(TComponent* AOwner) : TCustomListBox(AOwner)
{
    SetStyle(lbOwnerDrawFixed);
    SetTabStop(false);
    FSizeGrip = new TSizeGripEh(this);
    FSizeGrip->SetParent(this);
    FSizeGrip->SetTriangleWindow(true);
    UpdateBorderWidth();
    // Supplies the item texts while SetExtItems has switched the list to its virtual style.
    OnData = TLBGetDataEvent(this, &TPopupListboxEh::SelfOnGetData);
}

// WS_CLIPCHILDREN keeps the list from painting over its grip. The client edge is removed because
// WMNCPaint draws the frame itself. WS_EX_TOOLWINDOW keeps the window off the taskbar, and
// CS_SAVEBITS lets Windows restore the screen beneath when the list closes.
void TPopupListboxEh::CreateParams(TCreateParams& Params)
{
    TCustomListBox::CreateParams(Params);
    Params.Style |= WS_CLIPCHILDREN;
    if (!GetCtl3D())
        Params.Style |= WS_BORDER;
    Params.ExStyle = (Params.ExStyle | WS_EX_TOPMOST | WS_EX_TOOLWINDOW) & ~WS_EX_CLIENTEDGE;
    Params.WindowClass.style |= CS_SAVEBITS;
}

void TPopupListboxEh::CreateWnd()
{
    // Left and Top are screen coordinates once the window is top-level, but
    // it is made inside its parent control: a list recreated after it was
    // placed would open its parent's screen offset away.
    const Integer left = GetLeft(), top = GetTop();
    TCustomListBox::CreateWnd();
    // A top-level window from now on, whatever its parent control.
    ::SetParent(GetHandle(), nullptr);
    SetWindowPos(GetHandle(), nullptr, left, top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The list box's own window procedure is told that it has the focus, although CanFocus refuses
    // the real one. Going through DefaultHandler keeps this message away from the control's focus
    // handling.
    TMessage focus{WM_SETFOCUS, 0, 0, 0};
    DefaultHandler(focus);
}

void TPopupListboxEh::UpdateBorderWidth()
{
    FBorderWidth = PopupBorderWidth(this);
}

// Total height of the frame, top and bottom together. An empty rectangle is grown by the window
// styles, so what comes out is the frame alone; the drawn border is added on top, 2 * 2 = 4 in 3D.
// It asks CreateParams for the styles and so needs no window.
Integer TPopupListboxEh::GetBorderSize()
{
    TCreateParams params;
    CreateParams(params);
    RECT r = Rect(0, 0, 0, 0);
    AdjustWindowRectEx(&r, params.Style, FALSE, params.ExStyle);
    return r.Bottom - r.Top + FBorderWidth * 2;
}

// Measures the list's font on the screen DC, so it works before the list has a window. The old
// font must go back before the DC is released.
Integer TPopupListboxEh::GetTextHeight()
{
    HDC dc = GetDC(nullptr);
    HFONT old = SelectObject(dc, GetFont()->GetHandle());
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return tm.tmHeight;
}

// Zero or negative counts are treated as one row. Eight rows of 16 pixels with a border of 4 give
// a height of 132. FRowCount is not set here; SetBounds derives it from the height.
void TPopupListboxEh::SetRowCount(Integer Value)
{
    SetHeight(std::max(Value, 1) * GetItemHeight() + GetBorderSize());
}

// Cuts the height down to whole rows, with at least one. A height of 140 with a border of 4 and
// items of 16 holds 136 / 16 = 8 rows, so the list becomes 132 high. An item height of 0 is
// replaced by the font's height, and the check before the division covers the case where that is 0
// too.
void TPopupListboxEh::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    const Integer border = GetBorderSize();
    Integer itemHeight = GetItemHeight();
    if (itemHeight == 0)
        itemHeight = GetTextHeight();
    Integer rows = itemHeight > 0 ? (AHeight - border) / itemHeight : 1;
    rows = std::max(rows, 1);
    FRowCount = rows;
    TCustomListBox::SetBounds(ALeft, ATop, AWidth, border + rows * itemHeight);
}

// Raises both values in place to the metrics from which the grip takes its size, so the grip
// always fits.
bool TPopupListboxEh::CheckNewSize(Integer& NewWidth, Integer& NewHeight)
{
    NewWidth = std::max(NewWidth, static_cast<Integer>(GetSystemMetrics(SM_CXVSCROLL)));
    NewHeight = std::max(NewHeight, static_cast<Integer>(GetSystemMetrics(SM_CYVSCROLL)));
    return true;
}

// Corrects the size before Windows applies it, which also catches resizing that does not come
// through SetBounds. With SWP_NOSIZE the cx and cy fields carry no meaning and are left alone.
void TPopupListboxEh::WMWindowPosChanging(TMessage& Message)
{
    auto* pos = reinterpret_cast<WINDOWPOS*>(Message.LParam);
    const TComponentState& state = GetComponentState();
    if (pos && !(pos->flags & SWP_NOSIZE) && !state.Contains(csReading) &&
        !state.Contains(csDestroying)) {
        Integer w = pos->cx;
        Integer h = pos->cy;
        CheckNewSize(w, h);
        pos->cx = w;
        pos->cy = h;
    }
    STATION_INHERITED_MESSAGE(Message);
}

void TPopupListboxEh::WMSize(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    FSizeGrip->UpdatePosition();
    // Set on every WM_SIZE, whether from a drag or from code. A caller that wants to know about
    // later changes only has to reset it through SetSizeGripResized after its own sizing.
    FSizeGripResized = true;
}

void TPopupListboxEh::WMNCCalcSize(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    ShrinkClientByBorder(Message, FBorderWidth);
}

void TPopupListboxEh::WMNCPaint(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    DrawBorder();
}

void TPopupListboxEh::DrawBorder()
{
    DrawPopupBorder(this);
}

// The width comes first: the recreated window asks for its client area through WM_NCCALCSIZE,
// which uses FBorderWidth.
void TPopupListboxEh::CMCtl3DChanged(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    UpdateBorderWidth();
    RecreateWnd();
}

void TPopupListboxEh::CMSetSizeGripChangePosition(TMessage& Message)
{
    FSizeGrip->ChangePosition(static_cast<TSizeGripChangePosition>(Message.WParam));
}

// Collects typed characters into a search text and selects the first item that begins with it. "b"
// and "e" typed quickly look for "be"; after a pause of more than two seconds the "e" starts anew.
// Backspace and Escape drop the whole text and still go to the base class, while searched
// characters are consumed.
void TPopupListboxEh::KeyPress(Char& Key)
{
    const auto code = static_cast<unsigned char>(Key);
    if (code == VK_BACK || code == VK_ESCAPE) {
        FSearchText.clear();
    } else if (code >= 32) {
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 it
        // gives 512 ms. Characters beyond 32 are not added, but they still renew the time.
        const Cardinal now = GetTickCount();
        if (now - FSearchTickCount > 2000)
            FSearchText.clear();
        FSearchTickCount = now;
        if (FSearchText.size() < 32)
            FSearchText += Key;
        // -1: from the first item (0xFFFF is an index of its own in long lists).
        SendTextMessage(GetHandle(), LB_SELECTSTRING, static_cast<WPARAM>(-1), FSearchText);
        Key = 0;
        return;
    }
    TCustomListBox::KeyPress(Key);
}

void TPopupListboxEh::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TCustomListBox::MouseMove(Shift, X, Y);
    const TPoint pos = Point(X, Y);
    // Only a real movement changes the selection. A mouse message with the pointer at rest must
    // not take back a choice made with the keyboard. Over the empty space below the items the
    // index is negative and the selection stays.
    if (pos != FMousePos && !Shift.Contains(ssLeft) && !Shift.Contains(ssRight) &&
        !Shift.Contains(ssMiddle)) {
        const Integer index = ItemAtPos(pos, true);
        if (index >= 0)
            SetItemIndex(index);
    }
    FMousePos = pos;
}

// The base class gets the first chance; otherwise the list scrolls by one row. The wheel is
// reported as handled either way.
bool TPopupListboxEh::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    if (TCustomListBox::DoMouseWheelDown(Shift, MousePos))
        return true;
    SetTopIndex(GetTopIndex() + 1);
    return true;
}

bool TPopupListboxEh::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    if (TCustomListBox::DoMouseWheelUp(Shift, MousePos))
        return true;
    SetTopIndex(GetTopIndex() - 1);
    return true;
}

// The strings are borrowed, so they must outlive their use here or be replaced by null first. Null
// brings back the list's own items.
void TPopupListboxEh::SetExtItems(TStrings* Value)
{
    FExtItems = Value;
    SetStyle(Value ? lbVirtualOwnerDraw : lbOwnerDrawFixed);
}

// An index outside the strings leaves Data as the caller passed it.
void TPopupListboxEh::SelfOnGetData(TWinControl* /*Control*/, Integer Index, String& Data)
{
    if (FExtItems && Index >= 0 && Index < FExtItems->GetCount())
        Data = FExtItems->GetStrings(Index);
}

// Without an image list the base class draws the item. Otherwise the canvas borrows the message's
// DC for this one item, and both exits detach it again, because the DC is not the list's to keep.
void TPopupListboxEh::CNDrawItem(TMessage& Message)
{
    auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
    if (!FImageList || !item) {
        STATION_INHERITED_MESSAGE(Message);
        return;
    }
    const TOwnerDrawState state = OwnerDrawStateFromBits(item->itemState & 0xFFFFu);
    TCanvas* canvas = GetCanvas();
    canvas->SetHandle(item->hDC);
    try {
        canvas->GetFont()->Assign(GetFont());
        canvas->GetBrush()->SetColor(GetColor());
        // Windows sends an item ID of -1 for an empty list that needs its focus shown. There is no
        // item to draw then, so the rectangle is only filled.
        const auto index = static_cast<Integer>(item->itemID);
        if (index >= 0 && state.Contains(odSelected)) {
            canvas->GetBrush()->SetColor(clHighlight);
            canvas->GetFont()->SetColor(clHighlightText);
        }
        if (index < 0)
            canvas->FillRect(item->rcItem);
        else
            DrawItem(index, item->rcItem, state);
        if (state.Contains(odFocused)) {
            TRect focus = item->rcItem;
            const Integer margin = FImageList->GetWidth() + 4;
            if (UseRightToLeftAlignment())
                focus.Right -= margin;
            else
                focus.Left += margin;
            canvas->DrawFocusRect(focus);
        }
    } catch (...) {
        canvas->SetHandle(nullptr);
        throw;
    }
    canvas->SetHandle(nullptr);
    Message.Result = 1;
}

// Splits the item into an image strip and the text, mirrored for right-to-left. Images 16 wide
// give a strip of 20, with the text starting 21 pixels from the left. The image index equals the
// item index unless OnGetImageIndex changes it.
void TPopupListboxEh::DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State)
{
    if (!FImageList) {
        TCustomListBox::DrawItem(Index, Rect, State);
        return;
    }
    TCanvas* canvas = GetCanvas();
    Integer imageIndex = Index;
    if (OnGetImageIndex)
        OnGetImageIndex(GetOwner(), Index, imageIndex);
    const Integer margin = FImageList->GetWidth() + 4;
    const bool rtl = UseRightToLeftAlignment();
    const TRect imageRect = rtl ? ::Rect(Rect.Right - margin, Rect.Top, Rect.Right, Rect.Bottom)
                                : ::Rect(Rect.Left, Rect.Top, Rect.Left + margin, Rect.Bottom);
    // TextRect covers only the text part, so the strip behind the image has to be filled
    // separately.
    canvas->FillRect(imageRect);
    canvas->RequiredState({csHandleValid});
    DrawImage(canvas->GetHandle(), imageRect, FImageList, imageIndex, State.Contains(odSelected));
    // An index past the current count has no text to fetch, so only its image strip is painted.
    if (Index < GetCount()) {
        const String text = FExtItems ? DoGetData(Index) : GetItems()->GetStrings(Index);
        TRect textRect = Rect;
        Integer x;
        if (rtl) {
            textRect.Right -= margin;
            x = textRect.Right - canvas->TextWidth(text) - 2;
        } else {
            textRect.Left += margin;
            x = Rect.Left + FImageList->GetWidth() + 5;
        }
        canvas->TextRect(textRect, x, Rect.Top, text);
    }
}

// ---- 4. TPopupMonthCalendarEh ----------------------------------------------------------------

STATION_MESSAGE_MAP_BEGIN(TPopupMonthCalendarEh)
STATION_MESSAGE(CM_WANTSPECIALKEY, CMWantSpecialKey)
STATION_MESSAGE(WM_GETDLGCODE, WMGetDlgCode)
STATION_MESSAGE(WM_KILLFOCUS, WMKillFocus)
STATION_MESSAGE(CM_CLOSEUPEH, CMCloseUpEh)
STATION_MESSAGE(WM_NCCALCSIZE, WMNCCalcSize)
STATION_MESSAGE(WM_NCPAINT, WMNCPaint)
STATION_MESSAGE(CM_CTL3DCHANGED, CMCtl3DChanged)
STATION_MESSAGE_MAP_END

TPopupMonthCalendarEh::TPopupMonthCalendarEh(TComponent* AOwner) : TMonthCalendar(AOwner)
{
    TControlStyle style = GetControlStyle();
    style.Include(csReplicatable);
    SetControlStyle(style);
    // The border first: the size taken now is the one its window will have
    // (it was 4 pixels short until then, so the first drop-down near the
    // screen's bottom or right edge overlapped its edit or ran off).
    SetCtl3D(true);
    SetParentCtl3D(false);
    UpdateBorderWidth();
    SetAutoSize(true);
}

void TPopupMonthCalendarEh::UpdateBorderWidth()
{
    FBorderWidth = PopupBorderWidth(this);
}

// The extended style is assigned, not added to, which drops an inherited client edge; the frame is
// drawn in WMNCPaint. As a popup the calendar can reach beyond its parent's area.
void TPopupMonthCalendarEh::CreateParams(TCreateParams& Params)
{
    TMonthCalendar::CreateParams(Params);
    Params.Style |= WS_POPUP;
    if (!GetCtl3D())
        Params.Style |= WS_BORDER;
    Params.ExStyle = WS_EX_TOOLWINDOW;
    Params.WindowClass.style |= CS_SAVEBITS;
}

// The calendar can be asked for the size of one month only when it has a window. The answer leaves
// out the drawn border, so both sides are added: 220 x 160 becomes 224 x 164 in 3D.
void TPopupMonthCalendarEh::CreateWnd()
{
    TMonthCalendar::CreateWnd();
    RECT r{};
    SendMessage(GetHandle(), MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&r));
    SetBounds(GetLeft(), GetTop(), r.Right - r.Left + FBorderWidth * 2,
              r.Bottom - r.Top + FBorderWidth * 2);
}

// The platform's answer holds the window's frame once there is a window
// (the border is non-client then); before that the border is added here.
bool TPopupMonthCalendarEh::CanAutoSize(Integer& NewWidth, Integer& NewHeight)
{
    const bool result = TMonthCalendar::CanAutoSize(NewWidth, NewHeight);
    if (!HandleAllocated()) {
        NewWidth += FBorderWidth * 2;
        NewHeight += FBorderWidth * 2;
    }
    return result;
}

// Reports success whatever the base class did, so a caller cannot tell from the result that the
// control refused a date.
bool TPopupMonthCalendarEh::MsgSetDateTime(const SYSTEMTIME& Value)
{
    TMonthCalendar::MsgSetDateTime(Value);
    return true;
}

void TPopupMonthCalendarEh::CloseOwner(bool Accept)
{
    if (auto* owner = Supports<IComboEditEh>(GetOwner()))
        owner->CloseUp(Accept);
}

// Enter accepts and Escape cancels, and the key is cleared so that nobody handles it again. The
// choice has to be read before Key becomes 0. If CMWantSpecialKey already closed the owner for
// this key, the flag is used up here instead of closing a second time.
void TPopupMonthCalendarEh::KeyDown(Word& Key, TShiftState Shift)
{
    TMonthCalendar::KeyDown(Key, Shift);
    if ((Key == VK_RETURN || Key == VK_ESCAPE) && Supports<IComboEditEh>(GetOwner())) {
        const bool accept = Key == VK_RETURN;
        Key = 0;
        // The special-key request of this very key closed the owner already.
        if (FClosedBySpecialKey)
            FClosedBySpecialKey = false;
        else
            CloseOwner(accept);
    }
}

// Claims Enter and Escape before a surrounding form can use them for its default or cancel button,
// and closes the owner at once.
void TPopupMonthCalendarEh::CMWantSpecialKey(TMessage& Message)
{
    const auto key = static_cast<Word>(Message.WParam);
    if ((key == VK_RETURN || key == VK_ESCAPE) && Supports<IComboEditEh>(GetOwner())) {
        CloseOwner(key == VK_RETURN);
        FClosedBySpecialKey = true;
        Message.Result = 1;
        return;
    }
    STATION_INHERITED_MESSAGE(Message);
}

void TPopupMonthCalendarEh::WMGetDlgCode(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    // Added to the inherited answer, so that arrows, Tab and characters reach the calendar instead
    // of moving the focus within a dialog.
    Message.Result |= DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
}

void TPopupMonthCalendarEh::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // While the mouse is captured, presses elsewhere arrive here with coordinates outside the
    // calendar. They cancel the drop-down and do not reach the month calendar.
    if (!PtInRect(&static_cast<const RECT&>(Rect(0, 0, GetWidth(), GetHeight())), Point(X, Y))) {
        CloseOwner(false);
        return;
    }
    TMonthCalendar::MouseDown(Button, Shift, X, Y);
}

// The base class runs first so that the clicked date is selected before the owner accepts it. A
// release outside the window leaves the drop-down open.
void TPopupMonthCalendarEh::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TMonthCalendar::MouseUp(Button, Shift, X, Y);
    if (X < 0 || Y < 0 || X >= GetWidth() || Y >= GetHeight())
        return;
    MCHITTESTINFO info;
    info.pt = Point(X, Y);
    SendMessage(GetHandle(), MCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
    const UINT hit = info.uHit;
    // The mask test is true for any shared bit, so the row of day names and the two month buttons
    // have to be ruled out by name. Days shown from the neighbouring months still count as dates.
    if ((hit & MCHT_CALENDARDATE) != 0 && hit != MCHT_CALENDARDAY && hit != MCHT_TITLEBTNNEXT &&
        hit != MCHT_TITLEBTNPREV)
        CloseOwner(true);
}

void TPopupMonthCalendarEh::WMKillFocus(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    auto focused = reinterpret_cast<HWND>(Message.WParam);
    // Focus going to a child of the calendar, such as an edit box it opens, keeps the drop-down
    // open. The close is posted, not called, so that the owner does not close the window in the
    // middle of the focus change; CMCloseUpEh then cancels.
    if (!focused || !IsChild(GetHandle(), focused))
        PostMessage(GetHandle(), CM_CLOSEUPEH, 0, 0);
}

void TPopupMonthCalendarEh::CMCloseUpEh(TMessage& /*Message*/)
{
    CloseOwner(false);
}

// When the base class does not use the wheel, one step down goes a day forward and one step up a
// day back, across month ends as well.
bool TPopupMonthCalendarEh::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    if (TMonthCalendar::DoMouseWheelDown(Shift, MousePos))
        return true;
    SetDate(GetDate() + 1);
    return true;
}

bool TPopupMonthCalendarEh::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    if (TMonthCalendar::DoMouseWheelUp(Shift, MousePos))
        return true;
    SetDate(GetDate() - 1);
    return true;
}

void TPopupMonthCalendarEh::WMNCCalcSize(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    ShrinkClientByBorder(Message, FBorderWidth);
}

void TPopupMonthCalendarEh::WMNCPaint(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    DrawBorder();
}

void TPopupMonthCalendarEh::DrawBorder()
{
    DrawPopupBorder(this);
}

// FBorderWidth has to be current before the window is made again, since CreateWnd adds it to the
// calendar's size.
void TPopupMonthCalendarEh::CMCtl3DChanged(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    UpdateBorderWidth();
    RecreateWnd();
}
