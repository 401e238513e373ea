// The pen dialog on a real form description, the pen button, and the editor
// routines: editor forms, questions, lists, cursor names and the cursor
// preview.

#include "chart/TeePenDlg.h"

#include "chart/TeCanvas/Pens.h"
#include "chart/TeCanvas/Startup.h"
#include "chart/TeeProcs/Routines.h"
#include "chart/Chart.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/TestHarness.h"
#include "platform/controls/WinUserConsts.h"
#include "platform/graphics/Colors.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/StringList.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Gives each test its own pen, test harness and log of change notifications. Edit makes a dialog
// on the pen and runs a script in its modal loop, while ShowPenButton puts a linked button on a
// shown form so that a click can open the dialog instead. The pen's handler logs the class name of
// each sender, which lets a test tell a notice sent by the dialog from other changes. Harness is
// declared first, so it outlives the form, the pen and the log.
class PenDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A null sender is logged as an empty string, because the class lookup needs an object.
        Pen.OnChange = TNotifyEvent([this](TObject* Sender) {
            Changes.push_back(Sender ? ClassTypeOf(Sender)->ClassName() : String());
        });
    }
    // Shows the dialog on Pen and runs Script inside its modal loop.
    TModalResult Edit(const std::function<void(TPenDialog*)>& Script)
    {
        auto dialog = std::make_unique<TPenDialog>(nullptr);
        dialog->SetEditedPen(&Pen);
        // The script has to be handed over before ShowModal, which does not return until the
        // dialog closes. For the same reason each script must end by clicking OK or Cancel.
        Harness.InModal([&](TCustomForm* Form) { Script(dynamic_cast<TPenDialog*>(Form)); });
        Dialog = dialog.get();
        const TModalResult result = dialog->ShowModal();
        // The raw pointer is meant for use during the modal loop only, and it is cleared before
        // the unique_ptr frees the form on return.
        Dialog = nullptr;
        return result;
    }

    // A pen button on Pen, on a shown form.
    TButtonPen* ShowPenButton()
    {
        ButtonForm = std::make_unique<TForm>(nullptr);
        ButtonForm->SetBounds(0, 0, 200, 100);
        // The form passed to the constructor owns the button and frees it, so the plain new needs
        // no matching delete. SetParent is a separate step that places the button on the form.
        auto* button = new TButtonPen(ButtonForm.get());
        button->SetParent(ButtonForm.get());
        button->SetBounds(10, 10, 75, 25);
        button->LinkPen(&Pen);
        ButtonForm->Show();
        return button;
    }

    TTestHarness Harness;
    std::unique_ptr<TForm> ButtonForm;
    TChartPen Pen;
    std::vector<String> Changes; // the senders' classes
    TPenDialog* Dialog = nullptr;
};

// IsWindowsNT set for one test.
struct TWindowsNTGuard {
    // The old value is saved before the new one is written and put back by the destructor, so the
    // global flag recovers even when a failed ASSERT leaves the test early.
    explicit TWindowsNTGuard(bool Value) : Old(IsWindowsNT) { IsWindowsNT = Value; }
    ~TWindowsNTGuard() { IsWindowsNT = Old; }
    bool Old;
};

TEST_F(PenDialog, CancelAfterWidthAndStyleRestoresBothAndTellsThePen)
{
    const TModalResult result = Edit([&](TPenDialog* Form) {
        ASSERT_NE(Form, nullptr);
        // The dialog edits the pen itself and not a copy: the new width can be read from Pen while
        // the dialog is still open. That is why Cancel has something to restore.
        Form->UDWidth->SetPosition(4);
        EXPECT_EQ(Pen.GetWidth(), 4) << "live";
        // The list needs the focus first so that the key press reaches it. One step down then
        // moves from psSolid to psDash.
        Form->CBStyle->SetFocus();
        Harness.Key(VK_DOWN);
        EXPECT_EQ(Pen.GetStyle(), psDash) << "live";
        // Forgets the notices of the two edits, so whatever is logged from here on comes from
        // cancelling.
        Changes.clear();
        Harness.Click(Form->BCancel, TPoint{10, 10});
    });
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(Pen.GetWidth(), 1);
    EXPECT_EQ(Pen.GetStyle(), psSolid);
    ASSERT_FALSE(Changes.empty());
    EXPECT_EQ(Changes.back(), "TPenDialog") << "told with the dialog";
}

