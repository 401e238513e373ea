/*
 * Implements the small objects a grid delegates to: its scroll bars, the registration list of
 * shared objects, the indicator title's settings and the sum list. Most setters store a value and
 * then make the grid repaint or lay itself out again. A scroll bar object can also take over a
 * separate scroll bar control by replacing its window procedure, passing its scroll notices to the
 * grid and handing the procedure back on release.
 */
#include "grid/DBGridEh/GridParts.h"

#include "grid/DBGridEh/CustomDBGrid.h"
#include "platform/controls/Menus.h"
#include "platform/graphics/Windows.h"

#include <algorithm>

// ---- TDBGridEhScrollBar -----------------------------------------------------------------

TDBGridEhScrollBar::TDBGridEhScrollBar(TCustomDBGridEh* AGrid, TScrollBarKind AKind)
    : FGrid(AGrid), FKind(AKind)
{
}

TDBGridEhScrollBar::~TDBGridEhScrollBar()
{
    // Gives an attached bar its own window procedure back, which would otherwise still point at
    // this object. Releasing a bar calls into the grid, so the grid must still exist here.
    SetExtScrollBar(nullptr);
}

void TDBGridEhScrollBar::Publish(TPublisher<TDBGridEhScrollBar>& p)
{
    STATION_PROPERTY(p, ExtScrollBar);
    // The defaults repeat the fields' initial values, so an untouched bar streams neither of them.
    STATION_PROPERTY(p, Tracking).Default(false);
    STATION_PROPERTY(p, Visible).Default(true);
}

void TVertDBGridEhScrollBar::Publish(TPublisher<TVertDBGridEhScrollBar>& p)
{
    STATION_PROPERTY(p, VisibleMode).Default(sbAutoShowEh);
    // Visible is derived from the mode, so VisibleMode alone is written.
    STATION_PROPERTY(p, Visible).Stored(false);
}

void TDBGridEhScrollBar::Assign(TPersistent* Source)
{
    auto* src = dynamic_cast<TDBGridEhScrollBar*>(Source);
    if (!src) {
        inherited::Assign(Source);
        return;
    }
    SetVisible(src->GetVisible());
    SetTracking(src->FTracking);
    SetExtScrollBar(src->FExtScrollBar);
}

void TDBGridEhScrollBar::SetVisible(bool Value)
{
    SetVisibleMode(Value ? sbAutoShowEh : sbNeverShowEh);
    // Runs even when the mode did not change, which brings an external bar back in line with it.
    UpdateExtScrollBar();
}

void TDBGridEhScrollBar::SetVisibleMode(TScrollBarVisibleModeEh Value)
{
    if (Value == FVisibleMode)
        return;
    FVisibleMode = Value;
    if (FKind == sbVertical)
        FGrid->UpdateScrollBar();
    FGrid->LayoutChanged();
}

namespace {

bool HasOwnWindowProc(TScrollBar* Bar)
{
    // Any other procedure here means that something has already redirected the bar.
    return Bar->GetWindowProc() == TWndMethod(Bar, &TControl::WndProc);
}

bool Designing(const TComponent* Component)
{
    return Component->GetComponentState().Contains(csDesigning);
}

} // namespace

void TDBGridEhScrollBar::SetExtScrollBar(TScrollBar* Value)
{
    if (Value == FExtScrollBar)
        return;
    bool designing = Designing(FGrid);
    // Tested before the old bar is released, so the exception leaves the current attachment as it
    // was. In the designer bars are never redirected, hence neither tested nor restored.
    if (Value && !designing && !HasOwnWindowProc(Value))
        throw Exception("Possible " + Value->GetName() + " already attached to the other control.");
    if (FExtScrollBar && !designing)
        FExtScrollBar->SetWindowProc(TWndMethod(FExtScrollBar, &TControl::WndProc));
    FExtScrollBar = Value;
    if (Value) {
        // The notice of the bar's destruction goes to the grid, because this object is no
        // component and cannot receive it.
        Value->FreeNotification(FGrid);
        if (!designing)
            Value->SetWindowProc(TWndMethod(this, &TDBGridEhScrollBar::ExtScrollWindowProc));
    }
    UpdateExtScrollBar();
    // A grid being destroyed gets no further layout work; the bar's procedure has been restored by
    // now.
    if (FGrid->GetComponentState().Contains(csDestroying))
        return;
    if (FGrid->HandleAllocated() && FKind == sbVertical)
        FGrid->UpdateScrollBar();
    FGrid->LayoutChanged();
}

void TDBGridEhScrollBar::UpdateExtScrollBar()
{
    if (FExtScrollBar)
        FExtScrollBar->SetVisible(GetVisible());
}

