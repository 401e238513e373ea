#pragma once
// TDBLookupGridEh: a data-aware grid over a list dataset from which the user
// picks a record by its key. The grid's own data link is the list link (the
// grid's data source is ListSource); a second link binds the data dataset
// whose key field(s) receive the choice. Three things stay in step: KeyValue,
// the list position and the data key fields:
//
//   change of                 effect
//   data key fields           KeyValue := their value(s)
//   KeyValue                  the list is located on the key (unless LockPosition)
//   user selection            key written into the data key fields when bound,
//                             else KeyValue set directly
//
// A special row (TSpecRowEh) may stand above the data rows for an extra
// value such as "none". A key of several fields is a variant array in
// field order.
//
// Sources: LookupGrid.cpp (binding, keys, search, mouse, scrolling),
// LookupGridSizing.cpp (sizing, columns, special-row painting).

#include "grid/DBGridEh/CustomDBGrid.h"
#include "grid/ToolCtrlsEh/SpecRow.h"

#include <memory>

class TDBLookupGridEh;

// The fields' names joined by ';'.
String JoinFieldNamesEh(const TFieldsArrEh& Fields);

// ---- The data link to the data dataset -------------------------------------------------------
class TLookupGridDataLinkEh : public TDataLink {
    STATION_CLASS(TLookupGridDataLinkEh, TDataLink)

public:
    explicit TLookupGridDataLinkEh(TDBLookupGridEh* AGrid) : FDBLookupGrid(AGrid) {}
    void Detach() { FDBLookupGrid = nullptr; }

protected:
    void ActiveChanged() override;
    void LayoutChanged() override;
    void RecordChanged(TField* Field) override;
    void FocusControl(TField** Field) override;

private:
    TDBLookupGridEh* FDBLookupGrid; // borrowed; nil once the grid goes
};

// ---- The special row's cell of one column ----------------------------------------------------
class TGridColumnSpecCellEh : public TPersistent {
    STATION_CLASS(TGridColumnSpecCellEh, TPersistent)

public:
    explicit TGridColumnSpecCellEh(TPersistent* AOwner);
    ~TGridColumnSpecCellEh() override;
    static void Publish(TPublisher<TGridColumnSpecCellEh>& p);
    void Assign(TPersistent* Source) override;
    TPersistent* GetOwner() const override { return FOwner; }

    // The own value once set, else the grid's special row's.
    String GetText() const;
    void SetText(const String& Value);
    TColor GetColor() const;
    void SetColor(TColor Value);
    TFont* GetFont();
    void SetFont(TFont* Value);
    bool IsTextStored() const { return FTextAssigned; }
    bool IsColorStored() const { return FColorAssigned; }
    bool IsFontStored() const { return FFontAssigned; }

private:
    TSpecRowEh* GridSpecRow() const; // nil outside a lookup grid
    Integer ColumnIndex() const;
    void FontChanged(TObject* Sender);

    TPersistent* FOwner; // the column, borrowed
    String FText;
    TColor FColor = clWindow;
    std::unique_ptr<TFont> FFont;
    bool FTextAssigned = false, FColorAssigned = false, FFontAssigned = false;
};

// ---- Columns ---------------------------------------------------------------------------------
class TDBLookupGridColumnEh : public TColumnEh {
    STATION_CLASS(TDBLookupGridColumnEh, TColumnEh)

public:
    explicit TDBLookupGridColumnEh(TCollection* Collection);
    ~TDBLookupGridColumnEh() override;
    static void Publish(TPublisher<TDBLookupGridColumnEh>& p);

    TGridColumnSpecCellEh* GetSpecCell() const { return FSpecCell.get(); }
    void SetSpecCell(TGridColumnSpecCellEh* Value) { FSpecCell->Assign(Value); }
    TDBLookupGridEh* GetLookupGrid() const;

    // A generated column keeps its width and place to itself: the list
    // dataset's fields are not touched.
    void SetWidth(Integer Value) override;
    void SetIndex(Integer Value) override;

private:
    void MoveSpecCells(Integer NewIndex);
    std::unique_ptr<TGridColumnSpecCellEh> FSpecCell;
};

class TDBLookupGridColumnDefValuesEh : public TColumnDefValuesEh {
    STATION_CLASS(TDBLookupGridColumnDefValuesEh, TColumnDefValuesEh)

public:
    using TColumnDefValuesEh::TColumnDefValuesEh;
};

