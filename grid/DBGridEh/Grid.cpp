// The data-aware grid object: construction, options, the link's grid
// operations, notifications, streaming of columns, scaling, the row model
// that follows the dataset, and the unit's shared objects.
//
// Sections: shared objects; construction; options and properties; link
// operations; window; notifications and streaming; scaling; rows.

#include "grid/DBGridEh/CustomDBGrid.h"

#include "grid/DBGridEh/Resources.h"
#include "grid/DBGridEh/TextOutput.h"
#include "grid/GridsEh/InplaceEdit.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "platform/controls/Screen.h"
#include "platform/controls/StdCtrls.h"
#include "platform/graphics/Windows.h"
#include "platform/rtl/Math.h"

#include <algorithm>

// ---- Shared objects -------------------------------------------------------------------------

namespace {

// Owns the one center that new grids attach to. The pointer may be null, after
// SetDBGridEhCenter(nullptr) or once ForgetDBGridEhCenter has let go of a dying center.
struct TDBGridEhShared {
    std::unique_ptr<TDBGridEhCenter> Center = std::make_unique<TDBGridEhCenter>();
};

TDBGridEhShared& Shared()
{
    // Built on the first call, so the center exists whichever file's static objects ask for it
    // first; a center still held at program exit is deleted with it.
    static TDBGridEhShared shared;
    return shared;
}

} // namespace

TDBGridEhCenter* DBGridEhCenter()
{
    return Shared().Center.get();
}

// Takes ownership of NewGridCenter and hands the previous center back to the caller, who then owns
// it. The exception is passing the current center again: the returned pointer is then the one
// still held here and must not be deleted.
TDBGridEhCenter* SetDBGridEhCenter(TDBGridEhCenter* NewGridCenter)
{
    // Released rather than overwritten: reset() on a holder that still had the old center would
    // delete it, and its grids have yet to be moved off it.
    TDBGridEhCenter* old = Shared().Center.release();
    Shared().Center.reset(NewGridCenter);
    // The holder already has the new center here, so code reached from the move that asks
    // DBGridEhCenter() gets the new one. The target may be null.
    if (old && old != NewGridCenter)
        old->MoveGridsTo(NewGridCenter);
    if (NewGridCenter)
        NewGridCenter->Changed();
    return old;
}

// The global center forgets one being freed, without freeing it again.
void ForgetDBGridEhCenter(TDBGridEhCenter* Center)
{
    // Only the held center is let go; the end of some other center leaves the global one in place.
    // Afterwards DBGridEhCenter() returns null until a new center is set.
    if (Shared().Center.get() == Center)
        (void)Shared().Center.release();
}

// ---- Construction -----------------------------------------------------------------------------

STATION_MESSAGE_MAP_BEGIN(TCustomDBGridEh)
STATION_MESSAGE(TCustomDBGridEh::CM_DEFERLAYOUT, CMDeferLayout)
STATION_MESSAGE(TCustomDBGridEh::CM_DEFERSCROLLBAR, CMDeferScrollBar)
STATION_MESSAGE(WM_PAINT, WMPaint)
STATION_MESSAGE(WM_VSCROLL, WMVScroll)
STATION_MESSAGE(WM_HSCROLL, WMHScroll)
STATION_MESSAGE(WM_COMMAND, WMCommand)
STATION_MESSAGE(WM_TIMER, WMTimer)
STATION_MESSAGE(WM_CHAR, WMChar)
STATION_MESSAGE(WM_GETDLGCODE, WMGetDlgCode)
STATION_MESSAGE(WM_LBUTTONDOWN, WMLButtonDown)
STATION_MESSAGE(WM_RBUTTONDOWN, WMRButtonDown)
STATION_MESSAGE(WM_SETCURSOR, WMSetCursor)
STATION_MESSAGE(WM_SIZE, WMSize)
STATION_MESSAGE(WM_SETFOCUS, WMSetFocus)
STATION_MESSAGE(WM_KILLFOCUS, WMKillFocus)
STATION_MESSAGE(WM_CANCELMODE, WMCancelMode)
STATION_MESSAGE(CM_CANCELMODE, CMCancelMode)
STATION_MESSAGE(CM_HINTSHOW, CMHintShow)
STATION_MESSAGE(CM_HINTSHOWPAUSE, CMHintsShowPause)
STATION_MESSAGE(CM_SYSCOLORCHANGE, CMSysColorChange)
STATION_MESSAGE(CM_PARENTFONTCHANGED, CMParentFontChanged)
STATION_MESSAGE(CM_PARENTCOLORCHANGED, CMParentColorChanged)
STATION_MESSAGE(CM_MOUSEWHEEL, CMMouseWheel)
STATION_MESSAGE(CM_FONTCHANGED, CMFontChanged)
STATION_MESSAGE(CM_DESIGNHITTEST, CMDesignHitTest)
STATION_MESSAGE_MAP_END

