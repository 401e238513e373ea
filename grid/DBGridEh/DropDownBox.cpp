// The column drop-down box and its delegation to the owner's lookup grid.

#include "grid/DBGridEh/DropDownBox.h"

#include "grid/DBGridEh/CustomDBGrid.h"
#include "grid/DBLookupGridsEh/PopupDataGrid.h"

// The box keeps its owner as a borrowed pointer but owns its special row, which lives exactly as
// long as the box.
TColumnDropDownBoxEh::TColumnDropDownBoxEh(TPersistent* AOwner)
    : FOwner(AOwner), FSpecRow(std::make_unique<TSpecRowEh>(this))
{
}

TColumnDropDownBoxEh::~TColumnDropDownBoxEh() = default;

void TColumnDropDownBoxEh::Publish(TPublisher<TColumnDropDownBoxEh>& p)
{
    using B = TColumnDropDownBoxEh;
    STATION_PROPERTY(p, AutoFitColWidths).Default(true);
    p.ReadOnly("ColumnDefValues", &B::GetColumnDefValues);
    // Published without a setter, so the collection is reached and filled in place. It is stored
    // only when the lookup grid's columns are customized; generated ones are left out.
    p.ReadOnly("Columns", &B::GetColumns).Stored(&B::StoreColumns);
    STATION_PROPERTY(p, ListSource);
    // Without a lookup grid there is nothing to keep.
    auto hasGrid = [](const B& Box) { return Box.LookupGrid() != nullptr; };
    // The stored test matters here: a box whose owner lacks the interface reads its options as an
    // empty set, which differs from the default and would otherwise count as a changed value.
    STATION_PROPERTY(p, Options).Default(TDBLookupGridEhOptions{dlgColLinesEh}).Stored(hasGrid);
    STATION_PROPERTY(p, SortLocal).Default(false).Stored(hasGrid);
    STATION_PROPERTY(p, UseMultiTitle).Default(false);
}

ILookupGridOwner* TColumnDropDownBoxEh::LookupOwner() const
{
    // Everything delegated starts here. An owner without the interface gives nullptr, on which
    // getters return nullptr, false or an empty set and setters do nothing.
    return Supports<ILookupGridOwner>(dynamic_cast<TObject*>(FOwner));
}

TCustomDBGridEh* TColumnDropDownBoxEh::LookupGrid() const
{
    ILookupGridOwner* owner = LookupOwner();
    return owner ? owner->GetLookupGrid() : nullptr;
}

TDBGridColumnsEh* TColumnDropDownBoxEh::GetColumns() const
{
    TCustomDBGridEh* grid = LookupGrid();
    return grid ? grid->GetColumns() : nullptr;
}

void TColumnDropDownBoxEh::SetColumns(TDBGridColumnsEh* Value)
{
    // Copies the contents into the lookup grid's own collection; the pointer passed in is not
    // kept.
    if (TCustomDBGridEh* grid = LookupGrid())
        grid->GetColumns()->Assign(Value);
}

bool TColumnDropDownBoxEh::StoreColumns() const
{
    TCustomDBGridEh* grid = LookupGrid();
    // False also when there is no lookup grid, which Assign relies on when it decides between
    // copying and clearing.
    return grid && grid->GetColumns()->GetState() == csCustomized;
}

TColumnDefValuesEh* TColumnDropDownBoxEh::GetColumnDefValues() const
{
    TCustomDBGridEh* grid = LookupGrid();
    return grid ? grid->GetColumnDefValues() : nullptr;
}

void TColumnDropDownBoxEh::SetColumnDefValues(TColumnDefValuesEh* Value)
{
    if (TCustomDBGridEh* grid = LookupGrid())
        grid->GetColumnDefValues()->Assign(Value);
}

TDBLookupGridEhOptions TColumnDropDownBoxEh::GetOptions() const
{
    // Options come from the owner itself, not from its grid, so they can be read before a lookup
    // grid exists.
    ILookupGridOwner* owner = LookupOwner();
    return owner ? owner->GetOptions() : TDBLookupGridEhOptions{};
}

void TColumnDropDownBoxEh::SetOptions(TDBLookupGridEhOptions Value)
{
    if (ILookupGridOwner* owner = LookupOwner())
        owner->SetOptions(Value);
}

