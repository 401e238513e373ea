// TApplication: the exception box, the main form, Run and Terminate,
// message boxes.

#include "platform/controls/Application.h"

#include "FormsTestSupport.h"
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"
#include "platform/rtl/Files.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Drives the global Application and the message box functions through a test harness that records
// boxes, moves the clock on demand and clicks controls. Tests trigger an exception, a form or a
// loop, then read what the harness recorded or what Application reports. The harness belongs to
// one test, but Application is reached as a global, so tests that set its title or OnException put
// these back themselves. The last test stands outside the fixture and sends keys to real Qt boxes
// instead.
class ApplicationTest : public ::testing::Test {
protected:
    TTestHarness Harness;

    // Raises E inside a handler's catch, as the message loop does.
    template <typename E> void HandleRaised(const E& Error)
    {
        try {
            // Throws a copy whose type is E, so each call must pass the concrete exception type it
            // wants handled.
            throw Error;
        } catch (...) {
            // HandleException is given no exception, only a sender, so it has to find the one in
            // flight; the call must stay inside this catch.
            Application->HandleException(nullptr);
        }
    }
};

TEST_F(ApplicationTest, ExceptionBoxShowsMessageWithPeriodUnderTitle)
{
    struct TCase {
        const char* Message;
        const char* Shown;
    };
    // A period follows a message that ends in a letter, digit or any
    // non-ASCII character, not one that ends in punctuation.
    const TCase cases[] = {
        {"'abc' is not a valid integer value", "'abc' is not a valid integer value."},
        {"List index out of bounds (241)", "List index out of bounds (241)"},
        {"Done.", "Done."},
        {"Ready!", "Ready!"},
        {"Code 5", "Code 5."},
        {"设备未正确连接", "设备未正确连接."},
        {"", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Message);
        // Boxes add up in the harness, so without clearing, the count of one below would fail from
        // the second case on.
        Harness.ClearMessageBoxes();
        HandleRaised(Exception(c.Message));
        // Stops here on a wrong count, because the next line indexes the first box.
        ASSERT_EQ(Harness.GetMessageBoxes().size(), 1u);
        const TMessageBoxCall& box = Harness.GetMessageBoxes()[0];
        EXPECT_EQ(box.Text, c.Shown);
        EXPECT_EQ(box.Caption, Application->GetTitle());
        EXPECT_EQ(box.Type, MB_OK | MB_ICONSTOP);
    }
}

TEST_F(ApplicationTest, AbortIsSilentAndOtherExceptionsAreShown)
{
    HandleRaised(EAbort("quiet"));
    EXPECT_TRUE(Harness.GetMessageBoxes().empty());
    // A standard library exception takes the same path as the others, closing period included:
    // "disk full" is shown as "disk full."
    HandleRaised(std::runtime_error("disk full"));
    ASSERT_EQ(Harness.GetMessageBoxes().size(), 1u);
    EXPECT_EQ(Harness.GetMessageBoxes()[0].Text, "disk full.");
    // Outside a catch block there is nothing to handle.
    Application->HandleException(nullptr);
    EXPECT_EQ(Harness.GetMessageBoxes().size(), 1u);
}

TEST_F(ApplicationTest, OnExceptionReplacesTheBox)
{
    String seen;
    TObject* sender = nullptr;
    TTimer timer(nullptr);
    // The handler captures locals by reference, so it must be taken off Application before this
    // test returns.
    Application->OnException = [&](TObject* Sender, Exception* E) {
        sender = Sender;
        seen = E->GetMessage();
    };
    timer.SetInterval(100);
    // Thrown from a timer event rather than through HandleRaised, so the sender that reaches
    // OnException can be checked: it is the timer, not null.
    timer.OnTimer = [](TObject*) { throw EConvertError("bad"); };
    // Advancing by exactly one interval makes the timer due.
    Harness.Advance(100);
    Application->OnException = {};
    EXPECT_EQ(seen, "bad");
    EXPECT_EQ(sender, &timer);
    EXPECT_TRUE(Harness.GetMessageBoxes().empty());
}

TEST_F(ApplicationTest, ExceptionInClickIsShownAndProgramGoesOn)
{
    auto* dialog = new TProbeDialog(Application);
    dialog->Show();
    Integer clicks = 0;
    dialog->Probe->OnClick = [&](TObject*) {
        // Counted before the throw, so two clicks and two boxes together show that the first
        // exception did not stop the second click from arriving.
        ++clicks;
        throw EConvertError("'12a' is not a valid integer value");
    };
    Harness.Click(dialog->Probe, {5, 5});
    Harness.Advance(1000);
    Harness.Click(dialog->Probe, {5, 5});
    EXPECT_EQ(clicks, 2);
    ASSERT_EQ(Harness.GetMessageBoxes().size(), 2u);
    EXPECT_EQ(Harness.GetMessageBoxes()[1].Text, "'12a' is not a valid integer value.");
}

