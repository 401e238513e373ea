/*
 * Ties a control to the fields named by its data source and field name, or holds the value itself
 * when it has neither. Changes of source, name or activation lead to UpdateField, which resolves
 * the fields and lets SetField refresh editing state and shown data through the events. SetText
 * and SetValue carry data the other way, into the fields or into FIndependentValue. Next to the
 * link stand an edit's image settings, which report changes to the owning edit, and two helpers
 * for running an update handler and for turning a variant into text.
 */
#include "grid/DBCtrlsEh/FieldDataLink.h"

#include "platform/controls/DBBiDi.h"
#include "platform/controls/Messages.h"
#include "platform/controls/WinControl.h"
#include "platform/db/DB.h"
#include "platform/graphics/ImgList.h"

// ---- TFieldDataLinkEh ---------------------------------------------------------------------

TFieldDataLinkEh::TFieldDataLinkEh()
{
    SetVisualControl(true);
}

bool TFieldDataLinkEh::GetActive() const
{
    // An independent link has no dataset to wait for and counts as active at once; a bound one
    // also needs a resolved field.
    return FDataIndepended || (TDataLink::GetActive() && GetField() != nullptr);
}

bool TFieldDataLinkEh::GetDataSetActive() const
{
    return GetDataSource() && GetDataSource()->GetDataSet() &&
           GetDataSource()->GetDataSet()->GetActive();
}

bool TFieldDataLinkEh::GetCanModify() const
{
    if (FDataIndepended)
        return true;
    const TField* field = GetField();
    return field && field->GetCanModify();
}

void TFieldDataLinkEh::SetDataSource(TDataSource* Value)
{
    if (Value == GetDataSource())
        return;
    TDataLink::SetDataSource(Value);
    UpdateDataIndepended();
}

void TFieldDataLinkEh::SetFieldName(const String& Value)
{
    if (FFieldName == Value)
        return;
    FFieldName = Value;
    UpdateField();
    UpdateDataIndepended();
}

void TFieldDataLinkEh::SetMultiFields(bool Value)
{
    if (FMultiFields == Value)
        return;
    FMultiFields = Value;
    UpdateField();
}

TField* TFieldDataLinkEh::GetField() const
{
    // With several fields the first one speaks for all wherever a single field is asked for.
    return FResolvedFields.empty() ? nullptr : FResolvedFields.front();
}

TField* TFieldDataLinkEh::GetFieldsField(Integer Index) const
{
    if (Index < 0 || Index >= GetFieldsCount())
        return nullptr;
    return FResolvedFields[static_cast<std::size_t>(Index)];
}

bool TFieldDataLinkEh::FieldFound(const TField* Field) const
{
    for (const TField* f : FResolvedFields)
        if (f == Field)
            return true;
    return false;
}

void TFieldDataLinkEh::SetEditing(bool Value)
{
    if (FEditing == Value)
        return;
    FEditing = Value;
    // The modified mark belongs to one editing session, so entering and leaving both clear it.
    FDataModified = false;
    if (OnEditingChange)
        OnEditingChange(this);
}

bool TFieldDataLinkEh::Edit()
{
    // Without a dataset the link switches its own editing state. A bound link asks the dataset,
    // and FEditing follows through EditingChanged.
    if (FDataIndepended) {
        if (!FEditing && !GetReadOnly()) {
            FEditing = true;
            FDataModified = false;
            if (OnEditingChange)
                OnEditingChange(this);
        }
    } else if (GetCanModify()) {
        TDataLink::Edit();
    }
    return FEditing;
}

void TFieldDataLinkEh::UpdateField()
{
    // An inactive link or an empty name leaves the list empty, and it is still handed on, so
    // pointers to fields of the former dataset are dropped.
    TFieldsArrEh fields;
    if (TDataLink::GetActive() && !FFieldName.empty()) {
        TDataSet* dataSet = GetDataSource()->GetDataSet();
        if (FMultiFields) {
            if (FLinkedControl)
                fields = GetFieldsProperty(dataSet, FLinkedControl, FFieldName);
            else
                dataSet->GetFieldList(fields, FFieldName);
        } else if (FLinkedControl) {
            fields.push_back(GetFieldProperty(dataSet, FLinkedControl, FFieldName));
        } else {
            fields.push_back(dataSet->FieldByName(FFieldName));
        }
    }
    SetField(fields);
}

