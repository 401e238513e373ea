#pragma once
// Everything that is byte format on the station's Modbus RTU link: the CRC,
// the request frames, the device's register map, its 32-bit value format and
// the parser that checks a reply and applies it to the shared state.
//
// Byte order on the wire: 16-bit fields high byte first, 32-bit values most
// significant byte first, the CRC low byte first (Modbus over serial line).

#include "platform/rtl/System.h"

#include <array>

// Function codes ------------------------------------------------------------

constexpr Byte FuncReadHoldingRegisters = 0x03;
constexpr Byte FuncWriteSingleRegister = 0x06;
constexpr Byte FuncWriteMultipleRegisters = 0x10;

// DeviceRegisterMap: the device registers the station uses -------------------

constexpr Word RegProbeReadings = 0x0000;  // probe k (from 0) at 2k and 2k + 1
constexpr Word RegDeviceAddress = 0x0200;  // the device's bus address
constexpr Word RegBaudIndex = 0x0201;      // 0..5: 9600, 19200, 38400, 57600, 115200, 4800
constexpr Word RegFramingIndex = 0x0202;   // 0..5: N2, O1, E1, N1, O2, E2 (8 data bits)
constexpr Word RegParameterSpare = 0x0203; // answers the parameter query; not used
constexpr Word RegLimitBlock = 0x0300;     // channel k's block at 0x0300 + 6 * (k - 1)
constexpr Word RegZeroAll = 0x0800;        // ZeroCommand here zeroes every probe
constexpr Word RegLimitBlockAll = 0x0801;  // one block applied to every channel

constexpr Word LimitBlockRegisterCount = 6; // preset, upper, lower: two registers each
constexpr Word PollRegisterCount = 0xFFFF;  // "all of them": the device answers every probe
constexpr Word ParameterRegisterCount = 4;

// The address of the parameter query; the parser accepts replies from it
// beside DeviceAddress.
constexpr Byte ParameterQueryAddress = 255;

// Every device on the line acts on a frame to address 0 and none answers:
// it is never a device's own address, and the station sends nothing there.
constexpr Byte BroadcastAddress = 0;

// Written to a probe's first register (or RegZeroAll) it zeroes the probe.
constexpr Word ZeroCommand = 0xAB56;

// Zero target of channel 1..60.
constexpr Word ZeroRegister(Integer channel)
{
    return static_cast<Word>(2 * (channel - 1));
}

// Limit block of channel 1..60 (0x0300 .. 0x0462).
constexpr Word LimitBlockRegister(Integer channel)
{
    return static_cast<Word>(RegLimitBlock + LimitBlockRegisterCount * (channel - 1));
}

// Frames --------------------------------------------------------------------
//
// | frame              | bytes | layout                                          |
// |--------------------|-------|-------------------------------------------------|
// | ReadRequestFrame   | 8     | addr, 0x03, first reg (2), count (2), CRC (2)   |
// | WriteSingleFrame   | 8     | addr, 0x06, reg (2), value (2), CRC (2)         |
// | WriteMultipleFrame | 21    | addr, 0x10, first reg (2), 0x0006, 0x0C,        |
// |                    |       | preset (4), upper (4), lower (4), CRC (2)       |

using ReadRequestFrame = std::array<Byte, 8>;
using WriteSingleFrame = std::array<Byte, 8>;
using WriteMultipleFrame = std::array<Byte, 21>;

// CRC-16 ----------------------------------------------------------------------

// Entry n is n put through four reflected shift steps with polynomial 0xA001:
// the CRC is computed a nibble at a time.
constexpr std::array<Word, 16> CrcTable = [] {
    std::array<Word, 16> table{};
    for (Word n = 0; n < 16; ++n) {
        Word crc = n;
        for (int step = 0; step < 4; ++step)
            crc = (crc & 1) ? static_cast<Word>((crc >> 1) ^ 0xA001) : static_cast<Word>(crc >> 1);
        table[n] = crc;
    }
    return table;
}();

// CRC-16/MODBUS of `length` bytes with its two bytes swapped: the high byte of
// the result goes first on the wire. A null `data` answers 0.
Word Crc16(const Byte* data, Word length);

