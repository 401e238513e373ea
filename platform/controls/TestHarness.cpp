// The test harness: virtual time, loops on it, answered message boxes and
// dialogs.
// Input and pictures are in TestHarnessInput.cpp.

#include "platform/controls/TestHarness.h"

#include "platform/controls/Application.h"
#include "platform/controls/Forms.h"
#include "platform/controls/MessageLoop.h"
#include "platform/controls/TestHarness_p.h"
#include "platform/rtl/Format.h"

#include <QApplication>
#include <QEventLoop>

#include <algorithm>
#include <cstdio>

namespace {

// Set by the constructor and cleared by the destructor, so that a second harness can be refused
// while one is active.
TTestHarness*& ActiveHarness()
{
    static TTestHarness* harness = nullptr;
    return harness;
}

// Rounds of a pump before it gives up on a program that keeps itself busy
// (a handler that posts a message for itself every time).
constexpr int MaxPumpRounds = 100000;

[[noreturn]] void RaiseHarnessError(const String& Message)
{
    // Also on stderr: a loop's error may be caught and shown as a box.
    std::fprintf(stderr, "TTestHarness: %s\n", Message.c_str());
    throw ETestHarnessError(Message);
}

} // namespace

// ---- Pump scopes -------------------------------------------------------------------

THarnessPumpScope::THarnessPumpScope(TTestHarness::TState& State, bool Value, bool NewLoop)
    : FState(State), FSavedCanPump(State.CanPump), FSavedDepth(State.LoopDepth),
      FSavedStopWhen(State.StopWhen)
{
    // CanPump and LoopDepth together tell ClockAdvanced whether a move of the clock may run the
    // program. A scope that allows pumping ties it to the current dispatch depth; one that forbids
    // it needs no depth.
    FState.CanPump = Value;
    if (Value)
        FState.LoopDepth = MessageDispatchDepth();
    // A new loop starts without an end condition, so the one of an outer loop cannot stop it.
    if (NewLoop)
        FState.StopWhen = nullptr;
}

THarnessPumpScope::~THarnessPumpScope()
{
    // Restored in the destructor, so an exception that leaves a nested loop gives the outer loop
    // its own settings back.
    FState.CanPump = FSavedCanPump;
    FState.LoopDepth = FSavedDepth;
    FState.StopWhen = FSavedStopWhen;
}

// ---- TState: time and loops ------------------------------------------------------

TTestHarness::TState::TState(TDateTime Start) : Clock(Start) {}

// The earliest moment at which a timer or a planned action can run, empty when neither is waiting.
// RunLoop takes an empty result as a loop that cannot end.
std::optional<UInt64> TTestHarness::TState::NextDue() const
{
    std::optional<UInt64> due = NextTimerDue();
    for (const TAction& a : Actions)
        if (!due || a.Due < *due)
            due = a.Due;
    return due;
}

void TTestHarness::TState::ClockAdvanced()
{
    // A Sleep inside a handler moves the clock too: a blocked program runs
    // nothing until the handler returns.
    if (CanPump && MessageDispatchDepth() == LoopDepth)
        Pump();
}

// Time moves through the clock, which calls ClockAdvanced as its listener, and that pumps. Target
// is put back on both ways out because calls nest: an action that advances time must not leave its
// own target to the outer advance.
void TTestHarness::TState::AdvanceBy(UInt64 Milliseconds)
{
    THarnessPumpScope pumping(*this, true);
    const UInt64 savedTarget = Target;
    Target = Now() + Milliseconds;
    try {
        Clock.Advance(Milliseconds); // Advance(0) still tells the listeners once
    } catch (...) {
        Target = savedTarget;
        throw;
    }
    Target = savedTarget;
}

void TTestHarness::TState::PumpNow()
{
    AdvanceBy(0);
}

bool TTestHarness::TState::DeliverQueued()
{
    bool any = DispatchPostedMessages() > 0;
    QEventLoop loop;
    // The call stands left of the || so that it runs even when a message was already dispatched.
    // Pump orders its steps the same way.
    any = loop.processEvents(QEventLoop::AllEvents) || any;
    // Objects given to deleteLater can stay queued after processEvents, so they are freed here
    // explicitly. They do not count as work done.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return any;
}

// Runs at most one action, so that Pump can check the loop's end between two of them. The earliest
// Due wins, then the lower Serial: at time 30, with serial 0 due at 20 and serials 1 and 2 due at
// 10, the order is 1, 2, 0.
bool TTestHarness::TState::RunDueAction()
{
    const UInt64 now = Now();
    auto due = Actions.end();
    for (auto it = Actions.begin(); it != Actions.end(); ++it)
        if (it->Due <= now && (due == Actions.end() || it->Due < due->Due ||
                               (it->Due == due->Due && it->Serial < due->Serial)))
            due = it;
    if (due == Actions.end())
        return false;
    // Moved out and erased before it runs, because the action may plan others with After or pump
    // again, and must not be found a second time.
    const std::function<void()> action = std::move(due->Run);
    Actions.erase(due);
    try {
        THarnessPumpScope test(*this, true); // test code: it may drive the program itself
        action();
    } catch (...) {
        Application->HandleException(nullptr);
    }
    return true;
}