void TFieldDataLinkEh::SetField(const TFieldsArrEh& Fields)
{
    // The list has to be in place first, since each call below looks at the current fields.
    FResolvedFields = Fields;
    EditingChanged();
    RecordChanged(nullptr);
    UpdateRightToLeft();
}

void TFieldDataLinkEh::UpdateDataIndepended()
{
    const bool independent = GetDataSource() == nullptr && FFieldName.empty();
    if (independent == FDataIndepended)
        return;
    const bool wasIndependent = FDataIndepended;
    // The flag is switched before the layout refresh, because the handlers it triggers ask whether
    // the link is independent. The value held so far does not survive a switch in either
    // direction.
    FDataIndepended = independent;
    FIndependentValue = Variant::MakeNull();
    LayoutChanged();
    if (!wasIndependent && FDataIndepended)
        RecordChanged(nullptr);
}

void TFieldDataLinkEh::RecordChanged(TField* Field)
{
    // A null field stands for the whole record and always passes; a change in a field this link
    // does not show is ignored.
    if (Field && !FieldFound(Field))
        return;
    if (OnDataChange)
        OnDataChange(this);
    // Cleared after the handler, because loading a control can itself report a modification, as
    // the number edit's InternalSetValue does.
    FDataModified = false;
}

void TFieldDataLinkEh::UpdateData()
{
    if (FDataIndepended) {
        if (FDataModified && OnUpdateData)
            OnUpdateData(this);
        // No dataset ends the editing of an independent link, so it ends here; a bound link stays
        // in editing until its dataset leaves that state.
        FEditing = false;
        FDataModified = false;
    } else if (FDataModified) {
        if (GetField() && OnUpdateData)
            OnUpdateData(this);
        // Not reached when the handler raises, so the edit stays marked and the next UpdateData
        // tries again.
        FDataModified = false;
    }
}

void TFieldDataLinkEh::SetText(const String& Text)
{
    if (FDataIndepended) {
        FIndependentValue = Variant(Text);
        RecordChanged(nullptr);
        return;
    }
    TField* field = GetField();
    if (!field)
        return;
    if (dynamic_cast<TMemoField*>(field))
        field->SetAsString(Text);
    else
        field->SetText(Text);
}

void TFieldDataLinkEh::SetValue(const Variant& Value)
{
    if (FDataIndepended) {
        FIndependentValue = Value;
        // No dataset will announce the new value, so the link tells its control itself.
        RecordChanged(nullptr);
        return;
    }
    // Several fields take an array with one element for each, in list order: [1, 2] puts 1 into
    // the first field and 2 into the second. The array must have at least as many elements as
    // there are fields. A plain Null clears them all.
    if (GetFieldsCount() > 1) {
        if (VarEquals(Value, Variant::MakeNull())) {
            for (TField* field : FResolvedFields)
                field->SetAsVariant(Variant::MakeNull());
        } else {
            for (Integer i = 0; i < GetFieldsCount(); ++i)
                FResolvedFields[static_cast<std::size_t>(i)]->SetAsVariant(Value.GetElement(i));
        }
    } else if (TField* field = GetField()) {
        field->SetAsVariant(Value);
    }
}

void TFieldDataLinkEh::UpdateRightToLeft()
{
    auto* control = dynamic_cast<TWinControl*>(FLinkedControl);
    if (!control || !control->IsRightToLeft() || !control->HandleAllocated())
        return;
    // The right-aligned style is set when the window is created, so it is compared with what the
    // current field calls for, and the window is rebuilt only on a difference.
    const bool rightAligned = (GetWindowLong(control->GetHandle(), GWL_EXSTYLE) & WS_EX_RIGHT) != 0;
    if (rightAligned != DBUseRightToLeftAlignment(control, GetField()))
        control->Perform(CM_RECREATEWND, 0, 0);
}

void TFieldDataLinkEh::DataEvent(TDataEvent Event, NativeInt Info)
{
    TDataLink::DataEvent(Event, Info);
}

void TFieldDataLinkEh::ActiveChanged()
{
    UpdateField();
    if (OnActiveChange)
        OnActiveChange(this);
}

