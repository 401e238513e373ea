#pragma once
// TButtonControl, TButton, TCustomCheckBox, TCheckBox, TRadioButton.
//
// TButtonControl's DefaultHandler is the button window's procedure, shared
// by the three kinds (the BS_ type of CreateParams picks one): it paints,
// tracks the press (mouse: click on release inside; Space: click on
// release), answers BM_GETCHECK/BM_SETCHECK/BM_GETSTATE/BM_SETSTATE/
// BM_SETSTYLE/BM_CLICK and tells the parent BN_CLICKED by WM_COMMAND, which
// comes back to the control as CN_COMMAND. The window never changes its own
// check mark: the controls decide (a check box toggles, a radio button
// checks itself and clears its siblings) and set it with BM_SETCHECK.
//
// A radio button given the focus by the keyboard (arrows, accelerator)
// while unchecked tells BN_CLICKED and so becomes checked; the arrows move
// to the previous or next radio button of the same parent.

#include "platform/classes/ClassesTypes.h"
#include "platform/controls/WinControl.h"
#include "platform/rtl/System.h"

// ---- Button styles, messages and notifications -----------------------------------------
inline constexpr DWORD BS_PUSHBUTTON = 0x0000;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
inline constexpr DWORD BS_CHECKBOX = 0x0002;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
inline constexpr DWORD BS_RADIOBUTTON = 0x0004;
inline constexpr DWORD BS_3STATE = 0x0005;
inline constexpr DWORD BS_AUTO3STATE = 0x0006;
inline constexpr DWORD BS_GROUPBOX = 0x0007;
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x0009;
inline constexpr DWORD BS_OWNERDRAW = 0x000B;
inline constexpr DWORD BS_TYPEMASK = 0x000F;
inline constexpr DWORD BS_LEFTTEXT = 0x0020;
inline constexpr DWORD BS_MULTILINE = 0x2000;
inline constexpr DWORD BS_NOTIFY = 0x4000;
inline constexpr DWORD BS_FLAT = 0x8000;

inline constexpr Cardinal BM_GETCHECK = 0x00F0;
inline constexpr Cardinal BM_SETCHECK = 0x00F1;
inline constexpr Cardinal BM_GETSTATE = 0x00F2;
inline constexpr Cardinal BM_SETSTATE = 0x00F3;
inline constexpr Cardinal BM_SETSTYLE = 0x00F4;
inline constexpr Cardinal BM_CLICK = 0x00F5;

inline constexpr LRESULT BST_UNCHECKED = 0x0000;
inline constexpr LRESULT BST_CHECKED = 0x0001;
inline constexpr LRESULT BST_INDETERMINATE = 0x0002;
inline constexpr LRESULT BST_PUSHED = 0x0004;
inline constexpr LRESULT BST_FOCUS = 0x0008;

inline constexpr Word BN_CLICKED = 0;
inline constexpr Word BN_DOUBLECLICKED = 5;
inline constexpr Word BN_DBLCLK = BN_DOUBLECLICKED;
inline constexpr Word BN_SETFOCUS = 6;
inline constexpr Word BN_KILLFOCUS = 7;

STATION_ENUM(TCheckBoxState, cbUnchecked, cbChecked, cbGrayed)

// ---- TButtonControl ----------------------------------------------------------------------
class TButtonControl : public TWinControl {
    STATION_CLASS(TButtonControl, TWinControl)
    STATION_MESSAGES(TButtonControl)

public:
    explicit TButtonControl(TComponent* AOwner);
    ~TButtonControl() override;

    virtual bool GetChecked() const { return false; }
    virtual void SetChecked(bool /*Value*/) {}
    bool GetWordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);

    void DefaultHandler(TMessage& Message) override;
    void WndProc(TMessage& Message) override;

protected:
    // True while a mouse press gives the control the focus: the focus
    // change must not click.
    bool GetClicksDisabled() const { return FClicksDisabled; }
    void SetClicksDisabled(bool Value) { FClicksDisabled = Value; }
    void CreateParams(TCreateParams& Params) override;
    // The window takes its BS_ type and flags from CreateParams.
    void CreateWnd() override;
    // CM_CHANGED to the parent (a data link or a radio group listens).
    void Changed();
    // The window's WM_PAINT: face (or box) and caption on DC.
    virtual void PaintButton(HDC DC);
    // A push button's frame and face (pressed or not); answers the rect
    // inside the face for the content.
    TRect DrawPushFace(HDC DC);
    // Drawn pushed in (a press is held inside, or BM_SETSTATE).
    bool GetPressed() const { return FPressed; }

    void CMTextChanged(TMessage& Message);
    void CMEnabledChanged(TMessage& Message);

