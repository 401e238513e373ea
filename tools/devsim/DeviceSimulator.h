#pragma once
// The measuring device on a pseudo-terminal: the register model of SimDevice,
// detection by the line setting the station applied, faults on the replies and
// a log of every frame. It runs no thread: whoever drives it calls Step with
// the time, so a test on a virtual clock repeats exactly.
//
//   TDeviceSimulator sim(config);
//   port.SetCommPortName(sim.GetPortPath());
//   ... the station sends ...
//   sim.Step(GetTickCount64(), 100);   // wait up to 100 ms for bytes, answer them

#include "tools/devsim/SimDevice.h"
#include "tools/devsim/SimPty.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

// Faults on the replies. Each counts the replies the device makes and strikes
// every Every-th of them:
//
// | kind              | what the station gets                                       |
// |-------------------|-------------------------------------------------------------|
// | sfSilence         | nothing                                                     |
// | sfBadCrc          | the reply with its last CRC byte inverted                   |
// | sfSplit           | the first half now, the rest SplitGapMs later               |
// | sfException       | an exception reply with ExceptionCode instead               |
// | sfForeignAddress  | the reply from another address, with a good CRC             |
// | sfGlued           | nothing now; the reply goes out glued before the next one   |
// | sfGarbage         | as many bytes of noise (every byte xor 0xA5, CRC too)       |
// | sfOvercount       | a function-3 reply whose byte count claims 250, good CRC    |
// | sfTrickle         | the reply one byte every SplitGapMs, however fast the line  |
enum TSimFaultKind {
    sfSilence,
    sfBadCrc,
    sfSplit,
    sfException,
    sfForeignAddress,
    sfGlued,
    sfGarbage,
    sfOvercount,
    sfTrickle
};

struct TSimFault {
    TSimFaultKind Kind = sfSilence;
    unsigned Every = 1;                            // 1: every reply
    std::uint8_t ExceptionCode = SimDeviceFailure; // sfException only
};

// "silence", "crc:3", "split", "exception:2", "foreign", "glued:5", "garbage",
// "overcount", "trickle": the kind,
// optionally followed by ':' and Every. False with a message when malformed.
bool SimParseFault(const std::string& text, TSimFault& fault, std::string& error);
const char* SimFaultName(TSimFaultKind kind);

struct TSimLogEntry {
    std::uint64_t Tick = 0; // ms, the time given to Step
    bool Sent = false;      // false: received from the station
    TSimBytes Bytes;
    std::string Note;
};

struct TSimulatorConfig {
    TSimDeviceConfig Device;
    std::vector<TSimFault> Faults;
    std::uint32_t SplitGapMs = 20;      // pause inside a split reply, between trickled bytes
    std::uint32_t ReplyDelayMs = 0;     // from a request to its reply (the device's turnaround)
    // Bytes take their time on the line, as at the device's baud rate and
    // framing (11 bits a byte at 9600 N,8,2: 1.15 ms): a reply starts once
    // the request has passed and goes out in parts of about 10 ms of line
    // time. Off: every reply arrives whole at once, as a pty carries it.
    bool PaceLine = false;
    std::uint32_t FrameTimeoutMs = 100; // an unfinished request is dropped after this
    bool CheckLine = true;              // answer only at the device's baud rate and stop bits
    std::string LinkPath;               // a symbolic link to create for the port
};

class TDeviceSimulator {
public:
    // Throws std::invalid_argument for a bad setting and std::system_error
    // when the pseudo-terminal cannot be made.
    explicit TDeviceSimulator(TSimulatorConfig config);
    ~TDeviceSimulator();

    const std::string& GetPortPath() const { return FPty->GetPortPath(); }
    const std::string& GetSlavePath() const { return FPty->GetSlavePath(); }
    bool IsOpen() const { return FPty->IsOpen(); }
    // The device goes away: the station's port hangs up.
    void Close() { FPty->Close(); }

