/*
 * Checks the defaults of a fresh state, that the bare names and the members of SharedState reach
 * the same storage, and that registers still at zero decode to 0 for each default probe.
 */
#include "app/SharedState.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(SharedStateTest, InitialValuesAreTheDesignedOnes)
{
    const TSharedState initial{};
    EXPECT_EQ(initial.DeviceAddress, 128);
    EXPECT_EQ(initial.ProbeCount, 4);
    EXPECT_EQ(initial.WriteSingleValue, 0xAB56);

    // Everything else is zero: clear the three and compare with all-zero bytes.
    TSharedState rest = initial;
    rest.DeviceAddress = 0;
    rest.ProbeCount = 0;
    rest.WriteSingleValue = 0;
    // Cleared as bytes because a fresh TSharedState would bring the three non-zero defaults back.
    TSharedState zero;
    std::memset(static_cast<void*>(&zero), 0, sizeof zero);
    EXPECT_EQ(rest, zero);
}

TEST(SharedStateTest, NamesReachTheOneInstance)
{
    // The instance outlives the test; a failed EXPECT doesn't return, so the restore below still
    // runs.
    const TSharedState saved = SharedState;
    DeviceAddress = 7;
    HoldingRegs[127] = 0x1234;
    WriteMultipleValues[2] = -1;
    CurveTicks = 3;
    EXPECT_EQ(SharedState.DeviceAddress, 7);
    EXPECT_EQ(SharedState.HoldingRegs[127], 0x1234);
    EXPECT_EQ(SharedState.WriteMultipleValues[2], -1);
    EXPECT_EQ(SharedState.CurveTicks, 3);
    SharedState = saved;
    EXPECT_EQ(DeviceAddress, saved.DeviceAddress);
}

TEST(SharedStateTest, FourProbesOfZeroBeforeAnyReply)
{
    const TSharedState initial{};
    // Each probe takes two registers: k = 3 reads 6 and 7.
    for (Integer k = 0; k < initial.ProbeCount; ++k)
        EXPECT_EQ(DecodeDeviceValue(initial.HoldingRegs[2 * k], initial.HoldingRegs[2 * k + 1]), 0);
}
