/*
 * Keeps a column's filter condition both as the text shown in its cell and as a parsed expression,
 * and turns either form into the other. Typed text runs from SetExpressionStr through the parser
 * and the pick list recoding into FExpression, after which the grid and its filter editor are
 * refreshed; SetExpression goes the opposite way and derives the text. A column with a key field
 * filters by FFilterKeys, looked up in a list dataset, while the expression holds only the text.
 * Field names set on the filter win over those of a lookup field. A second, grid-wide class
 * switches the filter on or off and has the grid laid out anew.
 */
#include "grid/DBGridEh/STFilter.h"

#include "grid/DBGridEh/Columns.h"
#include "grid/DBGridEh/CustomDBGrid.h"
#include "grid/DBGridEh/FilterEdit.h"
#include "grid/DbUtilsEh.h"
#include "grid/ToolCtrlsEh.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Strings.h"

#include <vector>

namespace {

// An operand as the condition's text shows it.
String STValueText(const Variant& Value)
{
    // A Boolean counts as ordinal too, so it is kept out here and falls to the default branch: 42
    // gives 42, while a Boolean or a string comes out in quotes.
    if (VarIsOrdinal(Value) && (VarType(Value) & varTypeMask) != varBoolean)
        return IntToStr(Value.AsInt64()); // a whole number typed, kept exact
    switch (VarType(Value) & varTypeMask) {
    case varDouble:
    case varSingle:
        return FloatToShortestStr(Value.AsDouble()); // the double typed, every digit
    case varCurrency:
        return FloatToStr(Value.AsExtended());
    case varDate:
        return FormatDateTime(FormatSettings().ShortDateFormat, Value.AsDateTime());
    default:
        return "'" + VarToStr(Value) + "'";
    }
}

// Spares callers the question of whether an operand is a list: a single value comes back as one
// element, an array as its elements with both bounds included.
std::vector<Variant> STElements(const Variant& Value)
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

String STComparisonText(TSTFilterOperatorEh Operator, const Variant& Operand)
{
    // The two null tests take no operand, so whatever Operand still holds is ignored.
    if (Operator == foNull)
        return "=" + STFilterOperatorsStrMapEh[foNull];
    if (Operator == foNotNull)
        return "<>" + STFilterOperatorsStrMapEh[foNotNull];
    if (Operator == foIn || Operator == foNotIn) {
        String list;
        for (const Variant& element : STElements(Operand))
            list += STValueText(element) + ",";
        // Drops the comma left by the last element: 1, 2 and 'x' give (1,2,'x').
        if (!list.empty())
            list.pop_back();
        return STFilterOperatorsStrMapEh[Operator] + " (" + list + ")";
    }
    return STFilterOperatorsStrMapEh[Operator] + " " + STValueText(Operand);
}

} // namespace

// ---- TSTColumnFilterEh --------------------------------------------------------------------

TSTColumnFilterEh::TSTColumnFilterEh(TColumnEh* AColumn)
    : FColumn(AColumn), FListLink(std::make_unique<TFieldDataLink>())
{
}

TSTColumnFilterEh::~TSTColumnFilterEh() = default;

void TSTColumnFilterEh::Publish(TPublisher<TSTColumnFilterEh>& p)
{
    STATION_PROPERTY(p, DataField).Default(String());
    STATION_PROPERTY(p, KeyField).Default(String());
    STATION_PROPERTY(p, ListField).Default(String());
    STATION_PROPERTY(p, ListSource);
    STATION_PROPERTY(p, Visible).Default(true);
}

void TSTColumnFilterEh::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TSTColumnFilterEh*>(Source);
    if (!source) {
        inherited::Assign(Source);
        return;
    }
    // Only the settings are copied; the condition, its text and the looked-up keys of this column
    // stay. The setters are used where a change must reach the column or the list link.
    FDataField = source->FDataField;
    SetVisible(source->FVisible);
    FKeyField = source->FKeyField;
    FListField = source->FListField;
    SetListSource(source->GetListSource());
}

TCustomDBGridEh* TSTColumnFilterEh::GetGrid() const
{
    return FColumn ? FColumn->GetGrid() : nullptr;
}

