#pragma once
// A bar of nine flat buttons (first, prior, next, last, insert, delete,
// edit, post, cancel) that steps through something connected to a chart
// panel. Descendants decide what a button does and which are enabled; the
// base lays them out evenly, gives them glyphs and hints, moves a keyboard
// focus mark between them, repeats a held button and reports each click.
// Only the first four show by default.

#include "chart/TeeProcs/Panel.h"
#include "platform/controls/Buttons.h"
#include "platform/controls/Timer.h"
#include "platform/rtl/StringList.h"

#include <array>
#include <memory>

STATION_ENUM(TTeeNavigateBtn, nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit,
             nbPost, nbCancel)
STATION_ENUM(TTeeNavGlyph, ngEnabled, ngDisabled)
using TTeeButtonSet = TSet<TTeeNavigateBtn>;
using TNotifyButtonClickedEvent = TDelegate<void(TTeeNavigateBtn Index)>;

class TCustomTeeNavigator;

class TTeeNavButton : public TSpeedButton {
    STATION_CLASS(TTeeNavButton, TSpeedButton)

public:
    using TSpeedButton::TSpeedButton;
    TTeeNavigateBtn GetButtonKind() const { return FButtonKind; }
    void SetButtonKind(TTeeNavigateBtn Value) { FButtonKind = Value; }
    TTimer* GetAutoRepeatTimer() const { return FRepeatTimer; }

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

private:
    void TimerExpired(TObject* Sender);

    TTeeNavigateBtn FButtonKind = nbFirst;
    TTimer* FRepeatTimer = nullptr; // owned by the button
};

class TCustomTeeNavigator : public TCustomPanelNoCaption, public ITeeEventListener {
    STATION_CLASS(TCustomTeeNavigator, TCustomPanelNoCaption)
    STATION_MESSAGES(TCustomTeeNavigator)

public:
    explicit TCustomTeeNavigator(TComponent* AOwner);
    ~TCustomTeeNavigator() override;

    HRESULT QueryInterface(const TGUID& iid, void** obj) override
    {
        return TCustomPanelNoCaption::QueryInterface(iid, obj);
    }
    Integer _AddRef() override { return -1; }
    Integer _Release() override { return -1; }

    // Descendants say what the panel's events mean; nothing here.
    void TeeEvent(TTeeEvent* Event) override { DoTeeEvent(Event); }
    virtual void DoTeeEvent(TTeeEvent* /*Event*/) {}
    virtual void SetPanel(TCustomTeePanel* Value);
    TCustomTeePanel* GetPanel() const { return FPanel; }
    // Descendants set each button's Enabled; nothing here.
    virtual void EnableButtons() {}
    virtual Integer PageCount() { return 1; }
    virtual void Print() {}

    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
    // Lays the visible buttons out across Width (raised to fit) and Height.
    void SetSize(Integer& W, Integer& H);
    void CheckSize();

    TTeeNavButton* GetButton(TTeeNavigateBtn Index) const
    {
        return FButtons[static_cast<std::size_t>(Index)];
    }
    Integer GetButtonWidth() const { return FButtonWidth; }
    TTeeNavigateBtn GetFocusedButton() const { return FFocusedButton; }
    TStringList* GetCustomHints() const { return FCustomHints.get(); }
    void SetCustomHints(TStrings* Value);
    TStringList* GetDefaultHints();
    Integer GetMinButtonWidth() const { return FMinButtonWidth; }
    Integer GetMinButtonHeight() const { return FMinButtonHeight; }

    TNotifyButtonClickedEvent OnButtonClicked;

protected:
    virtual void InitButtons();
    void InitHints();
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    virtual void BtnClick(TTeeNavigateBtn Index);

    void WMSize(TWMSize& Message);
    void WMSetFocus(TWMSetFocus& Message);
    void WMKillFocus(TWMKillFocus& Message);
    void WMGetDlgCode(TWMGetDlgCode& Message);
    void CMEnabledChanged(TMessage& Message);

private:
    friend class TTeeNavButton;
    void ClickHandler(TObject* Sender);
    void BtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X,
                      Integer Y);
    void HintsChanged(TObject* Sender);

    std::unique_ptr<TStringList> FCustomHints;
    std::unique_ptr<TStringList> FDefaultHints;
    Integer FButtonWidth = 0;
    Integer FMinButtonWidth = 20;
    Integer FMinButtonHeight = 18;
    TTeeNavigateBtn FFocusedButton = nbFirst;
    TCustomTeePanel* FPanel = nullptr; // borrowed, with a free notification
    std::array<TTeeNavButton*, 9> FButtons{};
};
