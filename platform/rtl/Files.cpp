#include "platform/rtl/Files.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

// ---- File names -------------------------------------------------------------

namespace {

// Offset of the extension's dot in the name part, or npos.
std::size_t FileExtensionDot(const String& fileName)
{
    const std::size_t dot = fileName.rfind('.');
    const std::size_t slash = fileName.rfind(PathDelim);
    if (dot == String::npos || (slash != String::npos && dot < slash))
        return String::npos;
    return dot;
}

} // namespace

String ExtractFilePath(const String& fileName)
{
    const std::size_t slash = fileName.rfind(PathDelim);
    return slash == String::npos ? String() : fileName.substr(0, slash + 1);
}

String ExtractFileDir(const String& fileName)
{
    const std::size_t slash = fileName.rfind(PathDelim);
    if (slash == String::npos)
        return {};
    // The root keeps its '/'; so does a run of them ("a//b" gives "a//").
    const bool keepSlash = slash == 0 || fileName[slash - 1] == PathDelim;
    return fileName.substr(0, keepSlash ? slash + 1 : slash);
}

String ExtractFileName(const String& fileName)
{
    const std::size_t slash = fileName.rfind(PathDelim);
    return slash == String::npos ? fileName : fileName.substr(slash + 1);
}

String ExtractFileExt(const String& fileName)
{
    const std::size_t dot = FileExtensionDot(fileName);
    return dot == String::npos ? String() : fileName.substr(dot);
}

String ChangeFileExt(const String& fileName, const String& extension)
{
    const std::size_t dot = FileExtensionDot(fileName);
    return (dot == String::npos ? fileName : fileName.substr(0, dot)) + extension;
}

String IncludeTrailingPathDelimiter(const String& path)
{
    if (path.empty() || path.back() == PathDelim)
        return path;
    return path + PathDelim;
}

String ExcludeTrailingPathDelimiter(const String& path)
{
    if (path.size() > 1 && path.back() == PathDelim)
        return path.substr(0, path.size() - 1);
    return path;
}

String ExpandFileName(const String& fileName)
{
    if (fileName.empty())
        return {};
    std::error_code error;
    const fs::path absolute = fs::absolute(fs::path(fileName), error);
    if (error)
        return fileName;
    String result = absolute.lexically_normal().string();
    // "dir/." normalises to "dir/"; keep a trailing '/' only where one was given.
    if (fileName.back() != PathDelim)
        result = ExcludeTrailingPathDelimiter(result);
    return result;
}

// ---- Files and folders ------------------------------------------------------

bool FileExists(const String& fileName)
{
    std::error_code error;
    const fs::file_status status = fs::status(fileName, error);
    return !fileName.empty() && fs::exists(status) && !fs::is_directory(status);
}

String NotARegularFile(const String& fileName)
{
    struct stat info {};
    if (fileName.empty() || ::stat(fileName.c_str(), &info) != 0 || S_ISREG(info.st_mode) ||
        S_ISDIR(info.st_mode))
        return String();
    const char* kind = S_ISFIFO(info.st_mode)                           ? "a FIFO"
                       : S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) ? "a device"
                       : S_ISSOCK(info.st_mode)                         ? "a socket"
                                                                        : "of another kind";
    return String("not a regular file (") + kind + ")";
}

String FileToWrite(const String& fileName, String& reason)
{
    reason.clear();
    String target = fileName;
    // As many links as the kernel follows in one lookup.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (target.empty() || ::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            reason = NotARegularFile(target);
            return reason.empty() ? target : String();
        }
        String link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        const ssize_t length = ::readlink(target.c_str(), link.data(), link.size());
        if (length < 0) {
            reason = std::strerror(errno);
            return String();
        }
        link.resize(static_cast<std::size_t>(length));
        // A relative link names a file beside the link.
        target = !link.empty() && link[0] == PathDelim ? link : ExtractFilePath(target) + link;
    }
    reason = std::strerror(ELOOP);
    return String();
}

