#pragma once
// TGridDataLinkEh: the grid's one link to its dataset. It forwards the
// dataset's notifications to the grid and keeps the field map: for each
// data column, the index of the field it shows (-1: none).

#include "grid/DBGridEh/DBGridTypes.h"
#include "platform/db/DataLinks.h"

#include <vector>

class TGridDataLinkEh : public TDataLink {
    STATION_CLASS(TGridDataLinkEh, TDataLink)

public:
    // The map never holds more entries than this.
    static constexpr Integer MaxMapSize = 268435455;

    explicit TGridDataLinkEh(TCustomDBGridEh* AGrid);
    ~TGridDataLinkEh() override;

    // Appends the field of that name (or -1); always true. Stored columns
    // (SparseMap) look it up with FindField, the dataset's fields with
    // FieldByName, which raises for a missing one.
    bool AddMapping(const String& FieldName);
    void ClearMapping();
    Integer GetMappedIndex(Integer ColIndex) const;
    TField* GetFields(Integer ColIndex) const;
    bool GetDefaultFields() const;
    Integer GetFieldCount() const { return FFieldCount; }
    Integer GetFieldMapSize() const { return FFieldMapSize; }
    bool GetSparseMap() const { return FSparseMap; }
    void SetSparseMap(bool Value) { FSparseMap = Value; }
    bool GetModifiedByGrid() const { return FModifiedByGrid; }
    bool GetInUpdateData() const { return FInUpdateData; }
    TCustomDBGridEh* GetGrid() const { return FGrid; }

    void Modified() { FModifiedByGrid = true; }
    void Reset();

    void RecordChanged(TField* Field) override;
    void UpdateData() override;

protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void DataSetScrolled(Integer Distance) override;
    void FocusControl(TField** Field) override;
    void EditingChanged() override;
    void LayoutChanged() override;

private:
    Integer FFieldCount = 0;
    std::vector<Integer> FFieldMap;
    Integer FFieldMapSize = 0;
    TCustomDBGridEh* FGrid;
    bool FInUpdateData = false;
    bool FModifiedByGrid = false;
    bool FSparseMap = false;
};
