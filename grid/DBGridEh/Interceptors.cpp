#include "grid/DBGridEh/Interceptors.h"

#include "grid/DBGridEh/Columns.h"
#include "grid/DBGridEh/CustomDBGrid.h"
#include "platform/rtl/StringList.h"

void TColumnEhPropertyInterceptor::Publish(TPublisher<TColumnEhPropertyInterceptor>& p)
{
    p.WriteOnly("Width", &TColumnEhPropertyInterceptor::SetWidth);
}

void TColumnEhPropertyInterceptor::SetWidth(Integer Value)
{
    auto* column = dynamic_cast<TColumnEh*>(GetTarget());
    if (!column)
        return;
    TCustomDBGridEh* grid = column->GetGrid();
    // Under auto-fit the shown width is a share worked out by the layout, so the stored number has
    // to go to the base width the shares come from.
    if (grid && grid->GetAutoFitColWidths())
        column->SetBaseWidth(Value);
    else
        column->SetWidth(Value);
}

void TColumnsEhPropertyInterceptor::Publish(TPublisher<TColumnsEhPropertyInterceptor>& p)
{
    STATION_PROPERTY(p, ColumnsIndex);
}

String TColumnsEhPropertyInterceptor::GetColumnsIndex() const
{
    auto* columns = dynamic_cast<TDBGridColumnsEh*>(GetTarget());
    String result;
    for (Integer i = 0; columns && i < columns->GetCount(); ++i) {
        if (i > 0)
            result += ",";
        result += "\"" + columns->GetColumn(i)->GetFieldName() + "\"";
    }
    return result;
}

// A name that names no column (one removed since the order was stored)
// takes no place, so the ones after it still land inside the collection.
void TColumnsEhPropertyInterceptor::SetColumnsIndex(const String& Value)
{
    FColumnsIndex = Value;
    auto* columns = dynamic_cast<TDBGridColumnsEh*>(GetTarget());
    if (!columns)
        return;
    TStringList names;
    names.SetCommaText(Value);
    // One update bracket covers all the moves; it must be closed on the exception path too.
    columns->BeginUpdate();
    try {
        Integer place = 0;
        for (Integer i = 0; i < names.GetCount() && place < columns->GetCount(); ++i) {
            for (Integer c = 0; c < columns->GetCount(); ++c) {
                TColumnEh* column = columns->GetColumn(c);
                if (column->GetFieldName() == names.GetStrings(i)) {
                    // With columns A, B, C and the names C, A, the first pass moves C to 0 and the
                    // second puts A at 1, leaving B last.
                    column->SetIndex(place++);
                    break;
                }
            }
        }
    } catch (...) {
        columns->EndUpdate();
        throw;
    }
    columns->EndUpdate();
}

void RegisterColumnsEhPropertyInterceptors()
{
    RegisterReadPropertyInterceptor(TColumnEh::StaticClass(),
                                    InterceptorClassOf<TColumnEhPropertyInterceptor>());
    RegisterReadPropertyInterceptor(TDBGridColumnsEh::StaticClass(),
                                    InterceptorClassOf<TColumnsEhPropertyInterceptor>());
}
