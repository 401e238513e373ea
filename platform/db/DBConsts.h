/*
 * Holds the wording in one place, as inline constants that every including source shares. Code
 * picks a text by its constant and hands it to one of the raising helpers. A text with
 * placeholders goes through `Format`, which fills them by position, so the number, order and kind
 * of placeholders are fixed by the callers: rewording is free, but reordering means changing each
 * call as well.
 */
#pragma once
// The message texts of the data layer. Texts with %s, %d or %g are format
// strings for `Format`; DatabaseError prefixes "<Name>: " when the component
// that raises has a name.

inline constexpr const char* SFieldNotFound = "Field '%s' not found";
inline constexpr const char* SDataSetClosed = "Cannot perform this operation on a closed dataset";
inline constexpr const char* SDataSetOpen = "Cannot perform this operation on an open dataset";
inline constexpr const char* SDataSetEmpty = "Cannot perform this operation on an empty dataset";
inline constexpr const char* SDataSetReadOnly = "Cannot modify a read-only dataset";
inline constexpr const char* SNotEditing = "Dataset not in edit or insert mode";
// Raised by TDataSource::SetDataSet before anything is changed, so the source keeps the dataset it
// had.
inline constexpr const char* SCircularDataLink = "Circular datalinks are not allowed";
// Raised by TDataLink::SetDataSource on a link whose source is fixed.
inline constexpr const char* SDataSourceChange = "DataSource cannot be changed";
inline constexpr const char* SRecordNotFound = "Record not found";
inline constexpr const char* SDeleteRecordQuestion = "Delete record?";
inline constexpr const char* SDeleteMultipleRecordsQuestion = "Delete all selected records?";
inline constexpr const char* SBookmarkNotFound = "Bookmark not found";
inline constexpr const char* SFieldRequired = "Field '%s' must have a value";
inline constexpr const char* SFieldReadOnly = "Field '%s' cannot be modified";
inline constexpr const char* SFieldAccessError = "Cannot access field '%s' as type %s";
// The expected type comes before the actual one; swapped arguments would still format, but the
// message would say the opposite.
inline constexpr const char* SFieldTypeMismatch =
    "Type mismatch for field '%s', expecting: %s actual: %s";
// The offending value comes before the field name here: 300, Age, 0 and 255 give "300 is not a
// valid value for field 'Age'. The allowed range is 0 to 255".
inline constexpr const char* SFieldRangeError =
    "%g is not a valid value for field '%s'. The allowed range is %g to %g";
inline constexpr const char* SFieldValueError = "Invalid value for field '%s'";
// The rejected text is the first argument and the field name the second, the reverse of the texts
// that begin with the field.
inline constexpr const char* SInvalidIntegerValue =
    "'%s' is not a valid integer value for field '%s'";
inline constexpr const char* SInvalidFloatValue =
    "'%s' is not a valid floating point value for field '%s'";
inline constexpr const char* SInvalidBoolValue = "'%s' is not a valid boolean value for field '%s'";
inline constexpr const char* SInvalidFieldSize = "Invalid field size";
// The limit comes first, then the length found: Name, 20 and 25 read "holds at most 20 characters,
// the text has 25".
inline constexpr const char* SFieldTextTooLong =
    "Field '%s' holds at most %d characters, the text has %d";
inline constexpr const char* SInvalidFieldKind = "Invalid FieldKind";
inline constexpr const char* SFieldNameMissing = "Field name missing";
inline constexpr const char* SDuplicateFieldName = "Duplicate field name '%s'";
inline constexpr const char* SFieldIndexError = "Field index out of range";
inline constexpr const char* SDataSetMissing = "Field '%s' has no dataset";
inline constexpr const char* SUnknownFieldType = "Field '%s' is of an unknown type";
inline constexpr const char* SFieldUnsupportedType = "Field '%s' is of an unsupported type";
inline constexpr const char* SLookupInfoError = "Lookup information for field '%s' is incomplete";
inline constexpr const char* SInvalidCalcType = "Field '%s' cannot be a calculated or lookup field";
inline constexpr const char* SNoFieldDefs = "Missing data provider or data packet";
inline constexpr const char* SFieldCountMismatch = "Value count does not match field count";
inline constexpr const char* SKeyValuesMismatch = "Key field count does not match key value count";
// The limit is part of the wording, not an argument, so it must be kept in step with the code that
// checks it.
inline constexpr const char* STooManyColumns = "Grid requested to display more than 256 columns";
inline constexpr const char* SDataSourceFixed = "Operation not allowed in a DBCtrlGrid";
inline constexpr const char* SPropDefByLookup = "Property already defined by lookup field";
inline constexpr const char* SNotABooleanField = "Field '%s' is not a Boolean field";
inline constexpr const char* STextTrue = "True";
inline constexpr const char* STextFalse = "False";
