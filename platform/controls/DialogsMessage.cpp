// The message dialog (MessageDlg, ShowMessage) on QMessageBox and the input
// query on QInputDialog, both run on the application's modal loop.

#include "platform/controls/Dialogs.h"

#include "platform/controls/Dialogs_p.h"
#include "platform/controls/MessageLoop.h"
#include "platform/controls/QtLanguage.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

namespace {

// The handler lives in a function-local static, constructed on the first call, so code that runs
// during static initialisation can already install one. The reference returned serves both the
// reader in MessageDlgPos and the exchange in SetMessageDlgHandler.
TMessageDlgHandler& InstalledMessageDlgHandler()
{
    static TMessageDlgHandler handler;
    return handler;
}

TInputQueryHandler& InstalledInputQueryHandler()
{
    static TInputQueryHandler handler;
    return handler;
}

// The order of the rows is the order of the buttons in the dialog, because MsgDlgButtonList walks
// this table and not the set. Help carries mrNone since pressing it answers nothing. A new button
// needs a row here, or it is left out of the list and has an empty caption.
const struct {
    TMsgDlgBtn Button;
    const char* Caption;
    TModalResult Result;
} MsgDlgButtonTable[] = {
    {mbYes, SMsgDlgYes, mrYes},
    {mbNo, SMsgDlgNo, mrNo},
    {mbOK, SMsgDlgOK, mrOk},
    {mbCancel, SMsgDlgCancel, mrCancel},
    {mbAbort, SMsgDlgAbort, mrAbort},
    {mbRetry, SMsgDlgRetry, mrRetry},
    {mbIgnore, SMsgDlgIgnore, mrIgnore},
    {mbAll, SMsgDlgAll, mrAll},
    {mbNoToAll, SMsgDlgNoToAll, mrNoToAll},
    {mbYesToAll, SMsgDlgYesToAll, mrYesToAll},
    {mbHelp, SMsgDlgHelp, mrNone},
};

QMessageBox::Icon MsgDlgQtIcon(TMsgDlgType DlgType)
{
    switch (DlgType) {
    case mtWarning:
        return QMessageBox::Warning;
    case mtError:
        return QMessageBox::Critical;
    case mtInformation:
        return QMessageBox::Information;
    case mtConfirmation:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}

// Builds the box from the request, runs it and turns the clicked button back into a result. The
// default and escape buttons come from the same functions that answer without a GUI, so both ways
// agree.
TModalResult ShowQtMessageDlg(const TMessageDlgRequest& Request)
{
    QMessageBox box(MsgDlgQtIcon(Request.DlgType), DialogQString(Request.Caption),
                    DialogQString(Request.Msg), QMessageBox::NoButton);
    // Our own buttons, all of one role, so that Qt picks no escape button the
    // dialog would not have; Help does not close the dialog.
    const std::vector<TMsgDlgBtn> buttons = MsgDlgButtonList(Request.Buttons);
    // Runs parallel to buttons: index i in both means the same button, which the loops below rely
    // on. The box owns the push buttons.
    std::vector<QPushButton*> pushButtons;
    for (const TMsgDlgBtn b : buttons) {
        QPushButton* button =
            box.addButton(DialogQString(QtButtonText(MsgDlgButtonCaption(b).c_str())),
                          QMessageBox::ActionRole);
        // Must follow addButton, which makes the connection that closes the box on a click.
        // Removing it leaves Help visible without ending the dialog.
        if (b == mbHelp)
            button->disconnect();
        pushButtons.push_back(button);
    }
    const TModalResult defaultAnswer = MsgDlgDefaultAnswer(Request.Buttons);
    const TModalResult escapeAnswer = MsgDlgEscapeAnswer(Request.Buttons);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (MsgDlgButtonResult(buttons[i]) == defaultAnswer)
            box.setDefaultButton(pushButtons[i]);
        // Some sets have no matching button: Abort, Retry, Ignore gives the escape answer
        // mrCancel, which none of the three returns, so no escape button is set here.
        if (MsgDlgButtonResult(buttons[i]) == escapeAnswer)
            box.setEscapeButton(pushButtons[i]);
    }
    // Both coordinates must be zero or more. With X = 100 and Y = -1 the position is ignored and
    // Qt places the box.
    if (Request.X >= 0 && Request.Y >= 0)
        box.move(Request.X, Request.Y);
    RunQtDialogModal(box);
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == pushButtons[i])
            return MsgDlgButtonResult(buttons[i]);
    // Reached when the box ended without one of the listed buttons being recorded as clicked; the
    // caller still gets a definite answer, not mrNone.
    return escapeAnswer;
}

