// The system message box on QMessageBox, and the handler that answers
// boxes instead of showing them.

#include "platform/controls/MsgBox.h"

#include "platform/controls/MessageLoop.h"
#include "platform/controls/QtLanguage.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

namespace {

// A function-local static is built on first use, so a handler can be installed from other static
// initialisation. The reference lets SetMessageBoxHandler swap the same object that MessageBox
// reads.
TMessageBoxHandler& InstalledMessageBoxHandler()
{
    static TMessageBoxHandler handler;
    return handler;
}

// Gives the English text, which ShowQtMessageBox passes on to QtButtonText as the lookup key. An
// ID outside the table gives an empty text.
const char* MessageBoxButtonText(Integer Id)
{
    static const struct {
        Integer Id;
        const char* Text;
    } texts[] = {{IDOK, "OK"},        {IDCANCEL, "Cancel"},       {IDABORT, "&Abort"},
                 {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"},      {IDYES, "&Yes"},
                 {IDNO, "&No"},       {IDTRYAGAIN, "&Try Again"}, {IDCONTINUE, "&Continue"}};
    for (const auto& t : texts)
        if (t.Id == Id)
            return t.Text;
    return "";
}

QMessageBox::Icon MessageBoxQtIcon(UINT Icon)
{
    // The icon values are codes, not separate bits: 0x30 is MB_ICONEXCLAMATION, not hand (0x10)
    // and question (0x20) together. Hence whole values are compared, and the caller must have
    // masked Type with MB_ICONMASK.
    switch (Icon) {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONASTERISK:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

Integer ShowQtMessageBox(const TMessageBoxRequest& Request)
{
    // The cast fails with no application object at all and also with one that is not a
    // QApplication, which widgets need. Either way the default button is the answer.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return MessageBoxDefaultAnswer(Request.Type); // no GUI to ask on
    QMessageBox box(MessageBoxQtIcon(Request.Icon()), QString::fromUtf8(Request.Caption),
                    QString::fromUtf8(Request.Text), QMessageBox::NoButton);
    box.setWindowModality(Qt::ApplicationModal);
    if (Request.Type & MB_TOPMOST)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // Our own buttons, all of one role, so that Qt does not pick an escape
    // button the system box would not have (No of a Yes/No box); their
    // texts in Qt's language.
    const std::vector<Integer> ids = MessageBoxButtons(Request.Type);
    // Runs parallel to ids: buttons[i] is the button that answers ids[i]. The loops below rely on
    // the two having the same order and length.
    std::vector<QPushButton*> buttons;
    for (const Integer id : ids)
        buttons.push_back(
            box.addButton(QString::fromUtf8(QtButtonText(MessageBoxButtonText(id))),
                          QMessageBox::ActionRole));
    const Integer defaultAnswer = MessageBoxDefaultAnswer(Request.Type);
    const Integer escapeAnswer = MessageBoxEscapeAnswer(Request.Type);
    // For MB_YESNO | MB_DEFBUTTON2 the default is IDNO and the escape answer is 0, which matches
    // no ID, so no escape button is set.
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] == defaultAnswer)
            box.setDefaultButton(buttons[i]);
        if (ids[i] == escapeAnswer)
            box.setEscapeButton(buttons[i]);
    }
    box.exec();
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (box.clickedButton() == buttons[i])
            return ids[i];
    // Reached when the box ended without one of its buttons being clicked. A box with no escape
    // answer then gives its default one, so a caller always gets the ID of a button in the box.
    return escapeAnswer ? escapeAnswer : defaultAnswer;
}

} // namespace

std::vector<Integer> MessageBoxButtons(UINT Type)
{
    switch (Type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE:
        return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    // MB_OK and the unassigned values 7 to 15 end here. Every case returns at least one button,
    // which lets MessageBoxDefaultAnswer call front().
    default:
        return {IDOK};
    }
}

Integer MessageBoxDefaultAnswer(UINT Type)
{
    const std::vector<Integer> buttons = MessageBoxButtons(Type);
    // The MB_DEFBUTTONn values count from 0 in bits 8 to 11: MB_DEFBUTTON2 is 0x100, which gives
    // index 1. MB_OK | MB_DEFBUTTON3 gives index 2 in a list of one, so the first button is taken.
    const std::size_t index = (Type & MB_DEFMASK) >> 8;
    return index < buttons.size() ? buttons[index] : buttons.front();
}

Integer MessageBoxEscapeAnswer(UINT Type)
{
    const std::vector<Integer> buttons = MessageBoxButtons(Type);
    for (const Integer id : buttons)
        if (id == IDCANCEL)
            return IDCANCEL;
    // 0 is no button's ID, so it can stand for "cannot be escaped".
    return buttons.size() == 1 ? buttons.front() : 0;
}

TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler Handler)
{
    // The old handler is handed back so that the caller can install it again when done.
    return std::exchange(InstalledMessageBoxHandler(), std::move(Handler));
}

Integer MessageBox(HWND Owner, const String& Text, const String& Caption, UINT Type)
{
    // A modal window: a drag under way ends before it shows.
    CancelMouseMode();
    const TMessageBoxRequest request{Owner, Text, Caption, Type};
    // A copy: the handler may install another one while it runs.
    const TMessageBoxHandler handler = InstalledMessageBoxHandler();
    if (handler)
        return handler(request);
    return ShowQtMessageBox(request);
}
