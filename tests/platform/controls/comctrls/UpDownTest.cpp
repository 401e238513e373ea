// The up-down buttons with an associated edit: the edit's text follows
// Position, typed text is read back, OnChanging refuses, the ends stop or
// wrap, the arrow keys in the edit step, and a held button repeats.

#include "platform/controls/ComCtrls.h"
#include "platform/controls/StdCtrls.h"

#include "ComCtrlsTestSupport.h"

#include <string>
#include <vector>

namespace {

// Pairs up-down buttons with an edit and checks that position, text and events stay in step.
// Clicks, arrow keys and a held button all lead to a step of Position, which first asks OnChanging
// and afterwards shows in the edit's text. The constructor sets the range and the associate before
// the host is shown. Tests refuse changes through AllowChange and read the accepted clicks from
// Log.
class TUpDownTest : public TComCtrlsFixture {
protected:
    TUpDownTest()
    {
        Edit = Add<TEdit>(Bounds(10, 10, 100, 24));
        Up = Add<TUpDown>(Bounds(0, 0, 16, 24));
        Up->SetMax(2000);
        Up->SetAssociate(Edit);
        // Logs the position as it is when the event runs, so "next 1" from a start at 0 shows that
        // OnClick comes after the change.
        Up->OnClick = [this](TObject*, TUDBtnType Button) {
            Log.push_back(std::string(Button == btNext ? "next " : "prev ") +
                          std::to_string(Up->GetPosition()));
        };
        Up->OnChanging = [this](TObject*, bool& Allow) { Allow = AllowChange; };
        ShowHost();
    }
    void ClickButton(TUDBtnType Button)
    {
        Harness.Advance(1000);
        // The control is 24 high: y 4 is in the upper button, y 20 in the lower one.
        Harness.Click(Up, {8, Button == btNext ? 4 : 20});
    }

    TEdit* Edit = nullptr;
    TUpDown* Up = nullptr;
    std::vector<std::string> Log;
    bool AllowChange = true;
};

TEST_F(TUpDownTest, SitsBesideTheEditAndItsTextFollowsThePosition)
{
    EXPECT_EQ(Edit->GetLeft(), 10);
    EXPECT_EQ(Edit->GetWidth(), 84) << "the buttons take their width from the edit";
    EXPECT_EQ(Up->GetLeft(), 94);
    EXPECT_EQ(Up->GetTop(), 10);
    EXPECT_EQ(Up->GetWidth(), 16);
    EXPECT_EQ(Edit->GetText(), "0");
    ClickButton(btNext);
    ClickButton(btNext);
    ClickButton(btPrev);
    EXPECT_EQ(Log, (std::vector<std::string>{"next 1", "next 2", "prev 1"}));
    EXPECT_EQ(Edit->GetText(), "1");

    // Setting the text does not step by itself. The next click reads 1234 and goes on to 1235.
    Edit->SetText("1234");
    ClickButton(btNext);
    EXPECT_EQ(Up->GetPosition(), 1235) << "the typed number is where it steps from";
    EXPECT_EQ(Edit->GetText(), "1,235");
    Up->SetThousands(false);
    EXPECT_EQ(Edit->GetText(), "1235");
    Edit->SetText("abc");
    ClickButton(btPrev);
    EXPECT_EQ(Up->GetPosition(), 1234) << "text that is no number leaves the position";
}

TEST_F(TUpDownTest, EndsStopOrWrapAndOnChangingRefuses)
{
    // The range 0 to 2000 has 2001 values, and a wrapping step goes round by that many: 1998 + 5 =
    // 2003, less 2001, gives 2. Without wrapping 1999 + 5 is cut to 2000.
    struct {
        const char* Name;
        bool Wrap;
        SmallInt Start;
        TUDBtnType Button;
        Integer Increment;
        SmallInt Expected;
    } const cases[] = {
        {"stops at Max", false, 1999, btNext, 5, 2000},
        {"stops at Min", false, 1, btPrev, 5, 0},
        {"wraps past Max", true, 2000, btNext, 1, 0},
        {"wraps below Min", true, 0, btPrev, 1, 2000},
        {"wraps by the rest of the step", true, 1998, btNext, 5, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Up->SetWrap(c.Wrap);
        Up->SetIncrement(c.Increment);
        Up->SetPosition(c.Start);
        ClickButton(c.Button);
        EXPECT_EQ(Up->GetPosition(), c.Expected);
    }
    Up->SetIncrement(1);
    Up->SetPosition(10);
    Log.clear();
    // Set after SetPosition, so that the start value of 10 is still accepted.
    AllowChange = false;
    ClickButton(btNext);
    EXPECT_EQ(Up->GetPosition(), 10);
    EXPECT_TRUE(Log.empty()) << "refused: no click either";
}

TEST_F(TUpDownTest, ArrowKeysInTheEditAndAHeldButtonStep)
{
    Up->SetPosition(10);
    Edit->SetFocus();
    Harness.Key(VK_UP);
    Harness.Key(VK_UP);
    Harness.Key(VK_DOWN);
    EXPECT_EQ(Up->GetPosition(), 11);
    Up->SetArrowKeys(false);
    Harness.Key(VK_UP);
    EXPECT_EQ(Up->GetPosition(), 11);

    Harness.Advance(1000);
    // The press itself steps once, from 11 to 12. The 600 ms that follow bring steps at 400, 500
    // and 600 ms, which makes 15.
    Harness.MouseDown(Up, {8, 4});
    EXPECT_EQ(Up->GetPosition(), 12);
    Harness.Advance(400 + 100 * 2);
    EXPECT_EQ(Up->GetPosition(), 15) << "after 400 ms, then every 100 ms";
    Harness.MouseUp(Up, {8, 4});
    // Long enough for several more repeats, had the release not ended them.
    Harness.Advance(1000);
    EXPECT_EQ(Up->GetPosition(), 15);
    EXPECT_EQ(Edit->GetText(), "15");
}

TEST_F(TUpDownTest, TheBuddyGoingFirstLeavesNoDanglingHook)
{
    // Frees the edit before the host does. The fixture's pointer is cleared, and the buttons must
    // go on stepping without an associate.
    delete Edit;
    Edit = nullptr;
    EXPECT_EQ(Up->GetAssociate(), nullptr);
    ClickButton(btNext);
    EXPECT_EQ(Up->GetPosition(), 1);
}

} // namespace
