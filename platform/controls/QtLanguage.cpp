/*
 * Keeps at most one Qt translator in force and looks button texts up through it. SetQtLanguage
 * takes the previous translator out before it tries the next, so a failed load leaves Qt's
 * English. QtButtonText asks QCoreApplication, so its answers follow the last successful call.
 */
#include "platform/controls/QtLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace {

std::unique_ptr<QTranslator>& InstalledQtTranslator()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

} // namespace

bool SetQtLanguage(const String& Locale)
{
    std::unique_ptr<QTranslator>& installed = InstalledQtTranslator();
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    if (Locale.empty())
        return true;
    auto translator = std::make_unique<QTranslator>();
    // The file name is put together from the parts, such as qtbase_zh_CN for "zh_CN".
    if (!translator->load(QLocale(QString::fromUtf8(Locale)), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    if (QCoreApplication::instance())
        QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
    return true;
}

String QtButtonText(const char* Text)
{
    // Qt's buttons carry their texts under this context, some with the
    // accelerator ("&Yes"), some without ("Abort").
    const QString english = QString::fromUtf8(Text);
    QString plain = english;
    plain.remove(QLatin1Char('&'));
    // "&Abort" is looked up as it stands, then as "Abort". A result equal to its key counts as no
    // translation.
    for (const QString& key : {english, plain}) {
        const QString translated = QCoreApplication::translate("QPlatformTheme", key.toUtf8());
        if (translated != key)
            return translated.toStdString();
    }
    return Text;
}
