// Labels (accelerators, auto size), panels (client rectangle inside the
// bevels, bevel pixels), shapes, radio groups, images, and a form
// description that sets the published properties of every control here.

#include "ButtonsTestSupport.h"

#include "platform/graphics/Graphics.h"

#include <cstdlib>

// The description finds the form's fields and its handler by the names given here. The description
// test reads through these pointers without null checks, so a new control needs its entry here as
// well as its field.
void TButtonsTestForm::Publish(TPublisher<TButtonsTestForm>& p)
{
    STATION_FIELD(p, Panel1);
    STATION_FIELD(p, Label1);
    STATION_FIELD(p, Edit1);
    STATION_FIELD(p, GroupBox1);
    STATION_FIELD(p, RadioButton1);
    STATION_FIELD(p, RadioButton2);
    STATION_FIELD(p, CheckBox1);
    STATION_FIELD(p, Button1);
    STATION_FIELD(p, BitBtn1);
    STATION_FIELD(p, SpeedButton1);
    STATION_FIELD(p, RadioGroup1);
    STATION_FIELD(p, Shape1);
    STATION_FIELD(p, Bevel1);
    STATION_FIELD(p, Image1);
    STATION_METHOD(p, RadioButton1Click);
}

// Leaves a trace in Clicks, by which the description test tells that loading did not call the
// handler and that one click called it once.
void TButtonsTestForm::RadioButton1Click(TObject* /*Sender*/)
{
    Clicks.push_back("RadioButton1");
}

