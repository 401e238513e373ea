// The progress bar: StepIt going round, StepBy and Position stopping at the ends.

#include "platform/controls/ComCtrls.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgressBar, StepItGoesRoundBothWays)
{
    struct {
        Integer Position, Step, Min, Max, Expected;
    } const cases[] = {
        {0, 10, 0, 100, 10},   // inside
        {90, 10, 0, 100, 100}, // reaches Max exactly
        {100, 10, 0, 100, 10}, // past Max: carries on from Min
        {95, 30, 0, 100, 25},
        {5, -10, 0, 100, 95},  // below Min: from Max
        {50, 10, 50, 50, 50},  // empty range
        {2147483600, 100, 0, 2147483647, 53}, // no overflow near the top
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgressStepPosition(c.Position, c.Step, c.Min, c.Max), c.Expected)
            << c.Position << " + " << c.Step << " in " << c.Min << ".." << c.Max;
}

TEST(ProgressBar, StepItCyclesAndStepByAndPositionStopAtTheEnds)
{
    TProgressBar bar(nullptr);
    bar.SetStep(40);
    std::vector<Integer> seen;
    for (int i = 0; i < 4; ++i) {
        bar.StepIt();
        seen.push_back(bar.GetPosition());
    }
    EXPECT_EQ(seen, (std::vector<Integer>{40, 80, 20, 60}));
    bar.StepBy(1000);
    EXPECT_EQ(bar.GetPosition(), 100);
    bar.StepBy(-1000);
    EXPECT_EQ(bar.GetPosition(), 0);
    bar.SetPosition(150);
    EXPECT_EQ(bar.GetPosition(), 100);
    bar.SetMax(50);
    EXPECT_EQ(bar.GetPosition(), 50);
}

} // namespace