// Posted messages come before timers, as a message queue hands them out;
// the innermost loop's end is checked after every step.
void TTestHarness::TState::Pump()
{
    // Keeps a handler that moves the clock from starting a pump inside this one.
    THarnessPumpScope handling(*this, false);
    for (int round = 0; round < MaxPumpRounds; ++round) {
        if (StopRequested())
            return;
        bool any = DeliverQueued();
        if (StopRequested())
            return;
        // A handler that sleeps can carry the clock past Target. If an advance to 100 ends up at
        // 130 this way, timers and actions wait for the next advance, while posted messages are
        // still delivered.
        if (Now() <= Target) {
            any = ProcessDueTimers() > 0 || any;
            if (StopRequested())
                return;
            any = RunDueAction() || any;
        }
        if (!any)
            return;
    }
    RaiseHarnessError("the program keeps posting messages to itself");
}

void TTestHarness::TState::ProcessMessages()
{
    PumpNow();
}

void TTestHarness::TState::RunLoop(TCustomForm* ModalForm, const std::function<bool()>& Done,
                                   const std::function<bool()>& Idle)
{
    const String name = ModalForm ? String(ModalForm->ClassName()) : String("Application->Run");
    // Also puts the outer loop's StopWhen back at the end. That matters because StopWhen is about
    // to point at the caller's Done, which is valid just for this call.
    THarnessPumpScope loop(*this, true, true);
    // The script runs inside the loop: after everything it makes happen the
    // loop checks whether it is done (a modal form decides on closing).
    StopWhen = &Done;
    PumpNow();
    // Each loop takes at most one script, in the order they were added. It leaves the queue before
    // it runs, so a modal form opened by the script gets the next one. A loop that is already done
    // leaves the queue alone.
    if (!Done() && !Scripts.empty()) {
        const auto script = std::move(Scripts.front());
        Scripts.pop_front();
        script(ModalForm);
    }
    // Counted in virtual time, and from the end of the script, so time that the script lets pass
    // is not held against the loop.
    const UInt64 deadline = Now() + LoopTimeLimit;
    while (!Done()) {
        Idle();
        PumpNow();
        if (Done())
            break;
        const std::optional<UInt64> due = NextDue();
        if (!due)
            RaiseHarnessError(Format("the modal loop of %s waits for nothing: no timer, action "
                                     "or script can end it",
                                     {name}));
        // The clock jumps straight to the next due moment, but not past the deadline. At 1000 with
        // a deadline of 5000, a timer due at 1200 means a step of 200; one due at 9000 means a
        // step to 5000, where the next round raises this error.
        if (Now() >= deadline)
            RaiseHarnessError(Format("the modal loop of %s still runs after %d ms of virtual time",
                                     {name, static_cast<Int64>(LoopTimeLimit)}));
        // Something due now that did not run (a timer whose handler is still
        // running further up) must not stop time.
        AdvanceBy(*due > Now() ? std::min(*due, deadline) - Now() : 1);
    }
}

Integer TTestHarness::TState::AnswerMessageBox(const TMessageBoxRequest& Box)
{
    // The call is recorded before it is answered, and found again by index: the handler may open
    // another box, and the growing vector would invalidate a reference.
    const std::size_t index = Boxes.size();
    TMessageBoxCall call;
    static_cast<TMessageBoxRequest&>(call) = Box;
    call.Tick = Now();
    Boxes.push_back(call);

    Integer answer = 0;
    if (BoxHandler) {
        // The box's own loop: the handler may let time pass while it is open.
        THarnessPumpScope boxLoop(*this, true, true);
        answer = BoxHandler(Box);
    }
    // A handler that returns 0 passes the question on, first to the fixed BoxAnswer, then to the
    // default for the box type.
    if (answer == 0)
        answer = BoxAnswer != 0 ? BoxAnswer : MessageBoxDefaultAnswer(Box.Type);
    Boxes[index].Answer = answer;
    return answer;
}

// ---- TState: dialogs ----------------------------------------------------------------------

