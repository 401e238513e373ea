#pragma once
// The pseudo-terminal the simulated device sits on. The station opens the
// slave side (or the link to it) as its serial port; the device reads and
// writes the master side.
//
// The device keeps a descriptor of the slave open itself, so that the station
// may close and reopen its port without the master seeing a hang-up, and so
// that the line setting the station applied stays readable between openings.

#include "tools/devsim/SimDevice.h"

#include <cstddef>
#include <cstdint>
#include <string>

class TSimPty {
public:
    // Opens the pair and, when `linkPath` is not empty, makes a symbolic link
    // there to the slave (replacing an old link, never another kind of file).
    // Throws std::system_error or std::runtime_error.
    explicit TSimPty(const std::string& linkPath = {});
    ~TSimPty();
    TSimPty(const TSimPty&) = delete;
    TSimPty& operator=(const TSimPty&) = delete;

    // The slave's own path (/dev/pts/N) and the link, if any.
    const std::string& GetSlavePath() const { return FSlavePath; }
    const std::string& GetLinkPath() const { return FLinkPath; }
    // What a station opens: the link when there is one.
    const std::string& GetPortPath() const { return FLinkPath.empty() ? FSlavePath : FLinkPath; }

    bool IsOpen() const { return FMaster >= 0; }
    // Closes both sides and removes the link: the station sees its port vanish.
    void Close();

    // Non-blocking; answer the number of bytes moved (0 when none could be).
    std::size_t Read(std::uint8_t* buffer, std::size_t size);
    std::size_t Write(const std::uint8_t* data, std::size_t size);
    // Waits up to `timeoutMs` for bytes from the station.
    bool WaitReadable(int timeoutMs) const;
    // Waits up to `timeoutMs` until bytes sent to the station are readable on
    // its side (the kernel hands them over a moment after the write).
    bool WaitDelivered(int timeoutMs) const;

    // Baud rate and stop bits the station applied to its side.
    TSimLineSetting GetLineSetting() const;

private:
    int FMaster = -1;
    int FSlave = -1;
    std::string FSlavePath;
    std::string FLinkPath;
};
