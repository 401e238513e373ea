// The lookup grid's size and looks: always a whole number of rows high
// (title row, special row, RowCount data rows), columns fitted to the width
// or the control following a sized column, the special row drawn as a
// fixed row, and the column classes that keep the special row's cell texts
// and the list-field order in step when columns move.

#include "grid/DBLookupGridsEh/LookupGrid.h"

#include "grid/DBGridEh/ColumnParts.h"

#include <algorithm>

// ---- Geometry ------------------------------------------------------------------------------------

namespace {

// Keeps the lookup grid's outer height and its row count consistent, fits columns to the width,
// and paints the special row. SetRowCount turns a row count into a height, and SetBounds turns any
// requested height back into FRowCount whole rows, so most setters end by going through that pair.
// FSizeLock marks the stretches in which the grid itself changes widths, so that the size, column
// and window-recreation handlers do not react to their own effects. Columns carry a special cell
// that falls back to the shared special row until given its own value, and moving a column
// reorders the row's texts and the list fields with it.
Integer RowLineWidth(TCustomDBGridEh* Grid)
{
    return Grid->GetOptions().Contains(dgRowLines) ? Grid->GetGridLineWidth() : 0;
}

} // namespace

Integer TDBLookupGridEh::GetDataRowHeight()
{
    return GetDefaultRowHeight() + RowLineWidth(this);
}

Integer TDBLookupGridEh::GetSpecRowHeight()
{
    return GetDefaultRowHeight() + RowLineWidth(this);
}

Integer TDBLookupGridEh::GetBorderSize()
{
    // Without a window there is no client area to measure, so the border counts as 0; CreateWnd
    // sizes the grid again once the handle exists. A horizontal scroll bar lies outside the client
    // area and is therefore part of this figure.
    return HandleAllocated() ? GetHeight() - GetClientHeight() : 0;
}

Integer TDBLookupGridEh::GetTitleRowHeight()
{
    return GetShowTitles() ? GetRowHeights(0) : 0;
}

// The counterpart of SetBounds. With rows of 17, row lines of 1, a title of 18, a border of 2 and
// no special row, 5 rows give 18 + 1 + 85 + 5 + 2 = 111, from which SetBounds computes 5 rows
// again.
void TDBLookupGridEh::SetRowCount(Integer Value)
{
    Value = std::clamp(Value, 1, 100);
    // The special row may have been shown or hidden since the last sizing.
    FSpecRowHeight = FSpecRow->GetVisible() ? GetSpecRowHeight() : 0;
    const bool titles = GetShowTitles();
    const Integer lines = RowLineWidth(this);
    const Integer height = (titles ? GetRowHeights(0) : 0) + lines +
                           Value * GetDefaultRowHeight() + Value * lines + GetBorderSize() +
                           FSpecRowHeight;
    SetHeight(height);
}

void TDBLookupGridEh::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    // FSpecRow is tested here because bounds can be set while there is no special row object yet.
    FSpecRowHeight = FSpecRow && FSpecRow->GetVisible() ? GetSpecRowHeight() : 0;
    const Integer border = GetBorderSize();
    const Integer title = GetTitleRowHeight();
    // At least 1, because the next line divides by it.
    const Integer rowHeight = std::max(1, GetDataRowHeight());
    // Rounds down to whole rows but keeps at least one. With a title of 18, a border of 2 and data
    // rows of 18, a requested height of 120 gives 100 / 18 = 5 rows, and the control becomes 18 +
    // 2 + 90 + 1 = 111 high.
    FRowCount = std::max(1, (AHeight - border - title - FSpecRowHeight) / rowHeight);
    TCustomDBGridEh::SetBounds(ALeft, ATop, AWidth,
                               title + border + rowHeight * FRowCount + FSpecRowHeight +
                                   RowLineWidth(this));
}

