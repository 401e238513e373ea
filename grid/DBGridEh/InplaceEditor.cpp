// The in-place editor: its kind by column, the cell's contents, the text
// rectangle, the drop-downs, stepping, completion of typed text, keys,
// paste and painting. The strip and the recent texts are EditorStrip.cpp.

#include "grid/DBGridEh/InplaceEditor.h"

#include "grid/CalculatorEh.h"
#include "grid/DBGridEh/CustomDBGrid.h"
#include "grid/DBGridEh/Resources.h"
#include "grid/DBGridEh/TextOutput.h"
#include "grid/DBLookupGridsEh/PopupDataGrid.h"
#include "platform/controls/Clipbrd.h"
#include "platform/controls/Forms.h"
#include "platform/controls/WinUser.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Strings.h"

#include <algorithm>

// Edits one grid cell in place and keeps the shown text in step with the value the grid holds
// pending. UpdateContents loads the current column, and SetEditKind picks the drop-down that
// DropDown fills and CloseUp reads. Key messages are offered to an open drop-down first, then to
// the recent texts, and only then reach KeyDown and KeyPress, where ProcessSearchStr completes
// typed text from a list. Text written by the code goes through SetEditorText, whose flag keeps
// UserChange from taking it for typing. CurrentColumn can be null, so methods test it before use.
STATION_MESSAGE_MAP_BEGIN(TDBGridInplaceEdit)
STATION_MESSAGE(CM_CANCELMODE, CMCancelMode)
STATION_MESSAGE(WM_KILLFOCUS, WMKillFocus)
STATION_MESSAGE(WM_PASTE, WMPaste)
STATION_MESSAGE(WM_SETCURSOR, WMSetCursor)
STATION_MESSAGE_MAP_END

namespace {

// CloseUp asks this before it casts the calculator's value to a double. Null, strings and every
// other type not listed count as no number, so such a result is dropped instead of converted.
bool IsNumberVariant(const Variant& V)
{
    switch (VarType(V)) {
    case varSmallint:
    case varInteger:
    case varSingle:
    case varDouble:
    case varCurrency:
        return true;
    default:
        return false;
    }
}

// Whether Item starts with Prefix, compared without case by the locale.
bool StartsWithText(const String& Item, const String& Prefix)
{
    // Cuts Item to as many characters as Prefix has, then compares. "lon" matches "London" because
    // the head "Lon" is compared; an empty prefix matches every item. Counting characters instead
    // of bytes keeps a UTF-8 sequence whole.
    return AnsiCompareText(Utf8Head(Item, Utf8Length(Prefix)), Prefix) == 0;
}

} // namespace

TDBGridInplaceEdit::TDBGridInplaceEdit(TComponent* AOwner)
    : TInplaceEdit(AOwner), FMRUItems(std::make_unique<TStringList>()),
      FPickItems(std::make_unique<TStringList>())
{
    // Has a device context only while PaintWindow runs, which sets and clears it. It has no owner,
    // so the destructor deletes it.
    FPaintCanvas = new TControlCanvas();
    FPaintCanvas->SetControl(this);
}

TDBGridInplaceEdit::~TDBGridInplaceEdit()
{
    // The lookup list is the column's: it leaves before the children go.
    TakeLookupDropDown(nullptr);
    delete FPaintCanvas;
}

void TDBGridInplaceEdit::Notification(TComponent* AComponent, TOperation Operation)
{
    TInplaceEdit::Notification(AComponent, Operation);
    // Handles the borrowed lookup list being freed by someone else. If it was the active
    // drop-down, the state is reset by hand, because CloseUp would call into a list that is on its
    // way out. iekSimple then keeps keys from being routed to it.
    if (Operation != opRemove || !FLookupDropDown || AComponent != FLookupDropDown)
        return;
    if (FActiveDropDown == FLookupDropDown) {
        FActiveDropDown = nullptr;
        FDropDownShown = false;
        FIsDroppedDown = false;
        FEditKind = iekSimple;
    }
    FLookupDropDown = nullptr;
}

// Borrows a column's lookup list as a child; the one borrowed before goes
// back to its column.
void TDBGridInplaceEdit::TakeLookupDropDown(TPopupDataGridEh* DataList)
{
    // Returning early matters: handing the same list back and taking it again would unparent it
    // while it is in use.
    if (DataList == FLookupDropDown)
        return;
    if (TPopupDataGridEh* old = FLookupDropDown) {
        // Cleared before the calls below, so anything they set off in this editor no longer finds
        // the old list as the current one.
        FLookupDropDown = nullptr;
        old->RemoveFreeNotification(this);
        old->OnMouseCloseUp = TCloseUpEventEh();
        old->SetParent(nullptr);
    }
    FLookupDropDown = DataList;
    if (!DataList)
        return;
    // Hidden before it gets a parent, so that it does not flash up inside the editor.
    DataList->SetVisible(false);
    DataList->SetCtl3D(true);
    DataList->SetParentCtl3D(false);
    DataList->SetParent(this);
    DataList->OnMouseCloseUp = TCloseUpEventEh(this, &TDBGridInplaceEdit::LookupMouseCloseUp);
    // Makes Notification run if the column frees its list while it is borrowed. The matching
    // removal is made when the list is handed back.
    DataList->FreeNotification(this);
}

void TDBGridInplaceEdit::LookupMouseCloseUp(TObject*, bool Accept)
{
    CloseUp(Accept);
}

void TDBGridInplaceEdit::LookupColumnMoved(TObject*, Integer, Integer)
{
    // Remembered until CloseUp, which then copies the special row's cell texts back to the column.
    FDropDownColumnsMoved = true;
}

// Moves the selection of an open lookup list to the key just typed or cleared. A closed list needs
// nothing, since DropDownLookupList sets its key when it opens.
void TDBGridInplaceEdit::LookupDropDownFollows(const Variant& KeyValue)
{
    if (FLookupDropDown && FDropDownShown && FActiveDropDown == FLookupDropDown)
        FLookupDropDown->SetKeyValue(KeyValue);
}

void TDBGridInplaceEdit::Publish(TPublisher<TDBGridInplaceEdit>& p)
{
    p.Interface<IComboEditEh>();
}

HRESULT TDBGridInplaceEdit::QueryInterface(const TGUID& IID, void** Obj)
{
    return QueryInterfaceOf(this, IID, Obj);
}

TCustomDBGridEh* TDBGridInplaceEdit::DBGrid() const
{
    return dynamic_cast<TCustomDBGridEh*>(GetGrid());
}

// Null without a data-aware grid, or when the selected index lies outside the columns, as with an
// empty column list.
TColumnEh* TDBGridInplaceEdit::CurrentColumn() const
{
    TCustomDBGridEh* grid = DBGrid();
    if (!grid)
        return nullptr;
    const Integer index = grid->GetSelectedIndex();
    TDBGridColumnsEh* columns = grid->GetColumns();
    return index >= 0 && index < columns->GetCount() ? columns->GetColumn(index) : nullptr;
}

// ---- Kind ------------------------------------------------------------------------------------

TInplaceEditKindEh TDBGridInplaceEdit::ColumnEditKind(TColumnEh* Column)
{
    // An explicit button style decides alone. Otherwise the field does, in a fixed order: lookup,
    // pick list, date. A date field whose column has a filled pick list therefore gets
    // iekPickList, not the calendar.
    switch (Column->GetButtonStyle()) {
    case cbsEllipsis:
        return iekEllipsis;
    case cbsNone:
        return iekSimple;
    case cbsUpDown:
        return iekUpDown;
    case cbsDropDown:
        return iekDropDownButton;
    default:
        break;
    }
    TField* field = Column->GetField();
    if (!field)
        return iekSimple;
    TCustomDBGridEh* grid = Column->GetGrid();
    // A lookup field ends here either way: if one of the conditions fails it gets a plain editor,
    // even when the column has a pick list.
    if (field->GetFieldKind() == fkLookup) {
        std::vector<TField*> keys;
        if (TDataSet* ds = field->GetDataSet())
            ds->GetFieldList(keys, field->GetKeyFields());
        // At design time the key fields need not be modifiable, but the grid conditions below
        // still apply.
        const bool designing = grid && grid->IsDesigning();
        const bool keysWritable = !keys.empty() && (designing || FieldsCanModify(keys));
        // ReadOnly blocks the list only if it was set on the column itself. A value the column
        // merely takes from elsewhere is not counted.
        const bool columnReadOnly = Column->IsAssigned(cvReadOnly) && Column->GetReadOnly();
        const bool gridWritable = grid && !grid->GetReadOnly() &&
                                  grid->GetDataLink()->GetActive() &&
                                  !grid->GetDataLink()->GetReadOnly();
        return keysWritable && !columnReadOnly && gridWritable ? iekLookupList : iekSimple;
    }
    if (Column->GetPickList()->GetCount() > 0 && !Column->GetReadOnly())
        return iekPickList;
    const TFieldType type = field->GetDataType();
    if ((type == ftDate || type == ftDateTime || type == ftTimeStamp) && !Column->GetReadOnly())
        return iekDateCalendar;
    return iekSimple;
}