TDataSource* TSTColumnFilterEh::GetListSource() const
{
    return FListLink->GetDataSource();
}

void TSTColumnFilterEh::SetListSource(TDataSource* Value)
{
    FListLink->SetDataSource(Value);
}

void TSTColumnFilterEh::SetVisible(bool Value)
{
    if (Value == FVisible)
        return;
    FVisible = Value;
    if (FColumn)
        FColumn->Changed(false);
}

void TSTColumnFilterEh::Clear()
{
    // SetExpressionStr resets the keys only when there is a key field, so a column without one
    // needs them dropped here.
    FFilterKeys = Null();
    SetExpressionStr("");
}

void TSTColumnFilterEh::SetExpression(const TSTFilterExpressionEh& Value)
{
    // The expression is taken as it is, with no recoding, and neither the keys nor the screen is
    // touched. SetKeyListValues relies on that.
    FExpression = Value;
    FExpressionStr = GetExpressionAsString();
}

void TSTColumnFilterEh::SetExpressionStr(const String& Value)
{
    InternalSetExpressionStr(Value);
    TCustomDBGridEh* grid = GetGrid();
    if (!grid)
        return;
    grid->Invalidate();
    // The editor is refilled only while it stands on this very column, so text being typed for
    // another column is left alone. FColumn needs no test, since a grid is reached only through
    // it.
    TInplaceFilterEditEh* editor = grid->GetFilterEdit();
    if (editor && editor->GetVisible() && grid->GetFilterEditMode() &&
        grid->GetFilterEditColumn() == FColumn->GetIndex())
        grid->UpdateFilterEditProps(FColumn->GetIndex());
}

// Null while the grid's link is inactive, so the names and the list dataset derived from a lookup
// field exist only while the grid has data.
TField* TSTColumnFilterEh::LookupField()
{
    TCustomDBGridEh* grid = GetGrid();
    if (!FColumn || !grid || !grid->GetDataLink()->GetActive())
        return nullptr;
    TField* field = FColumn->GetField();
    return field && field->GetFieldKind() == fkLookup ? field : nullptr;
}

String TSTColumnFilterEh::CurrentDataField()
{
    if (!FDataField.empty())
        return FDataField;
    // A lookup column is filtered on the fields that hold its key in the grid's own dataset, not
    // on the looked-up text.
    TField* lookup = LookupField();
    if (lookup && !lookup->GetKeyFields().empty())
        return lookup->GetKeyFields();
    return FColumn ? FColumn->GetFieldName() : String();
}

// An empty result also selects the mode: GetOperand1 and InternalSetExpressionStr then work with
// the typed value itself instead of keys.
String TSTColumnFilterEh::CurrentKeyField()
{
    if (!FKeyField.empty())
        return FKeyField;
    TField* lookup = LookupField();
    return lookup ? lookup->GetLookupKeyFields() : String();
}

String TSTColumnFilterEh::CurrentListField()
{
    if (!FListField.empty())
        return FListField;
    TField* lookup = LookupField();
    return lookup ? lookup->GetLookupResultField() : String();
}

TDataSet* TSTColumnFilterEh::CurrentListDataSet()
{
    // A list source that is set decides alone, even when it has no dataset; the lookup field is
    // not asked then.
    if (TDataSource* source = GetListSource())
        return source->GetDataSet();
    TField* lookup = LookupField();
    return lookup ? lookup->GetLookupDataSet() : nullptr;
}

String TSTColumnFilterEh::GetFilterFieldName()
{
    return CurrentDataField();
}

Variant TSTColumnFilterEh::GetOperand1()
{
    // With a key field FirstOperand holds just the text for display, so the values to compare with
    // come from FFilterKeys.
    return CurrentKeyField().empty() ? FExpression.FirstOperand : FFilterKeys;
}

Variant TSTColumnFilterEh::GetOperand2()
{
    return FExpression.SecondOperand;
}

bool TSTColumnFilterEh::DropDownButtonVisible()
{
    TCustomDBGridEh* grid = GetGrid();
    return GetListSource() != nullptr || (grid && grid->MemTableSupport());
}

