#pragma once
// TCustomDBGridEh: the data-aware grid. Records are rows, columns show
// fields; the base grid keeps geometry, scrolling and the editor. One data
// link (GridDataLink.h) feeds it; the layout cycle (Layout.cpp) turns the
// columns, options and fonts into base-grid counts and sizes.
//
// Sources: Grid.cpp (object, options, link operations, notifications,
// streaming, scaling), Layout.cpp (locks, InternalLayout, auto-fit, header
// tree heights), RowModel.cpp (rows, scroll bar, editor text).

#include "grid/DBCtrlsEh/DBEdit.h"
#include "grid/DBGridEh/Columns.h"
#include "grid/DBGridEh/GridDataLink.h"
#include "grid/DBGridEh/HeadTree.h"
#include "grid/DBGridEh/LayoutStorage.h"
#include "grid/DBGridEh/Selection.h"
#include "grid/DBGridEh/Style.h"

#include <memory>
#include <unordered_map>
#include <vector>

class TDBGridInplaceEdit;
class IMemTableDataFieldValueListEh;
class TDatasetFieldValueListEh;

// Hosts the filter row's editor through IInplaceEditHolderEh.
class TCustomDBGridEh : public TCustomGridEh, public IInplaceEditHolderEh {
    STATION_CLASS(TCustomDBGridEh, TCustomGridEh)
    STATION_MESSAGES(TCustomDBGridEh)

public:
    // The deferred-layout message.
    static constexpr UINT CM_DEFERLAYOUT = 0x0464;
    // Its LParam: a drop-down's size grip is sent the same number with 0.
    static constexpr LPARAM DeferLayoutMark = 1;
    // Sizes the vertical scroll bar by the record count after a first paint
    // that did without it.
    static constexpr UINT CM_DEFERSCROLLBAR = 0x047C;

    explicit TCustomDBGridEh(TComponent* AOwner);
    ~TCustomDBGridEh() override;
    static void Publish(TPublisher<TCustomDBGridEh>& p);

    // The canvas lends the screen DC while no window exists; restored on
    // every exit.
    class TBorrowedDC {
    public:
        explicit TBorrowedDC(TCustomDBGridEh* AGrid);
        ~TBorrowedDC();

    private:
        TCustomDBGridEh* FGrid;
        HDC FDC = nullptr;
    };

    // ---- Virtual operations, in slot order -------------------------------------------------
    virtual bool AcquireFocus();
    // May refuse a row drag about to start (Origin, Destination: grid rows).
    virtual bool BeginDataRowDrag(Integer& Origin, Integer& Destination, const TPoint& MousePt)
    {
        (void)Origin, (void)Destination, (void)MousePt;
        return true;
    }
    // The left end of the move marker for ARow; sets the tree level.
    virtual Integer CalcLeftMoveLine(Integer ARow, const TPoint& MousePt, Integer& TreeLevel);
    virtual bool CanDrawFocusRowRect();
    virtual bool CanEditorMode();
    virtual bool CanFilterEditShow();
    virtual bool CellHave3DRect(Integer ACol, Integer ARow, const TRect& ARect,
                                TGridDrawState AState);
    virtual bool CellIsMultiSelected(Integer ACol, Integer ARow, Integer DataCol,
                                     const TBookmark& Bookmark);
    virtual bool CellTreeElementMouseDown(Integer X, Integer Y, bool CheckOnly);
    // A press on a record's indicator that starts moving records.
    virtual bool CheckBeginRowMoving(Integer MouseX, Integer MouseY, bool CheckOnly);
    virtual TInplaceFilterEditEh* CreateFilterEditor();
    // 1 while STFilter shows the filter row.
    virtual Integer GetSubTitleRows();
    virtual Integer GetTitleRows();
    virtual bool HighlightNoDataCellColor(Integer ACol, Integer ARow, Integer DataCol,
                                          Integer DataRow, TCellTypeEh CellType,
                                          TGridDrawState State, bool IsSelected,
                                          TColor& Background, TFont* AFont);
    // May add gdSelected to State (row highlight).
    virtual bool HighlightDataCellColor(Integer DataCol, Integer DataRow, const String& Text,
                                        TGridDrawState& State, TColor& Background, TFont* AFont);
    virtual bool IsSelectionActive();
    // ToDataRow is a data row; the records go to its record number.
    virtual bool MoveDataRows(TBMListEh* BookmarkList, Integer ToDataRow, Integer TreeLevel,
                              bool CheckOnly);
    // The selected records, else the one dragged.
    virtual bool MoveSelectedDataRows(Integer ToDataRow, Integer TreeLevel, bool CheckOnly);
    virtual bool NeedBufferedPaint();
    virtual void DataChanged();
    virtual void DefineFieldMap();
    virtual void DoAfterSizeChanged();
    virtual void DrawBorder();
    virtual void DrawCellTreeArea(Integer ACol, Integer ARow, TGridDrawState State,
                                  const TRect& ARect, bool Down3D);
    virtual void DrawSubTitleCell(Integer ACol, Integer ARow, Integer DataCol, Integer DataRow,
                                  TCellTypeEh CellType, TRect ARect, TGridDrawState State,
                                  bool& Highlighted);
    virtual void EndRowMoving(Integer MouseX, Integer MouseY, bool Accept);
    virtual void GetDatasetFieldList(std::vector<TField*>& FieldList);
    virtual void LayoutChanged();
    virtual void LinkActive(bool Value);
    // Moves the target row (and the view past the data area's edges).
    virtual void MoveDataRowAndScroll(Integer MousePos, Integer CellHit, TGridDrawInfoEh& DrawInfo,
                                      const TPoint& MousePt);
    virtual void Scroll(Integer Distance);
    virtual void SelectionActiveChanged();
    virtual void SetColumnAttributes();
    virtual void SetFilterValue(Integer DataCol);
    virtual void ShowEditor();
    virtual void TimerScroll();
    virtual void UpdateActive();
    virtual void UpdateFilterEditProps(Integer DataCol);
    virtual void UpdateHorzExtScrollBar();
    virtual void UpdateRowCount();
    virtual void UpdateScrollBar();
    // A memory table moves the records itself; other datasets through the
    // center, with the view's middle record kept at its screen row.
    virtual bool DefaultMoveDataRows(TBMListEh* BookmarkList, Integer ToRecNo, Integer TreeLevel,
                                     bool CheckOnly);
    // Through the center, under the hourglass cursor (Locate.cpp).
    virtual bool LocateText(TCustomDBGridEh* AGrid, const String& FieldName, const String& Text,
                            TLocateTextOptionsEh Options, TLocateTextDirectionEh Direction,
                            TLocateTextMatchingEh Matching,
                            TLocateTextTreeFindRangeEh TreeFindRange);
    virtual String GetFooterValue(Integer Row, TColumnEh* Column);
    virtual bool IsFindDialogShowAsModal() { return true; }
    // Through the center (Center.cpp); applying the filter locks painting.
    virtual void DefaultApplyFilter();
    virtual void DefaultApplySorting();
    // With dghAutoSortMarking: OnSortMarkingChanged, else DefaultApplySorting.
    virtual void DoSortMarkingChanged();
    // Through the center; without one the menu stays empty.
    virtual void DefaultBuildIndicatorTitleMenu(TPopupMenu*& PopupMenu);
    virtual void DefaultIndicatorTitleMouseDown(TGridCoord Cell, TMouseButton Button,
                                                TShiftState Shift, Integer X, Integer Y);

