#pragma once
// The types shared by datasets, fields and data links: states, events,
// field types, record buffers and bookmarks, and the error helpers.

#include "platform/classes/ClassesTypes.h"
#include "platform/classes/TypInfo.h"
#include "platform/db/FilterExpr.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/System.h"

#include <cstdint>

class TComponent;

// Pointer-sized event information: a TField* for deFieldChange and
// deRecordChange, a TField** for deFocusControl, a record distance for
// deDataSetScroll.
using NativeInt = std::intptr_t;

STATION_ENUM(TFieldType, ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat,
             ftCurrency, ftBCD, ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob,
             ftMemo, ftGraphic, ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor,
             ftFixedChar, ftWideString, ftLargeint, ftADT, ftArray, ftReference, ftDataSet,
             ftOraBlob, ftOraClob, ftVariant, ftInterface, ftIDispatch, ftGuid, ftTimeStamp,
             ftFMTBcd)
using TFieldTypes = TSet<TFieldType, 64>;

// The numeric field types, as the grid library groups them. ftLargeint is
// one: a SQLite table's integer columns (SMALLINT too) are such fields.
inline const TFieldTypes ftNumberFieldTypes{ftSmallint, ftInteger, ftWord,     ftFloat,
                                            ftCurrency, ftBCD,     ftFMTBcd,   ftLargeint};

STATION_ENUM(TFieldKind, fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate)

STATION_ENUM(TDataSetState, dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields,
             dsFilter, dsNewValue, dsOldValue, dsCurValue, dsBlockRead, dsInternalCalc, dsOpening)

inline bool IsEditMode(TDataSetState state)
{
    return state == dsEdit || state == dsInsert || state == dsSetKey;
}

enum TDataEvent {
    deFieldChange,
    deRecordChange,
    deDataSetChange,
    deDataSetScroll,
    deLayoutChange,
    deUpdateRecord,
    deUpdateState,
    deCheckBrowseMode,
    dePropertyChange,
    deFieldListChange,
    deFocusControl,
    deParentScroll,
    deConnectChange,
    deReconcileError,
    deDisabledStateChange
};

STATION_ENUM_NAMES(TFilterOption, foCaseInsensitive, foNoPartialCompare)

enum TLocateOption { loCaseInsensitive, loPartialKey };
using TLocateOptions = TSet<TLocateOption, 2>;

enum TResyncModeItem { rmExact, rmCenter };
using TResyncMode = TSet<TResyncModeItem, 2>;

enum TDataAction { daFail, daAbort, daRetry };

// ---- The record-buffer interface of concrete datasets -----------------------

// One record as the concrete dataset lays it out; the base only moves these
// pointers around (see DataSet.h).
using TRecordBuffer = Byte*;

enum TGetMode { gmCurrent, gmNext, gmPrior };
enum TGetResult { grOK, grBOF, grEOF, grError };
// Where a buffer stands: on a record, on the crack before the first or after
// the last record, or on a record being inserted (not yet posted).
enum TBookmarkFlag { bfCurrent, bfBOF, bfEOF, bfInserted };

// Bookmarks are opaque byte strings; an empty one stands for "none".
using TBookmark = String;
using TBookmarkStr = String;

// ---- Errors -----------------------------------------------------------------

// Raises EDatabaseError with Message, prefixed "<Name>: " when Component has
// a name.
[[noreturn]] void DatabaseError(const String& Message, const TComponent* Component = nullptr);
[[noreturn]] void DatabaseErrorFmt(const String& Message, TVarRecs Args,
                                   const TComponent* Component = nullptr);

// A stored value that does not read as its field's type: text that is no
// date in a date column, a number beyond the field's range. A field's Text
// and DisplayText show such a value as the text it is stored as; reading it
// typed raises this.
STATION_DECLARE_EXCEPTION(EDatabaseValueError, EDatabaseError);
// Raises EDatabaseValueError, named as DatabaseErrorFmt names its error.
[[noreturn]] void DatabaseValueErrorFmt(const String& Message, TVarRecs Args,
                                        const TComponent* Component = nullptr);

// The type name of a field type as messages show it ("String", "Integer" ...).
String FieldTypeName(TFieldType DataType);
