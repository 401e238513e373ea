#pragma once
// Dataset services of the data-aware grid: the text search that walks the
// grid's dataset.

#include "grid/DBGridEh/CustomDBGrid.h"

#include <functional>

// Searches the dataset for Text in the column of FieldName (the current
// column when empty), or with ltoAllFieldsEh in every visible column. A
// match becomes the current record and column; without one the view comes
// back. False without an active dataset or when the column is not shown.
bool LocateDatasetTextEh(TCustomDBGridEh* AGrid, const String& FieldName, const String& Text,
                         TLocateTextOptionsEh Options, TLocateTextDirectionEh Direction,
                         TLocateTextMatchingEh Matching,
                         TLocateTextTreeFindRangeEh TreeFindRange);

// ---- The filter language of the grid's columns (DbUtilsEhFilter.cpp) -----------------------

// Display texts of the operators (foNon and foValue empty); "!~" and "!In"
// read back as Not Like and Not In.
extern String STFilterOperatorsStrMapEh[16];
// The same in SQL: "LIKE", "NOT IN", "IS NULL" ...
extern const char* const STFilterOperatorsSQLStrMapEh[16];
// A field type's operand type.
TSTOperandTypeEh STFldTypeMapEh(TFieldType DataType);

// Parses Text into Expression (OperandType set by the caller); true when a
// second comparison was read. A malformed text raises Exception with its
// message followed by the text; an operand that is no number or date raises
// the conversion error. On failure Expression may hold what was read
// before: parse into a copy.
bool ParseSTFilterExpressionEh(const String& Text, TSTFilterExpressionEh& Expression);
// Both comparisons and Link empty; OperandType stays.
void ClearSTFilterExpression(TSTFilterExpressionEh& Expression);
// The display texts from the localised keywords.
void InitSTFilterOperatorsStrMap();

// ---- Filter and sort text for datasets (DbUtilsEhText.cpp) -----------------------------------

// A line of a dataset's SQL that starts with it is where the filter goes.
constexpr const char* SQLFilterMarker = "/*FILTER*/";

// A date's literal for the dataset's server (may be empty: the plain text).
using TDateValueToSQLStringProcEh = std::function<String(TDataSet* DataSet, const Variant& Value)>;
// One comparison's text: operator, operand, field name, dataset, date
// literals, LIKE available.
using TOneExpressionFilterStringProcEh =
    String (*)(TSTFilterOperatorEh Operator, const Variant& Operand, const String& FieldName,
               TDataSet* DataSet, const TDateValueToSQLStringProcEh& DateValueToSQLString,
               bool SupportsLike);

// The column conditions of a grid joined by AND, each comparison written by
// OneExpression; one trailing blank. Empty without an active dataset.
String GetExpressionAsFilterString(TCustomDBGridEh* AGrid,
                                   TOneExpressionFilterStringProcEh OneExpression,
                                   const TDateValueToSQLStringProcEh& DateValueToSQLString,
                                   bool UseFieldOrigin = false, bool SupportsLike = true);
// In the dataset's Filter language: " [A] = 1", " ([A] = 1 OR [A] = 2)",
// " ([A] <> 1 AND [A] <> 2)" for Not In; numbers with "."; quotes doubled.
String GetOneExpressionAsLocalFilterString(TSTFilterOperatorEh Operator, const Variant& Operand,
                                           const String& FieldName, TDataSet* DataSet,
                                           const TDateValueToSQLStringProcEh& DateValueToSQLString,
                                           bool SupportsLike);
// In SQL: " A IN (1,2)", " A LIKE 'x%'", " A IS NULL"; quotes doubled.
String GetOneExpressionAsSQLWhereString(TSTFilterOperatorEh Operator, const Variant& Operand,
                                        const String& FieldName, TDataSet* DataSet,
                                        const TDateValueToSQLStringProcEh& DateValueToSQLString,
                                        bool SupportsLike);
// "MSACCESS" #MM/DD/YYYY#, "ORACLE" TO_DATE(...), others the text quoted.
String DateValueToDataBaseSQLString(const String& ServerType, const Variant& Value);

// Writes the grid's conditions into the marker line of the dataset's SQL-like
// property; Exception "<class> is not SQL based dataset" without one.
void ApplyFilterSQLBasedDataSet(TCustomDBGridEh* Grid,
                                const TDateValueToSQLStringProcEh& DateValueToSQLString,
                                bool IsReopen, const String& SQLPropName);
// Writes the sort-marked columns as the SQL's ORDER BY line.
void ApplySortingForSQLBasedDataSet(TCustomDBGridEh* Grid, TDataSet* DataSet, bool UseFieldName,
                                    bool IsReopen, const String& SQLPropName);