    // ---- Overridable makers and event dispatchers --------------------------------------------
    virtual TColumnDefValuesEh* CreateColumnDefValues();
    virtual TDBGridColumnsEh* CreateColumns();
    virtual TDBGridEhScrollBar* CreateScrollBar(TScrollBarKind Kind);
    virtual void CellClick(TColumnEh* Column);
    virtual void CheckTitleButton(Integer ACol, bool& Enabled);
    virtual void ColEnter();
    virtual void ColExit();
    virtual void DoTitleClick(Integer ACol, TColumnEh* Column);
    virtual void TitleClick(TColumnEh* Column);

    // ---- Link and field operations -----------------------------------------------------------
    Integer RawToDataColumn(Integer ACol) const { return ACol - FIndicatorOffset; }
    Integer DataToRawColumn(Integer ACol) const { return ACol + FIndicatorOffset; }
    Integer GetFieldCount() const { return FDataLink->GetFieldCount(); }
    TField* GetFields(Integer Index) const { return FDataLink->GetFields(Index); }
    bool ValidFieldIndex(Integer Index) const { return FDataLink->GetMappedIndex(Index) >= 0; }
    TField* GetColField(Integer DataCol);
    String GetFieldValue(Integer ACol);
    Integer GetSelectedIndex() const { return RawToDataColumn(TCustomGridEh::GetCol()); }
    void SetSelectedIndex(Integer Value);
    TField* GetSelectedField();
    void SetSelectedField(TField* Value);
    Integer GetCol() const { return TCustomGridEh::GetCol(); }
    void SetCol(Integer Value);
    TGridDataLinkEh* GetDataLink() const { return FDataLink.get(); }
    TDataSource* GetDataSource() const { return FDataLink->GetDataSource(); }
    void SetDataSource(TDataSource* Value);

    // ---- Layout (Layout.cpp) ----------------------------------------------------------------
    void BeginUpdate() { ++FUpdateLock; }
    void EndUpdate();
    void BeginLayout();
    void EndLayout();
    bool AcquireLayoutLock();
    void CancelLayout();
    void DeferLayout();
    Byte GetLayoutLock() const { return FLayoutLock; }
    Byte GetUpdateLock() const { return FUpdateLock; }
    Integer GetFrozenCols() const { return FFrozenCols; }
    // A negative count raises EInvalidGridOperationEh.
    void SetFrozenCols(Integer Value);
    Integer GetColWidths(Integer Index) const { return TCustomGridEh::GetColWidths(Index); }
    void SetColWidths(Integer Index, Integer Value);
    Integer GetContraColCount() const { return FContraColCount; }
    void SetContraColCount(Integer Value);
    bool GetAutoFitColWidths() const { return FAutoFitColWidths; }
    void SetAutoFitColWidths(bool Value);
    Integer GetMinAutoFitWidth() const { return FMinAutoFitWidth; }
    void SetMinAutoFitWidth(Integer Value);
    Integer GetRowHeight() const { return FRowHeight; }
    void SetRowHeight(Integer Value);
    Integer GetRowLines() const { return FRowLines; }
    void SetRowLines(Integer Value);
    Integer GetTitleHeight() const { return FTitleHeight; }
    void SetTitleHeight(Integer Value);
    Integer GetTitleLines() const { return FTitleLines; }
    void SetTitleLines(Integer Value);
    bool GetUseMultiTitle() const { return FUseMultiTitle; }
    void SetUseMultiTitle(bool Value);
    Integer GetTopDataOffset() { return GetTitleRows() + GetSubTitleRows(); }
    bool GetAllowWordWrap() const { return FAllowWordWrap; }
    Integer GetIndicatorOffset() const { return FIndicatorOffset; }
    Integer GetTitleOffset() const { return FTitleOffset; }
    TColumnsEhList& GetVisibleColumns() { return FVisibleColumns; }
    THeadTreeNode* GetHeadTree() const { return FHeadTree.get(); }
    std::vector<TLeafCol>& GetLeafColumns() { return FLeafColumns; }
    // The band the children of Node need; sets their NodeHeight.
    Integer SetChildTreeHeight(THeadTreeNode* Node);
    Integer GetTitleHeightFull() const { return FTitleHeightFull; }
    Integer StdDefaultRowHeight();
    Integer GetEditButtonHeight() const { return FEditButtonHeight; }
    Integer GetEditButtonWidth() const { return FEditButtonWidth; }
    Integer GetInterline() const { return FInterline; }
    bool GetLayoutFromDataset() const { return FLayoutFromDataset; }
    void SetLayoutFromDataset(bool Value) { FLayoutFromDataset = Value; }
    bool GetCanvasDCBorrowed() const { return FCanvasDCBorrowed; }

