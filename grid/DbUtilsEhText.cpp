// Filter and sort text for datasets: the grid's column conditions as the
// dataset's Filter or as SQL at a marker line, the sort markers as ORDER BY,
// and date literals per server.
//
// Every text or date value is written as one literal: its quotes doubled,
// so a typed quote can neither end it nor turn the rest into SQL.

#include "grid/DbUtilsEh.h"

#include "platform/classes/StreamingText.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"

#include <vector>

namespace {

// Wraps Text in single quotes and writes each inner quote twice, so O'Brien becomes 'O''Brien'.
// Empty text gives the two quotes alone, which is still a complete literal.
String QuotedLiteral(const String& Text)
{
    String result = "'";
    for (const char c : Text) {
        result += c;
        if (c == '\'')
            result += '\'';
    }
    return result + "'";
}

// Numbers always with ".": both the dataset's Filter and SQL read them so.
const TFormatSettings& PointSettings()
{
    // Built once, on the first call, from the format settings of that moment. Later changes to
    // FormatSettings() do not reach this copy, and the global settings themselves stay untouched.
    static const TFormatSettings settings = [] {
        TFormatSettings s = FormatSettings();
        s.DecimalSeparator = '.';
        return s;
    }();
    return settings;
}

// The type mask strips flags such as the array or by-reference bit, so only the base type is
// compared. Currency counts as a float here but takes its own path in NumberText.
bool IsFloatValue(const Variant& Value)
{
    const TVarType type = VarType(Value) & varTypeMask;
    return type == varDouble || type == varSingle || type == varCurrency;
}

// A number as the condition's text: a double by its shortest digits that
// read back as it, so the condition selects what the typed number selects
// (at 15 digits 0.30000000000000004 became 0.3, and the largest double a
// text beyond the doubles); a currency as before.
String NumberText(const Variant& Value)
{
    const TVarType type = VarType(Value) & varTypeMask;
    // A single is widened to double before its digits are chosen, so a single holding 0.1 is
    // written as 0.10000000149011612, the value it really has.
    if (type == varDouble || type == varSingle)
        return FloatToShortestStr(Value.AsDouble(), PointSettings());
    return FloatToStr(Value.AsExtended(), PointSettings());
}

// Booleans count as ordinal for VarIsOrdinal, so they are taken out here. They then fall through
// to the quoted text of VarToStr instead of being written as a number.
bool IsWholeValue(const Variant& Value)
{
    return VarIsOrdinal(Value) && (VarType(Value) & varTypeMask) != varBoolean;
}

bool IsDateValue(const Variant& Value)
{
    return (VarType(Value) & varTypeMask) == varDate;
}

// Writes one operand for the dataset's Filter. The type tests run from whole number to date, and
// whatever matches none of them becomes quoted text. A DateText callback's result goes in
// unchanged, so the callback must supply its own quotes or delimiters; without one the date is
// written by DateTimeToStr and quoted.
String LocalValueText(const Variant& Value, TDataSet* DataSet,
                      const TDateValueToSQLStringProcEh& DateText)
{
    if (IsWholeValue(Value))
        return IntToStr(Value.AsInt64());
    if (IsFloatValue(Value))
        return NumberText(Value);
    if (IsDateValue(Value))
        return DateText ? DateText(DataSet, Value) : QuotedLiteral(DateTimeToStr(Value.AsDateTime()));
    return QuotedLiteral(VarToStr(Value));
}

// The SQL counterpart of LocalValueText. It differs only for a date without a callback, which is
// written by VarToStr like any other value. DateValueToDataBaseSQLString is a source of
// server-specific date text.
String SQLValueText(const Variant& Value, TDataSet* DataSet,
                    const TDateValueToSQLStringProcEh& DateText)
{
    if (IsWholeValue(Value))
        return IntToStr(Value.AsInt64());
    if (IsFloatValue(Value))
        return NumberText(Value);
    if (IsDateValue(Value) && DateText)
        return DateText(DataSet, Value);
    return QuotedLiteral(VarToStr(Value));
}

// Lets In and Not In treat a single value and an array alike: a plain value becomes a list of one.
// The high bound is inclusive, and the low bound is read from the array because it need not be 0.
std::vector<Variant> Elements(const Variant& Value)
{
    std::vector<Variant> elements;
    if (!VarIsArray(Value)) {
        elements.push_back(Value);
        return elements;
    }
    for (Integer i = VarArrayLowBound(Value); i <= VarArrayHighBound(Value); ++i)
        elements.push_back(VarArrayGet(Value, i));
    return elements;
}

// Builds the condition of one column from one or two operator and operand pairs. OneExpression
// writes each pair, which is how the same code serves both the local Filter and SQL. An empty
// result means the column has no filter and must be left out of the AND chain.
String ColumnFilterText(TColumnEh* Column, TOneExpressionFilterStringProcEh OneExpression,
                        const TDateValueToSQLStringProcEh& DateText, bool UseFieldOrigin,
                        bool SupportsLike)
{
    TField* field = Column->GetField();
    TSTColumnFilterEh* filter = Column->GetSTFilter();
    const TSTFilterExpressionEh& e = filter->GetExpression();
    if (!field || e.OperandType == botNon || e.FirstOperator == foNon)
        return {};
    // The field's origin is used only when the caller asks for it, it is not empty, and the filter
    // names no data field of its own. Otherwise the filter's field name is used.
    const String name = UseFieldOrigin && !field->GetOrigin().empty() && filter->GetDataField().empty()
                            ? field->GetOrigin()
                            : filter->GetFilterFieldName();
    TDataSet* dataSet = field->GetDataSet();
    String text = OneExpression(e.FirstOperator, filter->GetOperand1(), name, dataSet, DateText,
                                SupportsLike);
    // Each expression starts with its own space, so the link operator needs a space only in front
    // of it.
    if (e.Link != foNon)
        text += " " + String(STFilterOperatorsSQLStrMapEh[e.Link]) +
                OneExpression(e.SecondOperator, filter->GetOperand2(), name, dataSet, DateText,
                              SupportsLike);
    // AND binds tighter than OR. Without the parentheses, A = 1 OR A = 2 joined with B = 3 would
    // be read as A = 1 OR (A = 2 AND B = 3).
    return e.Link == foOR ? "(" + text + ")" : text;
}

} // namespace