bool TColumnDropDownBoxEh::GetSortLocal() const
{
    TCustomDBGridEh* grid = LookupGrid();
    return grid && grid->GetSortLocal();
}

void TColumnDropDownBoxEh::SetSortLocal(bool Value)
{
    if (TCustomDBGridEh* grid = LookupGrid())
        grid->SetSortLocal(Value);
}

void TColumnDropDownBoxEh::SetListSource(TDataSource* Value)
{
    if (Value == FListSource)
        return;
    // The field is set before the owner is told, so an owner that asks the box for its list source
    // during the call already sees the new one. The owner is also told of nullptr.
    FListSource = Value;
    if (ILookupGridOwner* owner = LookupOwner())
        owner->SetDropDownBoxListSource(Value);
}

// The special row stays; a source whose lookup grid has generated columns
// clears ours.
void TColumnDropDownBoxEh::Assign(TPersistent* Source)
{
    // The cast fails for a source of another class, which is then left to the base class.
    auto* src = dynamic_cast<TColumnDropDownBoxEh*>(Source);
    if (!src) {
        inherited::Assign(Source);
        return;
    }
    FAlign = src->FAlign;
    FAutoDrop = src->FAutoDrop;
    // This and the other setter calls reach beyond plain fields where needed: the column defaults
    // and options belong to the owner's side, so writing box fields alone would not copy them.
    SetAutoFitColWidths(src->GetAutoFitColWidths());
    SetColumnDefValues(src->GetColumnDefValues());
    // The columns copied carry boxes of their own; those do not copy their
    // lookup grids' columns again (a box given its own column's collection
    // would copy itself without end).
    static thread_local Integer copyingColumns = 0;
    // For example, the outer copy finds 0 and raises it to 1; the boxes of the columns being
    // copied then find 1, skip this block and still copy their remaining settings. The counter is
    // per thread, so copies in different threads do not disturb each other.
    if (copyingColumns == 0) {
        ++copyingColumns;
        try {
            if (src->StoreColumns())
                SetColumns(src->GetColumns());
            else if (TDBGridColumnsEh* columns = GetColumns())
                columns->Clear();
        } catch (...) {
            // Without this a failed copy would leave the counter raised, and later copies on this
            // thread would silently skip their columns.
            --copyingColumns;
            throw;
        }
        --copyingColumns;
    }
    SetOptions(src->GetOptions());
    FRows = src->FRows;
    FWidth = src->FWidth;
    FSizable = src->FSizable;
    FShowTitles = src->FShowTitles;
    FUseMultiTitle = src->FUseMultiTitle;
    // Goes through the setter so that the owner hears of the new source.
    SetListSource(src->GetListSource());
}

// ---- The column as the box's owner ---------------------------------------------------------

HRESULT TColumnEh::QueryInterface(const TGUID& IID, void** Obj)
{
    return QueryInterfaceOf(this, IID, Obj);
}

void TColumnEh::SetDropDownBoxListSource(TDataSource* Source)
{
    // A cleared source needs no notification. For a real one the grid, if the column has one, asks
    // to be told when it is destroyed, since the box only borrows the pointer.
    if (!Source)
        return;
    if (TCustomDBGridEh* grid = GetGrid())
        grid->FreeNotification(Source);
}

TDBLookupGridEhOptions TColumnEh::GetOptions()
{
    // The options live in the column's data list, so the box and the column read and write the
    // same value.
    return GetDataList()->GetLookupOptions();
}

void TColumnEh::SetOptions(TDBLookupGridEhOptions Value)
{
    GetDataList()->SetLookupOptions(Value);
}

TDataSet* TColumnEh::UsedLookupDataSet()
{
    // The box's own list source wins, but only if it has a dataset; otherwise the list comes from
    // the lookup dataset of the column's field, and may be nullptr.
    TDataSource* source = FDropDownBox ? FDropDownBox->GetListSource() : nullptr;
    if (source && source->GetDataSet())
        return source->GetDataSet();
    return FullListDataSet();
}

TDataSet* TColumnEh::FullListDataSet()
{
    TField* field = GetField();
    return field ? field->GetLookupDataSet() : nullptr;
}
