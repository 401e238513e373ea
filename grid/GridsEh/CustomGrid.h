/*
 * Declares the state and the operations of an abstract cell grid, together with the records that
 * carry its geometry from calculation to painting and hit testing. The stored counts, line sizes,
 * top-left cell and pixel offsets are the source, and the CalcDrawInfo family turns them into a
 * TGridDrawInfoEh with one axis record across and one down. Painting, scrolling, point mapping and
 * line sizing take such a record as an argument, so the steps of one operation can share one
 * layout. Derived grids supply the cell drawing and hook in through virtual methods. The in-place
 * editor and the line colours work on the same state as friends of the class.
 */
#pragma once
// TCustomGridEh: the base grid. Cells with per-column widths and per-row
// heights; at the near side a band of fixed columns and rows whose last
// FrozenColCount / FrozenRowCount are frozen data cells; at the far side a
// band of far-side ("contra") columns and rows anchored to the right and
// bottom edges; a current cell with a selection anchor; scrolling by
// cells; sizing and moving of lines; an in-place editor.
//
// Sources: Geometry.cpp (model, draw info, mappings, counts), Paint.cpp,
// Scroll.cpp (current cell, top-left, scroll bars), Keys.cpp, Mouse.cpp
// (selecting, sizing, moving, clicks), InplaceEdit.cpp (the grid's side of
// the editor too).

#include "grid/GridsEh/GridTypes.h"
#include "platform/controls/Controls.h"
#include "platform/controls/CustomControl.h"
#include "platform/rtl/System.h"

#include <memory>

class TCanvas;
class TCustomGridEh;
class TGridLineColorsEh;
class TInplaceEdit;

// The extent of the cell with a given index along one axis.
using TGetExtentsFuncEh = Integer (TCustomGridEh::*)(Integer Index) const;

// One axis of the drawing geometry: pixel positions are client coordinates
// of the axis; every end position includes the line after the last cell.
struct TGridAxisDrawInfoEh {
    Integer LineWidth = 0;     // GridLineWidth when lines of this direction are on
    Integer FixedEnd = 0;      // where the scrollable cells begin
    Integer DataEnd = 0;       // end of the last painted scrollable cell
    Integer DataLimit = 0;     // where the scrollable area must stop (= ContraStart)
    // With a fixed end of 65, a client width of 200, columns of 64 pixels and a line of 1, cell 1
    // ends at 130, cell 2 at 195 and cell 3 would end at 260. Cell 2 is then the last full cell
    // and LastFullEnd is 195, while cell 3 is shown in part.
    Integer LastFullCell = 0;  // last scrollable cell shown whole
    Integer LastFullEnd = 0;   // end of LastFullCell
    Integer FixedCount = 0;    // FixedCols / FixedRows
    Integer FirstDataCell = 0; // LeftCol / TopRow
    Integer CellCount = 0;     // ColCount / RowCount
    // Borrowed, and null until the record is filled. The record must not outlive the grid it
    // points to.
    const TCustomGridEh* Grid = nullptr;
    TGetExtentsFuncEh ExtentFunc = nullptr;
    Integer FrozenStart = 0;  // where frozen cells begin (titles and indicator end)
    // Frozen cells are counted inside FixedCount, at its end. With FixedCount 3 and FrozenCount 2,
    // cell 0 is a plain fixed cell, cells 1 and 2 are frozen, and the scrollable cells start at
    // index 3.
    Integer FrozenCount = 0;  // FrozenColCount / FrozenRowCount
    Integer ContraCount = 0;  // far-side cells
    Integer ContraStart = 0;  // where the far-side area begins
    Integer ClientExtent = 0; // client width / height the info was computed for
    // With a client extent of 300 and data ending at 260, this is 260 when there are no far-side
    // cells and 300 when there are, because the far-side band is anchored to the client edge.
    Integer PaintEnd = 0;     // ClientExtent with far-side cells, else DataEnd
    Integer FullCount = 0;    // CellCount + ContraCount
    Integer DataOffset = 0;   // smooth horizontal offset (0 for rows)

