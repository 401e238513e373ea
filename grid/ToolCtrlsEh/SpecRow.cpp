// The special row and the field-value routines.

#include "grid/ToolCtrlsEh/SpecRow.h"

#include "platform/controls/Controls.h"
#include "platform/db/DBConsts.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/Strings.h"

namespace {

// Counts only codes 1 to 31. NUL stays out so that the scans below can stop on it, and so does the
// space, which remains part of a cell. The cast keeps bytes above 127 from turning negative where
// char is signed.
bool IsControlChar(char C)
{
    const auto c = static_cast<unsigned char>(C);
    return c >= 1 && c <= 31;
}

// The cells of a ';'-separated text; quoted cells may hold ';'.
void SplitCellsText(const String& Text, TStrings* Cells)
{
    // Traced on a;"b;c";;d the loop gives four cells: a, then b;c without its quotes, then an
    // empty one, then d. Empty text gives no cells, and a final ';' adds none, so "a;" is one
    // cell.
    Cells->BeginUpdate();
    try {
        Cells->Clear();
        const char* p = Text.c_str();
        const char* end = p + Text.size();
        while (p < end && IsControlChar(*p))
            ++p;
        while (p < end) {
            String cell;
            // A quote counts only as the very first character of a cell. In a; "b" the space after
            // the ';' comes first, so that cell is taken literally, space and quotes included.
            if (*p == '"') {
                cell = AnsiExtractQuotedStr(p, '"');
            } else {
                const char* start = p;
                while (p < end && static_cast<unsigned char>(*p) >= 32 && *p != ';')
                    ++p;
                cell.assign(start, p);
            }
            Cells->Add(cell);
            while (p < end && IsControlChar(*p))
                ++p;
            // One separator at most is consumed per cell, which is what turns two in a row into an
            // empty cell.
            if (p < end && *p == ';') {
                ++p;
                while (p < end && IsControlChar(*p))
                    ++p;
            }
            // An embedded NUL ends the text. The unquoted scan cannot step over it, so without
            // this break the loop would add empty cells forever.
            if (p < end && *p == '\0')
                break;
        }
    } catch (...) {
        Cells->EndUpdate();
        throw;
    }
    Cells->EndUpdate();
}

} // namespace

// ---- TSpecRowEh ----------------------------------------------------------------------------

TSpecRowEh::TSpecRowEh(TPersistent* Owner)
    : FCellsStrings(std::make_unique<TStringList>()), FFont(std::make_unique<TFont>()),
      FOwner(Owner), FValue(Null())
{
    // The font is copied before the handler is hooked up, so this first copy does not reach
    // FontChanged and the row still counts as having no font of its own.
    FFont->Assign(DefaultFont());
    FFont->OnChange = TNotifyEvent(this, &TSpecRowEh::FontChanged);
}

TSpecRowEh::~TSpecRowEh() = default;

// The constants passed to Default have to equal the field initialisers in the class, because a
// property left out on writing comes back as whatever the constructor set. Color, Font and Value
// have no fixed default and ask a Stored method instead.
void TSpecRowEh::Publish(TPublisher<TSpecRowEh>& p)
{
    p.Property("CellsText", &TSpecRowEh::GetCellsText, &TSpecRowEh::SetCellsText).Default("");
    p.Property("Color", &TSpecRowEh::GetColor, &TSpecRowEh::SetColor)
        .Type(NamedIntegerTypeInfo("TColor"))
        .Stored(&TSpecRowEh::IsColorStored);
    p.Property("Font", &TSpecRowEh::GetFontForStream, &TSpecRowEh::SetFont)
        .Stored(&TSpecRowEh::IsFontStored);
    p.Property("ShortCut", &TSpecRowEh::GetShortCut, &TSpecRowEh::SetShortCut)
        .Default(ShortCutAltDelEh);
    p.Property("ShowIfNotInKeyList", &TSpecRowEh::GetShowIfNotInKeyList,
               &TSpecRowEh::SetShowIfNotInKeyList)
        .Default(true);
    p.Property("Value", &TSpecRowEh::GetValue, &TSpecRowEh::SetValue)
        .Stored(&TSpecRowEh::IsValueStored);
    p.Property("Visible", &TSpecRowEh::GetVisible, &TSpecRowEh::SetVisible).Default(false);
}

// Silent while an update is open. With two nested BeginUpdate calls, the first EndUpdate leaves
// the count at 1 and says nothing; the second brings it to 0 and notifies, even if no property
// changed in between.
void TSpecRowEh::Changed()
{
    if (FUpdateCount == 0 && OnChanged)
        OnChanged(this);
}

