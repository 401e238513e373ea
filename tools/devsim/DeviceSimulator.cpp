/*
 * Plays a serial device on a pseudo-terminal: it cuts incoming bytes into requests, has the device
 * model answer them and sends the replies with the configured faults, delays and pacing. Step
 * drives it all: it sends queued output that is due, gathers input in FInput and passes each whole
 * frame through HandleFrame to SendReply. Replies are written at once or wait in FDelayed, sorted
 * by due time, for a later Step. The caller supplies the time in milliseconds, so a test can use
 * invented moments, while SimServe runs the same steps on a clock.
 */
#include "tools/devsim/DeviceSimulator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace {

constexpr std::size_t ReadChunk = 512;

std::string LineText(const TSimLineSetting& line)
{
    if (line.Baud == 0)
        return "an unknown speed";
    return std::to_string(line.Baud) + " baud, " + std::to_string(line.StopBits) + " stop bit" +
           (line.StopBits == 1 ? "" : "s");
}

} // namespace

// Reads "name" or "name:count"; "crc:3" gives the CRC fault on each third reply. The result is
// built in a local and copied at the end, so a failure leaves the caller's fault as it was.
bool SimParseFault(const std::string& text, TSimFault& fault, std::string& error)
{
    const std::size_t colon = text.find(':');
    const std::string name = text.substr(0, colon);
    TSimFault parsed;
    bool known = false;
    for (const TSimFaultKind kind : {sfSilence, sfBadCrc, sfSplit, sfException, sfForeignAddress,
                                     sfGlued, sfGarbage, sfOvercount, sfTrickle}) {
        if (name == SimFaultName(kind)) {
            parsed.Kind = kind;
            known = true;
        }
    }
    if (!known) {
        error = "unknown fault '" + name +
                "' (silence, crc, split, exception, foreign, glued, "
                "garbage, overcount, trickle)";
        return false;
    }
    if (colon != std::string::npos) {
        const std::string every = text.substr(colon + 1);
        unsigned long value = 0;
        std::size_t used = 0;
        try {
            value = std::stoul(every, &used);
        } catch (...) {
            used = 0;
        }
        // std::stoul stops at the first character that is no digit, so "3x" uses one character of
        // two and is refused here. It also accepts a minus sign and wraps the number, which the
        // upper limit catches.
        if (every.empty() || used != every.size() || value < 1 || value > 1000000) {
            error = "fault '" + text + "': the count after ':' must be a number from 1";
            return false;
        }
        parsed.Every = unsigned(value);
    }
    fault = parsed;
    return true;
}

// SimParseFault compares its input with these names, so a new kind needs an entry here and in the
// list of kinds there.
const char* SimFaultName(TSimFaultKind kind)
{
    switch (kind) {
    case sfSilence:
        return "silence";
    case sfBadCrc:
        return "crc";
    case sfSplit:
        return "split";
    case sfException:
        return "exception";
    case sfForeignAddress:
        return "foreign";
    case sfGlued:
        return "glued";
    case sfGarbage:
        return "garbage";
    case sfOvercount:
        return "overcount";
    case sfTrickle:
        return "trickle";
    }
    return "?";
}

// Members are initialised in the order of their declaration, so FConfig has to be declared before
// FDevice and FPty, which read it.
TDeviceSimulator::TDeviceSimulator(TSimulatorConfig config)
    : FConfig(std::move(config)), FDevice(FConfig.Device),
      FPty(std::make_unique<TSimPty>(FConfig.LinkPath))
{
}

TDeviceSimulator::~TDeviceSimulator() = default;

// Counting restarts, so "crc:2" strikes the second reply after this call. Output already held or
// queued is left alone and still goes out.
void TDeviceSimulator::SetFaults(std::vector<TSimFault> faults)
{
    FConfig.Faults = std::move(faults);
    FReplyCount = 0;
}

std::vector<TSimBytes> TDeviceSimulator::ReceivedFrames() const
{
    std::vector<TSimBytes> frames;
    for (const TSimLogEntry& entry : FLog)
        if (!entry.Sent)
            frames.push_back(entry.Bytes);
    return frames;
}

// Withheld and held-back replies are logged as sent with no bytes; they are skipped here because
// nothing went out.
std::vector<TSimBytes> TDeviceSimulator::SentFrames() const
{
    std::vector<TSimBytes> frames;
    for (const TSimLogEntry& entry : FLog)
        if (entry.Sent && !entry.Bytes.empty())
            frames.push_back(entry.Bytes);
    return frames;
}

