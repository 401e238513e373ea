#pragma once
// Edit buttons: the persistent settings of an edit control's button
// (TEditButtonEh, streamed with the control), the painted control that shows
// it (TEditButtonControlEh), the collection of additional buttons, the action
// link, and the mouse routines used when a press opens a drop-down.

#include "grid/ToolCtrlsEh/DrawToolkit.h"
#include "platform/classes/Collection.h"
#include "platform/controls/ActnList.h"
#include "platform/controls/Buttons.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Menus.h"
#include "platform/controls/Shortcuts.h"
#include "platform/controls/Timer.h"

#include <memory>
#include <vector>

STATION_ENUM(TEditButtonStyleEh, ebsDropDownEh, ebsEllipsisEh, ebsGlyphEh, ebsUpDownEh, ebsPlusEh,
             ebsMinusEh)

using TButtonClickEventEh = TDelegate<void(TObject* Sender, bool& Handled)>;
using TButtonDownEventEh =
    TDelegate<void(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled)>;

// ---- TEditButtonControlEh ----------------------------------------------------------------
// A button without a window, painted by PaintButtonControlEh (glyph buttons
// by the speed button). Pressing fires OnDown; an up/down button repeats
// after 400 ms and then every 100 ms until the mouse goes up.
class TEditButtonControlEh : public TSpeedButton {
    STATION_CLASS(TEditButtonControlEh, TSpeedButton)

public:
    explicit TEditButtonControlEh(TComponent* AOwner);
    ~TEditButtonControlEh() override;

    TButtonDownEventEh OnDown;

    bool GetActive() const { return FActive; }
    void SetActive(bool Value);
    bool GetAlwaysDown() const { return FAlwaysDown; }
    void SetAlwaysDown(bool Value);
    // 0 none, 1 the button or the upper half, 2 the lower half.
    Integer GetDownButtonNum() const { return FDownButtonNum; }
    TEditButtonStyleEh GetStyle() const { return FStyle; }
    void SetStyle(TEditButtonStyleEh Value);
    TButtonState GetState() const { return FState; }
    void SetState(TButtonState NewState, bool IsActive, Integer DownButtonNum);
    void SetWidthNoNotify(Integer AWidth);
    void EditButtonDown(bool TopButton, bool& AutoRepeat);
    void UpdateDownButtonNum(Integer X, Integer Y);
    void Click() override;
    // nil until the first press that repeats.
    TTimer* GetTimerIfAny() const { return FTimer; }

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void Paint() override;
    TTimer* GetTimer();
    void ResetTimer(Cardinal Interval);
    void TimerEvent(TObject* Sender);

private:
    bool FActive = false;
    bool FAlwaysDown = false;
    Integer FDownButtonNum = 0;
    bool FSuppressClick = false;
    TEditButtonStyleEh FStyle = ebsDropDownEh;
    TTimer* FTimer = nullptr; // owned as a component
};

// A stand-alone edit-button control (the calculator's buttons).
class TSpeedButtonEh : public TEditButtonControlEh {
    STATION_CLASS(TSpeedButtonEh, TEditButtonControlEh)

public:
    using TEditButtonControlEh::TEditButtonControlEh;
    static void Publish(TPublisher<TSpeedButtonEh>& p);
};

// The separator line before a button and the button; the owning edit
// control creates, owns and frees both. Element 0 is the main button.
struct TEditButtonControlLineRec {
    TShape* ButtonLine = nullptr;
    TEditButtonControlEh* EditButtonControl = nullptr;
};
using TEditButtonControlList = std::vector<TEditButtonControlLineRec>;

// ---- TEditButtonEh ---------------------------------------------------------------------------
class TEditButtonEh;

class TEditButtonActionLinkEh : public TActionLink {
    STATION_CLASS(TEditButtonActionLinkEh, TActionLink)

public:
    explicit TEditButtonActionLinkEh(TObject* AClient);
    bool IsEnabledLinked() override;
    bool IsHintLinked() override;
    bool IsShortCutLinked() override;
    bool IsVisibleLinked() override;
    void SetEnabled(bool Value) override;
    void SetHint(const String& Value) override;
    void SetShortCut(TShortCut Value) override;
    void SetVisible(bool Value) override;

protected:
    // EInvalidCast when the client is not a TEditButtonEh.
    void AssignClient(TObject* AClient) override;
    TEditButtonEh* FClient = nullptr;
};

class TEditButtonEh : public TCollectionItem {
    STATION_CLASS(TEditButtonEh, TCollectionItem)

public:
    // A stand-alone button of EditControl.
    explicit TEditButtonEh(TWinControl* EditControl);
    // An item of Collection.
    explicit TEditButtonEh(TCollection* Collection);
    ~TEditButtonEh() override;
    static void Publish(TPublisher<TEditButtonEh>& p);

