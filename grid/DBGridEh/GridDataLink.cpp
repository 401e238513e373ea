/*
 * Relays a dataset's notifications to one grid and keeps the table that turns a grid column number
 * into a dataset field index. The table is built by appending names in column order, and lookups
 * then resolve an index to a field on each call. A modified flag, raised when the grid holds an
 * unwritten edit, decides whether UpdateData writes and what Reset undoes; the record, data and
 * active notifications lower it.
 */
#include "grid/DBGridEh/GridDataLink.h"

#include "grid/DBGridEh/CustomDBGrid.h"
#include "platform/db/DBConsts.h"

#include <algorithm>

TGridDataLinkEh::TGridDataLinkEh(TCustomDBGridEh* AGrid) : FGrid(AGrid)
{
    SetVisualControl(true);
}

TGridDataLinkEh::~TGridDataLinkEh()
{
    ClearMapping();
}

bool TGridDataLinkEh::AddMapping(const String& FieldName)
{
    if (FFieldCount >= MaxMapSize)
        throw EInvalidGridOperationEh(STooManyColumns);
    TDataSet* dataSet = GetDataSet();
    TField* field = FSparseMap ? dataSet->FindField(FieldName) : dataSet->FieldByName(FieldName);
    if (FFieldCount == FFieldMapSize) {
        // Capacity runs 0, 8, 16, 32 and so on, capped at MaxMapSize.
        Integer newSize = FFieldMapSize == 0 ? 8 : std::min<Int64>(Int64(FFieldMapSize) * 2, MaxMapSize);
        if (newSize < FFieldCount)
            newSize = FFieldCount + 1;
        FFieldMap.resize(static_cast<std::size_t>(newSize));
        FFieldMapSize = newSize;
    }
    if (field) {
        // The index is a snapshot, so a later reordering of the dataset's fields is not followed
        // until the map is rebuilt.
        FFieldMap[static_cast<std::size_t>(FFieldCount)] = field->GetIndex();
        field->FreeNotification(FGrid);
    } else
        FFieldMap[static_cast<std::size_t>(FFieldCount)] = -1;
    ++FFieldCount;
    return true;
}

void TGridDataLinkEh::ClearMapping()
{
    FFieldMap.clear();
    FFieldMap.shrink_to_fit();
    FFieldMapSize = 0;
    FFieldCount = 0;
}

Integer TGridDataLinkEh::GetMappedIndex(Integer ColIndex) const
{
    if (ColIndex < 0 || ColIndex >= FFieldCount)
        return -1;
    return FFieldMap[static_cast<std::size_t>(ColIndex)];
}

TField* TGridDataLinkEh::GetFields(Integer ColIndex) const
{
    Integer index = GetMappedIndex(ColIndex);
    // A column out of range and a column without a field both arrive here as -1, before the
    // dataset is touched.
    if (index < 0)
        return nullptr;
    return GetDataSet()->GetFields()->GetFields(index);
}

bool TGridDataLinkEh::GetDefaultFields() const
{
    TDataSet* dataSet = GetDataSet();
    if (!dataSet)
        return true;
    bool result = dataSet->GetDefaultFields();
    // In a sparse map, one entry of -1 is enough to answer false.
    if (result && FSparseMap)
        for (Integer i = 0; i < FFieldCount; ++i)
            if (FFieldMap[static_cast<std::size_t>(i)] < 0)
                return false;
    return result;
}

void TGridDataLinkEh::Reset()
{
    // With the flag up, only the grid's pending edit is dropped and the flag lowered; a second
    // Reset then cancels the dataset's record.
    if (FModifiedByGrid)
        RecordChanged(nullptr);
    else
        GetDataSet()->Cancel();
}

void TGridDataLinkEh::ActiveChanged()
{
    FGrid->LinkActive(GetActive());
    FModifiedByGrid = false;
}

void TGridDataLinkEh::DataSetChanged()
{
    FGrid->DataChanged();
    FModifiedByGrid = false;
}

void TGridDataLinkEh::DataSetScrolled(Integer Distance)
{
    FGrid->Scroll(Distance);
}

void TGridDataLinkEh::LayoutChanged()
{
    // The earlier value is put back on both paths, so a nested call does not end the outer one's
    // state.
    bool saved = FGrid->GetLayoutFromDataset();
    FGrid->SetLayoutFromDataset(true);
    try {
        FGrid->LayoutChanged();
    } catch (...) {
        FGrid->SetLayoutFromDataset(saved);
        throw;
    }
    FGrid->SetLayoutFromDataset(saved);
    inherited::LayoutChanged();
}

void TGridDataLinkEh::FocusControl(TField** Field)
{
    if (!Field || !*Field)
        return;
    FGrid->SetSelectedField(*Field);
    // Clearing the caller's pointer reports the request as handled, so it happens only once the
    // grid has both selected the field and taken the focus.
    if (FGrid->GetSelectedField() == *Field && FGrid->AcquireFocus()) {
        *Field = nullptr;
        FGrid->ShowEditor();
    }
}

void TGridDataLinkEh::EditingChanged()
{
    FGrid->EditingChanged();
}

void TGridDataLinkEh::RecordChanged(TField* Field)
{
    FGrid->RecordChanged(Field);
    FModifiedByGrid = false;
}

// A raising grid UpdateData keeps ModifiedByGrid, so the next call tries
// again.
void TGridDataLinkEh::UpdateData()
{
    // A call that arrives while the grid is still writing returns at once.
    if (FInUpdateData)
        return;
    FInUpdateData = true;
    try {
        if (FModifiedByGrid)
            FGrid->UpdateData();
        FModifiedByGrid = false;
    } catch (...) {
        // Left raised, this guard would turn every later UpdateData into a no-op.
        FInUpdateData = false;
        throw;
    }
    FInUpdateData = false;
}
