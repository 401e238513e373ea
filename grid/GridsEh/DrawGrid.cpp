/*
 * Picks the colours of grid lines and passes grid callbacks on to event handlers. A line colour
 * left at clDefault is worked out on each request from the grid's colour, its flat state and the
 * cell's position; another value is returned as it was set. The draw grid's overrides test their
 * event first, so with no handler assigned the method's own default answer stands. The last part
 * registers the properties and events with the publisher.
 */
#include "grid/GridsEh/DrawGrid.h"

#include "grid/GridsEh/LineColors.h"
#include "platform/graphics/Graphics.h"

// ---- TGridLineColorsEh -------------------------------------------------------------------------

TGridLineColorsEh::TGridLineColorsEh(TCustomGridEh* AGrid) : FGrid(AGrid) {}

namespace {

// clDefault means that no colour was chosen. Both arguments are evaluated before the call, so the
// derived colour is computed even when Field wins.
TColor GridLineColorOr(TColor Field, TColor Derived)
{
    return Field == clDefault ? Derived : Field;
}

} // namespace

TColor TGridLineColorsEh::GetBrightColor()
{
    if (BrightColor != clDefault)
        return BrightColor;
    // Silver lines would vanish on a silver background, so gray replaces them there. Both sides go
    // through ColorToRGB because a system colour can resolve to the same RGB value under another
    // constant.
    return ColorToRGB(FGrid->GetColor()) == ColorToRGB(clSilver) ? clGray : clSilver;
}

TColor TGridLineColorsEh::GetDarkColor()
{
    if (DarkColor != clDefault)
        return DarkColor;
    return FGrid->GetFlat() ? clGray : clBlack;
}

TColor TGridLineColorsEh::GetCellColor(Integer ACol, Integer ARow)
{
    // Frozen columns and rows are the last ones of the fixed area and are coloured like data. With
    // 2 fixed columns of which 1 is frozen, column 0 is dark; column 1 is bright unless its row is
    // dark.
    if (ACol < FGrid->GetFixedCols() - FGrid->GetFrozenColCount() ||
        ARow < FGrid->GetFixedRows() - FGrid->GetFrozenRowCount())
        return GetDarkColor();
    return GetBrightColor();
}

TColor TGridLineColorsEh::GetLeftBorderCellColor(Integer ACol, Integer)
{
    // Contra columns are numbered on from the data columns: with 5 columns, index 5 is the first
    // contra column, and its left edge is the border between the two areas.
    return ACol == FGrid->GetColCount() ? GetVertAreaContraBorderColor() : GetBrightColor();
}

TColor TGridLineColorsEh::GetTopBorderCellColor(Integer, Integer ARow)
{
    return ARow == FGrid->GetRowCount() ? GetHorzAreaContraBorderColor() : GetBrightColor();
}

TColor TGridLineColorsEh::GetRightBorderCellColor(Integer ACol, Integer)
{
    // Matches the last fixed column, which is column 1 when 2 are fixed. Its right edge separates
    // the frozen area from the scrolling data, and without frozen columns it gets no special
    // colour.
    if (FGrid->GetFrozenColCount() > 0 && ACol + 1 == FGrid->GetFixedCols())
        return GetVertAreaFrozenBorderColor();
    return GetBrightColor();
}

TColor TGridLineColorsEh::GetDownBorderCellColor(Integer, Integer ARow)
{
    if (FGrid->GetFrozenRowCount() > 0 && ARow + 1 == FGrid->GetFixedRows())
        return GetDarkColor();
    return GetBrightColor();
}

