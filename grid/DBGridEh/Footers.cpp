// Footer values: sums, averages and counts from the grid's sum list,
// field values and static texts, formatted by the field's type.

#include "grid/DBGridEh/CustomDBGrid.h"

#include "grid/DBGridEh/TextOutput.h"
#include "grid/DBSumLst.h"
#include "platform/db/FieldKindsText.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Math.h"

namespace {

String FieldFormat(TField* Field)
{
    if (auto* numeric = dynamic_cast<TNumericField*>(Field))
        return numeric->GetDisplayFormat();
    return String();
}

// Whether a whole total has more significant digits than Precision: the
// general format would round it (a sum of whole numbers a SQLite NUMERIC
// column keeps as integers, 1234567890123456788 as 1.23456789012346E18).
bool RoundsWholeTotal(const TSumTotal& Total, Integer Precision)
{
    if (!Total.IsKnown() || Total.Scaled % 10000 != 0)
        return false;
    String digits = Total.WholeText();
    if (!digits.empty() && digits[0] == '-')
        digits.erase(0, 1);
    const std::size_t last = digits.find_last_not_of('0');
    return last != String::npos && static_cast<Integer>(last + 1) > Precision;
}

// A sum or average of Field (value x 10000 in Total) as the field would
// show it. A sum of an integer field that is not whole (a REAL stored in an
// INTEGER column) keeps its fraction: rounded, it would pass for a whole
// sum. Past Currency's range a whole value shows all its digits; an
// unknown total (a value beyond it took part) shows nothing.
String FormatAggregate(TField* Field, const String& FooterFormat, const TSumTotal& Total, bool Sum)
{
    if (!Total.IsKnown())
        return String();
    const Currency V = Total.AsCurrency();
    const bool fits = Total.FitsCurrency();
    const Extended value = Total.AsExtended();
    String fieldFormat = FieldFormat(Field);
    switch (Field->GetDataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        if (!FooterFormat.empty())
            return FormatFloat(FooterFormat, value);
        if (!fieldFormat.empty())
            return FormatFloat(fieldFormat, value);
        if (Sum && Total.Scaled % 10000 != 0)
            return FloatToStr(value);
        return fits ? IntToStr(Round(value)) : Total.WholeText();
    case ftFloat:
    case ftCurrency: {
        if (!FooterFormat.empty())
            return FormatFloat(FooterFormat, value);
        if (!fieldFormat.empty())
            return FormatFloat(fieldFormat, value);
        auto* f = dynamic_cast<TFloatField*>(Field);
        bool currency = f && f->GetCurrency();
        Integer precision = f ? f->GetPrecision() : 15;
        // Rounded, such a total would pass for the exact one: all its digits.
        if (!currency && RoundsWholeTotal(Total, precision))
            return Total.WholeText();
        return currency ? FloatToStrF(value, ffCurrency, precision,
                                      FormatSettings().CurrencyDecimals)
                        : FloatToStrF(value, ffGeneral, precision, 0);
    }
    case ftBCD:
    case ftFMTBcd: {
        if (!FooterFormat.empty())
            return FormatFloat(FooterFormat, value);
        if (!fieldFormat.empty())
            return fits ? FormatCurr(fieldFormat, V) : FormatFloat(fieldFormat, value);
        auto* f = dynamic_cast<TBCDField*>(Field);
        bool currency = f && f->GetCurrency();
        const TFloatFormat format = currency ? ffCurrency : ffGeneral;
        const Integer digits = currency ? FormatSettings().CurrencyDecimals : 0;
        return fits ? CurrToStrF(V, format, digits) : FloatToStrF(value, format, 18, digits);
    }
    default:
        return "0";
    }
}

} // namespace

bool IsFooterSumTypeEh(TFieldType Type)
{
    switch (Type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
        return true;
    default:
        return false;
    }
}

