// The combo box edit: the two lists and the mode they choose, selecting an
// item, value and text in both modes, the search typed or pasted, keys,
// mouse and wheel, and the drop-down list.

#include "grid/DBCtrlsEh/DBComboBox.h"

#include "grid/DoRirUDA.h"
#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"
#include "platform/controls/Clipbrd.h"
#include "platform/controls/Forms.h"
#include "platform/db/DB.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImgList.h"
#include "platform/rtl/StringList.h"

#include <algorithm>

// Two modes run through these handlers and the rest of the class. With key items, FKeyBased is
// true, FStoredValue holds the value and the text is just the caption of the matching item.
// Without them the text is the value and FItemIndex follows it. UpdateItems chooses the mode
// whenever either list changes, so code that branches on FKeyBased relies on it having run first.
STATION_MESSAGE_MAP_BEGIN(TCustomDBComboBoxEh)
STATION_MESSAGE(CM_CANCELMODE, CMCancelMode)
STATION_MESSAGE(CM_MOUSEWHEEL, CMMouseWheel)
STATION_MESSAGE(CM_WANTSPECIALKEY, CMWantSpecialKey)
STATION_MESSAGE(WM_CHAR, WMChar)
STATION_MESSAGE(WM_KILLFOCUS, WMKillFocus)
STATION_MESSAGE(WM_PASTE, WMPaste)
STATION_MESSAGE(WM_SETCURSOR, WMSetCursor)
STATION_MESSAGE_MAP_END

// ---- TDropDownBoxEh ---------------------------------------------------------------------------

void TDropDownBoxEh::Publish(TPublisher<TDropDownBoxEh>& p)
{
    p.Property("Align", &TDropDownBoxEh::GetAlign, &TDropDownBoxEh::SetAlign).Default(daLeft);
    p.Property("AutoDrop", &TDropDownBoxEh::GetAutoDrop, &TDropDownBoxEh::SetAutoDrop)
        .Default(false);
    // Has to agree with the SetRows(7) in the combo box constructor, so that an untouched box
    // starts with the published default.
    p.Property("Rows", &TDropDownBoxEh::GetRows, &TDropDownBoxEh::SetRows).Default(7);
    p.Property("Sizable", &TDropDownBoxEh::GetSizable, &TDropDownBoxEh::SetSizable)
        .Default(false);
    // DropDown reads this as follows: 0 uses the width of the edit, -1 fits the widest item, and 1
    // or more is a width in pixels. The list is never made narrower than the edit.
    p.Property("Width", &TDropDownBoxEh::GetWidth, &TDropDownBoxEh::SetWidth).Default(0);
}

// Copies the fields directly, so no setter runs. A null source or one of another type fails the
// cast and is left to the base class.
void TDropDownBoxEh::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TDropDownBoxEh*>(Source)) {
        FAlign = source->FAlign;
        FAutoDrop = source->FAutoDrop;
        FRows = source->FRows;
        FSizable = source->FSizable;
        FWidth = source->FWidth;
        return;
    }
    TPersistent::Assign(Source);
}

// ---- Construction and the lists ---------------------------------------------------------------

TCustomDBComboBoxEh::TCustomDBComboBoxEh(TComponent* AOwner)
    : TCustomDBEditEh(AOwner), FDropDownBox(std::make_unique<TDropDownBoxEh>()),
      FItems(std::make_unique<TStringList>()), FKeyItems(std::make_unique<TStringList>())
{
    // Both lists report their own changes, so callers may edit them in place and the mode, count
    // and index still follow.
    FItems->OnChange = [this](TObject* Sender) { ItemsChanged(Sender); };
    // Keys that differ only in case are different values, so they must not match each other.
    FKeyItems->SetCaseSensitive(true);
    FKeyItems->OnChange = [this](TObject* Sender) { KeyItemsChanged(Sender); };
    // Until an item or value is set, key mode reports Null instead of an empty Variant.
    FStoredValue = Null();
    FDropDownBox->SetRows(7);
    RecreateEditButton();
}

TCustomDBComboBoxEh::~TCustomDBComboBoxEh()
{
    FDropDownBox.reset();
    FKeyItems.reset();
    FItems.reset();
}

