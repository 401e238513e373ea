// The popup data grid: window kind and border, the grip, hover selection
// and the release that closes its owner.

#include "grid/DBLookupGridsEh/PopupDataGrid.h"

#include <algorithm>

// Turns the lookup grid into a borderless popup window that selects the row under the mouse and
// reports back through two events. Key and mouse handlers raise FUserAction around the inherited
// call, and KeyValueChanged reads it to tell a user's change from one made by the program. A press
// sets FMouseDownInside, and the matching release decides whether the owner hears accept, cancel
// or nothing. The raised edge takes three cooperating steps: UpdateBorderWidth sets its thickness,
// WMNCCalcSize reserves the space and DrawBorder paints it.
STATION_MESSAGE_MAP_BEGIN(TPopupDataGridEh)
STATION_MESSAGE(WM_ERASEBKGND, WMEraseBkgnd)
STATION_MESSAGE(WM_MOUSEACTIVATE, WMMouseActivate)
STATION_MESSAGE(WM_SIZE, WMSize)
STATION_MESSAGE(WM_WINDOWPOSCHANGING, WMWindowPosChanging)
STATION_MESSAGE(WM_NCCALCSIZE, WMNCCalcSize)
STATION_MESSAGE(WM_NCPAINT, WMNCPaint)
STATION_MESSAGE(CM_CTL3DCHANGED, CMCtl3DChanged)
STATION_MESSAGE(CM_SETSIZEGRIPCHANGEPOSITION, CMSetSizeGripChangePosition)
STATION_MESSAGE_MAP_END

TPopupDataGridEh::TPopupDataGridEh(TComponent* AOwner) : TDBLookupGridEh(AOwner)
{
    TControlStyle style = GetControlStyle();
    style.Include(csNoDesignVisible);
    style.Include(csReplicatable);
    SetControlStyle(style);
    FIsPopup = true;
    FSizeGrip = new TSizeGripEh(this);
    FSizeGrip->SetParent(this);
    FSizeGrip->SetTriangleWindow(true);
    SetShowHint(true);
    UpdateBorderWidth();
}

TPopupDataGridEh::~TPopupDataGridEh()
{
    delete FSizeGrip;
    FSizeGrip = nullptr;
}

void TPopupDataGridEh::CreateParams(TCreateParams& Params)
{
    TDBLookupGridEh::CreateParams(Params);
    // The grid's scroll bars stay; the rest makes a borderless tool popup.
    Params.Style = WS_POPUP | WS_CLIPCHILDREN | (Params.Style & (WS_VSCROLL | WS_HSCROLL));
    // Without Ctl3D the system draws a thin border; with it, DrawBorder paints the edge in the
    // space WMNCCalcSize reserves.
    if (!GetCtl3D())
        Params.Style |= WS_BORDER;
    Params.ExStyle = WS_EX_TOOLWINDOW;
    if (UseRightToLeftReading())
        Params.ExStyle |= WS_EX_RTLREADING;
    Params.WindowClass.style = CS_SAVEBITS | CS_HREDRAW;
    // Has to be current before the window is created, as creation already sends WM_NCCALCSIZE.
    UpdateBorderWidth();
}

void TPopupDataGridEh::CreateWnd()
{
    TDBLookupGridEh::CreateWnd();
    if (FSizeGrip)
        FSizeGrip->UpdatePosition();
}

void TPopupDataGridEh::FitWidth(Integer DropDownWidth, Integer OwnerWidth)
{
    if (DropDownWidth == -1)
        SetClientWidth(GetColumnsWidthToFit());
    else
        SetWidth(DropDownWidth <= 0 ? OwnerWidth : DropDownWidth);
    // Compares outer widths after either branch: a requested 120 under an owner of 200 ends up as
    // 200.
    if (GetWidth() < OwnerWidth)
        SetWidth(OwnerWidth);
}

void TPopupDataGridEh::UpdateBorderWidth()
{
    FBorderWidth = GetCtl3D() ? 1 : 0;
}

void TPopupDataGridEh::DrawBorder()
{
    if (!GetCtl3D() || !HandleAllocated())
        return;
    HDC dc = GetWindowDC(GetHandle());
    TRect r;
    GetWindowRect(GetHandle(), &r);
    // A window DC has its origin at the window's top left corner, while GetWindowRect answers in
    // screen coordinates.
    OffsetRect(&r, -r.Left, -r.Top);
    DrawEdge(dc, &r, BDR_RAISEDOUTER, BF_RECT);
    ReleaseDC(GetHandle(), dc);
}

void TPopupDataGridEh::WMNCCalcSize(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    // Shrinks what the inherited handler left as the client area: with a border of 1, 200 x 100
    // becomes 198 x 98. The first rectangle is at this address in both forms of the message.
    if (auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam))
        InflateRect(&params->rgrc[0], -FBorderWidth, -FBorderWidth);
}

void TPopupDataGridEh::WMNCPaint(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    // Painted after the inherited handler, which could otherwise draw over the edge.
    DrawBorder();
}

void TPopupDataGridEh::CMCtl3DChanged(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    UpdateBorderWidth();
    // WS_BORDER is chosen in CreateParams, so the switch needs a new window.
    RecreateWnd();
}

void TPopupDataGridEh::WMEraseBkgnd(TMessage& Message)
{
    // Reports the background as erased without erasing it, which avoids flicker before the cells
    // are painted.
    Message.Result = 1;
}

