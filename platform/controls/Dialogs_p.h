#pragma once
// Private to the dialog sources: running a Qt dialog on our message loop,
// and the text conversions they share.

#include "platform/controls/Dialogs.h"

#include <QString>

class QDialog;
class QWidget;

inline QString DialogQString(const String& S)
{
    return QString::fromUtf8(S.data(), qsizetype(S.size()));
}

inline String DialogString(const QString& S)
{
    const QByteArray bytes = S.toUtf8();
    return String(bytes.constData(), std::size_t(bytes.size()));
}

// True when there is a GUI to show a dialog on (a QApplication).
bool CanShowQtDialog();
// The window a dialog belongs to: the active form's, or nil.
QWidget* DialogParentWidget();
// Shows Dialog application-modal and runs the application's modal loop
// until it closes, so timers, posted messages and (under the test harness)
// the virtual clock keep going; true when it was accepted.
bool RunQtDialogModal(QDialog& Dialog);
