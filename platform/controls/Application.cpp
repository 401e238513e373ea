// TApplication, the global Application and the Qt message-loop driver.

#include "platform/controls/Application.h"

#include "platform/controls/ActnList.h"
#include "platform/controls/Application_p.h"
#include "platform/controls/Forms.h"
#include "platform/controls/HintWindow.h"
#include "platform/controls/MessageLoop.h"
#include "platform/controls/Screen.h"
#include "platform/rtl/Files.h"

#include <QApplication>
#include <QEventLoop>

#include <memory>

namespace {

// ---- The Qt driver ------------------------------------------------------------

class TQtMessageLoopDriver final : public TMessageLoopDriver {
public:
    void ProcessMessages() override
    {
        // Without a Qt application object there are no Qt events to process, but the posted
        // messages below are still delivered.
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        DispatchPostedMessages();
    }

    void RunLoop(TCustomForm*, const std::function<bool()>& Done,
                 const std::function<bool()>& Idle) override
    {
        if (!QCoreApplication::instance())
            throw EInvalidOperation("No application object: call Application->Initialize first");
        // Driven by processEvents rather than exec(), so that Done is asked again after each batch
        // of events.
        QEventLoop loop;
        while (!Done()) {
            if (loop.processEvents(QEventLoop::AllEvents))
                continue;
            // Idle: what waits for paint is painted, then OnIdle.
            UpdateAllWindows();
            // Painting can run program code that ends the loop, so Done is asked before Idle. A
            // false from Idle starts the next pass without waiting.
            if (Done() || !Idle())
                continue;
            // OnIdle may itself have ended the loop; without this test the call below would sleep
            // until some unrelated event arrived. Once asleep, the loop wakes for a Qt event, such
            // as the empty call Terminate queues.
            if (!Done())
                loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
    }
};

TQtMessageLoopDriver& QtMessageLoopDriver()
{
    static TQtMessageLoopDriver driver;
    return driver;
}

// Hands the pointer out by reference so that SetMessageLoopDriver can replace it. It starts at the
// Qt driver and never becomes null, which is why MessageLoopDriver can dereference it unchecked.
TMessageLoopDriver*& InstalledMessageLoopDriver()
{
    static TMessageLoopDriver* driver = &QtMessageLoopDriver();
    return driver;
}

// ---- The global objects ------------------------------------------------------------

TApplication*& GlobalApplication()
{
    static TApplication* application = nullptr;
    return application;
}

// The message loop hands exceptions of handlers and messages posted to no
// window to the application, whether or not the program has touched the
// global object yet.
[[maybe_unused]] const bool ApplicationHooksInstalled = [] {
    TMessageLoopHooks& hooks = MessageLoopHooks();
    // The lambda looks the application up when it is called, so installing the hooks creates no
    // application object.
    hooks.HandleException = [](TObject* Sender) { Application->HandleException(Sender); };
    hooks.ThreadMessage = [](TMsg& Msg) {
        if (Msg.message != WM_QUIT)
            return false;
        Application->Terminate();
        return true;
    };
    return true;
}();

// The GUI application object Initialize made, with the arguments it keeps.
struct TOwnedQtApplication {
    // QApplication takes Argc by reference and goes on using it and Argv while it lives. They are
    // therefore stored beside it, and Instance is declared last so that it is destroyed first.
    // Argv ends in a null pointer, as the argv of main does.
    int Argc = 1;
    std::string Program;
    char* Argv[2] = {nullptr, nullptr};
    std::unique_ptr<QApplication> Instance;
};

TOwnedQtApplication& OwnedQtApplication()
{
    static TOwnedQtApplication owned;
    return owned;
}

// "Message." as the default exception box words it: a period after a
// message whose last character is above '.' in the code table (letters,
// digits, any non-ASCII character), none after other punctuation.
String ExceptionBoxText(const String& Message)
{
    // The cast matters where char is signed: a byte such as 0xC3 would be negative there and count
    // as below '.'. With '.' at 46, "Disk full" ends in 'l' (108) and gets a period, while "Stop!"
    // ends in '!' (33) and stays as it is; '?' is 63 and gets one too.
    if (Message.empty() || static_cast<unsigned char>(Message.back()) <= '.')
        return Message;
    return Message + ".";
}

} // namespace

TMessageLoopDriver* SetMessageLoopDriver(TMessageLoopDriver* Driver)
{
    TMessageLoopDriver* previous = InstalledMessageLoopDriver();
    InstalledMessageLoopDriver() = Driver ? Driver : &QtMessageLoopDriver();
    // The Qt driver is reported as nullptr, so the result can be passed straight back to restore
    // what was there: installing a driver over the Qt one returns nullptr, and passing that
    // nullptr later brings the Qt driver back.
    return previous == &QtMessageLoopDriver() ? nullptr : previous;
}

TMessageLoopDriver& MessageLoopDriver()
{
    return *InstalledMessageLoopDriver();
}

TApplication* TApplicationAccess::Get()
{
    // A reference to the global pointer, so the assignment below is what later calls find. The
    // object has no owner, and DoneApplication frees it.
    TApplication*& application = GlobalApplication();
    if (!application)
        application = new TApplication(nullptr);
    return application;
}

void DoneApplication()
{
    if (TApplication* application = std::exchange(GlobalApplication(), nullptr))
        application->Free();
    // A tip still up (or a hint window that kept its handle) is a window of
    // the application's: it goes with it, while the GUI object still stands.
    ReleaseHintWindow();
    DoneScreen();
    // This comes last because Qt widgets must not outlive the QApplication. It does nothing when
    // Initialize found an application object already there and made none.
    OwnedQtApplication().Instance.reset();
}

// ---- TApplication ---------------------------------------------------------------------

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

TApplication::~TApplication()
{
    // Forms first, while the application still answers their questions.
    Destroying();
    // Done here and not left to the base destructor, because by then the members and the
    // Notification override of this class would be gone.
    DestroyComponents();
    if (FHandle)
        DeallocateHWnd(FHandle);
    // Covers an application object freed directly instead of through DoneApplication; the global
    // pointer would otherwise dangle.
    if (GlobalApplication() == this)
        GlobalApplication() = nullptr;
}

void TApplication::Initialize()
{
    // An application object made elsewhere is used as it is and stays with its owner. A second
    // call also ends here.
    if (QCoreApplication::instance())
        return;
    TOwnedQtApplication& owned = OwnedQtApplication();
    // Program has to be filled before Argv[0] is taken from its buffer, and must not change
    // afterwards, or the pointer would go stale.
    owned.Program = GetExeName();
    owned.Argv[0] = owned.Program.data();
    owned.Instance = std::make_unique<QApplication>(owned.Argc, owned.Argv);
}

// Lives here because the header only declares TCustomForm, and dynamic_cast needs the complete
// type. The result is null for a component that is not a form, and FormCreated then ignores it.
TCustomForm* TApplication::AsCustomForm(TComponent* Instance)
{
    return dynamic_cast<TCustomForm*>(Instance);
}

void TApplication::FormCreated(TCustomForm* Form)
{
    if (!FMainForm && Form) {
        FMainForm = Form;
        // Asks the form to report its destruction, whoever owns it, so that Notification can clear
        // FMainForm.
        FreeNotification(Form);
    }
}

void TApplication::ResetState()
{
    FTerminated = false;
    FMainForm = nullptr;
    DestroyComponents();
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FMainForm)
        FMainForm = nullptr;
}