TEST_F(ApplicationTest, TitleDefaultsToExecutableName)
{
    // Ties the test to the name of the test program; renaming that executable means changing the
    // expected strings here and the title restored below.
    EXPECT_EQ(Application->GetTitle(), "test_controls");
    EXPECT_EQ(ExtractFileName(Application->GetExeName()), "test_controls");
    Application->SetTitle("Station");
    EXPECT_EQ(Application->GetTitle(), "Station");
    Application->SetTitle("test_controls");
}

// ---- Forms of the application ----------------------------------------------------------

// Checks that CreateForm's reference points at the form while it is built.
class TReferenceCheckForm : public TForm {
    STATION_CLASS(TReferenceCheckForm, TForm)

public:
    static TReferenceCheckForm* Instance;
    // Makes the constructor throw after CreateForm has set the reference, the case in which the
    // reference must not be left pointing at a form that was never completed.
    static bool Fail;
    bool SawItself = false;

    explicit TReferenceCheckForm(TComponent* AOwner) : TForm(AOwner)
    {
        // True only if the reference was assigned before the constructor ran; assigning it from
        // the finished object would leave this false.
        SawItself = Instance == this;
        if (Fail)
            throw EInvalidOperation("cannot build");
    }
};
TReferenceCheckForm* TReferenceCheckForm::Instance = nullptr;
bool TReferenceCheckForm::Fail = false;

TEST_F(ApplicationTest, CreateFormSetsReferenceFirstAndFirstFormIsMain)
{
    TModalHostForm* host = nullptr;
    Application->CreateForm(host);
    Application->CreateForm(TReferenceCheckForm::Instance);
    EXPECT_EQ(Application->GetMainForm(), host);
    EXPECT_TRUE(TReferenceCheckForm::Instance->SawItself);
    EXPECT_EQ(TReferenceCheckForm::Instance->GetOwner(), static_cast<TApplication*>(Application));

    // Instance still points at the form built above. The failed call must leave it null, not at
    // the earlier form, and must not disturb the main form.
    TReferenceCheckForm::Fail = true;
    EXPECT_THROW(Application->CreateForm(TReferenceCheckForm::Instance), EInvalidOperation);
    // The flag is static and would make later constructions throw as well.
    TReferenceCheckForm::Fail = false;
    EXPECT_EQ(TReferenceCheckForm::Instance, nullptr);
    EXPECT_EQ(Application->GetMainForm(), host);
}

TEST_F(ApplicationTest, RunShowsMainFormUntilItCloses)
{
    TModalHostForm* host = nullptr;
    Application->CreateForm(host);
    host->Ticker->SetEnabled(true);
    bool visibleInLoop = false;
    // Registered before Run, which does not return until the loop ends; the checks and the closing
    // have to happen from inside it.
    Harness.InModal([&](TCustomForm* Form) {
        EXPECT_EQ(Form, nullptr); // Run's loop, not a modal form's
        visibleInLoop = host->GetVisible();
        Harness.Advance(500);
        // Closing the main form is what ends Run and sets Terminated; no Terminate call is made
        // here.
        host->Close();
    });
    Application->Run();
    EXPECT_TRUE(visibleInLoop);
    EXPECT_TRUE(Application->GetTerminated());
    // 500 ms advanced inside the loop gives five ticks, one per 100 ms.
    EXPECT_EQ(host->Ticks, 5);
}

TEST_F(ApplicationTest, RunWithoutMainFormReturnsAtOnce)
{
    Application->Run();
    // Also relies on Terminated being false when a test starts, although other tests here end with
    // it true.
    EXPECT_FALSE(Application->GetTerminated());
}

TEST_F(ApplicationTest, RunEndsOnPostedQuit)
{
    TModalHostForm* host = nullptr;
    Application->CreateForm(host);
    const UInt64 start = GetTickCount64();
    Harness.After(200, [] { PostQuitMessage(0); });
    Application->Run();
    EXPECT_TRUE(Application->GetTerminated());
    // Exact equality holds because the tick count follows the harness's clock: the quit comes at
    // 200 ms and the loop adds no time after it.
    EXPECT_EQ(GetTickCount64() - start, 200u);
}

