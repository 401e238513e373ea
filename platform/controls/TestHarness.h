#pragma once
// The harness the window tests of every layer run on (GoogleTest or not):
// a virtual clock, input through the same Qt events a user's input makes,
// message boxes answered by the test, modal loops that never wait, and
// pictures of controls.
//
//   TTestHarness harness;                   // one per test, on the stack
//   auto* form = new TMyForm(nullptr);
//   form->Show();
//   harness.Click(form->Button1, {5, 5});   // OnClick ran when this returns
//   harness.Advance(1000);                  // ten ticks of a 100 ms timer
//   harness.InModal([&](TCustomForm* dialog) { harness.Key(VK_ESCAPE); });
//   form->Button2->Click();                 // shows the dialog modally
//   EXPECT_EQ(harness.GetMessageBoxes().size(), 1u);
//
// Time. The harness installs a TVirtualClock: Now, Date, Time, GetTickCount
// and Sleep follow it, and nothing runs until the test moves it. Advance(ms)
// stops at every moment a timer (TTimer, SetTimer) or an After action is
// due and runs it, delivering posted messages first, in order. A Sleep
// inside a handler moves the clock without running anything, as a blocked
// program would; the ticks it skipped come as one afterwards.
//
// Modal loops (ShowModal, Application->Run) run on the virtual clock: the
// loop first runs the next script queued with InModal, if any, then keeps
// advancing the clock to the next due timer until the loop ends. A loop
// that nothing can end (no timer, no script) or that runs longer than the
// loop time limit raises ETestHarnessError instead of hanging the test.
//
// The shell's "open" (ShellExecute) is recorded and answered as done.
//
// Message boxes are answered at once: each is recorded (text, caption,
// flags, answer) and answered by the handler, the fixed answer, or the
// box's default button, in that order of preference. The same goes for the
// common dialogs (Cancel unless answered), MessageDlg/ShowMessage and
// InputQuery/InputBox (OK with the value unchanged unless answered);
// SetShowRealDialogs shows those three kinds instead, in a modal loop that
// an InModal script ends (its Form is nil; the dialog is Qt's active modal
// widget).
//
// Only one harness may exist at a time; the GUI application object must
// exist (the test main of station_test(... HARNESS) makes it).

#include "platform/controls/ControlTypes.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/MsgBox.h"
#include "platform/controls/ShellAPI.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Exceptions.h"

#include <functional>
#include <memory>
#include <vector>

class TControl;
class TCustomForm;
class TWinControl;

STATION_DECLARE_EXCEPTION(ETestHarnessError, Exception);

// A message box as the program asked for it, and what the test answered.
struct TMessageBoxCall : TMessageBoxRequest {
    Integer Answer = 0;
    UInt64 Tick = 0; // GetTickCount64 when it was shown
};

// A common dialog's Execute and what the test answered (false also when
// it was shown for real).
struct TDialogCall {
    String ClassName; // "TSaveDialog" ...
    String Title;     // of a file dialog
    bool Answer = false;
    UInt64 Tick = 0;
};

// A MessageDlg (ShowMessage ...) and its answer (mrNone: shown for real).
struct TMessageDlgCall : TMessageDlgRequest {
    TModalResult Answer = mrNone;
    UInt64 Tick = 0;
};

// An InputQuery (InputBox) and its answer.
struct TInputQueryCall : TInputQueryRequest {
    bool Ok = false;
    String Answer; // the value entered when Ok
    UInt64 Tick = 0;
};

class TTestHarness {
public:
    // The virtual clock starts at Start (2024-01-01 00:00 by default).
    explicit TTestHarness(TDateTime Start = 45292.0);
    ~TTestHarness();
    TTestHarness(const TTestHarness&) = delete;
    TTestHarness& operator=(const TTestHarness&) = delete;

    // ---- Time ---------------------------------------------------------------------
    TVirtualClock& GetClock();
    // Moves the clock forward, running every timer, action and posted
    // message as it falls due.
    void Advance(UInt64 Milliseconds);
    // Runs what is waiting now (posted messages, input, due timers) without
    // moving the clock.
    void ProcessMessages();
    // Runs Action once, Milliseconds from now, inside whatever loop pumps
    // then (a modal loop included). An exception from it is the
    // application's to handle.
    void After(UInt64 Milliseconds, std::function<void()> Action);

    // ---- Modal loops ----------------------------------------------------------------
    // The next modal loop that starts runs Script first (Form: the modal
    // form, nil for Application->Run). Scripts are used in the order queued.
    void InModal(std::function<void(TCustomForm* Form)> Script);
    std::size_t GetPendingModalScripts() const;
    // Virtual time a loop may run before it counts as hung (10 minutes).
    void SetLoopTimeLimit(UInt64 Milliseconds);

