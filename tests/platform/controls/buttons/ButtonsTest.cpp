// Push buttons, check boxes, radio buttons, bitmap and speed buttons: the
// click paths (mouse, Space, BM_CLICK, Enter/Esc, accelerators), the
// check-state rules and the modal results.

#include "ButtonsTestSupport.h"

namespace {

// Counts the BN_CLICKED notifications its child buttons send.
class TNotifyCounter : public TForm {
    STATION_CLASS(TNotifyCounter, TForm)
    STATION_MESSAGES(TNotifyCounter)

public:
    using TForm::TForm;
    // Public so that a test can compare it with the button's own click count.
    Integer BnClicked = 0;

protected:
    void WMCommand(TWMCommand& Message)
    {
        if (Message.NotifyCode == BN_CLICKED)
            ++BnClicked;
        // Counting only listens in: the message still goes on, so the form's normal handling of
        // commands is kept.
        inherited::WMCommand(Message);
    }
};

} // namespace

// WMCommand overrides nothing and is reached through this entry; without it BnClicked would stay
// at 0.
STATION_MESSAGE_MAP_BEGIN(TNotifyCounter)
STATION_MESSAGE(WM_COMMAND, WMCommand)
STATION_MESSAGE_MAP_END

namespace {

using ButtonsTest = TButtonsFixture;

// Each way of clicking is counted twice, by the button's click handler and by the parent's
// notification, and the two counts must agree.
TEST_F(ButtonsTest, PushButtonClicksOnReleaseInsideAndTellsTheParent)
{
    // Application owns the host and the host owns the button, so the test deletes neither.
    auto* host = new TNotifyCounter(Application);
    host->SetBounds(40, 40, 200, 100);
    auto* button = new TButton(host);
    button->SetParent(host);
    button->SetBounds(10, 10, 75, 25);
    Integer clicks = 0;
    CountClicks(button, clicks);
    host->Show();

    Harness.Click(button, {5, 5});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(host->BnClicked, 1);
    EXPECT_EQ(Harness.Focused(), button) << "a press focuses the button";

    // A second goes by so that the next press is not paired with the last click into a double
    // click.
    Harness.Advance(1000);
    Harness.MouseDown(button, {5, 5});
    EXPECT_TRUE(button->Perform(BM_GETSTATE, 0, 0) & BST_PUSHED);
    // Positions are relative to the button, which is 75 wide, so x = 150 lies well outside it
    // while the mouse is still held.
    Harness.MouseMove(button, {150, 5});
    EXPECT_FALSE(button->Perform(BM_GETSTATE, 0, 0) & BST_PUSHED) << "dragged off: up";
    Harness.MouseUp(button, {150, 5});
    EXPECT_EQ(clicks, 1) << "released outside: no click";

    // The key goes to the focused control: the button kept the focus although the last press ended
    // outside it.
    Harness.Key(VK_SPACE);
    EXPECT_EQ(clicks, 2);
    button->Perform(BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 3);
    // One mouse click, one Space and one BM_CLICK make three; the abandoned press told the parent
    // nothing.
    EXPECT_EQ(host->BnClicked, 3);

    button->SetEnabled(false);
    button->Perform(BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 3) << "a disabled button does not click";
}

// Enter clicks the default button (or the focused button), Esc the cancel
// button; either closes the modal form with the button's ModalResult.
TEST_F(ButtonsTest, DefaultAndCancelButtonsAnswerEnterAndEscInAModalForm)
{
    struct {
        const char* Name;
        Word Key;
        bool FocusCancelButton;
        TModalResult Expected;
    } const cases[] = {
        {"Enter in an edit", VK_RETURN, false, mrOk},
        {"Esc in an edit", VK_ESCAPE, false, mrCancel},
        {"Enter on the cancel button", VK_RETURN, true, mrCancel},
    };
    for (const auto& c : cases) {
        auto* dialog = new TForm(Application);
        dialog->SetBounds(60, 60, 240, 120);
        auto* edit = new TEdit(dialog);
        edit->SetParent(dialog);
        auto* ok = new TButton(dialog);
        ok->SetParent(dialog);
        ok->SetBounds(10, 50, 75, 25);
        ok->SetDefault(true);
        ok->SetModalResult(mrOk);
        auto* cancel = new TButton(dialog);
        cancel->SetParent(dialog);
        cancel->SetBounds(100, 50, 75, 25);
        cancel->SetCancel(true);
        cancel->SetModalResult(mrCancel);
        // Set up before ShowModal, which does not return until the dialog closes; the callback
        // runs inside it and its key press is what ends it.
        Harness.InModal([&](TCustomForm*) {
            (c.FocusCancelButton ? static_cast<TWinControl*>(cancel) : edit)->SetFocus();
            // A focused button takes over the active role from the default one, which is why Enter
            // gives mrCancel in the last case.
            EXPECT_EQ(ok->GetActive(), !c.FocusCancelButton) << c.Name;
            Harness.Key(c.Key);
        });
        EXPECT_EQ(dialog->ShowModal(), c.Expected) << c.Name;
        // Application would keep each dialog until its own end, so every case removes its own.
        delete dialog;
    }
}

TEST_F(ButtonsTest, AcceleratorClicksTheButton)
{
    auto* edit = Add<TEdit>({10, 10, 110, 31});
    // Add takes edges, not sizes: 10 to 85 makes the button 75 wide.
    auto* button = Add<TButton>({10, 50, 85, 75});
    button->SetCaption("&Go");
    Integer clicks = 0;
    CountClicks(button, clicks);
    Form->Show();
    // With the focus in the edit, the letter can reach the button only through its caption.
    edit->SetFocus();
    Harness.Key('G', {ssAlt});
    EXPECT_EQ(clicks, 1);
    // No caption marks X, so the count must stand still.
    Harness.Key('X', {ssAlt});
    EXPECT_EQ(clicks, 1);
}

// State follows the click cycle; OnClick runs for every change, by the
// user or by the program, and BM_GETCHECK tells the same state.
TEST_F(ButtonsTest, CheckBoxCyclesThroughItsStates)
{
    // States lists what is expected after each of three toggles of a new, unchecked box. With
    // AllowGrayed the grayed state comes between unchecked and checked.
    struct {
        bool AllowGrayed;
        std::vector<TCheckBoxState> States;
    } const cases[] = {
        {false, {cbChecked, cbUnchecked, cbChecked}},
        {true, {cbGrayed, cbChecked, cbUnchecked}},
    };
    for (const auto& c : cases) {
        auto* box = Add<TCheckBox>({10, 10, 110, 27});
        box->SetAllowGrayed(c.AllowGrayed);
        Integer clicks = 0;
        CountClicks(box, clicks);
        Form->Show();
        std::vector<TCheckBoxState> seen;
        for (std::size_t i = 0; i < c.States.size(); ++i) {
            // Mouse, Space, mouse: both paths toggle.
            if (i == 1)
                Harness.Key(VK_SPACE);
            else
                Harness.Click(box, {5, 5});
            Harness.Advance(1000);
            seen.push_back(box->GetState());
            // The cast relies on TCheckBoxState having the same numbers as the BST_ check values;
            // reordering the enum would break this.
            EXPECT_EQ(box->Perform(BM_GETCHECK, 0, 0), static_cast<LRESULT>(box->GetState()));
        }
        EXPECT_EQ(seen, c.States) << "AllowGrayed " << c.AllowGrayed;
        EXPECT_EQ(clicks, 3);
        // Negating the current value makes this a real change in both cases: the first run ends
        // checked, the second unchecked.
        box->SetChecked(!box->GetChecked());
        EXPECT_EQ(clicks, 4) << "a change by the program clicks too";
        box->SetState(box->GetState());
        EXPECT_EQ(clicks, 4) << "no change, no click";
        // The next case puts its box in the same place on the same form, so this one has to go
        // first.
        delete box;
    }
}

// The parent defines the group: one and two sit on the form and exclude each other, while the one
// on the panel stands apart.
TEST_F(ButtonsTest, RadioButtonCheckedSetterClicksOnceAndClearsItsSiblings)
{
    auto* one = Add<TRadioButton>({10, 10, 110, 27});
    auto* two = Add<TRadioButton>({10, 40, 110, 57});
    auto* panel = Add<TPanel>({150, 10, 300, 100});
    auto* other = Add<TRadioButton>(panel, {5, 5, 100, 22});
    // Checked before the others are touched, so that a clearing reaching beyond the group would
    // show.
    other->SetChecked(true);
    Integer oneClicks = 0, twoClicks = 0;
    CountClicks(one, oneClicks);
    CountClicks(two, twoClicks);
    Form->Show();

    one->SetChecked(true);
    EXPECT_EQ(oneClicks, 1);
    one->SetChecked(true);
    EXPECT_EQ(oneClicks, 1) << "checking a checked button runs nothing";
    // One call changes two buttons, but only the one that becomes checked reports a click.
    two->SetChecked(true);
    EXPECT_FALSE(one->GetChecked());
    EXPECT_EQ(oneClicks, 1) << "being unchecked is no click";
    EXPECT_EQ(twoClicks, 1);
    EXPECT_TRUE(other->GetChecked()) << "another parent's button is another group";
    EXPECT_EQ(two->Perform(BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(two->GetTabStop());
    EXPECT_FALSE(one->GetTabStop()) << "only the checked one is a tab stop";

    Harness.Click(two, {5, 5});
    EXPECT_EQ(twoClicks, 1) << "clicking the checked one runs nothing";
    Harness.Advance(1000);
    // The user's path obeys the same rule as the setter: the count goes from 1 to 2 and the
    // sibling is cleared.
    Harness.Click(one, {5, 5});
    EXPECT_EQ(oneClicks, 2);
    EXPECT_TRUE(one->GetChecked());
    EXPECT_FALSE(two->GetChecked());
}

// Moving the focus with an arrow also checks the button it lands on, and that counts as a click.
TEST_F(ButtonsTest, ArrowsMoveAmongRadioButtonsAndCheckThem)
{
    auto* one = Add<TRadioButton>({10, 10, 110, 27});
    auto* two = Add<TRadioButton>({10, 40, 110, 57});
    auto* three = Add<TRadioButton>({10, 70, 110, 87});
    Integer threeClicks = 0;
    CountClicks(three, threeClicks);
    one->SetChecked(true);
    Form->Show();
    one->SetFocus();

    Harness.Key(VK_DOWN);
    EXPECT_EQ(Harness.Focused(), two);
    EXPECT_TRUE(two->GetChecked());
    EXPECT_FALSE(one->GetChecked());
    // Right steps forward just as Down does.
    Harness.Key(VK_RIGHT);
    EXPECT_EQ(Harness.Focused(), three);
    EXPECT_EQ(threeClicks, 1);
    Harness.Key(VK_DOWN);
    EXPECT_EQ(Harness.Focused(), one) << "wraps round";
    // Up from the first button wraps to the last, which is checked a second time and so reaches
    // two clicks.
    Harness.Key(VK_UP);
    EXPECT_EQ(Harness.Focused(), three);
    EXPECT_EQ(threeClicks, 2);
}

// Choosing a kind fills in the other properties; changing one of them afterwards turns the kind
// into bkCustom.
TEST_F(ButtonsTest, BitBtnKindsSetCaptionResultDefaultAndCancel)
{
    struct {
        TBitBtnKind Kind;
        const char* Caption;
        TModalResult Result;
        bool Default, Cancel;
    } const cases[] = {
        {bkOK, "OK", mrOk, true, false},
        {bkCancel, "Cancel", mrCancel, false, true},
        {bkYes, "&Yes", mrYes, true, false},
        {bkNo, "&No", mrNo, false, true},
        {bkAbort, "Abort", mrAbort, false, false},
        {bkRetry, "&Retry", mrRetry, false, false},
        {bkIgnore, "&Ignore", mrIgnore, false, false},
        {bkAll, "&All", mrAll, false, false},
        {bkClose, "&Close", mrNone, false, false},
        {bkHelp, "&Help", mrNone, false, false},
    };
    for (const auto& c : cases) {
        // No owner, parent or window is needed: the kind works on properties alone, and each case
        // starts from a fresh button.
        TBitBtn button(nullptr);
        button.SetKind(c.Kind);
        EXPECT_EQ(button.GetCaption(), c.Caption);
        EXPECT_EQ(button.GetModalResult(), c.Result) << c.Caption;
        EXPECT_EQ(button.GetDefault(), c.Default) << c.Caption;
        EXPECT_EQ(button.GetCancel(), c.Cancel) << c.Caption;
        EXPECT_EQ(button.GetKind(), c.Kind);
        // No kind in the table has this result, so the change cannot match a standard kind.
        button.SetModalResult(mrYesToAll);
        EXPECT_EQ(button.GetKind(), bkCustom) << "changed by hand: custom";
    }
}

// This kind carries mrNone, so the closing comes from the kind itself and not from a modal result.
// The form is only hidden and can still be asked.
TEST_F(ButtonsTest, BitBtnCloseKindClosesItsForm)
{
    auto* button = Add<TBitBtn>({10, 10, 85, 35});
    button->SetKind(bkClose);
    Form->Show();
    Harness.Click(button, {5, 5});
    EXPECT_FALSE(Form->GetVisible());
}

TEST_F(ButtonsTest, SpeedButtonsOfAGroupStayDownOneAtATime)
{
    auto* a = Add<TSpeedButton>({10, 10, 33, 32});
    auto* b = Add<TSpeedButton>({40, 10, 63, 32});
    // It gets no GroupIndex and so acts as a plain push button beside the group of two.
    auto* plain = Add<TSpeedButton>({70, 10, 93, 32});
    a->SetGroupIndex(1);
    b->SetGroupIndex(1);
    Integer plainClicks = 0, bClicks = 0;
    CountClicks(plain, plainClicks);
    CountClicks(b, bClicks);
    Form->Show();

    Harness.Click(a, {5, 5});
    EXPECT_TRUE(a->GetDown());
    Harness.Advance(1000);
    Harness.Click(b, {5, 5});
    EXPECT_TRUE(b->GetDown());
    EXPECT_FALSE(a->GetDown()) << "pressing one raises the others";
    EXPECT_EQ(bClicks, 1);
    Harness.Advance(1000);
    Harness.Click(b, {5, 5});
    EXPECT_TRUE(b->GetDown()) << "without AllowAllUp the last one stays down";
    // The click is still reported although the button was down before and stays down.
    EXPECT_EQ(bClicks, 2);

    // Set on one button and read on the other; it is then the other that the next click raises.
    a->SetAllowAllUp(true);
    EXPECT_TRUE(b->GetAllowAllUp()) << "the group shares AllowAllUp";
    Harness.Advance(1000);
    Harness.Click(b, {5, 5});
    EXPECT_FALSE(b->GetDown());

    Harness.Advance(1000);
    Harness.Click(plain, {5, 5});
    EXPECT_EQ(plainClicks, 1);
    plain->SetDown(true);
    EXPECT_FALSE(plain->GetDown()) << "GroupIndex 0 never stays down";

    Harness.Advance(1000);
    // The button is up at this point, and a full click would put it down. The release at 100, 100
    // is outside its 23 by 22 area, so the press is dropped.
    Harness.MouseDown(a, {5, 5});
    Harness.MouseUp(a, {100, 100});
    EXPECT_FALSE(a->GetDown()) << "released outside: nothing";
}

} // namespace