TEST_F(PenDialog, CancelWithoutChangesLeavesThePenAlone)
{
    Pen.SetWidth(3);
    // Drops anything that setting the width logged, so the log can only hold changes made while
    // the dialog is up.
    Changes.clear();
    const TModalResult result =
        Edit([&](TPenDialog* Form) { Harness.Click(Form->BCancel, TPoint{10, 10}); });
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(Pen.GetWidth(), 3);
    EXPECT_TRUE(Changes.empty());
}

TEST_F(PenDialog, StyleListAndEndStyleFollowTheSystemAndTheWidth)
{
    // SmallDots decides three columns at once. In the second row the list selects index 5, its
    // sixth and last item, the spacing editor is enabled and the width editor is disabled. Without
    // NT the list has five items, and a width of 2 disables it, while a width of 1 leaves it
    // usable.
    const struct {
        const char* Case;
        bool NT;
        Integer Width;
        bool SmallDots;
        Integer Items;
        bool StyleEnabled;
        bool EndStyleVisible;
        bool SpaceEnabled;
    } cases[] = {
        {"NT, width 2", true, 2, false, 6, true, true, false},
        {"NT, small dots", true, 1, true, 6, true, true, true},
        {"not NT, width 1", false, 1, false, 5, true, false, false},
        {"not NT, width 2", false, 2, false, 5, false, false, false},
    };
    for (const auto& c : cases) {
        // The guard lives to the end of the loop body, so the dialog is built, shown and closed
        // under the system of its row.
        TWindowsNTGuard nt(c.NT);
        // The pen is shared by all rows, so each row sets both properties again; otherwise the
        // small dots of row two would carry over into row three.
        Pen.SetWidth(c.Width);
        Pen.SetSmallDots(c.SmallDots);
        Edit([&](TPenDialog* Form) {
            EXPECT_EQ(Form->CBStyle->GetItems()->GetCount(), c.Items) << c.Case;
            EXPECT_EQ(Form->CBStyle->GetEnabled(), c.StyleEnabled) << c.Case;
            EXPECT_EQ(Form->CBEndStyle->GetVisible(), c.EndStyleVisible) << c.Case;
            EXPECT_EQ(Form->ESpace->GetEnabled(), c.SpaceEnabled) << c.Case;
            EXPECT_EQ(Form->SEWidth->GetEnabled(), !c.SpaceEnabled) << c.Case;
            EXPECT_EQ(Form->CBStyle->GetItemIndex(), c.SmallDots ? 5 : 0) << c.Case;
            Harness.Click(Form->BOk, TPoint{10, 10});
        });
    }
}

TEST_F(PenDialog, ThePenButtonDrawsAWidePenSixWideAndLeavesIt)
{
    Pen.SetColor(clRed);
    Pen.SetWidth(8);
    Changes.clear();
    TButtonPen* button = ShowPenButton();
    // Capturing makes the button paint itself into a picture, which is the moment when the pen
    // could be altered.
    auto picture = Harness.Capture(button);
    Integer red = 0;
    // Walks down one pixel column at x = 63 through the full button height of 25. A horizontal
    // line crosses that column once, so the number of red pixels is the line's thickness: 6,
    // although the pen is 8 wide.
    for (Integer y = 0; y < 25; ++y)
        red += picture->GetCanvas()->GetPixel(75 - 12, y) == clRed;
    EXPECT_EQ(red, 6);
    EXPECT_EQ(Pen.GetWidth(), 8);
    EXPECT_TRUE(Changes.empty()) << "the pen's handler was detached while drawing";
    // The handler must be attached again after painting, or later edits of the pen would go
    // unreported.
    EXPECT_TRUE(static_cast<bool>(Pen.OnChange));
}