void TDBLookupGridEh::SetShowTitles(bool Value)
{
    if (Value == GetShowTitles())
        return;
    TDBGridOptions options = TCustomDBGridEh::GetOptions();
    if (Value)
        options.Include(dgTitles);
    else
        options.Exclude(dgTitles);
    TCustomDBGridEh::SetOptions(options);
    // The title height is read after the options are set, so it already reflects the new state.
    // The single extra row line is left out here: the division in SetBounds still yields
    // FRowCount, and SetBounds adds the line itself.
    SetHeight(GetDataRowHeight() * FRowCount + GetBorderSize() + GetTitleRowHeight() +
              FSpecRowHeight);
}

void TDBLookupGridEh::SetLookupOptions(TDBLookupGridEhOptions Value)
{
    if (Value == FLookupOptions)
        return;
    FLookupOptions = Value;
    // Turns one member on or off and leaves the rest of the set alone, so grid options without a
    // lookup counterpart survive the write back.
    auto follow = [](auto& Set, auto Member, bool On) {
        if (On)
            Set.Include(Member);
        else
            Set.Exclude(Member);
    };
    TDBGridOptions options = TCustomDBGridEh::GetOptions();
    follow(options, dgColumnResize, Value.Contains(dlgColumnResizeEh));
    follow(options, dgColLines, Value.Contains(dlgColLinesEh));
    follow(options, dgRowLines, Value.Contains(dlgRowLinesEh));
    TCustomDBGridEh::SetOptions(options);
    TDBGridEhOptions optionsEh = GetOptionsEh();
    follow(optionsEh, dghAutoSortMarking, Value.Contains(dlgAutoSortMarkingEh));
    follow(optionsEh, dghMultiSortMarking, Value.Contains(dlgMultiSortMarkingEh));
    SetOptionsEh(optionsEh);
}

void TDBLookupGridEh::SetAutoFitColWidths(bool Value)
{
    if (Value == FLookupAutoFitColWidths)
        return;
    // The wish is kept in this separate field because the base class's own auto-fit is switched on
    // only for the moment of a fit, in UpdateColumnsList.
    FLookupAutoFitColWidths = Value;
    GetHorzScrollBar()->SetVisibleMode(Value ? sbNeverShowEh : sbAutoShowEh);
    // Showing or hiding the horizontal scroll bar changes the border size, so the height is worked
    // out again for the same number of rows.
    SetRowCount(FRowCount);
    UpdateScrollBar();
    UpdateColumnsList();
}

void TDBLookupGridEh::SetUseMultiTitle(bool Value)
{
    TCustomDBGridEh::SetUseMultiTitle(Value);
    SetRowCount(FRowCount);
}

void TDBLookupGridEh::CreateWnd()
{
    TCustomDBGridEh::CreateWnd();
    // The first point at which GetBorderSize can measure the real frame; heights set earlier
    // counted it as 0.
    SetRowCount(FRowCount);
}

// Fits the columns to the client width once (auto-fit) and keeps the
// widths as the base widths.
void TDBLookupGridEh::UpdateColumnsList()
{
    if (FSizeLock)
        return;
    // While this is set, ColWidthsChanged does not resize the control after the columns, WMSize
    // does no fit of its own and CMRecreateWnd drops its request.
    FSizeLock = true;
    try {
        // Remembered because switching auto-fit on and off may change the scroll bars; they are
        // put back after the fit.
        const TScrollStyle bars = GetScrollBars();
        if (FLookupAutoFitColWidths) {
            TCustomDBGridEh::SetAutoFitColWidths(true);
            LayoutChanged(); // the fit is the layout's
        }
        for (Integer i = 0; i < GetColumns()->GetCount(); ++i) {
            TColumnEh* column = GetColumns()->GetColumn(i);
            // Taken while the fitted widths are in force and before auto-fit is switched off;
            // GetColumnsWidthToFit later adds up these base widths.
            column->SetBaseWidth(column->GetWidth());
        }
        TCustomDBGridEh::SetAutoFitColWidths(false);
        SetScrollBars(bars);
    } catch (...) {
        FSizeLock = false;
        throw;
    }
    FSizeLock = false;
    // Runs after the lock is released, so a resize it causes gets the normal treatment in WMSize.
    SetRowCount(FRowCount);
}

