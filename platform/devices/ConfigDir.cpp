/*
 * Finds the settings folder, folds names for comparison, and reads and replaces settings files.
 * Both whole-file reads go through one helper that returns the open descriptor with the file's
 * details: the plain read closes it, while the stamp keeps it to answer later whether the name
 * still leads to the same file. Writing resolves the target, makes its folder, fills a replacement
 * and commits it last. Failures come back as a result and a reason text.
 */
#include "platform/devices/ConfigDir.h"

#include "platform/rtl/Files.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Returns copies, so the caller holds nothing that a later SetStationConfigDir could change. The
// mutex covers the override alone and is free again before the environment is read.
String StationConfigDir()
{
    {
        std::lock_guard lock(ConfigDirMutex());
        if (!ConfigDirOverride().empty())
            return ConfigDirOverride();
    }
    // A variable that is set but empty counts as unset.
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

// Pure ASCII names take the short path without Qt: "Excel.Application" becomes
// "excel.application". Others go through Unicode case folding.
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
    const QString text = QString::fromUtf8(Name.data(), qsizetype(Name.size()));
    // Bytes that are not UTF-8 would all decode to U+FFFD and meet: such a
    // name compares by its bytes.
    const QByteArray back = text.toUtf8();
    // The byte 0xFF alone decodes to U+FFFD, which encodes back as three bytes; 3 differs from 1,
    // so the name returns unchanged. The size test comes first so that memcmp never reads past the
    // shorter buffer.
    if (back.size() != qsizetype(Name.size()) ||
        std::memcmp(back.constData(), Name.data(), Name.size()) != 0)
        return Name;
    return text.toCaseFolded().toStdString();
}

namespace {

// ReadWholeFile, handing over the open file (-1 unless Read) and what it was
// when opened, before its first byte was read: a rewrite while it is read
// shows as a change afterwards.
TFileRead ReadWholeFileKept(const String& FileName, String& Text, String& Reason, int& Handle,
                            struct stat& Info)
{
    Text.clear();
    Reason.clear();
    Handle = -1;
    Reason = NotARegularFile(FileName);
    if (!Reason.empty())
        return TFileRead::Unreadable;
    // Not blocking: a FIFO put there after the look reads as empty, never hangs.
    const int fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // ENOTDIR means that a parent in the path is not a folder, so no such file can exist
        // either.
        if (errno == ENOENT || errno == ENOTDIR)
            return TFileRead::Missing;
        Reason = std::strerror(errno);
        return TFileRead::Unreadable;
    }
    // With no details the stamp is all zeros, which a real file will not match, so the file simply
    // counts as changed.
    if (::fstat(fd, &Info) != 0)
        Info = {};
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            Text.append(buffer, std::size_t(n));
            continue;
        }
        // A signal interrupted the read before any byte came; it is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            Reason = std::strerror(errno);
        break;
    }
    // Reason doubles as the error flag: end of file (n is 0) leaves it empty. After an error the
    // part already read is dropped, so no caller mistakes it for the whole file.
    if (!Reason.empty()) {
        ::close(fd);
        Text.clear();
        return TFileRead::Unreadable;
    }
    Handle = fd;
    return TFileRead::Read;
}

} // namespace

TFileRead ReadWholeFile(const String& FileName, String& Text, String& Reason)
{
    int handle = -1;
    struct stat info {};
    const TFileRead read = ReadWholeFileKept(FileName, Text, Reason, handle, info);
    if (handle >= 0)
        ::close(handle);
    return read;
}

TSettingsFileStamp::~TSettingsFileStamp()
{
    Forget();
}