void TDBComboBoxEh::Publish(TPublisher<TDBComboBoxEh>& p)
{
    // Stored when it was set explicitly, not by comparison with a constant, because
    // DefaultAlignment depends on the mode: left in key mode, the inherited choice otherwise.
    p.Property("Alignment", &TDBComboBoxEh::GetAlignment, &TDBComboBoxEh::SetAlignment)
        .Stored([](const TDBComboBoxEh& e) { return e.GetExplicitValues().Contains(evAlignmentEh); });
    p.Property("AlwaysShowBorder", &TDBComboBoxEh::GetAlwaysShowBorder,
               &TDBComboBoxEh::SetAlwaysShowBorder)
        .Default(false);
    p.Property("DataField", &TDBComboBoxEh::GetDataField, &TDBComboBoxEh::SetDataField);
    p.Property("DataSource", &TDBComboBoxEh::GetDataSource, &TDBComboBoxEh::SetDataSource);
    p.Property("DropDownBox", &TDBComboBoxEh::GetDropDownBox, &TDBComboBoxEh::SetDropDownBox);
    p.Property("EditButton", &TDBComboBoxEh::GetEditButton, &TDBComboBoxEh::SetEditButton);
    p.Property("EditButtons", &TDBComboBoxEh::GetEditButtons, &TDBComboBoxEh::SetEditButtons);
    p.Property("Flat", &TDBComboBoxEh::GetFlat, &TDBComboBoxEh::SetFlat).Default(false);
    p.Property("HighlightRequired", &TDBComboBoxEh::GetHighlightRequired,
               &TDBComboBoxEh::SetHighlightRequired)
        .Default(false);
    p.Property("Images", &TDBComboBoxEh::GetImages, &TDBComboBoxEh::SetImages);
    p.Property("MRUList", &TDBComboBoxEh::GetMRUList, &TDBComboBoxEh::SetMRUList);
    p.Property("ReadOnly", &TDBComboBoxEh::GetReadOnly, &TDBComboBoxEh::SetReadOnly)
        .Default(false);
    p.Property("Tooltips", &TDBComboBoxEh::GetTooltips, &TDBComboBoxEh::SetTooltips)
        .Default(false);
    p.Property("WordWrap", &TDBComboBoxEh::GetWordWrap, &TDBComboBoxEh::SetWordWrap)
        .Default(false);
    p.Property("OnButtonClick", &TDBComboBoxEh::OnButtonClick);
    p.Property("OnButtonDown", &TDBComboBoxEh::OnButtonDown);
    p.Property("OnCheckDrawRequiredState", &TDBComboBoxEh::OnCheckDrawRequiredState);
    p.Property("OnCloseUp", &TDBComboBoxEh::OnCloseUp);
    p.Property("OnDropDown", &TDBComboBoxEh::OnDropDown);
    p.Property("OnGetImageIndex", &TDBComboBoxEh::OnGetImageIndex);
    p.Property("OnGetItemImageIndex", &TDBComboBoxEh::OnGetItemImageIndex);
    p.Property("OnNotInList", &TDBComboBoxEh::OnNotInList);
    p.Property("OnUpdateData", &TDBComboBoxEh::OnUpdateData);
}

// The two lists stream as a list box's items do.
void TCustomDBComboBoxEh::DefineProperties(TFiler* Filer)
{
    TCustomDBEditEh::DefineProperties(Filer);
    Filer->DefineProperty(
        "Items.Strings", [this](TReader* Reader) { Reader->ReadStrings(FItems.get()); },
        [this](TWriter* Writer) { Writer->WriteStrings(FItems.get()); }, FItems->GetCount() > 0);
    // The last argument lets an empty list write nothing. A box without keys therefore loads in
    // free-text mode, since UpdateItems takes the mode from the number of keys.
    Filer->DefineProperty(
        "KeyItems.Strings", [this](TReader* Reader) { Reader->ReadStrings(FKeyItems.get()); },
        [this](TWriter* Writer) { Writer->WriteStrings(FKeyItems.get()); },
        FKeyItems->GetCount() > 0);
}

TStrings* TCustomDBComboBoxEh::GetItems() const
{
    return FItems.get();
}

TStrings* TCustomDBComboBoxEh::GetKeyItems() const
{
    return FKeyItems.get();
}

void TCustomDBComboBoxEh::SetItems(TStrings* Value)
{
    // Copies the strings into the existing list, so pointers handed out by GetItems and to the
    // popup stay valid and the caller keeps its own list.
    FItems->Assign(Value);
}

void TCustomDBComboBoxEh::SetKeyItems(TStrings* Value)
{
    FKeyItems->Assign(Value);
}

void TCustomDBComboBoxEh::SetImages(TCustomImageList* Value)
{
    GetEditImage()->SetImages(Value);
    GetEditImage()->SetVisible(true);
}

void TCustomDBComboBoxEh::ItemsChanged(TObject*)
{
    // Must come first: it settles FItemsCount and FKeyBased, and ResetMaxLength branches on the
    // latter.
    UpdateItems();
    UpdateItemIndex();
    ResetMaxLength();
}

void TCustomDBComboBoxEh::KeyItemsChanged(TObject*)
{
    UpdateItems();
    UpdateItemIndex();
    ResetMaxLength();
    // Comes last, once mode and count are settled. In key mode UpdateItems has blanked the text,
    // and the new keys may map the same value to another item, so the data has to be shown again.
    DataChange(this);
}

void TCustomDBComboBoxEh::UpdateItems()
{
    FItemsCount = FItems->GetCount();
    FKeyBased = false;
    if (FKeyItems->GetCount() > 0) {
        FKeyBased = true;
        // An item without a key cannot be a value, nor can a key without an item. With 5 items and
        // 3 keys the count is 3, and indexes 3 and 4 cannot be selected.
        FItemsCount = std::min(FItemsCount, FKeyItems->GetCount());
        // Uses the inherited setter because the override in this class ignores, in key mode, a
        // text that is not an item.
        TCustomDBEditEh::InternalSetText(String());
    }
    // Read-only follows the mode, so it is worked out again after FKeyBased has been set.
    UpdateControlReadOnly();
}

void TCustomDBComboBoxEh::SetListSelection()
{
    // A hidden list needs no update, because DropDown hands it the index when it opens.
    if (FListVisible && FPopupListbox)
        FPopupListbox->SetItemIndex(FItemIndex);
}

void TCustomDBComboBoxEh::UpdateItemIndex()
{
    // Derives the index from the text and leaves FStoredValue alone. Text that is not in the list
    // gives -1.
    FItemIndex = FItems->IndexOf(GetText());
    SetListSelection();
    UpdateImageIndex();
}

