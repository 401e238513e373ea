// MessageDlg, ShowMessage and InputQuery answered by the harness, and real
// Qt dialogs (offscreen) closed by a script inside their modal loop.

#include "platform/controls/Dialogs.h"

#include "platform/controls/TestHarness.h"
#include "platform/controls/Timer.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Drives the message, input, colour and file dialogs and checks what the caller gets back. By
// default the harness answers the calls itself and records them, and the tests read the records
// afterwards. After SetShowRealDialogs(true) a Qt dialog runs inside the call and blocks it, so a
// test first hands a script to InModal and then makes the call. The script finds the dialog
// through ActiveDialog, looks at it, sets values and ends it; what it saw goes into locals of the
// test.
class MessageDlgTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so no answer, handler or recorded call carries
    // over, and the exact record counts below hold.
    TTestHarness Harness;
};

TEST_F(MessageDlgTest, TypesGiveTheirCaptionsAndAreRecorded)
{
    // Must be set before the dialogs run: mtCustom has no word of its own, and its caption is the
    // application's title.
    Application->SetTitle("Probe station");
    struct TCase {
        TMsgDlgType Type;
        const char* Caption;
    };
    const TCase cases[] = {{mtWarning, "Warning"},
                           {mtError, "Error"},
                           {mtInformation, "Information"},
                           {mtConfirmation, "Confirm"},
                           {mtCustom, "Probe station"}};
    for (const TCase& c : cases)
        MessageDlg("探头 3 没有回应", c.Type, mbOKCancel, 17);
    // Fatal, since the loop below indexes the records by case number and would run past a shorter
    // list.
    ASSERT_EQ(Harness.GetMessageDlgs().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const TMessageDlgCall& call = Harness.GetMessageDlgs()[i];
        EXPECT_EQ(call.Caption, cases[i].Caption);
        EXPECT_EQ(call.DlgType, cases[i].Type);
        EXPECT_EQ(call.Msg, "探头 3 没有回应");
        EXPECT_EQ(call.Buttons, mbOKCancel);
        EXPECT_EQ(call.HelpCtx, 17);
        EXPECT_EQ(call.Answer, mrOk);
    }
}

TEST(MsgDlgButtonsTest, CaptionsResultsAndOrder)
{
    struct TCase {
        TMsgDlgBtn Button;
        const char* Caption;
        TModalResult Result;
    };
    // Help is the one button here whose result is mrNone, so it gives no answer of its own.
    const TCase cases[] = {
        {mbYes, "&Yes", mrYes},
        {mbNo, "&No", mrNo},
        {mbOK, "OK", mrOk},
        {mbCancel, "Cancel", mrCancel},
        {mbAbort, "&Abort", mrAbort},
        {mbRetry, "&Retry", mrRetry},
        {mbIgnore, "&Ignore", mrIgnore},
        {mbAll, "&All", mrAll},
        {mbNoToAll, "N&o to All", mrNoToAll},
        {mbYesToAll, "Yes to &All", mrYesToAll},
        {mbHelp, "&Help", mrNone},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(MsgDlgButtonCaption(c.Button), c.Caption);
        EXPECT_EQ(MsgDlgButtonResult(c.Button), c.Result) << c.Caption;
    }
    // The list comes back in a fixed order, the one of the table above, whatever the set: Cancel
    // stands before No to All and Yes to All.
    EXPECT_EQ(MsgDlgButtonList(mbYesAllNoAllCancel),
              (std::vector<TMsgDlgBtn>{mbYes, mbNo, mbCancel, mbNoToAll, mbYesToAll}));
    EXPECT_EQ(MsgDlgButtonList({}), std::vector<TMsgDlgBtn>{mbOK}) << "never a dialog without exit";
    // Help alone could not answer the dialog, so OK is added, and it goes before Help.
    EXPECT_EQ(MsgDlgButtonList({mbHelp}), (std::vector<TMsgDlgBtn>{mbOK, mbHelp}));
}