// Joins the conditions of all columns with AND. A missing grid, source or dataset gives an empty
// string, and so does a dataset that is not active, so callers must build the text before they
// close the dataset.
String GetExpressionAsFilterString(TCustomDBGridEh* AGrid,
                                   TOneExpressionFilterStringProcEh OneExpression,
                                   const TDateValueToSQLStringProcEh& DateValueToSQLString,
                                   bool UseFieldOrigin, bool SupportsLike)
{
    TDataSource* source = AGrid ? AGrid->GetDataSource() : nullptr;
    if (!source || !source->GetDataSet() || !source->GetDataSet()->GetActive())
        return {};
    String result;
    TDBGridColumnsEh* columns = AGrid->GetColumns();
    for (Integer i = 0; i < columns->GetCount(); ++i) {
        const String text = ColumnFilterText(columns->GetColumn(i), OneExpression,
                                             DateValueToSQLString, UseFieldOrigin, SupportsLike);
        if (!text.empty())
            result += text + " AND ";
    }
    // Cuts the last four characters, "AND ", of the final separator. The space before them stays:
    // " [A] = 1 AND " becomes " [A] = 1 ".
    if (result.size() >= 4)
        result.resize(result.size() - 4);
    return result;
}

// Writes one operator and operand in the dataset's Filter syntax, with the field name in brackets
// and a leading space that ColumnFilterText relies on.
String GetOneExpressionAsLocalFilterString(TSTFilterOperatorEh Operator, const Variant& Operand,
                                           const String& FieldName, TDataSet* DataSet,
                                           const TDateValueToSQLStringProcEh& DateValueToSQLString,
                                           bool SupportsLike)
{
    const String field = "[" + FieldName + "]";
    if (Operator == foIn || Operator == foNotIn) {
        // Not In keeps what no element equals: like SQL's NOT IN it drops Nulls too.
        const String compare = Operator == foIn ? " = " : " <> ";
        // The list is spelled out as comparisons. For field A and the values 1 and 2, In gives "
        // ([A] = 1 OR [A] = 2)" and Not In gives " ([A] <> 1 AND [A] <> 2)". The parentheses keep
        // the OR together when other conditions follow.
        const String join = Operator == foIn ? " OR " : " AND ";
        String list;
        for (const Variant& element : Elements(Operand))
            list += (list.empty() ? "" : join) + field + compare +
                    LocalValueText(element, DataSet, DateValueToSQLString);
        return " (" + list + ")";
    }
    if (Operator == foLike || Operator == foNotLike) {
        // Where the Filter has no Like, the test becomes plain equality or inequality with the
        // operand's text, so wildcards in it are compared as ordinary characters.
        const String op = SupportsLike ? (Operator == foLike ? " Like " : " Not Like ")
                                       : (Operator == foLike ? " = " : " <> ");
        return " " + field + op + LocalValueText(Operand, DataSet, DateValueToSQLString);
    }
    String text = " " + field + " " + STFilterOperatorsSQLStrMapEh[Operator];
    // The two null tests are complete with their operator and take no operand.
    if (Operator != foNull && Operator != foNotNull)
        text += " " + LocalValueText(Operand, DataSet, DateValueToSQLString);
    return text;
}