namespace {

using LabelPanelTest = TButtonsFixture;

// A doubled ampersand stands for the character itself and marks nothing. In "A&&&B" the first two
// pair up and the third marks B, while "A&&B" has no accelerator. The first mark wins, so "Fi&nd
// &Me" answers to N and not to M, and a trailing ampersand marks nothing. Case is ignored.
TEST(IsAccel, FindsTheMarkedCharacter)
{
    struct {
        Word Key;
        const char* Caption;
        bool Expected;
    } const cases[] = {
        {'N', "&Name", true},   {'N', "&name", true},      {'A', "&Name", false},
        {'B', "A&&B", false},   {'B', "A&&&B", true},      {'X', "X", false},
        {'X', "ends &", false}, {'M', "Fi&nd &Me", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsAccel(c.Key, c.Caption), c.Expected) << c.Caption << " / " << char(c.Key);
}

TEST_F(LabelPanelTest, LabelAcceleratorFocusesItsFocusControl)
{
    auto* first = Add<TEdit>({10, 10, 110, 31});
    auto* second = Add<TEdit>({10, 60, 110, 81});
    auto* label = Add<TLabel>({10, 40, 60, 53});
    label->SetCaption("&Value");
    label->SetFocusControl(second);
    Form->Show();
    first->SetFocus();

    // The edit holding the focus has no accelerator of its own; the key has to find the label,
    // which hands the focus on to its focus control.
    Harness.Key('V', {ssAlt});
    EXPECT_EQ(Harness.Focused(), second);

    // The step before left the focus on second, so it goes back to first; otherwise the next check
    // could not tell an ignored key from a handled one.
    first->SetFocus();
    label->SetShowAccelChar(false);
    Harness.Key('V', {ssAlt});
    EXPECT_EQ(Harness.Focused(), first) << "without ShowAccelChar '&' is plain text";

    // Turned on again so that the last key press has a working accelerator and can fail to move
    // the focus only because the target is gone.
    label->SetShowAccelChar(true);
    delete second;
    EXPECT_EQ(label->GetFocusControl(), nullptr) << "a freed focus control is forgotten";
    Harness.Key('V', {ssAlt});
    EXPECT_EQ(Harness.Focused(), first);
}

TEST_F(LabelPanelTest, AutoSizedLabelKeepsTheSideItIsAlignedTo)
{
    auto* left = Add<TLabel>({10, 10, 110, 23});
    auto* right = Add<TLabel>({10, 40, 110, 53});
    // The alignment is set while the bounds are fixed; from the moment auto size is back on, a
    // right-justified label grows and shrinks from its right edge.
    right->SetAutoSize(false);
    right->SetAlignment(taRightJustify);
    right->SetAutoSize(true);
    left->SetCaption("Short");
    right->SetCaption("Short");
    // Widths depend on the font, so the test compares them with each other and never with a fixed
    // number.
    const Integer shortWidth = left->GetWidth();
    EXPECT_GT(shortWidth, 0);
    left->SetCaption("A much longer caption");
    right->SetCaption("A much longer caption");
    EXPECT_GT(left->GetWidth(), shortWidth);
    EXPECT_EQ(left->GetLeft(), 10);
    EXPECT_EQ(right->GetWidth(), left->GetWidth());
    // Taken with the long caption in place, so the short one must move Left to the right by as
    // much as the width shrinks.
    const Integer rightEdge = right->GetLeft() + right->GetWidth();
    right->SetCaption("Short");
    EXPECT_EQ(right->GetLeft() + right->GetWidth(), rightEdge) << "the right edge stays";
    left->SetCaption("");
    EXPECT_GT(left->GetHeight(), 0) << "an empty label keeps a line's height";
}

// Aligned children fill the panel inside its bevels and border.
TEST_F(LabelPanelTest, PanelClientRectIsInsideItsBevels)
{
    // Inset is BorderWidth plus BevelWidth once for each bevel other than bvNone. Lowered and
    // raised at width 3 give 3 + 3 + 0 = 6; two bvSpace bevels at width 2 with a border of 1 give
    // 2 + 2 + 1 = 5, so an invisible bevel still takes its room.
    struct {
        TPanelBevel Outer, Inner;
        Integer BevelWidth, BorderWidth, Inset;
    } const cases[] = {
        {bvNone, bvNone, 1, 0, 0},      {bvRaised, bvNone, 1, 0, 1}, {bvRaised, bvLowered, 1, 0, 2},
        {bvLowered, bvRaised, 3, 0, 6}, {bvRaised, bvNone, 2, 4, 6}, {bvSpace, bvSpace, 2, 1, 5},
        {bvNone, bvLowered, 5, 2, 7},
    };
    for (const auto& c : cases) {
        auto* panel = Add<TPanel>({10, 10, 110, 70});
        panel->SetBevelOuter(c.Outer);
        panel->SetBevelInner(c.Inner);
        panel->SetBevelWidth(c.BevelWidth);
        panel->SetBorderWidth(c.BorderWidth);
        // The small starting size shows that alClient does the work. The panel is 100 by 60, so
        // with an inset of 6 the child must become (6, 6, 94, 54).
        auto* child = Add<TPanel>(panel, {0, 0, 10, 10});
        child->SetAlign(alClient);
        EXPECT_EQ(child->GetBoundsRect(), Rect(c.Inset, c.Inset, 100 - c.Inset, 60 - c.Inset))
            << "outer " << c.Outer << " inner " << c.Inner << " width " << c.BevelWidth
            << " border " << c.BorderWidth;
        delete panel;
    }
}

TEST_F(LabelPanelTest, PanelBevelsAreLightTopLeftWhenRaised)
{
    // Nothing is set on this panel: the test relies on a new one having a raised outer bevel one
    // pixel wide.
    auto* raised = Add<TPanel>({10, 10, 60, 50});
    auto* lowered = Add<TPanel>({70, 10, 120, 50});
    lowered->SetBevelOuter(bvLowered);
    Form->Show();
    // System colours are resolved first, since the pixels read back are plain RGB values.
    const TColor light = ColorToRGB(clBtnHighlight);
    const TColor dark = ColorToRGB(clBtnShadow);
    const TColor face = ColorToRGB(clBtnFace);
    for (auto* panel : {raised, lowered}) {
        auto picture = Harness.Capture(panel);
        TCanvas* canvas = picture->GetCanvas();
        const bool isRaised = panel == raised;
        // Each panel is 50 by 40, so column 49 and row 39 are the last ones inside. The other
        // coordinate stays at 20 to keep clear of the corners, where light and dark meet.
        EXPECT_EQ(canvas->GetPixel(0, 20), isRaised ? light : dark);
        EXPECT_EQ(canvas->GetPixel(20, 0), isRaised ? light : dark);
        EXPECT_EQ(canvas->GetPixel(49, 20), isRaised ? dark : light);
        EXPECT_EQ(canvas->GetPixel(20, 39), isRaised ? dark : light);
        EXPECT_EQ(canvas->GetPixel(20, 20), face);
    }
}

TEST_F(LabelPanelTest, ShapesFillTheirFigureWithTheBrush)
{
    auto* panel = Add<TPanel>({0, 0, 200, 100});
    // Without a bevel and in white, the panel gives the shapes a plain ground that differs from
    // their brush and pen colours.
    panel->SetBevelOuter(bvNone);
    panel->SetColor(clWhite);
    auto* circle = Add<TShape>(panel, {10, 10, 70, 50}); // 60 x 40: a circle of 40
    circle->SetShape(stCircle);
    circle->GetBrush()->SetColor(clRed);
    circle->GetPen()->SetColor(clBlack);
    // Shape and pen colour are left alone, so the checks below also rest on the defaults, a
    // rectangle and a black pen.
    auto* rectangle = Add<TShape>(panel, {100, 10, 160, 50});
    rectangle->GetBrush()->SetColor(clBlue);
    rectangle->GetPen()->SetWidth(3);
    Form->Show();
    auto picture = Harness.Capture(panel);
    TCanvas* canvas = picture->GetCanvas();
    EXPECT_EQ(canvas->GetPixel(40, 30), ColorToRGB(clRed)) << "centre";
    // The circle is centred in its bounds: with 60 of width and a diameter of 40 it starts at 10 +
    // (60 - 40) / 2 = 20. Column 15 is therefore still ground, 20 is outline and 21 is already
    // filled.
    EXPECT_EQ(canvas->GetPixel(15, 30), ColorToRGB(clWhite)) << "left of the circle, inside bounds";
    EXPECT_EQ(canvas->GetPixel(20, 30), ColorToRGB(clBlack)) << "the outline";
    EXPECT_EQ(canvas->GetPixel(21, 30), ColorToRGB(clRed));
    EXPECT_EQ(canvas->GetPixel(100, 10), ColorToRGB(clBlack));
    EXPECT_EQ(canvas->GetPixel(102, 30), ColorToRGB(clBlack)) << "a 3-pixel pen inside the bounds";
    EXPECT_EQ(canvas->GetPixel(103, 30), ColorToRGB(clBlue));
    // The right and bottom bounds are exclusive: 159 and 49 carry the outline's last pixel, and
    // column 160 belongs to the panel.
    EXPECT_EQ(canvas->GetPixel(159, 49), ColorToRGB(clBlack));
    EXPECT_EQ(canvas->GetPixel(160, 30), ColorToRGB(clWhite));
}

TEST_F(LabelPanelTest, RadioGroupItemIndexChecksOneButton)
{
    auto* group = Add<TRadioGroup>({10, 10, 210, 110});
    Integer clicks = 0;
    CountClicks(group, clicks);
    group->GetItems()->Add("A");
    group->GetItems()->Add("B");
    group->GetItems()->Add("C");
    Form->Show();
    EXPECT_EQ(group->GetItemIndex(), -1);
    group->SetItemIndex(1);
    EXPECT_TRUE(static_cast<TRadioButton*>(group->GetButtons(1))->GetChecked());
    // Setting the index from the program counts as one click of the group.
    EXPECT_EQ(clicks, 1);

    // With three items, 5 is held to the last index 2, and -7 becomes -1, no choice. The row for 0
    // comes last on purpose: it leaves button 0 checked, so the click on button 2 has a mark to
    // take away.
    struct {
        Integer Set, Expected;
    } const clamps[] = {{5, 2}, {-7, -1}, {0, 0}};
    for (const auto& c : clamps) {
        group->SetItemIndex(c.Set);
        EXPECT_EQ(group->GetItemIndex(), c.Expected) << c.Set;
    }
    Harness.Click(group->GetButtons(2), {5, 5});
    EXPECT_EQ(group->GetItemIndex(), 2);
    EXPECT_FALSE(static_cast<TRadioButton*>(group->GetButtons(0))->GetChecked());

    // Three items in two columns need two rows, filled downwards: A and B on the left, C at the
    // top of the second column, level with A.
    group->SetColumns(2);
    EXPECT_GT(group->GetButtons(2)->GetLeft(), group->GetButtons(0)->GetLeft());
    EXPECT_EQ(group->GetButtons(2)->GetTop(), group->GetButtons(0)->GetTop());
    // The deleted item is the chosen one, so the index falls back to the new last item. Asking for
    // a button past the end gives null rather than an exception.
    group->GetItems()->Delete(2);
    EXPECT_EQ(group->GetItemIndex(), 1) << "the index follows a shorter list";
    EXPECT_EQ(group->GetButtons(2), nullptr);
}

// Stretching in proportion takes the smaller factor, 100 / 40 = 2.5 rather than 100 / 20 = 5,
// which gives 100 by 50; centring then puts the top at (100 - 50) / 2 = 25. Unstretched, centring
// gives left 30 and top 40. Proportional alone does not enlarge a picture that already fits.
TEST_F(LabelPanelTest, ImageDestRectFollowsStretchProportionalCenter)
{
    struct {
        bool Stretch, Proportional, Center;
        TRect Expected; // a 40 x 20 picture in a 100 x 100 image
    } const cases[] = {
        {false, false, false, {0, 0, 40, 20}},  {false, false, true, {30, 40, 70, 60}},
        {true, false, false, {0, 0, 100, 100}}, {true, true, false, {0, 0, 100, 50}},
        {true, true, true, {0, 25, 100, 75}},   {false, true, false, {0, 0, 40, 20}},
    };
    for (const auto& c : cases) {
        TImage image(nullptr);
        image.SetBounds(0, 0, 100, 100);
        image.GetPicture()->GetBitmap()->SetSize(40, 20);
        image.SetStretch(c.Stretch);
        image.SetProportional(c.Proportional);
        image.SetCenter(c.Center);
        EXPECT_EQ(image.DestRect(), c.Expected) << c.Stretch << c.Proportional << c.Center;
    }
    TImage sized(nullptr);
    // Auto size is on before the bitmap has a size, so the later SetSize must reach the control
    // through its picture.
    sized.SetAutoSize(true);
    sized.GetCanvas(); // an empty picture becomes a bitmap
    sized.GetPicture()->GetBitmap()->SetSize(33, 17);
    EXPECT_EQ(sized.GetWidth(), 33);
    EXPECT_EQ(sized.GetHeight(), 17);
}

TEST_F(LabelPanelTest, FormDescriptionSetsThePublishedProperties)
{
    auto* form = new TButtonsTestForm(Application);
    EXPECT_EQ(form->Panel1->GetBevelInner(), bvLowered);
    EXPECT_EQ(form->Panel1->GetBevelOuter(), bvRaised);
    EXPECT_EQ(form->Panel1->GetBorderWidth(), 3);
    EXPECT_EQ(form->Panel1->GetColor(), clRed);
    EXPECT_EQ(form->Label1->GetFocusControl(), form->Edit1);
    EXPECT_EQ(form->Label1->GetLayout(), tlCenter);
    EXPECT_TRUE(form->RadioButton2->GetChecked());
    EXPECT_FALSE(form->RadioButton1->GetChecked());
    EXPECT_EQ(form->RadioButton2->GetAlignment(), taLeftJustify);
    // RadioButton2 was checked by the description, and still nothing was logged.
    EXPECT_TRUE(form->Clicks.empty());
    EXPECT_EQ(form->CheckBox1->GetState(), cbGrayed);
    EXPECT_TRUE(form->CheckBox1->GetAllowGrayed());
    EXPECT_TRUE(form->Button1->GetCancel());
    EXPECT_EQ(form->Button1->GetModalResult(), mrCancel);
    EXPECT_EQ(form->BitBtn1->GetKind(), bkOK);
    EXPECT_EQ(form->BitBtn1->GetCaption(), "OK");
    EXPECT_TRUE(form->BitBtn1->GetDefault());
    EXPECT_TRUE(form->SpeedButton1->GetDown());
    EXPECT_TRUE(form->SpeedButton1->GetFlat());
    EXPECT_EQ(form->RadioGroup1->GetItems()->GetCount(), 3);
    EXPECT_EQ(form->RadioGroup1->GetItemIndex(), 1);
    EXPECT_EQ(form->RadioGroup1->GetColumns(), 2);
    EXPECT_TRUE(static_cast<TRadioButton*>(form->RadioGroup1->GetButtons(1))->GetChecked());
    EXPECT_EQ(form->Shape1->GetShape(), stRoundRect);
    EXPECT_EQ(form->Shape1->GetBrush()->GetColor(), clBlue);
    EXPECT_EQ(form->Shape1->GetPen()->GetWidth(), 2);
    EXPECT_EQ(form->Bevel1->GetShape(), bsTopLine);
    EXPECT_EQ(form->Bevel1->GetStyle(), bsRaised);
    EXPECT_TRUE(form->Image1->GetCenter());

    form->Show();
    Harness.Click(form->RadioButton1, {5, 5});
    EXPECT_EQ(form->Clicks, std::vector<String>{"RadioButton1"}) << "the event bound by name";
    EXPECT_FALSE(form->RadioButton2->GetChecked());
    // Without the variable the test writes no picture.
    if (const char* dir = std::getenv("STATION_BUTTONS_CAPTURE"))
        Harness.SaveCapture(form, String(dir) + "/buttons-form.png");
}

} // namespace
