/*
 * Opens a file or address by turning the C strings into a request, rejecting what cannot be
 * opened, and passing the rest to the installed handler or, without one, to Qt's desktop opener.
 */
#include "platform/controls/ShellAPI.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QString>
#include <QUrl>

#include <utility>

namespace {

// A local static is constructed on first use, so a handler can be installed even during static
// initialisation.
TShellOpenHandler& InstalledHandler()
{
    static TShellOpenHandler Handler;
    return Handler;
}

// The desktop's opener: a path becomes a file address, anything with a
// scheme stays as it is.
bool OpenOnDesktop(const TShellOpenRequest& Request)
{
    // Desktop services need a GUI application; without one the request fails.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    const QString text = QString::fromUtf8(Request.File.data(), qsizetype(Request.File.size()));
    // AssumeLocalFile makes a bare name such as report.txt a file, not a host.
    const QUrl url = QUrl::fromUserInput(text, QString(), QUrl::AssumeLocalFile);
    return url.isValid() && QDesktopServices::openUrl(url);
}

String TextOf(const char* Text)
{
    return Text ? String(Text) : String();
}

} // namespace

TShellOpenHandler SetShellOpenHandler(TShellOpenHandler Handler)
{
    // Returning the previous handler lets a caller restore it later.
    return std::exchange(InstalledHandler(), std::move(Handler));
}

std::intptr_t ShellExecute(HWND Window, const char* Operation, const char* File,
                           const char* Parameters, const char* Directory, int ShowCmd)
{
    TShellOpenRequest request{Window,     TextOf(Operation), TextOf(File), TextOf(Parameters),
                              TextOf(Directory), ShowCmd};
    if (request.Operation.empty())
        request.Operation = "open";
    if (request.File.empty())
        return SE_ERR_FNF;
    // "Open" and "OPEN" are accepted as well.
    if (QString::fromUtf8(request.Operation.c_str()).compare("open", Qt::CaseInsensitive) != 0)
        return SE_ERR_NOASSOC;
    const TShellOpenHandler& handler = InstalledHandler();
    const bool opened = handler ? handler(request) : OpenOnDesktop(request);
    return opened ? 42 : SE_ERR_NOASSOC;
}
