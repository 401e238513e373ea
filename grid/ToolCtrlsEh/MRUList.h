#pragma once
// The texts an edit control remembers (TMRUListEh, streamed with its owner)
// and the drop-down that offers them (TMRUListboxEh: a popup list whose own
// scroll bar shares the right edge with the size grip).

#include "grid/ToolCtrlsEh/DropDowns.h"
#include "platform/controls/StdCtrls.h"
#include "platform/rtl/StringList.h"

#include <memory>

using TFilterMRUItemEventEh = TDelegate<void(TObject* Sender, bool& Accept)>;
using TSetDropDownEventEh = TDelegate<void(TObject* Sender)>;
using TSetCloseUpEventEh = TDelegate<void(TObject* Sender, bool Accept)>;

class TMRUListEh : public TPersistent {
    STATION_CLASS(TMRUListEh, TPersistent)

public:
    explicit TMRUListEh(TPersistent* AOwner);
    ~TMRUListEh() override;
    static void Publish(TPublisher<TMRUListEh>& p);

    void Assign(TPersistent* Source) override;
    TPersistent* GetOwner() const override { return FOwner; }

    virtual void CloseUp(bool Accept);
    virtual void DropDown();
    // Moves a text already there to the end, else appends it; blank texts
    // are ignored.
    void Add(const String& S);
    // The texts starting with Prefix, in order; false when a waiting key
    // press stopped the filtering (Strings then holds those found so far).
    bool FilterItemsTo(TStrings* FilteredItems, const String& MaskText);

    bool GetActive() const { return FActive; }
    void SetActive(bool Value);
    bool GetAutoAdd() const { return FAutoAdd; }
    void SetAutoAdd(bool Value) { FAutoAdd = Value; }
    bool GetCaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool Value) { FCaseSensitive = Value; }
    TStrings* GetItems() const { return FItems.get(); }
    void SetItems(TStrings* Value);
    Integer GetLimit() const { return FLimit; }
    void SetLimit(Integer Value);
    Integer GetRows() const { return FRows; }
    void SetRows(Integer Value) { FRows = Value; }
    Integer GetWidth() const { return FWidth; }
    void SetWidth(Integer Value) { FWidth = Value; }
    bool GetCancelIfKeyInQueue() const { return FCancelIfKeyInQueue; }
    void SetCancelIfKeyInQueue(bool Value) { FCancelIfKeyInQueue = Value; }
    bool GetDroppedDown() const { return FDroppedDown; }
    void SetDroppedDown(bool Value) { FDroppedDown = Value; }

    TNotifyEvent OnActiveChanged;
    TFilterMRUItemEventEh OnFilterItem;
    TSetCloseUpEventEh OnSetCloseUp;
    TSetDropDownEventEh OnSetDropDown;

protected:
    // Items streams as "Items.Strings".
    void DefineProperties(TFiler* Filer) override;
    void UpdateLimit();

private:
    bool FActive = false;
    bool FAutoAdd = true;
    bool FCaseSensitive = false;
    std::unique_ptr<TStringList> FItems; // oldest first
    Integer FLimit = 100;
    TPersistent* FOwner; // borrowed
    Integer FRows = 7;
    Integer FWidth = 0;
    bool FCancelIfKeyInQueue = true;
    bool FDroppedDown = false;
};

class TMRUListboxEh : public TPopupListboxEh {
    STATION_CLASS(TMRUListboxEh, TPopupListboxEh)
    STATION_MESSAGES(TMRUListboxEh)

public:
    explicit TMRUListboxEh(TComponent* AOwner);
    TScrollBar* GetScrollBar() const { return FScrollBar; }
    void UpdateScrollBar();
    void UpdateScrollBarPos();

protected:
    void CreateParams(TCreateParams& Params) override;
    void ScrollBarWindowProc(TMessage& Message);
    void ScrollBarScrolled(TObject* Sender, TScrollCode ScrollCode, Integer& ScrollPos);

    void WMSize(TMessage& Message);
    void CMChanged(TMessage& Message);
    void CMMouseWheel(TMessage& Message);
    void CMSetSizeGripChangePosition(TMessage& Message);

private:
    // Places the bar at the right edge beside the grip.
    void PlaceScrollBar();

    TScrollBar* FScrollBar; // owned as a component
    TWndMethod FScrollBarWindowProc;
    bool FScrollBarLockMove = false;
};