TCommonDialogAnswer TTestHarness::TState::AnswerDialog(TCommonDialog* Dialog)
{
    const std::size_t index = Dialogs.size();
    TDialogCall call;
    call.ClassName = Dialog->ClassName();
    if (const auto* file = dynamic_cast<const TOpenDialog*>(Dialog))
        call.Title = file->GetTitle();
    call.Tick = Now();
    Dialogs.push_back(call);
    // The dialog is recorded even when the real one is shown, but then neither the handler nor the
    // fixed answer is asked.
    if (ShowRealDialogs)
        return daShow;
    bool ok = DialogAnswer;
    if (DialogHandler) {
        // The dialog's own loop: the handler may let time pass while it is open.
        THarnessPumpScope dialogLoop(*this, true, true);
        ok = DialogHandler(Dialog);
    }
    Dialogs[index].Answer = ok;
    return ok ? daOk : daCancel;
}

TModalResult TTestHarness::TState::AnswerMessageDlg(const TMessageDlgRequest& Dlg)
{
    const std::size_t index = MessageDlgs.size();
    TMessageDlgCall call;
    static_cast<TMessageDlgRequest&>(call) = Dlg;
    call.Tick = Now();
    MessageDlgs.push_back(call);
    if (ShowRealDialogs)
        return mrNone;
    TModalResult answer = mrNone;
    if (MessageDlgHandler) {
        THarnessPumpScope dialogLoop(*this, true, true);
        answer = MessageDlgHandler(Dlg);
    }
    if (answer == mrNone)
        answer = MessageDlgAnswer;
    // The message box answer also serves here, provided that one of the dialog's buttons gives
    // that result. An answer of Yes is not forced on a dialog that has just an OK button.
    if (answer == mrNone && BoxAnswer != 0)
        for (const TMsgDlgBtn b : MsgDlgButtonList(Dlg.Buttons))
            if (MsgDlgButtonResult(b) == BoxAnswer)
                answer = BoxAnswer;
    if (answer == mrNone)
        answer = MsgDlgDefaultAnswer(Dlg.Buttons);
    MessageDlgs[index].Answer = answer;
    return answer;
}

TInputQueryAnswer TTestHarness::TState::AnswerInputQuery(const TInputQueryRequest& Query,
                                                         String& Value)
{
    const std::size_t index = InputQueries.size();
    TInputQueryCall call;
    static_cast<TInputQueryRequest&>(call) = Query;
    call.Tick = Now();
    InputQueries.push_back(call);
    if (ShowRealDialogs)
        return iqShow;
    // With neither a handler nor a fixed answer the query is accepted with Value unchanged, as if
    // the user had pressed OK at once.
    bool ok = true;
    if (InputQueryHandler) {
        THarnessPumpScope dialogLoop(*this, true, true);
        ok = InputQueryHandler(Query, Value);
    } else if (InputQueryAnswer) {
        ok = InputQueryAnswer->first;
        Value = InputQueryAnswer->second;
    }
    InputQueries[index].Ok = ok;
    if (ok)
        InputQueries[index].Answer = Value;
    return ok ? iqOk : iqCancel;
}

// ---- TTestHarness ------------------------------------------------------------------------

TTestHarness::TTestHarness(TDateTime Start) : FState(std::make_unique<TState>(Start))
{
    // Both checks come before any global hook is replaced. A constructor that throws gets no
    // destructor call, so nothing may need undoing at this point.
    if (ActiveHarness())
        throw ETestHarnessError("another TTestHarness is active");
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw ETestHarnessError("no GUI application object: link the test with "
                                "station_test(... HARNESS) or make a QApplication first");
    ActiveHarness() = this;
    TState& s = *FState;
    Application->ResetState();
    // Each setter hands back what was installed before, and the destructor reinstalls it. The
    // lambdas hold a reference to the state, so they must be uninstalled before FState goes.
    s.PreviousClock = SetClock(&s.Clock);
    s.Clock.AddListener(&s);
    s.PreviousDriver = SetMessageLoopDriver(&s);
    s.PreviousBoxHandler = ::SetMessageBoxHandler(
        [&s](const TMessageBoxRequest& Box) { return s.AnswerMessageBox(Box); });
    s.PreviousDialogHandler =
        ::SetCommonDialogHandler([&s](TCommonDialog* Dialog) { return s.AnswerDialog(Dialog); });
    s.PreviousMessageDlgHandler = ::SetMessageDlgHandler(
        [&s](const TMessageDlgRequest& Dlg) { return s.AnswerMessageDlg(Dlg); });
    s.PreviousInputQueryHandler =
        ::SetInputQueryHandler([&s](const TInputQueryRequest& Query, String& Value) {
            return s.AnswerInputQuery(Query, Value);
        });
    s.PreviousShellOpenHandler = ::SetShellOpenHandler([&s](const TShellOpenRequest& Request) {
        s.ShellOpens.push_back(Request);
        return true;
    });
}