void TCustomDBComboBoxEh::UpdateImageIndex()
{
    // By default item 2 shows image 2; the handler may replace the number through the reference.
    FItemImageIndex = FItemIndex;
    if (OnGetItemImageIndex)
        OnGetItemImageIndex(this, FItemIndex, FItemImageIndex);
    // DefaultImageIndex supplies FItemImageIndex to the base class, so the new number has to be in
    // place before this call.
    TCustomDBEditEh::UpdateImageIndex();
}

void TCustomDBComboBoxEh::UpdateControlReadOnly()
{
    // The caption must not be edited by hand in key mode, so the control is read-only even when
    // the data is not. Typing is turned into a search by KeyPress instead, which tests GetReadOnly
    // for the user's setting.
    if (FKeyBased)
        SetControlReadOnly(true);
    else
        TCustomDBEditEh::UpdateControlReadOnly();
}

void TCustomDBComboBoxEh::GetItemsList()
{
    // Lets a handler fill the list on first need. A list that already has items is kept, and one
    // that the handler leaves empty is asked for again next time.
    if (FItems->GetCount() == 0 && OnGetItemsList)
        OnGetItemsList(this);
}

// ---- Simple overrides ------------------------------------------------------------------------

TEditButtonEh* TCustomDBComboBoxEh::CreateEditButton()
{
    return new TVisibleEditButtonEh(this);
}

TAlignment TCustomDBComboBoxEh::DefaultAlignment()
{
    return FKeyBased ? taLeftJustify : TCustomDBEditEh::DefaultAlignment();
}

Integer TCustomDBComboBoxEh::DefaultImageIndex()
{
    return FItemImageIndex;
}

bool TCustomDBComboBoxEh::IsValidChar(Char InputChar)
{
    // In key mode characters are search text and never reach the field, so the field's own
    // restrictions do not apply to them.
    return FKeyBased || TCustomDBEditEh::IsValidChar(InputChar);
}

Variant TCustomDBComboBoxEh::GetVariantValue()
{
    return FKeyBased ? FStoredValue : TCustomDBEditEh::GetVariantValue();
}

void TCustomDBComboBoxEh::ResetMaxLength()
{
    // A limit that is not set stays that way. Key mode removes an existing one, because the length
    // of a caption has nothing to do with the size of the field that stores the key.
    if (GetMaxLength() <= 0)
        return;
    if (FKeyBased)
        SetMaxLength(0);
    else
        TCustomDBEditEh::ResetMaxLength();
}

void TCustomDBComboBoxEh::Clear()
{
    // Emptying the text alone would leave the old key in FStoredValue, so key mode sets the value
    // to Null.
    if (FKeyBased)
        TCustomDBEditEh::SetVariantValue(Null());
    else
        TCustomDBEditEh::Clear();
}

String TCustomDBComboBoxEh::ConvertDataText(const String& DataText)
{
    if (TextListIndepended())
        return DataText;
    const Integer i = FKeyItems->IndexOf(DataText);
    // Translates a key into its caption. With three keys but two items, the third key has index 2,
    // which is out of range, and gives an empty text, as an unknown key does.
    return i >= 0 && i < FItems->GetCount() ? FItems->GetStrings(i) : String();
}

// ---- Item, value and text ------------------------------------------------------------------

void TCustomDBComboBoxEh::SetItemIndex(Integer Value)
{
    const bool bound = !GetDataLink()->GetDataIndepended();
    // In the designer a bound box ignores the call, which would otherwise edit live data.
    if (bound && GetComponentState().Contains(csDesigning))
        return;
    // The dataset enters edit state before anything changes, because UpdateData below writes into
    // the record. A box with no source or dataset skips the step.
    if (bound)
        if (TDataSource* source = GetDataSource())
            if (TDataSet* dataSet = source->GetDataSet())
                dataSet->Edit();
    InternalSetItemIndex(Value);
    // The choice is written at once. If the write fails, the link is reset so that the box does
    // not go on showing a value the data refused, and the caller still gets the exception.
    try {
        UpdateData();
    } catch (...) {
        GetDataLink()->Reset();
        throw;
    }
}

void TCustomDBComboBoxEh::InternalSetItemIndex(Integer Index)
{
    // Choosing the current index again does nothing, not even refresh the text.
    if (Index == FItemIndex)
        return;
    // Has to precede the range check, since a list filled on demand may still have a count of zero
    // here.
    GetItemsList();
    // An index out of range clears the selection and raises no error. With FItemsCount at 3, index
    // 2 selects the last item, while 3 clears text and value.
    if (Index < 0 || Index >= FItemsCount) {
        FItemIndex = -1;
        FStoredValue = Null();
    } else {
        FItemIndex = Index;
        if (FKeyBased)
            FStoredValue = Variant(FKeyItems->GetStrings(Index));
    }
    UpdateImageIndex();
    SetListSelection();
    // The inherited setter is used on purpose: the override in this class would look the text up
    // again and, with duplicate captions, could settle on another item and its key.
    if (FItemIndex < 0)
        TCustomDBEditEh::InternalSetText(String());
    else
        TCustomDBEditEh::InternalSetText(FItems->GetStrings(FItemIndex));
}