void TApplication::Run()
{
    FRunning = true;
    // Clears the flag on every way out, including the early return below and an exception.
    struct TRunningGuard {
        bool& Flag;
        ~TRunningGuard() { Flag = false; }
    } guard{FRunning};
    if (!FMainForm)
        return;
    if (FShowMainForm)
        FMainForm->Show();
    // FTerminated is not reset before the loop, so a Terminate called earlier ends it at the first
    // test.
    RunModalLoop(nullptr, [this] { return FTerminated; });
}

void TApplication::Terminate()
{
    // Set before the wake-up call is queued, so a loop that wakes finds it true.
    FTerminated = true;
    // Wakes a loop that waits for events.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [] {}, Qt::QueuedConnection);
}

void TApplication::ProcessMessages()
{
    try {
        MessageLoopDriver().ProcessMessages();
    } catch (...) {
        HandleException(this);
    }
}

void TApplication::HandleMessage()
{
    bool handled = false;
    RunModalLoop(nullptr, [&handled] { return std::exchange(handled, true); });
}

bool TApplication::Idle()
{
    // True without an OnIdle handler, so the loop may wait. Actions are updated only when the
    // handler leaves it true. After an exception the last value stands: a handler that throws
    // before touching it still lets the loop wait.
    bool done = true;
    try {
        if (OnIdle)
            OnIdle(this, done);
        if (done)
            DoActionIdle();
    } catch (...) {
        HandleException(this);
    }
    return done;
}