TColor TGridLineColorsEh::GetFixedVertColor()
{
    return GridLineColorOr(FixedVertColor, GetDarkColor());
}
TColor TGridLineColorsEh::GetFixedHorzColor()
{
    return GridLineColorOr(FixedHorzColor, GetDarkColor());
}
TColor TGridLineColorsEh::GetVertAreaFrozenVertColor()
{
    return GridLineColorOr(VertAreaFrozenVertColor, GetBrightColor());
}
TColor TGridLineColorsEh::GetVertAreaFrozenHorzColor()
{
    return GridLineColorOr(VertAreaFrozenHorzColor, GetBrightColor());
}
TColor TGridLineColorsEh::GetHorzAreaFrozenVertColor()
{
    return GridLineColorOr(HorzAreaFrozenVertColor, GetBrightColor());
}
TColor TGridLineColorsEh::GetHorzAreaFrozenHorzColor()
{
    return GridLineColorOr(HorzAreaFrozenHorzColor, GetBrightColor());
}
TColor TGridLineColorsEh::GetVertAreaFrozenBorderColor()
{
    return GridLineColorOr(VertAreaFrozenBorderColor, GetDarkColor());
}
TColor TGridLineColorsEh::GetHorzAreaFrozenBorderColor()
{
    return GridLineColorOr(HorzAreaFrozenBorderColor, GetDarkColor());
}
TColor TGridLineColorsEh::GetDataVertColor()
{
    return GridLineColorOr(DataVertColor, GetBrightColor());
}
TColor TGridLineColorsEh::GetDataHorzColor()
{
    return GridLineColorOr(DataHorzColor, GetBrightColor());
}
TColor TGridLineColorsEh::GetVertAreaContraVertColor()
{
    return GridLineColorOr(VertAreaContraVertColor, GetBrightColor());
}
TColor TGridLineColorsEh::GetVertAreaContraHorzColor()
{
    return GridLineColorOr(VertAreaContraHorzColor, GetBrightColor());
}
TColor TGridLineColorsEh::GetHorzAreaContraVertColor()
{
    return GridLineColorOr(HorzAreaContraVertColor, GetBrightColor());
}
TColor TGridLineColorsEh::GetHorzAreaContraHorzColor()
{
    return GridLineColorOr(HorzAreaContraHorzColor, GetBrightColor());
}
TColor TGridLineColorsEh::GetVertAreaContraBorderColor()
{
    return GridLineColorOr(VertAreaContraBorderColor, GetDarkColor());
}
TColor TGridLineColorsEh::GetHorzAreaContraBorderColor()
{
    return GridLineColorOr(HorzAreaContraBorderColor, GetDarkColor());
}

// ---- TCustomDrawGridEh -------------------------------------------------------------------------

void TCustomGridEh::SetFlat(bool Value)
{
    if (Value == FFlat)
        return;
    // The field has to change before the next call, because UpdateFixedLineColor reads FFlat.
    FFlat = Value;
    UpdateFixedLineColor();
    FlatChanged();
    InvalidateGrid();
}

void TCustomDrawGridEh::MouseToCell(Integer X, Integer Y, Integer& ACol, Integer& ARow)
{
    // A point outside the cells gives -1 in both results, since MouseCoord never reports a miss on
    // one axis alone.
    const TGridCoord coord = MouseCoord(X, Y);
    ACol = coord.X;
    ARow = coord.Y;
}

void TCustomDrawGridEh::DrawCell(Integer ACol, Integer ARow, const TRect& ARect,
                                 TGridDrawState AState)
{
    if (!OnDrawCell)
        return;
    TRect r = ARect;
    const bool rtl = UseRightToLeftAlignment();
    POINT org{0, 0};
    if (rtl) {
        // The mirrored origin may carry the smooth data offset: keep it across the event.
        const HDC dc = GetCanvas()->GetHandle();
        GetWindowOrgEx(dc, &org);
        // Mirrors the rectangle about the saved origin and swaps its sides so that Left stays
        // below Right: with org.X 200, the span 10..60 becomes 140..190.
        r.Left = org.X - ARect.Right;
        r.Right = org.X - ARect.Left;
        ChangeGridOrientation(false);
    }
    // The handler runs with the mirrored orientation switched off, which is why it receives r and
    // not ARect.
    OnDrawCell(this, ACol, ARow, r, AState);
    if (rtl) {
        ChangeGridOrientation(true);
        // Restored last, so that the saved origin replaces whatever the orientation change has
        // just set.
        SetWindowOrgEx(GetCanvas()->GetHandle(), org.X, org.Y, nullptr);
    }
}

