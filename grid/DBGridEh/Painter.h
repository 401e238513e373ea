#pragma once
// The cell painting steps of the data-aware grid, shared by PaintCell.cpp,
// TitlePaint.cpp and PaintBuffer.cpp. Private to the unit.

#include "grid/DBGridEh/CustomDBGrid.h"

// One cell on its way through DrawCell.
struct TCellPaintEh {
    Integer ACol = 0, ARow = 0, DataCol = 0, DataRow = 0;
    TRect Rect;     // shrunk by 1 for a 3D frame
    TRect FullRect; // as the base grid gave it
    TGridDrawState State;
    TCellTypeEh CellType;
    bool Down3D = false;
    Integer XFrameOffs = 2, YFrameOffs = 2;
    bool Highlighted = false, Pressed = false;
};

// Makes a row current for reading; left on every exit.
class TInstantReadEh {
public:
    TInstantReadEh(TCustomDBGridEh* Grid, Integer Row) : FGrid(Grid)
    {
        FGrid->InstantReadRecordEnter(Row);
    }
    ~TInstantReadEh() { FGrid->InstantReadRecordLeave(); }
    TInstantReadEh(const TInstantReadEh&) = delete;
    TInstantReadEh& operator=(const TInstantReadEh&) = delete;

private:
    TCustomDBGridEh* FGrid;
};

struct TDBGridPainter {
    static void IndicatorTitle(TCustomDBGridEh* G, TCellPaintEh& C);
    static void IndicatorCell(TCustomDBGridEh* G, TCellPaintEh& C);
    static void DataCell(TCustomDBGridEh* G, TColumnEh* Column, TCellPaintEh& C);
    static void EmptyCell(TCustomDBGridEh* G, TCellPaintEh& C);
    static void FooterCell(TCustomDBGridEh* G, TColumnEh* Column, TCellPaintEh& C);
    static void FocusFrame(TCustomDBGridEh* G, TCellPaintEh& C);
    // The parameter pipeline of one record: fill, grid event, column event.
    static void CellParams(TCustomDBGridEh* G, TColumnEh* Column, TCellPaintEh& C,
                           TColor Background);
    // The text the pipeline gives Row's record, read on its own.
    static String NeighbourText(TCustomDBGridEh* G, TColumnEh* Column, TCellPaintEh& C,
                                Integer Row);
    static void EditButtons(TCustomDBGridEh* G, TColumnEh* Column, TCellPaintEh& C,
                            const TRect& SavedRect);
    static void RequiredMark(TCustomDBGridEh* G, TColumnEh* Column, const TRect& TextRect);
    // The typed prefix of the in-place search over the current cell.
    static void SearchHighlight(TCustomDBGridEh* G, TColumnEh* Column, TCellPaintEh& C,
                                const TRect& TextRect, const String& Text,
                                TAlignment Alignment, TGridDrawState State);
    // TitlePaint.cpp
    static void TitleCell(TCustomDBGridEh* G, TColumnEh* Column, TCellPaintEh& C);
    static void UpperTitleLevels(TCustomDBGridEh* G, TColumnEh* Column, TCellPaintEh& C);
    // Runs F with the canvas in normal orientation and R in device
    // coordinates, left and right exchanged, when the grid is mirrored.
    template <typename F> static void Unmirrored(TCustomDBGridEh* G, TRect& R, F&& Draw);
    static TColor TitleColor(TCustomDBGridEh* G, TColumnEh* Column);
};

template <typename F> void TDBGridPainter::Unmirrored(TCustomDBGridEh* G, TRect& R, F&& Draw)
{
    WindowsLPtoDP(G->GetCanvas()->GetHandle(), R);
    std::swap(R.Left, R.Right);
    G->ChangeGridOrientation(false);
    try {
        Draw();
    } catch (...) {
        G->ChangeGridOrientation(true);
        throw;
    }
    G->ChangeGridOrientation(true);
}
