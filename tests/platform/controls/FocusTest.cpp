// Focus: the messages of a focus change and their order, a change refused
// by an exit handler, Tab order and the dialog codes, keys to the focused
// control.

#include "ControlTestSupport.h"

#include "platform/controls/Forms.h"

namespace {

class TFocusTest : public TControlsFixture {
protected:
    TFocusTest()
    {
        First = AddProbe(Rect(10, 10, 100, 40));
        Second = AddProbe(Rect(10, 50, 100, 80));
        Third = AddProbe(Rect(10, 90, 100, 120));
        ShowHost();
    }
    void ClearLogs()
    {
        for (TCoreProbe* p : {First, Second, Third})
            p->Log.clear();
    }
    TCoreProbe* First;
    TCoreProbe* Second;
    TCoreProbe* Third;
};

} // namespace

TEST_F(TFocusTest, FocusChangeSendsKillExitEnterSetInOrder)
{
    First->SetFocus();
    EXPECT_EQ(GetFocus(), First->GetHandle());
    EXPECT_EQ(First->Log, (std::vector<String>{"enter", "setfocus"}));
    ClearLogs();
    HWND lostTo = nullptr;
    HWND cameFrom = nullptr;
    First->SetWindowProc([&, original = First->GetWindowProc()](TMessage& Message) {
        if (Message.Msg == WM_KILLFOCUS)
            lostTo = reinterpret_cast<HWND>(Message.WParam);
        original(Message);
    });
    Second->SetWindowProc([&, original = Second->GetWindowProc()](TMessage& Message) {
        if (Message.Msg == WM_SETFOCUS)
            cameFrom = reinterpret_cast<HWND>(Message.WParam);
        original(Message);
    });
    Harness.Click(Second, {5, 5});
    EXPECT_TRUE(Second->Focused());
    EXPECT_EQ(First->Log, (std::vector<String>{"killfocus", "exit"}));
    EXPECT_EQ(Second->Log, (std::vector<String>{"enter", "setfocus", "down 5,5"}));
    EXPECT_EQ(lostTo, Second->GetHandle());
    EXPECT_EQ(cameFrom, First->GetHandle());
    EXPECT_EQ(Host->GetFocusedControl(), Second);
}

TEST_F(TFocusTest, ExitHandlerThatRaisesKeepsTheFocus)
{
    First->SetFocus();
    First->OnExit = [](TObject*) { throw EConvertError("'x' is not a valid integer value"); };
    ClearLogs();
    Harness.Click(Second, {5, 5});
    EXPECT_TRUE(First->Focused()) << "the focus stays where it was";
    EXPECT_EQ(Host->GetFocusedControl(), First);
    ASSERT_EQ(Harness.GetMessageBoxes().size(), 1u);
    EXPECT_EQ(Harness.GetMessageBoxes()[0].Text, "'x' is not a valid integer value.");
    for (const String& entry : Second->Log)
        EXPECT_NE(entry, "enter") << "the refused control never entered";
    for (const String& entry : First->Log)
        EXPECT_NE(entry, "enter") << "nor did the old one enter again";
    // Once the handler accepts, the change goes through.
    First->OnExit = nullptr;
    Harness.Click(Second, {5, 5});
    EXPECT_TRUE(Second->Focused());
}

TEST_F(TFocusTest, TabFollowsTabOrderAndDialogCodes)
{
    Third->SetTabOrder(0); // Third, First, Second
    Second->SetTabStop(false);
    Third->SetFocus();
    Harness.Key(VK_TAB);
    EXPECT_TRUE(First->Focused());
    Harness.Key(VK_TAB);
    EXPECT_TRUE(Third->Focused()) << "Second has no tab stop";
    Harness.Key(VK_TAB, {ssShift});
    EXPECT_TRUE(First->Focused());

    First->DlgCode = DLGC_WANTTAB;
    First->Log.clear();
    Harness.Key(VK_TAB);
    EXPECT_TRUE(First->Focused()) << "a control that wants Tab keeps it";
    EXPECT_EQ(First->Log.front(), "key 9");
}

TEST_F(TFocusTest, KeysReachTheFocusedControlAsKeyDownThenCharacter)
{
    Second->SetFocus();
    Second->Log.clear();
    std::vector<Word> upKeys;
    Second->OnKeyUp = [&](TObject*, Word& Key, TShiftState) { upKeys.push_back(Key); };
    Harness.Key('A', {ssShift});
    EXPECT_EQ(Second->Log, (std::vector<String>{"key 65", "char A"}));
    EXPECT_EQ(upKeys, (std::vector<Word>{'A', VK_SHIFT})) << "the key, then Shift let go";
    // A key-down handler that zeroes the key ends the key's handling; the
    // character was typed all the same.
    Second->OnKeyDown = [](TObject*, Word& Key, TShiftState) { Key = 0; };
    Second->Log.clear();
    Harness.Key('B');
    EXPECT_EQ(Second->Log, (std::vector<String>{"key 66", "char b"}));
}

TEST_F(TFocusTest, HidingOrDisablingTheFocusedControlMovesTheFocusAway)
{
    Second->SetFocus();
    Second->SetVisible(false);
    EXPECT_NE(GetFocus(), Second->GetHandle());
    EXPECT_FALSE(Second->CanFocus());
    EXPECT_THROW(Second->SetFocus(), EInvalidOperation);
    First->SetFocus();
    First->SetEnabled(false);
    EXPECT_NE(GetFocus(), First->GetHandle());
}

// A form whose focused control A has lost the window focus to a child
// editor that keeps the form's bookkeeping as it was: A->SetFocus() must
// still bring the window focus back to A.
TEST_F(TFocusTest, SetFocusOnTheFormsFocusedControlMovesTheWindowFocusBack)
{
    auto* form = new TForm(Application);
    form->SetBounds(0, 0, 300, 200);
    auto* a = new TCoreProbe(form);
    a->SetParent(form);
    a->SetBounds(10, 10, 100, 30);
    auto* editor = new TCoreProbe(form);
    editor->SetParent(a);
    editor->SetBounds(0, 0, 50, 20);
    form->Show();
    a->SetFocus();
    ASSERT_TRUE(a->Focused());
    ASSERT_EQ(form->GetActiveControl(), a);

    // The editor takes the window focus without telling the form.
    editor->SetWindowProc([original = editor->GetWindowProc()](TMessage& Message) {
        if (Message.Msg != WM_SETFOCUS)
            original(Message);
    });
    SetFocus(editor->GetHandle());
    ASSERT_EQ(GetFocus(), editor->GetHandle());
    ASSERT_EQ(form->GetActiveControl(), a);

    a->SetFocus();
    EXPECT_TRUE(a->Focused());
    EXPECT_EQ(form->GetActiveControl(), a);
    delete form;
}