// Returns how many frames were taken from the input, including those ignored for a bad CRC or a
// wrong line setting. Everything in one call is stamped with nowMs, even input that arrives during
// the wait.
int TDeviceSimulator::Step(std::uint64_t nowMs, int waitMs)
{
    // Delayed replies and later halves of split ones whose pause is over.
    while (!FDelayed.empty() && FDelayed.front().Due <= nowMs) {
        TDelayedBytes& due = FDelayed.front();
        SendNow(due.Bytes);
        // Parts of a paced or trickled reply are logged once: the last part carries the whole
        // frame, the others an empty one.
        if (!due.Part)
            AddLog(nowMs, true, due.Bytes, due.Note);
        else if (!due.Frame.empty())
            AddLog(nowMs, true, due.Frame, due.Note);
        FDelayed.erase(FDelayed.begin());
    }
    if (waitMs > 0)
        FPty->WaitReadable(waitMs);
    ReadInput(nowMs);

    int handled = 0;
    while (!FInput.empty()) {
        const int length = SimRequestLength(FInput);
        // FInputTick is the time of the latest arrival, so the timeout measures silence, not the
        // age of the request. With a timeout of 100, bytes read at 0 survive a step at 99 and go
        // at 100. The first comparison keeps the unsigned difference from wrapping if the time
        // runs backwards.
        if (length == 0 || (length > 0 && FInput.size() < std::size_t(length))) {
            // An unfinished request: wait for the rest, but not for ever.
            if (nowMs >= FInputTick && nowMs - FInputTick >= FConfig.FrameTimeoutMs) {
                AddLog(nowMs, false, FInput, "unfinished request dropped");
                FInput.clear();
            }
            break;
        }
        // A function the device cannot size ends with what has arrived.
        const std::size_t size = length > 0 ? std::size_t(length) : FInput.size();
        const TSimBytes frame(FInput.begin(), FInput.begin() + size);
        // Must come before HandleFrame, which on a bad CRC treats whatever is still in FInput as
        // garbled too and clears it.
        FInput.erase(FInput.begin(), FInput.begin() + size);
        HandleFrame(frame, nowMs);
        ++handled;
    }
    return handled;
}

void TDeviceSimulator::ReadInput(std::uint64_t nowMs)
{
    std::uint8_t buffer[ReadChunk];
    for (;;) {
        const std::size_t n = FPty->Read(buffer, sizeof buffer);
        if (n == 0)
            return;
        FInput.insert(FInput.end(), buffer, buffer + n);
        FInputTick = nowMs;
    }
}

void TDeviceSimulator::HandleFrame(const TSimBytes& frame, std::uint64_t nowMs)
{
    if (!SimCrcValid(frame)) {
        // A corrupted request garbles whatever came with it too.
        TSimBytes all = frame;
        all.insert(all.end(), FInput.begin(), FInput.end());
        FInput.clear();
        AddLog(nowMs, false, all, "bad CRC: ignored");
        return;
    }
    const TSimLineSetting line = FPty->GetLineSetting();
    if (FConfig.CheckLine && !FDevice.AcceptsLine(line)) {
        const TSimLineSetting own{SimBaudRates[FDevice.GetBaudIndex()],
                                  SimFramings[FDevice.GetFramingIndex()].StopBits};
        AddLog(nowMs, false, frame,
               "not understood: the line runs at " + LineText(line) + ", the device at " +
                   LineText(own));
        return;
    }
    // SendReply needs this to work out how long the request occupied a paced line.
    FRequestBytes = frame.size();
    TSimResponse response = FDevice.Handle(frame, nowMs);
    AddLog(nowMs, false, frame, response.Note);
    if (response.Answer)
        SendReply(std::move(response.Reply), nowMs, response.Note);
    // Comes after the reply, so a reply to a new baud index is still paced at the old speed. It
    // runs without an answer too, or broadcast settings would stay pending.
    FDevice.CommitSettings();
}

// Keeps FDelayed sorted, since Step looks only at the front. Entries with equal due times stay in
// the order they were queued, so the bytes of a reply cannot change places.
void TDeviceSimulator::Delay(TDelayedBytes delayed)
{
    const auto later = std::upper_bound(
        FDelayed.begin(), FDelayed.end(), delayed.Due,
        [](std::uint64_t due, const TDelayedBytes& other) { return due < other.Due; });
    FDelayed.insert(later, std::move(delayed));
}