TInplaceEditKindEh ColumnEditKind(TColumnEh* Column)
{
    return TDBGridInplaceEdit::ColumnEditKind(Column);
}

// Creates each drop-down the first time a column needs it and reuses it later. FActiveDropDown
// stays null for kinds that have none, and DropDown then does nothing.
void TDBGridInplaceEdit::SetEditKind(TInplaceEditKindEh Kind)
{
    FEditKind = Kind;
    FActiveDropDown = nullptr;
    TColumnEh* column = CurrentColumn();
    switch (Kind) {
    case iekPickList:
        if (!FPickDropDown) {
            FPickDropDown = new TPopupListboxEh(this);
            FPickDropDown->SetVisible(false);
            FPickDropDown->SetParent(this);
            // The list shows the editor's own copy of the texts, because with a key list DropDown
            // may offer fewer entries than the column's pick list has.
            FPickDropDown->SetExtItems(FPickItems.get());
            FPickDropDown->OnMouseUp = TMouseEvent(this, &TDBGridInplaceEdit::PickListMouseUp);
            FPickDropDown->SetItemHeight(FPickDropDown->GetTextHeight());
            FPickDropDown->SetCtl3D(true);
        }
        // Set on every call, since one list serves all pick-list columns and each may have its own
        // images.
        FPickDropDown->SetImageList(column ? column->GetImageList() : nullptr);
        FActiveDropDown = FPickDropDown;
        break;
    case iekLookupList:
        if (column)
            TakeLookupDropDown(column->GetDataList());
        FActiveDropDown = column ? FLookupDropDown : nullptr;
        break;
    case iekDateCalendar:
        if (!FCalendarDropDown) {
            FCalendarDropDown = new TPopupMonthCalendarEh(this);
            FCalendarDropDown->SetVisible(false);
            FCalendarDropDown->SetParent(this);
        }
        FActiveDropDown = FCalendarDropDown;
        break;
    case iekDropDownButton:
        // The button drops the calculator for numeric fields only. For other fields there is no
        // built-in drop-down.
        if (column && dynamic_cast<TNumericField*>(column->GetField()))
            FActiveDropDown = GetDropDownCalculator();
        break;
    default:
        break;
    }
    // Sets the column's own read-only state. UpdateContents may change it afterwards when a cell's
    // parameters say otherwise, so the kind has to be set first.
    if (column)
        SetReadOnly(column->GetReadOnly());
    Invalidate();
}

TWinControl* TDBGridInplaceEdit::GetDropDownCalculator()
{
    if (!FCalculatorDropDown) {
        FCalculatorDropDown = new TPopupCalculatorEh(this);
        FCalculatorDropDown->SetVisible(false);
        FCalculatorDropDown->SetParent(this);
        if (HandleAllocated())
            FCalculatorDropDown->HandleNeeded();
    }
    return FCalculatorDropDown;
}

// ---- Contents --------------------------------------------------------------------------------

void TDBGridInplaceEdit::UpdateContents()
{
    // Loads the current cell: kind, font, parameters, wrapping, mask, then text. Without a
    // data-aware grid or a column the base editor does the loading.
    TCustomDBGridEh* grid = DBGrid();
    TColumnEh* column = CurrentColumn();
    if (!grid || !column) {
        TInplaceEdit::UpdateContents();
        return;
    }
    SetEditKind(ColumnEditKind(column));
    GetFont()->Assign(column->GetFont());
    TColCellParamsEh params;
    column->FillColCellParams(&params);
    params.Background = column->GetColor();
    params.Font->Assign(GetFont());
    params.State = TGridDrawState{gdFocused};
    params.Text = grid->GetEditText(grid->GetCol(), grid->GetRow());
    params.ReadOnly = !column->CanModify(false);
    // The grid's handler runs first and the column's second, on the same parameters, so the column
    // sees the grid's changes and has the last word.
    grid->GetCellParams(column, params.Font.get(), params.Background, params.State);
    column->GetColCellParams(true, &params);
    SetColor(params.Background);
    FCellImageIndex = params.ImageIndex;
    // A difference from the column's own answer means that a handler changed ReadOnly. The flag
    // records that the editor's state comes from this cell and not from the column.
    if (params.ReadOnly != !column->CanModify(false)) {
        FReadOnlyFromParams = true;
        SetReadOnly(params.ReadOnly);
    } else {
        FReadOnlyFromParams = false;
    }
    // Wrapping depends on a window style that CreateParams chooses, so a change needs a new
    // window. If none exists yet, remembering the flag is enough.
    const bool wrap = column->GetWordWrap() && grid->GetAllowWordWrap();
    if (wrap != FWrapLines) {
        FWrapLines = wrap;
        if (HandleAllocated())
            RecreateWnd();
    }
    // While this is set, UserChange ignores the text changes below. The local struct clears it on
    // every way out, exceptions included; left set, it would make real typing go unnoticed.
    FSettingText = true;
    struct TReset {
        bool& Flag;
        ~TReset() { Flag = false; }
    } reset{FSettingText};
    // The old text goes before the mask changes, so the new mask is never applied to the previous
    // cell's text.
    SetText("");
    SetEditMask(grid->GetEditMask(grid->GetCol(), grid->GetRow()));
    SetText(params.Text);
    SetMaxLength(grid->GetEditLimit());
    FColumnMRUList = column->GetMRUList();
}

// The way for code to put text into the editor: without the flag, a text set while a typed
// character is handled would count as the user's own change and could open the recent texts.
void TDBGridInplaceEdit::SetEditorText(const String& Text)
{
    FSettingText = true;
    struct TReset {
        bool& Flag;
        ~TReset() { Flag = false; }
    } reset{FSettingText};
    SetText(Text);
}

void TDBGridInplaceEdit::CreateParams(TCreateParams& Params)
{
    TInplaceEdit::CreateParams(Params);
    // Without automatic horizontal scrolling a multi-line edit control wraps its lines at the
    // right edge.
    if (FWrapLines)
        Params.Style &= ~static_cast<DWORD>(ES_AUTOHSCROLL);
    TCustomDBGridEh* grid = DBGrid();
    if (!FButtonControls.empty())
        return; // the strip is laid out already
    FButtonStripWidth = grid && grid->GetFlat() ? static_cast<Integer>(FlatButtonWidth) + 1
                                                : GetSystemMetrics(SM_CXVSCROLL);
}

// ---- Text rectangle --------------------------------------------------------------------------

void TDBGridInplaceEdit::CalcEditRect(TRect& ARect)
{
    // Starts from the client area and takes off the button strip, the image and the tree area,
    // each on the side the reading direction asks for. With width 100, strip 17 and a 16-pixel
    // image, a left-to-right cell starts as 2 to 98 and ends as 23 to 81. Mouse, cursor and
    // painting code use this same rectangle, so a change here moves them all.
    TCustomDBGridEh* grid = DBGrid();
    const bool flat = grid && grid->GetFlat();
    ARect = flat ? Rect(2, 1, GetWidth() - 2, GetHeight() - 1)
                 : Rect(2, 2, GetWidth() - 2, GetHeight());
    if (HandleAllocated()) {
        HDC dc = GetDC(GetHandle());
        // The font has to be selected into the context for the metrics to be its own, and the old
        // one put back before the context is released.
        HGDIOBJ old = SelectObject(dc, GetFont()->GetHandle());
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        SelectObject(dc, old);
        ReleaseDC(GetHandle(), dc);
        // Lends one pixel at the bottom to a font that does not fit. Only the flat rectangle can
        // gain from it, since the other already reaches the full height.
        if (ARect.Height() < tm.tmHeight && ARect.Bottom < GetHeight())
            ++ARect.Bottom;
    }
    TColumnEh* column = CurrentColumn();
    const bool rtl = column && column->UseRightToLeftAlignment();
    if (FButtonStripWidth > 0) {
        if (rtl)
            ARect.Left += FButtonStripWidth;
        else
            ARect.Right -= FButtonStripWidth;
    }
    if (column && column->GetImageList() && column->GetShowImageAndText()) {
        const Integer room = column->GetImageList()->GetWidth() + 5;
        if (rtl)
            ARect.Right -= room;
        else
            ARect.Left += room;
    }
    // The tree is drawn in the first visible column only, so no other column gives up room for it.
    if (grid && grid->MemTableSupport() && column && grid->GetVisibleColumns().GetCount() > 0 &&
        grid->GetVisibleColumns()[0] == column) {
        const Integer room = grid->GetCellTreeElmentsAreaWidth();
        if (room > 0) {
            if (rtl)
                ARect.Right -= room + 1;
            else
                ARect.Left += room + 1;
        }
    }
}

