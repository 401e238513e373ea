#pragma once
// The plain grid: TCustomGrid, a window of cells with fixed lines at the
// top and left, per-line widths and heights, a current cell with a range
// selection, scrolling by whole lines, line sizing by mouse and an in-place
// editor of its own; TDrawGrid publishes it and hands the drawing of each
// cell to OnDrawCell.
//
// The grid holds no cell texts: a descendant answers GetEditText and takes
// SetEditText. The editor's order when a cell is left (HideEditor):
//   1. EditorMode becomes False,
//   2. SetEditText(cell, editor text) runs, seeing the editor closed,
//   3. the editor hides.
// While the user types, every change calls SetEditText with EditorMode True.
//
// Sources: Grids/Grid.cpp (model, geometry, painting, streaming),
// Grids/GridInput.cpp (current cell, scrolling, keys, mouse, the editor).

#include "platform/classes/Published.h"
#include "platform/controls/Controls.h"
#include "platform/controls/CustomControl.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/System.h"

#include <vector>

// ---- Small types, shared with the grid library -----------------------------------------
struct TGridCoord {
    Integer X = 0; // column
    Integer Y = 0; // row
    friend bool operator==(const TGridCoord&, const TGridCoord&) = default;
};

// Inclusive cell indexes.
struct TGridRect {
    Integer Left = 0, Top = 0, Right = 0, Bottom = 0;
    friend bool operator==(const TGridRect&, const TGridRect&) = default;
};

inline TGridCoord GridCoord(Integer X, Integer Y)
{
    return TGridCoord{X, Y};
}

inline TGridRect GridRect(Integer Left, Integer Top, Integer Right, Integer Bottom)
{
    return TGridRect{Left, Top, Right, Bottom};
}

STATION_ENUM(TGridOption, goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect,
             goDrawFocusSelected, goRowSizing, goColSizing, goRowMoving, goColMoving, goEditing,
             goTabs, goRowSelect, goAlwaysShowEditor, goThumbTracking)
using TGridOptions = TSet<TGridOption, 16>;

STATION_ENUM(TGridState, gsNormal, gsSelecting, gsRowSizing, gsColSizing, gsRowMoving, gsColMoving)

STATION_ENUM(TGridDrawStateItem, gdSelected, gdFocused, gdFixed)
using TGridDrawState = TSet<TGridDrawStateItem, 8>;

// ---- The plain grid ----------------------------------------------------------------------
STATION_DECLARE_EXCEPTION(EInvalidGridOperation, Exception);

class TCustomEdit;
class TCustomGrid;
class TGridInplaceEditor; // private to the controls library (Grids/GridEditor_p.h)

using TDrawCellEvent =
    TDelegate<void(TObject* Sender, Integer ACol, Integer ARow, TRect Rect, TGridDrawState State)>;
using TSelectCellEvent =
    TDelegate<void(TObject* Sender, Integer ACol, Integer ARow, bool& CanSelect)>;
using TGetEditEvent =
    TDelegate<void(TObject* Sender, Integer ACol, Integer ARow, String& Value)>;
using TSetEditEvent =
    TDelegate<void(TObject* Sender, Integer ACol, Integer ARow, const String& Value)>;

class TCustomGrid : public TCustomControl {
    STATION_CLASS(TCustomGrid, TCustomControl)
    STATION_MESSAGES(TCustomGrid)

public:
    explicit TCustomGrid(TComponent* AOwner);
    ~TCustomGrid() override;
    static void Publish(TPublisher<TCustomGrid>& p);

