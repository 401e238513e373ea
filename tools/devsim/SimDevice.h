#pragma once
// The measuring device's registers and how it answers a request, without any
// input or output: the simulator feeds it checked frames and sends its replies.
//
// Register map:
//   0x0000 + 2k, + 1    reading of probe k + 1 (sign byte, magnitude 23..16; 15..0)
//   0x0200 .. 0x0203    address, baud index, framing index, probe count
//   0x0300 + 6(c - 1)   limit block of channel c (1 .. 60): preset, upper, lower
//   0x0800              ZeroCommand here zeroes every probe
//   0x0801 .. 0x0806    limit block applied to every channel
//
// Function 3 with first register 0 and count 0xFFFF answers every probe.
// Writes of address, baud index and framing index take effect once the reply
// has gone out (CommitSettings).

#include "tools/devsim/SimProtocol.h"
#include "tools/devsim/SimWave.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Baud rate of each baud index.
inline constexpr std::array<int, 6> SimBaudRates = {9600, 19200, 38400, 57600, 115200, 4800};

struct TSimFraming {
    char Parity;  // 'N', 'O' or 'E'; always 8 data bits
    int StopBits; // 1 or 2
};
// Framing of each framing index.
inline constexpr std::array<TSimFraming, 6> SimFramings = {
    {{'N', 2}, {'O', 1}, {'E', 1}, {'N', 1}, {'O', 2}, {'E', 2}}};

inline constexpr std::uint16_t SimZeroCommand = 0xAB56;
inline constexpr std::uint16_t SimRegParameters = 0x0200;
inline constexpr std::uint16_t SimRegLimitBlocks = 0x0300;
inline constexpr std::uint16_t SimRegZeroAll = 0x0800;
inline constexpr std::uint16_t SimRegLimitAll = 0x0801;
inline constexpr int SimChannelCount = 60; // channels with a limit block
inline constexpr int SimMaxProbes = 63;
inline constexpr std::uint8_t SimQueryAddress = 255;

// The serial line as the station set it up (read from the pseudo-terminal).
// A pseudo-terminal keeps no parity, so only these two can be compared.
struct TSimLineSetting {
    int Baud = 0;     // 0 when the speed is none of the device's
    int StopBits = 0; // 1 or 2
};

struct TSimDeviceConfig {
    std::uint8_t Address = 1;    // 1 .. 247
    int BaudIndex = 1;           // 0 .. 5, see SimBaudRates
    int FramingIndex = 2;        // 0 .. 5, see SimFramings
    int ProbeCount = 8;          // 0 .. 63
    std::vector<TSimWave> Waves; // per probe; probes past its end take DefaultWave
    TSimWave DefaultWave;
    std::uint32_t PeriodMs = 4000; // of sine and ramp
};

// Throws std::invalid_argument naming the first value out of range.
void SimCheckConfig(const TSimDeviceConfig& config);

struct TSimLimitBlock {
    std::int32_t Preset = 0; // counts
    std::int32_t Upper = 0;
    std::int32_t Lower = 0;
    friend bool operator==(const TSimLimitBlock&, const TSimLimitBlock&) = default;
};

// What the device makes of one request.
struct TSimResponse {
    bool Answer = false; // false: the device stays silent
    TSimBytes Reply;     // without its CRC
    std::string Note;    // for the log
};

class TSimDevice {
public:
    explicit TSimDevice(TSimDeviceConfig config);

    // A request whose CRC is good. Silent for another address, answers an
    // exception for what the device does not support.
    TSimResponse Handle(std::span<const std::uint8_t> request, std::uint64_t nowMs);
    // Applies the address, baud or framing written by the last request.
    void CommitSettings();

    // True when the station's line setting is the device's own.
    bool AcceptsLine(const TSimLineSetting& line) const;

    const TSimDeviceConfig& Config() const { return FConfig; }
    std::uint8_t GetAddress() const { return FConfig.Address; }
    int GetBaudIndex() const { return FConfig.BaudIndex; }
    int GetFramingIndex() const { return FConfig.FramingIndex; }
    int GetProbeCount() const { return FConfig.ProbeCount; }
    void SetWave(int probe, const TSimWave& wave);

    // Reading of probe (from 0) at `nowMs`: the wave less the zero offset.
    std::int32_t Reading(int probe, std::uint64_t nowMs) const;
    std::int32_t ZeroOffset(int probe) const;
    TSimLimitBlock LimitBlock(int channel) const; // channel 1 .. 60
    TSimLimitBlock AllChannelsBlock() const { return FAllBlock; }

private:
    TSimResponse HandleRead(std::span<const std::uint8_t> request, std::uint64_t nowMs);
    TSimResponse HandleWriteSingle(std::span<const std::uint8_t> request, std::uint64_t nowMs);
    TSimResponse HandleWriteMultiple(std::span<const std::uint8_t> request);
    bool ReadRegister(std::uint16_t reg, std::uint64_t nowMs, std::uint16_t& value) const;
    void ZeroProbe(int probe, std::uint64_t nowMs);

    TSimDeviceConfig FConfig;
    std::vector<std::int32_t> FZeroOffsets; // counts, per probe
    std::array<TSimLimitBlock, SimChannelCount> FBlocks{};
    TSimLimitBlock FAllBlock;
    // Written settings waiting for CommitSettings; -1 when none.
    int FPendingAddress = -1;
    int FPendingBaudIndex = -1;
    int FPendingFramingIndex = -1;
};

// Sign and magnitude as the device sends a reading: bits 24..31 the sign
// (0x01 for negative), bits 0..23 the magnitude.
std::uint32_t SimEncodeValue(std::int32_t value);
std::int32_t SimDecodeValue(std::uint32_t raw);