void TDBGridInplaceEdit::BoundsChanged()
{
    if (HandleAllocated()) {
        TMsg pending{};
        while (PeekMessage(&pending, GetHandle(), 0x0466, 0x0466, PM_REMOVE)) {
        }
    }
    // The strip is brought up to date before the rectangle is computed, because CalcEditRect
    // subtracts its width.
    UpdateEditButtonControlList();
    UpdateEditButtonControlsState();
    TRect r;
    CalcEditRect(r);
    if (HandleAllocated()) {
        // EM_SETRECTNP sets the text rectangle without a repaint. The caret may lie outside the
        // new rectangle, so it is scrolled into view next.
        SendMessage(GetHandle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
        SendMessage(GetHandle(), EM_SCROLLCARET, 0, 0);
    }
}

// ---- Drop-downs ------------------------------------------------------------------------------

void TDBGridInplaceEdit::DropDown()
{
    // Fills the active drop-down from the current text, places it against the editor, shows it
    // without activating it, then sets the state flags. Nothing happens if one is already open or
    // the kind has none.
    if (FDropDownShown || !FActiveDropDown)
        return;
    TColumnEh* column = CurrentColumn();
    if (!column)
        return;
    if (FActiveDropDown == FLookupDropDown) {
        // A lookup column without a dataset has nothing to list, so the drop-down stays closed.
        if (!column->UsedLookupDataSet())
            return;
        DropDownLookupList(column);
    } else {
        FActiveDropDown->SetWidth(GetWidth());
    }
    // The lookup list was filled above. The empty branch only keeps it out of the cases that
    // follow.
    if (FActiveDropDown == FLookupDropDown) {
    } else if (FActiveDropDown == FCalendarDropDown) {
        FCalendarDropDown->SetColor(GetColor());
        FCalendarDropDown->GetFont()->Assign(GetFont());
        // The start date is today for an empty text, else the date typed. If the text is no date,
        // the field's value is used, and a Null or zero value falls back to today. So "abc" over a
        // Null field opens on today.
        TDateTime date = Date();
        const String text = GetText();
        if (!text.empty() && !TryStrToDate(text, date)) {
            TField* field = column->GetField();
            try {
                date = field && !field->GetIsNull() ? field->GetAsDateTime() : 0;
            } catch (const EDatabaseValueError&) {
                date = 0; // a stored text that is no date: the calendar starts today
            }
            if (date == 0)
                date = Date();
        }
        FCalendarDropDown->SetDate(DateOf(date));
    } else if (FActiveDropDown == FCalculatorDropDown) {
        IPopupCalculatorEh* popup = FCalculatorDropDown;
        const String text = GetText();
        // No text, or none a double holds (1e309), opens it cleared, as the
        // number edit opens it on a Null: the calculator takes no Null.
        Double number = 0;
        if (!TryStrToFloat(text, number))
            number = 0;
        popup->SetValue(Variant(number));
        TCustomDBGridEh* grid = DBGrid();
        popup->SetFlat(grid && grid->GetFlat());
        // Windows counts the calls that hide a caret, so this one must be matched by the ShowCaret
        // in CloseUp.
        if (HandleAllocated())
            HideCaret(GetHandle());
        SetSelLength(0);
    } else if (FActiveDropDown == FPickDropDown) {
        FPickDropDown->SetColor(GetColor());
        FPickDropDown->TControl::SetFont(GetFont());
        TStrings* picks = column->GetPickList();
        TStrings* keys = column->GetKeyList();
        FPickItems->Clear();
        // With a key list only entries that have a key are offered: 3 keys and 5 texts give 3
        // rows. CloseUp can then use the chosen index in the key list without running past its
        // end.
        const Integer count = keys->GetCount() > 0 ? std::min(keys->GetCount(), picks->GetCount())
                                                   : picks->GetCount();
        for (Integer i = 0; i < count; ++i)
            FPickItems->Add(picks->GetStrings(i));
        FPickDropDown->SetExtItems(FPickItems.get());
        FPickDropDown->SetCount(count);
        FPickDropDown->SetItemHeight(FPickDropDown->GetTextHeight());
        // Shows no more rows than there are entries, but at least one: 3 entries with DropDownRows
        // 7 give 3 rows, and an empty list gives 1.
        FPickDropDown->SetRowCount(std::max(1, std::min(count, column->GetDropDownRows())));
        TField* field = column->GetField();
        Integer selected = -1;
        if (!field || !field->GetIsNull())
            selected = keys->GetCount() > 0 ? picks->IndexOf(GetText())
                                            : FPickItems->IndexOf(GetText());
        // The search through the full pick list can hit an entry that has no key, such as index 4
        // when only 3 are offered. That counts as no selection.
        FPickDropDown->SetItemIndex(selected < count ? selected : -1);
        Integer widest = 0;
        FPaintCanvas->GetFont()->Assign(GetFont());
        if (HandleAllocated())
            for (Integer i = 0; i < count; ++i)
                widest = std::max(widest, FPaintCanvas->TextWidth(FPickItems->GetStrings(i)));
        const Integer frame = FPickDropDown->GetWidth() - FPickDropDown->GetClientWidth();
        // Wide enough for the longest text. With a client width of 98, a frame of 2 and a longest
        // text of 130, the list becomes 130 + 4 + 2 = 136 pixels wide.
        FPickDropDown->SetWidth(std::max(FPickDropDown->GetClientWidth(), widest) + 4 + frame);
    }
    // The recent texts and the drop-down never stay open together, as both answer to the same
    // keys.
    if (FColumnMRUList && FColumnMRUList->GetDroppedDown())
        MRUDropDownClose(false);
    const TPoint p = AlignDropDownWindow(
        this, FActiveDropDown, GetBiDiMode() == bdRightToLeft ? daRight : daLeft);
    // SWP_NOACTIVATE leaves the focus in the editor. Keys therefore keep arriving here, and
    // RouteDropDownKey passes on those meant for the list.
    SetWindowPos(FActiveDropDown->GetHandle(), HWND_TOP, p.X, p.Y, 0, 0,
                 SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    FActiveDropDown->SetVisible(true);
    if (FActiveDropDown == FPickDropDown) {
        FPickDropDown->GetSizeGrip()->SetVisible(column->GetDropDownSizing());
        FPickDropDown->SetSizeGripResized(false);
    } else if (FActiveDropDown == FLookupDropDown) {
        FLookupDropDown->GetSizeGrip()->SetVisible(column->GetDropDownSizing());
        FLookupDropDown->SetRowCount(FLookupDropDown->GetRowCount());
        // Shown, the list holds a page: found again, its record comes with one.
        FLookupDropDown->LocateKey();
        FLookupDropDown->SetUserResized(false);
    }
    FPickChosen = -1;
    FDropDownShown = true;
    Invalidate();
    // Entry 0 of the strip is the main button. It stays pressed while the drop-down is open, and
    // CloseUp releases it.
    if (!FButtonControls.empty())
        FButtonControls[0].EditButtonControl->SetAlwaysDown(true);
    FIsDroppedDown = true;
}

void TDBGridInplaceEdit::CloseUp(bool Accept)
{
    // The focus is taken back before the drop-down is hidden; otherwise Windows would have to find
    // a new place for it once its window is gone.
    if (FActiveDropDown && FActiveDropDown->HandleAllocated()) {
        const HWND focus = ::GetFocus();
        if (focus && (focus == FActiveDropDown->GetHandle() ||
                      IsChild(FActiveDropDown->GetHandle(), focus)))
            SetFocus();
    }
    if (!FDropDownShown)
        return;
    if (!FButtonControls.empty())
        FButtonControls[0].EditButtonControl->SetAlwaysDown(false);
    if (FCloseUpLocked)
        return;
    // Ends a mouse drag still running, for example in the list, so that no window keeps the
    // capture after the list is hidden.
    if (HWND capture = GetCapture())
        SendMessage(capture, WM_CANCELMODE, 0, 0);
    TColumnEh* column = CurrentColumn();
    TCustomDBGridEh* grid = DBGrid();
    Variant chosen = Null();
    bool haveChoice = false;
    if (FActiveDropDown == FPickDropDown && column) {
        const Integer index = FPickDropDown->GetItemIndex();
        if (index >= 0) {
            TStrings* keys = column->GetKeyList();
            chosen = keys->GetCount() > 0 ? Variant(keys->GetStrings(index))
                                          : Variant(FPickItems->GetStrings(index));
            haveChoice = true;
        }
        // A size the user dragged is kept in the column, even when the choice is cancelled. Rows
        // come from whole items: 100 pixels at 16 each give 6. The lower bound of 1 prevents a
        // division by zero.
        if (FPickDropDown->GetSizeGripResized()) {
            const Integer itemHeight = std::max<Integer>(1, FPickDropDown->GetItemHeight());
            column->SetDropDownRows(FPickDropDown->GetClientHeight() / itemHeight);
            column->SetDropDownWidth(FPickDropDown->GetWidth());
        }
    } else if (FActiveDropDown == FLookupDropDown && column) {
        chosen = FLookupDropDown->GetKeyValue();
        haveChoice = true;
        if (FLookupDropDown->GetUserResized()) {
            column->SetDropDownRows(FLookupDropDown->GetRowCount());
            column->SetDropDownWidth(FLookupDropDown->GetWidth());
        }
        if (FDropDownColumnsMoved)
            column->GetDropDownSpecRow()->SetCellsText(
                FLookupDropDown->GetSpecRow()->GetCellsText());
    }
    SetWindowPos(FActiveDropDown->GetHandle(), nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    FActiveDropDown->SetVisible(false);
    // The state is closed before any value is written below, so code triggered by those writes
    // sees no open drop-down and does not close it a second time.
    FIsDroppedDown = false;
    FDropDownShown = false;
    if (FActiveDropDown == FLookupDropDown) {
        // The list belongs to the column and outlives this use. Unhooking the event and the data
        // source keeps it from calling this editor or following the lookup dataset while closed.
        FLookupDropDown->OnColumnMoved = TMovedEvent();
        FLookupDropDown->SetAutoFitColWidths(false);
        FLookupDropDown->SetListSource(nullptr);
        if (FListDataSource)
            FListDataSource->SetDataSet(nullptr);
    }
    Invalidate();
    if (HandleAllocated() && FActiveDropDown == FCalculatorDropDown)
        ShowCaret(GetHandle());
    if (!grid || !column)
        return;
    // Lookup columns take their own path for a cancel as well, since their key and text must
    // change together.
    if (FActiveDropDown == FLookupDropDown) {
        CloseUpLookupList(column, Accept);
        return;
    }
    if (Accept) {
        if (FActiveDropDown == FCalendarDropDown) {
            // A calendar choice goes through the column as text and date value together. The
            // editor then reads the text back from the grid, so it shows the grid's wording and
            // not that of DateToStr.
            if (column->CanModify(true) && grid->CanEditModifyText()) {
                grid->GetDataLink()->Edit();
                // The time part is cut off, so the value passed on is the chosen day at 0:00, even
                // if the field held 14:30.
                const TDateTime date = DateOf(FCalendarDropDown->GetDate());
                column->UpdateDataValues(DateToStr(date), VarFromDateTime(date), false);
                SetEditorText(grid->GetEditText(grid->GetCol(), grid->GetRow()));
                SelectAll();
            }
        } else if (FActiveDropDown == FCalculatorDropDown) {
            const Variant value = static_cast<IPopupCalculatorEh*>(FCalculatorDropDown)->GetValue();
            if (column->CanModify(true) && grid->CanEditModifyText() && IsNumberVariant(value)) {
                const String text = FloatToStr(static_cast<Double>(value));
                SetEditorText(text);
                grid->SetEditTextValue(text);
                SelectAll();
            }
        } else if (FActiveDropDown == FPickDropDown) {
            if (haveChoice && grid->CanEditModifyText()) {
                // With a key list, the chosen value is the key, but the editor and the pending
                // text need the wording the user picked, so that is read from the list again.
                const String text = column->GetKeyList()->GetCount() > 0
                                        ? FPickItems->GetStrings(FPickDropDown->GetItemIndex())
                                        : VarToStr(chosen);
                SetEditorText(text);
                grid->SetEditTextValue(text);
                SelectAll();
            }
            // SetEditorText keeps UserChange quiet, and UserChange is what normally refreshes the
            // image, so it has to be done by hand here.
            UpdateImageIndex();
        }
    } else if (FActiveDropDown == FPickDropDown) {
        // Moving through the open pick list has already written its entries into the editor
        // (RouteDropDownKey), so a cancel must bring back the text the grid holds.
        SetEditorText(grid->GetEditText());
    }
}

// The column's lookup list set up over the lookup dataset, sized and keyed
// by the pending key value.
void TDBGridInplaceEdit::DropDownLookupList(TColumnEh* Column)
{
    TDataSet* lookup = Column->UsedLookupDataSet();
    TField* field = Column->GetField();
    TCustomDBGridEh* grid = DBGrid();
    TPopupDataGridEh* list = FLookupDropDown;
    list->HandleNeeded(); // its columns are fitted in its window
    list->SetColor(GetColor());
    list->GetFont()->Assign(GetFont());
    list->SetSpecRow(Column->GetDropDownSpecRow());
    Integer rows = Column->GetDropDownRows();
    // Only a sequenced dataset is asked for its record count. Three records with DropDownRows 7
    // give 3 rows; a count of 0 leaves the 7 as they are.
    if (lookup->IsSequenced()) {
        const Integer count = lookup->GetRecordCount();
        if (count > 0 && count < rows)
            rows = count;
    }
    list->SetRowCount(rows);
    list->SetShowTitles(Column->GetDropDownShowTitles());
    if (!FListDataSource)
        FListDataSource = new TDataSource(this);
    FListDataSource->SetDataSet(lookup);
    // The key and display fields are named before the source is attached, so the list builds its
    // columns once, from the right fields.
    list->SetKeyFieldName(field ? field->GetLookupKeyFields() : String());
    list->SetListFieldIndex(0);
    list->SetListFieldName(Column->GetLookupDisplayFields());
    list->SetAutoFitColWidths(false);
    list->SetUseMultiTitle(Column->GetDropDownBox()->GetUseMultiTitle());
    list->SetListSource(FListDataSource);
    list->FitWidth(Column->GetDropDownWidth(), GetWidth());
    // Comes after the source, as the key is looked up in its records. It is the pending key, so a
    // value typed but not yet stored is the one selected.
    list->SetKeyValue(grid ? grid->GetEditKeyValue() : Variant(Null()));
    FDropDownColumnsMoved = false;
    // Hooked up only now, so that building and fitting the columns does not pass for the user
    // moving them.
    list->OnColumnMoved = TMovedEvent(this, &TDBGridInplaceEdit::LookupColumnMoved);
    // Automatic fitting was off while FitWidth worked out the width; the column's own setting
    // takes effect last.
    list->SetAutoFitColWidths(Column->GetDropDownBox()->GetAutoFitColWidths());
}

// The chosen key goes into the pending values when the key fields can
// take it; a cancel brings back the text the grid holds.
void TDBGridInplaceEdit::CloseUpLookupList(TColumnEh* Column, bool Accept)
{
    TCustomDBGridEh* grid = DBGrid();
    if (!Accept) {
        SetEditorText(grid->GetEditText());
        return;
    }
    TField* field = Column->GetField();
    TDataSet* lookup = Column->UsedLookupDataSet();
    // Where the column has a not-in-list handler, a text the lookup does not contain is left in
    // the editor as typed, and the selected record does not replace it.
    if (Column->OnNotInList && field && lookup &&
        !lookup->Locate(field->GetLookupResultField(), Variant(GetText()),
                        TLocateOptions{loCaseInsensitive}))
        return;
    const String text = FLookupDropDown->GetKeyDisplayText();
    if (LookupFieldsWritable(Column) && grid->CanEditModifyText() && Column->CanModify(true)) {
        try {
            TGridDataLinkEh* link = grid->GetDataLink();
            link->Edit();
            // Edit may fail to bring the link into editing, so this is tested before the pending
            // key and text are touched.
            if (link->GetEditing()) {
                link->Modified();
                grid->SetEditKeyValue(FLookupDropDown->GetKeyValue());
                grid->SetEditTextValue(text);
            }
        } catch (...) {
            // Takes the refused choice out of the editor by falling back to the field's text, then
            // lets the error travel on.
            SetEditorText((field ? field->GetText() : String()) + " ");
            throw;
        }
    }
    SetEditorText(text);
    SelectAll();
}

void TDBGridInplaceEdit::PickListMouseUp(TObject*, TMouseButton Button, TShiftState, Integer X,
                                         Integer Y)
{
    if (Button != mbLeft || !FPickDropDown)
        return;
    // Releasing the button over the list accepts the entry; releasing it outside, after dragging
    // off the list, cancels.
    const TRect client = FPickDropDown->GetClientRect();
    CloseUp(PtInRect(&client, TPoint{X, Y}));
}

// ---- Stepping and completion -----------------------------------------------------------------

void TDBGridInplaceEdit::StepValue(bool Down)
{
    TColumnEh* column = CurrentColumn();
    TCustomDBGridEh* grid = DBGrid();
    if (!column || !grid || !column->CanModify(true))
        return;
    // Typed text not yet in the grid is stored first, so the step starts from it: with 5 in the
    // cell and 12 typed, one step up by 1 aims at 13, not 6.
    if (grid->GetEditText(grid->GetCol(), grid->GetRow()) != GetText()) {
        grid->SetEditText(grid->GetCol(), grid->GetRow(), GetText());
        grid->UpdateData();
    }
    Extended step = Down ? -column->GetIncrement() : column->GetIncrement();
    // In a list, down means the next entry, so the sign turns round. With an Increment of 1, down
    // passes -1 for a common column and +1 for the others.
    if (column->GetColumnType() != ctCommon)
        step = -step;
    column->SetNextFieldValue(step);
}

// Asks only about the key fields behind the lookup. Callers test the column and grid permissions
// themselves, and a lookup field without key fields counts as not writable.
bool TDBGridInplaceEdit::LookupFieldsWritable(TColumnEh* Column)
{
    TField* field = Column->GetField();
    if (!field || field->GetFieldKind() != fkLookup || !field->GetDataSet())
        return false;
    std::vector<TField*> keys;
    field->GetDataSet()->GetFieldList(keys, field->GetKeyFields());
    return !keys.empty() && FieldsCanModify(keys);
}

// Completes typed characters from the column's list. Emptying Chars tells KeyPress that the input
// is used up; leaving it filled sends it on to the edit control.
void TDBGridInplaceEdit::ProcessSearchStr(String& Chars)
{
    // Control characters other than Backspace are no text to search for and go on unchanged.
    if (Chars.size() == 1 && static_cast<unsigned char>(Chars[0]) < 32 && Chars[0] != '\b')
        return;
    TColumnEh* column = CurrentColumn();
    TCustomDBGridEh* grid = DBGrid();
    if (!column || !grid)
        return;
    TField* field = column->GetField();
    auto prefix = [&] {
        // Takes the text before the selection plus the new characters and ignores the rest. After
        // "Lon" was completed to "London" with "don" selected, typing "g" searches for "Long".
        return GetText().substr(0, SelectionBytes().first) + Chars;
    };
    TGridDataLinkEh* link = grid->GetDataLink();
    auto editing = [&] {
        link->Edit();
        if (!link->GetEditing())
            return false;
        link->Modified();
        return true;
    };
    TDataSet* lookup = column->UsedLookupDataSet();
    if (FEditKind == iekLookupList && field && lookup && grid->CanEditModifyText() &&
        grid->AllowedOperationUpdate()) {
        // The removal itself is done in KeyDown, which knows the selection and the key. The
        // character that follows the key press is dropped here, so nothing is erased twice.
        if (Chars == "\b") {
            Chars.clear();
            return;
        }
        const String typed = prefix();
        const String resultField = field->GetLookupResultField();
        if (lookup->Locate(resultField, Variant(typed),
                           TLocateOptions{loCaseInsensitive, loPartialKey})) {
            // The text comes from the record found, which also corrects the case: typing "lon"
            // shows "London" with "don" selected, ready to be typed over.
            const String text = lookup->FieldByName(resultField)->GetText();
            const Variant keys = lookup->GetFieldValues(field->GetLookupKeyFields());
            if (editing()) {
                SetEditorText(text);
                SelectRestAfter(text, typed.size());
                grid->SetEditKeyValue(keys);
                grid->SetEditTextValue(text);
                LookupDropDownFollows(keys);
            }
        } else if (column->OnNotInList && editing()) {
            // Free text is kept where a not-in-list handler exists. The key becomes Null so that
            // the old one does not stay behind a text it does not belong to.
            SetEditorText(typed);
            SetCaretAfter(typed, typed.size());
            grid->SetEditKeyValue(Null());
            grid->SetEditTextValue(typed);
            LookupDropDownFollows(Null());
        }
        // Used up whether found or not: without a match and a handler the character is refused, as
        // a lookup column can hold only listed values.
        Chars.clear();
        return;
    }
    const bool keyPick = column->GetColumnType() == ctKeyPickList;
    if ((keyPick || FEditKind == iekPickList) && grid->CanEditModifyText()) {
        if (keyPick && Chars == "\b") {
            Chars.clear();
            return;
        }
        const String typed = prefix();
        TStrings* picks = column->GetPickList();
        Integer found = -1;
        // Stops at the first match, so among entries with the same beginning the order of the pick
        // list decides.
        for (Integer i = 0; i < picks->GetCount() && found < 0; ++i)
            if (StartsWithText(picks->GetStrings(i), typed))
                found = i;
        if (found >= 0) {
            // Cleared on a match because the whole text is written below; the edit control would
            // otherwise insert the character once more.
            Chars.clear();
            const String text = picks->GetStrings(found);
            link->Edit();
            if (link->GetEditing())
                link->Modified();
            SetEditorText(text);
            SelectRestAfter(text, typed.size());
            grid->SetEditTextValue(text);
            if (FPickDropDown)
                FPickDropDown->SetItemIndex(found);
        } else if (column->OnNotInList && keyPick && editing()) {
            SetEditorText(typed);
            SetCaretAfter(typed, typed.size());
            grid->SetEditKeyValue(Null());
            grid->SetEditTextValue(typed);
            if (FPickDropDown)
                FPickDropDown->SetItemIndex(-1);
        }
        // A column with keys refuses what it cannot match. In a plain pick list the character is
        // left in place and typed as free text.
        if (keyPick)
            Chars.clear();
    }
}

// Brings the pending text, and for a lookup also the key, in line with the editor after an erase.
// The whole text must match here, unlike during typing: "Lon" does not find "London", so the key
// becomes Null.
void TDBGridInplaceEdit::SyncPendingValue()
{
    TColumnEh* column = CurrentColumn();
    TCustomDBGridEh* grid = DBGrid();
    if (!column || !grid || !column->CanModify(true))
        return;
    grid->SetEditTextValue(GetText());
    if (FEditKind != iekLookupList)
        return;
    TField* field = column->GetField();
    TDataSet* lookup = column->UsedLookupDataSet();
    Variant keys = Null();
    if (field && lookup &&
        lookup->Locate(field->GetLookupResultField(), Variant(GetText()),
                       TLocateOptions{loCaseInsensitive}))
        keys = lookup->GetFieldValues(field->GetLookupKeyFields());
    grid->SetEditKeyValue(keys);
    LookupDropDownFollows(keys);
}

// Edit controls count in UTF-16 units, the strings here in UTF-8 bytes. With the caret behind the
// first letter of "é1" the unit position is 1 but the byte position 2. Returned are the start and
// the length of the selection.
std::pair<std::size_t, std::size_t> TDBGridInplaceEdit::SelectionBytes()
{
    const String text = GetText();
    const Integer start = std::max(0, GetSelStart());
    const auto from = static_cast<std::size_t>(Utf16UnitsToBytes(text, start));
    const auto to = static_cast<std::size_t>(
        Utf16UnitsToBytes(text, start + std::max(0, GetSelLength())));
    return {from, to - from};
}

void TDBGridInplaceEdit::SetCaretAfter(const String& Text, std::size_t Bytes)
{
    SetSelStart(Utf16Length(Text.substr(0, Bytes)));
}

// Selects what was completed, so that the next key replaces it. For "Ångström" after typing "Ån",
// 3 bytes are 2 units, and the remaining 6 are selected.
void TDBGridInplaceEdit::SelectRestAfter(const String& Text, std::size_t Bytes)
{
    const Integer at = Utf16Length(Text.substr(0, Bytes));
    SetSelStart(at);
    SetSelLength(Utf16Length(Text) - at);
}

String TDBGridInplaceEdit::TextWithoutSelection()
{
    const String text = GetText();
    const auto [start, length] = SelectionBytes();
    return text.substr(0, start) + text.substr(start + length);
}

// ---- Keys ------------------------------------------------------------------------------------

void TDBGridInplaceEdit::KeyPress(Char& Key)
{
    // Gathers a whole character, offers it to ProcessSearchStr, and passes on to the edit control
    // only what was not used there.
    FTypedChars = String(1, Key);
    bool trailQueued = false;
    if ((static_cast<unsigned char>(Key) & 0xC0) == 0xC0 && HandleAllocated()) {
        // The trail bytes of a UTF-8 character arrive as queued WM_CHARs.
        const unsigned char lead = static_cast<unsigned char>(Key);
        // The lead byte tells how many bytes follow. The euro sign, E2 82 AC, begins with E2 and
        // so has 2.
        const Integer trail = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
        TMsg next{};
        for (Integer i = 0; i < trail; ++i) {
            // Stops at anything that is no trail byte, so a broken sequence does not swallow the
            // next character typed.
            if (!PeekMessage(&next, GetHandle(), WM_CHAR, WM_CHAR, PM_NOREMOVE) ||
                (next.wParam & 0xC0) != 0x80)
                break;
            // Peeked one at a time: take it out to see the one behind it,
            // and put it back in order below when the key goes on.
            PeekMessage(&next, GetHandle(), WM_CHAR, WM_CHAR, PM_REMOVE);
            FTypedChars += static_cast<char>(next.wParam);
            trailQueued = true;
        }
    }
    // The length is noted before the search, because the search may empty the string.
    const std::size_t typed = FTypedChars.size();
    ProcessSearchStr(FTypedChars);
    // An empty string means the character was used, so the key is cancelled and the trail bytes,
    // already taken from the queue, stay out.
    if (FTypedChars.empty()) {
        Key = '\0';
    } else if (trailQueued) {
        // Not taken: the trail bytes go back behind the lead byte.
        for (std::size_t i = 1; i < typed; ++i)
            PostMessage(GetHandle(), WM_CHAR, static_cast<unsigned char>(FTypedChars[i]), 0);
    }
    // Ctrl+Enter yields a line feed, which has no place in an editor that does not wrap.
    if (Key == '\n' && !FWrapLines) {
        Key = '\0';
    }
    if (Key != '\0')
        TInplaceEdit::KeyPress(Key);
    // DefaultHandler opens the recent texts only for a text that is not empty, so Backspace in an
    // empty editor is covered here.
    if (Key == '\b' && GetText().empty() && FColumnMRUList && FColumnMRUList->GetActive() &&
        GetVisible() && !FDropDownShown)
        MRUDropDownOpen();
}

void TDBGridInplaceEdit::KeyDown(Word& Key, TShiftState Shift)
{
    TCustomDBGridEh* grid = DBGrid();
    TColumnEh* column = CurrentColumn();
    if (!grid) {
        TInplaceEdit::KeyDown(Key, Shift);
        return;
    }
    const TShortCut shortCut = ShortCut(Key, Shift);
    const TColumnEhType type = column ? column->GetColumnType() : ctCommon;
    // Ctrl+Enter presses the column's button. The character the key has already queued is removed,
    // or it would be typed into the cell afterwards.
    if ((FEditKind == iekEllipsis || FEditKind == iekDropDownButton) && Key == VK_RETURN &&
        Shift == TShiftState{ssCtrl}) {
        TMsg queued{};
        if (HandleAllocated())
            PeekMessage(&queued, GetHandle(), WM_CHAR, WM_CHAR, PM_REMOVE);
        grid->EditButtonClick();
        Key = 0;
        return;
    }
    // In these columns the text stands for a key, so erasing cannot be left to the edit control:
    // text and key would drift apart.
    if (column && (type == ctLookupField || type == ctKeyPickList) && Shift.Empty() &&
        (Key == VK_DELETE || Key == VK_BACK) && column->CanModify(false)) {
        // The selection length is in UTF-16 units, so it is compared with the length counted the
        // same way and not with the byte size.
        const bool all = GetSelStart() == 0 && GetSelLength() == Utf16Length(GetText());
        // Delete over the whole text clears the value. A lookup needs its key set to Null together
        // with the text, and an open list is told to follow.
        if (Key == VK_DELETE && all && column->CanModify(true)) {
            if (FEditKind == iekLookupList && LookupFieldsWritable(column)) {
                grid->GetDataLink()->Edit();
                grid->GetDataLink()->Modified();
                grid->SetEditKeyValue(Null());
                grid->SetEditTextValue(String());
                SetEditorText(String());
                LookupDropDownFollows(Null());
            } else if (type == ctKeyPickList) {
                SetEditorText(String());
                grid->SetEditTextValue(String());
            }
            Key = 0;
            return;
        }
        // Without a not-in-list handler the text must remain a listed one, so part of it cannot be
        // deleted.
        if (!column->OnNotInList) {
            if (Key == VK_DELETE) {
                Key = 0;
                return;
            }
            Key = VK_LEFT; // Backspace walks left where free text cannot be typed
        } else if (column->CanModify(true)) {
            const std::size_t start = SelectionBytes().first;
            String text = TextWithoutSelection();
            Integer at = static_cast<Integer>(start);
            if (Key == VK_BACK && GetSelLength() == 0 && at > 0) {
                // Removes the whole character before the caret. In "né" with the caret at byte 3,
                // the last character starts at index 2 counted from 1, so from is 1 and two bytes
                // go, leaving "n".
                const Integer from = CharStartIndex(text, at) - 1;
                text.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(at - from));
                at = from;
            }
            SetEditorText(text);
            SetCaretAfter(text, static_cast<std::size_t>(at));
            // The remaining text may match another record or none, so the pending key has to be
            // looked up again.
            SyncPendingValue();
            Key = 0;
            return;
        }
    }
    if ((Key == VK_UP || Key == VK_DOWN) && FWrapLines) {
        // In a wrapped text these keys move between lines. Returning with the key still set leaves
        // it to the edit control and keeps it from the base editor.
        if (!grid->GetOptions().Contains(dgAlwaysShowEditor))
            return;
    }
    // Enter moves on like Tab through the grid, except while the recent texts are open.
    if (Key == VK_RETURN && grid->GetOptionsEh().Contains(dghEnterAsTab) &&
        !(FColumnMRUList && FColumnMRUList->GetDroppedDown())) {
        grid->KeyDown(Key, Shift);
        Key = 0;
        return;
    }
    if (shortCut == DBGridEhSetValueFromPrevRecordKey) {
        grid->KeyDown(Key, Shift);
        // The grid has dealt with the key. Zeroing it stops the edit control from acting on it
        // too.
        Key = 0;
        return;
    }
    if (shortCut == DBGridEhInplaceSearchKey && grid->GetOptionsEh().Contains(dghIncSearch)) {
        // When both shortcuts are the same key, the first press starts the search in the grid and
        // the next one, with the search running, opens the find dialog.
        if (grid->GetInplaceSearching() && grid->GetOptionsEh().Contains(dghDialogFind) &&
            DBGridEhFindDialogKey == DBGridEhInplaceSearchKey) {
            grid->StopInplaceSearch();
            grid->ExecuteFindDialog(GetSelText(), String(), grid->IsFindDialogShowAsModal());
        } else {
            grid->StartInplaceSearch(String(), -1, ltdAllEh);
        }
        Key = 0;
        return;
    }
    if (shortCut == DBGridEhFindDialogKey && grid->GetOptionsEh().Contains(dghDialogFind)) {
        grid->ExecuteFindDialog(GetSelText(), String(), grid->IsFindDialogShowAsModal());
        Key = 0;
        return;
    }
    if (column && FEditKind == iekLookupList) {
        TSpecRowEh* row = column->GetDropDownSpecRow();
        // The special row's shortcut puts in its first cell's text and its value as the key,
        // without the list being opened.
        if (row->GetVisible() && row->GetShortCut() == shortCut && column->CanModify(false)) {
            if (column->CanModify(true)) {
                SetEditorText(row->GetCellText(0));
                grid->SetEditTextValue(row->GetCellText(0));
                grid->SetEditKeyValue(row->GetValue());
                LookupDropDownFollows(row->GetValue());
                SelectAll();
            }
            Key = 0;
            return;
        }
    }
    if (TEditButtonEh* button = FindEditButtonByShortCut(shortCut)) {
        // Control 0 is the main button, so the column's extra button with index 0 is control 1.
        const Integer index = button->GetIndex() + 1;
        if (index < static_cast<Integer>(FButtonControls.size())) {
            TEditButtonControlEh* control = FButtonControls[index].EditButtonControl;
            bool repeat = false;
            control->EditButtonDown(true, repeat);
            control->Click();
        }
        // Taken even when the strip has no such control yet, so the shortcut is never typed as
        // text.
        Key = 0;
        return;
    }
    TInplaceEdit::KeyDown(Key, Shift);
}

void TDBGridInplaceEdit::KeyUp(Word& Key, TShiftState Shift)
{
    TInplaceEdit::KeyUp(Key, Shift);
}

// Drop-down keys of the kinds that drop something down.
bool TDBGridInplaceEdit::RouteDropDownKey(TMessage& Message)
{
    // Returns true when the message is used up, and WndProc then stops, so KeyDown and KeyPress do
    // not see it. Kinds without a drop-down of their own leave at once.
    TColumnEh* column = CurrentColumn();
    // The null test is needed: without a calculator and without an active drop-down both pointers
    // are null and would compare equal.
    const bool calculator = FActiveDropDown && FActiveDropDown == FCalculatorDropDown;
    if (!(FEditKind == iekPickList || FEditKind == iekLookupList ||
          FEditKind == iekDateCalendar || calculator))
        return false;
    const auto key = static_cast<Word>(Message.WParam);
    const TShiftState shift = KeyDataToShiftState(static_cast<LongInt>(Message.LParam));
    const bool keyMessage = Message.Msg == WM_KEYDOWN || Message.Msg == WM_SYSKEYDOWN;
    if (keyMessage) {
        // Enter accepts and Escape cancels. The calculator is left out because it wants both keys
        // itself; they are sent to it further down.
        if ((key == VK_RETURN || key == VK_ESCAPE) && FDropDownShown &&
            !shift.Contains(ssAlt) && !calculator) {
            TMsg typed{};
            // The key press has already queued its character. It is taken out so that it does not
            // reach the editor after the list has closed.
            if (HandleAllocated())
                PeekMessage(&typed, GetHandle(), WM_CHAR, WM_CHAR, PM_REMOVE);
            CloseUp(key == VK_RETURN);
            return true;
        }
        if (key == VK_RETURN && shift == TShiftState{ssCtrl} && !FDropDownShown) {
            TMsg typed{};
            if (HandleAllocated())
                PeekMessage(&typed, GetHandle(), WM_CHAR, WM_CHAR, PM_REMOVE);
            DropDown();
            return true;
        }
        // Alt with an up or down arrow opens and closes in turn, and closing this way accepts the
        // choice.
        if ((key == VK_UP || key == VK_DOWN) && shift.Contains(ssAlt)) {
            if (FDropDownShown)
                CloseUp(true);
            else
                DropDown();
            return true;
        }
    }
    // Typing opens the drop-down but does not use up the character. It goes on into the editor,
    // or, with the calculator now open, into the calculator, so a typed 5 is its first digit.
    if (Message.Msg == WM_CHAR && key >= 32 && !FDropDownShown && column &&
        column->GetAutoDropDown())
        DropDown();
    if (!FDropDownShown)
        return false;
    if (calculator) {
        // Enter, Escape and printable characters work the calculator while it is open; other keys
        // stay with the editor.
        if (key == VK_RETURN || key == VK_ESCAPE || (Message.Msg == WM_CHAR && key >= 32 &&
                                                     key <= 126)) {
            SendMessage(FActiveDropDown->GetHandle(), Message.Msg, Message.WParam,
                        Message.LParam);
            return true;
        }
        return false;
    }
    if (!keyMessage)
        return false;
    // Only keys that move the selection go to the list. Shift with an arrow still selects text,
    // Home and End need Ctrl because alone they move the caret, and Left and Right belong to the
    // calendar.
    bool toList = false;
    switch (key) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
        toList = !shift.Contains(ssShift);
        break;
    case VK_HOME:
    case VK_END:
        toList = shift.Contains(ssCtrl);
        break;
    case VK_LEFT:
    case VK_RIGHT:
        toList = FEditKind == iekDateCalendar;
        break;
    default:
        break;
    }
    if (!toList)
        return false;
    SendMessage(FActiveDropDown->GetHandle(), Message.Msg, Message.WParam, Message.LParam);
    // The editor shows the entry moved to, but no pending value is set yet. That waits for
    // CloseUp, so a cancel can still undo it.
    if (FActiveDropDown == FLookupDropDown && FLookupDropDown->GetKeyDisplayText() != GetText())
        SetEditorText(FLookupDropDown->GetKeyDisplayText());
    if (FActiveDropDown == FPickDropDown) {
        // The index is checked against the entries because the list may have no selection, which
        // gives -1.
        const Integer index = FPickDropDown->GetItemIndex();
        if (index >= 0 && index < FPickItems->GetCount() &&
            FPickItems->GetStrings(index) != GetText()) {
            SetEditorText(FPickItems->GetStrings(index));
            SelectAll();
        }
    }
    return true;
}

void TDBGridInplaceEdit::WndProc(TMessage& Message)
{
    // The drop-down is asked before the recent texts, and both before the base class, which would
    // turn the message into KeyDown or KeyPress.
    if (Message.Msg == WM_KEYDOWN || Message.Msg == WM_CHAR || Message.Msg == WM_SYSKEYDOWN) {
        if (RouteDropDownKey(Message))
            return;
        if (RouteMRUKey(Message))
            return;
    }
    if (Message.Msg == WM_PAINT) {
        TWMPaint view(Message);
        PaintHandler(view);
        return;
    }
    TInplaceEdit::WndProc(Message);
}

void TDBGridInplaceEdit::DefaultHandler(TMessage& Message)
{
    // Clicks beside the text, on buttons, image or tree, are kept from the edit control so the
    // caret does not jump. In a text area from 23 to 81, x = 80 passes and 81 does not. Once the
    // editor has the capture everything passes, so a selection can be dragged past the edge.
    if (Message.Msg >= WM_LBUTTONDOWN && Message.Msg <= WM_MBUTTONDBLCLK && HandleAllocated() &&
        GetCapture() != GetHandle()) {
        TRect r;
        CalcEditRect(r);
        const Integer x = GET_X_LPARAM(Message.LParam);
        if (x < r.Left || x >= r.Right)
            return;
    }
    // Handling one message can cause others inside it. Only the outermost is recorded, as it tells
    // UserChange what really started the change.
    if (FMessageDepth == 0)
        FOuterMessage = Message.Msg;
    ++FMessageDepth;
    // The depth must go back down on an error too; otherwise no later message would count as the
    // outermost and the recent texts would stop reacting.
    try {
        TInplaceEdit::DefaultHandler(Message);
    } catch (...) {
        --FMessageDepth;
        throw;
    }
    --FMessageDepth;
    // Waits until the outermost message is done, so the text is final and no list opens in the
    // middle of the control's own work.
    if (FMessageDepth == 0 && FTextChangedByUser) {
        FTextChangedByUser = false;
        // A masked editor shows its literals and blanks even with nothing typed, so "empty" is
        // what the mask makes of an empty string.
        const String empty = IsMasked() ? FormatMaskText(GetEditMask(), String()) : String();
        const String text = GetText();
        if (FColumnMRUList && FColumnMRUList->GetDroppedDown() && text == empty)
            MRUDropDownClose(false);
        else if (FColumnMRUList && FColumnMRUList->GetActive() && GetVisible() &&
                 !FDropDownShown && text != empty)
            MRUDropDownOpen();
    }
}

void TDBGridInplaceEdit::UserChange()
{
    if (FSettingText)
        return;
    // Counts as the user's change only if one of these messages started it and it is still being
    // handled. DefaultHandler picks the flag up afterwards.
    switch (FOuterMessage) {
    case WM_CHAR:
    case WM_KEYDOWN:
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
        if (FMessageDepth > 0)
            FTextChangedByUser = true;
        break;
    default:
        break;
    }
    UpdateImageIndex();
}

// ---- Mouse, focus, paste, cursor ---------------------------------------------------------------

void TDBGridInplaceEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TInplaceEdit::MouseDown(Button, Shift, X, Y);
    TColumnEh* column = CurrentColumn();
    // A double click steps to the next value, with Shift to the previous one.
    if (column && column->GetDblClickNextVal() && Shift.Contains(ssDouble) &&
        column->CanModify(true))
        column->SetNextFieldValue(Shift.Contains(ssShift) ? -1 : 1);
}