    // ---- Properties ----------------------------------------------------------------------
    const TDBGridOptions& GetOptions() const { return FOptions; }
    void SetOptions(const TDBGridOptions& Value);
    const TDBGridEhOptions& GetOptionsEh() const { return FOptionsEh; }
    void SetOptionsEh(const TDBGridEhOptions& Value);
    TDBGridEhAllowedOperations GetAllowedOperations() const { return FAllowedOperations; }
    void SetAllowedOperations(TDBGridEhAllowedOperations Value) { FAllowedOperations = Value; }
    TDBGridEhAllowedSelections GetAllowedSelections() const { return FAllowedSelections; }
    void SetAllowedSelections(TDBGridEhAllowedSelections Value);
    bool CanSelectType(TDBGridEhSelectionType Type) const;
    TDBGridEhEditActions GetEditActions() const { return FEditActions; }
    void SetEditActions(TDBGridEhEditActions Value) { FEditActions = Value; }
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    TDBGridColumnsEh* GetColumns() const { return FColumns.get(); }
    void SetColumns(TDBGridColumnsEh* Value) { FColumns->Assign(Value); }
    bool StoreColumns() const { return FColumns->GetState() == csCustomized; }
    TColumnDefValuesEh* GetColumnDefValues() const { return FColumnDefValues.get(); }
    void SetColumnDefValues(TColumnDefValuesEh* Value) { FColumnDefValues->Assign(Value); }
    TFont* GetTitleFont() const { return FTitleFont.get(); }
    void SetTitleFont(TFont* Value);
    TFont* GetFooterFont() const { return FFooterFont.get(); }
    void SetFooterFont(TFont* Value) { FFooterFont->Assign(Value); }
    TColor GetFooterColor() const { return FFooterColor; }
    void SetFooterColor(TColor Value);
    Integer GetFooterRowCount() const { return FFooterRowCount; }
    void SetFooterRowCount(Integer Value);
    TColor GetEvenRowColor() const;
    void SetEvenRowColor(TColor Value);
    bool IsEvenRowColorStored() const { return FEvenRowColorAssigned; }
    TColor GetOddRowColor() const;
    void SetOddRowColor(TColor Value);
    bool IsOddRowColorStored() const { return FOddRowColorAssigned; }
    bool GetDefaultDrawing() const { return FDBDefaultDrawing; }
    void SetDefaultDrawing(bool Value) { FDBDefaultDrawing = Value; }
    bool GetDrawMemoText() const { return FDrawMemoText; }
    void SetDrawMemoText(bool Value);
    bool GetSortLocal() const { return FSortLocal; }
    void SetSortLocal(bool Value) { FSortLocal = Value; }
    bool GetUpdateFields() const { return FUpdateFields; }
    void SetUpdateFields(bool Value) { FUpdateFields = Value; }
    Integer GetVTitleMargin() const { return FVTitleMargin; }
    void SetVTitleMargin(Integer Value);
    Integer GetHTitleMargin() const { return FHTitleMargin; }
    bool GetRowSizingAllowed() const { return FRowSizingAllowed; }
    void SetRowSizingAllowed(bool Value);
    TCustomImageList* GetTitleImages() const { return FTitleImages; }
    void SetTitleImages(TCustomImageList* Value);
    TDBGridEhScrollBar* GetHorzScrollBar() const { return FHorzScrollBar.get(); }
    TDBGridEhScrollBar* GetVertScrollBar() const { return FVertScrollBar.get(); }
    TDBGridEhSumList* GetSumList() const { return FSumList.get(); }
    TBookmarkListEh* GetRowBookmarks() const { return FRowBookmarks.get(); }
    TDBGridEhSelection* GetSelection() const { return FSelection.get(); }
    TSTDBGridEhFilter* GetSTFilter() const { return FSTFilter.get(); }
    TDBGridEhIndicatorTitle* GetIndicatorTitle() const { return FIndicatorTitle.get(); }
    TColumnsEhList& GetSortMarkedColumns() { return FSortMarkedColumns; }
    TDBGridEhStyle* GetStyle() const { return FStyle; }
    TDBGridEhCenter* GetCenter() const { return FCenter; }
    // Moves the grid's registration from its center to Value (nil: none).
    void SetCenter(TDBGridEhCenter* Value);
    bool GetAcquireFocusEnabled() const { return FAcquireFocusEnabled; }
    void SetAcquireFocusEnabled(bool Value) { FAcquireFocusEnabled = Value; }
    void SetSortMarkedColumns();
    // The column filters to the data: OnApplyFilter, else DefaultApplyFilter.
    void ApplyFilter();
    // ---- Filter row (FilterRow.cpp) ---------------------------------------------------------
    // The key and mouse handlers call these; the filter row's editor lives
    // behind them.
    bool GetFilterEditMode() const { return FFilterEditMode; }
    Integer GetFilterEditColumn() const { return FFilterEditColumn; }
    bool CanFilterCol(Integer DataCol);
    bool CheckCellFilter(Integer ACol, Integer ARow, const TPoint& Pt);
    void StartEditFilter(Integer DataCol);
    void StopEditFilter();
    void HideFilterEdit();
    void UpdateFilterEdit(bool Activate);
    void ShowFilterEditorChar(Char Ch);
    void SetSTFilter(TSTDBGridEhFilter* Value);
    TInplaceFilterEditEh* GetFilterEdit() const { return FFilterEdit; }
    String GetFilterValue(Integer DataCol);
    void SetFilterEditMode(bool Value);
    void UpdateEditorMode();
    // Stores the edited cell's text, then applies every column's filter;
    // the view, the editor and the footers are brought back also when that
    // raises.
    void SetDataFilter();
    void ClearFilter();
    // The press in the filter row that opened the editor (client point,
    // message time), for the editor's double-click test.
    void SetMouseDownInfo(const TPoint& Pt, LongInt Time);
    // The filter editor's handlers.
    void OnFilterGetItemsList(TObject* Sender);
    void OnFilterClosingUp(TObject* Sender, bool& Accept);
    void OnFilterCloseUp(TObject* Sender, bool Accept);
    void OnFilterKeyPress(TObject* Sender, Char& Key);
    void OnFilterChange(TObject* Sender);
    void OnFilterEditButtonClick(TObject*, bool&) {}
    void FilterExit(TObject*) {}
    void FilterButtonClick(TObject* Sender, bool& Handled);
    // ---- IInplaceEditHolderEh: moving between filter cells ---------------------------------
    bool InplaceEditCanModify(TControl*) override { return true; }
    void GetMouseDownInfo(TPoint& Pt, LongInt& Time) override;
    void InplaceEditWndProc(TControl*, TMessage&) override {}
    void InplaceEditKeyDown(TControl* Control, Word& Key, TShiftState Shift) override;
    void InplaceEditKeyPress(TControl* Control, Char& Key) override;
    void InplaceEditKeyUp(TControl*, Word&, TShiftState) override {}
    // ---- Selections (Selection.cpp) ---------------------------------------------------------
    // Keeps the selection when dghClearSelection is off; the anchor goes.
    void ClearSelection();
    // Extends (Select) or moves by Direction records; ToEnd runs to the
    // dataset's end. Records with RowsOnly or dgRowSelect, else a rectangle.
    void DoSelection(bool Select, Integer Direction, bool ToEnd, bool RowsOnly);
    // Set by the key handler: a record selection reverts the records it
    // passes to the anchor's opposite (Ctrl held, or dghClearSelection off).
    bool GetSelectToggle() const { return FSelectToggle; }
    void SetSelectToggle(bool Value) { FSelectToggle = Value; }
    void InvalidateCol(Integer ACol) { TCustomGridEh::InvalidateCol(ACol); }
    void InvalidateRow(Integer ARow) { TCustomGridEh::InvalidateRow(ARow); }
    void InvalidateCell(Integer ACol, Integer ARow) { TCustomGridEh::InvalidateCell(ACol, ARow); }
    bool InplaceEditorVisible() const;
    // The editor's text as last handed to the grid.
    const String& GetEditText() const { return FEditText; }
    void SetEditTextValue(const String& Value) { FEditText = Value; }
    void EditingChanged();
    // The lookup key value(s) the editor's text stands for (Null: none).
    const Variant& GetEditKeyValue() const { return FEditKeyValue; }
    void SetEditKeyValue(const Variant& Value) { FEditKeyValue = Value; }
    void RecordChanged(TField* Field);
    String PresentEditText(TColumnEh* Column, TField* Field);
    void UpdateData();