// SendReply counts the reply before asking, so with Every at 2 the replies 2, 4, 6 are struck. An
// Every of 0 is taken as 1 to avoid dividing by zero.
bool TDeviceSimulator::Strikes(std::size_t faultIndex) const
{
    const unsigned every = std::max(1u, FConfig.Faults[faultIndex].Every);
    return FReplyCount % every == 0;
}

// Expects a reply without CRC that has at least an address and a function. Faults that alter the
// content act inside the loop, before the CRC is appended, so the station sees a valid frame with
// wrong content. The others are only noted there and act on the finished frame.
void TDeviceSimulator::SendReply(TSimBytes reply, std::uint64_t nowMs, std::string note)
{
    ++FReplyCount;
    note = "reply: " + note;
    bool badCrc = false, split = false, glue = false, garbage = false, trickle = false;
    for (std::size_t i = 0; i < FConfig.Faults.size(); ++i) {
        if (!Strikes(i))
            continue;
        const TSimFault& fault = FConfig.Faults[i];
        switch (fault.Kind) {
        case sfSilence:
            AddLog(nowMs, true, {}, note + " withheld (fault: silence)");
            return;
        case sfException:
            reply = {reply[0], std::uint8_t(reply[1] | 0x80), fault.ExceptionCode};
            note += " replaced by exception " + std::to_string(fault.ExceptionCode);
            break;
        case sfForeignAddress:
            // Stays within 1 to 247 and always differs from the address it replaces: 7 becomes 8,
            // 247 becomes 1, 255 becomes 9.
            reply[0] = std::uint8_t(reply[0] % 247 + 1);
            note += " from foreign address " + std::to_string(reply[0]);
            break;
        case sfBadCrc:
            badCrc = true;
            break;
        case sfSplit:
            split = true;
            break;
        case sfGlued:
            glue = true;
            break;
        case sfGarbage:
            garbage = true;
            break;
        case sfTrickle:
            trickle = true;
            break;
        case sfOvercount:
            if (reply.size() > 2 && reply[1] == 0x03) {
                reply[2] = 250;
                note += ", byte count 250 claimed";
            }
            break;
        }
    }
    SimAppendCrc(reply);
    if (badCrc) {
        reply.back() ^= 0xFF;
        note += ", CRC corrupted";
    }
    if (garbage) {
        for (std::uint8_t& b : reply)
            b ^= 0xA5;
        note += ", turned to noise";
    }
    // The first struck reply is kept and nothing is sent; the next reply that gets this far goes
    // out behind it, struck or not. With the fault on each reply, the second request therefore
    // brings two replies and the third none.
    if (glue && FHeld.empty()) {
        FHeld = std::move(reply);
        AddLog(nowMs, true, {}, note + " held back to glue before the next reply");
        return;
    }
    if (!FHeld.empty()) {
        reply.insert(reply.begin(), FHeld.begin(), FHeld.end());
        FHeld.clear();
        note += ", glued after the held reply";
    }
    std::uint64_t due = nowMs + FConfig.ReplyDelayMs;
    // Rounded up so the reply cannot start early: 8 bytes of 11 bits at 19200 baud take 4.58 ms
    // and count as 5.
    if (FConfig.PaceLine) // the device answers once the whole request has passed
        due += std::uint64_t(std::ceil(double(FRequestBytes) * ByteTimeMs()));
    if (FConfig.ReplyDelayMs > 0)
        note += ", after " + std::to_string(FConfig.ReplyDelayMs) + " ms";
    if (trickle) {
        // A device that answers byte by byte, each a gap after the last: the
        // reply is whole only after as many gaps as it has bytes.
        const std::uint64_t start = std::max(due, FLineFreeMs);
        note += ", trickled: a byte every " + std::to_string(FConfig.SplitGapMs) + " ms";
        // The first byte is due at the start itself: 13 bytes with a 30 ms gap go at 0, 30 and so
        // on up to 360 ms. They are queued here directly, so neither a split nor pacing applies.
        for (std::size_t i = 0; i < reply.size(); ++i) {
            TDelayedBytes delayed{start + i * FConfig.SplitGapMs, {reply[i]}, {}, true, {}};
            if (i + 1 == reply.size()) {
                delayed.Note = note;
                delayed.Frame = reply;
            }
            Delay(std::move(delayed));
        }
        FLineFreeMs = start + (reply.size() - 1) * FConfig.SplitGapMs;
        return;
    }
    if (split && reply.size() > 1) {
        // The first part is the smaller one for an odd length: 13 bytes become 6 and 7. Without
        // pacing each part gets its own log entry.
        const std::size_t half = reply.size() / 2;
        TSimBytes rest(reply.begin() + half, reply.end());
        reply.resize(half);
        note += ", split: rest in " + std::to_string(FConfig.SplitGapMs) + " ms";
        Emit(due, nowMs, std::move(reply), note);
        Emit(due + FConfig.SplitGapMs, nowMs, std::move(rest), "rest of a split reply");
        return;
    }
    Emit(due, nowMs, std::move(reply), note);
}

