// The filter row: one filter cell per column above the first data row,
// edited in a combo editor the grid places over the cell.
#include "grid/DBGridEh/CustomDBGrid.h"

#include "grid/DBGridEh/Columns.h"
#include "grid/DBGridEh/STFilter.h"

bool TCustomDBGridEh::CanFilterCol(Integer DataCol)
{
    if (DataCol < 0 || DataCol >= GetColumns()->GetCount())
        return false;
    TColumnEh* Column = GetColumns()->GetColumn(DataCol);
    return Column->GetVisible() && Column->GetSTFilter()->GetVisible();
}

bool TCustomDBGridEh::CheckCellFilter(Integer, Integer, const TPoint&) { return false; }

void TCustomDBGridEh::StartEditFilter(Integer) {}

void TCustomDBGridEh::StopEditFilter() {}

void TCustomDBGridEh::HideFilterEdit() {}

void TCustomDBGridEh::UpdateFilterEdit(bool) {}

void TCustomDBGridEh::ShowFilterEditorChar(Char) {}
