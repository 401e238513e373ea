// Column values: the column's kind, the text a cell shows, check boxes,
// the editability test and the single write path of edits.

#include "grid/DBGridEh/Columns.h"

#include "grid/DBGridEh/CustomDBGrid.h"
#include "grid/DBGridEh/TextOutput.h"
#include "grid/GridsEh/InplaceEdit.h"
#include "platform/db/FieldKindsOther.h"
#include "platform/db/FieldKindsText.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Strings.h"

namespace {

// Looks at the member itself, which may still be null, and treats a null list and an empty one
// alike.
bool HasLines(const std::unique_ptr<TStringList>& List)
{
    return List && List->GetCount() > 0;
}

// Types whose check box is stored as 1 or 0. GetCheckboxState and SetCheckboxState both ask here,
// so a type added to the list changes reading and writing together.
bool NumericCheckType(TFieldType Type)
{
    switch (Type) {
    case ftSmallint:
    case ftInteger:
    case ftLargeint: // SQLite's INTEGER
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
        return true;
    default:
        return false;
    }
}

// A key-list line "Y;YES;1" matches any of its parts (case ignored); a
// line ending in ";" also matches an empty text.
bool KeyLineMatches(const String& Line, const String& Text)
{
    std::size_t start = 0;
    // The bound includes the size itself, so the empty part behind a closing ";" is still visited:
    // in "N;" the second round starts at 2, the length of the line.
    while (start <= Line.size()) {
        std::size_t end = Line.find(';', start);
        String part = Trim(Line.substr(start, end == String::npos ? String::npos : end - start));
        // An empty part between two semicolons matches an empty text, but an empty last part does
        // not. That case is left to the final return, which asks for a closing ";" and so keeps an
        // entirely empty line from matching.
        if (AnsiSameText(part, Text) && !(part.empty() && end == String::npos))
            return true;
        // Needed before the step below: npos + 1 wraps to 0, and the scan would start over without
        // end. "Y;YES;1" is read from 0, 2 and 6 and stops here.
        if (end == String::npos)
            break;
        start = end + 1;
    }
    return !Line.empty() && Line.back() == ';' && Text.empty();
}

} // namespace

String FormatFieldValue(TField* Field, const String& Format)
{
    if (Format.empty())
        return Field->GetDisplayText();
    // Tested before any conversion, so a Null number or date shows as blank and not as a formatted
    // zero.
    if (Field->GetIsNull())
        return String();
    try {
        if (dynamic_cast<TNumericField*>(Field))
            return FormatFloat(Format, Field->GetAsFloat());
        if (dynamic_cast<TDateTimeField*>(Field)) {
            String text;
            DateTimeToString(text, Format, Field->GetAsDateTime());
            return text;
        }
    } catch (const EDatabaseValueError&) {
        return Field->GetDisplayText(); // not of the column's type: shown as stored
    }
    return String(); // a format on a text or boolean column blanks the cell
}

// The order of the tests decides when several apply. Check boxes win over everything, and a lookup
// field wins over the lists. Images without text win over a key and pick list pair, but not over a
// pick list without keys. A key list alone, with no images, ends as ctCommon.
TColumnEhType TColumnEh::GetColumnType()
{
    if (GetCheckboxes())
        return ctCheckboxes;
    TField* field = GetField();
    if (field && field->GetFieldKind() == fkLookup)
        return ctLookupField;
    if (HasLines(FPickList) && !HasLines(FKeyList))
        return ctPickList;
    if (FImageList && !FShowImageAndText)
        return ctKeyImageList;
    if (HasLines(FKeyList) && HasLines(FPickList))
        return ctKeyPickList;
    return ctCommon;
}

// Works out the text from the field's current value; a column without a field and one that shows
// only images both give an empty string.
String TColumnEh::DisplayText()
{
    TField* field = GetField();
    if (!field || GetColumnType() == ctKeyImageList)
        return String();
    if (HasLines(FKeyList)) {
        Integer i = FKeyList->IndexOf(field->GetText());
        Integer picks = FPickList ? FPickList->GetCount() : 0;
        // The pick list may be shorter than the key list. With three keys and two picks, the third
        // key has i = 2, fails this test and falls through to the FNotInKeyListIndex entry.
        if (i > -1 && i < picks)
            return FPickList->GetStrings(i);
        // A negative or too large index means there is no substitute text, and the cell stays
        // blank.
        if (FNotInKeyListIndex >= 0 && FNotInKeyListIndex < picks)
            return FPickList->GetStrings(FNotInKeyListIndex);
        return String();
    }
    TCustomDBGridEh* grid = GetGrid();
    // Shows the memo's contents, bypassing FDisplayFormat, which would blank a text field.
    if (grid && grid->GetDrawMemoText() && field->GetDataType() == ftMemo)
        return field->GetAsString();
    return FormatFieldValue(field, FDisplayFormat);
}