    // ---- Message boxes -------------------------------------------------------------------
    // The answer of every box from now on; 0 answers the default button.
    void SetMessageBoxAnswer(Integer Answer);
    // Decides the answer (may itself drive the program, e.g. Advance, as
    // the user would while the box is open); an empty one falls back to the
    // fixed answer.
    void SetMessageBoxHandler(std::function<Integer(const TMessageBoxRequest& Box)> Handler);
    const std::vector<TMessageBoxCall>& GetMessageBoxes() const;
    void ClearMessageBoxes();

    // ---- Common dialogs, message dialogs, input queries -----------------------------------
    // Common dialogs: the handler sets the dialog's properties as the user
    // would (FileName, Color, Font, Copies ...) and answers true for OK; the
    // dialog takes them over as from its window (DefaultExt, the printer).
    // Without a handler the fixed answer (false: Cancel) applies.
    void SetDialogAnswer(bool Ok);
    void SetDialogHandler(std::function<bool(TCommonDialog* Dialog)> Handler);
    const std::vector<TDialogCall>& GetDialogs() const;
    // Message dialogs: handler, else the fixed answer, else the message
    // boxes' fixed answer when the dialog has that button, else the
    // default button (mrNone from the handler passes on).
    void SetMessageDlgAnswer(TModalResult Answer);
    void SetMessageDlgHandler(std::function<TModalResult(const TMessageDlgRequest& Dlg)> Handler);
    const std::vector<TMessageDlgCall>& GetMessageDlgs() const;
    // Input queries: the handler answers OK (true) or Cancel and sets Value
    // (the request's to start with); else the fixed answer; else OK with
    // the value unchanged.
    void SetInputQueryAnswer(bool Ok, const String& Value);
    void SetInputQueryHandler(
        std::function<bool(const TInputQueryRequest& Query, String& Value)> Handler);
    const std::vector<TInputQueryCall>& GetInputQueries() const;
    // Forgets the dialogs, message dialogs and input queries recorded.
    void ClearDialogs();
    // Shows the real Qt dialogs of those three kinds (for tests of the
    // dialogs themselves); they are still recorded.
    void SetShowRealDialogs(bool Value);

    // ---- The shell's "open" ------------------------------------------------------------------
    // Every file or address the program asked the shell to open, in order;
    // nothing is launched while the harness is active.
    const std::vector<TShellOpenRequest>& GetShellOpens() const;

    // ---- Mouse (client coordinates of the control) -----------------------------------------
    // Each action delivers its events and handles what they caused before
    // returning. A graphic control's events go through its parent's window.
    void MouseMove(TControl* Control, TPoint Pos, TShiftState Shift = {});
    void MouseDown(TControl* Control, TPoint Pos, TMouseButton Button = mbLeft,
                   TShiftState Shift = {});
    void MouseUp(TControl* Control, TPoint Pos, TMouseButton Button = mbLeft,
                 TShiftState Shift = {});
    // Move, press, release. As for a user, a second click at the same spot
    // within the double-click time (virtual) is a double click: Advance
    // between clicks that must stay apart.
    void Click(TControl* Control, TPoint Pos, TMouseButton Button = mbLeft, TShiftState Shift = {});
    void DoubleClick(TControl* Control, TPoint Pos, TMouseButton Button = mbLeft,
                     TShiftState Shift = {});
    // Press at From, move in Steps equal steps to To (screen coordinates
    // follow the control's), release there.
    void Drag(TControl* Control, TPoint From, TPoint To, TMouseButton Button = mbLeft,
              TShiftState Shift = {}, Integer Steps = 4);
    // One notch is 120 (WHEEL_DELTA); positive turns away from the user.
    void Wheel(TControl* Control, TPoint Pos, Integer Delta, TShiftState Shift = {});

    // ---- Keyboard (to the window that has the focus, as typed keys go) ----------------------
    // Key: a virtual-key code (VK_RETURN, 'A', '7' ...). Shift adds the
    // modifier keys' state. A key down with a character (letters, digits,
    // space, Enter, Tab, Escape, Backspace) also produces WM_CHAR.
    void KeyDown(Word Key, TShiftState Shift = {});
    void KeyUp(Word Key, TShiftState Shift = {});
    // Down and up, then the modifier keys of Shift are let go (a key-up of
    // each), as a user does: GetKeyState no longer reports them held.
    void Key(Word Key, TShiftState Shift = {});
    // Text that no key types (any Unicode), as an input method commits it.
    void SendChar(const String& Character);
    // Each character of Text (UTF-8) as typed: ASCII by its key on a US
    // keyboard (Shift where needed and let go after), anything else as
    // SendChar.
    void Type(const String& Text);
    // The control that has the focus, or nil.
    TWinControl* Focused() const;

    // ---- Pictures ----------------------------------------------------------------------------
    // The control as it is on the screen now (painted first), client area
    // and non-client frame of the control's own window.
    std::unique_ptr<TBitmap> Capture(TControl* Control);
    // The same as a PNG file.
    void SaveCapture(TControl* Control, const String& FileName);

    // The harness's own state (TestHarness_p.h).
    struct TState;

private:
    std::unique_ptr<TState> FState;
};
