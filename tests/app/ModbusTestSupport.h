#pragma once
// Helpers shared by the Modbus tests: replies with a correct CRC, and a plain
// bit-at-a-time CRC to check the nibble-table one against.

#include "app/Modbus.h"

#include <array>
#include <initializer_list>
#include <vector>

using TBytes = std::vector<Byte>;

// CRC-16/MODBUS, one bit at a time, unswapped.
inline Word ReferenceCrc16(const Byte* data, std::size_t length)
{
    Word crc = 0xFFFF;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<Word>((crc >> 1) ^ 0xA001) : static_cast<Word>(crc >> 1);
    }
    return crc;
}

// The bytes followed by their CRC, low byte first.
inline TBytes WithCrc(TBytes bytes)
{
    const Word crc = ReferenceCrc16(bytes.data(), bytes.size());
    bytes.push_back(static_cast<Byte>(crc & 0xFF));
    bytes.push_back(static_cast<Byte>(crc >> 8));
    return bytes;
}

template <std::size_t N> TBytes Bytes(const std::array<Byte, N>& frame)
{
    return TBytes(frame.begin(), frame.end());
}

// A function-3 reply carrying `byteCount` in its header and `data` after it.
inline TBytes ReadReply(Byte address, Byte byteCount, const TBytes& data)
{
    TBytes bytes{address, FuncReadHoldingRegisters, byteCount};
    bytes.insert(bytes.end(), data.begin(), data.end());
    return WithCrc(bytes);
}
