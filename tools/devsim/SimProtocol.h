#pragma once
// Modbus RTU framing as the simulated device sees it. Written apart from the
// station's own protocol code on purpose: the device checks the station's
// frames with its own arithmetic, so a shared mistake cannot hide.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

using TSimBytes = std::vector<std::uint8_t>;

// Function codes the device knows.
inline constexpr std::uint8_t SimFuncRead = 0x03;
inline constexpr std::uint8_t SimFuncWriteSingle = 0x06;
inline constexpr std::uint8_t SimFuncWriteMultiple = 0x10;

// Exception codes of the Modbus application protocol.
inline constexpr std::uint8_t SimIllegalFunction = 0x01;
inline constexpr std::uint8_t SimIllegalAddress = 0x02;
inline constexpr std::uint8_t SimIllegalValue = 0x03;
inline constexpr std::uint8_t SimDeviceFailure = 0x04;

// CRC-16/MODBUS: reflected polynomial 0xA001, initial value 0xFFFF, no final
// xor. Sent low byte first.
std::uint16_t SimCrc16(std::span<const std::uint8_t> data);

// Appends the CRC of everything in `frame`, low byte first.
void SimAppendCrc(TSimBytes& frame);

// True for a frame of at least 4 bytes whose last two bytes are the CRC of the
// bytes before them.
bool SimCrcValid(std::span<const std::uint8_t> frame);

// The length of the request at the start of `buffer`:
//   > 0  its full length (functions 3 and 6: 8 bytes; 16: 9 + byte count)
//   0    not known yet: fewer bytes than the length needs
//   -1   a function the device does not size: the request ends with the burst
int SimRequestLength(std::span<const std::uint8_t> buffer);

// "FF 03 02 00" for the log.
std::string SimHex(std::span<const std::uint8_t> bytes);

// 16-bit big-endian field at `offset`.
inline std::uint16_t SimWordAt(std::span<const std::uint8_t> frame, std::size_t offset)
{
    return static_cast<std::uint16_t>((frame[offset] << 8) | frame[offset + 1]);
}

inline void SimPutWord(TSimBytes& frame, std::uint16_t value)
{
    frame.push_back(static_cast<std::uint8_t>(value >> 8));
    frame.push_back(static_cast<std::uint8_t>(value & 0xFF));
}