// A published "SQL" property holding a TStrings.
bool IsSQLBasedDataSet(TDataSet* DataSet, TStrings*& SQL);
bool IsDataSetHaveSQLLikeProp(TDataSet* DataSet, const String& PropName, WideString& Value);
void SetSQLLikeProp(TDataSet* DataSet, const String& PropName, const WideString& Value);

// ---- Dataset features (DbUtilsEhFeatures.cpp) ----------------------------------------------------
// What the grid center asks of a dataset, by the dataset's class: applying
// the column filters and the sort markers, and text search.

class TDatasetFeaturesEh : public TObject {
    STATION_CLASS(TDatasetFeaturesEh, TObject)

public:
    TDatasetFeaturesEh() = default;
    // The dataset class it was registered for.
    TClass GetDataSetClass() const { return FDataSetClass; }
    void SetDataSetClass(TClass Value) { FDataSetClass = Value; }

    // LocateDatasetTextEh.
    virtual bool LocateText(TCustomDBGridEh* AGrid, const String& FieldName, const String& Text,
                            TLocateTextOptionsEh Options, TLocateTextDirectionEh Direction,
                            TLocateTextMatchingEh Matching,
                            TLocateTextTreeFindRangeEh TreeFindRange);
    // The records of BookmarkList to ToRecNo inside the dataset, for a grid
    // Sender (MoveDataSetRecordsEh); answers whether the dataset can be
    // modified, also when CheckOnly.
    virtual bool MoveRecords(TObject* Sender, TBMListEh* BookmarkList, Integer ToRecNo,
                             bool CheckOnly);
    // Nothing here.
    virtual void ApplySorting(TObject* Sender, TDataSet* DataSet, bool IsReopen);
    virtual void ApplyFilter(TObject* Sender, TDataSet* DataSet, bool IsReopen);
    // The global find dialog for a grid Sender.
    virtual void ExecuteFindDialog(TObject* Sender, const String& Text, const String& FieldName,
                                   bool Modal);

private:
    TClass FDataSetClass = nullptr;
};

// For a dataset with SQL text: the filter into its Filter (STFilter.Local)
// or into the SQL's marker line, the sort markers into its ORDER BY.
class TSQLDatasetFeaturesEh : public TDatasetFeaturesEh {
    STATION_CLASS(TSQLDatasetFeaturesEh, TDatasetFeaturesEh)

public:
    TSQLDatasetFeaturesEh() = default;
    void ApplySorting(TObject* Sender, TDataSet* DataSet, bool IsReopen) override;
    void ApplyFilter(TObject* Sender, TDataSet* DataSet, bool IsReopen) override;

    bool GetSortUsingFieldName() const { return FSortUsingFieldName; }
    void SetSortUsingFieldName(bool Value) { FSortUsingFieldName = Value; }
    const String& GetSQLPropName() const { return FSQLPropName; }
    void SetSQLPropName(const String& Value) { FSQLPropName = Value; }
    const TDateValueToSQLStringProcEh& GetDateValueToSQLString() const { return FDateValueToSQLString; }
    void SetDateValueToSQLString(const TDateValueToSQLStringProcEh& Value)
    {
        FDateValueToSQLString = Value;
    }
    // The local filter may use Like (else = and <>).
    bool GetSupportsLocalLike() const { return FSupportsLocalLike; }
    void SetSupportsLocalLike(bool Value) { FSupportsLocalLike = Value; }

private:
    bool FSortUsingFieldName = false;
    String FSQLPropName = "SQL";
    TDateValueToSQLStringProcEh FDateValueToSQLString;
    bool FSupportsLocalLike = false;
};

// The same over a "CommandText" property.
class TCommandTextDatasetFeaturesEh : public TSQLDatasetFeaturesEh {
    STATION_CLASS(TCommandTextDatasetFeaturesEh, TSQLDatasetFeaturesEh)

public:
    TCommandTextDatasetFeaturesEh() { SetSQLPropName("CommandText"); }
};

// A new DatasetFeaturesClass object for DataSetClass, replacing one
// registered for the same class name (nothing without a dataset class).
void RegisterDatasetFeaturesEh(TClass DatasetFeaturesClass, TClass DataSetClass);
void UnregisterDatasetFeaturesEh(TClass DataSetClass);
// The registration of the class or its nearest ancestor; nil for none.
TDatasetFeaturesEh* GetDatasetFeaturesForDataSetClass(TClass DataSetClass);
TDatasetFeaturesEh* GetDatasetFeaturesForDataSet(TDataSet* DataSet);
