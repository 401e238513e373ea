/*
 * Checks the byte ring behind FifoPut and FifoGet at its limits: full, wrapping past its last
 * slot, and drained.
 */
#include "app/Fifo.h"

#include <gtest/gtest.h>

TEST(FifoTest, FullBufferDropsTheByteAfterTheThousandth)
{
    TFifo fifo{};
    for (Integer i = 0; i < FifoSize; ++i)
        FifoPut(fifo, static_cast<Byte>(i));
    // FifoSize puts have brought WriteIndex back to 0, so a stored 0xEE would replace the oldest
    // byte and fail the first get below.
    FifoPut(fifo, 0xEE);
    EXPECT_EQ(fifo.Count, FifoSize);
    EXPECT_EQ(fifo.WriteIndex, 0);

    for (Integer i = 0; i < FifoSize; ++i)
        ASSERT_EQ(FifoGet(fifo), static_cast<Byte>(i)) << "byte " << i;
    EXPECT_EQ(fifo.Count, 0);
}

TEST(FifoTest, InterleavedPutsAndGetsWrapBothIndicesInOrder)
{
    // 1,500 puts and 1,400 gets, the reader 100 bytes behind: both indices
    // pass slot 999 and start again at 0.
    TFifo fifo{};
    // 251 does not divide the ring's 1000 slots, so a byte left from the lap before shows: slot 0
    // holds 0, then 1000 % 251 = 247.
    const auto byteOf = [](Integer i) { return static_cast<Byte>(i % 251); };
    for (Integer i = 0; i < 1500; ++i) {
        FifoPut(fifo, byteOf(i));
        if (i >= 100) {
            ASSERT_EQ(FifoGet(fifo), byteOf(i - 100)) << "get " << i - 100;
        }
    }
    EXPECT_EQ(fifo.Count, 100);
    EXPECT_EQ(fifo.WriteIndex, 500);
    EXPECT_EQ(fifo.ReadIndex, 400);
}

TEST(FifoTest, GetFromEmptyAnswersZeroAndChangesNothing)
{
    TFifo fifo{};
    for (Byte b : {0x11, 0x22, 0x33})
        FifoPut(fifo, b);
    for (int i = 0; i < 3; ++i)
        FifoGet(fifo);
    const TFifo drained = fifo;

    EXPECT_EQ(FifoGet(fifo), 0);
    EXPECT_EQ(fifo, drained);
    EXPECT_EQ(fifo.ReadIndex, 3);
    EXPECT_EQ(fifo.WriteIndex, 3);
}

TEST(FifoTest, ReceiveBufferStartsEmpty)
{
    EXPECT_EQ(RxFifo, TFifo{});
}