void TPopupDataGridEh::WMMouseActivate(TMessage& Message)
{
    // The click is still delivered, but the popup is not activated by it.
    Message.Result = MA_NOACTIVATE;
}

void TPopupDataGridEh::WMSize(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    if (FSizeGrip)
        FSizeGrip->UpdatePosition();
    FUserResized = true;
}

bool TPopupDataGridEh::CheckNewSize(Integer& NewWidth, Integer& NewHeight)
{
    NewWidth = std::max(NewWidth, static_cast<Integer>(GetSystemMetrics(SM_CXVSCROLL)));
    NewHeight = std::max(NewHeight, static_cast<Integer>(GetSystemMetrics(SM_CYVSCROLL)));
    return true;
}

void TPopupDataGridEh::WMWindowPosChanging(TMessage& Message)
{
    auto* pos = reinterpret_cast<WINDOWPOS*>(Message.LParam);
    const TComponentState& state = GetComponentState();
    // With SWP_NOSIZE the sizes in the structure carry no meaning, so they are left alone. The
    // limits are applied before the inherited handler sees the message and before the size takes
    // effect.
    if (pos && !(pos->flags & SWP_NOSIZE) && !state.Contains(csReading) &&
        !state.Contains(csDestroying)) {
        Integer w = pos->cx, h = pos->cy;
        if (CheckNewSize(w, h)) {
            pos->cx = w;
            pos->cy = h;
        } else {
            pos->flags |= SWP_NOSIZE;
        }
    }
    STATION_INHERITED_MESSAGE(Message);
}

// The grid posts the same number for its deferred layout, marked.
void TPopupDataGridEh::CMSetSizeGripChangePosition(TMessage& Message)
{
    if (Message.LParam == DeferLayoutMark) {
        STATION_INHERITED_MESSAGE(Message);
        return;
    }
    // Only the low byte of WParam carries the new grip position.
    if (FSizeGrip)
        FSizeGrip->ChangePosition(static_cast<TSizeGripChangePosition>(Message.WParam & 0xFF));
}

void TPopupDataGridEh::KeyValueChanged()
{
    TDBLookupGridEh::KeyValueChanged();
    if (OnKeyValueChangedByUser && FUserAction)
        OnKeyValueChangedByUser(this);
}

void TPopupDataGridEh::KeyDown(Word& Key, TShiftState Shift)
{
    // The former value is restored rather than false, so a handler running inside another user
    // action does not end it early. The mouse handlers do the same.
    const bool was = FUserAction;
    FUserAction = true;
    try {
        TDBLookupGridEh::KeyDown(Key, Shift);
    } catch (...) {
        FUserAction = was;
        throw;
    }
    FUserAction = was;
}

void TPopupDataGridEh::KeyUp(Word& Key, TShiftState Shift)
{
    TCustomDBGridEh::KeyUp(Key, Shift);
}

void TPopupDataGridEh::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    const bool was = FUserAction;
    FUserAction = true;
    FMouseDownInside = true;
    try {
        TDBLookupGridEh::MouseDown(Button, Shift, X, Y);
    } catch (...) {
        FUserAction = was;
        throw;
    }
    FUserAction = was;
    // A press on a tree element only works the tree; clearing the flag keeps the release from
    // closing the popup.
    if (CellTreeElementMouseDown(X, Y, true))
        FMouseDownInside = false;
}

void TPopupDataGridEh::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    const bool was = FUserAction;
    FUserAction = true;
    try {
        TDBLookupGridEh::MouseMove(Shift, X, Y);
        // Hover selection happens only with no button down, leaving drags to the inherited
        // handler.
        if (!Shift.Contains(ssLeft) && !Shift.Contains(ssRight) && !Shift.Contains(ssMiddle) &&
            !GetReadOnly())
            SelectItemAt(X, Y);
    } catch (...) {
        FUserAction = was;
        throw;
    }
    FUserAction = was;
}

void TPopupDataGridEh::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // Taken before the inherited call, which may end the current state. A release that finishes
    // something like column sizing must not count as a choice.
    const TGridState before = GetState();
    TDBLookupGridEh::MouseUp(Button, Shift, X, Y);
    if (before != gsNormal || !FMouseDownInside)
        return;
    // Cleared before the events, so one press leads to at most one close-up.
    FMouseDownInside = false;
    if (X < 0 || Y < 0 || X >= GetWidth() || Y >= GetHeight()) {
        if (OnMouseCloseUp)
            OnMouseCloseUp(this, false);
        return;
    }
    const TGridCoord cell = MouseCoord(X, Y);
    // With a title and a special row the title offset is 2: row 0 is the title, row 1 the special
    // row, and data starts at row 2. A release on the title or the indicator raises no event, and
    // the popup stays open.
    const bool onSpecRow = GetSpecRow()->GetVisible() && cell.Y == GetTitleOffset() - 1 &&
                           cell.X >= GetIndicatorOffset();
    const bool onData = cell.X >= GetIndicatorOffset() && cell.Y >= GetTitleOffset() &&
                        cell.X < TCustomGridEh::GetColCount() &&
                        cell.Y < TCustomGridEh::GetRowCount();
    if ((onData || onSpecRow) && OnMouseCloseUp)
        OnMouseCloseUp(this, true);
}