bool TDBGridInplaceEdit::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    // While the drop-down is open the wheel is reported as handled, so the grid does not scroll
    // away beneath it.
    return FDropDownShown || TInplaceEdit::DoMouseWheelDown(Shift, MousePos);
}

bool TDBGridInplaceEdit::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    return FDropDownShown || TInplaceEdit::DoMouseWheelUp(Shift, MousePos);
}

void TDBGridInplaceEdit::CMCancelMode(TMessage& Message)
{
    // LParam carries the control that was clicked. A click in the editor or its children closes
    // nothing; one elsewhere cancels, unless it falls in the open list itself.
    auto* sender = reinterpret_cast<TControl*>(Message.LParam);
    if (sender != this && !(sender && ContainsControl(sender))) {
        const bool fromDropDown =
            sender && FActiveDropDown &&
            (sender == FActiveDropDown || sender->GetParent() == FActiveDropDown);
        if (!fromDropDown)
            CloseUp(false);
        const bool fromList = sender && FMRUDropDown &&
                              (sender == FMRUDropDown || FMRUDropDown->ContainsControl(sender));
        if (!fromList && FColumnMRUList && FColumnMRUList->GetDroppedDown())
            MRUDropDownClose(false);
    }
    STATION_INHERITED_MESSAGE(Message);
}