TEST(MsgDlgButtonsTest, EnterAndEscapeAnswers)
{
    struct TCase {
        const char* Name;
        TMsgDlgButtons Buttons;
        TModalResult Enter;
        TModalResult Escape;
    };
    // Escape takes Cancel where the set has it, else No, else OK. Abort, Retry, Ignore is the odd
    // one: Escape gives mrCancel, a result that none of its three buttons has. An empty set
    // answers as OK alone, in step with the list that MsgDlgButtonList makes for it.
    const TCase cases[] = {
        {"yes no cancel", mbYesNoCancel, mrYes, mrCancel},
        {"ok cancel", mbOKCancel, mrOk, mrCancel},
        {"abort retry ignore", mbAbortRetryIgnore, mrRetry, mrCancel},
        {"yes no", {mbYes, mbNo}, mrYes, mrNo},
        {"no cancel", {mbNo, mbCancel}, mrNo, mrCancel},
        {"ok alone", {mbOK}, mrOk, mrOk},
        {"none", {}, mrOk, mrOk},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(MsgDlgDefaultAnswer(c.Buttons), c.Enter) << c.Name;
        EXPECT_EQ(MsgDlgEscapeAnswer(c.Buttons), c.Escape) << c.Name;
    }
}

TEST_F(MessageDlgTest, AnswersComeFromHandlerFixedAnswerBoxAnswerOrDefault)
{
    EXPECT_EQ(MessageDlg("Save?", mtConfirmation, mbYesNoCancel, 0), mrYes) << "default button";

    // From here on each setting is added while the earlier ones stay, so every changed answer
    // shows which one wins: handler, then fixed dialog answer, then box answer, then default
    // button.
    Harness.SetMessageBoxAnswer(IDNO); // also answers dialogs that have No
    EXPECT_EQ(MessageDlg("Save?", mtConfirmation, mbYesNoCancel, 0), mrNo);
    EXPECT_EQ(MessageDlg("Go on?", mtWarning, mbOKCancel, 0), mrOk) << "no No button";

    Harness.SetMessageDlgAnswer(mrCancel);
    EXPECT_EQ(MessageDlg("Save?", mtConfirmation, mbYesNoCancel, 0), mrCancel);

    // mrNone from the handler means no decision, and the question goes on to the fixed answer. The
    // first dialog below has Yes to All and is answered here; the second has not and gets the
    // mrCancel set above.
    Harness.SetMessageDlgHandler([](const TMessageDlgRequest& Dlg) {
        return Dlg.Buttons.Contains(mbYesToAll) ? mrYesToAll : mrNone;
    });
    EXPECT_EQ(MessageDlg("Overwrite?", mtConfirmation, mbYesAllNoAllCancel, 0), mrYesToAll);
    EXPECT_EQ(MessageDlg("Save?", mtConfirmation, mbYesNoCancel, 0), mrCancel) << "passed on";
    EXPECT_EQ(Harness.GetMessageBoxes().size(), 0u) << "dialogs are not boxes";
}

TEST_F(MessageDlgTest, ShowMessageIsACustomDialogWithOk)
{
    Application->SetTitle("Station");
    ShowMessage("测量完成");
    // The two values fill the two %d in order, and the record holds the finished text, "3 of 8
    // probes".
    ShowMessageFmt("%d of %d probes", {3, 8});
    MessageDlgPos("here", mtInformation, {mbOK}, 0, 40, 50);
    // A reference into the harness, taken after the three calls whose records it is to show.
    const auto& calls = Harness.GetMessageDlgs();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].Msg, "测量完成");
    EXPECT_EQ(calls[0].Caption, "Station");
    EXPECT_EQ(calls[0].DlgType, mtCustom);
    EXPECT_EQ(calls[0].Buttons, TMsgDlgButtons{mbOK});
    EXPECT_EQ(calls[1].Msg, "3 of 8 probes");
    EXPECT_EQ(calls[2].X, 40);
    EXPECT_EQ(calls[2].Y, 50);
}