    // ---- Editing and in-place search (EditorHost.cpp) ----------------------------------------
    // The search's time-out timer; timer 1 is the auto-scroll.
    static constexpr UINT InplaceSearchTimerId = 2;
    TDBGridInplaceEdit* GetDBInplaceEditor() const;
    virtual void EditButtonClick();
    // Puts the dataset into edit for a text change in the current cell.
    bool CanEditModifyText();
    bool AllowedOperationUpdate();
    // Through the center, else straight to the global find dialog
    // (IndicatorMenu.cpp).
    void ExecuteFindDialog(const String& Text, const String& FieldName, bool Modal);
    void SetValueFromPrevRecord();
    void StartInplaceSearch(const String& S, Integer TimeOut, TLocateTextDirectionEh Direction);
    void StopInplaceSearch();
    void StartInplaceSearchTimer();
    void StopInplaceSearchTimer();
    bool GetInplaceSearching() const { return FInplaceSearching; }
    bool GetInplaceSearchingInProcess() const { return FInplaceSearchingInProcess; }
    const String& GetInplaceSearchText() const { return FInplaceSearchText; }
    Integer GetInplaceSearchTimeOut() const { return FInplaceSearchTimeOut; }
    bool GetInplaceSearchTimerOn() const { return FInplaceSearchTimerOn; }
    // ---- Keyboard (Keys.cpp) ----------------------------------------------------------------
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    void KeyUp(Word& Key, TShiftState Shift) override;
    // Makes RawCol (a grid column) current, skipping hidden columns in
    // Direction; Select extends the cell rectangle.
    void MoveCol(Integer RawCol, Integer Direction, bool Select);
    // The character WM_CHAR is handling, all its bytes; empty outside.
    const String& GetCompleteKeyPress() const { return FCompleteKeyPress; }
    // ---- Mouse, sizing and title buttons (Mouse.cpp) ------------------------------------------
    TDBGridEhState GetGridStateEh() const { return FGridStateEh; }
    bool GetTracking() const { return FTracking; }
    // Data cells in pixels.
    TRect DataRect();
    void TrackButton(Integer X, Integer Y);
    void StopTracking();
    void CalcFrozenSizingState(Integer X, Integer Y, TDBGridEhState& State, Integer& Index,
                               Integer& SizingPos, Integer& SizingOfs);
    bool FrozenSizing(Integer X, Integer Y);
    using TCustomGridEh::DrawSizingLine;
    void DrawSizingLine(Integer GridWidth, Integer GridHeight);
    void IndicatorTitleMouseDown(TGridCoord Cell, TMouseButton Button, TShiftState Shift,
                                 Integer X, Integer Y);
    void BuildIndicatorTitleMenu(TPopupMenu*& PopupMenu);
    // ---- Edit actions (EditActions.cpp) -------------------------------------------------------
    // Whether each edit operation can run now; EditActions is not asked.
    bool CheckCopyAction();
    bool CheckPasteAction();
    bool CheckCutAction();
    bool CheckSelectAllAction();
    bool CheckDeleteAction();
    // The data link first; then, focused, the standard edit actions that
    // EditActions offers and their check allows.
    bool ExecuteAction(TBasicAction* Action) override;
    bool UpdateAction(TBasicAction* Action) override;
    bool GetSortMarkingPending() const { return FSortMarkingPending; }
    // The move marker (drawn twice it vanishes).
    void DrawDataRowMove(Integer X1, Integer X2);
    void HideDataRowMove();
    bool GetMoveMarkerVisible() const { return FMoveMarkerVisible; }
    Integer GetMoveTargetRow() const { return FMoveTargetRow; }
    // ---- Record moving and the auto-scroll timer (MoveRecords.cpp) -----------------------
    // Timer 1, shared with the base grid's own mouse timer.
    void ResetTimer(Integer Interval);
    void StopTimer();
    bool GetTimerActive() const { return FTimerActive; }
    Integer GetTimerInterval() const { return FTimerInterval; }
    // The record a row drag took hold of (empty: none).
    const TBookmark& GetMoveBookmark() const { return FMoveBookmark; }
    void SetMoveBookmark(const TBookmark& Value) { FMoveBookmark = Value; }