void TDBGridInplaceEdit::WMKillFocus(TMessage& Message)
{
    const auto next = reinterpret_cast<HWND>(Message.WParam);
    auto inside = [next](TWinControl* Control) {
        // A null window, as when the focus leaves the program, counts as outside and cancels.
        // Focus moving into the drop-down or one of its children leaves it open.
        return Control && Control->HandleAllocated() && next &&
               (next == Control->GetHandle() || IsChild(Control->GetHandle(), next));
    };
    if (FDropDownShown) {
        if (!inside(FActiveDropDown))
            CloseUp(false);
    } else if (FColumnMRUList && FColumnMRUList->GetDroppedDown() && !inside(FMRUDropDown)) {
        MRUDropDownClose(false);
    }
    STATION_INHERITED_MESSAGE(Message);
}

void TDBGridInplaceEdit::WMPaste(TMessage& Message)
{
    TCustomDBGridEh* grid = DBGrid();
    TColumnEh* column = CurrentColumn();
    if (!grid || !column || !grid->AllowedOperationUpdate() || !column->CanModify(false))
        return;
    const bool keyPick = column->GetColumnType() == ctKeyPickList;
    // Plain columns leave pasting to the edit control. Lookup and key columns must first find a
    // listed value for the result.
    if (FEditKind != iekLookupList && !keyPick) {
        STATION_INHERITED_MESSAGE(Message);
        return;
    }
    if (!Clipboard()->HasFormat(CF_TEXT))
        return;
    const String text = GetText();
    const auto [start, length] = SelectionBytes();
    // The whole text as it would read after pasting: "gford" over the selected "don" of "London"
    // gives "Longford", and that is what is searched for.
    const String pasted =
        text.substr(0, start) + Clipboard()->GetAsText() + text.substr(start + length);
    TField* field = column->GetField();
    String newText;
    Variant keys = Null();
    bool take = false;
    const std::size_t caret = pasted.size();
    if (FEditKind == iekLookupList) {
        TDataSet* lookup = column->UsedLookupDataSet();
        if (!lookup || !field)
            return;
        if (lookup->Locate(field->GetLookupResultField(), Variant(pasted),
                           TLocateOptions{loCaseInsensitive, loPartialKey})) {
            newText = lookup->FieldByName(field->GetLookupResultField())->GetText();
            keys = lookup->GetFieldValues(field->GetLookupKeyFields());
            take = true;
        } else if (column->OnNotInList) {
            // Taken as free text. The key stays Null, since no record stands behind it.
            newText = pasted;
            take = true;
        }
    } else {
        TStrings* picks = column->GetPickList();
        if (grid->CanEditModifyText())
            for (Integer i = 0; i < picks->GetCount() && !take; ++i)
                if (StartsWithText(picks->GetStrings(i), pasted)) {
                    newText = picks->GetStrings(i);
                    take = true;
                }
        if (!take && column->OnNotInList) {
            newText = pasted;
            take = true;
        }
    }
    // No match and no handler: the paste is refused and the editor keeps its text.
    if (!take)
        return;
    TGridDataLinkEh* link = grid->GetDataLink();
    link->Edit();
    if (!link->GetEditing())
        return;
    link->Modified();
    SetEditorText(newText);
    // The part beyond the pasted text is selected, as after typing. The limit is for an entry that
    // has fewer bytes than the pasted text, possible when upper and lower case differ in length.
    SelectRestAfter(newText, std::min(caret, newText.size()));
    if (FEditKind == iekLookupList) {
        grid->SetEditKeyValue(keys);
        LookupDropDownFollows(keys);
    }
    grid->SetEditTextValue(newText);
}

