#pragma once
// TInplaceFilterEditEh: the combo edit the grid places over a filter cell.
// It holds no field: the grid reads its text into the column's filter and
// fills its list with the column's distinct values and the fixed items.

#include "grid/DBCtrlsEh/DBComboBox.h"

class TInplaceFilterEditEh : public TDBComboBoxEh {
    STATION_CLASS(TInplaceFilterEditEh, TDBComboBoxEh)

public:
    using TDBComboBoxEh::TDBComboBoxEh;

    // Object codes of the drop-down's fixed items; values carry 0.
    enum TFixedItem : Integer {
        fiValue = 0,
        fiEmpty = 1,
        fiNotEmpty = 2,
        fiAll = 3,
        fiClearFilter = 4,
        fiSeparator = 5,
        fiSortDescending = 6, // marks the column smDownEh
        fiSortAscending = 7,  // marks the column smUpEh
    };

    // The text sits one pixel below the cell's top line.
    void CalcEditRect(TRect& ARect) override;
    // The value, then a text that leaves the value alone.
    void SetValueAndText(const Variant& Value, const String& Text);
};