double TDeviceSimulator::ByteTimeMs() const
{
    const TSimFraming& framing = SimFramings[std::size_t(FDevice.GetFramingIndex())];
    const int bits = 1 + 8 + (framing.Parity == 'N' ? 0 : 1) + framing.StopBits;
    return bits * 1000.0 / SimBaudRates[std::size_t(FDevice.GetBaudIndex())];
}

void TDeviceSimulator::Emit(std::uint64_t dueMs, std::uint64_t nowMs, TSimBytes bytes,
                            std::string note)
{
    if (!FConfig.PaceLine) {
        if (dueMs > nowMs) {
            Delay({dueMs, std::move(bytes), std::move(note), false, {}});
            return;
        }
        SendNow(bytes);
        AddLog(nowMs, true, bytes, note);
        return;
    }
    // Byte i has arrived (i + 1) byte times after the start; parts of about
    // 10 ms go when their last byte has.
    constexpr double PartMs = 10;
    const double byteMs = ByteTimeMs();
    // At 19200 baud with 11 bits a byte takes 0.573 ms, so a part is 17 bytes. At least 1 is
    // needed, or the loop below would not advance on a slow line.
    const std::size_t part = std::max<std::size_t>(1, std::size_t(PartMs / byteMs));
    const std::uint64_t start = std::max(dueMs, FLineFreeMs);
    // Rounds the time from the start rather than that of each part, so rounding errors do not add
    // up: 37 bytes in parts of 17, 17 and 3 arrive after 10, 20 and 22 ms.
    const auto arrived = [&](std::size_t count) {
        return start + std::uint64_t(std::ceil(double(count) * byteMs));
    };
    note += ", paced: " + std::to_string(arrived(bytes.size()) - start) + " ms on the line";
    for (std::size_t first = 0; first < bytes.size(); first += part) {
        const std::size_t end = std::min(bytes.size(), first + part);
        TDelayedBytes delayed{
            arrived(end), TSimBytes(bytes.begin() + first, bytes.begin() + end), {}, true, {}};
        if (end == bytes.size()) {
            delayed.Note = note;
            delayed.Frame = bytes;
        }
        Delay(std::move(delayed));
    }
    // The next paced or trickled output starts no earlier than this, so replies cannot overlap on
    // the line.
    FLineFreeMs = arrived(bytes.size());
}

void TDeviceSimulator::SendNow(const TSimBytes& bytes)
{
    // A reply is a few dozen bytes: the pseudo-terminal takes it whole unless
    // the station stopped reading long ago, and then it is lost as on a wire.
    FPty->Write(bytes.data(), bytes.size());
    FBytesSent += bytes.size();
}

void TDeviceSimulator::AddLog(std::uint64_t nowMs, bool sent, const TSimBytes& bytes,
                              std::string note)
{
    if (FLogStream) {
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%10llu ms ", static_cast<unsigned long long>(nowMs));
        *FLogStream << stamp << (sent ? "-> " : "<- ") << SimHex(bytes);
        if (!note.empty())
            *FLogStream << "  ; " << note;
        *FLogStream << '\n' << std::flush;
    }
    FLog.push_back({nowMs, sent, bytes, std::move(note)});
}

// Runs until stop returns true, asking once per round; output still queued then is not sent.
// Nothing here takes a lock, so another thread should leave the simulator alone until this has
// returned.
void SimServe(TDeviceSimulator& simulator, const std::function<std::uint64_t()>& clockMs,
              const std::function<bool()>& stop)
{
    constexpr std::uint64_t LongestWaitMs = 100; // how late a stop request is seen
    while (!stop()) {
        std::uint64_t wait = LongestWaitMs;
        if (simulator.HasPendingOutput()) {
            const std::uint64_t now = clockMs(), due = simulator.NextOutputDue();
            wait = due > now ? std::min(due - now, LongestWaitMs) : 0;
        }
        // Waiting here and reading the clock afterwards stamps a request with the time after it
        // came; a time read before the wait would make delayed output due too early.
        simulator.WaitForInput(int(wait));
        simulator.Step(clockMs());
    }
}