// ---- Actions and shortcuts --------------------------------------------------------------

bool TApplication::ExecuteAction(TBasicAction* Action)
{
    bool handled = false;
    if (OnActionExecute)
        OnActionExecute(Action, handled);
    return handled;
}

bool TApplication::UpdateAction(TBasicAction* Action)
{
    bool handled = false;
    if (OnActionUpdate)
        OnActionUpdate(Action, handled);
    return handled;
}

bool TApplication::DispatchAction(Cardinal Msg, TBasicAction* Action)
{
    TCustomForm* form = Screen->GetActiveCustomForm();
    if (!form)
        form = GetParentForm(FindControl(GetFocus()));
    const LPARAM action = reinterpret_cast<LPARAM>(Action);
    // A result of 1 means the form or one of its controls took the action. The main form is asked
    // second, and only if it was not the form just asked.
    bool result = form && form->Perform(Msg, 0, action) == 1;
    if (!result && FMainForm && FMainForm != form)
        result = FMainForm->Perform(Msg, 0, action) == 1;
    if (!result && Msg == CM_ACTIONUPDATE) {
        // Nobody to work on: an action that only works on a target (a
        // standard edit action) greys out.
        auto* custom = dynamic_cast<TCustomAction*>(Action);
        if (custom && custom->GetEnabled() && custom->GetDisableIfNoHandler())
            custom->SetEnabled(static_cast<bool>(Action->GetOnExecute()));
    }
    return result;
}

bool TApplication::IsShortCut(TWMKey& Message)
{
    bool handled = false;
    if (OnShortCut)
        OnShortCut(Message, handled);
    if (handled)
        return true;
    // HandleAllocated comes before GetHandle so that a key press does not ask for a window that is
    // not there yet. A disabled main form gets no shortcuts.
    return FMainForm && FMainForm->HandleAllocated() && IsWindowEnabled(FMainForm->GetHandle()) &&
           FMainForm->IsShortCut(Message);
}

void TApplication::DoActionIdle()
{
    // The count is read again on each pass because an update handler may add or remove forms.
    for (Integer i = 0; i < Screen->GetCustomFormCount(); ++i) {
        TCustomForm* form = Screen->GetCustomForms(i);
        if (form->HandleAllocated() && IsWindowVisible(form->GetHandle()) &&
            IsWindowEnabled(form->GetHandle()))
            form->UpdateActions();
    }
}

void TApplication::RunModalLoop(TCustomForm* ModalForm, const std::function<bool()>& Done)
{
    // Lowers the level even when the loop is left by an exception. Run counts too: a modal form
    // shown from it brings the level to 2.
    struct TLevelGuard {
        Integer& Level;
        explicit TLevelGuard(Integer& level) : Level(level) { ++Level; }
        ~TLevelGuard() { --Level; }
    } level(FModalLevel);
    TMessageLoopLevel loopLevel;
    MessageLoopDriver().RunLoop(ModalForm, Done, [this] { return Idle(); });
}