TFileRead TSettingsFileStamp::Read(const String& FileName, String& Text, String& Reason)
{
    // Closes the descriptor of the previous read, which would otherwise leak when FHandle is
    // overwritten.
    Forget();
    int handle = -1;
    struct stat info {};
    const TFileRead read = ReadWholeFileKept(FileName, Text, Reason, handle, info);
    if (read == TFileRead::Unreadable)
        return read;
    // A missing file is stamped too, with FHandle at -1, so that Current can confirm it is still
    // missing.
    FKnown = true;
    FHandle = handle;
    FDevice = Int64(info.st_dev);
    FInode = Int64(info.st_ino);
    FSize = Int64(info.st_size);
    FModified[0] = Int64(info.st_mtim.tv_sec);
    FModified[1] = Int64(info.st_mtim.tv_nsec);
    FChanged[0] = Int64(info.st_ctim.tv_sec);
    FChanged[1] = Int64(info.st_ctim.tv_nsec);
    return read;
}

bool TSettingsFileStamp::Current(const String& FileName) const
{
    if (!FKnown)
        return false;
    struct stat info {};
    // A failed stat is current only if the file was missing when read and is missing now; another
    // error, such as a denied folder, answers false.
    if (::stat(FileName.c_str(), &info) != 0)
        return FHandle < 0 && (errno == ENOENT || errno == ENOTDIR);
    // FHandle at -1 means the file was missing when read, so one that exists now is new, whatever
    // its details.
    return FHandle >= 0 && Int64(info.st_dev) == FDevice && Int64(info.st_ino) == FInode &&
           Int64(info.st_size) == FSize && Int64(info.st_mtim.tv_sec) == FModified[0] &&
           Int64(info.st_mtim.tv_nsec) == FModified[1] &&
           Int64(info.st_ctim.tv_sec) == FChanged[0] && Int64(info.st_ctim.tv_nsec) == FChanged[1];
}

void TSettingsFileStamp::Forget()
{
    if (FHandle >= 0)
        ::close(FHandle);
    FHandle = -1;
    FKnown = false;
}

// The text "a\r\nb\n" gives "a" and "b": the first cut at 2 leaves "a\r", which loses its "\r",
// and after the second, start is 5, the size, so the final newline adds no empty line. Empty lines
// in between are kept.
std::vector<String> SettingsFileLines(const String& Text)
{
    std::vector<String> lines;
    std::size_t start = 0;
    while (start < Text.size()) {
        std::size_t end = Text.find('\n', start);
        if (end == String::npos)
            end = Text.size();
        lines.push_back(Text.substr(start, end - start));
        if (!lines.back().empty() && lines.back().back() == '\r')
            lines.back().pop_back();
        start = end + 1;
    }
    return lines;
}

// Opens the file without reading it, so an I/O error that shows only on reading is not found here.
String UnreadableFileReason(const String& FileName)
{
    if (String reason = NotARegularFile(FileName); !reason.empty())
        return reason;
    const int fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) {
        ::close(fd);
        return String();
    }
    return errno == ENOENT || errno == ENOTDIR ? String() : String(std::strerror(errno));
}

bool WriteFileAtomically(const String& FileName, const String& Text)
{
    String reason;
    return WriteFileAtomically(FileName, Text, reason);
}

bool WriteFileAtomically(const String& FileName, const String& Text, String& Reason)
{
    // FileToWrite's rule, as every file written by name: through a link, and
    // never into a FIFO, socket or device.
    const String target = FileToWrite(FileName, Reason);
    if (!Reason.empty())
        return false;
    const QString name = QString::fromStdString(target);
    // The folder is taken from the resolved target, so for a link it is the one holding the linked
    // file. mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(QFileInfo(name).absolutePath())) {
        Reason = "the folder cannot be made";
        return false;
    }
    // The file rule's replacement: the old file's mode kept, a file the
    // process may not write refused, a full disk or a size limit failing
    // the write with the old file whole.
    TFileReplacement file;
    if (!file.Open(target, Reason))
        return false;
    if (const int error = WriteAllBytes(file.GetHandle(), Text.data(), Text.size())) {
        Reason = std::strerror(error);
        return false;
    }
    // Reached only once every byte is written; each failure above returns before the replacement
    // is committed.
    return file.Commit(Reason);
}