TEST_F(PenDialog, ThePenButtonClicksOnlyWhenTheDialogSaysOK)
{
    TButtonPen* button = ShowPenButton();
    Integer clicks = 0;
    button->OnClick = TNotifyEvent([&](TObject*) { ++clicks; });
    // Cancel comes first, so the single click and the width of 3 checked after the loop can only
    // come from the OK round.
    for (const TModalResult answer : {mrCancel, mrOk}) {
        // Clicking the button opens the dialog and waits for it, so the script is registered
        // before the click.
        Harness.InModal([&](TCustomForm* Form) {
            auto* dialog = dynamic_cast<TPenDialog*>(Form);
            // The button exposes its dialog only while it is open; after the click returns the
            // same getter gives null.
            ASSERT_EQ(button->GetEditor(), dialog);
            dialog->UDWidth->SetPosition(3);
            Harness.Click(answer == mrOk ? dialog->BOk : dialog->BCancel, TPoint{10, 10});
        });
        Harness.Click(button, TPoint{20, 12});
        EXPECT_EQ(button->GetEditor(), nullptr) << "freed";
    }
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Pen.GetWidth(), 3);
}

// ---- Routines ---------------------------------------------------------------------------------

TEST(PenDialogRoutines, YesNoIsAskedBesideTheControl)
{
    TTestHarness harness;
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(100, 80, 200, 100);
    form->Show();
    harness.SetMessageDlgAnswer(mrYes);
    EXPECT_TRUE(TeeYesNoDelete("Series1", form.get()));
    ASSERT_EQ(harness.GetMessageDlgs().size(), 1u);
    const TMessageDlgCall& call = harness.GetMessageDlgs().back();
    EXPECT_EQ(call.Msg, "Delete Series1 ?");
    EXPECT_EQ(call.Buttons, (TMsgDlgButtons{mbYes, mbNo}));
    // The question is expected 20 pixels right of and 30 below the client area's top left corner,
    // in screen coordinates. Using ClientToScreen keeps the caption and border sizes out of the
    // numbers.
    const TPoint origin = form->ClientToScreen(TPoint{0, 0});
    EXPECT_EQ(call.X, origin.X + 20);
    EXPECT_EQ(call.Y, origin.Y + 30);
    harness.SetMessageDlgAnswer(mrNo);
    EXPECT_FALSE(TeeYesNo("Sure?"));
    // Asked without a control, the question carries -1 instead of a screen position.
    EXPECT_EQ(harness.GetMessageDlgs().back().X, -1);
}

TEST(PenDialogRoutines, MoveListTakesTheSelectedInOrderWithTheirObjects)
{
    TTestHarness harness;
    auto form = std::make_unique<TForm>(nullptr);
    auto* source = new TListBox(form.get());
    source->SetParent(form.get());
    auto* target = new TListBox(form.get());
    target->SetParent(form.get());
    // Two items are selected below, which a single-selection list could not hold.
    source->SetMultiSelect(true);
    // The objects serve as identities only and are compared by address: "item3" is added with
    // tags[2] and must arrive with it.
    TObject tags[4];
    for (Integer i = 0; i < 4; ++i)
        source->GetItems()->AddObject("item" + std::to_string(i + 1), &tags[i]);
    source->SetSelected(0, true);
    source->SetSelected(2, true);
    MoveList(source, target);
    ASSERT_EQ(target->GetItems()->GetCount(), 2);
    EXPECT_EQ(target->GetItems()->Get(0), "item1");
    EXPECT_EQ(target->GetItems()->Get(1), "item3");
    EXPECT_EQ(target->GetItems()->GetObjects(1), &tags[2]);
    ASSERT_EQ(source->GetItems()->GetCount(), 2);
    EXPECT_EQ(source->GetItems()->Get(0), "item2");
    EXPECT_EQ(source->GetItems()->Get(1), "item4");
}