void TSpecRowEh::EndUpdate()
{
    --FUpdateCount;
    Changed();
}

void TSpecRowEh::SetCellsText(const String& Value)
{
    if (FCellsText == Value)
        return;
    FCellsText = Value;
    SplitCellsText(Value, FCellsStrings.get());
    Changed();
}

String TSpecRowEh::GetCellText(Integer Index) const
{
    if (Index < 0 || Index >= FCellsStrings->GetCount())
        return String();
    return FCellsStrings->GetStrings(Index);
}

void TSpecRowEh::SetColor(TColor Value)
{
    // The flag is tested too, so that explicitly setting clWindow, the initial FColor, still marks
    // the colour as assigned.
    if (FColorAssigned && FColor == Value)
        return;
    FColor = Value;
    FColorAssigned = true;
    Changed();
}

TColor TSpecRowEh::GetColor() const
{
    return FColorAssigned ? FColor : DefaultColor();
}

// Only an owner that is a TCustomControl lends its colour; with another owner, or none, the row's
// own FColor is the answer.
TColor TSpecRowEh::DefaultColor() const
{
    if (auto* control = dynamic_cast<TCustomControl*>(FOwner))
        return control->GetColor();
    return FColor;
}

// No flag is set here: the assignment is noticed through FFont's OnChange, which leads to
// FontChanged.
void TSpecRowEh::SetFont(TFont* Value)
{
    FFont->Assign(Value);
}

void TSpecRowEh::FontChanged(TObject* /*Sender*/)
{
    Changed();
    FFontAssigned = true;
}

TFont* TSpecRowEh::DefaultFont() const
{
    if (auto* control = dynamic_cast<TControl*>(FOwner))
        return control->GetFont();
    return FFont.get();
}

// The result is the row's own FFont object, never the owner's. Until a font is set, each call
// first brings that object up to date with the owner's font.
TFont* TSpecRowEh::GetFont()
{
    if (FFontAssigned)
        return FFont.get();
    TFont* def = DefaultFont();
    // The first test covers an owner that is not a control, where DefaultFont hands back FFont
    // itself. Equal handles mean the copy already matches.
    if (def == FFont.get() || FFont->GetHandle() == def->GetHandle())
        return FFont.get();
    // Follows the owner without counting as set.
    const TNotifyEvent saved = FFont->OnChange;
    // With the handler in place the copy would run FontChanged, set FFontAssigned and end the
    // following of the owner.
    FFont->OnChange = nullptr;
    FFont->Assign(def);
    FFont->OnChange = saved;
    return FFont.get();
}

void TSpecRowEh::SetShowIfNotInKeyList(bool Value)
{
    if (FShowIfNotInKeyList == Value)
        return;
    FShowIfNotInKeyList = Value;
    Changed();
}

void TSpecRowEh::SetValue(const Variant& Value)
{
    // VarEquals is false for two empty arrays and for values whose comparison raises, so such a
    // value is stored and notified even when set twice.
    if (VarEquals(FValue, Value))
        return;
    FValue = Value;
    Changed();
}

void TSpecRowEh::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    FVisible = Value;
    Changed();
}

// A hidden row matches no key, whatever its value.
bool TSpecRowEh::LocateKey(const Variant& KeyValue) const
{
    return FVisible && VarEquals(FValue, KeyValue);
}