TEST_F(MessageDlgTest, InputQueryCancelLeavesValueUntouched)
{
    struct TCase {
        const char* Name;
        bool Ok;
        const char* Entered;
        bool Result;
        const char* Value;
    };
    const TCase cases[] = {
        {"ok", true, "探头 7", true, "探头 7"},
        {"ok with empty text", true, "", true, ""},
        {"cancel after typing", false, "typed", false, "Probe 1"},
    };
    for (const TCase& c : cases) {
        // Set anew in each pass because it captures that pass's case by reference.
        Harness.SetInputQueryHandler([&](const TInputQueryRequest& Query, String& Value) {
            EXPECT_EQ(Value, "Probe 1") << "the edit starts with the value";
            EXPECT_EQ(Query.Prompt, "Name:");
            // Written in the cancel case too: "typed" must be dropped by InputQuery when the
            // handler returns false, leaving "Probe 1".
            Value = c.Entered;
            return c.Ok;
        });
        String value = "Probe 1";
        EXPECT_EQ(InputQuery("Rename", "Name:", value), c.Result) << c.Name;
        EXPECT_EQ(value, c.Value) << c.Name;
    }
    ASSERT_EQ(Harness.GetInputQueries().size(), std::size(cases));
    EXPECT_EQ(Harness.GetInputQueries()[0].Caption, "Rename");
    EXPECT_EQ(Harness.GetInputQueries()[0].Answer, "探头 7");
    EXPECT_FALSE(Harness.GetInputQueries()[2].Ok);
}

TEST_F(MessageDlgTest, InputBoxFixedAnswersAndDefault)
{
    EXPECT_EQ(InputBox("Limit", "Upper:", "1.5"), "1.5") << "OK with the value unchanged";
    Harness.SetInputQueryAnswer(true, "2.25");
    EXPECT_EQ(InputBox("Limit", "Upper:", "1.5"), "2.25");
    // InputBox returns only a text, with no flag for Cancel: the entered "9" is discarded and the
    // default "1.5" comes back, just as if OK had been pressed on it unchanged.
    Harness.SetInputQueryAnswer(false, "9");
    EXPECT_EQ(InputBox("Limit", "Upper:", "1.5"), "1.5");
}

// ---- Real Qt dialogs ------------------------------------------------------------------

template <typename T> T* ActiveDialog()
{
    // Null when no modal widget runs or when it is of another class, so the scripts check the
    // result before using it.
    return qobject_cast<T*>(QApplication::activeModalWidget());
}

TEST_F(MessageDlgTest, RealInputQueryRunsOnTheModalLoopWhileTimersTick)
{
    Harness.SetShowRealDialogs(true);
    TTimer timer(nullptr);
    timer.SetInterval(100);
    int ticks = 0;
    timer.OnTimer = [&](TObject*) { ++ticks; };
    QString shownLabel;
    Harness.InModal([&](TCustomForm* Form) {
        // The modal window is Qt's own dialog and not a form of the application, so the script
        // gets no form.
        EXPECT_EQ(Form, nullptr);
        // Five intervals of 100 ms pass while the dialog is open, which gives exactly the five
        // ticks checked at the end.
        Harness.Advance(500);
        QInputDialog* dialog = ActiveDialog<QInputDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->textValue(), QStringLiteral("P1"));
        shownLabel = dialog->labelText();
        dialog->setTextValue(QStringLiteral("探头 2"));
        dialog->accept();
    });
    String value = "P1";
    EXPECT_TRUE(InputQuery("重命名", "名称:", value));
    EXPECT_EQ(value, "探头 2");
    EXPECT_EQ(shownLabel, QStringLiteral("名称:"));
    EXPECT_EQ(ticks, 5);
    // A real dialog is recorded as well, not only one the harness answers.
    EXPECT_EQ(Harness.GetInputQueries().size(), 1u);
}

TEST_F(MessageDlgTest, RealMessageDlgShowsCaptionsAndAnswersTheClickedButton)
{
    Harness.SetShowRealDialogs(true);
    QStringList buttons;
    QString title, text;
    Harness.InModal([&](TCustomForm*) {
        QMessageBox* box = ActiveDialog<QMessageBox>();
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        QPushButton* noToAll = nullptr;
        for (QAbstractButton* b : box->buttons()) {
            buttons << b->text();
            // The button is found by its caption, ampersand included, so the click also ties the
            // caption to the mrNoToAll expected from MessageDlg.
            if (b->text() == QStringLiteral("N&o to All"))
                noToAll = qobject_cast<QPushButton*>(b);
        }
        ASSERT_NE(noToAll, nullptr);
        noToAll->click();
    });
    EXPECT_EQ(MessageDlg("覆盖文件?", mtConfirmation, mbYesAllNoAllCancel, 0), mrNoToAll);
    EXPECT_EQ(title, QStringLiteral("Confirm"));
    EXPECT_EQ(text, QStringLiteral("覆盖文件?"));
    EXPECT_EQ(buttons.size(), 5);
}

