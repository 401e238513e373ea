#include "grid/DBGridEhImpExp/Import.h"

#include "grid/DoRirUDA.h"
#include "grid/Ririredovov.h"
#include "platform/controls/Dialogs.h"
#include "platform/db/DB.h"
#include "platform/db/DBConsts.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"

#include <cctype>
#include <cmath>
#include <cstring>

// ---- TDBGridEhImport ------------------------------------------------------------------------

TDBGridEhImport::TDBGridEhImport() = default;

TDBGridEhImport::~TDBGridEhImport() = default;

TDataSet* TDBGridEhImport::GetDataSet() const
{
    TDataSource* source = FDBGrid ? FDBGrid->GetDataSource() : nullptr;
    return source ? source->GetDataSet() : nullptr;
}

void TDBGridEhImport::RaiseImportError(const char* Operation, const String& Text) const
{
    throw Exception(ClassName() + "." + Operation + ": " + Text);
}

TField* ImportTargetFieldEh(TColumnEh* Column)
{
    TField* field = Column->GetField();
    if (field && field->GetFieldKind() == fkLookup) {
        if (field->GetKeyFields().empty() || !field->GetDataSet())
            return nullptr;
        return field->GetDataSet()->FieldByName(field->GetKeyFields());
    }
    return field;
}

bool HoldsWholeNumbersOnlyEh(const TField* Field)
{
    return IsWholeNumberKind(Field->GetDataType());
}

namespace {

// A number's text as the grid shows it, which the text path would carry.
String NumberText(const Variant& Value)
{
    if (VarIsOrdinal(Value))
        return IntToStr(Value.AsInt64());
    if ((VarType(Value) & varTypeMask) == varCurrency)
        return CurrToStr(Value.AsCurrency());
    return FloatToStr(Value.AsDouble());
}

// The number a refusal names: its shown text, unless that text hides
// whether it is whole (123456789012345.67 shows as 123456789012346) or
// reads back as no number (1.79769313486232E308); then the shortest text
// that reads back as it. An infinity has no digits: it is named "INF", as
// it shows (the shortest text gave "0").
String RefusedNumberText(const Variant& Value)
{
    const String shown = NumberText(Value);
    if (VarIsOrdinal(Value) || (VarType(Value) & varTypeMask) == varCurrency)
        return shown;
    const double number = Value.AsDouble();
    if (!std::isfinite(number))
        return shown;
    Extended back = 0;
    if (TryStrToFloat(shown, back) && (back == std::trunc(back)) == (number == std::trunc(number)))
        return shown;
    return FloatToShortestStr(number);
}

// The whole number a double or an amount is, when an Int64 holds it.
bool WholeNumberOf(const Variant& Value, Int64& Whole)
{
    if ((VarType(Value) & varTypeMask) == varCurrency) {
        const Currency amount = Value.AsCurrency();
        Whole = amount.Value / Currency::Scale;
        return amount.Value % Currency::Scale == 0;
    }
    const double number = Value.AsDouble();
    if (!(number >= -0x1p63 && number < 0x1p63) || number != std::trunc(number))
        return false;
    Whole = static_cast<Int64>(number);
    return true;
}

bool HoldsDates(const TField* Field)
{
    return NativeKindOf(Field->GetDataType()) == TNativeKind::DateTime;
}

// A day number as a field of its kind shows it without a display format.
String DateText(TImportDoubleEh Kind, double Day)
{
    switch (Kind) {
    case TImportDoubleEh::Date:
        return DateToStr(Day);
    case TImportDoubleEh::Time:
        return TimeToStr(Day);
    default:
        return DateTimeToStr(Day);
    }
}

// The field reads the text; a date field's refusal names the field, as a
// number field's does.
void AssignText(TField* Target, const String& Text)
{
    if (!HoldsDates(Target)) {
        Target->SetAsString(Text);
        return;
    }
    try {
        Target->SetAsString(Text);
    } catch (const EConvertError&) {
        const TFieldType type = Target->GetDataType();
        DatabaseErrorFmt(type == ftDate   ? SInvalidDateValueEh
                         : type == ftTime ? SInvalidTimeValueEh
                                          : SInvalidDateTimeValueEh,
                         {Text, Target->GetDisplayName()});
    }
}

} // namespace

