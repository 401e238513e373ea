/*
 * Turns one request into a reply or silence, using registers computed from waves, zero offsets,
 * limit blocks and settings held in memory. Handle filters by address, then dispatches by function
 * code to a read or write handler, and the reply it returns has no CRC yet. Reads and zeroing take
 * their time from the caller's nowMs, so the same calls with the same times and waves give the
 * same replies. Writes to zero offsets and limit blocks act at once, while line and address
 * settings stay pending until the caller runs CommitSettings after sending the reply.
 */
#include "tools/devsim/SimDevice.h"

#include <algorithm>
#include <stdexcept>

namespace {

// As a count this is no real length but the mark of a poll for every probe, accepted only with
// first register 0.
constexpr std::uint16_t AllProbesCount = 0xFFFF;
constexpr std::uint16_t MaxReadCount = 125; // Modbus limit of one read
// Preset, upper and lower take two registers each.
constexpr std::uint16_t LimitBlockRegisters = 6;

TSimResponse Silent(std::string note)
{
    return {false, {}, std::move(note)};
}

// Echoes the request's own address and sets the top bit of the function code, so a refused
// function 3 comes back as 0x83 followed by the code.
TSimResponse ExceptionReply(std::span<const std::uint8_t> request, std::uint8_t code,
                            std::string note)
{
    TSimResponse response{
        true, {request[0], std::uint8_t(request[1] | 0x80), code}, std::move(note)};
    return response;
}

std::int32_t BlockValueAt(std::span<const std::uint8_t> data, std::size_t offset)
{
    const std::uint32_t raw = (std::uint32_t(data[offset]) << 24) |
                              (std::uint32_t(data[offset + 1]) << 16) |
                              (std::uint32_t(data[offset + 2]) << 8) | data[offset + 3];
    return SimDecodeValue(raw);
}

// Even indexes give the high half of a value and odd ones the low half: index 3 is the low half of
// Upper.
std::uint16_t BlockRegister(const TSimLimitBlock& block, int index)
{
    const std::int32_t values[3] = {block.Preset, block.Upper, block.Lower};
    const std::uint32_t raw = SimEncodeValue(values[index / 2]);
    return static_cast<std::uint16_t>(index % 2 == 0 ? raw >> 16 : raw & 0xFFFF);
}

} // namespace

std::uint32_t SimEncodeValue(std::int32_t value)
{
    if (value >= 0)
        return std::uint32_t(std::min(value, SimMaxMagnitude));
    // Negated in 64 bits because the lowest 32-bit value has no positive counterpart in 32 bits.
    // For example, -5 becomes 0x01000005.
    const std::int64_t magnitude = std::min<std::int64_t>(-std::int64_t(value), SimMaxMagnitude);
    return 0x01000000u | std::uint32_t(magnitude);
}

std::int32_t SimDecodeValue(std::uint32_t raw)
{
    const std::int32_t magnitude = std::int32_t(raw & 0x00FFFFFF);
    // Any nonzero top byte counts as negative, not just 0x01. A negative zero decodes to plain 0.
    return (raw >> 24) != 0 ? -magnitude : magnitude;
}

// The index limits come from the table sizes, which AcceptsLine relies on when it indexes those
// tables without a check of its own.
void SimCheckConfig(const TSimDeviceConfig& config)
{
    if (config.Address < 1 || config.Address > 247)
        throw std::invalid_argument("address must be 1 to 247");
    if (config.BaudIndex < 0 || config.BaudIndex >= int(SimBaudRates.size()))
        throw std::invalid_argument("baud index must be 0 to 5");
    if (config.FramingIndex < 0 || config.FramingIndex >= int(SimFramings.size()))
        throw std::invalid_argument("framing index must be 0 to 5");
    if (config.ProbeCount < 0 || config.ProbeCount > SimMaxProbes)
        throw std::invalid_argument("probe count must be 0 to 63");
    if (config.PeriodMs == 0)
        throw std::invalid_argument("period must be at least 1 ms");
}