TCustomDBGridEh::TCustomDBGridEh(TComponent* AOwner) : TCustomGridEh(AOwner)
{
    InitDBGridEhUnit();
    RegetDefaultStyle();
    SetCenter(DBGridEhCenter());
    TCustomGridEh::SetDefaultDrawing(false);
    FTitleOffset = static_cast<Byte>(GetTopDataOffset());
    // Assigned straight to the field: SetOptions would run LayoutChanged, and the columns and the
    // data link do not exist yet.
    FOptions = TDBGridOptions{dgEditing,    dgTitles, dgIndicator,     dgColumnResize, dgColLines,
                              dgRowLines,   dgTabs,   dgConfirmDelete, dgCancelOnExit};
    FDesignTimeOptions = TGridOptions{goColSizing};
    FInvalidateOnResize = true;
    AcquireWorkBitmap();
    TCustomGridEh::SetScrollBars(ssHorizontal);
    // These are exactly the base options SetOptions would derive from the FOptions set above, for
    // instance dgColLines giving goFixedVertLine and goVertLine. Change both together: SetOptions
    // returns early on an equal set and would not bring them back in line.
    TCustomGridEh::SetOptions(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine,
                                           goHorzLine, goColSizing, goColMoving, goEditing,
                                           goTabs});
    FColumnDefValues.reset(CreateColumnDefValues());
    // Columns come before the data link, so for a while one exists without the other; Notification
    // tests both pointers for that reason.
    FColumns.reset(CreateColumns());
    TCustomGridEh::SetRowCount(2);
    TCustomGridEh::SetColCount(2);
    FDataLink = std::make_unique<TGridDataLinkEh>(this);
    SetColor(clWindow);
    FParentColor = false;
    FTitleFont = std::make_unique<TFont>();
    // Hooked up once the font exists. From here a change to the font object itself, not only
    // SetTitleFont, reaches TitleFontChanged.
    FTitleFont->OnChange = TNotifyEvent(this, &TCustomDBGridEh::TitleFontChanged);
    SetStoreCellSizes(false);
    FRowBookmarks = std::make_unique<TBookmarkListEh>(this);
    HideEditor();
    FHeadTree = std::make_unique<THeadTreeNode>("Root", 10, 0);
    FSumList = std::make_unique<TDBGridEhSumList>(this);
    FSumList->SumListChanged = TNotifyEvent(this, &TCustomDBGridEh::SumListChanged);
    FSumList->OnRecalcAll = TNotifyEvent(this, &TCustomDBGridEh::SumListRecalcAll);
    FSumList->OnAfterRecalcAll = TNotifyEvent(this, &TCustomDBGridEh::SumListAfterRecalcAll);
    FHorzScrollBar.reset(CreateScrollBar(sbHorizontal));
    FVertScrollBar.reset(CreateScrollBar(sbVertical));
    // Must stay equal to the default declared for OptionsEh in Publish: a property at its default
    // is not written to the stream, so a loaded grid relies on the value set here. The same holds
    // for Options, AllowedOperations and AllowedSelections.
    FOptionsEh =
        TDBGridEhOptions{dghFixed3D, dghHighlightFocus, dghClearSelection, dghDialogFind};
    FSelection = std::make_unique<TDBGridEhSelection>(this);
    FAllowedOperations =
        TDBGridEhAllowedOperations{alopInsertEh, alopUpdateEh, alopDeleteEh, alopAppendEh};
    FFooterFont = std::make_unique<TFont>();
    FFooterFont->OnChange = TNotifyEvent(this, &TCustomDBGridEh::FooterFontChanged);
    FAllowedSelections =
        TDBGridEhAllowedSelections{gstRecordBookmarks, gstRectangle, gstColumns, gstAll};
    FColCellParams = std::make_unique<TColCellParamsEh>();
    FSTFilter = std::make_unique<TSTDBGridEhFilter>(this);
    FTitleImageChangeLink = std::make_unique<TChangeLink>();
    FTitleImageChangeLink->OnChange = TNotifyEvent(this, &TCustomDBGridEh::TitleImageListChange);
    FIndicatorTitle = std::make_unique<TDBGridEhIndicatorTitle>(this);
}

// Takes the grid apart in dependency order: outside objects drop their reference to it first, then
// the lists that point at columns are emptied, then the columns go, and the data link and scroll
// bars after them.
TCustomDBGridEh::~TCustomDBGridEh()
{
    Destroying();
    FIndicatorTitle.reset();
    FMemTable = nullptr;
    // The style and the center are not freed here and can outlive the grid, so each must drop it
    // from its notification list or it would later call a dead object.
    if (FStyle)
        FStyle->RemoveChangeNotification(this);
    if (FCenter)
        FCenter->RemoveChangeNotification(this);
    // The selection and the sum list are shut down while the columns and the data link they may
    // refer to still exist.
    FSelection->Clear();
    FSumList->Deactivate(false);
    // Both lists hold plain pointers to columns, so they are emptied before the columns are freed.
    FSortMarkedColumns.Clear();
    FVisibleColumns.Clear();
    FColumns.reset();
    FColumnDefValues.reset();
    // reset() leaves the pointer null, which is what Notification checks before it touches the
    // link.
    FDataLink.reset();
    FHorzScrollBar.reset();
    FVertScrollBar.reset();
    FTitleImageChangeLink.reset();
    ReleaseWorkBitmap();
}

TColumnDefValuesEh* TCustomDBGridEh::CreateColumnDefValues()
{
    return new TDBGridEhColumnDefValuesEh(this);
}

TDBGridColumnsEh* TCustomDBGridEh::CreateColumns()
{
    return new TDBGridColumnsEh(this, TDBGridColumnEh::StaticClass());
}

// The vertical bar gets a class of its own; the horizontal one uses the general class.
TDBGridEhScrollBar* TCustomDBGridEh::CreateScrollBar(TScrollBarKind Kind)
{
    if (Kind == sbVertical)
        return new TVertDBGridEhScrollBar(this, Kind);
    return new TDBGridEhScrollBar(this, Kind);
}

// ---- Options and properties ---------------------------------------------------------------------