void TSpecRowEh::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TSpecRowEh*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    // Holds back the notifications of the setters below, so that the owner gets a single one from
    // EndUpdate.
    BeginUpdate();
    try {
        SetCellsText(source->GetCellsText());
        SetColor(source->GetColor());
        // A source font that merely follows its owner is not copied, and this row keeps its
        // present font state.
        if (source->IsFontStored())
            SetFont(source->GetFont());
        SetShortCut(source->GetShortCut());
        SetShowIfNotInKeyList(source->GetShowIfNotInKeyList());
        SetValue(source->GetValue());
        SetVisible(source->GetVisible());
    } catch (...) {
        // The count must come back down on failure as well, or the row would never notify again.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// ---- Routines ------------------------------------------------------------------------------

void GetFieldsProperty(TList* List, TDataSet* DataSet, TComponent* Control,
                       const String& FieldNames)
{
    // Names are trimmed, so "ID; Name" finds ID and Name. With a null List the loop only checks
    // that the fields exist. When a name is missing, the fields found before it have already been
    // added to List.
    std::size_t pos = 0;
    while (pos < FieldNames.size()) {
        std::size_t next = FieldNames.find(';', pos);
        if (next == String::npos)
            next = FieldNames.size();
        const String name = Trim(FieldNames.substr(pos, next - pos));
        pos = next + 1;
        // Ignores a blank tail, as in "ID; ". A blank name in the middle, as in "A;;B", is still
        // looked up like any other.
        if (name.empty() && pos >= FieldNames.size())
            break;
        TField* field = DataSet->FindField(name);
        if (!field)
            DatabaseErrorFmt(SFieldNotFound, {name}, Control);
        if (List)
            List->Add(field);
    }
}

TFieldsArrEh GetFieldsProperty(TDataSet* DataSet, TComponent* Control, const String& FieldNames)
{
    TList list;
    GetFieldsProperty(&list, DataSet, Control, FieldNames);
    TFieldsArrEh result;
    for (Integer i = 0; i < list.GetCount(); ++i)
        result.push_back(static_cast<TField*>(list.Get(i)));
    return result;
}

void DataSetSetFieldValues(TDataSet* DataSet, const String& Fields, const Variant& Value)
{
    // A single Null stands for all the named fields, so each is cleared on its own rather than
    // being given a share of an array.
    if (VarEquals(Value, Null())) {
        std::vector<TField*> list;
        DataSet->GetFieldList(list, Fields);
        for (TField* field : list)
            field->Clear();
        return;
    }
    DataSet->SetFieldValues(Fields, Value);
}

Variant DataSetKeyValuesEh(TDataSet* DataSet, const String& Fields)
{
    // Only the unreadable-value error becomes Null; other exceptions reach the caller.
    try {
        return DataSet->GetFieldValues(Fields);
    } catch (const EDatabaseValueError&) {
        return Null();
    }
}

namespace {

// Both arguments must be arrays already. Bounds are compared for the first dimension, the one the
// callers walk.
bool SameArrayShape(const Variant& A, const Variant& B)
{
    return VarArrayDimCount(A) == VarArrayDimCount(B) &&
           VarArrayLowBound(A, 1) == VarArrayLowBound(B, 1) &&
           VarArrayHighBound(A, 1) == VarArrayHighBound(B, 1);
}

} // namespace

bool VarEquals(const Variant& V1, const Variant& V2)
{
    try {
        const bool array1 = VarIsArray(V1);
        if (array1 != VarIsArray(V2))
            return false;
        if (array1 && SameArrayShape(V1, V2)) {
            const Integer low = VarArrayLowBound(V1, 1);
            const Integer high = VarArrayHighBound(V1, 1);
            // Empty arrays never match, not even each other, so a key without values locates
            // nothing.
            if (high < low)
                return false;
            for (Integer i = low; i <= high; ++i)
                if (!VarEquals(VarArrayGet(V1, i), VarArrayGet(V2, i)))
                    return false;
            return true;
        }
        // An unassigned variant can equal only another unassigned one, whatever == makes of the
        // pair. Arrays of different shape also end up here.
        return VarIsEmpty(V1) == VarIsEmpty(V2) && V1 == V2;
    } catch (...) {
        return false;
    }
}

// Arrays are ordered by their first differing element: (1, 5) against (2, 3) is decided by 1 and
// 2, giving vrLessThan, and the second pair is not looked at. An array against a single value, or
// two empty arrays, give vrNotEqual, which states no order.
TVariantRelationship DBVarCompareValue(const Variant& A, const Variant& B)
{
    const bool arrayA = VarIsArray(A);
    if (arrayA != VarIsArray(B))
        return vrNotEqual;
    if (arrayA && SameArrayShape(A, B)) {
        const Integer low = VarArrayLowBound(A, 1);
        const Integer high = VarArrayHighBound(A, 1);
        if (high < low)
            return vrNotEqual;
        for (Integer i = low; i <= high; ++i) {
            const TVariantRelationship r = DBVarCompareValue(VarArrayGet(A, i), VarArrayGet(B, i));
            if (r != vrEqual)
                return r;
        }
        return vrEqual;
    }
    // Nulls are settled here, so VarCompareValue sees only non-null operands.
    const bool nullA = VarIsNull(A);
    const bool nullB = VarIsNull(B);
    if (nullA && nullB)
        return vrEqual;
    if (nullA)
        return vrLessThan;
    if (nullB)
        return vrGreaterThan;
    return VarCompareValue(A, B);
}