void TCustomDBComboBoxEh::InternalSetValue(const Variant& AValue)
{
    if (!FKeyBased) {
        TCustomDBEditEh::InternalSetValue(AValue);
        UpdateItemIndex();
        return;
    }
    // Kept even when no key matches, so that showing a record does not lose its value. With keys 1
    // and 2, a value of 7 gives index -1 and an empty text, yet GetVariantValue still returns 7.
    FStoredValue = AValue;
    if (VarIsNull(AValue)) {
        TCustomDBEditEh::InternalSetText(String());
        FItemIndex = -1;
    } else {
        FItemIndex = FKeyItems->IndexOf(VariantToEditText(AValue));
        if (FItemIndex >= 0 && FItemIndex < FItemsCount)
            TCustomDBEditEh::InternalSetText(FItems->GetStrings(FItemIndex));
        else
            TCustomDBEditEh::InternalSetText(String());
    }
    UpdateImageIndex();
    SetListSelection();
}

void TCustomDBComboBoxEh::InternalSetText(const String& AText)
{
    if (!FKeyBased) {
        TCustomDBEditEh::InternalSetText(AText);
        UpdateItemIndex();
        return;
    }
    const Integer i = FItems->IndexOf(AText);
    // In key mode a text that is not a selectable item is ignored, and the current value and
    // caption remain.
    if (i < 0 || i >= FItemsCount)
        return;
    FItemIndex = i;
    UpdateImageIndex();
    SetListSelection();
    FStoredValue = Variant(FKeyItems->GetStrings(i));
    TCustomDBEditEh::InternalSetText(AText);
}

void TCustomDBComboBoxEh::Change()
{
    TCustomDBEditEh::Change();
    UpdateItemIndex();
}

// ---- The field -----------------------------------------------------------------------------

void TCustomDBComboBoxEh::DataChanged()
{
    // A mask set explicitly on the control wins over the field's mask, and is also kept when there
    // is no field.
    const bool explicitMask = GetExplicitValues().Contains(evEditMaskEh);
    if (TField* field = GetField()) {
        if (field->GetAlignment() != GetAlignment())
            Invalidate();
        if (!explicitMask)
            SetControlEditMask(field->GetEditMask());
        // Takes the limit from a string field when none is set. The designer is left out so that a
        // derived limit does not become a property of the control, and key mode because the text
        // is a caption.
        if (!GetComponentState().Contains(csDesigning) &&
            (field->GetDataType() == ftString || field->GetDataType() == ftWideString) &&
            GetMaxLength() == 0 && !FKeyBased)
            SetMaxLength(field->GetSize());
        // While it can be edited, the box shows the field's plain text; otherwise it shows the
        // formatted display text. Key mode needs the plain text in both cases, because that is
        // what is looked up among the keys.
        if ((GetIsFocused() && GetDataLink()->GetCanModify()) || FKeyBased)
            InternalSetValue(Variant(field->GetText()));
        else
            SetEditText(field->GetDisplayText());
    } else {
        if (!explicitMask)
            SetControlEditMask(String());
        if (GetDataLink()->GetDataIndepended()) {
            const Variant value = GetDataLink()->GetIndependentValue();
            if (FKeyBased)
                InternalSetValue(value);
            else
                SetEditText(VariantToEditText(value));
        } else {
            SetEditText(String());
        }
    }
    // Filling the box from the data is not an edit by the user, so any mark left by the
    // assignments above is cleared at the end.
    SetModified(false);
}

void TCustomDBComboBoxEh::InternalUpdatePostData()
{
    // What gets written in key mode is the key, not the caption on screen. An independent box in
    // free-text mode hands over its text as it stands.
    if (!GetDataLink()->GetDataIndepended() || FKeyBased)
        GetDataLink()->SetText(VariantToEditText(GetValue()));
    else
        GetDataLink()->SetText(GetEditText());
}

void TCustomDBComboBoxEh::UpdateData()
{
    if (OnNotInList && FItemIndex == -1) {
        bool recheck = false;
        OnNotInList(this, GetText(), recheck);
    }
    TCustomDBEditEh::UpdateData();
}

String TCustomDBComboBoxEh::GetDisplayTextForPaintCopy()
{
    if (GetComponentState().Contains(csDesigning) && !GetDataLink()->GetActive())
        return GetName();
    TField* field = GetField();
    // Outside a paint copy the control's own text is right. A paint copy may show another record
    // than the one held in the edit, so the code below reads the field and does not trust
    // FItemIndex.
    if (!GetControlState().Contains(csPaintCopy) || !field)
        return GetEditText();
    String text;
    if (FKeyBased) {
        const Integer i = FKeyItems->IndexOf(field->GetText());
        if (i >= 0 && i < FItemsCount)
            text = FItems->GetStrings(i);
    } else {
        text = field->GetDisplayText();
    }
    // This text bypasses the edit, so the character case has to be applied here.
    switch (GetCharCase()) {
    case ecUpperCase:
        return AnsiUpperCase(text);
    case ecLowerCase:
        return AnsiLowerCase(text);
    default:
        return text;
    }
}

// ---- Searching -------------------------------------------------------------------------------

