/*
 * Raises the data layer's errors and gives field types their message names. The formatting helpers
 * fill in the text first and add the component's name afterwards.
 */
#include "platform/db/DBTypes.h"

#include "platform/classes/Component.h"

void DatabaseError(const String& Message, const TComponent* Component)
{
    if (Component && !Component->GetName().empty())
        throw EDatabaseError(Component->GetName() + ": " + Message);
    throw EDatabaseError(Message);
}

void DatabaseErrorFmt(const String& Message, TVarRecs Args, const TComponent* Component)
{
    // The name is prefixed after formatting, so a percent sign in a component's name is never
    // taken for a placeholder.
    DatabaseError(Format(Message, Args), Component);
}

void DatabaseValueErrorFmt(const String& Message, TVarRecs Args, const TComponent* Component)
{
    const String text = Format(Message, Args);
    // The prefix is built here again because DatabaseError would throw the base class, and
    // handlers for EDatabaseValueError would miss it.
    if (Component && !Component->GetName().empty())
        throw EDatabaseValueError(Component->GetName() + ": " + text);
    throw EDatabaseValueError(text);
}

String FieldTypeName(TFieldType DataType)
{
    // The names the design's messages use, not the enumerators.
    static const char* const names[] = {
        "Unknown",    "String",     "SmallInt", "Integer",     "Word",      "Boolean",
        "Float",      "Currency",   "BCD",      "Date",        "Time",      "DateTime",
        "Bytes",      "VarBytes",   "AutoInc",  "Blob",        "Memo",      "Graphic",
        "FmtMemo",    "ParadoxOle", "dBaseOle", "TypedBinary", "Cursor",    "FixedChar",
        "WideString", "Largeint",   "ADT",      "Array",       "Reference", "DataSet",
        "BLOB",       "CLOB",       "Variant",  "Interface",   "IDispatch", "Guid",
        "TimeStamp",  "FMTBcd"};
    const auto index = static_cast<std::size_t>(DataType);
    // The table is indexed by the enumerator's position, so it must follow TFieldType's order:
    // ftWideString is 24 and finds "WideString". A negative value becomes a huge index and also
    // yields "Unknown".
    return index < std::size(names) ? names[index] : "Unknown";
}
