#include "grid/DBGridEh/GridParts.h"

#include "grid/DBGridEh/CustomDBGrid.h"
#include "platform/graphics/Windows.h"

#include <algorithm>

// ---- TDBGridEhScrollBar -----------------------------------------------------------------

TDBGridEhScrollBar::TDBGridEhScrollBar(TCustomDBGridEh* AGrid, TScrollBarKind AKind)
    : FGrid(AGrid), FKind(AKind)
{
}

void TDBGridEhScrollBar::Publish(TPublisher<TDBGridEhScrollBar>& p)
{
    STATION_PROPERTY(p, Tracking).Default(false);
    STATION_PROPERTY(p, VisibleMode).Default(sbAutoShowEh);
}

void TDBGridEhScrollBar::Assign(TPersistent* Source)
{
    auto* src = dynamic_cast<TDBGridEhScrollBar*>(Source);
    if (!src) {
        inherited::Assign(Source);
        return;
    }
    FTracking = src->FTracking;
    SetVisibleMode(src->FVisibleMode);
}

void TDBGridEhScrollBar::SetVisible(bool Value)
{
    SetVisibleMode(Value ? sbAutoShowEh : sbNeverShowEh);
}

void TDBGridEhScrollBar::SetVisibleMode(TScrollBarVisibleModeEh Value)
{
    if (Value == FVisibleMode)
        return;
    FVisibleMode = Value;
    if (FKind == sbHorizontal)
        FGrid->LayoutChanged();
    else
        FGrid->UpdateScrollBar();
}

void TDBGridEhScrollBar::SetExtScrollBar(TScrollBar* Value)
{
    if (Value == FExtScrollBar)
        return;
    FExtScrollBar = Value;
    if (Value)
        Value->FreeNotification(FGrid);
    if (FKind == sbHorizontal)
        FGrid->LayoutChanged();
    else
        FGrid->UpdateScrollBar();
}

bool TDBGridEhScrollBar::IsScrollBarShowing() const
{
    return !FExtScrollBar && FVisibleMode != sbNeverShowEh;
}

Integer TDBGridEhScrollBar::GetWidth() const
{
    return GetSystemMetrics(FKind == sbHorizontal ? SM_CYHSCROLL : SM_CXVSCROLL);
}

// ---- TBookmarkListEh -------------------------------------------------------------------------

TDataSet* TBookmarkListEh::GetDataSet()
{
    return FGrid->GetDataLink()->GetDataSet();
}

void TBookmarkListEh::Invalidate()
{
    FGrid->Invalidate();
}

// ---- Shared objects ----------------------------------------------------------------------------

void TDBGridEhSharedObject::AddChangeNotification(TCustomDBGridEh* Grid)
{
    if (std::find(FGrids.begin(), FGrids.end(), Grid) == FGrids.end())
        FGrids.push_back(Grid);
}

void TDBGridEhSharedObject::RemoveChangeNotification(TCustomDBGridEh* Grid)
{
    FGrids.erase(std::remove(FGrids.begin(), FGrids.end(), Grid), FGrids.end());
}

TColCellParamsEh::TColCellParamsEh() : Font(std::make_unique<TFont>()) {}

TColCellParamsEh::~TColCellParamsEh() = default;

// ---- TDBGridEhSumList -------------------------------------------------------------------------

// Inactive until asked; computes in the designer too.
TDBGridEhSumList::TDBGridEhSumList(TCustomDBGridEh* AGrid) : TDBSumListProducer(AGrid), FGrid(AGrid)
{
    FDesignTimeWork = true;
    SetActive(false);
}

void TDBGridEhSumList::Publish(TPublisher<TDBGridEhSumList>& p)
{
    STATION_PROPERTY(p, Active).Default(true);
    STATION_PROPERTY(p, ExternalRecalc).Default(false);
    STATION_PROPERTY(p, VirtualRecords).Default(false);
}
