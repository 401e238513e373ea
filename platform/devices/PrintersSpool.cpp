// Where printed documents go: the PDF printer's files and CUPS jobs.
//
// A document is drawn into a staging file beside its destination and only
// published (renamed, or handed to CUPS) when it ends, so an aborted or
// failed document leaves no half-written file and sends nothing to paper.
// CUPS is reached through its client library, loaded when a job is sent:
// the queues Qt lists come from that same library, so it is there whenever
// a CUPS printer is.

#include "platform/devices/Printers_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <unistd.h>

namespace {

// A title made fit for a file name: no folder separators or control
// characters, no leading dots, at most 100 characters.
QString FileNameOfTitle(const String& Title)
{
    QString name = PrinterQString(Title).simplified();
    for (QChar& c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    name.truncate(100);
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("Document") : name;
}

} // namespace

String DefaultPdfFileName(const String& Title)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    const QString base = QDir(folder).filePath(FileNameOfTitle(Title));
    QString candidate = base + QStringLiteral(".pdf");
    for (int n = 2; QFileInfo::exists(candidate) && n < 10000; ++n)
        candidate = base + QStringLiteral(" (%1).pdf").arg(n);
    return PrinterString(candidate);
}

String ReserveStagingFile(const String& Target)
{
    const QFileInfo target(PrinterQString(Target));
    const QString stem = target.dir().filePath(QLatin1Char('.') + target.fileName());
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = stem + QStringLiteral(".%1-%2.part").arg(::getpid()).arg(++counter);
        QFile file(name);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return PrinterString(name);
        if (!QFileInfo::exists(name))
            return String(); // no folder, no permission
    }
    return String();
}

bool PublishStagingFile(const String& Staging, const String& Target)
{
    if (std::rename(Staging.c_str(), Target.c_str()) == 0)
        return true;
    std::remove(Staging.c_str());
    return false;
}

// ---- CUPS ------------------------------------------------------------------

namespace {

// The client library's option record and the two calls used (its stable C
// interface).
struct TCupsOption {
    char* Name;
    char* Value;
};
using TCupsPrintFile = int (*)(const char* Name, const char* FileName, const char* Title,
                               int OptionCount, TCupsOption* Options);
using TCupsLastErrorString = const char* (*)();

struct TCupsLibrary {
    TCupsPrintFile PrintFile = nullptr;
    TCupsLastErrorString LastErrorString = nullptr;
};

const TCupsLibrary& CupsLibrary()
{
    static const TCupsLibrary library = [] {
        TCupsLibrary result;
        void* handle = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return result; // kept open for the process: CUPS jobs need it until exit
        result.PrintFile = reinterpret_cast<TCupsPrintFile>(dlsym(handle, "cupsPrintFile"));
        result.LastErrorString =
            reinterpret_cast<TCupsLastErrorString>(dlsym(handle, "cupsLastErrorString"));
        return result;
    }();
    return library;
}

} // namespace

String SubmitPdfToCups(const String& Queue, const String& File, const String& Title,
                       const TDeviceMode& Mode, const String& MediaKey)
{
    const TCupsLibrary& cups = CupsLibrary();
    if (!cups.PrintFile)
        return "the CUPS client library is not available";
    // A queue name may carry an instance ("queue/instance"); jobs go to the queue.
    const String queue = Queue.substr(0, Queue.find('/'));
    std::vector<std::pair<std::string, std::string>> values;
    values.emplace_back("copies", std::to_string(Mode.dmCopies < 1 ? 1 : Mode.dmCopies));
    if (Mode.dmCopies > 1)
        values.emplace_back("collate", Mode.dmCollate != DMCOLLATE_FALSE ? "true" : "false");
    if (!MediaKey.empty())
        values.emplace_back("media", MediaKey);
    std::vector<TCupsOption> options;
    for (auto& [name, value] : values)
        options.push_back({name.data(), value.data()});
    const int job = cups.PrintFile(queue.c_str(), File.c_str(), Title.c_str(), int(options.size()),
                                   options.data());
    if (job > 0)
        return String();
    const char* reason = cups.LastErrorString ? cups.LastErrorString() : nullptr;
    return reason && *reason ? String(reason) : String("the job was refused");
}