private:
    // The button window (ButtonControls.cpp).
    void ButtonNotify(Word Code);
    void ButtonSetPressed(bool Value);
    void ButtonRelease(bool Click);
    bool ButtonWindowProc(TMessage& Message);
    void ButtonMoveAmongRadios(bool Forward);
    void PaintPushButton(HDC DC);
    void PaintCheckOrRadio(HDC DC);

    DWORD FButtonStyle = BS_PUSHBUTTON; // the window's BS_ flags
    LRESULT FCheck = BST_UNCHECKED;     // BST_UNCHECKED / CHECKED / INDETERMINATE
    bool FPressed = false;              // drawn pushed in
    bool FMouseTracking = false;        // a left press is held (capture)
    bool FSpaceDown = false;            // Space is held
    bool FMouseFocusing = false;        // the focus comes from a press
    bool FClicksDisabled = false;
    bool FWordWrap = false;
};

// ---- TButton -----------------------------------------------------------------------------
class TButton : public TButtonControl {
    STATION_CLASS(TButton, TButtonControl)
    STATION_MESSAGES(TButton)

public:
    explicit TButton(TComponent* AOwner);
    static void Publish(TPublisher<TButton>& p);

    bool GetCancel() const { return FCancel; }
    void SetCancel(bool Value) { FCancel = Value; }
    bool GetDefault() const { return FDefault; }
    void SetDefault(bool Value);
    Integer GetModalResult() const { return FModalResult; }
    void SetModalResult(Integer Value) { FModalResult = Value; }
    // Enter clicks it: it is focused, or it is the Default button and no
    // other button is focused.
    bool GetActive() const { return FActive; }

    // Sets the parent form's ModalResult, then OnClick.
    void Click() override;

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void SetButtonStyle(bool ADefault);

    void CMDialogKey(TCMDialogKey& Message);
    void CMDialogChar(TCMDialogChar& Message);
    void CMFocusChanged(TCMFocusChanged& Message);
    void CNCommand(TWMCommand& Message);

private:
    Integer FModalResult = 0; // a TModalResult (mr*)
    bool FDefault = false;
    bool FCancel = false;
    bool FActive = false;
};

// ---- TCustomCheckBox, TCheckBox -------------------------------------------------------------
class TCustomCheckBox : public TButtonControl {
    STATION_CLASS(TCustomCheckBox, TButtonControl)
    STATION_MESSAGES(TCustomCheckBox)

public:
    explicit TCustomCheckBox(TComponent* AOwner);
    static void Publish(TPublisher<TCustomCheckBox>& p);

    // taRightJustify: the caption right of the box; taLeftJustify: left.
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    bool GetAllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
    TCheckBoxState GetState() const { return FState; }
    // A change runs Click (OnClick), whoever makes it.
    void SetState(TCheckBoxState Value);
    bool GetChecked() const override { return FState == cbChecked; }
    void SetChecked(bool Value) override { SetState(Value ? cbChecked : cbUnchecked); }

    void Click() override;

protected:
    // Unchecked -> checked (-> grayed with AllowGrayed) -> unchecked.
    virtual void Toggle();
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;

    void CMDialogChar(TCMDialogChar& Message);
    void CNCommand(TWMCommand& Message);

private:
    TAlignment FAlignment = taRightJustify;
    TCheckBoxState FState = cbUnchecked;
    bool FAllowGrayed = false;
};

class TCheckBox : public TCustomCheckBox {
    STATION_CLASS(TCheckBox, TCustomCheckBox)

public:
    using TCustomCheckBox::TCustomCheckBox;
};

// ---- TRadioButton ---------------------------------------------------------------------------
class TRadioButton : public TButtonControl {
    STATION_CLASS(TRadioButton, TButtonControl)
    STATION_MESSAGES(TRadioButton)

public:
    explicit TRadioButton(TComponent* AOwner);
    static void Publish(TPublisher<TRadioButton>& p);

    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    bool GetChecked() const override { return FChecked; }
    // Checking an unchecked button clears the other radio buttons of the
    // same parent and runs Click once; checking a checked one does nothing.
    void SetChecked(bool Value) override;

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;

    void CMDialogChar(TCMDialogChar& Message);
    void CNCommand(TWMCommand& Message);

private:
    void TurnSiblingsOff();

    TAlignment FAlignment = taRightJustify;
    bool FChecked = false;
};
