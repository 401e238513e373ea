#include "platform/devices/ConfigDir.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace {

std::mutex& ConfigDirMutex()
{
    static std::mutex mutex;
    return mutex;
}

String& ConfigDirOverride()
{
    static String directory;
    return directory;
}

} // namespace

String StationConfigDir()
{
    {
        std::lock_guard lock(ConfigDirMutex());
        if (!ConfigDirOverride().empty())
            return ConfigDirOverride();
    }
    if (const char* fromEnvironment = std::getenv("STATION_CONFIG_DIR");
        fromEnvironment && *fromEnvironment)
        return fromEnvironment;
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return (base.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : base).toStdString() +
           "/station";
}

void SetStationConfigDir(const String& Directory)
{
    std::lock_guard lock(ConfigDirMutex());
    ConfigDirOverride() = Directory;
}

String FoldNameCase(const String& Name)
{
    const bool ascii = std::all_of(Name.begin(), Name.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        String folded = Name;
        for (char& c : folded)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        return folded;
    }
    return QString::fromUtf8(Name.data(), qsizetype(Name.size())).toCaseFolded().toStdString();
}

bool WriteFileAtomically(const String& FileName, const String& Text)
{
    const QString name = QString::fromStdString(FileName);
    if (!QDir().mkpath(QFileInfo(name).absolutePath()))
        return false;
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The write is buffered: a full disk or a size limit shows only when the
    // buffer goes out, and commit() would put the short file in place.
    if (file.write(Text.data(), qint64(Text.size())) != qint64(Text.size()) || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