bool TCustomDBComboBoxEh::LocateStr(const String& Str, bool PartialKey)
{
    // Kept for two uses: to restore the selection after an exception, and to report whether the
    // index moved. A search that finds the item already selected returns false.
    const Integer old = FItemIndex;
    if (!EditCanModify())
        return false;
    try {
        Integer found = -1;
        // The first match wins. In a partial search an item is cut to the length of Str, so "be"
        // finds "Beta" before a later "Bern", and an empty Str matches the first item.
        for (Integer i = 0; i < FItemsCount; ++i) {
            String item = FItems->GetStrings(i);
            if (PartialKey)
                item = item.substr(0, Str.size());
            if (NlsCompareText(item, Str) == 0) {
                found = i;
                break;
            }
        }
        if (found >= 0) {
            InternalSetItemIndex(found);
            // Free text keeps what was typed as it was typed (a search for
            // "Beta" is not one for "beta"): the item only adds its rest.
            if (!FKeyBased) {
                // Typing "be" with "Beta" in the list gives "be" + "ta" = "beta", with characters
                // 2 to 4 selected below. The min keeps the start within the item, since substr
                // throws beyond the end.
                const String item = FItems->GetStrings(found);
                const String completed = Str + item.substr(std::min(Str.size(), item.size()));
                if (GetText() != completed)
                    TCustomDBEditEh::InternalSetText(completed);
            }
            // The typed part stays, the completion is selected.
            if (HandleAllocated())
                SendMessage(GetHandle(), EM_SETSEL, static_cast<WPARAM>(Str.size()),
                            static_cast<LPARAM>(GetText().size()));
        } else if (!FKeyBased) {
            // Free text that matches nothing has no item. In key mode a miss leaves the selection
            // as it was, so a stray key does not drop the value.
            InternalSetItemIndex(-1);
        }
    } catch (...) {
        InternalSetItemIndex(old);
        return false;
    }
    return old != FItemIndex;
}

bool TCustomDBComboBoxEh::ProcessSearchStr(const String& Str)
{
    if (!(GetDataLink()->GetDataIndepended() || GetField()) || !EditCanModify())
        return false;
    // Backspace shortens the search prefix without deleting text. In "Beta" with "ta" selected,
    // from is 4 - 2 - 1 = 1, so "eta" becomes selected and the next key searches from "B". Once
    // all is selected, it starts over with the last character. The item does not change, hence
    // false.
    if (Str == "\b") {
        const auto length = static_cast<Integer>(GetText().size());
        const Integer selLength = std::abs(GetSelLength());
        if (selLength >= length) {
            SetSelStart(length - 1);
            SetSelLength(1);
        } else {
            const Integer from = std::max<Integer>(0, length - selLength - 1);
            SetSelStart(from);
            SetSelLength(length - from);
        }
        return false;
    }
    // The selected part is only a proposed completion, so the search uses what stands before it.
    // In "Beta" with the selection starting at 2, typing "r" looks for "Ber".
    const String search = GetText().substr(0, static_cast<std::size_t>(GetSelStart())) + Str;
    GetItemsList();
    return LocateStr(search, true);
}

// ---- Keys ------------------------------------------------------------------------------------

void TCustomDBComboBoxEh::SelectNextValue(bool Up)
{
    if (!EditCanModify())
        return;
    const Integer old = FItemIndex;
    // Steps do not wrap. With nothing selected, Up goes to the last item and Down to the first; at
    // either end the index stays.
    if (Up) {
        if (FItemIndex > 0)
            InternalSetItemIndex(FItemIndex - 1);
        else if (FItemIndex == -1)
            InternalSetItemIndex(FItemsCount - 1);
    } else if (FItemIndex < FItemsCount - 1) {
        InternalSetItemIndex(FItemIndex + 1);
    }
    if (old != FItemIndex)
        SelectAll();
}

void TCustomDBComboBoxEh::KeyPress(Char& Key)
{
    // With the list open, Enter accepts and Escape cancels. The key is cleared before the
    // inherited code runs, so it does nothing further, such as closing a dialog.
    if (FListVisible && (Key == '\r' || Key == '\x1b')) {
        CloseUp(Key == '\r');
        Key = '\0';
        return;
    }
    TCustomDBEditEh::KeyPress(Key);
    // Read after the inherited call, which may have rejected the key: a zero matches neither
    // branch. As a Byte, a character above 127 does not turn negative where Char is signed.
    const auto code = static_cast<Byte>(Key);
    if (code == 8 && FKeyBased && !GetReadOnly()) {
        ProcessSearchStr(String(1, '\b'));
        Key = '\0';
    } else if (code >= 32) {
        if (FDropDownBox->GetAutoDrop() && !FListVisible)
            DropDown();
        if (FKeyBased && !GetReadOnly()) {
            // A character made of several bytes has to be searched as a whole; when no complete
            // one is supplied, the single Char is used.
            const String complete = GetCompleteKeyPress();
            ProcessSearchStr(complete.empty() ? String(1, Key) : complete);
            // The search has already set the text, so the character must not be inserted as well.
            // In free-text mode the key goes on to the edit, and WMChar searches afterwards.
            Key = '\0';
        }
    }
}

void TCustomDBComboBoxEh::KeyDown(Word& Key, TShiftState Shift)
{
    TCustomDBEditEh::KeyDown(Key, Shift);
    if (Key == VK_UP || Key == VK_DOWN) {
        const auto length = static_cast<Integer>(GetText().size());
        // In a multi-line edit the arrows move the caret between lines, unless the whole text is
        // selected.
        if (GetWordWrap() && GetSelLength() != length)
            return;
        if (!GetReadOnly() && !FListVisible && EditCanModify()) {
            SelectNextValue(Key == VK_UP);
            Key = 0;
        }
    } else if (Key == VK_DELETE && FKeyBased) {
        TField* field = GetField();
        // Delete sets the value to Null, which a required field does not accept, so such a field
        // keeps its value.
        if (((field && !field->GetRequired()) || GetDataLink()->GetDataIndepended()) &&
            !GetReadOnly() && EditCanModify())
            InternalSetValue(Null());
    }
}

