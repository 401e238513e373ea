/*
 * Creates a pseudo-terminal pair, sets it raw and moves bytes through the master side without
 * blocking. The constructor acquires the descriptors and then the link; Close() gives them all
 * back and serves failed construction, explicit closing and the destructor alike. A descriptor of
 * -1 means closed, and the calls that move, await or query then answer at once with nothing.
 */
#include "tools/devsim/SimPty.h"

#include <cerrno>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Must come directly after the failed call, before anything else can change errno.
[[noreturn]] void ThrowErrno(const std::string& what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

// A speed outside this list gives 0.
int BaudOfSpeed(speed_t speed)
{
    switch (speed) {
    case B4800:
        return 4800;
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    default:
        return 0;
    }
}

} // namespace

TSimPty::TSimPty(const std::string& linkPath)
{
    FMaster = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (FMaster < 0)
        ThrowErrno("posix_openpt");
    char path[256] = {};
    if (grantpt(FMaster) != 0 || unlockpt(FMaster) != 0 ||
        ptsname_r(FMaster, path, sizeof path) != 0) {
        // errno is saved first because the calls in Close() may overwrite it. Close() is called by
        // hand because a constructor that throws never gets its destructor run.
        const int error = errno;
        Close();
        throw std::system_error(error, std::generic_category(), "pseudo-terminal set-up");
    }
    FSlavePath = path;

    // Raw, so that nothing the device sends is echoed or translated before the
    // station opens its side and applies its own setting.
    FSlave = open(path, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios raw{};
    if (FSlave < 0 || tcgetattr(FSlave, &raw) != 0) {
        const int error = errno;
        Close();
        throw std::system_error(error, std::generic_category(), "open " + FSlavePath);
    }
    cfmakeraw(&raw);
    tcsetattr(FSlave, TCSANOW, &raw);

    if (!linkPath.empty()) {
        struct stat info {};
        // lstat looks at the link itself, so a link whose target is gone is still found and
        // replaced; stat would report it as missing and symlink would then fail.
        if (lstat(linkPath.c_str(), &info) == 0) {
            if (!S_ISLNK(info.st_mode)) {
                Close();
                throw std::runtime_error(linkPath + " exists and is not a symbolic link");
            }
            unlink(linkPath.c_str());
        }
        if (symlink(FSlavePath.c_str(), linkPath.c_str()) != 0) {
            const int error = errno;
            Close();
            throw std::system_error(error, std::generic_category(), "link " + linkPath);
        }
        // Stored only once the link exists, so that Close() never removes a path this object did
        // not create.
        FLinkPath = linkPath;
    }
}

TSimPty::~TSimPty()
{
    Close();
}

void TSimPty::Close()
{
    // Clearing the path and resetting the descriptors makes a second call harmless, as when the
    // destructor follows an explicit Close().
    if (!FLinkPath.empty()) {
        unlink(FLinkPath.c_str());
        FLinkPath.clear();
    }
    if (FSlave >= 0)
        close(FSlave);
    if (FMaster >= 0)
        close(FMaster);
    FSlave = FMaster = -1;
}

std::size_t TSimPty::Read(std::uint8_t* buffer, std::size_t size)
{
    if (FMaster < 0)
        return 0;
    const ssize_t n = read(FMaster, buffer, size);
    // A failure, including "no data yet" on the non-blocking master, returns -1, which would
    // become a huge size if cast directly.
    return n > 0 ? std::size_t(n) : 0;
}

std::size_t TSimPty::Write(const std::uint8_t* data, std::size_t size)
{
    if (FMaster < 0)
        return 0;
    const ssize_t n = write(FMaster, data, size);
    return n > 0 ? std::size_t(n) : 0;
}

bool TSimPty::WaitReadable(int timeoutMs) const
{
    if (FMaster < 0)
        return false;
    pollfd pfd{FMaster, POLLIN, 0};
    return poll(&pfd, 1, timeoutMs) > 0 && (pfd.revents & POLLIN) != 0;
}

bool TSimPty::WaitDelivered(int timeoutMs) const
{
    if (FSlave < 0)
        return false;
    // Bytes written to the master become readable on the slave, so polling the device's own slave
    // descriptor sees them without consuming them. If the station has already read them, this
    // waits for the full time and answers false.
    pollfd pfd{FSlave, POLLIN, 0};
    return poll(&pfd, 1, timeoutMs) > 0 && (pfd.revents & POLLIN) != 0;
}

TSimLineSetting TSimPty::GetLineSetting() const
{
    // On Linux the master answers with the slave's terminal settings.
    termios tio{};
    if (FMaster < 0 || tcgetattr(FMaster, &tio) != 0)
        return {};
    return {BaudOfSpeed(cfgetospeed(&tio)), (tio.c_cflag & CSTOPB) ? 2 : 1};
}