String FormatFooterSumEh(TField* Field, const String& FooterFormat, const TSumTotal& Value)
{
    return FormatAggregate(Field, FooterFormat, Value, true);
}

String TCustomDBGridEh::GetFooterValue(Integer Row, TColumnEh* Column)
{
    TColumnFooterEh* footer = Column->UsedFooter(Row);
    TDataSet* dataSet = GetDataSource() ? GetDataSource()->GetDataSet() : nullptr;
    TDBSumCollection* sums = FSumList->GetSumCollection();
    switch (footer->GetValueType()) {
    case fvtSum:
    case fvtAvg: {
        if (!dataSet)
            return "0";
        String name = footer->GetFieldName().empty() ? Column->GetFieldName()
                                                       : footer->GetFieldName();
        TField* field = dataSet->FindField(name);
        if (!field)
            return "0";
        TDBSum* sum = sums->GetSumByOpAndFName(
            footer->GetValueType() == fvtSum ? goSum : goAvg, field->GetFieldName());
        // Without its item the footer shows nothing but a zero.
        if (!sum)
            return "0";
        return FormatAggregate(field, footer->GetDisplayFormat(), sum->GetSumTotal(),
                               footer->GetValueType() == fvtSum);
    }
    case fvtCount: {
        TDBSum* count = sums->GetSumByOpAndFName(goCount, String());
        if (!count)
            return "0";
        Extended value = static_cast<Extended>(count->GetSumValue().Value) / 10000.0;
        return footer->GetDisplayFormat().empty() ? FloatToStr(value)
                                                  : FormatFloat(footer->GetDisplayFormat(), value);
    }
    case fvtFieldValue: {
        if (!dataSet || !dataSet->GetActive() || footer->GetFieldName().empty())
            return String();
        TField* field = dataSet->FieldByName(footer->GetFieldName());
        if (field->GetIsNull())
            return String();
        if (footer->GetDisplayFormat().empty())
            return field->GetDisplayText();
        try {
            return FormatFloat(footer->GetDisplayFormat(), field->GetAsFloat());
        } catch (const EDatabaseValueError&) {
            return field->GetDisplayText(); // no number: shown as stored
        }
    }
    case fvtStaticText:
        return footer->GetValue();
    default:
        return String();
    }
}

void TCustomDBGridEh::GetFooterParams(Integer DataCol, Integer Row, TColumnEh* Column,
                                      TFont* AFont, TColor& Background, TAlignment& Alignment,
                                      TGridDrawState State, String& Text)
{
    if (OnGetFooterParams)
        OnGetFooterParams(this, DataCol, Row, Column, AFont, Background, Alignment, State, Text);
}

void TCustomDBGridEh::DefaultDrawFooterCell(const TRect& Rect, Integer DataCol, Integer Row,
                                            TColumnEh* Column, TGridDrawState State)
{
    TRect r = Rect;
    Integer dx = 2;
    if (FOptionsEh.Contains(dghFooter3D)) {
        r = TRect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
        dx = 1;
    }
    Integer dy = GetFlat() ? dx - 1 : dx;
    String text = GetFooterValue(Row, Column);
    TCanvas* canvas = GetCanvas();
    TColor background = canvas->GetBrush()->GetColor();
    TAlignment alignment = Column->GetFooter()->GetAlignment();
    GetFooterParams(DataCol, Row, Column, canvas->GetFont(), background, alignment, State, text);
    canvas->GetBrush()->SetColor(background);
    WriteTextEh(canvas, r, true, dx, dy, text, alignment, Column->GetLayout(),
                Column->GetFooter()->GetWordWrap() && FAllowWordWrap,
                Column->GetFooter()->GetEndEllipsis(), 0, 0, Column->UseRightToLeftAlignment());
}

void TCustomDBGridEh::InvalidateFooter()
{
    for (Integer i = 0; i < FFooterRowCount; ++i)
        InvalidateRowCellsEh(GetFullRowCount() - 1 - i);
}