    // ---- Column widths and the view around walks (ColumnWidths.cpp) -----------------------
    // Sets each listed column to the width its title, records and footers
    // need; without an active link nothing changes.
    void OptimizeColsWidth(TColumnsEhList& ColumnsList);
    void OptimizeSelectedColsWidth(TColumnEh* Column);
    // Keep and bring back the current record and its screen row around a
    // walk of the whole dataset.
    void SaveBookmark();
    void RestoreBookmark();

    // ---- Layout storage (LayoutStorage.cpp) --------------------------------------------------
    // Storage is a TRegIniFile or a TCustomIniFile; its errors propagate.
    void SaveColumnsLayoutProducer(TObject* Storage, const String& Section, bool DeleteSection);
    void RestoreColumnsLayoutProducer(TObject* Storage, const String& Section,
                                      TColumnEhRestoreParams RestoreParams);
    void SaveGridLayoutProducer(TObject* Storage, const String& Section, bool DeleteSection);
    void RestoreGridLayoutProducer(TObject* Storage, const String& Section,
                                   TDBGridEhRestoreParams RestoreParams);
    void SaveColumnsLayout(TRegIniFile* RegIni);
    void SaveColumnsLayout(TCustomIniFile* IniFile, const String& Section);
    void RestoreColumnsLayout(TRegIniFile* RegIni, TColumnEhRestoreParams RestoreParams);
    void RestoreColumnsLayout(TCustomIniFile* IniFile, const String& Section,
                              TColumnEhRestoreParams RestoreParams);
    void SaveColumnsLayoutIni(const String& IniFileName, const String& Section,
                              bool DeleteSection);
    void RestoreColumnsLayoutIni(const String& IniFileName, const String& Section,
                                 TColumnEhRestoreParams RestoreParams);
    void SaveGridLayout(TRegIniFile* RegIni);
    void SaveGridLayout(TCustomIniFile* IniFile, const String& Section);
    void RestoreGridLayout(TRegIniFile* RegIni, TDBGridEhRestoreParams RestoreParams);
    void RestoreGridLayout(TCustomIniFile* IniFile, const String& Section,
                           TDBGridEhRestoreParams RestoreParams);
    void SaveGridLayoutIni(const String& IniFileName, const String& Section, bool DeleteSection);
    void RestoreGridLayoutIni(const String& IniFileName, const String& Section,
                              TDBGridEhRestoreParams RestoreParams);

    // ---- Row model (RowModel.cpp) -----------------------------------------------------------
    Integer DataRowCount() const;
    Integer VisibleDataRowCount();
    Integer DataRowToRecNo(Integer Row);
    bool HaveHideDuplicates() const;
    String GetEditText(Integer ACol, Integer ARow) override;
    void SetEditText(Integer ACol, Integer ARow, const String& Value) override;
    bool CanEditModify() override;
    void InvalidateRowCellsEh(Integer ARow);

    // ---- Memory-table view and scroll messages (MemTableView.cpp) ------------------------
    // The dataset's whole view as base-grid rows, when it offers IMemTableEh.
    IMemTableEh* GetMemTable() const { return FMemTable; }
    bool MemTableSupport() const { return FMemTable != nullptr; }
    bool ViewScroll() const { return FMemTable != nullptr; }
    bool GetMemTableEnabled() const { return FMemTableEnabled; }
    void CheckIMemTable();
    void MTUpdateRowCount();
    void MTScroll(Integer Distance);
    void FetchRecordsInView();
    void MTUpdateVertScrollBar();
    void MTWMVScroll(TWMScroll& Message);
    void MTUpdateTopRow();
    Integer SafeMoveTop(Integer ARow, bool CheckOnly);
    void InstantReadRecordEnter(Integer ARow);
    void InstantReadRecordLeave();
    Integer InstantReadRecordCount();
    bool IsCurrentRow(Integer ARow);

    // ---- Footers (Footers.cpp) -------------------------------------------------------------
    virtual void GetFooterParams(Integer DataCol, Integer Row, TColumnEh* Column, TFont* AFont,
                                 TColor& Background, TAlignment& Alignment, TGridDrawState State,
                                 String& Text);
    void DefaultDrawFooterCell(const TRect& Rect, Integer DataCol, Integer Row, TColumnEh* Column,
                               TGridDrawState State);
    void InvalidateFooter();

