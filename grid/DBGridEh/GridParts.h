#pragma once
// The grid's companion objects. Scroll bars, the grid's sum list and the
// bookmark list work here (the selection: Selection.h); style, center, filter options,
// indicator title and cell parameters only carry their state and give the
// neutral answers (no selection, no filter row, no style). The filter
// options are in STFilter.h.

#include "grid/DBGridEh/DBGridTypes.h"
#include "grid/DBGridEh/STFilter.h"
#include "grid/DBSumLst.h"
#include "grid/ToolCtrlsEh.h"
#include "platform/controls/StdCtrls.h"

#include <vector>

class TScrollBar;
class TInplaceFilterEditEh;

// ---- TDBGridEhScrollBar -----------------------------------------------------------------
// One of the grid's two bars: visibility mode, and an optional external
// bar that shows the position instead of the window's own. The external
// bar's scroll notices reach the grid as its own WM_HSCROLL / WM_VSCROLL.
class TDBGridEhScrollBar : public TPersistent {
    STATION_CLASS(TDBGridEhScrollBar, TPersistent)

public:
    TDBGridEhScrollBar(TCustomDBGridEh* AGrid, TScrollBarKind AKind);
    ~TDBGridEhScrollBar() override;
    static void Publish(TPublisher<TDBGridEhScrollBar>& p);
    void Assign(TPersistent* Source) override;

    TCustomDBGridEh* GetGrid() const { return FGrid; }
    TScrollBarKind GetKind() const { return FKind; }
    TScrollBar* GetExtScrollBar() const { return FExtScrollBar; }
    // Exception "Possible <Name> already attached to the other control."
    // when another control already redirected the bar.
    void SetExtScrollBar(TScrollBar* Value);
    void UpdateExtScrollBar();
    bool GetTracking() const { return FTracking; }
    void SetTracking(bool Value) { FTracking = Value; }
    // Visible false is the mode sbNeverShowEh, true sbAutoShowEh.
    bool GetVisible() const { return FVisibleMode != sbNeverShowEh; }
    void SetVisible(bool Value);
    TScrollBarVisibleModeEh GetVisibleMode() const { return FVisibleMode; }
    void SetVisibleMode(TScrollBarVisibleModeEh Value);
    // The external bar's Visible, else the window's own bar shown.
    bool IsScrollBarVisible() const;
    // The window's own bar shows (not external, not never).
    bool IsScrollBarShowing() const;
    Integer GetWidth() const;
    // Of the external bar (SB_CTL), else of the grid window's own bar.
    bool GetScrollInfo(SCROLLINFO& Info) const;

protected:
    void ExtScrollWindowProc(TMessage& Message);

private:
    TCustomDBGridEh* FGrid;
    TScrollBar* FExtScrollBar = nullptr;
    TScrollBarKind FKind;
    bool FTracking = false;
    TScrollBarVisibleModeEh FVisibleMode = sbAutoShowEh;
};

// The vertical bar streams its mode; the horizontal one only Visible.
class TVertDBGridEhScrollBar : public TDBGridEhScrollBar {
    STATION_CLASS(TVertDBGridEhScrollBar, TDBGridEhScrollBar)

public:
    using TDBGridEhScrollBar::TDBGridEhScrollBar;
    static void Publish(TPublisher<TVertDBGridEhScrollBar>& p);
};

class TBookmarkListEh;    // Selection.h
class TDBGridEhSelection; // Selection.h

// ---- Shared style and center: grids register with them ------------------------------------
class TDBGridEhSharedObject : public TPersistent {
    STATION_CLASS(TDBGridEhSharedObject, TPersistent)

public:
    void AddChangeNotification(TCustomDBGridEh* Grid);
    void RemoveChangeNotification(TCustomDBGridEh* Grid);
    Integer GetGridCount() const { return static_cast<Integer>(FGrids.size()); }

protected:
    std::vector<TCustomDBGridEh*> FGrids;
};

class TDBGridEhStyle; // Style.h

STATION_ENUM(TDBGridEhStyleIndicatorTitleMenuEh, itmVisibleColumnsEh, itmCut, itmCopy, itmPaste,
             itmDelete, itmSelectAll)
using TDBGridEhStyleIndicatorTitleMenusEh = TSet<TDBGridEhStyleIndicatorTitleMenuEh, 8>;

class TPopupMenu;

// The grids' dispatcher for what depends on the dataset's abilities
// (filter, sorting, record moving, text search, the find dialog) and the
// builder of the indicator title's menu. One is shared by all grids
// (DBGridEhCenter); a freed center leaves its grids with none, and each
// dispatch then takes the grid's own default.
class TDBGridEhCenter : public TDBGridEhSharedObject {
    STATION_CLASS(TDBGridEhCenter, TDBGridEhSharedObject)

public:
    TDBGridEhCenter();
    // Leaves every registered grid without a center; the global one is
    // forgotten when this is it.
    ~TDBGridEhCenter() override;

    bool GridInChangeNotification(TCustomDBGridEh* Grid) const;
    void RemoveAllChangeNotification() { FGrids.clear(); }
    // Every registered grid, last first, to Target (nil: none).
    void MoveGridsTo(TDBGridEhCenter* Target);
    // Does nothing; called on a center newly installed.
    void Changed() {}