// Value is written only after OK; on Cancel it is left untouched. The text shown first comes from
// Request.Value, not from Value.
bool ShowQtInputQuery(const TInputQueryRequest& Request, String& Value)
{
    QInputDialog dialog;
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(DialogQString(Request.Caption));
    dialog.setLabelText(DialogQString(Request.Prompt));
    dialog.setTextValue(DialogQString(Request.Value));
    dialog.setOkButtonText(DialogQString(QtButtonText("OK")));
    dialog.setCancelButtonText(DialogQString(QtButtonText("Cancel")));
    if (!RunQtDialogModal(dialog))
        return false;
    Value = DialogString(dialog.textValue());
    return true;
}

} // namespace

// ---- Buttons and captions
// --------------------------------------------------------------------------

String MsgDlgCaption(TMsgDlgType DlgType)
{
    switch (DlgType) {
    case mtWarning:
        return SMsgDlgWarning;
    case mtError:
        return SMsgDlgError;
    case mtInformation:
        return SMsgDlgInformation;
    case mtConfirmation:
        return SMsgDlgConfirm;
    default:
        // Other types, such as the mtCustom that ShowMessagePos passes, show the application's
        // title, and MsgDlgQtIcon gives them no icon.
        return Application->GetTitle();
    }
}

String MsgDlgButtonCaption(TMsgDlgBtn Button)
{
    for (const auto& b : MsgDlgButtonTable)
        if (b.Button == Button)
            return b.Caption;
    return String();
}

TModalResult MsgDlgButtonResult(TMsgDlgBtn Button)
{
    for (const auto& b : MsgDlgButtonTable)
        if (b.Button == Button)
            return b.Result;
    return mrNone;
}

// Turns the set into an ordered list that has at least one button able to close the dialog. An
// empty set becomes OK, and Help alone becomes OK, Help. The default and escape answers are worked
// out on this list, so they see the added OK too.
std::vector<TMsgDlgBtn> MsgDlgButtonList(const TMsgDlgButtons& Buttons)
{
    std::vector<TMsgDlgBtn> list;
    for (const auto& b : MsgDlgButtonTable)
        if (Buttons.Contains(b.Button))
            list.push_back(b.Button);
    // A dialog nobody could close would hang the program.
    if (list.empty() || (list.size() == 1 && list.front() == mbHelp))
        list.insert(list.begin(), mbOK);
    return list;
}

// Prefers OK, then Yes, then Retry, whatever the order on screen; failing these, the first button
// that is not Help. Yes, No, Cancel gives mrYes, Abort, Retry, Ignore gives mrRetry, and No,
// Cancel gives mrNo.
TModalResult MsgDlgDefaultAnswer(const TMsgDlgButtons& Buttons)
{
    const std::vector<TMsgDlgBtn> list = MsgDlgButtonList(Buttons);
    for (const TMsgDlgBtn preferred : {mbOK, mbYes, mbRetry})
        for (const TMsgDlgBtn b : list)
            if (b == preferred)
                return MsgDlgButtonResult(b);
    for (const TMsgDlgBtn b : list)
        if (b != mbHelp)
            return MsgDlgButtonResult(b);
    return mrOk;
}

// Looks for Cancel, then No, then OK: Yes, No gives mrNo, and a lone OK gives mrOk. Without any of
// them the answer is mrCancel, even though no button in the dialog stands for it.
TModalResult MsgDlgEscapeAnswer(const TMsgDlgButtons& Buttons)
{
    const std::vector<TMsgDlgBtn> list = MsgDlgButtonList(Buttons);
    for (const TMsgDlgBtn preferred : {mbCancel, mbNo, mbOK})
        for (const TMsgDlgBtn b : list)
            if (b == preferred)
                return MsgDlgButtonResult(b);
    return mrCancel;
}