void TDBGridInplaceEdit::WMSetCursor(TMessage& Message)
{
    TRect r;
    CalcEditRect(r);
    TPoint p{};
    GetCursorPos(&p);
    p = ScreenToClient(p);
    // Over buttons, image or tree the arrow replaces the text cursor. A result of 1 tells Windows
    // the cursor is set, so it is not changed back.
    if (p.X < r.Left || p.X >= r.Right) {
        ::SetCursor(LoadCursor(nullptr, MAKEINTRESOURCE(IDC_ARROW)));
        Message.Result = 1;
        return;
    }
    STATION_INHERITED_MESSAGE(Message);
}

// ---- Painting --------------------------------------------------------------------------------

void TDBGridInplaceEdit::PaintWindow(HDC DC)
{
    // The base draws the text first; image, tree and required mark go on top in the same context.
    TInplaceEdit::PaintWindow(DC);
    DrawEditImage(DC);
    FPaintCanvas->Lock();
    FPaintCanvas->SetHandle(DC);
    TCustomDBGridEh* grid = DBGrid();
    TColumnEh* column = CurrentColumn();
    if (grid && column && grid->MemTableSupport() && grid->GetVisibleColumns().GetCount() > 0 &&
        grid->GetVisibleColumns()[0] == column && grid->GetCellTreeElmentsAreaWidth() > 0)
        grid->DrawTreeArea(FPaintCanvas, Rect(0, 0, GetWidth(), GetHeight()), true);
    PaintRequiredState(FPaintCanvas);
    // The context belongs to the caller, so the canvas must let go of it before it is unlocked.
    FPaintCanvas->SetHandle(nullptr);
    FPaintCanvas->Unlock();
}

