#pragma once
// The field kinds: one TField class per family of field types, each with
// its conversions, texts and ranges.
//
//   TStringField (ftString, ftFixedChar)   TWideStringField (ftWideString)
//   TGuidField (ftGuid)
//   TNumericField: DisplayFormat, EditFormat, right-aligned
//     TIntegerField (ftInteger) -> TSmallintField, TWordField, TAutoIncField
//     TLargeintField  TFloatField -> TCurrencyField  TBCDField  TFMTBCDField
//   TBooleanField (DisplayValues "True;False")
//   TDateTimeField -> TDateField, TTimeField   TSQLTimeStampField
//   TBinaryField -> TBytesField, TVarBytesField
//   TBlobField -> TMemoField, TGraphicField
//   TAggregateField (fkAggregate)
//
// A numeric range (MinValue/MaxValue) is checked only when either bound is
// not 0; a value outside raises "%g is not a valid value for field '%s'. The
// allowed range is %g to %g".

#include "platform/db/FieldKindsOther.h"
#include "platform/db/FieldKindsText.h"
