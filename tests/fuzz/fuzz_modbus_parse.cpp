// ParseReply on arbitrary serial bytes, 0 to 512 of them (the device link's
// work buffer). The first input byte picks options so that most runs get past
// the CRC check: bit 0 puts a valid CRC at the end, bit 1 makes the frame's
// own address the device address.
//
// Checked on every run: no read outside the bytes (the sanitizers), a
// rejected buffer changes nothing, at most 63 probes, and the frame parses
// exactly as it does inside a zero-cleared 512-byte buffer.

#include "app/Modbus.h"
#include "app/SharedState.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::size_t WorkBufferSize = 512;

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const Byte options = data[0];
    std::vector<Byte> frame(data + 1, data + 1 + std::min(size - 1, WorkBufferSize));
    const auto length = static_cast<Word>(frame.size());
    if ((options & 1) && length >= 2) {
        const Word crc = Crc16(frame.data(), static_cast<Word>(length - 2));
        frame[length - 2] = static_cast<Byte>(crc >> 8);
        frame[length - 1] = static_cast<Byte>(crc & 0xFF);
    }

    SharedState = TSharedState{};
    DeviceAddress = (options & 2) && length > 0 ? frame[0] : 128;
    WriteSinglePending = true;
    WriteMultiplePending = true;
    HoldingRegs.fill(0xEEEE);
    const TSharedState before = SharedState;

    const bool rejected = ParseReply(frame.data(), length);
    Require(!rejected || SharedState == before);
    Require(ProbeCount >= 0 && ProbeCount <= 63);
    const TSharedState after = SharedState;

    SharedState = before;
    std::array<Byte, WorkBufferSize> work{};
    std::copy(frame.begin(), frame.end(), work.begin());
    Require(ParseReply(work.data(), length) == rejected);
    Require(SharedState == after);
    return 0;
}
