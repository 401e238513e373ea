#pragma once
// What a writer of a file by name may meet in its place, and the one rule
// every file the program writes by name keeps: a symbolic link is written
// through (it stays a link, the file it names takes the content), a FIFO,
// socket or device is refused by name with the reason, nothing written
// there.

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/System.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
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