    // Calls the grid through the stored member pointer, so the same axis code serves widths and
    // heights. Grid and ExtentFunc must both be set first, as there is no null test. The size is
    // read from the live grid, while the positions in the record date from its calculation; after
    // a size change the two disagree until the record is calculated again.
    Integer GetExtent(Integer Index) const { return (Grid->*ExtentFunc)(Index); }
};

// A snapshot of both axes. It does not follow the grid, so code that changes counts, sizes,
// offsets or the top-left cell has to calculate it again before using the positions.
struct TGridDrawInfoEh {
    TGridAxisDrawInfoEh Horz;
    TGridAxisDrawInfoEh Vert;
};

// Lines gathered for one paint.
struct TDrawLinesInfoEh {
    TPointArray PointsList;
    // The platform's PolyPolyline keeps the points of all lines in one array and the number of
    // points of each line in a second one. Three straight lines take six points and the counts 2,
    // 2, 2.
    TDWORDArray StrokeList;
    Integer MaxStroke = 0;
    Integer LastHorzCell = 0;
    Integer LastVertCell = 0;
};

// A saved clip region (TRCRRec): ClipResult 0 = there was none.
struct TRCRRec {
    Integer ClipResult = 0;
    // A plain platform handle. The record has no destructor and a copy duplicates only the handle,
    // so the region must be released once, by the code that finishes with it.
    HRGN SavedRgn = nullptr;
};

using TGridEhCellMouseEvent =
    TDelegate<void(TCustomGridEh* Grid, TGridCoord Cell, TMouseButton Button, TShiftState Shift,
                   Integer X, Integer Y)>;

// The class is abstract because DrawCell has no body here, so only a derived grid can be created.
// In the coordinate fields X is a column and Y is a row.
class TCustomGridEh : public TCustomControl {
    STATION_CLASS(TCustomGridEh, TCustomControl)
    STATION_MESSAGES(TCustomGridEh)

public:
    explicit TCustomGridEh(TComponent* AOwner);
    // Must be defined where TGridLineColorsEh is a complete type. The class is only declared ahead
    // here, and the unique_ptr that holds it cannot delete an incomplete type, so an inline or
    // defaulted destructor in this header would not compile for its users.
    ~TCustomGridEh() override;