void TCustomDBComboBoxEh::WMChar(TMessage& Message)
{
    // The edit must take the character first, because the search below works on the resulting
    // text.
    STATION_INHERITED_MESSAGE(Message);
    if (FKeyBased)
        return;
    const auto code = static_cast<Byte>(Message.WParam & 0xFF);
    if (code == 0 || code == 46 || (GetKeyState(VK_CONTROL) & 0x8000))
        return;
    const auto length = static_cast<Integer>(GetText().size());
    // At the end of the text, an empty addition makes the whole text the prefix to complete.
    // Backspace is excluded, or the part just deleted would be proposed again at once.
    if (GetSelStart() == length && GetSelLength() == 0 && code != 8) {
        ProcessSearchStr(String());
        return;
    }
    // In the middle of the text only a full match counts. LocateStr moves the selection, so the
    // caret position is saved here and restored after a hit.
    const Integer start = GetSelStart();
    GetItemsList();
    if (LocateStr(GetText(), false)) {
        SetSelStart(start);
        SetSelLength(static_cast<Integer>(GetText().size()) - start);
    }
}

void TCustomDBComboBoxEh::CMWantSpecialKey(TMessage& Message)
{
    if (!DropDownWantsSpecialKey(Message, FListVisible))
        STATION_INHERITED_MESSAGE(Message);
}

void TCustomDBComboBoxEh::WndProc(TMessage& Message)
{
    // The edit keeps the focus while the list is open, so keys that move through the list arrive
    // here and are passed on.
    if (FListVisible && FPopupListbox &&
        (Message.Msg == WM_KEYDOWN || Message.Msg == WM_CHAR || Message.Msg == WM_SYSKEYDOWN)) {
        const TShiftState shift = KeyDataToShiftState(static_cast<LongInt>(Message.LParam));
        const auto key = static_cast<Word>(Message.WParam);
        const bool ctrl = shift.Contains(ssCtrl);
        // Home and End without Ctrl stay with the edit, where they move the caret.
        const bool listKey = key == VK_PRIOR || key == VK_NEXT || key == VK_UP ||
                             key == VK_DOWN || ((key == VK_END || key == VK_HOME) && ctrl);
        // A shortcut of an edit button takes precedence over the list. WM_CHAR is left out because
        // it carries a character code: "&" is 38, the same number as VK_UP, and would otherwise
        // move the selection.
        if (!GetEditButtonByShortCut(ShortCut(key, shift)) && listKey &&
            Message.Msg != WM_CHAR) {
            SendMessage(FPopupListbox->GetHandle(), Message.Msg, Message.WParam, Message.LParam);
            return;
        }
    }
    TCustomDBEditEh::WndProc(Message);
}

void TCustomDBComboBoxEh::WMPaste(TMessage& Message)
{
    if (!FKeyBased) {
        STATION_INHERITED_MESSAGE(Message);
        return;
    }
    // The text cannot be edited in key mode, so pasted text is searched as if it had been typed. A
    // clipboard without text does nothing.
    if (Clipboard()->HasFormat(CF_TEXT))
        ProcessSearchStr(Clipboard()->GetAsText());
}

// ---- Button, mouse and wheel ---------------------------------------------------------------

void TCustomDBComboBoxEh::ButtonDown(bool IsDownButton)
{
    // With up and down buttons a press steps through the items and does not open the list; the
    // lower button goes to the next item.
    if (GetEditButton()->GetStyle() == ebsUpDownEh) {
        if (EditCanModify())
            SelectNextValue(!IsDownButton);
        return;
    }
    TCustomDBEditEh::ButtonDown(IsDownButton);
}

void TCustomDBComboBoxEh::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // The text is not editable in key mode, so a press anywhere outside the button opens the list.
    // When it is already open, Click closes it.
    if (FKeyBased && Button == mbLeft && !Shift.Contains(ssDouble) &&
        !DBEditPtIn(ButtonRect(), TPoint{X, Y}) && ButtonEnabled() && !GetDroppedDown()) {
        if (CanFocus() && !Focused())
            SetFocus();
        // Set before the list opens, because the Click that ends this same press would otherwise
        // close it again. Click clears the mark, so the next one can close the list.
        SetNoClickCloseUp(true);
        DropDown();
    }
    TCustomDBEditEh::MouseDown(Button, Shift, X, Y);
}

void TCustomDBComboBoxEh::Click()
{
    TCustomDBEditEh::Click();
    if (FKeyBased && ButtonEnabled() && GetDroppedDown() && !GetNoClickCloseUp())
        CloseUp(false);
    SetNoClickCloseUp(false);
}

bool TCustomDBComboBoxEh::TraceMouseMoveForPopupListbox(TObject* Sender, TShiftState, Integer X,
                                                        Integer Y)
{
    auto* control = dynamic_cast<TControl*>(Sender);
    if (!FListVisible || !FPopupListbox || !control || !control->GetMouseCapture())
        return false;
    // The two windows have different origins, so the point goes through screen coordinates.
    const TPoint p = FPopupListbox->ScreenToClient(control->ClientToScreen(TPoint{X, Y}));
    if (!DBEditPtIn(FPopupListbox->GetClientRect(), p))
        return false;
    // Hands a drag from the edit or its button over to the list. The old control must release the
    // capture first; the simulated press then lets the list track the mouse as if the button had
    // gone down there.
    control->Perform(WM_CANCELMODE, 0, 0);
    SendMessage(FPopupListbox->GetHandle(), WM_LBUTTONDOWN, 0, MAKELPARAM(p.X, p.Y));
    return true;
}

