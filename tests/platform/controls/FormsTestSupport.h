#pragma once
// Forms and a custom control for the tests of forms, modal loops, timers,
// the application and the harness. The forms are read from the form
// descriptions beside this file (compiled in as resources).

#include "platform/controls/Controls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Timer.h"

#include <vector>

// A windowed control that paints its position as a red bar, takes the
// focus when clicked, moves with the arrow keys and its horizontal scroll
// bar, and keeps the mouse while a button is held.
class TProbeView : public TCustomControl {
    STATION_CLASS(TProbeView, TCustomControl)
    STATION_MESSAGES(TProbeView)

public:
    explicit TProbeView(TComponent* AOwner);
    static void Publish(TPublisher<TProbeView>& p);

    Integer GetPosition() const { return FPosition; }
    // 0 .. 100; the scroll bar follows.
    void SetPosition(Integer Value);

    // What arrived, for the tests.
    std::vector<Word> KeysDown;
    std::vector<TPoint> Moves;        // client points of mouse moves while a button was held
    std::vector<Integer> ScrollCodes; // SB_ codes of WM_HSCROLL
    Integer Paints = 0;

    // The red bar's right edge for a position, in client pixels.
    static Integer BarRight(Integer Position) { return 2 * Position + 1; }

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void Paint() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void WMGetDlgCode(TWMGetDlgCode& Message);
    void WMHScroll(TWMHScroll& Message);

private:
    void UpdateScrollBar();

    Integer FPosition = 0;
};

// A dialog with a probe view; Enter ends it with mrOk, Escape with mrCancel
// (the form previews the keys).
class TProbeDialog : public TForm {
    STATION_CLASS(TProbeDialog, TForm)

public:
    explicit TProbeDialog(TComponent* AOwner);
    static void Publish(TPublisher<TProbeDialog>& p);

    TProbeView* Probe = nullptr;
    std::vector<String>
        Events; // "create", "show", "activate", "closequery", "close", "hide", "deactivate"
    bool AllowClose = true;
    bool FailClose = false; // OnClose raises

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormActivate(TObject* Sender);
    void FormDeactivate(TObject* Sender);
    void FormHide(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
};

// The form the dialog is shown from: a timer that counts its ticks, and F2
// shows the dialog modally.
class TModalHostForm : public TForm {
    STATION_CLASS(TModalHostForm, TForm)

public:
    explicit TModalHostForm(TComponent* AOwner);
    static void Publish(TPublisher<TModalHostForm>& p);

    TTimer* Ticker = nullptr;
    TProbeDialog* Dialog = nullptr; // made on first F2, owned by the host
    Integer Ticks = 0;
    std::vector<TModalResult> Results;

    void TickerTimer(TObject* Sender);
    void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
};

// A form whose description was made with a larger font: its text height
// (20) differs from today's, so the form scales what it places.
class TScaledForm : public TForm {
    STATION_CLASS(TScaledForm, TForm)

public:
    explicit TScaledForm(TComponent* AOwner);
    static void Publish(TPublisher<TScaledForm>& p);

    TProbeView* Probe = nullptr;
};

// The same description with Scaled = False.
class TUnscaledForm : public TForm {
    STATION_CLASS(TUnscaledForm, TForm)

public:
    explicit TUnscaledForm(TComponent* AOwner);
    static void Publish(TPublisher<TUnscaledForm>& p);

    TProbeView* Probe = nullptr;
};

// A form class without a description.
class TMissingForm : public TForm {
    STATION_CLASS(TMissingForm, TForm)

public:
    explicit TMissingForm(TComponent* AOwner);
};