    // ---- Painting (PaintCell.cpp, TitlePaint.cpp, PaintBuffer.cpp, Style.cpp) ---------------
    TCellTypeEh GetCellType(Integer ACol, Integer ARow, Integer& DataCol, Integer& DataRow);
    virtual void DrawColumnCell(const TRect& Rect, Integer DataCol, TColumnEh* Column,
                                TGridDrawState State);
    virtual void DrawDataCell(const TRect& Rect, TField* Field, TGridDrawState State);
    virtual void GetCellParams(TColumnEh* Column, TFont* AFont, TColor& Background,
                               TGridDrawState State);
    void DefaultDrawDataCell(const TRect& Rect, TField* Field, TGridDrawState State);
    void DefaultDrawColumnCell(const TRect& Rect, Integer DataCol, TColumnEh* Column,
                               TGridDrawState State);
    void WriteCellText(TColumnEh* Column, TCanvas* ACanvas, TRect ARect, bool FillRect,
                       Integer DX, Integer DY, const String& Text, TAlignment Alignment,
                       TTextLayout Layout, bool WordWrap, bool EndEllipsis, Integer LeftMarg,
                       Integer RightMarg);
    void PaintButtonControl(HDC DC, TRect ARect, TColor ParentColor,
                            TDrawButtonControlStyleEh Style, Integer DownButton, bool Flat,
                            bool Active, bool Enabled, TCheckBoxState State);
    void PaintInplaceButton(TColumnEh* Column, TCanvas* ACanvas, TEditButtonStyleEh ButtonStyle,
                            TRect ButtonRect, TRect CellRect, Integer DownButton, bool Active,
                            bool Flat, bool Enabled, TColor ParentColor, TGraphic* Glyph);
    void DrawCellImage(TCustomImageList* ImageList, TGraphic* Graphic, TCanvas* ACanvas,
                       TAlignment Alignment, Integer Offset, Integer ImageIndex,
                       const TRect& ARect);
    bool DrawTitleByThemes() const { return false; }
    // "Field name 'X' not found" when no column shows the field.
    TColumnEh* GetFieldColumns(const String& FieldName);
    void DrawEdgeEh(TCanvas* ACanvas, TRect ARect, bool IsDown, bool Highlighted, bool LeftEdge,
                    bool RightEdge);
    Integer GetCellTreeElmentsAreaWidth();
    Integer DrawTreeArea(TCanvas* ACanvas, const TRect& ARect, bool DrawLines);
    void SetStyle(TDBGridEhStyle* Value);
    void RegetDefaultStyle();
    void StyleEhChanged() { LayoutChanged(); }
    Integer GetIndicatorRow() const { return FIndicatorRow; }
    bool GetBufferedPaint() const { return FBufferedPaint; }
    bool IsLoading() const { return GetComponentState().Contains(csLoading); }
    bool IsDesigning() const { return GetComponentState().Contains(csDesigning); }

    void DefineProperties(TFiler* Filer) override;
    void Loaded() override;

    TDBGridEhClickEvent OnCellClick, OnTitleClick;
    TNotifyEvent OnColEnter, OnColExit, OnColWidthsChanged, OnSortMarkingChanged;
    TNotifyEvent OnSumListRecalcAll, OnSumListAfterRecalcAll, OnSelectionChanged;
    TNotifyEvent OnEditButtonClick, OnApplyFilter, OnTopLeftChanged;
    TMovedEvent OnColumnMoved;
    TDrawColumnEhCellEvent OnDrawColumnCell;
    TDrawDataCellEvent OnDrawDataCell;
    TDrawFooterCellEvent OnDrawFooterCell;
    TGetCellEhParamsEvent OnGetCellParams;
    TGetFooterParamsEvent OnGetFooterParams;
    TGetBtnEhParamsEvent OnGetBtnParams;
    TCheckTitleEhBtnEvent OnCheckButton;
    TTitleEhClickEvent OnTitleBtnClick;
    TGridMoveRecordsEventEh OnMoveRecords;
    TDBGridEhBuildIndicatorTitleMenu OnBuildIndicatorTitleMenu;
    TGridEhCellMouseEvent OnIndicatorTitleMouseDown;

protected:
    TInplaceEdit* CreateEditor() override;
    // Hands the click to the center.
    void DefaultCellMouseClick(const TGridCoord& Cell, TMouseButton Button, TShiftState Shift,
                               Integer X, Integer Y) override;
    bool SelectCell(Integer ACol, Integer ARow) override;
    void WMCommand(TWMCommand& Message);
    void WMTimer(TWMTimer& Message);
    void WMChar(TWMChar& Message);
    void WMGetDlgCode(TWMGetDlgCode& Message);
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void WndProc(TMessage& Message) override;
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
    void CalcSizingState(Integer X, Integer Y, TGridState& State, Integer& Index,
                         Integer& SizingPos, Integer& SizingOfs,
                         TGridDrawInfoEh& FixedInfo) override;
    void WMLButtonDown(TWMMouse& Message);
    void WMRButtonDown(TWMMouse& Message);
    void WMSetCursor(TWMSetCursor& Message);
    void WMSize(TWMSize& Message);
    void WMSetFocus(TWMSetFocus& Message);
    void WMKillFocus(TWMKillFocus& Message);
    void WMCancelMode(TMessage& Message);
    void CMCancelMode(TMessage& Message);
    void ChangeScale(Integer M, Integer D) override;
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void DoExit() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void FlatChanged() override;
    void ColWidthsChanged() override;
    void ColumnMoved(Integer FromIndex, Integer ToIndex) override;
    void RowHeightsChanged() override;
    bool CanEditShow() override;
    void TopLeftChanged() override;
    void TimedScroll(TGridScrollDirection Direction) override;
    void DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) override;

    virtual void InternalLayout();
    // A descendant's constructor makes its own column kinds here: the base
    // constructor cannot reach its overrides.
    void RemakeColumns()
    {
        FColumns.reset();
        FColumnDefValues.reset(CreateColumnDefValues());
        FColumns.reset(CreateColumns());
    }
    // The auto-fit flag alone, without the property's width and bar changes.
    void SetAutoFitFlag(bool Value) { FAutoFitColWidths = Value; }
    void TitleFontChanged(TObject* Sender);
    void FooterFontChanged(TObject* Sender);
    void TitleImageListChange(TObject* Sender);
    void SumListChanged(TObject* Sender);
    void SumListRecalcAll(TObject* Sender);
    void SumListAfterRecalcAll(TObject* Sender);
    void ReadColumns(TReader* Reader);
    void WriteColumns(TWriter* Writer);
    void CMDeferLayout(TMessage& Message);
    void CMDeferScrollBar(TMessage& Message);
    // Hints, tool tips and component messages (Hints.cpp).
    void CMHintShow(TMessage& Message);
    void CMHintsShowPause(TMessage& Message);
    void CMSysColorChange(TMessage& Message);
    void CMParentFontChanged(TMessage& Message);
    void CMParentColorChanged(TMessage& Message);
    void CMMouseWheel(TMessage& Message);
    void CMFontChanged(TMessage& Message);
    void CMDesignHitTest(TMessage& Message);
    void Paint() override;
    void WMPaint(TWMPaint& Message);
    // The title held down (grid column, -1 none) and the button-down look.
    Integer FTitlePressedCol = -1;
    bool FTitleButtonDown = false;
    void WMVScroll(TWMScroll& Message);
    void WMHScroll(TWMScroll& Message);


