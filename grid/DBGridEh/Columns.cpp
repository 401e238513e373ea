// Columns: the assigned-or-default properties, field binding, widths,
// Assign, the collection's change reaction and its streams.
//
// Sections: construction; field binding; assigned-or-default properties;
// width; plain properties; footers; the collection; streams.

#include "grid/DBGridEh/Columns.h"

#include "grid/DBGridEh/CustomDBGrid.h"
#include "grid/DBLookupGridsEh/PopupDataGrid.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Reader.h"
#include "platform/classes/Streaming.h"
#include "platform/classes/Writer.h"
#include "platform/controls/Menus.h"
#include "platform/rtl/Math.h"

#include <algorithm>

namespace {

// Measures with the column's font on the grid's canvas, lending the
// screen DC while the grid has no window.
template <typename F> Integer MeasureWithFont(TCustomDBGridEh* Grid, TFont* Font, F Measure)
{
    // The borrow has to outlive the call to Measure: it ends when this function returns, and until
    // then the canvas handle is usable. The font set below stays on the canvas afterwards, so a
    // later user of the canvas has to set its own.
    TCustomDBGridEh::TBorrowedDC borrowed(Grid);
    TCanvas* canvas = Grid->GetCanvas();
    canvas->GetFont()->Assign(Font);
    TEXTMETRIC tm{};
    GetTextMetrics(canvas->GetHandle(), &tm);
    return Measure(canvas, tm);
}

} // namespace

// ---- Construction --------------------------------------------------------------------------

namespace {

// Columns are made inside a layout bracket of their grid: the bracket opens
// before the item joins the collection.
TCollection* BeginColumnLayout(TCollection* Collection)
{
    // This runs while the argument of the base constructor is evaluated, thus before
    // TCollectionItem adds the new item. A collection of another class, or one without a grid,
    // opens no bracket.
    if (auto* columns = dynamic_cast<TDBGridColumnsEh*>(Collection))
        if (columns->GetGrid())
            columns->GetGrid()->BeginLayout();
    // Handed back unchanged so that the call can stand in the constructor's initialiser list.
    return Collection;
}

} // namespace

// The bracket opened by BeginColumnLayout has to be closed exactly once: in the catch block when a
// part fails to build, else at the end of the body. Both test the same grid that the opening
// tested, so a column without a grid neither opens nor closes one.
TColumnEh::TColumnEh(TCollection* Collection) : TCollectionItem(BeginColumnLayout(Collection))
{
    TCustomDBGridEh* grid = GetGrid();
    try {
        FFont = std::make_unique<TFont>();
        // The default font is copied before OnChange is connected. In the other order FontChanged
        // would run and set cvFont, and the new column would no longer follow the font of its
        // grid.
        FFont->Assign(DefaultFont());
        FFont->OnChange = TNotifyEvent(this, &TColumnEh::FontChanged);
        FTitle.reset(CreateTitle());
        FFooter.reset(CreateFooter());
        FFooters.reset(CreateFooters());
        // No field name is known yet, so this is the default for a column without a field: the
        // grid's default column width, or 64 without a grid. SetFieldName measures it again.
        FBaseWidth = GetWidth();
        FEditButtons.reset(CreateEditButtons());
        // The edit buttons share their handler with the drop-down's special row, so a change to
        // either one notifies the collection and hands the special row to the drop-down grid
        // again.
        FEditButtons->OnChanged = TNotifyEvent(this, &TColumnEh::SpecRowChanged);
        FDropDownSpecRow = std::make_unique<TSpecRowEh>(nullptr);
        FDropDownBox = std::make_unique<TColumnDropDownBoxEh>(this);
        FDropDownSpecRow->OnChanged = TNotifyEvent(this, &TColumnEh::SpecRowChanged);
        FMRUList = std::make_unique<TMRUListEh>(nullptr);
        FSTFilter.reset(CreateSTFilter());
        FImageChangeLink = std::make_unique<TChangeLink>();
        FImageChangeLink->OnChange = TNotifyEvent(this, &TColumnEh::ImageListChange);
    } catch (...) {
        if (grid)
            grid->EndLayout();
        throw;
    }
    if (grid)
        grid->EndLayout();
}

TColumnEh::~TColumnEh()
{
    // The grid's list of sort-marked columns holds plain pointers to columns; this one has to
    // leave it before the object is gone.
    if (TCustomDBGridEh* grid = GetGrid())
        grid->FSortMarkedColumns.Remove(this);
    // Takes the change link off the image list while the link still exists; otherwise the list
    // would keep a pointer to a destroyed link.
    SetImageList(nullptr);
    FDropDownSpecRow.reset();
    FDataList.reset();
    FDropDownBox.reset();
    FTitle.reset();
    FFooter.reset();
    FFooters.reset();
}

// Like the other Create methods below, this is called from the constructor, where C++ reaches this
// class's version even if a derived class has its own. The caller takes ownership of the new
// object through a unique_ptr.
TSTColumnFilterEh* TColumnEh::CreateSTFilter()
{
    return new TSTColumnFilterEh(this);
}

TEditButtonsEh* TColumnEh::CreateEditButtons()
{
    return new TEditButtonsEh(this, TVisibleEditButtonEh::StaticClass());
}

TColumnFooterEh* TColumnEh::CreateFooter()
{
    return new TColumnFooterEh(this);
}

TColumnFootersEh* TColumnEh::CreateFooters()
{
    return new TColumnFootersEh(this, TColumnFooterEh::StaticClass());
}

TColumnTitleEh* TColumnEh::CreateTitle()
{
    return new TColumnTitleEh(this);
}

// Caches the grid found for the current collection, because nearly every getter asks for it. The
// dynamic_cast is repeated only when the collection pointer differs from the remembered one. A
// collection of another class caches a null grid, so callers have to expect null.
TCustomDBGridEh* TColumnEh::GetGrid() const
{
    const TCollection* collection = GetCollection();
    if (collection != FGridCollection) {
        auto* columns = dynamic_cast<const TDBGridColumnsEh*>(collection);
        FGridOfCollection = columns ? columns->GetGrid() : nullptr;
        FGridCollection = collection;
    }
    return FGridOfCollection;
}

// The cache is emptied before the move, since GetGrid compares addresses only: a new collection
// placed where an old one stood would otherwise pass for it. Calls to GetGrid made during the
// inherited move then look the grid up afresh.
void TColumnEh::SetCollection(TCollection* Value)
{
    FGridCollection = nullptr;
    FGridOfCollection = nullptr;
    inherited::SetCollection(Value);
}

String TColumnEh::GetDisplayName() const
{
    return FFieldName.empty() ? inherited::GetDisplayName() : FFieldName;
}

// ---- Field binding -----------------------------------------------------------------------------

