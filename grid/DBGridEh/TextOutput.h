#pragma once
// Cell text output of the data-aware grid, and the unit's small routines.
// Text is drawn straight onto the canvas when the brush colour is a pure
// colour of the device; otherwise the cell is composed in one shared work
// bitmap and copied, so it stays opaque.

#include "grid/DBGridEh/DBGridTypes.h"
#include "platform/controls/StdCtrls.h"

#include <vector>

class TBitmap;

void WriteTextEh(TCanvas* ACanvas, const TRect& ARect, bool FillRect, Integer DX, Integer DY,
                 const String& Text, TAlignment Alignment, TTextLayout Layout, bool MultyL,
                 bool EndEllipsis, Integer LeftMarg, Integer RightMarg, bool RightToLeftReading);
// Returns the extent along the turned line; MeasureOnly draws nothing.
Integer WriteTextVerticalEh(TCanvas* ACanvas, const TRect& ARect, bool FillRect, Integer DX,
                            Integer DY, const String& Text, TAlignment Alignment,
                            TTextLayout Layout, bool EndEllipsis, bool MeasureOnly);
void WriteSingleLineText(TCanvas* ACanvas, const TRect& ARect, Integer DX, Integer DY,
                         const String& Text, TAlignment Alignment);

String ShortenTextToWidth(const String& Text, TCanvas* Canvas, Integer MaxWidth);
Integer MeasureTextWidth(TCanvas* Canvas, const String& Text);
bool TextExceedsCell(UINT BaseFlags, TCanvas* Canvas, Integer DX, Integer DY, const String& Text,
                     const TRect& Cell, bool WordWrap, Integer& Width, Integer& Height);
HFONT CreateRotatedFont(TFont* Font);
void ChangeCanvasOrientation(TCanvas* ACanvas, bool RightToLeft, Integer Width, Integer Height);
void SwapRectExtent(TRect& Rect);
TRect MakeRect(Integer Left, Integer Top, Integer Right, Integer Bottom);
Integer FieldValueToIntDef(TField* Field, Integer Default);
// Field's AsString; a stored value the field cannot read as its type (text
// in an INTEGER column) as it is stored (its Text).
String FieldAsStringEh(TField* Field);
bool FieldsCanModify(const std::vector<TField*>& Fields);
// Characters, not bytes, of a UTF-8 text: its first Count, and how many.
String Utf8Head(const String& S, std::size_t Count);
std::size_t Utf8Length(const String& S);
struct TSumTotal;
// A footer sum of Field as the footer shows it: the footer's format before
// the field's, else by the field's type (Footers.cpp).
String FormatFooterSumEh(TField* Field, const String& FooterFormat, const TSumTotal& Value);
// Whether a sum of a field of the type has a text: the integer, float and
// BCD kinds.
bool IsFooterSumTypeEh(TFieldType Type);
[[noreturn]] void RaiseInvalidGridOperation(const String& Message);
void DiscardPendingMessage(HWND Window, UINT Msg);
// "TFormMainDBGridEh1", "TFormMainOrders.DBGridEh1" (a frame between).
String DefaultLayoutSection(TComponent* Component);
void PushHourglassCursor();
void PopHourglassCursor();
void InvalidateRowCells(TCustomGridEh* Grid, Integer ARow);

// The shared work bitmap: one reference per grid.
void AcquireWorkBitmap();
void ReleaseWorkBitmap();
TBitmap* WorkBitmapEh(); // nil while no grid holds it
