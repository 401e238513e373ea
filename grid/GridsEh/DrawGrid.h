/*
 * Each override in TCustomDrawGridEh forwards a grid callback to the matching delegate field, and
 * handlers answer through reference parameters where the grid needs a result. The derived class
 * adds no behaviour beyond its registration function.
 */
#pragma once
// The event-driven grids: TCustomDrawGridEh raises events for drawing,
// selecting and editing cells; TDrawGridEh publishes them.

#include "grid/GridsEh/CustomGrid.h"

using TMovedEvent = TDelegate<void(TObject* Sender, Integer FromIndex, Integer ToIndex)>;
using TDrawCellEvent =
    TDelegate<void(TObject* Sender, Integer ACol, Integer ARow, TRect Rect, TGridDrawState State)>;
using TGetEditEvent = TDelegate<void(TObject* Sender, Integer ACol, Integer ARow, String& Value)>;
using TSelectCellEvent =
    TDelegate<void(TObject* Sender, Integer ACol, Integer ARow, bool& CanSelect)>;
using TSetEditEvent =
    TDelegate<void(TObject* Sender, Integer ACol, Integer ARow, const String& Value)>;

class TCustomDrawGridEh : public TCustomGridEh {
    STATION_CLASS(TCustomDrawGridEh, TCustomGridEh)

public:
    using TCustomGridEh::TCustomGridEh;

    // Gives an empty rectangle for a cell that is scrolled out of sight.
    TRect CellRect(Integer ACol, Integer ARow) { return TCustomGridEh::CellRect(ACol, ARow); }
    // Sets both results to -1 when the point hits no cell.
    void MouseToCell(Integer X, Integer Y, Integer& ACol, Integer& ARow);

    String GetEditMask(Integer ACol, Integer ARow) override;
    String GetEditText(Integer ACol, Integer ARow) override;
    void SetEditText(Integer ACol, Integer ARow, const String& Value) override;

    TMovedEvent OnColumnMoved;
    // The handler gets its rectangle by value, so changing it does not affect the grid. In a
    // right-to-left grid it is already converted to unmirrored coordinates.
    TDrawCellEvent OnDrawCell;
    TGetEditEvent OnGetEditMask;
    TGetEditEvent OnGetEditText;
    TMovedEvent OnRowMoved;
    // CanSelect arrives as true; a handler clears it to refuse the cell.
    TSelectCellEvent OnSelectCell;
    TSetEditEvent OnSetEditText;
    TNotifyEvent OnTopLeftChanged;

protected:
    void DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) override;
    bool SelectCell(Integer ACol, Integer ARow) override;
    void ColumnMoved(Integer FromIndex, Integer ToIndex) override;
    void RowMoved(Integer FromIndex, Integer ToIndex) override;
    void TopLeftChanged() override;
};

class TDrawGridEh : public TCustomDrawGridEh {
    STATION_CLASS(TDrawGridEh, TCustomDrawGridEh)

public:
    using TCustomDrawGridEh::TCustomDrawGridEh;
    static void Publish(TPublisher<TDrawGridEh>& p);
};