// DeviceValue -----------------------------------------------------------------

// A signed count in sign-and-magnitude form: bits 0..23 the magnitude, a
// non-zero top byte means negative. The station writes 0x01 as its sign byte.
using DeviceValue = Integer;

constexpr Integer DeviceValueMaxMagnitude = 0x00FFFFFF;
constexpr DeviceValue DeviceValueNegative = 0x01000000;

// A probe reading from its two registers: r0 holds the sign byte and bits
// 23..16, r1 bits 15..0.
Integer DecodeDeviceValue(Word r0, Word r1);

// The form the device takes. Magnitudes beyond 24 bits are limited to
// DeviceValueMaxMagnitude, so an out-of-range count never reaches the device
// with a wrong sign.
DeviceValue EncodeDeviceValue(Integer value);

// Request builders --------------------------------------------------------------

ReadRequestFrame BuildReadRequest(Word firstRegister, Word count, Byte address);
WriteSingleFrame BuildWriteSingle(Word reg, Word value, Byte address);
// The three values go at bytes 7, 11 and 15 in this order: preset, upper, lower.
WriteMultipleFrame BuildWriteMultiple(Word firstRegister, DeviceValue first, DeviceValue second,
                                      DeviceValue third, Byte address);

// The poll: every probe's reading from register 0 (80 03 00 00 FF FF 5A 6B to 128).
ReadRequestFrame BuildPoll(Byte address);

// Address, baud index, framing index and a spare register, asked of whoever
// listens at 255: FF 03 02 00 00 04 50 6F.
ReadRequestFrame ParameterQuery();

// The parameter query's answer -------------------------------------------------

struct TParameterAnswer {
    bool Valid = false;
    Integer Address = 0;      // 1 .. 255
    Integer BaudIndex = 0;    // 0 .. 5
    Integer FramingIndex = 0; // 0 .. 5
};

// Reads a frame as the answer to ParameterQuery(): valid only when it is one,
// from 255, function 3, 8 data bytes, with a good CRC, and names an address a
// request can carry (1 .. 255, not the broadcast) and indices within the
// tables. Anything else on the line (a poll's answer above all, whose
// readings can pass for any parameters) is no answer.
TParameterAnswer ReadParameterAnswer(const Byte* buffer, Integer length);

// Reply parser ------------------------------------------------------------------

// What a function-3 reply answers. Only the poll's answer holds readings;
// the parameter query's (address, baud and framing indices, a spare) has
// the layout of two probes' readings and must never be taken for them.
enum TReadReplyKind { rrReadings, rrParameters };

// Checks a received reply and applies it to the shared state:
//
// | reply                                    | result | effect                          |
// |------------------------------------------|--------|---------------------------------|
// | null, shorter than 4 bytes, or bad CRC   | true   | none                            |
// | function 3 whose byte count N is not its | true   | none                            |
// | length - 5 (more or fewer data bytes)    |        |                                 |
// | address not DeviceAddress nor 255        | false  | none                            |
// | function 3, byte count N, rrReadings     | false  | ProbeCount = N / 4; HoldingRegs |
// |                                          |        | 0 .. ceil(N / 2) - 1 from the   |
// |                                          |        | data, the rest kept;            |
// |                                          |        | ReadingReplies + 1              |
// | function 3, rrParameters                 | false  | none (the caller reads it)      |
// | function 6                               | false  | WriteSinglePending = false      |
// | function 16                              | false  | WriteMultiplePending = false    |
// | anything else, exception replies too     | false  | none                            |
//
// An odd N takes the first CRC byte as the last register's low byte. Two
// frames in one buffer, or half of one, fail the CRC or the count: rejected.
bool ParseReply(const Byte* buffer, Word length, TReadReplyKind kind);
// A reply to a poll (rrReadings).
bool ParseReply(const Byte* buffer, Word length);

// The length of the reply whose first `available` bytes are `head`, as its
// function (and a read reply's byte count) announces it: 5 + N for function
// 3, 8 for functions 6 and 16, 5 for an exception reply; 0 when the bytes
// there do not tell yet (fewer than 3) or the function is none of these.
Integer AnnouncedReplyLength(const Byte* head, Integer available);
