// Edit buttons: parts, auto-repeat on the virtual clock, dragging, glyph
// counts, actions, defaults, and eating a queued press.

#include "ToolCtrlsTestSupport.h"

#include "platform/classes/Collection.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace {

class TEditButtonsTest : public TToolFixture {
protected:
    void SetUp() override
    {
        TToolFixture::SetUp();
        Button = new TEditButtonControlEh(Form);
        Button->SetParent(Form);
        // The height of 20 matters to the tests: y from 0 to 9 is the upper part, 10 the middle
        // row and 11 to 19 the lower part.
        Button->SetBounds(20, 20, 17, 20);
        Button->SetStyle(ebsUpDownEh);
        // Records 1 for the upper part and 2 for the lower, the same numbers as GetDownButtonNum.
        // AutoRepeat is touched only when a test asks for it, so otherwise the button's own
        // default applies.
        Button->OnDown = [this](TObject*, bool Top, bool& AutoRepeat, bool&) {
            Downs.push_back(Top ? 1 : 2);
            if (RepeatDropDown)
                AutoRepeat = true;
        };
        Button->OnClick = [this](TObject*) { ++Clicks; };
        ShowForm();
    }

    TEditButtonControlEh* Button = nullptr;
    std::vector<Integer> Downs;
    Integer Clicks = 0;
    bool RepeatDropDown = false;
};

TEST_F(TEditButtonsTest, TheMiddleRowOfAnUpDownButtonPressesNothing)
{
    struct TCase {
        Integer Y;
        Integer Part;
    };
    const TCase cases[] = {{0, 1}, {9, 1}, {10, 0}, {11, 2}, {19, 2}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Y);
        Downs.clear();
        Harness.MouseDown(Button, Point(8, c.Y));
        EXPECT_EQ(Button->GetDownButtonNum(), c.Part);
        // Long enough for auto-repeat to start. The middle row must stay silent throughout, while
        // the other parts report several times, which is why just the first entry is compared.
        Harness.Advance(1000);
        Harness.MouseUp(Button, Point(8, c.Y));
        Harness.Advance(600); // apart from the next press
        if (c.Part == 0)
            EXPECT_TRUE(Downs.empty());
        else
            EXPECT_EQ(Downs.front(), c.Part);
    }
}

TEST_F(TEditButtonsTest, HoldingRepeatsAfter400ThenEvery100UntilRelease)
{
    // The press itself reports at once. Repeats follow at 400 and 500 ms, and the 300 ms further
    // down bring those at 600, 700 and 800, six in all.
    Harness.MouseDown(Button, Point(8, 3));
    EXPECT_EQ(Downs.size(), 1u);
    Harness.Advance(399);
    EXPECT_EQ(Downs.size(), 1u);
    Harness.Advance(1);
    EXPECT_EQ(Downs.size(), 2u);
    Harness.Advance(99);
    EXPECT_EQ(Downs.size(), 2u);
    Harness.Advance(1);
    EXPECT_EQ(Downs.size(), 3u);
    Harness.Advance(300);
    EXPECT_EQ(Downs.size(), 6u);
    Harness.MouseUp(Button, Point(8, 3));
    // No further report may come after the release, and the whole hold counts as one click.
    Harness.Advance(1000);
    EXPECT_EQ(Downs.size(), 6u);
    EXPECT_EQ(Clicks, 1);
}

TEST_F(TEditButtonsTest, DraggedAcrossTheMiddleItShowsReleasedAndClicksNothing)
{
    // Pressed in the upper part and moved to the lower one: the button does not switch parts but
    // shows itself released.
    Harness.MouseDown(Button, Point(8, 3));
    Harness.MouseMove(Button, Point(8, 15), {ssLeft});
    EXPECT_EQ(Button->GetState(), bsUp);
    // The timer runs on, but repeats nothing while released.
    Harness.Advance(600);
    EXPECT_EQ(Downs.size(), 1u);
    Harness.MouseUp(Button, Point(8, 15));
    EXPECT_EQ(Clicks, 0);
    // The release has to stop the timer even though the button already looked released.
    EXPECT_FALSE(Button->GetTimerIfAny()->GetEnabled());
}