TEST_F(ApplicationTest, ProcessMessagesDeliversPostedMessages)
{
    std::vector<UINT> received;
    HWND window = AllocateHWnd(TWndMethod([&](TMessage& M) {
        // Keeps other messages sent to the window out of the list, so the comparison below sees
        // just the two posted ones, in posting order.
        if (M.Msg >= WM_USER)
            received.push_back(M.Msg);
    }));
    PostMessage(window, WM_USER + 1, 0, 0);
    PostMessage(window, WM_USER + 2, 0, 0);
    EXPECT_TRUE(received.empty());
    Application->ProcessMessages();
    EXPECT_EQ(received, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
    DeallocateHWnd(window);
}

// ---- Message boxes ------------------------------------------------------------------------

TEST_F(ApplicationTest, MessageBoxIsAnsweredByTheTest)
{
    // Returning 0 leaves a box unanswered, so the MB_OK box falls back to its default, IDOK.
    // Buttons() leaves out the icon bits, or the first box would not equal MB_YESNO.
    Harness.SetMessageBoxHandler(
        [](const TMessageBoxRequest& Box) { return Box.Buttons() == MB_YESNO ? IDNO : 0; });
    EXPECT_EQ(Application->MessageBox("Delete the row?", "Records", MB_YESNO | MB_ICONQUESTION),
              IDNO);
    EXPECT_EQ(Application->MessageBox("Saved", "Records", MB_OK), IDOK);
    const auto& boxes = Harness.GetMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].Text, "Delete the row?");
    EXPECT_EQ(boxes[0].Caption, "Records");
    EXPECT_EQ(boxes[0].Icon(), MB_ICONQUESTION);
    EXPECT_EQ(boxes[0].Answer, IDNO);
    EXPECT_EQ(boxes[1].Answer, IDOK);
}

TEST_F(ApplicationTest, MessageBoxButtonsDefaultsAndEscape)
{
    struct TCase {
        UINT Type;
        std::vector<Integer> Buttons;
        Integer Default;
        Integer Escape;
    };
    // Escape gives IDCANCEL where there is a Cancel button, IDOK for a lone OK, and 0 where
    // neither applies. A default beyond the last button falls back to the first: MB_DEFBUTTON4
    // with two buttons gives IDRETRY.
    const TCase cases[] = {
        {MB_OK, {IDOK}, IDOK, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, {IDOK, IDCANCEL}, IDCANCEL, IDCANCEL},
        {MB_YESNO, {IDYES, IDNO}, IDYES, 0},
        {MB_YESNO | MB_DEFBUTTON2, {IDYES, IDNO}, IDNO, 0},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, {IDYES, IDNO, IDCANCEL}, IDCANCEL, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, {IDABORT, IDRETRY, IDIGNORE}, IDRETRY, 0},
        {MB_RETRYCANCEL | MB_DEFBUTTON4, {IDRETRY, IDCANCEL}, IDRETRY, IDCANCEL},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Type);
        EXPECT_EQ(MessageBoxButtons(c.Type), c.Buttons);
        EXPECT_EQ(MessageBoxDefaultAnswer(c.Type), c.Default);
        EXPECT_EQ(MessageBoxEscapeAnswer(c.Type), c.Escape);
        // Unanswered by the test, a box takes its default button.
        EXPECT_EQ(MessageBox(nullptr, "?", "", c.Type), c.Default);
    }
}

// The box on Qt, answered by keys typed into it as a person would.
TEST(MessageBoxOnQtTest, KeysAnswerTheRealBox)
{
    struct TCase {
        const char* Name;
        UINT Type;
        std::vector<int> Keys;
        Integer Answer;
        bool OpenAfterFirstKey;
    };
    const TCase cases[] = {
        {"Escape cancels", MB_OKCANCEL | MB_ICONWARNING, {Qt::Key_Escape}, IDCANCEL, false},
        {"Escape closes a lone OK", MB_OK, {Qt::Key_Escape}, IDOK, false},
        {"Enter takes the default", MB_YESNO | MB_DEFBUTTON2, {Qt::Key_Return}, IDNO, false},
        {"Yes/No ignores Escape", MB_YESNO, {Qt::Key_Escape, Qt::Key_Return}, IDYES, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        bool openAfterFirst = false;
        String title;
        // Queued before the box opens, because MessageBox blocks; the timer fires in the box's own
        // event loop and finds it as the active modal widget.
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            title = box->windowTitle().toStdString();
            for (std::size_t i = 0; i < c.Keys.size(); ++i) {
                QKeyEvent press(QEvent::KeyPress, c.Keys[i], Qt::NoModifier);
                // sendEvent delivers the key before it returns, so visibility can be read right
                // after the first key. With Yes/No, Escape leaves the box open and Return then
                // answers IDYES.
                QApplication::sendEvent(box, &press);
                if (i == 0)
                    openAfterFirst = box->isVisible();
            }
        });
        EXPECT_EQ(MessageBox(nullptr, "Text", "Caption", c.Type), c.Answer);
        EXPECT_EQ(openAfterFirst, c.OpenAfterFirstKey);
        // The title stays empty if the timer's code never reached the box, so this also shows that
        // the keys had a box to go to.
        EXPECT_EQ(title, "Caption");
    }
}

} // namespace
