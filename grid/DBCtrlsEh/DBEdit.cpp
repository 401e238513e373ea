// The data-aware edit: construction, publishing, the text and value
// between the window, the control and the field, keys and focus.

#include "grid/DBCtrlsEh/DBEdit.h"

#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"
#include "platform/controls/DBBiDi.h"
#include "platform/controls/Forms.h"
#include "platform/db/DB.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImgList.h"
#include "platform/rtl/StringList.h"

// Carries text and values between the edit window and a field behind FDataLink. The link's events
// enter through small bridges that call virtual methods: DataChanged loads the text,
// EditingChanged sets whether the window is writable, and UpdateData stores the text. Typing runs
// through Change, which marks the link modified and leaves the storing for later, while SetText
// and SetVariantValue put the dataset into edit state first and store at once. FIsFocused and
// FDataPosting steer these paths: the first chooses between the field's edit text and display
// text, the second stops a write made during a post from starting another. A control that is not
// bound to data keeps its value in the link itself.
STATION_MESSAGE_MAP_BEGIN(TCustomDBEditEh)
STATION_MESSAGE(CM_ENTER, CMEnter)
STATION_MESSAGE(CM_EXIT, CMExit)
STATION_MESSAGE(CM_CANCELMODE, CMCancelMode)
STATION_MESSAGE(CM_WANTSPECIALKEY, CMWantSpecialKey)
STATION_MESSAGE(CM_MOUSEWHEEL, CMMouseWheel)
STATION_MESSAGE(CM_HINTSHOW, CMHintShow)
STATION_MESSAGE(CM_PARENTSHOWHINTCHANGED, CMParentShowHintChanged)
STATION_MESSAGE(CM_MOUSEENTER, CMMouseEnter)
STATION_MESSAGE(CM_MOUSELEAVE, CMMouseLeave)
STATION_MESSAGE(CM_FONTCHANGED, CMFontChanged)
STATION_MESSAGE(CM_COLORCHANGED, CMColorChanged)
STATION_MESSAGE(CM_ENABLEDCHANGED, CMEnabledChanged)
STATION_MESSAGE(CM_SYSCOLORCHANGE, CMSysColorChange)
STATION_MESSAGE(CM_RECREATEWND, CMRecreateWnd)
STATION_MESSAGE(CM_EDITIMAGECHANGEDEH, CMEditImageChangedEh)
STATION_MESSAGE(CM_SHOWINGCHANGED, CMShowingChanged)
STATION_MESSAGE(CM_GETDATALINK, CMGetDataLink)
STATION_MESSAGE(WM_CHAR, WMChar)
STATION_MESSAGE(WM_GETDLGCODE, WMGetDlgCode)
STATION_MESSAGE(WM_PASTE, WMPaste)
STATION_MESSAGE(WM_CUT, WMCut)
STATION_MESSAGE(WM_UNDO, WMUndo)
STATION_MESSAGE(WM_SIZE, WMSize)
STATION_MESSAGE(WM_PAINT, WMPaint)
STATION_MESSAGE(WM_NCPAINT, WMNCPaint)
STATION_MESSAGE(WM_SETCURSOR, WMSetCursor)
STATION_MESSAGE(WM_SETFOCUS, WMSetFocus)
STATION_MESSAGE(WM_KILLFOCUS, WMKillFocus)
STATION_MESSAGE(WM_LBUTTONDOWN, WMLButtonDown)
STATION_MESSAGE(CN_COMMAND, CNCommand)
STATION_MESSAGE_MAP_END

// ---- Construction ----------------------------------------------------------------------------