    // ---- Counts and extents: fixed counts stay below the counts ------------------------
    Integer GetColCount() const { return FColCount; }
    void SetColCount(Integer Value);
    Integer GetRowCount() const { return FRowCount; }
    void SetRowCount(Integer Value);
    Integer GetFixedCols() const { return FFixedCols; }
    void SetFixedCols(Integer Value);
    Integer GetFixedRows() const { return FFixedRows; }
    void SetFixedRows(Integer Value);
    Integer GetDefaultColWidth() const { return FDefaultColWidth; }
    void SetDefaultColWidth(Integer Value); // drops the per-column widths
    Integer GetDefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(Integer Value); // drops the per-row heights
    Integer GetColWidths(Integer Index) const;
    void SetColWidths(Integer Index, Integer Value);
    Integer GetRowHeights(Integer Index) const;
    void SetRowHeights(Integer Index, Integer Value);
    Integer GetGridLineWidth() const { return FGridLineWidth; }
    void SetGridLineWidth(Integer Value);
    TColor GetFixedColor() const { return FFixedColor; }
    void SetFixedColor(TColor Value);
    bool GetDefaultDrawing() const { return FDefaultDrawing; }
    void SetDefaultDrawing(bool Value) { FDefaultDrawing = Value; }
    TScrollStyle GetScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle Value);
    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    TGridOptions GetOptions() const { return FOptions; }
    void SetOptions(TGridOptions Value);

    // ---- Current cell, selection, view ---------------------------------------------------
    Integer GetCol() const { return FCurrent.X; }
    void SetCol(Integer Value);
    Integer GetRow() const { return FCurrent.Y; }
    void SetRow(Integer Value);
    // The rectangle spanned by the anchor and the current cell.
    TGridRect GetSelection() const;
    // Current cell := top-left corner, anchor := bottom-right; asks SelectCell.
    void SetSelection(TGridRect Value);
    Integer GetLeftCol() const { return FTopLeft.X; }
    void SetLeftCol(Integer Value);
    Integer GetTopRow() const { return FTopLeft.Y; }
    void SetTopRow(Integer Value);
    // Scrollable lines shown whole (at least 1 while any is shown).
    Integer GetVisibleColCount() const;
    Integer GetVisibleRowCount() const;
    TGridState GetState() const { return FGridState; }
    bool GetEditorMode() const { return FEditorMode; }
    void SetEditorMode(bool Value);

    // ---- Geometry ------------------------------------------------------------------------
    // The cell's rectangle in client pixels, without the lines after it;
    // empty when the cell is scrolled out or beyond the counts.
    TRect CellRect(Integer ACol, Integer ARow) const;
    // The cell under (X, Y); -1, -1 when there is none.
    TGridCoord MouseCoord(Integer X, Integer Y) const;
    void MouseToCell(Integer X, Integer Y, Integer& ACol, Integer& ARow) const;
    void InvalidateCell(Integer ACol, Integer ARow);
    void InvalidateCol(Integer ACol);
    void InvalidateRow(Integer ARow);
    void InvalidateGrid() { Invalidate(); }

    TNotifyEvent OnTopLeftChanged;

protected:
    // ---- What a descendant answers ---------------------------------------------------------
    virtual void DrawCell(Integer /*ACol*/, Integer /*ARow*/, const TRect& /*ARect*/,
                          TGridDrawState /*AState*/)
    {
    }
    // Whether the cell may become current; every cell may here.
    virtual bool SelectCell(Integer /*ACol*/, Integer /*ARow*/) { return true; }
    virtual String GetEditText(Integer /*ACol*/, Integer /*ARow*/) { return String(); }
    virtual void SetEditText(Integer /*ACol*/, Integer /*ARow*/, const String& /*Value*/) {}
    // Whether the editor may open on the current cell: goEditing without goRowSelect.
    virtual bool CanEditShow();
    // Whether the editor's text may change.
    virtual bool CanEditModify() { return FOptions.Contains(goEditing); }
    virtual bool CanEditAcceptKey(Char /*Key*/) { return true; }
    virtual void SizeChanged(Integer /*OldColCount*/, Integer /*OldRowCount*/) {}
    virtual void TopLeftChanged();
    virtual void ColWidthsChanged();
    virtual void RowHeightsChanged();

    // ---- The editor ----------------------------------------------------------------------
    void ShowEditor();
    void HideEditor();
    // The editor when one was made; its text while it is shown.
    TCustomEdit* GetInplaceEditor() const;
    bool EditorShowing() const;

    // Lines and extents the stream keeps: a descendant that sizes its own
    // lines turns this off.
    bool GetStoreCellSizes() const { return FStoreCellSizes; }
    void SetStoreCellSizes(bool Value) { FStoreCellSizes = Value; }

    // Moves the current cell (asking SelectCell); MoveAnchor collapses the
    // selection to it, Show scrolls it into view.
    void FocusCell(Integer ACol, Integer ARow, bool MoveAnchor);
    void MoveColRow(Integer ACol, Integer ARow, bool MoveAnchor, bool Show);

    void Paint() override;
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void Loaded() override;
    void DefineProperties(TFiler* Filer) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;

    void WMGetDlgCode(TWMGetDlgCode& Message);
    void WMHScroll(TWMScroll& Message);
    void WMVScroll(TWMScroll& Message);
    void WMSize(TWMSize& Message);
    void WMSetCursor(TWMSetCursor& Message);
    void WMSetFocus(TWMSetFocus& Message);
    void WMKillFocus(TWMKillFocus& Message);
    void WMCancelMode(TWMCancelMode& Message);
    void CMFontChanged(TMessage& Message);

