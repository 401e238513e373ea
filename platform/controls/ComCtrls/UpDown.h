#pragma once
// TUpDown.
//
// A pair of arrow buttons that moves Position by Increment between Min and
// Max (round the ends with Wrap). With an Associate the buddy control sits
// to the left of the buttons (they take their width from it), shows the
// position as text (with thousands separators when Thousands), and hands
// the up and down arrow keys to the buttons when ArrowKeys. A press on a
// button runs OnChanging (which may refuse), moves, then OnClick; held
// down, it repeats after 400 ms every 100 ms on the installed clock.

#include "platform/controls/Controls.h"
#include "platform/rtl/System.h"

#include <memory>

STATION_ENUM(TUDAlignButton, udLeft, udRight);
STATION_ENUM(TUDOrientation, udHorizontal, udVertical);
STATION_ENUM(TUDBtnType, btNext, btPrev);

using TUDClickEvent = TDelegate<void(TObject* Sender, TUDBtnType Button)>;
using TUDChangingEvent = TDelegate<void(TObject* Sender, bool& AllowChange)>;

class TUpDown : public TWinControl {
    STATION_CLASS(TUpDown, TWinControl)
    STATION_MESSAGES(TUpDown)

public:
    explicit TUpDown(TComponent* AOwner);
    ~TUpDown() override;
    static void Publish(TPublisher<TUpDown>& p);

    TWinControl* GetAssociate() const { return FAssociate; }
    void SetAssociate(TWinControl* Value);
    TUDAlignButton GetAlignButton() const { return FAlignButton; }
    void SetAlignButton(TUDAlignButton Value);
    SmallInt GetMin() const { return FMin; }
    void SetMin(SmallInt Value);
    SmallInt GetMax() const { return FMax; }
    void SetMax(SmallInt Value);
    // Reads the buddy's text first (as the buttons do) when there is one.
    SmallInt GetPosition();
    void SetPosition(SmallInt Value);
    Integer GetIncrement() const { return FIncrement; }
    void SetIncrement(Integer Value) { FIncrement = Value; }
    bool GetWrap() const { return FWrap; }
    void SetWrap(bool Value) { FWrap = Value; }
    TUDOrientation GetOrientation() const { return FOrientation; }
    void SetOrientation(TUDOrientation Value);
    bool GetArrowKeys() const { return FArrowKeys; }
    void SetArrowKeys(bool Value);
    bool GetThousands() const { return FThousands; }
    void SetThousands(bool Value);

    // One step as a press on the button does (OnChanging, move, OnClick).
    void Step(TUDBtnType Button);

    TUDClickEvent OnClick;
    TUDChangingEvent OnChanging;

protected:
    virtual bool CanChange();
    virtual void Click(TUDBtnType Button);
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void PaintWindow(HDC DC) override;
    void Loaded() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void KeyDown(Word& Key, TShiftState Shift) override;

    void WMTimer(TMessage& Message);
    void WMSize(TWMSize& Message);
    void WMGetDlgCode(TMessage& Message);
    void CMEnabledChanged(TMessage& Message);

private:
    struct TBuddyHook;
    void UndoHook();
    void PlaceBeside();
    void UpdateBuddyText();
    void ReadBuddyText();
    TUDBtnType ButtonAt(Integer X, Integer Y);

    TWinControl* FAssociate = nullptr; // free-notified
    std::unique_ptr<TBuddyHook> FHook;
    SmallInt FMin = 0;
    SmallInt FMax = 100;
    SmallInt FPosition = 0;
    Integer FIncrement = 1;
    TUDAlignButton FAlignButton = udRight;
    TUDOrientation FOrientation = udVertical;
    bool FWrap = false;
    bool FArrowKeys = true;
    bool FThousands = true;
    bool FPressed = false;       // a button is held
    TUDBtnType FPressedButton = btNext;
};

// The text the buddy shows for Value.
String UpDownText(Integer Value, bool Thousands);