TCustomDBEditEh::TCustomDBEditEh(TComponent* AOwner) : TCustomMaskEdit(AOwner)
{
    TControlStyle style = GetControlStyle();
    // csReplicatable allows the control to be painted for records other than the current one;
    // GetDisplayTextForPaintCopy supplies the text for that.
    style.Include(csCaptureMouse).Include(csReplicatable);
    SetControlStyle(style);
    FDataLink.reset(CreateDataLink());
    FDataLink->SetLinkedControl(this);
    FDataLink->OnDataChange = TNotifyEvent(this, &TCustomDBEditEh::DataChange);
    FDataLink->OnEditingChange = TNotifyEvent(this, &TCustomDBEditEh::EditingChange);
    FDataLink->OnUpdateData = TNotifyEvent(this, &TCustomDBEditEh::InternalUpdateData);
    FDataLink->OnActiveChange = TNotifyEvent(this, &TCustomDBEditEh::ActiveChange);
    // A virtual call in a constructor reaches this class's CreateEditButton, not a descendant's
    // override. A descendant with its own kind of button gets it by calling RecreateEditButton
    // from its own constructor.
    FEditButton.reset(CreateEditButton());
    FEditButton->OnChanged = TNotifyEvent(this, &TCustomDBEditEh::EditButtonChanged);
    FEditButtons.reset(CreateEditButtons());
    FEditButtons->OnChanged = TNotifyEvent(this, &TCustomDBEditEh::EditButtonChanged);
    FEditImage.reset(CreateEditImage());
    FMRUList = std::make_unique<TMRUListEh>(this);
    FMRUList->OnSetDropDown = TSetDropDownEventEh(this, &TCustomDBEditEh::MRUListDropDown);
    FMRUList->OnSetCloseUp = TSetCloseUpEventEh(this, &TCustomDBEditEh::MRUListCloseUp);
    FMRUListItems = std::make_unique<TStringList>();
    // Changes to the list are followed only when the items really are a TStringList; another kind
    // of list is left without a handler.
    if (auto* texts = dynamic_cast<TStringList*>(FMRUList->GetItems()))
        texts->OnChange = [this](TObject* Sender) { MRUItemsChanged(Sender); };
    // Reads the link, so it can run only after the link has been created.
    UpdateControlReadOnly();
    UpdateImageIndex();
}

// The handler belongs to the button object and goes with the old one, so it has to be set again or
// changes to the new button would not reach EditButtonChanged.
void TCustomDBEditEh::RecreateEditButton()
{
    FEditButton.reset(CreateEditButton());
    FEditButton->OnChanged = TNotifyEvent(this, &TCustomDBEditEh::EditButtonChanged);
}

TCustomDBEditEh::~TCustomDBEditEh()
{
    // The buttons and lines are components of this control: freed with it.
    FButtonControls.clear();
    // Explicit resets fix the order of destruction, whatever order the members are declared in.
    // The link is null after its own reset, which UseRightToLeftAlignment allows for.
    FEditImage.reset();
    FEditButton.reset();
    FEditButtons.reset();
    FDataLink.reset();
    FPaintCanvas.reset();
    FMRUList.reset();
}

void TCustomDBEditEh::Publish(TPublisher<TCustomDBEditEh>& p)
{
    p.Interface<IComboEditEh>();
    p.Interface<IInplaceEditEh>();
}

