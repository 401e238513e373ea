// Where printed documents go: the PDF printer's files and CUPS jobs.
//
// A document is drawn into a new file beside its destination (the file
// rule's TFileReplacement, platform/rtl/Files.h) and only published
// (renamed, or handed to CUPS) when it ends, so an aborted or failed
// document leaves no half-written file and sends nothing to paper.
// CUPS is reached through its client library, loaded when a job is sent:
// the queues Qt lists come from that same library, so it is there whenever
// a CUPS printer is.

#include "platform/devices/Printers_p.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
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

TDocumentOutput::TDocumentOutput(int Handle) : FHandle(Handle)
{
    open(QIODevice::WriteOnly);
}

qint64 TDocumentOutput::readData(char*, qint64)
{
    return -1;
}

qint64 TDocumentOutput::writeData(const char* Data, qint64 Size)
{
    for (qint64 done = 0; done < Size;) {
        if (FError)
            return -1;
        const ssize_t n = ::write(FHandle, Data + done, std::size_t(Size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            FError = n < 0 ? errno : ENOSPC;
        else
            done += n;
    }
    return Size;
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
