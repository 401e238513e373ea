#pragma once
// Cell classification and the shared highlight style. A style decides the
// colour of selected, focused and current-row cells for every grid attached
// to it: a blend toward the highlight colour on true-colour screens, plain
// system colours on palette screens. Style.cpp also holds the grid's
// selection queries used while painting.

#include "grid/DBGridEh/GridParts.h"

STATION_ENUM(THorzCellTypeEh, hctIndicatorEh, hctDataEh)
STATION_ENUM(TVertCellTypeEh, vctTitleEh, vctSubTitleEh, vctDataEh, vctAboveFooterEh, vctFooterEh)

struct TCellTypeEh {
    THorzCellTypeEh HorzType = hctIndicatorEh;
    TVertCellTypeEh VertType = vctTitleEh;
};

// Each channel moved half-way to Base, then 60% toward 225, then (Dark)
// a quarter away from 122; rounded half to even and clamped.
TColor LightenColor(TColor Color, TColor BaseColor, bool Dark);

class TDBGridEhStyle : public TDBGridEhSharedObject {
    STATION_CLASS(TDBGridEhStyle, TDBGridEhSharedObject)

public:
    TDBGridEhStyle();
    ~TDBGridEhStyle() override;

    void Changed();
    bool GridInChangeNotification(TCustomDBGridEh* Grid) const;
    void RemoveAllChangeNotification() { FGrids.clear(); }
    bool GetLuminateSelection() const { return FLuminateSelection; }
    void SetLuminateSelection(bool Value);
    bool GetShowFocusFrame() const { return FShowFocusFrame; }
    void SetShowFocusFrame(bool Value) { FShowFocusFrame = Value; }
    bool GetApplyFilterOnCloseUp() const { return FApplyFilterOnCloseUp; }
    void SetApplyFilterOnCloseUp(bool Value) { FApplyFilterOnCloseUp = Value; }
    Integer GetScreenNumColors() const { return FScreenNumColors; }
    HWND GetUtilityWindow() const { return FWindow; }

    virtual bool HighlightDataCellColor(TCustomDBGridEh* Grid, Integer ACol, Integer ARow,
                                        Integer DataCol, Integer DataRow, const String& Text,
                                        TGridDrawState& State, bool IsSelected,
                                        TColor& Background, TFont* AFont);
    virtual bool HighlightNoDataCellColor(TCustomDBGridEh* Grid, Integer ACol, Integer ARow,
                                          Integer DataCol, Integer DataRow, TCellTypeEh CellType,
                                          TGridDrawState State, bool IsSelected,
                                          TColor& Background, TFont* AFont);
    virtual void StyleWndProc(TMessage& Message);
    virtual void SysColorChanged();

private:
    HWND FWindow = nullptr;
    Integer FScreenNumColors = -1;
    bool FLuminateSelection = true;
    bool FShowFocusFrame = true;
    bool FApplyFilterOnCloseUp = false;
};

// The unit's default style: made at the unit's start-up, freed at its
// shut-down; a style freed while it is the default clears it.
void CreateDBGridEhDefaultStyle();
void FreeDBGridEhDefaultStyle();

// Each channel c of the colour becomes min(255, c + c div Divisor).
TColor BrightenColor(TColor Color, Integer Divisor);
