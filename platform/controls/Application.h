#pragma once
// TApplication: the program's one application object, the global
// `Application`. It creates the forms, runs the message loop until the main
// form closes, and is where exceptions that escape an event handler end up:
// HandleException shows them in a message box and the program goes on.
//
//   int main()
//   {
//       Application->Initialize();
//       Application->CreateForm(FormMain);   // the first form is the main form
//       Application->CreateForm(FormSet);
//       Application->Run();                  // until FormMain closes
//       DoneApplication();
//   }

#include "platform/classes/Classes.h"
#include "platform/controls/MsgBox.h"
#include "platform/graphics/Windows.h"

#include <new>

class TBasicAction;
class TCustomForm;
struct TWMKey;

using TExceptionEvent = TDelegate<void(TObject* Sender, Exception* E)>;
// Done: true (the default) when the handler has nothing more to do, so the
// loop may wait for the next message; false calls it again at once.
using TIdleEvent = TDelegate<void(TObject* Sender, bool& Done)>;
// An action list's or the application's say on an action; Handled ends it.
using TActionEvent = TDelegate<void(TBasicAction* Action, bool& Handled)>;
// A key before it is looked up as a shortcut; Handled ends it.
using TShortCutEvent = TDelegate<void(TWMKey& Message, bool& Handled)>;

class TApplication : public TComponent {
    STATION_CLASS(TApplication, TComponent)

public:
    explicit TApplication(TComponent* AOwner);
    ~TApplication() override;

    // Makes the GUI application object when the program has none yet.
    void Initialize();

    // Creates a form owned by the application and stores it in Reference,
    // which is set before the constructor runs (a form's own constructor
    // may reach the global through it) and cleared when the constructor
    // raises. The first form created becomes the main form.
    template <typename T> void CreateForm(T*& Reference);

    // Shows the main form and handles messages until the main form closes
    // or Terminate is called. Returns at once without a main form.
    void Run();
    void Terminate();
    bool GetTerminated() const { return FTerminated; }
    // Handles every message waiting (input, posted messages, due timers)
    // without waiting for more.
    void ProcessMessages();
    // Waits for and handles at least one message, running OnIdle when there
    // was nothing to do.
    void HandleMessage();

    // Call inside a catch block: shows the exception being handled (EAbort
    // silently drops it), through OnException when assigned. Never throws.
    void HandleException(TObject* Sender);
    // The message box of an exception: its message (a period added when the
    // message does not end in one or another punctuation mark), the
    // application's title as caption, the stop icon.
    void ShowException(const Exception* E);
    // A box owned by the active form.
    Integer MessageBox(const String& Text, const String& Caption, UINT Flags = MB_OK);

    TCustomForm* GetMainForm() const { return FMainForm; }
    bool GetShowMainForm() const { return FShowMainForm; }
    void SetShowMainForm(bool Value) { FShowMainForm = Value; }
    // The executable's name without folder and extension until set.
    String GetTitle() const;
    void SetTitle(const String& Value);
    // Full path of the executable.
    String GetExeName() const;
    // The hidden window of the application.
    HWND GetHandle() const;
    bool GetActive() const;
    // Modal loops (ShowModal, Run) running now.
    Integer GetModalLevel() const { return FModalLevel; }

    // ---- Hints (the controls' hint logic reads these; ms) --------------------------
    bool GetShowHint() const;
    void SetShowHint(bool Value);
    Integer GetHintPause() const;
    void SetHintPause(Integer Value);
    Integer GetHintShortPause() const;
    void SetHintShortPause(Integer Value);
    Integer GetHintHidePause() const;
    void SetHintHidePause(Integer Value);
    TColor GetHintColor() const;
    void SetHintColor(TColor Value);
    void CancelHint();

    // ---- Actions and shortcuts ---------------------------------------------------
    // OnActionExecute / OnActionUpdate; true when they said handled.
    bool ExecuteAction(TBasicAction* Action) override;
    bool UpdateAction(TBasicAction* Action) override;
    // Offers an action (Msg CM_ACTIONEXECUTE or CM_ACTIONUPDATE) to the
    // active form, then to the main form; true when a control or form took
    // it. An update nobody takes leaves a TCustomAction with
    // DisableIfNoHandler enabled only when it has an OnExecute.
    bool DispatchAction(Cardinal Msg, TBasicAction* Action);
    // The last stop of a key-down: OnShortCut, then the main form's
    // shortcuts (menus, action lists) when the key came from another form.
    bool IsShortCut(TWMKey& Message);
    // Updates the actions of every visible, enabled form (what an idle loop
    // does after OnIdle).
    void DoActionIdle();

    TExceptionEvent OnException;
    TIdleEvent OnIdle;
    TActionEvent OnActionExecute;
    TActionEvent OnActionUpdate;
    TShortCutEvent OnShortCut;
    // Around every modal form's loop.
    TNotifyEvent OnModalBegin;
    TNotifyEvent OnModalEnd;

    // ---- For the forms ---------------------------------------------------------
    // Runs a message loop until Done answers true (a modal form's loop;
    // ModalForm nil for Run). Exceptions inside go to HandleException.
    void RunModalLoop(TCustomForm* ModalForm, const std::function<bool()>& Done);
    // Called by CreateForm: the first form so created becomes the main form.
    void FormCreated(TCustomForm* Form);
    // For test harnesses, so that every test starts afresh: frees the forms
    // the application owns, forgets the main form and a Terminate.
    void ResetState();

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    bool Idle();
    static TCustomForm* AsCustomForm(TComponent* Instance);

    TCustomForm* FMainForm = nullptr;
    String FTitle;
    mutable HWND FHandle = nullptr; // the hidden application window, made on first use
    bool FTitleSet = false;
    bool FTerminated = false;
    bool FRunning = false;
    bool FShowMainForm = true;
    Integer FModalLevel = 0;
};

// The global application object, made on first use.
class TApplicationAccess {
public:
    TApplication* operator->() const { return Get(); }
    TApplication& operator*() const { return *Get(); }
    operator TApplication*() const { return Get(); }
    static TApplication* Get();
};
inline constexpr TApplicationAccess Application{};

// Frees the application object with every form it owns, the hint window,
// the screen object, then the GUI application object that Initialize made.
// Call before main returns.
void DoneApplication();

template <typename T> void TApplication::CreateForm(T*& Reference)
{
    // The reference points at the instance while it is being constructed.
    void* memory = ::operator new(sizeof(T));
    Reference = static_cast<T*>(memory);
    T* instance = nullptr;
    try {
        instance = new (memory) T(this);
    } catch (...) {
        Reference = nullptr;
        ::operator delete(memory);
        throw;
    }
    Reference = instance;
    FormCreated(AsCustomForm(instance));
}