void TApplication::HandleException(TObject* Sender)
{
    // With no exception in flight, the bare throw below would end the program.
    if (!std::current_exception())
        return;
    try {
        // A drag or a held button must not outlive the failed handler.
        if (HWND capture = GetCapture())
            SendMessage(capture, WM_CANCELMODE, 0, 0);
        try {
            // Rethrows the current exception so that the catch clauses can sort it by type.
            throw;
        } catch (const EAbort&) {
            return;
        } catch (Exception& e) {
            if (OnException)
                OnException(Sender, &e);
            else
                ShowException(&e);
        } catch (const std::exception& e) {
            // Gives OnException an Exception here as well. It lives on the stack, so a handler
            // must not keep the pointer.
            Exception wrapped(e.what());
            if (OnException)
                OnException(Sender, &wrapped);
            else
                ShowException(&wrapped);
        } catch (...) {
            Exception wrapped("");
            if (OnException)
                OnException(Sender, &wrapped);
            else
                ShowException(&wrapped);
        }
    } catch (...) {
        // The handler of last resort must not raise into the message loop.
    }
}

void TApplication::ShowException(const Exception* E)
{
    if (!E)
        return;
    MessageBox(ExceptionBoxText(E->GetMessage()), GetTitle(), MB_OK | MB_ICONSTOP);
}

Integer TApplication::MessageBox(const String& Text, const String& Caption, UINT Flags)
{
    TCustomForm* owner = Screen->GetActiveCustomForm();
    // The :: is required, since this member hides the global function. Without an active form that
    // has a window, the box gets no owner.
    return ::MessageBox(owner && owner->HandleAllocated() ? owner->GetHandle() : nullptr, Text,
                        Caption, Flags);
}

String TApplication::GetTitle() const
{
    // A separate flag, so that a title set to an empty text is kept and not replaced by the
    // default. For an executable "Demo.exe" the default is "Demo".
    if (FTitleSet)
        return FTitle;
    return ChangeFileExt(ExtractFileName(GetExeName()), "");
}

void TApplication::SetTitle(const String& Value)
{
    FTitle = Value;
    FTitleSet = true;
}

String TApplication::GetExeName() const
{
    return GetModuleFileName();
}

HWND TApplication::GetHandle() const
{
    // Made on first use, hence the mutable field; its window method ignores what it receives. The
    // destructor frees it.
    if (!FHandle)
        FHandle = AllocateHWnd(TWndMethod([](TMessage&) {}));
    return FHandle;
}

bool TApplication::GetActive() const
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) &&
           QApplication::activeWindow() != nullptr;
}

// ---- Hints ---------------------------------------------------------------------------------

bool TApplication::GetShowHint() const
{
    return HintSettings().ShowHint;
}

void TApplication::SetShowHint(bool Value)
{
    // Takes down a hint that is showing or due; clearing the setting comes after.
    if (!Value)
        ::CancelHint();
    HintSettings().ShowHint = Value;
}

Integer TApplication::GetHintPause() const
{
    return HintSettings().HintPause;
}

void TApplication::SetHintPause(Integer Value)
{
    HintSettings().HintPause = Value;
}

Integer TApplication::GetHintShortPause() const
{
    return HintSettings().HintShortPause;
}

void TApplication::SetHintShortPause(Integer Value)
{
    HintSettings().HintShortPause = Value;
}

Integer TApplication::GetHintHidePause() const
{
    return HintSettings().HintHidePause;
}

void TApplication::SetHintHidePause(Integer Value)
{
    HintSettings().HintHidePause = Value;
}

TColor TApplication::GetHintColor() const
{
    return HintSettings().HintColor;
}

void TApplication::SetHintColor(TColor Value)
{
    HintSettings().HintColor = Value;
}

// The :: in the call keeps this method from calling itself without end.
void TApplication::CancelHint()
{
    ::CancelHint();
}