void TCustomDBGridEh::SetOptions(const TDBGridOptions& AValue)
{
    // Translates the data grid's options into the base grid's, then does only as much follow-up
    // work as the changed options need. The base set is rebuilt from empty on each call, so an
    // option not added below is switched off.
    if (AValue == FOptions)
        return;
    // A copy, because row selection removes options from it. FOptions stores this reduced set, not
    // the one the caller passed.
    TDBGridOptions value = AValue;
    TGridOptions base;
    // Row sizing has no counterpart in the dg options; it comes from its own property and would be
    // lost here if it were not added again.
    if (FRowSizingAllowed)
        base.Include(goRowSizing);
    if (value.Contains(dgColLines))
        base += TGridOptions{goFixedVertLine, goVertLine};
    if (value.Contains(dgRowLines))
        base += TGridOptions{goFixedHorzLine, goHorzLine};
    if (value.Contains(dgColumnResize))
        base += TGridOptions{goColSizing, goColMoving};
    if (value.Contains(dgTabs))
        base.Include(goTabs);
    // Must come before the two editor tests below. With {dgRowSelect, dgEditing} the editing
    // option is dropped first, so the base gets goRowSelect without goEditing. Removing
    // dgRowSelect later does not bring dgEditing back; the caller has to pass it again.
    if (value.Contains(dgRowSelect)) {
        base.Include(goRowSelect);
        value.Exclude(dgEditing);
        value.Exclude(dgAlwaysShowEditor);
    }
    if (value.Contains(dgEditing))
        base.Include(goEditing);
    if (value.Contains(dgAlwaysShowEditor))
        base.Include(goAlwaysShowEditor);
    TCustomGridEh::SetOptions(base);
    // Runs before FOptions is replaced, so the selection is cleared while dgMultiSelect is still
    // on.
    if (FOptions.Contains(dgMultiSelect) && !value.Contains(dgMultiSelect))
        ClearSelection();
    // The options present in just one of the two sets. From {dgTitles, dgTabs} to {dgTitles,
    // dgEditing} this gives {dgTabs, dgEditing}; dgEditing is among the layout options, so a
    // layout follows.
    TDBGridOptions changed = (FOptions - value) + (value - FOptions);
    FOptions = value;
    // Options that call for a new layout when switched. The rest, such as dgTabs, dgConfirmDelete
    // or dgMultiSelect, take effect without one.
    static const TDBGridOptions layoutOptions{dgEditing,   dgAlwaysShowEditor, dgTitles,
                                              dgIndicator, dgColLines,         dgRowLines,
                                              dgRowSelect, dgAlwaysShowSelection};
    if (!(changed * layoutOptions).Empty())
        LayoutChanged();
    if (GetEditorMode())
        InvalidateEditor();
}

void TCustomDBGridEh::SetOptionsEh(const TDBGridEhOptions& Value)
{
    if (Value == FOptionsEh)
        return;
    // Without multiple sort marks only the first sorted column may keep its marker, so the loop
    // stops at index 1. Going from the end keeps the remaining indexes valid even if clearing a
    // marker shortens the list.
    if (FOptionsEh.Contains(dghMultiSortMarking) && !Value.Contains(dghMultiSortMarking))
        for (Integer i = FSortMarkedColumns.GetCount() - 1; i >= 1; --i)
            if (TColumnEh* column = FSortMarkedColumns[i])
                column->GetTitle()->SetSortMarker(smNoneEh);
    FOptionsEh = Value;
    LayoutChanged();
}

bool TCustomDBGridEh::CanSelectType(TDBGridEhSelectionType Type) const
{
    // Having no selection is possible under any options. Every other type needs both dgMultiSelect
    // and its place in AllowedSelections.
    if (Type == gstNon)
        return true;
    if (!FOptions.Contains(dgMultiSelect) || !FAllowedSelections.Contains(Type))
        return false;
    if (Type == gstRecordBookmarks || Type == gstAll)
        return true;
    // Rectangles and columns cut across whole rows, so they are refused under dgRowSelect; record
    // bookmarks and select-all were accepted above.
    return !FOptions.Contains(dgRowSelect);
}

void TCustomDBGridEh::SetAllowedSelections(TDBGridEhAllowedSelections Value)
{
    if (Value == FAllowedSelections)
        return;
    FAllowedSelections = Value;
    TDBGridEhSelectionType type = FSelection->GetSelectionType();
    // gstNon is tested apart because it need not be in the set: without that test an empty
    // selection would be cleared for nothing.
    if (type != gstNon && !Value.Contains(type))
        ClearSelection();
}

void TCustomDBGridEh::SetReadOnly(bool Value)
{
    if (Value == FReadOnly)
        return;
    FReadOnly = Value;
    Invalidate();
    // Skipped while the grid is being streamed in; Loaded runs a layout once all columns are
    // there.
    if (!IsLoading())
        SetColumnAttributes();
}

void TCustomDBGridEh::SetTitleFont(TFont* Value)
{
    // The value is copied into the grid's own font, so the caller keeps ownership of the one it
    // passed.
    FTitleFont->Assign(Value);
    if (FOptions.Contains(dgTitles))
        LayoutChanged();
}

void TCustomDBGridEh::TitleFontChanged(TObject*)
{
    // A title font changed from outside ends ParentFont, so the parent's font does not replace it
    // later. The flag exempts changes the grid makes itself, and loading must not alter the
    // streamed ParentFont.
    if (!FSelfChangingTitleFont && !IsLoading())
        SetParentFont(false);
    if (FOptions.Contains(dgTitles))
        LayoutChanged();
}

