#pragma once
// What a writer of a file by name may meet in its place, and the one rule
// every file the program writes by name keeps: a symbolic link is written
// through (it stays a link, the file it names takes the content), a FIFO,
// socket or device is refused by name with the reason, nothing written
// there.

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/System.h"
#include "tests/platform/rtl/FolderWatchSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// A device for the cases: a null device made in Folder where this process
// may make one (as root), else /dev/null, which a writer without root's
// rights cannot replace. A writer that broke the rule as root would put a
// regular file in place of the system's /dev/null, so it is never handed
// to one then.
inline String NullDeviceIn(const String& Folder)
{
    const String device = Folder + "/device";
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        return device;
    return "/dev/null";
}

// A path of exactly Length bytes ending in "/" Name, the folders on the way
// made below Folder (names of up to 255 bytes). The system takes paths of up
// to 4,095 bytes (PATH_MAX less the closing zero).
inline String DeepPath(const String& Folder, const String& Name, std::size_t Length)
{
    String path = Folder;
    while (path.size() + 1 + Name.size() < Length) {
        const std::size_t left = Length - path.size() - 1 - Name.size();
        std::size_t piece = std::min<std::size_t>(left, 256); // "/" and up to 255 bytes
        if (left - piece == 1)
            --piece; // never a single byte left, which no "/<name>" takes
        path += "/" + String(piece - 1, 'd');
        ::mkdir(path.c_str(), 0755);
    }
    return path + "/" + Name;
}

