/*
 * Builds the request frames of the link and takes replies apart. The builders fill a zeroed
 * fixed-size array and add the CRC at the end, since it covers the bytes before it. ParseReply
 * rejects a damaged reply first, then skips foreign addresses, and then updates the shared
 * registers or pending flags. ReadParameterAnswer makes its own checks and hands its values back,
 * leaving shared state alone.
 */
#include "app/Modbus.h"

#include "app/SharedState.h"

#include <cstdlib>

namespace {

constexpr Word MinReplyLength = 4; // address, function, CRC

void PutFrameWord(Byte* at, Word value)
{
    at[0] = static_cast<Byte>(value >> 8);
    at[1] = static_cast<Byte>(value & 0xFF);
}

void PutDeviceValue(Byte* at, DeviceValue value)
{
    // The sign-and-magnitude form goes out as plain bits: -5 is encoded as 0x01000005 and leaves
    // as 01 00 00 05.
    const auto bits = static_cast<LongWord>(value);
    at[0] = static_cast<Byte>(bits >> 24);
    at[1] = static_cast<Byte>(bits >> 16);
    at[2] = static_cast<Byte>(bits >> 8);
    at[3] = static_cast<Byte>(bits);
}

// Appends the CRC of everything before the last two bytes.
template <std::size_t N> void PutFrameCrc(std::array<Byte, N>& frame)
{
    // Must run after the last field is set. Crc16 returns its bytes already swapped, so writing
    // the word high byte first puts the CRC's low byte first on the wire.
    PutFrameWord(&frame[N - 2], Crc16(frame.data(), static_cast<Word>(N - 2)));
}

// Address, function, byte count and CRC around the data of a function-3 reply.
constexpr Integer ReadReplyOverhead = 5;

// A function-3 reply whose byte count is not what its length carries is no
// reply: a count past the frame would take the CRC and zeros for readings.
bool ReadReplyFits(const Byte* buffer, Word length)
{
    // The length test comes first, so buffer[2] is read only when it exists. A count of 8 needs a
    // length of 13.
    return length >= ReadReplyOverhead && buffer[2] + ReadReplyOverhead == length;
}

void StoreReadReply(const Byte* buffer)
{
    const Integer byteCount = buffer[2];
    ProbeCount = byteCount / 4;
    // The count is a single byte, so at most HoldingRegs[0..127] are written.
    for (Integer i = 0; 2 * i < byteCount; ++i)
        HoldingRegs[i] = static_cast<Word>(buffer[3 + 2 * i] << 8 | buffer[4 + 2 * i]);
    ++ReadingReplies;
}

} // namespace

Word Crc16(const Byte* data, Word length)
{
    if (data == nullptr)
        return 0;
    Word crc = 0xFFFF;
    for (Word i = 0; i < length; ++i) {
        const Byte b = data[i];
        // The low nibble of the byte goes in first, then the high nibble, and the CRC moves right
        // four bits each time.
        const Word c = CrcTable[(b ^ crc) & 0x0F] ^ (crc >> 4);
        crc = CrcTable[((b >> 4) ^ c) & 0x0F] ^ (c >> 4);
    }
    // For the poll to address 128 the CRC is 0x6B5A and the result 0x5A6B.
    return static_cast<Word>((crc << 8) | (crc >> 8));
}

Integer DecodeDeviceValue(Word r0, Word r1)
{
    // r0 = 0x0101 and r1 = 0x0002 give 65536 + 2, returned as -65538.
    const Integer magnitude = (r0 & 0xFF) * 65536 + r1;
    return (r0 >> 8) != 0 ? -magnitude : magnitude;
}

DeviceValue EncodeDeviceValue(Integer value)
{
    // Widened first, because the absolute value of the lowest 32-bit integer does not fit in 32
    // bits.
    const Int64 magnitude = std::llabs(static_cast<Int64>(value));
    const auto limited = static_cast<Integer>(
        magnitude > DeviceValueMaxMagnitude ? DeviceValueMaxMagnitude : magnitude);
    return value < 0 ? (DeviceValueNegative | limited) : limited;
}

ReadRequestFrame BuildReadRequest(Word firstRegister, Word count, Byte address)
{
    ReadRequestFrame frame{};
    frame[0] = address;
    frame[1] = FuncReadHoldingRegisters;
    PutFrameWord(&frame[2], firstRegister);
    PutFrameWord(&frame[4], count);
    PutFrameCrc(frame);
    return frame;
}