void TDBGridInplaceEdit::DrawEditImage(HDC DC)
{
    TColumnEh* column = CurrentColumn();
    if (!column || !column->GetImageList() || !column->GetShowImageAndText() ||
        FCellImageIndex < 0 || !GetVisible())
        return;
    TCustomImageList* images = column->GetImageList();
    TRect r;
    CalcEditRect(r);
    const bool rtl = column->UseRightToLeftAlignment();
    // Undoes the room CalcEditRect took, width plus 5, and moves in by 2. With the text starting
    // at 23 and a 16-pixel image that is 23 - 16 - 5 + 2 = 4.
    const Integer left = rtl ? r.Right + 5 : r.Left - images->GetWidth() - 5 + 2;
    DrawImage(DC, Rect(left, 0, left + images->GetWidth(), GetHeight()), images,
              FCellImageIndex, false);
}

void TDBGridInplaceEdit::PaintRequiredState(TCanvas* ACanvas)
{
    TCustomDBGridEh* grid = DBGrid();
    TColumnEh* column = CurrentColumn();
    if (!grid || !column)
        return;
    bool state = false;
    TField* field = column->GetField();
    TDataSet* dataSet = grid->GetDataLink()->GetDataSet();
    // The mark is for a required field still Null while the record is being edited or inserted.
    // The column's handler runs afterwards with the current text and can turn the mark on or off.
    if (column->GetHighlightRequired() && grid->GetDataLink()->GetActive() && dataSet &&
        (dataSet->GetState() == dsEdit || dataSet->GetState() == dsInsert) && field &&
        field->GetRequired() && field->GetIsNull())
        state = true;
    if (column->OnCheckDrawRequiredState)
        column->OnCheckDrawRequiredState(this, GetText(), state);
    if (!state)
        return;
    TRect r;
    CalcEditRect(r);
    ACanvas->GetPen()->SetColor(clRed);
    ACanvas->GetPen()->SetStyle(psDot);
    const Integer y = GetClientHeight() - 1;
    ACanvas->MoveTo(r.Left + 2, y);
    ACanvas->LineTo(r.Right - 3, y);
}