// A default tells streaming to leave the property out when it holds that value. It must match the
// state a new control starts in, or a saved setting would be lost on reload.
void TDBEditEh::Publish(TPublisher<TDBEditEh>& p)
{
    p.Property("Alignment", &TDBEditEh::GetAlignment, &TDBEditEh::SetAlignment)
        .Stored([](const TDBEditEh& e) { return e.IsAlignmentStored(); });
    p.Property("AlwaysShowBorder", &TDBEditEh::GetAlwaysShowBorder, &TDBEditEh::SetAlwaysShowBorder)
        .Default(false);
    p.Property("DataField", &TDBEditEh::GetDataField, &TDBEditEh::SetDataField);
    p.Property("DataSource", &TDBEditEh::GetDataSource, &TDBEditEh::SetDataSource);
    p.Property("EditButtons", &TDBEditEh::GetEditButtons, &TDBEditEh::SetEditButtons);
    p.Property("Flat", &TDBEditEh::GetFlat, &TDBEditEh::SetFlat).Default(false);
    p.Property("HighlightRequired", &TDBEditEh::GetHighlightRequired,
               &TDBEditEh::SetHighlightRequired)
        .Default(false);
    p.Property("Images", &TDBEditEh::GetImages, &TDBEditEh::SetImages);
    p.Property("MRUList", &TDBEditEh::GetMRUList, &TDBEditEh::SetMRUList);
    p.Property("ReadOnly", &TDBEditEh::GetReadOnly, &TDBEditEh::SetReadOnly).Default(false);
    p.Property("ShowHint", &TDBEditEh::GetShowHint, &TDBEditEh::SetShowHint).Default(false);
    p.Property("Text", &TDBEditEh::GetText, &TDBEditEh::SetText).Stored([](const TDBEditEh& e) {
        return e.IsTextStored();
    });
    p.Property("Tooltips", &TDBEditEh::GetTooltips, &TDBEditEh::SetTooltips).Default(false);
    p.Property("WantTabs", &TDBEditEh::GetWantTabs, &TDBEditEh::SetWantTabs).Default(false);
    p.Property("WantReturns", &TDBEditEh::GetWantReturns, &TDBEditEh::SetWantReturns)
        .Default(false);
    p.Property("WordWrap", &TDBEditEh::GetWordWrap, &TDBEditEh::SetWordWrap).Default(false);
    p.Property("OnCheckDrawRequiredState", &TDBEditEh::OnCheckDrawRequiredState);
    p.Property("OnGetImageIndex", &TDBEditEh::OnGetImageIndex);
    p.Property("OnUpdateData", &TDBEditEh::OnUpdateData);
}

// ---- Slot list: simple operations -----------------------------------------------------------

bool TCustomDBEditEh::ButtonEnabled()
{
    return GetEnabled() && FDataLink->GetActive();
}

TFieldDataLinkEh* TCustomDBEditEh::CreateDataLink()
{
    return new TFieldDataLinkEh();
}

TEditButtonEh* TCustomDBEditEh::CreateEditButton()
{
    return new TEditButtonEh(this);
}

TEditButtonsEh* TCustomDBEditEh::CreateEditButtons()
{
    return new TEditButtonsEh(this, TVisibleEditButtonEh::StaticClass());
}

TEditImageEh* TCustomDBEditEh::CreateEditImage()
{
    return new TEditImageEh(this);
}

bool TCustomDBEditEh::DataIndepended()
{
    return FDataLink->GetDataIndepended();
}

TAlignment TCustomDBEditEh::DefaultAlignment()
{
    return GetField() ? GetField()->GetAlignment() : taLeftJustify;
}

String TCustomDBEditEh::DefaultEditMask()
{
    return GetField() ? GetField()->GetEditMask() : String();
}

Integer TCustomDBEditEh::DefaultImageIndex()
{
    return -1;
}

String TCustomDBEditEh::GetDataField()
{
    return FDataLink->GetFieldName();
}

TDataSource* TCustomDBEditEh::GetDataSource()
{
    return FDataLink->GetDataSource();
}

// Gives the text to paint, which need not be the window's own. At design time without active data
// it is the control's name; for a paint copy it comes from the field, because the window's text
// belongs to the record being edited. The character case is applied by hand there, since that text
// never passes through the window.
String TCustomDBEditEh::GetDisplayTextForPaintCopy()
{
    if (GetComponentState().Contains(csDesigning) && !FDataLink->GetActive())
        return GetName();
    if (GetControlState().Contains(csPaintCopy) && GetField()) {
        const String text = GetField()->GetDisplayText();
        switch (GetCharCase()) {
        case ecUpperCase:
            return AnsiUpperCase(text);
        case ecLowerCase:
            return AnsiLowerCase(text);
        default:
            return text;
        }
    }
    return GetEditText();
}

Variant TCustomDBEditEh::GetVariantValue()
{
    return Variant(GetText());
}

bool TCustomDBEditEh::IsValidChar(Char InputChar)
{
    return GetField() ? GetField()->IsValidChar(InputChar) : true;
}