    // One turn at time `nowMs`: sends what is due, waits up to `waitMs` for
    // bytes when none wait, then answers every complete request. Answers the
    // number of requests handled. `nowMs` stamps what the turn does, so it
    // must be read after any waiting: a caller on the real clock waits with
    // WaitForInput first and steps with waitMs 0 (SimServe).
    int Step(std::uint64_t nowMs, int waitMs = 0);
    // True while a delayed reply or part of a split one waits to go out.
    bool HasPendingOutput() const { return !FDelayed.empty(); }
    // Bytes written to the station so far (parts of paced replies included).
    std::uint64_t GetBytesSent() const { return FBytesSent; }
    // When the next of them is due (ms); only with pending output.
    std::uint64_t NextOutputDue() const { return FDelayed.empty() ? 0 : FDelayed.front().Due; }
    // Waits up to `timeoutMs` for bytes from the station; true when some wait.
    bool WaitForInput(int timeoutMs) const { return FPty->WaitReadable(timeoutMs); }
    // Waits up to `timeoutMs` until what was sent is readable at the station.
    bool WaitDelivered(int timeoutMs) const { return FPty->WaitDelivered(timeoutMs); }

    TSimDevice& Device() { return FDevice; }
    const TSimDevice& Device() const { return FDevice; }
    void SetFaults(std::vector<TSimFault> faults);
    TSimLineSetting GetLineSetting() const { return FPty->GetLineSetting(); }

    // Every frame so far; each entry is also written to the log stream.
    const std::vector<TSimLogEntry>& GetLog() const { return FLog; }
    void ClearLog() { FLog.clear(); }
    // Borrowed; nullptr writes no text.
    void SetLogStream(std::ostream* stream) { FLogStream = stream; }
    // Frames received from the station and bytes sent to it, in order (what a
    // test asserts); a reply withheld by a fault sends nothing.
    std::vector<TSimBytes> ReceivedFrames() const;
    std::vector<TSimBytes> SentFrames() const;

private:
    struct TDelayedBytes {
        std::uint64_t Due; // ms
        TSimBytes Bytes;
        std::string Note; // logged when they go
        // A part of a paced reply: only the last one logs, the whole reply.
        bool Part = false;
        TSimBytes Frame;
    };

    // Keeps FDelayed in the order the bytes fall due.
    void Delay(TDelayedBytes delayed);
    // Sends `bytes` at `dueMs` (at once when that is now), at the line's
    // pace with PaceLine.
    void Emit(std::uint64_t dueMs, std::uint64_t nowMs, TSimBytes bytes, std::string note);
    // One byte's time on the line at the device's baud rate and framing (ms).
    double ByteTimeMs() const;

    void ReadInput(std::uint64_t nowMs);
    void HandleFrame(const TSimBytes& frame, std::uint64_t nowMs);
    void SendReply(TSimBytes reply, std::uint64_t nowMs, std::string note);
    bool Strikes(std::size_t faultIndex) const;
    void SendNow(const TSimBytes& bytes);
    void AddLog(std::uint64_t nowMs, bool sent, const TSimBytes& bytes, std::string note);

    TSimulatorConfig FConfig;
    TSimDevice FDevice;
    std::unique_ptr<TSimPty> FPty;
    TSimBytes FInput;                    // received, not yet a whole request
    std::uint64_t FInputTick = 0;        // ms, when FInput last grew
    std::vector<TDelayedBytes> FDelayed; // delayed replies, later halves of split ones
    TSimBytes FHeld;                     // a reply kept back to glue before the next
    std::uint64_t FReplyCount = 0;       // replies made, for the faults' Every
    std::size_t FRequestBytes = 0;       // the request being answered, for PaceLine
    std::uint64_t FLineFreeMs = 0;       // a paced reply's last byte has gone by then
    std::uint64_t FBytesSent = 0;
    std::vector<TSimLogEntry> FLog;
    std::ostream* FLogStream = nullptr;
};

// Runs the device on the real clock until `stop` answers true: waits for
// bytes (at most 100 ms, less when a split reply's rest falls due sooner),
// then reads the clock and steps, so that replies and the log are stamped
// with the moment the request was read.
void SimServe(TDeviceSimulator& simulator, const std::function<std::uint64_t()>& clockMs,
              const std::function<bool()>& stop);
