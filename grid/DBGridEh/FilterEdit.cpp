// The filter row's editor.
#include "grid/DBGridEh/FilterEdit.h"

void TInplaceFilterEditEh::CalcEditRect(TRect& ARect)
{
    TDBComboBoxEh::CalcEditRect(ARect);
    ARect.Top += 1;
}

void TInplaceFilterEditEh::SetValueAndText(const Variant& Value, const String& Text)
{
    // The value goes in first, so that the text set after it is what stays shown.
    SetVariantValue(Value);
    TCustomDBEditEh::InternalSetText(Text);
}
