/*
 * Declares the object that the grid's painting code asks for pen colours. Painting calls the cell
 * getter with the first cell of an area to colour that area's lines, and the border getters for
 * the single lines that close off frozen cells and far-side bands. The getters are virtual, so a
 * descendant can change one answer while the painting stays as it is.
 */
#pragma once
// TGridLineColorsEh: answers the colour of every grid line and border of
// one grid. A colour field left at clDefault is derived from the grid.

#include "platform/graphics/Colors.h"
#include "platform/rtl/System.h"

class TCustomGridEh;

class TGridLineColorsEh {
public:
    explicit TGridLineColorsEh(TCustomGridEh* AGrid);
    virtual ~TGridLineColorsEh() = default;

    TCustomGridEh* GetGrid() const { return FGrid; }

    virtual TColor GetDarkColor();
    virtual TColor GetBrightColor();
    // One answer serves a whole area: painting passes the area's top left cell, so a descendant
    // that answers differently for cells inside one area will not see that difference in the
    // lines.
    virtual TColor GetCellColor(Integer ACol, Integer ARow);
    virtual TColor GetLeftBorderCellColor(Integer ACol, Integer ARow);
    virtual TColor GetTopBorderCellColor(Integer ACol, Integer ARow);
    virtual TColor GetRightBorderCellColor(Integer ACol, Integer ARow);
    virtual TColor GetDownBorderCellColor(Integer ACol, Integer ARow);
    virtual TColor GetFixedVertColor();
    virtual TColor GetFixedHorzColor();
    virtual TColor GetVertAreaFrozenVertColor();
    virtual TColor GetVertAreaFrozenHorzColor();
    virtual TColor GetHorzAreaFrozenVertColor();
    virtual TColor GetHorzAreaFrozenHorzColor();
    virtual TColor GetVertAreaFrozenBorderColor();
    virtual TColor GetHorzAreaFrozenBorderColor();
    virtual TColor GetDataVertColor();
    virtual TColor GetDataHorzColor();
    virtual TColor GetVertAreaContraVertColor();
    virtual TColor GetVertAreaContraHorzColor();
    virtual TColor GetHorzAreaContraVertColor();
    virtual TColor GetHorzAreaContraHorzColor();
    virtual TColor GetVertAreaContraBorderColor();
    virtual TColor GetHorzAreaContraBorderColor();

    // The fields: clDefault means derived.
    TColor BrightColor = clDefault;
    TColor DarkColor = clDefault;
    TColor DataHorzColor = clDefault;
    TColor DataVertColor = clDefault;
    TColor FixedHorzColor = clDefault;
    TColor FixedVertColor = clDefault;
    TColor HorzAreaContraBorderColor = clDefault;
    TColor HorzAreaContraHorzColor = clDefault;
    TColor HorzAreaContraVertColor = clDefault;
    TColor HorzAreaFrozenBorderColor = clDefault;
    TColor HorzAreaFrozenHorzColor = clDefault;
    TColor HorzAreaFrozenVertColor = clDefault;
    TColor VertAreaContraBorderColor = clDefault;
    TColor VertAreaContraHorzColor = clDefault;
    TColor VertAreaContraVertColor = clDefault;
    TColor VertAreaFrozenBorderColor = clDefault;
    TColor VertAreaFrozenHorzColor = clDefault;
    TColor VertAreaFrozenVertColor = clDefault;

private:
    // Not freed here, since the destructor is defaulted; the grid must still exist whenever a
    // getter reads it.
    TCustomGridEh* FGrid; // the owner
};
