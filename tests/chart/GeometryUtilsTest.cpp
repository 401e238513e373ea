// The canvas unit's small utilities: distances, swapping and TFloatXYZ.

#include "chart/TeCanvas/Utils.h"

#include <gtest/gtest.h>

// Checks the point, distance, swap and angle helpers on worked values, then the change
// notification of TFloatXYZ. Each test builds its own data.
TEST(GeometryUtilsTest, PointAtDistanceWalksFromP1TowardP0)
{
    // The result is P1 moved back along the line by Distance: in the 3-4-5 case the length is 50,
    // so 5 / 50 of (30, 40) is taken off, giving (27, 36).
    const struct {
        const char* Name;
        TPoint P0;
        TPoint P1;
        Integer Distance;
        TPoint Result;
    } cases[] = {
        {"horizontal", {0, 0}, {10, 0}, 4, {6, 0}},
        {"vertical, P0 below", {0, 10}, {0, 0}, 3, {0, 3}},
        {"vertical, P0 above", {0, 0}, {0, 10}, 3, {0, 7}},
        {"diagonal 3-4-5", {0, 0}, {30, 40}, 5, {27, 36}},
        {"toward the right", {10, 0}, {0, 0}, 4, {4, 0}},
        {"rounded", {0, 0}, {10, 10}, 5, {6, 6}}, // 3.54 each way
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(PointAtDistance(c.P0, c.P1, c.Distance), c.Result);
    }
}

TEST(GeometryUtilsTest, DistanceAndSwaps)
{
    EXPECT_DOUBLE_EQ(TeeDistance(3, 4), 5);
    EXPECT_DOUBLE_EQ(TeeDistance(-3, -4), 5);
    Double a = 1, b = 2;
    SwapDouble(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
    Integer i = 1, j = 2;
    SwapInteger(i, j);
    EXPECT_EQ(i, 2);
    EXPECT_EQ(j, 1);
    EXPECT_DOUBLE_EQ(TeePiStep * 180, 3.14159265358979323846);
}

TEST(GeometryUtilsTest, FloatXYZNotifiesOnChangeAndAssignsQuietly)
{
    TFloatXYZ xyz;
    Integer changes = 0;
    xyz.OnChange = [&](TObject* sender) {
        ++changes;
        EXPECT_EQ(sender, &xyz);
    };
    xyz.SetX(1.5);
    xyz.SetX(1.5);
    xyz.SetY(-2);
    // Z is already 0, and X was set to 1.5 twice, so only the first SetX and SetY notify.
    xyz.SetZ(0);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(xyz.Point(), (TFloatPoint3D{1.5, -2, 0}));

    TFloatXYZ other;
    other.SetX(7);
    other.SetZ(9);
    // Copies all three coordinates, including the untouched Y of 0, without calling OnChange.
    xyz.Assign(&other);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(xyz.Point(), (TFloatPoint3D{7, 0, 9}));
}
