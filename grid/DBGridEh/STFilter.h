#pragma once
// The filter conditions of the grid's columns: the parsed form of a typed
// condition (">= 10 AND < 20", "~ 'abc'", "In ('a','b')", "<> Null"), the
// column's filter that holds it with its text, and the grid's filter
// options. The language itself (parser, texts) is in grid/DbUtilsEh.h.

#include "grid/DBGridEh/DBGridTypes.h"
#include "platform/classes/Classes.h"
#include "platform/db/DB.h"

#include <memory>

class TColumnEh;
class TCustomDBGridEh;
class IMemTableDataFieldValueListEh;
class TDatasetFieldValueListEh;

STATION_ENUM(TSTFilterOperatorEh, foNon, foEqual, foNotEqual, foGreaterThan, foLessThan,
             foGreaterOrEqual, foLessOrEqual, foLike, foNotLike, foIn, foNotIn, foNull,
             foNotNull, foAND, foOR, foValue)
STATION_ENUM(TSTOperandTypeEh, botNon, botString, botNumber, botDateTime, botBoolean)

// One column's condition: one comparison, or two joined by AND or OR.
// Operands are Null, a string, a double, a date-time, or an array of them.
struct TSTFilterExpressionEh {
    TSTOperandTypeEh OperandType = botNon; // the column's kind; set before parsing
    TSTFilterOperatorEh FirstOperator = foNon;
    Variant FirstOperand = Null();
    TSTFilterOperatorEh Link = foNon; // foAND, foOR or foNon
    TSTFilterOperatorEh SecondOperator = foNon;
    Variant SecondOperand = Null();
};

// ---- TSTColumnFilterEh --------------------------------------------------------------------
class TSTColumnFilterEh : public TPersistent {
    STATION_CLASS(TSTColumnFilterEh, TPersistent)

public:
    explicit TSTColumnFilterEh(TColumnEh* AColumn);
    ~TSTColumnFilterEh() override;
    static void Publish(TPublisher<TSTColumnFilterEh>& p);
    // The settings (fields, list source, Visible), not the condition.
    void Assign(TPersistent* Source) override;

    virtual String GetExpressionAsString();
    virtual bool DropDownButtonVisible();
    // Pick-list texts in the operands become their keys.
    virtual void CheckRecodeKeyList(TSTFilterExpressionEh& Expression);
    virtual String GetFilterFieldName();
    virtual Variant GetOperand1();
    virtual Variant GetOperand2();

    TColumnEh* GetColumn() const { return FColumn; }
    TCustomDBGridEh* GetGrid() const;
    // Empty text, no keys.
    void Clear();
    const TSTFilterExpressionEh& GetExpression() const { return FExpression; }
    void SetExpression(const TSTFilterExpressionEh& Value);
    const String& GetExpressionStr() const { return FExpressionStr; }
    // Stores the text and repaints the grid; a text that does not parse
    // raises and changes nothing.
    void SetExpressionStr(const String& Value);
    void InternalSetExpressionStr(const String& Value);
    // Parses Text for the column into Expression; answers the condition's text.
    String ParseExpression(const String& Text);
    void SetKeyListValues(const String& Text, const Variant& KeyValues);
    void SetKeysFromListValues(TStrings* ListValues);
    // The distinct values offered in the drop-down, from ListSource (nil without one).
    std::unique_ptr<TDatasetFieldValueListEh> GetFieldValueList();

    String CurrentDataField();
    String CurrentKeyField();
    String CurrentListField();
    TDataSet* CurrentListDataSet();

    const String& GetDataField() const { return FDataField; }
    void SetDataField(const String& Value) { FDataField = Value; }
    const String& GetKeyField() const { return FKeyField; }
    void SetKeyField(const String& Value) { FKeyField = Value; }
    const String& GetListField() const { return FListField; }
    void SetListField(const String& Value) { FListField = Value; }
    TDataSource* GetListSource() const;
    void SetListSource(TDataSource* Value);
    const Variant& GetFilterKeys() const { return FFilterKeys; }
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    Integer GetFilterListWidth() const { return FFilterListWidth; }
    void SetFilterListWidth(Integer Value) { FFilterListWidth = Value; }
    Integer GetFilterListRows() const { return FFilterListRows; }
    void SetFilterListRows(Integer Value) { FFilterListRows = Value; }

private:
    TField* LookupField();

    TColumnEh* FColumn;
    String FDataField;
    String FKeyField;
    Variant FFilterKeys = Null();
    String FListField;
    std::unique_ptr<TFieldDataLink> FListLink;
    bool FVisible = true;
    Integer FFilterListWidth = 0; // pixels; 0: the default
    Integer FFilterListRows = 0;  // 0: the default
    TSTFilterExpressionEh FExpression;
    String FExpressionStr;
};

// ---- TSTDBGridEhFilter: the grid's filter options ------------------------------------------
class TSTDBGridEhFilter : public TPersistent {
    STATION_CLASS(TSTDBGridEhFilter, TPersistent)

public:
    explicit TSTDBGridEhFilter(TCustomDBGridEh* AGrid) : FGrid(AGrid) {}
    static void Publish(TPublisher<TSTDBGridEhFilter>& p);
    void Assign(TPersistent* Source) override;
    TCustomDBGridEh* GetGrid() const { return FGrid; }
    // Shows the filter row; hiding it ends filter editing.
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    // Filter in memory (the dataset's Filter) rather than in its SQL.
    bool GetLocal() const { return FLocal; }
    void SetLocal(bool Value) { FLocal = Value; }
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate()
    {
        if (FUpdateCount > 0)
            --FUpdateCount;
    }
    Integer GetUpdateCount() const { return FUpdateCount; }

private:
    TCustomDBGridEh* FGrid;
    bool FLocal = false;
    bool FVisible = false;
    Integer FUpdateCount = 0;
};
