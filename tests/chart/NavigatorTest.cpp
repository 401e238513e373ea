// The chart navigator on a shown form: layout, glyphs, hints, the keyboard
// focus mark, auto-repeat on the virtual clock and the panel connection.

#include "chart/TeeNavigator.h"
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"
#include "platform/controls/WinUserConsts.h"
#include "platform/graphics/Graphics.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test starts with a navigator that is owned by a 300 by 120 form but has no parent yet.
// Tests that need alignment, focus or mouse input call SetParent themselves, and show the form
// where input has to reach the control.
class Navigator : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 300, 120);
        // The form owns the navigator through the constructor argument, so Nav is a plain pointer
        // that must not be deleted and ends with Form.
        Nav = new TCustomTeeNavigator(Form.get());
    }
    std::vector<TRect> VisibleBounds() const
    {
        std::vector<TRect> out;
        // Hidden buttons are left out, so comparing the result with a list checks how many buttons
        // show as well as where they are.
        for (Integer i = nbFirst; i <= nbCancel; ++i) {
            TTeeNavButton* b = Nav->GetButton(static_cast<TTeeNavigateBtn>(i));
            if (b->GetVisible())
                out.push_back(b->GetBoundsRect());
        }
        return out;
    }

    // Declared before Form so that it is destroyed after it: the form and its controls still have
    // the harness while they go.
    TTestHarness Harness;
    std::unique_ptr<TForm> Form;
    TCustomTeeNavigator* Nav = nullptr;
};

TEST_F(Navigator, NewOneFitsFourDisabledButtonsWithTheirGlyphs)
{
    // Four visible buttons share 240 pixels, which gives the 60 pixel steps in the list below.
    EXPECT_EQ(Nav->GetWidth(), 240);
    EXPECT_EQ(Nav->GetHeight(), 25);
    const std::vector<TRect> want{
        {0, 0, 60, 25}, {60, 0, 120, 25}, {120, 0, 180, 25}, {180, 0, 240, 25}};
    EXPECT_EQ(VisibleBounds(), want);
    for (Integer i = nbFirst; i <= nbCancel; ++i) {
        TTeeNavButton* b = Nav->GetButton(static_cast<TTeeNavigateBtn>(i));
        EXPECT_FALSE(b->GetEnabled());
        EXPECT_EQ(b->GetNumGlyphs(), 2);
        // The glyph bitmap holds two pictures side by side, so 28 pixels mean 14 for each picture
        // and 20 mean 10.
        const bool narrow = i == nbPrior || i == nbNext;
        EXPECT_EQ(b->GetGlyph()->GetWidth(), narrow ? 20 : 28) << i;
        EXPECT_EQ(b->GetGlyph()->GetHeight(), 13) << i;
    }
}

TEST_F(Navigator, SetSizeSharesTheWidthAndSpreadsTheRest)
{
    Integer w = 100;
    Integer h = 10;
    // SetSize takes both values by reference and writes back what it settled on: the height 10 is
    // raised to 18, while 100 is kept because it divides into four buttons of 25.
    Nav->SetSize(w, h);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 18);
    EXPECT_EQ(Nav->GetButtonWidth(), 25);

    Nav->SetParent(Form.get());
    Nav->SetAlign(alTop);
    // 103 is 4 * 25 + 3. The button width stays 25 and the three spare pixels go to single
    // buttons, so the widths are 26, 25, 26 and 26 and the last button ends exactly at 103.
    w = 103;
    h = 25;
    Nav->SetSize(w, h);
    EXPECT_EQ(w, 103);
    EXPECT_EQ(Nav->GetButtonWidth(), 25);
    const std::vector<TRect> want{
        {0, 0, 26, 25}, {26, 0, 51, 25}, {51, 0, 77, 25}, {77, 0, 103, 25}};
    EXPECT_EQ(VisibleBounds(), want);
}

TEST_F(Navigator, ArrowsMoveTheFocusMarkRightOntoTheHiddenCancel)
{
    Nav->SetParent(Form.get());
    Nav->SetTabStop(true);
    Form->Show();
    // Focus needs a window that is parented and visible, so SetParent and Show have to come before
    // this call.
    Nav->SetFocus();
    Harness.ProcessMessages();
    // The mark starts on nbFirst and each row gives its place after one key. The second VK_RIGHT
    // on nbCancel shows that the mark stops at the end and does not wrap round.
    const std::pair<Word, TTeeNavigateBtn> steps[] = {
        {VK_RIGHT, nbPrior}, {VK_RIGHT, nbNext}, {VK_RIGHT, nbLast},
        {VK_RIGHT, nbCancel}, {VK_RIGHT, nbCancel}, {VK_LEFT, nbLast}};
    for (const auto& [key, want] : steps) {
        Harness.Key(key);
        EXPECT_EQ(Nav->GetFocusedButton(), want);
    }
}

TEST_F(Navigator, CustomHintsReplaceOnlyTheirNonEmptyLines)
{
    Nav->GetCustomHints()->SetText("\nBack\n");
    EXPECT_EQ(Nav->GetButton(nbFirst)->GetHint(), "First");
    EXPECT_EQ(Nav->GetButton(nbPrior)->GetHint(), "Back");
    EXPECT_EQ(Nav->GetButton(nbNext)->GetHint(), "Next");
}