void TCustomDBComboBoxEh::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    if (!TraceMouseMoveForPopupListbox(this, Shift, X, Y))
        TCustomDBEditEh::MouseMove(Shift, X, Y);
}

void TCustomDBComboBoxEh::EditButtonMouseMove(TObject* Sender, TShiftState Shift, Integer X,
                                              Integer Y)
{
    // Only the button at index 0 can start a drag into the list, and the test for an empty set
    // protects that access.
    if (!GetButtonControls().empty() && Sender == GetButtonControls()[0].EditButtonControl &&
        TraceMouseMoveForPopupListbox(Sender, Shift, X, Y))
        return;
    TCustomDBEditEh::EditButtonMouseMove(Sender, Shift, X, Y);
}

void TCustomDBComboBoxEh::ListMouseUp(TObject*, TMouseButton Button, TShiftState, Integer X,
                                      Integer Y)
{
    // Releasing over the list accepts the item under the mouse; releasing outside cancels.
    if (Button == mbLeft && FPopupListbox)
        CloseUp(DBEditPtIn(FPopupListbox->GetClientRect(), TPoint{X, Y}));
}

void TCustomDBComboBoxEh::PopupListboxGetImageIndex(TObject*, Integer ItemIndex,
                                                    Integer& ImageIndex)
{
    if (OnGetItemImageIndex)
        OnGetItemImageIndex(this, ItemIndex, ImageIndex);
}

void TCustomDBComboBoxEh::DefaultHandler(TMessage& Message)
{
    // Keeps the mouse button messages from the default edit handling in key mode, so it neither
    // places a caret nor selects part of the caption.
    if (FKeyBased && Message.Msg >= WM_LBUTTONDOWN && Message.Msg <= WM_MBUTTONDBLCLK) {
        // The default handling would turn this message into WM_CONTEXTMENU, so it is sent by hand,
        // in the screen coordinates that message expects.
        if (Message.Msg == WM_RBUTTONUP) {
            const TPoint p = ClientToScreen(
                TPoint{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)});
            SendMessage(GetHandle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(GetHandle()),
                        MAKELPARAM(p.X, p.Y));
        }
        return;
    }
    TCustomDBEditEh::DefaultHandler(Message);
}

void TCustomDBComboBoxEh::WMSetCursor(TMessage& Message)
{
    if (FKeyBased) {
        ::SetCursor(LoadCursor(nullptr, MAKEINTRESOURCE(IDC_ARROW)));
        // A nonzero result tells Windows that the cursor is set; otherwise the arrow could be
        // replaced by the text cursor.
        Message.Result = 1;
        return;
    }
    STATION_INHERITED_MESSAGE(Message);
}

void TCustomDBComboBoxEh::CMMouseWheel(TMessage& Message)
{
    if (!DropDownTakesWheel(FPopupListbox, FListVisible, Message))
        STATION_INHERITED_MESSAGE(Message);
}

bool TCustomDBComboBoxEh::StepByWheel(TShiftState Shift, bool Up)
{
    const bool shifted = Shift.Contains(ssShift) || Shift.Contains(ssCtrl) || Shift.Contains(ssAlt);
    // Edit comes last in the test, so a wheel turn that is refused for another reason does not put
    // the data into edit state.
    if (shifted || GetReadOnly() || !GetDataLink()->Edit())
        return false;
    SelectNextValue(Up);
    // Counts as handled even when the index is already at an end of the list.
    return true;
}

bool TCustomDBComboBoxEh::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    // The inherited handling goes first; the value steps only if that returned false.
    return TCustomDBEditEh::DoMouseWheelDown(Shift, MousePos) || StepByWheel(Shift, false);
}

bool TCustomDBComboBoxEh::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    return TCustomDBEditEh::DoMouseWheelUp(Shift, MousePos) || StepByWheel(Shift, true);
}

// ---- The drop-down list ----------------------------------------------------------------------

TPopupListboxEh* TCustomDBComboBoxEh::GetPopupListbox()
{
    // Built on first use and then reused, so whatever can change between openings, such as font,
    // colour, images and items, is set again by DropDown.
    if (!FPopupListbox) {
        FPopupListbox = new TPopupListboxEh(this);
        FPopupListbox->SetVisible(false);
        FPopupListbox->SetCtl3D(true);
        FPopupListbox->SetParent(this);
        ShowWindow(FPopupListbox->GetHandle(), SW_HIDE);
        FPopupListbox->OnMouseUp = TMouseEvent(this, &TCustomDBComboBoxEh::ListMouseUp);
        FPopupListbox->OnGetImageIndex =
            TListGetImageIndexEventEh(this, &TCustomDBComboBoxEh::PopupListboxGetImageIndex);
    }
    return FPopupListbox;
}