TEST(PenDialogRoutines, CursorNamesKnowTheHandCursor)
{
    // The last two rows use different defaults, which shows that an unknown name gives back the
    // default passed in and not a fixed crDefault.
    const struct {
        const char* Case;
        TCursor Default;
        const char* Name;
        TCursor Expected;
    } cases[] = {
        {"hand", crDefault, "TeeHand", crTeeHand},
        {"platform's", crDefault, "HourGlass", crHourGlass},
        {"unknown", crDefault, "NoSuchCursor", crDefault},
        {"unknown, other default", crCross, "", crCross},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TeeSetCursor(c.Default, c.Name), c.Expected) << c.Case;

    TTestHarness harness;
    auto form = std::make_unique<TForm>(nullptr);
    auto* combo = new TComboFlat(form.get());
    combo->SetParent(form.get());
    TeeFillCursors(combo, crTeeHand);
    EXPECT_EQ(combo->CurrentItem(), "TeeHand");
    EXPECT_EQ(combo->GetItems()->Get(0), "Default");
    // The second call on the same combo only moves the selection. Had it added the names again,
    // "TeeHand" would be found at its first place and not at the end.
    TeeFillCursors(combo, crHourGlass);
    EXPECT_EQ(combo->CurrentItem(), "HourGlass");
    EXPECT_EQ(combo->GetItems()->IndexOf("TeeHand"), combo->GetItems()->GetCount() - 1)
        << "filled once, the hand last";
    // No listed cursor has this number, so nothing stays selected, not even the previous choice.
    TeeFillCursors(combo, 12345);
    EXPECT_EQ(combo->CurrentItem(), "");
}

TEST(PenDialogRoutines, TheHandCursorPreviewsABuiltInShapeDoesNot)
{
    TTestHarness harness;
    auto chart = std::make_unique<TChart>(nullptr); // registers the hand cursor
    auto picture = std::make_unique<TPicture>();
    TeePreviewCursor(crTeeHand, picture.get());
    ASSERT_NE(picture->GetGraphic(), nullptr);
    EXPECT_EQ(picture->GetWidth(), 32);
    EXPECT_EQ(picture->GetHeight(), 32);
    // The same picture is used again, so this also shows that the hand image is cleared. Either no
    // graphic or an empty one is accepted.
    TeePreviewCursor(crHourGlass, picture.get());
    EXPECT_TRUE(!picture->GetGraphic() || picture->GetGraphic()->GetEmpty());
}

TEST(PenDialogRoutines, DefaultValueFormatsStartWithTheLibrarysOwn)
{
    auto list = std::make_unique<TStringList>();
    AddDefaultValueFormats(list.get());
    ASSERT_EQ(list->GetCount(), 9);
    EXPECT_EQ(list->Get(0), "#,##0.###");
    EXPECT_EQ(list->Get(7), "#.0 \"x10\" E+0");
}

} // namespace

namespace {

TEST(PenDialogRoutines, ArrowBitmapsPointUpAndDown)
{
    auto up = std::make_unique<TBitmap>();
    auto down = std::make_unique<TBitmap>();
    TeeLoadArrowBitmaps(up.get(), down.get());
    ASSERT_EQ(up->GetWidth(), 9);
    ASSERT_EQ(down->GetHeight(), 7);
    // The up bitmap is 9 pixels wide, so column 4 is the middle one. Its tip is at row 1 and its
    // base reaches column 0 at row 5. The down arrow is the same shape mirrored in 7 rows, where
    // row 1 becomes 6 - 1 = 5.
    EXPECT_EQ(up->GetCanvas()->GetPixel(4, 1), clBlack) << "the tip on top";
    EXPECT_EQ(up->GetCanvas()->GetPixel(0, 5), clBlack);
    EXPECT_EQ(down->GetCanvas()->GetPixel(4, 5), clBlack) << "the tip below";
    EXPECT_EQ(down->GetCanvas()->GetPixel(0, 1), clBlack);
}

} // namespace