bool TCustomDrawGridEh::SelectCell(Integer ACol, Integer ARow)
{
    // Selection is allowed unless the handler sets the result to false through its reference
    // parameter.
    bool result = true;
    if (OnSelectCell)
        OnSelectCell(this, ACol, ARow, result);
    return result;
}

String TCustomDrawGridEh::GetEditMask(Integer ACol, Integer ARow)
{
    // Stays default-constructed when there is no handler or the handler leaves it alone.
    String value;
    if (OnGetEditMask)
        OnGetEditMask(this, ACol, ARow, value);
    return value;
}

String TCustomDrawGridEh::GetEditText(Integer ACol, Integer ARow)
{
    String value;
    if (OnGetEditText)
        OnGetEditText(this, ACol, ARow, value);
    return value;
}

void TCustomDrawGridEh::SetEditText(Integer ACol, Integer ARow, const String& Value)
{
    if (OnSetEditText)
        OnSetEditText(this, ACol, ARow, Value);
}

void TCustomDrawGridEh::ColumnMoved(Integer FromIndex, Integer ToIndex)
{
    if (OnColumnMoved)
        OnColumnMoved(this, FromIndex, ToIndex);
}

void TCustomDrawGridEh::RowMoved(Integer FromIndex, Integer ToIndex)
{
    if (OnRowMoved)
        OnRowMoved(this, FromIndex, ToIndex);
}

void TCustomDrawGridEh::TopLeftChanged()
{
    // The base class reacts first, so the handler runs after the grid's own work on the new
    // position.
    inherited::TopLeftChanged();
    if (OnTopLeftChanged)
        OnTopLeftChanged(this);
}

// ---- TDrawGridEh
// ---------------------------------------------------------------------------------

void TDrawGridEh::Publish(TPublisher<TDrawGridEh>& p)
{
    STATION_PROPERTY(p, BorderStyle).Default(bsSingle);
    STATION_PROPERTY(p, ColCount).Default(5);
    STATION_PROPERTY(p, DefaultColWidth).Default(64);
    STATION_PROPERTY(p, DefaultRowHeight).Default(24);
    STATION_PROPERTY(p, DefaultDrawing).Default(true);
    STATION_PROPERTY(p, FixedColor).Type(NamedIntegerTypeInfo("TColor")).Default(clBtnFace);
    STATION_PROPERTY(p, FixedCols).Default(1);
    STATION_PROPERTY(p, RowCount).Default(5);
    STATION_PROPERTY(p, FixedRows).Default(1);
    STATION_PROPERTY(p, GridLineWidth).Default(1);
    // The same set that the TCustomGridEh constructor puts into FOptions; the two must be changed
    // together, or the declared default no longer matches a new grid.
    STATION_PROPERTY(p, Options)
        .Default(
            TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect});
    STATION_PROPERTY(p, ScrollBars).Default(ssBoth);
    // Both visible counts are computed from the layout on each read, so they are registered
    // without a way to set them.
    p.ReadOnly("VisibleColCount", &TDrawGridEh::GetVisibleColCount);
    p.ReadOnly("VisibleRowCount", &TDrawGridEh::GetVisibleRowCount);
    STATION_EVENT(p, OnColumnMoved);
    STATION_EVENT(p, OnDrawCell);
    STATION_EVENT(p, OnGetEditMask);
    STATION_EVENT(p, OnGetEditText);
    STATION_EVENT(p, OnRowMoved);
    STATION_EVENT(p, OnSelectCell);
    STATION_EVENT(p, OnSetEditText);
    STATION_EVENT(p, OnTopLeftChanged);
}