// ---- MessageDlg, ShowMessage
// ------------------------------------------------------------------------

TMessageDlgHandler SetMessageDlgHandler(TMessageDlgHandler Handler)
{
    // Hands back the handler that was installed before, so a caller can put it back when done.
    return std::exchange(InstalledMessageDlgHandler(), std::move(Handler));
}

// An installed handler is asked first, then the default answer is used where no dialog can be
// shown, and only then does the Qt box appear. The other message functions all end up here.
TModalResult MessageDlgPos(const String& Msg, TMsgDlgType DlgType, const TMsgDlgButtons& Buttons,
                           Integer HelpCtx, Integer X, Integer Y)
{
    // A modal window: a drag under way ends before it shows.
    CancelMouseMode();
    TMessageDlgRequest request;
    request.Msg = Msg;
    request.Caption = MsgDlgCaption(DlgType);
    request.DlgType = DlgType;
    request.Buttons = Buttons;
    request.HelpCtx = HelpCtx;
    request.X = X;
    request.Y = Y;
    // A copy: the handler may install another one while it runs.
    const TMessageDlgHandler handler = InstalledMessageDlgHandler();
    if (handler) {
        const TModalResult answer = handler(request);
        // With mrNone the handler declines, and the request goes on as if none were installed.
        if (answer != mrNone)
            return answer;
    }
    if (!CanShowQtDialog())
        return MsgDlgDefaultAnswer(Buttons); // no GUI to ask on
    return ShowQtMessageDlg(request);
}

TModalResult MessageDlg(const String& Msg, TMsgDlgType DlgType, const TMsgDlgButtons& Buttons,
                        Integer HelpCtx)
{
    // Negative coordinates leave the placement to Qt.
    return MessageDlgPos(Msg, DlgType, Buttons, HelpCtx, -1, -1);
}

void ShowMessagePos(const String& Msg, Integer X, Integer Y)
{
    MessageDlgPos(Msg, mtCustom, TMsgDlgButtons{mbOK}, 0, X, Y);
}

void ShowMessage(const String& Msg)
{
    ShowMessagePos(Msg, -1, -1);
}

void ShowMessageFmt(const String& Msg, TVarRecs Params)
{
    // Msg is a format string only here; ShowMessage passes its text on without formatting it.
    ShowMessage(Format(Msg, Params));
}

// ---- InputQuery, InputBox
// ----------------------------------------------------------------------------

TInputQueryHandler SetInputQueryHandler(TInputQueryHandler Handler)
{
    return std::exchange(InstalledInputQueryHandler(), std::move(Handler));
}

// Returns true only for a confirmed entry, and Value changes only then. Where no dialog can be
// shown the result is false, as for Cancel, whereas MessageDlgPos returns the default answer in
// that case.
bool InputQuery(const String& Caption, const String& Prompt, String& Value)
{
    CancelMouseMode();
    const TInputQueryRequest request{Caption, Prompt, Value};
    // The answer goes into a copy, so that Cancel leaves Value as it was
    // whatever the handler did with it.
    String entered = Value;
    const TInputQueryHandler handler = InstalledInputQueryHandler();
    // Without a handler the answer counts as iqShow, the same value a handler returns to have the
    // real dialog shown.
    TInputQueryAnswer answer = handler ? handler(request, entered) : iqShow;
    if (answer == iqShow) {
        entered = Value;
        if (!CanShowQtDialog())
            return false;
        answer = ShowQtInputQuery(request, entered) ? iqOk : iqCancel;
    }
    if (answer != iqOk)
        return false;
    Value = entered;
    return true;
}

// The caller cannot tell Cancel from confirming the unchanged default, since both return Default;
// InputQuery makes that difference visible.
String InputBox(const String& Caption, const String& Prompt, const String& Default)
{
    String value = Default;
    return InputQuery(Caption, Prompt, value) ? value : Default;
}