String TSTColumnFilterEh::GetExpressionAsString()
{
    const TSTFilterExpressionEh& e = FExpression;
    if (e.OperandType == botNon || e.FirstOperator == foNon)
        return {};
    // With a list source the text carries values only, no operator. A single operand is returned
    // unquoted, which keeps the ready-made 'A','B' text from SetKeyListValues intact.
    if (GetListSource()) {
        if (!VarIsArray(e.FirstOperand))
            return VarToStr(e.FirstOperand);
        String list;
        for (const Variant& element : STElements(e.FirstOperand))
            list += (list.empty() ? "'" : ",'") + VarToStr(element) + "'";
        return list;
    }
    String text = STComparisonText(e.FirstOperator, e.FirstOperand);
    if (e.Link != foNon)
        text += " " + STFilterOperatorsStrMapEh[e.Link] + " " +
                STComparisonText(e.SecondOperator, e.SecondOperand);
    return text;
}

// Users type what the pick list shows while the data holds keys, so operands are swapped by
// position: with picks Open, Closed and keys 1, 2, typing closed gives 2. Case is ignored, the
// first match wins, and a value without a match stays as typed.
void TSTColumnFilterEh::CheckRecodeKeyList(TSTFilterExpressionEh& Expression)
{
    if (!FColumn || FColumn->GetKeyList()->GetCount() == 0 ||
        FColumn->GetPickList()->GetCount() == 0)
        return;
    TStrings* picks = FColumn->GetPickList();
    TStrings* keys = FColumn->GetKeyList();
    const auto recode = [&](const Variant& Value) -> Variant {
        const String text = VarToStr(Value);
        for (Integer i = 0; i < picks->GetCount() && i < keys->GetCount(); ++i)
            if (AnsiSameText(picks->Get(i), text))
                return Variant(keys->Get(i));
        return Value;
    };
    const auto recodeOperand = [&](TSTFilterOperatorEh Operator, Variant& Operand) {
        // Depends on the order of the operator enumeration: only operators from foEqual to foNotIn
        // have their operands recoded.
        if (Operator < foEqual || Operator > foNotIn)
            return;
        if (!VarIsArray(Operand)) {
            Operand = recode(Operand);
            return;
        }
        std::vector<Variant> values;
        for (const Variant& element : STElements(Operand))
            values.push_back(recode(element));
        Operand = VarArrayOf(std::span<const Variant>(values));
    };
    recodeOperand(Expression.FirstOperator, Expression.FirstOperand);
    recodeOperand(Expression.SecondOperator, Expression.SecondOperand);
}

// Parsed into a copy: a text that does not parse leaves the column's
// condition as it was, so it always matches the text the cell shows.
String TSTColumnFilterEh::ParseExpression(const String& Text)
{
    TSTFilterExpressionEh expression = FExpression;
    TField* field = FColumn ? FColumn->GetField() : nullptr;
    if (field)
        expression.OperandType = STFldTypeMapEh(field->GetDataType());
    // Overrides the type taken from the field: what is typed is a pick list text, even when the
    // field stores numbers.
    if (FColumn && FColumn->GetKeyList()->GetCount() > 0 &&
        FColumn->GetPickList()->GetCount() > 0)
        expression.OperandType = botString;
    ParseSTFilterExpressionEh(Text, expression);
    CheckRecodeKeyList(expression);
    FExpression = expression;
    // Built after recoding, so it names keys where the user typed pick texts.
    // InternalSetExpressionStr ignores it and keeps the typed text for the cell.
    return GetExpressionAsString();
}

