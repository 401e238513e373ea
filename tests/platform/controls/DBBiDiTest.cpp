// Right-to-left alignment of data-aware controls: the control's BiDiMode;
// no field changes it.

#include "platform/controls/DBBiDi.h"
#include "platform/controls/WinControl.h"

#include <gtest/gtest.h>

#include <memory>

// One control is switched through the four modes in turn; only bdRightToLeft, which also mirrors
// alignment, may answer true.
TEST(DBUseRightToLeftAlignment, FollowsTheControlsBiDiMode)
{
    auto control = std::make_unique<TWinControl>(nullptr);
    const struct {
        TBiDiMode Mode;
        bool Expected;
    } cases[] = {{bdLeftToRight, false},
                 {bdRightToLeft, true},
                 {bdRightToLeftNoAlign, false},
                 {bdRightToLeftReadingOnly, false}};
    for (const auto& c : cases) {
        control->SetBiDiMode(c.Mode);
        EXPECT_EQ(DBUseRightToLeftAlignment(control.get(), nullptr), c.Expected) << int(c.Mode);
    }
    // Without a control the answer is false, not a failure.
    EXPECT_FALSE(DBUseRightToLeftAlignment(nullptr, nullptr));
}

namespace {
// A data-aware control answers its own alignment with the routine.
class TDBBiDiProbe : public TWinControl {
public:
    using TWinControl::TWinControl;
    // Calls the routine from the very override that the routine might be expected to ask.
    bool UseRightToLeftAlignment() const override
    {
        return DBUseRightToLeftAlignment(this, nullptr);
    }
};
} // namespace

// If the routine called the control's virtual UseRightToLeftAlignment, the two would call each
// other until the stack ran out.
TEST(DBUseRightToLeftAlignment, AnOverrideCallingItDoesNotRecurse)
{
    TDBBiDiProbe probe(nullptr);
    probe.SetBiDiMode(bdRightToLeft);
    EXPECT_TRUE(probe.UseRightToLeftAlignment());
}