// Runs Write(path) over each kind of path in a fresh folder under /tmp and
// checks the rule. Writer names the writer in failures.
inline void ExpectTheOneFileRule(const char* Writer, const std::function<void(const String&)>& Write)
{
    char pattern[] = "/tmp/file-rule-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const String folder = pattern;
    struct Case {
        const char* Name;
        String Path;
        const char* Reason; // nullptr: written through the link
    };
    {
        std::ofstream(folder + "/target") << "old";
        ASSERT_EQ(::symlink("target", (folder + "/link").c_str()), 0);
        ASSERT_EQ(::symlink("link", (folder + "/chain").c_str()), 0);
        ASSERT_EQ(::mkfifo((folder + "/fifo").c_str(), 0600), 0);
    }
    const String device = NullDeviceIn(folder);
    ASSERT_EQ(::symlink(device.c_str(), (folder + "/to-device").c_str()), 0);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const String socketPath = folder + "/socket";
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const Case cases[] = {
        {"a link", folder + "/link", nullptr},
        {"a link to a link", folder + "/chain", nullptr},
        {"a FIFO", folder + "/fifo", "not a regular file (a FIFO)"},
        {"a socket", socketPath, "not a regular file (a socket)"},
        {"a device", device, "not a regular file (a device)"},
        {"a link to a device", folder + "/to-device", "not a regular file (a device)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(String(Writer) + " over " + c.Name);
        std::ofstream(folder + "/target", std::ios::trunc) << "old";
        String message;
        try {
            Write(c.Path);
        } catch (const Exception& e) {
            message = e.GetMessage();
        }
        struct stat info {};
        if (!c.Reason) {
            EXPECT_EQ(message, "");
            ASSERT_EQ(::lstat(c.Path.c_str(), &info), 0);
            EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link was replaced";
            std::ifstream in(folder + "/target", std::ios::binary);
            const String content{std::istreambuf_iterator<char>(in), {}};
            EXPECT_NE(content, "old") << "the link's file kept its old content";
            EXPECT_FALSE(content.empty());
            continue;
        }
        EXPECT_NE(message.find(c.Path), String::npos) << message;
        EXPECT_NE(message.find(c.Reason), String::npos) << message;
        ASSERT_EQ(::stat(c.Path.c_str(), &info), 0);
        EXPECT_FALSE(S_ISREG(info.st_mode)) << "replaced by a regular file";
    }
    // Nothing left behind but what the cases made.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              device == "/dev/null" ? 6 : 7);
    ::close(listener);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// What every writer of a file by name keeps beyond that rule, checked in a
// fresh folder under /tmp: the old file's permission bits (a new file the
// usual ones), a file no one may write refused with the system's reason,
// names up to 255 bytes written, a missing folder or a folder at the name
// refused with the system's reason after the name, and a write refused by a
// size limit (as by a full disk) failing with its reason while the earlier
// file stays whole, and a full path of 4,090 bytes written as the system
// takes it (the hidden name beside the file is longer than its name). A
// user's own files named like a writer's temporary files
// (".target.2024.12.tmp") stay. A save renames one file over the name,
// reads no list of the folder's names, and clears only what a killed
// writer of the same name left (".target.<n>.station-new", held by no one).
// Nothing else is left beside the files. Writer names the writer in
// failures; MakesFolders: the writer makes a missing folder; Extension ends
// every name given to it.
inline void ExpectCarefulReplacement(const char* Writer,
                                     const std::function<void(const String&)>& Write,
                                     bool MakesFolders = false, const String& Extension = "")
{
    char pattern[] = "/tmp/file-care-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const String folder = pattern;
    const String target = folder + "/target" + Extension;
    const auto attempt = [&](const String& path) {
        try {
            Write(path);
        } catch (const Exception& e) {
            return e.GetMessage();
        }
        return String();
    };
    const auto contents = [](const String& path) {
        std::ifstream in(path, std::ios::binary);
        return String{std::istreambuf_iterator<char>(in), {}};
    };
    const auto modeOf = [](const String& path) {
        struct stat info {};
        ::stat(path.c_str(), &info);
        return info.st_mode & 07777;
    };
    const auto writeOld = [&](mode_t mode) {
        std::filesystem::remove(target);
        std::ofstream(target) << "old";
        ::chmod(target.c_str(), mode);
    };
    const String lookalikes[] = {".target" + Extension + ".2024.12.tmp",
                                  ".target" + Extension + ".1.1.tmp",
                                  ".target" + Extension + ".20241216.0930.tmp"};
    for (const String& name : lookalikes)
        std::ofstream(folder + "/" + name) << "the user's";
    for (const mode_t mode : {0600, 0640, 0604}) {
        SCOPED_TRACE(String(Writer) + " over a file of mode 0" + std::to_string(mode >> 6) +
                     std::to_string((mode >> 3) & 7) + std::to_string(mode & 7));
        writeOld(mode);
        EXPECT_EQ(attempt(target), "");
        EXPECT_NE(contents(target), "old");
        EXPECT_EQ(modeOf(target), mode);
    }
    {
        SCOPED_TRACE(String(Writer) + ": one rename, no listing, its own leftovers only");
        const String hidden = folder + "/.target" + Extension;
        const String killed[] = {hidden + ".1.station-new", hidden + ".5.station-new"};
        for (const String& name : killed)
            std::ofstream(name) << "a killed writer's";
        const String live = hidden + ".2.station-new";
        std::ofstream(live) << "a writer's at work";
        const int held = ::open(live.c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_EQ(::flock(held, LOCK_EX), 0);
        TFolderWatch watch(folder);
        EXPECT_EQ(attempt(target), "");
        TFolderWatch::TSeen seen = watch.Take();
        EXPECT_EQ(seen.Listings, 0) << "the save read the folder's names";
        EXPECT_EQ(seen.MovedIn["target" + Extension], 1) << "replacements of the file";
        for (const String& name : killed)
            EXPECT_FALSE(std::filesystem::exists(name)) << name;
        EXPECT_EQ(contents(live), "a writer's at work");
        ::close(held);
        std::filesystem::remove(live);
    }
    {
        SCOPED_TRACE(String(Writer) + ": a new file");
        std::filesystem::remove(target);
        const mode_t mask = ::umask(0);
        ::umask(mask);
        EXPECT_EQ(attempt(target), "");
        EXPECT_EQ(modeOf(target), 0666 & ~mask);
    }
    {
        SCOPED_TRACE(String(Writer) + " over a file no one may write");
        writeOld(0444);
        const String message = attempt(target);
        EXPECT_NE(message.find(target), String::npos) << message;
        EXPECT_NE(message.find(std::strerror(EACCES)), String::npos) << message;
        EXPECT_EQ(contents(target), "old");
        EXPECT_EQ(modeOf(target), 0444u);
        ::chmod(target.c_str(), 0644);
    }
    String longest; // 80 three-byte characters and ".xls" (244 bytes), then 255 bytes
    for (int i = 0; i < 80; ++i)
        longest += "\xe6\x95\xb0";
    for (const String& name : {longest + ".xls" + Extension,
                               longest + String(15 - Extension.size(), 'x') + Extension}) {
        SCOPED_TRACE(String(Writer) + ": a name of " + std::to_string(name.size()) + " bytes");
        EXPECT_EQ(attempt(folder + "/" + name), "");
        EXPECT_TRUE(std::filesystem::exists(folder + "/" + name));
    }
    {
        SCOPED_TRACE(String(Writer) + ": a path of 4,090 bytes");
        ASSERT_EQ(::mkdir((folder + "/deep").c_str(), 0755), 0);
        const String deep = DeepPath(folder + "/deep", "target" + Extension, 4090);
        ASSERT_EQ(deep.size(), 4090u);
        EXPECT_EQ(attempt(deep), "");
        EXPECT_TRUE(std::filesystem::exists(deep));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(ExtractFilePath(deep)),
                                std::filesystem::directory_iterator()),
                  1)
            << "something beside the file";
    }
    ASSERT_EQ(::mkdir((folder + "/folder").c_str(), 0755), 0);
    const std::pair<String, int> refusals[] = {{folder + "/none/target" + Extension, ENOENT},
                                               {folder + "/folder", EISDIR}};
    for (const auto& [path, error] : refusals) {
        SCOPED_TRACE(String(Writer) + " to " + path);
        if (MakesFolders && error == ENOENT) {
            EXPECT_EQ(attempt(path), "");
            continue;
        }
        const String message = attempt(path);
        EXPECT_NE(message.find(path + ": " + std::strerror(error)), String::npos) << message;
    }
    {
        SCOPED_TRACE(String(Writer) + " past a size limit");
        EXPECT_EQ(attempt(target), "");
        const auto size = std::filesystem::file_size(target);
        writeOld(0644);
        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = size / 2;
        ::setrlimit(RLIMIT_FSIZE, &small);
        const String message = attempt(target);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, savedSignal);
        if (size >= 2) {
            EXPECT_NE(message.find(target), String::npos) << message;
            EXPECT_NE(message.find(std::strerror(EFBIG)), String::npos) << message;
            EXPECT_EQ(contents(target), "old");
        }
    }
    for (const String& name : lookalikes)
        EXPECT_EQ(contents(folder + "/" + name), "the user's") << Writer << " removed " << name;
    // The target, the two long names, the deep folder, the folder (and the
    // one made) and the look-alikes.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              static_cast<std::ptrdiff_t>((MakesFolders ? 6 : 5) + std::size(lookalikes)));
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
