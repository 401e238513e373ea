#pragma once
// TDataSource, TDataLink and its kinds: how controls (and detail datasets)
// follow a dataset.
//
// A dataset tells each of its data sources about every event; a data source
// tells its links, the non-visual ones (details) before the visual ones,
// each group last link first. A link keeps its own window of BufferCount
// records inside the dataset's buffers (the dataset keeps as many buffers as
// the largest link wants) and turns the dataset's events into the virtual
// notifications below:
//
//   dataset event         link notification
//   deUpdateState         ActiveChanged when the link opens or closes,
//                         EditingChanged when editing starts or ends
//   deDataSetChange       DataSetChanged
//   deDataSetScroll       DataSetScrolled(distance its own window moved;
//                         0 when the current record stayed inside it)
//   deLayoutChange        LayoutChanged
//   deFieldChange         RecordChanged(field)   (not during UpdateRecord)
//   deRecordChange        RecordChanged(nil)
//   deUpdateRecord        UpdateData             (a nested call does nothing)
//   deCheckBrowseMode     CheckBrowseMode
//   deFocusControl        FocusControl(&field)   (clear it when served)

#include "platform/classes/Actions.h"
#include "platform/classes/Component.h"
#include "platform/db/DBTypes.h"
#include "platform/rtl/System.h"

#include <vector>

class TDataSet;
class TDataLink;
class TField;

using TDataChangeEvent = TDelegate<void(TObject* Sender, TField* Field)>;

class TDataSource : public TComponent {
    STATION_CLASS(TDataSource, TComponent)

public:
    explicit TDataSource(TComponent* AOwner);
    // Detaches its links (their DataSource becomes nil) and its dataset.
    ~TDataSource() override;

    static void Publish(TPublisher<TDataSource>& p);

    TDataSet* GetDataSet() const { return FDataSet; }
    // EDatabaseError "Circular datalinks are not allowed" when ADataSet
    // follows this source (directly or through a chain).
    void SetDataSet(TDataSet* ADataSet);
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    bool GetAutoEdit() const { return FAutoEdit; }
    void SetAutoEdit(bool Value) { FAutoEdit = Value; }
    // The dataset's state, or dsInactive while disabled or without dataset.
    TDataSetState GetState() const { return FState; }
    // The dataset's Edit when AutoEdit and browsing.
    void Edit();
    // Whether ADataSet's DataSource chain leads back here.
    bool IsLinkedTo(const TDataSet* ADataSet) const;
    Integer GetDataLinkCount() const { return static_cast<Integer>(FDataLinks.size()); }
    TDataLink* GetDataLinks(Integer Index) const
    {
        return FDataLinks.at(static_cast<std::size_t>(Index));
    }

    TNotifyEvent OnStateChange;
    TDataChangeEvent OnDataChange;
    TNotifyEvent OnUpdateData;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TDataSet;
    friend class TDataLink;
    void DataEvent(TDataEvent Event, NativeInt Info);
    void NotifyDataLinks(TDataEvent Event, NativeInt Info);
    void NotifyLinkTypes(TDataEvent Event, NativeInt Info, bool LinkType);
    void UpdateState();
    void SetState(TDataSetState Value);
    void AddDataLink(TDataLink* DataLink);
    void RemoveDataLink(TDataLink* DataLink);

    TDataSet* FDataSet = nullptr;
    std::vector<TDataLink*> FDataLinks;
    TDataSetState FState = dsInactive;
    bool FEnabled = true;
    bool FAutoEdit = true;
};

class TDataLink : public TPersistent {
    STATION_CLASS(TDataLink, TPersistent)

public:
    TDataLink();
    // Leaves its data source.
    ~TDataLink() override;

    bool GetActive() const { return FActive; }
    // Buffer index of the current record inside this link's window (0 ..
    // BufferCount-1). Setting it points the dataset's fields at another
    // record of the window until it is set back.
    Integer GetActiveRecord() const;
    void SetActiveRecord(Integer Value);
    bool GetBOF() const;
    bool GetEOF() const;
    // Records this link wants buffered (at least 1).
    Integer GetBufferCount() const { return FBufferCount; }
    void SetBufferCount(Integer Value);
    TDataSet* GetDataSet() const;
    TDataSource* GetDataSource() const { return FDataSource; }
    // EDatabaseError "DataSource cannot be changed" while DataSourceFixed.
    void SetDataSource(TDataSource* ADataSource);
    bool GetDataSourceFixed() const { return FDataSourceFixed; }
    void SetDataSourceFixed(bool Value) { FDataSourceFixed = Value; }
    bool GetEditing() const { return FEditing; }
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    // Records in this link's window (at most BufferCount).
    Integer GetRecordCount() const;
    // Visual links hear events after the non-visual ones (details).
    bool GetVisualControl() const { return FVisualControl; }
    void SetVisualControl(bool Value) { FVisualControl = Value; }