TCheckBoxState TColumnEh::GetCheckboxState()
{
    TField* field = GetField();
    if (!field)
        return cbUnchecked;
    // With a key list the field's type no longer matters; the text is compared with the key lines
    // below.
    if (!HasLines(FKeyList)) {
        // A value that does not read as the type is neither: grayed.
        try {
            if (field->GetDataType() == ftBoolean) {
                if (field->GetIsNull())
                    return cbGrayed;
                return field->GetAsBoolean() ? cbChecked : cbUnchecked;
            }
            if (NumericCheckType(field->GetDataType())) {
                if (field->GetIsNull())
                    return cbGrayed;
                // Only exactly 1 is checked, so 2 or -1 reads as unchecked.
                return field->GetAsFloat() == 1.0 ? cbChecked : cbUnchecked;
            }
        } catch (const EDatabaseValueError&) {
            return cbGrayed;
        }
    }
    String text = field->GetText();
    TStrings* keys = GetKeyList();
    if (keys->GetCount() > 0 && KeyLineMatches(keys->GetStrings(0), text))
        return cbChecked;
    if (keys->GetCount() > 1 && KeyLineMatches(keys->GetStrings(1), text))
        return cbUnchecked;
    return cbGrayed;
}

void TColumnEh::SetCheckboxState(TCheckBoxState Value)
{
    TField* field = GetField();
    if (!field)
        return;
    // The grayed state is stored as Null, whatever the field's type.
    if (Value == cbGrayed) {
        UpdateDataValues(String(), Null(), false);
        return;
    }
    bool checked = Value == cbChecked;
    if (field->GetDataType() == ftBoolean) {
        UpdateDataValues(String(), Variant(checked), false);
        return;
    }
    if (NumericCheckType(field->GetDataType())) {
        UpdateDataValues(String(), Variant(checked ? 1 : 0), false);
        return;
    }
    TStrings* keys = GetKeyList();
    Integer line = checked ? 0 : 1;
    String key = line < keys->GetCount() ? keys->GetStrings(line) : String();
    // Only the first part of the line is written: "Y;YES;1" stores "Y", though any of the three
    // reads back as checked. Without a ";" find returns npos and the whole line is kept.
    key = Trim(key.substr(0, key.find(';')));
    UpdateDataValues(key, Variant(key), true);
}

// With TryEdit false this only answers the question. With true it also puts the dataset into edit
// state, so ask for that only when a write is about to follow.
bool TColumnEh::CanModify(bool TryEdit)
{
    TCustomDBGridEh* grid = GetGrid();
    bool result = true;
    if (grid)
        result = !grid->GetReadOnly() && grid->GetDataLink()->GetActive() &&
                 !grid->GetDataLink()->GetReadOnly();
    result = result && !GetReadOnly();
    TField* field = GetField();
    if (!field)
        return false;
    // The field whose rights are tested. A lookup field is edited through its key fields, so its
    // first key takes its place, and all the keys must be modifiable.
    TField* target = field;
    if (field->GetFieldKind() == fkLookup) {
        std::vector<TField*> keys;
        if (!field->GetKeyFields().empty() && field->GetDataSet())
            field->GetDataSet()->GetFieldList(keys, field->GetKeyFields());
        result = result && !keys.empty() && FieldsCanModify(keys);
        target = keys.empty() ? field : keys.front();
    }
    // A blob passes only if it has an OnSetText handler or is a memo shown as text in the grid.
    if (result)
        result = target->GetCanModify() &&
                 (!target->IsBlob() || target->OnSetText ||
                  (grid && grid->GetDrawMemoText() && target->GetDataType() == ftMemo)) &&
                 (!grid || grid->GetAllowedOperations().Contains(alopUpdateEh));
    if (TryEdit && result && grid) {
        grid->GetDataLink()->Edit();
        // Edit may fail to open the record, so the state is read back before the link is marked as
        // modified.
        result = grid->GetDataLink()->GetEditing();
        if (result)
            grid->GetDataLink()->Modified();
    }
    return result;
}

// The single write path of edits, check boxes, next values and pastes.
void TColumnEh::UpdateDataValues(const String& Text, const Variant& Value, bool UseText)
{
    TCustomDBGridEh* grid = GetGrid();
    if (!grid)
        return;
    // Copies, because the handler of OnUpdateData may change the text, the value and the choice
    // between them.
    String text = Text;
    Variant value = Value;
    bool useText = UseText, handled = false;
    if (OnUpdateData)
        OnUpdateData(this, text, value, useText, handled);
    TField* field = GetField();
    // Tested after the event, so the handler also runs for a column without a field and can do the
    // whole write itself.
    if (handled || !field)
        return;
    // Just one of the two is written: the text when useText is set, otherwise the value. For a
    // lookup field the value goes to its key fields.
    if (useText) {
        if (grid->GetDrawMemoText() && field->GetDataType() == ftMemo)
            field->SetAsString(text);
        else
            field->SetText(text);
    } else if (field->GetFieldKind() == fkLookup && !field->GetKeyFields().empty())
        DataSetSetFieldValues(field->GetDataSet(), field->GetKeyFields(), value);
    else
        field->SetAsVariant(value);
    // Remembers the text as the handler left it, and only while the in-place editor is visible. A
    // handled update has already returned.
    if (FMRUList->GetAutoAdd() && FMRUList->GetActive() && grid->InplaceEditorVisible())
        FMRUList->Add(text);
}