TEST_F(TEditButtonsTest, ADropDownButtonRepeatsOnlyWhenOnDownAsks)
{
    Button->SetStyle(ebsDropDownEh);
    for (bool ask : {false, true}) {
        SCOPED_TRACE(ask);
        Downs.clear();
        RepeatDropDown = ask;
        // y = 15 would be the lower part of an up/down button; a drop-down button is undivided and
        // reports 1 here as well.
        Harness.MouseDown(Button, Point(8, 15));
        // Within 650 ms a repeating button reports at 0, 400, 500 and 600, four times; without the
        // request just the press counts.
        Harness.Advance(650);
        Harness.MouseUp(Button, Point(8, 15));
        Harness.Advance(600);
        EXPECT_EQ(Downs.size(), ask ? 4u : 1u);
        EXPECT_EQ(Downs.front(), 1);
    }
}

TEST(TEditButtonEhTest, SettingsDefaultsAndGlyphCount)
{
    // The cast settles which constructor a null pointer selects.
    TEditButtonEh plain(static_cast<TWinControl*>(nullptr));
    EXPECT_FALSE(plain.GetVisible());
    EXPECT_EQ(plain.GetShortCut(), 0);
    EXPECT_TRUE(plain.GetEnabled());
    EXPECT_EQ(plain.GetStyle(), ebsDropDownEh);
    // The count is kept within 1 to 4: 0 and -3 become 1, and 7 becomes 4.
    const std::pair<Integer, Integer> glyphs[] = {{0, 1}, {-3, 1}, {3, 3}, {7, 4}};
    for (auto [given, kept] : glyphs) {
        plain.SetNumGlyphs(given);
        EXPECT_EQ(plain.GetNumGlyphs(), kept);
    }

    // The class passed here decides what Add creates, and with it the defaults: these items start
    // visible and with a shortcut, unlike the plain button above.
    TEditButtonsEh buttons(nullptr, TVisibleEditButtonEh::StaticClass());
    Integer changes = 0;
    buttons.OnChanged = [&](TObject*) { ++changes; };
    TEditButtonEh* added = buttons.Add();
    EXPECT_TRUE(added->InheritsFrom(TVisibleEditButtonEh::StaticClass()));
    EXPECT_TRUE(added->GetVisible());
    EXPECT_EQ(added->GetShortCut(), 32808);
    // Adding the item may have raised OnChanged too, so the count restarts before the width is
    // set.
    changes = 0;
    added->SetWidth(21);
    EXPECT_EQ(changes, 1);
    // One item exists, so index 1 is just past the end and must raise.
    EXPECT_THROW(buttons.GetEditButton(1), Exception);

    TDropDownEditButtonEh drop(static_cast<TWinControl*>(nullptr));
    EXPECT_EQ(drop.GetShortCut(), 32808);
    EXPECT_FALSE(drop.GetVisible());
}

TEST(TEditButtonEhTest, AnActionLinkedWhileLoadingKeepsWhatTheButtonHas)
{
    TCustomAction action(nullptr);
    action.SetEnabled(true);
    action.SetHint("from action");
    action.SetShortCut(ShortCut('K', {ssCtrl}));
    action.SetVisible(true);

    TEditButtonEh set(static_cast<TWinControl*>(nullptr));
    // Each property is given a value that differs from the action's, so any of them being copied
    // over would show.
    set.SetEnabled(false);
    set.SetHint("own");
    set.SetShortCut(ShortCut('J', {ssCtrl}));
    set.SetVisible(false);
    // Has to be set before the action is linked, as the link looks at the loading state at that
    // moment.
    action.IncludeState(csLoading);
    set.SetAction(&action);
    EXPECT_FALSE(set.GetEnabled());
    EXPECT_EQ(set.GetHint(), "own");
    EXPECT_EQ(set.GetShortCut(), ShortCut('J', {ssCtrl}));
    EXPECT_FALSE(set.GetVisible());
    // The hint is the button's own and so must be saved; below, a hint taken from the action is
    // not.
    EXPECT_TRUE(set.IsHintStored());

    // Not loading: the action's values come over and follow it.
    action.ExcludeState(csLoading);
    TEditButtonEh linked(static_cast<TWinControl*>(nullptr));
    linked.SetAction(&action);
    EXPECT_EQ(linked.GetHint(), "from action");
    EXPECT_TRUE(linked.GetVisible());
    EXPECT_FALSE(linked.IsHintStored());
    // The link stays live: a later change of the action reaches the button.
    action.SetEnabled(false);
    EXPECT_FALSE(linked.GetEnabled());
    linked.SetAction(nullptr);
    EXPECT_EQ(linked.GetAction(), nullptr);
}