// Writes one operator and operand as SQL. The field name goes in as given, without brackets, so a
// qualified origin such as T.A can be used. The last parameter is ignored and only keeps the
// signature that TOneExpressionFilterStringProcEh needs; Like takes its text from the operator
// table.
String GetOneExpressionAsSQLWhereString(TSTFilterOperatorEh Operator, const Variant& Operand,
                                        const String& FieldName, TDataSet* DataSet,
                                        const TDateValueToSQLStringProcEh& DateValueToSQLString,
                                        bool)
{
    if (Operator == foIn || Operator == foNotIn) {
        String list;
        for (const Variant& element : Elements(Operand))
            list += (list.empty() ? "" : ",") +
                    SQLValueText(element, DataSet, DateValueToSQLString);
        // For field A and the values 1 and 2, Not In gives " A NOT IN (1,2)".
        return " " + FieldName + (Operator == foNotIn ? " NOT" : "") + " IN (" + list + ")";
    }
    String text = " " + FieldName + " " + STFilterOperatorsSQLStrMapEh[Operator];
    if (Operator != foNull && Operator != foNotNull)
        text += " " + SQLValueText(Operand, DataSet, DateValueToSQLString);
    return text;
}

// Picks the date literal by server name, compared without regard to case. A server not handled
// here gets the quoted text of VarToStr.
String DateValueToDataBaseSQLString(const String& ServerType, const Variant& Value)
{
    const String server = AnsiUpperCase(ServerType);
    if (server == "ORACLE") {
        // One format string both writes the date and serves as the TO_DATE mask. With dd.mm.yyyy,
        // 5 March 2024 becomes TO_DATE('05.03.2024','dd.mm.yyyy').
        const String format = FormatSettings().ShortDateFormat;
        return "TO_DATE('" + FormatDateTime(format, Value.AsDateTime()) + "','" + format + "')";
    }
    if (server == "MSACCESS") {
        // FormatDateTime replaces "/" in a format with the current date separator, so a local copy
        // of the settings pins it to a slash. 5 March 2024 becomes #03/05/2024# whatever the
        // user's locale.
        TFormatSettings settings = FormatSettings();
        settings.DateSeparator = '/';
        return "#" + FormatDateTime("MM/DD/YYYY", Value.AsDateTime(), settings) + "#";
    }
    return QuotedLiteral(VarToStr(Value));
}