// Drops a length limit taken from the field, because DataChanged takes a new field's size only
// while the limit is 0.
void TCustomDBEditEh::ActiveChanged()
{
    ResetMaxLength();
    UpdateEditButtonControlsState();
}

void TCustomDBEditEh::EditingChanged()
{
    UpdateControlReadOnly();
}

// Goes past this class's SetText, which would put the dataset into edit state and post. Loading a
// record must do neither.
void TCustomDBEditEh::InternalSetText(const String& AText)
{
    TCustomMaskEdit::SetText(AText);
}

void TCustomDBEditEh::InternalSetValue(const Variant& AValue)
{
    InternalSetText(VariantToEditText(AValue));
}

// Unbound, the link keeps the text as shown, with the mask's literals. Bound, it gets GetText,
// where the mask decides whether literals are kept.
void TCustomDBEditEh::InternalUpdatePostData()
{
    if (DataIndepended())
        FDataLink->SetText(GetEditText());
    else
        FDataLink->SetText(GetText());
}

// ---- Bridges from the link ----------------------------------------------------------------

void TCustomDBEditEh::DataChange(TObject*)
{
    DataChanged();
    UpdateEditButtonControlsState();
}

void TCustomDBEditEh::EditingChange(TObject*)
{
    EditingChanged();
}

void TCustomDBEditEh::InternalUpdateData(TObject*)
{
    UpdateData();
}

void TCustomDBEditEh::ActiveChange(TObject*)
{
    ActiveChanged();
}

// ---- Reading and writing --------------------------------------------------------------------

void TCustomDBEditEh::DataChanged()
{
    // The flag decides, not whether the mask is empty, so an empty mask set on purpose also holds
    // against the field's mask.
    const bool explicitMask = FExplicitValues.Contains(evEditMaskEh);
    if (TField* field = GetField()) {
        if (field->GetAlignment() != FAlignment)
            Invalidate();
        // The mask goes in before the text, so that the text is laid out by the mask of the same
        // field.
        if (!explicitMask)
            SetControlEditMask(field->GetEditMask());
        // A limit of 0 means none was set, so the field's size is used: a string field of size 20
        // gives 20, while a limit of 10 set by hand stays. This is skipped at design time, which
        // keeps the derived number out of the saved form.
        if (!GetComponentState().Contains(csDesigning) &&
            (field->GetDataType() == ftString || field->GetDataType() == ftWideString) &&
            GetMaxLength() == 0)
            SetMaxLength(field->GetSize());
        // A memo field's display text is a placeholder, so its content is read as a string
        // instead.
        const bool memo = dynamic_cast<TMemoField*>(field) != nullptr;
        // The edit text is for typing and the display text for reading: a number shown as 1,234.50
        // may be edited as 1234.5.
        if (FIsFocused && FDataLink->GetCanModify())
            InternalSetText(memo ? field->GetAsString() : field->GetText());
        else
            SetEditText(memo ? field->GetAsString() : field->GetDisplayText());
    } else {
        if (!explicitMask)
            SetControlEditMask(String());
        SetEditText(DataIndepended() ? VariantToEditText(FDataLink->GetIndependentValue())
                                     : String());
    }
    UpdateControlReadOnly();
    // Loading a value is not an edit by the user. The flag is cleared last, after the text has
    // been set, because Change sets it.
    SetModified(false);
}

// Works out the state of the window, which is stricter than the ReadOnly property: the window also
// stays closed while the link is not editing. EditingChanged runs this again when that changes.
void TCustomDBEditEh::UpdateControlReadOnly()
{
    bool readOnly = FReadOnly;
    if (!readOnly) {
        TDataSet* dataSet = FDataLink->GetDataSet();
        // With an OnUpdateData handler the window stays writable while the dataset is in dsEdit,
        // even if the link itself is not editing.
        const bool handlerKeepsWritable = OnUpdateData && dataSet && dataSet->GetState() == dsEdit;
        readOnly = !FDataLink->GetEditing() && !handlerKeepsWritable;
    }
    // The holder of an in-place editor can only add a restriction; it is not asked when the window
    // is read-only already.
    if (!readOnly && FInplaceMode && FHolderIntf)
        readOnly = !FHolderIntf->InplaceEditCanModify(this);
    SetControlReadOnly(readOnly);
}

