#pragma once
// The private parts of TDataSet shared by its sources.

#include "platform/db/DataSet.h"
#include "platform/db/FilterExpr.h"

#include <vector>

// The names of a ";"-separated field list, blanks around each trimmed,
// empty names dropped.
std::vector<String> SplitFieldNames(const String& FieldNames);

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