TSimDevice::TSimDevice(TSimDeviceConfig config) : FConfig(std::move(config))
{
    // The member is checked, since the parameter has already been moved from.
    SimCheckConfig(FConfig);
    // Sized for the largest probe count rather than the configured one, so an offset exists for
    // each probe SetWave accepts.
    FZeroOffsets.assign(SimMaxProbes, 0);
}

void TSimDevice::SetWave(int probe, const TSimWave& wave)
{
    if (probe < 0 || probe >= SimMaxProbes)
        throw std::out_of_range("probe out of range");
    // The gap is filled with the default wave, so probes in between keep their behaviour: setting
    // probe 4 on an empty list makes five entries, the first four of them defaults.
    if (FConfig.Waves.size() <= std::size_t(probe))
        FConfig.Waves.resize(probe + 1, FConfig.DefaultWave);
    FConfig.Waves[probe] = wave;
}

std::int32_t TSimDevice::Reading(int probe, std::uint64_t nowMs) const
{
    const TSimWave& wave =
        std::size_t(probe) < FConfig.Waves.size() ? FConfig.Waves[probe] : FConfig.DefaultWave;
    // The difference is taken in 64 bits and clamped afterwards, because a wave and an offset of
    // opposite sign can add up past what a reading can carry.
    const std::int64_t value =
        std::int64_t(SimWaveValue(wave, probe, nowMs, FConfig.PeriodMs)) - FZeroOffsets[probe];
    return std::int32_t(std::clamp<std::int64_t>(value, -SimMaxMagnitude, SimMaxMagnitude));
}

std::int32_t TSimDevice::ZeroOffset(int probe) const
{
    // The checked access throws std::out_of_range for a bad probe, a negative one included.
    return FZeroOffsets.at(probe);
}

TSimLimitBlock TSimDevice::LimitBlock(int channel) const
{
    if (channel < 1 || channel > SimChannelCount)
        throw std::out_of_range("channel out of range");
    return FBlocks[channel - 1];
}

bool TSimDevice::AcceptsLine(const TSimLineSetting& line) const
{
    // Parity is left out, so framing indexes 1, 2 and 3, all with one stop bit, are accepted
    // alike. A baud of 0 matches no table entry.
    return line.Baud == SimBaudRates[FConfig.BaudIndex] &&
           line.StopBits == SimFramings[FConfig.FramingIndex].StopBits;
}

TSimResponse TSimDevice::Handle(std::span<const std::uint8_t> request, std::uint64_t nowMs)
{
    if (request.size() < 4)
        return Silent("too short");
    const std::uint8_t address = request[0];
    const std::uint8_t function = request[1];
    const bool broadcast = address == 0;
    // 255 lies outside the configurable 1 to 247, so it never clashes with the device's own
    // address. The 8 bytes include the CRC. The range must lie within the four parameters: first
    // 0x0202 with count 2 passes, count 3 does not.
    if (address == SimQueryAddress) {
        // Whoever listens at 255 answers the parameter query, nothing else.
        const bool parameterRead =
            function == SimFuncRead && request.size() == 8 &&
            SimWordAt(request, 2) >= SimRegParameters &&
            SimWordAt(request, 2) + SimWordAt(request, 4) <= SimRegParameters + 4;
        if (!parameterRead)
            return Silent("address 255 answers only the parameter query");
    } else if (address != FConfig.Address && !broadcast) {
        return Silent("for another address");
    }

    TSimResponse response;
    switch (function) {
    case SimFuncRead:
        if (broadcast)
            return Silent("broadcast read ignored");
        response = HandleRead(request, nowMs);
        break;
    case SimFuncWriteSingle:
        response = HandleWriteSingle(request, nowMs);
        break;
    case SimFuncWriteMultiple:
        response = HandleWriteMultiple(request);
        break;
    default:
        response = ExceptionReply(request, SimIllegalFunction, "function not supported");
        break;
    }
    // A broadcast write has already taken effect here; only its reply is dropped, exceptions
    // included. Settings written this way still wait for CommitSettings.
    if (broadcast) {
        response.Answer = false;
        response.Reply.clear();
        response.Note += " (broadcast: no reply)";
    }
    return response;
}

