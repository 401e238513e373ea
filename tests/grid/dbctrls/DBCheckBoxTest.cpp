// The data-aware check box: its own value, Boolean and text fields, writes
// at once or on leaving, a press refused by the focus, Esc.

#include "DBCtrlsTestSupport.h"

#include "platform/controls/StdCtrls.h"
#include "platform/graphics/TextRuns.h"

namespace {

// Drives a data-aware check box with simulated keys, clicks and direct setters, and compares its
// state with the value behind it, held either by the box or by a field of a one-row memory table.
// SetUp makes an unbound box and a plain edit that gives the focus somewhere else to go. Bind
// attaches the box to a field and also creates the table, so it has to run before Table or F is
// used. Tests that send keys or clicks show the form first.
class TDBCheckBoxTest : public TDBCtrlsFixture {
protected:
    void SetUp() override
    {
        TDBCtrlsFixture::SetUp();
        Box = new TDBCheckBoxEh(Form);
        Box->SetParent(Form);
        Box->SetLeft(10);
        Box->SetTop(10);
        Box->SetCaption("Box");
        Other = new TEdit(Form);
        Other->SetParent(Form);
        Other->SetBounds(10, 100, 100, 21);
    }
    void Bind(const char* FieldName)
    {
        MakeTable();
        Box->SetDataSource(Source);
        Box->SetDataField(FieldName);
    }
    void Toggle()
    {
        // Space goes to the focused control, so the box takes the focus before the key. This also
        // lets Toggle be repeated after a test has moved the focus to Other.
        Box->SetFocus();
        Harness.Key(VK_SPACE);
    }

    TDBCheckBoxEh* Box = nullptr;
    TEdit* Other = nullptr;
};

} // namespace

TEST_F(TDBCheckBoxTest, OwnValueCyclesThroughGrayedAsNull)
{
    EXPECT_EQ(Box->GetWidth(), 97);
    EXPECT_EQ(Box->GetHeight(), 17);
    EXPECT_EQ(Box->GetState(), cbUnchecked);
    // With the third state allowed the presses run unchecked, grayed, checked, unchecked, so
    // grayed comes before checked.
    Box->SetAllowGrayed(true);
    ShowForm();
    Toggle();
    EXPECT_EQ(Box->GetState(), cbGrayed);
    // The focus leaves the box before its value is read, so the check also holds for a state that
    // is written only on leaving.
    Other->SetFocus();
    EXPECT_TRUE(VarIsNull(Box->GetDataLink()->GetIndependentValue()));
    Toggle();
    EXPECT_EQ(Box->GetState(), cbChecked);
    Other->SetFocus();
    EXPECT_TRUE(VarEquals(Box->GetDataLink()->GetIndependentValue(), Variant(true)));
    Toggle();
    EXPECT_EQ(Box->GetState(), cbUnchecked);
    // A click handled twice would go from unchecked past grayed to checked.
    Harness.Click(Box, {5, 8});
    EXPECT_EQ(Box->GetState(), cbGrayed) << "a click toggles once";
}

TEST_F(TDBCheckBoxTest, BooleanFieldShowsNullGrayedAndWritesBooleans)
{
    Bind("Flag");
    // The row was appended with Flag true.
    EXPECT_EQ(Box->GetState(), cbChecked);
    Table->Edit();
    F("Flag")->Clear();
    EXPECT_EQ(Box->GetState(), cbGrayed);
    F("Flag")->SetAsBoolean(false);
    EXPECT_EQ(Box->GetState(), cbUnchecked);
    Table->Post();
    ShowForm();
    Toggle();
    EXPECT_EQ(Box->GetState(), cbChecked);
    // The box still has the focus here, so the toggle has to reach the field by the end of Post
    // without help from a focus change.
    Table->Post();
    EXPECT_TRUE(F("Flag")->GetAsBoolean());
}

TEST_F(TDBCheckBoxTest, TextFieldMatchesTheValueLists)
{
    Bind("Mark");
    Box->SetValueChecked("T;Y");
    // The lists are split at semicolons, and the trailing one leaves an empty last entry, which
    // makes an empty text count as unchecked. "X" is in neither list and shows grayed; "y" matches
    // "Y" because case is ignored.
    Box->SetValueUnchecked("F;N;");
    const struct {
        const char* Text;
        TCheckBoxState State;
    } cases[] = {
        {"y", cbChecked}, {"T", cbChecked}, {"", cbUnchecked}, {"n", cbUnchecked}, {"X", cbGrayed}};
    Table->Edit();
    for (const auto& c : cases) {
        F("Mark")->SetAsString(c.Text);
        EXPECT_EQ(Box->GetState(), c.State) << c.Text;
    }
    // Writing uses the first entry of the list, here "T" and not "Y".
    Box->SetChecked(true);
    EXPECT_EQ(F("Mark")->GetAsString(), "T");
    Box->SetChecked(false);
    EXPECT_EQ(F("Mark")->GetAsString(), "F");
    EXPECT_TRUE(Box->ValueMatch("Y;Yes;1", "YES"));
    EXPECT_FALSE(Box->ValueMatch("Y;Yes", ""));
}