void TSTColumnFilterEh::InternalSetExpressionStr(const String& Value)
{
    if (CurrentKeyField().empty()) {
        ParseExpression(Value);
        FExpressionStr = Value;
        return;
    }
    // With a key field this first parse serves to recognise the null tests, which are kept as
    // parsed; any other text is treated as a list value to look up.
    ParseExpression(Value);
    if (FExpression.FirstOperator != foNull && FExpression.FirstOperator != foNotNull) {
        if (Value.empty()) {
            FFilterKeys = Null();
        } else if (TDataSet* list = CurrentListDataSet()) {
            // The whole text is searched for in the list field, and the key field of the row found
            // becomes the filter key; Lookup gives Null when no row matches.
            FFilterKeys = list->Lookup(CurrentListField(), Variant(Value), CurrentKeyField());
        }
        ParseExpression("");
        FExpression.OperandType = botString;
        if (VarIsNull(FFilterKeys)) {
            // No key has two meanings: an empty text removes the condition, while a text not found
            // in the list becomes a null test.
            FExpression.FirstOperator = Value.empty() ? foNon : foNull;
        } else {
            FExpression.FirstOperator = foIn;
            FExpression.FirstOperand = Variant(Value);
        }
    }
    FExpressionStr = Value;
}

void TSTColumnFilterEh::SetKeyListValues(const String& Text, const Variant& KeyValues)
{
    // Clears the old condition first, so Null keys simply leave the column unfiltered. FFilterKeys
    // is set last because this call may reset it.
    SetExpressionStr("");
    if (VarIsNull(KeyValues))
        return;
    TSTFilterExpressionEh expression = FExpression;
    expression.OperandType = botString;
    expression.FirstOperator = foIn;
    expression.FirstOperand = Variant(Text);
    SetExpression(expression);
    FFilterKeys = KeyValues;
}

void TSTColumnFilterEh::SetKeysFromListValues(TStrings* ListValues)
{
    TDataSet* list = CurrentListDataSet();
    if (!FListLink->GetActive() || FListField.empty() || !list)
        return;
    // Without a key field the list field is its own key, so each lookup returns the value it
    // searched for.
    const String keyField = FKeyField.empty() ? FListField : FKeyField;
    std::vector<Variant> keys;
    String text;
    for (Integer i = 0; i < ListValues->GetCount(); ++i) {
        const String value = ListValues->Get(i);
        keys.push_back(Variant(VarToStr(list->Lookup(FListField, Variant(value), keyField))));
        text += (text.empty() ? "'" : ",'") + value + "'";
    }
    // Values A and B give the text 'A','B' and an array of two keys in the same order; an empty
    // list passes Null, which clears the condition.
    SetKeyListValues(text, keys.empty() ? Null() : VarArrayOf(std::span<const Variant>(keys)));
}

std::unique_ptr<TDatasetFieldValueListEh> TSTColumnFilterEh::GetFieldValueList()
{
    TCustomDBGridEh* grid = GetGrid();
    TDataSet* list = GetListSource() ? GetListSource()->GetDataSet() : nullptr;
    // Values are offered only from an explicit list source with an open dataset; a lookup field's
    // own dataset does not count here. Callers must expect nullptr, and own the list otherwise.
    if (!grid || !grid->GetDataLink()->GetActive() || !list || !list->GetActive())
        return nullptr;
    const String name = FListField.empty() && FColumn ? FColumn->GetFieldName() : FListField;
    if (!list->FindField(name))
        return nullptr;
    auto values = std::make_unique<TDatasetFieldValueListEh>();
    values->SetDataSet(list);
    values->SetFieldName(name);
    return values;
}

// ---- TSTDBGridEhFilter --------------------------------------------------------------------

void TSTDBGridEhFilter::Publish(TPublisher<TSTDBGridEhFilter>& p)
{
    STATION_PROPERTY(p, Local).Default(false);
    STATION_PROPERTY(p, Visible).Default(false);
}

void TSTDBGridEhFilter::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TSTDBGridEhFilter*>(Source);
    if (!source) {
        inherited::Assign(Source);
        return;
    }
    SetVisible(source->FVisible);
    SetLocal(source->FLocal);
}

void TSTDBGridEhFilter::SetVisible(bool Value)
{
    if (Value == FVisible)
        return;
    FVisible = Value;
    if (!FGrid)
        return;
    // Filter editing has to end before the layout below is redone without the filter.
    if (!Value)
        FGrid->StopEditFilter();
    FGrid->LayoutChanged();
    if (FGrid->GetEditorMode())
        FGrid->InvalidateEditor();
}