private:
    friend class TGridInplaceEditor;

    // One axis of the layout: pixels of the fixed band and of the
    // scrollable cells shown.
    struct TAxisInfo {
        Integer FixedEnd = 0;     // where the scrollable cells begin
        Integer LastFullCell = 0; // last scrollable cell shown whole (or the first)
        Integer PaintEnd = 0;     // end of the last cell painted, lines included
        Integer LineWidth = 0;    // GridLineWidth when lines of this direction show
    };
    TAxisInfo CalcAxis(bool Horz) const;
    Integer ClientExtent(bool Horz) const;
    Integer Extent(bool Horz, Integer Index) const;
    Integer LinePos(bool Horz, Integer Index) const; // start pixel, -1 when not shown
    Integer CellAt(bool Horz, Integer Pos) const;
    Integer MaxTopLeft(bool Horz) const;
    void ChangeSize(Integer NewColCount, Integer NewRowCount);
    void MoveTopLeft(Integer ALeft, Integer ATop);
    bool ScrollRows(TGridCoord OldTopLeft);
    void ClampTopLeft();
    void ScrollIntoView(TGridCoord Cell);
    void UpdateScrollRange();
    void ScrollBarMessage(bool Horz, Integer Code, Integer Pos);
    void InvalidateSelectionChange(const TGridRect& Old);
    void InvalidateGridRect(const TGridRect& Rect);
    struct TLineStart {
        Integer Index; // line index
        Integer Start; // its first pixel
    };
    std::vector<TLineStart> VisibleLines(bool Horz, const TAxisInfo& Info) const;
    void DrawLines(const TRect& Area, const TAxisInfo& H, const TAxisInfo& V);
    bool SizingHit(Integer X, Integer Y, TGridState& State, Integer& Index, Integer& Pos) const;
    void UpdateEdit();
    void UpdateText(); // the editor's text into SetEditText
    void EditorKey(Word& Key, TShiftState Shift);
    void ReadColWidths(TReader* Reader);
    void WriteColWidths(TWriter* Writer);
    void ReadRowHeights(TReader* Reader);
    void WriteRowHeights(TWriter* Writer);

    Integer FColCount = 5;
    Integer FRowCount = 5;
    Integer FFixedCols = 1;
    Integer FFixedRows = 1;
    Integer FDefaultColWidth = 64;
    Integer FDefaultRowHeight = 24;
    Integer FGridLineWidth = 1;
    std::vector<Integer> FColWidths;  // empty: every column has the default
    std::vector<Integer> FRowHeights; // empty: every row has the default
    TColor FFixedColor;
    bool FDefaultDrawing = true;
    TScrollStyle FScrollBars = ssBoth;
    TBorderStyle FBorderStyle = bsSingle;
    TGridOptions FOptions;
    TGridCoord FCurrent;
    TGridCoord FAnchor;
    TGridCoord FTopLeft;
    TGridState FGridState = gsNormal;
    bool FEditorMode = false;
    bool FStoreCellSizes = true;
    bool FCanEditModify = false;
    TGridInplaceEditor* FInplaceEdit = nullptr; // owned by the grid as a component
    Integer FEditCol = -1;                      // the cell the editor was loaded for
    Integer FEditRow = -1;
    bool FHidingEditor = false; // HideEditor is writing the editor's last text
    Integer FSizingIndex = -1; // the line being sized
    Integer FSizingPos = 0;    // its start pixel
    Integer FThumbPos = -1;    // the bar's track position while the thumb is dragged
    TGridCoord FPressCell{-1, -1};
    bool FPressWasCurrent = false; // the press landed on the current cell of a focused grid
};

// Publishes the grid and draws each cell through OnDrawCell.
class TDrawGrid : public TCustomGrid {
    STATION_CLASS(TDrawGrid, TCustomGrid)

public:
    using TCustomGrid::TCustomGrid;
    static void Publish(TPublisher<TDrawGrid>& p);

    TDrawCellEvent OnDrawCell;
    TSelectCellEvent OnSelectCell;
    TGetEditEvent OnGetEditText;
    TSetEditEvent OnSetEditText;

protected:
    void DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) override;
    bool SelectCell(Integer ACol, Integer ARow) override;
    String GetEditText(Integer ACol, Integer ARow) override;
    void SetEditText(Integer ACol, Integer ARow, const String& Value) override;
};