// ---- SQL-like properties ----------------------------------------------------------------------

bool IsSQLBasedDataSet(TDataSet* DataSet, TStrings*& SQL)
{
    // Cleared first, so SQL is null on each path that returns false. On success it points to the
    // dataset's own string list, which the caller must not free.
    SQL = nullptr;
    PPropInfo prop = DataSet ? GetPropInfo(DataSet, "SQL") : nullptr;
    if (!prop || PropType_getKind(PropInfo_getPropType(prop)) != tkClass)
        return false;
    // Reading the property runs the dataset's getter, which may raise; that counts as not SQL
    // based.
    try {
        SQL = dynamic_cast<TStrings*>(GetObjectProp(DataSet, prop));
    } catch (const Exception&) {
        SQL = nullptr;
    }
    return SQL != nullptr;
}

// Reads a text property by name, whether it is declared as a string, a wide string or a string
// list, and hands it back as UTF-16. Value is cleared first, so it is empty when the result is
// false.
bool IsDataSetHaveSQLLikeProp(TDataSet* DataSet, const String& PropName, WideString& Value)
{
    Value.clear();
    PPropInfo prop = DataSet ? GetPropInfo(DataSet, PropName) : nullptr;
    if (!prop)
        return false;
    switch (PropType_getKind(PropInfo_getPropType(prop))) {
    case tkString:
    case tkLString:
        Value = Utf8ToUtf16(GetStrProp(DataSet, prop));
        return true;
    case tkWString:
        Value = GetWideStrProp(DataSet, prop);
        return true;
    case tkClass: {
        TObject* object = GetObjectProp(DataSet, prop);
        if (!object)
            return false;
        if (auto* strings = dynamic_cast<TStrings*>(object))
            Value = Utf8ToUtf16(strings->GetText());
        return true;
    }
    default:
        return false;
    }
}

// Writes back through the same property kinds that IsDataSetHaveSQLLikeProp reads. An absent or
// unsuitable property is passed over silently, so callers that need an error must check with that
// function first.
void SetSQLLikeProp(TDataSet* DataSet, const String& PropName, const WideString& Value)
{
    PPropInfo prop = DataSet ? GetPropInfo(DataSet, PropName) : nullptr;
    if (!prop)
        return;
    switch (PropType_getKind(PropInfo_getPropType(prop))) {
    case tkString:
    case tkLString:
        SetStrProp(DataSet, prop, Utf16ToUtf8(Value));
        break;
    case tkWString:
        SetWideStrProp(DataSet, prop, Value);
        break;
    case tkClass:
        if (auto* strings = dynamic_cast<TStrings*>(GetObjectProp(DataSet, prop)))
            strings->SetText(Utf16ToUtf8(Value));
        break;
    default:
        break;
    }
}

namespace {

[[noreturn]] void RaiseNotSQLBased(TDataSet* DataSet)
{
    throw Exception(String(DataSet ? DataSet->ClassName() : "nil") + " is not SQL based dataset");
}

// Closes, writes the text back and reopens, controls disabled throughout.
void RewriteSQL(TDataSet* DataSet, const String& PropName, TStrings* Lines, bool IsReopen)
{
    // Each DisableControls needs its EnableControls, so both the normal path and the catch block
    // call it. Otherwise a failing Open would leave the bound controls frozen.
    DataSet->DisableControls();
    try {
        if (DataSet->GetActive())
            DataSet->Close();
        SetSQLLikeProp(DataSet, PropName, Utf8ToUtf16(Lines->GetText()));
        // The reopening depends on IsReopen alone: a dataset that was closed on entry is opened
        // too, and with false an open one stays closed.
        if (IsReopen)
            DataSet->Open();
    } catch (...) {
        DataSet->EnableControls();
        throw;
    }
    DataSet->EnableControls();
}

} // namespace

