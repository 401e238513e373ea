#pragma once
// A print server of the test's own: Debian's cupsd on a socket in a private
// folder, with one raw queue that is stopped, so that every job it accepts
// stays in its spool folder to be read back. The program's CUPS client (the
// printer list through Qt, the jobs through the client library) is pointed
// at it while it runs, and back at the system's afterwards.

#include "platform/rtl/Process.h"
#include "platform/rtl/System.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

class TPrivatePrintServer {
public:
    TPrivatePrintServer() = default;
    ~TPrivatePrintServer() { Stop(); }
    TPrivatePrintServer(const TPrivatePrintServer&) = delete;
    TPrivatePrintServer& operator=(const TPrivatePrintServer&) = delete;

    // Starts the server and points the client at it; false with the reason
    // when it cannot (no cupsd installed, it did not come up).
    bool Start(String& Reason)
    {
        const String daemon = "/usr/sbin/cupsd";
        if (::access(daemon.c_str(), X_OK) != 0) {
            Reason = "no print server (" + daemon + "; scripts/setup installs cups-daemon)";
            return false;
        }
        std::string pattern =
            (std::filesystem::temp_directory_path() / "station-cups-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            Reason = "no folder for the print server";
            return false;
        }
        FFolder = pattern;
        for (const char* sub : {"/conf", "/spool", "/spool/tmp", "/cache", "/state", "/log"})
            std::filesystem::create_directories(FFolder + sub);
        FSocket = FFolder + "/cups.sock";
        WriteConfiguration();
        if (!FServer.Start(
                daemon,
                {"-f", "-c", FFolder + "/conf/cupsd.conf", "-s", FFolder + "/conf/cups-files.conf"},
                FFolder + "/log/cupsd.out", Reason))
            return false;
        if (!WaitForSocket()) {
            Reason = "the print server did not come up: " + ReadFile(FFolder + "/log/error_log") +
                     ReadFile(FFolder + "/log/cupsd.out");
            Stop();
            return false;
        }
        PointClientAt(FSocket.c_str());
        return true;
    }

    void Stop()
    {
        if (FFolder.empty())
            return;
        PointClientAt(nullptr);
        FServer.Stop();
        std::error_code ignored;
        std::filesystem::remove_all(FFolder, ignored);
        FFolder.clear();
    }

    static constexpr const char* Queue = "station-raw";

    // The documents of the jobs the queue holds, in the order they came.
    std::vector<String> Documents() const
    {
        std::vector<String> names;
        for (const auto& entry : std::filesystem::directory_iterator(FFolder + "/spool"))
            if (entry.path().filename().string().rfind("d", 0) == 0)
                names.push_back(entry.path().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    static String ReadFile(const String& Path)
    {
        std::ifstream in(Path, std::ios::binary);
        return String{std::istreambuf_iterator<char>(in), {}};
    }

private:
    void WriteConfiguration() const
    {
        std::ofstream(FFolder + "/conf/cupsd.conf")
            << "Listen " << FSocket << "\n"
            << "LogLevel warn\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
            << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
            << "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n"
            << "  </Limit>\n</Policy>\n";
        std::ofstream(FFolder + "/conf/cups-files.conf")
            << "ServerRoot " << FFolder << "/conf\n"
            << "RequestRoot " << FFolder << "/spool\n"
            << "TempDir " << FFolder << "/spool/tmp\n"
            << "CacheDir " << FFolder << "/cache\n"
            << "StateDir " << FFolder << "/state\n"
            << "ErrorLog " << FFolder << "/log/error_log\n"
            << "AccessLog " << FFolder << "/log/access_log\n"
            << "PageLog " << FFolder << "/log/page_log\n";
        // Stopped but accepting: the jobs wait in the spool folder.
        std::ofstream(FFolder + "/conf/printers.conf")
            << "<DefaultPrinter " << Queue << ">\nInfo The tests' raw queue\nState Stopped\n"
            << "StateMessage held for the tests\nAccepting Yes\nDeviceURI file:///dev/null\n"
            << "</DefaultPrinter>\n";
    }

    bool WaitForSocket() const
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (FSocket.size() >= sizeof address.sun_path)
            return false;
        FSocket.copy(address.sun_path, FSocket.size());
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < end) {
            const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const bool up =
                ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
            ::close(probe);
            if (up)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // The client library keeps the server it was first asked about; it is
    // told anew (nullptr: read the environment again, the system's).
    static void PointClientAt(const char* Socket)
    {
        if (Socket)
            ::setenv("CUPS_SERVER", Socket, 1);
        else
            ::unsetenv("CUPS_SERVER");
        void* cups = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!cups)
            return;
        using TSetServer = void (*)(const char*);
        if (auto setServer = reinterpret_cast<TSetServer>(::dlsym(cups, "cupsSetServer")))
            setServer(Socket);
    }

    String FFolder;
    String FSocket;
    TChildProcess FServer;
};