void TCustomDBComboBoxEh::DropDown()
{
    if (FListVisible)
        return;
    TCustomDBEditEh::DropDown();
    // Raised before the items are read, so the handler can still fill or change the lists.
    if (OnDropDown)
        OnDropDown(this);
    TPopupListboxEh* list = GetPopupListbox();
    GetItemsList();
    list->SetColor(GetColor());
    list->TControl::SetFont(TControl::GetFont());
    TCustomImageList* images = GetImages();
    list->SetImageList(images);
    Integer itemHeight = list->GetTextHeight();
    // Rows grow to the height of the images but never shrink below the height of the text.
    if (images && GetEditImage()->GetUseImageHeight() && itemHeight <= images->GetHeight())
        itemHeight = images->GetHeight();
    list->SetItemHeight(itemHeight);
    list->SetExtItems(FItems.get());
    list->SetCount(FItems->GetCount());
    list->SetItemIndex(FItemIndex);
    Integer rows = FDropDownBox->GetRows();
    Integer width = GetWidth();
    if (FDropDownBox->GetWidth() == -1) {
        HDC dc = GetDC(nullptr);
        // Text is measured in the edit's font, and the previous font is selected back before the
        // screen DC is released.
        HGDIOBJ old = SelectObject(dc, GetFont()->GetHandle());
        Integer widest = 0;
        for (Integer i = 0; i < FItems->GetCount(); ++i) {
            const String& text = FItems->GetStrings(i);
            SIZE size{0, 0};
            GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
            widest = std::max<Integer>(widest, size.cx);
        }
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        // With a widest text of 120, images 16 wide and 20 for border and scroll bar, this is 120
        // + 5 + 20 + 20 = 165. An edit 200 wide still gets a list of 200.
        width = widest + 5 + (images ? images->GetWidth() + 4 : 0) +
                (list->GetWidth() - list->GetClientWidth());
    } else if (FDropDownBox->GetWidth() >= 1) {
        width = FDropDownBox->GetWidth();
    }
    list->SetWidth(std::max(width, GetWidth()));
    // A short list leaves no empty rows: 7 rows asked for and 3 items give 3.
    if (list->GetCount() < rows)
        rows = list->GetCount();
    list->SetRowCount(rows);
    TDropDownAlign align = FDropDownBox->GetAlign();
    // Left and right change places in a right-to-left layout; centred stays centred.
    if (UseRightToLeftAlignment() && align != daCenter)
        align = align == daLeft ? daRight : daLeft;
    // Needs the final width and row count, so it follows the sizing above.
    const TPoint p = AlignDropDownWindow(this, list, align);
    // Shown without being activated, which leaves the focus and the typing in the edit.
    SetWindowPos(list->GetHandle(), HWND_TOP, p.X, p.Y, 0, 0,
                 SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    list->SetVisible(true);
    list->GetSizeGrip()->SetVisible(FDropDownBox->GetSizable());
    FListVisible = true;
    // Cleared after the sizing done here, so that CloseUp sees only a resize by the user.
    list->SetSizeGripResized(false);
    SetDroppedDown(true);
}

void TCustomDBComboBoxEh::CloseUp(bool Accept)
{
    // Several paths end here, such as loss of focus, a click or a key, so a repeated call has to
    // be harmless.
    if (!FListVisible)
        return;
    if (HWND capture = GetCapture())
        SendMessage(capture, WM_CANCELMODE, 0, 0);
    TPopupListboxEh* list = GetPopupListbox();
    // Has to be read before the list is hidden, since a hidden window does not keep the focus.
    const bool listHadFocus = list->HandleAllocated() && ::GetFocus() == list->GetHandle();
    SetWindowPos(list->GetHandle(), nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    list->SetVisible(false);
    // A size the user dragged is stored, so the next opening uses it.
    if (list->GetSizeGripResized()) {
        FDropDownBox->SetRows(list->GetRowCount());
        FDropDownBox->SetWidth(list->GetWidth());
    }
    if (listHadFocus && CanFocus())
        SetFocus();
    // Cleared before the events below, so a handler that calls CloseUp again returns at once.
    FListVisible = false;
    TCustomDBEditEh::CloseUp(Accept);
    SetDroppedDown(false);
    // Runs before the item is taken over, and OnCloseUp after it, so the two handlers see the old
    // and the new value.
    if (OnClosingUp)
        OnClosingUp(this, Accept);
    // Edit is asked only for an accepted choice in a writable box. If it refuses, the list has
    // closed but the value stays as it was.
    if (Accept && !GetReadOnly() && GetDataLink()->Edit()) {
        InternalSetItemIndex(list->GetItemIndex());
        if (GetIsFocused())
            SelectAll();
    }
    if (OnCloseUp)
        OnCloseUp(this, Accept);
}

void TCustomDBComboBoxEh::CMCancelMode(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    auto* sender = reinterpret_cast<TControl*>(Message.LParam);
    // The popup and the controls inside it count as part of the box, so using them does not close
    // the list. A null sender counts as foreign and closes it.
    const bool ours = sender == this || (sender && ContainsControl(sender)) ||
                      (FPopupListbox && (sender == FPopupListbox ||
                                         (sender && FPopupListbox->ContainsControl(sender))));
    if (!ours)
        CloseUp(false);
}

void TCustomDBComboBoxEh::WMKillFocus(TMessage& Message)
{
    // WParam holds the window that receives the focus. Moving into the popup must not close it;
    // any other target cancels the list before the inherited handling of the loss of focus.
    const auto next = reinterpret_cast<HWND>(Message.WParam);
    if (!(FPopupListbox && FPopupListbox->HandleAllocated() && next == FPopupListbox->GetHandle()))
        CloseUp(false);
    STATION_INHERITED_MESSAGE(Message);
}
