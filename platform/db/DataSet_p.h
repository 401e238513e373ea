#pragma once
// The private parts of TDataSet shared by its sources.

#include "platform/db/DataSet.h"
#include "platform/db/FilterExpr.h"
#include "platform/rtl/Strings.h"

#include <string_view>
#include <vector>

// SameText for field names, with the last bytes compared first: a table of
// many fields looks each new name up among all the others at open, and
// names like C1 .. C64 mostly differ at the end. (Equal ASCII letters of
// either case, and equal bytes, agree with bit 5 set.)
inline bool SameFieldName(const String& a, const String& b)
{
    return a.size() == b.size() &&
           (a.empty() || (a.back() | 0x20) == (b.back() | 0x20)) && SameText(a, b);
}

// Whether a text field's value matches a key of Locate: `wanted` is the
// key's text, already upper-cased (AnsiUpperCase) when IgnoreCase. Equal, or
// with Partial beginning with it. Case is folded as AnsiUpperCase folds it,
// without building the folded value while it is ASCII.
bool DataSetTextKeyMatches(std::string_view value, std::string_view wanted, bool IgnoreCase,
                           bool Partial);

// The names of a ";"-separated field list, blanks around each trimmed,
// empty names dropped.
std::vector<String> SplitFieldNames(const String& FieldNames);

// DataSet's GetFieldValues, or Null when a field holds a stored value its
// type cannot read (text in an INTEGER column): as a lookup's key it finds
// nothing, as a Null key finds nothing; as its result it is Null.
Variant DataSetValuesOrNull(const TDataSet& DataSet, const String& FieldNames);

// One record buffer of the concrete dataset with the values of the
// calculated and lookup fields for the record in it.
struct TDataSet::TRecordSlot {
    TRecordBuffer Buffer = nullptr;
    std::vector<Variant> Calc; // by TField::FCalcIndex; Empty or Null: no value
};

// A parsed Filter with the fields it reads, bound to the open dataset.
struct TDataSet::TFilterState {
    explicit TFilterState(TFilterExpression AExpr) : Expr(std::move(AExpr)) {}
    TFilterExpression Expr;
    std::vector<TField*> Fields; // by the expression's field index
};

// A temporary state reading from Slot, put back on scope exit (also when
// the work inside raises).
class TDataSetTempState {
public:
    TDataSetTempState(TDataSet& DataSet, TDataSetState State, const TDataSet::TRecordSlot* Slot);
    ~TDataSetTempState();
    TDataSetTempState(const TDataSetTempState&) = delete;
    TDataSetTempState& operator=(const TDataSetTempState&) = delete;

private:
    TDataSet& FDataSet;
    TDataSetState FSaved;
    const TDataSet::TRecordSlot* FSavedSlot;
};