void TDBLookupGridEh::WMSize(TMessage& Message)
{
    if (FSizeLock) {
        STATION_INHERITED_MESSAGE(Message);
        return;
    }
    FSizeLock = true;
    // Raised only around the inherited handler, so that the columns are fitted to the new size
    // there, and lowered again on both ways out.
    if (FLookupAutoFitColWidths)
        SetAutoFitFlag(true);
    try {
        STATION_INHERITED_MESSAGE(Message);
    } catch (...) {
        FSizeLock = false;
        SetAutoFitFlag(false);
        throw;
    }
    FSizeLock = false;
    SetAutoFitFlag(false);
}

void TDBLookupGridEh::CMRecreateWnd(TMessage& Message)
{
    // The request is dropped, not postponed: recreating the window in the middle of a fit would
    // pull the handle away from the code doing it.
    if (FSizeLock)
        return;
    STATION_INHERITED_MESSAGE(Message);
}

// With auto-fit a column sized by the user takes the control with it.
void TDBLookupGridEh::ColWidthsChanged()
{
    TCustomDBGridEh::ColWidthsChanged();
    // Only widths changed by dragging a column edge pass. Widths changed by a fit or by program
    // code must not resize the control.
    if (FSizeLock || !HandleAllocated() || !(GetState() == gsColSizing || FColSizingDone) ||
        !FLookupAutoFitColWidths)
        return;
    FSizeLock = true;
    try {
        const bool lines = TCustomDBGridEh::GetOptions().Contains(dgColLines);
        Integer width = 0;
        // Counts every grid column, the indicator included. With lines of 1, columns of 11, 80 and
        // 120 give 12 + 81 + 121 = 214 pixels of client width.
        for (Integer i = 0; i < TCustomGridEh::GetColCount(); ++i)
            width += GetColWidths(i) + (lines ? GetGridLineWidth() : 0);
        // The WM_SIZE this raises finds FSizeLock set and takes the plain path, so the columns are
        // not fitted again over the width the user has just chosen.
        SetClientWidth(width);
        for (Integer i = 0; i < GetColumns()->GetCount(); ++i) {
            TColumnEh* column = GetColumns()->GetColumn(i);
            column->SetBaseWidth(column->GetWidth());
        }
    } catch (...) {
        FSizeLock = false;
        throw;
    }
    FSizeLock = false;
}

Integer TDBLookupGridEh::GetColumnsWidthToFit()
{
    const bool lines = TCustomDBGridEh::GetOptions().Contains(dgColLines);
    Integer width = 0;
    for (Integer i = 0; i < GetColumns()->GetCount(); ++i) {
        TColumnEh* column = GetColumns()->GetColumn(i);
        // With auto-fit the current widths follow the control's width, so measuring them would
        // only return the present size; the base widths are used instead.
        if (column->GetVisible())
            width += FLookupAutoFitColWidths ? column->GetBaseWidth() : column->GetWidth();
        if (lines)
            width += GetGridLineWidth();
    }
    return width;
}

TRect TDBLookupGridEh::DataRect()
{
    // The special row lies directly above the first data row, at title offset - 1, and is counted
    // as part of the data area.
    const Integer top = FSpecRow->GetVisible() ? GetTitleOffset() - 1 : GetTitleOffset();
    const Integer rows = TCustomGridEh::GetRowCount();
    const Integer bottom = GetFooterRowCount() > 0 ? rows - GetFooterRowCount() - 2 : rows;
    return BoxRect(GetIndicatorOffset(), top, TCustomGridEh::GetColCount() - 1, bottom);
}

// ---- Painting ------------------------------------------------------------------------------------

Integer TDBLookupGridEh::GetSubTitleRows()
{
    return FSpecRow && FSpecRow->GetVisible() ? 1 : 0;
}

bool TDBLookupGridEh::CellHave3DRect(Integer ACol, Integer ARow, const TRect& ARect,
                                     TGridDrawState AState)
{
    // Keeps the special row flat even though it is placed among the fixed rows.
    if (FSpecRow->GetVisible() && ARow == GetTitleOffset() - 1)
        return false;
    return TCustomDBGridEh::CellHave3DRect(ACol, ARow, ARect, AState);
}