TEST_F(TDBCheckBoxTest, CheckedPostsAtOnceButOnlyStatesInsideTheHandler)
{
    Bind("Flag");
    Table->Edit();
    F("Flag")->SetAsBoolean(false);
    Table->Post();
    // Post left the dataset browsing, so the setter has to put it into edit mode itself and write
    // the field without waiting for the focus to leave.
    Box->SetChecked(true);
    EXPECT_EQ(Table->GetState(), dsEdit);
    EXPECT_TRUE(F("Flag")->GetAsBoolean());
    Table->Post();

    Integer calls = 0;
    Box->OnUpdateData = [&](TObject*, bool& Handled) {
        ++calls;
        Box->SetChecked(false);
        Handled = true;
    };
    // The box is checked already, yet setting it again runs the handler. The SetChecked(false)
    // inside the handler changes only the state: a nested update would raise calls to 2.
    Box->SetChecked(true);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(Box->GetChecked()) << "the handler's state";
    EXPECT_TRUE(F("Flag")->GetAsBoolean()) << "handled: nothing written";
}

TEST_F(TDBCheckBoxTest, APressRefusedByTheFocusDoesNotToggle)
{
    ShowForm();
    Other->SetFocus();
    // Raising in OnExit keeps the focus in Other, so the press on the box never gets the focus it
    // needs to toggle.
    Other->OnExit = [](TObject*) { throw Exception("stay"); };
    Harness.Click(Box, {5, 8});
    EXPECT_EQ(Box->GetState(), cbUnchecked);
    EXPECT_EQ(Harness.Focused(), Other);
    Other->OnExit = {};
}

TEST_F(TDBCheckBoxTest, EscRestoresTheFieldAndIsEaten)
{
    Bind("Flag");
    auto* cancel = new TButton(Form);
    cancel->SetParent(Form);
    cancel->SetBounds(200, 200, 60, 25);
    // A Cancel button is clicked by an Esc that the focused control lets through, so a count of 0
    // shows that the box kept the key.
    cancel->SetCancel(true);
    Integer cancels = 0;
    cancel->OnClick = [&](TObject*) { ++cancels; };
    ShowForm();
    Toggle();
    EXPECT_EQ(Box->GetState(), cbUnchecked);
    Harness.Key(VK_ESCAPE);
    EXPECT_EQ(Box->GetState(), cbChecked);
    EXPECT_EQ(cancels, 0);
}

// The caption was written on the bare paint DC: in whatever font and colour
// it held (the stock system font, larger than a dialog's), and a disabled
// box's embossed copy in the same colour as the caption.
TEST_F(TDBCheckBoxTest, CaptionDrawnInItsOwnFontAndColours)
{
    Form->GetFont()->SetHeight(-10);
    Box->SetCaption("Match &Case");
    Box->SetWidth(144);
    ShowForm();
    struct TWritten {
        LOGFONT Font;
        COLORREF Color;
    };
    std::vector<TWritten> written;
    // Reads the font and colour from the DC at the moment of writing. Other texts are skipped, and
    // the caption arrives without the "&" that marks its accelerator.
    const TTextRunObserver before = SetTextRunObserver([&](const TTextRunWritten& Run) {
        if (Run.Text != "Match Case")
            return;
        TWritten w{};
        GetObject(GetCurrentObject(Run.DC, OBJ_FONT), sizeof w.Font, &w.Font);
        w.Color = GetTextColor(Run.DC);
        written.push_back(w);
    });
    LOGFONT own{};
    GetObject(Box->GetFont()->GetHandle(), sizeof own, &own);
    struct TCase {
        bool Enabled;
        std::vector<TColor> Colors; // of each copy written, in order
    };
    // An enabled caption is written once. A disabled one is written twice, with the highlight copy
    // first so that the gray one lies on top of it.
    const TCase cases[] = {{true, {clWindowText}}, {false, {clBtnHighlight, clGrayText}}};
    for (const TCase& c : cases) {
        Box->SetEnabled(c.Enabled);
        // Emptied after SetEnabled, so a caption written during the switch does not add to the
        // count.
        written.clear();
        Box->Invalidate();
        Harness.Capture(Box);
        ASSERT_EQ(written.size(), c.Colors.size()) << "enabled " << c.Enabled;
        for (std::size_t i = 0; i < written.size(); ++i) {
            EXPECT_EQ(written[i].Font.lfHeight, -10) << "enabled " << c.Enabled;
            EXPECT_STREQ(written[i].Font.lfFaceName, own.lfFaceName);
            EXPECT_EQ(written[i].Font.lfWeight, own.lfWeight);
            EXPECT_EQ(written[i].Color, ColorToRGB(c.Colors[i])) << "enabled " << c.Enabled;
        }
    }
    SetTextRunObserver(before);
}