// The next (or previous) record of the lookup dataset, wrapping at the
// ends; a key that is Null or not found starts at the first record.
void TColumnEh::StepLookupValue(TField* Field, const String& Text, bool Forward)
{
    TDataSet* lookup = Field->GetLookupDataSet();
    TDataSet* data = Field->GetDataSet();
    if (!lookup || !lookup->GetActive() || !data || Field->GetKeyFields().empty())
        return;
    const String& keys = Field->GetKeyFields();
    // Only the first key decides whether the value counts as Null; for "A;B" that is A. Locate
    // below compares all of them.
    TField* firstKey = data->FieldByName(Trim(keys.substr(0, keys.find(';'))));
    // Locate also moves the lookup dataset to the current key's record, which is the starting
    // point for the step that follows.
    if (firstKey->GetIsNull() ||
        !lookup->Locate(Field->GetLookupKeyFields(), data->GetFieldValues(keys), TLocateOptions()))
        lookup->First();
    else if (Forward) {
        if (lookup->GetEof())
            lookup->First();
        else {
            // Next on the last record stays there and sets Eof, which is how the end is noticed
            // and the step wraps to the first record.
            lookup->Next();
            if (lookup->GetEof())
                lookup->First();
        }
    } else if (lookup->GetBof())
        lookup->Last();
    else {
        lookup->Prior();
        if (lookup->GetBof())
            lookup->Last();
    }
    // The value is that of the lookup dataset's record reached above, and UpdateDataValues stores
    // it in the key fields of the edited record.
    UpdateDataValues(Text, lookup->GetFieldValues(Field->GetLookupKeyFields()), false);
    // Our lookup fields follow their keys and take no writes of their own.
    if (Field->GetCanModify())
        Field->SetText(lookup->FieldByName(Field->GetLookupResultField())->GetText());
}

// Steps the current value: forward only for an Increment of exactly 1.0.
void TColumnEh::SetNextFieldValue(Extended Increment)
{
    TCustomDBGridEh* grid = GetGrid();
    TField* field = GetField();
    // CanModify(true) comes last because it opens the record for editing; the cheaper refusals
    // must not leave the dataset in edit state.
    if (!field || (field->IsBlob() && !field->OnSetText) || !CanModify(true))
        return;
    const bool forward = Increment == 1.0;
    TInplaceEdit* editor = grid ? grid->GetInplaceEditor() : nullptr;
    // Prefers what is being typed in the editor. It is handed along with the new value, while the
    // step itself starts from the field.
    String text = editor && grid->InplaceEditorVisible() ? editor->GetText() : field->GetText();
    // Moves an index around a list of N lines, with -1 for a value not found. For N = 3, forward
    // takes 2 to 0 and -1 to 0; backward takes 0 to 2 and -1 to 2. N must be above 0.
    auto cycle = [forward](Integer I, Integer N) {
        if ((I == -1 || I == N - 1) && forward)
            return 0;
        if ((I == -1 || I == 0) && !forward)
            return N - 1;
        return forward ? I + 1 : I - 1;
    };
    switch (GetColumnType()) {
    case ctCheckboxes:
        // A grayed box becomes checked, as an unchecked one does.
        SetCheckboxState(GetCheckboxState() == cbChecked ? cbUnchecked : cbChecked);
        return;
    case ctKeyPickList:
    case ctKeyImageList: {
        TStrings* keys = GetKeyList();
        // An image column may have no keys at all, and cycle needs at least one line.
        if (keys->GetCount() == 0)
            return;
        String value = keys->GetStrings(cycle(keys->IndexOf(field->GetText()), keys->GetCount()));
        UpdateDataValues(text, Variant(value), false);
        return;
    }
    case ctPickList: {
        // A wrap writes the text directly; a step goes the write path.
        TStrings* picks = GetPickList();
        // At least 1 here, since GetColumnType answers ctPickList only for a list with lines.
        Integer n = picks->GetCount();
        Integer i = picks->IndexOf(field->GetText());
        bool wraps = forward ? (i == -1 || i == n - 1) : (i == -1 || i == 0);
        String line = picks->GetStrings(cycle(i, n));
        if (wraps)
            field->SetText(line);
        else
            UpdateDataValues(line, Variant(line), true);
        return;
    }
    case ctLookupField:
        StepLookupValue(field, text, forward);
        return;
    default:
        break;
    }
    // Reached only by ctCommon columns. Numbers add Increment itself, so 5 steps by 5 here
    // although the lists only take a direction from it.
    switch (field->GetDataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd: {
        // A Null starts one step below zero, so the first step gives 0: with Increment 1 the sum
        // is -1 + 1.
        Variant value = field->GetIsNull() ? Variant(-Increment) : field->GetAsVariant();
        try {
            UpdateDataValues(text, value + Variant(Increment), false);
        } catch (const EDatabaseError&) {
            // the record keeps its value
        }
        return;
    }
    default:
        return;
    }
}