WriteSingleFrame BuildWriteSingle(Word reg, Word value, Byte address)
{
    WriteSingleFrame frame{};
    frame[0] = address;
    frame[1] = FuncWriteSingleRegister;
    PutFrameWord(&frame[2], reg);
    PutFrameWord(&frame[4], value);
    PutFrameCrc(frame);
    return frame;
}

WriteMultipleFrame BuildWriteMultiple(Word firstRegister, DeviceValue first, DeviceValue second,
                                      DeviceValue third, Byte address)
{
    WriteMultipleFrame frame{};
    frame[0] = address;
    frame[1] = FuncWriteMultipleRegisters;
    PutFrameWord(&frame[2], firstRegister);
    PutFrameWord(&frame[4], LimitBlockRegisterCount);
    // Six registers make 12 data bytes, at 7 to 18, which leaves 19 and 20 for the CRC.
    frame[6] = 2 * LimitBlockRegisterCount;
    PutDeviceValue(&frame[7], first);
    PutDeviceValue(&frame[11], second);
    PutDeviceValue(&frame[15], third);
    PutFrameCrc(frame);
    return frame;
}

ReadRequestFrame BuildPoll(Byte address)
{
    return BuildReadRequest(RegProbeReadings, PollRegisterCount, address);
}

ReadRequestFrame ParameterQuery()
{
    return BuildReadRequest(RegDeviceAddress, ParameterRegisterCount, ParameterQueryAddress);
}

TParameterAnswer ReadParameterAnswer(const Byte* buffer, Integer length)
{
    constexpr Integer answerLength = ReadReplyOverhead + 2 * ParameterRegisterCount;
    TParameterAnswer answer;
    // The length is settled before any byte is read. A failed test returns the default answer,
    // with Valid false.
    if (buffer == nullptr || length != answerLength || buffer[0] != ParameterQueryAddress ||
        buffer[1] != FuncReadHoldingRegisters || buffer[2] != 2 * ParameterRegisterCount)
        return answer;
    const Word received = static_cast<Word>(buffer[length - 2] << 8 | buffer[length - 1]);
    if (Crc16(buffer, static_cast<Word>(length - 2)) != received)
        return answer;
    const auto reg = [buffer](Integer i) { return buffer[3 + 2 * i] << 8 | buffer[4 + 2 * i]; };
    answer.Address = reg(0);
    answer.BaudIndex = reg(1);
    answer.FramingIndex = reg(2);
    answer.Valid = answer.Address != BroadcastAddress && answer.Address <= 255 &&
                   answer.BaudIndex < 6 && answer.FramingIndex < 6;
    return answer;
}

bool ParseReply(const Byte* buffer, Word length)
{
    return ParseReply(buffer, length, rrReadings);
}

Integer AnnouncedReplyLength(const Byte* head, Integer available)
{
    if (head == nullptr || available < 3)
        return 0;
    // Tested before the switch, where a code such as 0x83 would fall to the default and answer 0.
    if (head[1] & 0x80)
        return 5;
    switch (head[1]) {
    case FuncReadHoldingRegisters:
        return 5 + head[2];
    case FuncWriteSingleRegister:
    case FuncWriteMultipleRegisters:
        return 8;
    default:
        return 0;
    }
}

bool ParseReply(const Byte* buffer, Word length, TReadReplyKind kind)
{
    if (buffer == nullptr || length < MinReplyLength)
        return true;
    const Word received = static_cast<Word>(buffer[length - 2] << 8 | buffer[length - 1]);
    if (Crc16(buffer, static_cast<Word>(length - 2)) != received)
        return true;

    if (buffer[1] == FuncReadHoldingRegisters && !ReadReplyFits(buffer, length))
        return true;

    const Byte address = buffer[0];
    if (address != DeviceAddress && address != ParameterQueryAddress)
        return false;

    switch (buffer[1]) {
    case FuncReadHoldingRegisters:
        if (kind == rrReadings)
            StoreReadReply(buffer);
        break;
    case FuncWriteSingleRegister:
        // An exception reply to this write carries 0x86, not 0x06, so it takes the default branch
        // and the write stays pending.
        WriteSinglePending = false;
        break;
    case FuncWriteMultipleRegisters:
        WriteMultiplePending = false;
        break;
    default: // exception replies (top bit set) and functions the station never asks
        break;
    }
    return false;
}