void AssignImportValueEh(TField* Target, const Variant& Value, TImportDoubleEh Kind)
{
    if (VarIsNull(Value)) {
        Target->Clear();
        return;
    }
    if (VarIsStr(Value)) {
        AssignText(Target, Value.AsString());
        return;
    }
    if (!VarIsNumeric(Value)) {
        Target->SetValue(Value);
        return;
    }
    const bool isDate = Kind == TImportDoubleEh::Date || Kind == TImportDoubleEh::Time ||
                        Kind == TImportDoubleEh::DateTime;
    if (HoldsDates(Target)) {
        // A number is no date to the text path ("'12' is not a valid date").
        if (VarIsOrdinal(Value) || Kind == TImportDoubleEh::Number)
            AssignText(Target, NumberText(Value));
        else
            Target->SetValue(Value);
        return;
    }
    if (isDate) {
        AssignText(Target, DateText(Kind, Value.AsDouble()));
        return;
    }
    if (VarIsOrdinal(Value)) {
        Target->SetValue(Value);
        return;
    }
    Int64 whole = 0;
    if (HoldsWholeNumbersOnlyEh(Target)) {
        if (!WholeNumberOf(Value, whole))
            DatabaseErrorFmt(SInvalidIntegerValue,
                             {RefusedNumberText(Value), Target->GetDisplayName()});
        Target->SetAsLargeInt(whole);
        return;
    }
    try {
        Target->SetValue(Value);
    } catch (const EVariantError&) {
        // A number past what the field's kind holds (1E300 in a BCD amount):
        // the text path refuses its text with the field and the value named.
        AssignText(Target, NumberText(Value));
    }
}

bool EditImportTargetEh(TField* Target)
{
    TDataSet* dataSet = Target->GetDataSet();
    if (!dataSet || !dataSet->GetCanModify())
        return false;
    dataSet->Edit();
    return dataSet->GetState() == dsEdit || dataSet->GetState() == dsInsert;
}

void RectangleColumnsEh(TCustomDBGridEh* Grid, TColumnsEhList& Columns)
{
    TDBGridEhSelectionRect* rect = Grid->GetSelection()->GetRect();
    TDBGridColumnsEh* all = Grid->GetColumns();
    const Integer right = std::min(rect->GetRightCol(), all->GetCount() - 1);
    for (Integer i = std::max(rect->GetLeftCol(), 0); i <= right; ++i)
        if (all->GetColumn(i)->GetVisible())
            Columns.Add(all->GetColumn(i));
}

void TDBGridEhImport::AskOnError(const Exception& E)
{
    if (FIgnoreAll)
        return;
    const TModalResult answer = MessageDlg(String(_SErrorDuringInsertValueEh) + "\n" +
                                               E.GetMessage() + "\n\n" + _SIgnoreErrorEh,
                                           mtError, TMsgDlgButtons{mbYes, mbNo, mbAll}, 0);
    if (answer == mrNo)
        Abort();
    if (answer == mrAll)
        FIgnoreAll = true;
}

void TDBGridEhImport::ReadRecord(TColumnsEhList& ColumnsList)
{
    for (Integer i = 0; i < ColumnsList.GetCount(); ++i)
        ReadDataCell(ColumnsList[i]);
}

void TDBGridEhImport::ReadLine(TColumnsEhList& ColumnsList)
{
    if (!FEof) // a walk longer than the stream reads nothing more
        ++FLine;
    ReadRecord(ColumnsList);
}

void TDBGridEhImport::NameTheLine(Exception& E) const
{
    if (FLine == 0 || dynamic_cast<const EAbort*>(&E))
        return;
    const String line = LineName();
    String stored = SImportNothingStoredEh;
    if (FLine > 1) {
        String first = line;
        first[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(first[0])));
        stored = FLine == 2 ? Format(SImportOneStoredEh, {first, line, FLine})
                            : Format(SImportStoredEh, {first, FLine - 1, line, FLine, line});
    }
    E.SetMessage(Format(SImportStoppedEh, {line, FLine, E.GetMessage()}) + "\n" + stored);
}

void TDBGridEhImport::ImportFromFile(const String& FileName, bool IsImportAll)
{
    TFileStream stream(FileName, fmOpenRead);
    ImportFromStream(&stream, IsImportAll);
}

void TDBGridEhImport::InsertLoop(TDataSet* DataSet, bool AppendMode)
{
    while (!FEof) {
        if (AppendMode)
            DataSet->Append();
        else
            DataSet->Insert();
        ReadLine(*FImpCols);
        DataSet->Post();
        if (!AppendMode)
            DataSet->Next();
    }
}