void TCustomDBGridEh::FooterFontChanged(TObject*)
{
    if (!FSelfChangingFooterFont && !IsLoading())
        SetParentFont(false);
    // Without footer rows the font is not visible, so the layout is left as it is.
    if (FFooterRowCount > 0)
        LayoutChanged();
}

void TCustomDBGridEh::TitleImageListChange(TObject*)
{
    Invalidate();
}

void TCustomDBGridEh::SetFooterColor(TColor Value)
{
    if (Value == FFooterColor)
        return;
    FFooterColor = Value;
    Invalidate();
}

void TCustomDBGridEh::SetFooterRowCount(Integer Value)
{
    // Negative counts are ignored without an error, and the old count stays.
    if (Value < 0 || Value == FFooterRowCount)
        return;
    FFooterRowCount = Value;
    CheckIMemTable();
    LayoutChanged();
}

TColor TCustomDBGridEh::GetEvenRowColor() const
{
    // Until a color is assigned the even rows follow the grid's own color, including later changes
    // to it.
    return FEvenRowColorAssigned ? FEvenRowColor : GetColor();
}

void TCustomDBGridEh::SetEvenRowColor(TColor Value)
{
    // Set before the comparison, so a color that happens to equal the field's present content
    // still counts as assigned and overrides the grid's color.
    FEvenRowColorAssigned = true;
    if (Value == FEvenRowColor)
        return;
    FEvenRowColor = Value;
    Invalidate();
}

TColor TCustomDBGridEh::GetOddRowColor() const
{
    return FOddRowColorAssigned ? FOddRowColor : GetColor();
}

void TCustomDBGridEh::SetOddRowColor(TColor Value)
{
    FOddRowColorAssigned = true;
    if (Value == FOddRowColor)
        return;
    FOddRowColor = Value;
    Invalidate();
}

void TCustomDBGridEh::SetDrawMemoText(bool Value)
{
    if (Value == FDrawMemoText)
        return;
    FDrawMemoText = Value;
    Invalidate();
}

void TCustomDBGridEh::SetContraColCount(Integer Value)
{
    if (Value == FContraColCount)
        return;
    FContraColCount = Value;
    LayoutChanged();
}

void TCustomDBGridEh::SetTitleImages(TCustomImageList* Value)
{
    // The grid does not own the image list. The change link is taken off the old list first, so
    // that list no longer triggers repaints here.
    if (FTitleImages)
        FTitleImages->UnRegisterChanges(FTitleImageChangeLink.get());
    FTitleImages = Value;
    if (Value) {
        Value->RegisterChanges(FTitleImageChangeLink.get());
        // Asks for a notice when the list is freed; Notification then clears FTitleImages, which
        // would otherwise dangle.
        Value->FreeNotification(this);
    }
    LayoutChanged();
}

bool TCustomDBGridEh::InplaceEditorVisible() const
{
    return FInplaceEdit && FInplaceEdit->GetVisible();
}

// Rebuilds the sort order from the titles' sort indexes: the marked columns
// in SortIndex order (equal ones in column order), without gaps, so a freed
// column or a large stored index leaves no empty place for readers to trip on.
void TCustomDBGridEh::SetSortMarkedColumns()
{
    std::vector<TColumnEh*> marked;
    for (Integer i = 0; i < FColumns->GetCount(); ++i) {
        TColumnEh* column = FColumns->GetColumn(i);
        // Zero or less means the column takes no part in the sort.
        if (column->GetTitle()->GetSortIndex() > 0)
            marked.push_back(column);
    }
    // Stable, so equal indexes keep column order. Columns A, B, C, D with indexes 0, 5, 2, 5 give
    // C, B, D. Only the list is rebuilt; the indexes stored in the titles stay as they are.
    std::stable_sort(marked.begin(), marked.end(), [](TColumnEh* a, TColumnEh* b) {
        return a->GetTitle()->GetSortIndex() < b->GetTitle()->GetSortIndex();
    });
    FSortMarkedColumns.Clear();
    for (TColumnEh* column : marked)
        FSortMarkedColumns.Add(column);
}

bool TCustomDBGridEh::AcquireFocus()
{
    // False means that focus was asked for and not obtained. When the grid does not try, because
    // it is disabled, cannot take focus or is being designed, the answer is true and the caller
    // may go on.
    bool result = true;
    if (FAcquireFocusEnabled && CanFocus() && !IsDesigning()) {
        SetFocus();
        // Focus may land on the in-place editor instead of the grid window; that counts as success
        // too.
        result = Focused() || (FInplaceEdit && FInplaceEdit->Focused());
    }
    return result;
}

bool TCustomDBGridEh::CanEditorMode()
{
    return FOptions.Contains(dgAlwaysShowEditor);
}

Integer TCustomDBGridEh::GetTitleRows()
{
    return FOptions.Contains(dgTitles) ? 1 : 0;
}

// ---- Events ------------------------------------------------------------------------------------

void TCustomDBGridEh::CellClick(TColumnEh* Column)
{
    if (OnCellClick)
        OnCellClick(Column);
}

void TCustomDBGridEh::ColEnter()
{
    if (OnColEnter)
        OnColEnter(this);
}

void TCustomDBGridEh::ColExit()
{
    if (OnColExit)
        OnColExit(this);
}

void TCustomDBGridEh::TitleClick(TColumnEh* Column)
{
    if (OnTitleClick)
        OnTitleClick(Column);
}

void TCustomDBGridEh::DoTitleClick(Integer ACol, TColumnEh* Column)
{
    if (OnTitleBtnClick)
        OnTitleBtnClick(this, ACol, Column);
}

