/*
 * Provides the byte-level work on frames: computing, appending and checking the CRC, sizing a
 * request from its first bytes, and printing bytes as hex. Appending and checking share one CRC
 * routine, so a frame finished by one passes the other.
 */
#include "tools/devsim/SimProtocol.h"

#include <cstdio>

std::uint16_t SimCrc16(std::span<const std::uint8_t> data)
{
    std::uint16_t crc = 0xFFFF;
    for (const std::uint8_t byte : data) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            // The low bit must be saved before the shift drops it; it decides whether the
            // polynomial is applied.
            const bool carry = (crc & 1) != 0;
            crc = static_cast<std::uint16_t>(crc >> 1);
            if (carry)
                crc ^= 0xA001;
        }
    }
    return crc;
}

void SimAppendCrc(TSimBytes& frame)
{
    const std::uint16_t crc = SimCrc16(frame);
    frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
}

bool SimCrcValid(std::span<const std::uint8_t> frame)
{
    // Address, function and two CRC bytes are the least a frame can have; this also keeps the
    // subtraction below from wrapping.
    if (frame.size() < 4)
        return false;
    const std::size_t body = frame.size() - 2;
    const std::uint16_t crc = SimCrc16(frame.first(body));
    return frame[body] == (crc & 0xFF) && frame[body + 1] == (crc >> 8);
}

int SimRequestLength(std::span<const std::uint8_t> buffer)
{
    if (buffer.size() < 2)
        return 0;
    switch (buffer[1]) {
    case SimFuncRead:
    case SimFuncWriteSingle:
        return 8;
    // The byte count sits at index 6, hence the wait for 7 bytes. Two registers have a byte count
    // of 4, giving 13 bytes.
    case SimFuncWriteMultiple:
        // address, function, first register (2), count (2), byte count, data, CRC (2)
        return buffer.size() < 7 ? 0 : 9 + buffer[6];
    default:
        return -1;
    }
}

std::string SimHex(std::span<const std::uint8_t> bytes)
{
    std::string text;
    text.reserve(bytes.size() * 3);
    char digits[4];
    for (const std::uint8_t byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02X", byte);
        if (!text.empty())
            text += ' ';
        text += digits;
    }
    return text;
}