// Calls TCustomEdit directly so that FReadOnly, the user's setting, is not overwritten by the
// computed state.
void TCustomDBEditEh::SetControlReadOnly(bool Value)
{
    TCustomEdit::SetReadOnly(Value);
}

void TCustomDBEditEh::SetControlEditMask(const String& Value)
{
    TCustomMaskEdit::SetEditMask(Value);
}

void TCustomDBEditEh::SetReadOnly(bool Value)
{
    if (FReadOnly == Value)
        return;
    FReadOnly = Value;
    EditingChanged();
}

void TCustomDBEditEh::Change()
{
    // The link and the control are marked before the inherited Change, so an OnChange handler
    // already finds both modified.
    FDataLink->Modified();
    SetModified(true);
    TCustomMaskEdit::Change();
    UpdateImageIndex();
}

bool TCustomDBEditEh::PostDataEvent()
{
    return PostUpdateDataEventEh(this, OnUpdateData, FDataPosting);
}

// Stores the control's text. An exception from validation or posting leaves the modified flag set.
// A true result from PostDataEvent takes the place of the standard posting.
void TCustomDBEditEh::UpdateData()
{
    if (FIsFocused)
        ValidateEdit();
    if (!PostDataEvent())
        InternalUpdatePostData();
    SetModified(false);
    // Comes after the post, so text that failed to store does not enter the list.
    if (FMRUList->GetAutoAdd() && FMRUList->GetActive() && GetShowing())
        FMRUList->Add(GetText());
}

// Runs a write and, if it raises, resets the link so that the control does not go on showing text
// that was not stored. The exception still reaches the caller.
template <class F> void TCustomDBEditEh::WriteOrReset(F Write)
{
    try {
        Write();
    } catch (...) {
        FDataLink->Reset();
        throw;
    }
}

namespace {
// A bound control without a data source has nothing to write to.
bool DBEditCanWrite(TCustomDBEditEh* Edit, TFieldDataLinkEh* Link)
{
    // Tested first, so an unbound control can be written at design time too, while a bound one
    // cannot.
    if (Link->GetDataIndepended())
        return true;
    if (Edit->GetComponentState().Contains(csDesigning))
        return false;
    TDataSource* source = Link->GetDataSource();
    if (!source || !source->GetDataSet())
        return false;
    // Raises when the dataset cannot be edited, and does so before the callers have changed any
    // text.
    source->GetDataSet()->Edit();
    return true;
}
} // namespace

// Without a dataset to write to, the call does nothing. Text set from inside OnUpdateData is not
// posted here, as that would enter UpdateData again; the post already running reads the new text
// if the handler leaves the posting to the control.
void TCustomDBEditEh::SetText(const String& Value)
{
    if (!DBEditCanWrite(this, FDataLink.get()))
        return;
    InternalSetText(Value);
    if (!FDataPosting)
        WriteOrReset([this] { UpdateData(); });
}

// Follows the same path as SetText, but through InternalSetValue, so a descendant can take the
// value in its own type instead of as text.
void TCustomDBEditEh::SetVariantValue(const Variant& Value)
{
    if (!DBEditCanWrite(this, FDataLink.get()))
        return;
    InternalSetValue(Value);
    if (!FDataPosting)
        WriteOrReset([this] { UpdateData(); });
}

void TCustomDBEditEh::Undo()
{
    if (!DBEditCanWrite(this, FDataLink.get()))
        return;
    TCustomEdit::Undo();
    // While focused, the restored text waits to be stored like typed text. Without focus no exit
    // will follow to store it, so it is written now.
    if (!FDataPosting && !FIsFocused)
        WriteOrReset([this] { UpdateData(); });
}

void TCustomDBEditEh::Clear()
{
    SetText(String());
}