void TCustomDBGridEh::CheckTitleButton(Integer ACol, bool& Enabled)
{
    // Outside the columns the button is disabled without asking the handler, which therefore gets
    // a valid column. Without a handler Enabled keeps the value the caller gave it.
    if (ACol < 0 || ACol >= FColumns->GetCount()) {
        Enabled = false;
        return;
    }
    if (OnCheckButton)
        OnCheckButton(this, ACol, FColumns->GetColumn(ACol), Enabled);
}

// ---- Link operations ------------------------------------------------------------------------------

TField* TCustomDBGridEh::GetColField(Integer DataCol)
{
    // DataCol counts data columns from 0, without the indicator. The result is null for an index
    // out of range or an inactive link, and may be null for a column bound to no field, so callers
    // must test it.
    if (DataCol >= 0 && FDataLink->GetActive() && DataCol < FColumns->GetCount())
        return FColumns->GetColumn(DataCol)->GetField();
    return nullptr;
}

String TCustomDBGridEh::GetFieldValue(Integer ACol)
{
    TField* field = GetColField(ACol);
    return field ? field->GetDisplayText() : String();
}

void TCustomDBGridEh::SetSelectedIndex(Integer Value)
{
    // Value is a data column index, while MoveCol works in raw grid columns, which also count the
    // indicator.
    MoveCol(DataToRawColumn(Value), 0, false);
}

TField* TCustomDBGridEh::GetSelectedField()
{
    Integer index = GetSelectedIndex();
    if (index < 0 || index >= FColumns->GetCount())
        return nullptr;
    return FColumns->GetColumn(index)->GetField();
}

// Every column showing the field is visited: the last one wins.
void TCustomDBGridEh::SetSelectedField(TField* Value)
{
    if (!Value)
        return;
    for (Integer i = 0; i < FColumns->GetCount(); ++i)
        if (FColumns->GetColumn(i)->GetField() == Value)
            SetSelectedIndex(i);
}

void TCustomDBGridEh::SetCol(Integer Value)
{
    if (Value == GetCol())
        return;
    // Frozen data columns lie among the base grid's fixed columns, so they are reached through
    // MoveColRow in the current row. With FIndicatorOffset 1 and three fixed columns, raw columns
    // 1 and 2 go this way and 3 onwards use the base setter.
    if (Value >= FIndicatorOffset && Value < GetFixedCols())
        MoveColRow(Value, TCustomGridEh::GetRow(), false, false);
    else
        TCustomGridEh::SetCol(Value);
}

void TCustomDBGridEh::DefineFieldMap()
{
    // Customized columns decide the mapping themselves: each adds its field name in column order,
    // with no test whether the dataset has such a field.
    if (FColumns->GetState() == csCustomized) {
        FDataLink->SetSparseMap(true);
        for (Integer i = 0; i < FColumns->GetCount(); ++i)
            FDataLink->AddMapping(FColumns->GetColumn(i)->GetFieldName());
    } else {
        // Otherwise the dataset decides: its visible fields in their own order. The dataset is
        // used without a test, so this needs a link that has one.
        FDataLink->SetSparseMap(false);
        TDataSet* dataSet = FDataLink->GetDataSet();
        for (Integer i = 0; i < dataSet->GetFieldCount(); ++i) {
            TField* field = dataSet->GetFields()->GetFields(i);
            if (field->GetVisible())
                FDataLink->AddMapping(field->GetFieldName());
        }
    }
}

void TCustomDBGridEh::GetDatasetFieldList(std::vector<TField*>& FieldList)
{
    TDataSource* source = GetDataSource();
    if (!source || !source->GetDataSet())
        return;
    // Fields are appended, so whatever the caller had in FieldList stays. Hidden fields are
    // included, unlike in DefineFieldMap.
    for (TField* field : *source->GetDataSet()->GetFields())
        FieldList.push_back(field);
}

void TCustomDBGridEh::SetDataSource(TDataSource* Value)
{
    if (Value == FDataLink->GetDataSource())
        return;
    // The selection refers to records of the old dataset, so it goes before the link is switched.
    ClearSelection();
    FDataLink->SetDataSource(Value);
    // When the source is freed, Notification answers by calling this method with null.
    if (Value)
        Value->FreeNotification(this);
    LinkActive(FDataLink->GetActive());
    // The sum list holds its own reference to the dataset, so it must be given the new one, or
    // null, whenever the source changes.
    FSumList->SetDataSet(Value ? Value->GetDataSet() : nullptr);
}

// ---- Window ----------------------------------------------------------------------------------

void TCustomDBGridEh::CreateParams(TCreateParams& Params)
{
    inherited::CreateParams(Params);
    // Keeps the grid's painting out of its child windows, such as the in-place editor, which would
    // flicker or be drawn over.
    Params.Style |= WS_CLIPCHILDREN;
}

