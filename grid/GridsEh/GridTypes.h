#pragma once
// The small types of the base grid: cell addresses, options, states, the
// extent arrays that hold column widths and row heights, and the grid's
// exception.

#include "platform/classes/Published.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/System.h"

#include <vector>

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

STATION_ENUM(TGridScrollDirectionItem, sdLeft, sdRight, sdUp, sdDown)
using TGridScrollDirection = TSet<TGridScrollDirectionItem, 8>;

STATION_ENUM(TEditStyle, esSimple, esEllipsis, esPickList)

using TIntegerArray = std::vector<Integer>;
using TPointArray = std::vector<TPoint>;
using TDWORDArray = std::vector<LongWord>;

STATION_DECLARE_EXCEPTION(EInvalidGridOperationEh, Exception);

// Texts of the grid errors.
inline constexpr const char* SIndexOutOfRange = "Grid index out of range";
inline constexpr const char* STooManyDeleted = "Too many rows or columns deleted";
inline constexpr const char* SGridTooLarge = "Grid too large for operation";
inline constexpr const char* SFixedColTooBig = "Fixed column count must be less than column count";
inline constexpr const char* SFixedRowTooBig = "Fixed row count must be less than row count";

// ---- Extent arrays -----------------------------------------------------------------------
// Empty: every entry has its default. Otherwise element 0 holds the entry
// count and entry i is element i + 1. No more than MaxExtentCount entries.
using TExtentArray = std::vector<Integer>;

inline constexpr Integer MaxExtentCount = 0x7FFFFFD;

inline Integer ExtentCount(const TExtentArray& Extents)
{
    return Extents.empty() ? 0 : Extents[0];
}

// Grows or shrinks the array to Count entries, new ones set to Default.
void ResizeExtents(TExtentArray& Extents, Integer Count, Integer Default);
// Inserts (Amount > 0) or removes (Amount < 0) entries at Index: the
// entries from Index + 1 to the end become Default. Raises
// EInvalidGridOperationEh for a bad index, too many deleted or a too large
// count.
void ModifyExtents(TExtentArray& Extents, Integer Index, Integer Amount, Integer Default);
