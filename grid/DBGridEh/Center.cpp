// The grid's filter and sorting, handed through the center to the features
// registered for the grid's dataset.

#include "grid/DBGridEh/CustomDBGrid.h"
#include "grid/DbUtilsEh.h"

namespace {

TDataSet* GridDataSet(TCustomDBGridEh* Grid)
{
    TDataSource* source = Grid ? Grid->GetDataSource() : nullptr;
    return source ? source->GetDataSet() : nullptr;
}

} // namespace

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
    TDataSet* dataSet = GridDataSet(Grid);
    if (TDatasetFeaturesEh* features = GetDatasetFeaturesForDataSet(dataSet))
        features->ApplyFilter(Grid, dataSet, true);
}

void TDBGridEhCenter::DefaultApplySorting(TCustomDBGridEh* Grid)
{
    TDataSet* dataSet = GridDataSet(Grid);
    if (TDatasetFeaturesEh* features = GetDatasetFeaturesForDataSet(dataSet))
        features->ApplySorting(Grid, dataSet, true);
}

void TCustomDBGridEh::ApplyFilter()
{
    SetDataFilter();
}

void TCustomDBGridEh::DefaultApplyFilter()
{
    if (!FCenter)
        return;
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
    if (!FOptionsEh.Contains(dghAutoSortMarking))
        return;
    if (OnSortMarkingChanged)
        OnSortMarkingChanged(this);
    else
        DefaultApplySorting();
}
