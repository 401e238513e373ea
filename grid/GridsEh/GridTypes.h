#pragma once
// The small types of the base grid: the extent arrays that hold column
// widths and row heights, and the grid's exception. Cell addresses,
// options, states and draw states are the plain grid's (Grids.h).

#include "platform/classes/Published.h"
#include "platform/controls/Grids.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/System.h"

#include <vector>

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
