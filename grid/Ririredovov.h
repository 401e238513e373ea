#pragma once
// Message and list texts of the grid library's filter row, export, import,
// printing and menus.

constexpr const char* _SSTFilterListItem_All = "(All)";
constexpr const char* _SSTFilterListItem_ClearFilter = "(Clear filter)";
// The names are crossed over: the text is what the item does.
constexpr const char* _SSTFilterListItem_SortingByDescend = "(Order by ascending)";
constexpr const char* _SSTFilterListItem_SortingByAscend = "(Order by descending)";
constexpr const char* _SInvalidVCLDBIFFormatEh = "Invalid VCLDBIF format";
constexpr const char* _SErrorDuringInsertValueEh = "Error during insert value:";
constexpr const char* _SIgnoreErrorEh = "Ignore error?";
constexpr const char* _STabularInformationEh = "Tabular information";
constexpr const char* _SPageOfPagesEh = "Page %d of %d";
constexpr const char* _SPreviewEh = "Preview";
constexpr const char* _SFieldNameNotFoundEh = "Field name '%s' not found";
constexpr const char* _SFindDialogStringNotFoundMessageEh = "String \"%s\" not found.";
constexpr const char* _SVisibleColumnsEh = "Visible columns";
constexpr const char* _SCutEh = "Cut";
constexpr const char* _SCopyEh = "Copy";
constexpr const char* _SPasteEh = "Paste";
constexpr const char* _SDeleteEh = "Delete";
constexpr const char* _SSelectAllEh = "Select All";
constexpr const char* _SSTFilterListItem_Empties = "(Empty)";
constexpr const char* _SSTFilterListItem_NotEmpties = "(Not empty)";
constexpr const char* _SClearSelectedCellsEh = "Clear selected cells?";
constexpr const char* _SInvalidTextFormatEh = "Invalid text format";

// The filter language's messages (each followed by the filter text) and
// its localised keywords; an empty keyword has no localised form.
constexpr const char* _SNotOperatorEh = "Not";
constexpr const char* _SAndOperatorEh = "AND";
constexpr const char* _SOrOperatorEh = "OR";
constexpr const char* _SLikePredicatEh = "";
constexpr const char* _SInPredicatEh = "In";
constexpr const char* _SNullConstEh = "Null";
constexpr const char* _SQuoteIsAbsentEh = "Quote is absent: ";
constexpr const char* _SLeftBracketExpectedEh = "'(' expected: ";
constexpr const char* _SRightBracketExpectedEh = "')' expected: ";
constexpr const char* _SErrorInExpressionEh = "Error in expression: ";
constexpr const char* _SUnexpectedExpressionBeforeNullEh = "Unexpected expression before Null: ";
constexpr const char* _SUnexpectedExpressionAfterOperatorEh =
    "Unexpected expression after operator: ";
constexpr const char* _SIncorrectExpressionEh = "Incorrect expression: ";
constexpr const char* _SUnexpectedANDorOREh = "Unexpected AND or OR: ";