    void Assign(TPersistent* Source) override;

    TBasicAction* GetAction() const;
    void SetAction(TBasicAction* Value);
    TPopupMenu* GetDropdownMenu() const { return FDropdownMenu; }
    void SetDropdownMenu(TPopupMenu* Value) { FDropdownMenu = Value; }
    TWinControl* GetEditControl() const { return FEditControl; }
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    TBitmap* GetGlyph() const { return FGlyph.get(); }
    void SetGlyph(TBitmap* Value);
    const String& GetHint() const { return FHint; }
    void SetHint(const String& Value);
    Integer GetNumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(Integer Value);
    TShortCut GetShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut Value) { FShortCut = Value; }
    TEditButtonStyleEh GetStyle() const { return FStyle; }
    void SetStyle(TEditButtonStyleEh Value);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    Integer GetWidth() const { return FWidth; }
    void SetWidth(Integer Value);

    TButtonClickEventEh OnClick;
    TButtonDownEventEh OnDown;
    TNotifyEvent OnChanged; // set by the owning control

    virtual TEditButtonControlEh* CreateEditButtonControl();
    virtual void Click(TObject* Sender, bool& Handled);
    virtual void InitiateAction();

    TEditButtonActionLinkEh* GetActionLink() const { return FActionLink.get(); }
    bool IsEnabledStored() const;
    bool IsHintStored() const;
    bool IsShortCutStored() const;
    bool IsVisibleStored() const;

protected:
    // The link class of SetAction.
    virtual std::unique_ptr<TEditButtonActionLinkEh> CreateActionLink();
    virtual void ActionChange(TObject* Sender, bool CheckDefaults);
    void DoActionChange(TObject* Sender);
    void Changed();

    std::unique_ptr<TEditButtonActionLinkEh> FActionLink;
    TPopupMenu* FDropdownMenu = nullptr; // borrowed
    TWinControl* FEditControl = nullptr; // borrowed; nil as a collection item
    bool FEnabled = true;
    std::unique_ptr<TBitmap> FGlyph;
    String FHint;
    Integer FNumGlyphs = 1;
    TShortCut FShortCut = 0;
    TEditButtonStyleEh FStyle = ebsDropDownEh;
    bool FVisible = false;
    Integer FWidth = 0;

private:
    void Init();
};
using TEditButtonEhClass = TClassRef<TEditButtonEh>;
using TEditButtonActionLinkEhClass = TClassRef<TEditButtonActionLinkEh>;

inline constexpr TShortCut ShortCutAltDownEh = 32808; // Alt+Down

class TDropDownEditButtonEh : public TEditButtonEh {
    STATION_CLASS(TDropDownEditButtonEh, TEditButtonEh)

public:
    explicit TDropDownEditButtonEh(TWinControl* EditControl);
    explicit TDropDownEditButtonEh(TCollection* Collection);
    static void Publish(TPublisher<TDropDownEditButtonEh>& p);
};

class TVisibleEditButtonEh : public TEditButtonEh {
    STATION_CLASS(TVisibleEditButtonEh, TEditButtonEh)

public:
    explicit TVisibleEditButtonEh(TWinControl* EditControl);
    explicit TVisibleEditButtonEh(TCollection* Collection);
    static void Publish(TPublisher<TVisibleEditButtonEh>& p);
};

// The additional buttons; the edit controls make it with items of
// TVisibleEditButtonEh.
class TEditButtonsEh : public TCollection {
    STATION_CLASS(TEditButtonsEh, TCollection)

public:
    TEditButtonsEh(TPersistent* Owner, TEditButtonEhClass EditButtonClass);
    TEditButtonEh* Add();
    TEditButtonEh* GetEditButton(Integer Index) const;
    void SetEditButton(Integer Index, TEditButtonEh* Value);
    TPersistent* GetOwner() const override { return FOwner; }

    TNotifyEvent OnChanged; // Sender: the changed item

protected:
    void Update(TCollectionItem* Item) override;

private:
    TPersistent* FOwner; // borrowed
};

// ---- Mouse routines ----------------------------------------------------------------------
bool IsDoubleClickMessage(TPoint OldPos, TPoint NewPos, LongInt Interval);
// Takes a queued left press on Control out of the queue (so that the press
// that closed its drop-down does not open it again); true when one went.
bool KillMouseUp(TControl* Control);
// The same for a press inside Area (Control's client coordinates).
bool KillMouseUp(TControl* Control, const TRect& Area);