    // ---- Model ---------------------------------------------------------------------------
    Integer GetColCount() const { return FColCount; }
    void SetColCount(Integer Value);
    Integer GetRowCount() const { return FRowCount; }
    void SetRowCount(Integer Value);
    Integer GetFixedCols() const { return FFixedCols; }
    void SetFixedCols(Integer Value);
    Integer GetFixedRows() const { return FFixedRows; }
    void SetFixedRows(Integer Value);
    Integer GetFrozenColCount() const { return FFrozenColCount; }
    void SetFrozenColCount(Integer Value);
    Integer GetFrozenRowCount() const { return FFrozenRowCount; }
    void SetFrozenRowCount(Integer Value);
    Integer GetContraColCount() const { return FContraColCount; }
    void SetContraColCount(Integer Value);
    Integer GetContraRowCount() const { return FContraRowCount; }
    void SetContraRowCount(Integer Value);
    // Far-side columns are counted apart from ColCount: 5 columns and 2 far-side columns give 7. A
    // loop that stops at ColCount leaves the far-side ones out.
    Integer GetFullColCount() const { return FColCount + FContraColCount; }
    Integer GetFullRowCount() const { return FRowCount + FContraRowCount; }
    Integer GetColWidths(Integer Index) const;
    void SetColWidths(Integer Index, Integer Value);
    Integer GetRowHeights(Integer Index) const;
    void SetRowHeights(Integer Index, Integer Value);
    bool GetTabStops(Integer Index) const;
    void SetTabStops(Integer Index, bool Value);
    Integer GetDefaultColWidth() const { return FDefaultColWidth; }
    void SetDefaultColWidth(Integer Value);
    Integer GetDefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(Integer Value);
    Integer GetGridLineWidth() const { return FGridLineWidth; }
    void SetGridLineWidth(Integer Value);
    const TGridOptions& GetOptions() const { return FOptions; }
    void SetOptions(const TGridOptions& Value);
    TColor GetFixedColor() const { return FFixedColor; }
    void SetFixedColor(TColor Value);
    TScrollStyle GetScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle Value);
    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    bool GetDefaultDrawing() const { return FDefaultDrawing; }
    // Stores the flag and nothing more. A caller that wants the change on the screen at once has
    // to invalidate the grid itself.
    void SetDefaultDrawing(bool Value) { FDefaultDrawing = Value; }
    bool GetFlat() const { return FFlat; }
    void SetFlat(bool Value);
    TColor GetFixedLineColor() const { return FFixedLineColor; }
    TGridLineColorsEh* GetGridLineColors() const { return FGridLineColors.get(); }
    bool GetStoreCellSizes() const { return FStoreCellSizes; }
    void SetStoreCellSizes(bool Value) { FStoreCellSizes = Value; }
    Integer GetDataOffset() const { return FDataOffset; }
    Integer GetSingleColOffset() const { return FSingleColOffset; }

    // ---- Current cell, selection, top-left ---------------------------------------------------
    Integer GetCol() const { return FCurrent.X; }
    void SetCol(Integer Value);
    Integer GetRow() const { return FCurrent.Y; }
    void SetRow(Integer Value);
    Integer GetLeftCol() const { return FTopLeft.X; }
    void SetLeftCol(Integer Value);
    Integer GetTopRow() const { return FTopLeft.Y; }
    void SetTopRow(Integer Value);
    TGridCoord GetTopLeft() const { return FTopLeft; }
    TGridCoord GetAnchor() const { return FAnchor; }
    // There is no selection field to return. The class keeps the current cell and the anchor,
    // which mark opposite corners in either order, so the anchor may lie to the right of or below
    // the current cell.
    TGridRect GetSelection() const;
    void SetSelection(const TGridRect& Value);
    Integer GetVisibleColCount();
    Integer GetVisibleRowCount();
    Integer GetGridWidth();
    Integer GetGridHeight();
    TGridState GetState() const { return FGridState; }
    TGridCoord GetMouseDownCell() const { return FMouseDownCell; }

    // ---- Editor --------------------------------------------------------------------------
    bool GetEditorMode() const { return FEditorMode; }
    void SetEditorMode(bool Value);
    TInplaceEdit* GetInplaceEditor() const { return FInplaceEdit; }
    Integer GetEditorCol() const { return FEditorCol; }
    Integer GetEditorRow() const { return FEditorRow; }
    bool GetEditorWritable() const { return FEditorWritable; }

    // ---- Geometry ------------------------------------------------------------------------
    void CalcDrawInfo(TGridDrawInfoEh& DrawInfo);
    // Takes the size as arguments, so a layout can be worked out for an area other than the
    // present client area. ClientExtent in each axis keeps the size that was used.
    void CalcDrawInfoXY(TGridDrawInfoEh& DrawInfo, Integer UseWidth, Integer UseHeight);
    void CalcContraInfo(TGridDrawInfoEh& DrawInfo, Integer UseWidth, Integer UseHeight);
    void CalcFixedInfo(TGridDrawInfoEh& DrawInfo);
    // Works on the geometry it is given, so a caller that already holds a record can map several
    // points against one layout. MouseCoord is the form for callers without one.
    TGridCoord CalcCoordFromPoint(Integer X, Integer Y, const TGridDrawInfoEh& DrawInfo);
    TGridCoord MouseCoord(Integer X, Integer Y);
    TRect CellRect(Integer ACol, Integer ARow);
    TRect BoxRect(Integer ALeft, Integer ATop, Integer ARight, Integer ABottom);
    void GridRectToScreenRect(const TGridRect& GridRect, TRect& ScreenRect, bool IncludeLine);
    TGridCoord CalcMaxTopLeft(const TGridCoord& Coord, const TGridDrawInfoEh& DrawInfo);

    // ---- Painting control ----------------------------------------------------------------
    void LockPaint() { ++FPaintLockCount; }
    // Each LockPaint needs its own call of this. The lock is a counter, not a flag: after two
    // LockPaint calls it stands at 2, and painting stays locked until it is back at 0.
    void UnlockPaint();
    bool PaintLocked() const { return FPaintLockCount > 0; }
    void InvalidateCell(Integer ACol, Integer ARow);
    void InvalidateCol(Integer ACol);
    void InvalidateRow(Integer ARow);
    void InvalidateGridRect(const TGridRect& ARect); // InvalidateRect of the design
    void InvalidateGrid();
    void InvalidateEditor();

    // ---- Moving and operations -------------------------------------------------------------
    void MoveColumn(Integer FromIndex, Integer ToIndex);
    void MoveRow(Integer FromIndex, Integer ToIndex);
    virtual void DeleteColumn(Integer ACol);
    virtual void DeleteRow(Integer ARow);
    void FocusCell(Integer ACol, Integer ARow, bool MoveAnchor);
    void MoveColRow(Integer ACol, Integer ARow, bool MoveAnchor, bool Show);
    void ShowEditor();
    void HideEditor();
    void ShowEditorChar(Char Ch);
    bool IsActiveControl();
    virtual bool CanEditModify();
    virtual String GetEditText(Integer ACol, Integer ARow);
    virtual void SetEditText(Integer ACol, Integer ARow, const String& Value);
    virtual String GetEditMask(Integer ACol, Integer ARow);
    virtual Integer GetEditLimit();
    virtual TEditStyle GetEditStyle(Integer ACol, Integer ARow);
    virtual bool CanEditAcceptKey(Char Key);
    virtual bool CanGridAcceptKey(Word Key, TShiftState Shift);
    void ChangeGridOrientation(bool RightToLeft);

    // The grid is passed as the first argument, so one handler can serve several grids and tell
    // them apart.
    TGridEhCellMouseEvent OnCellMouseClick;

    // Key handling reached by the in-place editor.
    void KeyDown(Word& Key, TShiftState Shift) override;
    // The key is passed by reference, as in the other key methods, so a handler can change it for
    // the code that runs after it. By platform convention a key set to 0 counts as handled.
    void KeyUp(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    void DblClick() override;
    bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;

    void DefineProperties(TFiler* Filer) override;

protected:
    // ---- Virtual operations ------------------------------------------------------------------
    virtual TInplaceEdit* CreateEditor();
    virtual void CalcSizingState(Integer X, Integer Y, TGridState& State, Integer& Index,
                                 Integer& SizingPos, Integer& SizingOfs,
                                 TGridDrawInfoEh& FixedInfo);
    virtual void CellMouseClick(const TGridCoord& Cell, TMouseButton Button, TShiftState Shift,
                                Integer X, Integer Y);
    virtual bool CanEditShow();
    virtual bool CheckCellMouseClick(TWMMouse& Message);
    // An empty hook, like DefaultCellMouseClick, ColumnMoved, RowMoved and SizeChanged below. An
    // override of one of these loses nothing by not calling the inherited version.
    virtual void FlatChanged() {}
    // The one operation a derived grid must supply. The rectangle is passed by constant reference,
    // so an override that needs to shrink it has to work on a copy.
    virtual void DrawCell(Integer ACol, Integer ARow, const TRect& ARect,
                          TGridDrawState AState) = 0;
    virtual bool SelectCell(Integer ACol, Integer ARow);
    virtual void UpdateFixedLineColor();
    // The grid keeps its line colours in a unique_ptr, so an override should return a newly
    // created object that nothing else owns. A call made from the base constructor would reach
    // this class's version, since the derived part does not exist at that point.
    virtual TGridLineColorsEh* CreateGridLineColors();
    virtual void SetContraSize(Integer AContraColCount, Integer AContraRowCount);
    virtual void DefaultCellMouseClick(const TGridCoord&, TMouseButton, TShiftState, Integer,
                                       Integer)
    {
    }
    using TCustomControl::AdjustSize;
    // Declaring this overload hides every inherited AdjustSize. The using declaration above brings
    // them back; without it, a call of the inherited AdjustSize on a grid would not compile.
    virtual void AdjustSize(Integer Index, Integer Amount, bool Rows);
    virtual void ColumnMoved(Integer, Integer) {}
    virtual void RowMoved(Integer, Integer) {}
    virtual void SizeChanged(Integer, Integer) {}
    virtual void TopLeftChanged();
    virtual void TimedScroll(TGridScrollDirection Direction);
    virtual void ColWidthsChanged();
    virtual void RowHeightsChanged();
    // The drag hooks take both indexes by reference, so an override can change the values its
    // caller holds. The versions here leave them as they are and answer true, for columns and rows
    // and for all three stages.
    virtual bool BeginColumnDrag(Integer&, Integer&, const TPoint&) { return true; }
    virtual bool BeginRowDrag(Integer&, Integer&, const TPoint&) { return true; }
    virtual bool CheckColumnDrag(Integer&, Integer&, const TPoint&) { return true; }
    virtual bool CheckRowDrag(Integer&, Integer&, const TPoint&) { return true; }
    virtual bool EndColumnDrag(Integer&, Integer&, const TPoint&) { return true; }
    virtual bool EndRowDrag(Integer&, Integer&, const TPoint&) { return true; }

    // ---- Platform overrides --------------------------------------------------------------------
    void CreateParams(TCreateParams& Params) override;
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void DoExit() override;
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;

    // ---- Model internals -----------------------------------------------------------------------
    void Initialize();
    void ChangeSize(Integer NewColCount, Integer NewRowCount);
    void ResizeCol(Integer Index, Integer OldSize, Integer NewSize);
    void ResizeRow(Integer Index, Integer OldSize, Integer NewSize);
    // This method and the next have the signature of TGetExtentsFuncEh, so either can be stored in
    // an axis record. They must stay const, because the record holds the grid as a pointer to
    // const.
    Integer GetColWidthsFunc(Integer Index) const { return GetColWidths(Index); }
    Integer GetRowHeightsFunc(Integer Index) const { return GetRowHeights(Index); }

    // ---- Painting internals (Paint.cpp)
    // ----------------------------------------------------------
    void DrawLines(const TGridDrawInfoEh& DrawInfo, bool DoHorz, bool DoVert, Integer Col,
                   Integer Row, const Integer (&CellBounds)[4], TColor OnColor, TColor OffColor,
                   TDrawLinesInfoEh& DrawLinesInfo);
    void DrawPolyPolyline(TPointArray& Points, const TDWORDArray& StrokeList, Integer PointCount);
    void DrawPolyline(const TPoint* Points, Integer High);
    void DrawContraInfo(const TGridDrawInfoEh& DrawInfo);
    TRCRRec SetDataDrawOriginClipRegion(Integer Left, Integer Top, Integer Right, Integer Bottom);
    // Takes the record returned by SetDataDrawOriginClipRegion. The two calls belong in pairs on
    // the same canvas; without this one, later drawing stays clipped to the data area. A
    // ClipResult of 0 means the earlier state was no clip region at all, which differs from an
    // empty region that lets nothing through.
    void RestoreDataDrawOriginClipRegion(TRCRRec& Saved);
    void DrawEdgeEh(TCanvas* ACanvas, TRect ARect, bool RightEdge, bool LeftEdge, bool Sunken1,
                    bool Sunken2);
    void DrawCells(const TGridDrawInfoEh& DrawInfo, Integer ACol, Integer ARow, Integer StartX,
                   Integer StartY, Integer StopX, Integer StopY, TColor AColor,
                   TGridDrawState IncludeDrawState, bool Contra = false);

    // ---- Scrolling internals (Scroll.cpp)
    // --------------------------------------------------------
    void MoveCurrent(Integer ACol, Integer ARow, bool MoveAnchor, bool Show);
    // FocusCell, MoveColRow and MoveCurrent have a bool parameter of the same name that hides this
    // method inside their bodies. A call from there has to be written with this->.
    void MoveAnchor(const TGridCoord& NewAnchor);
    void MoveTopLeft(Integer ALeft, Integer ATop);
    void ClampInView(const TGridCoord& Coord);
    void TopLeftMoved(const TGridCoord& OldTopLeft);
    void ScrollData(Integer DX, Integer DY);
    void ScrollDataInfo(Integer DX, Integer DY, const TGridDrawInfoEh& DrawInfo);
    void SmoothOffsetData(Integer DX, Integer DY);
    void SelectionMoved(const TGridRect& OldSel);
    void ModifyScrollBar(Cardinal ScrollBar, Cardinal ScrollCode, Cardinal Pos,
                         bool UseRightToLeft);
    void UpdateScrollPos();
    void UpdateScrollRange();

    // ---- Mouse internals (Mouse.cpp)
    // ---------------------------------------------------------------
    bool Sizing(Integer X, Integer Y);
    Integer ResizeLine(const TGridAxisDrawInfoEh& AxisInfo);
    void DrawSizingLine(const TGridDrawInfoEh& DrawInfo);
    void DrawMove();
    void MoveAdjust(Integer& CellPos, Integer FromIndex, Integer ToIndex);
    void MoveAndScroll(Integer Mouse, Integer CellHit, TGridDrawInfoEh& DrawInfo,
                       TGridAxisDrawInfoEh& Axis, Integer ScrollBar, const TPoint& MousePt);
    void CancelMode();
    void UpdateDesigner();

    // ---- Editor internals (InplaceEdit.cpp)
    // ---------------------------------------------------------
    void UpdateEdit();
    void HideEdit();
    void UpdateText();

    // ---- Message handlers
    // -------------------------------------------------------------------------
    void WMHScroll(TWMScroll& Message);
    void WMVScroll(TWMScroll& Message);
    void WMSize(TWMSize& Message);
    void WMTimer(TWMTimer& Message);
    // The platform asks through this message which keys a control wants for itself. Arrow keys and
    // Tab otherwise go to dialog navigation and do not arrive as ordinary key input.
    void WMGetDlgCode(TWMGetDlgCode& Message);
    void WMLButtonDown(TWMMouse& Message);
    void WMLButtonUp(TWMMouse& Message);
    void WMNCHitTest(TWMNCHitTest& Message);
    // WM_SETCURSOR carries no pointer position, unlike WM_NCHITTEST, which the platform sends
    // before it and which gives the position in screen coordinates.
    void WMSetCursor(TWMSetCursor& Message);
    void WMCancelMode(TMessage& Message);
    void WMChar(TWMChar& Message);
    // A child window reports its notifications, such as a changed edit text, to its parent with
    // this message. For a child editor the parent is the grid.
    void WMCommand(TWMCommand& Message);
    void WMSetFocus(TWMSetFocus& Message);
    // The focus also leaves the grid when it passes to a child window such as the in-place editor.
    // The message names the window that receives the focus, which lets the two cases be told
    // apart.
    void WMKillFocus(TWMKillFocus& Message);
    void CMCancelMode(TMessage& Message);
    void CMDesignHitTest(TMessage& Message);
    void CMShowingChanged(TMessage& Message);
    void CMWantSpecialKey(TWMKey& Message);
    void CMFontChanged(TMessage& Message);
    void CMCtl3DChanged(TMessage& Message);

    // Fields the derived grids reach.
    TGridCoord FAnchor;
    TGridCoord FCurrent;
    // The first scrollable cell, not cell 0,0 of the grid. Fixed cells lie before it on both axes,
    // so with the default of one fixed column and one fixed row its smallest position is 1,1.
    TGridCoord FTopLeft;
    TGridOptions FOptions;
    TGridOptions FDesignTimeOptions;
    Integer FColCount = 5, FRowCount = 5;
    Integer FFixedCols = 1, FFixedRows = 1;
    Integer FFrozenColCount = 0, FFrozenRowCount = 0;
    Integer FContraColCount = 0, FContraRowCount = 0;
    // Widths go by column index and heights by row index, where an index is the present place of a
    // line. When lines are moved or deleted the entries have to move with them, or a size ends up
    // on the wrong line.
    TExtentArray FColWidths, FRowHeights, FTabStops;
    Integer FDefaultColWidth = 64, FDefaultRowHeight = 24;
    Integer FGridLineWidth = 1;
    Integer FSingleColOffset = 0; // pixels of the only column scrolled out
    Integer FDataOffset = 0;      // smooth horizontal offset of the data area, pixels
    TColor FFixedColor = clBtnFace;
    TColor FFixedLineColor = clBlack;
    TScrollStyle FScrollBars = ssBoth;
    // UpdateScrollRange reads the bars as ssNone while it works and then
    // puts back this style (a SetScrollBars meanwhile sets this one).
    TScrollStyle FScrollBarsAfterRange = ssBoth;
    // Showing or hiding a scroll bar changes the client area, and the platform then sends WM_SIZE
    // at once, in the middle of the range update. Code reached that way needs this flag to know
    // that an update is already running.
    bool FUpdatingScrollRange = false;
    TBorderStyle FBorderStyle = bsSingle;
    bool FDefaultDrawing = true;
    bool FEditorMode = false;
    bool FEditorWritable = true;
    bool FFlat = false;
    bool FStoreCellSizes = true;
    bool FInvalidateOnResize = false;
    TGridState FGridState = gsNormal;
    Integer FSizingIndex = 0, FSizingLine = 0, FSizingGrab = 0;
    Integer FMoveFrom = 0, FMoveTo = 0;
    TPoint FLastHitPoint;
    // The value -1,-1 names no cell, so it cannot be mistaken for the fixed corner cell 0,0.
    TGridCoord FMouseDownCell{-1, -1};
    // Above 0 means locked. It is a count so that nested operations can each lock and release
    // without ending the lock of the outer one.
    Integer FPaintLockCount = 0;
    Integer FEditorCol = -1, FEditorRow = -1;
    // Must not be deleted separately while the grid still owns it. It is null until an editor
    // exists, so code has to test it first.
    TInplaceEdit* FInplaceEdit = nullptr; // owned by the grid as a component

private:
    // Friendship is not inherited: a class derived from TInplaceEdit cannot reach the protected
    // members this way and depends on the public key and editing methods.
    friend class TInplaceEdit;
    friend class TGridLineColorsEh;
    void ReadColWidths(TReader* Reader);
    void WriteColWidths(TWriter* Writer);
    void ReadRowHeights(TReader* Reader);
    void WriteRowHeights(TWriter* Writer);
    bool DoColWidths(TFiler* Filer) const;
    bool DoRowHeights(TFiler* Filer) const;
    void ResizeAllExtents();
    bool IsDesigning() const;

    std::unique_ptr<TGridLineColorsEh> FGridLineColors;
    // An xor line is erased by drawing it again in the same place. The flag must change with each
    // drawing, and the line has to be removed before its position changes; otherwise a stray line
    // stays on the screen. The same holds for the sizing line.
    bool FMoveLineDrawn = false;   // the xor move line is on the screen
    bool FSizingLineDrawn = false; // the xor sizing line is on the screen
    bool FCanvasMirrored = false;  // painting right-to-left through a mirrored canvas
};
