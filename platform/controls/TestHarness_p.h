#pragma once
// The state of a TTestHarness, shared by its time/loop half
// (TestHarness.cpp) and its input/picture half (TestHarnessInput.cpp).

#include "platform/controls/Application_p.h"
#include "platform/controls/TestHarness.h"

#include <deque>
#include <optional>
#include <utility>

struct TTestHarness::TState final : TClockListener, TMessageLoopDriver {
    explicit TState(TDateTime Start);

    // ---- TClockListener: the clock stops where a timer is due --------------------
    std::optional<UInt64> NextDue() const override;
    void ClockAdvanced() override;

    // ---- TMessageLoopDriver: loops on virtual time ----------------------------------
    void ProcessMessages() override;
    void RunLoop(TCustomForm* ModalForm, const std::function<bool()>& Done,
                 const std::function<bool()>& Idle) override;

    UInt64 Now() const { return Clock.GetTickCount64(); }
    // Moves the clock, pumping at every stop.
    void AdvanceBy(UInt64 Milliseconds);
    // Runs what is due at the present moment.
    void PumpNow();
    // Delivers waiting Qt events and posted messages, then due timers, one
    // at a time, until nothing is left or the innermost loop is done.
    void Pump();
    // Qt's queued events (input, posted messages, deferred deletes); true
    // when there were any.
    bool DeliverQueued();
    bool StopRequested() const { return StopWhen && (*StopWhen)(); }
    Integer AnswerMessageBox(const TMessageBoxRequest& Box);
    TCommonDialogAnswer AnswerDialog(TCommonDialog* Dialog);
    TModalResult AnswerMessageDlg(const TMessageDlgRequest& Dlg);
    TInputQueryAnswer AnswerInputQuery(const TInputQueryRequest& Query, String& Value);
    // Runs the earliest After action that is due; false when none is.
    bool RunDueAction();

    // An action of After, due at a tick.
    struct TAction {
        UInt64 Due = 0;
        UInt64 Serial = 0;
        std::function<void()> Run;
    };

    TVirtualClock Clock;
    TClock* PreviousClock = nullptr;
    TMessageLoopDriver* PreviousDriver = nullptr;
    TMessageBoxHandler PreviousBoxHandler;

    bool CanPump = false;                            // a loop pumps (false while a handler runs)
    Integer LoopDepth = 0;                           // MessageDispatchDepth of that loop
    UInt64 Target = 0;                               // tick the running advance goes to
    const std::function<bool()>* StopWhen = nullptr; // the stepping loop's Done
    std::deque<std::function<void(TCustomForm*)>> Scripts;
    UInt64 LoopTimeLimit = 10 * 60 * 1000; // ms of virtual time
    std::vector<TAction> Actions;
    UInt64 NextActionSerial = 0;

    Integer BoxAnswer = 0; // 0: the default button
    std::function<Integer(const TMessageBoxRequest&)> BoxHandler;
    std::vector<TMessageBoxCall> Boxes;

    // Dialogs answered in place of the user.
    TCommonDialogHandler PreviousDialogHandler;
    TMessageDlgHandler PreviousMessageDlgHandler;
    TInputQueryHandler PreviousInputQueryHandler;
    bool ShowRealDialogs = false;
    bool DialogAnswer = false;
    std::function<bool(TCommonDialog*)> DialogHandler;
    std::vector<TDialogCall> Dialogs;
    TModalResult MessageDlgAnswer = mrNone;
    std::function<TModalResult(const TMessageDlgRequest&)> MessageDlgHandler;
    std::vector<TMessageDlgCall> MessageDlgs;
    std::optional<std::pair<bool, String>> InputQueryAnswer; // Ok, Value
    std::function<bool(const TInputQueryRequest&, String&)> InputQueryHandler;
    std::vector<TInputQueryCall> InputQueries;
    std::vector<TShellOpenRequest> ShellOpens;
    TShellOpenHandler PreviousShellOpenHandler;

    // Input: event time stamps run ahead of the clock by this much, so that
    // successive clicks are never taken for a double click.
    UInt64 StampOffset = 0;
    Word LastButtons = 0; // Qt::MouseButtons held
};

// Pumping allowed (Value true: Advance, a loop, a box left open) or not
// (false: the pump's own dispatching, injected input), for the length of a
// scope. The clock pumps only at the dispatch depth of the scope that
// allowed it, so that a Sleep inside a handler moves time without running
// anything. A NewLoop (a modal loop, a message box) is not ended by the
// end of the loop around it.
class THarnessPumpScope {
public:
    THarnessPumpScope(TTestHarness::TState& State, bool Value, bool NewLoop = false);
    ~THarnessPumpScope();
    THarnessPumpScope(const THarnessPumpScope&) = delete;
    THarnessPumpScope& operator=(const THarnessPumpScope&) = delete;

private:
    TTestHarness::TState& FState;
    bool FSavedCanPump;
    Integer FSavedDepth;
    const std::function<bool()>* FSavedStopWhen;
};
