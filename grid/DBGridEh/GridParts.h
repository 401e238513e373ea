#pragma once
// The grid's companion objects. Scroll bars, the grid's sum list and the
// bookmark list work here; the selection, style, center, filter options,
// indicator title and cell parameters only carry their state and give the
// neutral answers (no selection, no filter row, no style).

#include "grid/DBGridEh/DBGridTypes.h"
#include "grid/DBSumLst.h"
#include "grid/ToolCtrlsEh.h"
#include "platform/controls/StdCtrls.h"

#include <vector>

class TScrollBar;
class TInplaceFilterEditEh;

// ---- TDBGridEhScrollBar -----------------------------------------------------------------
// One of the grid's two bars: visibility mode, and an optional external
// bar that shows the position instead of the window's own.
class TDBGridEhScrollBar : public TPersistent {
    STATION_CLASS(TDBGridEhScrollBar, TPersistent)

public:
    TDBGridEhScrollBar(TCustomDBGridEh* AGrid, TScrollBarKind AKind);
    static void Publish(TPublisher<TDBGridEhScrollBar>& p);
    void Assign(TPersistent* Source) override;

    TCustomDBGridEh* GetGrid() const { return FGrid; }
    TScrollBarKind GetKind() const { return FKind; }
    TScrollBar* GetExtScrollBar() const { return FExtScrollBar; }
    void SetExtScrollBar(TScrollBar* Value);
    bool GetTracking() const { return FTracking; }
    void SetTracking(bool Value) { FTracking = Value; }
    // Visible false is the mode sbNeverShowEh, true sbAutoShowEh.
    bool GetVisible() const { return FVisibleMode != sbNeverShowEh; }
    void SetVisible(bool Value);
    TScrollBarVisibleModeEh GetVisibleMode() const { return FVisibleMode; }
    void SetVisibleMode(TScrollBarVisibleModeEh Value);
    // The window's own bar shows (not external, not never).
    bool IsScrollBarShowing() const;
    Integer GetWidth() const;

private:
    TCustomDBGridEh* FGrid;
    TScrollBarKind FKind;
    TScrollBar* FExtScrollBar = nullptr;
    bool FTracking = false;
    TScrollBarVisibleModeEh FVisibleMode = sbAutoShowEh;
};

// ---- TBookmarkListEh ----------------------------------------------------------------------
class TBookmarkListEh : public TBMListEh {
    STATION_CLASS(TBookmarkListEh, TBMListEh)

public:
    explicit TBookmarkListEh(TCustomDBGridEh* AGrid) : FGrid(AGrid) {}

protected:
    TDataSet* GetDataSet() override;
    void Invalidate() override;

private:
    TCustomDBGridEh* FGrid;
};

// ---- TDBGridEhSelection ---------------------------------------------------------------------
class TDBGridEhSelection : public TObject {
    STATION_CLASS(TDBGridEhSelection, TObject)

public:
    explicit TDBGridEhSelection(TCustomDBGridEh* AGrid) : FGrid(AGrid) {}
    TDBGridEhSelectionType GetSelectionType() const { return FSelectionType; }
    void Clear() { FSelectionType = gstNon; }

private:
    TCustomDBGridEh* FGrid;
    TDBGridEhSelectionType FSelectionType = gstNon;
};

// ---- Shared style and center: grids register with them ------------------------------------
class TDBGridEhSharedObject : public TPersistent {
    STATION_CLASS(TDBGridEhSharedObject, TPersistent)

public:
    void AddChangeNotification(TCustomDBGridEh* Grid);
    void RemoveChangeNotification(TCustomDBGridEh* Grid);
    Integer GetGridCount() const { return static_cast<Integer>(FGrids.size()); }

private:
    std::vector<TCustomDBGridEh*> FGrids;
};

class TDBGridEhStyle : public TDBGridEhSharedObject {
    STATION_CLASS(TDBGridEhStyle, TDBGridEhSharedObject)
};

class TDBGridEhCenter : public TDBGridEhSharedObject {
    STATION_CLASS(TDBGridEhCenter, TDBGridEhSharedObject)
};

// ---- TSTDBGridEhFilter: the filter options (no filter row here) ---------------------------
class TSTDBGridEhFilter : public TPersistent {
    STATION_CLASS(TSTDBGridEhFilter, TPersistent)

public:
    explicit TSTDBGridEhFilter(TCustomDBGridEh* AGrid) : FGrid(AGrid) {}
    bool GetVisible() const { return false; }
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate()
    {
        if (FUpdateCount > 0)
            --FUpdateCount;
    }
    Integer GetUpdateCount() const { return FUpdateCount; }

private:
    TCustomDBGridEh* FGrid;
    Integer FUpdateCount = 0;
};

class TDBGridEhIndicatorTitle : public TPersistent {
    STATION_CLASS(TDBGridEhIndicatorTitle, TPersistent)

public:
    explicit TDBGridEhIndicatorTitle(TCustomDBGridEh* AGrid) : FGrid(AGrid) {}

private:
    TCustomDBGridEh* FGrid;
};

// Scratch record of one cell's parameters.
class TColCellParamsEh : public TObject {
    STATION_CLASS(TColCellParamsEh, TObject)

public:
    TColCellParamsEh();
    ~TColCellParamsEh() override;
    TColor Background = clWindow;
    std::unique_ptr<TFont> Font;
    TAlignment Alignment = taLeftJustify;
    String Text;
    Integer ImageIndex = -1;
    TCheckBoxState CheckboxState = cbUnchecked;
    bool ReadOnly = false;
    TTextLayout TextLayout = tlTop;
    TGridDrawState State;
    Integer Row = -1;
    Integer Col = -1;
};

// ---- TDBGridEhSumList -----------------------------------------------------------------------
// The grid's sum list: a producer whose items are made from the columns'
// footers (EnsureSumValue) and whose changes repaint the footers.
class TDBGridEhSumList : public TDBSumListProducer {
    STATION_CLASS(TDBGridEhSumList, TDBSumListProducer)

public:
    explicit TDBGridEhSumList(TCustomDBGridEh* AGrid);
    static void Publish(TPublisher<TDBGridEhSumList>& p);
    TCustomDBGridEh* GetGrid() const { return FGrid; }

private:
    TCustomDBGridEh* FGrid;
};