TEST_F(MessageDlgTest, RealColorDialogCancelledAndConfirmed)
{
    Harness.SetShowRealDialogs(true);
    TColorDialog dialog(nullptr);
    dialog.SetColor(0x00FF00);
    // Hexadecimal with blue first and red last: 808022 is blue 80, green 80, red 22, hence the
    // QColor(0x22, 0x80, 0x80) in the script.
    dialog.GetCustomColors()->Add("ColorA=808022");
    Harness.InModal([&](TCustomForm*) {
        QColorDialog* qt = ActiveDialog<QColorDialog>();
        ASSERT_NE(qt, nullptr);
        EXPECT_EQ(qt->currentColor(), QColor(0, 0xFF, 0));
        EXPECT_EQ(QColorDialog::customColor(0), QColor(0x22, 0x80, 0x80));
        // Changed before the reject, so that a dialog which copied the colour back on Cancel would
        // be caught by the check of GetColor.
        qt->setCurrentColor(QColor(0x10, 0x20, 0x30));
        qt->reject();
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.GetColor(), TColor(0x00FF00));

    Harness.InModal([&](TCustomForm*) {
        QColorDialog* qt = ActiveDialog<QColorDialog>();
        ASSERT_NE(qt, nullptr);
        qt->setCurrentColor(QColor(0x10, 0x20, 0x30));
        qt->accept();
    });
    ASSERT_TRUE(dialog.Execute());
    // TColor keeps red in the lowest byte: red 10, green 20, blue 30 become 0x302010.
    EXPECT_EQ(dialog.GetColor(), TColor(0x302010));
    // After OK the list holds all of Qt's 16 custom colours, though only one was put in.
    EXPECT_EQ(dialog.GetCustomColors()->GetCount(), 16);
    EXPECT_EQ(dialog.GetCustomColors()->Get(0), "ColorA=808022");
}

TEST_F(MessageDlgTest, RealSaveDialogTakesNameFilterAndDefaultExt)
{
    Harness.SetShowRealDialogs(true);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TSaveDialog dialog(nullptr);
    dialog.SetTitle("导出");
    // Captions and masks alternate, split by bars, which makes two filters; the semicolon only
    // parts the masks within one.
    dialog.SetFilter("Workbooks (*.xls)|*.xls|Text (*.txt;*.csv)|*.txt;*.csv");
    dialog.SetDefaultExt("xls");
    dialog.SetInitialDir(folder.path().toStdString());
    Harness.InModal([&](TCustomForm*) {
        QFileDialog* qt = ActiveDialog<QFileDialog>();
        ASSERT_NE(qt, nullptr);
        EXPECT_EQ(qt->windowTitle(), QStringLiteral("导出"));
        ASSERT_EQ(qt->nameFilters().size(), 2);
        qt->selectNameFilter(qt->nameFilters()[1]);
        // Typed into the name field, then the Save button.
        auto* name = qt->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QStringLiteral("records"));
        // QFileDialog declares accept as protected, so it is called through QDialog; being
        // virtual, it still runs the file dialog's own checks.
        static_cast<QDialog*>(qt)->accept();
    });
    ASSERT_TRUE(dialog.Execute());
    // The typed name has no extension and gets the default one, xls, even though the text filter
    // is chosen.
    EXPECT_EQ(dialog.GetFileName(), folder.filePath(QStringLiteral("records.xls")).toStdString());
    // Counted from one: entry 1 of Qt's list, selected in the script, is filter 2 here.
    EXPECT_EQ(dialog.GetFilterIndex(), 2);
}

} // namespace