void TDBLookupGridEh::DrawSubTitleCell(Integer ACol, Integer ARow, Integer, Integer, TCellTypeEh,
                                       TRect ARect, TGridDrawState, bool&)
{
    TCanvas* canvas = GetCanvas();
    // Grid columns include the indicator, the collection does not: with an indicator offset of 1,
    // grid column 3 is collection item 2. An index outside the collection leaves the column null
    // and the cell is only filled.
    const Integer index = ACol - GetIndicatorOffset();
    auto* column = index >= 0 && index < GetColumns()->GetCount()
                       ? dynamic_cast<TDBLookupGridColumnEh*>(GetColumns()->GetColumn(index))
                       : nullptr;
    if (!column) {
        canvas->GetBrush()->SetColor(GetFixedColor());
        canvas->FillRect(ARect);
        return;
    }
    TGridColumnSpecCellEh* cell = column->GetSpecCell();
    canvas->GetFont()->Assign(FSpecRow->GetFont());
    TAlignment alignment = column->GetAlignment();
    // Left and right change places for right-to-left columns; centred text stays as it is.
    if (column->UseRightToLeftAlignment() && alignment != taCenter)
        alignment = alignment == taLeftJustify ? taRightJustify : taLeftJustify;
    canvas->GetBrush()->SetColor(cell->GetColor());
    const bool selected = SpecRowSelected();
    // Must follow the font assignment and the cell colour above, which would otherwise overwrite
    // the highlight colours.
    if (selected) {
        canvas->GetFont()->SetColor(clHighlightText);
        canvas->GetBrush()->SetColor(clHighlight);
    }
    WriteCellText(column, canvas, ARect, true, 2, 1, cell->GetText(), alignment, tlTop, false,
                  false, 0, 0);
    if (selected) {
        // Back to plain window colours before the focus rectangle, which frames the whole row and
        // not just this cell.
        canvas->GetFont()->SetColor(clWindowText);
        canvas->GetBrush()->SetColor(clWindow);
        const TRect focus = BoxRect(GetFixedCols(), ARow, TCustomGridEh::GetColCount(), ARow);
        canvas->DrawFocusRect(focus);
    }
}

bool TDBLookupGridEh::HighlightDataCellColor(Integer, Integer, const String&, TGridDrawState&,
                                             TColor& Background, TFont* AFont)
{
    // The key is compared with the dataset's current record, so the answer is right only while
    // that record is the one being painted. A null or empty key highlights no row.
    TDataSet* list = ListDataSet();
    if (VarIsNull(FKeyValue) || VarIsEmpty(FKeyValue) || !GetListLink()->GetActive() || !list ||
        GetUpdateLock() != 0)
        return false;
    bool same = false;
    try {
        same = VarEquals(list->GetFieldValues(FKeyFieldName), FKeyValue);
    } catch (const Exception&) {
        // A key that cannot be read or compared counts as different, so painting goes on without a
        // highlight.
        same = false;
    }
    if (!same)
        return false;
    Background = clHighlight;
    AFont->SetColor(clHighlightText);
    return true;
}

TColumnDefValuesEh* TDBLookupGridEh::CreateColumnDefValues()
{
    return new TDBLookupGridColumnDefValuesEh(this);
}

TDBGridColumnsEh* TDBLookupGridEh::CreateColumns()
{
    // Makes the collection create TDBLookupGridColumnEh items, the class DrawSubTitleCell needs to
    // reach a column's special cell.
    return new TDBGridColumnsEh(this, TDBLookupGridColumnEh::StaticClass());
}

// ---- TDBLookupGridColumnEh -------------------------------------------------------------------

TDBLookupGridColumnEh::TDBLookupGridColumnEh(TCollection* Collection) : TColumnEh(Collection)
{
    FSpecCell = std::make_unique<TGridColumnSpecCellEh>(this);
}

TDBLookupGridColumnEh::~TDBLookupGridColumnEh() = default;