TEST_F(Navigator, HeldButtonRepeatsAfter400ThenEvery100Milliseconds)
{
    Nav->SetParent(Form.get());
    Form->Show();
    Harness.ProcessMessages();
    TTeeNavButton* next = Nav->GetButton(nbNext);
    // New buttons are disabled, so this one must be enabled before the mouse goes down, or holding
    // it would click nothing.
    next->SetEnabled(true);
    std::vector<TTeeNavigateBtn> clicks;
    // The handler keeps a reference to the local vector, so it must not run after the test body
    // has returned.
    Nav->OnButtonClicked = TNotifyButtonClickedEvent([&](TTeeNavigateBtn b) { clicks.push_back(b); });

    Harness.MouseDown(next, TPoint{10, 10});
    Harness.Advance(399);
    EXPECT_EQ(clicks.size(), 0u);
    Harness.Advance(1);
    EXPECT_EQ(clicks.size(), 1u);
    // The clock now stands at 600 after the press: one click came at 400 and two more at 500 and
    // 600.
    Harness.Advance(200);
    EXPECT_EQ(clicks.size(), 3u);
    // The release adds the ordinary click, the fourth. The 500 milliseconds after it add none,
    // which shows that the repeat has stopped.
    Harness.MouseUp(next, TPoint{10, 10});
    Harness.Advance(500);
    EXPECT_EQ(clicks, std::vector<TTeeNavigateBtn>(4, nbNext));
}

TEST_F(Navigator, ListensToItsPanelUntilEitherGoes)
{
    auto* panel = new TCustomTeePanel(Form.get());
    Nav->SetPanel(panel);
    EXPECT_GE(panel->GetListeners()->IndexOf(Nav), 0);
    Nav->SetPanel(nullptr);
    EXPECT_LT(panel->GetListeners()->IndexOf(Nav), 0);
    Nav->SetPanel(panel);
    // The panel is destroyed while still connected. The navigator has to clear its pointer by
    // itself, because nobody calls SetPanel(nullptr) here.
    delete panel;
    EXPECT_EQ(Nav->GetPanel(), nullptr);
}

// On an X server with real keys: Tab brings the focus onto the navigator and
// the screen shows the focus mark on its focused button; an arrow moves the
// mark to the next button.
class NavigatorRealDisplayTest : public Navigator {
protected:
    // Pixels where two pictures differ, inside Inside (In) or outside it.
    static Integer Apart(TBitmap* A, TBitmap* B, const TRect& Inside, bool In)
    {
        // The size of A sets the loops, so B must be at least as large. PtInRect leaves out the
        // right and bottom edges, so neighbouring buttons do not share pixels.
        Integer apart = 0;
        for (Integer y = 0; y < A->GetHeight(); ++y)
            for (Integer x = 0; x < A->GetWidth(); ++x) {
                const TPoint p{x, y};
                if (PtInRect(&Inside, p) == In)
                    apart += A->GetCanvas()->GetPixel(x, y) != B->GetCanvas()->GetPixel(x, y);
            }
        return apart;
    }
};

TEST_F(NavigatorRealDisplayTest, FocusMarkIsOnTheScreenAndFollowsTheArrows)
{
    STATION_REQUIRE_REAL_DISPLAY();
    auto* first = new TCustomTeeNavigator(Form.get()); // has the focus when the form shows
    first->SetParent(Form.get());
    // Places this navigator below the one under test, which is 25 pixels high at the top, so that
    // neither covers the other in the grabbed pictures.
    first->SetTop(60);
    first->SetTabStop(true);
    Nav->SetParent(Form.get());
    Nav->SetTabStop(true);
    TRealDisplay display(Harness);
    display.ShowForm(Form.get());
    ASSERT_TRUE(first->Focused());
    const auto screen = [&] { return display.GrabWindow(Nav); };
    // Taken while the other navigator has the focus. Both later pictures are compared with this
    // one, so it must be grabbed before the first key.
    const auto unfocused = screen();
    const TRect everywhere{0, 0, Nav->GetWidth(), Nav->GetHeight()};
    // The X server draws in its own time, so a picture grabbed straight after a key may still be
    // the old one. This waits until the screen equals the harness's own picture pixel for pixel,
    // and gives up at the limit of 2000.
    const auto shownAsHeld = [&] {
        return display.WaitUntil(
            [&] { return Apart(screen().get(), Harness.Capture(Nav).get(), everywhere, true) == 0; },
            2000);
    };

    display.Key(VK_TAB);
    ASSERT_TRUE(Nav->Focused());
    ASSERT_TRUE(shownAsHeld());
    const auto marked = screen();
    const TRect firstButton = Nav->GetButton(nbFirst)->GetBoundsRect();
    EXPECT_GT(Apart(marked.get(), unfocused.get(), firstButton, true), 20) << "no mark";
    EXPECT_EQ(Apart(marked.get(), unfocused.get(), firstButton, false), 0);

    display.Key(VK_RIGHT);
    EXPECT_EQ(Nav->GetFocusedButton(), nbPrior);
    ASSERT_TRUE(shownAsHeld());
    const auto moved = screen();
    const TRect second = Nav->GetButton(nbPrior)->GetBoundsRect();
    EXPECT_GT(Apart(moved.get(), unfocused.get(), second, true), 20) << "no mark";
    // The comparison is with the unfocused picture, so no difference outside the second button
    // also proves that the mark was wiped off the first.
    EXPECT_EQ(Apart(moved.get(), unfocused.get(), second, false), 0);
}

} // namespace
