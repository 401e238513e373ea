/*
 * A byte queue on a circular array: both indices wrap to 0 at FifoSize, and since they are equal
 * when it is full and when it is empty, Count alone tells the two apart.
 */
#include "app/Fifo.h"

constinit TFifo RxFifo{};

void FifoPut(TFifo& fifo, Byte value)
{
    if (fifo.Count >= FifoSize)
        return;
    fifo.Buffer[fifo.WriteIndex] = value;
    ++fifo.Count;
    if (++fifo.WriteIndex >= FifoSize)
        fifo.WriteIndex = 0;
}

Byte FifoGet(TFifo& fifo)
{
    if (fifo.Count <= 0)
        return 0;
    const Byte value = fifo.Buffer[fifo.ReadIndex];
    if (++fifo.ReadIndex >= FifoSize)
        fifo.ReadIndex = 0;
    --fifo.Count;
    return value;
}