// The bar's reflected scroll notices reach the grid as its own scroll
// messages; the bar then moves its thumb as usual.
void TDBGridEhScrollBar::ExtScrollWindowProc(TMessage& Message)
{
    // The kind of this object, not the bar's own orientation, picks the message: a horizontal bar
    // attached as the vertical one sends CN_BASE + WM_HSCROLL and the grid receives WM_VSCROLL.
    if (Message.Msg == CN_BASE + WM_HSCROLL || Message.Msg == CN_BASE + WM_VSCROLL)
        FGrid->Perform(FKind == sbHorizontal ? WM_HSCROLL : WM_VSCROLL, Message.WParam,
                       Message.LParam);
    // Calls the control's WndProc directly; going through its window procedure property would lead
    // back here without end.
    FExtScrollBar->WndProc(Message);
}

bool TDBGridEhScrollBar::IsScrollBarVisible() const
{
    if (FExtScrollBar)
        return FExtScrollBar->GetVisible();
    // Tests the handle first, since asking for it would create the window.
    if (!GetVisible() || !FGrid->HandleAllocated())
        return false;
    // The style bit tells whether the window has the bar at this moment, which the mode alone
    // cannot.
    LONG style = GetWindowLong(FGrid->GetHandle(), GWL_STYLE);
    return (style & (FKind == sbVertical ? WS_VSCROLL : WS_HSCROLL)) != 0;
}

bool TDBGridEhScrollBar::IsScrollBarShowing() const
{
    // Judged by the settings alone, so in sbAutoShowEh this is true even while IsScrollBarVisible
    // finds no bar in the window.
    return !FExtScrollBar && FVisibleMode != sbNeverShowEh;
}

Integer TDBGridEhScrollBar::GetWidth() const
{
    // This is the bar's thickness: the height of a horizontal bar, the width of a vertical one.
    return GetSystemMetrics(FKind == sbHorizontal ? SM_CYHSCROLL : SM_CXVSCROLL);
}

bool TDBGridEhScrollBar::GetScrollInfo(SCROLLINFO& Info) const
{
    // Only the size is filled in; the caller must set fMask to choose what is fetched. Without a
    // window handle the answer is false and the other members stay untouched.
    Info.cbSize = sizeof(SCROLLINFO);
    if (FExtScrollBar)
        return FExtScrollBar->HandleAllocated() &&
               ::GetScrollInfo(FExtScrollBar->GetHandle(), SB_CTL, &Info);
    return FGrid->HandleAllocated() &&
           ::GetScrollInfo(FGrid->GetHandle(), FKind == sbHorizontal ? SB_HORZ : SB_VERT, &Info);
}

// ---- Shared objects ----------------------------------------------------------------------------

void TDBGridEhSharedObject::AddChangeNotification(TCustomDBGridEh* Grid)
{
    // A grid is held once however often it registers, so a single removal is enough.
    if (std::find(FGrids.begin(), FGrids.end(), Grid) == FGrids.end())
        FGrids.push_back(Grid);
}

void TDBGridEhSharedObject::RemoveChangeNotification(TCustomDBGridEh* Grid)
{
    // Removing a grid that is not registered changes nothing, and the others keep their order.
    FGrids.erase(std::remove(FGrids.begin(), FGrids.end(), Grid), FGrids.end());
}

// ---- TDBGridEhIndicatorTitle -------------------------------------------------------------------

void TDBGridEhIndicatorTitle::Publish(TPublisher<TDBGridEhIndicatorTitle>& p)
{
    STATION_PROPERTY(p, DropdownMenu);
    STATION_PROPERTY(p, ShowDropDownSign).Default(false);
    STATION_PROPERTY(p, TitleButton).Default(false);
    STATION_PROPERTY(p, UseGlobalMenu).Default(true);
}

void TDBGridEhIndicatorTitle::SetShowDropDownSign(bool Value)
{
    if (Value == FShowDropDownSign)
        return;
    FShowDropDownSign = Value;
    // The indicator title is the grid's top left cell, so only that one is repainted.
    if (FGrid)
        FGrid->InvalidateCell(0, 0);
}

TColCellParamsEh::TColCellParamsEh() : Font(std::make_unique<TFont>()) {}

TColCellParamsEh::~TColCellParamsEh() = default;

// ---- TDBGridEhSumList -------------------------------------------------------------------------

// Inactive until asked; computes in the designer too.
TDBGridEhSumList::TDBGridEhSumList(TCustomDBGridEh* AGrid) : TDBSumListProducer(AGrid), FGrid(AGrid)
{
    // Set on the producer so that sums are computed while designing as well.
    FDesignTimeWork = true;
    SetActive(false);
}

void TDBGridEhSumList::Publish(TPublisher<TDBGridEhSumList>& p)
{
    STATION_PROPERTY(p, Active).Default(true);
    STATION_PROPERTY(p, ExternalRecalc).Default(false);
    STATION_PROPERTY(p, VirtualRecords).Default(false);
}