void TDBLookupGridColumnEh::Publish(TPublisher<TDBLookupGridColumnEh>& p)
{
    p.Property("SpecCell", &TDBLookupGridColumnEh::GetSpecCell,
               &TDBLookupGridColumnEh::SetSpecCell);
}

TDBLookupGridEh* TDBLookupGridColumnEh::GetLookupGrid() const
{
    // Null when the column belongs to no lookup grid; callers have to test for it.
    return dynamic_cast<TDBLookupGridEh*>(GetGrid());
}

void TDBLookupGridColumnEh::SetWidth(Integer Value)
{
    if (!SeenPassthrough()) {
        TColumnEh::SetWidth(Value);
        return;
    }
    // The base setter runs with the stored flag on, and the previous value is restored on both
    // ways out, so a width set this way does not change the flag for good.
    const bool stored = ExchangeStored(true);
    try {
        TColumnEh::SetWidth(Value);
    } catch (...) {
        ExchangeStored(stored);
        throw;
    }
    ExchangeStored(stored);
}

// One special-row text per column, moved with the column.
void TDBLookupGridColumnEh::MoveSpecCells(Integer NewIndex)
{
    TDBLookupGridEh* grid = GetLookupGrid();
    if (!grid)
        return;
    TSpecRowEh* row = grid->GetSpecRow();
    const Integer count = GetCollection()->GetCount();
    std::vector<String> texts;
    for (Integer i = 0; i < count; ++i)
        texts.push_back(row->GetCellText(i));
    const auto from = static_cast<std::size_t>(GetIndex());
    const String moved = texts[from];
    texts.erase(texts.begin() + static_cast<std::ptrdiff_t>(from));
    // After the erase count - 1 texts remain, so count - 1 is the last valid insertion point and
    // means the end.
    texts.insert(texts.begin() + std::clamp<std::ptrdiff_t>(NewIndex, 0, count - 1), moved);
    String joined;
    for (std::size_t i = 0; i < texts.size(); ++i)
        joined += (i ? ";" : "") + texts[i];
    // A special row without texts stays that way instead of receiving a string of bare separators.
    if (row->GetCellCount() > 0)
        row->SetCellsText(joined);
}

void TDBLookupGridColumnEh::SetIndex(Integer Value)
{
    TDBLookupGridEh* grid = GetLookupGrid();
    // Without an active list link, or when the index does not change, neither the texts nor the
    // list fields need to follow.
    const bool linked = grid && grid->GetListLink()->GetActive() && Value != GetIndex();
    if (linked && SeenPassthrough() && grid->GetLayoutLock() > 0) {
        // The layout placing its generated columns: nothing else moves.
        const bool stored = ExchangeStored(true);
        TColumnEh::SetIndex(Value);
        ExchangeStored(stored);
        return;
    }
    if (!linked || !SeenPassthrough()) {
        if (linked)
            MoveSpecCells(Value);
        TColumnEh::SetIndex(Value);
        return;
    }
    grid->BeginUpdate();
    try {
        const Integer oldIndex = GetIndex();
        // The display field must remain the same field after the move, so its index is adjusted as
        // for a removal followed by an insertion. With display 2, moving column 0 to 3 gives 1;
        // with display 1, moving column 3 to 0 gives 2.
        Integer display = grid->GetListFieldIndex();
        if (display == oldIndex) {
            display = Value;
        } else {
            if (oldIndex < display)
                --display;
            if (Value <= display)
                ++display;
        }
        grid->SetListFieldIndex(display);
        MoveSpecCells(Value);
        const bool stored = ExchangeStored(true);
        TColumnEh::SetIndex(Value);
        ExchangeStored(stored);
        // Read after the base SetIndex, so the names come out in the new column order and the
        // list-field string matches it.
        String names;
        for (Integer i = 0; i < GetCollection()->GetCount(); ++i) {
            auto* column = static_cast<TColumnEh*>(GetCollection()->GetItems(i));
            names += (i ? ";" : "") + column->GetFieldName();
        }
        grid->SetListFieldName(names);
    } catch (...) {
        grid->EndUpdate();
        throw;
    }
    grid->EndUpdate();
}