// ---- The lookup grid -------------------------------------------------------------------------
class TDBLookupGridEh : public TCustomDBGridEh {
    STATION_CLASS(TDBLookupGridEh, TCustomDBGridEh)
    STATION_MESSAGES(TDBLookupGridEh)

public:
    explicit TDBLookupGridEh(TComponent* AOwner);
    ~TDBLookupGridEh() override;

    // ---- Virtual operations, in slot order -------------------------------------------------
    virtual bool CanModify();
    virtual bool CompatibleVarValue(const TFieldsArrEh& AFieldsArr, const Variant& AValue);
    virtual Integer GetBorderSize();
    virtual Integer GetSpecRowHeight();
    virtual Integer GetDataRowHeight();
    virtual void KeyValueChanged();
    virtual void ListLinkDataChanged();
    virtual void ProcessSearchKey(Char Key);
    virtual void SelectKeyValue(const Variant& Value);
    virtual void SpecRowChanged(TObject* Sender);
    virtual void UpdateColumnsList();
    virtual void UpdateDataFields();
    virtual void UpdateListFields();
    virtual bool LocateKey();

    // ---- Properties ----------------------------------------------------------------------
    const String& GetDataFieldName() const { return FDataFieldName; }
    void SetDataFieldName(const String& Value);
    TDataSource* GetDataSource() const { return FDataLink->GetDataSource(); }
    void SetDataSource(TDataSource* Value);
    String GetKeyFieldName() const;
    void SetKeyFieldName(const String& Value);
    const String& GetListFieldName() const { return FListFieldName; }
    void SetListFieldName(const String& Value);
    Integer GetListFieldIndex() const { return FListFieldIndex; }
    void SetListFieldIndex(Integer Value) { FListFieldIndex = Value; }
    TDataSource* GetListSource() const;
    void SetListSource(TDataSource* Value);
    const Variant& GetKeyValue() const { return FKeyValue; }
    void SetKeyValue(const Variant& Value);
    bool GetReadOnly() const { return FDataLink->GetReadOnly(); }
    void SetReadOnly(bool Value) { FDataLink->SetReadOnly(Value); }
    TSpecRowEh* GetSpecRow() const { return FSpecRow.get(); }
    void SetSpecRow(TSpecRowEh* Value) { FSpecRow->Assign(Value); }
    // Data rows shown (1..100); the height follows.
    Integer GetRowCount() const { return FRowCount; }
    void SetRowCount(Integer Value);
    bool GetShowTitles() const { return TCustomDBGridEh::GetOptions().Contains(dgTitles); }
    void SetShowTitles(bool Value);
    // The lookup options ("Options" of the design; the grid's own options
    // stay reachable as GetOptions).
    TDBLookupGridEhOptions GetLookupOptions() const { return FLookupOptions; }
    void SetLookupOptions(TDBLookupGridEhOptions Value);
    bool GetAutoFitColWidths() const { return FLookupAutoFitColWidths; }
    void SetAutoFitColWidths(bool Value);
    bool GetUseMultiTitle() const { return TCustomDBGridEh::GetUseMultiTitle(); }
    void SetUseMultiTitle(bool Value);

    // ---- Public operations -------------------------------------------------------------------
    TField* GetDataField() const { return FDataFields.empty() ? nullptr : FDataFields[0]; }
    TGridDataLinkEh* GetListLink() const { return TCustomDBGridEh::GetDataLink(); }
    TDataSet* ListDataSet() const { return GetListLink()->GetDataSet(); }
    Integer GetTitleRowHeight();
    Integer GetKeyIndex();
    void SelectCurrent();
    void SelectItemAt(Integer X, Integer Y);
    void SelectSpecRow();
    TRect DataRect();
    Integer GetColumnsWidthToFit();
    void DataLinkRecordChanged(TField* Field);
    void CheckNotCircular();
    void CheckNotLookup();
    void SetLookupMode(bool Value);

    bool GetListActive() const { return FListActive; }
    bool GetLookupMode() const { return FLookupMode; }
    TField* GetDisplayField() const { return FDisplayField; }
    const String& GetKeyDisplayText() const { return FKeyDisplayText; }
    const String& GetSearchText() const { return FSearchText; }
    const TFieldsArrEh& GetKeyFields() const { return FKeyFields; }
    const TFieldsArrEh& GetDataKeyFields() const { return FDataKeyFields; }
    const String& GetDataKeyFieldNames() const { return FDataKeyFieldNames; }
    const TFieldsArrEh& GetListFields() const { return FListFields; }
    Integer GetRecordIndex() const { return FRecordIndex; }
    Integer GetRecordCount() const { return FRecordCount; }
    Integer GetSpecRowHeightNow() const { return FSpecRowHeight; }
    bool GetHasFocus() const { return FHasFocus; }
    bool GetIsPopup() const { return FIsPopup; }

    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
    void KeyDown(Word& Key, TShiftState Shift) override;

