#pragma once
// What a save does to one folder, seen by the kernel (inotify) rather than
// by timing: how often a name is moved into it (each replacement of a file
// renames its new file over the name once), how often a name is opened, and
// how often the folder's own list of names is read (a listing; opening the
// folder to sync it reads no names). Events are queued as the calls happen,
// so what a call did is all there when it returns.

#include "platform/rtl/System.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <map>

#include <sys/inotify.h>
#include <unistd.h>

class TFolderWatch {
public:
    explicit TFolderWatch(const String& Folder) : FHandle(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(FHandle, 0) << "inotify: " << std::strerror(errno);
        if (FHandle >= 0) {
            EXPECT_GE(
                ::inotify_add_watch(FHandle, Folder.c_str(), IN_MOVED_TO | IN_OPEN | IN_ACCESS), 0)
                << Folder << ": " << std::strerror(errno);
        }
    }
    ~TFolderWatch()
    {
        if (FHandle >= 0)
            ::close(FHandle);
    }
    TFolderWatch(const TFolderWatch&) = delete;
    TFolderWatch& operator=(const TFolderWatch&) = delete;

    struct TSeen {
        int Listings = 0;              // reads of the folder's names
        std::map<String, int> MovedIn; // by name
        std::map<String, int> Opened;  // files of the folder, by name
    };

    // What happened since the watch began or was last asked.
    TSeen Take()
    {
        TSeen seen;
        alignas(inotify_event) char buffer[64 * 1024];
        for (ssize_t n; FHandle >= 0 && (n = ::read(FHandle, buffer, sizeof buffer)) > 0;) {
            for (const char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                const String name = event->len > 0 ? String(event->name) : String();
                if ((event->mask & IN_ACCESS) && (event->mask & IN_ISDIR) && name.empty())
                    ++seen.Listings;
                if (event->mask & IN_MOVED_TO)
                    ++seen.MovedIn[name];
                if ((event->mask & IN_OPEN) && !(event->mask & IN_ISDIR) && !name.empty())
                    ++seen.Opened[name];
                at += sizeof(inotify_event) + event->len;
            }
        }
        return seen;
    }

private:
    int FHandle;
};