void TCustomDBEditEh::Deselect()
{
    // The window clamps a start beyond the text to its end, and -1 also means the end, so the
    // selection is empty and the caret stands after the last character.
    if (HandleAllocated())
        SendMessage(GetHandle(), EM_SETSEL, 0x7FFFFFFF, static_cast<LPARAM>(-1));
}

// The mask edit asks this before it alters the text; false leaves the text as it is.
bool TCustomDBEditEh::EditCanModify()
{
    return FDataLink->Edit();
}

void TCustomDBEditEh::Reset()
{
    FDataLink->Reset();
    SelectAll();
}

// ---- Binding and field-derived settings ---------------------------------------------------

void TCustomDBEditEh::SetDataSource(TDataSource* Value)
{
    // A link whose data source is fixed ignores the one read from the form stream.
    if (!(FDataLink->GetDataSourceFixed() && GetComponentState().Contains(csLoading)))
        FDataLink->SetDataSource(Value);
    // The source may belong to another form and be freed first, so the control asks to be told.
    if (Value)
        Value->FreeNotification(this);
    DataChange(this);
    Invalidate();
}

void TCustomDBEditEh::SetDataField(const String& Value)
{
    // Must run before the name changes, because ResetMaxLength looks the field up by the old name.
    if (!GetComponentState().Contains(csDesigning))
        ResetMaxLength();
    FDataLink->SetFieldName(Value);
    UpdateEditButtonControlsState();
    Invalidate();
}

// Clears a limit that equals the field's size, taking it as derived from the field: with size 30,
// a limit of 30 becomes 0 and one of 12 stays. Without a dataset, or when the name finds no field,
// the limit is kept.
void TCustomDBEditEh::ResetMaxLength()
{
    if (GetMaxLength() <= 0)
        return;
    TDataSource* source = GetDataSource();
    if (!source || !source->GetDataSet())
        return;
    TField* field = source->GetDataSet()->FindField(GetDataField());
    if (field && (field->GetDataType() == ftString || field->GetDataType() == ftWideString) &&
        field->GetSize() == GetMaxLength())
        SetMaxLength(0);
}

TAlignment TCustomDBEditEh::GetAlignment()
{
    return FExplicitValues.Contains(evAlignmentEh) ? FAlignment : DefaultAlignment();
}

void TCustomDBEditEh::SetAlignment(TAlignment Value)
{
    // An equal value is skipped only once the alignment is explicit. Setting taLeftJustify on a
    // new control must still record the flag, or a right-aligned field would go on deciding.
    if (FExplicitValues.Contains(evAlignmentEh) && FAlignment == Value)
        return;
    FAlignment = Value;
    FExplicitValues.Include(evAlignmentEh);
    // With word wrap the window lays out the lines itself and takes its alignment from a creation
    // style, so it has to be made again.
    if (FWordWrap)
        RecreateWnd();
    else
        Invalidate();
}

void TCustomDBEditEh::SetEditMask(const String& Value)
{
    if (FExplicitValues.Contains(evEditMaskEh) && GetEditMask() == Value)
        return;
    // EditMask is streamed as a defined property, after the published ones, so an unbound Text is
    // already there when the mask arrives. It is kept aside and set again, because changing the
    // mask can disturb it.
    String remembered;
    if (GetComponentState().Contains(csLoading) && DataIndepended())
        remembered = GetText();
    SetControlEditMask(Value);
    FExplicitValues.Include(evEditMaskEh);
    if (!remembered.empty())
        InternalSetText(remembered);
    if (DataIndepended())
        InternalUpdatePostData();
    else
        DataChange(this);
}

// A bound control's text comes from the field and is not saved with the form.
bool TCustomDBEditEh::IsTextStored() const
{
    return !TCustomMaskEdit::GetText().empty() && FDataLink->GetDataIndepended();
}

void TCustomDBEditEh::DefineProperties(TFiler* Filer)
{
    TCustomMaskEdit::DefineProperties(Filer);
    // The last argument has the mask written only when it was set explicitly; one taken from the
    // field stays out of the form.
    Filer->DefineProperty(
        "EditMask", [this](TReader* Reader) { SetEditMask(Reader->ReadString()); },
        [this](TWriter* Writer) { Writer->WriteString(GetEditMask()); },
        FExplicitValues.Contains(evEditMaskEh));
}