void TFieldDataLinkEh::EditingChanged()
{
    // A dataset in edit mode is not enough: a field that cannot be modified keeps the link out of
    // editing.
    SetEditing(TDataLink::GetEditing() && GetCanModify());
}

void TFieldDataLinkEh::FocusControl(TField** Field)
{
    if (!*Field || !FieldFound(*Field))
        return;
    auto* control = dynamic_cast<TWinControl*>(FLinkedControl);
    // Clearing the caller's pointer marks the request as met, so that no other control showing the
    // field takes the focus too.
    if (control && control->CanFocus()) {
        *Field = nullptr;
        control->SetFocus();
    }
}

void TFieldDataLinkEh::LayoutChanged()
{
    UpdateField();
}

// ---- TEditImageEh -------------------------------------------------------------------------

TEditImageEh::TEditImageEh(TWinControl* EditControl) : FOwnerEdit(EditControl) {}

void TEditImageEh::Publish(TPublisher<TEditImageEh>& p)
{
    p.Property("ImageIndex", &TEditImageEh::GetImageIndex, &TEditImageEh::SetImageIndex)
        .Default(-1);
    p.Property("Images", &TEditImageEh::GetImages, &TEditImageEh::SetImages);
    p.Property("UseImageHeight", &TEditImageEh::GetUseImageHeight, &TEditImageEh::SetUseImageHeight)
        .Default(true);
    p.Property("Visible", &TEditImageEh::GetVisible, &TEditImageEh::SetVisible).Default(false);
    p.Property("Width", &TEditImageEh::GetWidth, &TEditImageEh::SetWidth).Default(0);
}

void TEditImageEh::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TEditImageEh*>(Source)) {
        SetImages(source->GetImages());
        SetImageIndex(source->GetImageIndex());
        SetVisible(source->GetVisible());
        SetWidth(source->GetWidth());
        return;
    }
    TPersistent::Assign(Source);
}

void TEditImageEh::NotifyOwner()
{
    // The edit is told by message, so this class needs to know no more of it than that it is a
    // window control.
    if (FOwnerEdit)
        FOwnerEdit->Perform(CM_EDITIMAGECHANGEDEH, reinterpret_cast<WPARAM>(this), 0);
}

void TEditImageEh::SetImageIndex(Integer Value)
{
    if (FImageIndex == Value)
        return;
    FImageIndex = Value;
    // Another picture needs only a repaint; settings that can alter the space taken go through
    // NotifyOwner instead.
    if (FOwnerEdit)
        FOwnerEdit->Invalidate();
}

void TEditImageEh::SetImages(TCustomImageList* Value)
{
    if (FImages == Value)
        return;
    FImages = Value;
    // The image list belongs to someone else, so it is asked to tell the edit when it is
    // destroyed.
    if (FImages && FOwnerEdit)
        FImages->FreeNotification(FOwnerEdit);
    NotifyOwner();
}

void TEditImageEh::SetUseImageHeight(bool Value)
{
    if (FUseImageHeight == Value)
        return;
    FUseImageHeight = Value;
    NotifyOwner();
}

void TEditImageEh::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    FVisible = Value;
    NotifyOwner();
}

void TEditImageEh::SetWidth(Integer Value)
{
    if (FWidth == Value)
        return;
    FWidth = Value;
    NotifyOwner();
}

bool PostUpdateDataEventEh(TObject* Sender, const TUpdateDataEventEh& Event, bool& Posting)
{
    bool handled = false;
    // Posting is true exactly while the handler runs, so the caller can recognize changes the
    // handler causes. It is reset on an exception as well, or the caller would seem to be posting
    // forever. Without a handler the result is false.
    Posting = true;
    try {
        if (Event)
            Event(Sender, handled);
    } catch (...) {
        Posting = false;
        throw;
    }
    Posting = false;
    return handled;
}

// ---- VariantToEditText --------------------------------------------------------------------

String VariantToEditText(const Variant& Value)
{
    // An array, as used for several fields, has no single text, and a value that cannot be
    // converted is shown as empty instead of raising.
    if (VarIsArray(Value))
        return String();
    try {
        return VarToStr(Value);
    } catch (const Exception&) {
        return String();
    }
}