void ApplyFilterSQLBasedDataSet(TCustomDBGridEh* Grid,
                                const TDateValueToSQLStringProcEh& DateValueToSQLString,
                                bool IsReopen, const String& SQLPropName)
{
    TDataSet* dataSet = Grid->GetDataSource() ? Grid->GetDataSource()->GetDataSet() : nullptr;
    WideString sql;
    if (!IsDataSetHaveSQLLikeProp(dataSet, SQLPropName, sql))
        RaiseNotSQLBased(dataSet);
    TStringList lines;
    lines.SetText(Utf16ToUtf8(sql));
    // The marker is matched without regard to case, but only at the very start of a line; the
    // first such line wins.
    const String marker = AnsiUpperCase(SQLFilterMarker);
    Integer markerLine = -1;
    for (Integer i = 0; i < lines.GetCount() && markerLine < 0; ++i)
        if (AnsiUpperCase(lines.Get(i)).starts_with(marker))
            markerLine = i;
    // Must run before RewriteSQL closes the dataset, because an inactive dataset yields no
    // condition.
    String condition = GetExpressionAsFilterString(Grid, GetOneExpressionAsSQLWhereString,
                                                   DateValueToSQLString, true, false);
    // With no filter the line still needs a valid condition, and 1=1 lets all rows through.
    if (condition.empty())
        condition = "1=1";
    if (markerLine < 0)
        return;
    // The marker is written back in front of the condition, so the next call finds the same line
    // and replaces the old condition instead of adding to it.
    lines.Put(markerLine, String(SQLFilterMarker) + " (" + condition + ")");
    RewriteSQL(dataSet, SQLPropName, &lines, IsReopen);
}

void ApplySortingForSQLBasedDataSet(TCustomDBGridEh* Grid, TDataSet* DataSet, bool UseFieldName,
                                    bool IsReopen, const String& SQLPropName)
{
    WideString sql;
    if (!IsDataSetHaveSQLLikeProp(DataSet, SQLPropName, sql))
        RaiseNotSQLBased(DataSet);
    String order;
    // The list's order becomes the order of the sort keys, with the first marked column as the
    // main key.
    TColumnsEhList& marked = Grid->GetSortMarkedColumns();
    for (Integer i = 0; i < marked.GetCount(); ++i) {
        TColumnEh* column = marked.GetColumn(i);
        if (!column)
            continue;
        TField* field = column->GetField();
        // A field number stands for the column's position in the select list, as in ORDER BY 2. A
        // column without a field can only be given by its name.
        order += UseFieldName || !field ? column->GetFieldName() : IntToStr(field->GetFieldNo());
        // The up marker means descending; any other marker leaves the server's default, ascending.
        order += column->GetTitle()->GetSortMarker() == smUpEh ? " DESC, " : ", ";
    }
    // Drops the final ", ". With no marked columns the line is empty, which clears an earlier sort
    // order.
    const String orderLine = order.empty() ? String() : "ORDER BY " + order.substr(0, order.size() - 2);
    TStringList lines;
    lines.SetText(Utf16ToUtf8(sql));
    Integer orderIndex = -1;
    for (Integer i = 0; i < lines.GetCount() && orderIndex < 0; ++i)
        if (AnsiUpperCase(lines.Get(i).substr(0, 8)) == "ORDER BY")
            orderIndex = i;
    // Without an ORDER BY line, one is added at the end, where the clause belongs in a SELECT.
    if (orderIndex < 0)
        orderIndex = lines.Add("");
    lines.Put(orderIndex, orderLine);
    RewriteSQL(DataSet, SQLPropName, &lines, IsReopen);
}