TField* TColumnEh::GetField()
{
    // Binds on first use. A dataset is searched when it is open, or when its fields are not the
    // default ones made on opening. A failed search is not remembered, so the next call tries
    // again.
    TCustomDBGridEh* grid = GetGrid();
    if (!FField && !FFieldName.empty() && grid) {
        TDataSet* dataSet = grid->GetDataLink()->GetDataSet();
        if (dataSet && (dataSet->GetActive() || !dataSet->GetDefaultFields())) {
            FField = dataSet->FindField(FFieldName);
            if (FField) {
                // The name takes the field's own spelling. FField is already set when
                // EnsureSumValue runs, so a GetField call from within it returns at once and does
                // not search again.
                FFieldName = FField->GetFieldName();
                EnsureSumValue();
            }
        }
    }
    return FField;
}

// Binds the column to a field or, with null, releases it. A stored column keeps its name when
// released, so GetField can bind it again later; a generated one loses its name too.
void TColumnEh::SetField(TField* Value)
{
    if (FField == Value)
        return;
    FField = Value;
    if (Value)
        FFieldName = Value->GetFieldName();
    if (!FStored) {
        if (!Value)
            FFieldName.clear();
        // A generated column takes everything from its new field, so values assigned under the old
        // one are dropped. This has to come before the width is read, or GetWidth would answer
        // with the old assigned width.
        RestoreDefaults();
        FBaseWidth = GetWidth();
    }
    EnsureSumValue();
    Changed(false);
}

// The dataset is searched only when the grid is not loading and the name is not empty. A name with
// no match leaves a stored column unbound but named.
void TColumnEh::SetFieldName(const String& Value)
{
    TField* field = nullptr;
    TCustomDBGridEh* grid = GetGrid();
    TDataSet* dataSet = grid ? grid->GetDataLink()->GetDataSet() : nullptr;
    if (dataSet && !grid->IsLoading() && !Value.empty())
        field = dataSet->FindField(Value);
    // The name is set before the field because SetField may replace it with the field's own
    // spelling.
    FFieldName = Value;
    SetField(field);
    // Needed although SetField does similar work: that method returns at once when the field stays
    // the same, and refreshes the base width only for generated columns.
    FBaseWidth = GetWidth();
    Changed(false);
}

void TColumnEh::SetIndex(Integer Value)
{
    // Moving a generated column moves its field in the dataset as well. Value counts positions in
    // the data link, so the field standing there is asked for its index in the dataset, and the
    // column's field goes to that index.
    TCustomDBGridEh* grid = GetGrid();
    if (!FStored && grid && grid->GetDataLink()->GetActive()) {
        TField* target = grid->GetDataLink()->GetFields(Value);
        if (target && GetField())
            GetField()->SetIndex(target->GetIndex());
    }
    inherited::SetIndex(Value);
}

// True when a generated column can pass a property on to its field. It looks at FField directly,
// without the search GetField makes, so a field not bound yet counts as none.
bool TColumnEh::WriteThrough() const
{
    TCustomDBGridEh* grid = GetGrid();
    return !FStored && grid && grid->GetDataLink()->GetActive() && FField;
}

// ---- Assigned-or-default properties ---------------------------------------------------------------

template <typename T>
void TColumnEh::SetGuarded(T& Field, TColumnEhValue Flag, const T& Value, const T& Current)
{
    // Current matters only once the flag is set. Setting an unassigned property to the value it
    // already shows still sets the flag: a column showing the grid's colour and given that same
    // colour keeps it when the grid's colour changes later.
    if (FAssignedValues.Contains(Flag) && Value == Current)
        return;
    Field = Value;
    FAssignedValues.Include(Flag);
    Changed(false);
}

TAlignment TColumnEh::DefaultAlignment()
{
    TField* field = GetField();
    return field ? field->GetAlignment() : taLeftJustify;
}

TAlignment TColumnEh::GetAlignment()
{
    return IsAssigned(cvAlignment) ? FAlignment : DefaultAlignment();
}

// A generated column writes alignment and read-only through to its field.
void TColumnEh::SetAlignment(TAlignment Value)
{
    // Without a field to write to, the value is dropped. SetReadOnly differs here: it goes on and
    // keeps the value in the column itself.
    if (!FStored) {
        if (WriteThrough())
            FField->SetAlignment(Value);
        return;
    }
    SetGuarded(FAlignment, cvAlignment, Value, GetAlignment());
}

bool TColumnEh::DefaultReadOnly()
{
    TCustomDBGridEh* grid = GetGrid();
    TField* field = GetField();
    return (grid && grid->GetReadOnly()) || (field && field->GetReadOnly());
}

// An assigned value wins outright: with false assigned, the answer is false even when the grid or
// the field is read-only.
bool TColumnEh::GetReadOnly()
{
    return IsAssigned(cvReadOnly) ? FReadOnly : DefaultReadOnly();
}

void TColumnEh::SetReadOnly(bool Value)
{
    if (!FStored && WriteThrough()) {
        FField->SetReadOnly(Value);
        return;
    }
    SetGuarded(FReadOnly, cvReadOnly, Value, GetReadOnly());
}

TColor TColumnEh::DefaultColor() const
{
    TCustomDBGridEh* grid = GetGrid();
    return grid ? grid->GetColor() : clWindow;
}

TColor TColumnEh::GetColor() const
{
    return IsAssigned(cvColor) ? FColor : DefaultColor();
}

void TColumnEh::SetColor(TColor Value)
{
    SetGuarded(FColor, cvColor, Value, GetColor());
}

// Without a grid the column's own font serves as its default. RefreshDefaultFont recognises that
// case by comparing the pointers and copies nothing.
TFont* TColumnEh::DefaultFont() const
{
    TCustomDBGridEh* grid = GetGrid();
    return grid ? grid->GetFont() : FFont.get();
}

// While no font is assigned, each call copies the default again, so a changed grid font shows at
// the next read. The result is the live font object: changing it fires FontChanged and turns it
// into the column's own font.
TFont* TColumnEh::GetFont()
{
    if (!IsAssigned(cvFont))
        RefreshDefaultFont();
    return FFont.get();
}

void TColumnEh::SetFont(TFont* Value)
{
    // The flag is not set here: the copy fires OnChange, and FontChanged sets cvFont and notifies.
    FFont->Assign(Value);
}

void TColumnEh::RefreshDefaultFont()
{
    if (IsAssigned(cvFont) || !FFont)
        return;
    TFont* def = DefaultFont();
    if (def == FFont.get())
        return;
    // The handler is lifted for the copy. Left connected, FontChanged would set cvFont, and a font
    // merely taken over from the grid would count as the column's own from then on.
    TNotifyEvent saved = FFont->OnChange;
    FFont->OnChange = nullptr;
    FFont->Assign(def);
    FFont->OnChange = saved;
}