TTestHarness::~TTestHarness()
{
    TState& s = *FState;
    // Reported on stderr, since a destructor should not throw. A script left over means that a
    // modal loop the test expected did not open.
    if (!s.Scripts.empty())
        std::fprintf(stderr, "TTestHarness: %zu modal script(s) never ran\n", s.Scripts.size());
    try {
        // Runs while the virtual clock, the loop driver and the answering handlers are still in
        // place, because forms may use them as they are freed.
        Application->ResetState();
    } catch (...) {
        std::fprintf(stderr, "TTestHarness: freeing the application's forms raised\n");
    }
    ::SetMessageBoxHandler(std::move(s.PreviousBoxHandler));
    ::SetCommonDialogHandler(std::move(s.PreviousDialogHandler));
    ::SetMessageDlgHandler(std::move(s.PreviousMessageDlgHandler));
    ::SetInputQueryHandler(std::move(s.PreviousInputQueryHandler));
    ::SetShellOpenHandler(std::move(s.PreviousShellOpenHandler));
    SetMessageLoopDriver(s.PreviousDriver);
    s.Clock.RemoveListener(&s);
    SetClock(s.PreviousClock);
    ActiveHarness() = nullptr;
}

TVirtualClock& TTestHarness::GetClock()
{
    return FState->Clock;
}

void TTestHarness::Advance(UInt64 Milliseconds)
{
    FState->AdvanceBy(Milliseconds);
}

void TTestHarness::ProcessMessages()
{
    FState->PumpNow();
}

// The delay counts from the current virtual time. An action with a delay of 0 does not run inside
// this call but at the next pump.
void TTestHarness::After(UInt64 Milliseconds, std::function<void()> Action)
{
    TState& s = *FState;
    s.Actions.push_back({s.Now() + Milliseconds, s.NextActionSerial++, std::move(Action)});
}

void TTestHarness::InModal(std::function<void(TCustomForm* Form)> Script)
{
    FState->Scripts.push_back(std::move(Script));
}

std::size_t TTestHarness::GetPendingModalScripts() const
{
    return FState->Scripts.size();
}

void TTestHarness::SetLoopTimeLimit(UInt64 Milliseconds)
{
    // RunLoop reads the limit once to set its deadline, so a loop that is already waiting keeps
    // the old one.
    FState->LoopTimeLimit = Milliseconds;
}

const std::vector<TShellOpenRequest>& TTestHarness::GetShellOpens() const
{
    return FState->ShellOpens;
}

// The answer holds for all later boxes until it is changed; 0 removes it.
void TTestHarness::SetMessageBoxAnswer(Integer Answer)
{
    FState->BoxAnswer = Answer;
}

void TTestHarness::SetMessageBoxHandler(
    std::function<Integer(const TMessageBoxRequest& Box)> Handler)
{
    FState->BoxHandler = std::move(Handler);
}

const std::vector<TMessageBoxCall>& TTestHarness::GetMessageBoxes() const
{
    // This is the live list, so a reference to one of its elements may not survive the next box.
    return FState->Boxes;
}

void TTestHarness::ClearMessageBoxes()
{
    FState->Boxes.clear();
}

void TTestHarness::SetDialogAnswer(bool Ok)
{
    FState->DialogAnswer = Ok;
}

void TTestHarness::SetDialogHandler(std::function<bool(TCommonDialog* Dialog)> Handler)
{
    FState->DialogHandler = std::move(Handler);
}

const std::vector<TDialogCall>& TTestHarness::GetDialogs() const
{
    return FState->Dialogs;
}

void TTestHarness::SetMessageDlgAnswer(TModalResult Answer)
{
    FState->MessageDlgAnswer = Answer;
}

void TTestHarness::SetMessageDlgHandler(
    std::function<TModalResult(const TMessageDlgRequest& Dlg)> Handler)
{
    FState->MessageDlgHandler = std::move(Handler);
}

const std::vector<TMessageDlgCall>& TTestHarness::GetMessageDlgs() const
{
    return FState->MessageDlgs;
}

void TTestHarness::SetInputQueryAnswer(bool Ok, const String& Value)
{
    // Stays in force for later queries, and is consulted just when no handler is set.
    FState->InputQueryAnswer = std::make_pair(Ok, Value);
}

void TTestHarness::SetInputQueryHandler(
    std::function<bool(const TInputQueryRequest& Query, String& Value)> Handler)
{
    FState->InputQueryHandler = std::move(Handler);
}

const std::vector<TInputQueryCall>& TTestHarness::GetInputQueries() const
{
    return FState->InputQueries;
}

void TTestHarness::ClearDialogs()
{
    // Clears the records alone; the answers and handlers that were set remain.
    FState->Dialogs.clear();
    FState->MessageDlgs.clear();
    FState->InputQueries.clear();
}

void TTestHarness::SetShowRealDialogs(bool Value)
{
    // Affects common dialogs, message dialogs and input queries. Message boxes are still answered
    // by the harness.
    FState->ShowRealDialogs = Value;
}