void TCustomDBEditEh::Loaded()
{
    TCustomMaskEdit::Loaded();
    ResetMaxLength();
    if (GetComponentState().Contains(csDesigning))
        DataChange(this);
    UpdateDrawBorder();
}

bool TCustomDBEditEh::UseRightToLeftAlignment() const
{
    // The link is null before the constructor creates it and after the destructor resets it.
    return DBUseRightToLeftAlignment(this, FDataLink ? FDataLink->GetField() : nullptr);
}

// ---- Keys ------------------------------------------------------------------------------------

void TCustomDBEditEh::KeyDown(Word& Key, TShiftState Shift)
{
    // The holder of an in-place editor sees the key first. A Key of 0 means it was eaten, here and
    // after the inherited call.
    CheckInplaceEditHolderKeyDown(Key, Shift);
    if (Key == 0)
        return;
    TCustomMaskEdit::KeyDown(Key, Shift);
    if (Key == 0)
        return;
    if (TEditButtonEh* button = GetEditButtonByShortCut(ShortCut(Key, Shift))) {
        // The index is a place in FButtonControls: 0 is the main button and item i of FEditButtons
        // stands at i + 1, so its third item is at 3. The bounds test below covers buttons that
        // have no control at that moment. The key is eaten either way.
        Integer index = -1;
        if (button == FEditButton.get())
            index = 0;
        else
            for (Integer i = 0; i < FEditButtons->GetCount(); ++i)
                if (FEditButtons->GetEditButton(i) == button)
                    index = i + 1;
        if (index >= 0 && index < static_cast<Integer>(FButtonControls.size())) {
            TEditButtonControlEh* control =
                FButtonControls[static_cast<std::size_t>(index)].EditButtonControl;
            bool autoRepeat = false;
            control->EditButtonDown(false, autoRepeat);
            control->Click();
        }
        Key = 0;
        return;
    }
    if (Key == 'A' && Shift == TShiftState{ssCtrl}) {
        SelectAll();
        return;
    }
    // Delete and Shift+Insert change the text without sending a character, so KeyPress never sees
    // them and editing has to start here.
    if ((Key == VK_DELETE || (Key == VK_INSERT && Shift.Contains(ssShift))) && !FReadOnly)
        FDataLink->Edit();
}

void TCustomDBEditEh::KeyPress(Char& Key)
{
    CheckInplaceEditHolderKeyPress(Key);
    if (Key == '\0')
        return;
    TCustomMaskEdit::KeyPress(Key);
    // Unsigned, so that the bytes of a multi-byte character, 128 and up, count as text and not as
    // negative numbers.
    const auto code = static_cast<Byte>(Key);
    if (code >= 32 && GetField() && !DataIndepended() && !IsValidChar(Key)) {
        MessageBeep(0);
        Key = '\0';
    }
    // Codes 8, 22 and 24 are Backspace, Ctrl+V and Ctrl+X, which change the text and so need the
    // link in editing. Others below 32, such as Ctrl+C, do not start it.
    switch (code) {
    case 8:
    case 22:
    case 24:
        if (!FReadOnly)
            FDataLink->Edit();
        break;
    case 27:
        Reset();
        Key = '\0';
        break;
    default:
        if (code >= 32 && !FReadOnly)
            FDataLink->Edit();
        break;
    }
    // Without a mask, the window has not yet handled this Backspace. Deleting the last letter
    // therefore does not open the list; the next Backspace, in the empty edit, does.
    if (code == 8 && GetText().empty() && FMRUList->GetActive() && GetShowing() && !FDroppedDown)
        FMRUList->DropDown();
}

void TCustomDBEditEh::KeyUp(Word& Key, TShiftState Shift)
{
    CheckInplaceEditHolderKeyUp(Key, Shift);
    if (Key != 0)
        TCustomMaskEdit::KeyUp(Key, Shift);
}

