#pragma once
// The receive ring buffer: bytes from the serial port wait here until a timer
// tick of the device link drains them into the reply parser.

#include "platform/rtl/System.h"

#include <array>

constexpr Integer FifoSize = 1000;

// A plain value with no constructor work: all fields zero is the empty
// buffer. The device link reads Count directly to decide when to drain.
struct TFifo {
    std::array<Byte, FifoSize> Buffer{};
    Integer WriteIndex = 0; // slot of the next byte to store, 0 .. FifoSize - 1
    Integer ReadIndex = 0;  // slot of the next byte to take, 0 .. FifoSize - 1
    Integer Count = 0;      // bytes stored and not yet taken, 0 .. FifoSize

    friend bool operator==(const TFifo&, const TFifo&) = default;
};

// Stores one byte; a full buffer drops it without any sign.
void FifoPut(TFifo& fifo, Byte value);

// Takes the oldest byte; an empty buffer answers 0 and stays as it is.
Byte FifoGet(TFifo& fifo);

// The station's one receive buffer, shared by the read and detection timers.
extern TFifo RxFifo;