bool TSimDevice::ReadRegister(std::uint16_t reg, std::uint64_t nowMs, std::uint16_t& value) const
{
    // The limit follows the configured count: with 8 probes, registers 0 to 15 exist and 16 is
    // refused. Register 5 is the low half of probe index 2.
    if (reg < 2 * FConfig.ProbeCount) {
        const std::uint32_t raw = SimEncodeValue(Reading(reg / 2, nowMs));
        value = std::uint16_t(reg % 2 == 0 ? raw >> 16 : raw & 0xFFFF);
        return true;
    }
    if (reg >= SimRegParameters && reg < SimRegParameters + 4) {
        const std::uint16_t parameters[4] = {FConfig.Address, std::uint16_t(FConfig.BaudIndex),
                                             std::uint16_t(FConfig.FramingIndex),
                                             std::uint16_t(FConfig.ProbeCount)};
        value = parameters[reg - SimRegParameters];
        return true;
    }
    if (reg >= SimRegLimitBlocks &&
        reg < SimRegLimitBlocks + SimChannelCount * LimitBlockRegisters) {
        const int offset = reg - SimRegLimitBlocks;
        value = BlockRegister(FBlocks[offset / LimitBlockRegisters], offset % LimitBlockRegisters);
        return true;
    }
    if (reg >= SimRegLimitAll && reg < SimRegLimitAll + LimitBlockRegisters) {
        value = BlockRegister(FAllBlock, reg - SimRegLimitAll);
        return true;
    }
    return false;
}

TSimResponse TSimDevice::HandleRead(std::span<const std::uint8_t> request, std::uint64_t nowMs)
{
    const std::uint16_t first = SimWordAt(request, 2);
    std::uint16_t count = SimWordAt(request, 4);
    std::string note;
    // Tested before the count limit, which this mark would fail. A poll of 63 probes also yields
    // 126 registers, one above that limit, yet its 252 bytes still fit the one-byte length.
    if (first == 0 && count == AllProbesCount) {
        count = std::uint16_t(2 * FConfig.ProbeCount);
        note = "poll: " + std::to_string(FConfig.ProbeCount) + " probes";
    } else if (count == 0 || count > MaxReadCount) {
        return ExceptionReply(request, SimIllegalValue, "register count out of range");
    } else {
        note = first == SimRegParameters && count == 4 ? "parameter query" : "read";
    }

    TSimBytes reply = {request[0], SimFuncRead, std::uint8_t(2 * count)};
    // One unreadable register discards the values gathered so far and refuses the whole read.
    // Every register uses the same nowMs, so both halves of a reading belong together. The 32-bit
    // sum keeps an address past 0xFFFF from wrapping round to the first probe.
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint16_t value = 0;
        if (first + i > 0xFFFF || !ReadRegister(std::uint16_t(first + i), nowMs, value))
            return ExceptionReply(request, SimIllegalAddress, "no such register");
        SimPutWord(reply, value);
    }
    return {true, std::move(reply), std::move(note)};
}

// Stores the raw wave value, not the current reading, so zeroing twice does not stack offsets.
// Zeroed at 1200, a probe whose wave later stands at 1500 reads 300.
void TSimDevice::ZeroProbe(int probe, std::uint64_t nowMs)
{
    const TSimWave& wave =
        std::size_t(probe) < FConfig.Waves.size() ? FConfig.Waves[probe] : FConfig.DefaultWave;
    FZeroOffsets[probe] = SimWaveValue(wave, probe, nowMs, FConfig.PeriodMs);
}

