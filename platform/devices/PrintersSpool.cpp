// Where printed documents go: the PDF printer's files and CUPS jobs.
//
// A document for a file is drawn into a new file beside its destination
// (the file rule's TFileReplacement, platform/rtl/Files.h) and renamed into
// place when it ends. A document for a queue is drawn into a spool of its
// own that has no name (TPrintSpool) and streamed to CUPS when it ends. So
// an aborted or failed document leaves no half-written file and sends
// nothing to paper, and no two jobs, nor anyone else's file, ever share a
// name. CUPS is reached through its client library, loaded when a job is
// sent: the queues Qt lists come from that same library, so it is there
// whenever a CUPS printer is.

#include "platform/devices/Printers_p.h"

#include "platform/rtl/Files.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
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
    if (FError == 0)
        FError = WriteAllBytes(FHandle, Data, std::size_t(Size));
    return FError == 0 ? Size : -1;
}

// ---- The spool ---------------------------------------------------------------

namespace {

// Whether `Name` still names the file open at `Handle`.
bool SpoolNamesFile(const String& Name, int Handle)
{
    struct stat named {};
    struct stat held {};
    return ::lstat(Name.c_str(), &named) == 0 && ::fstat(Handle, &held) == 0 &&
           named.st_ino == held.st_ino && named.st_dev == held.st_dev;
}

} // namespace

TPrintSpool::~TPrintSpool()
{
    if (FHandle >= 0)
        ::close(FHandle);
}

bool TPrintSpool::Open(String& Reason)
{
    Reason.clear();
    const String folder = PrinterString(QDir::tempPath());
    // No name at all where the file system allows: nothing in the shared
    // folder to find, replace or link.
    FHandle = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (FHandle >= 0)
        return true;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        Reason = folder + ": " + std::strerror(errno);
        return false;
    }
    // Else a fresh name, made in one step (O_CREAT | O_EXCL, 0600: never
    // through a link found there), and given up at once while it is still
    // this file's.
    String name = IncludeTrailingPathDelimiter(folder) + "station-print-XXXXXX";
    FHandle = ::mkostemp(name.data(), O_CLOEXEC);
    if (FHandle < 0) {
        Reason = folder + ": " + std::strerror(errno);
        return false;
    }
    if (SpoolNamesFile(name, FHandle))
        ::unlink(name.c_str());
    return true;
}

// ---- CUPS ------------------------------------------------------------------

namespace {

// The client library's option record and the calls used (its stable C
// interface). The connection is the library's default (CUPS_HTTP_DEFAULT);
// a status of 100 is HTTP's Continue, an IPP status of 0 is successful-ok.
struct TCupsOption {
    char* Name;
    char* Value;
};
using TCupsCreateJob = int (*)(void* Http, const char* Name, const char* Title, int OptionCount,
                               TCupsOption* Options);
using TCupsStartDocument = int (*)(void* Http, const char* Name, int Job, const char* DocName,
                                   const char* Format, int LastDocument);
using TCupsWriteRequestData = int (*)(void* Http, const char* Buffer, std::size_t Length);
using TCupsFinishDocument = int (*)(void* Http, const char* Name);
using TCupsCancelJob2 = int (*)(void* Http, const char* Name, int Job, int Purge);
using TCupsLastErrorString = const char* (*)();

constexpr int CupsHttpContinue = 100;
constexpr int CupsIppOk = 0;

struct TCupsLibrary {
    TCupsCreateJob CreateJob = nullptr;
    TCupsStartDocument StartDocument = nullptr;
    TCupsWriteRequestData WriteRequestData = nullptr;
    TCupsFinishDocument FinishDocument = nullptr;
    TCupsCancelJob2 CancelJob = nullptr;
    TCupsLastErrorString LastErrorString = nullptr;

    bool Complete() const
    {
        return CreateJob && StartDocument && WriteRequestData && FinishDocument && CancelJob;
    }
};

template <typename T> void CupsSymbol(void* Handle, const char* Name, T& Function)
{
    Function = reinterpret_cast<T>(dlsym(Handle, Name));
}

const TCupsLibrary& CupsLibrary()
{
    static const TCupsLibrary library = [] {
        TCupsLibrary result;
        void* handle = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return result; // kept open for the process: CUPS jobs need it until exit
        CupsSymbol(handle, "cupsCreateJob", result.CreateJob);
        CupsSymbol(handle, "cupsStartDocument", result.StartDocument);
        CupsSymbol(handle, "cupsWriteRequestData", result.WriteRequestData);
        CupsSymbol(handle, "cupsFinishDocument", result.FinishDocument);
        CupsSymbol(handle, "cupsCancelJob2", result.CancelJob);
        CupsSymbol(handle, "cupsLastErrorString", result.LastErrorString);
        return result;
    }();
    return library;
}

String CupsReason(const TCupsLibrary& Cups)
{
    const char* reason = Cups.LastErrorString ? Cups.LastErrorString() : nullptr;
    return reason && *reason ? String(reason) : String("the job was refused");
}

// The job's options: copies, collation, paper.
std::vector<std::pair<std::string, std::string>> CupsJobValues(const TDeviceMode& Mode,
                                                               const String& MediaKey)
{
    std::vector<std::pair<std::string, std::string>> values;
    values.emplace_back("copies", std::to_string(Mode.dmCopies < 1 ? 1 : Mode.dmCopies));
    if (Mode.dmCopies > 1)
        values.emplace_back("collate", Mode.dmCollate != DMCOLLATE_FALSE ? "true" : "false");
    if (!MediaKey.empty())
        values.emplace_back("media", MediaKey);
    return values;
}

// The spool's bytes from its start into the job's open document; "" or why not.
String StreamSpool(const TCupsLibrary& Cups, int Handle)
{
    if (::lseek(Handle, 0, SEEK_SET) != 0)
        return std::strerror(errno);
    std::vector<char> buffer(65536);
    for (;;) {
        const ssize_t n = ::read(Handle, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::strerror(errno);
        if (n == 0)
            return String();
        if (Cups.WriteRequestData(nullptr, buffer.data(), std::size_t(n)) != CupsHttpContinue)
            return CupsReason(Cups);
    }
}

} // namespace

String TPrintSpool::Submit(const String& Queue, const String& Title, const TDeviceMode& Mode,
                           const String& MediaKey)
{
    const TCupsLibrary& cups = CupsLibrary();
    if (!cups.Complete())
        return "the CUPS client library is not available";
    // A queue name may carry an instance ("queue/instance"); jobs go to the queue.
    const String queue = Queue.substr(0, Queue.find('/'));
    auto values = CupsJobValues(Mode, MediaKey);
    std::vector<TCupsOption> options;
    for (auto& [name, value] : values)
        options.push_back({name.data(), value.data()});
    const int job =
        cups.CreateJob(nullptr, queue.c_str(), Title.c_str(), int(options.size()), options.data());
    if (job <= 0)
        return CupsReason(cups);
    String refusal;
    if (cups.StartDocument(nullptr, queue.c_str(), job, Title.c_str(), "application/pdf", 1) !=
        CupsHttpContinue)
        refusal = CupsReason(cups);
    if (refusal.empty())
        refusal = StreamSpool(cups, FHandle);
    // Finished either way: the server waits for the document's end.
    if (cups.FinishDocument(nullptr, queue.c_str()) != CupsIppOk && refusal.empty())
        refusal = CupsReason(cups);
    if (!refusal.empty())
        cups.CancelJob(nullptr, queue.c_str(), job, 1);
    return refusal;
}