TEST_F(PenDialog, EditChartPenSaysOKAndHidesTheColourWhenAsked)
{
    // The two rounds set different widths, 2 and then 5, so the second cannot pass on what the
    // first left in the pen.
    for (const bool hide : {false, true}) {
        Harness.InModal([&](TCustomForm* Form) {
            auto* dialog = dynamic_cast<TPenDialog*>(Form);
            EXPECT_EQ(dialog->BColor->GetVisible(), !hide);
            dialog->UDWidth->SetPosition(hide ? 5 : 2);
            Harness.Click(dialog->BOk, TPoint{10, 10});
        });
        EXPECT_TRUE(EditChartPen(nullptr, &Pen, hide));
        EXPECT_EQ(Pen.GetWidth(), hide ? 5 : 2);
    }
}

TEST(PenDialogRoutines, EditorFormsAreCentredOrEmbeddedAndScaled)
{
    TTestHarness harness;
    auto host = std::make_unique<TForm>(nullptr);
    host->SetBounds(0, 0, 400, 300);
    auto* panel = new TPanel(host.get());
    panel->SetParent(host.get());
    panel->SetBounds(0, 0, 300, 200);
    // Hidden on purpose, so that the later check can tell whether embedding a form changes the
    // panel's visibility.
    panel->SetVisible(false);

    // Made for a control: owned by its form and centred on it, a dialog.
    TForm* editor = TeeCreateForm(TFormClass(ClassOf<TForm>()), panel);
    // The owner is the form that holds the panel, not the panel itself, so host frees this editor.
    // The one made without a control has no such owner and is held by a unique_ptr.
    EXPECT_EQ(editor->GetOwner(), host.get());
    EXPECT_EQ(editor->GetAlign(), alNone);
    EXPECT_EQ(editor->GetPosition(), poOwnerFormCenter);
    EXPECT_EQ(editor->GetBorderStyle(), bsDialog);
    std::unique_ptr<TForm> alone(TeeCreateForm(TFormClass(ClassOf<TForm>()), nullptr));
    EXPECT_EQ(alone->GetPosition(), poScreenCenter);

    // Embedded as a page: borderless at the left, tagged, shown, scaled to
    // the host's resolution; the page's visibility is left as it was.
    editor->SetBorderStyle(bsNone);
    editor->SetWidth(96);
    editor->SetPixelsPerInch(96);
    // Going from 96 to 120 pixels per inch scales by 1.25: the width of 96 becomes 120 and the
    // left offset of 4 becomes 5.
    host->SetPixelsPerInch(120);
    AddFormTo(editor, panel, 3);
    EXPECT_EQ(editor->GetParent(), panel);
    EXPECT_EQ(editor->GetBorderStyle(), bsNone);
    EXPECT_EQ(editor->GetLeft(), MulDiv(4, 120, 96)); // placed, then scaled
    EXPECT_EQ(editor->GetTag(), 3);
    EXPECT_TRUE(editor->GetVisible());
    EXPECT_FALSE(panel->GetVisible());
    EXPECT_EQ(editor->GetPixelsPerInch(), 120);
    EXPECT_EQ(editor->GetWidth(), 120);

    // A null entry in the list is skipped, so callers may pass controls that do not exist.
    ShowControls(false, {editor, nullptr});
    EXPECT_FALSE(editor->GetVisible());
}

TEST(PenDialogRoutines, MoveListAllTakesEveryItemWithItsObject)
{
    TStringList source, target;
    TObject tags[2];
    source.AddObject("a", &tags[0]);
    source.AddObject("b", &tags[1]);
    // The target already has an entry, which shows that moved items are appended: the result is x,
    // a, b, with "b" and its object at index 2.
    target.Add("x");
    MoveListAll(&source, &target);
    EXPECT_EQ(source.GetCount(), 0);
    ASSERT_EQ(target.GetCount(), 3);
    EXPECT_EQ(target.Get(2), "b");
    EXPECT_EQ(target.GetObjects(2), &tags[1]);
}