void TCustomDBEditEh::WMChar(TMessage& Message)
{
    // A multi-byte character's trail bytes are queued behind its lead byte:
    // KeyPress sees the whole character, and an eaten key takes them along.
    FCompleteKeyPress = String(1, static_cast<char>(Message.WParam & 0xFF));
    std::vector<WPARAM> trail;
    // A byte from 0xC0 up leads a UTF-8 sequence with at most three trail bytes, each of the form
    // 10xxxxxx. For C3 A9 the queued A9 gives 0x80 under the 0xC0 mask and is taken; a following
    // 0x61 gives 0x40 and ends the loop. Each message is looked at before it is removed, so an
    // ordinary character stays in the queue.
    if ((Message.WParam & 0xFF) >= 0xC0 && HandleAllocated()) {
        TMsg next{};
        while (trail.size() < 3 && PeekMessage(&next, GetHandle(), WM_CHAR, WM_CHAR, PM_NOREMOVE) &&
               (next.wParam & 0xC0) == 0x80) {
            PeekMessage(&next, GetHandle(), WM_CHAR, WM_CHAR, PM_REMOVE);
            FCompleteKeyPress += static_cast<char>(next.wParam);
            trail.push_back(next.wParam);
        }
    }
    try {
        STATION_INHERITED_MESSAGE(Message);
    } catch (...) {
        // Cleared on both ways out, so a later key does not find this character.
        FCompleteKeyPress.clear();
        throw;
    }
    FCompleteKeyPress.clear();
    // The trail bytes are sent on after their lead byte has been handled. They come through here
    // again, but being below 0xC0 they collect nothing.
    if ((Message.WParam & 0xFF) != 0)
        for (WPARAM byte : trail)
            Perform(WM_CHAR, byte, 0);
}

// A paste can come from a menu without any key. Editing must start first, because a read-only
// window ignores the message; cut and undo below do the same.
void TCustomDBEditEh::WMPaste(TMessage& Message)
{
    FDataLink->Edit();
    STATION_INHERITED_MESSAGE(Message);
}

void TCustomDBEditEh::WMCut(TMessage& Message)
{
    FDataLink->Edit();
    STATION_INHERITED_MESSAGE(Message);
}

void TCustomDBEditEh::WMUndo(TMessage& Message)
{
    FDataLink->Edit();
    STATION_INHERITED_MESSAGE(Message);
}

void TCustomDBEditEh::CMGetDataLink(TMessage& Message)
{
    // The link remains owned by the control, so the receiver must not free it.
    Message.Result = reinterpret_cast<LRESULT>(FDataLink.get());
}

// ---- Focus -----------------------------------------------------------------------------------

void TCustomDBEditEh::CMEnter(TMessage& Message)
{
    // Set before the inherited handling, so an OnEnter handler already finds the field's edit
    // text.
    SetFocused(true);
    STATION_INHERITED_MESSAGE(Message);
    // With the left button down, the click is placing the caret, and selecting everything would
    // undo that.
    if (GetAutoSelect() && !(GetKeyState(VK_LBUTTON) & 0x8000))
        SelectAll();
}

void TCustomDBEditEh::CMExit(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    try {
        // Pending text is stored while FIsFocused is still true, so UpdateData validates it. On
        // failure the focus is taken back with the text selected, and the error goes on to the
        // caller.
        FDataLink->UpdateRecord();
    } catch (...) {
        SelectAll();
        SetFocus();
        throw;
    }
    // Must follow the write: SetFocused resets the link, which would throw away text not yet
    // stored.
    SetFocused(false);
    TCustomMaskEdit::CheckCursor();
}

void TCustomDBEditEh::SetFocused(bool Value)
{
    // A repeated call has to stop here, or the reset below would drop what is being typed.
    if (FIsFocused == Value)
        return;
    FIsFocused = Value;
    if (FAlignment != taLeftJustify && !IsMasked())
        Invalidate();
    // Loads the value again, now that FIsFocused selects the other form of the text in
    // DataChanged.
    FDataLink->Reset();
}