void TColumnEh::FontChanged(TObject*)
{
    FAssignedValues.Include(cvFont);
    // The title can be missing, since the font's handler is connected before the title is made and
    // the destructor releases the title explicitly.
    if (FTitle)
        FTitle->RefreshDefaultFont();
    Changed(false);
}

bool TColumnEh::DefaultWordWrap()
{
    TField* field = GetField();
    // Columns bound to a string or memo field wrap by default; a column without a grid or field
    // does not.
    if (!GetGrid() || !field)
        return false;
    TFieldType t = field->GetDataType();
    return t == ftString || t == ftMemo || t == ftFmtMemo || t == ftWideString;
}

bool TColumnEh::GetWordWrap()
{
    return IsAssigned(cvWordWrap) ? FWordWrap : DefaultWordWrap();
}

void TColumnEh::SetWordWrap(bool Value)
{
    TCustomDBGridEh* grid = GetGrid();
    // A value equal to the default is not recorded, so the column goes on following its field:
    // true given to an unassigned column on an ftString field sets no flag. While the grid loads,
    // the value is always recorded, whatever the default is at that moment.
    if (IsAssigned(cvWordWrap) || Value != DefaultWordWrap() || (grid && grid->IsLoading())) {
        FWordWrap = Value;
        FAssignedValues.Include(cvWordWrap);
    }
    Changed(false);
}

bool TColumnEh::GetCheckboxes()
{
    if (IsAssigned(cvCheckboxes))
        return FCheckboxes;
    TField* field = GetField();
    return field && field->GetDataType() == ftBoolean;
}

void TColumnEh::SetCheckboxes(bool Value)
{
    SetGuarded(FCheckboxes, cvCheckboxes, Value, GetCheckboxes());
}

namespace {

// The defaults object of a column's grid (nil without grid).
const TColumnDefValuesEh* ColumnDefaults(const TColumnEh* Column)
{
    TCustomDBGridEh* grid = Column->GetGrid();
    return grid ? grid->GetColumnDefValues() : nullptr;
}

} // namespace