void TCustomDBGridEh::CreateWnd()
{
    // Updates are held off while the window is created. EndUpdate must run on failure as well, or
    // the grid would stay locked.
    BeginUpdate();
    try {
        inherited::CreateWnd();
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    FEditButtonWidth = GetFlat() ? FlatButtonWidth : GetSystemMetrics(SM_CXVSCROLL);
    // In rows up to one and a half times the button's width the button is as tall as the row; in
    // taller rows it gets a height of its own. With a width of 16 the limit is 24: a row of 24 is
    // filled, a row of 25 is not.
    FEditButtonHeight = GetDefaultRowHeight() <= Round(FEditButtonWidth * 3 / 2.0)
                            ? GetDefaultRowHeight()
                            : DefaultEditButtonHeight(FEditButtonWidth, GetFlat());
    // Fitted column widths depend on the window, so they need a full layout. Otherwise the row
    // count and the active row are enough, and a held layout lock postpones even those.
    if (FAutoFitColWidths)
        LayoutChanged();
    else if (FLayoutLock == 0) {
        UpdateRowCount();
        UpdateActive();
    }
    UpdateScrollBar();
}

void TCustomDBGridEh::FlatChanged()
{
    FInterline = GetFlat() ? 2 : 4;
    // Creating the window anew also runs CreateWnd, which works out the edit button's size for the
    // new look.
    if (HandleAllocated())
        RecreateWnd();
    LayoutChanged();
}

void TCustomDBGridEh::DoExit()
{
    if (FDataLink->GetActive()) {
        TDataSet* dataSet = FDataLink->GetDataSet();
        try {
            // A new record nobody typed into is dropped rather than posted. Both flags are needed:
            // the dataset's shows changes that reached the record, the link's shows edits made in
            // the grid. In any other case the pending edit is passed to the dataset.
            if (FOptions.Contains(dgCancelOnExit) && dataSet->GetState() == dsInsert &&
                !dataSet->GetModified() && !FDataLink->GetModifiedByGrid())
                dataSet->Cancel();
            else
                FDataLink->UpdateData();
        } catch (...) {
            // When the data is refused the focus returns to the grid and the error goes on to the
            // caller; the inherited exit step is then skipped.
            SetFocus();
            throw;
        }
    }
    inherited::DoExit();
}

// ---- Notifications and streaming -------------------------------------------------------------------

// The notice comes while the component is being destroyed, its own class
// already gone: everything is matched by identity.
void TCustomDBGridEh::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    // Notices can arrive while the grid is being built or destroyed, when there are no columns.
    if (Operation != opRemove || !FColumns)
        return;
    auto same = [AComponent](const TComponent* C) { return C && C == AComponent; };
    for (Integer i = 0; i < FColumns->GetCount(); ++i) {
        TColumnEh* column = FColumns->GetColumn(i);
        if (same(column->GetPopupMenu()))
            column->FPopupMenu = nullptr;
        if (same(column->GetImageList()))
            column->SetImageList(nullptr);
        if (column->FDropDownBox && same(column->FDropDownBox->GetListSource()))
            column->FDropDownBox->SetListSource(nullptr);
    }
    if (FIndicatorTitle && same(FIndicatorTitle->GetDropdownMenu()))
        FIndicatorTitle->SetDropdownMenu(nullptr);
    // The field is cleared directly. SetTitleImages would call UnRegisterChanges on the list,
    // which is already half destroyed.
    if (same(FTitleImages)) {
        FTitleImages = nullptr;
        LayoutChanged();
    }
    if (FVertScrollBar && same(FVertScrollBar->GetExtScrollBar()))
        FVertScrollBar->SetExtScrollBar(nullptr);
    else if (FHorzScrollBar && same(FHorzScrollBar->GetExtScrollBar()))
        FHorzScrollBar->SetExtScrollBar(nullptr);
    // The link is created after the columns and can be missing while they exist.
    if (!FDataLink)
        return;
    if (same(FDataLink->GetDataSource())) {
        SetDataSource(nullptr);
        return;
    }
    if (same(FDataLink->GetDataSet())) {
        CheckIMemTable();
        return;
    }
    // A field is known by identity among those the last layout saw (it has
    // left its dataset by now); one no column shows still defers a layout.
    if (std::find(FLayoutFields.begin(), FLayoutFields.end(), AComponent) == FLayoutFields.end())
        return;
    // Forgotten at once: a later component allocated at the same address would otherwise be taken
    // for this field.
    FLayoutFields.erase(std::find(FLayoutFields.begin(), FLayoutFields.end(), AComponent));
    // Holds the layout while columns lose their field. It is finished below in one of two ways: at
    // once through EndLayout, or later through DeferLayout when no column was affected, the
    // dataset is gone or its controls are disabled.
    BeginLayout();
    bool changed = false;
    for (Integer i = 0; i < FColumns->GetCount(); ++i)
        if (same(FColumns->GetColumn(i)->FField)) {
            FColumns->GetColumn(i)->SetField(nullptr);
            changed = true;
        }
    TDataSet* dataSet = FDataLink->GetDataSet();
    if (changed && dataSet && !dataSet->ControlsDisabled())
        EndLayout();
    else
        DeferLayout();
}

void TCustomDBGridEh::DefineProperties(TFiler* Filer)
{
    inherited::DefineProperties(Filer);
    bool write;
    // In an inherited form the columns are written only if their state or content differs from the
    // ancestor's. Without an ancestor they are written only when customized, since the others can
    // be made again from the dataset's fields.
    if (auto* ancestor = dynamic_cast<TCustomDBGridEh*>(Filer->GetAncestor()))
        write = ancestor->FColumns->GetState() != FColumns->GetState() ||
                !CollectionsEqual(FColumns.get(), ancestor->FColumns.get(), GetOwner(),
                                  ancestor->GetOwner());
    else
        write = FColumns->GetState() == csCustomized;
    Filer->DefineProperty(
        "Columns", [this](TReader* Reader) { ReadColumns(Reader); },
        [this](TWriter* Writer) { WriteColumns(Writer); }, write);
}