    // Text search in a grid's dataset (Locate.cpp); the default is
    // LocateDatasetTextEh.
    virtual bool DefaultLocateText(TCustomDBGridEh* AGrid, const String& FieldName,
                                   const String& Text, TLocateTextOptionsEh Options,
                                   TLocateTextDirectionEh Direction,
                                   TLocateTextMatchingEh Matching,
                                   TLocateTextTreeFindRangeEh TreeFindRange);
    // Record moving goes to the features registered for the grid's
    // dataset; without them nothing moves and the answer is false
    // (MoveRecords.cpp).
    virtual bool DefaultMoveRecords(TCustomDBGridEh* AGrid, TBMListEh* BookmarkList,
                                    Integer ToRecNo, bool CheckOnly);
    // The features of the grid's dataset when it has some, else the default.
    virtual bool LocateText(TCustomDBGridEh* AGrid, const String& FieldName, const String& Text,
                            TLocateTextOptionsEh Options, TLocateTextDirectionEh Direction,
                            TLocateTextMatchingEh Matching,
                            TLocateTextTreeFindRangeEh TreeFindRange);
    virtual bool MoveRecords(TCustomDBGridEh* AGrid, TBMListEh* BookmarkList, Integer ToRecNo,
                             bool CheckOnly);
    // The event when assigned, else the default: the features registered for
    // the grid's dataset (Center.cpp); nothing without any.
    virtual void ApplyFilter(TCustomDBGridEh* Grid);
    virtual void ApplySorting(TCustomDBGridEh* Grid);
    // The features of the grid's dataset, else the global find dialog.
    virtual void ExecuteFindDialog(TCustomDBGridEh* Grid, const String& Text,
                                   const String& FieldName, bool Modal);
    // The event when assigned, else DefaultIndicatorTitleMouseDown.
    virtual void IndicatorTitleMouseDown(TCustomDBGridEh* Grid, TGridCoord Cell,
                                         TMouseButton Button, TShiftState Shift, Integer X,
                                         Integer Y);
    virtual void DefaultApplyFilter(TCustomDBGridEh* Grid);
    virtual void DefaultApplySorting(TCustomDBGridEh* Grid);
    // The global indicator menu, emptied and filled for Grid (IndicatorMenu.cpp).
    virtual void DefaultBuildIndicatorTitleMenu(TCustomDBGridEh* Grid, TPopupMenu*& PopupMenu);
    virtual void DefaultCellMouseClick(TCustomDBGridEh*, TGridCoord, TMouseButton, TShiftState,
                                       Integer, Integer)
    {
    }
    // The grid's own IndicatorTitleMouseDown.
    virtual void DefaultIndicatorTitleMouseDown(TCustomDBGridEh* Grid, TGridCoord Cell,
                                                TMouseButton Button, TShiftState Shift,
                                                Integer X, Integer Y);

    // The event when assigned, else the default.
    void BuildIndicatorTitleMenu(TCustomDBGridEh* Grid, TPopupMenu*& PopupMenu);
    void CellMouseClick(TCustomDBGridEh* Grid, TGridCoord Cell, TMouseButton Button,
                        TShiftState Shift, Integer X, Integer Y);
    // A visible-columns item's click: its column's Visible inverted.
    void MenuVisibleColumnClick(TObject* Sender);
    // An edit item's click: the clipboard routine of its kind on its grid.
    void MenuEditClick(TObject* Sender);

    TDBGridEhStyleIndicatorTitleMenusEh GetIndicatorTitleMenus() const { return FIndicatorTitleMenus; }
    void SetIndicatorTitleMenus(TDBGridEhStyleIndicatorTitleMenusEh Value)
    {
        FIndicatorTitleMenus = Value;
    }

    TDelegate<void(TCustomDBGridEh* Grid)> OnApplyFilter, OnApplySorting;
    TDelegate<void(TCustomDBGridEh* Grid, TPopupMenu*& PopupMenu)> OnBuildIndicatorTitleMenu;
    TDelegate<void(TCustomDBGridEh* Grid, TGridCoord Cell, TMouseButton Button,
                   TShiftState Shift, Integer X, Integer Y)>
        OnCellMouseClick, OnIndicatorTitleMouseDown;

private:
    TDBGridEhStyleIndicatorTitleMenusEh FIndicatorTitleMenus{
        itmVisibleColumnsEh, itmCut, itmCopy, itmPaste, itmDelete, itmSelectAll};
};

class TDBGridEhIndicatorTitle : public TPersistent {
    STATION_CLASS(TDBGridEhIndicatorTitle, TPersistent)

public:
    explicit TDBGridEhIndicatorTitle(TCustomDBGridEh* AGrid) : FGrid(AGrid) {}
    static void Publish(TPublisher<TDBGridEhIndicatorTitle>& p);
    // Held down by the mouse; painted pressed.
    bool GetDown() const { return FDown; }
    void SetDown(bool Value) { FDown = Value; }
    TPopupMenu* GetDropdownMenu() const { return FDropdownMenu; }
    void SetDropdownMenu(TPopupMenu* Value) { FDropdownMenu = Value; }
    bool GetShowDropDownSign() const { return FShowDropDownSign; }
    // Repaints the indicator title when the sign comes or goes.
    void SetShowDropDownSign(bool Value);
    bool GetTitleButton() const { return FTitleButton; }
    void SetTitleButton(bool Value) { FTitleButton = Value; }
    bool GetUseGlobalMenu() const { return FUseGlobalMenu; }
    void SetUseGlobalMenu(bool Value) { FUseGlobalMenu = Value; }

private:
    TCustomDBGridEh* FGrid;
    bool FDown = false;
    TPopupMenu* FDropdownMenu = nullptr; // borrowed
    bool FShowDropDownSign = false;
    bool FTitleButton = false;
    bool FUseGlobalMenu = true;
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