void TDBGridEhImport::WalkSelection(TDataSet* DataSet, bool& AppendMode, bool& InsertMode)
{
    TDBGridEhSelection* selection = FDBGrid->GetSelection();
    TDBGridColumnsEh* all = FDBGrid->GetColumns();
    TColumnsEhList temporary; // lives only during the walk
    TColumnsEhList* columns = &FDBGrid->GetVisibleColumns();
    const TDBGridEhSelectionType type = selection->GetSelectionType();
    if (type == gstNon) {
        for (Integer i = std::max(FDBGrid->GetSelectedIndex(), 0); i < all->GetCount(); ++i)
            if (all->GetColumn(i)->GetVisible())
                temporary.Add(all->GetColumn(i));
        columns = &temporary;
    } else if (type == gstRectangle) {
        RectangleColumnsEh(FDBGrid, temporary);
        columns = &temporary;
    } else if (type == gstColumns) {
        columns = selection->GetColumns();
    }
    FImpCols = columns;
    ReadPrefix();

    if (InsertMode) {
        InsertLoop(DataSet, AppendMode);
        return;
    }
    switch (type) {
    case gstNon:
        FDBGrid->RestoreBookmark();
        do {
            ReadLine(*columns);
            DataSet->Next();
        } while (!DataSet->GetEof() && !FEof);
        // Only when lines remain: with none left the walk goes back to where
        // it started, as it does without appending.
        if (!FEof && FDBGrid->GetAllowedOperations().Contains(alopAppendEh)) {
            AppendMode = true;
            InsertMode = true;
            InsertLoop(DataSet, AppendMode);
        }
        break;
    case gstRecordBookmarks: {
        TBookmarkListEh* rows = selection->GetRows();
        for (Integer i = 0; i < rows->GetCount(); ++i) {
            DataSet->GotoBookmark(rows->GetItem(i));
            ReadLine(*columns);
        }
        break;
    }
    case gstRectangle: {
        TDBGridEhSelectionRect* rect = selection->GetRect();
        const TBookmark bottom = rect->GetBottomRow();
        DataSet->GotoBookmark(rect->GetTopRow());
        while (!DataSet->GetEof()) {
            ReadLine(*columns);
            if (DataSetCompareBookmarks(DataSet, DataSet->GetBookmark(), bottom) == 0)
                break;
            DataSet->Next();
        }
        break;
    }
    default:
        DataSet->First();
        while (!DataSet->GetEof()) {
            ReadLine(*columns);
            DataSet->Next();
        }
        break;
    }
}

void TDBGridEhImport::ImportFromStream(TStream* Stream, bool IsImportAll)
{
    FStream = Stream;
    FEof = false;
    TDataSet* dataSet = GetDataSet();
    if (!dataSet)
        RaiseImportError("ImportFromStream", "the grid has no dataset");
    if (IsImportAll) {
        FDBGrid->GetSelection()->Clear();
        dataSet->First();
        if (FDBGrid->GetVisibleColumns().GetCount() > 0)
            FDBGrid->SetSelectedIndex(FDBGrid->GetVisibleColumns()[0]->GetIndex());
    }
    bool appendMode = dataSet->GetEof();
    bool insertMode = dataSet->GetState() == dsInsert;
    if (!insertMode)
        FDBGrid->SaveBookmark();
    // The position comes back before the controls; after a failed walk a
    // failing restore does not hide the walk's own error.
    TRestoreStepsEh restore;
    DisableControlsEh(restore, dataSet);
    restore.Add([&] {
        if (!insertMode) // the walk may have gone on to append
            FDBGrid->RestoreBookmark();
    });
    restore.Add([this] { FImpCols = nullptr; });
    // A line the dataset refuses (a constraint, a locked file) ends the
    // import; the lines before it were posted one by one and stay stored.
    FLine = 0;
    try {
        WalkSelection(dataSet, appendMode, insertMode);
        restore.Finish(); // posts a last line left in edit state
    } catch (Exception& e) {
        NameTheLine(e);
        throw;
    }
    ReadSuffix();
}

// ---- TDBGridEhImportAsText ------------------------------------------------------------------

namespace {

// True when the bytes are well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF).
bool IsUtf8(const String& Text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(Text.data());
    const std::size_t n = Text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        std::size_t extra = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if (c >= 0xC2 && c <= 0xDF)
            extra = 1;
        else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            if (c == 0xE0)
                low = 0xA0;
            else if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;
        } else
            return false;
        if (n - i <= extra)
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const unsigned char b = p[i + k];
            if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF))
                return false;
        }
        i += extra + 1;
    }
    return true;
}

// The line (from 1) holding the byte at Pos; CR LF, LF and CR each end one.
Integer LineOfByte(const String& Text, std::size_t Pos)
{
    Integer line = 1;
    for (std::size_t i = 0; i < Pos; ++i)
        if (Text[i] == '\n' || (Text[i] == '\r' && (i + 1 >= Text.size() || Text[i + 1] != '\n')))
            ++line;
    return line;
}

} // namespace

