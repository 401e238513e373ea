#pragma once
// The link of the data-aware edit controls and check box (TFieldDataLinkEh),
// the settings of the image an edit shows at its left edge (TEditImageEh),
// and the text an edit shows for a value (VariantToEditText).
//
// A link with neither a data source nor a field name is data-independent:
// it keeps the control's value itself, so a control behaves alike bound or
// not. The link keeps its own editing and modified flags for the same
// reason; they hide the platform link's.

#include "grid/ToolCtrlsEh/SpecRow.h"
#include "platform/classes/Persistent.h"
#include "platform/db/DataLinks.h"
#include "platform/rtl/Variants.h"

class TCustomImageList;
class TWinControl;

// Called before a data-aware control writes its value; Handled stops the write.
using TUpdateDataEventEh = TDelegate<void(TObject* Sender, bool& Handled)>;

// Runs Event with Posting set meanwhile (value setters called from the
// handler then do not write again); answers Handled.
bool PostUpdateDataEventEh(TObject* Sender, const TUpdateDataEventEh& Event, bool& Posting);

class TFieldDataLinkEh : public TDataLink {
    STATION_CLASS(TFieldDataLinkEh, TDataLink)

public:
    TFieldDataLinkEh();

    // Data-independent: starts editing unless ReadOnly. Bound: the dataset's
    // Edit when the field can be modified. Answers Editing.
    bool Edit();
    // Data-independent, or the platform link is active with a field.
    bool GetActive() const;
    bool GetDataSetActive() const;
    // ReadOnly is not consulted.
    bool GetCanModify() const;
    TDataSource* GetDataSource() const { return TDataLink::GetDataSource(); }
    void SetDataSource(TDataSource* Value);
    const String& GetFieldName() const { return FFieldName; }
    void SetFieldName(const String& Value);
    bool GetMultiFields() const { return FMultiFields; }
    void SetMultiFields(bool Value);
    TField* GetField() const;
    Integer GetFieldsCount() const { return static_cast<Integer>(FResolvedFields.size()); }
    TField* GetFieldsField(Integer Index) const;
    const TFieldsArrEh& GetFields() const { return FResolvedFields; }
    bool FieldFound(const TField* Field) const;
    TComponent* GetLinkedControl() const { return FLinkedControl; }
    void SetLinkedControl(TComponent* Value) { FLinkedControl = Value; }

    bool GetDataIndepended() const { return FDataIndepended; }
    const Variant& GetIndependentValue() const { return FIndependentValue; }
    bool GetEditing() const { return FEditing; }
    void SetEditing(bool Value);
    bool GetModified() const { return FDataModified; }
    void Modified() { FDataModified = true; }
    void SetModified(bool Value) { FDataModified = Value; }

    // The control reads the value again; the modified flag clears.
    void Reset() { RecordChanged(nullptr); }
    // Data-independent: kept as a string; bound: the field's text (a memo's
    // string value). Without a field nothing is written.
    void SetText(const String& Text);
    // With several fields Value is an array of one element per field, or
    // Null for all of them.
    void SetValue(const Variant& Value);
    void UpdateDataIndepended();
    void UpdateRightToLeft();
    // Replaces the resolved fields and refreshes the owner.
    void SetField(const TFieldsArrEh& Fields);

    void DataEvent(TDataEvent Event, NativeInt Info) override;

    TNotifyEvent OnDataChange;
    TNotifyEvent OnEditingChange;
    TNotifyEvent OnUpdateData;
    TNotifyEvent OnActiveChange;

protected:
    void ActiveChanged() override;
    void EditingChanged() override;
    void FocusControl(TField** Field) override;
    void LayoutChanged() override;
    void RecordChanged(TField* Field) override;
    void UpdateData() override;
    // Resolves FieldName into the fields.
    virtual void UpdateField();

private:
    TFieldsArrEh FResolvedFields;
    String FFieldName;
    TComponent* FLinkedControl = nullptr; // borrowed: the owner
    bool FMultiFields = false;
    bool FDataIndepended = true;
    bool FEditing = false;
    bool FDataModified = false;
    Variant FIndependentValue = Variant::MakeNull();
};

// The image an edit control shows at its left edge. Every change but the
// index makes the edit rebuild its window (CM_EDITIMAGECHANGEDEH).
class TEditImageEh : public TPersistent {
    STATION_CLASS(TEditImageEh, TPersistent)

public:
    explicit TEditImageEh(TWinControl* EditControl);
    static void Publish(TPublisher<TEditImageEh>& p);

    // UseImageHeight is not copied.
    void Assign(TPersistent* Source) override;

    TWinControl* GetOwnerEdit() const { return FOwnerEdit; }
    Integer GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(Integer Value);
    TCustomImageList* GetImages() const { return FImages; }
    void SetImages(TCustomImageList* Value);
    bool GetUseImageHeight() const { return FUseImageHeight; }
    void SetUseImageHeight(bool Value);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    // 0 or less: the image list's width.
    Integer GetWidth() const { return FWidth; }
    void SetWidth(Integer Value);

private:
    void NotifyOwner();

    TWinControl* FOwnerEdit; // borrowed
    Integer FImageIndex = -1;
    TCustomImageList* FImages = nullptr; // borrowed; the edit hears of its freeing
    bool FUseImageHeight = true;
    bool FVisible = false;
    Integer FWidth = 0;
};

// Empty for an array, Null or a value that does not convert; never raises.
String VariantToEditText(const Variant& Value);