    // Puts the dataset into edit state through the source (AutoEdit)
    // unless ReadOnly; answers Editing.
    bool Edit();
    // Runs UpdateData now (unless already inside it).
    void UpdateRecord();
    // The dataset's MoveBy.
    virtual Integer MoveBy(Integer Distance);
    // The dataset actions: the action's target is the data source.
    virtual bool ExecuteAction(TBasicAction* Action);
    virtual bool UpdateAction(TBasicAction* Action);

    // The dispatch of the table above; overridable by links that watch
    // every event.
    virtual void DataEvent(TDataEvent Event, NativeInt Info);

protected:
    virtual void ActiveChanged() {}
    virtual void CheckBrowseMode() {}
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    virtual void DataSetScrolled(Integer Distance);
    virtual void EditingChanged() {}
    // Field points at the field to focus; clear it when a control took it.
    virtual void FocusControl(TField** Field);
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void RecordChanged(TField* Field);
    virtual void UpdateData() {}
    // Moves the window by the dataset's shift Info, then as little as keeps
    // the active record inside; answers how far the window moved.
    virtual Integer CalcFirstRecord(Integer Info);
    // Keeps the window inside the dataset's buffers around the active record.
    virtual void CalcBoundaries();

private:
    friend class TDataSource;
    friend class TDataSet;
    void UpdateState();
    void SetActive(bool Value);
    void SetEditing(bool Value);

    TDataSource* FDataSource = nullptr;
    Integer FFirstRecord = 0; // dataset buffer index of this window's first record
    Integer FBufferCount = 1;
    bool FActive = false;
    bool FEditing = false;
    bool FReadOnly = false;
    bool FUpdating = false; // inside UpdateRecord
    bool FVisualControl = false;
    bool FDataSourceFixed = false;
};

// The link of a control that shows one field.
class TFieldDataLink : public TDataLink {
    STATION_CLASS(TFieldDataLink, TDataLink)

public:
    TFieldDataLink();

    TField* GetField() const { return FField; }
    const String& GetFieldName() const { return FFieldName; }
    void SetFieldName(const String& Value);
    // Names the control in "Field '%s' not found" and receives the focus.
    TComponent* GetControl() const { return FControl; }
    void SetControl(TComponent* Value) { FControl = Value; }
    // Not ReadOnly, with a field that can be modified.
    bool GetCanModify() const;
    bool GetEditing() const { return FEditing; }
    // Edit when CanModify; answers this link's Editing.
    bool Edit();
    void Modified() { FModified = true; }
    bool GetModified() const { return FModified; }
    // RecordChanged(nil): the control reads the value again.
    void Reset() { RecordChanged(nullptr); }

    TNotifyEvent OnDataChange;
    TNotifyEvent OnEditingChange;
    TNotifyEvent OnUpdateData;
    TNotifyEvent OnActiveChange;

protected:
    void ActiveChanged() override;
    void EditingChanged() override;
    void FocusControl(TField** Field) override;
    void LayoutChanged() override { UpdateField(); }
    void RecordChanged(TField* Field) override;
    void UpdateData() override;

private:
    void UpdateField();
    void SetField(TField* Value);
    void SetEditing(bool Value);

    TField* FField = nullptr;
    String FFieldName;
    TComponent* FControl = nullptr;
    bool FEditing = false;
    bool FModified = false;
};

// The link of a detail dataset to its master: the fields named by
// FieldNames, OnMasterChange when the master's record or data changes and
// OnMasterDisable when it closes.
class TMasterDataLink : public TDataLink {
    STATION_CLASS(TMasterDataLink, TDataLink)

public:
    explicit TMasterDataLink(TDataSet* ADataSet);

    TDataSet* GetDetailDataSet() const { return FDetailDataSet; }
    const String& GetFieldNames() const { return FFieldNames; }
    void SetFieldNames(const String& Value);
    // The master's fields of FieldNames (empty while inactive).
    const std::vector<TField*>& GetFields() const { return FFields; }

    TNotifyEvent OnMasterChange;
    TNotifyEvent OnMasterDisable;

protected:
    void ActiveChanged() override;
    void CheckBrowseMode() override;
    void LayoutChanged() override { ActiveChanged(); }
    void RecordChanged(TField* Field) override;

private:
    TDataSet* FDetailDataSet;
    String FFieldNames;
    std::vector<TField*> FFields;
};

// The hook the controls layer installs so that TFieldDataLink can focus its
// control: answers whether the control took the focus.
using TFocusControlProc = bool (*)(TComponent* Control);
void SetDBFocusControlProc(TFocusControlProc Proc);