// The switches whose default is the grid's column defaults.
#define STATION_DEFAULTED_SWITCH(Name, Flag, Notify)                                         \
    bool TColumnEh::Get##Name() const                                                          \
    {                                                                                          \
        if (IsAssigned(Flag))                                                                  \
            return F##Name;                                                                    \
        const TColumnDefValuesEh* d = ColumnDefaults(this);                                     \
        return d ? d->Name : false;                                                            \
    }                                                                                          \
    void TColumnEh::Set##Name(bool Value)                                                      \
    {                                                                                          \
        if (Notify)                                                                            \
            SetGuarded(F##Name, Flag, Value, Get##Name());                                     \
        else if (!IsAssigned(Flag) || F##Name != Value) {                                      \
            F##Name = Value;                                                                   \
            FAssignedValues.Include(Flag);                                                     \
        }                                                                                      \
    }
// The last argument picks the setter's path. With true the value goes through SetGuarded and
// notifies the collection, which can lead to a new layout; with false the value and its flag are
// stored silently.
STATION_DEFAULTED_SWITCH(AlwaysShowEditButton, cvAlwaysShowEditButton, true)
STATION_DEFAULTED_SWITCH(EndEllipsis, cvEndEllipsis, true)
STATION_DEFAULTED_SWITCH(AutoDropDown, cvAutoDropDown, false)
STATION_DEFAULTED_SWITCH(DblClickNextVal, cvDblClickNextVal, false)
STATION_DEFAULTED_SWITCH(ToolTips, cvToolTips, false)
STATION_DEFAULTED_SWITCH(DropDownSizing, cvDropDownSizing, false)
STATION_DEFAULTED_SWITCH(DropDownShowTitles, cvDropDownShowTitles, false)
#undef STATION_DEFAULTED_SWITCH

bool TColumnEh::GetHighlightRequired() const
{
    if (IsAssigned(cvHighlightRequired))
        return FHighlightRequired;
    const TColumnDefValuesEh* d = ColumnDefaults(this);
    return d ? d->HighlightRequired : false;
}

void TColumnEh::SetHighlightRequired(bool Value)
{
    SetGuarded(FHighlightRequired, cvHighlightRequired, Value, GetHighlightRequired());
}

TTextLayout TColumnEh::GetLayout() const
{
    if (IsAssigned(cvLayout))
        return FLayout;
    const TColumnDefValuesEh* d = ColumnDefaults(this);
    return d ? d->Layout : tlTop;
}

void TColumnEh::SetLayout(TTextLayout Value)
{
    SetGuarded(FLayout, cvLayout, Value, GetLayout());
}

TBiDiMode TColumnEh::GetBiDiMode() const
{
    TCustomDBGridEh* grid = GetGrid();
    // Without a grid to ask, the column's own field is read even when its flag is clear.
    return IsAssigned(cvBiDiMode) || !grid ? FBiDiMode : grid->GetBiDiMode();
}

void TColumnEh::SetBiDiMode(TBiDiMode Value)
{
    SetGuarded(FBiDiMode, cvBiDiMode, Value, GetBiDiMode());
}

bool TColumnEh::UseRightToLeftAlignment() const
{
    return GetBiDiMode() == bdRightToLeft;
}

TImeMode TColumnEh::GetImeMode() const
{
    TCustomDBGridEh* grid = GetGrid();
    return IsAssigned(cvImeMode) || !grid ? FImeMode : grid->GetImeMode();
}

void TColumnEh::SetImeMode(TImeMode Value)
{
    TCustomDBGridEh* grid = GetGrid();
    // Unlike SetBiDiMode, which records any value given to an unassigned property, this leaves the
    // flag clear when the value matches the grid's, so the column goes on following the grid.
    if (IsAssigned(cvImeMode) || !grid || Value != grid->GetImeMode()) {
        FImeMode = Value;
        FAssignedValues.Include(cvImeMode);
    }
    Changed(false);
}

// The platform's windows carry no IME name: the column's own is the only one.
String TColumnEh::GetImeName() const
{
    return FImeName;
}

void TColumnEh::SetImeName(const String& Value)
{
    if (IsAssigned(cvImeName) || Value != FImeName) {
        FImeName = Value;
        FAssignedValues.Include(cvImeName);
    }
    Changed(false);
}

String TColumnEh::GetLookupDisplayFields()
{
    if (IsAssigned(cvLookupDisplayFields))
        return FLookupDisplayFields;
    TField* field = GetField();
    return field ? field->GetLookupResultField() : String();
}

void TColumnEh::SetLookupDisplayFields(const String& Value)
{
    TField* field = GetField();
    String def = field ? field->GetLookupResultField() : String();
    // As with word wrap, a value equal to the field's lookup result field is not recorded. The
    // drop-down grid is told the list field only when the value is recorded, and GetDataList makes
    // that grid if need be.
    if (IsAssigned(cvLookupDisplayFields) || Value != def) {
        FLookupDisplayFields = Value;
        GetDataList()->SetListFieldName(Value);
        FAssignedValues.Include(cvLookupDisplayFields);
    }
    Changed(false);
}

// The drop-down grid is made on first request. It gets no owner component because the unique_ptr
// owns it. Code that must not create it, such as SpecRowChanged, tests FDataList itself.
TPopupDataGridEh* TColumnEh::GetDataList()
{
    if (!FDataList) {
        FDataList = std::make_unique<TPopupDataGridEh>(nullptr);
        FDataList->SetName("DataList");
    }
    return FDataList.get();
}

// This and the other OnDropDownBox accessors keep nothing in the column: the handler lives in the
// drop-down grid. Even reading one of them therefore creates that grid.
TCheckTitleEhBtnEvent TColumnEh::GetOnDropDownBoxCheckButton()
{
    return GetDataList()->OnCheckButton;
}

void TColumnEh::SetOnDropDownBoxCheckButton(TCheckTitleEhBtnEvent Value)
{
    GetDataList()->OnCheckButton = Value;
}

TDrawColumnEhCellEvent TColumnEh::GetOnDropDownBoxDrawColumnCell()
{
    return GetDataList()->OnDrawColumnCell;
}

void TColumnEh::SetOnDropDownBoxDrawColumnCell(TDrawColumnEhCellEvent Value)
{
    GetDataList()->OnDrawColumnCell = Value;
}

TGetCellEhParamsEvent TColumnEh::GetOnDropDownBoxGetCellParams()
{
    return GetDataList()->OnGetCellParams;
}

void TColumnEh::SetOnDropDownBoxGetCellParams(TGetCellEhParamsEvent Value)
{
    GetDataList()->OnGetCellParams = Value;
}

TNotifyEvent TColumnEh::GetOnDropDownBoxSortMarkingChanged()
{
    return GetDataList()->OnSortMarkingChanged;
}

void TColumnEh::SetOnDropDownBoxSortMarkingChanged(TNotifyEvent Value)
{
    GetDataList()->OnSortMarkingChanged = Value;
}

TTitleEhClickEvent TColumnEh::GetOnDropDownBoxTitleBtnClick()
{
    return GetDataList()->OnTitleBtnClick;
}

void TColumnEh::SetOnDropDownBoxTitleBtnClick(TTitleEhClickEvent Value)
{
    GetDataList()->OnTitleBtnClick = Value;
}

TCustomDBGridEh* TColumnEh::GetLookupGrid()
{
    return GetDataList();
}

void TColumnEh::SpecRowChanged(TObject*)
{
    Changed(false);
    // Tested directly rather than through GetDataList, so that a change to the special row or the
    // buttons does not create a drop-down grid nobody has asked for.
    if (FDataList)
        FDataList->SetSpecRow(FDropDownSpecRow.get());
}

void TColumnEh::RestoreDefaults()
{
    // Read before the flags are cleared below, because it decides the notice: a font that was
    // assigned reports the change for the whole collection, anything else for this column alone.
    bool fontAssigned = IsAssigned(cvFont);
    if (FTitle)
        FTitle->RestoreDefaults();
    // The flags have to be cleared before RefreshDefaultFont, which does nothing while cvFont is
    // set. The stored values themselves stay in their fields, but with the flags clear the getters
    // pass over them.
    FAssignedValues = TColumnEhValues();
    RefreshDefaultFont();
    FPickList.reset();
    FButtonStyle = cbsAuto;
    Changed(fontAssigned);
    FKeyList.reset();
}

// ---- Width -------------------------------------------------------------------------------------

Integer TColumnEh::DefaultWidth()
{
    TCustomDBGridEh* grid = GetGrid();
    // The default has three levels: 64 without a grid, the grid's default column width without a
    // field, and otherwise a width measured from the field's display width in the column's font.
    if (!grid)
        return 64;
    TField* field = GetField();
    if (!field)
        return grid->GetDefaultColWidth();
    Integer displayWidth = field->GetDisplayWidth();
    return MeasureWithFont(grid, GetFont(), [&](TCanvas* Canvas, const TEXTMETRIC& tm) {
        // Room for displayWidth zeros plus 4 pixels, with the overhang counted once instead of per
        // character. With zeros 8 wide, no overhang and a display width of 10 this gives 8 * 10 +
        // 4 = 84.
        return (Canvas->TextWidth("0") - tm.tmOverhang) * displayWidth + tm.tmOverhang + 4;
    });
}

Integer TColumnEh::GetWidth()
{
    // An unassigned width is measured anew at every call, so it follows the font and the field
    // without being told of their changes. Loops should keep the result.
    return IsAssigned(cvWidth) ? FWidth : DefaultWidth();
}

// A stored column keeps the width itself. A generated one first passes it to its field as a number
// of characters, and keeps the pixels too only when the grid does not take its layout from the
// dataset or a width is already assigned.
void TColumnEh::SetWidth(Integer Value)
{
    bool keep = FStored;
    TCustomDBGridEh* grid = GetGrid();
    if (!FStored) {
        if (!grid)
            keep = true;
        else {
            TField* field = GetField();
            // The field is touched only when the grid has a window and allows updates to fields.
            if (grid->HandleAllocated() && field && grid->GetUpdateFields()) {
                Integer chars =
                    MeasureWithFont(grid, GetFont(), [&](TCanvas* Canvas, const TEXTMETRIC& tm) {
                        Integer zero = Canvas->TextWidth("0");
                        // Undoes DefaultWidth, rounding by about half a character. With zeros and
                        // average width 8 and no overhang, 84 pixels give (4 + 84 - 3) / 8 = 10
                        // characters, and 78 give 79 / 8 = 9. The test on zero keeps a font that
                        // measures nothing from causing a division by zero.
                        return zero ? (tm.tmAveCharWidth / 2 + Value - tm.tmOverhang - 3) / zero
                                    : 0;
                    });
                field->SetDisplayWidth(chars);
            }
            keep = !grid->GetLayoutFromDataset() || IsAssigned(cvWidth);
        }
    }
    if (!keep)
        return;
    // An unassigned column given its default width stays unassigned and goes on following font and
    // field. A generated column's field may have its new display width by now, so DefaultWidth
    // already reflects it. The value -1, which Update gives the grid for a hidden column, is never
    // stored.
    if ((IsAssigned(cvWidth) || Value != DefaultWidth()) && Value != -1) {
        // The limits act on the stored width: with a maximum of 200, a request for 300 stores 200.
        // The field's display width above was computed from the unclipped value.
        FWidth = AllowableWidth(Value);
        FAssignedValues.Include(cvWidth);
    }
    Changed(false);
}

// ---- Plain properties -----------------------------------------------------------------------------

void TColumnEh::SetVisible(bool Value)
{
    if (Value == FVisible)
        return;
    FVisible = Value;
    // Reported for the whole collection, since showing or hiding one column moves the others.
    Changed(true);
}

void TColumnEh::SetTitle(TColumnTitleEh* Value)
{
    FTitle->Assign(Value);
}

void TColumnEh::SetFooter(TColumnFooterEh* Value)
{
    FFooter->Assign(Value);
}

void TColumnEh::SetFooters(TColumnFootersEh* Value)
{
    FFooters->Assign(Value);
}

TStrings* TColumnEh::GetPickList()
{
    // Made on first request. Code that only wants to know whether there is a list, such as Assign
    // and DefineProperties, tests FPickList, so that asking does not create an empty one. The key
    // list works the same way.
    if (!FPickList)
        FPickList = std::make_unique<TStringList>();
    return FPickList.get();
}

void TColumnEh::SetPickList(TStrings* Value)
{
    // Null frees the list, which differs from assigning an empty one: after that the list object
    // remains, with no lines.
    if (!Value) {
        FPickList.reset();
        return;
    }
    GetPickList()->Assign(Value);
}

TStrings* TColumnEh::GetKeyList()
{
    if (!FKeyList)
        FKeyList = std::make_unique<TStringList>();
    return FKeyList.get();
}

void TColumnEh::SetKeyList(TStrings* Value)
{
    if (!Value) {
        FKeyList.reset();
        return;
    }
    GetKeyList()->Assign(Value);
}

void TColumnEh::SetPopupMenu(TPopupMenu* Value)
{
    FPopupMenu = Value;
    // The grid asks to be told when the menu is destroyed, because a column is no component and
    // cannot receive that notice. A column without a grid makes no such request.
    if (Value)
        if (TCustomDBGridEh* grid = GetGrid())
            Value->FreeNotification(grid);
}

void TColumnEh::SetImageList(TCustomImageList* Value)
{
    // The single change link leaves the old list before it joins the new one, so only the current
    // list reports to this column. The destructor passes null to get just the first half.
    if (FImageList)
        FImageList->UnRegisterChanges(FImageChangeLink.get());
    FImageList = Value;
    TCustomDBGridEh* grid = GetGrid();
    if (Value) {
        Value->RegisterChanges(FImageChangeLink.get());
        if (grid)
            Value->FreeNotification(grid);
    }
    if (grid)
        grid->Invalidate();
}

void TColumnEh::ImageListChange(TObject* Sender)
{
    if (Sender == FImageList)
        if (TCustomDBGridEh* grid = GetGrid())
            grid->Invalidate();
}

void TColumnEh::SetDisplayFormat(const String& Value)
{
    if (Value == FDisplayFormat)
        return;
    FDisplayFormat = Value;
    Changed(false);
}

void TColumnEh::SetNotInKeyListIndex(Integer Value)
{
    if (Value == FNotInKeyListIndex)
        return;
    FNotInKeyListIndex = Value;
    Changed(false);
}

void TColumnEh::SetButtonStyle(TColumnButtonStyleEh Value)
{
    if (Value == FButtonStyle)
        return;
    FButtonStyle = Value;
    Changed(false);
}

void TColumnEh::SetShowImageAndText(bool Value)
{
    if (Value == FShowImageAndText)
        return;
    FShowImageAndText = Value;
    Changed(false);
}

void TColumnEh::SetHideDuplicates(bool Value)
{
    if (Value == FHideDuplicates)
        return;
    FHideDuplicates = Value;
    Changed(false);
}

void TColumnEh::GetColCellParams(bool EditMode, TColCellParamsEh* ColCellParams)
{
    // OptimalDataWidth and OptimizeColsWidth count on this method doing no more than fire the
    // event: without handlers they skip it and read the display text alone. If it ever changes the
    // parameters by itself, KeepsCellParams has to change with it.
    if (OnGetCellParams)
        OnGetCellParams(this, EditMode, ColCellParams);
}

// ---- Assign ------------------------------------------------------------------------------------

void TColumnEh::Assign(TPersistent* Source)
{
    // A source that is not a column is left to the base class.
    auto* src = dynamic_cast<TColumnEh*>(Source);
    if (!src) {
        inherited::Assign(Source);
        return;
    }
    // The update bracket gathers the notices of the many setters below into one, and has to be
    // closed on the failing path too. A column outside a collection needs none.
    TCollection* collection = GetCollection();
    if (collection)
        collection->BeginUpdate();
    try {
        // Starts from a clean state, so that a value the source has not assigned does not survive
        // here from before.
        RestoreDefaults();
        // The field comes before the other properties because their setters compare with defaults
        // taken from it, such as the width and word wrap.
        SetFieldName(src->GetFieldName());
        // Here and in the similar tests below, only assigned values are copied. Copying what the
        // getter answers regardless would turn the default of the source's grid into a fixed value
        // of this column.
        if (src->IsAssigned(cvColor))
            SetColor(src->GetColor());
        if (src->IsAssigned(cvWidth))
            SetWidth(src->GetWidth());
        if (src->IsAssigned(cvFont))
            SetFont(src->GetFont());
        if (src->IsAssigned(cvImeMode))
            SetImeMode(src->GetImeMode());
        if (src->IsAssigned(cvImeName))
            SetImeName(src->GetImeName());
        if (src->IsAssigned(cvAlignment))
            SetAlignment(src->GetAlignment());
        if (src->IsAssigned(cvReadOnly))
            SetReadOnly(src->GetReadOnly());
        FTitle->Assign(src->GetTitle());
        FDropDownRows = src->FDropDownRows;
        SetButtonStyle(src->GetButtonStyle());
        // The member is tested first, so that a source without a pick list is not made to create
        // one; null then frees this column's list.
        SetPickList(src->FPickList ? src->GetPickList() : nullptr);
        SetPopupMenu(src->GetPopupMenu());
        // Set directly after the width and before SetAutoFitColWidth, which may set the width from
        // FBaseWidth.
        FBaseWidth = src->FBaseWidth;
        SetAutoFitColWidth(src->GetAutoFitColWidth());
        if (src->IsAssigned(cvWordWrap))
            SetWordWrap(src->GetWordWrap());
        // Copied without asking for the source's flag: what the source shows, even by default,
        // becomes this column's assigned value. The other switches with a grid default are treated
        // alike.
        SetEndEllipsis(src->GetEndEllipsis());
        SetDropDownWidth(src->GetDropDownWidth());
        if (src->IsAssigned(cvLookupDisplayFields))
            SetLookupDisplayFields(src->GetLookupDisplayFields());
        SetAutoDropDown(src->GetAutoDropDown());
        SetAlwaysShowEditButton(src->GetAlwaysShowEditButton());
        // Takes the value the source shows, assigned or not. Where it differs from this column's
        // own default, SetWordWrap records it.
        SetWordWrap(src->GetWordWrap());
        FFooter->Assign(src->GetFooter());
        SetKeyList(src->FKeyList ? src->GetKeyList() : nullptr);
        if (src->IsAssigned(cvCheckboxes))
            SetCheckboxes(src->GetCheckboxes());
        FIncrement = src->FIncrement;
        SetToolTips(src->GetToolTips());
        FFooters->Assign(src->GetFooters());
        FTag = src->FTag;
        SetVisible(src->GetVisible());
        SetImageList(src->GetImageList());
        SetNotInKeyListIndex(src->GetNotInKeyListIndex());
        // The limits are written to the fields, past their setters: those call SetWidth when the
        // current width is out of range, which could mark the width as assigned.
        FMinWidth = src->FMinWidth;
        FMaxWidth = src->FMaxWidth;
        SetDblClickNextVal(src->GetDblClickNextVal());
        SetDropDownSizing(src->GetDropDownSizing());
        SetDropDownShowTitles(src->GetDropDownShowTitles());
        OnGetCellParams = src->OnGetCellParams;
        OnNotInList = src->OnNotInList;
        OnUpdateData = src->OnUpdateData;
        OnEditButtonClick = src->OnEditButtonClick;
        OnEditButtonDown = src->OnEditButtonDown;
        FEditButtons->Assign(src->GetEditButtons());
        FDropDownBox->Assign(src->GetDropDownBox());
        FMRUList->Assign(src->GetMRUList());
        SetDisplayFormat(src->GetDisplayFormat());
        FEditMask = src->FEditMask;
        SetShowImageAndText(src->GetShowImageAndText());
        SetHideDuplicates(src->GetHideDuplicates());
        SetLayout(src->GetLayout());
    } catch (...) {
        if (collection)
            collection->EndUpdate();
        throw;
    }
    if (collection)
        collection->EndUpdate();
}

// ---- Footers -------------------------------------------------------------------------------------

TColumnFooterEh* TColumnEh::UsedFooter(Integer Index) const
{
    // Footer rows beyond the column's own footers fall back to the single footer. With two
    // footers, rows 0 and 1 use them and row 2 uses FFooter; with none, every row does. The result
    // is borrowed, not owned.
    if (Index >= 0 && Index < FFooters->GetCount())
        return FFooters->GetFooter(Index);
    return FFooter.get();
}

bool TColumnEh::ExistFooterValueType(TFooterValueType AFooterValueType) const
{
    return FFooter && FFooter->GetValueType() == AFooterValueType;
}

void TColumnEh::EnsureSumValue()
{
    // Called when the field binding changes, so the single footer and those in the collection are
    // brought in line with the new field.
    if (FFooter)
        FFooter->EnsureSumValue();
    if (FFooters)
        for (Integer i = 0; i < FFooters->GetCount(); ++i)
            FFooters->GetFooter(i)->EnsureSumValue();
}

// ---- The collection --------------------------------------------------------------------------------

TDBGridColumnsEh::TDBGridColumnsEh(TCustomDBGridEh* AGrid, TCollectionItemClass ColumnClass)
    : TCollection(ColumnClass), FGrid(AGrid)
{
}

TPersistent* TDBGridColumnsEh::GetOwner() const
{
    return FGrid;
}

TColumnEh* TDBGridColumnsEh::InternalAdd()
{
    TColumnEh* column = Add();
    // Marks the column as generated: it then writes through to its field, and resets itself when
    // SetField gives it another one.
    column->FStored = false;
    return column;
}

TColumnEh* TDBGridColumnsEh::GetColumn(Integer Index) const
{
    // The cast is unchecked, so the item class given to the constructor has to be TColumnEh or
    // derived from it.
    return static_cast<TColumnEh*>(GetItems(Index));
}

void TDBGridColumnsEh::SetColumn(Integer Index, TColumnEh* Value)
{
    GetItems(Index)->Assign(Value);
}

TColumnsEhState TDBGridColumnsEh::GetState() const
{
    // The first column speaks for all: an empty collection, or one that starts with a generated
    // column, counts as default.
    return GetCount() > 0 && GetColumn(0)->GetStored() ? csCustomized : csDefault;
}

void TDBGridColumnsEh::SetState(TColumnsEhState Value)
{
    if (Value == GetState())
        return;
    // Turning to customised replaces the generated columns with stored ones made from the
    // dataset's fields. Without a dataset the result is an empty collection, whose state still
    // reads as default.
    if (Value == csCustomized)
        RebuildColumns();
    else
        Clear();
}

void TDBGridColumnsEh::RebuildColumns()
{
    AddAllColumns(true);
}

// Adds one stored column per field, without looking for columns already bound to the same fields:
// calling it with false on a filled collection can give a field a second column.
void TDBGridColumnsEh::AddAllColumns(bool DeleteExisting)
{
    TDataSource* source = FGrid ? FGrid->GetDataSource() : nullptr;
    if (!source || !source->GetDataSet()) {
        if (DeleteExisting)
            Clear();
        return;
    }
    // The bracket holds back the layout while the columns are cleared and made one by one. It
    // nests with the bracket each column opens in its constructor.
    FGrid->BeginLayout();
    try {
        if (DeleteExisting)
            Clear();
        std::vector<TField*> fields;
        FGrid->GetDatasetFieldList(fields);
        for (TField* field : fields)
            Add()->SetFieldName(field->GetFieldName());
    } catch (...) {
        FGrid->EndLayout();
        throw;
    }
    FGrid->EndLayout();
}

void TDBGridColumnsEh::RestoreDefaults()
{
    BeginUpdate();
    try {
        for (Integer i = 0; i < GetCount(); ++i)
            GetColumn(i)->RestoreDefaults();
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

bool TDBGridColumnsEh::ExistFooterValueType(TFooterValueType AFooterValueType) const
{
    for (Integer i = 0; i < GetCount(); ++i)
        if (GetColumn(i)->ExistFooterValueType(AFooterValueType))
            return true;
    return false;
}

// Reacts to changes in the columns. With an item, only that column changed and the grid is
// adjusted around it; with null, anything may have changed and the whole layout is redone.
void TDBGridColumnsEh::Update(TCollectionItem* Item)
{
    if (!FGrid || FGrid->IsLoading())
        return;
    if (auto* column = static_cast<TColumnEh*>(Item)) {
        Integer raw = FGrid->DataToRawColumn(column->GetIndex());
        FGrid->InvalidateCol(raw);
        // The grid may not yet have a column at this position, and asking it for that width would
        // be out of range.
        bool inGrid = raw < FGrid->TCustomGridEh::GetColCount();
        Integer gridWidth = inGrid ? FGrid->TCustomGridEh::GetColWidths(raw) : 0;
        if (!FGrid->GetAutoFitColWidths() || FGrid->IsDesigning()) {
            Integer width = column->GetWidth();
            if (inGrid && gridWidth != width) {
                // A hidden column keeps its own width and only the grid's copy is collapsed: to -1
                // when column lines are drawn, to 0 without them.
                Integer shown = column->GetVisible()
                                    ? width
                                    : (FGrid->GetOptions().Contains(dgColLines) ? -1 : 0);
                FGrid->TCustomGridEh::SetColWidths(raw, shown);
            } else if (FGrid->GetUseMultiTitle())
                FGrid->LayoutChanged();
        } else if (inGrid && gridWidth != -1) {
            // A hidden column without lines has width 0: there is nothing to
            // scale by, and dividing by it would hand the neighbour a bogus
            // share.
            if (gridWidth > 0) {
                Integer old = column->FBaseWidth;
                // Here gridWidth is still the width on screen and GetWidth the new one, so the
                // base width is scaled by their ratio. A base of 100 shown at 50 and widened to 60
                // becomes 100 * 60 / 50 = 120.
                column->FBaseWidth = MulDiv(old, column->GetWidth(), gridWidth);
                if (raw < FGrid->TCustomGridEh::GetColCount() - 1 &&
                    column->GetIndex() + 1 < GetCount()) {
                    TColumnEh* next = GetColumn(column->GetIndex() + 1);
                    // The neighbour pays for the change, so the sum of both bases stays the same:
                    // in the example above, 80 becomes 80 + 100 - 120 = 60. It stops at 0, and
                    // then the sum grows instead. The last column has no neighbour to take from.
                    next->FBaseWidth = std::max(0, next->FBaseWidth + old - column->FBaseWidth);
                }
            }
            FGrid->LayoutChanged();
        }
    } else {
        FGrid->SetSortMarkedColumns();
        FGrid->LayoutChanged();
    }
    // The selection may not rest on a hidden column: it moves to the first visible one, if there
    // is any.
    Integer selected = FGrid->GetSelectedIndex();
    if (GetCount() > 0 && selected >= 0 && selected < GetCount() &&
        !GetColumn(selected)->GetVisible() && FGrid->GetVisibleColumns().GetCount() > 0)
        FGrid->SetSelectedIndex(FGrid->GetVisibleColumns()[0]->GetIndex());
    // Inside a layout bracket the editor is left alone.
    if (FGrid->GetLayoutLock() == 0)
        FGrid->InvalidateEditor();
}

// ---- Streams -----------------------------------------------------------------------------------

void TColumnsWrapper::Publish(TPublisher<TColumnsWrapper>& p)
{
    STATION_PROPERTY(p, Columns);
}

void TColumnsWrapper::SetColumns(TDBGridColumnsEh* Value)
{
    // The first call only takes the pointer. A later call with another collection copies its
    // contents into the one held, and null drops the pointer.
    if (FColumns && Value && FColumns != Value)
        FColumns->Assign(Value);
    else
        FColumns = Value;
}

void TDBGridColumnsEh::SaveToStream(TStream* S)
{
    // The stream functions write components, which a collection is not, so a temporary component
    // publishes it as its one property.
    TColumnsWrapper wrapper(nullptr);
    wrapper.SetColumns(this);
    WriteComponentToStream(S, &wrapper);
}

// The read columns are taken only after a complete read.
void TDBGridColumnsEh::LoadFromStream(TStream* S)
{
    TColumnsWrapper wrapper(nullptr);
    // The grid makes the temporary collection, so that it has the same class as the grid's own;
    // without a grid the item class is passed on. It is owned here and destroyed on return, which
    // is why its contents are copied and not adopted.
    std::unique_ptr<TDBGridColumnsEh> read(FGrid ? FGrid->CreateColumns()
                                                 : new TDBGridColumnsEh(nullptr, GetItemClass()));
    wrapper.SetColumns(read.get());
    ReadComponentFromStream(S, &wrapper);
    Assign(read.get());
}

void TDBGridColumnsEh::SaveToFile(const String& FileName)
{
    SaveStreamToFile(FileName, [this](TStream& stream) { SaveToStream(&stream); });
}

void TDBGridColumnsEh::LoadFromFile(const String& FileName)
{
    TFileStream stream(FileName, fmOpenRead);
    LoadFromStream(&stream);
}

// ---- Published properties -------------------------------------------------------------------------

namespace {

// "Differs": the flag is set and the own value is not what the property
// reads with the flag clear.
template <typename T, typename G>
std::function<bool(const TColumnEh&)> ColumnDiffers(TColumnEhValue Flag, T TColumnEh::*Field,
                                                    G Getter)
{
    // Tells the streams whether a value is worth writing. An assigned colour equal to the grid's
    // is left out, and after loading the column simply follows its grid.
    return [Flag, Field, Getter](const TColumnEh& c) {
        if (!c.IsAssigned(Flag))
            return false;
        auto& column = const_cast<TColumnEh&>(c);
        TColumnEhValues saved = column.GetAssignedValues();
        // The flag is cleared for a moment so that the getter answers with the default, then the
        // saved set is put back. The column is thus changed during a const query, and the getter
        // passed in must not rely on the flag being set.
        column.SetAssignedValues(saved - TColumnEhValues{Flag});
        T byDefault = std::invoke(Getter, column);
        column.SetAssignedValues(saved);
        return c.*Field != byDefault;
    };
}

} // namespace

// The value lists stream as string lists do, made only when they hold lines.
void TColumnEh::DefineProperties(TFiler* Filer)
{
    inherited::DefineProperties(Filer);
    auto lines = [this, Filer](const char* Name, std::unique_ptr<TStringList> TColumnEh::*List,
                               TStrings* (TColumnEh::*Get)()) {
        // Reading goes through the getter, which makes the list when it is missing. Writing takes
        // the member itself, which is not null there because the last argument lets the writer run
        // only for a list with lines.
        Filer->DefineProperty(
            Name, [this, Get](TReader* Reader) { Reader->ReadStrings((this->*Get)()); },
            [this, List](TWriter* Writer) { Writer->WriteStrings((this->*List).get()); },
            (this->*List) && (this->*List)->GetCount() > 0);
    };
    lines("KeyList.Strings", &TColumnEh::FKeyList, &TColumnEh::GetKeyList);
    lines("PickList.Strings", &TColumnEh::FPickList, &TColumnEh::GetPickList);
}

void TColumnEh::Publish(TPublisher<TColumnEh>& p)
{
    p.Interface<ILookupGridOwner>();
    using C = TColumnEh;
    // Properties using this are written whenever they are assigned, even if the value equals the
    // default; those using ColumnDiffers have to differ as well.
    auto flagSet = [](TColumnEhValue Flag) {
        return [Flag](const TColumnEh& c) { return c.IsAssigned(Flag); };
    };
    STATION_PROPERTY(p, Alignment)
        .Stored(ColumnDiffers(cvAlignment, &C::FAlignment, &C::GetAlignment));
    STATION_PROPERTY(p, AlwaysShowEditButton)
        .Stored(ColumnDiffers(cvAlwaysShowEditButton, &C::FAlwaysShowEditButton,
                              &C::GetAlwaysShowEditButton));
    STATION_PROPERTY(p, AutoDropDown)
        .Stored(ColumnDiffers(cvAutoDropDown, &C::FAutoDropDown, &C::GetAutoDropDown));
    // A value equal to the one given to Default is not written. It therefore has to match what a
    // newly made column holds, or a saved column would come back with a different value.
    STATION_PROPERTY(p, AutoFitColWidth).Default(true);
    STATION_PROPERTY(p, BiDiMode).Stored(flagSet(cvBiDiMode));
    STATION_PROPERTY(p, ButtonStyle).Default(cbsAuto);
    STATION_PROPERTY(p, Checkboxes).Stored(flagSet(cvCheckboxes));
    STATION_PROPERTY(p, Color)
        .Type(NamedIntegerTypeInfo("TColor"))
        .Stored(ColumnDiffers(cvColor, &C::FColor, &C::GetColor));
    STATION_PROPERTY(p, DblClickNextVal)
        .Stored(ColumnDiffers(cvDblClickNextVal, &C::FDblClickNextVal, &C::GetDblClickNextVal));
    // Written even when empty, as are EditMask and FieldName.
    STATION_PROPERTY(p, DisplayFormat).Stored(true);
    STATION_PROPERTY(p, DropDownBox);
    STATION_PROPERTY(p, DropDownRows).Default(7);
    STATION_PROPERTY(p, DropDownShowTitles)
        .Stored(ColumnDiffers(cvDropDownShowTitles, &C::FDropDownShowTitles,
                              &C::GetDropDownShowTitles));
    STATION_PROPERTY(p, DropDownSizing)
        .Stored(ColumnDiffers(cvDropDownSizing, &C::FDropDownSizing, &C::GetDropDownSizing));
    STATION_PROPERTY(p, DropDownSpecRow);
    STATION_PROPERTY(p, DropDownWidth).Default(0);
    STATION_PROPERTY(p, EditButtons);
    STATION_PROPERTY(p, EditMask).Stored(true);
    STATION_PROPERTY(p, EndEllipsis)
        .Stored(ColumnDiffers(cvEndEllipsis, &C::FEndEllipsis, &C::GetEndEllipsis));
    STATION_PROPERTY(p, FieldName).Stored(true);
    STATION_PROPERTY(p, Font).Stored(flagSet(cvFont));
    STATION_PROPERTY(p, Footer);
    STATION_PROPERTY(p, Footers);
    STATION_PROPERTY(p, HideDuplicates).Default(false);
    STATION_PROPERTY(p, HighlightRequired)
        .Stored(
            ColumnDiffers(cvHighlightRequired, &C::FHighlightRequired, &C::GetHighlightRequired));
    STATION_PROPERTY(p, ImageList);
    STATION_PROPERTY(p, ImeMode).Stored(ColumnDiffers(cvImeMode, &C::FImeMode, &C::GetImeMode));
    STATION_PROPERTY(p, ImeName).Stored(ColumnDiffers(cvImeName, &C::FImeName, &C::GetImeName));
    STATION_PROPERTY(p, Increment).Default(1.0);
    STATION_PROPERTY(p, Layout).Stored(ColumnDiffers(cvLayout, &C::FLayout, &C::GetLayout));
    STATION_PROPERTY(p, LookupDisplayFields)
        .Stored(ColumnDiffers(cvLookupDisplayFields, &C::FLookupDisplayFields,
                              &C::GetLookupDisplayFields));
    STATION_PROPERTY(p, MaxWidth).Default(0);
    STATION_PROPERTY(p, MinWidth).Default(0);
    STATION_PROPERTY(p, MRUList);
    STATION_PROPERTY(p, NotInKeyListIndex).Default(-1);
    STATION_PROPERTY(p, PopupMenu);
    STATION_PROPERTY(p, ReadOnly).Stored(ColumnDiffers(cvReadOnly, &C::FReadOnly, &C::GetReadOnly));
    STATION_PROPERTY(p, ShowImageAndText).Default(false);
    STATION_PROPERTY(p, STFilter);
    STATION_PROPERTY(p, Tag).Default(0);
    STATION_PROPERTY(p, Title);
    STATION_PROPERTY(p, ToolTips).Stored(ColumnDiffers(cvToolTips, &C::FToolTips, &C::GetToolTips));
    STATION_PROPERTY(p, Visible).Default(true);
    // A width assigned but equal to the measured default is not written, so the default is
    // measured for the comparison and the loaded column follows its font and field.
    STATION_PROPERTY(p, Width).Stored(ColumnDiffers(cvWidth, &C::FWidth, &C::GetWidth));
    STATION_PROPERTY(p, WordWrap).Stored(ColumnDiffers(cvWordWrap, &C::FWordWrap, &C::GetWordWrap));
    // These five handlers have no member in the column, so they are registered with their
    // accessors, which reach into the drop-down grid. The events after them are members of the
    // column.
    p.Property("OnDropDownBoxCheckButton", &C::GetOnDropDownBoxCheckButton, &C::SetOnDropDownBoxCheckButton);
    p.Property("OnDropDownBoxDrawColumnCell", &C::GetOnDropDownBoxDrawColumnCell, &C::SetOnDropDownBoxDrawColumnCell);
    p.Property("OnDropDownBoxGetCellParams", &C::GetOnDropDownBoxGetCellParams, &C::SetOnDropDownBoxGetCellParams);
    p.Property("OnDropDownBoxSortMarkingChanged", &C::GetOnDropDownBoxSortMarkingChanged, &C::SetOnDropDownBoxSortMarkingChanged);
    p.Property("OnDropDownBoxTitleBtnClick", &C::GetOnDropDownBoxTitleBtnClick, &C::SetOnDropDownBoxTitleBtnClick);
    STATION_EVENT(p, OnEditButtonClick);
    STATION_EVENT(p, OnEditButtonDown);
    STATION_EVENT(p, OnGetCellParams);
    STATION_EVENT(p, OnNotInList);
    STATION_EVENT(p, OnUpdateData);
}
