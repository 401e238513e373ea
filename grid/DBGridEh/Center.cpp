// The center's life and its grids; the grid's filter, sorting, find dialog
// and mouse hooks, handed through the center to the features registered for
// the grid's dataset.

#include "grid/DBGridEh/CustomDBGrid.h"
#include "grid/DBGridEhFindDlgs.h"
#include "grid/DbUtilsEh.h"

#include <algorithm>

namespace {

// Requests start in a grid, pass to its center, and there go to an assigned event handler or,
// without one, to the default. The filter, sorting and find defaults look up the features
// registered for the dataset found here through the grid's data source. With no features
// registered, filter and sorting requests do nothing, while the find request falls back to the
// general find dialog. A grid's pointer to its center and the center's list of grids must agree,
// so a grid changes center through SetCenter.
TDataSet* CenterGridDataSet(TCustomDBGridEh* Grid)
{
    TDataSource* source = Grid ? Grid->GetDataSource() : nullptr;
    return source ? source->GetDataSet() : nullptr;
}

} // namespace

// ---- Life and registration ---------------------------------------------------------------------

TDBGridEhCenter::TDBGridEhCenter() = default;

TDBGridEhCenter::~TDBGridEhCenter()
{
    ForgetDBGridEhCenter(this);
    // Each listed grid is detached while the list still exists; otherwise its FCenter would point
    // to a destroyed center.
    MoveGridsTo(nullptr);
}

bool TDBGridEhCenter::GridInChangeNotification(TCustomDBGridEh* Grid) const
{
    return std::find(FGrids.begin(), FGrids.end(), Grid) != FGrids.end();
}

// A null Target leaves the grids without a center. Passing this same center changes nothing,
// because SetCenter returns early for an equal value.
void TDBGridEhCenter::MoveGridsTo(TDBGridEhCenter* Target)
{
    const std::vector<TCustomDBGridEh*> grids = FGrids; // SetCenter edits the list
    for (auto it = grids.rbegin(); it != grids.rend(); ++it)
        (*it)->SetCenter(Target);
}

void TCustomDBGridEh::SetCenter(TDBGridEhCenter* Value)
{
    if (Value == FCenter)
        return;
    // The old center drops the grid before the new one takes it, so a grid is registered with one
    // center at a time.
    if (FCenter)
        FCenter->RemoveChangeNotification(this);
    FCenter = Value;
    if (FCenter)
        FCenter->AddChangeNotification(this);
}

// ---- Find dialog and mouse hooks ----------------------------------------------------------------

void TDBGridEhCenter::ExecuteFindDialog(TCustomDBGridEh* Grid, const String& Text,
                                        const String& FieldName, bool Modal)
{
    TDataSet* dataSet = CenterGridDataSet(Grid);
    if (TDatasetFeaturesEh* features = GetDatasetFeaturesForDataSet(dataSet))
        features->ExecuteFindDialog(Grid, Text, FieldName, Modal);
    else
        ExecuteDBGridEhFindDialogProc(Grid, Text, String(), TColumnFieldsArrEh(), Modal);
}

void TCustomDBGridEh::ExecuteFindDialog(const String& Text, const String& FieldName, bool Modal)
{
    if (FCenter)
        FCenter->ExecuteFindDialog(this, Text, FieldName, Modal);
    else
        ExecuteDBGridEhFindDialogProc(this, Text, String(), TColumnFieldsArrEh(), Modal);
}

// An assigned handler replaces the default; the two do not both run.
void TDBGridEhCenter::IndicatorTitleMouseDown(TCustomDBGridEh* Grid, TGridCoord Cell,
                                              TMouseButton Button, TShiftState Shift, Integer X,
                                              Integer Y)
{
    if (OnIndicatorTitleMouseDown)
        OnIndicatorTitleMouseDown(Grid, Cell, Button, Shift, X, Y);
    else
        DefaultIndicatorTitleMouseDown(Grid, Cell, Button, Shift, X, Y);
}

// The default leads back to the grid's own method, so the center changes nothing here unless a
// handler is assigned.
void TDBGridEhCenter::DefaultIndicatorTitleMouseDown(TCustomDBGridEh* Grid, TGridCoord Cell,
                                                     TMouseButton Button, TShiftState Shift,
                                                     Integer X, Integer Y)
{
    Grid->IndicatorTitleMouseDown(Cell, Button, Shift, X, Y);
}

void TDBGridEhCenter::CellMouseClick(TCustomDBGridEh* Grid, TGridCoord Cell, TMouseButton Button,
                                     TShiftState Shift, Integer X, Integer Y)
{
    if (OnCellMouseClick)
        OnCellMouseClick(Grid, Cell, Button, Shift, X, Y);
    else
        DefaultCellMouseClick(Grid, Cell, Button, Shift, X, Y);
}

void TCustomDBGridEh::DefaultCellMouseClick(const TGridCoord& Cell, TMouseButton Button,
                                            TShiftState Shift, Integer X, Integer Y)
{
    // Without a center the click ends here with no effect.
    if (FCenter)
        FCenter->CellMouseClick(this, Cell, Button, Shift, X, Y);
}

// ---- Filter and sorting ------------------------------------------------------------------------

void TDBGridEhCenter::ApplyFilter(TCustomDBGridEh* Grid)
{
    if (OnApplyFilter)
        OnApplyFilter(Grid);
    else
        DefaultApplyFilter(Grid);
}

void TDBGridEhCenter::ApplySorting(TCustomDBGridEh* Grid)
{
    if (OnApplySorting)
        OnApplySorting(Grid);
    else
        DefaultApplySorting(Grid);
}

void TDBGridEhCenter::DefaultApplyFilter(TCustomDBGridEh* Grid)
{
    TDataSet* dataSet = CenterGridDataSet(Grid);
    if (TDatasetFeaturesEh* features = GetDatasetFeaturesForDataSet(dataSet))
        features->ApplyFilter(Grid, dataSet, true);
}

void TDBGridEhCenter::DefaultApplySorting(TCustomDBGridEh* Grid)
{
    TDataSet* dataSet = CenterGridDataSet(Grid);
    if (TDatasetFeaturesEh* features = GetDatasetFeaturesForDataSet(dataSet))
        features->ApplySorting(Grid, dataSet, true);
}

// Goes through SetDataFilter; the step that reaches the center is DefaultApplyFilter.
void TCustomDBGridEh::ApplyFilter()
{
    SetDataFilter();
}

void TCustomDBGridEh::DefaultApplyFilter()
{
    if (!FCenter)
        return;
    // The lock is taken after the center test, so the early return leaves nothing to undo. Both
    // ways out below release it once, since a lock left behind after an exception would keep the
    // grid from painting.
    LockPaint();
    try {
        FCenter->ApplyFilter(this);
    } catch (...) {
        UnlockPaint();
        throw;
    }
    UnlockPaint();
}

void TCustomDBGridEh::DefaultApplySorting()
{
    if (FCenter)
        FCenter->ApplySorting(this);
}

void TCustomDBGridEh::DoSortMarkingChanged()
{
    // Without dghAutoSortMarking a marker change neither fires the event nor sorts. With it, an
    // assigned handler takes over the sorting completely.
    if (!FOptionsEh.Contains(dghAutoSortMarking))
        return;
    if (OnSortMarkingChanged)
        OnSortMarkingChanged(this);
    else
        DefaultApplySorting();
}