int WriteAllBytes(int handle, const void* data, std::size_t count, std::size_t* written)
{
    const char* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    int error = 0;
    while (done < count) {
        const ssize_t n = ::write(handle, bytes + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (written)
        *written = done;
    return error;
}

// ---- TFileReplacement ---------------------------------------------------------

namespace {

// The ending that marks a hidden file as this library's own: numbers and
// "tmp" are what users' own names end in (".t.csv.2024.12.tmp"), this no
// one gives by chance.
constexpr std::string_view TempNameMark = ".station-new";

// ".<stem>.<slot>.station-new" around the stem: a dot, a slot number of at
// most four digits with its dot, the mark.
constexpr std::size_t TempNameAround = 1 + 1 + 4 + TempNameMark.size();

// Writers of one name at once take slots 1, 2, ... of it, so that a killed
// writer's file is found again by its name alone and no save reads the
// folder's list of names, whose cost grows with the folder.
constexpr int SlotsLooked = 8;  // the slots every Open clears of leftovers
constexpr int SlotLimit = 9999; // writers of one name at once

// TakeSlot's answer when no slot is free, told apart from the system's errors.
constexpr int NoSlotFree = -1;

std::size_t LongestName(int folder)
{
    const long longest = ::fpathconf(folder, _PC_NAME_MAX);
    return longest > 0 ? static_cast<std::size_t>(longest) : 255;
}

// The start of `name` that leaves room for the rest of a hidden name in a
// folder taking names of `longest` bytes, cut before a UTF-8 character.
String TempStem(const String& name, std::size_t longest)
{
    std::size_t keep = longest > TempNameAround ? std::min(name.size(), longest - TempNameAround) : 0;
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    return name.substr(0, keep);
}

// A hidden name in the target's folder.
String SlotName(const String& stem, int slot)
{
    return "." + stem + "." + std::to_string(slot) + String(TempNameMark);
}

// Why a save is refused when every slot of its name is taken: by files this
// writer may not remove (another user's in a shared folder, writers at work).
String NoSlotFreeReason(const String& stem)
{
    return "the hidden names beside it are all taken (" + SlotName(stem, 1) + " to " +
           SlotName(stem, SlotLimit) + ")";
}

// Whether the file open at `fd` and named `name` in `folder` is a leftover
// this library may remove: a regular file of the writing user with no other
// link (a hard link to someone's file elsewhere is not a leftover), still
// at that name, that no writer holds locked.
bool IsLeftover(int fd, int folder, const String& name)
{
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
           held.st_nlink == 1 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
           ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           named.st_ino == held.st_ino && named.st_dev == held.st_dev;
}

// Removes the file `name` in `folder` when a killed writer left it; true
// when the name is free now.
bool ClearSlot(int folder, const String& name)
{
    const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;
    const bool leftover = IsLeftover(fd, folder, name) && ::unlinkat(folder, name.c_str(), 0) == 0;
    ::close(fd);
    return leftover;
}

// Removes what killed writers of names starting with `stem` left in the
// first slots, and in the slots after them as long as one is taken: a
// writer holds a lock on its file until the file is in place, and the lock
// goes with the writer. False when every slot is taken still.
bool RemoveLeftovers(int folder, const String& stem)
{
    bool free = false;
    for (int slot = 1; slot <= SlotLimit; ++slot) {
        const String name = SlotName(stem, slot);
        struct stat there {};
        if (::fstatat(folder, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0) {
            if (slot >= SlotsLooked)
                return true;
            free = true;
            continue;
        }
        free = ClearSlot(folder, name) || free;
    }
    return free;
}

// Gives the file a name in the first free slot: Place(name) answers 0 when
// the file took the name, EEXIST when something is there, else the error
// that ends the search. A slot a killed writer left is cleared and taken.
// NoSlotFree when every slot stays taken.
int TakeSlot(int folder, const String& stem, const std::function<int(const String&)>& Place,
             String& taken)
{
    for (int slot = 1, tries = 0; slot <= SlotLimit && tries < 2 * SlotLimit; ++tries) {
        const String name = SlotName(stem, slot);
        const int error = Place(name);
        if (error == 0) {
            taken = name;
            return 0;
        }
        if (error != EEXIST)
            return error;
        if (!ClearSlot(folder, name))
            ++slot;
    }
    return NoSlotFree;
}

// Whether `name` in `folder` still names the file open at `fd`.
bool NamesFile(int folder, const String& name, int fd)
{
    struct stat named {};
    struct stat held {};
    return ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstat(fd, &held) == 0 && named.st_ino == held.st_ino && named.st_dev == held.st_dev;
}

// The folder every step of a replacement names its files from, so that the
// length of the path to it counts no more than it does for the system: the
// hidden name beside a file is longer than the file's own, and a full path
// near the system's limit took it past. Opened for reading, which its sync
// needs; a folder the user may write but not list is opened as a place only.
int OpenFolder(const String& folder)
{
    const char* path = folder.empty() ? "." : folder.c_str();
    const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0 || errno != EACCES)
        return fd;
    return ::open(path, O_PATH | O_DIRECTORY | O_CLOEXEC);
}

std::atomic<bool> UnnamedNewFiles{true};

} // namespace

bool SetUnnamedNewFiles(bool Allowed)
{
    return UnnamedNewFiles.exchange(Allowed);
}

TFileReplacement::~TFileReplacement()
{
    Discard();
}

bool TFileReplacement::Open(const String& fileName, String& reason)
{
    Discard();
    FTarget = FileToWrite(fileName, reason);
    if (!reason.empty())
        return false;
    if (FTarget.empty() || FTarget.back() == PathDelim) {
        reason = std::strerror(FTarget.empty() ? ENOENT : EISDIR);
        return false;
    }
    FFolder = ExtractFilePath(FTarget);
    FName = ExtractFileName(FTarget);
    FFolderHandle = OpenFolder(FFolder);
    if (FFolderHandle < 0) {
        reason = std::strerror(errno);
        return false;
    }
    struct stat old {};
    FExisted = ::fstatat(FFolderHandle, FName.c_str(), &old, 0) == 0;
    if (FExisted) {
        if (S_ISDIR(old.st_mode)) {
            reason = std::strerror(EISDIR);
            return false;
        }
        // The superuser may write anything; a file no one may write was made
        // read-only on purpose, and stays so.
        const int refusal = ::faccessat(FFolderHandle, FName.c_str(), W_OK, AT_EACCESS) != 0 ? errno
                            : (old.st_mode & 0222) == 0 ? EACCES
                                                        : 0;
        if (refusal != 0) {
            reason = std::strerror(refusal);
            return false;
        }
        FMode = old.st_mode & 0777;
        FOwner = old.st_uid;
        FGroup = old.st_gid;
    } else if (errno != ENOENT) {
        reason = std::strerror(errno);
        return false;
    }
    FStem = TempStem(FName, LongestName(FFolderHandle));
    // With every slot taken the file could never be put in place: say so
    // before it is written.
    if (!RemoveLeftovers(FFolderHandle, FStem)) {
        reason = NoSlotFreeReason(FStem);
        return false;
    }
    if (UnnamedNewFiles)
        FHandle = ::openat(FFolderHandle, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (UnnamedNewFiles && FHandle < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        reason = std::strerror(errno);
        return false;
    }
    // Without O_TMPFILE: a hidden name, locked before it is trusted, since a
    // writer clearing leftovers may have taken it for one in between.
    const auto create = [this](const String& name) {
        FHandle =
            ::openat(FFolderHandle, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (FHandle < 0)
            return errno;
        if (::flock(FHandle, LOCK_EX) == 0 && NamesFile(FFolderHandle, name, FHandle))
            return 0;
        ::close(FHandle);
        FHandle = -1;
        return EEXIST;
    };
    if (FHandle < 0) {
        if (const int error = TakeSlot(FFolderHandle, FStem, create, FTempName); error != 0) {
            reason = error == NoSlotFree ? NoSlotFreeReason(FStem) : String(std::strerror(error));
            return false;
        }
    }
    ::flock(FHandle, LOCK_EX);
    struct stat made {};
    ::fstat(FHandle, &made);
    if (!FExisted)
        FMode = made.st_mode & 0777; // 0666 less the umask
    ::fchmod(FHandle, 0600);
    return true;
}

String TFileReplacement::GetPathToWrite() const
{
    if (FHandle < 0)
        return String();
    const String self = "/proc/self/fd/" + std::to_string(FHandle);
    if (FTempName.empty())
        return self;
    // A hidden name too long for the system with its folder's path in front
    // is reached through the handle.
    const String path = FFolder + FTempName;
    return path.size() < PATH_MAX ? path : self;
}

bool TFileReplacement::Commit(String& reason)
{
    reason.clear();
    if (FHandle < 0) {
        reason = std::strerror(EBADF);
        return false;
    }
    struct stat made {};
    if (FExisted && ::fstat(FHandle, &made) == 0 && (made.st_uid != FOwner || made.st_gid != FGroup) &&
        ::fchown(FHandle, FOwner, FGroup) != 0)
        (void)::fchown(FHandle, static_cast<uid_t>(-1), FGroup);
    if (::fchmod(FHandle, FMode) != 0)
        reason = std::strerror(errno);
    // The data on the disk before the name moves to it: after a power cut
    // the name holds the old file or the whole new one, never the new name
    // over blocks not yet written.
    if (reason.empty() && ::fdatasync(FHandle) != 0)
        reason = std::strerror(errno);
    // A file without a name gets one beside the target first: linkat does
    // not replace an existing name, rename does.
    const auto link = [this](const String& name) {
        const String self = "/proc/self/fd/" + std::to_string(FHandle);
        if (::linkat(AT_FDCWD, self.c_str(), FFolderHandle, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
            (errno == ENOENT &&
             ::linkat(FHandle, "", FFolderHandle, name.c_str(), AT_EMPTY_PATH) == 0))
            return 0;
        return errno;
    };
    if (reason.empty() && FTempName.empty()) {
        if (const int error = TakeSlot(FFolderHandle, FStem, link, FTempName); error != 0)
            reason = error == NoSlotFree ? NoSlotFreeReason(FStem) : String(std::strerror(error));
    }
    // The lock stays on a copy of the handle until the rename, while closing
    // the handle reports what the file system could not write.
    const int lock = reason.empty() ? ::dup(FHandle) : -1;
    if (::close(FHandle) != 0 && reason.empty())
        reason = std::strerror(errno);
    FHandle = -1;
    if (reason.empty() &&
        ::renameat(FFolderHandle, FTempName.c_str(), FFolderHandle, FName.c_str()) != 0)
        reason = std::strerror(errno);
    if (!reason.empty() && !FTempName.empty())
        ::unlinkat(FFolderHandle, FTempName.c_str(), 0);
    FTempName.clear();
    if (lock >= 0)
        ::close(lock);
    // The folder's entries on the disk, so that the rename outlives a power
    // cut. Asked only: some file systems refuse a folder's sync (EINVAL),
    // a folder opened as a place only cannot be synced, and the file is in
    // place by then.
    if (reason.empty())
        (void)::fsync(FFolderHandle);
    Discard();
    return reason.empty();
}

void TFileReplacement::Discard()
{
    if (!FTempName.empty())
        ::unlinkat(FFolderHandle, FTempName.c_str(), 0);
    FTempName.clear();
    if (FHandle >= 0)
        ::close(FHandle);
    FHandle = -1;
    if (FFolderHandle >= 0)
        ::close(FFolderHandle);
    FFolderHandle = -1;
}

// ---- TFileWriteLock -----------------------------------------------------------

namespace {

// What a writer of `target` locks: the file at the name or, while there is
// none, its folder, made first when missing (as the writers make it before
// they write): the nearest folder there would change while a writer makes
// the folders below it, and another writer would take a folder just made
// for another place to lock. Answers its path, "" when nothing is there.
String LockPlace(const String& target, struct stat& place)
{
    if (::stat(target.c_str(), &place) == 0)
        return target;
    if (errno != ENOENT)
        return String();
    const String dir = ExtractFileDir(target);
    const String folder = dir.empty() ? String(".") : dir;
    if (::stat(folder.c_str(), &place) == 0)
        return folder;
    if (errno != ENOENT || !ForceDirectories(folder) || ::stat(folder.c_str(), &place) != 0)
        return String();
    return folder;
}

} // namespace

TFileWriteLock::TFileWriteLock(const String& fileName)
{
    // A writer that renamed its file over the name while this one waited
    // freed a file no longer at the name: the lock is taken again on what is
    // there, until the two agree.
    for (;;) {
        String reason;
        const String target = FileToWrite(fileName, reason);
        struct stat place {};
        const String path = reason.empty() ? LockPlace(target, place) : String();
        if (path.empty())
            return; // nothing to lock: the write says why
        FHandle = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (FHandle < 0)
            return;
        while (::flock(FHandle, LOCK_EX) != 0 && errno == EINTR) {
        }
        struct stat held {};
        struct stat now {};
        if (::fstat(FHandle, &held) == 0 && LockPlace(target, now) == path &&
            now.st_dev == held.st_dev && now.st_ino == held.st_ino)
            return;
        ::close(FHandle);
        FHandle = -1;
    }
}

TFileWriteLock::~TFileWriteLock()
{
    if (FHandle >= 0)
        ::close(FHandle);
}

bool DirectoryExists(const String& directory)
{
    std::error_code error;
    return !directory.empty() && fs::is_directory(directory, error);
}

bool CreateDir(const String& directory)
{
    return !directory.empty() && ::mkdir(directory.c_str(), 0777) == 0;
}

bool RemoveDir(const String& directory)
{
    return !directory.empty() && ::rmdir(directory.c_str()) == 0;
}

bool ForceDirectories(const String& directory)
{
    if (directory.empty())
        return false;
    std::error_code error;
    fs::create_directories(fs::path(directory), error);
    return DirectoryExists(directory);
}

bool DeleteFile(const String& fileName)
{
    // unlink refuses folders, as the design's DeleteFile does.
    return !fileName.empty() && ::unlink(fileName.c_str()) == 0;
}

bool RenameFile(const String& oldName, const String& newName)
{
    if (oldName.empty() || newName.empty())
        return false;
    if (::renameat2(AT_FDCWD, oldName.c_str(), AT_FDCWD, newName.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // The file system cannot refuse by itself: look first.
    struct stat target;
    if (::lstat(newName.c_str(), &target) == 0)
        return false;
    return std::rename(oldName.c_str(), newName.c_str()) == 0;
}

String GetCurrentDir()
{
    std::error_code error;
    const fs::path current = fs::current_path(error);
    return error ? String() : current.string();
}

bool SetCurrentDir(const String& directory)
{
    return !directory.empty() && ::chdir(directory.c_str()) == 0;
}

// ---- The program ------------------------------------------------------------

namespace {

struct FileCommandLine {
    std::mutex Lock;
    std::vector<String> Arguments; // argv[0] first
    bool Known = false;            // set by main() or read from the kernel
};

FileCommandLine& FileTheCommandLine()
{
    static FileCommandLine commandLine;
    return commandLine;
}

// The kernel keeps the arguments as zero-terminated texts one after another.
std::vector<String> FileReadKernelCommandLine()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const String all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<String> arguments;
    for (std::size_t start = 0; start < all.size();) {
        const std::size_t end = std::min(all.find('\0', start), all.size());
        arguments.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return arguments;
}

std::vector<String> FileArguments()
{
    FileCommandLine& commandLine = FileTheCommandLine();
    const std::lock_guard<std::mutex> guard(commandLine.Lock);
    if (!commandLine.Known) {
        commandLine.Arguments = FileReadKernelCommandLine();
        commandLine.Known = true;
    }
    return commandLine.Arguments;
}

String FileFindExecutable()
{
    std::error_code error;
    String path = fs::read_symlink("/proc/self/exe", error).string();
    if (!error && !path.empty()) {
        // A program replaced while running reads as "<path> (deleted)".
        static constexpr std::string_view deleted = " (deleted)";
        if (path.ends_with(deleted) && !FileExists(path))
            path.resize(path.size() - deleted.size());
        return path;
    }
    // No /proc: argv[0] when it names a path (a bare name was found on PATH).
    const std::vector<String> arguments = FileArguments();
    if (arguments.empty() || arguments[0].find(PathDelim) == String::npos)
        return {};
    return ExpandFileName(arguments[0]);
}

} // namespace

namespace {

struct FileModuleName {
    std::mutex Lock;
    String Override; // "" when the kernel's answer holds
};

FileModuleName& FileTheModuleName()
{
    static FileModuleName name;
    return name;
}

} // namespace

String GetModuleFileName()
{
    {
        FileModuleName& name = FileTheModuleName();
        const std::lock_guard<std::mutex> guard(name.Lock);
        if (!name.Override.empty())
            return name.Override;
    }
    static const String executable = FileFindExecutable();
    return executable;
}

void SetModuleFileName(const String& path)
{
    FileModuleName& name = FileTheModuleName();
    const std::lock_guard<std::mutex> guard(name.Lock);
    name.Override = path;
}

void SetCommandLine(int argc, const char* const* argv)
{
    std::vector<String> arguments;
    for (int i = 0; argv != nullptr && i < argc; ++i)
        arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
    FileCommandLine& commandLine = FileTheCommandLine();
    const std::lock_guard<std::mutex> guard(commandLine.Lock);
    commandLine.Arguments = std::move(arguments);
    commandLine.Known = true;
}

Integer ParamCount()
{
    const std::size_t count = FileArguments().size();
    return count == 0 ? 0 : static_cast<Integer>(count - 1);
}

String ParamStr(Integer index)
{
    const std::vector<String> arguments = FileArguments();
    if (index == 0) {
        const String executable = GetModuleFileName();
        return executable.empty() && !arguments.empty() ? arguments[0] : executable;
    }
    if (index < 0 || static_cast<std::size_t>(index) >= arguments.size())
        return {};
    return arguments[static_cast<std::size_t>(index)];
}

String GetEnvironmentVariable(const String& name)
{
    const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
    return value != nullptr ? String(value) : String();
}

bool SetEnvironmentVariable(const String& name, const String& value)
{
    if (name.empty() || name.find('=') != String::npos || name.find('\0') != String::npos ||
        value.find('\0') != String::npos)
        return false;
    return ::setenv(name.c_str(), value.c_str(), 1) == 0;
}