void TDBGridInplaceEdit::UpdateImageIndex()
{
    TColumnEh* column = CurrentColumn();
    if (!column || !column->GetImageList())
        return;
    Integer index = -1;
    // With a pick list the image is the position of the text in it. Otherwise a numeric field's
    // value serves as the image number, and other field types give none.
    if (column->GetPickList()->GetCount() > 0)
        index = column->GetPickList()->IndexOf(GetText());
    else if (TField* field = column->GetField()) {
        switch (field->GetDataType()) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftLargeint:
        case ftFloat:
        case ftCurrency:
        case ftBCD:
        case ftFMTBcd: {
            // A stored text that is no number has no image, as Null.
            Extended v = -1;
            try {
                v = field->GetIsNull() ? -1 : field->GetAsFloat();
            } catch (const EDatabaseValueError&) {
            }
            // Tested before the cast, since converting a double that does not fit an integer is
            // undefined. 3.7 becomes 3, while 3000000000 gives -1.
            index = v >= -2147483648.0 && v <= 2147483647.0 ? static_cast<Integer>(v) : -1;
            break;
        }
        default:
            break;
        }
    }
    // Minus one means nothing was found, and the column's own index for such values is used in its
    // place.
    if (index == -1)
        index = column->GetNotInKeyListIndex();
    // Runs after each text change, so the editor is repainted only when the image really differs.
    if (index != FCellImageIndex) {
        FCellImageIndex = index;
        Invalidate();
    }
}