TSimResponse TSimDevice::HandleWriteSingle(std::span<const std::uint8_t> request,
                                           std::uint64_t nowMs)
{
    const std::uint16_t reg = SimWordAt(request, 2);
    const std::uint16_t value = SimWordAt(request, 4);
    // Function 6 answers with the request itself.
    TSimResponse echo{true, TSimBytes(request.begin(), request.begin() + 6), {}};

    // Only the even register of a probe's pair takes the zero command, and the register is checked
    // before the value. Register 4 zeroes index 2, which the note calls probe 3.
    if (reg < 2 * FConfig.ProbeCount) {
        if (reg % 2 != 0)
            return ExceptionReply(request, SimIllegalAddress, "not a probe's zero register");
        if (value != SimZeroCommand)
            return ExceptionReply(request, SimIllegalValue, "not the zero command");
        ZeroProbe(reg / 2, nowMs);
        echo.Note = "zero probe " + std::to_string(reg / 2 + 1);
        return echo;
    }
    switch (reg) {
    case SimRegZeroAll:
        if (value != SimZeroCommand)
            return ExceptionReply(request, SimIllegalValue, "not the zero command");
        for (int probe = 0; probe < FConfig.ProbeCount; ++probe)
            ZeroProbe(probe, nowMs);
        echo.Note = "zero all probes";
        return echo;
    case SimRegParameters:
        if (value < 1 || value > 247)
            return ExceptionReply(request, SimIllegalValue, "address must be 1 to 247");
        // Only noted here, so the echo still leaves under the old address. A second write before
        // the commit replaces the first.
        FPendingAddress = value;
        echo.Note = "address " + std::to_string(value) + " after this reply";
        return echo;
    case SimRegParameters + 1:
        if (value >= SimBaudRates.size())
            return ExceptionReply(request, SimIllegalValue, "baud index must be 0 to 5");
        FPendingBaudIndex = value;
        echo.Note = "baud index " + std::to_string(value) + " after this reply";
        return echo;
    case SimRegParameters + 2:
        if (value >= SimFramings.size())
            return ExceptionReply(request, SimIllegalValue, "framing index must be 0 to 5");
        FPendingFramingIndex = value;
        echo.Note = "framing index " + std::to_string(value) + " after this reply";
        return echo;
    // The probe count and the limit blocks end up here too: the former is read-only, the latter
    // need function 16.
    default:
        return ExceptionReply(request, SimIllegalAddress, "register not writable");
    }
}

TSimResponse TSimDevice::HandleWriteMultiple(std::span<const std::uint8_t> request)
{
    const std::uint16_t first = SimWordAt(request, 2);
    const std::uint16_t count = SimWordAt(request, 4);
    const std::uint8_t byteCount = request[6];
    // The shape is checked before the address, so a wrong length gives an illegal value even at a
    // bad register. The 9 bytes around the data are seven of header and two of CRC, 21 in all.
    if (count != LimitBlockRegisters || byteCount != 2 * LimitBlockRegisters ||
        request.size() != std::size_t(9 + byteCount))
        return ExceptionReply(request, SimIllegalValue, "a limit block is 6 registers, 12 bytes");

    const auto data = request.subspan(7, byteCount);
    const TSimLimitBlock block{BlockValueAt(data, 0), BlockValueAt(data, 4), BlockValueAt(data, 8)};
    std::string note;
    // Signed, so a register below the blocks gives a negative offset, which the test below
    // refuses.
    const int offset = first - SimRegLimitBlocks;
    if (first == SimRegLimitAll) {
        FAllBlock = block;
        // Overwrites what single channels were given. A later write to one channel leaves
        // FAllBlock as it was, so the two may then differ.
        FBlocks.fill(block);
        note = "limit block for all channels";
    } else if (offset >= 0 && offset % LimitBlockRegisters == 0 &&
               offset / LimitBlockRegisters < SimChannelCount) {
        FBlocks[offset / LimitBlockRegisters] = block;
        note = "limit block of channel " + std::to_string(offset / LimitBlockRegisters + 1);
    } else {
        return ExceptionReply(request, SimIllegalAddress, "not a limit block");
    }
    TSimBytes reply(request.begin(), request.begin() + 6); // address, function, first, count
    return {true, std::move(reply), std::move(note)};
}

// To be called once the reply is out, or it would leave under settings the station does not yet
// use. Each setting is applied on its own, and -1 marks none because 0 is a valid index. With
// nothing pending the call changes nothing.
void TSimDevice::CommitSettings()
{
    if (FPendingAddress >= 0)
        FConfig.Address = std::uint8_t(FPendingAddress);
    if (FPendingBaudIndex >= 0)
        FConfig.BaudIndex = FPendingBaudIndex;
    if (FPendingFramingIndex >= 0)
        FConfig.FramingIndex = FPendingFramingIndex;
    FPendingAddress = FPendingBaudIndex = FPendingFramingIndex = -1;
}