    // ---- Grid overrides ----------------------------------------------------------------------
    bool CanDrawFocusRowRect() override { return FFocusRowRectDrawable; }
    bool CellHave3DRect(Integer ACol, Integer ARow, const TRect& ARect,
                        TGridDrawState AState) override;
    Integer GetSubTitleRows() override;
    bool HighlightDataCellColor(Integer DataCol, Integer DataRow, const String& Text,
                                TGridDrawState& State, TColor& Background, TFont* AFont) override;
    void DataChanged() override;
    void DefineFieldMap() override;
    void DrawSubTitleCell(Integer ACol, Integer ARow, Integer DataCol, Integer DataRow,
                          TCellTypeEh CellType, TRect ARect, TGridDrawState State,
                          bool& Highlighted) override;
    void GetDatasetFieldList(std::vector<TField*>& FieldList) override;
    void LayoutChanged() override;
    void LinkActive(bool Value) override;
    void Scroll(Integer Distance) override;
    void TimerScroll() override;
    void UpdateActive() override;
    void UpdateRowCount() override;
    void UpdateScrollBar() override;
    TColumnDefValuesEh* CreateColumnDefValues() override;
    TDBGridColumnsEh* CreateColumns() override;

    // The special row is selected (shown highlighted, stands for the key).
    bool SpecRowSelected() const;

    // The tick count of the last search key of any lookup grid.
    static Cardinal SearchTickCount;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void CreateWnd() override;
    void ColWidthsChanged() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;

    void CMRecreateWnd(TMessage& Message);
    void CMHintShow(TMessage& Message);
    void WMGetDlgCode(TMessage& Message);
    void WMKillFocus(TMessage& Message);
    void WMSetCursor(TMessage& Message);
    void WMSetFocus(TMessage& Message);
    void WMSize(TMessage& Message);
    void WMVScroll(TMessage& Message);
    void WMCancelMode(TMessage& Message);
    void CMCancelMode(TMessage& Message);

    // Set by the popup: a click does not try to focus the grid.
    bool FIsPopup = false;

private:
    friend class TLookupGridDataLinkEh;
    friend class TDBLookupGridColumnEh;
    void StopTracking();
    // RecordIndex and RecordCount from the list link (or the memory table).
    void TakeListPosition();
    bool InDataBox(const TGridCoord& Cell);
    void ChooseDisplayField();
    void FirstListRecord();
    void FillListWindow();
    Integer FindKeyBufferIndex(bool ViaMemTable);

    String FDataFieldName;
    TFieldsArrEh FDataFields;
    std::unique_ptr<TLookupGridDataLinkEh> FDataLink;
    bool FHasFocus = false;
    String FKeyFieldName;
    TFieldsArrEh FKeyFields;
    bool FFocusRowRectDrawable = false;
    Variant FKeyValue;
    bool FListActive = false;
    TField* FDisplayField = nullptr; // a list field, borrowed
    Integer FListFieldIndex = 0;
    String FListFieldName;
    TFieldsArrEh FListFields;
    bool FLockPosition = false;
    bool FLookupMode = false;
    TDataSource* FLookupSource = nullptr; // owned as a component
    String FDataKeyFieldNames;
    TFieldsArrEh FDataKeyFields;
    Integer FMousePosY = 0;
    Integer FRecordCount = 0;
    Integer FRecordIndex = 0;
    Integer FRowCount = 7; // data rows shown
    String FSearchText;    // at most 32 characters
    String FKeyDisplayText;
    std::unique_ptr<TSpecRowEh> FSpecRow;
    bool FSpecRowSelected = false;
    TDBLookupGridEhOptions FLookupOptions{dlgColLinesEh};
    Integer FSpecRowHeight = 0; // pixels: 0 while the special row is hidden
    bool FLookupAutoFitColWidths = false;
    bool FSizeLock = false;
    bool FUpdateRowCountLock = false;
    bool FTracking = false;      // a press on the data is selecting
    bool FColSizingDone = false; // the release of a column sizing sets its width
};
