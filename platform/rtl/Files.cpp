#include "platform/rtl/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include <fcntl.h>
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