TEST_F(TEditButtonsTest, KillMouseUpTakesOnlyAPressInsideItsRectangle)
{
    auto* host = new TPanel(Form);
    host->SetParent(Form);
    host->SetBounds(100, 100, 120, 60);
    auto* button = new TEditButtonControlEh(host);
    button->SetParent(host);
    button->SetBounds(30, 10, 40, 30);
    Harness.ProcessMessages();
    const HWND window = host->GetHandle();
    // Client points of the host: (35, 15) is the button's (5, 5), (60, 15) its (30, 5).
    PostMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(60, 15));
    // (30, 5) is outside the 20x20 rectangle, so the press is left in the queue, as the peek
    // confirms.
    EXPECT_FALSE(KillMouseUp(button, Rect(0, 0, 20, 20)));
    EXPECT_TRUE(PeekMessage(nullptr, window, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));
    // Empties the queue, so the press refused above cannot be found by the next call.
    Harness.ProcessMessages();

    PostMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(35, 15));
    PostMessage(window, WM_LBUTTONUP, 0, MAKELONG(35, 15));
    // Takes the press out and nothing else: the release posted after it is still waiting.
    EXPECT_TRUE(KillMouseUp(button, Rect(0, 0, 20, 20)));
    EXPECT_FALSE(PeekMessage(nullptr, window, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));
    EXPECT_TRUE(PeekMessage(nullptr, window, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE));
    // Without a rectangle: the control under the press must be the button.
    PostMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(5, 5));
    // (5, 5) in the host lies outside the button, which begins at (30, 10), so this press is not
    // taken. It is drained together with the next one before the last check.
    EXPECT_FALSE(KillMouseUp(button));
    PostMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(40, 20));
    Harness.ProcessMessages();
    PostMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(40, 20));
    // (40, 20) in the host is (10, 10) in the button, so the press counts as the button's and is
    // removed.
    EXPECT_TRUE(KillMouseUp(button));
    Harness.ProcessMessages();
}

TEST(TEditButtonEhTest, DoubleClickNeedsTimeAndPlace)
{
    const LongInt time = static_cast<LongInt>(GetDoubleClickTime());
    const Integer dx = GetSystemMetrics(SM_CXDOUBLECLK);
    // Both limits are inclusive: exactly the system's distance and time still make a double click,
    // one pixel or one millisecond more does not.
    EXPECT_TRUE(IsDoubleClickMessage(Point(10, 10), Point(10 + dx, 10), time));
    EXPECT_FALSE(IsDoubleClickMessage(Point(10, 10), Point(11 + dx, 10), time));
    EXPECT_FALSE(IsDoubleClickMessage(Point(10, 10), Point(10, 10), time + 1));
}

} // namespace

