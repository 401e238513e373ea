#pragma once
// The grid's selection: exactly one of records (by bookmark), a rectangle
// of cells, whole columns, or everything. Painting asks DataCellSelected;
// keys, mouse and auto-scroll extend it through the grid's DoSelection.

#include "grid/DBGridEh/ColumnParts.h"
#include "grid/DBGridEh/DBGridTypes.h"
#include "grid/ToolCtrlsEh.h"

#include <memory>

class TCustomDBGridEh;
class TColumnEh;

// One cell by data column (-1 none) and record bookmark (empty none).
struct TDBCell {
    Integer Col = -1;
    TBookmark Bookmark;
};

// ---- TBookmarkListEh ----------------------------------------------------------------------
class TBookmarkListEh : public TBMListEh {
    STATION_CLASS(TBookmarkListEh, TBMListEh)

public:
    explicit TBookmarkListEh(TCustomDBGridEh* AGrid) : FGrid(AGrid) {}
    void Clear() override;
    void SetCurrentRowSelected(bool Value) override;
    // First and last visible rows holding a selected record; (-1,-1,-1,-1)
    // when none shows.
    TRect SelectionToGridRect();

protected:
    TDataSet* GetDataSet() override;
    void Invalidate() override;
    void UpdateState() override;

private:
    TCustomDBGridEh* FGrid;
};

// ---- TDBGridEhSelectionCols -----------------------------------------------------------------
// Selected columns in Index order. Shift-extension remembers which columns
// it changed, so going back towards the anchor restores only those.
class TDBGridEhSelectionCols : public TColumnsEhList {
public:
    explicit TDBGridEhSelectionCols(TCustomDBGridEh* AGrid) : FGrid(AGrid) {}
    void Add(TColumnEh* Column);
    void Clear();
    void Select(TColumnEh* Column, bool AddTo);
    void InvertSelect(TColumnEh* Column);
    void SelectShift(TColumnEh* Column);
    void Refresh();
    TRect SelectionToGridRect();
    TColumnEh* GetAnchor() const { return FAnchor; }
    TColumnEh* GetShiftCol() const { return FShiftCol; }

private:
    void ClearOtherKind();
    void SetState(TColumnEh* Column, bool Selected);
    TColumnEh* FAnchor = nullptr;
    TCustomDBGridEh* FGrid;
    TColumnEh* FShiftCol = nullptr;
    TColumnsEhList FShiftChanged;
};

// ---- TDBGridEhSelectionRect -----------------------------------------------------------------
class TDBGridEhSelectionRect : public TObject {
    STATION_CLASS(TDBGridEhSelectionRect, TObject)

public:
    explicit TDBGridEhSelectionRect(TCustomDBGridEh* AGrid) : FGrid(AGrid) {}
    void Clear();
    // A data source with a dataset and an active link.
    bool CheckState();
    void Select(Integer DataCol, const TBookmark& Bookmark, bool Shift);
    bool Empty() const { return FAnchor.Col == -1; }
    const TDBCell& GetAnchor() const { return FAnchor; }
    const TDBCell& GetShiftCell() const { return FShiftCell; }
    // The getters raise EInvalidGridOperationEh without a live dataset.
    Integer GetLeftCol();
    Integer GetRightCol();
    TBookmark GetTopRow();
    TBookmark GetBottomRow();
    bool DataCellSelected(Integer DataCol, const TBookmark& Bookmark);
    // Pixels of the part of the box that lies in the visible rows.
    TRect BoxRect(Integer Col1, const TBookmark& Bookmark1, Integer Col2,
                  const TBookmark& Bookmark2);
    TRect SelectionToGridRect();

private:
    void Check(const char* Message);
    TDBCell FAnchor;
    TCustomDBGridEh* FGrid;
    TDBCell FShiftCell;
};

// ---- TDBGridEhSelection ---------------------------------------------------------------------
class TDBGridEhSelection : public TObject {
    STATION_CLASS(TDBGridEhSelection, TObject)

public:
    explicit TDBGridEhSelection(TCustomDBGridEh* AGrid);
    ~TDBGridEhSelection() override;
    virtual void SelectionChanged();

    TDBGridEhSelectionType GetSelectionType() const { return FSelectionType; }
    void SetSelectionType(TDBGridEhSelectionType Value);
    TBookmarkListEh* GetRows() const;
    TDBGridEhSelectionCols* GetColumns() const { return FColumns.get(); }
    TDBGridEhSelectionRect* GetRect() const { return FRect.get(); }
    bool DataCellSelected(Integer DataCol, const TBookmark& Bookmark);
    void Clear();
    // Empties the live kind's part; the type stays.
    void ClearPart();
    void SelectAll();
    void UpdateState();
    void Refresh();
    void LinkActive(bool Value);
    TRect SelectionToGridRect();

private:
    std::unique_ptr<TDBGridEhSelectionCols> FColumns;
    TCustomDBGridEh* FGrid;
    std::unique_ptr<TDBGridEhSelectionRect> FRect;
    TDBGridEhSelectionType FSelectionType = gstNon;
};