void TCustomDBGridEh::ReadColumns(TReader* Reader)
{
    // The streamed columns replace the present ones, such as those inherited from an ancestor
    // form, rather than adding to them.
    FColumns->Clear();
    // Consumes the marker that opens a collection in the stream; ReadCollection expects to start
    // right behind it.
    Reader->ReadValue();
    Reader->ReadCollection(FColumns.get());
}

void TCustomDBGridEh::WriteColumns(TWriter* Writer)
{
    Writer->WriteCollection(FColumns.get());
}

void TCustomDBGridEh::Loaded()
{
    inherited::Loaded();
    if (FColumns->GetCount() > 0) {
        TCustomGridEh::SetColCount(FColumns->GetCount());
        // The streamed widths become the base widths that fitting starts from. The base grid's
        // scroll bars are turned off, since fitted columns are meant to fill the window.
        if (FAutoFitColWidths && !IsDesigning()) {
            FColumns->BeginUpdate();
            for (Integer i = 0; i < FColumns->GetCount(); ++i)
                FColumns->GetColumn(i)->FBaseWidth = FColumns->GetColumn(i)->GetWidth();
            FColumns->EndUpdate();
            TCustomGridEh::SetScrollBars(ssNone);
        }
        // The order can only be built now, when every column and its sort index has been read.
        SetSortMarkedColumns();
    }
    if (GetDataSource())
        FSumList->Loaded();
    LayoutChanged();
    DeferLayout();
}

// ---- Scaling -----------------------------------------------------------------------------------

// Widths are scaled as a running sum so the rounding errors do not add up.
void TCustomDBGridEh::ChangeScale(Integer M, Integer D)
{
    if (M != D) {
        // With ParentFont on, the title and footer fonts are left alone here.
        if (!GetParentFont()) {
            FTitleFont->SetSize(MulDiv(GetFont()->GetSize(), M, D));
            FFooterFont->SetSize(MulDiv(FFooterFont->GetSize(), M, D));
        }
        FColumns->BeginUpdate();
        try {
            Integer sum = 0, prevScaled = 0;
            for (Integer i = 0; i < FColumns->GetCount(); ++i) {
                TColumnEh* column = FColumns->GetColumn(i);
                // Only fonts a column, title or footer has set for itself are scaled; an inherited
                // one is not the column's to change.
                if (column->IsAssigned(cvFont))
                    column->GetFont()->SetSize(MulDiv(column->GetFont()->GetSize(), M, D));
                if (column->IsAssigned(cvTitleFont))
                    column->GetTitle()->GetFont()->SetSize(
                        MulDiv(column->GetTitle()->GetFont()->GetSize(), M, D));
                TColumnFooterEh* footer = column->GetFooter();
                if (footer->IsFontAssigned())
                    footer->GetFont()->SetSize(MulDiv(footer->GetFont()->GetSize(), M, D));
                for (Integer f = 0; f < column->GetFooters()->GetCount(); ++f) {
                    TColumnFooterEh* item = column->GetFooters()->GetFooter(f);
                    if (item->IsFontAssigned())
                        item->GetFont()->SetSize(MulDiv(item->GetFont()->GetSize(), M, D));
                }
                // Each column gets the difference between two scaled running sums. Three columns
                // of 33 scaled by 3/2 have the sums 33, 66, 99, which become 50, 99, 149, so the
                // widths are 50, 49, 50. Scaled one by one they would be 50 each, 150 in all
                // instead of 149.
                sum += column->GetWidth();
                Integer scaled = MulDiv(sum, M, D);
                column->SetWidth(scaled - prevScaled);
                prevScaled = scaled;
            }
        } catch (...) {
            // Ends the update on failure too, so the columns do not stay locked.
            FColumns->EndUpdate();
            throw;
        }
        FColumns->EndUpdate();
    }
    inherited::ChangeScale(M, D);
}

// ---- Sum list -----------------------------------------------------------------------------------

void TCustomDBGridEh::SumListChanged(TObject*)
{
    // Repainting is enough: DefaultDrawFooterCell fetches its text from GetFooterValue on each
    // paint, so no stored footer text has to be refreshed.
    InvalidateFooter();
}

void TCustomDBGridEh::SumListRecalcAll(TObject*)
{
    if (OnSumListRecalcAll)
        OnSumListRecalcAll(this);
}

void TCustomDBGridEh::SumListAfterRecalcAll(TObject*)
{
    if (OnSumListAfterRecalcAll)
        OnSumListAfterRecalcAll(this);
}

// ---- Published properties --------------------------------------------------------------------