namespace {

TEST_F(TEditButtonsTest, AlwaysDownHoldsTheButtonPressed)
{
    // Held down by means of the speed-button group: a group of its own in which not all buttons
    // may be up. Turning it off must undo the group index, the down state and AllowAllUp together.
    Button->SetAlwaysDown(true);
    EXPECT_EQ(Button->GetGroupIndex(), 1);
    EXPECT_TRUE(Button->GetDown());
    EXPECT_FALSE(Button->GetAllowAllUp());
    EXPECT_EQ(Button->GetDownButtonNum(), 1);
    Button->SetAlwaysDown(false);
    EXPECT_EQ(Button->GetGroupIndex(), 0);
    EXPECT_FALSE(Button->GetDown());
    EXPECT_TRUE(Button->GetAllowAllUp());
    EXPECT_EQ(Button->GetDownButtonNum(), 0);
}

TEST_F(TEditButtonsTest, AFlatGlyphButtonThatIsNotHotShowsNoBorder)
{
    // A colour that stands out, so a pixel showing the form can be told from a drawn border.
    Form->SetColor(clYellow);
    Button->SetStyle(ebsGlyphEh);
    Button->SetFlat(true);
    Harness.ProcessMessages();
    // Captures afresh on each call, reading the left edge about halfway down.
    auto edge = [&] { return Harness.Capture(Button)->GetCanvas()->GetPixel(0, 8); };
    EXPECT_EQ(edge(), ColorToRGB(clYellow));
    // Active is the hot state, in which a flat button does draw its border.
    Button->SetActive(true);
    Harness.ProcessMessages();
    EXPECT_NE(edge(), ColorToRGB(clYellow));
}

TEST_F(TEditButtonsTest, ButtonSettingsMakeTheirControlAndRunTheirAction)
{
    TEditButtonEh settings(Form);
    // The settings object only describes a button; this creates the control, owned and parented by
    // the form given to the constructor, which therefore frees it.
    TEditButtonControlEh* control = settings.CreateEditButtonControl();
    EXPECT_EQ(control->GetOwner(), Form);
    EXPECT_EQ(control->GetParent(), Form);
    EXPECT_EQ(control->GetWidth(), 10);
    EXPECT_EQ(control->GetHeight(), 17);
    EXPECT_TRUE(control->GetVisible());
    EXPECT_FALSE(control->GetTransparent());
    EXPECT_TRUE(control->GetControlStyle().Contains(csReplicatable));

    TCustomAction action(nullptr);
    TComponent* executedFor = nullptr;
    action.SetOnExecute([&](TObject* Sender) {
        // Read while the action executes, to see on whose behalf it runs: the form, not the
        // clicked control.
        executedFor = static_cast<TBasicAction*>(Sender)->GetActionComponent();
    });
    settings.SetAction(&action);
    bool handled = false;
    // Without an OnClick handler the click goes to the action and is reported as handled.
    settings.Click(control, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(executedFor, Form);

    // With a handler assigned, the handler decides: it answers false, and the action does not run
    // even so.
    settings.OnClick = [](TObject*, bool& Handled) { Handled = false; };
    executedFor = nullptr;
    settings.Click(control, handled);
    EXPECT_FALSE(handled);
    EXPECT_EQ(executedFor, nullptr);

    TEditButtonEh copy(static_cast<TWinControl*>(nullptr));
    settings.SetStyle(ebsPlusEh);
    settings.SetWidth(19);
    settings.SetHint("more");
    // Assign must bring over the plain settings as well as the linked action and the click
    // handler.
    copy.Assign(&settings);
    EXPECT_EQ(copy.GetStyle(), ebsPlusEh);
    EXPECT_EQ(copy.GetWidth(), 19);
    EXPECT_EQ(copy.GetHint(), "more");
    EXPECT_EQ(copy.GetAction(), &action);
    EXPECT_TRUE(static_cast<bool>(copy.OnClick));
}

} // namespace

namespace {

// The form's window as Qt shows it (its client area).
QWidget* FormWidget()
{
    // Takes the first visible top-level widget, which works as long as the test form is the one
    // window showing; returns null if there is none.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            return w;
    return nullptr;
}

TEST_F(TEditButtonsTest, ThePressThatClosesADropDownDoesNotOpenItAgain)
{
    Button->SetStyle(ebsDropDownEh);
    Integer opened = 0;
    bool killed = false;
    Button->OnDown = [&](TObject*, bool, bool&, bool&) {
        ++opened;
        // A second press is merely counted; without this return the handler would send itself
        // another press.
        if (opened > 1)
            return;
        // While the drop-down is open the user presses the button again.
        QWidget* widget = FormWidget();
        ASSERT_NE(widget, nullptr);
        // The button sits at (20, 20) on the form, so this is its own point (8, 5).
        const QPoint at(20 + 8, 20 + 5);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(widget->mapToGlobal(at)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers before it returns, so the press is already in the message queue when
        // KillMouseUp looks for it.
        QApplication::sendEvent(widget, &press);
        killed = KillMouseUp(Button);
    };
    Harness.MouseDown(Button, Point(8, 5));
    Harness.MouseUp(Button, Point(8, 5));
    // If the press had been left in the queue, it would reach the button here and opened would
    // become 2.
    Harness.ProcessMessages();
    EXPECT_TRUE(killed);
    EXPECT_EQ(opened, 1);
}

} // namespace