// ---- TGridColumnSpecCellEh -------------------------------------------------------------------

TGridColumnSpecCellEh::TGridColumnSpecCellEh(TPersistent* AOwner) : FOwner(AOwner)
{
    FFont = std::make_unique<TFont>();
    if (TSpecRowEh* row = GridSpecRow())
        FFont->Assign(row->GetFont());
    // Hooked only after the row's font is copied; otherwise that copy would already mark the font
    // as the cell's own.
    FFont->OnChange = TNotifyEvent(this, &TGridColumnSpecCellEh::FontChanged);
}

TGridColumnSpecCellEh::~TGridColumnSpecCellEh() = default;

void TGridColumnSpecCellEh::Publish(TPublisher<TGridColumnSpecCellEh>& p)
{
    using C = TGridColumnSpecCellEh;
    STATION_PROPERTY(p, Text).Stored(&C::IsTextStored);
    STATION_PROPERTY(p, Color).Stored(&C::IsColorStored);
    STATION_PROPERTY(p, Font).Stored(&C::IsFontStored);
}

TSpecRowEh* TGridColumnSpecCellEh::GridSpecRow() const
{
    auto* column = dynamic_cast<TDBLookupGridColumnEh*>(FOwner);
    TDBLookupGridEh* grid = column ? column->GetLookupGrid() : nullptr;
    return grid ? grid->GetSpecRow() : nullptr;
}

Integer TGridColumnSpecCellEh::ColumnIndex() const
{
    auto* column = dynamic_cast<TCollectionItem*>(FOwner);
    return column ? column->GetIndex() : -1;
}

String TGridColumnSpecCellEh::GetText() const
{
    // Once assigned, the text belongs to this cell and no longer follows the special row's text
    // for the column's position.
    if (FTextAssigned)
        return FText;
    TSpecRowEh* row = GridSpecRow();
    return row ? row->GetCellText(ColumnIndex()) : FText;
}

void TGridColumnSpecCellEh::SetText(const String& Value)
{
    // The first assignment goes through even if the text equals FText, since it also ends the
    // fallback to the row. SetColor works the same way.
    if (FTextAssigned && Value == FText)
        return;
    FText = Value;
    FTextAssigned = true;
}

TColor TGridColumnSpecCellEh::GetColor() const
{
    if (FColorAssigned)
        return FColor;
    TSpecRowEh* row = GridSpecRow();
    return row ? row->GetColor() : FColor;
}

void TGridColumnSpecCellEh::SetColor(TColor Value)
{
    if (FColorAssigned && Value == FColor)
        return;
    FColor = Value;
    FColorAssigned = true;
}

TFont* TGridColumnSpecCellEh::GetFont()
{
    if (FFontAssigned)
        return FFont.get();
    TSpecRowEh* row = GridSpecRow();
    // An unassigned font is brought up to date with the row's on reading. The change event is
    // unhooked meanwhile, or the copy would run FontChanged and cut the cell off from the row.
    if (row && FFont->GetHandle() != row->GetFont()->GetHandle()) {
        const TNotifyEvent saved = FFont->OnChange;
        FFont->OnChange = TNotifyEvent();
        FFont->Assign(row->GetFont());
        FFont->OnChange = saved;
    }
    // The caller gets the cell's own font object, so changing it directly also fires FontChanged
    // and makes the font the cell's own.
    return FFont.get();
}

void TGridColumnSpecCellEh::SetFont(TFont* Value)
{
    FFont->Assign(Value);
}

void TGridColumnSpecCellEh::FontChanged(TObject*)
{
    FFontAssigned = true;
}

void TGridColumnSpecCellEh::Assign(TPersistent* Source)
{
    auto* src = dynamic_cast<TGridColumnSpecCellEh*>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    // The getters return the values in effect, including those taken from the source's row, and
    // the setters mark them as assigned here. The font is copied only when the source reports it
    // as stored.
    SetText(src->GetText());
    SetColor(src->GetColor());
    if (src->IsFontStored())
        SetFont(src->GetFont());
}