void TDBGridEh::Publish(TPublisher<TDBGridEh>& p)
{
    // Declares what is streamed. A default given here only tells the writer what to leave out and
    // sets nothing itself, so it has to match what a newly constructed grid holds.
    STATION_PROPERTY(p, AllowedOperations)
        .Default(TDBGridEhAllowedOperations{alopInsertEh, alopUpdateEh, alopDeleteEh,
                                            alopAppendEh});
    STATION_PROPERTY(p, AllowedSelections)
        .Default(TDBGridEhAllowedSelections{gstRecordBookmarks, gstRectangle, gstColumns, gstAll});
    STATION_PROPERTY(p, AutoFitColWidths).Default(false);
    STATION_PROPERTY(p, ColumnDefValues);
    STATION_PROPERTY(p, ContraColCount).Default(0);
    STATION_PROPERTY(p, DataSource);
    STATION_PROPERTY(p, DefaultDrawing).Default(true);
    STATION_PROPERTY(p, DrawMemoText).Default(false);
    STATION_PROPERTY(p, EditActions).Default(TDBGridEhEditActions());
    // The getter returns the grid's color while none is assigned. Writing that out would make the
    // setter mark it as assigned on loading, and the rows would stop following the grid's color;
    // hence the separate test for storing.
    p.Property("EvenRowColor", &TDBGridEh::GetEvenRowColor, &TDBGridEh::SetEvenRowColor)
        .Type(NamedIntegerTypeInfo("TColor"))
        .Stored([](const TDBGridEh& g) { return g.IsEvenRowColorStored(); });
    p.Property("OddRowColor", &TDBGridEh::GetOddRowColor, &TDBGridEh::SetOddRowColor)
        .Type(NamedIntegerTypeInfo("TColor"))
        .Stored([](const TDBGridEh& g) { return g.IsOddRowColorStored(); });
    STATION_PROPERTY(p, FooterColor).Type(NamedIntegerTypeInfo("TColor"));
    STATION_PROPERTY(p, FooterFont);
    STATION_PROPERTY(p, FooterRowCount).Default(0);
    STATION_PROPERTY(p, FrozenCols).Default(0);
    STATION_PROPERTY(p, MinAutoFitWidth).Default(0);
    STATION_PROPERTY(p, Options)
        .Default(TDBGridOptions{dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines,
                                dgRowLines, dgTabs, dgConfirmDelete, dgCancelOnExit});
    STATION_PROPERTY(p, OptionsEh)
        .Default(TDBGridEhOptions{dghFixed3D, dghHighlightFocus, dghClearSelection,
                                  dghDialogFind});
    STATION_PROPERTY(p, ReadOnly).Default(false);
    STATION_PROPERTY(p, RowHeight).Default(0);
    STATION_PROPERTY(p, RowLines).Default(0);
    STATION_PROPERTY(p, RowSizingAllowed).Default(false);
    STATION_PROPERTY(p, SortLocal).Default(false);
    STATION_PROPERTY(p, TitleFont);
    STATION_PROPERTY(p, TitleHeight).Default(0);
    STATION_PROPERTY(p, TitleLines).Default(0);
    STATION_PROPERTY(p, UseMultiTitle).Default(false);
    STATION_PROPERTY(p, VTitleMargin).Default(10);
    // The "Columns" pseudo-property carries the columns.
    p.Property("Columns", &TDBGridEh::GetColumns, &TDBGridEh::SetColumns).Stored(false);
    // Owned parts: the reader fills them in place; another object is copied.
    auto owned = [](auto Getter) {
        // The setter never replaces the part itself. Null is ignored, and so is the part's own
        // pointer, which would mean assigning the object to itself.
        return [Getter](TDBGridEh& g, auto* const& Value) {
            if (Value && Value != (g.*Getter)())
                (g.*Getter)()->Assign(Value);
        };
    };
    p.Property("HorzScrollBar", &TDBGridEh::GetHorzScrollBar, owned(&TDBGridEh::GetHorzScrollBar));
    p.Property("VertScrollBar", &TDBGridEh::GetVertScrollBar, owned(&TDBGridEh::GetVertScrollBar));
    p.Property("IndicatorTitle", &TDBGridEh::GetIndicatorTitle,
               owned(&TDBGridEh::GetIndicatorTitle));
    p.Property("STFilter", &TDBGridEh::GetSTFilter, owned(&TDBGridEh::GetSTFilter));
    p.Property("SumList", &TDBGridEh::GetSumList, owned(&TDBGridEh::GetSumList));
    STATION_PROPERTY(p, TitleImages);
    // Republished from the base grid and the control.
    STATION_PROPERTY(p, BorderStyle).Default(bsSingle);
    // Both this default and that of ParentColor match the constructor, which sets clWindow and
    // turns ParentColor off.
    STATION_PROPERTY(p, Color).Type(NamedIntegerTypeInfo("TColor")).Default(clWindow);
    STATION_PROPERTY(p, FixedColor).Type(NamedIntegerTypeInfo("TColor")).Default(clBtnFace);
    STATION_PROPERTY(p, Flat).Default(false);
    STATION_PROPERTY(p, ParentColor).Default(false);
    STATION_EVENT(p, OnApplyFilter);
    STATION_EVENT(p, OnBuildIndicatorTitleMenu);
    STATION_EVENT(p, OnCellClick);
    STATION_EVENT(p, OnCellMouseClick);
    STATION_EVENT(p, OnCheckButton);
    STATION_EVENT(p, OnColEnter);
    STATION_EVENT(p, OnColExit);
    STATION_EVENT(p, OnColumnMoved);
    STATION_EVENT(p, OnColWidthsChanged);
    STATION_EVENT(p, OnDrawColumnCell);
    STATION_EVENT(p, OnDrawDataCell);
    STATION_EVENT(p, OnDrawFooterCell);
    STATION_EVENT(p, OnEditButtonClick);
    STATION_EVENT(p, OnGetBtnParams);
    STATION_EVENT(p, OnGetCellParams);
    STATION_EVENT(p, OnGetFooterParams);
    STATION_EVENT(p, OnIndicatorTitleMouseDown);
    STATION_EVENT(p, OnMoveRecords);
    STATION_EVENT(p, OnSelectionChanged);
    STATION_EVENT(p, OnSortMarkingChanged);
    STATION_EVENT(p, OnSumListAfterRecalcAll);
    STATION_EVENT(p, OnSumListRecalcAll);
    STATION_EVENT(p, OnTitleBtnClick);
    STATION_EVENT(p, OnTitleClick);
}