String ReadRestOfStream(TStream* Stream)
{
    String bytes;
    char buffer[65536];
    for (;;) {
        const Integer got = Stream->Read(buffer, static_cast<Integer>(sizeof buffer));
        if (got <= 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

void TDBGridEhImportAsText::ImportFromStream(TStream* Stream, bool IsImportAll)
{
    // The whole text is checked before the walk, so a damaged paste changes
    // nothing instead of stopping half-way.
    String text = ReadRestOfStream(Stream);
    const std::size_t end = text.find('\0');
    if (end != String::npos) {
        // A clipboard block may be larger than its text, which ends at its
        // 0. A file (a handle stream) has no such block: a 0 before its last
        // byte would drop the lines after it without a word.
        if (dynamic_cast<THandleStream*>(Stream) && end + 1 < text.size())
            RaiseImportError("CheckState", Format(SImportZeroByteEh, {_SInvalidTextFormatEh,
                                                                      LineOfByte(text, end)}));
        text.resize(end);
    }
    // A byte-order mark that editors put before the text is no part of it.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.erase(0, 3);
    if (!IsUtf8(text))
        RaiseImportError("CheckState", _SInvalidTextFormatEh);
    FText = std::move(text);
    FPos = 0;
    ClearIgnoreAll();
    inherited::ImportFromStream(Stream, IsImportAll);
}

bool TDBGridEhImportAsText::ReadChar(char& C)
{
    if (FPos >= FText.size())
        return false;
    C = FText[FPos++];
    return true;
}

TImportTextSreamState TDBGridEhImportAsText::CheckState()
{
    if (!ReadChar(FLastChar)) {
        FLastState = itssEof;
        SetEof(true);
    } else if (FLastChar == '\t') {
        FLastState = itssTab;
    } else if (FLastChar == '\r' || FLastChar == '\n') {
        // CR LF, a lone LF (text of Linux programs) and a lone CR each end
        // one line.
        if (FLastChar == '\r' && FPos < FText.size() && FText[FPos] == '\n')
            ++FPos;
        FLastState = itssNewLine;
    } else {
        FLastState = itssChar;
    }
    return FLastState;
}

void TDBGridEhImportAsText::ReadCellString()
{
    FLastString = String(1, FLastChar);
    while (CheckState() == itssChar)
        FLastString += FLastChar;
    if (FLastState == itssTab)
        CheckState();
}

void TDBGridEhImportAsText::ReadPrefix()
{
    CheckState();
}

void TDBGridEhImportAsText::ReadRecord(TColumnsEhList& ColumnsList)
{
    if (FLastState == itssEof)
        return;
    Integer i = 0;
    if (FLastState == itssChar) {
        ReadCellString();
        if (ColumnsList.GetCount() > 0)
            ReadDataCell(ColumnsList[0]);
        i = 1;
    }
    while (FLastState != itssNewLine && FLastState != itssEof) {
        if (FLastState == itssTab) {
            FLastString.clear();
            CheckState();
        } else {
            ReadCellString();
        }
        if (i < ColumnsList.GetCount())
            ReadDataCell(ColumnsList[i]);
        ++i;
    }
    CheckState();
}

void TDBGridEhImportAsText::ReadDataCell(TColumnEh* Column)
{
    if (!Column->CanModify(false))
        return;
    TField* field = Column->GetField();
    TField* target = ImportTargetFieldEh(Column);
    if (!target || !EditImportTargetEh(target))
        return;
    AssignGuarded([&] {
        if (field->GetFieldKind() == fkLookup) {
            TDataSet* lookup = field->GetLookupDataSet();
            if (lookup && lookup->Locate(field->GetLookupResultField(), Variant(FLastString),
                                         TLocateOptions{loCaseInsensitive, loPartialKey}))
                target->SetValue(lookup->FieldByName(field->GetLookupKeyFields())->GetValue());
        } else if (Column->GetColumnType() == ctKeyPickList) {
            const Integer k = Column->GetPickList()->IndexOf(FLastString);
            if (k < 0)
                target->Clear();
            else
                target->SetAsString(Column->GetKeyList()->Get(k));
        } else {
            AssignImportValueEh(target, Variant(FLastString));
        }
    });
}

// ---- Entry routines ---------------------------------------------------------------------------

void ReadDBGridEhFromImportStream(TDBGridEhImportClass ImpClass, TCustomDBGridEh* DBGridEh,
                                  TStream* Stream, bool IsLoadAll)
{
    const std::unique_ptr<TDBGridEhImport> importer = ImpClass();
    importer->SetDBGrid(DBGridEh);
    importer->ImportFromStream(Stream, IsLoadAll);
}

void LoadDBGridEhFromImportFile(TDBGridEhImportClass ImpClass, TCustomDBGridEh* DBGridEh,
                                const String& FileName, bool IsLoadAll)
{
    const std::unique_ptr<TDBGridEhImport> importer = ImpClass();
    importer->SetDBGrid(DBGridEh);
    importer->ImportFromFile(FileName, IsLoadAll);
}