private:
    friend struct TDBGridPainter;
    friend struct TDBGridHints;
    // The font of the cell under the pointer while its tool tip is made and
    // shown (the tip window reads it); made by the first tip.
    std::unique_ptr<TFont> FHintFont;
    bool SearchEligible();
    TColumnEh* CurrentColumn();
    void StartFilterFromKeys();
    void PlainKeyDown(Word Key, TShiftState Shift);
    void CtrlKeyDown(Word Key, TShiftState Shift);
    bool ConfirmDelete();
    void TreeNodeKey(Word Key);
    bool EmptyInsertedRecord();
    void DownStep(bool Select, TShiftState Shift);
    void UpStep(bool Select, TShiftState Shift);
    void TabStep(bool Forward);
    String FCompleteKeyPress;
    String FCharBytes; // a UTF-8 character still arriving
    bool FSortMarkingPending = false;
    bool FColExitGuard = false;
    // Mouse state (Mouse.cpp).
    TDBGridEhState FGridStateEh = dgsNormal;
    bool FTracking = false, FRecordTracking = false, FDataTracking = false;
    bool FRightTitle = false, FPendingDrag = false, FDragCapable = false;
    bool FMovingByMouse = true, FRowSizingEnded = false;
    TPoint FMouseDownPt, FLastMousePt;
    TShiftState FLastShift;
    TGridCoord FPressedValueCell{-1, -1};
    Integer FSizingIndexEh = -1, FSizingPosEh = 0, FSizingOfsEh = 0;
    bool DataPress(TGridCoord Cell, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    bool ColumnSelectHit(Integer X, Integer Y);
    bool InOwnTitleBand(TGridCoord Cell, Integer Y);
    bool FilterCellPress(TWMMouse& Message, bool Left);
    bool MouseWheel(bool Down, TShiftState Shift, TPoint Pos);
    void TitleRelease(TShiftState Shift, Integer X, Integer Y);
    void CancelModeEh();
    void TimerTick();
    // Row moving (MoveRecords.cpp).
    Integer FMoveStartRow = -1, FMoveTargetRow = -1;
    Integer FMoveStartLevel = -1, FMoveTargetLevel = -1;
    Integer FMoveMarkerX = 0, FMoveMarkerX1 = 0, FMoveMarkerX2 = 0;
    bool FMoveMarkerVisible = false;
    Variant FEditKeyValue;
    bool FInplaceSearching = false;
    bool FInplaceSearchingInProcess = false;
    String FInplaceSearchText;
    Integer FInplaceSearchTimeOut = -1;
    bool FInplaceSearchTimerOn = false;
    friend class TColumnEh;
    friend class TDBGridColumnsEh;
    void AutoFitColumns();
    Integer OptimalTitleWidth(TColumnEh* Column);
    // Known: widths already measured in this column's font during one walk.
    Integer OptimalDataWidth(TColumnEh* Column,
                             std::unordered_map<String, Integer>* Known = nullptr);
    Integer OptimalFooterWidth(TColumnEh* Column);
    TBookmark FSavedBookmark;
    Integer FSavedOffset = 0;
    void MeasureRows();
    void CountHiddenFixed(Integer& Hidden);
    void SetDataRowCount(Integer Rows);
    bool VertScrollRangeShown() const;

    TDBGridEhAllowedOperations FAllowedOperations;
    TDBGridEhAllowedSelections FAllowedSelections;
    std::unique_ptr<TBookmarkListEh> FRowBookmarks;
    bool FCanvasDCBorrowed = false;
    TDBGridEhCenter* FCenter = nullptr;
    std::unique_ptr<TColumnDefValuesEh> FColumnDefValues;
    std::unique_ptr<TDBGridColumnsEh> FColumns;
    std::unique_ptr<TGridDataLinkEh> FDataLink;
    bool FDBDefaultDrawing = true;
    TDBGridEhEditActions FEditActions;
    String FEditText;
    TColor FFooterColor = clWindow;
    std::unique_ptr<TFont> FFooterFont;
    std::unique_ptr<TDBGridEhScrollBar> FHorzScrollBar;
    std::unique_ptr<TDBGridEhIndicatorTitle> FIndicatorTitle;
    Integer FInterline = 4;
    bool FLayoutFromDataset = false;
    Byte FLayoutLock = 0;
    TDBGridOptions FOptions;
    TDBGridEhOptions FOptionsEh;
    bool FReadOnly = false;
    std::unique_ptr<TDBGridEhSelection> FSelection;
    bool FSelfChangingFooterFont = false, FSelfChangingTitleFont = false;
    bool FSortLocal = false;
    TDBGridEhStyle* FStyle = nullptr;
    std::unique_ptr<TFont> FTitleFont;
    TCustomImageList* FTitleImages = nullptr;
    std::unique_ptr<TChangeLink> FTitleImageChangeLink;
    Byte FIndicatorOffset = 1;
    Byte FTitleOffset = 0;
    bool FLeftColAtFirst = true;
    Byte FUpdateLock = 0;
    std::unique_ptr<TDBGridEhScrollBar> FVertScrollBar;
    std::unique_ptr<TSTDBGridEhFilter> FSTFilter;
    bool FFilterEditMode = false;
    Integer FFilterEditColumn = -1;
    TInplaceFilterEditEh* FFilterEdit = nullptr; // owned as a component, made on first use
    bool FFilterEditUpdating = false; // the grid sets the editor's text: no change of the user's
    // The distinct values offered for FFilterValuesColumn, read once per
    // stay in its cell; owned when read from the list source.
    TColumnEh* FFilterValuesColumn = nullptr;
    IMemTableDataFieldValueListEh* FFilterValues = nullptr;
    std::unique_ptr<TDatasetFieldValueListEh> FOwnedFilterValues;
    TPoint FMouseDownPoint;      // client coordinates
    LongInt FMouseDownTime = 0;  // message time; 0: reported already
    void MoveFilterEdit(Integer Direction, bool ToEnd);
    bool FEvenRowColorAssigned = false, FOddRowColorAssigned = false;
    TColor FEvenRowColor = clWindow, FOddRowColor = clWindow;
    Integer FContraColCount = 0;
    bool FAcquireFocusEnabled = true;
    bool FAllowWordWrap = false;
    bool FAutoFitColWidths = false;
    std::unique_ptr<TColCellParamsEh> FColCellParams;
    bool FDrawMemoText = false;
    Integer FFooterRowCount = 0;
    Integer FFrozenCols = 0;
    Integer FHTitleMargin = 0;
    Integer FEditButtonHeight = 0, FEditButtonWidth = 0;
    Integer FMinAutoFitWidth = 0;
    Integer FRowHeight = 0, FRowLines = 0;
    bool FRowSizingAllowed = false;
    TColumnsEhList FSortMarkedColumns;
    std::unique_ptr<TDBGridEhSumList> FSumList;
    Integer FTitleHeight = 0, FTitleHeightFull = 0, FTitleLines = 0;
    bool FUpdateFields = true;
    bool FUseMultiTitle = false;
    TScrollBarVisibleModeEh FAppliedVertVisibleMode = sbAutoShowEh;
    bool FAppliedVertRange = false;
    // Linked to a dataset that has not counted its records yet: the scroll
    // bar goes by a provisional count until the dataset has counted them, a
    // slice per CM_DEFERSCROLLBAR from the first paint on.
    bool FScrollCountDeferred = false;
    bool FInDataChangedRecalc = false;
    // What the data rows showed after the last paint, so a data change
    // repaints only the rows whose record, state or text changed and moves
    // the rest with their pixels (ShownRows.cpp).
    struct TShownRows {
        bool Valid = false;   // false: unknown, a data change repaints every row
        bool Pending = false; // a data change waits for the next paint to compare
        Integer RowCount = 0; // the grid's rows when taken
        Integer FirstCol = 0, LastCol = -1; // the scrolling columns compared
        std::vector<TBookmark> Bookmarks; // per buffer row
        std::vector<String> Keys;         // per buffer row: current mark, texts
    };
    TShownRows FShownRows;
    // The row rectangle InvalidateRowCellsEh last invalidated and the layout
    // it was worked out in: a posted record names its row once per field.
    struct TInvalidRow {
        struct TLayout {
            Integer Row = -1, TopRow = 0, LeftCol = 0, RowCount = 0, ColCount = 0;
            Integer Width = 0, Height = 0;
            bool operator==(const TLayout&) const = default;
        } Layout;
        TRect Rect;
    };
    TInvalidRow FInvalidRow;
    bool CanRepaintChangedRowsOnly();
    void TakeShownRows(TShownRows& Rows);
    void RepaintChangedRows(const TShownRows& Now);
    Integer FIndicatorRow = -1;
    TColumnsEhList FVisibleColumns;
    std::unique_ptr<THeadTreeNode> FHeadTree;
    std::vector<TLeafCol> FLeafColumns;
    bool FRowSizingDone = false;
    Integer FVTitleMargin = 10;
    bool FBufferedPaint = false;
    bool FSelectionActive = false;
    // Per column with HideDuplicates: the row lines already painted over.
    std::vector<std::vector<bool>> FMergedLines;
    IMemTableEh* FMemTable = nullptr;
    Integer FInstantReadRow = -1;
    bool FKeepAnchor = false, FFetchingInView = false, FMemTableEnabled = true;
    bool FThumbSkip = false;
    // Where a record selection by keys or mouse started.
    struct TSelectAnchor {
        bool Set = false;
        TBookmark Bookmark;
        bool WasSelected = false;
    };
    TSelectAnchor FSelectAnchor;
    bool FSelectToggle = false;
    bool FSizeChangedInUpdate = false;
    bool FTimerActive = false;
    Integer FTimerInterval = -1;
    TBookmark FMoveBookmark;
    void EndSelectionUpdate();
    std::vector<const TComponent*> FLayoutFields; // the dataset's fields at the last layout
};

// The grid forms and users instantiate.
class TDBGridEh : public TCustomDBGridEh {
    STATION_CLASS(TDBGridEh, TCustomDBGridEh)

public:
    using TCustomDBGridEh::TCustomDBGridEh;
    static void Publish(TPublisher<TDBGridEh>& p);
};

// The shared default style and center.
TDBGridEhStyle* DBGridEhDefaultStyle();
TDBGridEhStyle* SetDBGridEhDefaultStyle(TDBGridEhStyle* NewGridDefaultStyle);
TDBGridEhCenter* DBGridEhCenter();
// Installs another center, moves the grids of the previous one to it and
// returns the previous one (the caller's to free).
TDBGridEhCenter* SetDBGridEhCenter(TDBGridEhCenter* NewGridCenter);
void ForgetDBGridEhCenter(TDBGridEhCenter* Center);
